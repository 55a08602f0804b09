// Records the video watermark library reads (little-endian, LP64): the configuration record,
// rewritten before every process call, and the initialisation record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

struct WaterMarkConfig {
    uint32_t orientation;  // 0, 90, 180 or 270
    uint32_t reserved4;
    uint32_t width;        // input image
    uint32_t height;
    uint32_t reserved16;
    int32_t borderX;       // "watermark_border_x"
    int32_t borderY;       // "watermark_border_Y"
    uint8_t mirrored;      // "video_is_mirrored" is 1
    uint8_t isFront;
    uint8_t reserved30[2];
    uint64_t reserved32;
    uint32_t reserved40;
    float luminanceFactor;
};
static_assert(sizeof(WaterMarkConfig) == 48, "WaterMarkConfig");
static_assert(offsetof(WaterMarkConfig, mirrored) == 28, "WaterMarkConfig.mirrored");
static_assert(offsetof(WaterMarkConfig, luminanceFactor) == 44, "WaterMarkConfig.luminanceFactor");

// Processing paths of the initialisation record.
enum WaterMarkPath : uint32_t { kWaterMarkCpu = 0, kWaterMarkOpenGl = 1, kWaterMarkOpenCl = 2 };

struct WaterMarkInit {
    void* config;          // WaterMarkConfig
    void* watermark;       // Image of the bitmap
    uint32_t bitmapWord;   // the bitmap block's first word
    uint32_t path;         // WaterMarkPath
    uint32_t word24;       // 3
    uint32_t word28;       // 2
    uint32_t word32;       // 0
    uint32_t dolby;        // "dolby_enable"
    uint8_t reserved40[64];
};
static_assert(sizeof(WaterMarkInit) == 104, "WaterMarkInit");
static_assert(offsetof(WaterMarkInit, path) == 20, "WaterMarkInit.path");
static_assert(offsetof(WaterMarkInit, dolby) == 36, "WaterMarkInit.dolby");

}  // namespace android
