// Crop, scale and binning helpers of the host.
#include "DIZFormatConverter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZRaw10.h"
#include "HostCoreLog.h"

namespace {

// Scales images between locked views or plain buffer descriptions, and averages 2x2 blocks of raw
// samples into one. Both kinds of scale input are first turned into an ImageV, which gives each
// channel its own address, strides and size, so one resampler serves all the supported formats.
// The path is fromPlanes or fromInfo, then validate, compatible, region, and scalePlane once per
// plane. The binning functions stand apart from that path and share only the forced result held
// here, which is atomic so that it can be set from another thread.
std::atomic<int> gBinningFault{0};

// Images scale within one family. Yuv8 and P010 have separate u and v views; Single means
// everything is in one plane.
enum class Family { None, Yuv8, P010, Single };

// One channel set seen as a grid: sample (x, y) is at data + y * rowStride + x * colStride, with
// both strides in bytes. Interleaved chroma becomes two such views over the same memory.
struct PlaneV {
    uint8_t* data = nullptr;
    uint32_t rowStride = 0;
    uint32_t colStride = 0;
    uint32_t w = 0;  // samples per row
    uint32_t h = 0;  // rows
};

struct ImageV {
    uint32_t format = 0;
    uint32_t w = 0;
    uint32_t h = 0;
    Family family = Family::None;
    uint32_t sampleBytes = 1;  // bytes of one channel sample
    uint32_t channels = 1;     // samples per pixel of each plane
    PlaneV y, u, v;            // u and v only for 4:2:0
};

// Sets both outputs to 1 first, so the cases below state just what differs.
Family familyOf(uint32_t f, uint32_t* sampleBytes, uint32_t* channels) {
    *sampleBytes = 1;
    *channels = 1;
    switch (f) {
        case DIZ_FMT_NV21:
        case DIZ_FMT_YCBCR_420_888: return Family::Yuv8;
        case DIZ_FMT_P010:
        case DIZ_FMT_P010_QC: *sampleBytes = 2; return Family::P010;
        case DIZ_FMT_Y8: return Family::Single;
        case DIZ_FMT_Y16: *sampleBytes = 2; return Family::Single;
        case DIZ_FMT_RGB_888: *channels = 3; return Family::Single;
        case DIZ_FMT_RGBA_8888: *channels = 4; return Family::Single;
        default: return Family::None;
    }
}

bool planeFits(const PlaneV& p, uint32_t pixelBytes, const char* what) {
    if (p.data == nullptr) {
        HOST_LOGE("DIZFormatConverter: %s plane has no address", what);
        return false;
    }
    // The last sample needs only its own bytes, not a whole colStride. For 4 samples at colStride
    // 2 and 1 byte each, 3 * 2 + 1 = 7 bytes are enough. The 64-bit product keeps large sizes from
    // wrapping, and w is at least 1 because makeImage refuses zero sizes.
    if (p.colStride < pixelBytes ||
        uint64_t{p.w - 1} * p.colStride + pixelBytes > p.rowStride) {
        HOST_LOGE("DIZFormatConverter: %s plane of %u samples does not fit row stride %u / col stride %u", what,
                  p.w, p.rowStride, p.colStride);
        return false;
    }
    return true;
}

// Builds the view; `chroma` is the address of the interleaved chroma plane's first byte, or
// explicit u/v addresses when given.
bool makeImage(uint32_t format, uint32_t w, uint32_t h, ImageV* img, const char* what) {
    img->format = format;
    img->w = w;
    img->h = h;
    img->family = familyOf(format, &img->sampleBytes, &img->channels);
    if (img->family == Family::None) {
        HOST_LOGE("DIZFormatConverter: %s format 0x%x not supported", what, format);
        return false;
    }
    if (w == 0 || h == 0) {
        HOST_LOGE("DIZFormatConverter: %s size %ux%u", what, w, h);
        return false;
    }
    img->y.w = w;
    img->y.h = h;
    // Chroma sizes round up so that an odd last column or row has a sample: width 5 gives 3.
    img->u.w = img->v.w = (w + 1) / 2;
    img->u.h = img->v.h = (h + 1) / 2;
    return true;
}

bool validate(const ImageV& img, const char* what) {
    const uint32_t px = img.sampleBytes * img.channels;
    if (!planeFits(img.y, px, what)) return false;
    if (img.family == Family::Single) return true;
    return planeFits(img.u, img.sampleBytes, what) && planeFits(img.v, img.sampleBytes, what);
}

bool fromPlanes(const DizBufferPlanes& p, ImageV* img, const char* what) {
    if (!makeImage(p.format, p.width, p.height, img, what)) return false;
    const uint32_t sb = img->sampleBytes;
    const DizBufferPlane& p0 = p.planes[0];
    img->y.data = static_cast<uint8_t*>(p0.data);
    img->y.rowStride = p0.rowStride;
    // A colStride of 0 is taken as packed pixels; the chroma planes below treat it likewise.
    img->y.colStride = p0.colStride ? p0.colStride : sb * img->channels;
    // A scanline of 0 means the row count is not stated, and the check is skipped.
    if (p0.scanline != 0 && p0.scanline < p.height) {
        HOST_LOGE("DIZFormatConverter: %s plane 0 has %u rows for height %u", what, p0.scanline, p.height);
        return false;
    }
    if (img->family != Family::Single) {
        const DizBufferPlane& p1 = p.planes[1];
        const DizBufferPlane& p2 = p.planes[2];
        if (p1.scanline != 0 && p1.scanline < img->u.h) {
            HOST_LOGE("DIZFormatConverter: %s chroma plane has %u rows for %u", what, p1.scanline, img->u.h);
            return false;
        }
        PlaneV first, second;
        first.data = static_cast<uint8_t*>(p1.data);
        first.rowStride = p1.rowStride;
        first.colStride = p1.colStride ? p1.colStride : 2 * sb;
        second = first;
        // Without an address for plane 2, the second channel is taken to be interleaved, one
        // sample after the first.
        if (p2.data != nullptr) {
            second.data = static_cast<uint8_t*>(p2.data);
            second.rowStride = p2.rowStride ? p2.rowStride : p1.rowStride;
            second.colStride = p2.colStride ? p2.colStride : first.colStride;
        } else if (first.data != nullptr) {
            second.data = first.data + sb;
        }
        first.w = second.w = img->u.w;
        first.h = second.h = img->u.h;
        // Plane 1 is V for NV21, U otherwise.
        if (p.format == DIZ_FMT_NV21) {
            img->v = first;
            img->u = second;
        } else {
            img->u = first;
            img->v = second;
        }
    }
    return validate(*img, what);
}

bool fromInfo(const buffer_info_t* b, ImageV* img, const char* what) {
    if (b == nullptr) {
        HOST_LOGE("DIZFormatConverter: null %s image", what);
        return false;
    }
    if (!makeImage(b->format, b->width, b->height, img, what)) return false;
    const uint32_t sb = img->sampleBytes;
    img->y.data = static_cast<uint8_t*>(b->data);
    img->y.rowStride = b->stride;
    img->y.colStride = sb * img->channels;
    // The chroma plane is taken to follow directly after height rows of luma, with the same
    // stride. When data is null the chroma views stay empty and validate refuses the image on its
    // y plane.
    if (img->family != Family::Single && b->data != nullptr) {
        PlaneV first;
        first.data = static_cast<uint8_t*>(b->data) + size_t{b->stride} * b->height;
        first.rowStride = b->stride;
        first.colStride = 2 * sb;
        first.w = img->u.w;
        first.h = img->u.h;
        PlaneV second = first;
        second.data += sb;
        img->u = b->format == DIZ_FMT_NV21 ? second : first;
        img->v = b->format == DIZ_FMT_NV21 ? first : second;
    }
    return validate(*img, what);
}

// Within a 4:2:0 family the formats may differ, as NV21 into YCBCR_420_888, because u and v are
// already told apart. Single images must match exactly, since their channel counts and sample
// sizes can differ. scaleImages relies on this when it uses the source's sampleBytes for both
// sides.
bool compatible(const ImageV& s, const ImageV& d) {
    if (s.family != d.family || (s.family == Family::Single && s.format != d.format)) {
        HOST_LOGE("DIZFormatConverter: cannot scale format 0x%x into 0x%x", s.format, d.format);
        return false;
    }
    return true;
}

// Region of the source in luma pixels, cut to the image; false when nothing is left.
bool region(const ImageV& s, const APSRECT* roi, double r[4]) {
    if (roi == nullptr) {
        r[0] = r[1] = 0;
        r[2] = s.w;
        r[3] = s.h;
        return true;
    }
    const uint64_t x0 = std::min<uint64_t>(roi->left, s.w), y0 = std::min<uint64_t>(roi->top, s.h);
    // The sum is made in 64 bits so that left + width cannot wrap. With left 90 and width 20 in an
    // image 100 wide, x0 is 90 and x1 is 100, which leaves 10 columns and a warning.
    const uint64_t x1 = std::min<uint64_t>(uint64_t{roi->left} + roi->width, s.w);
    const uint64_t y1 = std::min<uint64_t>(uint64_t{roi->top} + roi->height, s.h);
    if (x1 <= x0 || y1 <= y0) {
        HOST_LOGE("DIZFormatConverter: region (%u, %u, %u, %u) is empty in %ux%u", roi->left, roi->top,
                  roi->width, roi->height, s.w, s.h);
        return false;
    }
    if (x1 - x0 != roi->width || y1 - y0 != roi->height) {
        HOST_LOGW("DIZFormatConverter: region (%u, %u, %u, %u) cut to the %ux%u image", roi->left, roi->top,
                  roi->width, roi->height, s.w, s.h);
    }
    r[0] = static_cast<double>(x0);
    r[1] = static_cast<double>(y0);
    r[2] = static_cast<double>(x1 - x0);
    r[3] = static_cast<double>(y1 - y0);
    return true;
}

inline uint32_t load(const uint8_t* p, uint32_t sb) {
    if (sb == 1) return *p;
    // The copy through memcpy allows addresses that are not aligned for 16 bits.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void store(uint8_t* p, uint32_t sb, uint32_t v) {
    if (sb == 1) {
        *p = static_cast<uint8_t>(v);
        return;
    }
    const uint16_t s = static_cast<uint16_t>(v);
    std::memcpy(p, &s, 2);
}

// Where one destination position reads along an axis: two source indices and the blend between
// them. Nearest mode sets both to the same index with weight 0, so scalePlane needs no separate
// branch.
struct Tap {
    uint32_t i0, i1;
    double f;  // weight of i1
};

// Source positions for each destination position along one axis.
std::vector<Tap> taps(double start, double len, uint32_t dstLen, uint32_t planeLen, bool nearest) {
    std::vector<Tap> t(dstLen);
    // Positions stay inside the region and the plane (a chroma region can be under one sample).
    const double last = std::min(std::ceil(start + len), static_cast<double>(planeLen)) - 1.0;
    // hi is the last sample the region touches. lo must not exceed it, because std::clamp requires
    // ordered bounds. A chroma region starting at 1.5 with length 0.5 gives hi 1, and lo drops
    // from 1.5 to 1.
    const double hi = std::max(last, std::floor(start));
    const double lo = std::min(start, hi);
    for (uint32_t i = 0; i < dstLen; ++i) {
        // Centre of destination cell i in source units. Scaling 4 samples to 2 gives 1.0 and 3.0,
        // which nearest mode uses as indices 1 and 3.
        double pos = start + (i + 0.5) * len / dstLen;
        if (nearest) {
            pos = std::clamp(std::floor(pos), std::floor(lo), hi);
            t[i] = {static_cast<uint32_t>(pos), static_cast<uint32_t>(pos), 0.0};
            continue;
        }
        // Sample centres lie at index + 0.5, hence the shift back by a half. In the 4 to 2 case,
        // 1.0 becomes 0.5, so samples 0 and 1 are blended equally.
        pos = std::clamp(pos - 0.5, lo, hi);
        const double base = std::floor(pos);
        const uint32_t i0 = static_cast<uint32_t>(base);
        // At the region's end both indices become hi, so the blend never reads past it.
        const uint32_t i1 = std::min(i0 + 1, static_cast<uint32_t>(hi));
        t[i] = {i0, i1, pos - base};
    }
    return t;
}

void scalePlane(const PlaneV& s, const double r[4], const PlaneV& d, uint32_t sb, uint32_t channels,
                bool nearest) {
    // Positions are worked out once per axis and reused for the whole plane. The source and
    // destination must not overlap, as output is written while input is still being read.
    const std::vector<Tap> tx = taps(r[0], r[2], d.w, s.w, nearest);
    const std::vector<Tap> ty = taps(r[1], r[3], d.h, s.h, nearest);
    for (uint32_t y = 0; y < d.h; ++y) {
        const uint8_t* row0 = s.data + size_t{ty[y].i0} * s.rowStride;
        const uint8_t* row1 = s.data + size_t{ty[y].i1} * s.rowStride;
        uint8_t* out = d.data + size_t{y} * d.rowStride;
        const double fy = ty[y].f;
        for (uint32_t x = 0; x < d.w; ++x) {
            const size_t c0 = size_t{tx[x].i0} * s.colStride, c1 = size_t{tx[x].i1} * s.colStride;
            const double fx = tx[x].f;
            for (uint32_t c = 0; c < channels; ++c) {
                const size_t k = size_t{c} * sb;
                const double a = load(row0 + c0 + k, sb), b = load(row0 + c1 + k, sb);
                const double e = load(row1 + c0 + k, sb), f = load(row1 + c1 + k, sb);
                const double top = a + (b - a) * fx, bottom = e + (f - e) * fx;
                // Blends along x in both rows, then along y. Adding 0.5 before the cast rounds to
                // nearest, which works because a blend of unsigned samples is never negative.
                store(out + size_t{x} * d.colStride + k, sb, static_cast<uint32_t>(top + (bottom - top) * fy + 0.5));
            }
        }
    }
}

int scaleImages(const ImageV& s, const ImageV& d, const APSRECT* roi, bool nearest) {
    if (!compatible(s, d)) return -1;
    double r[4];
    if (!region(s, roi, r)) return -1;
    scalePlane(s.y, r, d.y, s.sampleBytes, s.channels, nearest);
    if (s.family != Family::Single) {
        // Chroma covers the same area at half scale, and the halves may be fractional. An image 5
        // wide gives a length of 2.5 over 3 chroma samples, and taps rounds the end up so the
        // third can still be reached.
        const double rc[4] = {r[0] / 2, r[1] / 2, r[2] / 2, r[3] / 2};
        scalePlane(s.u, rc, d.u, s.sampleBytes, 1, nearest);
        scalePlane(s.v, rc, d.v, s.sampleBytes, 1, nearest);
    }
    return 0;
}

// Strides and row lengths must be in the same unit, whichever the caller uses: bytes for
// quad2binningRaw10, samples for quad2binning. The limits dw <= sw / 2 and dh <= sh / 2 keep the
// 2x2 reads inside the source; a smaller destination takes just the top-left part.
bool binArgs(const void* src, void* dst, int sw, int sh, int sstride, int dw, int dh, int dstride,
             int srcRow, int dstRow, const char* what) {
    if (src == nullptr || dst == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dw > sw / 2 ||
        dh > sh / 2 || sstride < srcRow || dstride < dstRow) {
        HOST_LOGE("%s: bad arguments src %p dst %p src %dx%d stride %d dst %dx%d stride %d", what, src, dst, sw,
                  sh, sstride, dw, dh, dstride);
        return false;
    }
    return true;
}

}  // namespace

int DIZFormatConverter::scale(DizBufferPlanes& src, DizBufferPlanes& dst, const APSRECT* roi, bool nearest) {
    ImageV s, d;
    if (!fromPlanes(src, &s, "source") || !fromPlanes(dst, &d, "destination")) return -1;
    return scaleImages(s, d, roi, nearest);
}

int DIZFormatConverter::scale(DizBufferPlanes& src, DizBufferPlanes& dst, const APSRECT& roi, bool nearest) {
    return scale(src, dst, &roi, nearest);
}

int DIZFormatConverter::scale(buffer_info_t* src, buffer_info_t* dst, const APSRECT* roi) {
    ImageV s, d;
    if (!fromInfo(src, &s, "source") || !fromInfo(dst, &d, "destination")) return -1;
    return scaleImages(s, d, roi, false);
}

int DIZFormatConverter::scale(buffer_info_t* src, buffer_info_t* dst, const APSRECT& roi) {
    return scale(src, dst, &roi);
}

// A non-zero value makes both binning functions return it at once, before they check arguments or
// write anything. It stays in force until 0 is set.
void DIZFormatConverter::failBinning(int rc) { gBinningFault = rc; }

int DIZFormatConverter::quad2binningRaw10(const void* src, void* dst, int sw, int sh, int sstride, int dw, int dh,
                                          int dstride) {
    if (gBinningFault != 0) return gBinningFault;
    // RAW10 packs 4 pixels into 5 bytes, and a partial group counts as a full one: 10 pixels need
    // 15 bytes. Sizes of zero or less pass 0 here and are refused inside binArgs.
    if (!binArgs(src, dst, sw, sh, sstride, dw, dh, dstride, sw > 0 ? (sw + 3) / 4 * 5 : 0,
                 dw > 0 ? (dw + 3) / 4 * 5 : 0, "quad2binningRaw10"))
        return -1;
    const auto* s = static_cast<const uint8_t*>(src);
    auto* d = static_cast<uint8_t*>(dst);
    std::vector<uint16_t> r0(2 * dw), r1(2 * dw), out(dw);
    for (int y = 0; y < dh; ++y) {
        dizraw10::unpackRow(s + size_t(2 * y) * sstride, 2 * dw, r0.data());
        dizraw10::unpackRow(s + size_t(2 * y + 1) * sstride, 2 * dw, r1.data());
        for (int x = 0; x < dw; ++x) {
            // Adding 2 before the shift rounds to nearest: 1, 2, 2, 2 sum to 7, and (7 + 2) >> 2
            // is 2.
            out[x] = static_cast<uint16_t>((r0[2 * x] + r0[2 * x + 1] + r1[2 * x] + r1[2 * x + 1] + 2) >> 2);
        }
        dizraw10::packRow(out.data(), dw, d + size_t(y) * dstride);
    }
    return 0;
}

int DIZFormatConverter::quad2binning(const void* src, void* dst, int sw, int sh, int sstride, int dw, int dh,
                                     int dstride) {
    if (gBinningFault != 0) return gBinningFault;
    if (!binArgs(src, dst, sw, sh, sstride, dw, dh, dstride, sw, dw, "quad2binning")) return -1;
    const auto* s = static_cast<const uint8_t*>(src);
    auto* d = static_cast<uint8_t*>(dst);
    for (int y = 0; y < dh; ++y) {
        // Strides count 16-bit samples here, so they are doubled to step through bytes. Each
        // output row uses two source rows, a and b.
        const uint8_t* a = s + size_t(2 * y) * sstride * 2;
        const uint8_t* b = a + size_t(sstride) * 2;
        uint8_t* o = d + size_t(y) * dstride * 2;
        for (int x = 0; x < dw; ++x) {
            const uint32_t sum = load(a + 4 * x, 2) + load(a + 4 * x + 2, 2) + load(b + 4 * x, 2) +
                                 load(b + 4 * x + 2, 2);
            store(o + 2 * x, 2, (sum + 2) >> 2);
        }
    }
    return 0;
}
