// Steps that both generations' bokeh contexts share: the in-bokeh engines loaded at register and
// unloaded at unregister, and the depth-map buffer that grows on demand.
#pragma once

#include <cstdint>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvAridoEngines.h"

namespace android {

// Loads and initialises denoise, two-frame HDR and low-light HDR; each failure is logged with its
// step name and suffix ("V1" for generation 1), and the sequence goes on.
template <typename Ctx>
void bokehLoadEngines(Ctx* ctx, const char* suffix) {
    int rc;
    const bool g1 = suffix[0] != '\0';
#define BOKEH_ENGINE_STEP(call, name) \
    if ((rc = (call)) != 0) DIZ_LOGE(ALGO_BOKEH, "%s%s fail, rc: %d", name, suffix, rc)
    BOKEH_ENGINE_STEP(g1 ? bokehMdLoadLibraryV1(&ctx->mdEngine) : bokehMdLoadLibrary(&ctx->mdEngine),
                      "bokehMdLoadLibrary");
    BOKEH_ENGINE_STEP(bokehMdInit(&ctx->mdEngine), "bokehMdInit");
    // Generation 1 loads the two-frame HDR in its own form (no crop, its own output buffer).
    const bool generation1 = std::strcmp(suffix, "V1") == 0;
    BOKEH_ENGINE_STEP(generation1 ? bokehHdrLoadLibraryV1(&ctx->hdrEngine) : bokehHdrLoadLibrary(&ctx->hdrEngine),
                      "bokehHdrLoadLibrary");
    BOKEH_ENGINE_STEP(bokehMpbaseLoadLibrary(&ctx->hdrEngine), "bokehMpbaseLoadLibrary");
    BOKEH_ENGINE_STEP(bokehHdrInit(&ctx->hdrEngine), "bokehHdrInit");
    BOKEH_ENGINE_STEP(g1 ? bokehLLHdrLoadLibraryV1(&ctx->llhdrEngine) : bokehLLHdrLoadLibrary(&ctx->llhdrEngine),
                      "bokehLLHdrLoadLibrary");
    BOKEH_ENGINE_STEP(bokehMpbaseLoadLibraryLL(&ctx->llhdrEngine), "bokehMpbaseLoadLibraryLL");
    BOKEH_ENGINE_STEP(bokehLLHdrInit(&ctx->llhdrEngine), "bokehLLHdrInit");
#undef BOKEH_ENGINE_STEP
}

// Each loaded engine loses its lock and condition, then its library.
template <typename Ctx>
void bokehUnloadEngines(Ctx* ctx) {
    if (isBokehMdLibraryLoaded(&ctx->mdEngine)) {
        bokehEngineSyncDestroy(&ctx->mdEngine.sync);
        bokehMdUnloadLibrary(&ctx->mdEngine);
    }
    if (is_bokeh_hdr_library_loaded(&ctx->hdrEngine)) {
        bokehEngineSyncDestroy(&ctx->hdrEngine.sync);
        bokeh_hdr_unload_library(&ctx->hdrEngine);
    }
    if (is_bokeh_llhdr_library_loaded(&ctx->llhdrEngine)) {
        bokehEngineSyncDestroy(&ctx->llhdrEngine.sync);
        bokehLLHdrUnloadLibrary(&ctx->llhdrEngine);
    }
}

template <typename Ctx>
void bokehFreeDepthBuffer(Ctx* ctx) {
    if (ctx == nullptr) return;
    if (ctx->depthBuf != nullptr) DIZMemTrace::Native::free(ctx->depthBuf, dizBaseName(__FILE__), __LINE__);
    ctx->depthBuf = nullptr;
    ctx->depthBufSize = 0;
}

// The context's buffer when it holds size bytes, else a new one of size bytes (the old one
// freed); null for a size below 1 or a failed allocation.
template <typename Ctx>
unsigned char* bokehDepthBuffer(Ctx* ctx, int size) {
    if (ctx == nullptr) return nullptr;
    // A size below 1 releases the buffer even when it exists (no caller keeps a buffer it asked 0 bytes of).
    if (size >= 1 && ctx->depthBuf != nullptr && ctx->depthBufSize >= size) return ctx->depthBuf;
    bokehFreeDepthBuffer(ctx);
    if (size < 1) return nullptr;
    ctx->depthBuf = static_cast<uint8_t*>(
        DIZMemTrace::Native::malloc(static_cast<size_t>(size), dizBaseName(__FILE__), __LINE__));
    ctx->depthBufSize = ctx->depthBuf != nullptr ? size : 0;
    return ctx->depthBuf;
}

}  // namespace android
