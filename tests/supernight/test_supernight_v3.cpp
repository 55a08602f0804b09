// Super night, third generation on the stand-in engine: the fused first slot, the records the
// engine is handed, the engine kept per camera, the fall-backs, refused requests, the library
// binding with its bin file and the text dump.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "LogMasks.h"
#include "RowCases.h"
#include "SnRawFixture.h"
#include "supernight/SuperNightRaw.h"
#include "supernight/SuperNightRawKeys.h"
#include "supernight/TurboFusionRaw.h"

using namespace android;
using namespace sntest;

namespace {

// Each key the parameter preparation reads and the value it takes while missing.
TEST(SuperNightRawStart, KeyDefaults) {
    using snraw::RawKey;
    testutil::expectRows(snraw::rawKeyRow, &supernight::KeyRow::key, {
        {RawKey::IsNeedDelete, "com.tavro.diz.params.isneeddelete", 0},
        {RawKey::CameraMode, "NIGHT_SCENE_CAMERA_MODE", 0},
        {RawKey::PureRawLsc, "NIGHT_AI_PURERAW_ENABLE_LSC", 0},
        {RawKey::DynamicBlackLevel, "SENSOR_BLACK_LEVEL_ISDYNAMIC", 1},
        {RawKey::BayerPattern, "NIGHT_SCENE_SENSOR_BAYER_PATTERN", 0},
        {RawKey::PhysicalId, "SENSOR_PHYSICAL_ID", 0},
        {RawKey::SceneMode, "NIGHT_SCENE_SCENE_MODE", 3},
    });
}

// Each generation's start state: no library or engine, no camera prepared, camera state 2, the
// engine not kept, 2500 ms measured and estimated; the time-out 15 s, 8 s for the SE engine.
TEST(SuperNightRawStart, StartValuesOfEachGeneration) {
    const struct {
        int generation;
        int64_t timeout;  // -1: the generation has none
    } cases[] = {{3, -1}, {6, 15000}, {snraw::kSeGeneration, 8000}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.generation);
        const auto fresh = std::make_unique<snraw::State>(k.generation);
        const snraw::State& s = *fresh;
        EXPECT_EQ(s.lib, nullptr);
        EXPECT_EQ(s.hHandle, nullptr);
        for (uint8_t flag : s.engineReady) EXPECT_EQ(flag, 0);
        EXPECT_EQ(s.lastCameraState, 2);
        EXPECT_EQ(s.isNeedDelete, 0);
        EXPECT_EQ(s.timeEstimate, 2500);
        EXPECT_EQ(s.lastProcessTime, 2500);
        if (k.timeout >= 0) EXPECT_EQ(s.processTimeout, k.timeout);
    }
}

class SuperNightV3Test : public SnRawTest {
protected:
    SuperNightV3Test() : SnRawTest(kV3) {}
};

std::vector<float> shadingMap(size_t points) {
    std::vector<float> map(points * 4);
    for (size_t i = 0; i < map.size(); ++i) map[i] = 1.0f + static_cast<float>(i % 7) / 8.0f;
    return map;
}

// The pattern values' raw codes, the white level of each code and the order its four gains are
// stored in (indexes into R, G even, G odd, B).
TEST(SuperNightRawTables, BayerCodesWhiteLevelsAndGainOrders) {
    const struct {
        bool present;
        int32_t value, code, white;
        std::vector<float> order;
    } rows[] = {
        {false, 0, 3337, 1023, {0, 1, 2, 3}}, {true, 0, 3337, 1023, {0, 1, 2, 3}}, {true, 1, 3340, 1023, {3, 2, 1, 0}},
        {true, 2, 3338, 1023, {1, 0, 3, 2}},  {true, 3, 3339, 1023, {2, 3, 0, 1}}, {true, 4, 3347, 4095, {2, 3, 0, 1}},
        {true, 5, 3346, 4095, {1, 0, 3, 2}},  {true, 6, 3345, 4095, {0, 1, 2, 3}}, {true, 7, 3348, 4095, {3, 2, 1, 0}},
        {true, 9, 3339, 1023, {2, 3, 0, 1}},
    };
    const float indexes[4] = {0, 1, 2, 3};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        const int32_t code = snraw::bayerCode(r.present, r.value);
        EXPECT_EQ(code, r.code);
        EXPECT_EQ(snraw::narrowCode(code) ? 1023 : 4095, r.white);
        float stored[4];
        tfusion::orderGains(code, indexes, stored);
        EXPECT_EQ(std::vector<float>(stored, stored + 4), r.order);
    }
}

TEST_F(SuperNightV3Test, NoisyBurstFusesIntoSlotZero) {
    BurstSpec spec;
    spec.sigma = 24;
    Burst one(spec);
    const Stats single = stats(one.samples(0));
    Burst b(spec);
    void* first = b.pd().dizInputBuff[0].imageBuffer;
    control(R"({"crop": [2, 4, 60, 44]})");
    DIZJsonParser::setJsonText("com.tavro.diz.params.sn.skelname", std::string(200, 'k'));
    EXPECT_EQ(run(b), 0);
    const Stats fused = stats(b.samples(0));
    EXPECT_NEAR(fused.mean, 300, 3.0);
    EXPECT_NEAR(fused.sigma, single.sigma / std::sqrt(6.0), 0.15 * single.sigma / std::sqrt(6.0));
    EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, first);
    EXPECT_EQ(b.pd().frameNum, 6);
    EXPECT_EQ((std::vector<int>{b.pd().cropRect.left, b.pd().cropRect.top, b.pd().cropRect.right, b.pd().cropRect.bottom}),
              (std::vector<int>{2, 4, 60, 44}));
    EXPECT_TRUE(journalHas("engine #")) << journalText().substr(0, 400);
    EXPECT_TRUE(journalHas("mode=4 state=2 size=64x48"));
    // The skeleton name cut to its 128-byte slot.
    EXPECT_TRUE(journalHas("preprocess name=\"" + std::string(127, 'k') + "\""));
    EXPECT_TRUE(journalHas("reserved=null progress=null user=null reserved2=0 orientation=0"));
    expectUnlocked(b);
}

TEST_F(SuperNightV3Test, EngineIsHandedTheCaptureRecords) {
    struct Case {
        const char* name;
        const char* tuning;  // the sensor's keys
        int iso;
        std::vector<float> shading;
        std::vector<std::string> lines;
        bool named = true;         // false: no sensor name; the keys under "imx586"
        const char* imx766 = "";  // the keys of "imx766"
    } cases[] = {
        {"pattern 9", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 9)", 800, {},
         {"raw format=3339 ", "white=1023,1023,1023,1023 black=64,64,64,64", "wb=1.1,1.5,2,1 ", " exp=100 adrc=1 lsc=0 length=0,0,0,0"}},
        {"pattern 1", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1)", 800, {},
         {"raw format=3340 ", "white=1023,1023,1023,1023 ", "wb=1.5,1.1,1,2 "}},
        {"pattern 7", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 7)", 800, {},
         {"raw format=3348 ", "white=4095,4095,4095,4095 ", "wb=1.5,1.1,1,2 "}},
        {"pattern 6, OB by ISO 600",
         R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6, "SUPER_NIGHT_OB_OFFSET": [800, 10, 400, 20])", 600, {},
         {"raw format=3345 ", "white=4095,4095,4095,4095 black=276,276,276,276", "wb=2,1,1.1,1.5 ", "sensor=6 isp=1 "}},
        {"pattern 6, OB by ISO 900, odd list",
         R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6, "SUPER_NIGHT_OB_OFFSET": [800, 10, 400, 20, 100])", 900, {},
         {"black=266,266,266,266"}},
        {"pattern 6, ISO beyond the pairs", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6, "SUPER_NIGHT_OB_OFFSET": [800, 10])",
         300, {}, {"black=256,256,256,256"}},
        {"pattern 6, no OB list", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6)", 600, {}, {"raw format=3345 ", "black=256,256,256,256"}},
        {"no sensor name: the OB list of imx766", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6)", 600, {},
         {"raw format=3345 ", "black=286,286,286,286"}, false, R"("SUPER_NIGHT_OB_OFFSET": [400, 30])"},
        {"shading 17 x 13", R"("NIGHT_AI_PURERAW_ENABLE_LSC": 1)", 800, shadingMap(17 * 13),
         {"lsc=1 length=221,221,221,221"}},
        {"shading past 1024", R"("NIGHT_AI_PURERAW_ENABLE_LSC": 1)", 800, shadingMap(1100), {"lsc=1 length=1024,1024,1024,1024"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {")") + (k.named ? "IMX_NIGHT" : "imx586") +
                                      R"(": {"NIGHT_SCENE_CAMERA_MODE": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, )" + k.tuning +
                                      "}, \"imx766\": {" + k.imx766 + "}}}");
        BurstSpec spec;
        spec.iso = k.iso;
        if (!k.named) spec.sensor = "";
        spec.evList = "[0, -2, 4, 4, 0, 0]";
        spec.faceBlocks.resize(6);
        spec.faceBlocks[2] = hdrtest::faceBlock({{1, 2, 3, 4, 0}}, 16, 12);
        spec.faceBlocks[0] = hdrtest::faceBlock({{9, 9, 9, 9, 0}}, 16, 12);
        if (!k.shading.empty()) spec.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, k.shading});
        Burst b(spec);
        EXPECT_EQ(run(b), 0);
        for (const std::string& line : k.lines) EXPECT_TRUE(journalHas(line)) << line << "\n" << journalText().substr(0, 900);
        // The largest-EV frame's faces, scaled 4 both ways.
        EXPECT_TRUE(journalHas("face 0 (4, 8, 16, 24)"));
        EXPECT_EQ(journalCount("raw bytes "), 6u);
    }
}

// The image records of a capture in camera state 1 with base frame 2: each input with its
// index and EV, the output with the faces of the last frame, and on a failed fusion the base
// frame's correction record.
TEST_F(SuperNightV3Test, ImageRecordsCarryTheCaptureState) {
    const std::string geometry = " format=3337 size=64x48 planes=ptr,null pitch=128,0 ";
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        BurstSpec spec;
        spec.evList = "[0, -2, 4, 4, 2, 1]";
        spec.faceBlocks.resize(6);
        spec.faceBlocks[2] = hdrtest::faceBlock({{1, 2, 3, 4, 0}}, 16, 12);
        spec.faceBlocks[5] = hdrtest::faceBlock({{2, 1, 1, 2, 0}}, 32, 12);
        Burst b(spec);
        b.pd().metaIndex = 2;
        b.param("super_night_scene", "1");
        control(fails ? R"({"status": {"ARC_SN_Process": -5}})" : "{}");
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(journalHas("mode=4 state=1 size=64x48")) << journalText().substr(0, 400);
        EXPECT_TRUE(journalHas("input state=1 index=2 count=6" + geometry + "ev=4 fd=ok"));
        EXPECT_TRUE(journalHas("input state=1 index=5 count=6" + geometry + "ev=1 fd=ok"));
        // The engine refusing the fusion sees no output or faces; it corrects the base frame.
        EXPECT_EQ(journalHas("output state=1 index=0 count=1" + geometry + "ev=0 fd=ok"), !fails);
        EXPECT_EQ(journalHas("face 0 (4, 4, 6, 12)"), !fails);
        EXPECT_EQ(journalHas("correct state=1 index=0 count=1" + geometry + "ev=4 fd=ok"), fails);
        expectUnlocked(b);
    }
}

// The parameter lines follow the sensor's keys; every frame's add is logged with its status.
TEST_F(SuperNightV3Test, ParameterLinesFollowTheSensorKeys) {
    struct Line {
        const char* level;
        const char* text;
        size_t count;
        bool whole = true;  // false: lines that begin with the text
    };
    struct Case {
        const char* name;
        const char* tuning;
        std::vector<Line> lines;
        size_t shadingPoints = 0;  // a lens-shading map of that many points (0: none)
    } cases[] = {
        {"configured", R"("NIGHT_SCENE_CAMERA_MODE": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "NIGHT_SCENE_SCENE_MODE": 5,
                          "NIGHT_SCENE_CAMERA_STATE": 2)",
         {{"ERROR", "getHDRAlgoMetaData ainight.snapshot.size is null, use the size of input image", 1},
          {"WARN", "sensor IMX_NIGHT : scene mode not config,use default !!!", 0},
          {"WARN", "sensor IMX_NIGHT : camera state not config,use default !!!", 0},
          {"INFO", "setGlobalInputParams, input_num:6,src_w:64 src_h:48  camera_mode:4 camera_state:2 scene_mode:5", 1},
          {"INFO", "superNight ob is fixed by json", 1},
          {"WARN", "sensor IMX_NIGHT : camera mode not config !!!", 0},
          {"INFO", "superNight get android.sensor.dynamicBlackLevel error", 0},
          {"INFO", "ARC_SN_AddOneInputInfo nRet:0", 6}}},
        {"raw size, pure raw, no mode, no dynamic level",
         R"("SENSOR_RAW_SIZE": [40, 30], "NIGHT_AI_PURERAW_ENABLE_LSC": 1)",
         {{"INFO", "reconfig by SENSOR_RAW_SIZE w 40 h 30", 1},
          {"WARN", "sensor IMX_NIGHT : camera mode not config !!!", 1},
          {"WARN", "sensor IMX_NIGHT : scene mode not config,use default !!!", 1},
          {"WARN", "sensor IMX_NIGHT : camera state not config,use default !!!", 1},
          {"INFO", "sensor IMX_NIGHT : use pure raw", 1},
          {"ERROR", "superNight get android.sensor.dynamicBlackLevel error", 1},
          {"INFO", "superNight ob is fixed by json", 0}}},
        {"raw size of the frames", R"("SENSOR_RAW_SIZE": [64, 30], "SENSOR_BLACK_LEVEL_ISDYNAMIC": 2)",
         {{"INFO", "reconfig by SENSOR_RAW_SIZE w 64 h 30", 0}, {"INFO", "superNight ob is fixed by json", 1}}},
        // The tables hold 1024 points; a longer map is cut to them.
        {"shading that fills the tables", R"("NIGHT_AI_PURERAW_ENABLE_LSC": 1)",
         {{"ERROR", "ANDROID_STATISTICS_LENS_SHADING_MAP holds ", 0, false},
          {"ERROR", "the length of each row is not integral multiple of column!", 6}},
         1024},
        {"shading past the tables", R"("NIGHT_AI_PURERAW_ENABLE_LSC": 1)",
         {{"ERROR", "ANDROID_STATISTICS_LENS_SHADING_MAP holds 4100 values, 4096 used", 6}}, 1025},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {"IMX_NIGHT": {)") + k.tuning + "}}}");
        BurstSpec spec;
        if (k.shadingPoints != 0)
            spec.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, shadingMap(k.shadingPoints)});
        Burst b(spec);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        const std::vector<LogLine> lines = log.take();
        for (const Line& l : k.lines) EXPECT_EQ(linesAt(lines, l.level, l.text, l.whole), l.count) << l.text;
    }
}

// Dynamic black levels go to the engine truncated, none below 0 and none past the signed field.
// The switch set to 1, or left out (the camera's levels by default).
TEST_F(SuperNightV3Test, DynamicBlackLevelsAreTruncatedIntoTheField) {
    for (bool configured : {false, true}) {
        SCOPED_TRACE(configured);
        if (configured)
            DIZJsonParser::setJsonInts("SENSOR_BLACK_LEVEL_ISDYNAMIC", {1}, kSnSensor);
        else
            DIZJsonParser::removeJsonValue("SENSOR_BLACK_LEVEL_ISDYNAMIC", kSnSensor);
        BurstSpec spec;
        spec.extra.standardFloats.push_back({ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {3.0e9f, 64.7f, -5.0f, 0.0f}});
        Burst b(spec);
        standin_journal_clear(kSnLib);
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(journalHas(" black=2147483647,64,0,0 ")) << journalText().substr(0, 600);
    }
}

// Pairs past the 256 the table holds are not read.
TEST_F(SuperNightV3Test, OffsetPairsPastTheTableAreIgnored) {
    std::vector<int32_t> pairs;
    for (int i = 0; i < 256; ++i) pairs.insert(pairs.end(), {10000, 0});
    pairs.insert(pairs.end(), {100, 50});
    DIZJsonParser::setJsonInts("NIGHT_SCENE_SENSOR_BAYER_PATTERN", {6}, kSnSensor);
    DIZJsonParser::setJsonInts("SUPER_NIGHT_OB_OFFSET", pairs, "imx766");
    DIZJsonParser::setJsonInts("SUPER_NIGHT_OB_OFFSET", pairs, kSnSensor);
    Burst b(BurstSpec{});
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(journalHas("raw format=3345 "));
    EXPECT_FALSE(journalHas("black=306,306,306,306"));
}

TEST_F(SuperNightV3Test, EngineIsKeptPerCameraAndState) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.isneeddelete", {2});  // any value but 0 keeps it
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2});
    ASSERT_EQ(superNightRegisterV3(nullptr), 0);
    auto capture = [] {
        Burst b(BurstSpec{});
        EXPECT_EQ(superNightProcessV3(&b.pd()), 0);
    };
    capture();
    capture();
    EXPECT_EQ(journalCount(" mode=4 state="), 1u);
    EXPECT_EQ(journalCount("preprocess name="), 1u);
    EXPECT_EQ(journalCount("process engine #"), 2u);
    EXPECT_EQ(journalCount("frames=6 scene="), 2u);
    EXPECT_NE(snv3::state().hHandle, nullptr);
    DIZJsonParser::setJsonInts("NIGHT_SCENE_CAMERA_STATE", {1});
    capture();
    EXPECT_EQ(journalCount("mode=4 state=1 "), 1u);
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {3});
    capture();
    EXPECT_EQ(journalCount(" mode=4 state="), 3u);
    // Ids 0 to 4 have their own flag, later ids share id 0's.
    struct Step {
        int id;
        size_t starts;
    };
    for (const Step& k : {Step{0, 4}, Step{5, 4}, Step{4, 5}, Step{7, 6}}) {
        DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {k.id});
        capture();
        EXPECT_EQ(journalCount(" mode=4 state="), k.starts) << k.id;
    }
    // Unregister stops the kept engine, whatever its post-processing answers.
    control(R"({"status": {"ARC_SN_PostProcess": -7}})");
    llhdrtest::Logged log;
    EXPECT_EQ(superNightUnregisterV3(nullptr), 0);
    EXPECT_TRUE(log.has("SN::ARC_SN_PostProcess::error::nRet = -7 \n"));
    EXPECT_EQ(snv3::state().hHandle, nullptr);
    // A register, also of a bound library, clears the flags: the kept engine is started anew.
    control("{}");
    standin_journal_clear(kSnLib);
    ASSERT_EQ(superNightRegisterV3(nullptr), 0);
    capture();
    ASSERT_EQ(superNightRegisterV3(nullptr), 0);
    capture();
    EXPECT_EQ(journalCount(" mode=4 state="), 2u);
}

// A failed fusion corrects the copy of the base frame into slot 0; a failed pre-processing,
// before any copy, leaves the frame the EVs choose (the first of EV 0).
TEST_F(SuperNightV3Test, FailedFusionLeavesTheCorrectedBaseFrame) {
    struct Case {
        const char* symbol;
        const char* line;
        const char* exit;
        bool corrected;
        bool elsewhere;  // the engine corrects into a buffer of its own
    } cases[] = {
        {"ARC_SN_Process", "SN::ARC_SN_Process fail -5", "SN_EXIT copy input to output 0", true, false},
        {"ARC_SN_Process", "SN::ARC_SN_Process fail -5", "SN_EXIT copy input to output 0", true, true},
        {"ARC_SN_PreProcess", "SN::ARC_SN_PreProcess::error::nRet = -5 \n", "SN_EXIT copy input 0 to output", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.symbol) + (k.elsewhere ? " elsewhere" : ""));
        BurstSpec spec;
        Burst b(spec);
        b.pd().metaIndex = 1;
        const std::vector<uint16_t> base = b.samples(1);
        const std::vector<uint16_t> first = b.samples(0);
        control(std::string(R"({"status": {")") + k.symbol + R"(": -5}, "correct_factor": 1.5, "correct_elsewhere": )" +
                (k.elsewhere ? "1}" : "0}"));
        LogMasksOn masks;
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        const std::vector<uint16_t> out = b.samples(0);
        ASSERT_EQ(out.size(), base.size());
        if (k.corrected) {
            for (size_t i = 0; i < out.size(); ++i) {
                const double expected = std::min(1023.0, std::max(0.0, std::round(64 + (base[i] - 64) * 1.5)));
                ASSERT_EQ(out[i], expected) << i;
            }
        } else {
            EXPECT_EQ(out, first);
        }
        EXPECT_TRUE(log.has(k.line));
        EXPECT_TRUE(log.has(k.exit));
        EXPECT_EQ(journalHas("correct factor=1.5"), k.corrected);
        if (k.corrected) EXPECT_EQ(journalCount("postprocess"), 1u);
        expectUnlocked(b);
    }
}

TEST_F(SuperNightV3Test, WithoutACopyTheFallBackFrameIsChosenByEv) {
    struct Case {
        const char* evs;
        int chosen;
    } cases[] = {{"[4, 2, 3, 1]", 2}, {"[-2, -4, -1, -3]", 0}, {"[4, 2, 0, 0]", 2}};
    for (const Case& k : cases) expectFallbackFrame(k.evs, k.chosen, "ARC_SN_Process");
    EXPECT_EQ(snraw::fallbackFrame(std::vector<int32_t>{5, 7, 6, 6}.data(), 4), 2);
}

// A dump folder that cannot be made does not stop the run.
TEST_F(SuperNightV3Test, DumpFolderThatCannotBeMadeIsLogged) {
    const std::string folder = root.root() + "/data/vendor/camera_dump/rawhdr";
    ASSERT_EQ(std::system(("mkdir -p '" + root.root() + "/data/vendor/camera_dump' && rm -rf '" + folder + "' && touch '" +
                           folder + "'").c_str()),
              0);
    Burst b(BurstSpec{});
    llhdrtest::Logged log;
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(log.has("createDumpDirectory: /data/vendor/camera_dump/rawhdr/ failed !!"));
    EXPECT_TRUE(journalHas("process engine #"));
    EXPECT_EQ(::remove(folder.c_str()), 0);
    expectUnlocked(b);
}

// The gains every frame starts from are the last frame's; the boost kept for a later bypass is
// the base frame's own.
TEST_F(SuperNightV3Test, CommonValuesComeFromTheLastFrameAndTheBoostFromTheBase) {
    Burst b(BurstSpec{});
    b.pd().metaIndex = 2;
    const float gains[4] = {3.0f, 1.0f, 1.0f, 2.5f};
    ASSERT_EQ(DIZMetadata::setMetadata(b.pd().logicMeta[5], ANDROID_COLOR_CORRECTION_GAINS, gains, 4), 0);
    for (int i = 0; i < 6; ++i) {
        const int32_t boost = i == 2 ? 150 : 120;
        ASSERT_EQ(DIZMetadata::setMetadata(b.pd().logicMeta[i], ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1), 0);
    }
    EXPECT_EQ(run(b), 0);
    EXPECT_EQ(journalCount("wb=3,1,1,2.5 "), 6u) << journalText().substr(0, 600);
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.dizSN.algo.enable", "0");
    Burst bypassed(BurstSpec{});
    bypassed.pd().metaIndex = 1;
    EXPECT_EQ(run(bypassed), 0);
    EXPECT_EQ(boostOf(bypassed, 1), 150);
    expectUnlocked(bypassed);
}

TEST_F(SuperNightV3Test, RefusedRequestsChangeOnlyTheBoostEntry) {
    // A capture whose base frame's ISP gain comes from the boost keeps it for the bypass.
    {
        BurstSpec spec;
        spec.extra.standard.push_back({ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 150});
        Burst b(spec);
        EXPECT_EQ(run(b), 0);
    }
    struct Case {
        const char* name;
        int frames;
        bool bypass;
        const char* error;  // the refusal's error line
    } cases[] = {{"bypass", 6, true, nullptr},
                 {"three frames", 3, false, "inputNum: 3, format: 32 input params error! just Ignore it."}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_PropEnableFlag = k.bypass;
        if (k.bypass) dizandroid::setProperty("vendor.tavro.dizSN.algo.enable", "0");
        BurstSpec spec;
        spec.frames.resize(static_cast<size_t>(k.frames));
        Burst b(spec);
        b.pd().metaIndex = 1;
        std::vector<std::vector<uint16_t>> before;
        for (int i = 0; i < k.frames; ++i) before.push_back(b.samples(i));
        LogMasksOn masks;
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        EXPECT_EQ(log.has("bypass supernihgt return"), k.bypass);
        EXPECT_EQ(log.at(ANDROID_LOG_ERROR, k.error != nullptr ? k.error : "input params error"), k.error != nullptr ? 1u : 0u);
        for (int i = 0; i < k.frames; ++i) EXPECT_EQ(b.samples(i), before[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(boostOf(b, 1), 150);
        EXPECT_EQ(boostOf(b, 0), -1);
        EXPECT_FALSE(journalHas("engine #"));
        expectUnlocked(b);
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
    }
}

TEST_F(SuperNightV3Test, FramesThatCannotHoldTheRunAreSkipped) {
    struct Case {
        const char* name;
        const char* line;
    } cases[] = {
        {"frame 3 not RAW16", "frame 3 (format 17"},
        {"base index outside the frames", "metaIndex 9 outside the 6 frames: no run"},
        {"not registered", "g_diz_super_night_lib super night not register."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Burst b(BurstSpec{});
        if (std::string(k.name) == "frame 3 not RAW16") {
            void* nv21 = nullptr;
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &nv21, 0x20003, "test", __LINE__), 0);
            DIZMemTrace::HardwareBuff::release(b.pd().dizInputBuff[3].imageBuffer, "test", __LINE__);
            b.pd().dizInputBuff[3].imageBuffer = nv21;
        }
        if (std::string(k.name) == "base index outside the frames") b.pd().metaIndex = 9;
        const std::vector<uint16_t> before = b.samples(0);
        llhdrtest::Logged log;
        if (std::string(k.name) != "not registered") ASSERT_EQ(superNightRegisterV3(nullptr), 0);
        EXPECT_EQ(superNightProcessV3(&b.pd()), 0);
        EXPECT_TRUE(log.has(k.line)) << k.line;
        EXPECT_EQ(b.samples(0), before);
        expectUnlocked(b);
        superNightUnregisterV3(nullptr);
    }
}

// Without frame 0's or the static metadata the parameters are cleared, also after a run that set
// them, and the run stops on the empty size without touching the frames.
TEST_F(SuperNightV3Test, MissingMetadataClearsTheParametersAndStopsTheRun) {
    ASSERT_EQ(superNightRegisterV3(nullptr), 0);
    for (const bool frameMeta : {true, false}) {
        SCOPED_TRACE(frameMeta ? "frame 0's metadata" : "static metadata");
        {
            Burst full(BurstSpec{});
            EXPECT_EQ(superNightProcessV3(&full.pd()), 0);
            ASSERT_EQ(snv3::state().global.cameraMode, 4);
        }
        Burst b(BurstSpec{});
        HiddenMeta hidden(b.pd(), frameMeta);
        const std::vector<uint16_t> before = b.samples(0);
        standin_journal_clear(kSnLib);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(superNightProcessV3(&b.pd()), 0);
        const std::vector<LogLine> lines = log.take();
        char line[160];
        std::snprintf(line, sizeof line, "metaAddr _%p staticMetadata:%p, meta is NULL, return",
                      static_cast<void*>(b.pd().logicMeta[0]), static_cast<void*>(b.pd().staticMetadata));
        EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "ERROR", "run size 0x0 pitch 0 refused, no run"), 1u);
        const snraw::GlobalParams& g = snv3::state().global;
        EXPECT_EQ((std::vector<int32_t>{g.cameraId, g.frameNum, g.width, g.height, g.rawFormat, g.pitch, g.cameraMode,
                                        g.sceneMode, g.cameraState}),
                  std::vector<int32_t>(9, 0));
        EXPECT_EQ(g.skelName[0], '\0');
        EXPECT_FALSE(journalHas("engine #"));
        EXPECT_EQ(b.samples(0), before);
        expectUnlocked(b);
    }
    superNightUnregisterV3(nullptr);
}

TEST_F(SuperNightV3Test, RegisterBindsTheLibraryAndTheBinFile) {
    struct Case {
        const char* variant;  // nullptr: the library is absent
        const char* line;
    } cases[] = {
        {nullptr, "loadlibrary: /odm/lib64/libarcsoft_super_night_raw.so load failed reason = "},
        {"supernight-noinit", "loadlibrary: find ARC_SN_Init failed!"},
        {"supernight-nocorrect", "loadlibrary: find ARC_SN_CorrectImage failed!"},
        {"supernight-noversion", "loadlibrary: find ARC_SN_GetVersion failed!"},
        {"supernight-noloadbin", "loadlibrary: find ARC_SN_LoadBin failed!"},
    };
    DIZJsonParser::setJsonInts("com.tavro.feature.supernight.arcsoft.loadbin", {1});
    for (const Case& k : cases) expectRegisterFails(k.variant, "libarcsoft_super_night_raw.so", k.line, "superNightLoadlib fail");
    {
        // Only the value 1 asks for the bin loader: with 2 a library without it registers.
        DIZJsonParser::setJsonInts("com.tavro.feature.supernight.arcsoft.loadbin", {2});
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        own.useVariant("supernight-noloadbin", "libarcsoft_super_night_raw.so");
        EXPECT_EQ(superNightRegisterV3(nullptr), 0);
        EXPECT_EQ(superNightUnregisterV3(nullptr), 0);
        DIZJsonParser::setJsonInts("com.tavro.feature.supernight.arcsoft.loadbin", {1});
    }
    dizfs::setDeviceRoot(root.root());
    standin_rt_reset(root.root().c_str());
    expectRegisterMemScope();
    // Without a QNN runtime configured none is opened.
    {
        standin_journal_clear("libQnnTurboStub");
        LogMasksOn masks;
        llhdrtest::Logged log;
        EXPECT_EQ(superNightRegisterV3(nullptr), 0);
        EXPECT_TRUE(log.has("QNNPath not config, load default libs"));
        EXPECT_FALSE(journalHas("dlopen(", "libQnnTurboStub"));
        EXPECT_EQ(superNightUnregisterV3(nullptr), 0);
    }
    // A QNN runtime named outside the library folder is refused before the engine is opened.
    {
        DIZJsonParser::setJsonText("com.tavro.diz.params.qnn.libpath", "../evil.so");
        llhdrtest::Logged log;
        EXPECT_EQ(superNightRegisterV3(nullptr), -1);
        EXPECT_TRUE(log.has("QNNPath /odm/lib64/../evil.so refused: not a library file name"));
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
        DIZJsonParser::setJsonInts("com.tavro.feature.supernight.arcsoft.loadbin", {1});
    }
    // A QNN runtime in the library folder is opened before the engine, lazily and never unloaded.
    {
        DIZJsonParser::setJsonText("com.tavro.diz.params.qnn.libpath", "libQnnTurboStub.so");
        standin_journal_clear("libQnnTurboStub");
        LogMasksOn masks;
        llhdrtest::Logged log;
        EXPECT_EQ(superNightRegisterV3(nullptr), 0);
        EXPECT_TRUE(log.has("QNNPath /odm/lib64/libQnnTurboStub.so "));
        EXPECT_TRUE(journalHas("dlopen(mode=" + std::to_string(RTLD_LAZY | RTLD_NODELETE) + ")", "libQnnTurboStub"));
        EXPECT_EQ(superNightUnregisterV3(nullptr), 0);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
        DIZJsonParser::setJsonInts("com.tavro.feature.supernight.arcsoft.loadbin", {1});
    }
    // The bin file is loaded before the engine starts; without it the engine does not start.
    const std::string bin = root.lib64("libarcsoft_super_night_raw_bin.so");
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        if (present) {
            FILE* f = std::fopen(bin.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
        } else {
            ::remove(bin.c_str());
        }
        Burst b(BurstSpec{});
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(journalHas("loadbin path=/odm/lib64/libarcsoft_super_night_raw_bin.so flags=0"));
        EXPECT_EQ(journalHas(" mode=0 state=2 size=64x48"), present);
        EXPECT_EQ(log.has("ARC_SN_Init fail, return=-4"), !present);
    }
    AlgoInfoData info{};
    snv3::state().lastProcessTime = 501;  // odd: a start estimate one off would show through the mean
    EXPECT_EQ(superNightGetInfoV3(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, (2500 + 501) / 2);
    EXPECT_EQ(info.runTimeMemSize, 600);
    EXPECT_EQ(superNightGetInfoV3(nullptr), 0);
    EXPECT_EQ(superNightCancelV3(nullptr), 0);
}

// A frame's section of the text: the red and blue gains where the pattern put them, the gains,
// EV and ISO, the levels and the run's modes and raw format.
TEST_F(SuperNightV3Test, TextDumpFrameSection) {
    DIZJsonParser::setJsonInts("NIGHT_SCENE_SENSOR_BAYER_PATTERN", {1}, kSnSensor);
    DIZDump::mDumpEnable = true;
    BurstSpec spec;
    spec.evList = "[0, -2, 4, 4, 0, 0]";
    Burst b(spec);
    EXPECT_EQ(run(b), 0);
    const Dumps dumps = takeDumps();
    EXPECT_EQ(dumps.count("\n[InputFrameIndex:2]\nredGain:2.000000\nblueGain:1.500000\ntotalGain:8.000000\n"
                          "sensorGain:8.000000\nispGain:1.000000\nEV[2]:4\nISO:800\nbFlashUsed:0\n"),
              1u)
        << dumps.text.substr(0, 900);
    EXPECT_EQ(dumps.count("blackLevel[0]:64\nblackLevel[1]:64\nblackLevel[2]:64\nblackLevel[3]:64\nadrc_gain:1.000000\n"
                          "scene_mode:3\ncamera_state:2\ncamera_mode:4\nraw_format:3340\nface_cnt:0\n"),
              6u);
}

TEST_F(SuperNightV3Test, TextDumpHoldsEveryFrameAndOneShadingSection) {
    DIZJsonParser::setJsonInts("NIGHT_AI_PURERAW_ENABLE_LSC", {1});
    DIZDump::mDumpEnable = true;
    BurstSpec spec;
    std::vector<float> map = shadingMap(17 * 2);
    map[0] = 3.0e38f;  // seventeen such values would overrun the line
    for (int i = 0; i < 17; ++i) map[static_cast<size_t>(4 * i)] = 3.0e38f;
    spec.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, map});
    Burst b(spec);
    EXPECT_EQ(run(b), 0);
    // Each raw dump holds width x 2 x height bytes: the inputs by two-digit index, then the output.
    std::vector<std::string> raws;
    if (DIR* d = opendir((root.root() + "/data/vendor/camera_dump/rawhdr/").c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            const size_t at = n.find("_rawhdrdump_64x48_");
            if (at == std::string::npos) continue;
            const std::string bytes = readFile(root.root() + "/data/vendor/camera_dump/rawhdr/" + n);
            raws.push_back(n.substr(at + 18) + " " + std::to_string(bytes.size()));
        }
        closedir(d);
    }
    std::sort(raws.begin(), raws.end());
    EXPECT_EQ(raws, (std::vector<std::string>{"00.raw 6144", "01.raw 6144", "02.raw 6144", "03.raw 6144", "04.raw 6144",
                                              "05.raw 6144", "out_face.raw 6144"}));
    const Dumps dumps = takeDumps();
    const std::string& text = dumps.text;
    EXPECT_EQ(dumps.raws, 7u);  // six inputs and the output
    auto count = [&](const std::string& needle) { return dumps.count(needle); };
    EXPECT_EQ(count("ArcsoftArgs SuperNight Algorithm\n"), 1u) << text.substr(0, 300);
    EXPECT_EQ(count("[InputFrameIndex:"), 6u);
    EXPECT_EQ(count("bEnableLSC:1\nnLscChannelLength:34\nlsc_width:17\nlsc_height:2\n"), 1u);
    EXPECT_EQ(count(" =======LSC Table B=======\n"), 1u);
    EXPECT_EQ(count("raw_format:3337\n"), 6u);
    EXPECT_EQ(count("device_orientation"), 0u);
    // A row of huge values is cut at 511 bytes.
    const size_t r = text.find(" =======LSC Table R=======\n");
    ASSERT_NE(r, std::string::npos);
    const size_t rowStart = r + std::string(" =======LSC Table R=======\n").size();
    EXPECT_EQ(text.find('\n', rowStart) - rowStart, 511u);
    // The Gb table holds the third value of each map point, seventeen points a row, before the B table.
    std::string gb = " =======LSC Table Gb=======\n";
    for (size_t row = 0; row < 2; ++row) {
        for (size_t col = 0; col < 17; ++col) {
            char v[32];
            std::snprintf(v, sizeof(v), "%f, ", static_cast<double>(map[4 * (17 * row + col) + 2]));
            gb += v;
        }
        gb += "\n";
    }
    EXPECT_EQ(count(gb + " =======LSC Table B=======\n"), 1u) << text.substr(text.find(" =======LSC Table Gb"), 300);

    // 24 frames: twenty reach the engine and the text, and the last frame, which closes the text
    // with the shading section, is not among them.
    BurstSpec longer;
    longer.frames.resize(24);
    longer.evList = "[0]";
    longer.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, shadingMap(17 * 2)});
    Burst c(longer);
    EXPECT_EQ(run(c), 0);
    const Dumps more = takeDumps();
    EXPECT_EQ(more.count("[InputFrameIndex:"), 20u);
    EXPECT_EQ(more.count(" =======LSC Table R=======\n"), 0u);
}

}  // namespace
