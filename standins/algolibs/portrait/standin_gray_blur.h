// The portrait stand-ins' blur of a gray plane: a 3 x 3 mean (edges held) of src into dst, where
// keep(x, y) is false. src and dst may be the same plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin_portrait {

template <typename Keep>
void blurGray(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height, Keep keep) {
    std::vector<uint8_t> copy(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) copy[static_cast<size_t>(y) * width + x] = src[static_cast<size_t>(y) * srcStride + x];
    auto at = [&](int x, int y) {
        x = x < 0 ? 0 : x >= width ? width - 1 : x;
        y = y < 0 ? 0 : y >= height ? height - 1 : y;
        return int(copy[static_cast<size_t>(y) * width + x]);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) sum += at(x + dx, y + dy);
            dst[static_cast<size_t>(y) * dstStride + x] = keep(x, y) ? uint8_t(at(x, y)) : uint8_t((sum + 4) / 9);
        }
}

}  // namespace standin_portrait
