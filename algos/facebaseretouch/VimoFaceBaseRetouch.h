// Face base retouch: the unify-skin library, bound through its adapter table, retouches the
// facial skin of input slot 0 in place.
#pragma once

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "FaceBaseRecords.h"
#include "DIZAlgoImageV2.h"

namespace android {

class DIZAlgoBase_V2;

DIZ_EXPORT extern DIZAlgoBase_V2* gTzFaceBaseRetouch;

int faceBaseRetouchRegister(AlgoProcessData* data);
int faceBaseRetouchUnregister(AlgoProcessData* data);
int faceBaseRetouchGetInfoFunc(AlgoInfoData* info);
int faceBaseRetouchPreProcess(AlgoProcessData* data);
int faceBaseRetouchProcess(AlgoProcessData* data);
// Region type 0, 1 or 2 of the device's region code and language.
DIZ_EXPORT int getCountryRegion(const char* version, const char* region, const char* language);
// Reads "/odm/etc/camera/config/fbparam.txt" into the replay command; 0, or -13 without the file.
DIZ_EXPORT int faceBaseRetouchDebug();

// The face regions of the preview face record ("com.tavro.PlatformFaceROIInfoDIZ").
void getProcFaceInfoFromPreview(AlgoProcessData* data, Image& image, facebase::FaceInfo& faces);

}  // namespace android

namespace facebase {

// The replay command, the platform id taken at register, and the debug drawing switch.
FbCommand& fbCommand();
int platformId();
bool debugDrawing();
// The last measured time for get-info, and the estimate get-info reports and keeps (50 at load).
void storeProcessTime(int32_t ms);
int32_t& timeEstimate();
// 22 (logged) without a request, -1 (logged) without the adapter, else 0.
int requestStatus(android::AlgoProcessData* data);

// The capture face path: regions, landmark and gender lists (tracked blocks, freed by the caller)
// and the skin mask, from the request's capture face block.
void getProcFaceInfo(android::AlgoProcessData* data, Image& image, FaceInfo& faces, FaceBaseSkinMask& mask,
                     FaceBaseLandmark** landmarks, int32_t** genders);

}  // namespace facebase
