// The gallery-edit conversion context and its two full-screen passes (YUV external texture to
// RGBA, and RGB plus a separate alpha plane), drawn in the caller's current context.
// Status: 0, or 2 for a GL failure or a missing record.
#pragma once

#include <GLES3/gl32.h>

#include "DIZExport.h"
#include "GLSLProgram.h"
#include "TexConvertTargets.h"

namespace android {

// One tracked heap record (DIZMemTrace::Native), owned by the caller from initTexConvert to
// uninitTexConvert. The programs belong to the share group current at initTexConvert.
struct TexConvertData {
    GLSLProgram yuv2RgbaProgram;
    const char* cacheDir;  // kept, never read
    GLSLProgram copyAlphaProgram;
};

// Formula types of yuv420spTex2rgbaTex.
enum : int { YUV420SP_YUV444 = 0, YUV_RGB_GL601FULL = 1, YUV_RGB_SELFDEFINE = 2 };

// A new record with both programs compiled (a failed compile leaves that program 0); null when
// it cannot be allocated.
DIZ_EXPORT TexConvertData* initTexConvert(const char* cacheDir);
// Deletes the programs and frees the record; null only logs.
DIZ_EXPORT void uninitTexConvert(void* texConvertData);
// Compiles the YUV program into the record; true always.
DIZ_EXPORT bool LoadProgramYuv420spTex2RgbaTex(TexConvertData* texConvertData);
// Compiles the copy-alpha program; true when no GL error follows.
DIZ_EXPORT bool LoadProgramCopyAlpha(TexConvertData* texConvertData);

// Draws the external texture oesTexture, converted by formulaType, over width x height of
// target: a framebuffer when toFramebuffer, else a texture bound while drawing into the
// framebuffer bound at the call. stride and scanline are only logged.
DIZ_EXPORT int yuv420spTex2rgbaTex(GLuint oesTexture, GLuint target, int width, int height, int stride, int scanline,
                                   TexConvertData* texConvertData, int formulaType, bool toFramebuffer);
// Draws (rgb of colourTexture, red of alphaTexture) into framebuffer and waits for it.
DIZ_EXPORT int copyAlpha(GLuint colourTexture, GLuint alphaTexture, GLuint framebuffer, int width, int height,
                         TexConvertData* texConvertData);

}  // namespace android
