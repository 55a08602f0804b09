// Remosaic front end: the vendor code of the request's camera id picks the implementation
// (1: the four-cell sensor's engine); any other vendor is logged and left alone.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

// The vendor chosen at the last register: 0 none, 1 forwarding, 2 known without implementation.
extern int32_t gSensorVendor;

int remosaicRegister(AlgoProcessData* data);
int remosaicUnregister(AlgoProcessData* data);
int remosaicProcess(AlgoProcessData* data);
int remosaicGetInfoFunc(AlgoInfoData* info);

}  // namespace android
