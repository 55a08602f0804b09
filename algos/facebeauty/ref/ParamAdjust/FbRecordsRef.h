// Records of the reference-frame face beauty's parameter machinery. They share names with the other
// face-beauty generations but not layouts, so they live in their own namespace.
#pragma once

#include <cstddef>
#include <cstdint>

#include "facebeauty/v0/AiFaceBeauty/FaceBeautyParamSet.h"

namespace fbref {

constexpr int kFeatures = 32;      // features of a parameter file
constexpr int kLevelSlots = 35;    // per-face level vectors
constexpr int kIsoSteps = 10;
constexpr int kIsoKeys = 14;

struct ModelData_t {
    int32_t enable;
    int32_t value;
    int32_t netwidth;
    int32_t netheight;
};

struct IsoAdjustRatio_t {
    float iso;
    float depouchRatio;
    float softenRatio;
    float softenSharpenRatio;
    float skinWhitenRatio;
    float eyeWhiteningRatio;
    float eyeSharpenOwnRatio;
    float shadowRatio;
    float makeUpRatio;
    float lipsPinkRatio;
    float softenPoint1X;
    float softenPoint1Y;
    float softenPoint2X;
    float softenPoint2Y;
};
static_assert(sizeof(IsoAdjustRatio_t) == kIsoKeys * sizeof(float), "one float per ISO key");

// The converted set the adjustment reads.
struct FaceBeautyParamSet_t {
    float originFbParam[kLevelSlots];
    float inputFbParamScale[kFeatures];
    float raceAdjustRatio[4][kFeatures];
    float ageGenderRegionAdjustRatio[7][kFeatures];
    FbAttrAdjustCurve attrAdjustCurve[7][2];  // [j][0] soften by skin type, [j][1] whiten by luma
    FbOtherParam otherFbParam;
    FbBackPortraitParam bp_params[kIsoSteps];
    float unwritten[kLevelSlots];             // never written by the reader
    float countryRegionRatio[3][kFeatures];
    float inputMappingCurve[4][kLevelSlots];  // x1, y1, x2, y2
    IsoAdjustRatio_t isoAdjustRatio[kIsoSteps];
    int32_t versionId;
    int32_t platFormId;
    int32_t video_allfeature_flag;
    int32_t contourOptiFlag;
    int32_t gpuCacheFrameNum;
    int32_t aiMakeUpVersion;
    FlagData_t featureFlag;
    FlagData_t softenType_flag;
    FlagData_t whitenType_flag;
    ModelData_t aiDeblemishRatio_flag;
    FlagData_t lightDeblemishRatio_flag;
    FlagData_t morphType_flag;
    int32_t supportBackCameraAllfeatureFlag;
};

// The frame's configuration of the adjustment (filled per frame by the reference entry).
struct FaceBeautyConfigParam_t {
    uint8_t isFrontCamera;
    uint8_t videoMode;
    uint8_t isPortraitMode;
    uint8_t isFlashOn;
    int32_t iso;
    int32_t versionId;
    int32_t paramAdjustMode;
    const char* logTag;
    int32_t logLevel;
    uint8_t traceFlag;
    int32_t colorTemperature;
    int32_t skinLutMode;
    float faceLumaRatio;
    int32_t faceLuma[4];
    int32_t lipHSV[4][3];
    int32_t countryRegion;
    int32_t videoAllFeatureFlag;
    FlagData_t whitenTypeFlag;
    int32_t makeUpType;
    int32_t makeUpEnable;
    int32_t aiVideoState;
    int32_t faceDrState;
    int32_t faceBeautyType;   // 0 default, 1 classic, 2 original
    int32_t backAllFeatureFlag;
    uint8_t faceInfo[6868];   // the whole "com.tavro.fb.face.info" record
};

// Field numbers of a level record.
enum FbField : int {
    kDeblemish = 0, kProtectTilak = 1, kDepouch = 2, kPupilContrast = 3, kPupilBright = 4, kEyeWhiten = 5,
    kEyeSharpening = 6, kSkinSoften = 7, kSkinWhiten = 8, kHigherNose = 9, kShadow = 16, kMakeUp = 17,
    kEyeBrown = 18, kLipsPink = 19, kTeethWhite = 20, kSoftenSharpen = 21, kUnifyColor = 25, kAiMakeUp = 26,
};

// The levels of one face: 0..31 floats (nominally 0..100), then the skin LUT type and two
// words carried along.
struct FaceBeautyParam_t {
    float deblemish, protectTilak, depouch, pupilContrast, pupilBright, eyeWhiten, eyeSharpening, skinSoften;
    float skinWhiten, higherNose, narrowNose, enlargeEyes, slimFace, smallFace, cheekBone, dragChin;
    float shadow, makeUp, eyeBrown, lipsPink, teethWhite, softenSharpen, eyeSharpenOwn, defolds;
    float beardSharp, unifyColor, aiMakeUp, narrowFace, fullTemple, squeezeZygoma, dragHairline, stretchFace;
    int32_t skinLutType;  // 0..3
    int32_t carried[2];
};
static_assert(sizeof(FaceBeautyParam_t) == kLevelSlots * 4, "35 words");

// The working record of one face, built from the chosen set per frame.
struct FaceBeautyParamSubset_t {
    FaceBeautyParam_t base;
    float inputFbParamScale[kFeatures];
    float raceAdjustRatio[kFeatures];
    float ageGenderRegionAdjustRatio[kFeatures];
    FbAttrAdjustCurve attrAdjustCurve[2];  // [0] soften by skin type, [1] whiten by skin luma
    FbOtherParam otherFbParam;
    FbBackPortraitParam bp_params;
    FaceBeautyParam_t unused;              // stays zero
    float countryRegionRatio[kFeatures];
    FaceBeautyParam_t inputMappingCurve[4];  // key point 1 x, 1 y, 2 x, 2 y per feature
    IsoAdjustRatio_t isoAdjustRatio;
};

// The debug and simulation command of the reference path (32-bit words counted from 1; the
// simulation file fills words 1, 7, 11 and 29..47, the offline input reads words 13, 14 and the
// dump names the 64-bit time in words 19..20).
struct FbCommand {
    int32_t fbdump;         // word 1: 1 dumps, 2 also the offline input
    int32_t words2to6[5];
    int32_t fbenable;       // word 7
    int32_t words8to10[3];
    int32_t setparam;       // word 11: use the simulated levels
    int32_t setFaceAttr;    // use the command's face attributes
    int32_t simWidth;       // word 13
    int32_t simHeight;      // word 14
    int32_t countryRegion;
    int32_t raceType;
    int32_t humanType;
    int32_t word18;
    int64_t dump_time;      // words 19..20
    int32_t deblemish, protectTilak, depouch, pupilContrast, pupilBright, eyeWhiten, eyeSharpening;
    int32_t word28;
    int32_t skinSoften;     // word 29
    int32_t skinWhiten, higherNose, narrowNose, enlargeEye, slimFace, smallFace, cheekBone, dragChin;
    int32_t touchup, modelling, eyeBrown, lipsPink, teethWhite;
    int32_t narrowFace, fullTemple, squeezeZygoma, dragHairline, stretchFace;  // words 43..47
};
static_assert(offsetof(FbCommand, fbenable) == 6 * 4 && offsetof(FbCommand, setparam) == 10 * 4, "words 7, 11");
static_assert(offsetof(FbCommand, simWidth) == 12 * 4 && offsetof(FbCommand, simHeight) == 13 * 4, "words 13, 14");
static_assert(offsetof(FbCommand, dump_time) == 18 * 4, "words 19, 20");
static_assert(offsetof(FbCommand, skinSoften) == 28 * 4 && offsetof(FbCommand, stretchFace) == 46 * 4, "words 29..47");

// The camera application's requested levels of a frame.
struct AppFaceBeautyParam_t {
    int32_t* customParams;
    int32_t customParamNum;
    int32_t* faceShapeParams;
    int32_t faceShapeParamNum;
    int32_t faceShapeSelector;
    int32_t faceShapeFaceIndex;
    int32_t makeUpType;
    int32_t makeUpValue;
    int32_t* portraitParams;
    int32_t portraitParamNum;
    int32_t supportMakeUp;
    int32_t narrowFace, fullTemple, squeezeZygoma, dragHairline, stretchFace;
    int32_t skinWhiten;  // -1: none given
};

}  // namespace fbref
