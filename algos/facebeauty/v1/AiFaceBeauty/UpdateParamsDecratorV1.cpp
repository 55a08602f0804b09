/*
 * Reduces the large request configuration to the few facts the shared rules read, then hands each
 * level to the inherited ratio or curve rule. The middle-aged rule works apart from those and
 * scales the level in place from the parameter set's own table.
 */
#include "UpdateParamsDecratorV1.h"

namespace fbv1 {

const FbRuleRequest* ruleRequestOf(const FaceBeautyConfigParam_t* c, FbRuleRequest* out) {
    // The conditions are combined here: video counts only while videoAllFeatureFlag is 0, flash
    // only outside front logic, and makeup only in modes 1 and 3.
    if (c == nullptr) return nullptr;
    *out = {c->isVideoMode != 0 && c->videoAllFeatureFlag == 0, c->isFlashOn != 0 && c->isFrontLogic == 0,
            c->aiMakeUpMode == 1 || c->aiMakeUpMode == 3, c->isPortraitMode != 0, c->iso};
    return out;
}

void UpdateParamsDecratorV1::updateParamByRatio(float* value, FaceInfoAnalyseV1* face, FaceBeautyConfigParam_t* config,
                                                float ratio) const {
    // Filled only when config is non-null; otherwise the rule receives a null request. The record
    // lives just for this call.
    FbRuleRequest request;
    ratioRule(value, face, ruleRequestOf(config, &request), ratio);
}

void UpdateParamsDecratorV1::updateParamByCurve(float* value, FaceInfoAnalyseV1* face, FaceBeautyConfigParam_t* config,
                                                KeyPonit_t* points, int count) const {
    FbRuleRequest request;
    curveRule(value, face, ruleRequestOf(config, &request), points, count);
}

void UpdateParamsDecratorByMiddleAgedV1::updateParamByRatio(float* value, FaceInfoAnalyseV1* face,
                                                            FaceBeautyConfigParam_t* config, float /*ratio*/,
                                                            const FaceBeautyParamSet_t* set) const {
    if (value == nullptr || face == nullptr || config == nullptr || set == nullptr) {
        error("updateParamByRatio", __LINE__, "pParamValue or faceInfoAnalyse or fbConfigParamPtr is NULL!!!");
        return;
    }
    if (*value == 0.0f) return;
    const int age = face->getAge();
    const int type = face->getHumanType();
    log(3, "[%s][%d]: middleAged adjust before *pParamValue:%f; age:%d, humanType:%d", __func__, __LINE__,
        static_cast<double>(*value), age, type);
    // Type 2 blends rows 2 and 0, type 3 rows 3 and 1. Other types would index outside those
    // pairs.
    if (type != 2 && type != 3) return;
    const float young = set->ageGenderRegionAdjustRatio[type][kAiFaceRetouchLevel];
    const float elder = set->ageGenderRegionAdjustRatio[type - 2][kAiFaceRetouchLevel];
    // With young 0.8 and elder 0.6, age 45 gives 0.8 - 0.2 * 5 / 10 = 0.7, so a level of 50
    // becomes 35. Ages up to 40 and from 50 on leave the level unchanged.
    if (age > 40 && age < 50) *value *= young + (elder - young) * static_cast<float>(age - 40) / 10.0f;
    log(3, "[%s][%d]: middleAged adjust *pParamValue:%f; youngRatio: %.2f, elderRatio: %.2f", __func__, __LINE__,
        static_cast<double>(*value), static_cast<double>(young), static_cast<double>(elder));
}

}  // namespace fbv1
