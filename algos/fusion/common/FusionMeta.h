// The optical-zoom record as a frame's metadata holds it.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZVendorTagMap.h"
#include "FusionRecords.h"

struct camera_metadata;

namespace android {
namespace fusion {

// The record of a frame's metadata (the tag looked up with the request's vendor-tag map); false
// when absent or shorter than the record.
bool opticalZoomOf(camera_metadata* meta, DIZVendorTagMap* tags, InputMetadataOpticalZoom* out);
// The record's bytes in input frame 0's metadata when they hold all of it, else null.
uint8_t* opticalZoomBytes(AlgoProcessData* data);
// The current zoom of every entry of record written into the metadata's bytes.
void writeCurrentZooms(uint8_t* bytes, const InputMetadataOpticalZoom& record);

// A rectangle for the rectify callers (no attributes).
rect_info_t rectInfoOf(const ArcRect& r);

// A locked NV21 (17) or NV12 (35) buffer as an ArcSoft descriptor, logged as "<prefix>format is
// ASVL_PAF_NV21" / "..._NV12" (with p010, also 54 and the platform's P010 variant, "<prefix>format
// is FORMAT_YCBCR_P010" / "... FORMAT_P010"); another format logs `refused` and answers false,
// the descriptor cleared when clearRefused, else left as it was.
bool offscreenOf(const DizBufferPlanes& planes, ASVLOffscreen* image, const char* prefix, const char* refused,
                 bool clearRefused, bool p010 = false);

}  // namespace fusion
}  // namespace android
