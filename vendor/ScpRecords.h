// Records of the super-clear portrait library (its byte layouts, little-endian) and the
// request record the process step fills from the metadata.
#pragma once

#include <cstddef>
#include <cstdint>

// Right and bottom exclusive.
struct SCP_rect_t {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(SCP_rect_t) == 16, "SCP_rect_t");

struct SCP_img_info_t {
    int32_t format;
    int32_t reserved4;
    uint8_t* data[4];
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t reserved56[8];
};
static_assert(offsetof(SCP_img_info_t, data) == 8, "SCP_img_info_t data");
static_assert(offsetof(SCP_img_info_t, data[1]) == 16, "SCP_img_info_t data[1]");
static_assert(offsetof(SCP_img_info_t, width) == 40, "SCP_img_info_t width");
static_assert(offsetof(SCP_img_info_t, height) == 44, "SCP_img_info_t height");
static_assert(offsetof(SCP_img_info_t, stride) == 48, "SCP_img_info_t stride");
static_assert(offsetof(SCP_img_info_t, scanline) == 52, "SCP_img_info_t scanline");
static_assert(sizeof(SCP_img_info_t) == 64, "SCP_img_info_t");

struct SCP_ffd_result_t {
    static constexpr int kMaxFaces = 10;
    int32_t face_num;
    SCP_rect_t rect[kMaxFaces];
};
static_assert(offsetof(SCP_ffd_result_t, rect) == 4, "SCP_ffd_result_t rect");
static_assert(sizeof(SCP_ffd_result_t) == 164, "SCP_ffd_result_t");

struct SCP_meta_t {
    float gamma;
    float iso;
    float expo;
    float color_temperature;
    int32_t orientation;
    float ratio;
    uint8_t reserved24[8];
};
static_assert(offsetof(SCP_meta_t, color_temperature) == 12, "SCP_meta_t color_temperature");
static_assert(offsetof(SCP_meta_t, orientation) == 16, "SCP_meta_t orientation");
static_assert(offsetof(SCP_meta_t, ratio) == 20, "SCP_meta_t ratio");
static_assert(sizeof(SCP_meta_t) == 32, "SCP_meta_t");

struct SCP_tune_strength_t {
    float facial_strength;
    float texture_strength;
    float lighten_face;
    float lighten_bg;
    float denoise_strength;
    float sharpen_strength;
    float tone_strength;
    int32_t onlyface_flag;
    uint8_t reserved32[8];
};
static_assert(offsetof(SCP_tune_strength_t, lighten_face) == 8, "SCP_tune_strength_t lighten_face");
static_assert(offsetof(SCP_tune_strength_t, lighten_bg) == 12, "SCP_tune_strength_t lighten_bg");
static_assert(offsetof(SCP_tune_strength_t, tone_strength) == 24, "SCP_tune_strength_t tone_strength");
static_assert(offsetof(SCP_tune_strength_t, onlyface_flag) == 28, "SCP_tune_strength_t onlyface_flag");
static_assert(sizeof(SCP_tune_strength_t) == 40, "SCP_tune_strength_t");

// SCP_type: 3 runs the library, SCP_MODEL_NONE skips the request.
constexpr int32_t SCP_MODEL_NONE = -23;

namespace android {

struct SCP_param_t {
    static constexpr int kMaxFaces = 10;
    float gamma;
    int32_t iso;
    int32_t expo;
    int32_t orientation;
    int32_t color_temperature;
    float ratio;
    char sensorName[64];
    float aec_short_gain;
    float adrc_gain;
    float dark_boost_gain;
    int32_t inputWidth;  // the four geometry words are one block, copied as such
    int32_t inputHeight;
    int32_t inputStride;
    int32_t inputScanline;
    int32_t previewFaceNum;
    int32_t validFaceNum;
    int32_t pipeline;
    int32_t useSAT;
    SCP_rect_t rect[kMaxFaces];
    SCP_rect_t cropRegion;
    float yaw[kMaxFaces];
    float roll[kMaxFaces];
    float pitch[kMaxFaces];
};

// Thresholds of the face filter, in the order of the JSON value.
struct SCP_tuning_t {
    float estimateTime;
    float runTimeMemSize;
    float isoIndoorFaceDarklight;
    float isoOutdoorFaceDarklight;
    float isoFaceLowLight;
    float isoFaceLowLightHighNoise;
    float isoFaceNormalLight;
    float isoHighIso;
    float scpFiltergradRatioHighIso;
    float scpHighgradPerMovingScene;
    float scpBrightAveLowLight;
    float scpHighgradPerOutOfFocus;
    float scpFiltergradRatioOutOfFocus;
    float scpFaceHighYaw;
    float scpFaceLowYaw;
};
static_assert(sizeof(SCP_tuning_t) == 60, "SCP_tuning_t");

using ScpGetVersionFn = void (*)(char*);
using ScpSetAdspLibraryPathFn = int (*)(const char*);
using ScpInitFn = void* (*)(void*);
using ScpUnInitFn = int (*)(void*);
using ScpProcessFn = int (*)(void*, SCP_meta_t*, SCP_ffd_result_t*, SCP_img_info_t*, SCP_img_info_t*);
using ScpProcessMultiFn = int (*)(void*, SCP_meta_t*, SCP_ffd_result_t*, SCP_img_info_t*, int, int,
                                  SCP_tune_strength_t*, SCP_rect_t, SCP_img_info_t*, void*);

// The library context: the loader handle and the six entries.
struct SCP_lib_t {
    void* handle;
    ScpGetVersionFn SCP_GetVersion;
    ScpSetAdspLibraryPathFn SetAdspLibraryPath;
    ScpInitFn SCPortrait_Init;
    ScpUnInitFn SCPortrait_UnInit;
    ScpProcessFn SCPortrait_Process;
    ScpProcessMultiFn SCPortrait_Process_MultipleIn_OneOut;
};

}  // namespace android
