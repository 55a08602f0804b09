// The first generation's parameter text of each frame handed to the SDK.
#pragma once

#include <vector>

#include "DIZCommon.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "turbohdr/TurboHdrRawInfo.h"

namespace android {

// Appends frame frameIndex's text to "<dump path>turbohdr/<name>_turbohdr_<w>x<h>.txt" (a
// pre-send call to "..._preSend.txt", merged into the capture's file at its last frame); buffers
// are the locked inputs (empty at pre-send).
void saveParametes(AlgoProcessData* request, int frameIndex, TRMetaInfo& record, std::vector<DizBufferPlanes>& buffers);

namespace turbohdr1 {

// The property switch is on and "persist.vendor.tavro.turbohdr.dump" reads 1.
bool paramDumpOn();
extern int32_t gMetaEv[kEvEntries];

}  // namespace turbohdr1
}  // namespace android
