// Shared pixel step of the face restore stand-in's generations: luma inside a box (left, top,
// width, height) sharpened along its rows (y + y - mean of its row neighbours).
#pragma once

#include <cstdint>

#include "standin_algobase.h"

namespace frstandin {

inline void sharpen(Image& img, const int32_t roi[4]) {
    StandinAlgoPlane& y = img.planes[0];
    if (y.data == nullptr) return;
    const int x0 = roi[0] < 1 ? 1 : roi[0], x1 = roi[0] + roi[2] > y.width - 1 ? y.width - 1 : roi[0] + roi[2];
    const int y0 = roi[1] < 0 ? 0 : roi[1], y1 = roi[1] + roi[3] > y.height ? y.height : roi[1] + roi[3];
    for (int r = y0; r < y1; ++r) {
        uint8_t* row = y.data + static_cast<size_t>(r) * y.stride;
        int left = x0 - 1 >= 0 ? row[x0 - 1] : 0;
        for (int x = x0; x < x1; ++x) {
            const int v = row[x];
            const int out = 2 * v - (left + row[x + 1]) / 2;
            left = v;
            row[x] = static_cast<uint8_t>(out < 0 ? 0 : out > 255 ? 255 : out);
        }
    }
}

}  // namespace frstandin
