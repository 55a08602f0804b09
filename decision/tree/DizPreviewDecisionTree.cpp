// The decision-tree preview decision object: construction, init, the empty hooks and the capture
// hooks.
#include "DizPreviewDecisionTree.h"

#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZTunelo.h"
#include "DizAlgoTraversal.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionTables.h"
#include "TimeCostStatistics.h"
#include "dizcommon/AlgoProcessData.h"

using dizpd::param;

namespace {

// The holder's entries as "key: text, ". Its dump writes "key=text;" in key order; each entry is
// matched against the holder's own value, so a text holding '=' or ';' is taken whole.
std::string paramsText(const android::DIZParamsHolder& h) {
    const std::string dump = h.dumpValues();
    std::string out;
    size_t at = 0;
    while (at < dump.size()) {
        const size_t eq = dump.find('=', at);
        if (eq == std::string::npos) break;
        const std::string key = dump.substr(at, eq - at);
        const std::string value = h.getValue(key);
        const size_t end = eq + 1 + value.size();
        if (!h.hasValue(key) || dump.compare(eq + 1, value.size(), value) != 0 || end >= dump.size() ||
            dump[end] != ';')
            break;
        out.append(key).append(": ").append(value).append(", ");
        at = end + 1;
    }
    return out;
}

}  // namespace

DizVarTable<bool> DizPreviewDecisionTree::mBoolVar;
DizVarTable<int32_t> DizPreviewDecisionTree::mInt32Var;
DizVarTable<int64_t> DizPreviewDecisionTree::mInt64Var;
DizVarTable<float> DizPreviewDecisionTree::mFloatVar;
DizVarTable<double> DizPreviewDecisionTree::mDoubleVar;
DizVarTable<std::string> DizPreviewDecisionTree::mStringVar;
DizComplexParamsTable DizPreviewDecisionTree::mComplexParams;
CommonParam DizPreviewDecisionTree::mCommonParam;
std::atomic<int32_t> DizPreviewDecisionTree::mBurstCaptureNums{0};
std::atomic<int32_t> DizPreviewDecisionTree::mTurboRawBurstCaptureNums{0};
std::atomic<int32_t> DizPreviewDecisionTree::mRawMaxMultiFrameCacheCaptureNums{0};
std::atomic<int32_t> DizPreviewDecisionTree::mMFNRBurstCaptureNums{0};
std::atomic<int32_t> DizPreviewDecisionTree::mAlgoFlagCnt[DizPreviewDecisionTree::kAlgoTypeCount] = {};
std::atomic<int32_t> DizPreviewDecisionTree::mExposureCompensation{0};
std::atomic<bool> DizPreviewDecisionTree::notNeedFindComplexParams{false};
std::atomic<bool> DizPreviewDecisionTree::mIsUseAheadZoomRatio{false};
std::atomic<int32_t> DizPreviewDecisionTree::mQuickShotNumWithFullQBC{0};
std::atomic<int32_t> DizPreviewDecisionTree::mLastThermalLevel{-1};
std::atomic<int32_t> DizPreviewDecisionTree::mCurAddMainImageIdx{-1};
std::atomic<int32_t> DizPreviewDecisionTree::sCaptureModeCopy{0};
std::atomic<uint32_t> DizPreviewDecisionTree::sVendorTagGeneration{0};

CommonParam::CommonParam() {
    for (int32_t& v : block) v = 0;
    for (DizCommonSlot s : {kCpDecisionCaptureIntent, kCpDecisionCaptureSurface, kCpSupportQuickJpeg, kCpIsStable,
                            kCpSensorMode, kCpIsPortraitPreFallback})
        block[s] = -1;
    for (int i = 0; i < 8; ++i) block[kCpLastSensorMode + i] = -1;
}

void AllDecisionResult::updateResult(const DIZPreviewDecisionType& kind, DecisionResult& result) {
    switch (kind) {
        case DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO: multiAlgoLevelList.push_back(&result.multiAlgoLevel); break;
        case DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS: algoParamsLevelList.push_back(&result.algoParamsLevel); break;
        case DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO: singleAlgoLevelList.push_back(&result.singleAlgoLevel); break;
        default: break;
    }
}

void AllDecisionResult::clear() {
    prerequisiteLevelList.clear();
    multiAlgoLevelList.clear();
    algoParamsLevelList.clear();
    singleAlgoLevelList.clear();
}

void charArrayPtrAddress::reset(char* buffer, uint64_t size) {
    start = buffer;
    cursor = buffer;
    length = 1;
    capacity = size;
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
}

namespace {

int firstJsonInt(const char* key, int def) {
    const void* v = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata(key, &v, &n, "");
    return v != nullptr && n != 0 ? *static_cast<const int32_t*>(v) : def;
}

}  // namespace

std::recursive_mutex& DizPreviewDecisionTree::processLock() {
    static std::recursive_mutex lock;
    return lock;
}

DizPreviewDecisionTree::DizPreviewDecisionTree() : mAlgoTraversal(std::make_shared<DizAlgoTraversal>()) {
    std::lock_guard<std::recursive_mutex> hold(processLock());
    int mode = 0;
    int dump = 0;
    g_debugPreviewDecisionJsonTreeMode = dizpd::debugProperty("persist.vendor.camera.debugPreviewDecisionMode", mode)
                                             ? mode
                                             : 0;
    mIsNeedDumpSimulationParameters =
        dizpd::debugProperty("persist.vendor.camera.isNeedDumpSimulationParameters", dump) ? dump : 0;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "debugPreviewDecisionMode: %d, isNeedDumpSimulationParameters: %d",
             g_debugPreviewDecisionJsonTreeMode.load(), mIsNeedDumpSimulationParameters);
    mTimeCost = std::make_shared<TimeCostStatistics>(mTimeCostEnable != 0);
    mTimeCost->resetStatisticData();
    DizPreviewDecisionTreeInstance& instance = DizPreviewDecisionTreeInstance::getInstance();
    mMultiAlgoHeadNode = instance.getMultiHeadNode();
    mSingleAlgoHeadNode = instance.getSingleHeadNode();
    DIZ_LOGI(ALGO_PREVIEWDECISION, "diz preview decision tree instance: %p, multiAlgoHeadNode: %p, singleAlgoHeadNode: %p",
             static_cast<void*>(&instance), static_cast<void*>(mMultiAlgoHeadNode),
             static_cast<void*>(mSingleAlgoHeadNode));
    clearAllValueInKeyValuePairTable();
    struct Reg {
        std::vector<const char*> names;
        ComplexParams::Func func;
        const char* funcName;
    };
    const Reg regs[] = {
        {{"isPfEnable"}, isPfEnable, "DizPreviewDecisionTree::isPfEnable"},
        {{"nightTotalExpTime", "nightTripodModeTotalExpTime", "nightModeTotalExpTime"}, nightParameters,
         "DizPreviewDecisionTree::nightParameters"},
        {{"ROICount", "isNeedFaceRectify"}, faceRectifyParameters, "DizPreviewDecisionTree::faceRectifyParameters"},
        {{"currentIspGain", "currentdrcGain", "currentdarkBoostGain", "currentAecShortGain", "currentexposuretime",
          "aecLux", "lumaIndex", "sensorIso", "currentIso", "fwkLuxIdx", "fwkShortIso", "fwkLongIso", "fwkDrc",
          "fwkDrcIso"},
         isoRelatedParameters, "DizPreviewDecisionTree::isoRelatedParameters"},
        {{"remosaicMFNRGainThresh", "remosaicMFNRDrcThresh", "remosaicMFNRLuxIdxThresh", "remosaicMFNRdarkBoostThresh",
          "remosaicMFNRDrcIsoThresh"},
         isRemosaicMFNR, "DizPreviewDecisionTree::isRemosaicMFNR"},
    };
    for (const Reg& r : regs)
        for (const char* n : r.names) insertKeyValuePairTable(n, ComplexParams{r.func, r.funcName}, 0);
    mDeferJobMainAlgoMax = firstJsonInt("com.tavro.diz.defer.job.mainalgo.max", 200);
    mTurboHdrLimitThreshold = firstJsonInt("com.tavro.diz.turbohdr.limit.threshold", 5);
}

DizPreviewDecisionTree::~DizPreviewDecisionTree() {
    mMultiAlgoHeadNode = nullptr;
    mSingleAlgoHeadNode = nullptr;
}

void DizPreviewDecisionTree::init(android::AlgoProcessData* data, android::DIZCapMode mode,
                                  std::map<std::string, unsigned>& vendorTags) {
    DIZ_LOGI(ALGO_PREVIEWDECISION, "E");
    mTimeCost->resetStatisticData();
    mCommonParam = CommonParam();
    if (vendorTags.empty())
        DIZ_LOGE(ALGO_PREVIEWDECISION, "input vendorTAG is NULL");
    else
        mCommonParam.vendorTagMap.insert(vendorTags.begin(), vendorTags.end());
    sVendorTagGeneration.fetch_add(1);
    if (data != nullptr)
        for (AlgoType t : data->enabledAlgoList) mCommonParam.algoList.push_back(t);
    mBurstCaptureNums.store(0);
    mMFNRBurstCaptureNums.store(0);
    mTurboRawBurstCaptureNums.store(0);
    mLastThermalLevel.store(param<int>(data != nullptr ? data->pParamsHolder : nullptr, "thermal_level", -1));
    mIsUseAheadZoomRatio.store(false);
    clearValueInKeyValuePairTableFlag(1);
    insertInitParam(data, mode);
    initExt(data, mode, vendorTags);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "X");
}

void DizPreviewDecisionTree::insertInitParam(android::AlgoProcessData* data, android::DIZCapMode mode) {
    android::DIZParamsHolder* h = data != nullptr ? data->pParamsHolder : nullptr;
    if (g_debugPreviewDecisionJsonTreeMode == 1 && h != nullptr &&
        dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_PREVIEWDECISION.id)) {
        const std::string all = paramsText(*h);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "initParamData-paramsHolder: size:%d, map: %s", static_cast<int>(h->size()),
                 all.c_str());
    }
    mInt32Var.set("totalMemory", static_cast<int32_t>(param<long long>(h, "total_memory", 0) / 1048576), 3);
    int avail[2] = {0, 0};
    getDizConfigData("com.tavro.diz.params.availmemory.trigger", 2, avail);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "Low memory VRMS threshold: [%d %d]", avail[1], avail[0]);
    mInt32Var.set("LAvailMemSizeTrigger", avail[1], 3);
    mInt32Var.set("HAvailMemSizeTrigger", avail[0], 3);
    mInt32Var.set("captureMode", static_cast<int32_t>(mode), 1);
    sCaptureModeCopy.store(static_cast<int32_t>(mode));
    mInt32Var.set("turboRawCntCounterReset", 1, 1);
    int qs[5] = {5, 5, 2100, 3800, 3500};
    mQuickShotInfo.switchNewQuickShot = getDizConfigData("com.tavro.diz.params.quickshot.threshold", 5, qs) ? 1 : 0;
    int remap[2] = {4, 8};
    getDizConfigData("com.tavro.diz.capture.remapThreshold.level", 2, remap);
    std::memcpy(mQuickShotInfo.quickShotThreshold, qs, sizeof qs);
    mQuickShotInfo.thresholdTempHigh = remap[1];
    int key = 0;
    if (getDizConfigData("com.tavro.diz.params.quickshot.supportQuickShotKey", 1, &key))
        mQuickShotInfo.supportQuickShotKey = key;
    int ahead = 0;
    getDizConfigData("com.tavro.sat.use.ahead.zoomratio", 1, &ahead);
    mIsUseAheadZoomRatio.store(ahead != 0);
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "quickShotThreshold: [%d, %d, %d, %d, %d], switchNewQuickShot: %d, thresholdTempHigh: %d",
             qs[0], qs[1], qs[2], qs[3], qs[4], mQuickShotInfo.switchNewQuickShot, mQuickShotInfo.thresholdTempHigh);
    for (const ParamHolderTypeGroup& g : dizpdtables::initParamGroupMap()) {
        switch (g.type) {
            case 0: mInt32Var.set(g.variable, param<int>(h, g.key, g.int32Default), 1); break;
            case 1: mInt64Var.set(g.variable, param<long long>(h, g.key, g.int64Default), 1); break;
            case 2: mFloatVar.set(g.variable, param<float>(h, g.key, g.floatDefault), 1); break;
            case 3: mDoubleVar.set(g.variable, param<double>(h, g.key, g.doubleDefault), 1); break;
            case 4: mBoolVar.set(g.variable, param<bool>(h, g.key, g.boolDefault), 1); break;
            default: break;
        }
    }
    for (const auto& e : dizpdtables::algoEnableVarMap()) mBoolVar.set(e.first, android::isAlgoEnabled(data, e.second), 1);
}

void DizPreviewDecisionTree::remapInputImages(android::AlgoProcessData*) {}
// The host may release from another thread: never beside a frame, whose walk reads the case records.
void DizPreviewDecisionTree::freeAlgoTraversalMemory() {
    std::lock_guard<std::recursive_mutex> hold(processLock());
    mAlgoTraversal->freeMemory();
}
void DizPreviewDecisionTree::initExt(const android::AlgoProcessData*, android::DIZCapMode,
                                     const std::map<std::string, unsigned>&) {}
void DizPreviewDecisionTree::initSensorConfigParams() {}
void DizPreviewDecisionTree::initParamsExt(const android::decisionInput_info_t&, decisionResult_info_t&, const void*) {}
void DizPreviewDecisionTree::updateExpandOtherParams(const android::decisionInput_info_t&, decisionResult_info_t&,
                                                     const void*) {}
bool DizPreviewDecisionTree::needSwitchToMFNR(const android::decisionInput_info_t&, decisionResult_info_t&,
                                              const void*) {
    return false;
}

// Capture hooks.

namespace {

android::DIZParamsHolder* holderOf(android::AlgoProcessData* data) {
    return data != nullptr ? data->pParamsHolder : nullptr;
}

void endHint(android::DIZParamsHolder* h) {
    android::DIZTunelo* client = android::DIZTunelo::fromAddress(
        static_cast<int64_t>(reinterpret_cast<intptr_t>(android::dizrec::readAddress(h, "vrms_ptr"))));
    android::DIZTunelo::release(client, param<long long>(h, "capture_request", -1));
    if (h != nullptr) h->removeValue("capture_request");
}

bool oneOf(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (v == s) return true;
    return false;
}

// The clamped update: add delta, not below 0, in one atomic step.
void addClamped(std::atomic<int32_t>& counter, int delta) {
    int32_t cur = counter.load();
    int32_t next;
    do {
        next = cur + delta < 0 ? 0 : cur + delta;
    } while (!counter.compare_exchange_weak(cur, next));
}

}  // namespace

int DizPreviewDecisionTree::onStartCapture(android::AlgoProcessData*) {
    mCurAddMainImageIdx.store(-1);
    return 0;
}

int DizPreviewDecisionTree::beforeCapture(android::DIZParamsHolder* params) {
    DIZ_LOGI(ALGO_PREVIEWDECISION, "E");
    const bool deferJob = params != nullptr && params->getValue("capture_job_type") == "1";
    mIsDeferJob.store(deferJob);
    const int featureType = param<int>(params, "capture_feature_type", 0);
    // The capture-time logs are switched on for this capture only, from the capture thread.
    int expected = 0;
    g_debugPreviewDecisionJsonTreeMode.compare_exchange_strong(expected, 2);
    const int captureMode = sCaptureModeCopy.load();
    const bool counted = !deferJob || param<bool>(params, "vtest_force_defer_job", false);
    if (counted && oneOf(captureMode, {0, 2, 4})) mBurstCaptureNums.fetch_add(1);
    if (!deferJob && (featureType == 60 || (featureType == 56 && captureMode == 33)))
        mRawMaxMultiFrameCacheCaptureNums.fetch_add(1);
    if (counted && oneOf(featureType, {48, 49, 50, 65, 66, 73, 74, 75, 76})) {
        const int n = mTurboRawBurstCaptureNums.fetch_add(1) + 1;
        mMFNRBurstCaptureNums.store(0);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "sTurboRawBurstCaptureNums++: %d", n);
    } else if (featureType == 3) {
        const int n = mMFNRBurstCaptureNums.fetch_add(1) + 1;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "sMFNRBurstCaptureNums++: %d", n);
    }
    const bool quick = param<bool>(params, "is_capture_quick_shot", false);
    if (oneOf(featureType, {60, 72, 73, 75, 77}) && quick)
        mQuickShotNumWithFullQBC.fetch_add(1);
    else
        mQuickShotNumWithFullQBC.store(0);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "featureType[%d], isQuickShot[%d], mQuickShotNumWithFullQBC: %d", featureType,
             quick ? 1 : 0, mQuickShotNumWithFullQBC.load());
    DIZ_LOGI(ALGO_PREVIEWDECISION, "X");
    return -1;
}

int DizPreviewDecisionTree::afterCapture(android::AlgoProcessData* data) {
    DIZ_LOGI(ALGO_PREVIEWDECISION, "E");
    int mode = 0;
    g_debugPreviewDecisionJsonTreeMode.store(dizpd::debugProperty("persist.vendor.camera.debugPreviewDecisionMode", mode) ? mode : 0);
    android::DIZParamsHolder* h = holderOf(data);
    if (android::dizrec::readAddress(h, "decision_ptr") != nullptr) endHint(h);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "X");
    return 0;
}

int64_t DizPreviewDecisionTree::beforeProcess(android::AlgoProcessData* data) {
    DIZ_LOGI(ALGO_PREVIEWDECISION, "E");
    android::DIZParamsHolder* h = holderOf(data);
    android::DIZTunelo* client = android::DIZTunelo::fromAddress(
        static_cast<int64_t>(reinterpret_cast<intptr_t>(android::dizrec::readAddress(h, "vrms_ptr"))));
    const int aisState = param<int>(h, "ais_state", 0);
    char action[PROPERTY_VALUE_MAX] = {};
    int64_t handle;
    if (property_get("persist.camera.diz.vrms.action.beforeProcess", action, nullptr) > 0)
        handle = android::DIZTunelo::apply(client, std::string(action), 8000);
    else
        handle = android::DIZTunelo::apply(client, static_cast<android::TuneloAction>(aisState == 3 ? 5 : 0), 8000);
    if (h != nullptr) h->setValue("capture_request", std::to_string(handle));
    DIZ_LOGI(ALGO_PREVIEWDECISION, "X");
    return handle;
}

int DizPreviewDecisionTree::afterProcess(android::AlgoProcessData* data) {
    DIZ_LOGI(ALGO_PREVIEWDECISION, "E");
    android::DIZParamsHolder* h = holderOf(data);
    if (android::dizrec::readAddress(h, "decision_ptr") != nullptr) {
        if (!(param<int>(h, "capture_job_type", 0) == 1 && !param<bool>(h, "vtest_force_defer_job", false))) {
            updateAlgoRefs(data, -1);
            const int ft = param<int>(h, "capture_feature_type", 0);
            // Not below 0: a test-forced deferred job takes back a capture that was never counted.
            if (ft == 60 || (ft == 56 && data->capMode == 33)) addClamped(mRawMaxMultiFrameCacheCaptureNums, -1);
        }
        if (param<long long>(h, "diz_cache_memory", 0) == 0) {
            for (auto& c : mAlgoFlagCnt) c.store(0);
            mRawMaxMultiFrameCacheCaptureNums.store(0);
        }
        endHint(h);
    }
    DIZ_LOGI(ALGO_PREVIEWDECISION, "X");
    return 0;
}

int DizPreviewDecisionTree::updateAlgoRefs(android::DIZParamsHolder* params) {
    if (params == nullptr) return -1;
    std::string list = params->getValue("capture_algo_list");
    if (list.size() < 2) return -1;
    std::vector<std::string> names;
    android::splitString(list.substr(1, list.size() - 2), names, ",");
    const auto& table = dizAlgoTypeNames();
    for (std::string& n : names) {
        // Trimmed: the list comes as "[a, b]", and a name with its space would match no type.
        const size_t b = n.find_first_not_of(' ');
        if (b == std::string::npos) continue;
        n = n.substr(b, n.find_last_not_of(' ') - b + 1);
        for (const auto& e : table) {
            if (e.first == n && e.second >= 0 && e.second < kAlgoTypeCount) {
                mAlgoFlagCnt[e.second].fetch_add(1);
                break;
            }
        }
    }
    return -1;
}

void DizPreviewDecisionTree::updateAlgoRefs(android::AlgoProcessData* data, int delta) {
    if (data == nullptr) return;
    for (AlgoType t : data->enabledAlgoList)
        if (t >= 0 && t < kAlgoTypeCount) addClamped(mAlgoFlagCnt[t], delta);
}

bool DizPreviewDecisionTree::isPreSendFrame2Algo(android::AlgoProcessData* data) {
    return dizpd::preSendFrameDecision(data, mCurAddMainImageIdx);
}

void DizPreviewDecisionTree::reloadConfiguration(const char* paramPath, const char* configPath) {
    sVendorTagGeneration.fetch_add(1);
    DizPreviewDecisionTreeInstance::reload(paramPath, configPath);
}

void DizPreviewDecisionTree::resetProcessState() {
    std::lock_guard<std::recursive_mutex> hold(processLock());
    clearAllValueInKeyValuePairTable();
    DizAlgoTraversal::resetProcessState();
    mCommonParam = CommonParam();
    sVendorTagGeneration.fetch_add(1);
    for (auto* c : {&mBurstCaptureNums, &mTurboRawBurstCaptureNums, &mRawMaxMultiFrameCacheCaptureNums,
                    &mMFNRBurstCaptureNums, &mExposureCompensation, &mQuickShotNumWithFullQBC, &sCaptureModeCopy})
        c->store(0);
    for (auto& c : mAlgoFlagCnt) c.store(0);
    mLastThermalLevel.store(-1);
    mCurAddMainImageIdx.store(-1);
    notNeedFindComplexParams.store(false);
    mIsUseAheadZoomRatio.store(false);
    mIsQuickShot.store(false);
    mAlgoTuneloRequest.store(-1);
    g_physicalId = -1;
}
