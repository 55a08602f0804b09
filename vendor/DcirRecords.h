// Records of the DCIR library of the turbo-raw bokeh: its image record (64 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// The SDK's offscreen image.
struct TRBImage {
    uint32_t format;
    int32_t width;
    int32_t height;
    int32_t pad12;
    uint8_t* planes[3];
    int32_t pad40[2];
    int32_t pitch[3];
    int32_t pad60;
};
static_assert(offsetof(TRBImage, planes) == 16, "layout");
static_assert(offsetof(TRBImage, pitch) == 48, "layout");
static_assert(sizeof(TRBImage) == 64, "layout");

}  // namespace android
