// A single-plane 8-bit image record (a mask or map) for the first-generation adapter.
#pragma once

#include <cstdint>

#include "DIZAlgoImageV1.h"

namespace android {

// width x height bytes at data, one plane, format code 1.
inline void fillGrayImage(algov1::Image& m, uint8_t* data, int32_t width, int32_t height) {
    const int32_t size = width * height;
    m.imageWidth = width;
    m.imageHeight = height;
    m.numPlane = 1;
    m.imageSize = size;
    m.imageBufferSize = size;
    m.format = 1;
    m.bufferType = 0;
    m.orientation = 0;
    m.planes[0].width = width;
    m.planes[0].height = height;
    m.planes[0].stride = width;
    m.planes[0].scanline = height;
    m.planes[0].plane_size = size;
    m.planes[0].fd = 0;
    m.planes[0].data = data;
}

}  // namespace android
