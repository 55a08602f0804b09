// A YUV HDR run's capture values from the request's parameters and the reference frame's
// metadata. width and height must be set before; missing data keeps its zero and logs a line.
#pragma once

#include "DIZCommon.h"
#include "hdr/VimoHdrRecords.h"

namespace android {

constexpr int kPlatformFaceBlockBytes = 12072;

void getHDRAlgoMetaDataV1(hdr_param_t* param, void* procData);
void getHDRAlgoMetaDataV2(hdr_param_v2_t* param, void* procData);
// The per-sensor switch "ENABLE_HDR_2IPE" into the request's 2-IPE field (left as it is when
// the key is absent).
void hdrset2IPEenable_v2(hdr_param_v2_t* param, AlgoProcessData* pd);

}  // namespace android
