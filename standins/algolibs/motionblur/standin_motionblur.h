// Records and kernel of the motion-blur stand-in: a horizontal box blur outside the person mask.
#pragma once

#include <cstdint>
#include <cstring>

struct StandinMbParam {
    int32_t v0;
    float v1;
    int32_t v2, v3, v4, v5, v6, v7, v8, orientation;
    float v9;
};
static_assert(sizeof(StandinMbParam) == 44, "parameters");

struct StandinMbImage {
    uint8_t reserved0[220];
    int32_t width, height, stride, scanline, reserved236;
    uint8_t *luma, *chroma, *chroma2;
};
static_assert(sizeof(StandinMbImage) == 264, "image");

struct StandinMbMask {
    int32_t width, height;
    const uint8_t* data;
};
static_assert(sizeof(StandinMbMask) == 16, "mask");

namespace standin_motionblur {

// Output luma: where the mask is 0, the mean of the row's pixels x - r .. x + r (clamped to the
// row's width), r = the parameter at offset 16; elsewhere the input. Chroma copied.
inline void blur(const uint8_t* in, const uint8_t* mask, uint8_t* out, int w, int h, int stride, int r) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int at = y * stride + x;
            if (mask[at] != 0 || r <= 0) {
                out[at] = in[at];
                continue;
            }
            int sum = 0, n = 0;
            for (int dx = -r; dx <= r; ++dx) {
                const int sx = x + dx;
                if (sx < 0 || sx >= w) continue;
                sum += in[y * stride + sx];
                ++n;
            }
            out[at] = uint8_t(sum / n);
        }
}

}  // namespace standin_motionblur
