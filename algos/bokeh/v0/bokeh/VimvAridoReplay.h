// Readers of the generation-0 bokeh replay: the scan of the dump folder for bundles of files
// that belong together and the parameter-file reader, which puts a dumped capture's parameters
// back into a context and hands its calibration to the vendor library. Readers never create a
// file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>

#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v0/bokeh/VimvAridoInputDump.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

// The bytes a replay expects of a parameter file: the record and a calibration of 3946 bytes.
constexpr long kBokehParamsFileBytes = static_cast<long>(sizeof(BokehInputParams) + kBokehCalibFileBytes);

namespace bokehreplay {

// One role of a bundle: the text its file names contain and its log line ("%s" name, "%d" group).
struct Role {
    const char* text;
    const char* log;
};

// Scans "<dump path>bokehdump/" into entries of names[roleCount][256] behind a 32-bit group:
// the first pass starts an entry at each name holding roles[0].text (at most 100 entries, names
// beginning with "." skipped); the second pass gives each entry the names of its group holding
// the other roles. complete is set once every role of `required` (bit r for role r) was found.
// Answers the entries found, or -1 when the folder cannot be opened.
int scanBundles(uint8_t* entries, size_t entrySize, size_t roleCount, const Role* roles, uint32_t required,
                bool secondPassSkipsDots);

// The record's parameter block back into param: every field from refocusParam on, except the
// calibration record, which stays the live one (the file's holds the dumping process's address).
void restoreParams(const BokehInputParams& record, BokehParam* param);

// Reads the file at the device path into at most capacity bytes of dst (want bytes asked, nothing
// for want <= 0); the bytes read, or -1 when the file cannot be opened read-only.
long readInto(const char* path, uint8_t* dst, int64_t capacity, int64_t want);

// A parameter file opened for binary reading with its length (null, logged "read params from
// file:open failed!", when it cannot be opened).
FILE* openParams(const char* path, long* length);

// A zeroed bundle list of the host's tracked allocator (null on failure), and its release.
void* allocZeroed(size_t bytes);
void freeList(void* list);
template <typename T>
T* allocList() {
    return static_cast<T*>(allocZeroed(sizeof(T)));
}

}  // namespace bokehreplay

// One bundle of the scan into the context (group, parameters, calibration in the library), the
// buffer set (master in slot 0, slave in slot 1; the denoise load puts the slave in slot 4) and
// the context's replayed denoise result. 0, or -1 when its parameter, master or slave file cannot
// be opened; a missing denoise result leaves none.
DIZ_EXPORT int readInputParamsAndYuvFormDumpFile(Vbokeh* context, p_buffer_construct_t* buffers,
                                                 bokeh_platform_param_t* platform, BokehBundleInfo* bundle);
DIZ_EXPORT int readDenoiseInputParamsAndYuvFormDumpFile(Vbokeh* context, p_buffer_construct_t* buffers,
                                                        bokeh_platform_param_t* platform, BokehBundleInfo* bundle);

// One YUV file into an image's luma plane (its stride x scanline x 3 / 2 bytes, nothing for a
// geometry without pixels); the chroma addresses set for NV21. 0, or -1 when it cannot be opened.
DIZ_EXPORT int simulateReadInputFromFile(char* path, image_data_t* image);
// The parameters, master and slave of bundle index (table null: "params.bin", "master.yuv",
// "slave.yuv"); 0, -1 (no image, unreadable image) or -2 (parameters unread or of other frames).
DIZ_EXPORT int simulateReadInputParamsFromFile(Vbokeh* context, image_data_t* master, image_data_t* slave,
                                               BokehYuvFile* table, int index);
// The after-denoise image of bundle index (table null: "denoise.yuv").
DIZ_EXPORT int simulateReadDenoiseResultFromFile(image_data_t* image, BokehYuvFile* table, int index);

DIZ_EXPORT int simulateReadAllYuvFile(BokehYuvFile* table, bool needDenoise);
// The bursts of the dump folder: groups of "_other_before_denoise_id0.yuv" to "..._id3.yuv",
// complete with all four. 0, or -1 when the folder cannot be opened.
DIZ_EXPORT int simulateReadAllDenoiseYuvFiles(DenoiseYuvFile* table);
// VD0 to VD3 of bundle index into buffers[0..3], at most size bytes each, until the first file
// that cannot be opened. The frames read, or -1 without buffers, table or such a bundle.
DIZ_EXPORT int simulateReadDenoiseInputYuvFromFile(unsigned char** buffers, unsigned size, DenoiseYuvFile* table,
                                                   int index);
// 0, -1 (open), -2 (length), -3 (memory), or the vendor library's non-zero status (no library: 1).
DIZ_EXPORT int simulateReadParamsFromFile(Vbokeh* context, const char* path, BokehInputParams* params);

}  // namespace android
