// The block passed to the eye-enhancement library's init and process calls (its interface).
#pragma once

#include <cstdint>

namespace android {

struct EyeTuneInitRecord {
    int32_t width, height, stride, scanline;
    const char* modelFolder;
    int32_t nv21;
    const char* pfbFolder;
    int32_t faceNum;
    const int32_t* points;  // faceNum x 296 x (x, y, visible)
};

}  // namespace android
