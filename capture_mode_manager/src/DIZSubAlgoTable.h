// The sub-algorithm table: 94 fixed rows (id, main algorithm, name, entry functions, steps and
// their dependencies) built once, then only read. The exported lookups are declared with the
// record in dizcommon/SubAlgoInfo.h.
#pragma once

#include <atomic>
#include <mutex>

#include "dizcommon/SubAlgoInfo.h"

namespace android {

constexpr int kSubAlgoRowCount = 94;

// Builds the table once; later calls return at once. Safe to call from a static initialiser
// and from several threads. False when memory ran out: nothing stays built, a later call
// tries again. The lookups call it themselves, so load order does not matter.
bool buildSubAlgoInfoTable();

// The once-only build over given storage (the table's own, or a test's): true when `rows` are
// built or already were; false when memory ran out, `ready` then stays clear.
bool buildSubAlgoRowsOnce(SubAlgoInfo* rows, std::mutex& lock, std::atomic<bool>& ready);

// The rows in table order (building them first when needed); null when the build failed.
SubAlgoInfo* subAlgoInfoTable();

// Writes the 94 rows into `rows` (each row reset first). On memory exhaustion every row is
// reset to empty, freeing what was built, and false is returned.
bool fillSubAlgoRows(SubAlgoInfo* rows);

// The uniqueness check over any rows: true when no id repeats; on a repeated id it logs both
// rows, waits 200 ms, raises SIGABRT and, should the process survive, exits with status 0.
bool checkSubAlgoRowsUnique(const SubAlgoInfo* rows, int count);

}  // namespace android
