// Interface glue of turbo HDR (algorithm type 65), the RAW-burst HDR fed frame by frame:
// generation 1 or the turbo raw engine, from a JSON parameter read once per process.
#pragma once

#include "glue/DIZGlueEntries.h"

namespace android {

int turboHdrContextInitV1(AlgoProcessData* data);
int turboHdrContextUnInitV1(AlgoProcessData* data);
int turboHdrRegisterV1(AlgoProcessData* data);
int turboHdrUnregisterV1(AlgoProcessData* data);
int turbohdrPreSendFrameV1(AlgoProcessData* data);
int turboHdrProcessV1(AlgoProcessData* data);
int turboHdrCancelV1(AlgoProcessData* data);
int turboHdrGetInfoV1(AlgoInfoData* info);
int turboHdrContextInitV2(AlgoProcessData* data);
int turboHdrContextUnInitV2(AlgoProcessData* data);
int turboHdrRegisterV2(AlgoProcessData* data);
int turboHdrUnregisterV2(AlgoProcessData* data);
int turbohdrPreSendFrameV2(AlgoProcessData* data);
int turboHdrProcessV2(AlgoProcessData* data);
int turboHdrCancelV2(AlgoProcessData* data);
int turboHdrGetInfoV2(AlgoInfoData* info);

}  // namespace android
