// Red-eye reduction: corrects the pupils of up to four faces of input slot 0 in place through
// the vendor red-eye library (algorithm type 33).
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

int redeyeRegister(AlgoProcessData* data);
int redeyeUnregister(AlgoProcessData* data);
int redeyeProcess(AlgoProcessData* data);
int redeyeProcessP010(AlgoProcessData* data);
int redeyeGetInfoFunc(AlgoInfoData* info);

namespace redeye {
constexpr int kMaxFaces = 4;
constexpr int kPoints = 296;
// The landmark block the library takes: (x, y, visibility) per point of the first four faces.
struct Landmarks {
    float v[kMaxFaces][kPoints][3];
};
// Fills the block from the face block; the face count handed to the library (at most 4).
int fillLandmarks(const SnapFaceInfo& faces, Landmarks& out);
// The scheduler's figures; tests set the last measured run time.
int32_t& timeEstimate();
uint64_t& lastRunMicros();
}  // namespace redeye

}  // namespace android
