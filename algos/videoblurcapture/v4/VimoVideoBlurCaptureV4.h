// Video-bokeh capture, fourth generation: the figure-fusion library's version-4 video-bokeh
// entries, blur only, steered by F-number, highlight factor and the auto-focus region.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "ixoeffects/IxoEffectsLibrary.h"
#include "videoblurcapture/VideoBlurShared.h"

namespace android {

namespace v4 {
struct VideoBlurFusionIxoParams {
    VideoBlurImageDesc input;
    uint8_t reserved144[16];
    VideoBlurImageDesc output;
    uint8_t reserved304[16];
    int32_t orientation;
    int32_t reserved324;
};
DIZ_CHECK_OFFSET(VideoBlurFusionIxoParams, output, 160);
DIZ_CHECK_OFFSET(VideoBlurFusionIxoParams, orientation, 320);
DIZ_CHECK_SIZE(VideoBlurFusionIxoParams, 328);
}  // namespace v4

int videoBlurCaptureRegisterV4(AlgoProcessData* data);
int videoBlurCaptureUnregisterV4(AlgoProcessData* data);
int videoBlurCaptureProcessV4(AlgoProcessData* data);
int videoBlurCaptureGetInfoFuncV4(AlgoInfoData* info);
int videoBlurCaptureLoadlibV4();
int videoBlurCaptureAlgoInitV4();
// Fills the block from input frame 0, which it leaves locked (the caller unlocks it once the
// library returned); false when the buffer could not be locked.
bool videoBlurCaptureSetIxoParamsV4(AlgoProcessData* data, v4::VideoBlurFusionIxoParams* params);

namespace videoblur {
ixoeffects::State& stateV4();
// The focus region (left, top, width, height) of the frame's auto-focus corners, or the
// centred default when the tag is absent or short; false for the default.
bool focusRegion(AlgoProcessData* data, float (&region)[4]);
}  // namespace videoblur

}  // namespace android
