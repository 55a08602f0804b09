// Moving the gallery-edit image between GPU textures, hardware buffers and memory, the alpha
// plane helpers, the depth record that carries the alpha plane, and the debug savers (24-bit BMP
// and raw bytes). The GL functions need the caller's context current on the calling thread.
// Status: 0, 769 for a missing input pointer, or a GL error code.
#pragma once

#include <GLES3/gl32.h>

#include <cstddef>
#include <cstdint>

#include "DIZExport.h"

namespace android {

constexpr int kFbIpuMissingInput = 769;

// dst becomes a width x height RGBA copy of src, on the GPU.
DIZ_EXPORT void copyTexture(GLuint dst, GLuint src, int width, int height);
// A CPU copy of src in dst or, with dst null, a new buffer (the caller releases it) of the source's
// size (width or height below 1), width x height (exactSize) or both rounded up to even; readOnly
// gives src back with one more reference. Reads never pass the source. Null on failure.
DIZ_EXPORT void* copyHardwareBuffer(void* src, void* dst, int width, int height, bool readOnly, bool exactSize);
// width x height RGBA bytes of texture into pixels (texture row 0 first).
DIZ_EXPORT int downloadTexture(GLuint texture, int width, int height, uint8_t* pixels);
// A new texture holding pixels (rows of width pixels); *texture names it.
DIZ_EXPORT int LoadTexture(const void* pixels, GLint internalFormat, int width, int height, GLenum format,
                           GLenum type, GLuint* texture);
// The alpha bytes of tightly packed RGBA into rows of outStride, over the overlap of both sizes.
DIZ_EXPORT int splitAlpha(const uint8_t* rgba, int width, int height, uint8_t* alpha, int outWidth, int outHeight,
                          int outStride, int unused);
// A single-channel plane of srcStride rows packed to rows of width.
DIZ_EXPORT int alphaUnpad(const uint8_t* src, uint8_t* dst, int width, int height, int srcStride, int unused);

// 24-bit BMP of tightly packed RGB or RGBA pixels (first row at the top).
DIZ_EXPORT void saveBitmap(int width, int height, const uint8_t* pixels, const char* path, bool isRgba);
DIZ_EXPORT void saveTextureAsBMP(GLuint texture, int width, int height, const char* path);
DIZ_EXPORT void saveTextureAsBMPWithFBO(GLuint framebuffer, int width, int height, const char* path);
// Reads whatever framebuffer is bound.
DIZ_EXPORT void saveTextureAsBMPSimple(GLuint unused, int width, int height, const char* path);
DIZ_EXPORT void dumpData(const char* path, const void* data, size_t size);

// The depth parameters of the depth hand-off record: the second word is the alpha plane's row
// stride, the third its row count.
struct DIZ_EXPORT RearDepthData {
    int32_t word0;
    int32_t rowStride;
    int32_t rowCount;
    uint8_t rest[27252];
    // Zeroes the block but its third word.
    void reset();
};

// The depth hand-off record (the bokeh requests' layout) through which the alpha plane reaches
// the beauty library.
struct DIZ_EXPORT RearDepthInfo {
    struct Block {
        uint8_t* pData;
        int32_t iSize;
    };
    Block rearDepth;
    Block rearSpotlight;
    RearDepthData data;
    RearDepthInfo();
};
static_assert(sizeof(RearDepthInfo) == 27296 && offsetof(RearDepthInfo, data) == 32, "depth hand-off layout");

}  // namespace android
