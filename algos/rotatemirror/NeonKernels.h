// Plane kernels shared by the mirror and rotation entry points.
//
// A plane is rows of units (1, 2 or 4 bytes: an 8-bit sample, a 16-bit sample or an 8-bit
// pair, a pair of 16-bit samples); a unit always moves whole. Strides are in bytes, sizes in
// units and rows. Full 16-byte blocks go through the vector unit; the right and bottom edges
// are copied unit by unit, so no vector load or store crosses the end of a row. Nothing here
// checks its arguments: the entry points do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "NeonCompat.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rmkernel {

template <int U>
constexpr int kLanes = 16 / U;

template <int U>
inline void copyUnit(uint8_t* dst, const uint8_t* src) {
    std::memcpy(dst, src, U);
}

template <int U>
inline void swapUnit(uint8_t* a, uint8_t* b) {
    uint8_t t[U];
    std::memcpy(t, a, U);
    std::memcpy(a, b, U);
    std::memcpy(b, t, U);
}

template <int U>
inline uint8x16_t zipLo(uint8x16_t a, uint8x16_t b) {
    if constexpr (U == 1) {
        return vzip1q_u8(a, b);
    } else if constexpr (U == 2) {
        return vreinterpretq_u8_u16(vzip1q_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
    } else {
        return vreinterpretq_u8_u32(vzip1q_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b)));
    }
}

template <int U>
inline uint8x16_t zipHi(uint8x16_t a, uint8x16_t b) {
    if constexpr (U == 1) {
        return vzip2q_u8(a, b);
    } else if constexpr (U == 2) {
        return vreinterpretq_u8_u16(vzip2q_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
    } else {
        return vreinterpretq_u8_u32(vzip2q_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b)));
    }
}

// The units of one vector in reverse order.
template <int U>
inline uint8x16_t reverseUnits(uint8x16_t v) {
    uint8x16_t r;
    if constexpr (U == 1) {
        r = vrev64q_u8(v);
    } else if constexpr (U == 2) {
        r = vreinterpretq_u8_u16(vrev64q_u16(vreinterpretq_u16_u8(v)));
    } else {
        r = vreinterpretq_u8_u32(vrev64q_u32(vreinterpretq_u32_u8(v)));
    }
    return vextq_u8(r, r, 8);
}

#define RMKERNEL_UNROLL _Pragma("GCC unroll 16")

// Transposes a square block of L x L units (L = 16 / U) held as L rows: log2(L) rounds
// interleave row i with row i + L/2. Afterwards vector j holds column j.
template <int U>
inline void transpose(uint8x16_t* r) {
    constexpr int R = kLanes<U>;
    RMKERNEL_UNROLL for (int round = 1; round < R; round <<= 1) {
        uint8x16_t t[R];
        RMKERNEL_UNROLL for (int i = 0; i < R / 2; ++i) {
            t[2 * i] = zipLo<U>(r[i], r[i + R / 2]);
            t[2 * i + 1] = zipHi<U>(r[i], r[i + R / 2]);
        }
        RMKERNEL_UNROLL for (int i = 0; i < R; ++i) r[i] = t[i];
    }
}

inline const uint8_t* at(const uint8_t* base, ptrdiff_t stride, int row, int unit, int U) {
    return base + stride * row + ptrdiff_t(unit) * U;
}
inline uint8_t* at(uint8_t* base, ptrdiff_t stride, int row, int unit, int U) {
    return base + stride * row + ptrdiff_t(unit) * U;
}

// Quarter turns: unit (y, x) goes to row x, position extent - 1 - y (clockwise) or to row
// extent - 1 - x, position y (counter-clockwise).

// One square tile with its top-left unit at (y0, x0): L loads of 16 bytes, transposed so that
// vector c holds the tile's units in destination row c (clockwise) or row L - 1 - c
// (counter-clockwise) order.
template <int U, bool CW>
inline void loadTurned(const uint8_t* src, ptrdiff_t srcStride, int y0, int x0, uint8x16_t* r) {
    constexpr int L = kLanes<U>;
    RMKERNEL_UNROLL for (int k = 0; k < L; ++k) {
        r[k] = vld1q_u8(at(src, srcStride, CW ? y0 + L - 1 - k : y0 + k, x0, U));
    }
    transpose<U>(r);
}

// The L vectors of a turned tile to base, base + step, ...
template <int U>
inline void storeRows(uint8_t* base, ptrdiff_t step, const uint8x16_t* r) {
    RMKERNEL_UNROLL for (int c = 0; c < kLanes<U>; ++c) vst1q_u8(base + step * c, r[c]);
}

// First destination byte of the tile at (y0, x0) and the step between its destination rows.
template <int U, bool CW>
inline uint8_t* tileOut(uint8_t* dst, ptrdiff_t dstStride, int y0, int x0, int extent) {
    constexpr int L = kLanes<U>;
    return CW ? at(dst, dstStride, x0, extent - L - y0, U) : at(dst, dstStride, extent - 1 - x0, y0, U);
}

// One square tile: L loads of 16 bytes, L stores of 16 bytes.
template <int U, bool CW>
inline void turnTile(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int y0, int x0,
                     int extent) {
    uint8x16_t r[kLanes<U>];
    loadTurned<U, CW>(src, srcStride, y0, x0, r);
    storeRows<U>(tileOut<U, CW>(dst, dstStride, y0, x0, extent), CW ? dstStride : -dstStride, r);
}

// Planes of at least this many bytes leave through streaming stores where the target has
// them: such a plane does not stay in the caches anyway, and a streamed line is not read
// from memory before it is overwritten.
constexpr int64_t kStreamBytes = int64_t(1) << 20;
#if defined(__SSE2__)
constexpr bool kHaveStreamStores = true;
#else
constexpr bool kHaveStreamStores = false;
#endif

// One vector to a 16-byte aligned destination, streamed where the target has streaming stores.
inline void streamVector(uint8_t* dst, uint8x16_t v) {
#if defined(__SSE2__)
    __m128i m;
    std::memcpy(&m, &v, 16);
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst), m);
#else
    vst1q_u8(dst, v);
#endif
}

// One destination row written front to back in pieces: whole 64-byte lines are streamed, the
// bytes before the row's first line boundary are stored as usual, and a line that a piece
// leaves partial waits here until the next piece completes it, so no line is written twice
// (a line written partly is read from memory first). finish() stores what is still waiting.
class StreamedRow {
public:
    void start(uint8_t* at) {
        mAt = at;
        mHeld = 0;
    }
    void put(const uint8_t* src, int n) {
        if (mHeld > 0) {
            const int take = n < 64 - mHeld ? n : 64 - mHeld;
            std::memcpy(mCarry + mHeld, src, size_t(take));
            mHeld += take;
            mAt += take;
            src += take;
            n -= take;
            if (mHeld < 64) return;
            streamLine(mAt - 64, mCarry);
            mHeld = 0;
        }
        int head = int((64 - (reinterpret_cast<uintptr_t>(mAt) & 63)) & 63);
        if (head > n) head = n;
        std::memcpy(mAt, src, size_t(head));
        mAt += head;
        src += head;
        n -= head;
        for (; n >= 64; n -= 64, src += 64, mAt += 64) streamLine(mAt, src);
        std::memcpy(mCarry, src, size_t(n));
        mHeld = n;
        mAt += n;
    }
    void finish() {
        std::memcpy(mAt - mHeld, mCarry, size_t(mHeld));
        mHeld = 0;
    }

private:
    static void streamLine(uint8_t* dst, const uint8_t* src) {
#if defined(__SSE2__)
        RMKERNEL_UNROLL for (int j = 0; j < 64; j += 16) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + j),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j)));
        }
#else
        std::memcpy(dst, src, 64);
#endif
    }

    alignas(16) uint8_t mCarry[64];
    uint8_t* mAt = nullptr;
    int mHeld = 0;
};

// n bytes to dst: whole 64-byte destination lines streamed, the partial lines at either end
// stored as usual.
inline void streamBytes(uint8_t* dst, const uint8_t* src, int n) {
    StreamedRow row;
    row.start(dst);
    row.put(src, n);
    row.finish();
}

inline void streamFence() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Blocks of kBlockUnits source units (destination rows) by blockRows source rows (destination
// positions). Within a block the tiles go along the destination rows, so every destination row
// is written front to back while the block's source lines stay in the second-level cache for
// the next strip of tiles (a 64-byte line serves four strips). Each tile prefetches the next
// line of a quarter of its rows, so the next strip's lines arrive at an even pace. A source
// stride of a multiple of 2 KiB maps the rows' lines onto few cache sets, so its blocks take
// fewer rows. On x86 through SIMDe the strided reads alone take about as long as a plain copy of
// the plane, the transposes and the streamed bursts about 0.6 of it each, and the three hardly
// overlap; streaming a line or two per tile, prefetching 4 to 8 lines of a row or the next block
// at once, 2048-row blocks and AVX2 tile pairs were all measured no faster.
constexpr int kBlockUnits = 512;
constexpr int kMaxBlockRows = 1024;
inline int blockRows(ptrdiff_t srcStride) { return srcStride % 2048 == 0 ? 256 : kMaxBlockRows; }
constexpr int kStreamStage = 16 * kMaxBlockRows;

// The next source line of rows q, q + 4, ... of the tile at (y0, x0), q being the tile's strip
// within its line.
template <int U>
inline void prefetchNextLines(const uint8_t* src, ptrdiff_t srcStride, int y0, int x0, int rowBytes) {
    constexpr int L = kLanes<U>;
    const int inLine = (x0 * U) & 63;
    const int next = x0 * U - inLine + 64;
    if (next + 64 > rowBytes) return;
    const uint8_t* p = src + srcStride * y0 + next;
    RMKERNEL_UNROLL for (int k = inLine / 16; k < L; k += 4) __builtin_prefetch(p + srcStride * k);
}

// Full tiles in blocks; then the right and bottom strips as tiles that overlap the last full
// ones (they write the same units again), or unit by unit in an image narrower or lower than a
// tile. Streamed, a block's turned tiles gather in a stage (L destination rows of up to blockN
// units) and leave row by row through the destination rows' StreamedRow, which carries a
// partial line over to the block below.
template <int U, bool CW>
void rotateQuarter(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int units, int rows,
                   int extent) {
    constexpr int L = kLanes<U>;
    const int fullRows = rows - rows % L, fullUnits = units - units % L;
    const int blockN = blockRows(srcStride);
    const bool stream = kHaveStreamStores && int64_t(units) * U * rows >= kStreamBytes;
    alignas(64) uint8_t stage[kStreamStage];
    StreamedRow out[kBlockUnits];
    for (int bx = 0; bx < fullUnits; bx += kBlockUnits) {
        const int xEnd = bx + kBlockUnits < fullUnits ? bx + kBlockUnits : fullUnits;
        // Destination positions ascend: source rows descend for the clockwise turn.
        for (int done = 0; done < fullRows; done += blockN) {
            const int n = fullRows - done < blockN ? fullRows - done : blockN;
            const int yBegin = CW ? fullRows - done - n : done;
            // First destination position of the block's rows.
            const int pos0 = CW ? extent - yBegin - n : yBegin;
            for (int x0 = bx; x0 < xEnd; x0 += L) {
                for (int i = 0; i < n; i += L) {
                    const int y0 = CW ? yBegin + n - L - i : yBegin + i;
                    prefetchNextLines<U>(src, srcStride, y0, x0, fullUnits * U);
                    if (stream) {
                        uint8x16_t r[L];
                        loadTurned<U, CW>(src, srcStride, y0, x0, r);
                        storeRows<U>(stage + ptrdiff_t((CW ? extent - L - y0 : y0) - pos0) * U, ptrdiff_t(n) * U, r);
                    } else {
                        turnTile<U, CW>(src, srcStride, dst, dstStride, y0, x0, extent);
                    }
                }
                if (stream) {
                    // Stage row c is destination row x0 + c (clockwise) or extent - 1 - x0 - c.
                    for (int c = 0; c < L; ++c) {
                        StreamedRow& row = out[x0 - bx + c];
                        if (done == 0) row.start(at(dst, dstStride, CW ? x0 + c : extent - 1 - x0 - c, pos0, U));
                        row.put(stage + ptrdiff_t(c) * n * U, n * U);
                        if (done + n == fullRows) row.finish();
                    }
                }
            }
        }
    }
    if (stream) streamFence();
    if (units >= L && rows >= L) {
        if (fullRows < rows) {
            for (int x0 = 0; x0 < fullUnits; x0 += L) turnTile<U, CW>(src, srcStride, dst, dstStride, rows - L, x0, extent);
        }
        if (fullUnits < units) {
            for (int y0 = 0; y0 < fullRows; y0 += L) turnTile<U, CW>(src, srcStride, dst, dstStride, y0, units - L, extent);
            if (fullRows < rows) turnTile<U, CW>(src, srcStride, dst, dstStride, rows - L, units - L, extent);
        }
        return;
    }
    auto one = [&](int y, int x) {
        uint8_t* p = CW ? at(dst, dstStride, x, extent - 1 - y, U) : at(dst, dstStride, extent - 1 - x, y, U);
        copyUnit<U>(p, at(src, srcStride, y, x, U));
    };
    for (int y = 0; y < fullRows; ++y) {
        for (int x = fullUnits; x < units; ++x) one(y, x);
    }
    for (int y = fullRows; y < rows; ++y) {
        for (int x = 0; x < units; ++x) one(y, x);
    }
}

template <int U>
void rotateCW(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int units, int rows,
              int extent) {
    rotateQuarter<U, true>(src, srcStride, dst, dstStride, units, rows, extent);
}

template <int U>
void rotateCCW(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int units, int rows,
               int extent) {
    rotateQuarter<U, false>(src, srcStride, dst, dstStride, units, rows, extent);
}

// Half turn between buffers: unit (y, x) goes to row dstRows - 1 - y, position dstUnits - 1 - x.
// Streamed, each whole 64-byte line of a destination row is four reversed vectors of the
// source read front to back (the row's lines in descending order), streamed; the partial
// lines at the row's ends are stored as usual.
template <int U>
void rotate180(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int units, int rows,
               int dstUnits, int dstRows) {
    constexpr int L = kLanes<U>;
    const bool stream = kHaveStreamStores && int64_t(units) * U * rows >= kStreamBytes;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* s = src + srcStride * y;
        uint8_t* d = dst + dstStride * (dstRows - 1 - y);
        int x = 0;
        // Source units from x on end at destination byte end; its lines end on a unit boundary
        // only when end is a multiple of U.
        const uintptr_t end = reinterpret_cast<uintptr_t>(d + ptrdiff_t(dstUnits) * U);
        if (stream && end % U == 0) {
            // Units before the row's last line boundary go as usual.
            for (const int lead = int(end & 63) / U; x < lead && x < units; ++x) {
                copyUnit<U>(d + ptrdiff_t(dstUnits - 1 - x) * U, s + ptrdiff_t(x) * U);
            }
            for (; x + 4 * L <= units; x += 4 * L) {
                uint8_t* line = d + ptrdiff_t(dstUnits - x - 4 * L) * U;
                const uint8_t* from = s + ptrdiff_t(x) * U;
                const uint8x16_t v0 = vld1q_u8(from), v1 = vld1q_u8(from + 16), v2 = vld1q_u8(from + 32),
                                 v3 = vld1q_u8(from + 48);
                streamVector(line, reverseUnits<U>(v3));
                streamVector(line + 16, reverseUnits<U>(v2));
                streamVector(line + 32, reverseUnits<U>(v1));
                streamVector(line + 48, reverseUnits<U>(v0));
            }
        }
        for (; x + L <= units; x += L) {
            vst1q_u8(d + ptrdiff_t(dstUnits - x - L) * U, reverseUnits<U>(vld1q_u8(s + ptrdiff_t(x) * U)));
        }
        for (; x < units; ++x) copyUnit<U>(d + ptrdiff_t(dstUnits - 1 - x) * U, s + ptrdiff_t(x) * U);
    }
    // Orders the streaming stores before another thread reads the picture (no test of one thread sees it).
    if (stream) streamFence();
}

// Reverses the order of the first n units of a row in place; the middle unit of an odd count
// stays.
template <int U>
void reverseRow(uint8_t* row, int n);

// Exchanges two distinct rows of n units, each reversed: unit k of one goes to n - 1 - k of
// the other.
template <int U>
void exchangeReversed(uint8_t* a, uint8_t* b, int n) {
    constexpr int L = kLanes<U>;
    int k = 0;
    for (; k + L <= n; k += L) {
        uint8_t* pa = a + ptrdiff_t(k) * U;
        uint8_t* pb = b + ptrdiff_t(n - k - L) * U;
        const uint8x16_t va = vld1q_u8(pa);
        const uint8x16_t vb = vld1q_u8(pb);
        vst1q_u8(pa, reverseUnits<U>(vb));
        vst1q_u8(pb, reverseUnits<U>(va));
    }
    for (; k < n; ++k) swapUnit<U>(a + ptrdiff_t(k) * U, b + ptrdiff_t(n - 1 - k) * U);
}

// An 8-bit row of up to this many bytes is copied to a stage and written back reversed, so the
// row is read front to back (the exchange of its halves reads the second half back to front,
// which the hardware prefetch follows less well); other rows exchange their halves (staging them
// too, or exchanging line-sized chunks with a prefetch ahead, measured slower).
constexpr int kRowStageBytes = 16384;

template <int U>
void reverseRow(uint8_t* row, int n) {
    if (U == 1 && n <= kRowStageBytes) {
        constexpr int L = kLanes<U>;
        alignas(64) uint8_t stage[U == 1 ? kRowStageBytes : 1];
        std::memcpy(stage, row, size_t(n) * U);
        int k = 0;
        for (; k + L <= n; k += L) {
            vst1q_u8(row + ptrdiff_t(k) * U, reverseUnits<U>(vld1q_u8(stage + ptrdiff_t(n - k - L) * U)));
        }
        for (; k < n; ++k) copyUnit<U>(row + ptrdiff_t(k) * U, stage + ptrdiff_t(n - 1 - k) * U);
        return;
    }
    // The two halves exchange, each reversed.
    exchangeReversed<U>(row, row + ptrdiff_t(n - n / 2) * U, n / 2);
}

// Half turn in place: rows i (first stride) and rows - 1 - i (second stride) exchange, each
// reversed; the middle row of an odd count is reversed in place.
template <int U>
void rotate180InPlace(uint8_t* buf, ptrdiff_t topStride, ptrdiff_t bottomStride, int units, int rows) {
    for (int i = 0; i < (rows + 1) / 2; ++i) {
        uint8_t* a = buf + topStride * i;
        if (i == rows - 1 - i) {
            reverseRow<U>(a, units);
        } else {
            exchangeReversed<U>(a, buf + bottomStride * (rows - 1 - i), units);
        }
    }
}

// Exchanges the first n bytes of two rows.
inline void swapBytes(uint8_t* a, uint8_t* b, int n) {
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        const uint8x16_t va = vld1q_u8(a + k);
        const uint8x16_t vb = vld1q_u8(b + k);
        vst1q_u8(a + k, vb);
        vst1q_u8(b + k, va);
    }
    for (; k < n; ++k) {
        const uint8_t t = a[k];
        a[k] = b[k];
        b[k] = t;
    }
}

}  // namespace rmkernel
