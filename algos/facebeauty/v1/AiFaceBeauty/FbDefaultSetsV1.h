// The built-in sets this generation starts from before a parameter file is read; they stay when a
// file cannot be found or parsed.
#pragma once

#include "FbRecordsV1.h"

namespace fbv1 {

// Overwrites *set with the built-in classic (also original-mode) set.
void fillDefaultParamSetV1(FaceBeautyParamSet_t* set);

}  // namespace fbv1
