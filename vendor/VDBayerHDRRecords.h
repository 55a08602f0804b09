// Records of the raw Bayer HDR engine interface (64-bit layout): the parameter record the engine
// hands back by value and takes by value, and the description of each frame added. The library
// and the engine stand-in both read this header.
#ifndef VD_BAYER_HDR_RECORDS_H
#define VD_BAYER_HDR_RECORDS_H

#include <stddef.h>
#include <stdint.h>

enum { VD_BAYER_HDR_FACES = 10 };

typedef struct VDBayerHDRFace {
    int32_t left, top, right, bottom;
} VDBayerHDRFace;

typedef struct VDBayerHDRParameters_s {
    int32_t pattern;  // Bayer pattern code
    uint16_t cols, rows;
    uint16_t extraPadCols;
    uint16_t reserved10;
    int32_t totalFrames;
    int32_t impulseNoiseRemoval;
    int32_t useFullRGBWarping;
    int32_t faceMode;
    int32_t localContrastStretching;
    int32_t hilightBoost;
    int32_t shadowBoost;
    int32_t brightening;
    int32_t targetBrightness;
    int32_t saturationPenalty;
    int32_t aeTarget;
    int32_t noiseRemoval;
    int32_t cropBorders;
    int32_t face_cnt;
    VDBayerHDRFace faces[VD_BAYER_HDR_FACES];
    int32_t rotation[VD_BAYER_HDR_FACES];
    float wbGain[3];  // red, even green, blue
    float ccm[9];     // row by row
    int32_t processingMode;
} VDBayerHDRParameters_s;

// One frame handed to the engine.
typedef struct rawhdr_frame_info {
    uint32_t levels;    // black level in the low half, bright level in the high half
    float gain;         // sensor gain x ISP gain
    int64_t exposure;   // nanoseconds
    int32_t reserved;
    float ev;
} rawhdr_frame_info;

#define VD_BAYER_HDR_AT(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "." #field)
static_assert(sizeof(VDBayerHDRParameters_s) == 320, "VDBayerHDRParameters_s");
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, pattern, 0);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, cols, 4);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, rows, 6);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, extraPadCols, 8);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, reserved10, 10);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, totalFrames, 12);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, impulseNoiseRemoval, 16);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, useFullRGBWarping, 20);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, faceMode, 24);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, localContrastStretching, 28);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, hilightBoost, 32);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, shadowBoost, 36);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, brightening, 40);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, targetBrightness, 44);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, saturationPenalty, 48);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, aeTarget, 52);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, noiseRemoval, 56);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, cropBorders, 60);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, face_cnt, 64);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, faces, 68);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, rotation, 228);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, wbGain, 268);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, ccm, 280);
VD_BAYER_HDR_AT(VDBayerHDRParameters_s, processingMode, 316);
static_assert(sizeof(rawhdr_frame_info) == 24, "rawhdr_frame_info");
VD_BAYER_HDR_AT(rawhdr_frame_info, gain, 4);
VD_BAYER_HDR_AT(rawhdr_frame_info, exposure, 8);
VD_BAYER_HDR_AT(rawhdr_frame_info, reserved, 16);
VD_BAYER_HDR_AT(rawhdr_frame_info, ev, 20);
#undef VD_BAYER_HDR_AT

#endif
