// Multi-frame denoise of the auxiliary burst of zoom fusion, first generation, over the Visidon
// dual-camera blurless library.
#pragma once

#include <vector>

#include "DIZExport.h"
#include "DIZDateTime.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "fusion/qcom/blurless/VimoFusionBlurless.h"
#include "MdRecords.h"

namespace android {
namespace fusion {

// The built-in table (full blocks only, process types 0 and 1).
const blurlessParams& mdIsoDefaults();
// Converts the 804 JSON floats (integers truncated toward zero); false, table untouched, for
// fewer values.
bool populateJsonToDIZData(const float* values, size_t count, blurlessParams& table);
// The first of the 20 rows whose threshold is at most iso; none: 0.
int mdIsoRow(const MdBlock& block, int iso);
// The table for the sensor (JSON "diz.params.fusion.proc.blurless", else built in), the row for
// the record's ISO (or the debug property's) in the full block its faces pick, written into the
// process parameters (baseFrame kept).
void setup_multiframe_param(vd_blurless_param_t* param, dc_blurless_process_param_t* process);

}  // namespace fusion

DIZ_EXPORT int dualCameraBlurlessMdLoadLibrary();
DIZ_EXPORT int dualCameraBlurlessMdUnloadLibrary();
DIZ_EXPORT bool isdualCameraBlurlessMdLibraryLoaded();
DIZ_EXPORT int dualCameraBlurlessProcess(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes, int& baseFrame,
                                         DateTime dateTime, int start);

}  // namespace android
