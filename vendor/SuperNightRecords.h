// Records the ArcSoft super night engines read, shared by the library and the stand-in engines.
// Plain C layouts, little-endian; bytes not named are zero.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Raw information of one frame (first generation), rewritten for every frame handed over.
typedef struct _tag_ARC_SN_RawInfo {
    int32_t i32SrcFormat;       // engine pixel-format code (Bayer order)
    int32_t i32EV[20];          // the request's EV list
    int32_t i32BrightLevel[4];  // white level per channel
    int32_t i32BlackLevel[4];
    float fWBGain[4];           // white-balance gains in the code's colour-filter order
    float iShutter;             // exposure time in nanoseconds
    float fSensorGain;
    float fISPGain;
    int32_t i32LuxIndex;
    int32_t i32ExpIndex;
    float fADRCGain;
} _tag_ARC_SN_RawInfo;

// One image handed to an engine (an input frame or the output), both generations.
typedef struct SNImageInfo {
    int32_t i32CameraState;
    int32_t i32FrameIndex;
    int32_t i32FrameNum;
    int32_t reserved12;
    int32_t i32Format;
    int32_t i32Width;
    int32_t i32Height;
    int32_t reserved28;
    void* pPlane[4];
    int32_t i32Pitch[4];
    uint8_t reserved80[1216];
    float fEV;
    uint8_t reserved1300[76];
    int32_t i32Fd;
    uint8_t reserved1380[76];
} SNImageInfo;

// One face in raw-image pixels.
typedef struct SNFaceRect {
    int32_t left, top, right, bottom;
} SNFaceRect;

// The faces of a run; the rectangles belong to the caller.
typedef struct SNFaceInfo {
    int32_t i32FaceNum;
    int32_t reserved4;
    SNFaceRect* pFaceRects;
    int32_t i32Orientation;
    int32_t reserved20;
} SNFaceInfo;

// Raw information of one frame (seventh generation), with the frame's lens-shading tables.
typedef struct _tag_ARC_TFRSN_RawInfo {
    int32_t i32RawFormat;
    int32_t i32EV[20];
    int32_t i32BrightLevel[4];  // white level
    int32_t i32BlackLevel[4];
    float fWBGain[4];           // in the 2x2 order of the raw format
    float iShutter;             // milliseconds
    float fSensorGain;
    float fISPGain;
    int32_t reserved144;
    int32_t i32LuxIndex;
    int32_t i32ExpIndex;
    float fADRCGain;
    int64_t bEnableLSC;
    int32_t i32LSChannelLength[4];
    float fLscTable[4][1024];   // R, Gr, Gb, B
} _tag_ARC_TFRSN_RawInfo;

// Colour record of a seventh-generation run: the matrix and the gamma curve.
typedef struct SNParaInfo {
    float* pCCM;        // 9 values
    int32_t i32GammaLen;
    int32_t reserved12;
    float* pGammaX;
    float* pGammaY;
} SNParaInfo;

// Raw information of one frame (third and sixth generations): the seventh generation's layout,
// lens-shading tables included, under the super night RAW engine's name.
typedef _tag_ARC_TFRSN_RawInfo _tag_ARC_SN_RawInfoV3;

// Answer of a progress callback that stops the engine.
#define SN_PROGRESS_STOP 6

// The super night RAW engine's entry points in their widest form, one type for every
// generation: a first-generation call passes zero or null for the arguments it lacks (init:
// mode, width, height, 0; pre-process and add-input: null; process: null, null, 0, 0), the third
// and sixth generations pass mode, state, width, height and their own records.
typedef long (*ArcSnProgress)(long progress, long status, void* user);
typedef long (*ArcSnInitFn)(void** handle, int mode, int arg2, int arg3, int arg4);
typedef long (*ArcSnUninitFn)(void** handle);
typedef long (*ArcSnPreProcessFn)(void* handle, const char* skeleton, void* reserved);
typedef long (*ArcSnAddOneInputInfoFn)(void* handle, void* raw, SNImageInfo* image, void* reserved);
typedef long (*ArcSnProcessFn)(void* handle, SNFaceInfo* faces, SNImageInfo* output, void* reserved, int sceneMode,
                               int32_t* crop, ArcSnProgress progress, void* user, int reserved2, int orientation);
typedef long (*ArcSnPostProcessFn)(void* handle);
typedef long (*ArcSnCorrectImageFn)(void* handle, void* raw, SNImageInfo* image);
typedef const void* (*ArcSnGetVersionFn)(void);
typedef long (*ArcSnLoadBinFn)(const char* path, int flags);

#ifdef __cplusplus
static_assert(offsetof(_tag_ARC_SN_RawInfo, i32EV) == 4, "layout");
static_assert(offsetof(_tag_ARC_SN_RawInfo, i32BrightLevel) == 84, "layout");
static_assert(offsetof(_tag_ARC_SN_RawInfo, i32BlackLevel) == 100, "layout");
static_assert(offsetof(_tag_ARC_SN_RawInfo, fWBGain) == 116, "layout");
static_assert(offsetof(_tag_ARC_SN_RawInfo, iShutter) == 132, "layout");
static_assert(offsetof(_tag_ARC_SN_RawInfo, fSensorGain) == 136, "layout");
static_assert(offsetof(_tag_ARC_SN_RawInfo, fISPGain) == 140, "layout");
static_assert(offsetof(_tag_ARC_SN_RawInfo, i32LuxIndex) == 144, "layout");
static_assert(offsetof(_tag_ARC_SN_RawInfo, i32ExpIndex) == 148, "layout");
static_assert(offsetof(_tag_ARC_SN_RawInfo, fADRCGain) == 152, "layout");
static_assert(sizeof(_tag_ARC_SN_RawInfo) == 156, "layout");

static_assert(offsetof(SNImageInfo, i32FrameIndex) == 4, "layout");
static_assert(offsetof(SNImageInfo, i32FrameNum) == 8, "layout");
static_assert(offsetof(SNImageInfo, i32Format) == 16, "layout");
static_assert(offsetof(SNImageInfo, i32Width) == 20, "layout");
static_assert(offsetof(SNImageInfo, i32Height) == 24, "layout");
static_assert(offsetof(SNImageInfo, pPlane) == 32, "layout");
static_assert(offsetof(SNImageInfo, i32Pitch) == 64, "layout");
static_assert(offsetof(SNImageInfo, fEV) == 1296, "layout");
static_assert(offsetof(SNImageInfo, i32Fd) == 1376, "layout");
static_assert(sizeof(SNImageInfo) == 1456, "layout");

static_assert(offsetof(SNFaceInfo, pFaceRects) == 8, "layout");
static_assert(offsetof(SNFaceInfo, i32Orientation) == 16, "layout");
static_assert(sizeof(SNFaceInfo) == 24, "layout");
static_assert(sizeof(SNFaceRect) == 16, "layout");

static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, i32EV) == 4, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, i32BrightLevel) == 84, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, i32BlackLevel) == 100, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, fWBGain) == 116, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, iShutter) == 132, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, fSensorGain) == 136, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, fISPGain) == 140, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, i32LuxIndex) == 148, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, i32ExpIndex) == 152, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, fADRCGain) == 156, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, bEnableLSC) == 160, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, i32LSChannelLength) == 168, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, fLscTable) == 184, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, fLscTable[1]) == 4280, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, fLscTable[2]) == 8376, "layout");
static_assert(offsetof(_tag_ARC_TFRSN_RawInfo, fLscTable[3]) == 12472, "layout");
static_assert(sizeof(_tag_ARC_TFRSN_RawInfo) == 16568, "layout");
static_assert(sizeof(_tag_ARC_SN_RawInfoV3) == 16568, "layout");

static_assert(offsetof(SNParaInfo, i32GammaLen) == 8, "layout");
static_assert(offsetof(SNParaInfo, pGammaX) == 16, "layout");
static_assert(offsetof(SNParaInfo, pGammaY) == 24, "layout");
static_assert(sizeof(SNParaInfo) == 32, "layout");
#endif
