// Records the ArcSoft moonlight fusion engine reads, shared by the library and the stand-in
// engine. Plain C layouts, little-endian; the image, face and colour records are the turbo fusion
// engines' own (SuperNightRecords.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "SuperNightRecords.h"

// Raw information of one frame, handed over with every frame and with the correct-image call.
typedef struct _tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo {
    int32_t i32RawType;         // raw pixel format code (Bayer order)
    int32_t i32EV[20];          // EV of each frame of the burst, sixths of an EV
    int32_t i32BrightLevel[4];  // white level per channel
    int32_t i32BlackLevel[4];   // black level per channel (a dynamic level of the metadata x 16)
    float fWBGain[4];           // white-balance gains in the 2x2 order of the raw format
    float fShutter;             // exposure time, milliseconds
    float fSensorGain;          // analogue gain, 1.0 is unity
    float fISPGain;             // digital gain, 1.0 is unity
    float fTotalGain;           // not written
    int32_t i32LuxIndex;
    int32_t i32ExpIndex;
    float fADRCGain;
    float fDarkBoostGain;
    float fCCT;                 // not written
    int64_t bEnableLSC;         // the shading tables are valid
    int32_t i32LSChannelLength[4];
    float fLSCTable[4][1024];   // R, Gr, Gb, B; rows of 17 entries
} _tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo;

// The IPE gamma curve handed to SetParam (parameter id 1): the entry count and both tables.
typedef struct TFMIpeGammaParam {
    int64_t count;  // 257
    uint16_t* x;
    uint16_t* y;
} TFMIpeGammaParam;

#define TFM_PARAM_IPE_GAMMA 1
#define TFM_IPE_GAMMA_POINTS 257

#ifdef __cplusplus
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, i32EV) == 4, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, i32BrightLevel) == 84, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, i32BlackLevel) == 100, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fWBGain) == 116, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fShutter) == 132, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fSensorGain) == 136, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fISPGain) == 140, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fTotalGain) == 144, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, i32LuxIndex) == 148, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, i32ExpIndex) == 152, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fADRCGain) == 156, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fDarkBoostGain) == 160, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fCCT) == 164, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, bEnableLSC) == 168, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, i32LSChannelLength) == 176, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fLSCTable) == 192, "layout");
static_assert(offsetof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo, fLSCTable[3]) == 192 + 3 * 4096, "layout");
static_assert(sizeof(_tag_ARC_TURBO_FUSION_MOONLIGHT_RawInfo) == 16576, "layout");

static_assert(offsetof(TFMIpeGammaParam, x) == 8, "layout");
static_assert(offsetof(TFMIpeGammaParam, y) == 16, "layout");
static_assert(sizeof(TFMIpeGammaParam) == 24, "layout");
#endif
