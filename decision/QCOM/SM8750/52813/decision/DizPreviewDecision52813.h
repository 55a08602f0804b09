// The preview decision of project 52813: two quick-shot sets chosen per frame, its computed
// variables, capture hooks and per-frame rules over the decision tree.
#pragma once

#include <atomic>

#include "DizPreviewProject.h"

class DizPreviewDecision52813 : public DizPreviewDecisionTree {
public:
    DizPreviewDecision52813();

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

    DIZ_PREVIEW_PROJECT_FUNCTIONS(52813)

    dizproject::FrameState frameState() {
        dizproject::FrameState s = dizproject::latchAndSets(mIZoomBinningState, mQuickShotThresholdNormal,
                                                            mQuickShotThresholdRearNight, &mLastSensivity);
        s.thermal = [](DizPreviewDecisionTree& d, const android::decisionInput_info_t& i, decisionResult_info_t& r,
                       const void* m) { static_cast<DizPreviewDecision52813&>(d).updateThermalDecision(i, r, m); };
        return s;
    }

    // The frame's thermal decision: a non-zero "thermal_decision_data" asks for the MFNR switch of
    // the next capture (whether the project takes it is not looked at).
    void updateThermalDecision(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                               const void* metadata);

    std::atomic<int64_t> mAddFrameTuneloRequest{-1};
    dizproject::AddFrameBoosts mAddFrameBoosts;
    int32_t mIZoomBinningState = 0;
    float mLastSensivity = 0.0f;
    QuickShotThresholdInfo mQuickShotThresholdNormal;
    QuickShotThresholdInfo mQuickShotThresholdRearNight;
};
