// The vendor tags the host's frames carry for the stabilisation nodes, with their types.
#pragma once

#include <cstddef>

namespace android {

// Registers the crop, camera, sensor-mode and motion-sample tags (and the preview tags) in the
// host's vendor-tag registry. Idempotent; returns the number of tags the registry knows.
size_t registerStabilisationVendorTags();

}  // namespace android
