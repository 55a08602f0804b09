// The Turbo RAW SDK records as the stand-in reads and writes them (little-endian layouts).
#pragma once

#include <cstddef>
#include <cstdint>

namespace trstandin {

constexpr int kEvEntries = 20;
constexpr int kShadingEntries = 1024;

// Per-frame metadata record, 16576 bytes.
struct MetaInfo {
    int32_t i32RawType;
    int32_t i32EV[kEvEntries];
    int32_t i32BrightLevel[4];
    int32_t i32BlackLevel[4];
    float fWBGain[4];
    float fShutter;
    float fSensorGain;
    float fISPGain;
    float fTotalGain;
    int32_t i32LuxIndex;
    int32_t i32ExpIndex;
    float fAdrcGain;
    float fDarkBoostGain;
    float fCCT;
    int64_t bEnableLSC;
    int32_t i32LSChannelLength[4];
    float fLSCTable[4][kShadingEntries];
};
static_assert(sizeof(MetaInfo) == 16576, "metadata record size");
static_assert(offsetof(MetaInfo, fShutter) == 132 && offsetof(MetaInfo, bEnableLSC) == 168 &&
                  offsetof(MetaInfo, fLSCTable) == 192,
              "metadata record offsets");

// One image of an input or output record, 64 bytes.
struct ImgDesc {
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t pad;
    void* planes[4];
    int32_t pitch[4];
};
static_assert(sizeof(ImgDesc) == 64, "image entry size");

// Input record of a frame, also the layout of the output record; 1456 bytes.
struct ImgInputInfo {
    int32_t cameraState;
    int32_t index;
    int32_t imgNum;
    int32_t pad;
    ImgDesc images[3];
    uint8_t gap208[1296 - 208];
    float ev;
    uint8_t gap1300[1376 - 1300];
    int32_t fd[3];
    uint8_t tail[1456 - 1388];
};
static_assert(sizeof(ImgInputInfo) == 1456 && offsetof(ImgInputInfo, ev) == 1296 &&
                  offsetof(ImgInputInfo, fd) == 1376,
              "input record layout");

// Colour record handed to the run: the 3x3 matrix (row-major, null: none) and the gamma curve.
struct ColourParam {
    float* pCcm;
    int32_t gammaCount;
    float* pGammaX;
    float* pGammaY;
};
static_assert(sizeof(ColourParam) == 32, "colour record size");

// Output image formats.
constexpr int32_t kFormatP010 = 3842;
constexpr int32_t kFormatMask = 3747;
constexpr int32_t kFormatSpotlight = 3713;

}  // namespace trstandin
