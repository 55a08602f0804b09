// Debug text and face boxes of face restore and super-clear portrait.
#include "facerestore/common/FrDebugOverlay.h"

#include "DIZInterfaceLog.h"
#include "faceinfo/v0/utils/FaceFont.h"

namespace android {

namespace {

constexpr uint16_t kInk = 0;
constexpr uint16_t kCell8 = 255;
constexpr uint16_t kCell16 = 1020;
constexpr int kGlyphW = 8, kGlyphH = 16;

bool printable(unsigned char c) { return c >= faceinfo::kFontFirst && c <= faceinfo::kFontLast; }

// A block of t x t samples at (x, y), clipped to the plane.
void fillBlock(void* plane, int32_t width, int32_t height, int64_t x, int64_t y, int32_t t, uint16_t value, bool wide) {
    for (int64_t r = y; r < y + t; ++r) {
        if (r < 0 || r >= height) continue;
        for (int64_t c = x; c < x + t; ++c) {
            if (c < 0 || c >= width) continue;
            const int64_t at = r * width + c;
            if (wide)
                static_cast<uint16_t*>(plane)[at] = value;
            else
                static_cast<uint8_t*>(plane)[at] = static_cast<uint8_t>(value);
        }
    }
}

bool inside(int64_t v, int32_t limit) { return v >= 0 && v < limit; }

bool textAndPlane(const char* text, const void* plane) {
    if (text == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "str is null!");
        return false;
    }
    if (plane == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "buffer is null!");
        return false;
    }
    return true;
}

}  // namespace

namespace froverlay {

void glyphBlocks(void* plane, int32_t width, int32_t height, const uint8_t* glyph, int32_t x, int32_t y, int32_t t,
                 uint16_t ink, uint16_t cell, bool wide) {
    if (plane == nullptr || glyph == nullptr || t < 1) return;
    for (int k = 0; k < kGlyphW * kGlyphH; ++k) {
        const int i = k / kGlyphW, j = k % kGlyphW;
        const bool set = ((glyph[i] >> j) & 1) != 0;
        fillBlock(plane, width, height, x + static_cast<int64_t>(j) * t, y + static_cast<int64_t>(i) * t, t,
                  set ? ink : cell, wide);
    }
}

namespace {

// The 2 x 2 cells of the border of a box aligned down to multiples of 4 (stride in samples).
template <typename T>
void borderCells(T* luma, T* chroma, uint32_t stride, uint32_t scanline, const uint32_t box[4], int32_t t, T y, T c0,
                 T c1) {
    const int64_t L = box[0] & ~3u, T0 = box[1] & ~3u, R = box[2] & ~3u, B = box[3] & ~3u;
    for (int64_t row = T0; row < B; row += 2)
        for (int64_t col = L; col < R; col += 2) {
            if (!(col < L + t || col > R - t || row < T0 + t || row > B - t)) continue;
            for (int64_t dy = 0; dy < 2 && row + dy < scanline; ++dy)
                for (int64_t dx = 0; dx < 2 && col + dx < stride; ++dx) luma[(row + dy) * stride + col + dx] = y;
            if (col + 1 < stride) {
                chroma[(row / 2) * stride + col] = c0;
                chroma[(row / 2) * stride + col + 1] = c1;
            }
        }
}

}  // namespace

void borderU8(uint8_t* luma, uint8_t* chroma, uint32_t stride, uint32_t scanline, const uint32_t box[4], int32_t t,
              int32_t colour) {
    borderCells<uint8_t>(luma, chroma, stride, scanline, box, t, static_cast<uint8_t>(colour & 0xFF),
                         static_cast<uint8_t>((colour >> 8) & 0xFF), static_cast<uint8_t>((colour >> 16) & 0xFF));
}

void borderU16(uint16_t* luma, uint16_t* chroma, uint32_t strideBytes, uint32_t scanline, const uint32_t box[4],
               int32_t t, int32_t colour) {
    borderCells<uint16_t>(luma, chroma, strideBytes / 2, scanline, box, t, static_cast<uint16_t>((colour & 0xFF) * 4),
                          static_cast<uint16_t>(((colour >> 16) & 0xFF) * 4),
                          static_cast<uint16_t>(((colour >> 8) & 0xFF) * 4));
}

}  // namespace froverlay

namespace facerestorev1 {

void showCharFD(uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (glyph == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "data is null!");
        return;
    }
    if (x >= width) {
        DIZ_LOGE(ALGO_FACERESTORE, "coordinate x >= imageWidth!");
        return;
    }
    if (y < 0 || y >= height) {
        DIZ_LOGE(ALGO_FACERESTORE, "coordinate y < 0 or y >= imageHeight!");
        return;
    }
    froverlay::glyphBlocks(plane, width, height, glyph, x, y, 1, kInk, kCell8, false);
}

void printTextFD(const char* text, uint8_t* plane, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (text == nullptr || plane == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "buffer is null!");
        return;
    }
    for (int64_t n = 0; text[n] != '\0'; ++n)
        if (printable(static_cast<unsigned char>(text[n])))
            showCharFD(plane, faceinfo::fontGlyph(static_cast<unsigned char>(text[n])),
                       static_cast<int32_t>(x + kGlyphW * n), y, width, height);
}

void printTextMirrorFD(const char* text, uint8_t* plane, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (text == nullptr || plane == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "buffer is null!");
        return;
    }
    for (int64_t n = 0; text[n] != '\0'; ++n) {
        const int64_t at = x - kGlyphW * n;
        // The leftward run ends where it leaves the plane.
        if (at + kGlyphW <= 0) break;
        if (printable(static_cast<unsigned char>(text[n])))
            showCharFD(plane, faceinfo::mirroredFontGlyph(static_cast<unsigned char>(text[n])), static_cast<int32_t>(at),
                       y, width, height);
    }
}

}  // namespace facerestorev1

namespace facerestorev2 {

void showCharFDIn0(void* plane, const uint8_t* glyph, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t thickness, bool wide) {
    if (glyph == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "data is null!");
        return;
    }
    if (x < 0 || x >= width) {
        DIZ_LOGE(ALGO_FACERESTORE, "coordinate x < 0 or x >= imageWidth!");
        return;
    }
    if (y < 0 || y >= height) {
        DIZ_LOGE(ALGO_FACERESTORE, "coordinate y < 0 or y >= imageHeight!");
        return;
    }
    froverlay::glyphBlocks(plane, width, height, glyph, x, y, thickness, kInk, wide ? kCell16 : kCell8, wide);
}

void printStringFD(const char* text, void* plane, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t orientation, int32_t thickness, bool wide) {
    if (!textAndPlane(text, plane)) return;
    if (thickness < 1) {
        DIZ_LOGI(ALGO_FACERESTORE, "thickness <= 0");
        return;
    }
    if (orientation != 0 && orientation != 90 && orientation != 180 && orientation != 270) {
        DIZ_LOGE(ALGO_FACERESTORE, "Invalid orientation!");
        return;
    }
    const int64_t t = thickness, cellW = kGlyphW * t;
    const uint16_t cell = wide ? kCell16 : kCell8;
    for (int64_t n = 0; text[n] != '\0'; ++n) {
        const auto c = static_cast<unsigned char>(text[n]);
        if (orientation == 0) {
            if (printable(c))
                showCharFDIn0(plane, faceinfo::fontGlyph(c), static_cast<int32_t>(x + cellW * n), y, width, height,
                              thickness, wide);
            continue;
        }
        const int64_t cx = orientation == 180 ? x - cellW * n : x;
        const int64_t cy = orientation == 90 ? y - cellW * n : orientation == 270 ? y + cellW * n : y;
        if (!inside(cx, width)) {
            DIZ_LOGE(ALGO_FACERESTORE, "coordinate x < 0 or x >= imageWidth!");
            continue;
        }
        if (!inside(cy, height)) {
            DIZ_LOGE(ALGO_FACERESTORE, "coordinate y < 0 or y >= imageHeight!");
            continue;
        }
        if (!printable(c)) continue;
        const uint8_t* glyph = faceinfo::fontGlyph(c);
        for (int k = 0; k < kGlyphW * kGlyphH; ++k) {
            const int64_t i = k / kGlyphW, j = k % kGlyphW;
            const bool set = ((glyph[i] >> j) & 1) != 0;
            int64_t bx = 0, by = 0;
            if (orientation == 90) {
                bx = x + i * t;
                by = y - cellW * n + cellW - 1 - j * t;
            } else if (orientation == 180) {
                bx = x - cellW * n + cellW - 1 - j * t;
                by = y + 16 * t - 1 - i * t;
            } else {
                bx = x + 16 * t - 1 - i * t;
                by = y + cellW * n + j * t;
            }
            fillBlock(plane, width, height, bx, by, thickness, set ? kInk : cell, wide);
        }
    }
}

void printStringMirrorFD(const char* text, void* plane, int32_t x, int32_t y, int32_t width, int32_t height, bool wide) {
    if (!textAndPlane(text, plane)) return;
    for (int64_t n = 0; text[n] != '\0'; ++n) {
        const int64_t at = x - kGlyphW * n;
        if (at + kGlyphW <= 0) break;
        const auto c = static_cast<unsigned char>(text[n]);
        if (printable(c) && at < width && y >= 0 && y < height)
            froverlay::glyphBlocks(plane, width, height, faceinfo::mirroredFontGlyph(c), static_cast<int32_t>(at), y, 1,
                                   kInk, wide ? kCell16 : kCell8, wide);
    }
}

namespace {

// The box as an array when it fits the picture (right against widthLimit samples) and both planes
// are there; false with the refusal line otherwise.
bool boxFits(const Image& image, const Rect& rect, uint32_t widthLimit, uint32_t box[4]) {
    if (rect.bottom > static_cast<uint32_t>(image.planes[0].scanline) || rect.right > widthLimit) {
        DIZ_LOGE(ALGO_FACERESTORE, "rect out of image!");
        return false;
    }
    if (image.planes[0].data == nullptr || image.planes[1].data == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "pBufferY or pBufferUV is null!");
        return false;
    }
    box[0] = rect.left;
    box[1] = rect.top;
    box[2] = rect.right;
    box[3] = rect.bottom;
    return true;
}

}  // namespace

void drawRectU8(Image& image, Rect& rect, int thickness, int colour) {
    const auto stride = static_cast<uint32_t>(image.planes[0].stride);
    uint32_t box[4];
    if (!boxFits(image, rect, stride, box)) return;
    froverlay::borderU8(image.planes[0].data, image.planes[1].data, stride,
                        static_cast<uint32_t>(image.planes[0].scanline), box, thickness, colour);
}

void drawRectU16(Image& image, Rect& rect, int thickness, int colour) {
    const auto strideBytes = static_cast<uint32_t>(image.planes[0].stride);
    uint32_t box[4];
    // The box is walked in 16-bit samples: it is checked in them.
    if (!boxFits(image, rect, strideBytes / 2, box)) return;
    froverlay::borderU16(reinterpret_cast<uint16_t*>(image.planes[0].data),
                         reinterpret_cast<uint16_t*>(image.planes[1].data), strideBytes,
                         static_cast<uint32_t>(image.planes[0].scanline), box, thickness, colour);
}

void drawRect(Image& image, Rect& rect, int thickness, int colour) {
    if (image.format == 9 || image.format == 10)
        drawRectU16(image, rect, thickness, colour);
    else
        drawRectU8(image, rect, thickness, colour);
}

void drawFaceRect(sFaceRestoreProcessFaceInfo& faces, Image& image, int thickness, int colour) {
    if (faces.faces == nullptr) return;
    for (int32_t i = 0; i < faces.faceNum; ++i) {
        const int32_t* roi = faces.faces[i].roi;
        Rect r{static_cast<uint32_t>(roi[0]), static_cast<uint32_t>(roi[1]), static_cast<uint32_t>(roi[0] + roi[2]),
               static_cast<uint32_t>(roi[1] + roi[3])};
        drawRect(image, r, thickness, colour);
    }
}

}  // namespace facerestorev2

void show_char(uint8_t ink, uint8_t cell, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y, int32_t width,
               int32_t height) {
    if (x < 0 || x >= width || y < 0 || y >= height) return;
    froverlay::glyphBlocks(plane, width, height, glyph, x, y, 1, ink, cell, false);
}

void printString(const char* text, uint8_t ink, uint8_t cell, uint8_t* plane, int32_t x, int32_t y, int32_t width,
                 int32_t height) {
    if (text == nullptr || plane == nullptr) return;
    for (int64_t n = 0; text[n] != '\0'; ++n) {
        const int64_t at = x + kGlyphW * n;
        if (at >= width) break;
        const auto c = static_cast<unsigned char>(text[n]);
        if (printable(c)) show_char(ink, cell, plane, faceinfo::fontGlyph(c), static_cast<int32_t>(at), y, width, height);
    }
}

void printString_mirror(const char* text, uint8_t ink, uint8_t cell, uint8_t* plane, int32_t x, int32_t y,
                        int32_t width, int32_t height) {
    if (text == nullptr || plane == nullptr) return;
    for (int64_t n = 0; text[n] != '\0'; ++n) {
        const int64_t at = x - kGlyphW * n;
        if (at < 0) break;
        const auto c = static_cast<unsigned char>(text[n]);
        if (printable(c))
            show_char(ink, cell, plane, faceinfo::mirroredFontGlyph(c), static_cast<int32_t>(at), y, width, height);
    }
}

}  // namespace android
