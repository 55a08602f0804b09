// Eye enhancement (algorithm type 50): brightens and sharpens the eyes of up to four faces of a
// finished eight-bit capture in place through the process-wide engine.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "eyeenhance/EyeEnhanceProcess.h"

namespace android {

extern EyeEnhanceAlgo* gEyeEnhanceAlgoPtr;

int eyeEnhanceRegister(AlgoProcessData* data);
int eyeEnhanceUnregister(AlgoProcessData* data);
int eyeEnhanceProcess(AlgoProcessData* data);
int eyeEnhanceGetInfoFunc(AlgoInfoData* info);

namespace eyeenhance {
constexpr int kMaxFaces = 4;
// The first four faces' landmarks of the face block (none without one); the count.
int fillFaces(const SnapFaceInfo* block, EyeFacePoints faces[kMaxFaces]);
int32_t& timeEstimate();
int64_t& lastRunMs();
}  // namespace eyeenhance

}  // namespace android
