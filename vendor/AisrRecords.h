// Records of the AI super-resolution library: the run parameter (20 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

struct aisrParam_t {
    float zoomRatio;
    float aecLux;
    float deltaXStrength;
    float AITextureStrength;
    float laplaceTextureStrength;
};
static_assert(sizeof(aisrParam_t) == 20, "aisr parameter record");

}  // namespace android
