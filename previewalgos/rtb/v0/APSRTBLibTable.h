// The entry table of a preview node's vendor library: slot 0 the library handle, the table from
// the host's memory trace. Opened with lazy binding; released with its library.
#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <new>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"

namespace android {

// A new table in slot with the library opened into it (its handle null when the open failed);
// false when no table could be made.
template <typename Table>
bool rtbOpenTable(Table*& slot, const char* path, const char* file, int line) {
    auto* table = new (std::nothrow) Table();
    if (table == nullptr) return false;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(table, sizeof(Table), file, line));
    slot = table;
    table->libHandle = dizfs::dlopen(path, RTLD_LAZY);
    return true;
}

// Looks each row's entry up into its slot of the table (slot 0 the library handle). On a miss,
// missing(row, slots) logs it and answers whether binding goes on; false when it stopped there.
template <typename Table, typename Row, size_t N, typename Missing>
bool rtbBindEntries(Table* table, const Row (&rows)[N], Missing&& missing) {
    void** slots = reinterpret_cast<void**>(table);
    for (const Row& row : rows) {
        slots[row.slot] = dizfs::dlsym(table->libHandle, row.name);
        if (slots[row.slot] == nullptr && !missing(row, slots)) return false;
    }
    return true;
}

template <typename Table>
void rtbCloseTable(Table*& slot, const char* file, int line) {
    if (slot == nullptr) return;
    if (slot->libHandle != nullptr) dizfs::dlclose(slot->libHandle);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(slot, file, line));
    delete slot;
    slot = nullptr;
}

}  // namespace android
