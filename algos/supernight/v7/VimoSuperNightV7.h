// Super night, seventh generation: a RAW16 burst fused into a new 10-bit frame by the turbo
// fusion raw super night engine under a time-out, the engine kept prepared per camera.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "SuperNightRecords.h"
#include "supernight/TurboFusionEngine.h"
#include "supernight/TurboFusionRaw.h"
#include "supernight/VimoSuperNightInterface.h"

namespace android {

DIZ_EXPORT int superNightCancelV7(AlgoProcessData* data);

namespace snv7 {

constexpr int kCameras = 5;
constexpr int kMaxEngineFrames = 20;
constexpr int kMaxFaces = 10;
constexpr int kGammaValues = 257;
constexpr int kObPairs = tfusion::kObPairs;
constexpr int kShadingValues = 4096;

// Run parameters (cleared at the start of every run).
struct GlobalParams {
    int32_t cameraId, frameNum, width, height, rawFormat, pitch, cameraMode, inputMode, sceneMode, cameraState;
    char skelName[128];  // the first configured skeleton name, "null" when none
    float ccm[9];
    float gammaX[kGammaValues], gammaY[kGammaValues];
    int32_t cct, orientation, exposureComposition;
};

struct SuperNightLib {
    void* handle;
    void* qnn;
    long (*ARC_TFRSN_Init)(void** handle, int mode, int state, int width, int height, int logLevel);
    long (*ARC_TFRSN_Uninit)(void** handle);
    long (*ARC_TFRSN_PreProcess)(void* handle, const char* name);
    long (*ARC_TFRSN_AddOneInputInfo)(void* handle, _tag_ARC_TFRSN_RawInfo* raw, SNImageInfo* image);
    long (*ARC_TFRSN_GetBaseFrameIndex)(void* handle);
    long (*ARC_TFRSN_Process)(void* handle, SNFaceInfo* faces, SNParaInfo* para, SNImageInfo* output, void* reserved,
                              int sceneMode, int32_t* crop, long (*progress)(long, long, void*), void* user,
                              int exposureComposition, int orientation, int refIndex);
    long (*ARC_TFRSN_PostProcess)(void* handle);
    long (*ARC_TFRSN_LoadBin)(void* handle);
    long (*ARC_TFRSN_CorrectImage)(void* handle, _tag_ARC_TFRSN_RawInfo* raw, SNParaInfo* para, SNImageInfo* input,
                                   SNImageInfo* output);
    const void* (*ARC_TFRSN_GetVersion)();
};

// Process-wide state of the generation.
struct State : tfusion::Settings {
    SuperNightLib* lib = nullptr;
    void* hHandle = nullptr;
    uint8_t engineReady[kCameras] = {};
    std::atomic<uint8_t> timeout{0};  // set on the timer's thread, read on the engine's
    int32_t lastCameraState = 2;

    int32_t usePhysicalMeta = 0;
    int32_t refFrameSetting = -1;

    GlobalParams global{};
    _tag_ARC_TFRSN_RawInfo rawInfo{};  // kept between runs
    SNParaInfo para{};
    SNFaceInfo faceInfo{};
    SNImageInfo input{}, output{};

    int32_t lscEnable = 0;
    int32_t dynamicObEnable = 0;
    float dynamicBlack[4] = {};
    int32_t lscRows = 0;
    // The reference frame's post-RAW boost; a run refused at the input check writes none back.
    int32_t savedBoost = 0;
    int32_t obTable[kObPairs][2] = {};
    uint16_t ipeGammaX[kGammaValues] = {}, ipeGammaY[kGammaValues] = {};
};
State& state();

int superNightLoadlib();
int64_t superNightPrepare(int cameraId);
void superNightTimerFunc(union sigval value);
long processCancelCallback(long progress, long status, void* userData);
// Destroys the engine (post-process and uninit when the library is there), clears every ready
// flag and frees what the handle still points to.
void destroyEngine();

// Raw format code of the JSON Bayer value (3337 when absent or negative).
int32_t bayerCode(bool present, int32_t value);
// The four gains R, G even, G odd, B stored in the 2x2 order of the code.
using tfusion::orderGains;

// The frame's metadata: physical when so configured, else logical.
camera_metadata* frameMeta(AlgoProcessData* data, int index);

int prepareParaInfo(AlgoProcessData* data);
void getEv0RawInfoMetaData(AlgoProcessData* data);
void getBlackLevelByIso(AlgoProcessData* data, _tag_ARC_TFRSN_RawInfo* raw, int frameIndex);
void getRawInfoMetaData(AlgoProcessData* data, _tag_ARC_TFRSN_RawInfo* raw, int frameIndex);
void getSuperNightShadingTable(AlgoProcessData* data, int frameIndex);
void releaseFaces();

}  // namespace snv7
}  // namespace android
