/*
 * Works out the beauty levels of up to four faces in two stages that share the caller's
 * FaceBeautyParamRef. updateOriginParam picks a parameter set and fills one subset per face: base
 * levels overlaid with the app's and the simulated ones, plus the ratio rows that match the ISO,
 * region, race and human type. adjustParameters then passes the subsets to the strategy, which
 * copies the base, scales it and runs the per-feature adjusters on the copy. The stages must run
 * in that order, with the subsets refilled before the next run. With no face, slot 0 alone is
 * used, with fewer features.
 */
#include "ParamStrategyRef.h"

#include <chrono>
#include <cstdarg>
#include <cmath>
#include <cstring>

#include "BeautyParamsParseRef.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"

namespace fbref {

namespace {

// Rows of the descending ISO tables: the first whose iso is below the frame's, else the last.
template <typename Row>
int isoRow(const Row (&rows)[kIsoSteps], int iso) {
    // The comparison is strict. With rows at 1600, 800 and 100, ISO 1000 takes the 800 row, but
    // ISO 800 falls through to the 100 row. The last row is never compared, so its iso value has
    // no effect on the choice.
    for (int r = 0; r + 1 < kIsoSteps; ++r)
        if (static_cast<double>(rows[r].iso) < iso) return r;
    return kIsoSteps - 1;
}

// Views the level struct as a float array, so index k is tied to the order and size of its fields.
// Moving or inserting a field silently changes which feature an index reaches, here and in the
// curve and ratio tables.
float* levelsOf(FaceBeautyParam_t& p) { return reinterpret_cast<float*>(&p); }

}  // namespace

}  // namespace fbref

using RefConfig = fbref::FaceBeautyConfigParam_t;
using RefLevels = fbref::FaceBeautyParam_t;
using RefSubset = fbref::FaceBeautyParamSubset_t;

namespace {

// Gives the generic rules a fixed log level of 2, whatever the caller asked for, and keeps the tag
// and option. A null config yields a null tag and option 0.
configParam_t quietRules(const configParam_t* c) {
    return configParam_t{c != nullptr ? c->logTag : nullptr, 2, c != nullptr ? c->option : 0};
}

}  // namespace

// The adjusters get the caller's config, the generic rules the quiet copy. Members are initialised
// in declaration order, so mRuleConfig has to be declared ahead of the rules for its contents to
// be set when they receive its address.
AllFeatureParamStrateryRef::AllFeatureParamStrateryRef(const configParam_t* c)
    : FbRuleLog(c, kRuleStyleRef),
      mAdjust(c),
      mRuleConfig(quietRules(c)),
      mDefault(&mRuleConfig),
      mRace(&mRuleConfig),
      mRegion(&mRuleConfig),
      mAgeGender(&mRuleConfig),
      mMapping(&mRuleConfig) {}

// Each rule rewrites the same float, so the order matters: the mapping curve sees the level after
// the input scale but before the region, race and age corrections.
void AllFeatureParamStrateryRef::generic(RefSubset& s, float* levels, int k, FaceInfoAnalyseRef* face,
                                         RefConfig* config, int32_t beautyEnable, bool withFace) const {
    float* v = &levels[k];
    // An exact zero leaves before any rule runs, so a feature that is off stays off.
    if (*v == 0.0f) return;
    // With beauty switched off, every other level passed in is cleared, while AI make-up still
    // goes through the rules.
    if (k != fbref::kAiMakeUp && beautyEnable == 0) {
        *v = 0.0f;
        return;
    }
    mDefault.ratioRef(v, face, config, s.inputFbParamScale[k]);
    // The four curve rows hold x1, y1, x2 and y2 for each feature. Values 40, 30, 100 and 80 at
    // index k give the points (0, 0), (40, 30) and (100, 80).
    KeyPonit_t curve[3] = {{0, 0},
                           {fbref::levelsOf(s.inputMappingCurve[0])[k], fbref::levelsOf(s.inputMappingCurve[1])[k]},
                           {fbref::levelsOf(s.inputMappingCurve[2])[k], fbref::levelsOf(s.inputMappingCurve[3])[k]}};
    mMapping.curveRef(v, face, config, curve, 3);
    mRegion.ratioRef(v, face, config, s.countryRegionRatio[k]);
    // The no-face path of updateOriginParam leaves the race and age rows at zero from its memset,
    // so they hold no usable ratios here.
    if (!withFace) return;
    mRace.ratioRef(v, face, config, s.raceAdjustRatio[k]);
    mAgeGender.ratioRef(v, face, config, s.ageGenderRegionAdjustRatio[k]);
}

// Changes the subset as well as the levels, and must run before generic, which reads the scaled
// curve. The levels restart from the base on each run but the curve does not, so a second run on
// the same subset would scale its soften points twice.
void AllFeatureParamStrateryRef::isoRatios(RefSubset& s, RefLevels& r, bool allFeatures) const {
    const fbref::IsoAdjustRatio_t& q = s.isoAdjustRatio;
    r.skinSoften *= q.softenRatio;
    r.skinWhiten *= q.skinWhitenRatio;
    r.softenSharpen *= q.softenSharpenRatio;
    // Without a face, just the first three ratios apply.
    if (allFeatures) {
        r.depouch *= q.depouchRatio;
        r.eyeWhiten *= q.eyeWhiteningRatio;
        r.eyeSharpenOwn *= q.eyeSharpenOwnRatio;
        r.shadow *= q.shadowRatio;
        r.makeUp *= q.makeUpRatio;
        r.lipsPink *= q.lipsPinkRatio;
    }
    // The order x1, y1, x2, y2 matches the rows that generic reads. A softenPoint1X of 1.5 moves a
    // first curve point from x = 40 to x = 60, for skinSoften alone.
    const float points[4] = {q.softenPoint1X, q.softenPoint1Y, q.softenPoint2X, q.softenPoint2Y};
    for (int j = 0; j < 4; ++j) s.inputMappingCurve[j].skinSoften *= points[j];
}

// Called before the scaling, after the generic pass and after the adjusters, so the three outputs
// show which step changed a level. Levels are rounded to whole numbers: 0.4 is logged as 0
// although it still counts as non-zero in generic.
void AllFeatureParamStrateryRef::logLevels(const char* when, int i, const RefLevels& r, float lumaRatio) const {
    log(3, "[%s][%d]: %s fb_params[%d], deblemish:%.0f, protectTilak:%.0f, depouch:%.0f\n", "updateParameters",
        __LINE__, when, i, double(r.deblemish), double(r.protectTilak), double(r.depouch));
    log(3, "[%s][%d]: %s fb_params[%d], pupilBright:%.0f, eyeWhiten:%.0f, pupilContrast:%.0f, eyeSharpening:%.0f\n",
        "updateParameters", __LINE__, when, i, double(r.pupilBright), double(r.eyeWhiten), double(r.pupilContrast),
        double(r.eyeSharpening));
    log(3,
        "[%s][%d]: %s fb_params[%d], skinSoften:%.0f, skinWhiten:%.0f, slimFace:%.0f, smallFace:%.0f, "
        "enlargeEyes:%.0f, shadow:%.0f, makeUp:%.0f, lipsPink:%.0f, aiMakeUp:%.0f, skinLutType:%d, faceLumaRatio:%.2f\n",
        "updateParameters", __LINE__, when, i, double(r.skinSoften), double(r.skinWhiten), double(r.slimFace),
        double(r.smallFace), double(r.enlargeEyes), double(r.shadow), double(r.makeUp), double(r.lipsPink),
        double(r.aiMakeUp), r.skinLutType, double(lumaRatio));
}

// Rebuilds the levels from the base on each call, so results do not build up over frames. mSkinLut
// is the exception: it is a member and carries over between faces and calls.
void AllFeatureParamStrateryRef::updateParameters(FaceBeautyParamRef* param, FaceInfoAnalyseRef* faces,
                                                  RefConfig* config) {
    if (param == nullptr || faces == nullptr || config == nullptr || param->faceParamSubsets == nullptr ||
        param->faceParams == nullptr) {
        error("updateParameters", __LINE__, "Param is NULL!!!");
        return;
    }
    // The count comes from the first entry, so the array needs at least one element even when no
    // face was found.
    const int n = faces[0].getFaceNum();
    log(3, "[%s][%d]: faceNum:%d", __func__, __LINE__, n);
    RefSubset* subsets = param->faceParamSubsets;
    if (n < 1) {
        RefSubset& s = subsets[0];
        RefLevels& r = param->faceParams[0];
        // Copies all the levels, though only the four in the loop below are processed. The others
        // keep their base values.
        r = s.base;
        log(3, "[%s][%d]: no face, before, skinSoften:%.0f, skinWhiten:%.0f, softenSharpen:%.0f, unifyColor:%.0f, skinLutType:%d",
            __func__, __LINE__, double(r.skinSoften), double(r.skinWhiten), double(r.softenSharpen),
            double(r.unifyColor), r.skinLutType);
        isoRatios(s, r, false);
        for (int k : {fbref::kSkinSoften, fbref::kSkinWhiten, fbref::kSoftenSharpen, fbref::kUnifyColor})
            generic(s, fbref::levelsOf(r), k, &faces[0], config, param->faceBeautyEnable, false);
        // No vote is taken without a face, so the last type held in mSkinLut is reported again.
        r.skinLutType = mSkinLut;
        log(3, "[%s][%d]: no face, after, skinSoften:%.0f, skinWhiten:%.0f, softenSharpen:%.0f, unifyColor:%.0f, skinLutType:%d",
            __func__, __LINE__, double(r.skinSoften), double(r.skinWhiten), double(r.softenSharpen),
            double(r.unifyColor), r.skinLutType);
        return;
    }
    // The arrays have four slots, so faces beyond the fourth are ignored.
    for (int i = 0; i < n && i < 4; ++i) {
        RefSubset& s = subsets[i];
        RefLevels& r = param->faceParams[i];
        FaceInfoAnalyseRef* face = &faces[i];
        r = s.base;
        logLevels("before", i, r, config->faceLumaRatio);
        // Tested on the base level, before the ISO ratio can move it away from 30. The exact
        // comparison works for whole-number levels, as the app supplies them. The config is
        // shared, so one face with another level clears the state for the faces after it too.
        if (r.skinSoften != 30.0f) config->faceDrState = 0;
        isoRatios(s, r, true);
        for (int k = 0; k < fbref::kFeatures; ++k)
            generic(s, fbref::levelsOf(r), k, face, config, param->faceBeautyEnable, true);
        logLevels("adjust", i, r, config->faceLumaRatio);
        ParamAdjustRef& a = mAdjust;
        // The adjusters get the whole arrays plus the index, and change one level in place. They
        // run after the generic pass has finished for all features of this face.
        a.adjustSoften(subsets, &r.skinSoften, i, faces, config);
        a.adjustSkinWhiten(subsets, &r.skinWhiten, i, faces, config);
        a.adjustSmallFace(subsets, &r.smallFace, i, faces, config);
        a.adjustSlimFace(subsets, &r.slimFace, i, faces, config);
        a.adjustDragChin(subsets, &r.dragChin, i, faces, config);
        a.adjustEyeEnlarge(subsets, &r.enlargeEyes, i, faces, config);
        a.adjustEyeBright(subsets, &r.eyeWhiten, i, faces, config);
        a.adjustPupilBright(subsets, &r.pupilBright, i, faces, config);
        a.adjustPupilContrast(subsets, &r.pupilContrast, i, faces, config);
        a.adjustEyeSharpen(subsets, &r.eyeSharpening, i, faces, config);
        a.adjustEyeSharpenOwn(subsets, &r.eyeSharpenOwn, i, faces, config);
        a.adjustShadow(subsets, &r.shadow, i, faces, config);
        a.adjustMakeUp(subsets, &r.makeUp, i, faces, config);
        a.adjustLipPink(subsets, &r.lipsPink, i, faces, config);
        a.adjustEyeBrown(subsets, &r.eyeBrown, i, faces, config);
        a.adjustDeblemish(subsets, &r.deblemish, i, faces, config);
        // Depouch and defolds take the soften level as adjustSoften left it, so both calls must
        // stay after that one.
        a.adjustDepouch(subsets, &r.depouch, i, faces, config, r.skinSoften);
        a.adjustDefolds(subsets, &r.defolds, i, faces, config, r.skinSoften);
        // All faces update the same member. The result is copied into this face's levels below, so
        // a change made by a later face does not reach the levels already stored for earlier ones.
        a.adjustSkinLutType(subsets, &mSkinLut, i, faces, config);
        a.adjustAiMakeUp(subsets, &r.aiMakeUp, i, faces, config);
        r.skinLutType = mSkinLut;
        logLevels("after", i, r, config->faceLumaRatio);
    }
}

// Higher numbers mean more detail: a message is dropped when its level is above the configured
// one. At logLevel 2, levels 1 and 2 are printed, 3 and 4 are not.
void ParamAdjustFactoryRef::log(int level, const char* format, ...) const {
    if (mConfig.logLevel < level) return;
    va_list args;
    va_start(args, format);
    faceinfo::logPrintV(mConfig.logTag != nullptr ? mConfig.logTag : "", level, format, args);
    va_end(args);
}

// Copies the log settings, so later changes to the caller's level or flag go unnoticed. The tag is
// copied as a pointer, and its string must outlive this object.
ParamAdjustFactoryRef::ParamAdjustFactoryRef(RefConfig* c)
    : mConfig(c != nullptr ? configParam_t{c->logTag, c->logLevel, c->traceFlag} : configParam_t{nullptr, 2, 0}) {
    // Without a config no strategy is created, and adjustParameters tests for that before using
    // it.
    if (c == nullptr) {
        log(1, "[%s][%d]: fbConfigParamPtr is NULL!!!", __func__, __LINE__);
        return;
    }
    log(3, "[%s][%d]: paramAdjustMode: %d", __func__, __LINE__, c->paramAdjustMode);
    // The strategy is given the factory's own copy of the settings, not the caller's config.
    mStrategy = new AllFeatureParamStrateryRef(&mConfig);
}

// The strategy is deleted in the body, while mConfig, whose address it was given, still exists.
ParamAdjustFactoryRef::~ParamAdjustFactoryRef() { delete mStrategy; }

// Returns -4 for a null argument and 0 otherwise. The outcome of the readers is not passed on, so
// 0 does not tell whether the file supplied any values.
int ParamAdjustFactoryRef::getClassicAndOriginalModeParamFromFile(FaceBeautyParamRef* p, fileParseInfo_t* info) {
    if (p == nullptr || p->paramSet == nullptr || p->originalParamSet == nullptr || info == nullptr) {
        log(1, "[%s][%d]: Param is NULL!!!", __func__, __LINE__);
        return -4;
    }
    // Once parsed, the sets are kept until the caller raises needParse again. Past this point both
    // are reset to the defaults, so nothing from an earlier parse remains.
    if (p->needParse == 0) return 0;
    *p->paramSet = fbref::defaultParamSet();
    *p->originalParamSet = fbref::defaultParamSet();
    const auto start = std::chrono::steady_clock::now();
    {
        // The block ends this reader's life before the second one is built on the same info.
        BeautyParamsParseRef reader(info, &mConfig);
        reader.getFacebeautyParam(p->paramSet);
        reader.printBeautyParam(p->paramSet);
        p->needParse = 0;
    }
    {
        BeautyParamsParseRef reader(info, &mConfig);
        reader.getFacebeautyOriginModeParam(p->originalParamSet);
        reader.printBeautyParam(p->originalParamSet);
        p->needParse = 0;
    }
    // The measured time includes printing both sets, not just parsing them.
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    log(3, "[%s][%d]: json parse process time = %lld", __func__, __LINE__, us);
    return 0;
}

// Writes in layers, and a later layer wins: the custom list, then the portrait levels, then the
// face shape levels. With 20 in custom slot 1 and 35 in face shape slot 4, slimFace ends at 35.
void ParamAdjustFactoryRef::updateParamByAppParam(fbref::AppFaceBeautyParam_t* app, RefLevels* L, int faceIndex,
                                                  RefConfig* config) {
    if (app == nullptr || L == nullptr || config == nullptr || app->customParams == nullptr) {
        log(1, "[%s][%d]: app param is NULL!!!", __func__, __LINE__);
        return;
    }
    // Slots 0 to 7 are read below, so at least eight are needed. A shorter list returns before any
    // layer is applied, and the levels of the parameter set stand.
    if (app->customParamNum <= 7) {
        log(1, "[%s][%d]: app param num is smaller than preset!", __func__, __LINE__);
        return;
    }
    const int32_t* c = app->customParams;
    L->skinSoften = float(c[0]);
    L->slimFace = float(c[1]);
    L->smallFace = float(c[2]);
    L->dragChin = float(c[3]);
    L->enlargeEyes = float(c[4]);
    L->narrowNose = float(c[5]);
    // One slider drives three levels.
    L->makeUp = L->eyeBrown = L->lipsPink = float(c[6]);
    L->shadow = float(c[7]);
    L->aiMakeUp = float(app->makeUpValue);
    L->narrowFace = float(app->narrowFace);
    L->fullTemple = float(app->fullTemple);
    L->squeezeZygoma = float(app->squeezeZygoma);
    L->dragHairline = float(app->dragHairline);
    L->stretchFace = float(app->stretchFace);
    // -1 keeps the level from the parameter set, whereas 0 is a real request for no whitening.
    if (app->skinWhiten != -1) L->skinWhiten = float(app->skinWhiten);
    if (app->portraitParams != nullptr && app->portraitParamNum >= 1) {
        // The four portrait levels; a shorter list gives the ones it has.
        const int n = app->portraitParamNum < 4 ? app->portraitParamNum : 4;
        float* dst[4] = {&L->skinSoften, &L->skinWhiten, &L->softenSharpen, &L->shadow};
        for (int k = 0; k < n; ++k) *dst[k] = float(app->portraitParams[k]);
        log(3, "[%s][%d]: app input param (Pro Selfie mode), Soften:%.0f, White:%.0f, Sharp:%.0f, Modelling:%.0f",
            __func__, __LINE__, double(L->skinSoften), double(L->skinWhiten), double(L->softenSharpen), double(L->shadow));
    }
    // Applies to the one face whose index matches, and only while the selector is -1. Other faces
    // keep the levels of the earlier layers.
    if (app->faceShapeParams != nullptr && app->faceShapeParamNum >= 1 && app->faceShapeSelector == -1 &&
        app->faceShapeFaceIndex == faceIndex) {
        // Levels 1 to 7; a shorter list gives the ones it has.
        float* dst[8] = {nullptr, &L->higherNose, &L->narrowNose, &L->enlargeEyes, &L->slimFace, &L->smallFace,
                         &L->cheekBone, &L->dragChin};
        const int n = app->faceShapeParamNum < 8 ? app->faceShapeParamNum : 8;
        // Slot 0 has no target, hence the start at 1. A list of five entries sets higherNose,
        // narrowNose, enlargeEyes and slimFace; a list of one sets nothing.
        for (int k = 1; k < n; ++k) *dst[k] = float(app->faceShapeParams[k]);
    }
    constexpr float kZero = 0.0001f;
    // dragChin may be negative, so its size is tested: -20 counts as in use. For the other levels
    // a negative value counts as zero.
    const bool shapeZero = L->skinSoften < kZero && L->slimFace < kZero && L->smallFace < kZero &&
                           std::fabs(L->dragChin) < kZero && L->enlargeEyes < kZero && L->narrowNose < kZero;
    // With supportMakeUp at 1, shadow and makeUp are left out of the test. If shadow is 30 and the
    // tested levels are all 0, the block below clears it; with any other supportMakeUp value, that
    // shadow level keeps everything on.
    const bool restZero = app->supportMakeUp == 1 ? L->skinWhiten < kZero
                                                  : L->shadow < kZero && L->makeUp < kZero && L->skinWhiten < kZero;
    if (shapeZero && restZero) {
        // Some of these, such as depouch and pupilBright, come from the parameter set and not from
        // the app, so they would stay active with all sliders at zero. aiMakeUp is neither tested
        // nor cleared.
        for (float* f : {&L->skinWhiten, &L->depouch, &L->pupilBright, &L->eyeWhiten, &L->softenSharpen, &L->unifyColor,
                         &L->shadow, &L->makeUp, &L->eyeBrown, &L->lipsPink})
            *f = 0.0f;
        log(3, "[%s][%d]: aiMakeupSupportUi is %d, app input param is 0!", __func__, __LINE__, app->supportMakeUp);
    }
    log(3,
        "[%s][%d]: app input param, skinSoften:%.0f, slimFace:%.0f, smallFace:%.0f, dragChin:%.0f, enlargeEyes:%.0f, "
        "narrowNose:%.0f, makeUp:%.0f, shadow:%.0f, aiMakeUp:%.0f, aiMakeupSupportUi is %d, narrowFace is :%.0f, "
        "fullTemple is %.0f, squeezeZygoma is %.0f, dragHairline is %.0f, stretchFace is %.0f, skinWhiten is %.0f",
        __func__, __LINE__, double(L->skinSoften), double(L->slimFace), double(L->smallFace), double(L->dragChin),
        double(L->enlargeEyes), double(L->narrowNose), double(L->makeUp), double(L->shadow), double(L->aiMakeUp),
        app->supportMakeUp, double(L->narrowFace), double(L->fullTemple), double(L->squeezeZygoma),
        double(L->dragHairline), double(L->stretchFace), double(L->skinWhiten));
}

// Overwrites levels by position, zeros in the command included. Called after the app's levels, so
// the command wins.
void ParamAdjustFactoryRef::updateParamBySimulateParam(RefLevels* L, fbref::FbCommand* c) {
    if (L == nullptr || c == nullptr) {
        log(1, "[%s][%d]: simulate param is NULL!!!", __func__, __LINE__);
        return;
    }
    // The order must follow the fields of the level struct, because entry k lands on level k.
    const int32_t v[] = {c->deblemish,   c->protectTilak, c->depouch,    c->pupilContrast, c->pupilBright,
                         c->eyeWhiten,   c->eyeSharpening, c->skinSoften, c->skinWhiten,    c->higherNose,
                         c->narrowNose,  c->enlargeEye,   c->slimFace,   c->smallFace,     c->cheekBone,
                         c->dragChin,    c->modelling,    c->touchup,    c->eyeBrown,      c->lipsPink,
                         c->teethWhite};
    float* f = fbref::levelsOf(*L);
    for (int k = 0; k < 21; ++k) f[k] = float(v[k]);
    const int32_t shape[] = {c->narrowFace, c->fullTemple, c->squeezeZygoma, c->dragHairline, c->stretchFace};
    // Fills levels 27 to 31. Levels 21 to 26 have no entry in the command and keep what the set or
    // the app gave them.
    for (int k = 0; k < 5; ++k) f[27 + k] = float(shape[k]);
}

void ParamAdjustFactoryRef::updateOriginParam(FaceBeautyParamRef* p, fbref::AppFaceBeautyParam_t* app,
                                              FaceInfoAnalyseRef* faces, RefConfig* config) {
    if (p == nullptr || app == nullptr || faces == nullptr || config == nullptr || p->paramSet == nullptr ||
        p->faceParamSubsets == nullptr || p->faceParams == nullptr || p->fbCommand == nullptr) {
        log(1, "[%s][%d]: Param is NULL!!!", __func__, __LINE__);
        return;
    }
    const fbref::FaceBeautyParamSet_t* set = nullptr;
    // Types 0 and 1 share one set and differ just in the log. An unknown type returns before the
    // clearing below, so the subsets and levels of the previous call remain.
    switch (config->faceBeautyType) {
        case 0: log(3, "[%s][%d]: Use default preview prarm", __func__, __LINE__); set = p->paramSet; break;
        case 1: log(3, "[%s][%d]: Use classic preview prarm", __func__, __LINE__); set = p->paramSet; break;
        case 2: log(3, "[%s][%d]: Use original preview prarm", __func__, __LINE__); set = p->originalParamSet; break;
        default:
            log(1, "[%s][%d]: Double mode beauty preview param error!!!", __func__, __LINE__);
            return;
    }
    // Both arrays must have four entries. Clearing them means that a region, race or human type
    // outside its table leaves a row of zeros instead of the previous frame's ratios.
    std::memset(p->faceParamSubsets, 0, 4 * sizeof(RefSubset));
    std::memset(p->faceParams, 0, 4 * sizeof(RefLevels));
    const int n = faces[0].getFaceNum();
    log(2, "[%s][%d]: faceNum: %d", __func__, __LINE__, n);
    fbref::FbCommand* cmd = p->fbCommand;
    // adjustParameters tests the same condition to skip the strategy, so the two must be changed
    // together.
    const bool rearPortrait = config->isFrontCamera == 0 && config->isPortraitMode != 0 && config->backAllFeatureFlag == 0;
    // The order sets the priority: the set's base first, the app's levels over it, the simulated
    // command last.
    auto common = [&](RefSubset& s, int i, int iso) {
        std::memcpy(&s.base, set->originFbParam, sizeof s.base);
        s.bp_params = set->bp_params[fbref::isoRow(set->bp_params, iso)];
        updateParamByAppParam(app, &s.base, i, config);
        if (cmd->setparam == 1) {
            updateParamBySimulateParam(&s.base, cmd);
            // Rear portrait takes its levels from bp_params and not from the base, so the command
            // has to be written here as well.
            s.bp_params.skinSoften = cmd->skinSoften;
            s.bp_params.skinWhiten = cmd->skinWhiten;
        }
        std::memcpy(s.inputFbParamScale, set->inputFbParamScale, sizeof s.inputFbParamScale);
        std::memcpy(s.inputMappingCurve, set->inputMappingCurve, sizeof s.inputMappingCurve);
    };
    // Must follow common, which fills the bp_params read here.
    auto tail = [&](RefSubset& s, int i, int iso) {
        const int isoIndex = fbref::isoRow(set->isoAdjustRatio, iso);
        s.isoAdjustRatio = set->isoAdjustRatio[isoIndex];
        log(4, "[%s][%d]: iso: %d, isoIndex: %d", __func__, __LINE__, iso, isoIndex);
        if (rearPortrait) {
            // These two are the final levels in rear portrait mode, since the strategy does not
            // run there.
            p->faceParams[i].skinSoften = float(s.bp_params.skinSoften);
            p->faceParams[i].skinWhiten = float(s.bp_params.skinWhiten);
        }
    };
    if (n < 1) {
        RefSubset& s = p->faceParamSubsets[0];
        // Without a face the ISO comes from the first entry of the face array; the loop over faces
        // uses config->iso.
        const int iso = faces[0].getIso();
        common(s, 0, iso);
        const int region = faces[0].getCountryRegionRef();
        log(3, "[%s][%d]: countryRegion: %d", __func__, __LINE__, region);
        if (region >= 0 && region < 3) std::memcpy(s.countryRegionRatio, set->countryRegionRatio[region], sizeof s.countryRegionRatio);
        tail(s, 0, iso);
        return;
    }
    for (int i = 0; i < n && i < 4; ++i) {
        RefSubset& s = p->faceParamSubsets[i];
        FaceInfoAnalyseRef& face = faces[i];
        common(s, i, config->iso);
        // A simulated attribute outside its table keeps the analysed one.
        if (cmd->setFaceAttr == 1) {
            // Written into the face object itself, so the getters below and the adjusters that
            // later receive this face work with the simulated values.
            if (cmd->raceType >= 0 && cmd->raceType < 4) face.setRaceInfo(static_cast<RaceType_t>(cmd->raceType));
            if (cmd->humanType >= 0 && cmd->humanType < 7) face.setHumanType(static_cast<HumanType_t>(cmd->humanType));
            if (cmd->countryRegion >= 0 && cmd->countryRegion < 3)
                face.setCountryRegion(static_cast<CountryRegion_t>(cmd->countryRegion));
        }
        const int region = face.getCountryRegionRef(), race = face.getRaceInfo(), human = face.getHumanType();
        log(3, "[%s][%d]: countryRegion: %d", __func__, __LINE__, region);
        if (region >= 0 && region < 3) std::memcpy(s.countryRegionRatio, set->countryRegionRatio[region], sizeof s.countryRegionRatio);
        log(3, "[%s][%d]: raceType: %d", __func__, __LINE__, race);
        if (race >= 0 && race < 4) std::memcpy(s.raceAdjustRatio, set->raceAdjustRatio[race], sizeof s.raceAdjustRatio);
        log(3, "[%s][%d]: humanType: %d", __func__, __LINE__, human);
        if (human >= 0 && human < 7) {
            std::memcpy(s.ageGenderRegionAdjustRatio, set->ageGenderRegionAdjustRatio[human], sizeof s.ageGenderRegionAdjustRatio);
            std::memcpy(s.attrAdjustCurve, set->attrAdjustCurve[human], sizeof s.attrAdjustCurve);
        }
        s.otherFbParam = set->otherFbParam;
        tail(s, i, config->iso);
    }
}

void ParamAdjustFactoryRef::adjustParameters(FaceBeautyParamRef* p, FaceInfoAnalyseRef* faces,
                                             RefConfig* config) {
    if (p == nullptr || faces == nullptr || config == nullptr || mStrategy == nullptr) {
        log(1, "[%s][%d]: Param is NULL!!!", __func__, __LINE__);
        return;
    }
    // Running the strategy would replace the levels that updateOriginParam stored for rear
    // portrait with a copy of the base.
    if (config->isFrontCamera == 0 && config->isPortraitMode != 0 && config->backAllFeatureFlag == 0) return;
    mStrategy->updateParameters(p, faces, config);
}
