// Records of the face-beauty parameter files: the file choice handed to the reader, the log
// configuration of the face-beauty objects, and the capture parameter set the reader fills. Internal
// to the library (no host layout), shared by face beauty, face information and skin detection.
#pragma once

#include <cstdint>

#include "FaceBeautyRecords.h"

// Which parameter file and node a parse reads.
struct fileParseInfo_t {
    char fb_param_xml_path[256];  // folder, ending in "/"
    char project_name[32];        // only logged
    char sensor_name[32];         // file "fb_<sensor>", else "fb_default"
    int32_t camera_type;          // 0 front, 1 back, 2 back portrait, 3 other-app camera
    int32_t stream_type;          // 0 preview, 1 snapshot
    int32_t region_type;          // country region (only logged)
    int32_t capmode_type;         // 0 commonMode .. 5 dualViewVideoMode
};

struct FlagData_t {
    int32_t enable;
    int32_t value;
};

constexpr int kFbFeatures = 28;

// A float truncated toward zero to an int32; values a file may hold beyond the range give the
// nearest end, NaN gives 0.
inline int32_t fbTruncate(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The final strengths of one face: 28 features in slot order, then the skin look-up table.
struct FaceBeautyParam_t {
    float value[kFbFeatures];
    int32_t skinLutType;
};

struct FbAttrAdjustCurve {
    float minParamRatio;
    float maxParamRatio;
    float paramT1;
    float paramT2;
    float paramT3;
    float paramT4;
};

struct FbOtherParam {
    float outdoorIsoThreshold;
    float outdoorFemaleWihtenThreshold;
    float outdoorMaleWhitenThreshold;
    float genderFaceLumaRatioThreshold;
    float genderIsoThreshold;
};

struct FbBackPortraitParam {
    int32_t iso;
    int32_t skinSoften;
    int32_t skinWhiten;
    int32_t skinStyle;
};

struct FbIsoAdjustRatio {
    float iso;
    float depouchRatio;
    float softenRatio;
    float neckSoftenRatio;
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

// The capture parameter set, filled by BeautyParamsParse::getFacebeautyParam.
struct FaceBeautyParamSet_t {
    FaceBeautyParam_t originFbParam;
    float inputFbParamScale[kFbFeatures];
    float raceAdjustRatio[4][kFbFeatures];
    float ageGenderRegionAdjustRatio[7][kFbFeatures];
    FbAttrAdjustCurve attrAdjustCurve[7][2];  // [k][0] soften by skin type, [k][1] whiten by luma
    FbOtherParam otherFbParam;
    FbBackPortraitParam bp_params[10];
    int32_t unwritten[29];                     // never written by the reader
    float countryRegionRatio[3][kFbFeatures];
    FaceBeautyParam_t inputMappingCurve[4];    // x1, y1, x2, y2
    FbIsoAdjustRatio isoAdjustRatio[10];
    int32_t versionId;
    int32_t platFormId;
    int32_t video_allfeature_flag;
    int32_t contourOptiFlag;
    int32_t gpuCacheFrameNum;
    int32_t aiMakeUpVersion;
    FlagData_t featureFlag;
    FlagData_t softenType_flag;
    FlagData_t whitenType_flag;
    FlagData_t skinwhiten_colortemperature_flag;
    FlagData_t aiDeblemishRatio_flag;
    FlagData_t aiDeblemishFunction_flag;
    int32_t useAiDeblemishFlagIN;
    int32_t useBeautyBodyLibIN;
    int32_t faceInfoVersion;
    int32_t faceInfoSdParallel;
};

// The other-application set: eleven features in the order depouch, skinSoften, skinWhiten,
// narrowNose, enlargeEyes, slimFace, smallFace, cheekBone, dragChin, shadow, makeUp.
constexpr int kFb3rdFeatures = 11;
enum Fb3rdSlot : int { kFb3rdSkinSoften = 1, kFb3rdSkinWhiten = 2 };

struct FaceBeautyParamSet3rd {
    float originFbParam[kFb3rdFeatures];
    float inputFbParamScale[kFb3rdFeatures];
    float GenderAdjustRatio[2][kFb3rdFeatures];
    float countryRegionRatio[3][kFb3rdFeatures];
    float inputMappingCurve[4][kFb3rdFeatures];  // x1, y1, x2, y2
    int32_t wechatPlatformId;
};
