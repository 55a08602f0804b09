// Kernel of the filter wrapper stand-in: a look file is 256 bytes, the luma map; the vignette
// scales luma by 1 + amount r^2 (r over the half diagonal); grain adds a seeded offset.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace standin_filterwrapper {

constexpr int kLookBytes = 256;

inline uint32_t seedOf(const char* seed) {
    uint32_t h = 2166136261u;
    for (const char* p = seed; p != nullptr && *p != '\0'; ++p) h = (h ^ uint8_t(*p)) * 16777619u;
    return h;
}

inline uint8_t clampByte(float v) { return v <= 0.f ? 0 : (v >= 255.f ? 255 : uint8_t(v + 0.5f)); }

// Output luma of one pixel whose look-mapped value is mapped.
inline uint8_t pixel(uint8_t mapped, int x, int y, int w, int h, float vignette, float grain, uint32_t seed) {
    float v = mapped;
    if (vignette != 0.f) {
        const float cx = (w - 1) / 2.f, cy = (h - 1) / 2.f;
        const float half = cx * cx + cy * cy;
        const float r2 = half > 0.f ? ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / half : 0.f;
        v = float(clampByte(v * (1.f + vignette * r2)));
    }
    if (grain != 0.f) {
        uint32_t n = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ seed;
        n ^= n >> 13;
        n *= 0x5bd1e995u;
        n ^= n >> 15;
        v = float(clampByte(v + float(int(n % 33u) - 16) * grain));
    }
    return uint8_t(v);
}

}  // namespace standin_filterwrapper
