// What the third and sixth super night generations share: a RAW16 burst fused into slot 0 by
// the super night RAW engine, the engine kept per camera index and state, the corrected copy of
// the base frame as the fall-back. Each generation holds its own State; the code that reads
// and runs it is written once, the generation's differences are the State's generation field.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "DIZLogTag.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "supernight/SuperNightFrames.h"
#include "SuperNightRecords.h"
#include "supernight/TurboFusionRaw.h"

namespace android {

int64_t GetCurrentTime();  // wall-clock milliseconds

namespace snraw {

constexpr int kCameras = 5;
constexpr int kSeGeneration = 53;  // the SE engine: its own library, keys and progress time-out
constexpr int kMaxEngineFrames = 20;
constexpr int kMaxFacesV3 = 10;
constexpr int kObPairs = tfusion::kObPairs;
constexpr int kShadingValues = 4 * tfusion::kShadingEntries;

// Capture parameters (cleared at the start of every parameter preparation).
struct GlobalParams {
    int32_t cameraId, frameNum, width, height, rawFormat, pitch, cameraMode, sceneMode, cameraState;
    char skelName[4100];  // the skeleton library's name text, "null" when none
};

// The bound engine library; loadBin only when the bin file is configured (third generation).
struct Lib {
    void* handle;
    void* qnn;
    ArcSnInitFn init;
    ArcSnUninitFn uninit;
    ArcSnPreProcessFn preProcess;
    ArcSnAddOneInputInfoFn addOneInputInfo;
    ArcSnProcessFn process;
    ArcSnPostProcessFn postProcess;
    ArcSnCorrectImageFn correctImage;
    ArcSnGetVersionFn getVersion;
    ArcSnLoadBinFn loadBin;
};

// Process-wide state of one generation.
struct State {
    explicit State(int gen) : generation(gen), processTimeout(gen == kSeGeneration ? 8000 : 15000) {}
    const int generation;  // 3, 6 or kSeGeneration

    Lib* lib = nullptr;
    void* hHandle = nullptr;
    uint8_t engineReady[kCameras] = {};
    int32_t lastCameraState = 2;
    uint8_t isNeedDelete = 0;
    int32_t timeEstimate = 2500;
    int64_t lastProcessTime = 2500;

    GlobalParams global{};
    _tag_ARC_SN_RawInfoV3 rawInfo{};         // common values of a capture, kept between captures
    _tag_ARC_SN_RawInfoV3 frameRawInfo{};    // the frame handed over
    _tag_ARC_SN_RawInfoV3 correctRawInfo{};  // the base frame's, for the correction
    SNImageInfo inputImages{}, outputImages{}, correctImage{};
    SNFaceInfo faceInfo{};

    int32_t enableLsc = 0;
    int32_t dynamicObEnable = 0;
    float dynamicBlack[4] = {};
    int32_t obTable[kObPairs][2] = {};
    int32_t lscRows = 0;
    int32_t savedBoost = 0;  // the base frame's post-RAW boost, written back by a bypass

    // Sixth generation.
    int32_t deviceOrientation = 180;
    int64_t processTimeout;  // ms (sixth: the cancel timer; SE: the progress callback's limit)
    int64_t processStart = 0;  // SE: wall-clock ms at the start of the run
    std::atomic<uint8_t> timeout{0};  // set on the timer's thread, read on the engine's
    long (*progress)(long, long, void*) = nullptr;
    void (*timerFunc)(union sigval) = nullptr;
};

// Log tag of the generation's lines.
inline const DIZLogModule& snTag(const State& s) {
    return s.generation == kSeGeneration ? diztag::ALGO_SUPERNIGHT_SE : diztag::ALGO_SUPER_NIGHT;
}

// The word of a duration line: "%s process_time %ld ms" for the SE engine, "%s cost time %ld ms"
// for the others.
inline const char* durationText(const State& s) { return s.generation == kSeGeneration ? "process_time" : "cost time"; }

// One engine call bracketed by "%s start" and its duration line under the generation's tag.
class RunCall {
public:
    RunCall(const State& s, const char* name, int64_t (*clock)() = getPresentTime)
        : state_(s), name_(name), clock_(clock), start_(clock()) {
        DIZ_LOGI_TAG(snTag(state_), "%s start", name_);
    }
    ~RunCall() {
        DIZ_LOGI_TAG(snTag(state_), "%s %s %ld ms", name_, durationText(state_), static_cast<long>(clock_() - start_));
    }
    RunCall(const RunCall&) = delete;
    RunCall& operator=(const RunCall&) = delete;

private:
    const State& state_;
    const char* name_;
    int64_t (*clock_)();
    int64_t start_;
};

// Register: the generation's settings, then the library bound once. 0 or -1.
int registerGeneration(State& s, const char* memoryScope);
int unregisterGeneration(State& s);
int getInfo(State& s, AlgoInfoData* info);
int process(State& s, AlgoProcessData* data);

// The parameter and input preparations.
void prepareParaInfo(State& s, AlgoProcessData* data);
int prepareInputInfo(State& s, AlgoProcessData* data, const supernight::LockedFrames& frames);
void releaseFaces(State& s);

// Raw format code of the JSON Bayer value (3337 when absent, 3339 for an unknown value).
int32_t bayerCode(bool present, int32_t value);
bool narrowCode(int32_t code);  // 3337 to 3340: white level 1023
// The fall-back frame without a copy: the first EV-0 frame, else the last frame whose EV beat
// the second-largest seen so far, else 0.
int fallbackFrame(const int32_t* evs, int count);
// The sixth generation's engine orientation of the preview orientation tag (absent: 180).
int32_t engineOrientation(bool present, int32_t value);

// Black levels of one frame into the record by the generation's rule.
void blackLevel(State& s, AlgoProcessData* data, _tag_ARC_SN_RawInfoV3& raw);
// The lens-shading tables of the last frame into the record (when the switch is on).
void shadingTables(State& s, AlgoProcessData* data, _tag_ARC_SN_RawInfoV3& raw);

}  // namespace snraw
}  // namespace android
