// Depth records a portrait capture hands face beauty with the request (host layouts): the rear
// depth buffer, whose 8-bit map fills its last width x height bytes, the front 8-bit map, and the
// portrait block of a split portrait beauty.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"

struct FbRearDepthInfo {
    uint8_t* buffer;
    int32_t size;      // bytes of the buffer
    int32_t width;     // of the map
    int32_t height;
};

struct FbFrontDepthInfo {
    uint8_t* map;
    int32_t width;
    int32_t height;
};

// The 16-byte portrait block of the request.
struct FbPortraitBlock {
    void* srcImg = nullptr;                     // host buffer of the source image
    FbRearDepthInfo* rearDepthInfo = nullptr;
};

DIZ_CHECK_OFFSET(FbRearDepthInfo, size, 8);
DIZ_CHECK_OFFSET(FbRearDepthInfo, width, 12);
DIZ_CHECK_OFFSET(FbRearDepthInfo, height, 16);
DIZ_CHECK_SIZE(FbRearDepthInfo, 24);
DIZ_CHECK_OFFSET(FbFrontDepthInfo, width, 8);
DIZ_CHECK_SIZE(FbFrontDepthInfo, 16);
DIZ_CHECK_OFFSET(FbPortraitBlock, rearDepthInfo, 8);
DIZ_CHECK_SIZE(FbPortraitBlock, 16);
