// Typed access to the value slots and value lists of traversal condition nodes.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "DizAlgoTraversal.h"
#include "dizcommon/DIZSaturate.h"

namespace traversal {

template <typename T>
T& slotOf(ConditionVal& v) {
    if constexpr (std::is_same_v<T, int32_t>) return v.int32Val;
    else if constexpr (std::is_same_v<T, int64_t>) return v.int64Val;
    else if constexpr (std::is_same_v<T, float>) return v.floatVal;
    else return v.doubleVal;
}

template <typename T>
std::vector<T>& listOf(AlgoTraversalConditionNode& n) {
    if constexpr (std::is_same_v<T, int32_t>) return n.int32ValList;
    else if constexpr (std::is_same_v<T, int64_t>) return n.int64ValList;
    else if constexpr (std::is_same_v<T, float>) return n.floatValList;
    else return n.doubleValList;
}

// The 32-bit form kept in exclusion lists: the low 32 bits of an integer, a floating value
// truncated toward zero and saturated at the int32 limits (NaN gives 0).
template <typename T>
int32_t excludedForm(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        return dizcommon::saturatedInt32(static_cast<double>(v));
    } else {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    }
}

}  // namespace traversal
