// The JSON rectify block "com.tavro.diz.params.rectify", shared by the glue and the two
// implementations.
#pragma once

#include <cstdint>

namespace android {

// The block, in its order; the values at load are those of the initialiser.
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

// Copies the block when the key holds exactly eight integers; false (config untouched) otherwise.
bool readRectifyConfig(RectifyConfig& config);

}  // namespace android
