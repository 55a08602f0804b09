// Records of the low-light denoise library: its image record (64 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

struct LSDOffscreen {
    uint32_t format = 0;  // 0x802 NV21, 0x801 YUV 4:2:0 (U first), 0xF01 P010
    int32_t width = 0;
    int32_t height = 0;
    int32_t reserved12 = 0;
    uint8_t* planes[4] = {};
    int32_t pitches[4] = {};
};

}  // namespace android
