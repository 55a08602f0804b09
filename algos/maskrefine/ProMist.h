// The black-soft (pro-mist) filter on the mask, with the native filter library's LUT effect.
#pragma once

#include "DIZCommon.h"
#include "maskrefine/MaskRefineRecords.h"

namespace android {

int maskLoadMsEffectLib();
int proMistInit();
int proMistUninit();
// Renders the mask in place; the lowest bit of the library's result.
int proMistProcess(AlgoProcessData* data, MaskInfo* info);

}  // namespace android
