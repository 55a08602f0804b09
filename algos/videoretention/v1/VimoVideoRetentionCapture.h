// Colour retention, first generation (libIxoHumVideoBasePost.so).
#pragma once

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "videoretention/RetentionRun.h"

namespace android {

int videoRetentionCaptureRegisterV1();
int videoRetentionCaptureUnregisterV1(AlgoProcessData* data);
int videoRetentionCaptureProcessV1(AlgoProcessData* data);
int videoRetentionCaptureGetInfoFuncV1(AlgoInfoData* info);

namespace retention {
State& stateV1();
}  // namespace retention

}  // namespace android
