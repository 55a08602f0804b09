// Couple HDR generation 2: one engine record and one library for all registrations, counted and
// guarded by the file mutex.
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "couplehdr/CoupleHdrRun.h"
#include <cutils/properties.h>
#include "DIZHostUtils.h"
#include "dizcommon/AlgoProcessData.h"
#include "couplehdr/VimoCoupleHdrInterface.h"

namespace android::chdr2 {

namespace {

constexpr const char* kLibraryV2 = "/odm/lib64/libarcsoft_hdr_couple_api_V2.so";
constexpr const char* kLibraryPlain = "/odm/lib64/libarcsoft_hdr_couple_api.so";
constexpr int kOpenFlags = RTLD_LAZY | RTLD_NODELETE;
constexpr int32_t kRunTimeMem = 160;

std::mutex gMutex;
std::atomic<int32_t> gInitCnt{0};
chdr::Hdr2FrameEngineV2* gEngine = nullptr;
int32_t gTimeEstimate = 510;

void* openLibrary() {
    for (const char* path : {kLibraryV2, kLibraryPlain}) {
        void* lib = dizfs::dlopen(path, kOpenFlags);
        if (lib != nullptr) return lib;
        DIZ_LOGE(ALGO_COUPLEHDR, "%s dlopen failed!! dlerror:%s", path, chdr::loaderError());
    }
    return nullptr;
}

template <typename Fn>
bool bindRequired(void* lib, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(chdr::findFunction(lib, name, false));
    return slot != nullptr;
}

int loadLibrary(chdr::Hdr2FrameEngineV2* e) {
    void* lib = openLibrary();
    if (lib == nullptr) return -1;
    if (!bindRequired(lib, "hdrApiGetHDRVersion", e->hdrApiGetHDRVersion) ||
        !bindRequired(lib, "hdrApiInit", e->hdrApiInit) || !bindRequired(lib, "hdrApiUninit", e->hdrApiUninit) ||
        !bindRequired(lib, "hdrApiProcess", e->hdrApiProcess)) {
        dizfs::dlclose(lib);
        e->hdrApiGetHDRVersion = nullptr;
        e->hdrApiInit = nullptr;
        e->hdrApiUninit = nullptr;
        e->hdrApiProcess = nullptr;
        DIZ_LOGE(ALGO_COUPLEHDR, "LOAD_FUNCTION failed!");
        return -1;
    }
    e->hdrApiSetState = reinterpret_cast<chdr::SetStateFn>(dizfs::dlsym(lib, "hdrApiSetState"));
    if (e->hdrApiSetState == nullptr) DIZ_LOGI(ALGO_COUPLEHDR, "can not find function %s", "hdrApiSetState");
    e->libHandle = lib;
    return 0;
}

// Called with the file mutex held.
int coupleHdrInit() {
    AutoMemCalculator mem("coupleHdrInit");
    DIZTraceScope trace("coupleHdrInit");
    if (gEngine == nullptr) {
        gEngine = static_cast<chdr::Hdr2FrameEngineV2*>(
            DIZMemTrace::Native::malloc(sizeof(chdr::Hdr2FrameEngineV2), dizBaseName(__FILE__), __LINE__));
        if (gEngine == nullptr) {
            DIZ_LOGE(ALGO_COUPLEHDR, "memalloc failed!");
            return -1;
        }
    }
    std::memset(static_cast<void*>(gEngine), 0, sizeof(*gEngine));
    if (loadLibrary(gEngine) != 0) {
        DIZ_LOGE(ALGO_COUPLEHDR, "coupleHdrLoadLibrary fail!");
        return -1;
    }
    return 0;
}

void releaseEngine() {
    if (gEngine == nullptr) return;
    if (gEngine->libHandle != nullptr) dizfs::dlclose(gEngine->libHandle);
    DIZMemTrace::Native::free(gEngine, dizBaseName(__FILE__), __LINE__);
    gEngine = nullptr;
}

}  // namespace

const chdr::Hdr2FrameEngineV2* engine() { return gEngine; }
int initCount() { return gInitCnt.load(); }


int coupleHdrRegister_v2Impl(AlgoProcessData*) {
    std::lock_guard<std::mutex> lock(gMutex);
    const int32_t before = gInitCnt.fetch_add(1);
    DIZ_LOGI(ALGO_COUPLEHDR, "gInitCnt: %d", before);
    if (before == 0 && gEngine == nullptr) {
        // The answer stays 0: a run retries the binding.
        coupleHdrInit();
    } else {
        DIZ_LOGI(ALGO_COUPLEHDR, "%s, nothing need to do", "coupleHdrRegister_v2");
    }
    return 0;
}

int coupleHdrUnregister_v2Impl(AlgoProcessData*) {
    std::lock_guard<std::mutex> lock(gMutex);
    // An unregister without a register leaves the count at 0, so the next register binds again.
    int32_t before = gInitCnt.load();
    while (before > 0 && !gInitCnt.compare_exchange_weak(before, before - 1)) {
    }
    DIZ_LOGI(ALGO_COUPLEHDR, "gInitCnt: %d", before);
    if (before == 1 && gEngine != nullptr) {
        releaseEngine();
    } else {
        DIZ_LOGI(ALGO_COUPLEHDR, "%s, nothing need to do", "coupleHdrUnregister_v2");
    }
    return 0;
}

int coupleHdrProcess_v2Impl(AlgoProcessData* data) {
    if (g_PropEnableFlag) {
        char value[PROPERTY_VALUE_MAX] = {};
        if (property_get("vendor.camera.chdr.process.bypass", value, "") > 0 && std::atoi(value) != 0) {
            DIZ_LOGI(ALGO_HYBRIDRAW, "coupleHdrProcess bypass");
            return 0;
        }
    }
    std::lock_guard<std::mutex> lock(gMutex);
    if (gEngine == nullptr && coupleHdrInit() == -1) {
        DIZ_LOGE(LOGIC, "gEngine is null");
        return -1;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_COUPLEHDR, "pParam is null");
        return -1;
    }
    AutoMemCalculator mem("coupleHdrProcess");
    DIZTraceScope trace("coupleHdrProcess");
    void* block = DIZMemTrace::Native::malloc(chdr::kParamBytesV2, dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_COUPLEHDR, "memalloc failed!");
        return -1;
    }
    std::memset(block, 0, chdr::kParamBytesV2);
    std::memset(static_cast<void*>(&gEngine->arcsoft_hdr_Param), 0,
                sizeof(*gEngine) - offsetof(chdr::Hdr2FrameEngineV2, arcsoft_hdr_Param));
    const int ret = chdr::runV2(data, *gEngine, *static_cast<chdr::CoupleHdrParam*>(block));
    DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
    // A run without a registration binds for itself only: no unregister would free the record.
    if (gInitCnt.load() == 0) releaseEngine();
    return ret;
}

}  // namespace android::chdr2

namespace android {

int coupleHdrProcess_v2(AlgoProcessData* data) { return chdr2::coupleHdrProcess_v2Impl(data); }

int coupleHdrRegister_v2(AlgoProcessData* data) { return chdr2::coupleHdrRegister_v2Impl(data); }
int coupleHdrUnregister_v2(AlgoProcessData* data) { return chdr2::coupleHdrUnregister_v2Impl(data); }
int coupleHdrGetInfoFunc_v2(AlgoInfoData* info) {
    return chdr::fillInfo(info, chdr2::gTimeEstimate, chdr::lastRunTime(false), chdr2::kRunTimeMem);
}

}  // namespace android
