// The AI-colour lookup-table bitmaps and the image records that describe a table to the library.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

constexpr size_t kBokehLutSide = 512;
constexpr size_t kBokehLutBytes = kBokehLutSide * kBokehLutSide * 3;
constexpr const char* kBokehPortraitLut = "/odm/etc/camera/aicolor/duallut_portrait.bmp";
constexpr const char* kBokehBackgroundLut = "/odm/etc/camera/aicolor/duallut_background.bmp";

// Row r of dst is row 511 - r of fileRows (both kBokehLutBytes).
void bokehFlipLutRows(unsigned char* dst, const unsigned char* fileRows);

// Reads kBokehLutBytes of file rows from offset (a short file leaves zeros) into dst, flipped;
// 0, or -1 when the buffer cannot be had or the file cannot be read.
int bokehReadLutRows(FILE* f, long offset, unsigned char* dst);

// Reads one bitmap into a kBokehLutBytes table, top row first, from byte 54 whatever the header
// says; a short file leaves zeros (the top rows). 0, or -1 for null arguments or a file that
// cannot be opened or read. name begins the "%s begin", "%s param null!" and "%s end" lines.
int bokehLoadLutBitmap(unsigned char* dst, const char* path, const char* name);
int loadBitmap(unsigned char* dst, const char* path);
// The portrait table, then the background table; -1 at the first failure.
int loadLUPTable(unsigned char* portrait, unsigned char* background);

// A table as the library takes it: format 5, 512 x 512, stride and scanline 1536, Y = table
// (either generation's image record).
template <typename Image>
void bokehFillLutImage(Image* image, unsigned char* table) {
    if (image == nullptr) return;
    std::memset(static_cast<void*>(image), 0, sizeof(*image));
    image->imageFormat = kBokehLutImage;
    image->width = static_cast<int32_t>(kBokehLutSide);
    image->height = static_cast<int32_t>(kBokehLutSide);
    image->stride = static_cast<int32_t>(kBokehLutSide * 3);
    image->scanline = static_cast<int32_t>(kBokehLutSide * 3);
    image->Y = table;
}

// A generation's shared tables: the hold count, the two table buffers and the two image records
// (of imageSize bytes) that describe them.
struct BokehLutSet {
    int32_t* count;
    unsigned char** fg;
    unsigned char** bg;
    void** fgImage;
    void** bgImage;
    size_t imageSize;
};

// Takes one hold for a context (holds counts the context's own); the first allocates and zeroes
// the four tables. -1 when an allocation fails (nothing held).
int bokehLutTake(const BokehLutSet& set, int32_t* holds);
// Gives one of the context's holds back; the last frees the tables.
void bokehLutRelease(const BokehLutSet& set, int32_t* holds);

}  // namespace android
