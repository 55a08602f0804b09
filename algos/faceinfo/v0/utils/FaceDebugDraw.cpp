/*
 * Draws rectangles, points and text straight into the pixel planes of a frame for debugging.
 * Rectangles and points are checked against the image, snapped to a 4-pixel grid and built from
 * 2x2 blocks by paintBlock, which writes luma and chroma together. Text goes glyph by glyph into
 * one plane and is clipped per pixel. The exported functions are thin entries to these shared
 * routines, and a DrawSite tells the shape routines how to log a rejected shape.
 */
#include "FaceDebugDraw.h"

#include <android/log.h>

#include "FaceFont.h"

// Reads the tag from a variable named site, so it works only inside functions that have a DrawSite
// under that name.
#define FD_DEBUG(fn, line, fmt, ...) \
    __android_log_print(ANDROID_LOG_DEBUG, site.tag, "[%s][%d]: " fmt, fn, line, ##__VA_ARGS__)

namespace faceinfo {

// Colours four luma pixels and the one chroma pair they share. x must be even, because it also
// serves as the byte offset of the pair: with stride 640, x = 6 and y = 4 write luma 2566, 2567,
// 3206 and 3207 and chroma 1286 and 1287. Offsets are checked against the plane size, so a block
// below the last row writes nothing.
void paintBlock(const fd_image_t* img, int32_t x, int32_t y, int32_t cy, int32_t cu, int32_t cv) {
    const int64_t lumaSize = static_cast<int64_t>(img->stride) * img->scanline;
    const int64_t chromaSize = lumaSize / 2;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int64_t off = static_cast<int64_t>(y + dy) * img->stride + x + dx;
            if (off >= 0 && off < lumaSize) img->luma[off] = static_cast<uint8_t>(cy);
        }
    }
    const int64_t c = static_cast<int64_t>(y / 2) * img->stride + x;
    if (c >= 0 && c < chromaSize) img->chroma[c] = static_cast<uint8_t>(cu);
    if (c + 1 >= 0 && c + 1 < chromaSize) img->chroma[c + 1] = static_cast<uint8_t>(cv);
}

}  // namespace faceinfo

namespace {

// Clears the two low bits, so 7 becomes 4 and 8 stays 8.
int32_t alignDown4(int32_t v) { return v & ~3; }

void drawGlyph(uint8_t fg, uint8_t bg, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y, int32_t width,
               int32_t height) {
    for (int r = 0; r < faceinfo::kFontGlyphBytes; ++r) {
        const int32_t py = y + r;
        if (py < 0 || py >= height) continue;
        for (int c = 0; c < 8; ++c) {
            const int32_t px = x + c;
            if (px < 0 || px >= width) continue;
            // Bit 0 is the leftmost column: a row byte of 0x05 sets columns 0 and 2 to fg and the
            // other six to bg, so the cell covers what was behind it. width is both the right
            // limit and the row stride.
            plane[static_cast<int64_t>(py) * width + px] = ((glyph[r] >> c) & 1u) != 0 ? fg : bg;
        }
    }
}

void drawText(const char* text, uint8_t fg, uint8_t bg, uint8_t* plane, int32_t x, int32_t y, int32_t width,
              int32_t height, bool mirrored) {
    if (text == nullptr || plane == nullptr || width <= 0 || height <= 0 || y >= height) return;
    for (int64_t k = 0; text[k] != '\0'; ++k) {
        const int64_t bx = mirrored ? x - 8 * k : x + 8 * k;
        if (!mirrored && bx >= width) break;
        // Mirrored text runs leftwards and stops once a cell is wholly off the left edge. From x =
        // 20 the cells start at 20, 12, 4 and -4, the last partly visible, and -12 ends the loop.
        if (mirrored && bx + 8 <= 0) break;
        // Reached only by mirrored text that starts beyond the right edge; later characters may
        // still move into the plane, so it skips instead of stopping.
        if (bx >= width) continue;
        // Without the unsigned cast, bytes from 128 up could reach the glyph lookup as negative
        // values.
        const unsigned char ch = static_cast<unsigned char>(text[k]);
        drawGlyph(fg, bg, plane, mirrored ? faceinfo::mirroredFontGlyph(ch) : faceinfo::fontGlyph(ch),
                  static_cast<int32_t>(bx), y, width, height);
    }
}

}  // namespace

extern "C" {

void drawRect_FD(fd_image_t* img, fd_rect_t rect, int32_t lineWidth, int32_t cy, int32_t cu, int32_t cv) {
    faceinfo::drawRectAt({"drawRect_FD", 29, 30}, img, rect, lineWidth, cy, cu, cv);
}

void drawPoint_FD(fd_image_t* img, fd_point_t p, int32_t size, int32_t cy, int32_t cu, int32_t cv) {
    faceinfo::drawPointAt({"drawPoint_FD", 63, 64}, img, p, size, cy, cu, cv);
}

void show_char_FD(uint8_t fg, uint8_t bg, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y, int32_t width,
                  int32_t height) {
    if (plane == nullptr || glyph == nullptr || x >= width || y >= height) return;
    drawGlyph(fg, bg, plane, glyph, x, y, width, height);
}

void printString_FD(const char* text, uint8_t fg, uint8_t bg, uint8_t* plane, int32_t x, int32_t y, int32_t width,
                    int32_t height) {
    drawText(text, fg, bg, plane, x, y, width, height, false);
}

void printStringMirror_FD(const char* text, uint8_t fg, uint8_t bg, uint8_t* plane, int32_t x, int32_t y,
                          int32_t width, int32_t height) {
    drawText(text, fg, bg, plane, x, y, width, height, true);
}

}  // extern "C"

namespace faceinfo {

void drawRectAt(const DrawSite& site, fd_image_t* img, fd_rect_t rect, int32_t lineWidth, int32_t cy, int32_t cu,
                int32_t cv) {
    if (img == nullptr) return;
    // A rectangle that crosses the image edge is rejected whole, not clipped. bottom may equal
    // scanline and right may equal stride, since the loops below stop before them.
    if (rect.left < 0 || rect.top < 0 || rect.bottom > img->scanline || rect.right > img->stride) {
        if (site.refForm) {
            FD_DEBUG(site.function, site.line, "rect out of image, rect (%d, %d, %d, %d), stride: %d, scanline: %d",
                     rect.left, rect.top, rect.right, rect.bottom, img->stride, img->scanline);
            return;
        }
        FD_DEBUG(site.function, site.line, "rect out of image!");
        FD_DEBUG(site.function, site.detailLine,
                 "rect.top = %d, rect.bottom = %d, rect.left = %d, rect.right = %d, stride = %d, scanline = %d",
                 rect.top, rect.bottom, rect.left, rect.right, img->stride, img->scanline);
        return;
    }
    if (img->luma == nullptr || img->chroma == nullptr) return;
    // Snapping down gives paintBlock the even x it needs and cannot push a checked edge out of the
    // image: edges 10 and 50 become 8 and 48.
    const int32_t t0 = alignDown4(rect.top), b0 = alignDown4(rect.bottom);
    const int32_t l0 = alignDown4(rect.left), r0 = alignDown4(rect.right);
    if (t0 >= b0) return;
    for (int32_t y = t0; y < b0; y += 2) {
        for (int32_t x = l0; x < r0; x += 2) {
            // Only blocks near an edge pass, so the inside of the rectangle keeps its pixels. With
            // t0 = 8 and lineWidth 4, the rows at y = 8 and 10 form the top edge.
            if (y < t0 + lineWidth || y > b0 - lineWidth || x < l0 + lineWidth || x > r0 - lineWidth)
                paintBlock(img, x, y, cy, cu, cv);
        }
    }
}

void drawPointAt(const DrawSite& site, fd_image_t* img, fd_point_t p, int32_t size, int32_t cy, int32_t cu,
                 int32_t cv) {
    if (img == nullptr) return;
    // Integer division: size 5 reaches 2 pixels each way, and size 1 gives 0, which still paints
    // one block.
    const int32_t h = size / 2;
    if (p.y - h < 0 || p.x - h < 0 || p.y + h > img->scanline || p.x + h > img->stride) {
        if (site.refForm) {
            FD_DEBUG(site.function, site.line, "point out of image, point.y = %d, point.x = %d, stride = %d, scanline = %d",
                     p.y, p.x, img->stride, img->scanline);
            return;
        }
        if (site.oneLine) {
            FD_DEBUG(site.function, site.line,
                     "point out of image! point.y = %d, point.x = %d, stride = %d, scanline = %d", p.y, p.x,
                     img->stride, img->scanline);
            return;
        }
        FD_DEBUG(site.function, site.line, "point out of image!");
        FD_DEBUG(site.function, site.detailLine, "point.y = %d, point.x = %d, stride = %d, scanline = %d", p.y, p.x,
                 img->stride, img->scanline);
        return;
    }
    if (img->luma == nullptr || img->chroma == nullptr) return;
    // Both ends are included: p.y = 100 and size 8 run from 96 to 104 in five steps. When p.y + h
    // equals scanline, the last step may lie below the image, and paintBlock's plane check drops
    // it.
    for (int32_t y = alignDown4(p.y - h); y <= p.y + h; y += 2)
        for (int32_t x = alignDown4(p.x - h); x <= p.x + h; x += 2) paintBlock(img, x, y, cy, cu, cv);
}

}  // namespace faceinfo
