// Project 51327's master and panorama-parallel scene tables and the groups appended after them.
#pragma once

#include "DizRearNormalTables51327.h"

namespace diz51327 {

enum class MasterScene { HybridRawUhdr, HybridRaw, MfnrUhdr, Mfnr, SingleUhdr, Single };
TableSpec masterTable(MasterScene scene);

// The basic-tone vignette pass and the HDR transform of an Ultra HDR master capture; neither
// waits for the preceding stage (the filter group and postprocess are the rear normal ones).
enum class MasterClosing { BasicToneVignette, HdrTransform };
ClosingGroup masterClosingGroup(MasterClosing group);

}  // namespace diz51327
