// Records of the fisheye distortion library: the init record handed through setInitParameters
// (type 0, 48 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// Handed to the library once at init (setParameters type 0).
struct AlgoFisheyeInitParam {
    float f;
    int32_t width;
    int32_t height;
    int32_t sensorWidth;
    int32_t sensorHeight;
    int32_t processMode;
    int32_t forwardType;
    int32_t backward;
    double k1;
    double k2;
};
static_assert(offsetof(AlgoFisheyeInitParam, processMode) == 20, "layout");
static_assert(offsetof(AlgoFisheyeInitParam, k1) == 32, "layout");
static_assert(sizeof(AlgoFisheyeInitParam) == 48, "layout");

}  // namespace android
