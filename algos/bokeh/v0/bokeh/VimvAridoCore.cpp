// The process core of a generation-0 bokeh capture: the vendor instance configured for the
// capture, the depth map, the pre-process engine's result collected into the main image, and
// the effect rendered into the output image.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/VimvAridoEngineSteps.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoRecordLog.h"
#include "bokeh/v0/bokeh/VimvAridoReport.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kGravityTag = "com.tavro.nscdata.gravity";

// The engine's result into the main image or nothing; the engine is left for the caller.
void noBokehFinish(Vbokeh* ctx) {
    BokehParam& p = ctx->param;
    if (p.isMultiFrame) {
        bokehEndDenoiseRun(ctx->mdEngine, &ctx->output);
    } else if (p.isMdHdr || p.isHdr) {
        bokehEndHdrRun(ctx->hdrEngine, bokeh_hdr_wait_for_routine_done, bokeh_hdr_destory_engine);
    } else if (p.isMdHdrAsHdr) {
        bokehEndLowLightRun(ctx->llhdrEngine);
    }
}

// The exit of a capture that renders no effect: every started engine is finished.
int noBokehExit(Vbokeh* ctx, int status) {
    DIZ_LOGI(ALGO_BOKEH, "process_fail, rc:%d", status);
    noBokehFinish(ctx);
    return status;
}

// The pre-process engine's result into the main image (its run is finished here in every case).
void collectPreProcess(Vbokeh* ctx, AlgoProcessData* request, image_data_t& main) {
    BokehParam& p = ctx->param;
    if (p.isMultiFrame) {
        bokehCollectDenoise(ctx->mdEngine, main, true, [&](const multiframeDenoiseEngine& md) {
            if (!bokehdump::inModes(bokehdump::kBokehDumpModes.afterDenoiseCore, p.debugMode)) return;
            dumpAfterMultiframeDenoiseToFile(md.captureId, &main, p.frameSelect, md.framesUsed);
        });
    } else if (p.isHdr) {
        bokehFinishHdr(ctx, request, main, main, BokehHdrEnd::Core);
    } else if (p.debugMode == 6 && ctx->replayDenoise != nullptr) {
        // The replayed result is the size its record gave, which need not be the main frame's.
        bokehCopyFrame(main, ctx->replayDenoise, ctx->replayDenoiseBytes);
        DIZMemTrace::Native::free(ctx->replayDenoise, dizBaseName(__FILE__), __LINE__);
        ctx->replayDenoise = nullptr;
    } else if (p.isMdHdrAsHdr) {
        bokehCollectLowLight(ctx->llhdrEngine, main);
    } else if (p.isMdHdr) {
        mdHdrEnd(ctx, request, 1);
    }
}

// A private copy of the main image when the library would read and write the same planes;
// false when it cannot be made.
bool separateInput(Vbokeh* ctx, image_data_t& main) {
    if (main.Y != ctx->output.Y) return true;
    if (bokehCopyMainImage(ctx->inputCopy, main, kBokehNV12)) return true;
    DIZ_LOGE(ALGO_BOKEH, "pY is NULL!");
    return false;
}

int intensityOf(const BokehParam& p) {
    const int prop = bokehPropInt(BokehProp::Intensity);
    if (prop != -1) return prop;
    return static_cast<int>(p.backgroundSaturation);
}

void applyExtraEffects(Vbokeh* ctx, int mask) {
    BokehParam& p = ctx->param;
    if (mask == p.extraValue) return;
    if (mask != 0) {
        p.isBigfaceEnable = (mask & 1) ? 0 : (p.isBigfaceEnable & 1);
        p.isPetsEnable = (mask & 2) ? 0 : (p.isPetsEnable & 1);
        p.isMultisemsegEnable = (mask & 4) ? 0 : (p.isMultisemsegEnable & 1);
    } else {
        const void* value = nullptr;
        size_t count = 0;
        if (DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.set.extra.effects", &value, &count, "") == 0 &&
            value != nullptr && count == 3) {
            const auto* v = static_cast<const int32_t*>(value);
            p.isBigfaceEnable = v[0];
            p.isPetsEnable = v[1];
            p.isMultisemsegEnable = v[2];
        }
    }
    p.extraValue = mask;
    const BokehFuncs& f = ctx->bokehFuncs;
    if (f.bokehSetExtraEffects != nullptr) {
        f.bokehSetExtraEffects(ctx->algoHandle, 1, p.isBigfaceEnable);
        f.bokehSetExtraEffects(ctx->algoHandle, 2, p.isPetsEnable);
        f.bokehSetExtraEffects(ctx->algoHandle, 3, p.isMultisemsegEnable);
    }
    DIZ_LOGI(ALGO_BOKEH, "extraValue: 0x%x, isBigfaceEnable: %d, isPetsEnable: %d, isMultisemsegEnable: %d",
             p.extraValue, p.isBigfaceEnable, p.isPetsEnable, p.isMultisemsegEnable);
}

// Depth map into ctx->depthMap; the vendor status (0 on success).
int calcDepth(Vbokeh* ctx, AlgoProcessData* request, image_data_t& main, image_data_t& aux) {
    BokehParam& p = ctx->param;
    const BokehFuncs& f = ctx->bokehFuncs;
    void* h = ctx->algoHandle;
    DIZ_LOGI(ALGO_BOKEH, "bokehCalcDepthmap enter");
    // The two-frame HDR merges into its second input while this runs: a depth input that is that
    // frame waits for the merge instead of being read while it is written.
    const uint8_t* merged = ctx->hdrEngine.outBuffer;
    if (p.isHdr && merged != nullptr && (merged == main.Y || merged == aux.Y)) {
        DIZ_LOGI(ALGO_BOKEH, "depth input is the hdr output: wait for the merge");
        bokeh_hdr_wait_for_routine_done(&ctx->hdrEngine);
    }
    AutoTimeCalculater timer("bokehCalcDepthmap", 20, 0);
    int status = 0;
    bool done = false;
    if (ctx->segEngine.libHandle != nullptr && f.bokehCalcDepthMapEx != nullptr && p.isMultisemsegEnable != 0) {
        DIZ_LOGI(ALGO_BOKEH, "need multisegmask");
        ctx->segEngine.input = &main;
        const int rc = bokehDepthIxoSegProcess(&ctx->segEngine);
        if (rc == 0 && ctx->segEngine.mask != nullptr) {
            dumpImageData(ctx->segEngine.mask, "multisegmask");
            if (bokehdump::inModes(bokehdump::kBokehDumpModes.masks, p.debugMode)) {
                dumpMultisegmaskToFile(ctx->captureId, ctx->segEngine.mask);
            }
            status = f.bokehCalcDepthMapEx(h, &main, &aux, ctx->segEngine.mask, &p.refocusParam);
            if (ctx->segEngine.mask->Y != nullptr) {
                DIZMemTrace::Native::free(ctx->segEngine.mask->Y, dizBaseName(__FILE__), __LINE__);
                ctx->segEngine.mask->Y = nullptr;
            }
            done = true;
        } else {
            DIZ_LOGE(ALGO_BOKEH, "failed to calc multisegmask, rc=%d", rc);
        }
    } else {
        DIZ_LOGI(ALGO_BOKEH, "no need multisegmask");
    }
    if (!done) status = f.bokehCalcDepthMap(h, &main, &aux, &p.refocusParam);
    if (status != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to calc depthmap, rc=%d", status);
        bokehDepthFailureReport(ctx, request, main, aux, status);
    }
    return status;
}

}  // namespace

void bokehCopyFrame(const image_data_t& dst, const uint8_t* src, int64_t srcBytes) {
    bokehCopyFrameInto(dst, src, srcBytes);
}

void bokehApplyHdrCrop(const int32_t validArea[4], const image_data_t& master, AlgoProcessData* request) {
    if (validArea[2] == 0) return;
    const int w = master.width;
    const int h = master.height;
    // A frame without a height has no aspect ratio to keep.
    if (h <= 0 || w <= 0) return;
    int x = std::max(validArea[0], w - validArea[2]);
    int y = std::max(validArea[1], h - validArea[3]);
    const double r = static_cast<double>(w) / h;
    if (r * y > x) {
        x = static_cast<int>(r * y) & ~1;
    } else {
        y = static_cast<int>(x / r) & ~1;
    }
    request->cropRect.left = x;
    request->cropRect.top = y;
    request->cropRect.right = w - x;
    request->cropRect.bottom = h - y;
    if (request->pParamsHolder != nullptr) request->pParamsHolder->setValue("chdr_crop_enable", "1");
    DIZ_LOGI(ALGO_BOKEH, "set cropRect(%d, %d, %d, %d)", x, y, w - x, h - y);
}

int bokehAlgoProcess(Vbokeh* ctx, AlgoProcessData* request) {
    if (ctx == nullptr || request == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input param is NULL");
        return -1;
    }
    DIZTraceScope trace("bokehAlgoProcess");
    DIZ_LOGI(ALGO_BOKEH, "E");
    BokehParam& p = ctx->param;
    const BokehFuncs& f = ctx->bokehFuncs;
    void* h = ctx->algoHandle;
    const int intensity = intensityOf(p);
    DIZ_LOGI(ALGO_BOKEH, "intensity:%d", intensity);
    const int mask = bokehParamInt(request, "thermal_algo_mask", 0);
    const int extra = mask & 7;
    DIZ_LOGI(ALGO_BOKEH, "thermalDisableMask: 0x%x, bokehExtraMask 0x%x", mask, extra);

    float gravity[3] = {0.0f, 0.0f, 0.0f};
    size_t count = 0;
    if (auto* g = static_cast<const float*>(bokehGetMetaData(request, kGravityTag, &count)); g != nullptr && count >= 3) {
        std::copy(g, g + 3, gravity);
        DIZ_LOGD(ALGO_BOKEH, "BokehAlgoProcess get com.tavro.nscdata.gravity success X:%f,Y:%f,Z:%f",
                 static_cast<double>(g[0]), static_cast<double>(g[1]), static_cast<double>(g[2]));
    } else {
        DIZ_LOGE(ALGO_BOKEH, "Get meta data [%s] fail", kGravityTag);
    }

    const bool masterIsMain = p.masterType == masterTypeVimoTvArido(0);
    image_data_t& main = masterIsMain ? ctx->master : ctx->slave;
    image_data_t& aux = masterIsMain ? ctx->slave : ctx->master;
    DIZ_LOGI(ALGO_BOKEH, "pBokehParam->portraitMode:%d, rotation:%d, nreeEnable: %d", p.portraitMode, p.rotation, 0);
    const int retention = bokehParamInt(request, "retention_enable", 0);

    if (ctx->selectMasterType == 0 && p.portraitMode == kHalfPortrait) {
        int32_t* m = p.cameraImageInfo.master;
        int32_t* s = p.cameraImageInfo.slave;
        m[2] = m[0] / 2;
        m[3] = m[1] / 2;
        s[2] = s[0] / 2;
        s[3] = s[1] / 2;
        DIZ_LOGI(ALGO_BOKEH, "caminfo [%d %d %d %d ]", m[2], m[3], s[2], s[3]);
    }
    int rc = f.bokehSetCameraImageInfo(h, &p.cameraImageInfo);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set camera image info, rc:%d", rc);
        return noBokehExit(ctx, rc);
    }
    std::memset(static_cast<void*>(&ctx->depthMap), 0, sizeof(ctx->depthMap));
    ctx->depthMap.width = p.depthMapSize[0];
    ctx->depthMap.height = p.depthMapSize[1];
    if (f.bokehSetDepthMapSize != nullptr &&
        (rc = f.bokehSetDepthMapSize(h, ctx->depthMap.width, ctx->depthMap.height)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set depthmap size. depthmap wxh=%dx%d rc=%d", ctx->depthMap.width,
                 ctx->depthMap.height, rc);
        return noBokehExit(ctx, rc);
    }
    DIZ_LOGI(ALGO_BOKEH, "pAlgoHandle:0x%p, bufferLen:%d", h, ctx->depthMap.bufferLen);
    dumpImageData(&main, "master");
    dumpImageData(&aux, "slave");
    if (bokehdump::inModes(bokehdump::kBokehDumpModes.depthYuv, p.debugMode) || p.dumpCalibImg) {
        dumpDepthYuvToFile(ctx->captureId, &main);
    }
    DIZ_LOGI(ALGO_BOKEH, "BokehSetGSensorInfo GsensorX:%f, GsensorY:%f, GsensorZ:%f", static_cast<double>(gravity[0]),
             static_cast<double>(gravity[1]), static_cast<double>(gravity[2]));
    if (f.bokehSetGSensorInfo != nullptr) f.bokehSetGSensorInfo(h, gravity[0], gravity[1], gravity[2]);
    if (ctx->aiColorSupported != 0 && f.bokehSetAIColorEffect != nullptr) {
        if ((rc = f.bokehSetAIColorEffect(h, retention)) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "failed to do AIColor effect");
            return noBokehExit(ctx, rc);
        }
        DIZ_LOGI(ALGO_BOKEH, "AIColor Success, effect = %d", retention);
    }
    applyExtraEffects(ctx, extra);
    if (mask & 0x10) {
        DIZ_LOGI(ALGO_BOKEH, "skip bokeh depth calc");
        return noBokehExit(ctx, 0);
    }
    if (p.calibCopy.data == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "NO calibdata, skip bokeh depth calc");
        return noBokehExit(ctx, 0);
    }
    if ((rc = calcDepth(ctx, request, main, aux)) != 0) return noBokehExit(ctx, rc);
    if ((rc = f.bokehGetDepthMapBufLen(h, &ctx->depthMap.bufferLen)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap buf len, rc=%d", rc);
        return noBokehExit(ctx, rc);
    }
    DIZ_LOGI(ALGO_BOKEH, "depthmap buffer length %d,size:%d X %d", ctx->depthMap.bufferLen, ctx->depthMap.width,
             ctx->depthMap.height);
    ctx->depthMap.buffer = getDepthmapDataBuffer(ctx, ctx->depthMap.bufferLen);
    if (ctx->depthMap.buffer == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap data buffer");
        return noBokehExit(ctx, 0);
    }
    int header = 0;
    int stride = 0;
    if (f.bokehGetDepthData == nullptr ||
        (rc = f.bokehGetDepthData(h, ctx->depthMap.buffer, &header, &ctx->depthMap.width, &ctx->depthMap.height,
                                  &stride)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap data");
        return noBokehExit(ctx, f.bokehGetDepthData == nullptr ? -1 : rc);
    }
    // The map the library wrote must fit the buffer it asked for.
    if (static_cast<int64_t>(ctx->depthMap.width) * ctx->depthMap.height > ctx->depthMap.bufferLen) {
        DIZ_LOGE(ALGO_BOKEH, "depthmap %dx%d larger than its %d bytes", ctx->depthMap.width, ctx->depthMap.height,
                 ctx->depthMap.bufferLen);
        return noBokehExit(ctx, -1);
    }
    if (bokehdump::inModes(bokehdump::kBokehDumpModes.depthMap, p.debugMode)) {
        dumpDepthMapToFile(ctx->captureId, &ctx->depthMap, header, stride);
    }

    collectPreProcess(ctx, request, main);
    if (p.debugMode != 0 || p.dumpCalibImg) bokehDebugProcess(ctx, request);
    if (!separateInput(ctx, main)) return noBokehExit(ctx, -2);

    if ((rc = f.bokehsetBackGroundBright(h, &ctx->output, &ctx->depthMap, &p.refocusParam, p.bBright)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set background bright");
        return rc;
    }
    if ((rc = f.bokehdoblurBesidesFace(h, &ctx->output, p.unfaceBlur)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to do blur besides face");
        return rc;
    }
    if (f.bokehSetBackgroundSaturation != nullptr && f.bokehSetBackgroundSaturation(h, intensity) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to do bokehSetBackgroundSaturation");
    }
    params_list_t list(1);
    DizBufferPlanes spotPlanes;
    bool spotLocked = false;
    if (f.bokehSetSpotLightImgs != nullptr && request->spotlightImgo != nullptr &&
        camDizBufferLockPlanes(request->spotlightImgo, &spotPlanes, 0x33, -1, list) == 0) {
        spotLocked = true;
        image_data_t spot;
        std::memset(static_cast<void*>(&spot), 0, sizeof(spot));
        spot.imageFormat = kBokehSpotLightImage;
        spot.width = static_cast<int32_t>(spotPlanes.width);
        spot.height = static_cast<int32_t>(spotPlanes.height);
        spot.stride = static_cast<int32_t>(spotPlanes.planes[0].rowStride);
        spot.scanline = static_cast<int32_t>(spotPlanes.planes[0].scanline);
        spot.Y = static_cast<uint8_t*>(spotPlanes.planes[0].data);
        if (bokehdump::inModes(bokehdump::kBokehDumpModes.masks, p.debugMode))
            dumpSpotlightImgToFile(ctx->captureId, &spot);
        if (f.bokehSetSpotLightImgs(h, &spot) != 0) DIZ_LOGE(ALGO_BOKEH, "failed to do bokehSetSpotLightImgs");
    }
    rc = f.bokehdvAridoEffect(h, &main, &ctx->output, &ctx->depthMap, &p.refocusParam);
    if (spotLocked) camDizBufferUnlock(request->spotlightImgo, DizUnlockArg(), list);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to do bokeh effect");
        bokehEffectFailureReport(ctx, request, main, ctx->output, rc);
        return rc;
    }
    DIZ_LOGI(ALGO_BOKEH, "bokeh proc done, copy output frame");
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

}  // namespace android
