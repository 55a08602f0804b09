// The second generation's request texts: the integer lists keep to their bound and touch nothing
// past the count they return, the other-app text writes at most nine levels, a style name gives
// an id of the table, the leading-number and comma-count readers take any text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "facebeauty/v1/FaceBeautyMetaV1.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int max = data[0] % 24 - 2;  // -2..21
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr int kGuard = 0x5a5a5a5a;
    const int bound = max < 0 ? 0 : max;

    int out[24];
    for (int& v : out) v = kGuard;
    const int n = parseFBList_V1(out, text.c_str(), max);
    if (n < 0 || n > bound) std::abort();
    for (int i = n; i < 24; ++i)
        if (out[i] != kGuard) std::abort();

    for (int& v : out) v = kGuard;
    const int m = str2nums_V1(text.data(), out, max);
    if (m < 0 || m > bound) std::abort();
    for (int i = m; i < 24; ++i)
        if (out[i] != kGuard) std::abort();

    bool open = false;
    int levels[12];
    for (int& v : levels) v = kGuard;
    parseFbParam_V1(text.c_str(), open, levels);
    for (int i = 9; i < 12; ++i)
        if (levels[i] != kGuard) std::abort();

    int type = -1;
    parseMakeUpParamV1(text.c_str(), &type);
    if (type < 0 || type > 15) std::abort();

    (void)atoui32_t_V1(text.c_str());
    if (getCustomParamNum(text) < 1) std::abort();
    return 0;
}
