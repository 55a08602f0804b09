// Hybrid raw, staged version: cancel, the library's event and process callbacks, the scheduling
// hints, the defer-boost hint and the SD-to-GAN decision. The callbacks reach a request only
// through the pass state, so an event that comes after the pass ended (or after the request
// was destroyed) finds none; completions (events 1 and 2) act once and only while a pass waits.
#include <atomic>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZQmv.h"
#include "DIZStepInputs.h"
#include "DizPreviewDecisionTree.h"
#include "bokeh/BokehNpuNotice.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using namespace hybridraw3;

namespace {

// The request of the callback that holds the pass lock on this thread.
thread_local AlgoProcessData* tCallbackRequest = nullptr;
thread_local bool tInCallback = false;

template <class Fn>
int withCurrentRequest(Fn fn) {
    if (tInCallback) return fn(tCallbackRequest);
    return passState().withRequest(fn);
}

bool checkRequest(AlgoProcessData* request) { return hybridraw::hintRequestOk(request); }

int addVrms(AlgoProcessData* request, int32_t event) {
    if (!checkRequest(request)) return -1;
    VimoHybridRaw3* object = gHybridRawObj;
    DIZ_LOGI(ALGO_HYBRIDRAW, "isInnerTuneloEnable:%d", object != nullptr ? object->isInnerTuneloEnable : 0);
    DIZParamsHolder& p = *request->pParamsHolder;
    if (!hybridraw::paramOf<bool>(p, stageKey(StageKey::AlgoInnerVrmsEnable)) ||
        DizPreviewDecisionTree::mIsQuickShot.load() || object == nullptr || object->isInnerTuneloEnable == 0)
        return 0;
    const int64_t handle = event >= 204 ? DIZQmv::getInstance()->acquireQMVEvent(event, object->durTuneloTimeout) : -1;
    DizPreviewDecisionTree::mAlgoTuneloRequest.store(handle);
    p.set<int64_t>("hybridraw_qmv", handle);
    DIZ_LOGI(ALGO_HYBRIDRAW, "addHybridRawVrmsV3 OK!");
    return 0;
}

int releaseVrms(AlgoProcessData* request) {
    if (!checkRequest(request)) return -1;
    VimoHybridRaw3* object = gHybridRawObj;
    DIZParamsHolder& p = *request->pParamsHolder;
    if (!hybridraw::paramOf<bool>(p, stageKey(StageKey::AlgoInnerVrmsEnable)) || object == nullptr ||
        object->isInnerTuneloEnable == 0)
        return 0;
    DizPreviewDecisionTree::mAlgoTuneloRequest.store(-1);
    DIZQmv::getInstance()->releaseQMV(hybridraw::paramOf<int64_t>(p, stageKey(StageKey::HybridrawQmv)));
    p.removeValue("hybridraw_qmv");
    DIZ_LOGI(ALGO_HYBRIDRAW, "releaseHybridRawVrmsV3 OK!");
    return 0;
}

// Event 1: every input but the kept frame (the process record's base frame) released; the memory
// account lowered by their size.
void releaseInputs(AlgoProcessData* request) {
    const HybridRawRequestState* state = requestStateOf(request);
    const int base = state != nullptr && state->params != nullptr ? state->params->baseFrameIndex : -1;
    const int kept = hybridraw::keptFrame(base, request->frameNum);
    int64_t released = 0;
    for (int i = 0; i < hybridraw::callbackSlots(request); ++i) {
        void* buffer = request->dizInputBuff[i].imageBuffer;
        if (buffer == nullptr) continue;
        camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
        if (i == kept) continue;
        DizBufferDesc desc;
        if (camDizBufferDesc(buffer, &desc) == 0) released += static_cast<int64_t>(desc.allocSize);
        DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
        request->dizInputBuff[i].imageBuffer = nullptr;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "HRAlgoCallbackV3 releaseMemSize: %lld B", static_cast<long long>(released));
    DIZParamsHolder& p = *request->pParamsHolder;
    p.set<int64_t>("capture_mem_size", p.get<int64_t>("capture_mem_size", released) - released);
    DIZ_LOGI(ALGO_HYBRIDRAW, "Release input imageBuffer in callback!");
}

// Event 2: the inputs unlocked (they stay).
void unlockInputs(AlgoProcessData* request) {
    request->metaIndex = 0;
    for (int i = 0; i < hybridraw::callbackSlots(request); ++i) {
        void* buffer = request->dizInputBuff[i].imageBuffer;
        if (buffer != nullptr) camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "HYBRID_RAW_CALLBACK_TYPE_RETURN_ERROR in callback!");
}

// The failure marked in the hand-off record and published for the bokeh.
void publishFailure(AlgoProcessData* request) {
    HybridRawGlobalObject* record = recordOf(request);
    if (record == nullptr) return;
    record->hybridrawProcessResult = 0;
    request->pParamsHolder->set<int64_t>("hr_to_bokeh_buffer_ptr",
                                         static_cast<int64_t>(reinterpret_cast<uintptr_t>(record)));
}

void notice(int type) {
    passState().withRequest([type](AlgoProcessData* request) {
        if (!checkRequest(request)) return 0;
        if (request->capMode != DIZ_CAPMODE_REAR_BOKEH) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "No return type in callback!");
        } else if (type == 3) {
            notifyNpuFree(request);
            DIZ_LOGI(ALGO_HYBRIDRAW, "notify bokeh npu release!");
        } else {
            DIZ_LOGI(ALGO_HYBRIDRAW, "notify bokeh to get motion mask!");
        }
        return 0;
    });
}

void hintEvent(int type) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "vrms qmv type:%d!", type);
    passState().withRequest([type](AlgoProcessData* request) {
        if (!checkRequest(request)) return 0;
        if (hybridraw::paramOf<int64_t>(*request->pParamsHolder, stageKey(StageKey::HybridrawQmv)) != -1)
            releaseVrms(request);
        return addVrms(request, type);
    });
}

}  // namespace

int addHybridRawVrmsV3(int32_t event) {
    return withCurrentRequest([event](AlgoProcessData* request) { return addVrms(request, event); });
}

int releaseHybridRawVrmsV3() {
    return withCurrentRequest([](AlgoProcessData* request) { return releaseVrms(request); });
}

// The units give back their own request's hint: the plain form finds a request only while a
// library pass runs, so a unit's release after its pass would leave the hint held.
int releaseHybridRawVrmsV3(AlgoProcessData* request) { return releaseVrms(request); }

bool isBypassInnerQmvWhenDeferJobV3(AlgoProcessData* request) { return hybridraw::deferredJob(request); }

int VimoHybridRaw3::applyInnerSchedQMV(void* event, int /*unused*/) {
    if (event == nullptr) return 0;
    const int32_t id = *static_cast<int32_t*>(event);
    return withCurrentRequest([id](AlgoProcessData* request) {
        if (request != nullptr && request->pParamsHolder != nullptr && isBypassInnerQmvWhenDeferJobV3(request))
            return 0;
        return addVrms(request, id);
    });
}

int VimoHybridRaw3::cancelInnerSchedQMV(void* /*unused*/, int /*unusedEvent*/) {
    return withCurrentRequest([](AlgoProcessData* request) {
        if (request != nullptr && request->pParamsHolder != nullptr && isBypassInnerQmvWhenDeferJobV3(request))
            return 0;
        return releaseVrms(request);
    });
}

void VimoHybridRaw3::onDeferBoostHint(DeferBoostHint hint) {
    const std::string name = "onDeferBoostHint:" + std::to_string(static_cast<int>(hint));
    DIZTraceScope trace(name.c_str());
    int32_t faster = 1;
    HybridRawSetParamInfo info{};
    info.kind = kHybridRawSetParamFaster;
    info.value = &faster;
    setParameters(&info);
    DIZ_LOGE(ALGO_HYBRIDRAW, "on CLICK_ALBUM");
}

int hybridRawCancelV3(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawCancelV3 E");
    if (data != nullptr && data->pParamsHolder != nullptr)
        setCancelFlag(hybridraw::paramOf<bool>(*data->pParamsHolder, stageKey(StageKey::AlgoCancelStatus)));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawCancelV3 X");
    return 0;
}

int hybridProcessCallbackV3(void* /*user*/) {
    if (gCancelFlag.load()) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "processCallback report CANCEL");
        return 1;
    }
    return 0;
}

void HRAlgoCallbackV3(int type, void* /*user*/) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "call back type:%d", type);
    if (type == 1 || type == 2) {
        const bool done = passState().complete([type](AlgoProcessData* request) {
            if (!checkRequest(request)) return;
            if (type == 1) {
                releaseInputs(request);
            } else {
                unlockInputs(request);
                // Written before the post, so the waiting unit sees the record as failed.
                publishFailure(request);
            }
        });
        // Outside a pass there is no current request; a pass already completed takes no second one.
        if (!done && passState().current() == nullptr)
            DIZ_LOGE(ALGO_HYBRIDRAW, "param is nullptr!");
        else if (!done)
            DIZ_LOGE(ALGO_HYBRIDRAW, "callback type %d without a waiting pass: ignored", type);
        return;
    }
    if (type == 3 || type == 4) {
        notice(type);
        return;
    }
    if (type >= 204 && type <= 412) {
        hintEvent(type);
        return;
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "No return type in callback!");
}

int hyrbidrawGetSwitchSDToGANInfoV3(AlgoProcessData* data, int isOpenSD) {
    return hybridraw::switchSDToGan(data, isOpenSD, gLastL0TimeMs, gL0L1Count, true);
}

}  // namespace android
