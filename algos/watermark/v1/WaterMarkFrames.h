// Frames around the photo on a larger canvas: the plain white or black frame, the background
// chosen by the slogan block's bgType, the round microscope vignette, and the colour-card
// colours kept as text for editing. The photo sits at (makeupX, makeupY) of the canvas; a
// placement that leaves the canvas is refused before anything is written.
#pragma once

#include <string>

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

// Background by kind (2 blurred photo, P010 canvases through NV21 temporaries; 1 texture; 0 colour
// text; else white or black). A failed texture leaves the canvas as it was unless
// whiteOnTextureFailure.
void wmFillBackground(DizBufferPlanes& canvas, DizBufferPlanes& photo, int type, const std::string& color,
                      const std::string& path, bool black, bool whiteOnTextureFailure);
// Copies the photo's rows into an 8-bit or P010 canvas at (x, y), each at its plane's row stride
// (chroma at row y / 2); nothing for other formats. The placement must fit (wmPhotoFits).
void wmPastePhoto(const DizBufferPlanes& photo, DizBufferPlanes& canvas, uint32_t x, uint32_t y);
// False, with an error line, when the photo is larger than the canvas ("Buffer Size err, ...",
// naming the canvas) or does not lie inside it at (x, y).
bool wmPhotoFits(const DizBufferPlanes& photo, const DizBufferPlanes& canvas, int64_t x, int64_t y,
                 const char* canvasName);
// The largest canvas side, in multiples of the photo's longer side.
constexpr uint32_t kWmMaxCanvasFactor = 2;
// True for a W x H canvas of at least one pixel within that bound; else false with an error line.
bool wmCanvasSizeAllowed(int64_t W, int64_t H, uint32_t photoW, uint32_t photoH);

// True when a w x h photo at (x, y) lies inside a W x H canvas.
bool wmPlacementFits(int64_t x, int64_t y, uint32_t w, uint32_t h, uint32_t W, uint32_t H);

}  // namespace android
