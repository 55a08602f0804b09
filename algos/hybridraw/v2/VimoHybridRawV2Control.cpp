// Hybrid raw, second version: the pre-process, cancel, the library's event and process
// callbacks and the scheduling hints. Callbacks and hints reach the run's request only through
// the version's pass state (under its lock, while a run holds the request); cancel touches only
// its atomic flag. The pre-process takes the version lock, cancel and callbacks never.
#include <atomic>
#include <cinttypes>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZBufferPool.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "DIZQmv.h"
#include "DIZStepInputs.h"
#include "DizPreviewDecisionTree.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v2/HybridRawV2ControlKeys.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace android {

using hybridraw::paramOf;
using hybridraw::passStateV2;
using hybridraw2::ControlKey;
using hybridraw2::controlKey;
using hybridraw2::gHybridRawObj;

namespace {

std::atomic<bool> gCancelFlag{false};

// The request of the callback that holds the pass lock on this thread: hint operations called
// from inside the callback use it instead of taking the lock again.
thread_local AlgoProcessData* tCallbackRequest = nullptr;
thread_local bool tInCallback = false;

template <class Fn>
auto withCurrentRequest(Fn fn) -> decltype(fn(static_cast<AlgoProcessData*>(nullptr))) {
    if (tInCallback) return fn(tCallbackRequest);
    return passStateV2().withRequest(fn);
}

int sensorModeOf(DIZParamsHolder& p) {
    switch (paramOf<int>(p, controlKey(ControlKey::CaptureFeatureType))) {
        case 56:
        case 60:
        case 64:
        case 72:
            return 3;
        case 52:
        case 62:
            return 2;
        case 63:
            return paramOf<int>(p, controlKey(ControlKey::PreviewdecisionSensorMode)) == 1 && paramOf<int>(p, controlKey(ControlKey::LivephotoEnable)) != 0 ? 2 : 1;
        default:
            return 1;
    }
}

int pipelineModeOf(int masterPipeline) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "masterPipeline:%d", masterPipeline);
    if (masterPipeline == 1) return 1;
    if (masterPipeline == 0) return 0;
    return 2;
}

bool deferJob(AlgoProcessData* request) { return hybridraw::deferredJob(request); }

bool checkRequest(AlgoProcessData* request) { return hybridraw::hintRequestOk(request); }

int addVrms(AlgoProcessData* request, int32_t event) {
    if (!checkRequest(request)) return -1;
    if (gHybridRawObj == nullptr) return 0;
    DIZParamsHolder& p = *request->pParamsHolder;
    DIZ_LOGI(ALGO_HYBRIDRAW, "isInnerTuneloEnable:%d", gHybridRawObj->isInnerTuneloEnable);
    if (!paramOf<bool>(p, controlKey(ControlKey::AlgoInnerVrmsEnable)) || DizPreviewDecisionTree::mIsQuickShot.load()) return 0;
    if (gHybridRawObj->isInnerTuneloEnable == 0) return 0;
    const int64_t handle =
        event >= 204 ? DIZQmv::getInstance()->acquireQMVEvent(event, gHybridRawObj->durTuneloTimeout) : -1;
    DizPreviewDecisionTree::mAlgoTuneloRequest.store(handle);
    p.set<int64_t>("hybridraw_qmv", handle);
    DIZ_LOGI(ALGO_HYBRIDRAW, "addHybridRawVrms OK!");
    return 0;
}

int releaseVrms(AlgoProcessData* request) {
    if (!checkRequest(request)) return -1;
    if (gHybridRawObj == nullptr) return 0;
    DIZParamsHolder& p = *request->pParamsHolder;
    if (!paramOf<bool>(p, controlKey(ControlKey::AlgoInnerVrmsEnable))) return 0;
    if (gHybridRawObj->isInnerTuneloEnable == 0) return 0;
    DizPreviewDecisionTree::mAlgoTuneloRequest.store(-1);
    // The handle is 64-bit; an int would cut handles above 2^31.
    DIZQmv::getInstance()->releaseQMV(paramOf<int64_t>(p, controlKey(ControlKey::HybridrawQmv)));
    p.removeValue("hybridraw_qmv");
    DIZ_LOGI(ALGO_HYBRIDRAW, "releaseHybridRawVrms OK!");
    return 0;
}

// Type 1: every input but the kept frame goes back to the pool; the memory account shrinks.
void releaseInputs(AlgoProcessData* request) {
    request->metaIndex = 0;
    const int kept = hybridraw::keptFrame(hybridraw2::gProcessParams.baseFrameIndex, request->frameNum);
    int64_t released = 0;
    for (int i = 0; i < hybridraw::callbackSlots(request); ++i) {
        void* buffer = request->dizInputBuff[i].imageBuffer;
        if (buffer == nullptr) continue;
        camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
        if (i == kept) continue;
        DizBufferDesc desc;
        if (camDizBufferDesc(buffer, &desc) == 0) released += static_cast<int64_t>(desc.allocSize);
        DIZBufferPool::getInstance()->release(buffer);
        request->dizInputBuff[i].imageBuffer = nullptr;
    }
    if (request->pParamsHolder != nullptr) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "HRAlgoCallbackV2 releaseMemSize: %lld B", static_cast<long long>(released));
        DIZParamsHolder& p = *request->pParamsHolder;
        const int64_t before = p.get<int64_t>("capture_mem_size", released);
        p.set<int64_t>("capture_mem_size", before - released);
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "Release input imageBuffer in callback!");
}

void unlockInputs(AlgoProcessData* request) {
    request->metaIndex = 0;
    for (int i = 0; i < hybridraw::callbackSlots(request); ++i) {
        if (request->dizInputBuff[i].imageBuffer != nullptr)
            camDizBufferUnlock(request->dizInputBuff[i].imageBuffer, 0, stepinput::oneEmptyEntry());
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "HYBRID_RAW_CALLBACK_TYPE_RETURN_ERROR in callback!");
}

void hintEvent(int type) {
    passStateV2().withRequest([type](AlgoProcessData* request) {
        if (!checkRequest(request)) return 0;
        tInCallback = true;
        tCallbackRequest = request;
        const int64_t held = paramOf<int64_t>(*request->pParamsHolder, controlKey(ControlKey::HybridrawQmv));
        if (held != -1 && gHybridRawObj != nullptr) gHybridRawObj->cancelInnerSchedQMV(nullptr, 0);
        int event = type;
        if (gHybridRawObj != nullptr) gHybridRawObj->applyInnerSchedQMV(&event, 0);
        tInCallback = false;
        tCallbackRequest = nullptr;
        return 0;
    });
}

}  // namespace

int addHybridRawVrms(int32_t event) {
    return withCurrentRequest([event](AlgoProcessData* request) { return addVrms(request, event); });
}

int releaseHybridRawVrms() {
    return withCurrentRequest([](AlgoProcessData* request) { return releaseVrms(request); });
}

bool isBypassInnerQmvWhenDeferJob(AlgoProcessData* request) { return deferJob(request); }

int releaseRunHint(AlgoProcessData* request) {
    if (request != nullptr && request->pParamsHolder != nullptr && deferJob(request)) return 0;
    return releaseVrms(request);
}

int VimoHybridRaw2::applyInnerSchedQMV(void* param, int /*event*/) {
    if (param == nullptr) return 0;
    const int32_t event = *static_cast<int32_t*>(param);
    return withCurrentRequest([event](AlgoProcessData* request) {
        // The deferred-job test logs a missing request or holder before the add refuses it.
        if (deferJob(request)) return 0;
        return addVrms(request, event);
    });
}

int VimoHybridRaw2::cancelInnerSchedQMV(void* /*param*/, int /*event*/) {
    return withCurrentRequest([](AlgoProcessData* request) {
        if (deferJob(request)) return 0;
        return releaseVrms(request);
    });
}

int hybridRawCancelV2(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "E");
    bool status = false;
    if (data != nullptr && data->pParamsHolder != nullptr) status = paramOf<bool>(*data->pParamsHolder, controlKey(ControlKey::AlgoCancelStatus));
    gCancelFlag.store(status, std::memory_order_release);
    DIZ_LOGI(ALGO_HYBRIDRAW, "X");
    return 0;
}

int hybridProcessCallback(void* /*user*/) {
    if (gCancelFlag.load(std::memory_order_acquire)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "processCallback report CANCEL");
        return 1;
    }
    return 0;
}

void HRAlgoCallbackV2(int type, void* /*user*/) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "call back type:%d", type);
    if (type == 1 || type == 2) {
        const bool done = passStateV2().complete([type](AlgoProcessData* request) {
            if (type == 1) {
                releaseInputs(request);
            } else {
                unlockInputs(request);
            }
        });
        // Without a run waiting for it a completion has no request: type 1 counts as a type without
        // meaning, type 2 returns at once.
        if (!done && type == 1) DIZ_LOGE(ALGO_HYBRIDRAW, "No return type in callback!");
        return;
    }
    if (type >= 204 && type <= 211) {
        hintEvent(type);
        return;
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "No return type in callback!");
}

int hybridRawPreProcessV2(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "input param is nullptr!");
        return -1;
    }
    // The version lock: a pre-process for the next capture must not re-initialise under a run.
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    const int type = hybridrawGetInitType(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "algoType:%d, gLastInitAlgoType:%d", type, hybridraw2::gLastInitAlgoType);
    if (type != hybridraw2::gLastInitAlgoType) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawUninitV2!");
        hybridRawUninitV2();
    }
    hybridRawInitV2(data);
    HybridRawProcess_InputParamsV2& record = hybridraw2::gProcessParams;
    std::memset(&record, 0, sizeof(record));
    if (data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParamsHolder is nullptr!");
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    static HybridRawPreProcessInfo info;
    info.inputMode = hybridRawGetBracketMode(paramOf<int>(p, controlKey(ControlKey::DecisionBracketMode)));
    info.pipelineMode = pipelineModeOf(paramOf<int>(p, controlKey(ControlKey::CaptureMasterPipeline)));
    info.sensorMode = sensorModeOf(p);
    info.zoomFactor = static_cast<float>(paramOf<double>(p, controlKey(ControlKey::ZoomRatio)));
    DIZ_LOGI(ALGO_HYBRIDRAW, "zoom ratio:%f", static_cast<double>(info.zoomFactor));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPreProcessV2 sensor mode:%d, pipeline mode:%d, input mode:%d, zoom factor:%f",
             info.sensorMode, info.pipelineMode, info.inputMode, static_cast<double>(info.zoomFactor));
    record.preProcessInfo = &info;
    int ret = -1;
    if (gHybridRawObj != nullptr) {
        InputImage in{};
        Image out{};
        ret = gHybridRawObj->processImage(&in, &out, &record, nullptr, nullptr, TIME_PROCESS_1);
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPreProcessV2 ret:%d", ret);
    return 0;
}

}  // namespace android
