// Records of the lens stain stand-in (libarcsoft_lensstaindetection.so).
#pragma once

#include <cstdint>

// The off-screen image: format, size, four planes and their pitches (64 bytes).
struct LsdOffscreen {
    uint32_t format;  // 0x802 NV21, 0x801 YUV 4:2:0, 0xF01 P010
    int32_t width;
    int32_t height;
    int32_t reserved12;
    uint8_t* planes[4];
    int32_t pitches[4];
};
static_assert(sizeof(LsdOffscreen) == 64, "LsdOffscreen");

struct LsdResult {
    int32_t isDirty;
    float confidence;
};

// The version record: the text is its fifth pointer-sized field.
struct LsdVersion {
    const void* reserved[4];
    const char* version;
};
