// Clarity statistics on random planes: any size, padded source and destination rows, kernel
// sizes, sigmas, borders and gradient borders, on buffers exactly as large as the geometry says.
// Every call stays inside its buffers, a refused call writes nothing, blurred values lie in 0..1
// and the gradient sums are never negative.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "scportrait/clarity_opt/ClarityOpt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int width = in.range(1, 96);
    const int height = in.range(1, 96);
    const int srcPad = in.range(0, 8);
    const int dstPad = in.range(0, 3);
    const int kx = in.range(0, 15);
    const int ky = in.range(0, 15);
    const float sigma = static_cast<float>(in.range(-2, 40)) / 8.0f;
    const BORDER_TYPE border = in.flag() ? BORDER_REPLICATE_EDGE : BORDER_CONSTANT_VALUE;
    const unsigned char borderValue = in.byte();
    const int gradBorder = in.range(0, 12);
    const int srcStride = width + srcPad;
    std::vector<unsigned char> src(static_cast<size_t>(srcStride) * height);
    for (unsigned char& b : src) b = in.byte();
    const int dstPitch = width + dstPad;
    std::vector<float> dst(static_cast<size_t>(dstPitch) * height, -1.0f);

    const int ret = GaussianBlur_in_8U1_out_float(src.data(), dst.data(), kx, ky, sigma, sigma, width, height, border,
                                                  borderValue, srcPad == 0 ? 0 : srcStride, dstPitch * 4);
    if (ret != 0) {
        for (float v : dst)
            if (v != -1.0f) std::abort();
        return 0;
    }
    if (sigma > 0.0f)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float v = dst[static_cast<size_t>(y) * dstPitch + x];
                if (!(v >= -1e-4f && v <= 1.0001f)) std::abort();
            }
    // The statistics read a dense blurred plane.
    std::vector<float> dense(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dense[static_cast<size_t>(y) * width + x] = dst[static_cast<size_t>(y) * dstPitch + x];
    STAT_RESULT res{};
    if (CalculateResult(&res, dense.data(), src.data(), width, height, srcPad == 0 ? 0 : srcStride, gradBorder) != 0)
        std::abort();
    if (res.grad_ground_sum < 0.0f || res.grad_ground_sum_filt < 0.0f || res.grad_ground_sum_filt > res.grad_ground_sum * 1.0001f)
        std::abort();
    if (sigma > 0.0f && res.grad_blur_sum < 0.0f) std::abort();
    return 0;
}
