// The host's point marker.
#include "DIZPointDraw.h"

#include <cstddef>

namespace android {

void drawPoint(uint8_t* yPlane, uint8_t* uvPlane, DIZDrawPoint point, int stride, int scanline,
               const uint8_t colour[3]) {
    if (yPlane == nullptr || colour == nullptr || stride <= 0 || scanline <= 0) return;
    // Paints a 3x3 square, testing each pixel against the plane: a point at (0,0) paints only
    // four.
    for (int y = point.y - 1; y <= point.y + 1; ++y)
        for (int x = point.x - 1; x <= point.x + 1; ++x)
            if (x >= 0 && y >= 0 && x < stride && y < scanline) yPlane[size_t(y) * size_t(stride) + size_t(x)] = colour[0];
    if (uvPlane == nullptr || point.x < 0 || point.y < 0 || point.x >= stride || point.y >= scanline) return;
    // One chroma pair covers 2x2 pixels, and clearing the low bit of x finds its first byte: point
    // (5,3) uses row 1, byte 4.
    uint8_t* pair = uvPlane + size_t(point.y / 2) * size_t(stride) + size_t(point.x & ~1);
    pair[0] = colour[1];
    pair[1] = colour[2];
}

}  // namespace android
