// Text-enhancement stand-in: the luma plane becomes 255 - Y in place. With "fail_half_rows"
// set, the run stops after the first half of the rows and answers -4.
#include <cstdint>

#include "standin_rt.h"

int behave_tavro_te_run(void*, unsigned char* src, unsigned char* dst, int height, int width, int scanline,
                        int stride) {
    standin_lib* self = standin_self();
    standin_journal(self, "te run %dx%d scanline %d stride %d in place %d", width, height, scanline, stride,
                    src == dst ? 1 : 0);
    if (src == nullptr || dst == nullptr || width <= 0 || height <= 0 || stride < width || scanline < height)
        return -1;
    const bool half = standin_control_int(self, "fail_half_rows", 0) != 0;
    const int rows = half ? height / 2 : height;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = size_t(y) * size_t(stride) + size_t(x);
            dst[at] = static_cast<unsigned char>(255 - src[at]);
        }
    return half ? -4 : 0;
}
