// The orientation the avatar preview node saw last, shared with the capture avatar effect.
#pragma once

#include <cstdint>
#include <mutex>

#include "DIZCommon.h"

namespace android {

// Degrees of the latest preview frame; written and read only under mMutexOrientation.
extern DIZ_EXPORT int32_t gOrientationCap;
extern DIZ_EXPORT std::mutex mMutexOrientation;

namespace avatoon {
// The preview node's store (one call per preview frame) and the capture side's read.
void storeOrientation(int32_t degrees);
int32_t readOrientation();
}  // namespace avatoon

}  // namespace android
