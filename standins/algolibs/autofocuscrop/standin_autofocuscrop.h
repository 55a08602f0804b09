// Records of libAutoFocusCrop.so's calls.
#pragma once

#include <cstdint>

// The crop box the library writes: pixels of the RGB picture it was given.
struct AutoCropRect {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};
