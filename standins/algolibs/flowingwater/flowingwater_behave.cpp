// Behaviour of the flowing-water and traffic-trail stand-ins (libWaterMode.so, libTrafficMode.so):
// every processed frame adds its luma to the library's running sum; the result written into the
// image is the mean luma of all frames processed since the handle was made.
#include <cstdint>
#include <cstring>
#include <vector>

#include "standin_rt.h"

namespace {

struct FlowPlane {
    uint32_t width, height, stride, scanline;
    uint8_t reserved[8];
    uint8_t* data;
};

struct FlowImage {
    uint32_t width, height, planeCount, one, zero, format;
    FlowPlane planes[4];
};
static_assert(sizeof(FlowImage) == 152, "FlowImage");

std::vector<uint32_t> gFlowSum;
uint32_t gFlowFrames = 0;

}  // namespace

void* behave_fwInitHandle(void) {
    gFlowSum.clear();
    gFlowFrames = 0;
    return standin_handle_new(standin_self(), 0);
}

int behave_fwProcessImage(void* h, void* image, void* frame) {
    (void)h;
    if (image == nullptr || frame == nullptr) return -1;
    FlowImage im;
    std::memcpy(&im, image, sizeof(im));
    standin_journal(standin_self(), "process %ux%u planes %u format %u stride %u", im.width, im.height, im.planeCount,
                    im.format, im.planes[0].stride);
    if (im.planes[0].data == nullptr || im.width == 0 || im.height == 0) return -1;
    const size_t n = size_t(im.width) * im.height;
    if (gFlowSum.size() != n) {
        gFlowSum.assign(n, 0);
        gFlowFrames = 0;
    }
    for (uint32_t y = 0; y < im.height; ++y)
        for (uint32_t x = 0; x < im.width; ++x) gFlowSum[size_t(y) * im.width + x] += im.planes[0].data[size_t(y) * im.planes[0].stride + x];
    ++gFlowFrames;
    return 0;
}

int behave_fwGetResult(void* h, void* image, void* frame) {
    (void)h;
    if (image == nullptr || frame == nullptr) return -1;
    FlowImage im;
    std::memcpy(&im, image, sizeof(im));
    standin_journal(standin_self(), "result %ux%u of %u frames", im.width, im.height, gFlowFrames);
    if (im.planes[0].data == nullptr || gFlowFrames == 0 || gFlowSum.size() != size_t(im.width) * im.height) return -1;
    for (uint32_t y = 0; y < im.height; ++y)
        for (uint32_t x = 0; x < im.width; ++x)
            im.planes[0].data[size_t(y) * im.planes[0].stride + x] = uint8_t(gFlowSum[size_t(y) * im.width + x] / gFlowFrames);
    return 0;
}
