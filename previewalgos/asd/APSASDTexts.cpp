/*
 * Reads library texts through length-limited scans, so a missing terminator cannot carry a read
 * past the limit.
 */
#include "APSASDTexts.h"

#include <cstdlib>
#include <cstring>

namespace android {
namespace asdtext {

int versionNumber(const char* text) {
    if (text == nullptr) return 0;
    // The zeroed extra byte terminates a text of full length.
    char cut[kVersionTextMax + 1] = {};
    std::memcpy(cut, text, strnlen(text, kVersionTextMax));
    char* underscore = std::strchr(cut, '_');
    if (underscore != nullptr) *underscore = '\0';
    char* end = nullptr;
    const long n = std::strtol(cut, &end, 10);
    // No digits parsed leaves end at cut; "12_3" gives 12.
    return end == cut ? 0 : int(n);
}

std::string segText(const SegclsResult_t& seg) {
    if (seg.names == nullptr) return "";
    const char* text = reinterpret_cast<const char*>(seg.names + 16);
    return std::string(text, strnlen(text, kClassTextMax));
}

}  // namespace asdtext
}  // namespace android
