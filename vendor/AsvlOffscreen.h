// The image descriptor of the ArcSoft-interface libraries (beauty, zoom fusion and its burst
// engines, the ArcSoft rectify, horizon-line correction, best picture): 64 bytes, planes at 16,
// pitches at 48. Declared in android::fusion, whose name is part of an exported signature.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace fusion {

constexpr uint32_t ASVL_PAF_GRAY = 0x701;
constexpr uint32_t ASVL_PAF_NV12 = 0x801;
constexpr uint32_t ASVL_PAF_NV21 = 0x802;
constexpr uint32_t ASVL_PAF_P010 = 0xF02;

struct ASVLOffscreen {
    uint32_t u32PixelArrayFormat = 0;
    int32_t i32Width = 0;
    int32_t i32Height = 0;
    uint8_t* ppu8Plane[4] = {};
    int32_t pi32Pitch[4] = {};
};
static_assert(offsetof(ASVLOffscreen, ppu8Plane) == 16, "layout");
static_assert(offsetof(ASVLOffscreen, pi32Pitch) == 48, "layout");
static_assert(sizeof(ASVLOffscreen) == 64, "layout");

}  // namespace fusion
}  // namespace android

using android::fusion::ASVL_PAF_NV12;
using android::fusion::ASVL_PAF_NV21;
using android::fusion::ASVLOffscreen;
