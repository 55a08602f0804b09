// The image record of the flowing-water and traffic-trail libraries (152 bytes; also read by
// their stand-ins).
#pragma once

#include <cstdint>

namespace android {

struct FlowingWaterPlane {
    uint32_t width, height, stride, scanline;
    uint8_t reserved16[8];
    void* data;
};
struct FlowingWaterImage {
    uint32_t width, height, planeCount, one, zero, format;
    FlowingWaterPlane planes[4];
};
static_assert(sizeof(FlowingWaterImage) == 152, "FlowingWaterImage");

}  // namespace android
