// The all-feature strategy of this generation: each face's working record turned into its final
// levels (colour-temperature whitening, ISO ratios, the generic per-level chain, the feature
// rules, the group-photo filter), and the other-application soften and whiten mapping.
#pragma once

#include "FeatureAdjustV1.h"

namespace fbv1 {

class ParamAdjustStrateryV1 {
public:
    virtual void updateParameters(FaceBeautyParamV1* param, FaceInfoAnalyseV1* faces,
                                  FaceBeautyConfigParam_t* config) = 0;
    virtual ~ParamAdjustStrateryV1() = default;
};

class AllFeatureParamStrateryV1 : public ParamAdjustStrateryV1, private FbRuleLog {
public:
    explicit AllFeatureParamStrateryV1(const configParam_t* config);
    ~AllFeatureParamStrateryV1() override;
    AllFeatureParamStrateryV1(const AllFeatureParamStrateryV1&) = delete;
    AllFeatureParamStrateryV1& operator=(const AllFeatureParamStrateryV1&) = delete;
    // Output record i from working record i of every analysed face (record 0 without a face).
    void updateParameters(FaceBeautyParamV1* param, FaceInfoAnalyseV1* faces, FaceBeautyConfigParam_t* config) override;

private:
    void adjustFace(FaceBeautyParamV1* param, int i, FaceInfoAnalyseV1* face, FaceBeautyConfigParam_t* config,
                    FaceBeautyParamSet_t* set);
    void adjustNoFace(FaceBeautyParamV1* param, FaceInfoAnalyseV1* face, FaceBeautyConfigParam_t* config);
    // Scale, mapping curve and region of level k; with full also race and age-gender.
    void chain(FaceBeautyParamSubset_t& record, float* level, int k, FaceInfoAnalyseV1* face,
               FaceBeautyConfigParam_t* config, bool full) const;
    void features(FaceBeautyParamV1* param, int i, FaceInfoAnalyseV1* faces, FaceBeautyConfigParam_t* config,
                  FaceBeautyParamSet_t* set);

    ParamAdjustV1* mAdjust = nullptr;
    configParam_t mChainLog{nullptr, 2, 0};
    UpdateParamsDecratorByDefaultAdjustV1* mDefault = nullptr;
    UpdateParamsDecratorByRaceV1* mRace = nullptr;
    UpdateParamsDecratorByRegionV1* mRegion = nullptr;
    UpdateParamsDecratorByAgeGenderV1* mAgeGender = nullptr;
    UpdateParamsByInputMappingCurveV1* mMapping = nullptr;
};

// *value through a KeyPonit_t curve of count points (point 0 at (0, 0)): unchanged at 0, on an
// identity or degenerate curve, beyond the last point or on a vertical segment.
void updateParamByCurveV1(float* value, void* curve, int32_t count);

}  // namespace fbv1
