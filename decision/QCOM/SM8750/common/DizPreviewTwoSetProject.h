// The project preview decisions of one form (51406, 53041, 51425): two quick-shot sets chosen per
// frame, the computed variables, capture hooks and per-frame rules of their rows. Each project is
// its own class, with its own statics; MEMBERS are the members after the shared ones.
#pragma once

#include <atomic>

#include "DIZInterfaceLog.h"
#include "DizPreviewDecisionFactory.h"
#include "DizPreviewProject.h"

// The overrides hold no logic; they hand this object's members to shared dizproject functions.
// frameState passes the binning latch, then the normal set, then the night set; the sets share a
// type, so a swap would still compile. captureState hands out addresses of members, so it must not
// outlive the object. MEMBERS has to supply lastSensivity(), which frameState calls. Expand the
// DEFINITIONS macro with the same code in just one source file, as it defines the static threshold
// table and registers the creator under the code as text, "51406" for 51406.
#define DIZ_PREVIEW_TWO_SET_CLASS(CODE, MEMBERS)                                                              \
    class DizPreviewDecision##CODE : public DizPreviewDecisionTree {                                          \
    public:                                                                                                   \
        DizPreviewDecision##CODE();                                                                           \
        void initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,                          \
                     const std::map<std::string, unsigned>& vendorTags) override;                             \
        int onStartCapture(android::AlgoProcessData* data) override;                                          \
        int beforeCapture(android::DIZParamsHolder* params) override;                                         \
        int afterCapture(android::AlgoProcessData* data) override;                                            \
        int64_t beforeProcess(android::AlgoProcessData* data) override;                                       \
        int afterProcess(android::AlgoProcessData* data) override;                                            \
        void remapInputImages(android::AlgoProcessData* data) override;                                       \
        bool isOtherMode(const android::decisionInput_info_t& input, decisionResult_info_t& result,           \
                         const void* metadata) override;                                                      \
        DIZ_PREVIEW_PROJECT_FUNCTIONS(CODE)                                                                   \
        dizproject::FrameState frameState() {                                                                 \
            return dizproject::latchAndSets(mIZoomBinningState, mQuickShotThresholdNormal,                    \
                                            mQuickShotThresholdRearNight, lastSensivity());                   \
        }                                                                                                     \
        dizproject::CaptureState captureState() {                                                             \
            return dizproject::CaptureState{&mAddFrameTuneloRequest, &mAddFrameBoosts};                       \
        }                                                                                                     \
        QuickShotThresholdInfo mQuickShotThresholdRearNight;                                                  \
        QuickShotThresholdInfo mQuickShotThresholdNormal;                                                     \
        std::atomic<int64_t> mAddFrameTuneloRequest{-1};                                                      \
        dizproject::AddFrameBoosts mAddFrameBoosts;                                                           \
        int32_t mIZoomBinningState = 0;                                                                       \
        MEMBERS                                                                                               \
    };

// The sensitivity member of a project that keeps it between frames, and of one that does not.
#define DIZ_PREVIEW_KEEPS_SENSIVITY                                                                           \
    float mLastSensivity = 0.0f;                                                                              \
    float* lastSensivity() { return &mLastSensivity; }
// Passes null where the other form passes the address of its member, so code that receives the
// frame state must test the pointer before reading or storing a sensitivity. Use exactly one of
// the two macros within MEMBERS: with neither, frameState does not compile, and with both,
// lastSensivity() is defined twice. It may stand after frameState in the class, because member
// function bodies are compiled once the whole class is known.
#define DIZ_PREVIEW_NO_SENSIVITY                                                                              \
    float* lastSensivity() { return nullptr; }

// The class's statics, creator, load-time registration and operations, for its source file.
#define DIZ_PREVIEW_TWO_SET_DEFINITIONS(CODE)                                                                 \
    int32_t DizPreviewDecision##CODE::mBurstThermalThreshold[dizproject::kThermalEntries] =                   \
        DIZ_BURST_THERMAL_DEFAULTS;                                                                           \
    namespace {                                                                                               \
    void* previewObjectCreator##CODE() { return dizproject::createProject<DizPreviewDecision##CODE>(); }      \
    const bool kPreviewRegistered##CODE =                                                                     \
        (android::DizPreviewDecisionFactory::registerCreator(#CODE, &previewObjectCreator##CODE), true);      \
    }                                                                                                         \
    DizPreviewDecision##CODE::DizPreviewDecision##CODE() {                                                    \
        std::lock_guard<std::recursive_mutex> hold(processLock());                                            \
        DIZ_LOGI(ALGO_PREVIEWDECISION, "debugPreviewDecisionMode: %d",                                        \
                 g_debugPreviewDecisionJsonTreeMode.load());                                                  \
        dizproject::registerVariables<DizPreviewDecision##CODE>(kProjectCode, "DizPreviewDecision" #CODE);    \
    }                                                                                                         \
    void DizPreviewDecision##CODE::initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,    \
                                           const std::map<std::string, unsigned>&) {                          \
        dizproject::initQuickShotSets(kProjectCode, data, static_cast<int>(mode), mQuickShotInfo,             \
                                      &mQuickShotThresholdNormal, &mQuickShotThresholdRearNight);             \
    }                                                                                                         \
    int DizPreviewDecision##CODE::beforeCapture(android::DIZParamsHolder* params) {                           \
        return dizproject::beforeCapture(rules(), params, captureState());                                    \
    }                                                                                                         \
    int DizPreviewDecision##CODE::onStartCapture(android::AlgoProcessData* data) {                            \
        return static_cast<int>(dizproject::onStartCapture(rules(), data, captureState()));                   \
    }                                                                                                         \
    int DizPreviewDecision##CODE::afterCapture(android::AlgoProcessData* data) {                              \
        return dizproject::afterCapture(*this, data, captureState());                                         \
    }                                                                                                         \
    int64_t DizPreviewDecision##CODE::beforeProcess(android::AlgoProcessData* data) {                         \
        return dizproject::beforeProcess(rules(), *this, data);                                               \
    }                                                                                                         \
    int DizPreviewDecision##CODE::afterProcess(android::AlgoProcessData* data) {                              \
        return dizproject::afterProcess(*this, data);                                                         \
    }                                                                                                         \
    void DizPreviewDecision##CODE::remapInputImages(android::AlgoProcessData* data) {                         \
        dizproject::remapInputImages(rules(), data);                                                          \
    }                                                                                                         \
    bool DizPreviewDecision##CODE::isOtherMode(const android::decisionInput_info_t& input,                    \
                                               decisionResult_info_t&, const void* metadata) {                \
        return dizproject::isOtherMode(rules(), input, metadata);                                             \
    }
