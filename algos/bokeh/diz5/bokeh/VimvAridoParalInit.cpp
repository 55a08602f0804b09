// The parallel bokeh's library instance: master type, creation, version, log level,
// calibration, geometry, the colour-retention tables and the extra effects.
#include <cstdio>
#include <cstring>

#include "DIZCodecs.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "turbohdr/TurboBokehLink.h"

namespace android {
namespace paral {

// Creates the vendor library's bokeh instance over a library that is already bound, and readies it
// for use. bokehLoadAndInitLibParal binds the library and calls bokehInitParal, which takes a hold
// on the shared colour tables, creates the instance and then configures it step by step. The table
// buffers, their count and the master type are process-wide, while the instance handle and the
// holds belong to the context. A failed step gives the context's hold back, so the count stays
// balanced.
int32_t gLUTableCount = 0;
uint8_t* g_fgBuffer = nullptr;
uint8_t* g_bgBuffer = nullptr;
image_data_t* g_foreground = nullptr;
image_data_t* g_background = nullptr;
int32_t gLastSizeMode = 0;
int32_t sSelectMasterType = 1;
int32_t initMasterType = 1;

namespace {

// bokehLutTake and bokehLutRelease reach the count and the buffers through these addresses, so
// both must be given this same set.
const BokehLutSet kLuts = {&gLUTableCount, &g_fgBuffer, &g_bgBuffer, reinterpret_cast<void**>(&g_foreground),
                           reinterpret_cast<void**>(&g_background), sizeof(image_data_t)};

int operationMode(AlgoProcessData* r) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>("operation_mode", 32785) : 32785;
}

bool anyInfoBit() {
    return g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] != 0 || g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] != 0;
}

// Creates the instance; the library's code.
int createInstance(Vbokeh* ctx, AlgoProcessData* request, void** handle) {
    const BokehFuncs& f = ctx->funcs.base;
    BokehParam& p = ctx->bokehParam;
    const int m = operationMode(request);
    int type;
    int rc;
    if (f.bokehInitializeEx != nullptr) {
        // With the extended entry, 1 needs a rear capture and a master that is not tele. The type
        // is then 3 for mode 32817 whatever the master, 2 for select type 1 with izoomMode, and
        // otherwise the select type itself: a front capture in mode 32785 gives 0.
        sSelectMasterType = request->capMode == DIZ_CAPMODE_REAR_BOKEH && p.isTeleMaster == 0 ? 1 : 0;
        type = m == 32817 ? 3 : (sSelectMasterType == 1 && p.izoomMode ? 2 : sSelectMasterType);
        p.initMasterType = type;
        DIZ_LOGI(ALGO_BOKEH, "sSelectMasterType: %d, initMasterType: %d", sSelectMasterType, type);
        rc = f.bokehInitializeEx(handle, type, 1);
    } else {
        // The plain entry defaults to 1 and gives 0 just for a tele master in one of three modes.
        // The order below matters: 32817 wins over the 1.5x and 3.7x tests, and those win over the
        // izoom choice, so an izoom request that passes the 1.5x test gets 5, not 2.
        sSelectMasterType = p.isTeleMaster != 0 && (m == 32784 || m == 32817 || m == 32822) ? 0 : 1;
        const int provisional = sSelectMasterType == 1 && p.izoomMode ? 2 : sSelectMasterType;
        type = m == 32817                               ? 3
               : DIZUtils::isRearBokeh_1_5X(request) ? 5
               : DIZUtils::isRearBokeh_3_7X(request) ? 4
                                                       : provisional;
        DIZ_LOGI(ALGO_BOKEH, "sSelectMasterType: %d, initMasterType: %d", sSelectMasterType, type);
        rc = f.bokehInitialize(handle, type);
    }
    // Stored even when the creation failed, so a set type is no proof of an instance.
    initMasterType = type;
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "failed to bokeh_initialize, rc:%d", rc);
    return rc;
}

// The steps after creation; 0 or the failing code (kBokehNoCalibration for a missing calibration).
int configure(Vbokeh* ctx, AlgoProcessData* request, void* handle) {
    const BokehFuncs& f = ctx->funcs.base;
    BokehParam& p = ctx->bokehParam;
    const void* id = nullptr;
    size_t idCount = 0;
    // The entry is optional, so a library without it skips the device id. The value is kept in the
    // context and passed by that address, not from a local.
    if (ctx->funcs.bokehSetGetExtraParam != nullptr &&
        DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.iq.deviceid", &id, &idCount, "") == 0 && id != nullptr &&
        idCount > 0) {
        ctx->deviceId = *static_cast<const int32_t*>(id);
        ctx->funcs.bokehSetGetExtraParam(handle, 8, &ctx->deviceId);
    }
    int rc = f.bokehGetVersion(handle, ctx->libVersionInfo);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to bokeh_get_version, rc:%d", rc);
        return rc;
    }
    // The terminator goes in before the text is read as a string, whatever the library left in the
    // last byte.
    ctx->libVersionInfo[kBokehVersionInfoSize - 1] = '\0';
    const char* version = ctx->libVersionInfo + kBokehVersionTextOffset;
    DIZ_LOGI(ALGO_BOKEH, "version: %s", version);
    std::snprintf(p.libVersion, sizeof(p.libVersion), "%s", version);
    // Level 2 when either log mask has its info bit set, 0 otherwise.
    if ((rc = f.bokehSetLogLevel(handle, anyInfoBit() ? 2 : 0)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to bokeh_set_loglevel, rc:%d", rc);
        return rc;
    }
    // kBokehNoCalibration comes back through here and ends the configuration early; bokehInitParal
    // then turns it into 0.
    rc = bokehInitCalibrationParal(ctx, request, handle);
    if (rc != 0) return rc;
    if ((rc = f.bokehSetCameraImageInfo(handle, &p.cameraImageInfo)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set camera image info, rc:%d", rc);
        return rc;
    }
    if ((rc = f.bokehSetInputRotation(handle, p.rotation)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set input rotation, rc:%d", rc);
        return rc;
    }
    if (gAIColorSupport == 1) {
        // Tables that cannot be loaded are not fatal: colour retention is switched off for the
        // process and the configuration goes on. A library that refuses loaded tables does end it.
        // Mind the argument orders: the loader takes the portrait buffer first, the library the
        // background image first.
        if (loadLUPTableParal(g_fgBuffer, g_bgBuffer) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "AIColor not Support, failed to load LUPTable, rc:%d", -1);
            gAIColorSupport = 0;
        } else {
            bokehFillLutImage(g_foreground, g_fgBuffer);
            bokehFillLutImage(g_background, g_bgBuffer);
            if ((rc = f.bokehSetAIColorLUPTable(handle, g_background, g_foreground)) != 0) {
                DIZ_LOGE(ALGO_BOKEH, "failed to do bokehSetAIColorLUPTable, rc: %d", rc);
                return rc;
            }
        }
    }
    // The results are not looked at, so an effect the library declines does not fail the init.
    if (f.bokehSetExtraEffects != nullptr) {
        f.bokehSetExtraEffects(handle, 1, p.isBigfaceEnable);
        f.bokehSetExtraEffects(handle, 2, p.isPetsEnable);
        f.bokehSetExtraEffects(handle, 3, p.isMultisemsegEnable);
    }
    return 0;
}

}  // namespace

// Only a context's own hold goes back: an uninit without a context leaves the count, which would
// otherwise fall below zero and keep the next context's tables for good.
void bokehReleaseLutParal(Vbokeh* ctx) {
    if (ctx != nullptr) bokehLutRelease(kLuts, &ctx->lutHolds);
}

// Gives 0 for a configured instance, but also when the tables cannot be held or the calibration is
// missing, so 0 alone does not tell a caller that the instance is ready.
int bokehInitParal(Vbokeh* ctx, AlgoProcessData* request) {
    DIZTraceScope trace("bokehInitParal");
    // Only over a bound library: the creation and every later step call its entries.
    if (ctx == nullptr || request == nullptr || ctx->libHandle == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "init failed!! no library bound");
        return -1;
    }
    // The hold comes before the creation because configure loads into the table buffers.
    if (bokehLutTake(kLuts, &ctx->lutHolds) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "init failed!!");
        return 0;
    }
    // Starts null because the failure path stores it in the context too, which keeps an instance
    // that was created but not configured within reach.
    void* handle = nullptr;
    int rc = createInstance(ctx, request, &handle);
    const bool created = rc == 0;
    if (created) rc = configure(ctx, request, handle);
    if (rc != 0) {
        // The context's hold goes back (the tables stay while another context holds them).
        ctx->pAlgoHandle = handle;
        bokehReleaseLutParal(ctx);
        DIZ_LOGE(ALGO_BOKEH, "init failed!!");
        // The code counts as a missing calibration just when the creation succeeded; the same
        // number from a failed creation is passed on.
        return created && rc == kBokehNoCalibration ? 0 : rc;  // no calibration: the init gives 0
    }
    gLastSizeMode = request->pParamsHolder != nullptr ? request->pParamsHolder->get<int>("size_mode", 0) : 0;
    DIZ_LOGI(ALGO_BOKEH, "init OK, pAlgoHandle: %p, gLastSizeMode:%d", handle, gLastSizeMode);
    ctx->pAlgoHandle = handle;
    // Registered last, so the link is given a fully configured instance.
    if (ctx->funcs.bokehNotifyPreDepth != nullptr) bokehlink::setPreDepth(ctx->funcs.bokehNotifyPreDepth, handle);
    return 0;
}

// Gives 0 on each path and reports failures through the log. ctx must not be null, as its row is
// read before anything else; a context without a row passes a null path to the loader.
int bokehLoadAndInitLibParal(Vbokeh* ctx, AlgoProcessData* request) {
    const int loaded = bokehLoadLibraryParal(ctx, ctx->bokehLibRow != nullptr ? ctx->bokehLibRow->libPath : nullptr);
    if (loaded != 0) {
        DIZ_LOGE(ALGO_BOKEH, "bokehLoadLibraryParal failed!!, ret: %d", -1);
        return 0;  // no instance without a bound library
    }
    // Mode 5 leaves the library bound but creates no instance.
    if (ctx->bokehParam.debugMode == 5) {
        DIZ_LOGE(ALGO_BOKEH, "debug bypass mode, skip init");
        return 0;
    }
    const int rc = bokehInitParal(ctx, request);
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "bokehInitParal fail, rc: %d", rc);
    // Runs whatever the init gave, as segmentation is loaded into an engine of its own.
    if (ctx->bokehParam.isMultisemsegEnable != 0) {
        const int seg = bokehDepthIxoSegLoadLibraryAndInitParal(&ctx->segEngine);
        if (seg != 0) DIZ_LOGE(ALGO_BOKEH, "bokehDepthIxoSegLoadLibraryAndInit failed!!, ret: %d", seg);
    }
    return 0;
}

int bokehDepthIxoSegLoadLibraryAndInitParal(depth_ixo_seg_engine* e) {
    DIZTraceScope trace("bokehDepthIxoSegLoadLibraryAndInitParal");
    return bokehDepthIxoSegLoadLibraryAndInit(e, kIxoSegParallelCalls);
}

int bokehDepthIxoSegProcessParal(depth_ixo_seg_engine* e) {
    DIZTraceScope trace("bokehDepthIxoSegProcessParal");
    return bokehDepthIxoSegProcess(e, kIxoSegParallelCalls);
}

int bokehDepthIxoSegUnloadLibraryAndUninitParal(depth_ixo_seg_engine* e) {
    DIZTraceScope trace("bokehDepthIxoSegUnloadLibraryAndUninitParal");
    return bokehDepthIxoSegUnloadLibraryAndUninit(e);
}

int loadBitmapParal(uint8_t* dst, const char* path) { return bokehLoadLutBitmap(dst, path, "loadBitmapParal"); }

// Stops at the first failure, so the portrait buffer may be filled while the background is not;
// configure uses neither unless both loads succeed.
int loadLUPTableParal(uint8_t* portrait, uint8_t* background) {
    DIZ_LOGI(ALGO_BOKEH, "loadLUPTableParal start");
    if (loadBitmapParal(portrait, kBokehPortraitLut) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "load duallut_portrait.bmp fail");
        return -1;
    }
    if (loadBitmapParal(background, kBokehBackgroundLut) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "load duallut_background.bmp fail");
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "loadLUPTableParal end");
    return 0;
}

}  // namespace paral
}  // namespace android
