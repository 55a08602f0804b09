// Rows of (text, default) for hybrid raw's tables, each indexed by an enum of its own (rowAt).
#pragma once

#include "DIZEnumRows.h"

namespace android {
namespace hybridraw {

// A request parameter and the value its read takes while the key is missing.
using KeyRow = KeyDefault<double>;

}  // namespace hybridraw
}  // namespace android
