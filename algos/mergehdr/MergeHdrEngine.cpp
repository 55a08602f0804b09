// Merge HDR engine: the entries, register and unregister with the library binding and its
// pre-initialisation, the time and memory report, the dispatch between the two runs and the
// performance-hint hooks.
#include "mergehdr/HybridHDR.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "dizcommon/DIZSaturate.h"
#include "hdr/VimoHdrMeta.h"
#include "mergehdr/MergeHdrRunParts.h"

namespace android {

// Binds the merge library at register, pre-initialises it for the expected capture mode and takes
// it down again at unregister. One process-wide object holds the library handle, the record of its
// last initialisation and the estimates, so state carries over from one request to the next.
// Processing runs the normal merge first and then decides from its status, the copy slot and a
// debug property whether the couple merge follows. The info query also loads the flag that the
// performance-hint hooks depend on, and the hint client they use exists only between register and
// unregister.
DIZTunelo* gVrmsPtr = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_merge_hdr_denoise_api.so";
constexpr int64_t kLargeMemoryBytes = 10000000000LL;
constexpr int kHintAction = 4;
constexpr int kHintMs = 1200;

// Written at register and read by the info query, where it decides whether the memory adjustment
// applies. It is 0 without a parameter holder, which leaves the adjustment out.
int64_t gTotalMemory = 0;

// The pre-initialisation of a register by capture mode and camera.
struct PreInit {
    int cameraMode;
    int hdrMode;
};

// The capture mode is tested before the camera id. Mode 1 with front UHDR support gives {512, 7}
// and without it {512, 0}; another mode on camera 1 also gives {512, 0}. A null request ends at
// {0, 1}. An hdrMode of 0 tells init to skip the library initialisation.
PreInit preInitFor(const AlgoProcessData* request, bool frontUhdr) {
    const int mode = request != nullptr ? static_cast<int>(request->capMode) : -1;
    switch (mode) {
        case 0:
        case 4:
        case 28: return {0, 7};
        case 1:
        case 5: return {512, frontUhdr ? 7 : 0};
        default: break;
    }
    if (request != nullptr && request->cameraId == 1) return {512, 0};
    return {0, 1};
}

void destroyHintClient() {
    if (gVrmsPtr == nullptr) return;
    // The tracking entry is keyed by the pointer, so it is removed while the object still exists.
    // Clearing the pointer afterwards lets this function run twice without harm.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(gVrmsPtr, dizBaseName(__FILE__), __LINE__));
    delete gVrmsPtr;
    gVrmsPtr = nullptr;
}

}  // namespace

HybridHDR::HybridHDR() : mDumpPath(DIZDump::getDumpPath() + "hdrdump/") {}

HybridHDR& HybridHDR::getInstance() {
    static HybridHDR instance;
    return instance;
}

// Gives the logs and the dump text a printable string at any time, including before the first
// version query and after unregister.
const char* HybridHDR::versionText() const {
    return mVersion != nullptr && mVersion->Version != nullptr ? mVersion->Version : "NULL";
}

// No pre-initialisation uses -1, so the record matches none of them once the handle is gone or its
// initialisation failed.
void HybridHDR::resetTriple() {
    mLastInitDenoise = -1;
    mLastInitCameraMode = -1;
    mLastInitHdrMode = -1;
}

// Has to run while the library is still bound, because hdrApiUninit is one of its functions. The
// handle is cleared here as well, so a repeated call returns at once.
void HybridHDR::uninitHandle() {
    if (mMergeHdrEngine == nullptr || mMergeHdrEngine->handle == nullptr) return;
    mMergeHdrEngine->hdrApiUninit(&mMergeHdrEngine->handle);
    mMergeHdrEngine->handle = nullptr;
}

bool HybridHDR::isBackCamera(const AlgoProcessData* request) { return request != nullptr && request->cameraId == 0; }

// Needs an engine record that is already allocated, and binds all six functions or none. The
// caller frees the record on failure.
int HybridHDR::loadLib() {
    DIZ_LOGI(ALGO_HDR, "loadLib E");
    if (mMergeHdrEngine == nullptr) {
        DIZ_LOGE(ALGO_HDR, "mMergeHdrEngine hdr not register.");
        return -1;
    }
    // RTLD_NODELETE keeps the library mapped after dlclose, so its static data survives an
    // unregister followed by a new register.
    void* library = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (library == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_HDR, "loadLibrary: %s load failed reason = %s", kLibrary, why != nullptr ? why : "");
        return -1;
    }
    MergeHdrEngine& e = *mMergeHdrEngine;
    struct Symbol {
        const char* name;
        void** slot;
    };
    // The table holds the addresses of the engine's function pointers, so the same list serves to
    // fill them and to clear them after a failure.
    const Symbol symbols[] = {
        {"hdrApiInit", reinterpret_cast<void**>(&e.hdrApiInit)},
        {"hdrApiGetHDRVersion", reinterpret_cast<void**>(&e.hdrApiGetHDRVersion)},
        {"hdrApiGetDenoiseVersion", reinterpret_cast<void**>(&e.hdrApiGetDenoiseVersion)},
        {"hdrApiUninit", reinterpret_cast<void**>(&e.hdrApiUninit)},
        {"hdrApiProcess", reinterpret_cast<void**>(&e.hdrApiProcess)},
        {"hdrApiSetCallback", reinterpret_cast<void**>(&e.hdrApiSetCallback)},
    };
    for (const Symbol& s : symbols) {
        *s.slot = dizfs::dlsym(library, s.name);
        // If, say, hdrApiProcess is missing, the four pointers found before it are reset too.
        // Otherwise the engine would keep addresses from a library it has just closed.
        if (*s.slot == nullptr) {
            DIZ_LOGE(ALGO_HDR, "loadLibrary: find %s failed!", s.name);
            dizfs::dlclose(library);
            for (const Symbol& c : symbols) *c.slot = nullptr;
            return -1;
        }
    }
    // Stored only after every symbol was found, so a non-null library implies a complete set of
    // function pointers.
    e.library = library;
    DIZ_LOGI(ALGO_HDR, "loadLib out");
    return 0;
}

// The library is closed first, since its handle lives in the record being freed. The merge handle
// isn't released here: uninitHandle must come before this call.
int HybridHDR::unloadLib() {
    if (mMergeHdrEngine == nullptr) return 0;
    if (mMergeHdrEngine->library != nullptr) dizfs::dlclose(mMergeHdrEngine->library);
    DIZMemTrace::Native::free(mMergeHdrEngine, dizBaseName(__FILE__), __LINE__);
    mMergeHdrEngine = nullptr;
    return 0;
}

int HybridHDR::init(AlgoProcessData* request) {
    AutoMemCalculator memory("mergeHdr");
    gTotalMemory = request != nullptr && request->pParamsHolder != nullptr
                       ? request->pParamsHolder->get<long long>("total_memory", 0)
                       : 0;
    DIZ_LOGI(ALGO_HDR, "mergeHdrRegister in param=%p", static_cast<void*>(request));
    DIZTraceScope trace("mergeHdrRegister");
    // A register without an unregister replaces the client: the old one is destroyed first.
    destroyHintClient();
    gVrmsPtr = new DIZTunelo("mergehdr");
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(gVrmsPtr, sizeof(DIZTunelo), dizBaseName(__FILE__), __LINE__));

    int status = 0;
    // An engine left from an earlier register is reused, so the library isn't loaded a second
    // time.
    if (mMergeHdrEngine == nullptr) {
        mMergeHdrEngine = static_cast<MergeHdrEngine*>(
            DIZMemTrace::Native::calloc(1, sizeof(MergeHdrEngine), dizBaseName(__FILE__), __LINE__));
        if (mMergeHdrEngine == nullptr) {
            DIZ_LOGE(ALGO_HDR, "mMergeHdrEngine malloc fail!");
            status = -1;
        } else if (loadLib() != 0) {
            DIZ_LOGE(ALGO_HDR, "loadLib fail, result = %d", -1);
            DIZMemTrace::Native::free(mMergeHdrEngine, dizBaseName(__FILE__), __LINE__);
            mMergeHdrEngine = nullptr;
            status = -1;
        }
    }
    int32_t frontUhdr = 0;
    if (!hdrJsonFirstInt("com.tavro.front.uhdr.support", "", frontUhdr)) {
        DIZ_LOGI(ALGO_HDR, "com.tavro.front.uhdr.support JsonMeta is null");
        frontUhdr = 0;
    }
    DIZ_LOGI(ALGO_HDR, "isFrontUhdrSupport: %d", frontUhdr);

    const PreInit pre = preInitFor(request, frontUhdr != 0);
    // Records the state the pre-initialisation is about to create; the failure branch below
    // withdraws it. In the bypass case the record carries hdrMode 0.
    mLastInitDenoise = 0;
    mLastInitCameraMode = pre.cameraMode;
    mLastInitHdrMode = pre.hdrMode;
    // After a failed load the engine is null, so this takes the else branch and status keeps its
    // -1 for the check below.
    if (pre.hdrMode != 0 && mMergeHdrEngine != nullptr) {
        // A register without an unregister initialises again: the handle it had goes first.
        uninitHandle();
        status = mMergeHdrEngine->hdrApiInit(&mMergeHdrEngine->handle, 0, pre.cameraMode, pre.hdrMode);
    } else {
        DIZ_LOGI(ALGO_HDR, "bypass HDR2.0 init");
    }
    if (status != 0) {
        DIZ_LOGE(ALGO_HDR, "hdrApiInit error: %d", status);
        uninitHandle();
        resetTriple();
    } else if (mMergeHdrEngine != nullptr && mMergeHdrEngine->handle != nullptr) {
        mVersion = nullptr;
        status = mMergeHdrEngine->hdrApiGetHDRVersion(mMergeHdrEngine->handle, &mVersion);
        DIZ_LOGI(ALGO_HDR, "hdrApiGetVersion: %s", versionText());
    }
    DIZ_LOGI(ALGO_HDR, "mergeHdrRegister out");
    return status;
}

int HybridHDR::uninit(AlgoProcessData*) {
    DIZ_LOGI(ALGO_HDR, "mergeHdrUnregister in");
    DIZTraceScope trace("mergeHdrUnregister");
    // The order is fixed: the handle is released through the library, then the library is closed
    // and the record freed.
    if (mMergeHdrEngine != nullptr) {
        uninitHandle();
        resetTriple();
        unloadLib();
    } else {
        resetTriple();
        DIZ_LOGW(ALGO_HDR, "MergeHdrEngine is null !!");
    }
    // The version record came from the library through a handle that no longer exists, so the
    // pointer is dropped.
    mVersion = nullptr;
    destroyHintClient();
    DIZ_LOGI(ALGO_HDR, "mergeHdrUnregister out");
    return 0;
}

// The result is that of the normal merge unless the couple merge runs, whose status then replaces
// it. With copy slot 3, status 0 and no debug property, slot 3 is released and 0 returned. With
// status MERGE_HDR_STATUS_COUPLE, or with the property set to anything but -1, the couple merge
// runs and takes over the copy slot.
int HybridHDR::process(AlgoProcessData* request) {
    int force = -1;
    if (g_PropEnableFlag) {
        char value[PROPERTY_VALUE_MAX] = {};
        if (property_get("persist.camera.mchd.force.debug", value, "") > 0) force = std::atoi(value);
    }
    DIZ_LOGI(ALGO_HDR, "debug mchdrdebug: %d", force);
    DIZParamsHolder* holder = request != nullptr ? request->pParamsHolder : nullptr;
    const int copyFrameIndex = holder != nullptr ? holder->get<int>("HDR5_COPYFRAME_SLOT", -1) : -1;
    const int result = mHdrprocess(request);
    if (request != nullptr) {
        DIZ_LOGD(ALGO_HDR, "frameNum:%d frameId:%lld copyFrameIndex:%d", request->frameNum,
                 static_cast<long long>(request->dizInputBuff[0].frameId), copyFrameIndex);
    }
    if (copyFrameIndex == -1) return result;
    // Slot 0 holds the result; only a later slot can hold the copy.
    if (copyFrameIndex < 1 || copyFrameIndex >= kMergeHdrSlots) {
        DIZ_LOGE(ALGO_HDR, "HDR5_COPYFRAME_SLOT %d is not a slot of 1..%d: no couple HDR", copyFrameIndex,
                 kMergeHdrSlots - 1);
        return result;
    }
    if (force == -1 && result != MERGE_HDR_STATUS_COUPLE) {
        MergeHdrRun::releaseCopySlot(request, copyFrameIndex);
        return result;
    }
    return mChdrProcess(request);
}

int HybridHDR::getInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) {
        DIZ_LOGE(ALGO_HDR, "param is null, getInfo fail !");
        return -1;
    }
    // A running mean of the old estimate and the last run: 470 with a last time of 600000 becomes
    // (470 + 600) / 2 = 535. The sum is made in 64 bits so that it can't overflow before the
    // halving.
    processTimeEstimate = static_cast<int32_t>((static_cast<int64_t>(processTimeEstimate) +
                                                static_cast<int64_t>(mLastProcessTime / 1000)) / 2);
    info->processTimeEstimate = processTimeEstimate;
    // Stands only when the tuning array is absent; otherwise both reported values are replaced
    // below.
    info->runTimeMemSize = 600;
    DIZ_LOGI(ALGO_HDR, "processTimeEstimate: %d, runTimeMemSize: %d", info->processTimeEstimate, info->runTimeMemSize);
    int32_t memoryAdjust = 0;
    if (!hdrJsonFirstInt("com.tavro.diz.params.mergehdr.memoryadjust", "", memoryAdjust)) {
        DIZ_LOGI(ALGO_HDR, "com.tavro.diz.params.mergehdr.memoryadjust JsonMeta is null");
        memoryAdjust = 0;
    }
    DIZ_LOGI(ALGO_HDR, "gMemoryAdjust: %lu", static_cast<unsigned long>(static_cast<uint32_t>(memoryAdjust)));
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.mergehdr", &value, &count, "");
    if (value == nullptr || count == 0) {
        DIZ_LOGI(ALGO_HDR, "com.tavro.diz.params.mergehdr JsonMeta is null");
        return 0;
    }
    int32_t* group[] = {&estimateTime, &runTimeMemSize, &bufferReuseFlag, &improveFrequencyFlag};
    // A shorter array sets just the leading members: with two values the flags keep what they had.
    // The fourth value is the switch for the performance hints in the two hooks below.
    for (size_t i = 0; i < count && i < 4; ++i) std::memcpy(group[i], static_cast<const int32_t*>(value) + i, 4);
    DIZ_LOGI(ALGO_HDR, "estimateTime: %d, runTimeMemSize: %d, bufferReuseFlag: %d, improveFrequencyFlag: %d",
             estimateTime, runTimeMemSize, bufferReuseFlag, improveFrequencyFlag);
    info->processTimeEstimate = estimateTime;
    // The sum is formed as a double and saturated, so a large adjustment can't wrap. On a device
    // above the limit, 160 with an adjustment of 200 reports 360; at or below the limit it reports
    // 160.
    info->runTimeMemSize = gTotalMemory > kLargeMemoryBytes ? dizcommon::saturatedInt32(static_cast<double>(runTimeMemSize) + memoryAdjust)
                                                            : runTimeMemSize;
    return 0;
}

// True for job type 1 with a level of 1 to 4. The defaults, -1 and 5, both fall outside, so a
// request lacking either value isn't bypassed, and neither is one without a holder.
bool HybridHDR::isBypassInnerQmvWhenDeferJob(const AlgoProcessData* request) const {
    if (request == nullptr || request->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HDR, "pParamsHolder is nullptr!");
        return false;
    }
    DIZParamsHolder* holder = request->pParamsHolder;
    const int jobType = holder->get<int>("capture_job_type", -1);
    const int level = holder->get<int>("job_level", 5);
    return jobType == 1 && level >= 1 && level <= 4;
}

// The hint must point to a MergeHdrHint. Its handle is set to -1 before the request, so without a
// flag or client the record doesn't keep the handle of an earlier use.
int HybridHDR::applyInnerSchedQMV(void* hint, int) {
    auto* record = static_cast<MergeHdrHint*>(hint);
    if (record == nullptr || isBypassInnerQmvWhenDeferJob(record->request)) return 0;
    record->handle = -1;
    // Without a client (no register) there is no hint.
    if (improveFrequencyFlag != 0 && gVrmsPtr != nullptr) {
        record->handle = gVrmsPtr->applyTunelo(static_cast<TuneloAction>(kHintAction), kHintMs);
    }
    return 0;
}

int HybridHDR::cancelInnerSchedQMV(void* hint, int) {
    auto* record = static_cast<MergeHdrHint*>(hint);
    if (record == nullptr) return 0;
    // Tests the same conditions as the apply hook, reading the job values again through the
    // record, so the request has to be alive until the hint is cancelled.
    if (!isBypassInnerQmvWhenDeferJob(record->request) && improveFrequencyFlag != 0 && gVrmsPtr != nullptr) {
        gVrmsPtr->releaseTunelo(record->handle);
    }
    return 0;
}

int mergeHdrRegister(AlgoProcessData* request) { return HybridHDR::getInstance().init(request); }
int mergeHdrUnregister(AlgoProcessData* request) { return HybridHDR::getInstance().uninit(request); }
int mergeHdrProcess(AlgoProcessData* request) { return HybridHDR::getInstance().process(request); }
int mergeHdrGetInfoFunc(AlgoInfoData* info) { return HybridHDR::getInstance().getInfoFunc(info); }

}  // namespace android
