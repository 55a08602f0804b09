// Float-to-integer conversions of the composition rules: truncated toward zero as a cast does,
// but held to the target's range (NaN as 0), so out-of-range values never reach undefined casts.
#pragma once

#include <cstdint>

#include "dizcommon/DIZSaturate.h"

namespace android {

inline uint32_t saturatingUnsigned(double v) {
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

inline int32_t saturatingInt(double v) { return dizcommon::saturatedInt32(v); }

}  // namespace android
