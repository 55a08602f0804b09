// The property file reader: any bytes as a "name=value" file, read through a memory file; every
// property read must then come back through property_get, cut to the value limit.
#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "MemoryFile.h"
#include "dizandroid/PropertyTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("props");
    const std::string& path = file.hold(data, size);
    dizandroid::clearProperties();
    const int n = dizandroid::loadPropertyFile(path.c_str());
    if (n < 0) std::abort();
    const auto all = dizandroid::dumpProperties();
    if (all.size() > static_cast<size_t>(n)) std::abort();
    for (const auto& kv : all) {
        if (kv.first.empty()) std::abort();
        char value[PROPERTY_VALUE_MAX];
        const int len = property_get(kv.first.c_str(), value, "");
        if (len < 0 || len >= PROPERTY_VALUE_MAX || std::strlen(value) != static_cast<size_t>(len)) std::abort();
        // A name holding a NUL is only reachable up to it; otherwise the value is a prefix.
        if (kv.first.find('\0') == std::string::npos && kv.second.compare(0, len, value) != 0) std::abort();
    }
    return 0;
}
