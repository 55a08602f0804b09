// Records the tonemap library's preview entry points take (also read by its stand-in).
#pragma once

#include <cstdint>

namespace android {

// A pair of 32-bit words passed by value: {width, height} or {stride, scanline}.
struct DIZPfSize {
    int32_t first;
    int32_t second;
};

// The parameter block: scene type, reserved, highlight, shadow, reserved, lce_strength,
// tonemap_strength.
struct DIZPfPreviewParams {
    int32_t sceneType;
    int32_t reserved1;
    int32_t highlight;
    int32_t shadow;
    int32_t reserved4;
    int32_t lceStrength;
    int32_t tonemapStrength;
};
static_assert(sizeof(DIZPfPreviewParams) == 28, "DIZPfPreviewParams");

}  // namespace android
