/*
 * Lowers, reshapes or switches off the beauty levels of one face, one method per feature. Most
 * features run a constant chain of steps, each naming a rule slot and the ratio handed to that
 * rule. Skin soften, whitening, shadow and lip colour add curves or factors computed from the face
 * and the request. The rules are created once in the constructor, shared by the feature methods
 * and released in the destructor. Depouch and defolds also depend on the soften level, so that one
 * has to be adjusted before them.
 */
#include "FeatureAdjustV1.h"

#include <algorithm>

#include "faceinfo/v0/ffd/FaceTracked.h"

namespace fbv1 {

namespace {

using Step = ParamAdjustV1::Step;
using S = ParamAdjustV1::Slot;

// The chains of the features that only switch off or scale.
constexpr Step kNeckSoften[] = {{S::kFacePose, 0}, {S::kFaceAreaSize, 0}, {S::kSmallFaceShape, 0.45f}};
constexpr Step kSmallFace[] = {{S::kVideoMode, 0}, {S::kFacePose, 0}, {S::kFaceAreaSize, 0}, {S::kSmallFaceShape, 0.45f}};
constexpr Step kSlimFace[] = {{S::kVideoMode, 0}, {S::kFacePose, 0}, {S::kFaceAreaSize, 0}, {S::kSlimFaceShape, 0.45f}};
// Shares the small-face slot with kSmallFace but passes 0 where that chain passes 0.45, so the two
// need separate tables.
constexpr Step kDragChin[] = {{S::kVideoMode, 0}, {S::kFacePose, 0}, {S::kFaceAreaSize, 0}, {S::kSmallFaceShape, 0}};
constexpr Step kEyeArea[] = {{S::kVideoMode, 0}, {S::kFlashOn, 0},  {S::kFaceAreaSize, 0},
                             {S::kEyeClose, 0},  {S::kFacePose, 0}, {S::kEyeCovered, 0}};
// The same checks as kEyeArea without the covered-eye step. Pupil and sharpening levels use this
// chain.
constexpr Step kPupil[] = {{S::kVideoMode, 0}, {S::kFlashOn, 0}, {S::kFaceAreaSize, 0}, {S::kEyeClose, 0},
                           {S::kFacePose, 0}};
// The closing part of adjustShadow, which handles video and pose itself before it gets here.
constexpr Step kShadowOff[] = {{S::kFaceAreaSize, 0}, {S::kEyeCovered, 0}, {S::kMouthCovered, 0}, {S::kFaceCovered, 0}};
constexpr Step kMakeUp[] = {{S::kVideoMode, 0},    {S::kAiMakeUpMode, 0}, {S::kFacePose, 0}, {S::kFaceAreaSize, 0},
                            {S::kMouthCovered, 0}, {S::kFaceCovered, 0},  {S::kEyeCovered, 0}};
constexpr Step kLipPink[] = {{S::kVideoMode, 0}, {S::kAiMakeUpMode, 0}, {S::kFacePose, 0}, {S::kFaceAreaSize, 0},
                             {S::kMouthCovered, 0}};
constexpr Step kEyeBrown[] = {{S::kVideoMode, 0}, {S::kFacePose, 0}, {S::kFaceAreaSize, 0}, {S::kEyeCovered, 0}};
constexpr Step kVideoOrSmall[] = {{S::kVideoMode, 0}, {S::kFaceAreaSize, 0}};
constexpr Step kDepouch[] = {{S::kVideoMode, 0}, {S::kFaceAreaSize, 0}, {S::kFacePose, 0}, {S::kEyeCovered, 0},
                             {S::kNoseCovered, 0}};
constexpr Step kVideo[] = {{S::kVideoMode, 0}};
constexpr Step kAiShape[] = {{S::kVideoMode, 0}, {S::kFacePose, 0}, {S::kFaceAreaSize, 0}};
// There is no video or face-size step here, so this feature is left alone by those two conditions.
constexpr Step kUnifyColor[] = {{S::kMouthCovered, 0}};

// Exclusive limit: ISO 3200 keeps eye retouch, 3201 switches it off.
constexpr int kEyeRetouchIsoLimit = 3200;

}  // namespace

// Uses the name config from the constructor's parameter list, so it works only there. Objects
// registered through faceinfo::track have to be released with faceinfo::untrackAndDelete.
#define FB_RULE_AT(Slot, Type) mRules[Slot] = faceinfo::track(new Type(config))

// Fills every slot of the enum. The feature methods call through mRules without a null check, so a
// new slot needs its line here too.
ParamAdjustV1::ParamAdjustV1(const configParam_t* config) : FbRuleLog(config, kRuleStyleV1) {
    FB_RULE_AT(kEyeCovered, UpdateParamsDecratorByEyeCoveredV1);
    FB_RULE_AT(kFaceCovered, UpdateParamsDecratorByFaceCoveredV1);
    FB_RULE_AT(kMouthCovered, UpdateParamsDecratorByMouthCoveredV1);
    FB_RULE_AT(kNoseCovered, UpdateParamsDecratorByNoseCoveredV1);
    FB_RULE_AT(kDefaultAdjust, UpdateParamsDecratorByDefaultAdjustV1);
    FB_RULE_AT(kRace, UpdateParamsDecratorByRaceV1);
    FB_RULE_AT(kFacePose, UpdateParamsDecratorByFacePoseV1);
    FB_RULE_AT(kVideoMode, UpdateParamsDecratorByVideoModeV1);
    FB_RULE_AT(kFaceAreaSize, UpdateParamsDecratorByFaceAreaSizeV1);
    FB_RULE_AT(kEyeClose, UpdateParamsDecratorByEyeCloseV1);
    FB_RULE_AT(kFlashOn, UpdateParamsDecratorByFlashOnV1);
    FB_RULE_AT(kPortraitMode, UpdateParamsDecratorByPortraitModeV1);
    FB_RULE_AT(kSkinLuma, UpdateParamsDecratorBySkinLumaV1);
    FB_RULE_AT(kIso, UpdateParamsDecratorByIsoV1);
    FB_RULE_AT(kSmallFaceShape, UpdateParamsDecratorBySmallFaceShapeV1);
    FB_RULE_AT(kSlimFaceShape, UpdateParamsDecratorBySlimFaceShapeV1);
    FB_RULE_AT(kSkinType, UpdateParamsDecratorBySkinTypeV1);
    FB_RULE_AT(kRegion, UpdateParamsDecratorByRegionV1);
    FB_RULE_AT(kAgeGender, UpdateParamsDecratorByAgeGenderV1);
    FB_RULE_AT(kInputMappingCurve, UpdateParamsByInputMappingCurveV1);
    FB_RULE_AT(kAiMakeUpMode, UpdateParamsDecratorByAiMakeUpModeV1);
    // Held outside the slot table through its own type, because its updateParamByRatio call takes
    // the parameter set as an additional argument.
    mMiddleAged = faceinfo::track(new UpdateParamsDecratorByMiddleAgedV1(config));
}
#undef FB_RULE_AT

ParamAdjustV1::~ParamAdjustV1() {
    for (UpdateParamsDecratorV1*& rule : mRules) faceinfo::untrackAndDelete(rule);
    faceinfo::untrackAndDelete(mMiddleAged);
}

// The face of index i, null without the array (the rules then report it).
#define FB_FACE (faces != nullptr ? &faces[i] : nullptr)
// Returns from the enclosing method, so a null level is ignored and a feature that is already off
// never reaches a ramp, curve or rule.
#define FB_LEVEL_ON                            \
    if (level == nullptr || *level == 0.0f) return

// Reshapes the level along the face's skin-type curve first, then lowers it for small faces. The
// result is the value that the depouch and defolds rules expect as soften.
void ParamAdjustV1::adjustSoften(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config) {
    FB_LEVEL_ON;
    if (records == nullptr || faces == nullptr) return;
    const FbAttrAdjustCurve& c = records[i].attrAdjustCurve[0];
    const float v = *level;
    // The curve's outputs are finished levels, not factors. With v = 30, minParamRatio 0.9 and
    // maxParamRatio 1.2 they run from 27 over a plateau of 30 up to 36.
    KeyPonit_t points[6] = {{0, c.minParamRatio * v},  {c.paramT1, c.minParamRatio * v}, {c.paramT2, v},
                            {c.paramT3, v},            {c.paramT4, c.maxParamRatio * v}, {100, c.maxParamRatio * v}};
    mRules[kSkinType]->updateParamByCurve(level, FB_FACE, config, points, 6);
    // Ratios below 0.5 are replaced by a fixed 0.25, so there is a step: level 30 becomes 15 at
    // ratio 0.5 but 7.5 at 0.49.
    const float ratio = faces[i].getSmallFaceRatio();
    *level *= ratio >= 0.5f ? ratio : 0.25f;
}

// Applies the age ramp first and the luma curve second. The curve falls with rising luma, from
// maxParamRatio down to minParamRatio, the reverse of the soften curve.
void ParamAdjustV1::adjustSkinWhiten(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config) {
    FB_LEVEL_ON;
    if (records == nullptr || faces == nullptr) return;
    *level = fbTeenRamp(*level, faces[i].getAge());
    const FbAttrAdjustCurve& c = records[i].attrAdjustCurve[1];
    // Read after the age ramp, so the curve points scale the ramped level and not the requested
    // one.
    const float v = *level;
    const int t2 = fbTruncate(c.paramT2), t3 = fbTruncate(c.paramT3), t4 = fbTruncate(c.paramT4);
    // When the last three thresholds are equal as integers, the six-point form would put three
    // points on one position. The four-point form then drops the plateau and runs straight from
    // paramT1 to paramT2.
    if (t2 != t3 || t3 != t4) {
        KeyPonit_t points[6] = {{0, c.maxParamRatio * v}, {c.paramT1, c.maxParamRatio * v}, {c.paramT2, v},
                                {c.paramT3, v},           {c.paramT4, c.minParamRatio * v}, {100, c.minParamRatio * v}};
        mRules[kSkinLuma]->updateParamByCurve(level, FB_FACE, config, points, 6);
    } else {
        // With ratios 1 and 0, thresholds 65 and 75 and a level of 40, the points are 40 up to 65
        // and 0 from 75 on.
        KeyPonit_t points[4] = {{0, c.maxParamRatio * v}, {c.paramT1, c.maxParamRatio * v},
                                {c.paramT2, c.minParamRatio * v}, {100, c.minParamRatio * v}};
        mRules[kSkinLuma]->updateParamByCurve(level, FB_FACE, config, points, 4);
    }
}

// Generates a feature method that runs one chain. The parameter records are not used, and a
// missing face array is passed on as a null face instead of ending the method.
#define FB_CHAIN(Name, Steps)                                                                      \
    void ParamAdjustV1::Name(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config) { \
        FB_LEVEL_ON;                                                                               \
        apply(level, FB_FACE, config, Steps);                                                      \
    }
FB_CHAIN(adjustNeckSoften, kNeckSoften)
FB_CHAIN(adjustSmallFace, kSmallFace)
FB_CHAIN(adjustSlimFace, kSlimFace)
FB_CHAIN(adjustDragChin, kDragChin)
FB_CHAIN(adjustEyeEnlarge, kEyeArea)
FB_CHAIN(adjustEyeBright, kEyeArea)
FB_CHAIN(adjustPupilBright, kPupil)
FB_CHAIN(adjustPupilContrast, kPupil)
FB_CHAIN(adjustEyeSharpen, kPupil)
FB_CHAIN(adjustEyeSharpenOwn, kPupil)
FB_CHAIN(adjustEyeBrown, kEyeBrown)
FB_CHAIN(adjustDeblemish, kVideoOrSmall)
FB_CHAIN(adjustUnifyColor, kUnifyColor)
#undef FB_CHAIN

void ParamAdjustV1::adjustShadow(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config) {
    // The age and gender ramp comes first, then video, yaw and last the size and covering steps.
    // The face is needed for the ramp, so a missing array ends the method before the level
    // changes.
    FB_LEVEL_ON;
    if (faces == nullptr) return;
    FaceInfoAnalyseV1* face = &faces[i];
    *level = fbMakeUpRamp(*level, face->getAge(), face->getGender(), 100);
    if (mLogLevel >= 3)
        cameraLogV1::logPrint(mLogTag.c_str(), LOG_LEVEL_DEBUG,
                              "[%s][%d]: adjustShadow after *paramValue:%f ;age:%d; gender:%d, neutral female x_1: "
                              "%f, x_2: %f",
                              __func__, __LINE__, static_cast<double>(*level), face->getAge(), face->getGender(), 25.0,
                              75.0);
    apply(level, face, config, kVideo);
    // 1 facing the camera down to 0 at 35 degrees of yaw, applied once and once more for a big pose.
    float yawFactor = face->getYaw();
    // yawFactor goes in as the yaw angle and comes back as the factor, because the rule overwrites
    // the value it looks up.
    KeyPonit_t yawCurve[2] = {{0, 1.0f}, {35, 0.0f}};
    mRules[kFacePose]->updateParamByCurve(&yawFactor, face, config, yawCurve, 2);
    *level *= yawFactor;
    // The pose rule receives the same factor as its ratio. At factor 0.5 a level of 40 is 20 after
    // the multiplication, and 10 if the big-pose condition holds as well.
    mRules[kFacePose]->updateParamByRatio(level, face, config, yawFactor);
    apply(level, face, config, kShadowOff);
}

void ParamAdjustV1::adjustMakeUp(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config) {
    FB_LEVEL_ON;
    // Age and gender are read directly from the face, so this cannot fall back to a null face as
    // the generated chain methods do.
    if (faces == nullptr) return;
    *level = fbMakeUpRamp(*level, faces[i].getAge(), faces[i].getGender(), 100);
    apply(level, &faces[i], config, kMakeUp);
}

// Ramps the level by age, runs the chain, and from version 12 on strengthens the result for lips
// of low saturation.
void ParamAdjustV1::adjustLipPink(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config) {
    FB_LEVEL_ON;
    if (faces == nullptr) return;
    *level = fbTeenRamp(*level, faces[i].getAge());
    apply(level, &faces[i], config, kLipPink);
    // The face index is checked against the size of lip_HSV before that table is read. Returning
    // here keeps the level as the chain left it.
    if (config == nullptr || config->fbVersionID < 12 || i < 0 || i >= kMaxFaces) return;
    const double s = static_cast<double>(config->lip_HSV[i][1]) / 100.0;
    // A saturation of 0 or less gives no boost, so a zeroed lip record leaves the level alone.
    if (s <= 0.0) return;
    // A stored saturation of 20 gives s = 0.2 and a factor of 1.2 - 0.06 = 1.14, so level 50
    // becomes 57. From about 67 on the factor stays at 1. The final clamp matters for high levels:
    // 95 would become 108.3 and is held at 100.
    const double factor = std::min(std::max(1.2 - 0.3 * s, 1.0), 2.0);
    *level = static_cast<float>(std::min(std::max(static_cast<double>(*level) * factor, 0.0), 100.0));
}

void ParamAdjustV1::adjustEyeRetouch(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config) {
    FB_LEVEL_ON;
    apply(level, FB_FACE, config, kVideoOrSmall);
    // Runs after the chain and needs only the request, so high ISO switches the feature off
    // whatever the face looks like.
    if (config != nullptr && config->iso > kEyeRetouchIsoLimit) *level = 0.0f;
}

// Ties a level to the strength of skin softening. The soften value is turned into a factor, atZero
// at soften 0 and 1 from soften 80 up, which is then handed to the default rule as its ratio. With
// atZero 0.6 and no softening the ratio is 0.6.
void ParamAdjustV1::softenCoupling(float* level, FaceInfoAnalyseV1* face, Cfg* config, float soften,
                                   float atZero) const {
    float factor = soften;
    KeyPonit_t curve[3] = {{0, atZero}, {80, 1.0f}, {100, 1.0f}};
    mRules[kDefaultAdjust]->updateParamByCurve(&factor, face, config, curve, 3);
    mRules[kDefaultAdjust]->updateParamByRatio(level, face, config, factor);
}

void ParamAdjustV1::adjustDepouch(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config, float soften) {
    FB_LEVEL_ON;
    apply(level, FB_FACE, config, kDepouch);
    softenCoupling(level, FB_FACE, config, soften, 0.6f);
}

void ParamAdjustV1::adjustDefolds(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config, float soften) {
    FB_LEVEL_ON;
    apply(level, FB_FACE, config, kVideo);
    // Starts from 0.4 where depouch uses 0.6, so defolds depends more strongly on softening.
    softenCoupling(level, FB_FACE, config, soften, 0.4f);
}

// Passes 50 to the age and gender ramp, where adjustMakeUp and adjustShadow pass 100.
void ParamAdjustV1::adjustAiMakeUp(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config) {
    FB_LEVEL_ON;
    if (faces == nullptr) return;
    *level = fbMakeUpRamp(*level, faces[i].getAge(), faces[i].getGender(), 50);
    apply(level, &faces[i], config, kAiShape);
}

void ParamAdjustV1::adjustAiFaceWarp(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config) {
    FB_LEVEL_ON;
    if (faces == nullptr) {
        error(__func__, __LINE__, "faceInfoResult is NULL!!!");
        return;
    }
    const int age = faces[i].getAge();
    // Ages 10 and 60 are still included; 9 and 61 switch the feature off.
    if (age < 10 || age > 60) *level = 0.0f;
    apply(level, &faces[i], config, kAiShape);
}

// Common body of the three AI face features below. They do no checks of their own, so the null and
// zero tests are made here, and errors are logged under the shared name adjustAiFace.
void ParamAdjustV1::middleAged(float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config,
                               FaceBeautyParamSet_t* set) const {
    if (level == nullptr || *level == 0.0f) return;
    if (faces == nullptr) {
        error("adjustAiFace", __LINE__, "faceInfoResult is NULL!!!");
        return;
    }
    if (mMiddleAged == nullptr) {
        error("adjustAiFace", __LINE__, "updateParamByMiddleAged is NULL!!!");
        return;
    }
    // Passes the neutral ratio 1; the parameter set goes along for the rule to use.
    mMiddleAged->updateParamByRatio(level, &faces[i], config, 1.0f, set);
}

void ParamAdjustV1::adjustAiFaceShadow(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config,
                                       FaceBeautyParamSet_t* set) {
    middleAged(level, i, faces, config, set);
}

void ParamAdjustV1::adjustAiFaceRetouch(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config,
                                        FaceBeautyParamSet_t* set) {
    middleAged(level, i, faces, config, set);
}

void ParamAdjustV1::adjustAiDeFacialShine(Subset*, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config,
                                          FaceBeautyParamSet_t* set) {
    middleAged(level, i, faces, config, set);
}

#undef FB_FACE
#undef FB_LEVEL_ON

}  // namespace fbv1
