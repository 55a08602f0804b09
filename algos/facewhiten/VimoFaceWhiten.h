// Face whitening (algorithm type 58): lightens the faces of a finished eight-bit capture in place
// through the face-whitening library when face beauty is off.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "FaceWhitenRecords.h"
#include "facewhiten/TzFaceLibrary.h"

struct camera_metadata;

namespace android {

int faceWhitenRegister(AlgoProcessData* data);
int faceWhitenUnregister(AlgoProcessData* data);
int faceWhitenProcess(AlgoProcessData* data);
int faceWhitenGetInfoFunc(AlgoInfoData* info);
int faceWhitenLoadLib();
int faceWhitenInit(FImageSizeInfo* size, AlgoProcessData* data);

namespace facewhiten {

struct Tuning {
    float level = 30.0f;
    float lumaThreshold = 0.4f;
    float upperCct = 4500.0f;
    float lowerCct = 3200.0f;
};

struct State {
    int32_t region = 0;
    int32_t type = 2;
    Tuning tuning;
};
State& state();
// The binding record is live (registered).
bool registered();
// The look-up-table type for the current whitening type and tuning.
int32_t getSkinLutType(AlgoProcessData* data, camera_metadata* meta);
// Strength = level + (ratio - 1) x 100, truncated.
int32_t strengthOf(float level, float ratio);

}  // namespace facewhiten
}  // namespace android
