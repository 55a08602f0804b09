// Records handed to the look library (libBasicTonePhoto.so) by both basic tone generations, and
// the vignette hand-off record generation 1 leaves on the request. Library ABI (LP64).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace basictone {

// Generation 0's init record.
struct InitParamV0 {
    int32_t settingMode;
    int32_t reserved4;
    const char* lmtPath;
    const char* odtPath;
    const char* vigPath;
    const char* settingPath;
};

// Generation 1's init record: the four paths, then zeros.
struct InitParamV1 {
    const char* lmtPath;
    const char* odtPath;
    const char* vigPath;
    const char* settingPath;
    uint8_t reserved32[256];
};

struct ProcessParamV0 {
    int32_t iWidth;
    int32_t iHeight;
    int32_t iRowPitch;
    int32_t iSlicePitch;
    int32_t emPhysicId;
    uint8_t lmtFlag;
    uint8_t odtFlag;
    uint8_t vigFlag;
    uint8_t reserved23;
    int32_t iLux;
    int32_t iCCT;
    int32_t iSaturation;
    int32_t iContrast;
    float fDrcGain;
    float fFaceLumaRatio;
};

struct ProcessParamV1 {
    int32_t iWidth;
    int32_t iHeight;
    int32_t iRowPitch;
    int32_t iSlicePitch;
    int32_t emCamMode;
    int32_t emPhysicId;
    uint8_t lmtFlag;
    uint8_t odtFlag;
    uint8_t vigFlag;
    uint8_t reserved27;
    int32_t iCyMa;
    int32_t iCoWa;
    int32_t iSaturation;
    int32_t iContrast;
    float fAvgLuma;
    float fBrightLuma;
    float fDarkLuma;
    int32_t iLux;
    int32_t iCCT;
    uint8_t colorSpaceLmtFlag;
    uint8_t tuneLmtFlag;
    uint8_t reserved66[246];
};

// What the library fills on the capture path of generation 1; the tables are the caller's.
struct OutputParam {
    uint8_t vigFlag;
    uint8_t reserved1[3];
    int32_t iVigTableSize;       // floats: rows x columns
    float* pfVigTable;
    uint8_t* pfDitherTable;      // kDitherBytes
    float fStr;
    float fDvig;
    int32_t iMaxValueIn;
    uint8_t toneLutEnable;
    uint8_t reserved37[3];
    int32_t iCombinedLutTableSize;  // 3 x N^3
    uint16_t* pCombinedLutTable;
    uint8_t reserved56[256];
};

constexpr size_t kDitherBytes = 8192;

// The vignette hand-off (owned by the request through pBasicToneVigInfo).
struct VigInfo {
    float scale;
    uint32_t vigFlag;
    uint8_t ditherTable[kDitherBytes];
    float fStr;
    float fDvig;
    int32_t iMaxValueIn;
    uint8_t reserved8212[4];
};

static_assert(sizeof(InitParamV0) == 40 && offsetof(InitParamV0, lmtPath) == 8 &&
                  offsetof(InitParamV0, settingPath) == 32, "generation 0 init record");
static_assert(sizeof(InitParamV1) == 288 && offsetof(InitParamV1, settingPath) == 24, "generation 1 init record");
static_assert(sizeof(ProcessParamV0) == 48 && offsetof(ProcessParamV0, lmtFlag) == 20 &&
                  offsetof(ProcessParamV0, iLux) == 24 && offsetof(ProcessParamV0, fFaceLumaRatio) == 44,
              "generation 0 process record");
static_assert(sizeof(ProcessParamV1) == 312 && offsetof(ProcessParamV1, lmtFlag) == 24 &&
                  offsetof(ProcessParamV1, iCyMa) == 28 && offsetof(ProcessParamV1, fAvgLuma) == 44 &&
                  offsetof(ProcessParamV1, iLux) == 56 && offsetof(ProcessParamV1, colorSpaceLmtFlag) == 64,
              "generation 1 process record");
static_assert(sizeof(OutputParam) == 312 && offsetof(OutputParam, pfVigTable) == 8 &&
                  offsetof(OutputParam, fStr) == 24 && offsetof(OutputParam, toneLutEnable) == 36 &&
                  offsetof(OutputParam, iCombinedLutTableSize) == 40 && offsetof(OutputParam, pCombinedLutTable) == 48,
              "output record");
static_assert(sizeof(VigInfo) == 8216 && offsetof(VigInfo, fStr) == 8200 && offsetof(VigInfo, iMaxValueIn) == 8208,
              "vignette hand-off");

}  // namespace basictone
}  // namespace android
