// The preview decision of project 51327: one quick-shot set, a count of 25-megapixel captures,
// its computed variables, capture hooks and per-frame rules over the decision tree.
#pragma once

#include <atomic>

#include "DizPreviewProject.h"

class DizPreviewDecision51327 : public DizPreviewDecisionTree {
public:
    DizPreviewDecision51327();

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

    DIZ_PREVIEW_PROJECT_FUNCTIONS(51327)

    dizproject::FrameState frameState() {
        dizproject::FrameState s;
        s.lastSensivity = &mLastSensivity;
        s.captureNumsOf25M = &mCaptureNumsOf25M;
        s.rawMax = [](DizPreviewDecisionTree& d, const android::decisionInput_info_t& i, decisionResult_info_t& r,
                      const void* m) { static_cast<DizPreviewDecision51327&>(d).updateRawMaxQuickShotParams(i, r, m); };
        return s;
    }

    // The quick-shot rule of raw-max captures: whether the next capture is forbidden, and the
    // switch to MFNR while raw-max or turbo-raw captures are in flight.
    void updateRawMaxQuickShotParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                     const void* metadata);

    std::atomic<int64_t> mAddFrameTuneloHandle{-1};
    dizproject::AddFrameBoosts mAddFrameBoosts;
    float mLastSensivity = 0.0f;
    // Counted by beforeCapture, which two captures may run at once.
    std::atomic<int32_t> mCaptureNumsOf25M{0};
    std::atomic<int32_t> mLastCaptureTimeMs{0};
};
