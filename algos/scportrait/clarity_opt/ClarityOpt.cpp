// Clarity statistics: written as plain loops; the sums are those of a sequential evaluation.
#include "scportrait/clarity_opt/ClarityOpt.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace {

constexpr unsigned kFiltThreshold = 650;

bool badKernelSize(int ksize) { return ksize < 3 || ksize % 2 == 0; }

// Interior of a border b: [b, size - b - 2]; false when empty or b < 1.
bool interior(int width, int height, int border, int* x1, int* y1) {
    if (border < 1) return false;
    *x1 = width - border - 2;
    *y1 = height - border - 2;
    return *x1 >= border && *y1 >= border;
}

}  // namespace

void getGaussianKernel1D(float* kernel, int n, float sigma) {
    if (kernel == nullptr || n < 1) return;
    const int h = n / 2;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float d = static_cast<float>(i - h);
        kernel[i] = std::exp(-(d * d) / (2.0f * sigma * sigma));
        sum += kernel[i];
    }
    for (int i = 0; i < n; ++i) kernel[i] /= sum;
}

void getGaussianKernel1D_Half(float* kernel, int n, float sigma) {
    if (kernel == nullptr || n < 1) return;
    const int h = n / 2;
    float norm = 1.0f;
    kernel[h] = 1.0f;
    for (int i = 0; i < h; ++i) {
        const float d = static_cast<float>(i - h);
        kernel[i] = std::exp(-(d * d) / (2.0f * sigma * sigma));
        norm = static_cast<float>(static_cast<double>(norm) + 2.0 * kernel[i]);
    }
    for (int i = 0; i <= h; ++i) kernel[i] /= norm;
}

int GaussianBlur_8U1_1D_H(int ksize, unsigned char* src, float* dst, float* kernel, int width, int rows,
                          BORDER_TYPE border, unsigned char borderValue, int srcStride, int dstStride) {
    if (badKernelSize(ksize)) {
        DIZ_LOGI(ALGO_SCPORTRAIT, "error: bad kernel size. %d", ksize);
        return -1;
    }
    if (src == nullptr || dst == nullptr || kernel == nullptr || width < 1 || rows < 1) return -1;
    const int sStride = srcStride == 0 ? width : srcStride;
    const int dPitch = (dstStride == 0 ? width * 4 : dstStride) / 4;
    const int h = ksize / 2;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* s = src + static_cast<int64_t>(r) * sStride;
        float* d = dst + static_cast<int64_t>(r) * dPitch;
        auto at = [&](int x) -> int {
            if (x >= 0 && x < width) return s[x];
            if (border == BORDER_REPLICATE_EDGE) return x < 0 ? s[0] : s[width - 1];
            return borderValue;
        };
        for (int x = 0; x < width; ++x) {
            float acc = 0.0f;
            for (int t = 0; t < h; ++t) acc += kernel[t] * static_cast<float>(at(x - h + t) + at(x + h - t));
            d[x] = acc + kernel[h] * static_cast<float>(at(x));
        }
    }
    return 0;
}

void columnFilter(float** rows, float* dst, float* kernel, int ksize, int width, int count, int dstStride) {
    const int h = ksize / 2;
    auto* out = reinterpret_cast<unsigned char*>(dst);
    for (int r = 0; r < count; ++r, out += dstStride) {
        float* d = reinterpret_cast<float*>(out);
        for (int x = 0; x < width; ++x) {
            float acc = 0.0f;
            for (int t = 0; t < h; ++t) acc += kernel[t] * (rows[r + t][x] + rows[r + ksize - 1 - t][x]);
            acc += kernel[h] * rows[r + h][x];
            d[x] = acc / 255.0f;
        }
    }
}

int GaussianBlur_in_8U1_out_float(unsigned char* src, float* dst, int ksizeX, int ksizeY, float sigmaX, float sigmaY,
                                  int width, int height, BORDER_TYPE border, unsigned char borderValue, int srcStride,
                                  int dstStride) {
    if (badKernelSize(ksizeX) || badKernelSize(ksizeY) || ksizeX > 255 || ksizeY > 255) {
        DIZ_LOGI(ALGO_SCPORTRAIT, "error:bad kernel size %d %d", ksizeX, ksizeY);
        return -1;
    }
    if (!(sigmaX >= 0.0f) || !(sigmaY >= 0.0f) || src == nullptr || dst == nullptr || width < 1 || height < 1) {
        DIZ_LOGI(ALGO_SCPORTRAIT, "error: src:%p dst:%p imgw:%d imgh:%d sigmax:%f sigmay:%f",
                 static_cast<void*>(src), static_cast<void*>(dst), width, height, static_cast<double>(sigmaX),
                 static_cast<double>(sigmaY));
        return -1;
    }
    float kx[256];
    float ky[256];
    getGaussianKernel1D(kx, ksizeX, sigmaX);
    getGaussianKernel1D(ky, ksizeY, sigmaY);
    const int sStride = srcStride == 0 ? width : srcStride;
    const int dStride = dstStride == 0 ? width * 4 : dstStride;
    const int hy = ksizeY / 2;
    const int ringRows = ksizeY + 3;
    auto* ring = static_cast<float*>(
        DIZMemTrace::Native::malloc(sizeof(float) * static_cast<size_t>(ringRows + 1) * width, __FILE__, __LINE__));
    if (ring == nullptr) return -1;
    // Ring slot i holds filtered source row filled[i]; the extra row is the constant padding.
    std::vector<int> filled(ringRows, -1);
    float* padRow = ring + static_cast<size_t>(ringRows) * width;
    for (int x = 0; x < width; ++x) padRow[x] = static_cast<float>(borderValue);
    auto rowOf = [&](int y) -> float* {
        if (y < 0 || y >= height) {
            if (border == BORDER_CONSTANT_VALUE) return padRow;
            y = y < 0 ? 0 : height - 1;
        }
        const int slot = y % ringRows;
        float* row = ring + static_cast<size_t>(slot) * width;
        if (filled[slot] != y) {
            GaussianBlur_8U1_1D_H(ksizeX, src + static_cast<int64_t>(y) * sStride, row, kx, width, 1, border,
                                  borderValue, sStride, 0);
            filled[slot] = y;
        }
        return row;
    };
    float* window[256];
    auto* out = reinterpret_cast<unsigned char*>(dst);
    for (int y = 0; y < height; ++y) {
        for (int t = 0; t < ksizeY; ++t) window[t] = rowOf(y - hy + t);
        columnFilter(window, reinterpret_cast<float*>(out + static_cast<int64_t>(y) * dStride), ky, ksizeY, width, 1,
                     dStride);
    }
    DIZMemTrace::Native::free(ring, __FILE__, __LINE__);
    return 0;
}

int Diffxy_float(float* img, int width, int height, int border) {
    int x1 = 0, y1 = 0;
    if (img == nullptr || !interior(width, height, border, &x1, &y1)) return 0;
    // Each write lands below the upper neighbour of the pixel being read, so in place is safe.
    int n = 0;
    for (int y = border; y <= y1; ++y)
        for (int x = border; x <= x1; ++x) {
            const float* p = img + static_cast<int64_t>(y) * width + x;
            const float dx = p[-1] - p[0];
            const float dy = p[-width] - p[0];
            img[n++] = dx * dx + dy * dy;
        }
    return n;
}

std::vector<int> Diffxy_uchar(unsigned int* all, unsigned int* above, unsigned char* src, int width, int height,
                              int stride, int border) {
    int x1 = 0, y1 = 0;
    if (all == nullptr || above == nullptr || src == nullptr || !interior(width, height, border, &x1, &y1))
        return {0, 0};
    const int pitch = stride == 0 ? width : stride;
    int n = 0, m = 0;
    for (int y = border; y <= y1; ++y)
        for (int x = border; x <= x1; ++x) {
            const unsigned char* p = src + static_cast<int64_t>(y) * pitch + x;
            const int dx = p[-1] - p[0];
            const int dy = p[-pitch] - p[0];
            const unsigned g = static_cast<unsigned>(dx * dx) + static_cast<unsigned>(dy * dy);
            all[n++] = g;
            if (g > kFiltThreshold) above[m++] = g;
        }
    return {n, m};
}

float Sum_float(float* values, int n) {
    float sum = 0.0f;
    for (int i = 0; values != nullptr && i < n; ++i) sum += values[i];
    return sum;
}

float Sum_uint_cpu(unsigned int* values, int n) {
    float sum = 0.0f;
    for (int i = 0; values != nullptr && i < n; ++i) sum += static_cast<float>(values[i]);
    return static_cast<float>(sum / 65025.0);
}

float Sum_uint(unsigned int* values, int n) {
    if (values == nullptr || n < 1) return 0.0f;
    const int blocks = (n + 31) / 32;
    auto* partial = static_cast<uint64_t*>(
        DIZMemTrace::Native::calloc(static_cast<size_t>(blocks), sizeof(uint64_t), __FILE__, __LINE__));
    if (partial == nullptr) return Sum_uint_cpu(values, n);
    for (int i = 0; i < n; ++i) partial[i / 32] += values[i];
    float sum = 0.0f;
    for (int b = 0; b < blocks; ++b) sum += static_cast<float>(partial[b]);
    DIZMemTrace::Native::free(partial, __FILE__, __LINE__);
    return static_cast<float>(sum / 65025.0);
}

int CalculateResult(STAT_RESULT* res, float* blurred, unsigned char* src, int width, int height, int stride,
                    int border) {
    if (res == nullptr || blurred == nullptr || src == nullptr || width < 1 || height < 1) return -1;
    res->grad_blur_sum = Sum_float(blurred, Diffxy_float(blurred, width, height, border));
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* all = static_cast<unsigned*>(DIZMemTrace::Native::calloc(count, sizeof(unsigned), __FILE__, __LINE__));
    auto* above = static_cast<unsigned*>(DIZMemTrace::Native::calloc(count, sizeof(unsigned), __FILE__, __LINE__));
    if (all == nullptr || above == nullptr) {
        DIZMemTrace::Native::free(all, __FILE__, __LINE__);
        DIZMemTrace::Native::free(above, __FILE__, __LINE__);
        DIZ_LOGI(ALGO_SCPORTRAIT, "%s calloc failed", "CalculateResult");
        return -1;
    }
    const std::vector<int> written = Diffxy_uchar(all, above, src, width, height, stride, border);
    res->grad_ground_sum = Sum_uint_cpu(all, written[0]);
    res->grad_ground_sum_filt = Sum_uint_cpu(above, written[1]);
    res->highGrad_sum = res->grad_ground_sum - res->grad_blur_sum;
    res->highGrad_ratio = res->highGrad_sum / res->grad_blur_sum;
    const int64_t area = static_cast<int64_t>(height - 1) * (width - 1);
    res->highGrad_per = res->highGrad_sum / static_cast<float>(std::sqrt(static_cast<double>(area)));
    res->filtGrad_ratio = res->grad_ground_sum_filt / res->grad_ground_sum;
    DIZ_LOGI(ALGO_SCPORTRAIT,
             "CalculateResult res:grad_ground_sum:%4f,grad_blur_sum:%4f,grad_ground_sum_filt:%4f,highGrad_sum:%4f,"
             "highGrad_ratio:%4f, highGrad_per:%4f, filtGrad_ratio:%4f",
             static_cast<double>(res->grad_ground_sum), static_cast<double>(res->grad_blur_sum),
             static_cast<double>(res->grad_ground_sum_filt), static_cast<double>(res->highGrad_sum),
             static_cast<double>(res->highGrad_ratio), static_cast<double>(res->highGrad_per),
             static_cast<double>(res->filtGrad_ratio));
    DIZMemTrace::Native::free(all, __FILE__, __LINE__);
    DIZMemTrace::Native::free(above, __FILE__, __LINE__);
    return 0;
}
