// Real conditions: every road and plan excludes the alternatives filed before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

// Checks how filed roads and plans are turned into conditions that rule each other out. Each test
// files roads or plans by hand in the traversal's arrays, runs one of the three rewriting calls
// and renders the result as text, with !(...) marking an excluded alternative. A test sees the
// exclusions in the order they were appended, so the expected strings fix both the content and the
// order. The fixture's helpers supply roads with one relation, empty roads and plans over a given
// condition, which may be null.
class TraversalReal : public ::testing::Test, public TraversalTest {
protected:
    // A filed road: an and-head over "field eq value" (in the node record).
    AlgoTraversalConditionNode* road(const std::string& field, int32_t value) {
        // The source tree is freed right after the copy while the road is rendered much later, so
        // the copy may not lean on the tree's nodes.
        ConditionTreeNode* tree = build(grp("and", {leaf(field, "eq", value)}));
        AlgoTraversalConditionNode* head = DizAlgoTraversal::copyConditionTree(tree, 0, 0);
        DizPreviewDecisionJson::freeConditionTree(&tree);
        // The mode name is set to the field, so a test can check that a rewritten road still
        // carries the name of the road it came from.
        head->modeName = field;
        return head;
    }
    AlgoTraversalConditionNode* emptyRoad() {
        AlgoTraversalConditionNode* n = DizAlgoTraversal::newConditionNode(__FILE__, __LINE__);
        DizAlgoTraversal::recordMemory(n);
        return n;
    }
    AlgoTraversalPlan* plan(AlgoTraversalConditionNode* conditions) {
        // The plan takes the pointer as it is, which lets a test compare addresses to see whether
        // a condition was replaced.
        AlgoTraversalPlan* p = DIZ_TRAVERSAL_NEW(AlgoTraversalPlan);
        p->conditions = conditions;
        return p;
    }
};

TEST_F(TraversalReal, PrerequisiteRoadsExcludeEarlierOnes) {
    auto& roads = t().mSceneCondition;
    roads[0][0] = road("a", 1);
    // Rows hold one, two, one and one roads; the two in row 1 show exclusion inside a row, the
    // others exclusion across rows.
    roads[1][0] = road("b", 1);
    roads[1][1] = road("b", 2);
    roads[2][0] = emptyRoad();
    roads[3][0] = emptyRoad();
    LogMasksOn masks;
    LogCapture cap;
    t().getPrerequistiesEntryRealCondition(roads);
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ((std::vector<std::string>{"sceneNum:3, j:0", "sceneNum:2, j:0", "sceneNum:1, j:0", "sceneNum:1, j:1",
                                        "sceneNum:0, j:0"}),
              bodiesAt(lines, "DEBUG", "sceneNum:"));
    // Rows from the last down: each negated road of the earlier rows is named by row and column.
    std::vector<std::string> negated;
    // The body starts four characters after the match, past the "()" and two blanks, leaving text
    // such as "num:1, brachNum:0".
    for (const LogLine& l : lines) {
        const size_t body = l.text.find("()  num:");
        if (l.text.rfind("[INFO]", 0) == 0 && body != std::string::npos) negated.push_back(l.text.substr(body + 4));
    }
    // Row 3 negates the four roads of rows 0 to 2, row 2 the three of rows 0 and 1, and the two
    // roads of row 1 negate row 0 once each: 4 + 3 + 2 = 9 lines. The sibling exclusion inside row
    // 1 does not show up here.
    EXPECT_EQ((std::vector<std::string>{"num:0, brachNum:0", "num:1, brachNum:0", "num:1, brachNum:1", "num:2, brachNum:0",
                                        "num:0, brachNum:0", "num:1, brachNum:0", "num:1, brachNum:1",
                                        "num:0, brachNum:0", "num:0, brachNum:0"}),
              negated);
    // With nothing to exclude the road still gets a new head, hence four opening parentheses where
    // its negated form below has three.
    EXPECT_EQ("((((a eq 1))))", render(roads[0][0]));
    EXPECT_EQ("((((b eq 1)))&&!(((a eq 1))))", render(roads[1][0]));
    // Own relation first, then the sibling in the same row, then the earlier row. The negated
    // sibling is the road as filed, without its own exclusions.
    EXPECT_EQ("((((b eq 2)))&&!(((b eq 1)))&&!(((a eq 1))))", render(roads[1][1]));
    // An empty road adds no term of its own and becomes the case in which none of the earlier
    // roads holds.
    EXPECT_EQ("(!(((a eq 1)))&&!(((b eq 1)))&&!(((b eq 2))))", render(roads[2][0]));
    EXPECT_EQ("b", roads[1][1].load()->modeName);

    DizAlgoTraversal other;
    // An empty road with no road before it has nothing to negate and stays empty.
    other.mSceneCondition[0][0] = emptyRoad();
    other.getPrerequistiesEntryRealCondition(other.mSceneCondition);
    EXPECT_EQ("()", render(other.mSceneCondition[0][0]));
}

TEST_F(TraversalReal, MultiAlgorithmRoadsExcludeTheirSiblingsOnly) {
    auto& roads = t().mAlgoCondition;
    t().mSceneNum = 3;
    // Prerequisite 0: nodes 0 and 1; prerequisite 1: node 2; prerequisite 2: node 3 (empty road).
    t().mSceneAlgoIndex[0][0] = 0;
    // Slots left at zero after the last node do not bring node 0 in again, as the steps below show
    // one node for prerequisites 1 and 2.
    t().mSceneAlgoIndex[0][1] = 1;
    t().mSceneAlgoIndex[1][0] = 2;
    t().mSceneAlgoIndex[2][0] = 3;
    roads[0][0] = road("c", 0);
    roads[1][0] = road("c", 1);
    roads[1][1] = road("c", 2);
    roads[2][0] = road("c", 3);
    AlgoTraversalConditionNode* empty = emptyRoad();
    roads[3][0] = empty;
    {
        LogMasksOn masks;
        LogCapture cap;
        t().getAlgoEntryRealCondition(roads);
        // Prerequisites in order, each one's nodes from the last to the first; a node's row is
        // written back one column per line.
        std::vector<std::string> steps;
        for (const std::string& b : bodiesAt(cap.take(), "DEBUG"))
            if (b.rfind("sceneNum:", 0) == 0 || b.rfind("levelNum:", 0) == 0 || b.rfind("j:", 0) == 0)
                steps.push_back(b);
        // For node 1 both columns are worked out before "j:0" and "j:1" write them back, so column
        // 1 can still negate column 0 as it was filed.
        EXPECT_EQ((std::vector<std::string>{"sceneNum:0", "levelNum:1, j:0", "levelNum:1, j:1", "j:0", "j:1",
                                            "levelNum:0, j:0", "j:0", "sceneNum:1", "levelNum:2, j:0", "j:0",
                                            "sceneNum:2", "levelNum:3, j:0", "j:0"}),
                  steps);
    }
    EXPECT_EQ("((((c eq 0))))", render(roads[0][0]));
    EXPECT_EQ("((((c eq 1)))&&!(((c eq 0))))", render(roads[1][0]));
    EXPECT_EQ("((((c eq 2)))&&!(((c eq 1)))&&!(((c eq 0))))", render(roads[1][1]));
    // Node 2 belongs to prerequisite 1, so the roads of nodes 0 and 1 are not excluded from it.
    EXPECT_EQ("((((c eq 3))))", render(roads[2][0]));
    EXPECT_EQ(empty, roads[3][0].load());  // nothing to add: the road stays
}

TEST_F(TraversalReal, PlansExcludeEarlierPlansAndTheDefaultExcludesAll) {
    auto& plans = t().mAlgoPlan;
    plans[0][0] = plan(nullptr);
    AlgoTraversalConditionNode* p1 = road("p", 1);
    plans[0][1] = plan(p1);
    plans[0][2] = plan(road("p", 2));
    plans[0][3] = plan(road("p", 3));
    plans[1][0] = plan(nullptr);
    // Here columns from 2 on get a new condition, and column 0, the plan without one, is filled
    // last in meaning: it excludes columns 1 to 3. The later call with 1 rewrites from column 1
    // and leaves column 0 alone.
    t().getPlanRealCondition(plans, 2);
    EXPECT_EQ(p1, plans[0][1].load()->conditions);
    EXPECT_EQ("((((p eq 2)))&&!(((p eq 1))))", render(plans[0][2].load()->conditions));
    // Plans list their exclusions in column order, 1 before 2, unlike the roads above, which begin
    // with the nearest sibling.
    EXPECT_EQ("((((p eq 3)))&&!(((p eq 1)))&&!(((p eq 2))))", render(plans[0][3].load()->conditions));
    // A new condition carries the mode name of the plan's own.
    EXPECT_EQ("p", plans[0][2].load()->conditions->modeName);
    EXPECT_EQ("p", plans[0][3].load()->conditions->modeName);
    EXPECT_EQ("(!(((p eq 1)))&&!(((p eq 2)))&&!(((p eq 3))))", render(plans[0][0].load()->conditions));
    // A default plan with no other plan in its row has nothing to exclude, so its condition stays
    // null.
    EXPECT_EQ(nullptr, plans[1][0].load()->conditions);

    auto& single = t().mSingleAlgoPlan;
    AlgoTraversalConditionNode* s0 = road("s", 0);
    single[0][0] = plan(s0);
    single[0][1] = plan(road("s", 1));
    // A plan without condition has nothing to exclude.
    single[1][0] = plan(nullptr);
    single[1][1] = plan(road("u", 1));
    t().getPlanRealCondition(single, 1);
    EXPECT_EQ(s0, single[0][0].load()->conditions);
    EXPECT_EQ("((((s eq 1)))&&!(((s eq 0))))", render(single[0][1].load()->conditions));
    EXPECT_EQ("s", single[0][1].load()->conditions->modeName);
    EXPECT_EQ("((((u eq 1))))", render(single[1][1].load()->conditions));
}

}  // namespace
