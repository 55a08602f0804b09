// Frames around the photo on a larger canvas: the plain white or black frame, the background
// chosen by the slogan block's bgType, the round microscope vignette, and the colour-card
// colours kept as text for editing. The photo sits at (makeupX, makeupY) of the canvas; a
// placement that leaves the canvas is refused before anything is written.
#pragma once

#include "DIZCommon.h"

namespace android {

// Plain frame (0 black, else 255; chroma 128) with the photo copied at (x, y). 0, or -1 when
// the photo does not fit the canvas at that place.
int watermarkPolaroidProcess(DizBufferPlanes& photo, DizBufferPlanes& canvas, unsigned int x, unsigned int y,
                             bool black);
// The same for P010 (luma 0 or 1023, chroma 512).
int watermarkPolaroidProcessP010(DizBufferPlanes& photo, DizBufferPlanes& canvas, unsigned int x, unsigned int y,
                                 bool black);
// Background by bgType (0 colour "watermark_background_color", 1 texture
// "watermark_background_path", 2 blurred photo, else white or black), then the photo pasted at
// (makeupX, makeupY). 0 (also when the texture failed and the frame is white), or -1 when the
// photo does not fit.
int waterMarkBackgroundProcess(DizBufferPlanes& canvas, DizBufferPlanes& photo, AlgoProcessData* data, int unused = 0);
// Outside the central disc of radius min(w, h) / 2: luma 0, chroma 128; the ring r-3..r
// smoothed. 8-bit images only.
void watermarkMicroscopeProcess(DizBufferPlanes& image);
// "#RRGGBB,#RRGGBB..." of the first count colours into watermarkColorsInfo, when
// "watermark_edit_enable" is set (P010 colours scaled by 255 / 1023).
void prePareColorsInfoForEdit(AlgoProcessData* data, float (*colors)[4], int count, bool p010);

// True when a w x h photo at (x, y) lies inside a W x H canvas.
bool wmPlacementFits(int64_t x, int64_t y, uint32_t w, uint32_t h, uint32_t W, uint32_t H);

}  // namespace android
