// Couple HDR generation 4: records made at registration, the library bound at every registration.
// There is no lock: the host does not overlap registration, unregistration and runs.
#include <dlfcn.h>

#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "couplehdr/CoupleHdrRun.h"
#include "couplehdr/VimoCoupleHdrInterface.h"

namespace android::chdr4 {

namespace {

constexpr const char* kLibraryV4 = "/odm/lib64/libarcsoft_hdr_couple_api_v4.so";
constexpr int kOpenFlags = RTLD_LAZY | RTLD_NODELETE;
constexpr int32_t kRunTimeMem = 500;

chdr::Hdr2FrameEngine* gEngine = nullptr;
void* gCoupleHdrParam = nullptr;
int32_t gTimeEstimate = 510;

template <typename Fn>
bool bindRequired(void* lib, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(chdr::findFunction(lib, name, true));
    return slot != nullptr;
}

int coupleHdrLoadLibrary(chdr::Hdr2FrameEngine* e) {
    if (e == nullptr) {
        DIZ_LOGE(ALGO_COUPLEHDR, "invalid arguments");
        return -1;
    }
    void* lib = dizfs::dlopen(kLibraryV4, kOpenFlags);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_COUPLEHDR, "%s dlopen failed!! dlerror:%s", kLibraryV4, chdr::loaderError());
        return -1;
    }
    if (!bindRequired(lib, "hdrApiGetHDRVersion", e->hdrApiGetHDRVersion) ||
        !bindRequired(lib, "hdrApiInit", e->hdrApiInit) || !bindRequired(lib, "hdrApiUninit", e->hdrApiUninit) ||
        !bindRequired(lib, "hdrApiProcess", e->hdrApiProcess)) {
        dizfs::dlclose(lib);
        e->libHandle = nullptr;
        DIZ_LOGE(ALGO_COUPLEHDR, "LOAD_FUNCTION failed!");
        return -1;
    }
    e->libHandle = lib;
    return 0;
}

void freeRecords() {
    if (gEngine != nullptr) {
        if (gEngine->libHandle != nullptr) dizfs::dlclose(gEngine->libHandle);
        gEngine->libHandle = nullptr;
        DIZMemTrace::Native::free(gEngine, dizBaseName(__FILE__), __LINE__);
        gEngine = nullptr;
    }
    if (gCoupleHdrParam != nullptr) {
        DIZMemTrace::Native::free(gCoupleHdrParam, dizBaseName(__FILE__), __LINE__);
        gCoupleHdrParam = nullptr;
    }
}

}  // namespace

const chdr::Hdr2FrameEngine* engine() { return gEngine; }
const void* metadata() { return gCoupleHdrParam; }


int coupleHdrRegister_v4Impl(AlgoProcessData*) {
    AutoMemCalculator mem("couplehdrV4");
    DIZTraceScope trace("coupleHdrRegister_v4");
    // A register after a register replaces the records instead of leaking them.
    freeRecords();
    gCoupleHdrParam = DIZMemTrace::Native::malloc(chdr::kParamBytesV4, dizBaseName(__FILE__), __LINE__);
    if (gCoupleHdrParam == nullptr) {
        DIZ_LOGE(ALGO_COUPLEHDR, "malloc fail!");
        return -1;
    }
    gEngine = static_cast<chdr::Hdr2FrameEngine*>(
        DIZMemTrace::Native::malloc(sizeof(chdr::Hdr2FrameEngine), dizBaseName(__FILE__), __LINE__));
    if (gEngine == nullptr) {
        DIZMemTrace::Native::free(gCoupleHdrParam, dizBaseName(__FILE__), __LINE__);
        gCoupleHdrParam = nullptr;
        DIZ_LOGE(ALGO_COUPLEHDR, "malloc fail!");
        return -1;
    }
    std::memset(gCoupleHdrParam, 0, chdr::kParamBytesV4);
    std::memset(static_cast<void*>(gEngine), 0, sizeof(*gEngine));
    const int ret = coupleHdrLoadLibrary(gEngine);
    if (ret != 0) {
        DIZ_LOGE(ALGO_COUPLEHDR, "coupleHdrLoadLibrary fail, ret = %d", ret);
        return -1;
    }
    return 0;
}

int coupleHdrUnregister_v4Impl(AlgoProcessData*) {
    DIZTraceScope trace("coupleHdrUnregister_v4");
    freeRecords();
    return 0;
}

int coupleHdrProcess_v4Impl(AlgoProcessData* data) {
    if (data == nullptr || gCoupleHdrParam == nullptr || gEngine == nullptr) {
        DIZ_LOGE(ALGO_COUPLEHDR, "error, pParam: %p, gCoupleHdrParam: %p, gEngine: %p", static_cast<void*>(data),
                 gCoupleHdrParam, static_cast<void*>(gEngine));
        return -1;
    }
    DIZTraceScope trace("coupleHdrProcess_v4");
    return chdr::runV4(data, *gEngine, *static_cast<chdr::CoupleHdrParam*>(gCoupleHdrParam));
}

}  // namespace android::chdr4

namespace android {

int coupleHdrProcess_v4(AlgoProcessData* data) { return chdr4::coupleHdrProcess_v4Impl(data); }

int coupleHdrRegister_v4(AlgoProcessData* data) { return chdr4::coupleHdrRegister_v4Impl(data); }
int coupleHdrUnregister_v4(AlgoProcessData* data) { return chdr4::coupleHdrUnregister_v4Impl(data); }
int coupleHdrGetInfoFunc_v4(AlgoInfoData* info) {
    return chdr::fillInfo(info, chdr4::gTimeEstimate, chdr::lastRunTime(true), chdr4::kRunTimeMem);
}

}  // namespace android
