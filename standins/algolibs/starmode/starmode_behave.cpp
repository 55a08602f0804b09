// Star-mode stand-in: the output is the per-pixel mean of the RAW16 input frames (first plane,
// row by row at each image's stride), rounded. Init, parameter, image and rectangle records go to the
// journal.
#include <cstring>

#include "standin_rt.h"
#include "standin_starmode.h"

namespace {

// Bytes of the record's padding and tail that are not zero.
int tailBytes(const android::StarModeImage& r) {
    // pad counts once as a whole, however many of its bytes are set; rest is counted byte by byte.
    int n = r.pad != 0 ? 1 : 0;
    for (uint8_t b : r.rest) n += b != 0 ? 1 : 0;
    return n;
}

// Shared by the video and still paths. The input checks come before the first write, so a list
// refused by them leaves the output pixels untouched.
int meanInto(const android::inputImage* in, android::StarModeImage* out, const android::StarModeRect* rect) {
    if (in == nullptr || out == nullptr || out->data == nullptr || in->imageNum < 1 || in->imageNum > 20)
        return STANDIN_STAR_BAD_PARAM;
    const int n = in->imageNum, w = out->width, h = out->height;
    for (int i = 0; i < n; ++i) {
        const android::StarModeImage& f = in->images[i];
        // Each frame must match the output's size. Strides are in bytes, hence at least 2 * w for
        // 16-bit pixels.
        if (f.data == nullptr || f.width != w || f.height != h || f.rowStride < 2 * w) return STANDIN_STAR_BAD_PARAM;
    }
    // The rectangle is optional and only journalled; the mean covers the full image either way.
    if (rect != nullptr)
        standin_journal(standin_self(), "star rect %d,%d,%d,%d", rect->left, rect->top, rect->right, rect->bottom);
    const android::StarModeImage& f0 = in->images[0];
    standin_journal(standin_self(), "star images %d %dx%d stride %d fixed %d,%d orientation %d raw %d", n, f0.width,
                    f0.height, f0.rowStride, f0.fixed1, f0.fixed3, f0.orientation, f0.rawImageType);
    standin_journal(standin_self(), "star output %dx%d stride %d fixed %d,%d orientation %d raw %d", w, h, out->rowStride,
                    out->fixed1, out->fixed3, out->orientation, out->rawImageType);
    int inputTails = 0;
    for (int i = 0; i < n; ++i) inputTails += tailBytes(in->images[i]);
    standin_journal(standin_self(), "star tails images %d output %d", inputTails, tailBytes(*out));
    for (int y = 0; y < h; ++y) {
        auto* d = reinterpret_cast<uint16_t*>(out->data + size_t(y) * out->rowStride);
        for (int x = 0; x < w; ++x) {
            // 32 bits are enough: 20 frames of 65535 add up to 1310700.
            uint32_t sum = 0;
            for (int i = 0; i < n; ++i) {
                uint16_t v;
                // Copied bytewise, so input rows need no 2-byte alignment; the output row is
                // written through a uint16_t pointer and does need it.
                std::memcpy(&v, in->images[i].data + size_t(y) * in->images[i].rowStride + 2 * size_t(x), 2);
                sum += v;
            }
            // Adding n / 2 before the division rounds to nearest, with halves going up: 10 and 11
            // give (21 + 1) / 2 = 11.
            d[x] = uint16_t((sum + uint32_t(n) / 2) / uint32_t(n));
        }
    }
    return 0;
}

}  // namespace

void* behave_star_create(const android::StarModeInit* init) {
    if (init == nullptr) return nullptr;
    standin_journal(standin_self(), "star init video %d raw %d size %dx%d", init->videoFlag, init->rawImageType, init->width,
                    init->height);
    // The extra size reserves the user block in which the video calls keep their list.
    return standin_handle_new(standin_self(), sizeof(StandinStarHandle));
}

// The parameters are journalled and not stored, so they have no effect on the mean.
int behave_star_setParams(void* h, android::BaseParameters* p) {
    (void)h;
    if (p == nullptr) return STANDIN_STAR_BAD_PARAM;
    standin_journal(standin_self(), "star params iso %d shutter %.6f wb %g,%g,%g,%g black %g,%g,%g,%g", p->iso,
                    double(p->fShutter), double(p->fWbGain[0]), double(p->fWbGain[1]), double(p->fWbGain[2]), double(p->fWbGain[3]),
                    double(p->fBlackLevel[0]), double(p->fBlackLevel[1]), double(p->fBlackLevel[2]), double(p->fBlackLevel[3]));
    const android::st_starModeParam* t = p->starModeParam;
    // The tuning block is optional; without it only the first line is written.
    if (t != nullptr)
        standin_journal(standin_self(), "star tuning %d,%d,%d,%d,%d,%d,%d", t->hasFirstPreviewFrame, t->isBadSensor, t->deepNetInference_enable,
                        t->multiThread_num, t->minProcessFrameNum, t->lowLight_Brightness_referValue, t->slightlyHigher_Brightness_referValue);
    return 0;
}

int behave_star_addImages(void* h, android::inputImage* in) {
    if (in == nullptr) return STANDIN_STAR_BAD_PARAM;
    // Keeps the pointer, not a copy: the list and its frames must stay valid until processVideo
    // has run. A second add replaces the first.
    static_cast<StandinStarHandle*>(h)->added = in;
    standin_journal(standin_self(), "star added %d", in->imageNum);
    return 0;
}

int behave_star_processVideo(void* h, android::StarModeImage* out, android::StarModeRect* rect) {
    auto* self = static_cast<StandinStarHandle*>(h);
    const int status = meanInto(self->added, out, rect);
    // Cleared even when the mean was refused, so each add serves one processVideo; another call
    // without a new add finds null and returns the bad-parameter status.
    self->added = nullptr;
    return status;
}

// Takes its frames from the call itself and leaves a list stored by addImages alone.
int behave_star_process(void* h, android::inputImage* in, android::StarModeImage* out, android::StarModeRect* rect) {
    (void)h;
    return meanInto(in, out, rect);
}
