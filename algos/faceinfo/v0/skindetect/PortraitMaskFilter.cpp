#include "PortraitMaskFilter.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kMaxRadius = 127;

// Reflected indices of i - radius for i in [0, len + 2 radius]: entry y + 2r is the row entering
// the window of output y, entry y the row leaving it.
std::vector<int> reflectTable(int len, int radius) {
    std::vector<int> t(static_cast<size_t>(len) + 2 * static_cast<size_t>(radius) + 1);
    for (size_t i = 0; i < t.size(); ++i) t[i] = borderInterpolate(static_cast<int>(i) - radius, len);
    return t;
}

}  // namespace

int borderInterpolate(int p, int len) {
    if (p >= 0 && p < len) return p;
    if (len < 2) return 0;
    const int64_t period = 2 * static_cast<int64_t>(len);
    int64_t q = static_cast<int64_t>(p) % period;
    if (q < 0) q += period;
    return static_cast<int>(q < len ? q : period - 1 - q);
}

void boxFilter_u8_f32_impl(const unsigned char* src, float* dst, int width, int height, int srcStep, int dstStep,
                           int radius, int reserved) {
    (void)reserved;
    if (width <= 0 || height <= 0 || radius < 1 || radius > kMaxRadius) return;
    const std::vector<int> rows = reflectTable(height, radius);
    const std::vector<int> cols = reflectTable(width, radius);
    std::unique_ptr<uint16_t[]> running(new (std::nothrow) uint16_t[static_cast<size_t>(width)]());
    std::unique_ptr<uint16_t[]> current(new (std::nothrow) uint16_t[static_cast<size_t>(width)]());
    if (!running || !current) return;
    const int window = 2 * radius + 1;
    const float scale = 1.0f / static_cast<float>(window * window);
    auto row = [&](int y) { return src + static_cast<ptrdiff_t>(y) * srcStep; };
    for (int k = 0; k < 2 * radius; ++k) {
        const unsigned char* r = row(rows[static_cast<size_t>(k)]);
        for (int x = 0; x < width; ++x) running[x] = static_cast<uint16_t>(running[x] + r[x]);
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = row(rows[static_cast<size_t>(y) + 2 * radius]);
        const unsigned char* out = row(rows[static_cast<size_t>(y)]);
        for (int x = 0; x < width; ++x) {
            current[x] = static_cast<uint16_t>(running[x] + in[x]);
            running[x] = static_cast<uint16_t>(current[x] - out[x]);
        }
        float* d = reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(dst) + static_cast<ptrdiff_t>(y) * dstStep);
        int32_t sum = 0;
        for (int k = 0; k < 2 * radius; ++k) sum += current[cols[static_cast<size_t>(k)]];
        for (int x = 0; x < width; ++x) {
            sum += current[cols[static_cast<size_t>(x) + 2 * radius]];
            d[x] = (scale * static_cast<float>(sum) + 0.5f) / 255.0f;
            sum -= current[cols[static_cast<size_t>(x)]];
        }
    }
}

int boxFilterNEON(const unsigned char* src, float* dst, int width, int height, int srcStep, int dstStep, int radius,
                  int reserved) {
    if (height < radius || width < radius || src == nullptr || dst == nullptr || radius < 1) return -1;
    if (radius > kMaxRadius) return -2;
    if (srcStep == 0) srcStep = width;
    if (dstStep == 0) {
        if (width > INT32_MAX / 4) return -1;
        dstStep = 4 * width;
    }
    if (srcStep == INT32_MIN || dstStep == INT32_MIN) return -1;
    if (srcStep < 0) {
        src += static_cast<ptrdiff_t>(height - 1) * srcStep;
        srcStep = -srcStep;
    }
    if (dstStep < 0) {
        dst = reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(dst) + static_cast<ptrdiff_t>(height - 1) * dstStep);
        dstStep = -dstStep;
    }
    boxFilter_u8_f32_impl(src, dst, width, height, srcStep, dstStep, radius, reserved);
    return 0;
}

int portraitMaskTrans(unsigned char* mask, RoiInfo src, float* out, RoiInfo dst) {
    if (mask == nullptr || out == nullptr) return -1;
    const int64_t sides = static_cast<int64_t>(src.width) + src.height;
    const int64_t radius = sides / 200;
    if (radius > kMaxRadius || radius > src.height || sides < 200 || radius > src.width) return 0;
    const int64_t step = src.stride != 0 ? src.stride : src.width;
    const int64_t outStep = 4 * step;
    // The output rows are 4 x the mask's step apart: a region describing less is refused.
    const int64_t dstStride = dst.stride != 0 ? dst.stride : 4 * static_cast<int64_t>(dst.width);
    if (dst.width < src.width || dst.height < src.height || std::llabs(dstStride) < std::llabs(outStep) ||
        std::llabs(outStep) > INT32_MAX)
        return -1;
    return boxFilterNEON(mask, out, src.width, src.height, static_cast<int>(step), static_cast<int>(outStep),
                         static_cast<int>(radius), 0);
}
