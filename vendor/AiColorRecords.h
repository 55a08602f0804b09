// Records of the preview AI colour library: the process record (40 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android::aicolor {

// What one render call is told: focus point, orientation, face ratio and the face blocks.
struct ProcessParam {
    int32_t focusX;
    int32_t focusY;
    int32_t faceOri;
    float faceRatio;
    int32_t* faceRects;  // 10 x (left, top, right, bottom)
    int32_t* faceOris;   // 10 codes
    int32_t faceCount;
    int32_t reserved36;
};
static_assert(sizeof(ProcessParam) == 40, "40-byte process record");

}  // namespace android::aicolor
