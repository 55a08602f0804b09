// Motion samples of the node road for the stabilisation nodes: per frame a gyro blob (with a
// sine shake), an OIS or dual-OIS blob, the frame time those blobs carry and the exposure time,
// written into the frame's and its first image's metadata blocks.
#pragma once

#include <system/camera_metadata.h>

#include "DIZMetadata.h"
#include "dizcommon/AlgoPreviewProcessData.h"

struct json_object;

namespace sim {

// Checks the road's "motion" object; throws ScenarioError naming the field.
void checkMotion(json_object* motion);

// Frame `index`'s blobs and exposure time, in both blocks of the record.
void addMotionEntries(json_object* motion, int index, android::AlgoPreviewProcessData& d,
                      android::DIZVendorTagMap& tags);

// What a record carries after the nodes: its frame number, input 0's frame id, identity, output
// time stamp, whether it leaves without an output (and has an output buffer).
json_object* recordReport(const android::AlgoPreviewProcessData& d);

}  // namespace sim
