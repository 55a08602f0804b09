// Per-stage single portrait: register, unregister, cancel, release, the estimate, the library
// and its four stage initialisations.
#include "singleportrait/v3/VimoSinglePortrait_V3.h"
#include "singleportrait/v3/hdr/SinglePortraitChdrV3.h"

#include <mutex>
#include <new>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "SceneDump.h"
#include "glue/DIZGlueCommon.h"
#include "singleportrait/SinglePortraitAdapter.h"
#include "singleportrait/SinglePortraitCopy.h"
#include "singleportrait/v3/SinglePortraitV3Internal.h"

namespace android {

namespace {

constexpr const char* kEstimateKey = "com.tavro.diz.params.singlePortrait";

SinglePortraitV3* gSinglePortrait = nullptr;
int32_t estimateTime = 240;
int32_t runTimeMemSize = 50;
int32_t gProcessTimeEstimate = 240;
int64_t gLastProcessTime = 240;
// Set by the cancel step, cleared at the start of each process step and polled through
// processCallback while the library works. It is atomic because the cancel may come from another
// thread than the one being stopped.
std::atomic<bool> gCancelStatus{false};
// True only between a complete register and the next uninit or adapter removal. Register trusts it
// only together with a loaded adapter.
bool mSinglePortraitInit = false;
// Indexed directly by init type, so element 0 stays unused. The flags are atomic because
// singlePortraitStageInitedV3 reads them without taking the mutex.
std::atomic<bool> mStageInit[5] = {};  // by init type 1..4
// The host may run the stage initialisations on several threads: each re-initialises the one
// library handle, so they take turns.
std::mutex gStageInitMutex;
bool mBypassSinglePortrait = false;
// There is one record for the whole process. A context only points at it, so freeing a context
// leaves it alone.
CHdrEngine gCHdrEngine;  // the couple-HDR units' engine record

struct StageInit {
    int32_t type;
    const char* flag;
    const char* dump;
    const char* failed;
    const char* endLine;
};

// The four init functions pick their row by position, so row 0 must stay type 1 and so on up to
// row 3 with type 4. The type also selects the flag in mStageInit and is what the library receives
// as initType.
constexpr StageInit kStageInits[] = {
    {1, "mSPCommonInit", "dvAridoCommonInit", "dvAridoCommonInitFailed",
     "captureBlurInitCommon"},
    {2, "mSPSegmentInit", "dvAridoSegInit", "dvAridoSegInitFailed",
     "captureBlurInitSegment"},
    {3, "mSPDepthInit", "dvAridoDepthInit", "dvAridoDepthInitFailed",
     "captureBlurInitSegment"},
    {4, "mSPMattingInit", "dvAridoMattingInitInit", "dvAridoMattingInitInitFailed",
     "captureBlurInitSegment"},
};

// The adapter goes with its stage initialisations: a new adapter starts uninitialised.
void destroyAdapter(SinglePortraitV3* context) {
    portrait::deleteAdapter(context->mBokehAlgoHandle);
    for (std::atomic<bool>& f : mStageInit) f = false;
    // Makes the next register rebuild the context instead of reporting that it has already been
    // done.
    mSinglePortraitInit = false;
}

// The caller must unload the library first: the context holds the adapter by raw pointer, and this
// function does not delete it. Taking the pointer by reference lets it null the caller's variable,
// here gSinglePortrait.
void freeContext(SinglePortraitV3*& context) {
    v3::releaseRequestCopies(context);
    // The object was built by placement new in a traced block, so the destructor is called by hand
    // and the block goes back to the tracer. A plain delete would not match the allocation.
    context->~SinglePortraitV3();
    DIZMemTrace::Native::free(context, dizBaseName(__FILE__), __LINE__);
    context = nullptr;
}

int stageInit(AlgoProcessData*, const StageInit& s, const char* name) {
    AutoTimeCalculater timer(name);
    DIZTraceScope trace(name);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test E");
    // Writes the closing log line on each return path. It is declared before the lock, so it is
    // destroyed after it and the mutex is already free when the line is written.
    struct Exit {
        ~Exit() { DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test X"); }
    } exitLine;
    // Taken before the flag is read. Two threads asking for the same type then run in turn, and
    // the second finds the flag set and returns 0 without initialising again.
    std::lock_guard<std::mutex> lock(gStageInitMutex);
    if (mStageInit[s.type]) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s has done", s.flag);
        return 0;
    }
    if (gSinglePortrait == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "gSinglePortrait  is nullptr!");
        return -1;
    }
    VimoSinglePortraitBokeh* adapter = gSinglePortrait->mBokehAlgoHandle;
    if (adapter == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "bokeh handle is nullptr!");
        return -1;
    }
    SinglePortraitInitParam record;
    record.initType = s.type;
    v3::sceneDump().dumpData(&record, sizeof(record), s.dump);
    const int result = adapter->initAlgo(&record, 7);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s end, handle: %p, pSinglePortrait->mBokehAlgoHandle: %p, result: %d", s.endLine,
             static_cast<void*>(adapter), static_cast<void*>(adapter), result);
    if (s.type == 3) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "captureBlurInitDepth end, result: %d", result);
    // The flag is set only on success, so a failed stage can be tried again with another call.
    if (result == 0) {
        mStageInit[s.type] = true;
        v3::sceneDump().eraseDump();
    } else {
        v3::sceneDump().renameDumpSuffix(s.failed);
    }
    // The property is read only when type 1 actually runs, whether or not that init succeeded.
    // Changing it has no effect until the stage flags have been cleared and the common init runs
    // again.
    if (s.type == 1) mBypassSinglePortrait = stepinput::propertyInt("persist.vendor.camera.singleportrait.bypass", 0) != 0;
    return result;
}

}  // namespace

CHdrEngine* singlePortraitChdrEngineV3() { return &gCHdrEngine; }

namespace v3 {

// Built on first use and shared by the stage initialisations and the processing stages, so each
// stage has to erase or rename its dump before the next one writes.
SceneDump& sceneDump() {
    static SceneDump dump("/sdcard/Android/data/com.tavro.camera/algodebug");
    return dump;
}

bool bypass() { return mBypassSinglePortrait; }
bool cancelled() { return gCancelStatus.load(std::memory_order_seq_cst); }
void clearCancel() { gCancelStatus.store(false, std::memory_order_seq_cst); }

// Segmentation normally frees the two frame copies itself; this also covers a request that stopped
// before reaching it. The image list is freed here, so it must not run while a later stage still
// needs the list. The depth-of-field mask and the local HDR hand-off belong to the request and are
// not touched.
void releaseRequestCopies(SinglePortraitV3* context) {
    SinglePortraitParamV3& p = context->param;
    portrait::freeCopy(p.baseCopy, dizBaseName(__FILE__), __LINE__);
    portrait::freeCopy(p.evCopy, dizBaseName(__FILE__), __LINE__);
    if (p.imageList.image != nullptr) {
        DIZMemTrace::Native::free(p.imageList.image, dizBaseName(__FILE__), __LINE__);
        p.imageList.image = nullptr;
    }
}

}  // namespace v3

SinglePortraitV3* singlePortraitContextV3() { return gSinglePortrait; }
// The range test comes first, so a type outside 1 to 4 gives false without reading the array.
bool singlePortraitStageInitedV3(int initType) { return initType >= 1 && initType <= 4 && mStageInit[initType]; }
bool singlePortraitCancelStatusV3() { return v3::cancelled(); }
bool singlePortraitBypassV3() { return mBypassSinglePortrait; }

bool isSinglePortraitLibraryLoaded_V3(SinglePortraitV3* context) {
    return context != nullptr && context->mBokehAlgoHandle != nullptr;
}

int singlePortraitLoadlib_V3() {
    if (gSinglePortrait == nullptr) return -1;
    const int result = portrait::loadAdapter(gSinglePortrait->mBokehAlgoHandle);
    // An adapter already in place stays with its stage initialisations.
    if (result != 0 && gSinglePortrait->mBokehAlgoHandle == nullptr) destroyAdapter(gSinglePortrait);
    return result;
}

// Loads the library and refreshes the dump switch but initialises no stage; that is left to the
// four init functions.
int singlePortraitLoadAndInitLib_V3(AlgoProcessData*) {
    DIZTraceScope trace("singlePortraitLoadAndInitLib_V3");
    const int loaded = singlePortraitLoadlib_V3();
    if (loaded != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLoadlib fail: %d", loaded);
        return -1;
    }
    v3::setDumpEnable(stepinput::propertyInt("persist.camera.diz.single.portrait.dumpenable", 0));
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "dumpEnable: %d", v3::dumpEnable());
    return 0;
}

// The order matters: the instance is ended while the library's functions can still be called, then
// the functions are unloaded, then the adapter is deleted along with the stage flags. The context
// itself survives and is freed separately by the caller.
int singlePortraitUnloadLibrary_V3(SinglePortraitV3* context) {
    if (context != nullptr && context->mBokehAlgoHandle != nullptr) {
        // An instance left by a register without uninit goes with the library.
        if (context->mBokehAlgoHandle->hasHandle()) context->mBokehAlgoHandle->uninitAlgo(nullptr);
        context->mBokehAlgoHandle->unLoadAlgoAPI();
        destroyAdapter(context);
    }
    return 0;
}

int singlePortraitRegister_V3(AlgoProcessData* data) {
    DIZTraceScope trace("singlePortraitRegister_V3");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input param is NULL!!!");
        return -1;
    }
    if (mSinglePortraitInit && isSinglePortraitLibraryLoaded_V3(gSinglePortrait)) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRegister has done");
        return 0;
    }
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(kEstimateKey, &count);
    // Exactly two values are accepted: the time estimate, then the memory size. For example, 300
    // and 60 set both time figures to 300 and the memory size to 60. With any other count the
    // current values stay.
    if (values != nullptr && count == 2) {
        estimateTime = values[0];
        runTimeMemSize = values[1];
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "estimateTime: %d, runTimeMemSize: %d", estimateTime, runTimeMemSize);
        gProcessTimeEstimate = estimateTime;
        gLastProcessTime = estimateTime;
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "get %s failed", kEstimateKey);
    }
    // Reached with a context when an earlier dvAridoUninit cleared the init flag but left the
    // adapter loaded, or when the context has no adapter. The old one is taken down fully before
    // its pointer is overwritten.
    if (gSinglePortrait != nullptr) {
        singlePortraitUnloadLibrary_V3(gSinglePortrait);
        freeContext(gSinglePortrait);
    }
    void* block = DIZMemTrace::Native::malloc(sizeof(SinglePortraitV3), dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc failed!");
        return -1;
    }
    gSinglePortrait = new (block) SinglePortraitV3();
    gSinglePortrait->mCHdrHandle = &gCHdrEngine;
    data->pSinglePortraitV3 = gSinglePortrait;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pSinglePortrait: %p, pParam: %p", static_cast<void*>(gSinglePortrait),
             static_cast<void*>(data));
    const int result = singlePortraitLoadAndInitLib_V3(data);
    // Undoes everything in reverse and clears the request's pointer too, which would otherwise
    // refer to freed memory.
    if (result != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLoadAndInitLib failed: %d", result);
        singlePortraitUnloadLibrary_V3(gSinglePortrait);
        freeContext(gSinglePortrait);
        data->pSinglePortraitV3 = nullptr;
        return -1;
    }
    mSinglePortraitInit = true;
    return 0;
}

// Register has to come first, since each stage init needs the context and adapter it creates.
// Stages that are already initialised are skipped by their flags.
int singlePortraitTotalInit_V3(AlgoProcessData* data) {
    singlePortraitRegister_V3(data);
    dvAridoCommonInit(data);
    dvAridoSegInit(data);
    dvAridoMattingInit(data);
    dvAridoDepthInit(data);
    return 0;
}

int singlePortraitUnregister_V3(AlgoProcessData* data) {
    DIZTraceScope trace("singlePortraitUnregister_V3");
    if (gSinglePortrait == nullptr) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "gSinglePortrait is NULL !");
        return 0;
    }
    singlePortraitUnloadLibrary_V3(gSinglePortrait);
    freeContext(gSinglePortrait);
    if (data != nullptr) data->pSinglePortraitV3 = nullptr;
    return 0;
}

// Stores the value as given, so a later call carrying false withdraws the cancel.
int singlePortraitCancel_V3(AlgoProcessData* data) {
    gCancelStatus.store(glue::param<bool>(data, "algo_cancel_status", false), std::memory_order_seq_cst);
    return 0;
}

int singlePortraitReleaseResource_V3(AlgoProcessData*) {
    DIZ_LOGI(LOGIC, "release resource");
    if (gSinglePortrait != nullptr) v3::releaseRequestCopies(gSinglePortrait);
    return 0;
}

// Each query also updates the stored estimate, averaging it with the last process time. The sum is
// done in 64 bits and the division drops any fraction. A null info leaves the estimate unchanged.
int singlePortraitGetInfoFunc_V3(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gProcessTimeEstimate = static_cast<int32_t>((gProcessTimeEstimate + gLastProcessTime) / 2);
    info->processTimeEstimate = gProcessTimeEstimate;
    info->runTimeMemSize = runTimeMemSize;
    return 0;
}

// Prepares the capture only: it clears the cancel, runs the pre-processing and fills the context's
// parameters. The library's processing is done by the separate stage functions afterwards, which
// read what was set up here.
int singlePortraitProcess_V3(AlgoProcessData* data) {
    AutoTimeCalculater timer("singlePortraitProcess_V3");
    DIZTraceScope trace("singlePortraitProcess_V3");
    if (data == nullptr || !isSinglePortraitLibraryLoaded_V3(gSinglePortrait)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input param is NULL or library is not loaded, pParam: %p, library is loaded: %d",
                 static_cast<void*>(data), isSinglePortraitLibraryLoaded_V3(gSinglePortrait) ? 1 : 0);
        return -1;
    }
    // A cancel belongs to the capture it was given for.
    v3::clearCancel();
    singlePortraitPreProcess_V3(data);
    const int result = singlePortraitSetupParameters_V3(data, gSinglePortrait);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitSetupParameters result: %d", result);
    return result;
}

int dvAridoCommonInit(AlgoProcessData* data) { return stageInit(data, kStageInits[0], "dvAridoCommonInit"); }
int dvAridoSegInit(AlgoProcessData* data) { return stageInit(data, kStageInits[1], "dvAridoSegInit"); }
int dvAridoDepthInit(AlgoProcessData* data) { return stageInit(data, kStageInits[2], "dvAridoDepthInit"); }
int dvAridoMattingInit(AlgoProcessData* data) { return stageInit(data, kStageInits[3], "dvAridoMattingInit"); }

// Ends the library instance but keeps the adapter, the loaded library and the context. With the
// flags cleared, the stage inits run again on the same adapter, while a new register replaces the
// context altogether. The mutex keeps this from overlapping a stage init.
int dvAridoUninit(AlgoProcessData*) {
    AutoTimeCalculater timer("dvAridoUninit");
    std::lock_guard<std::mutex> lock(gStageInitMutex);
    if (isSinglePortraitLibraryLoaded_V3(gSinglePortrait)) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "bokeh uninit");
        gSinglePortrait->mBokehAlgoHandle->uninitAlgo(nullptr);
    }
    mSinglePortraitInit = false;
    for (std::atomic<bool>& f : mStageInit) f = false;
    return 0;
}

// The library gets this function through the process parameters. A return of 1 reports a cancel
// and 0 lets the work go on; the argument is not used.
int processCallback(void*) {
    if (v3::cancelled()) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "processCallback report CANCEL");
        return 1;
    }
    return 0;
}

}  // namespace android
