// The AI horizon rectify node's reader of the frame's gravity text ("ai_gravity_value").
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "airectify/APSAIRectifyRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    double values[android::kGravityValues + 1];
    for (double& v : values) v = -12345.0;
    const int n = android::parseGravityText(text, values);
    if (n < 0 || n > android::kGravityValues) std::abort();
    // Slots past the count, and the guard past the ten, are left alone.
    for (int i = n; i <= android::kGravityValues; ++i)
        if (values[i] != -12345.0) std::abort();
    return 0;
}
