// Behaviour of libRuviCentorStage.so: each process call crops the subject region (the whole
// picture while reset) and scales it into the output by nearest sample, NV12 or NV21 either way
// (the chroma pairs swapped between them); the mapping call maps rectangles and points by the
// same crop and scale and gives the output-to-input matrix. The control file's "null_handle"
// makes init succeed without an instance; "perspective_x" and "perspective_y" fill the matrix's
// bottom row.
#include <cstdint>

#include "DIZCenterStageLib.h"
#include "standin_rt.h"

namespace {

// Answer for a rejected argument, a handle that is not live, or a failed allocation; success is 0.
constexpr int kBad = -2;
// Cap for each rectangle list in the mapping call; entries past the tenth are neither read nor
// written.
constexpr int kMaxRegions = 10;

// Block behind the handle. The process call stores the crop and output size last, and the mapping
// call reads them, so its results describe the latest successful frame.
struct Instance {
    CenterStageInitParam param;
    int32_t cropX, cropY, cropW, cropH;
    int32_t outW, outH;
};

// Sizes above 1 leave at least one chroma pair and row after halving. A stride or scanline below
// the visible size is refused, as is a format other than 0 or 1.
bool usable(const su_image_data* image) {
    return image != nullptr && image->plane0 != nullptr && image->plane1 != nullptr && image->width > 1 &&
           image->height > 1 && image->stride >= image->width && image->scanline >= image->height &&
           (image->format == 0 || image->format == 1);
}

Instance* live(void** handle) {
    if (handle == nullptr || !standin_handle_valid(standin_self(), *handle)) return nullptr;
    return static_cast<Instance*>(*handle);
}

// Carries a coordinate from crop space into output space; the 64-bit product avoids overflow and
// the division truncates toward zero. With origin 100, from 960 and to 1920, 340 gives 240 * 1920
// / 960 = 480. Nothing is clamped: 50 gives -100.
int32_t scaled(int32_t v, int32_t origin, int32_t to, int32_t from) {
    return int32_t((int64_t(v) - origin) * to / from);
}

}  // namespace

int behave_CenterStageInit(void** handle, const CenterStageInitParam* param, void* reserved) {
    (void)reserved;
    if (handle == nullptr || param == nullptr) return kBad;
    standin_journal(standin_self(), "init in %dx%d out %dx%d base %g notNv12 %d words %d %d camera %d",
                    param->inputWidth, param->inputHeight, param->outputWidth, param->outputHeight, param->baseSize,
                    param->notNv12, param->word28, param->word32, param->cameraId);
    // Tested after the journal entry, so the init parameters are recorded in this case too.
    if (standin_control_int(standin_self(), "null_handle", 0) != 0) {
        *handle = nullptr;
        return 0;
    }
    auto* e = static_cast<Instance*>(standin_handle_new(standin_self(), sizeof(Instance)));
    if (e == nullptr) return kBad;
    // Copied by value, so the caller's struct need not outlive the call.
    e->param = *param;
    *handle = e;
    return 0;
}

int behave_CenterStageProcess(void** handle, su_image_data* input, int mode, const CenterStageRect* roi, int reset,
                              su_image_data* output) {
    (void)mode;
    Instance* e = live(handle);
    if (e == nullptr || !usable(input) || !usable(output) || roi == nullptr) return kBad;
    int32_t cx = 0, cy = 0, cw = input->width, ch = input->height;
    // An empty region, or one reaching outside the input, is no error: the whole picture is used
    // instead.
    if (reset == 0 && roi->width > 0 && roi->height > 0 && roi->x >= 0 && roi->y >= 0 &&
        roi->x + roi->width <= input->width && roi->y + roi->height <= input->height) {
        // Even origins keep luma and chroma on the same spot, since chroma starts at half of them:
        // x 101 becomes 100, chroma pair 50.
        cx = roi->x & ~1;
        cy = roi->y & ~1;
        cw = roi->width;
        ch = roi->height;
    }
    const int32_t ow = output->width, oh = output->height;
    for (int32_t y = 0; y < oh; ++y) {
        // Scaling before dividing keeps the row inside the crop: with ch 540 and oh 1080, the last
        // row 1079 reads crop row 539.
        const uint8_t* src = input->plane0 + int64_t(cy + int64_t(y) * ch / oh) * input->stride;
        uint8_t* dst = output->plane0 + int64_t(y) * output->stride;
        for (int32_t x = 0; x < ow; ++x) dst[x] = src[cx + int64_t(x) * cw / ow];
    }
    const bool swap = input->format != output->format;
    for (int32_t y = 0; y < oh / 2; ++y) {
        const uint8_t* src = input->plane1 + int64_t(cy / 2 + int64_t(y) * ch / oh) * input->stride;
        uint8_t* dst = output->plane1 + int64_t(y) * output->stride;
        for (int32_t x = 0; x < ow / 2; ++x) {
            // The index counts pairs, then doubles to bytes, so the two chroma samples stay
            // together. With cx 100, cw 960 and ow 1920, x 10 gives pair 55, bytes 110 and 111.
            const uint8_t* pair = src + 2 * (cx / 2 + int64_t(x) * cw / ow);
            dst[2 * x] = swap ? pair[1] : pair[0];
            dst[2 * x + 1] = swap ? pair[0] : pair[1];
        }
    }
    // Reached only once the frame is written; a rejected call leaves the previous crop in force.
    e->cropX = cx;
    e->cropY = cy;
    e->cropW = cw;
    e->cropH = ch;
    e->outW = ow;
    e->outH = oh;
    standin_journal(standin_self(), "crop %d %d %d %d into %dx%d reset %d", cx, cy, cw, ch, ow, oh, reset);
    return 0;
}

int behave_CenterStageMapping(void** handle, const CenterStageRect* rects, int count, const CenterStageRect* bodies,
                              int bodyCount, const CenterStagePoint* touch, CenterStageRect* mappedRects,
                              CenterStageRect* mappedBodies, CenterStagePoint* mappedTouch, float* matrix) {
    Instance* e = live(handle);
    // Mapping needs a processed frame first; a positive crop size also keeps the divisions below
    // valid.
    if (e == nullptr || e->cropW <= 0 || e->cropH <= 0) return kBad;
    auto mapAll = [e](const CenterStageRect* from, int n, CenterStageRect* to) {
        if (from == nullptr || to == nullptr) return;
        for (int i = 0; i < n && i < kMaxRegions; ++i) {
            // Widths and heights pass origin 0 because they scale without shifting.
            to[i] = {scaled(from[i].x, e->cropX, e->outW, e->cropW), scaled(from[i].y, e->cropY, e->outH, e->cropH),
                     scaled(from[i].width, 0, e->outW, e->cropW), scaled(from[i].height, 0, e->outH, e->cropH)};
        }
    };
    mapAll(rects, count, mappedRects);
    mapAll(bodies, bodyCount, mappedBodies);
    // A touch at (0, 0) counts as none and leaves the result untouched.
    if (touch != nullptr && mappedTouch != nullptr && (touch->x != 0 || touch->y != 0))
        *mappedTouch = {scaled(touch->x, e->cropX, e->outW, e->cropW), scaled(touch->y, e->cropY, e->outH, e->cropH)};
    // Row-major inverse of the mapping above: for crop x 100, width 960 and output 1920 the first
    // row is 0.5, 0, 100, taking output x 480 back to 340.
    if (matrix != nullptr) {
        // The control file's "perspective_x" and "perspective_y" give the bottom row's first two.
        const float m[9] = {float(e->cropW) / float(e->outW), 0.f, float(e->cropX), 0.f,
                            float(e->cropH) / float(e->outH), float(e->cropY),
                            float(standin_control_double(standin_self(), "perspective_x", 0)),
                            float(standin_control_double(standin_self(), "perspective_y", 0)), 1.f};
        for (int i = 0; i < 9; ++i) matrix[i] = m[i];
    }
    return 0;
}

int behave_CenterStageDestroy(void** handle) {
    if (live(handle) == nullptr) return kBad;
    standin_handle_free(standin_self(), *handle);
    *handle = nullptr;
    return 0;
}
