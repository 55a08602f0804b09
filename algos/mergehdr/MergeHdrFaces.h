// The two 12072-byte face records of a merge-HDR capture's base frame, decoded into the run's
// parameter block. Callers pass only records of the full size.
#pragma once

#include "mergehdr/HybridHDR.h"

namespace android {

constexpr int kMergeHdrFaceBlockBytes = 12072;

// The HAL's record: at most 5 faces (a negative count gives none), rectangles as they stand
// (left, top, width, height at 260 + 24 i), rolls in whole degrees.
void mergeHdrHalFaces(const void* block, MergeHdrParam& param);

// The platform's record: at most 10 faces, rectangles (11468 + 24 i) scaled by the smaller of
// Width / detection width and Height / detection height (1 when a detection side is 0), every
// value truncated and held to the integer range. Returns the scale.
float mergeHdrPlatformFaces(const void* block, MergeHdrParam& param);

}  // namespace android
