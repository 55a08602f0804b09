// The AI-colour lookup-table bitmaps and the image records that describe a table to the library.
#pragma once

#include <cstddef>

#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

constexpr size_t kBokehLutSide = 512;
constexpr size_t kBokehLutBytes = kBokehLutSide * kBokehLutSide * 3;
constexpr const char* kBokehPortraitLut = "/odm/etc/camera/aicolor/duallut_portrait.bmp";
constexpr const char* kBokehBackgroundLut = "/odm/etc/camera/aicolor/duallut_background.bmp";

// Row r of dst is row 511 - r of fileRows (both kBokehLutBytes).
void bokehFlipLutRows(unsigned char* dst, const unsigned char* fileRows);

// Reads one bitmap into a kBokehLutBytes table, top row first; a short file leaves zeros
// (the top rows). 0, or -1 for null arguments or a file that cannot be opened or read.
int loadBitmap(unsigned char* dst, const char* path);
// The portrait table, then the background table; -1 at the first failure.
int loadLUPTable(unsigned char* portrait, unsigned char* background);

// A table as the library takes it: format 5, 512 x 512, stride and scanline 1536, Y = table.
void bokehFillLutImage(image_data_t* image, unsigned char* table);

}  // namespace android
