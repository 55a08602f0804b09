// Host entries and pipeline units of the turbo-raw bokeh (sub-algorithm 1011, process types
// 34..42).
#pragma once

#include "DIZCommon.h"

namespace android {

// No entry is handed a context: state kept from one call to the next sits in the process-wide
// g_pTRBokeh, which the requests share.
int doTRBokehRegister(AlgoProcessData* request);
int doTRBokehUnregister(AlgoProcessData* request);
int doTRBokehCancel(AlgoProcessData* request);
// Takes no request, so the values read through param() are out of its reach.
int doTRBokehGetInfoFun(AlgoInfoData* info);
int doTRBokehPreSendFrame(AlgoProcessData* request);
int checkAndInitTRBokeh(AlgoProcessData* request);
int dvAridoTRProcess(AlgoProcessData* request);
int calcTRBokehDepthMap(AlgoProcessData* request);
int getBokehDepthMap(AlgoProcessData* request);
int doTRBokehMatting(AlgoProcessData* request);
int doTRBokehEffect(AlgoProcessData* request);
int initTRBokehProcessParam(AlgoProcessData* request);
int doTRBokehReset(AlgoProcessData* request);
int doTRBokehSpotLightImageParal(AlgoProcessData* request);

}  // namespace android
