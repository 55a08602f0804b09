// The generation-0 bokeh contexts: register, unregister, get-info, the vendor initialisation
// and the context's depth buffer.
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "bokeh/v0/bokeh/VimvAridoContext.h"
#include "glue/DIZGlueCommon.h"

namespace android {

Vbokeh* g_pBokeh = nullptr;
Vbokeh* g_pFrontBokeh = nullptr;
int64_t gTotalMemory = 0;
int64_t gLargeMemorySize = 300;
uint32_t gBokehTimeEstimate = 490;
uint32_t gFrontBokehTimeEstimate = 490;

namespace {

constexpr int kDefaultOperationMode = 0x8011;
constexpr int kTeleOperationMode = 0x8010;
constexpr int64_t kLargeMemoryBytes = 10000000000LL;
constexpr const char* kPersistCalib = "/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin";
constexpr const char* kVendorCalib = "/vendor/etc/camera/dual_calibration/stereoParams.bin";

int operationMode(AlgoProcessData* request) {
    if (request == nullptr || request->pParamsHolder == nullptr) return kDefaultOperationMode;
    return request->pParamsHolder->get<int>("operation_mode", kDefaultOperationMode);
}

void freeTracked(void* p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
}

// The calibration tag of the request's metadata: data and byte count, or none.
bool calibrationTag(Vbokeh* ctx, AlgoProcessData* request, const uint8_t** data, size_t* size) {
    *data = nullptr;
    *size = 0;
    camera_metadata* meta = request->logicMeta[0];
    if (meta == nullptr) return false;
    void* value = nullptr;
    size_t count = 0;
    if (ctx->selectMasterType == 0 && operationMode(request) == kTeleOperationMode) {
        DIZ_LOGI(ALGO_BOKEH, "start get meta data tele.calibration!!!");
        DIZMetadata::getMetadata(meta, request->vendorTagMap, "com.tavro.tele.calibration", &value, &count);
    } else {
        DIZMetadata::getMetadata(meta, request->vendorTagMap, "com.tavro.bokeh.dual.calibration", &value, &count);
        if (value == nullptr) {
            DIZ_LOGI(ALGO_BOKEH, "get bokeh.dual.calibration fail, try to get arc.bokeh.dual.calibration!!!");
            DIZMetadata::getMetadata(meta, request->vendorTagMap, "com.tavro.arc.bokeh.dual.calibration", &value,
                                     &count);
        }
    }
    if (value == nullptr || count == 0) return false;
    *data = static_cast<const uint8_t*>(value);
    *size = count;  // byte tags: one byte per value
    return true;
}

uint8_t* trackedCopy(const uint8_t* src, size_t size) {
    auto* out = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size, dizBaseName(__FILE__), __LINE__));
    if (out != nullptr) std::memcpy(out, src, size);
    return out;
}

// The calibration of the first source that exists: the persist file, the vendor file, the tag.
// False when none exists.
bool findCalibration(Vbokeh* ctx, AlgoProcessData* request, calibData_t* calib) {
    for (const char* path : {kPersistCalib, kVendorCalib}) {
        if (dizfs::access(path, F_OK) == 0) {
            ctx->calibState = allocGetCalibdata(path, calib);
            return true;
        }
    }
    const uint8_t* tag = nullptr;
    size_t tagSize = 0;
    if (!calibrationTag(ctx, request, &tag, &tagSize)) return false;
    const uint8_t* payload = nullptr;
    size_t length = 0;
    calibPayload(tag, tagSize, &payload, &length);
    if (payload == tag) DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data size is %d", static_cast<int>(length));
    calib->data = length > 0 ? trackedCopy(payload, length) : nullptr;
    calib->size = calib->data != nullptr ? static_cast<uint32_t>(length) : 0;
    ctx->calibState = 2;
    DIZ_LOGI(ALGO_BOKEH, "Dual Calibration data OK!");
    return true;
}

// Creates the vendor instance; the library's status.
int createInstance(Vbokeh* ctx, AlgoProcessData* request, void** handle) {
    const BokehFuncs& f = ctx->bokehFuncs;
    const BokehParam& p = ctx->param;
    int status;
    if (f.bokehInitializeEx != nullptr) {
        ctx->selectMasterType = p.captureMode == DIZ_CAPMODE_REAR_BOKEH && p.isTeleMaster == 0 ? 1 : 0;
        status = f.bokehInitializeEx(handle, ctx->selectMasterType, 1);
    } else {
        ctx->selectMasterType = p.isTeleMaster != 0 && operationMode(request) == kTeleOperationMode ? 0 : 1;
        status = f.bokehInitialize(handle, ctx->selectMasterType);
    }
    DIZ_LOGI(ALGO_BOKEH, "sSelectMasterType: %d", ctx->selectMasterType);
    if (status != 0) DIZ_LOGE(ALGO_BOKEH, "failed to bokeh_initialize, rc:%d", status);
    return status;
}

// Steps after the instance exists; the failing status, or 0.
int configureInstance(Vbokeh* ctx, AlgoProcessData* request, void* handle, calibData_t* calib) {
    const BokehFuncs& f = ctx->bokehFuncs;
    BokehParam& p = ctx->param;
    int rc = f.bokehGetVersion(handle, ctx->versionInfo);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to bokeh_get_version, rc:%d", rc);
        return rc;
    }
    ctx->versionInfo[kBokehVersionInfoSize - 1] = '\0';  // the text ends inside the record
    const char* version = ctx->versionInfo + kBokehVersionTextOffset;
    DIZ_LOGI(ALGO_BOKEH, "version: %s", version);
    std::snprintf(p.libVersion, sizeof(p.libVersion), "%s", version);
    if ((rc = f.bokehSetLogLevel(handle, 2)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to bokeh_set_loglevel, rc:%d", rc);
        return rc;
    }
    if (!findCalibration(ctx, request, calib)) {
        DIZ_LOGE(ALGO_BOKEH, "Dual Calibration data error!");
        return 0;
    }
    if (!isCalibdataValid(calib)) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get calib data");
        return 0;
    }
    freeCalibdata(&p.calibCopy);
    p.calibCopy.data = trackedCopy(calib->data, calib->size);
    p.calibCopy.size = p.calibCopy.data != nullptr ? calib->size : 0;
    if (f.bokehSetCalibDataType != nullptr) f.bokehSetCalibDataType(handle, p.dualCaliType);
    printCalibdata(calib, "default");
    if ((rc = f.bokehSetCalibData(handle, calib)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set calib data, rc:%d", rc);
        return rc;
    }
    if ((rc = f.bokehSetCameraImageInfo(handle, &p.cameraImageInfo)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set camera image info, rc:%d", rc);
        return rc;
    }
    if ((rc = f.bokehSetInputRotation(handle, p.rotation)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set input rotation, rc:%d", rc);
        return rc;
    }
    if (ctx->aiColorSupported != 0) {
        if (loadLUPTable(g_fgBuffer, g_bgBuffer) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "AIColor not Support, failed to load LUPTable, rc:%d", -1);
            ctx->aiColorSupported = 0;
        } else {
            bokehFillLutImage(g_foreground, g_fgBuffer);
            bokehFillLutImage(g_background, g_bgBuffer);
            if ((rc = f.bokehSetAIColorLUPTable(handle, g_background, g_foreground)) != 0) {
                DIZ_LOGE(ALGO_BOKEH, "failed to do bokehSetAIColorLUPTable, rc: %d", rc);
                return rc;
            }
        }
    }
    if (f.bokehSetExtraEffects != nullptr) {
        f.bokehSetExtraEffects(handle, 1, p.isBigfaceEnable);
        f.bokehSetExtraEffects(handle, 2, p.isPetsEnable);
        f.bokehSetExtraEffects(handle, 3, p.isMultisemsegEnable);
    }
    return 1;  // success
}

// The unregister sequence of one context; clears the slot.
void teardown(Vbokeh*& slot) {
    Vbokeh* ctx = slot;
    if (ctx == nullptr) return;
    while (ctx->lutHolds > 0) bokehReleaseLutHold(ctx);
    if (ctx->algoHandle != nullptr && ctx->libHandle != nullptr) ctx->bokehFuncs.bokehdeInitialize(&ctx->algoHandle);
    freeDepthmapDataBuffer(ctx);
    bokehUnloadLibrary(ctx);
    bokehUnloadEngines(ctx);
    freeCalibdata(&ctx->param.calibCopy);
    if (ctx->replayDenoise != nullptr) DIZMemTrace::Native::free(ctx->replayDenoise, dizBaseName(__FILE__), __LINE__);
    ctx->replayDenoise = nullptr;
    if (ctx->segEngine.libHandle != nullptr) bokehDepthIxoSegUnloadLibraryAndUninit(&ctx->segEngine);
    freeTracked(ctx);
    slot = nullptr;
}

int unregisterSide(Vbokeh*& slot, bool front) {
    DIZTraceScope trace(front ? "frontBokehUnregister" : "bokehUnregister");
    BOKEH_SIDE_LOG(front, DIZ_LOGI, "E");
    teardown(slot);
    BOKEH_SIDE_LOG(front, DIZ_LOGI, "X");
    return 0;
}

int registerSide(Vbokeh*& slot, bool front, AlgoProcessData* request) {
    AutoMemCalculator memory(front ? "frontBokeh" : "bokeh");
    DIZTraceScope trace(front ? "frontBokehRegister" : "bokehRegister");
    BOKEH_SIDE_LOG(front, DIZ_LOGI, "E");
    // A missing request or context allocation reports -1, not success: the host keeps no context it cannot use.
    int status = -1;
    if (request != nullptr) {
        // A context left from an earlier register is torn down whole, engines and library included.
        if (slot != nullptr) teardown(slot);
        auto* ctx = static_cast<Vbokeh*>(DIZMemTrace::Native::malloc(sizeof(Vbokeh), dizBaseName(__FILE__), __LINE__));
        if (ctx == nullptr) {
            BOKEH_SIDE_LOG(front, DIZ_LOGE, "malloc fail!");
        } else {
            std::memset(static_cast<void*>(ctx), 0, sizeof(Vbokeh));
            ctx->front = front;
            ctx->selectMasterType = 1;
            slot = ctx;
            status = bokehSetupInitParameters(ctx, request);
            if (status != 0) {
                BOKEH_SIDE_LOG(front, DIZ_LOGE, "setup init param fail, rc=%d!", status);
            } else {
                bokehLoadAndInitLib(ctx, request);
                if (!front) {
                    gTotalMemory = request->pParamsHolder != nullptr
                                       ? request->pParamsHolder->get<long long>("total_memory", 0)
                                       : 0;
                    int32_t large = 0;
                    gLargeMemorySize = glue::jsonFirstInt("com.tavro.bokeh.largeMemory", &large) ? large : 0;
                }
                BOKEH_SIDE_LOG(front, DIZ_LOGI, "X");
                return 0;
            }
        }
    }
    BOKEH_SIDE_LOG(front, DIZ_LOGE, "failed to register!! ret:%d", status);
    if (slot != nullptr) teardown(slot);
    return status;
}

}  // namespace

int dvAridoRegister(AlgoProcessData* request) { return registerSide(g_pBokeh, false, request); }
int doFrontBokehRegister(AlgoProcessData* request) { return registerSide(g_pFrontBokeh, true, request); }
int dvAridoUnregister(AlgoProcessData*) { return unregisterSide(g_pBokeh, false); }
int doFrontBokehUnregister(AlgoProcessData*) { return unregisterSide(g_pFrontBokeh, true); }

int dvAridoGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gBokehTimeEstimate >>= 1;
    info->processTimeEstimate = static_cast<int32_t>(gBokehTimeEstimate);
    const bool large = gTotalMemory > kLargeMemoryBytes;
    if (g_pBokeh != nullptr && g_pBokeh->param.runTimeMemSize != 0) {
        info->runTimeMemSize = g_pBokeh->param.runTimeMemSize + static_cast<int32_t>(large ? gLargeMemorySize : 0);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "g_pBokeh is NULL!");
        info->runTimeMemSize = large ? 1100 : 800;
    }
    return 0;
}

int doFrontBokehGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gFrontBokehTimeEstimate >>= 1;
    info->processTimeEstimate = static_cast<int32_t>(gFrontBokehTimeEstimate);
    if (g_pFrontBokeh != nullptr) {
        info->runTimeMemSize = g_pFrontBokeh->param.runTimeMemSize;
    } else {
        DIZ_LOGI(ALGO_FRONTBOKEH, "g_pFrontBokeh is NULL!");
        info->runTimeMemSize = 800;
    }
    return 0;
}

int bokehLoadAndInitLib(Vbokeh* ctx, AlgoProcessData* request) {
    int rc = bokehLoadLibrary(ctx, ctx->bokehLib->libPath);
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "bokehLoadLibrary failed!!, ret: %d", -1);
    if (isBokehLibraryLoaded(ctx) && (rc = bokehInit(ctx, request)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "bokehInit fail, rc: %d", rc);
    }
    bokehLoadEngines(ctx, "");
    if (ctx->param.isMultisemsegEnable != 0 && (rc = bokehDepthIxoSegLoadLibraryAndInit(&ctx->segEngine)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "bokehDepthIxoSegLoadLibraryAndInit failed!!, ret: %d", rc);
    }
    return 0;
}

int bokehInit(Vbokeh* ctx, AlgoProcessData* request) {
    DIZTraceScope trace("bokehInit");
    // A missing argument answers -1, apart from success.
    if (ctx == nullptr || request == nullptr) return -1;
    if (bokehTakeLutHold(ctx) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "init failed!!");
        return 0;
    }
    void* handle = nullptr;
    calibData_t calib{};
    int status = createInstance(ctx, request, &handle);
    if (status == 0) {
        const int rc = configureInstance(ctx, request, handle, &calib);
        status = rc == 1 ? 0 : rc;
        if (rc == 1) {
            DIZ_LOGI(ALGO_BOKEH, "init OK");
            ctx->algoHandle = handle;
            freeCalibdata(&calib);
            return 0;
        }
    }
    // Whatever the library created stays for unregister to release.
    ctx->algoHandle = handle;
    freeCalibdata(&calib);
    bokehReleaseLutHold(ctx);
    DIZ_LOGE(ALGO_BOKEH, "init failed!!");
    return status;
}

int bokehRelightRegister(Vbokeh*) { return 0; }

unsigned char* getDepthmapDataBuffer(Vbokeh* ctx, int size) { return bokehDepthBuffer(ctx, size); }

void freeDepthmapDataBuffer(Vbokeh* ctx) { bokehFreeDepthBuffer(ctx); }

}  // namespace android
