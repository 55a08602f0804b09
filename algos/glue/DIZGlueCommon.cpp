#include "DIZGlueCommon.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "DIZFileSystem.h"
#include "DIZJsonParser.h"

namespace android {
namespace glue {

namespace {

// The logger's line form, with the module tag given at run time.
#define GLUE_LOG(tag, level, word, fmt, ...)                                                           \
    do {                                                                                               \
        const DIZLogModule& m_ = (tag);                                                                \
        if (dizLogEnabled((level), m_.id)) {                                                           \
            DIZInterfaceLog::logPrint((level), "[" word "][ %s ] %s: %d  %s()  " fmt, m_.text(),        \
                                      dizBaseName(__FILE__), __LINE__, __func__, ##__VA_ARGS__);       \
        }                                                                                              \
    } while (0)

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

LibraryProbe::LibraryProbe(const DIZLogModule& tag, const char* path, int mode) : mTag(tag) {
    if (path == nullptr) {
        GLUE_LOG(mTag, DIZ_LOG_ERROR, "ERROR", "loadlibrary: %s load failed reason = %s", "(null)", "no path");
        return;
    }
    mHandle = dizfs::dlopen(path, mode);
    if (mHandle == nullptr) {
        GLUE_LOG(mTag, DIZ_LOG_ERROR, "ERROR", "loadlibrary: %s load failed reason = %s", path, orEmpty(dlerror()));
    }
}

LibraryProbe::~LibraryProbe() { close(); }

void LibraryProbe::close() {
    if (mHandle == nullptr) return;
    dlclose(mHandle);
    mHandle = nullptr;
}

void* LibraryProbe::symbol(const char* name) const {
    if (mHandle == nullptr || name == nullptr) return nullptr;
    dlerror();
    void* address = dlsym(mHandle, name);
    if (address == nullptr) {
        GLUE_LOG(mTag, DIZ_LOG_ERROR, "ERROR", "loadlibrary: find %s failed", name);
    }
    return address;
}

bool hasSymbol(const DIZLogModule& tag, const char* path, const char* symbol, int mode) {
    LibraryProbe probe(tag, path, mode);
    const bool found = probe.symbol(symbol) != nullptr;
    GLUE_LOG(tag, DIZ_LOG_INFO, "INFO", "probe %s: %s %s", orEmpty(path), orEmpty(symbol),
             found ? "found" : "not found");
    return found;
}

bool fileExists(const char* path) { return path != nullptr && dizfs::access(path, F_OK) == 0; }

bool jsonFirstInt(const char* key, int32_t* value) {
    if (key == nullptr || value == nullptr) return false;
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, "");
    if (data == nullptr || count == 0) return false;
    std::memcpy(value, data, sizeof(*value));
    return true;
}

}  // namespace glue
}  // namespace android
