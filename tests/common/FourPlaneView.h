// A locked view of four planes, 20 x 12, whose rows are 32, 40, 48 and 56 bytes long, over
// static pixels: for records that must carry every plane a view reports.
#pragma once

#include <cstdint>

#include "dizcommon/DIZBufferPlanes.h"

namespace fourplane {

constexpr uint32_t kWidth = 20;
constexpr uint32_t kHeight = 12;

inline uint32_t stride(int plane) { return uint32_t(32 + 8 * plane); }

inline uint8_t* pixels(int plane) {
    static uint8_t rows[4][56 * kHeight];
    return rows[plane];
}

inline void fill(DizBufferPlanes& planes, uint32_t format) {
    planes.format = format;
    planes.width = kWidth;
    planes.height = kHeight;
    planes.planeCount = 4;
    for (int p = 0; p < 4; ++p) {
        planes.planes[p].data = pixels(p);
        planes.planes[p].rowStride = stride(p);
    }
}

}  // namespace fourplane
