// Records and kernel of the Ixo filter stand-in: the left half of the luma mirrored onto the
// right half and lifted by 10 x the filter index (clamped), over the frame's row stride.
#pragma once

#include <cstddef>
#include <cstdint>

struct StandinMicConfig {
    uint8_t reserved0[40];
    int32_t word40, index;
    uint8_t reserved48[16];
    const char* curve;
    int32_t curveW, curveH;
    uint8_t reserved80[16];
    const char* colour;
    int32_t colourW, colourH;
    int32_t word112, reserved116;
};
static_assert(sizeof(StandinMicConfig) == 120, "configuration");

struct StandinMicImage {
    uint8_t reserved0[8];
    uint8_t* image;
    int64_t size;
    int32_t width, height, rotation, stride, scanline;
    uint8_t reserved44[20];
};
static_assert(sizeof(StandinMicImage) == 64, "image record");

namespace standin_microscope {

inline void apply(uint8_t* y, int width, int height, int stride, int index) {
    for (int r = 0; r < height; ++r) {
        uint8_t* row = y + size_t(r) * size_t(stride);
        for (int x = 0; x < width / 2; ++x) row[width - 1 - x] = row[x];
        for (int x = 0; x < width; ++x) {
            const int v = row[x] + 10 * index;
            row[x] = uint8_t(v > 255 ? 255 : v);
        }
    }
}

}  // namespace standin_microscope
