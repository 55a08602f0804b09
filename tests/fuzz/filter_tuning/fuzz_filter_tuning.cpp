// The colour filter's tuning entry of any length (taken only with exactly eleven words), the
// get-info figures for any frame size, and the look name as the request hands it: a name with a
// folder part is never taken.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "FuzzSupport.h"
#include "filter/FilterTuning.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace android::filtertuning;
    if (size < 9) return 0;
    int32_t width = 0, height = 0;
    std::memcpy(&width, data, 4);
    std::memcpy(&height, data + 4, 4);
    const size_t words = data[8] % 16;
    size_t at = 9;
    std::vector<int32_t> entry;
    // Stops early when the input runs out: with data[8] = 11 and 29 bytes in all, only five words
    // fit and the name is empty.
    for (size_t i = 0; i < words && at + 4 <= size; ++i, at += 4) {
        int32_t w = 0;
        std::memcpy(&w, data + at, 4);
        entry.push_back(w);
    }
    const std::string name(reinterpret_cast<const char*>(data + at), size - at);

    // The stored value outlives one run, so an input without words has to remove it; otherwise
    // loadTuning would see the entry of an earlier input.
    if (entry.empty())
        DIZJsonParser::removeJsonValue(kTuningKey);
    else
        DIZJsonParser::setJsonRawWords(kTuningKey, entry);
    const FilterJsonParams kDefaults;
    FilterJsonParams block;
    const bool taken = loadTuning(block, Wording::Polarr);
    if (taken != (entry.size() == size_t(kTuningValues))) std::abort();
    if (taken && std::memcmp(&block, entry.data(), sizeof(block)) != 0) std::abort();
    if (!taken && std::memcmp(&block, &kDefaults, sizeof(block)) != 0) std::abort();

    TimeReport report;
    seedReport(report, block);
    android::AlgoInfoData info{};
    info.width = width;
    info.height = height;
    info.runTimeMemSize = -1;
    if (getInfo(report, &info) != 0) std::abort();
    // Multiplied as unsigned because a signed overflow is undefined. The product wraps: 65536 x
    // 65536 becomes 0, which then falls under the 10 to 57 check, while a negative result is held
    // to neither check.
    const int32_t pixels = int32_t(uint32_t(width) * uint32_t(height));
    if (pixels > 16777215 && info.runTimeMemSize != -1) std::abort();
    if (pixels >= 0 && pixels <= 16777215 && (info.runTimeMemSize < 10 || info.runTimeMemSize > 57)) std::abort();

    // The name can hold a zero byte, where c_str() ends for lookNameSafe; cutting there keeps the
    // search below on the same text that the call judged.
    const std::string cut = name.substr(0, name.find('\0'));
    if (lookNameSafe(cut.c_str()) && (cut.find('/') != std::string::npos || cut.find("..") != std::string::npos))
        std::abort();
    return 0;
}
