/*
 * Moves images between GL textures, hardware buffers and plain memory, and writes debug dumps to
 * files. The GL functions fetch the shared call table first and give up when there is none;
 * texture reads attach the texture to a temporary framebuffer and read that back as RGBA. The save
 * functions go on through a tracked buffer into the BMP writer. Hardware buffers are copied on the
 * CPU with both sides locked, plane by plane when their layouts differ. Functions that bind a
 * framebuffer or texture leave binding 0 behind, not the caller's earlier one.
 */
#include "FbIpuTextureUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "FbIpuGles.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "faceinfo/FaceShared.h"

namespace android {

namespace {

constexpr uint32_t kFormatNv21 = 17, kFormatYuv420 = 35, kFormatTenBitSp = 0x7FA30C0A;

// A framebuffer with texture attached, as downloadTexture and saveTextureAsBMP make it: 0 and
// *fbo, or the GL error.
GLenum attachTexture(const FbIpuGles* gl, GLuint texture, GLuint* fbo) {
    *fbo = 0;
    gl->GenFramebuffers(1, fbo);
    // glGetError also reports errors left by earlier GL calls, so one pending from the caller ends
    // the call here.
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) {
        gl->DeleteFramebuffers(1, fbo);
        DIZ_LOGE(ALGO_FACEBEAUTY, "Error: glGenFramebuffers failed %d\n", err);
        return err;
    }
    // On success the framebuffer stays bound for the read that follows; the caller has to unbind
    // and delete it.
    gl->BindFramebuffer(GL_FRAMEBUFFER, *fbo);
    gl->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = gl->CheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete framebuffer is only logged. The later glReadPixels then raises a GL error,
    // which the callers pick up after the read.
    if (status != GL_FRAMEBUFFER_COMPLETE)
        DIZ_LOGE(ALGO_FACEBEAUTY, "Framebuffer not complete, status: %d, should be %d", status, GL_FRAMEBUFFER_COMPLETE);
    return GL_NO_ERROR;
}

// width x height RGBA bytes of the bound framebuffer, tightly packed (an alignment of 8 would pad
// odd widths past the buffer); the caller's pack alignment is restored.
void readRgba(const FbIpuGles* gl, int width, int height, uint8_t* pixels) {
    // 4 is GL's default, kept if the query writes nothing.
    GLint alignment = 4;
    gl->GetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    gl->PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl->PixelStorei(GL_PACK_ALIGNMENT, alignment);
}

// A zeroed tracked buffer of width x height x 4 bytes, null (logged) when none.
uint8_t* rgbaBuffer(int width, int height) {
    // The 64-bit product keeps large sizes from wrapping; a zero side is refused below.
    const int64_t bytes = int64_t{width} * height * 4;
    if (bytes < 1) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC bufferSize < 1");
        return nullptr;
    }
    auto* p = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(bytes), __FILE__, __LINE__));
    if (p == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC failed!!!");
        return nullptr;
    }
    // If glReadPixels fails it writes nothing, so an unchecked save shows zero pixels instead of
    // old heap contents.
    std::memset(p, 0, size_t(bytes));
    return p;
}

// Reads the bound framebuffer into a new buffer and saves it; the buffer is freed.
void readAndSave(const FbIpuGles* gl, int width, int height, const char* path, bool checkError) {
    uint8_t* pixels = rgbaBuffer(width, height);
    if (pixels == nullptr) return;
    readRgba(gl, width, height, pixels);
    // Without the check, a GL error stays pending for the caller and the buffer is saved as it is.
    if (checkError)
        if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "Error: glReadPixels failed %d\n", err);
            DIZMemTrace::Native::free(pixels, __FILE__, __LINE__);
            return;
        }
    saveBitmap(width, height, pixels, path, true);
    DIZMemTrace::Native::free(pixels, __FILE__, __LINE__);
}

// Lowest byte first, whatever the CPU's byte order: 54 in 4 bytes becomes 54, 0, 0, 0.
void putLe(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// rows rows of rowBytes bytes, each side advancing by its own pitch; neither side is passed.
void copyRows(const DizBufferPlane& from, const DizBufferPlane& to, uint64_t rows, uint64_t rowBytes,
              uint64_t fromPitch, uint64_t toPitch) {
    // A plane missing on either side is skipped without an error.
    if (from.data == nullptr || to.data == nullptr) return;
    const uint64_t fromRows = from.scanline, toRows = to.scanline;
    // The wanted size is cut to what both planes hold: 1080 rows wanted from scanlines of 1088 and
    // 1072 copies 1072.
    rows = std::min({rows, fromRows, toRows});
    rowBytes = std::min({rowBytes, uint64_t{from.rowStride}, uint64_t{to.rowStride}});
    const auto* s = static_cast<const uint8_t*>(from.data);
    auto* d = static_cast<uint8_t*>(to.data);
    for (uint64_t y = 0; y < rows; ++y) std::memcpy(d + y * toPitch, s + y * fromPitch, size_t(rowBytes));
}

void copyPlanes(const DizBufferPlanes& s, const DizBufferPlanes& d) {
    const DizBufferPlane &s0 = s.planes[0], &d0 = d.planes[0];
    // Matching stride and scanline in plane 0 allow one block copy from its start; the other
    // planes are not compared.
    if (s0.rowStride == d0.rowStride && s0.scanline == d0.scanline) {
        // The source's size, but never past a smaller destination.
        std::memcpy(d0.data, s0.data, std::min(s.size, d.size));
        return;
    }
    const uint64_t height = d.height, width = d.width;
    // The source's format picks the branch, so a destination allocated as kFormatYuv420 for a
    // kFormatNv21 source is still copied by this one.
    if (s.format == kFormatNv21 || s.format == kFormatYuv420) {
        // This asks for the destination's full stride and relies on copyRows to cut it: with
        // colStride 1 and strides of 1920 (source) and 2048 (destination), 1920 bytes a row are
        // copied.
        copyRows(s0, d0, height, uint64_t{d0.colStride} * d0.rowStride, s0.rowStride, d0.rowStride);
        // Chroma has half the rows, rounded down: height 1081 copies 540. A height of 1 has none.
        if (height >= 2)
            copyRows(s.planes[1], d.planes[1], height / 2, uint64_t{d.planes[1].colStride} * (d.planes[1].rowStride / 2),
                     s.planes[1].rowStride, d.planes[1].rowStride);
    } else if (s.format == kFormatTenBitSp) {
        // Clearing the low bit makes the pitches even: a stride of 2049 steps by 2048.
        copyRows(s0, d0, height, uint64_t{d0.colStride} * width, s0.rowStride & ~1u, d0.rowStride & ~1u);
        if (height >= 2)
            copyRows(s.planes[1], d.planes[1], height / 2, uint64_t{d.planes[1].colStride} * width,
                     s.planes[1].rowStride & ~1u, d.planes[1].rowStride & ~1u);
    } else {
        // Other formats copy each plane that has rows, bounded by the planes array as well as by
        // planeCount. The row length asked for is the source stride, which copyRows cuts to a
        // narrower destination.
        for (uint32_t p = 0; p < s.planeCount && p < uint32_t{DizBufferPlanes::kPlaneNum}; ++p)
            if (s.planes[p].scanline != 0)
                copyRows(s.planes[p], d.planes[p], s.planes[p].scanline, s.planes[p].rowStride, s.planes[p].rowStride,
                         d.planes[p].rowStride);
    }
}

}  // namespace

// src and dst must be different textures: dst's storage is replaced before src is read. Errors are
// logged, not returned.
void copyTexture(GLuint dst, GLuint src, int width, int height) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "dst: %u, src: %u, width: %d, height: %d", dst, src, width, height);
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return;
    gl->BindTexture(GL_TEXTURE_2D, dst);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL_LINEAR uses no mipmaps, so a texture with only level 0 is complete.
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Null pixels only allocate storage, which glCopyTexSubImage2D needs since it cannot create
    // any.
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) DIZ_LOGE(ALGO_FACEBEAUTY, "error, ret = %d", err);
    GLuint fbo = 0;
    gl->GenFramebuffers(1, &fbo);
    gl->BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, src, 0);
    gl->BindTexture(GL_TEXTURE_2D, dst);
    // Reads from the bound framebuffer, that is src, into the bound texture, dst; both bindings
    // must be in place.
    gl->CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    gl->DeleteFramebuffers(1, &fbo);
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) DIZ_LOGE(ALGO_FACEBEAUTY, "error, ret = %d", err);
}

void* copyHardwareBuffer(void* src, void* dst, int width, int height, bool readOnly, bool exactSize) {
    DIZ_LOGI(LOGIC, "srcBuffer: %p, dstBuffer: %p, readonly: %d", src, dst, readOnly);
    if (src == nullptr) return nullptr;
    // Here dst and the size arguments are ignored. The extra reference means the caller releases
    // the result just as it would a copy.
    if (readOnly) {
        DIZMemTrace::HardwareBuff::acquire(src, __FILE__, __LINE__);
        return src;
    }
    DizBufferPlanes s;
    if (camDizBufferLockPlanes(src, &s, 51, -1, params_list_t()) != 0) {
        // A source that cannot be locked has no text of its own: this line is ours.
        DIZ_LOGE(ALGO_FACEBEAUTY, "lock of source %p failed", src);
        return nullptr;
    }
    uint32_t format = s.format;
    int32_t forceNv12 = 0;
    // The setting is looked up only on platform 1. It changes the format of a newly allocated
    // buffer and nothing else; a dst passed in keeps its own.
    if (getPlatform() == 1 && faceinfo::jsonFirstInt("com.tavro.diz.params.yuvsr.forceNV12", &forceNv12) &&
        forceNv12 == 1 && format == kFormatNv21)
        format = kFormatYuv420;
    // Remembers who owns dst, so that a failure releases a buffer made here but never one the
    // caller passed in.
    const bool made = dst == nullptr;
    if (made) {
        uint32_t w = s.width, h = s.height;
        // Both sides must be positive, or both come from the source. Without exactSize, 1081 x 721
        // becomes 1082 x 722.
        if (width >= 1 && height >= 1) {
            w = exactSize ? uint32_t(width) : (uint32_t(width) + 1) & ~1u;
            h = exactSize ? uint32_t(height) : (uint32_t(height) + 1) & ~1u;
        }
        // The source is already locked by now, so each failure from here on has to unlock it
        // before returning.
        if (DIZMemTrace::HardwareBuff::allocate(w, h, format, &dst, 0x20003, __FILE__, __LINE__) != 0 ||
            dst == nullptr) {
            camDizBufferUnlock(src, DizUnlockArg(), params_list_t());
            return nullptr;
        }
    }
    DizBufferPlanes d;
    if (camDizBufferLockPlanes(dst, &d, 51, -1, params_list_t()) != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "lock of destination %p failed", dst);
        camDizBufferUnlock(src, DizUnlockArg(), params_list_t());
        if (made) DIZMemTrace::HardwareBuff::release(dst, __FILE__, __LINE__);
        return nullptr;
    }
    // Size differences are settled by the copy, which stays within the smaller side; no scaling
    // takes place.
    copyPlanes(s, d);
    camDizBufferUnlock(dst, DizUnlockArg(), params_list_t());
    camDizBufferUnlock(src, DizUnlockArg(), params_list_t());
    return dst;
}

int downloadTexture(GLuint texture, int width, int height, uint8_t* pixels) {
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return GL_INVALID_OPERATION;
    GLuint fbo = 0;
    // On failure attachTexture has already deleted the framebuffer, so there is nothing to clean
    // up.
    if (const GLenum err = attachTexture(gl, texture, &fbo); err != GL_NO_ERROR) return int(err);
    // pixels must have room for width x height x 4 bytes; neither the pointer nor the size is
    // checked.
    readRgba(gl, width, height, pixels);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->DeleteFramebuffers(1, &fbo);
    // Checked after the cleanup, so the framebuffer is deleted on both outcomes. An error from any
    // call since the attach shows up here, not just one from the read.
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "Error: glReadPixels failed %d\n", err);
        return int(err);
    }
    return 0;
}

int LoadTexture(const void* pixels, GLint internalFormat, int width, int height, GLenum format, GLenum type,
                GLuint* texture) {
    if (pixels == nullptr || texture == nullptr) return kFbIpuMissingInput;
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return GL_INVALID_OPERATION;
    gl->GenTextures(1, texture);
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "glGenTextures ERROR: %d", err);
        return int(err);
    }
    // Rows are read tightly packed: an alignment above 1 would read past a plane whose rows are
    // no multiple of it (a single-channel alpha plane of odd width).
    GLint alignment = 4;
    gl->GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sets the row length explicitly, so that a value left by the caller cannot shift the rows. It
    // goes back to 0, GL's default, once the upload is done.
    gl->PixelStorei(GL_UNPACK_ROW_LENGTH, width);
    gl->BindTexture(GL_TEXTURE_2D, *texture);
    gl->TexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, pixels);
    gl->PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    // Covers upload and parameters together. On failure the texture is deleted and its name
    // zeroed, so the caller holds no dead name.
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR) {
        gl->DeleteTextures(1, texture);
        *texture = 0;
        DIZ_LOGE(ALGO_FACEBEAUTY, "glGenTextures ERROR: %d", err);
        return int(err);
    }
    return 0;
}

int splitAlpha(const uint8_t* rgba, int width, int height, uint8_t* alpha, int outWidth, int outHeight,
               int outStride, int) {
    if (rgba == nullptr || alpha == nullptr) return kFbIpuMissingInput;
    // Only the overlap is written; bytes of alpha outside it, row padding included, keep their
    // values.
    const int w = std::min(outWidth, width), h = std::min(outHeight, height);
    if (w < 1 || h < 1) return 0;
    // Source rows are width pixels apart and target rows outStride bytes. With width 4, pixel (2,
    // 1) has its alpha at byte (1 * 4 + 2) * 4 + 3 = 27.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[int64_t{y} * outStride + x] = rgba[(int64_t{y} * width + x) * 4 + 3];
    return 0;
}

int alphaUnpad(const uint8_t* src, uint8_t* dst, int width, int height, int srcStride, int) {
    if (src == nullptr || dst == nullptr) return kFbIpuMissingInput;
    if (width < 1 || height < 1) return 0;
    // Just width bytes of each source row are read, so the last row needs no padding after it.
    // memcpy forbids overlap, so src and dst must be separate buffers.
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + int64_t{y} * width, src + int64_t{y} * srcStride, size_t(width));
    return 0;
}

void saveBitmap(int width, int height, const uint8_t* pixels, const char* path, bool isRgba) {
    if (pixels == nullptr || path == nullptr) return;  // nothing to convert: no file is made
    // Opened before the size check and the allocation, so each later failure has to close it.
    FILE* f = dizfs::fopen(path, "wb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "fopen failed!!!");
        return;
    }
    const int64_t bytes = int64_t{width} * 3 * height;
    if (bytes < 1) {
        std::fclose(f);
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC bufferSize < 1");
        return;
    }
    auto* bgr = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(bytes), __FILE__, __LINE__));
    if (bgr == nullptr) {
        std::fclose(f);
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC failed!!!");
        return;
    }
    std::memset(bgr, 0, size_t(bytes));
    const int step = isRgba ? 4 : 3;
    // BMP stores blue, green, red, so the first and third bytes swap places; a fourth source byte
    // is dropped.
    for (int64_t i = 0; i < int64_t{width} * height; ++i) {
        bgr[3 * i] = pixels[step * i + 2];
        bgr[3 * i + 1] = pixels[step * i + 1];
        bgr[3 * i + 2] = pixels[step * i];
    }
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes of pixels and a rowSize
    // of 16.
    const uint32_t rowBytes = uint32_t(width) * 3, rowSize = (rowBytes + 3) & ~3u;
    uint8_t header[54] = {'B', 'M'};
    // File size, then the pixel data offset (54 = 14-byte file header + 40-byte info header), the
    // info header size, width, height, one plane and 24 bits per pixel. Fields not set stay 0,
    // which for compression means none.
    putLe(header + 2, 54 + uint32_t(height) * rowSize, 4);
    putLe(header + 10, 54, 4);
    putLe(header + 14, 40, 4);
    putLe(header + 18, uint32_t(width), 4);
    putLe(header + 22, uint32_t(height), 4);
    putLe(header + 26, 1, 2);
    putLe(header + 28, 24, 2);
    std::fwrite(header, 1, sizeof header, f);
    const uint8_t pad[3] = {};
    // A positive height in the header means bottom-up storage, so the last image row is written
    // first; otherwise the picture would appear upside down.
    for (int y = height - 1; y >= 0; --y) {
        std::fwrite(bgr + int64_t{y} * rowBytes, 1, rowBytes, f);
        // Writes 0 to 3 zero bytes, none when width is a multiple of 4.
        std::fwrite(pad, 1, rowSize - rowBytes, f);
    }
    DIZMemTrace::Native::free(bgr, __FILE__, __LINE__);
    std::fclose(f);
}

void saveTextureAsBMP(GLuint texture, int width, int height, const char* path) {
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return;
    GLuint fbo = 0;
    if (attachTexture(gl, texture, &fbo) != GL_NO_ERROR) return;
    // Returns no status, so the unbind and delete below run whether or not the save worked.
    readAndSave(gl, width, height, path, true);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->DeleteFramebuffers(1, &fbo);
}

void saveTextureAsBMPWithFBO(GLuint framebuffer, int width, int height, const char* path) {
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return;
    // The framebuffer belongs to the caller: it is bound and later unbound here, but not deleted.
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    readAndSave(gl, width, height, path, true);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void saveTextureAsBMPSimple(GLuint, int width, int height, const char* path) {
    const FbIpuGles* gl = fbIpuGlesFor(__func__);
    if (gl == nullptr) return;
    // Neither binds nor unbinds anything, so the caller's framebuffer stays bound afterwards.
    readAndSave(gl, width, height, path, false);
}

void dumpData(const char* path, const void* data, size_t size) {
    if (path == nullptr) return;
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "can't open %s", path);
        return;
    }
    // Null data or size 0 still leaves an empty file, replacing any earlier contents.
    if (data != nullptr && size > 0) std::fwrite(data, 1, size, f);
    std::fflush(f);
    std::fclose(f);
}

void RearDepthData::reset() {
    // Saved around the memset, which clears the whole struct, so a row count set earlier survives
    // a reset.
    const int32_t keep = rowCount;
    std::memset(this, 0, sizeof *this);
    rowCount = keep;
}

RearDepthInfo::RearDepthInfo() : rearDepth{nullptr, 0}, rearSpotlight{nullptr, 0} { data.reset(); }

}  // namespace android
