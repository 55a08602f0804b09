#include "turbohdr/TurboRawLib.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"

namespace android {

TurboHdrLib* gTurboHdrLib = nullptr;

namespace turbohdr {

int qnnPathFromBlock(const void* data, size_t count, size_t bytes, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return 0;
    out[0] = '\0';
    if (data == nullptr || count == 0 || bytes <= sizeof(uint32_t)) return 0;
    uint32_t length = 0;
    std::memcpy(&length, data, sizeof(length));
    const size_t room = bytes - sizeof(uint32_t);
    const char* text = static_cast<const char*>(data) + sizeof(uint32_t);
    size_t n = 0;
    while (n < length && n < room && text[n] != '\0') ++n;
    // An empty name names no library (its path would be the folder itself): taken as absent.
    if (n == 0) return 0;
    char name[128];
    const size_t copy = n < sizeof(name) - 1 ? n : sizeof(name) - 1;
    std::memcpy(name, text, copy);
    name[copy] = '\0';
    if (std::strchr(name, '/') != nullptr || std::strstr(name, "..") != nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "QNN library name %s refused", name);
        return -1;
    }
    std::snprintf(out, outSize, "/odm/lib64/%s", name);
    return 1;
}

int qnnPath(char* out, size_t outSize) {
    const void* data = nullptr;
    size_t count = 0;
    size_t bytes = 0;
    DIZJsonParser::getJsonMetadata(kQnnPathKey, &data, &count, &bytes, "");
    return qnnPathFromBlock(data, count, bytes, out, outSize);
}

const char* versionText(const void* record) {
    if (record == nullptr) return nullptr;
    const char* text = nullptr;
    std::memcpy(&text, static_cast<const uint8_t*>(record) + 4 * sizeof(void*), sizeof(text));
    return text;
}

}  // namespace turbohdr

namespace {

template <typename F>
bool bind(void* lib, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dizfs::dlsym(lib, name));
    return slot != nullptr;
}

// Binds into a function-pointer slot (stored as its address); dlerror() keeps the failure.
bool bindSlot(void* lib, const char* name, void* slot) {
    void* address = dizfs::dlsym(lib, name);
    std::memcpy(slot, &address, sizeof(address));
    return address != nullptr;
}

void logMissing(const char* format, const char* name, unsigned level) {
    const char* why = dlerror();
    // Cuts only a loader text of about 500 characters; no reader relies on where.
    char line[512];
    std::snprintf(line, sizeof(line), format, name, why != nullptr ? why : "");
    if (level == DIZ_LOG_ERROR) {
        DIZ_LOGE(ALGO_TURBO_HDR, "%s", line);
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR, "%s", line);
    }
}

void closeBoth(void*& sdk, void*& qnn) {
    if (sdk != nullptr) dizfs::dlclose(sdk);
    if (qnn != nullptr) dizfs::dlclose(qnn);
    sdk = nullptr;
    qnn = nullptr;
}

}  // namespace

// Register takes the record from the tracked allocator too (not a plain one): unloading frees either owner's record.
TurboHdrLib* turboHdrAllocLib() {
    auto* lib = static_cast<TurboHdrLib*>(DIZMemTrace::Native::calloc(1, sizeof(TurboHdrLib), __FILE__, __LINE__));
    gTurboHdrLib = lib;
    return lib;
}

void turboHdrFreeLib() {
    DIZMemTrace::Native::free(gTurboHdrLib, __FILE__, __LINE__);
    gTurboHdrLib = nullptr;
}

int turboHdrLoadlib() {
    DIZ_LOGI(ALGO_BLOCK, "turboHdrLoadlib in");
    TurboHdrLib* lib = gTurboHdrLib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "gTurboHdrLib is null !");
        return -1;
    }
    void* qnn = nullptr;
    char path[128];
    const int named = turbohdr::qnnPath(path, sizeof(path));
    if (named < 0) return -1;
    if (named > 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "QNNPath %s ", path);
        qnn = dizfs::dlopen(path, RTLD_LAZY | RTLD_NODELETE);
        if (qnn == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "loadlibrary: %s load failed reason = %s", path, dlerror());
            return -1;
        }
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR, "QNNPath not config, load default libs");
    }
    void* sdk = dizfs::dlopen(kTurboRawLibPath, RTLD_LAZY);
    if (sdk == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "loadlibrary: %s load failed reason = %s", kTurboRawLibPath, dlerror());
        closeBoth(sdk, qnn);
        return -1;
    }
    TurboHdrLib bound{};
    struct Required {
        const char* symbol;
        const char* shown;
        bool ok;
    };
    const Required required[] = {
        {"ARC_Turbo_RAW_Init", "ARC_Turbo_RAW_Init", bind(sdk, "ARC_Turbo_RAW_Init", bound.init)},
        {"ARC_Turbo_RAW_UnInit", "ARC_Turbo_RAW_Uninit", bind(sdk, "ARC_Turbo_RAW_UnInit", bound.unInit)},
        {"ARC_Turbo_RAW_PreProcess", "ARC_Turbo_RAW_PreProcess", bind(sdk, "ARC_Turbo_RAW_PreProcess", bound.preProcess)},
        {"ARC_Turbo_RAW_AddOneInputInfo", "ARC_Turbo_RAW_AddOneInputInfo",
         bind(sdk, "ARC_Turbo_RAW_AddOneInputInfo", bound.addOneInputInfo)},
        {"ARC_Turbo_RAW_Process", "ARC_Turbo_RAW_Process", bind(sdk, "ARC_Turbo_RAW_Process", bound.process)},
        {"ARC_Turbo_RAW_PostProcess", "ARC_Turbo_RAW_PostProcess",
         bind(sdk, "ARC_Turbo_RAW_PostProcess", bound.postProcess)},
        {"ARC_Turbo_RAW_CorrectImage", "ARC_Turbo_RAW_CorrectImage",
         bind(sdk, "ARC_Turbo_RAW_CorrectImage", bound.correctImage)},
        {"ARC_Turbo_RAW_GetVersion", "ARC_Turbo_RAW_GetVersion", bind(sdk, "ARC_Turbo_RAW_GetVersion", bound.getVersion)},
        {"ARC_Turbo_RAW_GetAlgVersion", "ARC_Turbo_RAW_GetAlgVersion",
         bind(sdk, "ARC_Turbo_RAW_GetAlgVersion", bound.getAlgVersion)},
    };
    for (const Required& r : required) {
        if (!r.ok) {
            DIZ_LOGE(ALGO_TURBO_HDR, "loadlibrary: find %s failed!", r.shown);
            closeBoth(sdk, qnn);
            return -1;
        }
    }
    struct Optional {
        const char* symbol;
        bool ok;
    };
    const Optional optional[] = {
        {"ARC_Turbo_RAW_SetParam", bind(sdk, "ARC_Turbo_RAW_SetParam", bound.setParam)},
        {"ARC_Turbo_RAW_InitV2", bind(sdk, "ARC_Turbo_RAW_InitV2", bound.initV2)},
        {"ARC_Turbo_RAW_SetTMCStatus", bind(sdk, "ARC_Turbo_RAW_SetTMCStatus", bound.setTMCStatus)},
        {"ARC_Turbo_RAW_InitQNN", bind(sdk, "ARC_Turbo_RAW_InitQNN", bound.initQNN)},
        {"ARC_Turbo_RAW_UnInitQNN", bind(sdk, "ARC_Turbo_RAW_UnInitQNN", bound.unInitQNN)},
    };
    for (const Optional& o : optional) {
        if (!o.ok) DIZ_LOGI(ALGO_TURBO_HDR, "loadlibrary: find %s failed!", o.symbol);
    }
    if (bound.initQNN != nullptr) {
        AutoTimeCalculater timer("gTurboHdrLib->initQNN", 20, 0);
        const int ret = bound.initQNN();
        DIZ_LOGI(ALGO_TURBO_HDR, "gTurboHdrLib->initQNN, ret: %d", ret);
    }
    bound.sdkHandle = sdk;
    bound.qnnHandle = qnn;
    *lib = bound;
    DIZ_LOGI(ALGO_BLOCK, "turboHdrLoadlib out");
    return 0;
}

int turboHdrUnloadlib() {
    DIZ_LOGI(ALGO_BLOCK, "turboHdrUnloadlib in");
    if (TurboHdrLib* lib = gTurboHdrLib) {
        if (lib->unInitQNN != nullptr) {
            AutoTimeCalculater timer("gTurboHdrLib->unInitQNN", 20, 0);
            const int ret = lib->unInitQNN();
            DIZ_LOGI(ALGO_TURBO_HDR, "gTurboHdrLib->unInitQNN, ret: %d", ret);
        }
        closeBoth(lib->sdkHandle, lib->qnnHandle);
        turboHdrFreeLib();
    }
    DIZ_LOGI(ALGO_BLOCK, "turboHdrUnloadlib out");
    return 0;
}

int turboRawLoadLib(TurboRawBinding& b) {
    if (b.sdkHandle != nullptr) {
        DIZ_LOGI(ALGO_TURBO_HDR, "no need do more");
        return 0;
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "loadLib in");
    DIZTraceScope trace("loadLib");
    char path[128];
    if (turbohdr::qnnPath(path, sizeof(path)) > 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "QNNPath %s ", path);
        b.qnnHandle = dizfs::dlopen(path, RTLD_LAZY | RTLD_NODELETE);
        if (b.qnnHandle == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "loadlibrary: %s load failed reason = %s", path, dlerror());
        }
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR, "QNNPath not config, load default libs");
    }
    b.sdkHandle = dizfs::dlopen(kTurboRawLibPath, RTLD_LAZY | RTLD_NODELETE);
    if (b.sdkHandle == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "%s dlopen failed!! dlerror:%s", kTurboRawLibPath, dlerror());
        void* none = nullptr;
        closeBoth(none, b.qnnHandle);
        return -1;
    }
    void* sdk = b.sdkHandle;
    TRBokehOps& ops = b.ops;
    constexpr const char* kPlain = "find %s failed!! dlerror:%s";
    constexpr const char* kNotEnd = "find %s failed!! but not end dlerror:%s";
    struct Entry {
        const char* name;
        void* slot;
        const char* missing;  // the error text of a missing symbol
    };
    const Entry required[] = {
        {"ARC_Turbo_RAW_Init", &ops.Init, kNotEnd},
        {"ARC_Turbo_RAW_UnInit", &ops.UnInit, kPlain},
        {"ARC_Turbo_RAW_PreProcess", &ops.PreProcess, kPlain},
        {"ARC_Turbo_RAW_AddOneInputInfo", &ops.AddOneInputInfo, kPlain},
        {"ARC_Turbo_RAW_PostProcess", &ops.PostProcess, kNotEnd},
        {"ARC_Turbo_RAW_CorrectImage", &ops.CorrectImage, kPlain},
        {"ARC_Turbo_RAW_GetVersion", &ops.GetVersion, kPlain},
        {"ARC_Turbo_RAW_GetAlgVersion", &ops.GetAlgVersion, kPlain},
    };
    for (const Entry& e : required) {
        if (!bindSlot(sdk, e.name, e.slot)) {
            logMissing(e.missing, e.name, DIZ_LOG_ERROR);
            closeBoth(b.sdkHandle, b.qnnHandle);
            return -1;
        }
    }
    const Entry optional[] = {
        {"ARC_Turbo_RAW_SetParam", &ops.SetParam, kNotEnd},
        {"ARC_Turbo_RAW_SetTMCStatus", &ops.SetTMCStatus, kPlain},
        {"ARC_Turbo_RAW_InitV2", &ops.InitV2, kPlain},
        {"ARC_Turbo_RAW_Init_V3", &ops.Init_V3, kPlain},
        {"ARC_Turbo_RAW_Init_V4", &ops.Init_V4, kPlain},
        {"ARC_Turbo_RAW_Process", &ops.Process, kPlain},
        {"ARC_Turbo_RAW_Bokeh_Init", &ops.Bokeh_Init, kPlain},
        {"ARC_Turbo_RAW_Bokeh_Process", &ops.Bokeh_Process, kPlain},
        {"ARC_TRB_DCIR_SetCameraImageInfo", &ops.DCIR_SetCameraImageInfo, kPlain},
        {"ARC_TRB_DCIR_SetCaliData", &ops.DCIR_SetCaliData, kPlain},
        {"ARC_TRB_DCIR_SetCaliDataType", &ops.DCIR_SetCaliDataType, kPlain},
        {"ARC_TRB_DCIR_SetImages", &ops.DCIR_SetImages, kNotEnd},
        {"ARC_TRB_DCIR_Bokeh", &ops.DCIR_Bokeh, kPlain},
        {"ARC_TRB_DCIR_DoMatting", &ops.DCIR_DoMatting, kPlain},
        {"ARC_TRB_DCIR_SetEnableControl", &ops.DCIR_SetEnableControl, kPlain},
        {"ARC_TRB_DCIR_GetDisparityDataSize", &ops.DCIR_GetDisparityDataSize, kNotEnd},
        {"ARC_TRB_DCIR_GetDisparityData", &ops.DCIR_GetDisparityData, kPlain},
        {"ARC_TRB_DCIR_GetShineImgForGallery", &ops.DCIR_GetShineImgForGallery, kPlain},
        {"ARC_TRB_DCIR_Reset", &ops.DCIR_Reset, kPlain},
        {"ARC_Turbo_RAW_GetBokehVersion", &ops.GetBokehVersion, kPlain},
    };
    for (const Entry& e : optional) {
        if (!bindSlot(sdk, e.name, e.slot)) logMissing(e.missing, e.name, DIZ_LOG_ERROR);
    }
    if (bindSlot(sdk, "ARC_Turbo_RAW_InitQNN", &ops.InitQNN)) {
        AutoTimeCalculater timer("mTRBokehOps.initQNN", 20, 0);
        const int ret = ops.InitQNN();
        DIZ_LOGI(ALGO_TURBO_HDR, "mTRBokehOps.initQNN, ret: %d", ret);
    } else {
        logMissing(kPlain, "ARC_Turbo_RAW_InitQNN", DIZ_LOG_INFO);
    }
    if (!bindSlot(sdk, "ARC_Turbo_RAW_UnInitQNN", &ops.UnInitQNN)) {
        logMissing(kPlain, "ARC_Turbo_RAW_UnInitQNN", DIZ_LOG_INFO);
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "loadLib out");
    return 0;
}

int turboRawUnloadLib(TurboRawBinding& b) {
    if (b.sdkHandle == nullptr) {
        DIZ_LOGI(ALGO_TURBO_HDR, "no need do more");
        return 0;
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrUnloadlib in");
    if (b.ops.UnInitQNN != nullptr) {
        AutoTimeCalculater timer("mTRBokehOps.unInitQNN", 20, 0);
        const int ret = b.ops.UnInitQNN();
        DIZ_LOGI(ALGO_TURBO_HDR, "mTRBokehOps.unInitQNN, ret: %d", ret);
    }
    closeBoth(b.sdkHandle, b.qnnHandle);
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrUnloadlib out");
    return 0;
}

}  // namespace android
