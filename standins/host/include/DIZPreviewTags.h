// The vendor tags the host's preview frames carry for the preview nodes, with their types.
#pragma once

#include <cstddef>

namespace android {

// Registers the tags (face records, scene, gesture and lens-stain inputs) in the host's
// vendor-tag registry. Idempotent; returns the number of tags the registry knows afterwards.
size_t registerPreviewVendorTags();

}  // namespace android
