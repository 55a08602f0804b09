// Interface glue of the automatic photo correction (algorithm type 27): V2 on the PerfectColor
// library when it offers the first-generation algorithm API, else V1; chosen at the first
// register for the life of the process.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

// 1 V2, 0 V1; -1 until the first register.
extern DIZ_EXPORT int32_t gPerfectlyClearAIVersion;

namespace android {

DIZ_EXPORT int perfectlyClearCancel(AlgoProcessData* data);

int pfRegister_V1(AlgoProcessData* data);
int pfUnregister_V1(AlgoProcessData* data);
int pfProcess_V1(AlgoProcessData* data);
int pfGetInfoFunc_V1(AlgoInfoData* info);
int pfCancel_V1(AlgoProcessData* data);
int perfectlyClearRegisterV2(AlgoProcessData* data);
int perfectlyClearUnregisterV2(AlgoProcessData* data);
int perfectlyClearProcessV2(AlgoProcessData* data);
int perfectlyClearGetInfoFuncV2(AlgoInfoData* info);

}  // namespace android
