// Lookup of a row in a table indexed by an enum, for hybrid raw's tables of (text, default).
#pragma once

#include <cstddef>

namespace android {
namespace hybridraw {

template <class Row, size_t N, class Index>
constexpr const Row& rowOf(const Row (&rows)[N], Index i) {
    return rows[static_cast<size_t>(i)];
}

}  // namespace hybridraw
}  // namespace android
