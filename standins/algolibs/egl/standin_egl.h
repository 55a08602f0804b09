// A GLES 3.2 context on Mesa's surfaceless platform, standing in for the host's EGL environment,
// and RGBA texture helpers for tests and the simulator. The context is current either with no
// surface or with a small pbuffer for draw and read (a host whose eglGetCurrentSurface must
// answer). One context per process is enough. Linking it also brings the hardware-buffer image
// layer (libdizeglimage.so) into the process.
#pragma once

#include <EGL/egl.h>
#include <GLES3/gl32.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin_egl {

enum class Surface { None, Pbuffer };

class Context {
public:
    // Creates the context and makes it current on this thread; ok() tells whether that worked.
    explicit Context(Surface surface = Surface::None);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    bool ok() const { return mContext != EGL_NO_CONTEXT; }
    bool makeCurrent() const;
    EGLDisplay display() const { return mDisplay; }
    EGLContext context() const { return mContext; }
    // The pbuffer current for draw and read (EGL_NO_SURFACE for a surfaceless context).
    EGLSurface surface() const { return mSurface; }

private:
    bool createPbufferContext(const EGLint* contextAttrs);

    EGLDisplay mDisplay = EGL_NO_DISPLAY;
    EGLContext mContext = EGL_NO_CONTEXT;
    EGLSurface mSurface = EGL_NO_SURFACE;
};

// A width x height RGBA8 texture holding rgba (row 0 first; empty: zeros). 0 on failure.
GLuint makeTexture(int width, int height, const std::vector<uint8_t>& rgba = {});
// The texture's pixels, row 0 first (empty when it cannot be read).
std::vector<uint8_t> readTexture(GLuint texture, int width, int height);
// Hardware-buffer images alive in the process (the image layer this helper brings, see
// dizandroid/EglImageShim.h).
size_t liveBufferImages();

}  // namespace standin_egl
