// The preview decision of project 51609: in-sensor zoom, performance plan, quick-capture and
// professional-exposure variables, its capture hooks with the count of captures in flight, and its
// memory-peak quick-shot rule, over the decision tree.
#pragma once

#include <atomic>

#include "DizPreviewProject.h"

class DizPreviewDecision51609 : public DizPreviewDecisionTree {
public:
    static constexpr int kProjectCode = 51609;

    DizPreviewDecision51609();

    int onStartCapture(android::AlgoProcessData* data) override;
    int beforeCapture(android::DIZParamsHolder* params) override;
    int afterCapture(android::AlgoProcessData* data) override;
    int64_t beforeProcess(android::AlgoProcessData* data) override;
    void initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,
                 const std::map<std::string, unsigned>& vendorTags) override;
    void updateOtherParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                           const void* metadata) override;

    static void inZoomParameters(const android::decisionInput_info_t& input, const void* metadata);
    static void performancePlanParameters(const android::decisionInput_info_t& input, const void* metadata);
    static void iceParameters(const android::decisionInput_info_t& input, const void* metadata);
    static void professionalParameters(const android::decisionInput_info_t& input, const void* metadata);
    static void faceRectifyParameters(const android::decisionInput_info_t& input, const void* metadata);
    // The memory-peak rule: the coming capture as a three-frame MFNR capture when captures are
    // queued, a quick shot is asked, the estimate passes the peak or MFNR is forced.
    static void updateQuickShotParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                      const void* metadata);

    // Captures beforeCapture announced and afterCapture has not finished (capture threads).
    static inline std::atomic<int32_t> sPendingCaptureCount{0};
    // The ISO and lux conditions of the last in-sensor zoom run.
    static inline bool sLastInZoomIsoOk = false;
    static inline bool sLastInZoomLuxOk = false;

    std::atomic<int64_t> mAddFrameTuneloRequest{-1};
    dizproject::AddFrameBoosts mAddFrameBoosts;

private:
    dizproject::CaptureState captureState() { return dizproject::CaptureState{&mAddFrameTuneloRequest, &mAddFrameBoosts}; }
};
