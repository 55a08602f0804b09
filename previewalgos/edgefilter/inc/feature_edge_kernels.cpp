// The Sobel gradient kernels of the edge overlay: plain ones for 8- and 16-bit samples and NEON
// ones, which agree with them inside the image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NeonCompat.h"
#include "feature_edge.h"

namespace android {

namespace {

// The carried row of horizontal [1 2 1] sums, kept per thread so a frame allocates nothing once
// the widest row was seen.
template <typename S>
S* edgeRowSums(int cols) {
    thread_local std::vector<S> sums;
    if (sums.size() < size_t(cols)) sums.resize(size_t(cols));
    return sums.data();
}

template <typename T>
inline int32_t edgeRowSum(const T* row, int x) {
    return int32_t(row[x - 1]) + 2 * int32_t(row[x]) + int32_t(row[x + 1]);
}

// One gradient sample at column x of the even row mid; sum carries S(y - 1, x) in, S(y + 1, x) out.
template <typename T, typename S>
inline T edgeSample(const T* up, const T* mid, const T* down, int x, S& sum) {
    const int32_t next = edgeRowSum(down, x);
    const int32_t gy = int32_t(sum) - next;
    sum = S(next);
    const int32_t left = int32_t(up[x - 1]) + 2 * int32_t(mid[x - 1]) + int32_t(down[x - 1]);
    const int32_t right = int32_t(up[x + 1]) + 2 * int32_t(mid[x + 1]) + int32_t(down[x + 1]);
    return T((std::abs(left - right) + std::abs(gy)) >> 3);
}

// Row loop shared by the kernels: block(up, mid, down, out, sums, x) processes columns from x on
// and returns the first column it left; the rest of each row is done one sample at a time.
template <typename T, typename S, typename Block, typename SumBlock>
void edgeRows(T* gradient, const T* luma, int cols, int rows, int stride, Block block, SumBlock sumBlock) {
    if (rows < 4 || cols < 4) return;
    const size_t pitch = size_t(stride) / sizeof(T);
    S* sums = edgeRowSums<S>(cols);
    const T* first = luma + pitch;
    for (int x = sumBlock(first, sums, 2); x <= cols - 2; ++x) sums[x] = S(edgeRowSum(first, x));
    for (int y = 2; y < rows - 1; y += 2) {
        const T* up = luma + size_t(y - 1) * pitch;
        const T* mid = up + pitch;
        const T* down = mid + pitch;
        T* out = gradient + size_t(y) * pitch;
        for (int x = block(up, mid, down, out, sums, 2); x <= cols - 2; ++x)
            out[x] = edgeSample(up, mid, down, x, sums[x]);
    }
}

constexpr auto kEdgeNoBlock = [](auto&&...) { return 2; };

// [1 2 1] over three rows of 8 samples in 16-bit lanes: a + 2b + c.
inline uint16x8_t edgeWeigh8(const uint8_t* a, const uint8_t* b, const uint8_t* c) {
    return vaddq_u16(vaddq_u16(vmovl_u8(vld1_u8(a)), vmovl_u8(vld1_u8(c))), vshlq_n_u16(vmovl_u8(vld1_u8(b)), 1));
}
inline uint16x8_t edgeSum8(const uint8_t* row, int x) { return edgeWeigh8(row + x - 1, row + x, row + x + 1); }
inline uint16x8_t edgeColumn8(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int x) {
    return edgeWeigh8(up + x, mid + x, down + x);
}

// The same over 4 samples of 16 bits in 32-bit lanes.
inline uint32x4_t edgeWeigh16(const uint16_t* a, const uint16_t* b, const uint16_t* c) {
    return vaddq_u32(vaddq_u32(vmovl_u16(vld1_u16(a)), vmovl_u16(vld1_u16(c))), vshlq_n_u32(vmovl_u16(vld1_u16(b)), 1));
}
inline uint32x4_t edgeSum16(const uint16_t* row, int x) { return edgeWeigh16(row + x - 1, row + x, row + x + 1); }
inline uint32x4_t edgeColumn16(const uint16_t* up, const uint16_t* mid, const uint16_t* down, int x) {
    return edgeWeigh16(up + x, mid + x, down + x);
}

inline uint16x4_t edgeGradient16(const uint16_t* up, const uint16_t* mid, const uint16_t* down, uint32_t* sums,
                                 int x) {
    const uint32x4_t next = edgeSum16(down, x);
    const uint32x4_t gy = vabdq_u32(vld1q_u32(sums + x), next);
    vst1q_u32(sums + x, next);
    const uint32x4_t gx = vabdq_u32(edgeColumn16(up, mid, down, x - 1), edgeColumn16(up, mid, down, x + 1));
    return vmovn_u32(vshrq_n_u32(vaddq_u32(gx, gy), 3));
}

// Blocks run while the block's last column is at most cols - 2 and the kernel has 11 columns.
inline int edgeBlockEnd(int cols) { return cols >= 11 ? cols - 2 - 7 : 1; }

}  // namespace

template <typename T>
void sobel_C(T* gradient, const T* luma, int width, int height, int stride) {
    edgeRows<T, int32_t>(gradient, luma, width, height, stride, kEdgeNoBlock, kEdgeNoBlock);
}

template void sobel_C<uint8_t>(uint8_t*, const uint8_t*, int, int, int);
template void sobel_C<uint16_t>(uint16_t*, const uint16_t*, int, int, int);

void sobel_Neon_8(uint8_t* gradient, const uint8_t* luma, int scanline, int stride) {
    const int end = edgeBlockEnd(stride);
    auto sumBlock = [end](const uint8_t* row, uint16_t* sums, int x) {
        for (; x <= end; x += 8) vst1q_u16(sums + x, edgeSum8(row, x));
        return x;
    };
    auto block = [end](const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, uint16_t* sums,
                       int x) {
        for (; x <= end; x += 8) {
            const uint16x8_t next = edgeSum8(down, x);
            const uint16x8_t gy = vabdq_u16(vld1q_u16(sums + x), next);
            vst1q_u16(sums + x, next);
            const uint16x8_t gx = vabdq_u16(edgeColumn8(up, mid, down, x - 1), edgeColumn8(up, mid, down, x + 1));
            vst1_u8(out + x, vmovn_u16(vshrq_n_u16(vaddq_u16(gx, gy), 3)));
        }
        return x;
    };
    edgeRows<uint8_t, uint16_t>(gradient, luma, stride, scanline, stride, block, sumBlock);
}

void sobel_Neon_16(uint16_t* gradient, const uint16_t* luma, int width, int height, int stride) {
    const int end = edgeBlockEnd(width);
    auto sumBlock = [end](const uint16_t* row, uint32_t* sums, int x) {
        for (; x <= end; x += 8) {
            vst1q_u32(sums + x, edgeSum16(row, x));
            vst1q_u32(sums + x + 4, edgeSum16(row, x + 4));
        }
        return x;
    };
    auto block = [end](const uint16_t* up, const uint16_t* mid, const uint16_t* down, uint16_t* out,
                       uint32_t* sums, int x) {
        for (; x <= end; x += 8) {
            vst1_u16(out + x, edgeGradient16(up, mid, down, sums, x));
            vst1_u16(out + x + 4, edgeGradient16(up, mid, down, sums, x + 4));
        }
        return x;
    };
    edgeRows<uint16_t, uint32_t>(gradient, luma, width, height, stride, block, sumBlock);
}

}  // namespace android
