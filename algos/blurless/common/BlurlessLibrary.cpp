/*
 * Binds the engine library's entry points, estimates request memory, reads start-up values from
 * JSON and system properties, and holds per-version state. A missing required symbol undoes the
 * whole load, so callers do not meet a half-bound table. The JSON readers share one rule: a null
 * value or zero count means absent, otherwise 32-bit words are copied out. The property readers go
 * through one helper and differ in the host switch and the number parser. CoreBinding ties a
 * thread's core set to a scope and puts the former set back when that scope ends.
 */
#include "blurless/common/BlurlessLibrary.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {
namespace blurless {

int loadLibrary(int mode, const Binding* bindings, size_t count, void** handle) {
    *handle = dizfs::dlopen(kLibraryPath, mode);
    if (*handle == nullptr) {
        const char* reason = dlerror();
        DIZ_LOGE(ALGO_BLURLESS, "loadlibrary: %s load failed reason = %s", kLibraryPath, reason != nullptr ? reason : "");
        return -1;
    }
    for (size_t i = 0; i < count; ++i) {
        const Binding& b = bindings[i];
        *b.slot = dizfs::dlsym(*handle, b.symbol);
        // A tolerated miss leaves its slot null, so the caller has to test an optional entry
        // before calling it.
        if (*b.slot != nullptr || b.optional) continue;
        DIZ_LOGE(ALGO_BLURLESS, "loadlibrary: find %s failed", b.shownName != nullptr ? b.shownName : b.symbol);
        // Slots bound earlier in the loop would point into the library about to be closed, so all
        // are cleared, not just the missing one.
        for (size_t j = 0; j < count; ++j) *bindings[j].slot = nullptr;
        closeLibrary(handle);
        return -1;
    }
    return 0;
}

void closeLibrary(void** handle) {
    if (*handle == nullptr) return;
    dizfs::dlclose(*handle);
    *handle = nullptr;
}

// In 128 bits, held to 32: the 32-bit products would wrap for large sizes or counts (and the
// count times p even in 64 bits), and a wrapped p would pass the size bound below.
int32_t memoryMegabytes(int32_t width, int32_t height, int32_t count) {
    // For 4000 x 3000 and a count of 8, p is 12,000,000, bytes come to 36,000,000 + 48,000,000 and
    // the shift gives 80.
    const __int128 p = static_cast<__int128>(width) * height;
    const __int128 bytes = 3 * p + (static_cast<__int128>(count) * p) / 2;
    const __int128 mb = bytes >> 20;
    if (mb > INT32_MAX) return INT32_MAX;
    if (mb < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(mb);
}

int reportInfo(AlgoInfoData* info, uint32_t& estimate, bool anySize) {
    if (info == nullptr) return 0;
    // The halved value goes back through the reference, so successive calls starting from 400
    // report 200, then 100.
    estimate >>= 1;
    info->processTimeEstimate = static_cast<int32_t>(estimate);
    const int64_t p = static_cast<int64_t>(info->width) * info->height;
    // Above the bound runTimeMemSize keeps its earlier value unless anySize is set; 4096 x 4096 is
    // 16,777,216 and just misses it.
    if (anySize || p <= 16777215) info->runTimeMemSize = memoryMegabytes(info->width, info->height, info->count);
    return 0;
}

int readJsonInts(const char* key, int32_t* fields, int maxFields) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    if (value == nullptr || count == 0) return -1;
    // The smaller count limits the copy: a short list leaves the tail of fields alone, and a long
    // one does not write past it.
    const size_t n = count < static_cast<size_t>(maxFields) ? count : static_cast<size_t>(maxFields);
    std::memcpy(fields, value, n * sizeof(int32_t));
    return static_cast<int>(n);
}

namespace {

constexpr const char* kEngineKey = "com.tavro.diz.params.blurless.engine";

// Replaces fields in order from the engine key.
void readEngineKey(int32_t* const* fields, int count) {
    // Eight is the largest count passed in, by readEngineSettings. A longer field list needs a
    // larger array, since count is what limits the copy.
    int32_t values[8] = {};
    // Values past the record's fields are left unread.
    const int n = readJsonInts(kEngineKey, values, count);
    if (n < 0) {
        DIZ_LOGI(ALGO_BLURLESS, "get Blurless json param %s failed, use default param", kEngineKey);
        return;
    }
    for (int i = 0; i < n; ++i) *fields[i] = values[i];
}

}  // namespace

void readEngineParams(BlurlessEngineParams& e) {
    // The order of this list is the order of the JSON values: two values set numberOfCores and
    // enableHexagonHVX and nothing else.
    int32_t* const fields[] = {&e.numberOfCores, &e.enableHexagonHVX, &e.enableVPU,
                               &e.dspTimeout,    &e.processMode,      &e.cpuCoresMask};
    readEngineKey(fields, 6);
}

void readEngineSettings(BlurlessEngineSettings& e) {
    int32_t* const fields[] = {&e.numberOfCores, &e.enableHexagonHVX, &e.enableVPU,  &e.enableGPU,
                               &e.dspTimeout,    &e.processMode,      &e.initOption, &e.cpuCoresMask};
    readEngineKey(fields, 8);
}

uint8_t readJsonFlag(const DIZLogModule& tag, const char* key) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    if (value == nullptr || count == 0) {
        BLURLESS_LOG(tag, DIZ_LOG_INFO, "INFO", "get json param %s failed json count %lu", key,
                     static_cast<unsigned long>(count));
        return 0;
    }
    int32_t first = 0;
    std::memcpy(&first, value, sizeof(first));
    // Just the low byte survives, so 257 gives 1 and 256 gives 0.
    const uint8_t flag = static_cast<uint8_t>(first & 0xFF);
    BLURLESS_LOG(tag, DIZ_LOG_INFO, "INFO", "get json param %s get value %d", key, flag);
    return flag;
}

namespace {

template <typename T>
bool jsonFirstValue(const char* key, const char* sensor, T* out) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, sensor != nullptr ? sensor : "");
    if (value == nullptr || count == 0) return false;
    // The bits are copied without conversion, so the overload chosen must match the type stored
    // under the key.
    std::memcpy(out, value, sizeof(T));
    return true;
}

}  // namespace

bool jsonFirst(const char* key, const char* sensor, int32_t* value) { return jsonFirstValue(key, sensor, value); }
bool jsonFirst(const char* key, const char* sensor, float* value) { return jsonFirstValue(key, sensor, value); }

CoreBinding::CoreBinding(uint32_t wanted, uint32_t last, const char* bindLine, const char* restoreLine)
    : mLast(last), mRestoreLine(restoreLine), mChanged(wanted != last) {
    if (!mChanged) return;
    DIZCmdThread::bindCpuCores(static_cast<int>(wanted));
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_BLURLESS.id) && bindLine != nullptr) {
        char text[256];
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
        // bindLine must take three unsigned values in this order; the text is cut at 255
        // characters.
        std::snprintf(text, sizeof(text), bindLine, static_cast<uint32_t>(DIZCmdThread::getCpuCores()), last, wanted);
#pragma clang diagnostic pop
        DIZ_LOGI(ALGO_BLURLESS, "%s", text);
    }
}

CoreBinding::~CoreBinding() { restore(); }

void CoreBinding::restore() {
    if (!mChanged) return;
    mChanged = false;
    DIZCmdThread::bindCpuCores(static_cast<int>(mLast));
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_BLURLESS.id) && mRestoreLine != nullptr) {
        char text[256];
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(text, sizeof(text), mRestoreLine, static_cast<uint32_t>(DIZCmdThread::getCpuCores()));
#pragma clang diagnostic pop
        DIZ_LOGI(ALGO_BLURLESS, "%s", text);
    }
}

namespace {

// value needs room for PROPERTY_VALUE_MAX bytes. An empty property counts as unset, so the
// caller's default applies.
bool readProperty(const char* name, bool gated, char* value) {
    if (gated && !g_PropEnableFlag) return false;
    return property_get(name, value, "") > 0 && value[0] != '\0';
}

int32_t parseInt(const char* text, int32_t def) {
    char* end = nullptr;
    errno = 0;
    // Leading digits are enough: "12ab" gives 12, while "ab" gives the default. strtoll saturates
    // at the 64-bit limits, so a huge number still lands on the 32-bit bound below.
    const long long v = std::strtoll(text, &end, 10);
    if (end == text) return def;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t propertyInt(const char* name, int32_t def) {
    char value[PROPERTY_VALUE_MAX] = {};
    return readProperty(name, true, value) ? parseInt(value, def) : def;
}

int32_t propertyIntUngated(const char* name, int32_t def) {
    char value[PROPERTY_VALUE_MAX] = {};
    return readProperty(name, false, value) ? parseInt(value, def) : def;
}

float propertyFloat(const char* name, float def) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!readProperty(name, true, value)) return def;
    char* end = nullptr;
    const float v = std::strtof(value, &end);
    return end == value ? def : v;
}

VersionState& versionState(int version) {
    static VersionState states[7];
    // The initialiser runs once, on the first call and before a state is returned, so version 6
    // starts with mask 255 and later changes to it last.
    static const bool v6Mask = [] {
        states[6].lastCpuMask = 255;
        return true;
    }();
    (void)v6Mask;
    return states[version >= 1 && version <= 6 ? version : 0];
}

uint64_t monotonicUs() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000ULL + static_cast<uint64_t>(ts.tv_nsec) / 1000ULL;
}

}  // namespace blurless
}  // namespace android
