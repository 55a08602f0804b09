// Records of the macro-focus library (libvdmacrofocus.so). Library ABI (LP64, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace edof {

// Library format codes.
constexpr int32_t kVdNv21 = 10, kVdNv12 = 11, kVdP010 = 18;

struct VDImage_s {
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t sampleStep[3];  // bytes between samples of each plane
    int32_t reserved24;
    int32_t rowStride[3];   // bytes per row of each plane
    int32_t reserved40[2];
    uint8_t* planes[3];     // Y, U, V
    uint64_t reserved72;
};

// The init parameters, passed and returned by value (two words).
struct VDMacroFocusInitParameters {
    int32_t word0;          // kept as the library gives it
    int32_t imageFormat;    // library format code
};

static_assert(sizeof(VDImage_s) == 80 && offsetof(VDImage_s, rowStride) == 28 && offsetof(VDImage_s, planes) == 48,
              "macro-focus image record");
static_assert(sizeof(VDMacroFocusInitParameters) == 8, "init parameters");

}  // namespace edof
}  // namespace android
