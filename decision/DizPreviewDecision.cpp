// The rule-based decision object: construction, destruction and the small hooks.
#include "DizPreviewDecision.h"

#include <cutils/properties.h>

#include <cstdlib>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizFeatureFactory.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewRegistry.h"

std::atomic<int32_t> DizPreviewDecision::mAlgoFlagCnt[DizPreviewDecision::kAlgoTypeCount] = {};
std::atomic<int32_t> DizPreviewDecision::sBurstCaptureNums{0};
std::atomic<int32_t> DizPreviewDecision::sTotalBurstCaptureNums{0};
std::atomic<int32_t> DizPreviewDecision::sTurboRawBurstCaptureNums{0};
std::atomic<int32_t> DizPreviewDecision::sMFNRBurstCaptureNums{0};
std::atomic<int32_t> DizPreviewDecision::mCurAddMainImageIdx{-1};
std::atomic<int32_t> DizPreviewDecision::sLastThermalLevel{-1};
std::atomic<int32_t> DizPreviewDecision::sLastTime{0};
std::atomic<int64_t> DizPreviewDecision::sHalMemory{0};

DizPreviewDecision::DizPreviewDecision() : mStatics(&gDizPd) {
    for (uint32_t& id : mTagIds) id = kNoTag;
    mSpareNames.reserve(64);
    char value[PROPERTY_VALUE_MAX] = {};
    int mode = 0;
    if (g_PropEnableFlag && property_get("persist.vendor.camera.debugPreviewDecisionMode", value, nullptr) > 0) {
        mode = static_cast<int>(std::strtol(value, nullptr, 10));
    }
    gDizPd.settings.g_debugPreviewDecisionMode = mode;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "debugPreviewDecisionMode: %d", mode);
    mTimeCostStatistics = std::make_shared<TimeCostStatistics>(false);
    registerPreviewRules();
    DIZ_LOGI(ALGO_PREVIEWDECISION, "X");
}

DizPreviewDecision::~DizPreviewDecision() {
    delete lastCapModePtr;
    for (MultiFeatureSlot& s : mMultiFeatures) delete s.object;
}

int DizPreviewDecision::onStartCapture(android::AlgoProcessData*) {
    mCurAddMainImageIdx.store(-1, std::memory_order_release);
    return 0;
}

void DizPreviewDecision::remapInputImages(android::AlgoProcessData*) {}

void DizPreviewDecision::freeAlgoTraversalMemory() {}

void DizPreviewDecision::initExt(android::AlgoProcessData*, android::DIZCapMode, std::map<std::string, unsigned>&) {}

void DizPreviewDecision::handlerPreviewMetaArrivedExt(decisionResult_info_t&, const void*,
                                                      android::decisionInput_info_t&) {
    if (gDizPd.parse.g_DolIsStaggerState == 1 && mDizDecision.inputParam.recordingCapture == 0) {
        mDizDecision.finalResult.supportQuickJpeg = 1;
    }
}

void DizPreviewDecision::dizPreviewDecisionForOrigin() { registerPreviewRulesForOrigin(); }

void DizPreviewDecision::dizSeneorJsondataParseExt(const void*) {}

bool DizPreviewDecision::supportTextEnhance() { return true; }

void DizPreviewDecision::dizPreviewMetadataParseExt(camera_metadata*) {}

bool DizPreviewDecision::useDecisionByTree() { return false; }

void DizPreviewDecision::dizAlgoflagDecisionExt(int*, int&, DizMetadataDecision&) {}

void DizPreviewDecision::captureIntentConfigDecision() { mDizDecision.finalResult.decisionCaptureIntent = -1; }

void DizPreviewDecision::captureSurfaceDecision() { mDizDecision.finalResult.decisionCaptureSurface = -1; }

void DizPreviewDecision::captureIntervalDecision(decisionResult_info_t&, const void*,
                                                 android::decisionInput_info_t&) {
    mDizDecision.finalResult.captureInterval = 500;
}

// The rule object is kept per scene, not made and deleted every frame, so a frame allocates none.
DizMultiFeature* DizPreviewDecision::multiFeatureFor(int sceneMode, bool& owned) {
    owned = false;
    IFeatureRegister<DizMultiFeature>* reg = FindRegistration<DizMultiFeature>(DizMultiFeature::kFeatureSlot, sceneMode);
    if (reg == nullptr) return GetFactory<DizMultiFeature>(DizMultiFeature::kFeatureSlot, sceneMode);  // logs the miss
    if (sceneMode < 0 || sceneMode >= kMultiFeatureSlots) {
        owned = true;
        return reg->CreateFeature();
    }
    MultiFeatureSlot& s = mMultiFeatures[sceneMode];
    if (s.registration != reg) {
        delete s.object;
        s.object = reg->CreateFeature();
        s.registration = reg;
    }
    return s.object;
}

void DizPreviewDecision::clearNames(std::vector<std::string>& list) {
    for (std::string& s : list) {
        if (mSpareNames.size() >= 64) break;
        mSpareNames.push_back(std::move(s));
    }
    list.clear();
}

void DizPreviewDecision::pushName(std::vector<std::string>& list, const char* name) {
    if (mSpareNames.empty()) {
        list.emplace_back(name);
        return;
    }
    std::string s = std::move(mSpareNames.back());
    mSpareNames.pop_back();
    s.assign(name);
    list.push_back(std::move(s));
}
