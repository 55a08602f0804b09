// Records of a request's output geometry that the host fills and later stages read: the
// mirror word of a side image, the source crop record and the source-image record.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"

namespace android {

// A side image of the request (host-owned); its mirror word tells whether the output was
// mirrored.
struct DIZSideImageInfo {
    int32_t mirror = 0;
    int32_t reserved4 = 0;
};

// Where the upscale window lies on the unrotated source image, and the picture size.
struct DIZSrcCropRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
};

// The unrotated source image of the request (host-owned).
struct DIZSourceImage {
    void* imageBuffer = nullptr;  // its buffer handle; may be null
};

DIZ_CHECK_SIZE(DIZSideImageInfo, 8);
DIZ_CHECK_SIZE(DIZSrcCropRect, 24);

}  // namespace android
