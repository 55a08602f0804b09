/*
 * Gives steps shared ways to read their inputs: a property or JSON lookup that finds nothing
 * yields def or a null pointer, and the stamp is built afresh from the clock on each call.
 */
#include "DIZStepInputs.h"

#include <cstdio>
#include <ctime>

#include <cutils/properties.h>

#include <cstdlib>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"

namespace android {
namespace stepinput {

const params_list_t& oneEmptyEntry() {
    // Built once, on the first call; every caller gets a reference to this same list.
    static const params_list_t list(1);
    return list;
}

int propertyInt(const char* name, int def) {
    if (!g_PropEnableFlag) return def;
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(name, value, "");
    if (value[0] == '\0') return def;
    char* end = nullptr;
    const long v = std::strtol(value, &end, 10);
    // Parsing stops at the first character that is not part of the number, so "12ab" gives 12.
    return end == value ? def : static_cast<int>(v);
}

const int32_t* jsonInts(const char* key, size_t* count) {
    const void* data = nullptr;
    *count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &data, count, "") != 0 || data == nullptr) {
        *count = 0;
        return nullptr;
    }
    return static_cast<const int32_t*>(data);
}

std::string dumpStamp(bool fraction) {
    char stamp[64] = {0};
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    strftime(stamp, sizeof(stamp), "%Y%m%d%H%M%S", &local);
    if (!fraction) return stamp;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    char out[96] = {0};
    // 123,456,789 ns gives "_1234" and 500,000 ns gives "_5", without leading zeros.
    std::snprintf(out, sizeof(out), "%s_%ld", stamp, long(ts.tv_nsec / 100000));
    return out;
}

}  // namespace stepinput
}  // namespace android
