// Loading the vendor bokeh library into a context: the optional QNN runtime first, then the
// library and its bokeh entries bound by name.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoBind.h"

namespace android {

namespace {

constexpr const char* kQnnKey = "com.tavro.diz.params.qnn.libpath";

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

// Binds the entries in their order; false when a required one is missing.
bool bindEntries(Vbokeh* ctx, void* lib) {
    BokehFuncs& f = ctx->bokehFuncs;
    BokehBindEntry entries[kBokehBaseEntries];
    bokehBaseEntries(f, entries);
    return bokehBindEntries(lib, entries, sizeof(entries) / sizeof(entries[0]), &ctx->aiColorSupported);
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
    if (lib != nullptr) dizfs::dlclose(lib);
    if (qnn != nullptr) dizfs::dlclose(qnn);
    std::memset(&ctx->bokehFuncs, 0, sizeof(ctx->bokehFuncs));
    DIZ_LOGE(ALGO_BOKEH, "parse lib:%s failed!!", libPath);
    return -1;
}

bool isBokehLibraryLoaded(Vbokeh* ctx) { return ctx != nullptr && ctx->libHandle != nullptr; }

int bokehUnloadLibrary(Vbokeh* ctx) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    if (ctx != nullptr) {
        if (ctx->libHandle != nullptr) dizfs::dlclose(ctx->libHandle);
        ctx->libHandle = nullptr;
        if (ctx->qnnHandle != nullptr) dizfs::dlclose(ctx->qnnHandle);
        ctx->qnnHandle = nullptr;
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

}  // namespace android
