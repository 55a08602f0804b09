// Records and kernel of the capture bokeh stand-in's tilt-shift: a box blur outside the clear band.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct StandinTiltShiftSettings {
    int32_t previewLong, previewShort, type, centerX, centerY, clearDistance, shortQuarter, rotateAngle, blurValue;
};
static_assert(sizeof(StandinTiltShiftSettings) == 36, "settings");

struct StandinTiltShiftParams {
    uint8_t* inY;
    uint8_t* inUV;
    int32_t width, height, stride, reserved28;
    uint8_t* outY;
    uint8_t* outUV;
    const StandinTiltShiftSettings* params;
};
static_assert(sizeof(StandinTiltShiftParams) == 56, "library record");

namespace standin_tiltshift {

// Pixel (x, y) is in the clear band when its distance to the line through the centre at the
// rotate angle (degrees) is at most the clear distance; centre and distance are in the frame's
// pixels scaled by width / previewLong (1 without a preview size).
inline bool inBand(const StandinTiltShiftSettings& s, int w, int x, int y) {
    const double scale = s.previewLong > 0 ? double(w) / s.previewLong : 1.0;
    const double a = s.rotateAngle * 3.14159265358979323846 / 180.0;
    const double d = std::fabs((y - s.centerY * scale) * std::cos(a) - (x - s.centerX * scale) * std::sin(a));
    return d <= s.clearDistance * scale;
}

// Luma outside the band: the mean of the (2r + 1)^2 square clamped to the frame, r = blurValue
// bounded to 1..4; inside the band and all chroma unchanged.
inline void apply(const StandinTiltShiftSettings& s, uint8_t* y, int w, int h, int stride) {
    const int r = s.blurValue < 1 ? 1 : (s.blurValue > 4 ? 4 : s.blurValue);
    const std::vector<uint8_t> src(y, y + size_t(stride) * size_t(h));
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            if (inBand(s, w, x, row)) continue;
            int sum = 0, n = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x + dx, sy = row + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    sum += src[size_t(sy) * size_t(stride) + size_t(sx)];
                    ++n;
                }
            y[size_t(row) * size_t(stride) + size_t(x)] = uint8_t(sum / n);
        }
}

}  // namespace standin_tiltshift
