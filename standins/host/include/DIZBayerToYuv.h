// The host's Bayer-to-YUV conversion of one RAW16 frame: a demosaic of a crop of the Bayer
// buffer into a new NV21 buffer of the asked size. Every call is journalled; a switch makes the
// conversion fail (tests and the simulator).
#pragma once

#include <string>
#include <vector>

#include "DIZCommon.h"
#include "dizcommon/DIZBufferInfo.h"
#include "dizcommon/DIZGeometry.h"

namespace android {

// Converts the RAW16 buffer of slot.imageBuffer, in the colour order of the request's static
// ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT (RGGB without a request or tag): the crop rectangle
// (null: the whole frame; cut to the frame) is resampled to width x height (both even and
// positive) by nearest Bayer cell, each cell giving R, the mean of its greens and B (10-bit
// samples), then BT.601 full range. *out receives the new buffer (tracked, the caller's); second is not used. 0, or -1 with
// *out null.
int b2yProcess(AlgoProcessData* request, DIZBufferInfo slot, void** out, void** second, int width, int height,
               int baseIndex, APSRECT* crop, bool flag);

namespace b2y {
// The conversion b2yProcess makes, into a new buffer of NV21, DIZ_FMT_YCBCR_420_888 (U before V)
// or P010 (10-bit, U before V), allocated under name; any positive size. 0, or -1 with *out null.
// The raw pass of DIZHostPasses.h converts its slots through it.
int convert(AlgoProcessData* request, void* raw, int width, int height, const APSRECT* crop, uint32_t format,
            const char* name, void** out);
// One line per call: "b2yProcess <w>x<h> base <i> crop <l>,<t>,<w>,<h>" (crop "none").
std::vector<std::string> journal();
// Per call of the form above, the names of the named hardware buffers live at the call, in
// allocation order (cleared with the journal).
std::vector<std::vector<std::string>> liveBuffersAtCalls();
void clearJournal();
// While set, every conversion fails (the HDR pair form too; DIZHostPasses.h).
void setFail(bool fail);
bool failing();
// While set, b2yProcess returns 0 yet hands back no buffer (a host breaking its own contract).
void setSucceedEmpty(bool empty);
}  // namespace b2y

}  // namespace android
