// Hybrid raw, staged version: the IPE stage (65), the post stage with its library instance kept
// from post init (83) to post uninit (84), and the sharpening stage (67). Each runs the library on
// the YUV frame in slot 0 into a new frame that replaces it when the library succeeds.
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRun.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/HybridRawV3Bokeh.h"
#include "hybridraw/v3/HybridRawV3PostCrop.h"
#include "hybridraw/v3/HybridRawV3PostKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using hybridraw::paramOf;
using namespace hybridraw3;

namespace {

// The post and the sharpening instance are both created with this value; what sets them apart is
// algoType and the process callback that newInstance fills in.
constexpr size_t kInstanceBytes = 456;
// Goes into algoType at initialisation, so an instance keeps its kind for life. That is why
// sharpening makes an instance of its own rather than borrowing the post one.
constexpr int kPostType = 4;
constexpr int kSharpeningType = 7;

// One instance serves all requests: post init creates it, hybridRawPostProcessV3 runs on it and
// post uninit frees it. Uninit must therefore come after the last post pass that uses it.
DIZAlgoBase_V2* gHybridRawPostProcObj = nullptr;
// Set once post init has an instance and cleared by post uninit. The post pass wants both this
// flag and the pointer, and returns -1 if either is missing.
bool gHybridRawPostProcInitRet = false;

// True only when both properties are non-zero, so setting one alone changes nothing. Post init and
// uninit ask for InitBypass with SwRaw2P010, while the IPE and post stages ask for SwRaw2P010 with
// ProcessBypass. Skipping both the init and the post stage therefore takes all three properties.
bool pairSet(hybridraw::Prop first, hybridraw::Prop second) {
    return hybridraw::debugProperty(first) != 0 && hybridraw::debugProperty(second) != 0;
}

// A loaded and initialised library instance of the type; null (status set) on failure.
DIZAlgoBase_V2* newInstance(int type, bool withPoll, int* status) {
    DIZAlgoBase_V2* object = hybridraw::createLoaded<DIZAlgoBase_V2>(kInstanceBytes, status);
    if (object == nullptr) return nullptr;
    // Value-initialised, so whatever is not set below reaches initAlgo as zero.
    HybridRawInitParamsV3 params{};
    params.algoType = type;
    params.eventCallback = HRAlgoCallbackV3;
    // The post instance is created with the process callback, the sharpening one with null; both
    // get the same event callback.
    params.processCallback = withPoll ? hybridProcessCallbackV3 : nullptr;
    *status = object->initAlgo(&params, hybridraw::kInitLogLevel);
    // An instance whose initAlgo failed is destroyed without uninitAlgo, which deleteInstance
    // calls only for instances that did initialise. The status stays in *status for the caller.
    if (*status != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "initAlgo failed: %d", *status);
        hybridraw::destroy(object);
        return nullptr;
    }
    return object;
}

// Undoes newInstance in reverse: uninitAlgo while the object still exists, then destroy. A null
// pointer is skipped, so post uninit may run when no post init came before it.
void deleteInstance(DIZAlgoBase_V2*& object) {
    if (object == nullptr) return;
    object->uninitAlgo(nullptr);
    hybridraw::destroy(object);
}

// A second-pass image with dumps on: "<dump name>_rawdump_<w>x<h>_<identity>_<dumpTag><suffix>.yuv".
void dumpPassImage(AlgoProcessData* data, const ::Image& image, const DizBufferPlanes& planes, const char* dumpTag,
                   const char* suffix) {
    // The post pass hands in an empty dumpTag and gets "in" and "out"; sharpening hands in
    // "sharpen_" and gets "sharpen_in" and "sharpen_out". The two stages' dumps of one request
    // thus stay apart.
    const std::string tail = std::string(dumpTag) + suffix;
    hybridraw::dumpYuv(gDumpName, image.imageWidth, image.imageHeight, data->identity, tail.c_str(),
                       image.planes[0].data, planes.size);
}

// One library call from slot 0 into a new buffer of (w, h, format) that replaces slot 0 on
// success; the request's process record (a copy for the sharpening) with its pass word 1 and, when
// inputSize is set, the locked input's width and height. With dumps on the input and output
// images are written, their names carrying dumpTag.
int runOnSlotZero(AlgoProcessData* data, DIZAlgoBase_V2* object, HybridRawProcess_InputParamsV3& params,
                  HybridRawProcess_OutputParamsV3* out, int w, int h, int format, TimeProcessFlag flag,
                  const char* dumpTag, bool inputSize = false) {
    // Kept in a local because it is needed again at the end, for the unlock and for
    // keepSecondPass.
    void* input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes inPlanes;
    // The tests run left to right, so a null buffer is not locked and the plane address is read
    // only after a successful lock.
    if (input == nullptr || camDizBufferLockPlanes(input, &inPlanes, 48, -1, stepinput::oneEmptyEntry()) != 0 ||
        inPlanes.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "prepare input error, bufferPlanes: %p image: %p", input, nullptr);
        return -1;
    }
    // A size or format of 0 or less means "as the input". Sharpening passes 0, 0, 0, so a
    // 4096x3072 input gives a 4096x3072 output in the same format; the post pass brings its own
    // three values.
    if (w <= 0) w = static_cast<int>(inPlanes.width);
    if (h <= 0) h = static_cast<int>(inPlanes.height);
    if (format <= 0) format = static_cast<int>(inPlanes.format);
    // The image record lives on the stack for the call: nothing else ever sees it, so it needs no
    // memory-map entry and has no allocation to fail.
    ::Image inImage{};
    // The buffer is set on the record first, then prepareImage completes it from the locked
    // planes. The output below follows the same two steps.
    setImageBuffer(inImage, input);
    // From here result steers the rest: each later step runs only while it is 0, but the unlocking
    // and keepSecondPass at the end run either way, because the input is now locked.
    int result = object->prepareImage(&inPlanes, &inImage, data, 0);
    // Which address the line shows is only for the reader: no reader depends on it.
    DIZ_LOGI(ALGO_HYBRIDRAW, "input frame: format: %d, ptr: %p", inPlanes.format, static_cast<void*>(inImage.planes[0].data));
    // Read once, so the input and output images of one pass are either both dumped or both left
    // out, even if the setting changes during the library call.
    const bool dumps = dumpsOn();
    if (result == 0 && dumps) dumpPassImage(data, inImage, inPlanes, dumpTag, "in");
    // Stays null when the input could not be prepared; the unlock at the end tests for that.
    void* output = nullptr;
    DizBufferPlanes outPlanes;
    ::Image outImage{};
    if (result == 0) {
        // Allocation, null test and lock are chained, so a buffer is locked only if it exists. A
        // failure of any of the three becomes -1 and the library is not run.
        if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                                static_cast<uint32_t>(format), &output, 0x20003, __FILE__,
                                                __LINE__) != 0 ||
            output == nullptr || camDizBufferLockPlanes(output, &outPlanes, 48, -1, stepinput::oneEmptyEntry()) != 0) {
            result = -1;
        } else {
            setImageBuffer(outImage, output);
            result = object->prepareImage(&outPlanes, &outImage, data, 0);
        }
        if (result != 0)
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepare output error, bufferPlanes: %p image: %p", static_cast<void*>(&outPlanes),
                     static_cast<void*>(&outImage));
    }
    if (result == 0) {
        // Sharpening works on a copied record whose size may belong to an earlier stage, so it
        // asks for the input's real size here. The post pass leaves inputSize false, because
        // hybridRawPostProcessV3 has already put the P010 size into the record.
        if (inputSize) {
            params.width = static_cast<int32_t>(inPlanes.width);
            params.height = static_cast<int32_t>(inPlanes.height);
        }
        params.processType = 1;
        // A list of exactly one image; the record's frameNum is a separate field, which the
        // sharpening stage sets to 1 to match.
        InputImage in{&inImage, 1, 0};
        // out is null for sharpening, which wants no report back.
        result = object->processImage(&in, &outImage, &params, out, nullptr, flag);
        // Written whatever processImage returned, so an output dump does not show that the pass
        // succeeded; result does.
        if (dumps) dumpPassImage(data, outImage, outPlanes, dumpTag, "out");
    }
    // Non-null plane data shows that the output was really locked. An output that was never
    // allocated has nothing to unlock.
    if (output != nullptr && outPlanes.planes[0].data != nullptr)
        camDizBufferUnlock(output, 0, stepinput::oneEmptyEntry());
    // The input is locked on every path that gets here. Both unlocks come before keepSecondPass,
    // which uses result to settle which of the two buffers stays in slot 0.
    camDizBufferUnlock(input, 0, stepinput::oneEmptyEntry());
    hybridraw::keepSecondPass(data, input, output, result);
    return result;
}

}  // namespace

// Needs stageOneDone from stage one and sets ipeDone, without which the post stage refuses to run.
// The debug property pair lifts the first condition, so past the check state can be null and is
// tested before each use.
int hybridRawProcessStageIPE(AlgoProcessData* data) {
    const bool debug = pairSet(hybridraw::Prop::SwRaw2P010, hybridraw::Prop::ProcessBypass);
    HybridRawRequestState* state = requestStateOf(data);
    if (data == nullptr || data->pParamsHolder == nullptr || ((state == nullptr || !state->stageOneDone) && !debug)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcStageOneRet:%d ", state != nullptr && state->stageOneDone ? 1 : 0);
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    // On the debug path stage one need not have run, so the output format it would have chosen is
    // written here, before the IPE call: 2141391882 with ultra HDR, 17 without.
    if (debug) p.set<int>("ipe_output_buffer_format", paramOf<bool>(p, postKey(PostKey::UltraHdrEnable)) ? 2141391882 : 17);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStageIPE E");
    DIZTraceScope trace("hybridRawProcessStageIPE");
    AutoTimeCalculater timer("hybridRawProcessStageIPE");
    // Without a request record, which the debug path allows, the width and height go to the IPE
    // call as 0.
    const int w = state != nullptr && state->params != nullptr ? state->params->width : 0;
    const int h = state != nullptr && state->params != nullptr ? state->params->height : 0;
    hybridraw::ipeWithCropCleared(data, w, h);
    // Read after the IPE call, so the dump shows the frame that the post pass will take from slot
    // 0.
    void* frame = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    // With dumps off the frame is not locked at all. A failed lock costs only the dump; the stage
    // still completes.
    if (dumpsOn() && frame != nullptr &&
        camDizBufferLockPlanes(frame, &planes, 48, -1, stepinput::oneEmptyEntry()) == 0) {
        // gDumpName is shared state: the post and sharpening dumps build their file names from the
        // value left here.
        gDumpName = hybridraw::dumpName(data);
        // The row stride and scanline are passed instead of the visible size, because the whole
        // padded buffer is written. A frame 4000 wide with a stride of 4096 is dumped as 4096
        // wide, which a viewer must be told to show it straight.
        hybridraw::dumpYuv(gDumpName, static_cast<int>(planes.planes[0].rowStride), static_cast<int>(planes.planes[0].scanline),
                           data->identity, "ipe_out", planes.planes[0].data, planes.size);
        camDizBufferUnlock(frame, 0, stepinput::oneEmptyEntry());
    }
    // Put back to 0 on each run of this stage, so no count from before it reaches the stages that
    // follow.
    p.set<int>("hr_shift_face_num", 0);
    // Set last, after the frame and the parameters are in place, since it opens the way for the
    // post stage.
    if (state != nullptr) state->ipeDone = true;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStageIPE X");
    return 0;
}

// May be called again while an instance exists: it is kept and 0 is returned. When creation fails
// the result is -1 and the ready flag is not raised, so a later post pass refuses cleanly.
int hybridRawProcessStagePostInit(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is NULL return");
        return -1;
    }
    // Success is returned without creating an instance. If ProcessBypass is not set as well, the
    // post stage still goes ahead and hybridRawPostProcessV3 returns -1 when no instance exists.
    if (pairSet(hybridraw::Prop::InitBypass, hybridraw::Prop::SwRaw2P010)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw bypass, return");
        return 0;
    }
    DIZTraceScope trace("hybridRawProcessStagePostInit");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStagePostInit E");
    if (gHybridRawPostProcObj == nullptr) {
        int status = 0;
        gHybridRawPostProcObj = newInstance(kPostType, true, &status);
        // newInstance's own status goes no further; the caller sees -1 for every kind of creation
        // failure.
        if (gHybridRawPostProcObj == nullptr) return -1;
    }
    gHybridRawPostProcInitRet = true;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStagePostInit X");
    return 0;
}

// Turns the first pass's record into the post pass's, runs the library through runOnSlotZero and
// publishes the crops. The caller must have checked data->pParamsHolder and state.params, which
// are used here untested, and it also does the releasing afterwards.
int hybridRawPostProcessV3(AlgoProcessData* data, HybridRawRequestState& state) {
    if (gHybridRawPostProcObj == nullptr || !gHybridRawPostProcInitRet) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawPostProcObj is nullptr orgHybridRawPostProcInitRet:%d",
                 gHybridRawPostProcInitRet ? 1 : 0);
        return -1;
    }
    DIZTraceScope trace("hybridRawPostProcess");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPostProcess E");
    const int64_t start = getPresentTime();
    DIZParamsHolder& p = *data->pParamsHolder;
    HybridRawProcess_InputParamsV3& params = *state.params;
    // Ultra HDR or a ten-bit basic tone is enough on its own; the result selects the format of the
    // output frame.
    const bool tenBit = paramOf<bool>(p, postKey(PostKey::UltraHdrEnable)) || hybridraw::basicToneTenBit(data);
    // Puts data->cropRect back to the whole frame while slot 0 still holds the input. The cases in
    // which referenceCrop sets no rectangle rely on this value.
    startPostCrop(data);
    int w = 0;
    int h = 0;
    postOutputSize(data, state, &w, &h);
    params.sunsetStatus = paramOf<int>(p, postKey(PostKey::SunsetStatus));
    // The stage-one size must be saved before width and height change below. With a 4096x3072
    // record and a P010 of 2048x1536, the stage-one fields keep 4096x3072 while width and height
    // become 2048x1536.
    params.inputImageWidthStageOne = params.width;
    params.inputImageHeightStageOne = params.height;
    // Both sides must be known; with just one of them the record keeps its old size rather than a
    // mix of two.
    if (state.p010Size[0] > 0 && state.p010Size[1] > 0) {
        params.width = state.p010Size[0];
        params.height = state.p010Size[1];
    }
    params.jobLevel = paramOf<int>(p, postKey(PostKey::JobLevel));
    params.size_mode = paramOf<int>(p, postKey(PostKey::SizeMode));
    // Gives the library back the crop rectangle that its fusion pass reported and stage one saved
    // in outputRect.
    std::memcpy(params.motionCropRegion, state.outputRect, sizeof(params.motionCropRegion));
    // The base frame's metadata first.
    const int base = params.baseFrameIndex;
    // With base 2, entries 0 and 2 change places. Swapping instead of copying keeps every block in
    // the table exactly once, so the later release still finds them all. Base 0 is already in
    // place, and -1 (no reference) or an index past the table leaves the order alone.
    if (base > 0 && base < kHybridRawMaxFrames) std::swap(params.metaDatas[0], params.metaDatas[base]);
    // Zeroed because it is read below even when the pass failed before reaching the library: the
    // tag is then 0 and the P010 rectangle empty.
    HybridRawProcess_OutputParamsV3 out{};
    const int result = runOnSlotZero(data, gHybridRawPostProcObj, params, &out, w, h, hybridraw::outputFormat(tenBit),
                                     TIME_PROCESS_POST, "");
    // Logged at error level on success too; the ret value tells which it was.
    DIZ_LOGE(ALGO_HYBRIDRAW,
             "hybridRaw post processImage inputImageWidthStageOne:%d inputImageHeightStageOne:%d,ret:%d sunsetStatus:%d "
             "AITeleAlgoTag:%d",
             params.inputImageWidthStageOne, params.inputImageHeightStageOne, result, params.sunsetStatus,
             out.AITeleAlgoTag);
    if (out.AITeleAlgoTag != 0) p.setValue("aigc_flag", "2");
    // Must be read before this function returns, because the post stage calls releaseSideTables
    // straight afterwards.
    if (const RemapTableInfo* weight = params.ev12FusionWeight) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "ev12FusionWeight:%p, srcWidth:%d %d useWidth:%d %d bufferSize:%d", weight->table,
                 weight->srcWidth, weight->srcHeight, weight->useWidth, weight->useHeight, weight->bufferSize);
        if (weight->table != nullptr && weight->srcWidth > 0 && weight->srcHeight > 0 && dumpsOn()) {
            char path[512];
            std::snprintf(path, sizeof(path), "%shybridRawDump/%s_ev12FusionWeight_%ux%u_out.data",
                          DIZDump::getDumpPath().c_str(), gDumpName.c_str(), static_cast<unsigned>(weight->srcWidth),
                          static_cast<unsigned>(weight->srcHeight));
            // Width x height bytes: the table is the plane of a Y8 buffer of that size, whose
            // bufferSize stays 0.
            const size_t bytes = static_cast<size_t>(weight->srcWidth) * weight->srcHeight;
            DIZDump::dumpImage(path, weight->table, bytes);
        }
    }
    // Called for a failed pass as well; publishPostCrop uses result to leave out the step that
    // needs a new frame.
    publishPostCrop(data, state, out, w, h, result);
    DIZ_LOGI(ALGO_HYBRIDRAW, "post_process_time: %lld", static_cast<long long>(getPresentTime() - start));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPostProcess X");
    return result;
}

// Returns -1 only when something the stage needs is missing. A failed library pass is logged, slot
// 0 keeps its frame, everything is released as usual and the result is 0, so callers cannot learn
// of that failure from the return value.
int hybridRawProcessStagePost(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param: pParamsHolder %p param is NULL return", static_cast<void*>(data));
        return -1;
    }
    if (data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param: pParamsHolder %p is NULL return", static_cast<void*>(data->pParamsHolder));
        return -1;
    }
    // Stands before the stage flags are tested, because with the debug pair set the earlier stages
    // need not have raised them.
    if (pairSet(hybridraw::Prop::SwRaw2P010, hybridraw::Prop::ProcessBypass)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "bypass all HR process, use swRaw2P010Gray, only for debug.");
        return 0;
    }
    HybridRawRequestState* state = requestStateOf(data);
    // Both earlier stages must have finished. params is tested here on behalf of
    // hybridRawPostProcessV3, which dereferences it.
    if (state == nullptr || !state->stageOneDone || !state->ipeDone || state->params == nullptr) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcStageOneRet:%d  hybridRawProcStageIPE:%d",
                 state != nullptr && state->stageOneDone ? 1 : 0, state != nullptr && state->ipeDone ? 1 : 0);
        return -1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStagePost E");
    DIZTraceScope trace("hybridRawProcessStagePost");
    AutoTimeCalculater timer("hybridRawProcessStagePost");
    const int ret = hybridRawPostProcessV3(data, *state);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStagePost ret:%d", ret);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStagePost  isAlgoEnabled DIZ_ALGO_FACE_INFO %d",
             isAlgoEnabled(data, static_cast<AlgoType>(31)) ? 1 : 0);
    // Side tables go first, while the record that points to them still exists; the log below then
    // shows what the pointers hold after the release.
    state->releaseSideTables();
    // A reference into the request's record, valid only until releaseRecords below, so it must not
    // be used after that call.
    const HybridRawProcess_InputParamsV3& released = *state->params;
    DIZ_LOGI(ALGO_HYBRIDRAW, "pFaceMask %p pSkyMask %p hairMask%p petMask %p skinMask %p ev12FusionWeight%p",
             static_cast<void*>(released.pFaceMask), static_cast<void*>(released.pSkyMask),
             static_cast<void*>(released.hairMask), static_cast<void*>(released.petMask),
             static_cast<void*>(released.skinMask), static_cast<void*>(released.ev12FusionWeight));
    state->releaseRecords();
    releaseHybridRawVrmsV3(data);
    // Written after the releases and whatever the pass returned, so 2 says that the stage ran to
    // its end, not that the library succeeded.
    data->pParamsHolder->set<int>("hybridraw_status_flag", 2);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStagePost X");
    return 0;
}

// Tests the same property pair as post init, so a capture that skipped the creation skips the
// deletion too. The request is not used, since the instance belongs to no single request.
int hybridRawProcessStagePostUninit(AlgoProcessData* /*data*/) {
    if (pairSet(hybridraw::Prop::InitBypass, hybridraw::Prop::SwRaw2P010)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw bypass, return");
        return 0;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStagePostUninit E gHybridRawPostProcObj:%p",
             static_cast<void*>(gHybridRawPostProcObj));
    DIZTraceScope trace("hybridRawProcessStagePostUninit");
    deleteInstance(gHybridRawPostProcObj);
    // Cleared together with the instance, so a post pass after this point is refused until post
    // init runs again.
    gHybridRawPostProcInitRet = false;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStagePostUninit X");
    return 0;
}

// Makes a library instance for one run and deletes it before returning. It tests none of the stage
// flags: all it needs is a frame in slot 0, and the request's record is used if there is one.
int hybridRawProcessStageSharpening(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStageSharpening E");
    // Our guard: the stage has no frame to lock without a request.
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is NULL return");
        return -1;
    }
    DIZTraceScope trace("hybridRawProcessStageSharpening");
    AutoTimeCalculater timer("hybridRawProcessStageSharpening");
    // When no instance can be made, newInstance leaves its failure status here and the stage
    // returns -1 through the last line.
    int result = 0;
    DIZAlgoBase_V2* object = newInstance(kSharpeningType, false, &result);
    if (object != nullptr) {
        // The sharpening pass sees one frame of its input's size; the request's record stays.
        HybridRawRequestState* state = requestStateOf(data);
        // Starts at zero, so a request without a record still gives the library defined values.
        HybridRawProcess_InputParamsV3 params{};
        if (state != nullptr && state->params != nullptr) params = *state->params;
        // The copied record may still count the whole burst, while runOnSlotZero hands over a
        // single image.
        params.frameNum = 1;
        // The three zeros take size and format from the input, and the final true writes the
        // input's size into the copied record.
        result = runOnSlotZero(data, object, params, nullptr, 0, 0, 0, TIME_PROCESS_PROF, "sharpen_", true);
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw stage3 sharpening process ret: %d", result);
        // Done inside the branch, after the result is stored, so the instance is freed whether the
        // pass worked or not.
        deleteInstance(object);
    }
    releaseHybridRawVrmsV3(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStageSharpening X");
    // Every library or creation status is folded into -1; the exact value is found only in the
    // log.
    return result != 0 ? -1 : 0;
}

}  // namespace android
