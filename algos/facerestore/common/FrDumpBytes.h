// The bytes of a picture's dump: plane 0's rows (stride x rows), then, for 4:2:0 pictures, half
// as many rows of plane 1, so a dump of stride x scanline x 3 / 2 bytes never reads past a plane.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZAlgoImageV2.h"

namespace android {
namespace froverlay {

inline void appendPlaneRows(std::vector<uint8_t>& out, const Image::Plane& p, int32_t rows) {
    if (p.data == nullptr || p.stride <= 0 || rows <= 0) return;
    out.insert(out.end(), p.data, p.data + static_cast<size_t>(p.stride) * static_cast<size_t>(rows));
}

// withChroma: plane 1's rows follow (stride x scanline x 3 / 2 bytes in all).
inline std::vector<uint8_t> pictureBytes(const Image& image, bool withChroma) {
    std::vector<uint8_t> bytes;
    const int32_t rows = image.planes[0].scanline;
    appendPlaneRows(bytes, image.planes[0], rows);
    if (withChroma && image.numPlane >= 2) appendPlaneRows(bytes, image.planes[1], rows / 2);
    return bytes;
}

}  // namespace froverlay
}  // namespace android
