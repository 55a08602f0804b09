/*
 * Answers the questions that decide an algorithm version, by opening a library and looking up a
 * symbol, testing a path, or reading a global JSON value, and gives entry points small helpers
 * over request parameters. The probes report failure through their return value and log lines, so
 * a version rule can fall back to its default. JSON reads go through one parser call whose null
 * data pointer means an absent key. The per-thread helpers use gettid(), so their result depends
 * on which thread calls them.
 */
#include "DIZGlueCommon.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZLogTag.h"
#include "DIZJsonParser.h"
#include "DIZThreadGroupUtil.h"

namespace android {
namespace glue {

namespace {

// The logger's line form, with the module tag given at run time.
#define GLUE_LOG(tag, level, word, fmt, ...) DIZ_LOG_TAG_AT(tag, level, level, word, fmt, ##__VA_ARGS__)

// The same with the function field given at run time.
#define GLUE_LOG_IN(tag, function, level, word, fmt, ...) \
    DIZ_LOG_TAG_IN(tag, function, level, level, word, fmt, ##__VA_ARGS__)

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Keeps the tag by reference and the function name by pointer, so both must outlive the probe.
// After a failed open the handle stays null, and symbol() and close() then do nothing.
LibraryProbe::LibraryProbe(const DIZLogModule& tag, const char* path, int mode, const char* loadFailed,
                           const char* function)
    : mTag(tag), mFunction(function) {
    if (path == nullptr) {
        GLUE_LOG_IN(mTag, in(__func__), DIZ_LOG_ERROR, "ERROR", "loadlibrary: %s load failed reason = %s", "(null)",
                    "no path");
        return;
    }
    mHandle = dizfs::dlopen(path, mode);
    if (mHandle == nullptr && loadFailed != nullptr && dizLogEnabled(DIZ_LOG_ERROR, mTag.id)) {
        char text[512];
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
        // The message is built first because its format arrives at run time; a long path or reason
        // is cut to 511 characters. It is then logged through "%s", so percent signs in it are not
        // read as formats.
        std::snprintf(text, sizeof(text), loadFailed, path, orEmpty(dlerror()));
#pragma clang diagnostic pop
        GLUE_LOG_IN(mTag, in(__func__), DIZ_LOG_ERROR, "ERROR", "%s", text);
    }
}

LibraryProbe::~LibraryProbe() { close(); }

void LibraryProbe::close() {
    // Makes a second close harmless, as when the destructor follows an explicit close().
    if (mHandle == nullptr) return;
    dizfs::dlclose(mHandle);
    mHandle = nullptr;
}

void* LibraryProbe::symbol(const char* name, bool quiet) const {
    if (mHandle == nullptr || name == nullptr) return nullptr;
    // Drops any older loader error, so a later dlerror() cannot report it as this lookup's.
    dlerror();
    void* address = dlsym(mHandle, name);
    if (address == nullptr && !quiet) {
        GLUE_LOG_IN(mTag, in(__func__), DIZ_LOG_ERROR, "ERROR", "loadlibrary: find %s failed", name);
    }
    return address;
}

bool hasSymbol(const DIZLogModule& tag, const char* path, const char* symbol, int mode) {
    LibraryProbe probe(tag, path, mode);
    // The address is only compared with null, since the probe closes the library on return.
    const bool found = probe.symbol(symbol) != nullptr;
    GLUE_LOG(tag, DIZ_LOG_INFO, "INFO", "probe %s: %s %s", orEmpty(path), orEmpty(symbol),
             found ? "found" : "not found");
    return found;
}

bool fileExists(const char* path) { return path != nullptr && dizfs::access(path, F_OK) == 0; }

bool jsonFirstInt(const char* key, int32_t* value) {
    size_t count = 0;
    int32_t first = 0;
    // A present key with no elements still returns true with count 0, so the count needs its own
    // test.
    if (!jsonFirstIntCount(key, &first, &count) || count == 0) return false;
    *value = first;
    return true;
}

bool jsonFirstIntCount(const char* key, int32_t* value, size_t* count) {
    if (key == nullptr || value == nullptr || count == nullptr) return false;
    const void* data = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &n, "");
    if (data == nullptr) return false;
    *count = n;
    if (n > 0) std::memcpy(value, data, sizeof(*value));
    return true;
}

bool jsonText(const char* key, char* out, size_t outSize) {
    if (key == nullptr || out == nullptr || outSize == 0) return false;
    // Emptied early, so an absent or malformed value leaves an empty string.
    out[0] = '\0';
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, "");
    if (data == nullptr || count == 0) return false;
    uint32_t length = 0;
    std::memcpy(&length, data, sizeof(length));
    // The element count of a text is its length plus the NUL: never read past it.
    if (length == 0 || length >= count) return false;
    // Keeps one byte for the NUL: length 10 with outSize 8 copies 7 characters and ends at out[7].
    const size_t copy = std::min<size_t>(length, outSize - 1);
    std::memcpy(out, static_cast<const char*>(data) + sizeof(length), copy);
    out[copy] = '\0';
    return true;
}

int fillEstimate(AlgoInfoData* info, int32_t timeMs, int32_t memoryMb) {
    if (info == nullptr) return 0;
    info->processTimeEstimate = timeMs;
    info->runTimeMemSize = memoryMb;
    return 0;
}

void boostIfAsked(AlgoProcessData* data) {
    if (param<bool>(data, "job_l1_boost", false)) {
        DIZThreadGroupUtil::getInstance()->setThread2CamBgGroup(gettid(), 2);
    }
}

// Thread 4321 gives "process_type4321", so a value is found only from the thread it was stored
// for.
std::string processTypeKey() { return "process_type" + std::to_string(gettid()); }

int32_t processType(AlgoProcessData* data) { return param<int32_t>(data, processTypeKey(), 0); }

std::string holderText(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return std::string();
    return data->pParamsHolder->dumpValues();
}

}  // namespace glue
}  // namespace android
