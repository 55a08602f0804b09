// Debug overlays of the second face-beauty generation: boxes, points and text drawn into the
// processed image (the first generation's bodies; the colour comes as three int32).
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"

// The drawing target: width, height, stride, scanline, a word not read, luma and chroma planes.
using FbDrawImage = DebugImageView;

extern "C" {
// colour: luma, then the even and the odd byte of a chroma pair; a null colour draws nothing.
DIZ_EXPORT void drawRectV1(FbDrawImage* image, DebugRect rect, int32_t lineWidth, const int32_t* colour);
DIZ_EXPORT void drawPointV1(FbDrawImage* image, DebugPoint point, int32_t size, const int32_t* colour);
DIZ_EXPORT void drawPoint_YUV_V1(uint8_t* luma, uint8_t* chroma, DebugPoint point, int32_t stride, int32_t scanline,
                                 const int32_t* colour);
DIZ_EXPORT void show_char_V1(uint8_t ink, uint8_t background, uint8_t* plane, const uint8_t* glyph, int32_t x,
                             int32_t y, int32_t width, int32_t height);
DIZ_EXPORT void printString_Fb_V1(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x,
                                  int32_t y, int32_t width, int32_t height);
DIZ_EXPORT void printStringMirror_Fb_V1(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x,
                                        int32_t y, int32_t width, int32_t height);
}
