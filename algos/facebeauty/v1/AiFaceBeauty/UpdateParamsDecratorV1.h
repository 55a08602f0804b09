// The per-level rules of this generation's adjustment: the first generation's rules over this
// generation's request record, with its log lines, and the middle-aged blend.
#pragma once

#include "FbRecordsV1.h"
#include "facebeauty/v0/AiFaceBeauty/UpdateParamsRules.h"

namespace fbv1 {

constexpr FbRuleStyle kRuleStyleV1{true, 3};
constexpr int kAiFaceRetouchLevel = 35;  // column of aiFaceRetouch in the level order

// The facts of a request the rules read, into *out; null without a configuration.
const FbRuleRequest* ruleRequestOf(const FaceBeautyConfigParam_t* config, FbRuleRequest* out);

class ParamAdjustbyLinearCurveV1 : public ::ParamAdjustbyLinearCurve {
public:
    explicit ParamAdjustbyLinearCurveV1(const configParam_t* config) : ::ParamAdjustbyLinearCurve(config, kRuleStyleV1) {}
};

class UpdateParamsDecratorV1 : public ::UpdateParamsDecrator {
public:
    UpdateParamsDecratorV1(const configParam_t* config, FbRuleKind kind)
        : ::UpdateParamsDecrator(config, kind, kRuleStyleV1) {}
    void updateParamByRatio(float* value, FaceInfoAnalyseV1* face, FaceBeautyConfigParam_t* config, float ratio) const;
    void updateParamByCurve(float* value, FaceInfoAnalyseV1* face, FaceBeautyConfigParam_t* config,
                            KeyPonit_t* points, int count) const;
};

#define FB_RULE_V1(Name, Kind)                                                                          \
    class Name : public UpdateParamsDecratorV1 {                                                        \
    public:                                                                                             \
        explicit Name(const configParam_t* config) : UpdateParamsDecratorV1(config, FbRuleKind::Kind) {} \
    }
FB_RULE_V1(UpdateParamsDecratorByEyeCloseV1, EyeClose);
FB_RULE_V1(UpdateParamsDecratorByEyeCoveredV1, EyeCovered);
FB_RULE_V1(UpdateParamsDecratorByFaceCoveredV1, FaceCovered);
FB_RULE_V1(UpdateParamsDecratorByMouthCoveredV1, MouthCovered);
FB_RULE_V1(UpdateParamsDecratorByNoseCoveredV1, NoseCovered);
FB_RULE_V1(UpdateParamsDecratorByFacePoseV1, FacePose);
FB_RULE_V1(UpdateParamsDecratorByFaceAreaSizeV1, FaceAreaSize);
FB_RULE_V1(UpdateParamsDecratorBySlimFaceShapeV1, SlimFaceShape);
FB_RULE_V1(UpdateParamsDecratorBySmallFaceShapeV1, SmallFaceShape);
FB_RULE_V1(UpdateParamsDecratorByRaceV1, Race);
FB_RULE_V1(UpdateParamsDecratorByDefaultAdjustV1, DefaultAdjust);
FB_RULE_V1(UpdateParamsDecratorByAgeGenderV1, AgeGender);
FB_RULE_V1(UpdateParamsDecratorByRegionV1, Region);
FB_RULE_V1(UpdateParamsDecratorByVideoModeV1, VideoMode);
FB_RULE_V1(UpdateParamsDecratorByFlashOnV1, FlashOn);
FB_RULE_V1(UpdateParamsDecratorByAiMakeUpModeV1, AiMakeUpMode);
FB_RULE_V1(UpdateParamsDecratorByPortraitModeV1, PortraitMode);
FB_RULE_V1(UpdateParamsDecratorByIsoV1, Iso);
FB_RULE_V1(UpdateParamsDecratorBySkinTypeV1, SkinType);
FB_RULE_V1(UpdateParamsDecratorBySkinLumaV1, SkinLuma);
FB_RULE_V1(UpdateParamsByInputMappingCurveV1, InputMappingCurve);
#undef FB_RULE_V1

// Human types 2 and 3 aged 41 to 49: the level times a blend from the young ratio (the set's
// aiFaceRetouch entry of row humanType) at 40 towards the elder one (row humanType - 2) at 50.
class UpdateParamsDecratorByMiddleAgedV1 : public FbRuleLog {
public:
    explicit UpdateParamsDecratorByMiddleAgedV1(const configParam_t* config) : FbRuleLog(config, kRuleStyleV1) {}
    void updateParamByRatio(float* value, FaceInfoAnalyseV1* face, FaceBeautyConfigParam_t* config, float ratio,
                            const FaceBeautyParamSet_t* set) const;
};

}  // namespace fbv1
