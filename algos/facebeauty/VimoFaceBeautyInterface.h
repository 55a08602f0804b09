// Interface glue of face beauty (algorithm type 15): generation 0 over the vendor beauty
// libraries, generation 1 on the in-house beauty library when it exports the first-generation
// algorithm API; chosen at every register. Single portrait's face-beauty steps, the gallery
// face editing and the dependency-driven single portrait call these entries directly.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

// 0 generation 0, 1 generation 1; -1 until the first register.
extern DIZ_EXPORT int32_t gFaceBeautyVersion;

namespace android {

DIZ_EXPORT int faceBeautyPreprocess(AlgoProcessData* data);
DIZ_EXPORT int faceBeautyCancel(AlgoProcessData* data);
// Whether the chosen generation is registered.
DIZ_EXPORT bool hasRegistered();
DIZ_EXPORT int ipuFaceBeautyGetVersion();

int faceBeautyRegisterV0(AlgoProcessData* data);
int faceBeautyUnregisterV0(AlgoProcessData* data);
int faceBeautyProcessV0(AlgoProcessData* data);
int faceBeautyGetInfoFuncV0(AlgoInfoData* info);
bool hasRegisteredV0();
DIZ_EXPORT int faceBeautyRegisterV1(AlgoProcessData* data);
DIZ_EXPORT int faceBeautyUnregisterV1(AlgoProcessData* data);
DIZ_EXPORT int faceBeautyProcessV1(AlgoProcessData* data);
DIZ_EXPORT int faceBeautyGetInfoFuncV1(AlgoInfoData* info);
DIZ_EXPORT int faceBeautyPreprocessV1(AlgoProcessData* data);
DIZ_EXPORT bool hasRegisteredV1();

}  // namespace android
