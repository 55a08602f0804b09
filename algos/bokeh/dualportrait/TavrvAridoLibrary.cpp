// Dual-portrait capture bokeh: the library adapter's load and init for a global object, the
// defer-boost listener, the library's progress callback, format codes and the depth-map buffer.
#include <cinttypes>
#include <cstring>

#include "DIZFrameCopy.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "glue/DIZGlueCommon.h"

namespace android {
namespace tavrv {

namespace {

DeferBoostImpl* gDeferBoostImpl = nullptr;

constexpr const char* kParallelDefer = "com.tavro.camera.feature.capture_defer.algo.parallel.support";

void registerListener(VimoTavrvArido* adapter, AlgoProcessData* data) {
    const long long address = glue::param<long long>(data, "algo_defer_boost_impl_ptr", 0LL);
    if (address == 0) return;
    gDeferBoostImpl = reinterpret_cast<DeferBoostImpl*>(static_cast<uintptr_t>(address));
    gDeferBoostImpl->registerCallback(adapter);
    DIZ_LOGI(ALGO_BOKEH, "registerCallback obj %p", static_cast<void*>(adapter));
}

}  // namespace

DeferBoostImpl* deferBoostSource() { return gDeferBoostImpl; }

// No dvAridoGetInfoFunParalV2: the info record carries no request to reach a global object
// through, and the bokeh glue's get-info does not forward to this kind.

void deleteAdapter(BokehGlobalObject* obj) {
    if (obj->gTavrvAridoObj == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(obj->gTavrvAridoObj, __FILE__, __LINE__));
    delete obj->gTavrvAridoObj;
    obj->gTavrvAridoObj = nullptr;
}

int bokehLoadAndInitLibParalV2(BokehGlobalObject* obj, AlgoProcessData* data) {
    Tavrvarido* context = obj->g_pTavrvArido;
    if (context->param.debugMode == 5) {
        DIZ_LOGE(ALGO_BOKEH, "debug bypass mode, skip init");
        return 0;
    }
    if (obj->gTavrvAridoObj != nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "obj->gTavrvAridoObj is not null %p", static_cast<void*>(obj->gTavrvAridoObj));
        return 0;
    }
    obj->gTavrvAridoObj = new VimoTavrvArido();
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(obj->gTavrvAridoObj, sizeof(VimoTavrvArido), __FILE__, __LINE__));
    int rc = obj->gTavrvAridoObj->loadAlgoAPI(kLibraryPath, kAlgoName);
    if (rc != 0) {
        deleteAdapter(obj);
        DIZ_LOGE(ALGO_BOKEH, "loadAlgoAPI failed: %d", rc);
        return rc;
    }
    DIZ_LOGI(ALGO_BOKEH, "loadAlgoAPI success!");
    registerListener(obj->gTavrvAridoObj, data);
    context->libVersion = DIZAlgoBase_V2::getVersion(kLibraryPath);
    context->param.libVersion = context->libVersion;
    obj->gTavrvAridoObj->totalMemory = glue::param<long long>(data, "total_memory", 0LL);
    DIZ_LOGI(ALGO_BOKEH, "totalMemory: %lld", static_cast<long long>(obj->gTavrvAridoObj->totalMemory));
    rc = bokehInitParalV2(obj, data);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "bokehInitParalV2 fail, rc: %d", rc);
        return rc;
    }
    obj->gSizeMode = static_cast<uint32_t>(glue::param<int>(data, "size_mode", 0));
    obj->gPortraitFallback = isPortrait6xFallback(data->pParamsHolder) ? 1 : 0;
    return 0;
}

int bokehInitParalV2(BokehGlobalObject* obj, AlgoProcessData* data) {
    DIZTraceScope trace("bokehInitParalV2");
    Tavrvarido* context = obj->g_pTavrvArido;
    obj->stageParams = {};
    obj->stageTail = 0;
    context->param.isfallback = isPortrait6xFallback(data->pParamsHolder) ? 1 : 0;
    parseBokehCalibData(context, data);
    if (obj->gTavrvAridoObj == nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "obj->gTavrvAridoObj is null.");
        return 0;
    }
    DualPortraitInitParams init{};
    init.initMasterType = static_cast<uint32_t>(context->param.initMasterType);
    init.one = 1;
    init.calib = &context->param.calib;
    init.imageInfo = &context->param.masterImageInfo;
    init.fallback = static_cast<uint8_t>(context->param.isfallback);
    init.callback = processCallback;
    const int rc = obj->gTavrvAridoObj->initAlgo(&init, 31);
    if (rc == 0) {
        DIZ_LOGI(ALGO_BOKEH, "initAlgo success.");
        return 0;
    }
    if (gDeferBoostImpl != nullptr) gDeferBoostImpl->unregisterCallback(obj->gTavrvAridoObj);
    obj->gTavrvAridoObj->unLoadAlgoAPI();
    deleteAdapter(obj);
    DIZ_LOGE(ALGO_BOKEH, "initAlgo failed: %d", rc);
    DIZ_LOGE(ALGO_BOKEH, "init failed!!");
    freeCalibdata(&context->param.calib);
    return rc;
}

int processCallback(int callbackType, void* data, void* /*reserved*/) {
    auto* request = static_cast<AlgoProcessData*>(data);
    switch (callbackType) {
        case 0: {
            if (!DIZJsonParser::getJsonValue<bool>(kParallelDefer, false, "") && gTavrvAridoNeedCancel.load()) {
                DIZ_LOGI(ALGO_SINGLEPORTRAIT, "processCallback report CANCEL");
                return 1;
            }
            if (request == nullptr) {
                DIZ_LOGE(ALGO_BOKEH, "param is nullptr");
                return 0;
            }
            BokehGlobalObject* obj = objectOf(request);
            if (obj != nullptr && obj->needCancel.load() != 0) {
                DIZ_LOGI(ALGO_SINGLEPORTRAIT, "processCallback report CANCEL");
                return 1;
            }
            return 0;
        }
        case 2:
            if (request == nullptr) {
                DIZ_LOGE(ALGO_BOKEH, "input param is null");
                return -1;
            }
            if (!isAlgoEnabled(request, DIZ_ALGO_HYBRIDRAW)) return 0;
            DIZ_LOGI(ALGO_BOKEH, "do callBackReleaseCopyFrame");
            return doReleaseCopyFrameItf(request);
        default:
            DIZ_LOGE(ALGO_BOKEH, "unkown callbackFuncType %d", callbackType);
            return -1;
    }
}

int formatVimoTvAridocParalV2(int format) {
    switch (format) {
        case 17: return 0;
        case 35: return 1;
        case 54:
        case 0x7FA30C0A: return 7;
        default:
            DIZ_LOGW(ALGO_BOKEH, "unknown format:%d", format);
            return 0;
    }
}

void* getDepthmapDataBufferParal(Tavrvarido* context, int size) {
    if (context == nullptr) return nullptr;
    // A request of no bytes gives the buffer up.
    if (size >= 1 && context->depthBuffer != nullptr && context->depthSize >= static_cast<uint32_t>(size))
        return context->depthBuffer;
    freeDepthmapDataBufferParal(context);
    if (size < 1) return nullptr;
    context->depthBuffer = DIZMemTrace::Native::malloc(static_cast<size_t>(size), __FILE__, __LINE__);
    if (context->depthBuffer != nullptr) context->depthSize = static_cast<uint32_t>(size);
    return context->depthBuffer;
}

void freeDepthmapDataBufferParal(Tavrvarido* context) {
    if (context == nullptr) return;
    DIZMemTrace::Native::free(context->depthBuffer, __FILE__, __LINE__);
    context->depthBuffer = nullptr;
    context->depthSize = 0;
}

}  // namespace tavrv
}  // namespace android
