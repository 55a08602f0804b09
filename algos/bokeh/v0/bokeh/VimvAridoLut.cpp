// The AI-colour lookup tables shared by the rear and front contexts: four tracked buffers that
// exist while at least one context holds them. Each context counts its own holds, so a context
// gives back only what it took.
#include <cstring>
#include <mutex>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvArido.h"

namespace android {

constexpr size_t kLutBytes = 512 * 512 * 3;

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

void freeTables() {
    void** tables[] = {reinterpret_cast<void**>(&g_fgBuffer), reinterpret_cast<void**>(&g_bgBuffer),
                       reinterpret_cast<void**>(&g_foreground), reinterpret_cast<void**>(&g_background)};
    for (void** t : tables) {
        if (*t != nullptr) DIZMemTrace::Native::free(*t, dizBaseName(__FILE__), __LINE__);
        *t = nullptr;
    }
}

}  // namespace

int bokehTakeLutHold(Vbokeh* ctx) {
    std::lock_guard<std::mutex> lock(gLutMutex);
    if (gLUTableCount == 0) {
        g_fgBuffer = static_cast<unsigned char*>(allocZeroed(kLutBytes, "g_fgBuffer"));
        g_bgBuffer = g_fgBuffer ? static_cast<unsigned char*>(allocZeroed(kLutBytes, "g_bgBuffer")) : nullptr;
        g_foreground = g_bgBuffer ? static_cast<image_data_t*>(allocZeroed(sizeof(image_data_t), "g_foreground"))
                                  : nullptr;
        g_background = g_foreground
                           ? static_cast<image_data_t*>(allocZeroed(sizeof(image_data_t), "g_background"))
                           : nullptr;
        if (g_background == nullptr) {
            freeTables();
            return -1;
        }
    } else {
        DIZ_LOGI(ALGO_BOKEH, "don't need to allocate buffer, gLUTableCount = %d", gLUTableCount);
    }
    ++gLUTableCount;
    ++ctx->lutHolds;
    return 0;
}

void bokehReleaseLutHold(Vbokeh* ctx) {
    std::lock_guard<std::mutex> lock(gLutMutex);
    if (ctx == nullptr || ctx->lutHolds <= 0 || gLUTableCount <= 0) return;
    --ctx->lutHolds;
    if (--gLUTableCount == 0) {
        freeTables();
    } else {
        DIZ_LOGI(ALGO_BOKEH, "don't free buffers, for they are being used, gLUTableCount = %d", gLUTableCount);
    }
}

}  // namespace android
