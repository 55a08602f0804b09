// Metadata look-ups of the refinement steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"

namespace android {
namespace maskrefine {

constexpr AlgoType kHybridRaw = static_cast<AlgoType>(69);
constexpr uint32_t kY8 = 0x20203859;
inline int even(int v) { return v & ~1; }
// A double truncated toward zero into the int range (a non-number gives 0).
inline int toInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

struct MetaInts {
    const int32_t* v = nullptr;
    size_t n = 0;
    bool has(size_t count) const { return v != nullptr && n >= count; }
};

// The current frame's metadata and frame 0's (null when absent).
camera_metadata* currentMeta(AlgoProcessData* data);
camera_metadata* firstMeta(AlgoProcessData* data);
// An int32 tag by name; empty when absent.
MetaInts metaInts(AlgoProcessData* data, camera_metadata* meta, const char* name);
bool isFront(AlgoProcessData* data);

}  // namespace maskrefine
}  // namespace android
