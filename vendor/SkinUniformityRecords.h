// Records passed to the skin-uniformity library (its interface; field order and widths fixed).
#pragma once

#include <cstddef>
#include <cstdint>

#include "FaceWhitenRecords.h"

namespace android {

using ImageSizeInfo = FImageSizeInfo;

struct SkinUniformityInitRecord {
    ImageSizeInfo size;
    int32_t region;
    int32_t zero6[2];
    int32_t two;    // 2
    int32_t one9;   // 1
    int32_t one10;  // 1
    int32_t zero[17];
};
static_assert(sizeof(SkinUniformityInitRecord) == 112, "init record: 28 words");

// The skin-colour target of one capture.
struct SkinColorTarget {
    int32_t colorTemperature;
    int32_t luxIndex;
    uint8_t target[6];  // T1..T6
    uint8_t zero[2];
    int32_t orientation;
};
static_assert(sizeof(SkinColorTarget) == 20, "skin-colour target");

struct SkinUniformityFaces {
    int32_t count;
    int32_t pad4;
    const int32_t* gender;
    void* reserved16;
    int32_t* rects;  // count x (left, top, width, height)
    void* reserved32;
    void* zeroBlock;  // 16 zeroed bytes
    uint8_t target[16];  // the target's first 16 bytes
    int32_t orientation;
    int32_t tuningWord;
    int32_t zero72;
    int32_t dumpLevel;
    const char* dumpFolder;
    uint8_t zero[72];
};
static_assert(offsetof(SkinUniformityFaces, target) == 48 && offsetof(SkinUniformityFaces, orientation) == 64 &&
                  offsetof(SkinUniformityFaces, dumpFolder) == 80 && sizeof(SkinUniformityFaces) == 160,
              "face record");

}  // namespace android
