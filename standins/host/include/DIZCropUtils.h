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
};
