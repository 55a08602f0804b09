// Sequences of camera metadata operations on a fresh block; the block must validate after each.
#include <system/camera_metadata.h>

#include "FuzzSupport.h"
#include "MetadataOps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const size_t entries = in.byte() % 32;
    const size_t bytes = in.byte() * 4;
    camera_metadata_t* m = allocate_camera_metadata(entries, bytes);
    if (m == nullptr) return 0;
    fuzz::runOps(m, get_camera_metadata_size(m), in, 256);
    free_camera_metadata(m);
    return 0;
}
