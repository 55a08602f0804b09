// Interface glue of the front portrait night capture (algorithm type 24) in versions V1, V3 and
// V7: from the JSON versions unless the parameters ask for the library's, else from the
// ArcSoft portrait library's code base; chosen once, at the first register.
#pragma once

#include "glue/DIZGlueEntries.h"

namespace android {

int frontNightRegisterV1(AlgoProcessData* data);
int frontNightRegisterV3(AlgoProcessData* data);
int frontNightRegisterV7(AlgoProcessData* data);
int frontNightUnregisterV1(AlgoProcessData* data);
int frontNightUnregisterV3(AlgoProcessData* data);
int frontNightUnregisterV7(AlgoProcessData* data);
int frontNightProcessV1(AlgoProcessData* data);
int frontNightProcessV3(AlgoProcessData* data);
int frontNightProcessV7(AlgoProcessData* data);
int frontNightGetInfoV1(AlgoInfoData* info);
int frontNightGetInfoV3(AlgoInfoData* info);
int frontNightGetInfoV7(AlgoInfoData* info);

}  // namespace android
