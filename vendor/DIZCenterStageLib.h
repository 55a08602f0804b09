// The records and entry points of the subject-following crop library.
#pragma once

#include <cstdint>

// One image for the library: two plane addresses, format code (0 NV12, 1 NV21, 2 YV12),
// geometry of the first plane. 40 bytes.
struct su_image_data {
    uint8_t* plane0;
    uint8_t* plane1;
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t reserved;
};

struct CenterStageInitParam {
    int32_t inputWidth;
    int32_t inputHeight;
    int32_t outputWidth;
    int32_t outputHeight;
    double baseSize;   // 1280.0
    int32_t notNv12;   // 1 when the input is not format 35
    int32_t word28;    // 1
    int32_t word32;    // 8
    int32_t cameraId;  // logical camera id
};

// x, y, width, height.
struct CenterStageRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct CenterStagePoint {
    int32_t x;
    int32_t y;
};

static_assert(sizeof(su_image_data) == 40, "su_image_data");
static_assert(sizeof(CenterStageInitParam) == 40, "CenterStageInitParam");

namespace android {

struct CenterStageOps {
    void* handle;
    int (*init)(void** handle, const CenterStageInitParam* param, void* reserved);
    const char* (*getVersion)();
    int (*setLogLevel)(void* handle, int level);
    int (*orientChanged)(void* handle, int orientation);
    int (*process)(void** handle, su_image_data* input, int mode, const CenterStageRect* roi, int reset,
                   su_image_data* output);
    int (*mapping)(void** handle, const CenterStageRect* rects, int count, const CenterStageRect* bodies, int bodyCount,
                   const CenterStagePoint* touch, CenterStageRect* mappedRects, CenterStageRect* mappedBodies,
                   CenterStagePoint* mappedTouch, float* matrix);
    int (*destroy)(void** handle);
    int (*resize)(void** handle, int width, int height);
};

}  // namespace android
