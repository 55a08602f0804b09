// Stand-in scheduling-hint service with a journal.
#include "DIZQmv.h"

#include "HostCoreLog.h"

namespace android {

DIZQmv* DIZQmv::getInstance() {
    // Built on the first call, which C++ makes thread-safe, and shared by all callers.
    static DIZQmv service;
    return &service;
}

int64_t DIZQmv::acquireQMVEvent(int32_t event, int32_t value) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Handles rise by one with each acquire unless setNextHandle moves the counter. Issuing a
    // number that is still held adds no second entry to the set.
    const int64_t handle = mNext++;
    mHeld.insert(handle);
    mJournal.push_back("acquire " + std::to_string(event) + " " + std::to_string(value) + " -> " +
                       std::to_string(handle));
    HOST_LOGI("qmv: acquire event %d for %d ms: handle %lld", event, value, static_cast<long long>(handle));
    return handle;
}

int DIZQmv::releaseQMV(int64_t handle) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Journalled before the check, so refused releases show up too.
    mJournal.push_back("release " + std::to_string(handle));
    // A second release of the same handle finds nothing and returns -1.
    if (mHeld.erase(handle) == 0) {
        HOST_LOGE("qmv: release of handle %lld not held", static_cast<long long>(handle));
        return -1;
    }
    return 0;
}

void DIZQmv::setNextHandle(int64_t handle) {
    std::lock_guard<std::mutex> lock(mMutex);
    mNext = handle;
}

size_t DIZQmv::heldCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeld.size();
}

std::vector<std::string> DIZQmv::journal() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mJournal;
}

void DIZQmv::clearJournal() {
    std::lock_guard<std::mutex> lock(mMutex);
    mJournal.clear();
    // Handles acquired earlier are now refused on release. The counter runs on.
    mHeld.clear();
}

}  // namespace android
