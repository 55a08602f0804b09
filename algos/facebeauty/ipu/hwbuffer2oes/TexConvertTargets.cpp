/*
 * Allocates 2D textures without data, wraps textures in framebuffers and gives an existing texture
 * a new size. Both framebuffer makers share one helper and differ in the texture target, the code
 * for an incomplete framebuffer and whether a pending GL error is checked first. The helper and
 * the texture functions finish by binding 0, so a binding the caller had on the same target is
 * lost.
 */
#include "TexConvertTargets.h"

#include "DIZInterfaceLog.h"
#include "facebeauty/ipu/FbIpuGles.h"

namespace android {

namespace {

constexpr GLenum kExternalOes = 0x8D65;
constexpr int kGlFailure = 2;


// Acts on whichever 2D texture is bound. The GL default minifying filter expects mipmaps, so a
// texture with level 0 alone would be incomplete without this.
void linearClamped(const FbIpuGles* gl) {
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Generates and completes a framebuffer on texture; incomplete returns incompleteCode.
int framebufferOn(const FbIpuGles* gl, GLuint texture, GLuint* framebuffer, GLenum textarget, const char* failure,
                  int incompleteCode) {
    gl->GenFramebuffers(1, framebuffer);
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "glGenFramebuffers ALGOGLBuff ERROR: %d", err);
        // The raw GL code goes back to the caller: GL_INVALID_OPERATION, 0x0502, is returned as
        // 1282. Callers must therefore treat every non-zero value as a failure, not just 2 or the
        // incomplete code.
        return int(err);
    }
    gl->BindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    gl->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textarget, texture, 0);
    const GLenum status = gl->CheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is judged, so that both outcomes leave framebuffer 0 bound.
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s : %d !", failure, *framebuffer);
        return incompleteCode;
    }
    return 0;
}

}  // namespace

int GL_CreateTexture(GLint internalFormat, int width, int height, GLenum format, GLenum type, GLuint* texture,
                     bool mipmap) {
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr || texture == nullptr) return kGlFailure;
    gl->GenTextures(1, texture);
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "glGenTextures ERROR: %d", err);
        return kGlFailure;
    }
    gl->BindTexture(GL_TEXTURE_2D, *texture);
    linearClamped(gl);
    gl->TexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    if (mipmap) {
        // Must follow linearClamped, whose plain linear filter it replaces, and TexImage2D, whose
        // size sets the number of levels: 1440x1080 gets 11.
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl->GenerateMipmap(GL_TEXTURE_2D);
    }
    gl->BindTexture(GL_TEXTURE_2D, 0);
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "GL_CreateTexture GL error: %d", err);
        return kGlFailure;
    }
    return 0;
}

int GL_CreateFBO(GLuint texture, GLuint* framebuffer, GLenum textarget) {
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr || framebuffer == nullptr) return kGlFailure;
    // Checked before anything is generated, so an old error leaves the caller's framebuffer
    // untouched. GL_CreateFBO_OES has no such check and meets the old error only after generating
    // the name.
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "glGenFramebuffers ALGOGLBuff ERROR: %d", err);
        return int(err);
    }
    return framebufferOn(gl, texture, framebuffer, textarget, "FBO CREATE FAILED", -1);
}

int GL_CreateFBO_OES(GLuint texture, GLuint* framebuffer) {
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr || framebuffer == nullptr) return kGlFailure;
    return framebufferOn(gl, texture, framebuffer, kExternalOes, "FBO OES CREATE FAILED", 0xFFFF);
}

void resizeTexture(GLuint texture, int width, int height) {
    // The texture keeps its name, so framebuffers it is attached to stay attached and take the new
    // size. Errors are not read here and stay pending for the next GetError.
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return;
    gl->BindTexture(GL_TEXTURE_2D, texture);
    linearClamped(gl);
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace android
