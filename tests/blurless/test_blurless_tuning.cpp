// Blurless tuning: JSON tables converted per layout, the built-in tables, the tuning key of each
// version and the zone chosen for a capture's ISO.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "blurless/common/BlurlessTuning.h"
#include "blurless/common/BlurlessVersions.h"

using namespace android;

namespace {

constexpr const char* kSensor = "IMX_BLUR";
// A std::string rather than a plain literal, so that the tests can append suffixes such as ".face"
// with +.
const std::string kBase = kBlurlessTuningKey;

// A JSON table: the row count, then rows of `width` values: frames, scene, iso, then value v
// repeated, with overrides at given positions.
std::string table(float count, const std::vector<std::vector<float>>& rows) {
    // The stream prints floats with six significant digits, so large values are rounded in the
    // text: 4294967296 is written as 4.29497e+09, which is still above the unsigned range. The
    // count is written as given and need not match the number of rows, which the range tests rely
    // on.
    std::ostringstream out;
    out << "[" << count;
    for (const auto& r : rows)
        for (float v : r) out << ", " << v;
    out << "]";
    return out.str();
}
// Builds one row of `width` values, which must be at least 3. The overrides are applied last, so
// they can also replace frames, scene and iso at positions 0 to 2. Positions 3 to 32 are the three
// arrays of ten, and the 13 tail values start at 33, which gives the usual width of 46. Version 6
// adds ten low-frequency values at 46 to 55 and the mask switch at 56, hence 57.
std::vector<float> row(int iso, int width, float fill = 1.0f, std::vector<std::pair<int, float>> at = {}) {
    std::vector<float> r(static_cast<size_t>(width), fill);
    r[0] = 0;
    r[1] = 0;
    r[2] = static_cast<float>(iso);
    for (auto [i, v] : at) r[static_cast<size_t>(i)] = v;
    return r;
}

// The parser's values are static and outlive a test, so they are cleared on entry and on exit.
// Otherwise a key set by one test could be found by the next one that expects it to be missing.
struct Store {
    Store() { DIZJsonParser::clearJsonValues(); }
    ~Store() { DIZJsonParser::clearJsonValues(); }
    void set(const std::string& key, const std::string& value) {
        // The assertion leaves set() but not the calling test, which goes on without the key after
        // the failure is recorded.
        ASSERT_EQ(DIZJsonParser::setJsonValue(key, value, kSensor), 0) << key;
    }
};

TEST(BlurlessTuning, JsonRowsConvertPerLayout) {
    // Values are truncated toward zero and held to the range of their field: the count 2.9 gives 2
    // rows, frames -1.5 gives -1, and scene -1 gives 0 because the field is unsigned.
    Store store;
    // frames -1.5, scene -1, iso 400, brightening 0.5 (position 33), baseFrame position 39 (middle layout).
    store.set(kBase, table(2.9f, {row(100, 46, 0.25f, {{0, -1.5f}, {1, -1}, {33, 0.5f}, {39, 2.9f}}), row(400, 46)}));
    blurless_params_framecnt_v4 v4[15] = {};
    int count = 0;
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(parseJsonParams_v4(kBase, kSensor, v4, count), 0);
    EXPECT_EQ(count, 2);
    // Each converted row at debug level, its tail but the last field between braces.
    const std::string head = "final framecntParams: frames: ";
    // The line prints gains with one decimal, so 0.25 shows as 0.2 while the stored value stays
    // 0.25, as checked below. The brightening of 0.5 shows as 0 because version 4 keeps it as an
    // integer, and baseFrame 2.9 shows as 2.
    EXPECT_EQ(bodiesAt(log.take(), "DEBUG", head),
              (std::vector<std::string>{
                  head + "-1, scene: 0, iso: 100, engine_cfg[0]: lnr[0]: 0.2, cnr[0]: 0.2, sharpen[0]: 0.2, "
                         "{0, 0, 0, 0, 0.2, 0, 2, 0.2, 0.2, 0.2, 0, 0}",
                  head + "0, scene: 0, iso: 400, engine_cfg[1]: lnr[0]: 1.0, cnr[0]: 1.0, sharpen[0]: 1.0, "
                         "{1, 1, 1, 1, 1.0, 1, 1, 1.0, 1.0, 1.0, 1, 1}"}));
    EXPECT_EQ(v4[0].frames, -1);
    EXPECT_EQ(v4[0].scene, 0u);
    EXPECT_EQ(v4[0].cfg.brightening, 0);
    EXPECT_EQ(v4[0].cfg.baseFrame, 2);
    EXPECT_FLOAT_EQ(v4[0].cfg.lnr[0], 0.25f);
    EXPECT_EQ(v4[1].iso, 400);
    blurless_params_framecnt_v5 v5[15] = {};
    ASSERT_EQ(parseJsonParams_v5(kBase, kSensor, v5, count), 0);
    // The same JSON text as for version 4, but here the field is a float and the half survives.
    EXPECT_FLOAT_EQ(v5[0].cfg.brightening, 0.5f);
    // Version 5's float brightening and colour boost in full.
    EXPECT_EQ(bodiesAt(log.take(), "DEBUG", head),
              (std::vector<std::string>{
                  head + "-1, scene: 0, iso: 100, engine_cfg[0]: lnr[0]: 0.2, cnr[0]: 0.2, sharpen[0]: 0.2, "
                         "{0.500000, 0.250000, 0, 0, 0.2, 0, 2, 0.2, 0.2, 0.2, 0, 0}",
                  head + "0, scene: 0, iso: 400, engine_cfg[1]: lnr[0]: 1.0, cnr[0]: 1.0, sharpen[0]: 1.0, "
                         "{1.000000, 1.000000, 1, 1, 1.0, 1, 1, 1.0, 1.0, 1.0, 1, 1}"}));

    // Early layout: the runtime words at the tail; version 6: 57 values with the mask switch.
    // Its line: all 13 tail values, at debug level (version 2 at info level).
    store.set(kBase, table(1, {row(800, 46, 3.0f,
                                   {{0, 2.7f}, {1, 1}, {33, 1}, {34, 2}, {35, 3}, {36, 4}, {37, 0.5f}, {38, 6},
                                    {39, 7}, {40, 8}, {41, 0.3f}, {42, 0.6f}, {43, 11}, {44, 12}, {45, 50}})}));
    blurless_params_framecnt v1[15] = {};
    // take() hands over the lines so far and empties the capture. The call here drops what came
    // before, so the checks below see the lines of one parse.
    log.take();
    ASSERT_EQ(parseJsonParams(kBase, kSensor, v1, count), 0);
    // Position 45, the last of the 46, holds 50 and lands in runtimeField176. Position 39 holds 7,
    // which is runtimeField144 in this layout and baseFrame in the middle one.
    EXPECT_EQ(v1[0].cfg.runtimeField176, 50);
    EXPECT_EQ(v1[0].cfg.runtimeField144, 7);
    EXPECT_EQ(v1[0].scene, 1u);
    const std::string early = head + "2, scene: 1, iso: 800, engine_cfg[0]: lnr[0]: 3.0, cnr[0]: 3.0, sharpen[0]: 3.0, "
                                     "{1, 2, 3, 4, 0.5, 6, 7, 8, 0.3, 0.6, 11, 12, 50}";
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(bodiesAt(lines, "DEBUG", head), std::vector<std::string>{early});
    // The lookup and the value read, each with the value's address.
    auto endsWith = [](const std::vector<std::string>& bodies, const std::string& tail) {
        return bodies.size() == 1 && bodies[0].size() >= tail.size() &&
               bodies[0].compare(bodies[0].size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(endsWith(bodiesAt(lines, "INFO", "get blurless json param " + kBase + " , pData: 0x"),
                         ", count: 47, sensorName: IMX_BLUR"));
    EXPECT_TRUE(endsWith(bodiesAt(lines, "INFO", "getJsonMetadata, pData: 0x"), ", count: 47, isoZoneNumber: 1.000000"));
    EXPECT_EQ(bodiesAt(lines, "INFO", head), std::vector<std::string>{});
    blurless_params_framecnt early2[15] = {};
    // Version 2 converts the same table into the same text as version 1. What differs is the
    // level, so the debug list must be empty here where the info list was empty above.
    ASSERT_EQ(parseJsonParams_v2(kBase, kSensor, early2, count), 0);
    lines = log.take();
    EXPECT_EQ(bodiesAt(lines, "INFO", head), std::vector<std::string>{early});
    EXPECT_EQ(bodiesAt(lines, "DEBUG", head), std::vector<std::string>{});
    store.set(kBase, table(1, {row(800, 57, 0.5f, {{46, 0.3f}, {55, 0.75f}, {56, 1}})}));
    blurless_params_framecnt_v6 v6[15] = {};
    log.take();
    ASSERT_EQ(parseJsonParams_v6(kBase, kSensor, v6, &count), 0);
    EXPECT_EQ(count, 1);
    // Version 6 appends its two extra fields directly after the closing brace, without a space,
    // and ends the message with a line break. The test compares the whole text, so both details
    // are fixed.
    EXPECT_EQ(bodiesAt(log.take(), "DEBUG", head),
              (std::vector<std::string>{
                  head + "0, scene: 0, iso: 800, engine_cfg[0]: lnr[0]: 0.5, cnr[0]: 0.5, sharpen[0]: 0.5, "
                         "{0.500000, 0.500000, 0, 0, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0}"
                         "lowFrequencyNoiseReduction[0]: 0.3, saveFilteringWeightMask: 1\n"}));
    // The tenth low-frequency value sits at position 46 + 9 = 55, the one set to 0.75. Checking
    // the last element shows that the array is filled to its end and that the mask switch is read
    // from the place after it.
    EXPECT_FLOAT_EQ(v6[0].cfg.lowFrequencyNoiseReduction[9], 0.75f);
    EXPECT_EQ(v6[0].cfg.saveFilteringWeightMask, 1);
    EXPECT_EQ(v6[0].cfg.effectiveFrames, 0);  // 0.5 truncated

    // A missing key: -1 and its line under the HDR module, at error level in version 2 only.
    log.take();
    const std::string missing = "get blurless json param " + kBase + ".face failed, use default param";
    // Counts the lines with this level and module tag whose message is the missing-key text. Each
    // call empties the capture, so a count covers the parses since the previous call: two for
    // versions 4 and 1 together, then one for version 2.
    auto hdrLines = [&](const std::string& level) {
        size_t n = 0;
        for (const LogLine& l : log.take())
            n += l.text.rfind("[" + level + "][ ALGO_HDR ]", 0) == 0 && messageAt(l.text) == missing ? 1 : 0;
        return n;
    };
    EXPECT_EQ(parseJsonParams_v4(kBase + ".face", kSensor, v4, count), -1);
    EXPECT_EQ(parseJsonParams(kBase + ".face", kSensor, v1, count), -1);
    EXPECT_EQ(hdrLines("INFO"), 2u);
    blurless_params_framecnt v2[15] = {};
    EXPECT_EQ(parseJsonParams_v2(kBase + ".face", kSensor, v2, count), -1);
    EXPECT_EQ(hdrLines("ERROR"), 1u);
}

TEST(BlurlessTuning, OutOfRangeCountsAndValuesAreHeld) {
    Store store;
    // A count of 20 reads the 15 rows the image holds; a huge iso saturates.
    std::vector<std::vector<float>> rows;
    // Fifteen rows with iso 100 to 1500, which are then altered near the end, where a reader with
    // a wrong limit would go astray.
    for (int i = 0; i < 15; ++i) rows.push_back(row(100 * (i + 1), 46));
    // Far above the largest int32, so the converted iso must stop at that maximum.
    rows[14][2] = 3e12f;
    // One value for the count, 14 full rows of 46 and 46 values of the last row make 1 + 644 + 46
    // = 691.
    rows[14][45] = 5;  // the 691st value, the last one the image takes
    rows[13][1] = 4294967296.0f;  // a scene past the unsigned range
    rows.push_back(row(9900, 46, 9.0f));  // past the image: ignored
    // The count claims 20 rows while the text holds 16 and the structure has room for 15, so both
    // surplus sizes are tried at once.
    store.set(kBase, table(20, rows));
    blurless_params_framecnt_v4 v4[15] = {};
    int count = 0;
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(parseJsonParams_v4(kBase, kSensor, v4, count), 0);
    EXPECT_EQ(count, 15);
    // The excess is reported once for the table, not once for each row left out.
    EXPECT_EQ(linesAt(log.take(), "WARN", "isoZoneNumber 20 above 15, 15 rows read"), 1u);
    EXPECT_EQ(v4[14].iso, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(v4[14].cfg.ispPreProcessingUsed, 5);
    EXPECT_EQ(v4[13].scene, std::numeric_limits<uint32_t>::max());
    // A count of 2 with one row given: the second row is all zero.
    store.set(kBase, table(2, {row(100, 46)}));
    // v4 still holds the rows of the first parse, where row 1 had iso 200 and gains of 1. The
    // zeros below therefore show that the row was overwritten and not just left alone.
    ASSERT_EQ(parseJsonParams_v4(kBase, kSensor, v4, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(v4[1].iso, 0);
    EXPECT_EQ(v4[1].cfg.lnr[0], 0.0f);
    EXPECT_EQ(v4[1].cfg.faceSharpnessWeight, 0.0f);
    // A negative count is not an error: the call still returns 0 and reports no rows.
    store.set(kBase, table(-3, {row(100, 46)}));
    ASSERT_EQ(parseJsonParams_v4(kBase, kSensor, v4, count), 0);
    EXPECT_EQ(count, 0);
    // Exactly 15 is the limit itself. The sixteenth row is still in the text, but the warning
    // depends on the count and not on the surplus values.
    store.set(kBase, table(15, rows));  // the full image: no warning
    log.take();
    ASSERT_EQ(parseJsonParams_v4(kBase, kSensor, v4, count), 0);
    EXPECT_EQ(count, 15);
    EXPECT_EQ(linesAt(log.take(), "WARN", "isoZoneNumber", false), 0u);

    // The conversion alone: NaN integers are 0, a count beyond 15 converts 15 rows.
    JsonParamsBlurless image{};
    // rows15 has 15 elements, so converting as many rows as the count says would write past its
    // end.
    image.isoZoneNumber = 99;
    // Casting NaN to an integer is undefined in C++, so the conversion has to treat it on its own;
    // the expected result is 0.
    image.rows[0][2] = std::nanf("");
    image.rows[14][2] = 7;
    blurless_params_framecnt rows15[15] = {};
    EXPECT_EQ(populateJsonToDIZData(image, rows15), 0);
    EXPECT_EQ(rows15[0].iso, 0);
    EXPECT_EQ(rows15[14].iso, 7);
}

// Tables as text, one row a line: iso | lnr | cnr | sharpen | the 13 tail values in field order.
struct TextRow {
    int iso = 0;
    std::vector<float> lnr, cnr, sharpen, tail;
};
// Commas become blanks, so the same function reads the blank-separated arrays and the
// comma-separated tail. strtof rounds to the nearest float, as a literal like 0.8f does, which is
// what allows the exact comparison in expectSettings.
std::vector<float> numbersOf(std::string text) {
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream in(text);
    std::vector<float> out;
    for (std::string word; in >> word;) out.push_back(std::strtof(word.c_str(), nullptr));
    return out;
}
std::vector<TextRow> rowsOf(const std::string& text) {
    std::vector<TextRow> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
        // Skips the empty first line of the raw strings. A row with a missing or extra bar is
        // dropped as well, and then shows up as a wrong row count in expectTable.
        if (cells.size() != 5) continue;
        out.push_back({std::stoi(cells[0]), numbersOf(cells[1]), numbersOf(cells[2]), numbersOf(cells[3]),
                       numbersOf(cells[4])});
    }
    return out;
}

// Ten rows in the early layout. The seventh tail value is runtimeField144 and the eighth
// baseFrame, so the first row reads allocate 1, runtimeField144 0, baseFrame -1, and ends with
// runtimeField164 6 and runtimeField176 50.
const char* const kEarlyText = R"(
100 | 0.8 0.5 0.2 0.1 0.1 0.1 0.1 0.1 0.1 0.1 | 0.4 0.3 0.2 0.1 0 0 0 0 0 0 | 0.2 0.6 0.6 0.6 0.6 0.6 0.7 0.7 0.7 0.7 | 0, 0, 1, 15, 0.15, 1, 0, -1, 0, 0, 0, 6, 50
400 | 1.8 0.7 0.2 0.2 0.1 0.1 0.2 0.2 0.2 0.2 | 2 0.8 0.2 0.1 0 0 0 0 0 0 | 0.1 0.3 0.6 0.6 0.6 0.6 0.9 0.9 0.9 0.9 | 0, 0, 2, 20, 0.2, 1, 0, -1, 0, 0, 0, 6, 50
800 | 2.4 1.6 0.8 0.4 0.3 0.2 0.4 0.4 0.4 0.4 | 2.4 0.9 0.2 0.1 0 0 0 0 0 0 | 0.1 0.3 0.7 0.7 0.7 0.7 0.9 0.9 0.9 0.9 | 0, 0, 2, 25, 0.2, 1, 0, -1, 0, 0, 0, 6, 50
1600 | 2.8 1.6 0.9 0.6 0.3 0.3 0.6 0.6 0.6 0.6 | 2.8 0.9 0.2 0.1 0 0 0 0 0 0 | 0.1 0.3 0.7 0.7 0.7 0.7 1 1 1 1 | 0, 0, 3, 30, 0.2, 1, 0, -1, 0, 0, 0, 6, 50
2400 | 3.2 1.8 1 0.7 0.4 0.3 0.6 0.6 0.6 0.6 | 3.2 0.9 0.2 0.1 0 0 0 0 0 0 | 0.1 0.3 0.7 0.7 0.7 0.7 1 1 1 1 | 0, 0, 3, 30, 0.2, 1, 0, -1, 0, 0, 0, 6, 50
3200 | 3.8 2 1.3 0.9 0.5 0.4 0.8 0.8 0.8 0.8 | 3.6 0.9 0.3 0.1 0.1 0.1 0.1 0.1 0.1 0.1 | 0.1 0.3 0.7 0.7 0.7 0.7 1.1 1.1 1.1 1.1 | 0, 0, 3, 30, 0.25, 1, 0, -1, 0, 0, 0, 6, 50
4000 | 4.2 2.6 1.8 1.1 0.7 0.5 0.9 0.9 0.9 0.9 | 4 1.2 0.4 0.3 0.3 0.3 0.3 0.3 0.3 0.3 | 0.1 0.3 0.7 0.7 0.7 0.7 1.1 1.1 1.1 1.1 | 0, 0, 4, 30, 0.2, 1, 0, -1, 0, 0, 0, 6, 50
5700 | 4.8 3.1 2.3 1.6 0.8 0.6 0.9 0.9 0.9 0.9 | 4.4 1.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 | 0.1 0.3 0.4 0.5 0.6 0.6 1.1 1.1 1.1 1.1 | 0, 0, 4, 30, 0.2, 1, 0, -1, 0, 0, 0, 6, 50
8000 | 5.2 3.4 2.5 1.8 1 0.6 0.9 0.9 0.9 0.9 | 4.8 1.8 0.8 0.5 0.5 0.5 0.5 0.5 0.5 0.5 | 0.1 0.2 0.3 0.4 0.5 0.6 1.1 1.1 1.1 1.1 | 0, 0, 5, 30, 0.2, 1, 0, -1, 0, 0, 0, 6, 50
12000 | 5.4 3.6 2.7 2 1 0.6 0.9 0.9 0.9 0.9 | 5.2 2.2 0.8 0.5 0.5 0.5 0.5 0.5 0.5 0.5 | 0.1 0.2 0.3 0.4 0.5 0.6 1.1 1.1 1.1 1.1 | 0, 0, 5, 30, 0.2, 1, 0, -1, 0, 0, 0, 6, 50
)";
// Eleven rows in the middle layout, shared by versions 4 and 5. The seventh tail value is already
// baseFrame, and the last three are effectiveFrames, deghostingStrength and ispPreProcessingUsed:
// 3, 70 and 0 in the first row.
const char* const kMiddleText = R"(
100 | 0 0 0 0 0 0 0 0 0 0 | 1.5 1 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 | 0 0.3 0.4 0.4 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 1, 20, 0.15, 0, -1, 0, 0, 0, 3, 70, 0
200 | 0.4 0.3 0.2 0 0 0 0 0 0 0 | 1.5 1 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 | 0 0.3 0.4 0.4 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 1, 20, 0.15, 0, -1, 0, 0, 0, 3, 70, 0
400 | 1 0.6 0.3 0.1 0 0 0 0 0 0 | 2 1.5 1.2 1 1 1 1 1 1 1 | 0.1 0.3 0.4 0.4 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 2, 25, 0.2, 0, -1, 0, 0, 0, 3, 70, 0
800 | 1.3 0.8 0.6 0.6 0.6 0.6 0.6 0.6 0.6 0.6 | 2 1.5 1.2 1.2 1.2 1.2 1.2 1.2 1.2 1.2 | 0.1 0.3 0.4 0.4 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 2, 25, 0.2, 0, -1, 0, 0, 0, 3, 70, 0
1600 | 1.6 1 0.8 0.8 0.8 0.8 0.8 0.8 0.8 0.8 | 2.5 2.2 2 1.5 1.5 1.5 1.5 1.5 1.5 1.5 | 0.1 0.3 0.4 0.4 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 2, 25, 0.2, 0, -1, 0, 0, 0, 4, 69, 0
2400 | 2 1.5 1 1 1 1 1 1 1 1 | 2.5 2.5 2 1.5 1.5 1.5 1.5 1.5 1.5 1.5 | 0.1 0.3 0.4 0.4 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 3, 25, 0.2, 0, -1, 0, 0, 0, 4, 68, 0
3200 | 2 1.5 1.2 1.2 1.2 1.2 1.2 1.2 1.2 1.2 | 2.5 2.5 2 1.5 1.5 1.5 1.5 1.5 1.5 1.5 | 0.1 0.3 0.4 0.4 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 4, 25, 0.25, 0, -1, 0, 0, 0, 4, 67, 0
4000 | 2 1.5 1 0.8 0.8 0.8 0.8 0.8 0.8 0.8 | 3 2.5 2.5 2 2 2 2 2 2 2 | 0.1 0.3 0.4 0.4 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 4, 30, 0.2, 0, -1, 0, 0, 0, 4, 66, 0
6000 | 2 1.5 0.7 0.3 0.3 0.3 0.3 0.3 0.3 0.3 | 3 2.5 2.5 2 2 2 2 2 2 2 | 0 0.1 0.2 0.3 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 5, 30, 0.2, 0, -1, 0, 0, 0, 4, 65, 0
8000 | 2.5 1.5 0.8 0.5 0.3 0.3 0.3 0.3 0.3 0.3 | 3.5 2.5 2.5 2 2 2 2 2 2 2 | 0 0.1 0.2 0.3 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 6, 30, 0.2, 0, -1, 0, 0, 0, 4, 60, 0
12000 | 3 2 1 0.5 0.5 0.5 0.5 0.5 0.5 0.5 | 3.5 2.5 2.5 2 2 2 2 2 2 2 | 0 0.1 0.2 0.3 0.4 0.4 0.4 0.4 0.4 0.4 | 0, 0, 6, 30, 0.2, 0, -1, 0, 0, 0, 4, 60, 0
)";
// The front settings (no iso).
const char* const kEarlyFrontText =
    "0 | 2 1 0 0 0 0 0 0 0 0 | 2 1 0 0 0 0 0 0 0 0 | 1 1 1.1 1.1 1.1 1.1 1.1 1.1 1.1 1.1 | "
    "0, 0, 0, 15, 0.15, 1, 0, -1, 0, 0, 0, 6, 0";
// The leading 0 fills the iso cell because rowsOf accepts nothing but five cells. expectSettings
// does not look at it.
const char* const kMiddleFrontText =
    "0 | 0 0 0 0 0 0 0 0 0 0 | 1.5 1 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 | 0 0.3 0.4 0.4 0.4 0.4 0.4 0.4 0.4 0.4 | "
    "0, 0, 1, 20, 0.15, 0, -1, 0, 0, 0, 6, 70, 0";

// Being a plain function, this overload is preferred to the template below for engine_cfg_t, whose
// runtime words the later layouts do not share. The order must follow the tail of kEarlyText.
std::vector<float> tailOf(const engine_cfg_t& c) {
    return {float(c.brightening), float(c.colorBoost), float(c.movingObjectNoiseRemoval),
            float(c.inputSharpnessThreshold), c.inputBrightnessThreshold, float(c.allocate), float(c.runtimeField144),
            float(c.baseFrame), c.faceNoiseReductionStrength, c.skinNoiseReductionStrength, float(c.runtimeField160),
            float(c.runtimeField164), float(c.runtimeField176)};
}
// Serves versions 4 and 5. Converting each field to float lets one list hold both the integer
// brightening of version 4 and the float one of version 5.
template <typename Cfg>
std::vector<float> tailOf(const Cfg& c) {
    return {float(c.brightening), float(c.colorBoost), float(c.movingObjectNoiseRemoval),
            float(c.inputSharpnessThreshold), c.inputBrightnessThreshold, float(c.allocate), float(c.baseFrame),
            c.faceNoiseReductionStrength, c.skinNoiseReductionStrength, c.faceSharpnessWeight,
            float(c.effectiveFrames), float(c.deghostingStrength), float(c.ispPreProcessingUsed)};
}
// Compares whole vectors with ==, so lengths count as well as values, and no rounding tolerance is
// given. Version 6 names its arrays differently and cannot be passed here; its table is checked
// field by field in BuiltInTables.
template <typename Cfg>
void expectSettings(const Cfg& c, const TextRow& r) {
    EXPECT_EQ(std::vector<float>(std::begin(c.lnr), std::end(c.lnr)), r.lnr);
    EXPECT_EQ(std::vector<float>(std::begin(c.cnr), std::end(c.cnr)), r.cnr);
    EXPECT_EQ(std::vector<float>(std::begin(c.sharpen), std::end(c.sharpen)), r.sharpen);
    EXPECT_EQ(tailOf(c), r.tail);
}
template <typename Zone>
void expectTable(const Zone* table, int n, const std::string& text) {
    const std::vector<TextRow> rows = rowsOf(text);
    // An assertion, because the loop indexes both sides up to n. A table and a text of different
    // length must stop here.
    ASSERT_EQ(static_cast<int>(rows.size()), n);
    for (int i = 0; i < n; ++i) {
        // Adds the row's iso to a failure message, since the loop index alone says little about
        // the table.
        SCOPED_TRACE(rows[size_t(i)].iso);
        EXPECT_EQ(table[i].frames, 0);
        EXPECT_EQ(table[i].scene, 0u);
        EXPECT_EQ(table[i].iso, rows[size_t(i)].iso);
        expectSettings(table[i].cfg, rows[size_t(i)]);
    }
}

TEST(BlurlessTuning, BuiltInTables) {
    // Every value of the built-in rear tables and front settings.
    expectTable(blurlessBuiltinTable(), kBlurlessBuiltinRows_v1, kEarlyText);
    expectTable(blurlessBuiltinTable_v4(), kBlurlessBuiltinRows_v4, kMiddleText);
    expectTable(blurlessBuiltinTable_v5(), kBlurlessBuiltinRows_v4, kMiddleText);
    // at(0) throws if the text yields no row, so a badly written expectation fails the test
    // instead of reading outside the vector.
    expectSettings(blurlessFrontDefault(), rowsOf(kEarlyFrontText).at(0));
    expectSettings(blurlessFrontDefault_v4(), rowsOf(kMiddleFrontText).at(0));
    expectSettings(blurlessFrontDefault_v5(), rowsOf(kMiddleFrontText).at(0));

    // Spot checks with the numbers written out. They do not depend on the text parser above, so a
    // fault shared by the parser and every text row would still be noticed.
    const blurless_params_framecnt* early = blurlessBuiltinTable();
    EXPECT_EQ(early[0].iso, 100);
    EXPECT_EQ(early[9].iso, 12000);
    EXPECT_FLOAT_EQ(early[6].cfg.lnr[0], 4.2f);
    EXPECT_EQ(early[8].cfg.movingObjectNoiseRemoval, 5);
    EXPECT_EQ(early[0].cfg.baseFrame, -1);
    EXPECT_EQ(early[0].cfg.runtimeField164, 6);
    EXPECT_EQ(early[0].cfg.runtimeField176, 50);

    const blurless_params_framecnt_v4* middle = blurlessBuiltinTable_v4();
    const blurless_params_framecnt_v6* v6 = blurlessBuiltinTable_v6();
    // Version 6 has no text of its own. Its rows are tied to those of version 4 through iso,
    // deghosting and the last chroma value, and the two fields it adds must be 1 in every row.
    for (int i = 0; i < kBlurlessBuiltinRows_v4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(middle[i].frames, 0);
        EXPECT_EQ(v6[i].iso, middle[i].iso);
        EXPECT_EQ(v6[i].cfg.deghostingStrength, middle[i].cfg.deghostingStrength);
        EXPECT_FLOAT_EQ(v6[i].cfg.chromaNoiseReduction[9], middle[i].cfg.cnr[9]);
        EXPECT_FLOAT_EQ(v6[i].cfg.lowFrequencyNoiseReduction[4], 1.0f);
        EXPECT_EQ(v6[i].cfg.saveFilteringWeightMask, 1);
    }
    EXPECT_EQ(middle[10].iso, 12000);
    EXPECT_EQ(middle[4].cfg.deghostingStrength, 69);
    EXPECT_EQ(middle[4].cfg.effectiveFrames, 4);
    EXPECT_FLOAT_EQ(blurlessBuiltinTable_v5()[6].cfg.inputBrightnessThreshold, 0.25f);

    EXPECT_FLOAT_EQ(blurlessFrontDefault().sharpen[2], 1.1f);
    EXPECT_EQ(blurlessFrontDefault().inputSharpnessThreshold, 15);
    EXPECT_EQ(blurlessFrontDefault_v4().effectiveFrames, 6);
    EXPECT_EQ(blurlessFrontDefault_v6().effectiveFrames, 6);
    EXPECT_EQ(blurlessFrontDefault_v6().deghostingStrength, 70);
}

// One capture against one table. `index` is what the call must leave in the caller's variable and
// `tableIso` says whose settings it must copy. The two are separate because they can disagree:
// from index 3 with three rows the index stays 3 while row 0 is used.
struct ZoneCase {
    const char* what;
    std::vector<int> isos;  // rows of the base key's table; empty: no key
    bool rowsless;          // the key holds a count of 0
    int iso;
    bool front;
    int index;              // expected
    int tableIso;           // the chosen row's iso; 0 the built-in front settings, -1 built-in rear row 0,
                            // -2 the settings as the caller left them, -3 all zero
    int start = 0;          // the incoming index
};

TEST(BlurlessTuning, TheZoneOfTheIso) {
    // The rear rule takes the last row whose iso is not above the capture's: 500 in 100, 400, 800
    // gives index 1. Below the first row the incoming index decides. The front rule stops at the
    // first row not above the capture, so the same 500 gives index 0. When no front row fits, both
    // index and settings stay as they were. Without a table the front default needs at least ISO
    // 100, as the cases with 99 and 100 show.
    const std::vector<ZoneCase> cases = {
        {"rear between rows", {100, 400, 800}, false, 500, false, 1, 400},
        {"rear above the last", {100, 400, 800}, false, 900, false, 2, 800},
        {"rear at a row's iso", {100, 400, 800}, false, 400, false, 1, 400},
        {"rear below the first: the incoming index", {100, 400, 800}, false, 50, false, 0, 100},
        {"rear below the first from index 2", {100, 400, 800}, false, 50, false, 2, 800, 2},
        {"rear at the first row from index 2", {100, 400, 800}, false, 200, false, 0, 100, 2},
        {"rear below the first from an index past the rows: row 0", {100, 400, 800}, false, 50, false, 3, 100, 3},
        {"rear without a table from an index past the built-in rows: row 0", {}, false, 5000, false, 0, -1, 11},
        {"rear table without rows: its zeroed row", {}, true, 500, false, 0, -3},
        {"rear without a table: built-in row 0", {}, false, 5000, false, 0, -1},
        {"front: the first row not above", {100, 400, 800}, false, 500, true, 0, 100},
        {"front at a row's iso", {200, 400}, false, 200, true, 0, 200, 2},
        {"front finds no zone: nothing changes", {200, 400}, false, 150, true, 2, -2, 2},
        {"front without a table below 100: nothing changes", {}, false, 99, true, 2, -2, 2},
        {"front without a table: front default", {}, false, 100, true, 0, 0},
        {"front without a table from index 2: index 0", {}, false, 100, true, 0, 0, 2},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        std::vector<std::vector<float>> rows;
        // The gains are iso / 100, so lnr[0] tells which row was copied: 4.0 means the row of ISO
        // 400.
        for (int iso : c.isos) rows.push_back(row(iso, 46, static_cast<float>(iso) / 100.0f));
        // For a count of 0 one row is still written with iso 1 and gains of 1. The key then exists
        // but holds no rows, and the zeros expected below show that this surplus row is not used.
        if (!rows.empty() || c.rowsless) store.set(kBase, table(static_cast<float>(rows.size()), rows.empty() ? std::vector<std::vector<float>>{row(1, 46)} : rows));
        vd_blurless_param_t p{};
        std::snprintf(p.frameInfo.sensorName, sizeof(p.frameInfo.sensorName), "%s", kSensor);
        engine_cfg_v4_t cfg{};
        // A value that differs from every result expected below, so untouched settings can be told
        // from copied or cleared ones.
        cfg.deghostingStrength = 33;  // what the caller prepared
        int index = c.start;
        if (c.front) {
            dizBlurlessProcessFrontCamera_v4(&p, cfg, c.iso, 0, 0, &index, 0);
        } else {
            // The built-in table is passed along with its row count. It comes into play when the
            // sensor has no key, and the cases then expect row 0 even for ISO 5000.
            dizBlurlessProcessRear_v4(&p, cfg, blurlessBuiltinTable_v4(), c.iso, kBlurlessBuiltinRows_v4, 4, &index, 0);
        }
        EXPECT_EQ(index, c.index);
        if (c.tableIso > 0) {
            EXPECT_FLOAT_EQ(cfg.lnr[0], static_cast<float>(c.tableIso) / 100.0f);
        } else if (c.tableIso == 0) {
            // The caller's settings had 0 here, so 6 shows that the default was copied.
            EXPECT_EQ(cfg.effectiveFrames, 6);  // the front default
        } else if (c.tableIso == -1) {
            EXPECT_EQ(cfg.deghostingStrength, 70);  // built-in row 0
            EXPECT_EQ(cfg.inputSharpnessThreshold, 20);
        } else if (c.tableIso == -2) {
            EXPECT_EQ(cfg.deghostingStrength, 33);
            EXPECT_EQ(cfg.effectiveFrames, 0);
        } else {
            // The caller's 33 must be gone: the settings are overwritten with zeros, not left
            // alone.
            EXPECT_EQ(cfg.deghostingStrength, 0);
            EXPECT_EQ(cfg.effectiveFrames, 0);
            EXPECT_FLOAT_EQ(cfg.lnr[0], 0.0f);
        }
    }
    // Without a table a face capture takes the first built-in row of its frame count with scene 2.
    Store store;
    blurless_params_framecnt_v4 builtin[3] = {};
    // The three rows have the same frame count and differ in a mark of 10, 11 and 12. Just the
    // last gets scene 2, so a choice by frame count alone would give index 0 and a strength of 10.
    for (int i = 0; i < 3; ++i) {
        builtin[i].frames = 4;
        builtin[i].cfg.deghostingStrength = 10 + i;
    }
    builtin[2].scene = 2;
    vd_blurless_param_t p{};
    std::snprintf(p.frameInfo.sensorName, sizeof(p.frameInfo.sensorName), "%s", kSensor);
    p.frameInfo.hasFace = 1;
    engine_cfg_v4_t cfg{};
    int index = 0;
    // A frame count of 4 matches all three rows, and the face flag makes the scene decide: index
    // 2, strength 12.
    dizBlurlessProcessRear_v4(&p, cfg, builtin, 400, 3, 4, &index, 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(cfg.deghostingStrength, 12);
    // Versions 1 and 2 read once: no table, the built-in row of frame count 0 (row 0, ISO 100).
    p.frameInfo.hasFace = 0;
    for (auto* rear : {dizBlurlessProcessRear, dizBlurlessProcessRear_v2}) {
        engine_cfg_t early{};
        // Starts at 3 to show that the index is set back to 0. The row of ISO 400 would give lnr
        // 1.8 and threshold 20, so 0.8 and 15 prove that the capture's ISO does not choose the row
        // here.
        int at = 3;
        rear(&p, early, blurlessBuiltinTable(), 400, 10, 0, &at);
        EXPECT_EQ(at, 0);
        EXPECT_FLOAT_EQ(early.lnr[0], 0.8f);
        EXPECT_EQ(early.inputSharpnessThreshold, 15);
    }
}

// Which key each version reads for a capture: the table under it marks its rows with its lnr.
TEST(BlurlessTuning, TheKeyOfEachVersion) {
    // One capture and the key it must lead to. The list of keys includes those that should lose,
    // so that a wrong priority finds a table and is noticed. An empty string stands for the base
    // key itself. `tried` is set when the version first names a key without a table and then falls
    // back.
    struct Case {
        const char* what;
        std::vector<const char*> keys;  // keys holding a table
        int version;
        bool front;
        uint8_t hasFace, flash, isMDHdr;
        int bracket, capMode, aisState, motion, distinguish, izoom;
        const char* expected;
        const char* tried = nullptr;  // the key chosen first when it holds no table
    };
    // Several cases probe a border or a missing condition. Version 5 takes .ainr at AIS 3 and 6
    // but not at 2 or 7. Version 4 needs the motion flag for .motion, whereas version 1 takes it
    // from bracket 1 alone. Night modes 4 and 5 lead to a night key in versions 4 and 6 when
    // distinguish is set, unless .ainr goes first in version 6. The version 5 front case with the
    // same inputs stays on the base key.
    const std::vector<Case> cases = {
        {"v1 face and motion", {".face.motion", ".face", ""}, 1, false, 1, 0, 0, 11, 0, 0, 0, 0, 0, ".face.motion"},
        {"v1 face and motion without that key", {".face", ""}, 1, false, 1, 0, 0, 11, 0, 0, 0, 0, 0, ".face"},
        {"v2 face", {".face", ""}, 2, false, 1, 0, 0, 11, 0, 0, 0, 0, 0, ".face"},
        {"v4 face without a table: the base key", {""}, 4, false, 1, 0, 0, 0, 0, 0, 0, 0, 0, "", ".face"},
        {"v4 motion", {".motion", ".face", ""}, 4, false, 1, 0, 0, 1, 0, 0, 1, 0, 0, ".motion"},
        {"v4 night without distinguish", {".night.face", ".face", ""}, 4, false, 1, 0, 0, 0, 4, 0, 0, 0, 0, ".face"},
        {"v4 night with distinguish", {".night.face", ".face", ""}, 4, false, 1, 0, 0, 0, 4, 0, 0, 1, 0, ".night.face"},
        {"v4 multi-exposure", {".mdhdr", ""}, 4, false, 0, 0, 1, 2, 0, 0, 0, 0, 0, ".mdhdr"},
        {"v5 ainr before face", {".ainr", ".face", ""}, 5, false, 1, 0, 0, 0, 0, 3, 0, 0, 0, ".ainr"},
        {"v5 multi-exposure with a face", {".mdhdr.face", ".face", ""}, 5, false, 1, 0, 1, 21, 0, 0, 0, 0, 0, ".mdhdr.face"},
        {"v6 izoom", {".izoom", ""}, 6, false, 0, 0, 0, 12, 0, 0, 0, 0, 1, ".izoom"},
        {"v6 ainr even with night and faces", {".ainr", ".night.face", ""}, 6, false, 1, 0, 0, 0, 4, 5, 0, 1, 0, ".ainr"},
        {"v4 front torch before motion", {".torch", ".motion", ""}, 4, true, 0, 2, 0, 1, 0, 0, 1, 0, 0, ".torch"},
        {"v5 front multi-exposure", {".mdhdr", ""}, 5, true, 0, 0, 1, 2, 0, 0, 0, 0, 0, ".mdhdr"},
        {"v6 front night", {".night", ""}, 6, true, 0, 0, 0, 0, 5, 0, 0, 1, 0, ".night"},
        {"v1 front torch", {".torch", ""}, 1, true, 0, 2, 0, 0, 0, 0, 0, 0, 0, ".torch"},
        {"v2 front torch", {".torch", ""}, 2, true, 0, 2, 0, 0, 0, 0, 0, 0, 0, ".torch"},
        {"v1 motion with bracket 1, no face", {".motion", ".face", ""}, 1, false, 0, 0, 0, 1, 0, 0, 0, 0, 0, ".motion"},
        {"v5 motion with bracket 11", {".motion", ""}, 5, false, 0, 0, 0, 11, 0, 0, 1, 0, 0, ".motion"},
        {"v4 bracket 1 without the motion flag", {".motion", ".face", ""}, 4, false, 1, 0, 0, 1, 0, 0, 0, 0, 0, ".face"},
        {"v5 ainr up to AIS 6", {".ainr", ".face", ""}, 5, false, 1, 0, 0, 0, 0, 6, 0, 0, 0, ".ainr"},
        {"v5 no ainr at AIS 7", {".ainr", ".face", ""}, 5, false, 1, 0, 0, 0, 0, 7, 0, 0, 0, ".face"},
        {"v5 no ainr at AIS 2", {".ainr", ""}, 5, false, 0, 0, 0, 0, 0, 2, 0, 0, 0, ""},
        {"v4 front night with distinguish", {".night.face", ".night", ""}, 4, true, 1, 0, 0, 0, 5, 0, 0, 1, 0, ".night.face"},
        {"v5 front has no night key", {".night", ""}, 5, true, 0, 0, 0, 0, 5, 0, 0, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        std::map<std::string, float> marks;
        float mark = 1;
        for (const char* k : c.keys) {
            // Tables are marked 1, 2, 3 in the order of the list, and every gain of a table equals
            // its mark. Reading lnr[0] afterwards is enough to know the key.
            marks[k] = mark;
            // Version 6 rows need their 11 extra values, so the width depends on the version under
            // test.
            store.set(kBase + k, table(1, {row(100, c.version == 6 ? 57 : 46, mark)}));
            mark += 1;
        }
        vd_blurless_param_t p{};
        std::snprintf(p.frameInfo.sensorName, sizeof(p.frameInfo.sensorName), "%s", kSensor);
        p.frameInfo.hasFace = c.hasFace;
        p.frameInfo.flash_mode = c.flash;
        p.frameInfo.capMode = c.capMode;
        p.isMDHdr = c.isMDHdr;
        p.bracketMode = c.bracket;
        p.aisState = c.aisState;
        // These switches are global state and not part of the request, so every case sets them,
        // also to 0. Otherwise a case would run with the choice of the one before.
        blurless::state_v4().blurlessDistinguish = static_cast<uint8_t>(c.distinguish);
        blurless::state_v6().blurlessDistinguish = static_cast<uint8_t>(c.distinguish);
        gVdSupportIzoom_v6 = static_cast<uint8_t>(c.izoom);
        int index = 0;
        // The marks start at 1, so a result that was never filled in cannot match.
        float got = -1;
        LogMasksOn masks;
        LogCapture log;
        switch (c.version) {
            case 1:
            case 2: {
                engine_cfg_t cfg{};
                if (c.front) {
                    (c.version == 1 ? dizBlurlessProcessFrontCamera : dizBlurlessProcessFrontCamera_v2)(
                        p.frameInfo.sensorName, c.flash, cfg, 400, 0, 0, &index);
                } else {
                    (c.version == 1 ? dizBlurlessProcessRear : dizBlurlessProcessRear_v2)(&p, cfg, blurlessBuiltinTable(),
                                                                                          400, 10, 4, &index);
                }
                got = cfg.lnr[0];
                break;
            }
            case 4: {
                engine_cfg_v4_t cfg{};
                if (c.front) dizBlurlessProcessFrontCamera_v4(&p, cfg, 400, 0, 0, &index, c.motion);
                else dizBlurlessProcessRear_v4(&p, cfg, blurlessBuiltinTable_v4(), 400, 11, 4, &index, c.motion);
                got = cfg.lnr[0];
                break;
            }
            case 5: {
                engine_cfg_v5_t cfg{};
                if (c.front) dizBlurlessProcessFrontCamera_v5(&p, cfg, 400, 0, 0, &index, c.motion);
                else dizBlurlessProcessRear_v5(&p, cfg, blurlessBuiltinTable_v5(), 400, 11, 4, &index, c.motion);
                got = cfg.lnr[0];
                break;
            }
            // Version 6 is the remaining version in the list. It names the array
            // luminanceNoiseReduction, and that is where the mark is read.
            default: {
                engine_cfg_v6_t cfg{};
                if (c.front) dizBlurlessProcessFrontCamera_v6(&p, cfg, 400, 0, 0, &index, c.motion);
                else dizBlurlessProcessRear_v6(&p, cfg, blurlessBuiltinTable_v6(), 400, 11, 4, &index, c.motion);
                got = cfg.luminanceNoiseReduction[0];
                break;
            }
        }
        // operator[] adds a 0 for an unknown key, so `expected` has to be one of the listed keys.
        // A typing error there fails the comparison, as the marks begin at 1.
        EXPECT_FLOAT_EQ(got, marks[c.expected]);
        // Versions 4 to 6 tell the key they chose, and the base key when they fall back to it.
        std::vector<std::string> told;
        if (c.version >= 4) {
            // Rear calls put "[ICE]" before the message and front calls do not. The later fallback
            // line has no prefix.
            told.push_back(std::string(c.front ? "" : "[ICE]") + "set blurLessParamsTagName:" + kBase +
                           (c.tried != nullptr ? c.tried : c.expected));
            if (c.tried != nullptr) told.push_back("set sensor default blurLessParamsTagName:" + kBase);
        }
        std::vector<std::string> keyLines;
        for (const std::string& m : bodiesAt(log.take(), "INFO"))
            if (m.find("blurLessParamsTagName") != std::string::npos) keyLines.push_back(m);
        // For versions 1 and 2 the expected list is empty, so this also checks that they do not
        // report a key.
        EXPECT_EQ(keyLines, told);
    }
    // Puts the global switches back to 0 for the tests that follow. The checks in the loop are
    // expectations and do not leave the test, so this point is reached after a failure too.
    blurless::state_v4().blurlessDistinguish = 0;
    blurless::state_v6().blurlessDistinguish = 0;
    gVdSupportIzoom_v6 = 0;
}

namespace {

// The messages of the lines as "LEVEL message", in order.
std::vector<std::string> told(const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    for (const LogLine& l : lines) {
        // The level is the text between the first pair of brackets: in "[INFO][ ALGO_HDR ]" the
        // first closing one is at 5, and 4 characters from position 1 give INFO. Lines without
        // that opening bracket or without a message are skipped.
        const size_t close = l.text.find(']');
        const std::optional<std::string> m = messageAt(l.text);
        if (m && l.text.rfind('[', 0) == 0 && close != std::string::npos)
            out.push_back(l.text.substr(1, close - 1) + " " + *m);
    }
    return out;
}

}  // namespace

TEST(BlurlessTuning, CustomKeysPerSensor) {
    Store store;
    vd_blurless_param_t p{};
    std::snprintf(p.frameInfo.sensorName, sizeof(p.frameInfo.sensorName), "%s", kSensor);
    store.set("ENABLE_BLURLESS_2IPE", "2");
    store.set("MODIFY_BLURLESS_SIMULATE", "3");
    store.set("IS_NEWBLURLESSLIB_SUPPORTKEEPFOV", "1");
    // 257 does not fit into one byte, and the switch is expected to end up as 1.
    store.set("VD_SUPPORT_IZOOM_PARAM", "257");
    store.set("MOVING_PIXELS_RATIO_REJECTION_THRESHOLD", "0.45");
    store.set("LOCAL_CONTRAST_ENHANCE", "4");
    store.set("LOCAL_CONTRAST_SIGMA", "2.5");
    LogMasksOn masks;
    LogCapture log;
    getCustomJasonPara_v6(&p);
    EXPECT_EQ(p.jsonEnable2IPE, 2);
    EXPECT_FLOAT_EQ(p.modifyBlurlessSimulate, 3.0f);
    EXPECT_EQ(p.isNewBluressSupportKeepFov, 1);
    EXPECT_FLOAT_EQ(p.movingPixelsRatioRejectionThreshold, 0.45f);
    EXPECT_EQ(p.localContrastEnhance, 4);
    EXPECT_FLOAT_EQ(p.localContrastSigma, 2.5f);
    EXPECT_EQ(gVdSupportIzoom_v6, 1);
    const std::string summary = "jsonEnable2IPE:2,modifyBlurlessSimulate: 3.000000, isNewBluressSupportKeepFov is 1";
    // The whole list is compared, so order and number of lines matter. The 2IPE value has no line
    // of its own when found and appears in the closing summary.
    EXPECT_EQ(told(log.take()),
              (std::vector<std::string>{"INFO MODIFY_BLURLESS_SIMULATE is 3.000000", "INFO isNewBluressSupportKeepFov is 1",
                                        "INFO MOVING_PIXELS_RATIO_REJECTION_THRESHOLD is 0.450000",
                                        "INFO LOCAL_CONTRAST_ENHANCE is 4", "INFO LOCAL_CONTRAST_SIGMA is 2.500000",
                                        "INFO VD_SUPPORT_IZOOM 1", "INFO " + summary}));
    // Versions 4 and 5 read the first three keys; version 4 tells the summary at error level.
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        vd_blurless_param_t q{};
        std::snprintf(q.frameInfo.sensorName, sizeof(q.frameInfo.sensorName), "%s", kSensor);
        (version == 4 ? getCustomJasonPara : getCustomJasonPara_v5)(&q);
        EXPECT_EQ(q.isNewBluressSupportKeepFov, 1);
        EXPECT_EQ(told(log.take()), (std::vector<std::string>{"INFO MODIFY_BLURLESS_SIMULATE is 3.000000",
                                                              (version == 4 ? "ERROR " : "INFO ") + summary}));
    }
    // The next request, for a sensor without the keys, does not inherit the izoom choice.
    vd_blurless_param_t other{};
    std::snprintf(other.frameInfo.sensorName, sizeof(other.frameInfo.sensorName), "OTHER");
    DIZJsonParser::removeJsonValue("VD_SUPPORT_IZOOM_PARAM", kSensor);
    getCustomJasonPara_v6(&other);
    EXPECT_EQ(gVdSupportIzoom_v6, 0);
    EXPECT_FLOAT_EQ(other.modifyBlurlessSimulate, 0.0f);
    EXPECT_EQ(other.isNewBluressSupportKeepFov, 0);
    EXPECT_FLOAT_EQ(other.movingPixelsRatioRejectionThreshold, 0.3f);
    EXPECT_EQ(other.localContrastEnhance, 0);
    EXPECT_FLOAT_EQ(other.localContrastSigma, 1.5f);
    // These two lines are common to versions 4, 5 and 6 and are reused below. A missing keep-FOV
    // key has no line of its own and shows as 0 in the summary.
    const std::vector<std::string> missing = {"INFO ENABLE_BLURLESS_2IPE not find, blurless+2ipe is disabled",
                                              "INFO MODIFY_BLURLESS_SIMULATE not find, usedefault value 0"};
    const std::string none = "jsonEnable2IPE:0,modifyBlurlessSimulate: 0.000000, isNewBluressSupportKeepFov is 0";
    std::vector<std::string> expected = missing;
    for (const char* line : {"INFO MOVING_PIXELS_RATIO_REJECTION_THRESHOLD not find, usedefault value 0.3f",
                             "INFO LOCAL_CONTRAST_ENHANCE not find, usedefault value 0",
                             "INFO LOCAL_CONTRAST_SIGMA not find, usedefault value 1.5f",
                             "INFO VD_SUPPORT_IZOOM not find, usedefault value false"})
        expected.push_back(line);
    expected.push_back("INFO " + none);
    EXPECT_EQ(told(log.take()), expected);
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        vd_blurless_param_t q{};
        std::snprintf(q.frameInfo.sensorName, sizeof(q.frameInfo.sensorName), "OTHER");
        (version == 4 ? getCustomJasonPara : getCustomJasonPara_v5)(&q);
        expected = missing;
        expected.push_back((version == 4 ? "ERROR " : "INFO ") + none);
        EXPECT_EQ(told(log.take()), expected);
    }
    // A key configured with no elements is missing, whatever word its address holds.
    ASSERT_EQ(DIZJsonParser::setJsonNoElements("ENABLE_BLURLESS_2IPE", kSensor, 7), 0);
    ASSERT_EQ(DIZJsonParser::setJsonNoElements("MODIFY_BLURLESS_SIMULATE", kSensor, 7), 0);
    vd_blurless_param_t bare{};
    std::snprintf(bare.frameInfo.sensorName, sizeof(bare.frameInfo.sensorName), "%s", kSensor);
    getCustomJasonPara_v5(&bare);
    EXPECT_EQ(bare.jsonEnable2IPE, 0);
    EXPECT_FLOAT_EQ(bare.modifyBlurlessSimulate, 0.0f);
    expected = missing;
    // The keep-FOV value is still 1, because that key was left in place for this sensor.
    expected.push_back("INFO jsonEnable2IPE:0,modifyBlurlessSimulate: 0.000000, isNewBluressSupportKeepFov is 1");
    EXPECT_EQ(told(log.take()), expected);
    // Without a record nothing is read.
    for (auto* read : {getCustomJasonPara, getCustomJasonPara_v5, getCustomJasonPara_v6}) {
        read(nullptr);
        EXPECT_EQ(told(log.take()), (std::vector<std::string>{"ERROR p_param:NULL"}));
    }
}

TEST(BlurlessTuning, BrightnessGainTables) {
    // Eight runs of eight equal gains per table, chosen by the ratio.
    const std::vector<float> above3 = {2.0f, 1.7f, 1.5f, 1.3f, 1.1f, 0.9f, 0.7f, 0.5f},
                             above2 = {1.8f, 1.6f, 1.4f, 1.2f, 1.1f, 0.9f, 0.8f, 0.7f},
                             above13 = {1.5f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f, 1.0f, 1.0f},
                             flat = std::vector<float>(8, 1.0f);
    struct Case {
        float ratio;
        int n;
        // A reference to one of the vectors above, which live until the end of the test and so
        // outlast the list of cases.
        const std::vector<float>& runs;
    };
    for (const Case& c : std::vector<Case>{{3.5f, 64, above3}, {3.0f, 16, above2}, {2.5f, 64, above2}, {2.5f, 8, above2},
                                           {2.0f, 64, above13}, {1.5f, 64, above13}, {1.3f, 64, flat},
                                           {std::nanf(""), 64, flat}}) {
        SCOPED_TRACE(std::to_string(c.ratio) + " " + std::to_string(c.n));
        // Two elements more than the table's 64, all preset to -1, so that a write past the
        // requested count is seen in the array instead of spoiling other memory.
        float out[66];
        std::fill(std::begin(out), std::end(out), -1.0f);
        getBrightnessAdj_v4(out, c.ratio, c.n);
        // Integer division gives the run: indexes 0 to 7 use the first gain, 8 to 15 the second.
        // With n = 16 just these two runs are written.
        for (int i = 0; i < c.n; ++i) ASSERT_FLOAT_EQ(out[i], c.runs[size_t(i / 8)]) << i;
        // The element right after the requested ones must keep its -1. With n = 64 that is index
        // 64, still inside the array.
        EXPECT_FLOAT_EQ(out[c.n], -1.0f);
    }
    for (int n : {65, 100}) {  // at most the table's 64
        SCOPED_TRACE(n);
        float out[66];
        std::fill(std::begin(out), std::end(out), -1.0f);
        // A request for 100 gains would overrun the 66 floats if it were taken literally. The last
        // gain written is at index 63, 0.7 for a ratio of 2.5, and index 64 stays untouched.
        getBrightnessAdj_v6(out, 2.5f, n);
        EXPECT_FLOAT_EQ(out[63], 0.7f);
        EXPECT_FLOAT_EQ(out[64], -1.0f);
    }
}

}  // namespace
