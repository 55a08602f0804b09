// The preview decision of project 51406: two quick-shot sets chosen per frame, its computed
// variables, capture hooks and per-frame rules over the decision tree.
#pragma once

#include <atomic>

#include "DizPreviewProject.h"

// Keeps the per-camera-session state that the preview hooks share between frames, and hands it to
// the dizproject helpers. The hooks override the decision tree's virtual methods, while
// frameState() bundles the binning state, the two threshold sets and the last sensitivity into one
// call.
class DizPreviewDecision51406 : public DizPreviewDecisionTree {
public:
    DizPreviewDecision51406();

    void initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,
                 const std::map<std::string, unsigned>& vendorTags) override;
    int onStartCapture(android::AlgoProcessData* data) override;
    int beforeCapture(android::DIZParamsHolder* params) override;
    int afterCapture(android::AlgoProcessData* data) override;
    int64_t beforeProcess(android::AlgoProcessData* data) override;
    int afterProcess(android::AlgoProcessData* data) override;
    void remapInputImages(android::AlgoProcessData* data) override;
    bool isOtherMode(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                     const void* metadata) override;

    DIZ_PREVIEW_PROJECT_FUNCTIONS(51406)

    dizproject::FrameState frameState() {
        // The normal set goes before the night set, the reverse of their declaration below; both
        // have the same type, so a swap would compile.
        return dizproject::latchAndSets(mIZoomBinningState, mQuickShotThresholdNormal, mQuickShotThresholdRearNight,
                                        &mLastSensivity);
    }

    QuickShotThresholdInfo mQuickShotThresholdRearNight;
    QuickShotThresholdInfo mQuickShotThresholdNormal;
    // Holds -1 until a value is stored; the atomic covers this member alone.
    std::atomic<int64_t> mAddFrameTuneloRequest{-1};
    dizproject::AddFrameBoosts mAddFrameBoosts;
    int32_t mIZoomBinningState = 0;
    float mLastSensivity = 0.0f;
};
