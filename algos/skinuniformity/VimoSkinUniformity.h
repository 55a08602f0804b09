// Skin uniformity (algorithm type 61, sub-algorithm 1068): evens the skin colour of the faces of a
// finished eight-bit capture in place toward a target chosen by brightness, colour temperature and
// gender.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "SkinUniformityRecords.h"

struct camera_metadata;

namespace android {

int skinUniformityRegister(AlgoProcessData* data);
int skinUniformityUnregister(AlgoProcessData* data);
int skinUniformityProcess(AlgoProcessData* data);
int skinUniformityGetInfoFunc(AlgoInfoData* info);
int skinUniformityLoadLib();
int getCountryRegion();
void getJsonParams(AlgoProcessData* data);
SkinColorTarget getSkinColorTarget(AlgoProcessData* data, int genderValue);
int skinUniformityInit(ImageSizeInfo* size, AlgoProcessData* data);

namespace skinuniformity {

constexpr int kTuningWords = 199;
// Bounds, then two sets of six 4 x 4 tables, then one word for the library.
struct Tuning {
    int32_t lux[3];
    int32_t cct[3];
    int32_t setA[6][4][4];
    int32_t setB[6][4][4];
    int32_t word198;
};
static_assert(sizeof(Tuning) == kTuningWords * 4, "199 words");
Tuning defaultTuning();

struct State {
    int32_t region = 0;
    Tuning tuning = defaultTuning();
    int32_t estimate = 15;
    int64_t lastRunMs = 15;
};
State& state();
bool registered();

}  // namespace skinuniformity
}  // namespace android
