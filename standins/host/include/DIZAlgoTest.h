// The offline algorithm test harness as the library calls it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace android {

struct VimoTestParam {
    uint8_t enable = 0;
    int32_t algoType = 0;
    int64_t reserved8 = 0;
    void* algoHandle = nullptr;
};

// -1 for a null argument ("input test param failed"); 0 for a disabled test ("test algo is not
// enable") or a null handle ("test algo is nullptr"); else the run for the algorithm type
// (48, the single portrait bokeh; another type: "init algo test failed!" and -1), journalled.
int camAlgoTestProcess(VimoTestParam* param);

namespace DIZAlgoTest {
// "camAlgoTestProcess type=48 -> 0", one line per run.
std::vector<std::string> journal();
void clearJournal();
}  // namespace DIZAlgoTest

}  // namespace android
