// Interface glue of face information (algorithm type 31): generation 0 on the SenseTime face
// SDK, generation 1 on the Vega common library, chosen at every register from the files in
// the device's library folder.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

// 0 generation 0, 1 the Vega generation; -1 until the first register.
extern DIZ_EXPORT int32_t g_faceInfoVersion;

namespace android {

// Whether the file exists (access with F_OK on the device path).
DIZ_EXPORT bool fileExists(const char* path);

int faceInfoRegisterV0(AlgoProcessData* data);
int faceInfoUnregisterV0(AlgoProcessData* data);
int faceInfoProcessV0(AlgoProcessData* data);
int faceInfoGetInfoFuncV0(AlgoInfoData* info);
int faceInfoRegisterV1(AlgoProcessData* data);
int faceInfoUnregisterV1(AlgoProcessData* data);
int faceInfoProcessV1(AlgoProcessData* data);
int faceInfoGetInfoFuncV1(AlgoInfoData* info);

}  // namespace android
