// Super night, seventh generation: library binding, register-time settings, engine preparation,
// unregister, get-info and the two callbacks.
#include "supernight/v7/VimoSuperNightV7.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "hdr/VimoHdrSupport.h"
#include "mpbase.h"
#include "supernight/SuperNightFrames.h"

namespace android {
namespace snv7 {

namespace {

// Binds the turbo fusion engine library, keeps one prepared engine in the process-wide State and
// tears both down again. Register reads the settings, loads the library when State holds no record
// yet and may prepare camera 0 early. superNightPrepare builds the engine from the run parameters
// already in State, so these must be filled before it is called. Unregister destroys the engine
// before it closes the library, because the teardown calls go through the library's function
// pointers. The timer function and the progress callback share an atomic time-out flag: the first
// sets it, the second reads it and tells the engine to stop.
constexpr const char* kLibrary = "/odm/lib64/libarcsoft_turbo_fusion_raw_super_night.so";

// The strings are matched to the members by position, so their order must follow
// tfusion::SettingKeys.
constexpr tfusion::SettingKeys kSettingKeys = {
    "persist.vendor.tavro.turbonight.bypass",        "com.tavro.diz.supernight.runtime.memsize.v7",
    "com.tavro.diz.supernight.runtime.memsize.v7.lowmemory", "com.tavro.diz.supernight.process.canceltime",
    "com.tavro.diz.supernight.bind.cores",           "SuperNightV7",
    "supernight"};

// A named array, because a string literal cannot be a template argument.
constexpr char kCostText[] = "process_time";
using EngineCall = supernight::EngineCall<getPresentTime, kCostText>;

// The early preparation of camera 0: 0, its status, or no preparation.
int64_t earlyPrepare(State& s) {
    // superNightPrepare takes its engine parameters from s.global, so the camera state is set here
    // and the mode and size are supplied through the pointers below before it runs.
    s.global.cameraId = 0;
    s.global.cameraState = 2;
    if (!tfusion::earlyPreparation(diztag::ALGO_SUPER_NIGHT, "com.tavro.diz.sn.v7.early.preprocess", s.bypass,
                                   &s.global.cameraMode, &s.global.width, &s.global.height))
        return 0;
    const int64_t status = superNightPrepare(0);
    if (status != 0) DIZ_LOGE(ALGO_SUPER_NIGHT, "superNightPrepare failed");
    return status;
}

}  // namespace

State& state() {
    // Constructed on the first call, which the language makes thread-safe; the accessor itself
    // puts no lock around later use of the fields.
    static State s;
    return s;
}

// Fills the record that state().lib points to, which the caller must have allocated, since it is
// dereferenced without a check. A failure returns -1 and leaves freeing the record to the caller.
int superNightLoadlib() {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "supernight_loadlib E");
    SuperNightLib& lib = *state().lib;
    // Each row pairs an exported name with the address of the member that receives the function.
    // The casts drop the signature, so a member's declared type must match the library's function
    // exactly; the compiler cannot check it.
    const tfusion::Symbol symbols[] = {
        {"ARC_TFRSN_Init", reinterpret_cast<void**>(&lib.ARC_TFRSN_Init)},
        {"ARC_TFRSN_Uninit", reinterpret_cast<void**>(&lib.ARC_TFRSN_Uninit)},
        {"ARC_TFRSN_PreProcess", reinterpret_cast<void**>(&lib.ARC_TFRSN_PreProcess)},
        {"ARC_TFRSN_AddOneInputInfo", reinterpret_cast<void**>(&lib.ARC_TFRSN_AddOneInputInfo)},
        {"ARC_TFRSN_Process", reinterpret_cast<void**>(&lib.ARC_TFRSN_Process)},
        {"ARC_TFRSN_PostProcess", reinterpret_cast<void**>(&lib.ARC_TFRSN_PostProcess)},
        {"ARC_TFRSN_LoadBin", reinterpret_cast<void**>(&lib.ARC_TFRSN_LoadBin)},
        {"ARC_TFRSN_CorrectImage", reinterpret_cast<void**>(&lib.ARC_TFRSN_CorrectImage)},
        {"ARC_TFRSN_GetBaseFrameIndex", reinterpret_cast<void**>(&lib.ARC_TFRSN_GetBaseFrameIndex)},
        {"ARC_TFRSN_GetVersion", reinterpret_cast<void**>(&lib.ARC_TFRSN_GetVersion)},
    };
    if (tfusion::loadEngineLibrary(diztag::ALGO_SUPER_NIGHT, kLibrary, symbols, std::size(symbols), &lib.handle,
                                   &lib.qnn) != 0)
        return -1;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "super_night_loadlib out");
    if (const void* record = lib.ARC_TFRSN_GetVersion())
        DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_SN_GetVersion Version=%s\n", hdrVersionText(record));
    return 0;
}

void destroyEngine() {
    State& s = state();
    // Without a loaded library there are no functions to call, so only the flags and the handle
    // are dealt with below.
    if (s.hHandle != nullptr && s.lib != nullptr && s.lib->handle != nullptr) {
        {
            // The inner braces end this EngineCall before the one for Uninit starts, so the two
            // calls do not overlap.
            EngineCall call("ARC_SN_postProcess");
            const long ret = s.lib->ARC_TFRSN_PostProcess(s.hHandle);
            DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_PostProcess::nRet = %ld \n", ret);
            if (ret != 0) DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_PostProcess::error::nRet = %ld \n", ret);
        }
        EngineCall call("ARC_SN_Uninit");
        // Uninit gets the address of the handle and can therefore clear it; the block at the end
        // frees the memory only when the handle is still set.
        s.lib->ARC_TFRSN_Uninit(&s.hHandle);
    }
    std::memset(s.engineReady, 0, sizeof(s.engineReady));
    if (s.hHandle != nullptr) {
        MMemFree(nullptr, s.hHandle);
        s.hHandle = nullptr;
    }
}

// Builds the engine in two steps, Init and then PreProcess, and returns 0 or the failing step's
// status, or -1 without a library. The camera id selects only the ready flag; mode, state and size
// come from s.global.
int64_t superNightPrepare(int cameraId) {
    State& s = state();
    DIZ_LOGI(ALGO_SUPER_NIGHT, "do camera id %d prepare", cameraId);
    // One handle serves all the cameras, so an existing engine goes first, and every camera's
    // ready flag with it. Calling Init over a live handle would lose the old engine.
    if (s.hHandle != nullptr) destroyEngine();
    if (s.lib == nullptr || s.lib->handle == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "g_diz_super_night_lib is null, return");
        return -1;
    }
    const int logLevel = supernight::propertyInt("com.tavro.turbo.fusion.log", 0);
    long ret = 0;
    {
        EngineCall call("ARC_SN_Init");
        ret = s.lib->ARC_TFRSN_Init(&s.hHandle, s.global.cameraMode, s.global.cameraState, s.global.width, s.global.height,
                                    logLevel);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_init::nRet = %ld \n", ret);
    if (ret != 0 || s.hHandle == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "ARC_SN_Init fail, return=%ld\n", ret);
        return ret;
    }
    // The text "null" stands for no skeleton and reaches the engine as a null pointer; any other
    // text is passed as it is.
    const char* name = std::strcmp(s.global.skelName, "null") == 0 ? nullptr : s.global.skelName;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::g_hHandle = %p \n", s.hHandle);
    {
        EngineCall call("ARC_SN_preProcess");
        ret = s.lib->ARC_TFRSN_PreProcess(s.hHandle, name);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::nRet = %ld \n", ret);
    if (ret == 0) {
        // The range check guards the five-entry array: id 4 sets the last flag, while id 5 sets
        // none and the call still returns 0.
        if (cameraId >= 0 && cameraId < kCameras) s.engineReady[cameraId] = 1;
        return 0;
    }
    s.lib->ARC_TFRSN_PostProcess(s.hHandle);
    DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::error::nRet = %ld \n", ret);
    return ret;
}

void superNightTimerFunc(union sigval value) {
    State& s = state();
    // Stored before the log line; the engine sees it at its next progress callback, so the stop is
    // cooperative and not immediate.
    s.timeout.store(1);
    DIZ_LOGE(ALGO_INTERFACE, "timeout, sigval: %d, turboraw algo flag: %d error!!!", value.sival_int,
             static_cast<int>(s.timeout.load()));
}

// Decides by the time-out flag alone; progress and status are only logged. The flag is read once,
// so the test and the log line agree, and it is not cleared here.
long processCancelCallback(long progress, long status, void*) {
    State& s = state();
    DIZ_LOGE(ALGO_SUPER_NIGHT, "SuperNightV7 lProgress %ld lStatus %ld ", progress, status);
    const uint8_t flag = s.timeout.load();
    if (flag == 1) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "SuperNightV7 process Callback, flag:%d timeout:%lld ", static_cast<int>(flag),
                 static_cast<long long>(s.processTimeout));
        return SN_PROGRESS_STOP;
    }
    return 0;
}

}  // namespace snv7

using namespace snv7;

int superNightRegisterV7(AlgoProcessData* data) {
    AutoMemCalculator memory("superNightV7");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightRegisterV7  in");
    State& s = state();
    DIZParamsHolder* holder = data != nullptr ? data->pParamsHolder : nullptr;
    // Comes before the early preparation, which is handed s.bypass. A null data simply gives a
    // null holder.
    tfusion::readSettings(diztag::ALGO_SUPER_NIGHT, kSettingKeys, holder, s);
    DIZTraceScope trace("superNightRegisterV7");
    std::memset(s.engineReady, 0, sizeof(s.engineReady));
    // A record left by an earlier register is used again, so the library is not loaded twice.
    if (s.lib == nullptr) {
        // Zero-filled, so both library handles and all function pointers start as null.
        s.lib = static_cast<SuperNightLib*>(
            DIZMemTrace::Native::calloc(1, sizeof(SuperNightLib), dizBaseName(__FILE__), __LINE__));
        if (s.lib == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "g_diz_super_night_lib malloc fail!");
            return -1;
        }
        if (superNightLoadlib() != 0) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "superNightLoadlib fail");
            // Dropping the record and clearing the pointer lets the next register try the load
            // afresh, and keeps other code from calling through a half-filled table.
            DIZMemTrace::Native::free(s.lib, dizBaseName(__FILE__), __LINE__);
            s.lib = nullptr;
            return -1;
        }
    }
    // A failed early preparation does not end the register: the library stays loaded, the metadata
    // key is still read, and the status is returned at the end.
    const int64_t status = earlyPrepare(s);
    int32_t physical = 0;
    if (tfusion::jsonInts("com.tavro.diz.sn.v7.use.physical.meta", &physical, 1) >= 1) {
        s.usePhysicalMeta = physical;
        DIZ_LOGD(ALGO_SUPER_NIGHT, "sn use physicmeta");
    } else {
        DIZ_LOGD(ALGO_SUPER_NIGHT, "sn use logicmeta");
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightRegisterV7 out");
    return static_cast<int>(status);
}

int superNightUnregisterV7(AlgoProcessData*) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightUnregisterV7 in");
    DIZTraceScope trace("superNightUnregisterV7");
    State& s = state();
    // Must precede the close: PostProcess and Uninit live in the library and would be called
    // through dangling pointers afterwards.
    destroyEngine();
    if (s.lib != nullptr) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "supernight unloadlib in");
        tfusion::closeEngineLibrary(&s.lib->handle, &s.lib->qnn);
        DIZMemTrace::Native::free(s.lib, dizBaseName(__FILE__), __LINE__);
        // Cleared so that a second unregister skips this block and a later register loads the
        // library again.
        s.lib = nullptr;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "supernight unloadlib out");
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightUnregisterV7 out");
    return 0;
}

int superNightGetInfoV7(AlgoInfoData* info) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightGetInfoV7 in");
    tfusion::reportEstimate(state(), info);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightGetInfoV7 out");
    return 0;
}

// Does nothing; a running engine is stopped through processCancelCallback.
int superNightCancelV7(AlgoProcessData*) { return 0; }

}  // namespace android
