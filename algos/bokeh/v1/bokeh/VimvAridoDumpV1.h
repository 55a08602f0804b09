// The generation-1 bokeh dumps over the shared writer: names begin with the capture's dump id
// ("%dgroup_").
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace android {
namespace bokehv1 {

constexpr bokehdump::DumpModes kBokehDumpModesV1 = {
    bokehdump::modes({1, 2, 5, 8}), bokehdump::modes({1, 2, 8}),    bokehdump::modes({2, 8, 9}),
    bokehdump::modes({1, 2, 8}),    bokehdump::modes({1, 2, 5, 8}), bokehdump::modes({1, 2, 8}),
    bokehdump::modes({1, 2, 8}),    bokehdump::modes({1, 2, 5, 8}), bokehdump::modes({1, 2, 3, 4, 6, 8, 9, 11}),
    ~bokehdump::modes({0}),         bokehdump::modes({1, 2, 8}),    bokehdump::modes({2, 8}),
};

DIZ_EXPORT int dumpYuvToFileV1(const char* path, const void* data, unsigned size, bool truncate);
DIZ_EXPORT void dumpOutputToFileV1(int32_t id, image_data_t* image, int index, int debugMode);
DIZ_EXPORT void dumpBeforeMultiframeDenoiseToFileV1(int32_t id, image_data_t* frame, int index, int sharpness, int iso,
                                                    bool chosen);
DIZ_EXPORT void dumpAfterMultiframeDenoiseToFileV1(int32_t id, image_data_t* image, int frameId, int used);
DIZ_EXPORT void dumpHdrInputToFileV1(int32_t id, const p_buffer_construct_t* frames);
DIZ_EXPORT void dumpHdrOutputToFileV1(int32_t id, void* data, unsigned size, int debugMode);
// "<id>group_idx_params_HDR.txt": the capture values (refreshed from the metadata), the first
// five exposure values and the two-frame engine's version.
DIZ_EXPORT void dumpHdrParamTxtV1(Vbokeh* ctx, AlgoProcessData* request);
// The depth map's bufferLen bytes, replacing the file.
DIZ_EXPORT void dumpDepthMapToFileV1(int32_t id, depth_map_data_t* depth, int header, int stride);
DIZ_EXPORT void dumpDepthYuvToFileV1(int32_t id, image_data_t* image);
// Not built, as no flow calls them: dumpMultiframeDenoiseOutputToFileV1, dumpVendorTagV1 and
// bokehDumpAlgoProcessDataV1 with its buffer and metadata logs. The record logs of the V1 names
// print generation 0's lines (VimvAridoRecordLog.h), which the shared metadata reader calls.
// Monotonic microseconds.
DIZ_EXPORT uint64_t bokehGetCurrentTimeV1();

}  // namespace bokehv1
}  // namespace android
