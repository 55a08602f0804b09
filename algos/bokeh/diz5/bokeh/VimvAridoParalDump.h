// Debug dumps of the parallel bokeh: the file writer, the image, mask, spotlight and depth-map
// dumps and the library's status text, all under "<dump path>bokehdump/". None fails its caller:
// a file that cannot be written is logged and skipped.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "dizcommon/DIZLayout.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

namespace paral {
struct Vbokeh;
}

// The record of a relight input dump: the output image byte for byte, its depth map, the
// relight values and the time stamp.
struct PortraitInputParams {
    image_data_t out;
    int32_t depthWidth;
    int32_t depthHeight;
    int32_t depthLength;
    int32_t reserved276;
    uint64_t depthData;  // an address, meaningless in a file
    int32_t relightType;
    int32_t headerLength;
    int32_t fourthSize;
    int32_t reserved300;
    uint64_t ts;
    int32_t redStrength;
    int32_t blueStrength;
};
DIZ_CHECK_OFFSET(PortraitInputParams, depthWidth, 264);
DIZ_CHECK_OFFSET(PortraitInputParams, depthData, 280);
DIZ_CHECK_OFFSET(PortraitInputParams, relightType, 288);
DIZ_CHECK_OFFSET(PortraitInputParams, ts, 304);
DIZ_CHECK_OFFSET(PortraitInputParams, blueStrength, 316);
DIZ_CHECK_SIZE(PortraitInputParams, 320);

// The library's algorithm status (extra parameter 6).
struct bokeh_algostatus_t {
    int32_t matting;
    int32_t bigFace;
    int32_t petHair;
};

// Writes size bytes to path (created 0777, then set to 0644), truncated first.
DIZ_EXPORT void dumpYuvToFileParal(const char* path, const void* data, unsigned int size, bool truncate);
// "%sbokehdump/%s_%dx%d_idx%d_%s.yuv" (prefix, stride, scanline, 0, tag): the image's 4:2:0 bytes.
DIZ_EXPORT void dumpImageDataToFileParal(const char* prefix, image_data_t* image, const char* tag);
DIZ_EXPORT void dumpRelightYuvToFileParal(uint64_t ts, image_data_t* image, int type, const char* suffix);
DIZ_EXPORT void dumpBeforeMultiframeDenoiseToFileParal(uint64_t ts, image_data_t* image, int id, int sharpness, int iso,
                                                       bool isMax);
DIZ_EXPORT void dumpAfterMultiframeDenoiseToFileParal(uint64_t ts, image_data_t* image, int id, int used);
DIZ_EXPORT void dumpMultiframeDenoiseOutputToFileParal(uint64_t ts, image_data_t* image, int used);
DIZ_EXPORT void dumpDepthYuvToFileParal(uint64_t ts, image_data_t* image);
// The name ends with the simulation kind of debug mode 3, 9 or 6, else "bokeh".
DIZ_EXPORT void dumpOutputToFileParal(uint64_t ts, image_data_t* image, int idx, int mode);
DIZ_EXPORT void dumpMultisegmaskToFileParal(const char* prefix, image_data_t* image);
DIZ_EXPORT void dumpSpotlightImgToFileParal(const char* prefix, image_data_t* image);
DIZ_EXPORT void dumpSpotlightImgGalleryToFileParal(uint64_t ts, image_data_t* image);
// The depth map's bufferLen bytes, under a name with its size, header length, stride, the
// monotonic time and the tag.
DIZ_EXPORT void dumpDepthMapToFileParal(const char* prefix, depth_map_data_t* depth, int headerLength, int stride,
                                        const char* tag);
// The HDR output: "IMG<ts>_VDHdrOutput.yuv" when "persist.camera.bokeh.hdr_select" is 1, else
// (unset or 0) "_SimulateArcHdrOutput.yuv" in debug mode 9 and "_NormalArcHdrOutput.yuv"
// otherwise; any other selection writes nothing.
DIZ_EXPORT void dumpHdrOutputToFileParal(uint64_t ts, const void* data, unsigned int size, int mode);
// The relight input of the context: the output image "IMG<ts>_id_<W>x<H>_ts_type_<type>__relightin.yuv",
// its record "IMG<ts>_relight_param.bin" (320 bytes) and text "IMG<ts>_relightparams.txt".
DIZ_EXPORT void dumpRelightInputToFileParal(paral::Vbokeh* ctx, int headerLength, int fourthSize);
DIZ_EXPORT void dumpRelightParamBinParal(const char* path, const PortraitInputParams* params);
DIZ_EXPORT void dumpRelightParamTxtParal(const char* path, const PortraitInputParams* params);
// Appends the status to the text file at path.
DIZ_EXPORT void dumpBokehAlgoStatusTxt(const char* path, bokeh_algostatus_t* status);

namespace paral {
// The image's stride x scanline x 3 / 2 bytes from its first plane to path (nothing without pixels).
void dumpYuvImageParal(const char* path, const image_data_t* image, bool truncate);
// Debug modes 1, 2 and 8 dump the units' images; the depth map is dumped in those and in the
// simulation modes 3, 4, 6, 9 and 11.
bool isDumpModeParal(int debugMode);
bool isDepthDumpModeParal(int debugMode);
}  // namespace paral

}  // namespace android
