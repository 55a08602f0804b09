// Loading the vendor bokeh library into a context: the optional QNN runtime first, then the
// library and its bokeh entries bound by name.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "bokeh/v0/bokeh/VimvArido.h"

namespace android {

namespace {

constexpr const char* kQnnKey = "com.tavro.diz.params.qnn.libpath";

enum class Need { Required, Optional, Saturation, AIColor, AIColorTable };

struct Entry {
    const char* name;
    void** slot;
    Need need;
};

const char* lastError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// The QNN runtime named by the tuning store: false when it names one that cannot be used.
bool openQnn(void** qnn) {
    *qnn = nullptr;
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(kQnnKey, &value, &count, "") != 0 || value == nullptr || count == 0) {
        DIZ_LOGI(ALGO_BOKEH, "QNNPath not config, load default libs");
        return true;
    }
    char name[DIZJsonParser::kTextSlotSize];
    std::memcpy(name, static_cast<const char*>(value) + 4, sizeof(name));
    name[sizeof(name) - 1] = '\0';
    // A bare file name under the library folder only.
    if (name[0] == '\0' || std::strchr(name, '/') != nullptr || std::strstr(name, "..") != nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "QNNPath %s refused: not a library file name", name);
        return false;
    }
    char path[128];
    std::snprintf(path, sizeof(path), "%s%s", "/odm/lib64/", name);
    DIZ_LOGI(ALGO_BOKEH, "QNNPath %s ", path);
    *qnn = dizfs::dlopen(path, RTLD_LAZY | RTLD_NODELETE);
    if (*qnn == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "loadlibrary: %s load failed reason = %s", path, lastError());
        return false;
    }
    return true;
}

template <typename F>
void** slot(F*& fn) {
    return reinterpret_cast<void**>(&fn);
}

// Binds the entries in their order; false when a required one is missing.
bool bindEntries(Vbokeh* ctx, void* lib) {
    BokehFuncs& f = ctx->bokehFuncs;
    const Entry entries[] = {
        {"bokehInitialize", slot(f.bokehInitialize), Need::Required},
        {"bokehInitializeEx", slot(f.bokehInitializeEx), Need::Optional},
        {"bokehdeInitialize", slot(f.bokehdeInitialize), Need::Required},
        {"bokehdvAridoEffect", slot(f.bokehdvAridoEffect), Need::Required},
        {"bokehSetBackgroundSaturation", slot(f.bokehSetBackgroundSaturation), Need::Saturation},
        {"bokehGetVersion", slot(f.bokehGetVersion), Need::Required},
        {"bokehSetLogLevel", slot(f.bokehSetLogLevel), Need::Required},
        {"bokehSetCalibData", slot(f.bokehSetCalibData), Need::Required},
        {"bokehSetCalibDataType", slot(f.bokehSetCalibDataType), Need::Optional},
        {"bokehSetCameraImageInfo", slot(f.bokehSetCameraImageInfo), Need::Required},
        {"bokehSetInputRotation", slot(f.bokehSetInputRotation), Need::Required},
        {"bokehSetDepthMapSize", slot(f.bokehSetDepthMapSize), Need::Required},
        {"bokehSetGSensorInfo", slot(f.bokehSetGSensorInfo), Need::Optional},
        {"bokehCalcDepthMap", slot(f.bokehCalcDepthMap), Need::Required},
        {"bokehCalcDepthMapEx", slot(f.bokehCalcDepthMapEx), Need::Optional},
        {"bokehGetDepthMapBufLen", slot(f.bokehGetDepthMapBufLen), Need::Required},
        {"bokehGetDepthData", slot(f.bokehGetDepthData), Need::Required},
        {"bokehsetBackGroundBright", slot(f.bokehsetBackGroundBright), Need::Required},
        {"bokehsetForeGroundBright", slot(f.bokehsetForeGroundBright), Need::Required},
        {"bokehdoblurBesidesFace", slot(f.bokehdoblurBesidesFace), Need::Required},
        {"bokehSetAIColorEffect", slot(f.bokehSetAIColorEffect), Need::AIColor},
        {"bokehSetAIColorLUPTable", slot(f.bokehSetAIColorLUPTable), Need::AIColorTable},
        {"bokehSetExtraEffects", slot(f.bokehSetExtraEffects), Need::Optional},
        {"bokehSetCameraExtension", slot(f.bokehSetCameraExtension), Need::Optional},
        {"bokehSetSpotLightImgs", slot(f.bokehSetSpotLightImgs), Need::Optional},
    };
    bool aiColor = true;
    for (const Entry& e : entries) {
        if (e.need == Need::AIColorTable && !aiColor) continue;
        *e.slot = dizfs::dlsym(lib, e.name);
        if (*e.slot != nullptr) continue;
        if (dizLogEnabled(DIZ_LOG_ERROR, diztag::ALGO_BOKEH.id))
            DIZInterfaceLog::logPrint(DIZ_LOG_ERROR, "[ERROR] [ %s ] %s: %d  %s()  can not find function %s",
                                  diztag::ALGO_BOKEH.text(), dizBaseName(__FILE__), __LINE__, __func__, e.name);
        switch (e.need) {
            case Need::Required:
            case Need::AIColorTable:
                DIZ_LOGE(ALGO_BOKEH, "%s failed!! dlerror:%s", e.name, lastError());
                return false;
            case Need::Saturation:
                DIZ_LOGE(ALGO_BOKEH, "bokehSetBackgroundSaturation failed!! but not end dlerror:%s", lastError());
                break;
            case Need::AIColor:
                aiColor = false;
                DIZ_LOGE(ALGO_BOKEH, "AIColor not support");
                break;
            case Need::Optional:
                DIZ_LOGE(ALGO_BOKEH, "%s failed!! dlerror:%s", e.name, lastError());
                break;
        }
    }
    ctx->aiColorSupported = aiColor ? 1 : 0;
    return true;
}

}  // namespace

int bokehLoadLibrary(Vbokeh* ctx, const char* libPath) {
    if (ctx == nullptr || libPath == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments, pBokeh:0x%p, pLibPath:0x%p", static_cast<void*>(ctx),
                 static_cast<const void*>(libPath));
        return -1;
    }
    DIZTraceScope trace("dlopen pLibPath");
    void* qnn = nullptr;
    if (!openQnn(&qnn)) return -1;
    void* lib = dizfs::dlopen(libPath, RTLD_LAZY | RTLD_NODELETE);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "%s dlopen failed!! dlerror:%s", libPath, lastError());
    } else if (bindEntries(ctx, lib)) {
        DIZ_LOGI(ALGO_BOKEH, "parse lib:%s OK!", libPath);
        ctx->libHandle = lib;
        ctx->qnnHandle = qnn;
        return 0;
    }
    if (lib != nullptr) dlclose(lib);
    if (qnn != nullptr) dlclose(qnn);
    std::memset(&ctx->bokehFuncs, 0, sizeof(ctx->bokehFuncs));
    DIZ_LOGE(ALGO_BOKEH, "parse lib:%s failed!!", libPath);
    return -1;
}

bool isBokehLibraryLoaded(Vbokeh* ctx) { return ctx != nullptr && ctx->libHandle != nullptr; }

int bokehUnloadLibrary(Vbokeh* ctx) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    if (ctx != nullptr) {
        if (ctx->libHandle != nullptr) dlclose(ctx->libHandle);
        ctx->libHandle = nullptr;
        if (ctx->qnnHandle != nullptr) dlclose(ctx->qnnHandle);
        ctx->qnnHandle = nullptr;
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

}  // namespace android
