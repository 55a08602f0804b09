// Dependency-driven single portrait: register, unregister, the library, the per-capture
// parameter setup and process.
#include "singleportrait/v2/VimoSinglePortrait_V2.h"

#include <cmath>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZRefFrameSelector.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZThreadManager.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "glue/DIZGlueCommon.h"
#include "glue/DIZGlueEntries.h"
#include "singleportrait/SinglePortraitAdapter.h"
#include "singleportrait/SinglePortraitCopy.h"
#include "singleportrait/SinglePortraitParams.h"
#include <system/camera_metadata.h>

namespace android {

namespace {

constexpr const char* kEstimateKey = "com.tavro.diz.params.singlePortrait";
constexpr const char* kDumpProperty = "persist.camera.diz.single.portrait.dumpenable";

SinglePortrait* gSinglePortrait = nullptr;
int32_t gEstimateTime = 240;
int32_t gRunTimeMemSize = 50;
int32_t gAverageTime = 240;
int64_t gLastProcessTime = 240;

template <class T>
T* newTracked(const char* what) {
    void* block = DIZMemTrace::Native::malloc(sizeof(T), dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) return nullptr;
    (void)what;
    return new (block) T();
}

template <class T>
void deleteTracked(T*& p) {
    if (p == nullptr) return;
    p->~T();
    DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
    p = nullptr;
}

void deleteAdapter(SinglePortrait* context) { portrait::deleteAdapter(context->mBokehAlgoHandle); }

void deleteThreadManager(SinglePortrait* context) {
    if (context->pThreadManager == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(context->pThreadManager));
    delete context->pThreadManager;
    context->pThreadManager = nullptr;
}

// Unregister's release of a context: thread manager, library instance and adapter, both HDR
// libraries, routine state; the context is freed.
void releaseContext(SinglePortrait*& context) {
    deleteThreadManager(context);
    if (context->mBokehAlgoHandle != nullptr) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "capture realease");
        context->mBokehAlgoHandle->uninitAlgo(nullptr);
    }
    singlePortraitUnloadLibrary_V2(context);
    if (isSinglePortraitCHdrLibraryLoaded_V2(&context->chdrEngine)) singlePortraitCHdrUnloadLibrary_V2(&context->chdrEngine);
    if (isSinglePortraitLLHdrLibraryLoaded_V2(&context->llhdrEngine))
        singlePortraitLLHdrUnloadLibrary_V2(&context->llhdrEngine);
    context->pAlgoProcessData = nullptr;
    singlePortraitProcessDoneSignal_V2(context);
    context->routineStatus = -1;
    portrait::freeCopy(context->algoParam.baseCopy, dizBaseName(__FILE__), __LINE__);
    portrait::freeCopy(context->algoParam.evCopy, dizBaseName(__FILE__), __LINE__);
    deleteTracked(context);
}

void readEstimate() {
    if (!portrait::readEstimatePair(kEstimateKey, &gEstimateTime, &gRunTimeMemSize)) return;
    gAverageTime = gEstimateTime;
    gLastProcessTime = gEstimateTime;
}

AlgoWrapper wrapperOf(AlgoType type, AlgoEntryFunc reg, AlgoEntryFunc unreg, AlgoEntryFunc process, AlgoGetInfoFunc info) {
    AlgoWrapper w{};
    w.algoType = type;
    w.registerFunc = reg;
    w.unregister = unreg;
    w.process = process;
    w.getInfo = info;
    return w;
}

int initStage(VimoSinglePortraitBokeh* adapter, int32_t type) {
    SinglePortraitInitParam record;
    record.initType = type;
    return adapter->initAlgo(&record, 7);
}

}  // namespace

SinglePortrait* singlePortraitContextV2() { return gSinglePortrait; }

bool isSinglePortraitLibraryLoaded_V2(SinglePortrait* context) {
    return context != nullptr && context->mBokehAlgoHandle != nullptr;
}

int singlePortraitUnloadLibrary_V2(SinglePortrait* context) {
    if (context != nullptr && context->mBokehAlgoHandle != nullptr) {
        context->mBokehAlgoHandle->unLoadAlgoAPI();
        deleteAdapter(context);
    }
    return 0;
}

int singlePortraitThreadStatusInit_V2(SinglePortrait* context) {
    if (context == nullptr) return 0;
    singlePortraitProcessDoneSignal_V2(context);
    context->routineStatus = -1;
    return 0;
}

int singlePortraitThreadStatusDeinit_V2(SinglePortrait* context) {
    if (context == nullptr) return 0;
    singlePortraitProcessDoneSignal_V2(context);
    context->routineStatus = -1;
    return 0;
}

int singlePortraitLoadlib_V2() {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "SinglePortraitLoadlib E");
    if (gSinglePortrait == nullptr) return -1;
    const int result = portrait::loadAdapter(gSinglePortrait->mBokehAlgoHandle);
    if (result == 0) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "SinglePortraitLoadlib X, result: %d", result);
    return result;
}

int singlePortraitLoadAndInitLib_V2(AlgoProcessData* data) {
    DIZTraceScope trace("singlePortraitLoadAndInitLib_V2");
    SinglePortrait* context = gSinglePortrait;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitLoadAndInitLib E gSinglePortrait: %p, param: %p",
             static_cast<void*>(context), static_cast<void*>(data));
    const int loaded = singlePortraitLoadlib_V2();
    if (loaded != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLoadlib fail: %d", loaded);
        return -1;
    }
    int result = initStage(context->mBokehAlgoHandle, 1);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "captureBlurInitCommon end, handle: %p, result: %d",
             static_cast<void*>(context->mBokehAlgoHandle), result);
    result = initStage(context->mBokehAlgoHandle, 2);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "captureBlurInitSegment end, result: %d", result);
    context->depthMattingInited = 0;
    if (result != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitInit fail: %d", result);
        result = -1;
    } else if ((result = singlePortraitCHdrLoadLibrary_V2(&context->chdrEngine)) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrLoadLibrary fail: %d", result);
        result = -1;
    } else if ((result = singlePortraitLLHdrLoadLibrary_V2(&context->llhdrEngine)) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLLHdrLoadLibrary fail: %d", result);
        result = -1;
    }
    context->blurlessFunc = getBlurlessFunc();
    context->facebeautyFunc = getFacebeautyFunc();
    context->faceinfoFunc = getFaceinfoFunc();
    context->dumpEnable = stepinput::propertyInt(kDumpProperty, 0) != 0 ? 1 : 0;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "dumpEnable: %d", context->dumpEnable);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitLoadAndInitLib X, result: %d", result);
    return result;
}

AlgoWrapper getFacebeautyFunc() {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "load facebeauty function E");
    const AlgoWrapper w =
        wrapperOf(DIZ_ALGO_FACEBEAUTY, faceBeautyRegister, faceBeautyUnregister, faceBeautyProcess, faceBeautyGetInfoFunc);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "load facebeauty function X");
    return w;
}

AlgoWrapper getFaceinfoFunc() {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "load faceinfo function E");
    const AlgoWrapper w =
        wrapperOf(DIZ_ALGO_FACE_INFO, faceInfoRegister, faceInfoUnregister, faceInfoProcess, faceInfoGetInfoFunc);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "load faceinfo function X");
    return w;
}

bool isSinglePortraitNagEvEnable_V2(AlgoProcessData*) {
    const int32_t config = portrait::evSwitch();
    SinglePortrait* context = gSinglePortrait;
    const int frames = context != nullptr && context->procData != nullptr ? context->procData->frameNum : 0;
    const int mdchdr = context != nullptr ? context->algoParam.mdCHdrEnable : 0;
    const bool enabled = config != 0 && frames != 1 && mdchdr != 0;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "ev-config: %d, frameNum: %d, mdchdrEnable: %d, singleportrait ev- frame enabled: %d",
             config, frames, mdchdr, enabled ? 1 : 0);
    return enabled;
}

int singlePortraitCopyBaseFrame_V2(SinglePortraitParam* param, AlgoProcessData* data, int32_t index) {
    if (index < 0 || index >= data->frameNum || index >= AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "base index is invalid: %d", index);
        return -1;
    }
    void* buffer = data->dizInputBuff[index].imageBuffer;
    DizBufferPlanes view;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &view, 51, -1) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Allocate memory for copy base frame fail!");
        return -1;
    }
    DIZ_LOGI(ALGO_FACEINFO, "buffer addr0: %p, addr1: %p, format: %d", view.planes[0].data, view.planes[1].data,
             view.format);
    param->baseFrame = view;
    param->baseCopy = portrait::copyLockedPlanes(param->baseFrame, dizBaseName(__FILE__), __LINE__);
    camDizBufferUnlock(buffer);
    if (param->baseCopy == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Allocate memory for copy base frame fail!");
        return -1;
    }
    return 0;
}

int singlePortraitSetupParameters_V2(AlgoProcessData* data, SinglePortrait* context) {
    DIZTraceScope trace("singlePortraitSetupParameters_V2");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitSetupParameters E");
    SinglePortraitParam& p = context->algoParam;
    // A copy left by an earlier capture goes before the block is cleared.
    portrait::freeCopy(p.baseCopy, dizBaseName(__FILE__), __LINE__);
    portrait::freeCopy(p.evCopy, dizBaseName(__FILE__), __LINE__);
    p = SinglePortraitParam();
    if (portrait::requestMeta(data) == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "metaAddr is NULL");
        return -1;
    }
    portrait::readFaceBlock(data, portrait::requestMeta(data), &p.faceRoiInfo);
    const int effect = glue::param<int>(data, "single_portrait_effect_mode", 0);
    p.effect.effectMode = portrait::effectModeOf(effect, portrait::faceCount(p.faceRoiInfo));
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortrait effect mode is %d", p.effect.effectMode);
    p.effect.blurStrength = portrait::blurStrength(data, effect, glue::param<int>(data, "blur_value", 0));
    p.effect.lightStrength = 0.7f;
    p.effect.portraitLutPath = kPortraitLutPath;
    p.effect.backgroundLutPath = kBackgroundLutPath;
    const int feature = glue::param<int>(data, "capture_feature_type", 0);
    switch (feature) {
        case 2: p.mdEnable = 1; break;
        case 4:
        case 33: p.chdrEnable = 1; break;
        case 8: p.llhdrEnable = p.llhdrTuningEnable = 1; break;
        case 24:
        case 30: p.mdCHdrEnable = 1; break;
        default: break;
    }
    const int32_t base = portrait::baseIndex(data, p.llhdrEnable != 0, data->metaIndex);
    DIZ_LOGI(ALGO_LAO, "chdrEnable:%d, neonEnable:%d/%d, mdEnable: %d, mdCHdrEnable: %d, featureType: %d, baseIndex: %d",
             p.chdrEnable, p.llhdrEnable, p.llhdrTuningEnable, p.mdEnable, p.mdCHdrEnable, feature, base);
    if (singlePortraitCopyBaseFrame_V2(&p, data, base) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCopyBaseFrame fail!");
        return -1;
    }
    portrait::readExposure(data, &p.isoValue, &p.lux);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitSetupParameters X");
    return 0;
}

int singlePortraitRegister_V2(AlgoProcessData* data) {
    DIZTraceScope trace("singlePortraitRegister_V2");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRegister V2 E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input param is NULL!!!");
        return -1;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "register param: %p", static_cast<void*>(data));
    readEstimate();
    // A context left from an earlier register is released as unregister would.
    if (gSinglePortrait != nullptr) releaseContext(gSinglePortrait);
    gSinglePortrait = newTracked<SinglePortrait>("SinglePortrait");
    if (gSinglePortrait == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc failed!");
        return -1;
    }
    const int result = singlePortraitLoadAndInitLib_V2(data);
    if (result != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLoadAndInitLib failed: %d", result);
        SinglePortrait* context = gSinglePortrait;
        if (context->mBokehAlgoHandle != nullptr) {
            context->mBokehAlgoHandle->uninitAlgo(nullptr);
            context->mBokehAlgoHandle->unLoadAlgoAPI();
            deleteAdapter(context);
        }
        // The HDR libraries loaded before the failure go too: a failed register leaves nothing open.
        singlePortraitCHdrUnloadLibrary_V2(&context->chdrEngine);
        singlePortraitLLHdrUnloadLibrary_V2(&context->llhdrEngine);
        deleteTracked(gSinglePortrait);
        return -1;
    }
    if (gSinglePortrait->pThreadManager == nullptr) {
        auto* manager = new (std::nothrow) ThreadManager();
        if (manager != nullptr)
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(manager, sizeof(*manager), dizBaseName(__FILE__), __LINE__));
        gSinglePortrait->pThreadManager = manager;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRegister X");
    return 0;
}

int singlePortraitUnregister_V2(AlgoProcessData*) {
    if (gSinglePortrait == nullptr) return 0;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitUnregister V2 E");
    DIZTraceScope trace("singlePortraitUnregister_V2");
    releaseContext(gSinglePortrait);
    return 0;
}

int singlePortraitCancel_V2(AlgoProcessData*) { return 0; }

int singlePortraitGetInfoFunc_V2(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gAverageTime = static_cast<int32_t>((gAverageTime + gLastProcessTime) / 2);
    info->processTimeEstimate = gAverageTime;
    info->runTimeMemSize = gRunTimeMemSize;
    return 0;
}

int singlePortraitReleaseResource_V2(AlgoProcessData*) {
    DIZ_LOGE(LOGIC, "NOT IMPLEMENT!");
    return 0;
}

int singlePortraitProcess_V2(AlgoProcessData* data) {
    DIZTraceScope trace("singlePortraitProcess_V2");
    AutoTimeCalculater timer("singlePortraitProcess_V2", 20);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "E, process param: %p", static_cast<void*>(data));
    SinglePortrait* context = gSinglePortrait;
    if (data == nullptr || !isSinglePortraitLibraryLoaded_V2(context)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT,
                 "input param is NULL or library is not loaded, pParam: %p, library is loaded: %d",
                 static_cast<void*>(data), isSinglePortraitLibraryLoaded_V2(context) ? 1 : 0);
        return -1;
    }
    data->pThreadManager = context->pThreadManager;
    context->procData = data;
    const int result = singlePortraitSetupParameters_V2(data, context);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitSetupParameters result: %d", result);
    if (result == 0) {
        doALLProcess(context);
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitDoProcess result: %d", 0);
    }
    data->pThreadManager = nullptr;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X, process param: %p", static_cast<void*>(data));
    return result;
}

}  // namespace android
