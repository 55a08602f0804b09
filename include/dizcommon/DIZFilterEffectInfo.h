// The colour filter's record of the look it gave a capture (the host's record; later stages and
// the gallery read it): strength, orientation, pro-mist and the look name.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"

namespace android {

struct FilterEffectInfo {
    float scale = 0.f;          // 1.0 once a look was recorded
    int32_t intensity = 0;      // percent
    int32_t orientation = 0;    // JPEG orientation of the base frame, degrees
    int32_t reserved12 = 0;
    int32_t proMistEnable = 0;
    int32_t proMistType = 0;    // 0..2, 0 when pro-mist is off
    int32_t hasLook = 0;
    char lookName[100] = {};    // at most 99 characters and a NUL
};
DIZ_CHECK_OFFSET(FilterEffectInfo, proMistEnable, 16);
DIZ_CHECK_OFFSET(FilterEffectInfo, hasLook, 24);
DIZ_CHECK_OFFSET(FilterEffectInfo, lookName, 28);
DIZ_CHECK_SIZE(FilterEffectInfo, 128);

}  // namespace android
