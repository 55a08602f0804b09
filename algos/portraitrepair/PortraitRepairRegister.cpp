// Portrait repair: the settings read at register, the choice and binding of the library build,
// instance creation, unregister, get-info and the parallel register and unregister units.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "portraitrepair/PortraitRepair.h"

namespace android {

namespace portraitrepair {

State& state() {
    static State s;
    return s;
}

Engine*& engine() {
    static Engine* e = nullptr;
    return e;
}

const char* libraryFile(int32_t isUsePpl3Model, int32_t useLibVersion) {
    if (isUsePpl3Model == 0) return "/odm/lib64/libportrait_repair_ocl.so";
    if (useLibVersion == 2) return "/odm/lib64/libportrait_repair_qnn.so";
    if (useLibVersion == 1) return "/odm/lib64/libportrait_repair_apu.so";
    return "/odm/lib64/libportrait_repair_ppl3_ocl.so";
}

int createInstance() {
    State& s = state();
    Engine* e = engine();
    if (e == nullptr || e->create == nullptr) return -1;
    static PortraitRepairModelConfig config;
    config = PortraitRepairModelConfig{s.modelPath, kExtendChars};
    return e->create(s.isUsePpl3Model == 0 ? nullptr : &config, 1, &s.instance);
}

}  // namespace portraitrepair

namespace {

using portraitrepair::engine;
using portraitrepair::Engine;
using portraitrepair::kExtendChars;
using portraitrepair::kPathChars;
using portraitrepair::state;
using portraitrepair::State;

// A text value of the parameter store: the 4-byte head, then at most max characters that the
// block holds; the copy is always terminated.
void copyText(const void* data, size_t bytes, size_t offset, char* out, size_t max) {
    out[0] = '\0';
    if (data == nullptr || bytes <= offset) return;
    const char* text = static_cast<const char*>(data) + offset;
    const size_t room = std::min(bytes - offset, max);
    const size_t n = strnlen(text, room);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void readSettings(State& s) {
    size_t count = 0;
    const int32_t* v = stepinput::jsonInts("com.tavro.diz.params.repair", &count);
    if (v != nullptr) {
        int32_t* slots[] = {&s.isUsePpl3Model, &s.applyTunelo, &s.useLibVersion};
        // At most the three settings, whatever the value's length.
        for (size_t i = 0; i < std::min<size_t>(count, 3); ++i) *slots[i] = v[i];
        DIZ_LOGI(ALGO_PORTRAITREPAIR, "isUsePpl3Model: %d, applyTunelo: %d, useLibVersion: %d", s.isUsePpl3Model,
                 s.applyTunelo, s.useLibVersion);
    }
}

void readModelPath(State& s, int cameraId) {
    s.modelPath[0] = '\0';
    if (s.isUsePpl3Model == 0) return;
    const void* data = nullptr;
    size_t count = 0, bytes = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.repair.modelpath", &data, &count, &bytes, "");
    if (data != nullptr && count > 0) {
        // A camera id past the configured paths takes path 0.
        const size_t slot = (count < 2 || cameraId < 0 || size_t(cameraId) >= count) ? 0 : size_t(cameraId);
        copyText(data, bytes, 4 + slot * DIZJsonParser::kTextSlotSize, s.modelPath, kPathChars);
    }
    if (s.modelPath[0] == '\0') {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "use ppl3 portrait repair model, but model path is not configured");
        return;
    }
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "cameraId:%d, ppl3 ModelPath: %s", cameraId, s.modelPath);
}

void readExtend(State& s, int cameraId) {
    s.extend[0] = '\0';
    const void* data = nullptr;
    size_t count = 0, bytes = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.repair.extend", &data, &count, &bytes, "");
    if (data != nullptr && count > 0) copyText(data, bytes, 4, s.extend, kExtendChars);
    if (s.extend[0] == '\0') {
        DIZ_LOGD(ALGO_PORTRAITREPAIR, "use default portraitRepairExtend");
        return;
    }
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "cameraId:%d, portraitRepairExtend: %s", cameraId, s.extend);
}

void freeEngine() {
    DIZMemTrace::Native::free(engine(), dizBaseName(__FILE__), __LINE__);
    engine() = nullptr;
}

}  // namespace

int portraitRepairLoadlib() {
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "portraitRepairLoadlib E");
    Engine* e = engine();
    if (e == nullptr) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "gPortraitRepairEngine  not register");
        return -1;
    }
    const State& s = state();
    const char* file = portraitrepair::libraryFile(s.isUsePpl3Model, s.useLibVersion);
    e->handle = dizfs::dlopen(file, RTLD_LAZY | RTLD_NODELETE);
    if (e->handle == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "loadlibrary: %s load failed reason = %s", file, why != nullptr ? why : "");
        return -1;
    }
    struct Slot {
        const char* name;
        void* slot;
    } slots[] = {
        {"version", &e->version},         {"create", &e->create},
        {"destroy", &e->destroy},         {"process_v4", &e->processV4},
        {"process_with_yuv_ext", &e->processWithYuvExt}, {"release_img", &e->releaseImg},
        {"config", &e->config},           {"config_json", &e->configJson},
    };
    for (const Slot& slot : slots) {
        char name[64];
        std::snprintf(name, sizeof(name), "stm_portrait_repair_%s", slot.name);
        void* sym = dizfs::dlsym(e->handle, name);
        std::memcpy(slot.slot, &sym, sizeof(sym));
        if (sym == nullptr) {
            DIZ_LOGE(ALGO_PORTRAITREPAIR, "loadlibrary: load %s failed", name);
            dizfs::dlclose(e->handle);
            return -1;
        }
    }
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "X");
    return 0;
}

int portraitRepairUnloadlib() {
    Engine* e = engine();
    if (e != nullptr && e->handle != nullptr) {
        dizfs::dlclose(e->handle);
        e->handle = nullptr;
    }
    return 0;
}

int portraitRepairRegister(AlgoProcessData* data) {
    AutoMemCalculator meter("portraitRepair");
    DIZTraceScope trace("portraitRepairRegister");
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "portraitRepairRegister E!");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "param is NULl!");
        return -1;
    }
    State& s = state();
    readSettings(s);
    readModelPath(s, data->physicCameraId);
    readExtend(s, data->physicCameraId);
    size_t count = 0;
    const int32_t* internal = stepinput::jsonInts("com.tavro.diz.portraitrepair.useInternalfacedetect", &count);
    if (internal != nullptr && count > 0 && internal[0] == 1) s.internalFaceDetect = true;
    if (engine() == nullptr) {
        void* block = DIZMemTrace::Native::malloc(sizeof(Engine), dizBaseName(__FILE__), __LINE__);
        if (block == nullptr) {
            DIZ_LOGE(ALGO_PORTRAITREPAIR, "gPortraitRepairEngine DIZ_MEM_MALLOC fail!");
            return -1;
        }
        std::memset(block, 0, sizeof(Engine));
        engine() = static_cast<Engine*>(block);
        if (portraitRepairLoadlib() != 0) {
            DIZ_LOGE(ALGO_PORTRAITREPAIR, "portraitRepairLoadlib fail!, ret: %d", -1);
            freeEngine();
            return -1;
        }
    }
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "portraitRepairRegister X!");
    return 0;
}

int portraitRepairUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "portraitRepairUnregister E");
    State& s = state();
    Engine* e = engine();
    if (s.instance != nullptr && e != nullptr) {
        if (e->destroy != nullptr) e->destroy(s.instance);
        s.instance = nullptr;
    }
    int result = 0;
    if (e != nullptr) {
        if (e->handle != nullptr) dizfs::dlclose(e->handle);
        e->handle = nullptr;
        freeEngine();
    } else {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "gPortraitRepairEngine is NULL");
        result = -1;
    }
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "portraitRepairUnregister X");
    return result;
}

int portraitRepairGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    State& s = state();
    s.estimate = int32_t((int64_t(s.estimate) + s.lastRunMs) / 2);
    info->processTimeEstimate = s.estimate;
    info->runTimeMemSize = int32_t(portraitrepair::tuning().param.f[kPrRunTimeMemSize]);
    return 0;
}

int portraitRepairRegisterParallel(AlgoProcessData* data) {
    if (portraitRepairRegister(data) != 0) return -1;
    if (getDebugType() == 2) {
        DIZ_LOGI(ALGO_PORTRAITREPAIR, "Debug process bypass !");
        return -1;
    }
    State& s = state();
    Engine* e = engine();
    if (s.instance == nullptr) {
        const int rc = portraitrepair::createInstance();
        if (rc != 0) {
            DIZ_LOGI(ALGO_PORTRAITREPAIR, "stm_portrait_repair_create failed! result: %d", rc);
            return -1;
        }
    }
    const char* version = e->version != nullptr ? e->version() : nullptr;
    if (version != nullptr) DIZ_LOGI(ALGO_PORTRAITREPAIR, "portraitRepair Version=%s", version);
    return 0;
}

int portraitRepairUnregisterParallel(AlgoProcessData* data) { return portraitRepairUnregister(data); }

}  // namespace android
