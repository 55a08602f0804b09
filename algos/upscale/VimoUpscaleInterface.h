// Interface glue of the capture crop-and-upscale (algorithm type 19) over generations V1 and
// V2 (the Visidon upscale library) and V3 (the in-house upscale library), probed once per
// process; and the reference-frame upscale, done here: the reference image is cropped by the
// application's rectangle or by composition ratios and rescaled to the requested output size,
// and the output's Ultra HDR gain map is rescaled to match.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

// 3 V3, 2 V2, any other value V1; -1 until the first register.
extern DIZ_EXPORT int32_t gUpscaleVersion;

namespace android {

int upScaleRegisterV1(AlgoProcessData* data);
int upScaleUnregisterV1(AlgoProcessData* data);
int upScaleProcessV1(AlgoProcessData* data);
int upScaleGetInfoFuncV1(AlgoInfoData* info);
int upScaleRegisterV2(AlgoProcessData* data);
int upScaleUnregisterV2(AlgoProcessData* data);
int upScaleProcessV2(AlgoProcessData* data);
int upScaleGetInfoFuncV2(AlgoInfoData* info);
int upScaleRegisterV3(AlgoProcessData* data);
int upScaleUnregisterV3(AlgoProcessData* data);
int upScaleProcessV3(AlgoProcessData* data);
int upScaleGetInfoFuncV3(AlgoInfoData* info);

}  // namespace android
