// Interface glue of the two-frame couple HDR (algorithm type 37) over implementations v2 and
// v4: v4 when its library file is present, tested at every register. Multi-camera fusion and
// the HDR union step call coupleHdrProcess directly.
#pragma once

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

// Whether the version-4 couple HDR library was present at the last register.
extern DIZ_EXPORT bool gCoupleHdrV4;

namespace android {

int coupleHdrRegister_v2(AlgoProcessData* data);
int coupleHdrUnregister_v2(AlgoProcessData* data);
int coupleHdrProcess_v2(AlgoProcessData* data);
int coupleHdrGetInfoFunc_v2(AlgoInfoData* info);
int coupleHdrRegister_v4(AlgoProcessData* data);
int coupleHdrUnregister_v4(AlgoProcessData* data);
int coupleHdrProcess_v4(AlgoProcessData* data);
int coupleHdrGetInfoFunc_v4(AlgoInfoData* info);

}  // namespace android
