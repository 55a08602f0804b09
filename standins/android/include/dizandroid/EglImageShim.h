// Hardware-buffer images on Mesa, which has no Android native-buffer import: the process-wide
// eglGetNativeClientBufferANDROID, eglCreateImageKHR and eglDestroyImageKHR of libdizeglimage.so.
// The client buffer is the host buffer handle itself. An EGL_NATIVE_BUFFER_ANDROID image of an
// NV21 or NV12 buffer is a full-size RGBA8 texture holding Y, Cb, Cr, 255 (chroma repeated over
// each 2x2 block), uploaded through the host's plane lock in the current context and wrapped as
// an EGL_GL_TEXTURE_2D_KHR image; destroying the image deletes the texture. Other targets go to
// Mesa. The library is linked into tests and the simulator (through standin_egl), never into the
// product, whose run-time lookup finds these entries in the process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dizeglimage {

// Images of this layer not destroyed yet.
size_t liveImages();
// The texture holding the image's pixels, 0 for an image not made here.
uint32_t uploadTexture(const void* image);
// Nanoseconds spent reading and uploading buffers since the process started.
uint64_t uploadNanos();

}  // namespace dizeglimage
