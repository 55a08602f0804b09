// The input dump of a generation-1 capture: the master and slave frames, the parameter file
// (the 824-byte record, then the calibration) and its text.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace android {
namespace bokehv1 {

// Fills the record from the three images and the parameters (light values 0).
void bokehBuildInputParamsV1(const image_data_t& master, const image_data_t& slave, const image_data_t& out,
                             const BokehParam& param, BokehInputParams* record);

DIZ_EXPORT void dumpInputToFileV1(int32_t id, const image_data_t* master, unsigned masterIdx,
                                  const image_data_t* slave, unsigned slaveIdx, const image_data_t* out,
                                  BokehParam* param);

}  // namespace bokehv1
}  // namespace android
