// The row of a constant table indexed by an enum of its own (rows in the enum's order), or by a
// number that may lie outside it; the (text, default) row such tables hold.
#pragma once

#include <cstddef>

namespace android {

// A text read with a default (a key, a property) and the value the read takes while the text is absent.
template <class T>
struct KeyDefault {
    const char* key;
    T def;
};

template <class Row, size_t N, class Index>
constexpr const Row& rowAt(const Row (&rows)[N], Index i) {
    return rows[static_cast<size_t>(i)];
}

// Null for an index outside the table.
template <class Row, size_t N>
constexpr const Row* rowOrNull(const Row (&rows)[N], int i) {
    return i >= 0 && static_cast<size_t>(i) < N ? &rows[i] : nullptr;
}

// The parameter holder's value of the row's key as T; the row's default while the key is missing.
template <class T, class Holder, class D>
T paramOf(Holder& holder, const KeyDefault<D>& row) {
    return holder.template get<T>(row.key, static_cast<T>(row.def));
}

}  // namespace android
