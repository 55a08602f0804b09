// Interface glue of multi-camera fusion (algorithm type 8): V2 or V1 from a JSON value read at
// the first register.
#pragma once

#include "glue/DIZGlueEntries.h"

namespace android {

int fusionRegisterV1(AlgoProcessData* data);
int fusionUnregisterV1(AlgoProcessData* data);
int fusionProcessV1(AlgoProcessData* data);
int fusionGetInfoFuncV1(AlgoInfoData* info);
int fusionRegisterV2(AlgoProcessData* data);
int fusionUnregisterV2(AlgoProcessData* data);
int fusionProcessV2(AlgoProcessData* data);
int fusionGetInfoFuncV2(AlgoInfoData* info);

}  // namespace android
