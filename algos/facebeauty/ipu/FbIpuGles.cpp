#include "FbIpuGles.h"

#include <dlfcn.h>

#include <mutex>

#include "DIZInterfaceLog.h"

namespace android {

const FbIpuGles* fbIpuGles() {
    static std::mutex lock;
    static FbIpuGles calls;
    static bool bound = false;
    std::lock_guard<std::mutex> hold(lock);
    if (bound) return &calls;
    void* lib = nullptr;
    for (const char* name : {"libGLESv2.so.2", "libGLESv2.so"})
        if (lib == nullptr) lib = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr) return nullptr;
    FbIpuGles found;
    bool complete = true;
#define FB_IPU_GLES_BIND(type, name)                                          \
    found.name = reinterpret_cast<type>(dlsym(lib, "gl" #name));              \
    complete = complete && found.name != nullptr;
    FB_IPU_GLES_CALLS(FB_IPU_GLES_BIND)
#undef FB_IPU_GLES_BIND
    // The process keeps the library loaded: the reference taken here is given back.
    dlclose(lib);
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
