/*
 * Fills a parameter container in two stages. The file readers write the built-in defaults into a
 * set and let a parser write over them, once per container, guarded by the container's read flags.
 * For each capture, updateOriginParam clears the working and output records and rebuilds a working
 * record per face from the chosen set, the app's levels, the debug command and the face's
 * analysis. adjustParameters then passes those records to the strategy, which writes the output
 * levels. The calls therefore have to come in that order: read, build, adjust.
 */
#include "ParamAdjustV1.h"

#include <cstdarg>
#include <cstring>

#include "BeautyParamsParseV1.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "FbDefaultSetsV1.h"
#include "facebeauty/v0/AiFaceBeauty/FbDefaultSets.h"
#include "ParamStrategyV1.h"
#include "faceinfo/FaceShared.h"
#include "faceinfo/v0/ffd/FaceTracked.h"

namespace fbv1 {

namespace {

// No constructor runs for the elements, so T has to be a plain type that can be used straight from
// raw allocated memory.
template <typename T>
T* block(size_t count) {
    return static_cast<T*>(DIZMemTrace::Native::calloc(count, sizeof(T), __FILE__, __LINE__));
}

// The pointer is taken by reference so that setting it to null reaches the owner's member and not
// a copy.
template <typename T>
void drop(T*& p) {
    DIZMemTrace::Native::free(p, __FILE__, __LINE__);
    p = nullptr;
}

}  // namespace

// With a null config every pointer keeps its null initialiser, which the readers and
// updateOriginParam test for before use. Copying the config copies the tag pointer and not its
// text, so the caller's string has to outlive this object.
FaceBeautyParamV1::FaceBeautyParamV1(const configParam_t* config) {
    if (config == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  configParam is NULL!!!", "", __FILE__, __LINE__, __func__);
        return;
    }
    logConfig = *config;
    mClassicSet = block<FaceBeautyParamSet_t>(1);
    mOriginalSet = block<FaceBeautyParamSet_t>(1);
    mSet3rd = block<FaceBeautyParamSet3rd>(1);
    mSubsets = block<FaceBeautyParamSubset_t>(kMaxFaces);
    mFaceParams = block<FaceBeautyParam_t>(kMaxFaces);
}

FaceBeautyParamV1::~FaceBeautyParamV1() {
    drop(mClassicSet);
    drop(mOriginalSet);
    drop(mSet3rd);
    drop(mSubsets);
    drop(mFaceParams);
    setsToRead = set3rdToRead = true;
}

// The strategy is given the address of the member mLog, which lives as long as the factory that
// owns the strategy. A null config leaves mStrategy null, and adjustParameters then refuses to
// run.
ParamAdjustFactoryV1::ParamAdjustFactoryV1(const FaceBeautyConfigParam_t* config) {
    if (config == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  fbConfigParamPtr is NULL!!!", "", __FILE__, __LINE__,
                 __func__);
        return;
    }
    mLog = config->logConfig;
    mStrategy = faceinfo::track(new AllFeatureParamStrateryV1(&mLog));
}

ParamAdjustFactoryV1::~ParamAdjustFactoryV1() { faceinfo::untrackAndDelete(mStrategy); }

void ParamAdjustFactoryV1::log(int level, const char* format, ...) const {
    // Lower numbers are more urgent: with logLevel 2 a level 1 error is printed and a level 3
    // trace is dropped.
    if (mLog.logLevel < level) return;
    va_list args;
    va_start(args, format);
    faceinfo::logPrintV(mLog.logTag != nullptr ? mLog.logTag : "", level, format, args);
    va_end(args);
}

// This is a macro so that __LINE__ and __func__ name the method that failed its check. It uses log
// and mLog, so it only works inside the factory's methods.
#define FB_PARAM_NULL() \
    log(1, "[ERROR][ %s ] %s: %d  %s()  Param is NULL!!!", mLog.logTag != nullptr ? mLog.logTag : "", __FILE__, \
        __LINE__, __func__)

// The returned set still belongs to the container and must not be freed. param is used without a
// check, so updateOriginParam and the strategy test it before calling.
FaceBeautyParamSet_t* chooseSnapSet(FaceBeautyParamV1* param, int snapParamMode, const configParam_t& log) {
    const char* tag = log.logTag != nullptr ? log.logTag : "";
    const char* line = nullptr;
    FaceBeautyParamSet_t* set = nullptr;
    switch (snapParamMode) {
        // Modes 0 and 1 give the same classic set and differ only in the logged text.
        case 0: line = "Use default Snap Prarm"; set = param->mClassicSet; break;
        case 1: line = "Use classic Snap Prarm"; set = param->mClassicSet; break;
        case 2: line = "Use original Snap Prarm"; set = param->mOriginalSet; break;
        default:
            if (log.logLevel >= 1)
                cameraLogV1::logPrint(tag, LOG_LEVEL_ERROR, "[%s][%d]: Double mode beauty snap Param error!!!", __func__,
                                      __LINE__);
            return nullptr;
    }
    if (log.logLevel >= 3) cameraLogV1::logPrint(tag, LOG_LEVEL_DEBUG, "[%s][%d]: %s", __func__, __LINE__, line);
    return set;
}

// Returns 0 as well when the sets were read by an earlier call, so 0 does not mean that the file
// was parsed this time.
int ParamAdjustFactoryV1::getClassicAndOriginalModeParamFromFile(FaceBeautyParamV1* param, fileParseInfo_t* info) {
    if (param == nullptr || info == nullptr || param->mClassicSet == nullptr || param->mOriginalSet == nullptr) {
        FB_PARAM_NULL();
        return -4;
    }
    readSets(param, info, true);
    return 0;
}

void ParamAdjustFactoryV1::getParamFromFile(FaceBeautyParamV1* param, fileParseInfo_t* info) {
    if (param == nullptr || info == nullptr || param->mClassicSet == nullptr) {
        FB_PARAM_NULL();
        return;
    }
    readSets(param, info, false);
}

void ParamAdjustFactoryV1::readSets(FaceBeautyParamV1* param, fileParseInfo_t* info, bool original) {
    // getParamFromFile and getClassicAndOriginalModeParamFromFile share this flag, so whichever
    // runs first on a container decides which sets get filled.
    if (!param->setsToRead) return;
    // The defaults must go in before the parser runs: a value that the parser leaves alone then
    // holds its built-in setting, while filling afterwards would wipe out what was read.
    fillDefaultParamSetV1(param->mClassicSet);
    if (original) fillDefaultParamSetV1(param->mOriginalSet);
    const uint64_t start = faceinfo::monotonicUs();  // the read is timed in microseconds
    BeautyParamsParseV1* parser = faceinfo::track(new BeautyParamsParseV1(info, &mLog));
    parser->getFacebeautyParam(param->mClassicSet);
    parser->printBeautyParam(param->mClassicSet);
    faceinfo::untrackAndDelete(parser);
    if (original) {
        parser = faceinfo::track(new BeautyParamsParseV1(info, &mLog));
        parser->getFacebeautyOriginModeParam(param->mOriginalSet);
        parser->printBeautyParam(param->mOriginalSet);
        faceinfo::untrackAndDelete(parser);
    }
    // Cleared without looking at any parser result, so a read that failed is not tried again for
    // this container.
    param->setsToRead = false;
    // Like every line of this class, the time line carries the function and line prefix.
    log(3, "[%s][%d]: json parse process time = %lld", __func__, __LINE__,
        static_cast<long long>(faceinfo::monotonicUs() - start));
}

// Works like readSets but with its own flag, so this set can be read before, after or without the
// other two. Returns -1 on a null argument or set, and 0 both after a read and when the set was
// read earlier.
int ParamAdjustFactoryV1::getParamFromFile3rd(FaceBeautyParamV1* param, fileParseInfo_t* info) {
    if (param == nullptr || info == nullptr || param->mSet3rd == nullptr) {
        FB_PARAM_NULL();
        return -1;
    }
    if (!param->set3rdToRead) return 0;
    facebeauty::fillDefaultParamSet3rd(param->mSet3rd);
    const uint64_t start = faceinfo::monotonicUs();
    // This read logs under its own tag at a fixed level 2, whatever level mLog has. The parser
    // gets the address of this local, and is deleted before the local goes out of scope.
    configParam_t wechatLog{"snapshot_wechat_debug", 2, 0};
    BeautyParamsParseV1* parser = faceinfo::track(new BeautyParamsParseV1(info, &wechatLog));
    parser->getPreFaceBeautyParam3rd(param->mSet3rd);
    parser->printBeautyParam3rd(param->mSet3rd);
    faceinfo::untrackAndDelete(parser);
    param->set3rdToRead = false;
    log(3, "[%s][%d]: json parse process time = %lld", __func__, __LINE__,
        static_cast<long long>(faceinfo::monotonicUs() - start));
    return 0;
}

namespace {

// The entry of a falling-threshold table for an ISO: the first threshold below it, else entry 0.
template <typename Row, typename Threshold>
const Row& isoEntry(const Row (&rows)[10], Threshold Row::*threshold, int iso) {
    // The comparison is strict, so an ISO equal to a threshold moves on to the next row. With
    // thresholds 800, 400, 100, ISO 500 fails 800 and takes the 400 row, while ISO 400 takes the
    // 100 row.
    for (const Row& r : rows)
        if (static_cast<float>(r.*threshold) < static_cast<float>(iso)) return r;
    return rows[0];
}

// Treats the command as a flat array of 32-bit integers, so index counts four-byte words from its
// start. Adding or moving a member of FbCommand shifts every index used here. command must not be
// null.
int32_t commandField(const FbCommand* command, int index) { return reinterpret_cast<const int32_t*>(command)[index]; }

// Simulated levels: command field, level.
struct SimulatedLevel {
    int field;
    float FaceBeautyParam_t::*level;
};
// The numbers are word positions for commandField and must follow the layout of FbCommand. Word 28
// has no row and is not copied to a level.
constexpr SimulatedLevel kSimulated[] = {
    {22, &FaceBeautyParam_t::deblemish},     {23, &FaceBeautyParam_t::depouch},
    {24, &FaceBeautyParam_t::protectTilak},  {25, &FaceBeautyParam_t::pupilContrast},
    {26, &FaceBeautyParam_t::pupilBright},   {27, &FaceBeautyParam_t::eyeWhiten},
    {29, &FaceBeautyParam_t::eyeSharpening}, {30, &FaceBeautyParam_t::skinSoften},
    {31, &FaceBeautyParam_t::skinWhiten},    {32, &FaceBeautyParam_t::neckSoften},
    {33, &FaceBeautyParam_t::higherNose},    {34, &FaceBeautyParam_t::narrowNose},
    {35, &FaceBeautyParam_t::enlargeEyes},   {36, &FaceBeautyParam_t::slimFace},
    {37, &FaceBeautyParam_t::smallFace},     {38, &FaceBeautyParam_t::cheekBone},
    {39, &FaceBeautyParam_t::dragChin},      {40, &FaceBeautyParam_t::makeUp},
    {41, &FaceBeautyParam_t::shadow},        {42, &FaceBeautyParam_t::eyeBrown},
    {43, &FaceBeautyParam_t::lipsPink},      {44, &FaceBeautyParam_t::teethWhite},
    {45, &FaceBeautyParam_t::narrowFace},    {46, &FaceBeautyParam_t::fullTemple},
    {47, &FaceBeautyParam_t::squeezeZygoma}, {48, &FaceBeautyParam_t::dragHairline},
    {49, &FaceBeautyParam_t::stretchFace},
};

// These are word positions too, but they select switches and face attributes instead of levels.
constexpr int kCommandSimulate = 10;
constexpr int kCommandRegion = 17;
constexpr int kCommandRace = 18;
constexpr int kCommandHumanType = 19;

// buildRecord and adjustParameters must agree on this test. When it holds, buildRecord writes
// soften and whiten straight to the output and adjustParameters skips the strategy, which would
// otherwise overwrite them with the record's levels.
bool portraitShortcut(const FaceBeautyConfigParam_t& c) {
    return c.isFrontLogic == 0 && c.isPortraitMode == 1 && c.faceBeautyLevel == 0;
}

}  // namespace

// Overwrites levels in place on top of the set's base levels. On any rejected input it returns
// early, and the base levels stay as they were. faceIndex is used only in the log line.
void ParamAdjustFactoryV1::updateParamByAppParam(AppFaceBeautyParam_t* app, FaceBeautyParam_t* values, int faceIndex,
                                                 FaceBeautyConfigParam_t* config) {
    if (app == nullptr || values == nullptr || config == nullptr) {
        log(1, "[%s][%d]: app param is NULL!!!", __func__, __LINE__);
        return;
    }
    // Entries c[0] to c[7] are read below, so fewer than eight values are refused as a whole
    // instead of being applied in part.
    if (app->customParams == nullptr || app->customParamNum < 8) {
        log(1, "[%s][%d]: app param num is smaller than preset!", __func__, __LINE__);
        return;
    }
    const int32_t* c = app->customParams;
    // One app value drives three levels, and does so for every camera and mode.
    values->skinSoften = values->aiFaceRetouch = values->aiFaceShadow = static_cast<float>(c[0]);
    // The front camera always takes the full list. The rear camera takes it only with the support
    // flag set and outside video; otherwise these levels keep the set's values.
    if (config->isFrontLogic != 0 || (config->support_back_camera_allfeature_flag != 0 && config->isVideoMode == 0)) {
        values->slimFace = static_cast<float>(c[1]);
        values->smallFace = static_cast<float>(c[2]);
        values->dragChin = static_cast<float>(c[3]);
        values->enlargeEyes = static_cast<float>(c[4]);
        values->narrowNose = static_cast<float>(c[5]);
        values->makeUp = values->lipsPink = values->eyeBrown = static_cast<float>(c[6]);
        values->shadow = static_cast<float>(c[7]);
        values->aiMakeup = static_cast<float>(app->aiMakeUp);
        values->narrowFace = static_cast<float>(app->narrowFace);
        values->fullTemple = static_cast<float>(app->fullTemple);
        values->squeezeZygoma = static_cast<float>(app->squeezeZygoma);
        values->dragHairline = static_cast<float>(app->dragHairline);
        values->stretchFace = static_cast<float>(app->stretchFace);
        // -1 stands for no choice by the app and keeps the set's whitening, whereas 0 is a real
        // level and turns it off.
        if (app->skinWhiten != -1) values->skinWhiten = static_cast<float>(app->skinWhiten);
    }
    if (app->proSelfieParams != nullptr && app->proSelfieParamNum >= 1) {
        const int32_t* pro = app->proSelfieParams;
        // These come after the custom values and so win over them. With c[0] = 40 and pro[0] = 60,
        // skinSoften ends at 60 while aiFaceRetouch and aiFaceShadow stay at 40.
        values->skinSoften = static_cast<float>(pro[0]);
        values->skinWhiten = static_cast<float>(pro[1]);
        values->softenSharpen = static_cast<float>(pro[2]);
        values->shadow = static_cast<float>(pro[3]);
        log(3, "[%s][%d]: pro selfie params: soften %d, whiten %d, sharpen %d, modelling %d", __func__, __LINE__,
            pro[0], pro[1], pro[2], pro[3]);
    }
    log(3, "[%s][%d]: face %d app params: skinSoften %.0f, slimFace %.0f, smallFace %.0f, skinWhiten %.0f", __func__,
        __LINE__, faceIndex, static_cast<double>(values->skinSoften), static_cast<double>(values->slimFace),
        static_cast<double>(values->smallFace), static_cast<double>(values->skinWhiten));
}

void ParamAdjustFactoryV1::updateParamBySimulateParam(FaceBeautyParam_t* values, const FbCommand* command) {
    if (values == nullptr || command == nullptr) {
        log(1, "[%s][%d]: simulate param is NULL!!!", __func__, __LINE__);
        return;
    }
    // Every level in the table is replaced, also by 0, so a simulation has to supply all of them.
    // Levels outside the table, such as aiMakeup, keep what the app or the set gave.
    for (const SimulatedLevel& s : kSimulated) values->*s.level = static_cast<float>(commandField(command, s.field));
}

// Layers its sources from weakest to strongest: the set's levels, then the app's, then the
// simulated ones. Without a face the race, human type, curve and otherFbParam rows are left at the
// zeros that updateOriginParam wrote.
void ParamAdjustFactoryV1::buildRecord(FaceBeautyParamV1* param, AppFaceBeautyParam_t* app, FaceInfoAnalyseV1* face,
                                       int i, FaceBeautyConfigParam_t* config, const FaceBeautyParamSet_t& set,
                                       bool withFace) {
    FaceBeautyParamSubset_t& r = param->mSubsets[i];
    const FbCommand* command = param->fbCommand;
    r.levels = set.originFbParam;
    r.bp_params = isoEntry(set.bp_params, &FbBackPortraitParam::iso, face->getIso());
    updateParamByAppParam(app, &r.levels, i, config);
    if (command != nullptr && commandField(command, kCommandSimulate) == 1) {
        updateParamBySimulateParam(&r.levels, command);
        // The rear portrait row gets the same two command words as the levels, so the simulation
        // also shows when that row is used directly for the output.
        r.bp_params.skinSoften = commandField(command, 30);
        r.bp_params.skinWhiten = commandField(command, 31);
    }
    if (withFace && command != nullptr && command->fbparamFileExisted == 1) {
        // Values the tables have no row for keep the analysed ones.
        const int region = commandField(command, kCommandRegion);
        const int race = commandField(command, kCommandRace);
        const int human = commandField(command, kCommandHumanType);
        // These calls change the analysis object itself, which the strategy later receives too.
        // They must come before the race and human type rows are picked below.
        if (race >= 0 && race < 4) face->setRaceInfo(static_cast<RaceType_t>(race));
        if (human >= 0 && human < 7) face->setHumanType(static_cast<HumanType_t>(human));
        if (region >= 0 && region < 3) face->setCountryRegion(static_cast<CountryRegion_t>(region));
    }
    const int region = face->getCountryRegionV1() >= 0 && face->getCountryRegionV1() < 3 ? face->getCountryRegionV1() : 0;
    std::memcpy(r.inputFbParamScale, set.inputFbParamScale, sizeof(r.inputFbParamScale));
    // Each row holds one coordinate for all levels. The record needs its own copy because the
    // strategy scales the soften points in place, and the set is reused for other faces and
    // captures.
    for (int k = 0; k < 4; ++k) std::memcpy(r.inputMappingCurve[k].levels(), set.inputMappingCurve[k], sizeof(set.inputMappingCurve[k]));
    std::memcpy(r.countryRegionRatio, set.countryRegionRatio[region], sizeof(r.countryRegionRatio));
    if (withFace) {
        const int race = face->getRaceInfo() >= 0 && face->getRaceInfo() < 4 ? face->getRaceInfo() : 0;
        // An attribute outside its table falls back to a fixed row: race to 0, human type to 2. A
        // human type of 9, for example, reads row 2 instead of running past the array.
        const int human = face->getHumanType() >= 0 && face->getHumanType() < 7 ? face->getHumanType() : 2;
        std::memcpy(r.raceAdjustRatio, set.raceAdjustRatio[race], sizeof(r.raceAdjustRatio));
        std::memcpy(r.ageGenderRegionAdjustRatio, set.ageGenderRegionAdjustRatio[human],
                    sizeof(r.ageGenderRegionAdjustRatio));
        r.attrAdjustCurve[0] = set.attrAdjustCurve[human][0];
        r.attrAdjustCurve[1] = set.attrAdjustCurve[human][1];
        r.otherFbParam = set.otherFbParam;
        log(3, "[%s][%d]: countryRegion: %d, raceType: %d, humanType: %d", __func__, __LINE__, region, race, human);
    }
    // Chosen without a face as well, because the no-face path also applies ISO ratios.
    r.isoAdjustRatio = isoEntry(set.isoAdjustRatio, &FbIsoAdjustRatio::iso, face->getIso());
    if (portraitShortcut(*config)) {
        param->mFaceParams[i].skinSoften = static_cast<float>(r.bp_params.skinSoften);
        param->mFaceParams[i].skinWhiten = static_cast<float>(r.bp_params.skinWhiten);
    }
}

// app is not checked here: when it is null, updateParamByAppParam logs it and the records keep the
// set's levels.
void ParamAdjustFactoryV1::updateOriginParam(FaceBeautyParamV1* param, AppFaceBeautyParam_t* app,
                                             FaceInfoAnalyseV1* analyses, FaceBeautyConfigParam_t* config) {
    if (param == nullptr || analyses == nullptr || config == nullptr || param->mFaceParams == nullptr ||
        param->mSubsets == nullptr || param->mClassicSet == nullptr || param->mOriginalSet == nullptr) {
        FB_PARAM_NULL();
        return;
    }
    const FaceBeautyParamSet_t* set = chooseSnapSet(param, config->snapParamMode, mLog);
    if (set == nullptr) return;
    // Clearing both arrays removes the previous capture's faces, so entries past the current face
    // count read as 0.
    std::memset(param->mSubsets, 0, sizeof(FaceBeautyParamSubset_t) * kMaxFaces);
    std::memset(param->mFaceParams, 0, sizeof(FaceBeautyParam_t) * kMaxFaces);
    int faceNum = analyses[0].getFaceNum();
    log(3, "[%s][%d]: faceNum: %d", __func__, __LINE__, faceNum);
    // The records have room for kMaxFaces, so further faces get neither a record nor an
    // adjustment.
    if (faceNum > kMaxFaces) faceNum = kMaxFaces;
    if (faceNum < 1) {
        // A capture without faces still gets record 0, with the ISO taken from analyses[0], so
        // that entry has to exist even when the face count is 0.
        buildRecord(param, app, &analyses[0], 0, config, *set, false);
        return;
    }
    for (int i = 0; i < faceNum; ++i) buildRecord(param, app, &analyses[i], i, config, *set, true);
}

void ParamAdjustFactoryV1::adjustParameters(FaceBeautyParamV1* param, FaceInfoAnalyseV1* analyses,
                                            FaceBeautyConfigParam_t* config) {
    if (param == nullptr || analyses == nullptr || config == nullptr || mStrategy == nullptr) {
        FB_PARAM_NULL();
        return;
    }
    if (portraitShortcut(*config)) return;
    mStrategy->updateParameters(param, analyses, config);
}

#undef FB_PARAM_NULL

}  // namespace fbv1
