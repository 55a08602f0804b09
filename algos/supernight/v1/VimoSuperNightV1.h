// Super night, first generation: a RAW16 burst fused in place into the first frame by the
// ArcSoft super night RAW engine, created and destroyed within each run.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "hdr/VimoHdrMeta.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "SuperNightRecords.h"
#include "supernight/VimoSuperNightInterface.h"

namespace android {

// Wall-clock milliseconds: seconds x 1000 + microseconds / 1000 of gettimeofday.
int64_t GetCurrentTime();

DIZ_EXPORT int superNightCancelV1(AlgoProcessData* data);

namespace snv1 {

// Capture parameters of a run (zeroed by prepareParaInfo).
struct GlobalParams {
    int32_t cameraId;
    int32_t frameNum;
    int32_t width;
    int32_t height;
    int32_t srcFormat;
    int32_t pitch;
    int32_t cameraMode;
    int32_t sceneMode;
    int32_t cameraState;
};

// The bound engine library (the engine's widest call forms, the arguments this generation lacks
// passed as zero or null).
struct SuperNightLib {
    void* handle;
    ArcSnInitFn ARC_SN_Init;
    ArcSnUninitFn ARC_SN_Uninit;
    ArcSnPreProcessFn ARC_SN_PreProcess;
    ArcSnAddOneInputInfoFn ARC_SN_AddOneInputInfo;
    ArcSnProcessFn ARC_SN_Process;
    ArcSnPostProcessFn ARC_SN_PostProcess;
    ArcSnGetVersionFn ARC_SN_GetVersion;
};

constexpr int kMaxEngineFrames = 20;
constexpr int kMaxFaces = 10;

// Process-wide state of the generation.
struct State {
    SuperNightLib* lib = nullptr;
    void* hHandle = nullptr;
    GlobalParams global{};
    _tag_ARC_SN_RawInfo rawInfo{};
    SNImageInfo inputImages{};
    SNImageInfo outputImages{};
    SNFaceInfo faceInfo{};
    int32_t timeEstimate = 2500;
    int64_t lastProcessTime = 2500;
};
State& state();

int superNightLoadlib();
int superNightUnloadlib();

// Engine pixel-format code of the JSON Bayer value (3337 when absent) and the positions the
// four gains (R, Ge, Go, B) take in that code's order.
int32_t bayerCode(bool present, int32_t value);
void orderGains(int32_t code, const float rggb[4], float out[4]);
// White-balance gains of a frame's colour-correction tag in that code's order into out; false
// (and the error line) when the frame has none.
bool readWbGains(const HdrMetaSource& frame, int32_t code, float out[4]);

int prepareParaInfo(AlgoProcessData* data);
int prepareInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& frames);
int saveParametes(int frameIndex, _tag_ARC_SN_RawInfo& raw);
// Releases the face rectangles and empties the face record.
void releaseFaces();

}  // namespace snv1
}  // namespace android
