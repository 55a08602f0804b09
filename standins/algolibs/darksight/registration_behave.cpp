// Frame-registration stand-in: the mean of the used frames into the output plane. Control keys
// "frames_used" (default: all) and "rect_top", "rect_left", "rect_right", "rect_bottom" script
// the answers; every argument is journalled.
#include <cstdint>

#include "standin_rt.h"

int behave_tzNoxviewPreProcess(void** frames, void* output, int count, int* used, int width, int height, int level,
                               int five, float wbR, float wbB, float scale, float zoom, float lux, float kick, int zero,
                               void* result, int bayer, int black0, int black1, int black3) {
    standin_lib* self = standin_self();
    standin_journal(self,
                    "registration count %d %dx%d level %d five %d wb %g %g scale %g zoom %g lux %g kick %g zero %d "
                    "bayer %d black %d %d %d",
                    count, width, height, level, five, double(wbR), double(wbB), double(scale), double(zoom),
                    double(lux), double(kick), zero, bayer, black0, black1, black3);
    if (frames == nullptr || output == nullptr || used == nullptr || result == nullptr || width <= 0 || height <= 0)
        return -1;
    int n = standin_control_int(self, "frames_used", count);
    if (n < 1 || n > count || n > 12) n = count < 12 ? count : 12;
    for (int i = 0; i < n; ++i)
        if (frames[i] == nullptr) return -1;
    auto* out = static_cast<uint16_t*>(output);
    const size_t pixels = size_t(width) * size_t(height);
    for (size_t p = 0; p < pixels; ++p) {
        uint32_t sum = 0;
        for (int i = 0; i < n; ++i) sum += static_cast<const uint16_t*>(frames[i])[p];
        out[p] = uint16_t(sum / uint32_t(n));
    }
    *used = n;
    auto* r = static_cast<int32_t*>(result);
    r[0] = standin_control_int(self, "rect_top", 0);
    r[1] = standin_control_int(self, "rect_left", 0);
    r[2] = standin_control_int(self, "rect_right", width);
    r[3] = standin_control_int(self, "rect_bottom", height);
    r[4] = 7;
    return 0;
}
