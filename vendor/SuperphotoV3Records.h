// Records of the SuperPhoto library's engine interface (shared with its stand-in): the image
// description, the set-up record and the process record. 32-bit little-endian words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace superphotov3 {

// Format codes of VDImage_s and of the set-up record.
constexpr int32_t kVDFormatNV21 = 10;
constexpr int32_t kVDFormatNV12 = 11;
constexpr int32_t kVDFormatP010 = 18;

struct VDImage_s {
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t pixelStrides[3];  // Y, U, V
    int32_t rowStrides[3];    // bytes
    int32_t word36;
    uint8_t* planes[3];  // Y, U, V
};
static_assert(offsetof(VDImage_s, planes) == 40, "layout");
static_assert(sizeof(VDImage_s) == 64, "layout");

struct VDSuperPhotoInitParameters_s {
    int32_t format;
    int32_t cores;
    int32_t hvx;
    int32_t defaults[2];  // filled by the engine's defaults only
    float zoomFactor;
    int32_t ROIxmin, ROIymin, ROIxmax, ROIymax;  // max exclusive
    float blurLength;
    int32_t processMode;  // 10: the AI super-resolution mode
};
static_assert(sizeof(VDSuperPhotoInitParameters_s) == 48, "layout");

struct VDSuperPhotoProcessParameters_s {
    float luminanceNoiseReduction[10];
    float brightnessNoiseReductionAdjustments[64];
    float chromaNoiseReduction[10];
    float sharpen[10];
    int32_t contrastStretching;
    int32_t isoValue;
    int32_t dynamicRangeBoost;
    int32_t lowIntensityBoost;
    int32_t numBezierLuminancePoints;
    float bezierInputLuminancePoints[10];
    float bezierOutputLuminancePoints[10];
    int32_t colorBoost;
    int32_t deghostingStrength;
    float movingPixelRatioRejectionThreshold;
    int32_t movingObjectNoiseRemoval;
    int32_t effectiveFrames;
    int32_t inputSharpnessThreshold;
    float faceNoiseReductionStrength;
    float skinNoiseReductionStrength;
    float faceSharpeningStrength;
    int32_t baseFrame;
    int32_t enableUVSectorScaling;
    float alphaBlendingWeight;
    float alphaBlendingStep;
    int32_t numberOfNLMNeighbors;
    float preSharpenStrength;
    float lanczosFilterBlurSize;
    float postProcessAddNoiseSigma;
    int32_t saveMotionFilteringMask;
};
static_assert(offsetof(VDSuperPhotoProcessParameters_s, contrastStretching) == 376, "layout");
static_assert(offsetof(VDSuperPhotoProcessParameters_s, colorBoost) == 476, "layout");
static_assert(sizeof(VDSuperPhotoProcessParameters_s) == 548, "layout");

}  // namespace superphotov3
}  // namespace android
