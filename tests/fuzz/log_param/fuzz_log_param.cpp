// The log-parameter text ("0x" and up to 32 hex digits, blanks ignored) into the two masks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DIZInterfaceLog.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // stops at the first NUL
    uint64_t groupB = 1, groupA = 1;
    DIZInterfaceLog::parseLogParam(text.c_str(), groupB, groupA);
    // Both masks are written on every path; a text without "0x" sets neither.
    std::string bare;
    for (char c : std::string(text.c_str())) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') bare.push_back(c);
    }
    if (bare.compare(0, 2, "0x") != 0 && (groupA != 0 || groupB != 0)) std::abort();
    return 0;
}
