// The gain-map hand-off of an HLG-to-sRGB run: the packed gain mask with its metadata in a
// request's Ultra HDR record.
#pragma once

#include <string>

#include "hdrtransform/inc/HDRTransformParam.h"

namespace android {
namespace hdrtrans {

// The fixed metadata of a final or reference gain map (1000-nit peak over 203-nit white).
GainMapMetadata fixedGainMapMetadata();

// Packs the rows of the locked gain mask (RGB888, width x 3 bytes a row out of stride-wide rows)
// into a new gain map of the record, replacing (and releasing) an earlier one. fixedMetadata:
// fill the metadata (else zero). With dump, writes the packed bytes to
// "<dump path>JPEG/<name>_DIZ_JpegR_GainMAP_<kind>_dump_<w>x<h>.rgb". False when a record could
// not be allocated (the record then holds no gain map).
bool handOverGainMap(UltraHDRInfo& info, const Image& mask, bool fixedMetadata, bool dump, const std::string& name,
                     const char* kind);

// Copies height rows of rowBytes from a plane of the given stride into a packed block.
void packRows(uint8_t* dst, const uint8_t* src, size_t rowBytes, size_t stride, size_t height);

}  // namespace hdrtrans
}  // namespace android
