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

// Log settings of a rule, from its configParam_t.
class FbRuleLog {
protected:
    explicit FbRuleLog(const configParam_t* config);
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    std::string mLogTag;
    int32_t mLogLevel = 0;
    uint8_t mOption = 0;
};

// The segment interpolator: out := p0.y + (x - p0.x) * ((p1.y - p0.y) / (p1.x - p0.x)); a vertical
// segment leaves out.
class ParamAdjustbyLinearCurve : public FbRuleLog {
public:
    explicit ParamAdjustbyLinearCurve(const configParam_t* config) : FbRuleLog(config) {}
    void updateParam(float* out, float x, const KeyPonit_t* p0, const KeyPonit_t* p1) const;
};

// What a rule reads; each named class below is one of these.
enum class FbRuleKind : int {
    EyeClose, EyeCovered, FaceCovered, MouthCovered, NoseCovered, FacePose, FaceAreaSize, SlimFaceShape,
    SmallFaceShape, Race, DefaultAdjust, AgeGender, Region, VideoMode, FlashOn, AiMakeUpMode, PortraitMode, Iso,
    SkinType, SkinLuma, InputMappingCurve,
};

class UpdateParamsDecrator : public FbRuleLog {
public:
    UpdateParamsDecrator(const configParam_t* config, FbRuleKind kind)
        : FbRuleLog(config), mKind(kind), mCurve(config) {}
    virtual ~UpdateParamsDecrator() = default;

    // The ratio form: *value *= ratio when the rule's condition holds; a 0 strength stays.
    void updateParamByRatio(float* value, FaceInfoAnalyse* face, FaceBeautyConfigParam_t* cfg, float ratio) const;
    // The curve form over count points in increasing x.
    void updateParamByCurve(float* value, FaceInfoAnalyse* face, FaceBeautyConfigParam_t* cfg, KeyPonit_t* points,
                            int count) const;

private:
    bool holds(const FaceInfoAnalyse& face, const FaceBeautyConfigParam_t& cfg) const;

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
