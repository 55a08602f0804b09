// Inputs that capture steps read the same way: debug properties, global JSON values and the
// one-entry attribute list of the host's buffer calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dizcommon/DIZKeyValue.h"

namespace android {
namespace stepinput {

// A list of one entry with empty key and value.
const params_list_t& oneEmptyEntry();
// A decimal debug property, read only while properties are enabled; def when unset or empty.
// A text that begins with no number also gives def, where atoi would give 0.
int propertyInt(const char* name, int def);
// The 32-bit values of a global JSON key, judged by this lookup alone; null (count 0) when absent.
const int32_t* jsonInts(const char* key, size_t* count);

// Local wall-clock time as "%Y%m%d%H%M%S"; with fraction, followed by "_" and the nanoseconds of
// the current second divided by 100,000 (0 to 9999), the dump stamps of several steps.
std::string dumpStamp(bool fraction);

}  // namespace stepinput
}  // namespace android
