/*
 * Adjusts the level of each beauty feature for one face by running it through rules for pose, face
 * area, cover, light and similar conditions. An adjuster changes the level in place, so a rule
 * works on the result of the one before it, and a level of 0 ends the adjustment at once. Most
 * adjusters are plain rule chains; the others add curves, gender factors or smoothing. Some state
 * outlives a call: the pupil brightness history per face, the scene votes, and faceDrState in the
 * caller's configuration, which adjustSoften may clear.
 */
#include "ParamAdjustRef.h"

#include <algorithm>

namespace {

// An adjuster's level-0 return and its start and end lines (level 4).
#define FB_REF_BEGIN(name)                    \
    if (value == nullptr || *value == 0.0f) return; \
    log(4, "[%s][%d]: " name " start", __func__, __LINE__)
// Expanded inside the adjuster, so __func__ gives the adjuster's name. A level of 0 has returned
// in FB_REF_BEGIN and logs neither line.
#define FB_REF_END(name) log(4, "[%s][%d]: " name " end", __func__, __LINE__)

}  // namespace

ParamAdjustRef::ParamAdjustRef(const configParam_t* c)
    : FbRuleLog(c, kRuleStyleRef),
      mEyeCovered(c), mFaceCovered(c), mMouthCovered(c), mWearMask(c), mNoseCovered(c), mDefault(c), mRace(c),
      mFacePose(c), mVideo(c), mFaceArea(c), mEyeClose(c), mFlash(c), mPortrait(c), mSkinLuma(c), mIso(c),
      mSmallShape(c), mSlimShape(c), mSkinType(c), mRegion(c), mAgeGender(c), mMapping(c), mAiMakeUp(c) {}

// Runs the rules in array order on the same value; the order of a Step list is therefore part of
// the adjuster's behaviour. The array size is deduced, so lists of different length need no count.
template <size_t N>
void ParamAdjustRef::apply(float* value, FaceInfoAnalyseRef* face, Cfg* cfg, const Step (&steps)[N]) const {
    for (const Step& s : steps) s.rule->ratioRef(value, face, cfg, s.ratio);
}

// Scales the level by (150 - 2g)/100, limited to 0..1: full up to gender 25, half at 50, nothing
// from 75. A gender outside 0..genderMax leaves the level as it is, and adj is then logged as 1.
void ParamAdjustRef::genderFactor(float* value, const FaceInfoAnalyseRef* face, int genderMax, const char* what) const {
    const int g = face->getGender();
    float adj = 1.0f;
    if (g >= 0 && g <= genderMax) {
        adj = (150.0f - 2.0f * static_cast<float>(g)) / 100.0f;
        adj = std::min(1.0f, std::max(0.0f, adj));
        *value = *value * adj;
    }
    log(4, "[%s][%d]: %s preview after *paramValue:%f; gender:%d; adj: %f, neutral female x_1: %f, x_2: %f", what,
        __LINE__, what, static_cast<double>(*value), g, static_cast<double>(adj), 25.0, 75.0);
}

// Multiplies the level by a yaw weight and a pitch weight, so either angle alone can take the
// effect out.
void ParamAdjustRef::poseFalloff(float* value, FaceInfoAnalyseRef* face, Cfg* cfg) const {
    log(4, "[%s][%d]: yaw_point0_x: %d, yaw_point1_x: %d", __func__, __LINE__, 30, 55);
    // r goes into the curve as the angle and comes back as the weight: 1 at yaw 30, 0 at 55.
    float r = face->getYaw();
    KeyPonit_t yaw[2] = {{30, 1.0f}, {55, 0.0f}};
    mFacePose.curveRef(&r, face, cfg, yaw, 2);
    *value = *value * r;
    log(4, "[%s][%d]: pitch_point0_x: %d, pitch_point1_x: %d", __func__, __LINE__, 26, 38);
    // r is loaded again because it now holds the yaw weight. Pitch falls off earlier, from 1 at 26
    // to 0 at 38.
    r = face->getPitch();
    KeyPonit_t pitch[2] = {{26, 1.0f}, {38, 0.0f}};
    mFacePose.curveRef(&r, face, cfg, pitch, 2);
    *value = *value * r;
}

// Ties an effect to the skin soften level: the weight is low at soften 0 and reaches 1 at 80, and
// the default rule then applies it to the value.
void ParamAdjustRef::byLevel(float* value, FaceInfoAnalyseRef* face, Cfg* cfg, float soften, float low) const {
    float r = soften;
    KeyPonit_t curve[3] = {{0, low}, {80, 1.0f}, {100, 1.0f}};
    mDefault.curveRef(&r, face, cfg, curve, 3);
    mDefault.ratioRef(value, face, cfg, r);
}

void ParamAdjustRef::adjustSoften(Subset* subsets, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg) {
    const double lumaRatio = cfg->faceLumaRatio;
    // Comes before the level check on purpose of order: a bright enough face clears faceDrState in
    // the shared configuration even when its soften level is 0. A luma ratio of 0.5 clears it at
    // ISO 1000 but not at ISO 2000; above 0.65 the ISO does not matter.
    if (lumaRatio > 0.65 || (lumaRatio > 0.47 && cfg->iso < 1800)) cfg->faceDrState = 0;
    if (value == nullptr || *value == 0.0f) return;
    log(4, "[%s][%d]: adjustSoften start", __func__, __LINE__);
    log(4, "[%s][%d]:  fbConfigParam->aiVideoState:%d, *paramValue:%f, fbConfigParam->faceDrState:%d, fbConfigParam.iso:%d",
        __func__, __LINE__, cfg->aiVideoState, static_cast<double>(*value), cfg->faceDrState, cfg->iso);
    // While faceDrState is still set, softening is reduced, more strongly from ISO 2501 on and
    // most with AI video. A level of 60 becomes 39.6 up to ISO 2500, and above that 21 with AI
    // video or 30 without.
    if (cfg->faceDrState >= 1) {
        if (cfg->iso < 2501)
            *value = static_cast<float>(*value * 0.66);
        else
            *value = cfg->aiVideoState > 0 ? static_cast<float>(*value * 0.35) : *value * 0.5f;
        log(4, "[%s][%d]:  after fbConfigParam->aiVideoState:%d ,*paramValue:%f", __func__, __LINE__,
            cfg->aiVideoState, static_cast<double>(*value));
    }
    if (*value != 0.0f) {
        const FbAttrAdjustCurve& c = subsets[i].attrAdjustCurve[0];
        // The level is saved because the curve call overwrites it. The points' y values are
        // already multiplied by it, so the curve yields a level, not a ratio: level 50 with ratios
        // 0.9 and 1.2 runs from 45 through 50 to 60.
        const float v = *value;
        KeyPonit_t points[6] = {{0, v * c.minParamRatio}, {c.paramT1, v * c.minParamRatio}, {c.paramT2, v},
                                {c.paramT3, v},           {c.paramT4, v * c.maxParamRatio}, {100, v * c.maxParamRatio}};
        mSkinType.curveRef(value, &faces[i], cfg, points, 6);
    }
    FB_REF_END("adjustSoften");
}

void ParamAdjustRef::adjustSkinWhiten(Subset* subsets, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg) {
    FB_REF_BEGIN("adjustSkinWhiten");
    // Runs opposite to the soften curve: the larger ratio applies up to paramT1 and the smaller
    // from paramT2. paramT3 and paramT4 are not used here.
    const FbAttrAdjustCurve& c = subsets[i].attrAdjustCurve[1];
    const float v = *value;
    KeyPonit_t points[4] = {{0, v * c.maxParamRatio}, {c.paramT1, v * c.maxParamRatio}, {c.paramT2, v * c.minParamRatio},
                            {100, v * c.minParamRatio}};
    mSkinLuma.curveRef(value, &faces[i], cfg, points, 4);
    FB_REF_END("adjustSkinWhiten");
}

// Adjusters that only chain rules, each with ratio 0 unless given.
#define FB_REF_CHAIN(Name, ...)                                                            \
    void ParamAdjustRef::Name(Subset*, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg) { \
        FB_REF_BEGIN(#Name);                                                               \
        const Step steps[] = {__VA_ARGS__};                                                \
        apply(value, &faces[i], cfg, steps);                                               \
        FB_REF_END(#Name);                                                                 \
    }
// The number beside a rule is the ratio handed to it; only the shape rules of small face and slim
// face get one other than 0. Drag chin shares small face's shape rule but passes 0. Eye enlarging
// and eyebrows check for covered eyes, while the brightening, contrast and sharpening chains check
// for closed eyes.
FB_REF_CHAIN(adjustSmallFace, {&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mSmallShape, 0.45f})
FB_REF_CHAIN(adjustSlimFace, {&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mSlimShape, 0.45f})
FB_REF_CHAIN(adjustDragChin, {&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mSmallShape, 0})
FB_REF_CHAIN(adjustEyeEnlarge, {&mVideo, 0}, {&mFlash, 0}, {&mFaceArea, 0}, {&mFacePose, 0}, {&mEyeCovered, 0})
FB_REF_CHAIN(adjustEyeBright, {&mVideo, 0}, {&mFlash, 0}, {&mFaceArea, 0}, {&mEyeClose, 0}, {&mFacePose, 0})
FB_REF_CHAIN(adjustPupilContrast, {&mVideo, 0}, {&mFlash, 0}, {&mFaceArea, 0}, {&mEyeClose, 0}, {&mFacePose, 0})
FB_REF_CHAIN(adjustEyeSharpen, {&mVideo, 0}, {&mFlash, 0}, {&mFaceArea, 0}, {&mEyeClose, 0}, {&mFacePose, 0})
FB_REF_CHAIN(adjustEyeSharpenOwn, {&mVideo, 0}, {&mFlash, 0}, {&mFaceArea, 0}, {&mEyeClose, 0}, {&mFacePose, 0})
FB_REF_CHAIN(adjustEyeBrown, {&mVideo, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mEyeCovered, 0})
FB_REF_CHAIN(adjustDeblemish, {&mVideo, 0}, {&mFaceArea, 0})
#undef FB_REF_CHAIN

void ParamAdjustRef::adjustPupilBright(Subset*, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg) {
    FB_REF_BEGIN("adjustPupilBright");
    FaceInfoAnalyseRef* face = &faces[i];
    const Step before[] = {{&mVideo, 0}, {&mFlash, 0}, {&mFaceArea, 0}, {&mEyeClose, 0}};
    apply(value, face, cfg, before);
    // The history belongs to the face index, so a face has to keep its index from frame to frame.
    // A level of 0 has already returned above and leaves the history untouched.
    float& h = mPupilBrightHistory[i];
    // Smooths over time with 15 percent of the new level: history 40 and a new level of 60 give
    // 43.
    const float s = static_cast<float>(*value * 0.15 + h * 0.85);
    // On the face's first counted frame there is nothing to blend with, so the level passes
    // unchanged and seeds the history.
    if (face->getFrame_count() == 1) {
        h = *value;
    } else {
        h = s;
        *value = s;
    }
    // Pose is applied after the smoothing, so turning the head acts at once and does not enter the
    // history.
    mFacePose.ratioRef(value, face, cfg, 0);
    FB_REF_END("adjustPupilBright");
}

void ParamAdjustRef::adjustShadow(Subset*, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg) {
    FB_REF_BEGIN("adjustShaow");
    FaceInfoAnalyseRef* face = &faces[i];
    mVideo.ratioRef(value, face, cfg, 0);
    // Shadow fades with yaw from the frontal position on, weight 1 at 0 and 0 at 35, well before
    // the make-up falloff ends at 55.
    float r = face->getYaw();
    KeyPonit_t yaw[2] = {{0, 1.0f}, {35, 0.0f}};
    mFacePose.curveRef(&r, face, cfg, yaw, 2);
    *value = *value * r;
    // r is now the yaw weight, no longer the angle, and is also passed to the pose rule as its
    // ratio.
    const Step after[] = {{&mFacePose, r}, {&mFaceArea, 0}, {&mEyeCovered, 0}, {&mWearMask, 0}};
    apply(value, face, cfg, after);
    FB_REF_END("adjustShaow");
}

void ParamAdjustRef::adjustMakeUp(Subset*, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg) {
    FB_REF_BEGIN("adjustMakeUp");
    FaceInfoAnalyseRef* face = &faces[i];
    // The limit of 100 lets the gender factor fall all the way to 0; adjustAiMakeUp stops at 50.
    genderFactor(value, face, 100, "adjustMakeUp");
    const Step before[] = {{&mVideo, 0}, {&mAiMakeUp, 0}};
    apply(value, face, cfg, before);
    poseFalloff(value, face, cfg);
    const Step after[] = {{&mFaceArea, 0}, {&mWearMask, 0}, {&mFaceCovered, 0}, {&mEyeCovered, 0}};
    apply(value, face, cfg, after);
    FB_REF_END("adjustMakeUp");
}

void ParamAdjustRef::adjustAiMakeUp(Subset*, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg) {
    FB_REF_BEGIN("adjustAiMakeUp");
    FaceInfoAnalyseRef* face = &faces[i];
    genderFactor(value, face, 50, "adjustAiMakeUp");
    mVideo.ratioRef(value, face, cfg, 0);
    // Pose and face size are plain factors here; unlike adjustMakeUp, no cover rule follows.
    poseFalloff(value, face, cfg);
    *value = *value * face->getSmallFaceRatio();
    FB_REF_END("adjustAiMakeUp");
}

void ParamAdjustRef::adjustLipPink(Subset*, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg) {
    FB_REF_BEGIN("adjustLipPink");
    const Step steps[] = {{&mVideo, 0}, {&mAiMakeUp, 0}, {&mFacePose, 0}, {&mFaceArea, 0}, {&mMouthCovered, 0}};
    apply(value, &faces[i], cfg, steps);
    // From version 12 on, pale lips get more colour. Saturation 20 gives 1.2 - 0.06 = 1.14, so
    // level 50 becomes 57; from about 67 the factor is held at 1. Saturation 0 skips the step, and
    // the result is limited to 0..100. lipHSV has four rows, so i must be 0 to 3.
    if (cfg->versionId >= 12) {
        const float sat = static_cast<float>(cfg->lipHSV[i][1]) / 100.0f;
        if (sat > 0.0f) {
            const float f = std::min(2.0f, std::max(1.0f, static_cast<float>(1.2 - 0.3 * static_cast<double>(sat))));
            *value = std::min(100.0f, std::max(0.0f, *value * f));
            log(4, "[%s][%d]: lipHsv adjust: %.2f, saturation: %.2f", __func__, __LINE__, static_cast<double>(*value),
                static_cast<double>(sat));
        }
    }
    FB_REF_END("adjustLipPink");
}

void ParamAdjustRef::adjustDepouch(Subset*, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg, float soften) {
    FB_REF_BEGIN("adjustDepouch");
    const Step steps[] = {{&mVideo, 0}, {&mFaceArea, 0}, {&mFacePose, 0}, {&mEyeCovered, 0}, {&mNoseCovered, 0}};
    apply(value, &faces[i], cfg, steps);
    // With softening at 0 eye pouch removal keeps a weight of 0.6; adjustDefolds uses 0.4 and so
    // depends more on the soften level.
    byLevel(value, &faces[i], cfg, soften, 0.6f);
    FB_REF_END("adjustDepouch");
}

void ParamAdjustRef::adjustDefolds(Subset*, float* value, int i, FaceInfoAnalyseRef* faces, Cfg* cfg, float soften) {
    FB_REF_BEGIN("adjustDefolds");
    mVideo.ratioRef(value, &faces[i], cfg, 0);
    byLevel(value, &faces[i], cfg, soften, 0.4f);
    FB_REF_END("adjustDefolds");
}

// Picks the skin LUT from a scene category. The scene state is not kept per face, so calls for
// different faces share it. The early returns leave *skinLut and the votes as they were.
void ParamAdjustRef::adjustSkinLutType(Subset*, int* skinLut, int, FaceInfoAnalyseRef* faces, Cfg* cfg) {
    log(4, "[%s][%d]: adjustSkinLutType start", __func__, __LINE__);
    if (skinLut == nullptr || faces == nullptr || cfg == nullptr) return;
    if (cfg->versionId < 12 || cfg->isFrontCamera == 0) {
        log(4, "[%s][%d]: not adjust SkinLutType, versionId: %d, isFrontCamera: %d", __func__, __LINE__, cfg->versionId,
            cfg->isFrontCamera);
        return;
    }
    // Goes on only if the whiten type flag is disabled or its value is 1.
    if (cfg->whitenTypeFlag.enable != 0 && cfg->whitenTypeFlag.value != 1) {
        log(4, "[%s][%d]: no adjust SkinLutType, whitenType_flag: {%d, %d}", __func__, __LINE__,
            cfg->whitenTypeFlag.enable, cfg->whitenTypeFlag.value);
        return;
    }
    const float L = cfg->faceLumaRatio;
    const int T = cfg->colorTemperature;
    log(4, "[%s][%d]: faceLumaRatio: %.2f, colorTemperature: %d", __func__, __LINE__, static_cast<double>(L), T);
    // Low luma wins over colour temperature: luma 0.3 at 5000 is category 1, luma 0.5 at 5000 is
    // 2. Temperatures 1 to 3199 give 3; 3200 to 4500, or none, give 0.
    const int category = static_cast<double>(L) < 0.4 ? 1 : T >= 4501 ? 2 : (T >= 1 && T <= 3199) ? 3 : 0;
    // Mode 1 follows the category at once, mode 0 takes a vote, and other modes keep the last
    // scene.
    if (cfg->skinLutMode == 1) {
        mSceneType = category;
    } else if (cfg->skinLutMode == 0) {
        ++mSceneTypeVotes[category];
        // Once the frame counter reaches 21, a category with at least 11 votes becomes the scene,
        // and the lowest index is tried first. Votes are cleared only when one is found; otherwise
        // they carry over while the counter restarts at 1.
        if (mSceneVoteFrames >= 21) {
            for (int k = 0; k < 4; ++k) {
                if (mSceneTypeVotes[k] >= 11) {
                    mSceneType = k;
                    std::fill(std::begin(mSceneTypeVotes), std::end(mSceneTypeVotes), 0);
                    break;
                }
            }
            mSceneVoteFrames = 1;
        } else {
            ++mSceneVoteFrames;
        }
    }
    // Both measurements at 0 override the result above, where luma 0 has just counted as category
    // 1. Only the scene is reset; the votes remain.
    if (L == 0.0f && T == 0) {
        mSceneType = 0;
        log(4, "[%s][%d]: faceLumaRatio and colorTemperature is 0!", __func__, __LINE__);
    }
    *skinLut = mSceneType >= 1 && mSceneType <= 3 ? mSceneType : 0;
    log(4, "[%s][%d]: adjustSkinLutType end, mSceneType: %d, skinLut: %d", __func__, __LINE__, mSceneType, *skinLut);
}
