// Image preparation of a generation-0 bokeh capture: frame indexes, the master, slave and output
// image records, the start of the capture's pre-process engine, faces and refocus.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvAridoDenoise.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoInputDump.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"

namespace android {

namespace {

constexpr int kMaxFrames = 24;

int refFrameIndex(AlgoProcessData* request) {
    return request->pParamsHolder != nullptr ? request->pParamsHolder->get<int>("ref_frame_index", -1) : -1;
}

}  // namespace

void bokehFinishEngines(Vbokeh* ctx) {
    const BokehParam& p = ctx->param;
    if (p.isMultiFrame || p.isMdHdr) {
        bokehMdWaitForRoutineDone(&ctx->mdEngine);
        bokehMdDestoryEngine(&ctx->mdEngine);
    }
    if (p.isHdr || p.isMdHdr) {
        bokeh_hdr_wait_for_routine_done(&ctx->hdrEngine);
        bokeh_hdr_destory_engine(&ctx->hdrEngine);
    }
    if (p.isMdHdrAsHdr) {
        bokehLLHdrWaitForRoutineDone(&ctx->llhdrEngine);
        bokehLLHdrDestoryEngine(&ctx->llhdrEngine);
    }
}

namespace {

// A zeroed buffer set of the two frames (records 0 and 1 take frame g's geometry).
p_buffer_construct_t* twoFrameSet(DizBufferPlanes& a, DizBufferPlanes& b, const DizBufferPlanes& g) {
    auto* set = static_cast<p_buffer_construct_t*>(
        DIZMemTrace::Native::calloc(1, sizeof(p_buffer_construct_t), dizBaseName(__FILE__), __LINE__));
    if (set == nullptr) return nullptr;
    set->frameCount = set->frameCount2 = 2;
    bokehFillBufferSlot(set->slots[0], a, g);
    bokehFillBufferSlot(set->slots[1], b, g);
    return set;
}

int startHdr(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta, p_buffer_construct_t* set) {
    if (set == nullptr) return -1;
    ctx->hdrEngine.debugMode = ctx->param.debugMode;
    ctx->hdrEngine.captureId = ctx->captureId;
    ctx->hdrEngine.outSize = static_cast<int32_t>(set->slots[0].size);
    if (bokehdump::inModes(bokehdump::kBokehDumpModes.hdrInput, ctx->param.debugMode)) {
        dumpHdrInputToFile(ctx->captureId, set);
    }
    bokeh_hdr_init_arcsoft_param(&ctx->hdrEngine, set, &meta->faceInfo, request->cameraId);
    const int rc = bokehHdrProcess(&ctx->hdrEngine);
    DIZMemTrace::Native::free(set, dizBaseName(__FILE__), __LINE__);
    return rc;
}

// Starts the denoise with its reference frame; the frame select becomes the engine's choice.
void startDenoise(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta, std::vector<DizBufferPlanes>& frames,
                  int ref) {
    multiframeDenoiseEngine& md = ctx->mdEngine;
    md.debugMode = ctx->param.debugMode;
    md.captureId = ctx->captureId;
    BokehMdParam* param = bokehMdAllocSetupParam(&ctx->param, request, meta, frames);
    md.refIndex = ref;
    bokehMdDoDenoise(&md, param, meta, request);
    ctx->param.frameSelect = md.refIndex;
    bokehMdFreeParam(param);
}

}  // namespace

int formatVimoTvArido(int format) {
    switch (format) {
        case 17: return kBokehNV21;
        case 35: return kBokehNV12;
        default:
            DIZ_LOGW(ALGO_BOKEH, "unknown format:%d", format);
            return kBokehNV21;
    }
}

int getSlaveOffset(AlgoProcessData* request) { return request != nullptr ? request->frameNum / 2 : 0; }

bool isSimulateMode(int debugMode) {
    return debugMode == 3 || debugMode == 4 || debugMode == 6 || debugMode == 9 || debugMode == 11;
}

image_data_t* bokehInitImageData(image_data_t* image, DizBufferPlanes& planes) {
    return bokehInitImageRecord(image, planes);
}

void bokehConfigIndex(Vbokeh* ctx, AlgoProcessData* request, int& slaveOffset) {
    bokehConfigFrameIndex(ctx->param, request, ctx->param.isHdr != 0, slaveOffset);
}

void bokehFillImageData(Vbokeh* ctx, AlgoProcessData*, std::vector<DizBufferPlanes>& frames) {
    bokehFillImageRecords(ctx, frames);
}

int mdHdrProcess(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta, std::vector<DizBufferPlanes>& frames) {
    BokehParam& p = ctx->param;
    const int s = p.slaveOffset;
    const int last = s - 1;
    // The HDR pairs frame 0 with the last master frame: both must exist.
    if (s < 2 || last >= static_cast<int>(frames.size()) || last >= kMaxFrames) {
        DIZ_LOGE(ALGO_BOKEH, "mdhdr needs a slave offset of 2 or more, got %d", s);
        return -1;
    }
    multiframeDenoiseEngine& md = ctx->mdEngine;
    startDenoise(ctx, request, meta, frames, s - 2);
    const bool done = bokehMdWaitForRoutineDone(&md);
    if (done && md.outBuffer != nullptr && frames[0].planes[0].data != nullptr) {
        const uint32_t bytes = frames[0].planes[0].rowStride * frames[0].planes[0].scanline * 3u / 2u;
        std::memcpy(frames[0].planes[0].data, md.outBuffer, std::min<uint32_t>(bytes, static_cast<uint32_t>(std::max(0, md.outSize))));
        ctx->output.stride = static_cast<int32_t>(frames[0].planes[0].rowStride);
        ctx->output.scanline = static_cast<int32_t>(frames[0].planes[0].scanline);
        ctx->output.Y = static_cast<uint8_t*>(frames[0].planes[0].data);
        // The denoise result was not dumped on this path.
        if (bokehdump::inModes(bokehdump::kBokehDumpModes.afterDenoiseStep, p.debugMode))
            dumpAfterMultiframeDenoiseToFile(md.captureId, &ctx->output, p.frameSelect, md.framesUsed);
        DIZ_LOGI(ALGO_BOKEH, "multiframe  proc done, copy output frame, frame select is %d", p.frameSelect);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "multiframe denoise timeout or not started md_done: %d", done ? 1 : 0);
    }
    bokehMdDestoryEngine(&md);
    if (last != 1) {
        std::swap(frames[1], frames[last]);
        std::swap(p.inputEvList[1], p.inputEvList[last]);
    }
    return startHdr(ctx, request, meta, twoFrameSet(frames[0], frames[1], frames[last]));
}

int fillBokehImageInfo(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta,
                       std::vector<DizBufferPlanes>& frames) {
    BokehParam& p = ctx->param;
    p.frameSelect = 0;
    char text[200] = {};
    getFormatTime(text, sizeof(text));
    ctx->captureId = std::strtoull(text, nullptr, 10);
    DIZ_LOGI(ALGO_LAO, "mdEnable:%d, hdrEnable:%d, llhdrEnable:%d, mdhdrEnable:%d, %p", p.isMultiFrame, p.isHdr,
             p.isMdHdrAsHdr, p.isMdHdr, static_cast<void*>(&p));
    int offset = 0;
    bokehConfigIndex(ctx, request, offset);
    const int count = static_cast<int>(frames.size());

    if (p.isMultiFrame) {
        const int ref = refFrameIndex(request);
        if (ref < -1 || ref >= std::min(count, kMaxFrames)) {
            DIZ_LOGE(ALGO_BOKEH, "ref_frame_index %d outside the %d frames", ref, count);
            return -1;
        }
        startDenoise(ctx, request, meta, frames, ref);
    } else if (p.isHdr) {
        startHdr(ctx, request, meta, twoFrameSet(frames[0], frames[1], frames[0]));
    } else if (p.isMdHdrAsHdr) {
        ctx->llhdrEngine.debugMode = p.debugMode;
        ctx->llhdrEngine.captureId = ctx->captureId;
        bokehLLHdrAllocSetupParam(&ctx->llhdrEngine, request, meta, frames);
        bokehLLHdrProcess(&ctx->llhdrEngine);
        p.frameSelect = 2;
    } else if (p.isMdHdr) {
        // Fewer than two master frames leave no frame to pair: the capture stops (a failed HDR start does not).
        if (mdHdrProcess(ctx, request, meta, frames) != 0 && p.slaveOffset < 2) return -1;
    }

    if (p.frameSelect < 0) p.frameSelect = 0;  // a denoise without a base frame keeps frame 0
    if (!bokehFrameIndexesHeld(p, frames.size())) {
        bokehFinishEngines(ctx);
        return -1;
    }
    bokehFillImageData(ctx, request, frames);
    DIZ_LOGI(ALGO_LAO, "masterIndex:%d", meta->masterIndex);
    const CameraMetadataDIZ* cams = meta->inputMeta.cameraMetadata;
    APSRECT masterCrop = bokehCropFrame(cams[std::clamp(meta->masterIndex, 0, 7)].ifeAppliedCrop);
    APSRECT slaveCrop = bokehCropFrame(cams[std::clamp(meta->slaveIndex, 0, 7)].ifeAppliedCrop);
    // The face fill scales the metadata faces by each camera's applied crop and returns nothing,
    // so no face failure is logged here.
    bokehFillFaceInfo(meta, &masterCrop, &ctx->master.meta);
    bokehFillFaceInfo(meta, &slaveCrop, &ctx->slave.meta);
    if (isSimulateMode(p.debugMode)) {
        configSimulateModeRefocusParams(&p);
    } else {
        configRefocusParams(ctx, meta);
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

int bokehDebugProcess(Vbokeh* ctx, AlgoProcessData* request) {
    BokehParam& p = ctx->param;
    DIZ_LOGI(ALGO_BOKEH, "debugMode:%d,dump_calib_img:%d", p.debugMode, p.dumpCalibImg);
    const int mode = p.debugMode;
    if (!bokehdump::inModes(bokehdump::kBokehDumpModes.input, mode) && !p.dumpCalibImg) return 0;
    std::fill(std::begin(p.gravity), std::end(p.gravity), 0.0f);
    size_t count = 0;
    if (auto* g = static_cast<const float*>(bokehGetMetaData(request, "com.tavro.nscdata.gravity", &count));
        g != nullptr && count >= 3) {
        std::copy(g, g + 3, p.gravity);
        DIZ_LOGD(ALGO_BOKEH, "Dump  com.tavro.nscdata.gravity success X:%f,Y:%f,Z:%f", static_cast<double>(g[0]),
                 static_cast<double>(g[1]), static_cast<double>(g[2]));
    } else {
        DIZ_LOGI(ALGO_BOKEH, "Dump process get meta data [%s] fail", "com.tavro.nscdata.gravity");
    }
    p.exp_time = 0.0f;
    p.f_num = request->pParamsHolder != nullptr ? request->pParamsHolder->get<float>("blur_show", 16.0f) : 16.0f;
    const int idx = refFrameIndex(request);
    p.refIndexEV = idx >= 0 && idx < kMaxFrames ? p.inputEvList[idx] : 0;
    p.minEV = 0;
    for (int i = 0; i < std::min(request->frameNum, kMaxFrames); ++i) p.minEV = std::min(p.minEV, p.inputEvList[i]);
    // The files carry the request's frame index, not the frame chosen as master.
    const int master = request->frameIndex;
    dumpInputToFile(ctx->captureId, &ctx->master, static_cast<unsigned>(master), &ctx->slave,
                    static_cast<unsigned>(master + p.slaveOffset), &ctx->output, &p);
    return 0;
}

APSRECT bokehCropFrame(const BokehRegion& r) {
    auto held = [](int32_t v) { return static_cast<uint32_t>(std::max(v, 0)); };
    return APSRECT{held(r.left), held(r.top), held(r.width), held(r.height)};
}

}  // namespace android
