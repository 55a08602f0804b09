// Records handed to the upscale libraries (vendor/UpscaleLibRecords.h) and the sizes the
// generations share.
#pragma once

#include <cstdint>

#include "UpscaleLibRecords.h"

namespace android {

struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace android
