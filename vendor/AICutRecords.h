// Records of the auto-crop library's interface, as it lays them out.
#pragma once

#include <cstdint>
#include <vector>

namespace android {

struct AutoCropRect {
    uint32_t left, top, width, height;
};

struct AutoCropPoint {
    float x, y;
};

using AutoCropRects = std::vector<AutoCropRect>;

}  // namespace android
