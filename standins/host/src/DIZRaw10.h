// MIPI RAW10 rows: four 10-bit samples in five bytes (the high 8 bits of each, then their low
// 2 bits packed in the fifth byte, sample 0 lowest).
#pragma once

#include <cstdint>

namespace dizraw10 {

inline void unpackRow(const uint8_t* row, int n, uint16_t* out) {
    for (int i = 0; i < n; ++i) {
        const uint8_t* g = row + (i / 4) * 5;
        const int k = i % 4;
        out[i] = static_cast<uint16_t>((g[k] << 2) | ((g[4] >> (2 * k)) & 3));
    }
}

inline void packRow(const uint16_t* in, int n, uint8_t* row) {
    for (int g = 0; g < (n + 3) / 4; ++g) {
        uint8_t* o = row + g * 5;
        o[4] = 0;
        for (int k = 0; k < 4; ++k) {
            const int i = g * 4 + k;
            const uint16_t v = i < n ? in[i] : 0;
            o[k] = static_cast<uint8_t>(v >> 2);
            o[4] = static_cast<uint8_t>(o[4] | ((v & 3) << (2 * k)));
        }
    }
}

}  // namespace dizraw10
