// Records of the AI super-resolution and AI deblur stand-ins (first-generation adapter table).
#pragma once

#include <cstdint>

#include "AisrRecords.h"
#include "standin_algobase.h"

using StandinAisrParam = android::aisrParam_t;

namespace standin_aisr {
// Writes the luma of `from` inverted (255 - y) and its chroma as they are into `out`
// (8-bit semi-planar, same size); STANDIN_ALGO_BAD_PARAM when they do not fit.
int invertLuma(const algov1::Image& from, algov1::Image* out);
// Sum of the bytes of a single-plane 8-bit image.
long long byteSum(const algov1::Image& image);
}  // namespace standin_aisr

// The deblur run parameter (316 bytes).
struct StandinDeblurFace {
    int32_t left, top, width, height;
    float yaw, roll, pitch;
};
struct StandinDeblurParam {
    int32_t faceNum;
    int32_t orientation;
    StandinDeblurFace faces[5];
    uint8_t reserved148[140];
    int32_t tuning[2];
    int32_t iso;
    uint8_t reserved300[16];
};
static_assert(sizeof(StandinDeblurParam) == 316, "deblur parameter");
