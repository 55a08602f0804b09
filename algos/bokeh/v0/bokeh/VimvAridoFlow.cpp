// The generation-0 bokeh capture flow: the rear and front entries, process or bypass, and the
// end of denoise-then-HDR.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/v0/bokeh/VimvAridoDebug.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/VimvAridoEngineSteps.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"


namespace android {

namespace {

constexpr int kDefaultOperationMode = 0x8011;

// Bytes of a 4:2:0 frame, padding included: stride 4096 and scanline 3072 give 12582912 luma bytes
// and 18874368 in all. The product is formed in 64 bits so that the multiplication by 3 cannot
// overflow an int before the halving.
int frameBytes(const image_data_t& image) {
    return static_cast<int>(static_cast<int64_t>(image.stride) * image.scanline * 3 / 2);
}

// Shared body of the rear and front entries. It answers -1 for a null request, a bad frame count
// or frames that cannot be locked, -2 without a loaded library or when the metadata cannot be set
// up, and otherwise the status of the fill and process steps.
int processSide(bool front, AlgoProcessData* request) {
    DIZTraceScope trace(front ? "frontBokehProcess" : "bokehProcess");
    if (request == nullptr) {
        BOKEH_SIDE_LOG(front, DIZ_LOGE, "input param is NULL");
        return -1;
    }
    if (front) {
        DIZ_LOGI(ALGO_FRONTBOKEH, "E");
    } else {
        const int mode = bokehParamInt(request, "operation_mode", kDefaultOperationMode);
        const int registered = g_pBokeh != nullptr ? g_pBokeh->param.operationMode : 0;
        DIZ_LOGI(ALGO_BOKEH, "E. operation mode: 0x%x, register operation mode: 0x%x", mode, registered);
        // Without a rear context there is nothing to re-register: the not-loaded exit follows.
        if (g_pBokeh != nullptr && mode != registered) {
            dvAridoUnregister(request);
            dvAridoRegister(request);
        }
    }
    // Read only after the re-registration above, so that ctx is the context it left behind and not
    // one that was just unregistered.
    Vbokeh* ctx = front ? g_pFrontBokeh : g_pBokeh;
    if (ctx == nullptr || ctx->libHandle == nullptr) {
        if (front) {
            DIZ_LOGE(ALGO_FRONTBOKEH, "front bokeh library is not loaded, exit");
        } else {
            DIZ_LOGE(ALGO_BOKEH, "bokeh library is not loaded, exit");
        }
        return -2;
    }
    // Fewer than two frames (or more than the request's slots) end here with the process step's
    // status and line, before any frame is locked: the image step would read a missing slave.
    if (request->frameNum < 2 || request->frameNum > kBokehMaxInputFrames) {
        DIZ_LOGE(ALGO_BOKEH, "input is not enough");
        return -1;
    }
    bokehLogInputFrames(request, front);
    auto meta = std::make_unique<BokehMetaData>();
    if (bokehInitMetaData(request, meta.get()) != 0) {
        if (front) {
            DIZ_LOGE(ALGO_FRONTBOKEH, "front bokehInitMetaData fail, exit");
        } else {
            DIZ_LOGE(ALGO_BOKEH, "bokehInitMetaData fail, exit");
        }
        return -2;
    }
    bokehSetupParameters(ctx, request, meta.get());
    // The object stays in scope to the end of the function, so it outlives the fill, the
    // processing and the output dump. Moving it into a narrower block would end it before they are
    // done.
    BokehLockedFrames locked(request);
    if (!locked.lock()) return -1;
    if (!front) {
        const std::string filter = bokehParamText(request, "filter_type");
        // Written on every rear capture that gets this far, so a request without this filter
        // clears the flag set by an earlier one. The front side leaves the flag alone.
        ctx->param.neonEnable = filter == "neon-2020.cube.rgb.bin" ? 1 : 0;
        if (ctx->param.neonEnable) DIZ_LOGI(ALGO_BOKEH, "Bokeh Neon Enabled");
    }
    // Processing runs only after a successful fill. A failure is logged but does not return here,
    // because the copy freed below must be released on that path too.
    int status = fillBokehImageInfo(ctx, request, meta.get(), locked.frames);
    if (status == 0) status = bokehDoProcess(ctx, request);
    if (status != 0) {
        if (front) {
            DIZ_LOGE(ALGO_FRONTBOKEH, "failed to do front bokeh process");
        } else {
            DIZ_LOGE(ALGO_BOKEH, "failed to do bokeh process");
        }
    }
    // The mask holds bits 2 and 8, which is 0x104. Mode 8 shifts it to 1 and dumps; mode 3 shifts
    // it to 0x20, whose lowest bit is 0, and does not. The status is not consulted, so a failed
    // run is dumped as well.
    if (bokehdump::inModes(bokehdump::kBokehDumpModes.output, ctx->param.debugMode)) bokehDebugOutput(ctx);
    bokehFreeMainCopy(ctx->inputCopy);
    BOKEH_SIDE_LOG(front, DIZ_LOGI, "X");
    return status;
}

// The bypass: the pre-process result, or the master frame, into the output image.
void bypass(Vbokeh* ctx, AlgoProcessData* request) {
    BokehParam& p = ctx->param;
    // One branch runs, and the order decides when several flags are set: multi-frame denoise wins
    // over HDR, and HDR over the two combined forms. With no flag set there is no engine result to
    // collect, so the master frame is copied unchanged.
    if (p.isMultiFrame) {
        bokehBypassDenoise(ctx->mdEngine, ctx->output, [&](const multiframeDenoiseEngine& md) {
            if (!bokehdump::inModes(bokehdump::kBokehDumpModes.afterDenoiseStep, p.debugMode)) return;
            dumpAfterMultiframeDenoiseToFile(md.captureId, &ctx->output, p.frameSelect, md.framesUsed);
        });
    } else if (p.isHdr) {
        bokehFinishHdr(ctx, request, ctx->output, ctx->master, BokehHdrEnd::Bypass);
    } else if (p.isMdHdrAsHdr) {
        bokehBypassLowLight(ctx->llhdrEngine, ctx->output);
    } else if (p.isMdHdr) {
        // Destination 0 sends the merged frame to the output image; 1 would put it into the
        // master.
        mdHdrEnd(ctx, request, 0);
    } else {
        bokehCopyFrame(ctx->output, ctx->master.Y, frameBytes(ctx->master));
    }
}

}  // namespace

int dvAridoProcess(AlgoProcessData* request) { return processSide(false, request); }
int doFrontBokehProcess(AlgoProcessData* request) { return processSide(true, request); }

// Checks its arguments again because it can be called without going through processSide. The
// result is the algorithm's status, or 0 when the bypass was taken.
int bokehDoProcess(Vbokeh* ctx, AlgoProcessData* request) {
    if (ctx == nullptr || request == nullptr) return -1;
    if (request->frameNum <= 1) {
        DIZ_LOGE(ALGO_BOKEH, "input is not enough");
        return -1;
    }
    DIZTraceScope trace("bokehDoProcess");
    DIZ_LOGI(ALGO_BOKEH, "E");
    AutoTimeCalculater timer("VimvArido", 0, 0);
    bool needless = false;
    const BokehParam& p = ctx->param;
    // The replay of modes 3 and 6 comes before the choice below, which then reads calibState as
    // the replay left it.
    if (p.debugMode == 3 || p.debugMode == 6) bokehReplayCapture(ctx);
    if (bokehWantsAlgorithm(request, p.debugMode, ctx->calibState, &needless)) {
        const int status = bokehAlgoProcess(ctx, request);
        DIZ_LOGI(ALGO_BOKEH, "X");
        return status;
    }
    DIZ_LOGI(ALGO_BOKEH, "debug.mode: %d, calibdata: %d, bokeh needless:%d, calibdata or rtb is invalid", p.debugMode,
             ctx->calibState, needless ? 1 : 0);
    // Skipping the algorithm is not an error: the output is filled by the bypass and the capture
    // reports 0, whatever the engines answered.
    bypass(ctx, request);
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

// Ends a two-frame HDR run for the process core, the bypass and the combined flow; end only
// selects the wording of the failure line. When the run is not done, dest is not written here and
// no crop is applied, yet the dumps and the destroy still follow.
void bokehFinishHdr(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& dest, const image_data_t& cropOf,
                    BokehHdrEnd end) {
    hdr_2frame_engine& hdr = ctx->hdrEngine;
    if (bokeh_hdr_wait_for_routine_done(&hdr)) {
        DIZ_LOGI(ALGO_BOKEH, "hdr proc done, copy output frame");
        bokehCopyFrame(dest, hdr.outBuffer, hdr.outSize);
        bokehApplyHdrCrop(hdr.validArea, cropOf, request);
    } else {
        if (end == BokehHdrEnd::Core) {
            DIZ_LOGE(ALGO_BOKEH, "hdr timeout or not started");
        } else {
            DIZ_LOGE(ALGO_BOKEH, "%s timeout or not started hdr_done:%d", end == BokehHdrEnd::Combined ? "chdr" : "hdr", 0);
        }
    }
    const int mode = ctx->param.debugMode;
    if (bokehdump::inModes(bokehdump::kBokehDumpModes.hdrOutput, mode)) {
        // A negative size is raised to 0 first, since casting -1 straight to unsigned would ask
        // for 4294967295 bytes.
        dumpHdrOutputToFile(ctx->captureId, hdr.outBuffer, static_cast<unsigned>(std::max(hdr.outSize, 0)), mode);
        dumpHdrParamTxt(ctx, request);
    }
    // Has to stay last: the frame copy, the crop and the dumps above all read the engine's buffer
    // or fields.
    bokeh_hdr_destory_engine(&hdr);
}

// Destination 1 overwrites the master with the merged frame, and any other value writes the output
// image. The crop refers to the master's geometry in both cases.
void mdHdrEnd(Vbokeh* ctx, AlgoProcessData* request, int destination) {
    if (ctx == nullptr || request == nullptr) return;
    bokehFinishHdr(ctx, request, destination == 1 ? ctx->master : ctx->output, ctx->master,
                   BokehHdrEnd::Combined);
}

}  // namespace android
