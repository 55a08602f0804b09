// Interface glue of the basic tone looks (algorithm types 78, 79, 80 and 89) over generations
// 0 and 1, from a JSON value read again by every register and the resource release.
#pragma once

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

namespace android {

DIZ_EXPORT int basicToneCancel(AlgoProcessData* data);

int basicToneRegisterV0(AlgoProcessData* data);
int basicToneRegisterV1(AlgoProcessData* data);
int basicToneRefRegisterV0(AlgoProcessData* data);
int basicToneRefRegisterV1(AlgoProcessData* data);
int basicToneUnregisterV0(AlgoProcessData* data);
int basicToneUnregisterV1(AlgoProcessData* data);
int basicToneRefUnregisterV0(AlgoProcessData* data);
int basicToneRefUnregisterV1(AlgoProcessData* data);
int basicToneProcessV0(AlgoProcessData* data);
int basicToneProcessV1(AlgoProcessData* data);
int basicToneRefProcessV0(AlgoProcessData* data);
int basicToneRefProcessV1(AlgoProcessData* data);
int basicToneLmtOdtProcessV0(AlgoProcessData* data);
int basicToneLmtOdtProcessV1(AlgoProcessData* data);
int basicToneVigProcessV0(AlgoProcessData* data);
int basicToneVigProcessV1(AlgoProcessData* data);
int basicToneLmtProcessV1(AlgoProcessData* data);
int basicToneGetInfoFuncV0(AlgoInfoData* info);
int basicToneGetInfoFuncV1(AlgoInfoData* info);

}  // namespace android
