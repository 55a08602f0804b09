#include "UpdateParamsDecratorRef.h"

namespace {

// The configuration's facts the rules read; null without a configuration.
const FbRuleRequest* requestOf(const fbref::FaceBeautyConfigParam_t* c, FbRuleRequest* out) {
    if (c == nullptr) return nullptr;
    *out = {c->videoMode != 0 && c->videoAllFeatureFlag == 0, c->isFlashOn != 0 && c->isFrontCamera == 0,
            c->makeUpEnable == 1, c->isPortraitMode != 0, c->iso};
    return out;
}

}  // namespace

ParamAdjustbyLinearCurveRef::ParamAdjustbyLinearCurveRef(const configParam_t* config)
    : ::ParamAdjustbyLinearCurve(ruleConfigRef(config), kRuleStyleRef) {}

void ParamAdjustbyLinearCurveRef::updateParam(float* afterParam, float x, KeyPonit_t* inputPoint0,
                                              KeyPonit_t* inputPoint1) const {
    ::ParamAdjustbyLinearCurve::updateParam(afterParam, x, inputPoint0, inputPoint1);
}

void UpdateParamsDecratorRef::ratioRef(float* value, FaceInfoAnalyseRef* face, fbref::FaceBeautyConfigParam_t* config,
                                       float ratio) const {
    FbRuleRequest request;
    FbFaceFades fades{};
    if (face != nullptr)
        fades = {face->getMouthGradientIntensityRatio(), face->getMaskGradientIntensityRatio(), face->isWearMaskCover()};
    ratioRule(value, face, requestOf(config, &request), ratio, &fades);
}

void UpdateParamsDecratorRef::curveRef(float* value, FaceInfoAnalyseRef* face, fbref::FaceBeautyConfigParam_t* config,
                                       KeyPonit_t* points, int count) const {
    FbRuleRequest request;
    curveRule(value, face, requestOf(config, &request), points, count);
}

#undef FB_REF_RULE
#define FB_REF_RULE(Name, Kind, Ratio, Curve)                                                               \
    Name::Name(const configParam_t* config) : UpdateParamsDecratorRef(config, FbRuleKind::Kind) {}          \
    FB_REF_IF_##Ratio(void Name::updateParamByRatio(float* v, FaceInfoAnalyseRef* f, fbref::FaceBeautyConfigParam_t* c, \
                                                    float r) const { ratioRef(v, f, c, r); })               \
    FB_REF_IF_##Curve(void Name::updateParamByCurve(float* v, FaceInfoAnalyseRef* f, fbref::FaceBeautyConfigParam_t* c, \
                                                    KeyPonit_t* p, int n) const { curveRef(v, f, c, p, n); })
#include "UpdateParamsDecratorRef.def"
#undef FB_REF_RULE

