// Records of the CFR engine stand-in, as the caller lays them out (the library's record names).
#pragma once

#include <stdint.h>

struct CFRInImgInfo {
    uint32_t format;  // 0xF01 NV21, 0xF00 YUV 4:2:0, 0xF09 P010 (strides in samples)
    uint32_t stride[3];
    void* buf[3];
};

struct alCFR_WOI_T {
    uint16_t left, top, width, height;
};

struct alCFR_FACE_T {
    int32_t count;
    alCFR_WOI_T faces[10];
};
