/*
 * Answers small platform and geometry questions for the bokeh: the master type and the focus reset
 * depend on getPlatform(), while the rectangle tests depend on their arguments alone.
 */
#include "bokeh/v0/bokeh/VimvAridoRules.h"

#include "DIZHostUtils.h"

namespace android {

const char* const TAVRO_BOKEH_DEBUG_MAP[10] = {
    "no", "dump_input", "dump_input_ouput", "blur_simulate_yuv", "blur_simulate_yuvs",
    "bypass", "denoise_simulate_yuvs", "dump_upscale", "dump_all", "invalid",
};

// On platform 2, type 0 gives 0 and type 3 gives 1; on other platforms the same inputs give 1 and
// 0.
int masterTypeVimoTvArido(int type) { return ((type != 0) != (getPlatform() != 2)) ? 1 : 0; }

// Touching edges do not overlap: left 0, width 10 misses left 10.
bool isOverlap(const bokeh_rect_t& a, const bokeh_rect_t& b) {
    // 64-bit sums: face rectangles scaled from the host may reach the int32 bounds.
    auto end = [](int32_t from, int32_t size) { return static_cast<int64_t>(from) + size; };
    return end(a.left, a.width) > b.left && end(b.left, b.width) > a.left && end(a.top, a.height) > b.top &&
           end(b.top, b.height) > a.top;
}

bool isMaxlap(const bokeh_rect_t& a, const bokeh_rect_t& b) { return a.width > b.width && a.height > b.height; }

bool isNeedResetFocus() { return getPlatform() == 2; }

}  // namespace android
