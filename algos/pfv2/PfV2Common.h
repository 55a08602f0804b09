// Steps both paths of generation 2 share.
#pragma once

#include <cstdint>

#include "dizcommon/DIZBufferPlanes.h"
#include "pfv2/VimoPfV2.h"

namespace android {
namespace pfv2 {

// Locks the request's image (usage 51, no fence); false when it cannot be locked.
bool lockImage(AlgoProcessData* data, DizBufferPlanes& planes);
void unlockImage(AlgoProcessData* data);
// NV21, YUV 4:2:0 and the two P010 codes.
bool supportedFormat(uint32_t format);
bool isWide(uint32_t format);
// Dumps the locked image under name when dumping is on.
void dumpPlanes(AlgoProcessData* data, DizBufferPlanes& planes, const char* name);
// The LUT folder and the buffer geometry of the record.
void fillGeometry(PerfectColorInit& record, const DizBufferPlanes& planes);
// Initialises PerfectColor with the record, sets the LUT parameters when asked, and grades the
// locked image; 0 or -1. The caller uninitialises.
int runPerfectColor(AlgoProcessData* data, DizBufferPlanes& planes, PerfectColorInit& record, bool lutStep);
// Lux index, colour temperature and confidence of the request.
PerfectColorLutParams lutParams(AlgoProcessData* data);
// trunc(lux + 0.5), saturated; NaN as 0.
int32_t roundedLux(float lux);
int piEnable(AlgoProcessData* data);
// The portrait path's request inputs: face record (zeroed when absent), orientation (0), skin
// soften level (0) and master pipeline (1).
struct PortraitInputs {
    PlatformFaceROIInfo faces;
    int32_t orientation = 0;
    int32_t level = 0;
    int32_t masterPipeline = 1;
};
void readPortraitInputs(AlgoProcessData* data, PortraitInputs& in);
// The last measured process time for the estimate.
void recordTime(int64_t ms);

}  // namespace pfv2
}  // namespace android
