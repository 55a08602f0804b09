// Interface glue of ultra-wide distortion correction (algorithm type 10): one implementation
// object per path (capture, reference frame), created on register from the "useArcForCapture"
// field of the JSON rectify block, forwarded to, deleted on unregister; and the two entries
// that multi-camera fusion calls to rectify its ultra-wide frame.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"
#include "rectify/RectifyConfig.h"
#include "rectify/VimoRectifyClasses.h"

namespace android {

extern RectifyConfig gRectifyConfig;

DIZ_EXPORT int FusionRectifyProcess(AlgoProcessData* data);
DIZ_EXPORT int FusionRectifyProcessShift(AlgoProcessData* data, rect_info_t rect);

}  // namespace android
