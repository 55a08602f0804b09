// The host's image format helpers: crop and scale of locked views and of plain image records,
// and 2x2 binning of quad-Bayer raw frames. Every function returns 0 on success, -1 (with a log
// line) on bad input; nothing is written on failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "dizcommon/DIZGeometry.h"


class DIZFormatConverter {
public:
    // Scales the region `roi` of src (null: the whole image) onto the whole of dst. Formats:
    // 8-bit YUV 4:2:0 semi-planar (NV21, NV12/YCbCr_420_888, mixable: chroma goes U to U and V
    // to V), P010 (54, 0x7FA30C0A) and the single-plane Y8, Y16, RGB_888 and RGBA_8888 (the same
    // format on both sides). A region reaching past the source is cut to it. `nearest` picks
    // nearest-neighbour sampling; otherwise bilinear. Equal sizes copy the region exactly.
    static int scale(DizBufferPlanes& src, DizBufferPlanes& dst, const APSRECT* roi, bool nearest = false);
    static int scale(DizBufferPlanes& src, DizBufferPlanes& dst, const APSRECT& roi, bool nearest = false);

    // The region crop of a raw image (null: the whole image) onto the whole of out, nearest
    // neighbour, 16-bit samples; a region reaching past the source is cut to it. Both buffers are
    // locked for the call only.
    static int scale(android::RawImage* in, android::RawImage* out, APSRECT* crop);

    // The same for plain image records (stride in bytes; a 4:2:0 image has its chroma plane right
    // after height rows of luma). Bilinear.
    static int scale(buffer_info_t* src, buffer_info_t* dst, const APSRECT* roi);
    static int scale(buffer_info_t* src, buffer_info_t* dst, const APSRECT& roi);

    // Turns a 4:2:0 semi-planar image (NV21, NV12/YCbCr_420_888, P010; the same format on both
    // sides) upright by degrees (0, 90 clockwise, 180, 270) into dst, whose size must be the
    // turned size, and mirrors the upright picture left to right when asked. Plane by plane
    // through each view's own addresses and strides, one sample at a time.
    static int rotateMirror(DizBufferPlanes& src, DizBufferPlanes& dst, int degrees, bool mirror);

    // The RAW16 counterpart of a RAW10 buffer: a new buffer of the same size whose samples are the
    // unpacked 10-bit values. With realSize, width and height must be the buffer's own size; without,
    // they are not looked at. On success the RAW10 buffer is given back to the buffer pool (the caller
    // keeps the new one); on any failure (not a lockable RAW10 buffer, another size, no memory, a
    // scripted failure) `buffer` itself comes back and nothing is released. Journalled.
    static void* unpackOneImage(void* buffer, bool realSize, int width, int height);
    // Test side: conversions of buffer fail until clearUnpackFaults; one line per call,
    // "unpackOneImage(<w>x<h>, real=<0|1>) -> new" or "-> same".
    static void failUnpackOf(void* buffer);
    static void clearUnpackFaults();
    static std::vector<std::string> unpackJournal();
    static void clearUnpackJournal();

    // 2x2 binning of a quad-Bayer frame: each destination pixel is the rounded mean of the 2x2
    // source block at (2x, 2y). dw and dh must be at most half the source size.
    // MIPI RAW10 packed rows (4 pixels in 5 bytes), strides in bytes:
    static int quad2binningRaw10(const void* src, void* dst, int sw, int sh, int sstride, int dw, int dh,
                                 int dstride);
    // 16-bit samples, strides in samples:
    static int quad2binning(const void* src, void* dst, int sw, int sh, int sstride, int dw, int dh,
                            int dstride);
    // Test side: both binning calls answer rc, writing nothing, until failBinning(0).
    static void failBinning(int rc);

    // 10-bit P010 (samples in the high bits of 16-bit words, UV interleaved) to 8-bit NV21
    // (VU interleaved): the high byte of each sample. Each image is one block: luma rows, then
    // the chroma rows from stride x scanline bytes on. Strides in bytes; scanlines in rows.
    static int p010MSB2NV21(const void* src, void* dst, int width, int height, int srcStride, int srcScanline,
                            int dstStride, int dstScanline);

    // 8-bit 4:2:0 NV21 to P010 with 10-bit values in the low bits (value x 4, chroma V,U to U,V)
    // and back (value / 4). Each image is given by its luma address, row stride in bytes and
    // plane height in rows; its chroma plane starts right after those rows.
    static int nv212LSB(void* dstY, const void* srcY, int width, int height, int dstStride, int dstScanline,
                        int srcStride, int srcScanline);
    // The same from NV12 (chroma U, V).
    static int nv122LSB(void* dstY, const void* srcY, int width, int height, int dstStride, int dstScanline,
                        int srcStride, int srcScanline);
    static int p010LSB2NV21(const void* srcY, void* dstY, int width, int height, int srcStride, int srcScanline,
                            int dstStride, int dstScanline);
    // The same into NV12 (chroma U, V).
    static int p010LSB2NV12(const uint16_t* srcY, void* dstY, int width, int height, int srcStride, int srcScanline,
                            int dstStride, int dstScanline);
    // Nearest-neighbour resize of an 8-bit 4:2:0 image (NV21 or NV12) into an RGB_888 image,
    // converted with the full-range BT.601 matrix in integers.
    static int zozNV21Resize2RGB(DizBufferPlanes& src, DizBufferPlanes& rgb);
    // RGB_888 to an 8-bit 4:2:0 image of the same size (chroma from the top-left pixel of each
    // 2 x 2 block).
    static int rgb2yuv420spNeon(DizBufferPlanes& rgb, DizBufferPlanes& yuv);
    // Single-plane masks of 8-bit (bitDepth 8 or less) or 16-bit samples, strides in samples.
    // Flip (top to bottom when vertical, else left to right) in place; srcStride and dstStride
    // must be equal. -1 for a null plane, a size below 1 or a stride below the width.
    static int zozNeonFlipProcess(void* src, int bitDepth, bool vertical, int width, int height, int srcStride,
                                  int dstStride);
    // Clockwise turn by 0, 90, 180 or 270 degrees into dst (packed by dstStride); -1 for another
    // angle, a null plane or a destination stride below the turned width.
    static int zozNeonRoateProcess(void* src, void* dst, int bitDepth, int angle, int width, int height,
                                   int srcStride, int dstStride);
    // Bilinear resize of an 8-bit mask (pixel centres aligned, edges repeated).
    static int zozNeonResizeProcess(void* src, void* dst, int inWidth, int inHeight, int outWidth, int outHeight,
                                    int inStride, int outStride);
    // Separable Gaussian blur (radius ceil(3 sigma), edges repeated) of an 8-bit 4:2:0 or Y8
    // image into another of the same geometry; chroma with sigma / 2 on its half-size grid.
    static int zozGaussFilterProcess(DizBufferPlanes& src, DizBufferPlanes& dst, double sigma);
    // Quad-Bayer (2x2 cells of one colour in a 4x4 RGGB tile) to a Bayer RGGB mosaic of 16-bit
    // samples: in every 4x4 tile the middle two columns and the middle two rows change places.
    // The area both images share is written; strides in samples.
    static int remosaic(unsigned short* src, unsigned short* dst, int srcWidth, int srcHeight, int srcStridePixels,
                        int dstWidth, int dstHeight, int dstStridePixels);
    // A new hardware buffer (usage 0x20003, named `name`, "cropRaw" when null) holding the region
    // of a RAW16 or Y16 buffer: `rect` when given, else the centred ratio x width by ratio x height
    // (even sizes). A RAW16 region's corner is taken down to even to keep the Bayer order. 0 with
    // *dst set, or -1 (nothing allocated) when the region leaves the image or the ratio is outside
    // (0, 1].
    static int cropRaw(void* src, float ratio, void** dst, const char* name, const APSRECT* rect);
    // The region rect of a 16-bit single-plane view (Y16 or RAW16) onto the whole of another
    // (nearest sampling when the sizes differ); -1 for other formats or when the region leaves src.
    static int cropY16(DizBufferPlanes& src, DizBufferPlanes& dst, const APSRECT& rect);
    // PNG of an image record (stride in bytes): bit depth 8 or 16, colour type 6 (RGBA) or 0
    // (grey), compression level 8. The bytes replace out's.
    static int rgba2png(const buffer_info_t& info, int bitDepth, int colorType, android::DIZBuffer* out);
};
