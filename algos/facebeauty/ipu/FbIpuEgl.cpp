/*
 * Resolves EGL entry points at run time and keeps one table of them for the whole process. The
 * table is filled through the single-name lookup under a mutex and published only once each core
 * entry is found; until then a call returns null and the next one searches again.
 */
#include "FbIpuEgl.h"

#include <dlfcn.h>

#include <mutex>

#include "DIZGlesCalls.h"
#include "DIZInterfaceLog.h"

namespace android {

namespace {

void* loadedEglEntry(const char* name) { return dizgles::loadedEntry({"libEGL.so", "libEGL.so.1"}, name); }

}  // namespace

void* fbIpuEglSymbol(const char* name) {
    if (name == nullptr) return nullptr;
    if (void* entry = loadedEglEntry(name)) return entry;
    // A platform layer loaded into the process (on a desktop, the hardware-buffer image layer).
    if (void* entry = dlsym(RTLD_DEFAULT, name)) return entry;
    // Looked up directly, not through fbIpuEgl(): that function calls this one while holding its
    // non-recursive mutex.
    auto procAddress = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(loadedEglEntry("eglGetProcAddress"));
    return procAddress != nullptr ? reinterpret_cast<void*>(procAddress(name)) : nullptr;
}

const FbIpuEgl* fbIpuEgl() {
    static std::mutex lock;
    static FbIpuEgl calls;
    static bool bound = false;
    std::lock_guard<std::mutex> hold(lock);
    if (bound) return &calls;
    FbIpuEgl found;
    bool complete = true;
#define FB_IPU_EGL_BIND(type, name) found.name = reinterpret_cast<type>(fbIpuEglSymbol("egl" #name));
// Applied to the core list only, so a missing extension leaves a null field and the table still
// counts as complete.
#define FB_IPU_EGL_CHECK(type, name) complete = complete && found.name != nullptr;
    FB_IPU_EGL_CORE_CALLS(FB_IPU_EGL_BIND)
    FB_IPU_EGL_EXT_CALLS(FB_IPU_EGL_BIND)
    FB_IPU_EGL_CORE_CALLS(FB_IPU_EGL_CHECK)
#undef FB_IPU_EGL_CHECK
#undef FB_IPU_EGL_BIND
    if (!complete) return nullptr;
    // Written once, under the lock, and not changed after bound is set, so callers may keep the
    // pointer and read it without locking.
    calls = found;
    bound = true;
    return &calls;
}

const FbIpuEgl* fbIpuEglFor(const char* fn) {
    const FbIpuEgl* egl = fbIpuEgl();
    if (egl == nullptr) DIZ_LOGE(ALGO_FACEBEAUTY, "%s: no EGL library loaded", fn);
    return egl;
}

}  // namespace android
