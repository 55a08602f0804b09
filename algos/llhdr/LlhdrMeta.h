// A low-light HDR run's capture values from the request's parameters and the first frame's
// metadata. width, height, stride and scanline must be set before; missing data keeps its zero
// (or the value given) and logs a line.
#pragma once

#include "DIZCommon.h"
#include "llhdr/LlhdrParams.h"

namespace android {

struct HdrMetaSource;

// Pieces of the capture values, also read by the bokeh captures' low-light HDR: the faces of
// "com.tavro.PlatformFaceROIInfoDIZ" (whole records only) scaled into the frame; the ISO with
// the ISP digital gain; the exposure list made relative to its first value (all eight entries).
void llhdrReadFaces(llhdr_param_t* param, const HdrMetaSource& src);
void llhdrReadIso(llhdr_param_t* param, const HdrMetaSource& src);
void llhdrReadEvList(llhdr_param_t* param, AlgoProcessData* pd);

void getLLHDRAlgoMetaData_v1(llhdr_param_t* param, AlgoProcessData* pd);
// The same, then llhdrset2IPEenable_v2.
void getLLHDRAlgoMetaDataV2(llhdr_param_t* param, AlgoProcessData* pd);
// The per-sensor switch "ENABLE_LLHDR_2IPE" into the request's 2-IPE field (left as it is when
// the key is absent).
void llhdrset2IPEenable_v2(llhdr_param_t* param, AlgoProcessData* pd);

}  // namespace android
