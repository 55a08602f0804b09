// Image geometry of the auto composition worker: the NV12 image turned into an upright RGB
// picture, the tap mapped into it, the crop box recomposed and mapped back, outlines.
#pragma once

#include <cstdint>

#include "AutoFocusCropRecords.h"
#include "DIZRectUtils.h"

namespace android {

// Tightly packed NV12 (width x height luma, then height / 2 rows of interleaved U, V) into
// R, G, B bytes turned for the orientation. The caller sets *outWidth and *outHeight to width
// and height; 0 and 180 exchange them. rgb holds width x height x 3 bytes.
void nv12ToRgbAndRotate(unsigned width, unsigned height, const unsigned char* nv12, int orientation, int* outWidth,
                        int* outHeight, unsigned char* rgb);
// The application's tap into the picture of width x height, in place.
void convertClickPosition(int orientation, int width, int height, int* x, int* y);
// A rectangle of the picture back into the application's frame, in place.
void convertResultRect(int orientation, int width, int height, RectCoordinate_t* rect);
// Recomposes the box around its centre (zoom 1.5 to 3.7, the picture's aspect) and fits it to
// the picture; false when the centre lies in the picture's outer tenth (box unchanged).
bool processCompositionRect(RectCoordinate_t* rect, int width, int height);
// A one-pixel outline of the box, clipped to the picture.
void drawRect(unsigned char* rgb, AutoCropRect rect, int width, int height, const int* colour);
void setPixel(unsigned char* image, int width, int height, int channels, int x, int y, const int* colour);

}  // namespace android
