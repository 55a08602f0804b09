// The offline data's readers: the image name (the first bytes up to a newline) gives four-digit
// sizes and a terminated name, or leaves the record alone; the rest as a gamma text gives at most
// 257 entries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "fbhdrconvert/FBHdrConvertOffline.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\n');
    const std::string name = all.substr(0, cut);
    android::FbCommand c;
    std::memset(&c, 0x5a, sizeof c);
    if (android::parseOfflineName(name, c)) {
        for (uint32_t v : {c.simulateWidth(), c.simulateHeight(), c.simulateStride(), c.simulateScanline()})
            if (v > 9999) std::abort();
        if (std::memchr(c.simulationName, '\0', sizeof c.simulationName) == nullptr) std::abort();
    } else if (c.words[12] != 0x5a5a5a5au || c.simulationName[0] != 0x5a) {
        std::abort();
    }
    const std::string text = cut == std::string::npos ? std::string() : all.substr(cut + 1);
    FILE* file = fmemopen(const_cast<char*>(text.empty() ? "" : text.data()), text.size(), "r");
    if (file == nullptr) return 0;
    std::vector<int32_t> table(258, 77);
    const int n = android::readGammaText(file, table.data(), "fuzz");
    std::fclose(file);
    if (n < 0 || n > 257 || table[257] != 77) std::abort();
    return 0;
}
