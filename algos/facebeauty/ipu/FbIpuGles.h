// The GLES calls of the gallery-edit GPU helpers, taken at run time from the GLES library the
// process has already loaded (the caller's EGL context needs it); the library links no GPU library.
#pragma once

#include <GLES3/gl32.h>

namespace android {

#define FB_IPU_GLES_CALLS(X)                                                                                 \
    X(PFNGLGETERRORPROC, GetError) X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
    X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLPIXELSTOREIPROC, PixelStorei)                                 \
    X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLDELETETEXTURESPROC, DeleteTextures)                         \
    X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLTEXPARAMETERIPROC, TexParameteri)                           \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)

struct FbIpuGles {
#define FB_IPU_GLES_FIELD(type, name) type name = nullptr;
    FB_IPU_GLES_CALLS(FB_IPU_GLES_FIELD)
#undef FB_IPU_GLES_FIELD
};

// The calls, or null while the process has no GLES library loaded (looked up again next time).
const FbIpuGles* fbIpuGles();

}  // namespace android
