// Drawing into YUV 4:2:0 frames with an interleaved chroma plane (NV21 or NV12: the helpers store
// the two chroma colours in plane order): rectangles and points in 2 x 2 blocks, and 8 x 16 text
// in one plane. Plain exported names; messages go to the system log under "debug_info".
#pragma once

#include <cstdint>

#include "DIZExport.h"

// The drawing target (40 bytes).
struct fd_image_t {
    uint8_t reserved0[8];
    int32_t stride;     // row pitch of both planes, also the width limit
    int32_t scanline;   // luma rows, also the height limit
    uint8_t reserved16[8];
    uint8_t* luma;      // stride x scanline bytes
    uint8_t* chroma;    // stride x scanline / 2 bytes
};

struct fd_rect_t {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct fd_point_t {
    int32_t x;
    int32_t y;
};

extern "C" {
// A frame about lineWidth pixels thick inside the rectangle with every edge aligned down to a
// multiple of 4; a rectangle reaching outside the frame is refused whole.
DIZ_EXPORT void drawRect_FD(fd_image_t* image, fd_rect_t rect, int32_t lineWidth, int32_t y, int32_t u, int32_t v);
// A square of about size pixels around the point; one reaching outside the frame is refused.
DIZ_EXPORT void drawPoint_FD(fd_image_t* image, fd_point_t point, int32_t size, int32_t y, int32_t u, int32_t v);
// One 8 x 16 glyph at (x, y) of a plane of width x height bytes (width is also the row pitch);
// pixels outside the plane are not written.
DIZ_EXPORT void show_char_FD(uint8_t fg, uint8_t bg, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y,
                             int32_t width, int32_t height);
// A text from (x, y) to the right, clipped to the plane; bytes without a glyph draw blanks.
DIZ_EXPORT void printString_FD(const char* text, uint8_t fg, uint8_t bg, uint8_t* plane, int32_t x, int32_t y,
                               int32_t width, int32_t height);
// The same with the mirrored font, from (x, y) to the left.
DIZ_EXPORT void printStringMirror_FD(const char* text, uint8_t fg, uint8_t bg, uint8_t* plane, int32_t x, int32_t y,
                                     int32_t width, int32_t height);
}

namespace faceinfo {

// Where a drawing refusal is logged: the function name and the lines of its two messages.
struct DrawSite {
    const char* function;
    int line;
    int detailLine;
    const char* tag = "debug_info";
    bool oneLine = false;  // a refused point is one message
    bool refForm = false;  // a refusal is the reference path's one message
};
// The drawing target of a debug view (any record with stride, scanline, luma and chroma).
template <class View>
fd_image_t drawTargetOf(const View* view) {
    fd_image_t t{};
    t.stride = view->stride;
    t.scanline = view->scanline;
    t.luma = view->luma;
    t.chroma = view->chroma;
    return t;
}
// The bodies of drawRect_FD and drawPoint_FD, logging as the given site; colour y, then the two
// chroma bytes in memory order.
void drawRectAt(const DrawSite& site, fd_image_t* image, fd_rect_t rect, int32_t lineWidth, int32_t y, int32_t c0,
                int32_t c1);
void drawPointAt(const DrawSite& site, fd_image_t* image, fd_point_t point, int32_t size, int32_t y, int32_t c0,
                 int32_t c1);
// Paints the 2 x 2 block at (x, y); bytes at or past the plane ends are skipped.
void paintBlock(const fd_image_t* image, int32_t x, int32_t y, int32_t cy, int32_t c0, int32_t c1);

}  // namespace faceinfo
