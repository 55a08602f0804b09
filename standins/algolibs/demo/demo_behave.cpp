// Pixel behaviour of libstandin_demo.so: Demo_Process writes the rounded mean
// of its input planes, Demo_Gain a gain-scaled copy.
#include <vector>

#include "standin_demo.h"
#include "standin_rt.h"

namespace {

constexpr int kBadParam = -2;

bool validPlane(const StandinDemoPlane* p) {
    return p != nullptr && p->data != nullptr && p->width > 0 && p->height > 0 && p->stride >= p->width;
}

struct Progress {
    StandinDemoProgress fn;
    void* user;
};

int pollProgress(void* ctx) {
    const Progress* p = static_cast<const Progress*>(ctx);
    return p->fn != nullptr && p->fn(50, p->user) != 0;
}

}  // namespace

int behave_Demo_SetProgress(void* handle, StandinDemoProgress fn, void* user) {
    // The handle's user block holds the callback while it is registered.
    Progress* p = static_cast<Progress*>(handle);
    p->fn = fn;
    p->user = user;
    standin_set_cancel_poll(standin_self(), fn != nullptr ? pollProgress : nullptr, p);
    return 0;
}

int behave_Demo_Process(void* handle, const StandinDemoPlane* inputs, int count, StandinDemoPlane* output) {
    (void)handle;
    if (inputs == nullptr || count <= 0 || !validPlane(output)) return kBadParam;
    std::vector<const uint8_t*> planes;
    std::vector<int> strides;
    for (int i = 0; i < count; ++i) {
        const StandinDemoPlane& in = inputs[i];
        if (!validPlane(&in) || in.width != output->width || in.height != output->height) return kBadParam;
        planes.push_back(in.data);
        strides.push_back(in.stride);
    }
    standin_px_mean_u8(planes.data(), strides.data(), count, output->data, output->stride, output->width,
                       output->height);
    return 0;
}

int behave_Demo_Gain(void* handle, const StandinDemoPlane* input, float gain, StandinDemoPlane* output) {
    (void)handle;
    if (!validPlane(input) || !validPlane(output) || input->width != output->width ||
        input->height != output->height || !(gain >= 0.0f))
        return kBadParam;
    standin_px_gain_u8(input->data, input->stride, output->data, output->stride, output->width,
                       output->height, gain);
    return 0;
}

int behave_ping(int value) { return value + 1; }
