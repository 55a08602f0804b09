/*
 * Loads a shared library and writes the address of each requested entry into the caller's slot;
 * the library stays open only when every entry was found.
 */
#include "supernight/SuperNightLibrary.h"

#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

namespace android {
namespace supernight {

LibraryOpen openLibrary(const char* path, const LibrarySymbol* symbols, size_t count, void** handle) {
    *handle = dizfs::dlopen(path, RTLD_LAZY);
    if (*handle == nullptr) {
        // dlerror can return null, and printing a null through %s is undefined, so an empty text
        // stands in.
        const char* reason = dlerror();
        DIZ_LOGE(ALGO_SUPER_NIGHT, "loadlibrary: %s load failed reason = %s", path, reason != nullptr ? reason : "");
        return LibraryOpen::NotOpened;
    }
    for (size_t i = 0; i < count; ++i) {
        *symbols[i].slot = dizfs::dlsym(*handle, symbols[i].name);
        if (*symbols[i].slot == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "loadlibrary: find %s failed!", symbols[i].name);
            dizfs::dlclose(*handle);
            *handle = nullptr;
            return LibraryOpen::EntryMissing;
        }
    }
    return LibraryOpen::Opened;
}

}  // namespace supernight
}  // namespace android
