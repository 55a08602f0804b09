/*
 * Draws two full-screen passes: one samples an external YUV texture and writes RGBA, the other
 * joins the colour of one texture with the red channel of a second as alpha. The shader sources
 * are strings put together here; initTexConvert compiles both programs into one heap record, the
 * passes take that record, and uninitTexConvert deletes the programs and frees it. Both passes
 * draw the same quad from client memory and refuse to start while a GL error is pending. After a
 * successful pass the default framebuffer is bound, not the caller's earlier one.
 */
#include "TexConvertIPU.h"

#include <cstring>
#include <new>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facebeauty/ipu/FbIpuGles.h"

namespace android {

namespace {

constexpr GLenum kTexExternalOes = 0x8D65;
constexpr int kConvertGlFailure = 2;

// Full-screen quad as two triangles: x, y, u, v per vertex; uv = (xy + 1) / 2.
constexpr GLfloat kConvertQuad[24] = {
    -1.f, 1.f,  0.f, 1.f,  1.f, -1.f, 1.f, 0.f,  1.f,  1.f, 1.f, 1.f,
    -1.f, 1.f,  0.f, 1.f,  -1.f, -1.f, 0.f, 0.f, 1.f,  -1.f, 1.f, 0.f,
};
// Four floats of 4 bytes make 16 bytes per vertex; the u, v pair starts 8 bytes in.
constexpr GLsizei kConvertQuadStride = 4 * sizeof(GLfloat);

// Locations 0 and 1 are fixed in the source and must match the attribute indices in useWithQuad.
constexpr const char* kConvertVertexShader = R"(#version 320 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texcoord;
out vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texcoord;
}
)";

// The sampler returns Y, Cb, Cr in r, g, b through the YUV sampling extension.
constexpr const char* kYuvTargetHead = R"(#version 320 es
#extension GL_OES_EGL_image_external_essl3 : require
#extension GL_EXT_YUV_target : require
precision highp float;
uniform __samplerExternal2DY2YEXT sTexture;
)";
// This is an expression, not a statement: yuvFragmentSource places it between kYuvBodyHead and
// kYuvBodyTail. yuv_2_rgb exists only under GL_EXT_YUV_target, so it must go with kYuvTargetHead.
constexpr const char* kYuvTargetFull601 = "yuv_2_rgb(yuv.xyz, itu_601_full_range)";

// Without the YUV sampling extension the buffer's image holds Y, Cb, Cr in r, g, b already
// (the platform's import layer lays it out so); the standard full-range conversion is ours.
constexpr const char* kPlainExternalHead = R"(#version 320 es
#extension GL_OES_EGL_image_external_essl3 : require
precision highp float;
uniform samplerExternalOES sTexture;
)";
constexpr const char* kPlainFull601 = "bt601Full(yuv.xyz)";

// Ends in the middle of an assignment, which the spliced expression completes. The three defines
// must keep the values of the enum in TexConvertIPU.h. As an example of bt601Full, Y 0.5, Cb
// 128/255 and Cr 1.0 give u 0 and v 0.498, so red is 1.198 clamped to 1, green 0.144 and blue 0.5.
constexpr const char* kYuvBodyHead = R"(uniform int formulaType;
in vec2 v_texCoord;
out vec4 FragColor;
#define YUV420SP_YUV444 0
#define YUV_RGB_GL601FULL 1
#define YUV_RGB_SELFDEFINE 2
vec3 bt601Full(vec3 yuv) {
    float u = yuv.y - 128.0 / 255.0;
    float v = yuv.z - 128.0 / 255.0;
    return clamp(vec3(yuv.x + 1.402 * v, yuv.x - 0.344 * u - 0.714 * v, yuv.x + 1.772 * u), 0.0, 1.0);
}
void main() {
    vec4 yuv = texture(sTexture, v_texCoord);
    if (formulaType == YUV_RGB_GL601FULL) {
        FragColor.rgb = )";
// Starts with the semicolon that closes the spliced expression. A formula type other than 1 or 2
// writes the sampled Y, Cb, Cr unchanged.
constexpr const char* kYuvBodyTail = R"(;
    } else if (formulaType == YUV_RGB_SELFDEFINE) {
        FragColor = vec4(bt601Full(yuv.xyz), 1.0);
    } else {
        FragColor = yuv;
    }
}
)";

// The output is declared inout only on the EXT path. That path requires its extension, so a driver
// with neither of the two rejects this shader at compile time.
constexpr const char* kCopyAlphaShader = R"(#version 320 es
#ifdef GL_ARM_shader_framebuffer_fetch
#extension GL_ARM_shader_framebuffer_fetch : enable
#else
#extension GL_EXT_shader_framebuffer_fetch : require
#endif
precision highp float;
uniform sampler2D inTexture;
uniform sampler2D inTexture2;
in vec2 v_texCoord;
#ifdef GL_ARM_shader_framebuffer_fetch
out vec4 FragColor;
#else
inout vec4 FragColor;
#endif
void main() {
    FragColor = vec4(texture(inTexture, v_texCoord).rgb, texture(inTexture2, v_texCoord).r);
}
)";

// Compares whole names, so a longer extension name that merely begins with the wanted one does not
// match. When the count query fails, count stays 0 and the answer is false.
bool hasGlExtension(const FbIpuGles* gl, const char* name) {
    GLint count = 0;
    gl->GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* ext = gl->GetStringi(GL_EXTENSIONS, GLuint(i));
        if (ext != nullptr && std::strcmp(reinterpret_cast<const char*>(ext), name) == 0) return true;
    }
    return false;
}

// The same flag picks the head and the conversion, because each conversion fits only the sampler
// type its head declares.
std::string yuvFragmentSource(bool yuvTarget) {
    std::string source = yuvTarget ? kYuvTargetHead : kPlainExternalHead;
    source += kYuvBodyHead;
    source += yuvTarget ? kYuvTargetFull601 : kPlainFull601;
    source += kYuvBodyTail;
    return source;
}

// The attribute pointers are addresses inside kConvertQuad, not offsets into a buffer object, so
// no GL_ARRAY_BUFFER may be bound here. The second pointer skips two floats to reach u, v.
void useWithQuad(GLSLProgram& program) {
    program.use();
    program.enableVertexAttribArray(0, 2, GL_FLOAT, GL_FALSE, kConvertQuadStride, kConvertQuad);
    program.enableVertexAttribArray(1, 2, GL_FLOAT, GL_FALSE, kConvertQuadStride, kConvertQuad + 2);
}

// The pending GL error, logged with what as "<what> ERROR: %d"; GL_NO_ERROR when none.
GLenum convertError(const FbIpuGles* gl, const char* what) {
    const GLenum err = gl->GetError();
    if (err != GL_NO_ERROR) DIZ_LOGE(ALGO_FACEBEAUTY, "%s ERROR: %d", what, err);
    return err;
}

}  // namespace

bool LoadProgramYuv420spTex2RgbaTex(TexConvertData* texConvertData) {
    if (texConvertData == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "texConvertData is null!");
        return false;
    }
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    // Without the GL table the program stays as it was and the call still reports true, so the
    // result does not tell whether a program exists.
    if (gl == nullptr) return true;
    const bool yuvTarget = hasGlExtension(gl, "GL_EXT_YUV_target");
    DIZ_LOGD(ALGO_FACEBEAUTY, "yuv420sp program: GL_EXT_YUV_target %s", yuvTarget ? "present" : "absent");
    // The earlier program goes first: GLSLProgram never deletes its program by itself, so a reload
    // would otherwise leak it.
    texConvertData->yuv2RgbaProgram.ReleaseProgram();
    texConvertData->yuv2RgbaProgram.CreateProgramFromSourceString(kConvertVertexShader,
                                                                  yuvFragmentSource(yuvTarget).c_str());
    return true;
}

bool LoadProgramCopyAlpha(TexConvertData* texConvertData) {
    // No text is set for a missing record here; it is refused with the uninit's line.
    if (texConvertData == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "texConvertData is null!");
        return false;
    }
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return false;
    texConvertData->copyAlphaProgram.ReleaseProgram();
    texConvertData->copyAlphaProgram.CreateProgramFromSourceString(kConvertVertexShader, kCopyAlphaShader);
    // Reads the GL error state and not the compile result, so an error pending from before this
    // call also gives false.
    return convertError(gl, "LoadProgramCopyAlpha") == GL_NO_ERROR;
}

TexConvertData* initTexConvert(const char* cacheDir) {
    void* block = DIZMemTrace::Native::malloc(sizeof(TexConvertData), __FILE__, __LINE__);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC TexConvertData failed");
        return nullptr;
    }
    // Constructed in place in tracked memory, so it must be taken apart as uninitTexConvert does
    // it and never with delete. Only the cacheDir pointer is stored. The results of both loads are
    // ignored, and the record is returned even when a program failed.
    auto* data = new (block) TexConvertData{GLSLProgram(), cacheDir, GLSLProgram()};
    LoadProgramYuv420spTex2RgbaTex(data);
    LoadProgramCopyAlpha(data);
    return data;
}

void uninitTexConvert(void* texConvertData) {
    if (texConvertData == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "texConvertData is null!");
        return;
    }
    auto* data = static_cast<TexConvertData*>(texConvertData);
    // The programs must be deleted explicitly, with their context current, before the destructor
    // runs, as the destructor leaves them alive in GL.
    data->yuv2RgbaProgram.ReleaseProgram();
    data->copyAlphaProgram.ReleaseProgram();
    data->~TexConvertData();
    DIZMemTrace::Native::free(texConvertData, __FILE__, __LINE__);
    DIZ_LOGD(ALGO_FACEBEAUTY, "RELEASED TexConvertData");
}

int yuv420spTex2rgbaTex(GLuint oesTexture, GLuint target, int width, int height, int stride, int scanline,
                        TexConvertData* texConvertData, int formulaType, bool toFramebuffer) {
    if (texConvertData == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "texConvertData is nullptr");
        return kConvertGlFailure;
    }
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return kConvertGlFailure;
    if (convertError(gl, "yuv420spTex2rgbaTex-in") != GL_NO_ERROR) return kConvertGlFailure;
    DIZ_LOGD(ALGO_FACEBEAUTY, "hwbufer: width: %d, height:%d, hwbufer: stride: %d,scanline:%d", width, height,
             stride, scanline);
    GLSLProgram& program = texConvertData->yuv2RgbaProgram;
    // The program must be current before the uniforms are set below, since GL uniform calls act on
    // the program in use.
    useWithQuad(program);
    if (toFramebuffer)
        gl->BindFramebuffer(GL_FRAMEBUFFER, target);
    else
        gl->BindTexture(GL_TEXTURE_2D, target);
    gl->Viewport(0, 0, width, height);
    // Clear ignores the viewport: the whole attachment is cleared, also the part outside width x
    // height.
    gl->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program.setUniform("formulaType", formulaType);
    program.set2D_OES_TextureUnit(0, oesTexture, "sTexture");
    gl->DrawArrays(GL_TRIANGLES, 0, 6);
    if (convertError(gl, "yuv420spTex2rgbaTex") != GL_NO_ERROR) return kConvertGlFailure;
    // Binds 0 also when the pass drew into a framebuffer the caller had bound, so the caller must
    // bind its own again. After an error above, the bindings stay as they were set.
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    return 0;
}

int copyAlpha(GLuint colourTexture, GLuint alphaTexture, GLuint framebuffer, int width, int height,
              TexConvertData* texConvertData) {
    if (texConvertData == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "texConvertData is nullptr");
        return kConvertGlFailure;
    }
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return kConvertGlFailure;
    if (convertError(gl, "copyAlpha-in") != GL_NO_ERROR) return kConvertGlFailure;
    GLSLProgram& program = texConvertData->copyAlphaProgram;
    useWithQuad(program);
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->Viewport(0, 0, width, height);
    gl->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (convertError(gl, "copyAlpha") != GL_NO_ERROR) return kConvertGlFailure;
    program.set2DTextureUnit(0, colourTexture, "inTexture");
    program.set2DTextureUnit(1, alphaTexture, "inTexture2");
    if (convertError(gl, "copyAlpha") != GL_NO_ERROR) return kConvertGlFailure;
    gl->DrawArrays(GL_TRIANGLES, 0, 6);
    // Blocks until the GPU is done, so the result can be read as soon as the call returns.
    gl->Finish();
    if (convertError(gl, "copyAlpha") != GL_NO_ERROR) return kConvertGlFailure;
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Unbinds units 0 to 2, although the pass itself uses only 0 and 1. Unit 2 is left active, and
    // later texture binds of the caller go there unless it selects another.
    for (GLenum unit = 0; unit < 3; ++unit) {
        gl->ActiveTexture(GL_TEXTURE0 + unit);
        gl->BindTexture(GL_TEXTURE_2D, 0);
    }
    return 0;
}

}  // namespace android
