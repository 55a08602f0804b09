// AI cut: the auto-crop library proposes crops on the request's small RGBA bitmap; the ones kept
// are cut out of input frame 0 into new buffers placed in input slots 1, 2, ...
#pragma once

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

int aiCutRegister(AlgoProcessData* data);
int aiCutUnregister(AlgoProcessData* data);
int aiCutProcess(AlgoProcessData* data);
int aiCutGetInfo(AlgoInfoData* info);
int aiCutLoadLib();

}  // namespace android
