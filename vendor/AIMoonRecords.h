// Records of the moon enhancement library's interface, as it lays them out.
#pragma once

#include <cstdint>

#include "ArcBeautyRecords.h"

namespace arcaim {

constexpr uint32_t kP010 = 0xF02;

struct Version {
    int64_t words[4];
    const char* text;
};

struct Rect {
    int32_t left, top, right, bottom;
};

struct Detection {
    int32_t nNum;
    Rect* rects;
};

using Offscreen = __tag_ASVL_OFFSCREEN;

}  // namespace arcaim
