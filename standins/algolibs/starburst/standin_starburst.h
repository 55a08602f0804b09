// Records and kernel of the starburst capture stand-in. The analysis (12024 bytes, 3006 int32)
// holds the light count in value 0, then per light x, y and ray length; each light whose luma
// reaches the spotlight threshold gets a cross of rays set to 255, clipped to the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>


struct StandinStarburstConfig {
    uint8_t reserved0[4];
    uint16_t width;
    uint16_t height;
    uint8_t reserved8[80];
    int32_t isSuperNight;
    uint8_t reserved92[4];
    uint8_t spotlightThreshold;
    uint8_t reserved97[7];
    const int32_t* starburstInfo;
};
static_assert(sizeof(StandinStarburstConfig) == 112, "configuration");

namespace standin_starburst {

constexpr size_t kInfoValues = 3006;
constexpr int kMaxLights = int((kInfoValues - 1) / 3);

// Rays drawn into y (width x height, rows of width bytes); returns the lights drawn.
inline int draw(uint8_t* y, int width, int height, const int32_t* info, int threshold) {
    int n = info[0] < 0 ? 0 : (info[0] > kMaxLights ? kMaxLights : info[0]);
    int drawn = 0;
    for (int i = 0; i < n; ++i) {
        const int32_t cx = info[1 + 3 * i], cy = info[2 + 3 * i], len = info[3 + 3 * i];
        if (cx < 0 || cy < 0 || cx >= width || cy >= height || len <= 0) continue;
        if (y[size_t(cy) * size_t(width) + size_t(cx)] < threshold) continue;
        ++drawn;
        for (int32_t d = -len; d <= len; ++d) {
            if (cx + d >= 0 && cx + d < width) y[size_t(cy) * size_t(width) + size_t(cx + d)] = 255;
            if (cy + d >= 0 && cy + d < height) y[size_t(cy + d) * size_t(width) + size_t(cx)] = 255;
        }
    }
    return drawn;
}

}  // namespace standin_starburst
