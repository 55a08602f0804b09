// The super-resolution post-process table: any row length, any count of values, with or without
// the closing bound, any lux; a chosen row's strengths are values of the table.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "aisr/VimoAISR.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const float lux = in.take<float>();
    std::vector<float> table;
    while (!in.empty()) table.push_back(in.take<float>());
    // An exact-size heap block, so a read past the table is caught.
    float* block = table.empty() ? nullptr : static_cast<float*>(std::malloc(table.size() * sizeof(float)));
    if (block != nullptr) std::memcpy(block, table.data(), table.size() * sizeof(float));
    float s[3] = {-7.0f, -7.0f, -7.0f};
    const bool found = android::aisr::pickStrengths(block, table.size(), lux, s);
    for (float v : s) {
        bool listed = false;
        for (size_t i = 0; i < table.size(); ++i) listed = listed || std::memcmp(&table[i], &v, sizeof(v)) == 0;
        if (found ? !listed : v != -7.0f) std::abort();
    }
    std::free(block);
    return 0;
}
