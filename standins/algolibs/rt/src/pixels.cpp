/*
 * Averages, scales and copies image planes row by row. The C entry points only pick the sample
 * type and the upper limit; templates do the arithmetic and find each row from a byte stride, so
 * padded rows work. Null planes or empty sizes make a call return without writing. No state is
 * kept between calls, and strides and buffer sizes are taken as given.
 */
#include <cmath>
#include <cstring>

#include "standin_rt.h"

namespace {

// The stride counts bytes whatever T is, so the step is made on a uint8_t pointer: for uint16_t
// with stride 128, row 2 starts 256 bytes on, not 512.
template <typename T>
const T* rowOf(const T* base, int stride, int y) {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(base) + static_cast<long>(y) * stride);
}
template <typename T>
T* rowOf(T* base, int stride, int y) {
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + static_cast<long>(y) * stride);
}

template <typename T>
void meanPlanes(const T* const* src, const int* strides, int n, T* dst, int dstStride, int width,
                int height) {
    if (src == nullptr || strides == nullptr || dst == nullptr || n <= 0 || width <= 0 || height <= 0) return;
    // All planes are checked before the first write, so one null plane leaves dst untouched.
    for (int i = 0; i < n; ++i) {
        if (src[i] == nullptr) return;
    }
    // Adding half of n turns the truncating division into rounding, halves going up: for n = 4 and
    // sum 10, (10 + 2) / 4 gives 3.
    const unsigned long half = static_cast<unsigned long>(n) / 2;
    for (int y = 0; y < height; ++y) {
        T* out = rowOf(dst, dstStride, y);
        for (int x = 0; x < width; ++x) {
            unsigned long sum = 0;
            for (int i = 0; i < n; ++i) sum += rowOf(src[i], strides[i], y)[x];
            out[x] = static_cast<T>((sum + half) / static_cast<unsigned long>(n));
        }
    }
}

template <typename T>
void gainPlane(const T* src, int srcStride, T* dst, int dstStride, int width, int height, float gain,
               long max) {
    if (src == nullptr || dst == nullptr || width <= 0 || height <= 0) return;
    for (int y = 0; y < height; ++y) {
        const T* in = rowOf(src, srcStride, y);
        T* out = rowOf(dst, dstStride, y);
        for (int x = 0; x < width; ++x) {
            // Halves round up, then the clamp keeps the cast within T: 200 * 1.5 gives 300, stored
            // as 255 for u8; a negative gain gives 0.
            double v = std::floor(static_cast<double>(in[x]) * gain + 0.5);
            if (v < 0) v = 0;
            if (v > static_cast<double>(max)) v = static_cast<double>(max);
            out[x] = static_cast<T>(v);
        }
    }
}

}  // namespace

extern "C" {

void standin_px_copy(const void* src, int src_stride, void* dst, int dst_stride, int width_bytes, int height) {
    if (src == nullptr || dst == nullptr || width_bytes <= 0 || height <= 0) return;
    for (int y = 0; y < height; ++y) {
        // memmove allows source and destination to overlap within a row.
        memmove(rowOf(static_cast<uint8_t*>(dst), dst_stride, y),
                rowOf(static_cast<const uint8_t*>(src), src_stride, y), static_cast<size_t>(width_bytes));
    }
}

void standin_px_mean_u8(const uint8_t* const* src, const int* src_strides, int n, uint8_t* dst,
                        int dst_stride, int width, int height) {
    meanPlanes(src, src_strides, n, dst, dst_stride, width, height);
}

void standin_px_mean_u16(const uint16_t* const* src, const int* src_strides, int n, uint16_t* dst,
                         int dst_stride, int width, int height) {
    meanPlanes(src, src_strides, n, dst, dst_stride, width, height);
}

void standin_px_gain_u8(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                        int height, float gain) {
    gainPlane(src, src_stride, dst, dst_stride, width, height, gain, 255);
}

void standin_px_gain_u16(const uint16_t* src, int src_stride, uint16_t* dst, int dst_stride, int width,
                         int height, float gain, uint16_t max) {
    gainPlane(src, src_stride, dst, dst_stride, width, height, gain, max);
}

}  // extern "C"
