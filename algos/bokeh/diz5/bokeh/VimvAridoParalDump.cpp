/*
 * Writes the images, depth maps and parameter records of the bokeh pipeline to files for
 * debugging. The image dumps build a descriptive name in the dump folder, work out the byte count
 * from stride and scanline, and pass the pixels to bokehdump::writeSpans; depth maps go through a
 * file descriptor and parameter records through stdio. Dump functions return nothing, so a caller
 * cannot tell whether a file was made: unusable input is skipped and failed opens of depth or
 * parameter files are logged. The two mode tests at the end tell callers which debug modes ask for
 * dumps.
 */
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"

namespace android {

namespace {

// Includes the terminating zero, so snprintf cuts a path after 255 characters and a very long
// folder or prefix would cost the name its end.
constexpr size_t kNameSize = 256;

// The result is a temporary. Using folder().c_str() directly as a call argument is fine because
// the string lives until that call ends, but the pointer must not be stored.
std::string folder() { return DIZDump::getDumpPath() + "bokehdump/"; }

// Counts from an arbitrary start, not calendar time, and serves to tell repeated dumps apart. 12 s
// and 345678901 ns give 12345.
uint64_t nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

// Bytes of a 4:2:0 frame (stride x scanline x 3 / 2) or of its luma plane; 0 for no image.
unsigned int imageBytes(const image_data_t* image, bool yuv) {
    if (image == nullptr || image->Y == nullptr || image->stride <= 0 || image->scanline <= 0) return 0;
    // Widened before multiplying so that large sizes cannot overflow int. A 4000 x 3000 frame has
    // 12,000,000 luma bytes and 18,000,000 in 4:2:0.
    const uint64_t luma = static_cast<uint64_t>(image->stride) * static_cast<uint64_t>(image->scanline);
    const uint64_t bytes = yuv ? luma * 3 / 2 : luma;
    // A size beyond 32 bits counts as no image, since a truncated number would describe the wrong
    // amount of data.
    return bytes > 0xFFFFFFFFu ? 0 : static_cast<unsigned int>(bytes);
}

// Writes one continuous run of bytes starting at Y. For a YUV image this relies on the chroma
// following the luma directly in the same memory. A null image yields size 0 and so is not
// dereferenced.
void writeImage(const char* path, const image_data_t* image, bool yuv) {
    const unsigned int size = imageBytes(image, yuv);
    if (size == 0) return;
    dumpYuvToFileParal(path, image->Y, size, false);
}

// Opens path for reading and writing, created 0777, then set to 0644; -1 on failure.
int openDump(const char* path) {
    const int fd = dizfs::open(path, O_RDWR | O_CREAT, 0777);
    // The mode given to open is reduced by the umask and ignored for an existing file, so the
    // final permissions are set explicitly.
    if (fd >= 0) fchmod(fd, 0644);
    return fd;
}

// The file in the mode given; null, logged ("file:%s open failed!"), when it cannot be opened.
FILE* openLogged(const char* path, const char* mode) {
    // On success the caller owns the stream and must close it.
    FILE* f = dizfs::fopen(path, mode);
    if (f == nullptr) DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
    return f;
}

}  // namespace

void dumpYuvToFileParal(const char* path, const void* data, unsigned int size, bool) {
    // No data (a frame without planes) is never read: no file.
    if (path == nullptr || data == nullptr) return;
    // The span just points at the caller's data, which must stay valid until writeSpans returns.
    const bokehdump::Span span{data, size};
    bokehdump::writeSpans(path, &span, 1);
}

void dumpImageDataToFileParal(const char* prefix, image_data_t* image, const char* tag) {
    if (image == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "run to  dumpInputToFileParal");
    char path[kNameSize];
    // Names carry stride and scanline, not the visible size, because the padding is written too
    // and a viewer needs these numbers. Prefix "a" with a 4096 x 3072 layout and tag "in" ends in
    // a_4096x3072_idx0_in.yuv. Null strings become empty ones, as %s must not receive null.
    std::snprintf(path, sizeof(path), "%s%s_%dx%d_idx%d_%s.yuv", folder().c_str(), prefix != nullptr ? prefix : "",
                  image->stride, image->scanline, 0, tag != nullptr ? tag : "");
    writeImage(path, image, true);
}

void dumpRelightYuvToFileParal(uint64_t ts, image_data_t* image, int type, const char* suffix) {
    if (image == nullptr || image->Y == nullptr) return;
    char path[kNameSize];
    std::snprintf(path, sizeof(path), "%sIMG%llu_id_%dx%d_ts_type_%d_%s.yuv", folder().c_str(),
                  static_cast<unsigned long long>(ts), image->stride, image->scanline, type,
                  suffix != nullptr ? suffix : "");
    writeImage(path, image, true);
}

void dumpBeforeMultiframeDenoiseToFileParal(uint64_t ts, image_data_t* image, int id, int sharpness, int iso,
                                            bool isMax) {
    if (image == nullptr) return;
    char path[kNameSize];
    const char* kind = isMax ? "max" : "other";
    // An ISO of 0 is treated as not given and left out of the name:
    // sh3_iso200_max_before_denoise_id1 becomes sh3_max_before_denoise_id1.
    if (iso != 0) {
        std::snprintf(path, sizeof(path), "%sIMG%llu_%dx%d_sh%d_iso%d_%s_%s_id%d.yuv", folder().c_str(),
                      static_cast<unsigned long long>(ts), image->stride, image->scanline, sharpness, iso, kind,
                      "before_denoise", id);
    } else {
        std::snprintf(path, sizeof(path), "%sIMG%llu_%dx%d_sh%d_%s_%s_id%d.yuv", folder().c_str(),
                      static_cast<unsigned long long>(ts), image->stride, image->scanline, sharpness, kind,
                      "before_denoise", id);
    }
    writeImage(path, image, true);
}

void dumpAfterMultiframeDenoiseToFileParal(uint64_t ts, image_data_t* image, int id, int used) {
    if (image == nullptr) return;
    char path[kNameSize];
    std::snprintf(path, sizeof(path), "%sIMG%llu_id%d_%dx%d_use%d_%s.yuv", folder().c_str(),
                  static_cast<unsigned long long>(ts), id, image->stride, image->scanline, used, "after_denoise");
    writeImage(path, image, true);
}

void dumpMultiframeDenoiseOutputToFileParal(uint64_t ts, image_data_t* image, int used) {
    if (image == nullptr) return;
    char path[kNameSize];
    std::snprintf(path, sizeof(path), "%sIMG%llu_%dx%d_use%d_%s.yuv", folder().c_str(),
                  static_cast<unsigned long long>(ts), image->stride, image->scanline, used, "simulate_after_denoise");
    writeImage(path, image, true);
}

void dumpDepthYuvToFileParal(uint64_t ts, image_data_t* image) {
    if (image == nullptr) return;
    char path[kNameSize];
    std::snprintf(path, sizeof(path), "%sIMG%llu_%dx%d_%s.yuv", folder().c_str(), static_cast<unsigned long long>(ts),
                  image->stride, image->scanline, "depth");
    writeImage(path, image, true);
}

void dumpOutputToFileParal(uint64_t ts, image_data_t* image, int idx, int mode) {
    if (image == nullptr) return;
    // Modes 3, 9 and 6 get names of their own, and other values share the plain "bokeh".
    const char* kind = mode == 3   ? "SimulateNormalbokeh"
                       : mode == 9 ? "SimulateHDRbokeh"
                       : mode == 6 ? "SimulateDenoisebokeh"
                                   : "bokeh";
    char path[kNameSize];
    // The clock value is added to the request's time stamp so that several outputs of one request
    // with the same index and kind get separate files.
    std::snprintf(path, sizeof(path), "%sIMG%llu_%dx%d_idx%d_ts_%llu_%s.yuv", folder().c_str(),
                  static_cast<unsigned long long>(ts), image->stride, image->scanline, idx,
                  static_cast<unsigned long long>(nowMs()), kind);
    writeImage(path, image, true);
}

void dumpMultisegmaskToFileParal(const char* prefix, image_data_t* image) {
    if (image == nullptr) return;
    char path[kNameSize];
    std::snprintf(path, sizeof(path), "%s%s_%dx%d_%s.gray", folder().c_str(), prefix != nullptr ? prefix : "",
                  image->stride, image->scanline, "multisegmask");
    // Passing false writes one plane without chroma: a 640 x 480 mask takes 307,200 bytes.
    writeImage(path, image, false);
}

void dumpSpotlightImgToFileParal(const char* prefix, image_data_t* image) {
    if (image == nullptr) return;
    char path[kNameSize];
    std::snprintf(path, sizeof(path), "%s%s_%dx%d_%s.gray16", folder().c_str(), prefix != nullptr ? prefix : "",
                  image->stride, image->scanline, "spotlightimg");
    writeImage(path, image, false);
}

void dumpSpotlightImgGalleryToFileParal(uint64_t ts, image_data_t* image) {
    if (image == nullptr) return;
    char path[kNameSize];
    std::snprintf(path, sizeof(path), "%sIMG%llu_%dx%d_%s.gray8", folder().c_str(), static_cast<unsigned long long>(ts),
                  image->stride, image->scanline, "spotlightimgGallery");
    writeImage(path, image, false);
}

void dumpDepthMapToFileParal(const char* prefix, depth_map_data_t* depth, int headerLength, int stride,
                             const char* tag) {
    if (depth == nullptr || depth->buffer == nullptr || depth->bufferLen <= 0) return;
    DIZ_LOGI(ALGO_BOKEH, "depthMap.bufferLen:%d", depth->bufferLen);
    char path[kNameSize];
    // The buffer is written raw, so its header length and stride go into the name; a reader needs
    // both to find the rows.
    std::snprintf(path, sizeof(path), "%s%s_id_size_%dx%dheader%dstride%d_%llu_type_depthmap_%s.gray", folder().c_str(),
                  prefix != nullptr ? prefix : "", depth->width, depth->height, headerLength, stride,
                  static_cast<unsigned long long>(nowMs()), tag != nullptr ? tag : "");
    const int fd = openDump(path);
    if (fd < 0) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    // The count is logged as returned: a short write shows up as a smaller size and a failed one
    // as -1.
    const ssize_t written = ::write(fd, depth->buffer, static_cast<size_t>(depth->bufferLen));
    close(fd);
    DIZ_LOGI(ALGO_BOKEH, "dumped depthmap file: %s size:%d", path, static_cast<int>(written));
}

void dumpHdrOutputToFileParal(uint64_t ts, const void* data, unsigned int size, int mode) {
    const char* kind = bokehdump::hdrOutputKind(mode);
    // A mode without a kind has no name to write under, so it produces no file.
    if (kind == nullptr) return;
    char path[kNameSize];
    std::snprintf(path, sizeof(path), "%sIMG%llu_%s.yuv", folder().c_str(), static_cast<unsigned long long>(ts), kind);
    dumpYuvToFileParal(path, data, size, false);
}

// Stores the structure's memory as it is, so reading it back takes a program with the same layout.
// Addresses inside are saved as numbers, without the data they point to.
void dumpRelightParamBinParal(const char* path, const PortraitInputParams* params) {
    if (path == nullptr || params == nullptr) return;
    FILE* f = openLogged(path, "wb");
    if (f == nullptr) return;
    const size_t written = std::fwrite(params, 1, sizeof(*params), f);
    std::fclose(f);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", path, static_cast<int>(written));
}

void dumpRelightParamTxtParal(const char* path, const PortraitInputParams* params) {
    if (path == nullptr || params == nullptr) return;
    FILE* f = openLogged(path, "w");
    if (f == nullptr) return;
    const image_data_t& o = params->out;
    // Limits the loop to the face arrays whatever the metadata claims; a count of -1 prints no
    // faces. The header line still shows the unclamped face_num.
    const int faces = std::clamp(o.meta.face_num, 0, kBokehMaxFaces);
    // size adds up what fprintf returns, for the log line at the end.
    int size = std::fprintf(f, "PARAMS: start\n");
    size += std::fprintf(f, "--out:\n");
    size += std::fprintf(f,
                         "    image_metadata_t: size(%dx%d), padding(%dx%d), imageFormat = %d\n"
                         "                face: face_num = %d \n",
                         o.width, o.height, o.stride, o.scanline, o.imageFormat, o.meta.face_num);
    for (int i = 0; i < faces; ++i) {
        const int32_t* r = o.meta.faces[i];
        size += std::fprintf(f, "                face[%d]  coordinate(%d,%d,%d,%d),angles(%d)\n", i, r[0], r[1], r[2],
                             r[3], o.meta.faceAngles[i]);
    }
    size += std::fprintf(f, "    portraitLight_param:type_%d_red_blue(%d_%d)\n", params->relightType,
                         params->redStrength, params->blueStrength);
    size += std::fprintf(f, "--depthmap_param:\n");
    size += std::fprintf(f, "                  depthmapsize:(%dx%dx%dx%d),depthmap_header_len(%d)\n", params->depthLength,
                         params->depthWidth, params->depthHeight, params->fourthSize, params->headerLength);
    size += std::fprintf(f, "PARAMS: end\n");
    std::fclose(f);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", path, size);
}

// Saves what the relight step is about to receive: the output image if it has pixels, then the
// parameters twice, as a binary record and as readable text. The context is only read, and the
// depth pixels are not part of these files.
void dumpRelightInputToFileParal(paral::Vbokeh* ctx, int headerLength, int fourthSize) {
    if (ctx == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "run to  dumpInputToFileParal");
    const uint64_t ts = static_cast<uint64_t>(ctx->dumpTimeStamp);
    const int type = ctx->bokehParam.relightType;
    if (ctx->outputImage.Y != nullptr) dumpRelightYuvToFileParal(ts, &ctx->outputImage, type, "_relightin");
    PortraitInputParams params{};
    // A byte copy of the image description: its plane pointers still refer to the context's
    // memory, so params must not outlive or release it. The two layouts have to agree over
    // sizeof(params.out) bytes.
    std::memcpy(static_cast<void*>(&params.out), &ctx->outputImage, sizeof(params.out));
    params.depthWidth = ctx->depthMap.width;
    params.depthHeight = ctx->depthMap.height;
    params.depthLength = ctx->depthMap.bufferLen;
    // Records the address alone; the depth buffer still belongs to the context.
    params.depthData = reinterpret_cast<uintptr_t>(ctx->depthMap.buffer);
    params.relightType = type;
    params.headerLength = headerLength;
    params.fourthSize = fourthSize;
    params.ts = ts;  // this generation keeps no red or blue light strength: both 0
    char path[kNameSize];
    std::snprintf(path, sizeof(path), "%sIMG%llu_%s.bin", folder().c_str(), static_cast<unsigned long long>(ts),
                  "relight_param");
    dumpRelightParamBinParal(path, &params);
    std::snprintf(path, sizeof(path), "%sIMG%llu_%s.txt", folder().c_str(), static_cast<unsigned long long>(ts),
                  "relightparams");
    dumpRelightParamTxtParal(path, &params);
}

void dumpBokehAlgoStatusTxt(const char* path, bokeh_algostatus_t* status) {
    if (path == nullptr || status == nullptr) return;
    // Opened for appending, so repeated calls with one path collect their entries in a single
    // file.
    FILE* f = openLogged(path, "a+");
    if (f == nullptr) return;
    int size = std::fprintf(f, "--bokeh algo status: \n");
    size += std::fprintf(f, "    matting: %d, BigFace: %d, Pethair: %d\n", status->matting, status->bigFace,
                         status->petHair);
    size += std::fprintf(f, "PARAMS: end\n");
    std::fclose(f);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", path, size);
}

namespace paral {

void dumpYuvImageParal(const char* path, const image_data_t* image, bool truncate) {
    const unsigned int size = imageBytes(image, true);
    // A null image gives size 0, which keeps image->Y from being read.
    if (size != 0) dumpYuvToFileParal(path, image->Y, size, truncate);
}

bool isDumpModeParal(int m) { return m == 1 || m == 2 || m == 8; }

// Wider than isDumpModeParal: modes 3, 4, 6, 9 and 11 dump the depth map without the input images.
// Mode 5, with which the depth unit stops early, is in neither set.
bool isDepthDumpModeParal(int m) { return isDumpModeParal(m) || m == 3 || m == 4 || m == 6 || m == 9 || m == 11; }

}  // namespace paral

}  // namespace android
