/*
 * Turns an Android hardware buffer into a GL texture without copying pixels: the buffer is wrapped
 * in an EGL image and the image is attached to a newly generated texture. The object holds one
 * image at a time; process drops the earlier one before it makes its own, and release drops the
 * last. GetError both reads and clears a GL error, so the checks between the steps separate an
 * error left by the caller from one raised here.
 */
#include "HWBuffer2OESIPU.h"

#include "DIZInterfaceLog.h"
#include "facebeauty/ipu/FbIpuEgl.h"
#include "facebeauty/ipu/FbIpuGles.h"

namespace android {

namespace {

constexpr int kImportGlFailure = 2;
constexpr int kImportMissingInput = 769;

GLenum importGlError(const FbIpuGles* gl) {
    const GLenum err = gl->GetError();
    if (err != GL_NO_ERROR) DIZ_LOGE(ALGO_FACEBEAUTY, "HWBuffer2OES GL error: %d", err);
    return err;
}

// Destroys the held image (a failure is logged under op) and forgets it.
void dropImage(const FbIpuEgl* egl, EGLDisplay display, EGLImageKHR* image, const char* op) {
    // Holding no image is normal on the first process call and returns without a log line.
    if (*image == EGL_NO_IMAGE_KHR) return;
    const bool destroyed =
        egl != nullptr && egl->DestroyImageKHR != nullptr && egl->DestroyImageKHR(display, *image) == EGL_TRUE;
    // A failed destroy is only logged. The handle is forgotten either way, so the same image is
    // not handed to EGL twice.
    if (!destroyed) DIZ_LOGE(ALGO_FACEBEAUTY, "%s, destory imageKHR fail", op);
    *image = EGL_NO_IMAGE_KHR;
}

}  // namespace

HWBuffer2OES::HWBuffer2OES() : mEGLImageKHR(EGL_NO_IMAGE_KHR), mEGLDisplay(EGL_NO_DISPLAY) {
    // Without the EGL table the display stays EGL_NO_DISPLAY.
    if (const FbIpuEgl* egl = fbIpuEglFor("HWBuffer2OES")) mEGLDisplay = egl->GetDisplay(EGL_DEFAULT_DISPLAY);
}

int HWBuffer2OES::process(AHardwareBuffer* buffer, GLenum target, GLuint* texture) {
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "Snapshot Face Beauty the hardwareBufferObj is null");
        return kImportMissingInput;
    }
    if (texture == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "HWBuffer2OES process: texture is null");
        return kImportMissingInput;
    }
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    const FbIpuEgl* egl = fbIpuEglFor(__func__);
    if (gl == nullptr || egl == nullptr) return kImportGlFailure;
    // A GL error left pending by the caller ends the call here, before the held image is touched.
    if (importGlError(gl) != GL_NO_ERROR) return kImportGlFailure;
    dropImage(egl, mEGLDisplay, &mEGLImageKHR, __func__);
    if (importGlError(gl) != GL_NO_ERROR) return kImportGlFailure;

    EGLClientBuffer clientBuffer = nullptr;
    if (egl->GetNativeClientBufferANDROID != nullptr) clientBuffer = egl->GetNativeClientBufferANDROID(buffer);
    if (clientBuffer == nullptr)
        DIZ_LOGE(ALGO_FACEBEAUTY, "eglGetNativeClientBufferANDROID fail: eglClientBuffer = %p", clientBuffer);
    EGLImageKHR image = EGL_NO_IMAGE_KHR;
    if (egl->CreateImageKHR != nullptr)
        image = egl->CreateImageKHR(mEGLDisplay, EGL_NO_CONTEXT, EGL_NATIVE_BUFFER_ANDROID, clientBuffer, nullptr);
    // Stored before the error check, so that an image which came together with a GL error is still
    // destroyed by the next process or release.
    if (image != EGL_NO_IMAGE_KHR) mEGLImageKHR = image;
    GLenum err = gl->GetError();
    if (image == EGL_NO_IMAGE_KHR || err != GL_NO_ERROR) {
        // EGL keeps its own error, which is read only when GL reports none. It is logged in
        // decimal: EGL_BAD_PARAMETER, 0x300C, shows as 12300.
        if (err == GL_NO_ERROR) err = GLenum(egl->GetError());
        DIZ_LOGE(ALGO_FACEBEAUTY, "eglCreateImageKHR fail: eglImageKHR = %p, error=%d", image, err);
        return kImportGlFailure;
    }

    // From here on the name in texture belongs to the caller, also when the last check returns 2.
    gl->GenTextures(1, texture);
    if (const GLenum genErr = gl->GetError(); genErr != GL_NO_ERROR) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "glGenTextures ERROR: %d", genErr);
        return kImportGlFailure;
    }
    gl->BindTexture(target, *texture);
    gl->EGLImageTargetTexture2DOES(target, image);
    // External textures have a single level and accept only non-mipmap filters and clamp-to-edge
    // wrapping.
    gl->TexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->TexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->BindTexture(target, 0);
    // One check covers the bind, the attach and the parameters, since GL keeps an error until it
    // is read.
    return importGlError(gl) != GL_NO_ERROR ? kImportGlFailure : 0;
}

void HWBuffer2OES::release() {
    if (mEGLImageKHR == EGL_NO_IMAGE_KHR) return;
    dropImage(fbIpuEglFor(__func__), mEGLDisplay, &mEGLImageKHR, __func__);
    // Only the constructor fetches the display, so an object that released an image cannot import
    // another buffer.
    mEGLDisplay = EGL_NO_DISPLAY;
}

}  // namespace android
