// Records exchanged with the merge-HDR-with-denoise library, shared by the library code and the
// stand-in library. Plain C layouts, little-endian, 64-bit; bytes no step writes stay zero.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    MERGE_HDR_MAX_FRAMES = 8,   // frames the input record describes
    MERGE_HDR_MAX_FACES = 10,
    MERGE_HDR_NCF_TABLE_BYTES = 4096,
    MERGE_HDR_STATUS_COUPLE = 4097,  // process answer asking for the couple-HDR run
};

// Pixel-format codes of the library.
enum { MERGE_HDR_NV12 = 2049, MERGE_HDR_NV21 = 2050, MERGE_HDR_P010 = 3842 };

// One image (off-screen record): planes 0 (luma) and 1 (interleaved chroma), pitches in bytes.
typedef struct MergeHdrOffscreen {
    uint32_t u32PixelArrayFormat;
    int32_t i32Width;
    int32_t i32Height;
    int32_t reserved12;
    uint8_t* ppu8Plane[4];
    int32_t pi32Pitch[4];
} MergeHdrOffscreen;

// The input record (hdrInput): frames in library order with their EVs and buffer descriptors.
typedef struct MergeHdrInput {
    int32_t imgNum;
    int32_t reserved4;
    MergeHdrOffscreen* pInputImages;
    float ev[MERGE_HDR_MAX_FRAMES];
    int32_t fd[MERGE_HDR_MAX_FRAMES];
    int32_t i32OutputFd;
    int32_t reserved84;
} MergeHdrInput;

// Tone settings (the HDR parameter record).
typedef struct MergeHdrToneParam {
    int32_t zero;
    int32_t i32ToneLength;
    int32_t i32Brightness;
    int32_t i32Saturation;
    int32_t i32Contrast;
    int32_t reserved20[4];
} MergeHdrToneParam;

typedef struct MergeHdrFaceRect {
    int32_t left, top, right, bottom;
} MergeHdrFaceRect;

// The face list: nFace entries of two arrays of MERGE_HDR_MAX_FACES each (the rest zero).
typedef struct MergeHdrFaceRecord {
    int32_t nFace;
    int32_t reserved4;
    MergeHdrFaceRect* rcFace;
    int32_t* lFaceOrient;  // 1 up, 2 left, 3 right, 4 down
} MergeHdrFaceRecord;

// Scene, faces, input mode and the low-light values (the other-information record).
typedef struct MergeHdrOtherInfo {
    MergeHdrFaceRecord* faces;
    int32_t i32EnableFD;
    int32_t i32SceneType;
    int32_t i32SceneRatio;
    int32_t inputMode;
    int32_t i32TuningIso;
    float fDrcGain;
    float fIspDgain;
    int32_t i32LowLightType;
    float fEvValue;
    int32_t iImgOri;
    int32_t reserved48[4];
} MergeHdrOtherInfo;

typedef struct MergeHdrDenoiseParam {
    int32_t i32RingNoiseLevel;
    int32_t i32SharpLevel;
    int32_t i32ColorDenoiseLevel;
    int32_t i32LuminDenoiseLevel;
    int32_t DenoiserType;
    int32_t reserved20;
    int64_t needNcf;
    const uint8_t* pNcfTable;  // MERGE_HDR_NCF_TABLE_BYTES
    int64_t reserved40;
} MergeHdrDenoiseParam;

// The parameter block (hdrDenoiseParam) the process call takes.
typedef struct MergeHdrParamBlock {
    MergeHdrToneParam* hdrParam;
    MergeHdrOtherInfo* otherInfo;
    MergeHdrDenoiseParam* denoiseParam;
} MergeHdrParamBlock;

// The version record the library hands back; its text is Version.
typedef struct MergeHdrVersion {
    int32_t lCodebase, lMajor, lMinor, lBuild;
    const char* Version;
    const char* BuildDate;
    const char* CopyRight;
} MergeHdrVersion;

typedef int (*MergeHdrApiInit)(void** handle, int denoise, int cameraMode, int hdrMode);
typedef int (*MergeHdrApiGetVersion)(void* handle, const MergeHdrVersion** version);
typedef int (*MergeHdrApiUninit)(void** handle);
typedef int (*MergeHdrApiProcess)(void* handle, MergeHdrInput* input, MergeHdrOffscreen* result,
                                  MergeHdrParamBlock* params);
typedef int (*MergeHdrApiSetCallback)(void* handle, void* callback, void* user);

#ifdef __cplusplus
}
#endif

#define MERGE_HDR_CHECK(type, member, offset) static_assert(offsetof(type, member) == (offset), #type "." #member)
#define MERGE_HDR_SIZE(type, size) static_assert(sizeof(type) == (size), #type " size")

MERGE_HDR_SIZE(MergeHdrOffscreen, 64);
MERGE_HDR_CHECK(MergeHdrOffscreen, ppu8Plane, 16);
MERGE_HDR_CHECK(MergeHdrOffscreen, pi32Pitch, 48);
MERGE_HDR_SIZE(MergeHdrInput, 88);
MERGE_HDR_CHECK(MergeHdrInput, pInputImages, 8);
MERGE_HDR_CHECK(MergeHdrInput, ev, 16);
MERGE_HDR_CHECK(MergeHdrInput, fd, 48);
MERGE_HDR_CHECK(MergeHdrInput, i32OutputFd, 80);
MERGE_HDR_SIZE(MergeHdrToneParam, 36);
MERGE_HDR_CHECK(MergeHdrToneParam, i32ToneLength, 4);
MERGE_HDR_CHECK(MergeHdrToneParam, i32Contrast, 16);
MERGE_HDR_SIZE(MergeHdrFaceRect, 16);
MERGE_HDR_SIZE(MergeHdrFaceRecord, 24);
MERGE_HDR_CHECK(MergeHdrFaceRecord, rcFace, 8);
MERGE_HDR_CHECK(MergeHdrFaceRecord, lFaceOrient, 16);
MERGE_HDR_SIZE(MergeHdrOtherInfo, 64);
MERGE_HDR_CHECK(MergeHdrOtherInfo, i32EnableFD, 8);
MERGE_HDR_CHECK(MergeHdrOtherInfo, i32SceneType, 12);
MERGE_HDR_CHECK(MergeHdrOtherInfo, i32SceneRatio, 16);
MERGE_HDR_CHECK(MergeHdrOtherInfo, inputMode, 20);
MERGE_HDR_CHECK(MergeHdrOtherInfo, i32TuningIso, 24);
MERGE_HDR_CHECK(MergeHdrOtherInfo, fDrcGain, 28);
MERGE_HDR_CHECK(MergeHdrOtherInfo, fIspDgain, 32);
MERGE_HDR_CHECK(MergeHdrOtherInfo, i32LowLightType, 36);
MERGE_HDR_CHECK(MergeHdrOtherInfo, fEvValue, 40);
MERGE_HDR_CHECK(MergeHdrOtherInfo, iImgOri, 44);
MERGE_HDR_SIZE(MergeHdrDenoiseParam, 48);
MERGE_HDR_CHECK(MergeHdrDenoiseParam, DenoiserType, 16);
MERGE_HDR_CHECK(MergeHdrDenoiseParam, needNcf, 24);
MERGE_HDR_CHECK(MergeHdrDenoiseParam, pNcfTable, 32);
MERGE_HDR_SIZE(MergeHdrParamBlock, 24);
MERGE_HDR_CHECK(MergeHdrParamBlock, otherInfo, 8);
MERGE_HDR_CHECK(MergeHdrParamBlock, denoiseParam, 16);
