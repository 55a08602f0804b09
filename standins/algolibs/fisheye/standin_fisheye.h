// Init record and kernel of the fisheye stand-in (first-generation adapter table).
#pragma once

#include <cmath>
#include <cstdint>

#include "FisheyeRecords.h"

using StandinFisheyeInit = android::AlgoFisheyeInitParam;

namespace standin_fisheye {

// Barrel warp: output pixel (x, y) of a w x h image takes the pixel at centre + d * s, with d
// its offset from the centre, r = |d| over the half diagonal and
// s = (1 + k1 r^2 + k2 r^4) / (1 + k1 + k2), so the centre and the corners stay put.
inline void source(int x, int y, int w, int h, double k1, double k2, int* sx, int* sy) {
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const double dx = x - cx, dy = y - cy;
    const double half = std::sqrt(cx * cx + cy * cy);
    const double r2 = half > 0 ? (dx * dx + dy * dy) / (half * half) : 0.0;
    const double s = (1.0 + k1 * r2 + k2 * r2 * r2) / (1.0 + k1 + k2);
    int ox = int(std::floor(cx + dx * s + 0.5)), oy = int(std::floor(cy + dy * s + 0.5));
    *sx = ox < 0 ? 0 : (ox >= w ? w - 1 : ox);
    *sy = oy < 0 ? 0 : (oy >= h ? h - 1 : oy);
}

}  // namespace standin_fisheye
