#include "FbDrawRef.h"

#include "faceinfo/v0/utils/FaceDebugDraw.h"

extern "C" {

void drawRectRef(FbDrawImage* image, DebugPoint tl, DebugPoint br, int32_t thickness, const int32_t* c) {
    if (image == nullptr || c == nullptr) return;
    fd_image_t t = faceinfo::drawTargetOf(image);
    faceinfo::drawRectAt({"drawRectRef", __LINE__, __LINE__, "debug_info", false, true}, &t, {tl.x, tl.y, br.x, br.y},
                         thickness, c[0], c[1], c[2]);
}

void drawPointRef(FbDrawImage* image, DebugPoint centre, int32_t size, const int32_t* c) {
    if (image == nullptr || c == nullptr) return;
    fd_image_t t = faceinfo::drawTargetOf(image);
    faceinfo::drawPointAt({"drawPointRef", __LINE__, __LINE__, "debug_info", false, true}, &t, {centre.x, centre.y},
                          size, c[0], c[1], c[2]);
}

void drawPoint_YUV_Ref(uint8_t* luma, uint8_t* chroma, DebugPoint centre, int32_t stride, int32_t scanline,
                       const int32_t* colour) {
    drawPoint_YUV_V1(luma, chroma, centre, stride, scanline, colour);
}

void show_char_Ref(uint8_t fg, uint8_t bg, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y, int32_t width,
                   int32_t height) {
    show_char_FD(fg, bg, plane, glyph, x, y, width, height);
}

void printString_Fb_Ref(const char* text, uint8_t fg, uint8_t bg, uint8_t* plane, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
    printString_FD(text, fg, bg, plane, x, y, width, height);
}

void printStringMirror_Fb_Ref(const char* text, uint8_t fg, uint8_t bg, uint8_t* plane, int32_t x, int32_t y,
                              int32_t width, int32_t height) {
    printStringMirror_FD(text, fg, bg, plane, x, y, width, height);
}

}  // extern "C"
