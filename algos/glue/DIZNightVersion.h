// Shared steps of the two night families' version choice: the QNN runtime preload and the
// ArcSoft library's code base.
#pragma once

#include <cstdint>

namespace android {
namespace glue {

// Preloads the QNN runtime that "com.tavro.diz.params.qnn.libpath" names (once per caller);
// a library that does not open is only logged.
void preloadNightQnn();

// The code base the ArcSoft library reports through its version function (a record with the
// code base at offset 0 and a text pointer at offset 32); 1 when the library, the function or
// the record is missing. Opened with RTLD_LAZY and closed again.
int64_t arcCodeBase(const char* library, const char* symbol);

// The first element of a version key into value, logged as "gDizSupernightVersion %d "; the
// "not config" line when the key is absent (value left as it was).
void readNightVersion(const char* key, int32_t* value);

}  // namespace glue
}  // namespace android
