// Interface glue of the rear RAW-burst night capture (algorithm type 11) in versions V1, V3, V6
// and V7: from the JSON version when it names one, else from the ArcSoft library's code base;
// chosen once, at the first register, which also preloads the QNN runtime.
#pragma once

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

namespace android {

int superNightRegisterV1(AlgoProcessData* data);
int superNightRegisterV3(AlgoProcessData* data);
int superNightRegisterV6(AlgoProcessData* data);
int superNightRegisterV7(AlgoProcessData* data);
int superNightUnregisterV1(AlgoProcessData* data);
int superNightUnregisterV3(AlgoProcessData* data);
int superNightUnregisterV6(AlgoProcessData* data);
int superNightUnregisterV7(AlgoProcessData* data);
int superNightProcessV1(AlgoProcessData* data);
int superNightProcessV3(AlgoProcessData* data);
int superNightProcessV6(AlgoProcessData* data);
int superNightProcessV7(AlgoProcessData* data);
int superNightGetInfoV1(AlgoInfoData* info);
int superNightGetInfoV3(AlgoInfoData* info);
int superNightGetInfoV6(AlgoInfoData* info);
int superNightGetInfoV7(AlgoInfoData* info);

}  // namespace android
