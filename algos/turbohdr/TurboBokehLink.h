// What turbo HDR uses of the parallel bokeh: the pre-depth notification at SDK status 90 and the
// master camera type of the engine's initialisation.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"

namespace android {

// Calls the bokeh library's pre-depth entry with its handle when a bokeh library object holding
// both exists; nothing otherwise. Never fails.
DIZ_EXPORT void notifyCalcBokehDepth();

// The master camera type by "operation_mode" (default 32785) and "zoom_focal_length" (default 0);
// a portrait 3x fallback counts as 32785 and 0; 1 when no row matches.
DIZ_EXPORT int32_t getBokehInitMasterType(AlgoProcessData* request);

namespace bokehlink {

// The bokeh library object's pre-depth entry and handle, set while such an object exists.
using PreDepthFn = int (*)(void* handle);
void setPreDepth(PreDepthFn entry, void* handle);
// Calls of notifyCalcBokehDepth so far.
uint64_t notifyCalls();

}  // namespace bokehlink
}  // namespace android
