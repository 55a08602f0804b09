// Interface glue of the colour-retention capture (algorithm type 34) in two generations:
// generation 2 when the retention library reports a version other than "Ixo Retain 1.0.447";
// probed once per process.
#pragma once

#include "glue/DIZGlueEntries.h"

namespace android {

int videoRetentionCaptureRegisterV1();
int videoRetentionCaptureUnregisterV1(AlgoProcessData* data);
int videoRetentionCaptureProcessV1(AlgoProcessData* data);
int videoRetentionCaptureGetInfoFuncV1(AlgoInfoData* info);
int videoRetentionCaptureRegisterV2(AlgoProcessData* data);
int videoRetentionCaptureUnregisterV2(AlgoProcessData* data);
int videoRetentionCaptureProcessV2(AlgoProcessData* data);
int videoRetentionCaptureGetInfoFuncV2(AlgoInfoData* info);

}  // namespace android
