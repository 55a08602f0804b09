// Records exchanged with the multi-class segmentation SDK (layouts fixed by the SDK).
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"
#include "IxoSegRecords.h"

namespace android {

struct IxoSegImage {
    int32_t height;
    int32_t width;
    int32_t scanline;
    int32_t stride;
    int32_t type;         // 0 for the input frame, 13 for the mask
    int32_t orientation;  // the SDK's orientation
    uint8_t* plane0;
    int64_t plane0Size;
    uint8_t* plane1;
    int64_t plane1Size;
    uint64_t reserved[2];
};
DIZ_CHECK_OFFSET(IxoSegImage, plane0, 24);
DIZ_CHECK_OFFSET(IxoSegImage, plane1Size, 48);
DIZ_CHECK_SIZE(IxoSegImage, 72);

// The SDK's function table as its getter fills it (records by untyped address, as the SDK's C
// functions take them).
struct IxoSegFuncs {
    int (*create)(void* config, void** handle);
    int (*release)(void* handle);
    const char* (*version)();
    void (*setLogLevel)(int level);
    int (*segment)(void* handle, void* input, void* output, int mode);
    void* reserved;
};
static_assert(sizeof(IxoSegFuncs) == 48, "six entries");

constexpr int32_t kIxoSegMaskWidth = 640;
constexpr int32_t kIxoSegMaskHeight = 480;
constexpr int32_t kIxoSegMaskBytes = kIxoSegMaskWidth * kIxoSegMaskHeight;

}  // namespace android
