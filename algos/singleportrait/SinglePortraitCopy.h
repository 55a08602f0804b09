// Private copies of locked frames for the single portrait stages.
#pragma once

#include <cstdint>

#include "dizcommon/DIZBufferPlanes.h"

namespace android {
namespace portrait {

// Copies the luma and chroma planes of a locked view plane by plane into one tracked block
// (each plane's rows at its own stride and scanline), re-points planes 0 and 1 of the view at
// the copy and mirrors the four plane entries into the first extra entries. The block, or null
// (view unchanged) for a view without planes, a zero size or a failed allocation.
uint8_t* copyLockedPlanes(DizBufferPlanes& view, const char* file, int line);

// Frees a copy made above; null is ignored.
void freeCopy(uint8_t*& copy, const char* file, int line);

// Copies the image rows of src (width x height, luma then chroma at half height) into dst, each
// row at its own stride. -1 (nothing copied) when dst holds fewer rows or narrower rows than the
// image needs, or a plane is missing.
int copyImageRows(const DizBufferPlanes& src, DizBufferPlanes& dst, uint32_t width, uint32_t height);

}  // namespace portrait
}  // namespace android
