// The portrait conversion's simulation parameter file: any text gives 45 values and touches only the
// command words of the file's map.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "fbhdrconvert/FBHdrConvertOffline.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = fmemopen(const_cast<uint8_t*>(size > 0 ? data : reinterpret_cast<const uint8_t*>("")), size, "r");
    if (file == nullptr) return 0;
    uint32_t values[android::kFbParamValues];
    android::readFbParams(file, values);
    std::fclose(file);
    android::FbCommand command;
    std::memset(&command, 0x5a, sizeof command);
    android::applyFbParams(values, command);
    for (int w : {5, 14, 15, 20, 21, 32})
        if (command.words[w] != 0x5a5a5a5au) std::abort();
    if (command.simulationName[0] != 0x5a) std::abort();
    return 0;
}
