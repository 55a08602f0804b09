// Records of the stand-in Vega common library (libvega_common.so), as the callers hand them over.
#pragma once

#include <cstddef>
#include <cstdint>

struct VegaDetectConfig {  // 784 bytes
    uint32_t size;
    uint32_t reserved4;
    const char* models[4];  // detect, track, align, attribute
    uint8_t reserved40[736];
    uint32_t version;       // 0x00020207
    uint32_t reserved780;
};

struct VegaImage {  // 56 bytes
    uint32_t size;
    uint32_t reserved4;
    uint32_t format;
    uint32_t reserved12;
    const uint8_t* data;    // luma, chroma right after it
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t orientation;    // 0..3, 4 other
    int32_t word40;
    int32_t reserved44;
    int32_t word48;
    int32_t reserved52;
};

struct VegaAttribute {  // 44 bytes
    float age;
    int32_t genderLabel;
    float genderScore;
    struct {
        int32_t label;
        float score;
    } race[4];  // yellow, black, white, brown
};

struct VegaPoints {  // 24 bytes
    int32_t count;
    float* buf;
    int32_t bufSize;
};

struct VegaPreviewFace {  // 64 bytes
    uint32_t word0;
    float rect[4];
    float age;
    int32_t gender;
    float genderProbability;
    uint8_t reserved32[32];
};

static_assert(sizeof(VegaDetectConfig) == 784 && offsetof(VegaDetectConfig, version) == 776, "configuration");
static_assert(sizeof(VegaImage) == 56 && offsetof(VegaImage, data) == 16 && offsetof(VegaImage, word48) == 48,
              "image record");
static_assert(sizeof(VegaAttribute) == 44 && sizeof(VegaPoints) == 24 && offsetof(VegaPoints, bufSize) == 16,
              "query records");
static_assert(sizeof(VegaPreviewFace) == 64, "preview face");
