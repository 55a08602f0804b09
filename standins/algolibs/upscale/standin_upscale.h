// Records of the upscale libraries as their callers pass them (stand-in side).
#pragma once

#include <cstdint>

// Visidon library image (generations 1 and 2 of the callers).
struct _VDYUVMultiPlaneImage {
    int32_t format, width, height;
    int32_t yPixelStride, yRowStride, yColumnStride;
    int32_t cbPixelStride, cbRowStride, crPixelStride, crRowStride;
    uint8_t* y;
    uint8_t* cb;
    uint8_t* cr;
};
struct _VDRect {
    int32_t left, top, right, bottom;
};
// The older interface's runtime record (20 bytes) and the newer one's (16 bytes).
struct _VDUpScaleRuntimeParamsV1 {
    float noiseReductionStrength, colorNoiseReductionStrength, sharpen;
    int32_t numberOfProcessingThreads, activeCPUMask;
};
struct _VDUpScaleRuntimeParams {
    float noiseReductionStrength, colorNoiseReductionStrength, sharpen;
    int32_t numberOfProcessingThreads;
};
typedef int32_t _VDErrorType;

// The maker's library image (generation 3 of the callers).
struct _YUVMultiPlaneImage {
    int32_t format, planeCount, width, height, bitDepth;
    int32_t rowStride[3];
    int32_t columnStride[3];
    int32_t reserved44;
    uint8_t* plane[3];
    int32_t fd;
    int32_t reserved76[3];
};
struct _UpScaleRuntimeParams {
    int32_t scaleMethod, numThreads, sharpen;
};
struct _Rect {
    int32_t left, top, right, bottom;
};
typedef int32_t _ErrorType;
