// Generation-1 bokeh contexts: register, vendor initialisation, unregister, info and the depth
// buffer.
#include "bokeh/v1/bokeh/VimvAridoV1.h"

#include <cstdio>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"
#include "bokeh/v0/bokeh/VimvAridoContext.h"
#include "bokeh/v1/bokeh/VimvAridoCalibV1.h"

namespace android {
namespace bokehv1 {

// One slot for each side, null while that side is not registered. registerSide and teardown write
// them through a reference to the slot.
Vbokeh* g_pBokeh = nullptr;
Vbokeh* g_pFrontBokeh = nullptr;
int32_t gLUTableCount = 0;
int32_t gBokehTimeEstimate = 490;
int32_t gFrontBokehTimeEstimate = 490;
std::atomic<uint64_t> gProcessTimeUs{490};

namespace {

// One set of colour tables serves the rear and the front context. Each context counts its holds in
// lutHolds, so neither side may free these pointers directly.
unsigned char* g_fgBuffer = nullptr;
unsigned char* g_bgBuffer = nullptr;
image_data_t* g_foreground = nullptr;
image_data_t* g_background = nullptr;
// Carries the addresses of the counter and the four pointers, not their values, so the shared take
// and release routines work on this generation's globals.
const BokehLutSet kTables = {&gLUTableCount, &g_fgBuffer, &g_bgBuffer, reinterpret_cast<void**>(&g_foreground),
                             reinterpret_cast<void**>(&g_background), sizeof(image_data_t)};

void freeTracked(void* p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
}

// The unregister sequence of one context: its table holds, the instance, the depth buffer, the
// library and the engines; clears the slot.
void teardown(Vbokeh*& slot) {
    Vbokeh* ctx = slot;
    // An empty slot is a valid input, which makes a repeated unregister, or one without a
    // register, do nothing.
    if (ctx == nullptr) return;
    while (ctx->lutHolds > 0) bokehLutRelease(kTables, &ctx->lutHolds);
    // Has to come before bokehUnloadLibraryV1, because the entry points into the loaded library.
    // Both handles are tested: a context whose library never loaded or whose initialisation
    // created nothing has nothing to release.
    if (ctx->algoHandle != nullptr && ctx->libHandle != nullptr) ctx->funcs.bokehdeInitialize(&ctx->algoHandle);
    freeDepthmapDataBufferV1(ctx);
    freeCalibdataV1(&ctx->param.calib);
    if (ctx->replayDenoise != nullptr) freeTracked(ctx->replayDenoise);
    bokehUnloadLibraryV1(ctx);
    bokehUnloadEngines(ctx);
    // The context goes last, since the buffers, library handle and engines released above are all
    // reached through it. Clearing slot then clears the global itself, so no pointer to the freed
    // context remains there.
    freeTracked(ctx);
    slot = nullptr;
}

// The slot is filled early, so a later failure can use the same teardown as unregister. On success
// the context stays in the slot until unregister or the next register; on failure the slot is null
// again.
int registerSide(Vbokeh*& slot, bool front, AlgoProcessData* request) {
    AutoMemCalculator memory(front ? "frontBokehV1" : "bokehV1");
    DIZTraceScope trace(front ? "frontBokehRegisterV1" : "bokehRegisterV1");
    BOKEH_SIDE_LOG(front, DIZ_LOGI, "E");
    // A missing request or context allocation reports -1, not success: the host keeps no context it cannot use.
    int status = -1;
    if (request != nullptr) {
        // A context left from an earlier register is unregistered whole first.
        if (slot != nullptr) teardown(slot);
        auto* ctx = static_cast<Vbokeh*>(DIZMemTrace::Native::malloc(sizeof(Vbokeh), dizBaseName(__FILE__), __LINE__));
        if (ctx == nullptr) {
            BOKEH_SIDE_LOG(front, DIZ_LOGE, "malloc fail!");
        } else {
            // The zero fill is what allows teardown at any later point: pointers, handles and
            // lutHolds that were never set read as null or 0 and are skipped.
            std::memset(static_cast<void*>(ctx), 0, sizeof(Vbokeh));
            ctx->front = front;
            slot = ctx;
            status = bokehSetupInitParametersV1(ctx, request);
            if (status == 0) {
                // The result is not used: a library that fails to load or initialise is logged,
                // and registration still succeeds with the context kept.
                bokehLoadAndInitLibV1(ctx, request);
                BOKEH_SIDE_LOG(front, DIZ_LOGI, "X");
                return 0;
            }
            BOKEH_SIDE_LOG(front, DIZ_LOGE, "setup init param fail, rc=%d!", status);
        }
    }
    BOKEH_SIDE_LOG(front, DIZ_LOGE, "failed to register!! ret:%d", status);
    if (slot != nullptr) teardown(slot);
    return status;
}

int unregisterSide(Vbokeh*& slot, bool front) {
    DIZTraceScope trace(front ? "frontBokehUnregisterV1" : "bokehUnregisterV1");
    BOKEH_SIDE_LOG(front, DIZ_LOGI, "E");
    teardown(slot);
    BOKEH_SIDE_LOG(front, DIZ_LOGI, "X");
    return 0;
}

// The instance's configuration after bokehInitialize; the failing status, 1 on success, 0 for a
// missing calibration.
int configure(Vbokeh* ctx, AlgoProcessData* request, calibData_t* calib) {
    // The three kinds of result matter to bokehInitV1: only 1 counts as success, while 0 and a
    // vendor status both take its failure end. The calibration is filled into the caller's record
    // and remains the caller's to free or keep.
    const BokehFuncs& f = ctx->funcs;
    BokehParam& p = ctx->param;
    void* h = ctx->algoHandle;
    int rc = f.bokehGetVersion(h, ctx->versionInfo);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to bokeh_get_version, rc:%d", rc);
        return rc;
    }
    ctx->versionInfo[kVersionRecordSize - 1] = '\0';  // the text ends inside the record
    DIZ_LOGI(ALGO_BOKEH, "version: %s", ctx->versionInfo + kVersionTextOffset);
    // The text takes at most 255 characters and a terminator, 768 less 512 bytes, which is exactly
    // the size of libVersion.
    std::snprintf(p.libVersion, sizeof(p.libVersion), "%s", ctx->versionInfo + kVersionTextOffset);
    if ((rc = f.bokehSetLogLevel(h, 2)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to bokeh_set_loglevel, rc:%d", rc);
        return rc;
    }
    // Ends with 0 rather than a vendor status, and bokehInitV1 passes that 0 on after its
    // clean-up.
    if (!bokehAcquireCalibV1(request, ctx->selectMasterType != 0, calib, &ctx->calibState)) return 0;
    if (!isCalibdataValidV1(calib)) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get calib data");
        return 0;
    }
    printCalibdataV1(calib, "default");
    if ((rc = f.bokehSetCalibData(h, ctx->dualCaliType, calib)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set calib data, rc:%d", rc);
        return rc;
    }
    const int32_t* info = p.cameraImageInfo;
    if ((rc = f.bokehSetCameraImageInfo(h, info[0], info[1], info[2], info[3])) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set camera image info, rc:%d", rc);
        return rc;
    }
    if ((rc = f.bokehSetInputRotation(h, p.rotation)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set input rotation, rc:%d", rc);
        return rc;
    }
    // Colour tables are optional: if they cannot be loaded, the support flag is cleared and
    // initialisation goes on. A library that rejects loaded tables fails the whole configuration.
    // The buffers written here exist because bokehInitV1 took its hold first.
    if (ctx->aiColorSupported == 1) {
        if (loadLUPTableV1(g_fgBuffer, g_bgBuffer) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "failed to load LUPTable, rc:%d", -1);
            ctx->aiColorSupported = 0;
        } else {
            bokehFillLutImage(g_background, g_bgBuffer);
            bokehFillLutImage(g_foreground, g_fgBuffer);
            if ((rc = f.bokehSetAIColorLUPTable(h, g_background, g_foreground)) != 0) {
                DIZ_LOGE(ALGO_BOKEH, "failed to do bokehSetAIColorLUPTable, rc: %d", rc);
                return rc;
            }
        }
    }
    return 1;
}

}  // namespace

// Reports 0 in every case, so callers learn of a failure from the log and the context's state. The
// engines are loaded whether or not the vendor library was, as they do not hang on its result.
int bokehLoadAndInitLibV1(Vbokeh* ctx, AlgoProcessData* request) {
    if (ctx == nullptr) return 0;
    // A context without a library row passes a null path on to the loader.
    int rc = bokehLoadLibraryV1(ctx, ctx->bokehLib != nullptr ? ctx->bokehLib->libPath : nullptr);
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "bokehLoadLibraryV1 failed!!, ret:%d", -1);
    if (isBokehLibraryLoadedV1(ctx) && (rc = bokehInitV1(ctx, request)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "bokehInit fail, rc=%d", rc);
    }
    bokehLoadEngines(ctx, "V1");
    return 0;
}

int bokehInitV1(Vbokeh* ctx, AlgoProcessData* request) {
    DIZTraceScope trace("bokehInit");
    if (ctx == nullptr || request == nullptr) return -1;
    // The hold comes before configure, which loads the shared tables. The failure end gives it
    // back; after success it stays until teardown.
    if (bokehLutTake(kTables, &ctx->lutHolds) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "init failed!!");
        return 0;
    }
    // Gives 1 only for a tele master whose operation mode is 0x8010. A missing mode defaults to
    // 0x8011 and so gives 0, as does a missing holder.
    ctx->selectMasterType =
        ctx->isTeleMaster != 0 && request->pParamsHolder != nullptr &&
                request->pParamsHolder->get<int>("operation_mode", 0x8011) == 0x8010
            ? 1
            : 0;
    // The library takes the opposite sense: selectMasterType 1 is passed as 0, and 0 as 1.
    const int masterType = ctx->selectMasterType != 0 ? 0 : 1;
    int status = ctx->funcs.bokehInitialize(&ctx->algoHandle, masterType, 1);
    DIZ_LOGI(ALGO_BOKEH, "sSelectMasterType: %d", masterType);
    // Zeroed so that the failure end can free it even when bokehInitialize failed and configure
    // never filled it.
    calibData_t calib{};
    if (status != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to bokeh_initialize, rc:%d", status);
    } else {
        const int rc = configure(ctx, request, &calib);
        if (rc == 1) {
            DIZ_LOGI(ALGO_BOKEH, "init OK");
            const BokehParam& p = ctx->param;
            // With a debug switch on, ownership moves: the context's older calibration is freed,
            // the record is taken over as it is, and teardown frees it later. Freeing the local
            // one as well would release the same data twice. Without a switch it is freed here.
            if (p.debugMode != 0 || p.dumpCalibImg) {
                freeCalibdataV1(&ctx->param.calib);
                ctx->param.calib = calib;  // the input dump appends it to the parameter file
            } else {
                freeCalibdataV1(&calib);
            }
            return 0;
        }
        status = rc;
    }
    // The failure end: whatever the library created stays for unregister to release.
    freeCalibdataV1(&calib);
    bokehLutRelease(kTables, &ctx->lutHolds);
    DIZ_LOGE(ALGO_BOKEH, "init failed!!");
    return status;
}

unsigned char* getDepthmapDataBufferV1(Vbokeh* ctx, int length) { return bokehDepthBuffer(ctx, length); }

void freeDepthmapDataBufferV1(Vbokeh* ctx) { bokehFreeDepthBuffer(ctx); }

}  // namespace bokehv1

int dvAridoRegisterV1(AlgoProcessData* request) { return bokehv1::registerSide(bokehv1::g_pBokeh, false, request); }
int doFrontBokehRegisterV1(AlgoProcessData* request) {
    return bokehv1::registerSide(bokehv1::g_pFrontBokeh, true, request);
}
int dvAridoUnregisterV1(AlgoProcessData*) { return bokehv1::unregisterSide(bokehv1::g_pBokeh, false); }
int doFrontBokehUnregisterV1(AlgoProcessData*) { return bokehv1::unregisterSide(bokehv1::g_pFrontBokeh, true); }

int dvAridoGetInfoFuncV1(AlgoInfoData* info) {
    using namespace bokehv1;
    if (info == nullptr) return 0;
    // Averages the old estimate with the last capture in milliseconds: 490 and 610000 microseconds
    // give 550. Each query applies this, so repeated queries move towards the last capture even
    // when no new one has run.
    gBokehTimeEstimate = static_cast<int32_t>((gBokehTimeEstimate + static_cast<int64_t>(gProcessTimeUs / 1000)) / 2);
    info->processTimeEstimate = gBokehTimeEstimate;
    if (g_pBokeh != nullptr) {
        info->runTimeMemSize = g_pBokeh->runTimeMemSize;
    } else {
        DIZ_LOGI(ALGO_BOKEH, "g_pBokeh is NULL!");
        // Without a registered context a fixed size is reported, so the query also works before
        // registration.
        info->runTimeMemSize = 800;
    }
    return 0;
}

int doFrontBokehGetInfoFuncV1(AlgoInfoData* info) {
    using namespace bokehv1;
    if (info == nullptr) return 0;
    gFrontBokehTimeEstimate /= 2;
    info->processTimeEstimate = gFrontBokehTimeEstimate;
    if (g_pFrontBokeh != nullptr) {
        info->runTimeMemSize = g_pFrontBokeh->runTimeMemSize;
    } else {
        DIZ_LOGI(ALGO_FRONTBOKEH, "g_pFrontBokeh is NULL!");
        info->runTimeMemSize = 800;
    }
    return 0;
}

}  // namespace android
