// The parallel bokeh's vendor library: the row choice, the 31 entries bound by name, the state
// check and the unload; the context's depth buffer; the process-wide statics.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoBind.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"

namespace android {
namespace paral {

// Chooses, opens and closes the vendor library for a context, and holds the state the parallel
// bokeh shares across the process. bokehSelectLibRowParal sets the row whose path is loaded later,
// bokehLoadLibraryParal has the context's handle and entry slots filled, and the unload clears the
// handle. That handle, not the entry slots, tells whether the library may be called. The depth
// buffer is independent of the library: the context owns it and reuses it between requests.
Vbokeh* g_pBokeh = nullptr;
std::mutex gBokehContextLock;
BokehMetaData* gBokehInitParam = nullptr;
std::atomic<bool> gNeedCancel{false};
std::atomic<bool> gProcessTimeOutFlag{false};
int32_t gRTBOutputMSG = 0;
int rearSelfMode = 0;
// The binding is given its address, and configure sets it to 0 when the colour tables cannot be
// loaded.
int gAIColorSupport = 0;
int64_t gTotalMemory = 0;
int64_t gLargeMemory = 300;
uint32_t gBokehEstimateTime = 490;
bool gFallbackStatus = false;

namespace {

bool bindEntries(Vbokeh* ctx, void* lib) {
    BokehFuncs& f = ctx->funcs.base;
    BokehParalFuncs& p = ctx->funcs;
    BokehBindEntry entries[kBokehBaseEntries + 6];
    // The base entries go first and the six of this variant behind them; both array sizes have to
    // grow with that list.
    BokehBindEntry base[kBokehBaseEntries];
    bokehBaseEntries(f, base);
    std::copy(base, base + kBokehBaseEntries, entries);
    const BokehBindEntry more[6] = {
        {"bokehSetOISValue", bokehSlot(p.bokehSetOISValue), BokehNeed::Optional},
        {"bokehSetMultiOISValue", bokehSlot(p.bokehSetMultiOISValue), BokehNeed::Optional},
        {"bokehNotifyPreDepth", bokehSlot(p.bokehNotifyPreDepth), BokehNeed::Optional},
        {"bokehGetSpotLightDataForGallery", bokehSlot(p.bokehGetSpotLightDataForGallery), BokehNeed::Optional},
        {"bokehSetGetExtraParam", bokehSlot(p.bokehSetGetExtraParam), BokehNeed::Optional},
        {"bokehSetAbortCallback", bokehSlot(p.bokehSetAbortCallback), BokehNeed::Abort},
    };
    std::copy(more, more + 6, entries + kBokehBaseEntries);
    return bokehBindEntries(lib, entries, sizeof(entries) / sizeof(entries[0]), &gAIColorSupport);
}

}  // namespace

int bokehSelectLibRowParal(Vbokeh* ctx, AlgoProcessData* request) {
    const int select = bokehPropInt(BokehProp::SelectLib);
    // A value outside the table is refused as a mismatch.
    const BokehLib* lib = bokehLibRow(select);
    const int id = lib != nullptr ? lib->id : -1;
    if (lib == nullptr || id != select) {
        DIZ_LOGE(ALGO_BOKEH, "lib id mismatch,id:%d, bokehLibSelect:%d", select, id);
        return -1;
    }
    // A front capture takes its own row whatever the property selects, yet a property value
    // outside the table has already failed above, for front captures too.
    ctx->bokehLibRow = request->capMode == DIZ_CAPMODE_FRONT_BOKEH ? bokehLibRow(kBokehFrontLibRow) : lib;
    return 0;
}

int bokehLoadLibraryParal(Vbokeh* ctx, const char* libPath) {
    return bokehOpenLibrary(ctx, libPath, ctx != nullptr ? &ctx->libHandle : nullptr,
                            [](void* c, void* lib) { return bindEntries(static_cast<Vbokeh*>(c), lib); });
}

bool isBokehLibraryLoadedParal(Vbokeh* ctx) { return ctx != nullptr && ctx->libHandle != nullptr; }

int bokehUnloadLibraryParal(Vbokeh* ctx) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    // Closes just a handle that is set; as it is cleared next, a second unload closes nothing.
    if (ctx != nullptr && ctx->libHandle != nullptr) dizfs::dlclose(ctx->libHandle);
    if (ctx != nullptr) ctx->libHandle = nullptr;
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

// The context keeps ownership, so callers must not free the result or use it after a larger
// request. With 1000 bytes held, a request for 600 returns the same buffer, while one for 2000
// frees it and allocates a new one without copying the contents.
uint8_t* getDepthmapDataBufferParal(Vbokeh* ctx, int size) {
    if (ctx == nullptr) return nullptr;
    // A request of 0 bytes frees the buffer and gives null (not the buffer kept for any size it covers).
    if (ctx->depthMapBuffer != nullptr && ctx->depthMapBufferSize >= size && size >= 1) return ctx->depthMapBuffer;
    freeDepthmapDataBufferParal(ctx);
    if (size < 1) return nullptr;
    ctx->depthMapBuffer = static_cast<uint8_t*>(
        DIZMemTrace::Native::malloc(static_cast<size_t>(size), dizBaseName(__FILE__), __LINE__));
    // A failed allocation records size 0, so pointer and size agree and the next request tries
    // again.
    ctx->depthMapBufferSize = ctx->depthMapBuffer != nullptr ? size : 0;
    return ctx->depthMapBuffer;
}

void freeDepthmapDataBufferParal(Vbokeh* ctx) {
    if (ctx == nullptr) return;
    // Has to be the counterpart of the DIZMemTrace allocation in getDepthmapDataBufferParal.
    if (ctx->depthMapBuffer != nullptr) DIZMemTrace::Native::free(ctx->depthMapBuffer, dizBaseName(__FILE__), __LINE__);
    ctx->depthMapBuffer = nullptr;
    ctx->depthMapBufferSize = 0;
}

}  // namespace paral
}  // namespace android
