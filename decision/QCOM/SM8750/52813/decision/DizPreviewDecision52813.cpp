// The preview decision of project 52813: construction, registration and init.
#include "DizPreviewDecision52813.h"

#include "DIZInterfaceLog.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionFactory.h"

// Binds the shared preview routines of dizproject to project 52813. The capture and frame hooks
// are thin: they pass on the project's rules, this object, or both, and the shared code does the
// work. The three capture hooks also receive pointers to the same two add-frame members, so what
// one hook stores there the next one can read. The project's own logic is the thermal switch to
// MFNR at the end.
int32_t DizPreviewDecision52813::mBurstThermalThreshold[dizproject::kThermalEntries] = DIZ_BURST_THERMAL_DEFAULTS;

namespace {

void* previewObjectCreator52813() { return dizproject::createProject<DizPreviewDecision52813>(); }

// The comma operator drops whatever registerCreator returns, so this constant is true even if the
// registration did not take effect.
const bool kPreviewRegistered52813 = (android::DizPreviewDecisionFactory::registerCreator("52813", &previewObjectCreator52813), true);

}  // namespace

DizPreviewDecision52813::DizPreviewDecision52813() {
    // Held until the constructor ends, so the variable registration runs under the process lock;
    // being recursive, the lock may be taken again by this thread.
    std::lock_guard<std::recursive_mutex> hold(processLock());
    DIZ_LOGI(ALGO_PREVIEWDECISION, "debugPreviewDecisionMode: %d", g_debugPreviewDecisionJsonTreeMode.load());
    dizproject::registerVariables<DizPreviewDecision52813>(kProjectCode, "DizPreviewDecision52813");
}

// The vendor tags are left unnamed because the quick-shot sets are filled from the frame data and
// the mode alone.
void DizPreviewDecision52813::initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,
                                       const std::map<std::string, unsigned>&) {
    dizproject::initQuickShotSets(kProjectCode, data, static_cast<int>(mode), mQuickShotInfo,
                                  &mQuickShotThresholdNormal, &mQuickShotThresholdRearNight);
}

int DizPreviewDecision52813::beforeCapture(android::DIZParamsHolder* params) {
    return dizproject::beforeCapture(rules(), params, dizproject::CaptureState{&mAddFrameTuneloRequest, &mAddFrameBoosts});
}

int DizPreviewDecision52813::onStartCapture(android::AlgoProcessData* data) {
    return static_cast<int>(dizproject::onStartCapture(rules(), data, dizproject::CaptureState{&mAddFrameTuneloRequest, &mAddFrameBoosts}));
}

int DizPreviewDecision52813::afterCapture(android::AlgoProcessData* data) {
    return dizproject::afterCapture(*this, data, dizproject::CaptureState{&mAddFrameTuneloRequest, &mAddFrameBoosts});
}

int64_t DizPreviewDecision52813::beforeProcess(android::AlgoProcessData* data) {
    return dizproject::beforeProcess(rules(), *this, data);
}

int DizPreviewDecision52813::afterProcess(android::AlgoProcessData* data) { return dizproject::afterProcess(*this, data); }

void DizPreviewDecision52813::remapInputImages(android::AlgoProcessData* data) {
    dizproject::remapInputImages(rules(), data);
}

bool DizPreviewDecision52813::isOtherMode(const android::decisionInput_info_t& input, decisionResult_info_t&,
                                         const void* metadata) {
    return dizproject::isOtherMode(rules(), input, metadata);
}

void DizPreviewDecision52813::updateThermalDecision(const android::decisionInput_info_t& input,
                                                    decisionResult_info_t& result, const void* metadata) {
    // An absent key reads as 0 and leaves the decision alone; 1 or -1 would both go on to the
    // switch.
    if (dizpd::param<int>(input.mParamsHolder, "thermal_decision_data", 0) == 0) return;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "switch mfnr on thermal decision");
    switchToMFNR(input, result, metadata);
}
