// Project 51516's decision: 53041's design with its own rear-normal tables and removal blocks
// (no pf_v1 block, a rectify block last).
#include <gtest/gtest.h>

#include "ProjectRows.h"

using namespace dectest;

namespace {

// Checks project 51516's tables, registered builders and built captures, with its own cases spent
// on the rectify stages. One decision object is fetched before the first test and shared by them
// all, while logsOn is made anew for each test. The matrix rows and bokeh shapes come from helpers
// that project 51425 uses too.
class Project51516Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { decision = projectDecision("51516"); }
    static DizCaptureDecision* decision;
    LogsOn logsOn;
};
DizCaptureDecision* Project51516Test::decision = nullptr;

TEST_F(Project51516Test, TablesEqualTheFixture) {
    EXPECT_EQ(tablesDiff(readTableFixture("tables_51516.txt"), projectTables(Project::P51516)), "");
}

TEST_F(Project51516Test, BuildersRefuseAMissingRequestOrArray) { expectBuildersRefuseMissingArguments({0, 1, 2, 3, 28}); }

TEST_F(Project51516Test, BuildersByCaptureMode) {
    ASSERT_NE(decision, nullptr);
    expectRegistry({{0, "DizCapDecisionRearNormal51516"},
                    {1, "DizCapDecisionFrontNormal51516"},
                    {2, "DizCapDecisionRearBokeh51516"},
                    {3, "DizCapDecisionFrontBokeh51516"},
                    {28, "DizCapDecisionRearNormal51516"},
                    {33, "DizCapDecisionRearMaster"},
                    {34, "DizCapDecisionRearMaster"},
                    {35, "DizCapDecisionRearNormal"},
                    {13, ""}});
    expectGenericBases();
}

TEST_F(Project51516Test, Matrices) {
    const TableFixture f = readTableFixture("tables_51516.txt");
    expectMatrix(*decision, f, rearNormalShape(Project::P51516), rearNormalRows(0));
    // Mode 28 has the same builder and shape as mode 0, so the mode given to the rows is the only
    // input that differs.
    expectMatrix(*decision, f, rearNormalShape(Project::P51516), rearNormalRows(28));
    expectMatrix(*decision, f, frontNormalShape(Project::P51516), frontNormalRows());
    expectMatrix(*decision, f, frontBokehShape(), frontBokehRows());
    expectMatrix(*decision, f, rearBokehShape(), rearBokehRows());
}

// With rectify off the turbo-HDR and MFNR tables keep rectifyinit and log the failed removal of
// rectifyInit; the copied-frame table has no rectify stage at all.
TEST_F(Project51516Test, RectifyRemovals) {
    // The removal hangs on DIZ_ALGO_RECTIFY, not on DIZ_ALGO_FACE_RECTIFY, which the first and
    // fourth rows enable and still see failures. In the first row rectifyInit is not found but the
    // other two stages are, and the result is 0; in the fourth all three are missing, and it is
    // -1.
    expectPathResults(*decision, {
        {Case(withAll({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}), 0).flying(2), 0, {"rectifyInit"}},
        {Case(withAll({DIZ_ALGO_TURBO_HDR}), 0), 0, {"rectifyInit"}},
        {Case(withAll({DIZ_ALGO_MFNR}), 0), 0, {"rectifyInit"}},
        {Case(withAll({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}), 0), -1, {"rectifyInit", "rectifyModule", "rectifyUninit"}},
        {Case(withAll({}), 0), 0, {}},
        {Case(withAll({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_RECTIFY}), 0), 0, {}},
    });
    auto r = runRear(*decision, Case(withAll({DIZ_ALGO_TURBO_HDR}), 0));
    // Stage names are matched by case, so the table's rectifyinit outlives the removal that takes
    // rectifyModule away.
    EXPECT_NE(r->stages.find("rectifyinit"), nullptr);
    EXPECT_EQ(r->stages.find("rectifyModule"), nullptr);
}

TEST_F(Project51516Test, BokehFlagRules) { expectBokehFlagRules(false); }

}  // namespace
