// Records of blurless, the burst fusion over the Visidon blurless library. The library changed
// its interface in every generation, so the tuning rows, the library's parameter record and the
// library context come in one layout per version (suffix _v4, _v5, _v6; no suffix: versions 1
// and 2, the layout the multi-camera fusion shares). All numbers are 32-bit little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dizcommon/DIZLayout.h"

namespace android {

// ---- Tuning: the settings of one ISO zone and its row ----

// Early layout (versions 1 and 2). The runtimeField words are passed on to the library unread.
struct engine_cfg_t {
    float lnr[10];      // luminance noise reduction per pyramid level
    float cnr[10];      // chroma noise reduction per level ("colorFilter" in the logs)
    float sharpen[10];
    int32_t brightening;
    int32_t colorBoost;
    int32_t movingObjectNoiseRemoval;
    int32_t inputSharpnessThreshold;
    float inputBrightnessThreshold;
    int32_t allocate;
    int32_t runtimeField144;
    int32_t baseFrame;
    float faceNoiseReductionStrength;
    float skinNoiseReductionStrength;
    int32_t runtimeField160;
    int32_t runtimeField164;
    int32_t runtimeField176;
};
DIZ_CHECK_SIZE(engine_cfg_t, 172);

// Middle layout (version 4).
struct engine_cfg_v4_t {
    float lnr[10];
    float cnr[10];
    float sharpen[10];
    int32_t brightening;
    int32_t colorBoost;
    int32_t movingObjectNoiseRemoval;
    int32_t inputSharpnessThreshold;
    float inputBrightnessThreshold;
    int32_t allocate;
    int32_t baseFrame;
    float faceNoiseReductionStrength;
    float skinNoiseReductionStrength;
    float faceSharpnessWeight;
    int32_t effectiveFrames;
    int32_t deghostingStrength;
    int32_t ispPreProcessingUsed;
};
DIZ_CHECK_SIZE(engine_cfg_v4_t, 172);

// Late layout (version 5): brightening and colorBoost are floats.
struct engine_cfg_v5_t {
    float lnr[10];
    float cnr[10];
    float sharpen[10];
    float brightening;
    float colorBoost;
    int32_t movingObjectNoiseRemoval;
    int32_t inputSharpnessThreshold;
    float inputBrightnessThreshold;
    int32_t allocate;
    int32_t baseFrame;
    float faceNoiseReductionStrength;
    float skinNoiseReductionStrength;
    float faceSharpnessWeight;
    int32_t effectiveFrames;
    int32_t deghostingStrength;
    int32_t ispPreProcessingUsed;
};
DIZ_CHECK_SIZE(engine_cfg_v5_t, 172);

// Version 6: the late layout with the low-frequency noise reduction and the mask switch.
struct engine_cfg_v6_t {
    float luminanceNoiseReduction[10];
    float chromaNoiseReduction[10];
    float sharpen[10];
    float brightening;
    float colorBoost;
    int32_t movingObjectNoiseRemoval;
    int32_t inputSharpnessThreshold;
    float inputBrightnessThreshold;
    int32_t allocate;
    int32_t baseFrame;
    float faceNoiseReductionStrength;
    float skinNoiseReductionStrength;
    float faceSharpnessWeight;
    int32_t effectiveFrames;
    int32_t deghostingStrength;
    int32_t ispPreProcessingUsed;
    float lowFrequencyNoiseReduction[10];
    int32_t saveFilteringWeightMask;
};
DIZ_CHECK_SIZE(engine_cfg_v6_t, 216);

// One row of a tuning table; tables are sorted by ascending iso.
template <typename Cfg>
struct BlurlessZone {
    int32_t frames;  // frame count the row is meant for (0 in every built-in row)
    uint32_t scene;  // 2 marks a face row
    int32_t iso;     // the row's ISO threshold
    Cfg cfg;
};
using blurless_params_framecnt = BlurlessZone<engine_cfg_t>;
using blurless_params_framecnt_v4 = BlurlessZone<engine_cfg_v4_t>;
using blurless_params_framecnt_v5 = BlurlessZone<engine_cfg_v5_t>;
using blurless_params_framecnt_v6 = BlurlessZone<engine_cfg_v6_t>;
DIZ_CHECK_SIZE(blurless_params_framecnt, 184);
DIZ_CHECK_SIZE(blurless_params_framecnt_v6, 228);

// Room of every tuning table.
constexpr int kBlurlessMaxZones = 15;

// A tuning key's value as the JSON store hands it: the row count, then 15 rows of 46 floats in
// the row's field order (versions 1, 2, 4, 5; version 2 calls it __JsonParamsBlurless).
struct JsonParamsBlurless {
    static constexpr int kRowValues = 46;
    float isoZoneNumber;
    float rows[kBlurlessMaxZones][kRowValues];
};
DIZ_CHECK_SIZE(JsonParamsBlurless, 2764);

// Version 6: 15 zones of 57 values.
struct JsonParamsBlurless_v6 {
    static constexpr int kRowValues = 57;
    float isoZoneNumber;
    float rows[kBlurlessMaxZones][kRowValues];
};
DIZ_CHECK_SIZE(JsonParamsBlurless_v6, 3424);

// ---- The library's parameter records ----

// Version 1 runtime record (bRuntimeParameters).
struct blurless_runtime_param_t {
    float lnr[10];
    float cnr[10];
    float sharpen[10];
    int32_t brightening;
    int32_t colorBoost;
    int32_t movingObjectNoiseRemoval;
    int32_t inputSharpnessThreshold;
    float inputBrightnessThreshold;
    int32_t allocate;
    int32_t runtimeField144;
    int32_t baseFrame;
    float faceNoiseReductionStrength;
    float skinNoiseReductionStrength;
    int32_t runtimeField160;
    int32_t runtimeField164;
    int32_t word168;    // 0
    float word172;      // 0.2
    int32_t runtimeField176;
};
DIZ_CHECK_OFFSET(blurless_runtime_param_t, brightening, 120);
DIZ_CHECK_OFFSET(blurless_runtime_param_t, runtimeField144, 144);
DIZ_CHECK_OFFSET(blurless_runtime_param_t, word172, 172);
DIZ_CHECK_SIZE(blurless_runtime_param_t, 180);

// Version 2 planar-process record.
struct blurless_planar_param_t {
    float lnr0;
    float cnr0;
    float sharpen0;
    int32_t brightening;
    int32_t colorBoost;
    int32_t movingObjectNoiseRemoval;
    int32_t inputSharpnessThreshold;
    int32_t allocate;
    int32_t zero32;
    int32_t runtimeField144;
    int32_t zero40[9];
};
DIZ_CHECK_SIZE(blurless_planar_param_t, 76);

// VDBlurlessProcessParameters_s of version 4.
struct VDBlurlessProcessParameters_v4_s {
    float luminanceNoiseReduction[10];
    float chromaNoiseReduction[10];
    float sharpen[10];
    int32_t brightening;
    int32_t colorBoost;
    int32_t movingObjectNoiseRemoval;
    int32_t inputSharpnessThreshold;
    float inputBrightnessThreshold;
    int32_t allocate;
    int32_t baseFrame;
    float faceNoiseReductionStrength;
    float skinNoiseReductionStrength;
    int32_t effectiveFrames;
    float faceSharpnessWeight;
    float brightnessNoiseReductionAdjustments[64];
    int32_t deghostingStrength;
    int32_t useTripodMode;
    float movingPixelsRatioRejectionThreshold;
    int32_t isoValue;
    int32_t keepFOV;
    float registrationAreaRatio;
    int32_t dithering;
    int32_t ispPreProcessingUsed;
    int32_t processMode;  // VDBlurlessProcessMode_e: 0, 1 or 2
    int32_t picBestProcFlag;
};
DIZ_CHECK_OFFSET(VDBlurlessProcessParameters_v4_s, brightnessNoiseReductionAdjustments, 164);
DIZ_CHECK_SIZE(VDBlurlessProcessParameters_v4_s, 460);

// VDBlurlessProcessParameters_s of version 5.
struct VDBlurlessProcessParameters_v5_s {
    float luminanceNoiseReduction[10];
    float chromaNoiseReduction[10];
    float sharpen[10];
    float brightening;
    float contrastEnhancement;
    float colorBoost;
    int32_t movingObjectNoiseRemoval;
    int32_t inputSharpnessThreshold;
    float inputBrightnessThreshold;
    int32_t allocate;
    int32_t baseFrame;
    float faceNoiseReductionStrength;
    float skinNoiseReductionStrength;
    int32_t effectiveFrames;
    float faceSharpnessWeight;
    float brightnessNoiseReductionAdjustments[64];
    int32_t deghostingStrength;
    int32_t useTripodMode;
    float movingPixelsRatioRejectionThreshold;
    int32_t isoValue;
    int32_t keepFOV;
    float registrationAreaRatio;
    int32_t dithering;
    int32_t ispPreProcessingUsed;
    int32_t processMode;
    int32_t localContrastEnhance;
    float localContrastSigma;
    float noiseReductionRadialEffect[34];
    float noiseReductionBrightnessEffect[34];
    float noiseReductionGradientThreshold[34];
    float blendingStrengthForLowPassFilter;
    float sharpenRadialEffect[17];
    float sharpenBrightnessEffect[17];
    float drcGain;
};
DIZ_CHECK_SIZE(VDBlurlessProcessParameters_v5_s, 1020);

// VDBlurlessProcessParameters_s of version 6.
struct VDBlurlessProcessParameters_v6_s {
    float luminanceNoiseReduction[10];
    float chromaNoiseReduction[10];
    float sharpen[10];
    float brightening;
    float contrastEnhancement;
    float colorBoost;
    int32_t movingObjectNoiseRemoval;
    int32_t inputSharpnessThreshold;
    float inputBrightnessThreshold;
    int32_t allocate;
    int32_t baseFrame;
    float faceNoiseReductionStrength;
    float skinNoiseReductionStrength;
    int32_t effectiveFrames;
    float faceSharpnessWeight;
    int32_t deghostingStrength;
    int32_t useTripodMode;
    float movingPixelsRatioRejectionThreshold;
    int32_t isoValue;
    int32_t keepFOV;
    float registrationAreaRatio;
    int32_t dithering;
    int32_t ispPreProcessingUsed;
    int32_t processMode;
    int32_t localContrastEnhance;
    float localContrastSigma;
    float lowFrequencyNoiseReduction[10];
    int32_t saveFilteringWeightMask;
};
DIZ_CHECK_OFFSET(VDBlurlessProcessParameters_v6_s, baseFrame, 148);
DIZ_CHECK_OFFSET(VDBlurlessProcessParameters_v6_s, processMode, 200);
DIZ_CHECK_OFFSET(VDBlurlessProcessParameters_v6_s, lowFrequencyNoiseReduction, 212);
DIZ_CHECK_SIZE(VDBlurlessProcessParameters_v6_s, 256);

// An image as the library takes it (blurless_image_t, BlurlessImageDesc; 80 bytes). Also the
// filtering-weight mask record: width, height and plane 0.
struct blurless_image_t {
    int32_t format;         // 11 8-bit YUV 4:2:0, 18 P010
    int32_t width;
    int32_t height;
    int32_t pixelStride[3]; // bytes from one sample to the next, per plane
    int32_t zero24;
    int32_t rowStride[3];   // bytes per row, per plane
    int32_t zero40[2];
    uint8_t* plane[3];      // luma, interleaved chroma, its second sample
    int32_t zero72[2];
};
DIZ_CHECK_OFFSET(blurless_image_t, rowStride, 28);
DIZ_CHECK_OFFSET(blurless_image_t, plane, 48);
DIZ_CHECK_SIZE(blurless_image_t, 80);

// Library image format codes.
constexpr int32_t kBlurlessFormat8Bit = 11;
constexpr int32_t kBlurlessFormatP010 = 18;
constexpr int32_t kBlurlessFormatV2 = 9;

// Initialisation records.
struct blurless_init_param_v1_t {
    int32_t format;         // 11
    int32_t width;
    int32_t height;
    int32_t scanlinePad;    // scanline - height
    int32_t stridePad;      // stride - width
    int32_t frames;         // frames to fuse
    int32_t word24;         // 1
    int32_t word28;         // 2000
    int32_t word32;         // 8
};
DIZ_CHECK_SIZE(blurless_init_param_v1_t, 36);

struct blurless_init_param_v2_t {
    int32_t format;         // 9
    int32_t width;
    int32_t height;
    int32_t scanlinePad;
    int32_t stridePad;
    int32_t frames;
    int32_t word24;         // 1000
};
DIZ_CHECK_SIZE(blurless_init_param_v2_t, 28);

// Versions 4 and 5.
struct blurless_init_param_t {
    int32_t inputImageFormat;
    int32_t numberOfCores;
    int32_t enableHexagonHVX;
    int32_t enableVPU;
    int32_t dspTimeout;
};
DIZ_CHECK_SIZE(blurless_init_param_t, 20);

// Version 6 (BlurlessInitParams).
struct BlurlessInitParams {
    int32_t inputImageFormat;
    int32_t numberOfCores;
    int32_t enableHexagonHVX;
    int32_t enableVPU;
    int32_t enableGPU;
    int32_t dspTimeout;
    int32_t initOption;
};
DIZ_CHECK_SIZE(BlurlessInitParams, 28);

// ---- The per-request record ----

// The base frame's information block.
struct blurlessFrameInfo {
    int32_t inputWidth;
    int32_t inputHeight;
    int32_t stride;          // luma row stride of the first frame, bytes
    int32_t scanline;        // luma rows allocated
    int32_t outWidth;
    int32_t outHeight;
    int32_t iso_value;       // long-exposure gain x 100 (version 6: preview_iso)
    float adrc_gain;
    float dark_boost_gain;
    float aec_3hdr_ratio;    // version 6: raito_3hdr
    float roiAdjustRatio;    // version 6: roi_adjust_3hdr
    int32_t CapExposureTime;
    uint8_t hasFace;
    int32_t mask;            // scene mask: 1 with faces, 2 without
    int32_t openId;          // 1 front camera, 0 rear (dumped as cam_position_t)
    int32_t capMode;         // the request's capture mode (versions 4 and 6)
    uint8_t flash_mode;
    char sensorName[32];     // at most 31 characters
};

// One process call's record, zeroed first; the fields of every version (version 6 names
// in the comments where they differ).
struct vd_blurless_param_t {
    static constexpr int kLensShadingValues = 1024;
    blurlessFrameInfo frameInfo;
    float gyroSqr;                       // versions 1, 2
    float expTime;                       // seconds
    float isStableEnough;
    int32_t bracketMode;
    int32_t evList[20];                  // version 1
    int32_t keepFovEnable;               // version 6: keepFOV
    uint8_t isMDHdr;
    int32_t jsonEnable2IPE;
    float modifyBlurlessSimulate;
    int32_t isNewBluressSupportKeepFov;
    int32_t i32LSChannelLength[4];
    float lensShadingMap[4][kLensShadingValues];  // version 6: lscTable
    int32_t blurlessBaseFrame;           // version 6: frameIndex
    int32_t aisState;                    // version 6: ais_state
    int32_t sensorIso;                   // version 6: isoValue
    float movingPixelsRatioRejectionThreshold;  // version 6 custom keys
    int32_t localContrastEnhance;
    float localContrastSigma;
};

// ---- Library contexts ----

// Faces prepared for the library (versions 4 and 5): left, top, width, height.
struct BlurlessFaces {
    static constexpr int kRects = 10;
    static constexpr int kMaxFaces = 5;
    int32_t faceRects[kRects][4];
    int32_t faceCount;
    int32_t faceOrientation;
};

// Version 6: one block per input frame, left, top, right, bottom.
struct BlurlessFrameFaces {
    int32_t rects[BlurlessFaces::kRects][4];
    int32_t count;
    int32_t orientation;
};
constexpr int kBlurlessFaceFrames = 10;

using BlurlessCallback = void (*)(int baseFrame);

// The library's entries are C functions that take their records by untyped address; the
// pointers below have exactly those types.
struct blurless_lib_t {  // version 1
    void* handle;
    int (*VDInitializeBlurless)(void* init, void** engine);  // blurless_init_param_v1_t
    int (*VDBlurless_Process)(void* inputs, int count, void* output, void* params, void* reserved,
                              void* engine);  // blurless_image_t, blurless_runtime_param_t
    int (*VDReleaseBlurless)(void** engine);
    int (*VDBlurless_GetSharpness)(void* image, float* sharpness);
    const char* (*VDBlurless_GetVersion)();
};

struct blurless_lib_v2_t {
    void* handle;
    int (*VDInitializeBlurless)(void* init, void** engine);  // blurless_init_param_v2_t
    int (*VDBlurless_Process)(void* inputs, int count, void* output, void* params, void* reserved, void* engine);
    int (*VDInitializeBlurlessWithCores)(void* init, int cores, int* useHexagonDsp, void** engine);
    int (*VDBlurless_ProcessFront_YUVPlanar)(unsigned char** y, unsigned char** uv, unsigned char* outY,
                                             unsigned char* outUV, void* params, void* reserved, int flag,
                                             void* engine);  // blurless_planar_param_t
    int (*VDBlurless_ProcessRear_YUVPlanar)(unsigned char** y, unsigned char** uv, unsigned char* outY,
                                            unsigned char* outUV, void* params, void* reserved, int flag, void* engine);
    int (*VDReleaseBlurless)(void** engine);
    int (*VDBlurless_GetSharpness)(void* image, float* sharpness);
    const char* (*VDBlurless_GetVersion)();
};

// The engine entries versions 4, 5 and 6 share; init is blurless_init_param_t (versions 4, 5) or
// BlurlessInitParams (6), images and the mask are blurless_image_t, params the version's
// VDBlurlessProcessParameters_s, rects int32_t[count][4].
struct BlurlessEngineApi {
    int (*VDBlurless_Initialize)(void* init, void** engine);
    int (*VDBlurless_GetDefaultInitParameters)(void* init);
    int (*VDBlurlessEngine_SetImages)(void* engine, int count, void* inputs, void* output);
    int (*VDBlurlessEngine_SetImageExposureType)(void* engine, int frame, int type);
    int (*VDBlurlessEngine_SetImageFaces)(void* engine, int frame, int count, void* rects);
    int (*VDBlurlessEngine_GetSharpnessAndBrightness)(void* engine);
    int (*VDBlurlessEngine_GetDefaultProcessParametersForFrontCamera)(void* params);
    int (*VDBlurlessEngine_GetDefaultProcessParametersForRearCamera)(void* params);
    int (*VDBlurlessEngine_GetDefaultProcessParametersForDualCamera)(void* params);
    int (*VDBlurlessEngine_GetFilteringWeightMask)(void* engine, void* mask);
    int (*VDBlurlessEngine_GetHighDynamicRangeImage)(void* engine);
    int (*VDBlurlessEngine_GetTonemapedImage)(void* engine);
    int (*VDBlurlessEngine_Process)(void* engine, void* params, BlurlessCallback callback, int* usedFrames);
    int (*VDBlurlessEngine_Release)(void* engine);
    const char* (*VDBlurless_ErrorString)(int status);
    const char* (*VDBlurless_GetVersion)();
};

struct blurless_lib_v4_t {
    void* handle;
    BlurlessEngineApi api;  // no exposure type, mask, HDR or tone map
    BlurlessFaces faces;
};

struct blurless_lib_v5_t {
    void* handle;
    BlurlessEngineApi api;
    BlurlessFaces faces;
};

struct diz_blurless_lib_t {  // version 6
    void* handle;
    BlurlessEngineApi api;
    BlurlessFrameFaces faces[kBlurlessFaceFrames];
};

// Engine start-up values of versions 4 and 5 (blurlessEngineParams), replaced by the JSON key
// "com.tavro.diz.params.blurless.engine".
struct BlurlessEngineParams {
    int32_t numberOfCores = 4;
    int32_t enableHexagonHVX = 1;
    int32_t enableVPU = 0;
    int32_t dspTimeout = 1000;
    int32_t processMode = 0;
    int32_t cpuCoresMask = 0xff;
};

// Version 6 (BlurlessEngineSettings).
struct BlurlessEngineSettings {
    int32_t numberOfCores = 4;
    int32_t enableHexagonHVX = 1;
    int32_t enableVPU = 0;
    int32_t enableGPU = 0;
    int32_t dspTimeout = 1000;
    int32_t processMode = 0;
    int32_t initOption = 1;
    int32_t cpuCoresMask = 0xff;
};

}  // namespace android
