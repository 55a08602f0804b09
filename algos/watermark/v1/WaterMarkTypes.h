// Records the watermark hands to its libraries and passes between its steps.
#pragma once

#include <cstdint>

#include "DIZAlgoBase.h"
#include "DIZCommon.h"

namespace android {

using WaterMarkImage = DIZAlgoBase::Image;

// Per-slogan parameters of the watermark library's process call (56 bytes, layout fixed by the
// library). The slogan is drawn with its left edge at borderX and its bottom edge borderY rows
// above the bottom of the image.
struct watermarkParam_t {
    uint8_t reserved0[8] = {};
    uint32_t imageWidth = 0;     // the image the slogan is drawn into
    uint32_t imageHeight = 0;
    uint32_t displayWidth = 0;   // "display_metrics_width"
    uint32_t displayHeight = 0;  // "display_metrics_height"
    uint8_t reserved24[4] = {};
    int32_t borderX = 0;         // the slogan's "watermark_border_x"
    int32_t borderY = 0;         // the slogan's "watermark_border_Y"
    uint32_t refWidth = 0;       // the slogan's refWidth
    WaterMarkImage* sloganImage = nullptr;
    uint8_t reserved48[8] = {};
};

// The colour-card request of a capture (drawing updates x, y and distance in place).
struct watermarkColorCardParam_t {
    bool enable = false;              // "watermark_color_enable"
    bool useBlackBackground = false;  // "watermark_color_use_black_background"
    uint32_t x = 0;         // left column; rounded up to even before drawing
    uint32_t y = 0;         // distance of the bottom row from the bottom edge; then the bottom row
    int32_t type = 0;       // 1 block card, 2 bar card, else discs
    uint32_t radius = 0;    // disc and bar radius; cell size of the block card
    uint32_t distance = 0;  // gap between discs; rounded up to even
    int32_t count = 0;      // colours drawn, at most 8
    uint32_t blurScope = 0; // width of the smoothing ring
};

// Caller types of the watermark and their adapter slots in gWaterMarkAlgoWrapper.
constexpr int kWaterMarkCallerCapture = 0;
constexpr int kWaterMarkCallerRefBitmap = 1;
constexpr int kWaterMarkCallerRefJpeg = 2;
// Slots 3..5 hold the colour-mark selector of caller type 0..2 while a colour card is drawn.
constexpr int kWaterMarkSelectorSlot = 3;
constexpr int kWaterMarkSlotCount = 6;

// Library image formats the watermark sets.
constexpr int32_t kWmImageNv21 = 5;
constexpr int32_t kWmImageNv12 = 6;
constexpr int32_t kWmImageRgb = 7;
constexpr int32_t kWmImageP010 = 9;

DIZ_CHECK_OFFSET(watermarkParam_t, imageWidth, 8);
DIZ_CHECK_OFFSET(watermarkParam_t, displayWidth, 16);
DIZ_CHECK_OFFSET(watermarkParam_t, borderX, 28);
DIZ_CHECK_OFFSET(watermarkParam_t, borderY, 32);
DIZ_CHECK_OFFSET(watermarkParam_t, refWidth, 36);
DIZ_CHECK_OFFSET(watermarkParam_t, sloganImage, 40);
DIZ_CHECK_SIZE(watermarkParam_t, 56);
DIZ_CHECK_OFFSET(watermarkColorCardParam_t, x, 4);
DIZ_CHECK_OFFSET(watermarkColorCardParam_t, blurScope, 28);
DIZ_CHECK_SIZE(watermarkColorCardParam_t, 32);

}  // namespace android
