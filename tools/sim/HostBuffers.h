// Frames in host image buffers (the hardware buffers of the request slots).
#pragma once

#include <string>

#include "Frames.h"

struct json_object;

namespace sim {

// A new host buffer of the frame's geometry holding its pixels, written through
// the CPU lock as a producer does. Throws ScenarioError naming `where`.
void* makeHostBuffer(const Frame& frame, const std::string& where);
// The same for a RAW16 frame handed over packed as MIPI RAW10 (four samples in five bytes: the
// high eight bits of each, then their low two bits, first sample lowest).
void* makeRaw10HostBuffer(const Frame& frame, const std::string& where);
// Drops the buffer's reference (null is ignored).
void releaseHostBuffer(void* buffer);
// Format code, geometry and stride as the host describes the buffer, and an
// FNV-1a checksum of its image rows without padding.
json_object* describeHostBuffer(void* buffer);

}  // namespace sim
