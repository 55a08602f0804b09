/*
 * Sets up the log masks and trace switch in one global record, and writes lines to the Android log
 * and sections to the camera trace. initLogInfo() resets the masks, then takes the first route
 * that applies: panic properties with a parameter file, forced logging, or the lao property. On
 * the panic route the file replaces masks through parseLogParam() and overrideLogSettings() then
 * adds bits from properties. The print functions test only the output switch, not the masks; the
 * trace functions test the trace switch and the system's camera trace tag.
 */
#include "DIZInterfaceLog.h"

#include <android/log.h>
#include <cutils/properties.h>
#include <cutils/trace.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"

// State in force until initLogInfo() runs: only the first level has bits set, in both groups.
DIZInterfaceLogInfo g_dizInterfaceLogInfo = {
    {{kDizLogAllBits, 0, 0, 0, 0}, {kDizLogAllBits, 0, 0, 0, 0}}, 1, 0};

void InitItfLogInfoFunc() { DIZInterfaceLog::initLogInfo(); }

namespace {

constexpr const char* kConfigTag = "DIZ interface";
constexpr const char* kLogParamFile = "/odm/etc/camera/apscorelogparameter.txt";

// Both tag macros expand to the same entry, so the table holds the tags of both groups in the
// order the .def file lists them.
constexpr DIZLogModule kModules[] = {
#define DIZ_TAG_A(name, bit) diztag::name,
#define DIZ_TAG_B(name, bit) diztag::name,
#include "DIZLogTags.def"
#undef DIZ_TAG_A
#undef DIZ_TAG_B
};

// Only the exact text "true" counts; "1" or an absent property gives false.
bool propertyIsTrue(const char* name, std::string* value = nullptr) {
    char buf[PROPERTY_VALUE_MAX] = {0};
    property_get(name, buf, "");
    if (value != nullptr) *value = buf;
    return strcmp(buf, "true") == 0;
}

std::string propertyText(const char* name) {
    char buf[PROPERTY_VALUE_MAX] = {0};
    property_get(name, buf, "");
    return buf;
}

// Unsigned hexadecimal up to the first non-hex character; bit 63 cleared.
uint64_t hexPrefix(const std::string& digits) {
    uint64_t v = 0;
    for (char c : digits) {
        if (!isxdigit(static_cast<unsigned char>(c))) break;
        int d = isdigit(static_cast<unsigned char>(c)) ? c - '0' : (tolower(c) - 'a' + 10);
        // Each digit moves the earlier ones up four bits: "1f" gives 1, then 16 + 15 = 31. Empty
        // text gives 0.
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    return v & kDizLogAllBits;
}

void setLevel(unsigned level, uint64_t value) {
    g_dizInterfaceLogInfo.mask[0][level] = value;
    g_dizInterfaceLogInfo.mask[1][level] = value;
}

}  // namespace

const DIZLogModule* dizLogModules(unsigned* count) {
    if (count != nullptr) *count = sizeof(kModules) / sizeof(kModules[0]);
    return kModules;
}

// Splits one hexadecimal number into two group masks; the last 16 digits go to groupA and those
// before them to groupB. "0x10000000000000002" has 17 digits, so groupB is 1 and groupA is 2. Both
// stay 0 when the text is refused. Note the parameter order, B before A: swapped arguments would
// still compile.
void DIZInterfaceLog::parseLogParam(const char* text, uint64_t& groupB, uint64_t& groupA) {
    groupA = 0;
    groupB = 0;
    std::string s;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        if (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t') s.push_back(*p);
    }
    // Blanks are already removed here, so the longest text accepted is 34 characters: "0x" and 32
    // digits, 16 for each group.
    if (s.size() >= 35) {
        __android_log_print(ANDROID_LOG_INFO, kConfigTag, "The length of log control parameters is wrong! too long!");
        return;
    }
    if (s.compare(0, 2, "0x") != 0) {
        __android_log_print(ANDROID_LOG_INFO, kConfigTag,
                            "The format of log control parameters is wrong! start with 0x!");
        return;
    }
    std::string digits = s.substr(2);
    if (digits.size() <= 16) {
        groupA = hexPrefix(digits);
    } else {
        groupA = hexPrefix(digits.substr(digits.size() - 16));
        groupB = hexPrefix(digits.substr(0, digits.size() - 16));
    }
}

void DIZInterfaceLog::overrideLogSettings() {
    static const struct {
        const char* property;
        unsigned level;
        const char* tag;
    } kOverrides[] = {
        {"persist.camera.diz.interface.warningMask", DIZ_LOG_WARN, "DIZ interface override parameter warn:"},
        {"persist.camera.diz.interface.infoMask", DIZ_LOG_INFO, "DIZ interface override parameter info :"},
        {"persist.camera.diz.interface.debugMask", DIZ_LOG_DEBUG, "DIZ interface override parameter debug :"},
    };
    for (const auto& o : kOverrides) {
        char buf[PROPERTY_VALUE_MAX] = {0};
        // An absent property reads as "0", which lacks the "0x" prefix; the parser then leaves
        // both masks 0 and the OR below changes nothing.
        property_get(o.property, buf, "0");
        uint64_t b = 0, a = 0;
        parseLogParam(buf, b, a);
        // Bits are added, so a property can open more tags but cannot close one that is already
        // open.
        g_dizInterfaceLogInfo.mask[0][o.level] |= a;
        g_dizInterfaceLogInfo.mask[1][o.level] |= b;
    }
    for (const auto& o : kOverrides) {
        char line[64];
        snprintf(line, sizeof(line), "value: 0x%llx %llx",
                 static_cast<unsigned long long>(g_dizInterfaceLogInfo.mask[1][o.level]),
                 static_cast<unsigned long long>(g_dizInterfaceLogInfo.mask[0][o.level]));
        __android_log_print(ANDROID_LOG_INFO, o.tag, "%s", line);
    }
}

void DIZInterfaceLog::initLogInfo() {
    bool sysPanic = propertyIsTrue("persist.sys.assert.panic");
    bool camPanic = propertyIsTrue("persist.camera.assert.panic");
    bool lao = propertyIsTrue("persist.sys.camera.lao.enable");
    bool forceLog = propertyIsTrue("tavro.autotest.camera.debug.forcelog");
    bool trace = propertyIsTrue("persist.tavro.diz.trace");
    bool releaseType = propertyIsTrue("ro.build.release_type");
    std::string ota = propertyText("ro.build.version.ota");
    std::string confidential = propertyText("ro.version.confidential");
    bool disableForMp = DIZJsonParser::getJsonValue<bool>("com.tavro.camera.disable.log.for.mpversion", true);

    // An absent confidential property reads as empty text, not "false", so such a build does not
    // count as a release.
    bool release = releaseType && !ota.empty() && ota.find("PRE") == std::string::npos &&
                   confidential == "false";

    g_dizInterfaceLogInfo.traceSwitch = trace ? 1 : 0;
    // Clears what an earlier run set, so each route below starts with errors alone open.
    for (auto& group : g_dizInterfaceLogInfo.mask) {
        group[DIZ_LOG_ERROR] = kDizLogAllBits;
        for (unsigned l = DIZ_LOG_WARN; l <= DIZ_LOG_VERBOSE; ++l) group[l] = 0;
    }

    // A release build with the disable setting on ignores the panic properties, but still goes on
    // to the forced and lao routes below.
    if (!(disableForMp && release) && (sysPanic || camPanic)) {
        setLevel(DIZ_LOG_WARN, kDizLogAllBits);
        setLevel(DIZ_LOG_INFO, kDizLogAllBits);
        g_dizInterfaceLogInfo.traceSwitch = 1;
        FILE* f = dizfs::fopen(kLogParamFile, "r");
        if (f == nullptr) {
            __android_log_print(ANDROID_LOG_INFO, kConfigTag, "The file of log control parameters does not exist !");
            overrideLogSettings();
            return;
        }
        char* line = nullptr;
        size_t cap = 0;
        ssize_t n;
        // getline() grows the buffer as needed and reuses it for the next line, so it is freed
        // once, after the loop.
        while ((n = getline(&line, &cap, f)) >= 0) {
            std::string text(line, static_cast<size_t>(n));
            if (!text.empty() && text.back() == '\n') text.pop_back();
            // The last "0x" divides key from value: "info=0x10" gives the key "info=" and the
            // value "0x10", which sets groupA to 16.
            size_t at = text.rfind("0x");
            if (at == std::string::npos) {
                __android_log_print(ANDROID_LOG_INFO, kConfigTag, "The input format of log control parameters is wrong");
                continue;
            }
            std::string key = text.substr(0, at);
            std::string value = text.substr(at);
            uint64_t b = 0, a = 0;
            parseLogParam(value.c_str(), b, a);
            static const struct {
                const char* word;
                unsigned level;
                const char* tag;
            } kLevels[] = {
                {"info", DIZ_LOG_INFO, "DIZ interface info parameter:"},
                {"debug", DIZ_LOG_DEBUG, "DIZ interface debug parameter:"},
                {"verbose", DIZ_LOG_VERBOSE, "DIZ interface verbose parameter:"},
            };
            bool matched = false;
            for (const auto& lv : kLevels) {
                if (key.find(lv.word) != std::string::npos) {
                    // Assigned, not added: the file's value replaces the all-bits info mask set
                    // above, and a later line for the same level replaces an earlier one. No word
                    // here stands for warnings, so they stay fully open.
                    g_dizInterfaceLogInfo.mask[0][lv.level] = a;
                    g_dizInterfaceLogInfo.mask[1][lv.level] = b;
                    __android_log_print(ANDROID_LOG_INFO, lv.tag, "%s", value.c_str());
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                __android_log_print(ANDROID_LOG_INFO, kConfigTag, "The input format of log control parameters is wrong");
            }
        }
        free(line);
        fclose(f);
        // Must follow the file, whose assignments would otherwise wipe out the bits added from the
        // properties.
        overrideLogSettings();
        return;
    }
    if (forceLog) {
        __android_log_print(ANDROID_LOG_ERROR, kConfigTag, "force open info log");
        setLevel(DIZ_LOG_WARN, kDizLogAllBits);
        setLevel(DIZ_LOG_INFO, kDizLogAllBits);
        return;
    }
    if (lao) {
        // Opens a single info bit in both groups and leaves warnings closed. The constant must be
        // 64 bits wide for a shift by 38.
        setLevel(DIZ_LOG_INFO, 1ULL << 38);
        g_dizInterfaceLogInfo.traceSwitch = 1;
        __android_log_print(ANDROID_LOG_ERROR, kConfigTag, "LAO open info log");
    }
}

// The text lives in one buffer per thread, so the result holds only until the next call on the
// same thread; copy it to keep it. Text beyond 63 characters is cut.
const char* DIZInterfaceLog::GroupToString(const char* group) {
    thread_local char text[64];
    snprintf(text, sizeof(text), "[%s   ]", group != nullptr ? group : "");
    return text;
}

namespace {

void writeLine(unsigned int level, const char* line) {
    int prio = ANDROID_LOG_ERROR;
    if (level == 1) prio = ANDROID_LOG_WARN;
    else if (level == 2) prio = ANDROID_LOG_INFO;
    else if (level == 3) prio = ANDROID_LOG_DEBUG;
    // This call takes plain text, not a format, so a percent sign in the line is printed as it
    // stands.
    __android_log_write(prio, "DIZ_INTERFACE", line);
}

}  // namespace

void DIZInterfaceLog::logPrint(unsigned int level, const char* format, ...) {
    if (g_dizInterfaceLogInfo.outputSwitch != 1) return;
    char buf[1024];
    memset(buf, 0, sizeof(buf));
    va_list ap;
    va_start(ap, format);
    // Longer output is cut to 1023 characters and still terminated.
    vsnprintf(buf, sizeof(buf), format, ap);
    va_end(ap);
    writeLine(level, buf);
}

void DIZInterfaceLog::logWrite(unsigned int level, const char* text) {
    if (g_dizInterfaceLogInfo.outputSwitch != 1) return;
    if (text == nullptr) text = "";
    char buf[1024];
    // The scan stops at the buffer size, so a long text is not read to its end. Up to 1023
    // characters are written straight from the caller's text; from 1024 on, the first 1023 are
    // copied and terminated.
    const size_t n = strnlen(text, sizeof(buf));
    if (n < sizeof(buf)) {
        writeLine(level, text);
        return;
    }
    memcpy(buf, text, sizeof(buf) - 1);
    buf[sizeof(buf) - 1] = '\0';
    writeLine(level, buf);
}

// The decision is taken once and kept in open_, so the destructor ends exactly what was begun even
// if the switch or the enabled tags change in between.
DIZTraceScope::DIZTraceScope(const char* name)
    : open_(g_dizInterfaceLogInfo.traceSwitch != 0 && (atrace_get_enabled_tags() & ATRACE_TAG_CAMERA) != 0) {
    if (open_) atrace_begin(ATRACE_TAG_CAMERA, name);
}

DIZTraceScope::~DIZTraceScope() {
    if (open_) atrace_end(ATRACE_TAG_CAMERA);
}

// Returns true only if the value was handed to the trace.
bool DIZTraceCounter(const char* name, int32_t value) {
    if (g_dizInterfaceLogInfo.traceSwitch == 0 || (atrace_get_enabled_tags() & ATRACE_TAG_CAMERA) == 0) return false;
    atrace_int(ATRACE_TAG_CAMERA, name, value);
    return true;
}
