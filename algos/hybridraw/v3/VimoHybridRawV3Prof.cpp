// Hybrid raw, staged version: the professional captures (modes 7, 29, 33, 34). Their raw align
// runs the library's first pass over a burst prepared as the second version's professional run
// does (crop-size Bayer RAW16 output, half-crop gray mask, no side tables); their stage one runs
// the fusion pass and hands the Bayer output, the P010, the mask and the library's report to the
// request. The IPE and post stages close the capture as for the other modes.
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRun.h"
#include "hybridraw/v3/HybridRawV3Bokeh.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using namespace hybridraw3;

namespace {

// The failure path of the professional raw align: fallback, stage buffers, pass and hint.
int failProfAlign(AlgoProcessData* data, HybridRawRequestState& state, int status, int64_t start) {
    // The pass is ended and the inputs unlocked before the fallback gets the request, and the
    // buffers are released only after it.
    passState().end();
    unlockInputs(data, state);
    hybridRawFailProcessV3(data, *state.params, gHybridRawObj);
    hybridrawProcessReleaseAllBuffer(data);
    releaseHybridRawVrmsV3(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "failed process_time: %d", static_cast<int>(getPresentTime() - start));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessProfStageOneRawAlign X");
    // The status is handed back unchanged, so callers can return this function's result directly.
    return status;
}

// A library pass's process type, its lines and the reference frame's align result.
void startPass(DIZParamsHolder& p, HybridRawProcess_InputParamsV3& params, const HybridRawProcess_OutputParamsV3& out,
               int processType) {
    // 4 is the raw align pass and 5 the fusion pass. Both run on the same request records, so this
    // word is what tells the library which one it is asked for.
    params.processType = processType;
    DIZ_LOGI(ALGO_HYBRIDRAW, "process img frame num:%d  w h:%d %d, processType:%d, idx:%d bypass:%d!", params.frameNum,
             params.width, params.height, params.processType, params.baseFrameIndex, params.bypass);
    DIZ_LOGI(ALGO_HYBRIDRAW, "outputParams gray img:%p,  fusion img:%p!", static_cast<void*>(out.grayImage),
             static_cast<void*>(out.fusionImage));
    readRefAlignFailed(p, params);
}

// Everything of the first pass after the parameter fill; a failing status (logged) takes the
// failure path.
int prepareProf(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawRequestState& state, int frames, int base,
                bool ultraHdr, int dump) {
    DIZParamsHolder& p = *data->pParamsHolder;
    HybridRawProcess_InputParamsV3& params = *state.params;
    HybridRawProcess_OutputParamsV3& out = *state.out;
    hybridraw::copyZslExif(data, hybridraw::paramOf<int>(p, stageKey(StageKey::DecisionBracketMode)), true);
    if (!allocateP010(object, out)) return -1;
    // Without crop parameters the input's own size is used. The values size both the mask and the
    // Bayer output below.
    const int cropW = p.get<int>("crop_width", params.width);
    const int cropH = p.get<int>("crop_height", params.height);
    DIZ_LOGE(ALGO_HYBRIDRAW, " prof process cropWidth %d, cropHeight: %d", cropW, cropH);
    // The mask is half the crop in both directions; with ultra HDR there is none.
    if (!ultraHdr) {
        // Integer halves: a 4000x3000 crop gives a 2000x1500 mask, and an odd side loses its last
        // pixel. The planes are kept because prepareImage needs them further down.
        if (!allocateLocked(static_cast<uint32_t>(cropW / 2), static_cast<uint32_t>(cropH / 2), DIZ_FMT_RAW16,
                            &object.grayBuffer, &object.grayPlanes)) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "grayImage is nullptr failed!");
            return -1;
        }
        hybridrawGetHardwareBufferInfo(object.grayBuffer, out.grayImageHandleInfo);
        // Raised only once the buffer exists; the block below that makes the mask's image record
        // depends on it.
        out.grayImageEnable = 1;
    }
    // The Bayer output for the host's DNG writer: crop width x crop height, rows of 2 x crop width.
    if (out.fusiomImageEnable != 0) {
        // The stage object owns this image until stage one hands it to the request. If a later
        // step here fails, the failure path is left to clean up.
        object.outputRawImage = new (std::nothrow) RawImage(cropW, cropH, out.rgbRawToBayerRawEnable);
        if (object.outputRawImage == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "inputImages.imageNum malloc failed!");
            return -1;
        }
        // Tracked from the start, since the request later frees such images through the tracked
        // delete.
        hybridraw::trackObject(object.outputRawImage, sizeof(RawImage), __FILE__, __LINE__);
        hybridrawGetHardwareBufferInfo(object.outputRawImage->hwBuffer, out.rawImageHandleInfo);
    }
    // The outputs above are allocated before the inputs are prepared. A failing status goes back
    // as it is, and the caller's failure path unlocks whatever inputs were locked.
    int status = prepareInputs(data, object, state, frames);
    if (status != 0) return status;
    if (out.fusiomImageEnable != 0) {
        // The library sees the Bayer output through this description. Stage one hands the image on
        // only if the description exists.
        out.fusionImage = hybridraw::describeBayer(object, data, object.outputRawImage, cropW, cropH);
        if (out.fusionImage == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "inputImages.imageNum malloc failed!");
            return -1;
        }
    }
    if (out.grayImageEnable != 0) {
        out.grayImage = newImage();
        if (out.grayImage == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "grayImage is nullptr failed!");
            return -1;
        }
    }
    setImageBuffer(object.outputImage, object.outputBuffer);
    status = object.prepareImage(&object.outputPlanes, &object.outputImage, data, 0);
    if (status != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "prepare output error, bufferPlanes: %p image: %p",
                 static_cast<void*>(&object.outputPlanes), static_cast<void*>(&object.outputImage));
        return status;
    }
    // A null record means there is no mask, as with ultra HDR, and the pass goes on without it.
    if (out.grayImage != nullptr) {
        setImageBuffer(*out.grayImage, object.grayBuffer);
        status = object.prepareImage(&object.grayPlanes, out.grayImage, data, 0);
        if (status != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepare grayImage, outputGayBufferPlanes: %p grayImage: %p",
                     static_cast<void*>(&object.grayPlanes), static_cast<void*>(out.grayImage));
            return status;
        }
    }
    (void)base;
    // Comes last, when all inputs are prepared and nothing can fail any more.
    if (dump != 0) dumpInputs(data, object);
    return 0;
}

}  // namespace

// Fills the request's record, prepares the buffers and runs the first library pass. Buffers and
// records stay in the stage object and the request for hybridRawProcessProfStageOne. Errors before
// passState().begin return -1 with no fallback; errors after it go through failProfAlign. Only
// full success sets rawAlignDone.
int hybridRawProcessProfStageOneRawAlign(AlgoProcessData* data) {
    DIZTraceScope trace("hybridRawProcessProfStageOneRawAlign");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessProfStageOneRawAlign E");
    VimoHybridRaw3* object = gHybridRawObj;
    // The state is looked up only with a request and a parameter holder, so the single null test
    // below covers a missing holder too.
    HybridRawRequestState* state = data != nullptr && data->pParamsHolder != nullptr ? requestStateOf(data) : nullptr;
    if (data == nullptr || object == nullptr || state == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param: %p, gHybridRawObj: %p; param is NULL return", static_cast<void*>(data),
                 static_cast<void*>(object));
        return -1;
    }
    if (!object->config.isInited) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybrid hdr is not inited, return");
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    // A cancel left over from an earlier capture must not stop this one.
    setCancelFlag(false);
    const hybridraw::BasicTone tone = hybridraw::basicTone(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "captureFeatureType:%d, prof basicToneEnable:%dy, use8bitBasicTone: %d",
             hybridraw::paramOf<int>(p, stageKey(StageKey::CaptureFeatureType)), tone.enabled ? 1 : 0, tone.use8bit);
    // Cleared before any work, so that every early return leaves the later stages refusing to run
    // on results of a previous attempt.
    state->rawAlignDone = state->stageOneDone = state->ipeDone = false;
    const int dump = dumpsOn() ? 1 : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "pictureTitle:%s", p.getValue("picture_title").c_str());
    const int64_t start = getPresentTime();
    // The dump name must stay inside the dump folder.
    gDumpName = hybridraw::dumpName(data);
    const bool ultraHdr = hybridraw::paramOf<bool>(p, stageKey(StageKey::UltraHdrEnable));
    // Either ultra HDR or a ten-bit tone selects the first format; the debug path of the IPE stage
    // looks at ultra HDR alone.
    p.set<int>("ipe_output_buffer_format", ultraHdr || tone.tenBit() ? 2141391882 : 17);
    p.set<int>("ipe_crop", 0);
    // Starting values for the crop steps; in capture mode 2 the post stage may later replace both.
    p.set<int>("crop_type", 5);
    p.set<int>("crop_stage", 256);

    // Has to come before the references below are taken: params and out are dereferenced from the
    // request's state without a test.
    clearForRequest(*object, *state);
    StagedCapture& capture = staged();
    HybridRawProcess_InputParamsV3& params = *state->params;
    HybridRawProcess_OutputParamsV3& out = *state->out;
    std::string title = p.getValue("picture_title");
    // A capture without a title is named after its dumps, so the library still gets a name.
    // snprintf cuts a long one to the field and always ends it with a zero.
    if (title.empty()) title = gDumpName;
    std::snprintf(params.pictureTitle, sizeof(params.pictureTitle), "%s", title.c_str());
    DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawProcParam pictureTitle:%s", params.pictureTitle);
    const int mode = static_cast<int>(data->capMode);
    // Modes 29 and 34 get no Bayer output whatever the raw parameter says; in the other modes that
    // parameter decides.
    const bool bayer = mode != 29 && mode != 34 && hybridraw::rawValueWantsBayer(p);
    // Both words always carry the same value. prepareProf uses the first to decide on allocating
    // the Bayer image and passes the second to it.
    out.fusiomImageEnable = out.rgbRawToBayerRawEnable = bayer ? 1 : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "fusiomImageEnable:%d rgbRawToBayerRawEnable:%d", out.fusiomImageEnable,
             out.rgbRawToBayerRawEnable);

    const int frames = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    const int reference = hybridraw::paramOf<int>(p, stageKey(StageKey::RefFrameIndex));
    // The thermal level is not read here: the record keeps 0.
    capture.sensor.inputMode =
        hybridRawGetBracketModeProfV3(data, hybridraw::paramOf<int>(p, stageKey(StageKey::DecisionBracketMode)));
    DIZ_LOGI(ALGO_HYBRIDRAW, "inputMode: %d, baseIdx: %d, thermal level: %d", capture.sensor.inputMode, reference,
             params.thermalLevel);
    // A reference outside the burst is recorded as -1, while the base slot further down is clamped
    // instead. With 5 frames, a reference of 7 gives baseFrameIndex -1 and base 4, and a negative
    // one gives -1 and base 0. The request's own baseFrameIndex changes only for a valid
    // reference.
    params.baseFrameIndex = reference >= 0 && reference < frames ? reference : -1;
    if (params.baseFrameIndex >= 0) data->baseFrameIndex = params.baseFrameIndex;
    params.jobLevel = hybridraw::paramOf<int>(p, stageKey(StageKey::JobLevel));
    params.captureFeatureRemaped = hybridraw::paramOf<bool>(p, stageKey(StageKey::CaptureFeatureRemapped)) ? 1 : 0;
    params.evMinusGamma = hybridraw::paramOf<bool>(p, stageKey(StageKey::CaptureUseEvminusgamma)) ? 1 : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "base frame:%d jobLevel:%d captureFeatureRemaped:%d, evMinusGamma:%d",
             params.baseFrameIndex, params.jobLevel, params.captureFeatureRemaped, params.evMinusGamma);
    params.captureFeatureType = hybridraw::paramOf<int>(p, stageKey(StageKey::CaptureFeatureType));
    readBurstFields(p, params, frames, true);
    params.reserved = -1;
    // Sizes from the base slot: 0 without a reference, the last frame past the count.
    const int base = reference < 0 ? 0 : (reference < frames ? reference : frames - 1);
    // Tested before the buffer's description is read. The pass has not begun yet, so there is
    // nothing to unwind.
    if (frames < 1 || data->dizInputBuff[base].imageBuffer == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV3 failed!");
        return -1;
    }
    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[base].imageBuffer, &desc);
    params.bypass = 0;
    // The size is stored twice on purpose: the post stage later changes width and height to the
    // P010 size, and the stage-one fields keep the input's.
    params.width = params.inputImageWidthStageOne = static_cast<int32_t>(desc.width);
    params.height = params.inputImageHeightStageOne = static_cast<int32_t>(desc.height);
    capture.outputWidthP010 = params.width;
    capture.outputHeightP010 = params.height;
    // Capped for the parameter fill alone and set to the full count again after it. A burst of 20
    // is filled as 19 and then processed as 20.
    params.frameNum = std::min(frames, kHybridRawMaxLibFrames);
    params.highTemp = hybridraw::paramOf<int>(p, stageKey(StageKey::AlgoSnapshotHighTemp));
    DIZ_LOGI(ALGO_HYBRIDRAW, "highTemp Prof Align: %d", params.highTemp);
    // A failed fill runs no fallback: the stage flags stay cleared and stage one refuses.
    if (!allocateMetadata(params, frames) || hybridRawSetProcessParamV3(data) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV3 failed!");
        state->releaseRecords();
        return -1;
    }
    params.frameNum = frames;
    // The library has 19 blocks: a base slot past them has none of its own, the last block stands in.
    if (const HybridRawMetadata* baseMeta = params.metaDatas[std::min(base, kHybridRawMaxLibFrames - 1)])
        p.set<int>("dng_bayer_pattern_type", baseMeta->pattern_type);
    // From here on each failure must go through failProfAlign, which ends the pass and releases
    // what prepareProf took.
    passState().begin(data);
    int status = prepareProf(data, *object, *state, frames, base, ultraHdr, dump);
    if (status != 0) return failProfAlign(data, *state, status, start);
    startPass(p, params, out, 4);
    // When the parameter is missing, offsetRect keeps what the record already holds.
    if (p.hasValue("original_ref_lib_offset")) {
        p.getArray<int>("original_ref_lib_offset", params.offsetRect, 4);
        DIZ_LOGI(ALGO_HYBRIDRAW, "offset rect: left:%d, top:%d, right:%d,bottom:%d", params.offsetRect[0],
                 params.offsetRect[1], params.offsetRect[2], params.offsetRect[3]);
    }
    // The word after the count is outside the list's layout; zero, as every caller leaves it.
    InputImage in{object->inputImages, object->inputImageNum, 0};
    status = object->processImage(&in, &object->outputImage, state->params.get(), state->out.get(), nullptr,
                                  TIME_PROCESS_PROF);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw processImage %d rect: left:%d, top:%d, right:%d,bottom:%d", status,
             out.motionCropRegion[0], out.motionCropRegion[1], out.motionCropRegion[2], out.motionCropRegion[3]);
    if (status != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "ret:%d goto HR_EXIT", status);
        return failProfAlign(data, *state, status, start);
    }
    // Set as the very last step; hybridRawProcessProfStageOne tests it and works with the buffers
    // prepared here.
    state->rawAlignDone = true;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessProfStageOneRawAlign process_time: %d",
             static_cast<int>(getPresentTime() - start));
    return 0;
}

// Runs the fusion pass on the records and buffers left by the raw align, then moves the results to
// the request before releasing the working buffers. Success sets stageOneDone for the IPE stage; a
// failed pass takes the fallback and returns the library's status.
int hybridRawProcessProfStageOne(AlgoProcessData* data) {
    DIZTraceScope trace("hybridRawProcessProfStageOneV3");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess prof E");
    VimoHybridRaw3* object = gHybridRawObj;
    HybridRawRequestState* state = data != nullptr && data->pParamsHolder != nullptr ? requestStateOf(data) : nullptr;
    if (data == nullptr || object == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param: %p, gHybridRawObj: %p; param is NULL return", static_cast<void*>(data),
                 static_cast<void*>(object));
        return -1;
    }
    // A raw align that failed, or was never run for this request, stops the stage here before any
    // record is dereferenced.
    if (state == nullptr || !state->rawAlignDone || state->params == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawProcStageOneRawAlign:%d", state != nullptr && state->rawAlignDone ? 1 : 0);
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    const int dump = dumpsOn() ? 1 : 0;
    const int64_t start = getPresentTime();
    HybridRawProcess_InputParamsV3& params = *state->params;
    HybridRawProcess_OutputParamsV3& out = *state->out;
    // At least 1, so the clamp to frames - 1 below cannot produce a negative slot.
    const int frames = std::max(1, std::min(data->frameNum, AlgoProcessData::kMaxBuffers));
    const int reference = hybridraw::paramOf<int>(p, stageKey(StageKey::RefFrameIndex));
    // The same rule as in the raw align, so both passes agree on the base slot: 0 without a
    // reference, the last frame for one past the burst.
    const int base = reference < 0 ? 0 : (reference < frames ? reference : frames - 1);
    startPass(p, params, out, 5);
    const int status = runFusionPass(data, *object, *state, TIME_PROCESS_PROF);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw processImage %d rect: left:%d, top:%d, right:%d,bottom:%d", status,
             out.motionCropRegion[0], out.motionCropRegion[1], out.motionCropRegion[2], out.motionCropRegion[3]);
    if (status != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "processImage ret:%d", status);
        // The library's error event usually unlocks them; a pass that fails without it has not.
        unlockInputs(data, *state);
        // The fallback runs while the stage's buffers still exist; they are released only after
        // it.
        hybridRawFailProcessV3(data, params, object);
        hybridrawProcessReleaseAllBuffer(data);
        releaseHybridRawVrmsV3(data);
        DIZ_LOGI(ALGO_HYBRIDRAW, "failed process_time: %d", static_cast<int>(getPresentTime() - start));
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessProfStageOne X");
        return status;
    }
    // Saved in the request because the post stage gives this rectangle back to the library as
    // motionCropRegion.
    std::memcpy(state->outputRect, out.motionCropRegion, sizeof(state->outputRect));
    // Has to precede the handover below, which clears the object's pointer.
    if (dump != 0 && object->outputRawImage != nullptr && out.fusiomImageEnable != 0)
        hybridraw::dumpBayer(*object->outputRawImage, gDumpName);
    // All three must hold. If not, the image stays with the stage object and the request keeps the
    // RAW image it has.
    if (object->outputRawImage != nullptr && out.fusiomImageEnable != 0 && out.fusionImage != nullptr) {
        // The request owns the Bayer output; a RAW image the slot already holds goes first.
        if (data->pOutputRawImage != nullptr) dizrec::deleteTracked(data->pOutputRawImage, __LINE__);
        data->pOutputRawImage = object->outputRawImage;
        // Cleared so that the image has one owner: the object's later clean-up cannot free what
        // the request now holds.
        object->outputRawImage = nullptr;
    }
    // The outputs are dumped while the stage object still holds them, before the handover and the
    // releases below.
    if (dump != 0) dumpStageOneOutputs(*object, out, false);
    p.set<float>("dng_baseline_exposure", out.dngBaselineExposure);
    DIZ_LOGI(ALGO_HYBRIDRAW, "outputParams dngBaselineExposure: %f", static_cast<double>(out.dngBaselineExposure));
    // A sunset status of 1 or more selects type 3 for the IPE, anything lower type 1.
    p.set<int>("ipe_type", out.sunsetStatus >= 1 ? 3 : 1);
    p.set<int>("sunsetStatus", out.sunsetStatus);
    p.set<int>("hybridraw_cvtm_status", out.cvtmStatus);
    p.set<int>("hr_case_id", out.hybridrawModelCaseId);
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "outputParams dngBaselineExposure: %f, sunsetStatus: %d, cvtmStatus: %d hybridrawModelCaseId: %d",
             static_cast<double>(out.dngBaselineExposure), out.sunsetStatus, out.cvtmStatus, out.hybridrawModelCaseId);
    // Must come before the releases below, since it takes the fused results out of the stage
    // object and into the request.
    fusedToRequest(data, *object, out, base);
    releaseHybridRawVrmsV3(data);
    // The fusion's release (the metadata blocks stay for the post pass) and what the object holds
    // that no later unit reads; then the other inputs.
    releaseMem(data, params, out);
    // Only after fusedToRequest, so what the request took over is no longer among the working
    // buffers.
    object->releaseWorkingBuffers();
    // The base slot is passed as the one to keep, because the later stages go on from the
    // request's frame.
    hybridrawReleaseInputBuffer(data, base);
    // Set after the handover and the releases, so the IPE stage, which tests it, starts from a
    // finished request.
    state->stageOneDone = true;
    object->config.processTime = static_cast<int32_t>(getPresentTime() - start);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessProfStageOne X process_time: %d", object->config.processTime);
    return 0;
}

}  // namespace android
