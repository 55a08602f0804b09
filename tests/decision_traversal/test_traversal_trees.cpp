// Condition trees of the traversal: the split into branches, negation, copies, rendering.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "DizAlgoTraversal.h"
#include "DizPreviewDecisionTree.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

using Branches = std::map<int32_t, std::string>;

// Builds small condition trees, runs them through splitting, negating and copying, and compares
// the results mostly as rendered text. In that text && and || stand between siblings and a nested
// group has its own parentheses. The nodes of split and copied trees stay in a process-wide record
// after the branch records are freed, so a test calls resetProcessState before it expects zero
// outstanding objects. The parsed source trees are freed separately with freeConditionTree. The
// tests outside the fixture check operator negation and the camera of each capture mode.
class TraversalTrees : public ::testing::Test, public TraversalTest {
protected:
    // Keeps the branch keys, so a comparison checks the numbering as well as the text. Rendering
    // starts at the head, a group node around the branch's conditions, which is why a single
    // condition shows as ((cameraId eq 1)).
    Branches rendered(const AlgoTraversalBranchMap& map) {
        Branches out;
        for (const auto& e : map) out[e.first] = render(e.second->head);
        return out;
    }
    // Splits the condition, renders its branches and releases everything but the node record.
    Branches split(const Cond& c) {
        ConditionTreeNode* tree = build(c);
        AlgoTraversalBranchMap map = t().handleConditionTree(tree);
        // The text is taken while the records still lead to their heads; once they are freed the
        // map gives no way to the nodes.
        Branches out = rendered(map);
        DizAlgoTraversal::freeBranchRecords(map);
        DizPreviewDecisionJson::freeConditionTree(&tree);
        return out;
    }
};

// An or-group over captureMode, cameraId, currentPipeline or multiCameraMode gives one branch per
// alternative, while one over a and b stays a nested group in a single branch. Negation comes
// before the split: not (captureMode eq 1 and zoomRatio gt 2) turns into captureMode not_eq 1 or
// zoomRatio elt 2, which splits into keys 0 and 1. The same shape over a and b remains whole under
// key 0.
TEST_F(TraversalTrees, SplitIntoBranches) {
    struct Case {
        const char* name;
        Cond condition;
        // Keys count up from 0 in the order of the alternatives. A group that contributes no
        // condition, such as a "not" without children, still gives branch 0, rendered as "()".
        Branches expected;
    } cases[] = {
        {"one condition", leaf("cameraId", "eq", 1), {{0, "((cameraId eq 1))"}}},
        {"or over a branch variable",
         grp("or", {leaf("captureMode", "eq", 1), leaf("captureMode", "eq", 3)}),
         {{0, "((captureMode eq 1))"}, {1, "((captureMode eq 3))"}}},
        {"or over the current pipeline",
         grp("or", {leaf("currentPipeline", "eq", 0), leaf("currentPipeline", "eq", 1)}),
         {{0, "((currentPipeline eq 0))"}, {1, "((currentPipeline eq 1))"}}},
        {"or over the multi-camera mode",
         grp("or", {leaf("multiCameraMode", "eq", 0), leaf("multiCameraMode", "eq", 2)}),
         {{0, "((multiCameraMode eq 0))"}, {1, "((multiCameraMode eq 2))"}}},
        {"or over other variables stays whole",
         grp("or", {leaf("a", "eq", 1), leaf("b", "eq", 2)}),
         {{0, "(((a eq 1)||(b eq 2)))"}}},
        {"a split carries the earlier conditions",
         grp("and", {leaf("zoomRatio", "gt", 2), grp("or", {leaf("captureMode", "eq", 1), leaf("captureMode", "eq", 3)})}),
         {{0, "((zoomRatio gt 2)&&(captureMode eq 1))"}, {1, "((zoomRatio gt 2)&&(captureMode eq 3))"}}},
        {"a split carries every earlier condition",
         grp("and", {leaf("a", "lt", 4), leaf("b", "eq", 2), leaf("zoomRatio", "gt", 2),
                     grp("or", {leaf("captureMode", "eq", 1), leaf("captureMode", "eq", 3)})}),
         {{0, "((a lt 4)&&(b eq 2)&&(zoomRatio gt 2)&&(captureMode eq 1))"},
          {1, "((a lt 4)&&(b eq 2)&&(zoomRatio gt 2)&&(captureMode eq 3))"}}},
        {"a split carries the later conditions",
         grp("and", {grp("or", {leaf("cameraId", "eq", 0), leaf("cameraId", "eq", 1)}), leaf("a", "lt", 4)}),
         {{0, "((cameraId eq 0)&&(a lt 4))"}, {1, "((cameraId eq 1)&&(a lt 4))"}}},
        {"nested split",
         grp("or", {leaf("captureMode", "eq", 1), grp("or", {leaf("cameraId", "eq", 0), leaf("cameraId", "eq", 1)})}),
         {{0, "((captureMode eq 1))"}, {1, "((cameraId eq 0))"}, {2, "((cameraId eq 1))"}}},
        {"not over and: De Morgan",
         grp("not", {grp("and", {leaf("captureMode", "eq", 1), leaf("zoomRatio", "gt", 2)})}),
         {{0, "((captureMode not_eq 1))"}, {1, "((zoomRatio elt 2))"}}},
        {"not over or: conjunction of negations",
         grp("not", {grp("or", {leaf("a", "eq", 1), leaf("b", "lt", 3)})}),
         {{0, "((a not_eq 1)&&(b egt 3))"}}},
        {"not over and of other variables: a negated whole group",
         grp("not", {grp("and", {leaf("a", "eq", 1), leaf("b", "gt", 3)})}),
         {{0, "(((a not_eq 1)||(b elt 3)))"}}},
        {"double negation", grp("not", {grp("not", {leaf("cameraId", "eq", 1)})}), {{0, "((cameraId eq 1))"}}},
        {"not takes its first child only", grp("not", {leaf("a", "eq", 1), leaf("b", "eq", 2)}),
         {{0, "((a not_eq 1))"}}},
        {"empty not", grp("not", {}), {{0, "()"}}},
        {"unknown group", grp("xor", {leaf("a", "eq", 1)}), {{0, "()"}}},
        {"group appended whole, then the next condition",
         grp("and", {grp("or", {leaf("a", "eq", 1), leaf("b", "eq", 2)}), leaf("c", "eq", 3)}),
         {{0, "(((a eq 1)||(b eq 2))&&(c eq 3))"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, split(c.condition)) << c.name;

    // Only the node record holds the nodes: releasing it leaves nothing (no temporary copies).
    DizAlgoTraversal::resetProcessState();
    EXPECT_EQ(0u, outstandingTraversalObjects());

    // A null condition also yields branch 0, with a head that has no children, so code that goes
    // on from there finds a branch to append to.
    AlgoTraversalBranchMap none = t().handleConditionTree(nullptr);
    ASSERT_EQ(1u, none.size());
    EXPECT_EQ(nullptr, none[0]->head->firstChild);
    DizAlgoTraversal::freeBranchRecords(none);
}

// Branches under keys 0 and 5 before a split: the first alternatives keep their keys, the
// others follow with fresh keys in branch order.
// Clearing a branch map whose trees no one else holds releases every branch's tree and its
// record, in each branch, and leaves the map empty.
TEST_F(TraversalTrees, ClearingBranchesReleasesThemAll) {
    // Counts are compared with this starting value, so objects that exist before the test do not
    // disturb the result.
    const size_t before = outstandingTraversalObjects();
    AlgoTraversalBranchMap map;
    // The keys have a gap, so clearing has to go through the entries and cannot count upwards from
    // 0.
    for (int32_t key : {0, 3}) {
        LinkedListNode* branch = DIZ_TRAVERSAL_NEW(LinkedListNode);
        branch->head = DizAlgoTraversal::newConditionNode(__FILE__, __LINE__);
        branch->head->firstChild = DizAlgoTraversal::newConditionNode(__FILE__, __LINE__);
        branch->tail = branch->head->firstChild;
        map[key] = branch;
    }
    // Each of the two branches has three objects: its record, its head and one child.
    EXPECT_EQ(before + 6, outstandingTraversalObjects());
    // Unlike freeBranchRecords, this releases the trees along with the records, so it suits only
    // maps whose nodes nothing else will free.
    DizAlgoTraversal::clearConditionMap(map);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(before, outstandingTraversalObjects());
}

TEST_F(TraversalTrees, FurtherAlternativesFollowEveryBranch) {
    ConditionTreeNode* first = build(leaf("a", "eq", 1));
    ConditionTreeNode* second = build(leaf("b", "eq", 2));
    ConditionTreeNode* alternatives = build(grp("or", {leaf("captureMode", "eq", 1), leaf("captureMode", "eq", 3)}));
    AlgoTraversalBranchMap map = t().handleConditionTree(first);
    AlgoTraversalBranchMap other = t().handleConditionTree(second);
    // The second condition's branch is shared between both maps from here on. It is freed once,
    // through map, and other is left alone.
    map[5] = other[0];
    // Keys for additional branches come from this counter. It has to be above 5, the highest key
    // in use, because a new branch under a key already taken would collide with the one stored
    // there.
    t().mBranchKey.store(6);
    // Two branches times two alternatives make four. captureMode eq 1 is appended to branches 0
    // and 5 in place, while captureMode eq 3 goes to copies of them: 6 carries on from branch 0
    // and 7 from branch 5.
    t().parseOrCondition(alternatives, map, 0);
    EXPECT_EQ((Branches{{0, "((a eq 1)&&(captureMode eq 1))"},
                        {5, "((b eq 2)&&(captureMode eq 1))"},
                        {6, "((a eq 1)&&(captureMode eq 3))"},
                        {7, "((b eq 2)&&(captureMode eq 3))"}}),
              rendered(map));
    DizAlgoTraversal::freeBranchRecords(map);
    for (ConditionTreeNode* n : {first, second, alternatives}) DizPreviewDecisionJson::freeConditionTree(&n);
}

// The value type matters for gt, lt and egt's counterparts: gt turns into elt for integers but
// into lt for float and double. So a negated cameraId gt 2 includes 2, while a negated zoomRatio
// gt 2.0 does not include 2.0.
TEST(TraversalNegation, OperatorOfEachValueType) {
    struct Case {
        const char* op;
        const char* floating;
        const char* other;
    } cases[] = {
        {"eq", "not_eq", "not_eq"}, {"not_eq", "eq", "eq"}, {"gt", "lt", "elt"}, {"lt", "gt", "egt"},
        {"egt", "lt", "lt"},        {"elt", "gt", "gt"},    {"and", "", ""},     {"EQ", "", ""},
    };
    const ConditionValType floating[] = {CONDITION_VAL_FLOAT, CONDITION_VAL_DOUBLE};
    const ConditionValType others[] = {CONDITION_VAL_INT32, CONDITION_VAL_INT64, CONDITION_VAL_BOOL,
                                       CONDITION_VAL_STRING, CONDITION_VAL_OTHER};
    for (const Case& c : cases) {
        for (ConditionValType t : floating) EXPECT_EQ(c.floating, DizAlgoTraversal::operatorOpposite(c.op, t)) << c.op;
        for (ConditionValType t : others) EXPECT_EQ(c.other, DizAlgoTraversal::operatorOpposite(c.op, t)) << c.op;
    }
}

// The operator is held in several fields that have to change together: a relation's name and its
// enum value, a group's name and its logical symbol. For example, cameraId lt 1 becomes egt in
// both name and enum. A negated "not" becomes a plain "and" group, since the two negations cancel
// out.
TEST(TraversalNegation, NodesInPlace) {
    struct Case {
        ConditionData part;
        const char* opt;
        const char* logic;
        DizRelOp op;
    } cases[] = {
        {group("and"), "or", "||", DizRelOp::None},
        {group("or"), "and", "&&", DizRelOp::None},
        {group("not"), "and", "&&", DizRelOp::None},
        {group("xor"), "xor", "&&", DizRelOp::None},
        {relationF("zoomRatio", "gt", 2.0f), "lt", "", DizRelOp::Lt},
        {relation("cameraId", "lt", 1), "egt", "", DizRelOp::Egt},
    };
    for (const Case& c : cases) {
        AlgoTraversalConditionNode n(c.part, {});
        DizAlgoTraversal::conditionOpposite(&n);
        EXPECT_EQ(c.opt, n.data.operatorName) << c.part.operatorName;
        EXPECT_EQ(c.logic, n.data.logicalSymbol) << c.part.operatorName;
        EXPECT_EQ(c.op, n.data.op) << c.part.operatorName;
    }
    // Passes if the call returns with a null node; there is no result to compare.
    DizAlgoTraversal::conditionOpposite(nullptr);
}

TEST_F(TraversalTrees, CopiesRenderingAndInsertion) {
    // The copy leaves the root's siblings behind and takes every descendant's.
    ConditionTreeNode* tree =
        build(grp("and", {leafF("zoomRatio", "gt", 2.0f), grp("or", {leaf("captureMode", "eq", 1), leaf("captureMode", "eq", 3)})}));
    tree->nextSibling = build(leaf("ignored", "eq", 9));
    AlgoTraversalConditionNode* copy = DizAlgoTraversal::copyConditionTree(tree, 0, 0);
    EXPECT_EQ(nullptr, copy->nextSibling);
    EXPECT_EQ("((zoomRatio gt 2.000000)&&((captureMode eq 1)||(captureMode eq 3)))", render(copy));
    // The second argument asks for a negated copy. The outer "and" becomes "or", the inner "or"
    // becomes "and", and gt on the float zoomRatio becomes lt. The source stays as it was and is
    // used again below.
    AlgoTraversalConditionNode* negated = DizAlgoTraversal::copyConditionTree(copy, 1, 0);
    EXPECT_EQ("((zoomRatio lt 2.000000)||((captureMode not_eq 1)&&(captureMode not_eq 3)))", render(negated));
    {
        LogMasksOn masks;
        LogCapture cap;
        // Both parsed trees and traversal copies are passed to this function, so the cast states
        // which kind the null stands for.
        EXPECT_EQ(nullptr, DizAlgoTraversal::copyConditionTree(static_cast<ConditionTreeNode*>(nullptr), 0, 0));
        EXPECT_EQ(1u, linesAt(cap.take(), "ERROR", "headNode is null"));
    }
    // The one-line form goes to the log at info level; a null node renders nothing.
    {
        LogMasksOn masks;
        LogCapture cap;
        DizAlgoTraversal::printConditionTree(copy);
        EXPECT_EQ(1u, linesAt(cap.take(), "INFO", "((zoomRatio gt 2.000000)&&((captureMode eq 1)||(captureMode eq 3)))"));
    }
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [] { DizAlgoTraversal::printConditionTree(nullptr); }));
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [] { EXPECT_EQ("", render(nullptr)); }));

    // Pieces that do not fit are dropped whole; the closing parenthesis needs two free bytes.
    ConditionTreeNode* small = build(grp("and", {leafF("zoomRatio", "gt", 2.0f)}));
    AlgoTraversalConditionNode* smallCopy = DizAlgoTraversal::copyConditionTree(small, 0, 0);
    EXPECT_EQ("()", render(smallCopy, 4));
    EXPECT_EQ("((zoomRatio)", render(smallCopy, 14));
    // The full text has 25 characters and needs a size of 27. At 26 the group's closing
    // parenthesis no longer fits, so the text ends after the condition's own.
    EXPECT_EQ("((zoomRatio gt 2.000000))", render(smallCopy, 27));
    EXPECT_EQ("((zoomRatio gt 2.000000)", render(smallCopy, 26));
    // The operator, the value and the condition's closing parenthesis go in as one piece of 13
    // characters. One byte less than before drops all of it, and the parenthesis that remains is
    // the group's.
    EXPECT_EQ("((zoomRatio)", render(smallCopy, 25));
    DizPreviewDecisionJson::freeConditionTree(&small);

    // An equality inserted after a node takes over its sibling.
    AlgoTraversalConditionNode* first = copy->firstChild;
    AlgoTraversalConditionNode* after = first->nextSibling;
    // The new node has to take over the old sibling link; otherwise the conditions after the
    // insertion point would fall out of the tree.
    t().addEqConditionNode(first, "cameraId", 1);
    EXPECT_EQ(after, first->nextSibling->nextSibling);
    // The variable name is the second part of the field, so code that looks up a condition's
    // variable reads index 1.
    EXPECT_EQ("cameraId", first->nextSibling->data.relation.fieldParts[1]);
    EXPECT_EQ("((zoomRatio gt 2.000000)&&(cameraId eq 1)&&((captureMode eq 1)||(captureMode eq 3)))", render(copy));

    DizPreviewDecisionJson::freeConditionTree(&tree);
    // copy, negated and smallCopy are not freed by name anywhere in this test: the node record
    // holds them, and this reset releases them.
    DizAlgoTraversal::resetProcessState();
    EXPECT_EQ(0u, outstandingTraversalObjects()) << DIZMemTrace::report(DIZMemTrace::Kind::Object);
}

// Only conditions on the branch variables split a group.
TEST_F(TraversalTrees, GroupsOnBranchVariablesNeedSplitting) {
    struct Case {
        const char* name;
        Cond condition;
        bool need;
    } cases[] = {
        {"branch variable", leafF("zoomRatio", "gt", 2.0f), true},
        {"other variable", leaf("faceNum", "eq", 1), false},
        {"group with one on a branch variable", grp("and", {leaf("faceNum", "eq", 1), leaf("cameraId", "eq", 0)}), true},
        {"group without", grp("or", {leaf("faceNum", "eq", 1), leaf("iso", "gt", 100)}), false},
    };
    for (const Case& c : cases) {
        ConditionTreeNode* tree = build(c.condition);
        LogMasksOn masks;
        // A new capture for each case keeps log lines of earlier cases out of the count.
        LogCapture cap;
        EXPECT_EQ(c.need, DizAlgoTraversal::isNeedBranch(tree)) << c.name;
        // A group that needs splitting logs one line in total, not one for the condition and
        // another for the group around it.
        EXPECT_EQ(c.need ? 1u : 0u, linesAt(cap.take(), "DEBUG", "needBranch")) << c.name;
        DizPreviewDecisionJson::freeConditionTree(&tree);
    }
    EXPECT_EQ(1u, nullNodeLines("INFO", [] { EXPECT_FALSE(DizAlgoTraversal::isNeedBranch(nullptr)); }));
}

TEST(TraversalTables, CameraOfCaptureModes) {
    const std::map<int32_t, int32_t> expected = {
        {0, 0},  {1, 1},  {2, 0},  {3, 1},  {4, 0},  {5, 1},  {6, 0},  {7, 0},  {8, 2},  {9, 2},
        {10, 2}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 2}, {17, 0}, {18, 0}, {19, 0},
        {20, 0}, {21, 2}, {22, 0}, {23, 0}, {24, 2}, {25, 0}, {26, 0}, {27, 0}, {28, 0}, {29, 0},
        {30, 2}, {31, 0}, {32, 2}, {35, 0}, {36, 0},
    };
    // The range goes past both ends of the table and covers the gap at 33 and 34, so unknown modes
    // are checked as well as known ones.
    for (int32_t mode = -1; mode <= 40; ++mode) {
        // -7 is not a camera in the table, so finding it afterwards proves that an unknown mode
        // leaves the output untouched. A caller has to look at the return value before using the
        // camera.
        int32_t camera = -7;
        const auto it = expected.find(mode);
        EXPECT_EQ(it != expected.end(), DizAlgoTraversal::capModeCameraId(mode, &camera)) << mode;
        EXPECT_EQ(it != expected.end() ? it->second : -7, camera) << mode;
    }
}

}  // namespace
