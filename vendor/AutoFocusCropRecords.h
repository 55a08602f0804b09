// Records of the auto-focus-crop library (libAutoFocusCrop.so).
#pragma once

#include <cstdint>

// The crop box the library writes, in pixels of the RGB picture it was given (a C record).
struct AutoCropRect {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(AutoCropRect) == 16, "layout");
