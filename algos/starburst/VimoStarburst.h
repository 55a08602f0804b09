// Starburst (algorithm type 51): rays drawn in place on frame 0 from the light sources the
// preview's analysis found, through the starburst capture library.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZMetadata.h"
#include "starburst/Starburst.h"

namespace android {

extern StarburstAlgo* p_StarburstAlgo;

int starburstRegister(AlgoProcessData* data);
int starburstUnregister(AlgoProcessData* data);
int starburstProcess(AlgoProcessData* data);
int starburstGetInfoFunc(AlgoInfoData* info);

namespace starburst {
// The analysis block of a metadata entry: its first kStarburstInfoBytes, or null when the entry
// is absent or shorter.
const void* analysisOf(const void* value, size_t count, size_t elementSize);
// The analysis under "com.tavro.tzx.StarburstInfo" in the frame's metadata, or null.
const void* readAnalysis(camera_metadata* meta, DIZVendorTagMap* tags);
// Estimates kept across registrations.
void resetEstimates();
}  // namespace starburst

}  // namespace android
