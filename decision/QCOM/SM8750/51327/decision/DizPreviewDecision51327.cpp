// The preview decision of project 51327: construction, registration and init.
#include "DizPreviewDecision51327.h"

#include <utility>

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "DizPreviewDecisionFactory.h"
#include "rtb/v2/APSRTBNodeV2.h"

int32_t DizPreviewDecision51327::mBurstThermalThreshold[dizproject::kThermalEntries] = DIZ_BURST_THERMAL_DEFAULTS;

namespace {

void* previewObjectCreator51327() { return dizproject::createProject<DizPreviewDecision51327>(); }

const bool kPreviewRegistered51327 = (android::DizPreviewDecisionFactory::registerCreator("51327", &previewObjectCreator51327), true);

}  // namespace

DizPreviewDecision51327::DizPreviewDecision51327() {
    std::lock_guard<std::recursive_mutex> hold(processLock());
    DIZ_LOGI(ALGO_PREVIEWDECISION, "debugPreviewDecisionMode: %d", g_debugPreviewDecisionJsonTreeMode.load());
    dizproject::registerVariables<DizPreviewDecision51327>(kProjectCode, "DizPreviewDecision51327");
}

void DizPreviewDecision51327::initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,
                                      const std::map<std::string, unsigned>&) {
    mCaptureNumsOf25M.store(0);
    int now = 0;
    android::getClockTimeMs(now);
    mLastCaptureTimeMs.store(now);
    dizproject::initQuickShotSets(kProjectCode, data, static_cast<int>(mode), mQuickShotInfo, nullptr, nullptr);
}

int DizPreviewDecision51327::beforeCapture(android::DIZParamsHolder* params) {
    return dizproject::beforeCapture(rules(), params, dizproject::CaptureState{&mAddFrameTuneloHandle, &mAddFrameBoosts, &mCaptureNumsOf25M, &mLastCaptureTimeMs});
}

namespace {

// The preview's latest depth map into the request's depth record; the request owns the buffer
// after a successful fetch (its result is otherwise ignored).
void handPreviewDepth(android::AlgoProcessData* data) {
    if (data == nullptr) return;
    android::depth_map_data depth;
    if (android::APSRTBNodeV2::rtbGetPreviewDepth(&depth) != 0 || depth.buffer == nullptr) return;
    android::dizrec::freeNative(data->previewDepthBuffer, 4204);
    data->previewDepthWidth = depth.width;
    data->previewDepthHeight = depth.height;
    data->previewDepthSize = depth.length;
    data->previewDepthBuffer = depth.buffer;
    data->previewDepthParams = std::move(depth.params);
}

}  // namespace

int DizPreviewDecision51327::onStartCapture(android::AlgoProcessData* data) {
    const auto state = dizproject::CaptureState{&mAddFrameTuneloHandle, &mAddFrameBoosts, &mCaptureNumsOf25M, &mLastCaptureTimeMs};
    const int64_t handle = dizproject::onStartCapture(rules(), data, state);
    handPreviewDepth(data);
    return static_cast<int>(handle);
}

int DizPreviewDecision51327::afterCapture(android::AlgoProcessData* data) {
    return dizproject::afterCapture(*this, data, dizproject::CaptureState{&mAddFrameTuneloHandle, &mAddFrameBoosts, &mCaptureNumsOf25M, &mLastCaptureTimeMs});
}

bool DizPreviewDecision51327::isOtherMode(const android::decisionInput_info_t& input, decisionResult_info_t&,
                                         const void* metadata) {
    return dizproject::isOtherMode(rules(), input, metadata);
}

int64_t DizPreviewDecision51327::beforeProcess(android::AlgoProcessData* data) {
    return dizproject::beforeProcess(rules(), *this, data);
}

int DizPreviewDecision51327::afterProcess(android::AlgoProcessData* data) { return dizproject::afterProcess(*this, data); }

void DizPreviewDecision51327::remapInputImages(android::AlgoProcessData* data) {
    dizproject::remapInputImages(rules(), data);
}
