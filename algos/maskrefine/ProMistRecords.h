// Records of the native filter library's render call, as it lays them out.
#pragma once

#include <cstdint>

namespace msfilter {

struct Image {
    uint8_t* planes[4];
    int32_t lineSize[4];
};
static_assert(sizeof(Image) == 48, "an image record is 48 bytes");

struct RenderParams {
    uint8_t head[8];
    uint8_t text[24];  // the library's empty text member: all zero
    float strength;    // 1.0
    uint8_t zero36[4];
    float low;   // -0.5
    float mid;   // 0.5
    float high;  // 0.5
    uint8_t zero52[8];
    float scale;  // 1.0
    uint8_t zero64[4];
    float amount;  // 0.35
    uint8_t enable;  // 1
    uint8_t zero73[3];
    int32_t blackSoftType;  // 0..2
};
static_assert(sizeof(RenderParams) == 80, "the render parameters are 80 bytes");

}  // namespace msfilter
