// Computed floating values as the device's integer fields take them: truncated toward zero,
// held to the integer's range, NaN as 0. A plain cast of a value out of range is undefined.
#pragma once

#include <stdint.h>

namespace dizcommon {

inline int32_t saturatedInt32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

inline int64_t saturatedInt64(double v) {
    if (!(v == v)) return 0;
    if (v >= 0x1p63) return INT64_MAX;
    if (v <= -0x1p63) return INT64_MIN;
    return static_cast<int64_t>(v);
}

}  // namespace dizcommon
