// A stand-in for libquorvel.so with a known wrapper table, so the simulator's
// reading of the exported records can be checked.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "dizcommon/DIZAlgoWrapper.h"
#ifdef FAKE_HOST_FAULT
#include "DIZBufferAccess.h"
#endif

namespace {
int32_t entry(android::AlgoProcessData*) { return 0; }
int32_t info(android::AlgoInfoData*) { return 0; }
int32_t ipuEntry(std::shared_ptr<android::DIZParamsHolder>) { return 0; }

AlgoWrapper makeRecord(int type) {
    AlgoWrapper w;
    w.algoType = static_cast<AlgoType>(type);
    if (type == DIZ_ALGO_HDR) {
        w.registerFunc = entry;
        w.process = entry;
        w.getInfo = info;
    }
    if (type == DIZ_ALGO_TURBO_HDR) w.contextInit = entry;
    return w;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int getAlgoWrapperList(void* buffer, size_t byteCount) {
    static std::vector<AlgoWrapper> table = [] {
        std::vector<AlgoWrapper> t;
        for (int i = 0; i < DIZ_ALGO_MAX; ++i) t.push_back(makeRecord(i));
        return t;
    }();
    const size_t n = std::min(byteCount, table.size() * sizeof(AlgoWrapper));
    std::memcpy(buffer, table.data(), n);
    return DIZ_ALGO_MAX;
}

extern "C" __attribute__((visibility("default"))) int getIPUAlgoWrapperList(std::vector<IPUAlgoWrapper>& list) {
    list.push_back(IPUAlgoWrapper{DIZ_ALGO_FACEBEAUTY, ipuEntry, ipuEntry, ipuEntry});
    list.push_back(IPUAlgoWrapper{DIZ_ALGO_AI_DEBLUR, ipuEntry, nullptr, ipuEntry});
    return 2;
}

#if defined(FAKE_UNRESOLVED)
// A reference nothing defines: an RTLD_NOW load must fail.
extern "C" void quorvelFakeUndefinedSymbol();
extern "C" __attribute__((visibility("default"))) void InitItfLogInfoFunc() { quorvelFakeUndefinedSymbol(); }
#elif defined(FAKE_HOST_FAULT)
// An unlock of no buffer, and a buffer of its own left locked: the host records both. The buffer
// stays reachable (it is left on purpose, not lost), so a leak check at exit does not count it.
void* gLeftLocked = nullptr;
extern "C" __attribute__((visibility("default"))) void InitItfLogInfoFunc() {
    camDizBufferUnlock(nullptr);
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = 96;
    spec.height = 64;
    spec.name = "fake_locked";
    void* addr = nullptr;
    gLeftLocked = DizHostBuffers::create(spec);
    camDizBufferLock(gLeftLocked, &addr, 3, -1);
}
#else
extern "C" __attribute__((visibility("default"))) void InitItfLogInfoFunc() {}
#endif
