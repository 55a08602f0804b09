#include "FbDrawV1.h"

namespace {

DebugColor colourOf(const int32_t* c) { return DebugColor{c[0], c[1], c[2]}; }

}  // namespace

extern "C" {

void drawRectV1(FbDrawImage* image, DebugRect rect, int32_t lineWidth, const int32_t* colour) {
    if (colour != nullptr) drawRect(image, rect, lineWidth, colourOf(colour));
}

void drawPointV1(FbDrawImage* image, DebugPoint point, int32_t size, const int32_t* colour) {
    if (colour != nullptr) drawPoint(image, point, size, colourOf(colour));
}

void drawPoint_YUV_V1(uint8_t* luma, uint8_t* chroma, DebugPoint point, int32_t stride, int32_t scanline,
                      const int32_t* colour) {
    if (colour != nullptr) drawPoint_YUV(luma, chroma, point, stride, scanline, colourOf(colour));
}

void show_char_V1(uint8_t ink, uint8_t background, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y,
                  int32_t width, int32_t height) {
    show_char(ink, background, plane, glyph, x, y, width, height);
}

void printString_Fb_V1(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x, int32_t y,
                       int32_t width, int32_t height) {
    printString_Fb(text, ink, background, plane, x, y, width, height);
}

void printStringMirror_Fb_V1(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x, int32_t y,
                             int32_t width, int32_t height) {
    printStringMirror_Fb(text, ink, background, plane, x, y, width, height);
}

}  // extern "C"
