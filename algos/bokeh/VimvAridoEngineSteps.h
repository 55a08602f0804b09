// Engine steps both generations' bokeh captures share: a run's result collected into an image
// and the run finished, in the bypass, the process core and its failure exit.
#pragma once

#include <functional>

#include "DIZInterfaceLog.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/v0/bokeh/VimvAridoEngines.h"

namespace android {

// Called with the finished run before the engine is destroyed (the after-denoise dumps).
using BokehDenoiseDone = std::function<void(const multiframeDenoiseEngine&)>;

// Bypass: a started denoise run's result over out; the engine destroyed.
template <typename Image>
void bokehBypassDenoise(multiframeDenoiseEngine& md, const Image& out, const BokehDenoiseDone& done = {}) {
    const bool finished = md.sync.started != 0 && bokehMdWaitForRoutineDone(&md);
    if (finished && md.outBuffer != nullptr && out.Y != nullptr) {
        bokehCopyFrameInto(out, md.outBuffer, md.outSize);
        if (done) done(md);
        DIZ_LOGI(ALGO_BOKEH, "multiframe  proc done, copy output frame");
    } else {
        DIZ_LOGE(ALGO_BOKEH, "multiframe denoise timeout or not started md_done: %d", finished ? 1 : 0);
    }
    bokehMdDestoryEngine(&md);
}

// Bypass: the low-light run's result over out (bounded by both buffers); the engine destroyed.
template <typename Image>
void bokehBypassLowLight(hdr_5frame_engine& ll, const Image& out) {
    if (bokehLLHdrWaitForRoutineDone(&ll)) {
        DIZ_LOGI(ALGO_BOKEH, "llhdr proc done, copy output frame");
        bokehCopyFrameInto(out, ll.outBuffer, ll.outSize);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "hdr timeout or not started hdr_done:%d", 0);
    }
    bokehLLHdrDestoryEngine(&ll);
}

// Process core: the low-light run's result into the main image; the engine destroyed.
template <typename Image>
void bokehCollectLowLight(hdr_5frame_engine& ll, const Image& main) {
    if (bokehLLHdrWaitForRoutineDone(&ll)) {
        DIZ_LOGI(ALGO_BOKEH, "llhdr proc done, copy output frame stride:%u,scanline:%u", main.stride, main.scanline);
        bokehCopyFrameInto(main, ll.outBuffer, ll.outSize);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "llhdr timeout or not started");
    }
    bokehLLHdrDestoryEngine(&ll);
}

// Process core: a started denoise run's result into the main image (with the base-frame line
// when asked); the engine destroyed.
template <typename Image>
void bokehCollectDenoise(multiframeDenoiseEngine& md, const Image& main, bool selectLine,
                         const BokehDenoiseDone& done = {}) {
    if (md.sync.started != 0 && bokehMdWaitForRoutineDone(&md)) {
        if (selectLine) DIZ_LOGI(ALGO_BOKEH, "VD denoise select_frame %d  frame_used:%d", md.refIndex, md.framesUsed);
        DIZ_LOGI(ALGO_BOKEH, "multiframe  proc done, copy output frame");
        bokehCopyFrameInto(main, md.outBuffer, md.outSize);
        if (done) done(md);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "multiframe denoise timeout or not started");
    }
    bokehMdDestoryEngine(&md);
}

// Failure exit: the denoise run waited for, its result over copyTo when given, and destroyed.
// Destroyed also when not done, in both generations: left, the run would keep its buffers, and
// the destroy joins the worker before it frees them.
template <typename Image>
void bokehEndDenoiseRun(multiframeDenoiseEngine& md, const Image* copyTo) {
    if (bokehMdWaitForRoutineDone(&md)) {
        if (copyTo != nullptr) {
            DIZ_LOGI(ALGO_BOKEH, "process_fail multiframe  proc done, copy output frame");
            bokehCopyFrameInto(*copyTo, md.outBuffer, md.outSize);
        }
        DIZ_LOGI(ALGO_BOKEH, "call bokeh_md_destory_engine to free buffer");
    } else {
        DIZ_LOGE(ALGO_BOKEH, "multiframe denoise timeout or not started");
    }
    bokehMdDestoryEngine(&md);
}

// Failure exit: the two-frame HDR run waited for (with the generation's wait) and destroyed.
inline void bokehEndHdrRun(hdr_2frame_engine& hdr, bool (*wait)(hdr_2frame_engine*),
                           void (*destroy)(hdr_2frame_engine*)) {
    if (wait(&hdr)) {
        DIZ_LOGI(ALGO_BOKEH, "call bokeh_hdr_destory_engine");
    } else {
        DIZ_LOGE(ALGO_BOKEH, "hdr timeout or not started");
    }
    destroy(&hdr);
}

// Failure exit: the low-light run waited for and destroyed.
inline void bokehEndLowLightRun(hdr_5frame_engine& ll) {
    if (bokehLLHdrWaitForRoutineDone(&ll)) {
        DIZ_LOGI(ALGO_BOKEH, "call bokehLLHdrDestoryEngine");
    } else {
        DIZ_LOGE(ALGO_BOKEH, "llhdr timeout or not started");
    }
    bokehLLHdrDestoryEngine(&ll);
}

}  // namespace android
