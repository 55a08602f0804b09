// A tuning key of the super night generations and the value its read takes while the key is
// missing; the generations' tables are indexed by an enum of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZEnumRows.h"
#include "hdr/VimoHdrMeta.h"

namespace android {
namespace supernight {

using KeyRow = KeyDefault<int32_t>;

// The key's first value for the sensor ("" for a global key) into out, else the row's default;
// true when the key is there.
inline bool keyInt(const KeyRow& row, const char* sensor, int32_t& out) {
    if (hdrJsonFirstInt(row.key, sensor, out)) return true;
    out = row.def;
    return false;
}

}  // namespace supernight
}  // namespace android
