// Image preparation of a generation-1 bokeh capture: the dump id, frame indexes, the start of
// the capture's engine, the master, slave and output image records, faces and refocus.
#include <algorithm>
#include <memory>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/VimvAridoEngineSteps.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v1/bokeh/VimvAridoBlurV1.h"
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"
#include "bokeh/v1/bokeh/VimvAridoProcessV1.h"

namespace android {
namespace bokehv1 {

namespace {

// Whole seconds of the host's monotonic clock, modulo 10000.
int32_t monotonicDumpId() { return static_cast<int32_t>(bokehdump::monotonicMs() / 1000 % 10000); }

// The denoise with its base-frame request; the frame select becomes the engine's choice.
int startDenoise(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta, std::vector<DizBufferPlanes>& frames) {
    // The default -1 asks for no particular base frame. With three frames, -1, 0, 1 and 2 pass,
    // and 3 or -2 is refused before the engine is touched.
    const int ref = bokehParamInt(request, "ref_frame_index", -1);
    const int count = static_cast<int>(frames.size());
    if (ref < -1 || ref >= count) {
        DIZ_LOGE(ALGO_BOKEH, "ref_frame_index %d outside the %d frames", ref, count);
        return -1;
    }
    multiframeDenoiseEngine& md = ctx->mdEngine;
    md.debugMode = ctx->param.debugMode;
    md.captureId = static_cast<uint64_t>(ctx->dumpId);
    BokehMdParam* param = bokehMdAllocSetupParamV1(&ctx->param, request, meta, frames);
    // This field works both ways: it carries the requested frame in and is read back after the run
    // as the frame used.
    md.refIndex = ref;
    bokehMdDoDenoiseV1(&md, param, meta, request);
    ctx->param.frameSelect = std::max(md.refIndex, 0);  // no base frame: frame 0
    bokehMdFreeParamV1(param);
    return 0;
}

// The two-frame HDR over locked frames 0 and 1, each slot with its own frame's geometry.
void startHdr(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta, std::vector<DizBufferPlanes>& frames) {
    auto set = std::make_unique<p_buffer_construct_t>();
    set->frameCount = set->frameCount2 = 2;
    bokehFillBufferSlot(set->slots[0], frames[0], frames[0]);
    bokehFillBufferSlot(set->slots[1], frames[1], frames[1]);
    hdr_2frame_engine& hdr = ctx->hdrEngine;
    bokehHdrPrepareDebugV1(&hdr, ctx->param.debugMode, ctx->dumpId);
    // Inputs are dumped before the engine starts.
    if (bokehdump::inModes(kBokehDumpModesV1.hdrInput, ctx->param.debugMode))
        dumpHdrInputToFileV1(ctx->dumpId, set.get());
    bokeh_hdr_init_arcsoft_param_V1(&hdr, set.get(), &meta->faceInfo, request->cameraId);
    bokehHdrProcessV1(&hdr);
}

void startLowLight(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta, std::vector<DizBufferPlanes>& frames) {
    hdr_5frame_engine& ll = ctx->llhdrEngine;
    ll.debugMode = ctx->param.debugMode;
    ll.captureId = static_cast<uint64_t>(ctx->dumpId);
    bokehLLHdrAllocSetupParamV1(&ll, request, meta, frames);
    bokehLLHdrProcessV1(&ll);
    // The selection is fixed at the third frame here, and the index check in fillBokehImageInfoV1
    // follows, so it sees this value.
    ctx->param.frameSelect = 2;
}

void fillFaces(BokehMetaData* meta, int index, image_metadata_t* out) {
    // The crop is a local value for this one camera, with the index limited to 0 to 7. A face
    // failure is logged and the capture goes on; the message says master for the slave as well.
    APSRECT crop = bokehCropFrame(meta->inputMeta.cameraMetadata[std::clamp(index, 0, 7)].ifeAppliedCrop);
    const int rc = bokehFillFaceInfoV1(meta, &crop, out);
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "get pMaster face info fail, rc=%d", rc);
}

}  // namespace

int formatVimoTvAridoV1(int format) { return formatVimoTvArido(format); }

int getSlaveOffsetV1(AlgoProcessData* request) { return getSlaveOffset(request); }

bool isSimulateModeV1(int debugMode) { return isSimulateMode(debugMode); }

image_data_t* bokehInitImageDataV1(image_data_t* image, DizBufferPlanes& planes) {
    return bokehInitImageRecord(image, planes);
}

void bokehConfigIndexV1(Vbokeh* ctx, AlgoProcessData* request, int& slaveOffset) {
    bokehConfigFrameIndex(ctx->param, request, ctx->param.hdrEnable != 0, slaveOffset);
}

void bokehFillImageDataV1(Vbokeh* ctx, AlgoProcessData*, std::vector<DizBufferPlanes>& frames) {
    bokehFillImageRecords(ctx, frames);
}

// Ends the engine that fillBokehImageInfoV1 started when no picture is wanted from it. The flags
// are tested in the same order as there, so the engine ended is the one started.
void bokehFinishEnginesV1(Vbokeh* ctx) {
    const BokehParam& p = ctx->param;
    if (p.mdEnable) {
        bokehEndDenoiseRun<image_data_t>(ctx->mdEngine, nullptr);
    } else if (p.hdrEnable) {
        bokehEndHdrRun(ctx->hdrEngine, bokeh_hdr_wait_for_routine_done_V1, bokeh_hdr_destory_engine_V1);
    } else if (p.llhdrEnable) {
        bokehEndLowLightRun(ctx->llhdrEngine);
    }
}

// Prepares the context for bokehDoProcessV1. The order matters: dump id, frame indexes, engine
// start, index check, image records, then faces and refocus. On -1 no engine is left running.
int fillBokehImageInfoV1(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta,
                         std::vector<DizBufferPlanes>& frames) {
    BokehParam& p = ctx->param;
    // Has to be set before an engine starts, because the engines take it as their capture id. A
    // clock of 123456789 ms gives 123456 s and so id 3456; ids repeat after 10000 seconds.
    ctx->dumpId = monotonicDumpId();
    // Clears the previous capture's choice, which would otherwise remain when no engine is
    // enabled.
    p.frameSelect = 0;
    DIZ_LOGI(ALGO_LAO, "mdEnable:%d, hdrEnable:%d, llhdrEnable:%d, %p", p.mdEnable, p.hdrEnable, p.llhdrEnable,
             static_cast<void*>(&p));
    int offset = 0;
    bokehConfigIndexV1(ctx, request, offset);
    if (p.mdEnable) {
        // A direct return is enough, since a refused reference index means that the denoise never
        // started.
        if (startDenoise(ctx, request, meta, frames) != 0) return -1;
    } else if (p.hdrEnable) {
        startHdr(ctx, request, meta, frames);
    } else if (p.llhdrEnable) {
        startLowLight(ctx, request, meta, frames);
    }
    // This can only be tested once the engine has settled frameSelect. By then the engine may be
    // running, so it is ended before giving up.
    if (!bokehFrameIndexesHeld(p, frames.size())) {
        bokehFinishEnginesV1(ctx);
        return -1;
    }
    bokehFillImageDataV1(ctx, request, frames);
    DIZ_LOGI(ALGO_LAO, "masterIndex:%d", meta->masterIndex);
    fillFaces(meta, meta->masterIndex, &ctx->master.meta);
    fillFaces(meta, meta->slaveIndex, &ctx->slave.meta);
    // Simulated captures set up refocus from the parameters alone, which keeps metadata from
    // replacing replayed values. Other captures derive it from the metadata.
    if (isSimulateModeV1(p.debugMode)) {
        configSimulateModeRefocusParamsV1(&p);
    } else {
        configRefocusParamsV1(ctx, meta);
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

}  // namespace bokehv1
}  // namespace android
