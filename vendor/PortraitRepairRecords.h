// Records passed to the vendor portrait-repair library (its layout, offsets fixed).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// The library's image: a luma plane and one interleaved chroma plane.
struct _yuv_image {
    int32_t width;
    int32_t height;
    int32_t format;        // 0 host YCbCr 4:2:0 (35), 1 NV21 (17)
    int32_t stride;        // luma row stride
    int32_t strideUV;      // chroma row stride (the luma stride)
    int32_t reserved20;
    uint8_t* luma;
    uint8_t* chroma;
};
static_assert(offsetof(_yuv_image, stride) == 12 && offsetof(_yuv_image, luma) == 24 &&
                  offsetof(_yuv_image, chroma) == 32 && sizeof(_yuv_image) == 40,
              "library image layout");

struct _stm_rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The create configuration of the accelerator builds: the model path and its field length.
struct PortraitRepairModelConfig {
    const char* modelPath;
    uint64_t length;
};

// Library setting ids of the config entry.
enum PortraitRepairSetting : int32_t {
    STM_CONFIG_ISO_THRES = 0,
    STM_CONFIG_BLEND_WEIGHT_FACE = 13,
    STM_CONFIG_EXTEND = 17,
    STM_CONFIG_BLEND_WEIGHT_JAW = 19,
};

}  // namespace android
