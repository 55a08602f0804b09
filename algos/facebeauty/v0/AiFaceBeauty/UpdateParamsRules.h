// The rule objects of the per-face adjustment: each looks at one property of the face or of the
// request and multiplies a strength by a ratio, or maps it through a piecewise linear curve.
#pragma once

#include <cstdint>
#include <string>

#include "FaceBeautyParam.h"
#include "FaceInfoAnalyse.h"

struct KeyPonit_t {
    float x;
    float y;
};

// The teen rule: 0 below age 10, (age - 10) / 8 of the level from 10 to 18.
inline float fbTeenRamp(float v, int age) {
    if (age < 10) return 0.0f;
    if (age <= 18) return v * static_cast<float>(age - 10) / 8.0f;
    return v;
}

// The teen-girl rule (the ramp only for gender scores up to 49), then the gender factor
// min(max((150 - 2g) / 100, 0), 1) for scores 0 to genderMax.
inline float fbMakeUpRamp(float v, int age, int gender, int genderMax) {
    if (age < 10) return 0.0f;
    if (age <= 18 && gender <= 49) v = v * static_cast<float>(age - 10) / 8.0f;
    if (gender >= 0 && gender <= genderMax) {
        float adj = (150.0f - 2.0f * static_cast<float>(gender)) / 100.0f;
        adj = adj < 0.0f ? 0.0f : (adj > 1.0f ? 1.0f : adj);
        v = v * adj;
    }
    return v;
}

// How a generation's rules log: error lines "[%s][%d]: text" (first) or
// "[ERROR][ tag ] file: line  func()  text" (second), and the level of the adjusted-value lines.
struct FbRuleStyle {
    bool taggedErrors;
    int valueLevel;
    bool fadesAndPupils = false;  // mouth and mask fades; eye close also scales by the smaller pupil ratio
    int minCurvePoints = 1;       // fewer points refuse the curve
};

// What the reference path's analysis adds for the mouth and mask rules.
struct FbFaceFades {
    float mouth;      // the mouth effect's fade ratio, 0 outside a fade
    float mask;       // the mask effect's fade ratio
    bool wearMask;    // the wear-mask cover
};
constexpr FbRuleStyle kFirstGenRuleStyle{false, 4};

// Log settings of a rule, from its configParam_t.
class FbRuleLog {
protected:
    explicit FbRuleLog(const configParam_t* config, FbRuleStyle style = kFirstGenRuleStyle);
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void error(const char* func, int line, const char* format, ...) const __attribute__((format(printf, 4, 5)));

    std::string mLogTag;
    int32_t mLogLevel = 0;
    uint8_t mOption = 0;
    FbRuleStyle mStyle;
};

// The segment interpolator: out := p0.y + (x - p0.x) * ((p1.y - p0.y) / (p1.x - p0.x)); a vertical
// segment leaves out.
class ParamAdjustbyLinearCurve : public FbRuleLog {
public:
    explicit ParamAdjustbyLinearCurve(const configParam_t* config, FbRuleStyle style = kFirstGenRuleStyle)
        : FbRuleLog(config, style) {}
    void updateParam(float* out, float x, const KeyPonit_t* p0, const KeyPonit_t* p1) const;
};

// What a rule reads; each named class below is one of these.
enum class FbRuleKind : int {
    EyeClose, EyeCovered, FaceCovered, MouthCovered, NoseCovered, FacePose, FaceAreaSize, SlimFaceShape,
    SmallFaceShape, Race, DefaultAdjust, AgeGender, Region, VideoMode, FlashOn, AiMakeUpMode, PortraitMode, Iso,
    SkinType, SkinLuma, InputMappingCurve, WearMaskCovered,
};

// What the rules read of a request, whatever the generation's configuration record.
struct FbRuleRequest {
    bool videoReduced;   // video mode without the all-feature video
    bool flashRear;      // flash on, not the front logic
    bool aiMakeUp;       // AI make-up mode 1 or 3
    bool portrait;
    int32_t iso;
};

class UpdateParamsDecrator : public FbRuleLog {
public:
    UpdateParamsDecrator(const configParam_t* config, FbRuleKind kind, FbRuleStyle style = kFirstGenRuleStyle)
        : FbRuleLog(config, style), mKind(kind), mCurve(config, style) {}
    virtual ~UpdateParamsDecrator() = default;

    // The ratio form: *value *= ratio when the rule's condition holds; a 0 strength stays.
    void updateParamByRatio(float* value, FaceInfoAnalyse* face, FaceBeautyConfigParam_t* cfg, float ratio) const;
    // The curve form over count points in increasing x.
    void updateParamByCurve(float* value, FaceInfoAnalyse* face, FaceBeautyConfigParam_t* cfg, KeyPonit_t* points,
                            int count) const;

protected:
    // Both forms over the request's facts; a null request is a missing configuration.
    void ratioRule(float* value, const FaceInfoAnalyse* face, const FbRuleRequest* request, float ratio,
                   const FbFaceFades* fades = nullptr) const;
    void curveRule(float* value, const FaceInfoAnalyse* face, const FbRuleRequest* request, KeyPonit_t* points,
                   int count) const;

private:
    bool holds(const FaceInfoAnalyse& face, const FbRuleRequest& request) const;

    FbRuleKind mKind;
    ParamAdjustbyLinearCurve mCurve;
};

#define FB_RULE(Name, Kind)                                                                    \
    class Name : public UpdateParamsDecrator {                                                 \
    public:                                                                                    \
        explicit Name(const configParam_t* config) : UpdateParamsDecrator(config, FbRuleKind::Kind) {} \
    }
FB_RULE(UpdateParamsDecratorByEyeClose, EyeClose);
FB_RULE(UpdateParamsDecratorByEyeCovered, EyeCovered);
FB_RULE(UpdateParamsDecratorByFaceCovered, FaceCovered);
FB_RULE(UpdateParamsDecratorByMouthCovered, MouthCovered);
FB_RULE(UpdateParamsDecratorByNoseCovered, NoseCovered);
FB_RULE(UpdateParamsDecratorByFacePose, FacePose);
FB_RULE(UpdateParamsDecratorByFaceAreaSize, FaceAreaSize);
FB_RULE(UpdateParamsDecratorBySlimFaceShape, SlimFaceShape);
FB_RULE(UpdateParamsDecratorBySmallFaceShape, SmallFaceShape);
FB_RULE(UpdateParamsDecratorByRace, Race);
FB_RULE(UpdateParamsDecratorByDefaultAdjust, DefaultAdjust);
FB_RULE(UpdateParamsDecratorByAgeGender, AgeGender);
FB_RULE(UpdateParamsDecratorByRegion, Region);
FB_RULE(UpdateParamsDecratorByVideoMode, VideoMode);
FB_RULE(UpdateParamsDecratorByFlashOn, FlashOn);
FB_RULE(UpdateParamsDecratorByAiMakeUpMode, AiMakeUpMode);
FB_RULE(UpdateParamsDecratorByPortraitMode, PortraitMode);
FB_RULE(UpdateParamsDecratorByIso, Iso);
FB_RULE(UpdateParamsDecratorBySkinType, SkinType);
FB_RULE(UpdateParamsDecratorBySkinLuma, SkinLuma);
FB_RULE(UpdateParamsByInputMappingCurve, InputMappingCurve);
#undef FB_RULE
