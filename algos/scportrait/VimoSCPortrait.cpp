// Super-clear portrait: loading and binding the library, register, unregister and get-info,
// and the process-wide state they share with the process step.
#include "scportrait/VimoSCPortrait.h"

#include <dlfcn.h>

#include <cstring>
#include <ctime>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

SCP_lib_t* dg_portrait_lib = nullptr;

namespace {

constexpr const char* kScpLibrary = "/odm/lib64/libTAVRO_SCPortrait.so";
constexpr const char* kScpTuningKey = "com.tavro.diz.params.scportrait";
constexpr const char* kAdspPath =
    ";/odm/lib/rfsa/adsp/hta_lib;/odm/lib/rfsa/adsp;/odm/lib/rfsa/adsp/QNN_lib;/system/vendor/lib/rfsa/adsp;"
    "/system/lib/rfsa/adsp;/dsp;/vendor/dsp";
constexpr int kScpTuningValues = 15;

void* hProcess = nullptr;
SCP_tuning_t dg_scp_tuning = scportrait::defaultTuning();

int64_t nowMicros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

template <typename Fn>
bool bindScp(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dizfs::dlsym(dg_portrait_lib->handle, name));
    if (fn != nullptr) return true;
    const char* why = dlerror();
    DIZ_LOGE(ALGO_SCPORTRAIT, "dlsym %s failed!!! reason: %s", name, why != nullptr ? why : "");
    return false;
}

void freeContext() {
    DIZMemTrace::Native::free(dg_portrait_lib, dizBaseName(__FILE__), __LINE__);
    dg_portrait_lib = nullptr;
}

void closeLibrary() {
    if (dg_portrait_lib->handle != nullptr) dizfs::dlclose(dg_portrait_lib->handle);
    dg_portrait_lib->handle = nullptr;
}

void readTuning() {
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(kScpTuningKey, &value, &count, "") != 0 || value == nullptr ||
        count != size_t(kScpTuningValues)) {
        DIZ_LOGW(ALGO_SCPORTRAIT, "get %s failed, use the default params", kScpTuningKey);
        return;
    }
    std::memcpy(&dg_scp_tuning, value, sizeof(dg_scp_tuning));
    const SCP_tuning_t& t = dg_scp_tuning;
    DIZ_LOGI(ALGO_SCPORTRAIT,
             "SCPortrait, estimateTime: %f, runTimeMemSize: %f, isoIndoorFaceDarklight: %f, isoOutdoorFaceDarklight: "
             "%f, isoFaceLowLight: %f, isoFaceLowLightHighNoise: %f, isoFaceNormalLight: %f, isoHighIso: %f, "
             "scpFiltergradRatioHighIso: %f, scpHighgradPerMovingScene: %f, scpBrightAveLowLight: %f, "
             "scpHighgradPerOutOfFocus: %f, scpFiltergradRatioOutOfFocus: %f, scpFaceHighYaw: %f, scpFaceLowYaw: %f",
             t.estimateTime, t.runTimeMemSize, t.isoIndoorFaceDarklight, t.isoOutdoorFaceDarklight, t.isoFaceLowLight,
             t.isoFaceLowLightHighNoise, t.isoFaceNormalLight, t.isoHighIso, t.scpFiltergradRatioHighIso,
             t.scpHighgradPerMovingScene, t.scpBrightAveLowLight, t.scpHighgradPerOutOfFocus,
             t.scpFiltergradRatioOutOfFocus, t.scpFaceHighYaw, t.scpFaceLowYaw);
}

}  // namespace

namespace scportrait {

void* instance() { return hProcess; }
SCP_tuning_t& tuning() { return dg_scp_tuning; }
uint64_t& lastRunMicros() {
    static uint64_t last = 480;
    return last;
}
int32_t& timeEstimate() {
    static int32_t estimate = 480;
    return estimate;
}
SCP_tuning_t defaultTuning() {
    return {2500, 0, 1200, 800, 2000, 2400, 1350, 3000, 0.18f, 1.1f, 60, 0.09f, 0.12f, 30, -30};
}

}  // namespace scportrait

int scportraitLoadlib() {
    DIZ_LOGI(ALGO_SCPORTRAIT, " SCPortrait Loadlib in");
    if (dg_portrait_lib == nullptr) return -1;
    void* handle = dizfs::dlopen(kScpLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_SCPORTRAIT, "dlopen '%s' failed!!! reason: %s", kScpLibrary, why != nullptr ? why : "");
        return -1;
    }
    SCP_lib_t& lib = *dg_portrait_lib;
    lib.handle = handle;
    if (!bindScp(lib.SCP_GetVersion, "SCP_GetVersion") ||
        !bindScp(lib.SetAdspLibraryPath, "SetAdspLibraryPath") ||
        !bindScp(lib.SCPortrait_Init, "SCPortrait_Init") ||
        !bindScp(lib.SCPortrait_Process, "SCPortrait_Process") ||
        !bindScp(lib.SCPortrait_UnInit, "SCPortrait_UnInit") ||
        !bindScp(lib.SCPortrait_Process_MultipleIn_OneOut, "SCPortrait_Process_MultipleIn_OneOut")) {
        closeLibrary();
        return -1;
    }
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait Loadlib out");
    return 0;
}

int scportraitUnloadlib() {
    if (dg_portrait_lib == nullptr) return 0;
    closeLibrary();
    freeContext();
    return 0;
}

int scportraitRegister(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait Register start!");
    if (data == nullptr) return -1;
    AutoMemCalculator meter("scPortrait");
    DIZTraceScope trace("scportraitRegister");
    if (dg_portrait_lib == nullptr) {
        auto* lib = static_cast<SCP_lib_t*>(DIZMemTrace::Native::malloc(sizeof(SCP_lib_t), dizBaseName(__FILE__), __LINE__));
        if (lib == nullptr) {
            DIZ_LOGE(ALGO_SCPORTRAIT, "malloc failed!!!");
            return -1;
        }
        std::memset(lib, 0, sizeof(*lib));
        dg_portrait_lib = lib;
        if (scportraitLoadlib() != 0) {
            DIZ_LOGE(ALGO_SCPORTRAIT, " SCPortrait load lib fail!");
            freeContext();
            return -1;
        }
    }
    const int64_t start = nowMicros();
    dg_portrait_lib->SetAdspLibraryPath(kAdspPath);
    // A register without an unregister between: the instance it replaces is released first.
    if (hProcess != nullptr) {
        dg_portrait_lib->SCPortrait_UnInit(hProcess);
        hProcess = nullptr;
    }
    hProcess = dg_portrait_lib->SCPortrait_Init(nullptr);
    if (hProcess == nullptr) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "dlsym SCPortrait_Init hProcess failed!!!");
        return -1;
    }
    readTuning();
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait init time = %lld ms", static_cast<long long>((nowMicros() - start) / 1000));
    char version[128] = {0};
    dg_portrait_lib->SCP_GetVersion(version);
    version[sizeof(version) - 1] = '\0';
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait version: %s.", version);
    DIZ_LOGI(ALGO_SCPORTRAIT, " SCPortrait Register finished!");
    return 0;
}

int scportraitUnregister(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SCPORTRAIT, " SCPortrait Unregister start!");
    if (data == nullptr) {
        DIZ_LOGI(ALGO_SCPORTRAIT, " SCPortrait Unregister param is null!");
        return -1;
    }
    if (hProcess == nullptr) {
        DIZ_LOGI(ALGO_SCPORTRAIT, "hProcess is null!");
        return -1;
    }
    // After an unload the instance cannot be released: the context that named its release is gone.
    if (dg_portrait_lib == nullptr) {
        DIZ_LOGI(ALGO_SCPORTRAIT, "dg_portrait_lib is NULL!");
        return -1;
    }
    {
        DIZTraceScope trace("scportraitUnregister");
        dg_portrait_lib->SCPortrait_UnInit(hProcess);
        hProcess = nullptr;
        closeLibrary();
        freeContext();
    }
    DIZ_LOGI(ALGO_SCPORTRAIT, " SCPortrait Unregister finished!");
    return 0;
}

int scportraitGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    int32_t& estimate = scportrait::timeEstimate();
    estimate = int32_t((int64_t(estimate) + int64_t(scportrait::lastRunMicros() / 1000)) / 2);
    info->processTimeEstimate = estimate;
    const uint32_t pixels = uint32_t(info->width) * uint32_t(info->height);
    if (pixels <= 0xFFFFFFu) info->runTimeMemSize = int32_t((uint64_t(pixels) * 13 >> 20) + 40);
    const float configured = dg_scp_tuning.runTimeMemSize;
    if (configured != 0) info->runTimeMemSize = int32_t(configured);
    DIZ_LOGD(ALGO_SCPORTRAIT, "processTimeEstimate: %d, runTimeMemSize: %d", info->processTimeEstimate,
             info->runTimeMemSize);
    return 0;
}

}  // namespace android
