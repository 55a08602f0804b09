// Records of the blurless library interface as the stand-in reads them (64-bit layout), and the
// fusion rule its process entries apply.
#ifndef STANDIN_BLURLESS_H
#define STANDIN_BLURLESS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { STANDIN_BLURLESS_8BIT = 11, STANDIN_BLURLESS_P010 = 18 };

// An image (80 bytes): format, size, per-plane sample steps and row strides (bytes), and the
// luma, chroma and second-chroma addresses. Also the filtering-weight mask record.
typedef struct StandinBlurlessImage {
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t pixelStride[3];
    int32_t zero24;
    int32_t rowStride[3];
    int32_t zero40[2];
    uint8_t* plane[3];
    int32_t zero72[2];
} StandinBlurlessImage;

// Sizes of the records the entries journal byte for byte.
enum {
    STANDIN_BLURLESS_INIT_V1 = 36,    // 9 words: format, w, h, scanline - h, stride - w, frames, ...
    STANDIN_BLURLESS_INIT_V2 = 28,    // 7 words
    STANDIN_BLURLESS_INIT_V4 = 20,    // versions 4 and 5: format, cores, HVX, VPU, DSP time-out
    STANDIN_BLURLESS_INIT_V6 = 28,    // format, cores, HVX, VPU, GPU, DSP time-out, option
    STANDIN_BLURLESS_PARAMS_V1 = 180,
    STANDIN_BLURLESS_PARAMS_V2 = 76,
    STANDIN_BLURLESS_PARAMS_V4 = 460,
    STANDIN_BLURLESS_PARAMS_V5 = 1020,
    STANDIN_BLURLESS_PARAMS_V6 = 256,
};

// One frame's planes for the fusion.
typedef struct StandinBlurlessFrame {
    const uint8_t* y;
    const uint8_t* uv;
    int32_t yStride;   // bytes
    int32_t uvStride;  // bytes
} StandinBlurlessFrame;

typedef struct StandinBlurlessResult {
    int32_t used;      // frames kept
    int32_t sharpest;  // position of the sharpest frame
    double sharpness[24];
    uint8_t kept[24];  // 1 for a kept frame
} StandinBlurlessResult;

// Sharpness of a luma plane: the mean absolute Laplacian (4c - left - right - up - down) over the
// pixels that have all four neighbours. wide: 16-bit samples.
double standin_blurless_sharpness(const uint8_t* y, int32_t stride, int32_t width, int32_t height, int wide);

// The fusion: frames below 0.6 x the sharpest are dropped; the output luma (width x height) and
// interleaved chroma (width samples x height / 2 rows) are the rounded per-sample means of the
// rest, written through the output's strides. 0, or -1 for a bad argument (no frame, more than 24).
int standin_blurless_fuse(const StandinBlurlessFrame* frames, int32_t count, uint8_t* outY, int32_t outYStride,
                          uint8_t* outUV, int32_t outUVStride, int32_t width, int32_t height, int wide,
                          StandinBlurlessResult* result);

// The filtering-weight mask of the kept frames: one byte per 4 x 4 block (width / 4 x height / 4,
// rows packed): the spread (largest minus smallest) of the kept frames' block means of luma, 16-bit
// samples taken >> 2 first, at most 255.
void standin_blurless_mask(const StandinBlurlessFrame* frames, int32_t count, const StandinBlurlessResult* result,
                           int32_t width, int32_t height, int wide, uint8_t* mask);

#ifdef __cplusplus
}
#endif

#endif
