// Tilt-shift (algorithm type 47): the preview's band settings and the frame go to the capture
// bokeh library, which keeps the band sharp and blurs the rest in place.
#pragma once

#include <cstdint>

#include "DIZCommon.h"

namespace android {

class DIZParamsHolder;

struct TiltShiftParamsStruct {
    int32_t previewLong;
    int32_t previewShort;
    int32_t type;  // 0 or 1
    int32_t centerX;
    int32_t centerY;
    int32_t clearDistance;
    int32_t shortQuarter;
    int32_t rotateAngle;
    int32_t blurValue;
};
static_assert(sizeof(TiltShiftParamsStruct) == 36, "tilt-shift settings");

struct TiltShiftBokeh_params {
    void* inY;
    void* inUV;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t reserved28;
    void* outY;
    void* outUV;
    TiltShiftParamsStruct* params;
};
static_assert(sizeof(TiltShiftBokeh_params) == 56, "tilt-shift library record");

struct TiltShiftLib {
    void* library;
    const char* (*GetCaptureBokehVersion)();
    int32_t (*TiltShiftBokeh)(void* params);  // a TiltShiftBokeh_params
};
static_assert(sizeof(TiltShiftLib) == 24, "tilt-shift library record");

extern TiltShiftLib* gTiltShiftLib;

int tiltShiftRegister(AlgoProcessData* data);
int tiltShiftUnregister(AlgoProcessData* data);
int tiltShiftProcess(AlgoProcessData* data);
int tiltShiftGetInfo(AlgoInfoData* info);

namespace tiltshift {
// The settings the preview left in the holder (a null holder: every key absent); floats are
// truncated toward zero, saturating, NaN 0.
void readSettings(DIZParamsHolder* holder, TiltShiftParamsStruct* out);
}  // namespace tiltshift

}  // namespace android
