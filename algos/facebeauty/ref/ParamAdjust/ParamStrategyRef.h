// The reference path's adjustment: the factory that reads the two parameter sets once and builds
// each face's working record per frame, and the one strategy that turns it into the face's levels.
#pragma once

#include <cstdint>

#include "FaceBeautyParamRef.h"
#include "ParamAdjustRef.h"
#include "facebeauty/v0/AiFaceBeauty/FaceBeautyParamSet.h"

namespace fbref {
// The built-in set both parameter sets start from before the files are read.
const FaceBeautyParamSet_t& defaultParamSet();
}  // namespace fbref

class ParamAdjustStrateryRef {
public:
    virtual void updateParameters(FaceBeautyParamRef* param, FaceInfoAnalyseRef* faces,
                                  fbref::FaceBeautyConfigParam_t* config) = 0;
    virtual ~ParamAdjustStrateryRef() = default;
};

class AllFeatureParamStrateryRef : public ParamAdjustStrateryRef, private FbRuleLog {
public:
    explicit AllFeatureParamStrateryRef(const configParam_t* config);
    void updateParameters(FaceBeautyParamRef* param, FaceInfoAnalyseRef* faces,
                          fbref::FaceBeautyConfigParam_t* config) override;
    int skinLut() const { return mSkinLut; }

private:
    // The generic pass over one level k: off without face beauty, else scale, mapping, region,
    // and (with a face) race and age-gender.
    void generic(fbref::FaceBeautyParamSubset_t& s, float* levels, int k, FaceInfoAnalyseRef* face,
                 fbref::FaceBeautyConfigParam_t* config, int32_t beautyEnable, bool withFace) const;
    void isoRatios(fbref::FaceBeautyParamSubset_t& s, fbref::FaceBeautyParam_t& r, bool allFeatures) const;
    void logLevels(const char* when, int face, const fbref::FaceBeautyParam_t& r, float lumaRatio) const;

    ParamAdjustRef mAdjust;
    int32_t mSkinLut = 0;
    configParam_t mRuleConfig;  // level 2: only the rules' errors
    UpdateParamsDecratorByDefaultAdjustRef mDefault;
    UpdateParamsDecratorByRaceRef mRace;
    UpdateParamsDecratorByRegionRef mRegion;
    UpdateParamsDecratorByAgeGenderRef mAgeGender;
    UpdateParamsByInputMappingCurveRef mMapping;
};

class ParamAdjustFactoryRef {
public:
    explicit ParamAdjustFactoryRef(fbref::FaceBeautyConfigParam_t* fbConfigParam);
    ~ParamAdjustFactoryRef();
    ParamAdjustFactoryRef(const ParamAdjustFactoryRef&) = delete;
    ParamAdjustFactoryRef& operator=(const ParamAdjustFactoryRef&) = delete;

    // 0, or -4 for a null argument; the files are read once per holder.
    int getClassicAndOriginalModeParamFromFile(FaceBeautyParamRef* fbParam, fileParseInfo_t* fileParseInfo);
    void updateOriginParam(FaceBeautyParamRef* fbParam, fbref::AppFaceBeautyParam_t* app, FaceInfoAnalyseRef* faces,
                           fbref::FaceBeautyConfigParam_t* config);
    void updateParamByAppParam(fbref::AppFaceBeautyParam_t* app, fbref::FaceBeautyParam_t* levels, int faceIndex,
                               fbref::FaceBeautyConfigParam_t* config);
    void updateParamBySimulateParam(fbref::FaceBeautyParam_t* levels, fbref::FbCommand* command);
    void adjustParameters(FaceBeautyParamRef* fbParam, FaceInfoAnalyseRef* faces, fbref::FaceBeautyConfigParam_t* config);

    AllFeatureParamStrateryRef* strategy() const { return mStrategy; }

private:
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    configParam_t mConfig;
    AllFeatureParamStrateryRef* mStrategy = nullptr;
};
