// A low-light HDR run's capture values from the request's parameters and the first frame's
// metadata. width, height, stride and scanline must be set before; missing data keeps its zero
// (or the value given) and logs a line.
#pragma once

#include "DIZCommon.h"
#include "llhdr/LlhdrParams.h"

namespace android {

void getLLHDRAlgoMetaData_v1(llhdr_param_t* param, AlgoProcessData* pd);
// The same, then llhdrset2IPEenable_v2.
void getLLHDRAlgoMetaDataV2(llhdr_param_t* param, AlgoProcessData* pd);
// The per-sensor switch "ENABLE_LLHDR_2IPE" into the request's 2-IPE field (left as it is when
// the key is absent).
void llhdrset2IPEenable_v2(llhdr_param_t* param, AlgoProcessData* pd);

}  // namespace android
