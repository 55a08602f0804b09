// The face-beauty request texts: an integer list stores at most its bound and touches nothing past
// the count it returns; the other-app request writes at most nine levels; a style name gives an id
// of the table (0..15); the number lists of the parameter files keep to their bound too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "facebeauty/v0/FaceBeautyMeta.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int max = data[0] % 24 - 2;  // -2..21
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr int kGuard = 0x5a5a5a5a;

    int out[24];
    for (int& v : out) v = kGuard;
    const int n = parseFBList(out, text.c_str(), max);
    if (n < 0 || n > (max < 0 ? 0 : max)) std::abort();
    for (int i = n; i < 24; ++i)
        if (out[i] != kGuard) std::abort();

    bool open = false;
    int params[12];
    for (int& v : params) v = kGuard;
    parseFbParam(text.c_str(), open, params);
    for (int i = 9; i < 12; ++i)
        if (params[i] != kGuard) std::abort();

    int type = -1;
    parseMakeUpParam(text.c_str(), &type);
    if (type < 0 || type > 15) std::abort();

    float numbers[24];
    for (float& v : numbers) v = -7.0f;
    const int bound = max < 0 ? 0 : max;
    const int m = BeautyParamsParse::str2nums(text.c_str(), numbers, bound);
    if (m < 0 || m > bound) std::abort();
    for (int i = m; i < 24; ++i)
        if (numbers[i] != -7.0f) std::abort();
    return 0;
}
