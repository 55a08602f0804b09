// Records of the reference-frame face beauty's entries: the 2D slender library's init and process
// records, the preview side's face tags as this path reads them, and the module handle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ParamAdjust/FbRecordsRef.h"
#include "Slender2DRecords.h"

// Forward declarations are enough here, since FbRefModule holds these classes by pointer.
class FaceBeautyParamRef;
class ParamAdjustFactoryRef;

namespace fbref {

constexpr int kRefMaxFaces = 4;
constexpr int kRefLevels = 27;
constexpr int kRefShapeBytes = 148;
// Sizes the three arrays of a PreviewFaceInfo block: 3 x 137 x 4 = 1644 bytes a face and 6576 for
// four, which puts yaw at 48 + 6576 = 6624. Another count moves every later field and fails the
// asserts.
constexpr int kInfoPoints = 137;
constexpr int kDensePoints = 296;

// The unused members carry their byte offset in their name and hold the next field in place:
// unused48 spans 12 bytes, so videoFlag lands at 60. The offsets assume 8-byte pointers. The
// per-face arrays are reached through pointers, so they must stay alive as long as the record is
// read.
struct SlenderProcessRecord {  // 160 bytes
    int32_t countryRegion;
    int32_t faceNum;
    int32_t* genderFlag;
    int32_t* zeros;
    const char* modelDir;
    int32_t* landmarks;
    int32_t* beautyParam;
    uint8_t unused48[12];
    uint8_t videoFlag;
    uint8_t stickerFlag;
    uint8_t unused62[2];
    int32_t skinLutType;
    uint8_t contourOptiFlag;
    uint8_t unused69[7];
    int32_t aiMakeUpType;
    float* regionRatio;
    int32_t* faceId;
    float aiDeblemishLevel;
    int32_t unused100;
    int32_t* age;
    int32_t* isFrontal;
    void* faceShapeParam;
    int32_t isQuickJpeg;
    int32_t netWidth;
    int32_t netHeight;
    int32_t unused140;
    int64_t hlgGammaTable;
    int64_t srgbGammaTable;
};
static_assert(sizeof(SlenderProcessRecord) == 160, "process record");
static_assert(offsetof(SlenderProcessRecord, landmarks) == 32 && offsetof(SlenderProcessRecord, videoFlag) == 60,
              "32, 60");
static_assert(offsetof(SlenderProcessRecord, skinLutType) == 64 && offsetof(SlenderProcessRecord, aiMakeUpType) == 76,
              "64, 76");
static_assert(offsetof(SlenderProcessRecord, regionRatio) == 80 && offsetof(SlenderProcessRecord, aiDeblemishLevel) == 96,
              "80, 96");
static_assert(offsetof(SlenderProcessRecord, age) == 104 && offsetof(SlenderProcessRecord, faceShapeParam) == 120,
              "104, 120");
static_assert(offsetof(SlenderProcessRecord, isQuickJpeg) == 128 && offsetof(SlenderProcessRecord, hlgGammaTable) == 144,
              "128, 144");

// "com.tavro.fb.face.info" (6868 bytes).
struct PreviewFaceInfo {
    int32_t unused0;
    int32_t faceCount;
    int32_t unused8;
    int32_t pointCount;
    int32_t unused16[4];
    int32_t gender[4];
    struct Block {
        int32_t x[kInfoPoints], y[kInfoPoints], visibility[kInfoPoints];
    } faces[4];
    int32_t yaw[4];
    int32_t pitch[4];
    int32_t roll[4];
    int32_t faceLuma[4];
    int32_t faceLumaRatio;  // x 1000
    int32_t colorTemperature;
    int32_t lipHSV[4][3];
    int32_t iso;
    int32_t feature[4];
    int32_t faceId[4];
    uint8_t unused6780[88];
};
static_assert(sizeof(PreviewFaceInfo) == 6868, "face-information tag");
static_assert(offsetof(PreviewFaceInfo, faces) == 48 && offsetof(PreviewFaceInfo, yaw) == 6624, "48, 6624");
static_assert(offsetof(PreviewFaceInfo, faceLumaRatio) == 6688 && offsetof(PreviewFaceInfo, lipHSV) == 6696,
              "6688, 6696");
static_assert(offsetof(PreviewFaceInfo, iso) == 6744 && offsetof(PreviewFaceInfo, faceId) == 6764, "6744, 6764");
// Equal sizes don't prove equal field order, so a field moved in either type has to be moved in
// the other.
static_assert(sizeof(PreviewFaceInfo) == sizeof(FaceBeautyConfigParam_t::faceInfo), "copied whole");

// "com.tavro.preview.ffd" (30724 bytes).
struct PreviewDenseLandmarks {
    // Each block takes 3 x 512 x 4 = 6144 bytes, so the count follows the five blocks at 30720;
    // PreviewFaceInfo has its count in front of the faces.
    struct Block {
        int32_t x[512], y[512], visibility[512];
    } faces[5];
    int32_t pointCount;
};
static_assert(sizeof(PreviewDenseLandmarks) == 30724 && offsetof(PreviewDenseLandmarks, pointCount) == 30720,
              "dense record");

// The module handle register creates.
struct FbRefModule {
    // Raw pointers without a destructor: deleting the module frees neither object, so whoever
    // tears it down must release them first.
    FaceBeautyParamRef* fbParam;
    ParamAdjustFactoryRef* factory;
    FbCommand command;
    int32_t ffdDump;
    // Kept apart from command.fbenable: without a simulation file readSimulationFile sets this to
    // 1 and leaves the command untouched.
    int32_t pfbEnable;
};

}  // namespace fbref
