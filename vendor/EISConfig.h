// The super EIS engine's configuration record and its camera records, as the engine library
// reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// Shared head of both camera record layouts (140 bytes; packed to 4 so the layouts continue
// at 140; its pointers still fall on 8-byte offsets).
#pragma pack(push, 4)
struct EIS_CAM_CFG_HEAD {
    uint32_t cameraId;
    uint32_t reserved4;
    float focalLengthX;
    float focalLengthY;
    float opticalCenterX;
    float opticalCenterY;
    // The table is reached through a raw pointer and its length travels separately in the next
    // field, so the two must be set together. reserved36 then fills the gap that puts
    // backwardProjLUT at 40.
    float* forwardProjLUT;
    uint32_t forwardProjLength;
    uint32_t reserved36;
    float* backwardProjLUT;
    uint32_t backwardProjLength;
    uint32_t reserved52;
    float* gyroOrientation;  // 9 floats
    uint32_t frameInterval;
    int32_t readout;
    float lagCoeffs[4];
    uint32_t fullFrameSize[2];
    uint32_t oisEnabled;
    int32_t oisLag;
    float oisExposureFactor;
    float oisCoeffsX[4];
    // Starts at 124 and takes 16 bytes, which ends the head at 140. With default 64-bit packing
    // the head would be rounded up to 144, and the fields after it in the new layout would move by
    // 4 bytes.
    float oisCoeffsY[4];
};
#pragma pack(pop)
static_assert(sizeof(EIS_CAM_CFG_HEAD) == 140, "EIS_CAM_CFG_HEAD");

// Old layout (144 bytes).
struct EIS_CAM_CFG {
    EIS_CAM_CFG_HEAD head;
    // Brings the record to 144, a multiple of 8. In an array that starts on an 8-byte address the
    // pointers of each record then stay aligned, although the packed head lowers the type's own
    // alignment to 4.
    uint32_t reserved140;
};

// New layout (224 bytes).
struct EIS_CAM_NEW_CFG {
    EIS_CAM_CFG_HEAD head;
    float oisSSCoeffs[4];
    float oisMergeCoeffsX[2];
    float oisMergeCoeffsY[2];
    float oisSRCenter[2];
    float oisSRFactorZ;
    int32_t undistortion;
    int32_t panningEnabled;
    int32_t horizontalEnabled;
    float maxHzlCorrectAngle;
    uint32_t gravityEnabled;
    float gravityLagCoeffs[4];
    // Rounds 220 up to 224, which keeps the pointers in an array of these records on 8-byte
    // addresses too.
    uint32_t reserved220;
};

// The engine configuration (128 bytes).
struct EIS_CFG {
    uint32_t flags;
    uint32_t cameraId;
    uint32_t camCfgCount;  // the loader's capacity on entry, records loaded on return
    uint32_t reserved12;
    // Steps by 144 bytes per record, while camNewCfg steps by 224. The heads match, but a cast
    // between the two pointers would read record 1 from the wrong place.
    EIS_CAM_CFG* camCfg;
    uint32_t gyroInterval;
    uint32_t oisInterval;
    uint32_t frameSize[2];
    uint32_t frameOutSize[2];
    uint32_t gridSize[2];
    uint32_t gridSizePreToCur[2];
    float cropFactor[2];
    float strength;
    uint32_t frameCount;
    uint32_t reserved80;
    uint32_t reserved84;
    float strengthDeferMin;
    float strengthDeferMax;
    uint32_t exposureThresholdMin;
    uint32_t exposureThresholdMax;
    uint64_t reserved104;
    EIS_CAM_NEW_CFG* camNewCfg;
    uint32_t gravityInterval;
    uint32_t reserved124;
};

static_assert(offsetof(EIS_CAM_CFG_HEAD, forwardProjLUT) == 24, "EIS_CAM_CFG forwardProjLUT");
static_assert(offsetof(EIS_CAM_CFG_HEAD, gyroOrientation) == 56, "EIS_CAM_CFG gyroOrientation");
static_assert(offsetof(EIS_CAM_CFG_HEAD, lagCoeffs) == 72, "EIS_CAM_CFG lagCoeffs");
static_assert(offsetof(EIS_CAM_CFG_HEAD, oisEnabled) == 96, "EIS_CAM_CFG oisEnabled");
static_assert(offsetof(EIS_CAM_CFG_HEAD, oisCoeffsY) == 124, "EIS_CAM_CFG oisCoeffsY");
static_assert(sizeof(EIS_CAM_CFG) == 144, "EIS_CAM_CFG");
// 140 is where the shared head ends; this fails if the packing of the head is lost.
static_assert(offsetof(EIS_CAM_NEW_CFG, oisSSCoeffs) == 140, "EIS_CAM_NEW_CFG oisSSCoeffs");
static_assert(offsetof(EIS_CAM_NEW_CFG, oisSRFactorZ) == 180, "EIS_CAM_NEW_CFG oisSRFactorZ");
static_assert(offsetof(EIS_CAM_NEW_CFG, gravityEnabled) == 200, "EIS_CAM_NEW_CFG gravityEnabled");
static_assert(offsetof(EIS_CAM_NEW_CFG, gravityLagCoeffs) == 204, "EIS_CAM_NEW_CFG gravityLagCoeffs");
static_assert(sizeof(EIS_CAM_NEW_CFG) == 224, "EIS_CAM_NEW_CFG");
static_assert(offsetof(EIS_CFG, camCfg) == 16, "EIS_CFG camCfg");
static_assert(offsetof(EIS_CFG, cropFactor) == 64, "EIS_CFG cropFactor");
static_assert(offsetof(EIS_CFG, frameCount) == 76, "EIS_CFG frameCount");
static_assert(offsetof(EIS_CFG, strengthDeferMin) == 88, "EIS_CFG strengthDeferMin");
static_assert(offsetof(EIS_CFG, camNewCfg) == 112, "EIS_CFG camNewCfg");
static_assert(offsetof(EIS_CFG, gravityInterval) == 120, "EIS_CFG gravityInterval");
static_assert(sizeof(EIS_CFG) == 128, "EIS_CFG");

// The fixed int32_t base keeps these values at 4 bytes wherever they are stored.
enum EISMode : int32_t { EIS_MODE_SUPER = 0, EIS_MODE_SAT = 1, EIS_MODE_SAT_HYPERLAPSE = 2 };
enum EISOutput : int32_t { EIS_OUTPUT_4K = 0, EIS_OUTPUT_OTHER = 1 };

// Camera ids of the camera record positions 0 to 7.
constexpr uint32_t kEisCameraPositions[8] = {0, 2, 3, 4, 5, 6, 7, 8};
// Must stay equal to the length of kEisCameraPositions. That table skips id 1, so position 0 is
// camera 0 but position 1 is camera 2 and position 7 is camera 8; a position cannot be used as an
// id.
constexpr uint32_t kEisMaxCameraRecords = 8;

}  // namespace android
