// Exposure fusion of an EV-bracketed burst of 4:2:0 semi-planar frames (NV21, NV12, or P010 with
// 10-bit samples in the high bits of 16-bit words): every pixel is the normalised blend of the
// frames' samples, weighted by how well exposed each frame's luma is there; a chroma sample takes
// the weights of its 2x2 luma block. The output may alias one of the inputs.
#ifndef STANDIN_HDR_FUSION_H
#define STANDIN_HDR_FUSION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct StandinFusionFrame {
    const void* y;
    const void* uv;
    int yPitch;   // bytes
    int uvPitch;  // bytes
} StandinFusionFrame;

// 0 on success, -1 for bad arguments (no frame, odd or non-positive size, a null plane) or no
// memory. sampleBytes is 1 (8-bit) or 2 (16-bit words, 10-bit values in the high bits).
int standin_fuse_420sp(const StandinFusionFrame* frames, int count, void* outY, int outYPitch, void* outUV,
                       int outUVPitch, int width, int height, int sampleBytes);

// The same with a factor per frame (frameWeights, count entries, positive) multiplying every weight
// of that frame; with exposureWeights 0 the frames are blended by their factors alone.
int standin_fuse_420sp_weighted(const StandinFusionFrame* frames, const double* frameWeights, int exposureWeights,
                                int count, void* outY, int outYPitch, void* outUV, int outUVPitch, int width,
                                int height, int sampleBytes);

// Weight of a luma value normalised to 0..1: exp(-(v - 0.5)^2 / (2 * 0.2^2)), never below 1e-3.
double standin_fusion_weight(double v);

#ifdef __cplusplus
}
#endif

#endif
