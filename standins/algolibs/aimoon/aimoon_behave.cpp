// Behaviour of the stand-in AI moon library: detection finds the bounding box of the luma samples
// of at least 200 (the drawn bright disc); the run copies the input to the output and stretches
// the luma inside that box from its own range to 0..255 (a flat box becomes 255; 10-bit samples
// carry the 8-bit result in their high bits). The records handed over are journalled.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "AIMoonRecords.h"
#include "standin_rt.h"

namespace {

using arcaim::Offscreen;

bool tenBit(const Offscreen* img) { return img->u32PixelArrayFormat == arcaim::kP010; }

bool valid(const Offscreen* img) {
    return img != nullptr && img->i32Width > 0 && img->i32Height > 0 && img->ppu8Plane[0] != nullptr &&
           img->ppu8Plane[1] != nullptr && img->pi32Pitch[0] >= img->i32Width * (tenBit(img) ? 2 : 1);
}

// The 8-bit value of a luma sample.
int sample(const Offscreen* img, int x, int y) {
    const uint8_t* row = img->ppu8Plane[0] + size_t(y) * img->pi32Pitch[0];
    return tenBit(img) ? (reinterpret_cast<const uint16_t*>(row)[x] >> 8) : row[x];
}

}  // namespace

const arcaim::Version* behave_ARC_AIM_GetVersion() {
    static arcaim::Version v{{1, 0, 0, 0}, nullptr};
    v.text = standin_version(standin_self());
    return &v;
}

long behave_ARC_AIM_Detect(void* instance, Offscreen* input, arcaim::Detection* result) {
    standin_journal_record(standin_self(), "input", input, input != nullptr ? sizeof(*input) : 0);
    if (!valid(input) || result == nullptr) return -2;
    auto* box = static_cast<arcaim::Rect*>(instance);  // the handle's user block
    *box = {input->i32Width, input->i32Height, -1, -1};
    for (int y = 0; y < input->i32Height; ++y)
        for (int x = 0; x < input->i32Width; ++x)
            if (sample(input, x, y) >= 200) *box = {std::min(box->left, x), std::min(box->top, y),
                                                    std::max(box->right, x), std::max(box->bottom, y)};
    result->nNum = box->right >= 0 ? 1 : 0;
    result->rects = box;
    standin_journal(standin_self(), "detect nNum=%d [%d, %d, %d, %d]", result->nNum, box->left, box->top, box->right,
                    box->bottom);
    return 0;
}

long behave_ARC_AIM_Process(void* /*instance*/, Offscreen* input, arcaim::Detection* result, Offscreen* output) {
    standin_journal_record(standin_self(), "output", output, output != nullptr ? sizeof(*output) : 0);
    if (!valid(input) || !valid(output) || result == nullptr || input->i32Width != output->i32Width ||
        input->i32Height != output->i32Height || input->u32PixelArrayFormat != output->u32PixelArrayFormat)
        return -2;
    const int w = input->i32Width, h = input->i32Height, bytes = tenBit(input) ? 2 : 1;
    for (int p = 0; p < 2; ++p)
        for (int y = 0; y < (p == 0 ? h : h / 2); ++y)
            std::memcpy(output->ppu8Plane[p] + size_t(y) * output->pi32Pitch[p],
                        input->ppu8Plane[p] + size_t(y) * input->pi32Pitch[p], size_t(w) * bytes);
    if (result->nNum <= 0 || result->rects == nullptr) return 0;
    const arcaim::Rect r = result->rects[0];
    if (r.left < 0 || r.top < 0 || r.right >= w || r.bottom >= h || r.left > r.right || r.top > r.bottom) return -3;
    int lo = 255, hi = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) lo = std::min(lo, sample(input, x, y)), hi = std::max(hi, sample(input, x, y));
    const int range = hi - lo;
    for (int y = r.top; y <= r.bottom; ++y) {
        uint8_t* row = output->ppu8Plane[0] + size_t(y) * output->pi32Pitch[0];
        for (int x = r.left; x <= r.right; ++x) {
            const int v = range > 0 ? (sample(input, x, y) - lo) * 255 / range : 255;
            if (bytes == 2) reinterpret_cast<uint16_t*>(row)[x] = uint16_t(v << 8);
            else row[x] = uint8_t(v);
        }
    }
    return 0;
}
