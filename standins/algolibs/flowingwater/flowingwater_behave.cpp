// Behaviour of the flowing-water and traffic-trail stand-ins (libWaterMode.so, libTrafficMode.so):
// every processed frame adds its luma to the library's running sum; the result written into the
// image is the mean luma of all frames processed since the handle was made.
#include <cstdint>
#include <cstring>
#include <vector>

#include "DIZFlowingWaterRecords.h"
#include "standin_rt.h"

namespace {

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
    android::FlowingWaterImage im;
    std::memcpy(&im, image, sizeof(im));
    uint32_t record[4];
    std::memcpy(record, frame, sizeof(record));
    standin_journal(standin_self(), "process %ux%u planes %u format %u stride %u frame %u %u %u %u", im.width, im.height,
                    im.planeCount, im.format, im.planes[0].stride, record[0], record[1], record[2], record[3]);
    if (im.planes[0].data == nullptr || im.width == 0 || im.height == 0) return -1;
    const size_t n = size_t(im.width) * im.height;
    if (gFlowSum.size() != n) {
        gFlowSum.assign(n, 0);
        gFlowFrames = 0;
    }
    const auto* luma = static_cast<const uint8_t*>(im.planes[0].data);
    for (uint32_t y = 0; y < im.height; ++y)
        for (uint32_t x = 0; x < im.width; ++x)
            gFlowSum[size_t(y) * im.width + x] += luma[size_t(y) * im.planes[0].stride + x];
    ++gFlowFrames;
    return 0;
}

int behave_fwGetResult(void* h, void* image, void* frame) {
    (void)h;
    if (image == nullptr || frame == nullptr) return -1;
    android::FlowingWaterImage im;
    std::memcpy(&im, image, sizeof(im));
    standin_journal(standin_self(), "result %ux%u of %u frames", im.width, im.height, gFlowFrames);
    if (im.planes[0].data == nullptr || gFlowFrames == 0 || gFlowSum.size() != size_t(im.width) * im.height) return -1;
    auto* luma = static_cast<uint8_t*>(im.planes[0].data);
    for (uint32_t y = 0; y < im.height; ++y)
        for (uint32_t x = 0; x < im.width; ++x)
            luma[size_t(y) * im.planes[0].stride + x] = uint8_t(gFlowSum[size_t(y) * im.width + x] / gFlowFrames);
    return 0;
}
