// Records of the YUV HDR captures: the engine records handed to the HDR-and-denoise libraries
// (their byte layout is the libraries' interface), the working record of a run's capture values,
// and the tuning records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "HdrEngineRecords.h"
#include "dizcommon/DIZLayout.h"

namespace android {

constexpr int kHdrV1MaxEv = 8;           // exposure values of the version-1 record
constexpr int kHdrV2MaxEv = 24;
constexpr int kHdrIsoRows = 15;          // rows of the ISO-zone tuning table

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
