#include "DIZAlgoTest.h"

#include <mutex>

#include "HostCoreLog.h"

namespace android {

namespace {

std::mutex& journalLock() {
    static std::mutex m;
    return m;
}

std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
}

int record(int32_t type, int result) {
    std::lock_guard<std::mutex> lock(journalLock());
    lines().push_back("camAlgoTestProcess type=" + std::to_string(type) + " -> " + std::to_string(result));
    return result;
}

}  // namespace

int camAlgoTestProcess(VimoTestParam* param) {
    if (param == nullptr) {
        HOST_LOGE("input test param failed");
        return -1;
    }
    if (param->enable == 0) {
        HOST_LOGI("test algo is not enable");
        return 0;
    }
    if (param->algoHandle == nullptr) {
        HOST_LOGE("test algo is nullptr");
        return 0;
    }
    if (param->algoType != 48) {
        HOST_LOGE("init algo test failed!");
        return record(param->algoType, -1);
    }
    return record(param->algoType, 0);
}

namespace DIZAlgoTest {

std::vector<std::string> journal() {
    std::lock_guard<std::mutex> lock(journalLock());
    return lines();
}

void clearJournal() {
    std::lock_guard<std::mutex> lock(journalLock());
    lines().clear();
}

}  // namespace DIZAlgoTest
}  // namespace android
