// Kernel of the Meishe native filter stand-in, on luma: a look file is the 256-byte luma map
// (a pair of files joined by a comma mixes by the effect's interpolation factor), then the
// strength, the vignette (1 + amount r^2 over the half diagonal), seeded grain scaled by the
// roughness, and pro-mist lifting blacks to 8 (type + 1). 10-bit samples (P010, low bits) use
// the 8-bit kernel on their top eight bits and keep their two low bits.
#pragma once

#include <cstdint>

#include "MsEffectRecords.h"

namespace standin_msfilter {

constexpr int kLookBytes = 256;

// The effect's settings, kept in its handle.
struct EffectState {
    float highlight, size, roughness, intp;
    int32_t colored, intpSet;
};

inline uint8_t clampByte(float v) { return v <= 0.f ? 0 : (v >= 255.f ? 255 : uint8_t(v + 0.5f)); }

inline int noise(int x, int y) {
    uint32_t n = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
    n ^= n >> 13;
    n *= 0x5bd1e995u;
    n ^= n >> 15;
    return int(n % 33u) - 16;
}

// v: input luma; first, second: the looks' values for v (second equals first without a pair).
inline uint8_t shade(uint8_t v, uint8_t first, uint8_t second, int x, int y, int w, int h, const MsLutEffectParam& p,
                     const EffectState& e) {
    float m = v;
    if (p.lutEnable) {
        const float t = e.intpSet != 0 ? (e.intp < 0.f ? 0.f : (e.intp > 1.f ? 1.f : e.intp)) : 0.f;
        const float looked = float(clampByte(first * (1.f - t) + second * t));
        m = float(clampByte(v + (looked - v) * p.lutIntensity));
    }
    if (p.vignetteEnable) {
        const float cx = (w - 1) / 2.f, cy = (h - 1) / 2.f;
        const float half = cx * cx + cy * cy;
        const float r2 = half > 0.f ? ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / half : 0.f;
        m = float(clampByte(m * (1.f + p.vignetteAmount * r2)));
    }
    if (p.grainEnable) m = float(clampByte(m + noise(x, y) * p.grainAmount * (1.f + e.roughness)));
    if (p.proMistEnable) {
        const float floor = 8.f * float(p.proMistType + 1);
        if (m < floor) m = floor;
    }
    return uint8_t(m);
}

inline uint16_t shade10(uint16_t v, const uint8_t* first, const uint8_t* second, int x, int y, int w, int h,
                        const MsLutEffectParam& p, const EffectState& e) {
    const uint8_t top = uint8_t((v >> 2) & 0xff);
    return uint16_t((shade(top, first[top], second[top], x, y, w, h, p, e) << 2) | (v & 3));
}

}  // namespace standin_msfilter
