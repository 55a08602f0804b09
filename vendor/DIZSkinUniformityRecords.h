// Records the preview skin uniformity library reads (little-endian, LP64).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// The skin colour target of a frame (20 bytes).
struct RealTimeParam {
    int32_t colorTemperature;
    int32_t luxValue;
    uint8_t targetU, targetV, smoothRangeU, smoothRangeV, changeLimitU, changeLimitV;
    uint8_t reserved14[2];
    int32_t faceOrientation;
};
static_assert(sizeof(RealTimeParam) == 20, "RealTimeParam");

struct SkinUniformityPrvInit {
    int32_t width, height, stride, scanline;
    int32_t reserved16;
    int32_t countryRegion;
    int32_t reserved24, reserved28;
    int32_t featureFlag;  // 2
    int32_t type;
    int32_t platformId;
    uint8_t reserved44[68];
};
static_assert(sizeof(SkinUniformityPrvInit) == 112, "SkinUniformityPrvInit");

struct SkinUniformityPrvImage {
    uint8_t* luma;
    uint8_t* chroma;
    int32_t imageType;  // 0 for buffer format 35, else 1
    int32_t width, height, stride, scanline;
    int32_t reserved36;
};
static_assert(sizeof(SkinUniformityPrvImage) == 40, "SkinUniformityPrvImage");

struct SkinUniformityPrvProcess {
    int32_t faceNum;
    uint8_t reserved4[20];
    int32_t* faceRects;  // faceNum x (left, top, width, height)
    uint8_t reserved32[8];
    const uint8_t* zeros;  // 16 bytes
    uint8_t target[16];    // the first 16 bytes of RealTimeParam
    int32_t faceOrientation;
    int32_t param198;
    int32_t reserved72;
    int32_t dumpLevel;
    uint8_t reserved80[80];
};
static_assert(sizeof(SkinUniformityPrvProcess) == 160, "SkinUniformityPrvProcess");
static_assert(offsetof(SkinUniformityPrvProcess, faceRects) == 24, "faceRects");
static_assert(offsetof(SkinUniformityPrvProcess, zeros) == 40, "zeros");
static_assert(offsetof(SkinUniformityPrvProcess, target) == 48, "target");
static_assert(offsetof(SkinUniformityPrvProcess, dumpLevel) == 76, "dumpLevel");

}  // namespace android
