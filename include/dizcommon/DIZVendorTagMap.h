// The host's vendor-tag map as the shared records hold it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace android {

// Vendor-tag name to tag id; the host's map, passed with a metadata pointer to every lookup.
using DIZVendorTagMap = std::map<std::string, uint32_t>;

}  // namespace android
