// Video-bokeh capture, second generation: blur or neon style through the figure-fusion
// library's general human-effects entries, in place or on a packed copy of a gapped frame.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "ixoeffects/IxoEffectsLibrary.h"
#include "IxoHumRecords.h"

namespace android {

// The library's parameter block: input and output image, orientation.
struct VideoBlurFusionIxoParams {
    ixoeffects::EffectsImage input;
    ixoeffects::EffectsImage output;
    int32_t orientation;
    int32_t reserved164;
};
DIZ_CHECK_OFFSET(VideoBlurFusionIxoParams, output, 80);
DIZ_CHECK_OFFSET(VideoBlurFusionIxoParams, orientation, 160);
DIZ_CHECK_SIZE(VideoBlurFusionIxoParams, 168);

int videoBlurCaptureRegisterV2(AlgoProcessData* data);
int videoBlurCaptureUnregisterV2(AlgoProcessData* data);
int videoBlurCaptureProcessV2(AlgoProcessData* data);
int videoBlurCaptureGetInfoFuncV2(AlgoInfoData* info);
// Fills the block from input frame 0, which the caller holds locked in planes; true when the
// working image is a packed copy (the caller writes it back and frees it).
bool videoBlurCaptureSetIxoParams(AlgoProcessData* data, VideoBlurFusionIxoParams* params, const DizBufferPlanes& planes);

namespace videoblur {
ixoeffects::State& stateV2();
// The style floats for a status, in the order the library is given them.
struct StyleValues {
    int32_t feature;
    float values[11];
};
StyleValues styleValues(int status, int blurValue, const int32_t (&blur)[12], const int32_t (&neon)[12]);
}  // namespace videoblur

}  // namespace android
