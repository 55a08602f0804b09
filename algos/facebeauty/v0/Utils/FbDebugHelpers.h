// Debug tools of the first face-beauty generation: drawing rectangles, points and text into
// NV12/NV21 images, image dumps, replacing the capture with an offline image, the pure-scene test
// and the device's country region. Plain exported names (other subsystems call them too: the
// preview face beauty node uses getCountryRegion and printStringMirror_Fb); messages go to the
// system log under "debug_info". Drawing, text and frame files share face information's bodies.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "facebeauty/v0/AiFaceBeauty/FaceBeautyRecords.h"
#include "facebeauty/v0/AiFaceBeauty/FbCommand.h"

// The drawing view (40 bytes).
struct DebugImageView {
    int32_t width;
    int32_t height;
    int32_t stride;     // bytes per row of both planes
    int32_t scanline;   // rows of the luma plane
    uint8_t reserved16[8];
    uint8_t* luma;
    uint8_t* chroma;    // interleaved, scanline / 2 rows
};
DIZ_CHECK_OFFSET(DebugImageView, stride, 8);
DIZ_CHECK_OFFSET(DebugImageView, luma, 24);
DIZ_CHECK_OFFSET(DebugImageView, chroma, 32);
DIZ_CHECK_SIZE(DebugImageView, 40);

// The luma value, then the two bytes of a chroma pair in memory order (NV21: V then U); the low
// byte of each is written.
struct DebugColor {
    int32_t y;
    int32_t c0;
    int32_t c1;
};

struct DebugRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct DebugPoint {
    int32_t x;
    int32_t y;
};

extern "C" {
// A frame lineWidth pixels thick inside the rectangle, edges aligned down to multiples of 4, in
// 2 x 2 blocks; a rectangle with left or top below 0, bottom above the scanline or right above
// the stride is refused whole.
DIZ_EXPORT void drawRect(DebugImageView* view, DebugRect rect, int32_t lineWidth, DebugColor colour);
// A square of 2 x 2 blocks around the point (half = size / 2); one reaching outside is refused.
DIZ_EXPORT void drawPoint(DebugImageView* view, DebugPoint point, int32_t size, DebugColor colour);
// A point of radius 3 on bare planes of stride x scanline (chroma half as many rows).
DIZ_EXPORT void drawPoint_YUV(uint8_t* luma, uint8_t* chroma, DebugPoint point, int32_t stride, int32_t scanline,
                              DebugColor colour);
// One 8 x 16 glyph at (x, y) of a plane of stride x height bytes; pixels outside are not written.
DIZ_EXPORT void show_char(uint8_t ink, uint8_t background, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y,
                          int32_t stride, int32_t height);
// Text from (x, y) to the right, 8 pixels per character; bytes outside 32..126 draw blanks.
DIZ_EXPORT void printString_Fb(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x,
                               int32_t y, int32_t stride, int32_t height);
// The same with the mirrored font, from (x, y) to the left.
DIZ_EXPORT void printStringMirror_Fb(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x,
                                     int32_t y, int32_t stride, int32_t height);

// Writes stride x scanline x 3 / 2 bytes of data to the file name (device path).
DIZ_EXPORT void saveDumpData(const void* data, const char* name, int32_t stride, int32_t scanline);
// With the command's mode at least 1: the image's planes in one file named from pattern with
// (dump_time, stride, scanline, width, height, tag).
DIZ_EXPORT void fbdump(FaceBeautyImage* image, FbCommand* command, const char* tag, const char* pattern);
// The same after locking the image's hardware buffer again and taking its planes and size; the
// buffer stays locked on return, as on entry.
DIZ_EXPORT void fbdumpHardwareBuffer(FaceBeautyImage* image, FbCommand* command, const char* tag, const char* pattern);
// With the command's mode 2: the first file of "/data/fbdump/" (named ..._WWWWxHHHH_..., five
// parts) replaces the image; *simulation (tracked, the caller's) holds it.
DIZ_EXPORT void replaceOfflineData(FaceBeautyImage* image, FbCommand* command, unsigned char** simulation);

// 1 when the 10 % to 90 % spread of the luma sampled at every 4th row and column is below 50.
DIZ_EXPORT int32_t detectPureScene(const uint8_t* luma, int32_t width, int32_t height);
// 2 for a region beginning with RU, ES, FR, IT, PL, NL, TR, KZ, NZ, GB, AE, SA or US or the language
// "ru-RU...", 1 for IN, else 0.
DIZ_EXPORT int32_t getCountryRegion(const char* version, const char* region, const char* language);
}
