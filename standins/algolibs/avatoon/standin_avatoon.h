// Records and kernel of the face-avatar wrapper stand-in: a marker square in the corner the
// orientation names, its luma the JSON text's length mod 200 plus 50.
#pragma once

#include <cstddef>
#include <cstdint>

struct StandinFuInput {
    int32_t orientation;
    uint8_t one4, pad5[3];
    int32_t width, height, width2, height2, lensFacing;
    uint8_t one28, one29;
    char json[8192];
    uint8_t tail[18];
};
static_assert(sizeof(StandinFuInput) == 8240, "input");

struct StandinFuFrame {
    uint8_t* luma;
    uint8_t* chroma;
    int32_t format, width, height, stride, scanline, orientation, lensFacing, zero44;
};
static_assert(sizeof(StandinFuFrame) == 48, "frame");

namespace standin_avatoon {

constexpr int kMarker = 6;

// Orientation 0 top-left, 90 top-right, 180 bottom-right, 270 bottom-left (others as 0); the
// marker moves to the mirrored side for lens facing 0 (front).
inline void corner(int orientation, int lensFacing, int w, int h, int* x0, int* y0) {
    const int o = ((orientation % 360) + 360) % 360;
    bool right = o == 90 || o == 180, bottom = o == 180 || o == 270;
    if (lensFacing == 0) right = !right;
    *x0 = right ? w - kMarker : 0;
    *y0 = bottom ? h - kMarker : 0;
}

inline void draw(uint8_t* y, int w, int h, int stride, int orientation, int lensFacing, size_t jsonLength) {
    int x0 = 0, y0 = 0;
    corner(orientation, lensFacing, w, h, &x0, &y0);
    const uint8_t v = uint8_t(50 + jsonLength % 200);
    for (int r = y0; r < y0 + kMarker && r < h; ++r)
        for (int x = x0; x < x0 + kMarker && x < w; ++x)
            if (r >= 0 && x >= 0) y[size_t(r) * size_t(stride) + size_t(x)] = v;
}

}  // namespace standin_avatoon
