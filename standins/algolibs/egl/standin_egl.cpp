#include "standin_egl.h"

#include <EGL/eglext.h>

#include <cstdlib>

#include "dizandroid/EglImageShim.h"

namespace standin_egl {

namespace {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define STANDIN_EGL_TSAN 1
#endif
#endif

// Under ThreadSanitizer the software rasterizer draws on the calling thread: its worker threads
// signal a draw's fence through reads the sanitizer does not see (the driver is not
// instrumented), so the fence's mutex, destroyed after the wait, is reported as raced.
void rasterizeOnCallingThread() {
#ifdef STANDIN_EGL_TSAN
    setenv("LP_NUM_THREADS", "0", 0);
#endif
}

}  // namespace

Context::Context(Surface surface) {
    rasterizeOnCallingThread();
    auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (platformDisplay == nullptr) return;
    mDisplay = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (mDisplay == EGL_NO_DISPLAY || !eglInitialize(mDisplay, nullptr, nullptr)) {
        mDisplay = EGL_NO_DISPLAY;
        return;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2, EGL_NONE};
    if (surface == Surface::Pbuffer) {
        if (!createPbufferContext(attrs)) return;
    } else {
        mContext = eglCreateContext(mDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
    }
    if (mContext != EGL_NO_CONTEXT && !makeCurrent()) {
        if (mSurface != EGL_NO_SURFACE) eglDestroySurface(mDisplay, mSurface);
        mSurface = EGL_NO_SURFACE;
        eglDestroyContext(mDisplay, mContext);
        mContext = EGL_NO_CONTEXT;
    }
}

bool Context::createPbufferContext(const EGLint* contextAttrs) {
    const EGLint configAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(mDisplay, configAttrs, &config, 1, &count) || count < 1) return false;
    const EGLint pbufferAttrs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    mSurface = eglCreatePbufferSurface(mDisplay, config, pbufferAttrs);
    if (mSurface == EGL_NO_SURFACE) return false;
    mContext = eglCreateContext(mDisplay, config, EGL_NO_CONTEXT, contextAttrs);
    if (mContext != EGL_NO_CONTEXT) return true;
    eglDestroySurface(mDisplay, mSurface);
    mSurface = EGL_NO_SURFACE;
    return false;
}

Context::~Context() {
    if (mDisplay == EGL_NO_DISPLAY) return;
    eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (mContext != EGL_NO_CONTEXT) eglDestroyContext(mDisplay, mContext);
    if (mSurface != EGL_NO_SURFACE) eglDestroySurface(mDisplay, mSurface);
    // The display stays initialised for the process: a terminate unloads Mesa's driver with blocks
    // it never frees, which the leak checker then reports.
}

bool Context::makeCurrent() const {
    return mContext != EGL_NO_CONTEXT && eglMakeCurrent(mDisplay, mSurface, mSurface, mContext);
}

GLuint makeTexture(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return 0;
    if (!rgba.empty() && rgba.size() != static_cast<size_t>(width) * height * 4) return 0;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    std::vector<uint8_t> zeros;
    if (rgba.empty()) zeros.assign(static_cast<size_t>(width) * height * 4, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba.empty() ? zeros.data() : rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t);
        return 0;
    }
    return t;
}

std::vector<uint8_t> readTexture(GLuint texture, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    } else {
        out.clear();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

size_t liveBufferImages() { return dizeglimage::liveImages(); }

}  // namespace standin_egl
