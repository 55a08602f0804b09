// The library's logger: one formatter, per-module and per-level masks.
//
// Every call site tests its module's bit in the mask of its level before
// anything is formatted. Masks live in g_dizInterfaceLogInfo, which the host
// may read and write.
#pragma once

#include <cstdint>

#include "DIZExport.h"

// The exported 96-byte mask record. mask[group][level]: group 0 is A, 1 is B;
// level 0 error, 1 warning, 2 info, 3 debug, 4 verbose.
struct DIZInterfaceLogInfo {
    uint64_t mask[2][5];
    uint64_t outputSwitch;  // logPrint writes only while this equals 1
    uint64_t traceSwitch;   // non-zero lets call sites open trace sections
};
static_assert(sizeof(DIZInterfaceLogInfo) == 96, "mask record is 96 bytes");

extern "C" DIZ_EXPORT DIZInterfaceLogInfo g_dizInterfaceLogInfo;
extern "C" DIZ_EXPORT void InitItfLogInfoFunc();

enum DIZLogLevel : unsigned { DIZ_LOG_ERROR = 0, DIZ_LOG_WARN = 1, DIZ_LOG_INFO = 2, DIZ_LOG_DEBUG = 3, DIZ_LOG_VERBOSE = 4 };

// A module tag: the stored text ("DIZ_LOG" + shown name) and its identifier.
// Group A: one bit 0..61. Group B: bit 63 as the marker plus one bit.
struct DIZLogModule {
    const char* storedText;
    uint64_t id;
    const char* text() const { return storedText + 7; }
};

constexpr uint64_t kDizLogGroupB = 1ULL << 63;
constexpr uint64_t kDizLogAllBits = 0x7FFFFFFFFFFFFFFFULL;

namespace diztag {
#define DIZ_TAG_A(name, bit) constexpr DIZLogModule name{"DIZ_LOG" #name, 1ULL << (bit)};
#define DIZ_TAG_B(name, bit) constexpr DIZLogModule name{"DIZ_LOG" #name, kDizLogGroupB | (1ULL << (bit))};
#include "DIZLogTags.def"
#undef DIZ_TAG_A
#undef DIZ_TAG_B
}  // namespace diztag

// All 106 module tags, in table order (group A, then group B).
const DIZLogModule* dizLogModules(unsigned* count);

class DIZInterfaceLog {
public:
    // Rebuilds every mask and the trace switch from properties, the JSON
    // flag and the log parameter file.
    static void initLogInfo();
    // Converts one "0x..." text into the two 64-bit masks; writes both on every path.
    static void parseLogParam(const char* text, uint64_t& groupB, uint64_t& groupA);
    // ORs the three override mask properties into the record.
    static void overrideLogSettings();
    // Formats and writes one line under "DIZ_INTERFACE"; tests no mask.
    static void logPrint(unsigned int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes a line formatted by the caller as logPrint writes its own (cut to 1023 characters).
    static void logWrite(unsigned int level, const char* text);
    // "[" group "   ]" in a 64-character buffer of the calling thread, overwritten by its next
    // call (cut to fit; a null group reads as empty).
    static const char* GroupToString(const char* group);
};

inline bool dizLogEnabled(unsigned level, uint64_t id) {
    return (g_dizInterfaceLogInfo.mask[(id & kDizLogGroupB) ? 1 : 0][level] & id) != 0;
}

constexpr const char* dizBaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/') base = p + 1;
    }
    return base;
}

#define DIZ_LOG_AT(module, testLevel, printLevel, word, fmt, ...)                                    \
    do {                                                                                            \
        if (dizLogEnabled((testLevel), diztag::module.id)) {                                       \
            DIZInterfaceLog::logPrint((printLevel), "[" word "][ %s ] %s: %d  %s()  " fmt,          \
                                      diztag::module.text(), dizBaseName(__FILE__), __LINE__,       \
                                      __func__, ##__VA_ARGS__);                                     \
        }                                                                                           \
    } while (0)

#define DIZ_LOGE(module, fmt, ...) DIZ_LOG_AT(module, DIZ_LOG_ERROR, 0, "ERROR", fmt, ##__VA_ARGS__)
#define DIZ_LOGW(module, fmt, ...) DIZ_LOG_AT(module, DIZ_LOG_WARN, 1, "WARN", fmt, ##__VA_ARGS__)
#define DIZ_LOGI(module, fmt, ...) DIZ_LOG_AT(module, DIZ_LOG_INFO, 2, "INFO", fmt, ##__VA_ARGS__)
#define DIZ_LOGD(module, fmt, ...) DIZ_LOG_AT(module, DIZ_LOG_DEBUG, 3, "DEBUG", fmt, ##__VA_ARGS__)
#define DIZ_LOGV(module, fmt, ...) DIZ_LOG_AT(module, DIZ_LOG_VERBOSE, 3, "VERBOSE", fmt, ##__VA_ARGS__)

// A system trace section, open while the trace switch is on and the camera
// trace category is enabled.
class DIZTraceScope {
public:
    explicit DIZTraceScope(const char* name);
    ~DIZTraceScope();
    DIZTraceScope(const DIZTraceScope&) = delete;
    DIZTraceScope& operator=(const DIZTraceScope&) = delete;

private:
    bool open_;
};

// Sets a system trace counter under the same switches as a section; whether it was set.
bool DIZTraceCounter(const char* name, int32_t value);

#define DIZ_TRACE_CONCAT2(a, b) a##b
#define DIZ_TRACE_CONCAT(a, b) DIZ_TRACE_CONCAT2(a, b)
#define DIZ_TRACE_FUNC() DIZTraceScope DIZ_TRACE_CONCAT(dizTrace_, __LINE__)(__func__)
