// P010 (high-bit samples) to NV21.
#include <cstdint>
#include <cstring>

#include "DIZFormatConverter.h"
#include "HostCoreLog.h"

// Turns P010 into NV21 by keeping the high byte of each little-endian 16-bit sample, so the low
// bits are cut off, not rounded. Width and height must be even, and strides are in bytes.
int DIZFormatConverter::p010MSB2NV21(const void* src, void* dst, int width, int height, int srcStride,
                                     int srcScanline, int dstStride, int dstScanline) {
    if (src == nullptr || dst == nullptr || width <= 0 || height <= 0 || ((width | height) & 1) != 0 ||
        srcStride < width * 2 || dstStride < width || srcScanline < height || dstScanline < height) {
        HOST_LOGE("p010MSB2NV21: bad arguments %p %p %dx%d stride %d/%d scanline %d/%d", src, dst, width, height,
                  srcStride, dstStride, srcScanline, dstScanline);
        return -1;
    }
    const auto* s = static_cast<const uint8_t*>(src);
    auto* d = static_cast<uint8_t*>(dst);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = s + static_cast<size_t>(y) * srcStride;
        uint8_t* out = d + static_cast<size_t>(y) * dstStride;
        // A 10-bit 515 is stored as 0x80C0, and its second byte gives 0x80, or 128.
        for (int x = 0; x < width; ++x) out[x] = in[2 * x + 1];
    }
    // Chroma starts after srcScanline rows, not height rows, so padding rows below the luma are
    // stepped over.
    const uint8_t* sc = s + static_cast<size_t>(srcStride) * srcScanline;
    uint8_t* dc = d + static_cast<size_t>(dstStride) * dstScanline;
    for (int y = 0; y < height / 2; ++y) {
        const uint8_t* in = sc + static_cast<size_t>(y) * srcStride;
        uint8_t* out = dc + static_cast<size_t>(y) * dstStride;
        for (int x = 0; x < width / 2; ++x) {
            // P010 stores U before V and NV21 the reverse, so each pair is swapped.
            out[2 * x] = in[4 * x + 3];      // V
            out[2 * x + 1] = in[4 * x + 1];  // U
        }
    }
    return 0;
}
