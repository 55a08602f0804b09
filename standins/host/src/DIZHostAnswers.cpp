// Settable answers of the host: memory figures and capture predicates.
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "DIZCodecs.h"
#include "DIZHostUtils.h"

namespace {

std::mutex gLock;
std::map<std::string, long>& memInfo() {
    static std::map<std::string, long> values;
    return values;
}
std::atomic<bool> gMasterHighResolution{false};

}  // namespace

namespace android {

long getSystemMemInfo(std::string field) {
    std::lock_guard<std::mutex> lock(gLock);
    const auto it = memInfo().find(field);
    return it == memInfo().end() ? -1 : it->second;
}

bool DIZUtils::isMasterModeHighResolution(AlgoProcessData* /*request*/) { return gMasterHighResolution.load(); }

}  // namespace android

namespace DizHostAnswers {

void setSystemMemInfo(const std::string& field, long value) {
    std::lock_guard<std::mutex> lock(gLock);
    memInfo()[field] = value;
}

void setMasterModeHighResolution(bool yes) { gMasterHighResolution.store(yes); }

void reset() {
    {
        std::lock_guard<std::mutex> lock(gLock);
        memInfo().clear();
    }
    gMasterHighResolution.store(false);
}

}  // namespace DizHostAnswers
