// Records the ArcSoft portrait super night engine reads, shared by the library and the stand-in
// engine. Plain C layouts, little-endian.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define FN_LAYOUT(cond, text) static_assert(cond, text)
#else
#define FN_LAYOUT(cond, text)
#endif

// Raw information of one frame handed to the portrait engine (160 bytes).
typedef struct _tag_ARC_PSN_RawInfo {
    uint32_t u32RawFormat;
    int32_t i32EV[20];
    int32_t i32BrightLevel[4];
    int32_t i32BlackLevel[4];
    float fWBGain[4];  // in the raw format's channel order
    float fShutter;
    float fSensorGain;
    float fISPGain;
    float fTotalGain;
    int32_t i32LuxIndex;
    int32_t i32ExpIndex;
    float fADRCGain;
} _tag_ARC_PSN_RawInfo;
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfo, i32BrightLevel) == 84, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfo, fWBGain) == 116, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfo, fShutter) == 132, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfo, fTotalGain) == 144, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfo, i32LuxIndex) == 148, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfo, fADRCGain) == 156, "layout");
FN_LAYOUT(sizeof(_tag_ARC_PSN_RawInfo) == 160, "layout");


// Raw information of one frame for the third generation (16568 bytes): no total gain, the lux
// index, exposure index and ADRC gain 4 bytes lower than in the 160-byte record, then the
// lens-shading tables.
typedef struct _tag_ARC_PSN_RawInfoV3 {
    uint32_t u32RawFormat;
    int32_t i32EV[20];
    int32_t i32BrightLevel[4];
    int32_t i32BlackLevel[4];
    float fWBGain[4];
    float fShutter;  // milliseconds
    float fSensorGain;
    float fISPGain;
    int32_t i32LuxIndex;
    int32_t i32ExpIndex;
    float fADRCGain;
    int32_t reserved156;
    int64_t bEnableLSC;
    int32_t i32LSChannelLength[4];
    float fLscTable[4][1024];  // R, Gr, Gb, B
} _tag_ARC_PSN_RawInfoV3;
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfoV3, fShutter) == 132, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfoV3, i32LuxIndex) == 144, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfoV3, i32ExpIndex) == 148, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfoV3, fADRCGain) == 152, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfoV3, bEnableLSC) == 160, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfoV3, i32LSChannelLength) == 168, "layout");
FN_LAYOUT(offsetof(_tag_ARC_PSN_RawInfoV3, fLscTable) == 184, "layout");
FN_LAYOUT(sizeof(_tag_ARC_PSN_RawInfoV3) == 16568, "layout");
