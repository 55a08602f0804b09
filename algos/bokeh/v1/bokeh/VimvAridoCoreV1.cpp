// The process core of a generation-1 bokeh capture: camera image information, the depth map,
// the engine's result collected into the main image, the private input copy, AI colour,
// background saturation and the effect rendered into the output image; the failure reports.
#include <cstdint>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/VimvAridoEngineSteps.h"
#include "bokeh/v0/bokeh/VimvAridoRecordLog.h"
#include "bokeh/v0/bokeh/VimvAridoReport.h"
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"
#include "bokeh/v1/bokeh/VimvAridoInputDumpV1.h"
#include "bokeh/v1/bokeh/VimvAridoProcessV1.h"

namespace android {
namespace bokehv1 {

namespace {

// The report of a capture on ctx; refocus and light blocks are the report's own copies.
struct Report {
    BokehReport r;
    android::BokehRefocusParam refocus{};
    BokehLightParam light{};

    // Needs a non-null ctx, which both report functions check; a null request only gives frame
    // index 0. The report borrows addresses inside ctx, so it must be filed while ctx is alive and
    // unchanged.
    Report(Vbokeh* ctx, AlgoProcessData* request) {
        const BokehParam& p = ctx->param;
        r.generation1 = true;
        r.version = p.libVersion;
        r.frameIndex = request != nullptr ? request->frameIndex : 0;
        r.slaveOffset = p.slaveOffset;
        // cameraImageInfo holds two pairs, the master's at 0 and 1 and the slave's at 2 and 3.
        r.masterCamera = &p.cameraImageInfo[0];
        r.slaveCamera = &p.cameraImageInfo[2];
        // When the depth computation itself failed, this is still null, since bokehAlgoProcessV1
        // clears the depth map beforehand and fetches the data later.
        r.depth = ctx->depthMap.buffer;
        r.depthWidth = ctx->depthMap.width;
        r.depthHeight = ctx->depthMap.height;
        const BokehRefocusParam& f = p.refocusParam;
        refocus.focus_rect[0] = f.focus_rect.left;
        refocus.focus_rect[1] = f.focus_rect.top;
        refocus.focus_rect[2] = f.focus_rect.width;
        refocus.focus_rect[3] = f.focus_rect.height;
        refocus.focus_rect_valid = f.focus_rect_valid;
        refocus.scene = f.scene;
        refocus.blur_intensity = f.blur_intensity;
        light.light_spot_strength = f.light_spot_strength;
        light.trigger_light_spot_bright = f.trigger_light_spot_bright;
        light.curve_val = f.curve_val;
        light.spotSharpenAmount = f.spotAmount;
        light.spotSharpenRadius = f.spotRadius;
        // These point at members of this same object. A copied Report would still refer to the
        // blocks of the one it was copied from, so build it in place and do not pass it by value.
        r.refocus = &refocus;
        r.light = &light;
        r.foregroundBlurScale = p.foregroundBlurScale;
    }
};

// The exit of a run that renders no effect: the engine the capture enables is finished unless
// collectEngine already did.
int failure(Vbokeh* ctx, int status, bool engineFinished) {
    DIZ_LOGI(ALGO_BOKEH, "process_fail, rc:%d", status);
    // The flag keeps an engine from being finished twice: pass false before collectEngine has run
    // and true after it.
    if (!engineFinished) bokehFinishEnginesV1(ctx);
    return status;
}

// The engine's result into the main image; the engine is finished here in every case.
void collectEngine(Vbokeh* ctx, AlgoProcessData* request, image_data_t& main) {
    const BokehParam& p = ctx->param;
    // One engine at most is collected, with denoise ahead of HDR and HDR ahead of low light if
    // several flags are set.
    if (p.mdEnable) {
        bokehCollectDenoise(ctx->mdEngine, main, false, [&](const multiframeDenoiseEngine& md) {
            if (!bokehdump::inModes(kBokehDumpModesV1.afterDenoiseCore, p.debugMode)) return;
            // The dump needs the capture id and the number of frames used, which it takes from the
            // engine passed to the callback.
            dumpAfterMultiframeDenoiseToFileV1(static_cast<int32_t>(md.captureId), &main, p.frameSelect, md.framesUsed);
        });
    } else if (p.hdrEnable) {
        hdr_2frame_engine& hdr = ctx->hdrEngine;
        // A run whose output block could not be had is never started; its output stays null.
        if (bokeh_hdr_wait_for_routine_done_V1(&hdr) && hdr.outBuffer != nullptr) {
            DIZ_LOGI(ALGO_BOKEH, "hdr proc done, copy output frame");
            bokehCopyFrameInto(main, hdr.outBuffer, hdr.outSize);
        } else {
            // No error is returned here: main keeps the pixels it had and the effect is rendered
            // from those.
            DIZ_LOGE(ALGO_BOKEH, "hdr timeout or not started");
        }
        if (bokehdump::inModes(kBokehDumpModesV1.hdrOutput, p.debugMode)) {
            // A negative outSize is raised to 0 before the cast; -1 would otherwise turn into
            // 4294967295 bytes.
            dumpHdrOutputToFileV1(ctx->dumpId, hdr.outBuffer, static_cast<unsigned>(std::max(hdr.outSize, 0)),
                                  p.debugMode);
            dumpHdrParamTxtV1(ctx, request);
        }
        // Comes after the copy and the dumps because they read the engine's output, and it runs
        // for a timed-out engine as well.
        bokeh_hdr_destory_engine_V1(&hdr);
    } else if (p.llhdrEnable) {
        bokehCollectLowLight(ctx->llhdrEngine, main);
    }
    // Debug mode 6's replayed denoise result comes with the simulation input.
}

// Depth length, buffer and data into ctx->depthMap; false with the failure status in rc.
bool collectDepth(Vbokeh* ctx, int& rc) {
    const BokehFuncs& f = ctx->funcs;
    void* h = ctx->algoHandle;
    depth_map_data_t& depth = ctx->depthMap;
    // The library names the size first, the buffer is then obtained for that size, and only then
    // is the data fetched.
    if ((rc = f.bokehGetDepthMapBufLen(h, &depth.bufferLen)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap buf len, rc=%d", rc);
        return false;
    }
    DIZ_LOGI(ALGO_BOKEH, "depthmap buffer length %d,size:%d X %d", depth.bufferLen, depth.width, depth.height);
    depth.buffer = getDepthmapDataBufferV1(ctx, depth.bufferLen);
    if (depth.buffer == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap data buffer");
        // Having no buffer is not passed on as a library error: failure() returns rc as it stands,
        // so the run ends with 0 and without an effect.
        rc = 0;
        return false;
    }
    int header = 0;
    int stride = 0;
    // The sizes preset from the parameters are replaced by those the library reports.
    if ((rc = f.bokehGetDepthData(h, depth.buffer, &header, &depth.width, &depth.height, &stride)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap data");
        return false;
    }
    // The map the library reports must fit the buffer it asked for.
    if (depth.width < 0 || depth.height < 0 ||
        static_cast<int64_t>(depth.width) * depth.height > static_cast<int64_t>(depth.bufferLen)) {
        // A 640x480 map needs bufferLen to be at least 307200, one byte per point. The product is
        // taken in 64 bits, so large sizes cannot wrap round and pass the test.
        DIZ_LOGE(ALGO_BOKEH, "depthmap %dx%d larger than its %d bytes", depth.width, depth.height, depth.bufferLen);
        rc = -1;
        return false;
    }
    // Kept behind the size test so that a map larger than its buffer is never dumped.
    if (bokehdump::inModes(kBokehDumpModesV1.depthMap, ctx->param.debugMode)) {
        dumpDepthMapToFileV1(ctx->dumpId, &depth, header, stride);
    }
    return true;
}

}  // namespace

// Carries the two input images, where the effect report carries the main image and the output.
// Filing it does not change the status of the run.
void bokehDepthFailureReportV1(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& main,
                               const image_data_t& aux, int status) {
    if (ctx == nullptr) return;
    Report report(ctx, request);
    report.r.main = bokehReportImageOf(main);
    report.r.aux = bokehReportImageOf(aux);
    bokehFileDepthReport(report.r, status);
}

void bokehEffectFailureReportV1(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& main,
                                const image_data_t& output, int status) {
    if (ctx == nullptr) return;
    Report report(ctx, request);
    report.r.main = bokehReportImageOf(main);
    report.r.output = bokehReportImageOf(output);
    bokehFileEffectReport(report.r, status);
}

// The order is fixed: camera information, depth from the captured pair, the engine's result into
// main, then the effect. Null arguments give -1. Failures up to the depth map leave through
// failure(), which still has to finish the engine; those after collectEngine do not need that.
int bokehAlgoProcessV1(Vbokeh* ctx, AlgoProcessData* request) {
    if (ctx == nullptr || request == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input param is NULL");
        return -1;
    }
    DIZTraceScope trace("bokehAlgoProcess");
    DIZ_LOGI(ALGO_BOKEH, "E");
    BokehParam& p = ctx->param;
    const BokehFuncs& f = ctx->funcs;
    void* h = ctx->algoHandle;
    float gravity[3];
    if (bokehReadGravity(request, gravity)) {
        DIZ_LOGD(ALGO_BOKEH, "BokehAlgoProcess get com.tavro.nscdata.gravity success X:%f,Y:%f,Z:%f",
                 static_cast<double>(gravity[0]), static_cast<double>(gravity[1]), static_cast<double>(gravity[2]));
    } else {
        DIZ_LOGE(ALGO_BOKEH, "Get meta data [%s] fail", "com.tavro.nscdata.gravity");
    }
    // These are references, so the engine's result written into main lands in ctx->master or
    // ctx->slave itself. Any masterType other than 1 makes the slave the main image.
    image_data_t& main = p.masterType == 1 ? ctx->master : ctx->slave;
    image_data_t& second = p.masterType == 1 ? ctx->slave : ctx->master;
    DIZ_LOGI(ALGO_BOKEH, "pBokehParam->portraitMode:%d, rotation:%d, nreeEnable: %d", p.portraitMode, p.rotation, 0);
    const int effect = bokehParamInt(request, "retention_enable", 0);

    const int32_t* info = p.cameraImageInfo;
    int rc = f.bokehSetCameraImageInfo(h, info[0], info[1], info[2], info[3]);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set camera image info, rc:%d", rc);
        return failure(ctx, rc, false);
    }
    // Drops the buffer pointer and length left by an earlier capture. The sizes are set afterwards
    // because the clearing would wipe them.
    std::memset(static_cast<void*>(&ctx->depthMap), 0, sizeof(ctx->depthMap));
    ctx->depthMap.width = p.depthMapSize[0];
    ctx->depthMap.height = p.depthMapSize[1];
    DIZ_LOGI(ALGO_BOKEH, "pAlgoHandle:0x%p, bufferLen:%d", h, ctx->depthMap.bufferLen);
    bokehlog::image(&main, "master");
    bokehlog::image(&second, "slave");
    DIZ_LOGI(ALGO_BOKEH, "BokehSetGSensorInfo GsensorX:%f, GsensorY:%f, GsensorZ:%f", static_cast<double>(gravity[0]),
             static_cast<double>(gravity[1]), static_cast<double>(gravity[2]));
    bokeh_rect_t& focus = p.refocusParam.focus_rect;
    // Runs before collectEngine, so depth is computed from main as captured and not from the
    // denoised or merged frame.
    if ((rc = f.bokehCalcDepthMap(h, &main, &second, &focus)) != 0) {
        // A failed depth computation is reported; the run goes on with what the library holds.
        DIZ_LOGE(ALGO_BOKEH, "failed to calc depthmap, rc=%d", rc);
        bokehDepthFailureReportV1(ctx, request, main, second, rc);
    }
    // collectDepth overwrites rc, so an earlier depth error does not decide the result: if the
    // data can still be fetched, the run can end with 0.
    if (!collectDepth(ctx, rc)) return failure(ctx, rc, false);
    if (bokehdump::inModes(kBokehDumpModesV1.depthYuv, p.debugMode) || p.dumpCalibImg) {
        // Written before collectEngine changes main, so the dump shows the frame that the depth
        // was computed from.
        dumpDepthYuvToFileV1(ctx->dumpId, &main);
    }
    collectEngine(ctx, request, main);
    if (p.debugMode != 0 || p.dumpCalibImg) bokehDebugProcessV1(ctx, request);
    // With one luma buffer for input and output, the effect would overwrite pixels it still has to
    // read, hence the private copy. Separate buffers skip the copy through the short circuit.
    if (main.Y == ctx->output.Y && !bokehCopyMainImage(ctx->inputCopy, main, kBokehNV12)) {
        DIZ_LOGE(ALGO_BOKEH, "pY is NULL !");
        return failure(ctx, -1, true);
    }
    // The step needs both the support flag and the entry point. Once taken, it is called even for
    // effect 0, and its failure ends the run.
    if (ctx->aiColorSupported != 0 && f.bokehSetAIColorEffect != nullptr) {
        if ((rc = f.bokehSetAIColorEffect(h, effect)) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "failed to do AIColor effect");
            return rc;
        }
        DIZ_LOGI(ALGO_BOKEH, "AIColor Success, effect = %d", effect);
    }
    // Optional as well, but a failure here is only logged and the effect is still rendered.
    if (f.bokehSetBackgroundSaturation != nullptr &&
        f.bokehSetBackgroundSaturation(h, p.refocusParam.blur_intensity) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to backgroundsaturation effect");
    }
    if ((rc = f.bokehdvAridoEffect(h, &main, &ctx->output, &ctx->depthMap, &focus)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to do bokeh effect");
        // Reported before returning, while ctx still holds the depth map and parameters of this
        // run.
        bokehEffectFailureReportV1(ctx, request, main, ctx->output, rc);
        return rc;
    }
    DIZ_LOGI(ALGO_BOKEH, "bokeh proc done, copy output frame");
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

// Returns 0 on every path, so it cannot fail a capture. bokehAlgoProcessV1 calls it after
// collectEngine, so the main image it dumps already carries any collected result.
int bokehDebugProcessV1(Vbokeh* ctx, AlgoProcessData* request) {
    if (ctx == nullptr || request == nullptr) return 0;
    BokehParam& p = ctx->param;
    DIZ_LOGI(ALGO_BOKEH, "debugMode:%d,dump_calib_img:%d", p.debugMode, p.dumpCalibImg);
    const int mode = p.debugMode;
    // The calibration-image switch lets the dump through even in a debug mode outside the input
    // mask.
    if (!bokehdump::inModes(kBokehDumpModesV1.input, mode) && !p.dumpCalibImg) return 0;
    // Reads gravity again, this time into the parameter block, because that block is handed to the
    // dump below.
    if (bokehReadGravity(request, p.gravity)) {
        DIZ_LOGD(ALGO_BOKEH, "Dump  com.tavro.nscdata.gravity success X:%f,Y:%f,Z:%f", static_cast<double>(p.gravity[0]),
                 static_cast<double>(p.gravity[1]), static_cast<double>(p.gravity[2]));
    } else {
        DIZ_LOGE(ALGO_BOKEH, "Dump process get meta data [%s] fail", "com.tavro.nscdata.gravity");
    }
    p.exposureTime = 0.0f;
    const int master = request->frameIndex;
    // The slave file gets its own frame number: frameIndex 10 with slaveOffset 3 gives 10 for the
    // master and 13 for the slave.
    dumpInputToFileV1(ctx->dumpId, &ctx->master, static_cast<unsigned>(master), &ctx->slave,
                      static_cast<unsigned>(master + p.slaveOffset), &ctx->output, &p);
    return 0;
}

}  // namespace bokehv1
}  // namespace android
