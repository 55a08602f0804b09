// Project 51203's decision: its rear-normal builder, scenes, removals and the common tail.
#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DizCapDecisionMode.h"
#include "RearNormalCases.h"

using namespace dectest;
using Names = std::vector<std::string>;

namespace {

class Rear51203Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { decision = projectDecision("51203"); }
    static DizCaptureDecision* decision;
    LogsOn logsOn;
    std::string fixture(const char* name) { return std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/" + name; }
    std::vector<AlgoType> with(std::vector<AlgoType> algos) {
        auto all = everyRemovable();
        algos.insert(algos.end(), all.begin(), all.end());
        return algos;
    }
};
DizCaptureDecision* Rear51203Test::decision = nullptr;

// The lines of the removal groups a call ran, in order: "remove " and the group's one word
// (the failures and the stage operations' own lines left out).
Names groupLines(const RearResult& r) {
    Names out;
    for (const LogLine& l : r.lines) {
        const size_t at = l.text.find("()  remove ");
        if (l.priority == ANDROID_LOG_ERROR || at == std::string::npos) continue;
        const std::string text = l.text.substr(at + 4);
        if (text.find(' ', 7) == std::string::npos) out.push_back(text);
    }
    return out;
}

TEST_F(Rear51203Test, ProjectTableIsReadOnceAndPicksTheProjectClass) {
    ASSERT_NE(decision, nullptr);
    LogCapture log;
    DIZJsonParser::resetLookupCount();
    DizCaptureDecision* again = captureCreateClient();
    EXPECT_EQ(DIZJsonParser::getLookupCount(), 0u);
    bool line = false;
    for (const LogLine& l : log.take()) line = line || l.text.find("using class: DizCaptureDecision51203") != std::string::npos;
    EXPECT_TRUE(line);
    delete again;
}

TEST_F(Rear51203Test, WholeListsEqualTheirFixtures) {
    struct Case {
        const char* file;
        RearCase c;
    } cases[] = {
        {"rear_normal_51203_turbohdr_watermark_cfr.txt", {with({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_WATERMARK, DIZ_ALGO_CFR}), 0, 3}},
        {"rear_normal_51203_single_facerectify_cfr.txt", {with({DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_CFR}), 28, 1, false, true}},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        const auto expected = readStageFixture(fixture(k.file));
        ASSERT_FALSE(expected.empty()) << k.file;
        EXPECT_EQ(stageListDiff(expected, r->stages.data(), r->count), "") << k.file;
        EXPECT_FALSE(r->logged("update pipeline error !")) << k.file;
    }
    // Turbo HDR logs its count before and after the CFR add-on, once each.
    auto turbo = runRear(*decision, cases[0].c);
    EXPECT_EQ(bodiesAt(turbo->lines, "INFO", "algo pipelineNum: "),
              (std::vector<std::string>{"algo pipelineNum: 30", "algo pipelineNum: 33"}));
}

TEST_F(Rear51203Test, EveryListOfTheMatrixKeepsTheInvariants) {
    expectMatrixInvariants(*decision, {35}, {13}, {0, 1, 2, 3, 13, 28, 35}, true);
}

TEST_F(Rear51203Test, SceneChoice) {
    struct Case {
        RearCase c;
        const char* line;
        const char* firstStage;
        std::vector<int> counts;  // the "algo pipelineNum" lines, in order
    } cases[] = {
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}}, "turboHDR scene, fr scene1", "turboHDRinit", {36, 36}},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, 0, 1, false, false, false, 1}, "turboHDR scene, fr scene1", "turboHDRinit",
         {36, 36}},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, 0, 1, false, false, false, 2}, "turboHDR scene, fr2", "turboHDRinit",
         {35, 35}},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_RECTIFY}}, "turboHDR scene, fr2", "turboHDRinit", {35, 35}},
        {{{DIZ_ALGO_TURBO_HDR}}, "no face rectify", "turboHDRinit", {29, 29}},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MFNR}}, "turboHDR scene", "turboHDRinit", {29, 29}},
        {{{DIZ_ALGO_MFNR}}, "offline MFNR scene", "MFNRInit", {29}},
        {{{DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}}, "offline MFNR scene", "MFNRInit", {36}},
        {{{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_TURBO_HDR}}, "hybrid raw pipeline", "hybridrawinit", {27}},
        {{{DIZ_ALGO_TURBO_MOON}}, "normal and no faceRectify", "rectifyInit", {28}},  // no turbo-moon scene here
        {{{DIZ_ALGO_FACE_RECTIFY}, 0, 1, false, true}, "normal and faceRectify path", "rectifyInit", {4, 36}},
        {{{DIZ_ALGO_FACE_RECTIFY}}, "normal and no faceRectify", "rectifyInit", {28}},  // no face detected
        {{{DIZ_ALGO_HDR}, 0, 2}, "default serial path", "serialinit", {3}},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        EXPECT_TRUE(r->logged(k.line)) << k.line;
        EXPECT_TRUE(r->logged("DizCapDecisionRearNormal 51203")) << k.line;
        ASSERT_GT(r->count, 0) << k.line;
        EXPECT_STREQ(r->stages.records[0].pipelineName, k.firstStage) << k.line;
        std::vector<std::string> counts;
        for (int n : k.counts) counts.push_back("algo pipelineNum: " + std::to_string(n));
        EXPECT_EQ(bodiesAt(r->lines, "INFO", "algo pipelineNum: "), counts) << k.line;
    }
    // The copied-frame variant has no rectify stages.
    auto copied = runRear(*decision, {with({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY})});
    EXPECT_EQ(copied->stages.find("rectifyModule"), nullptr);
    EXPECT_NE(copied->stages.find("releaseCopyFrame"), nullptr);
}

TEST_F(Rear51203Test, SerialAndBurstPaths) {
    auto serial = runRear(*decision, {{}, 0, 2});
    ASSERT_EQ(serial->count, 3);
    EXPECT_EQ(serial->stages.names(), (Names{"serialinit", "serialprocess", "serialuninit"}));
    EXPECT_EQ(serial->stages.records[1].dataDependency.data[0].count, 2);
    EXPECT_FALSE(serial->logged("update pipeline error !"));
    EXPECT_EQ(linesAt(serial->lines, "INFO", "algo pipelineNum: 3"), 1u);
    EXPECT_EQ(linesAt(serial->lines, "INFO", "total pipelineNum: 3"), 1u);

    // Burst: only the common tail; postprocess waits for the mask stage the list does not hold.
    auto burst = runRear(*decision, {{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_ROTATE_MIRROR}, 0, 3, true});
    EXPECT_EQ(burst->stages.names(), (Names{"rotateMirror", "postprocess"}));
    EXPECT_EQ(deps(*burst->stages.find("postprocess")), (Names{"endCaptureParallelProc", "rotateMirror", "maskrefine"}));
    EXPECT_FALSE(burst->logged("remove facebeauty"));
    EXPECT_FALSE(burst->logged("remove faceinfo"));
}

TEST_F(Rear51203Test, RemovalsFollowTheDisabledAlgorithms) {
    // Nothing optional on: face groups, enhancement groups and the face-beauty pre-process go.
    auto bare = runRear(*decision, {{DIZ_ALGO_TURBO_HDR}});
    for (const char* gone : {"faceBeautyInit", "faceBeautyPreprocess", "faceBeauty", "faceInfoModule", "teProcess",
                             "AIMoonProcess", "facerestoreProcess", "faceBaseRetouchProcess"})
        EXPECT_EQ(bare->stages.find(gone), nullptr) << gone;
    EXPECT_NE(bare->stages.find("maskrefine"), nullptr);
    EXPECT_EQ(deps(*bare->stages.find("postprocess")).back(), "maskrefine");
    EXPECT_EQ(stageListProblem(bare->stages.data(), bare->count), "");
    EXPECT_EQ(groupLines(*bare), (Names{"remove pf_v1", "remove facebeauty", "remove facebaseretouch", "remove facerestore",
                                        "remove faceinfo", "remove portraitrepair", "remove textenhance", "remove aimoon"}));

    // Face restoration alone keeps the face information stages.
    auto restore = runRear(*decision, {{DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RESTORE}});
    EXPECT_NE(restore->stages.find("faceInfoModule"), nullptr);
    EXPECT_EQ(groupLines(*restore), (Names{"remove pf_v1", "remove facebeauty", "remove facebaseretouch",
                                           "remove portraitrepair", "remove textenhance", "remove aimoon"}));
    // The MFNR tables hold no AI-moon stages: its removals fail, the result is -1, the stages are used.
    EXPECT_TRUE(restore->logged("remove AIMoonUninit pipeline failed !!!, ret: -1 ", ANDROID_LOG_ERROR));
    EXPECT_TRUE(restore->logged("update pipeline error !", ANDROID_LOG_ERROR));
    EXPECT_GT(restore->count, 0);
    EXPECT_NE(restore->stages.find("cfrModule"), nullptr);  // always in the MFNR tables
}

TEST_F(Rear51203Test, GroupPhotoEditsTheTurboHdrAndMfnrScenes) {
    struct Case {
        float version;
        bool support;
        bool edited;
        bool supportSet;  // false: "group_photo_support" absent (0)
    } versions[] = {{1.5f, true, true, true}, {1.49f, true, false, true}, {1.5f, false, false, true},
                    {1.5f, false, false, false}};
    LogCapture log;
    for (const auto& v : versions) {
        DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {v.version});
        auto req = request(with({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_WATERMARK, DIZ_ALGO_CFR}));
        setParam(*req, "group_photo_on_off", "1");
        if (v.supportSet) setParam(*req, "group_photo_support", v.support ? "1" : "0");
        StageArray a;
        log.take();
        a.count = decision->captureDecision(req.get(), a.data());
        EXPECT_EQ(a.find("procGroupFrame") != nullptr, v.edited) << v.version;
        // The version is read, and logged, only with the support.
        char line[64];
        std::snprintf(line, sizeof line, "feature group_photo version %f", static_cast<double>(v.version));
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", line), v.support ? 1u : 0u) << v.version;
        EXPECT_EQ(linesAt(lines, "INFO", "feature group_photo version ", false), v.support ? 1u : 0u) << v.version;
        if (!v.edited) continue;
        const Names n = a.names();
        auto at = [&](const char* s) { return std::find(n.begin(), n.end(), s) - n.begin(); };
        EXPECT_EQ(at("procGroupFrame"), at("copyGroupFrame") + 1);
        EXPECT_EQ(at("watermarkPreProcess"), at("procGroupFrame") + 1);
        EXPECT_EQ(at("CfrInit"), at("watermarkPreProcess") + 1);
        EXPECT_EQ(deps(*a.find("procGroupFrame")), (Names{"copyGroupFrame", "unpack", "faceInfoModule"}));
        EXPECT_EQ(deps(*a.find("turboHDRProc")), (Names{"turboHDRinit", "unpack", "copyGroupFrame"}));
        EXPECT_EQ(stageListProblem(a.data(), a.count), "");
    }
    // A group photo keeps the face information stages without any face algorithm.
    DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f});
    auto bare = runRear(*decision, {{DIZ_ALGO_TURBO_HDR}, 0, 1, false, false, true});
    EXPECT_NE(bare->stages.find("faceInfoModule"), nullptr);
    EXPECT_FALSE(bare->logged("remove faceinfo"));
    DIZJsonParser::removeJsonValue("com.tavro.diz.group.photo.version");
}

}  // namespace

namespace {

constexpr int kFront = 1;

TEST_F(Rear51203Test, FrontNormalListEqualsItsFixture) {
    auto r = runRear(*decision, {{DIZ_ALGO_MERGE_HDR}, kFront, 1, false, true});
    const auto expected = readStageFixture(fixture("front_normal_51203_mergehdr_faces_nobeauty.txt"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(stageListDiff(expected, r->stages.data(), r->count), "");
    EXPECT_TRUE(r->logged("only hdr"));
    EXPECT_FALSE(r->logged("update pipeline error !"));
    EXPECT_FALSE(r->logged("pipeline failed !!!"));
}

// Front scenes, the face-info rule inside the face-beauty one, the group switch and the serial path.
TEST_F(Rear51203Test, FrontNormalScenesAndRemovals) {
    DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f});
    struct Case {
        RearCase c;
        const char* line;
        int count;  // before the common tail; -1: not checked
        std::vector<std::string> gone;
        std::vector<std::string> kept;
    } cases[] = {
        {{{DIZ_ALGO_MERGE_HDR, DIZ_ALGO_FACEBEAUTY}, kFront}, "only hdr", 17, {}, {"facebeautyProcess", "faceinfoProcess"}},
        {{{DIZ_ALGO_PORTRAIT_SUPERNIGHT, DIZ_ALGO_FACEBASE_RETOUCH}, kFront}, "before remove and add common pipelineNum: 23", -1,
         {"facebeautyInit", "facebeautyProcess"}, {"faceinfoProcess", "faceinfoInit"}},
        {{{DIZ_ALGO_MFNR, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACEBEAUTY}, kFront}, "offline mfnr scene", 24, {}, {"faceBeauty"}},
        {{{DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, kFront}, "offline mfnr scene", 24, {}, {}},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, kFront, 3, true}, "turboHDR scene", 27, {}, {}},
        {{{DIZ_ALGO_FACE_RECTIFY}, kFront}, "1 frame", 21, {}, {}},
        {{{DIZ_ALGO_TURBO_HDR}, kFront, 3, true}, "turboHDR scene", 27, {}, {"faceBeauty", "faceInfoModule"}},
        {{{DIZ_ALGO_FACE_RESTORE}, kFront}, "1 frame", 21, {"facebeautyInit"}, {"faceinfoInit"}},
        {{{}, kFront, 2}, "default serial path", 3, {}, {"serialprocess"}},
        {{{}, kFront, 0}, "default serial path", 3, {}, {"serialprocess"}},  // only 1 frame is the single path
        // Group photo with the support switch: the MFNR pair waits for faceInfoModule.
        {{{DIZ_ALGO_MFNR, DIZ_ALGO_FACEBEAUTY}, kFront, 1, false, false, true}, "offline mfnr scene", 26, {}, {"procGroupFrame"}},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        EXPECT_TRUE(r->logged(k.line)) << k.line;
        if (k.count >= 0) EXPECT_TRUE(r->logged("algo pipelineNum: " + std::to_string(k.count))) << k.line;
        for (const auto& n : k.gone) EXPECT_EQ(r->stages.find(n), nullptr) << k.line << " " << n;
        for (const auto& n : k.kept) EXPECT_NE(r->stages.find(n), nullptr) << k.line << " " << n;
        EXPECT_FALSE(r->logged("update pipeline error !")) << k.line;
        EXPECT_EQ(stageListProblem(r->stages.data(), r->count, true), "") << k.line;
        // Only the 52813 rules write the face-rectify fusion switch.
        EXPECT_EQ(r->params.find("fb_fdc_fusion_process"), std::string::npos) << k.line;
    }
    auto group = runRear(*decision, {{DIZ_ALGO_MFNR, DIZ_ALGO_FACEBEAUTY}, kFront, 1, false, false, true});
    EXPECT_EQ(deps(*group->stages.find("procGroupFrame")), (Names{"copyGroupFrame", "faceInfoModule"}));
    // facerestorePreProcess of the turbo-HDR table waits for unpack in 51203.
    auto turbo = runRear(*decision, {{DIZ_ALGO_TURBO_HDR}, kFront});
    EXPECT_EQ(deps(*turbo->stages.find("facerestorePreProcess")), (Names{"facerestoreInit", "unpack", "endCaptureParallelProc"}));
    DIZJsonParser::removeJsonValue("com.tavro.diz.group.photo.version");
}

}  // namespace

namespace {

TEST_F(Rear51203Test, BokehFlagRules) { expectBokehFlagRules(); }

int stepCountOf(const RearResult& r, const char* name) {
    const ProcPipelineC* p = r.stages.find(name);
    return p == nullptr ? -1 : dizstage::stepCount(*p);
}

TEST_F(Rear51203Test, FrontBokehEmptiesTheStepsOfDisabledFaceAlgorithms) {
    auto r = runRear(*decision, {{}, 3});
    const auto expected = readStageFixture(fixture("front_bokeh_51203_none_nobeauty.txt"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(stageListDiff(expected, r->stages.data(), r->count), "");
    EXPECT_TRUE(r->logged("none hdr scene"));
    // No front table has the base-frame stages: their removals fail; the face-info removal,
    // run last, decides the result.
    EXPECT_TRUE(r->logged("remove copy baseframe"));
    Names errors;
    for (const LogLine& l : r->lines)
        if (l.priority == ANDROID_LOG_ERROR && l.text.find(" failed !!!") != std::string::npos) errors.push_back(l.text.substr(l.text.find("remove ")));
    EXPECT_EQ(errors, (Names{"remove getBaseFrame algo failed !!!, ret: -1 ", "remove copyFrame algo failed !!!, ret: -1 ",
                             "remove releaseCopyFrame algo failed !!!, ret: -1 "}));
    EXPECT_FALSE(r->logged("update pipeline error !"));
    // Face restore keeps face information; the last removal, releaseCopyFrame's, fails.
    auto restore = runRear(*decision, {{DIZ_ALGO_FACE_RESTORE}, 3});
    EXPECT_EQ(stepCountOf(*restore, "faceinfoproc"), 1);
    EXPECT_EQ(stepCountOf(*restore, "facebeautyproc"), 0);
    EXPECT_TRUE(restore->logged("update pipeline error !"));
    // Face beauty on: no removal at all.
    EXPECT_FALSE(runRear(*decision, {{DIZ_ALGO_FACEBEAUTY}, 3})->logged("failed !!!"));
}

}  // namespace

namespace {

// Closing waits on a stage the chosen scene lacks: written as given, met in the pipeline.
TEST_F(Rear51203Test, WaitsOnStagesTheSceneLacksAreMet) {
    const std::string E = "endCaptureParallelProc";
    RearCase rearBokeh{{DIZ_ALGO_TURBO_HDR}, 2, 2};
    RearCase bokehHdr{{DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}, 2, 2};
    bokehHdr.featureType = 26;
    RearCase burst{{DIZ_ALGO_HYBRIDRAW}, 0, 1, true};
    RearCase frontMerge{{DIZ_ALGO_MERGE_HDR, DIZ_ALGO_TURBO_HDR}, 1};
    expectAbsentWaitsMet(*decision, {
        {"rear bokeh default table with turbo HDR", rearBokeh, "postprocess", {E, "<before>", "maskrefine"}, "maskrefine"},
        {"bokeh HDR table with turbo HDR", bokehHdr, "postprocess", {E, "<before>", "maskrefine"}, "maskrefine"},
        {"rear burst with hybrid raw", burst, "postprocess", {E, "maskrefine"}, "maskrefine"},
        {"front merge HDR with turbo HDR", frontMerge, "postprocess", {E, "<before>", "maskrefine"}, "maskrefine"},
    });
}

}  // namespace

namespace {

std::vector<AlgoType> bokehKeeping(std::vector<AlgoType> algos) {
    for (AlgoType t : {DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_MASK_REFINE,
                       DIZ_ALGO_PORTRAITREPAIR})
        algos.push_back(t);
    return algos;
}

// Each rear bokeh scene table whole (no group removed), then the common tail; the turbo HDR
// patch makes postprocess wait for maskrefine.
TEST_F(Rear51203Test, RearBokehScenesEqualTheirFixtures) {
    RearCase turboBokeh{bokehKeeping({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}), 2, 3};
    turboBokeh.turboBokeh = true;
    RearCase bokehHdr{bokehKeeping({DIZ_ALGO_BOKEH}), 2, 3};
    bokehHdr.featureType = 26;
    struct Case {
        const char* file;
        RearCase c;
        const char* line;
        size_t records;
    } cases[] = {
        {"rear_bokeh_51203_turbobokeh.txt", turboBokeh, "turboHDR scene", 29},
        {"rear_bokeh_51203_bokehhdr.txt", bokehHdr, "bokeh chdr, frameNum : 3", 20},
        {"rear_bokeh_51203_turbohdr.txt", {bokehKeeping({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}), 2, 3}, "turboHDR scene", 25},
        {"rear_bokeh_51203_mfnr.txt", {bokehKeeping({DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR}), 2, 3}, "MFNR scene", 25},
        {"rear_bokeh_51203_default.txt", {bokehKeeping({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MFNR}), 2, 3},
         "defalut bokeh path ,frameNum: 3", 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        auto r = runRear(*decision, k.c);
        auto expected = readStageFixture(fixture(k.file));
        ASSERT_EQ(expected.size(), k.records + 1);
        if (std::string(k.file) == "rear_bokeh_51203_default.txt")  // turbo HDR on: the patch
            dizstage::setName(expected.back().dependency[2], "maskrefine");
        EXPECT_EQ(stageListDiff(expected, r->stages.data(), r->count), "");
        EXPECT_TRUE(r->logged("DizCapDecisionRearBokeh 51203"));
        EXPECT_TRUE(r->logged(k.line));
        EXPECT_TRUE(r->logged("algo pipelineNum: " + std::to_string(k.records)));
        EXPECT_EQ(r->params.find("faceinfo_serial_process=1;") != std::string::npos, k.c.turboBokeh);
        EXPECT_FALSE(r->logged("failed !!!"));
        EXPECT_FALSE(r->logged("update pipeline error !"));
    }
}

// The scene cascade: the turbo-bokeh switch and support word, feature type 26 only from the
// main menu.
TEST_F(Rear51203Test, RearBokehSceneChoice) {
    auto bokehTurbo = [] { return RearCase{{DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}, 2}; };
    RearCase rawScene2 = bokehTurbo();
    rawScene2.support = {1};
    rawScene2.rawScene = 2;
    RearCase rawScene3 = bokehTurbo();
    rawScene3.support = {0, 1};
    rawScene3.rawScene = 3;
    RearCase switchedOff = bokehTurbo();
    switchedOff.turboBokeh = true;
    switchedOff.property = 0;
    RearCase threeWords = bokehTurbo();
    threeWords.support = {1, 1, 1};
    RearCase notMainMenu{{DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR}, 2};
    notMainMenu.featureType = 26;
    notMainMenu.mainMenu = 0;
    RearCase typeOver = bokehTurbo();
    typeOver.turboBokeh = true;
    typeOver.featureType = 26;
    struct Case {
        const char* what;
        RearCase c;
        int records;
    } cases[] = {
        {"second support word for raw scene 2, absent", rawScene2, 25},
        {"second support word for raw scene 3", rawScene3, 29},
        {"property 0 switches turbo bokeh off", switchedOff, 25},
        {"a support entry of three values is ignored", threeWords, 25},
        {"feature type 26 outside the main menu falls through", notMainMenu, 25},
        {"turbo bokeh wins over feature type 26", typeOver, 29},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        EXPECT_TRUE(r->logged("algo pipelineNum: " + std::to_string(k.records))) << k.what;
        EXPECT_EQ(r->stages.find("TRBokehProcess") != nullptr, k.records == 29) << k.what;
    }
}

// Removal groups of the algorithms that are off, in order; a stage the table lacks is an ERROR
// line, and the result is the last removal's.
TEST_F(Rear51203Test, RearBokehRemovalGroups) {
    auto but = [](std::vector<AlgoType> algos, AlgoType off) {
        algos = bokehKeeping(std::move(algos));
        algos.erase(std::remove(algos.begin(), algos.end(), off), algos.end());
        return algos;
    };
    RearCase turboBokeh{but({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}, DIZ_ALGO_PORTRAITREPAIR), 2};
    turboBokeh.turboBokeh = true;
    const std::string fail = " pipeline failed !!!, ret: -1 ";
    struct Case {
        const char* what;
        RearCase c;
        Names gone;
        Names kept;
        Names errors;
        int count;
        bool failed;      // the result is -1
        Names notFound;   // the names removePipeline finds no stage of
    } cases[] = {
        {"default scene, every group off", {{}, 2},
         {"faceinfoinit", "faceinfoproc", "facebeautyInit", "facebeautyWithoutMorph", "facebeautyMorph", "facebeautyunit",
          "faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit", "portraitrepairinit", "portraitrepair",
          "portraitrepairUninit"},
         {"bokehinit", "bokeh1", "bokeh2", "bokehuninit", "facerestoreInit", "facerestorePreProcess", "facerestoreProcess",
          "facerestoreUninit"},
         {"remove maskRefine" + fail}, 9, false, {"maskrefine"}},
        {"face restore alone keeps face information", {{DIZ_ALGO_FACE_RESTORE}, 2}, {"facebeautyInit"},
         {"faceinfoinit", "faceinfoproc"}, {"remove maskRefine" + fail}, 11, false, {"maskrefine"}},
        // The init stage goes under its other spelling too: no face beauty step runs.
        {"turbo HDR, face beauty off", {but({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}, DIZ_ALGO_FACEBEAUTY), 2},
         {"facebeautyinit", "facebeautyWithoutMorph", "facebeautyMorph", "facebeautyunit"}, {"maskrefine", "faceinfoinit"},
         {}, 22, false},
        {"turbo bokeh, portrait repair off", turboBokeh, {}, {"TRBokehProcess"},
         {"remove portraitrepairinit" + fail, "remove portraitrepair" + fail, "remove portraitrepairUninit" + fail}, 30, true,
         {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
        {"MFNR, mask refine off", {but({DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR}, DIZ_ALGO_MASK_REFINE), 2}, {}, {"MFNRProc"},
         {"remove maskRefine" + fail}, 26, true, {"maskrefine"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto r = runRear(*decision, k.c);
        for (const auto& n : k.gone) EXPECT_EQ(r->stages.find(n), nullptr) << n;
        for (const auto& n : k.kept) EXPECT_NE(r->stages.find(n), nullptr) << n;
        Names errors, notFound;
        const std::string cannot = "can't find pipeline: ";
        for (const LogLine& l : r->lines) {
            const size_t at = l.text.find("remove "), missing = l.text.find(cannot);
            if (l.priority == ANDROID_LOG_ERROR && at != std::string::npos) errors.push_back(l.text.substr(at));
            if (l.priority == ANDROID_LOG_ERROR && missing != std::string::npos) notFound.push_back(l.text.substr(missing + cannot.size()));
        }
        EXPECT_EQ(errors, k.errors);
        EXPECT_EQ(notFound, k.notFound);
        if (k.c.algos.empty()) {
            EXPECT_EQ(groupLines(*r), (Names{"remove faceinfo", "remove maskRefine", "remove facebeauty",
                                             "remove facebaseretouch", "remove portraitrepair"}));
        }
        EXPECT_EQ(r->count, k.count);
        EXPECT_EQ(r->logged("update pipeline error !"), k.failed);
        EXPECT_EQ(stageListProblem(r->stages.data(), r->count, true), "");
    }

    // With mask refine off the patched wait goes with the stage: postprocess waits for what
    // maskrefine waited for.
    auto r = runRear(*decision, {but({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}, DIZ_ALGO_MASK_REFINE), 2});
    EXPECT_EQ(deps(*r->stages.find("postprocess")),
              (Names{"endCaptureParallelProc", "facerestoreUninit", "offlineIPEProc", "facebeautyMorph", "bokeh2"}));
}

}  // namespace
