// Motion blur (algorithm type 36): the person is segmented, the motion-blur library blurs the
// frame around it, and the result is copied back into input frame 0.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "photo3d/IxoSegBase.h"

namespace android {

struct MbParam {
    int32_t v0;
    float v1;
    int32_t v2, v3, v4, v5, v6, v7, v8;
    int32_t orientation;  // JPEG orientation in degrees
    float v9;
};
static_assert(sizeof(MbParam) == 44, "motion-blur parameters");

struct MbInitParam {
    int32_t zero, width, height, stride, scanline;
};
static_assert(sizeof(MbInitParam) == 20, "motion-blur init parameters");

struct MbImage {
    uint8_t reserved0[220];
    int32_t width, height, stride, scanline;
    int32_t reserved236;
    void* luma;
    void* chroma;
    void* chroma2;
};
static_assert(sizeof(MbImage) == 264, "motion-blur image");

struct MbMask {
    int32_t width, height;
    void* data;
};
static_assert(sizeof(MbMask) == 16, "motion-blur mask");

struct MotionBlurLib {
    void* segLibrary;
    int32_t (*getFunctions)(void* table, int32_t size, int32_t major, int32_t minor, int32_t patch);
    IxoSegBaseFuncs funcs;
    void* segInstance;
    IxoSegBaseConfig config;
    void* mbLibrary;
    // Records pass as untyped pointers, as the library declares them.
    int32_t (*mbInitialize)(void** engine, void* param);
    int32_t (*mbGetVersion)(void* engine, char* texts);
    int32_t (*mbDoMotionBlur)(void* engine, void* in, void* mask, void* out, void* param);
    int32_t (*mbdeInitialize)(void** engine);
    void* engine;
};

constexpr int kMotionBlurParamCount = 13;

extern MotionBlurLib* gMotionBlurLib;
extern bool gIxoReady;
extern int32_t gMotionBlurParams[kMotionBlurParamCount];
extern MbParam gMbParam;
extern int64_t gSegmentTime;
extern int32_t gMotionBlurEstimate;

int motionBlurRegister(AlgoProcessData* data);
int motionBlurUnregister(AlgoProcessData* data);
int motionBlurProcess(AlgoProcessData* data);
int motionBlurGetInfoFunc(AlgoInfoData* info);

}  // namespace android
