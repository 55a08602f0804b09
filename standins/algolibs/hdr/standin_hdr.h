// Records of the HDR-and-denoise engine interface as the stand-in reads them (64-bit layout).
#ifndef STANDIN_HDR_H
#define STANDIN_HDR_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { STANDIN_HDR_NV12 = 2049, STANDIN_HDR_NV21 = 2050, STANDIN_HDR_P010 = 3842 };

typedef struct StandinHdrOffscreen {
    uint32_t format;
    int32_t width;
    int32_t height;
    int32_t reserved;
    uint8_t* plane[4];  // Y, interleaved chroma
    int32_t pitch[4];   // bytes per row
} StandinHdrOffscreen;

typedef struct StandinHdrInput {
    int32_t count;
    int32_t reserved;
    StandinHdrOffscreen* images;
    int32_t perFrame[5];
    int32_t extra;
} StandinHdrInput;

typedef struct StandinHdrRect {
    int32_t left, top, right, bottom;
} StandinHdrRect;

typedef struct StandinHdrFaceInfo {
    int32_t count;
    int32_t reserved;
    StandinHdrRect* rects;    // 10 entries
    int32_t* orientations;   // 10 entries
} StandinHdrFaceInfo;

typedef struct StandinHdrEngineParam {
    int32_t toneLength, brightness, saturation, enableFD;
    StandinHdrFaceInfo* faces;
    int32_t sceneType, sceneRatio, contrast, reserved;
} StandinHdrEngineParam;

typedef struct StandinHdrDenoiseParam {
    int32_t ringNoiseLevel, sharpLevel, colorDenoiseLevel, luminDenoiseLevel, denoiserType, reserved;
    int64_t needNcf;
    const uint8_t* ncfTable;  // 4096 bytes
} StandinHdrDenoiseParam;

// Version-4 engine records: the tuning with the ISO threshold in front, and the input with the
// frames' exposure values and buffer descriptors.
typedef struct StandinHdrV4EngineParam {
    int32_t zero, isoThreshold, toneLength, brightness, saturation, enableFD;
    StandinHdrFaceInfo* faces;
    int32_t sceneType, sceneRatio, contrast, reserved;
} StandinHdrV4EngineParam;

enum { STANDIN_HDR_V4_FRAMES = 4 };

typedef struct StandinHdrV4Input {
    int32_t count;
    int32_t reserved;
    StandinHdrOffscreen* images;
    float ev[STANDIN_HDR_V4_FRAMES];
    int32_t fd[STANDIN_HDR_V4_FRAMES];
    int32_t outputFd;
    int32_t reserved2;
} StandinHdrV4Input;

// The version record hdrApiGetHDRVersion hands back: its text at offset 32.
typedef struct StandinHdrVersion {
    int32_t major, minor, build, reserved[5];
    const char* text;
} StandinHdrVersion;

#ifdef __cplusplus
}
#endif

#endif
