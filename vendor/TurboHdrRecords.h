// Records that the turbo HDR parameter assembly fills for the Turbo RAW SDK, in both generations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

constexpr int kGammaEntries = 257;
constexpr int kMaxFaces = 10;
constexpr int kEvEntries = 20;

struct TRShadingFixNum {
    int32_t fixNumEnable = 0;
    int32_t ev0FixNum = 0;
    int32_t evMinusFixNum = 0;
};

struct TRTmcParam {
    int32_t turnONTMC = 0;
    int32_t turnONTMCEV = 0;
    float eVFixAE = 0.0f;
};

struct TRIpeGammaTable {
    uint16_t x[kGammaEntries] = {};
    uint16_t y[kGammaEntries] = {};
};

struct TRFace1DLut {
    int64_t enable = 0;
    int32_t xCount = 0;
    int32_t yCount = 0;
    uint16_t x[1024] = {};
    uint16_t y[1024] = {};
};

// The SDK's 4128-byte background record: index, fixed AE, reserved zeros.
struct TRBackGroundParam {
    int64_t index = 0;
    float fBackBroundFixAE = 0.0f;
    uint8_t reserved[4116] = {};
};
static_assert(sizeof(TRBackGroundParam) == 4128, "SDK record size");

struct TRFaceRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Face set handed to the SDK; owns pFaceRects (host tracked allocator).
struct TRFaceParam {
    int32_t faceNum = 0;
    TRFaceRect* pFaceRects = nullptr;
    int32_t orientation = 0;
};

// Colour record: the matrix in use and the gamma curve.
struct TRProcParam {
    float* pCcm = nullptr;
    int32_t gammaCount = 0;
    float* pGammaX = nullptr;
    float* pGammaY = nullptr;
};
static_assert(sizeof(TRProcParam) == 32, "SDK record size");

// The first generation's parameter record.
struct TurboHdrParam {
    bool is2Dol = false;
    int32_t cameraId = 0;
    int32_t frameNum = 0;
    int32_t src_w = 0;
    int32_t src_h = 0;
    int32_t src_format = 0;
    int32_t src_stride = 0;
    int32_t cameraMode = 0;
    int32_t cropStatus = 0;
    int32_t scene_mode = 0;
    TRShadingFixNum shadingTableFixNumParam;
    float ccm[9] = {};
    float gammaX[kGammaEntries] = {};
    float gammaY[kGammaEntries] = {};
    int32_t cct = 0;
    int32_t deviceOrientation = 0;
    float faceLumaRatio = 0.0f;
    int32_t zslLastFrameIndex = 0;
    float irratio = 0.0f;
    int32_t isFlashSnapshot = 0;
    bool supportSetIpeGamma = false;
    bool supportInputMotionGlobal = false;
    int32_t forceDaytimeMotionInputModeNumber = 0;
    bool supportSetFaceCcm = false;
    float faceCcm[9] = {};
    uint8_t isSunset = 0;  // handed to the SDK by address
    int32_t inputMode = 0;
    bool adrcForced = false;  // the pre-send and input-info steps use a DRC gain of 1.0
    int32_t exposureComposition = 0;
    float fExposure[kEvEntries] = {};  // exposure product of each frame
    float fAdrcGain[kEvEntries] = {};  // DRC gain of each frame
    int32_t camera_state = 0;
    int32_t zoomModeData = 0;
};

// The SDK's per-frame metadata record, 16576 bytes.
struct _tag_ARC_Turbo_RAW_MetaInfo {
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
    float fLSCTable[4][1024];
};
static_assert(sizeof(_tag_ARC_Turbo_RAW_MetaInfo) == 16576 && offsetof(_tag_ARC_Turbo_RAW_MetaInfo, fShutter) == 132 &&
                  offsetof(_tag_ARC_Turbo_RAW_MetaInfo, bEnableLSC) == 168 &&
                  offsetof(_tag_ARC_Turbo_RAW_MetaInfo, fLSCTable) == 192,
              "SDK record size");

// The SDK's per-frame input record, also the layout of the output record; 1456 bytes.
struct TRImgDesc {
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t reserved12;
    void* planes[4];
    int32_t pitch[4];
};
static_assert(sizeof(TRImgDesc) == 64, "SDK image entry");

struct TRImgInputInfo {
    int32_t cameraState;
    int32_t index;
    int32_t imgNum;
    int32_t reserved12;
    TRImgDesc images[3];
    uint8_t reserved208[1296 - 208];
    float ev;
    uint8_t reserved1300[1376 - 1300];
    int32_t fd[3];
    uint8_t reserved1388[1456 - 1388];
};
static_assert(sizeof(TRImgInputInfo) == 1456 && offsetof(TRImgInputInfo, ev) == 1296 &&
                  offsetof(TRImgInputInfo, fd) == 1376,
              "SDK record size");

// Image formats of the output record's entries.
constexpr int32_t kTRFormatP010 = 3842;
constexpr int32_t kTRFormatMask = 3747;
constexpr int32_t kTRFormatSpotlight = 3713;

}  // namespace android
