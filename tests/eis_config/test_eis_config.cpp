// The EIS configuration loader: the section and elements a mode picks, the kinds each key
// accepts, parse failures, the version, and the release of what it allocated.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "supereis/JSONUtils.h"

// The loader's tables come from the process allocator; the link wraps calloc so a test can fail
// the n-th call from now (0: none).
// free is wrapped too, so a test can count the loader's blocks still held.
namespace {
// Tests the EIS configuration loader by writing small JSON files and checking the filled records,
// the log and the memory still held. element and section build the text, records prepares cfg with
// a capacity and one of two layouts, load runs the loader, and TearDown frees cfg and compares the
// allocation count with the one taken in SetUp. camCfgCount is the capacity before a load and the
// number of records after it, so records has to run before each load. The calloc and free wrappers
// share a countdown and a set of blocks, which let a test fail a chosen allocation or count the
// tables still held.
int gCallocCountdown = 0;
// The set is created on first use and never destroyed, so a free during process exit still finds
// it alive.
std::set<void*>& liveBlocks() {
    static auto* blocks = new std::set<void*>;
    return *blocks;
}
}  // namespace
extern "C" void __real_free(void* block);
extern "C" void* __wrap_calloc(size_t count, size_t size) {
    // With 1 the next call fails, with 2 the one after it. The countdown then rests at 0, which
    // the first condition takes as off, so a setting fails one call at most.
    if (gCallocCountdown > 0 && --gCallocCountdown == 0) return nullptr;
    // Keeps calloc's promise to return null when the product does not fit into size_t. The test
    // for a zero size guards the division.
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    // malloc with memset stands in for calloc; the result can go to the real free like any other
    // heap block.
    void* block = std::malloc(count * size);
    if (block != nullptr) {
        std::memset(block, 0, count * size);
        liveBlocks().insert(block);
    }
    return block;
}
extern "C" void __wrap_free(void* block) {
    // Blocks that did not come from the wrapped calloc, and null, are not in the set, and erasing
    // them does nothing. The entry goes before the memory does, since the address can be handed
    // out again afterwards.
    liveBlocks().erase(block);
    __real_free(block);
}

namespace {

using android::EIS_CFG;
using android::JsonUtils;

// One section element: the keys every load needs, with overrides ("" removes a key).
std::string element(std::map<std::string, std::string> keys = {}) {
    // The values are raw JSON text, so a string brings its own quotes, as in "\"Normal\"". The map
    // sorts its keys, so the file lists them in that order and not in the one written here.
    std::map<std::string, std::string> all = {
        {"cameraID", "0"},           {"calibModle", "\"Normal\""},   {"frameSize", "[1920, 1080]"},
        {"gridSize", "[16, 9]"},     {"gridSizePreToCur", "[8, 6]"}, {"frameOutSize", "[1920, 1080]"},
        {"cropFactor", "[1.2, 1.1]"}, {"strength", "0.5"},           {"gyroInterval", "5"},
        {"frameInterval", "33"},     {"Readout", "10"}};
    for (const auto& [k, v] : keys) all[k] = v;
    std::string text = "{";
    for (const auto& [k, v] : all) {
        if (v.empty()) continue;
        // Asks whether anything follows the opening brace rather than counting keys, so the commas
        // stay right when the first keys are removed.
        if (text.size() > 1) text += ", ";
        text += "\"" + k + "\": " + v;
    }
    return text + "}";
}

std::string section(const std::vector<std::string>& elements) {
    std::string text = "[";
    for (size_t i = 0; i < elements.size(); ++i) text += (i ? ", " : "") + elements[i];
    return text + "]";
}

// Gives each test its own directory and configuration file, and a record that is freed and checked
// for leaks at the end.
class EisConfig : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char tmpl[] = "/tmp/eis-cfg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/eis_camera.vcfg";
        // Baseline for the leak check. It is taken before any record is allocated.
        before = DIZMemTrace::outstanding().count;
    }
    void TearDown() override {
        // Must run before the count is compared. Some tests have already freed cfg by then, so the
        // release has to accept a record it has emptied before.
        JsonUtils::freeConfiguration(&cfg);
        ::remove(path.c_str());
        ::rmdir(dir.c_str());
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // The temporary stream is closed at the end of the statement, so the text is complete on disk
    // when the loader opens the file.
    void write(const std::string& text) { std::ofstream(path) << text; }
    // A cleared record with `capacity` camera records of the layout.
    void records(uint32_t capacity, bool newLayout) {
        // Frees what the previous case left, so a test can call this in a loop without leaking.
        JsonUtils::freeConfiguration(&cfg);
        cfg = EIS_CFG{};
        // Tells the loader how many records it may fill. A load writes its own count over it.
        cfg.camCfgCount = capacity;
        // Just one of the two arrays is set, and that is how the layout is told apart, here in
        // cam() as well.
        if (newLayout)
            cfg.camNewCfg = static_cast<android::EIS_CAM_NEW_CFG*>(
                DIZMemTrace::Native::calloc(capacity, sizeof(android::EIS_CAM_NEW_CFG), __FILE__, __LINE__));
        else
            cfg.camCfg = static_cast<android::EIS_CAM_CFG*>(
                DIZMemTrace::Native::calloc(capacity, sizeof(android::EIS_CAM_CFG), __FILE__, __LINE__));
    }
    bool load(android::EISMode mode, android::EISOutput output, uint32_t cameraId, const std::string& mod) {
        return JsonUtils::loadConfiguration(path, mode, output, cameraId, mod, &cfg);
    }
    // Returns the part both layouts share. The index is not checked and must be below the capacity
    // given to records.
    const android::EIS_CAM_CFG_HEAD& cam(uint32_t i) const {
        return cfg.camNewCfg != nullptr ? cfg.camNewCfg[i].head : cfg.camCfg[i].head;
    }

    std::string dir;
    std::string path;
    size_t before = 0;
    EIS_CFG cfg{};
    NodeLogSwitch logSwitch;
};

// Covers the choice of the section by name. SUPER and SAT_HYPERLAPSE have a section of their own
// for 4K output, while SAT reads SAT_EIS for 4K too.
TEST_F(EisConfig, TheModeAndOutputPickTheSection) {
    // Each section's elements carry its own gyroInterval.
    auto withGyro = [](int g) { return section({element({{"gyroInterval", std::to_string(g)}})}); };
    // The five sections carry gyroInterval 1 to 5, so the value loaded names the section it came
    // from. SUPER with 4K has to give 2, although its log line still says "Loading from SuperEIS".
    const std::string all = "{\"SuperEIS\": " + withGyro(1) + ", \"SuperEIS_4K\": " + withGyro(2) +
                            ", \"SAT_EIS\": " + withGyro(3) + ", \"SAT_Hyperlapse_EIS\": " + withGyro(4) +
                            ", \"SAT_Hyperlapse_EIS_4K\": " + withGyro(5) + "}";
    struct Case {
        std::string file;
        android::EISMode mode;
        android::EISOutput output;
        bool loaded;
        uint32_t gyro;
        // Null where no line is checked. The rows with one section show two different failures:
        // SUPER does not turn to SAT_EIS, nor is a root that is an array accepted, and both report
        // no correct item. An empty or non-array SuperEIS is found, even for 4K output, and then
        // reported for its format.
        const char* line;
    } const cases[] = {
        {all, android::EIS_MODE_SUPER, android::EIS_OUTPUT_4K, true, 2, "Loading from SuperEIS"},
        {all, android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, true, 1, "Loading from SuperEIS"},
        {all, android::EIS_MODE_SAT, android::EIS_OUTPUT_4K, true, 3, "Loading from SAT_EIS"},
        {all, android::EIS_MODE_SAT_HYPERLAPSE, android::EIS_OUTPUT_4K, true, 5, nullptr},
        {all, android::EIS_MODE_SAT_HYPERLAPSE, android::EIS_OUTPUT_OTHER, true, 4, nullptr},
        {"{\"SAT_EIS\": " + withGyro(3) + "}", android::EIS_MODE_SUPER, android::EIS_OUTPUT_4K, false, 0,
         "there was no correct item for SuperEIS and SAT_EIS"},
        {"[1, 2]", android::EIS_MODE_SAT, android::EIS_OUTPUT_4K, false, 0,
         "there was no correct item for SuperEIS and SAT_EIS"},
        {"{\"SuperEIS\": []}", android::EIS_MODE_SUPER, android::EIS_OUTPUT_4K, false, 0, "format was not correct"},
        {"{\"SuperEIS\": {}}", android::EIS_MODE_SUPER, android::EIS_OUTPUT_4K, false, 0, "format was not correct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 40) + " mode " + std::to_string(c.mode) + " out " + std::to_string(c.output));
        write(c.file);
        records(1, false);
        LogCapture log;
        EXPECT_EQ(load(c.mode, c.output, 0, "Normal"), c.loaded);
        const auto lines = log.take();
        if (c.line != nullptr) EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
        // cfgIdx is the numeric value of the output. The line is written for failed loads as well.
        EXPECT_EQ(linesAt(lines, "INFO",
                          "Loading video configuration file from " + path + " cfgIdx " + std::to_string(int(c.output))),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "cameracfg cnt 1"), c.loaded ? 1u : 0u);
        if (c.loaded) {
            EXPECT_EQ(cfg.gyroInterval, c.gyro);
            EXPECT_EQ(cfg.camCfgCount, 1u);
        }
    }
}

// Covers the choice of elements inside a section: by camera and mode, by position, by group, and
// by mode alone for hyperlapse.
TEST_F(EisConfig, TheModeAndCameraPickTheElements) {
    // Marks each element twice: frameInterval carries its number into the camera record, and
    // gyroInterval, 100 more, shows which element the global part was read from.
    auto tagged = [](int id, const char* mode, int interval) {
        return element({{"cameraID", std::to_string(id)},
                        {"calibModle", std::string("\"") + mode + "\""},
                        {"frameInterval", std::to_string(interval)},
                        {"gyroInterval", std::to_string(100 + interval)}});
    };
    // Holds nine elements. The cases take the first three, five or six of them, or all nine.
    std::vector<std::string> six;
    for (int i = 0; i < 9; ++i) six.push_back(tagged(0, "Realt", i));
    struct Case {
        const char* what;
        std::string section;
        android::EISMode mode;
        android::EISOutput output;
        // SUPER first looks for an element with this camera and mode. Without one it goes by
        // position, where camera 3 means element 2, since id 1 has no place of its own. The record
        // then gets the requested id, not the element's cameraID of 0.
        uint32_t cameraId;
        const char* mod;
        // Limits positions as well as counts: camera 3 needs element 2, which a capacity of 2
        // rules out even when the section has it. SAT cuts a capacity above eight, so 12 gives 8
        // records, and hyperlapse compares only the first capacity elements.
        uint32_t capacity;
        bool loaded;
        // Can be above zero for a failed load. The second SAT group starts at element 3 with a
        // capacity of 3; in a section of five elements it fills two records and fails on the
        // third.
        uint32_t count;
        uint32_t gyro;                    // 100 + the element of the global part
        std::vector<uint32_t> intervals;  // per record: the element it came from
        // In the SAT and hyperlapse cases the id follows from the position of the record: 0 for
        // the first, then 2, 3 and so on. The element's own cameraID is not used, so the
        // hyperlapse element with cameraID 5 ends up as 0.
        std::vector<uint32_t> cameraIds;
    } const cases[] = {
        {"super: camera and mode match", section({tagged(0, "Realt", 0), tagged(2, "Defer", 1), tagged(2, "Realt", 2)}),
         android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, 2, "Realt", 3, true, 1, 102, {2}, {2}},
        {"super: by position", section({tagged(0, "Realt", 0), tagged(0, "Realt", 1), tagged(0, "Realt", 2)}),
         android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, 3, "Defer", 3, true, 1, 102, {2}, {3}},
        {"super: position beyond the capacity", section({tagged(0, "Realt", 0), tagged(0, "Realt", 1), tagged(0, "Realt", 2)}),
         android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, 3, "Defer", 2, false, 0, 0, {}, {}},
        {"super: position beyond the section", section({tagged(0, "Realt", 0)}),
         android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, 3, "Defer", 3, false, 0, 0, {}, {}},
        {"super: position just past the section", section({tagged(0, "Realt", 0), tagged(0, "Realt", 1)}),
         android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, 3, "Defer", 3, false, 0, 0, {}, {}},
        {"sat normal", section(std::vector<std::string>(six.begin(), six.begin() + 3)), android::EIS_MODE_SAT,
         android::EIS_OUTPUT_4K, 0, "Normal", 3, true, 3, 100, {0, 1, 2}, {0, 2, 3}},
        {"sat by group", section(std::vector<std::string>(six.begin(), six.begin() + 6)), android::EIS_MODE_SAT,
         android::EIS_OUTPUT_OTHER, 0, "Realt", 3, true, 3, 103, {3, 4, 5}, {0, 2, 3}},
        {"sat group beyond the section", section(std::vector<std::string>(six.begin(), six.begin() + 5)),
         android::EIS_MODE_SAT, android::EIS_OUTPUT_OTHER, 0, "Realt", 3, false, 2, 103, {}, {}},
        {"sat capacity above eight is cut", section(six), android::EIS_MODE_SAT, android::EIS_OUTPUT_4K, 0, "Normal",
         12, true, 8, 100, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 4, 5, 6, 7, 8}},
        {"hyperlapse: first capacity elements only",
         section({tagged(0, "Realt", 0), tagged(0, "Realt", 1), tagged(5, "Hyperlapse_Defer", 2),
                  tagged(0, "Realt", 3), tagged(0, "Hyperlapse_Defer", 4)}),
         android::EIS_MODE_SAT_HYPERLAPSE, android::EIS_OUTPUT_OTHER, 0, "Hyperlapse_Defer", 3, true, 1, 102, {2}, {0}},
        {"hyperlapse: the global part from the first match",
         section({tagged(0, "Hyperlapse_Defer", 1), tagged(0, "Realt", 2), tagged(0, "Hyperlapse_Defer", 3)}),
         android::EIS_MODE_SAT_HYPERLAPSE, android::EIS_OUTPUT_OTHER, 0, "Hyperlapse_Defer", 3, true, 2, 101, {1, 3},
         {0, 2}},
        {"hyperlapse: no match", section({tagged(0, "Realt", 0)}), android::EIS_MODE_SAT_HYPERLAPSE,
         android::EIS_OUTPUT_OTHER, 0, "Hyperlapse_Defer", 3, false, 0, 0, {}, {}},
        {"hyperlapse: no capacity", section({tagged(0, "Hyperlapse_Defer", 0)}), android::EIS_MODE_SAT_HYPERLAPSE,
         android::EIS_OUTPUT_OTHER, 0, "Hyperlapse_Defer", 0, false, 0, 0, {}, {}},
        {"sat group starting past the section", section(std::vector<std::string>(six.begin(), six.begin() + 3)),
         android::EIS_MODE_SAT, android::EIS_OUTPUT_OTHER, 0, "Realt", 3, false, 0, 0, {}, {}},
        {"sat group above the third", section(six), android::EIS_MODE_SAT, android::EISOutput(3), 0, "Realt", 1,
         false, 0, 0, {}, {}},
    };
    // Indexed by the mode, so the order has to follow the enum's values. The _4K names are not
    // needed, because no hyperlapse or SUPER case here asks for 4K output.
    const char* names[] = {"SuperEIS", "SAT_EIS", "SAT_Hyperlapse_EIS"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(std::string("{\"") + names[c.mode] + "\": " + c.section + "}");
        records(c.capacity, true);
        EXPECT_EQ(load(c.mode, c.output, c.cameraId, c.mod), c.loaded);
        // After a failure the count is compared only where the case names one. For the other
        // failures it is left open.
        if (c.loaded || c.count != 0) EXPECT_EQ(cfg.camCfgCount, c.count);
        // The records of a failed load are not examined.
        if (!c.loaded) continue;
        EXPECT_EQ(cfg.gyroInterval, c.gyro);
        for (size_t i = 0; i < c.intervals.size(); ++i) {
            EXPECT_EQ(cam(uint32_t(i)).frameInterval, c.intervals[i]) << i;
            EXPECT_EQ(cam(uint32_t(i)).cameraId, c.cameraIds[i]) << i;
        }
    }
}

// The hyperlapse section's lines: every element below the capacity is compared, each match
// loaded with the count so far; a new-layout record tells its undistortion flag.
TEST_F(EisConfig, LinesOfTheElementsCompared) {
    // The undistortion value tells the loaded elements apart in the log. The fourth element has 1
    // like the first, so loading it too would turn the single line for 1 into two.
    auto tagged = [](const char* mode, const char* extra) {
        return element({{"calibModle", std::string("\"") + mode + "\""}, {"undistortion", extra}});
    };
    write("{\"SAT_Hyperlapse_EIS\": " +
          section({tagged("Hyperlapse_Defer", "1"), tagged("Realt", "0"), tagged("Hyperlapse_Defer", "0"),
                   tagged("Hyperlapse_Defer", "1")}) +
          "}");
    records(3, true);
    LogCapture log;
    ASSERT_TRUE(load(android::EIS_MODE_SAT_HYPERLAPSE, android::EIS_OUTPUT_OTHER, 0, "Hyperlapse_Defer"));
    const auto lines = log.take();
    // In this line calibModel is the mode asked for and mod is the element's own. Three
    // comparisons are logged, two that match and one with "Realt".
    EXPECT_EQ(linesAt(lines, "INFO", "Loading config calibModel: Hyperlapse_Defer, mod: Hyperlapse_Defer"), 2u);
    EXPECT_EQ(linesAt(lines, "INFO", "Loading config calibModel: Hyperlapse_Defer, mod: Realt"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "Loading config eisCtx->camCfgCount: 0, i: 0, mod: Hyperlapse_Defer"), 1u);
    // The count and the index part ways here: element 2 is the second match and goes into record
    // 1, because element 1 was skipped.
    EXPECT_EQ(linesAt(lines, "INFO", "Loading config eisCtx->camCfgCount: 1, i: 2, mod: Hyperlapse_Defer"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "i: 3,"), 0u) << "the fourth element lies past the capacity";
    EXPECT_EQ(linesAt(lines, "INFO", "LoadCamSingle form new camcfg, isUndistortion: 1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "LoadCamSingle form new camcfg, isUndistortion: 0"), 1u);
}

// Runs one element per case through the loader. A required key of the wrong kind rejects the load,
// while an optional one is passed over and leaves its default or the earlier value.
TEST_F(EisConfig, EachKeyTakesOnlyItsKind) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> keys;
        bool newLayout;
        bool loaded;
        // Gets the global record, the new-layout record (null in the old layout) and the shared
        // head. It is null itself in the cases where the load has to fail.
        std::function<void(const EIS_CFG&, const android::EIS_CAM_NEW_CFG*, const android::EIS_CAM_CFG_HEAD&)> check;
    };
    // strength must be written with a fraction, so 1 is refused and 1.0 taken, while cropFactor
    // accepts plain integers. frameSize keeps the low 32 bits: 4294967297 is 2^32 + 1 and gives 1.
    // For 75 zeros, then 25 and e75, the exponent undoes the zeros and leaves 0.25. A lookup table
    // must have just the length declared beside it, with a fraction in each value.
    const Case cases[] = {
        {"strength without a fraction", {{"strength", "1"}}, false, false, nullptr},
        {"strength with one", {{"strength", "1.0"}}, false, true, [](auto& g, auto*, auto&) { EXPECT_EQ(g.strength, 1.0f); }},
        {"strength beyond float", {{"strength", "1e39"}}, false, false, nullptr},
        {"strength at the float limit", {{"strength", "3.4028234e38"}}, false, true,
         [](auto& g, auto*, auto&) { EXPECT_EQ(g.strength, 3.4028234e38f); }},
        {"strength at the negative limit", {{"strength", "-3.4028234e38"}}, false, true,
         [](auto& g, auto*, auto&) { EXPECT_EQ(g.strength, -3.4028234e38f); }},
        // Long runs of zeros are still plain numbers: their value, never a stray one or a crash.
        {"strength 0. and 75 zeros", {{"strength", "0." + std::string(75, '0')}}, false, true,
         [](auto& g, auto*, auto&) { EXPECT_EQ(g.strength, 0.0f); }},
        {"strength 400 zeros then 5", {{"strength", "0." + std::string(400, '0') + "5"}}, false, true,
         [](auto& g, auto*, auto&) { EXPECT_EQ(g.strength, 0.0f); }},
        {"strength 75 zeros, 25, e75", {{"strength", "0." + std::string(75, '0') + "25e75"}}, false, true,
         [](auto& g, auto*, auto&) { EXPECT_EQ(g.strength, 0.25f); }},
        {"strength 0.1 of 40 digits", {{"strength", "0.1000000000000000055511151231257827021182"}}, false, true,
         [](auto& g, auto*, auto&) { EXPECT_EQ(g.strength, 0.1f); }},
        {"cropFactor of any numbers", {{"cropFactor", "[1, 1.5]"}}, false, true,
         [](auto& g, auto*, auto&) { EXPECT_EQ(g.cropFactor[0], 1.0f); EXPECT_EQ(g.cropFactor[1], 1.5f); }},
        {"cropFactor of one", {{"cropFactor", "[1.2]"}}, false, false, nullptr},
        {"frameSize low 32 bits", {{"frameSize", "[4294967297, 7]"}}, false, true,
         [](auto& g, auto*, auto&) { EXPECT_EQ(g.frameSize[0], 1u); EXPECT_EQ(g.frameSize[1], 7u); }},
        {"gyroInterval negative", {{"gyroInterval", "-1"}}, false, false, nullptr},
        {"oisInterval given", {{"oisInterval", "6"}}, false, true, [](auto& g, auto*, auto&) { EXPECT_EQ(g.oisInterval, 6u); }},
        {"optional defaults", {{"oisInterval", ""}, {"strengthDeferMin", ""}, {"strengthDeferMax", "\"x\""}}, false, true,
         [](auto& g, auto*, auto&) {
             // The three optional keys differ: a missing oisInterval is written as 0, while the
             // two strengthDefer values keep what the record held, whether the key is missing or a
             // string.
             EXPECT_EQ(g.oisInterval, 0u);
             EXPECT_EQ(g.strengthDeferMin, 7.0f) << "kept";
             EXPECT_EQ(g.strengthDeferMax, 8.0f) << "kept";
         }},
        {"frameInterval -1", {{"frameInterval", "-1"}}, false, false, nullptr},
        {"Readout -5", {{"Readout", "-5"}}, false, true, [](auto&, auto*, auto& c) { EXPECT_EQ(c.readout, -5); }},
        {"lagCoeffs of three", {{"lagCoeffs", "[1, 2, 3]"}}, false, true,
         [](auto&, auto*, auto& c) { EXPECT_EQ(c.lagCoeffs[0], 0.0f); }},
        {"ois 2 reads the new keys",
         {{"oisEnabled", "2"}, {"oisSSCoeffs", "[1, 2, 3, 4]"}, {"oisMergeCoeffsX", "[5, 6]"}, {"oisSRCenter", "[0.5, 0.25]"},
          {"oisSRFactorZ", "1.5"}, {"lagCoeffs", "[1, 2, 3, 4]"}},
         true, true,
         [](auto&, auto* n, auto& c) {
             // oisEnabled 2 reads all of the new keys. With 3, in the next case, only oisSRCenter
             // and oisSRFactorZ are read and the rest stay zero.
             EXPECT_EQ(n->oisSSCoeffs[3], 4.0f);
             EXPECT_EQ(n->oisMergeCoeffsX[1], 6.0f);
             EXPECT_EQ(n->oisSRCenter[1], 0.25f);
             EXPECT_EQ(n->oisSRFactorZ, 1.5f);
             EXPECT_EQ(c.lagCoeffs[3], 4.0f);
             EXPECT_EQ(n->gravityLagCoeffs[0], 0.0f) << "absent: zero, lagCoeffs kept";
         }},
        {"ois 3 reads only the centre keys",
         {{"oisEnabled", "3"}, {"oisSSCoeffs", "[1, 2, 3, 4]"}, {"oisSRCenter", "[0.5, 0.25]"}, {"oisSRFactorZ", "1.5"}},
         true, true,
         [](auto&, auto* n, auto&) {
             EXPECT_EQ(n->oisSSCoeffs[0], 0.0f);
             EXPECT_EQ(n->oisSRCenter[0], 0.5f);
         }},
        {"ois 3 without the factor", {{"oisEnabled", "3"}, {"oisSRCenter", "[0.5, 0.25]"}, {"oisSRFactorZ", ""}}, true, true,
         [](auto&, auto* n, auto&) { EXPECT_EQ(n->oisSRFactorZ, 0.0f); }},
        {"the old layout never reads them", {{"oisEnabled", "2"}, {"oisSSCoeffs", "[1, 2, 3, 4]"}}, false, true,
         [](auto&, auto* n, auto& c) { EXPECT_EQ(n, nullptr); EXPECT_EQ(c.oisEnabled, 2u); }},
        {"no LUT for length 0", {{"cameraModel", R"({"forwardProjLength": 0, "forwardProjLUT": [1.0], "focalLengthX": 2.5})"}},
         false, true,
         [](auto&, auto*, auto& c) {
             // A declared length of 0 gives no table even though the file lists a value, and the
             // rest of cameraModel is still read.
             EXPECT_EQ(c.forwardProjLUT, nullptr);
             EXPECT_EQ(c.focalLengthX, 2.5f);
         }},
        {"LUT of its length", {{"cameraModel", R"({"backwardProjLength": 2, "backwardProjLUT": [0.5, 1.5]})"}}, false, true,
         [](auto&, auto*, auto& c) {
             // Fatal, because the table is read next. It leaves only this lambda, and the loop
             // goes on with the next case.
             ASSERT_NE(c.backwardProjLUT, nullptr);
             EXPECT_EQ(c.backwardProjLUT[1], 1.5f);
         }},
        {"LUT of another length", {{"cameraModel", R"({"forwardProjLength": 4, "forwardProjLUT": [1.0, 2.0, 3.0, 4.0, 5.0]})"}},
         false, false, nullptr},
        {"LUT with an integer", {{"cameraModel", R"({"forwardProjLength": 2, "forwardProjLUT": [1.0, 2]})"}}, false, false,
         nullptr},
        {"backward LUT of another length", {{"cameraModel", R"({"backwardProjLength": 3, "backwardProjLUT": [0.5, 1.5]})"}},
         false, false, nullptr},
        {"the other named keys",
         {{"exposureThresholdMin", "3"}, {"exposureThresholdMax", "9"}, {"gravityInterval", "4"},
          {"fullFrameSize", "[4000, 3000]"}, {"oisEnabled", "2"}, {"oisExposureFactor", "0.75"}, {"oisLag", "-3"},
          {"oisCoeffsX", "[1, 2, 3, 4]"}, {"oisCoeffsY", "[5, 6, 7, 8]"}, {"oisMergeCoeffsY", "[9, 10]"},
          {"cameraModel", R"({"opticalCenterX": 1.5, "opticalCenterY": 2.5, "focalLengthY": 3.5})"}},
         true, true,
         [](auto& g, auto* n, auto& c) {
             EXPECT_EQ(g.exposureThresholdMin, 3u);
             EXPECT_EQ(g.exposureThresholdMax, 9u);
             EXPECT_EQ(g.gravityInterval, 4u);
             EXPECT_EQ(c.fullFrameSize[0], 4000u);
             EXPECT_EQ(c.fullFrameSize[1], 3000u);
             EXPECT_EQ(c.oisExposureFactor, 0.75f);
             EXPECT_EQ(c.oisLag, -3);
             EXPECT_EQ(c.oisCoeffsX[3], 4.0f);
             EXPECT_EQ(c.oisCoeffsY[0], 5.0f);
             EXPECT_EQ(c.oisCoeffsY[3], 8.0f);
             EXPECT_EQ(n->oisMergeCoeffsY[0], 9.0f);
             EXPECT_EQ(n->oisMergeCoeffsY[1], 10.0f);
             EXPECT_EQ(c.opticalCenterX, 1.5f);
             EXPECT_EQ(c.opticalCenterY, 2.5f);
             EXPECT_EQ(c.focalLengthY, 3.5f);
         }},
        {"orientation always allocated", {{"GyroOrientation", "[1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]"}}, false, true,
         [](auto&, auto*, auto& c) {
             ASSERT_NE(c.gyroOrientation, nullptr);
             EXPECT_EQ(c.gyroOrientation[4], 1.0f);
         }},
        {"orientation absent", {}, true, true, [](auto&, auto*, auto& c) { ASSERT_NE(c.gyroOrientation, nullptr); }},
        // Over a record filled with 9s: the optional keys that default to 0 write it.
        {"zero defaults", {}, true, true,
         [](auto& g, auto* n, auto& c) {
             // These fields held 9 before the load, so a 0 shows that the loader wrote the default
             // and did not just leave a cleared record alone.
             EXPECT_EQ(g.gravityInterval, 0u);
             EXPECT_EQ(c.oisEnabled, 0u);
             EXPECT_EQ(c.oisExposureFactor, 0.0f);
             EXPECT_EQ(c.oisLag, 0);
             EXPECT_EQ(n->undistortion, 0);
             EXPECT_EQ(n->gravityEnabled, 0u);
             EXPECT_EQ(n->panningEnabled, 0);
             EXPECT_EQ(n->horizontalEnabled, 0);
             EXPECT_EQ(n->maxHzlCorrectAngle, 0.0f);
             for (int i = 0; i < 4; ++i) {
                 EXPECT_EQ(c.lagCoeffs[i], 0.0f) << i;
                 EXPECT_EQ(n->gravityLagCoeffs[i], 0.0f) << i;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("{\"SuperEIS\": " + section({element(c.keys)}) + "}");
        records(1, c.newLayout);
        // Set after records(), which clears cfg. Being neither 0 nor in any file, 7 and 8 show
        // that the loader left the fields alone.
        cfg.strengthDeferMin = 7.0f;
        cfg.strengthDeferMax = 8.0f;
        // The case is found by its text, so renaming it in the table without changing this line
        // would drop the preset, and the case would then pass on a record that was zero from the
        // start.
        if (std::string(c.what) == "zero defaults") {
            cfg.gravityInterval = 9;
            android::EIS_CAM_NEW_CFG& r = cfg.camNewCfg[0];
            r.head.oisEnabled = 9;
            r.head.oisExposureFactor = 9.0f;
            r.head.oisLag = 9;
            r.undistortion = 9;
            r.gravityEnabled = 9;
            r.panningEnabled = 9;
            r.horizontalEnabled = 9;
            r.maxHzlCorrectAngle = 9.0f;
            for (int i = 0; i < 4; ++i) r.head.lagCoeffs[i] = r.gravityLagCoeffs[i] = 9.0f;
        }
        EXPECT_EQ(load(android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, 0, "Normal"), c.loaded);
        // Runs for failed loads too if a check is given. cam(0) is valid there because records()
        // made one record.
        if (c.check) c.check(cfg, cfg.camNewCfg, cam(0));
    }
}

// The 64-bit integer reads, alone and in arrays: only integers of the type's range, the target
// kept otherwise.
TEST(EisJsonGet, SixtyFourBitIntegersOfTheirRange) {
    // The columns pair an answer with the value expected in the target; 7 is the starting value
    // and means untouched. 2^63 fits only the unsigned type and -1 only the signed one. 2.0 and
    // "5" are refused by both, since a fraction or a string is not an integer whatever its value.
    struct Case {
        const char* value;
        bool asLong;
        long longValue;
        bool asUnsignedLong;
        unsigned long unsignedValue;
    } const cases[] = {
        {"-9223372036854775808", true, INT64_MIN, false, 7},
        {"9223372036854775807", true, INT64_MAX, true, 9223372036854775807ul},
        {"9223372036854775808", false, 7, true, 9223372036854775808ul},
        {"18446744073709551615", false, 7, true, UINT64_MAX},
        {"-1", true, -1, false, 7},
        {"2.0", false, 7, false, 7},
        {"\"5\"", false, 7, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        rapidjson::Document d;
        // Each value appears once alone and once as the second array element behind a valid 3, so
        // the array read stops halfway when the value does not qualify.
        d.Parse((std::string("{\"k\": ") + c.value + ", \"a\": [3, " + c.value + "]}").c_str());
        ASSERT_FALSE(d.HasParseError());
        long l = 7;
        unsigned long u = 7;
        EXPECT_EQ(android::JSONGet(d, "k", l), c.asLong);
        EXPECT_EQ(l, c.longValue);
        EXPECT_EQ(android::JSONGet(d, "k", u), c.asUnsignedLong);
        EXPECT_EQ(u, c.unsignedValue);
        // An array read that answers false is not undone: element 0 has been overwritten by then,
        // and element 1 keeps its 7.
        long la[2] = {7, 7};
        unsigned long ua[2] = {7, 7};
        EXPECT_EQ(android::JSONGetArray(d, "a", la, 2), c.asLong);
        EXPECT_EQ(la[0], 3);  // stored before the element that does not qualify
        EXPECT_EQ(la[1], c.longValue);
        EXPECT_EQ(android::JSONGetArray(d, "a", ua, 2), c.asUnsignedLong);
        EXPECT_EQ(ua[0], 3u);
        EXPECT_EQ(ua[1], c.unsignedValue);
    }
}

// Sends each file through both the version call and the full load. None of them holds a section
// that can be loaded, so the second call has to fail every time, whatever the version call says.
TEST_F(EisConfig, UnreadableFilesAndTheVersion) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        bool directory;
        bool version;
        const char* versionText;
        // The offset counts characters from the start of the text: in "{} {}" the second value
        // begins at 3.
        const char* line;
    } const cases[] = {
        {"comments", "// head\n{\"Ver\": \"1.0.1\" /* inline */, \"SuperEIS\": []}", false, true, "1.0.1", nullptr},
        {"eight characters", "{\"Ver\": \"1.0.0.123\"}", false, true, "", nullptr},
        {"exactly eight characters", "{\"Ver\": \"1.0.0.12\"}", false, true, "", nullptr},
        {"seven characters", "{\"Ver\": \"1.0.0.1\"}", false, true, "1.0.0.1", nullptr},
        {"two roots", "{} {}", false, false, "", "Error(offset 3): The document root must not be followed by other values."},
        {"empty", "", false, false, "", "Error(offset 0): The document is empty."},
        {"number", "{\"Ver\": 100}", false, false, "", "Configuration no member called Ver!"},
        {"missing", nullptr, false, false, "", "can not open the file: "},
        {"directory", nullptr, true, false, "", "the file name was directory "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null text writes nothing, and no earlier file is left, because each pass removes its
        // own at the end.
        if (c.text != nullptr) write(c.text);
        std::string target = c.directory ? dir : path;
        LogCapture log;
        // Starts zeroed, so a call that stores nothing compares equal to the empty text expected
        // of it.
        char version[9] = {};
        EXPECT_EQ(JsonUtils::loadConfigurationVersion(target, version), c.version);
        EXPECT_STREQ(version, c.versionText);
        records(1, false);
        EXPECT_FALSE(JsonUtils::loadConfiguration(target, android::EIS_MODE_SUPER, android::EIS_OUTPUT_4K, 0, "Normal", &cfg));
        const auto lines = log.take();
        // At least one, because a line about opening or parsing comes from both calls and one
        // about the version only from the first.
        if (c.line != nullptr) EXPECT_GE(NodeLogSwitch::count(lines, c.line), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "Loading video configuration file from " + target), c.directory ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "INFO", std::string("Configuration Version: ") + c.versionText), c.version ? 1u : 0u);
        // Each call parses the file itself, so a parse failure is reported twice. The "number"
        // file is left out because it parses well and fails only on the kind of its version.
        if (c.text != nullptr && !c.version && std::string(c.what) != "number")
            EXPECT_EQ(NodeLogSwitch::count(lines, "Failed to load configuration"), 2u);
        // Both calls say it: the version's and the configuration's.
        if (c.directory) EXPECT_EQ(linesAt(lines, "ERROR", "the file name was directory " + dir), 2u);
        if (c.text == nullptr && !c.directory) {
            EXPECT_EQ(linesAt(lines, "ERROR", "can not open the file: " + path), 2u);
            EXPECT_EQ(linesAt(lines, "ERROR", "Failed to load configuration"), 2u);
        }
        ::remove(path.c_str());
    }
}

// The parse closes the file it opened, whether the text parses or not.
TEST_F(EisConfig, TheParseClosesItsFile) {
    // Counts the entries of the process's descriptor directory. The total includes the two dot
    // entries and the descriptor opendir uses itself, but these are the same in each call, so only
    // the difference matters.
    const auto descriptors = [] {
        size_t n = 0;
        if (DIR* d = ::opendir("/proc/self/fd")) {
            while (readdir(d) != nullptr) ++n;
            closedir(d);
        }
        return n;
    };
    const std::pair<const char*, bool> cases[] = {{"{\"Ver\": \"1.0.1\"}", true}, {"{} {}", false}, {"", false}};
    for (const auto& [text, parses] : cases) {
        SCOPED_TRACE(text);
        write(text);
        // Taken after write() has closed its stream, so that only the parse can change the number.
        const size_t before = descriptors();
        rapidjson::Document document;
        EXPECT_EQ(android::json_parse_file(path, document), parses);
        EXPECT_EQ(descriptors(), before);
        ::remove(path.c_str());
    }
}

// Fails one table allocation at a time. A missing lookup table rejects the element. A missing
// orientation does not, but in the old layout the reading of the element ends there.
TEST_F(EisConfig, ATableThatCannotBeAllocated) {
    // Tables in the order the loader allocates them: the forward LUT, then the orientation.
    const std::string withLut = element({{"cameraModel", R"({"forwardProjLength": 2, "forwardProjLUT": [0.5, 1.5]})"},
                                         {"GyroOrientation", "[1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]"},
                                         {"undistortion", "3"}, {"gravityEnabled", "1"}, {"panningEnabled", "1"},
                                         {"horizontalEnabled", "1"}, {"maxHzlCorrectAngle", "2.5"},
                                         {"gravityLagCoeffs", "[1, 2, 3, 4]"}});
    struct Case {
        const char* what;
        // 1 is the forward table, 2 the orientation and 0 none, counted from the start of the
        // load.
        int failing;  // the allocation that fails
        bool newLayout;
        bool loaded;
        bool lut;
        bool orientation;
        // False also for the case rejected at the table, because the read never gets that far. The
        // old layout has no such keys, so the value is not used there.
        bool laterKeys;  // the keys read after the orientation (new layout)
    } const cases[] = {
        {"the LUT rejects the element", 1, true, false, false, false, false},
        {"the orientation, new layout: the read goes on", 2, true, true, true, false, true},
        {"the orientation, old layout: the read ends", 2, false, true, true, false, false},
        {"none failing", 0, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("{\"SuperEIS\": " + section({withLut}) + "}");
        records(1, c.newLayout);
        // Set after records(), so that the allocation of the record array cannot use up the count.
        gCallocCountdown = c.failing;
        // The answer is kept in a variable so that the countdown can be cleared before the first
        // check, which may allocate on its own.
        const bool loaded = load(android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, 0, "Normal");
        gCallocCountdown = 0;
        EXPECT_EQ(loaded, c.loaded);
        // For the rejected element this also checks that the pointer stays null, as TearDown will
        // pass the record to the release.
        EXPECT_EQ(cam(0).forwardProjLUT != nullptr, c.lut);
        if (c.lut) EXPECT_EQ(cam(0).forwardProjLUT[1], 1.5f);
        EXPECT_EQ(cam(0).gyroOrientation != nullptr, c.orientation);
        if (c.orientation) EXPECT_EQ(cam(0).gyroOrientation[4], 1.0f);
        if (c.newLayout) {
            const android::EIS_CAM_NEW_CFG& n = cfg.camNewCfg[0];
            EXPECT_EQ(n.undistortion, c.laterKeys ? 3 : 0);
            EXPECT_EQ(n.gravityEnabled, c.laterKeys ? 1u : 0u);
            EXPECT_EQ(n.panningEnabled, c.laterKeys ? 1 : 0);
            EXPECT_EQ(n.horizontalEnabled, c.laterKeys ? 1 : 0);
            EXPECT_EQ(n.maxHzlCorrectAngle, c.laterKeys ? 2.5f : 0.0f);
            EXPECT_EQ(n.gravityLagCoeffs[3], c.laterKeys ? 4.0f : 0.0f);
        }
    }
}

TEST_F(EisConfig, AFailedLoadStillReleasesItsTables) {
    // Record 1's LUT is read, then its orientation-free element fails: both records' tables go.
    const std::string good = element({{"cameraModel", R"({"forwardProjLength": 1, "forwardProjLUT": [1.0]})"}});
    // Declares two values and lists one, so the second record fails after the first has been
    // filled.
    const std::string bad = element({{"cameraModel", R"({"forwardProjLength": 2, "forwardProjLUT": [1.0]})"}});
    write("{\"SAT_EIS\": " + section({good, bad}) + "}");
    records(2, true);
    EXPECT_FALSE(load(android::EIS_MODE_SAT, android::EIS_OUTPUT_4K, 0, "Normal"));
    // The record that failed is included in the count, so that the release reaches whatever it had
    // already been given.
    EXPECT_EQ(cfg.camCfgCount, 2u);
    JsonUtils::freeConfiguration(&cfg);
    EXPECT_EQ(cfg.camNewCfg, nullptr);
    // Every table the load allocated goes with the release.
    const std::string tables = element({{"cameraModel", R"({"forwardProjLength": 2, "forwardProjLUT": [0.5, 1.5],
                                                            "backwardProjLength": 1, "backwardProjLUT": [2.5]})"},
                                        {"GyroOrientation", "[1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]"}});
    write("{\"SuperEIS\": " + section({tables}) + "}");
    for (const bool newLayout : {false, true}) {
        SCOPED_TRACE(newLayout ? "new layout" : "old layout");
        records(1, newLayout);
        // Measured after records() and before the load, so the difference covers only what the
        // load allocates: forward table, backward table and orientation, three in all.
        const size_t held = liveBlocks().size();
        ASSERT_TRUE(load(android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, 0, "Normal"));
        EXPECT_EQ(liveBlocks().size(), held + 3);
        JsonUtils::freeConfiguration(&cfg);
        // Back to the starting number in both layouts, so none of the three tables outlives the
        // release.
        EXPECT_EQ(liveBlocks().size(), held);
    }
    // A record array without capacity is never written.
    write("{\"SuperEIS\": " + section({good}) + "}");
    records(1, false);
    // The array is there but its capacity says 0, and the load has to go by the capacity. The
    // pointer stays set, so TearDown can still free the array.
    cfg.camCfgCount = 0;
    EXPECT_FALSE(load(android::EIS_MODE_SUPER, android::EIS_OUTPUT_4K, 0, "Normal"));
}

// Without a record, or with neither camera array, there is nothing to fill: a valid file is not read.
TEST_F(EisConfig, NoCameraRecordsToFill) {
    write("{\"SuperEIS\": " + section({element()}) + "}");
    for (const bool nullRecord : {true, false}) {
        SCOPED_TRACE(nullRecord ? "null record" : "no camera arrays");
        // Has a count of 1 and no array, so the loader cannot rely on the count alone to decide
        // that there is something to fill.
        EIS_CFG empty{};
        empty.camCfgCount = 1;
        LogCapture log;
        EXPECT_FALSE(JsonUtils::loadConfiguration(path, android::EIS_MODE_SUPER, android::EIS_OUTPUT_OTHER, 0, "Normal",
                                                  nullRecord ? nullptr : &empty));
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "no camera records to fill"), 1u);
        // The refusal comes before the section is chosen, although the file would load.
        EXPECT_EQ(NodeLogSwitch::count(lines, "Loading from SuperEIS"), 0u);
    }
}

}  // namespace
