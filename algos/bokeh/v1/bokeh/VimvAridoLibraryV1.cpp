// Binding the generation-1 vendor bokeh library into a context: fourteen entries by name, two
// of them optional and the AI-colour pair.
#include <dlfcn.h>

#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoBind.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace android {
namespace bokehv1 {

namespace {

enum class Need { Required, Saturation, AIColor, AIColorTable };

struct Entry {
    const char* name;
    void** slot;
    Need need;
};

const char* lastError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

template <typename F>
void** slot(F*& fn) {
    return reinterpret_cast<void**>(&fn);
}

// Binds the entries in their order; false when a required one is missing.
bool bindEntries(Vbokeh* ctx, void* lib) {
    BokehFuncs& f = ctx->funcs;
    const Entry entries[] = {
        {"bokehInitialize", slot(f.bokehInitialize), Need::Required},
        {"bokehdeInitialize", slot(f.bokehdeInitialize), Need::Required},
        {"bokehdvAridoEffect", slot(f.bokehdvAridoEffect), Need::Required},
        {"bokehSetBackgroundSaturation", slot(f.bokehSetBackgroundSaturation), Need::Saturation},
        {"bokehGetVersion", slot(f.bokehGetVersion), Need::Required},
        {"bokehSetLogLevel", slot(f.bokehSetLogLevel), Need::Required},
        {"bokehSetCalibData", slot(f.bokehSetCalibData), Need::Required},
        {"bokehSetCameraImageInfo", slot(f.bokehSetCameraImageInfo), Need::Required},
        {"bokehSetInputRotation", slot(f.bokehSetInputRotation), Need::Required},
        {"bokehCalcDepthMap", slot(f.bokehCalcDepthMap), Need::Required},
        {"bokehGetDepthMapBufLen", slot(f.bokehGetDepthMapBufLen), Need::Required},
        {"bokehGetDepthData", slot(f.bokehGetDepthData), Need::Required},
        {"bokehSetAIColorEffect", slot(f.bokehSetAIColorEffect), Need::AIColor},
        {"bokehSetAIColorLUPTable", slot(f.bokehSetAIColorLUPTable), Need::AIColorTable},
    };
    for (const Entry& e : entries) {
        *e.slot = dizfs::dlsym(lib, e.name);
        if (*e.slot != nullptr) continue;
        DIZ_LOGE(ALGO_BOKEH, "can not find function %s", e.name);
        switch (e.need) {
            case Need::Required:
            case Need::AIColorTable:
                DIZ_LOGE(ALGO_BOKEH, "%s failed!! dlerror:%s", e.name, lastError());
                return false;
            case Need::Saturation:
                DIZ_LOGE(ALGO_BOKEH, "bokehSetBackgroundSaturation failed!! dlerror:%s", lastError());
                break;
            case Need::AIColor:
                ctx->aiColorSupported = 0;
                DIZ_LOGE(ALGO_BOKEH, "AIColor not support");
                return true;
        }
    }
    ctx->aiColorSupported = 1;
    return true;
}

}  // namespace

int bokehLoadLibraryV1(Vbokeh* ctx, const char* libPath) {
    return bokehOpenLibrary(ctx, libPath, ctx != nullptr ? &ctx->libHandle : nullptr,
                            [](void* c, void* lib) { return bindEntries(static_cast<Vbokeh*>(c), lib); });
}

bool isBokehLibraryLoadedV1(Vbokeh* ctx) { return ctx != nullptr && ctx->libHandle != nullptr; }

int bokehUnloadLibraryV1(Vbokeh* ctx) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    if (ctx != nullptr) {
        if (ctx->libHandle != nullptr) dizfs::dlclose(ctx->libHandle);
        ctx->libHandle = nullptr;
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

}  // namespace bokehv1
}  // namespace android
