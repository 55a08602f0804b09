// Debug text and face boxes drawn into captured pictures by face restore (both generations) and
// super-clear portrait: 8 x 16 glyphs of the face debug font, upright, turned by a quarter or
// mirrored, into 8-bit or 16-bit planes, and box borders into NV21 and P010 pictures. Every
// sample is clipped to its plane; a primitive that cannot draw draws nothing.
#pragma once

#include <cstdint>

#include "DIZAlgoImageV2.h"
#include "FaceRestoreV2Records.h"

namespace android {

namespace froverlay {
// One glyph as blocks of t x t samples: set bits ink, clear bits cell; 16-bit planes when wide.
void glyphBlocks(void* plane, int32_t width, int32_t height, const uint8_t* glyph, int32_t x, int32_t y, int32_t t,
                 uint16_t ink, uint16_t cell, bool wide);
// Border of the box (left, top, right, bottom) of thickness t into an 8-bit NV21 picture or a
// P010 one (strides in bytes; the P010 box is checked in samples).
void borderU8(uint8_t* luma, uint8_t* chroma, uint32_t stride, uint32_t scanline, const uint32_t box[4], int32_t t,
              int32_t colour);
void borderU16(uint16_t* luma, uint16_t* chroma, uint32_t strideBytes, uint32_t scanline, const uint32_t box[4],
               int32_t t, int32_t colour);
}  // namespace froverlay

namespace facerestorev1 {
void showCharFD(uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y, int32_t width, int32_t height);
// Text runs: the normal font to the right, the mirrored font to the left, 8 samples a character.
void printTextFD(const char* text, uint8_t* plane, int32_t x, int32_t y, int32_t width, int32_t height);
void printTextMirrorFD(const char* text, uint8_t* plane, int32_t x, int32_t y, int32_t width, int32_t height);
}  // namespace facerestorev1

namespace facerestorev2 {
struct Rect {
    uint32_t left;
    uint32_t top;
    uint32_t right;   // exclusive
    uint32_t bottom;  // exclusive
};
void showCharFDIn0(void* plane, const uint8_t* glyph, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t thickness, bool wide);
void printStringFD(const char* text, void* plane, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t orientation, int32_t thickness, bool wide);
void printStringMirrorFD(const char* text, void* plane, int32_t x, int32_t y, int32_t width, int32_t height, bool wide);
void drawRect(Image& image, Rect& rect, int thickness, int colour);
void drawRectU8(Image& image, Rect& rect, int thickness, int colour);
void drawRectU16(Image& image, Rect& rect, int thickness, int colour);
void drawFaceRect(sFaceRestoreProcessFaceInfo& faces, Image& image, int thickness, int colour);
}  // namespace facerestorev2

// Super-clear portrait's copies: the caller gives both values.
void show_char(uint8_t ink, uint8_t cell, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y, int32_t width,
               int32_t height);
void printString(const char* text, uint8_t ink, uint8_t cell, uint8_t* plane, int32_t x, int32_t y, int32_t width,
                 int32_t height);
void printString_mirror(const char* text, uint8_t ink, uint8_t cell, uint8_t* plane, int32_t x, int32_t y,
                        int32_t width, int32_t height);

}  // namespace android
