// PerfectColor stand-in (first-generation table): journals the records it is handed; grades the
// image by a per-channel offset of the chosen set (luma, then chroma), each pixel's share weighted
// by the person mask when the record carries one.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "PfV2Records.h"
#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

// Adds a constant offset to luma and another to chroma, chosen by the set name, and scales both
// per pixel by an optional mask. The image entry point looks the set up with curveOf and runs
// shift once per plane, in place. It takes set, mask and sample depth from the record passed with
// each image, so nothing depends on what init or the lut parameters received; those two calls only
// check, journal and, for init, create a handle.
struct Curve {
    const char* set;
    int luma, chroma;
};
// Offsets are in 8-bit steps; the 10-bit path multiplies them by 4.
constexpr Curve kCurves[] = {{"normal", 10, 0}, {"colormap", 20, 4}, {"portrait", 30, 2}, {"default", 5, 0}};

// A null or unknown name yields zero offsets, so the image keeps its values and the call still
// succeeds.
Curve curveOf(const char* set) {
    for (const Curve& c : kCurves)
        if (set != nullptr && std::strcmp(set, c.set) == 0) return c;
    return Curve{"", 0, 0};
}

// Width counts samples while stride counts bytes, so rows are located on the byte pointer before
// the cast to T. maskStep is the number of mask rows per plane row.
template <typename T>
void shift(uint8_t* plane, int stride, int width, int rows, int delta, int maxValue, const android::PerfectColorInit& r,
           int maskStep) {
    for (int y = 0; y < rows; ++y) {
        T* row = reinterpret_cast<T*>(plane + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            float weight = 1.0f;
            if (r.mask != nullptr) {
                // For chroma at half height, plane row 10 reads mask row 20.
                const int my = y * maskStep, mx = x;  // a chroma sample pair covers its two columns
                // Samples beyond the mask are left unchanged, not graded at full weight; the
                // factor 4 is the byte size of a mask float.
                if (my >= r.maskRows || mx * 4 >= r.maskRowBytes) continue;
                weight = std::clamp(r.mask[static_cast<size_t>(my) * (r.maskRowBytes / 4) + mx], 0.0f, 1.0f);
            }
            // Adding 0.5 before truncation rounds to nearest, given that the table's offsets are
            // not negative: 30 at weight 0.25 is 7.5 and adds 8.
            const int v = int(row[x]) + int(float(delta) * weight + 0.5f);
            row[x] = static_cast<T>(std::clamp(v, 0, maxValue));
        }
    }
}

}  // namespace

int behave_pc_algoInitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return -2;
    android::PerfectColorInit r;
    std::memcpy(&r, param, sizeof(r));
    standin_journal_record(standin_self(), "init", param, sizeof(r));
    standin_journal(standin_self(), "init scene %d bits %d mode %d set %s/%s %dx%d stride %d scanline %d mask %dx%d row %d rows %d %s",
                    r.scene, r.pixelFormat, r.mode, standin_str(r.lutFolder), standin_str(r.lutSet), r.width, r.height,
                    r.stride, r.scanline, r.maskWidth, r.maskHeight, r.maskRowBytes, r.maskRows, standin_ptr(r.mask));
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_pc_setInitParameters(void* h, void* params, int value) {
    (void)h;
    if (params == nullptr) return -2;
    android::PerfectColorLutParams p;
    std::memcpy(&p, params, sizeof(p));
    standin_journal(standin_self(), "lut lux %d cct %d confidence %g value %d", p.luxIndex, p.colorTemperature,
                    static_cast<double>(p.confidence), value);
    return 0;
}

int behave_pc_singleProcessImage(void* h, algov1::Image* image, void* extra1, void* extra2) {
    (void)h;
    // Both planes are required, even for a set whose chroma offset is 0.
    if (image == nullptr || extra1 == nullptr || image->planes[0].data == nullptr || image->planes[1].data == nullptr)
        return -2;
    standin_journal_record(standin_self(), "image", image, sizeof(*image));
    standin_journal(standin_self(), "second extra %s", standin_ptr(extra2));
    android::PerfectColorInit r;
    std::memcpy(&r, extra1, sizeof(r));
    const Curve c = curveOf(r.lutSet);
    standin_journal(standin_self(), "grade %dx%d format %d set %s luma %+d chroma %+d mask %s scene %d", image->imageWidth,
                    image->imageHeight, image->format, standin_str(r.lutSet), c.luma, c.chroma, standin_ptr(r.mask), r.scene);
    const int w = image->imageWidth, hgt = image->imageHeight;
    if (w <= 0 || hgt <= 0) return -2;
    // 10-bit samples occupy 16-bit words, and one 8-bit step equals four 10-bit steps: portrait
    // luma 30 becomes 120.
    if (r.pixelFormat == 10) {
        shift<uint16_t>(image->planes[0].data, image->planes[0].stride, w, hgt, c.luma * 4, 0xFFFF, r, 1);
        // The chroma plane has half the rows but still w samples in each, as its two components
        // are interleaved.
        shift<uint16_t>(image->planes[1].data, image->planes[1].stride, w, hgt / 2, c.chroma * 4, 0xFFFF, r, 2);
    } else {
        shift<uint8_t>(image->planes[0].data, image->planes[0].stride, w, hgt, c.luma, 255, r, 1);
        shift<uint8_t>(image->planes[1].data, image->planes[1].stride, w, hgt / 2, c.chroma, 255, r, 2);
    }
    return 0;
}
