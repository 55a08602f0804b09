// The bokeh dump writer of both generations: names under "<dump path>bokehdump/" and the file
// writer. A name cut short by its 256-byte buffer is refused, never opened; a frame whose chroma
// plane does not follow its luma plane is written plane by plane (the file's bytes are the same).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

struct AlgoProcessData;

namespace bokehdump {

constexpr size_t kNameSize = 256;

// The debug modes in which a writer runs, one bit per mode (bit m for mode m).
constexpr uint32_t modes(std::initializer_list<int> list) {
    uint32_t bits = 0;
    for (int m : list) bits |= 1u << m;
    return bits;
}
inline bool inModes(uint32_t bits, int mode) { return mode >= 0 && mode < 32 && ((bits >> mode) & 1u) != 0; }

// Which writer runs in which debug mode; one row per generation.
struct DumpModes {
    uint32_t input;              // frames and parameter files (also whenever the calibration-image switch is on)
    uint32_t hdrInput;           // two-frame HDR inputs
    uint32_t hdrOutput;          // HDR result and its parameter text
    uint32_t llhdrInput;         // five-frame low-light HDR inputs
    uint32_t beforeDenoise;      // every denoise input frame
    uint32_t beforeDenoiseBase;  // the chosen frame once more
    uint32_t afterDenoiseCore;   // the denoise result inside the process core
    uint32_t afterDenoiseStep;   // the denoise result of the process step
    uint32_t depthMap;
    uint32_t depthYuv;  // also whenever the calibration-image switch is on
    uint32_t masks;     // segmentation and spot-light masks
    uint32_t output;    // after the overlay
};

constexpr DumpModes kBokehDumpModes = {
    modes({1, 2, 5, 8}), modes({1, 2, 8}),    modes({2, 8, 9}),
    modes({1, 2, 8}),    modes({1, 2, 5, 8}), modes({1, 2, 8}),
    modes({1, 2, 8}),    modes({1, 2, 5, 8}), modes({1, 2, 3, 4, 6, 8, 9, 11}),
    ~modes({0}),         modes({1, 2, 8}),    modes({2, 8}),
};

// "<dump path>bokehdump/" followed by the formatted name into out; false (logged) when the name
// does not fit.
bool dumpName(char (&out)[kNameSize], const char* format, ...) __attribute__((format(printf, 2, 3)));

struct Span {
    const void* data;
    size_t size;
};

// Opens path for reading and writing (created 0777, then set to 0644), truncates it and writes
// the spans in order; logs "dumped file: %s size:%d" with the bytes written. The bytes written,
// or -1 when the file cannot be opened ("file:%s open failed!, error:%d").
long writeSpans(const char* path, const Span* spans, size_t count);
// The same without log lines: the bytes written, or -1 when the file cannot be opened.
long writeSpansTo(const char* path, const Span* spans, size_t count);
// A depth map's bufferLen bytes to path, replacing the file: "depthMap.bufferLen:%d", then
// "dumped depthmap file: %s size:%d", or "file:%s open failed!".
void writeDepthMap(const char* path, const depth_map_data_t* depth);

// The spans of a 4:2:0 frame of stride x scanline x 3 / 2 bytes: one span when the chroma plane
// follows the luma plane (or no chroma address is known), else the luma plane and then the
// chroma plane. Answers the number of spans, 0 for a frame without pixels.
size_t frameSpans(const uint8_t* luma, const uint8_t* u, const uint8_t* v, int32_t stride, int32_t scanline,
                  Span (&out)[2]);

// Milliseconds of the host's monotonic clock (which tests and the simulator can script).
uint64_t monotonicMs();

// The name of an HDR result: "VDHdrOutput" when "persist.camera.bokeh.hdr_select" is 1, else (unset
// or 0) "SimulateArcHdrOutput" in debug mode 9 and "NormalArcHdrOutput" otherwise; null (nothing
// written) for any other selection.
const char* hdrOutputKind(int debugMode);
// Writes size bytes of data (nothing without data).
void writeBytes(const char* path, const void* data, size_t size);

// The tag of an output dump: the simulation kind of debug mode 3, 9 or 6, else "bokeh".
const char* outputKind(int debugMode);

template <typename Image>
long writeFrame(const char* path, const Image* image) {
    Span spans[2];
    const size_t n =
        image != nullptr ? frameSpans(image->Y, image->U, image->V, image->stride, image->scanline, spans) : 0;
    return n != 0 ? writeSpans(path, spans, n) : 0;
}

// A denoise input frame under "<id>_<stride>x<scanline>_sh<sharpness>[_iso<iso>]_<max|other>_
// before_denoise_id<index>.yuv", the id text being the generation's ("IMG<id>" or "<id>group").
template <typename Image>
void writeBeforeDenoise(const char* id, Image* frame, int index, int sharpness, int iso, bool chosen) {
    if (frame == nullptr) return;
    char path[kNameSize];
    char isoText[24] = "";
    if (iso != 0) std::snprintf(isoText, sizeof(isoText), "_iso%d", iso);
    if (dumpName(path, "%s_%dx%d_sh%d%s_%s_%s_id%d.yuv", id, frame->stride, frame->scanline, sharpness, isoText,
                 chosen ? "max" : "other", "before_denoise", index)) {
        writeFrame(path, frame);
    }
}

// The two frames of an HDR run: slot 0 as "Master_HDR+", slot 1 as "Master_HDR-", each its size
// word of bytes, under "<id>_<stride>x<scanline>_idx<index>_<role>.yuv".
void writeHdrInputs(const char* id, const p_buffer_construct_t* frames);

}  // namespace bokehdump

// Generation 0's writers. Not built, as no flow calls them: the relight dumps
// (dumpRelightInputToFile and its writers), dumpMultiframeDenoiseOutputToFile,
// bokehDumpAlgoProcessData with its buffer and metadata logs, dumpVendorTag and bokehGetCurrentTime.
DIZ_EXPORT int dumpYuvToFile(const char* path, const void* data, unsigned size, bool truncate);
DIZ_EXPORT void dumpOutputToFile(uint64_t id, image_data_t* image, int index, int debugMode);
// One denoise input frame; "max" for the chosen frame, else "other"; the ISO is named when non-zero.
DIZ_EXPORT void dumpBeforeMultiframeDenoiseToFile(uint64_t id, image_data_t* frame, int index, int sharpness, int iso,
                                                  bool chosen);
DIZ_EXPORT void dumpAfterMultiframeDenoiseToFile(uint64_t id, image_data_t* image, int frameId, int used);
// Single-plane masks: stride x scanline bytes of the luma plane.
DIZ_EXPORT void dumpMultisegmaskToFile(uint64_t id, image_data_t* mask);
DIZ_EXPORT void dumpSpotlightImgToFile(uint64_t id, image_data_t* image);
DIZ_EXPORT void dumpHdrInputToFile(uint64_t id, const p_buffer_construct_t* frames);
DIZ_EXPORT void dumpHdrOutputToFile(uint64_t id, void* data, unsigned size, int debugMode);
// "IMG<captureId>_idx_params_HDR.txt" of a generation-0 context: its scene values refreshed from
// the request, the two-frame engine's faces and parameters.
DIZ_EXPORT void dumpHdrParamTxt(void* context, AlgoProcessData* request);
DIZ_EXPORT void dumpDepthMapToFile(uint64_t id, depth_map_data_t* depth, int header, int stride);
DIZ_EXPORT void dumpDepthYuvToFile(uint64_t id, image_data_t* image);

}  // namespace android
