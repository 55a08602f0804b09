// Debug overlays of the reference-frame face beauty: boxes, points and text drawn into a
// semi-planar frame, over the shared drawing bodies.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "facebeauty/v1/Utils/FbDrawV1.h"

extern "C" {
// colour: luma, then the two bytes of a chroma pair (each its low 8 bits); a null colour draws nothing.
DIZ_EXPORT void drawRectRef(FbDrawImage* image, DebugPoint topLeft, DebugPoint bottomRight, int32_t thickness,
                            const int32_t* colour);
DIZ_EXPORT void drawPointRef(FbDrawImage* image, DebugPoint centre, int32_t size, const int32_t* colour);
DIZ_EXPORT void drawPoint_YUV_Ref(uint8_t* luma, uint8_t* chroma, DebugPoint centre, int32_t stride, int32_t scanline,
                                  const int32_t* colour);
DIZ_EXPORT void show_char_Ref(uint8_t foreground, uint8_t background, uint8_t* plane, const uint8_t* glyph, int32_t x,
                              int32_t y, int32_t width, int32_t height);
DIZ_EXPORT void printString_Fb_Ref(const char* text, uint8_t foreground, uint8_t background, uint8_t* plane, int32_t x,
                                   int32_t y, int32_t width, int32_t height);
DIZ_EXPORT void printStringMirror_Fb_Ref(const char* text, uint8_t foreground, uint8_t background, uint8_t* plane,
                                         int32_t x, int32_t y, int32_t width, int32_t height);
}
