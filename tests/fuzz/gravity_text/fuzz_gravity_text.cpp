// The gravity reading of landscape rectify ("ai_gravity_value"): any text gives at most ten
// values and a list without commas.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "landscaperectify/arc/LandscapeRectifyInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    double values[android::landscape::kGravityValues] = {};
    const int n = android::landscape::parseGravity(text, values);
    if (n < 0 || n > android::landscape::kGravityValues) std::abort();
    if (text.find(',') != std::string::npos) std::abort();
    if (size >= 2 && text.size() != size - 2) std::abort();
    return 0;
}
