// Single-plane mask kernels: flip, quarter turns and an 8-bit bilinear resize.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DIZFormatConverter.h"
#include "HostCoreLog.h"

namespace {

// Flips, turns and resizes a single plane with plain loops over samples. Strides count samples,
// not bytes, and a bitDepth above 8 selects 16-bit samples for the flip and the turn; the resize
// handles 8-bit data only. Each entry point checks its arguments before it writes, then hands over
// to a template kernel or, for the resize, does the work itself. The flip works in place, while
// the turn and the resize need a destination that does not overlap the source.
template <typename T>
void flipPlane(T* p, bool vertical, int w, int h, int stride) {
    if (vertical) {
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(p + size_t(y) * stride, p + size_t(y) * stride + w, p + size_t(h - 1 - y) * stride);
        return;
    }
    for (int y = 0; y < h; ++y) std::reverse(p + size_t(y) * stride, p + size_t(y) * stride + w);
}

// Walks the source and computes where each sample lands; turns are clockwise. With w 3 and h 2 at
// 90 degrees, the sample at x 2, y 0 goes to row 2, column 1. At 90 and 270 the destination has w
// rows of h samples.
template <typename T>
void turnPlane(const T* s, T* d, int angle, int w, int h, int ss, int ds) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const T v = s[size_t(y) * ss + x];
            switch (angle) {
                case 90: d[size_t(x) * ds + (h - 1 - y)] = v; break;
                case 180: d[size_t(h - 1 - y) * ds + (w - 1 - x)] = v; break;
                case 270: d[size_t(w - 1 - x) * ds + y] = v; break;
                default: d[size_t(y) * ds + x] = v; break;
            }
        }
}

}  // namespace

int DIZFormatConverter::zozNeonFlipProcess(void* src, int bitDepth, bool vertical, int width, int height,
                                           int srcStride, int dstStride) {
    // There is one buffer, so the two strides must agree.
    if (src == nullptr || width < 1 || height < 1 || srcStride < width || dstStride != srcStride) {
        HOST_LOGE("zozNeonFlipProcess: %dx%d stride %d/%d refused", width, height, srcStride, dstStride);
        return -1;
    }
    if (bitDepth > 8)
        flipPlane(static_cast<uint16_t*>(src), vertical, width, height, srcStride);
    else
        flipPlane(static_cast<uint8_t*>(src), vertical, width, height, srcStride);
    return 0;
}

int DIZFormatConverter::zozNeonRoateProcess(void* src, void* dst, int bitDepth, int angle, int width, int height,
                                            int srcStride, int dstStride) {
    const bool quarter = angle == 90 || angle == 270;
    // After a quarter turn a destination row holds height samples, so the stride is checked
    // against height instead of width.
    if (src == nullptr || dst == nullptr || width < 1 || height < 1 || srcStride < width ||
        (angle != 0 && angle != 90 && angle != 180 && angle != 270) || dstStride < (quarter ? height : width)) {
        HOST_LOGE("zozNeonRoateProcess: %dx%d by %d, strides %d/%d refused", width, height, angle, srcStride,
                  dstStride);
        return -1;
    }
    if (bitDepth > 8)
        turnPlane(static_cast<const uint16_t*>(src), static_cast<uint16_t*>(dst), angle, width, height, srcStride,
                  dstStride);
    else
        turnPlane(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), angle, width, height, srcStride,
                  dstStride);
    return 0;
}

int DIZFormatConverter::zozNeonResizeProcess(void* src, void* dst, int inWidth, int inHeight, int outWidth,
                                             int outHeight, int inStride, int outStride) {
    if (src == nullptr || dst == nullptr || inWidth < 1 || inHeight < 1 || outWidth < 1 || outHeight < 1 ||
        inStride < inWidth || outStride < outWidth) {
        HOST_LOGE("zozNeonResizeProcess: %dx%d -> %dx%d refused", inWidth, inHeight, outWidth, outHeight);
        return -1;
    }
    const auto* s = static_cast<const uint8_t*>(src);
    auto* d = static_cast<uint8_t*>(dst);
    const double rx = double(inWidth) / outWidth, ry = double(inHeight) / outHeight;
    for (int y = 0; y < outHeight; ++y) {
        // Lines up sample centres and holds the result inside the source. Going from 2 rows to 4,
        // row 0 maps to -0.25 and is held at 0, while row 3 maps to 1.25 and is held at 1.
        const double fy = std::clamp((y + 0.5) * ry - 0.5, 0.0, double(inHeight - 1));
        // The lower neighbour is held at the last row, so the bottom edge blends with itself
        // instead of reading beyond the plane.
        const int y0 = int(fy), y1 = std::min(y0 + 1, inHeight - 1);
        const double wy = fy - y0;
        for (int x = 0; x < outWidth; ++x) {
            const double fx = std::clamp((x + 0.5) * rx - 0.5, 0.0, double(inWidth - 1));
            const int x0 = int(fx), x1 = std::min(x0 + 1, inWidth - 1);
            const double wx = fx - x0;
            const double top = s[size_t(y0) * inStride + x0] * (1 - wx) + s[size_t(y0) * inStride + x1] * wx;
            const double bottom = s[size_t(y1) * inStride + x0] * (1 - wx) + s[size_t(y1) * inStride + x1] * wx;
            d[size_t(y) * outStride + x] = uint8_t(std::lround(top * (1 - wy) + bottom * wy));
        }
    }
    return 0;
}

