// Front night, third generation: the portrait engine of the first generation with an optional
// QNN runtime, an engine kept between requests, the EV0 ZSL rotation, lens-shading tables and a
// new output buffer that replaces the first frame.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "frontnight/v1/VimoFrontNightV1.h"
#include "supernight/SuperNightFrames.h"
#include "SuperNightRecords.h"

namespace android {

DIZ_EXPORT int frontNightCancelV3(AlgoProcessData* data);

namespace fnv3 {

constexpr int kMinFrames = 8;
constexpr int kEvs = 20;  // EVs the raw record holds
constexpr int kLscValues = 1024;  // per channel
constexpr int kLscColumns = 17;

struct ParamsV3 {
    int32_t cameraId, frameNum, width, height, srcFormat, pitch, cameraMode, cameraState;
    int32_t brightLevel, blackLevel;
    char skelName[kFrontSkelBlockBytes];
    int32_t sceneMode;
};

struct Lib {
    void* handle;
    void* qnn;
    ArcSnInitFn init;
    ArcSnUninitFn uninit;
    ArcSnPreProcessFn preProcess;
    ArcSnAddOneInputInfoFn addOneInputInfo;
    ArcSnProcessFn process;
    ArcSnPostProcessFn postProcess;
    ArcSnGetVersionFn getVersion;
};

struct State {
    Lib* lib = nullptr;
    void* hHandle = nullptr;
    bool engineKept = false;
    uint8_t isNeedDelete = 0;
    ParamsV3 params{};
    _tag_ARC_PSN_RawInfoV3 rawInfo{};
    PSNImages inputImages{}, outputImages{};
    PSNFaceInfo faceInfo{};
    int32_t pureRawLsc = 0;
    int32_t dynamicObEnable = 0;
    float dynamicBlack[4] = {};
    int32_t lscRows = 0;
    int32_t timeEstimate = 2500;
    int64_t lastProcessTime = 2500;
};
State& state();

// Bayer value to format code: 0 to 5 as the first generation, 6 → 3347, any other 3339.
int32_t bayerCode(bool present, int32_t value);
// The parameters of the first frame's metadata and the tuning; false without frame-0 metadata.
bool gatherParams(AlgoProcessData* data);
// Every frame handed to the engine: 0 or the first failing status.
int handOver(AlgoProcessData* data, const supernight::LockedFrames& frames);
// Rows of a RAW16 plane (width samples, height rows) copied with each side's own row stride.
void copyRows(const DizBufferPlanes& from, DizBufferPlanes& to, int width, int height);
// The EV0 ZSL rotation of whole slots; the request's EV list moves with its frames.
void rotateEv0Zsl(AlgoProcessData* data);

}  // namespace fnv3
}  // namespace android
