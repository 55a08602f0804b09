// Preview segmentation stand-in: init journals its record and may rewrite the mask side
// (control "mask_side"); execute journals the record and writes a side x side mask: 255 inside
// the ellipse of face 0's rectangle (scaled from the image to the mask) or, without faces, of the
// centred half of the image; 0 elsewhere (at most 1024 x 1024). Control "pixels": 0 writes
// nothing. An NV21 image (format 0) is journalled as record "nv21".
#include <algorithm>
#include <cstring>

#include "standin_blurpreview.h"
#include "standin_rt.h"

namespace {

struct SegHandle {
    int32_t side;
};

}  // namespace

int behave_segInitCPP(void* params, void** handle) {
    standin_lib* L = standin_self();
    if (params == nullptr || handle == nullptr) return -1;
    auto* p = static_cast<StandinSegInit*>(params);
    standin_journal(L, "init model=%s size=%dx%d config=%s side=%d", standin_str(p->modelPath), p->width, p->height,
                    standin_str(p->configPath), p->maskSize != nullptr ? *p->maskSize : -1);
    if (p->maskSize == nullptr) return -1;
    const long long side = standin_control_int(L, "mask_side", 0);
    if (side != 0) *p->maskSize = static_cast<int32_t>(side);
    auto* h = static_cast<SegHandle*>(standin_handle_new(L, sizeof(SegHandle)));
    if (h == nullptr) return -1;
    h->side = *p->maskSize;
    *handle = h;
    return 0;
}

int behave_segExecuteCPP(void* params, void** handle) {
    standin_lib* L = standin_self();
    if (params == nullptr || handle == nullptr || !standin_handle_valid(L, *handle)) return -1;
    const auto* p = static_cast<const StandinSegProcess*>(params);
    const StandinSegFaces* f = p->faces;
    const int faces = f != nullptr ? f->count : -1;
    standin_journal(L, "execute format=%d size=%dx%d orientation=%d switch=%d faces=%d face0=%d,%d,%d,%d,%d data=%s mask=%s",
                    p->format, p->width, p->height, p->orientation, p->switchMode, faces,
                    f != nullptr ? f->marker[0] : 0, f != nullptr ? f->left[0] : 0, f != nullptr ? f->top[0] : 0,
                    f != nullptr ? f->width[0] : 0, f != nullptr ? f->height[0] : 0, standin_ptr(p->data),
                    standin_ptr(p->mask));
    if (p->mask == nullptr || p->data == nullptr || p->width <= 0 || p->height <= 0) return -1;
    if (p->format == 0)
        standin_journal_record(L, "nv21", p->data, static_cast<size_t>(p->width) * p->height * 3 / 2);
    if (standin_control_int(L, "pixels", 1) == 0) return 0;
    const int side = std::min(static_cast<const SegHandle*>(*handle)->side, 1024);
    double cx = p->width / 2.0, cy = p->height / 2.0, rx = p->width / 4.0, ry = p->height / 4.0;
    if (f != nullptr && f->count > 0 && f->width[0] > 0 && f->height[0] > 0) {
        rx = f->width[0] / 2.0;
        ry = f->height[0] / 2.0;
        cx = f->left[0] + rx;
        cy = f->top[0] + ry;
    }
    auto* m = static_cast<uint8_t*>(p->mask);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double ix = (x + 0.5) * p->width / side, iy = (y + 0.5) * p->height / side;
            const double dx = (ix - cx) / rx, dy = (iy - cy) / ry;
            m[y * side + x] = dx * dx + dy * dy <= 1.0 ? kStandinSegPerson : 0;
        }
    return 0;
}
