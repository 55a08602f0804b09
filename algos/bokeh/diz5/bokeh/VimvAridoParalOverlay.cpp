// The parallel bokeh's debug overlays.
#include "bokeh/diz5/bokeh/VimvAridoParalOverlay.h"

#include <algorithm>
#include <cstdio>

#include "DIZGlyphs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "faceinfo/v0/utils/FaceDebugDraw.h"

namespace android {

namespace {

constexpr int kGlyphBytes = 16;
constexpr int kFirstGlyph = 32;
constexpr int kInfoX = 50, kInfoY = 100, kLineStep = 16;

bool usable(const DebugImage* img) { return img != nullptr && img->pixels != nullptr; }

void put(DebugImage* img, int64_t x, int64_t y, unsigned char v) {
    if (x < 0 || y < 0 || x >= img->width || y >= img->height) return;
    img->pixels[y * img->width + x] = v;
}

void hline(DebugImage* img, int64_t x, int64_t y, int64_t n, unsigned char v) {
    for (int64_t i = 0; i < n; ++i) put(img, x + i, y, v);
}

void vline(DebugImage* img, int64_t x, int64_t y, int64_t n, unsigned char v) {
    for (int64_t i = 0; i < n; ++i) put(img, x, y + i, v);
}

// The outline: top and bottom rows of W pixels, left and right columns of H pixels.
void outline(DebugImage* img, int32_t l, int32_t t, int32_t w, int32_t h, unsigned char v) {
    const int64_t L = l, T = t, W = w, H = h;
    hline(img, L, T, W, v);
    hline(img, L, T + H, W, v);
    vline(img, L, T, H, v);
    vline(img, L + W, T, H, v);
}

void infoLine(DebugImage* img, int line, const char* fmt, const char* value) {
    char text[1024];
    const int n = std::snprintf(text, sizeof(text), fmt, value);
    debugDrawStringParal(img, kInfoX, kInfoY + kLineStep * line, text, std::min(n, 1023));
}

}  // namespace

void initDebugImageParal(DebugImage* img, int width, int height, unsigned char* pixels) {
    if (img == nullptr) return;
    img->pixels = pixels;
    img->height = height;
    img->width = width;
    img->foreground = 0;
    img->background = 255;
}

void* bokehFillDebugImageParal(image_data_t* src, DebugImage* dst) {
    if (src == nullptr || dst == nullptr) return src;
    dst->pixels = src->Y;
    dst->height = src->scanline;
    dst->width = src->stride;
    dst->foreground = 255;
    dst->background = 0;
    return src;
}

void debugDrawCharParal(DebugImage* img, int x, int y, const unsigned char* glyph) {
    if (!usable(img)) {
        DIZ_LOGE(ALGO_BOKEH, "invalid debug image");
        return;
    }
    if (glyph == nullptr) return;
    show_char_FD(static_cast<uint8_t>(img->foreground), static_cast<uint8_t>(img->background), img->pixels, glyph, x,
                 y, img->width, img->height);
}

void debugDrawStringParal(DebugImage* img, int x, int y, const char* text, int length) {
    if (!usable(img)) {
        DIZ_LOGE(ALGO_BOKEH, "invalid debug image");
        return;
    }
    if (text == nullptr || length < 1 || x > img->width || y > img->height) {
        DIZ_LOGE(ALGO_BOKEH, "debuginfo invalid str or coordinate!");
        return;
    }
    for (int i = 0; i < length; ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        if (code < kFirstGlyph || code >= kFirstGlyph + kAscNormalGlyphs) continue;
        const int64_t cx = static_cast<int64_t>(x) + 8 * static_cast<int64_t>(i);
        if (cx >= img->width) break;
        debugDrawCharParal(img, static_cast<int>(cx), y, gAscNormal + (code - kFirstGlyph) * kGlyphBytes);
    }
}

void drawDebugInfoParal(DebugImage* img, paral::Vbokeh* ctx, paral::BokehParam* param, bool denoise, int result) {
    if (!usable(img) || img->width == 0 || img->height == 0) {
        DIZ_LOGE(ALGO_BOKEH, "invalid debug image");
        return;
    }
    if (ctx == nullptr || param == nullptr) return;
    const int mode = param->debugMode;
    constexpr int kNames = static_cast<int>(sizeof(TAVRO_BOKEH_DEBUG_MAP) / sizeof(TAVRO_BOKEH_DEBUG_MAP[0]));
    infoLine(img, 0, "BOKEH_DEBUG_MODE: %s", mode >= 0 && mode < kNames ? TAVRO_BOKEH_DEBUG_MAP[mode] : "invalid");
    infoLine(img, 1, "BOKEH_LIB: %s",
             ctx->bokehLibRow != nullptr && ctx->bokehLibRow->libPath != nullptr ? ctx->bokehLibRow->libPath : "");
    infoLine(img, 2, "BOKEH_VERSION: %s", ctx->libVersionInfo);
    infoLine(img, 3, "BOKEH_PICTURE_FROM: %s",
             param->masterType == paral::masterTypeVimoTvAridoParal(0) ? "MASTER" : "SLAVE");
    infoLine(img, 4, "BOKEH_PROCESS_RESULT: %s", result == 0 ? "success" : "failed");
    infoLine(img, 5, "BOKEH_DENOISE: %s", denoise ? "enabled" : "disabled");
    if (denoise) {
        char text[1024];
        const int n = std::snprintf(text, sizeof(text), "BOKEH_DENOISE_FRAME_USED_NUM: %d", param->masterInputBuffIndex);
        debugDrawStringParal(img, kInfoX, kInfoY + kLineStep * 6, text, std::min(n, 1023));
    }
}

void drawDebugAfRoiParal(DebugImage* img, const bokeh_rect_t* focus, unsigned char value) {
    if (!usable(img) || focus == nullptr || img->width == 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to draw af roi");
        return;
    }
    outline(img, focus->left, focus->top, focus->width, focus->height, value);
    const int64_t cx = static_cast<int64_t>(focus->left) + focus->width / 2;
    const int64_t cy = static_cast<int64_t>(focus->top) + focus->height / 2;
    hline(img, cx - 3, cy, 7, value);
    vline(img, cx, cy - 3, 7, value);
    DIZ_LOGI(ALGO_BOKEH, "draw_rect pRect->width = %d, pRect->height = %d", focus->width, focus->height);
}

void drawDebugRectParal(DebugImage* img, const rect_t* rect, unsigned char value) {
    if (!usable(img) || rect == nullptr) return;
    outline(img, rect->left, rect->top, rect->width, rect->height, value);
}

void drawDebugFaceRoiParal(DebugImage* img, image_metadata_t* faces, unsigned char value) {
    if (!usable(img) || faces == nullptr || img->width == 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to draw af roi");
        return;
    }
    if (faces->face_num < 1) {
        DIZ_LOGE(ALGO_BOKEH, "No face detected!");
        return;
    }
    DIZ_LOGD(ALGO_BOKEH, "pFaceData->ROICount:%d", faces->face_num);
    const int count = std::min(faces->face_num, kBokehMaxFaces);
    for (int i = 0; i < count; ++i) {
        const rect_t r = {faces->faces[i][0], faces->faces[i][1], faces->faces[i][2], faces->faces[i][3]};
        drawDebugRectParal(img, &r, value);
    }
}

}  // namespace android
