// Eye-enhancement stand-in ("EyeTune", first-generation table): journals the block it is handed
// and the image planes; brightens luma by 40 in the 3 x 3 square around every visible landmark of
// the faces of the block.
#include <algorithm>
#include <cstdint>

#include "EyeTuneRecords.h"
#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

// Points lie face after face, 296 to a face and three ints to a point, so the points of face 1
// begin at int 888.
constexpr int kPoints = 296;

}  // namespace

int behave_eyetune_processImage(void* h, algov1::Image* in, algov1::Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra2;
    const auto* b = static_cast<const android::EyeTuneInitRecord*>(extra1);
    // These tests come before the journal call because its arguments read the block and the first
    // two planes of the input record.
    if (in == nullptr || out == nullptr || b == nullptr || in->planes[0].data == nullptr) return -2;
    standin_journal(standin_self(),
                    "process %dx%d stride %d scanline %d nv21 %d faces %d chroma +%ld size %d model %s pfb %s",
                    b->width, b->height, b->stride, b->scanline, b->nv21, b->faceNum,
                    static_cast<long>(in->planes[1].data - in->planes[0].data), in->imageBufferSize,
                    standin_str(b->modelFolder), standin_str(b->pfbFolder));
    // A refused block has already been journaled here. A count of 0 passes even with null points,
    // since the loops below then read none.
    if (b->faceNum < 0 || (b->faceNum > 0 && b->points == nullptr)) return -3;
    int lit = 0;
    // Brightening works in place on the luma that out already holds; no pixel is copied over from
    // in.
    uint8_t* y = out->planes[0].data;
    for (int f = 0; f < b->faceNum; ++f)
        for (int p = 0; p < kPoints; ++p) {
            const int32_t* t = b->points + (f * kPoints + p) * 3;
            if (t[2] == 0) continue;
            ++lit;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = t[0] + dx, py = t[1] + dy;
                    // Clipping is per pixel, so a point on the border still lights the part of its
                    // square inside the image.
                    if (px < 0 || py < 0 || px >= b->width || py >= b->height) continue;
                    uint8_t& v = y[static_cast<size_t>(py) * b->stride + px];
                    // The sum is an int, so 230 + 40 = 270 is capped at 255 instead of wrapping to
                    // 14. Where squares overlap, a pixel is raised once per square.
                    v = static_cast<uint8_t>(std::min(255, v + 40));
                }
        }
    standin_journal(standin_self(), "lit %d points of %d faces", lit, b->faceNum);
    return 0;
}
