// The AI-colour lookup tables shared by a generation's rear and front contexts: four tracked
// buffers that exist while at least one context holds them. Each context counts its own holds,
// so a context gives back only what it took.
#include <cstring>
#include <mutex>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"

namespace android {

int32_t gLUTableCount = 0;
unsigned char* g_fgBuffer = nullptr;
unsigned char* g_bgBuffer = nullptr;
image_data_t* g_foreground = nullptr;
image_data_t* g_background = nullptr;

namespace {

std::mutex gLutMutex;

void* allocZeroed(size_t size, const char* what) {
    void* p = DIZMemTrace::Native::malloc(size, dizBaseName(__FILE__), __LINE__);
    if (p == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc %s failed!!!", what);
        return nullptr;
    }
    std::memset(p, 0, size);
    return p;
}

void freeTables(const BokehLutSet& s) {
    for (void** t : {reinterpret_cast<void**>(s.fg), s.fgImage, reinterpret_cast<void**>(s.bg), s.bgImage}) {
        if (*t != nullptr) DIZMemTrace::Native::free(*t, dizBaseName(__FILE__), __LINE__);
        *t = nullptr;
    }
}

const BokehLutSet kGeneration0 = {&gLUTableCount, &g_fgBuffer, &g_bgBuffer, reinterpret_cast<void**>(&g_foreground),
                                  reinterpret_cast<void**>(&g_background), sizeof(image_data_t)};

}  // namespace

int bokehLutTake(const BokehLutSet& s, int32_t* holds) {
    std::lock_guard<std::mutex> lock(gLutMutex);
    if (*s.count == 0) {
        *s.fg = static_cast<unsigned char*>(allocZeroed(kBokehLutBytes, "g_fgBuffer"));
        *s.bg = *s.fg ? static_cast<unsigned char*>(allocZeroed(kBokehLutBytes, "g_bgBuffer")) : nullptr;
        *s.fgImage = *s.bg ? allocZeroed(s.imageSize, "g_foreground") : nullptr;
        *s.bgImage = *s.fgImage ? allocZeroed(s.imageSize, "g_background") : nullptr;
        if (*s.bgImage == nullptr) {
            freeTables(s);
            return -1;
        }
    } else {
        DIZ_LOGI(ALGO_BOKEH, "don't need to allocate buffer, gLUTableCount = %d", *s.count);
    }
    ++*s.count;
    ++*holds;
    return 0;
}

void bokehLutRelease(const BokehLutSet& s, int32_t* holds) {
    std::lock_guard<std::mutex> lock(gLutMutex);
    if (holds == nullptr || *holds <= 0 || *s.count <= 0) return;
    --*holds;
    if (--*s.count == 0) {
        freeTables(s);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "don't free buffers, for they are being used, gLUTableCount = %d", *s.count);
    }
}

int bokehTakeLutHold(Vbokeh* ctx) { return bokehLutTake(kGeneration0, &ctx->lutHolds); }
void bokehReleaseLutHold(Vbokeh* ctx) {
    if (ctx != nullptr) bokehLutRelease(kGeneration0, &ctx->lutHolds);
}

}  // namespace android
