// The parameter file: one definition of each kind and what it parses to or why it is dropped,
// a section's reading order, loading the file once, and the enumeration look-up.
#include <gtest/gtest.h>
#include <json.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "DIZFileSystem.h"
#include "DirFiles.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PreviewDecisionLevel.h"

namespace {

using L = PreviewDecisionLevel;

// The key under which an integer range stores a name. For "on" it is 111 * 131 + 110 = 14651.
int32_t h(const char* s) { return static_cast<int32_t>(L::bkdrHash(s, 0)); }

// True when a captured line contains text.
bool logged(LogCapture& cap, const std::string& text) {
    // take empties the capture, so a second call of this function does not see the same lines. A
    // test that checks several texts of one run keeps the taken lines in a vector instead.
    for (const LogLine& l : cap.take())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

// Parses one section text {"algoResult": [...]} into a fresh table.
DizParamResultMap parseSection(const std::string& elements) {
    // The elements are pasted in as they are, so one call can hold several definitions separated
    // by commas.
    const std::string doc = "{\"algoResult\": [" + elements + "]}";
    json_object* root = json_tokener_parse(doc.c_str());
    EXPECT_NE(root, nullptr) << doc;
    DizParamResultMap table;
    // The result is true even when definitions in the section are dropped; a caller sees a dropped
    // one by its absence from the table.
    EXPECT_TRUE(L::parseParamResultJson(root, "algoResult", table));
    // The table outlives the document, so its entries must not point into the JSON objects
    // released here.
    json_object_put(root);
    return table;
}

// Every member of every definition of a table, one definition a line, in name order.
std::string dumpTable(const DizParamResultMap& table) {
    // Sorting by name makes the text independent of the table's own order. The map holds pointers
    // into the table, which stays alive and unchanged meanwhile.
    std::map<std::string, const JsonParamResult*> sorted;
    for (const auto& kv : table) sorted.emplace(kv.first, &kv.second);
    std::stringstream ss;
    for (const auto& kv : sorted) {
        const JsonParamResult& d = *kv.second;
        ss << d.paramName << ": int " << d.intParam.first << " [";
        for (size_t i = 0; i < d.intParam.second.size(); ++i)
            ss << (i ? ", " : "") << d.intParam.second[i].first << ":" << d.intParam.second[i].second;
        ss << "] float " << d.floatParam.first << " [";
        for (size_t i = 0; i < d.floatParam.second.size(); ++i) ss << (i ? ", " : "") << d.floatParam.second[i];
        ss << "] string \"" << d.strParam.first << "\" [";
        for (size_t i = 0; i < d.strParam.second.size(); ++i)
            ss << (i ? ", " : "") << "\"" << d.strParam.second[i] << "\"";
        ss << "]\n";
    }
    return ss.str();
}

// The parameter tables are static and a filled table stops further reading, so they are emptied
// before and after each test; otherwise one test's definitions would keep the next from loading
// its own.
class ParamFile : public ::testing::Test {
protected:
    void SetUp() override { L::clearParamTables(); }
    void TearDown() override { L::clearParamTables(); }
    LogMasksOn masks;
    LogCapture cap;
};

TEST(ParamHash, KnownTexts) {
    // Each step multiplies by 131 and adds the byte: 97, then 97 * 131 + 98 = 12805, then 12805 *
    // 131 + 99 = 1677554.
    EXPECT_EQ(L::bkdrHash("abc", 0), 1677554u);
    EXPECT_EQ(L::bkdrHash("", 0), 0u);
    // A two-letter name hashes far below 1000000, the bound from which range keys are taken as
    // names. The definition cases below rely on this.
    EXPECT_EQ(L::bkdrHash("on", 0), 14651u);
    EXPECT_EQ(L::bkdrHash("a", 1), 228u);  // the seed is the start value: 1 * 131 + 97
    // Bytes above 127 count as unsigned; the top bit is always cleared.
    EXPECT_EQ(L::bkdrHash("\xff", 0), 255u);
}

// One definition and what must come of it. The type letter says which of the three value pairs the
// definition fills, and the expected values beside it are read only when kept is true; the log
// text is checked for dropped definitions as well.
struct DefCase {
    const char* what;
    const char* element;
    bool kept;
    // Expected contents when kept (the other pairs keep their start values).
    char type;  // 'i', 'f', 's'
    int32_t intValue;
    DizIntRange intRange;
    float floatValue;
    std::vector<float> floatRange;
    std::string strValue;
    std::vector<std::string> strRange;
    const char* log;  // a line that must be logged, or null
};

// Parses each definition alone into a fresh table. An initValue is taken as it stands, even
// outside the range, but its JSON kind must fit valueType: 5 is refused for a float where 5.0 is
// taken. A null in the range drops the definition whether or not it has an initValue.
TEST_F(ParamFile, DefinitionsParseOrAreDropped) {
    const std::string on = "on";
    // Without an initValue the first two range entries choose a number's default: a rising pair
    // gives the first entry, otherwise the last of the whole range is taken, so [1,10] gives 1,
    // [3,1,2] gives 2 and [3,3,7] gives 7. An integer range whose first key is 1000000 or more
    // counts as names and gives 0; "off" hashes to 1918335, so ["off","on"] does too. A single
    // number offers no pair and drops the definition, while a string takes its first entry. The
    // array type stores a marker instead of a default.
    const DefCase cases[] = {
        {"int given init outside range", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[0,5],"initValue":9})",
         true, 'i', 9, {{0, 0}, {5, 5}}, 0, {}, "", {}, nullptr},
        {"int ascending pair", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[1,10]})",
         true, 'i', 1, {{1, 1}, {10, 10}}, 0, {}, "", {}, nullptr},
        {"int descending pair takes last", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[10,1]})",
         true, 'i', 1, {{10, 10}, {1, 1}}, 0, {}, "", {}, nullptr},
        {"int three takes last", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[3,1,2]})",
         true, 'i', 2, {{3, 3}, {1, 1}, {2, 2}}, 0, {}, "", {}, nullptr},
        {"int equal pair takes last", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[3,3,7]})",
         true, 'i', 7, {{3, 3}, {3, 3}, {7, 7}}, 0, {}, "", {}, nullptr},
        {"int first key at the name threshold gives 0", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[1000000,5]})",
         true, 'i', 0, {{1000000, 1000000}, {5, 5}}, 0, {}, "", {}, nullptr},
        {"int names give 0", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":["low","mid","high"]})",
         true, 'i', 0, {{h("low"), 0}, {h("mid"), 1}, {h("high"), 2}}, 0, {}, "", {}, nullptr},
        {"int short name hashes low", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":["off","on"]})",
         true, 'i', 0, {{h("off"), 0}, {14651, 1}}, 0, {}, "", {}, nullptr},
        {"int custom numbers, shorter wins", R"({"paramName":"p","valueType":"int","dataType":"array","valueRange":["aaa","bbb","ccc"],"enumIntValueRange":[10,20]})",
         true, 'i', kDizParamIntArray, {{h("aaa"), 10}, {h("bbb"), 20}}, 0, {}, "", {},
         "()  please check paramName:p in param json, valueRange:3 - enumIntValueRange:2 have diff lengths"},
        // With custom numbers every range element is a name, a number by its JSON text; the
        // short text's hash lies below the name threshold, so the default is the smaller number.
        {"int custom numbers, shorter names win", R"({"paramName":"p","valueType":"int","dataType":"array","valueRange":["aaa","bbb"],"enumIntValueRange":[10,20,30]})",
         true, 'i', kDizParamIntArray, {{h("aaa"), 10}, {h("bbb"), 20}}, 0, {}, "", {},
         "()  please check paramName:p in param json, valueRange:2 - enumIntValueRange:3 have diff lengths"},
        {"int custom numbers name numbers too", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[5,"bbb"],"enumIntValueRange":[10,20]})",
         true, 'i', 10, {{h("5"), 10}, {h("bbb"), 20}}, 0, {}, "", {}, nullptr},
        {"int custom number not an integer skips the name", R"({"paramName":"p","valueType":"int","dataType":"array","valueRange":["aaa","bbb"],"enumIntValueRange":[1,"x"]})",
         true, 'i', kDizParamIntArray, {{h("aaa"), 1}}, 0, {}, "", {},
         "()  get param p failed! custom enum type error, please check enumIntValueRange in param json"},
        {"int range element of another kind skipped", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[1,2.5,3]})",
         true, 'i', 1, {{1, 1}, {3, 3}}, 0, {}, "", {},
         "()  get param p failed! int valueRange error, please check valueRange in param json"},
        {"int single name gives 0", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":["only"]})",
         true, 'i', 0, {{h("only"), 0}}, 0, {}, "", {}, nullptr},
        {"int single number dropped", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[4]})",
         false, 'i', 0, {}, 0, {}, "", {}, "get param p failed, when no initVal, initIntVal failed!"},
        {"int no range no init dropped", R"({"paramName":"p","valueType":"int","dataType":"value"})",
         false, 'i', 0, {}, 0, {}, "", {}, "get param p failed! initValue not exist, and valRange is null"},
        {"int no range with init kept", R"({"paramName":"p","valueType":"int","dataType":"value","initValue":500})",
         true, 'i', 500, {}, 0, {}, "", {}, "get param p failed! please check valueRange exist"},
        {"int init of wrong kind dropped", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[0,1],"initValue":"1"})",
         false, 'i', 0, {}, 0, {}, "", {}, "get param p initVal failed! please check valueType and initValue"},
        {"int null range element dropped", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[1,null]})",
         false, 'i', 0, {}, 0, {}, "", {}, "get param p failed! valueRange index:1 is missing"},
        {"int null range element dropped despite init", R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":[1,null],"initValue":0})",
         false, 'i', 0, {}, 0, {}, "", {}, "get param p failed! valueRange index:1 is missing"},
        {"no dataType dropped", R"({"paramName":"p","valueType":"int","valueRange":[0,1]})",
         false, 'i', 0, {}, 0, {}, "", {}, "get param p failed! please check dataType exist"},
        {"unknown dataType dropped", R"({"paramName":"p","valueType":"float","dataType":"list","valueRange":[0.5,1.5]})",
         false, 'f', 0, {}, 0, {}, "", {}, "get param p failed! please check dataType value"},
        {"float fraction init", R"({"paramName":"p","valueType":"float","dataType":"value","valueRange":[0.5,2.0],"initValue":5.0})",
         true, 'f', 0, {}, 5.0f, {0.5f, 2.0f}, "", {}, nullptr},
        {"float no range with init kept", R"({"paramName":"p","valueType":"float","dataType":"value","initValue":5.0})",
         true, 'f', 0, {}, 5.0f, {}, "", {}, "get param p failed! please check valueRange exist"},
        {"float init written as integer dropped", R"({"paramName":"p","valueType":"float","dataType":"value","valueRange":[0.5,2.0],"initValue":5})",
         false, 'f', 0, {}, 0, {}, "", {}, "get param p initVal failed!"},
        {"float range written as integer dropped", R"({"paramName":"p","valueType":"float","dataType":"value","valueRange":[0.5,2]})",
         false, 'f', 0, {}, 0, {}, "", {}, "get param p failed! valueRange dose not match valueType"},
        {"float null range element dropped", R"({"paramName":"p","valueType":"float","dataType":"value","valueRange":[0.5,2.0,null]})",
         false, 'f', 0, {}, 0, {}, "", {}, "get param p failed! valueRange index:2 is missing"},
        {"string null range element dropped", R"({"paramName":"p","valueType":"string","dataType":"value","valueRange":["a",null]})",
         false, 's', 0, {}, 0, {}, "", {}, "get param p failed! valueRange index:1 is missing"},
        {"float ascending pair", R"({"paramName":"p","valueType":"float","dataType":"value","valueRange":[0.5,2.0]})",
         true, 'f', 0, {}, 0.5f, {0.5f, 2.0f}, "", {}, nullptr},
        {"float equal pair takes last", R"({"paramName":"p","valueType":"float","dataType":"value","valueRange":[0.5,0.5,2.0]})",
         true, 'f', 0, {}, 2.0f, {0.5f, 0.5f, 2.0f}, "", {}, nullptr},
        {"float single entry dropped", R"({"paramName":"p","valueType":"float","dataType":"value","valueRange":[0.5]})",
         false, 'f', 0, {}, 0, {}, "", {}, "get param p failed, when no initVal, initFloatVal failed!"},
        {"float array marker", R"({"paramName":"p","valueType":"float","dataType":"array","valueRange":[0.5,1.5]})",
         true, 'f', 0, {}, kDizParamFloatArray, {0.5f, 1.5f}, "", {}, nullptr},
        {"string first of range", R"({"paramName":"p","valueType":"string","dataType":"value","valueRange":["a","b"]})",
         true, 's', 0, {}, 0, {}, "a", {"a", "b"}, nullptr},
        {"string range of another kind dropped", R"({"paramName":"p","valueType":"string","dataType":"value","valueRange":["a",1]})",
         false, 's', 0, {}, 0, {}, "", {}, "valueRange dose not match valueType"},
        {"string array marker", R"({"paramName":"p","valueType":"string","dataType":"array"})",
         true, 's', 0, {}, 0, {}, kDizParamStrArray, {}, nullptr},
        {"mixture array marker", R"({"paramName":"p","valueType":"mixture","dataType":"array"})",
         true, 's', 0, {}, 0, {}, kDizParamMixtureArray, {}, nullptr},
        {"unknown valueType skipped", R"({"paramName":"p","valueType":"bool","dataType":"value","initValue":1})",
         false, 'i', 0, {}, 0, {}, "", {}, nullptr},
    };
    for (const DefCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Discards the lines of the row before, so that the log check sees this definition alone.
        cap.take();
        const DizParamResultMap t = parseSection(c.element);
        if (c.log != nullptr) EXPECT_TRUE(logged(cap, c.log)) << c.log;
        // An assertion rather than an expectation, since the look-up with at below would throw for
        // a missing entry.
        ASSERT_EQ(t.count("p"), c.kept ? 1u : 0u);
        // A dropped definition has no entry to compare, so its row ends here.
        if (!c.kept) continue;
        const JsonParamResult& d = t.at("p");
        EXPECT_EQ(d.paramName, "p");
        // Each pair that does not belong to the definition's type must still hold its start value
        // and an empty range. The mixture row is of type 's' because its marker is stored in the
        // string pair.
        EXPECT_EQ(d.intParam.first, c.type == 'i' ? c.intValue : kDizParamIntStart);
        EXPECT_EQ(d.intParam.second, c.type == 'i' ? c.intRange : DizIntRange{});
        EXPECT_FLOAT_EQ(d.floatParam.first, c.type == 'f' ? c.floatValue : kDizParamFloatStart);
        EXPECT_EQ(d.floatParam.second, c.type == 'f' ? c.floatRange : std::vector<float>{});
        EXPECT_EQ(d.strParam.first, c.type == 's' ? c.strValue : std::string(kDizParamStrStart));
        EXPECT_EQ(d.strParam.second, c.type == 's' ? c.strRange : std::vector<std::string>{});
    }
}

// Reads one section that mixes good and bad elements, then tries a table that is already filled
// and a null document.
TEST_F(ParamFile, SectionReadingOrder) {
    // A repeated name keeps the first; an element without a name ends the section; non-objects,
    // elements without or with an unknown value type and refused definitions are skipped.
    const DizParamResultMap t = parseSection(
        R"(7, {"paramName":"a","valueType":"int","dataType":"value","initValue":1},
           {"paramName":"a","valueType":"int","dataType":"value","initValue":2},
           {"paramName":"c","dataType":"value","initValue":1},
           {"paramName":"d","valueType":"bool","dataType":"value","initValue":1},
           {"paramName":"e","valueType":"int","dataType":"list","initValue":1},
           {"paramName":"f","valueType":"int","dataType":"value","initValue":5},
           {"valueType":"int","dataType":"value","initValue":3},
           {"paramName":"b","valueType":"int","dataType":"value","initValue":4})");
    // Of the nine elements two remain. Finding f shows that reading goes on past the number 7, the
    // repeated a and the refused c, d and e; the missing b shows that it stops at the element
    // without a name.
    ASSERT_EQ(t.size(), 2u);
    // The second definition of a, with 2, must not replace the first.
    EXPECT_EQ(t.at("a").intParam.first, 1);
    EXPECT_EQ(t.at("f").intParam.first, 5);
    // A table that holds entries is not read again; a null document is a failure.
    DizParamResultMap full = t;
    json_object* root = json_tokener_parse(R"({"algoResult":[{"paramName":"z","valueType":"int","dataType":"value","initValue":1}]})");
    cap.take();
    // Skipping a filled table still counts as success, so the return value does not tell whether
    // the section was read.
    EXPECT_TRUE(L::parseParamResultJson(root, "algoResult", full));
    EXPECT_EQ(full.count("z"), 0u);
    EXPECT_EQ(linesAt(cap.take(), "DEBUG", "param json has been saved, skip parse"), 1u);
    json_object_put(root);
    DizParamResultMap empty;
    // The table is empty here, so the failure comes from the null document and not from the skip
    // above.
    EXPECT_FALSE(L::parseParamResultJson(nullptr, "algoResult", empty));
    EXPECT_TRUE(logged(cap, "jsonParamObjectPtr is nullptr, please check parse json"));
}

// Debug mode 1: a range of names numbered by position is pure enumeration data; each name's
// hash and number are logged, at error level when the numbers are the file's own.
TEST_F(ParamFile, EnumGroupsInModeOne) {
    // The debug mode is one global for the process. exchange returns the old value, which is put
    // back right after the parse so that later tests do not run in mode 1.
    const int before = g_debugPreviewDecisionJsonTreeMode.exchange(1);
    cap.take();
    parseSection(R"({"paramName":"p","valueType":"int","dataType":"value","valueRange":["off","on"]},
                    {"paramName":"q","valueType":"int","dataType":"value","valueRange":["aaa","bbb"],"enumIntValueRange":[10,20]})");
    g_debugPreviewDecisionJsonTreeMode = before;
    // Kept in a vector because the checks below look through the same lines several times.
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(linesAt(lines, "INFO", "param:p is pure enum data"), 1u);
    // q brings its own numbers through enumIntValueRange, so it does not count as pure enumeration
    // data although its range holds nothing but names.
    EXPECT_EQ(linesAt(lines, "INFO", "param:q is pure enum data"), 0u);
    // Builds the expected line from name, hash and number; for "on" it reads enumGroup:[on, 14651,
    // 1].
    const auto group = [](const char* name, int32_t number) {
        return "[parseParamJson] enumGroup:[" + std::string(name) + ", " + std::to_string(h(name)) + ", " +
               std::to_string(number) + "]";
    };
    EXPECT_EQ(linesAt(lines, "INFO", group("off", 0)), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", group("on", 1)), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", group("aaa", 10)), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", group("bbb", 20)), 1u);
}

// The readers called without a definition, and range elements flagged unsupported: a text only is refused.
TEST_F(ParamFile, ReadersRefuseWhatTheyCannotTake) {
    DizIntParam param;
    // A missing definition is reported by the return value and a warning, and must not crash the
    // reader.
    EXPECT_FALSE(L::updateIntValByJsonObj(nullptr, param, "fps"));
    std::vector<std::string> range;
    json_object* text = json_object_new_string("x");
    // The last argument is the unsupported flag. It decides the outcome for a text, unlike for the
    // numbers further down.
    EXPECT_FALSE(L::updateValRangeVec(text, range, "mode", true));
    json_object_put(text);
    // The refused text has still been appended: a false return does not mean that the range is
    // unchanged.
    EXPECT_EQ(range, (std::vector<std::string>{"x"}));
    // The integer and float elements are always taken, the flag or not.
    json_object* number = json_object_new_int(7);
    // Each number is stored as a pair of key and value, both the number itself, and the same
    // number may be added twice.
    DizIntRange ints;
    EXPECT_TRUE(L::updateValRangeVec(number, ints, "fps", true));
    EXPECT_TRUE(L::updateValRangeVec(number, ints, "fps", false));
    // The test made these JSON objects and has to release them; the ranges checked afterwards hold
    // copies.
    json_object_put(number);
    EXPECT_EQ(ints, (DizIntRange{{7, 7}, {7, 7}}));
    json_object* real = json_object_new_double(2.5);
    std::vector<float> floats;
    EXPECT_TRUE(L::updateValRangeVec(real, floats, "ratio", true));
    json_object_put(real);
    // 2.5 has an exact float form, so comparing for equality is sound here.
    EXPECT_EQ(floats, (std::vector<float>{2.5f}));
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(linesAt(lines, "WARN", "get param fps failed! please check param json"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "get param mode failed! valueRange exist unsupport type"), 1u);
}

// Parses the same definition with the debug mode on and off and expects the summary line only the
// first time.
TEST_F(ParamFile, SectionDebugLineInModeOne) {
    // Debug mode 1 logs the section with its name, its number of definitions and its text.
    const char* kDef = R"({"paramName":"fps","valueType":"int","dataType":"value","valueRange":[10, 30],"initValue":30})";
    // After the number of definitions, each one is written as integer value, integer range size,
    // float value, float range size, string value and string range size. For fps that is 30 and 2,
    // then the untouched start values -999.123 and defaltString with empty ranges; the double dash
    // is a separator followed by a minus sign.
    const std::string want = "key-value: algoResult-ResultParamMap 1: [fps(30-2--999.123-0-defaltString-0), ]";
    const int before = g_debugPreviewDecisionJsonTreeMode.exchange(1);
    parseSection(kDef);
    g_debugPreviewDecisionJsonTreeMode = before;
    EXPECT_TRUE(logged(cap, want));
    parseSection(kDef);
    // The check before this one has emptied the capture, so a match here could come only from the
    // second parse.
    EXPECT_FALSE(logged(cap, "ResultParamMap"));
}

// Loads the sample file, compares the four tables with the golden text, and then shows that a load
// does nothing as soon as one table holds an entry.
TEST_F(ParamFile, SampleLoadsOnceAndPrintsGolden) {
    const char* path = QUORVEL_SOURCE_DIR "/tests/fixtures/preview_tree/params_sample.json";
    L::loadParamFile(path);
    std::stringstream all;
    // The order of this list is the order of the sections in the golden file, so the two must
    // change together.
    const std::pair<const char*, const DizParamResultMap*> tables[] = {
        {"algoResult", &L::multiAlgoResultMap},
        {"algoParamsResult", &L::algoParamResultMap},
        {"singleAlgoResult", &L::singleAlgoResultMap},
        {"conditionParams", &L::conditionParamMap}};
    for (const auto& t : tables) all << "[" << t.first << "]\n" << dumpTable(*t.second);
    std::ifstream golden(QUORVEL_SOURCE_DIR "/tests/fixtures/preview_tree/params_sample.golden");
    std::stringstream want;
    want << golden.rdbuf();
    // The whole text is compared, so a change to the sample file or to the format of dumpTable
    // needs a new golden file.
    EXPECT_EQ(all.str(), want.str());
    // Loading also fills the way back from a name's hash to its text.
    EXPECT_EQ(L::hashInt2StrMap.at(h("diz_algo_mfnr")), "diz_algo_mfnr");
    EXPECT_EQ(L::jsonParamMap2stringstream(L::conditionParamMap).str(),
              "[captureMode(0-3--999.123-0-defaltString-0), ]");
    // 94 is the length of the expected prefix, so text and number must change together.
    // captureEVList shows a mixture: its integer stays at the start value -999 and the marker sits
    // in the string place.
    EXPECT_EQ(L::jsonParamMap2stringstream(L::algoParamResultMap).str().substr(0, 94),
              "[bracketMode(0-0--999.123-0-defaltString-0), captureEVList(-999-0--999.123-0-mixtureArray-0), ");

    // Tables full: a second load (even of a missing file) reads nothing.
    cap.take();
    // Trying to open this path would log "unable to open", so the missing line shows that the load
    // returned before touching the file.
    L::loadParamFile("/nonexistent/params.json");
    EXPECT_FALSE(logged(cap, "unable to open"));
    EXPECT_EQ(L::multiAlgoResultMap.size(), 3u);
    // Any one table holding an entry is enough to skip the load.
    for (DizParamResultMap* only :
         {&L::multiAlgoResultMap, &L::algoParamResultMap, &L::singleAlgoResultMap, &L::conditionParamMap}) {
        // Each round starts from empty tables and fills just one, so that the skip is tested for
        // every table on its own.
        L::clearParamTables();
        (*only)["x"] = JsonParamResult();
        L::loadParamFile(path);
        // A total of 1 means that the single entry put in by hand is still there alone, with
        // nothing added to the other tables.
        EXPECT_EQ(L::multiAlgoResultMap.size() + L::algoParamResultMap.size() + L::singleAlgoResultMap.size() +
                      L::conditionParamMap.size(),
                  1u);
    }
}

// A decision level reads the device's parameter file; before any decision object has set the
// debug mode, it is not mode 1 and the read logs none of that mode's lines.
TEST_F(ParamFile, ALevelLoadsTheDeviceParameterFile) {
    // The device root is shared by the process, so the old one is kept and put back after the
    // level has been made.
    const std::string saved = dizfs::deviceRoot();
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array.
    char tmpl[] = "/tmp/param_root_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    dizfs::setDeviceRoot(root);
    std::string folder = root;
    // mkdir makes one level at a time, so the path grows by one part in each round: /odm, then
    // /odm/etc, and so on down to the config folder.
    for (const char* part : {"/odm", "/etc", "/camera", "/config"}) ::mkdir((folder += part).c_str(), 0755);
    {
        std::ifstream sample(QUORVEL_SOURCE_DIR "/tests/fixtures/preview_tree/params_sample.json");
        // The temporary stream closes at the end of the statement, so the copy is complete before
        // the level below reads it.
        std::ofstream(dizfs::devicePath("/odm/etc/camera/config/tavro_preview_decision_params.json")) << sample.rdbuf();
    }
    // Clears the capture just before the level is made in the next statement. Its constructor
    // reads the file; the object itself can go at once, because the tables it fills are static.
    cap.take();
    { L level; }
    // Root and folder are dealt with before the checks, so that a failing check, or at throwing
    // below, leaves neither behind.
    dizfs::setDeviceRoot(saved);
    std::system(("rm -rf '" + root + "'").c_str());
    EXPECT_FALSE(logged(cap, "ResultParamMap"));
    // Shows that the file was really read; without this the missing debug line above would prove
    // nothing.
    EXPECT_EQ(L::multiAlgoResultMap.size(), 3u);
    EXPECT_EQ(L::hashInt2StrMap.at(h("diz_algo_mfnr")), "diz_algo_mfnr");
}

// Tries a file that does not exist and one that cannot be parsed. Both must leave a log line and
// empty tables, and the second must not leave the file open.
TEST_F(ParamFile, UnreadableFilesLeaveTablesEmpty) {
    L::loadParamFile("/nonexistent/params.json");
    EXPECT_TRUE(logged(cap, "unable to open /nonexistent/params.json: No such file or directory, not support json preview decision"));
    char name[] = "/tmp/quorvel_params_XXXXXX";
    // mkstemp creates the file, opens it and writes its final name into the array, which therefore
    // cannot be a constant.
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // The document breaks off inside the array, so the parser cannot finish it.
    const char bad[] = "{\"algoResult\": [";
    // sizeof counts the closing zero of the literal, which does not belong in the file, hence the
    // minus 1.
    ASSERT_EQ(write(fd, bad, sizeof bad - 1), static_cast<ssize_t>(sizeof bad - 1));
    // Closed before the list of open descriptors is taken; closing it later would make the two
    // lists differ for a reason unrelated to the load.
    close(fd);
    const std::vector<std::string> openBefore = testutil::dirFiles("/proc/self/fd");
    L::loadParamFile(name);
    EXPECT_TRUE(logged(cap, std::string("unable to parse contents of ") + name));
    EXPECT_EQ(testutil::dirFiles("/proc/self/fd"), openBefore);  // the file was closed
    std::remove(name);
    // Empty tables also matter for what follows: a leftover entry would make the next load skip
    // its file.
    EXPECT_TRUE(L::multiAlgoResultMap.empty());
    EXPECT_TRUE(L::conditionParamMap.empty());
}

// Looks up raw values by parameter name. The first table that defines the name decides, conditions
// before sections, and the raw value is then sought among the keys of that definition's integer
// range.
TEST_F(ParamFile, EnumLookupPrefersConditionsThenSections) {
    // The load has to come before the entry for edge is added by hand, since a filled table would
    // make it skip the file. The two keys of edge lie on either side of the bound: 1000000 gives
    // its number 4, while 999999 gives itself and not its number 6.
    L::loadParamFile(QUORVEL_SOURCE_DIR "/tests/fixtures/preview_tree/params_sample.json");
    // Keys from 1,000,000 up are names and give their number; smaller keys give themselves.
    L::conditionParamMap["edge"].intParam.second = {{1000000, 4}, {999999, 6}};
    // "algoList" is in two sections; the multi-algorithm one comes first.
    struct Case {
        // One look-up: the parameter, the raw value, whether it is found, the result when it is,
        // and a line that must be logged or null. The diz_algo_upscale row shows that the search
        // does not go on to a later section once an earlier one defines the parameter.
        const char* name;
        int32_t raw;
        bool found;
        int32_t target;
        const char* log;
    } cases[] = {
        {"captureMode", h("front_normal"), true, 1, nullptr},
        {"algoList", h("diz_algo_mfnr"), true, 74, nullptr},
        {"algoList", h("diz_algo_upscale"), false, 0, nullptr},  // only in the single-algorithm section
        {"sceneMode", 50, true, 50, nullptr},                    // plain number returned as it is
        {"sceneMode", 7, false, 0, nullptr},                     // not a key
        {"edge", 1000000, true, 4, nullptr},
        {"edge", 999999, true, 999999, nullptr},
        {"captureEVList", 0, false, 0, "param captureEVList have no range"},
        {"nosuch", 0, false, 0, "can't find param: nosuch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cap.take();
        // Starts at a value no row expects, so that a hit which fails to write its result is
        // noticed.
        int32_t target = -1;
        EXPECT_EQ(L::isEnumParamByKey(c.name, c.raw, target), c.found);
        // After a miss the target is not checked, so callers should not read a meaning into it.
        if (c.found) EXPECT_EQ(target, c.target);
        if (c.log != nullptr) EXPECT_TRUE(logged(cap, c.log));
    }
    // Debug mode 1 logs a hit at info level.
    cap.take();
    // Mode 1 is on for this one look-up alone, and the count below expects exactly one line for
    // it.
    const int before = g_debugPreviewDecisionJsonTreeMode.exchange(1);
    int32_t target = -1;
    EXPECT_TRUE(L::isEnumParamByKey("captureMode", h("front_normal"), target));
    g_debugPreviewDecisionJsonTreeMode = before;
    EXPECT_EQ(linesAt(cap.take(), "INFO",
                      "param captureMode, rawData:" + std::to_string(h("front_normal")) + ", targetData:1"),
              1u);
}

// The debug texts of a record's tables: six lines of name and value pairs (floats as a stream
// writes them), and one value line with fixed six-decimal floats.
TEST_F(ParamFile, RecordDebugTexts) {
    // The result tables filled below belong to this object, unlike the static parameter tables, so
    // the test can write them directly without loading definitions of its own.
    L level;
    level.intResultMap["hdrEnable"] = {1, {}};
    level.floatResultMap["gain"] = {1.5f, {}};
    level.strResultMap["type"] = {"hdr10", {}};
    // An empty array must still be printed, as () in the first form and [] in the second.
    level.intArrResultMap["algoList"] = {{}, {}};
    // -990.123 has no exact float form. A stream rounds it to six significant digits and writes
    // -990.123, while six fixed decimals show the stored value, -990.122986.
    level.floatArrResultMap["evs"] = {{0.5f, -990.123f}, {}};
    level.strArrResultMap["names"] = {{"a", "b"}, {}};
    // Drops what the constructor logged; the comparison below counts on the seven lines of the two
    // print calls and nothing else.
    cap.take();
    level.printDecisionParamsForDebug("algoParam");
    level.printParamValForDebug("multiAlgo");
    std::vector<std::string> lines;
    for (const LogLine& l : cap.take()) lines.push_back(l.text);
    // The order matters: six lines of the first call, one for each result table, then the single
    // line of the second. The number after the table's name is its count of entries.
    const char* const want[] = {
        "key-value: algoParam-intResultMap 1: hdrEnable: 1, ",
        "key-value: algoParam-floatResultMap 1: gain: 1.5, ",
        "key-value: algoParam-strResultMap 1: type: hdr10, ",
        "key-value: algoParam-intArrResultMap 1: algoList: ()",
        "key-value: algoParam-floatArrResultMap 1: evs: (0.5, -990.123, )",
        "key-value: algoParam-strArrResultMap 1: names: (a, b, )",
        "multiAlgo: [hdrEnable:1, gain:1.500000, type:hdr10, algoList:[], evs:[0.500000, -990.122986, ], names:[a, b, ], ]",
    };
    // The loop below uses the same index for both lists, so a different number of lines has to end
    // the test here.
    ASSERT_EQ(lines.size(), std::size(want));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& t = lines[i];
        const std::string w = want[i];
        // Compares the end of the line, so text that the logger puts in front does not matter. The
        // size check comes first because the subtraction would wrap around for a line shorter than
        // the expected text.
        EXPECT_TRUE(t.size() >= w.size() && t.compare(t.size() - w.size(), w.size(), w) == 0) << t;
    }
    // An empty table gives bare brackets, without the comma and space that otherwise follow each
    // entry.
    EXPECT_EQ(L::jsonParamMap2stringstream(DizParamResultMap{}).str(), "[]");
}

}  // namespace
