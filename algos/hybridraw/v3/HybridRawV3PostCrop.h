// Hybrid raw, staged version: the post pass's output size and what it publishes about its crop.
#pragma once

#include "DIZCommon.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {
namespace hybridraw3 {

// The P010 output size, as the host's crop size lets it and at most the requested crop.
void postOutputSize(AlgoProcessData* data, const HybridRawRequestState& state, int* w, int* h);
// The request's crop rectangle set to slot 0's whole frame (before the pass).
void startPostCrop(AlgoProcessData* data);
// After the pass on an ow x oh output: "face_restore_crop_rect", the cropRegion tag, the
// reference-library crop and, when the pass succeeded, the faces and objects moved onto it.
void publishPostCrop(AlgoProcessData* data, const HybridRawRequestState& state, const HybridRawProcess_OutputParamsV3& out,
                     int ow, int oh, int result);

}  // namespace hybridraw3
}  // namespace android
