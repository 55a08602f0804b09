// Records of the Megvii SuperIQ engine of AI night, shared by the library and the stand-in
// engine. Fixed layouts, little-endian; bytes not named are zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SMegSIQBayerInfo {
    int32_t pattern;
    int32_t bits;  // 16
    int32_t reserved[2];
};

// One frame handed to the engine (an input, or the output).
struct SMegSIQImageInfo {
    int32_t format;  // 10
    int32_t orientation;
    int32_t width;
    int32_t height;
    void* data;
    uint64_t dataSize;
    float gamma;  // 2.2
    float totalIso;
    float sensorGain;
    float ispGain;
    float drcGain;
    float wbGain[3];  // red, first green, blue
    float ccm[9];
    float blackLevel[4];
    float lux;
    float exposureSeconds;
    float colorTemperature;
    uint8_t reserved128[32];
    int32_t faceOrientation;
    int32_t faceNum;  // 0 to 4
    void* faces;      // AIRECT[faceNum]: left, top, width, height
    SMegSIQBayerInfo bayer;
};

// A face for the engine and for the debug drawing (four i32).
struct AIRECT {
    int32_t left, top, right, bottom;
};

// The engine's option record.
struct SMegSdkOptions {
    int32_t mode;
    int32_t camera_id;
    float denoise_strength;
    float hdr_target_lum;
    float brighten_strength;
    float noise_blend_threshold;
    float noise_blend_strength;
    float noise_blend_start_strength;
    float face_brighten_strength;
    float face_saturation_suppress;
    float shading_correction_strength;
    float enable_handshake_detect;
    float background_brighten_strength;
    float face_noise_blend_strength;
    float evn2_max_blend_ratio;
    float hdr_highlight_suppress_strength;
    float red_gain_correction;
    float local_contrast_strength;
    float sharpen_strength;
    uint32_t word19;  // set only by a common tuning row
};

// The handler's configuration at creation.
struct SMegSIQHandlerConfig {
    int32_t reserved0;  // 0
    int32_t mode;       // 3
    const char* modelDir;
};

// The engine's five entries, filled by meg_siq_get_api.
struct SMegSIQApi {
    int (*setup)(int value);
    int (*getVersion)(int* major, int* minor, int* patch);
    int (*createHandler)(void** handler, const SMegSIQHandlerConfig* config);
    int (*releaseHandler)(void** handler);
    int (*processImages)(void* handler, std::vector<SMegSIQImageInfo> inputs, SMegSIQImageInfo* output,
                         SMegSdkOptions* options);
};

typedef int (*MegSiqGetApiFn)(SMegSIQApi* api);

static_assert(sizeof(SMegSIQBayerInfo) == 16, "layout");
static_assert(offsetof(SMegSIQImageInfo, data) == 16, "layout");
static_assert(offsetof(SMegSIQImageInfo, dataSize) == 24, "layout");
static_assert(offsetof(SMegSIQImageInfo, gamma) == 32, "layout");
static_assert(offsetof(SMegSIQImageInfo, totalIso) == 36, "layout");
static_assert(offsetof(SMegSIQImageInfo, drcGain) == 48, "layout");
static_assert(offsetof(SMegSIQImageInfo, wbGain) == 52, "layout");
static_assert(offsetof(SMegSIQImageInfo, ccm) == 64, "layout");
static_assert(offsetof(SMegSIQImageInfo, blackLevel) == 100, "layout");
static_assert(offsetof(SMegSIQImageInfo, lux) == 116, "layout");
static_assert(offsetof(SMegSIQImageInfo, exposureSeconds) == 120, "layout");
static_assert(offsetof(SMegSIQImageInfo, colorTemperature) == 124, "layout");
static_assert(offsetof(SMegSIQImageInfo, faceOrientation) == 160, "layout");
static_assert(offsetof(SMegSIQImageInfo, faceNum) == 164, "layout");
static_assert(offsetof(SMegSIQImageInfo, faces) == 168, "layout");
static_assert(offsetof(SMegSIQImageInfo, bayer) == 176, "layout");
static_assert(sizeof(SMegSIQImageInfo) == 192, "layout");
static_assert(sizeof(AIRECT) == 16, "layout");
static_assert(offsetof(SMegSdkOptions, denoise_strength) == 8, "layout");
static_assert(offsetof(SMegSdkOptions, face_brighten_strength) == 32, "layout");
static_assert(offsetof(SMegSdkOptions, background_brighten_strength) == 48, "layout");
static_assert(offsetof(SMegSdkOptions, hdr_highlight_suppress_strength) == 60, "layout");
static_assert(offsetof(SMegSdkOptions, sharpen_strength) == 72, "layout");
static_assert(sizeof(SMegSdkOptions) == 80, "layout");
static_assert(sizeof(SMegSIQHandlerConfig) == 16, "layout");
static_assert(sizeof(SMegSIQApi) == 40, "layout");
