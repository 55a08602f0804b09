// Opening a night engine library and binding its entries by name (the super night and front night
// engines of the first generation).
#pragma once

#include <cstddef>

namespace android {
namespace supernight {

struct LibrarySymbol {
    const char* name;
    void** slot;
};

enum class LibraryOpen { Opened, NotOpened, EntryMissing };

// Opens path and binds the entries in their order into *handle. A missing entry closes the
// library again (the caller clears the entries bound before it).
LibraryOpen openLibrary(const char* path, const LibrarySymbol* symbols, size_t count, void** handle);

}  // namespace supernight
}  // namespace android
