// Records of the YUV HDR captures: the engine records handed to the HDR-and-denoise libraries
// (their byte layout is the libraries' interface), the working record of a run's capture values,
// and the tuning records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dizcommon/DIZLayout.h"

namespace android {

// Engine pixel formats.
constexpr uint32_t ASVL_PAF_NV12 = 2049;
constexpr uint32_t ASVL_PAF_NV21 = 2050;
constexpr uint32_t ASVL_PAF_P010_LSB = 3842;

constexpr int kHdrMaxFaces = 10;         // faces the engine records hold
constexpr int kHdrPerFrameValues = 5;    // per-frame values of the version-1 input record
constexpr int kHdrV1MaxEv = 8;           // exposure values of the version-1 record
constexpr int kHdrV2MaxEv = 24;
constexpr int kHdrIsoRows = 15;          // rows of the ISO-zone tuning table
constexpr int kHdrNcfTableBytes = 4096;  // one noise-calibration table

struct HdrOffscreen {
    uint32_t u32PixelArrayFormat = 0;
    int32_t i32Width = 0;
    int32_t i32Height = 0;
    int32_t reserved12 = 0;
    uint8_t* ppu8Plane[4] = {};
    int32_t pi32Pitch[4] = {};
};

struct HdrEngineInput {
    int32_t i32ImgNum = 0;
    int32_t reserved4 = 0;
    HdrOffscreen* pInputImages = nullptr;
    int32_t perFrame[kHdrPerFrameValues] = {};
    int32_t extra = 0;
};

struct HdrFaceRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct HdrFaceInfo {
    int32_t nFace = 0;
    int32_t reserved4 = 0;
    HdrFaceRect* rcFace = nullptr;  // kHdrMaxFaces entries
    int32_t* lFaceOrient = nullptr; // kHdrMaxFaces entries: 1 up, 2 left, 3 right, 4 down
};

struct HdrEngineParam {
    int32_t i32ToneLength = 0;
    int32_t i32Brightness = 0;
    int32_t i32Saturation = 0;
    int32_t i32EnableFD = 0;
    HdrFaceInfo* pFaceInfo = nullptr;
    int32_t i32SceneType = 0;
    int32_t i32SceneRatio = 0;
    int32_t i32Contrast = 0;
    int32_t reserved36 = 0;
};

struct HdrDenoiseParam {
    int32_t i32RingNoiseLevel = 0;
    int32_t i32SharpLevel = 0;
    int32_t i32ColorDenoiseLevel = 0;
    int32_t i32LuminDenoiseLevel = 0;
    int32_t DenoiserType = 0;
    int32_t reserved20 = 0;
    int64_t needNcf = 0;
    const uint8_t* pNcfTable = nullptr;
};

// The parameter block: the engine's version record (its text is the word at offset 32), the
// tuning and the denoise records. The engine's process call takes the address of the second slot.
struct HdrApiParams {
    const void* version = nullptr;
    HdrEngineParam* engine = nullptr;
    HdrDenoiseParam* denoise = nullptr;
};

DIZ_CHECK_SIZE(HdrOffscreen, 64);
DIZ_CHECK_OFFSET(HdrOffscreen, ppu8Plane, 16);
DIZ_CHECK_OFFSET(HdrOffscreen, pi32Pitch, 48);
DIZ_CHECK_SIZE(HdrEngineInput, 40);
DIZ_CHECK_OFFSET(HdrEngineInput, pInputImages, 8);
DIZ_CHECK_OFFSET(HdrEngineInput, perFrame, 16);
DIZ_CHECK_OFFSET(HdrEngineInput, extra, 36);
DIZ_CHECK_OFFSET(HdrFaceInfo, rcFace, 8);
DIZ_CHECK_OFFSET(HdrFaceInfo, lFaceOrient, 16);
DIZ_CHECK_OFFSET(HdrEngineParam, pFaceInfo, 16);
DIZ_CHECK_OFFSET(HdrEngineParam, i32SceneType, 24);
DIZ_CHECK_OFFSET(HdrEngineParam, i32Contrast, 32);
DIZ_CHECK_OFFSET(HdrDenoiseParam, DenoiserType, 16);
DIZ_CHECK_OFFSET(HdrDenoiseParam, needNcf, 24);
DIZ_CHECK_OFFSET(HdrDenoiseParam, pNcfTable, 32);
DIZ_CHECK_SIZE(HdrApiParams, 24);

// A run's capture values (version 1), zeroed before use.
struct hdr_param_t {
    int32_t width = 0, height = 0, stride = 0, scanline = 0;
    uint32_t format = 0;
    int32_t outWidth = 0, outHeight = 0;
    int32_t iso = 0;
    float ispDgain = 0;
    float luxIndex = 0;
    int32_t hdrScope = 0;
    int32_t m_EV[kHdrV1MaxEv] = {};
    float aec3hdrRatio = 0;
    float roiAdjustRatio = 0;
    char sensorName[128] = {};
    int32_t faceNum = 0;
    uint32_t faceRect[kHdrMaxFaces][4] = {};  // left, top, width, height
    int32_t faceAngle[kHdrMaxFaces] = {};
    int32_t outIso = 0;
    int32_t position = 0;
    int32_t perFrame[kHdrPerFrameValues] = {};
    int32_t engineExtra = 0;
    uint8_t ipe2Enable = 0;
    int32_t aiSceneID[3] = {};
    float aiSceneConfidenceLevel[3] = {};
    int32_t copyIndex = 0;
    float faceLumaRatio = 0, aecShortGain = 0, drcGain = 0, darkBoostGain = 0;
    int32_t currentBv = 0, currentOeRatio = 0, aishutExistMotion = 0, b2d = 0, currentOeLtm = 0, aeAlgoTarget = 0,
            aeBTY = 0;
};

// A run's capture values (version 2).
struct hdr_param_v2_t {
    int32_t width = 0, height = 0, stride = 0, scanline = 0;
    uint32_t format = 0;
    int32_t outWidth = 0, outHeight = 0;
    int32_t iso = 0;
    float ispDgain = 0;
    float luxIndex = 0;
    int32_t hdrScope = 0;
    int32_t m_EV[kHdrV2MaxEv] = {};
    float aec3hdrRatio = 0;
    float roiAdjustRatio = 0;
    char sensorName[128] = {};
    int32_t faceNum = 0;
    uint32_t faceRect[kHdrMaxFaces][4] = {};
    int32_t faceAngle[kHdrMaxFaces] = {};
    int32_t outIso = 0;
    int32_t position = 0;
    int32_t bufferFd[kHdrV2MaxEv] = {};
    uint8_t ipe2Enable = 0;
    int32_t aiSceneID[kHdrV2MaxEv] = {};
    float aiSceneConfidenceLevel[kHdrV2MaxEv] = {};
    int32_t baseFrameIndex = 0;
};

// The decoded ISO-zone tuning table: rows by falling ISO threshold.
struct arcsoft_hdr_sensor_param_t {
    // ISO, LuminDenoiseLevel, ColorDenoiseLevel, SharpLevel, RingNoiseLevel, ToneLength,
    // Brightness, Saturation, SceneType, Contrast.
    int32_t rows[kHdrIsoRows][10] = {};
    uint8_t needNcf = 0;
};

struct hdr_array_lux_to_scenetype {
    int32_t lux = 0;
    int32_t sceneType = 0;
};

}  // namespace android
