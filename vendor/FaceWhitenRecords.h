// Records passed to the face-whitening library (its interface; field order and widths fixed).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

struct FImageSizeInfo {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t format;  // 5 NV21, 6 NV12
};

struct FaceWhitenInitRecord {
    FImageSizeInfo size;
    int32_t region;
    const char* lutFolder;  // valid during the init call only
    int32_t type;           // 1 or 2
    int32_t one;
    int32_t zero[18];
};
static_assert(offsetof(FaceWhitenInitRecord, lutFolder) == 24 && offsetof(FaceWhitenInitRecord, type) == 32 &&
                  sizeof(FaceWhitenInitRecord) == 112,
              "init record: 28 words");

struct FaceWhitenImage {
    uint8_t* luma;
    uint8_t* chroma;
    int32_t nv21;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t zero;
};
static_assert(sizeof(FaceWhitenImage) == 40, "image record");

struct FaceWhitenFaces {
    int32_t count;
    int32_t pad4;
    void* reserved8;
    void* reserved16;
    int32_t* rects;  // count x (left, top, width, height)
    void* reserved32;
    int32_t* strength;  // 16-byte block: the strength, then zeros
    int32_t lutType;
    uint8_t zero[68];
};
static_assert(offsetof(FaceWhitenFaces, rects) == 24 && offsetof(FaceWhitenFaces, strength) == 40 &&
                  offsetof(FaceWhitenFaces, lutType) == 48 && sizeof(FaceWhitenFaces) == 120,
              "face record");

}  // namespace android
