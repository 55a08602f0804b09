// The gallery-edit vendor bokeh libraries: seven rows (row 6 empty) and the row selection.
#pragma once

#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

constexpr int kIpuBokehLibRows = 7;
// Rows 0 to 5 name a library; blur blocks hold their two scene rows (face, object).
extern const BokehLib gIpuBokehLibTable[kIpuBokehLibRows];

namespace ipubokeh {
struct Vbokeh;
}

// Points the context at the selected row (1, or persist.camera.bokeh.selectc while the host's
// property switch is on); -1 with a log line for a selection outside rows 0 to 5 or whose id differs.
int bokehSetupInitParam(ipubokeh::Vbokeh* bokeh);

}  // namespace android
