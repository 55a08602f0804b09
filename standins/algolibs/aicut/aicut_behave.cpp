// Behaviour of the stand-in auto-crop library: the run proposes the rectangles of the control
// file's "rects" list ({"left", "top", "width", "height"} each, in bitmap pixels) and journals the
// bitmap's size, its first RGB pixel and whether the host's memory trace holds the pixels.
#include "AICutRecords.h"
#include "standin_rt.h"

int behave_autocrop_run(void* /*instance*/, unsigned char* rgb, int height, int width, android::AutoCropRects* out) {
    if (rgb == nullptr || out == nullptr || width <= 0 || height <= 0) return -2;
    standin_lib* self = standin_self();
    standin_journal(self, "run %dx%d first=%d,%d,%d", width, height, rgb[0], rgb[1], rgb[2]);
    standin_journal(self, "rgb entered=%d", standin_host_entered(rgb));
    const int n = standin_control_array_len(self, "rects");
    for (int i = 0; i < n; ++i) {
        auto field = [&](const char* name) { return uint32_t(standin_control_item_double(self, "rects", i, name, 0)); };
        out->push_back({field("left"), field("top"), field("width"), field("height")});
    }
    return 0;
}
