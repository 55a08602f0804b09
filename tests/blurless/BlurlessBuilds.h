// Shared by the blurless tests, benchmark and simulator: the variant build and a version text of
// each blurless version, and the integer hash their textured frames are drawn with.
#pragma once

#include <cstdint>

namespace blurlesstest {

struct Build {
    const char* variant;  // "" for the staged version-6 build
    const char* text;
};

inline Build buildOf(int version) {
    switch (version) {
        case 1: return {"blurless-v1", "VDBlurless v1.0(2019-01-10)"};
        case 2: return {"blurless-v2", "VDBlurless v2.5(2020-03-02)"};
        case 4: return {"blurless-v4", "VDBlurless v4.5(2021-06-21)"};
        case 5: return {"blurless-v5", "VDBlurless v5.5(2022-09-15)"};
        default: return {"", "VDBlurless v6.1(2024-02-19)"};
    }
}

inline uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

}  // namespace blurlesstest
