// libalgoFisheye.so: setInitParameters keeps the init record in the handle; processImage warps
// an NV21 image in place by the record's k1 and k2 (standin_fisheye::source, the chroma pairs by
// the luma position of their top-left sample).
#include <cstring>
#include <vector>

#include "standin_algobase.h"
#include "standin_fisheye.h"
#include "standin_rt.h"

namespace {

// Per-handle state: processImage returns an error until setInitParameters has set haveInit.
struct State {
    StandinFisheyeInit init;
    int32_t haveInit;
};

// Warps one plane in place. With pairs set, w and h count chroma pairs and rows, while lumaW and
// lumaH stay the full luma size that the mapping works in.
void warpPlane(uint8_t* data, int stride, int w, int h, int pairs, int lumaW, int lumaH, double k1, double k2) {
    const int bytesPerSample = pairs ? 2 : 1;
    // The source position can lie in a part already rewritten, so samples are read from an
    // untouched copy. It spans stride * h bytes, so the last row must also be a full stride long.
    std::vector<uint8_t> copy(size_t(stride) * h);
    std::memcpy(copy.data(), data, copy.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx = 0, sy = 0;
            if (pairs) {
                // Chroma is mapped in luma coordinates so that colour follows the luma warp. Pair
                // (10, 6) looks up luma (20, 12); if the source is (23, 13), halving gives pair
                // (11, 6).
                standin_fisheye::source(2 * x, 2 * y, lumaW, lumaH, k1, k2, &sx, &sy);
                sx /= 2;
                sy /= 2;
            } else {
                standin_fisheye::source(x, y, w, h, k1, k2, &sx, &sy);
            }
            // Both bytes of a chroma pair move together, so their order is kept.
            std::memcpy(data + size_t(y) * stride + x * bytesPerSample,
                        copy.data() + size_t(sy) * stride + sx * bytesPerSample, bytesPerSample);
        }
    }
}

}  // namespace

int behave_setInitParameters(void* h, void* params, int value) {
    standin_lib* lib = standin_self();
    // Checked before the state is touched, so a refused call leaves an earlier record in effect.
    if (params == nullptr || value != 0) return STANDIN_ALGO_BAD_PARAM;
    auto* state = static_cast<State*>(h);
    // The record is copied, so the caller may release it once this returns.
    std::memcpy(&state->init, params, sizeof(state->init));
    state->haveInit = 1;
    const StandinFisheyeInit& p = state->init;
    standin_journal(lib,
                    "init f=%g width=%d height=%d sensorWidth=%d sensorHeight=%d processMode=%d forwardType=%d "
                    "backward=%d k1=%.9g k2=%.9g",
                    p.f, p.width, p.height, p.sensorWidth, p.sensorHeight, p.processMode, p.forwardType, p.backward,
                    p.k1, p.k2);
    return 0;
}

int behave_processImage(void* h, algov1::Image* in, algov1::Image* out, void* extra1, void* extra2) {
    (void)extra2;
    standin_lib* lib = standin_self();
    auto* state = static_cast<State*>(h);
    if (in == nullptr || out == nullptr || extra1 == nullptr || !state->haveInit) return STANDIN_ALGO_BAD_PARAM;
    const int w = in->imageWidth, hgt = in->imageHeight;
    if (in->format != 5 || in->numPlane < 2 || in->planes[0].data == nullptr || in->planes[1].data == nullptr ||
        w < 2 || hgt < 2)
        return STANDIN_ALGO_BAD_PARAM;
    // With a separate output the planes are copied across first and the warp then runs on the
    // output alone, leaving the input's pixels as they were. When both are the same image the copy
    // is not needed.
    if (out != in) {
        standin_px_copy(in->planes[0].data, in->planes[0].stride, out->planes[0].data, out->planes[0].stride, w, hgt);
        // The chroma width is w bytes, since w / 2 pairs of two bytes fill a row.
        standin_px_copy(in->planes[1].data, in->planes[1].stride, out->planes[1].data, out->planes[1].stride, w,
                        hgt / 2);
    }
    const double k1 = state->init.k1, k2 = state->init.k2;
    standin_journal(lib, "warp %dx%d stride=%d k1=%.9g k2=%.9g", w, hgt, in->planes[0].stride, k1, k2);
    warpPlane(out->planes[0].data, out->planes[0].stride, w, hgt, 0, w, hgt, k1, k2);
    // Halves round down: a 641 x 481 image warps 320 x 240 pairs.
    warpPlane(out->planes[1].data, out->planes[1].stride, w / 2, hgt / 2, 1, w, hgt, k1, k2);
    return 0;
}
