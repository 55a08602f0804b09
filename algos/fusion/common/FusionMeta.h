// The optical-zoom record as a frame's metadata holds it.
#pragma once

#include "dizcommon/DIZVendorTagMap.h"
#include "fusion/common/FusionRecords.h"

struct camera_metadata;

namespace android {
namespace fusion {

// The record of a frame's metadata (the tag looked up with the request's vendor-tag map); false
// when absent or shorter than the record.
bool opticalZoomOf(camera_metadata* meta, DIZVendorTagMap* tags, InputMetadataOpticalZoom* out);

}  // namespace fusion
}  // namespace android
