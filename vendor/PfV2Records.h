// Records passed to the PerfectColor, segmentation and face-beauty libraries (little-endian, LP64).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// PerfectColor's initialisation record.
struct PerfectColorInit {
    int32_t scene = 0;
    int32_t pixelFormat = 8;  // 8 or 10 bits
    int32_t mode = 1;
    int32_t reserved12 = 0;
    const char* lutFolder = nullptr;
    const char* lutSet = nullptr;
    int32_t width = 0, height = 0, stride = 0, scanline = 0;
    int32_t maskWidth = 0, maskHeight = 0, maskRowBytes = 0, maskRows = 0;
    const float* mask = nullptr;
};
static_assert(offsetof(PerfectColorInit, lutFolder) == 16, "PerfectColorInit::lutFolder");
static_assert(offsetof(PerfectColorInit, width) == 32, "PerfectColorInit::width");
static_assert(offsetof(PerfectColorInit, maskWidth) == 48, "PerfectColorInit::maskWidth");
static_assert(offsetof(PerfectColorInit, mask) == 64, "PerfectColorInit::mask");
static_assert(sizeof(PerfectColorInit) == 72, "PerfectColorInit");

// PerfectColor's look-up-table parameters.
struct PerfectColorLutParams {
    int32_t luxIndex = 0;
    int32_t colorTemperature = 0;
    float confidence = 0.0f;
};
static_assert(sizeof(PerfectColorLutParams) == 12, "PerfectColorLutParams");

// Face-beauty initialisation record (72 bytes of words).
struct FaceBeautyInit {
    int32_t width = 0, height = 0, stride = 0, scanline = 0;
    int32_t reserved16[3] = {};
    int32_t wideInput = 0;   // 1 after a 10-bit conversion
    int32_t narrowInput = 0; // 1 otherwise
    int32_t reserved36[9] = {};
};
static_assert(offsetof(FaceBeautyInit, wideInput) == 28, "FaceBeautyInit::wideInput");
static_assert(sizeof(FaceBeautyInit) == 72, "FaceBeautyInit");

// Face-beauty parameters.
struct FaceBeautyParams {
    int32_t strength = 0;
    int32_t reserved4 = 0;
    int32_t radius = 25;
    int32_t reserved12 = 0;
    int64_t reserved16 = 0;
    void* imageBuffer = nullptr;
    uint8_t reserved32[40] = {};
};
static_assert(offsetof(FaceBeautyParams, imageBuffer) == 24, "FaceBeautyParams::imageBuffer");
static_assert(sizeof(FaceBeautyParams) == 72, "FaceBeautyParams");

}  // namespace android
