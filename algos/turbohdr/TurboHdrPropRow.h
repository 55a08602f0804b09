// A debug property and the value its read takes while the property is unset (or property reading
// is off); each generation keeps its reads in one table of these rows, indexed by an enum.
#pragma once

#include <cstddef>
#include <cstdint>

#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace turbohdr {

struct PropRow {
    const char* name;
    int32_t def;
};

// Row e of a table indexed by the enum E.
template <typename E, size_t N>
constexpr const PropRow& rowOf(const PropRow (&rows)[N], E e) {
    return rows[static_cast<size_t>(e)];
}

// The row's property; its default while unset.
inline int32_t debugProperty(const PropRow& row) { return debugProperty(row.name, row.def); }

}  // namespace turbohdr
}  // namespace android
