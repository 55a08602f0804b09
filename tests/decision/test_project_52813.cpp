// Project 52813's decision: rear normal, front normal, rear night and front night builders.
#include <android/log.h>
#include <gtest/gtest.h>

#include "DIZJsonParser.h"
#include "RearNormalCases.h"

using namespace dectest;

namespace {

constexpr int kRear = 0, kFront = 1, kRearNight = 4, kFrontNight = 5;

class Project52813Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { decision = projectDecision("52813"); }
    static DizCaptureDecision* decision;
    LogsOn logsOn;
    void SetUp() override { DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f}); }
    void TearDown() override { DIZJsonParser::removeJsonValue("com.tavro.diz.group.photo.version"); }
    static std::string fixture(const char* name) {
        return std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/" + name;
    }
    static std::vector<AlgoType> with(std::vector<AlgoType> algos) {
        for (AlgoType t : everyRemovable()) algos.push_back(t);
        return algos;
    }
    static bool fdcFusion(const RearResult& r) { return r.params.find("fb_fdc_fusion_process=1;") != std::string::npos; }
};
DizCaptureDecision* Project52813Test::decision = nullptr;

TEST_F(Project52813Test, WholeListsEqualTheirFixtures) {
    struct Case {
        const char* file;
        RearCase c;
    } cases[] = {
        {"rear_normal_52813_turbohdr_fr_group_watermark.txt",
         {with({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_WATERMARK}), kRear, 3, false, false, true}},
        {"front_night_52813_single_fr.txt",
         {{DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE}, kFrontNight}},
        {"rear_night_52813_turbohdr_fr.txt", {with({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}), kRearNight, 3}},
    };
    for (const Case& k : cases) {
        ASSERT_NE(decision, nullptr);
        auto r = runRear(*decision, k.c);
        const auto expected = readStageFixture(fixture(k.file));
        ASSERT_FALSE(expected.empty()) << k.file;
        EXPECT_EQ(stageListDiff(expected, r->stages.data(), r->count), "") << k.file;
        EXPECT_FALSE(r->logged("update pipeline error !")) << k.file;
        EXPECT_TRUE(fdcFusion(*r)) << k.file;
    }
}

TEST_F(Project52813Test, EveryListOfTheMatrixKeepsTheInvariants) {
    expectMatrixInvariants(*decision, {35}, {13}, {kRear, kFront, 2, 3, kRearNight, kFrontNight, 13, 28, 35}, true);
}

// Scene choice, counts before the common tail, the parameter written and the result.
TEST_F(Project52813Test, SceneChoice) {
    struct Case {
        RearCase c;
        const char* line;
        const char* firstStage;
        bool fusion;
        int result;  // 0, or -1 for "update pipeline error !"
        const char* scene = nullptr;  // an info line logged once, before the variant's own line
    } cases[] = {
        // Rear normal: no copied-frame scene even with one capture in flight; EDOF after MFNR.
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, kRear}, "turboHDR scene, fr2", "turboHDRinit", true, 0},
        {{{DIZ_ALGO_TURBO_HDR}, kRear}, "no face rectify", "turboHDRinit", false, 0},
        // The EDOF table and the MFNR table with face rectify have no AI-moon stages: that
        // group, removed last, fails.
        {{{DIZ_ALGO_EDOF, DIZ_ALGO_MFNR}, kRear}, "offline MFNR scene", "MFNRInit", false, 0},
        {{{DIZ_ALGO_EDOF}, kRear}, "edof pipeline", "edofinit", false, -1},
        {{{DIZ_ALGO_EDOF}, kRear, 2}, "edof pipeline", "edofinit", false, -1},
        {{{DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, kRear}, "offline MFNR scene", "MFNRInit", true, -1},
        {{{DIZ_ALGO_FACE_RECTIFY}, kRear, 1, false, true}, "normal and faceRectify path", "rectifyInit", true, 0},
        {{{DIZ_ALGO_HYBRIDRAW}, 28}, "hybrid raw pipeline", "hybridrawinit", false, 0},
        // Front normal: merge HDR first; the single frame asks the request's list for face rectify.
        {{{DIZ_ALGO_MERGE_HDR, DIZ_ALGO_TURBO_HDR}, kFront}, "only hdr", "hdr", false, 0},
        {{{DIZ_ALGO_PORTRAIT_SUPERNIGHT, DIZ_ALGO_MFNR}, kFront}, "DizCapDecisionFrontNormal 52813", "fR_facedetectInit", false, 0},
        {{{DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, kFront}, "offline mfnr scene", nullptr, true, 0},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, kFront}, "turboHDR scene", nullptr, true, 0},
        {{{DIZ_ALGO_FACE_RECTIFY}, kFront}, "1 frame", nullptr, true, 0},
        {{{}, kFront, 3}, "default serial path", "serialinit", false, 0},
        // Rear night: burst places nothing; hybrid raw before turbo HDR. No table has AI-moon
        // stages: without burst the AI-moon group fails last.
        {{{DIZ_ALGO_TURBO_HDR}, kRearNight, 1, true}, "burst capture", "postprocess", false, 0},
        {{{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_TURBO_HDR}, kRearNight}, "hybrid raw pipeline", "hybridrawinit", false, -1},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, kRearNight}, "turboHDR scene, fr", "turboHDRinit", true, -1,
         "turboHDR scene"},
        {{{DIZ_ALGO_TURBO_HDR}, kRearNight}, "no face rectify", "turboHDRinit", false, -1, "turboHDR scene"},
        {{{DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, kRearNight}, "offline MFNR scene", "MFNRInit", true, -1},
        {{{DIZ_ALGO_FACE_RECTIFY}, kRearNight, 1, false, false}, "normal and no faceRectify", nullptr, false, -1},
        {{{}, kRearNight, 2}, "default serial path", "serialinit", false, 0},
        // Front night: MFNR before turbo HDR, with frame number 1 too.
        {{{DIZ_ALGO_MFNR, DIZ_ALGO_TURBO_HDR}, kFrontNight}, "offline mfnr scene", nullptr, false, 0},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, kFrontNight}, "turboHDR scene", nullptr, true, 0},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        EXPECT_TRUE(r->logged(k.line)) << k.line;
        if (k.scene != nullptr) {
            EXPECT_EQ(linesAt(r->lines, "INFO", k.scene), 1u) << k.line;
            const auto at = [&](const char* text) {
                for (size_t i = 0; i < r->lines.size(); ++i)
                    if (r->lines[i].text.find(text) != std::string::npos) return i;
                return r->lines.size();
            };
            EXPECT_LT(at(k.scene), at(k.line)) << k.line;
        }
        if (k.c.capMode == kRear) EXPECT_TRUE(r->logged("DizCapDecisionRearNormal 52813")) << k.line;
        if (k.c.capMode == kRearNight) {
            EXPECT_TRUE(r->logged("DizCapDecisionRearNight 52813")) << k.line;
            // No "capture_feature_type" in the request: 0.
            EXPECT_TRUE(r->logged("feature type:0, framenum: " + std::to_string(k.c.frameNum))) << k.line;
        }
        if (std::string(k.line) == "edof pipeline") EXPECT_TRUE(r->logged("algo DIZ_ALGO_EDOF pipelineNum: 3")) << k.line;
        if (k.firstStage != nullptr) {
            ASSERT_GT(r->count, 0) << k.line;
            EXPECT_STREQ(r->stages.records[0].pipelineName, k.firstStage) << k.line;
        }
        EXPECT_EQ(fdcFusion(*r), k.fusion) << k.line;
        EXPECT_EQ(r->logged("update pipeline error !"), k.result != 0) << k.line;
        EXPECT_EQ(stageListProblem(r->stages.data(), r->count, true), "") << k.line;
    }
}

// Rear night: the "algo pipelineNum" lines of each scene, in order, with the count once its
// tables are placed (hybrid raw logs again after its CFR add-on).
TEST_F(Project52813Test, RearNightSceneCounts) {
    struct Case {
        RearCase c;
        std::vector<std::string> counts;
    } cases[] = {
        {{{DIZ_ALGO_HYBRIDRAW}, kRearNight}, {"18"}},
        {{{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_CFR}, kRearNight}, {"18", "21"}},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, kRearNight}, {"32"}},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_WATERMARK}, kRearNight}, {"27"}},
        {{{DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, kRearNight}, {"29"}},
        {{{DIZ_ALGO_MFNR}, kRearNight}, {"23"}},
        {{{DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_CFR}, kRearNight, 1, false, true}, {"26"}},
        {{{DIZ_ALGO_CFR}, kRearNight}, {"22"}},
        {{{DIZ_ALGO_HYBRIDRAW}, kRearNight, 1, true}, {}},
        {{{}, kRearNight, 2}, {"3"}},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        std::vector<std::string> counts;
        for (const LogLine& l : r->lines) {
            const size_t body = l.text.find("()  algo pipelineNum: ");
            if (l.text.rfind("[INFO]", 0) == 0 && body != std::string::npos) counts.push_back(l.text.substr(body + 22));
        }
        EXPECT_EQ(counts, k.counts) << ::testing::PrintToString(k.c.algos) << " frames " << k.c.frameNum;
    }
}

// Disabled algorithms lose their stages under every spelling; a stage the scene never held is an
// error line; with turbo HDR postprocess waits for maskrefine, whatever the scene holds.
TEST_F(Project52813Test, RemovalsAndTheMaskDependency) {
    struct Case {
        RearCase c;
        std::vector<std::string> gone;
        std::vector<std::string> kept;
        bool maskWait;
        std::vector<std::string> missing = {};  // stages of removed groups the table lacks
        bool failed = false;                    // the last removal found no stage
        std::vector<std::string> groups = {};   // the removal groups' lines, when checked
    } cases[] = {
        // Front single frame, face beauty and face info off: facebeauty* and faceinfo* go.
        {{{}, kFront}, {"facebeautyInit", "facebeautyProcess", "facebeautyUninit", "faceinfoInit", "faceInfoModule", "faceinfoUninit"}, {"fR_init"}, false},
        // Group photo keeps face info in the front scenes.
        {{{}, kFront, 1, false, false, true}, {"facebeautyProcess"}, {"faceinfoInit", "faceInfoModule"}, false},
        // Merge HDR chosen with turbo HDR on: the wait is written though the scene has no mask stage.
        {{{DIZ_ALGO_MERGE_HDR, DIZ_ALGO_TURBO_HDR}, kFront}, {"facebeautyInit", "faceinfoProcess"}, {"hdr"}, true},
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACEBEAUTY}, kFront}, {}, {"faceBeauty", "faceInfoModule"}, true},
        // Front night single frame with face rectify: face beauty goes, face info stays.
        {{{DIZ_ALGO_FACE_RECTIFY}, kFrontNight}, {"facebeautyInit", "facebeautyProcess"}, {"faceinfoInit"}, false},
        // Rear night turbo HDR, face beauty off: its pre-process stage goes with it.
        // No rear night table has text-enhance or AI-moon stages; AI moon is removed last.
        {{{DIZ_ALGO_TURBO_HDR}, kRearNight}, {"faceBeautyPreprocess", "faceBeauty", "faceInfoModule"}, {"turboHDRProc"}, true,
         {"teInit", "teProcess", "teUninit", "AIMoonInit", "AIMoonProcess", "AIMoonUninit"}, true,
         {"remove facebeauty", "remove facebaseretouch", "remove facerestore", "remove faceinfo", "remove textenhance",
          "remove aimoon"}},
        // Rear normal turbo HDR, face beauty off; the table has no portrait-repair stages.
        {{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, kRear}, {"faceBeauty", "faceBeautyInit"}, {"faceInfoModule", "fRProcessRemap"}, true,
         {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        const std::string where = std::to_string(k.c.capMode) + " " + (k.gone.empty() ? "" : k.gone[0]);
        for (const auto& n : k.gone) EXPECT_EQ(r->stages.find(n), nullptr) << where << " " << n;
        for (const auto& n : k.kept) EXPECT_NE(r->stages.find(n), nullptr) << where << " " << n;
        ASSERT_GT(r->count, 0) << where;
        const ProcPipelineC& last = r->stages.records[static_cast<size_t>(r->count - 1)];
        EXPECT_STREQ(last.pipelineName, "postprocess") << where;
        EXPECT_EQ(std::string(last.dependency[2]) == "maskrefine", k.maskWait) << where;
        std::vector<std::string> missing;
        for (const LogLine& l : r->lines) {
            const size_t at = l.text.find("remove "), end = l.text.find(" pipeline failed !!!, ret: -1 ");
            if (at != std::string::npos && end != std::string::npos) missing.push_back(l.text.substr(at + 7, end - at - 7));
        }
        EXPECT_EQ(missing, k.missing) << where;
        if (!k.groups.empty()) {
            std::vector<std::string> groups;
            for (const LogLine& l : r->lines) {
                const size_t at = l.text.find("()  remove ");
                if (l.priority != ANDROID_LOG_ERROR && at != std::string::npos && l.text.find(' ', at + 11) == std::string::npos)
                    groups.push_back(l.text.substr(at + 4));
            }
            EXPECT_EQ(groups, k.groups) << where;
        }
        for (const auto& n : k.missing) EXPECT_TRUE(r->logged("can't find pipeline: " + n, ANDROID_LOG_ERROR)) << where << " " << n;
        EXPECT_EQ(r->logged("update pipeline error !"), k.failed) << where;
        EXPECT_EQ(stageListProblem(r->stages.data(), r->count, true), "") << where;
    }
}

// The front-normal single frame lists the segmenter's uninit twice, the front-night one once.
TEST_F(Project52813Test, SingleFrameSegmenterUninitsAsTheScenesList) {
    for (auto [mode, expected] : {std::pair{kFront, 2}, std::pair{kFrontNight, 1}}) {
        auto r = runRear(*decision, {{DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_FACEBEAUTY}, mode});
        const ProcPipelineC* un = r->stages.find("fRUninit");
        ASSERT_NE(un, nullptr) << mode;
        int segUninits = 0;
        for (const auto& s : un->procAlgoList) segUninits += s.subAlgo == 1025 && s.funcType == ALGO_FUNC_UNINIT;
        EXPECT_EQ(segUninits, expected) << mode;
    }
}

// The front turbo-HDR scene keeps facerestorePreProcess waiting for unpack (51406 drops that
// wait), also when the group edits rewrite unpack and turboHDRProc.
TEST_F(Project52813Test, FrontTurboHdrRestorePreProcessWaitsForUnpack) {
    using Names = std::vector<std::string>;
    for (bool group : {false, true}) {
        RearCase req{{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RESTORE}, kFront, 1, false, false, group};
        req.groupSupport = 0;
        auto r = runRear(*decision, req);
        ASSERT_TRUE(r->logged("turboHDR scene")) << group;
        const ProcPipelineC* pre = r->stages.find("facerestorePreProcess");
        ASSERT_NE(pre, nullptr) << group;
        EXPECT_EQ(deps(*pre), (Names{"facerestoreInit", "unpack", "endCaptureParallelProc"})) << group;
        EXPECT_EQ(deps(*r->stages.find("unpack")),
                  (group ? Names{"endCaptureParallelProc", "copyGroupFrame"} : Names{"endCaptureParallelProc"}));
        EXPECT_EQ(deps(*r->stages.find("turboHDRProc")),
                  (Names{"turboHDRinit", "unpack", group ? "copyGroupFrame" : "endCaptureParallelProc"}));
        EXPECT_EQ(r->stages.find("procGroupFrame") != nullptr, group);
        if (group) EXPECT_EQ(deps(*r->stages.find("procGroupFrame")), (Names{"copyGroupFrame", "unpack"}));
        EXPECT_EQ(stageListProblem(r->stages.data(), r->count, true), "") << group;
    }
}

TEST_F(Project52813Test, GroupPhotoNeedsNoSupportSwitchAndVersion15) {
    struct Case {
        float version;
        bool group;
    } cases[] = {{1.5f, true}, {1.49f, false}};
    for (const Case& k : cases) {
        DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {k.version});
        for (int mode : {kRear, kFront}) {
            auto req = RearCase{{DIZ_ALGO_MFNR}, mode};
            auto base = runRear(*decision, req);
            req.group = true;
            auto r = runRear(*decision, req);
            EXPECT_EQ(r->stages.find("copyGroupFrame") != nullptr, k.group) << mode << " " << k.version;
            if (!k.group) continue;
            const ProcPipelineC* proc = r->stages.find("procGroupFrame");
            ASSERT_NE(proc, nullptr);
            EXPECT_EQ(deps(*proc), std::vector<std::string>{"copyGroupFrame"});
            EXPECT_EQ(deps(*r->stages.find("MFNRProc")),
                      (std::vector<std::string>{"endCaptureParallelProc", "copyGroupFrame", "MFNRInit"}));
        }
    }
}

}  // namespace

namespace {

TEST_F(Project52813Test, BokehFlagRules) { expectBokehFlagRules(); }

TEST_F(Project52813Test, BokehListsEqualTheirFixtures) {
    const std::vector<AlgoType> faces = {DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE};
    auto withFaces = [&](std::vector<AlgoType> algos) {
        algos.insert(algos.end(), faces.begin(), faces.end());
        return algos;
    };
    RearCase rear{withFaces({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_MASK_REFINE,
                             DIZ_ALGO_PORTRAITREPAIR}),
                  2};
    rear.turboBokeh = true;
    RearCase front{withFaces({DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}), 3};
    struct Case {
        const char* file;
        RearCase c;
        const char* param;
    } cases[] = {
        {"rear_bokeh_52813_turbobokeh_fr.txt", rear, "faceinfo_serial_process=1;"},
        {"front_bokeh_52813_turbohdr_fr.txt", front, "src_mask_need_distoration=0;"},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        const auto expected = readStageFixture(fixture(k.file));
        ASSERT_FALSE(expected.empty()) << k.file;
        EXPECT_EQ(stageListDiff(expected, r->stages.data(), r->count), "") << k.file;
        EXPECT_FALSE(r->logged("update pipeline error !")) << k.file;
        EXPECT_TRUE(fdcFusion(*r)) << k.file;
        EXPECT_NE(r->params.find(k.param), std::string::npos) << k.file << " " << r->params;
    }
}

// Scene choice of both bokeh builders and the mended removals.
TEST_F(Project52813Test, BokehScenesAndRemovals) {
    const std::vector<std::string> kMissingInMfnrAndHdr = {"maskRefine pipeline", "faceBeauty pipeline",
                                                           "portraitrepairinit pipeline", "portraitrepair pipeline",
                                                           "portraitrepairUninit pipeline"};
    // Front: no table has facebeautyproc, makeup or faceBeauty but the HDR one, which has the
    // first two and not the passes; the face-rectify tables hold the passes in one stage.
    const std::vector<std::string> kPasses = {"facebeautyWithoutMorph pipeline", "facebeautyMorph pipeline", "faceBeauty pipeline"};
    struct Case {
        RearCase c;
        const char* line;
        int count;  // "algo pipelineNum" / "pipelineNum"
        std::vector<std::string> gone;
        std::vector<std::string> kept;
        std::vector<std::string> errors;  // "stage pipeline" / "stage algo" of the "remove %s %s failed !!!" lines
        bool failed = false;              // the last removal failed: the decision's error line
        std::vector<std::string> emptied = {};  // front: stages kept without any step
    } cases[] = {
        // Rear: no support value: turbo HDR; the mask stages go without mask refine. The tables
        // other than the default one have no portrait-repair stages, none has faceBeauty.
        {{{DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACEBEAUTY}, 2}, "turboHDR scene", 26,
         {"maskDvArido", "maskAfterBokeh"}, {"facebeautyinit"}, {"portraitrepairinit pipeline", "portraitrepair pipeline", "portraitrepairUninit pipeline"},
         true},
        {{{DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, 2}, "MFNR scene", 34,
         {"facebeautyinit", "faceBeautyPreprocess", "facebeautyWithoutMorph", "facebeautyMorph"}, {"faceinfoproc"},
         kMissingInMfnrAndHdr, true},
        {{{DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR}, 2}, "MFNR scene", 24, {"faceinfoinit", "faceinfoproc"}, {},
         kMissingInMfnrAndHdr, true},
        {{{DIZ_ALGO_BOKEH}, 2, 1, false, false, false, 0, 26}, "bokeh chdr, frameNum : 1", 20, {"facebeautyInit"}, {},
         kMissingInMfnrAndHdr, true},
        {{{}, 2}, "defalut bokeh path ,frameNum: 1", 20, {"portraitrepair"}, {}, {"maskRefine pipeline", "faceBeauty pipeline"}},
        // Front: the face-rectify tables hold one stage with both passes; it goes with face beauty off.
        {{{DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, 3}, "turbo hdr scene, KEY_SRC_MASK_NEED_DISTORATION:0", 36, {"facebeauty"},
         {"facebeautyinit", "faceinfoproc"}, {"facebeautyproc algo", "makeup algo", kPasses[0], kPasses[1], kPasses[2]},
         false, {"facebeautyinit", "faceBeautyPreprocess", "facebeautyuninit"}},
        {{{DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_MFNR}, 3}, "offline MFNR scene", 26, {"facebeautyWithoutMorph"}, {"facebeautyinit"},
         {"facebeautyproc algo", "makeup algo", kPasses[2]}},
        {{{DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_MFNR, DIZ_ALGO_TURBO_HDR}, 3, 1, false, true, false, 0, 26}, "hdr scene", 27, {}, {},
         kPasses},
        {{{DIZ_ALGO_TURBO_HDR}, 3, 2}, "none hdr scene", -25, {}, {"faceinfoproc"}, {"facebeautyproc algo", "makeup algo", kPasses[2]}},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        EXPECT_TRUE(r->logged(k.line)) << k.line;
        if (k.c.capMode == 3)
            EXPECT_TRUE(r->logged("front bokeh frame num: " + std::to_string(k.c.frameNum) +
                                  ", faceDetected: " + (k.c.face ? "1" : "0")))
                << k.line;
        const std::string countLine = k.count < 0 ? "] pipelineNum: " + std::to_string(-k.count)
                                                  : "algo pipelineNum: " + std::to_string(k.count);
        EXPECT_TRUE(r->logged(k.count < 0 ? "pipelineNum: " + std::to_string(-k.count) : countLine)) << k.line;
        for (const auto& n : k.gone) EXPECT_EQ(r->stages.find(n), nullptr) << k.line << " " << n;
        for (const auto& n : k.kept) EXPECT_NE(r->stages.find(n), nullptr) << k.line << " " << n;
        for (const auto& n : k.emptied) {
            const ProcPipelineC* s = r->stages.find(n);
            ASSERT_NE(s, nullptr) << k.line << " " << n;
            const android::algolistKeyValueS none{};
            for (const auto& step : s->procAlgoList) EXPECT_TRUE(step.sameStep(none)) << k.line << " " << n;
        }
        EXPECT_EQ(r->logged("update pipeline error !"), k.failed) << k.line;
        std::vector<std::string> errors;
        for (const LogLine& l : r->lines) {
            const size_t at = l.text.find("remove "), end = l.text.find(" failed !!!, ret: -1 ");
            if (at != std::string::npos && end != std::string::npos) errors.push_back(l.text.substr(at + 7, end - at - 7));
        }
        EXPECT_EQ(errors, k.errors) << k.line;
        EXPECT_EQ(stageListProblem(r->stages.data(), r->count, true), "") << k.line;
    }
}

// The front turbo-HDR scene writes the mask flag false and logs it as read back: 0 from the
// request's holder; a request without a holder keeps nothing, so the read gives the default, 1.
TEST_F(Project52813Test, FrontTurboHdrLogsTheMaskFlagReadBack) {
    const std::vector<AlgoType> algos = {DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_TURBO_HDR};
    auto held = request(algos, 3);  // front bokeh
    AlgoProcessData bare;
    bare.enabledAlgoList = algos;
    bare.capMode = static_cast<android::DIZCapMode>(3);
    bare.frameNum = 1;
    const std::pair<AlgoProcessData*, const char*> cases[] = {{held.get(), "0"}, {&bare, "1"}};
    for (const auto& [req, flag] : cases) {
        StageArray a;
        LogCapture cap;
        decision->captureDecision(req, a.data());
        EXPECT_EQ(linesAt(cap.take(), "INFO", std::string("turbo hdr scene, KEY_SRC_MASK_NEED_DISTORATION:") + flag), 1u)
            << flag;
    }
}

}  // namespace

namespace {

// Closing waits on a stage the chosen scene lacks: written as given, met in the pipeline.
TEST_F(Project52813Test, WaitsOnStagesTheSceneLacksAreMet) {
    const std::string E = "endCaptureParallelProc";
    RearCase frontMerge{{DIZ_ALGO_MERGE_HDR, DIZ_ALGO_TURBO_HDR}, 1};
    RearCase rearBurst{{DIZ_ALGO_TURBO_HDR}, 0, 1, true};
    RearCase nightBurst{{DIZ_ALGO_HYBRIDRAW}, 4, 1, true};
    RearCase rearBokeh{{DIZ_ALGO_TURBO_HDR}, 2, 2};
    RearCase frontBokeh{{DIZ_ALGO_TURBO_HDR}, 3, 2};
    expectAbsentWaitsMet(*decision, {
        {"front merge HDR with turbo HDR", frontMerge, "postprocess", {E, "<before>", "maskrefine"}, "maskrefine"},
        {"rear burst with turbo HDR", rearBurst, "postprocess", {E, "maskrefine"}, "maskrefine"},
        {"rear night burst with hybrid raw", nightBurst, "postprocess", {E, "maskrefine"}, "maskrefine"},
        {"rear bokeh default table with turbo HDR", rearBokeh, "postprocess", {E, "<before>", "maskAfterBokeh"}, "maskAfterBokeh"},
        {"front bokeh without portrait, turbo HDR", frontBokeh, "postprocess", {E, "<before>", "maskAfterBokeh"}, "maskAfterBokeh"},
    });
}

}  // namespace

namespace {

// The rear normal, night and rear bokeh builders log the count they hand back once, as
// "total pipelineNum", after their removals; the serial path right after its copy.
TEST_F(Project52813Test, BuildersLogTheTotalCountOnce) {
    const RearCase cases[] = {
        {{}, kRear, 3},
        {{DIZ_ALGO_MFNR, DIZ_ALGO_FACEBEAUTY}, kRear},
        {{}, kRear},
        {{DIZ_ALGO_TURBO_HDR}, kFrontNight},
        {{DIZ_ALGO_MFNR, DIZ_ALGO_FACEBEAUTY}, kFrontNight},
        {{}, kFrontNight},
        {{}, kFrontNight, 3},
        {{DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}, 2},
        {{DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR, DIZ_ALGO_FACEBEAUTY}, 2},
    };
    for (const RearCase& c : cases) {
        auto r = runRear(*decision, c);
        const std::string what = ::testing::PrintToString(c.algos) + " mode " + std::to_string(c.capMode);
        ASSERT_GT(r->count, 0) << what;
        EXPECT_EQ(bodiesAt(r->lines, "INFO", "total pipelineNum: "),
                  std::vector<std::string>{"total pipelineNum: " + std::to_string(r->count)})
            << what;
    }
}

}  // namespace
