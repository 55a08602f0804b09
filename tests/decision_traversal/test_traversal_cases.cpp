// Cases of single-algorithm decision nodes: the condition walk with its go-back, the capture
// mode search, the case's values and switches, and the string merge of the selected case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

// The switch map lists algorithms by name while plans and searches carry numbers; this turns one
// into the other so that both sides of a test agree.
std::string algoName(int type) { return android::algoTypeToString(static_cast<AlgoType>(type)); }

// Fixture whose condition map is shared by its helpers: put and walk merge into it, and the tests
// read it back or hand it to the traversal. Nothing empties it between two steps of one test, so
// each step clears it before the next, or leaves entries in it on purpose.
class TraversalCases : public ::testing::Test, public TraversalTest {
protected:
    // A traversal tree (in the node record) of a written condition.
    static AlgoTraversalConditionNode* tree(const Cond& c, const std::string& modeName = "") {
        // The written condition is first built as a parsed tree and then copied into a traversal
        // tree. The parsed tree is freed at once; the copy belongs to the node record, so the
        // tests do not free it.
        ConditionTreeNode* parsed = build(c);
        AlgoTraversalConditionNode* copy = DizAlgoTraversal::copyConditionTree(parsed, 0, 0);
        DizPreviewDecisionJson::freeConditionTree(&parsed);
        copy->modeName = modeName;
        return copy;
    }
    // Walks a condition from an empty path into the fixture's map and tells whether it holds. The
    // map keeps the gathered entries for the caller to check and clear; path, replay and go-back
    // lists live for this one walk.
    bool walk(const Cond& c, size_t* goBackLeft = nullptr) {
        AlgoTraversalPath path, replay;
        AlgoTraversalGoBackList goBack;
        AlgoTraversalFailList failed;
        std::vector<std::string> keys;
        const bool ok = t().getConditionListFromTree(tree(c), map, 0, path, replay, goBack, failed, keys, false);
        // Checked for failing walks too: whatever was pushed on the path has to be popped again on
        // each way out.
        EXPECT_TRUE(path.empty());
        // Counted before the clearing below, which would otherwise hide how many decisions still
        // had an alternative open.
        if (goBackLeft != nullptr) *goBackLeft = goBack.size();
        DizAlgoTraversal::clearConditionMap(goBack);
        return ok;
    }
    // Merges one condition the way the walk does, so a second put on the same field combines with
    // the first instead of replacing it. The node is gone when put returns, and the map is read
    // after that.
    void put(const ConditionData& d) {
        AlgoTraversalConditionNode n(d, {});
        t().compareConditionMap(&n, map);
    }
    // One plan for the single-algorithm table. Algorithm 1 is the default because the switch maps
    // of these tests list it; passing another number gives a plan without a supported capture
    // mode.
    AlgoTraversalPlan* plan(const Cond& c, const std::string& modeName, std::vector<int32_t> algos = {1}) {
        AlgoTraversalPlan* p = DIZ_TRAVERSAL_NEW(AlgoTraversalPlan);
        p->conditions = tree(c, modeName);
        p->algoList = std::move(algos);
        return p;
    }
    // Runs after an ASSERT has left a test early as well, so the entries of a half-finished case
    // are released too.
    void TearDown() override { DizAlgoTraversal::clearConditionMap(map); }

    AlgoTraversalConditionMap map;
};

// Checks which conditions a walk gathers and how it recovers from a contradiction. In the "later
// failure" row, v eq 1 is taken and v eq 2 kept for later; w eq 7 merges, then the last leaf v eq
// 2 contradicts. The walk returns to the or, takes v eq 2, replays w eq 7, and the last leaf now
// agrees.
TEST_F(TraversalCases, ConditionWalk) {
    struct Case {
        const char* name;
        Cond tree;
        bool holds;
        // Written as field, operator and value, in the order of the field names; looked at only
        // when the tree holds.
        std::vector<std::string> entries;
        // Counts open decisions, not open alternatives: an or with three leaves whose first one
        // holds leaves 1, and taking the last alternative leaves 0.
        size_t goBackLeft;
    } cases[] = {
        {"and gathers", grp("and", {leaf("v", "eq", 1), leaf("w", "eq", 2)}), true, {"v eq 1", "w eq 2"}, 0},
        {"and contradicts", grp("and", {leaf("v", "eq", 1), leaf("v", "eq", 2)}), false, {}, 0},
        {"and without children", grp("and", {}), false, {}, 0},
        {"or without children", grp("or", {}), false, {}, 0},
        {"or whose every alternative contradicts",
         grp("and", {leaf("v", "eq", 1), grp("or", {leaf("v", "eq", 2), leaf("v", "eq", 3)})}), false, {}, 0},
        {"not without child", grp("not", {}), false, {}, 0},
        {"unknown group", grp("xor", {leaf("v", "eq", 1)}), false, {}, 0},
        {"not over and is one-of", grp("not", {grp("and", {leaf("v", "eq", 1), leaf("w", "eq", 2)})}), true,
         {"v not_eq 1"}, 1},
        {"not over or is all-of", grp("not", {grp("or", {leaf("v", "eq", 1), leaf("w", "eq", 2)})}), true,
         {"v not_eq 1", "w not_eq 2"}, 0},
        {"or with one child leaves no go-back", grp("or", {leaf("v", "eq", 1)}), true, {"v eq 1"}, 0},
        {"first alternative wins", grp("or", {leaf("v", "eq", 1), leaf("v", "eq", 2), leaf("v", "eq", 3)}), true,
         {"v eq 1"}, 1},
        {"later failure goes back to the next alternative",
         grp("and", {grp("or", {leaf("v", "eq", 1), leaf("v", "eq", 2)}), leaf("w", "eq", 7), leaf("v", "eq", 2)}),
         true, {"v eq 2", "w eq 7"}, 0},
        {"a later failure goes back to the next alternative of a negated and",
         grp("and", {grp("not", {grp("and", {leaf("v", "eq", 1), leaf("v", "eq", 2)})}), leaf("w", "eq", 7),
                     leaf("v", "eq", 1)}),
         true, {"v eq 1", "w eq 7"}, 0},
        {"a group alternative is not replayed",
         grp("and", {grp("or", {grp("and", {leaf("v", "eq", 1), leaf("w", "eq", 1)}), leaf("v", "eq", 2)}),
                     leaf("v", "eq", 2)}),
         false, {}, 0},
        {"a last alternative that holds clears the failures before it",
         grp("and", {grp("or", {leaf("v", "eq", 1), leaf("v", "eq", 3)}), grp("or", {leaf("v", "eq", 3), leaf("w", "eq", 3)}),
                     leaf("w", "eq", 4)}),
         false, {}, 0},
        {"a replay ending at a group alternative is over: the or above it takes its next alternative",
         grp("and", {leaf("p", "eq", 1),
                     grp("or", {grp("and", {grp("or", {grp("and", {leaf("a", "eq", 1), leaf("b", "eq", 1)}), leaf("y", "eq", 1)}),
                                            leaf("k", "eq", 1)}),
                                leaf("z", "eq", 1)}),
                     leaf("a", "eq", 2)}),
         true, {"a eq 2", "p eq 1", "z eq 1"}, 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so this start value cannot be mistaken for a count reported by the
        // walk.
        size_t left = 99;
        EXPECT_EQ(c.holds, walk(c.tree, &left)) << c.name;
        if (c.holds) {
            EXPECT_EQ(c.entries, conditionsOf(map)) << c.name;
            EXPECT_EQ(c.goBackLeft, left) << c.name;
        }
        // Done for failing rows as well, since a walk that fails may have merged some leaves
        // before the contradiction.
        DizAlgoTraversal::clearConditionMap(map);
    }
    // A failed trial is undone before the next alternative is tried on the copy.
    put(relation("w", "eq", 3));
    // The map already holds w eq 3, so the first alternative merges x eq 1 and then fails on w eq
    // 4. If x eq 1 stayed behind, x eq 2 would contradict it and the or would end at y eq 5; the
    // expected entries show that the second alternative was tried on clean ground.
    EXPECT_TRUE(walk(grp("or", {grp("and", {leaf("x", "eq", 1), leaf("w", "eq", 4)}),
                                grp("and", {leaf("x", "eq", 2), leaf("z", "eq", 1)}), leaf("y", "eq", 5)})));
    EXPECT_EQ((std::vector<std::string>{"w eq 3", "x eq 2", "z eq 1"}), conditionsOf(map));
    DizAlgoTraversal::clearConditionMap(map);

    // Each merged leaf runs the rely rules, then the filter rules.
    const Cond when = leaf("v", "eq", 1);
    const Cond adds = grp("and", {leaf("r", "eq", 9)});
    // The rule reads: once v eq 1 holds, r eq 9 is added. It stays in the list for the walks that
    // follow, which is why their expected entries have to account for it.
    addRule(t().mRelyHead, &when, &adds);
    EXPECT_TRUE(walk(grp("and", {leaf("v", "eq", 1)})));
    EXPECT_EQ((std::vector<std::string>{"r eq 9", "v eq 1"}), conditionsOf(map));
    DizAlgoTraversal::clearConditionMap(map);
    // A go-back resets the rely rules: the replayed road applies them again.
    const Cond seven = leaf("w", "eq", 7);
    const Cond addsS = grp("and", {leaf("s", "eq", 8)});
    addRule(t().mRelyHead, &seven, &addsS);
    // Two rules are active now. The first road takes v eq 1, which brings r eq 9, and w eq 7,
    // which brings s eq 8. After the go-back to v eq 2, r eq 9 must be gone, while s eq 8 must
    // return with the replayed w eq 7; a rule still marked as applied would leave it out.
    EXPECT_TRUE(walk(grp("and", {grp("or", {leaf("v", "eq", 1), leaf("v", "eq", 2)}), leaf("w", "eq", 7),
                                 leaf("v", "eq", 2)})));
    EXPECT_EQ((std::vector<std::string>{"s eq 8", "v eq 2", "w eq 7"}), conditionsOf(map));
    DizAlgoTraversal::clearConditionMap(map);
    // Going back names the or-decisions recorded so far: both, when the first one is taken back.
    {
        LogMasksOn masks;
        LogCapture cap;
        // The last leaf contradicts v eq 1 when both or-decisions are recorded, hence the 2 in the
        // log. The first decision moves on to v eq 2, while x still ends with its first
        // alternative.
        EXPECT_TRUE(walk(grp("and", {grp("or", {leaf("v", "eq", 1), leaf("v", "eq", 2)}),
                                     grp("or", {leaf("x", "eq", 1), leaf("x", "eq", 2)}), leaf("v", "eq", 2)})));
        EXPECT_EQ(std::vector<std::string>{"needGoBack, orNodeLsitVec:2"}, bodiesAt(cap.take(), "DEBUG", "needGoBack"));
        EXPECT_EQ((std::vector<std::string>{"v eq 2", "x eq 1"}), conditionsOf(map));  // the rely result went with v eq 1
        DizAlgoTraversal::clearConditionMap(map);
    }
    const Cond forbidden = leaf("w", "eq", 2);
    // A filter rule has a condition but adds nothing, so the second tree is null; a case that
    // meets the condition is refused. It comes last because it stays in the list, and the "and
    // gathers" row above, for one, needs w eq 2 to be allowed.
    addRule(t().mFilterHead, &forbidden, nullptr);
    EXPECT_FALSE(walk(grp("and", {leaf("w", "eq", 2)})));
}

// The search turns an open capture mode into a fixed one that the switch map supports. Keys there
// are a mode name and a camera number. With no camera given, camera 0 is tried over the modes
// before camera 1: with modes 0 to 3 excluded, only "night_1" is left and mode 4 is taken with
// camera 1. With cameraId fixed to 1, the answer is mode 5 instead.
TEST_F(TraversalCases, CaptureModeSearch) {
    // Modes 0/1 are "common" (rear/front), 2/3 "portrait", 4/5 "night".
    t().mAlgoSwitchMap = {{"common_0", {algoName(1)}}, {"portrait_0", {algoName(1)}}, {"night_1", {algoName(1)}}};
    struct Case {
        const char* name;
        std::vector<ConditionData> given;
        std::vector<int32_t> excluded;  // int32ValList of the captureMode entry
        // Only the last number counts for support: {2, 1} is found since 1 is listed, {1, 2} is
        // not, and an empty list has no last entry and fails.
        std::vector<int> algos;
        bool found;
        int mode;
        int camera;
    } cases[] = {
        {"first supported, rear camera first", {}, {}, {1}, true, 0, 0},
        {"not_eq skips its value", {relation("captureMode", "not_eq", 0)}, {}, {1}, true, 1, 0},
        {"not_eq list skips the list", {relation("captureMode", "not_eq", 0)}, {0, 1, 2}, {1}, true, 3, 0},
        {"a fixed camera must fit the mode", {relation("cameraId", "eq", 1)}, {}, {1}, true, 5, 1},
        {"only the front camera supports it", {relation("captureMode", "not_eq", 0)}, {0, 1, 2, 3}, {1}, true, 4, 1},
        {"the last algorithm decides", {}, {}, {2, 1}, true, 0, 0},
        {"the last algorithm unlisted", {}, {}, {1, 2}, false, 0, 0},
        {"empty list is never supported", {}, {}, {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        for (const ConditionData& d : c.given) put(d);
        // The entry must be in the map already, so a row with an exclusion list also gives a
        // captureMode condition. The list then replaces the single value: {0, 1, 2} moves the
        // answer on to mode 3.
        if (!c.excluded.empty()) map["captureMode"]->int32ValList = c.excluded;
        EXPECT_EQ(c.found, t().getCaptureMode(map, c.algos)) << c.name;
        if (c.found) {
            // A search that succeeds rewrites the map: a not_eq entry becomes eq with the chosen
            // mode, and the camera is stored beside it even when no camera condition was given.
            EXPECT_EQ("eq", map["captureMode"]->data.operatorName) << c.name;
            EXPECT_EQ(c.mode, map["captureMode"]->data.relation.constant.int32Val) << c.name;
            EXPECT_EQ(c.camera, map["cameraId"]->data.relation.constant.int32Val) << c.name;
        }
        DizAlgoTraversal::clearConditionMap(map);
    }
    // Mode 36, the last one tried, has no name: its switch key is "_" and the camera.
    t().mAlgoSwitchMap = {{"_0", {algoName(1)}}};
    ASSERT_TRUE(t().getCaptureMode(map, {1}));
    EXPECT_EQ(36, map["captureMode"]->data.relation.constant.int32Val);
    DizAlgoTraversal::clearConditionMap(map);
}

// Follows the single-algorithm table through to the listed cases. The rows cover each outcome: a
// contradiction followed by a usable plan, a skipped plan, an empty row, a missing capture mode,
// an added face condition and a row past the count.
TEST_F(TraversalCases, SingleAlgorithmRows) {
    t().mAlgoSwitchMap = {{"common_0", {algoName(1)}}};
    auto& rows = t().mSingleAlgoPlan;
    // Row 0: a contradicting plan, then two that hold; only the first of them is listed.
    rows[0][0] = plan(grp("and", {leaf("a", "eq", 1), leaf("a", "eq", 2)}), "HDR");
    rows[0][1] = plan(grp("and", {leaf("b", "eq", 1)}), "HDR");
    rows[0][2] = plan(grp("and", {leaf("c", "eq", 1)}), "HDR");
    // Row 1: a marked plan is skipped, lower case does not mark.
    rows[1][0] = plan(grp("and", {leaf("d", "eq", 1)}), "HDR_NOLINT");
    rows[1][1] = plan(grp("and", {leaf("e", "eq", 1)}), "HDR_nolint");
    // Row 2 empty; row 3 has no supported capture mode; row 4 gets a face number.
    rows[3][0] = plan(grp("and", {leaf("f", "eq", 1)}), "SR", {2});
    // The plan asks only for g eq 1. The face number expected in the rendered tree is not part of
    // it and has to come from the listing itself.
    rows[4][0] = plan(grp("and", {leaf("g", "eq", 1)}), "FACE_BEAUTY");
    rows[5][0] = plan(grp("and", {leaf("h", "eq", 1)}), "BEYOND_THE_COUNT");
    // Rows 0 to 4 are visited; the plan in row 5 would hold as well, so it would show up as a
    // fourth case if the bound were wrong.
    t().mSingleAlgoNum = 5;
    t().mRoadNum = 3;  // keys go on after the multi-algorithm cases
    {
        LogMasksOn masks;
        LogCapture cap;
        // Row 0 fails at column 0, lists column 1 and never reaches column 2. Row 1 names column 0
        // in the log before skipping it, then lists column 1. Row 3 is tried but has no mode, and
        // row 4 gives the third case.
        t().getSigleAlgoCase();
        // Every try is named by row and column; a row stops at its first case, empty rows log nothing.
        EXPECT_EQ((std::vector<std::string>{"singleNum:0, i:0", "singleNum:0, i:1", "singleNum:1, i:0",
                                            "singleNum:1, i:1", "singleNum:3, i:0", "singleNum:4, i:0"}),
                  bodiesAt(cap.take(), "INFO", "singleNum:"));
    }

    auto& cases = DizAlgoTraversal::mKey2AlgoTraversalResult;
    ASSERT_EQ(3u, cases.size());
    // Starting at 3, the three listed cases take keys 3, 4 and 5. Tries that fail or are skipped
    // use up no key, so the keys have no gaps.
    EXPECT_EQ(6, t().mRoadNum.load());
    struct Expected {
        int key;
        const char* name;
        int row;
        const char* tree;
    } expected[] = {
        {3, "HDR", 0, "(b eq 1)"},
        {4, "HDR_nolint", 1, "(e eq 1)"},
        {5, "FACE_BEAUTY", 4, "(tavroMeta->com.qti.stats_control.aec_face_num eq 1)"},
    };
    for (const Expected& e : expected) {
        ASSERT_EQ(1u, cases.count(e.key)) << e.key;
        const AlgoTraversalAllResult* r = cases[e.key];
        EXPECT_EQ(e.name, r->decisionResult.sceneName);
        EXPECT_EQ(e.name, r->decisionResult.singleAlgoName);
        // The scene index is the table row, not the key: FACE_BEAUTY has key 5 but index 4.
        EXPECT_EQ(e.row, r->decisionResult.sceneIndex);
        // Searched for parts rather than compared whole, since the tree also holds what the
        // capture mode search added, such as the captureMode eq 0 checked below.
        const std::string rendered = render(r->conditions);
        EXPECT_NE(std::string::npos, rendered.find(e.tree)) << rendered;
        EXPECT_NE(std::string::npos, rendered.find("(captureMode eq 0)")) << rendered;
        EXPECT_EQ(0, r->algoSwitch.mode);
    }
    // A negative count lists nothing.
    t().mSingleAlgoNum = -1;
    // The result map is static and not emptied by the call, so the three earlier cases have to be
    // there still.
    t().getSigleAlgoCase();
    EXPECT_EQ(3u, cases.size());
}

// The rely rules are reset before each try: a rule applied to one row's case applies to the next
// row's case again.
TEST_F(TraversalCases, EachSingleAlgorithmTryStartsWithFreshRelyRules) {
    t().mAlgoSwitchMap = {{"common_0", {algoName(1)}}};
    const Cond when = leaf("a", "eq", 1);
    const Cond adds = grp("and", {leaf("w", "eq", 7)});
    // The rule adds w eq 7 wherever a eq 1 holds, and both rows below contain a eq 1. If the mark
    // from row 0 were kept, row 1 would be listed without w eq 7.
    AlgoTraversalRelyNode* rule = addRule(t().mRelyHead, &when, &adds);
    auto& rows = t().mSingleAlgoPlan;
    rows[0][0] = plan(grp("and", {leaf("a", "eq", 1)}), "HDR");
    rows[1][0] = plan(grp("and", {leaf("a", "eq", 1), leaf("b", "eq", 2)}), "SR");
    t().mSingleAlgoNum = 2;
    t().getSigleAlgoCase();
    auto& cases = DizAlgoTraversal::mKey2AlgoTraversalResult;
    ASSERT_EQ(2u, cases.size());
    for (int key : {0, 1}) {
        ASSERT_EQ(1u, cases.count(key)) << key;
        const std::string rendered = render(cases[key]->conditions);
        EXPECT_NE(std::string::npos, rendered.find("(w eq 7)")) << key << ": " << rendered;
    }
    // The mark is still set at the end, so the reset belongs to the start of a try; code that
    // looks at it after the listing finds the state of the last one.
    EXPECT_TRUE(rule->relyFlag);  // set by the last try
}

// Each block puts conditions into the map, lets the traversal choose a value for each, and reads
// the result from a new case record: fields and switch types in algoSwitch, linked nodes under
// conditions. The map is cleared between blocks so that an earlier condition adds no switch type
// to a later count.
TEST_F(TraversalCases, ValuesAndSwitches) {
    auto withString = [](const char* field, const char* op, const char* value) {
        ConditionData d = relation(field, op, 0);
        d.relation.constant.type = CONDITION_VAL_STRING;
        d.relation.constant.stringVal = value;
        return d;
    };
    // An equality gives its own string. An inequality needs some string that differs: "none" is
    // taken unless it is the excluded one, and then "raw" is.
    struct RawCase {
        const char* op;
        const char* value;
        const char* raw;
    } raws[] = {{"not_eq", "none", "raw"}, {"not_eq", "x", "none"}, {"eq", "abc", "abc"}};
    for (const RawCase& c : raws) {
        put(withString("rawValue", c.op, c.value));
        AlgoTraversalAllResult* r = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
        ASSERT_TRUE(t().getConditionDefaultValueAndSwitch(map, r));
        EXPECT_EQ(c.raw, r->algoSwitch.rawValue) << c.value;
        ASSERT_EQ(1u, r->algoSwitch.switchTypes.size());
        EXPECT_EQ("rawValue", r->algoSwitch.switchTypes[0].first);
        DizAlgoTraversal::clearConditionMap(map);
    }

    // Mode 3 turns the flash on by itself. Mode 2 does so only together with state 4, so {2, 2}
    // and {2, no state} stay at 0, as do modes 0, 1 and 4.
    struct FlashCase {
        int aeMode;
        int aeState;  // -1: no state condition
        int flash;
    } flashes[] = {{3, -1, 1}, {0, -1, 0}, {1, -1, 0}, {4, -1, 0}, {2, 4, 1}, {2, 2, 0}, {2, -1, 0}};
    for (const FlashCase& c : flashes) {
        put(relation("meta->ANDROID_CONTROL_AE_MODE", "eq", c.aeMode));
        if (c.aeState >= 0) put(relation("meta->ANDROID_CONTROL_AE_STATE", "eq", c.aeState));
        AlgoTraversalAllResult* r = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
        ASSERT_TRUE(t().getConditionDefaultValueAndSwitch(map, r));
        EXPECT_EQ(c.flash, r->algoSwitch.flashState) << c.aeMode << "/" << c.aeState;
        // The switch type is named only when the flash ends up on; a flash state of 0 adds no
        // "flashState" entry.
        const bool typed = std::any_of(r->algoSwitch.switchTypes.begin(), r->algoSwitch.switchTypes.end(),
                                       [](const auto& p) { return p.first == "flashState"; });
        EXPECT_EQ(c.flash == 1, typed);
        // The entry is stored under the part after "->", so the lookup leaves out the "meta->"
        // that put was given.
        if (c.aeState >= 0) EXPECT_EQ(c.aeState, map["ANDROID_CONTROL_AE_STATE"]->data.relation.constant.int32Val);
        DizAlgoTraversal::clearConditionMap(map);
    }

    // A string node whose tokens lack "eq" is linked as one node per token.
    put(withString("meta->tone", "gt", "abc"));
    // Both conditions are on the same field and share one map entry, yet each must come out as a
    // node with its own operator and string.
    put(withString("meta->tone", "lt", "xyz"));
    AlgoTraversalAllResult* tokens = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
    ASSERT_TRUE(t().getConditionDefaultValueAndSwitch(map, tokens));
    std::vector<std::string> linked;
    for (const AlgoTraversalConditionNode* n = tokens->conditions->firstChild; n != nullptr; n = n->nextSibling)
        linked.push_back(n->data.operatorName + " " + n->data.relation.constant.stringVal);
    EXPECT_EQ((std::vector<std::string>{"gt abc", "lt xyz"}), linked);
    DizAlgoTraversal::clearConditionMap(map);

    // Numeric values land in their fields; a float in an integer field is converted.
    put(relationF("zoomRatio", "eq", 2.5f));
    put(relationF("cameraId", "eq", 1.0f));
    put(relation("captureMode", "eq", 4));
    ConditionData exposure = relation("exposure_time_from_app", "eq", 0);
    exposure.relation.constant.type = CONDITION_VAL_INT64;
    exposure.relation.constant.int64Val = 9007199254740993LL;  // 2^53 + 1: no double holds it
    put(exposure);
    AlgoTraversalAllResult* r = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
    ASSERT_TRUE(t().getConditionDefaultValueAndSwitch(map, r));
    EXPECT_FLOAT_EQ(2.5f, r->algoSwitch.zoomRatio);
    EXPECT_EQ(1, r->algoSwitch.cameraId);
    EXPECT_EQ(4, r->algoSwitch.mode);
    EXPECT_EQ(9007199254740993LL, r->algoSwitch.appExposureTime);
    // One switch type for each of the four conditions put above, whatever the type of its
    // constant.
    EXPECT_EQ(4u, r->algoSwitch.switchTypes.size());
    DizAlgoTraversal::clearConditionMap(map);

    // String tokens become nodes of their own: operator before the first "_", value after it.
    put(withString("sceneTag", "eq", "a"));
    // The tokens are set by hand to reach the split's edge cases. "gt_5" gives gt and 5; "x" has
    // no underscore, so both parts are empty; "not_eq_x" is cut at its first underscore into not
    // and eq_x. The value is also stored as the node's default.
    map["sceneTag"]->stringValList = {"gt_5", "x", "not_eq_x"};
    AlgoTraversalAllResult* s = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
    ASSERT_TRUE(t().getConditionDefaultValueAndSwitch(map, s));
    std::vector<std::string> nodes;
    for (const AlgoTraversalConditionNode* n = s->conditions->firstChild; n != nullptr; n = n->nextSibling)
        nodes.push_back(n->data.operatorName + "|" + n->data.relation.constant.stringVal + "|" + n->defaultVal.stringVal);
    EXPECT_EQ((std::vector<std::string>{"gt|5|5", "||", "not|eq_x|eq_x"}), nodes);
}

// A single-algorithm case is listed even when no value fits its conditions.
TEST_F(TraversalCases, SingleAlgorithmCaseListedWhenItsValuesFail) {
    t().mAlgoSwitchMap = {{"common_0", {algoName(1)}}};
    std::vector<Cond> excluded;
    // Inequalities do not contradict each other, so the walk holds; it is the later choice of a
    // value for v that fails, with 0 to 19 all excluded.
    for (int v = 0; v < 20; ++v) excluded.push_back(leaf("v", "not_eq", v));
    t().mSingleAlgoPlan[0][0] = plan(grp("and", excluded), "HDR");
    t().mSingleAlgoNum = 1;
    t().getSigleAlgoCase();
    ASSERT_EQ(1u, DizAlgoTraversal::mKey2AlgoTraversalResult.count(0));
    EXPECT_EQ("HDR", DizAlgoTraversal::mKey2AlgoTraversalResult.at(0)->decisionResult.singleAlgoName);
}

// Merges string conditions into the map of an already selected case. First the merge succeeds and
// the case's tree is rebuilt from the map; then a contradicting value takes the selection back.
TEST_F(TraversalCases, StringMergeOfTheSelectedCase) {
    auto stringLeaf = [](const char* field, const char* value) {
        ConditionData d = relation(field, "eq", 0);
        d.relation.constant.type = CONDITION_VAL_STRING;
        d.relation.constant.stringVal = value;
        return AlgoTraversalConditionNode(d, {});
    };
    AlgoTraversalAllResult* selected = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
    t().setCurResult(selected);
    // Set by hand to the selected state, so that the 0 expected at the end can only come from the
    // failed merge.
    t().mCaseSelected = 1;

    // A value naming a second variable adds that variable; the case's tree becomes the map.
    put(relation("v", "eq", 1));
    AlgoTraversalConditionNode own = stringLeaf("meta->mode", "night");
    AlgoTraversalConditionNode* ownPtr = &own;
    std::vector<AlgoTraversalConditionNode*> list;
    // From meta->mode eq night this makes a node for a variable called night, equal to "night",
    // and appends it. The list then holds the made node first and own second.
    t().createSecondVariableNode(ownPtr, list);
    list.push_back(&own);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("night", list[0]->data.relation.fieldParts[1]);
    {
        // The made node is an equality whatever the operator of the node it comes from.
        ConditionData d = relation("meta->scene", "not_eq", 0);
        d.relation.constant.type = CONDITION_VAL_STRING;
        d.relation.constant.stringVal = "dusk";
        AlgoTraversalConditionNode unequal(d, {});
        AlgoTraversalConditionNode* unequalPtr = &unequal;
        std::vector<AlgoTraversalConditionNode*> made;
        t().createSecondVariableNode(unequalPtr, made);
        ASSERT_EQ(1u, made.size());
        EXPECT_EQ("eq", made[0]->data.operatorName);
        EXPECT_EQ("dusk", made[0]->data.relation.fieldParts[1]);
    }
    // Three entries result: v eq 1 was in the map before, mode eq night comes from own, and night
    // eq night from the made node. The selected case must then have the same three as children.
    EXPECT_TRUE(t().insertStringCondition2List(list, map));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(1, t().mCaseSelected);
    EXPECT_EQ((std::vector<std::string>{"mode eq night", "night eq night", "v eq 1"}), conditionsOf(map));
    size_t children = 0;
    for (const AlgoTraversalConditionNode* n = selected->conditions->firstChild; n != nullptr; n = n->nextSibling)
        ++children;
    EXPECT_EQ(3u, children);

    // A contradiction switches the case off; the made nodes still in the list are released.
    AlgoTraversalConditionNode other = stringLeaf("meta->mode", "day");
    AlgoTraversalConditionNode* otherPtr = &other;
    t().createSecondVariableNode(otherPtr, list);
    list.push_back(&other);
    // Puts the contradicting node first: mode eq day meets mode eq night at once, while the made
    // node behind it is still waiting in the list. In the old order the made node would have been
    // merged before the failure, and its release would not be exercised.
    std::reverse(list.begin(), list.end());
    EXPECT_FALSE(t().insertStringCondition2List(list, map));
    EXPECT_EQ(0, t().mCaseSelected);
}

}  // namespace
