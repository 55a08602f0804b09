// AllFeatureParamStratery: every face's working record through the colour-temperature and ISO
// corrections, the common chain and the adjusters.
#include "ParamAdjust.h"

#include <cstdio>
#include <cstring>

// Returns a copy at level 2, below the level 3 the traces use, for the ratio and curve helpers
// that run once per feature and face. A null config gives a null tag and option 0.
configParam_t AllFeatureParamStratery::quiet(const configParam_t* config) {
    configParam_t c = config != nullptr ? *config : configParam_t{nullptr, 0, 0};
    c.logLevel = 2;
    return c;
}

// The helpers receive the address of mQuiet, so it must be declared before them in the class:
// members are initialised in declaration order, not in the order of this list. mAdjust gets the
// caller's config with its real level.
AllFeatureParamStratery::AllFeatureParamStratery(const configParam_t* config)
    : FbRuleLog(config),
      mAdjust(config),
      mQuiet(quiet(config)),
      mDefault(&mQuiet),
      mRace(&mQuiet),
      mRegion(&mQuiet),
      mAgeGender(&mQuiet),
      mMapping(&mQuiet) {}

void AllFeatureParamStratery::logStrengths(const char* stage, int i, const FaceBeautyParam_t& out) const {
    // Returns before any formatting, since this is called three times for each face.
    if (mLogLevel < 3) return;
    const float* v = out.value;
    auto d = [v](int s) { return static_cast<double>(v[s]); };
    // The AI make-up tail differs by stage.
    char ai[48];
    if (std::strcmp(stage, "before") == 0)
        std::snprintf(ai, sizeof(ai), ": %f\n", d(kFbAiMakeUp));
    else if (std::strcmp(stage, "adjust") == 0)
        std::snprintf(ai, sizeof(ai), ": %.0f \n", d(kFbAiMakeUp));
    else
        std::snprintf(ai, sizeof(ai), ":%.0f\n", d(kFbAiMakeUp));
    log(3, "[%s][%d]: %s fb_params[%d], deblemish:%.0f, protectTilak:%.0f, depouch:%.0f\n", "updateParameters",
        __LINE__, stage, i, d(kFbDeblemish), d(kFbProtectTilak), d(kFbDepouch));
    log(3, "[%s][%d]: %s fb_params[%d], pupilBright:%.0f, eyeWhiten:%.0f, pupilContrast:%.0f, eyeSharpening:%.0f\n",
        "updateParameters", __LINE__, stage, i, d(kFbPupilBright), d(kFbEyeWhiten), d(kFbPupilContrast),
        d(kFbEyeSharpening));
    log(3,
        "[%s][%d]: %s fb_params[%d], skinSoften:%.0f, skinWhiten:%.0f, neckSoften:%.0f, higherNose:%.0f, "
        "narrowNose:%.0f, enlargeEyes:%.0f, slimFace:%.0f, smallFace:%.0f, cheekBone:%.0f, dragChin:%.0f, "
        "shadow:%.0f, makeUp:%.0f, eyeBrown:%.0f, lipsPink:%.0f, teethWhite:%.0f, softenSharpen:%.0f, "
        "eyeSharpenOwn:%.0f, defolds:%.0f, beardSharp:%.0f, unifyColor:%.0f, skinLutType:%d, aiMakeup%s",
        "updateParameters", __LINE__, stage, i, d(kFbSkinSoften), d(kFbSkinWhiten), d(kFbNeckSoften),
        d(kFbHigherNose), d(kFbNarrowNose), d(kFbEnlargeEyes), d(kFbSlimFace), d(kFbSmallFace), d(kFbCheekBone),
        d(kFbDragChin), d(kFbShadow), d(kFbMakeUp), d(kFbEyeBrown), d(kFbLipsPink), d(kFbTeethWhite),
        d(kFbSoftenSharp), d(kFbEyeSharpenOwn), d(kFbDefolds), d(kFbBeardSharp), d(kFbUnifyColor), out.skinLutType,
        ai);
}

// Runs one strength through the shared corrections in a fixed order: input scale, mapping curve,
// region, then race and age-gender when full is set. The order matters because the curve is not a
// plain factor; scaling before it picks a different point on it than scaling after.
void AllFeatureParamStratery::commonChain(FaceBeautyParam* param, FaceBeautyParamSubset_t& rec, float* value, int s,
                                          FaceInfoAnalyse* face, FaceBeautyConfigParam_t* cfg, bool full) {
    // An effect that is off stays off and skips the helpers.
    if (*value == 0.0f) return;
    // The master switch turns off all features but AI make-up, which continues through the chain
    // even when faceBeautyEnable is 0.
    if (s != kFbAiMakeUp && param->faceBeautyEnable == 0) {
        *value = 0.0f;
        return;
    }
    mDefault.updateParamByRatio(value, face, cfg, rec.inputFbParamScale[s]);
    // Builds the curve for this feature from the origin and two points; rows 0 and 1 hold x and y
    // of the first, rows 2 and 3 those of the second.
    KeyPonit_t points[3] = {{0, 0},
                            {rec.inputMappingCurve[0].value[s], rec.inputMappingCurve[1].value[s]},
                            {rec.inputMappingCurve[2].value[s], rec.inputMappingCurve[3].value[s]}};
    mMapping.updateParamByCurve(value, face, cfg, points, 3);
    mRegion.updateParamByRatio(value, face, cfg, rec.countryRegionRatio[s]);
    // The no-face record has no race or age-gender row, only zeros, so its chain has to end here.
    if (!full) return;
    mRace.updateParamByRatio(value, face, cfg, rec.raceAdjustRatio[s]);
    mAgeGender.updateParamByRatio(value, face, cfg, rec.ageGenderRegionAdjustRatio[s]);
}

namespace {

// The SkinSoften mapping points scaled by the ISO row's soften point factors.
void scaleSoftenCurve(FaceBeautyParamSubset_t& rec) {
    // Works on the record's own copy of the curve, and only on the soften column. It must run
    // exactly once per built record and before commonChain reads the curve: a factor of 1.2 takes
    // an x of 50 to 60, and a second run would take it to 72.
    const FbIsoAdjustRatio& iso = rec.isoAdjustRatio;
    rec.inputMappingCurve[0].value[kFbSkinSoften] *= iso.softenPoint1X;
    rec.inputMappingCurve[1].value[kFbSkinSoften] *= iso.softenPoint1Y;
    rec.inputMappingCurve[2].value[kFbSkinSoften] *= iso.softenPoint2X;
    rec.inputMappingCurve[3].value[kFbSkinSoften] *= iso.softenPoint2Y;
}

}  // namespace

// Computes all strengths of face i: record levels, colour temperature, ISO ratios, common chain,
// then the feature adjusters. The steps build on each other in v, which points into
// param->faceParams[i], so the result is in place when the method returns.
void AllFeatureParamStratery::adjustFace(FaceBeautyParam* param, int i, FaceInfoAnalyse* faces,
                                         FaceBeautyConfigParam_t* cfg) {
    FaceBeautyParamSubset_t* subsets = param->faceSubsets;
    FaceBeautyParamSubset_t& rec = subsets[i];
    FaceBeautyParam_t& out = param->faceParams[i];
    FaceInfoAnalyse* face = &faces[i];
    float* v = out.value;
    // Replaces the whole output entry; the record's originFbParam stays as it was for reference.
    out = rec.originFbParam;
    // The neck follows the requested skin strength, whatever neck level the record held. Copied
    // before the ISO step, so the neck gets its own ISO ratio and not the skin's as well.
    v[kFbNeckSoften] = v[kFbSkinSoften];
    logStrengths("before", i, out);
    const FlagData_t& ct = cfg->skinwhiten_colortemperature_flag;
    log(3, "[%s][%d]: adjust by colorTemperature enable: %d\n", "updateParameters", __LINE__, ct.enable);
    // Only faces with a gender score up to 49 get the whitening reduction.
    if (ct.enable != 0 && face->getGender() <= 49) {
        // Three decimal fields are packed into one number. For example 51005000 splits into a
        // reduction of 5, a second one of 10 and a threshold of 5000. Whitening 60 then becomes 55
        // at a colour temperature of 4800, and 45 at 5200, or at exactly 5000.
        const int V = ct.value;
        const int femaleReduce = V / 10000000;
        const int highReduce = (V % 10000000) / 100000;
        const int threshold = V % 100000;
        v[kFbSkinWhiten] -= static_cast<float>(femaleReduce);
        log(3, "[%s][%d]: skinWhiten mGender: %d, femalereduce: %d, highreduce: %d, adjust skinWhiten:%.0f\n",
            "updateParameters", __LINE__, face->getGender(), femaleReduce, highReduce,
            static_cast<double>(v[kFbSkinWhiten]));
        if (cfg->colorTemperature < threshold) {
            log(3, "[%s][%d]: colorTemperature: %d < %d, keep skinWhiten:%.0f\n", "updateParameters", __LINE__,
                cfg->colorTemperature, threshold, static_cast<double>(v[kFbSkinWhiten]));
        } else {
            v[kFbSkinWhiten] -= static_cast<float>(highReduce);
            log(3, "[%s][%d]: colorTemperature: %d >= %d, adjust skinWhiten:%.0f\n", "updateParameters", __LINE__,
                cfg->colorTemperature, threshold, static_cast<double>(v[kFbSkinWhiten]));
        }
    }
    const FbIsoAdjustRatio& iso = rec.isoAdjustRatio;
    // ISO ratios come before the chain, so the mapping curve sees the strength already adapted to
    // the ISO. Features without a ratio here go in unchanged.
    v[kFbDepouch] *= iso.depouchRatio;
    v[kFbSkinSoften] *= iso.softenRatio;
    v[kFbNeckSoften] *= iso.neckSoftenRatio;
    v[kFbSoftenSharp] *= iso.softenSharpenRatio;
    v[kFbSkinWhiten] *= iso.skinWhitenRatio;
    v[kFbEyeWhiten] *= iso.eyeWhiteningRatio;
    v[kFbEyeSharpenOwn] *= iso.eyeSharpenOwnRatio;
    v[kFbShadow] *= iso.shadowRatio;
    v[kFbMakeUp] *= iso.makeUpRatio;
    v[kFbLipsPink] *= iso.lipsPinkRatio;
    // The soften curve's points are moved by the ISO row as well, in step with the strength scaled
    // above.
    scaleSoftenCurve(rec);
    for (int s = 0; s < kFbFeatures; ++s) commonChain(param, rec, &v[s], s, face, cfg, true);
    logStrengths("adjust", i, out);
    ParamAdjust& a = mAdjust;
    // Adjusters receive the whole arrays plus the index, not just one face. Faces are handled in
    // ascending order, so records after i have not been through scaleSoftenCurve at this point.
    a.adjustSoften(subsets, &v[kFbSkinSoften], i, faces, cfg);
    a.adjustSkinWhiten(subsets, &v[kFbSkinWhiten], i, faces, cfg);
    a.adjustNeckSoften(subsets, &v[kFbNeckSoften], i, faces, cfg);
    a.adjustSmallFace(subsets, &v[kFbSmallFace], i, faces, cfg);
    a.adjustSlimFace(subsets, &v[kFbSlimFace], i, faces, cfg);
    a.adjustDragChin(subsets, &v[kFbDragChin], i, faces, cfg);
    a.adjustEyeEnlarge(subsets, &v[kFbEnlargeEyes], i, faces, cfg);
    a.adjustEyeBright(subsets, &v[kFbEyeWhiten], i, faces, cfg);
    a.adjustPupilBright(subsets, &v[kFbPupilBright], i, faces, cfg);
    a.adjustPupilContrast(subsets, &v[kFbPupilContrast], i, faces, cfg);
    a.adjustEyeSharpen(subsets, &v[kFbEyeSharpening], i, faces, cfg);
    a.adjustEyeSharpenOwn(subsets, &v[kFbEyeSharpenOwn], i, faces, cfg);
    a.adjustShadow(subsets, &v[kFbShadow], i, faces, cfg);
    a.adjustMakeUp(subsets, &v[kFbMakeUp], i, faces, cfg);
    a.adjustLipPink(subsets, &v[kFbLipsPink], i, faces, cfg);
    a.adjustEyeBrown(subsets, &v[kFbEyeBrown], i, faces, cfg);
    a.adjustDeblemish(subsets, &v[kFbDeblemish], i, faces, cfg);
    // Depouch and defolds take the final soften strength as an extra input, so both have to stay
    // after adjustSoften.
    a.adjustDepouch(subsets, &v[kFbDepouch], i, faces, cfg, v[kFbSkinSoften]);
    a.adjustDefolds(subsets, &v[kFbDefolds], i, faces, cfg, v[kFbSkinSoften]);
    // The table type is worked out in a member, not in out, and the member keeps its value between
    // faces and calls.
    a.adjustSkinLutType(subsets, &mSkinLut, i, faces, cfg);
    a.adjustAiMakeUp(subsets, &v[kFbAiMakeUp], i, faces, cfg);
    // Replaces the type that came with the record's preset.
    out.skinLutType = mSkinLut;
    logStrengths("after", i, out);
}

// Handles only the four whole-skin strengths; the other slots of entry 0 keep the record's levels
// without correction. It expects the record that updateOriginParam builds for a face count below
// 1.
void AllFeatureParamStratery::adjustNoFace(FaceBeautyParam* param, FaceInfoAnalyse* faces,
                                           FaceBeautyConfigParam_t* cfg) {
    FaceBeautyParamSubset_t& rec = param->faceSubsets[0];
    FaceBeautyParam_t& out = param->faceParams[0];
    float* v = out.value;
    out = rec.originFbParam;
    log(3, "[%s][%d]: no face, before, skinSoften:%.0f, skinWhiten:%.0f, softenSharpen:%.0f, unifyColor:%.0f, skinLutType:%d",
        "updateParameters", __LINE__, static_cast<double>(v[kFbSkinSoften]), static_cast<double>(v[kFbSkinWhiten]),
        static_cast<double>(v[kFbSoftenSharp]), static_cast<double>(v[kFbUnifyColor]), out.skinLutType);
    // Unify colour has no ISO ratio, so only three of the four strengths are scaled before the
    // chain.
    v[kFbSkinSoften] *= rec.isoAdjustRatio.softenRatio;
    v[kFbSkinWhiten] *= rec.isoAdjustRatio.skinWhitenRatio;
    v[kFbSoftenSharp] *= rec.isoAdjustRatio.softenSharpenRatio;
    scaleSoftenCurve(rec);
    for (int s : {kFbSkinSoften, kFbSkinWhiten, kFbSoftenSharp, kFbUnifyColor})
        commonChain(param, rec, &v[s], s, &faces[0], cfg, false);
    // No adjuster picks a type without a face, so this takes whatever mSkinLut currently holds,
    // which can be the type of the last face processed.
    out.skinLutType = mSkinLut;
    log(3, "[%s][%d]: no face, after, skinSoften:%.0f, skinWhiten:%.0f, softenSharpen:%.0f, unifyColor:%.0f, skinLutType:%d",
        "updateParameters", __LINE__, static_cast<double>(v[kFbSkinSoften]), static_cast<double>(v[kFbSkinWhiten]),
        static_cast<double>(v[kFbSoftenSharp]), static_cast<double>(v[kFbUnifyColor]), out.skinLutType);
}

// Needs records freshly built by updateOriginParam. Calling it again on the same records would
// scale their soften curves a second time.
void AllFeatureParamStratery::updateParameters(FaceBeautyParam* param, FaceInfoAnalyse* faces,
                                               FaceBeautyConfigParam_t* cfg) {
    if (param == nullptr || faces == nullptr || cfg == nullptr || param->faceSubsets == nullptr ||
        param->faceParams == nullptr) {
        log(1, "[%s][%d]: Param is NULL!!!", __func__, __LINE__);
        return;
    }
    // Uses the same count and the same cap as updateOriginParam, so that each face processed has a
    // record. faces must hold at least one entry even when the count is 0.
    const int count = faces[0].getFaceNum();
    if (count < 1) {
        adjustNoFace(param, faces, cfg);
        return;
    }
    for (int i = 0; i < count && i < kFbMaxFaces; ++i) adjustFace(param, i, faces, cfg);
}
