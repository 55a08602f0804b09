// Records that carry the beauty strengths of a request from the parameter set to the stages: the
// per-face working record, the levels the application asked for, the per-request configuration,
// and the per-handle parameter object that owns the sets and the per-face records.
#pragma once

#include <cstdint>
#include <string>

#include "FaceBeautyParamSet.h"
#include "FbCommand.h"

// Feature slots of every 28-slot strength vector.
enum FbFeatureSlot : int {
    kFbDeblemish = 0,
    kFbProtectTilak,
    kFbDepouch,
    kFbPupilContrast,
    kFbPupilBright,
    kFbEyeWhiten,
    kFbEyeSharpening,
    kFbSkinSoften,
    kFbSkinWhiten,
    kFbNeckSoften,
    kFbHigherNose,
    kFbNarrowNose,
    kFbEnlargeEyes,
    kFbSlimFace,
    kFbSmallFace,
    kFbCheekBone,
    kFbDragChin,
    kFbShadow,
    kFbMakeUp,
    kFbEyeBrown,
    kFbLipsPink,
    kFbTeethWhite,
    kFbSoftenSharp,
    kFbEyeSharpenOwn,
    kFbDefolds,
    kFbBeardSharp,
    kFbUnifyColor,
    kFbAiMakeUp,
};

// The rows of the parameter set that apply to one face, rebuilt at every request.
struct FaceBeautyParamSubset_t {
    FaceBeautyParam_t originFbParam;
    float inputFbParamScale[kFbFeatures];
    float raceAdjustRatio[kFbFeatures];
    float ageGenderRegionAdjustRatio[kFbFeatures];
    FbAttrAdjustCurve attrAdjustCurve[2];   // soften by skin type, whiten by skin luma
    FbBackPortraitParam bp_params;
    float countryRegionRatio[kFbFeatures];
    FaceBeautyParam_t inputMappingCurve[4]; // x1, y1, x2, y2
    FbIsoAdjustRatio isoAdjustRatio;
};

// The levels the camera application asked for.
struct AppFaceBeautyParam_t {
    int32_t* appBeautyParam;      // soften, slim face, small face, drag chin, enlarge eyes,
    int32_t appBeautyParamCount;  // narrow nose, make-up, shadow (at least 8)
    int32_t* perFaceLevels;       // [1..7] higher nose .. drag chin
    int32_t perFaceCount;
    int32_t perFaceMode;          // -1: per-face levels apply to face perFaceIndex
    int32_t perFaceIndex;
    int32_t makeupType;
    int32_t makeupValue;          // AI make-up level
    int32_t* portraitParam;       // soften, white, sharp, modelling
    int32_t portraitParamCount;
    int32_t supportMakeup;
};

// Per-request configuration of the adjustment and the stages.
struct FaceBeautyConfigParam_t {
    bool isFrontCamera;
    bool isVideoMode;
    bool isPortraitMode;
    bool flashStatus;
    bool isNightMode;
    bool isStickerMode;
    int32_t ParamLevel;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t iso;
    int32_t snapshotFlag;
    int32_t versionId;
    int32_t imageFormat;
    int32_t paramAdjustMode;
    const char* logTag;
    int32_t logLevel;
    int32_t option;
    int32_t colorTemperature;
    int32_t isHDRSceneState;
    int32_t skinLutDecisionMode;
    float faceLumaRatio;
    int32_t faceLuma[kFbMaxFaces];
    int32_t lip_HSV[kFbMaxFaces][3];
    int32_t countryRegion;
    int32_t video_allfeature_flag;
    FlagData_t whitenType_flag;
    FlagData_t skinwhiten_colortemperature_flag;
    int32_t makeupType;
    int32_t aiMakeupState;
};

// The parameter object of one beauty handle: the parsed sets and the per-face records.
class FaceBeautyParam {
public:
    explicit FaceBeautyParam(configParam_t* config);
    ~FaceBeautyParam();
    FaceBeautyParam(const FaceBeautyParam&) = delete;
    FaceBeautyParam& operator=(const FaceBeautyParam&) = delete;

    FaceBeautyParam_t* getFaceBeautyPapram() { return faceParams; }

    FaceBeautyParamSet_t* paramSet = nullptr;
    FaceBeautyParamSet3rd* paramSet3rd = nullptr;
    FaceBeautyParamSubset_t* faceSubsets = nullptr;  // kFbMaxFaces
    FaceBeautyParam_t* faceParams = nullptr;         // kFbMaxFaces
    int32_t countryRegion = 0;
    FbCommand* fbCommand = nullptr;
    bool unused = false;
    bool paramSetPending = true;
    bool paramSet3rdPending = true;
    std::string logTag;
    int32_t logLevel = 0;
    // 0 switches every feature but AI make-up off; 1 until a main-path request sets it.
    int32_t faceBeautyEnable = 1;
};
