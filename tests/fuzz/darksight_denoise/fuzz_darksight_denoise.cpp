// The dark sight denoise rows from any float array (odd lengths, NaN, more than ten rows): the
// array is read only within its count (a heap copy of exactly that size), the level is 0.5 or
// the denoise value of a filled or zero row.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "darksight/VimoDarkSight.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool full = (in.take<uint8_t>() & 1) != 0;
    const float lux = in.take<float>();
    std::vector<float> values;
    while (in.remaining() >= sizeof(float) && values.size() < 64) values.push_back(in.take<float>());
    auto* copy = static_cast<float*>(std::malloc(values.size() * sizeof(float) + 1));
    if (!values.empty()) std::memcpy(copy, values.data(), values.size() * sizeof(float));
    const float level = android::darksight::chooseDenoise(copy, values.size(), full, lux);
    bool known = level == 0.5f || level == 0.0f;
    for (const android::DarkSightDenoiseRow& r : android::darksight::denoiseTable().rows)
        known = known || std::memcmp(&level, &r.denoise, sizeof(float)) == 0;
    if (!known) std::abort();
    std::free(copy);
    return 0;
}
