// Geometry shared with the host.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"

// A rectangle in pixels (crop regions, faces, regions of interest). The fields are kept unsigned;
// a reader that takes them as signed 32-bit values reads the same bytes.
struct APSRECT {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};
DIZ_CHECK_SIZE(APSRECT, 16);

namespace android {
// A rectangle in pixels as the host's crop helpers take it: left column, top row and size.
struct RectangleCoordinate {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};
}  // namespace android
DIZ_CHECK_SIZE(android::RectangleCoordinate, 16);
