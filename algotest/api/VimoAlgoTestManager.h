// The on-device regression run of an algorithm library: every unit configuration file of the
// test folder replayed through the library's adapter, and a summary "result.json" beside them.
#pragma once

#include <cstdint>
#include <string>

namespace android {

class DIZAlgoBase_V2;

struct VimoTestParam {
    uint8_t enable = 0;
    int32_t algoType = 0;
    int64_t reserved8 = 0;
    DIZAlgoBase_V2* mAlgoBaseHandle = nullptr;  // not owned
};

// Root of the test folders on the device.
inline constexpr const char* kAlgoTestRoot = "/sdcard/Android/data/com.tavro.camera/algotest";

// 0 when the run is done or not requested; -1 for a null argument or no test object.
int camAlgoTestProcess(VimoTestParam* param);
// The test object of the algorithm type (48 single portrait), or null.
void* initAlgoTest(VimoTestParam* param);
// 0 when every unit ran and the summary was written; -1 otherwise.
int processAlgoTest(void* handle, std::string root);
int uninitAlgoTest(void* handle);

}  // namespace android
