// CFR generation 1: pre-runs each frame of the burst as it arrives, post-runs at process.
#pragma once

#include "cfr/CfrEngine.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {

int doCfrRegisterV1(AlgoProcessData* data);
int doCfrUnregisterV1(AlgoProcessData* data);
int doCfrProcessV1(AlgoProcessData* data);
int doCfrGetInfoV1(AlgoInfoData* info);
int cfrPreProcess(AlgoProcessData* data);

namespace cfr1 {
cfr::Statics& statics();
// The frame pre-run last.
CFRInImgInfo& lastImage();
}  // namespace cfr1

}  // namespace android
