// Behaviour of the stand-in dehaze library: the luma of the source, less its darkest value,
// stretched to the full 0..255 range, goes to the destination; the chroma is copied (pairs
// swapped when the two images differ in NV12 / NV21 order). Records handed over are journalled.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ArcDehazeRecords.h"
#include "standin_rt.h"

namespace {

using arcdehaze::Offscreen;

bool semiPlanar(uint32_t f) { return f == ASVL_PAF_NV12 || f == ASVL_PAF_NV21; }

bool valid(const Offscreen* img) {
    return img != nullptr && semiPlanar(img->u32PixelArrayFormat) && img->i32Width > 0 && img->i32Height > 0 &&
           img->ppu8Plane[0] != nullptr && img->ppu8Plane[1] != nullptr && img->pi32Pitch[0] >= img->i32Width &&
           img->pi32Pitch[1] >= img->i32Width;
}

}  // namespace

const arcdehaze::Version* behave_ARC_DEHAZE_GetVersion() {
    static arcdehaze::Version v{1, 0, 0, 0, nullptr, "2024-01-01", "standin"};
    v.Version = standin_version(standin_self());
    return &v;
}

long behave_ARC_DEHAZE_Process(void* /*handle*/, int orientation, Offscreen* src, Offscreen* dst) {
    standin_journal(standin_self(), "orientation=%d", orientation);
    standin_journal_record(standin_self(), "src", src, src != nullptr ? sizeof(*src) : 0);
    standin_journal_record(standin_self(), "dst", dst, dst != nullptr ? sizeof(*dst) : 0);
    if (!valid(src) || !valid(dst) || src->i32Width != dst->i32Width || src->i32Height != dst->i32Height) return -2;
    const int w = src->i32Width, h = src->i32Height;
    uint8_t lo = 255, hi = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = src->ppu8Plane[0] + size_t(y) * src->pi32Pitch[0];
        const auto mm = std::minmax_element(row, row + w);
        lo = std::min(lo, *mm.first);
        hi = std::max(hi, *mm.second);
    }
    const int range = hi > lo ? hi - lo : 1;
    std::vector<uint8_t> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = src->ppu8Plane[0] + size_t(y) * src->pi32Pitch[0];
        for (int x = 0; x < w; ++x) line[size_t(x)] = uint8_t((in[x] - lo) * 255 / range);
        std::memcpy(dst->ppu8Plane[0] + size_t(y) * dst->pi32Pitch[0], line.data(), size_t(w));
    }
    const bool swap = src->u32PixelArrayFormat != dst->u32PixelArrayFormat;
    for (int y = 0; y < h / 2; ++y) {
        const uint8_t* in = src->ppu8Plane[1] + size_t(y) * src->pi32Pitch[1];
        std::memcpy(line.data(), in, size_t(w));
        for (int x = 0; swap && x + 1 < w; x += 2) std::swap(line[size_t(x)], line[size_t(x) + 1]);
        std::memcpy(dst->ppu8Plane[1] + size_t(y) * dst->pi32Pitch[1], line.data(), size_t(w));
    }
    return 0;
}
