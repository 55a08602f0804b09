// Gallery-edit bokeh on a vendor dual-camera library: the context of one edit and the records
// handed to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "DIZParamsHolder.h"
#include "bokeh/ipu/VimvAridoGallery.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "dizcommon/DIZLayout.h"

namespace android {
namespace ipubokeh {

struct RefocusParam {
    int32_t focusRect[4];  // left, top, width, height
    uint8_t focusRectValid;
    uint8_t reserved17[3];
    int32_t scene;
    int32_t refocusMode;
    int32_t blurIntensity;
    uint8_t block32[260100];
    gallery::LightParams light;
};
DIZ_CHECK_OFFSET(RefocusParam, light, 260132);
DIZ_CHECK_SIZE(RefocusParam, 260188);

struct CameraExtension {
    int32_t cameraRoll;
    float fNumber;
    uint8_t reserved8[124];
};
DIZ_CHECK_SIZE(CameraExtension, 132);

struct Vbokeh {
    const BokehLib* lib;
    void* handle;
    char vendor[256];
    char buildDate[256];
    char version[256];
    uint32_t effectMask;
    uint32_t spotWidth;
    uint32_t spotHeight;
    int64_t spotLength;
    uint8_t* spotImage;
    depth_map_data_t depthMap;
    RefocusParam refocus;
    image_data_t input;
    image_data_t output;
    CameraExtension cameraExtension;
    image_data_t maskInput;
    image_data_t maskOutput;
    RefocusParam maskRefocus;
};
DIZ_CHECK_SIZE(Vbokeh, 522416);

// The context "vbokeh_struct" names when this path made it and has not freed it, else null.
Vbokeh* publishedContext(DIZParamsHolder& holder);

}  // namespace ipubokeh

}  // namespace android
