// Edit information a later editor needs to take the watermark off again: slogan 0 as PNG with
// its size and place, the photo pixels it covers, the border colour, and the AI-master element
// list with display rectangles and gain-map crops. Written into the request's edit fields;
// failures are logged and leave the field empty.
#pragma once

#include "DIZCommon.h"

namespace android {

// Crop of the photo under slogan `index`, turned to display orientation; the handle (owned by
// the caller; a buffer it held before is released) is null when there is nothing to crop. The
// crop rectangle in photo pixels goes to rect once the slogan overlaps the photo.
void waterMarkWriteOverlapImage(const DizBufferPlanes& photo, void*& out, int orientation, const slogan_info_v& block,
                                int debugLevel, int index, RectangleCoordinate& rect);
// Edit fields of an ordinary watermark (slogan 0); the AI-master form when
// "ai_master_watermark_enable" is set.
void waterMarkExtender(AlgoProcessData* data, const DizBufferPlanes& photo, int debugLevel, int orientation);
void waterMarkAIMasterExtender(AlgoProcessData* data, const DizBufferPlanes& photo, int debugLevel, int orientation);
void waterMarkBorderColorExtender(AlgoProcessData* data, bool blackBorder);

// "[left,top,right,bottom]" into four floats; false unless exactly four numbers are found.
bool wmParseRect(const std::string& text, float out[4]);
// "[a,b]" into two 16-bit numbers (limited to their range); false, a and b untouched, unless
// exactly two numbers are found.
bool wmParseComposite(const std::string& text, int16_t* a, int16_t* b);

}  // namespace android
