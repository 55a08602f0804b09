// The built-in parameter sets a handle starts from before its parameter files are parsed; they stay
// when a file cannot be found or parsed.
#pragma once

#include "FaceBeautyParamSet.h"

namespace facebeauty {

// Overwrites *set with the built-in capture set.
void fillDefaultParamSet(FaceBeautyParamSet_t* set);
// Overwrites *set with the built-in other-application set.
void fillDefaultParamSet3rd(FaceBeautyParamSet3rd* set);

}  // namespace facebeauty
