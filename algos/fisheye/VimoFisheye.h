// Fisheye capture (algorithm type 54): distorts input frame 0 in place through the fisheye
// library, then cuts it to its centred square.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZGeometry.h"

namespace android {

class AlgoFisheye;
extern AlgoFisheye* gAlgoFisheyePtr;

int fisheyeRegister(AlgoProcessData* data);
int fisheyeUnregister(AlgoProcessData* data);
int fisheyeProcess(AlgoProcessData* data);
int fisheyeGetInfoFunc(AlgoInfoData* info);
int fisheyeInit(AlgoProcessData* data);

namespace fisheye {
// The centred square of a width x height frame.
RectangleCoordinate centredSquare(uint32_t width, uint32_t height);
// The scheduler's figures; tests set the last measured time.
int32_t& timeEstimate();
int64_t& lastRunMs();
}  // namespace fisheye

}  // namespace android
