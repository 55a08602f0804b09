// Interface glue of ultra-wide distortion correction (algorithm type 10): one implementation
// object per path (capture, reference frame), created on register from the "useArcForCapture"
// field of the JSON rectify block, forwarded to, deleted on unregister; and the two entries
// that multi-camera fusion calls to rectify its ultra-wide frame.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"
#include "rectify/VimoRectifyClasses.h"

namespace android {

// The JSON rectify block, in its order; the values at load are those of the initialiser.
struct RectifyConfig {
    int32_t satCameraId = 7;
    int32_t ultraWideCameraId = 2;
    int32_t frontUltraWideCameraId = -1;
    int32_t caliDataLen = 3441;
    int32_t estimateTime = 50;
    int32_t runTimeMemSize = 210;
    int32_t useArcForPreview = 1;
    int32_t useArcForCapture = 1;
};
static_assert(sizeof(RectifyConfig) == 32, "eight 32-bit fields");

extern RectifyConfig gRectifyConfig;

DIZ_EXPORT int FusionRectifyProcess(AlgoProcessData* data);
DIZ_EXPORT int FusionRectifyProcessShift(AlgoProcessData* data, rect_info_t rect);

}  // namespace android
