#include "singleportrait/ref/SinglePortraitRefGles.h"

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZGlesCalls.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {
namespace refgles {

namespace {

using GlesCalls = dizgles::Calls;

const GlesCalls* gles() { return dizgles::calls(); }

void putLe(uint8_t* at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool available() { return gles() != nullptr; }

int createTexture(int width, int height) {
    const GlesCalls* gl = gles();
    if (gl == nullptr) return -1;
    GLuint tex = static_cast<GLuint>(-1);
    gl->genTextures(1, &tex);
    gl->bindTexture(GL_TEXTURE_2D, tex);
    gl->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->bindTexture(GL_TEXTURE_2D, 0);
    return static_cast<int>(tex);
}

void deleteTexture(int texture) {
    const GlesCalls* gl = gles();
    if (gl == nullptr || texture <= 0) return;
    const GLuint t = static_cast<GLuint>(texture);
    gl->deleteTextures(1, &t);
}

bool readTexture(int texture, int width, int height, uint8_t* pixels) {
    const GlesCalls* gl = gles();
    if (gl == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    GLuint fbo = 0;
    gl->genFramebuffers(1, &fbo);
    gl->bindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture), 0);
    gl->pixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->deleteFramebuffers(1, &fbo);
    return true;
}

void saveSinglePortraitBitmap(int width, int height, const uint8_t* rgba, const char* path) {
    if (width <= 0 || height <= 0 || rgba == nullptr) return;
    FILE* f = dizfs::fopen(path, "wb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "fopen failed!!!");
        return;
    }
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    auto* bgr = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(w * h * 3, dizBaseName(__FILE__), __LINE__));
    if (bgr == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc failed!!!");
        std::fclose(f);
        return;
    }
    for (size_t i = 0; i < w * h; ++i) {
        bgr[3 * i] = rgba[4 * i + 2];
        bgr[3 * i + 1] = rgba[4 * i + 1];
        bgr[3 * i + 2] = rgba[4 * i];
    }
    const size_t rowBytes = (w * 3 + 3) & ~size_t{3};
    uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    putLe(header + 2, static_cast<uint32_t>(54 + h * rowBytes), 4);
    putLe(header + 10, 54, 4);
    putLe(header + 14, 40, 4);
    putLe(header + 18, static_cast<uint32_t>(width), 4);
    putLe(header + 22, static_cast<uint32_t>(height), 4);
    putLe(header + 26, 1, 2);
    putLe(header + 28, 24, 2);
    std::fwrite(header, 1, sizeof header, f);
    const uint8_t pad[3] = {};
    for (size_t y = h; y-- > 0;) {
        std::fwrite(bgr + y * w * 3, 1, w * 3, f);
        std::fwrite(pad, 1, rowBytes - w * 3, f);
    }
    std::fclose(f);
    DIZMemTrace::Native::free(bgr, dizBaseName(__FILE__), __LINE__);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "saveBitmap finish, fileName: %s", path);
}

void saveSinglePortraitTexture(int texture, int width, int height, const char* path) {
    if (width <= 0 || height <= 0) return;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    auto* pixels = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(bytes, 1, dizBaseName(__FILE__), __LINE__));
    if (pixels == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc failed!!!");
        return;
    }
    if (readTexture(texture, width, height, pixels)) saveSinglePortraitBitmap(width, height, pixels, path);
    DIZMemTrace::Native::free(pixels, dizBaseName(__FILE__), __LINE__);
}

}  // namespace refgles
}  // namespace android
