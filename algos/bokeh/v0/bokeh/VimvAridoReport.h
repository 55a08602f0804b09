// Failure reports of a bokeh capture: the host's error code and algorithm-error record for a
// failed depth computation and a failed effect rendering, with the images and parameter text
// when the host's dump switch is on. Both generations describe their records the same way.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

struct BokehReportImage {
    int32_t width = 0, height = 0, stride = 0, scanline = 0, format = 0;
    int32_t faceNum = 0;
    const int32_t (*faces)[4] = nullptr;
    const int32_t* angles = nullptr;
    float lensShift = 0.0f;
    void* luma = nullptr;
};

struct BokehReport {
    bool generation1 = false;
    const char* version = "";
    int32_t frameIndex = 0;
    int32_t slaveOffset = 0;
    BokehReportImage main, aux, output;
    // Camera values: ten per camera (generation 0), or the sensor crop width and height.
    const int32_t* masterCamera = nullptr;
    const int32_t* slaveCamera = nullptr;
    uint8_t* depth = nullptr;
    int32_t depthWidth = 0, depthHeight = 0;
    const BokehRefocusParam* refocus = nullptr;
    const BokehLightParam* light = nullptr;
    int32_t foregroundBlurScale = 0;
};

// The fields of an image record either generation's report shows.
template <typename Image>
BokehReportImage bokehReportImageOf(const Image& image) {
    BokehReportImage m;
    m.width = image.width;
    m.height = image.height;
    m.stride = image.stride;
    m.scanline = image.scanline;
    m.format = image.imageFormat;
    m.faceNum = image.meta.face_num;
    m.faces = image.meta.faces;
    m.angles = image.meta.faceAngles;
    m.luma = image.Y;
    return m;
}

BokehReportImage bokehReportImage(const image_data_t& image);

// Error code (0, 2, 304) and the depth record; images and text only with the dump switch.
void bokehFileDepthReport(const BokehReport& report, int status);
// The effect record (no error code); images and text only with the dump switch.
void bokehFileEffectReport(const BokehReport& report, int status);

// The generation-0 reports of a capture on ctx with the images the process core chose.
void bokehDepthFailureReport(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& main,
                             const image_data_t& aux, int status);
void bokehEffectFailureReport(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& main,
                              const image_data_t& output, int status);

}  // namespace android
