// The AI deblemish library's second record version (with its two level blocks) and the group-photo
// summary (levels and boxes of up to 30 faces, every array n + 1 values).
#pragma once

#include <cstddef>
#include <cstdint>

#include "RetouchRecordsV1.h"

namespace fbv1 {

struct RetouchFaceInfo_t {
    RetouchBox_t boxes[5];
    int32_t reserved80;
    int32_t faceNum;
};

struct RetouchLevels_t {
    float level;
    float levelFW[4];
    float levelFWMax;
    float levelShadow[4];
    float levelShadowMax;
    float levelProtectTilak[4];
    float faceDeblemish[4];  // per face, outside group photos
    float reserved76[12];
};

struct RetouchDualModeLevels_t {
    float deblemish[4], deblemishMax;
    float shadow[4], shadowMax;
    float facialShine[4], facialShineMax;
    float reserved60[11];
};

struct RetouchRatioSet_t {
    uint8_t reserved0[8];
    float* deblemish;     // [0] overall, [1 + i] face i
    float* faceWarp;      // [n] the maximum
    float* faceShadow;    // [n] the maximum
    float* protectTilak;  // [n] 0
    uint8_t reserved40[56];
};

struct RetouchFaceInfoSet_t {
    RetouchBox_t* boxes;  // n
    uint8_t reserved8[8];
};

struct RetouchDualModeRatioSet_t {
    float* deblemish;     // [n] the maximum, as for the two below
    float* shadow;
    float* facialShine;
    uint8_t reserved24[56];
};

struct RetouchInfoSummary_t {
    int32_t one;
    int32_t faceNum;
    RetouchRatioSet_t* ratioSet;
    RetouchFaceInfoSet_t* faceInfoSet;
    void* reserved24;
    RetouchDualModeRatioSet_t* dualModeRatioSet;
};

namespace chineseRetouch {
struct TZ_ProcessInputParamNew {
    RetouchLevels_t* levelSet;
    RetouchFaceInfo_t* faceInfo;
    uint8_t reserved16[16];
    float one;
    uint8_t reserved36[12];
    void* ffdPoints;
    void* hwBuffer;
    RetouchInfoSummary_t* summary;  // group photos
    int32_t modeType;
    int32_t reserved76;
    RetouchDualModeLevels_t* dualModeLevelSet;
    void* sdrHwBuf;
    uint8_t reserved96[232];

    TZ_ProcessInputParamNew();
    ~TZ_ProcessInputParamNew();
    TZ_ProcessInputParamNew(const TZ_ProcessInputParamNew&) = delete;
    TZ_ProcessInputParamNew& operator=(const TZ_ProcessInputParamNew&) = delete;
};
}  // namespace chineseRetouch

static_assert(sizeof(RetouchFaceInfo_t) == 88 && offsetof(RetouchFaceInfo_t, faceNum) == 84, "face record");
static_assert(sizeof(RetouchLevels_t) == 124 && offsetof(RetouchLevels_t, faceDeblemish) == 60, "level block");
static_assert(sizeof(RetouchDualModeLevels_t) == 104 && offsetof(RetouchDualModeLevels_t, shadow) == 20 &&
                  offsetof(RetouchDualModeLevels_t, facialShine) == 40,
              "dual-mode level block");
static_assert(sizeof(RetouchInfoSummary_t) == 40 && offsetof(RetouchInfoSummary_t, ratioSet) == 8 &&
                  offsetof(RetouchInfoSummary_t, faceInfoSet) == 16 &&
                  offsetof(RetouchInfoSummary_t, dualModeRatioSet) == 32,
              "group summary");
static_assert(sizeof(RetouchRatioSet_t) == 96 && offsetof(RetouchRatioSet_t, deblemish) == 8 &&
                  offsetof(RetouchRatioSet_t, protectTilak) == 32,
              "group ratios");
static_assert(sizeof(RetouchFaceInfoSet_t) == 16 && sizeof(RetouchDualModeRatioSet_t) == 80, "group boxes, dual mode");
static_assert(sizeof(chineseRetouch::TZ_ProcessInputParamNew) == 328 &&
                  offsetof(chineseRetouch::TZ_ProcessInputParamNew, faceInfo) == 8 &&
                  offsetof(chineseRetouch::TZ_ProcessInputParamNew, one) == 32 &&
                  offsetof(chineseRetouch::TZ_ProcessInputParamNew, ffdPoints) == 48 &&
                  offsetof(chineseRetouch::TZ_ProcessInputParamNew, hwBuffer) == 56 &&
                  offsetof(chineseRetouch::TZ_ProcessInputParamNew, summary) == 64 &&
                  offsetof(chineseRetouch::TZ_ProcessInputParamNew, modeType) == 72 &&
                  offsetof(chineseRetouch::TZ_ProcessInputParamNew, dualModeLevelSet) == 80 &&
                  offsetof(chineseRetouch::TZ_ProcessInputParamNew, sdrHwBuf) == 88,
              "second deblemish record");

// The summary of n faces (1 .. 30) with zeroed arrays, or null (logged under tag) when a block is
// missing; nothing is left behind on failure.
RetouchInfoSummary_t* newRetouchSummary(int n, const char* tag);
void releaseRetouchSummary(RetouchInfoSummary_t*& summary);

}  // namespace fbv1
