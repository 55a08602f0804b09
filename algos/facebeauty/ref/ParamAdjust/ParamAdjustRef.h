// The reference path's per-feature adjusters: after the strategy's generic pass, each feature's
// own rules (conditions that switch it off, pose, gender, skin, lips, the soften level), the
// pupil smoothing over frames and the skin look-up-table vote.
#pragma once

#include <cstdint>

#include "UpdateParamsDecratorRef.h"

class ParamAdjustRef : private FbRuleLog {
public:
    explicit ParamAdjustRef(const configParam_t* config);

    using Subset = fbref::FaceBeautyParamSubset_t;
    using Cfg = fbref::FaceBeautyConfigParam_t;
    // Each adjusts *value of face faceIndex (0..3) of the frame's arrays.
    void adjustSoften(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustSkinWhiten(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustSmallFace(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustSlimFace(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustDragChin(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustEyeEnlarge(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustEyeBright(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustPupilContrast(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustPupilBright(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustEyeSharpen(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustEyeSharpenOwn(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustShadow(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustMakeUp(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustLipPink(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustEyeBrown(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustDeblemish(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    void adjustAiMakeUp(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);
    // soften: the face's current skinSoften level.
    void adjustDepouch(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg, float soften);
    void adjustDefolds(Subset* subsets, float* value, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg, float soften);
    // The frame's skin look-up-table type into *skinLut (kept when no decision is taken).
    void adjustSkinLutType(Subset* subsets, int* skinLut, int faceIndex, FaceInfoAnalyseRef* faces, Cfg* cfg);

private:
    struct Step {
        const UpdateParamsDecratorRef* rule;
        float ratio;
    };
    template <size_t N>
    void apply(float* value, FaceInfoAnalyseRef* face, Cfg* cfg, const Step (&steps)[N]) const;
    // Yaw and pitch of the make-up features: each through its falling curve, times the level.
    void poseFalloff(float* value, FaceInfoAnalyseRef* face, Cfg* cfg) const;
    // The gender factor (150 - 2g) / 100 in 0..1, for scores 0..genderMax.
    void genderFactor(float* value, const FaceInfoAnalyseRef* face, int genderMax, const char* what) const;
    // Depouch and defolds: the level times the soften level through curve (0, low), (80, 1), (100, 1).
    void byLevel(float* value, FaceInfoAnalyseRef* face, Cfg* cfg, float soften, float low) const;

    UpdateParamsDecratorByEyeCoveredRef mEyeCovered;
    UpdateParamsDecratorByFaceCoveredRef mFaceCovered;
    UpdateParamsDecratorByMouthCoveredRef mMouthCovered;
    UpdateParamsDecratorByWearMaskCoveredRef mWearMask;
    UpdateParamsDecratorByNoseCoveredRef mNoseCovered;
    UpdateParamsDecratorByDefaultAdjustRef mDefault;
    UpdateParamsDecratorByRaceRef mRace;
    UpdateParamsDecratorByFacePoseRef mFacePose;
    UpdateParamsDecratorByVideoModeRef mVideo;
    UpdateParamsDecratorByFaceAreaSizeRef mFaceArea;
    UpdateParamsDecratorByEyeCloseRef mEyeClose;
    UpdateParamsDecratorByFlashOnRef mFlash;
    UpdateParamsDecratorByPortraitModeRef mPortrait;
    UpdateParamsDecratorBySkinLumaRef mSkinLuma;
    UpdateParamsDecratorByIsoRef mIso;
    UpdateParamsDecratorBySmallFaceShapeRef mSmallShape;
    UpdateParamsDecratorBySlimFaceShapeRef mSlimShape;
    UpdateParamsDecratorBySkinTypeRef mSkinType;
    UpdateParamsDecratorByRegionRef mRegion;
    UpdateParamsDecratorByAgeGenderRef mAgeGender;
    UpdateParamsByInputMappingCurveRef mMapping;
    UpdateParamsDecratorByAiMakeUpModeRef mAiMakeUp;
    int32_t mSceneTypeVotes[4] = {};
    int32_t mSceneVoteFrames = 0;
    int32_t mSceneType = 0;
    float mPupilBrightHistory[4] = {};
};
