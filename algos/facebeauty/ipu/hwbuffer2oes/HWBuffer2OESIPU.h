// Imports a hardware buffer as a texture without a copy: AHardwareBuffer -> EGL image ->
// texture on the caller's target (GL_TEXTURE_EXTERNAL_OES). Needs the caller's context current.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl32.h>

#include "DIZExport.h"

struct AHardwareBuffer;

namespace android {

class DIZ_EXPORT HWBuffer2OES {
public:
    HWBuffer2OES();

    // Replaces the held image by one of buffer and makes a new texture (the caller's, deleted
    // with glDeleteTextures) showing it: 0, 2 for a GL or EGL failure, 769 for a null buffer.
    int process(AHardwareBuffer* buffer, GLenum target, GLuint* texture);
    // Destroys the held image; the object is not used after.
    void release();

    EGLImageKHR mEGLImageKHR;
    EGLDisplay mEGLDisplay;
};

}  // namespace android
