// Turbo moon: library binding, register-time settings, engine preparation per camera, unregister,
// get-info, cancel and the two callbacks.
#include "turbomoon/VimoTurboMoon.h"

#include <cstring>
#include <iterator>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/SuperNightFrames.h"

namespace android {
namespace tmoon {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_tfm.so";

constexpr tfusion::SettingKeys kSettingKeys = {
    "persist.vendor.tavro.turbomoon.bypass",           "com.tavro.diz.turbomoon.runtime.memsize",
    "com.tavro.diz.turbomoon.runtime.memsize.lowmemory", "com.tavro.diz.turbomoon.process.canceltime",
    "com.tavro.diz.turbomoon.bind.cores",              "TurboMoon",
    "TurboMoon"};

constexpr char kCostText[] = "process_time";
using EngineCall = supernight::EngineCall<getPresentTime, kCostText, diztag::ALGO_TURBO_MOON>;

// What the register's and the process step's preparations say differently.
struct Variant {
    const char* logProperty;
    const char* postProcess;  // "<name>::nRet = %ld \n" of the teardown's post-process
    const char* init;         // "ARC_TFM_<name>::nRet", "ARC_TFM_<name> fail"
    const char* preProcess;   // "ARC_TFM_<name>::gMHandle", "::nRet", "::error::nRet"
};
constexpr Variant kRegisterVariant = {"com.tavro.turbo.moon.log", "ARC_Turbo_Fusion_MoonLight_PostProcess", "Init",
                                      "preProcess"};
constexpr Variant kProcessVariant = {"com.tavro.turbo.fusion.log", "ARC_TFM_PostProcess", "init", "PreProcess"};

bool loaded(const State& s) { return s.lib != nullptr && s.lib->handle != nullptr; }

void clearInitMask(State& s) { std::memset(s.initMask, 0, sizeof(s.initMask)); }

int64_t prepare(int cameraId, const Variant& v) {
    State& s = state();
    DIZ_LOGI(ALGO_TURBO_MOON, "do camera id %d prepare", cameraId);
    if (s.handle != nullptr && loaded(s)) {
        const long ret = s.lib->PostProcess(s.handle);
        DIZ_LOGI(ALGO_TURBO_MOON, "%s::nRet = %ld \n", v.postProcess, ret);
        s.lib->Uninit(&s.handle);
        clearInitMask(s);
        // The engine's uninit owns its handle: what is left in it is only forgotten.
        s.handle = nullptr;
    }
    if (!loaded(s)) {
        DIZ_LOGE(ALGO_TURBO_MOON, "gTurboMoonLib is null, return");
        return -1;
    }
    const int logLevel = supernight::propertyInt(v.logProperty, 0);
    long ret = 0;
    {
        EngineCall call("ARC_TFM_Init");
        ret = s.lib->Init(&s.handle, s.param.cameraMode, s.param.srcWidth, s.param.srcHeight, nullptr, logLevel);
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "ARC_TFM_%s::nRet = %ld \n", v.init, ret);
    if (ret != 0 || s.handle == nullptr) {
        DIZ_LOGI(ALGO_TURBO_MOON, "ARC_TFM_%s fail, return=%ld\n", v.init, ret);
        return ret != 0 ? ret : -1;
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "ARC_TFM_%s::gMHandle = %p \n", v.preProcess, s.handle);
    {
        EngineCall call("ARC_TFM_preProcess");
        ret = s.lib->PreProcess(s.handle);
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "ARC_TFM_%s::nRet = %ld \n", v.preProcess, ret);
    if (ret == 0) {
        if (cameraId >= 0 && cameraId < kCameras) s.initMask[cameraId] = true;
        return 0;
    }
    // The engine stays initialised with its flag clear: the next preparation tears it down.
    s.lib->PostProcess(s.handle);
    DIZ_LOGE(ALGO_TURBO_MOON, "ARC_TFM_%s::error::nRet = %ld \n", v.preProcess, ret);
    return ret;
}

void freeLibRecord(State& s) {
    DIZMemTrace::Native::free(s.lib, dizBaseName(__FILE__), __LINE__);
    s.lib = nullptr;
}

}  // namespace

State& state() {
    static State s;
    return s;
}

int turboMoonLoadlib() {
    State& s = state();
    s.lib = static_cast<MoonLib*>(DIZMemTrace::Native::calloc(1, sizeof(MoonLib), dizBaseName(__FILE__), __LINE__));
    if (s.lib == nullptr) {
        DIZ_LOGE(ALGO_TURBO_MOON, "gTurboMoonLib DIZ_MEM_MALLOC fail!");
        return -1;
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoon loadlib E");
    MoonLib& lib = *s.lib;
    const tfusion::Symbol symbols[] = {
        {"ARC_Turbo_Fusion_MoonLight_Init", reinterpret_cast<void**>(&lib.Init)},
        {"ARC_Turbo_Fusion_MoonLight_Uninit", reinterpret_cast<void**>(&lib.Uninit)},
        {"ARC_Turbo_Fusion_MoonLight_PreProcess", reinterpret_cast<void**>(&lib.PreProcess)},
        {"ARC_Turbo_Fusion_MoonLight_AddOneInputInfo", reinterpret_cast<void**>(&lib.AddOneInputInfo)},
        {"ARC_Turbo_Fusion_MoonLight_Process", reinterpret_cast<void**>(&lib.Process)},
        {"ARC_Turbo_Fusion_MoonLight_PostProcess", reinterpret_cast<void**>(&lib.PostProcess)},
        {"ARC_Turbo_Fusion_MoonLight_CorrectImage", reinterpret_cast<void**>(&lib.CorrectImage)},
        {"ARC_Turbo_Fusion_MoonLight_SetParam", reinterpret_cast<void**>(&lib.SetParam)},
        {"ARC_Turbo_Fusion_MoonLight_GetVersion", reinterpret_cast<void**>(&lib.GetVersion)},
    };
    if (tfusion::loadEngineLibrary(diztag::ALGO_TURBO_MOON, kLibrary, symbols, std::size(symbols), &lib.handle,
                                   &lib.qnn) != 0) {
        DIZ_LOGE(ALGO_TURBO_MOON, "turboMoonLoadlib fail");
        freeLibRecord(s);
        return -1;
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoon loadlib E");
    if (const void* record = lib.GetVersion())
        DIZ_LOGI(ALGO_TURBO_MOON, "ARC_TFM_GetVersion Version=%s\n", hdrVersionText(record));
    return 0;
}

int turboMoonUnloadlib() {
    State& s = state();
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoonUnloadlib in");
    if (s.lib != nullptr) {
        tfusion::closeEngineLibrary(&s.lib->handle, &s.lib->qnn);
        freeLibRecord(s);
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoonUnloadlib out");
    return 0;
}

int64_t turboMoonPrepare(int cameraId) { return prepare(cameraId, kProcessVariant); }
int64_t turboMoonPreProcess(int cameraId) { return prepare(cameraId, kRegisterVariant); }

void releaseEngine() {
    State& s = state();
    if (s.handle != nullptr && loaded(s)) {
        EngineCall call("ARC_TFM_Uninit");
        s.lib->Uninit(&s.handle);
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "clean init mask");
    clearInitMask(s);
    s.handle = nullptr;
}

void turboMoonTimerFunc(union sigval value) {
    State& s = state();
    s.timeout.store(true);
    DIZ_LOGE(ALGO_TURBO_MOON, "timeout, sigval: %d, turboraw algo flag: %d error!!!", value.sival_int,
             static_cast<int>(s.timeout.load()));
}

long processCancelCallback(long progress, long status, void*) {
    State& s = state();
    DIZ_LOGE(ALGO_TURBO_MOON, "TurboMoon lProgress %ld lStatus %ld", progress, status);
    const bool flag = s.timeout.load();
    if (!flag) return 0;
    DIZ_LOGI(ALGO_TURBO_MOON, "TurboMoon process Callback, flag:%d timeout:%lld", static_cast<int>(flag),
             static_cast<long long>(s.processTimeout));
    return SN_PROGRESS_STOP;
}

}  // namespace tmoon

using namespace tmoon;

int turboMoonRegister(AlgoProcessData* data) {
    AutoMemCalculator memory("turboMoon");
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoonRegister in");
    State& s = state();
    tfusion::readSettings(diztag::ALGO_TURBO_MOON, kSettingKeys, data != nullptr ? data->pParamsHolder : nullptr, s);
    DIZTraceScope trace("turboMoonRegister");
    // The engine stays; the first process after a register prepares it again.
    clearInitMask(s);
    if (s.lib == nullptr && turboMoonLoadlib() != 0) return -1;
    s.param.cameraId = 0;
    s.param.cameraState = 2;
    int64_t status = 0;
    if (tfusion::earlyPreparation(diztag::ALGO_TURBO_MOON, "com.tavro.diz.turbomoon.early.preprocess", s.bypass,
                                  &s.param.cameraMode, &s.param.srcWidth, &s.param.srcHeight)) {
        status = turboMoonPreProcess(0);
        if (status != 0) DIZ_LOGE(ALGO_TURBO_MOON, "turboMoonPrepare failed");
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoonRegister out");
    return static_cast<int>(status);
}

int turboMoonUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoonUnregister in");
    DIZTraceScope trace("turboMoonUnregister");
    State& s = state();
    if (s.handle != nullptr) {
        if (loaded(s)) {
            long ret = 0;
            {
                EngineCall call("ARC_TFM_postProcess");
                ret = s.lib->PostProcess(s.handle);
            }
            DIZ_LOGI(ALGO_TURBO_MOON, "ARC_TFM_postProcess::nRet = %d \n", static_cast<int>(ret));
            if (ret != 0) DIZ_LOGE(ALGO_TURBO_MOON, "ARC_TFM_postProcess::error::nRet = %d \n", static_cast<int>(ret));
            EngineCall call("ARC_TFM_Uninit");
            s.lib->Uninit(&s.handle);
        }
        clearInitMask(s);
        s.handle = nullptr;
    }
    if (s.lib != nullptr) turboMoonUnloadlib();
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoonUnregister out");
    return 0;
}

int turboMoonGetInfo(AlgoInfoData* info) {
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoonGetInfo in");
    tfusion::reportEstimate(state(), info);
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoonGetInfo out");
    return 0;
}

int turboMoonCancel(AlgoProcessData*) { return 0; }

}  // namespace android
