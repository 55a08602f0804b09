// The records the long exposure node hands the long-exposure engine (input, output, image
// descriptors, face block, parameter block). Shared with the stand-in engines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

constexpr int kPtShadingPoints = 1024;
constexpr int kPtMaxFaces = 10;
constexpr int kPtShadingWidth = 17;

struct PtImage {
    uint32_t format;
    int32_t width;
    int32_t height;
    uint8_t reserved12[4];
    uint8_t* planes[4];
    int32_t pitches[4];
};
static_assert(sizeof(PtImage) == 64, "PtImage");

struct PtFaceBlock {
    int32_t* rects;         // count x (left, top, right, bottom)
    int32_t* orientations;  // count
    int32_t count;
    uint8_t reserved20[4];
};
static_assert(sizeof(PtFaceBlock) == 24, "PtFaceBlock");

struct PtInputInfo {
    int32_t frameIndex;
    int32_t blackLevel[4];
    float wbGains[4];
    float ispGain;
    float sensorGain;
    float drcGain;
    int32_t i32LuxIndex;
    int32_t lscWidth;
    int32_t lscHeight;
    float lsc[4][kPtShadingPoints];  // R, Gr, Gb, B
    float ev;
    float iso;
    float shutterMs;
    PtFaceBlock* faces;
    void* reserved16464;
    PtImage* image;
};
static_assert(sizeof(PtInputInfo) == 16480, "PtInputInfo");
static_assert(offsetof(PtInputInfo, lsc) == 60, "PtInputInfo lsc");
static_assert(offsetof(PtInputInfo, ev) == 16444, "PtInputInfo ev");
static_assert(offsetof(PtInputInfo, image) == 16472, "PtInputInfo image");

struct PtOutputInfo {
    int32_t* crop;  // left, top, right, bottom
    PtImage* image;
};
static_assert(sizeof(PtOutputInfo) == 16, "PtOutputInfo");

struct PtParam {
    int32_t subMode;
    int32_t reserved4;
    int32_t crop;
    int32_t reserved12;
    float hdrPlus;
    int32_t reserved20;
};
static_assert(sizeof(PtParam) == 24, "PtParam");

}  // namespace android
