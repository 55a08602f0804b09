// Gallery-edit face beauty run: the caller's input texture beautified into its output texture
// through a private NV21 copy of the gallery image, with the alpha plane of an ID photo carried
// through the beauty algorithm and merged back.
#include <GLES3/gl32.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "DIZHostPasses.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "FaceEditState.h"
#include "FbIpuGles.h"
#include "FbIpuTextureUtils.h"
#include "RodoDadeRevaraZUV.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "FbIpuEgl.h"
#include "hwbuffer2oes/HWBuffer2OESIPU.h"
#include "hwbuffer2oes/TexConvertIPU.h"
#include "faceinfo/FaceShared.h"
#include "glue/DIZGlueEntries.h"

namespace android {
namespace faceedit {
namespace {

constexpr GLuint kNone = static_cast<GLuint>(-1);
constexpr GLenum kTextureExternalOes = 0x8D65;  // GL_TEXTURE_EXTERNAL_OES

struct Inputs {
    int texIn = 0, texOut = 0, width = 0, height = 0;
};

const FbIpuGles* gles() { return fbIpuGles(); }

void logGlError() {
    if (const FbIpuGles* gl = gles()) {
        const GLenum error = gl->GetError();
        if (error != GL_NO_ERROR) DIZ_LOGE(ALGO_FACEBEAUTY, "error, ret = %d", static_cast<int>(error));
    }
}

bool contextCurrent() {
    const FbIpuEgl* egl = fbIpuEgl();
    if (egl == nullptr) return false;
    EGLDisplay display = egl->GetCurrentDisplay();
    EGLSurface draw = egl->GetCurrentSurface(EGL_DRAW);
    EGLSurface read = egl->GetCurrentSurface(EGL_READ);
    EGLContext context = egl->GetCurrentContext();
    if (display == EGL_NO_DISPLAY || context == EGL_NO_CONTEXT || draw == EGL_NO_SURFACE || read == EGL_NO_SURFACE)
        return false;
    DIZ_LOGI(ALGO_FACEBEAUTY,
             "1-process local eglEnv(localEglDisplay, localEglSurfaceDraw, localEglSurfaceRead, localEglContext): %p, %p, %p, %p",
             display, draw, read, context);
    return true;
}

bool readInputs(DIZParamsHolder& h, Inputs* in) {
    struct Key {
        const char* key;
        const char* message;
        int* out;
    };
    const Key keys[] = {
        {"init_data_input_texture_id", "IPU_PARAM_INPUT_IN_TEXTURE_ID is invalid", &in->texIn},
        {"init_data_output_texture_id", "IPU_PARAM_INPUT_OUT_TEXTURE_ID is invalid", &in->texOut},
        {"input_image_width", "IPU_PARAM_INPUT_IMAGE_WIDTH is invalid", &in->width},
        {"input_image_height", "IPU_PARAM_INPUT_IMAGE_HEIGHT is invalid", &in->height},
    };
    for (const Key& k : keys) {
        if (!h.hasValue(k.key)) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "%s", k.message);
            return false;
        }
        *k.out = h.get<int>(k.key, 0);
    }
    return true;
}

// The working objects of one run, released by the clean-up.
struct Run {
    Inputs in;
    bool idPhoto = false;
    bool dump = false;
    long long stamp = 0;
    void* copy = nullptr;
    DizBufferPlanes planes;
    int w = 0, h = 0, stride = 0, scanline = 0;
    uint8_t* ptrRGBA = nullptr;
    uint8_t* ptrAlphaPad = nullptr;
    uint8_t* ptrAlpha = nullptr;
    GLuint texidAlpha = kNone, tex_hw_oes = kNone, texRGBA = kNone, fboRGBA = kNone, fboOutTex = kNone;
    RearDepthInfo* depth = nullptr;
    HWBuffer2OES* importer = nullptr;
};

uint8_t* tracked(size_t size) {
    auto* p = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size, dizBaseName(__FILE__), __LINE__));
    if (p != nullptr) std::memset(p, 0, size);
    return p;
}
void untracked(uint8_t*& p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
    p = nullptr;
}

std::string runDump(const Run& r, const char* name, bool textureSize, const char* ext) {
    return textureSize ? dumpPath(r.stamp, name, r.in.width, r.in.height, r.in.width, r.in.height, ext)
                       : dumpPath(r.stamp, name, r.w, r.h, r.stride, r.scanline, ext);
}

// Steps 11: the input texture's alpha, laid out like the copy's luma plane, for the beauty library.
int prepareAlpha(Run& r) {
    if (r.w != r.in.width && r.h != r.in.height) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "width != textureWidth && height != textureHeight");
        return kStatusGpu;
    }
    const long lenRGBA = static_cast<long>(r.in.width) * r.in.height * 4;
    const long lenAlphaPad = static_cast<long>(r.stride) * r.scanline;
    if (lenAlphaPad < 1 || lenRGBA < 1) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC lenAlphaPad: %d or lenRGBA: %d < 1", static_cast<int>(lenAlphaPad),
                 static_cast<int>(lenRGBA));
        return kStatusNoMemory;
    }
    r.ptrRGBA = tracked(static_cast<size_t>(lenRGBA));
    if (r.ptrRGBA == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC ptrRGBA failed, ptrRGBA=%p", static_cast<void*>(r.ptrRGBA));
        return kStatusNoMemory;
    }
    r.ptrAlphaPad = tracked(static_cast<size_t>(lenAlphaPad));
    if (r.ptrAlphaPad == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC ptrAlphaPad failed, ptrAlphaPad=%p", static_cast<void*>(r.ptrAlphaPad));
        return kStatusNoMemory;
    }
    const int state = downloadTexture(static_cast<GLuint>(r.in.texIn), r.in.width, r.in.height, r.ptrRGBA);
    if (state != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "downloadTexture failed, state=%d", state);
        return state;
    }
    splitAlpha(r.ptrRGBA, r.in.width, r.in.height, r.ptrAlphaPad, r.w, r.h, r.stride, 0);
    r.depth->rearDepth.pData = r.ptrAlphaPad;
    r.depth->rearDepth.iSize = static_cast<int32_t>(lenAlphaPad);
    r.depth->data.rowStride = r.stride;
    r.depth->data.rowCount = r.scanline;
    gl_algoProcessData.pRearDepthInfo = reinterpret_cast<paral::BokehRearDepthInfo*>(r.depth);
    return 0;
}

void dumpInputs(Run& r) {
    if (!r.dump) return;
    std::string path = runDump(r, "facebeauty_input", false, "nv21");
    dumpHwBuffer(r.copy, &path[0]);
    DIZ_LOGI(ALGO_FACEBEAUTY, "dump facebeauty_input hwBuffer path = %s", path.c_str());
    path = runDump(r, "facebeauty_inTexture", true, "bmp");
    if (r.idPhoto)
        saveBitmap(r.in.width, r.in.height, r.ptrRGBA, path.c_str(), true);
    else
        saveTextureAsBMPSimple(static_cast<GLuint>(r.in.texIn), r.in.width, r.in.height, path.c_str());
    DIZ_LOGI(ALGO_FACEBEAUTY, "dump inputTexture path = %s", path.c_str());
    if (r.idPhoto) {
        path = runDump(r, "alpha_in", false, "gray");
        dumpData(path.c_str(), r.ptrAlphaPad, static_cast<size_t>(r.stride) * r.scanline);
        DIZ_LOGI(ALGO_FACEBEAUTY, "dump input alpha path = %s", path.c_str());
    }
}

// Step 13: the beauty library with no context current; the recorded context bound again after.
int beautify() {
    logGlError();
    unbindContext();
    int status = faceBeautyPreprocess(&gl_algoProcessData);
    const bool preprocessed = status == 0;
    if (preprocessed) status = faceBeautyProcess(&gl_algoProcessData);
    bindRecordedEnv();
    if (status != 0) {
        if (!preprocessed)
            DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyPreprocess failed, state = %d", status);
        else
            DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyProcess failed, state=%d", status);
    }
    return status;
}

// Step 15: the alpha plane after beauty, without padding, as a one-channel texture.
int uploadAlpha(Run& r) {
    const long lenAlpha = static_cast<long>(r.w) * r.h;
    if (lenAlpha < 1) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC lenAlpha < 1");
        return kStatusNoMemory;
    }
    r.ptrAlpha = tracked(static_cast<size_t>(lenAlpha));
    if (r.ptrAlpha == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC ptrAlpha failed, ptrAlpha=%p", static_cast<void*>(r.ptrAlpha));
        return kStatusNoMemory;
    }
    if (r.ptrAlphaPad == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "alphaUnpad failed, state=%d", kStatusInvalid);
        return kStatusInvalid;
    }
    alphaUnpad(r.ptrAlphaPad, r.ptrAlpha, r.w, r.h, r.stride, 0);
    GLuint texture = 0;
    const int state = LoadTexture(r.ptrAlpha, GL_R8, r.w, r.h, GL_RED, GL_UNSIGNED_BYTE, &texture);
    if (state != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "LoadTexture alpha failed, state=%d", state);
        return state;
    }
    r.texidAlpha = texture;
    logGlError();
    return 0;
}

// Step 17: the intermediate RGBA texture and the two framebuffers of the alpha merge.
int makeTargets(Run& r) {
    GLuint name = 0;
    int state = GL_CreateTexture(GL_RGBA8, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, &name, false);
    if (state != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "GL_CreateTexture texRGBA failed, state=%d", state);
        return state;
    }
    r.texRGBA = name;
    state = GL_CreateFBO(r.texRGBA, &name, GL_TEXTURE_2D);
    if (name != 0 && name != kNone) r.fboRGBA = name;
    if (state != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "GL_CreateFBO fboRGBA failed, state=%d", state);
        return state;
    }
    name = 0;
    state = GL_CreateFBO(static_cast<GLuint>(r.in.texOut), &name, GL_TEXTURE_2D);
    if (name != 0) r.fboOutTex = name;
    if (state != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "GL_CreateFBO fboOutTex failed, state=%d", state);
        return state;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "texRGBA: %d, fboRGBA: %d, fboOutTex: %d", static_cast<int>(r.texRGBA),
             static_cast<int>(r.fboRGBA), static_cast<int>(r.fboOutTex));
    logGlError();
    return 0;
}

// Steps 14 to 20, after the beauty library.
int convertBack(Run& r) {
    if (r.dump) {
        std::string path = runDump(r, "facebeauty_output", false, "nv21");
        dumpHwBuffer(r.copy, &path[0]);
        DIZ_LOGI(ALGO_FACEBEAUTY, "dump facebeauty_output hwBuffer path = %s", path.c_str());
        if (r.idPhoto) {
            path = runDump(r, "alpha_out", false, "gray");
            dumpData(path.c_str(), r.ptrAlphaPad, static_cast<size_t>(r.stride) * r.scanline);
            DIZ_LOGI(ALGO_FACEBEAUTY, "dump output alpha path = %s", path.c_str());
        }
    }
    logGlError();
    int state = 0;
    if (r.idPhoto && (state = uploadAlpha(r)) != 0) return state;
    GLuint oes = 0;
    state = r.importer->process(static_cast<AHardwareBuffer*>(r.copy), kTextureExternalOes, &oes);
    if (oes != 0) r.tex_hw_oes = oes;
    if (state != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "hwBuffer2OES.process failed, state=%d", state);
        return state;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "tex_hw_oes = %d", static_cast<int>(r.tex_hw_oes));
    logGlError();
    if (r.idPhoto && (state = makeTargets(r)) != 0) return state;
    const GLuint target = r.idPhoto ? r.fboRGBA : static_cast<GLuint>(r.in.texOut);
    state = yuv420spTex2rgbaTex(r.tex_hw_oes, target, r.w, r.h, r.stride, r.scanline, gl_texConvertHandle, 2, r.idPhoto);
    if (state != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "yuv420spTex2rgbaTex failed, state=%d", state);
        return state;
    }
    logGlError();
    if (r.idPhoto && r.dump) {
        const std::string path = runDump(r, "texRGBA", false, "bmp");
        saveTextureAsBMP(r.texRGBA, r.w, r.h, path.c_str());
        DIZ_LOGI(ALGO_FACEBEAUTY, "dump %s path = %s", "texRGBA", path.c_str());
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "2-texID before copyAlpha: texID: %d, %d, texW/H: %d, %d", r.in.texIn, r.in.texOut,
             r.in.width, r.in.height);
    if (r.idPhoto) {
        state = copyAlpha(r.texRGBA, r.texidAlpha, r.fboOutTex, r.in.width, r.in.height, gl_texConvertHandle);
        if (state != 0) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "copyAlpha failed, state=%d", state);
            return state;
        }
    }
    logGlError();
    if (r.dump) {
        const std::string path = runDump(r, "outTex", true, "bmp");
        saveTextureAsBMP(static_cast<GLuint>(r.in.texOut), r.in.width, r.in.height, path.c_str());
        DIZ_LOGI(ALGO_FACEBEAUTY, "dump %s path = %s", "outTex", path.c_str());
    }
    return 0;
}

// Step 21. The first failure of the run is what it returns; a deletion's GL error only when
// the run had none.
int cleanUp(Run& r, int status) {
    untracked(r.ptrRGBA);
    untracked(r.ptrAlphaPad);
    untracked(r.ptrAlpha);
    const FbIpuGles* gl = gles();
    int glState = 0;
    if (gl != nullptr) {
        struct Texture {
            GLuint* name;
            const char* message;
        };
        const Texture textures[] = {{&r.texidAlpha, "glDeleteTextures texidAlpha fail, state: %d"},
                                    {&r.tex_hw_oes, "glDeleteTextures tex_hw_oes fail, state: %d"},
                                    {&r.texRGBA, "glDeleteTextures texRGBA fail, state: %d"}};
        for (const Texture& t : textures) {
            if (*t.name == kNone) continue;
            gl->DeleteTextures(1, t.name);
            glState = static_cast<int>(gl->GetError());
            if (glState != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "%s", withValue(t.message, glState).c_str());
        }
        if (r.fboRGBA != kNone) {
            gl->DeleteFramebuffers(1, &r.fboRGBA);
            if (glState != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "glDeleteFramebuffers fboRGBA fail, state: %d", glState);
        }
        if (r.fboOutTex != kNone) {
            gl->DeleteFramebuffers(1, &r.fboOutTex);
            if (glState != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "glDeleteFramebuffers fboOutTex fail, state: %d", glState);
        }
    }
    if (r.copy != nullptr) DIZMemTrace::HardwareBuff::release(r.copy, dizBaseName(__FILE__), __LINE__);
    r.copy = nullptr;
    r.planes.reset();
    r.importer->release();
    // The record names the gallery image again and no depth record outlives the run.
    gl_algoProcessData.dizInputBuff[0].imageBuffer = gl_hwBufferNv21;
    gl_algoProcessData.pRearDepthInfo = nullptr;
    return status != 0 ? status : glState;
}

}  // namespace
}  // namespace faceedit

using namespace faceedit;

int doIpuFaceBeautyProcess(std::shared_ptr<DIZParamsHolder> holder) {
    DIZParamsHolder& h = *holder;
    logGlError();
    if (!contextCurrent()) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "have no openGL context");
        return kStatusInvalid;
    }
    Run r;
    if (!readInputs(h, &r.in)) return kStatusInvalid;
    if (r.in.width < 2 || r.in.height < 2) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "textureWidth or textureHeight is invalid, %d, %d", r.in.width, r.in.height);
        return kStatusInvalid;
    }
    const int funcType = h.get<int>("input_function_type", faceinfo::defaultInt("default_funtion_type"));
    r.idPhoto = funcType == kFuncTypeIdPhoto;
    if (r.idPhoto && gl_iFaceBeautyVersion != 1) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "FUNC_TYPE_ID_PHOTO and ipuFaceBeautyVersion::IPU_FACEBEAUTY_V0, copy texture and return");
        copyTexture(static_cast<GLuint>(r.in.texOut), static_cast<GLuint>(r.in.texIn), r.in.width, r.in.height);
        return 0;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY,
             "1-texID: %d, %d, texture w/h: %d, %d, funcType = %d, gl_iFaceBeautyVersion = %d, bMorphAlphaFlag = %d",
             r.in.texIn, r.in.texOut, r.in.width, r.in.height, funcType, gl_iFaceBeautyVersion, r.idPhoto);

    int params[kBeautyParamCount] = {};
    if (h.hasValue("custom_beauty_param")) h.getArray<int>("custom_beauty_param", params, kBeautyParamCount);
    std::string text;
    int sum = 0;
    for (int v : params) {
        char piece[32];
        std::snprintf(piece, sizeof piece, ", %d", v);
        text += piece;
        sum += v;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "strFBParam = %s, sumFb = %d", text.c_str(), sum);
    if (sum == 0) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "all fbParams are 0, copy texture and return");
        copyTexture(static_cast<GLuint>(r.in.texOut), static_cast<GLuint>(r.in.texIn), r.in.width, r.in.height);
        return 0;
    }
    if (gl_hwBufferNv21 == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "gl_hwBufferNv21 is nullptr");
        return kStatusInvalid;
    }

    RearDepthInfo depth;
    HWBuffer2OES importer;
    r.depth = &depth;
    r.importer = &importer;
    r.copy = copyHardwareBuffer(gl_hwBufferNv21, nullptr, r.in.width, r.in.height, false, r.idPhoto);
    if (r.copy == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "copyHWBuffer failed, state=%d", kStatusGpu);
        importer.release();
        return kStatusGpu;
    }
    gl_algoProcessData.dizInputBuff[0].imageBuffer = r.copy;
    DIZBufferManager::getLockPlanes(r.copy, &r.planes, 0x33, -1);
    r.w = static_cast<int>(r.planes.width);
    r.h = static_cast<int>(r.planes.height);
    r.stride = static_cast<int>(r.planes.planes[0].rowStride);
    r.scanline = static_cast<int>(r.planes.planes[0].scanline);
    DIZ_LOGI(ALGO_FACEBEAUTY, "hwbuffer w/h/stride/scanline: %d, %d, %d, %d", r.w, r.h, r.stride, r.scanline);

    int status = r.idPhoto ? prepareAlpha(r) : 0;
    if (status == 0) {
        r.stamp = static_cast<long long>(faceinfo::monotonicUs());
        r.dump = dumpEnabled();
        DIZ_LOGI(ALGO_FACEBEAUTY, "facebeauty bDump = %d", r.dump);
        dumpInputs(r);
        status = beautify();
    }
    if (status == 0) status = convertBack(r);
    return cleanUp(r, status);
}

}  // namespace android
