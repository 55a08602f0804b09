// Capture hooks: burst counters, captures in flight per algorithm, the performance hint around
// processing, and the early hand-over of turbo-HDR main images. They run on capture threads:
// every shared value is atomic.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "DizPreviewAccess.h"
#include "DIZTunelo.h"
#include "DizPreviewDecision.h"
#include "dizcommon/AlgoProcessData.h"

using dizpd::param;
using dizpd::tuneloOf;

namespace {

android::DIZParamsHolder* holderOf(android::AlgoProcessData* data) { return data != nullptr ? data->pParamsHolder : nullptr; }

// Counts the capture's algorithms up (+1) or down (-1), then ends its hint.
void countAlgorithms(android::AlgoProcessData* data, int delta) {
    android::DIZParamsHolder* h = holderOf(data);
    if (android::dizrec::readAddress(h, "decision_ptr") == nullptr) return;
    for (AlgoType type : data->enabledAlgoList) {
        if (type < 0 || type >= DizPreviewDecision::kAlgoTypeCount) {
            DIZ_LOGW(ALGO_PREVIEWDECISION, "algorithm type %d outside 0..94, not counted", static_cast<int>(type));
            continue;
        }
        DizPreviewDecision::mAlgoFlagCnt[type].fetch_add(delta, std::memory_order_acq_rel);
    }
    android::DIZTunelo::release(tuneloOf(h), param<long long>(h, "capture_request", -1));
    h->removeValue("capture_request");
}

}  // namespace

android::DIZTunelo* dizpd::tuneloOf(android::DIZParamsHolder* h) {
    return android::DIZTunelo::fromAddress(
        static_cast<int64_t>(reinterpret_cast<intptr_t>(android::dizrec::readAddress(h, "vrms_ptr"))));
}

int DizPreviewDecision::beforeCapture(android::DIZParamsHolder* params) {
    const int type = param<int>(params, "capture_feature_type", 0);
    const bool fusion =
        params != nullptr && params->getValue("capture_algo_list").find("diz_algo_fusion") != std::string::npos;
    const bool turboRaw = type == 48 || type == 49 || type == 50;
    if (!fusion && !turboRaw) {
        if (type == 3) {
            const int n = sMFNRBurstCaptureNums.fetch_add(1, std::memory_order_acq_rel) + 1;
            mLastBurstIsMFNR.store(true, std::memory_order_release);
            DIZ_LOGI(ALGO_PREVIEWDECISION, "sMFNRBurstCaptureNums++: %d", n);
            return -1;
        }
        if (type != 64) return -1;
    }
    if (mLastBurstIsMFNR.load(std::memory_order_acquire)) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "reset sTurboRawBurstCaptureNums");
        sTurboRawBurstCaptureNums.store(0, std::memory_order_release);
    }
    const bool deferred = param<int>(params, "capture_job_type", 0) == 1;
    if (!deferred || param<bool>(params, "vtest_force_defer_job", false)) {
        sBurstCaptureNums.fetch_add(1, std::memory_order_acq_rel);
    }
    sTotalBurstCaptureNums.fetch_add(1, std::memory_order_acq_rel);
    sTurboRawBurstCaptureNums.fetch_add(1, std::memory_order_acq_rel);
    sMFNRBurstCaptureNums.store(0, std::memory_order_release);
    mLastBurstIsMFNR.store(false, std::memory_order_release);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "sBurstCaptureNums++: %d, algoFusionEnable: %d",
             sBurstCaptureNums.load(std::memory_order_acquire), fusion);
    return -1;
}

int DizPreviewDecision::updateAlgoRefs(android::DIZParamsHolder*) { return -1; }

int DizPreviewDecision::afterCapture(android::AlgoProcessData* data) {
    countAlgorithms(data, +1);
    return 0;
}

int DizPreviewDecision::afterProcess(android::AlgoProcessData* data) {
    countAlgorithms(data, -1);
    return 0;
}

int64_t DizPreviewDecision::beforeProcess(android::AlgoProcessData* data) {
    android::DIZParamsHolder* h = holderOf(data);
    android::DIZTunelo* t = tuneloOf(h);
    char action[PROPERTY_VALUE_MAX] = {};
    int64_t handle;
    if (property_get("persist.camera.diz.vrms.action.beforeProcess", action, nullptr) > 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "Apply VRMS action %s", action);
        handle = android::DIZTunelo::apply(t, std::string(action), 8000);
    } else {
        handle = android::DIZTunelo::apply(t, android::TUNELO_ACTION_DEFAULT, 8000);
    }
    if (h != nullptr) {
        char text[24];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(handle));
        h->setValue("capture_request", text);
    }
    return handle;
}

bool DizPreviewDecision::isPreSendFrame2Algo(android::AlgoProcessData* data) {
    return dizpd::preSendFrameDecision(data, mCurAddMainImageIdx);
}

bool dizpd::preSendFrameDecision(android::AlgoProcessData* data, std::atomic<int32_t>& idx) {
    int support = 0;
    char value[PROPERTY_VALUE_MAX] = {};
    if (g_PropEnableFlag && property_get("vendor.tavro.preSendFrame.support", value, nullptr) > 0) {
        support = static_cast<int>(std::strtol(value, nullptr, 10));
    }
    const void* json = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.preSendFrame.support", &json, &count, "");
    if (json != nullptr && count >= 1) support |= *static_cast<const int32_t*>(json);
    if (support == 0 || data == nullptr) return false;

    android::DIZParamsHolder* h = data->pParamsHolder;
    constexpr int kEvs = 24;
    int evList[kEvs] = {};
    const int scene = param<int>(h, "turbo_raw_sence", 0);
    if (h != nullptr) h->getArray<int>("input_ev_list:", evList, kEvs);
    const int total = param<int>(h, "exposure_composition_from_app", 0);
    if (scene == 2 || scene == 3 || !android::isAlgoEnabled(data, DIZ_ALGO_TURBO_HDR)) return false;

    if (data->imageInfoList.empty()) return false;
    const int k = data->imageInfoList.front().role;
    const int mode = data->capMode;
    const bool typeOk = mode == 3 ? k == 1 : (mode == 2 ? k == 0 : ((k >= 0 && k <= 3) || k == 8));
    if (!typeOk) return false;

    const int i = idx.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (h != nullptr) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", i);
        h->setValue("cur_addmainimage_idx", text);
    }
    const int readBack = param<int>(h, "cur_addmainimage_idx", 0);
    const bool inList = i >= 0 && i < kEvs;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "curImageIdx: %d, curEvList: %d, totalEvVal: %d", readBack, inList ? evList[i] : 0,
             total);
    return inList && evList[i] < total;
}
