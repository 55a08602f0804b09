// Behaviour of libAutoFocusCrop.so: the box is the bright square (red >= 200) under the tap,
// found along the tap's row and column of the RGB picture; a dark tap gives an empty box. The
// control file's "box" ([left, top, width, height]) forces the box, "null_handle" makes create
// hand back no instance.
#include <cstdint>

#include "AutoFocusCropRecords.h"
#include "standin_rt.h"

namespace {

constexpr int kBad = -2;

bool bright(const unsigned char* rgb, int width, int x, int y) {
    return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3] >= 200;
}

}  // namespace

int behave_AutoFocusCrop_create(void** handle) {
    if (handle == nullptr) return kBad;
    *handle = standin_control_int(standin_self(), "null_handle", 0) != 0 ? nullptr : standin_handle_new(standin_self(), 8);
    return *handle != nullptr ? 0 : kBad;
}

int behave_AutoFocusCrop_init(void* handle, const char* cropModel, const char* detectModel, int threads) {
    (void)handle;
    (void)threads;
    const bool ok = cropModel != nullptr && detectModel != nullptr && standin_access(cropModel, 4) == 0 &&
                    standin_access(detectModel, 4) == 0;
    standin_journal(standin_self(), "models %s", ok ? "found" : "missing");
    return ok ? 0 : kBad;
}

int behave_AutoFocusCrop_run(void* handle, const unsigned char* rgb, int height, int width, AutoCropRect* box,
                             double x, double y) {
    (void)handle;
    if (rgb == nullptr || box == nullptr || width <= 0 || height <= 0) return kBad;
    standin_lib* self = standin_self();
    if (standin_control_array_len(self, "box") == 4) {
        box->left = int32_t(standin_control_item_double(self, "box", 0, nullptr, 0));
        box->top = int32_t(standin_control_item_double(self, "box", 1, nullptr, 0));
        box->width = int32_t(standin_control_item_double(self, "box", 2, nullptr, 0));
        box->height = int32_t(standin_control_item_double(self, "box", 3, nullptr, 0));
    } else {
        const int tx = int(x);
        const int ty = int(y);
        if (tx < 0 || ty < 0 || tx >= width || ty >= height) return kBad;
        if (bright(rgb, width, tx, ty)) {
            int l = tx, r = tx, t = ty, b = ty;
            while (l > 0 && bright(rgb, width, l - 1, ty)) --l;
            while (r + 1 < width && bright(rgb, width, r + 1, ty)) ++r;
            while (t > 0 && bright(rgb, width, tx, t - 1)) --t;
            while (b + 1 < height && bright(rgb, width, tx, b + 1)) ++b;
            *box = {l, t, r - l + 1, b - t + 1};
        }
    }
    standin_journal(self, "box %d %d %d %d of %dx%d", box->left, box->top, box->width, box->height, width, height);
    return 0;
}
