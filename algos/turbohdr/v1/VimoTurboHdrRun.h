// The first generation's process step: what its run hands to its completion.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "TurboHdrRecords.h"

namespace android {

// The SDK's output record, laid out as TRImgInputInfo.
extern TRImgInputInfo gTurboHdrOutputInfo;
extern TRImgInputInfo gTurboHdrInputInfo;

namespace turbohdr1 {

// Hardware-buffer usage of the run's own buffers, and of the locks it takes.
constexpr uint64_t kRunUsage = 0x20003;
constexpr uint64_t kLockUsage = 51;
constexpr int32_t kOutputPlatformFormat = 0x7FA30C0A;
constexpr int32_t kY16 = 0x20363159;

struct Run {
    int result = 0;        // 0 success; the SDK's, the preparation's, or -1
    int parseResult = 0;   // parseTurboHdrInfo at the start of the step
    bool sdkRan = false;
    void* backup = nullptr;
    DizBufferPlanes backupPlanes;
    void* output = nullptr;
    DizBufferPlanes outputPlanes;
    void* mask = nullptr;
    DizBufferPlanes maskPlanes;
    DizBufferPlanes spotPlanes;
    bool spotLocked = false;
    int32_t crop[4] = {};
    int32_t zoomW = 0;
    int32_t zoomH = 0;
    int32_t cropType = 0;
    std::vector<DizBufferPlanes> inputs;  // the locked frames, in slot order
    std::vector<bool> locked;
    int32_t dumpLevel = 0;
    bool spotlight = false;       // rear spotlight image
    bool frontSpotlight = false;  // front spotlight image
    bool raw2raw = false;
    bool priorityRaised = false;
    int64_t start = 0;
};

// The completion of a run that reached the SDK stage; 0.
int completeRun(AlgoProcessData* data, Run& run);
// The refusal of a burst that cannot be processed; the parse result.
int refuseRun(AlgoProcessData* data, Run& run);
// Unlocks the input frames the run locked.
void unlockInputs(AlgoProcessData* data, Run& run);
// Thread priority and performance hint back as before the step.
void restoreThread(AlgoProcessData* data, Run& run);

}  // namespace turbohdr1
}  // namespace android
