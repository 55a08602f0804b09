// Host data helpers (the library adds its own templates to this scope).
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "DIZCommon.h"

namespace DIZDataUtils {

// Whether a and b differ by at most tolerance.
bool isEqual(float a, float b, float tolerance = 0.000001f);

// The text with every occurrence of each listed substring removed, in list order
// (empty substrings are ignored).
std::string removeSubstrings(const std::string& text, const std::vector<std::string>& substrings);

// Asks the camera application for the watermark of a request. list holds keys and values
// alternating ("jpeg_width", "4000", ...). The future is fulfilled from another thread with the
// application's slogan block, or broken when the application goes away. The stand-in's
// application is scripted through DizWatermarkApp (DIZWatermarkApp.h).
std::future<slogan_info_v> getWaterMarkFromApp(android::AlgoProcessData* request, std::vector<std::string> list,
                                               bool wait);

// Gives back what a slogan block's slogans hold (the pixel block at sloganAddr, the blocks named
// by "waterwarkbmpobj" and "watermark_elements"), clearing each, so a block can be overwritten
// and later torn down without a second release. Addresses that are not live tracked blocks are
// logged and left alone.
void releaseSloganParam(slogan_info_v& block);

// Converts an application RGBA bitmap (data: a live native block of at least stride x height
// bytes, stride >= 4 x width) into the slogan layout: luma w x h, chroma pairs V,U w x h/2
// (from the top-left pixel of each 2 x 2 block), alpha w x h, rows w bytes. Integer BT.601
// limited range:
//   Y = ((66R + 129G + 25B + 128) >> 8) + 16
//   U = ((-38R - 74G + 112B + 128) >> 8) + 128,  V = ((112R - 94G - 18B + 128) >> 8) + 128
// Returns the new block's address (a tracked native block the request then owns), or 0 with an
// error line for a bitmap that is not a live block of that size.
uint64_t sloganBitmap2YUV(const buffer_info_t& bitmap);

// The application's bitmaps, reached through the JNI text env (DIZAppBitmaps.h scripts them).
// The bitmap's address, format, width, height and stride into info; false for an unknown id.
bool getAppBitmap(long id, buffer_info_t& info, std::string env);
// A new bitmap of the pixel format ("ARGB_8888": 4 bytes a pixel, stride 4 x width); its id,
// 0 on failure.
long createAppBitmap(int width, int height, std::string env, std::string pixelFormat);
// One byte a pixel (width x height, rows of width bytes) into the RGBA bitmap info describes,
// each byte as R, G and B with alpha 255; -1 when info is not a live bitmap of that size.
int array2rgba(void* bytes, const buffer_info_t& info, std::string env);

// Integer texts of the gallery: a list is integers separated by ',' (blanks allowed around
// them); a matrix is such lists separated by ';', one a row. A text with anything else (or an
// integer out of the int range) gives an empty result; an empty row is kept as an empty list.
std::vector<std::vector<int>> splitStringToMatrix(const std::string& text);
std::vector<int> splitStringToArray(const std::string& text);
// Column column of the rows (rows too short for it give nothing).
std::vector<int> getColumnData(const std::vector<std::vector<int>>& rows, size_t column);

// The pixel order of a bitmap handed to rgba2Nv21WithAlphaInfo (0: R, G, B, A bytes).
using RGBAFormat = int;

// An application RGBA bitmap's top-left width x height pixels as a new NV21 hardware buffer of
// that size (colours by the rule of sloganBitmap2YUV; the caller releases it) and a new alpha array
// of width x height bytes (new[], entered in the memory trace; the caller removes and deletes it).
// 0; -1 (both null) for an unknown bitmap, a bitmap smaller than the size, or a failed allocation.
int rgba2Nv21WithAlphaInfo(void*& nv21, void*& alpha, long bitmapId, RGBAFormat format, bool flag, int width,
                           int height, std::string env);

}  // namespace DIZDataUtils
