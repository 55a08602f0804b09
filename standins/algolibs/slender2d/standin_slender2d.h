// Records of the 2D slender library's two calls, as the stand-in reads them (little-endian).
#pragma once

#include <cstdint>

#include "Slender2DRecords.h"

using StandinSlenderInit = fbref::SlenderInitRecord;

struct StandinSlenderProcess {  // 160 bytes
    int32_t region;
    int32_t faceNum;
    int32_t* gender;          // 8
    int32_t* zeros;           // 16
    const char* modelDir;     // 24
    int32_t* points;          // 32: x, y, occluded per point, faces packed
    int32_t* levels;          // 40: 27 per face
    uint8_t pad48[12];
    uint8_t video;            // 60
    uint8_t sticker;          // 61
    uint8_t pad62[2];
    int32_t skinLutType;      // 64
    uint8_t contour;          // 68
    uint8_t pad69[7];
    int32_t makeupType;       // 76
    float* regionRatio;       // 80
    int32_t* faceId;          // 88
    float aiDeblemish;        // 96
    int32_t pad100;
    int32_t* age;             // 104
    int32_t* frontal;         // 112
    int32_t* faceShape;       // 120: 37 words per face
    int32_t quickJpeg;        // 128
    int32_t netWidth;         // 132
    int32_t netHeight;        // 136
    int32_t pad140;
    int64_t hlgGamma;         // 144
    int64_t srgbGamma;        // 152
};

#ifdef __cplusplus
static_assert(sizeof(StandinSlenderInit) == 152, "init record");
static_assert(sizeof(StandinSlenderProcess) == 160, "process record");
#endif
