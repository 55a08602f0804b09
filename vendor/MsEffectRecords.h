// Records the Meishe native filter library reads: the effect parameters (with a standard-library
// string inside, read as such by the library), the 8-bit and the ultra-HDR image views. Shared
// with the library's stand-in, so it includes nothing of the product.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct MsLutEffectParam {
    bool lutEnable = false;
    std::string lutFilePath;
    float lutIntensity = 1.0f;
    bool vignetteEnable = false;
    float vignetteAmount = -0.5f;
    float vignetteFeather = 0.5f;
    float vignetteHighlight = 0.5f;
    float vignetteExposure = 0.f;
    float vignetteRoundness = 0.f;
    float vignetteSize = 1.0f;
    bool grainEnable = false;
    float grainAmount = 0.35f;
    bool proMistEnable = false;
    int32_t proMistType = 0;
};
static_assert(offsetof(MsLutEffectParam, lutFilePath) == 8, "look path at 8");
#if defined(_LIBCPP_VERSION)
// The device's standard library: a 24-byte string. (Other libraries move what follows it.)
static_assert(offsetof(MsLutEffectParam, lutIntensity) == 32, "intensity at 32");
static_assert(offsetof(MsLutEffectParam, vignetteEnable) == 36, "vignette at 36");
static_assert(offsetof(MsLutEffectParam, vignetteSize) == 60, "vignette size at 60");
static_assert(offsetof(MsLutEffectParam, grainEnable) == 64, "grain at 64");
static_assert(offsetof(MsLutEffectParam, proMistEnable) == 72, "pro-mist at 72");
static_assert(offsetof(MsLutEffectParam, proMistType) == 76, "pro-mist type at 76");
static_assert(sizeof(MsLutEffectParam) == 80, "80-byte parameters");
#endif

// The vignette of the tuning block's six values (percent): amount, feather, highlight, exposure,
// roundness, size.
inline void setVignette(MsLutEffectParam& p, const int32_t (&v)[6]) {
    p.vignetteEnable = true;
    p.vignetteAmount = v[0] / 100.f;
    p.vignetteFeather = v[1] / 100.f;
    p.vignetteHighlight = v[2] / 100.f;
    p.vignetteExposure = v[3] / 100.f;
    p.vignetteRoundness = v[4] / 100.f;
    p.vignetteSize = v[5] / 100.f;
}

struct MsImageBuffer {
    void* planes[4] = {};   // luma, interleaved chroma, unused
    int32_t strides[4] = {};
};
static_assert(sizeof(MsImageBuffer) == 48, "48-byte image view");

struct MsHdrImageBuffer {
    MsImageBuffer image;
    int32_t width = 0;
    int32_t height = 0;
    int32_t yuvType = 0;
    int32_t word60 = 2;
    int32_t word64 = 2;
    int32_t word68 = 0;
    int32_t yuvRange = 0;
    int32_t word76 = 0;
};
static_assert(offsetof(MsHdrImageBuffer, width) == 48, "width at 48");
static_assert(offsetof(MsHdrImageBuffer, yuvRange) == 72, "range at 72");
static_assert(sizeof(MsHdrImageBuffer) == 80, "80-byte HDR image view");

// Pixel layouts of the render calls.
enum MsYuvType : int32_t { kMsYuvOther420 = 0, kMsYuvNv21 = 1, kMsYuvMask = 4, kMsYuvP010 = 5 };
