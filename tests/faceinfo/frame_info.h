// The generation-0 image record of a test frame.
#pragma once

#include <cstdint>

#include "face_fixture.h"
#include "faceinfo/v0/ffd/VeridFaceTypes.h"

namespace facetest {

// Describes a Frame to the generation-0 code by pointing into its pixels and at the caller's
// orientation, so both must outlive the record; luma and chroma share one pitch.
inline img_info frameInfo(Frame& f, int32_t* orientation, int32_t format = VERID_PIX_FMT_NV21) {
    img_info info{};
    info.pixel_format = format;
    info.planes[0] = f.luma();
    info.planes[1] = f.chroma();
    info.pitches[0] = info.pitches[1] = f.stride;
    info.width = f.width;
    info.height = f.height;
    info.stride = f.stride;
    info.scanline = f.scanline;
    info.orientation = orientation;
    return info;
}

}  // namespace facetest
