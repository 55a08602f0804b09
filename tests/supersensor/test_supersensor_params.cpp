// Super sensor parameters: the crop rules on the optical-zoom blob, the profile text and the
// copy-back layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "SupersensorFixture.h"

namespace {

using sstest::Entry;

// One row of the table: the entries and shifts go into the blob, `master`, `izoom`, `inW` and
// `inH` into the request, and the rest is the expected result.
struct CropCase {
    const char* name;
    std::vector<Entry> entries;
    int32_t hShift, vShift;
    int master, izoom, inW, inH;
    int32_t left, top, width, height;
    float zoom;
    const char* ratioLine;  // the in-sensor-zoom frame shape, or none
};

TEST(SupersensorCrop, RulesRatioClampAndAspectFit) {
    // Three rows worked through: rule P adds the shifts, 990 + 10 and 730 + 20, and halves 1000,
    // 750, 2000, 1500 because the input is 2000 wide against an active 4000. Rule Z takes a
    // quarter of the active size off the origin, so 2000 - 8000 / 4 = 0. In the clamp row the zoom
    // stays 4000 / 2000 = 2.0, from the width asked for and not from the 1000 left after the cut.
    const CropCase cases[] = {
        {"rule S", {{0, 1, 3, 0, {4000, 3000}, {1000, 750, 2000, 1500}, {}}}, 0, 0, 2, 0, 4000, 3000,
         1000, 750, 2000, 1500, 2.0f, nullptr},
        {"rule P with the shifts", {{0, 1, 2, 0, {4000, 3000}, {}, {990, 730, 2000, 1500}}}, 10, 20, 0, 0, 2000, 1500,
         500, 375, 1000, 750, 2.0f, nullptr},
        {"rule Z", {{0, 1, 0, 0, {8000, 6000}, {2000, 1500, 4000, 3000}, {}}}, 0, 0, 1, 1, 4000, 3000,
         0, 0, 4000, 3000, 1.0f, nullptr},
        {"camera 0 without in-sensor zoom takes rule S", {{0, 1, 0, 0, {8000, 6000}, {2000, 1500, 4000, 3000}, {}}},
         0, 0, 1, 0, 4000, 3000, 1000, 750, 2000, 1500, 2.0f, nullptr},
        // 16:9: height 2000 * 9 / 16 = 1125, top 300 + 187 - 375 = 112.
        {"16:9 row", {{0, 1, 0, 0, {8000, 6000}, {2500, 1800, 2000, 1500}, {}}}, 0, 0, 1, 1, 4000, 2250,
         500, 112, 2000, 1125, 2.0f, "resolutionRatio is 16:9 !"},
        // 1:1: left 0 + (4000 - 3000) / 2 - (3000 * 4 / 3 - 3000) / 2 = 0, then cut to 3000 wide.
        {"1:1 row", {{0, 1, 0, 0, {8000, 6000}, {2000, 1500, 4000, 3000}, {}}}, 0, 0, 1, 1, 3000, 3000,
         0, 0, 3000, 3000, 1.0f, "resolutionRatio is 1:1 !"},
        // Full size 2.2: height 4000 * 1818 / 4000 = 1818, top 591 - 650 held at 0; fitted to 4400 / (2000 / 1818).
        {"full-size row", {{0, 1, 0, 0, {8000, 6000}, {2000, 1500, 4000, 3000}, {}}}, 0, 0, 1, 1, 4400, 2000,
         0, 0, 3999, 1818, 1.0f, "resolutionRatio is fullsize!"},
        // Cut at the right edge to 1000 wide, then fitted to the frame's 4:3.
        {"clamp then aspect fit", {{0, 1, 3, 0, {4000, 3000}, {3000, 0, 2000, 3000}, {}}}, 0, 0, 2, 0, 4000, 3000,
         3000, 0, 1000, 750, 2.0f, nullptr},
        {"an entry without an active size is passed over",
         {{0, 1, 3, 0, {0, 0}, {1000, 750, 2000, 1500}, {}}, {2, 1, 3, 0, {4000, 3000}, {0, 0, 2000, 1500}, {}}}, 0, 0,
         2, 0, 4000, 3000, 0, 0, 2000, 1500, 2.0f, nullptr},
        {"no entry matches", {{0, 1, 3, 0, {4000, 3000}, {1000, 750, 2000, 1500}, {}}}, 0, 0, 0, 0, 4000, 3000,
         0, 0, 0, 0, 1.0f, nullptr},
    };
    LogMasksOn masks;
    for (const CropCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> b = sstest::blob(c.entries, c.hShift, c.vShift);
        android::OpticalZoomInfo info{};
        ASSERT_TRUE(android::supersensor::readOpticalZoom(b.data(), b.size(), info));
        EXPECT_TRUE(info.valid);
        android::vimo_supersensor_param_t p{};
        p.input_width = c.inW;
        p.input_height = c.inH;
        p.master_pipeline = c.master;
        p.izoom_snapshot = c.izoom;
        // Created after `readOpticalZoom`, so the counts below belong to `selectCrop` alone.
        LogCapture log;
        android::supersensor::selectCrop(info, 0, p);
        // Comparing the four numbers as one vector prints the whole rectangle on a mismatch, not
        // just the first wrong side.
        EXPECT_EQ(std::vector<int32_t>({p.crop_left, p.crop_top, p.crop_width, p.crop_height}),
                  std::vector<int32_t>({c.left, c.top, c.width, c.height}));
        EXPECT_FLOAT_EQ(p.zoom_ratio, c.zoom);
        const std::vector<LogLine> lines = log.take();
        // Entry 0 is always visited and logged, with the request's camera id and the shifts
        // (empty entries may repeat a line of zeros).
        const android::OpticalZoomEntry& e = info.entries[0];
        // The blob's sizes and crops are unsigned; the cast gives the signed text that the log
        // lines are matched against.
        auto n = [](uint32_t v) { return std::to_string(int(v)); };
        for (const std::string& line :
             {"cameraId:" + std::to_string(e.cameraId) + " role:0, masterCameraId:" + std::to_string(e.masterCameraId) +
                  ", activeArraySize:" + n(e.activeSize[0]) + "x" + n(e.activeSize[1]),
              "snapshotCropRegion: left_" + n(e.snapshotCrop[0]) + ", top_" + n(e.snapshotCrop[1]) + ", width_" +
                  n(e.snapshotCrop[2]) + ", height_" + n(e.snapshotCrop[3]) + ".",
              "pipelineCropRegion: left_" + n(e.pipelineCrop[0]) + ", top_" + n(e.pipelineCrop[1]) + ", width_" +
                  n(e.pipelineCrop[2]) + ", height_" + n(e.pipelineCrop[3]) + "."})
            EXPECT_GE(linesAt(lines, "INFO", line), 1u) << line;
        EXPECT_GE(linesAt(lines, "INFO", "outputShiftSnapshot: horizonalShift_" + std::to_string(c.hShift) +
                                             ", verticalShift_" + std::to_string(c.vShift) + "."),
                  1u);
        // All three ratio lines are looked for in each row: the expected one must appear exactly
        // once and the others not at all. The null test has to come before `strcmp`, which may not
        // be given a null pointer.
        for (const char* line : {"resolutionRatio is 1:1 !", "resolutionRatio is 16:9 !", "resolutionRatio is fullsize!"})
            EXPECT_EQ(linesAt(lines, "", line), c.ratioLine != nullptr && std::strcmp(c.ratioLine, line) == 0 ? 1u : 0u)
                << line;
    }
}

// The return value and `info.valid` are separate answers: a blob can be read successfully and
// still yield no valid entry.
TEST(SupersensorCrop, BlobReadAsFarAsItHolds) {
    // The leading 1 is the slot the entry is written to, which is why the values are looked up in
    // `info.entries[1]` below.
    const Entry e{1, 1, 3, 0, {4000, 3000}, {1, 2, 3, 4}, {}};
    // Entry 1 lies past the end of a one-entry blob: it is not read.
    std::vector<uint8_t> b = sstest::blob({e}, 0, 0, android::OpticalZoomInfo::kEntryBytes);
    android::OpticalZoomInfo info{};
    ASSERT_TRUE(android::supersensor::readOpticalZoom(b.data(), b.size(), info));
    EXPECT_FALSE(info.valid);
    // Long enough to hold slot 1 this time, so the same entry now makes the info valid and the
    // shifts come back as well.
    b = sstest::blob({e}, 5, 6, android::OpticalZoomInfo::kEntryBytes + 412);
    ASSERT_TRUE(android::supersensor::readOpticalZoom(b.data(), b.size(), info));
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.horizontalShift, 5);
    EXPECT_EQ(info.entries[1].snapshotCrop[3], 4u);
    EXPECT_EQ(info.entries[1].activeSize[0], 4000u);
    // Refused outright, unlike the one-entry blob above, which returned true and only left `valid`
    // false.
    EXPECT_FALSE(android::supersensor::readOpticalZoom(b.data(), 15, info));
    EXPECT_FALSE(android::supersensor::readOpticalZoom(nullptr, 0, info));
}

// Values: profile id, deepFilter, then all negative unless set.
std::vector<float> profileValues(std::initializer_list<std::pair<int, float>> set) {
    // A value of -1 keeps its key out of the text, so a row that sets nothing yields just
    // `deepFilter=1`.
    std::vector<float> v(android::JsonParamsupersensor::kValues, -1.0f);
    v[0] = 7;
    v[1] = 1;
    // Applied last, so a row may override the id or `deepFilter` too. The index is not checked and
    // must stay below `kValues`.
    for (auto [i, x] : set) v[size_t(i)] = x;
    return v;
}

TEST(SupersensorProfile, TextFromTheJsonEntry) {
    // Integer keys print without decimals and floats with two. An array is printed whole once its
    // first value is not negative, even if the rest are -1. In the last row -0.5 truncates to 0,
    // which is no longer negative, so `deepFilterLeak=0` appears. With `deepFilter` alone there is
    // no closing semicolon.
    struct Case {
        const char* name;
        std::vector<float> values;
        const char* text;
    } cases[] = {
        {"the example", profileValues({{2, 1}, {4, 0}, {6, 1.0f}, {14, 2.8f}, {15, 1.6f}, {16, 1.2f}, {17, 1.0f}}),
         "deepFilter=1;preciseAlignment=1;movFiltAdd=0;sharpen=1.00;deepFilterYMul=2.80,1.60,1.20,1.00;"},
        {"only deepFilter", profileValues({}), "deepFilter=1"},
        {"an int truncated toward zero; two arrays", profileValues({{3, -0.5f}, {10, 0}, {55, 0.25f}}),
         "deepFilter=1;deepFilterLeak=0;deepSharpen=0.00,-1.00,-1.00,-1.00;"
         "srIsoScale=0.25,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android::JsonParamsupersensor json{};
        // Copies the full array, so the vector must hold `kValues` floats; `profileValues`
        // guarantees that.
        std::memcpy(json.values, c.values.data(), sizeof(json.values));
        char text[android::kSupersensorProfileBytes] = {0};
        int id = 0;
        EXPECT_EQ(android::populateJsonToDIZData(json, &id, text), 0);
        EXPECT_EQ(id, 7);
        EXPECT_STREQ(text, c.text);
    }
    // Values so large that the text would not fit 1024 bytes: refused.
    std::vector<float> huge(android::JsonParamsupersensor::kValues, 3.0e38f);
    android::JsonParamsupersensor json{};
    std::memcpy(json.values, huge.data(), sizeof(json.values));
    char text[android::kSupersensorProfileBytes] = {0};
    int id = 0;
    EXPECT_EQ(android::populateJsonToDIZData(json, &id, text), -1);
    // A refused profile must leave no partial text for the caller to pick up.
    EXPECT_STREQ(text, "");
}

TEST(SupersensorProfile, JsonEntryOrTheDefault) {
    // The parser's values outlive a test, so they are cleared here and again at the end to keep
    // the cases independent of test order.
    DIZJsonParser::clearJsonValues();
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    // Calls the function and settles ownership of the profile, handing back a copy of the text and
    // the id.
    auto paras = [](const char* sensor, int izoom, std::string& text) {
        char* profile = nullptr;
        int id = 0;
        android::supersensorGetAlgoParas(sensor, izoom, &profile, &id);
        text = profile;
        // The pointer is compared, not the text: the built-in default is shared and must not be
        // deleted, while any other profile is a `new[]` array owned by the caller. Its trace
        // record is taken off before the memory goes, which keeps the outstanding count balanced.
        if (profile != android::profileStrDefault) {
            DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(profile));
            delete[] profile;
        }
        return id;
    };
    const std::string kDefault =
        "deepFilter=1;preciseAlignment=1;deepFilterLeak=1;movFiltAdd=0;sharpen=1.0;srMul=1.0;filterMul=0.7;"
        "grainStrength=0.3;deepFilterYMul=2.8,1.6,1.2,1.0;deepFilterUVMul=1.4,1.2,0.9,1.0;"
        "sensitivityScale=0.4,0.5,0.7,0.7,0.7,0.6,0.7,1.0,1.2,1.2,1.3,1.4;"
        "srIsoScale=0.8,0.8,0.8,0.8,0.8,0.8,0.8,0.8,0.5,0.3,0.3,0.3;"
        "sharpenIsoScale=1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0;";
    std::string text;
    // With no JSON loaded the default text comes with its own id, 1208.
    EXPECT_EQ(paras("s5k3p9", 0, text), 1208);
    EXPECT_EQ(text, kDefault);

    // The two leading numbers plus -1 for index 2 onwards make exactly `kValues` numbers, the
    // length the profile needs.
    std::string full = "[9, 2";
    for (int i = 2; i < android::JsonParamsupersensor::kValues; ++i) full += ", -1";
    // The key ending in `.izoom` answers `izoom` 1 and the plain key answers 0, so one load covers
    // both the accepted and the too short entry.
    DIZJsonParser::loadJsonString(R"({"sensors": {"s5k3p9": {"com.tavro.diz.params.supersensor.izoom": )" + full +
                                  R"(], "com.tavro.diz.params.supersensor": [9, 2, 1]}}})");
    EXPECT_EQ(paras("s5k3p9", 1, text), 9);
    EXPECT_EQ(text, "deepFilter=2");
    // An entry of three values is too short for the profile: the default.
    EXPECT_EQ(paras("s5k3p9", 0, text), 1208);
    EXPECT_EQ(text, kDefault);
    // Only the call that used the JSON entry allocated a profile, and the lambda has freed it.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
    DIZJsonParser::clearJsonValues();
}

TEST(SupersensorParams, SuffixTagAndCopyBack) {
    char tag[android::kSupersensorSuffixBytes];
    android::supersensorGetAlgoSuffixTag("imx766", 1, tag);
    EXPECT_STREQ(tag, "imx766_izoom");
    android::supersensorGetAlgoSuffixTag("imx766", 0, tag);
    EXPECT_STREQ(tag, "imx766_bin");
    // Longer than the tag can take: the name is cut to 31 characters, and the suffix is still
    // appended whole.
    const std::string longName(40, 'n');
    android::supersensorGetAlgoSuffixTag(longName.c_str(), 1, tag);
    EXPECT_EQ(std::string(tag), std::string(31, 'n') + "_izoom");

    // 4 x 2 luma and one chroma row packed, into a stride of 6 and a scanline of 3.
    const uint8_t src[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Three luma scanlines plus one chroma row of 6 bytes each; chroma therefore starts at 3 * 6 =
    // 18, not right after the two luma rows in use.
    uint8_t dst[6 * 4];
    // The fill value does not occur in `src`, so any write into the padding shows up in the
    // comparison.
    std::memset(dst, 0xEE, sizeof(dst));
    android::supersensorCrop2padding(src, dst, 4, 2, 6, 3);
    const uint8_t expect[24] = {1, 2, 3, 4, 0xEE, 0xEE, 5, 6, 7, 8, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                9, 10, 11, 12, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(dst, expect, sizeof(dst)), 0);
}

}  // namespace
