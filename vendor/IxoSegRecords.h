// Records of the segmentation library: its configuration (56 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

struct IxoSegConfig {
    const uint8_t* modelData;  // null when the model file was empty or not read
    int64_t modelSize;
    uint64_t reserved0;
    const char* modelDir;
    uint64_t reserved1;
    int32_t reserved2;
    int32_t classNum;  // 2 or 5
    uint64_t reserved3;
};
static_assert(offsetof(IxoSegConfig, modelDir) == 24, "layout");
static_assert(offsetof(IxoSegConfig, classNum) == 44, "layout");
static_assert(sizeof(IxoSegConfig) == 56, "layout");

}  // namespace android
