// Readers of the generation-1 bokeh replay over the shared scan and read core: the dump folder's
// bursts, bundles and relight groups, the parameter file with its calibration hand-over, frames
// and relight groups. Frame and depth readers create a missing file empty (mode 0666), which
// then reads nothing; parameter files are only opened.
#pragma once

#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace android {
namespace bokehv1 {

// The bytes a replay expects of a parameter file: the record and a calibration of 3946 bytes.
constexpr long kBokehParamsFileBytesV1 = static_cast<long>(sizeof(BokehInputParams) + 3946);

DIZ_EXPORT int simulateReadAllDenoiseYuvFilesV1(DenoiseYuvFile* table);
// VD0 to VD3 of burst index into the first min(count, 4) buffers; the frames read, or -1.
DIZ_EXPORT int simulateReadDenoiseInputYuvFromFileV1(unsigned char** buffers, int count, unsigned size,
                                                     DenoiseYuvFile* table, int index);
DIZ_EXPORT int simulateReadAllYuvFileV1(BokehYuvFile* table, bool needDenoise);
// 0, -1 (no image, unreadable image) or -2 (parameters unread or of other frames).
DIZ_EXPORT int simulateReadInputParamsFromFileV1(Vbokeh* context, image_data_t* master, image_data_t* slave,
                                                 BokehYuvFile* table, int index);
// 0, -1 (open), -2 (length), -3 (memory), or the vendor library's non-zero status (no library: 1).
DIZ_EXPORT int simulateReadParamsFromFileV1(Vbokeh* context, const char* path, BokehInputParams* params);
DIZ_EXPORT int simulateReadInputFromFileV1(char* path, image_data_t* image);
DIZ_EXPORT int simulateReadDenoiseResultFromFileV1(image_data_t* image, BokehYuvFile* table, int index);
DIZ_EXPORT int simulateReadPortraitFileNameV1(PortraitYuvFile* table);
// One relight group into the context: the record's faces into the output image, the depth map
// description and dump id, the relight input into the output image and the depth map into the
// context's depth buffer (grown to the record's length). 0, or -1 when an argument is missing,
// the record is shorter than 296 bytes or a file cannot be opened.
DIZ_EXPORT int simulateReadPortraitFileV1(Vbokeh* context, const PortraitBundleInfo* entry, int* headerLength,
                                          int* depthDimension);

// The HDR groups of the dump folder; 0, or -1 when it cannot be opened.
DIZ_EXPORT int readAllHdrYuvFileV1(bokeh_hdr_yuv_file* table);
// One HDR group into the context (dump id, HDR on, denoise off, refocus block, calibration), slots
// 0 to 3 and the platform parameters (2 at 40, at most ten faces). 0, or -1.
DIZ_EXPORT int bokehReadHdrParamAndYuvFromDumpFileV1(Vbokeh* context, p_buffer_construct_t* buffers,
                                                     bokeh_platform_param_t* platform,
                                                     bokeh_hdr_simulate_info* group);
// One bundle into the context (dump id, engines off, refocus block, calibration, the after-denoise
// frame in replayDenoise), master and slave into slots 0 and 1 with their geometry, exposure and
// ISO at 56 and 60 of the platform parameters and at most ten faces. 0, or -1 when an argument is
// missing or the parameter, master or slave file cannot be opened. The denoise form leaves the
// HDR switch as it is.
DIZ_EXPORT int readInputParamsAndYuvFormDumpFileV1(Vbokeh* context, p_buffer_construct_t* buffers,
                                                   bokeh_platform_param_t* platform, BokehBundleInfo* bundle);
DIZ_EXPORT int readDenoiseInputParamsAndYuvFormDumpFileV1(Vbokeh* context, p_buffer_construct_t* buffers,
                                                          bokeh_platform_param_t* platform, BokehBundleInfo* bundle);

}  // namespace bokehv1
}  // namespace android
