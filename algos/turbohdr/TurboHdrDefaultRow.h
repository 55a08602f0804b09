// A text read with a default (a debug property or a JSON key) and the value the read takes while
// the text is absent; each generation keeps such reads in tables of these rows, indexed by enums.
#pragma once

#include <cstddef>
#include <cstdint>

#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace turbohdr {

struct DefaultRow {
    const char* text;
    int32_t def;
};

// Row e of a table indexed by the enum E.
template <typename E, size_t N>
constexpr const DefaultRow& rowOf(const DefaultRow (&rows)[N], E e) {
    return rows[static_cast<size_t>(e)];
}

// The row's debug property; its default while unset.
inline int32_t debugProperty(const DefaultRow& row) { return debugProperty(row.text, row.def); }

}  // namespace turbohdr
}  // namespace android
