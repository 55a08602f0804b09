// Rows of (text, default) for hybrid raw's tables, and the lookup of a row in a table indexed by
// an enum.
#pragma once

#include <cstddef>

namespace android {
namespace hybridraw {

// A request parameter and the value its read takes while the key is missing.
struct KeyRow {
    const char* key;
    double def;
};

template <class Row, size_t N, class Index>
constexpr const Row& rowOf(const Row (&rows)[N], Index i) {
    return rows[static_cast<size_t>(i)];
}

}  // namespace hybridraw
}  // namespace android
