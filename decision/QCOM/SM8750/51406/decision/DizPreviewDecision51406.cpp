// The preview decision of project 51406: construction, registration and init.
#include "DizPreviewDecision51406.h"

#include "DIZInterfaceLog.h"
#include "DizPreviewDecisionFactory.h"

int32_t DizPreviewDecision51406::mBurstThermalThreshold[dizproject::kThermalEntries] = DIZ_BURST_THERMAL_DEFAULTS;

namespace {

void* previewObjectCreator51406() { return dizproject::createProject<DizPreviewDecision51406>(); }

const bool kPreviewRegistered51406 = (android::DizPreviewDecisionFactory::registerCreator("51406", &previewObjectCreator51406), true);

}  // namespace

DizPreviewDecision51406::DizPreviewDecision51406() {
    std::lock_guard<std::recursive_mutex> hold(processLock());
    DIZ_LOGI(ALGO_PREVIEWDECISION, "debugPreviewDecisionMode: %d", g_debugPreviewDecisionJsonTreeMode.load());
    dizproject::registerVariables<DizPreviewDecision51406>(kProjectCode, "DizPreviewDecision51406");
}

void DizPreviewDecision51406::initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,
                                       const std::map<std::string, unsigned>&) {
    dizproject::initQuickShotSets(kProjectCode, data, static_cast<int>(mode), mQuickShotInfo,
                                  &mQuickShotThresholdNormal, &mQuickShotThresholdRearNight);
}

int DizPreviewDecision51406::beforeCapture(android::DIZParamsHolder* params) {
    return dizproject::beforeCapture(rules(), params, dizproject::CaptureState{&mAddFrameTuneloRequest, &mAddFrameBoosts});
}

int DizPreviewDecision51406::onStartCapture(android::AlgoProcessData* data) {
    return static_cast<int>(dizproject::onStartCapture(rules(), data, dizproject::CaptureState{&mAddFrameTuneloRequest, &mAddFrameBoosts}));
}

int DizPreviewDecision51406::afterCapture(android::AlgoProcessData* data) {
    return dizproject::afterCapture(*this, data, dizproject::CaptureState{&mAddFrameTuneloRequest, &mAddFrameBoosts});
}

int64_t DizPreviewDecision51406::beforeProcess(android::AlgoProcessData* data) {
    return dizproject::beforeProcess(rules(), *this, data);
}

int DizPreviewDecision51406::afterProcess(android::AlgoProcessData* data) { return dizproject::afterProcess(*this, data); }

void DizPreviewDecision51406::remapInputImages(android::AlgoProcessData* data) {
    dizproject::remapInputImages(rules(), data);
}

bool DizPreviewDecision51406::isOtherMode(const android::decisionInput_info_t& input, decisionResult_info_t&,
                                         const void* metadata) {
    return dizproject::isOtherMode(rules(), input, metadata);
}
