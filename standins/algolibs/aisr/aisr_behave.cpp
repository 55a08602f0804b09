// AI super-resolution stand-in: the output is the first input with its luma inverted; the
// strengths, the zoom, the lux and the mask (image 1) go to the journal.
#include <cstring>

#include "standin_aisr.h"
#include "standin_rt.h"

namespace standin_aisr {

// Both images need at least two planes in memory, though numPlane is not consulted. A refused call
// writes nothing, because the size and pointer checks come before the first pixel.
int invertLuma(const algov1::Image& from, algov1::Image* out) {
    if (out == nullptr || from.imageWidth != out->imageWidth || from.imageHeight != out->imageHeight ||
        from.imageWidth < 2 || from.imageHeight < 2)
        return STANDIN_ALGO_BAD_PARAM;
    for (int p = 0; p < 2; ++p)
        if (from.planes[p].data == nullptr || out->planes[p].data == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const int w = from.imageWidth, h = from.imageHeight;
    for (int y = 0; y < h; ++y) {
        // Each side steps by its own stride, so the two images may be padded differently; bytes
        // beyond the width are left as they were in the output.
        const uint8_t* s = from.planes[0].data + size_t(y) * from.planes[0].stride;
        uint8_t* d = out->planes[0].data + size_t(y) * out->planes[0].stride;
        // Black and white swap places: 0 becomes 255 and 16 becomes 239. The result always fits a
        // byte, so no clamp is needed.
        for (int x = 0; x < w; ++x) d[x] = uint8_t(255 - s[x]);
    }
    // Interleaved chroma has half the rows but the same row length in bytes: an 8x6 image copies 3
    // rows of 8 bytes.
    for (int y = 0; y < h / 2; ++y)
        std::memcpy(out->planes[1].data + size_t(y) * out->planes[1].stride,
                    from.planes[1].data + size_t(y) * from.planes[1].stride, size_t(w));
    return 0;
}

// Adds up only the visible bytes of plane 0, so stride padding cannot change the sum. A null plane
// ends the loop at once and gives 0.
long long byteSum(const algov1::Image& image) {
    long long sum = 0;
    for (int y = 0; image.planes[0].data != nullptr && y < image.imageHeight; ++y)
        for (int x = 0; x < image.imageWidth; ++x) sum += image.planes[0].data[size_t(y) * image.planes[0].stride + x];
    return sum;
}

}  // namespace standin_aisr

int behave_aisr_multiProcessImage(void* h, algov1::MultInputImage* in, algov1::Image* out, void* extra1, void* extra2,
                                  int n) {
    (void)h;
    (void)extra2;
    (void)n;
    const auto* p = static_cast<const StandinAisrParam*>(extra1);
    // The count is bounded before images[1] is looked at below.
    if (in == nullptr || p == nullptr || in->imageNum < 1 || in->imageNum > 2) return STANDIN_ALGO_BAD_PARAM;
    // Journalled before invertLuma checks the images, so a call refused for its sizes still leaves
    // its settings in the journal.
    standin_journal(standin_self(), "aisr zoom %g lux %g strengths %g %g %g images %d", double(p->zoomRatio),
                    double(p->aecLux), double(p->deltaXStrength), double(p->AITextureStrength),
                    double(p->laplaceTextureStrength), in->imageNum);
    if (in->imageNum == 2) {
        const algov1::Image& m = in->images[1];
        standin_journal(standin_self(), "aisr mask %dx%d format %d sum %lld", m.imageWidth, m.imageHeight, m.format,
                        standin_aisr::byteSum(m));
    }
    return standin_aisr::invertLuma(in->images[0], out);
}
