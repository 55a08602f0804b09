// The row of a constant table indexed by an enum of its own (rows in the enum's order).
#pragma once

#include <cstddef>

namespace android {

template <class Row, size_t N, class Index>
constexpr const Row& rowAt(const Row (&rows)[N], Index i) {
    return rows[static_cast<size_t>(i)];
}

}  // namespace android
