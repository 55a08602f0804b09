/*
 * Scales one feature strength of one face at a time according to the face and the shooting
 * conditions. An adjuster typically leaves early when there is nothing to scale, may first reshape
 * the value by age, gender or a curve, and then sends it through an ordered list of rules with
 * applySteps. The value is changed in place, so each stage works on what the previous one left.
 * Softening comes before the eye-pouch and fold adjusters, which take its result as an argument.
 * The skin table choice stands apart: it picks a number from light and colour temperature and
 * remembers it between calls.
 */
#include "ParamAdjust.h"

#include <algorithm>

#include "DIZInterfaceLog.h"

namespace {

// Start and end lines of an adjuster (level 4).
#define FB_ADJ_BEGIN(name)                                                     \
    if (value == nullptr || *value == 0.0f || faces == nullptr || cfg == nullptr) return; \
    log(4, "[%s][%d]: " name " start", __func__, __LINE__)
// The counterpart of FB_ADJ_BEGIN, which hides a return: a strength of exactly 0 means the feature
// is off, and the adjuster leaves without a log line. Both macros rely on the surrounding method,
// FB_ADJ_BEGIN also on its parameters being called value, faces and cfg, and must come before
// faces[i] is formed. The index i itself is not covered by the check.
#define FB_ADJ_END(name) log(4, "[%s][%d]: " name " end", __func__, __LINE__)

}  // namespace

// All rules are built from the same config. The list follows the declaration order in the class,
// which is the order C++ uses whatever is written here.
ParamAdjust::ParamAdjust(const configParam_t* config)
    : FbRuleLog(config),
      mEyeCovered(config),
      mFaceCovered(config),
      mMouthCovered(config),
      mNoseCovered(config),
      mDefault(config),
      mFacePose(config),
      mVideo(config),
      mFaceArea(config),
      mEyeClose(config),
      mFlash(config),
      mSkinLuma(config),
      mSmallShape(config),
      mSlimShape(config),
      mSkinType(config),
      mAiMakeUp(config) {}

// The rules share one value pointer, so a later rule sees the result of the earlier ones. count
// must equal the length of the steps array; whoever adds a step has to raise the literal in the
// call too.
void ParamAdjust::applySteps(float* value, FaceInfoAnalyse* face, Cfg* cfg, const Step* steps, int count) const {
    for (int k = 0; k < count; ++k) steps[k].rule->updateParamByRatio(value, face, cfg, steps[k].ratio);
}

// Works in two stages: a curve for the skin type, then a factor for the face size.
void ParamAdjust::adjustSoften(Subset* subsets, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustSoften");
    if (subsets == nullptr) return;
    FaceInfoAnalyse* face = &faces[i];
    const FbAttrAdjustCurve& c = subsets[i].attrAdjustCurve[0];
    const float v = *value;
    // Builds a curve that is flat, rises to the unchanged value, stays there and rises again. With
    // v = 50, ratios 0.9 and 1.2 and T1 to T4 of 15, 25, 60 and 70, the points are (0, 45), (15,
    // 45), (25, 50), (60, 50), (70, 60) and (100, 60). The thresholds must ascend within 0 to 100.
    KeyPonit_t points[6] = {{0, v * c.minParamRatio},  {c.paramT1, v * c.minParamRatio}, {c.paramT2, v},
                            {c.paramT3, v},            {c.paramT4, v * c.maxParamRatio}, {100, v * c.maxParamRatio}};
    mSkinType.updateParamByCurve(value, face, cfg, points, 6);
    log(4, "[%s][%d]: before face area size adjust, paramValue: %.2f", __func__, __LINE__, static_cast<double>(*value));
    float f = face->getSmallFaceRatio();
    // Ratios below 0.5 all drop to 0.25, so there is a step: a value of 40 becomes 20 at ratio 0.5
    // but 10 at 0.49.
    if (f < 0.5f) f = 0.25f;
    *value = *value * f;
    log(4, "[%s][%d]: adjustSoften end, after face area size adjust, smallFaceRatio: %.2f, smallFaceRatio: %.2f",
        __func__, __LINE__, static_cast<double>(*value), static_cast<double>(f));
}

// The age ramp runs first, so the luma curve is built around the value already reduced or kept for
// the age.
void ParamAdjust::adjustSkinWhiten(Subset* subsets, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustSkinWhiten");
    if (subsets == nullptr) return;
    FaceInfoAnalyse* face = &faces[i];
    DIZ_LOGV(ALGO_FACEBEAUTY, "  adjustSkinWhiten  before *pParamValue:%f ;age:%d", static_cast<double>(*value),
             face->getAge());
    *value = fbTeenRamp(*value, face->getAge());
    DIZ_LOGV(ALGO_FACEBEAUTY, "  adjustSkinWhiten  after *pParamValue:%f ;age:%d", static_cast<double>(*value),
             face->getAge());
    const FbAttrAdjustCurve& c = subsets[i].attrAdjustCurve[1];
    // Taken after the ramp; the points below must scale this value and not the one passed in.
    const float v = *value;
    const int t2 = fbTruncate(c.paramT2), t3 = fbTruncate(c.paramT3), t4 = fbTruncate(c.paramT4);
    // Unlike softening, this curve falls: the maximum ratio applies at the low end and the minimum
    // at the high end. The thresholds are compared as integers, so a difference only in the
    // decimals can still count as equal.
    if (!(t2 == t3 && t3 == t4)) {
        KeyPonit_t points[6] = {{0, v * c.maxParamRatio}, {c.paramT1, v * c.maxParamRatio}, {c.paramT2, v},
                                {c.paramT3, v},           {c.paramT4, v * c.minParamRatio}, {100, v * c.minParamRatio}};
        mSkinLuma.updateParamByCurve(value, face, cfg, points, 6);
    } else {
        // With T2, T3 and T4 equal, the six-point form would put three points on one position.
        // This form drops the neutral middle: v = 40, ratios 0 and 1, T1 = 65 and T2 = 75 give (0,
        // 40), (65, 40), (75, 0) and (100, 0).
        KeyPonit_t points[4] = {{0, v * c.maxParamRatio},
                                {c.paramT1, v * c.maxParamRatio},
                                {c.paramT2, v * c.minParamRatio},
                                {100, v * c.minParamRatio}};
        mSkinLuma.updateParamByCurve(value, face, cfg, points, 4);
    }
    FB_ADJ_END("adjustSkinWhiten");
}

// The unnamed first parameter is not used, so subsets may be null here, unlike in adjustSoften and
// adjustSkinWhiten.
void ParamAdjust::adjustNeckSoften(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustNeckSoften");
    const Step steps[] = {{&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mSmallShape, 0.45f}};
    applySteps(value, &faces[i], cfg, steps, 4);
    FB_ADJ_END("adjustNeckSoften");
}

void ParamAdjust::adjustSmallFace(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustSmallFace");
    const Step steps[] = {{&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mSmallShape, 0.45f}};
    applySteps(value, &faces[i], cfg, steps, 4);
    FB_ADJ_END("adjustSmallFace");
}

void ParamAdjust::adjustSlimFace(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustSlimFace");
    // Differs from adjustSmallFace in the last rule, which looks at the slim instead of the small
    // face shape, with the same ratio of 0.45.
    const Step steps[] = {{&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mSlimShape, 0.45f}};
    applySteps(value, &faces[i], cfg, steps, 4);
    FB_ADJ_END("adjustSlimFace");
}

void ParamAdjust::adjustDragChin(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustDragChin");
    // The shape rule gets ratio 0 here, where adjustSmallFace passes 0.45.
    const Step steps[] = {{&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mSmallShape, 0}};
    applySteps(value, &faces[i], cfg, steps, 4);
    FB_ADJ_END("adjustDragChin");
}

void ParamAdjust::adjustEyeEnlarge(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustEyeEnlarge");
    // The same six rules in the same order as in adjustEyeBright; a change to one list probably
    // concerns the other.
    const Step steps[] = {{&mVideo, 0},    {&mFlash, 0},    {&mFaceArea, 0},
                          {&mEyeClose, 0}, {&mFacePose, 0}, {&mEyeCovered, 0}};
    applySteps(value, &faces[i], cfg, steps, 6);
    FB_ADJ_END("adjustEyeEnlarge");
}

void ParamAdjust::adjustEyeBright(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustEyeBright");
    const Step steps[] = {{&mVideo, 0},    {&mFlash, 0},    {&mFaceArea, 0},
                          {&mEyeClose, 0}, {&mFacePose, 0}, {&mEyeCovered, 0}};
    applySteps(value, &faces[i], cfg, steps, 6);
    FB_ADJ_END("adjustEyeBright");
}

// Video, flash, face area, eye close and face pose, each switching the feature off.
#define FB_EYE_ADJUSTER(Name)                                                                          \
    void ParamAdjust::Name(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {           \
        FB_ADJ_BEGIN(#Name);                                                                           \
        const Step steps[] = {{&mVideo, 0}, {&mFlash, 0}, {&mFaceArea, 0}, {&mEyeClose, 0}, {&mFacePose, 0}}; \
        applySteps(value, &faces[i], cfg, steps, 5);                                                   \
        FB_ADJ_END(#Name);                                                                             \
    }
// Each use expands to a complete method with an identical body. Compared with adjustEyeEnlarge,
// the covered-eye rule is absent, so a feature that needs it must be written out by hand.
FB_EYE_ADJUSTER(adjustPupilContrast)
FB_EYE_ADJUSTER(adjustPupilBright)
FB_EYE_ADJUSTER(adjustEyeSharpen)
FB_EYE_ADJUSTER(adjustEyeSharpenOwn)
#undef FB_EYE_ADJUSTER

void ParamAdjust::adjustShadow(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustShaow");
    FaceInfoAnalyse* face = &faces[i];
    *value = fbMakeUpRamp(*value, face->getAge(), face->getGender(), 100);
    log(3, "[%s][%d]: adjustMakeUp  after *paramValue:%f ;age:%d; gender:%d; adj: %f, neutral female x_1: %f, x_2: %f",
        __func__, __LINE__, static_cast<double>(*value), face->getAge(), face->getGender(),
        static_cast<double>(*value), 25.0, 75.0);
    // The rules are split into two lists because the yaw factor is multiplied in between them.
    const Step before[] = {{&mVideo, 0}, {&mAiMakeUp, 0}};
    applySteps(value, face, cfg, before, 2);
    // Yaw of the first face, 1 at 0 degrees down to 0 at 35.
    float r = faces[0].getYaw();
    // mFacePose serves as curve evaluator here, working on the local r and not on the strength.
    // The yaw is that of faces[0] whichever face i is, so all faces of a request start from the
    // same angle.
    KeyPonit_t yawCurve[2] = {{0, 1.0f}, {35, 0.0f}};
    mFacePose.updateParamByCurve(&r, face, cfg, yawCurve, 2);
    *value = *value * r;
    // r is used a second time, as the ratio of the pose rule; this is why the array is built at
    // this point and not beside the first one.
    const Step after[] = {{&mFacePose, r},    {&mFaceArea, 0},    {&mEyeCovered, 0},
                          {&mMouthCovered, 0}, {&mFaceCovered, 0}};
    applySteps(value, face, cfg, after, 5);
    FB_ADJ_END("adjustShaow");
}

void ParamAdjust::adjustMakeUp(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustMakeUp");
    FaceInfoAnalyse* face = &faces[i];
    *value = fbMakeUpRamp(*value, face->getAge(), face->getGender(), 100);
    log(4, "[%s][%d]: adjustMakeUp  after *paramValue:%f ;age:%d; gender:%d; adj: %f, neutral female x_1: %f, x_2: %f",
        __func__, __LINE__, static_cast<double>(*value), face->getAge(), face->getGender(),
        static_cast<double>(*value), 25.0, 75.0);
    // The age and gender ramp has already run with 100 as its last argument, where adjustAiMakeUp
    // passes 50. A covered mouth, face or eye each has its own rule here.
    const Step steps[] = {{&mVideo, 0},        {&mAiMakeUp, 0},    {&mFacePose, 0},  {&mFaceArea, 0},
                          {&mMouthCovered, 0}, {&mFaceCovered, 0}, {&mEyeCovered, 0}};
    applySteps(value, face, cfg, steps, 7);
    FB_ADJ_END("adjustMakeUp");
}

void ParamAdjust::adjustLipPink(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustLipPink");
    FaceInfoAnalyse* face = &faces[i];
    DIZ_LOGV(ALGO_FACEBEAUTY, "  adjustLipPink  before *pParamValue:%f ;age:%d", static_cast<double>(*value),
             face->getAge());
    *value = fbTeenRamp(*value, face->getAge());
    DIZ_LOGV(ALGO_FACEBEAUTY, "  adjustLipPink  after *pParamValue:%f ;age:%d", static_cast<double>(*value),
             face->getAge());
    const Step steps[] = {{&mVideo, 0}, {&mAiMakeUp, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mMouthCovered, 0}};
    applySteps(value, face, cfg, steps, 5);
    // The range test on i protects the lip_HSV index; a face beyond kFbMaxFaces keeps the strength
    // the rules gave it.
    if (cfg->versionId >= 12 && i >= 0 && i < kFbMaxFaces) {
        const float s = static_cast<float>(cfg->lip_HSV[i][1]) / 100.0f;
        // A saturation of 0 skips the correction altogether, leaving the strength as it is.
        if (s > 0.0f) {
            // Pale lips get more colour. Saturation 20 gives s = 0.2 and f = 1.14, so a strength
            // of 50 becomes 57; at 80 the formula gives 0.96, which the lower limit lifts to 1.0,
            // so strong lips are never weakened. As s is positive, f stays below 1.2 and the upper
            // limit of 2 is not reached.
            float f = static_cast<float>(1.2 - 0.3 * static_cast<double>(s));
            f = std::min(2.0f, std::max(1.0f, f));
            *value = std::min(100.0f, std::max(0.0f, *value * f));
            log(4, "[%s][%d]: lipHsv adjust: %.2f, saturation: %.2f", __func__, __LINE__, static_cast<double>(*value),
                static_cast<double>(s));
        }
    }
    FB_ADJ_END("adjustLipPink");
}

void ParamAdjust::adjustEyeBrown(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustEyeBrown");
    const Step steps[] = {{&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mEyeCovered, 0}};
    applySteps(value, &faces[i], cfg, steps, 4);
    FB_ADJ_END("adjustEyeBrown");
}

void ParamAdjust::adjustDeblemish(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustDeblemish");
    // No pose or cover rule: only video mode and face area influence this feature.
    const Step steps[] = {{&mVideo, 0}, {&mFaceArea, 0}};
    applySteps(value, &faces[i], cfg, steps, 2);
    FB_ADJ_END("adjustDeblemish");
}

void ParamAdjust::adjustDepouch(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg, float soften) {
    FB_ADJ_BEGIN("adjustDepouch");
    FaceInfoAnalyse* face = &faces[i];
    const Step steps[] = {{&mVideo, 0}, {&mFaceArea, 0}, {&mFacePose, 0}, {&mEyeCovered, 0}, {&mNoseCovered, 0}};
    applySteps(value, face, cfg, steps, 5);
    float r = soften;
    // Ties the strength to the softening of the same face: the curve runs from 0.6 at soften 0 to
    // 1.0 at 80 and stays there up to 100. soften must therefore be the final value, not the one
    // before adjustSoften.
    KeyPonit_t curve[3] = {{0, 0.6f}, {80, 1.0f}, {100, 1.0f}};
    // Evaluates the curve in place on r; the next call then applies the resulting ratio to the
    // strength.
    mDefault.updateParamByCurve(&r, face, cfg, curve, 3);
    mDefault.updateParamByRatio(value, face, cfg, r);
    FB_ADJ_END("adjustDepouch");
}

void ParamAdjust::adjustDefolds(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg, float soften) {
    FB_ADJ_BEGIN("adjustDefolds");
    FaceInfoAnalyse* face = &faces[i];
    mVideo.updateParamByRatio(value, face, cfg, 0);
    float r = soften;
    // Starts lower than the curve in adjustDepouch, at 0.4, so weak softening holds this feature
    // back more.
    KeyPonit_t curve[3] = {{0, 0.4f}, {80, 1.0f}, {100, 1.0f}};
    mDefault.updateParamByCurve(&r, face, cfg, curve, 3);
    mDefault.updateParamByRatio(value, face, cfg, r);
    FB_ADJ_END("adjustDefolds");
}

void ParamAdjust::adjustAiMakeUp(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustMakeUp");
    FaceInfoAnalyse* face = &faces[i];
    log(4, "[%s][%d]:   adjustAiMakeUp  before *pParamValue:%f ;age:%d", __func__, __LINE__,
        static_cast<double>(*value), face->getAge());
    *value = fbMakeUpRamp(*value, face->getAge(), face->getGender(), 50);
    log(4, "[%s][%d]: adjustAiMakeUp preview after *paramValue:%f; gender:%d; adj: %f, neutral female x_1: %f, x_2: %f",
        __func__, __LINE__, static_cast<double>(*value), face->getGender(), static_cast<double>(*value), 25.0, 75.0);
    // Has no mAiMakeUp step, unlike the adjusters for make-up, shadow and lips.
    const Step steps[] = {{&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}};
    applySteps(value, face, cfg, steps, 3);
    FB_ADJ_END("adjustMakeUp");
}

void ParamAdjust::adjustUnifyColor(Subset*, float* value, int i, FaceInfoAnalyse* faces, Cfg* cfg) {
    FB_ADJ_BEGIN("adjustUnifyColor");
    mMouthCovered.updateParamByRatio(value, &faces[i], cfg, 0);
    FB_ADJ_END("adjustUnifyColor");
}

// Does not use FB_ADJ_BEGIN, since a table number of 0 is a valid input here and must not end the
// call.
void ParamAdjust::adjustSkinLutType(Subset*, int* lut, int, FaceInfoAnalyse* faces, Cfg* cfg) {
    log(4, "[%s][%d]: adjustSkinLutType start", __func__, __LINE__);
    if (lut == nullptr || faces == nullptr || cfg == nullptr) return;
    if (cfg->versionId < 12 || !cfg->isFrontCamera) {
        log(4, "[%s][%d]: not adjust SkinLutType, versionId: %d, isFrontCamera: %d", __func__, __LINE__,
            cfg->versionId, cfg->isFrontCamera ? 1 : 0);
        return;
    }
    // A set enable flag blocks the decision unless its value is 1; with enable 0 the value does
    // not matter.
    if (cfg->whitenType_flag.enable != 0 && cfg->whitenType_flag.value != 1) {
        log(4, "[%s][%d]: no adjust SkinLutType, whitenType_flag: {%d, %d}", __func__, __LINE__,
            cfg->whitenType_flag.enable, cfg->whitenType_flag.value);
        return;
    }
    const float L = cfg->faceLumaRatio;
    const int T = cfg->colorTemperature;
    log(4, "[%s][%d]: faceLumaRatio: %.2f, colorTemperature: %d", __func__, __LINE__, static_cast<double>(L), T);
    // In any other mode the scene type from an earlier call is used again, or 0 if none was
    // decided yet.
    if (cfg->skinLutDecisionMode == 1) {
        // Must be tested first: a luma ratio of 0 would otherwise fall into the dark case below
        // and select 1.
        if (L == 0.0f && T == 0) {
            mSceneType = 0;
            log(4, "[%s][%d]: faceLumaRatio and colorTemperature is 0!", __func__, __LINE__);
        } else if (static_cast<double>(L) < 0.4) {
            // Low luma wins over colour temperature: 0.3 at 5000 gives 1, while 0.6 at 5000 gives
            // 2.
            mSceneType = 1;
        } else if (T >= 4501) {
            mSceneType = 2;
        } else if (T < 3200) {
            mSceneType = 3;
        } else {
            // Reached for temperatures from 3200 to 4500, both included.
            mSceneType = 0;
        }
    }
    *lut = mSceneType >= 1 && mSceneType <= 3 ? mSceneType : 0;
    // By now *lut has been overwritten, with 0 for scene type 0; the old table number survives
    // just the early returns above.
    log(4, "[%s][%d]: mSceneType: %d, skinLut: %d", __func__, __LINE__, mSceneType, *lut);
    log(4, "[%s][%d]: adjustSkinLutType end", __func__, __LINE__);
}
