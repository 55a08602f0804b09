// Project 51425's decision: its rear-normal builder under modes 0, 13 and 35, its tables with the
// face-restore stages, and its other builders.
#include <gtest/gtest.h>

#include "ProjectRows.h"

using namespace dectest;

namespace {

// Runs capture requests through the decision object that projectDecision("51425") returns and
// checks the log lines, stage counts and results that come back. The object is fetched once in
// SetUpTestSuite, shared by the tests and never deleted here, so a test must not leave it changed
// for the next one. GoogleTest builds a new fixture object for each test, so logsOn lasts for one
// test only. Tables, shapes and rows come from shared helpers, with the project value picking this
// project's variants.
class Project51425Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { decision = projectDecision("51425"); }
    static DizCaptureDecision* decision;
    LogsOn logsOn;
};
DizCaptureDecision* Project51425Test::decision = nullptr;

TEST_F(Project51425Test, TablesEqualTheFixture) {
    EXPECT_EQ(tablesDiff(readTableFixture("tables_51425.txt"), projectTables(Project::P51425)), "");
}

// Modes 28, 33 and 34 are left out because the registry test below expects builders without the
// project number for them.
TEST_F(Project51425Test, BuildersRefuseAMissingRequestOrArray) { expectBuildersRefuseMissingArguments({0, 1, 2, 3, 13, 35}); }

TEST_F(Project51425Test, BuildersByCaptureMode) {
    ASSERT_NE(decision, nullptr);
    expectRegistry({{0, "DizCapDecisionRearNormal51425"},
                    {1, "DizCapDecisionFrontNormal51425"},
                    {2, "DizCapDecisionRearBokeh51425"},
                    {3, "DizCapDecisionFrontBokeh51425"},
                    {13, "DizCapDecisionRearNormal51425"},
                    {35, "DizCapDecisionRearNormal51425"},
                    {28, "DizCapDecisionRearNormal"},
                    {33, "DizCapDecisionRearMaster"},
                    {34, "DizCapDecisionRearMaster"},
                    {5, ""}});
    expectGenericBases();
}

TEST_F(Project51425Test, RearNormalMatrixInEachMode) {
    const TableFixture f = readTableFixture("tables_51425.txt");
    for (int mode : {0, 13, 35}) expectMatrix(*decision, f, rearNormalShape(Project::P51425), rearNormalRows(mode));
}

TEST_F(Project51425Test, OtherMatrices) {
    const TableFixture f = readTableFixture("tables_51425.txt");
    // The bokeh shapes and these row sets take no project value, and project 51516's tests use
    // them too, so a change to them moves both suites.
    expectMatrix(*decision, f, frontNormalShape(Project::P51425), frontNormalRows());
    expectMatrix(*decision, f, frontBokehShape(), frontBokehRows());
    expectMatrix(*decision, f, rearBokehShape(), rearBokehRows());
}

TEST_F(Project51425Test, ResultsOfThePaths) {
    const std::vector<std::string> aiMoon = {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"};
    // A failed removal does not by itself make the result -1: the turbo HDR row lists three pfV1
    // failures and still expects 0.
    expectPathResults(*decision, {
        // Every table but yuvsr has the face-restore stages; the MFNR tables have neither pf_v1 nor AI moon.
        {Case({DIZ_ALGO_MFNR, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_TEXT_ENHANCE,
               DIZ_ALGO_PORTRAITREPAIR},
              0),
         -1, {"pfV1Init", "pfV1Process", "pfV1Uninit", "AIMoonInit", "AIMoonProcess", "AIMoonUninit"}},
        {Case({DIZ_ALGO_MFNR, DIZ_ALGO_PF_V1, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_TEXT_ENHANCE, DIZ_ALGO_PORTRAITREPAIR}, 13), -1, aiMoon},
        {Case({DIZ_ALGO_YUVSR, DIZ_ALGO_PF_V1, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_TEXT_ENHANCE,
               DIZ_ALGO_PORTRAITREPAIR, DIZ_ALGO_AIMOON},
              35),
         -1, {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"}},
        {Case({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, 0), 0, {"pfV1Init", "pfV1Process", "pfV1Uninit"}},
    });
    // The largest scene: 39 + 2 + 1 + 3 stages before the common ones.
    auto r = runRear(*decision, Case(withAll({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_WATERMARK, DIZ_ALGO_CFR}), 0)
                                    .groupPhoto(1.5f));
    // The log gives the count before the common step and r->count the one after it, so checking
    // both shows on which side of that step a stage was gained or lost.
    EXPECT_TRUE(r->logged("before remove and add common pipelineNum: 45"));
    EXPECT_EQ(r->count, 47);  // the common watermark stage and postprocess after them
}

TEST_F(Project51425Test, BokehFlagRules) { expectBokehFlagRules(false); }

}  // namespace

namespace {

// Closing waits on a stage the chosen scene lacks: written as given, met in the pipeline.
TEST_F(Project51425Test, WaitsOnStagesTheSceneLacksAreMet) {
    const std::string E = "endCaptureParallelProc";
    RearCase yuvsr{{DIZ_ALGO_YUVSR, DIZ_ALGO_TURBO_HDR}, 0, 4};
    // maskrefine stands in the wait list of postprocess and again in the last field, which names
    // the stage this scene lacks.
    expectAbsentWaitsMet(*decision, {
        {"yuvsr with turbo HDR", yuvsr, "postprocess", {E, "<before>", "maskrefine"}, "maskrefine"},
    });
}

}  // namespace
