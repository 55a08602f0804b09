// Serial single portrait: register, the capture blur library, the per-capture parameter setup,
// the HDR or blurless worker started next to the segmentation, the render into frame 0 and the
// crop, unregister.
#include "singleportrait/v1/VimoSinglePortrait_V1.h"

#include <dlfcn.h>

#include <cstring>
#include <new>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "glue/DIZGlueEntries.h"
#include "hdr/VimoHdrMeta.h"
#include "singleportrait/SinglePortraitCopy.h"
#include "singleportrait/SinglePortraitParams.h"
#include "singleportrait/v2/SinglePortraitSteps_V2.h"

namespace android {

namespace {

constexpr const char* kCaptureBlurLibrary = "/odm/lib64/libtavroblur_capture_api.so";
constexpr const char* kEstimatePairKey = "com.tavro.diz.params.singlePortrait";
constexpr const char* kDumpSwitch = "persist.camera.diz.single.portrait.dumpenable";
constexpr int kSinglePortraitAlgoType = 48;

// The one context of the serial form: register creates it, unregister deletes it, and process
// works on it in between.
SinglePortraitV1* gSinglePortrait = nullptr;
// Time and memory figures reported by singlePortraitGetInfoFunc_V1. These values hold until
// register finds a configured pair; the last process time is measured in milliseconds by each
// completed run.
int32_t gEstimateTime = 240;
int32_t gRunTimeMemSize = 50;
int32_t gAverageTime = 240;
int64_t gLastProcessTime = 240;
bool gAIColorOnlyRetention = false;
// The thread creation function is held in a variable so that setSinglePortraitV1ThreadCreate can
// replace it; singlePortraitStartRoutine_V1 uses only this.
SinglePortraitThreadCreate gThreadCreate = pthread_create;

SinglePortraitV1* newContext() {
    // The memory comes from the traced allocator and the object is built into it with placement
    // new. It must therefore end through deleteContext, not through a plain delete.
    void* block = DIZMemTrace::Native::malloc(sizeof(SinglePortraitV1), dizBaseName(__FILE__), __LINE__);
    return block != nullptr ? new (block) SinglePortraitV1() : nullptr;
}

void deleteContext(SinglePortraitV1*& c) {
    if (c == nullptr) return;
    // The frame copy goes first, while the context still holds its pointer. The destructor is then
    // called by hand and the raw block returned to the allocator it came from; the reference
    // leaves the caller's pointer null.
    portrait::freeCopy(c->algoParam.baseCopy, dizBaseName(__FILE__), __LINE__);
    c->~SinglePortraitV1();
    DIZMemTrace::Native::free(c, dizBaseName(__FILE__), __LINE__);
    c = nullptr;
}

void joinRoutine(SinglePortraitV1* c) { singlePortraitJoinRoutine_V1(c); }

// The first value of a per-sensor JSON key as a float; false when absent.
bool sensorFloat(const char* key, const char* sensor, float& out) {
    const void* values = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &values, &count, sensor) != 0 || values == nullptr || count == 0)
        return false;
    // Takes the bytes of the first value as a float without needing the JSON store's memory to be
    // aligned for one. Further values are ignored.
    std::memcpy(&out, values, sizeof(float));
    return true;
}

// The serial form's feature flags: the first matching row only.
void featureFlags(SinglePortraitParamV1& p, int feature, int closeChdr, int chdrForNeon, int scene) {
    // The rows exclude each other, so at most one kind of worker is chosen. A nonzero closeChdr
    // turns off every row but feature 2: feature 33 sets chdrEnable with closeChdr 0 and nothing
    // with closeChdr 1.
    if ((feature == 46 || feature == 8) && closeChdr == 0) {
        p.llhdrEnable = p.llhdrTuningEnable = 1;
    } else if ((feature == 33 || feature == 4 || feature == 26) && closeChdr == 0) {
        p.chdrEnable = 1;
    } else if (feature == 2) {
        p.mdEnable = 1;
    } else if ((feature == 30 || feature == 24) && closeChdr == 0) {
        p.mdCHdrEnable = 1;
        // Only the tuning flag is added; llhdrEnable stays 0, so the capture still runs as
        // blurless plus CHDR.
        if (chdrForNeon != 0 && scene == 28) p.llhdrTuningEnable = 1;
    }
}

void* blurlessEntry(void* c) { return singlePortraitBlurlessRoutine_V1(c); }
void* blurlessChdrEntry(void* c) { return singlePortraitBlurlessCHdrRoutine_V1(c); }

// The blurless run of the worker: status of the wrapper, -1 when it did not run.
void runBlurless(SinglePortraitV1* c, bool fewFramesIsError) {
    // Set before the checks, so that each early return below leaves the run marked as not done.
    c->routineStatus = -1;
    AlgoProcessData* d = c->pAlgoProcessData;
    const int frames = d != nullptr ? d->frameNum : 0;
    if (frames < 4) {
        // The plain blurless run cannot do without four frames and logs an error; ahead of CHDR
        // the blurless part may be left out, so there it is only information.
        if (fewFramesIsError) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "frameNum should not less than 4: %d!", frames);
        } else {
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "frameNum should not less than 4: %d!", frames);
        }
        return;
    }
    // Runs only when this algorithm is the first one enabled for the request.
    if (d->enabledAlgoList.empty() || static_cast<int>(d->enabledAlgoList.front()) != kSinglePortraitAlgoType) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "Skip blurless: need not to process!");
        return;
    }
    if (c->blurlessFunc.process == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "blurlessFunc.wrapperProcess is NULL!");
        return;
    }
    c->routineStatus = c->blurlessFunc.process(d);
    if (c->routineStatus != 0)
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitBlurless process failed: %d", c->routineStatus.load());
}

// The library render call on a frame view with the context's faces and effect group.
int renderCall(SinglePortraitV1* c, CaptureBlurRenderFn fn, const DizBufferPlanes& view, BokehProcessParam& bp) {
    // Serves both captureSegment and captureDvArido. Width and height come from the parameter set
    // made for the base frame, data and strides from the view, so a view of another size must not
    // be passed.
    return fn(c->blurHandle, static_cast<uint8_t*>(view.planes[0].data), 3, bp.width, bp.height,
              static_cast<int>(view.planes[0].rowStride), static_cast<int>(view.planes[0].scanline), bp.rotation,
              bp.faceCount, bp.faceLeft, bp.faceTop, bp.faceWidth, bp.faceHeight, bp.faceYaw, &bp.effect, bp.iso,
              bp.luxIndex);
}

// Waits for the capture's sub-step by the first set flag and ends it.
void waitSubStep(SinglePortraitV1* c) {
    // Tests the flags in the same order in which fillSinglePortraitImageInfo_V1 starts the work;
    // the two chains must stay in step, or the wait would be for a worker that was not started.
    const SinglePortraitParamV1& p = c->algoParam;
    if (p.chdrEnable) {
        singlePortraitCHdrWaitForRoutineDone_V1(c);
        // The thread is joined before the engine is destroyed, since a signalled worker may still
        // be on its way out. A worker that was never started makes the join a no-op.
        joinRoutine(c);
        if (c->routineStatus != 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrProcess failed!");
        singlePortraitCHdrDestoryEngine_V1(c);
    } else if (p.llhdrEnable) {
        singlePortraitLLHdrWaitForRoutineDone_V1(c);
        joinRoutine(c);
        if (c->routineStatus != 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLLHdrProcess failed!");
        singlePortraitLLHdrDestoryEngine_V1(c);
    } else if (p.mdEnable) {
        // This wait joins the thread itself, which is why no separate join follows as in the other
        // branches.
        singlePortraitWaitForRoutineDone_V1(c);
        if (c->routineStatus != 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitBlurlessProcess failed!");
        c->pAlgoProcessData = nullptr;
    } else if (p.mdCHdrEnable) {
        singlePortraitCHdrWaitForRoutineDone_V1(c);
        joinRoutine(c);
        if (c->routineStatus != 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitBlurlessCHdrProcess failed!");
        // Cleared only after the join, because the routine reads the request through this pointer.
        c->pAlgoProcessData = nullptr;
        singlePortraitCHdrDestoryEngine_V1(c);
    }
}

}  // namespace

SinglePortraitV1* singlePortraitContextV1() { return gSinglePortrait; }

// Null brings pthread_create back.
void setSinglePortraitV1ThreadCreate(SinglePortraitThreadCreate create) {
    gThreadCreate = create != nullptr ? create : pthread_create;
}

// The engine libraries are handled by the V2 functions, so a change there reaches the serial form
// too.
int singlePortraitCHdrLoadLibrary_V1(CHdrEngine* e) { return singlePortraitCHdrLoadLibrary_V2(e); }
int singlePortraitCHdrUnloadLibrary_V1(CHdrEngine* e) { return singlePortraitCHdrUnloadLibrary_V2(e); }
bool isSinglePortraitCHdrLibraryLoaded_V1(CHdrEngine* e) { return isSinglePortraitCHdrLibraryLoaded_V2(e); }
int singlePortraitLLHdrLoadLibrary_V1(LLHdrEngine* e) { return singlePortraitLLHdrLoadLibrary_V2(e); }
int singlePortraitLLHdrUnloadLibrary_V1(LLHdrEngine* e) { return singlePortraitLLHdrUnloadLibrary_V2(e); }
bool isSinglePortraitLLHdrLibraryLoaded_V1(LLHdrEngine* e) { return isSinglePortraitLLHdrLibraryLoaded_V2(e); }

void singlePortraitJoinRoutine_V1(SinglePortraitV1* c) {
    // The flag keeps a thread from being joined twice, which would be undefined, and lets callers
    // join without knowing whether one was started.
    if (c == nullptr || !c->routineThreadSet) return;
    pthread_join(c->routineThread, nullptr);
    c->routineThreadSet = false;
}

// Starts the context's one worker. The return value is the status of the thread creation; the
// routine's own result arrives in routineStatus.
int singlePortraitStartRoutine_V1(SinglePortraitV1* c, void* (*routine)(void*)) {
    {
        // Cleared before the new thread exists: cleared afterwards, it could wipe out the done
        // signal of a quick routine and leave the waiter hanging.
        std::lock_guard<std::mutex> lock(c->routineMutex);
        c->routineDone = 0;
    }
    // The context has a single thread slot, so an earlier thread is joined before its handle is
    // overwritten.
    if (c->routineThreadSet) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "last routnine is still running, wait for it done");
        joinRoutine(c);
    }
    const int ret = gThreadCreate(&c->routineThread, nullptr, routine, c);
    if (ret != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "pthread_create failed, ret: %d", ret);
        // The routine never runs: the run ends here so that the waiter returns.
        c->routineStatus = -1;
        singlePortraitProcessDoneSignal_V1(c);
        return ret;
    }
    // Set only after a successful create, so the join functions never see a handle without a
    // thread.
    c->routineThreadSet = true;
    return 0;
}

bool isSinglePortraitLibraryLoaded_V1(SinglePortraitV1* c) { return c != nullptr && c->libHandle != nullptr; }

int singlePortraitUnloadLibrary_V1(SinglePortraitV1* c) {
    if (c != nullptr && c->libHandle != nullptr) {
        dizfs::dlclose(c->libHandle);
        c->libHandle = nullptr;
    }
    return 0;
}

// Puts the worker state to idle: done is signalled, so a wait without a started routine returns at
// once, and -1 stands for no result yet.
int singlePortraitThreadStatusInit_V1(SinglePortraitV1* c) {
    if (c == nullptr) return 0;
    singlePortraitProcessDoneSignal_V1(c);
    c->routineStatus = -1;
    return 0;
}

int singlePortraitThreadStatusDeinit_V1(SinglePortraitV1* c) { return singlePortraitThreadStatusInit_V1(c); }

// Opens the capture blur library and binds its functions. On failure libHandle is null again,
// which is what isSinglePortraitLibraryLoaded_V1 looks at.
int singlePortraitLoadlib_V1() {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "SinglePortraitLoadlib E");
    SinglePortraitV1* c = gSinglePortrait;
    if (c == nullptr) return -1;
    // RTLD_NODELETE keeps the library mapped after dlclose, so its code and static data outlive an
    // unregister and a later register finds them again.
    c->libHandle = dizfs::dlopen(kCaptureBlurLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (c->libHandle == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "loadlibrary: %s load failed reason = %s", kCaptureBlurLibrary, why != nullptr ? why : "");
        return -1;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "loadlibrary: %s", kCaptureBlurLibrary);
    // Name and destination of each function. Slots already declared as void* go in directly, the
    // typed ones through a cast.
    struct Slot {
        const char* name;
        void** slot;
    } slots[] = {
        {"captureBlurInit", reinterpret_cast<void**>(&c->captureBlurInit)},
        {"captureBlurGetVersion", reinterpret_cast<void**>(&c->captureBlurGetVersion)},
        {"captureBlur", &c->captureBlur},
        {"captureFaceBlur", &c->captureFaceBlur},
        {"captureFaceEffect", &c->captureFaceEffect},
        {"captureSegment", reinterpret_cast<void**>(&c->captureSegment)},
        {"captureDvArido", reinterpret_cast<void**>(&c->captureDvArido)},
        {"captureFaceBlurGradual", &c->captureFaceBlurGradual},
        {"captureFaceBlurSplit", &c->captureFaceBlurSplit},
        {"captureFaceBlurGradualSplit", &c->captureFaceBlurGradualSplit},
        {"captureBlurSetParam", &c->captureBlurSetParam},
        {"captureBlurRelease", reinterpret_cast<void**>(&c->captureBlurRelease)},
        {"captureBlurSetDebug", &c->captureBlurSetDebug},
    };
    // A single missing name fails the whole load, including names this code does not call itself.
    // Slots bound before the missing one keep their addresses, but the library is closed again.
    for (const Slot& s : slots) {
        *s.slot = dlsym(c->libHandle, s.name);
        if (*s.slot == nullptr) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "loadlibrary: find %s failed", s.name);
            dizfs::dlclose(c->libHandle);
            c->libHandle = nullptr;
            return -1;
        }
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "SinglePortraitLoadlib X");
    return 0;
}

// Opens the blur library, creates its handle, then loads the two HDR engines. It stops at the
// first failure without undoing the earlier steps; the cleanup belongs to
// singlePortraitRegister_V1.
int singlePortraitLoadAndInitLib_V1(AlgoProcessData*) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitLoadAndInitLib E");
    SinglePortraitV1* c = gSinglePortrait;
    if (singlePortraitLoadlib_V1() != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLoadlib fail: %d", -1);
        return -1;
    }
    const char* version = c->captureBlurGetVersion();
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "version: %s", version != nullptr ? version : "");
    // The library writes its handle into the context; unregister and a failed register give it
    // back through captureBlurRelease.
    int ret = c->captureBlurInit(&c->blurHandle, 0);
    if (ret != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitInit fail: %d", ret);
        return ret;
    }
    if ((ret = singlePortraitCHdrLoadLibrary_V1(&c->chdrEngine)) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrLoadLibrary fail: %d", ret);
        return ret;
    }
    if ((ret = singlePortraitLLHdrLoadLibrary_V1(&c->llhdrEngine)) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLLHdrLoadLibrary fail: %d", ret);
        return ret;
    }
    c->blurlessFunc = getBlurlessFunc();
    singlePortraitThreadStatusInit_V1(c);
    c->dumpEnable = stepinput::propertyInt(kDumpSwitch, 0) != 0 ? 1 : 0;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitLoadAndInitLib X");
    return 0;
}

int singlePortraitCopyBaseFrame_V1(SinglePortraitParamV1* param, AlgoProcessData* data, int32_t index) {
    // The index must lie within both the request's frame count and the fixed buffer array, since
    // frameNum alone does not bound the array access.
    if (index < 0 || index >= data->frameNum || index >= AlgoProcessData::kMaxBuffers) return -1;
    void* buffer = data->dizInputBuff[index].imageBuffer;
    DizBufferPlanes view;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &view, 51, -1) != 0) return -1;
    param->baseFrame = view;
    // Copied while the buffer is locked and before any worker starts, so the segmentation can
    // later read the base frame while the worker uses the input buffers. The context owns the
    // copy.
    param->baseCopy = portrait::copyLockedPlanes(param->baseFrame, dizBaseName(__FILE__), __LINE__);
    camDizBufferUnlock(buffer);
    return param->baseCopy != nullptr ? 0 : -1;
}

// Rebuilds the whole parameter set for one capture. A return of -1 ends the capture before a
// worker is started, so nothing has to be waited for.
int singlePortraitSetupParameters_V1(AlgoProcessData* data, SinglePortraitV1* c) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitSetupParameters E");
    SinglePortraitParamV1& p = c->algoParam;
    // The old copy must go before the reset in the next line, which would drop its pointer. The
    // reset also clears the feature flags of the previous capture.
    portrait::freeCopy(p.baseCopy, dizBaseName(__FILE__), __LINE__);
    p = SinglePortraitParamV1();
    if (portrait::requestMeta(data) == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "metaAddr is NULL");
        return -1;
    }
    portrait::readFaceBlock(data, portrait::requestMeta(data), &p.faceRoiInfo);
    // More faces than the limit end the capture with -1; the list is not cut down to fit.
    if (static_cast<int32_t>(p.faceRoiInfo.ROICount) > kPortraitMaxFaces) {
        DIZ_LOGI(ALGO_SINGLEBOKEH, "face_num is %d, no need to do singleportrait", static_cast<int>(p.faceRoiInfo.ROICount));
        return -1;
    }
    HdrMetaSource meta(data);
    meta.meta = portrait::requestMeta(data);
    // The whole name: the per-sensor keys are looked up with it, whatever its length.
    size_t sensorBytes = 0;
    // The metadata value need not end in a zero byte, so the length is limited by its byte count.
    // The text is kept in a local string, which the sensor pointer refers to until the function
    // ends.
    const auto* named = static_cast<const char*>(meta.named("com.tavro.SensorName", 1, &sensorBytes));
    const bool hasSensor = named != nullptr;
    const std::string sensorText = hasSensor ? std::string(named, strnlen(named, sensorBytes)) : std::string();
    const char* sensor = sensorText.c_str();
    int32_t chdrForNeon = 0, closeChdr = 0;
    if (hasSensor) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "sensorName = %s", sensor);
        if (!hdrJsonFirstInt("CHDR_FOR_NEON_SUPPORT", sensor, chdrForNeon)) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "chdrForNeonEnable is null");
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "SensorName is null");
    }
    int32_t onlyRetention = 0;
    size_t retentionCount = 0;
    // Decided anew for each capture: a missing key sets the flag to false and does not keep the
    // earlier value.
    if (glue::jsonFirstIntCount("com.tavro.diz.params.aicolor.onlyRetention", &onlyRetention, &retentionCount)) {
        gAIColorOnlyRetention = onlyRetention != 0;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "gAIColorOnlyRetention is : %d", gAIColorOnlyRetention ? 1 : 0);
    } else {
        gAIColorOnlyRetention = false;
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "gAIColorOnlyRetention is not set, use default value: %d", 0);
    }
    float ratio = 1.0f;
    const bool hasRatio = hasSensor && sensorFloat("diz.params.bokeh.level.ratio", sensor, ratio);
    const int effect = glue::param<int>(data, "single_portrait_effect_mode", 0);
    const int faces = portrait::faceCount(p.faceRoiInfo);
    // Mode 1 is forced when the request asks for effect 1, at least one face is present and only
    // retention is configured. In all other cases effectModeOf decides from effect and face count.
    p.effect.effectMode = effect == 1 && faces != 0 && gAIColorOnlyRetention ? 1 : portrait::effectModeOf(effect, faces);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortrait effect mode is %d", p.effect.effectMode);
    if (hasRatio) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "retaio_rear %f", static_cast<double>(ratio));
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "no need retaio_rear");
        ratio = 1.0f;
    }
    // The ratio is 1 unless the sensor has its own entry, so the strength then depends on the
    // request alone.
    p.effect.blurStrength = portrait::blurStrength(data, effect, glue::param<int>(data, "blur_value", 0), ratio);
    p.effect.lightStrength = 0.7f;
    p.effect.portraitLutPath = kPortraitLutPath;
    p.effect.backgroundLutPath = kBackgroundLutPath;
    const int feature = glue::param<int>(data, "capture_feature_type", 0);
    const int scene = glue::param<int>(data, "capture_scene", 0);
    if (hasSensor) {
        if (!hdrJsonFirstInt("FOR_CLOSE_CHDR", sensor, closeChdr)) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "CLOSE_CHDR is null");
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "SensorName is null");
    }
    // Has to precede the base index, which depends on llhdrEnable, and the frame copy, which
    // depends on that index.
    featureFlags(p, feature, closeChdr, chdrForNeon, scene);
    const int32_t base = portrait::baseIndex(data, p.llhdrEnable != 0, data->metaIndex);
    DIZ_LOGI(ALGO_LAO,
             "chdrEnable:%d, neonEnable:%d/%d, mdEnable: %d, mdCHdrEnable: %d, sceneMode: %d, featureType: %d, baseIndex: %d",
             p.chdrEnable, p.llhdrEnable, p.llhdrTuningEnable, p.mdEnable, p.mdCHdrEnable, scene, feature, base);
    if (singlePortraitCopyBaseFrame_V1(&p, data, base) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCopyBaseFrame fail!");
        return -1;
    }
    portrait::readExposure(data, &p.isoValue, &p.lux);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitSetupParameters X");
    return 0;
}

// Starts the capture's worker, or none, by the first set flag. It returns 0 even when a setup
// fails; the failure stays in routineStatus and is logged by waitSubStep.
int fillSinglePortraitImageInfo_V1(AlgoProcessData* data, SinglePortraitV1* c) {
    // A crop left from the previous capture would otherwise be applied again, since the render
    // step takes a nonzero third entry as a sign that there is one.
    std::memset(c->cropRect, 0, sizeof(c->cropRect));
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    c->timeStamp = time;
    const SinglePortraitParamV1& p = c->algoParam;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "chdrEnable:%d, llhdrEnable:%d, mdEnable: %d, mdCHdrEnable: %d, frameNum: %d",
             p.chdrEnable, p.llhdrEnable, p.mdEnable, p.mdCHdrEnable, data->frameNum);
    if (p.chdrEnable) {
        const int status = singlePortraitCHdrAllocSetupParam_V1(c, data);
        if (status == 0) {
            singlePortraitCHdrProcess_V1(c);
        } else {
            // No worker runs after a failed setup, so done is signalled here; the wait in
            // singlePortraitDoProcess_V1 would otherwise not end.
            singlePortraitProcessDoneSignal_V1(c);
            c->routineStatus = status;
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrAllocSetupParam failed: %d", status);
        }
    } else if (p.llhdrEnable) {
        const int status = singlePortraitLLHdrAllocSetupParam_V1(c, data);
        if (status == 0) {
            singlePortraitLLHdrProcess_V1(c);
        } else {
            singlePortraitProcessDoneSignal_V1(c);
            c->routineStatus = status;
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLLHdrAllocSetupParam failed: %d", status);
        }
    } else if (p.mdEnable) {
        // Must be set before the thread starts, as the routine takes the request from the context.
        c->pAlgoProcessData = data;
        singlePortraitBlurlessProcess_V1(c);
    } else if (p.mdCHdrEnable) {
        c->pAlgoProcessData = data;
        singlePortraitBlurlessCHdrProcess_V1(c);
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "Not trigger algorithm process for promoting image quality");
    }
    return 0;
}

int singlePortraitBlurlessProcess_V1(SinglePortraitV1* c) { return singlePortraitStartRoutine_V1(c, blurlessEntry); }
int singlePortraitBlurlessCHdrProcess_V1(SinglePortraitV1* c) {
    return singlePortraitStartRoutine_V1(c, blurlessChdrEntry);
}

// The signal is sent whatever runBlurless did, so a skipped run also releases the waiter; whether
// it worked is told by routineStatus alone.
void* singlePortraitBlurlessRoutine_V1(void* arg) {
    auto* c = static_cast<SinglePortraitV1*>(arg);
    runBlurless(c, true);
    singlePortraitProcessDoneSignal_V1(c);
    return nullptr;
}

void* singlePortraitBlurlessCHdrRoutine_V1(void* arg) {
    auto* c = static_cast<SinglePortraitV1*>(arg);
    runBlurless(c, false);
    // CHDR follows blurless on the same request and thread. Its setup status replaces the blurless
    // one, so a skipped or failed blurless run does not stop CHDR.
    c->routineStatus = singlePortraitCHdrAllocSetupParam_V1(c, c->pAlgoProcessData);
    if (c->routineStatus != 0) {
        singlePortraitProcessDoneSignal_V1(c);
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrAllocSetupParam failed: %d", c->routineStatus.load());
    } else {
        // Called directly, not as a new thread. No done signal is sent here on this path; the
        // waiter depends on the called routine for it.
        singlePortraitCHdrRoutine_V1(c);
    }
    return nullptr;
}

int singlePortraitWaitForRoutineDone_V1(SinglePortraitV1* c) {
    {
        std::unique_lock<std::mutex> lock(c->routineMutex);
        // The condition is tested in a loop because a wait may wake without a signal, and a
        // routine that finished earlier is noticed without waiting at all.
        while (c->routineDone == 0) {
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "waiting for VDBlurless proc");
            c->routineCond.wait(lock);
        }
    }
    // The lock's scope has ended, so a thread that still needs the mutex can finish while it is
    // joined.
    joinRoutine(c);
    return 1;
}

// Segments the base frame copy on this thread while the worker improves the input frames, waits
// for the worker, then renders the effect into frame 0. Segmentation and render failures are only
// logged; -1 is returned for null arguments or when the face arrays cannot be allocated.
int singlePortraitDoProcess_V1(SinglePortraitV1* c, AlgoProcessData* data) {
    if (c == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input param is NULL!");
        return -1;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitDoProcess E");
    const int64_t start = getPresentTime();
    SinglePortraitParamV1& p = c->algoParam;
    int32_t* arrays[5] = {};
    if (!portrait::allocFaceArrays(portrait::faceCount(p.faceRoiInfo), arrays)) {
        // The worker is already running with the request, so it has to be finished before this
        // early return as well.
        waitSubStep(c);
        portrait::freeCopy(p.baseCopy, dizBaseName(__FILE__), __LINE__);
        return -1;
    }
    BokehProcessParam bp;
    portrait::fillSegmentParams(bp, p.baseFrame, p.faceRoiInfo, arrays, p.effect, p.isoValue, p.lux);
    {
        DIZTraceScope trace("singlePortraitSegment PROCESS");
        if (renderCall(c, c->captureSegment, p.baseFrame, bp) == 0) {
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "captureSegment %d OK!", p.effect.effectMode);
        } else {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "captureSegment %d error!", p.effect.effectMode);
        }
    }
    // Frame 0 must not be locked or rendered before this point, because the worker may still be
    // writing its result.
    waitSubStep(c);
    void* frame0 = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes view;
    if (frame0 != nullptr && camDizBufferLockPlanes(frame0, &view, 51, -1) == 0) {
        if (c->dumpEnable) singlePortraitDumpImage_V1(c, view, "portrait_effect_input");
        {
            DIZTraceScope trace("singlePortraitDvArido PROCESS");
            // The render works in place on frame 0 with frame 0's own strides.
            if (view.width == p.baseFrame.width && view.height == p.baseFrame.height &&
                renderCall(c, c->captureDvArido, view, bp) == 0) {
                DIZ_LOGI(ALGO_SINGLEPORTRAIT, "captureDvArido %d OK!", p.effect.effectMode);
            } else {
                // Also reached when frame 0 and the base frame differ in size; the render is then
                // not called and frame 0 keeps the worker's result.
                DIZ_LOGE(ALGO_SINGLEPORTRAIT, "captureDvArido %d error!", p.effect.effectMode);
            }
            // The third entry is 0 unless a step of this capture has filled the rectangle, so
            // captures without a crop leave the request's cropRect alone.
            if (c->cropRect[2] != 0) {
                int32_t crop[4];
                // Turns the context's rectangle into left, top, right and bottom, with the base
                // frame's size as reference.
                sp2::hdrCropOf(c->cropRect, static_cast<int32_t>(p.baseFrame.width), static_cast<int32_t>(p.baseFrame.height),
                          crop);
                data->cropRect.left = crop[0];
                data->cropRect.top = crop[1];
                data->cropRect.right = crop[2];
                data->cropRect.bottom = crop[3];
                if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue("chdr_crop_enable", "1");
                DIZ_LOGI(ALGO_SINGLEPORTRAIT, "set cropRect(%d, %d, %d, %d)", crop[0], crop[2], crop[1], crop[3]);
            }
        }
        if (c->dumpEnable) singlePortraitDumpImage_V1(c, view, "portrait_effect_output");
        camDizBufferUnlock(frame0);
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "lock input frame 0 failed");
    }
    portrait::freeFaceArrays(arrays);
    portrait::freeCopy(p.baseCopy, dizBaseName(__FILE__), __LINE__);
    // The copy is gone, so the pointer in the stored view is cleared and cannot be used after the
    // free.
    p.baseFrame.planes[0].data = nullptr;
    // Covers segmentation, waiting and render, but not the parameter setup. The early returns
    // above leave the previous value.
    gLastProcessTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortrait process_time %lld ms, X", static_cast<long long>(gLastProcessTime));
    return 0;
}

int singlePortraitRegister_V1(AlgoProcessData* data) {
    DIZTraceScope trace("singlePortraitRegister");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRegister E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input param is NULL!!!");
        return -1;
    }
    // Average and last time both start from the configured estimate, so the first query returns it
    // unchanged: 300 and 300 average to 300.
    if (portrait::readEstimatePair(kEstimatePairKey, &gEstimateTime, &gRunTimeMemSize)) {
        gAverageTime = gEstimateTime;
        gLastProcessTime = gEstimateTime;
    }
    // A context left from an earlier register is released (its library stays open).
    if (gSinglePortrait != nullptr) {
        singlePortraitCHdrUnloadLibrary_V1(&gSinglePortrait->chdrEngine);
        singlePortraitLLHdrUnloadLibrary_V1(&gSinglePortrait->llhdrEngine);
        deleteContext(gSinglePortrait);
    }
    gSinglePortrait = newContext();
    if (gSinglePortrait == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc failed!");
        return -1;
    }
    const int ret = singlePortraitLoadAndInitLib_V1(data);
    if (ret != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLoadAndInitLib failed: %d", ret);
        // The blur handle is released before the library is closed, because the release function
        // is part of that library. The context goes last, since the engines and handles are stored
        // in it.
        SinglePortraitV1* c = gSinglePortrait;
        // Nothing of a failed register stays open or alive.
        if (c->blurHandle != nullptr && c->captureBlurRelease != nullptr) c->captureBlurRelease(c->blurHandle);
        singlePortraitUnloadLibrary_V1(c);
        singlePortraitCHdrUnloadLibrary_V1(&c->chdrEngine);
        singlePortraitLLHdrUnloadLibrary_V1(&c->llhdrEngine);
        deleteContext(gSinglePortrait);
        return ret;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRegister X");
    return 0;
}

int singlePortraitUnregister_V1(AlgoProcessData*) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitUnregister E");
    DIZTraceScope trace("singlePortraitUnregister");
    SinglePortraitV1* c = gSinglePortrait;
    if (c == nullptr) return 0;
    // The release needs the library to be open. The handle is cleared afterwards, so it cannot be
    // released a second time.
    if (c->blurHandle != nullptr && c->libHandle != nullptr) {
        c->captureBlurRelease(c->blurHandle);
        c->blurHandle = nullptr;
    }
    singlePortraitUnloadLibrary_V1(c);
    if (isSinglePortraitCHdrLibraryLoaded_V1(&c->chdrEngine)) singlePortraitCHdrUnloadLibrary_V1(&c->chdrEngine);
    if (isSinglePortraitLLHdrLibraryLoaded_V1(&c->llhdrEngine)) singlePortraitLLHdrUnloadLibrary_V1(&c->llhdrEngine);
    c->pAlgoProcessData = nullptr;
    // Wakes a possible waiter, then joins the thread. The context is deleted only after that,
    // because the routine works on it through the pointer it was started with.
    singlePortraitProcessDoneSignal_V1(c);
    joinRoutine(c);
    c->routineStatus = -1;
    deleteContext(gSinglePortrait);
    return 0;
}

int singlePortraitProcess_V1(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input param is NULL");
        return -1;
    }
    SinglePortraitV1* c = gSinglePortrait;
    if (!isSinglePortraitLibraryLoaded_V1(c)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "single portrait library is not loaded, exit");
        return -1;
    }
    DIZTraceScope trace("singlePortraitProcess");
    // Runs before any worker exists, so a failure can return directly.
    if (singlePortraitSetupParameters_V1(data, c) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitSetupParameters fail!");
        return -1;
    }
    // From here a worker may be running, so singlePortraitDoProcess_V1 must follow: it contains
    // the wait that ends the worker and destroys the engine.
    fillSinglePortraitImageInfo_V1(data, c);
    const int ret = singlePortraitDoProcess_V1(c, data);
    if (ret != 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitDoProcess fail!");
    return ret;
}

// Does nothing to a running capture, which goes on to its end.
int singlePortraitCancel_V1(AlgoProcessData*) { return 0; }

int singlePortraitGetInfoFunc_V1(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Halves the distance to the last measured time, dropping fractions: an average of 240 and a
    // last run of 300 give 270. The step is taken per query, not per capture, so a second query
    // without a new run gives 285.
    gAverageTime = static_cast<int32_t>((gAverageTime + gLastProcessTime) / 2);
    info->processTimeEstimate = gAverageTime;
    info->runTimeMemSize = gRunTimeMemSize;
    return 0;
}

int singlePortraitReleaseResource_V1(AlgoProcessData*) {
    DIZ_LOGE(LOGIC, "NOT IMPLEMENT!");
    return 0;
}

}  // namespace android
