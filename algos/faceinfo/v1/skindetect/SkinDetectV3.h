// Skin and body detection version 3: the 640 x 480 mask of a generation-1 capture frame from the
// beauty body-detection library through the second algorithm-library adapter.
#pragma once

#include "DIZExport.h"
#include "faceinfo/v1/ffd/TzFaceInfoV1.h"
#include "faceinfo/v1/ffd/VegaFaceTypes.h"

class SceneDump;

namespace android {

// 0, or -1 (registered already, model unreadable, object not made) or the adapter's status; a
// failed registration leaves no detector. The argument is not read.
DIZ_EXPORT int skinDetectRegisterV3(faceinfov1::FaceHandleInfo_t* info);
// Writes the mask of the object's frame into its skin-mask record: the library's status or -1.
DIZ_EXPORT int skinDetectProcessV3(TzFaceInfoV1* faceInfo);
// Always 0.
DIZ_EXPORT int skinDetectUnregisterV3();
// The scene dump of the library calls (built switched off unless enabled at load).
SceneDump& skinSceneDumpV3();

}  // namespace android
