// The rules AI cut applies to the library's crop proposals and to its bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AICutRecords.h"

namespace android {

class DIZParamsHolder;

// True when a's area is larger than b's.
bool compare(AutoCropRect a, AutoCropRect b);
float distance(const AutoCropPoint& a, const AutoCropPoint& b);
// Sorted by area, largest first; a candidate whose four corners all lie within a tenth of the last
// selected rectangle's width of that rectangle's corners is dropped.
void selectResult(std::vector<AutoCropRect>& candidates, std::vector<AutoCropRect>& selected);
// From base (bitmap) to target (image) coordinates, truncated toward zero.
void translateRect(std::vector<AutoCropRect>& rects, int baseWidth, int baseHeight, int targetWidth, int targetHeight);
// Packed RGBA to packed RGB, each colour weighted by its alpha.
void rgbaToRgb(unsigned char* rgba, unsigned char* rgb, int width, int height);

namespace aicut {
// Bytes of a width x height bitmap of n bytes a pixel; 0 when a side is not positive or the size
// does not fit.
size_t bitmapBytes(int width, int height, int n);
// The bitmap "aicutparambmpobj" names, when it is a live tracked block of at least
// width x height x 4 bytes; null (logged) otherwise.
unsigned char* bitmapOf(DIZParamsHolder* params, int width, int height);
}  // namespace aicut

}  // namespace android
