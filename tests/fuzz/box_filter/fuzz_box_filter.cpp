// The box filter's geometry: any size, steps (default, padded, bottom-up) and radius, on buffers
// exactly as large as that geometry describes, directly and through the portrait-mask wrapper
// with any output region. Every call stays inside both buffers (the sanitizers watch), returns
// one of its codes, and every written value lies within the range of (byte mean + 0.5) / 255.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "faceinfo/v0/skindetect/PortraitMaskFilter.h"

namespace {

constexpr float kUnwritten = -7.0f;

// Bytes a buffer of rows with this step spans (one-byte samples).
size_t spanOf(int width, int height, int step, size_t sample) {
    const size_t rows = height > 0 ? static_cast<size_t>(height) : 0;
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    if (rows == 0 || w == 0) return 0;
    return (rows - 1) * static_cast<size_t>(std::abs(step)) + w * sample;
}

void checkValues(const std::vector<float>& out) {
    for (float v : out)
        if (v != kUnwritten && !(v >= 0.5f / 255.0f - 1e-6f && v <= 255.5f / 255.0f + 1e-6f)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int width = in.range(-2, 96);
    const int height = in.range(-2, 96);
    const int radius = in.range(-1, 130);
    const int pad = in.range(0, 9);
    const bool upward = (in.byte() & 1) != 0;
    const bool defaults = (in.byte() & 1) != 0;
    const uint8_t fill = in.byte();

    // Direct call: steps 0 (defaults), or padded, top-down or bottom-up.
    const int srcStep = defaults ? 0 : (width + pad) * (upward ? -1 : 1);
    const int dstStep = defaults ? 0 : 4 * (width + pad) * (upward ? -1 : 1);
    const int absSrc = srcStep == 0 ? width : std::abs(srcStep);
    std::vector<uint8_t> src(spanOf(width, height, absSrc, 1) + 1, fill);
    for (size_t i = 0; i < src.size() && in.remaining() > 0; ++i) src[i] = in.byte();
    const size_t floats = (spanOf(width, height, dstStep == 0 ? 4 * width : std::abs(dstStep), 4) + 3) / 4 + 1;
    std::vector<float> dst(floats, kUnwritten);
    const uint8_t* s = src.data();
    float* d = dst.data();
    if (srcStep < 0 && height > 0) s += static_cast<size_t>(height - 1) * absSrc;
    if (dstStep < 0 && height > 0) d += static_cast<size_t>(height - 1) * std::abs(dstStep) / 4;
    const int status = boxFilterNEON(s, d, width, height, srcStep, dstStep, radius, 0);
    if (status != 0 && status != -1 && status != -2) std::abort();
    if (status == 0 && (radius < 1 || radius > 127 || width < radius || height < radius)) std::abort();
    checkValues(dst);

    // Through the wrapper: a mask region and any output region; the output buffer spans exactly
    // what the output region describes.
    const int mw = in.range(0, 300);
    const int mh = in.range(0, 300);
    const int mstride = in.range(-320, 320);
    const RoiInfo maskRoi{mw, mh, mstride, mh};
    const RoiInfo outRoi{in.range(0, 300), in.range(0, 300), in.range(-1400, 1400), 0};
    const int step = mstride != 0 ? mstride : mw;
    std::vector<uint8_t> mask(spanOf(mw, mh, std::abs(step), 1) + 1, fill);
    const int outStride = outRoi.stride != 0 ? outRoi.stride : 4 * outRoi.width;
    std::vector<float> out((spanOf(outRoi.width, outRoi.height, std::abs(outStride), 4) + 3) / 4 + 1, kUnwritten);
    uint8_t* m = mask.data();
    float* o = out.data();
    if (step < 0 && mh > 0) m += static_cast<size_t>(mh - 1) * std::abs(step);
    if (step < 0 && outRoi.height > 0) o += static_cast<size_t>(outRoi.height - 1) * std::abs(outStride) / 4;
    const int r = portraitMaskTrans(m, maskRoi, o, outRoi);
    if (r != 0 && r != -1) std::abort();
    checkValues(out);
    return 0;
}
