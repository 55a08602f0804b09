#include "dizandroid/EglImageShim.h"

// This layer defines three of the extension entries itself.
#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl32.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "DIZBufferAccess.h"

namespace {

constexpr uint32_t kShimNv21 = 17;
constexpr uint32_t kShimNv12 = 35;

struct ShimImage {
    EGLDisplay display;
    EGLContext context;
    GLuint texture;
};

std::mutex& shimLock() {
    static std::mutex lock;
    return lock;
}
std::map<EGLImageKHR, ShimImage>& shimImages() {
    static std::map<EGLImageKHR, ShimImage> images;
    return images;
}
uint64_t gUploadNanos = 0;

// Mesa's own entries (never this layer's).
PFNEGLCREATEIMAGEKHRPROC mesaCreateImage() {
    static auto fn = reinterpret_cast<PFNEGLCREATEIMAGEKHRPROC>(eglGetProcAddress("eglCreateImageKHR"));
    return reinterpret_cast<void*>(fn) == reinterpret_cast<void*>(&eglCreateImageKHR) ? nullptr : fn;
}
PFNEGLDESTROYIMAGEKHRPROC mesaDestroyImage() {
    static auto fn = reinterpret_cast<PFNEGLDESTROYIMAGEKHRPROC>(eglGetProcAddress("eglDestroyImageKHR"));
    return reinterpret_cast<void*>(fn) == reinterpret_cast<void*>(&eglDestroyImageKHR) ? nullptr : fn;
}

// Y, Cb, Cr, 255 per pixel at full size; empty for a format other than NV21 / NV12.
std::vector<uint8_t> ycbcrPixels(void* buffer) {
    std::vector<uint8_t> out;
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, &planes, 0x3, -1, nullptr) != 0) return out;
    const uint32_t w = planes.width, h = planes.height;
    const bool nv21 = planes.format == kShimNv21;
    if ((nv21 || planes.format == kShimNv12) && planes.planes[0].data != nullptr && planes.planes[1].data != nullptr) {
        const auto* luma = static_cast<const uint8_t*>(planes.planes[0].data);
        // Interleaved chroma: VU for NV21, UV for NV12.
        const auto* chroma = static_cast<const uint8_t*>(planes.planes[1].data);
        const size_t lumaStride = planes.planes[0].rowStride, chromaStride = planes.planes[1].rowStride;
        const int cb = nv21 ? 1 : 0, cr = nv21 ? 0 : 1;
        out.resize(size_t(w) * h * 4);
        uint8_t* dst = out.data();
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* yRow = luma + y * lumaStride;
            const uint8_t* cRow = chroma + (y / 2) * chromaStride;
            for (uint32_t x = 0; x < w; ++x, dst += 4) {
                const uint8_t* pair = cRow + (x & ~1u);
                dst[0] = yRow[x];
                dst[1] = pair[cb];
                dst[2] = pair[cr];
                dst[3] = 255;
            }
        }
    }
    camDizBufferUnlock(buffer, -1, nullptr);
    return out;
}

// A texture of the buffer in the current context, the caller's bindings kept; 0 on failure.
GLuint uploadBuffer(void* buffer, int* width, int* height) {
    DizHostBufferLayout layout;
    if (!DizHostBuffers::layout(buffer, &layout)) return 0;
    const std::vector<uint8_t> pixels = ycbcrPixels(buffer);
    if (pixels.empty()) return 0;
    *width = int(layout.width);
    *height = int(layout.height);
    GLint boundTexture = 0, unpackBuffer = 0, alignment = 4, rowLength = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, *width, *height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, *width, *height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

// Deletes texture in context, made current for the call when another one is.
void deleteUploadTexture(const ShimImage& image) {
    const EGLContext current = eglGetCurrentContext();
    if (current == image.context) {
        glDeleteTextures(1, &image.texture);
        return;
    }
    const EGLDisplay currentDisplay = eglGetCurrentDisplay();
    const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
    if (!eglMakeCurrent(image.display, EGL_NO_SURFACE, EGL_NO_SURFACE, image.context)) return;
    glDeleteTextures(1, &image.texture);
    if (current != EGL_NO_CONTEXT)
        eglMakeCurrent(currentDisplay, draw, read, current);
    else
        eglMakeCurrent(image.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

EGLImageKHR importBuffer(EGLClientBuffer buffer) {
    // The image lives on the current context's display (the caller may name the default one).
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext context = eglGetCurrentContext();
    PFNEGLCREATEIMAGEKHRPROC create = mesaCreateImage();
    if (context == EGL_NO_CONTEXT || create == nullptr || !DizHostBuffers::isBuffer(buffer)) return EGL_NO_IMAGE_KHR;
    const auto start = std::chrono::steady_clock::now();
    int width = 0, height = 0;
    const GLuint texture = uploadBuffer(buffer, &width, &height);
    const auto spent = std::chrono::steady_clock::now() - start;
    if (texture == 0) return EGL_NO_IMAGE_KHR;
    const EGLint attrs[] = {EGL_GL_TEXTURE_LEVEL_KHR, 0, EGL_IMAGE_PRESERVED_KHR, EGL_TRUE, EGL_NONE};
    const EGLImageKHR image = create(display, context, EGL_GL_TEXTURE_2D_KHR,
                                     reinterpret_cast<EGLClientBuffer>(uintptr_t(texture)), attrs);
    if (image == EGL_NO_IMAGE_KHR) {
        glDeleteTextures(1, &texture);
        return EGL_NO_IMAGE_KHR;
    }
    std::lock_guard<std::mutex> hold(shimLock());
    shimImages()[image] = ShimImage{display, context, texture};
    gUploadNanos += uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
    return image;
}

}  // namespace

extern "C" {

EGLClientBuffer eglGetNativeClientBufferANDROID(const struct AHardwareBuffer* buffer) {
    return DizHostBuffers::isBuffer(buffer) ? const_cast<EGLClientBuffer>(static_cast<const void*>(buffer)) : nullptr;
}

EGLImageKHR eglCreateImageKHR(EGLDisplay dpy, EGLContext ctx, EGLenum target, EGLClientBuffer buffer,
                              const EGLint* attrib_list) {
    if (target == EGL_NATIVE_BUFFER_ANDROID) return importBuffer(buffer);
    PFNEGLCREATEIMAGEKHRPROC create = mesaCreateImage();
    return create != nullptr ? create(dpy, ctx, target, buffer, attrib_list) : EGL_NO_IMAGE_KHR;
}

EGLBoolean eglDestroyImageKHR(EGLDisplay dpy, EGLImageKHR image) {
    PFNEGLDESTROYIMAGEKHRPROC destroy = mesaDestroyImage();
    if (destroy == nullptr) return EGL_FALSE;
    ShimImage own{};
    {
        std::lock_guard<std::mutex> hold(shimLock());
        auto it = shimImages().find(image);
        if (it == shimImages().end()) return destroy(dpy, image);
        own = it->second;
        shimImages().erase(it);
    }
    const EGLBoolean destroyed = destroy(own.display, image);
    deleteUploadTexture(own);
    return destroyed;
}

}  // extern "C"

namespace dizeglimage {

size_t liveImages() {
    std::lock_guard<std::mutex> hold(shimLock());
    return shimImages().size();
}

uint32_t uploadTexture(const void* image) {
    std::lock_guard<std::mutex> hold(shimLock());
    auto it = shimImages().find(const_cast<void*>(image));
    return it != shimImages().end() ? it->second.texture : 0;
}

uint64_t uploadNanos() {
    std::lock_guard<std::mutex> hold(shimLock());
    return gUploadNanos;
}

}  // namespace dizeglimage
