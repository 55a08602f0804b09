// The capture stages over the stand-in beauty libraries: what each hands the vendor (parameter
// words, levels, flags, masks, face counts), when engines are made, and the depth pass.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZMemTrace.h"
#include "facebeauty/v0/AiFaceBeauty/stages/ArcSoftStages.h"
#include "facebeauty/v0/AiFaceBeauty/stages/DIZBeautyStages.h"
#include "facebeauty/v0/AiFaceBeauty/stages/VisidonBeautyProcess.h"
#include "facebeauty/v0/FaceBeautyLib.h"
#include "fb_stage_fixture.h"

namespace {

using fbtest::countContaining;
using fbtest::countLogged;
using fbtest::k3DLib;
using fbtest::kArcLib;
using fbtest::kEyeLib;

// Adds shared steps to the bench, which owns the records a stage reads: configuration, command,
// face result, strengths, analyses and frame. A case sets these fields, runs init and process on a
// stage, then reads two witnesses: the journal of the vendor library for what was handed over, and
// the captured log for what the stage reported. Whatever a case leaves in the records is still
// there for its next step.
class FbStages : public fbtest::StageBench {
protected:
    // An init record with the video fields and the three override pairs.
    snapshotInitParam_t overridden(bool front, int version, bool video, int allFeature, FlagData_t feature,
                                   FlagData_t soften, FlagData_t whiten) const {
        // Starts from the bench's usual record, so fields not named here, such as the sizes, keep
        // their values. A pair written as {} has enable 0, which means that the stage computes the
        // value itself.
        snapshotInitParam_t init = initRecord(front, version);
        init.videoModeFlag = video;
        init.video_allfeature_flag = allFeature;
        init.featureFlag_enable = feature.enable;
        init.featureFlag_value = feature.value;
        init.softenType_flag_enable = soften.enable;
        init.softenType_flag_value = soften.value;
        init.whitenType_flag_enable = whiten.enable;
        init.whitenType_flag_value = whiten.value;
        return init;
    }
    // The scene fields the engine's record carries, and a hardware buffer on the image.
    void sceneOfTheRecord() {
        // The values differ from the zeros of a fresh record, so each can be recognised in the
        // engine's journal line, for example hdr=1 cct=5000 iso=800.
        cfg.isHDRSceneState = 1;
        cfg.colorTemperature = 5000;
        cfg.iso = 800;
        cfg.faceLumaRatio = 0.5f;
        image.bufferHandle = &hardwareBuffer_;
    }
    // Serves for its address alone: the journal prints the handle as ptr or null. The image points
    // into this fixture once sceneOfTheRecord() has run, and the cases that call it set the handle
    // back to null at their end.
    int hardwareBuffer_ = 0;
    // One init and process of a fresh stage S over the bench's records; the library's journal of it.
    template <typename S>
    std::vector<std::string> runOnce(const char* lib) {
        // Without this the journal would still hold the lines of earlier runs, and the exact
        // counts made on the returned lines would be too high.
        standin_journal_clear(lib);
        S stage(&config);
        snapshotInitParam_t init = initRecord();
        stage.init(&init);
        snapshotProcessParam_t p = proc();
        stage.process(&p);
        // The lines are read before the stage goes out of scope. The release of its engine is
        // therefore not in the returned list; it is found by reading the journal again after the
        // call.
        return lines(lib);
    }
};

// The rows fit straight segments through (10, 20), (20, 30), (40, 40) and (100, 65), cut to whole
// numbers: 15 gives 20 + 5 = 25, and 50 gives 40 + 10 * 25 / 60 = 44.17, so 44. Past 100 the level
// becomes 0. With a second argument of 1, a 50 stays 50 while a 5 is still raised to 10.
TEST(FbSoftenRemap, TableOfSoftenLevels) {
    const struct {
        int s, n, level;
    } rows[] = {{50, 0, 44}, {100, 0, 65}, {120, 0, 0}, {50, 1, 50}, {30, 0, 35}, {15, 0, 25}, {5, 1, 10}, {41, 0, 40}};
    for (const auto& r : rows) EXPECT_EQ(facebeauty::arcSoftenRemap(r.s, r.n), r.level) << r.s << " " << r.n;
}

// The Arc calls of one run share a record of four words, and a call sets only the words it uses.
// The case follows the leftovers: from deblemish to depouch, and from bright to soften. Words seen
// in a later call can thus come from an earlier one, which is why the order of the vendor calls
// matters.
TEST_F(FbStages, ArcWordsCarryFromCallToCallInOneRun) {
    addFace(8, 8, 40, 40);
    // In the second case the deblemish call writes 5,0,1,0, with the tilak setting in the third
    // word; the depouch call then replaces the first word and shows 3,0,1,0. With deblemish at 0
    // there is no such call. Deblemish works on the whole image (face=-1), depouch on a face
    // (face=0).
    struct Case {
        float deblemish, tilak, depouch;
        const char* depouchLine;
        int deblemishCalls;
        const char* deblemishLine;
    } cases[] = {{0, 0, 3, "depouch words=3,0,0,0 face=0 count=1", 0, "deblemish words="},
                 {5, 1, 3, "depouch words=3,0,1,0 face=0 count=1", 1, "deblemish words=5,0,1,0 face=-1"},
                 {1, 0, 1, "depouch words=1,0,0,0 face=0 count=1", 1, "deblemish words=1,0,0,0 face=-1"}};  // level 1 runs
    for (const Case& c : cases) {
        params[0].value[kFbDeblemish] = c.deblemish;
        params[0].value[kFbProtectTilak] = c.tilak;
        params[0].value[kFbDepouch] = c.depouch;
        LogCapture log;
        // A fresh stage for each case, so nothing but the strengths set above differs between the
        // runs.
        const auto j = runOnce<ArcDeblemishDepouchProcess>(kArcLib);
        EXPECT_EQ(countContaining(j, c.depouchLine), 1);
        EXPECT_EQ(countContaining(j, c.deblemishLine), c.deblemishCalls);
        EXPECT_EQ(countContaining(j, "reset face 0 rect=8,8,40,40"), 1);
        const auto logged = log.take();
        EXPECT_EQ(fbtest::stageLines(logged, "Face beauty version : .*"), 1);
        EXPECT_EQ(fbtest::stageLines(logged, "deblemish: " + std::to_string(static_cast<int>(c.deblemish))), 1);
        // Elapsed from start to end: a count the other way round would wrap to twenty digits.
        EXPECT_EQ(fbtest::stageLines(logged, "arc process time = [0-9]{1,12}"), 1);
        // Each call's own name in its line.
        EXPECT_EQ(fbtest::stageLines(logged, "VERID_IMAGE_ProcessDeblemish done"), c.deblemishCalls);
        EXPECT_EQ(fbtest::stageLines(logged, "VERID_IMAGE_ProcessDepouch done"), 1);
    }
    // The record starts zeroed at each run: a second run of the stage without its deblemish call
    // carries no protectTilak of the first.
    {
        standin_journal_clear(kArcLib);
        // One stage object is processed twice here, unlike in runOnce, because the question is
        // whether words survive from one process call to the next.
        ArcDeblemishDepouchProcess stage(&config);
        snapshotInitParam_t init = initRecord();
        stage.init(&init);
        snapshotProcessParam_t p = proc();
        // The strengths left by the last case, deblemish 1 and depouch 1, are put back after the
        // two runs. The softening checks further down expect exactly these in their lines, so a
        // case added to the table above would change what they read.
        const FaceBeautyParam_t kept = params[0];
        params[0].value[kFbDeblemish] = 5;
        params[0].value[kFbProtectTilak] = 1;
        params[0].value[kFbDepouch] = 3;
        stage.process(&p);
        params[0].value[kFbDeblemish] = 0;
        stage.process(&p);
        params[0] = kept;
        const auto j = lines(kArcLib);
        // Both runs are in the journal: the first with the third word at 1, the second with it at
        // 0, although the tilak strength was still 1 when the second ran.
        EXPECT_EQ(countContaining(j, "depouch words=3,0,1,0 face=0"), 1);
        EXPECT_EQ(countContaining(j, "depouch words=3,0,0,0 face=0"), 1);
    }
    // A soften call after a bright call of the same face.
    params[0].value[kFbSkinSoften] = 33.9f;
    params[0].value[kFbSkinWhiten] = 10.0f;
    {
        LogCapture log;
        const auto j = runOnce<ArcSoftenWhitenProcess>(kArcLib);
        // The bright call fills all four words, and the soften call that follows replaces the
        // first two, keeping 50 and 30. The soften level 33.9 is cut to 33, not rounded to 34.
        EXPECT_EQ(countContaining(j, "bright words=10,30,50,30 face=0"), 1);
        EXPECT_EQ(countContaining(j, "soften words=33,20,50,30 face=0"), 1);
        EXPECT_EQ(fbtest::stageLines(log.take(), "arc soften whiten process time = [0-9]{1,12}"), 1);
    }
    // One face is enough for the per-face path of the deblemish-depouch stage that softens.
    params[0].value[kFbSkinSoften] = 50;
    int perFace = 0;
    {
        LogCapture log;
        // A line counts when it holds both the soften level and the face index; the words between
        // them are left open. The comparison gives 0 or 1, so the sum is the number of such lines.
        for (const std::string& line : runOnce<ArcSoftenDeblemishDepouchProcess>(kArcLib))
            perFace += line.find("soften words=50,") != std::string::npos && line.find(" face=0") != std::string::npos;
        const auto logged = log.take();
        EXPECT_EQ(fbtest::stageLines(logged, "face\\[0\\], depouch: 1, soften:50"), 1);
        EXPECT_EQ(fbtest::stageLines(logged, "face\\[[0-9]+\\], depouch: .*"), 1);  // a line a face
        EXPECT_EQ(fbtest::stageLines(logged, "VERID_IMAGE_ProcessSkinSoften done"), 1);
        EXPECT_EQ(fbtest::stageLines(logged, "VERID_IMAGE_ProcessSkinBright done"), 0);
        EXPECT_EQ(fbtest::stageLines(logged, "deblemish: 1"), 1);
        EXPECT_EQ(fbtest::stageLines(logged, "arc process time = [0-9]{1,12}"), 1);
    }
    EXPECT_EQ(perFace, 1);
    // Failing calls are each reported and the run goes on.
    root_.writeControl(kArcLib, R"({"status": {"VERID_IMAGE_ProcessSkinSoften": 3, "VERID_IMAGE_ProcessSkinBright": 4}})");
    {
        // Both calls are set to fail, and both failures must be logged: a failing bright call does
        // not keep the soften call from being made.
        LogCapture log;
        runOnce<ArcSoftenWhitenProcess>(kArcLib);
        const auto lines = log.take();
        EXPECT_EQ(countLogged(lines, "VERID_IMAGE_ProcessSkinSoften failed!!!"), 1);
        EXPECT_EQ(countLogged(lines, "VERID_IMAGE_ProcessSkinBright failed!!!"), 1);
    }
    root_.writeControl(kArcLib, R"({"status": {"VERID_IMAGE_ProcessDeblemish": 5, "VERID_IMAGE_ProcessDepouch": 6}})");
    {
        LogCapture log;
        runOnce<ArcDeblemishDepouchProcess>(kArcLib);
        const auto lines = log.take();
        EXPECT_EQ(countLogged(lines, "]: VERID_IMAGE_ProcessDeblemish failed!!! nRet:5", ANDROID_LOG_ERROR), 1);
        EXPECT_EQ(fbtest::stageLines(lines, "VERID_IMAGE_ProcessDepouch failed!!! nRet:6"), 1);
        // The done line follows a failed call as well. It marks the end of the call, not its
        // success, so a log has to be searched for the failed line to tell the two apart.
        EXPECT_EQ(fbtest::stageLines(lines, "VERID_IMAGE_ProcessDepouch done"), 1);
    }
    // The control file outlasts the blocks above, so the statuses have to be taken back before the
    // next run.
    root_.writeControl(kArcLib, "{}");
    // The command's switch off: no call at all.
    command.arcFbEnable = 0;
    LogCapture log;
    // The prefix covers the soften and the bright call at once, so a count of 0 rules out either.
    EXPECT_EQ(countContaining(runOnce<ArcSoftenWhitenProcess>(kArcLib), "VERID_IMAGE_ProcessSkin"), 0);
    EXPECT_EQ(countLogged(log.take(), "arcFbEnable is 0, return!"), 1);
}

// Each face of the loop takes its own record's levels.
TEST_F(FbStages, ArcSofteningTakesEachFacesOwnLevels) {
    addFace(8, 8, 40, 40);
    addFace(60, 20, 100, 70);
    // The two faces get different levels in both fields. A loop that read the first record for
    // both faces would write 50 and 10 twice and miss the lines with 33 and 20.
    params[0].value[kFbSkinSoften] = 50;
    params[0].value[kFbSkinWhiten] = 10;
    params[1].value[kFbSkinSoften] = 33.9f;
    params[1].value[kFbSkinWhiten] = 20;
    struct Case {
        bool whiten;
        const char* face1Line;
    } cases[] = {{false, "face\\[1\\], soften:33"}, {true, "face\\[1\\], soften:33, whiten:20"}};
    for (const Case& c : cases) {
        LogCapture log;
        // The same strengths go through a stage with whitening and one without, so the bright
        // calls are the expected difference, one for each face.
        const auto j = c.whiten ? runOnce<ArcSoftenWhitenProcess>(kArcLib) : runOnce<ArcSoftenProcess>(kArcLib);
        // The text stops after the second word because the last two depend on the stage: 0,0 after
        // no bright call, 50,30 after one.
        EXPECT_EQ(countContaining(j, "soften words=50,20,"), 1);
        EXPECT_EQ(countContaining(j, "soften words=33,20,"), 1);
        EXPECT_EQ(countContaining(j, "bright words=10,"), c.whiten ? 1 : 0);
        EXPECT_EQ(countContaining(j, "bright words=20,"), c.whiten ? 1 : 0);
        EXPECT_EQ(fbtest::stageLines(log.take(), c.face1Line), 1);
    }
}

TEST_F(FbStages, ArcWithoutFacesUsesTheRemapAndTheWholeImage) {
    // The levels pass through the remap before the call. The logged ratio is the slope of the
    // segment used: 10 gives 10 * 2 = 20, 20 gives 20 + 10 * 1 = 30, and 40 gives 30 + 20 * 0.5 =
    // 40. A level of 120 is remapped to 0, so no soften call is made.
    const struct {
        float soften;
        const char* line;  // null: no soften call
        const char* remapLine = nullptr;
    } rows[] = {{50, "soften words=44,20,0,0 face=-1 count=-1"}, {100, "soften words=65,20"}, {120, nullptr},
                {30, "soften words=35,20"},
                {10, "soften words=20,20", "increase soften, soften_before:10, soften_after:20, ratio:2.000000"},
                {20, "soften words=30,20", "increase soften, soften_before:20, soften_after:30, ratio:1.000000"},
                {40, "soften words=40,20", "increase soften, soften_before:40, soften_after:40, ratio:0.500000"}};
    for (const auto& r : rows) {
        params[0].value[kFbSkinSoften] = r.soften;
        LogCapture log;
        const auto j = runOnce<ArcSoftenDeblemishDepouchProcess>(kArcLib);
        // Counts the calls by name and opening bracket, so the zero of the 120 row means that the
        // call was not made, not that it had other words.
        EXPECT_EQ(countContaining(j, "VERID_IMAGE_ProcessSkinSoften("), r.line != nullptr ? 1 : 0);
        if (r.line != nullptr) EXPECT_EQ(countContaining(j, r.line), 1) << r.soften;
        const auto logged = log.take();
        if (r.remapLine != nullptr) EXPECT_EQ(countLogged(logged, r.remapLine), 1) << r.soften;
        EXPECT_EQ(fbtest::stageLines(logged, "soften:[0-9]+"), 1) << r.soften;  // no whitening named
    }
    // The soften-only stage softens the whole image with its level as given.
    params[0].value[kFbSkinSoften] = 50;
    {
        LogCapture log;
        EXPECT_EQ(countContaining(runOnce<ArcSoftenProcess>(kArcLib), "soften words=50,20,0,0 face=-1 count=-1"), 1);
        EXPECT_EQ(fbtest::stageLines(log.take(), "arc soften process time = [0-9]{1,12}"), 1);
    }
    // The soften-whiten stage hands the empty face result to a bright call, then to a soften call.
    params[0].value[kFbSkinWhiten] = 10;
    {
        LogCapture log;
        const auto j = runOnce<ArcSoftenWhitenProcess>(kArcLib);
        // The face result is passed on here, and the journal shows its count of 0, whereas the
        // soften-only stage above shows -1. In this stage 50 is not remapped either.
        EXPECT_EQ(countContaining(j, "bright words=10,30,50,30 face=-1 count=0"), 1);
        EXPECT_EQ(countContaining(j, "soften words=50,20,50,30 face=-1 count=0"), 1);
        EXPECT_EQ(fbtest::stageLines(log.take(), "soften:50, whiten:10"), 1);
    }
    // The deblemish-depouch stage stops at once without a face.
    standin_journal_clear(kArcLib);
    ArcDeblemishDepouchProcess stage(&config);
    snapshotInitParam_t init = initRecord();
    stage.init(&init);
    snapshotProcessParam_t p = proc();
    // Opened after init, so the capture holds the lines of process alone.
    LogCapture log;
    stage.process(&p);
    EXPECT_EQ(countLogged(log.take(), "face num is zero"), 1);
    // The face count is tested first: neither the version query nor the hand-over of the faces has
    // taken place when the stage returns.
    EXPECT_EQ(countContaining(lines(kArcLib), "VERID_IMAGE_GetVersion("), 0);
    EXPECT_EQ(countContaining(lines(kArcLib), "VERID_IMAGE_ResetFaceInImage("), 0);
}

// Without a face result the soften stage stops with its error line, except for a rear portrait
// at level 0, where it stops silently; a negative face count runs no call.
TEST_F(FbStages, ArcSoftenWithoutAFaceResult) {
    // Four combinations around one exception. Only a portrait with the rear camera at level 0 goes
    // without the error line; changing one of the three conditions, as the other rows do, brings
    // it back.
    const struct {
        bool portrait, front;
        int level;
        bool logged;
    } rows[] = {{true, false, 0, false}, {false, false, 0, true}, {true, true, 0, true}, {true, false, 1, true}};
    for (const auto& r : rows) {
        cfg.isPortraitMode = r.portrait;
        cfg.isFrontCamera = r.front;
        cfg.ParamLevel = r.level;
        ArcSoftenProcess stage(&config);
        snapshotInitParam_t init = initRecord();
        stage.init(&init);
        snapshotProcessParam_t p = proc();
        p.ffdResult = nullptr;
        // Cleared after init, which makes its own calls to the library. From here on a line with
        // the common prefix would have to come from process.
        standin_journal_clear(kArcLib);
        LogCapture log;
        stage.process(&p);
        EXPECT_EQ(countLogged(log.take(), "]: ffdResult is NULL!!!"), r.logged ? 1 : 0)
            << r.portrait << r.front << r.level;
        EXPECT_EQ(countContaining(lines(kArcLib), "VERID_IMAGE_"), 0);
    }
    // Drops the portrait settings of the loop. Soften and whiten are set to levels that would
    // cause calls, so the zero counts below are due to the face count of -1: it is neither the
    // no-face case of 0 nor enough to enter the loop over the faces.
    cfg = FaceBeautyConfigParam_t{};
    params[0].value[kFbSkinSoften] = 40;
    params[0].value[kFbSkinWhiten] = 10;
    result.faceNum = -1;
    EXPECT_EQ(countContaining(runOnce<ArcSoftenProcess>(kArcLib), "VERID_IMAGE_ProcessSkin"), 0);
    EXPECT_EQ(countContaining(runOnce<ArcSoftenWhitenProcess>(kArcLib), "VERID_IMAGE_ProcessSkin"), 0);
}

// Each line of the ArcSoft stages at its level: 1 error, 2 info, 3 debug, 4 verbose.
TEST_F(FbStages, ArcLinesAtTheirLevels) {
    // Collects the lines of many runs before they are checked, so that a line can be looked for in
    // all of them and its priority compared once.
    std::vector<LogLine> all;
    LogCapture log;
    // Moves what the capture holds to the end of the collection and leaves the capture empty; a
    // later take() then returns the newer lines alone.
    auto keep = [&] {
        for (LogLine& l : log.take()) all.push_back(std::move(l));
    };
    params[0].value[kFbDeblemish] = 5;
    params[0].value[kFbDepouch] = 3;
    // A level that the remap raises: the stages with depouch report 35, which is 30 + 10 * 0.5,
    // while the soften-only and soften-whiten stages report 30. The expected texts below rely on
    // that difference.
    params[0].value[kFbSkinSoften] = 30;
    params[0].value[kFbSkinWhiten] = 10;
    // One face, every call failing.
    addFace(8, 8, 40, 40);
    root_.writeControl(kArcLib, R"({"status": {"VERID_IMAGE_ProcessDeblemish": 5, "VERID_IMAGE_ProcessDepouch": 6,
        "VERID_IMAGE_ProcessSkinSoften": 7, "VERID_IMAGE_ProcessSkinBright": 8}})");
    // The returned lines were read while the stage still existed and show no release; the journal
    // read after the call shows one. Together they place the release in the destructor of the
    // stage.
    EXPECT_EQ(countContaining(runOnce<ArcSoftenWhitenDeblemishDepouchProcess>(kArcLib), "VERID_IMAGE_UnInit("), 0);
    EXPECT_EQ(countContaining(lines(kArcLib), "VERID_IMAGE_UnInit("), 1) << "the engine goes with the stage";
    runOnce<ArcSoftenDeblemishDepouchProcess>(kArcLib);
    runOnce<ArcDeblemishDepouchProcess>(kArcLib);
    runOnce<ArcSoftenProcess>(kArcLib);
    runOnce<ArcSoftenWhitenProcess>(kArcLib);
    root_.writeControl(kArcLib, "{}");
    // No face.
    result.faceNum = 0;
    // Without a face the two softening stages with depouch use 44 and the soften-only and
    // soften-whiten stages keep 50, so the rows below can tell by the number which kind of stage
    // wrote a line.
    params[0].value[kFbSkinSoften] = 50;
    runOnce<ArcSoftenWhitenDeblemishDepouchProcess>(kArcLib);
    runOnce<ArcSoftenDeblemishDepouchProcess>(kArcLib);
    runOnce<ArcDeblemishDepouchProcess>(kArcLib);
    runOnce<ArcSoftenProcess>(kArcLib);
    runOnce<ArcSoftenWhitenProcess>(kArcLib);
    // Missing records and a switched-off command.
    {
        // Three stages outside runOnce, because the errors wanted here need an odd order of calls:
        // process before init, init with a null record, process with a null record, and process
        // without a face result.
        ArcSoftenProcess stage(&config);
        ArcDeblemishDepouchProcess deblemish(&config);
        ArcSoftenWhitenDeblemishDepouchProcess whiten(&config);
        snapshotProcessParam_t p = proc();
        stage.process(&p);  // no engine yet
        stage.init(nullptr);
        snapshotInitParam_t init = initRecord();
        for (ArcStage* s : std::initializer_list<ArcStage*>{&stage, &deblemish, &whiten}) s->init(&init);
        stage.process(nullptr);
        p.ffdResult = nullptr;
        // The three stages share the check of the face result, which gives the count of 3 expected
        // below.
        for (ArcStage* s : std::initializer_list<ArcStage*>{&stage, &deblemish, &whiten}) s->process(&p);
        // The face result in p is still null at this point. The switch is tested before it: the
        // run adds the line about the switch and no fourth line about the face result.
        command.arcFbEnable = 0;
        stage.process(&p);
        command.arcFbEnable = 1;
        // Saves the lines so far, because the next check takes the capture for itself and its
        // lines do not enter the collection.
        keep();
        stage.init(&init);  // the same sizes: only the entry and exit lines
        EXPECT_EQ(fbtest::stageLines(log.take(), "ArcSoftenProcess::init [EX]"), 2);
    }
    keep();
    // The message after the "[function][line]: " prefix, whole.
    auto at = [&](const std::string& text, int priority) {
        int n = 0;
        for (const LogLine& l : all) {
            const size_t body = l.text.find("]: ");
            n += body != std::string::npos && l.text.compare(body + 3, std::string::npos, text) == 0 &&
                 (priority < 0 || l.priority == priority);
        }
        return n;
    };
    // A count of 0 asks for at least one line, for texts that several runs write. The other counts
    // are exact and depend on the number of runs above, so adding a run changes them.
    const struct {
        const char* text;
        int priority;
        int count;  // 0: at least one
    } rows[] = {
        {"construct ArcSoftenProcess", ANDROID_LOG_VERBOSE, 0},
        {"destroy ArcSoftenWhitenDeblemishDepouchProcess", ANDROID_LOG_VERBOSE, 0},
        {"ArcSoftenProcess::init E", ANDROID_LOG_VERBOSE, 0},
        {"ArcSoftenProcess::init X", ANDROID_LOG_VERBOSE, 0},
        {"ArcSoftenProcess::uninit E", ANDROID_LOG_VERBOSE, 0},
        {"ArcSoftenProcess::uninit X", ANDROID_LOG_VERBOSE, 0},
        {"arc handle uninit finish", ANDROID_LOG_DEBUG, 0},
        {"deblemish: 5", ANDROID_LOG_INFO, 0},
        {"face[0], depouch: 3, soften:35, whiten:10", ANDROID_LOG_INFO, 1},
        {"face[0], depouch: 3, soften:35", ANDROID_LOG_INFO, 1},
        {"face[0], depouch: 3", ANDROID_LOG_INFO, 1},
        {"face[0], soften:30", ANDROID_LOG_INFO, 1},
        {"face[0], soften:30, whiten:10", ANDROID_LOG_INFO, 1},
        {"increase soften, soften_before:30, soften_after:35, ratio:0.500000", ANDROID_LOG_DEBUG, 0},
        {"no face, adjust soften, soften_before:50, soften_after:44", ANDROID_LOG_DEBUG, 0},
        {"soften:44, whiten:10", ANDROID_LOG_INFO, 1},
        {"soften:44", ANDROID_LOG_INFO, 1},
        {"soften: 50", ANDROID_LOG_INFO, 1},
        {"soften:50, whiten:10", ANDROID_LOG_INFO, 1},
        {"VERID_IMAGE_ProcessDeblemish failed!!! nRet:5", ANDROID_LOG_ERROR, 0},
        {"VERID_IMAGE_ProcessDepouch failed!!! nRet:6", ANDROID_LOG_DEBUG, 0},
        {"VERID_IMAGE_ProcessSkinSoften failed!!!", ANDROID_LOG_DEBUG, 0},
        {"VERID_IMAGE_ProcessSkinBright failed!!!", ANDROID_LOG_DEBUG, 0},
        {"VERID_IMAGE_ProcessDeblemish done", ANDROID_LOG_DEBUG, 0},
        {"VERID_IMAGE_ProcessDepouch done", ANDROID_LOG_DEBUG, 0},
        {"VERID_IMAGE_ProcessSkinSoften done", ANDROID_LOG_DEBUG, 0},
        {"VERID_IMAGE_ProcessSkinBright done", ANDROID_LOG_DEBUG, 0},
        {"face num is zero", ANDROID_LOG_DEBUG, 1},
        // The engine missing at a process and the null init record.
        {"mArcsoftHandle is NULL!!!", ANDROID_LOG_ERROR, 2},
        {"snapshotProcessParam is NULL!!!", ANDROID_LOG_ERROR, 1},
        {"ffdResult is NULL!!!", ANDROID_LOG_ERROR, 3},
        {"arcFbEnable is 0, return!", ANDROID_LOG_DEBUG, 1},
    };
    for (const auto& r : rows) {
        if (r.count == 0)
            EXPECT_GE(at(r.text, r.priority), 1) << r.text;
        else
            EXPECT_EQ(at(r.text, r.priority), r.count) << r.text;
        // Compares the count at any priority with the count at the expected one, so a text that is
        // also written at another level is noticed.
        EXPECT_EQ(at(r.text, -1), at(r.text, r.priority)) << r.text;
    }
    // Ten runs and three stages of their own, each with one engine and one version line per run.
    EXPECT_EQ(countLogged(all, "]: init image_height: 48, image_width:64, pitch[0]:", ANDROID_LOG_INFO), 13);
    // Nine, although there are ten runs: the deblemish-depouch stage returns without a face before
    // it asks for the version. The three stages of the last block end before that point too.
    EXPECT_EQ(countLogged(all, "]: Face beauty version : ", ANDROID_LOG_INFO), 9);
    EXPECT_EQ(countLogged(all, "]: Face beauty version : "), 9);
    for (const char* time :
         {"]: arc process time = ", "]: arc soften process time = ", "]: arc soften whiten process time = "})
        EXPECT_EQ(countLogged(all, time, ANDROID_LOG_DEBUG), countLogged(all, time)) << time;
    // Five comes from three runs with a face and two without, as the deblemish-depouch stage has
    // no time line in the run without a face. The other two stages write theirs in both.
    EXPECT_EQ(countLogged(all, "]: arc process time = "), 5);
    EXPECT_EQ(countLogged(all, "]: arc soften process time = "), 2);
    EXPECT_EQ(countLogged(all, "]: arc soften whiten process time = "), 2);
}

// A missing image, level or analysis record ends a stage's run with its line, before the library
// is called; the Arc stages do not need the analysis records.
TEST_F(FbStages, MissingRecordsEndTheRunBeforeTheLibrary) {
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 30;
    // Names the one record that a run leaves out, so a single table can drive stages that need
    // different records.
    enum Missing { kImage, kLevels, kAnalyses, kConfig };
    const struct {
        const char* name;
        Missing missing;
        const char* line;
    } rows[] = {
        {"pImgOut", kImage, "]: pImgOut is NULL!!!"},
        {"beautyParams", kLevels, "]: beautyParams is NULL!!!"},
        {"faceInfoAnalyse", kAnalyses, "]: faceInfoAnalyse is NULL!!!"},
        {"fbConfigParam", kConfig, "]: fbConfigParam is NULL!!!"},
    };
    // Gives back two numbers: the error lines, or -1 if there are error lines other than the
    // expected one, and the library calls made by process. The stage gets a complete init first,
    // so a missing engine cannot be what ends the run.
    auto run = [&](ProcessDecrator& stage, const char* lib, Missing missing, const char* line) {
        snapshotInitParam_t init = initRecord();
        stage.init(&init);
        snapshotProcessParam_t p = proc();
        if (missing == kImage) p.pImgOut = nullptr;
        if (missing == kLevels) p.beautyParams = nullptr;
        if (missing == kAnalyses) p.faceInfoAnalyse = nullptr;
        if (missing == kConfig) p.fbConfigParam = nullptr;
        // The journal is not cleared here; the calls made up to now, by init among others, are
        // subtracted from the total after process.
        const size_t before = lines(lib).size();
        LogCapture log;
        stage.process(&p);
        const std::vector<LogLine> logged = log.take();
        // The one error line is the record's own.
        const int errors = countLogged(logged, "]: ", ANDROID_LOG_ERROR);
        return std::make_pair(errors == countLogged(logged, line, ANDROID_LOG_ERROR) ? errors : -1,
                              lines(lib).size() - before);
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The Arc stages stop for a missing image or missing levels. The analyses and the beauty
        // configuration are needed by the 3D stage, which has to stop in all four rows.
        const bool arcNeeds = r.missing == kImage || r.missing == kLevels;
        auto expectStopped = [&](ProcessDecrator&& stage, const char* lib, bool stops) {
            const auto [errors, calls] = run(stage, lib, r.missing, r.line);
            EXPECT_EQ(errors, stops ? 1 : 0);
            // Works in both directions: a stage that should stop makes no library call, and a
            // stage that should go on makes at least one.
            EXPECT_EQ(calls == 0, stops);
        };
        expectStopped(ArcSoftenWhitenProcess(&config), kArcLib, arcNeeds);
        expectStopped(ArcDeblemishDepouchProcess(&config), kArcLib, arcNeeds);
        expectStopped(DIZBeautyAllProcess(&config), k3DLib, true);
    }
}

// An engine is kept while the image's sizes and format stay the same and replaced when the format
// changes. The journal is not cleared in between, so the counts are totals since the start of the
// case.
TEST_F(FbStages, ArcEngineIsKeptPerSizeAndFormat) {
    ArcSoftenProcess stage(&config);
    snapshotInitParam_t init = initRecord();
    stage.init(&init);
    stage.init(&init);
    EXPECT_EQ(countContaining(lines(kArcLib), "VERID_IMAGE_Init("), 1);
    quorvel_test::expectImageRecord(lines(kArcLib), "descriptor format=0x802 width={w} height={h} pitches={s},{s},0,0",
                                    frame.size());
    init.imageFormat = 2;  // the same size in NV12
    {
        LogCapture log;
        stage.init(&init);
        EXPECT_EQ(countLogged(log.take(), "arc handle uninit finish"), 1) << "the engine of the old format released";
    }
    init.imageFormat = 1;
    stage.init(&init);
    EXPECT_EQ(countContaining(lines(kArcLib), "descriptor format=0x801"), 1);
    EXPECT_EQ(countContaining(lines(kArcLib), "descriptor format=0x0"), 1);
    // Two releases for three engines: the change to format 2 and the change to format 1 each
    // release the engine before, and the last one still belongs to the stage.
    EXPECT_EQ(countContaining(lines(kArcLib), "VERID_IMAGE_UnInit("), 2);
    // A failed engine is not retried for the same size; the run ends with its line.
    ArcSoftenProcess failing(&config);
    root_.writeControl(kArcLib, R"({"status": {"VERID_IMAGE_Init": 0}})");
    {
        LogCapture log;
        // The sizes are remembered even though no engine came of them. The second init sees
        // nothing new and does not ask the library again, hence one failure line for two calls.
        failing.init(&init);
        failing.init(&init);
        EXPECT_EQ(countLogged(log.take(), "VERID_IMAGE_Init failed!!!"), 1);
    }
    root_.writeControl(kArcLib, "{}");
    snapshotProcessParam_t p = proc();
    LogCapture log;
    failing.process(&p);
    EXPECT_EQ(countLogged(log.take(), "mArcsoftHandle is NULL!!!"), 1);
}

// The library is a table of function pointers shared by the stages. A case sets one entry to null,
// makes a call and puts the entry back at once, since later steps need the whole table. The frame
// is compared with its copy to show that a skipped stage leaves the image as it was.
TEST_F(FbStages, UnboundEntriesSkipTheStageWithALine) {
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 40;
    const std::vector<uint8_t> before = frame.data;
    ArcSoftenProcess stage(&config);
    snapshotInitParam_t init = initRecord();
    stage.init(&init);
    auto saved = g_ai_face_beauty_lib->VERID_IMAGE_ResetFaceInImage;
    // The entry that hands over the faces is taken away, not the soften entry itself: the stage
    // asks for the entries it needs before it starts, so a gap in the first step already skips it.
    g_ai_face_beauty_lib->VERID_IMAGE_ResetFaceInImage = nullptr;
    snapshotProcessParam_t p = proc();
    LogCapture log;
    stage.process(&p);
    // Put back before the checks, so that the table is whole again whatever they find.
    g_ai_face_beauty_lib->VERID_IMAGE_ResetFaceInImage = saved;
    EXPECT_EQ(countLogged(log.take(), "BeautyShot is not bound, ArcSoftenProcess skipped"), 1);
    EXPECT_EQ(frame.data, before);
    auto eye = g_ai_face_beauty_lib->VERID_IMAGE_VD_ProcessEyeBright;
    g_ai_face_beauty_lib->VERID_IMAGE_VD_ProcessEyeBright = nullptr;
    VisidonBeautyProcess vd(&config);
    params[0].value[kFbPupilBright] = 5;
    // Run without an init before it: the eye stage calls its library directly, and the line about
    // the unbound library is what it reports here.
    vd.process(&p);
    g_ai_face_beauty_lib->VERID_IMAGE_VD_ProcessEyeBright = eye;
    EXPECT_EQ(countLogged(log.take(), "the eye library is not bound"), 1);
    EXPECT_EQ(frame.data, before);
    // Without its making or its releasing entry the engine is not made.
    for (bool makerMissing : {false, true}) {
        SCOPED_TRACE(makerMissing ? "VERID_IMAGE_Init" : "VERID_IMAGE_UnInit");
        FaceBeautyLib* lib = g_ai_face_beauty_lib;
        const auto make = lib->VERID_IMAGE_Init;
        const auto release = lib->VERID_IMAGE_UnInit;
        if (makerMissing)
            lib->VERID_IMAGE_Init = nullptr;
        else
            lib->VERID_IMAGE_UnInit = nullptr;
        standin_journal_clear(kArcLib);
        ArcSoftenProcess unbound(&config);
        unbound.init(&init);
        lib->VERID_IMAGE_Init = make;
        lib->VERID_IMAGE_UnInit = release;
        EXPECT_EQ(countLogged(log.take(), "BeautyShot is not bound, ArcSoftenProcess skipped"), 1);
        // Holds for both rounds. With the release entry missing the engine could be made but not
        // given back, so it is not made in that case either.
        EXPECT_EQ(countContaining(lines(kArcLib), "VERID_IMAGE_Init("), 0);
        unbound.process(&p);
        EXPECT_EQ(countLogged(log.take(), "mArcsoftHandle is NULL!!!"), 1);
        EXPECT_EQ(frame.data, before);
    }

    // The 3D engine with one entry unbound: init, process and uninit each stop with the line.
    {
        DIZBeautySoftenWhiten s3d(&config);
        FaceBeautyLib* lib = g_ai_face_beauty_lib;
        const auto initFn = lib->Slender3D_init;
        lib->Slender3D_init = nullptr;
        s3d.init(&init);
        lib->Slender3D_init = initFn;
        EXPECT_EQ(countLogged(log.take(), "g_ai_face_beauty_lib is NULL!!!"), 1) << "init";
        // With the entry back in place this init makes the engine, so the process below fails for
        // its own missing entry and not for want of a handle.
        s3d.init(&init);
        standin_journal_clear(k3DLib);
        const auto processFn = lib->Slender3D_process;
        lib->Slender3D_process = nullptr;
        s3d.process(&p);
        lib->Slender3D_process = processFn;
        EXPECT_EQ(countLogged(log.take(), "g_ai_face_beauty_lib is NULL!!!"), 1) << "process";
        EXPECT_EQ(frame.data, before);
        // A second stage, because the first has lost its handle in the process call without the
        // entry. This one reaches uninit with a live engine.
        DIZBeautySoftenWhiten other(&config);
        other.init(&init);
        const auto destroyFn = lib->Slender3D_destory;
        lib->Slender3D_destory = nullptr;
        other.uninit();
        lib->Slender3D_destory = destroyFn;
        EXPECT_EQ(countLogged(log.take(), "g_ai_face_beauty_lib is NULL!!!"), 1) << "uninit";
        EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_destory("), 0);
        other.process(&p);  // the handle went with the entry
        EXPECT_EQ(countLogged(log.take(), "mDIZHandle is NULL!!!"), 1);
        // Engines whose handles were dropped without a destroy call are still held by the library;
        // this gives them back before the next block.
        standin_handles_release(k3DLib);
    }
    {
        // Created and then silenced by take(), so that the capture holds just the line of the
        // destructor, which runs at the closing brace.
        VisidonBeautyProcess gone(&config);
        log.take();
    }
    EXPECT_EQ(countLogged(log.take(), "destroy VisidonBeautyProcess"), 1);
}

// Strengths are cut to whole numbers on their way into the eye record: 2.9 gives 2, 0.4 gives 0
// and 3.7 gives 3. The second face has -1 and the third only zeros, and neither leads to a call,
// so three faces make one call and one time line.
TEST_F(FbStages, EyeRecordAndZeroLevels) {
    addFace(8, 8, 40, 40);
    addFace(42, 8, 62, 40);
    addFace(64, 8, 90, 40);  // all four levels 0: no call either
    params[0].value[kFbPupilContrast] = 2.9f;
    params[0].value[kFbPupilBright] = 1.0f;
    params[0].value[kFbEyeWhiten] = 0.4f;
    params[0].value[kFbEyeSharpening] = 3.7f;
    params[1].value[kFbPupilBright] = -1.0f;
    // A number that no index here could give, so the later check can tell that the stage has
    // replaced it with the face's position.
    faces[1].ID = 77;
    VisidonBeautyProcess stage(&config);
    snapshotProcessParam_t p = proc();
    {
        LogCapture log;
        stage.process(&p);
        const auto logged = log.take();
        // The library's version text; a time line for the one face with a call.
        EXPECT_EQ(countLogged(logged, std::string("]: VDEyeEnhance version:") + g_ai_face_beauty_lib->VDEyeEnhance_GetVersion()), 1);
        EXPECT_EQ(fbtest::stageLines(logged, "vd eye bright process time = [0-9]+"), 1);
        EXPECT_EQ(countLogged(logged, "vd eye bright failed"), 0);
    }
    const auto j = lines(kEyeLib);
    EXPECT_EQ(countContaining(j, "eye words=2,1,0,0,3 value=4 face=0"), 1);
    EXPECT_EQ(countContaining(j, "VERID_IMAGE_VD_ProcessEyeBright("), 1);
    EXPECT_EQ(faces[1].ID, 1);  // written although the face got no call
    root_.writeControl(kEyeLib, R"({"status": {"VERID_IMAGE_VD_ProcessEyeBright": 9}})");
    {
        LogCapture log;
        // The same faces with a failing call: the error carries the returned code, and the time
        // line is still written after it.
        stage.process(&p);
        const auto logged = log.take();
        EXPECT_EQ(countLogged(logged, "]: vd eye bright failed!!! ret:9", ANDROID_LOG_ERROR), 1);
        EXPECT_EQ(fbtest::stageLines(logged, "vd eye bright process time = [0-9]+"), 1);
    }
    root_.writeControl(kEyeLib, "{}");
    LogCapture log;
    stage.process(nullptr);
    p.ffdResult = nullptr;
    stage.process(&p);
    const auto logged = log.take();
    EXPECT_EQ(countLogged(logged, "snapshotProcessParam is NULL!!!", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(countLogged(logged, "ffdResult is NULL!!!", ANDROID_LOG_ERROR), 1);
}

// Each bit of the feature flag alone: the levels its group enables (bits 0 and 18 up enable none).
TEST(FbFeatureFlag, LevelsOfEachBit) {
    // Turns a level's index into its bit, so a set of levels can be compared as one number.
    constexpr auto L = [](int level) { return 1u << level; };
    const uint32_t shape = L(k3dHigherNose) | L(k3dNarrowNose) | L(k3dEnlargeEyes) | L(k3dSlimFace) |
                           L(k3dSmallFace) | L(k3dCheekBone) | L(k3dDragChin);
    // The position in the array is the bit of the flag, and the entry is the set of levels it must
    // turn on. Several bits share a set, such as 1 and 2 for deblemish, 5 and 6 for whitening, and
    // 8 and 9 for the shadow.
    const uint32_t byBit[18] = {
        0,
        L(k3dDeblemish) | L(k3dProtectTilak),
        L(k3dDeblemish) | L(k3dProtectTilak),
        L(k3dSkinSoften) | L(k3dNeckSoften) | L(k3dSoftenSharp),
        L(k3dSkinSoften) | L(k3dNeckSoften) | L(k3dSoftenSharp),
        L(k3dSkinWhiten),
        L(k3dSkinWhiten),
        shape,
        L(k3dShadow),
        L(k3dShadow),
        L(k3dEyeBrown),
        L(k3dMakeup),
        L(k3dLipsPink),
        L(k3dEyeBright) | L(k3dEyeSharpen) | L(k3dPupilBright),
        L(k3dDepouch),
        L(k3dDefolds),
        L(k3dBeardSharp),
        L(k3dUnifyColor),
    };
    // Goes through all 32 bits, with 0 expected from 18 up. The shift is made on an unsigned 1, so
    // that bit 31 is well defined.
    for (int bit = 0; bit < 32; ++bit)
        EXPECT_EQ(facebeauty::levelsOfFlag(1u << bit), bit < 18 ? byBit[bit] : 0u) << "bit " << bit;
}

// Follows the three values that the complete stage gives its engine: feature flag, soften type and
// whiten type. They are computed from camera, video mode, platform and version, and an override
// pair with enable 1 then takes the place of a computed value. Each row is checked in the stage
// itself, in its log line and in the library's journal.
TEST_F(FbStages, FeatureFlagsTypesAndOverrides) {
    struct Row {
        const char* name;
        bool front, video;
        int allFeature, platform, version, makeup;
        FlagData_t feature, soften, whiten;
        uint32_t flag;
        int softenType, whitenType;
    };
    // Bit 22 is 0x400000. The override 0x400020 keeps it for the make-up states 1 and 3 and is cut
    // to 0x20 for state 0. The whiten type 1 needs the front camera and version 12: the front with
    // version 11 and the rear with version 12 both give 2, and version 5 gives 0.
    const Row rows[] = {
        {"front capture", true, false, 0, 0, 12, 0, {}, {}, {}, 0xFBAC, 2, 1},
        {"front video", true, true, 0, 0, 12, 0, {}, {}, {}, 0x28, 0, 1},
        {"rear platform 1", false, false, 0, 1, 12, 0, {}, {}, {}, 0x30, 0, 2},
        {"rear version 11", false, false, 0, 1, 11, 0, {}, {}, {}, 0x10, 0, 2},
        {"front version 11", true, false, 0, 0, 11, 0, {}, {}, {}, 0xFBAC, 2, 2},
        {"version 5", false, false, 0, 1, 5, 0, {}, {}, {}, 0x30, 0, 0},
        {"version 6", false, false, 0, 1, 6, 0, {}, {}, {}, 0x30, 0, 2},
        {"make-up state 1 keeps bit 22", true, false, 0, 0, 12, 1, {1, 0x400020}, {}, {}, 0x400020, 2, 1},
        {"make-up state 3 keeps bit 22", true, false, 0, 0, 12, 3, {1, 0x400020}, {}, {}, 0x400020, 2, 1},
        {"make-up state 0 clears it", true, false, 0, 0, 12, 0, {1, 0x400020}, {}, {}, 0x20, 2, 1},
        {"whiten override", true, false, 0, 0, 12, 0, {}, {}, {1, 7}, 0xFBAC, 2, 7},
        {"soften override", true, false, 0, 0, 12, 0, {}, {1, 4}, {}, 0xFBAC, 4, 1},
    };
    // The pairs line is an info line: written from level 2 on.
    const configParam_t info{"facebeauty_debug", 2, 0};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        standin_journal_clear(k3DLib);
        // A new stage for each row. With a stage kept between rows, one that changes only an
        // override could find the engine of the row before and never reach the library.
        DIZBeautyAllProcess stage(&info);
        snapshotInitParam_t init = overridden(r.front, r.version, r.video, r.allFeature, r.feature, r.soften, r.whiten);
        init.platFormId = r.platform;
        init.aimakeupState = r.makeup;
        LogCapture log;
        stage.init(&init);
        EXPECT_EQ(stage.featureFlag(), r.flag);
        // The pairs are printed in decimal, so the override 0x400020 shows as 4194336 here, while
        // the journal text below uses hexadecimal.
        char pairs[128];
        std::snprintf(pairs, sizeof(pairs), "softenType_flag: {%d, %d}, whitenType_flag: {%d, %d}, featureFlag: {%d, %d}",
                      r.soften.enable, r.soften.value, r.whiten.enable, r.whiten.value, r.feature.enable, r.feature.value);
        EXPECT_EQ(countLogged(log.take(), pairs, ANDROID_LOG_INFO), 1) << pairs;
        char text[96];
        std::snprintf(text, sizeof(text), "featureFlag=0x%X soften=%d whiten=%d", r.flag, r.softenType, r.whitenType);
        EXPECT_EQ(countContaining(lines(k3DLib), text), 1) << text;
    }
}

// The four stages without some features: their own flags for the front and the rear camera, then
// the overrides and the video rule of the complete stage.
TEST_F(FbStages, ThreeDVariantsTakeTheOverridesAndTheVideoRule) {
    struct Case {
        const char* name;
        bool front, video;
        int allFeature;
        FlagData_t feature, soften, whiten;
        int softenType, whitenType;
    };
    // The order matters: the flags of each stage below are given by position. The last case
    // combines a flag override with a video, and its result 0x30 shows that the video rule is
    // applied to the overridden flag.
    const Case cases[] = {
        {"front capture", true, false, 0, {}, {}, {}, 2, 1},
        {"rear capture", false, false, 0, {}, {}, {}, 0, 2},
        {"overrides", true, false, 0, {1, 0x1234}, {1, 4}, {1, 7}, 4, 7},
        {"front video", true, true, 0, {}, {}, {}, 0, 1},
        {"front video with all features", true, true, 1, {}, {}, {}, 0, 1},
        {"video after the flag override", true, true, 0, {1, 0x1234}, {}, {}, 0, 1},
    };
    struct Stage {
        std::function<ProcessDecrator*()> make;
        uint32_t flags[6];  // the engine's feature flag in each case
    };
    // The video results fit keeping bits 3 to 5 of the flag: 0x3BA8 & 0x38 is 0x28, 0x3B80 & 0x38
    // is 0, and the override 0x1234 & 0x38 is 0x30. With all features allowed in the video, the
    // flag of the capture is used unchanged.
    const Stage stages[] = {
        {[&] { return new DIZBeautyWithoutSoften(&config); }, {0x3BA0, 0x20, 0x1234, 0x20, 0x3BA0, 0x30}},
        {[&] { return new DIZBeautyWithoutSoftenWhiten(&config); }, {0x3B80, 0, 0x1234, 0, 0x3B80, 0x30}},
        {[&] { return new DIZBeautyWithoutDeblemishDepouchEyeEnhance(&config); },
         {0x3BA8, 0x3BA8, 0x1234, 0x28, 0x3BA8, 0x30}},
        {[&] { return new DIZBeautyWithoutDeblemishDepouch(&config); }, {0x3BA8, 0x28, 0x1234, 0x28, 0x3BA8, 0x30}},
    };
    // Ties the number of cases to the six flags of each stage, so that a case added without its
    // flags stops the build.
    static_assert(std::size(cases) == 6);
    for (const Stage& st : stages) {
        for (size_t c = 0; c < std::size(cases); ++c) {
            const Case& r = cases[c];
            // The maker returns a plain pointer; from here the unique_ptr owns the stage and
            // destroys it, engine included, before the next case.
            std::unique_ptr<ProcessDecrator> stage(st.make());
            const ProcessDecrator& made = *stage;
            SCOPED_TRACE(std::string(typeid(made).name()) + ", " + r.name);
            standin_journal_clear(k3DLib);
            snapshotInitParam_t init = overridden(r.front, 12, r.video, r.allFeature, r.feature, r.soften, r.whiten);
            stage->init(&init);
            char text[96];
            std::snprintf(text, sizeof(text), "featureFlag=0x%X soften=%d whiten=%d", st.flags[c], r.softenType,
                          r.whitenType);
            EXPECT_EQ(countContaining(lines(k3DLib), text), 1) << text;
        }
    }
}

TEST_F(FbStages, ThreeDShaderFolderOnlyForTheStagesThatHaveOne) {
    // The table owns the stages: they are created with it, and each is deleted at the end of its
    // own round. The journal is cleared at the start of a round, so one engine is described in it
    // at a time.
    const struct {
        ProcessDecrator* stage;
        const char* shader;
    } rows[] = {{new DIZBeautyAllProcess(&config), "/odm/etc/camera/pfb_bin/"},
                {new DIZBeautySoftenWhiten(&config), "/odm/etc/camera/pfb_bin/"},
                {new DIZBeautyParallelProcess(&config), "/odm/etc/camera/pfb_bin/"},
                {new DIZBeautyWithoutSoften(&config), "null"},
                {new DIZBeautyWithoutSoftenWhiten(&config), "null"},
                {new DIZBeautyWithoutDeblemishDepouchEyeEnhance(&config), "null"},
                {new DIZBeautyWithoutDeblemishDepouch(&config), "null"}};
    for (const auto& r : rows) {
        standin_journal_clear(k3DLib);
        snapshotInitParam_t init = initRecord();
        r.stage->init(&init);
        // The text begins with a space and runs on to the format, so the shader path is compared
        // in full.
        EXPECT_EQ(countContaining(lines(k3DLib), std::string(" shader=") + r.shader + " format=5"), 1)
            << typeid(*r.stage).name();
        delete r.stage;
    }
}

// Counts the engines made by two stages over one shared journal. A stage compares the new record
// with the one it was last built from, and rebuilds only when a compared field has changed.
TEST_F(FbStages, ThreeDEngineRebuiltOnlyForNewValues) {
    DIZBeautyAllProcess all(&config);
    DIZBeautyWithoutSoften without(&config);
    snapshotInitParam_t init = initRecord();
    for (ProcessDecrator* s : {static_cast<ProcessDecrator*>(&all), static_cast<ProcessDecrator*>(&without)}) {
        s->init(&init);
        s->init(&init);
    }
    // Two stages with two inits each and two engines in all: the second init of each was answered
    // by the engine already there.
    EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_init("), 2);
    init.aimakeupState = 1;  // only the complete stage compares the make-up state
    all.init(&init);
    without.init(&init);
    // One more than before: the changed make-up state gave the complete stage a new engine and
    // left the other stage with its old one.
    EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_init("), 3);
    EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_printVersion("), 3);
    init.format = 6;  // the cache holds the sizes and the make-up state, not the format
    all.init(&init);
    without.init(&init);
    EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_init("), 3);
}

// The numbers are cut towards zero: 2.9 gives 2, -0.9 gives 0 and 3.7 gives 3. The scores 50 and
// 49 lie on either side of a gender limit that matters for the make-up level with style 12.
TEST_F(FbStages, ThreeDLevelsFaceCountsAndMakeUpRule) {
    addFace(4, 4, 30, 44);
    addFace(34, 4, 60, 44);
    params[0].value[kFbSkinSoften] = 2.9f;
    params[0].value[kFbSkinWhiten] = -0.9f;
    params[0].value[kFbAiMakeUp] = 3.7f;
    params[1].value[kFbAiMakeUp] = 3.7f;
    const int32_t genderScore[2] = {50, 49};
    for (int i = 0; i < 2; ++i) {
        FaceAttrResult attrs{};
        attrs.gender = genderScore[i];
        // The attribute record is passed as the row of ints that process() takes. The gender then
        // reaches the stage by way of the analysis, so this has to happen before the stage runs.
        analyses[i].process(&faces[i], reinterpret_cast<int*>(&attrs), frame.width, frame.height, kRegion0,
                            kStreamCapture, kFaceLandmarkSlots);
    }
    struct Row {
        const char* name;
        bool front;
        int style;
        const char* face0;  // the levels line of face 0
        const char* face1;
        int faceNum;
    };
    // With style 12 the face with score 50 gets the make-up level 27, and the face with 49 keeps
    // its 3. With style 10 the first face keeps 3 as well. The rear row asks for the start of the
    // line and the face count, which stays 2.
    const Row rows[] = {
        {"front, style 12", true, 12, "face 0 levels=2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,27,0,0",
         "face 1 levels=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3,0,0", 2},
        {"front, style 10", true, 10, "face 0 levels=2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3,0,0", nullptr, 2},
        {"rear", false, 12, "face 0 levels=", nullptr, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        standin_journal_clear(k3DLib);
        cfg.isFrontCamera = r.front;
        DIZBeautyAllProcess stage(&config);
        // The camera is given in two places, the configuration read by process and the record read
        // by init, and both are set to the same side.
        snapshotInitParam_t init = initRecord(r.front);
        stage.init(&init);
        snapshotProcessParam_t p = proc();
        p.aiMakeUpStyle = r.style;
        stage.process(&p);
        const auto j = lines(k3DLib);
        EXPECT_EQ(countContaining(j, r.face0), 1);
        if (r.face1 != nullptr) EXPECT_EQ(countContaining(j, r.face1), 1);
        EXPECT_EQ(countContaining(j, "process face_num=" + std::to_string(r.faceNum)), 1);
    }
    // The front-camera rule of the stages without softening, and the one of the eye-enhance variant.
    cfg.isFrontCamera = false;
    standin_journal_clear(k3DLib);
    DIZBeautyWithoutSoften without(&config);
    DIZBeautyWithoutDeblemishDepouchEyeEnhance vd(&config);
    snapshotInitParam_t init = initRecord(false);
    without.init(&init);
    vd.init(&init);
    snapshotProcessParam_t p = proc();
    without.process(&p);
    vd.process(&p);
    // Both stages write to the same journal. The rear camera gives one of them no face and the
    // other both faces, so each count must appear once; the flag withoutSoften=1 must come from
    // one of the two.
    EXPECT_EQ(countContaining(lines(k3DLib), "process face_num=0"), 1);
    EXPECT_EQ(countContaining(lines(k3DLib), "process face_num=2"), 1);
    EXPECT_EQ(countContaining(lines(k3DLib), "withoutSoften=1"), 1);
}

TEST_F(FbStages, ThreeDNoFaceHandsOneRecordAndMasksNeedTheirBits) {
    params[0].value[kFbSkinSoften] = 20;
    params[0].value[kFbSkinWhiten] = 15;
    params[0].value[kFbEnlargeEyes] = 9;
    // The 16 * 8 = 128 mask bytes have the value 3, so a sum of 384 in the journal shows that the
    // library could read the whole mask.
    std::vector<uint8_t> maskBytes(16 * 8, 3);
    SkinMaskData mask{maskBytes.data(), nullptr, 16, 8, 16, 8};
    // The same mask is offered twice. With the computed flag it is not handed on; with 0x10078,
    // whose bit 16 asks for it, it is.
    for (const FlagData_t& flag : {FlagData_t{0, 0}, FlagData_t{1, 0x10078}}) {
        standin_journal_clear(k3DLib);
        DIZBeautyAllProcess stage(&config);
        snapshotInitParam_t init = initRecord();
        init.featureFlag_enable = flag.enable;
        init.featureFlag_value = flag.value;
        stage.init(&init);
        snapshotProcessParam_t p = proc();
        p.skinMaskData = &mask;
        stage.process(&p);
        const auto j = lines(k3DLib);
        // Without a face the engine still gets one level record with the levels of the first
        // entry, here soften 20 and whiten 15, while the face count says 0.
        EXPECT_EQ(countContaining(j, "face 0 levels=20,15,0,"), 1);
        EXPECT_EQ(countContaining(j, "process face_num=0"), 1);
        EXPECT_EQ(countContaining(j, "mask type=0 one=1 width=16 height=8 stride=16 scanline=8 sum=384"),
                  flag.enable != 0 ? 1 : 0);
    }
    {
        // At the debug level the mask's hand-over and the engine's release are written, at debug priority.
        configParam_t debug{"facebeauty_debug", 3, 0};
        // Opened outside the inner block, so the lines written when the stage is destroyed at its
        // end are captured too.
        LogCapture log;
        {
            DIZBeautyAllProcess stage(&debug);
            snapshotInitParam_t init = initRecord();
            init.featureFlag_enable = 1;
            init.featureFlag_value = 0x10078;
            stage.init(&init);
            snapshotProcessParam_t p = proc();
            p.skinMaskData = &mask;
            stage.process(&p);
        }
        // Only lines of debug priority are kept. The two checks below thus fail if a line has the
        // right text but another priority.
        std::vector<LogLine> l;
        for (const LogLine& line : log.take())
            if (line.priority == ANDROID_LOG_DEBUG) l.push_back(line);
        EXPECT_EQ(fbtest::stageLines(l, "skinMaskData: 0x[0-9a-f]+, pBuffer: 0x[0-9a-f]+, maskWidth: 16, maskHeight: 8, "
                                        "maskStride: 16, maskScanline: 8"),
                  1);
        EXPECT_EQ(fbtest::stageLines(l, "3dFB uninit Slender3D_destory success"), 1);
    }
    // A portrait rear capture at level 0 runs without a face result; level 1 does not.
    for (int level : {0, 1}) {
        standin_journal_clear(k3DLib);
        cfg.isPortraitMode = true;
        // The one setting that differs between the rounds. At level 0 the missing face result is
        // accepted and the engine is called with no face; at level 1 the run ends with the error
        // line.
        cfg.ParamLevel = level;
        DIZBeautyAllProcess stage(&config);
        snapshotInitParam_t init = initRecord(false);
        stage.init(&init);
        snapshotProcessParam_t p = proc();
        p.ffdResult = nullptr;
        LogCapture log;
        stage.process(&p);
        EXPECT_EQ(countContaining(lines(k3DLib), "process face_num=0"), level == 0 ? 1 : 0);
        EXPECT_EQ(countLogged(log.take(), "ffdResult is NULL!!!"), level == 0 ? 0 : 1);
    }
}

// A landmark array that cannot be had ends the call before the engine, with the stage's own name
// for the array, and gives back the buffers already taken.
TEST_F(FbStages, ThreeDLandmarkArrayFailureNamesItsArray) {
    addFace(4, 4, 30, 44);
    const struct {
        ProcessDecrator* stage;
        const char* line;
    } rows[] = {{new DIZBeautySoftenWhiten(&config), "ffdPoints DIZ_MEM_MALLOC failed!!!"},
                {new DIZBeautyAllProcess(&config), "ffd_points DIZ_MEM_MALLOC failed!!!"}};
    for (const auto& r : rows) {
        snapshotInitParam_t init = initRecord();
        r.stage->init(&init);
        standin_journal_clear(k3DLib);
        snapshotProcessParam_t p = proc();
        // Taken after init, because the stage or the bench may hold native memory already. The run
        // must come back to this number, not to zero.
        const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        LogCapture log;
        // Counts from this call on: the first allocation of process, the level records, succeeds
        // and the second, the landmarks, fails. There is then one buffer to give back.
        DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);  // the level records come first
        r.stage->process(&p);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(countLogged(log.take(), r.line), 1) << r.line;
        EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_process("), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, held);
        delete r.stage;
    }
}

TEST_F(FbStages, NullEngineLeavesTheImage) {
    root_.writeControl(k3DLib, R"({"status": {"Slender3D_init": 0}})");
    DIZBeautyAllProcess stage(&config);
    snapshotInitParam_t init = initRecord();
    stage.init(&init);
    // Taken back before process, so the missing engine is a result of init alone. The soften level
    // of 60 would change the image if an engine were there.
    root_.writeControl(k3DLib, "{}");
    params[0].value[kFbSkinSoften] = 60;
    const std::vector<uint8_t> before = frame.data;
    snapshotProcessParam_t p = proc();
    LogCapture log;
    stage.process(&p);
    EXPECT_EQ(countLogged(log.take(), "mDIZHandle is NULL!!!"), 1);
    EXPECT_EQ(frame.data, before);
    EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_process("), 0);
}

// Landmarks far outside the frame (as a corrupt face block gives them) reach the engine; its
// work stays inside the frame.
TEST_F(FbStages, LandmarksPastTheFrameStayInside) {
    addFace(4, 4, 30, 44);
    // The extreme values of the coordinate type: adding to the largest or subtracting from the
    // smallest would overflow, so code that takes a box from these points must limit them first.
    faces[0].points[3] = {INT32_MAX, INT32_MAX};
    faces[0].points[4] = {INT32_MIN, INT32_MIN};
    faces[0].points[130] = {INT32_MAX, 7};
    params[0].value[kFbSkinSoften] = 60;
    // As a float this number rounds up to 2147483648, one more than the largest int, so the level
    // is also an extreme for the conversion to a whole number.
    params[0].value[kFbSkinWhiten] = 2147483647.0f;
    DIZBeautyAllProcess stage(&config);
    snapshotInitParam_t init = initRecord();
    stage.init(&init);
    const std::vector<uint8_t> before = frame.data;
    snapshotProcessParam_t p = proc();
    stage.process(&p);
    EXPECT_EQ(countContaining(lines(k3DLib), "process face_num=1"), 1);
    EXPECT_EQ(frame.data.size(), before.size());
}

// Adds to the bench a parallel stage that is already initialised for the front camera, and a
// source buffer for the depth pass. The pass is chosen for each process call through
// parallelStrategy, so the cases can use one engine for several passes.
class FbParallel : public fbtest::StageBench {
protected:
    void SetUp() override {
        // First, because the bench sets up the library that stage.init() below calls.
        StageBench::SetUp();
        cfg.isFrontCamera = true;
        init = initRecord();
        stage.init(&init);
        // The source has the format and the size of the image, NV21 with 64 by 48, which the depth
        // checks read back as image=64x48 yuvType=1.
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = 64;
        spec.height = 48;
        src = DizHostBuffers::create(spec, "test", 1);
    }
    void TearDown() override {
        stage.uninit();  // while the engine is still bound
        // Released through the tracer that counts the buffers, which the cases rely on when they
        // expect exactly one to be outstanding.
        DIZMemTrace::HardwareBuff::release(src);
        StageBench::TearDown();
    }
    // One process call for the given pass with the source buffer attached. The journal is cleared
    // first, so the result holds this call and not the making of the engine in SetUp().
    std::vector<std::string> run(int pass, FbRearDepthInfo* rear = nullptr) {
        standin_journal_clear(k3DLib);
        snapshotProcessParam_t p = proc();
        p.parallelStrategy = pass;
        p.srcImg = src;
        p.rearDepthInfo = rear;
        stage.process(&p);
        return lines(k3DLib);
    }
    // Constructed before SetUp() runs and destroyed after TearDown(), so neither can be left to
    // deal with the engine: init and uninit are called by hand while the library is bound.
    DIZBeautyParallelProcess stage{&config};
    snapshotInitParam_t init{};
    void* src = nullptr;
};

// The parallel stage times its re-initialisation after the engine's init in the host's
// "doFacebeautyInit" scope; the complete stage has no such scope.
TEST_F(FbParallel, ReinitialisationIsTimedInItsScope) {
    // Stages of their own, since the one of the fixture has already been initialised and another
    // init with the same values would not be timed.
    DIZBeautyParallelProcess parallel(&config);
    DIZBeautyAllProcess all(&config);
    {
        LogCapture log;
        parallel.init(&init);
        EXPECT_EQ(countLogged(log.take(), "time: doFacebeautyInit "), 1);
    }
    {
        LogCapture log;
        // Both calls share one capture: the parallel stage has nothing to rebuild, and the
        // complete stage makes its first engine without such a scope, so the count stays 0.
        parallel.init(&init);  // the same values: no re-initialisation
        all.init(&init);
        EXPECT_EQ(countLogged(log.take(), "time: doFacebeautyInit "), 0);
    }
}

// The pass decides the flag when process runs; no init lies between the rows. An unknown pass,
// here 4, is reported and hands the flag 0 to the engine, but the engine is still called.
TEST_F(FbParallel, PassFeatureSets) {
    const struct {
        int pass;
        const char* flag;
        const char* line;
    } rows[] = {{1, "featureFlag=0x60032008", "do aideblemish and facebeauty, featureFlag: 0x60032008"},
                {2, "featureFlag=0x403BA8", "do makeup, featureFlag: 0x403BA8"},
                {3, "featureFlag=0x3BA8", "do touchup, featureFlag: 0x3BA8"},
                {4, "featureFlag=0x0", "parallel process featureflag do not match!"}};
    for (const auto& r : rows) {
        LogCapture log;
        EXPECT_EQ(countContaining(run(r.pass), r.flag), 1) << r.pass;
        const auto l = log.take();
        EXPECT_EQ(countLogged(l, "parallel process featureflag do not match!"), r.pass == 4 ? 1 : 0);
        EXPECT_EQ(countLogged(l, r.line), 1) << r.line;
    }
}

// The map is taken from the end of the rear buffer: 640 * 480 is 307200, and 1000000 - 307200
// gives the offset 692800. The library answers with 255 minus each value, so written bytes can be
// told from untouched ones.
TEST_F(FbParallel, RearDepthPassWritesOnlyTheMapBack) {
    std::vector<uint8_t> buffer(1000000);
    // A changing pattern, so that a row copied to the wrong place shows up as a wrong value.
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> before = buffer;
    FbRearDepthInfo rear{buffer.data(), 1000000, 640, 480};
    // A baseline for the buffer errors of the host, compared after the run, so errors from
    // elsewhere are not blamed on this pass.
    const size_t locksBefore = DizHostBuffers::errorCount();
    const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    // With rows aligned to 256 a row of 640 bytes takes 768. The map has to be copied row by row;
    // one block of 307200 bytes would carry the padding along and shift everything after the first
    // row.
    DizHostBuffers::setDefaultLayout({256, 1, 0});  // the map's buffer: rows of 768 bytes
    const auto j = run(1, &rear);
    // The layout is a default of the host, not of one buffer, so it is put back before the other
    // buffers of the test are made.
    DizHostBuffers::setDefaultLayout(layout);
    EXPECT_EQ(countContaining(j, "depth width=640 height=480 image=64x48 yuvType=1"), 1);
    for (size_t i = 0; i < buffer.size(); ++i) {
        const uint8_t expected = i >= 692800 ? static_cast<uint8_t>(255 - before[i]) : before[i];
        ASSERT_EQ(buffer[i], expected) << i;
    }
    EXPECT_EQ(DizHostBuffers::lockCount(src), 0);
    EXPECT_EQ(DizHostBuffers::errorCount(), locksBefore);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, 1u);  // src only

    // A failing depth call, a map larger than its buffer, and a failed lock leave the buffer.
    struct Fault {
        const char* name;
        const char* control;
        int32_t size;
        int failLock;
        const char* line;
    } faults[] = {{"failing call", R"({"depth_status": -5})", 1000000, 0, "Slender3D_process rear depth failed!!! result = -5"},
                  {"short buffer", "{}", 300000, 0, "rear depth map 640x480 is not inside its buffer"},
                  {"lock fails", "{}", 1000000, 1, "srcImg lock failed, depth pass skipped"}};
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // A fresh copy for each fault, so a change made by one cannot hide in the comparison of
        // the next.
        std::vector<uint8_t> copy = before;
        FbRearDepthInfo r{copy.data(), f.size, 640, 480};
        root_.writeControl(k3DLib, f.control);
        if (f.failLock != 0) DizHostBuffers::failNthLock(f.failLock);
        LogCapture log;
        run(1, &r);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(copy, before);
        EXPECT_EQ(countLogged(log.take(), f.line), 1);
        // Checked for each fault: whichever way the pass ends, the source is unlocked and the
        // pass's own buffer released, leaving the source as the one buffer outstanding.
        EXPECT_EQ(DizHostBuffers::lockCount(src), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, 1u);
    }
    root_.writeControl(k3DLib, "{}");
}

// The front pass runs when only the front record is set (its map from the record's address); with
// both records only the rear pass runs; a map that fills its rear buffer exactly is taken.
TEST_F(FbParallel, FrontDepthPassAndTheRearFirst) {
    std::vector<uint8_t> map(8 * 4);
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i * 5);
    const std::vector<uint8_t> before = map;
    // Of the image list only the first entry is filled, with its width in [0][0] and its height in
    // [0][1].
    FbFrontDepthInfo front{};
    front.images[0].data = map.data();
    front.imageSize[0][0] = 8;
    front.imageSize[0][1] = 4;
    // Passes the front record every time and the rear one if given, so that a call with both shows
    // which comes first.
    auto runFront = [&](FbRearDepthInfo* rear) {
        standin_journal_clear(k3DLib);
        snapshotProcessParam_t p = proc();
        p.parallelStrategy = 1;
        p.srcImg = src;
        p.rearDepthInfo = rear;
        p.frontDepthInfo = &front;
        stage.process(&p);
        return lines(k3DLib);
    };
    LogCapture log;
    EXPECT_EQ(countContaining(runFront(nullptr), "depth width=8 height=4 image=64x48 yuvType=1"), 1);
    for (size_t i = 0; i < map.size(); ++i) EXPECT_EQ(map[i], 255 - before[i]) << i;
    EXPECT_EQ(countLogged(log.take(), "Slender3D_process front depth success"), 1);
    root_.writeControl(k3DLib, R"({"depth_status": -5})");
    // The map as the first pass left it. After the failing pass it must still look like this: a
    // result of a failed call is not copied back.
    const std::vector<uint8_t> inverted = map;
    runFront(nullptr);
    root_.writeControl(k3DLib, "{}");
    EXPECT_EQ(map, inverted);
    EXPECT_EQ(countLogged(log.take(), "Slender3D_process front depth failed!!! result = -5"), 1);

    // The map of 6 * 2 = 12 bytes fills the buffer, so its offset from the end is 0. The bytes
    // turn from 9 to 255 - 9 = 246.
    std::vector<uint8_t> rearBuffer(6 * 2, 9);
    FbRearDepthInfo rear{rearBuffer.data(), 12, 6, 2};
    EXPECT_EQ(countContaining(runFront(&rear), "depth width=6 height=2 "), 1);
    // The front map is still the one from before the call, although its record was passed along.
    EXPECT_EQ(map, inverted);
    EXPECT_EQ(rearBuffer, std::vector<uint8_t>(12, 246));
    EXPECT_EQ(countLogged(log.take(), "Slender3D_process rear depth success"), 1);
    EXPECT_EQ(DizHostBuffers::lockCount(src), 0);
}

// A map of one byte is taken; a map without bytes or without an address is not.
TEST_F(FbParallel, DepthMapsWithoutBytesAreSkipped) {
    // Pairs of rows for the rear and the front: a map of one byte, a width of 0, a height of 0 and
    // a null address. The front record carries no buffer size, so the size is 0 in its rows and is
    // not used.
    const struct {
        bool rear;
        int32_t width, height, size;
        bool null, taken;
    } rows[] = {{true, 1, 1, 1, false, true},   {true, 0, 2, 12, false, false}, {true, 2, 0, 12, false, false},
                {true, 2, 2, 4, true, false},   {false, 1, 1, 0, false, true},  {false, 0, 2, 0, false, false},
                {false, 2, 0, 0, false, false}, {false, 2, 2, 0, true, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height) + (r.rear ? " rear" : " front"));
        std::vector<uint8_t> bytes(12, 9);
        FbRearDepthInfo rear{r.null ? nullptr : bytes.data(), r.size, r.width, r.height};
        FbFrontDepthInfo front{};
        front.images[0].data = r.null ? nullptr : bytes.data();
        front.imageSize[0][0] = r.width;
        front.imageSize[0][1] = r.height;
        standin_journal_clear(k3DLib);
        snapshotProcessParam_t p = proc();
        p.parallelStrategy = 1;
        p.srcImg = src;
        p.rearDepthInfo = r.rear ? &rear : nullptr;
        p.frontDepthInfo = r.rear ? nullptr : &front;
        LogCapture log;
        stage.process(&p);
        EXPECT_EQ(countContaining(lines(k3DLib), "depth width="), r.taken ? 1 : 0);
        // The first byte is enough, since the map that is taken has one byte: 9 becomes 246 when
        // the result is written back and stays 9 otherwise.
        EXPECT_EQ(bytes[0], r.taken ? 246 : 9);
        char line[96];
        // The refusal names the kind of map and its size, so the text is built from the row; a
        // line of the other kind would not be counted.
        std::snprintf(line, sizeof(line), "%s depth map %dx%d is not inside its buffer, depth pass skipped",
                      r.rear ? "rear" : "front", r.width, r.height);
        EXPECT_EQ(countLogged(log.take(), line), r.taken ? 0 : 1);
    }
}

// The depth pass hands the source buffer's planes and handle; it is skipped after a failing main
// call, without a source buffer, and when its own buffer cannot be had or locked.
TEST_F(FbParallel, DepthPassInputsAndSkips) {
    std::vector<uint8_t> buffer(6 * 2, 9);
    FbRearDepthInfo rear{buffer.data(), 12, 6, 2};
    DizBufferPlanes planes;
    // Locks the source once in the test to learn its row length, plane height and plane distance
    // from the buffer itself. The unlock below must come before the run, since the pass takes its
    // own lock.
    ASSERT_EQ(camDizBufferLockPlanes(src, &planes, 48, -1, params_list_t(1)), 0);
    // The distance in bytes from the first plane to the second. The journal reports the pointers
    // of the depth call in this relative form, which does not depend on where the buffer lies.
    const long long uv = static_cast<uint8_t*>(planes.planes[1].data) - static_cast<uint8_t*>(planes.planes[0].data);
    const std::string geometry = " stride=" + std::to_string(planes.planes[0].rowStride) +
                                 " scanline=" + std::to_string(planes.planes[0].scanline) + " uv=+" + std::to_string(uv) +
                                 " hwBuffer=ptr";
    ASSERT_EQ(camDizBufferUnlock(src, nullptr, params_list_t(1)), 0);
    const auto j = run(1, &rear);
    EXPECT_EQ(countContaining(j, "depth width=6 height=2 image=64x48 yuvType=1 featureFlag=0x60032008" + geometry), 1);
    // The source is locked for CPU writing without a fence, with a list of one pair both ways.
    EXPECT_EQ(DizHostBuffers::lastLockUsage(src), 48u);
    EXPECT_EQ(DizHostBuffers::lastLockFence(src), -1);
    EXPECT_EQ(DizHostBuffers::lastLockAttributes(src), 1);
    EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(src), 1);
    // The map's own buffer: Y8, CPU read often and camera write.
    EXPECT_EQ(countContaining(j, "depth buffer 6x2 format=0x20203859 usage=0x20003"), 1);
    // A YCbCr_420_888 source is handed as yuvType 0.
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_YCBCR_420_888;
    spec.width = 64;
    spec.height = 48;
    // A second source with the same size and another format, so the change from yuvType=1 to 0 can
    // only come from the format.
    void* flexible = DizHostBuffers::create(spec, "test", 1);
    standin_journal_clear(k3DLib);
    snapshotProcessParam_t q = proc();
    q.parallelStrategy = 1;
    q.srcImg = flexible;
    q.rearDepthInfo = &rear;
    stage.process(&q);
    DIZMemTrace::HardwareBuff::release(flexible);
    EXPECT_EQ(countContaining(lines(k3DLib), "depth width=6 height=2 image=64x48 yuvType=0 "), 1);
    const struct {
        const char* name;
        const char* control;
        bool noSource;
        int failAllocation, failLock;
        const char* line;
    } skips[] = {{"failing main call", R"({"status": {"Slender3D_process": 3}})", false, 0, 0, "Slender3D_process failed!!! result = 3"},
                 {"no source", "{}", true, 0, 0, nullptr},
                 {"no buffer", "{}", false, 1, 0, "depth buffer allocation failed, depth pass skipped"},
                 {"no lock", "{}", false, 0, 2, "depth buffer lock failed, depth pass skipped"}};
    for (const auto& k : skips) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> copy(12, 9);
        FbRearDepthInfo r{copy.data(), 12, 6, 2};
        root_.writeControl(k3DLib, k.control);
        standin_journal_clear(k3DLib);
        snapshotProcessParam_t p = proc();
        p.parallelStrategy = 1;
        p.srcImg = k.noSource ? nullptr : src;
        p.rearDepthInfo = &r;
        LogCapture log;
        // The faults are set just before process and cleared just after it, so they hit the
        // buffers and locks of this call and not those of the test.
        if (k.failAllocation != 0) DIZMemTrace::failNthAllocation(k.failAllocation, DIZMemTrace::Kind::HardwareBuff);
        if (k.failLock != 0) DizHostBuffers::failNthLock(k.failLock);
        stage.process(&p);
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        root_.writeControl(k3DLib, "{}");
        EXPECT_EQ(countContaining(lines(k3DLib), "depth width="), 0);
        EXPECT_EQ(copy, std::vector<uint8_t>(12, 9));
        const auto l = log.take();
        if (k.line != nullptr) EXPECT_EQ(countLogged(l, k.line), 1);
        // The beginning shared by the success and the failure line: when the pass is skipped,
        // neither may appear.
        EXPECT_EQ(countLogged(l, "Slender3D_process rear depth"), 0);
        EXPECT_EQ(DizHostBuffers::lockCount(src), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, 1u);
    }
}

// The parallel stage never takes the neck softening and hands no face luma ratio.
TEST_F(FbParallel, LevelsWithoutTheNeckAndNoLumaRatio) {
    addFace(4, 4, 30, 44);
    params[0].value[kFbSkinSoften] = 20;
    // A neck level and a luma ratio are set on purpose, so the zeros expected below mean that the
    // stage left them out and not that there was nothing to pass.
    params[0].value[kFbNeckSoften] = 4;
    params[0].value[kFbAiMakeUp] = 3;
    cfg.faceLumaRatio = 0.5f;
    const auto j = run(1);
    // The list ends with the neck level, followed by a space, so a neck level of 4 could not pass
    // as the expected 0. The make-up level 3 stands two places before it.
    EXPECT_EQ(countContaining(j, "face 0 levels=20,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3,0,0 "), 1);
    EXPECT_EQ(countContaining(j, " lumaRatio=0.00"), 1);
}

TEST_F(FbParallel, MasksWithTheirTypesWhenTheFlagAsksForThem) {
    // A separate stage, because the one of the fixture was initialised with the computed flag,
    // which asks for no mask. The value 0x20000 is bit 17 alone.
    snapshotInitParam_t withMasks = initRecord();
    withMasks.featureFlag_enable = 1;
    withMasks.featureFlag_value = 0x20000;
    DIZBeautyParallelProcess masked(&config);
    masked.init(&withMasks);
    // Different values for the two masks: 8 * 4 bytes sum up to 32 for the skin mask and 64 for
    // the depth mask, so an exchange of the two would show in the journal.
    std::vector<uint8_t> skin(8 * 4, 1), dof(8 * 4, 2);
    SkinMaskData skinMask{skin.data(), nullptr, 8, 4, 8, 4};
    SkinMaskData dofMask{dof.data(), nullptr, 8, 4, 8, 4};
    for (int enable : {1, 0}) {
        standin_journal_clear(k3DLib);
        snapshotProcessParam_t p = proc();
        p.skinMaskData = &skinMask;
        p.dofMaskData = &dofMask;
        // With 0 the depth mask is still handed over, but as an empty one with a null address and
        // all sizes 0; the skin mask is the same in both rounds.
        p.dofMaskDataEnable = static_cast<uint8_t>(enable);
        LogCapture log;
        masked.process(&p);
        // The depth mask's hand-over is the host's info line; the skin mask's is the stage's own.
        const auto l = log.take();
        EXPECT_EQ(fbtest::matching(l, "Slender3D_setMask success"), 1);
        EXPECT_EQ(fbtest::stageLines(l, "skinMaskData: 0x[0-9a-f]+, pBuffer: 0x[0-9a-f]+, maskWidth: 8, maskHeight: 4, "
                                        "maskStride: 8, maskScanline: 4"),
                  1);
        EXPECT_EQ(countLogged(l,
                              enable != 0 ? "maskWidth: 8, maskHeight: 4, maskStride: 8, maskScanline: 4, dofMaskDataEnable 1"
                                          : "pBuffer: (nil), maskWidth: 0, maskHeight: 0, maskStride: 0, maskScanline: 0, "
                                            "dofMaskDataEnable 0",
                              ANDROID_LOG_INFO),
                  1);
        const auto j = lines(k3DLib);
        EXPECT_EQ(countContaining(j, "mask type=1 one=1 width=8 height=4 stride=8 scanline=4 sum=32"), 1);
        EXPECT_EQ(countContaining(j, enable != 0 ? "mask type=2 one=1 width=8 height=4 stride=8 scanline=4 sum=64"
                                                 : "mask type=2 one=1 width=0 height=0 stride=0 scanline=0 sum=0"),
                  1);
    }
    // Bit 16 alone asks for both masks; every other bit, and the computed flag, for none.
    for (const auto& [flag, masks] : {std::pair<int32_t, int>{0x10000, 2}, {static_cast<int32_t>(0xFFFCFFFFu), 0}}) {
        // The second value, 0xFFFCFFFF, has bits 16 and 17 cleared and the rest set, so it shows
        // that no other bit leads to a mask.
        withMasks.featureFlag_value = flag;
        withMasks.width = flag == 0x10000 ? 62 : 60;  // a new engine for each flag
        masked.init(&withMasks);
        standin_journal_clear(k3DLib);
        snapshotProcessParam_t p = proc();
        p.skinMaskData = &skinMask;
        p.dofMaskData = &dofMask;
        masked.process(&p);
        EXPECT_EQ(countContaining(lines(k3DLib), "mask type="), masks) << std::hex << flag;
    }
    // Now the stage of the fixture, whose flag was computed and not overridden, gets both masks
    // and passes none on.
    standin_journal_clear(k3DLib);
    snapshotProcessParam_t p = proc();
    p.skinMaskData = &skinMask;
    p.dofMaskData = &dofMask;
    stage.process(&p);
    EXPECT_EQ(countContaining(lines(k3DLib), "mask type="), 0);
}

// A rear capture hands no face to the engine in any pass, yet fills the face's levels from the
// computed flag; the record and timing are those of the complete stage.
TEST_F(FbParallel, RearCaptureHandsNoFaceInEveryPass) {
    addFace(4, 4, 30, 44);
    params[0].value[kFbSkinSoften] = 20;
    params[0].value[kFbHigherNose] = 5;
    cfg.isFrontCamera = false;
    for (const auto& [pass, flag] : {std::pair<int, const char*>{1, "0x60032008"}, {2, "0x403BA8"}, {3, "0x3BA8"}}) {
        SCOPED_TRACE(pass);
        LogCapture log;
        const auto j = run(pass);
        EXPECT_EQ(countContaining(j, std::string("process face_num=0 region=0 featureFlag=") + flag +
                                         " yuvType=1 withoutSoften=0 video=0 "),
                  1);
        // The higher nose level 5 in third place is there in each of the three passes, although
        // the flag handed to the engine differs between them.
        EXPECT_EQ(countContaining(j, "face 0 levels=20,0,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 "), 1);
        EXPECT_EQ(fbtest::stageLines(log.take(), "Slender3D_process process time = [0-9]+ ms"), 1);
    }
}

// The make-up state joins the cache, and bit 22 stays only with the states 1 and 3.
TEST_F(FbParallel, MakeUpStateRebuildsAndKeepsTheMakeUpBit) {
    DIZBeautyParallelProcess parallel(&config);
    snapshotInitParam_t withMakeUp = initRecord();
    withMakeUp.featureFlag_enable = 1;
    withMakeUp.featureFlag_value = 0x400018;
    for (const auto& [state, flag] : {std::pair<int32_t, const char*>{0, "featureFlag=0x18 "}, {3, "featureFlag=0x400018 "},
                                      {2, "featureFlag=0x18 "}}) {
        // The states 0, 3 and 2 differ from one to the next, so each init builds a new engine and
        // writes its flag. The space at the end of the expected text keeps 0x18 from matching a
        // longer number.
        standin_journal_clear(k3DLib);
        withMakeUp.aimakeupState = state;
        parallel.init(&withMakeUp);
        EXPECT_EQ(countContaining(lines(k3DLib), flag), 1) << state;
    }
}

}  // namespace

namespace {

// Without a face the parallel stage runs even when its gender or race block could not be taken,
// and says which one; with a face such a block ends the call.
TEST_F(FbStages, ParallelStageGoesOnWithoutGenderOrRaceOnlyWithoutFaces) {
    params[0].value[kFbSkinSoften] = 20;
    // The rows count the native allocations of process: after the level records and the landmarks,
    // the third is the gender block and the fourth the race block. The row with a face comes last,
    // because the face it adds stays in the bench.
    const struct {
        int nth;
        const char* line;
        bool face;
    } rows[] = {{3, "gender malloc fail!", false}, {4, "race malloc fail!", false}, {3, "DIZ_MEM_MALLOC failed!!!", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        if (r.face) addFace(4, 4, 30, 44);
        standin_journal_clear(k3DLib);
        DIZBeautyParallelProcess stage(&config);
        snapshotInitParam_t init = initRecord();
        stage.init(&init);
        snapshotProcessParam_t p = proc();
        LogCapture log;
        // Set after init, so that an allocation made there does not shift the count.
        DIZMemTrace::failNthAllocation(r.nth, DIZMemTrace::Kind::Native);
        stage.process(&p);
        DIZMemTrace::clearFaults();
        const auto lines = log.take();
        EXPECT_EQ(countLogged(lines, r.line), 1);
        // The two situations have texts of their own, and the text of the other one must be
        // absent.
        EXPECT_EQ(countLogged(lines, r.face ? "gender malloc fail!" : "DIZ_MEM_MALLOC failed!!!"), 0);
        // The log lines above have taken the name of the fixture's function, so the journal is
        // read through this.
        EXPECT_EQ(countContaining(this->lines(k3DLib), "process face_num=0"), r.face ? 0 : 1);
        EXPECT_EQ(countContaining(this->lines(k3DLib), "Slender3D_process("), r.face ? 0 : 1);
    }
}

// The engine's life in the complete stage: the record handed to init and its lines, a new stride
// rebuilding the engine, a missing entry or a null record dropping the handle, the checks that end
// process, and a failing destroy that drops the handle all the same.
TEST_F(FbStages, ThreeDEngineLifecycle) {
    // One stage goes through its states in order, and each step starts from what the step before
    // left behind: an engine in place or a dropped handle. A process call that reports a null
    // handle is the test for the latter.
    addFace(4, 4, 30, 44);
    snapshotInitParam_t init = initRecord();
    init.region = 2;
    snapshotProcessParam_t p = proc();
    FaceBeautyLib* lib = g_ai_face_beauty_lib;
    LogCapture log;
    {
        DIZBeautyAllProcess stage(&config);
        stage.init(&init);
        EXPECT_EQ(countContaining(lines(k3DLib), "init width=64 height=48 stride=96 scanline=56 version=12 region=2 "
                                                 "path=/odm/etc/camera/fb_model/ featureFlag=0xFBAC"),
                  1);
        auto l = log.take();
        EXPECT_EQ(countLogged(l, "softenType_flag: {0, 0}, whitenType_flag: {0, 0}, featureFlag: {0, 0}"), 1);
        EXPECT_EQ(countLogged(l, "width: 64, height: 48, stride: 96, scanline: 56, versionId: 12, region: 2, "
                                 "path: /odm/etc/camera/fb_model/, shaderPath: /odm/etc/camera/pfb_bin/, "
                                 "skinsoftenType: 2, skinwhitenType: 1, featureFlag: 0xFBAC"),
                  1);
        EXPECT_EQ(fbtest::stageLines(l, "DIZ face beauty init time = [0-9]+ ms"), 1);

        init.stride = 112;  // the stride alone makes a new engine, the old one destroyed first
        stage.init(&init);
        EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_destory("), 1);
        EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_init("), 2);
        EXPECT_EQ(countLogged(log.take(), "3dFB uninit Slender3D_destory success"), 1);

        const auto initFn = lib->Slender3D_init;  // init without the entry destroys the engine
        lib->Slender3D_init = nullptr;
        // A stride other than the 112 of the current engine, so init does not stop at the
        // comparison with the old values but goes on to the missing entry.
        init.stride = 96;
        stage.init(&init);
        lib->Slender3D_init = initFn;
        EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_destory("), 2);
        stage.process(&p);
        EXPECT_EQ(countLogged(log.take(), "mDIZHandle is NULL!!!"), 1);

        stage.init(&init);  // process without the entry drops the handle
        const auto processFn = lib->Slender3D_process;
        lib->Slender3D_process = nullptr;
        stage.process(&p);
        lib->Slender3D_process = processFn;
        // The entry is back by now, so this second call fails for the handle that the first one
        // dropped. The two lines are therefore expected once each.
        stage.process(&p);
        l = log.take();
        EXPECT_EQ(countLogged(l, "g_ai_face_beauty_lib is NULL!!!"), 1);
        EXPECT_EQ(countLogged(l, "mDIZHandle is NULL!!!"), 1);

        // Another new stride, which makes sure that an engine exists before the null record is
        // given.
        init.stride = 80;  // a null record drops the handle
        stage.init(&init);
        stage.init(nullptr);
        stage.process(&p);
        l = log.take();
        EXPECT_EQ(countLogged(l, "snapshot_init_param is NULL!!!"), 1);
        EXPECT_EQ(countLogged(l, "mDIZHandle is NULL!!!"), 1);

        init.stride = 96;
        stage.init(&init);
        // Cleared after init: the process calls that follow must not reach the engine, and the
        // release counted at the end of the block starts from here.
        standin_journal_clear(k3DLib);
        stage.process(nullptr);
        EXPECT_EQ(countLogged(log.take(), "snapshotProcessParam is NULL!!!"), 1);
        command.aiDIZFbEnable = 0;
        stage.process(&p);
        command.aiDIZFbEnable = 1;
        EXPECT_EQ(countLogged(log.take(), "DIZFbEnable is 0, return!"), 1);
        EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_process("), 0);

        root_.writeControl(k3DLib, R"({"status": {"Slender3D_destory": 3}})");
        // The destroy call reports 3, and the handle is given up in spite of it. A kept handle
        // would be released a second time by the destructor.
        stage.uninit();
        root_.writeControl(k3DLib, "{}");
        stage.process(&p);
        l = log.take();
        EXPECT_EQ(countLogged(l, "3dFB uninit Slender3D_destory failed!!!"), 1);
        EXPECT_EQ(countLogged(l, "mDIZHandle is NULL!!!"), 1);
    }
    EXPECT_EQ(countLogged(log.take(), "destroy DIZBeautyAllProcess"), 1);
    // One destroy call since the journal was cleared, the failing one; the destructor found no
    // handle left and made none.
    EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_destory("), 1);
    {
        DIZBeautySoftenWhiten sw(&config);
        // The soften-whiten stage reports the null record under another name than the complete
        // stage does, so a search of the log has to allow for both spellings.
        sw.init(nullptr);
        DIZBeautyWithoutSoften ws(&config);
        ws.init(&init);
        const auto l = log.take();
        EXPECT_EQ(countLogged(l, "snapshotInitParam is NULL!!!"), 1);
        // The pattern ends after the number: this stage writes its init time without a unit, while
        // the complete stage above adds ms.
        EXPECT_EQ(fbtest::stageLines(l, "DIZ face beauty init time = [0-9]+"), 1);
    }
    root_.writeControl(k3DLib, R"({"status": {"Slender3D_init": 0}})");
    DIZBeautyAllProcess failed(&config);
    failed.init(&init);
    root_.writeControl(k3DLib, "{}");
    EXPECT_EQ(countLogged(log.take(), "3dFB init Slender3D_init failed!!!"), 1);
    // The steps above left engines whose handles were dropped without a successful destroy; the
    // library gives them back here.
    standin_handles_release(k3DLib);
}

// At the info level only the parallel stage logs its construction.
TEST_F(FbStages, ThreeDConstructionLines) {
    const configParam_t info{"facebeauty_debug", 2, 0};
    LogCapture log;
    {
        // Both stages share a configuration of level 2. The complete stage also has a construction
        // line, but this level is too low for it.
        DIZBeautyParallelProcess parallel(&info);
        DIZBeautyAllProcess all(&info);
    }
    const auto l = log.take();
    EXPECT_EQ(countLogged(l, "construct DIZBeautyParallelProcess"), 1);
    EXPECT_EQ(countLogged(l, "construct DIZBeautyAllProcess"), 0);
}

// The flag each variant hands the engine for the front and the rear camera.
TEST_F(FbStages, ThreeDVariantFlagsByCamera) {
    const struct {
        ProcessDecrator* stage;
        uint32_t front, rear;
    } rows[] = {{new DIZBeautyWithoutSoften(&config), 0x3BA0, 0x20},
                {new DIZBeautyWithoutSoftenWhiten(&config), 0x3B80, 0},
                {new DIZBeautyWithoutDeblemishDepouchEyeEnhance(&config), 0x3BA8, 0x3BA8},
                {new DIZBeautyWithoutDeblemishDepouch(&config), 0x3BA8, 0x28},
                {new DIZBeautySoftenWhiten(&config), 0x50, 0x50}};
    for (const auto& r : rows) {
        for (bool front : {true, false}) {
            standin_journal_clear(k3DLib);
            snapshotInitParam_t init = initRecord(front);
            init.width = front ? 64 : 62;  // a new engine for each camera
            r.stage->init(&init);
            char text[32];
            // The space after the number makes the comparison exact: without it 0x3BA would also
            // match 0x3BA8, and 0 any number that begins with it.
            std::snprintf(text, sizeof(text), "featureFlag=0x%X ", front ? r.front : r.rear);
            EXPECT_EQ(countContaining(lines(k3DLib), text), 1) << typeid(*r.stage).name() << " " << front;
        }
        delete r.stage;
    }
}

// Asked for by bit 17 of the flag, only the complete stage hands the engine the skin mask.
TEST_F(FbStages, ThreeDSkinMaskOfTheCompleteStageOnly) {
    std::vector<uint8_t> maskBytes(16 * 8, 3);
    SkinMaskData mask{maskBytes.data(), nullptr, 16, 8, 16, 8};
    // Each stage gets the same mask and the same flag, 0x20018, which is bit 17 for the mask with
    // bits 3 and 4. What differs is the kind of stage.
    const struct {
        ProcessDecrator* stage;
        int masks;
    } rows[] = {{new DIZBeautyAllProcess(&config), 1},
                {new DIZBeautyWithoutSoften(&config), 0},
                {new DIZBeautyWithoutSoftenWhiten(&config), 0},
                {new DIZBeautyWithoutDeblemishDepouchEyeEnhance(&config), 0},
                {new DIZBeautyWithoutDeblemishDepouch(&config), 0},
                {new DIZBeautySoftenWhiten(&config), 0}};
    for (const auto& r : rows) {
        standin_journal_clear(k3DLib);
        snapshotInitParam_t init = initRecord();
        init.featureFlag_enable = 1;
        init.featureFlag_value = 0x20018;
        r.stage->init(&init);
        snapshotProcessParam_t p = proc();
        p.skinMaskData = &mask;
        r.stage->process(&p);
        const auto j = lines(k3DLib);
        // Shows that the engine was really called, so a mask count of 0 means that the mask was
        // held back and not that the run ended early.
        EXPECT_EQ(countContaining(j, "process face_num="), 1) << typeid(*r.stage).name();
        EXPECT_EQ(countContaining(j, "mask type=0 one=1 width=16 height=8 stride=16 scanline=8"), r.masks)
            << typeid(*r.stage).name();
        delete r.stage;
    }
}

// At the info level a run logs each face's levels (and the no-face levels), but not its verbose
// record line.
TEST_F(FbStages, ThreeDLevelLinesAreInfoLines) {
    // At level 2 the info lines are written and the verbose ones are not; the case runs once with
    // a face and once without to see both kinds of level line.
    const configParam_t info{"facebeauty_debug", 2, 0};
    addFace(4, 4, 30, 44);
    FaceAttrResult attrs{};
    attrs.gender = 60;
    analyses[0].process(&faces[0], reinterpret_cast<int*>(&attrs), frame.width, frame.height, kRegion0, kStreamCapture,
                        kFaceLandmarkSlots);
    params[0].value[kFbSkinSoften] = 20;
    params[0].value[kFbSkinWhiten] = 30;
    cfg.isFrontCamera = true;
    const snapshotInitParam_t init = initRecord();
    const struct {
        DIZBeauty3DStage* stage;
        const char* faceLine;  // the lines before the levels line
    } rows[] = {{new DIZBeautyAllProcess(&info), "CurrentMakeupStyle:0"},
                {new DIZBeautyWithoutSoften(&info), "gender\\[0\\]:60"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(typeid(*r.stage).name());
        // A copy for each stage, since init takes a pointer to a record it may change and the
        // shared one is const.
        snapshotInitParam_t in = init;
        r.stage->init(&in);
        snapshotProcessParam_t p = proc();
        LogCapture log;
        result.faceNum = 1;
        r.stage->process(&p);
        auto l = log.take();
        EXPECT_EQ(fbtest::stageLines(l, r.faceLine), 1);
        // The soften level is left open in the pattern because it serves both stages: one of them
        // does not pass it on. The whiten level 30 is common to both.
        EXPECT_EQ(fbtest::stageLines(l, "mDIZFbParams\\[0\\]: HigherNose:0, .*, SkinSoften: [0-9]+, SkinWhiten:30, .*gender:60\\s*"), 1);
        EXPECT_EQ(fbtest::stageLines(l, "mDIZHandle: .*"), 0);
        result.faceNum = 0;
        // The same stage again, now with a face count of 0: the line for a single record takes the
        // place of the numbered one.
        r.stage->process(&p);
        l = log.take();
        EXPECT_EQ(fbtest::stageLines(l, "mDIZFbParam: SkinSoften:[0-9]+, SkinWhiten:30, SoftenSharp:0, UnifyColor:0"), 1);
        EXPECT_EQ(fbtest::stageLines(l, "mDIZFbParams\\[0\\]: .*"), 0);
        delete r.stage;
    }
}

// What the complete stage hands the engine in one call, and the lines around it.
// The cover ratios reach the library eight a face, each face's from its own analysis.
TEST_F(FbStages, ThreeDCoverRatiosEightAFace) {
    addFace(4, 4, 30, 44);
    addFace(34, 4, 60, 44);
    // Marks the first 20 landmarks of the second face and none of the first, so the two faces have
    // different ratios and reading the wrong analysis would show.
    for (int k = 0; k < 20; ++k) faces[1].points[k].flag = 1;  // the second face partly covered
    for (int i = 0; i < 2; ++i) {
        FaceAttrResult attrs{};
        analyses[i].process(&faces[i], reinterpret_cast<int*>(&attrs), frame.width, frame.height, kRegion0,
                            kStreamCapture, kFaceLandmarkSlots);
    }
    cfg.isFrontCamera = true;
    DIZBeautyAllProcess stage(&config);
    snapshotInitParam_t init = initRecord();
    stage.init(&init);
    snapshotProcessParam_t p = proc();
    standin_journal_clear(k3DLib);
    stage.process(&p);
    const auto j = lines(k3DLib);
    for (int i = 0; i < 2; ++i) {
        // The expected numbers come from the analysis itself, so the check is about their order
        // and their face, not about how a ratio is computed. The order is the whole face, the
        // eyebrows, the eyes, the pupils and the mouth, left before right.
        const RegionRatioInfo r = analyses[i].getRegionRatioInfo();
        char want[256];
        std::snprintf(want, sizeof want, "face %d cover=%g,%g,%g,%g,%g,%g,%g,%g", i, double(r.fullFaceRatio),
                      double(r.leftEyebrownRatio), double(r.rightEyebrownRatio), double(r.leftEyeRatio),
                      double(r.rightEyeRatio), double(r.leftPupilRatio), double(r.rightPupilRatio),
                      double(r.mouthRatio));
        EXPECT_EQ(countContaining(j, want), 1) << want << ::testing::PrintToString(j);
    }
}

TEST_F(FbStages, ThreeDProcessRecordAndLines) {
    addFace(4, 4, 30, 44);
    // Two landmarks with the flags 1 and 2. The journal counts two occluded points, so any value
    // other than 0 counts.
    faces[0].points[7].flag = 1;
    faces[0].points[9].flag = 2;
    FaceAttrResult attrs{};
    attrs.gender = 60;
    analyses[0].process(&faces[0], reinterpret_cast<int*>(&attrs), frame.width, frame.height, kRegion0, kStreamCapture,
                        kFaceLandmarkSlots);
    // Set after process(), and the value that the engine record must show as region=2.
    analyses[0].setCountryRegion(kRegion2);
    params[0].value[kFbSkinSoften] = 20;
    params[0].skinLutType = 3;
    // A different type for the second entry; the record must show 3, which is the one of the
    // first.
    params[1].skinLutType = 9;
    cfg.isFrontCamera = true;
    cfg.isVideoMode = true;
    // Without this a video would hand over no face, as the last step of the case shows, and most
    // of the record could not be checked.
    cfg.video_allfeature_flag = 1;
    sceneOfTheRecord();
    std::vector<uint8_t> maskBytes(20 * 10, 3);
    // The first pair of sizes is the row length and the number of rows, the second the mask
    // itself: the journal reads width=16 height=8 stride=20 scanline=10. The vector has 20 * 10
    // bytes to match.
    SkinMaskData mask{maskBytes.data(), nullptr, 20, 10, 16, 8};
    DIZBeautyAllProcess stage(&config);
    snapshotInitParam_t init = initRecord();
    init.featureFlag_enable = 1;
    init.featureFlag_value = 0x20018;  // bit 17 asks for the mask
    stage.init(&init);
    snapshotProcessParam_t p = proc();
    // Any value other than 0 would do: the engine gets 1, not the 5 given here.
    p.contourOptiFlag = 5;
    p.aiMakeUpStyle = 7;
    p.skinMaskData = &mask;
    standin_journal_clear(k3DLib);
    LogCapture log;
    stage.process(&p);
    const auto j = lines(k3DLib);
    EXPECT_EQ(countContaining(j, "process face_num=1 region=2 featureFlag=0x0 yuvType=1 withoutSoften=0 video=1 lut=3 "
                                 "contour=1 makeup=7 hdr=1 cct=5000 iso=800 cover=ptr hwBuffer=ptr lumaRatio=0.50"),
              1);
    // The second plane starts after 56 rows of 96 bytes, 96 * 56 = 5376.
    EXPECT_EQ(countContaining(j, "image 64x48 stride=96 scanline=56 uv=+5376"), 1);
    EXPECT_EQ(countContaining(j, "face 0 occluded=2 points"), 1);
    EXPECT_EQ(countContaining(j, "face 0 levels=20,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 gender=60 race=0"), 1);
    EXPECT_EQ(countContaining(j, "mask type=0 one=1 width=16 height=8 stride=20 scanline=10"), 1);
    auto l = log.take();
    EXPECT_EQ(countLogged(l, "CurrentMakeupStyle:7"), 1);
    EXPECT_EQ(countLogged(l, "mDIZFbParams[0]: HigherNose:0, NarrowNose:0, EnlargeEyes:0, SlimFace:0, SmallFace:0, "
                             "CheekBone:0, DragChin:0, Shadow:0, Makeup:0, SkinSoften: 20, SkinWhiten:0, NeckSoften:0, "
                             "LipsPink:0, EyeBrown:0, eyeSharpen:0, SoftenSharp:0, EyeBright:0, Deblemish:0, Depouch:0, "
                             "Defolds:0, PupilBright:0, ProtectTilak:0, BeardSharp:0, UnifyColor:0, AIMakeupLevel:0, "
                             "gender:60"),
              1);
    EXPECT_EQ(fbtest::stageLines(l, "mDIZHandle: 0x[0-9a-f]+, pBufferY: 0x[0-9a-f]+, pBufferUV: 0x[0-9a-f]+, yuvType: 1, "
                                    "ffd_points: 0x[0-9a-f]+, mFaceNum: 1, gender: 0x[0-9a-f]+, "
                                    "mDIZFbParams: 0x[0-9a-f]+, countryRegion:2"),
              1);
    EXPECT_EQ(fbtest::stageLines(l, "skinMaskData: 0x[0-9a-f]+, pBuffer: 0x[0-9a-f]+, maskWidth: 16, maskHeight: 8, "
                                    "maskStride: 20, maskScanline: 10"),
              1);
    EXPECT_EQ(countLogged(l, "Slender3D_setMask success"), 1);
    EXPECT_EQ(fbtest::stageLines(l, "cct_value: 5000, iso_value: 800, hdr_flag: 1, paramData.face_num: 1, video_flag: 1,"
                                    "faceLumaRatio:0.500000 skinLutType: 3, contourOptiFlag: 1, AIMakeUpType:7, "
                                    "hwBuffer:0x[0-9a-f]+"),
              1);
    EXPECT_EQ(countLogged(l, "Slender3D_process success"), 1);
    EXPECT_EQ(fbtest::stageLines(l, "Slender3D_process process time = [0-9]+ ms"), 1);

    // The record line of the other kinds of stage.
    const struct {
        DIZBeauty3DStage* stage;
        const char* pattern;
    } others[] = {
        {new DIZBeautySoftenWhiten(&config), "cct_value: 5000, iso_value: 800, hdr_flag: 1, paramData.face_num: 1, "
                                             "video_flag: 1, skinLutType: 3, contourOptiFlag: 1, hwBuffer:0x[0-9a-f]+"},
        {new DIZBeautyWithoutSoften(&config),
         "cct_value: 5000, iso_value: 800, hdr_flag: 1, paramData.face_num: 1, video_flag: 1, hwBuffer:0x[0-9a-f]+"},
        {new DIZBeautyParallelProcess(&config),
         "cct_value: 5000, iso_value: 800, hdr_flag: 1, paramData.face_num: 1, video_flag: 1, skinLutType: 3, "
         "contourOptiFlag: 1, AIMakeUpType: 7, featureFlag: 15272, hwBuffer:0x[0-9a-f]+"},
    };
    // The record line of the parallel stage prints this flag in decimal: 0x3BA8 is 15272.
    p.parallelStrategy = 3;  // 0x3BA8
    for (const auto& o : others) {
        o.stage->init(&init);
        o.stage->process(&p);
        EXPECT_EQ(fbtest::stageLines(log.take(), o.pattern), 1) << o.pattern;
        delete o.stage;
    }

    // Failing engine calls are logged; a video without all features hands no face.
    root_.writeControl(k3DLib, R"({"status": {"Slender3D_setMask": 4, "Slender3D_process": 6}})");
    // The complete stage from above is used again with both engine calls failing. A mask that is
    // refused does not stop the run: the process call is still made and reports its own failure.
    stage.process(&p);
    root_.writeControl(k3DLib, "{}");
    l = log.take();
    EXPECT_EQ(countLogged(l, "Slender3D_setMask failed!!! result = 4"), 1);
    EXPECT_EQ(countLogged(l, "Slender3D_process failed!!! result = 6"), 1);
    cfg.video_allfeature_flag = 0;
    standin_journal_clear(k3DLib);
    stage.process(&p);
    EXPECT_EQ(countContaining(lines(k3DLib), "process face_num=0 "), 1);
    image.bufferHandle = nullptr;
}

// What each 3D stage hands the engine: the face count by its rule (the complete stage and the
// eye-enhance variant whatever the camera, the others only for the front camera; none in a video
// without all features), the extras of the complete stage, the look-up-table and contour fields,
// the without-soften flag, the fixed levels of the four stages without some features, and the
// stage's own record, gender, make-up style and time lines.
TEST_F(FbStages, ThreeDVariantsProcessRecords) {
    addFace(4, 4, 30, 44);
    FaceAttrResult attrs{};
    attrs.gender = 60;
    analyses[0].process(&faces[0], reinterpret_cast<int*>(&attrs), frame.width, frame.height, kRegion0, kStreamCapture,
                        kFaceLandmarkSlots);
    analyses[0].setCountryRegion(kRegion2);
    // Each slot gets a strength of its own, 30 plus its number, so a level in the journal tells
    // which slot it was read from and a mix-up of two slots is noticed.
    for (int slot = 0; slot < kFbFeatures; ++slot) params[0].value[slot] = static_cast<float>(30 + slot);
    params[0].skinLutType = 3;
    sceneOfTheRecord();
    // The strength slot of each of the engine's 27 levels (the reserved one has none).
    constexpr int kSource[27] = {kFbSkinSoften,  kFbSkinWhiten,   kFbHigherNose,    kFbNarrowNose, kFbEnlargeEyes,
                                 kFbSlimFace,    kFbSmallFace,    kFbCheekBone,     kFbDragChin,   kFbShadow,
                                 kFbMakeUp,      kFbEyeBrown,     kFbLipsPink,      kFbTeethWhite, kFbDeblemish,
                                 kFbDepouch,     kFbEyeWhiten,    kFbSoftenSharp,   kFbEyeSharpenOwn, kFbDefolds,
                                 kFbPupilBright, kFbProtectTilak, kFbBeardSharp,    kFbUnifyColor, kFbAiMakeUp,
                                 -1,             kFbNeckSoften};
    // Builds the expected list for a set of levels: a level whose bit is on shows 30 plus its
    // slot, the others show 0. For slot 4 that would be 34.
    auto levels = [&](uint32_t on) {
        std::string text;
        for (int k = 0; k < 27; ++k) text += (k ? "," : "") + std::to_string((on >> k & 1u) != 0 ? 30 + kSource[k] : 0);
        return text;
    };
    constexpr auto L = [](int level) { return 1u << level; };
    const uint32_t shape = L(k3dHigherNose) | L(k3dNarrowNose) | L(k3dEnlargeEyes) | L(k3dSlimFace) |
                           L(k3dSmallFace) | L(k3dCheekBone) | L(k3dDragChin);
    const uint32_t tail = L(k3dShadow) | L(k3dMakeup) | L(k3dEyeBrown) | L(k3dLipsPink) | L(k3dTeethWhite);
    const uint32_t sw = L(k3dSkinSoften) | L(k3dSkinWhiten);
    const uint32_t eyes = L(k3dEyeBright) | L(k3dSoftenSharp) | L(k3dEyeSharpen) | L(k3dPupilBright);
    // Describes a kind of stage by its rules rather than by finished texts, so the expected record
    // for each of the six cases can be put together in the loop.
    struct Stage {
        std::function<DIZBeauty3DStage*()> make;
        const char* name;
        bool frontOnly;      // the face count by the front-camera rule
        bool extras;         // make-up type, cover ratios and face luma ratio
        bool lut;            // look-up-table type and contour flag
        int withoutSoften;
        bool fixedLevels;    // the levels below (else the feature flag's, checked elsewhere)
        uint32_t faceLevels, noFaceLevels;
        const char* record;  // the paramData line after its video flag
        bool micro;          // the time line in microseconds (else milliseconds)
    };
    // The shortest record line, shared by the four stages that have neither a look-up table nor
    // the extras.
    const char* kPlain = ", hwBuffer:0x[0-9a-f]+";
    const Stage stages[] = {
        {[&] { return new DIZBeautyAllProcess(&config); }, "all", false, true, true, 0, false, 0, 0,
         ",faceLumaRatio:0.500000 skinLutType: 3, contourOptiFlag: 1, AIMakeUpType:7, hwBuffer:0x[0-9a-f]+", false},
        {[&] { return new DIZBeautySoftenWhiten(&config); }, "soften whiten", true, false, true, 0, false, 0, 0,
         ", skinLutType: 3, contourOptiFlag: 1, hwBuffer:0x[0-9a-f]+", false},
        {[&] { return new DIZBeautyWithoutSoften(&config); }, "without soften", true, false, false, 1, true,
         L(k3dSkinWhiten) | shape | tail, L(k3dSkinWhiten), kPlain, true},
        {[&] { return new DIZBeautyWithoutSoftenWhiten(&config); }, "without soften and whiten", true, false, false, 1,
         true, shape | tail, 0, kPlain, true},
        {[&] { return new DIZBeautyWithoutDeblemishDepouchEyeEnhance(&config); }, "without eye enhance", false, false,
         false, 0, true, sw | shape | tail, sw, kPlain, true},
        {[&] { return new DIZBeautyWithoutDeblemishDepouch(&config); }, "without deblemish and depouch", true, false,
         false, 0, true, sw | shape | tail | eyes, sw, kPlain, true},
    };
    // Each case gives the face count under both rules. They differ for the rear camera: the
    // complete stage hands its one face over, a stage with the front-camera rule hands none.
    struct Case {
        const char* name;
        bool front, video;
        int allFeature, faces;
        int faceNum, frontOnlyFaceNum;  // the face count handed by each rule
    };
    const Case cases[] = {
        {"front capture", true, false, 0, 1, 1, 1},
        {"rear capture", false, false, 0, 1, 1, 0},
        {"front video", true, true, 0, 1, 0, 0},
        {"front video with all features", true, true, 1, 1, 1, 1},
        {"rear video with all features", false, true, 1, 1, 1, 0},
        {"front capture without a face", true, false, 0, 0, 0, 0},
    };
    for (const Stage& st : stages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(st.name) + ", " + c.name);
            cfg.isFrontCamera = c.front;
            cfg.isVideoMode = c.video;
            cfg.video_allfeature_flag = c.allFeature;
            result.faceNum = c.faces;
            // Six stages with six cases each. The stage is new every time, since the camera and
            // the video mode also enter the values computed at init.
            std::unique_ptr<DIZBeauty3DStage> stage(st.make());
            snapshotInitParam_t init = overridden(c.front, 12, c.video, c.allFeature, {}, {}, {});
            stage->init(&init);
            snapshotProcessParam_t p = proc();
            p.contourOptiFlag = 5;
            p.aiMakeUpStyle = 7;
            standin_journal_clear(k3DLib);
            LogCapture log;
            stage->process(&p);
            const std::string faceNum = std::to_string(st.frontOnly ? c.frontOnlyFaceNum : c.faceNum);
            const std::string video = c.video ? "1" : "0";
            const auto j = lines(k3DLib);
            EXPECT_EQ(countContaining(j, "process face_num=" + faceNum + " region=2 featureFlag=0x0 yuvType=1 withoutSoften=" +
                                             std::to_string(st.withoutSoften) + " video=" + video +
                                             (st.lut ? " lut=3 contour=1" : " lut=0 contour=0") +
                                             (st.extras ? " makeup=7" : " makeup=0") + " hdr=1 cct=5000 iso=800" +
                                             (st.extras ? " cover=ptr" : " cover=null") + " hwBuffer=ptr lumaRatio=" +
                                             (st.extras ? "0.50" : "0.00")),
                      1);
            // The levels follow the faces found and not the count handed over: for a rear capture
            // with a front-only stage the record says face_num=0, and the levels of the face are
            // filled all the same.
            if (st.fixedLevels)
                EXPECT_EQ(countContaining(j, "face 0 levels=" + levels(c.faces != 0 ? st.faceLevels : st.noFaceLevels) +
                                                 " "),
                          1);
            const auto l = log.take();
            EXPECT_EQ(fbtest::stageLines(l, "cct_value: 5000, iso_value: 800, hdr_flag: 1, paramData.face_num: " +
                                                faceNum + ", video_flag: " + video + st.record),
                      1);
            EXPECT_EQ(countLogged(l, "CurrentMakeupStyle:7"), st.extras && c.faces != 0 ? 1 : 0);
            EXPECT_EQ(countLogged(l, "gender[0]:60"), st.fixedLevels && c.faces != 0 ? 1 : 0);
            // The prefix is part of the text, so the gender at the end of a level line is not
            // counted by mistake.
            EXPECT_EQ(countLogged(l, "]: gender:0"), st.fixedLevels && c.faces == 0 ? 1 : 0);
            // stageLines compares the whole message, so the pattern without a unit does not match
            // a line that ends in ms, and the two checks exclude each other.
            EXPECT_EQ(fbtest::stageLines(l, "Slender3D_process process time = [0-9]+"), st.micro ? 1 : 0);
            EXPECT_EQ(fbtest::stageLines(l, "Slender3D_process process time = [0-9]+ ms"), st.micro ? 0 : 1);
        }
    }
    image.bufferHandle = nullptr;
}

// Levels: the record is cleared for each face, the soften-whiten stage leaves out the neck, the
// no-face path keeps the soften sharpening; four faces all reach the engine; a level block that
// cannot be had ends the call.
TEST_F(FbStages, ThreeDLevelRecordsAndFaceCount) {
    // Four boxes side by side, from x 2 to 14 up to x 47 to 59, so that they all fit in the 64
    // pixels of the width without overlapping.
    for (int i = 0; i < 4; ++i) addFace(2 + 15 * i, 4, 14 + 15 * i, 44);
    cfg.isFrontCamera = true;
    for (int i = 0; i < 4; ++i) {
        params[i].value[kFbHigherNose] = 5;
        params[i].value[kFbNeckSoften] = 4;
        params[i].value[kFbSkinSoften] = 20;
        params[i].value[kFbSoftenSharp] = 6;
    }
    // Three stages run over the same faces and the same journal. Their lines are told apart by the
    // levels, so those of the complete stage, with the 5 for the nose, are not counted for the
    // soften-whiten stage.
    DIZBeautyAllProcess all(&config);
    DIZBeautySoftenWhiten sw(&config);
    DIZBeautyWithoutSoften ws(&config);
    snapshotInitParam_t init = initRecord();
    all.init(&init);
    sw.init(&init);
    ws.init(&init);
    snapshotProcessParam_t p = proc();
    LogCapture log;
    all.process(&p);
    EXPECT_EQ(countContaining(lines(k3DLib), "process face_num=4 "), 1);
    EXPECT_EQ(countContaining(lines(k3DLib), "face 3 levels=20,0,5,"), 1);
    sw.process(&p);
    // One line for each of the four faces, with soften 20 and its sharpening 6. The nose level 5
    // and the neck level 4 were set as well and have to appear as 0.
    EXPECT_EQ(countContaining(lines(k3DLib), " levels=20,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,6,0,0,0,0,0,0,0,0,0 "), 4);
    ws.process(&p);
    // Only the stages without a feature flag of their own log the genders; they time in microseconds.
    auto timed = log.take();
    EXPECT_EQ(countLogged(timed, "gender[3]:0"), 1);
    EXPECT_EQ(fbtest::stageLines(timed, "Slender3D_process process time = [0-9]+"), 1);
    EXPECT_EQ(fbtest::stageLines(timed, "Slender3D_process process time = [0-9]+ ms"), 2);
    standin_journal_clear(k3DLib);
    result.faceNum = 0;
    all.process(&p);
    sw.process(&p);
    ws.process(&p);
    // Without a face the complete and the soften-whiten stage write the same record, hence 2: the
    // sharpening 6 stays, the nose level is gone. The stage without softening has a whiten level
    // of 0 and so a record of zeros.
    EXPECT_EQ(countContaining(lines(k3DLib), "face 0 levels=20,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,6,0,0,0,0,0,0,0,0,0 "), 2);
    EXPECT_EQ(countContaining(lines(k3DLib), "face 0 levels=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 "), 1);
    auto l = log.take();
    EXPECT_EQ(countLogged(l, "mDIZFbParam: SkinSoften:20, SkinWhiten:0, SoftenSharp:6, UnifyColor:0"), 2);
    EXPECT_EQ(countLogged(l, "]: gender:0"), 1);
    standin_journal_clear(k3DLib);
    // The first allocation of process is the block for the levels; without it the call ends before
    // the engine is reached.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    all.process(&p);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(countLogged(log.take(), "DIZ_MEM_MALLOC failed!!!"), 1);
    EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_process("), 0);
}

// With the ArcSoft dump level 1 or more each ArcSoft stage dumps the image before and after its
// vendor calls, tagged "arcsoft"; at level 0 it dumps nothing.
TEST_F(FbStages, ArcDumpsAroundTheVendorCalls) {
    addFace(8, 8, 40, 40);
    params[0].value[kFbDeblemish] = 5;
    params[0].value[kFbDepouch] = 3;
    params[0].value[kFbSkinSoften] = 30;
    params[0].value[kFbSkinWhiten] = 10;
    const std::string folder = root_.root() + android::DIZDump::getDumpPath() + "fbdump/";
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The order in which a directory lists its files is not defined, so the names are sorted
    // before they are compared.
    auto names = [&] {
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(folder)) all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    };
    // The five Arc stages as functions without a result, since runOnce is a template and each
    // stage is a type of its own.
    const std::function<void()> runs[] = {
        [&] { runOnce<ArcDeblemishDepouchProcess>(kArcLib); },
        [&] { runOnce<ArcSoftenDeblemishDepouchProcess>(kArcLib); },
        [&] { runOnce<ArcSoftenWhitenDeblemishDepouchProcess>(kArcLib); },
        [&] { runOnce<ArcSoftenProcess>(kArcLib); },
        [&] { runOnce<ArcSoftenWhitenProcess>(kArcLib); },
    };
    command.mode = 1;
    // Comes back as the first part of the file names, 7_, followed by the row length and the rows
    // in memory, 96x56, and the image size, 64_48.
    command.dump_time = 7;
    for (int level : {1, 0}) {
        for (size_t s = 0; s < std::size(runs); ++s) {
            SCOPED_TRACE("stage " + std::to_string(s) + ", level " + std::to_string(level));
            // Emptied and made again for every round: a file from the round before would spoil the
            // comparison of the names, and listing a folder that is not there would throw.
            std::filesystem::remove_all(folder);
            fbtest::FbRoot::mkdirs(folder);
            // Puts a bright patch back into the frame, as earlier rounds have already smoothed it.
            // Without a visible edge softening could leave the image unchanged, and the two dumps
            // would not differ.
            frame.fill(10, 10, 14, 14, 200);
            const std::vector<uint8_t> before = frame.data;
            command.arcDumpLevel = level;
            command.aiDumpLevel = 1;  // not read by these stages
            runs[s]();
            // Guards the comparison below: with an unchanged image, the dumps before and after
            // would be equal and could be exchanged unnoticed.
            ASSERT_NE(frame.data, before);
            if (level == 0) {
                EXPECT_TRUE(names().empty());
                continue;
            }
            EXPECT_EQ(names(), (std::vector<std::string>{"7_96x56__64_48_arcsoft_snap_in.yuv",
                                                         "7_96x56__64_48_arcsoft_snap_out.yuv"}));
            EXPECT_EQ(read(folder + "7_96x56__64_48_arcsoft_snap_in.yuv"), before);
            EXPECT_EQ(read(folder + "7_96x56__64_48_arcsoft_snap_out.yuv"), frame.data);
        }
    }
}

// With the dump level 1 or more the stage dumps the image before and after the engine, tagged "DIZ".
TEST_F(FbStages, ThreeDDumpsAroundTheEngine) {
    addFace(4, 4, 30, 44);
    params[0].value[kFbSkinSoften] = 40;
    cfg.isFrontCamera = true;
    const std::string folder = root_.root() + android::DIZDump::getDumpPath() + "fbdump/";
    fbtest::FbRoot::mkdirs(folder);
    command.mode = 1;
    command.dump_time = 7;
    command.aiDumpLevel = 1;
    frame.fill(10, 10, 14, 14, 200);
    const std::vector<uint8_t> before = frame.data;
    runOnce<DIZBeautyAllProcess>(k3DLib);
    // Dumping is switched off before the first check, because a failed ASSERT leaves the function
    // at once.
    command.aiDumpLevel = 0;
    command.mode = 0;
    ASSERT_NE(frame.data, before);
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The first dump must equal the copy made before the run, the second the frame as the engine
    // left it, so a dump taken on the wrong side of the call would fail.
    EXPECT_EQ(read(folder + "7_96x56__64_48_DIZ_snap_in.yuv"), before);
    EXPECT_EQ(read(folder + "7_96x56__64_48_DIZ_snap_out.yuv"), frame.data);
}

}  // namespace
