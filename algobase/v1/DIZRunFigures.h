// What a step over the first-generation adapter tells the host's scheduler: its time estimate,
// moved halfway to the last run at each query, and the memory a request of its size takes.
#pragma once

#include <cstdint>

#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

struct RunFigures {
    uint32_t estimate;       // ms
    uint32_t lastRunMs = 0;  // the last process call's time
};

// The get-info entry: the estimate (averaged with the last run first) and, for at most 0xFFFFFF
// pixels, 3 bytes a pixel plus half a byte a pixel a frame, in MiB. 0, also without a record.
int fillRunInfo(AlgoInfoData* info, RunFigures& figures);

}  // namespace android
