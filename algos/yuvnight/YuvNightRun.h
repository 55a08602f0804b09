// YUV super night's process run, shared by the rear (cancel timer and progress callback) and the
// front (no time limit).
#pragma once

#include "yuvnight/YuvNightLib.h"

namespace android {
namespace yuvnight {

// The version text of a GetVersion record (code base, then the text at offset 32); "" for none.
inline const char* versionText(const void* record) {
    struct Record {
        int64_t codeBase;
        int64_t reserved[3];
        const char* text;
    };
    const char* text = record != nullptr ? static_cast<const Record*>(record)->text : nullptr;
    return text != nullptr ? text : "";
}

struct RunSide {
    const ParamSide& params;
    const Side& lib;
    int (*prepareParams)(AlgoProcessData*);
    int (*prepareInput)(AlgoProcessData*, std::vector<DizBufferPlanes>&);
    const char* traceName;
    const char* dumpProperty;
    const char* dumpFolder;
    const char* inputName;     // folder, stamp, index, stride, scanline, EV, suffix
    const char* outputName;    // folder, stamp, frames, stride, scanline, total gain, suffix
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

// Debug dumps of a run: the inputs and parameter text (version: a GetVersion record or null),
// and the fused frame.
void dumpInputs(const RunSide& side, const void* version);
void dumpOutput(const RunSide& side, const DizBufferPlanes& out);

// Always 0: the fused frame, slot 0 unchanged or the fallback frame is what the next stage sees.
int process(const RunSide& side, AlgoProcessData* data);

}  // namespace yuvnight
}  // namespace android
