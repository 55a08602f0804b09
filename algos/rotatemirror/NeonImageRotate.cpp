// Rotation of locked image buffers and planes by a quarter or a half turn.
#include "NeonImageRotate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "DIZInterfaceLog.h"
#include "NeonKernels.h"

namespace {

// rotateProcess sends the first two formats to the 8-bit kernels and the last two to rotateP010.
constexpr uint32_t kFmtNV21 = 0x11;
constexpr uint32_t kFmtYCbCr420 = 0x23;
constexpr uint32_t kFmtP010 = 0x36;
constexpr uint32_t kFmtP010Vendor = 0x7FA30C0A;

// Bytes from addr to the end of the view's memory; unknown (the largest value) when the view
// gives no size or addr lies outside its plane-0 block.
size_t bytesAfter(const DizBufferPlanes& view, const void* addr) {
    // The allocation size wins when the view gives one; size is the fallback.
    const size_t total = view.allocSize != 0 ? view.allocSize : view.size;
    const auto* base = static_cast<const uint8_t*>(view.planes[0].data);
    const auto* p = static_cast<const uint8_t*>(addr);
    if (total == 0 || base == nullptr || p < base || p >= base + total) return std::numeric_limits<size_t>::max();
    return size_t(base + total - p);
}

// Bytes a plane of rows rows of rowBytes bytes spans with the given stride.
int64_t planeSpan(int64_t stride, int64_t rows, int64_t rowBytes) {
    // The last row counts without its padding: 3 rows of 1000 bytes at stride 1024 span 2 * 1024 +
    // 1000 = 3048 bytes, not 3072. A buffer that ends right after the last pixel is thus accepted.
    return rows < 1 ? 0 : stride * (rows - 1) + rowBytes;
}

// An unknown size passes, because bytesAfter then returns the largest value; a span of 0 needs no
// memory.
bool fitsAfter(const DizBufferPlanes& view, const void* addr, int64_t bytes) {
    return bytes <= 0 || uint64_t(bytes) <= bytesAfter(view, addr);
}

// Any other code, 0 included, returns false and leaves *o unset, so callers must test the result
// before they use it.
bool orientOf(int code, zoz::RotateOrient* o) {
    switch (code) {
        case 1: *o = zoz::kRotateCW90; return true;
        case 2: *o = zoz::kRotate180; return true;
        case 3: *o = zoz::kRotateCCW90; return true;
        default: return false;
    }
}

bool isQuarter(zoz::RotateOrient o) { return o != zoz::kRotate180; }

// The destination must hold the turned source: a quarter turn needs dst >= src transposed,
// a half turn dst >= src.
bool holdsTurned(zoz::RotateOrient o, int sw, int sh, int dw, int dh) {
    // A 4000x3000 source needs at least 3000x4000 for a quarter turn and 4000x3000 for a half
    // turn; a larger destination is accepted.
    return isQuarter(o) ? (dw >= sh && dh >= sw) : (dw >= sw && dh >= sh);
}

}  // namespace

namespace zoz {
namespace neon {
namespace imgproc {
namespace detail20200728 {

// Quarter turn between two separate buffers. T is the sample type and N the samples that move
// together, 1 for luma and 2 for a chroma pair. Widths count samples and strides count bytes.
// extent is the destination's width for a clockwise turn and its height for a counter-clockwise
// one.
template <typename T, RotateOrient O, int N, int K>
int rotate_diffIO_v00(const T* src, T* dst, int srcWidth, int srcHeight, int extent, int srcStride, int dstStride,
                      int) {
    static_assert(O == kRotateCW90 || O == kRotateCCW90, "quarter turns only");
    const int pixels = N == 2 ? srcWidth / 2 : srcWidth;
    if (src == nullptr || dst == nullptr || pixels < 1 || srcHeight < 1) return 0;
    // Bytes moved as one unit: a pair of 16-bit samples makes 4.
    constexpr int U = int(sizeof(T)) * N;
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    if (O == kRotateCW90) {
        // A clockwise turn counts columns from the destination's right edge. Its width is in
        // samples, so it is halved for pairs; the height used by the other turn is in rows and
        // stays as it is.
        rmkernel::rotateCW<U>(s, srcStride, d, dstStride, pixels, srcHeight, N == 2 ? extent / 2 : extent);
    } else {
        rmkernel::rotateCCW<U>(s, srcStride, d, dstStride, pixels, srcHeight, extent);
    }
    return 0;
}

}  // namespace detail20200728

// Entry for the three orientations, in place or between buffers. It returns 0 on each path, even
// when nothing was written, so callers have to check the geometry first, as planeFits does.
template <typename T, RotateOrient O, int N, int K>
int rotate_v00(const T* src, T* dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight, int srcStride,
               int dstStride) {
    if (src == nullptr || dst == nullptr) return 0;
    // A stride of 0 means packed rows. Widths already count both samples of a pair, so N does not
    // enter: 6 samples of 16 bits take 12 bytes.
    if (srcStride == 0) srcStride = srcWidth * int(sizeof(T));
    if (dstStride == 0) dstStride = dstWidth * int(sizeof(T));
    constexpr int U = int(sizeof(T)) * N;
    const int pixels = N == 2 ? srcWidth / 2 : srcWidth;
    if constexpr (O == kRotateCW90 || O == kRotateCCW90) {
        const int extent = O == kRotateCW90 ? dstWidth : dstHeight;
        // A quarter turn over its own source would overwrite pixels that are still to be read, so
        // equal pointers take the path through a temporary block.
        if (static_cast<const void*>(src) != static_cast<const void*>(dst)) {
            return detail20200728::rotate_diffIO_v00<T, O, N, K>(src, dst, srcWidth, srcHeight, extent, srcStride,
                                                                  dstStride, 0);
        }
        // Multiplied in 64 bits, so that an oversized product is caught by the limit below instead
        // of wrapping.
        const int64_t size = int64_t(dstStride) * dstHeight;
        if (size < 1 || size > std::numeric_limits<int32_t>::max()) return 0;
        auto* block = static_cast<uint8_t*>(std::malloc(size_t(size)));
        if (block == nullptr) return 0;
        // Positions the turn does not map keep their bytes.
        std::memcpy(block, dst, size_t(size));
        detail20200728::rotate_diffIO_v00<T, O, N, K>(src, reinterpret_cast<T*>(block), srcWidth, srcHeight, extent,
                                                      srcStride, dstStride, 0);
        // Copies full strides, the last row's padding included, so dst must hold dstStride *
        // dstHeight bytes.
        std::memcpy(dst, block, size_t(size));
        std::free(block);
        return 0;
    } else {
        if (srcHeight < 1 || pixels < 1) return 0;
        auto* d = reinterpret_cast<uint8_t*>(dst);
        // A half turn can work inside one buffer, so it needs no temporary block.
        if (static_cast<const void*>(src) == static_cast<const void*>(dst)) {
            rmkernel::rotate180InPlace<U>(d, srcStride, dstStride, pixels, srcHeight);
        } else {
            rmkernel::rotate180<U>(reinterpret_cast<const uint8_t*>(src), srcStride, d, dstStride, pixels, srcHeight,
                                   N == 2 ? dstWidth / 2 : dstWidth, dstHeight);
        }
        return 0;
    }
}

// The template bodies stand in this file, so code elsewhere links against the combinations
// instantiated here: 8-bit and 16-bit samples, single or in pairs. A further combination needs its
// own line below.
#define ZOZ_ROTATE_INSTANCES(T, N)                                                                       \
    template int rotate_v00<T, kRotate180, N, 1>(const T*, T*, int, int, int, int, int, int);            \
    template int rotate_v00<T, kRotateCW90, N, 1>(const T*, T*, int, int, int, int, int, int);           \
    template int rotate_v00<T, kRotateCCW90, N, 1>(const T*, T*, int, int, int, int, int, int);          \
    template int detail20200728::rotate_diffIO_v00<T, kRotateCW90, N, 1>(const T*, T*, int, int, int, int, int, \
                                                                           int);                         \
    template int detail20200728::rotate_diffIO_v00<T, kRotateCCW90, N, 1>(const T*, T*, int, int, int, int, int, \
                                                                            int);
ZOZ_ROTATE_INSTANCES(unsigned char, 1)
ZOZ_ROTATE_INSTANCES(unsigned char, 2)
ZOZ_ROTATE_INSTANCES(unsigned short, 1)
ZOZ_ROTATE_INSTANCES(unsigned short, 2)
#undef ZOZ_ROTATE_INSTANCES

}  // namespace imgproc
}  // namespace neon
}  // namespace zoz

namespace {

using zoz::neon::imgproc::rotate_v00;

template <typename T, zoz::RotateOrient O, int N>
void turnWith(const void* src, void* dst, int sw, int sh, int dw, int dh, int sStride, int dStride) {
    rotate_v00<T, O, N, 1>(static_cast<const T*>(src), static_cast<T*>(dst), sw, sh, dw, dh, sStride, dStride);
}

// Turns the run-time orientation into a template argument. The three cases cover the values
// orientOf can deliver.
template <typename T, int N>
void turnPlaneOf(zoz::RotateOrient o, const void* src, void* dst, int sw, int sh, int dw, int dh, int sStride,
                 int dStride) {
    switch (o) {
        case zoz::kRotate180: turnWith<T, zoz::kRotate180, N>(src, dst, sw, sh, dw, dh, sStride, dStride); break;
        case zoz::kRotateCW90: turnWith<T, zoz::kRotateCW90, N>(src, dst, sw, sh, dw, dh, sStride, dStride); break;
        case zoz::kRotateCCW90: turnWith<T, zoz::kRotateCCW90, N>(src, dst, sw, sh, dw, dh, sStride, dStride); break;
    }
}

// Whether one plane of the destination can take the turn: the row fits the stride and the
// plane (or, in place, the temporary block copied back over it) fits the buffer.
// Checked although the callers pass the host's own geometry: a short buffer would be written past its end.
bool planeFits(const char* who, const char* plane, zoz::RotateOrient o, const DizBufferPlanes& src,
               const DizBufferPlanes& dst, const void* s, const void* d, int sRowBytes, int sRows, int sStride,
               int dRowBytes, int dRows, int dStride) {
    // The source is checked for the bytes that are read, and each stride must hold a full row, or
    // neighbouring rows would overlap.
    bool ok = sStride >= sRowBytes && dStride >= dRowBytes && fitsAfter(src, s, planeSpan(sStride, sRows, sRowBytes));
    if (ok) {
        const bool inPlaceQuarter = s == d && isQuarter(o);
        // An in-place quarter turn ends with a copy of full strides, so it needs more room than
        // the plane's span: 3 rows at stride 1024 take 3072 bytes even if each row uses 1000.
        ok = fitsAfter(dst, d, inPlaceQuarter ? int64_t(dStride) * dRows : planeSpan(dStride, dRows, dRowBytes));
    }
    if (!ok) {
        DIZ_LOGE(ALGO_ROTATEMIRROR,
                 "%s: %s plane left as it was: strides %d/%d or buffer size too small for rows of %d/%d bytes", who,
                 plane, sStride, dStride, sRowBytes, dRowBytes);
    }
    return ok;
}

// rotateP010 and rotateNV21NV12: luma and interleaved chroma, T samples.
template <typename T>
void rotateSemiPlanar(DizBufferPlanes& src, DizBufferPlanes& dst, int code, const char* who) {
    DIZ_LOGI(ALGO_ROTATEMIRROR,
             "orientation %d inw %d inh %d outw %d outh %d istride %d ostride %d inuvstride %d outuvstride %d", code,
             int(src.width), int(src.height), int(dst.width), int(dst.height), int(src.planes[0].rowStride),
             int(dst.planes[0].rowStride), int(src.planes[1].rowStride), int(dst.planes[1].rowStride));
    zoz::RotateOrient o;
    if (!orientOf(code, &o)) return;
    const int sw = int(src.width), sh = int(src.height), dw = int(dst.width), dh = int(dst.height);
    if (sw < 1 || sh < 1) return;
    if (!holdsTurned(o, sw, sh, dw, dh)) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "%s: destination %dx%d cannot hold %dx%d turned by code %d", who, dw, dh, sw, sh,
                 code);
        return;
    }
    constexpr int S = int(sizeof(T));
    void* s0 = src.planes[0].data;
    void* d0 = dst.planes[0].data;
    if (s0 != nullptr && d0 != nullptr) {
        // A view that gives no stride is taken as packed, S bytes per sample.
        const int ss = src.planes[0].rowStride ? int(src.planes[0].rowStride) : S * sw;
        const int ds = dst.planes[0].rowStride ? int(dst.planes[0].rowStride) : S * dw;
        // Luma and chroma are checked separately; a refused luma plane does not stop the chroma
        // step below.
        if (planeFits(who, "luma", o, src, dst, s0, d0, S * sw, sh, ss, S * dw, dh, ds)) {
            turnPlaneOf<T, 1>(o, s0, d0, sw, sh, dw, dh, ss, ds);
        }
    }
    void* s1 = src.planes[1].data;
    void* d1 = dst.planes[1].data;
    // An odd width on either side does not divide into whole chroma pairs. The luma has already
    // been handled at this point.
    if (s1 == nullptr || d1 == nullptr || (sw & 1) || (dw & 1)) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "%s: chroma left as it was (planes %p/%p, widths %d/%d)", who, s1, d1, sw, dw);
        return;
    }
    const int ss = src.planes[1].rowStride ? int(src.planes[1].rowStride) : S * sw;
    const int ds = dst.planes[1].rowStride ? int(dst.planes[1].rowStride) : S * dw;
    // Chroma has half the rows but the same width in samples: 4000x3000 passes 4000 by 1500 here,
    // and rotate_v00 makes 2000 pairs of each row. The turned 3000x4000 image takes 3000 by 2000.
    if (planeFits(who, "chroma", o, src, dst, s1, d1, S * sw, sh / 2, ss, S * dw, dh / 2, ds)) {
        turnPlaneOf<T, 2>(o, s1, d1, sw, sh / 2, dw, dh / 2, ss, ds);
    }
}

// Checks of rotateProcess's 8-bit path: strides and scanlines hold the planes, the views'
// memory holds luma and chroma, and the two buffers do not overlap. Unchecked, a short or
// overlapping destination would be written past its end or over the source still being read.
bool semiPlanarFits(const DizBufferPlanes& src, const DizBufferPlanes& dst, int code) {
    const int w = int(src.width), h = int(src.height);
    // Relies on the caller admitting only codes 1 to 3, so whatever is not a half turn is a
    // quarter turn.
    const bool quarter = code != 2;
    const int dw = quarter ? h : w, dh = quarter ? w : h;
    const int ss = int(src.planes[0].rowStride), sl = int(src.planes[0].scanline);
    const int ds = int(dst.planes[0].rowStride), dl = int(dst.planes[0].scanline);
    const auto* s0 = static_cast<const uint8_t*>(src.planes[0].data);
    const auto* d0 = static_cast<const uint8_t*>(dst.planes[0].data);
    // Chroma is located at stride * scanline after the luma, not through the view's plane 1. For
    // 4000x3000 with stride 4096 and scanline 3008 that is 12,320,768 bytes, plus 1499 * 4096 +
    // 4000 for chroma: 18,464,672 in total.
    const int64_t srcSpan = int64_t(ss) * sl + planeSpan(ss, h / 2, 2 * (w / 2));
    const int64_t dstSpan = int64_t(ds) * dl + planeSpan(ds, dh / 2, 2 * (dw / 2));
    bool ok = s0 != nullptr && d0 != nullptr && ss >= w && sl >= h && ds >= dw && dl >= dh &&
              fitsAfter(src, s0, srcSpan) && fitsAfter(dst, d0, dstSpan);
    // One range must end before the other begins; touching is allowed. An in-place turn is
    // therefore refused on this path, unlike in rotateSemiPlanar.
    if (ok) ok = d0 >= s0 + srcSpan || s0 >= d0 + dstSpan;
    if (!ok) {
        DIZ_LOGE(ALGO_ROTATEMIRROR,
                 "dizRoateMirrorProcess, buffer geometry refused: %dx%d stride/scanline %d/%d -> %d/%d, code %d", w, h,
                 ss, sl, ds, dl, code);
    }
    return ok;
}

}  // namespace

void yuv420spRotate90_neon(unsigned char* dst, const unsigned char* src, int width, int height, int srcStride,
                           int srcScanline, int dstStride, int dstScanline) {
    // Strides, scanlines and buffer sizes are used as given; rotateProcess has semiPlanarFits
    // check them before it calls a kernel.
    if (dst == nullptr || src == nullptr || width < 1 || height < 1) return;
    // The extent is the source height, which is the turned image's width, so the picture starts at
    // the destination's left edge and the rest of the stride stays untouched.
    rmkernel::rotateCW<1>(src, srcStride, dst, dstStride, width, height, height);
    // Chroma pair (y, x) goes to pair ch - 1 - y: for an odd height the byte h - 2 - 2y would
    // split every pair across two.
    const int ch = height / 2;
    // The ptrdiff_t casts make the plane offsets pointer-sized instead of int products.
    rmkernel::rotateCW<2>(src + ptrdiff_t(srcStride) * srcScanline, srcStride,
                          dst + ptrdiff_t(dstStride) * dstScanline, dstStride, width / 2, ch, ch);
}

void yuv420spRotate180_neon(unsigned char* dst, const unsigned char* src, int width, int height, int srcStride,
                            int srcScanline, int dstStride, int dstScanline) {
    if (dst == nullptr || src == nullptr || width < 1 || height < 1) return;
    // The turned image keeps its size, so the source size also serves as the destination's: the
    // first sample of row 0 ends as the last sample of row height - 1.
    rmkernel::rotate180<1>(src, srcStride, dst, dstStride, width, height, width, height);
    rmkernel::rotate180<2>(src + ptrdiff_t(srcStride) * srcScanline, srcStride,
                           dst + ptrdiff_t(dstStride) * dstScanline, dstStride, width / 2, height / 2, width / 2,
                           height / 2);
}

void yuv420spRotateNegative90_neon(unsigned char* dst, const unsigned char* src, int width, int height,
                                   int srcStride, int srcScanline, int dstStride, int dstScanline) {
    if (dst == nullptr || src == nullptr || width < 1 || height < 1) return;
    // The turned image has width rows, counted from the bottom: with width 4000, source column 0
    // becomes row 3999.
    rmkernel::rotateCCW<1>(src, srcStride, dst, dstStride, width, height, width);
    // Chroma rows of the turned image are counted in pairs: width 4000 gives 2000 rows, and pair
    // column 0 lands in row 1999.
    const int cw = width / 2;
    rmkernel::rotateCCW<2>(src + ptrdiff_t(srcStride) * srcScanline, srcStride,
                           dst + ptrdiff_t(dstStride) * dstScanline, dstStride, cw, height / 2, cw);
}

// Chooses by the source's format alone; the destination's format is not consulted. There is no
// return value: a refused call leaves the destination as it was.
void rotateProcess(DizBufferPlanes& src, DizBufferPlanes& dst, int code) {
    const uint32_t format = src.format;
    if (format == kFmtNV21 || format == kFmtYCbCr420) {
        void (*kernel)(unsigned char*, const unsigned char*, int, int, int, int, int, int) = nullptr;
        if (code == 3) {
            kernel = yuv420spRotateNegative90_neon;
        } else if (code == 2) {
            kernel = yuv420spRotate180_neon;
        } else if (code == 1) {
            kernel = yuv420spRotate90_neon;
        } else {
            // An unsupported code ends the call before either buffer is looked at.
            return;
        }
        if (int(src.width) < 1 || int(src.height) < 1 || !semiPlanarFits(src, dst, code)) return;
        kernel(static_cast<unsigned char*>(dst.planes[0].data), static_cast<const unsigned char*>(src.planes[0].data),
               int(src.width), int(src.height), int(src.planes[0].rowStride), int(src.planes[0].scanline),
               int(dst.planes[0].rowStride), int(dst.planes[0].scanline));
    } else if (format == kFmtP010 || format == kFmtP010Vendor) {
        // This path also accepts strides of 0 and in-place turns, and takes chroma from the plane
        // 1 pointers.
        rotateP010(src, dst, code);
    } else {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "dizRoateMirrorProcess, format eror %d", int(format));
    }
}

// Samples move as whole 16-bit values and a chroma pair as 4 bytes, so the position of the bits
// inside a sample does not matter.
void rotateP010(DizBufferPlanes& src, DizBufferPlanes& dst, int code) {
    rotateSemiPlanar<unsigned short>(src, dst, code, "rotateP010");
}

// The same template with 8-bit samples. A chroma pair moves as one unit, so its byte order is kept
// and one function serves both layouts.
void rotateNV21NV12(DizBufferPlanes& src, DizBufferPlanes& dst, int code) {
    rotateSemiPlanar<unsigned char>(src, dst, code, "rotateNV21NV12");
}

// Chroma lies in two separate planes, so each plane is turned sample by sample. Plane i goes to
// plane i, which makes the order of the two chroma planes irrelevant.
void rotateYV12I420(DizBufferPlanes& src, DizBufferPlanes& dst, int code) {
    DIZ_LOGI(ALGO_ROTATEMIRROR, "orientation %d inw %d inh %d outw %d outh %d istride %d ostride %d", code,
             int(src.width), int(src.height), int(dst.width), int(dst.height), int(src.planes[0].rowStride),
             int(dst.planes[0].rowStride));
    zoz::RotateOrient o;
    if (!orientOf(code, &o)) return;
    const int sw = int(src.width), sh = int(src.height), dw = int(dst.width), dh = int(dst.height);
    if (sw < 1 || sh < 1) return;
    if (!holdsTurned(o, sw, sh, dw, dh)) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "rotateYV12I420: destination %dx%d cannot hold %dx%d turned by code %d", dw, dh,
                 sw, sh, code);
        return;
    }
    static const char* const kNames[3] = {"plane 0", "plane 1", "plane 2"};
    for (int i = 0; i < 3; ++i) {
        // Chroma sizes round down: a 5x5 image has 2x2 chroma planes, so samples beyond that are
        // not moved.
        const int div = i == 0 ? 1 : 2;
        const int psw = sw / div, psh = sh / div, pdw = dw / div, pdh = dh / div;
        void* s = src.planes[i].data;
        void* d = dst.planes[i].data;
        // Skips just this plane: a view with luma alone still gets its luma turned.
        if (s == nullptr || d == nullptr || psw < 1 || psh < 1) continue;
        // The packed fallback uses this plane's own width, which is half the luma width for planes
        // 1 and 2.
        const int ss = src.planes[i].rowStride ? int(src.planes[i].rowStride) : psw;
        const int ds = dst.planes[i].rowStride ? int(dst.planes[i].rowStride) : pdw;
        if (planeFits("rotateYV12I420", kNames[i], o, src, dst, s, d, psw, psh, ss, pdw, pdh, ds)) {
            turnPlaneOf<unsigned char, 1>(o, s, d, psw, psh, pdw, pdh, ss, ds);
        }
    }
}
