// Quad-Bayer to Bayer remap.
#include <algorithm>

#include "DIZFormatConverter.h"
#include "HostCoreLog.h"

namespace {
// Source place of a tile position: 0, 2, 1, 3.
inline int quadPlace(int v) { return (v & ~3) | (((v & 1) << 1) | ((v >> 1) & 1)); }
}  // namespace

// Rearranges 16-bit samples so that 2x2 blocks of one colour become a plain Bayer pattern, by
// swapping the middle two rows and columns of each 4x4 tile. Values are copied unchanged, and only
// the area common to both sizes is written. The buffers must not overlap.
int DIZFormatConverter::remosaic(unsigned short* src, unsigned short* dst, int srcWidth, int srcHeight,
                                 int srcStridePixels, int dstWidth, int dstHeight, int dstStridePixels) {
    if (src == nullptr || dst == nullptr || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0 ||
        srcStridePixels < srcWidth || dstStridePixels < dstWidth) {
        HOST_LOGE("remosaic: bad arguments %p %p %dx%d/%d -> %dx%d/%d", static_cast<void*>(src),
                  static_cast<void*>(dst), srcWidth, srcHeight, srcStridePixels, dstWidth, dstHeight,
                  dstStridePixels);
        return -1;
    }
    const int w = std::min(srcWidth, dstWidth);
    const int h = std::min(srcHeight, dstHeight);
    for (int y = 0; y < h; ++y) {
        int sy = quadPlace(y);
        // An incomplete last tile can point outside the source. With 6 rows, row 5 maps to 6, so
        // it keeps its own place.
        if (sy >= srcHeight) sy = y;
        const unsigned short* in = src + static_cast<size_t>(sy) * srcStridePixels;
        unsigned short* out = dst + static_cast<size_t>(y) * dstStridePixels;
        for (int x = 0; x < w; ++x) {
            int sx = quadPlace(x);
            if (sx >= srcWidth) sx = x;
            out[x] = in[sx];
        }
    }
    return 0;
}
