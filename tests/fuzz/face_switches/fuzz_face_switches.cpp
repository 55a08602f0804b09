// The face-information debug switch file: any text gives at most nine values, the same ones when
// read again, and the switches it does not reach keep their defaults (0, the ninth -1).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "faceinfo/FaceInfoCommon.h"

namespace {

int readAll(const uint8_t* data, size_t size, int32_t values[faceinfo::kSwitchValues]) {
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (f == nullptr) std::abort();
    const int n = faceinfo::readSwitchValues(f, values);
    std::fclose(f);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen needs a buffer
    int32_t first[faceinfo::kSwitchValues];
    int32_t again[faceinfo::kSwitchValues];
    const int n = readAll(data, size, first);
    if (n < 0 || n > faceinfo::kSwitchValues) std::abort();
    if (readAll(data, size, again) != n || std::memcmp(first, again, sizeof first) != 0) std::abort();
    for (int i = n; i < faceinfo::kSwitchValues; ++i)
        if (first[i] != (i == faceinfo::kSwitchValues - 1 ? -1 : 0)) std::abort();
    return 0;
}
