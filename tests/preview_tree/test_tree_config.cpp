// The configuration's parsed form: the sample as a reviewed text, level records laid from
// definitions, result values taken or refused, dynamic EV texts, and plan lists.
#include <gtest/gtest.h>
#include <json.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DizPreviewDecisionJson.h"
#include "JsonFileDocs.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "ProcessTempDir.h"
#include "TreeRig.h"

namespace {

using L = PreviewDecisionLevel;
using J = DizPreviewDecisionJson;

// Names reach the allowed-value tables as this 32-bit key, so a case spells an expected key as
// h("mid"). Starting from 0 leaves a one-letter name equal to its character code: "a" gives 97.
int32_t h(const char* s) { return static_cast<int32_t>(L::bkdrHash(s, 0)); }

// Definitions of one section, read into the multi-algorithm table.
void defineMulti(const std::string& elements) {
    // Definitions from an earlier call would otherwise stay beside the new ones, since the tables
    // are static and outlive the test that filled them.
    L::clearParamTables();
    const std::string doc = "{\"algoResult\": [" + elements + "]}";
    json_object* root = json_tokener_parse(doc.c_str());
    // A fatal assertion leaves only this helper, not the calling test. After a malformed
    // definition text the test carries on with empty tables, so look at this message first and at
    // the later failures second.
    ASSERT_NE(root, nullptr) << doc;
    L::parseParamResultJson(root, "algoResult", L::multiAlgoResultMap);
    // Levels are built from the table after this release, so the table has to own its names and
    // ranges and must not point into the document.
    json_object_put(root);
}

// The caller owns the returned object and gives it back with json_object_put. A text that does not
// parse marks the test as failed but still returns null, so the caller goes on with a null object.
json_object* parse(const std::string& text) {
    json_object* o = json_tokener_parse(text.c_str());
    EXPECT_NE(o, nullptr) << text;
    return o;
}

// The parameter tables and the result index are process-wide, and a level fills itself from the
// tables when it is constructed. Clearing on both sides keeps a test independent of its
// predecessors and leaves nothing to its successors. Only the multi-algorithm index is cleared
// here; a test that fills another index clears that one itself.
class TreeConfig : public ::testing::Test {
protected:
    void SetUp() override {
        L::clearParamTables();
        multiAlgoResMapIndex.clear();
    }
    void TearDown() override {
        L::clearParamTables();
        multiAlgoResMapIndex.clear();
    }
};

// The configuration's key words by key type; no word outside the table.
TEST(TreeConfigKeyWords, EachKeyTypeHasItsWord) {
    // The position in this array is the key type's number, so the order matters as much as the
    // spelling: "multiAlgo" must answer to 0 and "conditionParams" to 17.
    const char* const words[] = {"multiAlgo",     "singleAlgo",         "prerequisites",    "algo",
                                 "algoParam",     "mode",               "condition",        "nextMode",
                                 "childMode",     "plan",               "planCondition",    "planResult",
                                 "defaultResult", "prerequisiteResult", "algoResult",       "algoParamsResult",
                                 "singleAlgoResult", "conditionParams"};
    for (int k = 0; k < int(std::size(words)); ++k) {
        const char* word = dizDecisionJsonKeyWord(k);
        ASSERT_NE(word, nullptr) << k;
        EXPECT_STREQ(word, words[k]) << k;
    }
    EXPECT_EQ(dizDecisionJsonKeyWord(-1), nullptr);
    // Eighteen words occupy 0 to 17, so 18 is the first number past the end. A word added to the
    // table moves this bound too.
    EXPECT_EQ(dizDecisionJsonKeyWord(18), nullptr);
}

TEST_F(TreeConfig, SamplePrintsReviewedGolden) {
    TreeRig rig("params_sample.json", "config_sample.json");
    const DizPreviewDecisionTreeInstance& instance = DizPreviewDecisionTreeInstance::getInstance();
    const DizPreviewDecisionJson* p = instance.parser();
    ASSERT_NE(p, nullptr);
    // A golden file that cannot be opened reads as empty text, so the comparison below fails
    // against any printed tree instead of passing unnoticed.
    std::ifstream golden(treeFixture("config_sample.golden"));
    std::stringstream want;
    want << golden.rdbuf();
    EXPECT_EQ(p->printTree(), want.str());
    EXPECT_EQ(rig.decision->mMultiAlgoHeadNode, p->mAllJsonNodes[0]);
    // In the sample the nodes of the multi-algorithm section take indexes 0 to 5, so the
    // single-algorithm head is node 6. Adding or removing a node ahead of it in the sample shifts
    // this index and the one in the log check below.
    EXPECT_EQ(rig.decision->mSingleAlgoHeadNode, p->mAllJsonNodes[6]);
    // A decision made now takes the same trees, and says so.
    LogMasksOn masks;
    // Capturing starts only after the rig has built its own decision, so the single line expected
    // below can come only from the second one.
    LogCapture cap;
    {
        // No configuration is loaded here: the second tree must pick up the heads the instance
        // already holds, which the pointer comparison shows.
        DizPreviewDecisionTree another;
        EXPECT_EQ(another.mMultiAlgoHeadNode, p->mAllJsonNodes[0]);
    }
    EXPECT_EQ(linesAt(cap.take(), "INFO",
                      "diz preview decision tree instance: " + pointerText(&instance) +
                          ", multiAlgoHeadNode: " + pointerText(p->mAllJsonNodes[0]) +
                          ", singleAlgoHeadNode: " + pointerText(p->mAllJsonNodes[6])),
              1u);
}

// The instance lives for the process: its destructor, at exit, says so.
TEST_F(TreeConfig, TheInstanceSaysSoWhenDestroyedAtExit) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style starts the test binary afresh for the child instead of continuing from
    // a fork, so the statics destroyed at exit are those built by the child's own run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in a child process that ends through std::exit, which destroys static objects;
    // _exit would skip them and the line would not appear. The pattern is matched against the
    // child's standard error.
    EXPECT_EXIT(
        {
            TreeRig rig("params_sample.json", "config_sample.json");
            DizPreviewDecisionTreeInstance::getInstance();
            new LogMasksOn;  // after the rig, which reads the masks afresh; kept while the statics go
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[INFO\\].*\\(\\)  preview decision tree destruct instance\n");
    // The style is a process-wide flag, so without restoring it later death tests would run in the
    // threadsafe style as well.
    GTEST_FLAG_SET(death_test_style, style);
}

// Reading the configuration again drops the earlier parse: the holder's release (its
// destructor's at exit) leaves no parser or node of it in the memory trace.
TEST_F(TreeConfig, SecondLoadKeepsOneParseInTheTrace) {
    // Counts the live object allocations whose recorded file is one of the three configuration
    // sources. The comparison adds 0 or 1 for each name, so an allocation made elsewhere adds
    // nothing.
    auto held = [] {
        size_t n = 0;
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
            for (const char* site : {"DizPreviewDecisionTreeInstance.cpp", "DizPreviewDecisionJson.cpp",
                                     "DizPreviewDecisionPlans.cpp"})
                n += a.file.find(site) != std::string::npos;
        return n;
    };
    const std::string params = treeFixture("params_sample.json"), config = treeFixture("config_sample.json");
    DizPreviewDecisionTree::reloadConfiguration(params.c_str(), config.c_str());
    // The baseline is taken after a first load, not from zero, because the instance may already
    // hold a parse from an earlier test in the same process. A load that kept the previous parse
    // would make the second count larger.
    const size_t once = held();
    // Keeps the equality below from passing as 0 == 0: more than one object must be traced after a
    // load, or the source names above no longer match the trace.
    EXPECT_GT(once, 1u);
    DizPreviewDecisionTree::reloadConfiguration(params.c_str(), config.c_str());
    EXPECT_EQ(held(), once);
}

// One definition's range and what a lookup in it must answer. Pairs in accepted give the number
// looked up and the number stored for it; these differ when names are mapped to values.
struct AllowedCase {
    const char* what;
    const char* range;   // "valueRange" (and "enumIntValueRange") members
    const char* kind;    // Any, Interval or Table
    std::vector<std::pair<int32_t, int32_t>> accepted;  // written -> stored
    std::vector<int32_t> refused;
    // An interval counts both ends, so [0, 1000000] has 1000001 entries. A definition without a
    // range reports 0 although it accepts whatever is asked.
    size_t entries;  // numbers the map allows
};

// Deriving from the fixture as well as the parameter interface gives each case cleared tables,
// which a plain TestWithParam would not.
class TreeAllowed : public TreeConfig, public ::testing::WithParamInterface<AllowedCase> {};

TEST_P(TreeAllowed, IntegerAllowedValues) {
    const AllowedCase& c = GetParam();
    // The range text is pasted in as raw object members after a comma, so it may not be empty.
    // That is why the case without a range passes an unrelated member "x".
    defineMulti(std::string("{\"paramName\": \"p\", \"valueType\": \"int\", \"dataType\": \"value\", \"initValue\": 0, ") +
                c.range + "}");
    MultiAlgoLevel level;
    // Constructing the level laid the definitions, so the name must exist here. The check is fatal
    // because at() on a missing name would throw.
    ASSERT_EQ(level.intResultMap.count("p"), 1u);
    const DizIntAllowed& a = level.intResultMap.at("p").second;
    // Indexed by the enum's numeric value, so the words must stay in the order of its enumerators.
    const char* kinds[] = {"Any", "Interval", "Table"};
    EXPECT_STREQ(kinds[static_cast<int>(a.kind)], c.kind);
    for (const auto& e : c.accepted) {
        // Starting from -1, which no case expects as a stored value, exposes a lookup that reports
        // success without writing its result.
        int32_t stored = -1;
        EXPECT_TRUE(a.lookup(e.first, stored)) << e.first;
        EXPECT_EQ(stored, e.second) << e.first;
    }
    for (int32_t r : c.refused) {
        int32_t stored = -1;
        EXPECT_FALSE(a.lookup(r, stored)) << r;
    }
    EXPECT_EQ(a.size(), c.entries);
}

// Two ascending numbers form an interval kept as bounds; a descending or equal pair, or three
// numbers, form a table of just those values. Names are keyed by hash and stored as their
// position, or as the number at that position in enumIntValueRange: "mid" gives 1, or 8 out of [4,
// 8, 16]. Where the list is read as numbers instead, the keys are 0, 1 and 2, and the hash of "on"
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Ranges, TreeAllowed,
    ::testing::Values(
        AllowedCase{"no range", "\"x\": 0", "Any", {{-5, -5}, {7, 7}}, {}, 0},
        AllowedCase{"interval", "\"valueRange\": [1, 5]", "Interval", {{1, 1}, {3, 3}, {5, 5}}, {0, 6}, 5},
        AllowedCase{"huge interval kept as bounds", "\"valueRange\": [0, 1000000]", "Interval",
                    {{0, 0}, {1000000, 1000000}}, {-1, 1000001}, 1000001},
        AllowedCase{"descending pair", "\"valueRange\": [5, 1]", "Table", {{5, 5}, {1, 1}}, {3}, 2},
        AllowedCase{"equal pair", "\"valueRange\": [3, 3]", "Table", {{3, 3}}, {2, 4}, 1},
        AllowedCase{"three numbers", "\"valueRange\": [1, 5, 9]", "Table", {{9, 9}}, {2}, 3},
        AllowedCase{"names", "\"valueRange\": [\"low\", \"mid\", \"high\"]", "Table",
                    {{h("low"), 0}, {h("mid"), 1}, {h("high"), 2}}, {0}, 3},
        AllowedCase{"names with numbers", "\"valueRange\": [\"low\", \"mid\", \"high\"], \"enumIntValueRange\": [4, 8, 16]",
                    "Table", {{h("mid"), 8}}, {1}, 3},
        AllowedCase{"two names stay names", "\"valueRange\": [\"off\", \"on\"]", "Table",
                    {{h("off"), 0}, {h("on"), 1}}, {0, 1}, 2},
        // ":#M" hashes to exactly 1000000, the first key taken for a name.
        AllowedCase{"name at the hash threshold", "\"valueRange\": [\":#M\", \"low\", \"x\"]", "Table",
                    {{1000000, 0}, {h("low"), 1}}, {0, 2}, 3},
        AllowedCase{"short names read as numbers", "\"valueRange\": [\"on\", \"off\", \"auto\"]", "Table",
                    {{0, 0}, {2, 2}}, {h("on")}, 3}),
    [](const ::testing::TestParamInfo<AllowedCase>& i) {
        // Test names may hold only letters, digits and underscores, so spaces are replaced. Other
        // punctuation in a case's description is not converted, and two cases may not end up with
        // the same name.
        std::string n = i.param.what;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(TreeConfig, DefinitionKindsLandInTheirTables) {
    // The definitions cover the combinations that split or go nowhere. A mixed array called
    // captureEVList yields two entries, its numbers under its own name and its texts as
    // captureDynamicEVList, while the mixed array evs yields none.
    defineMulti(R"({"paramName": "fa", "valueType": "float", "dataType": "array", "valueRange": [0.5, 1.5]},
                   {"paramName": "captureEVList", "valueType": "mixture", "dataType": "array"},
                   {"paramName": "evs", "valueType": "mixture", "dataType": "array"},
                   {"paramName": "sa", "valueType": "string", "dataType": "array", "valueRange": ["x", "y"]},
                   {"paramName": "s", "valueType": "string", "dataType": "value", "initValue": "t"})");
    MultiAlgoLevel level;
    EXPECT_EQ(level.floatArrResultMap.count("fa"), 1u);
    EXPECT_EQ(level.floatResultMap.count("fa"), 0u);
    EXPECT_EQ(level.intArrResultMap.count("captureEVList"), 1u);
    EXPECT_EQ(level.strArrResultMap.count("captureDynamicEVList"), 1u);
    // Adding the two counts checks both tables at once: the sum is 0 only if the name is in
    // neither.
    EXPECT_EQ(level.intArrResultMap.count("evs") + level.strArrResultMap.count("evs"), 0u);
    EXPECT_EQ(level.strArrResultMap.count("sa"), 1u);
    EXPECT_EQ(level.strResultMap.at("s").first, "t");
}

TEST_F(TreeConfig, ResultValuesTakenOrRefused) {
    // Each name stands for one outcome, so one object can exercise them together: mapped, free, fl
    // and st are taken, while the others meet a value, an element or a list that is refused. The
    // string definitions start from "x", so a refused string can be told from a taken one.
    defineMulti(R"({"paramName": "mapped", "valueType": "int", "dataType": "value",
                    "valueRange": ["aaa", "bbb", "ccc"], "enumIntValueRange": [10, 20, 30]},
                   {"paramName": "free", "valueType": "int", "dataType": "value", "initValue": 0},
                   {"paramName": "f", "valueType": "float", "dataType": "value", "valueRange": [0.5, 1.0]},
                   {"paramName": "list", "valueType": "int", "dataType": "array", "valueRange": [1, 3]},
                   {"paramName": "fl", "valueType": "float", "dataType": "array", "valueRange": [0.5, 1.5]},
                   {"paramName": "st", "valueType": "string", "dataType": "value", "valueRange": ["x", "y"], "initValue": "x"},
                   {"paramName": "su", "valueType": "string", "dataType": "value", "valueRange": ["x", "y"], "initValue": "x"},
                   {"paramName": "m2", "valueType": "int", "dataType": "value",
                    "valueRange": ["aaa", "bbb"], "enumIntValueRange": [1, 2]},
                   {"paramName": "l0", "valueType": "int", "dataType": "array"},
                   {"paramName": "l1", "valueType": "int", "dataType": "array"},
                   {"paramName": "l2", "valueType": "int", "dataType": "array"},
                   {"paramName": "ls", "valueType": "int", "dataType": "array"},
                   {"paramName": "f0", "valueType": "float", "dataType": "array", "valueRange": [0.5, 1.5]},
                   {"paramName": "f1", "valueType": "float", "dataType": "array", "valueRange": [0.5, 1.5]},
                   {"paramName": "f2", "valueType": "float", "dataType": "array", "valueRange": [0.5, 1.5]})");
    LogMasksOn masks;
    LogCapture cap;
    J parser;
    DecisionResult r;
    json_object* obj =
        parse(R"({"mapped": "bbb", "free": "a", "f": 0.75, "list": [2, 7, 3], "fl": [1.5, 0.5], "st": "y", "su": "z", "extra": 1,
                  "m2": 5, "l0": [], "l1": [4, null], "l2": [true], "ls": ["p"], "f0": [], "f1": [0.5, 1], "f2": [2.5]})");
    // One call reads the whole object. A refused value is logged and reading goes on with the next
    // name, which is why so many refusals can be checked from a single parse.
    parser.parseDecisionResultJso(&r, DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, obj);
    json_object_put(obj);
    // A reference, not a copy: the later reads into the same result show through it, as the final
    // check of "free" needs.
    const MultiAlgoLevel& m = r.multiAlgoLevel;
    // "bbb" is the second name of the range, so the second number of enumIntValueRange, 20, is
    // stored.
    EXPECT_EQ(m.intResultMap.at("mapped").first, 20);
    // Without a range nothing maps the name, so its hash itself is stored: 97, the character code
    // of "a".
    EXPECT_EQ(m.intResultMap.at("free").first, 97);
    // Two floats list the permitted values; they are not bounds as two ascending integers are. So
    // 0.75 is refused although it lies between 0.5 and 1.0.
    EXPECT_NE(m.floatResultMap.at("f").first, 0.75f);
    // Reading a list stops at its first refused element. Out of [2, 7, 3] against the interval 1
    // to 3, the 2 is kept, the 7 ends the reading, and the valid 3 is not reached.
    EXPECT_EQ(m.intArrResultMap.at("list").first, (std::vector<int32_t>{2}));
    EXPECT_EQ(m.floatArrResultMap.at("fl").first, (std::vector<float>{1.5f, 0.5f}));
    EXPECT_EQ(m.strResultMap.at("st").first, "y");
    // "z" is not in the range, so the value stays at its initial "x".
    EXPECT_EQ(m.strResultMap.at("su").first, "x");
    // One parsed object adds one entry to the index; its second half lists, by value kind, the
    // names that were taken.
    ASSERT_EQ(multiAlgoResMapIndex.size(), 1u);
    const ParamKeyVec& k = multiAlgoResMapIndex[0].second;
    // Refused values leave their names out of the index.
    EXPECT_EQ(k.floatKeyVec.size(), 0u);
    // Five integer lists were given and all of them failed somewhere. Even "list", which kept its
    // leading 2, stays out of the index, so a stored value alone does not mean the name was
    // recorded.
    EXPECT_EQ(k.intArrKeyVec.size(), 0u);
    EXPECT_EQ(k.floatArrKeyVec, (std::vector<std::string>{"fl"}));
    const std::vector<LogLine> lines = cap.take();
    bool refusedLine = false;
    for (const LogLine& l : lines)
        refusedLine = refusedLine || l.text.find("error json value! unsupport, paramName:list") != std::string::npos;
    EXPECT_TRUE(refusedLine);
    // The library prints with its own spacing, so expected messages are built from its rendering,
    // not from the text as typed. The string is copied before json_object_put because the returned
    // characters belong to the object.
    auto jsonText = [](const char* text) {
        json_object* o = json_tokener_parse(text);
        const std::string rendered = json_object_to_json_string(o);
        json_object_put(o);
        return rendered;
    };
    // A name in a list without names to map it: refused.
    EXPECT_EQ(linesAt(lines, "ERROR", "error json value! unsupport, paramName:ls"), 1u);
    for (const std::string& refused : {std::string("error json value! unsupport paramName:m2, val: 5"),
                                       std::string("error json value! unsupport paramName:f, val: 0.750000"),
                                       std::string("error json value! unsupport paramName:su, val: z"),
                                       std::string("error json value! unsupport paramName:f2, val: 2.500000"),
                                       "get json array object failed, jsonArray: " + jsonText("[4, null]"),
                                       "unsupport array type:boolean, jsonArray: " + jsonText("[true]"),
                                       "get json array object failed, paramName:f1, jsonArray: " + jsonText("[0.5, 1]")})
        EXPECT_EQ(linesAt(lines, "ERROR", refused), 1u) << refused;
    // The empty list of either kind.
    EXPECT_EQ(linesAt(lines, "ERROR", "jsonArray is null! jsonArray: " + jsonText("[]")), 2u);
    // Debug mode 1: a name the level already recorded, and the object read; no result or object.
    g_debugPreviewDecisionJsonTreeMode = 1;
    // "free" was recorded by the first read, so this read logs that the key is ignored. Only the
    // second recording is skipped: the value itself is still replaced, and becomes 3.
    json_object* again = parse(R"({"free": 3})");
    parser.parseDecisionResultJso(&r, DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, again);
    const std::string againText = json_object_to_json_string(again);
    // A null result and a null object are each refused with the same message, which gives the two
    // lines counted below.
    parser.parseDecisionResultJso(nullptr, DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, again);
    parser.parseDecisionResultJso(&r, DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, nullptr);
    // The debug mode is a global, so it is put back before any check; left on, it would add lines
    // to the captures of later tests.
    g_debugPreviewDecisionJsonTreeMode = 0;
    json_object_put(again);
    EXPECT_EQ(m.intResultMap.at("free").first, 3);
    const std::vector<LogLine> debug = cap.take();
    EXPECT_EQ(linesAt(debug, "INFO", "key:free has been added, ignore"), 1u);
    EXPECT_EQ(linesAt(debug, "INFO", "result json: " + againText), 1u);
    EXPECT_EQ(linesAt(debug, "ERROR", "maybe invalid json object"), 2u);
}

// Definitions a level cannot lay: one without a name, a mixed list other than the EV list.
TEST_F(TreeConfig, DefinitionsALevelCannotLay) {
    defineMulti(R"({"paramName": "other", "valueType": "mixture", "dataType": "array"},
                   {"paramName": "captureEVList", "valueType": "mixture", "dataType": "array"})");
    // The nameless record goes into a copy, so the static table the level's constructor reads does
    // not contain it. That is why its warning comes only once.
    DizParamResultMap table = L::multiAlgoResultMap;
    table["nameless"] = JsonParamResult{};
    // The map key stays "nameless" while the record's own name is empty. The level goes by the
    // record's name, and the warning has only the key to show.
    table["nameless"].paramName.clear();
    LogMasksOn masks;
    LogCapture cap;
    MultiAlgoLevel level;
    level.initStructVal(table, "multiAlgo");
    EXPECT_EQ(level.intArrResultMap.count("captureEVList"), 1u);
    EXPECT_EQ(level.strArrResultMap.count("captureDynamicEVList"), 1u);
    EXPECT_EQ(level.strArrResultMap.count("other"), 0u);
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(linesAt(lines, "WARN", "get paramName: nameless error, skip"), 1u);
    // Once for the level's own definitions, once for the table handed in.
    EXPECT_EQ(linesAt(lines, "ERROR", "get paramName: other error, only captureEVList can be mixture array"), 2u);
    // Debug mode 1: the six table lines after laying, under the level name handed in.
    g_debugPreviewDecisionJsonTreeMode = 1;
    // Laying the same table again over a filled level must not double anything: the integer and
    // string list tables still report one entry each, both printed as empty.
    level.initStructVal(table, "algoParam");
    g_debugPreviewDecisionJsonTreeMode = 0;
    const std::vector<LogLine> debug = cap.take();
    for (const char* text : {"key-value: algoParam-intResultMap 0: ", "key-value: algoParam-floatResultMap 0: ",
                             "key-value: algoParam-strResultMap 0: ",
                             "key-value: algoParam-intArrResultMap 1: captureEVList: ()",
                             "key-value: algoParam-floatArrResultMap 0: ",
                             "key-value: algoParam-strArrResultMap 1: captureDynamicEVList: ()"})
        EXPECT_EQ(linesAt(debug, "INFO", text), 1u) << text;
}

// Levels made while the parameter file's section is empty say so, by section and class.
TEST_F(TreeConfig, LevelsOfAnEmptyParameterFile) {
    LogMasksOn masks;
    // The capture has to start before the levels are made, because their constructors write the
    // messages checked here.
    LogCapture cap;
    MultiAlgoLevel multi;
    AlgoParamsLevel params;
    SingleAlgoLevel single;
    EXPECT_TRUE(multi.intResultMap.empty());
    // Taking the lines also empties the capture, so the check at the end of the test sees only
    // what the second laying writes.
    const std::vector<LogLine> lines = cap.take();
    for (const char* text : {"init multiAlgo MultiAlgoLevel failed! please check parse process and param json",
                             "init algoParam AlgoParamsLevel failed! please check parse process and param json",
                             "init singleAlgo SingleAlgoLevel failed! please check parse process and param json"})
        EXPECT_EQ(linesAt(lines, "ERROR", text), 1u) << text;
    // Laying an empty section does nothing, not even the debug texts of mode 1.
    g_debugPreviewDecisionJsonTreeMode = 1;
    multi.initStructVal(DizParamResultMap(), "multiAlgo");
    g_debugPreviewDecisionJsonTreeMode = 0;
    EXPECT_TRUE(cap.take().empty());
}

// One EV text and its expected reading. For a text that does not parse only valid is used; the
// bounds and the variable are then fillers.
struct EvCase {
    const char* text;
    bool valid;
    int32_t low, high;
    const char* variable;
    // Says whether the brackets choose a clamp function. Texts in angle brackets, or with
    // mismatched ones, still parse and keep their range, but have none.
    bool clamps;
};

class TreeDynamicEv : public ::testing::TestWithParam<EvCase> {};

TEST_P(TreeDynamicEv, Parses) {
    const EvCase& c = GetParam();
    DynamicEvList e;
    LogMasksOn masks;
    LogCapture cap;
    J::parseDynamicEvList(c.text, &e);
    EXPECT_EQ(e.isValid, c.valid);
    // The same call must log the error exactly once on failure and not at all on success, so the
    // message and isValid cannot drift apart.
    EXPECT_EQ(linesAt(cap.take(), "ERROR", "can't match normal EV list"), c.valid ? 0u : 1u);
    if (!c.valid) {  // the entry stays as a fresh one
        EXPECT_EQ(e.braceStart, -1);
        EXPECT_EQ(e.braceLength, -1);
        EXPECT_EQ(e.range, std::make_pair(-36, 36));
        EXPECT_EQ(e.evText, "");
        return;
    }
    EXPECT_EQ(e.range, std::make_pair(c.low, c.high));
    EXPECT_EQ(e.fieldParts[1], c.variable);
    EXPECT_EQ(e.truncateFunc != nullptr, c.clamps);
    if (e.truncateFunc != nullptr) {
        // A clamp returns the nearest written bound. For (5,10], 0 becomes 5 and 15 becomes 10, so
        // a round bracket does not exclude its own number.
        EXPECT_EQ(e.truncateFunc(c.low - 5, e.range), c.low);
        EXPECT_EQ(e.truncateFunc(c.high + 5, e.range), c.high);
    }
}

// Text may stand before or after the braces, and the field inside splits at "->", so
// "a->b->0->float" names the variable b. Spaces around the numbers are accepted. A missing colon,
// a bound that is not wholly a number such as "5a", braces in the wrong order and empty text are
// refused.
INSTANTIATE_TEST_SUITE_P(Texts, TreeDynamicEv,
                         ::testing::Values(EvCase{"2+{hdrScope:[0,12]}", true, 0, 12, "hdrScope", true},
                                           EvCase{"{a->b->0->float:(5,10]}*2", true, 5, 10, "b", true},
                                           EvCase{"{x:< -3, 4>}", true, -3, 4, "x", false},
                                           // One bracket of a pair alone chooses no clamp.
                                           EvCase{"{x:<-3,4)}", true, -3, 4, "x", false},
                                           EvCase{"{x:[-3,4>}", true, -3, 4, "x", false},
                                           EvCase{"{x:(-3,4>}", true, -3, 4, "x", false},
                                           EvCase{"{x:<-3,4]}", true, -3, 4, "x", false},
                                           EvCase{"{x[0,1]}", false, 0, 0, "", false},
                                           EvCase{"{x:[a,1]}", false, 0, 0, "", false},
                                           EvCase{"{x:[5a,10]}", false, 0, 0, "", false},
                                           EvCase{"}x:[0,1]{", false, 0, 0, "", false},
                                           EvCase{"", false, 0, 0, "", false}));

TEST_F(TreeConfig, CaptureEvListPairsNumbersWithDynamicEntries) {
    L::clearParamTables();
    json_object* defs = parse(R"({"algoParamsResult": [
        {"paramName": "captureEVList", "valueType": "mixture", "dataType": "array"},
        {"paramName": "multiFrameCnt", "valueType": "int", "dataType": "value", "initValue": 1}]})");
    // These definitions go to the algorithm-parameter table, not to the one defineMulti fills,
    // because the result read below is of that kind.
    L::parseParamResultJson(defs, "algoParamsResult", L::algoParamResultMap);
    json_object_put(defs);
    J parser;
    DecisionResult r;
    // Four elements become three entries. The text gives a valid dynamic entry and a 0 holding its
    // place among the numbers, 0 and -6 each give a number with an invalid dynamic entry, and 1.5
    // is dropped from both lists. Equal indexes therefore keep meaning the same frame setting.
    json_object* obj = parse(R"({"captureEVList": ["{x:[0,4]}", 0, 1.5, -6]})");
    parser.parseDecisionResultJso(&r, DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, obj);
    json_object_put(obj);
    const AlgoParamsLevel& a = r.algoParamsLevel;
    EXPECT_EQ(a.intArrResultMap.at("captureEVList").first, (std::vector<int32_t>{0, 0, -6}));
    ASSERT_EQ(a.dynamicEvLists.size(), 3u);
    EXPECT_TRUE(a.dynamicEvLists[0].isValid);
    EXPECT_FALSE(a.dynamicEvLists[1].isValid);
    // The fixture clears only the multi-algorithm index, so the names recorded by this read have
    // to be removed here.
    algoParamResMapIndex.clear();
}

TEST_F(TreeConfig, PlanListHeadCountsPlans) {
    defineMulti(R"({"paramName": "sceneMode", "valueType": "int", "dataType": "value", "initValue": 0})");
    J parser;
    // The baseline is taken before the head is created, so the last check covers the head as well
    // as the plans and conditions hung on it.
    const size_t traced = DIZMemTrace::outstanding().count;
    auto* head = new DecisionConditionResultNode();
    // The head is made by the test, so the test must also enter it in the trace. Freeing the plan
    // list takes this record out again, which brings the count back to the baseline.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(head, sizeof(*head), __FILE__, __LINE__));
    json_object* plans = parse(R"([{"planCondition": {"eq0": ["a", 1]}, "planResult": {"sceneMode": 2}},
                                   {"planResult": {"sceneMode": 3}}, {"planCondition": {"gt0": ["b", 2.5]}}])");
    parser.parseDefaultResultPlan(plans, DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, &head);
    json_object_put(plans);
    // Each array element counts as a plan, including the one without a condition and the one
    // without a result.
    EXPECT_EQ(head->planNum, 3u);
    // The head carries the count and the plans follow it through next in file order, so the first
    // plan is head->next and not the head itself.
    const DecisionConditionResultNode* p1 = head->next;
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(J::printCondition(p1->planCondition), "eq(a, I32 1)");
    EXPECT_EQ(p1->planResult.multiAlgoLevel.intResultMap.at("sceneMode").first, 2);
    // A plan without planCondition keeps a null condition, so code walking the list must test for
    // it before using the condition.
    EXPECT_EQ(p1->next->planCondition, nullptr);
    EXPECT_EQ(J::printCondition(p1->next->next->planCondition), "gt(b, F 2.500000)");
    // The list is freed through a vector of heads, and one head takes its whole chain along.
    // Afterwards head and p1 point to freed memory and must not be read.
    std::vector<DecisionConditionResultNode*> all{head};
    J::freeResultPlan(&all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(all.capacity(), 0u);  // its storage released too
    EXPECT_EQ(DIZMemTrace::outstanding().count, traced);  // every node and condition freed
}

// A list that is not there is refused before its count is touched or a node is made.
TEST_F(TreeConfig, NullListIsRefused) {
    LogMasksOn masks;
    LogCapture cap;
    J parser;
    // A non-zero start shows that the count was left alone; from 0, a reset to 0 could not be
    // noticed.
    uint64_t count = 7;
    EXPECT_FALSE(parser.parseSinglePreviewDecisionJson("multiAlgo/algo", &count, nullptr,
                                                       DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO));
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(linesAt(cap.take(), "ERROR", "json object from multiAlgo/algo is null, please check!!!"), 1u);
}

// Debug mode 1 reports each list and node as it is read; broken elements are reported always.
TEST_F(TreeConfig, ListElementsReportedAsRead) {
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    J parser;
    uint64_t count = 0;
    // The elements provoke different reports. The first has a field of five parts, one more than
    // allowed, beside a complete one of four; the second is not an object; the third has no mode.
    json_object* list = parse(R"([{"mode": "rear", "nextMode": "front", "childMode": "hdr",
                                   "condition": {"eq0": ["a->b->c->d->e", 1], "eq1": ["p->v->3->int64", 2]}},
                                  5, {"childMode": "x"}])");
    EXPECT_TRUE(parser.parseSinglePreviewDecisionJson("multiAlgo/prerequisites", &count, list,
                                                      DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES));
    // The count is the array's length and includes the element that is not an object. One broken
    // element does not make the call fail either.
    EXPECT_EQ(count, 3u);
    json_object* odd = parse(R"({"mode": "odd"})");
    PreviewDecisionJsonNode node;
    PreviewDecisionJsonNode* nodePtr = &node;
    // Kinds 5 and 0 are cast in because neither has results to read. Each call ends in the same
    // message, which gives the count of 2 in the table below.
    parser.parseJsonParamsByMode(odd, &nodePtr, static_cast<DIZPreviewDecisionType>(5));
    json_object* none = parse(R"({"mode": "none"})");
    PreviewDecisionJsonNode noneNode;
    PreviewDecisionJsonNode* nonePtr = &noneNode;
    parser.parseJsonParamsByMode(none, &nonePtr, static_cast<DIZPreviewDecisionType>(0));
    json_object_put(none);
    // Two calls, each with one argument null: the place for the tree here, the condition object in
    // the next. Both are refused with the same line, and the node's tree stays null.
    parser.parseConditionJson2ConditionTree(odd, nullptr);
    parser.parseConditionJson2ConditionTree(nullptr, &nodePtr);
    EXPECT_EQ(node.conditionTree, nullptr);
    J::constructConditionTree(list, nullptr);
    parser.parseDefaultResultPlan(list, DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, nullptr);
    EXPECT_FALSE(parser.parseJsonData(nullptr));
    json_object* found = nullptr;
    EXPECT_TRUE(J::getJsonObjectByJsonKey(found, odd, "mode", json_type_string));
    // The member is a string, so asking for an integer fails although the name exists. The error
    // names the kind asked for and quotes the whole source object.
    EXPECT_FALSE(J::getJsonObjectByJsonKey(found, odd, "mode", json_type_int));
    // Rendered while the object is still alive; the text is needed after the release below, when
    // the log lines are compared.
    const std::string oddText = json_object_to_json_string(odd);
    g_debugPreviewDecisionJsonTreeMode = 0;
    json_object_put(odd);
    json_object_put(list);
    const std::vector<LogLine> lines = cap.take();
    // Level, text and number of lines. Counts of 2 belong to messages that two of the calls above
    // share, so removing a call means lowering its count.
    const std::tuple<const char*, std::string, size_t> want[] = {
        {"INFO", "[previewDecisionType: 1, mode: multiAlgo/prerequisites, length: 3]", 1},
        {"ERROR", "multiAlgo/prerequisites has empty object", 1},
        {"ERROR", "maybe get mode error, please check json config", 1},
        {"DEBUG", "DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES not support result", 1},
        {"DEBUG", "previewDecisionType not support result", 2},  // kinds 5 and 0
        {"INFO", "PrerequisiteLevel currentNode:[rear], nextNode:[front], childNode:[hdr]", 1},
        {"ERROR", "invalid field name from a->b->c->d->e, please check config", 1},
        {"INFO", "[source: p, variable: v, default value: 3, default valueType: int64, str: p->v->3->int64]", 1},
        {"ERROR", "invalid condition json object", 2},
        {"ERROR", "maybe the json object type is wrong", 2},  // a condition tree, a plan list
        {"INFO", "get [mode] successfully, type: [string] destJso: \"rear\"", 1},
        {"INFO", "srcJso: \"odd\"", 1},
        {"ERROR", "get jsonObj failed, jsonKeyStr: mode, jsonType: int, srcJso: " + oddText, 1},
    };
    for (const auto& [level, text, n] : want) EXPECT_EQ(linesAt(lines, level, text), n) << text;
    // The message goes on with an address, so only its beginning is compared; the same form serves
    // the traverse lines, which go on with the element's JSON.
    EXPECT_EQ(linesAt(lines, "ERROR", "invalid json object : ", false), 1u);  // and the null address
    EXPECT_EQ(linesAt(lines, "INFO", "[traverse index: 0 jso: ", false), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "[traverse index: 2 jso: ", false), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "[traverse index: 1 jso: ", false), 0u);
}

// Debug mode 4 times each element of a list; an element that is not an object is reported and
// spends no time on a condition or on results.
TEST_F(TreeConfig, ListElementsTimedInDebugModeFour) {
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 4;
    J parser;
    uint64_t count = 0;
    // Only the middle element is an object, so the timing lines for indexes 0 and 2 show what a
    // skipped element reports.
    json_object* list = parse(R"([5, {"mode": "rear", "condition": {"eq0": ["p->v->3->int64", 2]}}, "x"])");
    EXPECT_TRUE(parser.parseSinglePreviewDecisionJson("multiAlgo/prerequisites", &count, list,
                                                      DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES));
    g_debugPreviewDecisionJsonTreeMode = 0;
    json_object_put(list);
    EXPECT_EQ(count, 3u);
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "multiAlgo/prerequisites has empty object"), 2u);
    EXPECT_EQ(linesAt(lines, "INFO", "[previewDecisionType: ", false), 0u);  // a mode 1 line
    std::vector<std::string> elements;
    for (const std::string& b : bodiesAt(lines, "INFO", "[i: ")) {
        size_t i = 0;
        int length = 0, end = 0;
        unsigned long long t[3] = {};
        // %n stores how many characters were matched and is not part of the returned 5. If the
        // closing " us" is missing, end stays 0 and the check that the line stops there fails on
        // its first character.
        ASSERT_EQ(std::sscanf(b.c_str(), "[i: %zu length: %d] [time stat]: %llu us, parseConditionJson: %llu us, "
                                         "parseResultJson: %llu us%n",
                              &i, &length, &t[0], &t[1], &t[2], &end),
                  5)
            << b;
        EXPECT_EQ(b[end], '\0') << b;
        elements.push_back(std::to_string(i) + "/" + std::to_string(length));
        // The total covers both parts and the work around them, so it can only be equal or larger.
        // No upper bound is set, as that would depend on the machine's speed.
        EXPECT_GE(t[0], t[1] + t[2]) << b;
        if (i != 1) {
            EXPECT_EQ(t[1], 0u) << b;
            EXPECT_EQ(t[2], 0u) << b;
        }
    }
    // Index and list length joined, so a skipped element, a wrong order and a wrong length all
    // show up in one comparison.
    EXPECT_EQ(elements, (std::vector<std::string>{"0/3", "1/3", "2/3"}));
}

// A lookup by name: a member of another kind fails with the type line, a JSON null and an empty
// name fail silently.
TEST_F(TreeConfig, NameLookupsOfOtherKindsNullAndEmptyNames) {
    LogMasksOn masks;
    LogCapture cap;
    // The empty name really is a member here. Its lookup must therefore fail because the name is
    // empty, not because nothing is found under it.
    json_object* src = parse(R"({"mode": 5, "nextMode": null, "": "unnamed"})");
    json_object* found = nullptr;
    EXPECT_FALSE(J::getJsonObjectByNameJsonType(&found, src, std::string("mode"), json_type_string));
    EXPECT_FALSE(J::getJsonObjectByNameJsonType(&found, src, std::string("nextMode"), json_type_string));
    EXPECT_FALSE(J::getJsonObjectByNameJsonType(&found, src, std::string(), json_type_string));
    // Failed lookups leave the output as it was, so a caller cannot tell a failure from an old
    // pointer without looking at the return value.
    EXPECT_EQ(found, nullptr);
    json_object_put(src);
    // By key: the last word is "conditionParams"; no key past it, nor below the first, has one.
    src = parse(R"({"conditionParams": {}})");
    EXPECT_TRUE(J::getJsonObjectByNameJsonType(&found, src, DIZ_JSON_KEY_CONDITION_PARAMS, json_type_object));
    for (int key : {-1, static_cast<int>(DIZ_JSON_KEY_COUNT)})
        EXPECT_FALSE(J::getJsonObjectByNameJsonType(&found, src, static_cast<DizDecisionJsonKeyType>(key),
                                                    json_type_object))
            << key;
    json_object_put(src);
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "get [mode] failed, the type [string, int] is inconsistent, please check!!!"), 1u);
    // Counts the lines of this form whatever member they name. A total of 1 proves that the null
    // member and the empty name logged nothing like it.
    EXPECT_EQ(linesAt(lines, "ERROR", "get [", false), 1u);
}

// Reading the file is timed in debug modes 3 and 4.
TEST_F(TreeConfig, FileReadTimedInModesThreeAndFour) {
    const std::string path = testutil::processTempDir() + "tree_timed_read.json";
    std::ofstream(path) << R"({"multiAlgo": {"prerequisites": [], "algo": [], "algoParam": []}, "singleAlgo": {"algo": []}})";
    // Mode 0 is the control: it reads the same file and must write no timing line, while modes 3
    // and 4 must write exactly one.
    for (unsigned mode : {0u, 3u, 4u}) {
        LogMasksOn masks;
        LogCapture cap;
        g_debugPreviewDecisionJsonTreeMode = mode;
        J parser;
        parser.readAndParseJson(path.c_str());
        g_debugPreviewDecisionJsonTreeMode = 0;
        size_t timed = 0;
        // The file's line holds a single time and ends in " us"; a comma marks a line with several
        // times, which is left out. The size test comes first because subtracting 3 from a shorter
        // length would wrap around.
        for (const std::string& b : bodiesAt(cap.take(), "INFO", "[time stat]: "))
            timed += b.size() > 3 && b.compare(b.size() - 3, 3, " us") == 0 && b.find(',') == std::string::npos;
        EXPECT_EQ(timed, mode == 0 ? 0u : 1u) << mode;
    }
}

// Without a path the parser reads the device's configuration file.
TEST_F(TreeConfig, TheDeviceConfigurationFileByDefault) {
    const std::string saved = dizfs::deviceRoot();
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tree_root_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    dizfs::setDeviceRoot(root);
    // A path as the device sees it. The parser looks for it under the root set above, yet its
    // error message shows this path without the temporary folder.
    const char* const config = "/odm/etc/camera/config/tavro_camera_preview_decision_config.json";
    {
        LogMasksOn masks;
        LogCapture cap;
        J parser;
        EXPECT_FALSE(parser.readAndParseJson());
        EXPECT_EQ(linesAt(cap.take(), "ERROR",
                          std::string("unable to open ") + config + ": No such file or directory, not support json preview decision"),
                  1u);
    }
    std::string folder = root;
    // mkdir creates one level at a time, so the path grows by one part per round and the order of
    // the parts matters.
    for (const char* part : {"/odm", "/etc", "/camera", "/config"}) ::mkdir((folder += part).c_str(), 0755);
    std::ofstream(dizfs::devicePath(config))
        << R"({"multiAlgo": {"prerequisites": [{"mode": "A"}], "algo": [], "algoParam": []}, "singleAlgo": {"algo": []}})";
    {
        J parser;
        EXPECT_TRUE(parser.readAndParseJson());
        // The file's only list element is the prerequisite "A", so exactly one node shows that
        // this file was read.
        EXPECT_EQ(parser.mAllJsonNodes.size(), 1u);
    }
    // The root is process-wide and must be restored for later tests. No fatal assertion stands
    // between setting it and this line, so a failed check cannot skip the restoring.
    dizfs::setDeviceRoot(saved);
    std::system(("rm -rf '" + root + "'").c_str());
}

// The document read from the file is given back once, whether its contents parse or not.
TEST_F(TreeConfig, FileDocumentGivenBack) {
    const std::string path = testutil::processTempDir() + "tree_given_back.json";
    for (const char* text : {R"({"multiAlgo": {"prerequisites": [], "algo": [], "algoParam": []}, "singleAlgo": {"algo": []}})",
                             R"({"singleAlgo": 3})"}) {
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before the parser opens the file.
        std::ofstream(path) << text;
        // The counters run for the whole process, so only the differences across one parser mean
        // anything.
        const jsonfiledocs::Counts before = jsonfiledocs::counts();
        {
            J parser;
            parser.readAndParseJson(path.c_str());
        }
        // Read after the parser's scope has closed, so a release made by its destructor counts as
        // well. A difference of 2 would mean the document was released twice, 0 that it was kept.
        const jsonfiledocs::Counts after = jsonfiledocs::counts();
        ASSERT_EQ(after.parsed - before.parsed, 1) << text;
        EXPECT_EQ(after.released - before.released, 1) << text;
    }
}

// A comparison's constant: the field's type part first, then the third element, then the JSON
// kind of the value; what cannot be read so gives an empty relation (no parts, int32 0).
TEST_F(TreeConfig, ComparisonConstantTypes) {
    struct Case {
        const char* value;
        ConditionValType type;
        const char* text;  // the constant as text; nullptr: an empty relation
    };
    // In "p->x->1->int64" the field's own type beats the third element "double", so 2.5 is cut to
    // 2. The value 3000000000 is above the int32 limit of 2147483647 and must survive as int64.
    // Type words match exactly: neither "int" nor "Int32" is known. An array of one or of four
    // elements, or a bare string, gives the empty relation.
    const Case cases[] = {
        {R"(["x", 2.5])", CONDITION_VAL_FLOAT, "2.500000"},
        {R"(["x", 2.5, "double"])", CONDITION_VAL_DOUBLE, "2.500000"},
        {R"(["p->x->1->int64", 2.5, "double"])", CONDITION_VAL_INT64, "2"},
        {R"(["x", 7])", CONDITION_VAL_INT32, "7"},
        {R"(["x", 3000000000, "int64"])", CONDITION_VAL_INT64, "3000000000"},
        {R"(["x", true])", CONDITION_VAL_BOOL, "1"},
        {R"(["x", 3, "bool"])", CONDITION_VAL_BOOL, "1"},
        {R"(["x", "abc"])", CONDITION_VAL_STRING, "abc"},
        {R"(["x", 5, "string"])", CONDITION_VAL_INT32, nullptr},
        {R"(["x", [1]])", CONDITION_VAL_INT32, nullptr},
        {R"(["x", null])", CONDITION_VAL_INT32, nullptr},
        {R"(["x", 5, "int"])", CONDITION_VAL_INT32, nullptr},
        {R"(["x", 5, "Int32"])", CONDITION_VAL_INT32, nullptr},
        {R"(["x"])", CONDITION_VAL_INT32, nullptr},
        {R"(["x", 5, "int32", 4])", CONDITION_VAL_INT32, nullptr},
        {R"("x")", CONDITION_VAL_INT32, nullptr},
    };
    for (const Case& c : cases) {
        json_object* v = parse(c.value);
        const RelationalOperationStruct r = J::getVarConstantTuple(v);
        // The relation is read after its JSON is released, so its field parts and a string
        // constant such as "abc" must be its own copies.
        json_object_put(v);
        EXPECT_EQ(r.constant.type, c.type) << c.value;
        if (c.text == nullptr) {
            for (const std::string& part : r.fieldParts) EXPECT_EQ(part, "") << c.value;
            EXPECT_EQ(r.constant.int32Val, 0) << c.value;
        } else {
            EXPECT_EQ(r.constant.getConditionValStr(), c.text) << c.value;
            // An empty relation also has the type int32, so a filled variable part is what marks a
            // relation that was really read.
            EXPECT_FALSE(r.fieldParts[1].empty()) << c.value;
        }
    }
}

// The tree of a condition object: member words cut before the first digit, groups by word,
// depth and 1-based index, member counts, children in file order.
TEST_F(TreeConfig, ConditionTreeShape) {
    // "and17" becomes "and", and "a2nd" becomes just "a", because the cut is at the first digit
    // wherever it stands. The empty "not3" object is still a group, with no children. Members with
    // an object as value give groups, those with an array give comparisons.
    json_object* o = parse(R"({"and17": {"eq0": ["x", 1], "a2nd": ["y", 2], "or": {"not3": {}, "xor": {"gt": ["z", 3]}}}})");
    ConditionData d;
    d.nodeType = 2;
    ConditionTreeNode* root = new ConditionTreeNode(d, nullptr);
    // The root is made by the test, so it is entered in the trace by hand, as with the plan list's
    // head.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(root, sizeof(ConditionTreeNode), __FILE__, __LINE__));
    J::constructConditionTree(o, &root);
    json_object_put(o);
    struct Want {
        uint32_t nodeType;
        const char *word, *symbol;
        bool inverse;
        uint32_t childNum, depth, index;
    };
    // Pre-order, children in member order.
    const Want want[] = {
        {2, "", "", false, 1, 0, 0},        {1, "and", "&&", false, 3, 1, 1}, {0, "eq", "", false, 0, 2, 1},
        {0, "a", "", false, 0, 2, 2},       {1, "or", "||", true, 2, 2, 3},   {1, "not", "&&", true, 0, 3, 1},
        {1, "xor", "", false, 1, 3, 2},     {0, "gt", "", false, 0, 4, 1},
    };
    std::vector<const ConditionTreeNode*> order;
    std::vector<const ConditionTreeNode*> stack{root};
    // A stack replaces recursion. Children are pushed in reverse, so the first child is popped
    // first and the order is root, and, eq, a, or, not, xor, gt, matching the table above.
    while (!stack.empty()) {
        const ConditionTreeNode* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        std::vector<const ConditionTreeNode*> kids;
        for (const ConditionTreeNode* k = n->firstChild; k != nullptr; k = k->nextSibling) {
            // Children hang on firstChild and continue through nextSibling; each must also point
            // back to the node it was reached from.
            EXPECT_EQ(k->parent, n);
            kids.push_back(k);
        }
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    // Fatal because the loop below uses the visited nodes' positions to index the expected table.
    ASSERT_EQ(order.size(), std::size(want));
    for (size_t i = 0; i < order.size(); ++i) {
        const ConditionData& g = order[i]->data;
        EXPECT_EQ(g.nodeType, want[i].nodeType) << i;
        EXPECT_EQ(g.operatorName, want[i].word) << i;
        EXPECT_EQ(g.logicalSymbol, want[i].symbol) << i;
        EXPECT_EQ(g.isInverse, want[i].inverse) << i;
        EXPECT_EQ(g.childNum, want[i].childNum) << i;
        EXPECT_EQ(g.depth, want[i].depth) << i;
        EXPECT_EQ(g.index, want[i].index) << i;
    }
    EXPECT_EQ(order[3]->data.relation.fieldParts[1], "y");
    EXPECT_EQ(order[3]->data.relation.constant.int32Val, 2);
    // Kept only to compare addresses after the free. Neither pointer may be followed then; a
    // holder that lives on must set its own pointer to null.
    ConditionTreeNode* const built = root;
    J::freeConditionTree(&root);
    EXPECT_EQ(root, built);  // the holder's pointer is left as it was
    ConditionTreeNode* none = nullptr;
    J::freeConditionTree(&none);
    // A null holder and a holder of a null tree are both accepted. Nothing is compared here:
    // returning normally is the check.
    J::freeConditionTree(nullptr);
}

struct SplitCase {
    const char* field;
    // In order: source, variable, default value and default type. The split gives a fifth part as
    // well, which the test works out from the field itself.
    std::array<const char*, 4> parts;
};

class TreeFieldSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TreeFieldSplit, Parts) {
    const DizFieldParts p = J::getArrayStrBySplitField(GetParam().field);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], GetParam().parts[i]) << i;
    // The fifth part keeps the whole field text, but only if the split succeeded; an empty
    // variable marks a refused field, whose fifth part is empty too.
    EXPECT_EQ(p[4], std::string(p[1].empty() ? "" : GetParam().field));
}

// A lone word is the variable and lands in the second slot, not the first; a second word moves the
// first into the source slot. Five parts are one too many and leave all slots empty. A single dash
// without ">" does not split, so "x-" stays whole.
INSTANTIATE_TEST_SUITE_P(Fields, TreeFieldSplit,
                         ::testing::Values(SplitCase{"cameraId", {"", "cameraId", "", ""}},
                                           SplitCase{"meta->ANDROID_FLASH_MODE", {"meta", "ANDROID_FLASH_MODE", "", ""}},
                                           SplitCase{"p->v->3", {"p", "v", "3", ""}},
                                           SplitCase{"p->v->3->int64", {"p", "v", "3", "int64"}},
                                           SplitCase{"a->b->c->d->e", {"", "", "", ""}},
                                           SplitCase{"x-", {"", "x-", "", ""}}));

}  // namespace
