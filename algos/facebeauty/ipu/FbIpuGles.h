// The GLES calls of the gallery-edit GPU helpers, taken at run time from the GLES library the
// process has already loaded (the caller's EGL context needs it); the library links no GPU library.
#pragma once

#include <GLES3/gl32.h>

namespace android {

// glEGLImageTargetTexture2DOES (OES_EGL_image); the image is an EGLImage.
using FbIpuEglImageTargetProc = void (*)(GLenum target, void* image);

#define FB_IPU_GLES_CALLS(X)                                                                                 \
    X(PFNGLGETERRORPROC, GetError) X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
    X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLPIXELSTOREIPROC, PixelStorei)                                 \
    X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLDELETETEXTURESPROC, DeleteTextures)                         \
    X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLTEXPARAMETERIPROC, TexParameteri)                           \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)                     \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                           \
    X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLDELETESHADERPROC, DeleteShader)                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                         \
    X(PFNGLDETACHSHADERPROC, DetachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)                             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                 \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
    X(PFNGLGETPROGRAMBINARYPROC, GetProgramBinary) X(PFNGLPROGRAMBINARYPROC, ProgramBinary)                 \
    X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                    \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                            \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) X(PFNGLACTIVETEXTUREPROC, ActiveTexture) \
    X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLUNIFORM1FPROC, Uniform1f)                                       \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv) X(PFNGLUNIFORM2IVPROC, Uniform2iv)                                   \
    X(PFNGLUNIFORM3IVPROC, Uniform3iv) X(PFNGLUNIFORM4IVPROC, Uniform4iv)                                   \
    X(PFNGLUNIFORM1FVPROC, Uniform1fv) X(PFNGLUNIFORM2FVPROC, Uniform2fv)                                   \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv) X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                   \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex) X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding) \
    X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, GetActiveUniformBlockiv) X(PFNGLBINDBUFFERPROC, BindBuffer)         \
    X(PFNGLBUFFERDATAPROC, BufferData) X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                             \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase) X(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap) X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLCLEARPROC, Clear) X(PFNGLFINISHPROC, Finish)                      \
    X(PFNGLGETSTRINGPROC, GetString) X(PFNGLGETSTRINGIPROC, GetStringi)                                     \
    X(FbIpuEglImageTargetProc, EGLImageTargetTexture2DOES)

struct FbIpuGles {
#define FB_IPU_GLES_FIELD(type, name) type name = nullptr;
    FB_IPU_GLES_CALLS(FB_IPU_GLES_FIELD)
#undef FB_IPU_GLES_FIELD
};

// The calls, or null while the process has no GLES library loaded (looked up again next time).
// Entries the GLES library does not export (extensions) come through the EGL lookup.
const FbIpuGles* fbIpuGles();
// The same, logging "<fn>: no GLES library loaded" when there are none.
const FbIpuGles* fbIpuGlesFor(const char* fn);

}  // namespace android
