// The face count word of a host face record, as the readers walk it.
#pragma once

#include <stdint.h>

namespace dizcommon {

// The record's signed count held to the max faces it holds: a negative count names no face.
inline int heldFaceCount(uint32_t word, int max) {
    const int32_t n = static_cast<int32_t>(word);
    return n < 0 ? 0 : (n > max ? max : n);
}

}  // namespace dizcommon
