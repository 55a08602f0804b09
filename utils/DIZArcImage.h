// The image descriptor of the ArcSoft-style libraries filled from a locked semi-planar view.
#pragma once

#include <cstdint>

#include "dizcommon/DIZBufferPlanes.h"

namespace android {

// Offscreen: any record with u32PixelArrayFormat, i32Width, i32Height, ppu8Plane[4] and
// pi32Pitch[4]. Planes 0 and 1 come from the view with their strides; 2 and 3 stay zero.
template <typename Offscreen>
Offscreen semiPlanarOffscreen(const DizBufferPlanes& planes, uint32_t format) {
    Offscreen img{};
    img.u32PixelArrayFormat = format;
    img.i32Width = int32_t(planes.width);
    img.i32Height = int32_t(planes.height);
    for (int p = 0; p < 2; ++p) {
        img.ppu8Plane[p] = static_cast<uint8_t*>(planes.planes[p].data);
        img.pi32Pitch[p] = int32_t(planes.planes[p].rowStride);
    }
    return img;
}

}  // namespace android
