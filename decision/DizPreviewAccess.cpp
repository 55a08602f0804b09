#include "DizPreviewAccess.h"

#include <cstdlib>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"

namespace dizpd {

bool intProperty(const char* name, int& out) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(name, value, nullptr) <= 0) return false;
    out = static_cast<int>(std::strtol(value, nullptr, 10));
    return true;
}

bool debugProperty(const char* name, int& out) { return g_PropEnableFlag && intProperty(name, out); }

int intPropertyOr(const char* name, int unset) {
    int v = unset;
    intProperty(name, v);
    return v;
}

bool traceCounter(const char* name, int32_t value) { return DIZTraceCounter(name, value); }

}  // namespace dizpd
