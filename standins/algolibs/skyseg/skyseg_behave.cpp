// Behaviour of the stand-in sky-segmentation library: the run copies the NV21 frame (chroma
// right after the luma rows) and, in its top half, takes every chroma pair whose blue difference
// is above 140 for sky: both differences are pushed away from 128 by 1 + saturation and the
// pair's luma raised by 100 x brightness. The init values and each run are journalled.
#include <cstdint>
#include <cstring>

#include "standin_rt.h"

namespace {
int gRows = 0, gStride = 0;

uint8_t clamp8(float v) { return v < 0 ? 0 : v > 255 ? 255 : uint8_t(v + 0.5f); }
}  // namespace

int behave_SKYSEGVideoEnhanceInit(const char* model, const char* second, int rows, int stride) {
    if (model == nullptr || second == nullptr || rows <= 0 || stride <= 0) return -2;
    gRows = rows, gStride = stride;
    return 0;
}

int behave_SKYSEGVideoEnhanceProcess(unsigned char* in, unsigned char* out, int rows, int stride, int angle,
                                     float saturation, float brightness) {
    if (in == nullptr || out == nullptr || rows != gRows || stride != gStride) return -2;
    const size_t luma = size_t(rows) * stride;
    std::memcpy(out, in, luma + luma / 2);
    int sky = 0;
    for (int cy = 0; cy < rows / 4; ++cy)
        for (int x = 0; x + 1 < stride; x += 2) {
            uint8_t* c = out + luma + size_t(cy) * stride + x;  // V, U
            if (c[1] <= 140) continue;
            ++sky;
            c[0] = clamp8(128 + (c[0] - 128) * (1 + saturation));
            c[1] = clamp8(128 + (c[1] - 128) * (1 + saturation));
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    uint8_t& y = out[size_t(2 * cy + dy) * stride + x + dx];
                    y = clamp8(y + 100 * brightness);
                }
        }
    standin_journal(standin_self(), "sky pairs=%d angle=%d", sky, angle);
    return 0;
}
