// Project 53041's decision: its tables against the fixture, the builders registered, and the
// matrix of every builder; the results and error lines of the paths whose removals fail.
#include <cstdio>

#include <gtest/gtest.h>

#include "ProjectRows.h"

using namespace dectest;

namespace {

class Project53041Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { decision = projectDecision("53041"); }
    static DizCaptureDecision* decision;
    LogsOn logsOn;
};
DizCaptureDecision* Project53041Test::decision = nullptr;

TEST_F(Project53041Test, TablesEqualTheFixture) {
    EXPECT_EQ(tablesDiff(readTableFixture("tables_53041.txt"), projectTables(Project::P53041)), "");
}

TEST_F(Project53041Test, BuildersRefuseAMissingRequestOrArray) { expectBuildersRefuseMissingArguments({0, 1, 2, 3, 28}); }

TEST_F(Project53041Test, BuildersByCaptureMode) {
    ASSERT_NE(decision, nullptr);
    expectRegistry({{0, "DizCapDecisionRearNormal53041"},
                    {1, "DizCapDecisionFrontNormal53041"},
                    {2, "DizCapDecisionRearBokeh53041"},
                    {3, "DizCapDecisionFrontBokeh53041"},
                    {28, "DizCapDecisionRearNormal53041"},
                    {33, "DizCapDecisionRearMaster"},
                    {34, "DizCapDecisionRearMaster"},
                    {35, "DizCapDecisionRearNormal"},
                    {13, ""}});
    expectGenericBases();
}

TEST_F(Project53041Test, RearNormalMatrix) {
    const TableFixture f = readTableFixture("tables_53041.txt");
    expectMatrix(*decision, f, rearNormalShape(Project::P53041), rearNormalRows(0));
    expectMatrix(*decision, f, rearNormalShape(Project::P53041), rearNormalRows(28));
}

// Turbo HDR logs the count after its table (and watermark), then again after the CFR rule, with
// CFR stages or without; hybrid raw logs it after its table, and again only with CFR stages.
TEST_F(Project53041Test, TurboHdrAndHybridRawLogTheCountBeforeAndAfterTheCfrRule) {
    struct Row {
        std::vector<AlgoType> algos;
        std::vector<std::string> counts;
    } const rows[] = {
        {{DIZ_ALGO_TURBO_HDR}, {"28", "28"}},
        {{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_WATERMARK, DIZ_ALGO_CFR}, {"29", "32"}},
        {{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_CFR}, {"35", "38"}},
        {{DIZ_ALGO_HYBRIDRAW}, {"23"}},
        {{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_CFR}, {"23", "26"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> expected;
        for (const std::string& n : row.counts) expected.push_back("algo pipelineNum: " + n);
        auto r = runRear(*decision, Case(row.algos, 0));
        EXPECT_EQ(bodiesAt(r->lines, "INFO", "algo pipelineNum: "), expected) << row.counts.back();
    }
}

// A single frame logs the count after the CFR rule, with CFR stages or without; the face-rectify
// table logs it after its first four stages as well.
TEST_F(Project53041Test, SingleFrameLogsTheCountAfterTheCfrRule) {
    const struct {
        Case c;
        std::vector<std::string> counts;
    } rows[] = {
        {Case({}, 0), {"24"}},
        {Case({DIZ_ALGO_CFR}, 0), {"27"}},
        {Case({DIZ_ALGO_FACE_RECTIFY}, 0).faces(), {"4", "32"}},
        {Case({DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_CFR}, 0).faces(), {"4", "35"}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> expected;
        for (const std::string& n : row.counts) expected.push_back("algo pipelineNum: " + n);
        auto r = runRear(*decision, row.c);
        EXPECT_EQ(bodiesAt(r->lines, "INFO", "algo pipelineNum: "), expected) << row.counts.back();
    }
}

TEST_F(Project53041Test, FrontNormalMatrix) {
    expectMatrix(*decision, readTableFixture("tables_53041.txt"), frontNormalShape(Project::P53041), frontNormalRows());
}

TEST_F(Project53041Test, FrontBokehMatrix) {
    expectMatrix(*decision, readTableFixture("tables_53041.txt"), frontBokehShape(), frontBokehRows());
}

TEST_F(Project53041Test, RearBokehMatrix) {
    expectMatrix(*decision, readTableFixture("tables_53041.txt"), rearBokehShape(), rearBokehRows());
}

}  // namespace

namespace {

const std::vector<std::string> kPfV1 = {"pfV1Init", "pfV1Process", "pfV1Uninit"};
const std::vector<std::string> kRestore = {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A stage removal that fails is an error line; the result is the last removal's.
TEST_F(Project53041Test, ResultsOfThePaths) {
    const std::vector<AlgoType> allButRestore = {DIZ_ALGO_PF_V1, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH,
                                                 DIZ_ALGO_PORTRAITREPAIR, DIZ_ALGO_TEXT_ENHANCE, DIZ_ALGO_AIMOON};
    auto steps = [](std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const char* n : names) out.push_back(std::string("remove ") + n + " algo failed !!!, ret: -1 ");
        return out;
    };
    expectPathResults(*decision, {
        // Rear normal: no table has face-restore stages; the MFNR tables have no AI moon.
        {Case(allButRestore, 0), -1, kRestore},
        {Case({DIZ_ALGO_TURBO_HDR}, 0), 0, join({kPfV1, kRestore})},
        {Case({DIZ_ALGO_MFNR}, 0), -1, join({kPfV1, kRestore, {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"}})},
        {Case({DIZ_ALGO_YUVSR}, 0), 0,
         join({kPfV1, {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}, kRestore,
               {"teInit", "teProcess", "teUninit"}})},
        {Case({DIZ_ALGO_TURBO_HDR}, 0).bursts(), 0, {}},
        {Case({}, 28, 2), 0, {}},
        // Front normal: the merge-HDR and single-frame tables spell their face stages otherwise.
        {Case({}, 1), -1, {"faceBeautyInit", "faceBeauty", "faceBeautyUninit", "faceinfoinit", "faceInfoModule", "faceInfoUninit"}},
        {Case({DIZ_ALGO_MERGE_HDR, DIZ_ALGO_FACE_RESTORE}, 1), -1, {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}},
        {Case({DIZ_ALGO_MFNR}, 1), 0, {}},
        // Front bokeh: no table has the frame-copy stages.
        {Case({}, 3), 0, steps({"getBaseFrame", "copyFrame", "releaseCopyFrame"})},
        {Case({DIZ_ALGO_FACE_RESTORE}, 3), -1, steps({"getBaseFrame", "copyFrame", "releaseCopyFrame"})},
        {Case({DIZ_ALGO_FACEBEAUTY}, 3), 0, {}},
        // Rear bokeh: mask refinement only in the turbo tables, no portrait repair with bokeh HDR.
        {Case({}, 2), 0, {"remove maskRefine pipeline failed !!!, ret: -1 "}},
        {Case({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_PORTRAITREPAIR, DIZ_ALGO_MASK_REFINE,
               DIZ_ALGO_FACE_RESTORE},
              2),
         0, {"facebeautyInit"}},
        {Case({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH}, 2).feature(26), -1,
         {"remove maskRefine pipeline failed !!!, ret: -1 ", "portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
    });
}

TEST_F(Project53041Test, BokehFlagRules) { expectBokehFlagRules(false); }

// The offline MFNR scene logs its count once its table (and the group stages) are in.
TEST_F(Project53041Test, OfflineMfnrLogsItsCount) {
    RearCase group{{DIZ_ALGO_MFNR}, 0};
    group.group = true;
    group.groupVersion = 1.5f;
    const struct {
        const char* what;
        RearCase c;
        int count;
    } rows[] = {
        {"offline MFNR", {{DIZ_ALGO_MFNR}, 0}, 25},
        {"offline MFNR, face rectify", {{DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, 0}, 32},
        {"offline MFNR, group photo", group, 27},
    };
    for (const auto& row : rows) {
        auto r = runRear(*decision, row.c);
        EXPECT_TRUE(r->logged("offline MFNR scene")) << row.what;
        EXPECT_EQ(bodiesAt(r->lines, "INFO", "algo pipelineNum: "),
                  std::vector<std::string>{"algo pipelineNum: " + std::to_string(row.count)})
            << row.what;
    }
}

}  // namespace

namespace {

// Closing waits on a stage the chosen scene lacks: written as given, met in the pipeline.
TEST_F(Project53041Test, WaitsOnStagesTheSceneLacksAreMet) {
    const std::string E = "endCaptureParallelProc";
    RearCase r2{{DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}, 2, 2};
    r2.featureType = 26;
    RearCase r5{{DIZ_ALGO_TURBO_HDR}, 2, 2};
    RearCase yuvsr{{DIZ_ALGO_YUVSR, DIZ_ALGO_TURBO_HDR}, 0, 4};
    RearCase burst{{DIZ_ALGO_HYBRIDRAW}, 0, 1, true};
    RearCase cfr{{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_CFR, DIZ_ALGO_TEXT_ENHANCE, DIZ_ALGO_AIMOON}, 0};
    expectAbsentWaitsMet(*decision, {
        {"rear bokeh R2 with turbo HDR", r2, "postprocess", {E, "<before>", "maskrefine"}, "maskrefine"},
        {"rear bokeh R5 with turbo HDR", r5, "postprocess", {E, "<before>", "maskrefine"}, "maskrefine"},
        {"yuvsr with turbo HDR", yuvsr, "postprocess", {E, "<before>", "maskrefine"}, "maskrefine"},
        {"burst with hybrid raw", burst, "postprocess", {E, "maskrefine"}, "maskrefine"},
        {"hybrid raw CFR block", cfr, "cfrModule", {"pfV1Process", "CfrInit", "teProcess", "AIMoonProcess"}, "pfV1Process"},
    });
}

}  // namespace

namespace {

// With every removable algorithm off, the blocks of a builder run in their order, each line
// followed by its stages in the block's order: a stage removed whole or not found by its name,
// a first step removed by its step (sub-algorithm.function[.process type]).
TEST_F(Project53041Test, RemovalBlocksRunInOrder) {
    using Blocks = std::vector<std::vector<std::string>>;
    const Blocks rearNormal = {
        {"remove pf_v1", "pfV1Init", "pfV1Process", "pfV1Uninit"},
        {"remove facebeauty", "faceBeautyInit", "faceBeauty", "faceBeautyUninit"},
        {"remove facebaseretouch", "faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"},
        {"remove facerestore", "facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"},
        {"remove faceinfo", "faceinfoinit", "faceInfoModule", "faceInfoUninit"},
        {"remove portraitrepair", "portraitrepairinit", "portraitrepair", "portraitrepairUninit"},
        {"remove textenhance", "teInit", "teProcess", "teUninit"},
        {"remove aimoon", "AIMoonInit", "AIMoonProcess", "AIMoonUninit"},
    };
    const Blocks rearBokeh = {
        {"remove faceinfo", "faceinfoinit", "faceinfoproc"},
        {"remove maskRefine", "maskrefine"},
        {"remove facebeauty", "facebeautyInit", "facebeautyWithoutMorph", "facebeautyMorph", "facebeautyunit"},
        {"remove facebaseretouch", "faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"},
        {"remove portraitrepair", "portraitrepairinit", "portraitrepair", "portraitrepairUninit"},
    };
    // The bokeh table without HDR: no frame-copy stages.
    const Blocks frontBokeh = {
        {"remove facebeauty", "1020.0", "1020.3.30", "1020.3.31", "1020.1"},
        {"remove copy baseframe", "getBaseFrame", "copyFrame", "releaseCopyFrame"},
        {"remove faceinfo", "1019.0", "1019.3", "1019.1"},
    };
    const struct {
        Case c;
        const Blocks& blocks;
    } rows[] = {
        {Case({DIZ_ALGO_TURBO_HDR}, 0), rearNormal},
        {Case({DIZ_ALGO_MFNR}, 0), rearNormal},
        // Default bokeh table (no mask refinement) and the turbo HDR one (every stage there).
        {Case({}, 2), rearBokeh},
        {Case({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}, 2), rearBokeh},
        {Case({}, 3), frontBokeh},
    };
    const std::string cantFind = "can't find algo, cur pipelineName: ";
    for (const auto& row : rows) {
        std::vector<std::string> expected;
        for (const auto& b : row.blocks) expected.insert(expected.end(), b.begin(), b.end());
        auto r = runRear(*decision, row.c);
        std::vector<std::string> seen;
        for (const LogLine& l : r->lines) {
            for (const char* level : {"INFO", "ERROR"}) {
                std::optional<std::string> m = messageAt(l.text, level);
                if (!m) continue;
                const size_t index = m->find(", index: ");
                int sub = 0, func = 0, type = 0;
                if (m->rfind("remove pipeline ", 0) == 0 && index != std::string::npos) {
                    seen.push_back(m->substr(16, index - 16));
                } else if (m->rfind("can't find pipeline: ", 0) == 0) {
                    seen.push_back(m->substr(21));
                } else if (m->rfind(cantFind, 0) == 0) {
                    seen.push_back(m->substr(cantFind.size(), m->find(", algoIndex: ") - cantFind.size()));
                } else if (std::sscanf(m->c_str(), "remove subAlgoIndex:%d, funcType:%d, processType:%d, ", &sub, &func,
                                       &type) == 3) {
                    seen.push_back(std::to_string(sub) + "." + std::to_string(func) +
                                   (type != 0 ? "." + std::to_string(type) : ""));
                } else if (std::find_if(row.blocks.begin(), row.blocks.end(),
                                        [&](const auto& b) { return b[0] == *m; }) != row.blocks.end()) {
                    seen.push_back(*m);
                }
            }
        }
        EXPECT_EQ(seen, expected) << ::testing::PrintToString(row.c.algos) << " mode " << row.c.capMode;
    }
}

}  // namespace
