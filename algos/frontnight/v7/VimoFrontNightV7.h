// Front night, seventh generation: a RAW16 burst of the front camera fused into a new P010 frame
// by the turbo fusion raw portrait super night engine under a time-out, the engine kept prepared
// across successful captures.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "supernight/SuperNightFrames.h"
#include "SuperNightRecords.h"
#include "supernight/TurboFusionEngine.h"
#include "supernight/TurboFusionRaw.h"

// Raw information of one frame for the seventh generation (16568 bytes, lux index at 148).
typedef _tag_ARC_TFRSN_RawInfo _tag_ARC_TFRPSN_RawInfo;
static_assert(offsetof(_tag_ARC_TFRPSN_RawInfo, i32LuxIndex) == 148, "layout");
static_assert(offsetof(_tag_ARC_TFRPSN_RawInfo, bEnableLSC) == 160, "layout");
static_assert(sizeof(_tag_ARC_TFRPSN_RawInfo) == 16568, "layout");

namespace android {

DIZ_EXPORT int frontNightCancelV7(AlgoProcessData* data);
DIZ_EXPORT int64_t frontNightPrepare();

namespace fnv7 {

constexpr int kMinFrames = 8;
constexpr int kMaxFrames = 24;  // handed to the engine
constexpr int kEvs = 20;        // the raw record's EV list
constexpr int kGammaValues = 257;

using FrontNightImages = SNImageInfo;
using FrontNightFaceInfo = SNFaceInfo;
using FrontNightIspParams = SNParaInfo;

struct FrontParaInfo {
    int32_t frameNum, width, height, srcFormat, pitch, cameraMode, cameraState;
    int32_t brightLevel, staticBlackLevel, inputMode;
    char skelName[128];  // "null" when not configured
    int32_t sceneMode;
    float ccm[9];
    float gammaX[kGammaValues], gammaY[kGammaValues];
    int32_t cct, orientation, exposureComposition;
};

using ProgressFn = long (*)(long, long, void*);

struct FrontNightLibV7 {
    void* handle;
    void* qnn;
    long (*init)(void** handle, int mode, int state, int width, int height, int logLevel);
    long (*uninit)(void** handle);
    long (*preProcess)(void* handle, const char* name, void* reserved);
    long (*addOneInputInfo)(void* handle, _tag_ARC_TFRPSN_RawInfo* raw, FrontNightImages* images);
    long (*getBaseFrameIndex)(void* handle);
    long (*process)(void* handle, FrontNightFaceInfo* faces, FrontNightIspParams* isp, FrontNightImages* output,
                    void* reserved, int sceneMode, int32_t* crop, ProgressFn progress, void* user,
                    int exposureComposition, int orientation, int refIndex);
    long (*postProcess)(void* handle);
    long (*loadBin)(void* handle);
    long (*correctImage)(void* handle, _tag_ARC_TFRPSN_RawInfo* raw, FrontNightIspParams* isp,
                         FrontNightImages* input, FrontNightImages* output);
    const void* (*getVersion)();
};
static_assert(sizeof(FrontNightLibV7) == 12 * sizeof(void*), "layout");

// Process-wide state of the generation (register-time settings in the base).
struct State : tfusion::Settings {
    FrontNightLibV7* lib = nullptr;
    void* hHandle = nullptr;
    uint8_t prepared = 0;
    std::atomic<uint8_t> timeout{0};  // set on the timer's thread, read on the engine's
    int32_t refFrameIndex = -1;

    FrontParaInfo para{};
    FrontNightIspParams isp{};
    FrontNightFaceInfo faces{};
    _tag_ARC_TFRPSN_RawInfo rawInfo{};  // never cleared
    FrontNightImages input{}, output{};

    int32_t pureRawLsc = 0;
    int32_t dynamicObEnable = 0;
    float dynamicBlack[4] = {};
    int32_t forcedBlackLevel = 1024;
    int32_t lscRows = 0;
    int32_t obTable[tfusion::kObPairs][2] = {};
    uint16_t ipeGammaX[kGammaValues] = {}, ipeGammaY[kGammaValues] = {};
};
State& state();

void frontNightTimerFunc(union sigval value);
long processCancelCallback(long progress, long status, void* user);

// The capture parameters, gains, tables and faces: 0, or -1 without frame-0 or static metadata
// (nothing filled) or when the face rectangles cannot be allocated.
int prepareFrontParaInfo(AlgoProcessData* data);
// The part of the raw record taken once per capture from frame 0.
void getEv0RawInfoMetaData(AlgoProcessData* data);
// The per-frame part of the raw record.
void getRawInfoMetaData(AlgoProcessData* data, _tag_ARC_TFRPSN_RawInfo* raw, int frameIndex);
// The parameter text of one frame appended to the capture's file (stamp: the capture's time text).
void saveParametes(int frameIndex, const char* stamp);



}  // namespace fnv7
}  // namespace android
