// Turbo moon: a RAW16 burst of a moon scene fused into a new 10-bit frame by the ArcSoft
// moonlight fusion engine under a time-out, the engine kept prepared per camera between captures.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstdint>

#include "DIZAlgoEntries.h"
#include "DIZCommon.h"
#include "DIZExport.h"
#include "SuperNightRecords.h"
#include "supernight/TurboFusionEngine.h"
#include "supernight/TurboFusionRaw.h"
#include "TurboMoonRecords.h"

struct camera_metadata;

namespace android {

// The cancel entry: no wrapper record names it; it does nothing.
DIZ_EXPORT int turboMoonCancel(AlgoProcessData* data);

namespace tmoon {

using RawInfo = _tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo;

constexpr int kCameras = 5;
constexpr int kMaxEngineFrames = 20;
constexpr int kMaxFaces = 10;
constexpr int kGammaValues = 257;

// The capture's parameters (gTurboMoonParam), cleared by every process step.
struct Params {
    int32_t cameraId, inputNum, srcWidth, srcHeight, srcFormat, srcStride, cameraMode, cameraState, sceneMode, dataType;
    int32_t zoomRect[4];  // left, top, right, bottom
    float ccm[9];
    float gammaX[kGammaValues], gammaY[kGammaValues];
    int32_t cct, deviceOrientation, exposureComposition;
    bool supportSetIpeGamma;
    int32_t MetaEV[kMaxEngineFrames];
};

// The loaded engine library (gTurboMoonLib).
struct MoonLib {
    void* handle;
    void* qnn;
    long (*Init)(void** handle, int cameraMode, int width, int height, void* reserved, int logLevel);
    long (*Uninit)(void** handle);
    long (*PreProcess)(void* handle);
    long (*AddOneInputInfo)(void* handle, RawInfo* raw, SNImageInfo* image);
    long (*Process)(void* handle, SNFaceInfo* faces, SNParaInfo* para, SNImageInfo* output, void* reserved, int sceneMode,
                    int cameraState, int dataType, int32_t* zoomRect, int32_t* crop, long (*progress)(long, long, void*),
                    void* user, int exposureComposition, int orientation, int refIndex);
    long (*PostProcess)(void* handle);
    long (*CorrectImage)(void* handle, RawInfo* raw, SNParaInfo* para, SNImageInfo* input, int32_t* zoomRect,
                         SNImageInfo* output);
    const void* (*GetVersion)();
    long (*SetParam)(void* handle, int id, void* value);
};

// Process-wide state, shared by every request and unlocked: one capture runs at a time.
struct State : tfusion::Settings {
    MoonLib* lib = nullptr;      // null while the library is not loaded
    void* handle = nullptr;      // the engine, null when none exists
    bool initMask[kCameras] = {};  // engine initialised and pre-processed for camera id i
    std::atomic<bool> timeout{false};  // set on the timer's thread, read on the engine's
    int32_t lastCameraState = 2;
    int32_t refIndex = -1;  // "ref_frame_index" of the run; -1 is what the engine gets then

    Params param{};
    RawInfo raw{};  // never cleared: a value a frame lacks is the previous frame's
    SNFaceInfo faces{};
    SNParaInfo proc{};
    uint16_t ipeGammaX[kGammaValues] = {}, ipeGammaY[kGammaValues] = {};
    SNImageInfo input{}, output{};
    char formatTime[256] = {};

    // Rewritten by every parameter assembly and frame fill.
    int32_t pureRawLsc = 0;
    int32_t dynamicObEnable = 0;
    int32_t evBlackLevelSupport = 0;
    float dynamicBlack[4] = {};
    int32_t obTable[tfusion::kObPairs][2] = {};
    int32_t lscHeight = 0;
    int32_t refPostRawBoost = 0;
};
State& state();

// The engine library, bound entry by entry (every one required): 0 or -1; unload always 0.
int turboMoonLoadlib();
int turboMoonUnloadlib();
// Prepares the engine for a camera id (init and pre-process); the process step's and the
// register's variants differ only in their log property and texts. 0, the engine's status, or -1.
int64_t turboMoonPrepare(int cameraId);
int64_t turboMoonPreProcess(int cameraId);
// Uninitialises the engine (no post-process first), clears every init flag and the handle.
void releaseEngine();
void turboMoonTimerFunc(union sigval value);
long processCancelCallback(long progress, long status, void* userData);

// The raw format code of the sensor's Bayer pattern value (3337 when absent).
int32_t bayerCode(bool present, int32_t value);

// Parameter assembly of a capture: 0, or -1 without frame 0's metadata or without faces.
int prepareParaInfo(AlgoProcessData* data);
// The frame values of the raw record from frame frameIndex's metadata.
void getRawInfoMetaData(AlgoProcessData* data, RawInfo* raw, int frameIndex);
void getBlackLevelByIso(AlgoProcessData* data, RawInfo* raw, int frameIndex);
// The values of the last frame that hold for the whole burst.
void getEv0RawInfoMetaData(AlgoProcessData* data);
void releaseFaces();

// Logical metadata of a frame; null outside the slots.
camera_metadata* frameMeta(AlgoProcessData* data, int index);

}  // namespace tmoon
}  // namespace android
