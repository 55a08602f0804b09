// Video-bokeh capture, third generation: the figure-fusion library's video-bokeh entries, an
// instance made for the camera kind at register, the rear cameras' mono-depth image passed on.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "ixoeffects/IxoEffectsLibrary.h"
#include "videoblurcapture/VideoBlurShared.h"

namespace android {

using IxoHumExtendedFeatureType = int32_t;  // 0 front camera, 2 the others

namespace v3 {
struct VideoBlurFusionIxoParams {
    VideoBlurImageDesc input;
    uint8_t reserved144[8];
    VideoBlurImageDesc output;
    VideoBlurImageDesc monoDepth;
    int32_t orientation;
    IxoHumExtendedFeatureType featureType;
};
DIZ_CHECK_OFFSET(VideoBlurFusionIxoParams, output, 152);
DIZ_CHECK_OFFSET(VideoBlurFusionIxoParams, monoDepth, 296);
DIZ_CHECK_OFFSET(VideoBlurFusionIxoParams, orientation, 440);
DIZ_CHECK_SIZE(VideoBlurFusionIxoParams, 448);
}  // namespace v3

int videoBlurCaptureRegisterV3(AlgoProcessData* data);
int videoBlurCaptureUnregisterV3(AlgoProcessData* data);
int videoBlurCaptureProcessV3(AlgoProcessData* data);
int videoBlurCaptureGetInfoFuncV3(AlgoInfoData* info);
int videoBlurCaptureLoadlibV3();
int videoBlurCaptureAlgoInitV3(IxoHumExtendedFeatureType& type);
// Fills the block from input frame 0 (and its second buffer for rear cameras); the buffers it
// locked are in planes (input, mono depth), the caller unlocks them once the library returned.
void videoBlurCaptureSetIxoParamsV3(AlgoProcessData* data, v3::VideoBlurFusionIxoParams* params);

namespace videoblur {
ixoeffects::State& stateV3();
v3::VideoBlurFusionIxoParams* blockV3();
// The style values in the order the library is given them, with the keys.
struct V3Style {
    int count;
    uint32_t keys[12];
    float values[12];
};
V3Style styleV3(int status, int blurValue, const int32_t (&b)[12], const int32_t (&a)[12]);
}  // namespace videoblur

}  // namespace android
