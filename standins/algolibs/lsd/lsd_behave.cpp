// Behaviour of libarcsoft_lensstaindetection.so: a frame is dirty when the luma contrast of its
// central region (largest minus smallest sample) is below "contrast_threshold" (default 24);
// the confidence is one minus the contrast over 255. "init_status": the init answers it and still
// hands back its engine.
#include <algorithm>

#include "standin_lsd.h"
#include "standin_rt.h"

namespace {
constexpr int kBad = -2;
}

int behave_ARC_LSD_Init(void** engine) {
    if (engine == nullptr) return kBad;
    *engine = standin_handle_new(standin_self(), 8);
    if (*engine == nullptr) return kBad;
    return int(standin_control_int(standin_self(), "init_status", 0));
}

const void* behave_ARC_LSD_GetVersion(void) {
    static LsdVersion record;
    record.version = standin_version(standin_self());
    return &record;
}

int behave_ARC_LSD_Process(void* engine, void* input, void* output) {
    auto* image = static_cast<LsdOffscreen*>(input);
    auto* result = static_cast<LsdResult*>(output);
    (void)engine;
    if (image == nullptr || result == nullptr || image->planes[0] == nullptr || image->width <= 0 || image->height <= 0)
        return kBad;
    const bool p010 = image->format == 0xF01;
    standin_journal(standin_self(), "process fmt=0x%x %dx%d pitch=%d", image->format, image->width, image->height,
                    image->pitches[0]);
    int lo = 255;
    int hi = 0;
    for (int y = image->height / 4; y < image->height * 3 / 4; y += 2) {
        const uint8_t* row = image->planes[0] + size_t(y) * size_t(image->pitches[0]);
        for (int x = image->width / 4; x < image->width * 3 / 4; x += 2) {
            const int v = p010 ? row[2 * x + 1] : row[x];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    const int contrast = std::max(hi - lo, 0);
    result->isDirty = contrast < standin_control_int(standin_self(), "contrast_threshold", 24) ? 1 : 0;
    result->confidence = 1.0f - float(contrast) / 255.0f;
    return 0;
}
