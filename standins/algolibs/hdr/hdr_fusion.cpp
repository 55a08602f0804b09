// Exposure fusion kernel of the HDR stand-ins.
#include "hdr_fusion.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The pitch counts bytes and x counts samples of T, so the row is found on a byte pointer before
// the cast. With 16-bit samples and a pitch of 256, row 2 starts 512 bytes in and x = 3 lies 6
// bytes further.
template <typename T>
T sampleAt(const void* plane, int pitch, int x, int y) {
    const T* row = reinterpret_cast<const T*>(static_cast<const uint8_t*>(plane) + static_cast<size_t>(y) * pitch);
    return row[x];
}

// Relies on the checks in standin_fuse_420sp_weighted: even sizes, wide enough pitches and at
// least one frame. An allocation failure leaves as an exception, which that caller turns into -1.
template <typename T>
int fuse(const StandinFusionFrame* frames, const double* factors, bool exposure, int count, void* outY, int outYPitch,
         void* outUV, int outUVPitch, int width, int height) {
    const double maxValue = sizeof(T) == 1 ? 255.0 : 65535.0;
    const size_t pixels = static_cast<size_t>(width) * height;
    // Weights of every frame, then the fused planes, before anything is written (the output
    // may be one of the inputs).
    std::vector<float> weight(pixels * count);
    for (int f = 0; f < count; ++f) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double v = sampleAt<T>(frames[f].y, frames[f].yPitch, x, y) / maxValue;
                // With exposure off and no factors each weight is 1, which makes the result a
                // plain rounded mean.
                const double w = (exposure ? standin_fusion_weight(v) : 1.0) * (factors != nullptr ? factors[f] : 1.0);
                weight[(static_cast<size_t>(f) * height + y) * width + x] = static_cast<float>(w);
            }
        }
    }
    std::vector<T> fusedY(pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0, total = 0;
            for (int f = 0; f < count; ++f) {
                const double w = weight[(static_cast<size_t>(f) * height + y) * width + x];
                sum += w * sampleAt<T>(frames[f].y, frames[f].yPitch, x, y);
                total += w;
            }
            // Dividing by the total means the weights need not add up to 1. Two 8-bit samples 128
            // and 255 weigh about 1.0 and 0.044 without factors, giving 139.2 / 1.044, stored as
            // 133.
            fusedY[static_cast<size_t>(y) * width + x] = static_cast<T>(std::lround(sum / total));
        }
    }
    const int cw = width / 2, ch = height / 2;
    std::vector<T> fusedUV(static_cast<size_t>(cw) * ch * 2);
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            for (int c = 0; c < 2; ++c) {
                double sum = 0, total = 0;
                for (int f = 0; f < count; ++f) {
                    // A chroma pair covers a 2x2 luma block, so its weight is the sum of that
                    // block's four luma weights; w[width] is the row below. Both bytes of the pair
                    // share it, so NV12 and NV21 order work alike.
                    const float* w = &weight[(static_cast<size_t>(f) * height + 2 * y) * width + 2 * x];
                    const double bw = w[0] + w[1] + w[width] + w[width + 1];
                    sum += bw * sampleAt<T>(frames[f].uv, frames[f].uvPitch, 2 * x + c, y);
                    total += bw;
                }
                fusedUV[(static_cast<size_t>(y) * cw + x) * 2 + c] = static_cast<T>(std::lround(sum / total));
            }
        }
    }
    // Copying row by row leaves any padding between the row's end and the pitch untouched.
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(outY) + static_cast<size_t>(y) * outYPitch, &fusedY[static_cast<size_t>(y) * width],
                    static_cast<size_t>(width) * sizeof(T));
    }
    for (int y = 0; y < ch; ++y) {
        std::memcpy(static_cast<uint8_t*>(outUV) + static_cast<size_t>(y) * outUVPitch,
                    &fusedUV[static_cast<size_t>(y) * cw * 2], static_cast<size_t>(cw) * 2 * sizeof(T));
    }
    return 0;
}

}  // namespace

// A Gaussian around mid-grey with sigma 0.2, for v scaled to 0..1. Black and white both get about
// 0.044, so the floor only acts on values well outside that range.
double standin_fusion_weight(double v) {
    const double d = v - 0.5;
    const double w = std::exp(-(d * d) / (2 * 0.2 * 0.2));
    return w < 1e-3 ? 1e-3 : w;
}

int standin_fuse_420sp(const StandinFusionFrame* frames, int count, void* outY, int outYPitch, void* outUV,
                       int outUVPitch, int width, int height, int sampleBytes) {
    return standin_fuse_420sp_weighted(frames, nullptr, 1, count, outY, outYPitch, outUV, outUVPitch, width, height,
                                       sampleBytes);
}

int standin_fuse_420sp_weighted(const StandinFusionFrame* frames, const double* factors, int exposureWeights,
                                int count, void* outY, int outYPitch, void* outUV, int outUVPitch, int width,
                                int height, int sampleBytes) {
    if (frames == nullptr || count < 1 || width < 2 || height < 2 || (width & 1) || (height & 1) || outY == nullptr ||
        outUV == nullptr || (sampleBytes != 1 && sampleBytes != 2))
        return -1;
    // Serves both planes: a chroma row holds width / 2 pairs, thus width samples. A 16-bit image
    // 640 wide needs pitches of at least 1280.
    const int rowBytes = width * sampleBytes;
    if (outYPitch < rowBytes || outUVPitch < rowBytes) return -1;
    for (int f = 0; f < count; ++f) {
        if (frames[f].y == nullptr || frames[f].uv == nullptr || frames[f].yPitch < rowBytes || frames[f].uvPitch < rowBytes)
            return -1;
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // factors.
        if (factors != nullptr && !(factors[f] > 0)) return -1;
    }
    // The vectors are all allocated before the first output row is copied, so running out of
    // memory returns -1 with the output unchanged.
    try {
        const bool exposure = exposureWeights != 0;
        return sampleBytes == 1
                   ? fuse<uint8_t>(frames, factors, exposure, count, outY, outYPitch, outUV, outUVPitch, width, height)
                   : fuse<uint16_t>(frames, factors, exposure, count, outY, outYPitch, outUV, outUVPitch, width, height);
    } catch (...) {
        return -1;
    }
}
