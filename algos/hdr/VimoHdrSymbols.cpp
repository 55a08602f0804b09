/*
 * Opens an engine library and fills the caller's function slots by name. hdrOpenLibrary passes the
 * handle to hdrBindSymbols, whose result decides what is logged and whether the handle is closed
 * or handed to the caller.
 */
#include "hdr/VimoHdrSymbols.h"

#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

namespace android {

namespace {

void logMissing(const HdrSymbol& s) {
    if (s.missing != nullptr) {
        DIZ_LOGE(ALGO_HDR, "%s", s.missing);
    } else {
        DIZ_LOGE(ALGO_HDR, "loadlibrary: find %s failed!", s.name);
    }
}

}  // namespace

int hdrBindSymbols(void* handle, const HdrSymbol* symbols, int count) {
    for (int i = 0; i < count; ++i) {
        *symbols[i].slot = dlsym(handle, symbols[i].name);
        // Slots after the returned index are not written, while those before it keep what dlsym
        // gave.
        if (*symbols[i].slot == nullptr && !symbols[i].optional) return i;
    }
    return -1;
}

void* hdrOpenLibrary(const char* path, const char* prefix, const HdrSymbol* symbols, int count) {
    void* handle = dizfs::dlopen(path, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* reason = dlerror();
        DIZ_LOGE(ALGO_HDR, "%sloadlibrary: %s load fileed reason = %s", prefix, path, reason != nullptr ? reason : "");
        return nullptr;
    }
    const int missing = hdrBindSymbols(handle, symbols, count);
    // Covers just the symbols that were looked up: if index 3 failed, indices 0 to 2 are checked.
    for (int i = 0; i < count && (missing < 0 || i < missing); ++i) {
        if (symbols[i].optional && *symbols[i].slot == nullptr && symbols[i].missing != nullptr) logMissing(symbols[i]);
    }
    if (missing >= 0) {
        logMissing(symbols[missing]);
        dizfs::dlclose(handle);
        return nullptr;
    }
    return handle;
}

}  // namespace android
