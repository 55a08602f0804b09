// The EGL calls of the gallery-edit GPU path, taken at run time: from the EGL library the process
// has loaded, then from the whole process (a platform layer that exports them), then from
// eglGetProcAddress. The library links no EGL.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace android {

#define FB_IPU_EGL_CORE_CALLS(X)                                                                \
    X(PFNEGLGETDISPLAYPROC, GetDisplay) X(PFNEGLGETCURRENTDISPLAYPROC, GetCurrentDisplay)       \
    X(PFNEGLGETCURRENTCONTEXTPROC, GetCurrentContext) X(PFNEGLGETCURRENTSURFACEPROC, GetCurrentSurface) \
    X(PFNEGLMAKECURRENTPROC, MakeCurrent) X(PFNEGLGETERRORPROC, GetError)                       \
    X(PFNEGLGETPROCADDRESSPROC, GetProcAddress)

// Extension entries: null where the platform has none.
#define FB_IPU_EGL_EXT_CALLS(X)                                                                 \
    X(PFNEGLCREATEIMAGEKHRPROC, CreateImageKHR) X(PFNEGLDESTROYIMAGEKHRPROC, DestroyImageKHR)   \
    X(PFNEGLGETNATIVECLIENTBUFFERANDROIDPROC, GetNativeClientBufferANDROID)

struct FbIpuEgl {
#define FB_IPU_EGL_FIELD(type, name) type name = nullptr;
    FB_IPU_EGL_CORE_CALLS(FB_IPU_EGL_FIELD)
    FB_IPU_EGL_EXT_CALLS(FB_IPU_EGL_FIELD)
#undef FB_IPU_EGL_FIELD
};

// The calls, or null while the process has no EGL library loaded (looked up again next time).
// Extension entries may be null.
const FbIpuEgl* fbIpuEgl();
// The same, logging "<fn>: no EGL library loaded" when there is none.
const FbIpuEgl* fbIpuEglFor(const char* fn);
// One EGL or GL entry by the same lookup; null when nothing provides it.
void* fbIpuEglSymbol(const char* name);

}  // namespace android
