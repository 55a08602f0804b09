// Interface glue of dual-camera bokeh: the rear bokeh (algorithm type 2) in generations 0 and
// 1 over the vendor libraries, the parallel and turbo-raw bokeh split into pipeline stages and
// the dual-portrait bokeh; the front bokeh (type 3) in generations 0 and 1; the gallery-edit
// bokeh. Register entries choose the version; every other entry forwards by it.
#pragma once

#include <memory>

#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"
#include "glue/DIZGlueEntries.h"

namespace android {

int dvAridoRegister(AlgoProcessData* data);
int dvAridoUnregister(AlgoProcessData* data);
int dvAridoProcess(AlgoProcessData* data);
int dvAridoGetInfoFunc(AlgoInfoData* info);
int dvAridoRegisterV1(AlgoProcessData* data);
int dvAridoUnregisterV1(AlgoProcessData* data);
int dvAridoProcessV1(AlgoProcessData* data);
int dvAridoGetInfoFuncV1(AlgoInfoData* info);
int doTRBokehRegister(AlgoProcessData* data);
int doTRBokehUnregister(AlgoProcessData* data);
int doTRBokehCancel(AlgoProcessData* data);
int doTRBokehGetInfoFun(AlgoInfoData* info);
int doTavrvAridoRegisterparal(AlgoProcessData* data);
int doTavrvAridoUinit(AlgoProcessData* data);
int doTavrvAridoCancel(AlgoProcessData* data);
int doTavrvAridoReleaseResource(AlgoProcessData* data);
int doFrontBokehRegister(AlgoProcessData* data);
int doFrontBokehUnregister(AlgoProcessData* data);
int doFrontBokehProcess(AlgoProcessData* data);
int doFrontBokehGetInfoFunc(AlgoInfoData* info);
int doFrontBokehRegisterV1(AlgoProcessData* data);
int doFrontBokehUnregisterV1(AlgoProcessData* data);
int doFrontBokehProcessV1(AlgoProcessData* data);
int doFrontBokehGetInfoFuncV1(AlgoInfoData* info);
int doIpuBokehRegister(std::shared_ptr<DIZParamsHolder> holder);
int doIpuBokehUnregister(std::shared_ptr<DIZParamsHolder> holder);
int doIpuBokehProcess(std::shared_ptr<DIZParamsHolder> holder);
int doIpuTavrvAridoRegister(std::shared_ptr<DIZParamsHolder> holder);
int doIpuTavrvAridoUnregister(std::shared_ptr<DIZParamsHolder> holder);
int doIpuTavrvAridoProcess(std::shared_ptr<DIZParamsHolder> holder);

}  // namespace android
