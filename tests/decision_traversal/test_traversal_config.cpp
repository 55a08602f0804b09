// The traversal configuration: rule lists in file order, typed members, thresholds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <json.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "dizcommon/DIZAlgoTypes.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DizAlgoTraversal.h"
#include "JsonFileDocs.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

// Each test works on device paths mapped into its own scratch root, so it can write, replace or
// remove configuration files without touching the real ones. The parsed lists and the switch table
// live in the object behind t(), and stay there between reads within one test.
class TraversalConfig : public ::testing::Test, public TraversalTest {
protected:
    void SetUp() override {
        std::string p = root.path();
        // mkdir creates one level at a time, so p grows part by part: /odm, then /odm/etc, and so
        // on. The order of the parts matters, because a missing parent would make the next call
        // fail.
        for (const char* part : {"/odm", "/etc", "/camera", "/config"}) ::mkdir((p += part).c_str(), 0755);
    }
    void TearDown() override {
    }
    void writeConfig(const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of the statement and a
        // read that follows sees the full text. Opening it also truncates, so a second call
        // replaces the earlier configuration.
        std::ofstream(dizfs::devicePath(DizAlgoTraversal::kTraversalConfigPath)) << text;
    }
    // Runs read with standard input closed, so the file it opens gets descriptor 0; gives the
    // answer and the log lines, and whether descriptor 0 was still open afterwards.
    template <typename Read>
    bool readOnDescriptorZero(Read read, std::vector<LogLine>& lines, bool& leftOpen) {
        // open returns the lowest free descriptor, so closing 0 makes the next opened file receive
        // it. Zero is a valid descriptor, and a reader that tests for a value above 0 would
        // wrongly treat the file as unopened or leave it open. The duplicate keeps the real
        // standard input reachable meanwhile.
        const int saved = ::fcntl(0, F_GETFD) != -1 ? ::dup(0) : -1;  // -1: standard input already closed
        ::close(0);
        bool answer = false;
        {
            LogMasksOn masks;
            LogCapture cap;
            answer = read();
            lines = cap.take();
        }
        // This must be measured before standard input is put back; afterwards descriptor 0 would
        // be open again whatever the reader did.
        leftOpen = ::fcntl(0, F_GETFD) != -1;
        // dup2 replaces whatever sits on descriptor 0, so a descriptor the reader left open is
        // closed on the way. If standard input was closed at the start, a plain close brings that
        // state back, and it merely fails when 0 is already closed.
        if (saved >= 0) {
            ::dup2(saved, 0);
            ::close(saved);
        } else {
            ::close(0);
        }
        return answer;
    }
    // The head is a marker that carries no rule, so counting starts at its successor. A null head
    // and a head without rules both give 0; a test that needs to tell them apart must look at the
    // head as well.
    static int count(const AlgoTraversalRelyNode* head) {
        int n = 0;
        for (const AlgoTraversalRelyNode* e = head != nullptr ? head->next : nullptr; e != nullptr; e = e->next) ++n;
        return n;
    }
    // The root of a condition tree is only a holder, so printing starts at its first child. A null
    // root gives a fixed text, so a failed search reports something readable instead of
    // dereferencing null.
    static std::string conditionOf(const ConditionTreeNode* root) {
        return root != nullptr ? DizPreviewDecisionJson::printCondition(root->firstChild) : "<none>";
    }

    ScratchDeviceRoot root;
};

// The rules contain deliberate gaps: a rule without relyId or relyResult, an array element that is
// not an object, a boolean written as text and a threshold written as an integer. Names such as
// "eq1" are needed because a JSON object keeps one value per name in json-c; two members both
// called "eq" would collapse into one.
constexpr const char* kConfig = R"({
  "algoTraversalRely": {
    "rely": [
      {"relyId": 1, "condition": {"eq": ["captureMode", 1]}, "relyResult": {"and1": {"eq1": ["cameraId", 1], "gt": ["zoomRatio", 2.0]}}},
      {"condition": {"eq": ["captureMode", 2]}},
      "not an object"
    ],
    "conditionalFilter": [
      {"condition": {"eq": ["cameraId", 1]}, "filterResult": false},
      {"condition": {"eq": ["cameraId", 0]}, "filterResult": true},
      {"condition": {"eq": ["cameraId", 2]}, "filterResult": "false"}
    ],
    "conditionalBranch": [
      {"condition": {"eq": ["captureMode", 3]}, "branchResult": {"or": {"eq": ["cameraId", 0], "eq1": ["cameraId", 1]}}}
    ]
  },
  "fallBackThreshold": {"wide": 1.5, "tele": 3}
})";

TEST_F(TraversalConfig, RuleListsInFileOrder) {
    writeConfig(kConfig);
    {
        LogMasksOn masks;
        LogCapture cap;
        // The stray text in the "rely" array is reported and skipped, but does not make the read
        // fail.
        ASSERT_TRUE(t().readAndParseAlgoTraversalJson());
        const std::vector<LogLine> lines = cap.take();
        // The logged length is that of the JSON array, not of the resulting list: "rely" shows 3
        // although only two of its elements become rules.
        EXPECT_EQ((std::vector<std::string>{"[algoTraversalRelyType: 0, mode: algoTraversalRely/rely, length: 3]",
                                            "[algoTraversalRelyType: 1, mode: algoTraversalRely/conditionalFilter, length: 3]",
                                            "[algoTraversalRelyType: 2, mode: algoTraversalRely/conditionalBranch, length: 1]"}),
                  bodiesAt(lines, "INFO", "[algoTraversalRelyType:"));
        EXPECT_EQ(1u, linesAt(lines, "ERROR", "algoTraversalRely/rely has empty object"));
    }
    // The two rules kept appear in the order of the file. The check has to stop the test on
    // failure, since the lines below follow next twice without testing for null.
    ASSERT_EQ(2, count(t().mRelyHead));
    const AlgoTraversalRelyNode* rely = t().mRelyHead->next;
    EXPECT_EQ(1, rely->relyId);
    // A rule without "relyId" is kept with 0, and a missing result stays null; neither causes the
    // rule to be dropped.
    EXPECT_EQ(0, rely->next->relyId);
    EXPECT_EQ(nullptr, rely->next->relyResult);
    EXPECT_NE(std::string::npos, conditionOf(rely->relyResult).find("zoomRatio")) << conditionOf(rely->relyResult);
    ASSERT_EQ(3, count(t().mFilterHead));
    const AlgoTraversalRelyNode* filter = t().mFilterHead->next;
    EXPECT_FALSE(filter->filterResult);
    EXPECT_TRUE(filter->next->filterResult);
    EXPECT_FALSE(filter->next->next->filterResult);  // a text is not a boolean
    EXPECT_EQ(nullptr, filter->relyResult);
    ASSERT_EQ(1, count(t().mBranchHead));
    // The first child of the result is the "or" group. It counts 2 children, so "eq" and "eq1"
    // were both taken as equalities of their own.
    EXPECT_EQ(2u, t().mBranchHead->next->branchResult->firstChild->data.childNum);
    EXPECT_FLOAT_EQ(1.5f, t().mFallBackThresholdWide);
    EXPECT_FLOAT_EQ(0.0f, t().mFallBackThresholdTele);  // an integer is not a double

    // Read again: the lists are replaced, the old ones released (the fixture checks the trace).
    const jsonfiledocs::Counts before = jsonfiledocs::counts();
    ASSERT_TRUE(t().readAndParseAlgoTraversalJson());
    EXPECT_EQ(2, count(t().mRelyHead));
    // The parsed document itself is released once the lists are built.
    const jsonfiledocs::Counts after = jsonfiledocs::counts();
    // The counters already include the first read, so only the difference across the second one is
    // meaningful: one document parsed and one released.
    EXPECT_EQ(after.parsed - before.parsed, 1);
    EXPECT_EQ(after.released - before.released, 1);
}

// Every exit of reading the traversal configuration: the answer, the error lines (prefixes, in
// order) and the descriptor closed again.
TEST_F(TraversalConfig, ConfigFileExits) {
    // Messages name the device path, although the file itself is opened under the scratch root, so
    // the expected texts are built from the constant and not from devicePath().
    const std::string path = DizAlgoTraversal::kTraversalConfigPath;
    struct Case {
        const char* text;  // null: no file
        bool answer;
        std::vector<std::string> errors;
    } cases[] = {
        {nullptr, false, {"unable to open " + path + ": No such file or directory"}},
        {"{ not json", false, {"unable to parse contents of " + path + ": ", "invalid json object : "}},
        {R"({"algoTraversalRely": {"rely": [], "conditionalFilter": [], "conditionalBranch": []}})", true, {}},
    };
    for (const Case& c : cases) {
        ::remove(dizfs::devicePath(DizAlgoTraversal::kTraversalConfigPath).c_str());
        // The file of the previous round was just removed, so a null text really means that no
        // file exists.
        if (c.text != nullptr) writeConfig(c.text);
        std::vector<LogLine> lines;
        // Starting from true makes the later check fail if the helper never reports the
        // descriptor's state.
        bool open = true;
        const bool answer = readOnDescriptorZero([&] { return t().readAndParseAlgoTraversalJson(); }, lines, open);
        // The number of expected errors serves as the label of the case: 1 for no file, 2 for
        // broken text, 0 for the valid one.
        EXPECT_EQ(c.answer, answer) << c.errors.size();
        EXPECT_FALSE(open) << c.errors.size();
        const std::vector<std::string> errors = bodiesAt(lines, "ERROR");
        // Equal sizes are required before the loop, because it walks errors and indexes c.errors
        // with the same i.
        ASSERT_EQ(c.errors.size(), errors.size()) << (errors.empty() ? "" : errors[0]);
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        // The parse errors end in detail text that the table leaves out.
        for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(0u, errors[i].rfind(c.errors[i], 0)) << errors[i];
        if (!c.errors.empty() && c.text == nullptr) EXPECT_EQ(c.errors[0], errors[0]);
    }
}

TEST_F(TraversalConfig, MissingOrBrokenFiles) {
    EXPECT_FALSE(t().readAndParseAlgoTraversalJson());  // no file
    writeConfig("{ not json");
    {
        LogMasksOn masks;
        LogCapture cap;
        EXPECT_FALSE(t().readAndParseAlgoTraversalJson());
        EXPECT_EQ(1u, bodiesAt(cap.take(), "ERROR", "invalid json object : ").size());
    }
    writeConfig(R"({"algoTraversalRely": {"rely": [], "conditionalFilter": {}}, "fallBackThreshold": {"tele": 2.5}})");
    // A false answer does not undo what was already built. The empty "rely" array still gives a
    // head without rules, the filter head stays null because an object is not an array, and the
    // tele threshold is read all the same.
    EXPECT_FALSE(t().readAndParseAlgoTraversalJson());  // filter not an array, branch missing
    EXPECT_EQ(0, count(t().mRelyHead));
    // count() gives 0 for a null head too, so this line is what shows that the empty list exists.
    EXPECT_NE(nullptr, t().mRelyHead);
    EXPECT_EQ(nullptr, t().mFilterHead);
    EXPECT_FLOAT_EQ(2.5f, t().mFallBackThresholdTele);

    json_object* out = nullptr;
    json_object* doc = json_tokener_parse(R"({"a": {"b": [10, 2.5]}})");
    LogMasksOn masks;
    LogCapture cap;
    // Each part of the path goes one level down, by name in an object and by index in an array: a,
    // then b, then element 0, which is 10.
    EXPECT_TRUE(DizAlgoTraversal::getJsonObjectByNameJsonType(&out, doc, "a/b/0", json_type_int));
    EXPECT_EQ(10, json_object_get_int(out));
    // The type must match exactly and nothing is converted: the integer 10 is not accepted as a
    // double, while 2.5 in the next element is.
    EXPECT_FALSE(DizAlgoTraversal::getJsonObjectByNameJsonType(&out, doc, "a/b/0", json_type_double));
    EXPECT_TRUE(DizAlgoTraversal::getJsonObjectByNameJsonType(&out, doc, "a/b/1", json_type_double));
    EXPECT_FALSE(DizAlgoTraversal::getJsonObjectByNameJsonType(&out, doc, "a/c", json_type_object));
    EXPECT_FALSE(DizAlgoTraversal::getJsonObjectByNameJsonType(&out, nullptr, "a", json_type_object));
    // One release covers the whole document. The test does not release out separately and does not
    // read it after this point.
    json_object_put(doc);
    // Every look-up names its path and type; only a found value is printed.
    EXPECT_EQ((std::vector<std::string>{"jsonStr: a/b/0, jsonType: int", "srcJso: 10", "jsonStr: a/b/0, jsonType: double",
                                        "jsonStr: a/b/1, jsonType: double", "srcJso: 2.5", "jsonStr: a/c, jsonType: object",
                                        "jsonStr: a, jsonType: object"}),
              bodiesAt(cap.take(), "DEBUG"));
}

}  // namespace

namespace {

TEST_F(TraversalConfig, SwitchFileByModeAndCamera) {
    std::ofstream(dizfs::devicePath(DizAlgoTraversal::kAlgoSwitchPath)) << R"({"diz_capture_configs": [
      {"mode": "common", "entity": [
        {"id": 0, "enable": 1, "diz_algo_hdr": 1, "diz_algo_bokeh": 0, "diz_algo_blurless": 1},
        {"id": 1, "enable": 0, "diz_algo_hdr": 1},
        {"diz_algo_bokeh": 1},
        {"id": 2, "enable": 1, "diz_algo_bokeh": "1"}
      ]},
      {"mode": "portrait", "entity": [{"id": 1, "enable": 1, "diz_algo_bokeh": 1}, 7]},
      "not an object"
    ]})";
    {
        LogMasksOn masks;
        LogCapture cap;
        // Neither the number 7 in the portrait entities nor the text at the top level makes the
        // read fail; the usable entries around them still count.
        ASSERT_TRUE(t().readAndParseAlgoSwitchJson());
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(std::vector<std::string>{"[algoSwitchType: 1, mode: , length: 3]"},
                  bodiesAt(lines, "INFO", "[algoSwitchType:"));
        EXPECT_EQ(1u, linesAt(lines, "ERROR", " has empty object"));  // the top level has no mode text
        const std::vector<std::string> done = bodiesAt(lines, "INFO", "X readRet: ");
        ASSERT_EQ(1u, done.size());
        // The elapsed time changes from run to run, so the line is matched by pattern, with only
        // the result fixed at 1.
        EXPECT_TRUE(std::regex_match(done[0], std::regex("X readRet: 1, readAndParseJsonTotalTime: [0-9]+ us"))) << done[0];
        // The parse runs in the host's timing scope.
        size_t timed = 0;
        for (const LogLine& l : lines) timed += l.text.find("time: PreviewDecisionTotalParseAlgoSwitchJson ") != std::string::npos;
        EXPECT_EQ(timed, 1u);
        EXPECT_EQ((std::vector<std::string>{"AlgoSwitchPrint mode: common", "AlgoSwitchPrint mode: portrait"}),
                  bodiesAt(lines, "DEBUG", "AlgoSwitchPrint mode: "));
        // The key is logged for every entity with an id, whether enabled or not: common_1 appears
        // here but gets no entry in the map below.
        EXPECT_EQ((std::vector<std::string>{"AlgoSwitchPrint output common_0", "AlgoSwitchPrint output common_1",
                                            "AlgoSwitchPrint output common_2", "AlgoSwitchPrint output portrait_1"}),
                  bodiesAt(lines, "DEBUG", "AlgoSwitchPrint output "));
    }
    std::vector<std::string> rear{"diz_algo_hdr", "diz_algo_blurless"};  // in algorithm-type order
    // The list follows the numeric order of the algorithm types and not the order in the file.
    // Swapping when needed keeps the expectation right whichever of the two types has the lower
    // value.
    if (DIZ_ALGO_BLURLESS < DIZ_ALGO_HDR) std::swap(rear[0], rear[1]);
    // This is a reference to the live table, and operator[] adds a missing key. Keys that should
    // be absent are therefore checked with count().
    auto& map = t().mAlgoSwitchMap;
    EXPECT_EQ(rear, map["common_0"]);
    EXPECT_EQ(0u, map.count("common_1"));            // not enabled: nothing, and no key for the next entity
    EXPECT_TRUE(map["common_2"].empty());            // a text is not an integer
    EXPECT_EQ(std::vector<std::string>{"diz_algo_bokeh"}, map["portrait_1"]);
    EXPECT_TRUE(DizAlgoTraversal::algoSwitchResearchTest("portrait_1", map, "diz_algo_bokeh"));
    // Names are compared with case: "Bokeh" does not match "bokeh".
    EXPECT_FALSE(DizAlgoTraversal::algoSwitchResearchTest("portrait_1", map, "diz_algo_Bokeh"));
    EXPECT_FALSE(DizAlgoTraversal::algoSwitchResearchTest("absent_0", map, "diz_algo_bokeh"));
    EXPECT_EQ(1u, map.count("absent_0"));  // the look-up inserts an empty list

    // An entity without "enable" appends to the key of the entity before it.
    DizAlgoTraversal other;
    json_object* doc = json_tokener_parse(
        R"({"diz_capture_configs": [{"mode": "m", "entity": [{"id": 3, "enable": 1, "diz_algo_hdr": 1}, {"diz_algo_bokeh": 1}]}]})");
    {
        LogMasksOn masks;
        LogCapture cap;
        // The key stays in force from one entity to the next until something changes it. The
        // second entity has neither id nor enable, so its bokeh goes under m_3. In the file above,
        // the disabled common_1 had cleared the key, and the bokeh after it was dropped.
        EXPECT_TRUE(other.parseSwitchJsonData(doc));
        // Each integer member read, with the key an "id" makes.
        EXPECT_EQ((std::vector<std::string>{"AlgoSwitchPrint mode: m", "AlgoSwitchPrint output m_3", "AlgoSwitchPrint id: 3",
                                            "AlgoSwitchPrint enable: 1", "AlgoSwitchPrint diz_algo_hdr: 1",
                                            "AlgoSwitchPrint diz_algo_bokeh: 1"}),
                  bodiesAt(cap.take(), "DEBUG", "AlgoSwitchPrint"));
    }
    EXPECT_EQ(2u, other.mAlgoSwitchMap["m_3"].size());
    json_object_put(doc);

    // Members of algorithm types 0 to 94 are read; one named after type 95 never is.
    const std::string last = android::algoTypeToString(static_cast<AlgoType>(94));
    const std::string beyond = android::algoTypeToString(static_cast<AlgoType>(95));
    DizAlgoTraversal bounds;
    // The text is assembled in a temporary string that lives until the end of the statement, long
    // enough for the parser to read it through c_str().
    doc = json_tokener_parse((R"({"diz_capture_configs": [{"mode": "m", "entity": [{"id": 4, "enable": 1, ")" + last +
                              R"(": 1, ")" + beyond + R"(": 1}]}]})")
                                 .c_str());
    EXPECT_TRUE(bounds.parseSwitchJsonData(doc));
    // Both names have the value 1 in the entity, so the missing second one shows where the range
    // of types ends, not that it was switched off.
    EXPECT_EQ(std::vector<std::string>{last}, bounds.mAlgoSwitchMap["m_4"]);
    json_object_put(doc);

    LogMasksOn masks;
    LogCapture cap;
    // A null document and a null entity both answer false. The capture stays open across these
    // calls and the read of the removed file, so the counts below are totals over all three.
    EXPECT_FALSE(other.parseSwitchJsonData(nullptr));
    EXPECT_FALSE(other.parseJsonEntity(nullptr, "m"));
    ::remove(dizfs::devicePath(DizAlgoTraversal::kAlgoSwitchPath).c_str());
    EXPECT_FALSE(t().readAndParseAlgoSwitchJson());
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(1u, bodiesAt(lines, "ERROR", "invalid json object : ").size());
    EXPECT_EQ(1u, linesAt(lines, "INFO", "m entity is null"));
    EXPECT_EQ(1u, linesAt(lines, "ERROR",
                          "unable to open /odm/etc/camera/config/tavro_camera_algo_switch_config: No such file or directory, "
                          "not support algo switch json"));
}

// With standard input closed the switch file gets descriptor 0: it is read, then closed.
TEST_F(TraversalConfig, SwitchFileReadOnDescriptorZero) {
    std::ofstream(dizfs::devicePath(DizAlgoTraversal::kAlgoSwitchPath))
        << R"({"diz_capture_configs": [{"mode": "common", "entity": [{"id": 0, "enable": 1, "diz_algo_hdr": 1}]}]})";
    std::vector<LogLine> lines;
    bool open = true;
    const bool read = readOnDescriptorZero([&] { return t().readAndParseAlgoSwitchJson(); }, lines, open);
    EXPECT_TRUE(read);
    EXPECT_FALSE(open);
    // The table entry shows that the file was really read through descriptor 0, and not merely
    // opened and closed.
    EXPECT_EQ(std::vector<std::string>{"diz_algo_hdr"}, t().mAlgoSwitchMap["common_0"]);
    EXPECT_TRUE(bodiesAt(lines, "ERROR").empty());
    const std::vector<std::string> done = bodiesAt(lines, "INFO", "X readRet: ");
    ASSERT_EQ(1u, done.size());
    EXPECT_TRUE(std::regex_match(done[0], std::regex("X readRet: 1, readAndParseJsonTotalTime: [0-9]+ us"))) << done[0];
}

// A switch file that gives no table: false, the cause and the exit line; the table stays.
TEST_F(TraversalConfig, SwitchFilesThatGiveNoTable) {
    // The path is spelled out here while the file is written through the constant, so a change of
    // the constant would show up in the expected message.
    const std::string path = "/odm/etc/camera/config/tavro_camera_algo_switch_config";
    struct Case {
        const char* text;
        std::vector<std::string> errors;  // prefixes of the error lines, in order
    } cases[] = {
        {"{\"diz_capture_configs\": [", {"unable to parse contents of " + path + ": ", "invalid json object : "}},
        {R"({"capture_configs": []})", {}},
        {R"({"diz_capture_configs": {}})", {}},
    };
    for (const Case& c : cases) {
        std::ofstream(dizfs::devicePath(DizAlgoTraversal::kAlgoSwitchPath)) << c.text;
        t().mAlgoSwitchMap.clear();
        // The table outlives each round, so it is reset to a single known entry. If a failed read
        // cleared or extended the table, that entry would be gone or have company.
        t().mAlgoSwitchMap["keep_0"] = {"diz_algo_hdr"};
        LogMasksOn masks;
        LogCapture cap;
        EXPECT_FALSE(t().readAndParseAlgoSwitchJson()) << c.text;
        const std::vector<LogLine> lines = cap.take();
        const std::vector<std::string> errors = bodiesAt(lines, "ERROR");
        ASSERT_EQ(c.errors.size(), errors.size()) << c.text;
        for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(0u, errors[i].rfind(c.errors[i], 0)) << errors[i];
        const std::vector<std::string> done = bodiesAt(lines, "INFO", "X readRet: ");
        ASSERT_EQ(1u, done.size()) << c.text;
        EXPECT_TRUE(std::regex_match(done[0], std::regex("X readRet: 0, readAndParseJsonTotalTime: [0-9]+ us"))) << done[0];
        // The size has to be checked before the next line, because operator[] would insert keep_0
        // into an emptied table and bring the size back to 1.
        EXPECT_EQ(1u, t().mAlgoSwitchMap.size()) << c.text;
        EXPECT_EQ(std::vector<std::string>{"diz_algo_hdr"}, t().mAlgoSwitchMap["keep_0"]) << c.text;
    }
}

}  // namespace
