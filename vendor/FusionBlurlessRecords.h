// Records the fusion's blurless burst merge hands to the Visidon blurless library (shared with
// its stand-in), and the ISO tuning rows. 32-bit little-endian words, fixed layouts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace fusion {

// Set-up record of VDInitializeBlurlessWithCores.
constexpr int32_t kBlurlessModeMerge = 9;
constexpr int32_t kBlurlessModeSharpness = 8;
struct BlurlessInitConfig {
    int32_t mode = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t extraRows = 0;   // scanline - height
    int32_t extraBytes = 0;  // stride - width
    int32_t frames = 0;
    int32_t constant = 1000;
};
static_assert(sizeof(BlurlessInitConfig) == 28, "layout");
static_assert(offsetof(BlurlessInitConfig, extraBytes) == 16, "layout");
static_assert(offsetof(BlurlessInitConfig, constant) == 24, "layout");

// The tuning part of an ISO row (row words 1 to 16).
struct engine_cfg_t {
    float noiseReduction = 0;
    float colorFilter = 0;
    float sharpen = 0;
    int32_t brightening = 0;
    int32_t colorBoost = 0;
    int32_t Removal = 0;
    int32_t SharpnessThreshold = 0;
    int32_t word8 = 0;
    int32_t forceTwoF = 0;
    int32_t word10 = 0;
    int32_t noiseReductionAdjustment[6] = {};
};
static_assert(sizeof(engine_cfg_t) == 64, "layout");
static_assert(offsetof(engine_cfg_t, brightening) == 12, "layout");
static_assert(offsetof(engine_cfg_t, noiseReductionAdjustment) == 40, "layout");

// Run-time record of the _YUVPlanar process entries.
struct bRuntimeParameters {
    engine_cfg_t cfg;
    int32_t baseFrame = 0;
    int32_t reserved68 = 0;
    int32_t reserved72 = 0;
};
static_assert(sizeof(bRuntimeParameters) == 76, "layout");
static_assert(offsetof(bRuntimeParameters, baseFrame) == 64, "layout");

// One converted ISO row: the threshold, the tuning part, words 17 to 19.
struct blurless_params_framecnt {
    int32_t iso = 0;
    engine_cfg_t cfg;
    int32_t word17 = 0;
    int32_t word18 = 0;
    int32_t word19 = 0;
};
static_assert(sizeof(blurless_params_framecnt) == 80, "layout");

// The JSON form: name, row count, 16 rows of 20 integers (strengths in hundredths).
constexpr int kBlurlessIsoRows = 16;
constexpr int kBlurlessIsoWords = 20;
constexpr int kBlurlessIsoValues = 1 + kBlurlessIsoRows * kBlurlessIsoWords;  // 321
struct JsonParamsBlurlessISO {
    char name[64] = {};
    int32_t rowCount = 0;
    int32_t rows[kBlurlessIsoRows][kBlurlessIsoWords] = {};
};
static_assert(offsetof(JsonParamsBlurlessISO, rowCount) == 64, "layout");
static_assert(sizeof(JsonParamsBlurlessISO) == 64 + 4 * kBlurlessIsoValues, "layout");

// The converted table.
struct BlurlessIsoTable {
    char sensorName[64] = {};
    int32_t rowCount = 0;
    blurless_params_framecnt* rows = nullptr;
    blurless_params_framecnt storage[kBlurlessIsoRows];
};

// Frames the process entries take (luma and chroma address arrays).
constexpr int kBlurlessMaxFrames = 24;

}  // namespace fusion
}  // namespace android
