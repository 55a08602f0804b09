// Records of the implicit-watermark library (libImplicitWatermark.so). Little-endian, LP64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace android {

// The image record addTextWatermarkColorImage takes (64 bytes, built for each call).
struct ImplicitWaterMarkImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t reserved8[8] = {};
    std::string text;
    int32_t aigcFlag = -1;
    int32_t reserved44 = 0;
    uint8_t* src = nullptr;
    uint8_t* dst = nullptr;
};

#if defined(_LIBCPP_VERSION)
// The device's standard library: a 24-byte string. (Other libraries move what follows it.)
static_assert(offsetof(ImplicitWaterMarkImage, text) == 16, "layout");
static_assert(offsetof(ImplicitWaterMarkImage, aigcFlag) == 40, "layout");
static_assert(offsetof(ImplicitWaterMarkImage, src) == 48, "layout");
static_assert(offsetof(ImplicitWaterMarkImage, dst) == 56, "layout");
static_assert(sizeof(ImplicitWaterMarkImage) == 64, "layout");
#endif

}  // namespace android
