// The host's point marker for preview debug overlays.
#pragma once

#include <cstdint>

namespace android {

struct DIZDrawPoint {
    int32_t x;
    int32_t y;
};

// Marks a 3 x 3 luma square centred on the point with colour[0] and the chroma pair of its
// centre with colour[1] and colour[2] (in memory order) on planes of stride x scanline with
// interleaved chroma; pixels outside the planes are left alone, null planes draw nothing.
void drawPoint(uint8_t* yPlane, uint8_t* uvPlane, DIZDrawPoint point, int stride, int scanline,
               const uint8_t colour[3]);

}  // namespace android
