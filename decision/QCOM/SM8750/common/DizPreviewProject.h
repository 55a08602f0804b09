// What the project preview decisions share: their differences as rows (the .def files beside
// this header), the computing functions written once over those rows, the registration of a
// project's computed variables and the quick-shot sets of init.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <string>
#include <string_view>

#include "DizPreviewDecisionTree.h"

namespace android {
class DIZTunelo;
}

namespace dizproject {

struct ProjectRules {
    int code;
    bool rearNightSet;        // a second quick-shot set from the ".rearnight" key
    int nightMotionLimiter;   // 0 none, 1 the tuning limit, 2 also the moon limit
    bool motionFromRequest;   // motion switch from "motion_capture_enable", else the variable
    bool liveAfterNormal;     // the live-photo pair replaces the normal one only when present
    bool qbc2x;               // the 2x QBC switch
    bool faceThermalGate;     // no face rectify above thermal level 9
    bool hqRawFromShortGain;  // HQ-raw ISO from the AEC short gain, with night and DRC limiters
    int turboLogs;            // turbo-raw log lines: 0 none, 1 the threshold, 2 also the lux pair
    bool vtestCountsDeferred; // "vtest_force_defer_job" lets a deferred job count
    bool rawMaxCounts;        // raw-max captures and full-QBC quick shots are counted
    int processHints;         // 1 or 2: the two forms of beforeProcess's rules
    int remapForm;            // 1 or 2: the two forms of remapInputImages
    bool startResetsMainImage; // onStartCapture does the base's main-image index reset
    int rearBokehAddFrame;    // add-frame action in the rear bokeh mode with enough memory, -1 none
    int mfnrDeferredEvent;    // deferred-job event of feature type 3, 0 as other captures
    int event218Ms;           // the value of event 218 of a job-level-2 deferred job
    bool presetAfterPortrait; // the preset on the night-pair debug line after the portrait step
    int camera3ListEntry;     // the sensor-mode list entry of physical camera 3 in remapInputImages
};

// The number sets of DizPreviewCaptureSets.def.
enum class ProjectSet {
    Burst, TurboRaw, FullQbc, Mega25, NotOther, TurboHdr,
    PeakDouble, PeakModes, PeakExposure, Sensor0, Sensor1, Sensor2, Sensor3, MasterSensor0,
    QuickShotModes, Dol2Modes, ModeListModes, ModeListCameras, Hr2DolModes, PipelineTypes, Raw10Modes
};
bool inSet(int code, ProjectSet set, int value);

// Whether the capture mode counts as an "other" mode of the quick-shot rule.
bool isOtherMode(const ProjectRules& rules, const android::decisionInput_info_t& input, const void* metadata);

// The add-frame boosts held per capture request, each with the client it came from, so that
// overlapping captures each release their own boost once.
class AddFrameBoosts {
public:
    // Holds request's boost; a boost the request still held is handed back in old (else -1).
    void hold(const void* request, android::DIZTunelo* client, int64_t handle, android::DIZTunelo*& oldClient,
              int64_t& old);
    // The request's boost, no longer held; false when it holds none.
    bool take(const void* request, android::DIZTunelo*& client, int64_t& handle);

private:
    std::mutex mLock;
    std::map<const void*, std::pair<android::DIZTunelo*, int64_t>> mHeld;
};

// The members a project's capture hooks keep.
struct CaptureState {
    std::atomic<int64_t>* addFrameHandle = nullptr;  // the last add-frame boost, -1 none
    AddFrameBoosts* boosts = nullptr;
    std::atomic<int32_t>* captureNumsOf25M = nullptr;  // projects counting 25M captures
    std::atomic<int32_t>* lastCaptureTimeMs = nullptr;
};

// The capture hooks written once over the rows.
int beforeCapture(const ProjectRules& rules, android::DIZParamsHolder* params, const CaptureState& state);
int64_t onStartCapture(const ProjectRules& rules, android::AlgoProcessData* request, const CaptureState& state);
int afterCapture(DizPreviewDecisionTree& decision, android::AlgoProcessData* request, const CaptureState& state);
int64_t beforeProcess(const ProjectRules& rules, DizPreviewDecisionTree& decision, android::AlgoProcessData* request);
int afterProcess(DizPreviewDecisionTree& decision, android::AlgoProcessData* request);
void remapInputImages(const ProjectRules& rules, android::AlgoProcessData* request);
// The memory-peak quick-shot rule: a target scene becomes a four-frame MFNR capture when the
// coming capture's memory estimate passes the peak, when forced, or in quick-shot mode.
void memoryPeakRule(int code, const android::decisionInput_info_t& input, decisionResult_info_t& result,
                    const void* metadata);
// The remapping record of a capture switched to MFNR from originalType, in the common record.
CommonParam& markRemappedToMfnr(int originalType);
// The memory estimate of the coming capture: the HAL memory (the last one kept for -1), the cache,
// the algorithm peak, the request memory and the reserve chosen by the available memory.
struct PeakSum {
    long long halMem = 0, cacheMem = 0, algoMaxMem = 0, reqMem = 0, reserveMem = 0, total = 0;
};
PeakSum peakSum(const android::decisionInput_info_t& input, long long reqMem, long long algoMaxMem, long long lowLine);
// The summary line of the estimate, each term in MiB.
void logPeakSum(const PeakSum& sum, int quickShot, int force, int isTarget);
// switchToMFNR of the project: whether the coming capture was turned into an MFNR capture.
bool switchToMfnr(int code, const android::decisionInput_info_t& input, decisionResult_info_t& result);
// The request's Tunelo client; null without a live one.
android::DIZTunelo* tuneloOf(android::DIZParamsHolder* params);

// The row of a project code; null for a code without one.
const ProjectRules* rulesOf(int code);

// How a project's per-frame parameters differ (DizPreviewFrameRules.def).
struct FrameRules {
    int code;
    bool binning, edof, spotlight, zoomSteady, aecSpotEv, bokehHr, portrait2Exp, dolFromList, hr2DolFromState;
    bool summaryInfo, reZoomCrop, requestSwitches, edofCounted, turboLimit, thermalSwitch;
    int moonForm;
    bool nightTotal, evStep, rawMax, shiftedLastMode;
};
const FrameRules* frameRulesOf(int code);

// A per-frame rule that the project class keeps as a member of its own.
using MemberRule = void (*)(DizPreviewDecisionTree& decision, const android::decisionInput_info_t& input,
                            decisionResult_info_t& result, const void* metadata);

// The members the per-frame rules keep (null where the project has none).
struct FrameState {
    int32_t* binningLatch = nullptr;
    const QuickShotThresholdInfo* limiterSet = nullptr;    // the frame's set under the night limiter
    const QuickShotThresholdInfo* rearNightSet = nullptr;  // the frame's set without it
    float* lastSensivity = nullptr;
    const std::atomic<int32_t>* captureNumsOf25M = nullptr;
    MemberRule rawMax = nullptr;
    MemberRule thermal = nullptr;  // the thermal decision, after the quick-shot rule
    int32_t* keepHdrScene = nullptr;  // the project's keep-HDR-scene counter
};

// The state of a project with a binning latch and two quick-shot sets.
inline FrameState latchAndSets(int32_t& latch, const QuickShotThresholdInfo& limiterSet,
                               const QuickShotThresholdInfo& rearNightSet, float* lastSensivity) {
    FrameState s;
    s.binningLatch = &latch;
    s.limiterSet = &limiterSet;
    s.rearNightSet = &rearNightSet;
    s.lastSensivity = lastSensivity;
    return s;
}

// initParamsExt of the project: the frame's tuning, debug and 2-DOL variables.
void initFrameParams(int code, DizPreviewDecisionTree& decision, const FrameState& state,
                     const android::decisionInput_info_t& input, const void* metadata);
// debugParams of a project keeping a pipeline-2 camera's previous mode in the word before its
// list entry: the mode moved there, then the list published while any entry holds a mode.
void keepPipeline2SensorMode(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                             const void* metadata);
// updateOtherParams of the project: the result fields of the next capture.
void updateFrameResult(int code, DizPreviewDecisionTree& decision, const FrameState& state,
                       const android::decisionInput_info_t& input, decisionResult_info_t& result, const void* metadata);

constexpr int kThermalEntries = 22;
using ThermalTable = int32_t[kThermalEntries];
// The built-in burst-count threshold per thermal level + 1.
#define DIZ_BURST_THERMAL_DEFAULTS {15, 15, 15, 15, 15, 15, 15, 15, 9, 9, 9, 6, 3, -1, -1, -1, -1, -1, -1, -1, -1, 0}

// The shared rules of the computing functions.
void faceRectifyParameters(const ProjectRules& rules, const android::decisionInput_info_t& input,
                           const void* metadata);
void turbohdrParameters(const ProjectRules& rules, ThermalTable& table, const android::decisionInput_info_t& input,
                        const void* metadata);
void hdrParameters(const android::decisionInput_info_t& input, const void* metadata);
void sensorModeParameters(const android::decisionInput_info_t& input, const void* metadata);
void hrDebugModeParameters(const android::decisionInput_info_t& input, const void* metadata);
void hqRawParameters(const ProjectRules& rules, const android::decisionInput_info_t& input, const void* metadata);

// The thermal table's entry for a level, the level clamped into -1..20.
int32_t thermalEntry(const ThermalTable& table, int thermalLevel);

// The quick-shot key of the project for a capture mode and "raw_value" text.
std::string quickShotKey(int code, int captureMode, std::string_view rawValue);
// init's quick-shot sets: the active set of the mode's key; a copy of it into normal and the
// ".rearnight" set into rearNight where the project keeps them (null otherwise).
void initQuickShotSets(int code, const android::AlgoProcessData* data, int captureMode,
                       QuickShotThresholdInfo& active, QuickShotThresholdInfo* normal,
                       QuickShotThresholdInfo* rearNight);

// Registers the project's computed variables, as the project's class P names its functions.
template <class P>
void registerVariables(int code, const char* className) {
    struct Row {
        int code;
        const char* name;
        ComplexParams::Func func;
        const char* funcName;
    };
    static const Row rows[] = {
#define DIZ_PREVIEW_VAR(c, v, f) {c, v, &P::f, #f},
#include "DizPreviewProjectVars.def"
#undef DIZ_PREVIEW_VAR
    };
    for (const Row& r : rows)
        if (r.code == code)
            DizPreviewDecisionTree::insertKeyValuePairTable(
                r.name, ComplexParams{r.func, std::string(className) + "::" + r.funcName}, 0);
}

// Makes a project decision under the process lock (construction empties the shared tables).
template <class P>
void* createProject() {
    std::lock_guard<std::recursive_mutex> hold(DizPreviewDecisionTree::processLock());
    return static_cast<DizPreviewDecisionBase*>(new P());
}

}  // namespace dizproject

// The computing functions of a project class, each the shared rule under the project's row.
#define DIZ_PREVIEW_PROJECT_FUNCTIONS(CODE)                                                                   \
    static constexpr int kProjectCode = CODE;                                                                 \
    static int32_t mBurstThermalThreshold[dizproject::kThermalEntries];                                      \
    static inline int32_t sNumberofKeepHdrScene = 1;                                                          \
    static const dizproject::ProjectRules& rules() { return *dizproject::rulesOf(CODE); }                    \
    static void isPfEnable(const android::decisionInput_info_t& i, const void* m) {                           \
        DizPreviewDecisionTree::isPfEnable(i, m);                                                             \
    }                                                                                                         \
    static void nightParameters(const android::decisionInput_info_t& i, const void* m) {                      \
        DizPreviewDecisionTree::nightParameters(i, m);                                                        \
    }                                                                                                         \
    static void faceRectifyParameters(const android::decisionInput_info_t& i, const void* m) {                \
        dizproject::faceRectifyParameters(rules(), i, m);                                                     \
    }                                                                                                         \
    static void turbohdrParameters(const android::decisionInput_info_t& i, const void* m) {                   \
        dizproject::turbohdrParameters(rules(), mBurstThermalThreshold, i, m);                                \
    }                                                                                                         \
    static void hdrParameters(const android::decisionInput_info_t& i, const void* m) {                        \
        dizproject::hdrParameters(i, m);                                                                      \
    }                                                                                                         \
    static void sensorModeParameters(const android::decisionInput_info_t& i, const void* m) {                 \
        dizproject::sensorModeParameters(i, m);                                                               \
    }                                                                                                         \
    static void hrDebugModeParameters(const android::decisionInput_info_t& i, const void* m) {                \
        dizproject::hrDebugModeParameters(i, m);                                                              \
    }                                                                                                         \
    static void hqRawParameters(const android::decisionInput_info_t& i, const void* m) {                      \
        dizproject::hqRawParameters(rules(), i, m);                                                           \
    }                                                                                                         \
    static void updateQuickShotParams(const android::decisionInput_info_t& i, decisionResult_info_t& r,       \
                                      const void* m) {                                                        \
        dizproject::memoryPeakRule(CODE, i, r, m);                                                            \
    }                                                                                                         \
    bool switchToMFNR(const android::decisionInput_info_t& i, decisionResult_info_t& r, const void*) override { \
        return dizproject::switchToMfnr(CODE, i, r);                                                          \
    }                                                                                                         \
    void initParamsExt(const android::decisionInput_info_t& i, decisionResult_info_t&, const void* m) override { \
        dizproject::initFrameParams(CODE, *this, frameState(), i, m);                                         \
    }                                                                                                         \
    void updateOtherParams(const android::decisionInput_info_t& i, decisionResult_info_t& r, const void* m)   \
        override {                                                                                            \
        dizproject::FrameState s = frameState();                                                              \
        s.keepHdrScene = &sNumberofKeepHdrScene;                                                              \
        dizproject::updateFrameResult(CODE, *this, s, i, r, m);                                               \
    }
