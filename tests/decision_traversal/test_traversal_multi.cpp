// Multi-algorithm cases: the level walk over roads and plans, repeats, and the zoom fall-back split.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"
#include "dizandroid/PropertyTable.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

// Tests fill the object's tables, indexed as row and column, with roads and plans built by the
// helpers below, run one pass and read the results back from class-wide containers such as
// mKey2AlgoTraversalResult.
class TraversalMulti : public ::testing::Test, public TraversalTest {
protected:
    void SetUp() override {
        // The one switch entry names algorithm type 1, the same number that plan() puts in
        // algoList and that the hand-made records carry, so the algorithm lists here stay
        // consistent with the switch map.
        t().mAlgoSwitchMap = {{"common_0", {android::algoTypeToString(static_cast<AlgoType>(1))}}};
    }
    static AlgoTraversalConditionNode* road(const std::string& field, int32_t value, const std::string& name) {
        ConditionTreeNode* parsed = build(grp("and", {leaf(field, "eq", value)}));
        AlgoTraversalConditionNode* copy = DizAlgoTraversal::copyConditionTree(parsed, 0, 0);
        // The parsed tree is freed as soon as it is copied, so the returned road must be the copy
        // and must share no node with the original.
        DizPreviewDecisionJson::freeConditionTree(&parsed);
        copy->modeName = name;
        return copy;
    }
    static AlgoTraversalPlan* plan(const std::string& field, int32_t value, int32_t frames) {
        AlgoTraversalPlan* p = DIZ_TRAVERSAL_NEW(AlgoTraversalPlan);
        // The conditions get an empty mode name, so a plan adds no name of its own unless a test
        // sets one on them afterwards.
        p->conditions = road(field, value, "");
        p->multiFrameCnt = frames;
        p->level.intArrResultMap["algoList"].first = {1};
        return p;
    }
    // Returns the first zoom condition of the rendered tree without its parentheses, or an empty
    // string if there is none. For "(zoomRatio lt 5.000000)", at is 0 and the closing parenthesis
    // is at 22, so 21 characters from position 1 give "zoomRatio lt 5.000000".
    static std::string zoomOf(const AlgoTraversalAllResult* r) {
        const std::string text = render(r->conditions);
        const size_t at = text.find("(zoomRatio ");
        return at == std::string::npos ? "" : text.substr(at + 1, text.find(')', at) - at - 1);
    }
};

// The walk goes through five levels: scene road, algorithm road, algorithm plan, parameter road,
// parameter plan. Only the last level has several columns, so its four plans decide the outcome:
// column 0 becomes key 0, column 1 is a repeat, column 2 is dropped for its pipeline and column 3
// becomes key 1.
TEST_F(TraversalMulti, LevelsChainIntoCases) {
    DizAlgoTraversal& x = t();
    x.mSceneNum = 2;
    x.mSceneCondition[0][0] = road("s", 1, "SCENE");
    // The mark on the first column takes out the whole row: the unmarked road in column 1 is not
    // tried either, which the expected level lines show.
    x.mSceneCondition[1][0] = road("s", 2, "OTHER_NOLINT");
    x.mSceneCondition[1][1] = road("s", 3, "OTHER");
    x.mAlgoCondition[0][0] = road("a", 1, "MULTI");
    x.mAlgoPlan[0][0] = plan("p", 1, 0);
    x.mParamCondition[0][0] = road("q", 1, "PARAM");
    x.mParamPlan[0][0] = plan("r", 1, 3);
    x.mParamPlan[0][1] = plan("r", 2, 3);                // same key: a repeat
    x.mParamPlan[0][2] = plan("currentPipeline", 4, 5);  // pipeline 4 is never listed
    x.mParamPlan[0][3] = plan("r", 3, 6);
    // The plans' numbers and frame-count name reach the case record.
    AlgoTraversalPlan* multiPlan = x.mAlgoPlan[0][0].load();
    // The four plan numbers, 2 to 5, all differ, so a value copied into the wrong field of the
    // record would show up below.
    multiPlan->planIndex = 2;
    multiPlan->conditionIndex = 3;
    // Column 1 gets the same numbers and name as column 0, so the two plans still differ only in
    // their value of r and the second stays a repeat.
    for (int column : {0, 1}) {
        AlgoTraversalPlan* paramPlan = x.mParamPlan[0][column].load();
        paramPlan->planIndex = 4;
        paramPlan->conditionIndex = 5;
        paramPlan->mfsrParamName = "mMfsrFrameCnt1";
    }
    {
        LogMasksOn masks;
        LogCapture cap;
        x.getMultiAlgoCase();
        const std::vector<LogLine> lines = cap.take();
        // Each road and plan tried, by level, row and column; the marked scene row tries nothing.
        EXPECT_EQ((std::vector<std::string>{"level:0, levelNum:0, j:0", "level:1, levelNum:0, j:0", "level:2, levelNum:0, j:0",
                                            "level:3, levelNum:0, j:0", "level:4, levelNum:0, j:0", "level:4, levelNum:0, j:1",
                                            "level:4, levelNum:0, j:2", "level:4, levelNum:0, j:3"}),
                  bodiesAt(lines, "DEBUG", "level:"));
        // Keys run on without a gap although two candidates between them were not listed. The
        // single-algorithm name stays empty because no such plan exists yet.
        EXPECT_EQ((std::vector<std::string>{"key:0  [sceneName:SCENE, algoName:MULTI, algoParamName:PARAM, singleAlgoName:]",
                                            "key:1  [sceneName:SCENE, algoName:MULTI, algoParamName:PARAM, singleAlgoName:]"}),
                  bodiesAt(lines, "INFO", "key:"));
        // Exactly one such line also shows that the plan with pipeline 4 is not dropped as a
        // repeat.
        EXPECT_EQ(1u, linesAt(lines, "DEBUG", "CaseId is exit"));  // the second plan's repeat
    }

    auto& cases = DizAlgoTraversal::mKey2AlgoTraversalResult;
    ASSERT_EQ(2u, cases.size());
    // The road number equals the count of listed cases and is the next free key, which the
    // single-algorithm step at the end relies on.
    EXPECT_EQ(2, x.mRoadNum.load());
    // One record per candidate of the scene row; the marked row made none.
    EXPECT_EQ(4u, DizAlgoTraversal::memRecorder_Results.size());
    const AlgoTraversalDecisionResult& d = cases[0]->decisionResult;
    EXPECT_EQ("SCENE", d.sceneName);
    EXPECT_EQ("MULTI", d.algoName);
    EXPECT_EQ("PARAM", d.algoParamName);
    EXPECT_EQ(3, d.multiFrameCnt);
    // No plan in this test carries a bracketMode result, so the record keeps its default text.
    EXPECT_EQ("INT_DEFAULT_VAULE", d.bracketMode);
    EXPECT_EQ(2, d.algoPlanNum);
    EXPECT_EQ(3, d.algoPlanConditionNum);
    EXPECT_EQ(4, d.algoParamPlanNum);
    EXPECT_EQ(5, d.algoParamPlanConditionNum);
    EXPECT_EQ("mMfsrFrameCnt1", d.mfsrFrameCnt);
    const std::string tree = render(cases[0]->conditions);
    // The first five conditions come one from each level. No road or plan here names captureMode,
    // yet the case must hold it with value 0.
    for (const char* c : {"(s eq 1)", "(a eq 1)", "(p eq 1)", "(q eq 1)", "(r eq 1)", "(captureMode eq 0)"})
        EXPECT_NE(std::string::npos, tree.find(c)) << c << " in " << tree;
    // Six frames identify the plan in column 3; the plans in columns 0 and 1 both have three.
    EXPECT_EQ(6, cases[1]->decisionResult.multiFrameCnt);
    // Every level removed its link again.
    for (AlgoTraversalConditionNode* n : {x.mSceneCondition[0][0].load(), x.mAlgoCondition[0][0].load(),
                                          x.mParamCondition[0][0].load(), x.mAlgoPlan[0][0].load()->conditions})
        EXPECT_EQ(nullptr, n->nextSibling);
    // Single-algorithm keys follow without a gap.
    x.mSingleAlgoPlan[0][0] = plan("g", 1, 0);
    // plan() fills only the level's result map, so the plan's own algoList has to be set by hand.
    x.mSingleAlgoPlan[0][0].load()->algoList = {1};
    x.mSingleAlgoNum = 1;
    x.getSigleAlgoCase();
    EXPECT_EQ(1u, cases.count(2));
}

// With random pairing on, every draw tries each plan of the drawn single-algorithm row.
TEST_F(TraversalMulti, RandomPairingTriesEveryPlanOfTheDrawnRow) {
    DizAlgoTraversal& x = t();
    // Zero turns the pairing on; getMultiAlgoCase sets this field from a property, but here the
    // pairing is called directly.
    x.mDebugNoSingleAlgo = 0;
    x.mSingleAlgoNum = 1;  // every draw picks row 0
    x.mSingleAlgoPlan[0][0] = plan("g", 1, 0);
    x.mSingleAlgoPlan[0][1] = plan("g", 2, 0);
    AlgoTraversalConditionNode head(group("and"), {});
    AlgoTraversalAllResult record;
    record.decisionResult.algoList = {1};
    LogMasksOn masks;
    LogCapture cap;
    // The head has no children, so it serves both as the head and as the node after which a plan
    // is linked.
    x.multiAlgoMatchSigleAlgo(&record, &head, &head);
    std::vector<std::string> expected;
    // There are 200 draws, and each tries columns 0 and 1 in that order, which makes 400 lines.
    for (int draw = 0; draw < 200; ++draw) {
        expected.push_back("singleNum:0, n:0");
        expected.push_back("singleNum:0, n:1");
    }
    EXPECT_EQ(expected, bodiesAt(cap.take(), "DEBUG", "singleNum:"));
    // The index is that of the drawn row, not of the plan last tried, which would be 1.
    EXPECT_EQ(0, record.decisionResult.singleIndex);
    EXPECT_FALSE(DizAlgoTraversal::mKey2AlgoTraversalResult.empty());
}

// The drawn row and its plan's mode name go into the record and every case made from it; a row
// without plans does nothing when drawn, and a row's plans end at its first empty slot.
TEST_F(TraversalMulti, DrawnRowAndPlanNameReachTheCases) {
    DizAlgoTraversal& x = t();
    x.mDebugNoSingleAlgo = 0;
    x.mSingleAlgoNum = 2;  // row 0 has no plan
    x.mSingleAlgoPlan[1][0] = plan("g", 1, 0);
    x.mSingleAlgoPlan[1][0].load()->conditions->modeName = "SINGLE";
    x.mSingleAlgoPlan[1][2] = plan("h", 1, 0);  // after an empty slot: never tried
    AlgoTraversalConditionNode head(group("and"), {});
    AlgoTraversalAllResult record;
    record.decisionResult.algoList = {1};
    LogMasksOn masks;
    LogCapture cap;
    x.multiAlgoMatchSigleAlgo(&record, &head, &head);
    const std::vector<std::string> drawn = bodiesAt(cap.take(), "DEBUG", "singleNum:");
    // The number of lines depends on chance: a draw of row 0 logs nothing and a draw of row 1 logs
    // one line, so only the bounds are checked. This fails only if every draw picks row 0.
    ASSERT_FALSE(drawn.empty());
    EXPECT_LE(drawn.size(), 200u);
    // Every line must name row 1 and plan 0, which rules out both the empty row and the plan
    // behind the gap.
    EXPECT_EQ(std::vector<std::string>(drawn.size(), "singleNum:1, n:0"), drawn);
    EXPECT_EQ(1, record.decisionResult.singleIndex);
    EXPECT_EQ("SINGLE", record.decisionResult.singleAlgoName);
    ASSERT_FALSE(DizAlgoTraversal::mKey2AlgoTraversalResult.empty());
    for (const auto& [k, c] : DizAlgoTraversal::mKey2AlgoTraversalResult) {
        EXPECT_EQ(1, c->decisionResult.singleIndex) << k;
        EXPECT_EQ("SINGLE", c->decisionResult.singleAlgoName) << k;
    }
}

// With a chain under the head, a single-algorithm plan links after the chain's last node.
TEST_F(TraversalMulti, PairingLinksThePlanAfterTheChain) {
    DizAlgoTraversal& x = t();
    x.mDebugNoSingleAlgo = 0;
    x.mSingleAlgoNum = 1;
    x.mSingleAlgoPlan[0][0] = plan("g", 1, 0);
    x.mSceneCondition[0][0] = road("s", 1, "SCENE");  // owned by the object
    AlgoTraversalConditionNode* last = x.mSceneCondition[0][0].load();
    AlgoTraversalConditionNode head(group("and"), {});
    // The head only borrows the road. The link is cleared again after the call, before the head
    // goes out of scope, so that the object's table remains its only holder.
    head.firstChild = last;
    AlgoTraversalAllResult record;
    record.decisionResult.algoList = {1};
    x.multiAlgoMatchSigleAlgo(&record, &head, last);
    head.firstChild = nullptr;
    auto& cases = DizAlgoTraversal::mKey2AlgoTraversalResult;
    // Every draw picks the same plan, so the repeats collapse into one case instead of one per
    // draw.
    ASSERT_EQ(1u, cases.size());
    const std::string tree = render(cases.begin()->second->conditions);
    for (const char* c : {"(s eq 1)", "(g eq 1)"}) EXPECT_NE(std::string::npos, tree.find(c)) << c << " in " << tree;
    // The road stays in the object's table and can be walked again, so the temporary link to the
    // plan's conditions must be gone.
    EXPECT_EQ(nullptr, last->nextSibling);
    EXPECT_EQ(nullptr, head.nextSibling);
}

// A multi-algorithm plan's integer results become equalities of its cases, and its bracket mode
// the text of that entry of the parameter's value list.
TEST_F(TraversalMulti, BracketModeOfTheMultiAlgorithmPlan) {
    DizAlgoTraversal& x = t();
    x.mSceneNum = 1;
    x.mSceneCondition[0][0] = road("s", 1, "SCENE");
    x.mAlgoCondition[0][0] = road("a", 1, "MULTI");
    x.mAlgoPlan[0][0] = plan("p", 1, 0);
    x.mAlgoPlan[0][0].load()->level.intResultMap["bracketMode"].first = 1;
    x.mParamCondition[0][0] = road("q", 1, "PARAM");
    x.mParamPlan[0][0] = plan("r", 1, 3);
    JsonParamResult bracket;
    // The plan's result 1 leads to the entry {777, 1}, and the hash map turns 777 into
    // "bracket_b". The value 555 has no text, so picking the wrong entry could not give the
    // expected name.
    bracket.intParam.second = {{555, 0}, {777, 1}};
    PreviewDecisionLevel::multiAlgoResultMap["bracketMode"] = bracket;
    x.mHashInt2StrMap = {{777, "bracket_b"}};
    x.getMultiAlgoCase();
    // The result map is static and would carry the entry into later tests. It is erased before the
    // assertion below, which leaves the test early when it fails.
    PreviewDecisionLevel::multiAlgoResultMap.erase("bracketMode");
    auto& cases = DizAlgoTraversal::mKey2AlgoTraversalResult;
    ASSERT_EQ(1u, cases.count(0));
    EXPECT_EQ("bracket_b", cases[0]->decisionResult.bracketMode);
    EXPECT_NE(std::string::npos, render(cases[0]->conditions).find("(bracketMode eq 1)"));
}

// The single-algorithm debug switch: 1 unless a readable property says otherwise.
TEST_F(TraversalMulti, NoSingleAlgoDebugFromItsProperty) {
    const struct {
        bool props;
        const char* value;
        // The expected switch value: "0" counts only while properties are enabled, and an empty
        // value leaves it at 1.
        int taken;
    } rows[] = {{false, "0", 1}, {true, "0", 0}, {true, "", 1}};
    for (const auto& r : rows) {
        g_PropEnableFlag = r.props;
        dizandroid::setProperty("persist.vendor.camera.debugNoSingleAlgo", r.value);
        // Neither outcome is -1, so a call that leaves the field alone fails the check instead of
        // passing on the previous row's value.
        t().mDebugNoSingleAlgo = -1;
        t().getMultiAlgoCase();
        EXPECT_EQ(t().mDebugNoSingleAlgo, r.taken) << r.props << " '" << r.value << "'";
    }
    // The flag and the property outlive this test, so both are put back. The loop uses EXPECT and
    // not ASSERT, so a failed row still gets here.
    g_PropEnableFlag = false;
    dizandroid::setProperty("persist.vendor.camera.debugNoSingleAlgo", "");
}

TEST_F(TraversalMulti, ZoomRatioEntersTheKeyWhileTheFeatureSwitchHoldsAOne) {
    struct Case {
        // The switch is searched for a 1 rather than compared with it: "21" counts as on, while
        // "2" and the empty string do not.
        const char* featureOpen;
        size_t listed;  // of two cases that differ only in the whole part of the zoom ratio
    } cases[] = {{"1", 2}, {"21", 2}, {"0", 1}, {"2", 1}, {"", 1}};
    for (const Case& c : cases) {
        // The case containers are static, so without a reset the cases of the previous row would
        // be counted in this one.
        DizAlgoTraversal::resetProcessState();
        DizAlgoTraversal& x = t();
        x.mFeatureOpen = c.featureOpen;
        x.mBranchFlag = 1;
        x.mRoadNum = 0;
        x.mCaseKeyMap.clear();
        // 2.5 and 3.5 share their fraction and differ in the whole part. With the switch on they
        // get two keys; with it off the second is a repeat of the first.
        for (float zoom : {2.5f, 3.5f}) {
            AlgoTraversalConditionMap map;
            AlgoTraversalConditionNode n(relationF("zoomRatio", "eq", zoom), {});
            x.compareConditionMap(&n, map);
            AlgoTraversalAllResult record;
            record.decisionResult.algoList = {1};
            x.createMultiAlgoCase(&record, map);
            // The map is moved away last, because createMultiAlgoCase still reads it.
            DizAlgoTraversal::MapVec.push_back(std::move(map));
        }
        EXPECT_EQ(c.listed, DizAlgoTraversal::mKey2AlgoTraversalResult.size()) << "featureOpen " << c.featureOpen;
    }
}

// Two expected zoom conditions mean that the candidate was split at a threshold, one that it was
// listed whole. Pipeline 0 is split at the wide threshold for "lt", pipeline 1 at the tele
// threshold for "gt".
TEST_F(TraversalMulti, ZoomFallBackSplit) {
    struct Case {
        const char* name;
        // A zero means that there is no such threshold. The margin rows end or start 0.05 from the
        // wide threshold of 2.0 and stay whole. In the last tele row, "gt 3" is not split at 8.0
        // because 3.0 lies below the wide threshold of 3.5.
        float wide, tele;
        int32_t pipeline;
        const char* op;
        float zoom;
        std::vector<float> range;
        std::vector<std::string> zooms;  // the candidates' zoom conditions, in key order
    } cases[] = {
        {"range across wide", 2.0f, 0, 0, "lt", 5.0f, {1.0f, 5.0f}, {"zoomRatio gt 1.000000", "zoomRatio lt 5.000000"}},
        {"range ends inside the margin", 2.0f, 0, 0, "lt", 2.05f, {1.0f, 2.05f}, {"zoomRatio lt 2.050000"}},
        {"range starts inside the margin", 2.0f, 0, 0, "lt", 5.0f, {1.95f, 5.0f}, {"zoomRatio lt 5.000000"}},
        {"below across wide", 2.0f, 0, 0, "lt", 6.0f, {}, {"zoomRatio lt 6.000000", "zoomRatio lt 2.000000"}},
        {"below inside the margin", 2.0f, 0, 0, "lt", 2.05f, {}, {"zoomRatio lt 2.050000"}},
        {"other operator", 2.0f, 0, 0, "gt", 6.0f, {}, {"zoomRatio gt 6.000000"}},
        {"above across tele", 0, 8.0f, 1, "gt", 3.0f, {}, {"zoomRatio gt 3.000000", "zoomRatio gt 8.000000"}},
        {"tele side bounded by wide", 3.5f, 8.0f, 1, "gt", 3.0f, {}, {"zoomRatio gt 3.000000"}},
        {"no thresholds", 0, 0, 0, "lt", 6.0f, {}, {"zoomRatio lt 6.000000"}},
    };
    for (const Case& c : cases) {
        DizAlgoTraversal::resetProcessState();
        DizAlgoTraversal& x = t();
        x.mFallBackThresholdWide = c.wide;
        x.mFallBackThresholdTele = c.tele;
        x.mBranchFlag = 0;  // list repeats too
        x.mRoadNum = 0;
        AlgoTraversalConditionMap map;
        for (const ConditionData& d : {relation("currentPipeline", "eq", c.pipeline), relationF("zoomRatio", c.op, c.zoom)}) {
            AlgoTraversalConditionNode n(d, {});
            x.compareConditionMap(&n, map);
        }
        // The loop above must have made this entry first, since operator[] would otherwise insert
        // an empty one and the code would dereference it.
        map["zoomRatio"]->floatValList = c.range;
        AlgoTraversalAllResult record;
        record.decisionResult.algoList = {1};
        // The fall-back step runs on the same record and map before the ordinary listing, so both
        // steps add to the same result container.
        x.handleFallBackCase(&record, map);
        x.createMultiAlgoCase(&record, map);
        DizAlgoTraversal::MapVec.push_back(std::move(map));
        std::vector<std::string> zooms;
        // Copying into an ordered map sorts the cases by key, so the comparison does not depend on
        // the order of the source container.
        const std::map<int32_t, AlgoTraversalAllResult*> byKey(DizAlgoTraversal::mKey2AlgoTraversalResult.begin(),
                                                               DizAlgoTraversal::mKey2AlgoTraversalResult.end());
        for (const auto& [key, result] : byKey) zooms.push_back(zoomOf(result));
        EXPECT_EQ(c.zooms, zooms) << c.name;
    }
}

}  // namespace
