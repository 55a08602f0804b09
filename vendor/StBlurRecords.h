// Records of the capture-blur libraries (libstblur_capture_api.so, libstblur_api.so): the AI colour
// settings record (32 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

struct FaceEffectSettings {
    int32_t mode;        // 4 with faces, 3 without
    float ratio;         // 0.7
    float strength;      // 0..1
    int32_t reserved;    // 0
    const char* portraitLut;
    const char* backgroundLut;
};
static_assert(offsetof(FaceEffectSettings, portraitLut) == 16, "layout");
static_assert(sizeof(FaceEffectSettings) == 32, "layout");

}  // namespace android
