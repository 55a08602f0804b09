// The parameter container of one face-beauty handle and the adjustment that fills it: both
// parameter sets read once per handle, and per capture each face's levels (the set's base levels
// so far; 0 when beauty is off).
#pragma once

#include "FbRecordsV1.h"

namespace fbv1 {

// The other-application set (the first generation's layout).
using FaceBeautyParamSet3rd = ::FaceBeautyParamSet3rd;

// Working record of one face during an adjustment: its levels and the set's rows for its race,
// human type, region and ISO.
struct FaceBeautyParamSubset_t {
    FaceBeautyParam_t levels;
    float inputFbParamScale[kFileLevels];
    float raceAdjustRatio[kFileLevels];
    float ageGenderRegionAdjustRatio[kFileLevels];
    FbAttrAdjustCurve attrAdjustCurve[2];  // soften by skin type, whiten by skin luma
    FbOtherParam otherFbParam;
    FbBackPortraitParam bp_params;
    float countryRegionRatio[kFileLevels];
    FaceBeautyParam_t inputMappingCurve[4];  // point 1 x, y, point 2 x, y
    FbIsoAdjustRatio isoAdjustRatio;
};

class FaceBeautyParamV1 {
public:
    explicit FaceBeautyParamV1(const configParam_t* config);
    ~FaceBeautyParamV1();
    FaceBeautyParamV1(const FaceBeautyParamV1&) = delete;
    FaceBeautyParamV1& operator=(const FaceBeautyParamV1&) = delete;
    FaceBeautyParam_t* getFaceBeautyPapram() { return mFaceParams; }

    FaceBeautyParamSet_t* mClassicSet = nullptr;
    FaceBeautyParamSet_t* mOriginalSet = nullptr;
    FaceBeautyParamSet3rd* mSet3rd = nullptr;
    FaceBeautyParamSubset_t* mSubsets = nullptr;  // kMaxFaces
    FaceBeautyParam_t* mFaceParams = nullptr;     // kMaxFaces
    int32_t countryRegion = 0;
    FbCommand* fbCommand = nullptr;
    bool setsToRead = true;
    bool set3rdToRead = true;
    configParam_t logConfig{nullptr, 0, 0};
    int32_t beautyEnabled = 0;
};

class ParamAdjustFactoryV1 {
public:
    explicit ParamAdjustFactoryV1(const FaceBeautyConfigParam_t* config);
    // Reads the classic and the original-mode set once per container: 0, or the first failure
    // (the sets then keep what they held).
    int getClassicAndOriginalModeParamFromFile(FaceBeautyParamV1* param, fileParseInfo_t* info);
    int getParamFromFile3rd(FaceBeautyParamV1* param, fileParseInfo_t* info);
    void updateOriginParam(FaceBeautyParamV1* param, AppFaceBeautyParam_t* app, FaceInfoAnalyseV1* analyses,
                           FaceBeautyConfigParam_t* config);
    void adjustParameters(FaceBeautyParamV1* param, FaceInfoAnalyseV1* analyses, FaceBeautyConfigParam_t* config);

private:
    configParam_t mLog{nullptr, 0, 0};
};

// The other-application adjustment of the first face's levels (kept as given so far).
void updateParameters3rd(FaceBeautyParamV1* param, FaceBeautyParam_t* face);

}  // namespace fbv1
