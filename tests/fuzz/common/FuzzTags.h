// A vendor-tag map holding the given names as byte tags, built once per process.
#pragma once

#include <initializer_list>

#include "DIZMetadata.h"
#include "system/camera_metadata.h"

namespace fuzz {

inline android::DIZVendorTagMap byteTagMap(std::initializer_list<const char*> names) {
    for (const char* name : names) android::DIZVendorTags::registerTag(name, TYPE_BYTE);
    android::DIZVendorTagMap m;
    android::DIZVendorTags::fillVendorTagMap(m);
    return m;
}

}  // namespace fuzz
