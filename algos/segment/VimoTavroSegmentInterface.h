// Interface glue of the shared portrait segmentation (algorithm type 86): the entry names of
// the glue family over the one implementation.
#pragma once

#include "glue/DIZGlueEntries.h"

namespace android {

int tavroSegmentRegister(AlgoProcessData* data);
int tavroSegmentUnRegister(AlgoProcessData* data);
int tavroSegmentGetInfoFunc(AlgoInfoData* info);
int tavroSegmentProcess(AlgoProcessData* data);
int tavroSegmentPreProcess(AlgoProcessData* data);

}  // namespace android
