// Records of the generation-1 dual-camera bokeh that differ from generation 0's: the image
// metadata and image record the generation-1 library reads (their layouts are fixed by it).
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {
namespace bokehv1 {

struct image_metadata_t {
    int32_t face_num;
    int32_t faces[kBokehMaxFaces][4];  // left, top, width, height
    int32_t faceAngles[kBokehMaxFaces];
};
DIZ_CHECK_OFFSET(image_metadata_t, faceAngles, 164);
DIZ_CHECK_SIZE(image_metadata_t, 204);

struct image_data_t {
    image_metadata_t meta;
    int32_t imageFormat;  // 0 NV21, 1 NV12
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t* Y;
    uint8_t* U;
    uint8_t* V;
};
DIZ_CHECK_OFFSET(image_data_t, imageFormat, 204);
DIZ_CHECK_OFFSET(image_data_t, scanline, 220);
DIZ_CHECK_OFFSET(image_data_t, Y, 224);
DIZ_CHECK_SIZE(image_data_t, 248);

}  // namespace bokehv1
}  // namespace android
