// Skin and body detection: the 640 x 480 mask of a capture frame from the beauty body-detection
// library, through one of the two algorithm-library adapters. The switch picks the second
// implementation when "/odm/lib64/libTZAlgoCamAIBeautyBodyDetection.so" exports "getAlgoAPI", and
// routes process and unregistration to the implementation registered.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "faceinfo/v0/ffd/TzFaceInfo.h"

// The implementation chosen at the last registration: 2 the second, anything else the first.
extern DIZ_EXPORT int32_t gSkinDetectVersion;

namespace android {

// Register: 0, or -1 (detector exists, model unreadable, object not made) or the adapter's status;
// a failed registration leaves no detector. The argument is not read.
DIZ_EXPORT int skinDetectRegister(FaceHandleInfo_t* info);
DIZ_EXPORT int skinDetectUnregister();
// Writes the mask of the object's frame into its skin-mask record: the adapter's status or -1.
DIZ_EXPORT int skinDetectProcess(TzFaceInfo* faceInfo);

DIZ_EXPORT int skinDetectRegisterV1(FaceHandleInfo_t* info);
DIZ_EXPORT int skinDetectUnregisterV1();
DIZ_EXPORT int skinDetectProcessV1(TzFaceInfo* faceInfo);
DIZ_EXPORT int skinDetectRegisterV2(FaceHandleInfo_t* info);
DIZ_EXPORT int skinDetectUnregisterV2();
DIZ_EXPORT int skinDetectProcessV2(TzFaceInfo* faceInfo);

}  // namespace android
