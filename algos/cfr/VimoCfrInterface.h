// Interface glue of the CFR multi-frame engine (algorithm type 45): generation 1 when the
// engine library supports pre-runs, else generation 0; chosen at the first register that
// opens the library.
#pragma once

#include "glue/DIZGlueEntries.h"

namespace android {

int doCfrRegister(AlgoProcessData* data);
int doCfrUnregister(AlgoProcessData* data);
int doCfrProcess(AlgoProcessData* data);
int doCfrGetInfo(AlgoInfoData* info);
int doCfrRegisterV1(AlgoProcessData* data);
int doCfrUnregisterV1(AlgoProcessData* data);
int doCfrProcessV1(AlgoProcessData* data);
int doCfrGetInfoV1(AlgoInfoData* info);

}  // namespace android
