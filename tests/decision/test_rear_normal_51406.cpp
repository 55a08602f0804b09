// Project 51406's decision: the turbo-moon scene, its own dependency lists and capture modes.
#include <gtest/gtest.h>

#include "DIZJsonParser.h"
#include "RearNormalCases.h"

using namespace dectest;
using Names = std::vector<std::string>;

namespace {

// The suite shares one decision object through a static pointer, filled once before its first
// test. Each test builds its own cases and reads results from what runRear returns, so a test must
// not leave anything in the decision that would change another test's outcome.
class Rear51406Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { decision = projectDecision("51406"); }
    static DizCaptureDecision* decision;
    LogsOn logsOn;
    std::string fixture(const char* name) { return std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/" + name; }
};
DizCaptureDecision* Rear51406Test::decision = nullptr;

TEST_F(Rear51406Test, WholeListsEqualTheirFixtures) {
    auto all = everyRemovable();
    // HYBRIDRAW and CFR go in front of the whole removable set, so the first case exercises a raw
    // list with the removals applied as well.
    std::vector<AlgoType> raw = {DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_CFR};
    raw.insert(raw.end(), all.begin(), all.end());
    struct Case {
        const char* file;
        RearCase c;
        bool error;
    } cases[] = {
        {"rear_normal_51406_hybridraw_cfr.txt", {raw, 35}, false},
        {"rear_normal_51406_turbomoon_bare.txt", {{DIZ_ALGO_TURBO_MOON, DIZ_ALGO_HYBRIDRAW}, 13}, false},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        EXPECT_EQ(stageListDiff(readStageFixture(fixture(k.file)), r->stages.data(), r->count), "") << k.file;
        // Comparing with k.error checks both directions: for a false case the message must be
        // absent, not merely unexpected.
        EXPECT_EQ(r->logged("update pipeline error !"), k.error) << k.file;
    }
}

TEST_F(Rear51406Test, EveryListOfTheMatrixKeepsTheInvariants) {
    expectMatrixInvariants(*decision, {28}, {}, {0, 1, 2, 3, 13, 28, 35}, true);
}

TEST_F(Rear51406Test, TurboMoonComesFirstUnlessBurst) {
    // Turbo moon stands second in the request and its pipeline is still chosen, so the position in
    // the algorithm list does not decide.
    auto moon = runRear(*decision, {{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_TURBO_MOON}});
    EXPECT_TRUE(moon->logged("turbo moon pipeline"));
    // Same two algorithms; the values fill RearCase by position, so 0 and 1 are spelled out to
    // reach the fourth one. Burst then wins over turbo moon and leaves a single stage.
    auto burst = runRear(*decision, {{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_TURBO_MOON}, 0, 1, true});
    EXPECT_TRUE(burst->logged("burst capture"));
    EXPECT_EQ(burst->stages.names(), Names{"postprocess"});
}

TEST_F(Rear51406Test, RawScenesAndGroupRecordsDifferFromTheOtherProject) {
    // The version is set through a static call before the run and removed at the end, so that
    // later tests do not inherit it.
    DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f});
    auto all = everyRemovable();
    std::vector<AlgoType> algos = {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY};
    algos.insert(algos.end(), all.begin(), all.end());
    RearCase c{algos};
    c.group = true;
    auto r = runRear(*decision, c);
    EXPECT_TRUE(r->logged("turboHDR scene, fr scene1"));
    // These comparisons are ordered: the same names in another order fail.
    EXPECT_EQ(deps(*r->stages.find("facerestorePreProcess")), (Names{"facerestoreInit", "endCaptureParallelProc"}));
    EXPECT_EQ(deps(*r->stages.find("procGroupFrame")), (Names{"copyGroupFrame", "raw2yuv", "unpack"}));
    EXPECT_EQ(deps(*r->stages.find("copyGroupFrame")), (Names{"copyFrame", "endCaptureParallelProc"}));
    EXPECT_EQ(stageListProblem(r->stages.data(), r->count), "");
    DIZJsonParser::removeJsonValue("com.tavro.diz.group.photo.version");
}

}  // namespace

// The front-normal builder: 51203's turbo-HDR table with facerestorePreProcess not waiting for
// unpack, and a group pair without faceInfoModule.
TEST_F(Rear51406Test, FrontNormalDifferences) {
    DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f});
    // The sixth value leads to the front builder, which the log line expected below confirms.
    auto turbo = runRear(*decision, {{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RESTORE}, 1, 1, false, false, true});
    const ProcPipelineC* pre = turbo->stages.find("facerestorePreProcess");
    // ASSERT ends the test here, before a null stage would be dereferenced.
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(deps(*pre), (std::vector<std::string>{"facerestoreInit", "endCaptureParallelProc"}));
    const ProcPipelineC* proc = turbo->stages.find("procGroupFrame");
    ASSERT_NE(proc, nullptr);
    // The rear list above also has raw2yuv between these two names; the front one does not.
    EXPECT_EQ(deps(*proc), (std::vector<std::string>{"copyGroupFrame", "unpack"}));
    EXPECT_TRUE(turbo->logged("DizCapDecisionFrontNormal 51406"));
    EXPECT_EQ(stageListProblem(turbo->stages.data(), turbo->count), "");
    DIZJsonParser::removeJsonValue("com.tavro.diz.group.photo.version");
}

TEST_F(Rear51406Test, BokehFlagRules) { expectBokehFlagRules(); }

TEST_F(Rear51406Test, RearBokehListsAreEditsOf51203) {
    auto mfnr = runRear(*decision, {{DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH,
                                     DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_MASK_REFINE, DIZ_ALGO_PORTRAITREPAIR},
                                    2});
    const auto expected = readStageFixture(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/rear_bokeh_51406_mfnr.txt");
    // The row count is checked first, so a fixture that was read short or empty fails here with a
    // clear cause instead of as a list difference.
    ASSERT_EQ(expected.size(), 25u);
    EXPECT_EQ(stageListDiff(expected, mfnr->stages.data(), mfnr->count), "");
    EXPECT_FALSE(mfnr->logged("update pipeline error !"));

    RearCase turbo{{DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_MASK_REFINE}, 2};
    turbo.turboBokeh = true;
    auto r = runRear(*decision, turbo);
    EXPECT_TRUE(r->logged("algo pipelineNum: 27"));
    EXPECT_EQ(r->stages.find("jpegSrcCodec"), nullptr);
    EXPECT_EQ(r->stages.find("bokekdospotlight"), nullptr);
    EXPECT_EQ(deps(*r->stages.find("unpack")), (std::vector<std::string>{"copyFrame"}));
    EXPECT_EQ(r->stages.find("faceinfoinit")->state, 0);
    // Each stage is looked up before its waits are compared, so a missing one is reported by name.
    for (const auto& [stage, waits] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"offlineIPEProc", {"TRBokehProcess"}},
             {"faceinfoproc", {"doTRBokehMatting"}},
             {"facerestorePreProcess", {"facerestoreInit", "endCaptureParallelProc"}}}) {
        ASSERT_NE(r->stages.find(stage), nullptr) << stage;
        EXPECT_EQ(deps(*r->stages.find(stage)), waits) << stage;
    }
    EXPECT_NE(r->params.find("faceinfo_serial_process=1;"), std::string::npos);
    EXPECT_EQ(stageListProblem(r->stages.data(), r->count), "");
    // The second support word decides for raw scenes 2 and 3; it defaults to 0.
    turbo.rawScene = 2;
    // Only rawScene differs from the run above, so the drop from 27 to 25 stages comes from that
    // field.
    EXPECT_TRUE(runRear(*decision, turbo)->logged("algo pipelineNum: 25"));
}
