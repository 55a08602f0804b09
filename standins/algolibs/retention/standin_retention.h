// Records and kernel of the colour-retention and figure-fusion stand-ins (libIxoHumanRetain.so,
// libIxoHumVideoBasePost.so, libIxoHumanSegFigureFusion.so).
#pragma once

#include <cstdint>

#include "IxoHumRecords.h"
#include "RetentionRecords.h"

struct StandinRetentionImage {
    int32_t code0, code1;
    uint8_t reserved8[8];
    uint8_t* image;  // packed luma, then interleaved chroma
    uint64_t size;
    int32_t width, height, orientation;
    uint8_t reserved44[28];
};
static_assert(sizeof(StandinRetentionImage) == 72, "retention image");

using StandinRetentionLut = android::retention::RetentionLutParam;

struct StandinRetentionConfig {
    int32_t mode, flag;
    uint8_t reserved8[8];
    const void* model;
    uint64_t modelSize;
    const char* cacheDir;
    const char* libraryDir;
};

using StandinFusionValue = android::IxoHumParamValue;

struct StandinFusionBlock {
    StandinRetentionImage input;
    uint8_t pad72[8];
    StandinRetentionImage output;
    uint8_t pad152[8];
    int32_t orientation;
    int32_t reserved164;
};
static_assert(sizeof(StandinFusionBlock) == 168, "fusion block");

namespace standin_retention {
// The drawn person: the centred ellipse with half axes width / 4 and height / 3. Its chroma
// keeps the portrait look; every other chroma pair becomes grey (the background look).
inline bool inPerson(int x, int y, int width, int height) {
    const double ax = width / 4.0, ay = height / 3.0;
    const double dx = (x - width / 2.0) / ax, dy = (y - height / 2.0) / ay;
    return dx * dx + dy * dy <= 1.0;
}
}  // namespace standin_retention
