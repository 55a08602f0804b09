// The process entry of the gallery-edit face edit: dispatch, the face-information run and the
// face-beauty run with its failures.
#include <cutils/properties.h>
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "DIZHostFaults.h"
#include "facebeauty/ipu/FbIpuEgl.h"
#include "facebeauty/ipu/FbIpuTextureUtils.h"
#include "faceedit_fixture.h"
#include "gles_patch.h"
#include "glue/DIZGlueEntries.h"

namespace faceedittest {
namespace {

using android::faceedit::gl_algoProcessData;

TEST_F(FaceEdit, ProcessDispatch) {
    ASSERT_EQ(registerType(0), 0);
    struct Case {
        int type;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {1, 0, "ipuFaceEditProcess X, state = 0"},
        {7, 769, "ipuFaceBeautyProcess input algoProcessType = 7 error!"},
        {2, 1, "facebeauty uninited, gl_isFBInit: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        forget();
        EXPECT_EQ(process(c.type), c.status);
        EXPECT_EQ(result("processImage"), std::to_string(c.status));
        EXPECT_EQ(logged(c.line), 1);
        EXPECT_EQ(logged("faceInfoProcess"), 0);  // face information did not run
        EXPECT_EQ(exact("ipuFaceEditProcess E"), 1);
        EXPECT_EQ(exact("process in gl_isFFDInit = 1, gl_isFBInit = 0, algoProcessType = " + std::to_string(c.type)), 1);
    }
    // Face information without an input frame.
    void* frame = gl_algoProcessData.dizInputBuff[0].imageBuffer;
    gl_algoProcessData.dizInputBuff[0].imageBuffer = nullptr;
    forget();
    EXPECT_EQ(process(0), 769);
    gl_algoProcessData.dizInputBuff[0].imageBuffer = frame;
    EXPECT_EQ(exact("hwBufferNv21 is nullptr"), 1);
    EXPECT_EQ(exact("doIpuFaceInfoProcess failed, state: 769"), 1);
    // Face information failing at the first orientation ends the run with its status.
    forget();
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(process(0), -3);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(holder_->getValue("jpeg_real_orientation"), "0");
    EXPECT_EQ(exact("faceInfoProcess fail, state=-3"), 1);
    EXPECT_EQ(exact("doIpuFaceInfoProcess failed, state: -3"), 1);
    EXPECT_EQ(logged("deviceOrientation="), 0);
    android::ipuFaceEditUnregister(holder_);
    forget();
    EXPECT_EQ(process(0), 1);
    EXPECT_EQ(logged("faceinfo uninited, gl_isFFDInit: 0"), 1);
    EXPECT_EQ(exact("process in gl_isFFDInit = 0, gl_isFBInit = 0, algoProcessType = 0"), 1);
}

TEST_F(FaceEdit, FaceInformationRunFindsTheFace) {
    ASSERT_EQ(registerType(0), 0);
    EXPECT_EQ(process(0), 0);
    EXPECT_EQ(holder_->getValue("jpeg_real_orientation"), "0");
    EXPECT_EQ(result("processImage", "has_face"), "1");
    EXPECT_EQ(logged("faceInfoProcess deviceOrientation=0 faceNum=1"), 1);
    EXPECT_EQ(logged("doIpuFaceInfoProcess done, state = 0, faceNum = 1"), 1);
}

TEST_F(FaceEdit, FaceInformationRunFindsAFaceTurnedBy180) {
    root().writeControl("libstface_fd_api", R"({"faces_at_orientation": 4})");
    ASSERT_EQ(registerType(0), 0);
    EXPECT_EQ(process(0), 0);
    root().removeControl("libstface_fd_api");
    EXPECT_EQ(holder_->getValue("jpeg_real_orientation"), "180");
    EXPECT_EQ(result("processImage", "has_face"), "1");
    EXPECT_EQ(exact("faceInfoProcess deviceOrientation=0 faceNum=0"), 1);
    EXPECT_EQ(exact("faceInfoProcess deviceOrientation=90 faceNum=0"), 1);
    EXPECT_EQ(exact("faceInfoProcess deviceOrientation=180 faceNum=1"), 1);
    EXPECT_EQ(logged("deviceOrientation=270"), 0);
}

TEST_F(FaceEdit, FaceInformationRunWithoutFacesEndsAt270) {
    GalleryImage blank(kWidth, kHeight);
    DizBufferPlanes planes;
    ASSERT_EQ(camDizBufferLockPlanes(blank.buffer, &planes, 0x33, -1), 0);
    std::memset(planes.planes[0].data, facetest::kBackground, planes.planes[0].rowStride * planes.planes[0].scanline);
    camDizBufferUnlock(blank.buffer);
    holder_->setValue("input_image_data", blank.handle());
    ASSERT_EQ(registerType(0), 0);
    EXPECT_EQ(process(0), 0);
    EXPECT_EQ(holder_->getValue("jpeg_real_orientation"), "270");
    EXPECT_FALSE(holder_->hasValue(android::faceedit::resultKey("processImage", "has_face")));
    for (const char* line : {"faceInfoProcess deviceOrientation=0 faceNum=0", "faceInfoProcess deviceOrientation=90 faceNum=0",
                             "faceInfoProcess deviceOrientation=180 faceNum=0",
                             "faceInfoProcess deviceOrientation=270 faceNum=0"})
        EXPECT_EQ(exact(line), 1) << line;
    android::ipuFaceEditUnregister(holder_);
}

// The caller's RGBA texture pair of the gallery image's size.
class BeautyRun : public FaceEdit {
protected:
    void SetUp() override {
        FaceEdit::SetUp();
        std::vector<uint8_t> rgba(kWidth * kHeight * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? (i / 4) % 251 : 100);
        input_ = rgba;
        texIn_ = standin_egl::makeTexture(kWidth, kHeight, rgba);
        texOut_ = standin_egl::makeTexture(kWidth, kHeight);
        holder_->set<int>("init_data_input_texture_id", static_cast<int>(texIn_));
        holder_->set<int>("init_data_output_texture_id", static_cast<int>(texOut_));
        holder_->set<int>("input_image_width", kWidth);
        holder_->set<int>("input_image_height", kHeight);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texOut_, 0);
    }
    // The gallery draws into its output texture through its own framebuffer, bound at the call.
    int beauty() {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return process(2);
    }
    void TearDown() override {
        glContext().makeCurrent();
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &texIn_);
        glDeleteTextures(1, &texOut_);
        FaceEdit::TearDown();
    }
    std::vector<uint8_t> output() { return standin_egl::readTexture(texOut_, kWidth, kHeight); }

    std::vector<uint8_t> input_;
    GLuint texIn_ = 0, texOut_ = 0, fbo_ = 0;
};

TEST_F(BeautyRun, InvalidInputsStopBeforeAnythingIsMade) {
    ASSERT_EQ(registerType(1), 0);
    struct Case {
        const char* key;
        const char* value;  // null: removed
        const char* line;
    };
    const Case cases[] = {
        {"init_data_input_texture_id", nullptr, "IPU_PARAM_INPUT_IN_TEXTURE_ID is invalid"},
        {"init_data_output_texture_id", nullptr, "IPU_PARAM_INPUT_OUT_TEXTURE_ID is invalid"},
        {"input_image_width", nullptr, "IPU_PARAM_INPUT_IMAGE_WIDTH is invalid"},
        {"input_image_height", nullptr, "IPU_PARAM_INPUT_IMAGE_HEIGHT is invalid"},
        {"input_image_width", "1", "textureWidth or textureHeight is invalid, 1, 48"},
        {"input_image_width", "", "textureWidth or textureHeight is invalid, 0, 48"},  // held, no value: 0
        {"input_image_height", "-3", "textureWidth or textureHeight is invalid, 64, -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string kept = holder_->getValue(c.key);
        if (c.value == nullptr)
            holder_->removeValue(c.key);
        else
            holder_->setValue(c.key, c.value);
        forget();
        const size_t before = DIZMemTrace::outstanding().count;
        EXPECT_EQ(process(2), 769);
        EXPECT_EQ(logged(c.line), 1);
        EXPECT_EQ(exact("doIpuFaceBeautyProcess failed, state: 769"), 1);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before);
        holder_->setValue(c.key, kept);
    }
    eglMakeCurrent(glContext().display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    forget();
    EXPECT_EQ(process(2), 769);
    EXPECT_EQ(logged("have no openGL context"), 1);
}

TEST_F(BeautyRun, NothingToDoCopiesTheInput) {
    ASSERT_EQ(registerType(1), 0);
    struct Case {
        const char* params;  // null: absent
        const char* line;
    };
    const Case cases[] = {
        {"[5, -5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]", "all fbParams are 0, copy texture and return"},
        {nullptr, "strFBParam = , 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, sumFb = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.params == nullptr)
            holder_->removeValue("custom_beauty_param");
        else
            holder_->setValue("custom_beauty_param", c.params);
        forget();
        EXPECT_EQ(process(2), 0);
        EXPECT_EQ(logged(c.line), 1);
        EXPECT_EQ(logged("faceBeautyPreprocess"), 0);
        EXPECT_EQ(output(), input_);
    }
}

struct Switch {
    EGLSurface draw, read;
    EGLContext context, currentBefore;
};
std::vector<Switch> gSwitches;
PFNEGLMAKECURRENTPROC gRealMakeCurrent = nullptr;

TEST_F(BeautyRun, BeautyChangesTheFaceAndRebindsTheRecordedContext) {
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(process(0), 0);  // the faces for face beauty
    // The process call comes with no surfaces current: the recorded environment comes back.
    eglMakeCurrent(glContext().display(), EGL_NO_SURFACE, EGL_NO_SURFACE, glContext().context());
    EXPECT_EQ(process(2), 769);
    EXPECT_EQ(logged("have no openGL context"), 1);
    glContext().makeCurrent();
    forget();
    glBindTexture(0x1234, 0);  // a GL error left pending by the caller
    // The run's context switches: none current while the beauty library runs, then the recorded one.
    gSwitches.clear();
    auto* egl = const_cast<android::FbIpuEgl*>(android::fbIpuEgl());
    ASSERT_NE(egl, nullptr);
    gRealMakeCurrent = egl->MakeCurrent;
    egl->MakeCurrent = [](EGLDisplay d, EGLSurface draw, EGLSurface read, EGLContext c) -> EGLBoolean {
        gSwitches.push_back({draw, read, c, eglGetCurrentContext()});
        return gRealMakeCurrent(d, draw, read, c);
    };
    const int status = beauty();
    egl->MakeCurrent = gRealMakeCurrent;
    EXPECT_EQ(status, 0);
    ASSERT_EQ(gSwitches.size(), 2u);
    EXPECT_EQ(gSwitches[0].draw, EGL_NO_SURFACE);
    EXPECT_EQ(gSwitches[0].read, EGL_NO_SURFACE);
    EXPECT_EQ(gSwitches[0].context, EGL_NO_CONTEXT);
    EXPECT_EQ(gSwitches[1].draw, glContext().surface());
    EXPECT_EQ(gSwitches[1].read, glContext().surface());
    EXPECT_EQ(gSwitches[1].context, glContext().context());
    EXPECT_EQ(gSwitches[1].currentBefore, EGL_NO_CONTEXT);  // what the beauty library ran with
    EXPECT_EQ(exact("error, ret = 1280"), 1);
    const standin_egl::Context& gl = glContext();
    EXPECT_EQ(exact("process in gl_eglEnv: " +
                    pointers({gl.display(), gl.surface(), gl.surface(), gl.context(), nullptr})),
              1);
    EXPECT_EQ(exact("1-process local eglEnv(localEglDisplay, localEglSurfaceDraw, localEglSurfaceRead, localEglContext): " +
                    pointers({gl.display(), gl.surface(), gl.surface(), gl.context()})),
              1);
    EXPECT_EQ(matching("tex_hw_oes = [1-9][0-9]*"), 1);
    EXPECT_EQ(exact("2-texID before copyAlpha: texID: " + std::to_string(texIn_) + ", " + std::to_string(texOut_) +
                    ", texW/H: 64, 48"),
              1);
    EXPECT_EQ(logged("texRGBA: "), 0);  // the alpha merge is an ID photo's
    EXPECT_EQ(exact("1-texID: " + std::to_string(texIn_) + ", " + std::to_string(texOut_) +
                    ", texture w/h: 64, 48, funcType = 0, gl_iFaceBeautyVersion = 1, bMorphAlphaFlag = 0"),
              1);
    EXPECT_EQ(matching("hwbuffer w/h/stride/scanline: 64, 48, [0-9]+, [0-9]+"), 1);
    EXPECT_EQ(logged("doIpuFaceBeautyProcess failed"), 0);
    EXPECT_EQ(eglGetCurrentContext(), glContext().context());
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), glContext().surface());
    EXPECT_EQ(gl_algoProcessData.dizInputBuff[0].imageBuffer, image_.buffer);
    const std::vector<uint8_t> out = output();
    ASSERT_EQ(out.size(), input_.size());
    auto at = [&out](int x, int y) { return out[(static_cast<size_t>(y) * kWidth + x) * 4]; };
    EXPECT_NEAR(at(2, 2), facetest::kBackground, 1);  // outside the face: the image as it was
    EXPECT_GT(at(30, 20), facetest::kMarker + 2);      // inside: brightened by the beauty library
    EXPECT_EQ(out[3], 255);
}

// A driver may name the imported copy 1: the conversion still reads it, and the clean-up deletes it.
bool gNameOneFree = false;

TEST_F(BeautyRun, AnImportedCopyNamedOneIsConvertedAndDeleted) {
    // The caller's textures anew, so that no texture of this context is named 1.
    GLuint in = standin_egl::makeTexture(kWidth, kHeight, input_), out = standin_egl::makeTexture(kWidth, kHeight);
    glDeleteTextures(1, &texIn_);
    glDeleteTextures(1, &texOut_);
    texIn_ = in, texOut_ = out;
    holder_->set<int>("init_data_input_texture_id", static_cast<int>(texIn_));
    holder_->set<int>("init_data_output_texture_id", static_cast<int>(texOut_));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texOut_, 0);
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(process(0), 0);
    ASSERT_FALSE(glIsTexture(1));
    forget();
    gNameOneFree = true;
    int status = 0;
    {
        fbipu::Patched<PFNGLGENTEXTURESPROC> first(&android::FbIpuGles::GenTextures, [](GLsizei n, GLuint* names) {
            glGenTextures(n, names);
            if (n != 1 || !gNameOneFree) return;
            gNameOneFree = false;
            glDeleteTextures(1, names);
            names[0] = 1;
        });
        status = beauty();
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(exact("tex_hw_oes = 1"), 1);
    EXPECT_FALSE(glIsTexture(1));
    const std::vector<uint8_t> result = output();
    ASSERT_EQ(result.size(), input_.size());
    EXPECT_GT(result[(20 * kWidth + 30) * 4], facetest::kMarker + 2);  // the face brightened
}

// A failing beauty library: its status comes back (not the clean-up's), with the recorded
// context current and the record naming the gallery image again.
// Binding the recorded environment again: the registration's context, or none when nothing was
// recorded.
TEST_F(BeautyRun, RecordedEnvironmentOrNoneIsBound) {
    ASSERT_EQ(registerType(1), 0);
    android::faceedit::unbindContext();
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    android::faceedit::bindRecordedEnv();
    EXPECT_EQ(eglGetCurrentContext(), glContext().context());
    const auto recorded = android::faceedit::gl_eglEnv;
    android::faceedit::gl_eglEnv = {};
    android::faceedit::bindRecordedEnv();
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    android::faceedit::gl_eglEnv = recorded;
    android::faceedit::bindRecordedEnv();
    EXPECT_EQ(eglGetCurrentContext(), glContext().context());
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), glContext().surface());
}

TEST_F(BeautyRun, FailingBeautyKeepsItsStatusAndTheContext) {
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(process(0), 0);
    // The beauty switch property turned off makes the process fail.
    g_PropEnableFlag = true;
    property_set("vendor.tavro.facebeatuty.open", "0");
    const int status = beauty();
    property_set("vendor.tavro.facebeatuty.open", "");
    g_PropEnableFlag = false;
    EXPECT_EQ(status, -1);
    EXPECT_EQ(result("processImage"), std::to_string(status));
    EXPECT_EQ(logged("faceBeautyProcess failed, state=" + std::to_string(status)), 1);
    EXPECT_EQ(exact("doIpuFaceBeautyProcess failed, state: -1"), 1);
    EXPECT_EQ(eglGetCurrentContext(), glContext().context());
    EXPECT_EQ(eglGetCurrentSurface(EGL_READ), glContext().surface());
    EXPECT_EQ(gl_algoProcessData.dizInputBuff[0].imageBuffer, image_.buffer);
    // A later face-information run reads the gallery image, not the released copy.
    EXPECT_EQ(process(0), 0);
    EXPECT_EQ(result("processImage", "has_face"), "1");
    // The beauty library without its handle fails the preprocess: the process does not run.
    android::faceBeautyUnregister(&gl_algoProcessData);
    forget();
    EXPECT_EQ(beauty(), -2);
    EXPECT_EQ(exact("faceBeautyPreprocess failed, state = -2"), 1);
    EXPECT_EQ(exact("doIpuFaceBeautyProcess failed, state: -2"), 1);
    EXPECT_EQ(logged("faceBeautyProcess failed"), 0);
    EXPECT_EQ(eglGetCurrentContext(), glContext().context());
    EXPECT_EQ(gl_algoProcessData.dizInputBuff[0].imageBuffer, image_.buffer);
}

TEST_F(BeautyRun, NoGalleryImageStopsTheRun) {
    ASSERT_EQ(registerType(1), 0);
    void* image = android::faceedit::gl_hwBufferNv21;
    android::faceedit::gl_hwBufferNv21 = nullptr;
    forget();
    EXPECT_EQ(beauty(), 769);
    android::faceedit::gl_hwBufferNv21 = image;
    EXPECT_EQ(exact("gl_hwBufferNv21 is nullptr"), 1);
    EXPECT_EQ(logged("faceBeautyPreprocess"), 0);
}

TEST_F(BeautyRun, IdPhotoKeepsItsAlpha) {
    holder_->set<int>("input_function_type", 1);
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(android::faceedit::gl_iFaceBeautyVersion, 1);
    ASSERT_EQ(process(0), 0);
    EXPECT_EQ(beauty(), 0);
    EXPECT_EQ(gl_algoProcessData.pRearDepthInfo, nullptr);  // the run's depth record is gone
    EXPECT_EQ(logged("bMorphAlphaFlag = 1"), 1);
    EXPECT_EQ(matching("texRGBA: [1-9][0-9]*, fboRGBA: [1-9][0-9]*, fboOutTex: [1-9][0-9]*"), 1);
    EXPECT_EQ(matching("tex_hw_oes = [1-9][0-9]*"), 1);
    const std::vector<uint8_t> out = output();
    ASSERT_EQ(out.size(), input_.size());
    int wrongAlpha = 0;
    for (size_t i = 3; i < out.size(); i += 4) wrongAlpha += out[i] != input_[i];
    EXPECT_EQ(wrongAlpha, 0);
    EXPECT_GT(out[(20 * kWidth + 30) * 4], facetest::kMarker + 2);
}

// The textures of the ID photo's way back, in the order they are made: the alpha plane, the
// imported copy, the RGBA target. A driver failing to make one stops the run with its error.
int gTexturesLeft = 0;  // names made before the failing one

TEST_F(BeautyRun, IdPhotoTexturesTheDriverRefuses) {
    holder_->set<int>("input_function_type", 1);
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(process(0), 0);
    // The alpha upload hands back the driver's error; the import and the target their code 2.
    const struct {
        int status;
        const char* line;
    } rows[] = {{1280, "LoadTexture alpha failed, state=1280"},
                {2, "hwBuffer2OES.process failed, state=2"},
                {2, "GL_CreateTexture texRGBA failed, state=2"}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(rows[k].line);
        forget();
        gTexturesLeft = k;
        int status = 0;
        {
            fbipu::Patched<PFNGLGENTEXTURESPROC> erring(&android::FbIpuGles::GenTextures, [](GLsizei n, GLuint* names) {
                glGenTextures(n, names);
                if (gTexturesLeft-- == 0) glBindTexture(0x1234, 0);  // GL_INVALID_ENUM
            });
            status = beauty();
        }
        EXPECT_EQ(status, rows[k].status);
        EXPECT_EQ(exact(rows[k].line), 1);
        EXPECT_EQ(eglGetCurrentContext(), glContext().context());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Framebuffers in the order they are made: the input texture's download, then the two of the
// alpha merge. The driver's error is the run's status.
int gFramebuffersLeft = 0;

TEST_F(BeautyRun, IdPhotoFramebuffersTheDriverRefuses) {
    holder_->set<int>("input_function_type", 1);
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(process(0), 0);
    const char* const lines[] = {"downloadTexture failed, state=1280", "GL_CreateFBO fboRGBA failed, state=1280",
                                 "GL_CreateFBO fboOutTex failed, state=1280"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(lines[k]);
        forget();
        gFramebuffersLeft = k;
        int status = 0;
        {
            fbipu::Patched<PFNGLGENFRAMEBUFFERSPROC> erring(&android::FbIpuGles::GenFramebuffers,
                                                            [](GLsizei n, GLuint* names) {
                                                                glGenFramebuffers(n, names);
                                                                if (gFramebuffersLeft-- == 0) glBindTexture(0x1234, 0);
                                                            });
            status = beauty();
        }
        EXPECT_EQ(status, 1280);
        EXPECT_EQ(exact(lines[k]), 1);
        EXPECT_EQ(eglGetCurrentContext(), glContext().context());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// An error pending when the output's framebuffer is to be made: that framebuffer is never made,
// and the clean-up deletes only framebuffers the run made.
std::vector<GLuint> gMade, gDeleted;
bool gArmed = false;

TEST_F(BeautyRun, IdPhotoOutputFramebufferNeverMadeIsNotDeleted) {
    holder_->set<int>("input_function_type", 1);
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(process(0), 0);
    forget();
    gMade.clear(), gDeleted.clear();
    gFramebuffersLeft = 1;  // the alpha merge's first framebuffer
    int status = 0;
    {
        fbipu::Patched<PFNGLGENFRAMEBUFFERSPROC> made(&android::FbIpuGles::GenFramebuffers, [](GLsizei n, GLuint* names) {
            glGenFramebuffers(n, names);
            gMade.insert(gMade.end(), names, names + n);
            if (gFramebuffersLeft-- == 0) gArmed = true;
        });
        fbipu::Patched<PFNGLCHECKFRAMEBUFFERSTATUSPROC> status2(&android::FbIpuGles::CheckFramebufferStatus, [](GLenum target) {
            const GLenum s = glCheckFramebufferStatus(target);
            if (gArmed) glBindTexture(0x1234, 0);  // left pending for the next step
            gArmed = false;
            return s;
        });
        fbipu::Patched<PFNGLDELETEFRAMEBUFFERSPROC> deleted(&android::FbIpuGles::DeleteFramebuffers, [](GLsizei n, const GLuint* names) {
            gDeleted.insert(gDeleted.end(), names, names + n);
            glDeleteFramebuffers(n, names);
        });
        status = beauty();
    }
    EXPECT_EQ(status, 1280);
    EXPECT_EQ(exact("GL_CreateFBO fboOutTex failed, state=1280"), 1);
    for (GLuint name : gDeleted) EXPECT_NE(std::find(gMade.begin(), gMade.end(), name), gMade.end()) << name;
    EXPECT_EQ(eglGetCurrentContext(), glContext().context());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The two draws of the way back: the conversion into the RGBA target, then the alpha merge; a
// draw the driver refuses fails its step with code 2.
int gDrawsLeft = 0;

TEST_F(BeautyRun, IdPhotoDrawsTheDriverRefuses) {
    holder_->set<int>("input_function_type", 1);
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(process(0), 0);
    const char* const lines[] = {"yuv420spTex2rgbaTex failed, state=2", "copyAlpha failed, state=2"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(lines[k]);
        forget();
        gDrawsLeft = k;
        int status = 0;
        {
            fbipu::Patched<PFNGLDRAWARRAYSPROC> erring(&android::FbIpuGles::DrawArrays, [](GLenum mode, GLint first, GLsizei n) {
                glDrawArrays(mode, first, n);
                if (gDrawsLeft-- == 0) glBindTexture(0x1234, 0);
            });
            status = beauty();
        }
        EXPECT_EQ(status, 2);
        EXPECT_EQ(exact(lines[k]), 1);
        EXPECT_EQ(eglGetCurrentContext(), glContext().context());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Deletions the driver reports an error for: each texture's line, then both framebuffers' with
// the last error.
TEST_F(BeautyRun, IdPhotoCleanUpReportsDeletionErrors) {
    holder_->set<int>("input_function_type", 1);
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(process(0), 0);
    forget();
    {
        fbipu::Patched<PFNGLDELETETEXTURESPROC> erring(&android::FbIpuGles::DeleteTextures, [](GLsizei n, const GLuint* names) {
            glDeleteTextures(n, names);
            glBindTexture(0x1234, 0);
        });
        beauty();
    }
    for (const char* line : {"glDeleteTextures texidAlpha fail, state: 1280", "glDeleteTextures tex_hw_oes fail, state: 1280",
                             "glDeleteTextures texRGBA fail, state: 1280", "glDeleteFramebuffers fboRGBA fail, state: 1280",
                             "glDeleteFramebuffers fboOutTex fail, state: 1280"})
        EXPECT_EQ(exact(line), 1) << line;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BeautyRun, IdPhotoInTheFirstGenerationIsCopied) {
    holder_->set<int>("input_function_type", 1);
    ASSERT_EQ(registerType(1), 0);
    android::faceedit::gl_iFaceBeautyVersion = 0;  // as a first-generation registration leaves it
    EXPECT_EQ(beauty(), 0);
    EXPECT_EQ(logged("FUNC_TYPE_ID_PHOTO and ipuFaceBeautyVersion::IPU_FACEBEAUTY_V0, copy texture and return"), 1);
    EXPECT_EQ(output(), input_);
}

// Dump files of both runs, by name, in the gallery's dump folder under the device root. The
// buffers are padded (stride 128, scanline 64), so names with the buffer's layout differ from
// names with the texture's size.
TEST_F(BeautyRun, DumpsWhenSwitchedOn) {
    const std::string folder = root().root() + "/data/data/com.belvane.gallery3d/files/component/facebeautyipu";
    facetest::FaceRoot::mkdirs(folder);
    struct PaddedLayout {
        PaddedLayout() : kept(DizHostBuffers::defaultLayout()) { DizHostBuffers::setDefaultLayout({128, 64, 0}); }
        ~PaddedLayout() { DizHostBuffers::setDefaultLayout(kept); }
        DizHostLayoutConfig kept;
    } layout;
    GalleryImage padded;
    holder_->setValue("input_image_data", padded.handle());
    g_PropEnableFlag = true;
    property_set("vendor.tavro.facebeatuty.ipu.dump", "true");
    holder_->set<int>("input_function_type", 1);
    ASSERT_EQ(registerType(1), 0);
    EXPECT_EQ(process(0), 0);
    EXPECT_EQ(beauty(), 0);
    property_set("vendor.tavro.facebeatuty.ipu.dump", "");
    g_PropEnableFlag = false;
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
        closedir(d);
    }
    const char* const wanted[] = {"faceinfo_input_64x48_128x64.nv21", "faceinfo_ffd_64x48_128x64.gray",
                                  "facebeauty_input_64x48_128x64.nv21", "facebeauty_inTexture_64x48_64x48.bmp",
                                  "alpha_in_64x48_128x64.gray", "facebeauty_output_64x48_128x64.nv21",
                                  "alpha_out_64x48_128x64.gray", "texRGBA_64x48_128x64.bmp", "outTex_64x48_64x48.bmp"};
    for (const char* w : wanted) {
        int found = 0;
        for (const std::string& n : names) found += n.size() > std::strlen(w) && n.compare(n.size() - std::strlen(w), std::string::npos, w) == 0;
        EXPECT_EQ(found, 1) << w;
    }
    // The bytes of the dump whose name ends in tail ("" when there is none).
    auto dumped = [&](const std::string& tail) {
        std::vector<uint8_t> bytes;
        for (const std::string& n : names)
            if (n.size() > tail.size() && n.compare(n.size() - tail.size(), std::string::npos, tail) == 0) {
                std::ifstream in(folder + "/" + n, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return bytes;
    };
    // The input alpha laid out in the copy's padded rows: the texture's alpha, zero in the padding.
    const std::vector<uint8_t> alpha = dumped("alpha_in_64x48_128x64.gray");
    ASSERT_EQ(alpha.size(), 128u * 64u);
    for (size_t y = 0; y < 64; ++y)
        for (size_t x = 0; x < 128; ++x)
            ASSERT_EQ(alpha[y * 128 + x], x < kWidth && y < kHeight ? (y * kWidth + x) % 251 : 0) << x << "," << y;
    EXPECT_EQ(logged("faceinfo bDump = 1"), 1);
    EXPECT_EQ(logged("facebeauty bDump = 1"), 1);
    // The conversion is given the copy's padded rows.
    EXPECT_EQ(exact("hwbufer: width: 64, height:48, hwbufer: stride: 128,scanline:64"), 1);
    const std::string at = "/data/data/com\\.belvane\\.gallery3d/files/component/facebeautyipu/.*";
    EXPECT_EQ(matching("dump facebeauty_input hwBuffer path = " + at + "facebeauty_input_64x48_128x64\\.nv21"), 1);
    EXPECT_EQ(matching("dump inputTexture path = " + at + "facebeauty_inTexture_64x48_64x48\\.bmp"), 1);
    EXPECT_EQ(matching("dump input alpha path = " + at + "alpha_in_64x48_128x64\\.gray"), 1);
    EXPECT_EQ(matching("dump facebeauty_output hwBuffer path = " + at + "facebeauty_output_64x48_128x64\\.nv21"), 1);
    EXPECT_EQ(matching("dump output alpha path = " + at + "alpha_out_64x48_128x64\\.gray"), 1);
    // The skin mask's dump: width x height, stride x scanline, each byte times 40 kept to 8 bits
    // (this fixture runs no skin detector: the mask is empty).
    const SkinMaskData* mask = android::faceedit::gl_algoProcessData.pSnapFaceInfo->skinMaskData;
    ASSERT_NE(mask, nullptr);
    const std::string maskName = "faceinfo_mask_" + std::to_string(mask->width) + "x" + std::to_string(mask->height) +
                                 "_" + std::to_string(mask->stride) + "x" + std::to_string(mask->scanline) + ".gray";
    const std::vector<uint8_t> maskBytes = dumped(maskName);
    const size_t size = static_cast<size_t>(mask->stride) * static_cast<size_t>(mask->scanline);
    ASSERT_EQ(maskBytes.size(), size) << maskName;
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(maskBytes[i], static_cast<uint8_t>(mask->Y[i] * 40)) << i;
    // A block whose mask is left to the hybrid raw and missing: the mask dump is only logged.
    SnapFaceInfo* block = android::faceedit::gl_algoProcessData.pSnapFaceInfo;
    SkinMaskData* kept = block->skinMaskData;
    block->skinMaskData = nullptr;
    block->useHybridrawSkinMask = 1;
    g_PropEnableFlag = true;
    property_set("vendor.tavro.facebeatuty.ipu.dump", "true");
    forget();
    EXPECT_EQ(process(0), 0);
    property_set("vendor.tavro.facebeatuty.ipu.dump", "");
    g_PropEnableFlag = false;
    block->useHybridrawSkinMask = 0;
    block->skinMaskData = kept;
    EXPECT_EQ(exact("gl_algoProcessData.pAlgoDetectResult skinmask is nullptr: " + pointers({block, nullptr, nullptr}) + " "),
              1);
    // A buffer without planes writes nothing.
    forget();
    char nowhere[] = "/data/data/com.belvane.gallery3d/files/component/facebeautyipu/none.nv21";
    android::dumpHwBuffer(nullptr, nowhere);
    EXPECT_EQ(matching("image plane is NULL, pPlane\\[0\\]: (\\(nil\\)|0x0)"), 1);
    EXPECT_NE(access((folder + "/none.nv21").c_str(), F_OK), 0);
    android::ipuFaceEditUnregister(holder_);  // before the padded image goes
}

// Errors left pending at each point where the run reads glGetError: every one is logged there,
// between the step before and the step after, and the run goes on. A scripted error is handed
// to a read after its trigger: a line, or the first GL_TEXTURE_2D unbind after a line (the
// closing unbinds of the two passes, which read no error after them).
struct PendingError {
    const char* after;
    bool atUnbind;
    int skip;  // reads after the trigger to let by (the step's own helpers read too)
    GLenum code;
    const char* before;  // logged after the read
    bool armed = false, given = false;
    int left = 0;
};
std::vector<PendingError>* gPending = nullptr;
LogCapture* gRunLog = nullptr;
std::vector<std::string> gRunLines;

void armPending(bool unbind) {
    for (PendingError& p : *gPending)
        if (!p.armed && p.atUnbind == unbind && !gRunLines.empty() && gRunLines.back().rfind(p.after, 0) == 0) {
            p.armed = true;
            p.left = p.skip;
        }
}

void drainRunLog() {
    for (LogLine& l : gRunLog->take()) {
        gRunLines.push_back(messageAt(l.text).value_or(l.text));
        armPending(false);
    }
}

TEST_F(BeautyRun, PendingGlErrorsAreLoggedWhereTheRunReadsThem) {
    struct Case {
        int functionType;
        std::vector<PendingError> rows;
    };
    std::vector<Case> cases = {
        {0,
         {{"process in gl_eglEnv: ", false, 0, 1001, "1-process local eglEnv("},
          {"dump inputTexture path = ", false, 0, 1013, "dump facebeauty_output hwBuffer path = "},
          {"dump facebeauty_output hwBuffer path = ", false, 0, 1014, "tex_hw_oes = "},
          {"tex_hw_oes = ", false, 0, 1016, "hwbufer: width: "},
          {"hwbufer: width: ", true, 0, 1018, "2-texID before copyAlpha: "},
          {"2-texID before copyAlpha: ", false, 0, 1020, "dump outTex path = "}}},
        {1,
         {{"process in gl_eglEnv: ", false, 0, 1101, "1-process local eglEnv("},
          {"dump input alpha path = ", false, 0, 1113, "dump facebeauty_output hwBuffer path = "},
          {"dump output alpha path = ", false, 0, 1114, "tex_hw_oes = "},
          // After the alpha texture's two reads of its own.
          {"dump output alpha path = ", false, 3, 1115, "tex_hw_oes = "},
          {"tex_hw_oes = ", false, 0, 1116, "texRGBA: "},
          {"texRGBA: ", false, 0, 1117, "hwbufer: width: "},
          {"hwbufer: width: ", true, 0, 1118, "dump texRGBA path = "},
          {"2-texID before copyAlpha: ", true, 0, 1120, "dump outTex path = "}}},
    };
    ASSERT_EQ(registerType(1), 0);
    ASSERT_EQ(process(0), 0);
    const std::string folder = root().root() + "/data/data/com.belvane.gallery3d/files/component/facebeautyipu";
    facetest::FaceRoot::mkdirs(folder);
    for (Case& c : cases) {
        SCOPED_TRACE(c.functionType);
        holder_->set<int>("input_function_type", c.functionType);
        forget();
        gRunLog = &log_;
        gPending = &c.rows;
        gRunLines.clear();
        g_PropEnableFlag = true;
        property_set("vendor.tavro.facebeatuty.ipu.dump", "true");
        int status = -1;
        {
            fbipu::Patched<PFNGLGETERRORPROC> reads(&android::FbIpuGles::GetError, []() -> GLenum {
                drainRunLog();
                GLenum code = GL_NO_ERROR;
                for (PendingError& p : *gPending) {
                    if (!p.armed || p.given) continue;
                    if (p.left > 0) {
                        --p.left;
                    } else if (code == GL_NO_ERROR) {
                        p.given = true;
                        code = p.code;
                    }
                }
                return code != GL_NO_ERROR ? code : fbipu::Patched<PFNGLGETERRORPROC>::real_();
            });
            fbipu::Patched<PFNGLBINDTEXTUREPROC> unbind(&android::FbIpuGles::BindTexture, [](GLenum target, GLuint name) {
                fbipu::Patched<PFNGLBINDTEXTUREPROC>::real_(target, name);
                drainRunLog();
                if (target == GL_TEXTURE_2D && name == 0) armPending(true);
            });
            status = beauty();
            drainRunLog();
        }
        property_set("vendor.tavro.facebeatuty.ipu.dump", "");
        g_PropEnableFlag = false;
        gRunLog = nullptr;
        gPending = nullptr;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(result("processImage"), "0");
        const auto first = [](const std::string& head) {
            for (size_t i = 0; i < gRunLines.size(); ++i)
                if (gRunLines[i].rfind(head, 0) == 0) return static_cast<long>(i);
            return -1L;
        };
        size_t errors = 0;
        for (const std::string& l : gRunLines) errors += l.rfind("error, ret = ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(errors, c.rows.size());
        for (const PendingError& p : c.rows) {
            const std::string line = "error, ret = " + std::to_string(p.code);
            SCOPED_TRACE(line);
            EXPECT_TRUE(p.given);
            EXPECT_EQ(std::count(gRunLines.begin(), gRunLines.end(), line), 1);
            const long at = first(line);
            EXPECT_LT(first(p.after), at);
            EXPECT_LT(at, first(p.before));
        }
        for (const std::string& l : gRunLines)
            EXPECT_TRUE(l.find("failed") == std::string::npos && l.find("fail, state") == std::string::npos) << l;
        EXPECT_EQ(eglGetCurrentContext(), glContext().context());
        const std::vector<uint8_t> out = output();
        ASSERT_EQ(out.size(), input_.size());
        EXPECT_GT(out[(20 * kWidth + 30) * 4], facetest::kMarker + 2);  // the face brightened all the same
    }
}

TEST_F(BeautyRun, WorkingBufferFailures) {
    struct Case {
        int functionType;
        DIZMemTrace::Kind kind;
        int nth;
        int status;
        const char* line;
        int emptyLock = 0;   // the nth plane lock from now shows no rows (the copy's is the third)
        int narrowLock = 0;  // the nth plane lock from now shows rows of no pixels
    };
    const Case cases[] = {
        {0, DIZMemTrace::Kind::HardwareBuff, 1, 2, "copyHWBuffer failed, state=2"},
        {1, DIZMemTrace::Kind::Native, 0, 1039, "DIZ_MEM_MALLOC lenAlphaPad: 0 or lenRGBA: 12288 < 1", 3},
        {1, DIZMemTrace::Kind::Native, 0, 1039, "DIZ_MEM_MALLOC lenAlpha < 1", 0, 3},
        {1, DIZMemTrace::Kind::Native, 1, 1039, "DIZ_MEM_MALLOC ptrRGBA failed, ptrRGBA=(\\(nil\\)|0x0)"},
        {1, DIZMemTrace::Kind::Native, 2, 1039, "DIZ_MEM_MALLOC ptrAlphaPad failed, ptrAlphaPad=(\\(nil\\)|0x0)"},
        // ptrAlpha: the first after the beauty library's own ten.
        {1, DIZMemTrace::Kind::Native, 13, 1039, "DIZ_MEM_MALLOC ptrAlpha failed, ptrAlpha=(\\(nil\\)|0x0)"},
    };
    ASSERT_EQ(registerType(1), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        holder_->set<int>("input_function_type", c.functionType);
        forget();
        DIZMemTrace::failNthAllocation(c.nth, c.kind);
        dizhost_misreport_scanline_on_nth_lock(c.emptyLock, 0);
        DizHostBuffers::misreportWidthOnNthLock(c.narrowLock, 0);
        EXPECT_EQ(beauty(), c.status);
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(matching(c.line), 1);
        EXPECT_EQ(eglGetCurrentContext(), glContext().context());
        EXPECT_EQ(gl_algoProcessData.dizInputBuff[0].imageBuffer, image_.buffer);
        EXPECT_EQ(gl_algoProcessData.pRearDepthInfo, nullptr);
    }
}

}  // namespace
}  // namespace faceedittest
