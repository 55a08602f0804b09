// Offline replay of the parallel bokeh: the dump folder's bundles fed back into a context, the
// request buffers and the platform parameters by the context's debug mode. The host calls the
// entries; nothing in the library does.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalInputDump.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"

namespace android {
namespace paral {

// An in-bokeh HDR bundle: the records of the other generations (names by BokehHdrRole: master
// dark, master bright, slave dark, slave bright, params).
using HdrBundleInfo = bokeh_hdr_simulate_info;
using HdrYuvFile = bokeh_hdr_yuv_file;
// A relight bundle list (names: input, depth map, params).
using ParalPortraitYuvFile = PortraitYuvFile;

// Where this bokeh's replay puts a dumped capture's exposure and ISO in the platform parameters
// (the faces as every replay does).
constexpr size_t kPlatformExposureOffset = 64;  // f32
constexpr size_t kPlatformIsoOffset = 68;       // i32
using android::kPlatformAnglesOffset;
using android::kPlatformFaceNumOffset;
using android::kPlatformFacesOffset;
using android::kPlatformModeOffset;


DIZ_EXPORT int simulateReadAllYuvFileParal(BokehYuvFile* list, bool needDenoise);
DIZ_EXPORT int simulateReadAllDenoiseYuvFilesParal(DenoiseYuvFile* list);
DIZ_EXPORT int readAllHdrYuvFileParal(HdrYuvFile* list);
DIZ_EXPORT int simulateReadPortraitFileNameParal(ParalPortraitYuvFile* list);
// One bundle into the context, the buffers (frames bounded by each slot) and the platform
// parameters; the denoise form reads luma planes and puts the slave in slot 4.
DIZ_EXPORT void readInputParamsAndYuvFormDumpFileParal(Vbokeh* ctx, p_buffer_construct_t* buffers,
                                                       bokeh_platform_param_t* platform, BokehBundleInfo* bundle);
DIZ_EXPORT void readDenoiseInputParamsAndYuvFormDumpFileParal(Vbokeh* ctx, p_buffer_construct_t* buffers,
                                                              bokeh_platform_param_t* platform, BokehBundleInfo* bundle);
// One HDR bundle: context switches, parameters, the four frames into slots 0..3 (bright frames
// whole, dark master luma only; each bounded by its slot), the platform's faces.
DIZ_EXPORT void bokehReadHdrParamAndYuvFromDumpFileParal(Vbokeh* ctx, p_buffer_construct_t* buffers,
                                                         bokeh_platform_param_t* platform, HdrBundleInfo* bundle);
// The readers the host calls one by one. The parameter file of exactly the record and 3946
// calibration bytes (calibration handed to the library): 0, -1 (open), -2 (length), -3
// (allocation), the library's status, or 1 without a library instance.
DIZ_EXPORT int simulateReadParamsFromFileParal(Vbokeh* ctx, const char* path, BokehInputParams* params);
// One frame into the image's first plane (created empty when absent), NV21 planes after it.
DIZ_EXPORT int simulateReadInputFromFileParal(char* path, image_data_t* image);
// The parameters, master and slave of bundle index (list null: "params.bin", "master.yuv",
// "slave.yuv"): 0, -1 (no image or unreadable frame) or -2 (parameters unread or of other frames).
DIZ_EXPORT int simulateReadInputParamsFromFileParal(Vbokeh* ctx, image_data_t* master, image_data_t* slave,
                                                    BokehYuvFile* list, int index);
// The after-denoise frame of bundle index (list null: "denoise.yuv").
DIZ_EXPORT int simulateReadDenoiseResultFromFileParal(image_data_t* image, BokehYuvFile* list, int index);
// size bytes of each of bundle index's four denoise frames, in order, until one cannot be opened.
DIZ_EXPORT void simulateReadDenoiseInputYuvFromFileParal(unsigned char** buffers, unsigned size, DenoiseYuvFile* list,
                                                         int index);
// A relight bundle: the record's image metadata into the output image, its depth map size, time
// stamp, header length and fourth size; the input frame and the depth data read back.
DIZ_EXPORT void simulateReadPortraitFileParal(Vbokeh* ctx, PortraitBundleInfo* bundle, int* headerLength,
                                              int* fourthSize);
// The after-denoise frame of the last replay (kept as the denoise debug output), its bytes.
DIZ_EXPORT const uint8_t* replayedDenoiseParal(int64_t* bytes);
void releaseReplayedDenoiseParal();

}  // namespace paral

DIZ_EXPORT bool isSimulateModeParal(int mode);
// Modes 3 (bokeh bundles) and 6 (denoise bundles) replay every bundle found; 9 and 11 only scan;
// any other mode does nothing. 0, or -1 (as unsigned) when a bundle list cannot be had.
DIZ_EXPORT uint32_t bokehSimulateParal(paral::Vbokeh* ctx, p_buffer_construct_t* buffers,
                                       bokeh_platform_param_t* platform);

}  // namespace android
