// Interface glue of the YUV HDR (algorithm type 4) and low-light HDR (type 5) captures over
// implementations v1 and v2. v2 serves the version-4 HDR library, except on camera 1; the
// choice is made at every register and again when a process call brings another capture mode.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

// 1 selects v2, any other value v1; -1 until the first choice.
extern DIZ_EXPORT int32_t gHdrVersion;
extern DIZ_EXPORT int32_t gllHdrVersion;
// The request's capture mode at the family's last choice; -1 until then.
extern DIZ_EXPORT int32_t gPreHDRCapMode;
extern DIZ_EXPORT int32_t gPreLLHDRCapMode;

namespace android {

// The implementations.
int hdrRegister_v1(AlgoProcessData* data);
int hdrUnregister_v1(AlgoProcessData* data);
int hdrProcess_v1(AlgoProcessData* data);
int hdrGetInfoFunc_v1(AlgoInfoData* info);
int hdrRegister_v2(AlgoProcessData* data);
int hdrUnregister_v2(AlgoProcessData* data);
int hdrProcess_v2(AlgoProcessData* data);
int hdrGetInfoFunc_v2(AlgoInfoData* info);
int llhdrRegister_v1(AlgoProcessData* data);
int llhdrUnregister_v1(AlgoProcessData* data);
int llhdrProcess_v1(AlgoProcessData* data);
int llhdrGetInfoFunc_v1(AlgoInfoData* info);
int llhdrRegister_v2(AlgoProcessData* data);
int llhdrUnregister_v2(AlgoProcessData* data);
int llhdrProcess_v2(AlgoProcessData* data);
int llhdrGetInfoFunc_v2(AlgoInfoData* info);

}  // namespace android
