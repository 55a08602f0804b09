/*
 * Turns requested beauty levels into per-face strengths in stages that share the arrays hanging
 * off a FaceBeautyParam. getParamFromFile fills paramSet, updateOriginParam copies the rows
 * matching a face's ISO, region, race and human type into faceSubsets[i], and adjustParameters
 * hands those records to the strategy, which writes faceParams[i]. The calls must come in that
 * order, since the later ones read what the earlier ones left. For a rear-camera portrait at
 * ParamLevel 0 the record builder writes the result itself and the strategy is skipped. The 3rd
 * variants use a separate set and change one output record in place.
 */
#include "ParamAdjustFactory.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "BeautyParamsParse.h"
#include "DIZMemTrace.h"
#include "FbDefaultSets.h"
#include "ParamAdjust.h"
#include "faceinfo/FaceShared.h"
#include "glue/DIZGlueObjects.h"

namespace facebeauty {

int bpRowForIso(const FaceBeautyParamSet_t& set, int iso) {
    // The scan stops at the first hit, so rows have to run from high ISO to low for the closest
    // threshold to win. With thresholds 3200, 1600, 800, ISO 1600 takes the 800 row, because 1600
    // is not below itself.
    for (int k = 0; k < 10; ++k)
        if (set.bp_params[k].iso < iso) return k;
    // An ISO at or below all ten thresholds ends up here and shares row 0 with the highest match.
    return 0;
}

int isoRowForIso(const FaceBeautyParamSet_t& set, int iso) {
    // Converted once so that the comparison with the row's threshold is done in float; the search
    // is otherwise the one in bpRowForIso, on a table with its own thresholds.
    const float fiso = static_cast<float>(iso);
    for (int k = 0; k < 10; ++k)
        if (set.isoAdjustRatio[k].iso < fiso) return k;
    return 0;
}

}  // namespace facebeauty

namespace {

// Indexes into the set's rows, held to the rows there are.
int clampIndex(int value, int last) { return value < 0 ? 0 : (value > last ? last : value); }

// Asked in two places that must agree: buildRecord writes soften and whiten straight to faceParams
// when it holds, and adjustParameters then leaves them alone. If only one side used it, the
// strategy would overwrite those two values, or the output would stay at the zeros
// updateOriginParam put there.
bool rearPortraitRule(const FaceBeautyConfigParam_t* cfg) {
    return !cfg->isFrontCamera && cfg->isPortraitMode && cfg->ParamLevel == 0;
}

}  // namespace

ParamAdjustFactory::ParamAdjustFactory(FaceBeautyConfigParam_t* config) {
    if (config == nullptr) {
        // Goes to cameraLog directly because the members are not set yet: with mLogLevel still 0,
        // log() would drop even a level 1 message.
        cameraLog::logPrint(kFaceBeautyLogTag, LOG_LEVEL_ERROR, "[%s][%d]: fbConfigParamPtr is NULL!!!", __func__,
                            __LINE__);
        // mStrategy stays null here, which adjustParameters checks before it uses it.
        return;
    }
    // Tag, level and option are taken first because log() and the strategy's config below read
    // them.
    mLogTag = config->logTag != nullptr ? config->logTag : "";
    mLogLevel = config->logLevel;
    mOption = config->option;
    log(3, "[%s][%d]: paramAdjustMode: %d", __func__, __LINE__, config->paramAdjustMode);
    // The tag pointer refers to mLogTag's own buffer, so mLogTag must not be changed while the
    // strategy may still use it. The struct itself is gone when the constructor returns.
    const configParam_t c{mLogTag.c_str(), mLogLevel, mOption};
    mStrategy = android::glue::newTracked<AllFeatureParamStratery>(__FILE__, __LINE__, &c);
}

ParamAdjustFactory::~ParamAdjustFactory() {
    // Cast back to the type newTracked created, so the tracked delete sees the same type. This
    // runs in the destructor body, before mLogTag is destroyed, so the tag outlives the strategy.
    auto* strategy = static_cast<AllFeatureParamStratery*>(mStrategy);
    android::glue::deleteTracked(strategy, __FILE__, __LINE__);
    mStrategy = nullptr;
}

void ParamAdjustFactory::log(int level, const char* format, ...) const {
    // Lower numbers are more urgent: at mLogLevel 2 the level 1 errors pass and the level 3 traces
    // are dropped before any formatting.
    if (mLogLevel < level) return;
    va_list args;
    va_start(args, format);
    faceinfo::logPrintV(mLogTag.c_str(), level, format, args);
    va_end(args);
}

void ParamAdjustFactory::getParamFromFile(FaceBeautyParam* param, fileParseInfo_t* info) {
    if (param == nullptr || info == nullptr || param->paramSet == nullptr) {
        log(1, "[%s][%d]: Param is NULL!!!", __func__, __LINE__);
        return;
    }
    // The pending flag makes this a one-time load; a call after that returns without touching the
    // set, until someone raises the flag again.
    if (!param->paramSetPending) return;
    // Defaults go in before the parser runs, so whatever it does not write keeps a usable value.
    facebeauty::fillDefaultParamSet(param->paramSet);
    const uint64_t start = faceinfo::monotonicUs();
    configParam_t c{mLogTag.c_str(), mLogLevel, mOption};
    {
        // The inner block destroys the parser before the time is read, so the logged duration
        // includes its cleanup.
        BeautyParamsParse parser(info, &c);
        parser.getFacebeautyParam(param->paramSet);
        parser.printBeautyParam(param->paramSet);
        param->paramSetPending = false;
    }
    log(3, "[%s][%d]: json parse process time = %lld", __func__, __LINE__,
        static_cast<long long>(faceinfo::monotonicUs() - start));
}

// Same sequence as getParamFromFile, with its own set and its own pending flag, so either set can
// be loaded without the other.
void ParamAdjustFactory::getParamFromFile3rd(FaceBeautyParam* param, fileParseInfo_t* info) {
    if (param == nullptr || info == nullptr || param->paramSet3rd == nullptr) {
        log(1, "[%s][%d]: Param is NULL!!!", __func__, __LINE__);
        return;
    }
    if (!param->paramSet3rdPending) return;
    facebeauty::fillDefaultParamSet3rd(param->paramSet3rd);
    const uint64_t start = faceinfo::monotonicUs();
    // The parser gets a fixed tag and level 2 here, whatever the handle's settings; the timing
    // line below still goes through log() with the handle's own tag and level.
    configParam_t c{"snapshot_wechat_debug", 2, mOption};
    {
        BeautyParamsParse parser(info, &c);
        parser.getPreFaceBeautyParam3rd(param->paramSet3rd);
        parser.printBeautyParam3rd(param->paramSet3rd);
        param->paramSet3rdPending = false;
    }
    log(3, "[%s][%d]: json parse process time = %lld", __func__, __LINE__,
        static_cast<long long>(faceinfo::monotonicUs() - start));
}

// Writes in layers over the values already in target, and a later layer wins: app levels, then the
// four portrait values, then the per-face block, and last the rule that clears everything when
// nothing was requested. A slot that no layer touches keeps the preset from the set.
void ParamAdjustFactory::updateParamByAppParam(AppFaceBeautyParam_t* app, FaceBeautyParam_t* target, int faceIndex,
                                               FaceBeautyConfigParam_t* cfg) {
    if (app == nullptr || target == nullptr || cfg == nullptr) {
        log(1, "[%s][%d]: app param is NULL!!!", __func__, __LINE__);
        return;
    }
    // Index 7 is the highest one read below, so at least eight values are required; with fewer,
    // target is left as it was.
    if (app->appBeautyParam == nullptr || app->appBeautyParamCount <= 7) {
        log(1, "[%s][%d]: app param num is smaller than preset!", __func__, __LINE__);
        return;
    }
    const int32_t* l = app->appBeautyParam;
    float* v = target->value;
    v[kFbSkinSoften] = static_cast<float>(l[0]);
    // The rear camera takes only the soften level from the app; shape and make-up slots keep the
    // set's values. On the front camera l[6] drives make-up, lips and eyebrows together, while AI
    // make-up has its own field.
    if (cfg->isFrontCamera) {
        v[kFbSlimFace] = static_cast<float>(l[1]);
        v[kFbSmallFace] = static_cast<float>(l[2]);
        v[kFbDragChin] = static_cast<float>(l[3]);
        v[kFbEnlargeEyes] = static_cast<float>(l[4]);
        v[kFbNarrowNose] = static_cast<float>(l[5]);
        v[kFbMakeUp] = static_cast<float>(l[6]);
        v[kFbShadow] = static_cast<float>(l[7]);
        v[kFbLipsPink] = static_cast<float>(l[6]);
        v[kFbEyeBrown] = static_cast<float>(l[6]);
        v[kFbAiMakeUp] = static_cast<float>(app->makeupValue);
    }
    // The counts guard the reads: four portrait values, per-face values up to index 7 (a count of 1
    // with a shorter array would be read past its end; the drivers pass 5 or 0, and no per-face block).
    if (app->portraitParam != nullptr && app->portraitParamCount >= 4) {
        const int32_t* p = app->portraitParam;
        v[kFbSkinSoften] = static_cast<float>(p[0]);
        v[kFbSkinWhiten] = static_cast<float>(p[1]);
        v[kFbSoftenSharp] = static_cast<float>(p[2]);
        v[kFbShadow] = static_cast<float>(p[3]);
        log(3, "[%s][%d]: app input param (Pro Selfie mode), Soften:%.0f, White:%.0f, Sharp:%.0f, Modelling:%.0f",
            __func__, __LINE__, static_cast<double>(v[kFbSkinSoften]), static_cast<double>(v[kFbSkinWhiten]),
            static_cast<double>(v[kFbSoftenSharp]), static_cast<double>(v[kFbShadow]));
    }
    // Applies only to the face whose index the app names, and only when perFaceMode is -1.
    if (app->perFaceLevels != nullptr && app->perFaceCount >= 8 && app->perFaceMode == -1 &&
        app->perFaceIndex == faceIndex) {
        const int32_t* f = app->perFaceLevels;
        const int slots[7] = {kFbHigherNose, kFbNarrowNose, kFbEnlargeEyes, kFbSlimFace,
                              kFbSmallFace,  kFbCheekBone,  kFbDragChin};
        // Entry 0 of the block is skipped, hence the count of 8 for seven slots: f[1] goes to
        // kFbHigherNose, f[4] to kFbSlimFace, f[7] to kFbDragChin.
        for (int k = 0; k < 7; ++k) v[slots[k]] = static_cast<float>(f[k + 1]);
    }
    // Negative values count as zero too. The chin is tested by magnitude below because a negative
    // chin level is a real request: -20 must not pass for no request.
    auto zero = [](float x) { return static_cast<double>(x) < 0.0001; };
    // With supportMakeup at 1, shadow and make-up are not consulted, so they do not stop the
    // clearing.
    if (zero(v[kFbSkinSoften]) && zero(v[kFbSlimFace]) && zero(v[kFbSmallFace]) && zero(v[kFbEnlargeEyes]) &&
        zero(v[kFbNarrowNose]) && std::fabs(static_cast<double>(v[kFbDragChin])) < 0.0001 &&
        (app->supportMakeup == 1 || (zero(v[kFbShadow]) && zero(v[kFbMakeUp])))) {
        // These slots can hold presets from the set that the app never sent, and they would still
        // alter the picture with all requested levels at 0. AI make-up is not in the list and
        // keeps its value.
        for (int s : {kFbSkinWhiten, kFbDepouch, kFbPupilBright, kFbEyeWhiten, kFbSoftenSharp, kFbUnifyColor,
                      kFbEyeBrown, kFbLipsPink, kFbShadow, kFbMakeUp})
            v[s] = 0.0f;
        log(3, "[%s][%d]: aimakeup_support_ui is %d, app input param is 0!", __func__, __LINE__, app->supportMakeup);
    }
    log(3,
        "[%s][%d]: app input param, skinSoften:%.0f, slimFace:%.0f, smallFace:%.0f, dragChin:%.0f, "
        "enlargeEyes:%.0f, narrowNose:%.0f, makeUp:%.0f, shadow:%.0f, aiMakeUp:%.0f,aimakeup_support_ui is %d",
        __func__, __LINE__, static_cast<double>(v[kFbSkinSoften]), static_cast<double>(v[kFbSlimFace]),
        static_cast<double>(v[kFbSmallFace]), static_cast<double>(v[kFbDragChin]),
        static_cast<double>(v[kFbEnlargeEyes]), static_cast<double>(v[kFbNarrowNose]),
        static_cast<double>(v[kFbMakeUp]), static_cast<double>(v[kFbShadow]), static_cast<double>(v[kFbAiMakeUp]),
        app->supportMakeup);
}

void ParamAdjustFactory::updateParamBySimulateParam(FaceBeautyParam_t* target, FbCommand* command) {
    if (target == nullptr || command == nullptr) {
        log(1, "[%s][%d]: simulate param is NULL!!!", __func__, __LINE__);
        return;
    }
    // Slot of each simulated value, in the record's order (-1: not used).
    static const int kSlots[23] = {kFbDeblemish,  kFbDepouch,     kFbProtectTilak, kFbPupilContrast, kFbPupilBright,
                                   kFbEyeWhiten,  -1,             kFbEyeSharpening, kFbSkinSoften,   kFbSkinWhiten,
                                   kFbNeckSoften, kFbHigherNose,  kFbNarrowNose,   kFbEnlargeEyes,   kFbSlimFace,
                                   kFbSmallFace,  kFbCheekBone,   kFbDragChin,     kFbMakeUp,        kFbShadow,
                                   kFbEyeBrown,   kFbLipsPink,    kFbTeethWhite};
    // Overwrites unconditionally, so a simulated 0 replaces a nonzero level. Entry 6 is skipped;
    // entries 8 and 9 are soften and whiten, the same two that buildRecord copies into bp_params.
    for (int k = 0; k < 23; ++k)
        if (kSlots[k] >= 0) target->value[kSlots[k]] = static_cast<float>(command->simulatedLevel[k]);
}

void ParamAdjustFactory::buildRecord(FaceBeautyParam* param, AppFaceBeautyParam_t* app, FaceInfoAnalyse* face,
                                     int i, FaceBeautyConfigParam_t* cfg, bool withFace) {
    const FaceBeautyParamSet_t& set = *param->paramSet;
    FaceBeautyParamSubset_t& rec = param->faceSubsets[i];
    // Starts from the preset levels; the app's levels and then the simulated ones are laid over
    // them, so simulation wins.
    rec.originFbParam = set.originFbParam;
    rec.bp_params = set.bp_params[facebeauty::bpRowForIso(set, face->getIso())];
    updateParamByAppParam(app, &rec.originFbParam, i, cfg);
    FbCommand* command = param->fbCommand;
    if (command != nullptr && command->simulate == 1) {
        updateParamBySimulateParam(&rec.originFbParam, command);
        // bp_params has to follow the simulation as well, because the rear portrait rule at the
        // end takes its output from there and not from originFbParam.
        rec.bp_params.skinSoften = command->simulatedLevel[8];
        rec.bp_params.skinWhiten = command->simulatedLevel[9];
    }
    // Must come before the rows are chosen, since the getters below read these attributes back.
    // The override is stored in the caller's face object, so the strategy sees it too.
    if (withFace && command != nullptr && command->fbparamFileExisted == 1) {
        // The file's values, held to the rows the set has.
        face->setCountryRegion(static_cast<CountryRegion_t>(clampIndex(command->countryRegion, 2)));
        face->setRaceInfo(static_cast<RaceType_t>(clampIndex(command->raceType, 3)));
        face->setHumanType(static_cast<HumanType_t>(clampIndex(command->human_type, 6)));
    }
    // Tables are copied rather than referenced because the strategy scales the soften curve in
    // place; the loaded set stays unchanged for the next request.
    std::memcpy(rec.inputFbParamScale, set.inputFbParamScale, sizeof(rec.inputFbParamScale));
    std::memcpy(rec.inputMappingCurve, set.inputMappingCurve, sizeof(rec.inputMappingCurve));
    const int region = clampIndex(face->getCountryRegion(), 2);
    log(3, "[%s][%d]: countryRegion: %d", "updateOriginParam", __LINE__, face->getCountryRegion());
    std::memcpy(rec.countryRegionRatio, set.countryRegionRatio[region], sizeof(rec.countryRegionRatio));
    // Without a face the race, human type and attribute rows stay at the zeros from
    // updateOriginParam, and the strategy's no-face path does not use the race and age ratios.
    if (withFace) {
        const int race = clampIndex(face->getRaceInfo(), 3);
        log(3, "[%s][%d]: raceType: %d", "updateOriginParam", __LINE__, face->getRaceInfo());
        std::memcpy(rec.raceAdjustRatio, set.raceAdjustRatio[race], sizeof(rec.raceAdjustRatio));
        const int human = clampIndex(face->getHumanType(), 6);
        log(3, "[%s][%d]: humanType: %d", "updateOriginParam", __LINE__, face->getHumanType());
        std::memcpy(rec.ageGenderRegionAdjustRatio, set.ageGenderRegionAdjustRatio[human],
                    sizeof(rec.ageGenderRegionAdjustRatio));
        rec.attrAdjustCurve[0] = set.attrAdjustCurve[human][0];
        rec.attrAdjustCurve[1] = set.attrAdjustCurve[human][1];
    }
    rec.isoAdjustRatio = set.isoAdjustRatio[facebeauty::isoRowForIso(set, face->getIso())];
    if (rearPortraitRule(cfg)) {
        param->faceParams[i].value[kFbSkinSoften] = static_cast<float>(rec.bp_params.skinSoften);
        param->faceParams[i].value[kFbSkinWhiten] = static_cast<float>(rec.bp_params.skinWhiten);
    }
}

void ParamAdjustFactory::updateOriginParam(FaceBeautyParam* param, AppFaceBeautyParam_t* app, FaceInfoAnalyse* faces,
                                           FaceBeautyConfigParam_t* cfg) {
    if (param == nullptr || app == nullptr || faces == nullptr || cfg == nullptr || param->paramSet == nullptr ||
        param->faceSubsets == nullptr || param->faceParams == nullptr) {
        log(1, "[%s][%d]: Param is NULL!!!", __func__, __LINE__);
        return;
    }
    const int count = faces[0].getFaceNum();
    // Clears all kFbMaxFaces entries, not just count, so a face that has left the picture leaves
    // no strengths behind. Both arrays must be that large.
    std::memset(param->faceSubsets, 0, sizeof(FaceBeautyParamSubset_t) * kFbMaxFaces);
    std::memset(param->faceParams, 0, sizeof(FaceBeautyParam_t) * kFbMaxFaces);
    log(3, "[%s][%d]: faceNum: %d, skinLutType: %d", __func__, __LINE__, count, param->paramSet->originFbParam.skinLutType);
    // A request without faces still gets a record in entry 0, built from faces[0] for its ISO and
    // region, so whole-picture skin effects can run.
    if (count < 1) {
        buildRecord(param, app, &faces[0], 0, cfg, false);
        return;
    }
    for (int i = 0; i < count && i < kFbMaxFaces; ++i) buildRecord(param, app, &faces[i], i, cfg, true);
}

void ParamAdjustFactory::adjustParameters(FaceBeautyParam* param, FaceInfoAnalyse* faces,
                                          FaceBeautyConfigParam_t* cfg) {
    if (param == nullptr || faces == nullptr || cfg == nullptr || mStrategy == nullptr) {
        log(1, "[%s][%d]: Param is NULL!!!", __func__, __LINE__);
        return;
    }
    // buildRecord has already written the final soften and whiten for this case.
    if (rearPortraitRule(cfg)) return;
    mStrategy->updateParameters(param, faces, cfg);
}

void updateParameters3rd(FaceBeautyParam* param, FaceBeautyParam_t* record) {
    constexpr const char* kTag = "snapshot_wechat_debug";
    if (param == nullptr || param->paramSet3rd == nullptr || record == nullptr) {
        cameraLog::logPrint(kTag, LOG_LEVEL_ERROR, "[%s][%d]: Param is NULL!!!", __func__, __LINE__);
        return;
    }
    const FaceBeautyParamSet3rd& set = *param->paramSet3rd;
    // The region comes from param here, not from a face analysis; out-of-range values are held to
    // rows 0 to 2.
    const int region = clampIndex(param->countryRegion, 2);
    const struct {
        int slot;
        int column;
    } features[2] = {{kFbSkinSoften, kFb3rdSkinSoften}, {kFbSkinWhiten, kFb3rdSkinWhiten}};
    for (const auto& feature : features) {
        const int f = feature.column;
        float v = record->value[feature.slot];
        // Curve rows are x1, y1, x2, y2. Mapping is skipped for a zero strength, a zero first
        // point, or points that both lie on the diagonal and would change nothing.
        const float x1 = set.inputMappingCurve[0][f], y1 = set.inputMappingCurve[1][f];
        const float x2 = set.inputMappingCurve[2][f], y2 = set.inputMappingCurve[3][f];
        if (v != 0.0f && x1 != 0.0f && y1 != 0.0f && !(y1 == x1 && y2 == x2)) {
            const float x = static_cast<float>(fbTruncate(v));
            float xs = 0, ys = 0, xe = 0, ye = 0;
            bool segment = true;
            if (x <= x1) {
                xe = x1;
                ye = y1;
            } else if (x <= x2) {
                xs = x1;
                ys = y1;
                xe = x2;
                ye = y2;
            } else {
                segment = false;
            }
            if (segment && xe != xs) {
                // With points (50, 30) and (100, 80), 25 gives 0 + 25 * 30/50 = 15 and 75 gives 30
                // + 25 * 50/50 = 55. Above x2 no segment is chosen and the strength stays as it
                // came.
                v = ys + (x - xs) * ((ye - ys) / (xe - xs));
                cameraLog::logPrint(kTag, LOG_LEVEL_INFO, "[%s][%d]: mapping curve input adjust: %f", __func__,
                                    __LINE__, static_cast<double>(v));
            }
        }
        // Runs even when the mapping was skipped. The input scale is applied after the curve here,
        // whereas the strategy's commonChain applies it before.
        record->value[feature.slot] =
            set.GenderAdjustRatio[0][f] * (set.countryRegionRatio[region][f] * (set.inputFbParamScale[f] * v));
    }
}
