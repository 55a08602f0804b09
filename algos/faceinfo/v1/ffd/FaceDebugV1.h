// Debug tools of the generation-1 face-information objects: drawing into NV21/NV12 frames, text,
// frame files. Plain exported names over the face-beauty helpers' bodies; messages go to the
// system log under "faceinfo_debug_info".
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"

extern "C" {
// As drawRect.
DIZ_EXPORT void drawRectFD(DebugImageView* view, DebugRect rect, int32_t lineWidth, DebugColor colour);
// As drawPoint; a refused point is one message, and no byte is written at or past either plane's end.
DIZ_EXPORT void drawPointFD(DebugImageView* view, DebugPoint point, int32_t size, DebugColor colour);
// As saveDumpData: stride x scanline x 3 / 2 bytes to the file name (device path).
DIZ_EXPORT void saveDumpDataFD(const void* data, const char* name, int32_t stride, int32_t scanline);
// As show_char, printString_Fb and printStringMirror_Fb.
DIZ_EXPORT void showCharFD(uint8_t ink, uint8_t background, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y,
                           int32_t stride, int32_t height);
DIZ_EXPORT void printStringFD(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x, int32_t y,
                              int32_t stride, int32_t height);
DIZ_EXPORT void printStringMirrorFD(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x,
                                    int32_t y, int32_t stride, int32_t height);
}
