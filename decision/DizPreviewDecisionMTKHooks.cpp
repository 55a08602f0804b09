// The second platform's capture hooks: performance hints around bokeh and heavy captures, and
// the count of turbo-raw captures. They run on capture threads; what they share is atomic.
#include <cstdio>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZTunelo.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionMTK.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

constexpr auto kBoostAction = static_cast<android::TuneloAction>(2);

bool bokehCapturesBelowTwo() {
    return DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_BOKEH].load(std::memory_order_acquire) < 2;
}

}  // namespace

int DizPreviewDecisionMTK::beforeCapture(android::DIZParamsHolder* params) {
    const int scene = dizpd::param<int>(params, "capture_scene", 0);
    char action[PROPERTY_VALUE_MAX] = {};
    if (property_get("persist.camera.diz.vrms.action.beforeCapture", action, nullptr) > 0) {
        return static_cast<int>(android::DIZTunelo::apply(dizpd::tuneloOf(params), std::string(action), 1000));
    }
    if ((scene == 12 || scene == 13) && bokehCapturesBelowTwo()) {
        return static_cast<int>(android::DIZTunelo::apply(dizpd::tuneloOf(params), kBoostAction, 800));
    }
    if (scene == 4 && bokehCapturesBelowTwo()) {
        return static_cast<int>(android::DIZTunelo::apply(dizpd::tuneloOf(params), kBoostAction, 600));
    }
    return DizPreviewDecision::beforeCapture(params);
}

int64_t DizPreviewDecisionMTK::beforeProcess(android::AlgoProcessData* data) {
    android::DIZParamsHolder* h = data != nullptr ? data->pParamsHolder : nullptr;
    char action[PROPERTY_VALUE_MAX] = {};
    int64_t handle;
    if (property_get("persist.camera.diz.vrms.action.beforeProcess", action, nullptr) > 0) {
        handle = android::DIZTunelo::apply(dizpd::tuneloOf(h), std::string(action), 8000);
    } else if (data != nullptr && android::isAlgoEnabled(data, DIZ_ALGO_BOKEH) && bokehCapturesBelowTwo()) {
        handle = android::DIZTunelo::apply(dizpd::tuneloOf(h), kBoostAction, 8000);
    } else {
        return DizPreviewDecision::beforeProcess(data);
    }
    if (h != nullptr) {
        char text[24];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(handle));
        h->setValue("capture_request", text);
    }
    return handle;
}

int DizPreviewDecisionMTK::afterCapture(android::AlgoProcessData* data) {
    const int rc = DizPreviewDecision::afterCapture(data);
    if (data != nullptr && ((android::isAlgoEnabled(data, DIZ_ALGO_SUPERNIGHT) && data->capMode == 0) ||
                            (android::isAlgoEnabled(data, DIZ_ALGO_PORTRAIT_SUPERNIGHT) && data->capMode == 1))) {
        turboRawTimes.fetch_add(1, std::memory_order_acq_rel);
    }
    return rc;
}
