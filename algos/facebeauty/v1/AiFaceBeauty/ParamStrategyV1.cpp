/*
 * Turns the working records into output levels. For each face the levels are copied, scaled by
 * ISO, passed one by one through a chain of ratio and curve rules, and finished by the feature
 * adjusters; a capture without a face takes a shorter path over four levels. The records have to
 * be built anew before each run, because the soften curve inside them is scaled in place. The
 * other-application adjustment stands apart: it uses a plain curve function and its own set, and
 * needs no face analysis.
 */
#include "ParamStrategyV1.h"

#include "DIZInterfaceLog.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"
#include "faceinfo/v0/ffd/FaceTracked.h"

namespace fbv1 {

namespace {

// Positions in the array that levels() gives over FaceBeautyParam_t. They must follow the member
// order of that struct, since the loops below reach a level by number while other code reaches the
// same level by name.
constexpr int kLvSkinSoften = 7;
constexpr int kLvSkinWhiten = 8;
constexpr int kLvSoftenSharpen = 22;
constexpr int kLvUnifyColor = 26;
constexpr int kLvAiMakeup = 27;
constexpr int kLvAiFaceRetouch = 35;

// The ISO ratios of a face, each on its level.
struct IsoRatio {
    float FaceBeautyParam_t::*level;
    float FbIsoAdjustRatio::*ratio;
};
// Levels without a row, such as slimFace, do not depend on ISO here.
constexpr IsoRatio kIsoRatios[] = {
    {&FaceBeautyParam_t::depouch, &FbIsoAdjustRatio::depouchRatio},
    {&FaceBeautyParam_t::skinSoften, &FbIsoAdjustRatio::softenRatio},
    {&FaceBeautyParam_t::neckSoften, &FbIsoAdjustRatio::neckSoftenRatio},
    {&FaceBeautyParam_t::softenSharpen, &FbIsoAdjustRatio::softenSharpenRatio},
    {&FaceBeautyParam_t::skinWhiten, &FbIsoAdjustRatio::skinWhitenRatio},
    {&FaceBeautyParam_t::eyeWhiten, &FbIsoAdjustRatio::eyeWhiteningRatio},
    {&FaceBeautyParam_t::eyeSharpenOwn, &FbIsoAdjustRatio::eyeSharpenOwnRatio},
    {&FaceBeautyParam_t::shadow, &FbIsoAdjustRatio::shadowRatio},
    {&FaceBeautyParam_t::makeUp, &FbIsoAdjustRatio::makeUpRatio},
    {&FaceBeautyParam_t::lipsPink, &FbIsoAdjustRatio::lipsPinkRatio},
};
// Without a face only these three.
constexpr IsoRatio kNoFaceIsoRatios[] = {
    {&FaceBeautyParam_t::skinSoften, &FbIsoAdjustRatio::softenRatio},
    {&FaceBeautyParam_t::skinWhiten, &FbIsoAdjustRatio::skinWhitenRatio},
    {&FaceBeautyParam_t::softenSharpen, &FbIsoAdjustRatio::softenSharpenRatio},
};

template <size_t N>
void applyIso(FaceBeautyParam_t& out, const FbIsoAdjustRatio& iso, const IsoRatio (&rows)[N]) {
    // The ratio multiplies the level directly: 50 with a ratio of 0.8 becomes 40. A ratio of 0
    // switches the level off for good, as the chain skips levels that are 0.
    for (const IsoRatio& r : rows) out.*r.level *= iso.*r.ratio;
}

// The skin-soften mapping points scaled by the ISO row's point factors.
void scaleSoftenCurve(FaceBeautyParamSubset_t& record) {
    // The factors are listed in the order of the curve rows: x and y of point 1, then x and y of
    // point 2. A point (50, 40) with factors 1.2 and 0.5 becomes (60, 20). A second call on the
    // same record would scale it again.
    const FbIsoAdjustRatio& iso = record.isoAdjustRatio;
    const float factors[4] = {iso.softenPoint1X, iso.softenPoint1Y, iso.softenPoint2X, iso.softenPoint2Y};
    for (int r = 0; r < 4; ++r) record.inputMappingCurve[r].skinSoften *= factors[r];
}

// Keeps the caller's tag but fixes the level at 2 for the chain's rules. A null config gives a
// null tag.
configParam_t chainLog(const configParam_t* config) {
    configParam_t c = config != nullptr ? *config : configParam_t{nullptr, 0, 0};
    c.logLevel = 2;
    return c;
}

}  // namespace

// mChainLog is set in the initialiser list, so it is complete before its address goes to the rules
// in the body, and it lives as long as they do. mAdjust gets the caller's config and with it the
// configured level.
AllFeatureParamStrateryV1::AllFeatureParamStrateryV1(const configParam_t* config)
    : FbRuleLog(config, kRuleStyleV1), mChainLog(chainLog(config)) {
    mAdjust = faceinfo::track(new ParamAdjustV1(config));
    mDefault = faceinfo::track(new UpdateParamsDecratorByDefaultAdjustV1(&mChainLog));
    mRace = faceinfo::track(new UpdateParamsDecratorByRaceV1(&mChainLog));
    mRegion = faceinfo::track(new UpdateParamsDecratorByRegionV1(&mChainLog));
    mAgeGender = faceinfo::track(new UpdateParamsDecratorByAgeGenderV1(&mChainLog));
    mMapping = faceinfo::track(new UpdateParamsByInputMappingCurveV1(&mChainLog));
}

AllFeatureParamStrateryV1::~AllFeatureParamStrateryV1() {
    faceinfo::untrackAndDelete(mAdjust);
    faceinfo::untrackAndDelete(mDefault);
    faceinfo::untrackAndDelete(mRace);
    faceinfo::untrackAndDelete(mRegion);
    faceinfo::untrackAndDelete(mAgeGender);
    faceinfo::untrackAndDelete(mMapping);
}

void AllFeatureParamStrateryV1::updateParameters(FaceBeautyParamV1* param, FaceInfoAnalyseV1* faces,
                                                 FaceBeautyConfigParam_t* config) {
    if (param == nullptr || faces == nullptr || config == nullptr || param->mSubsets == nullptr ||
        param->mFaceParams == nullptr) {
        error(__func__, __LINE__, "Param is NULL!!!");
        return;
    }
    // The set is chosen again from the same snapParamMode that built the records, so config must
    // not change in between. The temporary log settings borrow the text of mLogTag only for the
    // duration of this call.
    FaceBeautyParamSet_t* set = chooseSnapSet(param, config->snapParamMode, configParam_t{mLogTag.c_str(), mLogLevel, 0});
    if (set == nullptr) return;
    int faceNum = faces[0].getFaceNum();
    log(2, "[%s][%d]: faceNum:%d", __func__, __LINE__, faceNum);
    // Must be the same limit as in updateOriginParam, since there are no records or outputs beyond
    // it.
    if (faceNum > kMaxFaces) faceNum = kMaxFaces;
    if (faceNum < 1) {
        adjustNoFace(param, &faces[0], config);
        return;
    }
    for (int i = 0; i < faceNum; ++i) adjustFace(param, i, faces, config, set);
}

// Sends one level, at position k, through the rules in place. Each rule works on what the one
// before it left, so the order matters: the curve is read at the level after the default ratio,
// and the region, race and age ratios act on the curve's result.
void AllFeatureParamStrateryV1::chain(FaceBeautyParamSubset_t& record, float* level, int k, FaceInfoAnalyseV1* face,
                                      FaceBeautyConfigParam_t* config, bool full) const {
    mDefault->updateParamByRatio(level, face, config, record.inputFbParamScale[k]);
    // The curve starts at a fixed origin, and column k of the four rows gives the two other
    // points. Row values 30, 20, 100, 90 make the points (0, 0), (30, 20) and (100, 90).
    KeyPonit_t points[3] = {{0, 0},
                            {record.inputMappingCurve[0].levels()[k], record.inputMappingCurve[1].levels()[k]},
                            {record.inputMappingCurve[2].levels()[k], record.inputMappingCurve[3].levels()[k]}};
    mMapping->updateParamByCurve(level, face, config, points, 3);
    mRegion->updateParamByRatio(level, face, config, record.countryRegionRatio[k]);
    // Without a face the race and age rows were never filled and hold 0, so they must not be
    // applied.
    if (!full) return;
    mRace->updateParamByRatio(level, face, config, record.raceAdjustRatio[k]);
    mAgeGender->updateParamByRatio(level, face, config, record.ageGenderRegionAdjustRatio[k]);
}

void AllFeatureParamStrateryV1::adjustFace(FaceBeautyParamV1* param, int i, FaceInfoAnalyseV1* faces,
                                           FaceBeautyConfigParam_t* config, FaceBeautyParamSet_t* set) {
    FaceBeautyParamSubset_t& record = param->mSubsets[i];
    FaceBeautyParam_t& out = param->mFaceParams[i];
    FaceInfoAnalyseV1* face = &faces[i];
    out = record.levels;
    // The neck starts from the face's soften level, whatever the record holds for it. This has to
    // happen before the ISO ratios, so that the neck gets its own ratio on the unscaled value.
    out.neckSoften = out.skinSoften;
    // Colour-temperature whitening of female faces: the flag value packs the female reduction,
    // the reduction at high colour temperature and the threshold (RRHHTTTTT in decimal).
    const FlagData_t& ct = config->skinwhiten_colortemperature_flag;
    if (ct.enable != 0 && face->getGender() <= 49) {
        // A value of 30505000 splits into 3, 5 and 5000. A whitening of 40 drops to 37, and at a
        // colour temperature of 5000 or more to 32.
        const int femaleReduce = ct.value / 10000000;
        const int highReduce = (ct.value % 10000000) / 100000;
        const int threshold = ct.value % 100000;
        out.skinWhiten -= static_cast<float>(femaleReduce);
        if (config->colorTemperature >= threshold) {
            out.skinWhiten -= static_cast<float>(highReduce);
            log(3, "[%s][%d]: colorTemperature: %d >= %d, adjust skinWhiten:%.0f\n", __func__, __LINE__,
                config->colorTemperature, threshold, static_cast<double>(out.skinWhiten));
        } else {
            log(3, "[%s][%d]: colorTemperature: %d < %d, keep skinWhiten:%.0f\n", __func__, __LINE__,
                config->colorTemperature, threshold, static_cast<double>(out.skinWhiten));
        }
    }
    // Both ISO steps come before the chain, which then reads the scaled levels against the scaled
    // soften curve.
    applyIso(out, record.isoAdjustRatio, kIsoRatios);
    scaleSoftenCurve(record);
    float* levels = out.levels();
    for (int k = 0; k < kFileLevels; ++k) {
        // A level of 0 means the feature is off, and skipping it keeps the rules from turning it
        // on.
        if (levels[k] == 0.0f) continue;
        // With beauty disabled, AI makeup is the one level that still passes through the chain;
        // the others are cleared.
        if (param->beautyEnabled == 0 && k != kLvAiMakeup) {
            levels[k] = 0.0f;
            continue;
        }
        chain(record, &levels[k], k, face, config, true);
    }
    features(param, i, faces, config, set);
    if (config->isGroupPhoto != 0) {
        const float p = face->getFacePercentage();
        const int g = face->getGender();
        log(3, "[%s][%d]: %d-th, isGroupPhoto %d, gender %d, facePercentage %.4f\n", __func__, __LINE__, i,
            config->isGroupPhoto, g, static_cast<double>(p));
        // The limit depends on gender: at a percentage of 0.008 a face with gender above 49 is
        // cleared and one at 49 or below is kept, while at 0.004 both are cleared. Soften and AI
        // face retouch survive. It runs after the feature adjusters so that none of them can set a
        // cleared level again.
        if ((p <= 0.01f && g > 49) || (p <= 0.005f && g <= 49))
            for (int k = 0; k < kFileLevels; ++k)
                if (k != kLvSkinSoften && k != kLvAiFaceRetouch) levels[k] = 0.0f;
    }
    log(3, "[%s][%d]: after fb_params[%d], skinSoften:%.0f, skinWhiten:%.0f, deblemish:%.0f, eyeRetouch:%.0f",
        __func__, __LINE__, i, static_cast<double>(out.skinSoften), static_cast<double>(out.skinWhiten),
        static_cast<double>(out.deblemish), static_cast<double>(out.eyeRetouch));
}

// Each adjuster changes one output level in place. They get the whole record and face arrays
// together with i, not just the entry of this face.
void AllFeatureParamStrateryV1::features(FaceBeautyParamV1* param, int i, FaceInfoAnalyseV1* faces,
                                         FaceBeautyConfigParam_t* config, FaceBeautyParamSet_t* set) {
    FaceBeautyParamSubset_t* r = param->mSubsets;
    FaceBeautyParam_t& o = param->mFaceParams[i];
    ParamAdjustV1& a = *mAdjust;
    a.adjustSoften(r, &o.skinSoften, i, faces, config);
    a.adjustSkinWhiten(r, &o.skinWhiten, i, faces, config);
    a.adjustNeckSoften(r, &o.neckSoften, i, faces, config);
    a.adjustSmallFace(r, &o.smallFace, i, faces, config);
    a.adjustSlimFace(r, &o.slimFace, i, faces, config);
    a.adjustDragChin(r, &o.dragChin, i, faces, config);
    a.adjustEyeEnlarge(r, &o.enlargeEyes, i, faces, config);
    a.adjustEyeBright(r, &o.eyeWhiten, i, faces, config);
    a.adjustPupilBright(r, &o.pupilBright, i, faces, config);
    a.adjustPupilContrast(r, &o.pupilContrast, i, faces, config);
    a.adjustEyeSharpen(r, &o.eyeSharpening, i, faces, config);
    a.adjustEyeSharpenOwn(r, &o.eyeSharpenOwn, i, faces, config);
    a.adjustShadow(r, &o.shadow, i, faces, config);
    a.adjustMakeUp(r, &o.makeUp, i, faces, config);
    a.adjustLipPink(r, &o.lipsPink, i, faces, config);
    a.adjustEyeBrown(r, &o.eyeBrown, i, faces, config);
    a.adjustDeblemish(r, &o.deblemish, i, faces, config);
    a.adjustEyeRetouch(r, &o.eyeRetouch, i, faces, config);
    // Depouch and defolds also take the soften level by value, so adjustSoften has to run before
    // them for the finished level to be passed.
    a.adjustDepouch(r, &o.depouch, i, faces, config, o.skinSoften);
    a.adjustDefolds(r, &o.defolds, i, faces, config, o.skinSoften);
    a.adjustAiMakeUp(r, &o.aiMakeup, i, faces, config);
    a.adjustAiFaceWarp(r, &o.aiFaceWarp, i, faces, config);
    a.adjustAiFaceShadow(r, &o.aiFaceShadow, i, faces, config, set);
    a.adjustAiFaceRetouch(r, &o.aiFaceRetouch, i, faces, config, set);
    a.adjustAiDeFacialShine(r, &o.aiDeFacialShine, i, faces, config, set);
}

// Writes output 0 only, from the record that buildRecord made without a face. face is the first
// analysis entry and is passed on to the rules.
void AllFeatureParamStrateryV1::adjustNoFace(FaceBeautyParamV1* param, FaceInfoAnalyseV1* face,
                                             FaceBeautyConfigParam_t* config) {
    FaceBeautyParamSubset_t& record = param->mSubsets[0];
    FaceBeautyParam_t& out = param->mFaceParams[0];
    out = record.levels;
    log(3, "[%s][%d]: no face, before, skinSoften:%.0f, skinWhiten:%.0f, softenSharpen:%.0f, unifyColor:%.0f",
        __func__, __LINE__, static_cast<double>(out.skinSoften), static_cast<double>(out.skinWhiten),
        static_cast<double>(out.softenSharpen), static_cast<double>(out.unifyColor));
    applyIso(out, record.isoAdjustRatio, kNoFaceIsoRatios);
    scaleSoftenCurve(record);
    float* levels = out.levels();
    // unifyColor goes through the chain although it has no ISO ratio on this path. AI makeup is
    // not in the list, so the test below needs no exception for it.
    for (int k : {kLvSkinSoften, kLvSkinWhiten, kLvSoftenSharpen, kLvUnifyColor}) {
        if (levels[k] == 0.0f) continue;
        if (param->beautyEnabled == 0) {
            levels[k] = 0.0f;
            continue;
        }
        chain(record, &levels[k], k, face, config, false);
    }
    log(3, "[%s][%d]: no face, after, skinSoften:%.0f, skinWhiten:%.0f, softenSharpen:%.0f, unifyColor:%.0f",
        __func__, __LINE__, static_cast<double>(out.skinSoften), static_cast<double>(out.skinWhiten),
        static_cast<double>(out.softenSharpen), static_cast<double>(out.unifyColor));
}

// Maps a value in place along straight lines between the points. curve has to hold at least count
// points with rising x, and any rejected input leaves the value unchanged.
void updateParamByCurveV1(float* value, void* curve, int32_t count) {
    if (value == nullptr || curve == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  pParamValue or adjustCurve is NULL!!!", "", __FILE__,
                 __LINE__, __func__);
        return;
    }
    if (count < 2) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  curve need two points or more!", "", __FILE__, __LINE__,
                 __func__);
        return;
    }
    const KeyPonit_t* p = static_cast<const KeyPonit_t*>(curve);
    // A zero coordinate in the first point after the origin marks a curve that is not in use.
    if (*value == 0.0f || p[1].x == 0.0f || p[1].y == 0.0f) return;
    // Two points with x equal to y describe a curve that changes nothing, so the value is kept
    // exactly instead of going through fbTruncate.
    if (count > 2 && p[1].y == p[1].x && p[2].y == p[2].x) return;
    const float t = static_cast<float>(fbTruncate(*value));
    // Finds the first point at or beyond the value. With (0, 0), (50, 30), (100, 90) and a value
    // of 75, the second segment gives 30 + 25 * 60 / 50 = 60. A value of 120 lies past the last
    // point, so the loop ends and it stays 120.
    for (int k = 1; k < count; ++k) {
        if (p[k].x < t) continue;
        // Two points with the same x would divide by zero below.
        if (p[k].x == p[k - 1].x) return;
        *value = p[k - 1].y + (t - p[k - 1].x) * (p[k].y - p[k - 1].y) / (p[k].x - p[k - 1].x);
        DIZ_LOGI(ALGO_FACEBEAUTY, "mapping curve input adjust: %f", static_cast<double>(*value));
        return;
    }
}

void updateParameters3rd(FaceBeautyParamV1* param, FaceBeautyParam_t* values) {
    if (param == nullptr || param->mSet3rd == nullptr || values == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  Param is NULL!!!", "", __FILE__, __LINE__, __func__);
        return;
    }
    const FaceBeautyParamSet3rd& s = *param->mSet3rd;
    // A region outside the three rows uses row 0.
    const int region = param->countryRegion >= 0 && param->countryRegion <= 2 ? param->countryRegion : 0;
    struct Slot {
        int index;
        float FaceBeautyParam_t::*level;
    };
    // Only soften and whiten are adjusted; each pairs its column in the set's tables with the
    // member to change.
    for (const Slot& slot : {Slot{kFb3rdSkinSoften, &FaceBeautyParam_t::skinSoften},
                             Slot{kFb3rdSkinWhiten, &FaceBeautyParam_t::skinWhiten}}) {
        const int k = slot.index;
        float v = values->*slot.level;
        KeyPonit_t curve[3] = {{0, 0},
                               {s.inputMappingCurve[0][k], s.inputMappingCurve[1][k]},
                               {s.inputMappingCurve[2][k], s.inputMappingCurve[3][k]}};
        // The curve comes first here and the input scale after it, unlike in the chain above,
        // where the default ratio precedes the curve.
        updateParamByCurveV1(&v, curve, 3);
        // The ratios simply multiply: a curve result of 40 with scale 0.5, region 1.5 and gender
        // ratio 1 gives 30. Row 0 of the gender table serves every call, as no face analysis is
        // passed in.
        v = s.GenderAdjustRatio[0][k] * (s.countryRegionRatio[region][k] * (s.inputFbParamScale[k] * v));
        values->*slot.level = v;
    }
}

}  // namespace fbv1
