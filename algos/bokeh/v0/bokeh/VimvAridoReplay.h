// Readers of the generation-0 bokeh replay: the scan of the dump folder for bundles of files
// that belong together and the parameter-file reader, which puts a dumped capture's parameters
// back into a context and hands its calibration to the vendor library. Readers never create a
// file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "DIZExport.h"
#include "DIZInterfaceLog.h"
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
// the first pass starts an entry at each name holding roles[anchor].text (at most 100 entries,
// names beginning with "." skipped); the second pass gives each entry the names of its group
// holding the other roles. complete is set once every role of `required` (bit r for role r) was
// found. Answers the entries found, or -1 when the folder cannot be opened.
int scanBundles(uint8_t* entries, size_t entrySize, size_t roleCount, const Role* roles, uint32_t required,
                bool secondPassSkipsDots, size_t anchor = 0);

// The record's parameter block back into param: every field from refocusParam on, except the
// calibration record, which stays the live one (the file's holds the dumping process's address).
void restoreParams(const BokehInputParams& record, BokehParam* param);

// Reads the file at the device path into at most capacity bytes of dst (want bytes asked, nothing
// for want <= 0); the bytes read, or -1 when the file cannot be opened read-only. With create a
// missing file is created empty (mode 0666) and reads nothing.
long readInto(const char* path, uint8_t* dst, int64_t capacity, int64_t want, bool create = false);

// The byte length of the file at the device path, -1 when it cannot be opened.
long fileLength(const char* path);

// stride x scanline x 3 / 2 of a geometry, 0 for a zero or negative one and for one whose
// stride x scanline x 3 passes 32 bits.
int64_t frameBytes(int32_t stride, int32_t scanline);

// The bundle and burst scans with their summary lines; the second pass skips names beginning
// with "." when skipDots. 0, or -1 when the folder cannot be opened.
int scanBokehBundles(BokehYuvFile* table, bool needDenoise, bool skipDots);
// The relight groups ("_relightin.yuv", then "_depthmap" and "relight_param" of its group,
// complete with both); 0, or -1 without a table or when the folder cannot be opened.
int scanPortraitBundles(PortraitYuvFile* table);
int scanDenoiseBursts(DenoiseYuvFile* table, bool skipDots);
// VD0 to VD3 of burst index into the first min(count, 4) buffers, at most size bytes each, until
// the first file that cannot be opened. The frames read, or -1 without buffers, table or burst.
int readBurst(unsigned char** buffers, int count, unsigned size, DenoiseYuvFile* table, int index, bool create);

// A parameter file of exactly recordBytes + 3946 bytes: the record, then its calibration handed
// to setCalib (which answers the library's status, or 1 without a library). 0, -1 (open), -2
// (length), -3 (memory) or setCalib's non-zero status.
int readParamsFile(const char* path, void* record, size_t recordBytes, const std::function<int(calibData_t*)>& setCalib);

// The HDR groups of the dump folder (anchored at "HdrMasterBright"); 0, or -1 when the folder
// cannot be opened.
int scanHdrBundles(bokeh_hdr_yuv_file* table);

// A bundle's parameter file into record (bytes long; cleared when the file is shorter than the
// record and its calibration) and its calibration to setCalib (the library's status, non-zero
// logged "reset calibdata failed"). False when it cannot be opened.
bool loadBundleParams(const char* path, void* record, size_t bytes, const std::function<int(calibData_t*)>& setCalib);

// A bundle file (a bare name in the dump folder) into a slot: at most the slot's bytes, nothing for
// a geometry without pixels; with geometry the slot takes it. -1 when it cannot be opened, else
// the bytes read.
struct SlotGeometry {
    int32_t width, height, stride, scanline;
};
long loadSlot(const char* name, const SlotGeometry& g, BokehBufferSlot* slot, bool create, bool setGeometry);

// The record's faces into the platform parameters: its face block cleared, then at most ten faces.
template <typename Meta>
void putFaceList(bokeh_platform_param_t* platform, const Meta& meta) {
    uint8_t* b = platform->bytes;
    std::memset(b + kPlatformClearOffset, 0, kPlatformClearBytes);
    const int32_t n = meta.face_num < 0 ? 0 : meta.face_num > kBokehMaxFaces ? kBokehMaxFaces : meta.face_num;
    std::memcpy(b + kPlatformFaceNumOffset, &n, 4);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) std::memcpy(b + kPlatformFacesOffset + (k * 10 + i) * 4, &meta.faces[i][k], 4);
        std::memcpy(b + kPlatformAnglesOffset + i * 4, &meta.faceAngles[i], 4);
    }
}

// The library's status for a handed calibration, logged; 1 ("bokeh algo doesn't work") unbound.
int handCalibration(int rc, bool bound);

// The file of a role of bundle index, or the fixed name without a table; false when the index is
// outside the table, the bundle has no such file or the name does not fit.
bool roleFile(char (&path)[256], const BokehYuvFile* table, int index, int role, const char* fixed);

// One YUV file into an image's first plane (its stride x scanline x 3 / 2 bytes, nothing for a
// geometry without pixels); the other planes set for NV21. 0, or -1 when it cannot be opened.
template <typename Image>
int readImageFile(const char* path, Image* image, bool create);

// The parameters, master and slave of bundle index into the given records (see
// simulateReadInputParamsFromFile); readParams reads the parameter file into a scratch Record.
template <typename Record, typename Image>
int readInputGroup(Image* master, Image* slave, const BokehYuvFile* table, int index, bool create,
                   const std::function<int(const char*, Record*)>& readParams);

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
// The HDR groups of the dump folder; 0, or -1 when it cannot be opened.
DIZ_EXPORT int readAllHdrYuvFile(bokeh_hdr_yuv_file* table);
// The relight groups of the dump folder; 0, or -1 when it cannot be opened.
int simulateReadPortraitFileName(PortraitYuvFile* table);
// One HDR group into the context (group, HDR on, denoise off, parameters, calibration), slots 0
// to 3 (master bright, master dark, slave bright, slave dark) and the platform parameters (2 at
// 40, at most ten faces). 0, or -1 for a missing argument or a file that cannot be opened.
DIZ_EXPORT int bokehReadHdrParamAndYuvFromDumpFile(Vbokeh* context, p_buffer_construct_t* buffers,
                                                   bokeh_platform_param_t* platform, bokeh_hdr_simulate_info* group);
// The bursts of the dump folder: groups of "_other_before_denoise_id0.yuv" to "..._id3.yuv",
// complete with all four. 0, or -1 when the folder cannot be opened.
DIZ_EXPORT int simulateReadAllDenoiseYuvFiles(DenoiseYuvFile* table);
// VD0 to VD3 of bundle index into buffers[0..3], at most size bytes each, until the first file
// that cannot be opened. The frames read, or -1 without buffers, table or such a bundle.
DIZ_EXPORT int simulateReadDenoiseInputYuvFromFile(unsigned char** buffers, unsigned size, DenoiseYuvFile* table,
                                                   int index);
// 0, -1 (open), -2 (length), -3 (memory), or the vendor library's non-zero status (no library: 1).
DIZ_EXPORT int simulateReadParamsFromFile(Vbokeh* context, const char* path, BokehInputParams* params);

namespace bokehreplay {

template <typename Image>
int readImageFile(const char* path, Image* image, bool create) {
    if (path == nullptr || image == nullptr) return -1;
    const int64_t bytes = frameBytes(image->stride, image->scanline);
    const long got = readInto(path, image->Y, bytes, bytes, create);
    if (got < 0) {
        DIZ_LOGE(ALGO_BOKEH, "read from file file %s open failed", path);
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "read from file:%s, size:%d", path, static_cast<int>(got));
    if (image->Y != nullptr && bytes > 0) {
        image->V = image->Y + static_cast<int64_t>(image->stride) * image->scanline;
        image->U = image->V + 1;
    }
    return 0;
}

template <typename Record, typename Image>
int readInputGroup(Image* master, Image* slave, const BokehYuvFile* table, int index, bool create,
                   const std::function<int(const char*, Record*)>& readParams) {
    if (master == nullptr || slave == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid input");
        return -1;
    }
    char path[256];
    auto record = std::make_unique<Record>();
    const bool valid =
        roleFile(path, table, index, kBundleParams, "params.bin") && readParams(path, record.get()) == 0;
    const auto& m = record->master;
    const auto& s = record->slave;
    if (!valid || m.stride != master->stride || m.scanline != master->scanline || s.stride != slave->stride ||
        s.scanline != slave->scanline) {
        DIZ_LOGE(ALGO_BOKEH, "params bin not match!!! params_valid:%d", valid ? 1 : 0);
        DIZ_LOGE(ALGO_BOKEH, "params->master:%dx%d  slave:%dx%d", m.stride, m.scanline, s.stride, s.scanline);
        DIZ_LOGE(ALGO_BOKEH, "master:%dx%d  slave[0]:%dx%d", master->stride, master->scanline, slave->stride,
                 slave->scanline);
        return -2;
    }
    if (!roleFile(path, table, index, kBundleMaster, "master.yuv") || readImageFile(path, master, create) != 0) {
        return -1;
    }
    if (!roleFile(path, table, index, kBundleSlave, "slave.yuv") || readImageFile(path, slave, create) != 0) {
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "sumulation read successed!!");
    return 0;
}

}  // namespace bokehreplay

}  // namespace android
