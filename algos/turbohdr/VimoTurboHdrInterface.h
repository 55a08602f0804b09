// Interface glue of turbo HDR (algorithm type 65), the RAW-burst HDR fed frame by frame:
// generation 1 or the turbo raw engine, from a JSON parameter read once per process.
#pragma once

#include "DIZExport.h"

#include "glue/DIZGlueEntries.h"

namespace android {

DIZ_EXPORT int turboHdrContextInitV1(AlgoProcessData* data);
DIZ_EXPORT int turboHdrContextUnInitV1(AlgoProcessData* data);
DIZ_EXPORT int turboHdrRegisterV1(AlgoProcessData* data);
DIZ_EXPORT int turboHdrUnregisterV1(AlgoProcessData* data);
DIZ_EXPORT int turbohdrPreSendFrameV1(AlgoProcessData* data);
DIZ_EXPORT int turboHdrProcessV1(AlgoProcessData* data);
DIZ_EXPORT int turboHdrCancelV1(AlgoProcessData* data);
DIZ_EXPORT int turboHdrGetInfoV1(AlgoInfoData* info);
DIZ_EXPORT int turboHdrContextInitV2(AlgoProcessData* data);
DIZ_EXPORT int turboHdrContextUnInitV2(AlgoProcessData* data);
DIZ_EXPORT int turboHdrRegisterV2(AlgoProcessData* data);
DIZ_EXPORT int turboHdrUnregisterV2(AlgoProcessData* data);
DIZ_EXPORT int turbohdrPreSendFrameV2(AlgoProcessData* data);
DIZ_EXPORT int turboHdrProcessV2(AlgoProcessData* data);
DIZ_EXPORT int turboHdrCancelV2(AlgoProcessData* data);
DIZ_EXPORT int turboHdrGetInfoV2(AlgoInfoData* info);
// Output format of a turbo HDR run: 32 (RAW16) for raw-to-raw; otherwise 54 (P010) on platform 2,
// else 0x7FA30C0A.
DIZ_EXPORT int getOutputFormat(bool isRaw2Raw);

}  // namespace android
