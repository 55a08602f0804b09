/*
 * Builds the process-wide table of GLES entry points on first use, under a mutex, and hands out
 * the same pointer from then on. A partly filled table stays local and is dropped.
 */
#include "FbIpuGles.h"

#include <mutex>

#include "DIZGlesCalls.h"
#include "DIZInterfaceLog.h"
#include "FbIpuEgl.h"

namespace android {

const FbIpuGles* fbIpuGles() {
    static std::mutex lock;
    static FbIpuGles calls;
    static bool bound = false;
    std::lock_guard<std::mutex> hold(lock);
    if (bound) return &calls;
    FbIpuGles found;
    bool complete = true;
// The GLES lookup goes first and the EGL one fills its gaps. Unlike the EGL table, extensions
// count here too: one missing entry makes the whole table unavailable.
#define FB_IPU_GLES_BIND(type, name)                                          \
    found.name = reinterpret_cast<type>(dizgles::symbol("gl" #name));         \
    if (found.name == nullptr) found.name = reinterpret_cast<type>(fbIpuEglSymbol("gl" #name)); \
    complete = complete && found.name != nullptr;
    FB_IPU_GLES_CALLS(FB_IPU_GLES_BIND)
#undef FB_IPU_GLES_BIND
    if (!complete) return nullptr;
    calls = found;
    bound = true;
    return &calls;
}

const FbIpuGles* fbIpuGlesFor(const char* fn) {
    const FbIpuGles* gl = fbIpuGles();
    if (gl == nullptr) DIZ_LOGE(ALGO_FACEBEAUTY, "%s: no GLES library loaded", fn);
    return gl;
}

}  // namespace android
