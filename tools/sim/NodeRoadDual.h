// Dual-camera frames of the node road: the slave input beside the master, the calibration tag
// and the bokeh input metadata, and what each frame's report gains (message word, identity, the
// time stamp written back, the output against the master inside and outside the focus region).
#pragma once

#include <system/camera_metadata.h>

#include <vector>

#include "dizcommon/AlgoPreviewProcessData.h"

struct json_object;

namespace sim {

// Checks the road's "dual" object; throws ScenarioError naming the field.
void checkDual(json_object* dual);

// The master's role (input 0's image type).
int dualMasterRole(json_object* dual);

// Adds the slave input (its buffer into *buffers), the frame's calibration tag and input 0's
// input metadata (input 0's block must hold 112 KiB more); the frame's identity is 1000 + index.
void addDualInputs(json_object* dual, int index, android::AlgoPreviewProcessData& d, camera_metadata_t* frameMeta,
                   std::vector<void*>* buffers);

// The frame's dual-camera report.
json_object* dualReport(json_object* dual, const android::AlgoPreviewProcessData& d);

}  // namespace sim
