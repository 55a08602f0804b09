// Evaluation: comparisons by operator and type, groups with short-circuits, the condition text,
// variable sources and computed variables, expressions of the EV lists, and the MFSR table.
#include <gtest/gtest.h>
#include <json.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DizAlgoTraversal.h"
#include "DizMetadataDecision.h"
#include "DIZHostUtils.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TreeRig.h"

namespace {

using J = DizPreviewDecisionJson;
using T = DizPreviewDecisionTree;

// A condition tree from its JSON text, freed with the holder.
struct Cond {
    explicit Cond(const char* text) {
        ConditionData d;
        d.nodeType = 2;
        root = new ConditionTreeNode(d, nullptr);
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(root, sizeof(ConditionTreeNode), __FILE__, __LINE__));
        json_object* o = json_tokener_parse(text);
        EXPECT_NE(o, nullptr) << text;
        J::constructConditionTree(o, &root);
        json_object_put(o);
    }
    ~Cond() { J::freeConditionTree(&root); }
    ConditionTreeNode* root;
};

// A fresh common record: every block member 0 except the intent, surface, quick-jpeg, stable,
// sensor-mode, eight last-sensor-mode and portrait pre-fallback members, which start at -1.
TEST(TreeCommonParam, FreshRecordStartValues) {
    const CommonParam cp;
    const std::vector<int> minusOne = {1, 2, 3, 15, 16, 21, 22, 23, 24, 25, 26, 27, 28, 33};
    for (int i = 0; i < 34; ++i) {
        const bool unset = std::find(minusOne.begin(), minusOne.end(), i) != minusOne.end();
        EXPECT_EQ(cp.block[i], unset ? -1 : 0) << i;
    }
}

class TreeEval : public ::testing::Test {
protected:
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        rig = std::make_unique<TreeRig>("params_sample.json", "config_sample.json");
        rig->init(android::DIZ_CAPMODE_REAR_NORMAL, {});
        rig->frame(defaultScene());
        T::mInt32Var.set("i", 5, 0);
        T::mInt64Var.set("l", 1LL << 40, 0);
        T::mFloatVar.set("f", 2.5f, 0);
        T::mDoubleVar.set("d", 0.25, 0);
        T::mBoolVar.set("b", true, 0);
        T::mStringVar.set("s", "abc", 0);
    }
    bool eval(const char* text, std::string* out = nullptr) {
        Cond c(text);
        char buf[1024] = {};
        charArrayPtrAddress t;
        t.reset(buf, sizeof buf);
        const bool r = rig->decision->handleCondition(rig->input, nullptr, c.root->firstChild, &t);
        if (out != nullptr) *out = buf;
        return r;
    }
    std::unique_ptr<TreeRig> rig;
};

struct OpCase {
    const char* condition;
    bool expected;
};

class TreeOps : public TreeEval, public ::testing::WithParamInterface<OpCase> {};

TEST_P(TreeOps, Answer) { EXPECT_EQ(eval(GetParam().condition), GetParam().expected) << GetParam().condition; }

INSTANTIATE_TEST_SUITE_P(
    Comparisons, TreeOps,
    ::testing::Values(OpCase{R"({"eq": ["i", 5]})", true}, OpCase{R"({"not_eq": ["i", 5]})", false},
                      OpCase{R"({"gt": ["i", 4]})", true}, OpCase{R"({"lt": ["i", 4]})", false},
                      OpCase{R"({"egt": ["i", 5]})", true}, OpCase{R"({"elt": ["i", 4]})", false},
                      OpCase{R"({"egt": ["l", 1099511627776, "int64"]})", true},
                      OpCase{R"({"gt": ["f", 2.0]})", true}, OpCase{R"({"lt": ["d", 0.5, "double"]})", true},
                      OpCase{R"({"eq": ["f", 2.5]})", false},  // floats only order
                      OpCase{R"({"egt": ["f", 2.0]})", false},
                      OpCase{R"({"eq": ["b", true]})", true}, OpCase{R"({"gt": ["b", false]})", false},
                      OpCase{R"({"eq": ["s", "abc"]})", true}, OpCase{R"({"eq": ["s", "abcd"]})", false},
                      OpCase{R"({"ne": ["i", 5]})", false},
                      // Strict and non-strict bounds at equality.
                      OpCase{R"({"gt": ["i", 5]})", false}, OpCase{R"({"lt": ["i", 5]})", false},
                      OpCase{R"({"elt": ["i", 5]})", true}, OpCase{R"({"gt": ["f", 2.5]})", false},
                      OpCase{R"({"lt": ["f", 2.5]})", false},
                      OpCase{R"({"not_eq": ["s", "abc"]})", false}, OpCase{R"({"not_eq": ["b", false]})", true},
                      // The enumeration value name of a condition parameter compares as its number.
                      OpCase{R"({"eq": ["captureMode", "rear_normal"]})", true},
                      // A computed variable named by the constant takes its place.
                      OpCase{R"({"eq": ["nightTripodModeTotalExpTime", 1000]})", true},
                      OpCase{R"({"lt": ["i", "nightTripodModeTotalExpTime"]})", true},
                      // Sources: parameters and metadata with their defaults.
                      OpCase{R"({"eq": ["paramsHolder->absent_key->7->int32", 7]})", true},
                      OpCase{R"({"eq": ["meta->ANDROID_CONTROL_AE_STATE->9->int32", 9]})", true},
                      OpCase{R"({"eq": ["meta->NOT_A_TAG->3->int32", 3]})", true},
                      // Malformed comparisons answer false.
                      OpCase{R"({"eq": ["i"]})", false}, OpCase{R"({"eq": [5, 0]})", false},
                      OpCase{R"({"egt": ["missing", {}]})", false},
                      OpCase{R"({"eq": ["i", 5], "eq1": ["i", 5]})", false},
                      // Groups.
                      OpCase{R"({"and": {"eq": ["i", 5], "gt": ["f", 1.0]}})", true},
                      OpCase{R"({"and": {"eq": ["i", 4], "gt": ["f", 1.0]}})", false},
                      OpCase{R"({"or": {"eq": ["i", 4], "gt": ["f", 1.0]}})", true},
                      OpCase{R"({"or": {"eq": ["i", 4], "gt": ["f", 3.0]}})", false},
                      OpCase{R"({"not": {"eq": ["i", 5]}})", false},
                      OpCase{R"({"not": {"eq": ["i", 5], "eq1": ["i", 4]}})", true},
                      OpCase{R"({"and": {}})", false},
                      OpCase{R"({"and": {"or": {"eq": ["i", 1], "eq1": ["s", "abc"]}, "not": {"eq": ["b", false]}}})",
                             true}));

// Clearing all empties the seven tables, whatever life cycle their entries carry.
TEST_F(TreeEval, ClearAllEmptiesEveryTable) {
    T::mInt32Var.set("kept", 1, 3);
    T::mInt64Var.set("kept", 2, 3);
    T::mFloatVar.set("kept", 3.0f, 3);
    T::mDoubleVar.set("kept", 4.0, 3);
    T::mBoolVar.set("kept", true, 3);
    T::mStringVar.set("kept", "5", 3);
    ASSERT_FALSE(T::mComplexParams.empty());
    T::clearAllValueInKeyValuePairTable();
    EXPECT_EQ(T::mInt32Var.size(), 0u);
    EXPECT_EQ(T::mInt64Var.size(), 0u);
    EXPECT_EQ(T::mFloatVar.size(), 0u);
    EXPECT_EQ(T::mDoubleVar.size(), 0u);
    EXPECT_EQ(T::mBoolVar.size(), 0u);
    EXPECT_EQ(T::mStringVar.size(), 0u);
    EXPECT_TRUE(T::mComplexParams.empty());
    float f = 0.0f;
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<float>("f", f));
}

// Clearing a life cycle drops that cycle's entries from all six variable tables and keeps the rest.
TEST_F(TreeEval, ClearingALifeCycleDropsItInEveryTable) {
    for (int32_t cycle : {0, 1}) {
        const std::string key = cycle == 0 ? "frameVar" : "initVar";
        T::mInt32Var.set(key, 1, cycle);
        T::mInt64Var.set(key, 2, cycle);
        T::mFloatVar.set(key, 3.0f, cycle);
        T::mDoubleVar.set(key, 4.0, cycle);
        T::mBoolVar.set(key, true, cycle);
        T::mStringVar.set(key, "5", cycle);
    }
    T::clearValueInKeyValuePairTableFlag(KeyValueVariableLifeCycle(0));
    const auto held = [](const std::string& key) {
        int32_t i = 0;
        int64_t l = 0;
        float f = 0.0f;
        double d = 0.0;
        bool b = false;
        std::string s;
        return std::vector<bool>{T::findValueByKeyInKeyValuePairTable<int32_t>(key, i),
                                 T::findValueByKeyInKeyValuePairTable<int64_t>(key, l),
                                 T::findValueByKeyInKeyValuePairTable<float>(key, f),
                                 T::findValueByKeyInKeyValuePairTable<double>(key, d),
                                 T::findValueByKeyInKeyValuePairTable<bool>(key, b),
                                 T::findValueByKeyInKeyValuePairTable<std::string>(key, s)};
    };
    EXPECT_EQ(held("frameVar"), std::vector<bool>(6, false));
    EXPECT_EQ(held("initVar"), std::vector<bool>(6, true));
}

TEST_F(TreeEval, AndStopsAtTheFirstFalseChild) {
    std::string text;
    EXPECT_FALSE(eval(R"({"and": {"eq": ["i", 4], "eq1": ["paramsHolder->never_read->1->int32", 1]}})", &text));
    int v = 0;
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<int32_t>("never_read", v));
    EXPECT_EQ(text, "(false<i-I32:5==4>)");
    // With the simulation dump on (any value but 0), every child is evaluated and written; the answer stays.
    for (int dump : {1, -1}) {
        T::clearAllValueInKeyValuePairTable();
        T::mInt32Var.set("i", 5, 0);
        rig->decision->mIsNeedDumpSimulationParameters = dump;
        EXPECT_FALSE(eval(R"({"and": {"eq": ["i", 4], "eq1": ["paramsHolder->never_read->1->int32", 1]}})", &text));
        rig->decision->mIsNeedDumpSimulationParameters = 0;
        EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<int32_t>("never_read", v)) << dump;
        EXPECT_EQ(text, "(false<i-I32:5==4>&&true<paramsHolder->never_read->1->int32-I32:1==1>)") << dump;
    }
}

// A group's closing bracket is written while two characters of room remain; a piece that does not
// fit is dropped whole and the answer stays.
TEST_F(TreeEval, GroupTextCutAtItsCapacity) {
    Cond c(R"({"and": {"eq": ["i", 5]}})");
    const std::pair<uint64_t, const char*> rows[] = {
        {20, "(true<i-I32:5==5>)"}, {19, "(true<i-I32:5==5>"}, {18, "()"}};
    for (const auto& [capacity, want] : rows) {
        char buf[32] = {};
        charArrayPtrAddress t;
        t.reset(buf, capacity);
        EXPECT_TRUE(rig->decision->handleCondition(rig->input, nullptr, c.root->firstChild, &t)) << capacity;
        EXPECT_STREQ(buf, want) << capacity;
    }
}

// Only groups with members are evaluated as groups; a root is no condition.
TEST_F(TreeEval, GroupsWithoutMembersAndRootsAreFalse) {
    Cond empty(R"({"and": {}})");
    Cond plain(R"({"eq": ["i", 5]})");
    for (const ConditionTreeNode* n : {empty.root->firstChild, plain.root->firstChild, plain.root}) {
        char buf[64];  // stale characters: the reset alone makes the empty text
        std::memset(buf, 'x', sizeof buf - 1);
        buf[sizeof buf - 1] = '\0';
        charArrayPtrAddress t;
        t.reset(buf, sizeof buf);
        EXPECT_EQ(t.start, buf);
        EXPECT_EQ(t.cursor, buf);
        EXPECT_EQ(t.length, 1u);
        EXPECT_EQ(t.capacity, sizeof buf);
        EXPECT_STREQ(buf, "");
        EXPECT_FALSE(rig->decision->handleConditionByLogOpt(rig->input, nullptr, n, &t));
        EXPECT_STREQ(buf, "");
    }
    EXPECT_FALSE(rig->decision->handleCondition(rig->input, nullptr, plain.root, nullptr));
}

// A node the traversal selected passes unevaluated while its case's replacement failed; a root still does not.
TEST_F(TreeEval, TraversalSelectionBypassesTheCondition) {
    Cond fails(R"({"eq": ["i", 4]})");
    DizAlgoTraversal& tr = *rig->decision->mAlgoTraversal;
    // A new decision holds no replacement result yet: a marked node passes.
    tr.mForcePass = true;
    EXPECT_TRUE(rig->decision->handleCondition(rig->input, nullptr, fails.root->firstChild, nullptr));
    const struct {
        bool forcePass, replaced;
        bool answer;
    } rows[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& row : rows) {
        tr.mForcePass = row.forcePass;
        tr.mReplaceResult = row.replaced;
        EXPECT_EQ(rig->decision->handleCondition(rig->input, nullptr, fails.root->firstChild, nullptr), row.answer)
            << row.forcePass << row.replaced;
    }
    tr.mForcePass = true;
    tr.mReplaceResult = false;
    EXPECT_FALSE(rig->decision->handleCondition(rig->input, nullptr, fails.root, nullptr));
    tr.mForcePass = false;
}

// Debug mode 2 logs the text of a top-level comparison and a failed read, not the display lines of
// a group; mode 3 logs none of them.
TEST_F(TreeEval, ConditionLinesOfDebugModeTwo) {
    for (unsigned mode : {2u, 3u}) {
        LogMasksOn masks;
        LogCapture cap;
        g_debugPreviewDecisionJsonTreeMode = mode;
        std::string text;
        EXPECT_TRUE(eval(R"({"eq": ["i", 5]})", &text));
        EXPECT_TRUE(eval(R"({"and": {"eq": ["i", 5], "gt": ["f", 1.0]}})"));
        eval(R"({"eq": ["noSuchVariable", 3]})");
        g_debugPreviewDecisionJsonTreeMode = 0;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO", "condition exp: true<i-I32:5==5>"), mode == 2 ? 1u : 0u) << mode;
        EXPECT_EQ(linesAt(lines, "INFO", "condition exp: ", false), mode == 2 ? 2u : 0u) << mode;
        EXPECT_EQ(linesAt(lines, "WARN", "no success parsed noSuchVariable, Maybe it's a config error"),
                  mode == 2 ? 1u : 0u)
            << mode;
    }
}

TEST_F(TreeEval, TypeMismatchAndUnknownOperatorAreLogged) {
    LogMasksOn masks;
    LogCapture cap;
    EXPECT_FALSE(eval(R"({"egt": ["f", 2.0]})"));
    EXPECT_FALSE(eval(R"({"ne": ["i", 5]})"));
    EXPECT_FALSE(eval(R"({"eq": ["i"]})"));
    // A comparison of the seventh type supports nothing; its letters are those of int32.
    Cond c(R"({"eq": ["i", 5]})");
    ConditionData other = c.root->firstChild->data;
    other.relation.constant.type = CONDITION_VAL_OTHER;
    EXPECT_FALSE(rig->decision->handleConditionByRetOpt(rig->input, nullptr, other, nullptr));
    // Nor can its variable be read, though "i" is an int32 variable: debug mode 1 says so.
    g_debugPreviewDecisionJsonTreeMode = 1;
    EXPECT_FALSE(rig->decision->handleConditionByRetOpt(rig->input, nullptr, other, nullptr));
    g_debugPreviewDecisionJsonTreeMode = 0;
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(linesAt(lines, "WARN", "no success parsed i, Maybe it's a config error"), 1u);
    std::string all;
    for (const LogLine& l : lines) all += l.text + "\n";
    EXPECT_NE(all.find("[i-I32] does not support [eq] operation"), std::string::npos);
    EXPECT_NE(all.find("[f-F] does not support [egt] operation"), std::string::npos);
    EXPECT_NE(all.find("The [ne] logical operator is currently not supported, please adapt"), std::string::npos);
    EXPECT_NE(all.find("condition eq has no variable to compare, answered false"), std::string::npos);
}

// Debug mode 1: one display line per comparison inside groups, indented by its depth, with the
// joining symbol and the brackets it opens and closes; the lines read in order give the text.
TEST_F(TreeEval, GroupedComparisonsDisplayedInDebugMode) {
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    std::string text;
    EXPECT_TRUE(eval(R"({"and": {"eq": ["i", 5], "or": {"eq": ["i", 4], "not": {"eq": ["i", 3]}}}})", &text));
    eval(R"({"eq": ["noSuchVariable", 3]})");
    g_debugPreviewDecisionJsonTreeMode = 0;
    EXPECT_EQ(text, "(true<i-I32:5==5>&&(false<i-I32:5==4>||!(false<i-I32:5==3>)))");
    const std::vector<LogLine> lines = cap.take();
    for (const char* display : {"condition exp:     (true<i-I32:5==5>", "condition exp:       &&(false<i-I32:5==4>",
                                "condition exp:         ||!(false<i-I32:5==3>)))"})
        EXPECT_EQ(linesAt(lines, "INFO", display), 1u) << display;
    // A variable no table or source answers.
    EXPECT_EQ(linesAt(lines, "WARN", "no success parsed noSuchVariable, Maybe it's a config error"), 1u);
}

// An algorithm number the list's own name map does not hold is reported and skipped.
TEST_F(TreeEval, AlgorithmNumberOutsideItsNameMap) {
    LogMasksOn masks;
    LogCapture cap;
    DizIntAllowed names;
    names.kind = DizIntAllowed::Kind::Table;
    names.table = {{12345, 4}};
    rig->decision->insertAlgoListCache({{4, 99}, names});
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "enumInt:99 in not in hashInt2EnumIntMap, please check hashInt2EnumIntMap"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "enumInt:4 in not in hashInt2EnumIntMap", false), 0u);
}

// Plans of a node: a plan without a condition is never chosen, the first that holds wins unless the
// simulation dump is on (any value but 0), and only multi-algorithm and parameter kinds take plans.
TEST_F(TreeEval, FirstHoldingPlanWinsAndPlansWithoutConditionNeverDo) {
    Cond holds(R"({"eq": ["i", 5]})");
    Cond fails(R"({"eq": ["i", 4]})");
    DecisionConditionResultNode head, bare, failing, second, third;
    head.planNum = 4;
    head.next = &bare;
    bare.next = &failing;
    failing.planCondition = fails.root;
    failing.next = &second;
    second.planCondition = holds.root;
    second.next = &third;
    third.planCondition = holds.root;
    const std::vector<DecisionConditionResultNode*> plans{&head};
    struct Row {
        DIZPreviewDecisionType kind;
        int dump;
        std::vector<DecisionConditionResultNode*> chosen;
    } rows[] = {
        {DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, 0, {&second}},
        {DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, 0, {&second}},
        {DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, -1, {&second, &third}},
        {DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO, 0, {}},
        {DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, 0, {}},
    };
    for (const Row& row : rows) {
        AllDecisionResult all;
        rig->decision->mIsNeedDumpSimulationParameters = row.dump;
        rig->decision->handlePlanConditions(&all, plans, row.kind, rig->input, nullptr);
        rig->decision->mIsNeedDumpSimulationParameters = 0;
        std::vector<const void*> want, got;
        for (DecisionConditionResultNode* p : row.chosen)
            want.push_back(row.kind == DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO
                               ? static_cast<const void*>(&p->planResult.multiAlgoLevel)
                               : static_cast<const void*>(&p->planResult.algoParamsLevel));
        got.insert(got.end(), all.multiAlgoLevelList.begin(), all.multiAlgoLevelList.end());
        got.insert(got.end(), all.algoParamsLevelList.begin(), all.algoParamsLevelList.end());
        got.insert(got.end(), all.singleAlgoLevelList.begin(), all.singleAlgoLevelList.end());
        EXPECT_EQ(got, want) << row.kind << " dump " << row.dump;
    }
}

// In debug modes 1 and 2 each plan list logs its number of the list count, and each plan its
// number of the list's plan count with its outcome.
TEST_F(TreeEval, PlanWalkLinesNumberListsAndPlans) {
    Cond holds(R"({"eq": ["i", 5]})");
    Cond fails(R"({"eq": ["i", 4]})");
    DecisionConditionResultNode first, failing, holding, second, only;
    first.planNum = 2;
    first.next = &failing;
    failing.planCondition = fails.root;
    failing.next = &holding;
    holding.planCondition = holds.root;
    second.planNum = 3;
    second.next = &only;
    only.planCondition = holds.root;
    const std::vector<DecisionConditionResultNode*> plans{&first, &second};
    for (int mode : {1, 2, 0}) {
        AllDecisionResult all;
        g_debugPreviewDecisionJsonTreeMode = mode;
        LogMasksOn masks;
        LogCapture cap;
        rig->decision->handlePlanConditions(&all, plans, DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, rig->input, nullptr);
        g_debugPreviewDecisionJsonTreeMode = 0;
        std::vector<std::string> walk;
        for (const std::string& b : bodiesAt(cap.take(), "INFO"))
            if (b.rfind("outIndex: ", 0) == 0 || b.rfind("|__[", 0) == 0) walk.push_back(b.substr(0, b.find(", path: ")));
        const std::vector<std::string> want = {"outIndex: [1-2]", "|__[fail], innIndex: [1-2]", "|__[pass], innIndex: [2-2]",
                                               "outIndex: [2-2]", "|__[pass], innIndex: [1-3]"};
        EXPECT_EQ(walk, mode == 0 ? std::vector<std::string>{} : want) << mode;
        EXPECT_EQ(all.multiAlgoLevelList.size(), 2u) << mode;
    }
}

// Every chosen single-algorithm level publishes the integer, float and text parameters its
// configuration set as variables of the frame, a later level over an earlier one; a value the
// level holds without having set it, or a level without an index entry, is not published.
TEST_F(TreeEval, ChosenLevelsPublishTheirSetValuesForTheFrame) {
    T::clearAllValueInKeyValuePairTable();
    PreviewDecisionJsonNode first, second;
    first.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO;
    second.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO;
    ParamKeyVec firstKeys, secondKeys;
    firstKeys.intKeyVec = {"pubInt"};
    firstKeys.floatKeyVec = {"pubFloat"};
    firstKeys.strKeyVec = {"pubText"};
    secondKeys.intKeyVec = {"pubInt"};
    SingleAlgoLevel& a = first.decisionResult.singleAlgoLevel;
    a.keys = &firstKeys;
    a.intResultMap["pubInt"] = {3, {}};
    a.intResultMap["notSet"] = {8, {}};
    a.floatResultMap["pubFloat"] = {1.5f, {}};
    a.strResultMap["pubText"] = {"word", {}};
    SingleAlgoLevel& b = second.decisionResult.singleAlgoLevel;
    b.keys = &secondKeys;
    b.intResultMap["pubInt"] = {9, {}};
    PreviewDecisionJsonNode unindexed;  // a level without an index entry publishes nothing
    unindexed.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO;
    unindexed.decisionResult.singleAlgoLevel.intResultMap["pubInt"] = {1, {}};
    rig->decision->mAllDecisionResult.clear();
    rig->decision->setDecisionResultInfoBySingleAlgo(rig->input, rig->result, nullptr, &unindexed);
    rig->decision->setDecisionResultInfoBySingleAlgo(rig->input, rig->result, nullptr, &first);
    rig->decision->setDecisionResultInfoBySingleAlgo(rig->input, rig->result, nullptr, &second);
    rig->decision->mAllDecisionResult.clear();
    int32_t i = 0;
    float f = 0.0f;
    std::string text;
    EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<int32_t>("pubInt", i));
    EXPECT_EQ(i, 9);
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<int32_t>("notSet", i));
    EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<float>("pubFloat", f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<std::string>("pubText", text));
    EXPECT_EQ(text, "word");
    // The frame's own variables: gone once the next frame clears life cycle 0.
    T::clearValueInKeyValuePairTableFlag(KeyValueVariableLifeCycle(0));
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<int32_t>("pubInt", i));
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<float>("pubFloat", f));
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<std::string>("pubText", text));
}

// Debug mode 4 times each applied node and each node's plan group, one "[time stat]: %llu us"
// line apiece; mode 3 times neither.
TEST_F(TreeEval, AppliedNodesAndPlanGroupsTimedInDebugModeFour) {
    Cond holds(R"({"eq": ["i", 5]})");
    DecisionConditionResultNode head, plan;
    head.planNum = 1;
    head.next = &plan;
    plan.planCondition = holds.root;
    PreviewDecisionJsonNode single, multi;
    single.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO;
    multi.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO;
    multi.resultPlans = {&head};
    const struct {
        const char* what;
        PreviewDecisionJsonNode* node;
        size_t timedInModeFour;
    } rows[] = {
        {"single-algorithm node", &single, 1u},
        {"multi-algorithm node with a plan group", &multi, 2u},
    };
    for (const auto& row : rows) {
        for (const int mode : {3, 4}) {
            LogMasksOn masks;
            LogCapture cap;
            rig->decision->mAllDecisionResult.clear();
            g_debugPreviewDecisionJsonTreeMode = mode;
            if (row.node == &single)
                rig->decision->setDecisionResultInfoBySingleAlgo(rig->input, rig->result, nullptr, row.node);
            else
                rig->decision->setDecisionResultInfoByMultiAlgo(rig->input, rig->result, nullptr, row.node);
            g_debugPreviewDecisionJsonTreeMode = 0;
            rig->decision->mAllDecisionResult.clear();
            const size_t timed = countMessages(cap.take(), "INFO", [](const std::string& m) {
                unsigned long long us = 0;
                int end = 0;
                return std::sscanf(m.c_str(), "[time stat]: %llu us%n", &us, &end) == 1 && end > 0 &&
                       m[static_cast<size_t>(end)] == '\0';
            });
            EXPECT_EQ(timed, mode == 4 ? row.timedInModeFour : 0u) << row.what << ", mode " << mode;
        }
    }
}

// Look-ups in debug mode 1: plain hits and misses, any type, computed variables, and the empty
// key, which is refused in every mode.
TEST_F(TreeEval, LookupsReportedInDebugMode) {
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    int32_t v = 0;
    EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<int32_t>("i", v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<int32_t>("", v));
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<int32_t>("", v, rig->input, nullptr));
    ConditionVal any;
    EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable("s", &any));
    EXPECT_TRUE(T::findValueByKeyInComplexParamsTable("isPfEnable", rig->input, nullptr));
    EXPECT_FALSE(T::findValueByKeyInComplexParamsTable("", rig->input, nullptr));
    T::notNeedFindComplexParams = true;
    EXPECT_FALSE(T::findValueByKeyInComplexParamsTable("isPfEnable", rig->input, nullptr));
    T::notNeedFindComplexParams = false;
    const std::vector<LogLine> lines = cap.take();
    // Comparisons: an unknown tag, a text of an unknown source, constants that name a computed
    // variable or nothing.
    EXPECT_TRUE(eval(R"({"eq": ["meta->NOT_A_TAG->3->int32", 3]})"));
    eval(R"({"eq": ["other->name->dflt->string", "dflt"]})");
    EXPECT_TRUE(eval(R"({"lt": ["i", "nightTripodModeTotalExpTime"]})"));
    EXPECT_TRUE(eval(R"({"eq": ["s", "abc"]})"));
    g_debugPreviewDecisionJsonTreeMode = 0;
    const std::vector<LogLine> compared = cap.take();
    EXPECT_EQ(linesAt(compared, "ERROR", "meta->NOT_A_TAG->3->int32 not configured in the CameraMetadata table, cannot be parsed"),
              1u);
    EXPECT_EQ(linesAt(compared, "INFO", "get [name: other->name->dflt->string, type: string, resData: dflt, source from other] false"),
              1u);
    EXPECT_EQ(linesAt(compared, "INFO",
                      "[nightTripodModeTotalExpTime] requires secondary parsing, after parsing, [type: I32 value: 1000]"),
              1u);
    EXPECT_EQ(linesAt(compared, "INFO", "abc do not require secondary parsing, [type: S value: abc]"), 1u);
    // The computed variable comes from the night function registered under its name.
    EXPECT_EQ(linesAt(compared, "INFO",
                      "find nightTripodModeTotalExpTime in the complex parameter table, and successfully execute "
                      "DizPreviewDecisionTree::nightParameters"),
              1u);
    for (const char* text : {"ret: 1, [key: i, type: I32]", "ret: 1, [key: s, conditionVal type: S, conditionVal: abc]",
                             "find isPfEnable in the complex parameter table, and successfully execute "
                             "DizPreviewDecisionTree::isPfEnable",
                             "isPfEnable notNeedFind"})
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    EXPECT_EQ(linesAt(lines, "ERROR", "key is null, please check!!!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "key :  is null, please check!!!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "key or complex params table is null, please check!!!"), 1u);
}

// The text table's own lines: an empty key refused (an error with computation in any mode, a
// warning without), and a miss in debug mode 1 reported as its result.
TEST_F(TreeEval, TextLookupLines) {
    LogMasksOn masks;
    LogCapture cap;
    std::string text = "kept";
    struct Row {
        const char* what;
        int mode;
        std::function<bool()> lookup;
        const char* level;
        const char* line;
    };
    const Row rows[] = {
        {"empty key with computation, mode 0", 0,
         [&] { return T::findValueByKeyInKeyValuePairTable<std::string>(std::string(), text, rig->input, nullptr); },
         "ERROR", "key is null, please check!!!"},
        {"empty key without computation", 0, [&] { return T::findValueByKeyInKeyValuePairTable<std::string>("", text); },
         "WARN", "key is null, please check!!!"},
        {"a miss in mode 1", 1, [&] { return T::findValueByKeyInKeyValuePairTable<std::string>("noSuchText", text); },
         "INFO", "ret: 0, [key: noSuchText, type: S]"},
    };
    for (const Row& r : rows) {
        cap.take();
        g_debugPreviewDecisionJsonTreeMode = r.mode;
        EXPECT_FALSE(r.lookup()) << r.what;
        g_debugPreviewDecisionJsonTreeMode = 0;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(lines.size(), 1u) << r.what;
        EXPECT_EQ(linesAt(lines, r.level, r.line), 1u) << r.what;
        EXPECT_EQ(text, "kept") << r.what;
    }
}

TEST_F(TreeEval, TextThatDoesNotFitLeavesTheAnswer) {
    Cond c(R"({"eq": ["paramsHolder->a_rather_long_parameter_name_that_fills_the_buffer->1->int32", 1]})");
    char buf[40] = {};
    charArrayPtrAddress t;
    t.reset(buf, sizeof buf);
    EXPECT_TRUE(rig->decision->handleCondition(rig->input, nullptr, c.root->firstChild, &t));
    // The field text is dropped whole; the shorter value piece behind it still fits.
    EXPECT_STREQ(buf, "true<-I32:1==1>");
    // Inside a group a comparison writes into 128 bytes, a byte more than the longest text kept
    // needs: a text of 127 characters loses its last piece, the group's text goes on.
    const std::string field = "paramsHolder->" + std::string(88, 'k') + "->1->int32";
    const std::string grouped = R"({"and": {"eq": [")" + field + R"(", 1]}})";
    Cond g(grouped.c_str());
    char wide[256] = {};
    t.reset(wide, sizeof wide);
    EXPECT_TRUE(rig->decision->handleCondition(rig->input, nullptr, g.root->firstChild, &t));
    EXPECT_EQ(std::string(wide), "(true<" + field + ")");
}

TEST_F(TreeEval, ComputedVariablesOfAnEmptyTableAreReached) {
    T::mDoubleVar.clear();
    T::mFloatVar.clear();
    float drc = -1.0f;
    EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<float>("currentdrcGain", drc, rig->input, nullptr));
    EXPECT_EQ(drc, 0.0f);
}

int gComputedRuns = 0;
void computesAnotherName(const android::decisionInput_info_t&, const void*) {
    ++gComputedRuns;
    T::mInt32Var.set("storedElsewhere", 3, 0);
}

// Variable sides and the typed look-ups: the source read, the default stored on a miss, the
// any-type order, a computed variable run once a frame, a text constant that names nothing.
TEST_F(TreeEval, VariableSidesAndLookups) {
    ConditionVal v;
    v.type = CONDITION_VAL_INT32;
    // An absent request parameter: true with the default.
    EXPECT_TRUE(rig->decision->getParseVar(rig->input, nullptr, {"paramsHolder", "absentParam", "7", "int32",
                                                                  "paramsHolder->absentParam->7->int32"}, v));
    EXPECT_EQ(v.int32Val, 7);
    // A tag name outside the metadata table: false, and the default is stored for the frame.
    v.int32Val = 0;
    EXPECT_FALSE(rig->decision->getParseVar(rig->input, nullptr, {"meta", "NOT_A_TAG", "4", "int32",
                                                                   "meta->NOT_A_TAG->4->int32"}, v));
    EXPECT_EQ(v.int32Val, 4);
    int stored = 0;
    EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<int32_t>("NOT_A_TAG", stored));
    EXPECT_EQ(stored, 4);
    v.int32Val = 0;
    EXPECT_TRUE(rig->decision->getParseVar(rig->input, nullptr, {"meta", "NOT_A_TAG", "9", "int32",
                                                                  "meta->NOT_A_TAG->9->int32"}, v));
    EXPECT_EQ(v.int32Val, 4);
    // Text: a request parameter is read from the holder (true); other sources give the default
    // (false). Either way the text is stored for the frame.
    android::DIZParamsHolder params;
    params.setValue("textParam", "hello");
    android::DIZParamsHolder* const frameHolder = rig->input.mParamsHolder;
    rig->input.mParamsHolder = &params;
    const struct {
        DizFieldParts parts;
        bool found;
        const char* text;
    } texts[] = {
        {{"paramsHolder", "textParam", "dflt", "string", "paramsHolder->textParam->dflt->string"}, true, "hello"},
        {{"", "textKeyValue", "dflt", "string", "textKeyValue->dflt->string"}, false, "dflt"},
        {{"meta", "textParam2", "dflt", "string", "meta->textParam2->dflt->string"}, false, "dflt"},
    };
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    for (const auto& t : texts) {
        std::string text = "before";
        cap.take();
        EXPECT_EQ(rig->decision->getParseVar(rig->input, nullptr, t.parts, text), t.found) << t.parts[4];
        EXPECT_EQ(text, t.text) << t.parts[4];
        const std::string source = t.parts[0].empty() ? "key-value" : t.parts[0];
        EXPECT_EQ(linesAt(cap.take(), "INFO",
                          "get [name: " + t.parts[4] + ", type: string, resData: " + t.text + ", source from " + source +
                              "] " + (t.found ? "true" : "false")),
                  1u)
            << t.parts[4];
        std::string kept;
        EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<std::string>(t.parts[1], kept)) << t.parts[4];
        EXPECT_EQ(kept, t.text) << t.parts[4];
    }
    // An empty name: the look-up refuses it with its line, and the default is stored under it all
    // the same (the text parse checks no name).
    {
        std::string text = "before";
        cap.take();
        EXPECT_FALSE(rig->decision->getParseVar(rig->input, nullptr, {"", "", "dflt", "string", "->dflt->string"}, text));
        EXPECT_EQ(text, "dflt");
        EXPECT_EQ(linesAt(cap.take(), "ERROR", "key is null, please check!!!"), 1u);
        const auto* stored = T::mStringVar.find(std::string());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->value, "dflt");
    }
    // Debug mode 4 times the parse instead; the stored text is found now.
    g_debugPreviewDecisionJsonTreeMode = 4;
    cap.take();
    std::string again;
    EXPECT_TRUE(rig->decision->getParseVar(rig->input, nullptr, texts[1].parts, again));
    EXPECT_EQ(again, "dflt");
    g_debugPreviewDecisionJsonTreeMode = 0;
    const std::vector<std::string> timed = bodiesAt(cap.take(), "INFO");
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_TRUE(framedBy(timed[0], "[time stat]: ", " us parse textKeyValue->dflt->string")) << timed[0];
    rig->input.mParamsHolder = frameHolder;
    // Held as int32 and as text: the any-type look-up answers the int32.
    T::mStringVar.set("i", "text", 0);
    ConditionVal any;
    ASSERT_TRUE(T::findValueByKeyInKeyValuePairTable(std::string("i"), &any));
    EXPECT_EQ(any.type, CONDITION_VAL_INT32);
    EXPECT_EQ(any.int32Val, 5);
    // A computed variable that stores another name: false, and it runs once in the frame.
    gComputedRuns = 0;
    T::insertKeyValuePairTable("registeredName", ComplexParams{&computesAnotherName, "computesAnotherName"}, 0);
    int out = -1;
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<int32_t>("registeredName", out, rig->input, nullptr));
    EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<int32_t>("registeredName", out, rig->input, nullptr));
    EXPECT_EQ(gComputedRuns, 1);
    EXPECT_EQ(out, -1);
    // A text constant that names no variable stays a text constant.
    ConditionVal constant;
    constant.type = CONDITION_VAL_STRING;
    constant.stringVal = "noSuchVariable";
    EXPECT_FALSE(rig->decision->getParseConstants(rig->input, nullptr, &constant));
    EXPECT_EQ(constant.type, CONDITION_VAL_STRING);
    EXPECT_EQ(constant.stringVal, "noSuchVariable");
    // One that names a computed variable storing another name stays a text too, and is reported.
    cap.take();
    constant.stringVal = "registeredName";
    EXPECT_FALSE(rig->decision->getParseConstants(rig->input, nullptr, &constant));
    EXPECT_EQ(constant.type, CONDITION_VAL_STRING);
    EXPECT_EQ(constant.stringVal, "registeredName");
    EXPECT_EQ(linesAt(cap.take(), "ERROR",
                      "after exec the parsing function of registeredName, no valid value is obtained; By default, it "
                      "is parsed according to the string type"),
              1u);
}

void computesItsName(const android::decisionInput_info_t&, const void*) {
    ++gComputedRuns;
    T::mInt32Var.set("computedHere", 11, 0);
}

// A condition's computed variable on frame after frame: each frame start drops it and resets the
// run marks, and the next condition runs the function again and reads what it stored.
TEST_F(TreeEval, ComputedVariableReadOnEveryFrame) {
    gComputedRuns = 0;
    T::insertKeyValuePairTable("computedHere", ComplexParams{&computesItsName, "computesItsName"}, 0);
    const DizFieldParts parts = {"", "computedHere", "0", "int32", "computedHere"};
    for (int frame = 1; frame <= 3; ++frame) {
        T::clearValueInKeyValuePairTableFlag(KeyValueVariableLifeCycle{0});
        T::clearValueInKeyValuePairTableFlag(&T::mComplexParams);
        ConditionVal v;
        v.type = CONDITION_VAL_INT32;
        EXPECT_TRUE(rig->decision->getParseVar(rig->input, nullptr, parts, v)) << frame;
        EXPECT_EQ(v.int32Val, 11) << frame;
        EXPECT_EQ(gComputedRuns, frame);
    }
}

TEST_F(TreeEval, DefaultTextsNeverThrow) {
    EXPECT_TRUE(eval(R"({"eq": ["paramsHolder->x1->abc->int32", 0]})"));
    EXPECT_TRUE(eval(R"({"eq": ["meta->ANDROID_FLASH_MODE->99999999999999999999->int64", 9223372036854775807]})"));
    EXPECT_TRUE(eval(R"({"lt": ["meta->ANDROID_LENS_FOCUS_DISTANCE->zz->float", 1.0]})"));
}

struct ExprCase {
    std::string text;
    bool ok;
    int32_t value;
};

// text nested in n pairs of parentheses.
std::string nested(int n, const std::string& text) { return std::string(n, '(') + text + std::string(n, ')'); }

class TreeExpr : public ::testing::TestWithParam<ExprCase> {};

TEST_P(TreeExpr, Value) {
    int32_t v = 12345;
    EXPECT_EQ(T::evaluateExpression(GetParam().text.c_str(), v), GetParam().ok) << GetParam().text;
    EXPECT_EQ(v, GetParam().ok ? GetParam().value : 12345) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TreeExpr,
    ::testing::Values(ExprCase{"2+3*4", true, 14}, ExprCase{"(2+3)*4", true, 20}, ExprCase{"8/3", true, 2},
                      ExprCase{"7-2-1", true, 4}, ExprCase{"5/0", true, 0}, ExprCase{"-3+2", true, -1},
                      ExprCase{"2*-3", true, -3}, ExprCase{" 6 + 2 ", true, 8}, ExprCase{"", true, 0},
                      ExprCase{"2147483647+1", true, INT32_MIN},
                      ExprCase{"2+a", false, 0}, ExprCase{"((2", false, 0}, ExprCase{"2)", false, 0},
                      ExprCase{"99999999999", false, 0}, ExprCase{"21474836470", false, 0},
                      ExprCase{"2147483647", true, INT32_MAX}, ExprCase{"\t2\r\n+\v3\f", true, 5},
                      ExprCase{"+", true, 0},  // both operands missing count as 0
                      ExprCase{"1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1", true, 25},
                      // Operators and parentheses pending past any fixed depth.
                      ExprCase{nested(128, "1+2"), true, 3}, ExprCase{nested(129, "7") + "*3", true, 21},
                      ExprCase{nested(300, "2-" + nested(200, "5*2")), true, -8},
                      ExprCase{nested(200, "1+2") + ")", false, 0},
                      // Operands pending past any fixed depth: 1+(1+(1+ ... (1) ... )), 70 ones.
                      ExprCase{[] {
                                   std::string t;
                                   for (int i = 0; i < 69; ++i) t += "1+(";
                                   return t + "1" + std::string(69, ')');
                               }(),
                               true, 70},
                      // Digits past 64 bits are still too large.
                      ExprCase{"18446744073709551616", false, 0}));

TEST(TreeExprText, PostfixOfTheShuntingYard) {
    std::vector<std::string> tokens;
    std::string text;
    T::infix2postfix("(1+2)*3-4/2", &tokens, &text);
    EXPECT_EQ(text, "1 2 + 3 * 4 2 / - ");
    EXPECT_EQ(tokens.size(), 9u);
    text.clear();
    T::infix2postfix(nested(129, "7") + "*3", nullptr, &text);
    EXPECT_EQ(text, "7 3 * ");
    EXPECT_EQ(T::calculate(2, 7, "-"), 5);
    EXPECT_EQ(T::calculate(-1, INT32_MIN, "/"), INT32_MIN);
    EXPECT_TRUE(T::isArithmetic("*"));
    EXPECT_FALSE(T::isArithmetic("**"));
}

// The exposure list of a level: the missing parts, a count beyond the entries, then static and
// dynamic entries as debug mode 1 reports them.
TEST_F(TreeEval, ExposureListEntriesInDebugMode) {
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    decisionResult_info_t result;
    std::fill(std::begin(result.mCaptureEVList), std::end(result.mCaptureEVList), 99);
    AlgoParamsLevel level;
    level.intResultMap.clear();
    level.intArrResultMap.clear();
    level.dynamicEvLists.clear();
    rig->decision->handleEvlist(rig->input, nullptr, level, result);
    level.intResultMap["multiFrameCnt"] = {3, {}};
    rig->decision->handleEvlist(rig->input, nullptr, level, result);
    level.intArrResultMap["captureEVList"] = {{0, -6, 0}, {}};
    level.dynamicEvLists.resize(2);
    rig->decision->handleEvlist(rig->input, nullptr, level, result);
    std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "get multiFrameCnt failed!! please checkout multiFrameCnt init process"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "get captureEVList failed!! please checkout captureEvList init process"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "multiFrameCnt:3 is greater than captureEVlist nums:(static-3, dynamic-2)!!"), 1u);
    EXPECT_EQ(std::vector<int>(result.mCaptureEVList, result.mCaptureEVList + 3), (std::vector<int>{99, 99, 99}));

    // f is 2.5: truncated to 2, clamped to 1, "2*1-3" gives -1.
    level.dynamicEvLists.emplace_back();
    J::parseDynamicEvList("2*{f:[-4,1]}-3", &level.dynamicEvLists[2]);
    rig->decision->handleEvlist(rig->input, nullptr, level, result);
    EXPECT_EQ(std::vector<int>(result.mCaptureEVList, result.mCaptureEVList + 4), (std::vector<int>{0, -6, -1, 99}));
    lines = cap.take();
    for (const char* text : {"[index:0, isEnable: 0, inputIntEv:0, inputStringEv:, outputEv: 0]",
                             "[index:1, isEnable: 0, inputIntEv:-6, inputStringEv:, outputEv: -6]",
                             "inputEv: 2*{f:[-4,1]}-3, dynamicEv: 2.500000, [-4, 1] range format outputEv: 1",
                             "infix:2*1-3, postfix: 2 1 * 3 - ",
                             "[index:2, isEnable: 1, inputIntEv:0, inputStringEv:2*{f:[-4,1]}-3, outputEv: -1]"})
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;

    // A field no variable answers: the entry keeps what it held.
    result.mCaptureEVList[2] = 5;
    level.dynamicEvLists[2] = DynamicEvList{};
    J::parseDynamicEvList("{noSuchFloat:[0,6]}", &level.dynamicEvLists[2]);
    rig->decision->handleEvlist(rig->input, nullptr, level, result);
    g_debugPreviewDecisionJsonTreeMode = 0;
    EXPECT_EQ(result.mCaptureEVList[2], 5);
    lines = cap.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "no successfully parsed field from noSuchFloat, please check config"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "[index:2, isEnable: 1, inputIntEv:0, inputStringEv:{noSuchFloat:[0,6]}, outputEv: 5]"),
              1u);
}

// On platform 1 a level's frame tables set the counts: the MFSR table its own count (and the
// multi-frame count when MFNR is selected), the software multi-frame table the multi-frame count.
TEST_F(TreeEval, FrameTablesOfALevelSetTheCounts) {
    const std::vector<int32_t> table = {12, 100, 400, 800, 1, 4, 6, 8, 3, 6, 8, 10};
    struct Case {
        int platform;
        const char* list;
        bool mfnr;
        int mfsr, multi;  // the counts after the level (the record starts at 2 and 3)
    } const cases[] = {
        {1, "swmfFrametable", false, 2, 6},
        {1, "swmfFrametable", true, 2, 6},
        {2, "swmfFrametable", false, 2, 3},
        {1, "mfsrFrametable", false, 6, 3},
        {1, "mfsrFrametable", true, 6, 6},
    };
    T::mInt32Var.set("fwkShortIso", 500, 0);
    T::mInt32Var.set("fwkDrc", 2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        android::setPlatform(c.platform);
        AlgoParamsLevel level;
        level.intArrResultMap[c.list].first = table;
        decisionResult_info_t result;
        result.mMFSRFrameCount = 2;
        result.mMultiFrameCount = 3;
        result.mIsMfnrSelected = c.mfnr;
        rig->decision->updateArrParamByMap(level, rig->input, result, nullptr);
        EXPECT_EQ(result.mMFSRFrameCount, c.mfsr);
        EXPECT_EQ(result.mMultiFrameCount, c.multi);
    }
    android::setPlatform(1);
}

// The count of entries: the level's own when above 0, else the result's; all 20 entries can be
// computed, and no more; a count beyond either list writes nothing.
TEST_F(TreeEval, ExposureListCount) {
    struct Row {
        int levelCount, resultCount;
        size_t fixed, dynamic;
        int written;  // entries written from the static list, -1 none
    } rows[] = {{0, 3, 4, 4, 3},   {-1, 2, 4, 4, 2}, {20, 0, 20, 20, 20},
                {21, 0, 21, 21, 20}, {3, 0, 2, 4, -1}, {3, 0, 4, 2, -1}};
    for (const Row& row : rows) {
        decisionResult_info_t result;
        std::fill(std::begin(result.mCaptureEVList), std::end(result.mCaptureEVList), 99);
        result.mMultiFrameCount = row.resultCount;
        AlgoParamsLevel level;
        level.intResultMap["multiFrameCnt"] = {row.levelCount, {}};
        std::vector<int32_t> fixed;
        for (size_t i = 0; i < row.fixed; ++i) fixed.push_back(static_cast<int32_t>(i) - 10);
        level.intArrResultMap["captureEVList"] = {fixed, {}};
        level.dynamicEvLists.assign(row.dynamic, DynamicEvList{});
        rig->decision->handleEvlist(rig->input, nullptr, level, result);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(result.mCaptureEVList[i], i < row.written ? i - 10 : 99) << row.levelCount << " entry " << i;
        EXPECT_EQ(result.mRequestSensorModeList[0], 0) << row.levelCount;  // the member behind the list
    }
}

TEST_F(TreeEval, MfsrTableCells) {
    const std::array<int, 100> table = {12, 100, 400, 800, 1, 4, 6, 8, 3, 6, 8, 10};
    // Equal neighbours do not end the header; the walks go on to the later of them.
    const std::array<int, 100> equal = {12, 100, 100, 800, 1, 4, 6, 8, 1, 6, 8, 10};
    // On a header or row value the walk takes that column or row.
    const std::tuple<const std::array<int, 100>*, int, int, int> cases[] = {
        {&table, 500, 2, 6}, {&table, 50, 0, 4}, {&table, 900, 5, 10}, {&table, 400, 2, 6},
        {&table, 400, 3, 8}, {&equal, 100, 0, 6}, {&equal, 500, 1, 8}};
    for (const auto& [cells, iso, drc, want] : cases) {
        T::mInt32Var.set("fwkShortIso", iso, 0);
        T::mInt32Var.set("fwkDrc", drc, 0);
        EXPECT_EQ(T::getMfsrFrameCount(rig->input, nullptr, *cells), want) << (*cells)[2] << ": " << iso << " " << drc;
    }
    // Debug mode 1 reports the table's size and the inputs, modes 1 and 2 the cell taken.
    {
        LogMasksOn masks;
        LogCapture cap;
        T::mInt32Var.set("fwkShortIso", 500, 0);
        T::mInt32Var.set("fwkDrc", 2, 0);
        g_debugPreviewDecisionJsonTreeMode = 1;
        EXPECT_EQ(T::getMfsrFrameCount(rig->input, nullptr, table), 6);
        T::mInt32Var.set("fwkShortIso", 900, 0);
        T::mInt32Var.set("fwkDrc", 5, 0);
        g_debugPreviewDecisionJsonTreeMode = 2;
        EXPECT_EQ(T::getMfsrFrameCount(rig->input, nullptr, table), 10);
        g_debugPreviewDecisionJsonTreeMode = 0;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO", "[previewAlgoParamsDecision] size:12"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "[previewAlgoParamsDecision] Iso:500, fwkDrc: 2"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "[previewAlgoParamsDecision] Iso:900, fwkDrc: 5"), 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "[previewAlgoParamsDecision] row:2,col:3,MfsrFrameCount:6"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "[previewAlgoParamsDecision] row:3,col:4,MfsrFrameCount:10"), 1u);
    }
    // Tables the walk cannot place a cell in give no count, each with its reason; entries past the
    // n in use and past the array are never read.
    struct Unplaced {
        std::array<int, 100> table;
        int iso, drc;
        const char* line;
    };
    std::array<int, 100> big{};
    big[0] = 101;
    const Unplaced unplaced[] = {
        {{0}, 900, 5, "mfsr table size 0 outside 2..100, no frame count"},
        {{4, 5, 6, 7}, 900, 5, "mfsr table cell [0, 4] outside the table, no frame count"},
        {big, 900, 5, "mfsr table size 101 outside 2..100, no frame count"},
        // The header ends at entry 0 with the ISO between entries 1 and 0: column 0.
        {{6, 2, 5, 1, 7, 9}, 3, 0, "mfsr table cell [2, 0] outside the table, no frame count"},
        {{3, 5, 7, 9, 1}, 900, 5, "mfsr table has no row end, no frame count"},
        {{4, 1, 2, 3, 9}, 0, 10, "mfsr table cell [4, 2] outside the table, no frame count"},
    };
    struct {
        std::array<int, 100> table;
        int past = 0;  // where a read past the array would land
    } rising{};
    for (int i = 0; i < 100; ++i) rising.table[i] = 100 + i;
    LogMasksOn masks;
    for (const Unplaced& u : unplaced) {
        T::mInt32Var.set("fwkShortIso", u.iso, 0);
        T::mInt32Var.set("fwkDrc", u.drc, 0);
        LogCapture cap;
        EXPECT_EQ(T::getMfsrFrameCount(rig->input, nullptr, u.table), 0) << u.line;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "mfsr table", false), 1u) << u.line;
        EXPECT_EQ(linesAt(lines, "ERROR", u.line), 1u) << u.line;
    }
    LogCapture cap;
    EXPECT_EQ(T::getMfsrFrameCount(rig->input, nullptr, rising.table), 0);
    EXPECT_EQ(linesAt(cap.take(), "ERROR", "mfsr table has no row end, no frame count"), 1u);
}

// The exposure variables of a frame, from the sensor and stats tags: the ISP boost multiplies
// the ISO only from 100 up, the gains are rounded by adding a half and truncating.
TEST_F(TreeEval, IsoVariablesFromTheExposureTags) {
    struct Case {
        int boost, iso;  // boost -1: absent
        int64_t exposureNs;
        float drc, darkBoost, lux;
        int ispGain, currentIso, fwkDrc, fwkLongIso, fwkDrcIso, fwkLuxIdx;
        float exposure;
    };
    const Case cases[] = {
        {50, 400, 33000000, 1.5f, 2.0f, 120.4f, 0, 400, 300, 1200, 600, 120, 0.033f},
        {250, 400, 500000000, 1.25f, 1.1f, 99.5f, 2, 800, 138, 1100, 1000, 100, 0.5f},
        {300, 400, 33000000, 1.5f, 2.0f, 120.4f, 3, 1200, 300, 3600, 1800, 120, 0.033f},
        {-1, 640, 0, 0.5f, 0.5f, 0.49f, 0, 640, 25, 160, 320, 0, 0.0f},
    };
    for (const Case& c : cases) {
        FrameMeta f;
        if (c.boost >= 0) f.tag(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {c.boost});
        f.tag(ANDROID_SENSOR_SENSITIVITY, {c.iso}).tag(ANDROID_SENSOR_EXPOSURE_TIME, {c.exposureNs});
        f.f32("com.qti.stats_control.drc_gain", {c.drc}).f32("com.qti.stats_control.dark_boost_gain", {c.darkBoost});
        f.f32("com.qti.chi.statsaec.AecLux", {c.lux}).f32("com.qti.stats_control.aec_short_gain", {c.drc + 2.0f});
        camera_metadata* m = f.build();
        T::clearValueInKeyValuePairTableFlag(KeyValueVariableLifeCycle{0});
        T::clearValueInKeyValuePairTableFlag(&T::mComplexParams);
        // The frame start drops the whole group of the frame before.
        for (const char* name : {"currentIspGain", "sensorIso", "currentIso", "fwkShortIso", "fwkDrc", "fwkLongIso",
                                 "fwkDrcIso", "fwkLuxIdx"}) {
            int32_t v = -7;
            EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<int32_t>(name, v)) << name << " " << c.boost;
        }
        for (const char* name : {"currentdrcGain", "currentdarkBoostGain", "currentAecShortGain", "currentexposuretime",
                                 "aecLux", "lumaIndex"}) {
            float v = -7.0f;
            EXPECT_FALSE(T::findValueByKeyInKeyValuePairTable<float>(name, v)) << name << " " << c.boost;
        }
        auto askInt = [&](const char* name) {
            int32_t v = -7;
            EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<int32_t>(name, v, rig->input, m)) << name;
            return v;
        };
        EXPECT_EQ(askInt("currentIspGain"), c.ispGain) << c.boost;
        EXPECT_EQ(askInt("sensorIso"), c.iso) << c.boost;
        EXPECT_EQ(askInt("currentIso"), c.currentIso) << c.boost;
        EXPECT_EQ(askInt("fwkShortIso"), c.currentIso) << c.boost;
        EXPECT_EQ(askInt("fwkDrc"), c.fwkDrc) << c.boost;
        EXPECT_EQ(askInt("fwkLongIso"), c.fwkLongIso) << c.boost;
        EXPECT_EQ(askInt("fwkDrcIso"), c.fwkDrcIso) << c.boost;
        EXPECT_EQ(askInt("fwkLuxIdx"), c.fwkLuxIdx) << c.boost;
        float exposure = -1.0f, lumaIndex = -1.0f;
        EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<float>("currentexposuretime", exposure, rig->input, m));
        EXPECT_FLOAT_EQ(exposure, c.exposure) << c.boost;
        EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<float>("lumaIndex", lumaIndex, rig->input, m));
        EXPECT_EQ(lumaIndex, 0.0f) << "absent";
        for (const auto& [name, want] : {std::pair<const char*, float>{"currentdrcGain", c.drc},
                                         {"currentdarkBoostGain", c.darkBoost},
                                         {"currentAecShortGain", c.drc + 2.0f},
                                         {"aecLux", c.lux}}) {
            float v = -1.0f;
            EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<float>(name, v, rig->input, m)) << name;
            EXPECT_EQ(v, want) << name << " " << c.boost;
        }
        free_camera_metadata(m);
    }
}

// The gyroscope ring: the slot is the stored index modulo 20, the index stored back one further;
// a frame without gyroscope data counts as moving. The average is of the newest ten values.
TEST_F(TreeEval, GyroRingSlotsAndAverage) {
    auto gyroFrame = [&](int index, const float* g) {
        T::mInt32Var.set("gyroValuesIndex", index, 1);
        FrameMeta f;
        if (g != nullptr) f.f32("com.tavro.gyro.data", {0.0f, *g, 0.0f});
        camera_metadata* m = f.build();
        const bool stable = rig->decision->gyroscopeParameters(rig->input, m);
        free_camera_metadata(m);
        int32_t next = -1;
        EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<int32_t>("gyroValuesIndex", next));
        return std::make_pair(stable, next);
    };
    const float moving = 0.5f, still = 0.0f;
    // Slot 0 still, slots 1 to 15 moving, the rest still: 15 of 20 moving.
    for (int i = 0; i < 20; ++i) gyroFrame(i, i >= 1 && i <= 15 ? &moving : &still);
    EXPECT_EQ(gyroFrame(21, &moving), std::make_pair(true, 2));  // slot 1, moving already
    EXPECT_EQ(gyroFrame(16, nullptr), std::make_pair(false, 17));  // slot 16 now moving: 16 of 20
    EXPECT_EQ(gyroFrame(16, &still), std::make_pair(true, 17));
    EXPECT_EQ(gyroFrame(40, &moving), std::make_pair(false, 1));  // slot 0
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(T::getGyroValueAvg(i < 9 ? 1.0f : 6.0f), i < 9 ? (i + 1) / 10.0f : 1.5f) << i;
}

// Portrait focus is on with the PI switch outside the excluded AI scenes (4, 12, 16, 17, 19, 26
// to 29); the neighbours of each are in.
TEST_F(TreeEval, PfEnableOutsideTheExcludedAiScenes) {
    const std::pair<int, bool> scenes[] = {{3, true},   {4, false},  {5, true},   {11, true},  {12, false}, {13, true},
                                           {15, true},  {16, false}, {17, false}, {18, true},  {19, false}, {20, true},
                                           {25, true},  {26, false}, {27, false}, {28, false}, {29, false}, {30, true}};
    for (int pi : {1, 0}) {
        for (const auto& [scene, pf] : scenes) {
            rig->input.mPiEnable = pi;
            T::mInt32Var.set("aiSceneValue", scene, 0);
            T::isPfEnable(rig->input, nullptr);
            bool got = !pf;
            EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<bool>("isPfEnable", got)) << scene;
            EXPECT_EQ(got, pi != 0 && pf) << "pi " << pi << ", scene " << scene;
        }
    }
}

// A face needs rectifying unless it lies strictly inside the central fifths of the face space
// (1000 x 800 here: 200..800 across, 160..640 down), every edge on its own side of the bounds.
TEST_F(TreeEval, FaceRectifyOutsideTheCentralFifths) {
    using Rect = std::array<int32_t, 4>;  // left, top, width, height
    struct Case {
        const char* what;
        std::vector<Rect> faces;
        int32_t faceNum;  // the block's face count; -1: the number of rectangles
        bool need;
        int32_t roiCount;
    };
    const std::vector<Rect> tenInside(10, Rect{250, 200, 300, 300});
    const Case cases[] = {
        {"inside", {{250, 200, 300, 300}}, -1, false, 1},
        {"left edge on W/5", {{200, 200, 100, 100}}, -1, true, 1},
        {"top edge on H/5", {{250, 160, 100, 100}}, -1, true, 1},
        {"right edge on 4W/5", {{250, 200, 550, 100}}, -1, true, 1},
        {"bottom edge on 4H/5", {{250, 200, 100, 440}}, -1, true, 1},
        {"a negative width puts the right edge left of W/5", {{300, 200, -150, 100}}, -1, true, 1},
        {"a negative height puts the bottom edge above H/5", {{250, 600, 100, -500}}, -1, true, 1},
        {"the second face outside", {{250, 200, 300, 300}, {700, 500, 200, 100}}, -1, true, 2},
        {"a count of 0 examines none", {{200, 200, 100, 100}}, 0, false, 0},
        {"a negative count examines none", {{200, 200, 100, 100}}, -3, false, -3},
        {"a count past the record's ten faces examines ten", tenInside, 11, false, 11},
        {"no face block", {}, -1, false, 0},
    };
    for (const Case& c : cases) {
        FrameMeta f;
        if (!c.faces.empty()) {
            std::vector<uint8_t> block = faceBlock(c.faces, 1000, 800, 0);
            const int32_t n = c.faceNum == -1 ? static_cast<int32_t>(c.faces.size()) : c.faceNum;
            std::memcpy(&block[DizFaceBlock::kFaceNumAt], &n, sizeof n);
            f.bytes("com.tavro.PlatformFaceROIInfoDIZ", block);
        }
        camera_metadata* m = f.build();
        T::clearValueInKeyValuePairTableFlag(KeyValueVariableLifeCycle{0});
        T::clearValueInKeyValuePairTableFlag(&T::mComplexParams);
        bool need = !c.need;
        int32_t count = -99;
        EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<bool>("isNeedFaceRectify", need, rig->input, m)) << c.what;
        EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<int32_t>("ROICount", count, rig->input, m)) << c.what;
        EXPECT_EQ(need, c.need) << c.what;
        EXPECT_EQ(count, c.roiCount) << c.what;
        free_camera_metadata(m);
    }
    // Only debug mode 1 logs each examined face at info level, with the result so far.
    FrameMeta f;
    f.bytes("com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{250, 200, 300, 300}, {700, 500, 200, 100}}, 1000, 800, -1));
    camera_metadata* m = f.build();
    for (const int mode : {0, 1, 2}) {
        T::clearValueInKeyValuePairTableFlag(KeyValueVariableLifeCycle{0});
        T::clearValueInKeyValuePairTableFlag(&T::mComplexParams);
        LogMasksOn masks;
        LogCapture cap;
        g_debugPreviewDecisionJsonTreeMode = mode;
        bool need = false;
        EXPECT_TRUE(T::findValueByKeyInKeyValuePairTable<bool>("isNeedFaceRectify", need, rig->input, m));
        g_debugPreviewDecisionJsonTreeMode = 0;
        EXPECT_TRUE(need);
        std::vector<std::string> lines;
        for (const LogLine& l : cap.take()) {
            const size_t body = l.text.find("()  FaceRectify faceRect:");
            if (body != std::string::npos && l.text.rfind("[INFO]", 0) == 0) lines.push_back(l.text.substr(body + 4));
        }
        const std::vector<std::string> want =
            mode != 1 ? std::vector<std::string>{}
                      : std::vector<std::string>{
                            "FaceRectify faceRect:[250, 200, 550, 500], fullsize: [1000, 800], isNeedFaceRectify 0",
                            "FaceRectify faceRect:[700, 500, 900, 600], fullsize: [1000, 800], isNeedFaceRectify 1"};
        EXPECT_EQ(lines, want) << "mode " << mode;
    }
    free_camera_metadata(m);
}

TEST(TreeText, StringValueField) {
    const std::string text = "ASD_scene_icon;a;5;ASD_hdr_scope;b;12;tail";
    EXPECT_EQ(T::getStringValue(text, "ASD_scene_icon"), 5);
    EXPECT_EQ(T::getStringValue(text, "ASD_hdr_scope"), 12);
    EXPECT_EQ(T::getStringValue(text, "tail"), 0);  // a key in the last field has no value field
    EXPECT_EQ(T::getStringValue(text, "missing"), 0);
    EXPECT_EQ(T::getStringValue("", ""), 0);
    EXPECT_EQ(T::getStringValue("k;x;;7;", "k"), 0);      // the third field follows the second at once
    EXPECT_EQ(T::getStringValue("k;x;abc;", "k"), 0);     // not a number
    EXPECT_EQ(T::getStringValue("k;x;-42z;", "k"), -42);  // the number it starts with
    EXPECT_EQ(T::getStringValue("a;b;9;k;x;3;", ""), 9);  // an empty key matches at the start
    // Fields of 31, 32 and 40 characters.
    for (const size_t width : {31u, 32u, 40u})
        EXPECT_EQ(T::getStringValue("k;x;" + std::string(width - 2, '0') + "42;", "k"), 42) << width;
    // Debug mode 1 logs the key and its field, also an empty one.
    LogMasksOn masks;
    LogCapture cap;
    for (const int mode : {0, 1}) {
        g_debugPreviewDecisionJsonTreeMode = mode;
        T::getStringValue(text, "ASD_hdr_scope");
        T::getStringValue(text, "missing");
        g_debugPreviewDecisionJsonTreeMode = 0;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO", "ASD_hdr_scope: 12"), mode == 1 ? 1u : 0u) << mode;
        EXPECT_EQ(linesAt(lines, "INFO", "missing: "), mode == 1 ? 1u : 0u) << mode;
    }
}

// The tuning readers: the sensor's section is its whole name (empty before one is known), the
// global store has the empty section; a miss leaves the output, a count of 0 asks for presence.
TEST_F(TreeEval, TuningReadersBySection) {
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    DIZJsonParser::setJsonInts("TEST_KEY", {7, 8}, "");
    DIZJsonParser::setJsonInts("TEST_KEY", {3, 4}, "IMX766_W");
    DIZJsonParser::setJsonFloats("TEST_FLOAT", {1.25f}, "IMX766_W");
    const std::string kept = T::mCommonParam.sensorName;
    T::mCommonParam.sensorName = "";
    int v = -1;
    EXPECT_TRUE(T::getSensorConfigData<int>("TEST_KEY", v));
    EXPECT_EQ(v, 7);
    T::mCommonParam.sensorName = "IMX766_W";
    int pair[2] = {-1, -1};
    EXPECT_TRUE(T::getSensorConfigData<int>("TEST_KEY", 2, pair));
    EXPECT_EQ(pair[0], 3);
    EXPECT_EQ(pair[1], 4);
    float f = -1.0f;
    EXPECT_TRUE(T::getSensorConfigData<float>("TEST_FLOAT", f));
    EXPECT_EQ(f, 1.25f);
    v = -1;
    EXPECT_FALSE(T::getSensorConfigData<int>("NO_SUCH_KEY", v));
    EXPECT_EQ(v, -1);
    int global[2] = {-1, -1};
    EXPECT_TRUE(T::getDizConfigData("TEST_KEY", 2, global));
    EXPECT_EQ(global[0], 7);
    EXPECT_EQ(global[1], 8);
    int untouched = -5;
    EXPECT_TRUE(T::getDizConfigData("TEST_KEY", 0, &untouched));
    EXPECT_EQ(untouched, -5);
    EXPECT_FALSE(T::getDizConfigData("NO_SUCH_KEY", 1, &untouched));
    EXPECT_EQ(untouched, -5);
    EXPECT_EQ(T::getMetaDataInt(nullptr, ANDROID_SENSOR_SENSITIVITY), 0);
    T::mCommonParam.sensorName = kept;
    g_debugPreviewDecisionJsonTreeMode = 0;
    std::string all;
    for (const LogLine& l : cap.take()) all += l.text + "\n";
    for (const std::string& line : std::vector<std::string>{"get TEST_KEY from  successfully", "get TEST_KEY from IMX766_W successfully",
                                   "get NO_SUCH_KEY from IMX766_W failed",
                                   "get TEST_KEY from diz config successfully", "get NO_SUCH_KEY from diz config failed",
                                   "get [ " + std::to_string(ANDROID_SENSOR_SENSITIVITY) +
                                       " type: camera_metadata_tag] from metadata failed"})
        EXPECT_NE(all.find(line), std::string::npos) << line;
}

// The vendor text reader: the text up to its zero; an absent tag gives the empty text, reported in
// debug mode 1 only. An entry without bytes is present: its text is empty, nothing reported.
TEST_F(TreeEval, VendorTextReader) {
    const char* kName = "com.tavro.diz.result.data";
    FrameMeta f;
    f.bytes(kName, {'k', ';', '7', 0, 'x', 0});
    camera_metadata* present = f.build();
    camera_metadata* absent = FrameMeta().build();
    camera_metadata* empty = FrameMeta().bytes(kName, {}).build();
    LogMasksOn masks;
    LogCapture cap;
    for (const int mode : {0, 1}) {
        g_debugPreviewDecisionJsonTreeMode = mode;
        EXPECT_EQ(T::getTavroStringMetaData(present, kName), "k;7") << mode;
        EXPECT_EQ(T::getTavroStringMetaData(empty, kName), "") << mode;
        EXPECT_EQ(T::getTavroStringMetaData(absent, kName), "") << mode;
        g_debugPreviewDecisionJsonTreeMode = 0;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO", std::string("get ") + kName + " failed"), mode == 1 ? 1u : 0u) << mode;
        EXPECT_EQ(countMessages(lines, "", [](const std::string&) { return true; }), mode == 1 ? 1u : 0u) << mode;
    }
    free_camera_metadata(present);
    free_camera_metadata(empty);
    free_camera_metadata(absent);
}

// An Android tag's first value read into a wider integer: an enumeration byte and an int32.
TEST_F(TreeEval, AndroidTagsIntoWiderIntegers) {
    camera_metadata* meta = FrameMeta().tag(ANDROID_CONTROL_AE_STATE, {2}).tag(ANDROID_SENSOR_SENSITIVITY, {400}).build();
    int32_t state = -1;
    EXPECT_TRUE(T::getMetaData(meta, ANDROID_CONTROL_AE_STATE, state));
    EXPECT_EQ(state, 2);
    int64_t iso = -1;
    EXPECT_TRUE(T::getMetaData(meta, ANDROID_SENSOR_SENSITIVITY, iso));
    EXPECT_EQ(iso, 400);
    free_camera_metadata(meta);
    // Never past the entry: an empty entry, or a float entry asked as a double, is a miss that
    // leaves the caller's value.
    meta = FrameMeta().tag(ANDROID_CONTROL_AE_STATE, {}).tagF(ANDROID_LENS_FOCUS_DISTANCE, 0.5f).build();
    state = -1;
    EXPECT_FALSE(T::getMetaData(meta, ANDROID_CONTROL_AE_STATE, state));
    EXPECT_EQ(state, -1);
    double focus = -1.0;
    EXPECT_FALSE(T::getMetaData(meta, ANDROID_LENS_FOCUS_DISTANCE, focus));
    EXPECT_EQ(focus, -1.0);
    float focusF = -1.0f;
    EXPECT_TRUE(T::getMetaData(meta, ANDROID_LENS_FOCUS_DISTANCE, focusF));
    EXPECT_EQ(focusF, 0.5f);
    free_camera_metadata(meta);
}

// A value read from a vendor entry never reaches past the entry: a shorter entry is a miss and
// leaves the caller's value.
TEST_F(TreeEval, VendorValuesNeverReadPastTheEntry) {
    const char* kByte = "com.tavro.is.low.memory";
    const char* kFloats = "com.tavro.sceneClassifyConfidenceLevel";
    camera_metadata* meta = FrameMeta().bytes(kByte, {5}).f32(kFloats, {0.25f, 0.5f}).build();
    int32_t i = -7;
    EXPECT_FALSE(T::getTavroMetaData(meta, kByte, i));
    EXPECT_EQ(i, -7);
    bool b = false;
    EXPECT_TRUE(T::getTavroMetaData(meta, kByte, b));
    EXPECT_TRUE(b);
    float f[3] = {-1.0f, -1.0f, -1.0f};
    EXPECT_FALSE(T::getTavroMetaData(meta, kFloats, 3, f));
    EXPECT_EQ(f[0], -1.0f);
    EXPECT_TRUE(T::getTavroMetaData(meta, kFloats, 1, f));
    EXPECT_EQ(f[0], 0.25f);
    EXPECT_EQ(f[1], -1.0f);
    EXPECT_TRUE(T::getTavroMetaData(meta, kFloats, 2, f));
    EXPECT_EQ(f[1], 0.5f);
    free_camera_metadata(meta);
}

// Vendor names resolve through the map of the latest init: an empty map fails every vendor read.
TEST_F(TreeEval, VendorReadsFollowTheMapOfTheLatestInit) {
    const char* kInts = "com.tavro.af.mw.info";
    // Tag 0 beside it: an unknown name reads no Android tag.
    camera_metadata* meta = FrameMeta().i32(kInts, {4}).tag(ANDROID_COLOR_CORRECTION_MODE, {1}).build();
    EXPECT_EQ(T::getTavroMetaDataInt(meta, kInts), 4);
    android::AlgoProcessData request;
    std::map<std::string, unsigned> none;
    rig->decision->init(&request, android::DIZ_CAPMODE_REAR_NORMAL, none);
    EXPECT_EQ(T::getTavroMetaDataInt(meta, kInts), 0);
    bool b = false;
    EXPECT_FALSE(T::getTavroMetaData(meta, kInts, b));
    rig->init(android::DIZ_CAPMODE_REAR_NORMAL, {});
    EXPECT_EQ(T::getTavroMetaDataInt(meta, kInts), 4);
    free_camera_metadata(meta);
}

// Any id the map gives a name is read, tag id 0 included.
TEST_F(TreeEval, VendorNameMappedToTagZeroIsRead) {
    const char* kName = "com.tavro.af.mw.info";
    camera_metadata* meta = FrameMeta().tag(ANDROID_COLOR_CORRECTION_MODE, {1}).build();
    android::AlgoProcessData request;
    std::map<std::string, unsigned> zero = {{kName, 0u}};
    rig->decision->init(&request, android::DIZ_CAPMODE_REAR_NORMAL, zero);
    bool b = false;
    EXPECT_TRUE(T::getTavroMetaData(meta, kName, b));
    EXPECT_TRUE(b);
    rig->init(android::DIZ_CAPMODE_REAR_NORMAL, {});
    free_camera_metadata(meta);
}

// The counted int reader copies what the entry holds up to the room given; an empty entry is
// present. Hits and misses are logged in debug mode 1 only.
TEST_F(TreeEval, CountedVendorReadAndItsLines) {
    const char* kInts = "com.tavro.af.mw.info";
    const char* kEmpty = "com.tavro.zoom.state";
    const char* kAbsent = "com.tavro.IsMacroMode";
    camera_metadata* meta = FrameMeta().i32(kInts, {4, 5, 6}).i32(kEmpty, {}).build();
    LogMasksOn masks;
    LogCapture cap;
    for (const int mode : {0, 1}) {
        g_debugPreviewDecisionJsonTreeMode = mode;
        const struct {
            const char* name;
            int capacity;
            bool found;
            int count;
        } reads[] = {{kInts, 2, true, 2}, {kInts, 4, true, 3}, {kInts, 1, true, 1}, {kEmpty, 2, true, 0},
                     {kAbsent, 2, false, 0}};
        for (const auto& r : reads) {
            int out[4] = {-1, -1, -1, -1};
            int count = -1;
            EXPECT_EQ(T::getTavroMetaData(meta, r.name, out, r.capacity, &count), r.found) << r.name;
            EXPECT_EQ(count, r.count) << r.name << " " << r.capacity;
            const int want[4] = {4, 5, 6, -1};
            for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], i < r.count ? want[i] : -1) << r.name << " " << i;
        }
        g_debugPreviewDecisionJsonTreeMode = 0;
        const std::vector<LogLine> lines = cap.take();
        const size_t want = mode == 1 ? 1u : 0u;
        EXPECT_EQ(linesAt(lines, "INFO", std::string("get ") + kInts + " successfully"), 3 * want) << mode;
        EXPECT_EQ(linesAt(lines, "INFO", std::string("get ") + kEmpty + " successfully"), want) << mode;
        EXPECT_EQ(linesAt(lines, "WARN", std::string("get ") + kAbsent + " from metadata failed"), want) << mode;
        EXPECT_EQ(countMessages(lines, "", [](const std::string&) { return true; }), 5 * want) << mode;
    }
    free_camera_metadata(meta);
}

// Names given as text: a writable text is followed by what it holds now, never by the address it
// was first seen at; a literal is found as itself; a frame's drop leaves the other life cycles.
TEST(TreeVarTable, NamesByAddressFollowTheText) {
    DizVarTable<int32_t> table;
    table.set("alpha", 1, 0);
    char name[16] = "beta";
    table.set(name, 2, 1);
    std::strcpy(name, "gamma");
    EXPECT_EQ(table.find(name), nullptr);
    table.set(name, 3, 0);
    std::strcpy(name, "beta");
    ASSERT_NE(table.find(name), nullptr);
    EXPECT_EQ(table.find(name)->value, 2);
    std::strcpy(name, "bet");  // a shorter text at the same address
    EXPECT_EQ(table.find(name), nullptr);
    ASSERT_NE(table.find("alpha"), nullptr);
    EXPECT_EQ(table.find("alpha")->value, 1);
    EXPECT_EQ(table.find(std::string("gamma"))->value, 3);
    EXPECT_EQ(table.size(), 3u);

    table.dropLifeCycle(0);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.find("alpha"), nullptr);
    EXPECT_EQ(table.find(std::string("gamma")), nullptr);
    ASSERT_NE(table.find(std::string("beta")), nullptr);
    table.set("alpha", 4, 0);
    EXPECT_EQ(table.find("alpha")->value, 4);
    EXPECT_EQ(table.size(), 2u);
    table.set("alpha", 5, 1);  // set again while live: still one entry, its new value and life cycle
    EXPECT_EQ(table.size(), 2u);
    table.dropLifeCycle(0);
    ASSERT_NE(table.find("alpha"), nullptr);
    EXPECT_EQ(table.find("alpha")->value, 5);
    EXPECT_EQ(table.find("alpha")->lifeCycle, 1);
    table.dropLifeCycle(1);
    EXPECT_TRUE(table.empty());
    table.set("alpha", 6, 0);
    table.clear();
    EXPECT_EQ(table.find("alpha"), nullptr);
    EXPECT_TRUE(table.empty());
}

TEST(TreeVarTable, ManyAddressesAndTheNullText) {
    DizAddressMap<int> map;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("name" + std::to_string(i));
    for (int i = 0; i < 300; ++i) map[names[i].c_str()] = i;
    for (int i = 0; i < 300; ++i) {
        ASSERT_NE(map.find(names[i].c_str()), nullptr) << i;
        EXPECT_EQ(*map.find(names[i].c_str()), i);
    }
    const DizAddressMap<int>& view = map;
    ASSERT_NE(view.find(names[42].c_str()), nullptr);
    EXPECT_EQ(*view.find(names[42].c_str()), 42);
    const std::string other = "name7";
    EXPECT_EQ(map.find(other.c_str()), nullptr);  // kept by address, not by text
    EXPECT_EQ(map.find(nullptr), nullptr);
    map[nullptr] = 9;
    EXPECT_EQ(*map.find(nullptr), 9);
    map.clear();
    EXPECT_EQ(map.find(names[3].c_str()), nullptr);
    EXPECT_EQ(map.find(nullptr), nullptr);
    // Texts of the stack and the heap are not the library's literals.
    char local[8] = "x";
    EXPECT_FALSE(dizpdLibraryConstant(local));
    EXPECT_FALSE(dizpdLibraryConstant(names[0].c_str()));
}

}  // namespace
