// Records of the generation-1 dual-camera bokeh that differ from generation 0's: the parameter
// file records (the image metadata and image record the generation-1 library reads live with the
// library's other records).
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {
namespace bokehv1 {

// The record of a parameter file (then 3946 bytes of calibration): the three images, the
// refocus block, the blur scale, five light strengths (written 0), exposure and ISO.
struct BokehInputParams {
    image_data_t master;
    image_data_t slave;
    image_data_t out;
    uint8_t refocus[48];
    int32_t foregroundBlurScale;
    int32_t backgroundLightStrength;
    int32_t foregroundLightStrength;
    int32_t toneStrength;
    int32_t redStrength;
    int32_t blueStrength;
    float exp_time;
    int32_t iso_value;
};
DIZ_CHECK_OFFSET(BokehInputParams, slave, 248);
DIZ_CHECK_OFFSET(BokehInputParams, out, 496);
DIZ_CHECK_OFFSET(BokehInputParams, refocus, 744);
DIZ_CHECK_OFFSET(BokehInputParams, foregroundBlurScale, 792);
DIZ_CHECK_OFFSET(BokehInputParams, blueStrength, 812);
DIZ_CHECK_OFFSET(BokehInputParams, exp_time, 816);
DIZ_CHECK_OFFSET(BokehInputParams, iso_value, 820);
DIZ_CHECK_SIZE(BokehInputParams, 824);

// The record of a relight parameter file.
struct PortraitInputParams {
    image_data_t out;
    int32_t depthWidth;
    int32_t depthHeight;
    int32_t depthLength;
    int32_t depthPad;
    uint8_t* depthBuffer;
    int32_t lightType;
    int32_t headerLength;
    int32_t depthDimension;
    int32_t dumpId;
    int32_t redStrength;
    int32_t blueStrength;
};
DIZ_CHECK_OFFSET(PortraitInputParams, depthWidth, 248);
DIZ_CHECK_OFFSET(PortraitInputParams, depthBuffer, 264);
DIZ_CHECK_OFFSET(PortraitInputParams, lightType, 272);
DIZ_CHECK_OFFSET(PortraitInputParams, dumpId, 284);
DIZ_CHECK_OFFSET(PortraitInputParams, blueStrength, 292);
DIZ_CHECK_SIZE(PortraitInputParams, 296);

}  // namespace bokehv1
}  // namespace android
