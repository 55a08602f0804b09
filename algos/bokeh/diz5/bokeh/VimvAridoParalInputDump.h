// The input set of a parallel bokeh capture for offline replay: the master and slave frames, the
// binary parameter file (the three image descriptions, the refocus block, exposure, ISO and the
// camera extension, then the calibration data) and its text companion.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"

namespace android {
namespace paral {

// The binary parameter record: a file format, 261144 bytes.
struct BokehInputParams {
    image_data_t master;
    image_data_t slave;
    image_data_t output;
    BokehParalRefocus refocus;
    int32_t relight[5];  // background, foreground, tone, red, blue light strengths (always 0)
    float exposureTime;
    int32_t iso;
    BokehCameraExtension extension;
    int32_t tail;
};
DIZ_CHECK_OFFSET(BokehInputParams, slave, 264);
DIZ_CHECK_OFFSET(BokehInputParams, refocus, 792);
DIZ_CHECK_OFFSET(BokehInputParams, relight, 260980);
DIZ_CHECK_OFFSET(BokehInputParams, exposureTime, 261000);
DIZ_CHECK_OFFSET(BokehInputParams, extension, 261008);
DIZ_CHECK_SIZE(BokehInputParams, 261144);

// Writes the set under "<dump path>bokehdump/<prefix>..." (the frames to "/sdcard/Wide.yuv" and
// "/sdcard/Tele.yuv" while the calibration capture switch is on); nothing for a null argument.
DIZ_EXPORT void dumpInputToFileParal(char* prefix, const image_data_t* master, unsigned masterIdx,
                                     const image_data_t* slave, unsigned slaveIdx, const image_data_t* output,
                                     BokehParam* param);

}  // namespace paral
}  // namespace android
