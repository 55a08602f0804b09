// Records the fusion's super-resolution merge hands to the Visidon SuperPhoto library (shared
// with its stand-in), and its zoom and ISO tuning blocks. 32-bit little-endian words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace fusion {

// Set-up record of VDInitializeSuperPhotoWithCores.
struct FusionSuperPhotoInitParams {
    int32_t frames = 0;
    int32_t cores = 8;
    int32_t width = 0, height = 0;
    int32_t extraRows = 0;   // scanline - height
    int32_t extraBytes = 0;  // stride - width
    float zoom = 1.0f;
    int32_t outputWidth = 0, outputHeight = 0;
    int32_t word36 = -1, word40 = -1;
    int32_t cropXmin = 0, cropYmin = 0, cropXmax = 0, cropYmax = 0;
    int32_t outputStride = 0, outputScanline = 0;
    int32_t useLegacyMode = 0;
    int32_t imx319 = 0;
};
static_assert(sizeof(FusionSuperPhotoInitParams) == 76, "layout");
static_assert(offsetof(FusionSuperPhotoInitParams, zoom) == 24, "layout");
static_assert(offsetof(FusionSuperPhotoInitParams, cropXmin) == 44, "layout");
static_assert(offsetof(FusionSuperPhotoInitParams, outputStride) == 60, "layout");
static_assert(offsetof(FusionSuperPhotoInitParams, imx319) == 72, "layout");

// Runtime record of VDSuperPhoto_ProcessDualCamera: row words 1 to 39 of the chosen row.
struct FusionSuperPhotoRuntimeParams {
    float noiseReduction[10] = {};
    float colorFilter[10] = {};
    float sharpen[10] = {};
    int32_t setting30 = 0;
    int32_t isoValue = 0;
    float gain = 0;
    int32_t settings[6] = {};
};
static_assert(sizeof(FusionSuperPhotoRuntimeParams) == 39 * 4, "layout");
static_assert(offsetof(FusionSuperPhotoRuntimeParams, setting30) == 120, "layout");
static_assert(offsetof(FusionSuperPhotoRuntimeParams, gain) == 128, "layout");

// One converted ISO row: the threshold and the runtime words.
struct SuperPhotoIsoRow {
    int32_t iso = 0;
    FusionSuperPhotoRuntimeParams params;
};
static_assert(sizeof(SuperPhotoIsoRow) == 40 * 4, "layout");

constexpr int kSuperPhotoBlocks = 5;
constexpr int kSuperPhotoRows = 12;
constexpr int kSuperPhotoRowValues = 40;
constexpr int kSuperPhotoBlockValues = 1 + kSuperPhotoRows * kSuperPhotoRowValues;  // 481
constexpr int kSuperPhotoJsonValues = 1 + kSuperPhotoBlocks * kSuperPhotoBlockValues;  // 2406

struct SuperPhotoZoomBlock {
    float zoom = 0;
    SuperPhotoIsoRow rows[kSuperPhotoRows];
};
static_assert(sizeof(SuperPhotoZoomBlock) == 481 * 4, "layout");

// The runtime table: five zoom blocks.
struct super_photo_param_t_bytype {
    SuperPhotoZoomBlock blocks[kSuperPhotoBlocks];
};

// The JSON form: the row count, then five blocks of a zoom threshold and 12 rows of 40 values.
struct JsonParamSuperphoto {
    float values[kSuperPhotoJsonValues] = {};
};
static_assert(sizeof(JsonParamSuperphoto) == 9624, "layout");

enum superphoto_params_select_scene : int32_t { SUPERPHOTO_SCENE_NOFACE = 0, SUPERPHOTO_SCENE_HAVEFACE = 1 };

}  // namespace fusion
}  // namespace android
