// The dual-portrait bokeh's NPU-free notice, sent by hybrid raw's library callback when its
// library no longer needs the NPU.
#pragma once

#include "DIZCommon.h"

namespace android {

// The request's "bokeh_global_object" (decimal address) names the bokeh's global object, whose
// first field is its library adapter; the adapter's setParameters gets a payload of type 5
// (hint 1, the NPU is free). Without object or adapter: "obj->gTavrvAridoObj is null".
void notifyNpuFree(AlgoProcessData* data);

}  // namespace android
