// Records of the human-segmentation fusion library: one parameter value (24 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// The value record of the set-parameter entry.
struct IxoHumParamValue {
    int32_t type;  // 2 integer, 8 float, 10 float array
    int32_t reserved4;
    union {
        int32_t i;
        float f;
        const float* array;
    } value;
    uint64_t count;
};
static_assert(sizeof(IxoHumParamValue) == 24, "layout");

}  // namespace android
