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

// The front-depth record of a portrait capture (host-provided; single portrait fills it, face
// beauty reads the depth map, image 0). Five images (depth, segment, hair mask, matte, EV-), each
// a buffer and its size, then their geometry and the capture's portrait values.
struct FrontDepthInfo {
    struct Buffer {
        uint8_t* data = nullptr;
        int32_t size = 0;
        int32_t reserved12 = 0;
    };
    static constexpr int kImages = 5;
    static constexpr int kFaces = 10;
    static constexpr int kListSize = 32;

    Buffer images[kImages];        // depth, segment, hair mask, matte, EV-
    float depthScale = 0.0f;
    int32_t imageSize[3][2] = {};  // width, height of images 0..2
    int32_t matte[6] = {};         // matteWidth, matteHeight, startXSrc, startYSrc, widthSrc, heightSrc
    int32_t evSize[2] = {};        // width, height of image 4
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthPadding = 0;
    int32_t heightPadding = 0;
    int32_t rotation = 0;
    int32_t faceCount = 0;
    int32_t faceLeft[kFaces] = {};
    int32_t faceTop[kFaces] = {};
    int32_t faceWidth[kFaces] = {};
    int32_t faceHeight[kFaces] = {};
    float blurStrength = 0.0f;
    float lightStrength = 0.0f;
    int32_t iso = 0;
    int32_t lux = 0;
    int32_t refocusModeDiz = 0;
    uint8_t isNegEVImgEnable = 0;
    int32_t renderMode = 0;
    float apertures[kListSize] = {};
    float blurValues[kListSize] = {};
    int32_t reserved612 = 0;
    int32_t orientation = 0;
    float blurShow = 0.0f;

    // The depth map face beauty reads: image 0 with its width and height.
    uint8_t* depthMap() const { return images[0].data; }
    int32_t depthWidth() const { return imageSize[0][0]; }
    int32_t depthHeight() const { return imageSize[0][1]; }
};
using FbFrontDepthInfo = FrontDepthInfo;

// The 16-byte portrait block of the request.
struct FbPortraitBlock {
    void* srcImg = nullptr;                     // host buffer of the source image
    FbRearDepthInfo* rearDepthInfo = nullptr;
};

DIZ_CHECK_OFFSET(FbRearDepthInfo, size, 8);
DIZ_CHECK_OFFSET(FbRearDepthInfo, width, 12);
DIZ_CHECK_OFFSET(FbRearDepthInfo, height, 16);
DIZ_CHECK_SIZE(FbRearDepthInfo, 24);
DIZ_CHECK_OFFSET(FrontDepthInfo, images[1], 16);
DIZ_CHECK_OFFSET(FrontDepthInfo, images[4], 64);
DIZ_CHECK_OFFSET(FrontDepthInfo, depthScale, 80);
DIZ_CHECK_OFFSET(FrontDepthInfo, imageSize, 84);
DIZ_CHECK_OFFSET(FrontDepthInfo, matte, 108);
DIZ_CHECK_OFFSET(FrontDepthInfo, evSize, 132);
DIZ_CHECK_OFFSET(FrontDepthInfo, format, 140);
DIZ_CHECK_OFFSET(FrontDepthInfo, rotation, 160);
DIZ_CHECK_OFFSET(FrontDepthInfo, faceCount, 164);
DIZ_CHECK_OFFSET(FrontDepthInfo, faceLeft, 168);
DIZ_CHECK_OFFSET(FrontDepthInfo, faceTop, 208);
DIZ_CHECK_OFFSET(FrontDepthInfo, faceWidth, 248);
DIZ_CHECK_OFFSET(FrontDepthInfo, faceHeight, 288);
DIZ_CHECK_OFFSET(FrontDepthInfo, blurStrength, 328);
DIZ_CHECK_OFFSET(FrontDepthInfo, refocusModeDiz, 344);
DIZ_CHECK_OFFSET(FrontDepthInfo, isNegEVImgEnable, 348);
DIZ_CHECK_OFFSET(FrontDepthInfo, renderMode, 352);
DIZ_CHECK_OFFSET(FrontDepthInfo, apertures, 356);
DIZ_CHECK_OFFSET(FrontDepthInfo, blurValues, 484);
DIZ_CHECK_OFFSET(FrontDepthInfo, orientation, 616);
DIZ_CHECK_OFFSET(FrontDepthInfo, blurShow, 620);
DIZ_CHECK_SIZE(FrontDepthInfo, 624);
DIZ_CHECK_OFFSET(FbPortraitBlock, rearDepthInfo, 8);
DIZ_CHECK_SIZE(FbPortraitBlock, 16);
