// Project 51327's trigger decision: its modes replace the default ones for the whole process.
#include <gtest/gtest.h>

#include "DIZCaptureAlgoTriggerDecision.h"
#include "DIZCaptureAlgoTriggerMode.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTestLogs.h"
#include "PolicyRows.h"

namespace {

size_t rowsOf(DIZCaptureAlgoTriggerDecision& d, AlgoType type, int capMode, std::vector<ActiveNode>* out = nullptr) {
    DIZCaptureAlgoTriggerMode* mode = d.createCaptureAlgoTriggerMode(type);
    if (mode == nullptr) return 999;
    android::AlgoProcessData req;
    req.capMode = static_cast<android::DIZCapMode>(capMode);
    req.captureSequenceId = 41;
    req.identity = 9;
    auto rows = mode->updateActiveNodesLock(&req);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mode, "test", __LINE__));
    delete mode;
    if (out != nullptr) *out = rows;
    return rows.size();
}

TEST(Trigger51327, ProjectTableSelectsTheProjectModesForEveryLaterDecision) {
    triglog::Logs logs;
    DIZJsonParser::setJsonValue("com.tavro.diz.algo.trigger.decision.override", "[\"51327\"]");
    DIZCaptureAlgoTriggerDecision* project = DIZCaptureAlgoTriggerDecisionFactory::createClient();
    EXPECT_TRUE(logs.has("using class: DIZCaptureAlgoTriggerDecision51327"));
    // The project's tables by algorithm and capture mode (the default project's front turbo HDR has four).
    using namespace policyrows;
    const struct {
        AlgoType type;
        int capMode;
        std::vector<std::string> rows;
    } tables[] = {{DIZ_ALGO_TURBO_HDR, 0, {R1, R2}}, {DIZ_ALGO_TURBO_HDR, 1, {R1, R2}}, {DIZ_ALGO_TURBO_HDR, 2, {}},
                  {DIZ_ALGO_HYBRIDRAW, 0, {R5, R2}}, {DIZ_ALGO_HYBRIDRAW, 1, {R5, R2}},
                  {DIZ_ALGO_HYBRIDRAW, 2, {R5, R2, R6, R7}}, {DIZ_ALGO_HYBRIDRAW, 3, {}}};
    for (const auto& t : tables) {
        std::vector<ActiveNode> rows;
        rowsOf(*project, t.type, t.capMode, &rows);
        EXPECT_EQ(rowsText(rows), t.rows) << t.type << "/" << t.capMode;
    }
    EXPECT_TRUE(logs.has("DizCaptureAlgoTriggerHr 51327"));
    EXPECT_EQ(logs.count("DizCaptureAlgoTriggerTr 51327"), 3u);
    // After each table: the request's sequence and identity and the row count (the addresses vary).
    EXPECT_EQ(logs.count(", captureSequenceId=41, identity=9, activeNodeNum=2"), 4u);
    EXPECT_EQ(logs.count(", captureSequenceId=41, identity=9, activeNodeNum=4"), 1u);
    EXPECT_EQ(logs.count(", captureSequenceId=41, identity=9, activeNodeNum=0"), 2u);
    // The table stays read: no second question to the host; a default decision made afterwards
    // keeps the project's modes.
    DIZJsonParser::resetLookupCount();
    DIZCaptureAlgoTriggerDecision* again = DIZCaptureAlgoTriggerDecisionFactory::createClient();
    EXPECT_EQ(DIZJsonParser::getLookupCount(), 0u);
    DIZCaptureAlgoTriggerDecision plain;
    EXPECT_EQ(rowsOf(plain, DIZ_ALGO_TURBO_HDR, 1), 2u);
    for (auto* d : {project, again}) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(d, "test", __LINE__));
        delete d;
    }
}

}  // namespace
