// Records of the CFR engine stand-in, as the caller lays them out.
#pragma once

#include <stdint.h>

struct StandinCfrImage {
    uint32_t format;  // 0xF01 NV21, 0xF00 YUV 4:2:0, 0xF09 P010 (strides in samples)
    uint32_t stride[3];
    void* buf[3];
};

struct StandinCfrWindow {
    uint16_t left, top, width, height;
};

struct StandinCfrFaces {
    int32_t count;
    StandinCfrWindow faces[10];
};
