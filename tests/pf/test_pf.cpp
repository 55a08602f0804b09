// Automatic correction, generation 0, on the stand-in engine: the scene preset, the statistics and
// rules, the tuning record and sensor names, the faces scaled to the capture, the engine call, the
// dumps and the binding failures.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BlurlessTestSupport.h"
#include "PfFixture.h"
#include "DirFiles.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "pf/VimoPf.h"
#include "standin_root.h"

namespace {

using android::AlgoProcessData;
using android::PFCIMAGE;
using android::pf_param_t;
using blurlesstest::Entry;

// The name without ".so", as the journal calls take it. Paths to the library file spell out the
// suffix themselves.
constexpr const char* kPfLib = "libPerfectlyClearCrux";
using pftest::kH;
using pftest::kW;

// The boxes are in the coordinates of the fdW x fdH frame. The default 32 x 24 is half the 64 x 48
// capture on each side, so a box 2 2 6 5 reaches the engine as 4 4 12 10.
blurlesstest::Entry pfFaces(const std::vector<blurlesstest::FaceRect>& faces, int fdW = 32, int fdH = 24,
                            int32_t count = -1) {
    return pftest::faces(faces, fdW, fdH, count);
}

// A tuning record of 2908 words: the built-in default set everywhere, configuration c's rows
// marked by iMaxStrength 10 + c, or configuration 0's portrait row as given; limits 4096 x 3072,
// EstimateTime 1000998 (its first report, 500999, shows each term of the estimate).
std::string tuningJson(int cfgNum, size_t words = 2908, const std::vector<int>& portrait = {}) {
    // The layout is one count word, two rows of 22 words (1 to 22 and 23 to 44), then 10
    // configurations of 13 presets of 22 words from word 45. 45 + 2860 is 2905, where the three
    // limits follow, which makes 2908.
    std::vector<int> v(words, 0);
    const int row[22] = {1, 0, 0, 50, 1, 1, 0, 12, 1, 93, 1, 1, 10, 0, 1, 1, 0, 0, 0, 12, 0, 0};
    // A record too short for the count and the two leading rows stays all zero, so the fixed
    // indices below cannot run past the vector.
    if (words > 45) {
        v[0] = cfgNum;
        for (int i = 0; i < 22; ++i) v[1 + i] = v[23 + i] = row[i];
        // Example: configuration 2, preset 3 starts at 45 + (2 * 13 + 3) * 22 = 683, and its word
        // 3, at 686, becomes 12. The bound check lets a shortened record end in the middle of the
        // table.
        for (int c = 0; c < 10; ++c)
            for (int p = 0; p < 13; ++p)
                for (int i = 0; i < 22; ++i)
                    if (45 + (c * 13 + p) * 22 + i < int(words)) v[45 + (c * 13 + p) * 22 + i] = i == 3 ? 10 + c : row[i];
        // Preset 3 of configuration 0 begins at word 111. This comes after the loop so that the
        // given row replaces the marked one; the caller must ask for enough words to hold it.
        for (size_t i = 0; i < portrait.size(); ++i) v[45 + 3 * 22 + i] = portrait[i];
        // Only a full record has room for the limits, so one of 2907 words goes without them.
        if (words == 2908) v[2905] = 4096, v[2906] = 3072, v[2907] = 1000998;
    }
    std::ostringstream s;
    s << "{\"com.tavro.diz.params.pf\": [";
    for (size_t i = 0; i < v.size(); ++i) s << (i ? "," : "") << v[i];
    s << "]}";
    return s.str();
}

class PfTest : public pftest::PfFixture {
protected:
    PfTest() : PfFixture(kPfLib) {}
    // TearDown calls this before it compares the native memory total, so a test may end while
    // still registered.
    void unregisterAll() override { android::pfUnregister(nullptr); }
    // One process with the dumps on (the property flag stays set); the dump folder.
    static std::string processDumped(AlgoProcessData& pd) {
        // Not reset here: the flag stays on for later calls in the same test until TearDown clears
        // it.
        g_PropEnableFlag = true;
        property_set("persist.camera.debug.pf.dump", "1");
        // The folder is made before the process call. With -p the command also succeeds when an
        // earlier call already made it.
        const std::string path = dizfs::devicePath(android::DIZDump::getDumpPath() + "pfdump");
        EXPECT_EQ(std::system(("mkdir -p " + path).c_str()), 0);
        EXPECT_EQ(android::pfProcess(&pd), 0);
        // Clearing the property ends the dumps again although the flag stays set, so a later
        // process call writes no further files.
        property_set("persist.camera.debug.pf.dump", "");
        return path;
    }
    // The text record in the folder, "" when there is none.
    static std::string dumpedText(const std::string& path) {
        // The length check comes first because size() - 4 would wrap around for a shorter name.
        // The first .txt found is returned, so an older record must be removed before a new dump
        // is read.
        for (const std::string& f : testutil::dirFiles(path))
            if (f.size() > 4 && f.compare(f.size() - 4, 4, ".txt") == 0) {
                std::ifstream in(path + "/" + f);
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return "";
    }
};

// Each row runs through both generations with the same scene, face area, HDR scope, lux and colour
// temperature. They part where their limits differ: scene 9 at lux 250 and 5000 K is lowlight (1)
// for generation 0 and normal (0) for the other.
TEST(PfScene, PresetFromSceneFaceAndLight) {
    struct Case {
        int scene, area, hdr;
        float lux;
        int cct, v0, v1;
    };
    const Case cases[] = {
        {1, 100, 10, 100.0f, 5000, 6, 6},   {0, 100, 10, 100.0f, 5000, 3, 3},  {22, 100, 30, 500.0f, 1000, 6, 6},
        {22, 0, 30, 500.0f, 1000, 8, 8},    {9, 0, 5, 250.0f, 3000, 1, 11},    {9, 0, 5, 250.0f, 5000, 1, 0},
        {0, 100, 0, 380.0f, 5000, 3, 3},    {0, 100, 20, 100.0f, 5000, 3, 3},  {0, 100, 21, 100.0f, 5000, 7, 7},
        {0, 0, 13, 0.0f, 0, 2, 2},          {0, 0, 12, 341.0f, 5000, 5, 5},    {11, 100, 0, 100.0f, 1000, 11, 11},
        {2, 0, 0, 0.0f, 0, 12, 12},         {2, 100, 0, 381.0f, 0, 6, 6},      {7, 0, 0, 0.0f, 0, 10, 10},
        {8, 0, 0, 0.0f, 0, 9, 9},           {23, 100, 0, 0.0f, 0, 3, 3},       {12, 0, 0, 0.0f, 0, 5, 5},
        {15, 0, 0, 0.0f, 0, 4, 4},          {15, 100, 0, 0.0f, 3000, 3, 11},   {19, 0, 0, 0.0f, 0, 2, 2},
        {-3, 0, 0, 0.0f, 9000, 0, 0},       {40, 100, 0, 0.0f, 9000, 3, 3},
        // The limits themselves do not pass: lux 340, the bright lux of each generation, 2500 K.
        {0, 0, 12, 340.0f, 5000, 1, 1},     {0, 0, 0, 200.0f, 5000, 0, 0},     {0, 0, 0, 300.0f, 5000, 1, 0},
        {0, 0, 0, 0.0f, 2500, 0, 11},       {0, 100, 0, 0.0f, 2500, 3, 11},    {2, 100, 0, 380.0f, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << " area " << c.area << " lux " << c.lux);
        EXPECT_EQ(pf_scene_detect(c.scene, c.area, c.hdr, c.lux, c.cct), c.v0);
        // The same inputs under the other set of limits. In the rows at 250 lux, 300 lux or a low
        // colour temperature the two results may differ, so each has its own expected column.
        EXPECT_EQ(android::pf::sceneDetect(c.scene, c.area, c.hdr, c.lux, c.cct, android::pf::kV1Limits), c.v1);
    }
    // The names the dumps carry, one per preset; any other value is "normal".
    const char* const names[] = {"normal", "lowlight", "backlight", "portrait", "sunset", "night", "lowlight_portrait",
                                 "backlight_portrait", "flower", "plant", "gourmet", "low_colortemperature", "bluesky"};
    for (int p = 0; p < 13; ++p) EXPECT_STREQ(android::pf::presetName(p), names[p]) << p;
    // Both sides of the valid range 0 to 12 are tried, since the value is used to pick a name.
    EXPECT_STREQ(android::pf::presetName(13), "normal");
    EXPECT_STREQ(android::pf::presetName(-1), "normal");
}

// The tuning a library load starts from: configuration 0's row of each preset.
TEST(PfScene, BuiltInRowsOfConfigurationZero) {
    // Row p belongs to preset p, in the order of the preset names. Word 3 is iMaxStrength, word 12
    // the sharpen scale in hundredths and word 13 iStrength, so portrait (row 3) is held to 80 in
    // both strengths. Rows 11 and 12 differ only in word 16, iColorVibrancy, 5 against 8.
    const int32_t rows[13][22] = {
        {1, 1, 1, 100, 1, 1, 8, 12, 1, 93, 1, 1, 10, 100, 1, 1, 6, 0, 0, 12, 0, 0},
        {1, 1, 1, 100, 1, 1, 12, 12, 1, 93, 0, 1, 10, 100, 1, 1, 10, 0, 0, 12, 0, 0},
        {1, 1, 1, 100, 1, 1, 15, 12, 1, 85, 0, 1, 10, 100, 1, 1, 6, 0, 0, 12, 0, 0},
        {1, 1, 1, 80, 1, 1, 3, 12, 1, 93, 0, 1, 10, 80, 1, 0, 2, 0, 0, 12, 0, 0},
        {1, 1, 1, 100, 1, 1, 5, 20, 1, 93, 1, 1, 10, 100, 1, 1, 20, 0, 0, 12, 0, 0},
        {1, 1, 0, 60, 1, 1, 8, 12, 1, 70, 0, 1, 10, 60, 1, 1, 10, 0, 0, 12, 0, 0},
        {1, 1, 2, 100, 1, 1, 6, 12, 1, 93, 0, 1, 10, 100, 1, 0, 2, 0, 0, 12, 0, 0},
        {1, 1, 2, 80, 1, 1, 3, 12, 1, 93, 0, 1, 10, 100, 1, 0, 1, 0, 0, 12, 0, 0},
        {1, 1, 0, 50, 1, 1, 30, 12, 1, 90, 1, 1, 10, 50, 1, 1, 12, 0, 0, 12, 0, 0},
        {1, 1, 0, 50, 1, 1, 30, 12, 1, 93, 1, 1, 10, 50, 1, 1, 12, 0, 0, 12, 0, 0},
        {1, 1, 1, 100, 1, 1, 6, 12, 1, 90, 1, 1, 10, 100, 1, 1, 15, 0, 0, 12, 0, 0},
        {1, 1, 1, 100, 1, 1, 5, 12, 1, 90, 1, 1, 10, 100, 1, 1, 5, 1, 0, 12, 0, 1},
        {1, 1, 1, 100, 1, 1, 5, 12, 1, 90, 1, 1, 10, 100, 1, 1, 8, 1, 0, 12, 0, 1},
    };
    // The tuning is shared state that an earlier test may have replaced from JSON, so the built-in
    // rows are put back first.
    android::pf::reset();
    for (int p = 0; p < 13; ++p) {
        const int32_t* got = android::pf::state().tuning.PFParams[0][p];
        EXPECT_EQ(std::vector<int32_t>(got, got + 22), std::vector<int32_t>(rows[p], rows[p] + 22)) << p;
    }
}

TEST(PfScene, StatisticsAndTheRulesTheyDrive) {
    // Luma and chroma of an 8 x 8 image.
    std::vector<uint8_t> luma(64, 77), chroma(32, 130);
    // The image only points at the two vectors, so they must outlive it. Chroma has half the rows
    // of luma at the same row length, hence 32 bytes for 64.
    PFCIMAGE image;
    image.width = image.stride = 8;
    image.height = 8;
    image.luma = luma.data();
    image.chroma = chroma.data();
    int delta = -1, dark = -1;
    {
        // A flat plane is pure; columns of 0 and 80 (the sampled ones) spread 80 apart are not.
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(detectPureScene(&image, &delta, &dark), 1);
        std::vector<uint8_t> bars(64);
        for (size_t i = 0; i < bars.size(); ++i) bars[i] = uint8_t(i % 8 < 4 ? 0 : 80);
        // The copy shares the chroma pointer and replaces only the luma, so the flat image stays
        // usable for the checks further down.
        PFCIMAGE barred = image;
        barred.luma = bars.data();
        int barDelta = -1, barDark = -1;
        EXPECT_EQ(detectPureScene(&barred, &barDelta, &barDark), 0);
        EXPECT_EQ(barDelta, 80);
        const std::vector<LogLine> lines = log.take();
        // The spread is logged on both calls, but the error line belongs to the flat one alone.
        EXPECT_EQ(bodiesAt(lines, "INFO", "delta_threash "),
                  (std::vector<std::string>{"delta_threash :0", "delta_threash :80"}));
        EXPECT_EQ(linesAt(lines, "ERROR", "The scene is pure, not do PerfectClear!!!"), 1u);
    }
    {
        // A spread of 49 is still pure.
        LogMasksOn masks;
        LogCapture log;
        std::vector<uint8_t> bars(64);
        for (size_t i = 0; i < bars.size(); ++i) bars[i] = uint8_t(i % 8 < 4 ? 0 : 49);
        PFCIMAGE barred = image;
        barred.luma = bars.data();
        int barDelta = -1, barDark = -1;
        EXPECT_EQ(detectPureScene(&barred, &barDelta, &barDark), 1);
        EXPECT_EQ(barDelta, 49);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "The scene is pure, not do PerfectClear!!!"), 1u);
        // A missing image returns 0, not pure, unlike the empty image further down, which returns
        // 1.
        EXPECT_EQ(detectPureScene(nullptr, &barDelta, &barDark), 0);
    }
    // These still hold the results of the first call, because the calls since then wrote into
    // barDelta and barDark.
    EXPECT_EQ(delta, 0);
    EXPECT_EQ(dark, 77);
    float u = 0.0f;
    detectColor(&image, &u);
    EXPECT_FLOAT_EQ(u, 1.0f);
    // Byte 2 * 8 + 4 is one of four samples, columns 0 and 4 of chroma rows 0 and 2. With one of
    // them outside the bins the neutral share drops to 3 / 4.
    chroma[2 * 8 + 4] = 10;  // sample (column 4, second sampled row) outside the neutral bins
    detectColor(&image, &u);
    EXPECT_FLOAT_EQ(u, 0.75f);
    // The neutral bins are 128 to 132.
    for (const std::pair<int, float> c : {std::pair<int, float>{127, 0.0f}, {128, 1.0f}, {132, 1.0f}, {133, 0.0f}}) {
        std::vector<uint8_t> flat(32, uint8_t(c.first));
        PFCIMAGE plain = image;
        plain.chroma = flat.data();
        detectColor(&plain, &u);
        EXPECT_FLOAT_EQ(u, c.second) << c.first;
    }
    // A null output is accepted and ignored.
    detectColor(&image, nullptr);
    // A width of 3 is too narrow for a sample, so the share has nothing to divide by and becomes
    // NaN. The NAN row in the cases below shows that the avoid rule then does not fire.
    image.width = 3;
    detectColor(&image, &u);
    EXPECT_TRUE(std::isnan(u));
    // An image without size or planes counts as pure, with both outputs set to 0 rather than left
    // as they were.
    PFCIMAGE empty;
    EXPECT_EQ(detectPureScene(&empty, &delta, &dark), 1);
    EXPECT_EQ(delta, 0);
    EXPECT_EQ(dark, 0);

    using android::pf::Stats;
    // The automatic set is refused to normal from a spread of 90, to lowlight when the dark value
    // is 30 or less, and to the portrait presets 3 and 7 even at a spread of 10. Avoiding is a
    // separate decision, so a row can be neither or both.
    struct Case {
        int preset, delta, dark;
        float u, lux;
        bool eligible, avoided;
    };
    // Three ways lead to avoided: night with lux above 455, a spread below 50 with a dark value
    // above 30, or a high neutral share. The share must exceed 0.95 for spreads 51 to 119, while
    // the band 121 to 134 is tried with 0.995. Spreads of 50, 120 and 135 lie outside both bands.
    const Case cases[] = {
        {0, 89, 0, 0.0f, 0.0f, true, false},    {0, 90, 0, 0.0f, 0.0f, false, false},
        {1, 60, 30, 0.0f, 0.0f, false, false},  {1, 60, 31, 0.0f, 0.0f, true, false},
        {3, 10, 0, 0.0f, 0.0f, false, false},   {7, 10, 0, 0.0f, 0.0f, false, false},
        {5, 60, 40, 0.0f, 456.0f, true, true},  {5, 60, 40, 0.0f, 455.0f, true, false},
        {0, 60, 40, 0.96f, 0.0f, true, true},   {0, 60, 40, 0.95f, 0.0f, true, false},
        {0, 49, 31, 0.0f, 0.0f, true, true},    {0, 50, 31, 0.0f, 0.0f, true, false},
        {2, 120, 40, 1.0f, 0.0f, false, false}, {2, 130, 40, 0.995f, 0.0f, false, true},
        {2, 130, 40, NAN, 0.0f, false, false},  {0, 10, 30, 1.0f, 0.0f, true, false},
        {0, 50, 40, 1.0f, 0.0f, true, false},   // a spread of exactly 50 never avoids
        // The ends of both spread bands.
        {0, 51, 40, 0.96f, 0.0f, true, true},   {0, 119, 40, 0.96f, 0.0f, false, true},
        {2, 121, 40, 0.995f, 0.0f, false, true}, {2, 134, 40, 0.995f, 0.0f, false, true},
        {2, 135, 40, 0.995f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset << " delta " << c.delta << " dark " << c.dark);
        const Stats s{c.delta, c.dark, c.u};
        EXPECT_EQ(android::pf::autoEligible(c.preset, s), c.eligible);
        EXPECT_EQ(android::pf::avoid(c.preset, c.lux, s), c.avoided);
    }
    // The automatic values rise with the spread: 39 gives vibrancy 1, strength 5 and colour
    // vibrancy 1, while 60 gives 3, 11 and 2.
    const android::pf::AutoValues at60 = android::pf::autoValues(60), below = android::pf::autoValues(39);
    EXPECT_EQ((std::vector<int>{at60.vibrancy, at60.strength, at60.colorVibrancy}), (std::vector<int>{3, 11, 2}));
    EXPECT_EQ((std::vector<int>{below.vibrancy, below.strength, below.colorVibrancy}), (std::vector<int>{1, 5, 1}));
}

TEST(PfScene, FaceBorderStaysInsideThePlane) {
    std::vector<uint8_t> luma(16 * 16, 0);
    // Only the low byte of the colour reaches the plane, so 0x1ff paints 255.
    int color = 0x1ff;
    // The rectangle is left, top, right, bottom, drawn with a border 2 wide: the points (4, 4) and
    // (5, 5) are painted, while (8, 8) lies inside and stays 0.
    drawRect(luma.data(), 16, 16, android::PFCRECT{4, 4, 12, 12}, 2, &color);
    EXPECT_EQ(luma[4 * 16 + 4], 255);
    EXPECT_EQ(luma[4 * 16 + 5], 255);
    EXPECT_EQ(luma[5 * 16 + 5], 255);
    EXPECT_EQ(luma[8 * 16 + 8], 0);  // inside the border
    // Counted before the refused calls, so the comparisons with the earlier plane cannot pass
    // merely because nothing was ever drawn.
    size_t set = 0;
    for (uint8_t v : luma) set += v == 255;
    // A rectangle reaching the last row writes into it and not past it (the vector would catch it under asan).
    std::vector<uint8_t> before = luma;
    // A rectangle that does not fit is refused as a whole, not clipped: not even its upper edge,
    // which lies inside the plane, is painted.
    drawRect(luma.data(), 16, 16, android::PFCRECT{0, 0, 16, 17}, 2, &color);  // past the bottom: nothing
    EXPECT_EQ(luma, before);
    drawRect(luma.data(), 16, 16, android::PFCRECT{-4, 0, 8, 8}, 2, &color);  // before the plane: nothing
    EXPECT_EQ(luma, before);
    EXPECT_GT(set, 0u);
    drawRect(nullptr, 16, 16, android::PFCRECT{0, 0, 8, 8}, 2, &color);
}

// One scale serves both axes. 4000 / 640 is 6.25 and 3000 / 400 is 7.5, so 7.5 is used: left 100
// becomes 750, top 80 becomes 600 and a side of 64 becomes 480.
TEST(PfScene, FacesScaledFromTheDetectionFrame) {
    auto src = std::make_unique<android::PlatformFaceROIInfo>();
    auto dst = std::make_unique<android::PlatformFaceROIInfo>();
    // The count says 12 although only ten boxes are filled in; the tenth is checked below to show
    // that the scaling reaches the last of them.
    src->ROICount = 12;
    src->fdDimensionW = 640;
    src->fdDimensionH = 400;  // 6.25 across, 7.5 down: the larger scale is taken
    for (int i = 0; i < 10; ++i) src->faces[i] = {0, 0, 100, 80, 64, 64};
    // Landmarks are signed words. Copying the bytes keeps the sign of -8, which must scale to -60
    // and not as a huge unsigned number.
    int32_t points[2] = {8, -8};
    std::memcpy(&src->landmarks[0].x[0], points, sizeof(points));
    ASSERT_EQ(android::scaleFaceData2SnapshotSize(4000, 3000, src.get(), dst.get()), 0);
    EXPECT_EQ((std::vector<uint32_t>{dst->faces[9].left, dst->faces[9].top, dst->faces[9].width, dst->faces[9].height}),
              (std::vector<uint32_t>{750, 600, 480, 480}));
    std::memcpy(points, &dst->landmarks[0].x[0], sizeof(points));
    EXPECT_EQ(points[0], 60);
    EXPECT_EQ(points[1], -60);
    // The count is a signed word: a negative one names no face, none is scaled.
    src->ROICount = static_cast<uint32_t>(-1);
    // The call still succeeds and fills the destination, but with the boxes as they stood: left
    // 100 and width 64 without the factor 7.5.
    ASSERT_EQ(android::scaleFaceData2SnapshotSize(4000, 3000, src.get(), dst.get()), 0);
    EXPECT_EQ((std::vector<uint32_t>{dst->faces[0].left, dst->faces[0].width}), (std::vector<uint32_t>{100, 64}));
    // A missing record on either side is refused, the other left as it is.
    dst->ROICount = 99;
    EXPECT_EQ(android::scaleFaceData2SnapshotSize(4000, 3000, src.get(), nullptr), -1);
    EXPECT_EQ(android::scaleFaceData2SnapshotSize(4000, 3000, nullptr, dst.get()), -1);
    EXPECT_EQ(dst->ROICount, 99u);
    src->fdDimensionW = 0;
    EXPECT_EQ(android::scaleFaceData2SnapshotSize(4000, 3000, src.get(), dst.get()), -1);
    EXPECT_EQ(dst->ROICount, 99u);
}

// Each side of the detection frame is a divisor of the scale, so a zero on either one must be
// refused before the division. With both zero the error is still logged once.
TEST(PfScene, ZeroDetectionFrameSideIsLoggedAndLeavesTheDestination) {
    auto src = std::make_unique<android::PlatformFaceROIInfo>();
    auto dst = std::make_unique<android::PlatformFaceROIInfo>();
    src->ROICount = 1;
    src->faces[0] = {40, 30, 100, 80, 64, 64};
    for (const std::pair<uint32_t, uint32_t>& frame : {std::pair<uint32_t, uint32_t>{0, 400}, {640, 0}, {0, 0}}) {
        src->fdDimensionW = frame.first;
        src->fdDimensionH = frame.second;
        // Set again in each pass, so a write by any of the three calls would be seen.
        dst->ROICount = 7;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(android::scaleFaceData2SnapshotSize(4000, 3000, src.get(), dst.get()), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "fdDimension is 0!"), 1u) << frame.first << "x" << frame.second;
        EXPECT_EQ(dst->ROICount, 7u);
    }
}

// No JSON is loaded, so registering keeps the built-in tuning with its single configuration and
// finds no list of sensor names. Processing then has no match for S5KJN1 and falls back to the
// default set.
TEST_F(PfTest, BuiltInRecordsTakeTheDefaultSetAndTheEngineCorrects) {
    AlgoProcessData& pd = request({blurlesstest::sensorName("S5KJN1")});
    LogCapture log;
    // A host that leaves the outputs of a missing key as they were: the size read is still 0.
    DIZJsonParser::setKeepOutputsOnMiss(true);
    ASSERT_EQ(android::pfRegister(&pd), 0);
    DIZJsonParser::setKeepOutputsOnMiss(false);
    const std::vector<LogLine> registered = log.take();
    for (const char* line : {"PF count: 0, (sizeof(JsonParamsPF) / sizeof(int32)): 2908", "ParamCfgNum: 1",
                             "default cfg: 1 0 0 50 1 1 0 12 1 93 1 1 10 0 1 1 0 0 0 12 0 0",
                             "normal: 1 1 1 100 1 1 8 12 1 93 1 1 10 100 1 1 6 0 0 12 0 0",
                             "inputStrideMax: 4096, inputScanlineMax: 4096, EstimateTime: 500"})
        EXPECT_EQ(linesAt(registered, "INFO", line), 1u) << line;
    // With no names in the JSON, none may be printed.
    EXPECT_EQ(bodiesAt(registered, "INFO", "sensorName["), std::vector<std::string>{});
    EXPECT_EQ(linesAt(registered, "INFO", "pfRegister E param:" + pointerText(&pd)), 1u);
    // The rows of the one configuration in use.
    EXPECT_EQ(bodiesAt(registered, "INFO", "bluesky: "),
              std::vector<std::string>{"bluesky: 1 1 1 100 1 1 5 12 1 90 1 1 10 100 1 1 8 1 0 12 0 1"});
    ASSERT_EQ(android::pfProcess(&pd), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "mFDFaceOriSize is null"), 1u);
    // "found: 0" goes with index 0, so the index alone does not tell that the name was missing;
    // the default set is taken because of the flag.
    EXPECT_EQ(linesAt(lines, "INFO", "algoParam->sensorName: S5KJN1, curParamIdx: 0, found: 0"), 1u);
    // Spread 88 on the ramp, preset normal: the automatic set, iStrength from the spread.
    EXPECT_EQ(corrected(), "correct 64x48 stride 64 format 8 reserved 0 enable 1 strength 8 preset 0 faces 0 (0,0,0,0)")
        << testing::PrintToString(standintest::journal(kPfLib));
    // Max 50, black 12, contrast 93 and denoise 12 come from the default set, and its sharpen word
    // 10 becomes 0.1. Vibrancy and colour are 0 in that set, so 2 and 1 show that the automatic
    // values replaced them.
    EXPECT_EQ(lastParams(), "params max 50 black 12 contrast 93 mode 1 sharpen 0.1 denoise 12 vibrancy 2 colour 1");
    EXPECT_FALSE(imageUnchanged());
    // Every lock taken on the input during the call has been released.
    EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[0].imageBuffer), 0);
    // The three entries are kept under their names, also past the unregistration.
    void* lib = dlopen(dizfs::devicePath("/odm/lib64/libPerfectlyClearCrux.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already loaded, which shows that the
    // registration holds it. The handle adds a reference, so it is closed again before the
    // unregistration is tested.
    ASSERT_NE(lib, nullptr);
    const std::vector<void*> bound = {dlsym(lib, "PFC_SetParam"), dlsym(lib, "PFC_AutoCorrectPreset"),
                                      dlsym(lib, "PFC_AutoCorrect")};
    dlclose(lib);
    // Cleared after the test's own dlclose, so the single one counted below comes from
    // pfUnregister.
    standin_journal_clear(kPfLib);
    ASSERT_EQ(android::pfUnregister(&pd), 0);
    EXPECT_EQ(standintest::journalCount(kPfLib, "dlclose"), 1u);
    EXPECT_EQ(linesAt(log.take(), "INFO", "  pfUnregister end! param:" + pointerText(&pd)), 1u);
    // Only the addresses are compared. The library has been closed by now, so calling through
    // these pointers would no longer be valid.
    EXPECT_EQ((std::vector<void*>{android::set, android::preset, reinterpret_cast<void*>(android::corr)}), bound);
}

// The engine is left out only when the AE compensation is non-zero and there is no face. Either a
// face or a compensation of 0 is enough for it to run, and the process call returns 0 in each
// case.
TEST_F(PfTest, EngineSkippedForAeCompensationWithoutFaces) {
    struct Case {
        std::vector<Entry> meta;
        bool runs;
    };
    const Case cases[] = {
        {{blurlesstest::vendorInt("com.tavro.pf.AECompensation", 2)}, false},
        {{blurlesstest::vendorInt("com.tavro.pf.AECompensation", 2), pfFaces({{2, 2, 6, 5}})}, true},
        {{blurlesstest::vendorInt("com.tavro.pf.AECompensation", 0)}, true},
    };
    for (const Case& c : cases) {
        // request replaces the capture held by the fixture, so the reference from the previous
        // pass must not be used any more.
        AlgoProcessData& pd = request(c.meta);
        // Registers again without an unregister in between. TearDown unregisters once, and the
        // native memory total must still match.
        ASSERT_EQ(android::pfRegister(&pd), 0);
        // Without this, the correct line of an earlier pass would be taken for one of a pass in
        // which the engine was skipped.
        standin_journal_clear(kPfLib);
        ASSERT_EQ(android::pfProcess(&pd), 0);
        EXPECT_EQ(!corrected().empty(), c.runs);
        if (!c.runs) EXPECT_TRUE(imageUnchanged());
    }
}

TEST_F(PfTest, FacesAndLightChooseThePresetAndTheAvoidRuleSwitchesTheEngineOff) {
    // Faces on a 32 x 24 frame, doubled on the 64 x 48 capture: a portrait never takes the automatic set.
    AlgoProcessData& pd = request({pfFaces({{2, 2, 6, 5}, {20, 10, 8, 8}}),
                                   blurlesstest::vendorFloat("com.tavro.rawhdr.isp.luxindex", 100.0f),
                                   blurlesstest::vendorInt("com.tavro.pf.colortemperature", 5000)});
    ASSERT_EQ(android::pfRegister(&pd), 0);
    LogCapture log;
    ASSERT_EQ(android::pfProcess(&pd), 0);
    // Strength 0 is the default set's own value, which shows that no automatic strength was
    // applied to the portrait. The journal names the first box, 2 2 6 5 doubled.
    EXPECT_EQ(corrected(), "correct 64x48 stride 64 format 8 reserved 0 enable 1 strength 0 preset 3 faces 2 (4,4,12,10)");
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(bodiesAt(lines, "INFO", "faceNO:"),
              (std::vector<std::string>{"faceNO:0 : before:2 2 6 5 after:4 4 12 10 !",
                                        "faceNO:1 : before:20 10 8 8 after:40 20 16 16 !"}));
    EXPECT_EQ(bodiesAt(lines, "INFO", "PF NumFaces:"),
              (std::vector<std::string>{"PF NumFaces:0, WXH : 4X4 TXL::12X10", "PF NumFaces:1, WXH : 40X20 TXL::16X16"}));
    EXPECT_EQ(linesAt(lines, "INFO", "paramslocal paramslocal->scenetype=3"), 1u);
    // Night with lux above 455 is avoided: the engine still runs (AE compensation 0), switched off.
    AlgoProcessData& night = request({blurlesstest::vendorFloat("com.tavro.rawhdr.isp.luxindex", 456.0f),
                                      blurlesstest::vendorInt("com.tavro.pf.colortemperature", 5000)});
    // The registration made with the first request serves this one too.
    ASSERT_EQ(android::pfProcess(&night), 0);
    // Enable is 0 while strength is 8: the automatic set is still computed for night, and the
    // avoid rule only clears the enable field.
    EXPECT_EQ(corrected(), "correct 64x48 stride 64 format 8 reserved 0 enable 0 strength 8 preset 5 faces 0 (0,0,0,0)");
    EXPECT_TRUE(imageUnchanged());
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "paramslocal paramslocal->scenetype=5"), 1u);
    EXPECT_EQ(bodiesAt(lines, "INFO", "PF NumFaces:"), std::vector<std::string>{});
}

// A padded capture (56 x 40, rows of 64 bytes) with one face: the lines of one call carry the
// record's size, not the row pitch; each absent tag is reported.
TEST_F(PfTest, LinesOfOneCallCarryTheRecordGeometry) {
    // The default layout is process-wide. It is changed just for the making of this capture and
    // put back at once, so that later captures are not padded.
    DizHostLayoutConfig padded;
    padded.strideAlign = 64;
    const DizHostLayoutConfig before = DizHostBuffers::defaultLayout();
    DizHostBuffers::setDefaultLayout(padded);
    const blurlesstest::Pixels pixels = pftest::ramp(56, 40);
    std::vector<blurlesstest::FrameSpec> frames(1);
    frames[0].pixels = pixels;
    // Built directly instead of through request, which would add a colour temperature tag; its
    // absence has to be reported here.
    burst_ = std::make_unique<blurlesstest::Burst>(frames, 17, std::vector<Entry>{pfFaces({{3, 2, 6, 5}}, 28, 20)});
    DizHostBuffers::setDefaultLayout(before);
    AlgoProcessData& pd = burst_->pd();
    DizHostBufferLayout l{};
    ASSERT_TRUE(DizHostBuffers::layout(pd.dizInputBuff[0].imageBuffer, &l));
    // Confirms that the pitch of 64 really differs from the width of 56. Otherwise the lines below
    // could not show which of the two was logged.
    ASSERT_EQ(l.planes[0].rowStride, 64u);
    ASSERT_EQ(android::pfRegister(&pd), 0);
    LogCapture log;
    ASSERT_EQ(android::pfProcess(&pd), 0);
    const std::vector<LogLine> lines = log.take();
    // In the order of the call. The face frame of 28 x 20 is half the capture, so the box 3 2 6 5
    // appears as 6 4 12 10.
    const std::vector<std::string> expected = {"pf_process E ",
                                               "pf_dump_on_1_off_0=0",
                                               "getAlgoParamsLocal E ",
                                               "inputwidth: 56, inputHeight: 40",
                                               "faceNO:0 : before:3 2 6 5 after:6 4 12 10 !",
                                               "PF NumFaces:0, WXH : 6X4 TXL::12X10",
                                               "  image width: 56,  image height: 40",
                                               "in corr",
                                               "out corr"};
    // Other INFO lines are passed over, but the kept ones stay in order and repeats are kept too,
    // so a swapped, doubled or absent line makes the lists differ.
    std::vector<std::string> seen;
    for (const std::string& m : bodiesAt(lines, "INFO"))
        if (std::find(expected.begin(), expected.end(), m) != expected.end()) seen.push_back(m);
    EXPECT_EQ(seen, expected);
    // The two plane addresses and the engine's NV21 format.
    const std::regex planesLine("ps_buff 0x[0-9a-f]+ x 0x[0-9a-f]+ image format: 8");
    const std::vector<std::string> bodies = bodiesAt(lines, "INFO");
    // The addresses change from run to run, so the whole line is matched by pattern and must occur
    // once.
    EXPECT_EQ(std::count_if(bodies.begin(), bodies.end(), [&](const std::string& m) { return std::regex_match(m, planesLine); }),
              1);
    for (const char* absent : {"m_hdrScope is null", "m_luxindex is null", "m_AECompensation is null",
                               "m_colortemperature is null"})
        EXPECT_EQ(linesAt(lines, "ERROR", absent), 1u) << absent;
    EXPECT_EQ(linesAt(lines, "ERROR", "mFDFaceOriSize is null"), 0u);
    EXPECT_NE(corrected(), "");

    // Without the scaled face record nothing reaches the engine.
    standin_journal_clear(kPfLib);
    // Armed right before the call, so the first native allocation inside it, the one for the
    // scaled face record, fails. The process call still returns 0, and only the log tells of the
    // failure.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    ASSERT_EQ(android::pfProcess(&pd), 0);
    // Cleared before anything else can allocate under the fault settings.
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "faceData_fullsize_pf malloc fail!"), 1u);
}

// The marker in iMaxStrength tells which row was used: 10 + c for configuration c and 50 for the
// default set. The index comes from the position in the name list and must lie below both the
// record's count and ten.
TEST_F(PfTest, TuningRecordAndSensorNamesChooseTheRow) {
    struct Case {
        std::string json;
        const char* sensor;
        int index;        // of the name found
        int maxStrength;  // of the portrait row taken
        // Integer arithmetic: 1000998 / 1000 is 1000, and (1000998 + 1000) / 2 is 500999. With the
        // built-in time of 500 the middle term is 0, which gives 250.
        int estimate;     // the first get-info report: (EstimateTime + EstimateTime / 1000) / 2
        size_t words;     // of the tuning record read
    };
    // The list mixes sensor names with a capture size: "64x48" stands at index 2 and can match
    // when the sensor's name is not listed.
    const std::string names = ",\"com.tavro.diz.params.pf.sensorname\": [\"A\", \"B\", \"64x48\", \"S5KJN1\"]";
    const std::string eleven = ",\"com.tavro.diz.params.pf.sensorname\": [\"A\", \"B\", \"C\", \"D\", \"E\", \"F\", "
                               "\"G\", \"H\", \"I\", \"J\", \"S5KJN1\"]";
    // Inserting at size() - 1 places the name list before the closing brace of the object. The
    // record of 2907 words is dropped whole, so the built-in count of 1 applies and index 3 takes
    // the default set.
    const Case cases[] = {
        // By size, configuration 2; by name, configuration 3; index 3 of 2 and of 3: the default set.
        {tuningJson(3).insert(tuningJson(3).size() - 1, names), "NONE", 2, 12, 500999, 2908},
        {tuningJson(4).insert(tuningJson(4).size() - 1, names), "S5KJN1", 3, 13, 500999, 2908},
        {tuningJson(2).insert(tuningJson(2).size() - 1, names), "S5KJN1", 3, 50, 500999, 2908},
        {tuningJson(3).insert(tuningJson(3).size() - 1, names), "S5KJN1", 3, 50, 500999, 2908},
        {tuningJson(12).insert(tuningJson(12).size() - 1, names), "S5KJN1", 3, 13, 500999, 2908},
        // A record holds ten configurations, whatever its count says: index 10 takes the default set.
        {tuningJson(12).insert(tuningJson(12).size() - 1, eleven), "S5KJN1", 10, 50, 500999, 2908},
        {tuningJson(4, 2907).insert(tuningJson(4, 2907).size() - 1, names), "S5KJN1", 3, 50, 250, 2907},  // ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxStrength);
        // Both the parsed values and the tuning state are cleared, since the rejected record would
        // otherwise leave the tuning of the case before it in force.
        DIZJsonParser::clearJsonValues();
        android::pf::reset();
        ASSERT_EQ(DIZJsonParser::loadJsonString(c.json), 0);
        // A portrait, so the row is used as it stands.
        AlgoProcessData& pd = request({blurlesstest::sensorName(c.sensor), pfFaces({{2, 2, 6, 5}}),
                                       blurlesstest::vendorInt("com.tavro.pf.colortemperature", 5000)});
        LogCapture log;
        ASSERT_EQ(android::pfRegister(&pd), 0);
        std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO",
                          "PF count: " + std::to_string(c.words) + ", (sizeof(JsonParamsPF) / sizeof(int32)): 2908"),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "  pfRegister end!"), 1u);
        // A rejected record also leaves the built-in limits in place, so its height limit is 4096
        // and not 3072.
        const char* limits = c.words == 2908 ? "inputStrideMax: 4096, inputScanlineMax: 3072, EstimateTime: 1000998"
                                             : "inputStrideMax: 4096, inputScanlineMax: 4096, EstimateTime: 500";
        EXPECT_EQ(linesAt(lines, "INFO", limits), 1u);
        // Each name is printed, the last one listed last.
        const std::vector<std::string> listed = bodiesAt(lines, "INFO", "sensorName[");
        // back() on an empty list would be undefined, so the test stops here if no name was
        // printed.
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.back(), "sensorName[" + std::to_string(listed.size() - 1) + "]: S5KJN1");
        // The record's print names the automatic set and the default set once each.
        EXPECT_EQ(linesAt(lines, "INFO", "default cfg delta", false), 1u);
        // The match is by beginning of line, so the "default cfg delta" line is counted here as
        // well: one for each set makes 2.
        EXPECT_EQ(linesAt(lines, "INFO", "default cfg", false), 2u);
        android::AlgoInfoData info;
        info.width = 4000;
        info.height = 3000;
        ASSERT_EQ(android::pfGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, c.estimate);
        EXPECT_EQ(info.runTimeMemSize, 188);
        standin_journal_clear(kPfLib);
        ASSERT_EQ(android::pfProcess(&pd), 0);
        // The blank after the number is part of the prefix, so that a maximum of 1 could not pass
        // for 13.
        EXPECT_EQ(lastParams().rfind("params max " + std::to_string(c.maxStrength) + " ", 0), 0u) << lastParams();
        // The name is looked up first; the capture size only when the name is not listed.
        const bool bySize = std::string(c.sensor) == "NONE";
        lines = log.take();
        EXPECT_EQ(bodiesAt(lines, "INFO", "strDimension: "),
                  bySize ? std::vector<std::string>{"strDimension: 64x48"} : std::vector<std::string>{});
        EXPECT_EQ(linesAt(lines, "INFO", std::string("algoParam->sensorName: ") + c.sensor + ", curParamIdx: " +
                                             std::to_string(c.index) + ", found: 1"),
                  1u);
    }
    android::AlgoInfoData big;
    // The last case left the built-in limits of 4096 x 4096 in force. A size that equals them
    // still returns 0 but leaves runTimeMemSize at the 7 planted here.
    big.width = big.height = 4096;
    big.runTimeMemSize = 7;
    ASSERT_EQ(android::pfGetInfoFunc(&big), 0);
    EXPECT_EQ(big.runTimeMemSize, 7);
    EXPECT_EQ(android::pfGetInfoFunc(nullptr), 0);
}

// One dumped call writes three files: the input image, the output image and a text record of the
// decisions. The first process call runs without the flag, so finding exactly three afterwards
// also proves that it wrote none.
TEST_F(PfTest, DumpsShareTheirNamesAndHoldTheDecisions) {
    AlgoProcessData& pd = request({});
    ASSERT_EQ(android::pfRegister(&pd), 0);
    ASSERT_EQ(android::pfProcess(&pd), 0);  // the flag clear: no files
    LogCapture log;
    const std::string path = processDumped(pd);
    EXPECT_EQ(linesAt(log.take(), "INFO", "pf_dump_on_1_off_0=1"), 1u);
    std::vector<std::string> files = testutil::dirFiles(path);
    ASSERT_EQ(files.size(), 3u) << testing::PrintToString(files);
    // Sorting gives input image, text, output image: "input" comes before "output", and ".txt"
    // before ".yuv".
    std::sort(files.begin(), files.end());
    const std::string stamp = files[0].substr(0, 14);
    EXPECT_EQ(files[0], stamp + "-64x48_PF_input.yuv");
    EXPECT_EQ(files[1].rfind(stamp + "-64x48_PF_output_", 0), 0u);
    EXPECT_NE(files[1].find("us_normal.txt"), std::string::npos);
    // The text and the output image differ only in their four-character extension, so a record can
    // be matched to its image.
    EXPECT_EQ(files[1].substr(0, files[1].size() - 4), files[2].substr(0, files[2].size() - 4));
    std::ifstream text(path + "/" + files[1]);
    std::stringstream all;
    all << text.rdbuf();
    EXPECT_EQ(all.str().rfind("tpye: normal\nbEnable: 1\n", 0), 0u) << all.str();
    EXPECT_NE(all.str().find("iColorVibrancy: 1\n\nm_faceData.iNumFaces: 0\n"), std::string::npos);
    EXPECT_NE(all.str().find("isprocess: 1\nAECompensation: 0\nisEnableAIScene: 0\nIsauto: 1\n"), std::string::npos);
    // The ramp's chroma is 100 throughout, outside the neutral bins 128 to 132, hence a share of
    // 0.
    EXPECT_NE(all.str().find("Isavoid: 0\npercentu: 0.000000\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat((path + "/" + files[2]).c_str(), &st), 0);
    // 64 * 48 * 3 / 2 is 4608 bytes, the two planes without padding. For the input file only the
    // lower bound is checked.
    EXPECT_EQ(st.st_size, kW * kH * 3 / 2);
    ASSERT_EQ(::stat((path + "/" + files[0]).c_str(), &st), 0);
    EXPECT_GE(st.st_size, kW * kH * 3 / 2);

    // Without the colour temperature tag the record's value stays 0.
    for (const std::string& f : files) std::remove((path + "/" + f).c_str());
    // Built directly because request would add a colour temperature of 5000. The earlier files are
    // removed first, so the text found next is the new record.
    std::vector<blurlesstest::FrameSpec> frames(1);
    frames[0].pixels = pftest::ramp(kW, kH);
    burst_ = std::make_unique<blurlesstest::Burst>(frames, 17, std::vector<Entry>{});
    const std::string record = dumpedText(processDumped(burst_->pd()));
    EXPECT_NE(record.find("hdrscope: 0\ncolortemperature: 0\nIsavoid: "), std::string::npos) << record;
}

// The request's metadata into the working record: each present tag replaces its field, each absent
// one is reported and leaves it; without camera metadata the record is left alone.
TEST_F(PfTest, MetadataFillsTheWorkingRecord) {
    // Counts the INFO lines under the ALGO_LAO tag whose whole message equals the text; the same
    // words under another tag do not count.
    auto laoLines = [](const std::vector<LogLine>& lines, const std::string& text) {
        return size_t(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
            return l.text.rfind("[INFO][ ALGO_LAO ]", 0) == 0 && messageAt(l.text) == text;
        }));
    };
    AlgoProcessData& pd = request({blurlesstest::vendorInt("com.tavro.rawhdr.hdr.scope", 17),
                                   blurlesstest::vendorFloat("com.tavro.rawhdr.isp.luxindex", 123.5f),
                                   pfFaces({{2, 2, 6, 5}}, 40, 30),
                                   blurlesstest::vendorInt("com.tavro.pf.AECompensation", -3),
                                   blurlesstest::vendorInt("com.tavro.pf.colortemperature", 4321),
                                   blurlesstest::sensorName(std::string(40, 's'))},
                                  7);
    // The scope is given twice, 9 in the scene result and 17 as a tag. The 9 is taken and logged
    // first, then the tag replaces it.
    pd.processDataResult.asdPipelineResult.hdrScope = 9;
    auto r = std::make_unique<android::scenetype_param_t>();
    LogCapture log;
    android::getAlgoMetaData(r.get(), &pd);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(laoLines(lines, "hdr.scope from previewResultData: 9"), 1u);
    EXPECT_EQ(bodiesAt(lines, "ERROR"), std::vector<std::string>{});
    EXPECT_EQ(r->sceneOut.outScene, 7);
    EXPECT_EQ(r->hdrScope, 17);
    EXPECT_EQ(r->luxIndex, 123.5f);
    EXPECT_EQ(r->aeCompensation, -3);
    EXPECT_EQ(r->colorTemperature, 4321);
    // The name of 40 characters is cut to 31, which leaves room for the terminator.
    EXPECT_EQ(std::string(r->sensorName), std::string(31, 's'));
    EXPECT_EQ((std::vector<int>{int(r->faces.fdDimensionW), int(r->faces.fdDimensionH)}), (std::vector<int>{40, 30}));
    EXPECT_EQ(r->faces.faces[0].width, 6u);
    // A shorter name, its bytes not terminated, replaces the whole of the longer one.
    android::getAlgoMetaData(r.get(), &request({blurlesstest::vendorBytes("com.tavro.SensorName", {'i', 'm', 'x'})}, 7));
    EXPECT_EQ(std::string(r->sensorName), "imx");
    // Drops the lines of the call just made, so that the next take holds only those of the capture
    // without tags.
    log.take();

    // No tags: the scope of the scene result stays, every other field too.
    std::vector<blurlesstest::FrameSpec> frames(1);
    frames[0].pixels = pftest::ramp(kW, kH);
    burst_ = std::make_unique<blurlesstest::Burst>(frames, 17, std::vector<Entry>{});
    burst_->pd().processDataResult.asdPipelineResult.hdrScope = 9;
    r = std::make_unique<android::scenetype_param_t>();
    // A planted value: had an absent tag written a 0 into its field, the 5 would be lost.
    r->aeCompensation = 5;
    android::getAlgoMetaData(r.get(), &burst_->pd());
    lines = log.take();
    // One error for each absent tag, in the order in which the tags are read.
    EXPECT_EQ(bodiesAt(lines, "ERROR"),
              (std::vector<std::string>{"m_hdrScope is null", "m_luxindex is null", "mFDFaceOriSize is null",
                                        "m_AECompensation is null", "m_colortemperature is null",
                                        "sensorName is null "}));
    EXPECT_EQ(r->hdrScope, 9);
    EXPECT_EQ(r->aeCompensation, 5);

    // No camera metadata: nothing is read, not even the scene result.
    burst_->pd().metaIndex = -1;
    // A new record starts with a scope of 0. The scene result still says 9, so 0 at the end shows
    // that the function returned before reading it.
    r = std::make_unique<android::scenetype_param_t>();
    android::getAlgoMetaData(r.get(), &burst_->pd());
    lines = log.take();
    EXPECT_EQ(bodiesAt(lines, "ERROR"), std::vector<std::string>{"meta is NULL, return"});
    EXPECT_EQ(laoLines(lines, "hdr.scope from previewResultData: 9"), 0u);
    EXPECT_EQ(r->hdrScope, 0);
}

// A portrait keeps its tuning row: every word lands in its field, as the row's log and the dump show.
TEST_F(PfTest, TuningRowWordsFillTheirFields) {
    // Every word is different, so a value that landed in the wrong field would show in the text.
    std::vector<int> row(22);
    for (int i = 0; i < 22; ++i) row[size_t(i)] = 101 + i;
    std::string json = tuningJson(1, 2908, row);
    json.insert(json.size() - 1, ",\"com.tavro.diz.params.pf.sensorname\": [\"S5KJN1\"]");
    ASSERT_EQ(DIZJsonParser::loadJsonString(json), 0);
    // The face makes this a portrait, which is not eligible for the automatic set; another preset
    // could have vibrancy and strength overwritten.
    AlgoProcessData& pd = request({blurlesstest::sensorName("S5KJN1"), pfFaces({{2, 2, 6, 5}})});
    ASSERT_EQ(android::pfRegister(&pd), 0);
    LogCapture log;
    const std::string text = dumpedText(processDumped(pd));
    EXPECT_EQ(linesAt(log.take(), "INFO",
                      "tuning row: 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 118 119 120 121 122"),
              1u);
    // The record follows the words of the row from 101 on. Word 12 is a scale in hundredths, so
    // 113 is printed as 1.130000. The last five words, 118 to 122, stand in a later part of the
    // record.
    EXPECT_EQ(text.rfind("tpye: portrait\nbEnable: 101\nbUseAutomaticStrengthSelection: 102\neAggressiveness: 103\n"
                         "iMaxStrength: 104\nbUseFAE: 105\nbVibrancy: 106\niVibrancy: 107\niBlackEnhancement: 108\n"
                         "bContrast: 109\niContrast: 110\neContrastMode: 111\nbSharpen: 112\nfSharpenScale: 1.130000\n"
                         "iStrength: 114\nbDynamicRange: 115\nbColorVibrancy: 116\niColorVibrancy: 117\n\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("bSCurve: 118\nbDenoise: 119\niDenoise: 120\neDenoiseMode: 121\nbSkin: 122\n"), std::string::npos)
        << text;
}

// The properties are set for all three cases, but without the flag they are ignored and the
// default set stands. With it the debug values replace the tuning row: max 100, vibrancy 39 and
// the contrast of 70 given here.
TEST_F(PfTest, DebugPropertiesOnlyWithThePropertyFlag) {
    property_set("vendor.tavro.camera.debug.pi.debug_on", "1");
    property_set("vendor.tavro.camera.debug.pi.bEnabled", "0");
    property_set("vendor.tavro.camera.debug.pi.iContrast", "70");
    struct Case {
        bool flag;
        bool pi;  // the request's "pi_enable"
        const char* params;
        const char* enable;
    };
    const Case cases[] = {
        {false, false, "params max 50 black 12 contrast 93 mode 1 sharpen 0.1 denoise 12 vibrancy 0 colour 0", "enable 1"},
        {true, false, "params max 100 black 12 contrast 70 mode 0 sharpen 0.1 denoise 0 vibrancy 39 colour 1", "enable 0"},
        {true, true, "params max 100 black 12 contrast 70 mode 0 sharpen 0.1 denoise 0 vibrancy 39 colour 1", "enable 1"},
    };
    for (const Case& c : cases) {
        g_PropEnableFlag = c.flag;
        AlgoProcessData& pd = request({pfFaces({{2, 2, 6, 5}})});  // a portrait: no automatic set
        // A bEnabled of 0 yields to the request's pi_enable, so this alone turns enable 0 into
        // enable 1 between the last two cases.
        if (c.pi) pd.pParamsHolder->set<int>("pi_enable", 1);
        ASSERT_EQ(android::pfRegister(&pd), 0);
        ASSERT_EQ(android::pfProcess(&pd), 0);
        EXPECT_EQ(lastParams(), c.params);
        EXPECT_NE(corrected().find(c.enable), std::string::npos) << corrected();
    }
    // The properties outlive the test and TearDown does not touch them, so they are emptied here.
    for (const char* k : {"debug_on", "bEnabled", "iContrast"})
        property_set((std::string("vendor.tavro.camera.debug.pi.") + k).c_str(), "");
}

// With the property flag and "vendor.tavro.camera.pf.face" non-zero, the first face's border (8
// wide, on the box rounded down to multiples of 4) is painted 255 into the luma the engine gets,
// row pitch taken as the width. A padded 56 x 40 capture, one face on a 28 x 20 frame at
// (6, 4) 14 x 12: box (12, 8)-(40, 32) on the capture.
TEST_F(PfTest, FacePropertyPaintsTheFirstFaceBorder) {
    DizHostLayoutConfig padded;
    padded.strideAlign = 64;
    const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    const blurlesstest::Pixels pixels = pftest::ramp(56, 40);
    // Makes a new capture, registers, processes and returns the luma. The layout and the property
    // are put back inside, so each run depends on its two arguments alone.
    auto run = [&](bool flag, const char* face) {
        g_PropEnableFlag = flag;
        property_set("vendor.tavro.camera.pf.face", face);
        DizHostBuffers::setDefaultLayout(padded);
        AlgoProcessData& pd = request({pfFaces({{6, 4, 14, 12}}, 28, 20)}, 0, &pixels);
        DizHostBuffers::setDefaultLayout(layout);
        EXPECT_EQ(android::pfRegister(&pd), 0);
        EXPECT_EQ(android::pfProcess(&pd), 0);
        property_set("vendor.tavro.camera.pf.face", "");
        return burst_->read(0).y;
    };
    // The baseline is the output without any painting, so it already contains the engine's change,
    // and the pixels outside the border can be compared with it directly.
    const std::vector<uint16_t> plain = run(false, "");
    // The loops below index up to 40 * 56 - 1, so the size must hold before they run.
    ASSERT_EQ(plain.size(), 56u * 40u);
    struct Case {
        bool flag;
        const char* face;
        bool drawn;
    };
    // Any non-zero value paints, and only while the flag is on.
    const Case cases[] = {{true, "1", true}, {true, "3", true}, {true, "0", false}, {false, "1", false}};
    for (const Case& c : cases) {
        const std::vector<uint16_t> y = run(c.flag, c.face);
        size_t wrong = 0;
        for (int row = 0; row < 40; ++row)
            for (int col = 0; col < 56; ++col) {
                // The face doubles to left 12, top 8, width 28 and height 24, so the box ends
                // before column 40 and row 32.
                const bool box = row >= 8 && row < 32 && col >= 12 && col < 40;
                // The unpainted middle. The border is 8 wide on the left and top (columns 12 to
                // 19, rows 8 to 15) and 6 on the right and bottom (columns 34 to 39, rows 26 to
                // 31).
                const bool inner = row >= 16 && row < 26 && col >= 20 && col < 34;
                const size_t at = size_t(row) * 56 + col;
                // Mismatches are counted instead of checked one by one, so a failure gives one
                // message and not up to 2240.
                wrong += y[at] != (c.drawn && box && !inner ? 255 : plain[at]);
            }
        EXPECT_EQ(wrong, 0u) << c.flag << " " << c.face;
    }
}

// Each debug property sets its own field; unset ones keep their defaults.
TEST(PfDebugParams, EachPropertySetsItsField) {
    // The member pointer lets one loop compare every field. The two values of a row differ from
    // each other, so a property that was not read would be noticed in the second pass.
    struct Field {
        const char* suffix;
        int32_t android::pf_param_t::*field;
        int32_t unset, set;
    };
    using P = android::pf_param_t;
    const Field fields[] = {
        {"bUseAutomaticStrengthSelection", &P::bUseAutomaticStrengthSelection, 1, 0},
        {"eAggressiveness", &P::eAggressiveness, 1, 2},
        {"iMaxStrength", &P::iMaxStrength, 100, 61},
        {"bUseFAE", &P::bUseFAE, 1, 0},
        {"bVibrancy", &P::bVibrancy, 1, 0},
        {"iVibrancy", &P::iVibrancy, 39, 17},
        {"iBlackEnhancement", &P::iBlackEnhancement, 12, 5},
        {"bContrast", &P::bContrast, 1, 0},
        {"iContrast", &P::iContrast, 93, 44},
        {"eContrastMode", &P::eContrastMode, 0, 3},
        {"bSharpen", &P::bSharpen, 1, 0},
        {"iStrength", &P::iStrength, 100, 33},
        {"bDynamicRange", &P::bDynamicRange, 1, 0},
        {"bColorVibrancy", &P::bColorVibrancy, 0, 1},
        {"iColorVibrancy", &P::iColorVibrancy, 1, 9},
    };
    android::scenetype_param_t row{};
    // The first pass writes empty texts, which count as unset and also remove anything left from
    // before. The second sets all the properties together.
    for (bool set : {false, true}) {
        for (const Field& f : fields)
            property_set((std::string("vendor.tavro.camera.debug.pi.") + f.suffix).c_str(), set ? std::to_string(f.set).c_str() : "");
        // Zeroed for each pass, so a default such as 100 can only come from debugParams.
        android::pf_param_t p{};
        android::pf::debugParams(p, row);
        for (const Field& f : fields) EXPECT_EQ(p.*f.field, set ? f.set : f.unset) << f.suffix << " " << set;
    }
    for (const Field& f : fields) property_set((std::string("vendor.tavro.camera.debug.pi.") + f.suffix).c_str(), "");
    // The sharpen scale is read as a fraction, "0.1" when unset; an enable of 0 follows the
    // request's pi_enable, any other value (or none) enables.
    struct Enable {
        const char* sharpen;
        const char* enabled;
        int32_t piEnable;
        float scale;
        int32_t enable;
    };
    // With bEnabled "0" a pi_enable of 3 gives 1, not 3: the result is a plain on or off. The
    // values "7" and "-1" enable just as an unset property does.
    const Enable rows[] = {{"", "", 0, 0.1f, 1},    {"1.25", "0", 0, 1.25f, 0}, {"0.5", "0", 3, 0.5f, 1},
                           {"", "7", 0, 0.1f, 1}, {"", "-1", 0, 0.1f, 1}};
    for (const Enable& e : rows) {
        SCOPED_TRACE(std::string(e.sharpen) + "/" + e.enabled + "/" + std::to_string(e.piEnable));
        property_set("vendor.tavro.camera.debug.pi.fSharpenScale", e.sharpen);
        property_set("vendor.tavro.camera.debug.pi.bEnabled", e.enabled);
        row.pi_enable = e.piEnable;
        android::pf_param_t p{};
        android::pf::debugParams(p, row);
        EXPECT_FLOAT_EQ(p.fSharpenScale, e.scale);
        EXPECT_EQ(p.bEnable, e.enable);
    }
    // Emptied again, as the properties stay in the process after this test.
    property_set("vendor.tavro.camera.debug.pi.fSharpenScale", "");
    property_set("vendor.tavro.camera.debug.pi.bEnabled", "");
}

// Two ways to end up without a usable image, a null buffer and a lock without a luma address. In
// both, the process call returns 0 and the engine is not reached, so only the log shows that
// nothing was corrected.
TEST_F(PfTest, LockFailureNeitherMeasuresNorCorrects) {
    AlgoProcessData& pd = request({});
    ASSERT_EQ(android::pfRegister(&pd), 0);
    // The pointer is kept and put back right after the call, since the capture is read again
    // below.
    void* buffer = pd.dizInputBuff[0].imageBuffer;
    pd.dizInputBuff[0].imageBuffer = nullptr;
    LogCapture log;
    EXPECT_EQ(android::pfProcess(&pd), 0);
    pd.dizInputBuff[0].imageBuffer = buffer;
    EXPECT_TRUE(standintest::logged(log, "lock input buffer failed"));
    EXPECT_EQ(corrected(), "");
    EXPECT_TRUE(imageUnchanged());
    // A lock whose view has the chroma plane but no luma address: refused the same way, unlocked.
    log.take();
    // Only the first lock from here on loses its luma address; the setting is cleared after the
    // call so that imageUnchanged reads a whole view.
    DizHostBuffers::dropLumaOnNthLock(1);
    EXPECT_EQ(android::pfProcess(&pd), 0);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "no image planes, not do PerfectClear"), 1u);
    EXPECT_EQ(corrected(), "");
    EXPECT_TRUE(imageUnchanged());
    // This lock did succeed, so it has to be released even though the call gave up.
    EXPECT_EQ(DizHostBuffers::lockCount(buffer), 0);
}

// The integer parameter picks a row of the case table, so each failure runs as a test of its own
// with a fresh library folder.
class PfBinding : public PfTest, public ::testing::WithParamInterface<int> {};

TEST_P(PfBinding, MissingLibraryOrEntryFailsTheRegister) {
    struct Case {
        const char* variant;
        const char* line;
    };
    // Without a variant the library file itself is removed. Each of the others puts in a library
    // that lacks one of the three entries, and the log must name that entry.
    static const Case kCases[] = {{nullptr, "load libPerfectlyClearCrux failed!"},
                                  {"pf-nosetparam", "PFC_SetParam not found!"},
                                  {"pf-nopreset", "PFC_AutoCorrectPreset not found!"},
                                  {"pf-nocorrect", "PFC_AutoCorrect not found!"}};
    const Case& c = kCases[GetParam()];
    if (c.variant == nullptr)
        ::remove(root_->lib64("libPerfectlyClearCrux.so").c_str());
    else
        root_->useVariant(c.variant, "libPerfectlyClearCrux.so");
    AlgoProcessData& pd = request({});
    LogCapture log;
    // Cleared first, so the closings counted below belong to this registration.
    standin_journal_clear(kPfLib);
    EXPECT_EQ(android::pfRegister(&pd), -1);
    EXPECT_TRUE(standintest::logged(log, c.line));
    // A library that loaded but lacks an entry is closed by the failing registration itself; one
    // that never loaded has nothing to close.
    EXPECT_EQ(standintest::journalCount(kPfLib, "dlclose"), c.variant != nullptr ? 1u : 0u);
    // Unregistering after a failed registration succeeds and must not close the library a second
    // time, so the count stays as it was. TearDown unregisters once more.
    EXPECT_EQ(android::pfUnregister(&pd), 0);
    EXPECT_EQ(standintest::journalCount(kPfLib, "dlclose"), c.variant != nullptr ? 1u : 0u) << "nothing left to close";
}

// The end of the range is exclusive, giving 0 to 3 for the four rows. A row added to the table
// runs only if this end grows with it.
INSTANTIATE_TEST_SUITE_P(PfEach, PfBinding, ::testing::Range(0, 4));

}  // namespace
