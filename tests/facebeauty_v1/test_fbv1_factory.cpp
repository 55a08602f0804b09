// The working records of the adjustment: set rows by ISO, race, human type and region, the app's
// and the simulated levels, the debug override, the rear-portrait shortcut and the set choice,
// through the factory into the final levels.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <memory>

#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "faceinfo/FaceShared.h"
#include "facebeauty/v1/AiFaceBeauty/FbDefaultSetsV1.h"
#include "facebeauty/v1/AiFaceBeauty/ParamAdjustV1.h"
#include "fb_fixture.h"
#include "fbv1_face.h"

namespace {

using fbv1::FaceInfoAnalyseV1;
using fbv1test::Face;
using fbv1test::gConfig;

// Bench that drives the adjustment in two steps: updateOriginParam() fills a working record for
// each face from the set, the app's levels and the analysis, then adjustParameters() turns the
// records into final levels. Tests look at the record to check the first step and at out() for the
// whole path. Both sets start as the built-in one, so expected numbers such as 30 or 70 are its
// base levels.
struct FactoryBench : ::testing::Test {
    fbv1::FaceBeautyConfigParam_t factoryConfig{};
    fbv1::FaceBeautyParamV1 param{&gConfig};
    fbv1::FaceBeautyConfigParam_t config{};
    fbv1::FbCommand command{};
    FaceInfoAnalyseV1 faces[2];
    // Eight different levels, so that a mix-up of positions shows in the result: 60 is the soften,
    // 11 the slim face and 17 the shadow.
    int32_t custom[8] = {60, 11, 12, 13, 14, 15, 16, 17};
    fbv1::AppFaceBeautyParam_t app{};
    LogCapture log;
    std::unique_ptr<fbv1::ParamAdjustFactoryV1> factory;

    void SetUp() override {
        factoryConfig.logConfig = gConfig;
        factory = std::make_unique<fbv1::ParamAdjustFactoryV1>(&factoryConfig);
        // Both sets have to be filled before the first run, because the records are taken from
        // whichever one is chosen.
        fbv1::fillDefaultParamSetV1(param.mClassicSet);
        fbv1::fillDefaultParamSetV1(param.mOriginalSet);
        param.fbCommand = &command;
        param.beautyEnabled = 1;
        app.customParams = custom;
        app.customParamNum = 8;
        // -1 means that the app gives no whiten level, and the set's 30 stays.
        app.skinWhiten = -1;
        config.isFrontLogic = 1;
    }
    // Replaces both analyses, so nothing from an earlier run or debug override is left over. Only
    // the first n faces get attributes; with n = 0 both keep just the face count and ISO.
    void analyse(int n, int iso, int age = 30, int gender = 30) {
        for (int i = 0; i < 2; ++i) {
            faces[i] = FaceInfoAnalyseV1();
            faces[i].setFaceNum(n);
            faces[i].setIso(iso);
            Face f;
            f.attr.age = age;
            f.attr.gender = gender;
            if (i < n) f.analyse(faces[i]);
        }
    }
    // The order is fixed: the second step reads the records that the first one writes.
    void run() {
        factory->updateOriginParam(&param, &app, faces, &config);
        factory->adjustParameters(&param, faces, &config);
    }
    // The working record after the first step, before any adjustment of its levels.
    const fbv1::FaceBeautyParamSubset_t& record(int i) const { return param.mSubsets[i]; }
    // The final levels; they are only meaningful after run(), not after updateOriginParam() alone.
    const fbv1::FaceBeautyParam_t& out(int i) const { return param.mFaceParams[i]; }
};

TEST_F(FactoryBench, RowsByIso) {
    struct Row {
        int iso;
        float isoRow;
        int bpSoften;
    };
    // The row taken is the nearest one at or below the ISO: 1200 takes 1000 and 3201 takes 3200.
    // Above the table, 9000 stays on the top row, 8000. An ISO of zero or less also lands on 8000,
    // not on the lowest row.
    for (const Row& r : {Row{1200, 1000, 30}, Row{100, 0, 25}, Row{0, 8000, 25}, Row{-5, 8000, 25},
                         Row{9000, 8000, 25}, Row{3201, 3200, 35}}) {
        SCOPED_TRACE(r.iso);
        analyse(1, r.iso);
        run();
        EXPECT_EQ(record(0).isoAdjustRatio.iso, r.isoRow);
        EXPECT_EQ(record(0).bp_params.skinSoften, r.bpSoften);
    }
}

// Only the first step runs here, so the levels are seen before adjustment. A 30 in the table is
// the set's own level, meaning that the app's was not taken.
TEST_F(FactoryBench, AppLevelsAndTheRearCamera) {
    struct Row {
        const char* name;
        bool front;
        int backAllFeature, video, num, whiten;
        bool pro;
        float soften, slim, whitenOut, shadow;
    };
    // The rear camera takes the soften alone, unless the all-feature flag is set outside video.
    // Portrait levels replace soften, whiten and shadow (70, 71, 73) and leave slim face at the
    // app's 11. With seven app levels in place of eight nothing is taken, not even the whiten or
    // the portrait levels.
    const Row rows[] = {
        {"front", true, 0, 0, 8, -1, false, 60, 11, 30, 17},
        {"front with whiten", true, 0, 0, 8, 44, false, 60, 11, 44, 17},
        {"rear takes the soften only", false, 0, 0, 8, 44, false, 60, 30, 30, 30},
        {"rear all-feature", false, 1, 0, 8, -1, false, 60, 11, 30, 17},
        {"rear all-feature video", false, 1, 1, 8, -1, false, 60, 30, 30, 30},
        {"pro selfie", true, 0, 0, 8, -1, true, 70, 11, 71, 73},
        {"seven levels: none", true, 0, 0, 7, 44, true, 30, 30, 30, 30},
    };
    int32_t pro[5] = {70, 71, 72, 73, 0};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        config.isFrontLogic = r.front;
        config.support_back_camera_allfeature_flag = r.backAllFeature;
        config.isVideoMode = static_cast<uint8_t>(r.video);
        app.customParamNum = r.num;
        app.skinWhiten = r.whiten;
        app.proSelfieParams = r.pro ? pro : nullptr;
        app.proSelfieParamNum = r.pro ? 5 : 0;
        analyse(1, 100);
        log.take();
        factory->updateOriginParam(&param, &app, faces, &config);
        // The pro-selfie levels taken are logged at debug level.
        size_t proLines = 0;
        for (const LogLine& l : log.withTag("facebeauty_debug"))
            proLines += l.priority == ANDROID_LOG_DEBUG &&
                        l.text.find("soften 70, whiten 71, sharpen 72, modelling 73") != std::string::npos;
        EXPECT_EQ(proLines, r.pro && r.num >= 8 ? 1u : 0u);
        const fbv1::FaceBeautyParam_t& v = record(0).levels;
        EXPECT_EQ(v.skinSoften, r.soften);
        EXPECT_EQ(v.slimFace, r.slim);
        EXPECT_EQ(v.skinWhiten, r.whitenOut);
        EXPECT_EQ(v.shadow, r.shadow);
        // Follows the app's soften, 60, even when a portrait level has raised the soften itself to
        // 70; without app levels it stays at the set's 90.
        EXPECT_EQ(v.aiFaceRetouch, r.num >= 8 ? 60 : 90);
    }
    // One portrait level is enough to take them.
    config.isFrontLogic = true;
    // The last table row left the count at 7, which would block the portrait levels as well.
    app.customParamNum = 8;
    app.proSelfieParams = pro;
    app.proSelfieParamNum = 1;
    analyse(1, 100);
    factory->updateOriginParam(&param, &app, faces, &config);
    EXPECT_EQ(record(0).levels.skinSoften, 70);
    // No app record: the set's levels stay, with one error line under the handle's tag.
    log.take();
    factory->updateOriginParam(&param, nullptr, faces, &config);
    // The call before left 70 here, so 30 shows that the record is rebuilt from the set even when
    // the app's record is refused.
    EXPECT_EQ(record(0).levels.skinSoften, 30);
    size_t refused = 0;
    const std::string tail = "app param is NULL!!!";
    // The length is checked first: the subtraction is unsigned and would wrap for a line shorter
    // than the tail.
    for (const LogLine& l : log.withTag("facebeauty_debug"))
        refused += l.priority == ANDROID_LOG_ERROR && l.text.size() >= tail.size() &&
                   l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0;
    EXPECT_EQ(refused, 1u);
}

// Each of the three values is judged on its own index: one that has a row replaces the analysed
// value, one that has none leaves it.
TEST_F(FactoryBench, DebugOverrideKeepsValuesWithoutARow) {
    struct Row {
        int region, race, human;
        int wantRegion, wantRace, wantHuman;
    };
    command.fbparamFileExisted = 1;
    // 3, 4 and 7 lie just past the last region, race and human type, and -1 lies before the first.
    // In both cases the analysed 0, 0 and 2 stay.
    for (const Row& r : {Row{1, 2, 5, 1, 2, 5}, Row{3, 4, 7, 0, 0, 2}, Row{-1, -1, -1, 0, 0, 2}}) {
        SCOPED_TRACE(testing::Message() << r.region << " " << r.race << " " << r.human);
        command.countryRegion = r.region;
        command.raceType = r.race;
        command.human_type = r.human;
        // A fresh analysis each time; otherwise the first row's override would pass for the kept
        // value in the next.
        analyse(1, 100);
        factory->updateOriginParam(&param, &app, faces, &config);
        EXPECT_EQ(faces[0].getCountryRegionV1(), r.wantRegion);
        EXPECT_EQ(faces[0].getRaceInfo(), r.wantRace);
        EXPECT_EQ(faces[0].getHumanType(), r.wantHuman);
        // The rows follow the (kept or overridden) human type.
        EXPECT_EQ(record(0).ageGenderRegionAdjustRatio[7],
                  param.mClassicSet->ageGenderRegionAdjustRatio[r.wantHuman][7]);
    }
}

TEST_F(FactoryBench, SimulatedLevels) {
    // The command is written as an array of 32-bit words, so its layout is part of what this test
    // pins: moving a field in the structure breaks the mapping.
    int32_t* fields = reinterpret_cast<int32_t*>(&command);
    command.simulate = 1;
    // Every word holds its own index, so a level that reads 36 was taken from word 36.
    for (int k = 22; k <= 49; ++k) fields[k] = k;
    analyse(1, 100);
    factory->updateOriginParam(&param, &app, faces, &config);
    const fbv1::FaceBeautyParam_t& v = record(0).levels;
    // Command field and the level it sets; field 28 sets none.
    using P = fbv1::FaceBeautyParam_t;
    // Pairs a word with a pointer to the level it must reach; 28 is skipped in the list although
    // it is filled.
    const struct {
        int field;
        float P::*level;
    } want[] = {{22, &P::deblemish},    {23, &P::depouch},     {24, &P::protectTilak}, {25, &P::pupilContrast},
                {26, &P::pupilBright},  {27, &P::eyeWhiten},   {29, &P::eyeSharpening}, {30, &P::skinSoften},
                {31, &P::skinWhiten},   {32, &P::neckSoften},  {33, &P::higherNose},   {34, &P::narrowNose},
                {35, &P::enlargeEyes},  {36, &P::slimFace},    {37, &P::smallFace},    {38, &P::cheekBone},
                {39, &P::dragChin},     {40, &P::makeUp},      {41, &P::shadow},       {42, &P::eyeBrown},
                {43, &P::lipsPink},     {44, &P::teethWhite},  {45, &P::narrowFace},   {46, &P::fullTemple},
                {47, &P::squeezeZygoma}, {48, &P::dragHairline}, {49, &P::stretchFace}};
    for (const auto& w : want) EXPECT_EQ(v.*w.level, w.field) << w.field;
    EXPECT_EQ(v.aiFaceRetouch, 60);  // not simulated: the app's soften
    // The base row for ISO 100 has 25 here, so 30 can only come from word 30; the simulated values
    // reach these parameters too.
    EXPECT_EQ(record(0).bp_params.skinSoften, 30);
    EXPECT_EQ(record(0).bp_params.skinWhiten, 31);
}

TEST_F(FactoryBench, NoFaceBeautyOffAndRefusedSetChoice) {
    // Three runs share this state: beauty off without a face, beauty on, then a set choice that is
    // refused.
    analyse(0, 1200);
    param.beautyEnabled = 0;
    run();
    // The ISO row is picked even without a face, because ISO belongs to the picture.
    EXPECT_EQ(record(0).isoAdjustRatio.iso, 1000);
    EXPECT_EQ(record(0).raceAdjustRatio[0], 0);  // no race, human-type or other rows without a face
    EXPECT_EQ(record(0).attrAdjustCurve[0].paramT1, 0);
    // Switching beauty off zeroes the soften, while deblemish keeps the set's 70.
    EXPECT_EQ(out(0).skinSoften, 0);
    EXPECT_EQ(out(0).deblemish, 70);

    param.beautyEnabled = 1;
    run();
    const fbv1::FaceBeautyParam_t kept = out(0);
    EXPECT_EQ(kept.skinSoften, 60);
    config.snapParamMode = 3;
    // A marker: it survives the run below only if the refused choice returns before the record is
    // rewritten.
    param.mSubsets[0].levels.skinSoften = 1;
    run();
    // Comparing the whole structure shows that no final level moved, not only the soften.
    EXPECT_EQ(std::memcmp(&kept, &out(0), sizeof kept), 0);
    EXPECT_EQ(record(0).levels.skinSoften, 1);
    // At least two lines, as run() makes two calls and each has to refuse the choice.
    EXPECT_GE(fbtest::countLogged(log.take(), "Double mode beauty snap Param error!!!"), 2);
}

// Three conditions meet here: rear camera, portrait mode and level 0. The final soften is then 30,
// as in the base row for ISO 1200, and levels that the shortcut does not set stay 0.
TEST_F(FactoryBench, RearPortraitAtLevelZeroTakesTheBackPortraitRow) {
    config.isFrontLogic = 0;
    config.isPortraitMode = 1;
    config.faceBeautyLevel = 0;
    analyse(1, 1200);
    run();
    EXPECT_EQ(out(0).skinSoften, 30);
    EXPECT_EQ(out(0).skinWhiten, 0);
    EXPECT_EQ(out(0).deblemish, 0);  // no strategy run
    // Any one condition failing brings back the full adjustment; a level of 50 is enough, and
    // deblemish is filled again.
    config.faceBeautyLevel = 50;
    run();
    EXPECT_GT(out(0).deblemish, 0);
}

TEST_F(FactoryBench, OriginalSetAndTracking) {
    // Only the original set is changed, so the final deblemish tells which set was used: 10 with
    // choice 2, 70 with choice 1.
    param.mOriginalSet->originFbParam.deblemish = 10;
    analyse(1, 100);
    config.snapParamMode = 2;
    run();
    const float original = out(0).deblemish;
    config.snapParamMode = 1;
    run();
    EXPECT_EQ(original, 10);
    EXPECT_EQ(out(0).deblemish, 70);
    const int64_t before = DIZMemTrace::nativeMemTotal();
    factory.reset();
    // Destroying the factory must give back native memory that it held.
    EXPECT_LT(DIZMemTrace::nativeMemTotal(), before);
}

TEST_F(FactoryBench, OtherApplicationSetReadOnceOverItsDefault) {
    fileParseInfo_t info{};
    // The folder does not exist, so the read fails and the built-in set stays in force; the call
    // still returns 0.
    std::snprintf(info.fb_param_xml_path, sizeof info.fb_param_xml_path, "/no/such/folder/");
    info.camera_type = 3;
    info.stream_type = 1;
    // The reader's lines go to the module logger, not to the tag it is given; the set read is
    // logged at debug level, the built-in other-app platform id 1 last.
    LogMasksOn masks;
    log.take();
    // The clock is read on both sides of the call, which gives an upper limit for the time that
    // the reader logs.
    const uint64_t before = faceinfo::monotonicUs();
    EXPECT_EQ(factory->getParamFromFile3rd(&param, &info), 0);
    const uint64_t took = faceinfo::monotonicUs() - before;
    const std::vector<LogLine> lines = log.take();
    // The read is timed in microseconds: at most the time the call took.
    const std::vector<long long> timed = fbtest::numbersAfter(lines, "json parse process time = ");
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_GE(timed[0], 0);
    EXPECT_LE(static_cast<uint64_t>(timed[0]), took);
    EXPECT_EQ(fbtest::moduleLines(lines, "ERROR", "access path '/no/such/folder/' failed!!!"), 1);
    EXPECT_EQ(fbtest::countLogged(lines, "access path"), 1);
    EXPECT_EQ(fbtest::moduleLines(lines, "DEBUG", "wechatPlatformId:1\n"), 1);
    // The flag is cleared although no file was found, so the missing folder is not tried again.
    EXPECT_FALSE(param.set3rdToRead);
    fbv1::FaceBeautyParam_t values{};
    values.skinSoften = 30;
    values.skinWhiten = 65;
    param.countryRegion = 0;
    // Changes the levels in place along the set's curves. The whiten 65 lies halfway from 30 to
    // 100, so the result is halfway from 10 to 30, which is 20.
    fbv1::updateParameters3rd(&param, &values);
    EXPECT_NEAR(values.skinSoften, 40, 1e-4);  // (30, 40) of the built-in soften curve
    EXPECT_NEAR(values.skinWhiten, 20, 1e-4);  // between (30, 10) and (100, 30)
    // A marker that a second read would overwrite; finding 0.5 afterwards proves that the set was
    // left alone.
    param.mSet3rd->inputFbParamScale[1] = 0.5f;
    EXPECT_EQ(factory->getParamFromFile3rd(&param, &info), 0);  // not read again
    EXPECT_EQ(param.mSet3rd->inputFbParamScale[1], 0.5f);
    EXPECT_EQ(fbtest::countLogged(log.take(), "wechatPlatformId"), 0);
    EXPECT_EQ(factory->getParamFromFile3rd(nullptr, &info), -1);
}

TEST_F(FactoryBench, ClassicSetAloneReadOnce) {
    fileParseInfo_t info{};
    std::snprintf(info.fb_param_xml_path, sizeof info.fb_param_xml_path, "/no/such/folder/");
    // 0 and 77 are markers that differ from the built-in 12, so a set that was read can be told
    // from one left alone.
    param.mClassicSet->versionId = 0;
    param.mOriginalSet->versionId = 77;
    factory->getParamFromFile(&param, &info);
    EXPECT_EQ(param.mClassicSet->versionId, 12);   // the built-in set: no file
    EXPECT_EQ(param.mOriginalSet->versionId, 77);  // not touched
    EXPECT_FALSE(param.setsToRead);
    // Both readers share the setsToRead flag. After the classic set alone has been read, this call
    // returns 0 without reading, and the original set keeps its 77.
    EXPECT_EQ(factory->getClassicAndOriginalModeParamFromFile(&param, &info), 0);  // read before
    EXPECT_EQ(param.mOriginalSet->versionId, 77);
    // The missing file record is refused before the flag is looked at, even though there is
    // nothing left to read.
    EXPECT_EQ(factory->getClassicAndOriginalModeParamFromFile(&param, nullptr), -4);
    // Both sets read without files: the built-in set is in force in each. The read is timed in
    // microseconds: at most the time the call took, whatever the host's millisecond clock says.
    param.setsToRead = true;
    // This clock jumps by 10000000 ms at every reading, so a time measured with it would far
    // exceed the limit checked below.
    android::setPresentTimeClock([]() -> int64_t {
        static int64_t ms = 0;
        return ms += 10000000;
    });
    log.take();
    const uint64_t before = faceinfo::monotonicUs();
    EXPECT_EQ(factory->getClassicAndOriginalModeParamFromFile(&param, &info), 0);
    const uint64_t took = faceinfo::monotonicUs() - before;
    // Takes the replaced clock out again, since it is set for the whole process.
    android::setPresentTimeClock(nullptr);
    const std::vector<long long> timed = fbtest::numbersAfter(log.take(), "json parse process time = ");
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_GE(timed[0], 0);
    EXPECT_LE(static_cast<uint64_t>(timed[0]), took);
    EXPECT_EQ(param.mOriginalSet->versionId, 12);
    EXPECT_EQ(param.mOriginalSet->originFbParam.deblemish, 70);
}

TEST(FbV1DefaultSet, BaseLevelsAsTranscribed) {
    // The set's base levels in the record's level order, with eyeRetouch last.
    const char* const transcribed =
        "deblemish 70, protectTilak 1, depouch 50, pupilContrast 40, pupilBright 30, eyeWhiten 50, eyeSharpening 40, "
        "skinSoften 30, skinWhiten 30, neckSoften 30, higherNose 0, narrowNose 30, enlargeEyes 30, slimFace 30, "
        "smallFace 30, cheekBone 0, dragChin 0, shadow 30, makeUp 30, eyeBrown 0, lipsPink 30, teethWhite 0, "
        "softenSharpen 0, eyeSharpenOwn 0, defolds 0, beardSharp 0, unifyColor 0, aiMakeup 30, aiFaceWarp 100, "
        "narrowFace 30, fullTemple 30, squeezeZygoma 30, dragHairline 30, stretchFace 30, aiFaceShadow 100, "
        "aiFaceRetouch 90, aiDeFacialShine 100, eyeRetouch 1";
    fbv1::FaceBeautyParamSet_t set;
    // Filled with a pattern first, so a level that the built-in set forgets to write cannot pass
    // as a zero.
    std::memset(&set, 0x55, sizeof set);
    fbv1::fillDefaultParamSetV1(&set);
    std::istringstream in(transcribed);
    int k = 0;
    // Names and values alternate. The comma left on a value such as "70," does no harm, as
    // std::stof stops at it.
    for (std::string name, value; in >> name >> value; ++k) {
        ASSERT_LT(k, fbv1::kLevels);
        EXPECT_EQ(set.originFbParam.levels()[k], std::stof(value)) << name;
    }
    // The list must reach the last level; a level added to the record without a value here fails
    // the count.
    EXPECT_EQ(k, fbv1::kLevels);
}

TEST(FbV1DefaultSet, AgeGenderRowsAsTranscribed) {
    // Row by human type: the levels that are not 1.0, by name.
    const char* const names[] = {"deblemish", "protectTilak", "depouch", "pupilContrast", "pupilBright", "eyeWhiten",
                                 "eyeSharpening", "skinSoften", "skinWhiten", "neckSoften", "higherNose", "narrowNose",
                                 "enlargeEyes", "slimFace", "smallFace", "cheekBone", "dragChin", "shadow", "makeUp",
                                 "eyeBrown", "lipsPink", "teethWhite", "softenSharpen", "eyeSharpenOwn", "defolds",
                                 "beardSharp", "unifyColor"};
    // A value applies to every name since the previous value: in the first row 1.25 goes to
    // pupilContrast, pupilBright, eyeSharpening and makeUp, then 0.5 to the two softens. Names
    // that are not listed stay at 1.0.
    const char* const rows[7] = {
        "pupilContrast pupilBright eyeSharpening makeUp=1.25 skinSoften neckSoften=0.5 eyeBrown teethWhite=0",
        "pupilContrast pupilBright eyeSharpening makeUp=1.25 skinWhiten=0.8 narrowNose enlargeEyes slimFace "
        "smallFace=0.75 skinSoften neckSoften=0.4 eyeBrown teethWhite unifyColor=0",
        "eyeBrown teethWhite=0",
        "pupilBright eyeWhiten eyeSharpening=1.25 deblemish depouch skinWhiten=0.8 narrowNose enlargeEyes slimFace "
        "smallFace=0.75 skinSoften neckSoften makeUp=0.5 eyeBrown teethWhite unifyColor=0",
        "pupilContrast pupilBright eyeWhiten eyeSharpening=1.25 slimFace=0.75 skinSoften skinWhiten neckSoften=0.5 "
        "makeUp=0.2 depouch eyeBrown teethWhite unifyColor=0",
        "pupilContrast eyeWhiten eyeSharpening shadow=1.25 skinSoften neckSoften=0.5 eyeBrown teethWhite=0",
        "pupilContrast eyeWhiten eyeSharpening shadow=1.25 skinWhiten=0.8 narrowNose enlargeEyes slimFace "
        "smallFace=0.75 makeUp=0.5 skinSoften neckSoften eyeBrown teethWhite unifyColor=0",
    };
    fbv1::FaceBeautyParamSet_t set;
    fbv1::fillDefaultParamSetV1(&set);
    for (int h = 0; h < 7; ++h) {
        float want[fbv1::kFileLevels];
        for (float& w : want) w = 1.0f;
        std::istringstream in(rows[h]);
        std::vector<int> pending;
        for (std::string word; in >> word;) {
            const size_t eq = word.find('=');
            // For a word without an equals sign the position is npos, and the whole word is taken
            // as the name.
            const std::string name = word.substr(0, eq);
            int index = -1;
            for (int k = 0; k < 27; ++k)
                if (name == names[k]) index = k;
            // A misspelt name stops the test here, before it could be used as index -1.
            ASSERT_GE(index, 0) << name;
            pending.push_back(index);
            if (eq == std::string::npos) continue;
            for (int k : pending) want[k] = std::stof(word.substr(eq + 1));
            // Emptied after each value, or the next one would overwrite the levels already set.
            pending.clear();
        }
        for (int k = 0; k < fbv1::kFileLevels; ++k)
            EXPECT_EQ(set.ageGenderRegionAdjustRatio[h][k], want[k]) << "row " << h << " level " << k;
    }
    EXPECT_EQ(set.originFbParam.aiFaceRetouch, 90);
    EXPECT_EQ(set.inputFbParamScale[19], 0);
    // Level 26 is unifyColor, zero for region 2; the next check shows an ordinary 1 in another
    // region.
    EXPECT_EQ(set.countryRegionRatio[2][26], 0);
    EXPECT_EQ(set.countryRegionRatio[1][1], 1);
    // The race rows are 1.0 but for eyeBrown (level 19).
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(set.raceAdjustRatio[r][19], 0) << r;
        EXPECT_EQ(set.raceAdjustRatio[r][18], 1) << r;
    }
    // The two tables place their ISO rows separately: 1000 sits at index 6 of this one, and the
    // last row of the other, at index 9, starts from 0.
    EXPECT_EQ(set.bp_params[6].iso, 1000);
    EXPECT_EQ(set.isoAdjustRatio[9].iso, 0);
}

}  // namespace
