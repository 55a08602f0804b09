// The data space of a host image buffer (the colour encoding the producer declared).
#pragma once

#include <cstdint>

namespace android {

// The buffer's data space; 0 for a buffer none was set for, or a null handle.
int camDizBufferGetDataspace(void* buffer);

}  // namespace android

namespace DizHostBuffers {

// Sets (tests, simulator) or forgets (0) the data space of a buffer.
void setDataspace(void* buffer, int dataspace);

}  // namespace DizHostBuffers
