// Small exact reference passes of the host's format converter: 8-bit/P010 conversions, RGB
// resize and conversion, a Gaussian blur, and the YUV crop. Every pass
// checks its views and returns -1 with a log line before writing anything.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZMemTrace.h"
#include "HostCoreLog.h"

namespace {

// Converts, resizes, blurs and crops images on the CPU with plain loops. The passes that take
// DizBufferPlanes check them with viewOk and reach rows through row, while the low-bit P010 passes
// take bare addresses that rawArgs turns into a luma and a chroma pointer. The public converters
// mostly choose a chroma order or check formats and leave the sample work to shared helpers.
// Nothing is kept between calls. The slot version of doYuvCrop adds locking, allocation and the
// exchange of the buffer around the view version.
bool is8bit420(uint32_t f) { return f == DIZ_FMT_NV21 || f == DIZ_FMT_YCBCR_420_888; }
bool isP010(uint32_t f) { return f == DIZ_FMT_P010 || f == DIZ_FMT_P010_QC; }

// Bytes of one sample of the luma plane (0 for a format the passes do not know).
uint32_t lumaBytes(uint32_t f) {
    if (is8bit420(f) || f == DIZ_FMT_Y8) return 1;
    if (isP010(f)) return 2;
    // RGB is interleaved in plane 0, so the three bytes make up a whole pixel and width times this
    // value is the length of a row.
    if (f == DIZ_FMT_RGB_888) return 3;
    return 0;
}

bool has420Chroma(uint32_t f) { return is8bit420(f) || isP010(f); }

// A view is usable when its planes hold width x height samples.
bool viewOk(const DizBufferPlanes& p, const char* pass, const char* what) {
    // An unknown format gives 0 here and is refused below, so passes behind this check can rely on
    // a nonzero sample size.
    const uint32_t bpp = lumaBytes(p.format);
    if (bpp == 0 || p.width == 0 || p.height == 0 || p.planes[0].data == nullptr ||
        p.planes[0].rowStride < uint64_t{p.width} * bpp || p.planes[0].scanline < p.height) {
        HOST_LOGE("%s: %s view %ux%u format 0x%x unusable", pass, what, p.width, p.height, p.format);
        return false;
    }
    // An image of one row has no chroma row, so its chroma plane may be absent. The needed length
    // counts whole pairs: a width of 5 needs 4 samples.
    if (has420Chroma(p.format) && p.height >= 2 &&
        (p.planes[1].data == nullptr || p.planes[1].rowStride < uint64_t{p.width / 2 * 2} * bpp ||
         p.planes[1].scanline < p.height / 2)) {
        HOST_LOGE("%s: %s chroma plane unusable", pass, what);
        return false;
    }
    return true;
}

// The offset is computed in 64 bits so that large strides and row numbers do not wrap.
uint8_t* row(const DizBufferPlanes& p, int plane, uint32_t r) {
    return static_cast<uint8_t*>(p.planes[plane].data) + uint64_t{r} * p.planes[plane].rowStride;
}

uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Byte offsets of U and V inside a chroma pair of an 8-bit format.
int uOffset(uint32_t f) { return f == DIZ_FMT_NV21 ? 1 : 0; }

// Full-range BT.601 in integers.
void yuvToRgb(int y, int u, int v, uint8_t* rgb) {
    // Chroma is stored around 128, so grey gives zero for both differences and R, G and B all
    // equal the luma.
    const int d = u - 128, e = v - 128;
    // The factors are scaled by 256, so 359 stands for about 1.402, and adding 128 rounds before
    // the shift. With y 100 and v 228 the red is 100 + 140 = 240.
    rgb[0] = clamp8(y + ((359 * e + 128) >> 8));
    rgb[1] = clamp8(y - ((88 * d + 183 * e + 128) >> 8));
    rgb[2] = clamp8(y + ((454 * d + 128) >> 8));
}

void rgbToYuv(const uint8_t* rgb, int* y, int* u, int* v) {
    // The luma weights add up to 256, so white stays 255, and each set of chroma weights adds up
    // to 0, so greys give 128. The clamp matters at the ends: pure blue works out as a U of 256
    // and is held at 255.
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    *y = clamp8((77 * r + 150 * g + 29 * b + 128) >> 8);
    *u = clamp8(((-43 * r - 85 * g + 128 * b + 128) >> 8) + 128);
    *v = clamp8(((128 * r - 107 * g - 21 * b + 128) >> 8) + 128);
}

// Contiguous 4:2:0 planes as the address-and-stride passes take them.
struct RawPlanes {
    uint8_t* y;
    uint8_t* c;
    int stride;
};

bool rawArgs(const void* y, int w, int h, int stride, int scanline, int bpp, const char* pass, RawPlanes* out) {
    // The total size of the memory is not known here. The caller must make sure that height / 2
    // chroma rows follow the luma plane.
    if (y == nullptr || w <= 0 || h <= 0 || stride < w * bpp || scanline < h) {
        HOST_LOGE("%s: bad plane %p %dx%d stride %d scanline %d", pass, y, w, h, stride, scanline);
        return false;
    }
    // The const is dropped because one struct serves both sources and destinations; callers must
    // only read through a source.
    out->y = static_cast<uint8_t*>(const_cast<void*>(y));
    // Chroma starts after all allocated luma rows, not after the visible ones: with stride 64,
    // scanline 48 and height 40 it begins at byte 3072.
    out->c = out->y + int64_t{stride} * scanline;
    out->stride = stride;
    return true;
}

uint16_t load16(const uint8_t* p) {
    uint16_t v;
    // Copying the bytes works at any address, whereas reading through a uint16_t pointer would
    // need an even one.
    std::memcpy(&v, p, 2);
    return v;
}
void store16(uint8_t* p, uint32_t v) {
    const uint16_t x = static_cast<uint16_t>(v);
    std::memcpy(p, &x, 2);
}

// One separable Gaussian pass over a plane of `channels` interleaved 8-bit samples.
void gaussPlane(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int w, int h, int channels,
                const std::vector<float>& k) {
    // The kernel stores its centre and one side, so four weights mean a radius of 3, and abs(t)
    // serves both sides.
    const int radius = static_cast<int>(k.size()) - 1;
    // The horizontal result stays in floats, so rounding happens once, at the end. The source is
    // fully read before the destination is written, which lets both be the same plane.
    std::vector<float> tmp(size_t(w) * h * channels);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = src + int64_t{y} * srcStride;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                float acc = 0.0f;
                for (int t = -radius; t <= radius; ++t) {
                    // Positions beyond the border repeat the edge sample, so the weights still add
                    // up to 1 there and the borders do not darken.
                    const int xx = std::min(std::max(x + t, 0), w - 1);
                    acc += k[size_t(std::abs(t))] * s[xx * channels + c];
                }
                tmp[(size_t(y) * w + x) * channels + c] = acc;
            }
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* d = dst + int64_t{y} * dstStride;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                float acc = 0.0f;
                for (int t = -radius; t <= radius; ++t) {
                    const int yy = std::min(std::max(y + t, 0), h - 1);
                    acc += k[size_t(std::abs(t))] * tmp[(size_t(yy) * w + x) * channels + c];
                }
                d[x * channels + c] = clamp8(static_cast<int>(std::lround(acc)));
            }
    }
}

std::vector<float> gaussKernel(double sigma) {
    // Three sigmas on each side, and at least one sample: sigma 1.0 gives radius 3, sigma 0.1
    // gives 1.
    const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<float> k(size_t(radius) + 1);
    double sum = 0.0;
    for (int i = 0; i <= radius; ++i) {
        k[size_t(i)] = static_cast<float>(std::exp(-0.5 * i * i / (sigma * sigma)));
        // Weights other than the centre count twice, since each is used on both sides.
        sum += (i == 0 ? 1.0 : 2.0) * k[size_t(i)];
    }
    // Dividing by the full sum makes the weights add up to 1, so a flat area keeps its value.
    for (float& v : k) v = static_cast<float>(v / sum);
    return k;
}

}  // namespace

namespace {
// 8-bit 4:2:0 (chroma pairs V first for NV21, U first for NV12) to low-bit P010 (U first).
int eightBitToP010LSB(void* dstY, const void* srcY, int width, int height, int dstStride, int dstScanline,
                      int srcStride, int srcScanline, bool vFirst, const char* name) {
    RawPlanes d{}, s{};
    // The strides are in bytes: the destination needs two per sample, the source one. Both sides
    // are checked before the first write.
    if (!rawArgs(dstY, width, height, dstStride, dstScanline, 2, name, &d) ||
        !rawArgs(srcY, width, height, srcStride, srcScanline, 1, name, &s))
        return -1;
    // Eight bits become ten by a shift of two, held in the low bits of the word: 255 is stored as
    // 1020.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) store16(d.y + int64_t{y} * d.stride + 2 * x, uint32_t{s.y[int64_t{y} * s.stride + x]} << 2);
    // Position of U inside a source pair; V is at 1 - u. The destination is written U first in
    // either case.
    const int u = vFirst ? 1 : 0;
    for (int y = 0; y < height / 2; ++y) {
        const uint8_t* sr = s.c + int64_t{y} * s.stride;
        uint8_t* dr = d.c + int64_t{y} * d.stride;
        // x counts source bytes, and a pair of two bytes grows to four, hence the 2 * x on the
        // destination side. The last column of an odd width has no pair.
        for (int x = 0; x + 1 < width; x += 2) {
            store16(dr + 2 * x, uint32_t{sr[x + u]} << 2);          // U
            store16(dr + 2 * x + 2, uint32_t{sr[x + 1 - u]} << 2);  // V
        }
    }
    return 0;
}
}  // namespace

int DIZFormatConverter::nv212LSB(void* dstY, const void* srcY, int width, int height, int dstStride, int dstScanline,
                                 int srcStride, int srcScanline) {
    return eightBitToP010LSB(dstY, srcY, width, height, dstStride, dstScanline, srcStride, srcScanline, true,
                             "nv212LSB");
}

int DIZFormatConverter::nv122LSB(void* dstY, const void* srcY, int width, int height, int dstStride, int dstScanline,
                                 int srcStride, int srcScanline) {
    return eightBitToP010LSB(dstY, srcY, width, height, dstStride, dstScanline, srcStride, srcScanline, false,
                             "nv122LSB");
}

namespace {
// Low-bit P010 to 8-bit 4:2:0, chroma pairs V first (NV21) or U first (NV12).
int p010LSBTo8bit(const void* srcY, void* dstY, int width, int height, int srcStride, int srcScanline, int dstStride,
                  int dstScanline, bool vFirst, const char* name) {
    RawPlanes s{}, d{};
    if (!rawArgs(srcY, width, height, srcStride, srcScanline, 2, name, &s) ||
        !rawArgs(dstY, width, height, dstStride, dstScanline, 1, name, &d))
        return -1;
    // The shift drops the two lowest bits, so 1023 becomes 255. The clamp holds words with bits
    // set above the ten, such as 4096, at 255 instead of letting them wrap.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            d.y[int64_t{y} * d.stride + x] = clamp8(load16(s.y + int64_t{y} * s.stride + 2 * x) >> 2);
    // Byte offset, within the four-byte source pair, of the sample that is written first: V at 2
    // or U at 0. The other one is then at 2 - first.
    const int first = vFirst ? 2 : 0;
    for (int y = 0; y < height / 2; ++y) {
        const uint8_t* sr = s.c + int64_t{y} * s.stride;
        uint8_t* dr = d.c + int64_t{y} * d.stride;
        for (int x = 0; x + 1 < width; x += 2) {
            dr[x] = clamp8(load16(sr + 2 * x + first) >> 2);
            dr[x + 1] = clamp8(load16(sr + 2 * x + 2 - first) >> 2);
        }
    }
    return 0;
}
}  // namespace

int DIZFormatConverter::p010LSB2NV21(const void* srcY, void* dstY, int width, int height, int srcStride,
                                     int srcScanline, int dstStride, int dstScanline) {
    return p010LSBTo8bit(srcY, dstY, width, height, srcStride, srcScanline, dstStride, dstScanline, true,
                         "p010LSB2NV21");
}

int DIZFormatConverter::p010LSB2NV12(const uint16_t* srcY, void* dstY, int width, int height, int srcStride,
                                     int srcScanline, int dstStride, int dstScanline) {
    return p010LSBTo8bit(srcY, dstY, width, height, srcStride, srcScanline, dstStride, dstScanline, false,
                         "p010LSB2NV12");
}

int DIZFormatConverter::zozNV21Resize2RGB(DizBufferPlanes& src, DizBufferPlanes& rgb) {
    if (!viewOk(src, "zozNV21Resize2RGB", "source") || !viewOk(rgb, "zozNV21Resize2RGB", "destination")) return -1;
    if (!is8bit420(src.format) || rgb.format != DIZ_FMT_RGB_888) {
        HOST_LOGE("zozNV21Resize2RGB: formats 0x%x -> 0x%x not supported", src.format, rgb.format);
        return -1;
    }
    const int uo = uOffset(src.format);
    for (uint32_t y = 0; y < rgb.height; ++y) {
        // Picks the nearest earlier source row, without blending: from 1080 rows to 540, row 100
        // reads row 200. The result stays below the source height because y is below the
        // destination height.
        const uint32_t sy = static_cast<uint32_t>(uint64_t{y} * src.height / rgb.height);
        const uint8_t* ly = row(src, 0, sy);
        // An odd height has a last luma row without its own chroma row. With 5 rows, row 4 would
        // ask for chroma row 2, so it shares row 1.
        const uint8_t* cy = row(src, 1, std::min(sy / 2, src.height / 2 - (src.height >= 2 ? 1 : 0)));
        uint8_t* out = row(rgb, 0, y);
        for (uint32_t x = 0; x < rgb.width; ++x) {
            const uint32_t sx = static_cast<uint32_t>(uint64_t{x} * src.width / rgb.width);
            // Start of the chroma pair, which covers two columns. With a width of 5, column 4 has
            // no pair of its own and uses the one at 2.
            const uint32_t pair = std::min(sx / 2 * 2, src.width >= 2 ? src.width / 2 * 2 - 2 : 0);
            // A source of one row has no chroma to read, so the neutral 128 makes the output grey.
            const int u = src.height >= 2 ? cy[pair + uo] : 128, v = src.height >= 2 ? cy[pair + 1 - uo] : 128;
            yuvToRgb(ly[sx], u, v, out + 3 * x);
        }
    }
    return 0;
}

int DIZFormatConverter::rgb2yuv420spNeon(DizBufferPlanes& rgb, DizBufferPlanes& yuv) {
    if (!viewOk(rgb, "rgb2yuv420spNeon", "source") || !viewOk(yuv, "rgb2yuv420spNeon", "destination")) return -1;
    if (rgb.format != DIZ_FMT_RGB_888 || !is8bit420(yuv.format) || rgb.width != yuv.width || rgb.height != yuv.height) {
        HOST_LOGE("rgb2yuv420spNeon: %ux%u 0x%x -> %ux%u 0x%x not supported", rgb.width, rgb.height, rgb.format,
                  yuv.width, yuv.height, yuv.format);
        return -1;
    }
    const int uo = uOffset(yuv.format);
    for (uint32_t y = 0; y < yuv.height; ++y) {
        const uint8_t* in = row(rgb, 0, y);
        uint8_t* ly = row(yuv, 0, y);
        // Chroma is taken from the top left pixel of each 2x2 block, not averaged. The pointer is
        // null on odd rows and on the last row of an odd height, which have no chroma row to fill.
        uint8_t* cy = (y % 2 == 0 && y / 2 < yuv.height / 2) ? row(yuv, 1, y / 2) : nullptr;
        for (uint32_t x = 0; x < yuv.width; ++x) {
            int Y, U, V;
            rgbToYuv(in + 3 * x, &Y, &U, &V);
            ly[x] = static_cast<uint8_t>(Y);
            if (cy != nullptr && x % 2 == 0 && x / 2 < yuv.width / 2) {
                cy[x + uo] = static_cast<uint8_t>(U);
                cy[x + 1 - uo] = static_cast<uint8_t>(V);
            }
        }
    }
    return 0;
}

int DIZFormatConverter::zozGaussFilterProcess(DizBufferPlanes& src, DizBufferPlanes& dst, double sigma) {
    if (!viewOk(src, "zozGaussFilterProcess", "source") || !viewOk(dst, "zozGaussFilterProcess", "destination"))
        return -1;
    // Written as a negated comparison so that NaN is refused too. The upper bound also limits the
    // radius, and with it the work per sample.
    if (!(sigma > 0.0) || sigma > 100.0 || src.format != dst.format || src.width != dst.width ||
        src.height != dst.height || !(is8bit420(src.format) || src.format == DIZ_FMT_Y8)) {
        HOST_LOGE("zozGaussFilterProcess: %ux%u 0x%x -> %ux%u 0x%x sigma %f not supported", src.width, src.height,
                  src.format, dst.width, dst.height, dst.format, sigma);
        return -1;
    }
    const std::vector<float> k = gaussKernel(sigma);
    gaussPlane(row(src, 0, 0), int(src.planes[0].rowStride), row(dst, 0, 0), int(dst.planes[0].rowStride),
               int(src.width), int(src.height), 1, k);
    // The chroma plane has half the resolution, so half the sigma blurs the same image area. It
    // runs with two channels so that U and V do not mix.
    if (is8bit420(src.format) && src.height >= 2 && src.width >= 2)
        gaussPlane(row(src, 1, 0), int(src.planes[1].rowStride), row(dst, 1, 0), int(dst.planes[1].rowStride),
                   int(src.width / 2), int(src.height / 2), 2, gaussKernel(sigma / 2.0));
    return 0;
}

namespace android {

int doYuvCrop(const DizBufferPlanes& src, DizBufferPlanes& dst, const RectangleCoordinate& rect) {
    if (!viewOk(src, "doYuvCrop", "source") || !viewOk(dst, "doYuvCrop", "destination")) return -1;
    const bool chroma = has420Chroma(src.format);
    // With chroma the origin is rounded down to even values, so that it falls on a whole chroma
    // pair and row: 101 becomes 100. The width and height stay as asked.
    const uint32_t x = chroma ? rect.x & ~1u : rect.x, y = chroma ? rect.y & ~1u : rect.y;
    // The sums are taken in 64 bits, since a large origin plus a size could wrap in 32 bits and
    // pass the test.
    if (src.format != dst.format || rect.width == 0 || rect.height == 0 || uint64_t{x} + rect.width > src.width ||
        uint64_t{y} + rect.height > src.height || dst.width < rect.width || dst.height < rect.height) {
        HOST_LOGE("doYuvCrop: (%u, %u, %u, %u) of %ux%u into %ux%u (0x%x/0x%x) refused", rect.x, rect.y, rect.width,
                  rect.height, src.width, src.height, dst.width, dst.height, src.format, dst.format);
        return -1;
    }
    const uint32_t bpp = lumaBytes(src.format);
    // Writes into the top left corner; a larger destination keeps its other samples. The two views
    // must not share memory, because memcpy does not allow overlap.
    for (uint32_t r = 0; r < rect.height; ++r) std::memcpy(row(dst, 0, r), row(src, 0, y + r) + x * bpp, rect.width * bpp);
    // The byte offset x * bpp fits both planes, as one chroma pair spans two columns and x is even
    // here. An odd width or height loses its last half pair or row.
    if (chroma)
        for (uint32_t r = 0; r < rect.height / 2; ++r)
            std::memcpy(row(dst, 1, r), row(src, 1, y / 2 + r) + x * bpp, rect.width / 2 * 2 * bpp);
    return 0;
}

// Crops the buffer of a slot by replacing it with a new one of the rectangle's size. Pointers to
// the old buffer must not be used after success; on failure the slot keeps it.
int doYuvCrop(DIZBufferInfo& slot, const RectangleCoordinate& rect) {
    void* source = slot.imageBuffer;
    DizBufferPlanes src;
    if (source == nullptr || camDizBufferLockPlanes(source, src, 51, -1) != 0) {
        HOST_LOGE("doYuvCrop: slot without a lockable buffer");
        return -1;
    }
    void* cropped = nullptr;
    // Stays -1 until the crop itself has succeeded, so an empty rectangle, a failed allocation and
    // a failed lock all end in the same cleanup.
    int rc = -1;
    if (rect.width != 0 && rect.height != 0 &&
        DIZMemTrace::HardwareBuff::allocate(rect.width, rect.height, src.format, &cropped, 0x20003, __FILE__,
                                            __LINE__) == 0) {
        DizBufferPlanes dst;
        if (camDizBufferLockPlanes(cropped, dst, 48, -1) == 0) {
            rc = doYuvCrop(src, dst, rect);
            camDizBufferUnlock(cropped, 0);
        }
    }
    // Reached on success and failure alike, and ahead of the release further down, so that the
    // source is not given back while still locked by this function.
    camDizBufferUnlock(source, 0);
    if (rc != 0) {
        // The new buffer has not been put in the slot yet, so it must be released here or it would
        // leak.
        if (cropped != nullptr) DIZMemTrace::HardwareBuff::release(cropped, __FILE__, __LINE__);
        return -1;
    }
    // The cropped buffer takes the slot; the uncropped one goes back to the host.
    DIZMemTrace::HardwareBuff::release(source, __FILE__, __LINE__);
    slot.imageBuffer = cropped;
    return 0;
}

}  // namespace android
