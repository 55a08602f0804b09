// AI super resolution: refines input frame 0 through the first-generation adapter and puts the
// result in its place (algorithm type 52).
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoBase.h"
#include "DIZRunFigures.h"
#include "AisrRecords.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

class VimoAISR : public DIZAlgoBase {
public:
    VimoAISR() = default;
    ~VimoAISR() override = default;

    // Motion-filter mask left by the multi-frame super-resolution step: maskWidth x maskHeight
    // bytes of tracked native memory, owned from then on and freed by the next process run.
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    uint8_t* maskBuffer = nullptr;
};

// The one object while registered, else null.
extern VimoAISR* gAISRObj;

int aisrRegister(AlgoProcessData* data);
int aisrUnregister(AlgoProcessData* data);
int aisrProcess(AlgoProcessData* data);
int aisrGetInfo(AlgoInfoData* info);
int aisrCancel(AlgoProcessData* data);
int vimoDumpAISR(void* data, int width, int height, int lux, const char* prefix, const char* tag);
int vimoDumpMask(void* data, int width, int height, int lux, const char* prefix, const char* tag);

namespace aisr {
// The strengths of the post-process table row holding lux: element 0 is the row length n, rows
// of n values (lower lux bound, three strengths, ...) follow, then the closing bound. The table
// has count / n rows; a missing closing bound leaves the last row open upwards; rows under four
// values are refused. False (strengths untouched) when no row holds lux.
bool pickStrengths(const float* values, size_t count, float lux, float strengths[3]);
// The scheduler's figures (tests reset them).
RunFigures& runFigures();
inline uint32_t& timeEstimate() { return runFigures().estimate; }
inline uint32_t& lastRunMs() { return runFigures().lastRunMs; }
}  // namespace aisr

}  // namespace android
