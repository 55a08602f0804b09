// The host's crop helpers.
#pragma once

#include "DIZCommon.h"

class DIZCropUtils {
public:
    // Whether a quad-Bayer input must be binned 2x2 before processing. The stand-in host answers
    // true only when the request's parameter holder holds a true value ("1", "true" or a non-zero
    // number) under kQuadToBinningKey; false for a null request or holder.
    static bool isNeedQuadToBinning(android::AlgoProcessData* data);

    static constexpr const char* kQuadToBinningKey = "host_quad_to_binning";

    // The real zoom of a rear selfie capture. The stand-in host answers the float under
    // kRearRealZoomKey in the request's parameter holder, 1.0 when absent (or for a null request).
    static float getRearRealZoomRatio(android::AlgoProcessData* data, int reserved);

    static constexpr const char* kRearRealZoomKey = "host_rear_real_zoom_ratio";
};

namespace android {
// Copies the region rect of src into the top-left of dst (same format; for 4:2:0 formats the
// region's corner is taken down to even). 0, or -1 when the region leaves src or dst is smaller.
int doYuvCrop(const DizBufferPlanes& src, DizBufferPlanes& dst, const RectangleCoordinate& rect);
}  // namespace android
