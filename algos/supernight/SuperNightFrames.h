// The locked input frames of a super night run, and the check that every frame holds the run.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {
namespace supernight {

// Frames locked in slot order (usage 51, no fence), unlocked once, at the latest on destruction.
struct LockedFrames {
    std::vector<DizBufferPlanes> planes;
    std::vector<void*> buffers;
    int locked = 0;  // frames locked from slot 0 on; the lock stopped at the first failure

    // Locks the request's first min(frameNum, 24) slots.
    void lockAll(AlgoProcessData* data);
    void unlockAll();
    ~LockedFrames() { unlockAll(); }
};

// True when every frame is locked, RAW16, and holds height rows of width samples at pitch with
// one row stride for all, so the engine and the dumps stay inside each buffer; else logged.
bool framesHoldRun(const LockedFrames& frames, int width, int height, int pitch);

}  // namespace supernight
}  // namespace android
