// Debug marks in an interleaved image of width x height pixels of channels bytes (no row padding):
// square stamps of radius r (2r x 2r pixels, one more left of and above the centre), clipped to
// the image. Built-in colours have 4 components; channels past the fourth are left alone.
#pragma once

#include <cstdint>

#include "DIZExport.h"

namespace android {

DIZ_EXPORT void drawPoint(uint8_t* image, int width, int height, int channels, int x, int y, int radius,
                          const int* colour);
// 250 on 1 channel, (255, 0, 0) on 3, else (128, 0, 0, 0).
DIZ_EXPORT int drawLandmark(uint8_t* image, int width, int height, int channels, const int* xs, const int* ys,
                            int count, int radius);
// Pairs (x, y) truncated toward zero; point i takes colour i of five, cycling.
DIZ_EXPORT int drawLandmark(uint8_t* image, int width, int height, int channels, const float* points,
                            int floatCount, int radius);
// (255, 0, 0, 0) where the point's flag is set, (0, 255, 0, 0) where it is clear.
DIZ_EXPORT int drawLandmark(uint8_t* image, int width, int height, int channels, const int* xs, const int* ys,
                            const uint8_t* flags, int count, int radius);
// The four edges of rect (left, top, right, bottom) as bands of halfBand either side, each pixel
// stamped with brushRadius; colour null: 250 on 1 channel, (0, 255, 0) on 3, else (128, 0, 0, 0).
DIZ_EXPORT int drawRect(uint8_t* image, int width, int height, int channels, const int* rect, int unused,
                        int brushRadius, int halfBand, const int* colour);

}  // namespace android
