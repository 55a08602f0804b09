// Colour retention, first generation (libIxoHumVideoBasePost.so).
#pragma once

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "videoretention/RetentionRun.h"

namespace android {

// The first generation's state as the host sees it: the library, its two exported entries, the
// function table (nine entries) and the algorithm handle. Written after every entry.
extern void* videoretentioncapture_handle;
extern void* retention_effects_init_default_config;
extern void* retention_effects_get_api_impl;
extern void* VideoRetentionCaptureFunctionsApi[9];
extern void* algoHandle;

int videoRetentionCaptureRegisterV1();
int videoRetentionCaptureUnregisterV1(AlgoProcessData* data);
int videoRetentionCaptureProcessV1(AlgoProcessData* data);
int videoRetentionCaptureGetInfoFuncV1(AlgoInfoData* info);

namespace retention {
State& stateV1();
}  // namespace retention

}  // namespace android
