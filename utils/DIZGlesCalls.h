// GLES calls taken at run time from the GLES library the process has already loaded: a texture
// to read or draw needs a current context, so its library is there. The product links no GPU
// library.
#pragma once

#include <GLES3/gl32.h>

#include <initializer_list>

namespace android {
namespace dizgles {

struct Calls {
    PFNGLGENTEXTURESPROC genTextures = nullptr;
    PFNGLBINDTEXTUREPROC bindTexture = nullptr;
    PFNGLTEXPARAMETERIPROC texParameteri = nullptr;
    PFNGLTEXIMAGE2DPROC texImage2D = nullptr;
    PFNGLDELETETEXTURESPROC deleteTextures = nullptr;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLPIXELSTOREIPROC pixelStorei = nullptr;
    PFNGLREADPIXELSPROC readPixels = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    bool complete() const;
};

// The calls, or null while no GLES library is loaded (asked again next time).
const Calls* calls();

// One entry of the GLES library the process has loaded; null while none is loaded.
void* symbol(const char* name);
// One entry of the first of files that the process has loaded; null while none is loaded.
void* loadedEntry(std::initializer_list<const char*> files, const char* name);

}  // namespace dizgles
}  // namespace android
