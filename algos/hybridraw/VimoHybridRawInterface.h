// Interface glue of hybrid raw (algorithm type 69), the in-house multi-frame RAW fusion:
// versions 1 and 2 run as one process call, version 3 in stages that the pipeline runs as
// separate steps (hybridRawProcessAllItf, by the thread's process type). The supported version
// is a JSON parameter read again by register, the model-switch check and the resource release.
#pragma once

#include <cstdint>

#include "glue/DIZGlueEntries.h"

namespace android {

int hybridRawRegister(AlgoProcessData* data);
int hybridRawUnregister(AlgoProcessData* data);
int hybridRawProcess(AlgoProcessData* data);
int hybridRawGetInfo(AlgoInfoData* info);
int hybridRawRegisterV2(AlgoProcessData* data);
int hybridRawUnregisterV2(AlgoProcessData* data);
int hybridRawCheckSwitchModelV2(AlgoProcessData* data);
int hybridRawGetInfoV2(AlgoInfoData* info);
int hybridRawProcessV2(AlgoProcessData* data);
int hybridRawCancelV2(AlgoProcessData* data);
int hybridRawPreProcessV2(AlgoProcessData* data);
int hybridRawRegisterV3(AlgoProcessData* data);
int hybridRawUnregisterV3(AlgoProcessData* data);
int hybridRawCheckSwitchModelV3(AlgoProcessData* data);
int hybridRawReleaseResourceV3(AlgoProcessData* data);
int hybridRawCancelV3(AlgoProcessData* data);
int hybridRawGetInfoV3(AlgoInfoData* info);
int hybridRawPreProcessV3(AlgoProcessData* data);
int hybridRawProcStageOneInit(AlgoProcessData* data);
int hybridRawProcessStageOnePreprocess(AlgoProcessData* data);
int hybridRawProcessStageOneRawAlign(AlgoProcessData* data);
int hybridRawProcessStageOne(AlgoProcessData* data);
int hybridRawProcStageOneUninit(AlgoProcessData* data);
int hybridRawProcessStageIPE(AlgoProcessData* data);
int hybridRawProcessStagePostInit(AlgoProcessData* data);
int hybridRawProcessStagePost(AlgoProcessData* data);
int hybridRawProcessStagePostUninit(AlgoProcessData* data);
int hybridRawProcessStageSharpening(AlgoProcessData* data);
int hybridRawReleaseBokehBuffer(AlgoProcessData* data);

}  // namespace android
