// Textures and framebuffers of the gallery-edit conversion passes, made in the caller's current
// context. Status: 0, 2 for a GL failure, or the framebuffer makers' own codes.
#pragma once

#include <GLES3/gl32.h>

#include "DIZExport.h"

namespace android {

// A new texture of the size with no data (mipmapped when asked); 2 on a GL error.
DIZ_EXPORT int GL_CreateTexture(GLint internalFormat, int width, int height, GLenum format, GLenum type,
                                GLuint* texture, bool mipmap);
// A framebuffer with level 0 of texture (on textarget) as its colour: 0, the pending or
// generation GL error, or -1 when incomplete (the framebuffer stays generated).
DIZ_EXPORT int GL_CreateFBO(GLuint texture, GLuint* framebuffer, GLenum textarget);
// The same on an external texture; 65535 when incomplete.
DIZ_EXPORT int GL_CreateFBO_OES(GLuint texture, GLuint* framebuffer);
// Re-specifies level 0 as width x height RGBA with no data.
DIZ_EXPORT void resizeTexture(GLuint texture, int width, int height);

}  // namespace android
