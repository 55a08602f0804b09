// The preview decision of project 51203: two quick-shot sets chosen per frame, its computed
// variables, capture hooks and per-frame rules over the decision tree.
#pragma once

#include <atomic>

#include "DizPreviewProject.h"

// Declares the hooks that forward to the shared project functions and holds the state they work on
// between calls. The quick-shot sets are filled by initExt and handed out through frameState,
// while the add-frame handle and boosts are shared by the capture hooks.
class DizPreviewDecision51203 : public DizPreviewDecisionTree {
public:
    DizPreviewDecision51203();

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

    DIZ_PREVIEW_PROJECT_FUNCTIONS(51203)

    dizproject::FrameState frameState() {
        // The latch is a member because it must outlive a single call; a local would restart at 0
        // each time.
        return dizproject::latchAndSets(mIZoomBinningLuxTriggered, mModeQuickShotInfo, mRearNightQuickShotInfo, nullptr);
    }

    QuickShotThresholdInfo mRearNightQuickShotInfo;
    QuickShotThresholdInfo mModeQuickShotInfo;
    // Atomic, so that access from different threads stays well defined; it starts at -1.
    std::atomic<int64_t> mAddFrameTuneloHandle{-1};
    dizproject::AddFrameBoosts mAddFrameBoosts;
    int32_t mIZoomBinningLuxTriggered = 0;
};
