// The first generation's process completion: crop stage, fallback, output exchange, metadata,
// one frame left in the request, side images, tear-down after a failure, and the refusal exit.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureModeManager.h"
#include "DIZCaptureSteps.h"
#include "DIZCmdThread.h"
#include "DIZCodecs.h"
#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZRecordRelease.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrDumps.h"
#include "turbohdr/TurboHdrHandBack.h"
#include "turbohdr/TurboHdrRawInfo.h"
#include "turbohdr/TurboRawLib.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrLocal.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v1/VimoTurboHdrRun.h"

namespace android {

using turbohdr::jsonInts;
using turbohdr::param;
using turbohdr1::Run;
using turbohdr1::state;

namespace {

// Writes are dropped without notice when the request has no params holder, so callers need no
// check of their own.
void setText(AlgoProcessData* data, const char* key, const std::string& value) {
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue(key, value);
}

// Picks the text stored under "crop_stage", which raw2Yuv reads back as a number. Crop type 1
// depends on size: run.crop holds left, top, right, bottom, so {100, 50, 2100, 1550} is 2000x1500
// and gives "1" for a 2000x1500 zoom target, while one more column gives "16".
const char* cropStage(const Run& run) {
    switch (run.cropType) {
        case 0:
            return "0";
        case 1: {
            // Widening the first operand makes the subtraction 64-bit, so extreme edge values
            // cannot overflow int.
            const int64_t w = static_cast<int64_t>(run.crop[2]) - run.crop[0];
            const int64_t h = static_cast<int64_t>(run.crop[3]) - run.crop[1];
            return (w <= run.zoomW && h <= run.zoomH) ? "1" : "16";
        }
        case 3:
        case 4:
            return "16";
        case 5:
            return "256";
        default:
            return "1";
    }
}

// CorrectImage over the backup; the SDK's answer, or r unchanged when it cannot run.
int correctImage(AlgoProcessData* data, Run& run) {
    DIZ_LOGI(ALGO_TURBO_HDR, "SN_EXIT nRet != MOK");
    // The backup is the one source image used here, so without it the earlier error stands and
    // completeRun takes its failure path.
    if (run.backup == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "SN_EXIT saveBuffer is null");
        return run.result;
    }
    TurboHdrLib* lib = gTurboHdrLib;
    void* engine = state().engine;
    if (lib == nullptr || lib->correctImage == nullptr || engine == nullptr) return run.result;
    const int b = data->baseFrameIndex;
    // The record lives on the heap and is zeroed first, so whatever the three fills below leave
    // untouched reads as 0 in the SDK call.
    auto record = std::make_unique<TRMetaInfo>();
    std::memset(record.get(), 0, sizeof(TRMetaInfo));
    getEv0RawInfoMetaData(data, record.get(), b, nullptr, nullptr);
    getRawInfoMetaData(data, record.get(), b, nullptr);
    getTurboShadingTable(data, record.get(), b, nullptr, nullptr);
    // This is the shared global input description, not a local one. It is cleared and rebuilt as a
    // one-image input, so nothing from the burst's description survives the call.
    TRImgInputInfo& in = gTurboHdrInputInfo;
    std::memset(&in, 0, sizeof(in));
    in.cameraState = gTurboHdrParam.camera_state;
    in.index = 0;
    in.imgNum = 1;
    in.images[0].format = gTurboHdrParam.src_format;
    in.images[0].width = gTurboHdrParam.src_w;
    in.images[0].height = gTurboHdrParam.src_h;
    // The plane address points into the mapping of the locked backup, so the backup must stay
    // locked until correctImage returns. completeRun unlocks and releases it near its end.
    in.images[0].planes[0] = run.backupPlanes.planes[0].data;
    in.images[0].pitch[0] = gTurboHdrParam.src_stride;
    // A base index outside the EV list gives an EV of 0 instead of a read past the array.
    in.ev = (b >= 0 && b < kEvEntries) ? static_cast<float>(record->i32EV[b]) : 0.0f;
    in.fd[0] = camDizBufferGetFd(run.backup);
    // The result goes where gTurboHdrOutputInfo already points. This function does not fill that
    // description, so it must still describe the locked output buffer.
    const int r = lib->correctImage(engine, record.get(), &gTurboHdrProcParam, &in, &gTurboHdrOutputInfo);
    DIZ_LOGI(ALGO_TURBO_HDR, "SN_EXIT ARC_Turbo_HDR_CorrectImage nRet = %ld", static_cast<long>(r));
    return r;
}

// Decides per platform whether the spotlight image is cropped. Platform 2 wants the 0x8030
// operation mode or rear bokeh, and also no size override on input 0 and no last izoom mode.
// Platforms other than 1 and 2 get no crop.
bool spotlightCrop(AlgoProcessData* data) {
    const bool bokeh = DIZUtils::isRearBokeh_1_5X(data) || DIZUtils::isRearBokeh_3_7X(data);
    const bool op8030 = param<int>(data, "operation_mode", 0x8011) == 0x8030;
    switch (getPlatform()) {
        case 2:
            return (op8030 || bokeh) && data->dizInputBuff[0].sizeOverride == 0 && !state().lastIZoomMode;
        case 1: {
            int32_t binning = 0;
            jsonInts("com.tavro.diz.support.bokeh2x.binning", &binning, 1);
            // The && binds first: bokeh alone is enough, while operation mode 0x8030 also needs
            // feature type 48 and binning 1.
            return (op8030 && param<int>(data, "capture_feature_type", 0) == 48 && binning == 1) || bokeh;
        }
        default:
            return false;
    }
}

void halfSpotlight(AlgoProcessData* data, Run& run) {
    if (!run.spotlight || data->spotlightImgo == nullptr || !spotlightCrop(data)) return;
    void* cropped = nullptr;
    // The crop goes into a separate buffer, so a failure returns with the full image still in the
    // request.
    if (DIZFormatConverter::cropRaw(data->spotlightImgo, 0.5f, &cropped, nullptr, nullptr) != 0 || cropped == nullptr)
        return;
    // The old image is released only once its replacement exists. It must be unlocked by now,
    // which is why completeRun drops the spotlight lock before calling here.
    DIZMemTrace::HardwareBuff::release(data->spotlightImgo, __FILE__, __LINE__);
    data->spotlightImgo = cropped;
    if (run.dumpLevel != 0) {
        DizBufferPlanes p;
        // The lock serves the dump alone; if it fails, the dump is skipped and the cropped buffer
        // stays in the request.
        if (camDizBufferLockPlanes(cropped, &p, turbohdr1::kLockUsage, -1) == 0) {
            spotlightImgDump(&p, true);
            camDizBufferUnlock(cropped);
        }
    }
}

// Shrinks the request to slot 0. With 5 frames, the metadata of slot 4 moves to slot 0 and that of
// slot 0 to slot 4, then slots 1 to 4 are released. The image in slot 0 is not moved, because
// completeRun has already put the output there on success.
void reduceToOneFrame(AlgoProcessData* data) {
    const int n = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    if (n >= 1) {
        // A swap keeps each metadata entry in exactly one slot, where a copy would leave two slots
        // holding the same pointer. With one frame the slot swaps with itself.
        std::swap(data->logicMeta[0], data->logicMeta[n - 1]);
        std::swap(data->physicMeta[0], data->physicMeta[n - 1]);
    }
    data->baseFrameIndex = 0;
    for (int i = 1; i < n; ++i) data->releaseInputBuffer(i);
    setText(data, "ref_frame_index", "0");
    // An empty request stays at 0 frames; it is not raised to 1.
    data->frameNum = std::min(n, 1);
}

void raw2Yuv(AlgoProcessData* data, const Run& run) {
    if (!run.raw2raw || getPlatform() != 1) return;
    APSRECT rect;
    // completeRun stored this value from cropStage, so the branch runs for "1" and not for "16",
    // "256" or "0". Without it, rect goes to b2yProcess as it was constructed.
    if (param<int>(data, "crop_stage", 0) == 1) {
        DIZCropUtils::getCropRegion(data, rect, 0, true);
        // %u for the unsigned fields: the same text as %d for any crop below 2^31.
        DIZ_LOGI(ALGO_TURBO_HDR, "raw2yuv isp crop info: (%u, %u, %u, %u)", rect.left, rect.top, rect.width, rect.height);
        setText(data, "crop_type", "0");
    }
    setText(data, "offline_isp_feature", "0");
    // Works on frame 0, so reduceToOneFrame must have run. A failure is logged and does not change
    // run.result.
    if (b2yProcess(data, 0, 0, 0, false, &rect, 1) != 0) DIZ_LOGE(ALGO_TURBO_HDR, "b2yProcess fail");
    setText(data, "tfe_need_y2y", "0");
}

// Ends the run's ownership of the mask. It moves to the local-HDR record when the run succeeded
// and a record exists, and is released otherwise; run.mask is null on every way out.
void handMask(AlgoProcessData* data, Run& run) {
    if (run.mask == nullptr) return;
    if (run.result != 0 || data->pLocalHDRMeta == nullptr) {
        camDizBufferUnlock(run.mask);
        DIZMemTrace::HardwareBuff::release(run.mask, __FILE__, __LINE__);
        if (run.result != 0) {
            DIZ_LOGI(ALGO_TURBO_HDR, "release linearMaskBuffer, nResult = %ld", static_cast<long>(run.result));
        } else {
            DIZ_LOGE(ALGO_TURBO_HDR, "no local HDR record: linearMaskBuffer released");
        }
        run.mask = nullptr;
        return;
    }
    LocalHDRData& h = *data->pLocalHDRMeta;
    // A mask the local-HDR record already holds is released before the new one is stored, else it would be lost.
    if (h.hwBuffer72 != nullptr && h.hwBuffer72 != run.mask) DIZMemTrace::HardwareBuff::release(h.hwBuffer72, __FILE__, __LINE__);
    h.hwBuffer72 = run.mask;
    // maskPlanes points into the locked mapping, so the record has to be filled, and any dump
    // written, before the unlock below.
    fillLocalHDRData(data, nullptr, &run.maskPlanes);
    camDizBufferUnlock(run.mask);
    run.mask = nullptr;
    DIZ_LOGI(ALGO_TURBO_HDR, "linearmaskbuffer is valid");
}

// Tears the engine down in two timed calls, PostProcess first and Uninit second, since Uninit ends
// the handle that PostProcess needs.
void endEngineAfterFailure() {
    turbohdr1::State& s = state();
    TurboHdrLib* lib = gTurboHdrLib;
    if (s.engine != nullptr && lib != nullptr) {
        for (auto [name, call] : {std::make_pair("ARC_Turbo_HDR_PostProcess", 0), std::make_pair("ARC_Turbo_HDR_Uninit", 1)}) {
            DIZ_LOGI(ALGO_BLOCK, "%s start", name);
            const int64_t t = getPresentTime();
            if (call == 0) lib->postProcess(s.engine);
            else lib->unInit(&s.engine);
            DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", name, static_cast<long>(getPresentTime() - t));
        }
        // Clearing the shared handle makes later checks, such as the one in correctImage, see that
        // there is no engine.
        s.engine = nullptr;
    }
}

}  // namespace

namespace turbohdr1 {

// Closes a run whether it succeeded or failed; the steps depend on their order. On success the
// output replaces the image in slot 0, on failure slot 0 keeps its input image. The return value
// is 0 in both cases.
int completeRun(AlgoProcessData* data, Run& run) {
    DIZ_LOGI(ALGO_TURBO_HDR, "cropType: %d", run.cropType);
    DIZCropUtils::updateTurboHdrCropRegion(data, run.crop, -1, -1);
    setText(data, "crop_stage", cropStage(run));
    if (gTurboHdrStatus.load() != turbohdr::kStatusEasy) processCallback(-1, turbohdr::kStatusEasy, nullptr);
    // Must come before the unlocks, as the SDK still needs the output mapped. An answer of 0 turns
    // the run into a success for every step below.
    if (run.result != 0 && !run.raw2raw && run.output != nullptr) run.result = correctImage(data, run);
    unlockInputs(data, run);
    if (run.output != nullptr) camDizBufferUnlock(run.output);
    if (run.spotLocked && data->spotlightImgo != nullptr) camDizBufferUnlock(data->spotlightImgo);
    run.spotLocked = false;
    halfSpotlight(data, run);
    if (run.result != 0) {
        if (run.output != nullptr) DIZMemTrace::HardwareBuff::release(run.output, __FILE__, __LINE__);
        DIZ_LOGI(ALGO_TURBO_HDR, "release output buffer, nRet = %d", run.result);
    } else {
        if (data->dizInputBuff[0].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
        // Ownership of the output passes to the request here, after the input it replaces was
        // released. Clearing run.output below keeps the run from touching it again.
        data->dizInputBuff[0].imageBuffer = run.output;
    }
    run.output = nullptr;
    turbohdr::faceRestoreCopy(data, static_cast<int>(data->capMode), run.result == 0);
    turbohdr::zslExifCopy(data, false);
    // Has to precede reduceToOneFrame, which resets the base index to 0 and the frame count to 1,
    // both of which this call reads.
    updateMetaInfo2HAL(data, data->baseFrameIndex);
    reduceToOneFrame(data);
    raw2Yuv(data, run);
    turbohdr::customDataCallback(data, state().settings.separateLpnr != 0 && isParallelMode(data->capMode));
    releaseTurboHdrFaces();
    handMask(data, run);
    if (run.result != 0) endEngineAfterFailure();
    // Whatever the outcome, the next capture checks its camera's engine again.
    if (state().cameraIndex >= 0 && state().cameraIndex < turbohdr::kCameraSlots)
        state().engineInited[state().cameraIndex] = false;
    if (run.backup != nullptr) {
        camDizBufferUnlock(run.backup);
        DIZMemTrace::HardwareBuff::release(run.backup, __FILE__, __LINE__);
        run.backup = nullptr;
    }
    State& s = state();
    if (s.bindCpuMask != s.lastCpuMask) {
        DIZCmdThread::bindCpuCores(s.lastCpuMask);
        DIZ_LOGI(ALGO_TURBO_HDR, "turhdr DIZ thread restore cpu cores mask 0x%x", DIZCmdThread::getCpuCores());
    }
    // The elapsed time is held to the int32 range: a clock that stepped back gives 0, and
    // 3000000000 gives 2147483647.
    s.lastProcessTime = static_cast<int32_t>(std::clamp<int64_t>(getPresentTime() - run.start, 0, INT32_MAX));
    DIZ_LOGI(ALGO_TURBO_HDR, "process_time:%lld", static_cast<long long>(s.lastProcessTime));
    restoreThread(data, run);
    return 0;
}

// Leaves the request's frames and images as they are: it writes the boost to the base frame's
// metadata if there is any, undoes the locks and thread settings, and hands back the parse result.
int refuseRun(AlgoProcessData* data, Run& run) {
    const int b = data->baseFrameIndex;
    if (camera_metadata* meta = turbohdr::frameMeta(data, b)) {
        DIZMetadata::setMetadata(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &gTurboHdrPostRawBoost, 1);
    }
    // inputs[0] is read only when that frame was really locked; otherwise the log shows -1.
    const int format = !run.inputs.empty() && run.locked[0] ? static_cast<int>(run.inputs[0].format) : -1;
    DIZ_LOGE(ALGO_TURBO_HDR, "inputNum: %d, format: %d input params error! just Ignore it.", data->frameNum, format);
    unlockInputs(data, run);
    // The hint and the priority the step took end here too.
    restoreThread(data, run);
    return run.parseResult;
}

}  // namespace turbohdr1
}  // namespace android
