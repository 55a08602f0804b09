// The engine interface's process: the burst handed to a new engine per run with the capture's
// region, sizes and strengths, the merged frame in place of frame 0, the motion mask handed to the
// AI super resolution and, for zoom HDR, the HDR frames moved up behind the result.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "aisr/VimoAISR.h"
#include "blurless/common/BlurlessOrder.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "superphoto/v3/SuperphotoV3Library.h"

namespace android {

namespace {

using namespace superphotov3;

// Merges a burst of locked frames into one new buffer through a loaded engine library.
// superphotoProcessV3 locks the frames, derives region, output size and strengths, runs the engine
// and puts the result in place of frame 0; the helpers around it size the output, copy the motion
// mask and rearrange HDR frames. A Run object tracks what has been acquired, so an early return
// gives it back and leaves the input frames in place. State supplies the tuning and receives the
// bracket mode and the run time.
constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kOutputUsage = 0x20003;
constexpr int kAisrMode = 10;
constexpr int kEvs = 20;

// What a run holds: the locked frames, the output buffer, the engine and the raised priority,
// all given back on every exit.
struct Run {
    // Borrowed, like lib; both must outlive the Run. It must not be copied either, since each copy
    // would release the same things again.
    AlgoProcessData* data;
    SuperPhotoLibTableV3* lib;
    // Number of frames locked so far, counted from frame 0 without gaps.
    int locked = 0;
    void* output = nullptr;
    bool outputLocked = false;
    void* engine = nullptr;
    bool prioritySet = false;
    int32_t priorityStep = 0;

    // Clears the pointer, so the call in the normal path and the one in the destructor release the
    // engine once.
    void releaseEngine() {
        if (engine == nullptr) return;
        DIZ_LOGI(ALGO_SUPERPHOTO, "VDSuperPhotoEngine_Release");
        lib->VDSuperPhotoEngine_Release(engine);
        engine = nullptr;
    }
    // Unlocks by position in dizInputBuff, so the frames must not be moved while they are locked.
    void unlock() {
        for (int i = 0; i < locked; ++i) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer);
        locked = 0;
        if (outputLocked) camDizBufferUnlock(output);
        outputLocked = false;
    }
    void restorePriority() {
        if (!prioritySet) return;
        prioritySet = false;
        // Takes off just the step this run added, relative to the current priority: raised from 10
        // by 4 to 14, it goes back to 14 - 4 = 10.
        const int back = DIZCmdThread::getPriority() - priorityStep;
        DIZCmdThread::setPriority(back);
        DIZ_LOGI(ALGO_SUPERPHOTO, "Superphoto end, set algo thread priority back to %d", back);
    }
    // The engine goes first because it was handed the planes of the locked buffers; the output
    // buffer is unlocked before it is released.
    ~Run() {
        releaseEngine();
        unlock();
        if (output != nullptr) DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        restorePriority();
    }
};

// A failed engine call: its line, the scene dump marked, -1.
#define SUPERPHOTO_V3_FAILED(line, code, suffix)                          \
    do {                                                                  \
        DIZ_LOGE(ALGO_SUPERPHOTO, line, code);                            \
        if ((suffix) != nullptr) sceneDump().renameDumpSuffix(suffix);    \
        return -1;                                                        \
    } while (0)

// Needs both the configured switch and the algorithm in this capture's list.
bool aisrEnabled(const AlgoProcessData& data) {
    return state().aisr.header[0] != 0 &&
           std::find(data.enabledAlgoList.begin(), data.enabledAlgoList.end(), DIZ_ALGO_AI_SR) !=
               data.enabledAlgoList.end();
}

// Upper limit of a frame's gyro value before superphotoProcessV3 counts it as shaken: ISO 800
// gives 1.0, ISO 2000 gives 0.5 and ISO 6400 gives 0.1.
float gyroThreshold(int iso) {
    if (iso > 1600 && iso < 4000) return 0.5f;
    if (iso > 4000) return 0.1f;
    return 1.0f;
}

// The mask of the merge into the AI super resolution's slot (an earlier block freed first).
void handOverMask(Run& run) {
    VimoAISR* obj = gAISRObj;
    if (run.lib->VDSuperPhotoEngine_GetMotionFilteringMask == nullptr || obj == nullptr) return;
    VDImage_s mask{};
    // On an error the earlier mask is still in the slot, because it is freed only after this call
    // succeeds.
    const int got = run.lib->VDSuperPhotoEngine_GetMotionFilteringMask(run.engine, &mask);
    if (got != 0) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "get motion filter mask error: %d", got);
        return;
    }
    if (obj->maskBuffer != nullptr) DIZMemTrace::Native::free(obj->maskBuffer, dizBaseName(__FILE__), __LINE__);
    // Cleared at once, so a failed allocation below leaves null and not a freed pointer.
    obj->maskBuffer = nullptr;
    obj->maskWidth = mask.width;
    obj->maskHeight = mask.height;
    // Multiplied in 64 bits so that large dimensions cannot overflow an int.
    const int64_t bytes = static_cast<int64_t>(mask.width) * mask.height;
    if (bytes > 0 && mask.planes[0] != nullptr) {
        auto* block = static_cast<uint8_t*>(
            DIZMemTrace::Native::malloc(static_cast<size_t>(bytes), dizBaseName(__FILE__), __LINE__));
        // A copy is taken because the engine is released right after this. The block then belongs
        // to the AISR object and has to be freed through DIZMemTrace::Native.
        if (block != nullptr) std::memcpy(block, mask.planes[0], static_cast<size_t>(bytes));
        obj->maskBuffer = block;
    }
    if (obj->maskBuffer == nullptr) DIZ_LOGE(ALGO_SUPERPHOTO, "maksImagebuffer is NULL");
    DIZ_LOGI(ALGO_SUPERPHOTO, "getMask, mapWidth: %d, mapHeight: %d, buffer: %p", obj->maskWidth, obj->maskHeight,
             static_cast<void*>(obj->maskBuffer));
}

// Zoom HDR: the HDR frames behind the burst move up behind the result; the rest are released.
void moveHdrFrames(AlgoProcessData* data, int n) {
    const int frames = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    const int m = frames - n;
    // Without a parameter holder nothing is moved, as the EV list could not follow the frames.
    if (m < 0 || data->pParamsHolder == nullptr) return;
    int32_t evs[kEvs] = {};
    data->pParamsHolder->getArray<int>("input_ev_list:", evs, kEvs);
    // Ascending order keeps the HDR frames in sequence even when they outnumber the burst. With n
    // = 2 and 6 frames, the frames after 0 end as 2, 3, 4, 5, 1.
    for (int j = 1; j <= m; ++j) {
        const int k = n - 1 + j;
        blurless::exchangeFrames(data, j, k);
        // The EV list is kept in step with the frames; places beyond its 20 entries are skipped.
        if (j < kEvs && k < kEvs) std::swap(evs[j], evs[k]);
    }
    for (int i = m + 1; i < frames; ++i) data->releaseInputBuffer(i);
    data->pParamsHolder->setArray<int>("input_ev_list:", evs, kEvs);
    data->frameNum = m + 1;
}

}  // namespace

namespace superphotov3 {

// On entry w and h hold the input size, which is also the upper limit. Returns true when z lies in
// a range of the list, even if the sizes were kept because a scaled side came to 0.
bool aisrOutputSize(const AisrList& list, float z, int32_t roiW, int32_t roiH, uint32_t* w, uint32_t* h) {
    auto scaled = [](int32_t roi, float scale, uint32_t input) {
        const double s = static_cast<double>(static_cast<float>(static_cast<uint32_t>(roi)) * scale);
        // Limited before the cast, since converting a double out of range to an integer is
        // undefined.
        const uint32_t v = s >= 4294967295.0 ? 0xFFFFFFFFu : s > 0.0 ? static_cast<uint32_t>(s) : 0u;
        // Rounds down to a multiple of 64: a region side of 2000 at scale 1.4 is 2800, which
        // becomes 2752. If the input side is smaller, that side is taken as it is.
        return std::min(input, v & ~63u);
    };
    const std::vector<float>& e = list.entries;
    // The list count is held to the entries stored.
    for (int64_t k = 0; list.header[1] >= 2 && k <= int64_t(list.header[1]) - 2 && size_t(2 * k + 2) < e.size(); ++k) {
        // The lower bound belongs to the range and the upper does not, so with the default list
        // 2.8 takes scale 1.4 and 5.1 matches nothing.
        if (!(e[2 * k] <= z && z < e[2 * k + 2])) continue;
        const uint32_t sw = scaled(roiW, e[2 * k + 1], *w), sh = scaled(roiH, e[2 * k + 1], *h);
        if (sw != 0 && sh != 0) {
            *w = sw;
            *h = sh;
        }
        return true;
    }
    return false;
}

}  // namespace superphotov3

// Returns 0 on success and -1 otherwise. The strengths are built in layers, each overwriting the
// one before: engine defaults, fixed values, stored sets, scene and gyro, AISR, then the zoom HDR
// correction.
int superphotoProcessV3(AlgoProcessData* data) {
    AutoTimeCalculater timer("superphotoProcessV3", 20, 0);
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "param is null");
        return -1;
    }
    const int open = stepinput::propertyInt("vendor.tavro.superphoto.open", 1);
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "metaAddr %p  ,meta is NULL,return", static_cast<void*>(meta));
        return -1;
    }
    State& s = state();
    // Stored in the shared State, where setKey and brightKey read it later in this run. This
    // happens even when the open property turns the processing off.
    if (!fusion::tagValue(data, meta, "com.tavro.BracketMode", &s.bracketMode))
        DIZ_LOGE(ALGO_SUPERPHOTO, "com.tavro.bracketMode is null");
    if (open == 0) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "tets no to superphotoProcessV3");
        return -1;
    }
    SuperPhotoLibTableV3* lib = g_diz_superphoto_lib_v3;
    if (lib == nullptr || !lib->bound) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "param:%p g_diz_superphoto_lib_v3:%p;param is NULL return ", static_cast<void*>(data),
                 static_cast<void*>(lib));
        return -1;
    }
    DIZTraceScope trace("superphotoProcessV3");
    DateTime when;
    getDateTime(&when);
    DIZParamsHolder* holder = data->pParamsHolder;
    const int feature = holder != nullptr ? holder->get<int>("capture_feature_type", 0) : 0;
    if (holder != nullptr) holder->set<int>("need_roi_crop", 1);
    const int debug = stepinput::propertyInt("persist.camera.super.debug", 0);
    const int n = burstLength(data, feature);
    if (n < 1) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "input buff is null_%d", 0);
        return -1;
    }

    // Created before the priority is raised or a buffer locked, so the returns below undo whatever
    // was done by then.
    Run run{data, lib};
    int32_t step = 0;
    if (jsonValue("com.tavro.diz.superphoto.priority", &step)) {
        const int raised = DIZCmdThread::getPriority() + step;
        DIZCmdThread::setPriority(raised);
        // Noted only after the change, so a run without the configured step leaves the priority
        // alone on exit.
        run.prioritySet = true;
        run.priorityStep = step;
        DIZ_LOGI(ALGO_SUPERPHOTO, "Superphoto Algo thread priority: %d", raised);
    }

    auto summary = std::make_unique<vd_superphoto_param_t>();
    vd_superphoto_param_t& p = *summary;
    // Without static metadata getAlgoMetaData is not called, and the zeros set here are what the
    // rest of the function reads.
    std::memset(&p, 0, sizeof(p));
    VDImage_s inputs[AlgoProcessData::kMaxBuffers] = {};
    uint32_t lastFormat = 0;
    for (int i = 0; i < n; ++i) {
        DizBufferPlanes view;
        if (camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, view, kLockUsage, -1) != 0) {
            DIZ_LOGE(ALGO_SUPERPHOTO, "input buff is null_%d", i);
            return -1;
        }
        // Counted after the lock succeeded: if frame 3 fails, frames 0 to 2 are unlocked and frame
        // 3 is not.
        run.locked = i + 1;
        // The capture values come from the first frame and serve the whole burst.
        if (i == 0 && data->staticMetadata != nullptr) getAlgoMetaData(&p, data, view);
        prepreVDImage(view, &inputs[i]);
        lastFormat = view.format;
        if (debug == 1) {
            char name[160];
            std::snprintf(name, sizeof(name), "SP_in%d_iso%d_drc%.2f_ratio%.2f_L%d_T%d_R%d_B%d", i, p.iso,
                          static_cast<double>(p.adrcGain), static_cast<double>(p.zoomRatio), p.crop[0], p.crop[1],
                          p.crop[2], p.crop[3]);
            // NV21 stores V before U, so the interleaved plane starts one byte before the U
            // pointer; the dump needs that start.
            uint8_t* uv = inputs[i].format == kVDFormatNV21 ? inputs[i].planes[1] - 1 : inputs[i].planes[1];
            diz_superphoto_dump_v3(inputs[i].planes[0], uv, i, static_cast<int>(view.planes[0].rowStride),
                                   static_cast<int>(view.planes[0].scanline), name, data->frameIndex, &when);
        }
    }
    if (p.izoomSnapshot != 0) {
        // A zoom_ratio of 4.0 becomes 2.0 here. The halved value drives the parameter sets and the
        // core choice, while z below keeps the full ratio for the AISR range.
        p.zoomRatio = static_cast<float>((holder != nullptr ? holder->get<double>("zoom_ratio", 1.0) : 1.0) / 2.0);
        DIZ_LOGI(ALGO_SUPERPHOTO, "In IzoomMode, zoomRatio need to be half to fix sensor crop");
    }

    VDSuperPhotoInitParameters_s init{};
    int32_t hvx = 1;
    jsonValue("com.tavro.hvx", &hvx);
    // Fetched before the fields are set, since it fills the record and would wipe earlier
    // assignments.
    const int defaults = lib->VDSuperPhoto_GetDefaultInitParameters(&init);
    if (defaults != 0) SUPERPHOTO_V3_FAILED("getDefaultInitParameters: %d", defaults, nullptr);
    init.hvx = hvx;
    init.zoomFactor = 1.0f;
    int32_t blur = 1;
    init.blurLength = jsonValue("com.tavro.superphoto.blurLength", &blur) ? static_cast<float>(blur) : 1.0f;
    int32_t mode = 0;
    jsonValue("com.tavro.superphoto.processmode", &mode);
    init.processMode = mode;
    DIZ_LOGI(ALGO_SUPERPHOTO, "processMode: %d", mode);
    // With SAT the zoom is expressed by the region alone and zoomFactor stays 1.0; otherwise the
    // engine gets the ratio as well as the crop.
    if (s.sat) {
        // At a ratio of about 1 the whole first frame is used instead of the crop region.
        if (static_cast<double>(p.zoomRatio) > 1.01) {
            init.ROIxmin = p.crop[0];
            init.ROIymin = p.crop[1];
            init.ROIxmax = p.crop[2];
            init.ROIymax = p.crop[3];
        } else {
            init.ROIxmin = init.ROIymin = 0;
            init.ROIxmax = inputs[0].width;
            init.ROIymax = inputs[0].height;
        }
    } else {
        DIZ_LOGI(ALGO_SUPERPHOTO, "not SAT Mode, use zoomRatio instead of crop region");
        init.zoomFactor = p.zoomRatio;
        init.ROIxmin = p.crop[0];
        init.ROIymin = p.crop[1];
        init.ROIxmax = p.crop[2];
        init.ROIymax = p.crop[3];
    }
    DIZ_LOGI(ALGO_SUPERPHOTO, "xmin %d ymin %d mmax %d yman %d", init.ROIxmin, init.ROIymin, init.ROIxmax, init.ROIymax);

    const float z = static_cast<float>(holder != nullptr ? holder->get<double>("zoom_ratio", 1.0) : 1.0);
    uint32_t outW = static_cast<uint32_t>(std::max(inputs[0].width, 0)), outH = static_cast<uint32_t>(std::max(inputs[0].height, 0));
    const bool aisr = aisrEnabled(*data);
    if (aisr) {
        // Runs after the region is settled because it scales that region. A match replaces the
        // configured process mode; without one, mode and size stay as they are.
        if (aisrOutputSize(s.aisr, z, init.ROIxmax - init.ROIxmin, init.ROIymax - init.ROIymin, &outW, &outH))
            init.processMode = kAisrMode;
        if (holder != nullptr) {
            // Records the input frame size, not outW by outH, which may be smaller.
            holder->set<int>("output_width", inputs[0].width);
            holder->set<int>("output_height", inputs[0].height);
        }
        data->need2IPE = 0;
        DIZ_LOGI(ALGO_SUPERPHOTO, "zoomratio %f, output_width %d, output_height %d", static_cast<double>(z),
                 static_cast<int>(outW), static_cast<int>(outH));
    }

    // On platform 1 an NV21 burst gets an NV12 output; the switch below derives the engine's
    // format from the buffer actually allocated.
    const uint32_t outFormat = lastFormat == 17 && getPlatform() == 1 ? 35u : lastFormat;
    if (DIZMemTrace::HardwareBuff::allocate(outW, outH, outFormat, &run.output, kOutputUsage, dizBaseName(__FILE__),
                                            __LINE__) != 0 ||
        run.output == nullptr) {
        // Reset so that the destructor does not release a handle from a failed allocation.
        run.output = nullptr;
        DIZ_LOGE(ALGO_SUPERPHOTO, "alloc output buffer %ux%u failed, frames kept", outW, outH);
        return -1;
    }
    DizBufferPlanes out;
    if (camDizBufferLockPlanes(run.output, out, kLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "lock output buffer %p failed", run.output);
        return -1;
    }
    run.outputLocked = true;
    switch (out.format) {
        case 17: init.format = kVDFormatNV21; break;
        case 35: init.format = kVDFormatNV12; break;
        case 54:
        case 2141391882: init.format = kVDFormatP010; break;
        // The run goes on with the format from the engine's default parameters.
        default: DIZ_LOGE(ALGO_SUPERPHOTO, "not supprot format %d", static_cast<int>(out.format)); break;
    }

    // Taken before the engine is created, so lastUs covers setup and parameter reading as well as
    // the merge, but not the buffer allocation.
    const int64_t start = fusion::monotonicUs();
    DIZ_LOGI(ALGO_SUPERPHOTO, "zoomFactor %f zoomRatio %f", static_cast<double>(init.zoomFactor),
             static_cast<double>(p.zoomRatio));
    if (p.zoomRatio < 2.0f && init.format == kVDFormatP010) {
        init.cores = 4;
        DIZ_LOGI(ALGO_SUPERPHOTO, "zoomRatio = %f, init engine with 4 cores", static_cast<double>(p.zoomRatio));
    }
    // The parameters are dumped before the call and the dump is erased once it succeeds, so a
    // failure leaves them under the failed suffix. The later engine calls with a dump follow the
    // same pattern.
    sceneDump().dumpData(&init, sizeof(init), "initSuperPhoto");
    // Writes straight into the Run, so an engine handed back together with an error code is still
    // released.
    const int initialised = lib->VDSuperPhoto_Initialize(&init, &run.engine);
    if (initialised != 0) SUPERPHOTO_V3_FAILED("initSuperPhoto: %d", initialised, "initSuperPhotoFailed");
    sceneDump().eraseDump();
    if (run.engine == nullptr) SUPERPHOTO_V3_FAILED("initSuperPhoto: %d", -1, nullptr);

    auto processRecord = std::make_unique<VDSuperPhotoProcessParameters_s>();
    VDSuperPhotoProcessParameters_s& pr = *processRecord;
    std::memset(&pr, 0, sizeof(pr));
    sceneDump().dumpData(&pr, sizeof(pr), "getDefaultProcessParametersForRearCamera");
    const int rear = lib->VDSuperPhotoEngine_GetDefaultProcessParametersForRearCamera(run.engine, &pr);
    if (rear != 0)
        SUPERPHOTO_V3_FAILED("getDefaultProcessParametersForRearCamera: %d", rear,
                      "getDefaultProcessParametersForRearCameraFailed");
    sceneDump().eraseDump();

    VDImage_s output{};
    prepreVDImage(out, &output);
    DIZ_LOGI(ALGO_SUPERPHOTO, "fomat %d format %d frameNum %d", output.format, static_cast<int>(out.format), n);
    // The engine gets the plane descriptions here, so the buffers stay locked until it has been
    // released.
    const int set = lib->VDSuperPhotoEngine_SetImages(run.engine, n, inputs, &output);
    if (set != 0) SUPERPHOTO_V3_FAILED("setImages: %d", set, nullptr);

    pr.isoValue = p.iso;
    // Several of these values are starting points that parseJsonParamsV3 replaces; the rejection
    // threshold, the neighbour count and the blur size are not among its fields and outlast it.
    pr.movingPixelRatioRejectionThreshold = 0.15f;
    pr.movingObjectNoiseRemoval = 2;
    pr.inputSharpnessThreshold = 30;
    pr.numberOfNLMNeighbors = 25;
    pr.preSharpenStrength = 2.0f;
    pr.lanczosFilterBlurSize = 1.5f;
    pr.alphaBlendingWeight = 0.3f;
    pr.alphaBlendingStep = 0.05f;
    pr.dynamicRangeBoost = 0;
    pr.lowIntensityBoost = 0;
    pr.baseFrame = holder != nullptr ? holder->get<int>("ref_frame_index", -1) : -1;
    // The result can be ignored: when the stored sets are missing, the built-in strengths have
    // been written to pr.
    parseJsonParamsV3(p.sensorName, p.zoomRatio, p.iso, p.faceCount, &pr, static_cast<int>(data->capMode), feature);
    parseJsonBrightNRAdjustments(p.sensorName, p.zoomRatio, p.iso, p.faceCount, &pr, static_cast<int>(data->capMode));
    const int32_t hdrScope = data->processDataResult.asdPipelineResult.hdrScope;
    int32_t byScope = 1;
    jsonValue("com.tavro.superphoto.lowIntensityBoost.by.hdrscope", &byScope);
    // Has to follow the stored set, which writes lowIntensityBoost too.
    if (hdrScope >= 1 && byScope != 0) pr.lowIntensityBoost = 1;
    DIZ_LOGI(ALGO_SUPERPHOTO, "hdrscope:%d, lowIntensityBoostByhdrscope:%d\n", hdrScope, byScope);
    // Keeps the 25 set above when the key is missing.
    jsonValue("com.tavro.superphoto.numberOfNLMNeighbors", &pr.numberOfNLMNeighbors);
    const float g = gyroThreshold(p.iso);
    int shaken = 0;
    for (int i = 0; i < n; ++i) {
        DIZ_LOGI(ALGO_SUPERPHOTO, "com.tavro.gyroSqrCutom index:%d, : %f", i, static_cast<double>(p.gyro[i]));
        if (p.gyro[i] > g) ++shaken;
    }
    // Replaces the stored set's frame count. With 8 frames of which 3 exceed the limit, 5 are
    // used; if all are shaken, 1 remains.
    pr.effectiveFrames = std::max(1, n - shaken);
    // Comes last among the general layers so that the values of the general block win over stored
    // sets and gyro.
    if (aisr) {
        const int32_t* v = s.general.v;
        std::fill(std::begin(pr.luminanceNoiseReduction), std::end(pr.luminanceNoiseReduction),
                  static_cast<float>(v[kAisrLuminance]));
        std::fill(std::begin(pr.sharpen), std::end(pr.sharpen), static_cast<float>(v[kAisrSharpen]));
        pr.movingObjectNoiseRemoval = v[kAisrMovingObject];
        pr.preSharpenStrength = static_cast<float>(v[kAisrPreSharpen]);
        // Can lower the gyro result but not raise it: 5 steady frames and a setting of 4 give 4.
        pr.effectiveFrames = std::min(pr.effectiveFrames, v[kAisrEffectiveFrames]);
        pr.baseFrame = v[kAisrBaseFrame];
        pr.numberOfNLMNeighbors = v[kAisrNeighbors];
        pr.inputSharpnessThreshold = v[kAisrSharpnessThreshold];
        pr.saveMotionFilteringMask = v[kAisrSaveMask];
    }
    if (feature == kZoomHdr) {
        // The base frame index must lie below the frame count, so this waits until effectiveFrames
        // is final: a base of 4 with 3 frames becomes 2. A base of -1 passes unchanged.
        if (!(pr.effectiveFrames > pr.baseFrame)) pr.baseFrame = pr.effectiveFrames - 1;
        DIZ_LOGI(ALGO_SUPERPHOTO, "zoom hdr superphoto selected baseFrame:%d", pr.baseFrame);
    }
    DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto effectNum:%d", pr.effectiveFrames);

    sceneDump().dumpData(&pr, sizeof(pr), "VDSuperPhotoEngine_Process");
    const int processed = lib->VDSuperPhotoEngine_Process(run.engine, &pr);
    if (processed != 0) SUPERPHOTO_V3_FAILED("VDSuperPhotoEngine_Process: %d", processed, "VDSuperPhotoEngine_ProcessFailed");
    sceneDump().eraseDump();
    s.lastUs = fusion::monotonicUs() - start;
    DIZ_LOGI(ALGO_SUPERPHOTO, "process_time = %llu", static_cast<unsigned long long>(s.lastUs));

    // The last use of the engine; the mask cannot be fetched once it is released.
    if (aisr) handOverMask(run);
    run.releaseEngine();
    // The dump reads the output planes, so it has to come before the unlock.
    if (debug == 1) {
        char name[192];
        std::snprintf(name, sizeof(name), "SP_out_%s_iso_%d_ratio_%.2f_Nr_%.2f_Cr_%.2f_Sp_%.2f", p.sensorName, p.iso,
                      static_cast<double>(p.zoomRatio), static_cast<double>(pr.brightnessNoiseReductionAdjustments[7]),
                      static_cast<double>(pr.luminanceNoiseReduction[7]), static_cast<double>(pr.sharpen[7]));
        diz_superphoto_dump_v3(output.planes[0], out.planes[1].data, 15, static_cast<int>(out.planes[0].rowStride),
                               static_cast<int>(out.planes[0].scanline), name, data->frameIndex, &when);
        dumpVDSuperPhotoProcessParameters(&pr, &init, data->frameIndex, 0);
    }
    // Done before frame 0 is replaced and frames are moved, because unlock finds the buffers by
    // their position in dizInputBuff.
    run.unlock();
    run.restorePriority();
    // Only frame 0 is replaced; the frame count changes for zoom HDR alone.
    DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
    data->dizInputBuff[0].imageBuffer = run.output;
    // Ownership has passed to the frame list; a pointer left here would make the destructor
    // release the result.
    run.output = nullptr;
    // Runs after the result has taken place 0, which the rearrangement leaves alone.
    if (feature == kZoomHdr) moveHdrFrames(data, n);
    return 0;
}

#undef SUPERPHOTO_V3_FAILED

}  // namespace android
