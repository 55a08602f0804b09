// Host entries of the parallel bokeh: register, uninit, get-info and cancel of the one
// process-wide context.
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/VimvAridoInterface.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/hdr/VimvAridoParalHdr.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "turbohdr/TurboBokehLink.h"

namespace android {
namespace paral {
namespace {

// Compared with a strict greater-than, so a device reporting exactly this total does not count as
// large.
constexpr int64_t kLargeDevice = 10000000000LL;

// Frees the record itself (the library state goes with uninit). An HDR engine whose uninit unit
// has not run yet is released with it: the record holds the engine, and the CHDR stage tables
// let the bokeh uninit run before or beside the HDR uninit.
void dropContext() {
    // Held until both globals are cleared, so code that takes the same lock sees either the whole
    // context or none.
    std::lock_guard<std::mutex> hold(gBokehContextLock);
    if (g_pBokeh == nullptr) return;
    bokehHdrReleaseWithContextParal(g_pBokeh);
    bokehlink::setPreDepth(nullptr, nullptr);
    DIZMemTrace::Native::free(g_pBokeh, dizBaseName(__FILE__), __LINE__);
    // Clearing the pointer turns a second call into a plain return instead of a second free.
    g_pBokeh = nullptr;
    gBokehInitParam = nullptr;
}

}  // namespace

int dvAridoUinit(AlgoProcessData* request);

// Creates the process-wide context and publishes it in g_pBokeh and the request. A null request or
// failed allocation gives -1, and a failed setup gives its own code with the context dropped
// again. The library is loaded last, and its outcome does not change the returned 0.
int dvAridoRegisterparal(AlgoProcessData* request) {
    DIZTraceScope trace("dvAridoRegisterparal");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "dvAridoRegisterparal  E");
    if (request == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input param is NULL!!!");
        DIZ_LOGE(ALGO_BOKEH, "failed to register!! ret:%d", -1);
        dropContext();
        DIZ_LOGE(ALGO_BOKEH, "X");
        return -1;
    }
    DIZ_LOGE(ALGO_BOKEH, "E");
    // A context still registered is released whole (instance, library, buffers), not only its
    // record.
    if (g_pBokeh != nullptr) paral::dvAridoUinit(request);
    auto* ctx = static_cast<Vbokeh*>(DIZMemTrace::Native::malloc(sizeof(Vbokeh), dizBaseName(__FILE__), __LINE__));
    DIZ_LOGI(ALGO_BOKEH, "pParam: %p, pBokeh: %p", static_cast<void*>(request), static_cast<void*>(ctx));
    if (ctx == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc fail!");
        DIZ_LOGE(ALGO_BOKEH, "failed to register!! ret:%d", -1);
        return -1;
    }
    // malloc leaves the memory undefined, while uninit decides by null tests which handles to
    // release, so the record must start as zeros.
    std::memset(static_cast<void*>(ctx), 0, sizeof(Vbokeh));
    request->pAlgoContext = ctx;
    // Has to be set before setup, because dropContext frees the record through this pointer when
    // setup fails.
    g_pBokeh = ctx;
    const int rc = bokehSetupInitParametersParal(ctx, request);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "setup init param fail, rc=%d!", rc);
        DIZ_LOGE(ALGO_BOKEH, "failed to register!! ret:%d", rc);
        dropContext();
        // The record is already freed here; without this the request would keep a dangling
        // pointer.
        request->pAlgoContext = nullptr;
        DIZ_LOGE(ALGO_BOKEH, "X");
        return rc;
    }
    bokehLoadAndInitLibParal(ctx, request);
    gFallbackStatus = isPortrait3xFallback(request->pParamsHolder);
    gTotalMemory = request->pParamsHolder != nullptr ? request->pParamsHolder->get<long long>("total_memory", 0) : 0;
    const void* large = nullptr;
    size_t count = 0;
    // Stays 0 when the key is missing or empty, so large devices then report no extra memory.
    gLargeMemory = DIZJsonParser::getJsonMetadata("com.tavro.bokeh.largeMemory", &large, &count, "") == 0 &&
                           large != nullptr && count > 0
                       ? *static_cast<const int32_t*>(large)
                       : 0;
    DIZ_LOGE(ALGO_BOKEH, "dvAridoRegisterparal X");
    return 0;
}

// Releases what the context owns and then the context. The order matters: the algorithm instance
// is closed through a function of the loaded library, so it goes before the unload, and the record
// goes last because each earlier step reads it. Without a context just the calibration index is
// reset, so repeated calls do no harm.
int dvAridoUinit(AlgoProcessData* /*request*/) {
    DIZTraceScope trace("bokehUnregister");
    DIZ_LOGI(ALGO_BOKEH, "E");
    gCalibRangeIndex = -1;
    if (Vbokeh* ctx = g_pBokeh) {
        // The pre-depth link first: a notification running on another thread ends before the
        // instance goes.
        bokehlink::setPreDepth(nullptr, nullptr);
        bokehReleaseLutParal(ctx);
        // Needs both the instance and the library, since a registration may have ended without
        // either.
        if (ctx->pAlgoHandle != nullptr && ctx->libHandle != nullptr) ctx->funcs.base.bokehdeInitialize(&ctx->pAlgoHandle);
        ctx->pAlgoHandle = nullptr;
        freeDepthmapDataBufferParal(ctx);
        bokehUnloadLibraryParal(ctx);
        freeCalibdata(&ctx->bokehParam.calibData);
        if (ctx->segEngine.libHandle != nullptr) bokehDepthIxoSegUnloadLibraryAndUninitParal(&ctx->segEngine);
        dropContext();
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

int dvAridoGetInfoFunParal(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gBokehEstimateTime /= 2;
    info->processTimeEstimate = static_cast<int32_t>(gBokehEstimateTime);
    const bool large = gTotalMemory > kLargeDevice;
    if (g_pBokeh != nullptr && g_pBokeh->bokehParam.runTimeMemSize != 0) {
        // With 900 configured and 300 as the large-memory value, a large device reports 1200 and
        // any other 900.
        info->runTimeMemSize = g_pBokeh->bokehParam.runTimeMemSize + (large ? static_cast<int32_t>(gLargeMemory) : 0);
    } else {
        // Also reached with a registered context whose runTimeMemSize is 0, despite the text of
        // the log.
        DIZ_LOGI(ALGO_BOKEH, "g_pBokeh is NULL!");
        info->runTimeMemSize = large ? 1100 : 800;
    }
    return 0;
}

// Stores the flag on every call, so a request without the cancel key, or a null one, withdraws an
// earlier cancel. The release store makes earlier writes visible to a thread that reads the flag
// with acquire.
int dvAridoCancel(AlgoProcessData* request) {
    const bool cancel =
        request != nullptr && request->pParamsHolder != nullptr && request->pParamsHolder->get<bool>("algo_cancel_status", false);
    gNeedCancel.store(cancel, std::memory_order_release);
    const int mono = request != nullptr && request->pParamsHolder != nullptr
                         ? request->pParamsHolder->get<int>("mono_portrait", 0)
                         : 0;
    // Replaces the debug mode chosen at registration, switching it off for mono portrait.
    if (mono != 0 && g_pBokeh != nullptr) {
        g_pBokeh->bokehParam.debugMode = 0;
        DIZ_LOGI(ALGO_BOKEH, "monoPortrait: %d, debugMode: %d", mono, 0);
    }
    DIZ_LOGI(ALGO_BOKEH, "dvAridoCancel");
    return 0;
}

}  // namespace paral

int dvAridoRegisterparal(AlgoProcessData* request) { return paral::dvAridoRegisterparal(request); }
int dvAridoUinit(AlgoProcessData* request) { return paral::dvAridoUinit(request); }
int dvAridoGetInfoFunParal(AlgoInfoData* info) { return paral::dvAridoGetInfoFunParal(info); }
int dvAridoCancel(AlgoProcessData* request) { return paral::dvAridoCancel(request); }

}  // namespace android
