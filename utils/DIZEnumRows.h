// The row of a constant table indexed by an enum of its own (rows in the enum's order), or by a
// number that may lie outside it.
#pragma once

#include <cstddef>

namespace android {

template <class Row, size_t N, class Index>
constexpr const Row& rowAt(const Row (&rows)[N], Index i) {
    return rows[static_cast<size_t>(i)];
}

// Null for an index outside the table.
template <class Row, size_t N>
constexpr const Row* rowOrNull(const Row (&rows)[N], int i) {
    return i >= 0 && static_cast<size_t>(i) < N ? &rows[i] : nullptr;
}

}  // namespace android
