// Stand-in host passes: slot exchange and a recording algorithm-interface object.
#include "DIZHostPasses.h"

#include <utility>

#include "DIZBufferAccess.h"
#include "HostCoreLog.h"

namespace android {

DIZBufferManager* DIZBufferManager::getInstance() {
    static DIZBufferManager instance;
    return &instance;
}

int DIZBufferManager::swapBufferInfo(AlgoProcessData* request, int a, int b) {
    constexpr int kSlots = AlgoProcessData::kMaxBuffers;
    if (request == nullptr || a < 0 || a >= kSlots || b < 0 || b >= kSlots) {
        HOST_LOGE("buffer manager: swapBufferInfo(%p, %d, %d) refused", static_cast<void*>(request), a, b);
        return -1;
    }
    if (a == b) return 0;
    std::swap(request->dizInputBuff[a], request->dizInputBuff[b]);
    std::swap(request->logicMeta[a], request->logicMeta[b]);
    std::swap(request->physicMeta[a], request->physicMeta[b]);
    std::vector<AlgoFrameExtInfo>& ext = request->frameExtInfos;
    if (static_cast<size_t>(a) < ext.size() && static_cast<size_t>(b) < ext.size()) {
        std::swap(ext[a], ext[b]);
    }
    return 0;
}

int DIZBufferManager::getLockPlanes(void* buffer, DizBufferPlanes* planes, uint64_t usage, int fence) {
    if (planes == nullptr) {
        HOST_LOGE("buffer manager: getLockPlanes(%p) without a view", buffer);
        return -1;
    }
    const int status = camDizBufferLockPlanes(buffer, planes, usage, fence);
    if (status != 0) return status;
    return camDizBufferUnlock(buffer, -1);
}

int DIZBufferManager::getLockPlanes(void* buffer, DizBufferPlanes& planes, uint64_t usage, int fence) {
    return getLockPlanes(buffer, &planes, usage, fence);
}

int Quorvel::record(const char* pass, const void* arg) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back({pass, arg});
    HOST_LOGI("quorvel: %s(%p)", pass, arg);
    return 0;
}

int Quorvel::ipeHWProcess(AlgoProcessData* request) { return record("ipeHWProcess", request); }
int Quorvel::postProcess(AlgoProcessData* request) { return record("postProcess", request); }
int Quorvel::init(void* arg) { return record("init", arg); }
int Quorvel::process(void* arg) { return record("process", arg); }
int Quorvel::uninit(void* arg) { return record("uninit", arg); }

std::vector<Quorvel::Call> Quorvel::calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

void Quorvel::clearCalls() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
}

}  // namespace android
