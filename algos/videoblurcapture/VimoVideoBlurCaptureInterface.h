// Interface glue of the video blur capture (algorithm type 20) in four generations: a JSON
// version when the parameters name one, else the fusion model's presence.
#pragma once

#include "glue/DIZGlueEntries.h"

namespace android {

int videoBlurCaptureRegisterV1(AlgoProcessData* data);
int videoBlurCaptureUnregisterV1(AlgoProcessData* data);
int videoBlurCaptureProcessV1(AlgoProcessData* data);
int videoBlurCaptureGetInfoFuncV1(AlgoInfoData* info);
int videoBlurCaptureRegisterV2(AlgoProcessData* data);
int videoBlurCaptureUnregisterV2(AlgoProcessData* data);
int videoBlurCaptureProcessV2(AlgoProcessData* data);
int videoBlurCaptureGetInfoFuncV2(AlgoInfoData* info);
int videoBlurCaptureRegisterV3(AlgoProcessData* data);
int videoBlurCaptureUnregisterV3(AlgoProcessData* data);
int videoBlurCaptureProcessV3(AlgoProcessData* data);
int videoBlurCaptureGetInfoFuncV3(AlgoInfoData* info);
int videoBlurCaptureRegisterV4(AlgoProcessData* data);
int videoBlurCaptureUnregisterV4(AlgoProcessData* data);
int videoBlurCaptureProcessV4(AlgoProcessData* data);
int videoBlurCaptureGetInfoFuncV4(AlgoInfoData* info);

}  // namespace android
