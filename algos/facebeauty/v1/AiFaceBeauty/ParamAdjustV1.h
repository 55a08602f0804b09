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

class AllFeatureParamStrateryV1;

// The set a capture's snapParamMode asks for (0, 1 classic, 2 original-mode), logged under log;
// null with "Double mode beauty snap Param error!!!" for any other mode.
FaceBeautyParamSet_t* chooseSnapSet(FaceBeautyParamV1* param, int snapParamMode, const configParam_t& log);

class ParamAdjustFactoryV1 {
public:
    explicit ParamAdjustFactoryV1(const FaceBeautyConfigParam_t* config);
    ~ParamAdjustFactoryV1();
    ParamAdjustFactoryV1(const ParamAdjustFactoryV1&) = delete;
    ParamAdjustFactoryV1& operator=(const ParamAdjustFactoryV1&) = delete;
    // Reads the classic and the original-mode set once per container over the built-in set: 0
    // (a failed read keeps the built-in set), -4 without a container, its sets or a file choice.
    int getClassicAndOriginalModeParamFromFile(FaceBeautyParamV1* param, fileParseInfo_t* info);
    // The classic set alone, once per container over the built-in set.
    void getParamFromFile(FaceBeautyParamV1* param, fileParseInfo_t* info);
    int getParamFromFile3rd(FaceBeautyParamV1* param, fileParseInfo_t* info);
    // Every face's working record from the chosen set, the app's levels, the debug command and the
    // face's analysis; output records zeroed (rear portrait at level 0: soften and whiten set).
    void updateOriginParam(FaceBeautyParamV1* param, AppFaceBeautyParam_t* app, FaceInfoAnalyseV1* analyses,
                           FaceBeautyConfigParam_t* config);
    void updateParamByAppParam(AppFaceBeautyParam_t* app, FaceBeautyParam_t* values, int faceIndex,
                               FaceBeautyConfigParam_t* config);
    void updateParamBySimulateParam(FaceBeautyParam_t* values, const FbCommand* command);
    // The strategy over the working records, unless the rear portrait at level 0 took its levels.
    void adjustParameters(FaceBeautyParamV1* param, FaceInfoAnalyseV1* analyses, FaceBeautyConfigParam_t* config);

private:
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    // The classic (and the original-mode) set over the built-in set, unless read before.
    void readSets(FaceBeautyParamV1* param, fileParseInfo_t* info, bool original);
    void buildRecord(FaceBeautyParamV1* param, AppFaceBeautyParam_t* app, FaceInfoAnalyseV1* face, int i,
                     FaceBeautyConfigParam_t* config, const FaceBeautyParamSet_t& set, bool withFace);

    configParam_t mLog{nullptr, 0, 0};
    AllFeatureParamStrateryV1* mStrategy = nullptr;
};

// The other-application adjustment of the first face's levels (kept as given so far).
void updateParameters3rd(FaceBeautyParamV1* param, FaceBeautyParam_t* face);

}  // namespace fbv1
