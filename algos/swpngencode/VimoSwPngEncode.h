// Software PNG encode (algorithm type 71): the step has its place in the tables but does no
// encoding; process only measures itself and get-info reports a running estimate.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

int swPngEncodeRegister(AlgoProcessData* data);
int swPngEncodeUnregister(AlgoProcessData* data);
int swPngEncodeProcess(AlgoProcessData* data);
int swPngEncodeGetInfoFunc(AlgoInfoData* info);

namespace swpng {
// The last measured process time and the running estimate (ms); tests set them.
int32_t& lastProcessTime();
int32_t& timeEstimate();
}  // namespace swpng

}  // namespace android
