// The generation-1 bokeh capture flow: the rear and front entries and process or bypass.
#include <ctime>
#include <memory>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "bokeh/v1/bokeh/VimvAridoDebugV1.h"
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/VimvAridoEngineSteps.h"
#include "bokeh/v1/bokeh/VimvAridoMetaV1.h"
#include "bokeh/v1/bokeh/VimvAridoProcessV1.h"

namespace android {
namespace bokehv1 {

namespace {

// Size of a 4:2:0 frame: a full luma plane plus half as much chroma. The product is formed in 64
// bits because the factor 3 comes before the division; 4096 by 3072 gives 18874368 bytes.
int frameBytes(const image_data_t& image) {
    return static_cast<int>(static_cast<int64_t>(image.stride) * image.scanline * 3 / 2);
}

// Shared body of the rear and front entries, which differ in the global context they use, the log
// prefix and the rear-only filter check. Metadata and parameters come first, then the frames are
// locked, then the image step starts an engine, and finally the process step consumes its result.
// Captures of one side share one context, whose fields are rewritten along the way.
int processSide(bool front, AlgoProcessData* request) {
    DIZTraceScope trace(front ? "frontBokehProcessV1" : "bokehProcessV1");
    if (request == nullptr) {
        BOKEH_SIDE_LOG(front, DIZ_LOGE, "input param is NULL");
        return -1;
    }
    BOKEH_SIDE_LOG(front, DIZ_LOGI, "E");
    Vbokeh* ctx = front ? g_pFrontBokeh : g_pBokeh;
    if (ctx == nullptr || ctx->libHandle == nullptr) {
        BOKEH_SIDE_LOG(front, DIZ_LOGE, "%sbokeh library is not loaded, exit", front ? "front " : "");
        return -2;
    }
    // The frame count is checked before any frame is read.
    // Fewer than two frames (or more than the request's slots) end here with the process step's
    // status and line, before any frame is locked: the image step would read a missing slave.
    if (request->frameNum < 2 || request->frameNum > kBokehMaxInputFrames) {
        DIZ_LOGE(ALGO_BOKEH, "input is not enough");
        return -1;
    }
    bokehLogInputFrames(request, front);
    auto meta = std::make_unique<BokehMetaData>();
    if (bokehInitMetaDataV1(request, meta.get()) != 0) {
        BOKEH_SIDE_LOG(front, DIZ_LOGE, "%sbokehInitMetaData fail, exit", front ? "front " : "");
        return -2;
    }
    bokehSetupParametersV1(ctx, request, meta.get());
    BokehLockedFrames locked(request);
    if (!locked.lock()) return -1;
    if (!front) {
        // Written on each rear capture that gets this far, so an earlier capture's choice does not
        // carry over.
        ctx->neonEnable = bokehParamText(request, "filter_type") == "neon-2020.cube.rgb.bin" ? 1 : 0;
        if (ctx->neonEnable) DIZ_LOGI(ALGO_BOKEH, "Bokeh Neon Enabled");
    }
    int status = fillBokehImageInfoV1(ctx, request, meta.get(), locked.frames);
    // Processing needs the image records and the engine started by the step before, so it is
    // skipped when that step fails. The failed status is then what the caller receives.
    if (status == 0) status = bokehDoProcessV1(ctx, request);
    if (status != 0) BOKEH_SIDE_LOG(front, DIZ_LOGE, "failed to do %sbokeh process", front ? "front " : "");
    // Runs after the process step because it draws on and dumps the finished output image.
    if (bokehdump::inModes(kBokehDumpModesV1.output, ctx->param.debugMode)) bokehDebugOutputV1(ctx);
    bokehFreeMainCopy(ctx->inputCopy);
    BOKEH_SIDE_LOG(front, DIZ_LOGI, "X");
    return status;
}

// The engine's result, or the master frame, into the output image; the engine is finished.
void bypass(Vbokeh* ctx, AlgoProcessData* request) {
    const BokehParam& p = ctx->param;
    // The branch order must match fillBokehImageInfoV1 and bokehFinishEnginesV1. With two flags
    // set, the first one decides which engine was started, and a different order here would wait
    // on one that was not.
    if (p.mdEnable) {
        bokehBypassDenoise(ctx->mdEngine, ctx->output, [&](const multiframeDenoiseEngine& md) {
            if (!bokehdump::inModes(kBokehDumpModesV1.afterDenoiseStep, p.debugMode)) return;
            dumpAfterMultiframeDenoiseToFileV1(static_cast<int32_t>(md.captureId), &ctx->output, p.frameSelect,
                                               md.framesUsed);
        });
    } else if (p.hdrEnable) {
        hdr_2frame_engine& hdr = ctx->hdrEngine;
        // The output buffer may be read only after the wait succeeds. On a timeout nothing is
        // copied into the output.
        if (bokeh_hdr_wait_for_routine_done_V1(&hdr) && hdr.outBuffer != nullptr) {
            DIZ_LOGI(ALGO_BOKEH, "hdr proc done, copy output frame");
            bokehCopyFrameInto(ctx->output, hdr.outBuffer, hdr.outSize);
        } else {
            DIZ_LOGE(ALGO_BOKEH, "hdr timeout or not started hdr_done:%d", 0);
        }
        // Both dumps read the engine, its buffer and its version text, so they have to precede the
        // destroy call below.
        if (bokehdump::inModes(kBokehDumpModesV1.hdrOutput, p.debugMode)) {
            // A negative size would turn into a huge unsigned length, so it is raised to 0.
            dumpHdrOutputToFileV1(ctx->dumpId, hdr.outBuffer, static_cast<unsigned>(std::max(hdr.outSize, 0)),
                                  p.debugMode);
            dumpHdrParamTxtV1(ctx, request);
        }
        bokeh_hdr_destory_engine_V1(&hdr);
    } else if (p.llhdrEnable) {
        bokehBypassLowLight(ctx->llhdrEngine, ctx->output);
    } else {
        // With no engine enabled, the master frame itself becomes the picture, without blur.
        bokehCopyFrameInto(ctx->output, ctx->master.Y, frameBytes(ctx->master));
    }
}

timespec monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

}  // namespace

int bokehDoProcessV1(Vbokeh* ctx, AlgoProcessData* request) {
    if (ctx == nullptr || request == nullptr) return -1;
    // Repeats the check made in processSide because this function can also be called directly.
    if (request->frameNum <= 1) {
        DIZ_LOGE(ALGO_BOKEH, "input is not enough");
        return -1;
    }
    DIZTraceScope trace("bokehDoProcess");
    DIZ_LOGI(ALGO_BOKEH, "E");
    const timespec start = monotonicNow();
    const BokehParam& p = ctx->param;
    bool needless = false;
    int status = 0;
    // The request, debug mode and calibration state decide whether the blur runs. Otherwise the
    // bypass still delivers a picture, and the status stays 0.
    if (bokehWantsAlgorithm(request, p.debugMode, ctx->calibState, &needless)) {
        status = bokehAlgoProcessV1(ctx, request);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "debug.mode: %d, calibdata: %d, bokeh needless:%d, calibdata or rtb is invalid",
                 p.debugMode, ctx->calibState, needless ? 1 : 0);
        bypass(ctx, request);
    }
    const timespec end = monotonicNow();
    // Each nanosecond part is cut to microseconds before subtracting, and the difference may be
    // negative. From 10 s 900000000 ns to 12 s 100000000 ns this is 2000000 + 100000 - 900000 =
    // 1200000.
    const int64_t us = (static_cast<int64_t>(end.tv_sec) - start.tv_sec) * 1000000 + end.tv_nsec / 1000 -
                       start.tv_nsec / 1000;
    // One global holds the time of the latest run, whether rear or front.
    gProcessTimeUs = static_cast<uint64_t>(us);
    DIZ_LOGI(ALGO_BOKEH, "ret: %d, process_time: %lld", status, static_cast<long long>(us));
    DIZ_LOGI(ALGO_BOKEH, "X");
    return status;
}

}  // namespace bokehv1

int dvAridoProcessV1(AlgoProcessData* request) { return bokehv1::processSide(false, request); }
int doFrontBokehProcessV1(AlgoProcessData* request) { return bokehv1::processSide(true, request); }

}  // namespace android
