// The reference path's adjustment rules: the shared rule objects over this path's analysis and
// configuration, with its mouth and mask fades and the pupil scaling of eye close. Each named
// class is one rule; all are exported.
#pragma once

#include "FaceInfoAnalyseRef.h"
#include "FbRecordsRef.h"
#include "facebeauty/v0/AiFaceBeauty/UpdateParamsRules.h"

constexpr FbRuleStyle kRuleStyleRef{false, 4, true, 2};

// The configuration a rule keeps: without one, no tag and level 2.
inline const configParam_t* ruleConfigRef(const configParam_t* config) {
    static constexpr configParam_t kNone{nullptr, 2, 0};
    return config != nullptr ? config : &kNone;
}

class __attribute__((visibility("default"))) ParamAdjustbyLinearCurveRef : public ::ParamAdjustbyLinearCurve {
public:
    explicit ParamAdjustbyLinearCurveRef(const configParam_t* config);
    void updateParam(float* afterParam, float x, KeyPonit_t* inputPoint0, KeyPonit_t* inputPoint1) const;
};

class UpdateParamsDecratorRef : public ::UpdateParamsDecrator {
public:
    UpdateParamsDecratorRef(const configParam_t* config, FbRuleKind kind)
        : ::UpdateParamsDecrator(ruleConfigRef(config), kind, kRuleStyleRef) {}

    // The rule's ratio and curve operations, whichever class it is.
    void ratioRef(float* value, FaceInfoAnalyseRef* face, fbref::FaceBeautyConfigParam_t* config, float ratio) const;
    void curveRef(float* value, FaceInfoAnalyseRef* face, fbref::FaceBeautyConfigParam_t* config, KeyPonit_t* points,
                  int count) const;
};

#define FB_REF_IF_1(...) __VA_ARGS__
#define FB_REF_IF_0(...)
#define FB_REF_RULE(Name, Kind, Ratio, Curve)                                                              \
    class __attribute__((visibility("default"))) Name : public UpdateParamsDecratorRef {                   \
    public:                                                                                                \
        explicit Name(const configParam_t* config);                                                        \
        FB_REF_IF_##Ratio(void updateParamByRatio(float* pParamValue, FaceInfoAnalyseRef* faceInfoAnalyse, \
                                                  fbref::FaceBeautyConfigParam_t* fbConfigParamPtr, float ratio) const;) \
        FB_REF_IF_##Curve(void updateParamByCurve(float* pParamValue, FaceInfoAnalyseRef* faceInfoAnalyse, \
                                                  fbref::FaceBeautyConfigParam_t* fbConfigParamPtr, KeyPonit_t* points, \
                                                  int count) const;)                                       \
    };
#include "UpdateParamsDecratorRef.def"
#undef FB_REF_RULE

