// Dual-portrait capture bokeh: the pool of global objects and a request's binding to one, the
// register and uninit entries, the init stage with its re-initialisation rule and per-request
// parameters, cancel, release of resources and the library notices.
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZCodecs.h"
#include "DIZFrameCopy.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/BokehNpuNotice.h"
#include "bokeh/VimvAridoInterface.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "glue/DIZGlueCommon.h"

namespace android {

// Binds a capture request to one pooled object, whose address is stored as text in the request's
// parameter holder; entries find their library adapter and context again through objectOf.
// Registration allocates the context and loads the library. The init stage registers when
// something is missing, rebuilds when mode, size or fallback changed, and then sends calibration,
// capture and request payloads. Most talk with the library goes through sendPayload, where the
// payload type selects the meaning of the rest. Cancel state is held twice, in this process-wide
// flag and in the object, and the init stage clears both.
std::atomic<bool> gTavrvAridoNeedCancel{false};

namespace tavrv {

namespace {

// The type tells which payload fields count. pointer24 depends on it: calibration passes the
// calibration record there, release passes the picture title.
constexpr uint32_t kPayloadCalib = 1;
constexpr uint32_t kPayloadHint = 5;
constexpr uint32_t kPayloadCapture = 7;
constexpr uint32_t kPayloadRelease = 8;
constexpr uint32_t kPayloadRequest = 9;
constexpr uint32_t kHintNpuFree = 1;
constexpr uint32_t kHintClickAlbum = 4;

// Handed to the pool as its set-up function. The largeMemory value of 300 lasts until
// registration, which replaces it with the configured number or 0.
void freshObject(BokehGlobalObject* obj) {
    obj->processTimeEstimate = 490;
    obj->lastProcessTime = 490;
    obj->largeMemory = 300;
    obj->segEngineWord = 65535;
    obj->needCancel.store(0);
}

std::string addressText(const void* p) { return std::to_string(static_cast<long long>(reinterpret_cast<uintptr_t>(p))); }

// Takes an object from the pool for the request; its release callback puts it back.
BokehGlobalObject* takeObject(AlgoProcessData* data) {
    BokehGlobalObject* obj = pool().allocate();
    DIZ_LOGI(ALGO_BOKEH, "obj=%p", static_cast<void*>(obj));
    if (obj == nullptr) return nullptr;
    // The key must be stored before the request can be released, because the callback below
    // captures nothing and finds the object again through objectOf. If the pool no longer owns the
    // address by then, the callback does nothing.
    data->pParamsHolder->setValue(kObjectKey, addressText(obj));
    data->addReleaseCallback([](AlgoProcessData* request) {
        BokehGlobalObject* own = objectOf(request);
        if (own == nullptr) return;
        DIZ_LOGI(ALGO_BOKEH, "cache obj=%p", static_cast<void*>(own));
        pool().cache(own);
    });
    return obj;
}

// Frees the context block alone; what hangs off it, such as the depth buffer and calibration data,
// has to be released before. Clearing the pointer matters because the other entries read null as
// "not registered".
void freeContext(BokehGlobalObject* obj) {
    DIZMemTrace::Native::free(obj->g_pTavrvArido, __FILE__, __LINE__);
    obj->g_pTavrvArido = nullptr;
}

// Serves a single request's object as well as the sweep over the whole pool. Without a context it
// returns at once, so a second call on the same object does nothing. The listener is removed
// before the adapter is deleted; otherwise a later boost hint could reach a deleted adapter.
void uninitObject(BokehGlobalObject* obj) {
    Tavrvarido* context = obj->g_pTavrvArido;
    if (context == nullptr) return;
    freeDepthmapDataBufferParal(context);
    freeCalibdata(&context->param.calib);
    DeferBoostImpl* source = deferBoostSource();
    // Without an adapter no listener was registered.
    if (source != nullptr && obj->gTavrvAridoObj != nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "unregisterCallback obj %p", static_cast<void*>(obj->gTavrvAridoObj));
        source->unregisterCallback(obj->gTavrvAridoObj);
    }
    // keepContext is 1 only while checkInitProcess rebuilds the object. The block then survives,
    // and the registration that follows reuses it instead of allocating a new one.
    if (context->keepContext == 0) freeContext(obj);
    // The order is fixed: the algorithm is shut down while its API is still loaded, then the API
    // is unloaded, and the adapter goes last because both calls run on it.
    if (obj->gTavrvAridoObj != nullptr) {
        obj->gTavrvAridoObj->uninitAlgo(nullptr);
        obj->gTavrvAridoObj->unLoadAlgoAPI();
        deleteAdapter(obj);
    }
}

// The real-time bokeh state of the request: its own word, else the tag of the base frame.
uint32_t rtbState(AlgoProcessData* data) {
    // -1 marks the request's own word as unset; any other value wins over the frame tag.
    if (data->rtBokehOutputMsg != -1) return static_cast<uint32_t>(data->rtBokehOutputMsg);
    const int index = getMasterBaseFramIndex(data);
    // Stays at UINT32_MAX when the index is out of range or the tag is missing or empty.
    // setBokehParams logs that as -1.
    uint32_t state = UINT32_MAX;
    if (index < AlgoProcessData::kMaxBuffers) {
        size_t n = 0;
        const auto* value =
            static_cast<const int32_t*>(paral::bokehGetFrameMetaParal(data, index, "com.tavro.portrait.bokeh.state", &n));
        if (value != nullptr && n >= 1) state = static_cast<uint32_t>(*value);
    }
    return state;
}

}  // namespace

AlgoObjectManager<BokehGlobalObject>& pool() {
    // Never destroyed, not even at exit: a request released while the process ends still finds
    // it, and pooled objects stay reachable and keep their library.
    static auto* instance = new AlgoObjectManager<BokehGlobalObject>("Bokeh", freshObject);
    return *instance;
}

// Made at load, before any entry of the library can run.
AlgoObjectManager<BokehGlobalObject>* const gPoolAtLoad = &pool();

// The address comes from text, so it is checked against the pool before it is used as an object; a
// missing key reads as 0. Callers get null for a null request, an unbound one or an address the
// pool does not own, and must test for it.
BokehGlobalObject* objectOf(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return nullptr;
    const long address = data->pParamsHolder->get<long>(kObjectKey, 0L);
    if (address == 0) return nullptr;
    void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
    return pool().owns(p) ? static_cast<BokehGlobalObject*>(p) : nullptr;
}

// The query only points at the caller's payload, and both usually live on the stack, so their
// addresses hold only for the duration of the call.
int sendPayload(VimoTavrvArido* adapter, DualPortraitParamPayload& payload) {
    DualPortraitParamQuery query{};
    query.payload = &payload;
    return adapter->setParameters(&query);
}

// Compares the request with what the object was registered for. With no object or context the
// answer is false, since there is nothing to rebuild. Example: same operation mode and fallback,
// size mode 1 against a stored 0 gives true when portrait_support_zoom_crop is set and false when
// it is not.
bool isNeedReInit(AlgoProcessData* data) {
    BokehGlobalObject* obj = objectOf(data);
    if (obj == nullptr || obj->g_pTavrvArido == nullptr) return false;
    const int mode = glue::param<int>(data, "operation_mode", 0x8011);
    const int size = glue::param<int>(data, "size_mode", 0);
    const bool fallback = isPortrait6xFallback(data->pParamsHolder);
    const int registered = obj->g_pTavrvArido->param.operationMode;
    DIZ_LOGI(ALGO_BOKEH,
             "E. operation mode: 0x%x, register operation mode: 0x%x, sizeMode:%d, obj->gSizeMode:%d, "
             "curPortraitFallback:%d, obj->gPortraitFallback:%d",
             mode, registered, size, obj->gSizeMode, fallback, obj->gPortraitFallback);
    bool need = mode != registered;
    if (glue::param<bool>(data, "portrait_support_zoom_crop", false))
        need = static_cast<uint32_t>(size) != obj->gSizeMode || mode != registered;
    // A changed fallback state forces the rebuild whatever the modes say. The stored word is
    // reduced to a bool first, so any non-zero value equals true.
    return (obj->gPortraitFallback != 0) != fallback ? true : need;
}

// Builds a bit set, so the algorithms can be combined: hybrid raw with segmentation gives 4 + 1 =
// 5. checkInitProcess stores it in param.ishybridraw, which therefore is not a plain yes or no.
uint32_t getDependencyAlgoFlag(AlgoProcessData* data) {
    uint32_t flag = 0;
    if (isAlgoEnabled(data, DIZ_ALGO_HYBRIDRAW)) flag += 4;
    if (isAlgoEnabled(data, DIZ_ALGO_MFNR)) flag += 2;
    if (isAlgoEnabled(data, DIZ_ALGO_SEGMENT)) flag += 1;
    DIZ_LOGI(ALGO_BOKEH, "current pipeline algoflag: %d", flag);
    return flag;
}

// One payload structure is sent three times with a changed type, so fields filled for an earlier
// step are still present in the later ones. A failing step does not stop the next.
int setBokehParams(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BOKEH, "setBokehParams E");
    BokehGlobalObject* obj = objectOf(data);
    if (obj == nullptr || obj->g_pTavrvArido == nullptr || obj->gTavrvAridoObj == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input params is NULL");
        return -1;
    }
    Tavrvarido& c = *obj->g_pTavrvArido;
    obj->rtbOutputMsg = rtbState(data);
    const std::string title = data->pParamsHolder->getValue("picture_title");
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    // atoll keeps the leading digits of the time text only, and the fallback title below is built
    // from this number.
    c.captureTime = std::atoll(time);
    // The holder's title is used only when one of these algorithms is enabled and the title is not
    // empty; otherwise the name is "IMG" plus the capture time. The log further down reports
    // whether a title exists, not whether it was used.
    const bool merged = isAlgoEnabled(data, DIZ_ALGO_TURBO_HDR) || isAlgoEnabled(data, DIZ_ALGO_MFLL) ||
                        isAlgoEnabled(data, DIZ_ALGO_MFNR) || isAlgoEnabled(data, DIZ_ALGO_HYBRIDRAW);
    if (merged && !title.empty())
        std::snprintf(c.pictureTitle, sizeof(c.pictureTitle), "%s", title.c_str());
    else
        std::snprintf(c.pictureTitle, sizeof(c.pictureTitle), "IMG%s", std::to_string(c.captureTime).c_str());
    const int jobLevel = glue::param<int>(data, "job_level", 5);
    DIZ_LOGI(ALGO_BOKEH, "set bokeh param:RTBOutputMSG: %d, isPictureTitle %d timeStamp %s, jobLevel %d",
             static_cast<int>(obj->rtbOutputMsg), !title.empty(), c.pictureTitle, jobLevel);
    // Has to run before the first payload, which passes on the calibration type and the address of
    // the calibration record inside the context.
    parseBokehCalibData(&c, data);
    DualPortraitParamPayload payload{};
    payload.type = kPayloadCalib;
    payload.dualCaliType = static_cast<uint32_t>(c.param.dualCaliType);
    payload.pointer24 = &c.param.calib;
    int rc = sendPayload(obj->gTavrvAridoObj, payload);
    payload.type = kPayloadCapture;
    payload.rtbOutputMsg = obj->rtbOutputMsg;
    payload.pictureTitle = c.pictureTitle;
    payload.jobLevel = jobLevel;
    // The codes are combined with OR: 0 means that all three calls returned 0, while a non-zero
    // result may match none of them, as 1 and 2 give 3.
    rc |= sendPayload(obj->gTavrvAridoObj, payload);
    payload.type = kPayloadRequest;
    payload.request = data;
    rc |= sendPayload(obj->gTavrvAridoObj, payload);
    DIZ_LOGI(ALGO_BOKEH, "setBokehParams X, ret:%d", rc);
    return rc;
}

// The hint value is ignored, and each call is forwarded as the album click. It runs on the adapter
// itself without any request, which is why uninitObject must unregister the adapter before
// deleting it.
void VimoTavrvArido::onDeferBoostHint(DeferBoostHint /*hint*/) {
    DIZ_LOGI(ALGO_BOKEH, "CLICK_ALBUM E");
    DualPortraitParamPayload payload{};
    payload.type = kPayloadHint;
    payload.hint = kHintClickAlbum;
    sendPayload(this, payload);
    DIZ_LOGI(ALGO_BOKEH, " CLICK_ALBUM X %p", static_cast<void*>(this));
}

}  // namespace tavrv

using namespace tavrv;

// Reuses the object already bound to the request and takes one from the pool only when there is
// none. If loading the library fails, the context is freed again and its pointer cleared, so later
// entries see the object as unregistered.
int doTavrvAridoRegisterparal(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input param is NULL!!!");
        return -1;
    }
    BokehGlobalObject* obj = objectOf(data);
    if (obj == nullptr) obj = takeObject(data);
    if (obj == nullptr) return -1;
    DIZTraceScope trace("doTavrvAridoRegisterparal");
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoRegisterparal  E");
    if (obj->g_pTavrvArido == nullptr) {
        // Zeroed memory means keepContext starts at 0, so an ordinary uninit frees the block.
        obj->g_pTavrvArido =
            static_cast<Tavrvarido*>(DIZMemTrace::Native::calloc(1, sizeof(Tavrvarido), __FILE__, __LINE__));
        if (obj->g_pTavrvArido == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "DIZ_MEM_MALLOC fail!");
            DIZ_LOGE(ALGO_BOKEH, "failed to register!! ret:%d", -1);
            DIZ_LOGE(ALGO_BOKEH, "X");
            return -1;
        }
    }
    Tavrvarido* context = obj->g_pTavrvArido;
    DIZ_LOGI(ALGO_BOKEH, "pParam: %p, pTavrvArido: %p", static_cast<void*>(data), static_cast<void*>(context));
    // A context kept across a rebuild had its depth buffer freed by uninitObject; the old size and
    // pointer must not be carried into the new set-up.
    context->depthSize = 0;
    context->depthBuffer = nullptr;
    bokehSetupInitParametersParalV2(context, data);
    const int rc = bokehLoadAndInitLibParalV2(obj, data);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "tavrvaridoLoadAndInitLib fail, rc=%d!", rc);
        DIZ_LOGE(ALGO_BOKEH, "failed to register!! ret:%d", rc);
        freeContext(obj);
        DIZ_LOGE(ALGO_BOKEH, "X");
        return rc;
    }
    obj->totalMemory = glue::param<long long>(data, "total_memory", 0LL);
    int32_t large = 0;
    obj->largeMemory = glue::jsonFirstInt("com.tavro.bokeh.largeMemory", &large) ? large : 0;
    DIZ_LOGE(ALGO_BOKEH, "doTavrvAridoRegisterparal X");
    return 0;
}

// With a bound object only that one is shut down, and it stays in the pool. A null or unbound
// request means the whole pool: each object is shut down first, while the pool still holds it, and
// then the pool is released.
int doTavrvAridoUinit(AlgoProcessData* data) {
    DIZTraceScope trace("tavrvaridoUnregister");
    DIZ_LOGI(ALGO_BOKEH, "E");
    if (BokehGlobalObject* obj = objectOf(data)) {
        uninitObject(obj);
    } else {
        pool().forEach(uninitObject);
        pool().release();
    }
    DIZ_LOGE(ALGO_BOKEH, "X");
    return 0;
}

// Prepares the object for one capture: bind, register if needed, rebuild if the mode changed, send
// the parameters, clear the cancel state.
int checkInitProcess(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    BokehGlobalObject* obj = objectOf(data);
    if (obj == nullptr) {
        obj = takeObject(data);
        // A pooled object may still carry the context and adapter of an earlier request; then the
        // library is not loaded again.
        if (obj != nullptr && (obj->g_pTavrvArido == nullptr || obj->gTavrvAridoObj == nullptr))
            doTavrvAridoRegisterparal(data);
    }
    DIZ_LOGI(ALGO_BOKEH, "checkInitProcess E");
    DIZTraceScope trace("checkInitProcess ");
    if (obj == nullptr || obj->g_pTavrvArido == nullptr || obj->gTavrvAridoObj == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input params is NULL");
        return -1;
    }
    if (isNeedReInit(data)) {
        DIZ_LOGI(ALGO_BOKEH, "Need ReInit");
        // Must be set before the uninit call, which reads it to decide whether the context block
        // is freed.
        obj->g_pTavrvArido->keepContext = 1;
        doTavrvAridoUinit(data);
        doTavrvAridoRegisterparal(data);
    }
    // Written after a possible rebuild, because the rebuild deletes the old adapter and its
    // address would be stale.
    data->pParamsHolder->setValue("bokeh_handle_to_hr", addressText(obj->gTavrvAridoObj));
    setBokehParams(data);
    // A failed registration during the rebuild frees the context, so the pointer is tested again
    // here. Resetting keepContext lets the next uninit free the block.
    if (obj->g_pTavrvArido != nullptr) {
        obj->g_pTavrvArido->keepContext = 0;
        // Kept in the parameter record, not the context: the depth stage and the dump read it there.
        obj->g_pTavrvArido->param.ishybridraw = static_cast<int32_t>(getDependencyAlgoFlag(data));
    }
    gTavrvAridoNeedCancel.store(false);
    obj->needCancel.store(0);
    return 0;
}

// The same value goes to both flags, and false withdraws an earlier cancel. The process-wide flag
// is set even when the request has no object.
int doTavrvAridoCancel(AlgoProcessData* data) {
    const bool cancel = glue::param<bool>(data, "algo_cancel_status", false);
    gTavrvAridoNeedCancel.store(cancel);
    DIZ_LOGI(ALGO_BOKEH, "dvAridoCancel, gNeedCancel=%d", cancel);
    if (BokehGlobalObject* obj = objectOf(data))
        obj->needCancel.store(glue::param<bool>(data, "algo_cancel_status", false) ? 1 : 0);
    else
        DIZ_LOGE(ALGO_BOKEH, "obj is nullptr!");
    return 0;
}

// Ends one capture without shutting the library down: the context and adapter stay for the next
// one. The frame copy and the segmentation mask are released even when the library call returned
// an error, and that code is what the caller gets.
int doTavrvAridoReleaseResource(AlgoProcessData* data) {
    BokehGlobalObject* obj = objectOf(data);
    if (obj == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "obj is null");
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoReleaseResource E");
    DIZTraceScope trace("doTavrvAridoReleaseResource ");
    if (obj->gTavrvAridoObj == nullptr || obj->g_pTavrvArido == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "gTavrvAridoObj is null");
        return -1;
    }
    DualPortraitParamPayload payload{};
    payload.type = kPayloadRelease;
    payload.pointer24 = obj->g_pTavrvArido->pictureTitle;
    const int rc = sendPayload(obj->gTavrvAridoObj, payload);
    if (obj->g_pTavrvArido->frameCopy != nullptr) {
        DIZMemTrace::HardwareBuff::release(obj->g_pTavrvArido->frameCopy, __FILE__, __LINE__);
        obj->g_pTavrvArido->frameCopy = nullptr;
    }
    freeSegMask(obj);
    DIZ_LOGI(ALGO_BOKEH, "X, ret %d", rc);
    return rc;
}

int tavrvAridoCopyBeforeFBBuffer(AlgoProcessData* data) {
    DIZTraceScope trace("tavrvAridoCopyBeforeFBBuffer");
    BokehGlobalObject* obj = objectOf(data);
    if (obj == nullptr || obj->gTavrvAridoObj == nullptr || obj->g_pTavrvArido == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input params is NULL");
        return -1;
    }
    Tavrvarido& c = *obj->g_pTavrvArido;
    // A copy a failed earlier capture left behind is given back first.
    if (c.frameCopy != nullptr) DIZMemTrace::HardwareBuff::release(c.frameCopy, __FILE__, __LINE__);
    // The context owns this copy until doTavrvAridoReleaseResource gives it back.
    c.frameCopy = DIZUtils::copyHardwareBuffer(data->dizInputBuff[0].imageBuffer, nullptr, false);
    return 0;
}

// Uses the same payload type as the album click; only the hint value tells them apart.
void notifyNpuFree(AlgoProcessData* data) {
    BokehGlobalObject* obj = objectOf(data);
    if (obj == nullptr || obj->gTavrvAridoObj == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "obj->gTavrvAridoObj is null");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "E");
    DualPortraitParamPayload payload{};
    payload.type = kPayloadHint;
    payload.hint = kHintNpuFree;
    sendPayload(obj->gTavrvAridoObj, payload);
    DIZ_LOGI(ALGO_BOKEH, "X");
}

int bokehIxoSegInit(AlgoProcessData* data) {
    BokehGlobalObject* obj = objectOf(data);
    if (obj == nullptr) return 0;
    // Zeroing leaves sdkHandle null until the load fills it, and bokehIxoSegUninit relies on that
    // test. An engine that is already loaded must be uninitialised first, or its handle is lost
    // here.
    std::memset(&obj->segEngine, 0, sizeof(obj->segEngine));
    DIZ_LOGI(ALGO_BOKEH, "bokehIxoSegInit E");
    const int rc = paral::bokehDepthIxoSegLoadLibraryAndInitParal(&obj->segEngine);
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "bokehDepthIxoSegLoadLibraryAndInit failed!!, ret: %d", rc);
    DIZ_LOGI(ALGO_BOKEH, "bokehIxoSegInit X");
    return rc;
}

int bokehIxoSegUninit(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BOKEH, "bokehIxoSegUnInit E");
    BokehGlobalObject* obj = objectOf(data);
    if (obj != nullptr && obj->segEngine.sdkHandle != nullptr)
        paral::bokehDepthIxoSegUnloadLibraryAndUninitParal(&obj->segEngine);
    DIZ_LOGI(ALGO_BOKEH, "bokehIxoSegUnInit X");
    return 0;
}

// Negative values become 0, but there is no upper limit, so a caller that indexes buffers must
// check that end itself, as rtbState does.
int getMasterBaseFramIndex(AlgoProcessData* data) {
    const int index = glue::param<int>(data, "copied_base_frame_index", 0);
    return index < 0 ? 0 : index;
}

void convertTavroRefocusParam(tavrv::refocus_param_t* in, tavrv::refocus_param_v2_t* out, AlgoProcessData* data) {
    if (in == nullptr || out == nullptr) return;
    // Copies as many bytes as the base part of the version 2 record has, so the input record must
    // be at least that large. Fields of out other than base and blurShow are left as they were.
    std::memcpy(&out->base, in, sizeof(out->base));
    out->blurShow = static_cast<float>(glue::param<double>(data, "blur_show", 16.0));
}

int callBackReleaseCopyFrame(AlgoProcessData* data, int /*reserved*/) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input param is null");
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "do callBackReleaseCopyFrame");
    return doReleaseCopyFrameItf(data);
}

}  // namespace android
