// Blurless burst ordering: before the fusion the frames at the reference exposure (the EV list's
// last entry) move to the front; after it the fused frame goes to the base position, the frames
// of other exposures follow it and the frames the fusion consumed are released.
#pragma once

#include "DIZCommon.h"

namespace android {

// Version 1 (its comparison value is the list's last entry as it stands at each comparison).
void sortInputBuffers_v3(AlgoProcessData* request, int featureType);
void remapInputBuffers_v3(AlgoProcessData* request, int featureType);
// Version 4 (its remap can exchange frames 1 and 2 for an EV list of 0, 0, lower).
void sortInputBuffers(AlgoProcessData* request, int featureType);
void remapInputBuffers(AlgoProcessData* request, int featureType);
void sortInputBuffers_v5(AlgoProcessData* request, int featureType);
void remapInputBuffers_v5(AlgoProcessData* request, int featureType);
void sortInputBuffers_v6(AlgoProcessData* request, int featureType);
void remapInputBuffers_v6(AlgoProcessData* request, int featureType);

namespace blurless {
// Exchanges two frames whole: the slot, both per-frame metadata blocks.
void exchangeFrames(AlgoProcessData* request, int a, int b);
// Releases a frame's buffers and metadata blocks and clears their pointers.
void releaseFrame(AlgoProcessData* request, int slot);
}  // namespace blurless

}  // namespace android
