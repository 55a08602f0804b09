// YUV super night's process run, shared by the rear (cancel timer and progress callback) and the
// front (no time limit).
#pragma once

#include "yuvnight/YuvNightLib.h"

namespace android {
namespace yuvnight {

struct RunSide {
    const ParamSide& params;
    const Side& lib;
    int (*prepareParams)(AlgoProcessData*);
    int (*prepareInput)(AlgoProcessData*, std::vector<DizBufferPlanes>&);
    const char* traceName;
    const char* dumpProperty;
    const char* tooFew;        // "%d": frames, "%d": frame 0's format
    const char* paramsFailed;
    const char* processEnd;
    bool exitIsError;          // level of "YN_EXIT copy input to output"
    int64_t* startTime;        // rear: the file static the callback reads; front: null
    std::atomic<bool>* cancelFlag;  // rear only: cleared per run, set by the timer
    const int64_t* timeoutMs;
    void (*timerFunc)(sigval);
    int (*callback)(long, long, void*);
    void*& handle;
    __tag_ASVL_OFFSCREEN& output;
    int32_t& lastTime;
};

// Always 0: the fused frame, slot 0 unchanged or the fallback frame is what the next stage sees.
int process(const RunSide& side, AlgoProcessData* data);

}  // namespace yuvnight
}  // namespace android
