#include "bokeh/v0/bokeh/VimvAridoDebug.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZAscFont.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"

namespace android {

namespace bokehdebug {

namespace {

bool hasPlane(const DebugImage* image) { return image != nullptr && image->data != nullptr; }

void put(const DebugImage* image, int64_t x, int64_t y, unsigned char value) {
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    image->data[y * image->width + x] = value;
}

// Row y over columns [from, to), clipped to the plane before the loop.
void rowSpan(const DebugImage* image, int64_t y, int64_t from, int64_t to, unsigned char value) {
    if (y < 0 || y >= image->height) return;
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, image->width);
    if (from < to) std::memset(image->data + y * image->width + from, value, static_cast<size_t>(to - from));
}

// Column x over rows [from, to), clipped.
void columnSpan(const DebugImage* image, int64_t x, int64_t from, int64_t to, unsigned char value) {
    if (x < 0 || x >= image->width) return;
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, image->height);
    for (int64_t y = from; y < to; ++y) image->data[y * image->width + x] = value;
}

}  // namespace

const char* debugModeName(const char* const (&table)[10], int mode) {
    return mode >= 0 && mode < 10 ? table[mode] : "invalid";
}

void fillFromPlane(DebugImage* image, unsigned char* luma, int32_t stride, int32_t scanline) {
    image->data = luma;
    image->height = scanline;
    image->width = stride;
    image->foreground = 255;
    image->background = 0;
}

void drawChar(const DebugImage* image, int x, int y, const unsigned char* glyph) {
    if (!hasPlane(image)) {
        DIZ_LOGE(ALGO_BOKEH, "invalid debug image");
        return;
    }
    if (glyph == nullptr) return;
    const auto fg = static_cast<unsigned char>(image->foreground);
    const auto bg = static_cast<unsigned char>(image->background);
    for (int r = 0; r < kAscNormalGlyphBytes; ++r) {
        for (int k = 0; k < 8; ++k) {
            put(image, static_cast<int64_t>(x) + k, static_cast<int64_t>(y) + r, ((glyph[r] >> k) & 1) ? fg : bg);
        }
    }
}

void drawString(const DebugImage* image, int x, int y, const char* text, int length) {
    if (!hasPlane(image)) {
        DIZ_LOGE(ALGO_BOKEH, "invalid debug image");
        return;
    }
    if (text == nullptr || length < 1 || x > image->width || y > image->height) {
        DIZ_LOGE(ALGO_BOKEH, "debuginfo invalid str or coordinate!");
        return;
    }
    for (int i = 0; i < length; ++i) {
        const int64_t at = static_cast<int64_t>(x) + 8 * static_cast<int64_t>(i);
        if (at >= image->width) break;  // every later cell lies past the right edge
        const auto code = static_cast<unsigned char>(text[i]);
        // A code without a glyph draws nothing and still takes its cell.
        if (code < kAscNormalFirst || code > kAscNormalLast) continue;
        drawChar(image, static_cast<int>(at), y, gAscNormal.data() + (code - kAscNormalFirst) * kAscNormalGlyphBytes);
    }
}

void drawOutline(const DebugImage* image, int32_t left, int32_t top, int32_t width, int32_t height,
                 unsigned char value) {
    const int64_t l = left;
    const int64_t t = top;
    const int64_t r = l + width;
    const int64_t b = t + height;
    rowSpan(image, t, l, r, value);
    rowSpan(image, b, l, r, value);
    columnSpan(image, l, t, b, value);
    columnSpan(image, r, t, b, value);
}

bool drawFocusMark(const DebugImage* image, const bokeh_rect_t* rect, unsigned char value) {
    if (!hasPlane(image) || rect == nullptr || image->width == 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to draw af roi");
        return false;
    }
    drawOutline(image, rect->left, rect->top, rect->width, rect->height, value);
    const int64_t cx = static_cast<int64_t>(rect->left) + rect->width / 2;
    const int64_t cy = static_cast<int64_t>(rect->top) + rect->height / 2;
    rowSpan(image, cy, cx - 3, cx + 4, value);
    columnSpan(image, cx, cy - 3, cy + 4, value);
    return true;
}

void drawFocus(const DebugImage* image, const bokeh_rect_t* rect, unsigned char value) {
    if (drawFocusMark(image, rect, value))
        DIZ_LOGI(ALGO_BOKEH, "draw_rect pRect->width =%d, pRect->height=%d", rect->width, rect->height);
}

void drawFaces(const DebugImage* image, int32_t faceCount, const int32_t (*faces)[4], unsigned char value) {
    if (!hasPlane(image) || faces == nullptr || image->width == 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to draw af roi");
        return;
    }
    if (faceCount < 1) {
        DIZ_LOGE(ALGO_BOKEH, "No face detected!");
        return;
    }
    DIZ_LOGD(ALGO_BOKEH, "pFaceData->ROICount:%d", faceCount);
    for (int i = 0; i < std::min<int32_t>(faceCount, kBokehMaxFaces); ++i) {
        drawOutline(image, faces[i][0], faces[i][1], faces[i][2], faces[i][3], value);
    }
}

void drawInfo(const DebugImage* image, const DebugInfo& info) {
    if (!hasPlane(image) || image->width == 0 || image->height == 0) {
        DIZ_LOGE(ALGO_BOKEH, "invalid debug image");
        return;
    }
    char line[1024];
    int y = kInfoY;
    auto draw = [&](const char* format, auto value) {
        std::memset(line, 0, sizeof(line));
        std::snprintf(line, sizeof(line), format, value);
        drawString(image, kInfoX, y, line, static_cast<int>(std::strlen(line)));
        y += kInfoLineStep;
    };
    draw("BOKEH_DEBUG_MODE: %s", info.modeName);
    draw("BOKEH_LIB: %s", info.libPath != nullptr ? info.libPath : "");
    draw("BOKEH_VERSION: %s", info.version != nullptr ? info.version : "");
    draw("BOKEH_PICTURE_FROM: %s", info.fromMaster ? "MASTER" : "SLAVE");
    draw("BOKEH_PROCESS_RESULT: %s", info.processResult != 0 ? "failed" : "success");
    draw("BOKEH_DENOISE: %s", info.denoise ? "enabled" : "disabled");
    if (info.denoise) draw("BOKEH_DENOISE_FRAME_USED_NUM: %d", info.framesUsed);
}

}  // namespace bokehdebug

void initDebugImage(DebugImage* image, int width, int height, unsigned char* data) {
    if (image == nullptr) return;
    image->data = data;
    image->height = height;
    image->width = width;
    image->foreground = 0;
    image->background = 255;
}

void bokehFillDebugImage(image_data_t* source, DebugImage* image) {
    if (source == nullptr || image == nullptr) return;
    bokehdebug::fillFromPlane(image, source->Y, source->stride, source->scanline);
}

void debugDrawChar(DebugImage* image, int x, int y, const unsigned char* glyph) {
    bokehdebug::drawChar(image, x, y, glyph);
}

void debugDrawString(DebugImage* image, int x, int y, const char* text, int length) {
    bokehdebug::drawString(image, x, y, text, length);
}

void drawDebugInfo(DebugImage* image, Vbokeh* context, BokehParam* param, bool denoiseEnabled, int processResult) {
    if (context == nullptr || param == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid debug info");
        return;
    }
    const bokehdebug::DebugInfo info{bokehdebug::debugModeName(TAVRO_BOKEH_DEBUG_MAP, param->debugMode),
                                     context->bokehLib != nullptr ? context->bokehLib->libPath : nullptr,
                                     context->versionInfo + kBokehVersionTextOffset,
                                     param->masterType == masterTypeVimoTvArido(0),
                                     processResult,
                                     denoiseEnabled,
                                     context->mdEngine.framesUsed};
    bokehdebug::drawInfo(image, info);
}

void drawDebugAfRoi(DebugImage* image, const bokeh_rect_t* rect, unsigned char value) {
    bokehdebug::drawFocus(image, rect, value);
}

void drawDebugRect(DebugImage* image, const rect_t* rect, unsigned char value) {
    if (image == nullptr || image->data == nullptr || rect == nullptr) return;
    bokehdebug::drawOutline(image, rect->left, rect->top, rect->width, rect->height, value);
}

void drawDebugFaceRoi(DebugImage* image, image_metadata_t* faces, unsigned char value) {
    bokehdebug::drawFaces(image, faces != nullptr ? faces->face_num : 0, faces != nullptr ? faces->faces : nullptr,
                          value);
}

void bokehDebugOutput(Vbokeh* context) {
    DebugImage image{};
    bokehFillDebugImage(&context->output, &image);
    const BokehParam& p = context->param;
    if (p.drawAf) {
        const int32_t* f = p.refocusParam.focus_rect;
        const bokeh_rect_t focus{f[0], f[1], f[2], f[3]};
        drawDebugAfRoi(&image, &focus, 255);
    }
    if (p.drawFace) drawDebugFaceRoi(&image, &context->master.meta, 0);
    dumpOutputToFile(context->captureId, &context->output, 0, 0);
}

}  // namespace android
