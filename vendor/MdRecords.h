// Records the dual-camera multi-frame denoise hands to the Visidon dual-camera blurless library
// (shared with its stand-in), and its ISO tuning blocks. 32-bit little-endian words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace fusion {

// Set-up record of VDDualCameraBlurless_InitializeWithCores.
struct DcBlurlessInitConfig {
    int32_t format = 0;  // 8 NV21, 9 YCbCr 4:2:0, 0 other
    int32_t width = 0;
    int32_t height = 0;
    int32_t extraRows = 0;   // scanline - height
    int32_t extraBytes = 0;  // stride - width
    int32_t frames = 0;
};
static_assert(sizeof(DcBlurlessInitConfig) == 24, "layout");

// Process parameters of VDDualCameraBlurless_Process.
struct dc_blurless_process_param_t {
    int32_t luminanceNoiseReduction = 0;
    int32_t chromaNoiseReduction = 0;
    float sharpen = 0;
    int32_t brightening = 0;
    int32_t colorBoost = 0;
    int32_t movingObjectNoiseRemoval = 0;
    int32_t inputSharpnessThreshold = 0;
    int32_t allocate = 0;
    int32_t baseFrame = 0;
    int32_t faceNoiseReductionStrength = 0;
    int32_t skinNoiseReductionStrength = 0;
};
static_assert(sizeof(dc_blurless_process_param_t) == 44, "layout");
static_assert(offsetof(dc_blurless_process_param_t, sharpen) == 8, "layout");
static_assert(offsetof(dc_blurless_process_param_t, baseFrame) == 32, "layout");
static_assert(offsetof(dc_blurless_process_param_t, skinNoiseReductionStrength) == 40, "layout");

// One converted ISO row.
struct MdIsoRow {
    int32_t iso = 0;
    float lnr = 0, cnr = 0, sharpen = 0;
    int32_t brightening = 0, cb = 0, monr = 0, sharpTh = 0;
    float fnrs = 0, snrs = 0;
};
constexpr int kMdRows = 20;
constexpr int kMdRowValues = 10;
constexpr int kMdBlockValues = 1 + kMdRows * kMdRowValues;  // 201
constexpr int kMdBlocks = 4;                                 // two half, then two full
constexpr int kMdJsonValues = kMdBlocks * kMdBlockValues;     // 804

struct MdBlock {
    int32_t processType = 0;
    MdIsoRow rows[kMdRows];
};
// The converted table: blocks 0, 1 half process types, 2, 3 full.
struct blurlessParams {
    MdBlock blocks[kMdBlocks];
};

}  // namespace fusion
}  // namespace android
