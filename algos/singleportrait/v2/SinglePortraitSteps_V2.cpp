/*
 * Implements the steps that the scheduler's pipelines call through function pointers, with the
 * SinglePortrait context as their argument. Some prepare the capture: a copy of the EV frame, the
 * HDR pass, face detection, face beauty and makeup. The dvArido steps drive one library handle
 * through its stages, choosing the stage by procType and sharing the image list and parameters in
 * algoParam. Among them dvAridoSegmentProcess has to come first: it makes the library's init calls
 * and allocates the image list that the blurmap and refine steps rewrite and doALLProcess frees.
 * Engine results go to routineStatus, not to the return value.
 */
#include "singleportrait/v2/SinglePortraitSteps_V2.h"

#include <cstring>
#include <optional>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFrameCopy.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZThreadManager.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "glue/DIZGlueCommon.h"
#include "dizcommon/DIZSaturate.h"
#include "singleportrait/SinglePortraitCopy.h"
#include "singleportrait/SinglePortraitParams.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"

namespace android {
namespace sp2 {

namespace {

// Timing scope, trace section and the entry and exit lines of a step.
class StepScope {
public:
    // Built before the step checks its context, so it has to cope with a null context and a null
    // procData.
    StepScope(const char* name, void* context, bool trace = true)
        : timer_(name, 20) {
        // An untraced step opens no section at all, not an unnamed one.
        if (trace) trace_.emplace(name);
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test E");
        auto* c = static_cast<SinglePortrait*>(context);
        if (c != nullptr) {
            AlgoProcessData* d = c->procData;
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, procData: %p, input0: %p", context,
                     static_cast<void*>(d), d != nullptr ? d->dizInputBuff[0].imageBuffer : nullptr);
        }
    }
    ~StepScope() { DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test X"); }

private:
    AutoTimeCalculater timer_;
    std::optional<DIZTraceScope> trace_;
};

// A context without procData is treated as no context at all, so after this one check a step can
// use procData directly.
SinglePortrait* contextOf(void* context, const char* nullLine = "tParam is null") {
    auto* c = static_cast<SinglePortrait*>(context);
    if (c == nullptr || c->procData == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "%s", nullLine);
        return nullptr;
    }
    return c;
}

// The caller sets procType first, as that tells the library which stage to run. Parameters and
// image list are shared by the stages, so two of them at the same time would overwrite each
// other's request. out is null for stages that are given no output image. A missing handle returns
// -1 before the library is called.
int libraryStage(SinglePortrait* c, Image* out, const char* missing = "mBokehAlgoHandle is null") {
    if (c->mBokehAlgoHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "%s", missing);
        return -1;
    }
    SinglePortraitParam& p = c->algoParam;
    return c->mBokehAlgoHandle->processImage(&p.listImage, out, &p.bokehProcessParams, nullptr, nullptr,
                                             TIME_PROCESS_NONE);
}

// Frame 0's plane view (locked and unlocked again; the addresses stay valid for the request).
int frame0View(SinglePortrait* c, DizBufferPlanes& view) {
    void* buffer = c->procData->dizInputBuff[0].imageBuffer;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &view, 51, -1) != 0) return -1;
    camDizBufferUnlock(buffer);
    return 0;
}

// The HDR engines' image dump: "selfbokeh/IMG<time>_<stride>x<scanline>_<name>.yuv".
void dumpView(SinglePortrait* c, DizBufferPlanes& view, const char* name) {
    if (c->dumpEnable) singlePortraitDumpImage_V2(c, view, name);
}

template <class T>
T* trackedArray(int n) {
    if (n <= 0) return nullptr;
    return static_cast<T*>(DIZMemTrace::Native::calloc(static_cast<size_t>(n), sizeof(T), dizBaseName(__FILE__), __LINE__));
}

void freeTracked(void* p) { DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__); }

// Rewrites record 0 of the input list for frame 0 (and out when given); the list holds one image.
int describeFrame0(SinglePortrait* c, const char* dumpName, Image* out) {
    DizBufferPlanes view;
    if (frame0View(c, view) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "lock input frame 0 failed");
        return -1;
    }
    dumpView(c, view, dumpName);
    SinglePortraitParam& p = c->algoParam;
    if (p.listImage.image == nullptr) return -1;
    portrait::describeView(p.listImage.image[0], 2, view, view.width, view.height);
    // The segmentation may have left 2 here, with the EV frame as record 1, and it has freed that
    // frame's copy by the time it ends.
    p.listImage.imageNum = 1;
    // out gets the same description as the input record, so the refine stage is pointed at frame 0
    // for both reading and writing.
    if (out != nullptr) *out = p.listImage.image[0];
    return 0;
}

}  // namespace

// Turns a rect of left, top, right, bottom into a centred crop with about the frame's aspect
// ratio. The larger margin is taken on either axis, then the one too small for the ratio is
// widened to an even value. For 4000 x 3000 and {100, 60, 3960, 2900} both margins start at 100;
// 1.333 x 100 exceeds 100, so h becomes 133, cut to 132, and out is {132, 100, 3868, 2900}.
void hdrCropOf(const int32_t rect[4], int32_t width, int32_t height, int32_t out[4]) {
    int32_t h = width - rect[2] > rect[0] ? width - rect[2] : rect[0];
    int32_t v = height - rect[3] > rect[1] ? height - rect[3] : rect[1];
    // A height of 0 would divide by zero, so the ratio falls back to 1.0.
    const double ratio = height != 0 ? static_cast<double>(width) / height : 1.0;
    if (ratio * v > h) {
        h = dizcommon::saturatedInt32(ratio * v) & ~1;
    } else {
        v = dizcommon::saturatedInt32(h / ratio) & ~1;
    }
    out[0] = h;
    out[1] = v;
    out[2] = width - h;
    out[3] = height - v;
}

int doR2YProcess(void* context) {
    StepScope scope("doR2YProcess", context);
    SinglePortrait* c = contextOf(context);
    if (c == nullptr) return -1;
    AlgoProcessData* d = c->procData;
    if (glue::param<bool>(d, "quick_jpeg", false) && isFormatRaw(d, 0) == 0 && isFormatRaw(d, 1) == 1) {
        d->mfllR2yEnable = 1;
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "quick jpeg is not enable or format not match, r2y will not call mfllprocess!");
    }
    if (!isSinglePortraitNagEvEnable_V2(d)) return 0;
    void* buffer = d->dizInputBuff[1].imageBuffer;
    SinglePortraitParam& p = c->algoParam;
    DizBufferPlanes view;
    if (buffer != nullptr && camDizBufferLockPlanes(buffer, &view, 51, -1) == 0) {
        p.evFrame = view;
        // The copy has to be taken while the buffer is locked, because the segmentation step reads
        // the EV frame long after the unlock below.
        p.evCopy = portrait::copyLockedPlanes(p.evFrame, dizBaseName(__FILE__), __LINE__);
        camDizBufferUnlock(buffer);
    }
    // A missing buffer, a refused lock and a failed copy are all caught by this one test. The
    // plane pointers are cleared so that nobody follows addresses of an unlocked buffer. With
    // evCopy null, dvAridoSegmentProcess falls back to a single image.
    if (p.evCopy == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Allocate memory for ev- frame fail!");
        p.evFrame.planes[0].data = p.evFrame.planes[1].data = nullptr;
        return -1;
    }
    return 0;
}

int singlePortraitBlurlessCHdrProcess_V2(SinglePortrait* context) {
    // The status reads -1 while the setup runs and then takes the setup's own result. A failed
    // setup skips the destroy call as well as the routine. The return value is 0 either way, so
    // the outcome has to be read from routineStatus.
    context->routineStatus = -1;
    context->routineStatus = singlePortraitCHdrAllocSetupParam_V2(context, context->pAlgoProcessData);
    if (context->routineStatus == 0) {
        singlePortraitCHdrRoutine_V2(context);
        singlePortraitCHdrDestoryEngine_V2(context);
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrAllocSetupParam failed: %d", context->routineStatus.load());
    }
    return 0;
}

int doSinglePortraitHDRProcess(AlgoProcessData* data, SinglePortrait* context) {
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    context->timeStamp = time;
    const SinglePortraitParam& p = context->algoParam;
    DIZ_LOGI(ALGO_LAO, "chdrEnable:%d, llhdrEnable:%d, mdEnable: %d, mdCHdrEnable: %d, frameNum: %d", p.chdrEnable,
             p.llhdrEnable, p.mdEnable, p.mdCHdrEnable, data->frameNum);
    if (p.llhdrEnable) {
        const int status = singlePortraitLLHdrAllocSetupParam_V2(context, data);
        if (status != 0) {
            // The process call is skipped after a failed setup, so the done signal is given from
            // here for whoever waits on it.
            singlePortraitProcessDoneSignal_V2(context);
            context->routineStatus = status;
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLLHdrAllocSetupParam failed: %d", status);
        } else {
            singlePortraitLLHdrProcess_V2(context);
            singlePortraitLLHdrDestoryEngine_V2(context);
        }
    } else if (p.mdCHdrEnable) {
        // Stored before the call, because singlePortraitBlurlessCHdrProcess_V2 takes the data from
        // this field and not as an argument.
        context->pAlgoProcessData = data;
        singlePortraitBlurlessCHdrProcess_V2(context);
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "Not trigger algorithm process for promoting image quality");
    }
    return 0;
}

int doHDRProcess(void* context) {
    StepScope scope("doHDRProcess", context);
    SinglePortrait* c = contextOf(context);
    if (c == nullptr) return -1;
    SinglePortraitParam& p = c->algoParam;
    // The segmentation may be filling the image list at this moment: only its address is logged.
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, image: %p", context,
             static_cast<void*>(&p), static_cast<void*>(&p.listImage), static_cast<void*>(&p.listImage));
    // Cleared so that a non-zero right edge below can only come from this HDR pass; otherwise the
    // rect of an earlier capture could crop this one.
    std::memset(c->cropRect, 0, sizeof(c->cropRect));
    doSinglePortraitHDRProcess(c->procData, c);
    const int32_t* r = c->cropRect;
    if (r[2] != 0) {
        int32_t crop[4];
        hdrCropOf(r, static_cast<int32_t>(p.baseFrame.width), static_cast<int32_t>(p.baseFrame.height), crop);
        AlgoProcessData* d = c->procData;
        d->cropRect.left = crop[0];
        d->cropRect.top = crop[1];
        d->cropRect.right = crop[2];
        d->cropRect.bottom = crop[3];
        if (d->pParamsHolder != nullptr) d->pParamsHolder->setValue("chdr_crop_enable", "1");
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "set cropRect(%d, %d, %d, %d)", crop[0], crop[2], crop[1], crop[3]);
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "rect(%d, %d, %d, %d)", r[0], r[2], r[1], r[3]);
    }
    return 0;
}

int doFFDProcess(void* context) {
    StepScope scope("doFFDProcess", context);
    SinglePortrait* c = contextOf(context);
    if (c == nullptr) return -1;
    AlgoProcessData* d = c->procData;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pSPParam: %p, !tParam: %d", context, 0);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "first time to do faceinfo, pThreadManager: %p", static_cast<void*>(d->pThreadManager));
    if (hasRegistered() && c->faceinfoFunc.process != nullptr) c->routineStatus = c->faceinfoFunc.process(d);
    // Flag and post come even when no face function is registered or the call failed, since a
    // waiter on the semaphore would otherwise not be released. doALLProcess resets the semaphore
    // before the launches, so a post left by an earlier capture is not taken for this one.
    d->faceInfoDoneBySinglePortrait = 1;
    DIZ_LOGI(ALGO_FACEINFO, "ffd proc done post sem");
    if (c->pThreadManager != nullptr) c->pThreadManager->postFFDSem();
    return 0;
}

int doFacebeautyProcess(void* context) {
    StepScope scope("doFacebeautyProcess", context);
    SinglePortrait* c = contextOf(context);
    if (c == nullptr) return -1;
    AlgoProcessData* d = c->procData;
    if (glue::param<int>(d, "face_beauty_enable", 0) != 0 && hasRegistered() && c->facebeautyFunc.process != nullptr) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "first time to do facebeauty , facebeautyDone: %d", d->faceBeautyDoneBySinglePortrait);
        d->fbStageMode = 1;
        c->routineStatus = c->facebeautyFunc.process(d);
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "facebeauty disabled");
    }
    return 0;
}

int doFBMakeupProcess(void* context) {
    StepScope scope("doFBMakeupProcess", context);
    SinglePortrait* c = contextOf(context);
    if (c == nullptr) return -1;
    AlgoProcessData* d = c->procData;
    const std::string makeup = d->pParamsHolder != nullptr ? d->pParamsHolder->getValue("makeup_type") : std::string();
    const int fb = glue::param<int>(d, "face_beauty_enable", 0);
    if ((fb != 0 || !makeup.empty()) && hasRegistered() && c->facebeautyFunc.process != nullptr) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "makeupType: %s, fbEnable: %d", makeup.c_str(), fb);
        // Reached with beauty on, with a makeup type, or with both. A makeup type selects 2
        // whether or not beauty is on; beauty alone selects 3. doFacebeautyProcess uses 1 for its
        // own call to the same function.
        d->fbStageMode = makeup.empty() ? 3 : 2;
        c->routineStatus = c->facebeautyFunc.process(d);
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "fb and makeup disabled");
    }
    // Set on the disabled path too: the flag tells that this step is over, not that beauty was
    // applied.
    d->faceBeautyDoneBySinglePortrait = 1;
    return 0;
}

int dvAridoSegmentProcess(void* context) {
    StepScope scope("dvAridoSegmentProcess", context);
    SinglePortrait* c = contextOf(context, "input dvAridoSegmentProcess is NULL!");
    if (c == nullptr) return -1;
    if (c->mBokehAlgoHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "mBokehAlgoHandle is nullptr!");
        return -1;
    }
    SinglePortraitParam& p = c->algoParam;
    // Done once per context. The init calls are arguments of the log statements, so taking out a
    // log line would take out its init call as well.
    if (!c->depthMattingInited) {
        SinglePortraitInitParam record;
        record.initType = 3;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "captureBlurInitDepth end, result: %d", c->mBokehAlgoHandle->initAlgo(&record, 7));
        record.initType = 4;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "captureBlurInitMatting end, result: %d", c->mBokehAlgoHandle->initAlgo(&record, 7));
        c->depthMattingInited = 1;
    }
    const bool ev = isSinglePortraitNagEvEnable_V2(c->procData) && p.evCopy != nullptr;
    int32_t* arrays[5];
    // Without the face arrays the step gives up but still returns 0. The image list is not
    // allocated yet at this point, so the blurmap and refine steps find it null in describeFrame0
    // and return -1.
    if (!portrait::allocFaceArrays(portrait::faceCount(p.faceRoiInfo), arrays)) {
        if (ev) portrait::freeCopy(p.evCopy, dizBaseName(__FILE__), __LINE__);
        DIZ_LOGW(ALGO_SINGLEPORTRAIT, "malloc fail!");
        p.faceRoiInfo.ROICount = 0;
        return 0;
    }
    const uint32_t W = p.baseFrame.width, H = p.baseFrame.height;
    const int images = ev ? 2 : 1;
    p.listImage.image = trackedArray<Image>(images);
    if (p.listImage.image == nullptr) {
        // Without the image array the library cannot be called: the inputs go.
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "listImage malloc fail!");
        portrait::freeFaceArrays(arrays);
        portrait::freeCopy(p.evCopy, dizBaseName(__FILE__), __LINE__);
        return -1;
    }
    p.listImage.imageNum = static_cast<uint32_t>(images);
    portrait::describeView(p.listImage.image[0], 2, p.baseFrame, W, H);
    if (ev) portrait::describeView(p.listImage.image[1], 2, p.evFrame, W, H);
    BokehProcessParam& bp = p.bokehProcessParams;
    portrait::fillSegmentParams(bp, p.baseFrame, p.faceRoiInfo, arrays, p.effect, p.isoValue, p.lux);
    bp.procType = ev ? kProcSegmentEv : kProcSegment;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, image: %p, frameNum: %d",
             context, static_cast<void*>(&p), static_cast<void*>(&p.listImage), static_cast<void*>(p.listImage.image),
             c->procData->frameNum);
    if (ev) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "evPlanes.planes[0].data %p", p.evFrame.planes[0].data);
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "evPlanes.planes[1].data %p", p.evFrame.planes[1].data);
    }
    libraryStage(c, nullptr, "mBokehAlgoHandle is nullptr!");
    if (ev) portrait::freeCopy(p.evCopy, dizBaseName(__FILE__), __LINE__);
    portrait::freeFaceArrays(arrays);
    // bokehProcessParams stays in the context and is passed to the later stages, so it must not
    // keep pointers to the arrays just freed.
    bp.faceLeft = bp.faceTop = bp.faceWidth = bp.faceHeight = bp.faceYaw = nullptr;
    return 0;
}

int dvAridoBlurmapProcess(void* context) {
    StepScope scope("dvAridoBlurmapProcess", context);
    SinglePortrait* c = contextOf(context);
    if (c == nullptr) return -1;
    SinglePortraitParam& p = c->algoParam;
    p.bokehProcessParams.procType = kProcBlurmap;
    int described;
    {
        // This is the scheduler's processing mutex, free to be taken here because steps run
        // without it. It covers only the rewriting of the list: held over the library call, it
        // would keep other workers from finishing their pipeline and launching the next.
        ProcThreadLock lock(c->pThreadManager);
        described = describeFrame0(c, "BokehBlurmap_input", nullptr);
    }
    if (described != 0) return -1;
    const int result = libraryStage(c, nullptr);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p", context,
             static_cast<void*>(&p), static_cast<void*>(&p.listImage));
    return result;
}

int dvAridoDofmaskProcess(void* context) {
    StepScope scope("dvAridoDofmaskProcess", context, false);
    SinglePortrait* c = contextOf(context);
    if (c == nullptr) return -1;
    SinglePortraitParam& p = c->algoParam;
    AlgoProcessData* d = c->procData;
    // Through this record procData carries the mask until doALLProcess frees both. If only the
    // mask cannot be allocated, the record is still handed over with Y null; if only the record
    // cannot, the mask is freed again below.
    auto* record = trackedArray<SkinMaskData>(1);
    d->dofMaskData = record;
    const uint32_t W = p.baseFrame.width, H = p.baseFrame.height;
    // One byte per pixel: a 4000 x 3000 frame gives 12,000,000 bytes with a stride of 4000, where
    // a 3/2 size would claim 18,000,000.
    auto* mask = trackedArray<uint8_t>(static_cast<int>(W * H));
    if (mask == nullptr) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "dofImg is null");
    Image& out = p.outDofImage;
    out = Image();
    out.imageWidth = static_cast<int32_t>(W);
    out.imageHeight = static_cast<int32_t>(H);
    out.format = 1;
    // The mask's own W x H bytes, not 3 x W x H / 2: the library must not be told of bytes the mask lacks.
    out.imageSize = static_cast<int32_t>(W * H);
    out.numPlane = 1;
    out.planes[0] = {static_cast<int32_t>(W), static_cast<int32_t>(H), static_cast<int32_t>(W),
                     static_cast<int32_t>(H), static_cast<int32_t>(W * H), 0, mask};
    if (record != nullptr) {
        record->Y = mask;
        record->stride = static_cast<int32_t>(W);
        record->scanline = static_cast<int32_t>(H);
        record->width = static_cast<int32_t>(W);
        record->height = static_cast<int32_t>(H);
    } else if (mask != nullptr) {
        // Without the hand-off record nothing would free the mask after the capture: none is used.
        freeTracked(mask);
        out.planes[0].data = nullptr;
    }
    p.listImage.imageNum = 1;
    p.bokehProcessParams.procType = kProcDofmask;
    const int result = libraryStage(c, &out);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, image: %p", context,
             static_cast<void*>(&p), static_cast<void*>(&p.listImage), static_cast<void*>(&out));
    return result;
}

int dvAridoRenderProcess(void* context) {
    StepScope scope("dvAridoRenderProcess", context);
    SinglePortrait* c = contextOf(context);
    if (c == nullptr) return -1;
    SinglePortraitParam& p = c->algoParam;
    // No image is described for this stage: the library gets the list as the earlier stages left
    // it, and no output image.
    p.bokehProcessParams.procType = kProcRender;
    const int result = libraryStage(c, nullptr);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, imageNum: %d", context,
             static_cast<void*>(&p), static_cast<void*>(&p.listImage), static_cast<int>(p.listImage.imageNum));
    return result;
}

int dvAridoRefineProcess(void* context) {
    StepScope scope("dvAridoRefineProcess", context);
    SinglePortrait* c = contextOf(context);
    if (c == nullptr) return -1;
    SinglePortraitParam& p = c->algoParam;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pAlgoParam: %p", static_cast<void*>(&p));
    // Frame 0 is locked and described anew, as input and as output. This comes before procType is
    // set, so a failure leaves the shared library parameters as they were.
    if (describeFrame0(c, "portrait_effect_input", &p.outImage) != 0) return -1;
    p.bokehProcessParams.procType = kProcRefine;
    const int result = libraryStage(c, &p.outImage);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, image: %p", context,
             static_cast<void*>(&p), static_cast<void*>(&p.listImage), static_cast<void*>(&p.outImage));
    return result;
}

}  // namespace sp2
}  // namespace android
