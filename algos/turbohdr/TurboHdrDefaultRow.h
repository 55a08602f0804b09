// A text read with a default (a debug property or a JSON key) and the value the read takes while
// the text is absent; each generation keeps such reads in tables of these rows, indexed by enums (rowAt).
#pragma once

#include <cstdint>

#include "DIZEnumRows.h"
#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace turbohdr {

using DefaultRow = KeyDefault<int32_t>;

// The row's debug property; its default while unset.
inline int32_t debugProperty(const DefaultRow& row) { return debugProperty(row.key, row.def); }

}  // namespace turbohdr
}  // namespace android
