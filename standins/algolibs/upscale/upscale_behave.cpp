// Pixel behaviour of the upscale stand-ins: a bilinear scale of the window they are given onto
// the whole output, luma and interleaved chroma pairs alike, with the window and sizes in the
// journal. A window equal in size to the output is copied exactly.
#include <algorithm>
#include <cstring>

#include "standin_rt.h"
#include "UpscaleLibRecords.h"

namespace {

// Scales semi-planar images for two families of library records. Each family has an adapter that
// checks the format, works out the sample size and the window, journals the call and passes plain
// pointers and byte strides to scaleImage. That function validates the geometry and runs
// scalePlane once for luma and once for chroma. Sharpening, thread and method values reach the
// journal but have no effect on the pixels.
constexpr int kBadParam = -2;
constexpr int kBadFormat = -3;
constexpr int kBadWindow = -4;

// Lets one scaling loop serve both planes, since x counts pixels in luma and pairs in chroma. The
// bytes of one sample are unit / samples.
struct Plane {
    uint8_t* data;
    int stride;   // bytes
    int width;    // pixels (pairs for chroma)
    int height;
    int unit;     // bytes of one pixel (or pair)
    int samples;  // samples in a pixel: 1 luma, 2 chroma
};

// Sample s of pixel x lies at x * unit plus s sample widths. For 16-bit chroma, with unit 4 and
// samples 2, the second sample of pair 3 is at byte 14 of its row.
int sampleAt(const Plane& p, int x, int y, int s) {
    const uint8_t* q = p.data + size_t(y) * p.stride + size_t(x) * p.unit + size_t(s) * (p.unit / p.samples);
    if (p.unit / p.samples == 2) {
        // Copied through memcpy so that the address need not be aligned to two bytes.
        uint16_t v;
        std::memcpy(&v, q, 2);
        return v;
    }
    return *q;
}

// Stores v without clamping; the interpolation cannot leave the range of its four inputs.
void putSample(const Plane& p, int x, int y, int s, int v) {
    uint8_t* q = p.data + size_t(y) * p.stride + size_t(x) * p.unit + size_t(s) * (p.unit / p.samples);
    if (p.unit / p.samples == 2) {
        const uint16_t w = uint16_t(v);
        std::memcpy(q, &w, 2);
    } else {
        *q = uint8_t(v);
    }
}

// Source position of destination index i, 16.16 fixed point, clamped to the window.
int64_t position(int i, int first, int count, int outCount) {
    // Maps pixel centres, hence the odd factor and the half pixel taken off. Scaling 2 pixels to 4
    // from first 0 gives -0.25, 0.25, 0.75 and 1.25 before the clamp. With count equal to outCount
    // the result is exactly first + i with no fraction, which is what makes the equal-size case an
    // exact copy.
    const int64_t p = int64_t(first) * 65536 + (int64_t(2 * i + 1) * count * 32768) / outCount - 32768;
    // Holds the first and last pixel of the window, so in the example above -0.25 becomes 0 and
    // 1.25 becomes 1.
    return std::min<int64_t>(std::max<int64_t>(p, int64_t(first) * 65536), int64_t(first + count - 1) * 65536);
}

void scalePlane(const Plane& src, int l, int t, int w, int h, const Plane& dst) {
    for (int y = 0; y < dst.height; ++y) {
        const int64_t py = position(y, t, h, dst.height);
        // The second row stops at the window's last row, so pixels outside the window are never
        // blended in.
        const int y0 = int(py >> 16), y1 = std::min(y0 + 1, t + h - 1);
        const int64_t fy = py & 0xFFFF;
        for (int x = 0; x < dst.width; ++x) {
            const int64_t px = position(x, l, w, dst.width);
            const int x0 = int(px >> 16), x1 = std::min(x0 + 1, l + w - 1);
            const int64_t fx = px & 0xFFFF;
            for (int s = 0; s < src.samples; ++s) {
                // Each axis has weights that add up to 65536. With 16-bit samples the sums outgrow
                // 32 bits, hence the 64-bit arithmetic.
                const int64_t top = sampleAt(src, x0, y0, s) * (65536 - fx) + sampleAt(src, x1, y0, s) * fx;
                const int64_t bottom = sampleAt(src, x0, y1, s) * (65536 - fx) + sampleAt(src, x1, y1, s) * fx;
                // The two weightings multiply by 2^32 in total, and adding 2^31 before the shift
                // rounds to nearest. Values 10 and 20 in both rows with fx 16384 give 12.5, stored
                // as 13.
                const int64_t v = (top * (65536 - fy) + bottom * fy + (int64_t(1) << 31)) >> 32;
                putSample(dst, x, y, s, int(v));
            }
        }
    }
}

// Scales a semi-planar image: luma window (l, t, w, h), chroma at half of it.
int scaleImage(uint8_t* inY, int inYStride, uint8_t* inC, int inCStride, int inW, int inH, uint8_t* outY,
               int outYStride, uint8_t* outC, int outCStride, int outW, int outH, int sampleBytes, int l, int t,
               int r, int b) {
    if (inY == nullptr || inC == nullptr || outY == nullptr || outC == nullptr || inW < 2 || inH < 2 || outW < 2 ||
        outH < 2)
        return kBadParam;
    // Right and bottom are exclusive. A window that leaves the image is refused, not clipped, and
    // nothing has been written by then.
    if (l < 0 || t < 0 || r > inW || b > inH || r - l < 2 || b - t < 2) return kBadWindow;
    const Plane sy{inY, inYStride, inW, inH, sampleBytes, 1};
    const Plane dy{outY, outYStride, outW, outH, sampleBytes, 1};
    scalePlane(sy, l, t, r - l, b - t, dy);
    // Chroma has half the size each way, and halving rounds down: a luma window from 11 to 30
    // becomes 9 pairs starting at pair 5. It stays inside the chroma plane because the luma window
    // was checked. The two samples of a pair are interpolated separately, so their order is kept.
    const Plane sc{inC, inCStride, inW / 2, inH / 2, 2 * sampleBytes, 2};
    const Plane dc{outC, outCStride, outW / 2, outH / 2, 2 * sampleBytes, 2};
    scalePlane(sc, l / 2, t / 2, (r - l) / 2, (b - t) / 2, dc);
    return 0;
}

}  // namespace

// Visidon records: 8 NV21 and 9 NV12 (8-bit), 17 P010. rowStridesInSamples: the newer interface
// gives 16-bit row strides in samples.
int standinUpscaleVD(const _VDYUVMultiPlaneImage* in, _VDYUVMultiPlaneImage* out, const _VDRect* roi, bool rowStridesInSamples,
            float sharpen, int threads) {
    if (in == nullptr || out == nullptr) return kBadParam;
    const int sample = in->format == 17 ? 2 : 1;
    if ((in->format != 8 && in->format != 9 && in->format != 17) || out->format != in->format) return kBadFormat;
    // Turns sample strides into bytes for the 16-bit format only: 1920 samples become 3840 bytes,
    // while 8-bit strides pass unchanged.
    const int k = sample == 2 && rowStridesInSamples ? 2 : 1;
    const _VDRect w = roi != nullptr ? *roi : _VDRect{0, 0, in->width, in->height};
    standin_journal(standin_self(),
                    "scale format %d in %dx%d stride %d out %dx%d stride %d window %d,%d,%d,%d sharpen %.2f threads %d",
                    in->format, in->width, in->height, in->yRowStride * k, out->width, out->height, out->yRowStride * k,
                    w.left, w.top, w.right, w.bottom, double(sharpen), threads);
    // The lower of the two chroma addresses is the start of the interleaved plane, whichever
    // component comes first. Input and output have the same format, so the pair order needs no
    // swapping.
    return scaleImage(in->y, in->yRowStride * k, std::min(in->cb, in->cr), in->cbRowStride * k, in->width, in->height,
                      out->y, out->yRowStride * k, std::min(out->cb, out->cr), out->cbRowStride * k, out->width,
                      out->height, sample, w.left, w.top, w.right, w.bottom);
}

namespace {

// A null roi means the whole image. The runtime record is required even though its values are only
// journalled.
int scaleMaker(_YUVMultiPlaneImage* in, _YUVMultiPlaneImage* out, const _Rect* roi, const _UpScaleRuntimeParams* p) {
    if (in == nullptr || out == nullptr || p == nullptr) return kBadParam;
    if ((in->format != 8 && in->format != 9 && in->format != 18) || out->format != in->format) return kBadFormat;
    // The sample size follows the bit depth and not the format number. Row strides are taken as
    // bytes in either case.
    const int sample = in->bitDepth > 8 ? 2 : 1;
    const _Rect w = roi != nullptr ? *roi : _Rect{0, 0, in->width, in->height};
    standin_journal(standin_self(),
                    "scale format %d depth %d in %dx%d stride %d fd %d out %dx%d stride %d window %d,%d,%d,%d "
                    "method %d threads %d sharpen %d",
                    in->format, in->bitDepth, in->width, in->height, in->rowStride[0], in->fd, out->width, out->height,
                    out->rowStride[0], w.left, w.top, w.right, w.bottom, p->scaleMethod, p->numThreads, p->sharpen);
    return scaleImage(in->plane[0], in->rowStride[0], in->plane[1], in->rowStride[1], in->width, in->height,
                      out->plane[0], out->rowStride[0], out->plane[1], out->rowStride[1], out->width, out->height,
                      sample, w.left, w.top, w.right, w.bottom);
}

}  // namespace

_ErrorType behave_UpScaleImage(_YUVMultiPlaneImage* in, _YUVMultiPlaneImage* out, _UpScaleRuntimeParams* p) {
    return scaleMaker(in, out, nullptr, p);
}

_ErrorType behave_UpScaleImageFromROI(_YUVMultiPlaneImage* in, _YUVMultiPlaneImage* out, _Rect* roi,
                                      _UpScaleRuntimeParams* p) {
    // Refused here because scaleMaker would take a null window as a request for the whole image.
    if (roi == nullptr) return kBadParam;
    return scaleMaker(in, out, roi, p);
}

// The same formats that scaleMaker accepts; the two lists have to change together.
int behave_UpScale_IsSupportedFormat(int format) { return format == 8 || format == 9 || format == 18; }
