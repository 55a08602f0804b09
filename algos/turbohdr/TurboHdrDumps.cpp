/*
 * Writes raw frames, P010 images and linear masks to files in the host's dump folder. The writers
 * at the end build a path from that folder, the stored dump name and the image size, then hand the
 * planes to the helpers at the start, which cap each write by what the plane holds.
 * setTurboHdrDumpName has to run before inputDump, outputDump and spotlightImgDump: until then
 * gDumpName is empty and their file names start with an underscore. A path that does not fit or a
 * file that does not open costs that one file and a log line; the writers return nothing, so a
 * capture goes on without its dump.
 */
#include "turbohdr/TurboHdrDumps.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"

namespace android {
namespace turbohdr {

void makeDumpName(const char* title, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return;
    // The title becomes part of a path, so a separator or a parent reference in it would move the
    // file out of the dump folder. "IMG_1" is used as it stands; "a/b" gives way to the time.
    if (title == nullptr || title[0] == '\0' || std::strchr(title, '/') != nullptr ||
        std::strstr(title, "..") != nullptr) {
        // An empty or null title is an ordinary case and takes the time without a log line.
        if (title != nullptr && title[0] != '\0') DIZ_LOGE(ALGO_TURBO_HDR, "picture title %s refused as a dump name", title);
        char time[128] = {};
        getFormatTime(time, sizeof(time));
        std::snprintf(out, outSize, "%s", time);
        return;
    }
    std::snprintf(out, outSize, "%s", title);
}

bool dumpPath(char* out, size_t outSize, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, outSize, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs, without its terminator, so a result equal
    // to outSize already means a cut name: in 256 bytes, 255 characters fit and 256 do not.
    if (n < 0 || static_cast<size_t>(n) >= outSize) {
        DIZ_LOGE(ALGO_TURBO_HDR, "dump name longer than %d bytes, file skipped", static_cast<int>(outSize - 1));
        return false;
    }
    return true;
}

size_t planeBytes(const DizBufferPlane& plane) {
    if (plane.data == nullptr) return 0;
    // The stride is widened first, so the product is computed in size_t.
    return static_cast<size_t>(plane.rowStride) * plane.scanline;
}

namespace {

// Null data still yields a file of the wanted size, filled with zeros. A buffer that is too short
// is not padded: want 1000 with available 600 writes 600 bytes.
void writeBlock(FILE* f, const void* data, size_t want, size_t available) {
    if (want == 0) return;
    if (data == nullptr) {
        std::vector<uint8_t> zeros(want, 0);
        std::fwrite(zeros.data(), 1, want, f);
        return;
    }
    std::fwrite(data, 1, want < available ? want : available, f);
}

}  // namespace

// available matters for a non-null buffer alone; a null one gives rowBytes x rows zeros even with
// available 0. The file is truncated on opening, so a size of zero leaves an empty file.
void dumpRaw(const char* path, const void* buffer, size_t rowBytes, size_t rows, size_t available) {
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "the filename = %s is not exist", path);
        return;
    }
    writeBlock(f, buffer, rowBytes * rows, available);
    std::fflush(f);
    std::fclose(f);
}

void dumpP010(const char* path, const DizBufferPlane& plane0, const DizBufferPlane& plane1, size_t rowPitch,
              size_t rows) {
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "the filename = %s is not exist", path);
        return;
    }
    const size_t bytes = rowPitch * rows;
    // Unlike dumpRaw, a plane without data is left out rather than zero-filled, so without plane 0
    // the file begins with the chroma plane.
    if (plane0.data != nullptr) std::fwrite(plane0.data, 1, bytes < planeBytes(plane0) ? bytes : planeBytes(plane0), f);
    // P010 keeps its interleaved chroma at half the rows with the same pitch, hence half the
    // bytes: a pitch of 8192 and 3072 rows give 25165824 bytes of plane 0, then 12582912 of plane
    // 1.
    if (plane1.data != nullptr) {
        std::fwrite(plane1.data, 1, bytes / 2 < planeBytes(plane1) ? bytes / 2 : planeBytes(plane1), f);
    }
    std::fflush(f);
    std::fclose(f);
}

void dumpLinearMask(const DizBufferPlanes& mask, const char* stem, const char* name) {
    const DizBufferPlane& p = mask.planes[0];
    const size_t raw = static_cast<size_t>(mask.width) * mask.height * 2;
    // The .data file below is written from p.data with this count and no further bound, so a mask
    // whose two bytes per pixel exceed the plane is refused here.
    if (p.data == nullptr || raw == 0 || raw > planeBytes(p)) {
        DIZ_LOGE(ALGO_TURBO_HDR, "linear mask %ux%u not dumped", mask.width, mask.height);
        return;
    }
    const std::string dir = DIZDump::getDumpPath();
    char path[kDumpNameBytes];
    buffer_info_t info;
    info.data = p.data;
    info.width = mask.width;
    info.height = mask.height;
    info.stride = p.rowStride;
    DIZBuffer png;
    // A failed conversion or an overlong PNG name skips the PNG alone; the .data file is still
    // tried.
    if (DIZFormatConverter::rgba2png(info, 16, 0, &png) == 0 &&
        dumpPath(path, sizeof(path), "%s%s_%s_linearmask_%ux%u.png", dir.c_str(), stem, name, mask.width, mask.height)) {
        DIZDump::dumpImage(path, png.bytes.data(), png.bytes.size());
    }
    if (dumpPath(path, sizeof(path), "%s%s_%s_linearmask_%ux%u.data", dir.c_str(), stem, name, mask.width,
                 mask.height)) {
        DIZDump::dumpImage(path, p.data, raw);
    }
}

}  // namespace turbohdr

namespace {
// One name for the whole process, replaced by each setTurboHdrDumpName call. turboHdrDumpName
// returns this very buffer, so a held pointer shows the next capture's name after that call.
char gDumpName[turbohdr::kDumpNameBytes] = {};
}

void setTurboHdrDumpName(const char* title) { turbohdr::makeDumpName(title, gDumpName, sizeof(gDumpName)); }
const char* turboHdrDumpName() { return gDumpName; }

void vimo_SN_dumraw(const void* buffer, const char* path, int rowBytes, int rows) {
    // Negative sizes would turn into huge values in the casts to size_t below. There is no plane
    // to bound the read, so the caller must pass a buffer of at least rowBytes x rows bytes.
    if (rowBytes < 0 || rows < 0) return;
    turbohdr::dumpRaw(path, buffer, static_cast<size_t>(rowBytes), static_cast<size_t>(rows),
                      buffer != nullptr ? static_cast<size_t>(rowBytes) * static_cast<size_t>(rows) : 0);
}

void inputDump(AlgoProcessData* request, std::vector<DizBufferPlanes>& buffers) {
    DIZ_LOGI(ALGO_TURBO_HDR, "begin dump");
    if (request != nullptr) {
        const std::string dir = DIZDump::getDumpPath();
        const int frames = request->frameNum < 20 ? request->frameNum : 20;
        // Stops at the shortest of 20, frameNum and the locked buffers; a frame whose path does
        // not fit is skipped and the next one is still written.
        for (int i = 0; i < frames && static_cast<size_t>(i) < buffers.size(); ++i) {
            char path[turbohdr::kDumpNameBytes];
            if (!turbohdr::dumpPath(path, sizeof(path), "%sturbohdr/%s_turbohdr_%dx%d_%02d_%lld.raw", dir.c_str(),
                                    gDumpName, gTurboHdrParam.src_w, gTurboHdrParam.src_h, i,
                                    static_cast<long long>(request->dizInputBuff[i].frameId))) {
                continue;
            }
            const DizBufferPlane& p = buffers[i].planes[0];
            // Two bytes per pixel, from the sizes in gTurboHdrParam, which must be filled in
            // before the dump. A size of zero or less becomes 0 before the cast, and the file is
            // then created empty.
            const size_t rowBytes = gTurboHdrParam.src_w > 0 ? static_cast<size_t>(gTurboHdrParam.src_w) * 2 : 0;
            const size_t rows = gTurboHdrParam.src_h > 0 ? static_cast<size_t>(gTurboHdrParam.src_h) : 0;
            turbohdr::dumpRaw(path, p.data, rowBytes, rows, turbohdr::planeBytes(p));
        }
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "end dump");
}

void outputDump(DizBufferPlanes* output, bool raw) {
    DIZ_LOGI(ALGO_TURBO_HDR, "begin dump");
    if (output != nullptr) {
        const std::string dir = DIZDump::getDumpPath();
        char path[turbohdr::kDumpNameBytes];
        // Both formats take the same arguments in the same order, because one dumpPath call serves
        // them both.
        const char* format = raw ? "%sturbohdr/%s_turbohdr_%ux%u_out_face.raw" : "%sturbohdr/%s_turbohdr_%ux%u_out_face.p010_lsb";
        if (turbohdr::dumpPath(path, sizeof(path), format, dir.c_str(), gDumpName, output->width, output->height)) {
            const DizBufferPlane& p0 = output->planes[0];
            if (raw) {
                // Rows go out at the full stride, padding included, while the name carries the
                // width in pixels; whoever opens the file needs the stride as well.
                turbohdr::dumpRaw(path, p0.data, p0.rowStride, p0.scanline, turbohdr::planeBytes(p0));
            } else {
                turbohdr::dumpP010(path, p0, output->planes[1], p0.rowStride, p0.scanline);
            }
        }
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "end dump");
}

void spotlightImgDump(DizBufferPlanes* image, bool cropped) {
    DIZ_LOGI(ALGO_TURBO_HDR, "begin dump");
    if (image != nullptr) {
        const std::string dir = DIZDump::getDumpPath();
        // A crop has its own size in image; the uncropped picture takes the source size from
        // gTurboHdrParam.
        const int w = cropped ? static_cast<int>(image->width) : gTurboHdrParam.src_w;
        const int h = cropped ? static_cast<int>(image->height) : gTurboHdrParam.src_h;
        char path[turbohdr::kDumpNameBytes];
        const char* format = cropped ? "%sturbohdr/%s_turbohdr_%dx%d.crop.gray16" : "%sturbohdr/%s_turbohdr_%dx%d.gray16";
        // A size of zero or less writes no file here, where inputDump would leave an empty one.
        if (w > 0 && h > 0 && turbohdr::dumpPath(path, sizeof(path), format, dir.c_str(), gDumpName, w, h)) {
            const DizBufferPlane& p = image->planes[0];
            turbohdr::dumpRaw(path, p.data, static_cast<size_t>(w) * 2, static_cast<size_t>(h), turbohdr::planeBytes(p));
        }
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "end dump");
}

}  // namespace android
