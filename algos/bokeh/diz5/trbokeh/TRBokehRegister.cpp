// Host entries of the turbo-raw bokeh: registration on the turbo raw engine, release, cancel,
// get-info and pre-send; the per-request re-initialisation and the reset units.
#include <cstring>
#include <new>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

namespace android {
namespace trb {

// Null means not registered: register creates the context, freeContext clears the pointer, and
// each entry tests it before use.
TRBokeh* g_pTRBokeh = nullptr;
uint32_t gTRBEstimateTime = 490;
// Taken from the host's "total_memory" parameter on a successful registration and kept after
// unregister. It must be in the same unit as kLargeDevice.
int64_t gTRBTotalMemory = 0;
// The 300 lasts only until the first successful registration, which replaces it with the
// configured value or with 0.
int32_t gTRBLargeMemory = 300;

namespace {

constexpr int64_t kLargeDevice = 10000000000LL;

// Members go first because their pointers live inside the context. Nulling the global afterwards
// lets a repeated call return at once. The engine is not told here; doTRBokehUnregister does that
// beforehand.
void freeContext() {
    if (g_pTRBokeh == nullptr) return;
    freeCalibdata(&g_pTRBokeh->proc.calib);
    DIZMemTrace::Native::free(g_pTRBokeh->proc.depth.data, dizBaseName(__FILE__), __LINE__);
    DIZMemTrace::Native::free(g_pTRBokeh, dizBaseName(__FILE__), __LINE__);
    g_pTRBokeh = nullptr;
}

int loadAndInitTRBokeh(TRBokeh* ctx, AlgoProcessData* r) {
    ctx->mTurboRaw = TurboRaw::getInstance();
    if (ctx->mTurboRaw == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get TurboRaw newInstance failed!");
        return -1;
    }
    const int rc = ctx->mTurboRaw->turboHdrRegister(r);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "turboHdrRegister failed!!, ret: %d", rc);
        return -1;
    }
    // Read only after turboHdrRegister has succeeded. The ops pointer refers into the engine
    // object, while the handle is a copy, which is why checkAndInitTRBokeh fetches the handle
    // again.
    ctx->mTRBokehOps = &ctx->mTurboRaw->mTRBokehOps;
    ctx->mTRBokehHandle = ctx->mTurboRaw->mTRHandle;
    // The version entry is optional: a missing function or a null text stores "none" and
    // registration still succeeds.
    const char* version = ctx->mTRBokehOps->GetBokehVersion != nullptr
                              ? turbohdr::versionText(ctx->mTRBokehOps->GetBokehVersion())
                              : nullptr;
    if (version != nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "Bokeh Version = %s\n", version);
        std::snprintf(ctx->param.bokehVersion, sizeof(ctx->param.bokehVersion), "%s", version);
    } else {
        std::strcpy(ctx->param.bokehVersion, "none");
    }
    DIZ_LOGI(ALGO_BOKEH, "mTurboRaw: %p, mTRBokehHandle: %p, do loadAndInitTRBokeh successed!!!",
             static_cast<void*>(ctx->mTurboRaw), ctx->mTRBokehHandle);
    return 0;
}

}  // namespace

}  // namespace trb

using namespace trb;

int doTRBokehRegister(AlgoProcessData* r) {
    if (r == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input param is NULL!!!");
        return -1;
    }
    // A repeated registration drops the earlier context first; otherwise its memory would be lost
    // when the pointer is overwritten.
    freeContext();
    g_pTRBokeh = static_cast<TRBokeh*>(DIZMemTrace::Native::malloc(sizeof(TRBokeh), dizBaseName(__FILE__), __LINE__));
    int rc = -1;
    if (g_pTRBokeh == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "g_pTRBokeh malloc fail!");
    } else {
        // Zeroing gives null pointers, so freeContext can also run on a context whose set-up
        // stopped halfway. Settings must be written after this line or they would be wiped.
        std::memset(static_cast<void*>(g_pTRBokeh), 0, sizeof(TRBokeh));
        setBokehDebugMode(g_pTRBokeh);
        g_pTRBokeh->param.initMasterType = getBokehInitMasterType(r);
        if (r->pRearDepthInfo != nullptr) r->pRearDepthInfo->initMasterType = g_pTRBokeh->param.initMasterType;
        const int load = loadAndInitTRBokeh(g_pTRBokeh, r);
        if (load == 0) {
            gTRBTotalMemory = r->pParamsHolder != nullptr ? r->pParamsHolder->get<int64_t>("total_memory", 0) : 0;
            const void* v = nullptr;
            size_t n = 0;
            // The setting counts only if the lookup returns 0 with a non-null pointer and a
            // non-zero count; otherwise nothing extra is added for large devices.
            gTRBLargeMemory = DIZJsonParser::getJsonMetadata("com.tavro.bokeh.largeMemory", &v, &n, "") == 0 && v != nullptr &&
                                      n > 0
                                  ? *static_cast<const int32_t*>(v)
                                  : 0;
            return 0;
        }
        DIZ_LOGE(ALGO_BOKEH, "bokehLoadAndInitLib failed, rc=%d!", load);
    }
    DIZ_LOGE(ALGO_BOKEH, "failed to register!! ret:%d", rc);
    // Leaves the global null after a failure, so later entries see an unregistered state. It does
    // nothing if the allocation itself failed.
    freeContext();
    return rc;
}

int doTRBokehUnregister(AlgoProcessData* r) {
    if (g_pTRBokeh != nullptr) {
        // The engine goes first because its pointer is read from the context that the next step
        // frees.
        if (g_pTRBokeh->mTurboRaw != nullptr) g_pTRBokeh->mTurboRaw->turboHdrUnregister(r);
        freeContext();
    }
    return 0;
}

int doTRBokehCancel(AlgoProcessData* r) {
    if (g_pTRBokeh != nullptr && g_pTRBokeh->mTurboRaw != nullptr) {
        g_pTRBokeh->mTurboRaw->turboHdrCancel(r);
        DIZ_LOGI(ALGO_BOKEH, "doTRBokehCancel");
    }
    return 0;
}

int doTRBokehGetInfoFun(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // No measured time feeds the estimate: each query halves the stored one.
    gTRBEstimateTime /= 2;
    info->processTimeEstimate = static_cast<int32_t>(gTRBEstimateTime);
    const bool large = gTRBTotalMemory > kLargeDevice;
    // Example: with a stored size of 900, an extra of 300 and a total of 12000000000, the answer
    // is 1200. Without a context, or with a stored size of 0, it is the fixed 1100 or 800.
    if (g_pTRBokeh != nullptr && g_pTRBokeh->param.runTimeMemSize != 0) {
        info->runTimeMemSize = g_pTRBokeh->param.runTimeMemSize + (large ? gTRBLargeMemory : 0);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "g_pBokeh is NULL!");
        info->runTimeMemSize = large ? 1100 : 800;
    }
    return 0;
}

int doTRBokehPreSendFrame(AlgoProcessData* r) {
    const bool disabled = r != nullptr && r->pParamsHolder != nullptr && r->pParamsHolder->get<bool>("preSendFrame_disable", false);
    if (r == nullptr || g_pTRBokeh == nullptr || g_pTRBokeh->mTurboRaw == nullptr || disabled) {
        DIZ_LOGE(ALGO_BOKEH, "input param: %p is NULL or g_pTRBokeh: %p is NULL or disable preSendFrame!",
                 static_cast<void*>(r), static_cast<void*>(g_pTRBokeh));
        return -1;
    }
    return g_pTRBokeh->mTurboRaw->turbohdrPreSendFrame(r);
}

// Order matters: the engine check precedes the handle refresh, and the setters at the end send
// their values through that handle. Their return codes do not change the result.
int checkAndInitTRBokeh(AlgoProcessData* r) {
    TRBokeh* ctx = g_pTRBokeh;
    if (r == nullptr || ctx == nullptr || ctx->mTurboRaw == nullptr) return -1;
    // The block's own buffers go back before it is cleared (clearing alone would lose them).
    freeCalibdata(&ctx->proc.calib);
    DIZMemTrace::Native::free(ctx->proc.depth.data, dizBaseName(__FILE__), __LINE__);
    // Only the per-request block is cleared; the engine pointer, the ops table and the parameter
    // block stay in place.
    std::memset(static_cast<void*>(&ctx->proc), 0, sizeof(ctx->proc));
    initBokehParameters(ctx, r);
    ctx->mTurboRaw->checkAndInitBeforeProcess(r);
    ctx->mTRBokehHandle = ctx->mTurboRaw->mTRHandle;
    setTRBokehCalibData(ctx, r);
    setTRBCameraImageInfo(ctx, r);
    setTRBokehParam(ctx, r);
    return 0;
}

int doTRBokehReset(AlgoProcessData* /*r*/) {
    TRBokeh* ctx = g_pTRBokeh;
    if (ctx == nullptr) return -1;
    // Reset is optional: a missing entry or handle is logged and still returns 0, and the
    // library's own code is only logged. Only a missing context gives -1.
    if (ctx->mTRBokehOps != nullptr && ctx->mTRBokehOps->DCIR_Reset != nullptr && ctx->mTRBokehHandle != nullptr) {
        const int rc = dcir<DcirHandleFn>(ctx->mTRBokehOps->DCIR_Reset)(ctx->mTRBokehHandle);
        DIZ_LOGI(ALGO_BOKEH, "doTRBokehReset! rc = %d", rc);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "not doTRBokehReset, maybe not support");
    }
    return 0;
}

}  // namespace android
