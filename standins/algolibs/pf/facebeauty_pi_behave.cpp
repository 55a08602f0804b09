// Face-beauty stand-in (first-generation table): journals its records; softens luma inside the
// person mask (mask >= 0.5) towards the 3 x 3 mean by strength percent.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PfV2Records.h"
#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

// Blends masked pixels of a luma plane towards their local mean, in place, for 8-bit or 16-bit
// samples. The image entry point checks its records, picks the sample type from the input format
// and hands soften the luma plane with the strength. Its "out" image is read as the mask and never
// written; the result lands in the input image. Init only journals its record and creates a
// handle, which processing ignores.
template <typename T>
void soften(uint8_t* plane, int stride, int w, int h, const algov1::Image& mask, int strength) {
    // The stride is in bytes and the mask holds 4-byte floats, so a 2560-byte row has 640 entries.
    const int maskStride = mask.planes[0].stride / 4;
    const auto* m = reinterpret_cast<const float*>(mask.planes[0].data);
    // A tightly packed copy of the plane: the means must read original neighbours, not ones this
    // pass has already softened.
    std::vector<T> src(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&src[static_cast<size_t>(y) * w], plane + static_cast<size_t>(y) * stride, w * sizeof(T));
    // Mask and image share pixel coordinates without scaling; pixels beyond the mask's extent stay
    // as they are.
    for (int y = 0; y < h && y < mask.planes[0].scanline; ++y)
        for (int x = 0; x < w && x < maskStride; ++x) {
            if (m[static_cast<size_t>(y) * maskStride + x] < 0.5f) continue;
            int sum = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = x + dx, py = y + dy;
                    // Neighbours outside the image are left out of sum and count, so a corner
                    // averages 4 samples in an image of at least 2 x 2. The centre always counts,
                    // which keeps n above zero.
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    sum += src[static_cast<size_t>(py) * w + px];
                    ++n;
                }
            // Moves v by strength percent of its distance to the mean: v 100, mean 130 and
            // strength 50 give 115.
            const int v = src[static_cast<size_t>(y) * w + x];
            T* out = reinterpret_cast<T*>(plane + static_cast<size_t>(y) * stride) + x;
            *out = static_cast<T>(v + (sum / n - v) * strength / 100);
        }
}

}  // namespace

int behave_fbpi_algoInitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return -2;
    android::FaceBeautyInit r;
    std::memcpy(&r, param, sizeof(r));
    standin_journal_record(standin_self(), "init", param, sizeof(r));
    standin_journal(standin_self(), "init %dx%d stride %d scanline %d flags %d %d", r.width, r.height, r.stride,
                    r.scanline, r.wideInput, r.narrowInput);
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_fbpi_processImage(void* h, algov1::Image* in, algov1::Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra2;
    if (in == nullptr || out == nullptr || extra1 == nullptr || in->planes[0].data == nullptr ||
        out->planes[0].data == nullptr)
        return -2;
    android::FaceBeautyParams p;
    std::memcpy(&p, extra1, sizeof(p));
    standin_journal(standin_self(),
                    "soften strength %d %d %d buffer %s image %dx%d format %d mask %dx%d row %d rows %d bytes %d "
                    "format %d orientation %d",
                    p.strength, p.reserved4, p.radius, standin_ptr(p.imageBuffer), in->imageWidth, in->imageHeight,
                    in->format, out->imageWidth, out->imageHeight, out->planes[0].stride, out->planes[0].scanline,
                    out->imageBufferSize, out->format, out->orientation);
    // Mask samples are read as floats, so any mask format other than 26 is refused before the
    // plane is touched.
    if (out->format != 26 || in->imageWidth <= 0 || in->imageHeight <= 0) return -2;
    // Within 0 to 100 the result stays between the sample and its mean, so it fits the sample type
    // without a clamp.
    const int strength = std::clamp(p.strength, 0, 100);
    if (in->format == 9)
        soften<uint16_t>(in->planes[0].data, in->planes[0].stride, in->imageWidth, in->imageHeight, *out, strength);
    else
        soften<uint8_t>(in->planes[0].data, in->planes[0].stride, in->imageWidth, in->imageHeight, *out, strength);
    return 0;
}
