// Interface glue of face restoration (algorithm type 67): version 1, or version 2 on the
// in-house face restore library when its version text begins with a digit of 3 or more; chosen
// at every register.
#pragma once

#include "glue/DIZGlueEntries.h"

namespace android {

namespace facerestore {
// The first digit of a version text ("4.1.0" 4, "10.2" 1); -1 when it does not start with a
// digit.
int majorVersion(const char* text);
}  // namespace facerestore

namespace facerestorev1 {
int faceRestoreRegisterV1(AlgoProcessData* data);
int faceRestoreUnregisterV1(AlgoProcessData* data);
int faceRestoreProcessV1(AlgoProcessData* data);
int faceRestoreGetInfoFuncV1(AlgoInfoData* info);
}  // namespace facerestorev1

namespace facerestorev2 {
int faceRestoreRegisterV2(AlgoProcessData* data);
int faceRestoreUnregisterV2(AlgoProcessData* data);
int faceRestoreProcessV2(AlgoProcessData* data);
int faceRestorePreProcess(AlgoProcessData* data);
}  // namespace facerestorev2

}  // namespace android
