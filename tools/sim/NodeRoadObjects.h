// The detector's objects of the node road: "objects" lists of [id, type, left, top, width,
// height] (the road's for every frame, a per_frame entry's for its frame) written as the
// 656-byte multi-object record ("com.tavro.multiobjects.objectinfo") of the frame's images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct json_object;

namespace sim {

// Checks the road's and every per_frame entry's "objects"; throws ScenarioError naming the field.
void checkRoadObjects(json_object* road);

// The record of one list (request id `requestId`): 656 bytes, little endian.
std::vector<uint8_t> objectRecord(json_object* objects, uint64_t requestId);

}  // namespace sim
