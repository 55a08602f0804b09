// Records exchanged with the in-house rectify library (lib_rectify.so), shared by the
// library's caller and its stand-in. Little-endian, fixed layouts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dcshot {

// Calibration input of getWideSingleCalibrationData and WideAngleDistortionProcessFast.
struct WideCalibInput {
    const void* stereoData = nullptr;      // copy of the dual-camera calibration tag, or null
    int32_t stereoLength = 0;              // bytes, 0 when absent
    int32_t reserved12 = 0;
    const void* distortionData = nullptr;  // copy of the distortion calibration tag, or null
    int32_t distortionLength = 0;          // bytes, 0 when absent
    uint8_t reserved28[20] = {};
};
static_assert(offsetof(WideCalibInput, stereoLength) == 8, "layout");
static_assert(offsetof(WideCalibInput, distortionData) == 16, "layout");
static_assert(offsetof(WideCalibInput, distortionLength) == 24, "layout");
static_assert(sizeof(WideCalibInput) == 48, "layout");

// Output of getWideSingleCalibrationData: image size and lens model.
struct WideCalibResult {
    int32_t distance = 0;
    int32_t imageHeight = 0;
    int32_t imageWidth = 0;
    float centreU = 0, centreV = 0, fx = 0, fy = 0;
    float k1 = 0, k2 = 0, k3 = 0, k4 = 0;
    float p1 = 0, p2 = 0;
};
static_assert(offsetof(WideCalibResult, imageHeight) == 4, "layout");
static_assert(offsetof(WideCalibResult, imageWidth) == 8, "layout");
static_assert(offsetof(WideCalibResult, centreU) == 12, "layout");
static_assert(offsetof(WideCalibResult, fx) == 20, "layout");
static_assert(offsetof(WideCalibResult, k1) == 28, "layout");
static_assert(offsetof(WideCalibResult, k4) == 40, "layout");
static_assert(offsetof(WideCalibResult, p1) == 44, "layout");
static_assert(offsetof(WideCalibResult, p2) == 48, "layout");
static_assert(sizeof(WideCalibResult) == 52, "layout");

// The two float maps WideAngleDistortionProcessFast fills (caller-allocated, width x height each).
struct DistortionMapXY {
    float* mapX = nullptr;
    float* mapY = nullptr;
    int32_t height = 0;
    int32_t width = 0;
};
static_assert(offsetof(DistortionMapXY, mapY) == 8, "layout");
static_assert(offsetof(DistortionMapXY, height) == 16, "layout");
static_assert(offsetof(DistortionMapXY, width) == 20, "layout");
static_assert(sizeof(DistortionMapXY) == 24, "layout");

// The wrapped map handed to an instance; the caller owns the block.
struct DCMapInfo {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t reserved8[16] = {};
    void* wrappedMap = nullptr;
    int32_t word32 = 0;  // 1
    int32_t reserved36 = 0;
};
static_assert(offsetof(DCMapInfo, wrappedMap) == 24, "layout");
static_assert(offsetof(DCMapInfo, word32) == 32, "layout");
static_assert(sizeof(DCMapInfo) == 40, "layout");

// Input of DC_APIWrapMap: the two float maps.
struct DCMapSource {
    int32_t width = 0;
    int32_t height = 0;
    const float* mapX = nullptr;
    const float* mapY = nullptr;
    uint8_t reserved24[16] = {};
};
static_assert(offsetof(DCMapSource, mapX) == 8, "layout");
static_assert(offsetof(DCMapSource, mapY) == 16, "layout");
static_assert(sizeof(DCMapSource) == sizeof(DCMapInfo), "layout");

// Pixel formats of the image record.
constexpr int32_t kWdcNV12 = 0x801;
constexpr int32_t kWdcNV21 = 0x802;
constexpr int32_t kWdcP010 = 0x200;

struct WDCImage {
    int32_t width = 0;
    int32_t height = 0;
    void* planes[4] = {};
    int32_t strides[4] = {};
    int32_t format = 0;
    int32_t reserved60 = 0;
};
static_assert(offsetof(WDCImage, planes) == 8, "layout");
static_assert(offsetof(WDCImage, strides) == 40, "layout");
static_assert(offsetof(WDCImage, format) == 56, "layout");
static_assert(sizeof(WDCImage) == 64, "layout");

// left, top, right, bottom.
struct DCRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
static_assert(sizeof(DCRect) == 16, "layout");

}  // namespace dcshot
