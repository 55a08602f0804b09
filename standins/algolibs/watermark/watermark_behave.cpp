// libwatermark_photo.so: processImage blends the slogan of its parameters into the main image
// by the rule of standin_slogan_blend.h, at x = borderX, y = imageHeight - sloganHeight - borderY.
// Main formats: 5 NV21, 6 NV12, 9 P010, 7 RGB (3 bytes per pixel). The slogan's chroma pairs are
// V,U whatever its format word says (5, 6 or 9 all accepted).
// Control keys: "fail_call" n fails the n-th processImage since the runtime was reset, with
// "fail_call_status" (default -7).
#include <cstdio>

#include "standin_rt.h"
#include "standin_slogan_blend.h"
#include "standin_watermark.h"

namespace {

bool mainKind(int32_t format, standin_wm::MainKind* kind) {
    switch (format) {
        case 5: *kind = standin_wm::MainKind::Nv21; return true;
        case 6: *kind = standin_wm::MainKind::Nv12; return true;
        case 9: *kind = standin_wm::MainKind::P010; return true;
        case 7: *kind = standin_wm::MainKind::Rgb; return true;
        default: return false;
    }
}

}  // namespace

int behave_processImage(void* h, algov1::Image* in, algov1::Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra2;
    standin_lib* lib = standin_self();
    static standin_counter* calls = standin_counter_ref(lib, "process_calls");
    standin_counter_add(calls, 1);
    const long long n = standin_counter_get(standin_lib_name(lib), "process_calls");
    const auto* p = static_cast<const StandinWmParam*>(extra1);
    const algov1::Image* s = out;  // the slogan image
    if (in == nullptr || s == nullptr || p == nullptr || p->sloganImage != s) return STANDIN_ALGO_BAD_PARAM;
    standin_journal(lib,
                    "slogan main=%dx%d fmt=%d planes=%d slogan=%dx%d fmt=%d planes=%d border=(%d,%d) image=%ux%u "
                    "display=%ux%u ref=%u slogan fds=(%d,%d,%d) main fds=(%d,%d)",
                    in->imageWidth, in->imageHeight, in->format, in->numPlane, s->imageWidth, s->imageHeight,
                    s->format, s->numPlane, p->borderX, p->borderY, p->imageWidth, p->imageHeight, p->displayWidth,
                    p->displayHeight, p->refWidth, s->planes[0].fd, s->planes[1].fd, s->planes[2].fd, in->planes[0].fd,
                    in->planes[1].fd);
    if (standin_control_int(lib, "fail_call", 0) == n) return static_cast<int>(standin_control_int(lib, "fail_call_status", -7));
    standin_wm::Main m;
    if (!mainKind(in->format, &m.kind) || in->planes[0].data == nullptr) return STANDIN_ALGO_BAD_PARAM;
    if (m.kind != standin_wm::MainKind::Rgb && (in->numPlane < 2 || in->planes[1].data == nullptr))
        return STANDIN_ALGO_BAD_PARAM;
    if (s->numPlane != 3 || s->planes[0].data == nullptr || s->planes[1].data == nullptr || s->planes[2].data == nullptr ||
        (s->format != 5 && s->format != 6 && s->format != 9))
        return STANDIN_ALGO_BAD_PARAM;
    m.width = in->imageWidth;
    m.height = in->imageHeight;
    m.luma = in->planes[0].data;
    m.lumaStride = in->planes[0].stride;
    m.chroma = m.kind == standin_wm::MainKind::Rgb ? nullptr : in->planes[1].data;
    m.chromaStride = in->planes[1].stride;
    standin_wm::Slogan sl;
    sl.width = s->imageWidth;
    sl.height = s->imageHeight;
    sl.luma = s->planes[0].data;
    sl.lumaStride = s->planes[0].stride;
    sl.chroma = s->planes[1].data;
    sl.chromaStride = s->planes[1].stride;
    sl.alpha = s->planes[2].data;
    sl.alphaStride = s->planes[2].stride;
    const long long yAt = static_cast<long long>(p->imageHeight) - sl.height - p->borderY;
    const int y = yAt < -(1 << 30) ? -(1 << 30) : yAt > (1 << 30) ? (1 << 30) : static_cast<int>(yAt);
    standin_wm::blend(m, sl, p->borderX, y);
    return 0;
}
