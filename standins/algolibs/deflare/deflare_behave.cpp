// Behaviour of the stand-in deflare library: the ghost is the luma samples of at least 240; each
// takes the mean of the frame's other luma samples, in the output image (which may be the input).
// The image records handed over are journalled. A release frees the handle and answers the
// control's "release_status" (default 0).
#include <cstdint>
#include <vector>

#include "standin_algobase.h"
#include "standin_rt.h"

int behave_deflareProcess(void* /*h*/, InputImage* in, Image* out, void* /*extra1*/, void* /*extra2*/) {
    if (in == nullptr || in->image == nullptr || out == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const Image& src = *in->image;
    standin_journal_record(standin_self(), "input", &src, sizeof(src));
    standin_journal_record(standin_self(), "output", out, sizeof(*out));
    const StandinAlgoPlane& sp = src.planes[0];
    const StandinAlgoPlane& dp = out->planes[0];
    if (sp.data == nullptr || dp.data == nullptr || sp.width <= 0 || sp.height <= 0 || sp.width != dp.width ||
        sp.height != dp.height || sp.stride < sp.width || dp.stride < dp.width)
        return STANDIN_ALGO_BAD_PARAM;
    long long sum = 0, count = 0;
    for (int y = 0; y < sp.height; ++y)
        for (int x = 0; x < sp.width; ++x) {
            const uint8_t v = sp.data[size_t(y) * sp.stride + x];
            if (v < 240) sum += v, ++count;
        }
    const uint8_t fill = uint8_t(count > 0 ? sum / count : 0);
    int ghost = 0;
    for (int y = 0; y < sp.height; ++y)
        for (int x = 0; x < sp.width; ++x) {
            const uint8_t v = sp.data[size_t(y) * sp.stride + x];
            ghost += v >= 240 ? 1 : 0;
            dp.data[size_t(y) * dp.stride + x] = v >= 240 ? fill : v;
        }
    standin_journal(standin_self(), "ghost samples=%d fill=%d", ghost, int(fill));
    return 0;
}

int behave_deflareRelease(void* h, void* /*param*/) {
    standin_lib* L = standin_self();
    if (!standin_handle_free(L, h)) return STANDIN_ALGO_BAD_PARAM;
    return static_cast<int>(standin_control_int(L, "release_status", 0));
}
