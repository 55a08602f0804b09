// Interface glue of the multi-frame zoom super resolution (algorithm type 12): V3 when the
// SuperPhoto library's version text names code base 3 or more, else V2; read once per process.
#pragma once

#include <cstdint>
#include <string>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

// The library's code base, or 1 when the library or its version function is missing; -1
// until the first register.
extern DIZ_EXPORT int32_t gVersion;

// The code base in a version text cut to start two characters before its first '.': the
// number between its 'v' and the next '.' ("VDSuperPhoto_v3.1.0" 3, "v10.2" 0); 0, with an
// error line, when either is missing or nothing stands between them.
int getVersionValue(std::string text);

namespace android {

DIZ_EXPORT int superphotoCancel(AlgoProcessData* data);

DIZ_EXPORT int superphotoRegisterV2(AlgoProcessData* data);
DIZ_EXPORT int superphotoRegisterV3(AlgoProcessData* data);
DIZ_EXPORT int superphotoUnregisterV2(AlgoProcessData* data);
DIZ_EXPORT int superphotoUnregisterV3(AlgoProcessData* data);
DIZ_EXPORT int superphotoProcessV2(AlgoProcessData* data);
DIZ_EXPORT int superphotoProcessV3(AlgoProcessData* data);
DIZ_EXPORT int superphotoGetInfoFuncV2(AlgoInfoData* info);
DIZ_EXPORT int superphotoGetInfoFuncV3(AlgoInfoData* info);

}  // namespace android
