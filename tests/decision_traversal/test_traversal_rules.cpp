// Rely, filter and branch rules on condition maps, and the value each condition of a case gets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DizAlgoTraversal.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

// Runs the rely, filter and branch rule lists of a traversal object against a small condition map,
// then checks the value chosen for a condition. A test fills the shared map through put, hangs
// rules on a list head with addRule and calls the matching handler, which reads the map; the rely
// handler also extends the map and the key list. Evaluation leaves marks in the rules and their
// trees, and these last from call to call, so a case that needs a fresh start clears them or takes
// a new DizAlgoTraversal. The shared map's nodes are released in TearDown, while a test clears the
// further maps it fills.
class TraversalRules : public ::testing::Test, public TraversalTest {
protected:
    // The map ends up with a node of its own, since n lives only until the end of this call. The
    // relation's constant is stored as the entry's default value as well, so v eq 5 reads back as
    // "v=5" in keysOf.
    void put(const ConditionData& d) {
        AlgoTraversalConditionNode n(d, {});
        t().compareConditionMap(&n, map);
        // operator[] would create a null entry for an absent key, so this line relies on
        // compareConditionMap having inserted the node under exactly this key.
        map[DizAlgoTraversal::conditionKey(d)]->defaultVal = d.relation.constant;
    }
    bool holds(const Cond& c) {
        ConditionTreeNode* tree = build(c);
        // Without the clearing, an or-group fresh from the parser would answer true whatever its
        // children say.
        DizAlgoTraversal::clearRelyFlag(tree);
        const bool r = t().relyCompare(map, tree);
        DizPreviewDecisionJson::freeConditionTree(&tree);
        return r;
    }
    std::vector<std::string> keysOf(const AlgoTraversalConditionMap& m) {
        std::vector<std::string> out;
        for (const auto& e : m) out.push_back(e.first + "=" + e.second->defaultVal.getConditionValStr());
        // Sorting keeps the expected lists independent of the map's iteration order.
        std::sort(out.begin(), out.end());
        return out;
    }
    // GoogleTest runs this after a failed ASSERT too, so the nodes still in the map are released
    // however a test ends.
    void TearDown() override { DizAlgoTraversal::clearConditionMap(map); }

    AlgoTraversalConditionMap map;
    // Receives the keys that handlerRely adds to the map. Keys that came in through put are not
    // listed: after the first rely call it holds w and x, but not v.
    std::vector<std::string> keys;
};

// Each case is judged against the single entry v eq 5 and gets its own tree, so no marks pass
// between cases. "v lt 9" fails although 5 is below 9: the entry was stored with eq and has no
// value lists. For "not" over (v eq 5, v eq 6) the last child is false, so the group is true even
// though the first child holds.
TEST_F(TraversalRules, ConditionsOnAMap) {
    put(relation("v", "eq", 5));
    struct Case {
        const char* name;
        Cond condition;
        bool expected;
    } cases[] = {
        {"relational holds", leaf("v", "eq", 5), true},
        {"relational fails", leaf("v", "eq", 6), false},
        {"no entry", leaf("w", "eq", 5), false},
        {"or: one child suffices", grp("or", {leaf("v", "eq", 6), leaf("v", "eq", 5)}), true},
        {"and: first child fails", grp("and", {leaf("v", "eq", 6), leaf("v", "eq", 5)}), false},
        {"and: all hold", grp("and", {leaf("v", "eq", 5), leaf("v", "eq", 5)}), true},
        {"another operator without lists fails", leaf("v", "lt", 9), false},
        {"not: the last child decides", grp("not", {leaf("v", "eq", 5), leaf("v", "eq", 6)}), true},
        {"not over a holding condition", grp("not", {leaf("v", "eq", 5)}), false},
        {"group without children", grp("and", {}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, holds(c.condition)) << c.name;

    // Marks: a group found true is marked; the parser's or-groups count as matched until cleared.
    ConditionTreeNode* orGroup = build(grp("or", {leaf("v", "eq", 7), leaf("v", "eq", 8)}));
    // Neither 7 nor 8 equals the stored 5, so this true comes from the parser's mark alone. After
    // the clearing the children decide and the answer turns false.
    EXPECT_TRUE(t().relyCompare(map, orGroup));
    DizAlgoTraversal::clearRelyFlag(orGroup);
    EXPECT_FALSE(t().relyCompare(map, orGroup));
    ConditionTreeNode* andGroup = build(grp("and", {leaf("v", "eq", 5)}));
    EXPECT_TRUE(t().relyCompare(map, andGroup));
    // isInverse is the field that holds the mark. relyCompare writes to the tree it is given, so
    // evaluating a tree changes it.
    EXPECT_TRUE(andGroup->data.isInverse);
    // An or-group stops at the first child that holds: the and-group after it is not looked at.
    ConditionTreeNode* early = build(grp("or", {leaf("v", "eq", 5), grp("and", {leaf("v", "eq", 5)})}));
    DizAlgoTraversal::clearRelyFlag(early);
    EXPECT_TRUE(t().relyCompare(map, early));
    EXPECT_TRUE(early->data.isInverse);
    EXPECT_FALSE(early->firstChild->nextSibling->data.isInverse);
    // n is a copy of each pointer, so orGroup, andGroup and early still hold their old addresses
    // afterwards and must not be used again.
    for (ConditionTreeNode* n : {orGroup, andGroup, early}) DizPreviewDecisionJson::freeConditionTree(&n);
    // Null nodes: false (nothing to clear), logged at debug level, info level for the clearing.
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] { EXPECT_FALSE(t().relyCompare(map, nullptr)); }));
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] {
                  EXPECT_FALSE(t().handleConditionByLogOpt(map, static_cast<ConditionTreeNode*>(nullptr)));
              }));
    EXPECT_EQ(1u, nullNodeLines("INFO", [&] { DizAlgoTraversal::clearRelyFlag(nullptr); }));
}

TEST_F(TraversalRules, RelyRulesApplyOnce) {
    put(relation("v", "eq", 5));
    const Cond when = leaf("v", "eq", 5);
    const Cond adds = grp("and", {leaf("w", "eq", 1), leaf("x", "gt", 2)});
    const Cond other = leaf("y", "eq", 1);
    AlgoTraversalRelyNode* applied = addRule(t().mRelyHead, &when, &adds);
    addRule(t().mRelyHead, &when, &other, 2);  // another id: never applied
    {
        LogMasksOn masks;
        LogCapture cap;
        EXPECT_TRUE(t().handlerRely(map, keys, true, 1));
        // Each added condition with the rule's own value.
        EXPECT_EQ((std::vector<std::string>{"addRelyResult name :w, value:1", "addRelyResult name :x, value:2"}),
                  bodiesAt(cap.take(), "DEBUG", "addRelyResult"));
    }
    // x gt 2 enters the map with 3, the next value above its constant, while the log line shows
    // the constant 2 itself. y is absent because its rule has id 2 and the walk ran with id 1.
    EXPECT_EQ((std::vector<std::string>{"v=5", "w=1", "x=3"}), keysOf(map));
    EXPECT_EQ((std::vector<std::string>{"w", "x"}), keys);
    EXPECT_TRUE(applied->relyFlag);

    // Applied once per walk: removing a result is not undone by a second call.
    DizAlgoTraversal::deleteConditionNode(map["w"], __FILE__, __LINE__);
    map.erase("w");
    EXPECT_TRUE(t().handlerRely(map, keys, false, 1));
    EXPECT_EQ(0u, map.count("w"));
    // This form takes no tree: it resets relyFlag on the object's own rely rules, whereas the
    // static form clears the marks inside one condition tree.
    t().clearRelyFlag();
    EXPECT_FALSE(applied->relyFlag);

    // A result that contradicts the map fails the walk; an "or" result adds nothing.
    const Cond contradicts = leaf("v", "eq", 4);
    const Cond either = grp("or", {leaf("z", "eq", 1), leaf("z", "eq", 2)});
    DizAlgoTraversal fresh;
    addRule(fresh.mRelyHead, &when, &either);
    addRule(fresh.mRelyHead, &when, &contradicts);
    // Both rules match v = 5. The or-group puts no z into the map, and the other rule asks for v
    // eq 4 beside the stored v eq 5, which makes the call return false.
    EXPECT_FALSE(fresh.handlerRely(map, keys, false, 1));
    EXPECT_TRUE(fresh.mRelyHead->next->relyFlag);
    EXPECT_EQ(0u, map.count("z"));
    // Without rely rules nothing can fail, so the walk goes on with true. addRelyResult treats a
    // missing node the other way and answers false.
    DizAlgoTraversal none;
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] { EXPECT_TRUE(none.handlerRely(map, keys, false, 1)); }));
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] { EXPECT_FALSE(t().addRelyResult(map, nullptr, keys, false, 1)); }));
}

TEST_F(TraversalRules, FilterRejectsForbiddenCombinations) {
    put(relation("v", "eq", 5));
    const Cond match = grp("and", {leaf("v", "eq", 5)});
    const Cond miss = leaf("v", "eq", 6);
    // The last argument decides what a match means: with true a matching rule lets the map pass,
    // with false it rejects the map. The condition is a group so that its node can show the mark.
    AlgoTraversalRelyNode* allowed = addRule(t().mFilterHead, &match, nullptr, 1, true);
    EXPECT_TRUE(t().handlerFilter(map));
    EXPECT_TRUE(allowed->condition->firstChild->data.isInverse);  // evaluated, marked, not rejecting
    addRule(t().mFilterHead, &miss, nullptr, 1, false);
    EXPECT_TRUE(t().handlerFilter(map));
    addRule(t().mFilterHead, &match, nullptr, 1, false);
    {
        LogMasksOn masks;
        LogCapture cap;
        // Three rules are in the list now. The first matches but allows, the second forbids but
        // needs v = 6, and the third both matches and forbids, which is enough to reject the map.
        EXPECT_FALSE(t().handlerFilter(map));
        EXPECT_EQ(1u, linesAt(cap.take(), "DEBUG",
                              "conditionList is conflict with tavro_camera_algo_traversal_config.json"));
    }
    EXPECT_FALSE(allowed->condition->firstChild->data.isInverse);  // every filter rule cleared
    DizAlgoTraversal none;
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] { EXPECT_TRUE(none.handlerFilter(map)); }));
}

TEST_F(TraversalRules, BranchesCopyTheMapPerAlternative) {
    put(relation("v", "eq", 5));
    const Cond when = leaf("v", "eq", 5);
    // The third alternative contradicts the stored v eq 5 and yields no map, so three alternatives
    // give two results.
    const Cond three = grp("or", {leaf("a", "eq", 1), leaf("a", "eq", 2), leaf("v", "eq", 6)});
    const Cond single = leaf("a", "eq", 9);
    const Cond never = leaf("v", "eq", 7);
    addRule(t().mBranchHead, &never, &three);
    addRule(t().mBranchHead, &when, &single);
    addRule(t().mBranchHead, &when, &three);
    std::vector<AlgoTraversalConditionMap> out;
    t().handlerBranch(map, out);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ((std::vector<std::string>{"a eq 1", "v eq 5"}), conditionsOf(out[0]));
    EXPECT_EQ((std::vector<std::string>{"a eq 2", "v eq 5"}), conditionsOf(out[1]));
    EXPECT_EQ(1u, map.size());  // the input map is left alone
    // The copies have nodes of their own. If they shared them, clearing the output maps would
    // release nodes that TearDown releases again through the input map.
    EXPECT_NE(map["v"], out[0]["v"]);
    for (auto& m : out) DizAlgoTraversal::clearConditionMap(m);

    DizAlgoTraversal noMatch;
    addRule(noMatch.mBranchHead, &never, &three);
    out.clear();
    EXPECT_FALSE(noMatch.handlerBranch(map, out));
    EXPECT_TRUE(out.empty());
    // The answer is the last rule's: a match without alternatives is true.
    DizAlgoTraversal lastWithout;
    addRule(lastWithout.mBranchHead, &never, &three);
    addRule(lastWithout.mBranchHead, &when, &single);
    // True with an empty output is a regular result, so the return value alone does not tell a
    // caller whether any map was produced.
    EXPECT_TRUE(lastWithout.handlerBranch(map, out));
    EXPECT_TRUE(out.empty());
    DizAlgoTraversal none;
    EXPECT_EQ(1u, nullNodeLines("DEBUG", [&] { EXPECT_TRUE(none.handlerBranch(map, out)); }));
    EXPECT_TRUE(out.empty());
}

// A copy into a map that holds a key replaces that entry; the node it held is released.
TEST_F(TraversalRules, CopyOverHeldKeysReplacesAndReleasesTheirNodes) {
    put(relation("v", "eq", 5));
    put(relation("a", "eq", 1));
    AlgoTraversalConditionMap into;
    DizAlgoTraversal::copyCondition2Map(map, into);
    // The baseline is taken once the target holds its two nodes. The second copy must leave the
    // count unchanged; replaced nodes that were not released would raise it.
    const size_t held = outstandingTraversalObjects();
    map[DizAlgoTraversal::conditionKey(relation("v", "eq", 5))]->data.relation.constant.int32Val = 6;
    DizAlgoTraversal::copyCondition2Map(map, into);
    EXPECT_EQ(held, outstandingTraversalObjects());
    EXPECT_EQ((std::vector<std::string>{"a eq 1", "v eq 6"}), conditionsOf(into));
    DizAlgoTraversal::clearConditionMap(into);
}

// The value each condition takes: its map entry, with a filter rule that forbids some values.
TEST_F(TraversalRules, DefaultValues) {
    struct Case {
        const char* name;
        ConditionData condition;
        // Fills the node's own exclusion lists before the search; a null function leaves them as
        // they were created.
        std::function<void(AlgoTraversalConditionNode&)> lists;
        std::vector<int32_t> forbidden;  // filter rules "v eq n"
        // True when the search finds no usable value: the entry is then gone from the map and the
        // caller's node pointer is null.
        bool givenUp;
        std::string value;  // the chosen value as text
    } cases[] = {
        {"gt: the next value", relation("v", "gt", 5), nullptr, {}, false, "6"},
        {"gt: the next value forbidden", relation("v", "gt", 5), nullptr, {6}, true, ""},
        {"elt: excluded values skipped", relation("v", "elt", 5),
         [](AlgoTraversalConditionNode& n) { n.excludeValList = {4, 3}; }, {}, false, "2"},
        {"eq: the value itself", relation("v", "eq", 5), nullptr, {5}, false, "5"},
        {"not_eq 0: from 1", relation("v", "not_eq", 0), nullptr, {}, false, "1"},
        {"not_eq: failing candidates skipped", relation("v", "not_eq", 0), nullptr, {1, 2}, false, "3"},
        {"not_eq: every candidate excluded", relation("v", "not_eq", 0),
         [](AlgoTraversalConditionNode& n) {
             // With 0 to 19 all listed no candidate is left to try, and the entry is dropped
             // instead of moving on to 20.
             for (int i = 0; i < 20; ++i) n.int32ValList.push_back(i);
         },
         {}, true, ""},
        {"not_eq: the last candidate fails", relation("v", "not_eq", 0),
         [](AlgoTraversalConditionNode& n) {
             // The list ends at 18, so 19 is the one candidate left. The filter rejects it and the
             // search ends on 20, which is kept, unlike in the case above where 19 is listed too.
             for (int i = 0; i < 19; ++i) n.int32ValList.push_back(i);
         },
         {19}, false, "20"},
        {"not_eq: 18 fails, 19 is still tried", relation("v", "not_eq", 0),
         [](AlgoTraversalConditionNode& n) {
             // 0 to 17 are listed, 18 is rejected by the filter rule, and 19 passes.
             for (int i = 0; i < 18; ++i) n.int32ValList.push_back(i);
         },
         {18}, false, "19"},
        {"gt: twenty excluded values skipped", relation("v", "gt", 5),
         [](AlgoTraversalConditionNode& n) {
             // The first value for gt 5 is 6. The list holds the twenty values 6 to 25, and twenty
             // steps from 6 lead to 26, which is free.
             for (int i = 6; i < 26; ++i) n.excludeValList.push_back(i);
         },
         {}, false, "26"},
        {"gt: no more than twenty passes", relation("v", "gt", 5),
         [](AlgoTraversalConditionNode& n) {
             // Here the list runs on to 27, but the search stops after twenty steps at 26 and
             // takes it although it is listed.
             for (int i = 6; i < 28; ++i) n.excludeValList.push_back(i);
         },
         {}, false, "26"},  // the final evaluation does not look at the exclusions
        {"int64 not_eq list", [] { ConditionData d = relation("v", "not_eq", 0); d.relation.constant.type = CONDITION_VAL_INT64; return d; }(),
         [](AlgoTraversalConditionNode& n) { n.int64ValList = {0, 1, 2}; }, {}, false, "3"},
        {"float gt rounded", relationF("v", "gt", 5.26f), nullptr, {}, false, "5.400000"},
        {"float eq rounded", relationF("v", "eq", 5.26f), nullptr, {}, false, "5.300000"},
        {"float not_eq: 0.0 first", relationF("v", "not_eq", 0.5f), nullptr, {}, false, "0.000000"},
        {"double lt past truncated exclusions",
         [] {
             // The list is compared with the whole part of a candidate: 5.2 and 4.2 truncate to
             // the excluded 5 and 4, while 3.2 truncates to 3, which is free.
             ConditionData d = relationF("v", "lt", 0);
             d.relation.constant.type = CONDITION_VAL_DOUBLE;
             d.relation.constant.doubleVal = 5.26;
             return d;
         }(),
         [](AlgoTraversalConditionNode& n) { n.excludeValList = {5, 4, 6}; }, {}, false, "3.200000"},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps the forbidden values of one case from filtering the
        // next.
        DizAlgoTraversal rules;
        for (int32_t v : c.forbidden) {
            const Cond f = leaf("v", "eq", v);
            addRule(rules.mFilterHead, &f, nullptr, 1, false);
        }
        AlgoTraversalConditionMap m;
        AlgoTraversalConditionNode* node = DizAlgoTraversal::newConditionNode(c.condition, {}, __FILE__, __LINE__);
        if (c.lists) c.lists(*node);
        // The filter rules are evaluated on the map, so the node under test has to be its entry
        // for v while candidates are tried.
        m["v"] = node;
        // The node pointer is passed by reference, so after a give-up the local variable is null
        // and must be checked before use.
        rules.getConditionDefaultValue(node, m);
        EXPECT_EQ(c.givenUp, m.empty()) << c.name;
        if (c.givenUp) {
            EXPECT_EQ(nullptr, node) << c.name;
        } else {
            ASSERT_NE(nullptr, node) << c.name;
            EXPECT_EQ(c.value, node->defaultVal.getConditionValStr()) << c.name;
            EXPECT_EQ(c.condition.operatorName, node->data.operatorName) << c.name;  // restored after the tests
        }
        DizAlgoTraversal::clearConditionMap(m);
    }
}

// A bool under not_eq takes the opposite value, so true gives 0. A string under not_eq gets the
// operator name appended, so "abc" becomes "abcnot_eq", which is sure to differ from the constant.
TEST_F(TraversalRules, DefaultValuesOfOtherTypesAndOutsideAMap) {
    struct Case {
        ConditionData condition;
        std::string value;
        std::vector<int32_t> values;  // the node's value list
    } cases[] = {
        {[] { ConditionData d = relation("b", "not_eq", 0); d.relation.constant.type = CONDITION_VAL_BOOL; d.relation.constant.boolVal = true; return d; }(), "0"},
        {[] { ConditionData d = relation("b", "eq", 0); d.relation.constant.type = CONDITION_VAL_BOOL; d.relation.constant.boolVal = true; return d; }(), "1"},
        {[] { ConditionData d = relation("s", "not_eq", 0); d.relation.constant.type = CONDITION_VAL_STRING; d.relation.constant.stringVal = "abc"; return d; }(), "abcnot_eq"},
        {[] { ConditionData d = relation("s", "gt", 0); d.relation.constant.type = CONDITION_VAL_STRING; d.relation.constant.stringVal = "abc"; return d; }(), "abc"},
        {relationF("v", "eq", 5.26f), "5.260000"},  // an empty map: not rounded
        // Every not-equal candidate excluded: 20 is kept although the search gives up.
        {relation("v", "not_eq", 0), "20", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const Case& c : cases) {
        AlgoTraversalConditionNode n(c.condition, {});
        n.int32ValList = c.values;
        // The node is on the stack, which works because with an empty map the search leaves the
        // node in place even when it gives up. The pointer needs a variable of its own since the
        // call takes it by reference.
        AlgoTraversalConditionNode* p = &n;
        AlgoTraversalConditionMap empty;
        t().getConditionDefaultValue(p, empty);
        EXPECT_EQ(c.value, n.defaultVal.getConditionValStr());
    }
    AlgoTraversalConditionNode* none = nullptr;
    // There is no expectation here: the case passes if the call returns with a null node.
    t().getConditionDefaultValue(none, map);
}

}  // namespace
