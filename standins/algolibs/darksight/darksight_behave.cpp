// Night-vision stand-in: init journals the configuration record; the run copies the input
// plane into the output plane and journals the run record.
#include <cstdint>
#include <cstring>

#include "standin_rt.h"

namespace {
struct InitConfig {
    const char* mainModel;
    const char* wideModel;
    const char* runtime;
    long long reserved;
    const int32_t* noiseMode;
};
struct Image {
    int32_t width, height;
    uint16_t* plane;
    long long pixels;
};
struct RunParam {
    int32_t cameraId, zero, bayer;
    float one, denoise;
};
}  // namespace

int behave_init_handle(void* config, void** handle) {
    standin_lib* self = standin_self();
    const auto* c = static_cast<const InitConfig*>(config);
    if (c == nullptr || handle == nullptr) return -1;
    standin_journal(self, "darksight init \"%s\" \"%s\" \"%s\" noise %d", standin_str(c->mainModel),
                    standin_str(c->wideModel), standin_str(c->runtime), c->noiseMode != nullptr ? *c->noiseMode : -1);
    *handle = standin_handle_new(self, 16);
    return *handle != nullptr ? 0 : -1;
}

int behave_process_images(void*, void* input, void* run, void* output) {
    standin_lib* self = standin_self();
    const auto* in = static_cast<const Image*>(input);
    const auto* out = static_cast<const Image*>(output);
    const auto* r = static_cast<const RunParam*>(run);
    if (in == nullptr || out == nullptr || r == nullptr || in->plane == nullptr || out->plane == nullptr) return -1;
    standin_journal(self, "darksight run %dx%d pixels %lld camera %d zero %d bayer %d one %g denoise %g", in->width,
                    in->height, in->pixels, r->cameraId, r->zero, r->bayer, double(r->one), double(r->denoise));
    if (in->width != out->width || in->height != out->height || in->pixels != out->pixels || in->pixels < 0) return -2;
    std::memmove(out->plane, in->plane, size_t(in->pixels) * 2);
    return 0;
}
