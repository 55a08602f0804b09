/*
 * Resolves five EGL entry points once and gives callers one shared static table. A mutex guards
 * the binding, and a failed attempt leaves bound false, so a later call tries again once the
 * process has EGL loaded.
 */
#include "FaceEditEgl.h"

#include <dlfcn.h>

#include <mutex>

namespace android {

const FaceEditEgl* faceEditEgl() {
    static std::mutex lock;
    static FaceEditEgl calls;
    static bool bound = false;
    std::lock_guard<std::mutex> hold(lock);
    if (bound) return &calls;
    void* lib = nullptr;
    for (const char* file : {"libEGL.so.1", "libEGL.so"})
        if (lib == nullptr) lib = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr) return nullptr;
    // Filled in a local first, so a missing symbol never leaves calls half set.
    FaceEditEgl found;
    found.GetCurrentDisplay = reinterpret_cast<PFNEGLGETCURRENTDISPLAYPROC>(dlsym(lib, "eglGetCurrentDisplay"));
    found.GetCurrentContext = reinterpret_cast<PFNEGLGETCURRENTCONTEXTPROC>(dlsym(lib, "eglGetCurrentContext"));
    found.GetCurrentSurface = reinterpret_cast<PFNEGLGETCURRENTSURFACEPROC>(dlsym(lib, "eglGetCurrentSurface"));
    found.GetError = reinterpret_cast<PFNEGLGETERRORPROC>(dlsym(lib, "eglGetError"));
    found.MakeCurrent = reinterpret_cast<PFNEGLMAKECURRENTPROC>(dlsym(lib, "eglMakeCurrent"));
    // Drops only the reference dlopen just took; the pointers rely on the process's own load.
    dlclose(lib);
    if (!found.GetCurrentDisplay || !found.GetCurrentContext || !found.GetCurrentSurface || !found.GetError ||
        !found.MakeCurrent)
        return nullptr;
    calls = found;
    bound = true;
    return &calls;
}

}  // namespace android
