// The preview decision of project 51203: construction, registration and init.
#include "DizPreviewDecision51203.h"

#include "DIZInterfaceLog.h"
#include "DizPreviewDecisionFactory.h"

// Connects project 51203's preview decision to the shared dizproject functions. The hooks hold no
// logic of their own: they pass on the project rules, the object or its member state, so behaviour
// common to projects is changed in those functions. A creator registered at load time builds the
// object, and its constructor then registers the project's variables.
int32_t DizPreviewDecision51203::mBurstThermalThreshold[dizproject::kThermalEntries] = DIZ_BURST_THERMAL_DEFAULTS;

namespace {

void* previewObjectCreator51203() { return dizproject::createProject<DizPreviewDecision51203>(); }

// The comma drops whatever registerCreator returns and yields true; the constant is there only to
// make the call happen during static initialization.
const bool kPreviewRegistered51203 = (android::DizPreviewDecisionFactory::registerCreator("51203", &previewObjectCreator51203), true);

}  // namespace

DizPreviewDecision51203::DizPreviewDecision51203() {
    // Held to the end of the constructor, so the variable registration runs under the process-wide
    // lock. Being recursive, it can be taken again by the same thread.
    std::lock_guard<std::recursive_mutex> hold(processLock());
    DIZ_LOGI(ALGO_PREVIEWDECISION, "debugPreviewDecisionMode: %d", g_debugPreviewDecisionJsonTreeMode.load());
    dizproject::registerVariables<DizPreviewDecision51203>(kProjectCode, "DizPreviewDecision51203");
}

void DizPreviewDecision51203::initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,
                                      const std::map<std::string, unsigned>&) {
    dizproject::initQuickShotSets(kProjectCode, data, static_cast<int>(mode), mQuickShotInfo, &mModeQuickShotInfo,
                                  &mRearNightQuickShotInfo);
}

// The state carries the addresses of two members, so this hook, onStartCapture and afterCapture
// work on the same handle and boosts.
int DizPreviewDecision51203::beforeCapture(android::DIZParamsHolder* params) {
    return dizproject::beforeCapture(rules(), params, dizproject::CaptureState{&mAddFrameTuneloHandle, &mAddFrameBoosts});
}

int DizPreviewDecision51203::onStartCapture(android::AlgoProcessData* data) {
    const auto state = dizproject::CaptureState{&mAddFrameTuneloHandle, &mAddFrameBoosts};
    return static_cast<int>(dizproject::onStartCapture(rules(), data, state));
}

int DizPreviewDecision51203::afterCapture(android::AlgoProcessData* data) {
    return dizproject::afterCapture(*this, data, dizproject::CaptureState{&mAddFrameTuneloHandle, &mAddFrameBoosts});
}

// The result argument is unnamed because this check leaves it untouched; the answer is the return
// value alone.
bool DizPreviewDecision51203::isOtherMode(const android::decisionInput_info_t& input, decisionResult_info_t&,
                                         const void* metadata) {
    return dizproject::isOtherMode(rules(), input, metadata);
}

int64_t DizPreviewDecision51203::beforeProcess(android::AlgoProcessData* data) {
    return dizproject::beforeProcess(rules(), *this, data);
}

int DizPreviewDecision51203::afterProcess(android::AlgoProcessData* data) { return dizproject::afterProcess(*this, data); }

void DizPreviewDecision51203::remapInputImages(android::AlgoProcessData* data) {
    dizproject::remapInputImages(rules(), data);
}
