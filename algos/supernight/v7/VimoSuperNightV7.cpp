// Super night, seventh generation: library binding, register-time settings, engine preparation,
// unregister, get-info and the two callbacks.
#include "supernight/v7/VimoSuperNightV7.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_turbo_fusion_raw_super_night.so";
constexpr const char* kQnnKey = "com.tavro.diz.params.qnn.libpath";


// The integers of a JSON key (at most max); -1 when absent.
int jsonInts(const char* key, int32_t* out, int max) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    if (value == nullptr || count == 0) return -1;
    const int n = static_cast<int>(std::min<size_t>(count, static_cast<size_t>(max)));
    std::memcpy(out, value, sizeof(int32_t) * static_cast<size_t>(n));
    return static_cast<int>(std::min<size_t>(count, 1u << 20));
}

// A library file name under "/odm/lib64/": no folder and no parent reference.
bool plainLibraryName(const char* name) {
    return name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strstr(name, "..") == nullptr;
}

void closeLibraries(SuperNightLib& lib) {
    if (lib.handle != nullptr) dlclose(lib.handle);
    if (lib.qnn != nullptr) dlclose(lib.qnn);
    lib = SuperNightLib{};
}

constexpr char kCostText[] = "process_time";
using EngineCall = supernight::EngineCall<getPresentTime, kCostText>;

void readMemory(State& s) {
    int32_t pair[2] = {};
    const int count = jsonInts("com.tavro.diz.supernight.runtime.memsize.v7", pair, 2);
    if (count < 1) return;
    s.memPair[0] = pair[0];
    if (count >= 2) s.memPair[1] = pair[1];
    s.runTimeMem = s.memPair[0];
    if (s.totalMemory >= 14000000001LL && count >= 2) {
        s.runTimeMem = s.memPair[1];
    } else if (s.totalMemory <= 9999999999LL) {
        int32_t low = 0;
        if (jsonInts("com.tavro.diz.supernight.runtime.memsize.v7.lowmemory", &low, 1) >= 1) s.runTimeMem = low;
    }
}

// The early preparation of camera 0: 0, its status, or no preparation.
int64_t earlyPrepare(State& s) {
    s.global.cameraId = 0;
    s.global.cameraState = 2;
    int32_t list[10] = {};
    const int count = jsonInts("com.tavro.diz.sn.v7.early.preprocess", list, 10);
    if (count < 0) return 0;
    if (count < 6) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "com.tavro.diz.sn.v7.early.preprocess holds %d values, 6 needed: no preparation", count);
        return 0;
    }
    if (list[0] == 0 || s.bypass != 0) return 0;
    s.global.width = list[4];
    s.global.height = list[5];
    s.global.cameraMode = list[1];
    const int64_t status = superNightPrepare(0);
    if (status != 0) DIZ_LOGE(ALGO_SUPER_NIGHT, "superNightPrepare failed");
    return status;
}

}  // namespace

State& state() {
    static State s;
    return s;
}

int superNightLoadlib() {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "supernight_loadlib E");
    SuperNightLib& lib = *state().lib;
    char name[128];
    if (glue::jsonText(kQnnKey, name, sizeof(name))) {
        char path[128];
        std::snprintf(path, sizeof(path), "%s%s", "/odm/lib64/", name);
        DIZ_LOGI(ALGO_SUPER_NIGHT, "QNNPath %s ", path);
        if (!plainLibraryName(name)) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "QNNPath %s refused: not a library file name", path);
            return -1;
        }
        lib.qnn = dizfs::dlopen(path, RTLD_LAZY | RTLD_NODELETE);
        if (lib.qnn == nullptr) {
            const char* reason = dlerror();
            DIZ_LOGE(ALGO_SUPER_NIGHT, "loadlibrary: %s load failed reason = %s", path, reason != nullptr ? reason : "");
            return -1;
        }
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "QNNPath not config, load default libs");
    }
    void* handle = dizfs::dlopen(kLibrary, RTLD_LAZY);
    if (handle == nullptr) {
        const char* reason = dlerror();
        DIZ_LOGE(ALGO_SUPER_NIGHT, "loadlibrary: %s load failed reason = %s", kLibrary, reason != nullptr ? reason : "");
        closeLibraries(lib);
        return -1;
    }
    const struct {
        const char* name;
        void** slot;
    } symbols[] = {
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
    for (const auto& sym : symbols) {
        *sym.slot = dizfs::dlsym(handle, sym.name);
        if (*sym.slot == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "loadlibrary: find %s failed!", sym.name);
            dlclose(handle);
            closeLibraries(lib);
            return -1;
        }
    }
    lib.handle = handle;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "super_night_loadlib out");
    if (const void* record = lib.ARC_TFRSN_GetVersion())
        DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_SN_GetVersion Version=%s\n", hdrVersionText(record));
    return 0;
}

void destroyEngine() {
    State& s = state();
    if (s.hHandle != nullptr && s.lib != nullptr && s.lib->handle != nullptr) {
        {
            EngineCall call("ARC_SN_postProcess");
            const long ret = s.lib->ARC_TFRSN_PostProcess(s.hHandle);
            DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_PostProcess::nRet = %ld \n", ret);
            if (ret != 0) DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_PostProcess::error::nRet = %ld \n", ret);
        }
        EngineCall call("ARC_SN_Uninit");
        s.lib->ARC_TFRSN_Uninit(&s.hHandle);
    }
    std::memset(s.engineReady, 0, sizeof(s.engineReady));
    if (s.hHandle != nullptr) {
        MMemFree(nullptr, s.hHandle);
        s.hHandle = nullptr;
    }
}

int64_t superNightPrepare(int cameraId) {
    State& s = state();
    DIZ_LOGI(ALGO_SUPER_NIGHT, "do camera id %d prepare", cameraId);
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
    const char* name = std::strcmp(s.global.skelName, "null") == 0 ? nullptr : s.global.skelName;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::g_hHandle = %p \n", s.hHandle);
    {
        EngineCall call("ARC_SN_preProcess");
        ret = s.lib->ARC_TFRSN_PreProcess(s.hHandle, name);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::nRet = %ld \n", ret);
    if (ret == 0) {
        if (cameraId >= 0 && cameraId < kCameras) s.engineReady[cameraId] = 1;
        return 0;
    }
    s.lib->ARC_TFRSN_PostProcess(s.hHandle);
    DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::error::nRet = %ld \n", ret);
    return ret;
}

void superNightTimerFunc(union sigval value) {
    State& s = state();
    s.timeout.store(1);
    DIZ_LOGE(ALGO_INTERFACE, "timeout, sigval: %d, turboraw algo flag: %d error!!!", value.sival_int,
             static_cast<int>(s.timeout.load()));
}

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
    s.totalMemory = holder != nullptr ? holder->get<long long>("total_memory", 0) : 0;
    s.bypass = supernight::propertyInt("persist.vendor.tavro.turbonight.bypass", 0);
    readMemory(s);
    int32_t cancelTime = 0;
    if (jsonInts("com.tavro.diz.supernight.process.canceltime", &cancelTime, 1) >= 1) s.processTimeout = cancelTime;
    if ((holder != nullptr ? holder->get<int>("thermal_level", -1) : -1) >= 11) s.processTimeout = 40000;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SuperNightV7 runTimeMemSize: %d, canceltime: %lld", s.runTimeMem,
             static_cast<long long>(s.processTimeout));
    s.prevCpuMask = DIZCmdThread::getCpuCores();
    int32_t cores = 0;
    if (jsonInts("com.tavro.diz.supernight.bind.cores", &cores, 1) >= 1) s.bindCpuMask = cores;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "supernight lastCpuMask: 0x%x bindCpuMask : 0x%x", s.prevCpuMask, s.bindCpuMask);
    DIZTraceScope trace("superNightRegisterV7");
    std::memset(s.engineReady, 0, sizeof(s.engineReady));
    if (s.lib == nullptr) {
        s.lib = static_cast<SuperNightLib*>(
            DIZMemTrace::Native::calloc(1, sizeof(SuperNightLib), dizBaseName(__FILE__), __LINE__));
        if (s.lib == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "g_diz_super_night_lib malloc fail!");
            return -1;
        }
        if (superNightLoadlib() != 0) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "superNightLoadlib fail");
            DIZMemTrace::Native::free(s.lib, dizBaseName(__FILE__), __LINE__);
            s.lib = nullptr;
            return -1;
        }
    }
    const int64_t status = earlyPrepare(s);
    int32_t physical = 0;
    if (jsonInts("com.tavro.diz.sn.v7.use.physical.meta", &physical, 1) >= 1) {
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
    destroyEngine();
    if (s.lib != nullptr) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "supernight unloadlib in");
        closeLibraries(*s.lib);
        DIZMemTrace::Native::free(s.lib, dizBaseName(__FILE__), __LINE__);
        s.lib = nullptr;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "supernight unloadlib out");
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightUnregisterV7 out");
    return 0;
}

int superNightGetInfoV7(AlgoInfoData* info) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightGetInfoV7 in");
    if (info != nullptr) {
        State& s = state();
        // The mean of two 32-bit values (the low 32 bits of the last time), without overflow.
        s.timeEstimate = static_cast<int32_t>((static_cast<int64_t>(s.timeEstimate) + static_cast<int32_t>(s.lastProcessTime)) / 2);
        info->processTimeEstimate = s.timeEstimate;
        info->runTimeMemSize = s.runTimeMem;
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightGetInfoV7 out");
    return 0;
}

int superNightCancelV7(AlgoProcessData*) { return 0; }

}  // namespace android
