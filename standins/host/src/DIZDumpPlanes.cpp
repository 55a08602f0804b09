// Image dumps of locked views.
#include <cstdio>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "HostCoreLog.h"

namespace android {
namespace DIZDump {

// Writes a locked view to a file as packed rows: plane 0 first, then the interleaved chroma plane
// for 4:2:0 formats. Stride padding is dropped on the way, so the file size follows from width,
// height and format alone when both planes fit their strides. The file name joins the dump path, a
// time stamp, the prefix, index, size and suffix. The dumpImage overload that takes a name and
// bytes does the writing, and its result is returned.
int dumpImage(DizBufferPlanes* planes, int index, int /*flag*/, const std::string& prefix, const std::string& suffix) {
    if (planes == nullptr || planes->planes[0].data == nullptr || planes->width == 0 || planes->height == 0) {
        HOST_LOGE("dumpImage: view without planes (%s)", prefix.c_str());
        return -1;
    }
    // The view as handed over, for tests of the callers that build their own.
    HOST_LOGD("dumpImage view: format %u, %ux%u, size %u, planes %u, plane 0 %u/%u/%u, plane 1 %u/%u/%u", planes->format,
              planes->width, planes->height, planes->size, planes->planeCount, planes->planes[0].rowStride,
              planes->planes[0].colStride, planes->planes[0].scanline, planes->planes[1].rowStride,
              planes->planes[1].colStride, planes->planes[1].scanline);
    const uint32_t f = planes->format;
    // Bytes per pixel of plane 0; formats not named here count as 1. A P010 row 1920 pixels wide
    // is thus 3840 bytes.
    const uint32_t bpp = (f == DIZ_FMT_P010 || f == DIZ_FMT_P010_QC || f == DIZ_FMT_Y16 || f == DIZ_FMT_RAW16) ? 2
                         : f == DIZ_FMT_RGB_888                                                              ? 3
                         : f == DIZ_FMT_RGBA_8888                                                            ? 4
                         : f == DIZ_FMT_RGBA_FP16                                                            ? 8
                                                                                                             : 1;
    const bool chroma = f == DIZ_FMT_NV21 || f == DIZ_FMT_YCBCR_420_888 || f == DIZ_FMT_P010 || f == DIZ_FMT_P010_QC;
    const uint64_t rowBytes = uint64_t{planes->width} * bpp;
    std::vector<uint8_t> bytes;
    // The length test gives the same answer for each row, so a plane whose stride is shorter than
    // len adds nothing at all.
    auto addRows = [&](const DizBufferPlane& p, uint32_t rows, uint64_t len) {
        for (uint32_t r = 0; r < rows && len <= p.rowStride; ++r) {
            const auto* row = static_cast<const uint8_t*>(p.data) + uint64_t{r} * p.rowStride;
            bytes.insert(bytes.end(), row, row + len);
        }
    };
    addRows(planes->planes[0], planes->height, rowBytes);
    // Half the rows, each with width / 2 pairs of samples: 1920x1080 P010 adds 540 rows of 3840
    // bytes.
    if (chroma && planes->planes[1].data != nullptr) addRows(planes->planes[1], planes->height / 2, planes->width / 2 * 2 * bpp);
    char stamp[128];
    getFormatTime(stamp, sizeof(stamp));
    char name[512];
    std::snprintf(name, sizeof(name), "%sIMG%s_%s_%d_%ux%u%s.yuv", getDumpPath().c_str(), stamp, prefix.c_str(), index,
                  planes->width, planes->height, suffix.c_str());
    return dumpImage(name, bytes.data(), bytes.size());
}

}  // namespace DIZDump
}  // namespace android
