// The preview decision of project 51609: construction, registration, its computed variables
// and its capture hooks.
#include "DizPreviewDecision51609.h"

#include <cutils/properties.h>

#include <algorithm>
#include <array>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZQmv.h"
#include "DIZTunelo.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionFactory.h"
#include "DizPreviewStatics.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

using Tree = DizPreviewDecisionTree;
using Input = android::decisionInput_info_t;

void* previewObjectCreator51609() { return dizproject::createProject<DizPreviewDecision51609>(); }

const bool kPreviewRegistered51609 =
    (android::DizPreviewDecisionFactory::registerCreator("51609", &previewObjectCreator51609), true);

bool verbose51609() { return g_debugPreviewDecisionJsonTreeMode == 1; }

template <typename T>
T frameValue51609(const char* name, const Input& input, const void* metadata) {
    T v{};
    Tree::findValueByKeyInKeyValuePairTable<T>(name, v, input, metadata);
    return v;
}

int tableInt51609(const char* name) {
    std::lock_guard<std::recursive_mutex> hold(Tree::processLock());
    int v = 0;
    Tree::findValueByKeyInKeyValuePairTable<int32_t>(name, v);
    return v;
}

constexpr int kSceneLabels = 3;

}  // namespace

DizPreviewDecision51609::DizPreviewDecision51609() {
    std::lock_guard<std::recursive_mutex> hold(processLock());
    DIZ_LOGI(ALGO_PREVIEWDECISION, "previewDecsionMode %d", g_debugPreviewDecisionJsonTreeMode.load());
    struct Row {
        const char* name;
        ComplexParams::Func func;
        const char* funcName;
    };
    static const Row rows[] = {
        {"isInZoom", &inZoomParameters, "inZoomParameters"},
        {"performancePlan", &performancePlanParameters, "performancePlanParameters"},
        {"isQuickCapEnable", &iceParameters, "iceParameters"},
        {"isMotionDetectEnabled", &iceParameters, "iceParameters"},
        {"professionalExposureTime", &professionalParameters, "professionalParameters"},
        {"ROICount", &faceRectifyParameters, "faceRectifyParameters"},
        {"isNeedFaceRectify", &faceRectifyParameters, "faceRectifyParameters"},
    };
    for (const Row& r : rows)
        insertKeyValuePairTable(r.name, ComplexParams{r.func, std::string("DizPreviewDecision51609::") + r.funcName}, 0);
}

void DizPreviewDecision51609::inZoomParameters(const Input& input, const void* metadata) {
    const int iso = frameValue51609<int32_t>("fwkDrcIso", input, metadata);
    const int lux = frameValue51609<int32_t>("fwkLuxIdx", input, metadata);
    int trigger[4] = {1600, 350, 1200, 320};
    getSensorConfigData<int>("INSENSOR_ZOOM_TRIGGER", 4, trigger);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "insensorZoomTrigger: %d %d %d %d fwkDrcIso: %d fwkLuxIdx: %d", trigger[0],
             trigger[1], trigger[2], trigger[3], iso, lux);
    const bool isoOk = iso <= (sLastInZoomIsoOk ? trigger[0] : trigger[2]);
    sLastInZoomIsoOk = isoOk;
    const bool luxOk = lux <= (sLastInZoomLuxOk ? trigger[1] : trigger[3]);
    sLastInZoomLuxOk = luxOk;
    mBoolVar.set("isInZoom", isoOk && luxOk, 0);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "isInZoom: %d", isoOk && luxOk ? 1 : 0);
}

void DizPreviewDecision51609::performancePlanParameters(const Input& input, const void* metadata) {
    std::array<int32_t, 2> thresholds = {20, 0};
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.performance.threshold", &data, &count, "");
    long long lowMemoryThr = 0;
    if (data != nullptr && count > 0) {
        // Only the pair has a meaning: values past it are not copied.
        const auto* values = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < std::min<size_t>(count, thresholds.size()); ++i)
            std::memcpy(&thresholds[i], values + i * sizeof(int32_t), sizeof(int32_t));
        lowMemoryThr = static_cast<long long>(thresholds[1]) * (1LL << 20);
    } else {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "com.tavro.diz.params.performance.threshold not found or invalied");
    }
    const int thermal = frameValue51609<int32_t>("thermalLevel", input, metadata);
    const long long avail = dizpd::param<long long>(input.mParamsHolder, "avai_memory", 12884901888LL);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "thermalLevel:%d, thermalLevelThr:%d, avai_memory:%lld, lowMemoryThr:%lld", thermal,
             thresholds[0], avail, lowMemoryThr);
    const int plan = (thermal > thresholds[0] ? 1 : 0) + (avail < lowMemoryThr ? 2 : 0);
    mInt32Var.set("performancePlan", plan, 0);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "performancePlan: %d", plan);
}

void DizPreviewDecision51609::iceParameters(const Input& input, const void* metadata) {
    const float exposure = frameValue51609<float>("currentexposuretime", input, metadata);
    const char* labelTag = "com.tavro.sceneClassifyLabelID";
    int labels[kSceneLabels] = {};
    int present = 0;
    const bool found = getTavroMetaData(metadata, labelTag, labels, kSceneLabels, &present);
    if (verbose51609()) {
        if (found)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "get %s successfully", labelTag);
        else
            DIZ_LOGW(ALGO_PREVIEWDECISION, "get %s from metadata failed", labelTag);
    }
    float confidence[kSceneLabels] = {};
    getTavroMetaData(metadata, "com.tavro.sceneClassifyConfidenceLevel", kSceneLabels, confidence);
    bool quick = false;
    // Labels past a short entry are absent.
    for (int id : {10, 11, 904, 906})
        for (int i = 0; i < present && !quick; ++i)
            quick = labels[i] == id && static_cast<double>(confidence[i]) > 0.9;
    const bool motion = exposure >= 0.01f;
    mBoolVar.set("isQuickCapEnable", quick, 0);
    mBoolVar.set("isMotionDetectEnabled", motion, 0);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "isQuickCapEnable: %d, isMotionDetectEnabled: %d", quick ? 1 : 0, motion ? 1 : 0);
}

void DizPreviewDecision51609::professionalParameters(const Input& input, const void*) {
    const long long ns = dizpd::param<long long>(input.mParamsHolder, "original.professional.exposure.time", 1000000000LL);
    mFloatVar.set("professionalExposureTime", static_cast<float>(ns) / 1000000000.0f, 0);
}

void DizPreviewDecision51609::faceRectifyParameters(const Input& input, const void* metadata) {
    dizproject::faceRectifyParameters(*dizproject::rulesOf(kProjectCode), input, metadata);
    const auto* count = mInt32Var.find("ROICount");
    DIZ_LOGI(ALGO_PREVIEWDECISION, "faceRectify ROICount: %d", count != nullptr ? count->value : 0);
}

int DizPreviewDecision51609::onStartCapture(android::AlgoProcessData* data) {
    return static_cast<int>(dizproject::onStartCapture(*dizproject::rulesOf(kProjectCode), data, captureState()));
}

int DizPreviewDecision51609::beforeCapture(android::DIZParamsHolder* params) {
    const int merging = mAlgoFlagCnt[DIZ_ALGO_MERGE_HDR].load();
    if (merging >= 1) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "start increase frequency, hdrFlagCnt:%d", merging);
        android::DIZQmv::getInstance()->acquireQMVEvent(55, 2000);
    }
    sPendingCaptureCount.fetch_add(1);
    return DizPreviewDecisionTree::beforeCapture(params);
}

int DizPreviewDecision51609::afterCapture(android::AlgoProcessData* data) {
    android::DIZTunelo* client = nullptr;
    int64_t handle = -1;
    if (mAddFrameBoosts.take(data, client, handle)) {
        if (client != nullptr) client->releaseTunelo(handle);
        int64_t expected = handle;
        mAddFrameTuneloRequest.compare_exchange_strong(expected, -1);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "release addframe qmv action");
    }
    sPendingCaptureCount.fetch_sub(1);
    return DizPreviewDecisionTree::afterCapture(data);
}

int64_t DizPreviewDecision51609::beforeProcess(android::AlgoProcessData* data) {
    android::DIZParamsHolder* h = data != nullptr ? data->pParamsHolder : nullptr;
    android::DIZTunelo* client = dizproject::tuneloOf(h);
    const int ais = dizpd::param<int>(h, "ais_state", 0);
    const int superNight = dizpd::param<int>(h, "super_night_scene", 0);
    const int cpu = dizpd::param<int>(h, "cpu_loading", -1);
    const int ioHigh = dizpd::param<int>(h, "is_io_pressure_high", -1);
    const long long avail = dizpd::param<long long>(h, "avai_memory", 0);
    const int mode = data != nullptr ? static_cast<int>(data->capMode) : 0;
    const int total = tableInt51609("totalMemory");
    const int triggerMB = total < 14000 ? tableInt51609("LAvailMemSizeTrigger") : tableInt51609("HAvailMemSizeTrigger");
    const int64_t trigger = static_cast<int64_t>(triggerMB) * (int64_t{1} << 20);
    if (h != nullptr) h->set<bool>("algo_inner_vrms_enable", true);
    const bool enough = avail > trigger;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "isUseTHDRAction:%d, availMem %lld, totalMem:%lld, availMemSizeTrigger:%lld",
             enough ? 1 : 0, avail, static_cast<long long>(gDizPd.settings.sTotalMemory), static_cast<long long>(trigger));
    int threshold = mode == 2 ? 95 : 86;
    int configured = 0;
    if (dizpd::debugProperty("vendor.camera.beforeProcess.heavy.cpuThreshold", configured) && configured != 0)
        threshold = configured;
    dizpd::traceCounter("cpuLoading_beforeProcess", cpu);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "docapture cpuLoading: %d, isIOPressureHigh: %d, cpuThreshold:[%d]", cpu, ioHigh,
             threshold);
    if (h != nullptr) {
        if ((mode == 9 && data->cameraId == 1) || (mode == 1 && !dizpd::param<bool>(h, "is_from_camera_extension", false)))
            h->setValue("crop_type", "2");
        if (android::isAlgoEnabled(data, DIZ_ALGO_SUPERNIGHT)) h->setValue("crop_type", "3");
    }
    char action[PROPERTY_VALUE_MAX] = {};
    const bool named = property_get("persist.camera.diz.vrms.action.beforeProcess", action, nullptr) > 0;
    int chosen = -1;
    if (!named) {
        if (ioHigh == 1 || cpu >= threshold)
            chosen = 0;
        else if (ais == 3)
            chosen = 5;
        else if (superNight == 15 && enough)
            chosen = mode == 2 ? 8 : 7;
    }
    int64_t handle = -1;
    if (!named && chosen == -1) {
        // Without a client the base would hint through nothing: no call at all.
        if (client != nullptr) return DizPreviewDecisionTree::beforeProcess(data);
    } else if (client != nullptr) {
        handle = named ? client->applyTunelo(std::string(action), 8000)
                       : client->applyTunelo(static_cast<android::TuneloAction>(chosen), 8000);
    }
    if (h != nullptr) h->setValue("capture_request", std::to_string(handle));
    return handle;
}

void DizPreviewDecision51609::initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,
                                      const std::map<std::string, unsigned>&) {
    sPendingCaptureCount.store(0);
    dizproject::initQuickShotSets(kProjectCode, data, static_cast<int>(mode), mQuickShotInfo, nullptr, nullptr);
}
