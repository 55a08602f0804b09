// A normalised box filter from an 8-bit single-channel image to floats of about 0 to 1
// ((mean + 0.5) / 255), borders reflected with the edge pixel repeated, and its use on a portrait
// mask with a radius from the mask's size. C++ names; exported.
#pragma once

#include <cstdint>

#include "DIZExport.h"

// A region: width, height, stride (row step; 0 = the width's, negative = rows run upward) and
// scanline. For the 8-bit mask the stride counts bytes per row of one-byte samples; for the float
// output it counts bytes.
struct RoiInfo {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
};

// The reflected index of p in [0, len); 0 when len is below 2.
DIZ_EXPORT int borderInterpolate(int p, int len);
// The filter itself: positive steps in bytes, no checks; radius 1..127.
DIZ_EXPORT void boxFilter_u8_f32_impl(const unsigned char* src, float* dst, int width, int height, int srcStep,
                                      int dstStep, int radius, int reserved);
// 0; -1 when height or width is below the radius, a pointer is null or the radius is below 1;
// -2 for a radius above 127. Step 0 is the default (width, 4 x width); a negative step reads or
// writes that buffer bottom-up.
DIZ_EXPORT int boxFilterNEON(const unsigned char* src, float* dst, int width, int height, int srcStep, int dstStep,
                             int radius, int reserved);
// Filters the mask (radius (width + height) / 200) into out, rows 4 x the mask's step apart.
// -1 for a null pointer or an output region smaller than the mask's (width, height, or a stride
// below 4 x the mask's step); 0 without writing when the radius is above 127, the width or the
// height, or width + height is below 200; else 0.
DIZ_EXPORT int portraitMaskTrans(unsigned char* mask, RoiInfo src, float* out, RoiInfo dst);
