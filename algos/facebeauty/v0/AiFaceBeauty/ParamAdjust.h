// The per-face adjustment pass: the strategy that turns each face's working record into its final
// strengths, and the adjusters it runs per feature.
#pragma once

#include <cstdint>

#include "FaceBeautyParam.h"
#include "FaceInfoAnalyse.h"
#include "UpdateParamsRules.h"

// Bundles the per-feature adjusters with one instance of each rule they draw on, so the rules are
// built once and reused for all faces. The adjusters change the strength through the pointer they
// get and return nothing; a call that had nothing to do looks the same to the caller as one that
// ran.
class ParamAdjust : public FbRuleLog {
public:
    // explicit keeps a bare config pointer from turning into an adjuster by accident.
    explicit ParamAdjust(const configParam_t* config);

    // Each adjusts *value of face faceIndex; subsets and faces are the request's arrays.
    using Subset = FaceBeautyParamSubset_t;
    using Cfg = FaceBeautyConfigParam_t;
    // The result feeds the soften argument of adjustDepouch and adjustDefolds, so for a given face
    // this call comes before those two.
    void adjustSoften(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustSkinWhiten(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustNeckSoften(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustSmallFace(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustSlimFace(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustDragChin(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustEyeEnlarge(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustEyeBright(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustPupilContrast(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustPupilBright(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustEyeSharpen(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustEyeSharpenOwn(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustShadow(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustMakeUp(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustLipPink(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustEyeBrown(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustDeblemish(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustAiMakeUp(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    void adjustUnifyColor(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);
    // soften: the face's SkinSoften after adjustSoften.
    void adjustDepouch(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg, float soften);
    // faceIndex must be a valid index into faces, as in the other strength adjusters, which form
    // faces[faceIndex] without checking it.
    void adjustDefolds(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg, float soften);
    // Decides the skin look-up table into *lut (kept when no decision is taken).
    void adjustSkinLutType(Subset* subsets, int* lut, int faceIndex, FaceInfoAnalyse* faces, Cfg* cfg);

private:
    // The ratio rules an adjuster applies in order, each with its ratio.
    struct Step {
        // Points to a rule member of the same ParamAdjust and does not own it; the step arrays
        // live on the stack for one call.
        const UpdateParamsDecrator* rule;
        // Handed unchanged to the rule's updateParamByRatio. Most steps use 0; the face shape
        // rules also get 0.45, and adjustShadow passes a computed value.
        float ratio;
    };
    // Const, because applying rules changes the strength and not this object.
    void applySteps(float* value, FaceInfoAnalyse* face, Cfg* cfg, const Step* steps, int count) const;

    UpdateParamsDecratorByEyeCovered mEyeCovered;
    UpdateParamsDecratorByFaceCovered mFaceCovered;
    UpdateParamsDecratorByMouthCovered mMouthCovered;
    UpdateParamsDecratorByNoseCovered mNoseCovered;
    // The general-purpose rule: the pouch and fold adjusters use it both to evaluate their soften
    // curve and to apply the ratio it gives.
    UpdateParamsDecratorByDefaultAdjust mDefault;
    UpdateParamsDecratorByFacePose mFacePose;
    UpdateParamsDecratorByVideoMode mVideo;
    UpdateParamsDecratorByFaceAreaSize mFaceArea;
    UpdateParamsDecratorByEyeClose mEyeClose;
    UpdateParamsDecratorByFlashOn mFlash;
    UpdateParamsDecratorBySkinLuma mSkinLuma;
    UpdateParamsDecratorBySmallFaceShape mSmallShape;
    UpdateParamsDecratorBySlimFaceShape mSlimShape;
    UpdateParamsDecratorBySkinType mSkinType;
    UpdateParamsDecratorByAiMakeUpMode mAiMakeUp;
    // The only member that the adjusters assign themselves. It outlives the call and is not kept
    // per face, so a decision made for one face is what later calls see until a new one is made.
    // Using one object from several threads would need a lock outside.
    int32_t mSceneType = 0;
};

// Interface for a whole adjustment pass over a request, in contrast to ParamAdjust, which handles
// one feature of one face. The pointers are not const, so an implementation may change all three
// objects.
class ParamAdjustStratery {
public:
    virtual void updateParameters(FaceBeautyParam* param, FaceInfoAnalyse* faces, FaceBeautyConfigParam_t* cfg) = 0;
    // Virtual, so that an implementation can be deleted through a pointer to this interface.
    virtual ~ParamAdjustStratery() = default;
};

// Callers can use it as a ParamAdjustStratery, while the logging base is inherited privately and
// stays an internal matter.
class AllFeatureParamStratery : public ParamAdjustStratery, private FbRuleLog {
public:
    explicit AllFeatureParamStratery(const configParam_t* config);
    void updateParameters(FaceBeautyParam* param, FaceInfoAnalyse* faces, FaceBeautyConfigParam_t* cfg) override;
    // Reads the stored table number without deciding anything; it is 0 on a new object.
    int skinLut() const { return mSkinLut; }

private:
    void adjustFace(FaceBeautyParam* param, int i, FaceInfoAnalyse* faces, FaceBeautyConfigParam_t* cfg);
    void adjustNoFace(FaceBeautyParam* param, FaceInfoAnalyse* faces, FaceBeautyConfigParam_t* cfg);
    // Default ratio, mapping curve, region, then (full) race and age-gender on slot s.
    void commonChain(FaceBeautyParam* param, FaceBeautyParamSubset_t& rec, float* value, int s, FaceInfoAnalyse* face,
                     FaceBeautyConfigParam_t* cfg, bool full);
    // Const and given the strengths by const reference, so logging cannot alter the result.
    void logStrengths(const char* stage, int i, const FaceBeautyParam_t& out) const;

    // Static and returning by value, so it can be called in the constructor's initialiser list,
    // before the object is complete.
    static configParam_t quiet(const configParam_t* config);

    // Declared before mQuiet and therefore constructed before it, so its initialiser must not
    // depend on mQuiet.
    ParamAdjust mAdjust;
    int32_t mSkinLut = 0;
    // Has to stay above the rules that follow: members are constructed in declaration order, so
    // only those below can be given this record once it is filled. A copy held by value, it lives
    // as long as they do.
    configParam_t mQuiet;
    UpdateParamsDecratorByDefaultAdjust mDefault;
    UpdateParamsDecratorByRace mRace;
    UpdateParamsDecratorByRegion mRegion;
    UpdateParamsDecratorByAgeGender mAgeGender;
    UpdateParamsByInputMappingCurve mMapping;
};
