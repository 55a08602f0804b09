// Debug files of the turbo-raw bokeh (debug modes 1, 2 and 8): input pair, calibration,
// parameter text, images of the units, the depth map and the library's status.
#pragma once

#include <string>

#include "bokeh/diz5/trbokeh/TRBokeh.h"

namespace android {
namespace trb {

// "%sbokehdump/%s_%dx%d_idx%d_%s.yuv": plane 0 of the planes, stride x scanline x 3 / 2 bytes.
void dumpImageData(const char* prefix, DizBufferPlanes& planes, const char* tag);
void dumpDepthMapData(const char* prefix, TRBDepthMapData* depth, const char* tag);
// Appends the status lines and the end line to the parameter text at path.
void dumpBokehAlgoStatus(const char* path, TRBAlgoStatus* status);
// The parameter text's path: "%sbokehdump/%s_idx_w%u_t%u_%s.txt".
std::string paramTextPath(const char* prefix);
// Master and slave images, the calibration and the parameter text of the request.
void dumpTRInputToFileParal(const char* prefix, TRBProcessParams* proc, TRBokehParam* param);

}  // namespace trb
}  // namespace android
