// Moves of the mask's samples (crop, turn, scale) and its tone tune.
#pragma once

#include <cstdint>

#include "maskrefine/MaskRefineRecords.h"

namespace android {

// Records, runs of int32 in these orders.
struct MaskCropRecord {
    int32_t left, top, right, bottom, bitDepth, width, height, stride;
};
struct MaskRotationRecord {
    int32_t width, height, stride, rotation, mirror, flip, bitDepth;
};
struct MaskScalerRecord {
    int32_t inWidth, inHeight, inStride, outWidth, outHeight, bitDepth;
};

int crop(void* src, void* dst, void* record);
int rotation(void* src, void* dst, void* record);
int scaler(void* src, void* dst, void* record);
void bilinearInterpolation(void* src, void* dst, void* record);
// Plain-loop turns and flips (rotation record: width, height, stride, bit depth).
int RotationRight90(void* src, void* dst, void* record);
int RotationLeft90(void* src, void* dst, void* record);
int RotationDown(void* src, void* dst, void* record);
void mirror(void* src, void* dst, void* record);
void flip(void* src, void* dst, void* record);

float toneTune(void* mask, void* toneTune);
float toneTuneV2(void* mask, ToneTune* tune, LocalHDRData* data, MaskTune* maskTune);
void calculateMaskParams(MaskTune* tune, LocalHDRData* data);
double toneCurveTune(double x, uint8_t curve);
double curveBoost(double y, double low, double boost);
SceneType getSceneType(MaskTune* tune, LocalHDRData* data);
void checkReferenceMaxGray(MaskTune* tune, LocalHDRData* data);
int32_t chooseCurve(MaskTune* tune, LocalHDRData* data, SceneType scene);

}  // namespace android
