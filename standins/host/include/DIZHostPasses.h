// Host passes the library's own steps hand work to: the buffer manager's slot exchange and
// the algorithm-interface object (IPE, post-process and serial passes). The stand-in passes
// do no image work; the interface object keeps a journal of the calls it received.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "DIZCommon.h"

namespace android {

class DIZBufferManager {
public:
    static DIZBufferManager* getInstance();

    // Exchanges input slots a and b of the request: the slot records, both metadata pointers
    // and the per-frame entries, so each slot holds the frame the other held. frameNum is not
    // touched. 0, or -1 (logged) for a null request or an index outside 0..23.
    int swapBufferInfo(AlgoProcessData* request, int a, int b);

    // The locked plane view of a buffer, as camDizBufferLockPlanes fills it, with the lock ended at
    // once (the view stays valid for the buffer's life here). 0, or -1 (logged) as the lock call.
    static int getLockPlanes(void* buffer, DizBufferPlanes* planes, uint64_t usage, int fence);
    static int getLockPlanes(void* buffer, DizBufferPlanes& planes, uint64_t usage, int fence);
};

// The host's algorithm-interface object; the request points to it (pAlgoInterface).
class Quorvel {
public:
    struct Call {
        std::string pass;     // "ipeHWProcess", "postProcess", "init", "process", "uninit"
        const void* record;   // the argument
    };

    Quorvel() = default;
    Quorvel(const Quorvel&) = delete;
    Quorvel& operator=(const Quorvel&) = delete;

    int ipeHWProcess(AlgoProcessData* request);
    int postProcess(AlgoProcessData* request);
    int init(void* record);
    int process(void* record);
    int uninit(void* record);

    // Test side: the calls received, in order; clearCalls forgets them.
    std::vector<Call> calls() const;
    void clearCalls();

private:
    int record(const char* pass, const void* arg);

    mutable std::mutex mMutex;
    std::vector<Call> mCalls;
};

}  // namespace android
