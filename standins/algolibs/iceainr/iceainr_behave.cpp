// AI noise-reduction stand-in: a 3 x 3 mean of the luma, applied in full or, with a mask
// (image 1), in proportion to the mask byte over 255 (nearest mask sample). Chroma is copied, its
// byte pairs swapped when the output's order differs. The record, the planes' fds, the last argument,
// the non-zero reserved bytes and the mask go to the journal.
#include <cstring>

#include "standin_iceainr.h"
#include "standin_rt.h"

namespace {

// Both images must match in size, have both planes mapped and use format 5 or 6. The formats may
// differ from each other, which the caller handles by swapping chroma bytes. The minimum of 2 x 2
// leaves at least one chroma pair to write.
bool fits(const algov1::Image& a, const algov1::Image& b) {
    if (a.imageWidth != b.imageWidth || a.imageHeight != b.imageHeight || a.imageWidth < 2 || a.imageHeight < 2)
        return false;
    for (int p = 0; p < 2; ++p)
        if (a.planes[p].data == nullptr || b.planes[p].data == nullptr) return false;
    return (a.format == 5 || a.format == 6) && (b.format == 5 || b.format == 6);
}

// Coordinates are clamped to the frame, so border pixels repeat: at (0, 0) the corner sample
// counts four times and the divisor stays 9.
uint8_t mean3(const algov1::Image& in, int x, int y) {
    const int w = in.imageWidth, h = in.imageHeight, stride = in.planes[0].stride;
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        const int yy = y + dy < 0 ? 0 : (y + dy >= h ? h - 1 : y + dy);
        for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx < 0 ? 0 : (x + dx >= w ? w - 1 : x + dx);
            sum += in.planes[0].data[size_t(yy) * stride + xx];
        }
    }
    // Adding 4 rounds to nearest: a sum of 14 gives 18 / 9 = 2, where plain division would give 1.
    return uint8_t((sum + 4) / 9);
}

int nonzero(const void* p, size_t n) {
    int count = 0;
    for (size_t i = 0; i < n; ++i) count += static_cast<const uint8_t*>(p)[i] != 0;
    return count;
}

// Steps by stride but adds only imageWidth bytes a row, so padding stays out of the sum. The total
// is 64-bit because 255 times a large mask's pixel count can pass the int range.
long long maskSum(const algov1::Image& m) {
    long long sum = 0;
    for (int y = 0; y < m.imageHeight; ++y)
        for (int x = 0; x < m.imageWidth; ++x) sum += m.planes[0].data[size_t(y) * m.planes[0].stride + x];
    return sum;
}

}  // namespace

int behave_ainr_multiProcessImage(void* h, algov1::MultInputImage* in, algov1::Image* out, void* extra1, void* extra2,
                                  int n) {
    (void)h;
    (void)extra2;
    const auto* p = static_cast<const StandinAinrParam*>(extra1);
    // One image means full strength, two means the second is the mask. This bound must come before
    // the spare size and images[imageNum] below, which rely on it.
    if (in == nullptr || out == nullptr || p == nullptr || in->imageNum < 1 || in->imageNum > 2)
        return STANDIN_ALGO_BAD_PARAM;
    const algov1::Image& frame = in->images[0];
    standin_journal(standin_self(), "ainr sensor %d noiseback %g model %s iso %d exposure %lld images %d formats %d>%d",
                    p->sensor, double(p->noiseBack), p->modelPath != nullptr ? p->modelPath : "(null)", p->exifIso,
                    static_cast<long long>(p->exposureTime), in->imageNum, frame.format, out->format);
    standin_journal(standin_self(), "ainr fds %d %d>%d %d n %d", frame.planes[0].fd, frame.planes[1].fd,
                    out->planes[0].fd, out->planes[1].fd, n);
    // Bytes the caller zeroes: the model path's tail, the reserved word, the images past the count.
    const size_t spare = sizeof(algov1::Image) * size_t(algov1::MultInputImage::kMaxImages - in->imageNum);
    standin_journal(standin_self(), "ainr nonzero reserved init %d run %d spare %d",
                    nonzero(p->initReserved, sizeof(p->initReserved)), nonzero(&p->reserved180, 4),
                    nonzero(&in->images[in->imageNum], spare) + nonzero(&in->reserved3204, 4));
    const algov1::Image* mask = nullptr;
    if (in->imageNum == 2) {
        mask = &in->images[1];
        // Checked before maskSum reads the plane. The mask need not match the frame's size, since
        // it is sampled in proportion.
        if (mask->planes[0].data == nullptr || mask->imageWidth < 1 || mask->imageHeight < 1)
            return STANDIN_ALGO_BAD_PARAM;
        standin_journal(standin_self(), "ainr mask %dx%d format %d sum %lld", mask->imageWidth, mask->imageHeight,
                        mask->format, maskSum(*mask));
    }
    // Tested after the journalling, so a call refused here still leaves its record in the journal.
    if (!fits(frame, *out)) return STANDIN_ALGO_BAD_PARAM;
    const int w = frame.imageWidth, hgt = frame.imageHeight;
    for (int y = 0; y < hgt; ++y) {
        const uint8_t* s = frame.planes[0].data + size_t(y) * frame.planes[0].stride;
        uint8_t* d = out->planes[0].data + size_t(y) * out->planes[0].stride;
        for (int x = 0; x < w; ++x) {
            int weight = 255;
            if (mask != nullptr) {
                // The product is taken in 64 bits, and x < w keeps the index inside the mask: x
                // 3999 of 4000 on a mask 1000 wide gives 999.
                const int mx = int(int64_t(x) * mask->imageWidth / w), my = int(int64_t(y) * mask->imageHeight / hgt);
                weight = mask->planes[0].data[size_t(my) * mask->planes[0].stride + mx];
            }
            // Weight 0 keeps the source and 255 gives the mean exactly. With source 100, mean 40
            // and weight 128, -7680 / 255 truncates to -30, giving 70. The result lies between
            // source and mean, so the cast cannot wrap.
            d[x] = uint8_t(s[x] + ((int(mean3(frame, x, y)) - s[x]) * weight) / 255);
        }
    }
    const bool swap = frame.format != out->format;
    // Chroma has half the luma's rows, each w bytes of interleaved pairs.
    for (int y = 0; y < hgt / 2; ++y) {
        const uint8_t* s = frame.planes[1].data + size_t(y) * frame.planes[1].stride;
        uint8_t* d = out->planes[1].data + size_t(y) * out->planes[1].stride;
        if (!swap) {
            std::memcpy(d, s, size_t(w));
            continue;
        }
        for (int x = 0; x + 1 < w; x += 2) {
            d[x] = s[x + 1];
            d[x + 1] = s[x];
        }
    }
    return 0;
}
