// Roads and plans of the decision nodes: the hierarchy, camera ids of capture modes, plan rows
// and the bounds of the arrays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DizAlgoTraversal.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

// Builds decision nodes by hand, lets parseJsonTree walk them and reads back the roads, plans and
// numbers that the walk files in the traversal's arrays. A test links its nodes through childNode
// and nextNode and passes the first one in. Plans with a varied key are also entered in the
// traversal's result indexes, so they have to be attached before the walk. The row helpers then
// render an array row as text for comparison. The fixture owns the nodes with their condition
// trees and result lists, and releases them at the end of the test.
class TraversalRoads : public ::testing::Test, public TraversalTest {
protected:
    ~TraversalRoads() override {
        for (auto& n : nodes) {
            DizPreviewDecisionJson::freeConditionTree(&n->conditionTree);
            for (DecisionConditionResultNode* h : n->resultPlans) {
                // The walk begins at the header itself, so the header made by plan() is deleted
                // with its results. The successor is read before the delete, as the node is gone
                // afterwards.
                for (DecisionConditionResultNode* c = h; c != nullptr;) {
                    DecisionConditionResultNode* next = c->next;
                    DizPreviewDecisionJson::freeConditionTree(&c->planCondition);
                    delete c;
                    c = next;
                }
            }
        }
    }
    // Creates a node that the fixture owns. Without a condition it has no entry condition, which
    // gives it one empty road. The returned pointer stays valid when more nodes are added, since
    // the vector moves just the owning pointers.
    PreviewDecisionJsonNode* node(DIZPreviewDecisionType type, const std::string& mode, const Cond* condition = nullptr) {
        nodes.push_back(std::make_unique<PreviewDecisionJsonNode>());
        PreviewDecisionJsonNode* n = nodes.back().get();
        n->previewDecisionType = type;
        n->mode = mode;
        n->conditionTree = rootOver(condition);
        return n;
    }
    // A plan of condition results, each a condition and whether its result sets the varied key.
    void plan(PreviewDecisionJsonNode* n, const std::vector<std::pair<Cond, bool>>& results, const char* key) {
        // The header carries no condition; the results hang behind it. An empty list of results
        // therefore still adds a plan to the node, one made of the header alone.
        auto* header = new DecisionConditionResultNode;
        DecisionConditionResultNode** link = &header->next;
        for (const auto& r : results) {
            auto* c = new DecisionConditionResultNode;
            c->planCondition = rootOver(&r.first);
            // The flag decides whether the result is entered in an index of the traversal. A
            // result that is not entered files no plan, which is how the tests make plans that
            // yield nothing.
            if (r.second) {
                if (std::string(key) == "bracketMode") {
                    // The value 7 differs from the 1 that a test gives the node itself, so the
                    // filed plan shows which of the two won.
                    c->planResult.multiAlgoLevel.intResultMap["bracketMode"].first = 7;
                    // The index stores the address of the result inside the list node, so that
                    // node has to live until the walk is over.
                    t().mMultiAlgoResMapIndex.push_back({&c->planResult.multiAlgoLevel, ParamKeyVec{{"bracketMode"}}});
                } else {
                    // Parameter results are found by address and key alone; no value is set for
                    // them here.
                    t().mAlgoParamResMapIndex.push_back({&c->planResult.algoParamsLevel, ParamKeyVec{{key}}});
                }
            }
            *link = c;
            link = &c->next;
        }
        n->resultPlans.push_back(header);
    }
    // Taking the row as a reference to an array keeps its column count, so the loop ends at the
    // last column even when no slot is null.
    static std::vector<std::string> row(std::atomic<AlgoTraversalConditionNode*> (&r)[DizAlgoTraversal::kColumns]) {
        std::vector<std::string> out;
        for (auto& slot : r) {
            // Roads are filed without gaps from column 0 on, so the first null ends the row.
            if (slot.load() == nullptr) break;
            out.push_back(render(slot.load()));
        }
        return out;
    }
    static std::vector<std::string> planRow(std::atomic<AlgoTraversalPlan*> (&r)[DizAlgoTraversal::kColumns]) {
        std::vector<std::string> out;
        for (auto& slot : r) {
            const AlgoTraversalPlan* p = slot.load();
            if (p == nullptr) break;
            // The text reads plan number, condition number, condition and parameter name. "2.3
            // ((zoomRatio lt 2)) " is condition 3 of plan 2 with an empty parameter name, which
            // leaves the blank at the end, and "-" stands for a plan without condition.
            out.push_back(std::to_string(p->planIndex) + "." + std::to_string(p->conditionIndex) + " " +
                          (p->conditions != nullptr ? render(p->conditions) : "-") + " " + p->mfsrParamName);
        }
        return out;
    }

    // Sole owner of the nodes. The links between nodes are plain pointers, so a node can be linked
    // or left alone without affecting its release.
    std::vector<std::unique_ptr<PreviewDecisionJsonNode>> nodes;
};

TEST_F(TraversalRoads, NodesNumberedInConfigurationOrder) {
    PreviewDecisionJsonNode* p1 = node(DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "p1");
    PreviewDecisionJsonNode* p2 = node(DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "p2");
    p1->nextNode = p2;
    PreviewDecisionJsonNode* prev = nullptr;
    // The first node becomes the child of p1, the next ones follow as siblings, and each has one
    // parameter node below it.
    for (int i = 0; i < 3; ++i) {
        PreviewDecisionJsonNode* m = node(DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, "m" + std::to_string(i));
        m->childNode = node(DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, "a" + std::to_string(i));
        (prev == nullptr ? p1->childNode : prev->nextNode) = m;
        prev = m;
    }
    p2->childNode = node(DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, "m3");
    LogMasksOn masks;
    LogCapture cap;
    t().parseJsonTree(p1);
    const std::vector<LogLine> lines = cap.take();
    // Pre-order: each node's empty road is filed at its level's row, column 0, and the node named.
    std::vector<std::string> filed;
    for (const std::string& b : bodiesAt(lines, "DEBUG", "mRoadNum ")) filed.push_back(b);
    // Children come before siblings, and the numbers run on over the whole walk: m3 under p2 gets
    // 3, not 0 again. The same number is the row in the array of its level.
    EXPECT_EQ((std::vector<std::string>{"mRoadNum 0 ,mSceneNum 0", "mRoadNum 0 ,mAlgoNum 0", "mRoadNum 0 ,mParamNum 0",
                                        "mRoadNum 0 ,mAlgoNum 1", "mRoadNum 0 ,mParamNum 1", "mRoadNum 0 ,mAlgoNum 2",
                                        "mRoadNum 0 ,mParamNum 2", "mRoadNum 0 ,mSceneNum 1", "mRoadNum 0 ,mAlgoNum 3"}),
              filed);
    EXPECT_EQ((std::vector<std::string>{"nodeType: 1, currentMode: [p1]", "nodeType: 2, currentMode: [m0]",
                                        "nodeType: 3, currentMode: [a0]", "nodeType: 2, currentMode: [m1]",
                                        "nodeType: 3, currentMode: [a1]", "nodeType: 2, currentMode: [m2]",
                                        "nodeType: 3, currentMode: [a2]", "nodeType: 1, currentMode: [p2]",
                                        "nodeType: 2, currentMode: [m3]"}),
              bodiesAt(lines, "INFO", "nodeType: "));
    // One line for each of the nine nodes, two prerequisites, four multi-algorithm and three
    // parameter nodes, as none has an entry condition.
    EXPECT_EQ(9u, linesAt(lines, "INFO", "Condition is null"));
    EXPECT_EQ(2, t().mSceneNum);
    EXPECT_EQ(4, t().mAlgoNum);
    EXPECT_EQ(3, t().mParamNum);
    // The row is the prerequisite and the value the number of a node below it: p1 leads to 0, 1
    // and 2, p2 to 3.
    EXPECT_EQ(0, t().mSceneAlgoIndex[0][0]);
    EXPECT_EQ(1, t().mSceneAlgoIndex[0][1]);
    EXPECT_EQ(2, t().mSceneAlgoIndex[0][2]);
    EXPECT_EQ(3, t().mSceneAlgoIndex[1][0]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i, t().mAlgoParamIndex[i][0]) << i;
    // Nodes without entry condition: one empty road each, default plans for the two lower levels.
    EXPECT_EQ(2u, t().mSceneCondition[1][0].load()->data.nodeType);
    EXPECT_EQ("m3", t().mAlgoCondition[3][0].load()->modeName);
    EXPECT_NE(nullptr, t().mAlgoPlan[3][0].load());
    EXPECT_NE(nullptr, t().mParamPlan[2][0].load());
    EXPECT_EQ(nullptr, t().mSceneCondition[1][1].load());

    // A null road is not filed.
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] { t().addNode(nullptr, DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES); }));
    // Two prerequisites are numbered, so row 2 is where a further road would have gone.
    EXPECT_EQ(nullptr, t().mSceneCondition[2][0].load());
}

TEST_F(TraversalRoads, CaptureModesGetTheirCamera) {
    // Five alternatives give six roads. Mode 1 gets camera 1, mode 8 is split into one road for
    // each of cameras 0 and 1, and mode 33 gets no camera. A road that already names its camera is
    // kept as it is, and so is a not_eq relation, even for mode 8.
    const Cond modes = grp("or", {leaf("captureMode", "eq", 1), leaf("captureMode", "eq", 8), leaf("captureMode", "eq", 33),
                                  grp("and", {leaf("captureMode", "eq", 3), leaf("cameraId", "eq", 0)}),
                                  leaf("captureMode", "not_eq", 8)});
    t().parseJsonTree(node(DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "p", &modes));
    EXPECT_EQ((std::vector<std::string>{"((captureMode eq 1)&&(cameraId eq 1))", "((captureMode eq 8)&&(cameraId eq 0))",
                                        "((captureMode eq 8)&&(cameraId eq 1))", "((captureMode eq 33))",
                                        "((captureMode eq 3)&&(cameraId eq 0))", "((captureMode not_eq 8))"}),
              row(t().mSceneCondition[0]));
    // Column 2 is the second road made from mode 8; it has to carry the node's mode name like the
    // first.
    EXPECT_EQ("p", t().mSceneCondition[0][2].load()->modeName);

    // Single-algorithm roads become plans; a road of either camera becomes a further plan.
    // The road of either camera first: the road after it takes the column after its copy.
    const Cond two = grp("or", {leaf("captureMode", "eq", 8), leaf("captureMode", "eq", 0)});
    PreviewDecisionJsonNode* s = node(DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO, "single", &two);
    // The list belongs to the node and not to a road, so each plan made from the node needs it.
    // The check below reads it from the plan after the split one.
    s->decisionResult.singleAlgoLevel.intArrResultMap["algoList"].first = {4, 5};
    s->nextNode = node(DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO, "none");
    t().parseJsonTree(s);
    EXPECT_EQ((std::vector<std::string>{"0.0 ((captureMode eq 8)&&(cameraId eq 0)) ", "0.0 ((captureMode eq 8)&&(cameraId eq 1)) ",
                                        "0.0 ((captureMode eq 0)&&(cameraId eq 0)) "}),
              planRow(t().mSingleAlgoPlan[0]));
    EXPECT_EQ((std::vector<int32_t>{4, 5}), t().mSingleAlgoPlan[0][2].load()->algoList);
    EXPECT_EQ(nullptr, t().mSingleAlgoPlan[1][0].load());  // no condition: no plan
    // The node without condition files no plan but still takes a number, so its row stays empty
    // and later nodes would not move up.
    EXPECT_EQ(2, t().mSingleAlgoNum);
}

TEST_F(TraversalRoads, PlansOfTheFirstYieldingPlan) {
    PreviewDecisionJsonNode* p = node(DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "p");
    PreviewDecisionJsonNode* m = node(DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, "m");
    p->childNode = m;
    // The node's own values. The plan's result overrides bracketMode with 7, and x, which the
    // result does not mention, keeps 5.
    m->decisionResult.multiAlgoLevel.intResultMap["bracketMode"].first = 1;
    m->decisionResult.multiAlgoLevel.intResultMap["x"].first = 5;
    plan(m, {{leaf("a", "eq", 1), false}}, "bracketMode");
    // Just the third result is entered in the index, so the first two file nothing. Its two
    // alternatives each become a plan of their own.
    plan(m, {{leaf("a", "eq", 2), false}, {leaf("a", "eq", 3), false},
             {grp("or", {leaf("zoomRatio", "lt", 2), leaf("zoomRatio", "gt", 5)}), true}},
         "bracketMode");
    plan(m, {{leaf("a", "eq", 4), true}}, "bracketMode");
    PreviewDecisionJsonNode* a = node(DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, "a");
    m->childNode = a;
    a->decisionResult.algoParamsLevel.intResultMap["multiFrameCnt"].first = 6;
    plan(a, {}, "mfsrFrametable");  // no condition result: files nothing, the walk goes on
    plan(a, {{leaf("b", "eq", 1), true}, {leaf("b", "eq", 2), true}}, "mfsrFrametable");
    {
        LogMasksOn masks;
        LogCapture cap;
        // The index must be filled by plan() before this call, because the walk decides from it
        // which results file a plan.
        t().parseJsonTree(p);
        // Each node stops at its second plan, the first that files.
        EXPECT_EQ((std::vector<std::string>{"[outer index:1, outer length:3]", "[outer index:2, outer length:3]",
                                            "[outer index:1, outer length:2]", "[outer index:2, outer length:2]"}),
                  bodiesAt(cap.take(), "INFO", "[outer index:"));
    }

    // Both numbers count from 1 and include what filed nothing. Column 0 is the default plan,
    // which bears the number of the yielding plan and condition 0; the two alternatives of one
    // result share 2.3. The third plan, with "a eq 4", is not reached.
    EXPECT_EQ((std::vector<std::string>{"2.0 - ", "2.3 ((zoomRatio lt 2)) ", "2.3 ((zoomRatio gt 5)) "}),
              planRow(t().mAlgoPlan[0]));
    const MultiAlgoLevel& level = t().mAlgoPlan[0][1].load()->level;
    EXPECT_EQ(7, level.intResultMap.at("bracketMode").first);
    EXPECT_EQ(5, level.intResultMap.at("x").first);
    // The name ends in the condition number, 1 and 2, while the default plan has none.
    EXPECT_EQ((std::vector<std::string>{"2.0 - ", "2.1 ((b eq 1)) mMfsrFrameCnt1", "2.2 ((b eq 2)) mMfsrFrameCnt2"}),
              planRow(t().mParamPlan[0]));
    EXPECT_EQ(6, t().mParamPlan[0][1].load()->multiFrameCnt);  // the node's own count
    // Only the multi-algorithm and parameter types have filed results.
    for (DIZPreviewDecisionType type : {DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO}) {
        EXPECT_FALSE(t().findResult(m->decisionResult, type)) << type;
        EXPECT_FALSE(t().findResult(a->decisionResult, type)) << type;
    }
}

// A multi-algorithm plan without condition results files nothing, and the next plan is tried.
TEST_F(TraversalRoads, AnEmptyMultiAlgorithmPlanPassesToTheNext) {
    PreviewDecisionJsonNode* p = node(DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "p");
    PreviewDecisionJsonNode* m = node(DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, "m");
    p->childNode = m;
    plan(m, {}, "bracketMode");
    plan(m, {{leaf("a", "eq", 4), true}}, "bracketMode");
    t().parseJsonTree(p);
    // The skipped plan is still counted, so the filed entries bear number 2.
    EXPECT_EQ((std::vector<std::string>{"2.0 - ", "2.1 ((a eq 4)) "}), planRow(t().mAlgoPlan[0]));
}

TEST_F(TraversalRoads, EntriesOutsideTheArraysAreRefused) {
    LogMasksOn masks;
    LogCapture cap;
    // More alternatives than columns: the row stops at 200.
    std::vector<Cond> many;
    // None of these names a capture mode, so no camera is added and 205 alternatives remain 205
    // roads, five more than the 200 columns.
    for (int i = 0; i < 205; ++i) many.push_back(leaf("cameraId", "eq", i));
    const Cond wide = grp("or", many);
    // A multi-algorithm node without a prerequisite above it; 101 prerequisites.
    PreviewDecisionJsonNode* orphan = node(DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, "orphan");
    PreviewDecisionJsonNode* first = node(DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "p0", &wide);
    // The walk starts at the orphan, before a prerequisite has been numbered, so there is no row
    // in which to enter it.
    orphan->nextNode = first;
    PreviewDecisionJsonNode* last = first;
    // With p0 this makes 101 prerequisites for 100 rows; p99 takes the last row, 99.
    for (int i = 1; i <= 100; ++i) {
        last->nextNode = node(DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "p" + std::to_string(i));
        last = last->nextNode;
    }
    // A single-algorithm node with as many roads: its plans past column 199 are refused and
    // released (the fixture counts the traced objects left).
    last->nextNode = node(DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO, "single", &wide);
    t().parseJsonTree(orphan);
    EXPECT_EQ(200u, row(t().mSceneCondition[0]).size());
    // The counter includes the prerequisite whose road was refused, so it can exceed the number of
    // rows by the end of a walk.
    EXPECT_EQ(101, t().mSceneNum);
    EXPECT_EQ("p99", t().mSceneCondition[99][0].load()->modeName);
    EXPECT_EQ(200u, planRow(t().mSingleAlgoPlan[0]).size());
    int refused = 0;
    for (const LogLine& l : cap.withTag("DIZ_INTERFACE"))
        refused += l.text.find("is outside the traversal arrays, not filed") != std::string::npos;
    EXPECT_EQ(5 + 1 + 1 + 5, refused);  // five columns, the orphan's entry, the 101st prerequisite, five plans
}

}  // namespace
