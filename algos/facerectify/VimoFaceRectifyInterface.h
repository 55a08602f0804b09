// Interface glue of face distortion correction (algorithm type 26): V1 on the library's own
// function set, V2 on its first-generation algorithm API, V3 on its second-generation API in
// separately scheduled steps, probed once per process; the lite form runs beside each of them
// and serves the reference frame, every call of it under one mutex.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

// 1 V2, 2 V3, 0 V1; -1 until the first register.
extern DIZ_EXPORT int32_t gIsFaceRectifyAI;

namespace android {

// The multi-angle front-sensor switch that the corrections read; 0 at load.
extern DIZ_EXPORT int32_t gMultiAngleParam;

DIZ_EXPORT int faceRectifyCancel(AlgoProcessData* data);

int faceRectifyRegisterLite(AlgoProcessData* data);
int faceRectifyUnregisterLite(AlgoProcessData* data);
int faceRectifyProcessLite(AlgoProcessData* data);
int faceRectifyRefProcessLite(AlgoProcessData* data);
int faceRectifyRegisterV1(AlgoProcessData* data);
int faceRectifyUnregisterV1(AlgoProcessData* data);
int faceRectifyProcessV1(AlgoProcessData* data);
int faceRectifyGetInfoFuncV1(AlgoInfoData* info);
int faceRectifyRegisterV2(AlgoProcessData* data);
int faceRectifyUnregisterV2(AlgoProcessData* data);
int faceRectifyProcessV2(AlgoProcessData* data);
int faceRectifyGetInfoFuncV2(AlgoInfoData* info);
int faceRectifyRegisterV3(AlgoProcessData* data);
int faceRectifyUnRegisterV3(AlgoProcessData* data);
int faceRectifyPreProcessV3(AlgoProcessData* data);
int faceRectifyLineDetectProcessV3(AlgoProcessData* data);
int faceRectifyFaceDetectRegisterV3(AlgoProcessData* data);
int faceRectifyFaceDetectUnregisterV3(AlgoProcessData* data);
int faceRectifyFaceDetectProcessV3(AlgoProcessData* data);
int faceRectifySegmentRegisterV3(AlgoProcessData* data);
int faceRectifySegmentUnregisterV3(AlgoProcessData* data);
int faceRectifySegmentProcessV3(AlgoProcessData* data);
int faceRectifyProcessV3(AlgoProcessData* data);
int faceRectifyReleaseResourceV3(AlgoProcessData* data);

}  // namespace android
