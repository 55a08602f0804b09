// The error-code record: a journal of the codes set.
#include "DIZErrorCode.h"

#include <cstdio>
#include <mutex>

#include "HostCoreLog.h"

namespace {

// Keeps a process-wide list of the codes set, as text lines in call order, behind one mutex.
// Callers of lines() must hold gMutex, since it hands out the shared vector itself.
std::mutex gMutex;
std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
}

}  // namespace

DIZErrorCode* DIZErrorCode::getInstance() {
    static DIZErrorCode instance;
    return &instance;
}

void DIZErrorCode::setErrorCode(int mapType, int category, int code, bool enable) {
    char text[96];
    std::snprintf(text, sizeof(text), "setErrorCode(%d, %d, %d, %d)", mapType, category, code, enable ? 1 : 0);
    HOST_LOGI("%s", text);
    std::lock_guard<std::mutex> lock(gMutex);
    lines().emplace_back(text);
}

std::vector<std::string> DIZErrorCode::journal() {
    // The returned copy is made before the lock is released, so later calls cannot change it.
    std::lock_guard<std::mutex> lock(gMutex);
    return lines();
}

void DIZErrorCode::clearJournal() {
    std::lock_guard<std::mutex> lock(gMutex);
    lines().clear();
}
