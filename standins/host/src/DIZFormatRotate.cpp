// The host's upright turn and mirror of a locked 4:2:0 image (a plain per-sample reference).
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFormatConverter.h"
#include "HostCoreLog.h"

namespace {

// Turns a 4:2:0 image clockwise by a multiple of 90 degrees and can mirror it left to right after
// the turn. rotateMirror checks formats, sizes and both planes first, so a refused call leaves the
// destination untouched. It then runs turnPlane on luma with single samples and on chroma with
// whole pairs.
int sampleBytesOf(uint32_t format) {
    switch (format) {
        case DIZ_FMT_NV21:
        case DIZ_FMT_YCBCR_420_888: return 1;
        case DIZ_FMT_P010:
        case DIZ_FMT_P010_QC: return 2;
        default: return 0;
    }
}

// Copies one plane of units: destination (X, Y) takes the source unit the turn maps there.
void turnPlane(const DizBufferPlane& s, const DizBufferPlane& d, int sw, int sh, int dw, int dh, int unit,
               int degrees, bool mirror) {
    const auto* src = static_cast<const uint8_t*>(s.data);
    auto* dst = static_cast<uint8_t*>(d.data);
    for (int Y = 0; Y < dh; ++Y) {
        for (int X = 0; X < dw; ++X) {
            // The mirror is applied to the destination column before the turn is undone, so it
            // acts on the upright result.
            const int x0 = mirror ? dw - 1 - X : X;
            int x = x0, y = Y;
            if (degrees == 90) {
                // For a source 4 wide and 2 high, destination X 1, Y 3 reads source x 3, y 0.
                x = Y;
                y = sh - 1 - x0;
            } else if (degrees == 180) {
                x = sw - 1 - x0;
                y = sh - 1 - Y;
            } else if (degrees == 270) {
                x = sw - 1 - Y;
                y = x0;
            }
            std::memcpy(dst + size_t(Y) * d.rowStride + size_t(X) * unit, src + size_t(y) * s.rowStride + size_t(x) * unit,
                        size_t(unit));
        }
    }
}

}  // namespace

int DIZFormatConverter::rotateMirror(DizBufferPlanes& src, DizBufferPlanes& dst, int degrees, bool mirror) {
    const int unit = sampleBytesOf(src.format);
    if (unit == 0 || sampleBytesOf(dst.format) != unit) {
        HOST_LOGE("DIZFormatConverter::rotateMirror: formats 0x%x -> 0x%x not handled", src.format, dst.format);
        return -1;
    }
    if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) {
        HOST_LOGE("DIZFormatConverter::rotateMirror: %d degrees not handled", degrees);
        return -1;
    }
    const int sw = int(src.width), sh = int(src.height), dw = int(dst.width), dh = int(dst.height);
    const bool quarter = degrees == 90 || degrees == 270;
    // A quarter turn swaps width and height, and no scaling is done, so the sizes must match
    // exactly. At least 2 in each direction leaves one chroma pair to copy.
    if (sw < 2 || sh < 2 || dw != (quarter ? sh : sw) || dh != (quarter ? sw : sh)) {
        HOST_LOGE("DIZFormatConverter::rotateMirror: %dx%d cannot take %dx%d turned by %d", dw, dh, sw, sh, degrees);
        return -1;
    }
    for (int i = 0; i < 2; ++i) {
        const DizBufferPlane& s = src.planes[i];
        const DizBufferPlane& d = dst.planes[i];
        const int sRow = i == 0 ? sw * unit : (sw / 2) * 2 * unit;
        const int dRow = i == 0 ? dw * unit : (dw / 2) * 2 * unit;
        if (s.data == nullptr || d.data == nullptr || int(s.rowStride) < sRow || int(d.rowStride) < dRow) {
            HOST_LOGE("DIZFormatConverter::rotateMirror: plane %d missing or too narrow", i);
            return -1;
        }
    }
    turnPlane(src.planes[0], dst.planes[0], sw, sh, dw, dh, unit, degrees, mirror);
    // Chroma is turned at half size with a unit of two samples, so each pair moves as one and
    // keeps its inner order.
    turnPlane(src.planes[1], dst.planes[1], sw / 2, sh / 2, dw / 2, dh / 2, 2 * unit, degrees, mirror);
    return 0;
}
