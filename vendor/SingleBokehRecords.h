// Records of the single-camera bokeh library: the face record (40 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// The face record the library reads.
struct SingleBokehFaceParam {
    int32_t reserved0;     // -1
    int32_t reserved4;     // -1
    int32_t orientation;   // face orientation code
    int32_t reserved12;    // 0
    int32_t (*rects)[4];   // 10 rectangles: left, top, right, bottom
    int32_t* orientations; // 10 codes
    int32_t faceCount;     // 1..10
    int32_t reserved36;    // 0
};
static_assert(offsetof(SingleBokehFaceParam, rects) == 16, "layout");
static_assert(offsetof(SingleBokehFaceParam, faceCount) == 32, "layout");
static_assert(sizeof(SingleBokehFaceParam) == 40, "layout");

}  // namespace android
