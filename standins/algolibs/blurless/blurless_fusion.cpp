// The blurless stand-in's fusion: drop the blurred frames by their Laplacian energy, average the rest.
#include <cstdlib>
#include <cstring>

#include "standin_blurless.h"

namespace {

constexpr int kMaxFrames = 24;
// Relative to the sharpest frame of the burst: if the best scores 10, frames below 6 are dropped.
constexpr double kKeepRatio = 0.6;

// Here x counts samples, not bytes. Wide samples are copied out with memcpy, so a row need not be
// aligned to two bytes.
inline int sampleAt(const uint8_t* row, int x, int wide) {
    if (wide) {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, sizeof(v));
        return v;
    }
    return row[x];
}

inline void storeAt(uint8_t* row, int x, int wide, unsigned v) {
    if (wide) {
        const uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(row + 2 * x, &s, sizeof(s));
    } else {
        row[x] = static_cast<uint8_t>(v);
    }
}

// Rounded mean over the kept frames of one plane of `rows` rows of `samples` samples.
void meanPlane(const uint8_t* const* planes, const int32_t* strides, const StandinBlurlessResult& r, int count,
               uint8_t* out, int32_t outStride, int samples, int rows, int wide) {
    // Must be at least 1, as it divides each sum. The selection in standin_blurless_fuse ensures
    // that by always keeping the sharpest frame.
    const unsigned kept = static_cast<unsigned>(r.used);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* in[kMaxFrames];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            // Packs the rows of the kept frames together, so the sample loop needs no test per
            // frame; n ends up equal to kept.
            if (r.kept[i]) in[n++] = planes[i] + static_cast<ptrdiff_t>(y) * strides[i];
        }
        uint8_t* o = out + static_cast<ptrdiff_t>(y) * outStride;
        for (int x = 0; x < samples; ++x) {
            unsigned sum = 0;
            for (int i = 0; i < n; ++i) sum += static_cast<unsigned>(sampleAt(in[i], x, wide));
            // Adding half the divisor rounds to nearest: 10, 11 and 11 sum to 32, and (32 + 1) / 3
            // gives 11, where plain division would give 10.
            storeAt(o, x, wide, (sum + kept / 2) / kept);
        }
    }
}

}  // namespace

// Mean absolute Laplacian of the luma: fine detail raises it and blur lowers it. Wide samples
// score on a larger scale, so values compare only between frames of the same sample width.
double standin_blurless_sharpness(const uint8_t* y, int32_t stride, int32_t width, int32_t height, int wide) {
    // The outermost rows and columns lack a neighbour and are skipped, so an image under 3x3 has
    // nothing to measure and scores zero.
    if (y == nullptr || width < 3 || height < 3) return 0.0;
    double total = 0.0;
    for (int r = 1; r < height - 1; ++r) {
        const uint8_t* up = y + static_cast<ptrdiff_t>(r - 1) * stride;
        const uint8_t* row = up + stride;
        const uint8_t* down = row + stride;
        long long sum = 0;
        for (int x = 1; x < width - 1; ++x) {
            const int c = sampleAt(row, x, wide);
            // Zero on flat or evenly sloping areas. A sample of 100 among four neighbours of 90
            // gives 400 - 360 = 40.
            const int l = 4 * c - sampleAt(row, x - 1, wide) - sampleAt(row, x + 1, wide) - sampleAt(up, x, wide) -
                          sampleAt(down, x, wide);
            sum += l < 0 ? -l : l;
        }
        total += static_cast<double>(sum);
    }
    return total / (static_cast<double>(width - 2) * static_cast<double>(height - 2));
}

int standin_blurless_fuse(const StandinBlurlessFrame* frames, int32_t count, uint8_t* outY, int32_t outYStride,
                          uint8_t* outUV, int32_t outUVStride, int32_t width, int32_t height, int wide,
                          StandinBlurlessResult* result) {
    if (frames == nullptr || result == nullptr || count < 1 || count > kMaxFrames || width < 1 || height < 1 ||
        outY == nullptr || outUV == nullptr)
        return -1;
    std::memset(result, 0, sizeof(*result));
    // Starting below zero lets the first frame win even with a score of 0. The strict comparison
    // further down keeps the earlier frame on a tie.
    double best = -1.0;
    for (int i = 0; i < count; ++i) {
        if (frames[i].y == nullptr || frames[i].uv == nullptr) return -1;
        result->sharpness[i] = standin_blurless_sharpness(frames[i].y, frames[i].yStride, width, height, wide);
        if (result->sharpness[i] > best) {
            best = result->sharpness[i];
            result->sharpest = i;
        }
    }
    for (int i = 0; i < count; ++i) {
        // Needs a second pass because the best score is known only after all frames are measured.
        // If all scores are 0, the threshold is 0 too and every frame is kept.
        result->kept[i] = result->sharpness[i] >= kKeepRatio * best ? 1 : 0;
        result->used += result->kept[i];
    }
    const uint8_t* y[kMaxFrames];
    const uint8_t* uv[kMaxFrames];
    int32_t ys[kMaxFrames], uvs[kMaxFrames];
    for (int i = 0; i < count; ++i) {
        y[i] = frames[i].y;
        uv[i] = frames[i].uv;
        ys[i] = frames[i].yStride;
        uvs[i] = frames[i].uvStride;
    }
    meanPlane(y, ys, *result, count, outY, outYStride, width, height, wide);
    // Chroma is half as high but has as many samples per row as luma, since its two components are
    // interleaved.
    meanPlane(uv, uvs, *result, count, outUV, outUVStride, width, height / 2, wide);
    return 0;
}

void standin_blurless_mask(const StandinBlurlessFrame* frames, int32_t count, const StandinBlurlessResult* result,
                           int32_t width, int32_t height, int wide, uint8_t* mask) {
    // Only whole 4x4 blocks count; leftover columns and rows at the right and bottom are ignored.
    const int mw = width / 4, mh = height / 4;
    for (int by = 0; by < mh; ++by) {
        for (int bx = 0; bx < mw; ++bx) {
            // Start values outside the range of 8-bit means, so the first kept frame replaces
            // both.
            int lo = 256, hi = -1;
            for (int i = 0; i < count; ++i) {
                if (!result->kept[i]) continue;
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy) {
                    const uint8_t* row = frames[i].y + static_cast<ptrdiff_t>(by * 4 + dy) * frames[i].yStride;
                    for (int dx = 0; dx < 4; ++dx) {
                        const int v = sampleAt(row, bx * 4 + dx, wide);
                        // Brings 10-bit samples to the 8-bit scale, 1023 becoming 255, so both
                        // formats give comparable masks.
                        sum += wide ? v >> 2 : v;
                    }
                }
                const int m = sum / 16;
                if (m < lo) lo = m;
                if (m > hi) hi = m;
            }
            // Block means of 100, 130 and 110 in the kept frames give 30. A single kept frame
            // gives 0, and so does the case where none was kept and hi stayed below lo.
            const int spread = hi < lo ? 0 : hi - lo;
            mask[static_cast<ptrdiff_t>(by) * mw + bx] = static_cast<uint8_t>(spread > 255 ? 255 : spread);
        }
    }
}
