// The stand-in EGL environment: both kinds of context are current as the host's callers expect.
#include "standin_egl.h"

#include <gtest/gtest.h>

namespace {

TEST(StandinEgl, PbufferContextIsCurrentForDrawAndReadAndRenders) {
    standin_egl::Context ctx(standin_egl::Surface::Pbuffer);
    ASSERT_TRUE(ctx.ok());
    ASSERT_NE(ctx.surface(), EGL_NO_SURFACE);
    EXPECT_EQ(eglGetCurrentContext(), ctx.context());
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), ctx.surface());
    EXPECT_EQ(eglGetCurrentSurface(EGL_READ), ctx.surface());

    // The default framebuffer is the pbuffer: a clear reads back.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t px[4] = {};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);

    // Rebinding after another binding restores the same surfaces.
    eglMakeCurrent(ctx.display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    ASSERT_TRUE(ctx.makeCurrent());
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), ctx.surface());
}

TEST(StandinEgl, SurfacelessContextHasNoSurfaceAndKeepsTextures) {
    standin_egl::Context ctx;
    ASSERT_TRUE(ctx.ok());
    EXPECT_EQ(ctx.surface(), EGL_NO_SURFACE);
    EXPECT_EQ(eglGetCurrentContext(), ctx.context());
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), EGL_NO_SURFACE);
    const std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    GLuint t = standin_egl::makeTexture(3, 1, rgba);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(standin_egl::readTexture(t, 3, 1), rgba);
    glDeleteTextures(1, &t);
}

}  // namespace
