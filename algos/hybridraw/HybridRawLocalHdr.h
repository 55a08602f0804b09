// The request's local-HDR record after a hybrid raw fusion: the crop region, orientation and
// mirror, the scene values of the reference frame, the linear mask's size; marked valid last.
// The second version's member and the staged version's (whose DRC gain follows the EV-zero
// adjustment); the mask's planes come locked from the caller.
#pragma once

#include <string>

#include "DIZCommon.h"

struct DizBufferPlanes;

namespace android {

// Fill of the request's record; an error line and nothing else without a record.
void fillHrLocalHDRData(AlgoProcessData* data, void* unused, DizBufferPlanes* mask);
void fillHrLocalHDRDataV3(AlgoProcessData* data, void* unused, DizBufferPlanes* mask);

namespace hybridraw3 {
// The staged version's dump name (set by its stage one).
extern std::string gDumpName;
}  // namespace hybridraw3

}  // namespace android
