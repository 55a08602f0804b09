// Records of the upscale libraries (both Visidon interfaces and the maker's library); their
// layouts are fixed by the libraries.
#pragma once

#include <cstddef>
#include <cstdint>

// The library records live at global scope, as the libraries declare them.

// The Visidon library's image (generations 1 and 2).
struct _VDYUVMultiPlaneImage {
    int32_t format = 0;  // 8 NV21, 9 YCbCr_420_888, 17 P010
    int32_t width = 0;
    int32_t height = 0;
    int32_t yPixelStride = 0;
    int32_t yRowStride = 0;
    int32_t yColumnStride = 0;  // rows reserved for the luma plane
    int32_t cbPixelStride = 0;
    int32_t cbRowStride = 0;
    int32_t crPixelStride = 0;
    int32_t crRowStride = 0;
    uint8_t* y = nullptr;
    uint8_t* cb = nullptr;
    uint8_t* cr = nullptr;
};

// A window of the input: right = left + width, bottom = top + height.
struct _VDRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

using _VDErrorType = int32_t;

// The maker's library's image (generation 3).
struct _YUVMultiPlaneImage {
    int32_t format = 0;      // 8 NV21, 9 YCbCr_420_888, 18 P010
    int32_t planeCount = 0;  // 2
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitDepth = 0;    // 8 or 10
    int32_t rowStride[3] = {};
    int32_t columnStride[3] = {};
    int32_t reserved44 = 0;
    uint8_t* plane[3] = {};
    int32_t fd = 0;
    int32_t reserved76[3] = {};
};

struct _UpScaleRuntimeParams {
    int32_t scaleMethod = 0;
    int32_t numThreads = 0;
    int32_t sharpen = 0;
};

struct _Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

using _ErrorType = int32_t;

// The newer Visidon interface's runtime record (16 bytes) and the older one's (20 bytes), both
// passed by value.
struct _VDUpScaleRuntimeParams {
    float noiseReductionStrength = 0;
    float colorNoiseReductionStrength = 0;
    float sharpen = 0;
    int32_t numberOfProcessingThreads = 0;
};
struct _VDUpScaleRuntimeParamsV1 {
    float noiseReductionStrength = 0;
    float colorNoiseReductionStrength = 0;
    float sharpen = 0;
    int32_t numberOfProcessingThreads = 0;
    int32_t activeCPUMask = -1;
};

static_assert(offsetof(_VDYUVMultiPlaneImage, y) == 40, "layout");
static_assert(sizeof(_VDYUVMultiPlaneImage) == 64, "layout");
static_assert(sizeof(_VDRect) == 16, "layout");
static_assert(offsetof(_YUVMultiPlaneImage, columnStride) == 32, "layout");
static_assert(offsetof(_YUVMultiPlaneImage, plane) == 48, "layout");
static_assert(offsetof(_YUVMultiPlaneImage, fd) == 72, "layout");
static_assert(sizeof(_YUVMultiPlaneImage) == 88, "layout");
static_assert(sizeof(_UpScaleRuntimeParams) == 12, "layout");
static_assert(sizeof(_VDUpScaleRuntimeParams) == 16, "layout");
static_assert(sizeof(_VDUpScaleRuntimeParamsV1) == 20, "layout");
