// The gallery-edit conversion passes and the hardware-buffer import on a real GLES context, with
// NV21 host buffers imported through the process's image layer.
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizandroid/EglImageShim.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "facebeauty/ipu/FbIpuEgl.h"
#include "facebeauty/ipu/hwbuffer2oes/HWBuffer2OESIPU.h"
#include "facebeauty/ipu/hwbuffer2oes/TexConvertIPU.h"
#include "fbipu_fixture.h"
#include "gles_patch.h"
#include "standin_egl.h"

namespace {

// GL_TEXTURE_EXTERNAL_OES, the texture target the imported buffers are bound to; the filter and
// wrap test also imports onto GL_TEXTURE_2D.
constexpr GLenum kOes = 0x8D65;

// Counts by emptying the log, so a second call sees just the lines logged since the first. To look
// for two texts in the same lines, take the log once and search that copy, as the refusal test
// does.
int linesWith(LogCapture& log, const std::string& text) {
    int n = 0;
    for (const LogLine& l : log.take()) n += l.text.find(text) != std::string::npos;
    return n;
}

// glGetError hands back one recorded error per call, hence the loop. The passes and the import
// refuse to run while an error is pending, so one left by earlier code would fail the next test.
void drainGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

// An NV21 host buffer whose luma and chroma come from the two functions.
template <typename Luma, typename Chroma>
void* nv21Buffer(int w, int h, Luma luma, Chroma chroma) {
    void* buffer = nullptr;
    EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(uint32_t(w), uint32_t(h), 17, &buffer, 0x20003, "convert", 1), 0);
    DizBufferPlanes p;
    EXPECT_EQ(camDizBufferLockPlanes(buffer, &p, 0x33, -1), 0);
    auto* y = static_cast<uint8_t*>(p.planes[0].data);
    auto* vu = static_cast<uint8_t*>(p.planes[1].data);
    // Rows are addressed by the plane's own stride and not by w, because a locked buffer may pad
    // its rows.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) y[size_t(r) * p.planes[0].rowStride + size_t(c)] = luma(r, c);
    // Each chroma pair covers 2 x 2 luma samples and odd sizes round up: 1001 x 751 luma has 501 x
    // 376 pairs, the last column and row covering a single luma sample across their short side.
    for (int r = 0; r < (h + 1) / 2; ++r)
        for (int c = 0; c < (w + 1) / 2; ++c) {
            uint8_t cb = 0, cr = 0;
            chroma(r, c, &cb, &cr);
            uint8_t* pair = vu + size_t(r) * p.planes[1].rowStride + size_t(c) * 2;
            // NV21 stores Cr before Cb. The generator hands them over as cb, cr, so the swap
            // happens here and callers never deal with the byte order.
            pair[0] = cr;
            pair[1] = cb;
        }
    camDizBufferUnlock(buffer);
    return buffer;
}

// With every sample equal, neither linear filtering nor chroma position can change the result, so
// a test on such a buffer checks the colour arithmetic alone.
void* flatNv21(int w, int h, uint8_t y, uint8_t cb, uint8_t cr) {
    return nv21Buffer(
        w, h, [y](int, int) { return y; },
        [cb, cr](int, int, uint8_t* u, uint8_t* v) {
            *u = cb;
            *v = cr;
        });
}

// The clamp must come before the cast, as a value outside 0 to 255 does not fit uint8_t. For
// example 1.698 becomes 1.0 and then 255, and -0.7 becomes 0.
uint8_t unit8(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// Full-range BT.601 of one 8-bit sample, as RGB.
void bt601(uint8_t y, uint8_t cb, uint8_t cr, uint8_t* rgb) {
    // 128 is neutral chroma. For y 90, cb 200, cr 40 the offsets are 72 and -88, so R is 90 -
    // 123.4, clamped to 0, G is 90 - 24.8 + 62.8 = 128, and B is 90 + 127.6, rounded to 218.
    const double Y = y / 255.0, U = (cb - 128) / 255.0, V = (cr - 128) / 255.0;
    rgb[0] = unit8(Y + 1.402 * V);
    rgb[1] = unit8(Y - 0.344 * U - 0.714 * V);
    rgb[2] = unit8(Y + 1.772 * U);
}

// The conversion context and a w x h RGBA target with its framebuffer, for one test.
struct Target {
    int w, h;
    GLuint texture = 0, framebuffer = 0;
    // Every byte of the texture starts as fill. A test picks a value its pass would not produce,
    // so pixels left unwritten stand out.
    Target(int width, int height, uint8_t fill = 0) : w(width), h(height) {
        texture = standin_egl::makeTexture(w, h, std::vector<uint8_t>(size_t(w) * h * 4, fill));
        EXPECT_EQ(android::GL_CreateFBO(texture, &framebuffer, GL_TEXTURE_2D), 0);
    }
    // Needs the context that made the two names to be current. The object owns both names, which
    // is why convert() takes it by reference: a copy would delete them again.
    ~Target() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    std::vector<uint8_t> pixels() const { return standin_egl::readTexture(texture, w, h); }
};

struct FbIpuConvert : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(fbipu::glContext().ok());
        // Clears errors left by an earlier test, since all tests of the suite share one context.
        drainGlErrors();
        data = android::initTexConvert("/mnt/wexa/shader/fb_binary/");
        ASSERT_NE(data, nullptr);
    }
    // gtest runs this even when an ASSERT in SetUp failed. The record is then still null, which
    // uninitTexConvert accepts by logging a line.
    void TearDown() override { android::uninitTexConvert(data); }
    // Imports buffer and converts it into target by formula; the status of the pass.
    int convert(void* buffer, const Target& target, int formula) {
        // A new importer for each call, so no image is held over from one conversion to the next.
        // The import is checked with EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        android::HWBuffer2OES import;
        GLuint oes = 0;
        EXPECT_EQ(import.process(static_cast<AHardwareBuffer*>(buffer), kOes, &oes), 0);
        // The last argument, true, says that the second argument is a framebuffer name. Source and
        // target sizes are equal, so each target pixel matches one luma sample.
        const int status = android::yuv420spTex2rgbaTex(oes, target.framebuffer, target.w, target.h, target.w,
                                                        target.h, data, formula, true);
        import.release();
        // Releasing the importer destroys its image but leaves the texture, which belongs to the
        // caller.
        glDeleteTextures(1, &oes);
        return status;
    }
    android::TexConvertData* data = nullptr;
};

TEST_F(FbIpuConvert, FormulaTypesOnFlatSamples) {
    EXPECT_NE(data->yuv2RgbaProgram.get_id(), 0u);
    EXPECT_NE(data->copyAlphaProgram.get_id(), 0u);
    EXPECT_STREQ(data->cacheDir, "/mnt/wexa/shader/fb_binary/");
    // One flat input and the pixel expected from it. Formulas 0 and 7 pass Y, Cb and Cr through as
    // R, G and B; formulas 1 and 2 convert. An r of -2 means that the colour is taken from bt601()
    // instead of the row.
    struct Row {
        uint8_t y, cb, cr;
        int formula;
        int r, g, b, a;  // a -1: not written by the formula
    };
    // Type 1 without the YUV sampling extension uses the same full-range BT.601 as type 2.
    const Row rows[] = {
        {128, 128, 128, 2, 128, 128, 128, 255},
        {255, 255, 255, 2, 255, 121, 255, 255},  // G = 1 - 1.058 * 127/255
        {0, 0, 0, 2, 0, 135, 0, 255},
        {200, 60, 90, 0, 200, 60, 90, 255},
        {200, 60, 90, 7, 200, 60, 90, 255},
        {255, 255, 255, 1, 255, 121, 255, -1},
        {90, 200, 40, 1, -2, -2, -2, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.y) << "," << int(row.cb) << "," << int(row.cr) << " type "
                                        << row.formula);
        void* buffer = flatNv21(4, 2, row.y, row.cb, row.cr);
        // The fill of 9 is more than the tolerance away from every expected value in the table, so
        // an undrawn target cannot pass.
        Target out(4, 2, 9);
        ASSERT_EQ(convert(buffer, out, row.formula), 0);
        int want[4] = {row.r, row.g, row.b, row.a};
        // Only the three colour channels are replaced; alpha keeps the row's own value, here -1,
        // which the comparison below skips.
        if (row.r == -2) {
            uint8_t rgb[3];
            bt601(row.y, row.cb, row.cr, rgb);
            for (int c = 0; c < 3; ++c) want[c] = rgb[c];
        }
        const std::vector<uint8_t> px = out.pixels();
        // Negative expectations are skipped. The tolerance of 1 allows for the shader rounding
        // differently from the double arithmetic of bt601().
        for (size_t i = 0; i < px.size(); i += 4)
            for (int c = 0; c < 4; ++c)
                if (want[c] >= 0) EXPECT_NEAR(px[i + size_t(c)], want[c], 1) << "pixel " << i / 4 << " channel " << c;
        DIZMemTrace::HardwareBuff::release(buffer);
    }
}

TEST_F(FbIpuConvert, OddSizedNv21MatchesCpuBt601InBothTargetModes) {
    // Both sizes are odd, so the last column and row use a chroma pair that is only partly
    // covered, where a wrong rounding of the chroma size would show.
    const int w = 1001, h = 751;
    void* buffer = nv21Buffer(
        w, h, [](int r, int c) { return uint8_t((r * 3 + c * 5) & 0xFF); },
        [](int r, int c, uint8_t* cb, uint8_t* cr) {
            *cb = uint8_t((r * 7 + c) & 0xFF);
            *cr = uint8_t((255 - c * 3 + r) & 0xFF);
        });
    std::vector<uint8_t> want(size_t(w) * h * 3);
    {
        // The reference is computed from the bytes read back from the buffer, not from the
        // generators again, so it describes exactly what the import sees.
        DizBufferPlanes p;
        ASSERT_EQ(camDizBufferLockPlanes(buffer, &p, 0x33, -1), 0);
        const auto* y = static_cast<const uint8_t*>(p.planes[0].data);
        const auto* vu = static_cast<const uint8_t*>(p.planes[1].data);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                // Integer halving picks the pair that covers the pixel, with no blending between
                // pairs: pixels 998 and 999 share pair 499, and pixel 1000 uses pair 500. The
                // product by 2 is the byte size of a pair.
                const uint8_t* pair = vu + size_t(r / 2) * p.planes[1].rowStride + size_t(c / 2) * 2;
                bt601(y[size_t(r) * p.planes[0].rowStride + size_t(c)], pair[1], pair[0],
                      &want[(size_t(r) * w + size_t(c)) * 3]);
            }
        camDizBufferUnlock(buffer);
    }
    // Used for both target modes. An ASSERT in here leaves the lambda but not the test, so the
    // second mode is still checked after a failure in the first.
    auto check = [&](const std::vector<uint8_t>& px) {
        ASSERT_EQ(px.size(), size_t(w) * h * 4);
        int worst = 0;
        size_t at = 0;
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(px[i * 4 + size_t(c)]) - int(want[i * 3 + size_t(c)]));
                // Keeps the largest difference and its pixel index, so a wrong conversion gives
                // one message with a position instead of up to 751751 of them.
                if (d > worst) worst = d, at = i;
            }
            ASSERT_EQ(px[i * 4 + 3], 255) << "pixel " << i;
        }
        EXPECT_LE(worst, 1) << "at x " << at % size_t(w) << " y " << at / size_t(w);
    };

    Target framebufferMode(w, h);
    ASSERT_EQ(convert(buffer, framebufferMode, 2), 0);
    check(framebufferMode.pixels());

    // Texture mode draws into the framebuffer bound at the call.
    Target textureMode(w, h);
    android::HWBuffer2OES import;
    GLuint oes = 0;
    ASSERT_EQ(import.process(static_cast<AHardwareBuffer*>(buffer), kOes, &oes), 0);
    // The caller has to bind the framebuffer itself in this mode, because the pass is given the
    // texture name and not the framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, textureMode.framebuffer);
    {
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(android::yuv420spTex2rgbaTex(oes, textureMode.texture, w, h, w, h, data, 2, false), 0);
        EXPECT_EQ(linesWith(log, "()  hwbufer: width: 1001, height:751, hwbufer: stride: 1001,scanline:751"), 1);
    }
    // Starts at -1 so that a query that writes nothing is not mistaken for framebuffer 0.
    GLint boundFramebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    // The pass unbinds even the framebuffer that the caller bound, so a caller has to bind it
    // again before each pass in this mode.
    EXPECT_EQ(boundFramebuffer, 0);
    check(textureMode.pixels());
    import.release();
    glDeleteTextures(1, &oes);
    DIZMemTrace::HardwareBuff::release(buffer);
}

TEST_F(FbIpuConvert, PassesRefusePendingErrorsAndMissingRecords) {
    void* buffer = flatNv21(4, 2, 128, 128, 128);
    android::HWBuffer2OES import;
    GLuint oes = 0;
    ASSERT_EQ(import.process(static_cast<AHardwareBuffer*>(buffer), kOes, &oes), 0);
    Target out(4, 2, 7);
    GLuint alpha = standin_egl::makeTexture(4, 2);
    LogCapture log;
    // 0xFFFF is no valid capability, so this call does nothing but record GL_INVALID_ENUM, which
    // is the 1280 in the log lines.
    glEnable(0xFFFF);
    EXPECT_EQ(android::yuv420spTex2rgbaTex(oes, out.framebuffer, 4, 2, 4, 2, data, 2, true), 2);
    EXPECT_EQ(linesWith(log, "yuv420spTex2rgbaTex-in ERROR: 1280"), 1);
    // The refused pass has read the pending error and thereby cleared it, so it must be raised
    // anew for the second pass.
    glEnable(0xFFFF);
    EXPECT_EQ(android::copyAlpha(out.texture, alpha, out.framebuffer, 4, 2, data), 2);
    EXPECT_EQ(linesWith(log, "copyAlpha-in ERROR: 1280"), 1);
    EXPECT_EQ(out.pixels(), std::vector<uint8_t>(4 * 2 * 4, 7)) << "nothing cleared or drawn";

    EXPECT_EQ(android::yuv420spTex2rgbaTex(oes, out.framebuffer, 4, 2, 4, 2, nullptr, 2, true), 2);
    EXPECT_EQ(android::copyAlpha(out.texture, alpha, out.framebuffer, 4, 2, nullptr), 2);
    // One line from each of the two calls; the counts above have already emptied the log of
    // earlier lines.
    EXPECT_EQ(linesWith(log, "texConvertData is nullptr"), 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    import.release();
    glDeleteTextures(1, &oes);
    glDeleteTextures(1, &alpha);
    DIZMemTrace::HardwareBuff::release(buffer);
}

// A GL error at any of the copy-alpha pass's three checks ends it with 2 and one error line.
TEST_F(FbIpuConvert, CopyAlphaStopsAtAnErrorOfEachStep) {
    GLuint colourTex = standin_egl::makeTexture(4, 2), alphaTex = standin_egl::makeTexture(4, 2);
    Target out(4, 2, 7);
    using fbipu::Patched;
    // Expects one failed pass, then resets what it may leave: a further recorded error, or a bound
    // framebuffer, as the pass can end at different points. Without this, one step would disturb
    // the next.
    const auto run = [&](const char* step) {
        LogCapture log;
        EXPECT_EQ(android::copyAlpha(colourTex, alphaTex, out.framebuffer, 4, 2, data), 2) << step;
        EXPECT_EQ(linesWith(log, "copyAlpha ERROR: 1280"), 1) << step;
        drainGlErrors();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    {
        // The real call runs first and the error is raised after it, so the step's work is done
        // and its check finds the error. The lambda captures nothing, as it must convert to a
        // plain function pointer, and so reaches the real entry through the static real_.
        Patched<PFNGLCLEARPROC> erring(&android::FbIpuGles::Clear, [](GLbitfield mask) {
            Patched<PFNGLCLEARPROC>::real_(mask);
            glEnable(0xFFFF);
        });
        run("clear");
    }
    {
        // The scopes must not overlap. real_ exists once per function type, and GLbitfield and
        // GLenum are both unsigned int, so the Clear and ActiveTexture patches share it; nested,
        // the second would overwrite the first one's saved entry.
        Patched<PFNGLACTIVETEXTUREPROC> erring(&android::FbIpuGles::ActiveTexture, [](GLenum unit) {
            Patched<PFNGLACTIVETEXTUREPROC>::real_(unit);
            glEnable(0xFFFF);
        });
        run("texture units");
    }
    {
        // glFinish comes after the draw, so this error reaches the last check, when the pixels
        // have already been drawn.
        Patched<PFNGLFINISHPROC> erring(&android::FbIpuGles::Finish, [] {
            Patched<PFNGLFINISHPROC>::real_();
            glEnable(0xFFFF);
        });
        run("draw");
    }
    // With all patches undone the same arguments succeed and log nothing, which shows that the
    // failures above came from the raised errors.
    LogCapture log;
    EXPECT_EQ(android::copyAlpha(colourTex, alphaTex, out.framebuffer, 4, 2, data), 0);
    EXPECT_EQ(linesWith(log, "copyAlpha"), 0);
    glDeleteTextures(1, &colourTex);
    glDeleteTextures(1, &alphaTex);
}

TEST_F(FbIpuConvert, CopyAlphaTakesRgbFromOneTextureAndAlphaFromTheOthersRed) {
    const int w = 5, h = 3;
    // The 99 in the ramp's other channels and the 50 in the colour's alpha are decoys: either one
    // in the output shows that a channel was read from the wrong place.
    std::vector<uint8_t> colour(size_t(w) * h * 4), ramp(size_t(w) * h * 4, 99);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        colour[i * 4 + 0] = uint8_t(10 + i);
        colour[i * 4 + 1] = uint8_t(100 + i);
        colour[i * 4 + 2] = uint8_t(200 + i);
        colour[i * 4 + 3] = 50;
        // 15 pixels give 0, 17, up to 14 * 17 = 238, so each pixel has its own alpha and none
        // wraps past 255.
        ramp[i * 4] = uint8_t(i * 17);
    }
    // With alpha 0 everywhere the colours must still arrive unchanged, which would fail if the
    // pass blended or multiplied by alpha.
    std::vector<uint8_t> zeroRed = ramp;
    for (size_t i = 0; i < size_t(w) * h; ++i) zeroRed[i * 4] = 0;
    GLuint colourTex = standin_egl::makeTexture(w, h, colour);
    for (const std::vector<uint8_t>* alphaPixels : {&zeroRed, &ramp}) {
        GLuint alphaTex = standin_egl::makeTexture(w, h, *alphaPixels);
        Target out(w, h, 222);
        ASSERT_EQ(android::copyAlpha(colourTex, alphaTex, out.framebuffer, w, h, data), 0);
        // Left behind: framebuffer 0, no texture on units 0 to 2, unit 2 active.
        GLint active = 0, fbo = -1;
        // Read before the loop below, which itself changes the active unit.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        EXPECT_EQ(active, GLint(GL_TEXTURE2));
        EXPECT_EQ(fbo, 0);
        for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
            GLint bound = -1;
            glActiveTexture(unit);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(bound, 0) << "unit " << unit - GL_TEXTURE0;
        }
        glActiveTexture(GL_TEXTURE0);
        const std::vector<uint8_t> px = out.pixels();
        ASSERT_EQ(px.size(), colour.size());
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            SCOPED_TRACE(i);
            // Exact equality, unlike the YUV tests: 8-bit values are copied between textures of
            // the same size without arithmetic.
            for (int c = 0; c < 3; ++c) EXPECT_EQ(px[i * 4 + size_t(c)], colour[i * 4 + size_t(c)]);
            EXPECT_EQ(px[i * 4 + 3], (*alphaPixels)[i * 4]);
        }
        glDeleteTextures(1, &alphaTex);
    }
    glDeleteTextures(1, &colourTex);
}

TEST_F(FbIpuConvert, ImportReplacesItsImageAndLeavesTexturesToTheCaller) {
    void* first = flatNv21(6, 4, 10, 20, 30);
    void* second = flatNv21(6, 4, 40, 50, 60);
    // Images are counted against this baseline, so others alive in the process do not matter.
    const size_t liveBefore = standin_egl::liveBufferImages();
    android::HWBuffer2OES import;
    EXPECT_NE(import.mEGLDisplay, EGL_NO_DISPLAY);
    GLuint oes1 = 0, oes2 = 0;
    ASSERT_EQ(import.process(static_cast<AHardwareBuffer*>(first), kOes, &oes1), 0);
    const EGLImageKHR image1 = import.mEGLImageKHR;
    // A nonzero answer serves as the sign that the image is alive; after its destruction the same
    // handle gives 0.
    ASSERT_NE(dizeglimage::uploadTexture(image1), 0u);
    ASSERT_EQ(import.process(static_cast<AHardwareBuffer*>(second), kOes, &oes2), 0);
    EXPECT_NE(oes1, oes2);
    EXPECT_EQ(dizeglimage::uploadTexture(image1), 0u) << "the first image is destroyed";
    EXPECT_NE(dizeglimage::uploadTexture(import.mEGLImageKHR), 0u);
    // Two imports but one more live image, because the importer holds one at a time and destroys
    // the old one when it takes the new.
    EXPECT_EQ(standin_egl::liveBufferImages(), liveBefore + 1);
    EXPECT_TRUE(glIsTexture(oes1));
    // The second texture shows the second buffer (type 0 passes the sample through).
    Target out(6, 4);
    ASSERT_EQ(android::yuv420spTex2rgbaTex(oes2, out.framebuffer, 6, 4, 6, 4, data, 0, true), 0);
    const std::vector<uint8_t> px = out.pixels();
    // The raw Y, Cb and Cr of the second buffer with alpha 255. The first buffer would have given
    // 10, 20, 30.
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{40, 50, 60, 255}));

    import.release();
    EXPECT_EQ(import.mEGLImageKHR, EGL_NO_IMAGE_KHR);
    // The display is forgotten along with the image, and the further release() below must cope
    // with both being gone.
    EXPECT_EQ(import.mEGLDisplay, EGL_NO_DISPLAY);
    EXPECT_EQ(standin_egl::liveBufferImages(), liveBefore);
    import.release();
    glDeleteTextures(1, &oes1);
    glDeleteTextures(1, &oes2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    DIZMemTrace::HardwareBuff::release(first);
    DIZMemTrace::HardwareBuff::release(second);
}

// A held image the driver cannot destroy: the failure is logged under the operation and the image
// forgotten all the same.
TEST_F(FbIpuConvert, ImagesTheDriverCannotDestroyAreForgotten) {
    void* buffer = flatNv21(6, 4, 10, 20, 30);
    const size_t liveBefore = standin_egl::liveBufferImages();
    LogCapture log;
    android::HWBuffer2OES import;
    // Saved now because release() resets the member, and the cleanup at the end needs the display
    // to destroy the images.
    const EGLDisplay display = import.mEGLDisplay;
    GLuint oes1 = 0, oes2 = 0;
    ASSERT_EQ(import.process(static_cast<AHardwareBuffer*>(buffer), kOes, &oes1), 0);
    const EGLImageKHR first = import.mEGLImageKHR;
    auto* egl = const_cast<android::FbIpuEgl*>(android::fbIpuEgl());
    ASSERT_NE(egl, nullptr);
    const PFNEGLDESTROYIMAGEKHRPROC real = egl->DestroyImageKHR;
    // The table is shared by the whole process, so the real entry has to be put back before the
    // test can return. For this reason the status is stored and checked later, and no ASSERT
    // stands between here and the restoring line.
    egl->DestroyImageKHR = [](EGLDisplay, EGLImageKHR) -> EGLBoolean { return EGL_FALSE; };
    log.take();
    const int status = import.process(static_cast<AHardwareBuffer*>(buffer), kOes, &oes2);
    const EGLImageKHR second = import.mEGLImageKHR;
    EXPECT_EQ(linesWith(log, "process, destory imageKHR fail"), 1);
    import.release();
    EXPECT_EQ(linesWith(log, "release, destory imageKHR fail"), 1);
    egl->DestroyImageKHR = real;
    EXPECT_EQ(status, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(import.mEGLImageKHR, EGL_NO_IMAGE_KHR);
    EXPECT_EQ(import.mEGLDisplay, EGL_NO_DISPLAY);
    // The importer has dropped both handles without destroying the images, so the test destroys
    // them through the real entry. Otherwise the live count would not return to its baseline.
    real(display, first);
    real(display, second);
    EXPECT_EQ(standin_egl::liveBufferImages(), liveBefore);
    glDeleteTextures(1, &oes1);
    glDeleteTextures(1, &oes2);
    DIZMemTrace::HardwareBuff::release(buffer);
}

// The imported texture samples linearly and clamps at both edges on the target it was given
// (a 2D texture starts out repeating, so each wrap shows).
TEST_F(FbIpuConvert, ImportSetsFiltersAndWrapsOnTheGivenTarget) {
    void* buffer = flatNv21(6, 4, 10, 20, 30);
    for (const GLenum target : {kOes, GLenum(GL_TEXTURE_2D)}) {
        SCOPED_TRACE(target);
        android::HWBuffer2OES import;
        GLuint texture = 0;
        ASSERT_EQ(import.process(static_cast<AHardwareBuffer*>(buffer), target, &texture), 0);
        GLint bound = -1;
        glGetIntegerv(target == kOes ? 0x8D67 : GL_TEXTURE_BINDING_2D, &bound);  // GL_TEXTURE_BINDING_EXTERNAL_OES
        EXPECT_EQ(bound, 0) << "the target is unbound after the import";
        // Parameters are read from the bound texture, so it is bound again here after the import
        // has unbound it.
        glBindTexture(target, texture);
        for (const GLenum name : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
            GLint value = -1;
            glGetTexParameteriv(target, name, &value);
            // The comparisons are evaluated before the conditional: both filters expect GL_LINEAR,
            // both wraps GL_CLAMP_TO_EDGE.
            EXPECT_EQ(value, name == GL_TEXTURE_MIN_FILTER || name == GL_TEXTURE_MAG_FILTER ? GL_LINEAR : GL_CLAMP_TO_EDGE)
                << std::hex << name;
        }
        glBindTexture(target, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        import.release();
        glDeleteTextures(1, &texture);
    }
    DIZMemTrace::HardwareBuff::release(buffer);
}

TEST_F(FbIpuConvert, ImportRefusalsAreLoggedWithTheirStatus) {
    LogCapture log;
    android::HWBuffer2OES import;
    GLuint oes = 0;
    EXPECT_EQ(import.process(nullptr, kOes, &oes), 769);
    EXPECT_EQ(linesWith(log, "Snapshot Face Beauty the hardwareBufferObj is null"), 1);
    void* buffer = flatNv21(4, 2, 1, 2, 3);
    // A missing place for the texture name is refused with the same status as a missing buffer.
    EXPECT_EQ(import.process(static_cast<AHardwareBuffer*>(buffer), kOes, nullptr), 769);
    EXPECT_EQ(oes, 0u);

    // An RGBA buffer has no YUV image: no image, no texture.
    void* rgba = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(4, 2, 1, &rgba, 0x20003, "convert", 2), 0);
    EXPECT_EQ(import.process(static_cast<AHardwareBuffer*>(rgba), kOes, &oes), 2);
    EXPECT_EQ(linesWith(log, "eglCreateImageKHR fail: eglImageKHR = "), 1);
    EXPECT_EQ(oes, 0u);
    // Something that is no buffer: the client buffer is null, the import goes on and fails.
    int notABuffer = 0;
    EXPECT_EQ(import.process(reinterpret_cast<AHardwareBuffer*>(&notABuffer), kOes, &oes), 2);
    // Taken once, since both texts are expected from the same call and linesWith() would drop the
    // lines after the first search.
    const std::vector<LogLine> lines = log.take();
    auto has = [&](const char* text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("eglGetNativeClientBufferANDROID fail: eglClientBuffer = "));
    EXPECT_TRUE(has("eglCreateImageKHR fail"));

    // A pending GL error stops the import before the held image is touched.
    ASSERT_EQ(import.process(static_cast<AHardwareBuffer*>(buffer), kOes, &oes), 0);
    const EGLImageKHR held = import.mEGLImageKHR;
    GLuint other = 0;
    glEnable(0xFFFF);
    EXPECT_EQ(import.process(static_cast<AHardwareBuffer*>(buffer), kOes, &other), 2);
    // The import held from the previous call survives the refusal, so its texture stays usable and
    // the later release() still has an image to destroy.
    EXPECT_EQ(import.mEGLImageKHR, held);
    EXPECT_EQ(other, 0u);
    import.release();
    glDeleteTextures(1, &oes);
    DIZMemTrace::HardwareBuff::release(buffer);
    DIZMemTrace::HardwareBuff::release(rgba);
}

// A plain test without the fixture, whose own conversion record would already be live and would
// hide the steps of creation and release counted here.
TEST(FbIpuConvertContext, CreationAndReleaseLeaveNothingTracked) {
    ASSERT_TRUE(fbipu::glContext().ok());
    drainGlErrors();
    const auto held = DIZMemTrace::outstanding().count;
    LogCapture log;
    android::uninitTexConvert(nullptr);
    EXPECT_EQ(linesWith(log, "texConvertData is null!"), 1);
    EXPECT_FALSE(android::LoadProgramCopyAlpha(nullptr));
    EXPECT_FALSE(android::LoadProgramYuv420spTex2RgbaTex(nullptr));

    android::TexConvertData* data = android::initTexConvert(nullptr);
    ASSERT_NE(data, nullptr);
    // The record is the one tracked allocation that creation leaves, even with a null cache
    // directory.
    EXPECT_EQ(DIZMemTrace::outstanding().count, held + 1);
    // Loading again replaces the programs.
    const GLuint firstYuv = data->yuv2RgbaProgram.get_id();
    EXPECT_TRUE(android::LoadProgramYuv420spTex2RgbaTex(data));
    EXPECT_TRUE(android::LoadProgramCopyAlpha(data));
    // This also relies on the new program not taking over the old one's name, as glIsProgram would
    // then answer true.
    EXPECT_FALSE(glIsProgram(firstYuv));
    // The names are copied out because the record that holds them is freed before they are
    // checked.
    const GLuint yuv = data->yuv2RgbaProgram.get_id(), copy = data->copyAlphaProgram.get_id();
    {
        LogMasksOn masks;
        log.take();
        android::uninitTexConvert(data);
        EXPECT_EQ(linesWith(log, "()  RELEASED TexConvertData"), 1);
    }
    EXPECT_FALSE(glIsProgram(yuv));
    EXPECT_FALSE(glIsProgram(copy));
    EXPECT_EQ(DIZMemTrace::outstanding().count, held) << DIZMemTrace::report();

    // With no context current the programs stay 0; the record is still made and freed.
    const standin_egl::Context& context = fbipu::glContext();
    ASSERT_TRUE(eglMakeCurrent(context.display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    data = android::initTexConvert("/mnt/wexa/shader/fb_binary/");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->yuv2RgbaProgram.get_id(), 0u);
    EXPECT_EQ(data->copyAlphaProgram.get_id(), 0u);
    android::uninitTexConvert(data);
    // The context is shared and made current just on its first use, so a later test would run
    // without one if it were not bound again here.
    ASSERT_TRUE(context.makeCurrent());
    EXPECT_EQ(DIZMemTrace::outstanding().count, held) << DIZMemTrace::report();
}

}  // namespace
