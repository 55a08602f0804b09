// The dual-portrait bokeh's NPU-free notice, sent by hybrid raw's library callback when its
// library no longer needs the NPU.
#pragma once

#include "DIZCommon.h"

namespace android {

// The request's global object ("bokeh_global_object", an object of the bokeh's pool) has
// its library adapter's setParameters send a payload of type 5
// (hint 1, the NPU is free). Without object or adapter: "obj->gTavrvAridoObj is null".
DIZ_EXPORT void notifyNpuFree(AlgoProcessData* data);

}  // namespace android
