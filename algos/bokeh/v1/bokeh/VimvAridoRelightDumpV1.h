// The relight dumps of a generation-1 capture: the relight input frame, its 296-byte parameter
// record and text. The replay's relight reader takes them back with the depth map dump.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace android {
namespace bokehv1 {

// "<id>_id_<stride>x<scanline>_ts_type_<type>_<name>.yuv"; nothing without a first plane.
DIZ_EXPORT void dumpRelightYuvToFileV1(int32_t id, const image_data_t* image, int lightType, const char* name);
DIZ_EXPORT void dumpRelightParamBinV1(const char* path, const PortraitInputParams* params);
DIZ_EXPORT void dumpRelightParamTxtV1(const char* path, const PortraitInputParams* params);
// The context's output image as the relight input, then its record ("relight_param" binary and
// "relightparams" text) with the given depth header length and further depth dimension.
DIZ_EXPORT void dumpRelightInputToFileV1(Vbokeh* ctx, int headerLength, int depthDimension);

}  // namespace bokehv1
}  // namespace android
