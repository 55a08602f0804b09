// Host helpers of the preview side: capture-mode names, the platform test, list edits and
// preview buffer geometry.
#pragma once

#include <string>
#include <vector>

#include "dizcommon/DIZAlgoTypes.h"

namespace android {

// The capture mode of a capture-mode name as the camera application sends it, for the rear
// camera or the front one (cameraId 1). Names the host does not know, and null, give -1
// (with a warning line). The names are those of getDIZCapModeString.
DIZCapMode getDIZCapMode(const char* name, int cameraId);
DIZCapMode getDIZCapMode(const std::string& name, int cameraId);
// The name of a capture mode ("common" for 0 and 1); "" for a mode without a name.
const char* getDIZCapModeString(int mode);

// True on the second platform (getPlatform() == 2).
bool isMTKPlatform();

// Removes from list every entry that the names text names. The text lists names separated
// by ',' or ';', with optional blanks and optional enclosing square brackets
// ("diz_algo_watermark, diz_algo_upscale" or "[a, b]"). An empty text removes nothing.
void vectorAbandon(std::vector<std::string>& list, const std::string& names);

// Row stride (bytes of an 8-bit luma row) and scanline (rows) of a preview buffer: both
// rounded up to a multiple of 64. Non-positive sizes give 0 and 0.
void getPreviewStrideAndScanline(int width, int height, int* stride, int* scanline);

}  // namespace android
