// Entries of the dual-portrait capture bokeh that the sub-algorithm table and the stage
// dispatcher reach.
#pragma once

#include "DIZCommon.h"

namespace android {

int doTavrvAridoRegisterparal(AlgoProcessData* data);
int doTavrvAridoUinit(AlgoProcessData* data);
int doTavrvAridoCancel(AlgoProcessData* data);
int doTavrvAridoReleaseResource(AlgoProcessData* data);
int checkInitProcess(AlgoProcessData* data);
int tavrvAridoCopyBeforeFBBuffer(AlgoProcessData* data);
int bokehIxoSegInit(AlgoProcessData* data);
int bokehIxoSegUninit(AlgoProcessData* data);

}  // namespace android
