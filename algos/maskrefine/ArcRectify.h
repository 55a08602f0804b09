// The horizon-line correction of the mask, with the library the image's correction used.
#pragma once

#include "DIZCommon.h"
#include "maskrefine/MaskRefineRecords.h"

namespace android {

// Corrects the upright mask (width x height) from info->workBuffer into info->maskBuffer.
int arcRectifyProcess(AlgoProcessData* data, MaskInfo* info, int width, int height);
int arcRectifyInit();
int arcRectifyUninit();
int rectifyLoadArcLib();

}  // namespace android
