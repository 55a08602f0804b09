// Comparison and merging of conditions on one variable: every operator pair of each value type,
// the lists a merged node keeps, and the satisfaction tests built on the comparison.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DizAlgoTraversal.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

// A relational part on "v" of the given type holding x.
ConditionData typed(const std::string& op, ConditionValType type, double x, const std::string& field = "v") {
    // relation() fixes the field and operator; the constant is then overwritten through a
    // reference into d, so every value member carries x in its own form and the type tag alone
    // tells the number types apart.
    ConditionData d = relation(field, op, 0);
    ConditionVal& c = d.relation.constant;
    c.type = type;
    // Converting a double outside the int32 range is undefined in C++, so such values become 0
    // here. 5e9 and 6e9 therefore both get int32Val 0 while their int64Val differ, which lets a
    // test see whether the 64-bit member is really read.
    c.int32Val = x >= INT32_MIN && x <= INT32_MAX ? static_cast<int32_t>(x) : 0;
    // This conversion has no range check, so x must fit in an int64. A fraction is cut off: 5.05
    // gives 5, which is why the tolerance tests use the float and double types.
    c.int64Val = static_cast<int64_t>(x);
    c.floatVal = static_cast<float>(x);
    c.doubleVal = x;
    // Any nonzero x becomes true, so 1 and 2 are different integers but the same bool. The
    // exclusion cases on "b" rely on this.
    c.boolVal = x != 0;
    return d;
}

// String conditions share the field "s", so two of them merged into one map meet in the same
// entry. The number passed to relation() is a placeholder; the type tag and stringVal carry the
// value.
ConditionData text(const std::string& op, const std::string& s) {
    ConditionData d = relation("s", op, 0);
    d.relation.constant.type = CONDITION_VAL_STRING;
    d.relation.constant.stringVal = s;
    return d;
}

// gtest builds a new fixture for each test, so the map and the key list start empty every time,
// while inside one test they build up from merge to merge. The traversal object under test comes
// from the shared base through t().
class TraversalCompare : public ::testing::Test, public TraversalTest {
protected:
    // The order of the arguments matters, because the answer says which side survives: lt 5
    // against lt 7 gives 1, and lt 5 against lt 3 gives 2. Both nodes are locals without lists and
    // vanish on return, so a test that inspects what a comparison wrote must build its own nodes.
    int compare(const ConditionData& first, const ConditionData& second) {
        AlgoTraversalConditionNode a(first, {}), b(second, {});
        return t().compareRelationCondition(&a, &b);
    }
    // Merges a condition into the map; the map's nodes are released with the test.
    int merge(const ConditionData& d) {
        // The node lives on the stack and is gone when merge returns, so the map must hold nodes
        // of its own. MapMergeRecordsChangedKeys checks that the stored pointer differs from the
        // one passed in.
        AlgoTraversalConditionNode n(d, {});
        return t().compareConditionMap(&n, map, keys, true);
    }
    // The map's nodes have to be released before the count is taken. In the other order each entry
    // still in the map would be reported as outstanding. This also cleans up after a test that
    // stopped early at a failed ASSERT.
    void TearDown() override {
        DizAlgoTraversal::clearConditionMap(map);
        EXPECT_EQ(0u, outstandingTraversalObjects());
    }

    // A second merge on the same variable is compared with what the first one left here, so the
    // sequence of merges within a test is part of what is tested.
    AlgoTraversalConditionMap map;
    std::vector<std::string> keys;
};

// a = 5 against b = 3, 5, 7, without lists: the codes for integer and floating values.
TEST_F(TraversalCompare, EveryOperatorPairOfTheNumericTypes) {
    // The three columns stand for b = 3, 5 and 7. 0 means the conditions contradict each other, 1
    // that the first still stands, 2 that the second takes over. For gt against gt the row is {1,
    // 1, 2}: above 5 already implies above 3 and above 5, while above 7 is the tighter bound and
    // wins.
    struct Case {
        const char* first;
        const char* second;
        int integer[3];
        // The floating column differs from the integer one in three pairs: eq with not_eq, not_eq
        // with eq, and not_eq with not_eq. There it holds 0 for each value of b.
        int floating[3];
    } cases[] = {
        {"eq", "eq", {0, 1, 0}, {0, 1, 0}},          {"eq", "not_eq", {1, 0, 1}, {0, 0, 0}},
        {"eq", "lt", {0, 0, 1}, {0, 0, 1}},          {"eq", "gt", {1, 0, 0}, {1, 0, 0}},
        {"eq", "elt", {0, 1, 1}, {0, 1, 1}},         {"eq", "egt", {1, 1, 0}, {1, 1, 0}},
        {"not_eq", "eq", {2, 0, 2}, {0, 0, 0}},      {"not_eq", "not_eq", {1, 1, 1}, {0, 0, 0}},
        {"not_eq", "lt", {2, 2, 2}, {2, 2, 2}},      {"not_eq", "gt", {2, 2, 2}, {2, 2, 2}},
        {"not_eq", "elt", {2, 2, 2}, {2, 2, 2}},     {"not_eq", "egt", {2, 2, 2}, {2, 2, 2}},
        {"lt", "eq", {2, 0, 0}, {2, 0, 0}},          {"lt", "not_eq", {1, 1, 1}, {1, 1, 1}},
        {"lt", "lt", {2, 1, 1}, {2, 1, 1}},          {"lt", "elt", {2, 1, 1}, {2, 1, 1}},
        {"lt", "gt", {1, 0, 0}, {1, 0, 0}},          {"lt", "egt", {1, 0, 0}, {1, 0, 0}},
        {"elt", "eq", {2, 2, 0}, {2, 2, 0}},         {"elt", "not_eq", {1, 1, 1}, {1, 1, 1}},
        {"elt", "lt", {2, 1, 1}, {2, 1, 1}},         {"elt", "elt", {2, 1, 1}, {2, 1, 1}},
        {"elt", "gt", {1, 0, 0}, {1, 0, 0}},         {"elt", "egt", {1, 0, 0}, {1, 0, 0}},
        {"gt", "eq", {0, 0, 2}, {0, 0, 2}},          {"gt", "not_eq", {1, 1, 1}, {1, 1, 1}},
        {"gt", "lt", {0, 0, 1}, {0, 0, 1}},          {"gt", "elt", {0, 0, 1}, {0, 0, 1}},
        {"gt", "gt", {1, 1, 2}, {1, 1, 2}},          {"gt", "egt", {1, 1, 2}, {1, 1, 2}},
        {"egt", "eq", {0, 2, 2}, {0, 2, 2}},         {"egt", "not_eq", {1, 1, 1}, {1, 1, 1}},
        {"egt", "lt", {0, 0, 1}, {0, 0, 1}},         {"egt", "elt", {0, 0, 1}, {0, 0, 1}},
        {"egt", "gt", {1, 1, 2}, {1, 1, 2}},         {"egt", "egt", {1, 1, 2}, {1, 1, 2}},
        {"and", "eq", {0, 0, 0}, {0, 0, 0}},         {"eq", "", {0, 0, 0}, {0, 0, 0}},
    };
    const ConditionValType types[] = {CONDITION_VAL_INT32, CONDITION_VAL_INT64, CONDITION_VAL_FLOAT,
                                      CONDITION_VAL_DOUBLE};
    // One value below, one equal to and one above a = 5. The steps of 2 are far wider than the
    // floating tolerance, so these rows give clear-cut answers and closeness is tested on its own
    // after the loops.
    const double bs[] = {3, 5, 7};
    for (ConditionValType type : types) {
        const bool floating = type == CONDITION_VAL_FLOAT || type == CONDITION_VAL_DOUBLE;
        for (const Case& c : cases) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(floating ? c.floating[i] : c.integer[i],
                          compare(typed(c.first, type, 5), typed(c.second, type, bs[i])))
                    << "type " << type << ": " << c.first << " 5 vs " << c.second << " " << bs[i];
            }
        }
    }
    // The first node's type decides; an unknown type contradicts everything.
    EXPECT_EQ(0, compare(typed("eq", CONDITION_VAL_OTHER, 5), typed("eq", CONDITION_VAL_OTHER, 5)));
    // Floating values match within a tolerance: 5.0 and 5.05 count as equal, 5.0 and 5.2 on the
    // next line do not.
    EXPECT_EQ(1, compare(typed("eq", CONDITION_VAL_FLOAT, 5.0), typed("eq", CONDITION_VAL_FLOAT, 5.05)));
    EXPECT_EQ(0, compare(typed("eq", CONDITION_VAL_FLOAT, 5.0), typed("eq", CONDITION_VAL_FLOAT, 5.2)));
    // Below 5.0 and above 4.95 leaves a real gap, but one of only 0.05, which counts as no gap at
    // all, so the pair contradicts. The float range test further down uses 4.8 and 5.0, and that
    // gap of 0.2 is accepted.
    EXPECT_EQ(0, compare(typed("lt", CONDITION_VAL_DOUBLE, 5.0), typed("gt", CONDITION_VAL_DOUBLE, 4.95)));
}

TEST_F(TraversalCompare, BoolAndStringValues) {
    // Being true and not being false are the same statement, so the two agree although operator
    // and value both differ.
    EXPECT_EQ(1, compare(typed("eq", CONDITION_VAL_BOOL, 1), typed("not_eq", CONDITION_VAL_BOOL, 0)));
    EXPECT_EQ(0, compare(typed("eq", CONDITION_VAL_BOOL, 1), typed("eq", CONDITION_VAL_BOOL, 0)));
    EXPECT_EQ(1, compare(typed("eq", CONDITION_VAL_BOOL, 1), typed("eq", CONDITION_VAL_BOOL, 1)));
    // Ordering operators have no meaning for bool values and give 0.
    EXPECT_EQ(0, compare(typed("lt", CONDITION_VAL_BOOL, 1), typed("gt", CONDITION_VAL_BOOL, 1)));

    // The selected mode decides how strings are remembered. In mode 0 a compatible pair adds
    // operator_value tokens such as "eq_a" and "gt_b", without removing duplicates. In mode 1 two
    // not_eq conditions collect their bare values, as in {"a", "b"}, and the other pairs leave the
    // list as it was.
    struct Case {
        int selected;
        ConditionData first;
        ConditionData second;
        int expected;
        std::vector<std::string> list;  // the first's string list afterwards
        // The default lets most rows leave this out; they then start from an empty list.
        std::vector<std::string> held = {};  // the first's string list before
    } cases[] = {
        {0, text("eq", "a"), text("not_eq", "a"), 0, {}},
        {0, text("lt", "a"), text("egt", "a"), 0, {}},
        {0, text("gt", "a"), text("elt", "a"), 0, {}},
        {0, text("eq", "a"), text("gt", "b"), 1, {"eq_a", "gt_b"}},
        {0, text("eq", "a"), text("eq", "b"), 0, {}},
        {0, text("eq", "a"), text("eq", "a"), 1, {"eq_a", "eq_a"}},
        {1, text("not_eq", "a"), text("eq", "b"), 2, {}},
        {1, text("not_eq", "a"), text("eq", "a"), 0, {}},
        {1, text("not_eq", "a"), text("not_eq", "b"), 1, {"a", "b"}},
        // Excluded by a merged "not_eq": the equality cannot hold; another value can.
        {1, text("not_eq", "a"), text("eq", "b"), 0, {"a", "b"}, {"a", "b"}},
        {1, text("not_eq", "a"), text("eq", "c"), 2, {"a", "b"}, {"a", "b"}},
        {1, text("eq", "a"), text("eq", "b"), 0, {}},
        {1, text("eq", "a"), text("gt", "b"), 1, {}},
    };
    for (const Case& c : cases) {
        // The mode stays set on the object behind t(), so each row sets it before comparing. For
        // the same reason it is put back to 0 after the loop, whose last row leaves it at 1.
        t().mCaseSelected = c.selected;
        AlgoTraversalConditionNode a(c.first, {}), b(c.second, {});
        // The list is seeded before the comparison because the held values change the answer:
        // not_eq a against eq b gives 2 on an empty list but 0 once "b" is among the excluded
        // values.
        a.stringValList = c.held;
        EXPECT_EQ(c.expected, t().compareRelationCondition(&a, &b))
            << c.selected << ": " << c.first.operatorName << " vs " << c.second.operatorName;
        EXPECT_EQ(c.list, a.stringValList) << c.selected << ": " << c.first.operatorName;
    }

    // With tokens held: an equality turns the node into that equality, a conflicting one ends it.
    t().mCaseSelected = 0;
    AlgoTraversalConditionNode held(text("not_eq", "a"), {});
    held.stringValList = {"not_eq_a", "gt_c"};
    AlgoTraversalConditionNode eqB(text("eq", "b"), {});
    // A result of 1 does not mean the node is untouched. Here it takes over the operator and value
    // of the equality, as the next lines check.
    EXPECT_EQ(1, t().compareRelationCondition(&held, &eqB));
    EXPECT_EQ("eq", held.data.operatorName);
    EXPECT_EQ("b", held.data.relation.constant.stringVal);
    // The new token goes to the end and the earlier ones stay, so the list is a history of the
    // merged conditions and not just the current one.
    EXPECT_EQ((std::vector<std::string>{"not_eq_a", "gt_c", "eq_b"}), held.stringValList);
    AlgoTraversalConditionNode eqD(text("eq", "d"), {});
    // This answer depends on the step before: held is now eq b, and a value cannot be both b and
    // d. The not_eq b check that follows contradicts for the same reason, so these comparisons
    // cannot be reordered.
    EXPECT_EQ(0, t().compareRelationCondition(&held, &eqD));
    AlgoTraversalConditionNode notB(text("not_eq", "b"), {});
    EXPECT_EQ(0, t().compareRelationCondition(&held, &notB));
}

// Merges into one map entry, in order: each step's code, then what the entry holds.
TEST_F(TraversalCompare, MergedEntriesKeepTheirLists) {
    // In these steps 4 means the variable had no entry yet, 1 that the entry was kept, possibly
    // tightened, 2 that the new condition took it over, 3 that an int64 range was narrowed, and 0
    // a contradiction.
    struct Step {
        const char* op;
        double value;
        int expected;
    };
    struct Case {
        const char* name;
        ConditionValType type;
        std::vector<Step> steps;
        std::function<void(const AlgoTraversalConditionNode&)> check;
    } cases[] = {
        {"int64 range formed, narrowed, then an equality inside it",
         CONDITION_VAL_INT64,
         {{"gt", 3, 4}, {"lt", 9, 1}, {"gt", 5, 3}, {"eq", 5, 0}, {"eq", 9, 0}},
         [](const AlgoTraversalConditionNode& e) {
             // gt 3 and lt 9 form the range 3 to 9, and gt 5 raises the low end to 5. Both ends
             // are strict, so eq 5 and eq 9 are refused and leave the range as it is. The entry's
             // own constant follows the low end.
             EXPECT_EQ((std::vector<int64_t>{5, 9}), e.int64ValList);
             EXPECT_EQ(5, e.data.relation.constant.int64Val);
             EXPECT_EQ("gt", e.data.operatorName);
         }},
        {"int64 equality replaces the range", CONDITION_VAL_INT64, {{"gt", 3, 4}, {"lt", 9, 1}, {"eq", 7, 2}},
         [](const AlgoTraversalConditionNode& e) {
             // 7 lies strictly between 3 and 9, so the equality is the tighter statement. It
             // replaces both operator and value, hence the code 2.
             EXPECT_EQ("eq", e.data.operatorName);
             EXPECT_EQ(7, e.data.relation.constant.int64Val);
         }},
        {"not-equal values collect, a bound inherits them",
         CONDITION_VAL_INT32,
         {{"not_eq", 3, 4}, {"not_eq", 9, 1}, {"eq", 9, 0}, {"eq", 3, 0}, {"lt", 5, 2}},
         [](const AlgoTraversalConditionNode& e) {
             // eq 9 and eq 3 are refused because both values were collected as excluded. lt 5 then
             // takes over the entry but must not lose those exclusions, so they move into
             // excludeValList. 9 is carried along too, although lt 5 already rules it out.
             EXPECT_EQ("lt", e.data.operatorName);
             EXPECT_EQ((std::vector<int32_t>{3, 9}), e.excludeValList);
         }},
        {"not-equal values, then an allowed equality", CONDITION_VAL_INT32,
         {{"not_eq", 3, 4}, {"not_eq", 9, 1}, {"eq", 5, 2}},
         [](const AlgoTraversalConditionNode& e) { EXPECT_EQ(5, e.data.relation.constant.int32Val); }},
        {"int64 list against a bound", CONDITION_VAL_INT64, {{"not_eq", 3, 4}, {"not_eq", 9, 1}, {"gt", 5, 2}},
         [](const AlgoTraversalConditionNode& e) { EXPECT_EQ((std::vector<int32_t>{3, 9}), e.excludeValList); }},
        {"a bound excludes a merged not-equal", CONDITION_VAL_INT32,
         {{"egt", 5, 4}, {"not_eq", 7, 1}, {"eq", 7, 0}, {"eq", 5, 2}},
         [](const AlgoTraversalConditionNode& e) { EXPECT_EQ("eq", e.data.operatorName); }},
        {"strictness moves to the node", CONDITION_VAL_INT32, {{"egt", 5, 4}, {"gt", 5, 1}},
         [](const AlgoTraversalConditionNode& e) {
             // gt 5 is tighter than egt 5 at the same value, so the entry keeps its constant and
             // changes its operator, with code 1 and not 2. The operator is held twice, as text
             // and as an enum value, and both must change together or later comparisons could
             // disagree.
             EXPECT_EQ("gt", e.data.operatorName);
             EXPECT_EQ(DizRelOp::Gt, e.data.op);
         }},
        {"strictness moves to the node, less-than side", CONDITION_VAL_INT32, {{"elt", 5, 4}, {"lt", 5, 1}},
         [](const AlgoTraversalConditionNode& e) {
             // This mirrors the case above for upper bounds: elt 5 becomes lt 5 in both forms of
             // the operator.
             EXPECT_EQ("lt", e.data.operatorName);
             EXPECT_EQ(DizRelOp::Lt, e.data.op);
         }},
        {"a stricter bound stays", CONDITION_VAL_INT32, {{"gt", 5, 4}, {"egt", 5, 1}},
         [](const AlgoTraversalConditionNode& e) { EXPECT_EQ("gt", e.data.operatorName); }},
        {"range ends: egt admits its low end", CONDITION_VAL_INT32, {{"egt", 3, 4}, {"lt", 9, 1}, {"eq", 9, 0}, {"eq", 3, 2}},
         [](const AlgoTraversalConditionNode& e) { EXPECT_EQ(3, e.data.relation.constant.int32Val); }},
        {"range ends: lt refuses its low end", CONDITION_VAL_INT32, {{"lt", 9, 4}, {"gt", 3, 1}, {"eq", 3, 0}, {"eq", 5, 2}},
         [](const AlgoTraversalConditionNode& e) { EXPECT_EQ(5, e.data.relation.constant.int32Val); }},
        {"range ends: a greater bound at the high end contradicts", CONDITION_VAL_INT32,
         {{"lt", 9, 4}, {"gt", 3, 1}, {"gt", 9, 0}, {"gt", 5, 1}},
         [](const AlgoTraversalConditionNode& e) { EXPECT_EQ((std::vector<int32_t>{5, 9}), e.int32ValList); }},
        {"float range", CONDITION_VAL_FLOAT, {{"lt", 5.0, 4}, {"gt", 4.8, 1}},
         [](const AlgoTraversalConditionNode& e) { EXPECT_EQ((std::vector<float>{4.8f, 5.0f}), e.floatValList); }},
        {"float not-equal truncated into the bound's exclusions", CONDITION_VAL_FLOAT, {{"not_eq", 3.5, 4}, {"gt", 1.0, 2}},
         [](const AlgoTraversalConditionNode& e) { EXPECT_EQ((std::vector<int32_t>{3}), e.excludeValList); }},
        {"double not-equal below the int32 range saturates", CONDITION_VAL_DOUBLE, {{"not_eq", -1e12, 4}, {"lt", 0, 2}},
         [](const AlgoTraversalConditionNode& e) {
             // Exclusions are kept as int32 even when the entry's type is wider. typed() leaves
             // int32Val at 0 for -1e12, so INT32_MIN can only come from converting the double
             // itself and clamping it to the range.
             EXPECT_EQ((std::vector<int32_t>{INT32_MIN}), e.excludeValList);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // typed() defaults to the field "v", so every step of a case lands in the same entry. The
        // steps must run in the order listed, since each expected code assumes the state left by
        // the one before.
        for (const Step& s : c.steps) EXPECT_EQ(s.expected, merge(typed(s.op, c.type, s.value))) << s.op << " " << s.value;
        // This has to stop the test on failure, because the next line dereferences the first
        // entry.
        ASSERT_EQ(1u, map.size());
        c.check(*map.begin()->second);
        // Without this the next case would meet the old entry, and its first step would no longer
        // give 4.
        DizAlgoTraversal::clearConditionMap(map);
    }
}

TEST_F(TraversalCompare, MapMergeRecordsChangedKeys) {
    // A null condition gives 1 and adds nothing: the first cameraId merge after it still finds no
    // entry and gives 4.
    EXPECT_EQ(1, t().compareConditionMap(nullptr, map));
    EXPECT_EQ(4, merge(relation("cameraId", "eq", 1)));
    EXPECT_EQ(1, merge(relation("cameraId", "eq", 1)));
    EXPECT_EQ(4, merge(relation("com.tavro.x->y", "gt", 1)));  // keyed by its variable
    EXPECT_EQ(4, merge(group("and")));
    // Groups have no variable and share the empty key, so "or" is compared with the "and" stored
    // just before and contradicts it.
    EXPECT_EQ(0, merge(group("or")));
    // Only the three merges that gave 4 are listed. The repeated cameraId and the refused "or"
    // changed nothing and add no key.
    EXPECT_EQ((std::vector<std::string>{"cameraId", "y", ""}), keys);
    EXPECT_EQ(1u, map.count("y"));

    // With the last argument false the entry is still created, as the 4 shows, but its key is not
    // reported to the caller.
    std::vector<std::string> unrecorded;
    AlgoTraversalConditionNode n(relation("zoom", "eq", 2), {});
    EXPECT_EQ(4, t().compareConditionMap(&n, map, unrecorded, false));
    EXPECT_TRUE(unrecorded.empty());
    EXPECT_EQ(0, n.data.relation.constant.type);  // the condition itself is not taken
    EXPECT_NE(&n, map["zoom"]);
}

TEST_F(TraversalCompare, SatisfactionTests) {
    merge(relation("v", "gt", 7));
    // expected tells whether what the map knows about the variable satisfies the condition. With v
    // above 7 on record, gt 5 follows and gt 9 does not. egt 5 would follow too, but an entry
    // without lists is matched under its own operator only.
    struct MapCase {
        ConditionData condition;
        bool expected;
    } mapCases[] = {
        {relation("v", "egt", 5), false},  // other operator, no lists
        {relation("v", "gt", 5), true},
        {relation("v", "gt", 9), false},
        {relation("w", "gt", 5), false},  // no entry
    };
    for (const MapCase& c : mapCases) {
        ConditionTreeNode node(c.condition, nullptr);
        EXPECT_EQ(c.expected, t().handleConditionByRetOpt(map, &node)) << c.condition.operatorName << " "
                                                                        << c.condition.relation.constant.int32Val;
    }
    // An entry that holds a list (a range, or only exclusions) is compared under another operator.
    merge(relation("r", "gt", 3));
    merge(relation("r", "lt", 9));  // the range [3, 9]
    merge(relation("x", "gt", 3));
    merge(relation("x", "not_eq", 5));  // x's exclusions: 5
    // These checks secure the starting point. If the lists had not been built, the cases below
    // would take the path for entries without lists and prove nothing about ranges or exclusions.
    ASSERT_EQ((std::vector<int32_t>{3, 9}), map["r"]->int32ValList);
    ASSERT_EQ((std::vector<int32_t>{5}), map["x"]->excludeValList);
    // With a list the question is whether the two can hold together, not whether one implies the
    // other. The range 3 to 9 overlaps lt 5, so that passes although 8 would break it; nothing
    // above 3 is below 2, so lt 2 fails.
    const MapCase listCases[] = {
        {relation("r", "lt", 5), true},
        {relation("r", "lt", 2), false},
        {relation("x", "not_eq", 7), true},
    };
    for (const MapCase& c : listCases) {
        ConditionTreeNode node(c.condition, nullptr);
        EXPECT_EQ(c.expected, t().handleConditionByRetOpt(map, &node)) << c.condition.operatorName << " "
                                                                        << c.condition.relation.constant.int32Val;
    }
    merge(relation("n", "not_eq", 3));
    // Knowing that n is not 3 confirms the same exclusion but says nothing about 4, so the second
    // look-up is false.
    ConditionTreeNode same(relation("n", "not_eq", 3), nullptr), other(relation("n", "not_eq", 4), nullptr);
    EXPECT_TRUE(t().handleConditionByRetOpt(map, &same));
    EXPECT_FALSE(t().handleConditionByRetOpt(map, &other));
    // Two exclusions compare in the entry's value type; a float or double pair always agrees.
    merge(typed("not_eq", CONDITION_VAL_INT64, 5e9, "l"));
    merge(typed("not_eq", CONDITION_VAL_BOOL, 1, "b"));
    merge(text("not_eq", "night"));
    merge(typed("not_eq", CONDITION_VAL_FLOAT, 1.5, "f"));
    merge(typed("not_eq", CONDITION_VAL_DOUBLE, 1.5, "d"));
    // The entry for "n" shows whose type counts: the condition is tagged float, and a float pair
    // would agree, yet the stored type is int32, so 3 is compared with 4 and the answer is false.
    const MapCase exclusionCases[] = {
        {typed("not_eq", CONDITION_VAL_INT64, 5e9, "l"), true},
        {typed("not_eq", CONDITION_VAL_INT64, 6e9, "l"), false},  // equal as int32 (both out of range)
        {typed("not_eq", CONDITION_VAL_BOOL, 2, "b"), true},      // other int32, same bool
        {typed("not_eq", CONDITION_VAL_BOOL, 0, "b"), false},
        {text("not_eq", "night"), true},
        {text("not_eq", "day"), false},
        {typed("not_eq", CONDITION_VAL_FLOAT, 2.5, "f"), true},
        {typed("not_eq", CONDITION_VAL_DOUBLE, 2.5, "d"), true},
        {typed("not_eq", CONDITION_VAL_FLOAT, 4, "n"), false},  // "n" holds an int32 3
    };
    for (const MapCase& c : exclusionCases) {
        ConditionTreeNode node(c.condition, nullptr);
        EXPECT_EQ(c.expected, t().handleConditionByRetOpt(map, &node))
            << c.condition.relation.fieldParts[1] << " " << c.condition.relation.constant.int64Val << " "
            << c.condition.relation.constant.stringVal;
    }
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] { EXPECT_FALSE(t().handleConditionByRetOpt(map, nullptr)); }));
    // The look-ups above must only read the map; v still holds the 7 it was given at the start.
    EXPECT_EQ(7, map["v"]->data.relation.constant.int32Val);  // the entry is not changed

    // A node against subtrees: other variables never conflict; a "not" inverts the flag.
    AlgoTraversalConditionNode node(relation("v", "elt", 5), {});
    AlgoTraversalConditionNode elsewhere(relation("w", "gt", 100), {});
    AlgoTraversalConditionNode notGroup(group("not"), {});
    AlgoTraversalConditionNode gt5(relation("v", "gt", 5), {});
    // The trees here are linked by hand from locals. gt5 is an only child for now, and its
    // nextSibling stays null throughout, so it can later also end the children of andGroup.
    notGroup.firstChild = &gt5;
    EXPECT_TRUE(t().conditionListCompare(&node, &elsewhere, 0));
    EXPECT_TRUE(t().conditionListCompare(&node, &notGroup, 0));
    // elt 5 and gt 5 contradict, so under one "not" the answer is true, as the line above shows.
    // Starting with the flag already at 1, the "not" turns it back to 0 and the plain
    // contradiction gives false.
    EXPECT_FALSE(t().conditionListCompare(&node, &notGroup, 1));
    AlgoTraversalConditionNode andGroup(group("and"), {});
    AlgoTraversalConditionNode lt9(relation("v", "lt", 9), {});
    andGroup.firstChild = &lt9;
    lt9.nextSibling = &gt5;
    EXPECT_FALSE(t().conditionListCompare(&node, &andGroup, 0));  // elt 5 against gt 5 contradicts
    // The node is the first of each comparison: lt 5 against lt 9 gives 1, lt 9 against lt 5 gives 2.
    AlgoTraversalConditionNode lt5(relation("v", "lt", 5), {});
    AlgoTraversalConditionNode lt9Group(group("and"), {});
    AlgoTraversalConditionNode lt9Child(relation("v", "lt", 9), {});
    lt9Group.firstChild = &lt9Child;
    EXPECT_TRUE(t().conditionListCompare(&lt5, &lt9Group, 0));
    AlgoTraversalConditionNode lt9Node(relation("v", "lt", 9), {});
    AlgoTraversalConditionNode lt5Group(group("and"), {});
    AlgoTraversalConditionNode lt5Child(relation("v", "lt", 5), {});
    lt5Group.firstChild = &lt5Child;
    // Only 1 counts as satisfied here. The 2 means lt 5 demands more than lt 9 promises: a value
    // of 7 would pass the node and fail the child.
    EXPECT_FALSE(t().conditionListCompare(&lt9Node, &lt5Group, 0));
    AlgoTraversalConditionNode empty(group("and"), {});
    // A group without children is not satisfied; there is no vacuous truth for an empty "and".
    EXPECT_FALSE(t().conditionListCompare(&node, &empty, 0));
    // Null nodes: debug level for the subtree dispatch, info level for the node tests.
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] { EXPECT_FALSE(t().conditionListCompare(nullptr, &gt5, 0)); }));
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] { EXPECT_FALSE(t().conditionListCompare(&node, nullptr, 0)); }));
    EXPECT_EQ(1u, nullNodeLines("INFO", [&] { EXPECT_FALSE(t().handleConditionByRetOpt(nullptr, &gt5, 0)); }));
    // The two-node overload is tried with each argument null in turn, and with both flag values,
    // so a null under "not" cannot turn into true.
    EXPECT_EQ(1u, nullNodeLines("INFO", [&] { EXPECT_FALSE(t().handleConditionByRetOpt(&node, nullptr, 1)); }));
    EXPECT_EQ(1u, nullNodeLines("INFO", [&] { EXPECT_FALSE(t().handleConditionByLogOpt(nullptr, &andGroup, 0)); }));
    EXPECT_EQ(1u, nullNodeLines("INFO", [&] { EXPECT_FALSE(t().handleConditionByLogOpt(&node, nullptr, 0)); }));
}

}  // namespace
