// Colour retention, second generation (libIxoHumanRetain.so).
#pragma once

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "videoretention/RetentionRun.h"

namespace android {

int videoRetentionCaptureRegisterV2(AlgoProcessData* data);
int videoRetentionCaptureUnregisterV2(AlgoProcessData* data);
int videoRetentionCaptureProcessV2(AlgoProcessData* data);
int videoRetentionCaptureGetInfoFuncV2(AlgoInfoData* info);

namespace retention {
// Returned by reference to a single instance, so that process, info and unregister work on what
// register stored; a copy would cut them off from it.
State& stateV2();
}  // namespace retention

}  // namespace android
