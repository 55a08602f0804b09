// The first generation's local-HDR record, metadata to the HAL and the inner performance hint.
#pragma once

#include "DIZCommon.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

void fillLocalHDRData(AlgoProcessData* request, void* unused, DizBufferPlanes* mask);
void updateMetaInfo2HAL(AlgoProcessData* request, int baseIndex);
void addThdrInnerVrms(AlgoProcessData* request);
void removeThdrInnerVrms(AlgoProcessData* request);

}  // namespace android
