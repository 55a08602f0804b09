// Face whitening on the stand-in library: faces scaled from the detection frame, the strength and
// look-up-table type, the engine kept for one geometry, the skipped runs and the binding failures.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <memory>
#include <string>
#include <vector>

#include "FaceToneTest.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "facewhiten/VimoFaceWhiten.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;

constexpr const char* kLib = "libFaceWhiten";

// Two faces on a 32 x 24 detection frame: (2, 2, 6, 5) and (20, 10, 8, 8).
Entry twoFaces(int fdW = 32, int fdH = 24, int32_t count = -1) {
    // A count of -1 stands for the two rectangles given, as the first test's "faces 2" shows.
    // Another value is claimed by the record as it is, so a test can make the count disagree with
    // the rectangles (0 or 40).
    return blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ",
                                     blurlesstest::faceRecord({{2, 2, 6, 5}, {20, 10, 8, 8}}, fdW, fdH, 0, count));
}

// The same record cut after its face count: no rectangles and no detection frame of its own.
Entry countOnly() {
    std::vector<uint8_t> bytes = blurlesstest::faceRecord({{2, 2, 6, 5}, {20, 10, 8, 8}}, 32, 24);
    bytes.resize(12);
    return blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ", bytes);
}

class FaceWhitenTest : public facetonetest::FaceToneTest {
protected:
    // The whitening state is one object shared by the whole process, so the base class gets a
    // function that puts a fresh State in its place. Without it the type, tuning or engine of one
    // test could decide the result of the next.
    FaceWhitenTest()
        : FaceToneTest({kLib, [] { android::facewhiten::state() = android::facewhiten::State{}; },
                        android::faceWhitenUnregister}) {}
};

// The 64 x 48 image is twice the 32 x 24 detection frame on both axes, so (2, 2, 6, 5) becomes (4,
// 4, 12, 10) and (20, 10, 8, 8) becomes (40, 20, 16, 16).
TEST_F(FaceWhitenTest, FacesScaledToTheImageAndOnlyTheyChange) {
    AlgoProcessData& pd = request({twoFaces(), blurlesstest::vendorFloat("com.tavro.facewhiten.adjratio", 1.2f)});
    ASSERT_EQ(android::faceWhitenRegister(&pd), 0);
    ASSERT_EQ(android::faceWhitenProcess(&pd), 0);
    EXPECT_TRUE(has("init 64x48 stride 64 scanline 48 format 5 region 0 type 2 lut /odm/etc/camera/fw_lut/"))
        << testing::PrintToString(journal());
    // Strength 50 comes from the built-in level 30 and the ratio 1.2 of this request; table 0 is
    // what type 2 gives.
    EXPECT_TRUE(has("process 64x48 nv21 1 faces 2 strength 50 lut 0"));
    EXPECT_TRUE(has("face 0 (4,4,12,10)"));
    EXPECT_TRUE(has("face 1 (40,20,16,16)"));
    // The scaled rectangles do not overlap, so their areas simply add up: 120 + 256 = 376 pixels.
    EXPECT_EQ(lifted(), std::make_pair(12 * 10 + 16 * 16, 0));
    EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[0].imageBuffer), 0);
}

TEST_F(FaceWhitenTest, EngineKeptForOneGeometryAndRebuiltOnAnother) {
    AlgoProcessData* pd = &request({twoFaces()});
    ASSERT_EQ(android::faceWhitenRegister(pd), 0);
    ASSERT_EQ(android::faceWhitenProcess(pd), 0);
    pd = &request({twoFaces()});
    pd->cameraId = 1;  // a front capture of the same geometry keeps the engine and its type
    ASSERT_EQ(android::faceWhitenProcess(pd), 0);
    // The journal has not been cleared since the first run, so one init covers both runs.
    EXPECT_EQ(calls("tz_fw_init"), 1u);
    // Camera 1 would give type 1 if an engine were built for it. The type follows the camera only
    // when the engine is built, so the reused one stays at 2.
    EXPECT_EQ(android::facewhiten::state().type, 2);
    struct Case {
        int w, h;
        uint32_t format;
        const char* init;
    };
    // Each row differs from the geometry before it in one respect: first the height goes from 48
    // to 32, then only the format from 17 to 35. Either change alone has to cause a rebuild, and
    // that rebuild takes type 1 from camera 1.
    const Case cases[] = {{64, 32, 17, "init 64x32 stride 64 scanline 32 format 5 region 0 type 1"},
                          {64, 32, 35, "init 64x32 stride 64 scanline 32 format 6 region 0 type 1"}};
    for (const Case& c : cases) {
        pd = &request({twoFaces()}, c.w, c.h, c.format);
        pd->cameraId = 1;
        // Clearing here makes the front of the journal the first library call of this run, which
        // must be the release of the old engine, ahead of the new init.
        standin_journal_clear(kLib);
        LogCapture log;
        ASSERT_EQ(android::faceWhitenProcess(pd), 0);
        EXPECT_EQ(journal().front().rfind("tz_fw_uninit(", 0), 0u) << testing::PrintToString(journal());
        EXPECT_EQ(linesAt(log.take(), "INFO", "uninit result:0"), 1u);
        EXPECT_TRUE(has(c.init)) << testing::PrintToString(journal());
    }
    // One live handle after two rebuilds shows that no replaced engine was left behind.
    EXPECT_EQ(standin_handle_count(kLib), 1);
}

TEST_F(FaceWhitenTest, RunsSkippedWithoutTouchingTheImage) {
    struct Case {
        const char* name;
        std::vector<Entry> meta;
        const char* line;
    };
    const Case cases[] = {
        {"beauty on", {twoFaces(), blurlesstest::vendorInt("com.tavro.facebeauty.level", 3)}, "no need do process, return"},
        // After a full record: what the short one leaves out is not the earlier capture's.
        {"record cut after the count", {countOnly()}, "no need do process, return"},
        {"no faces", {}, "com.tavro.PlatformFaceROIInfoDIZ is null"},
        {"zero detection frame", {twoFaces(0, 24)}, "no need do process, return"},
        {"count zero", {twoFaces(32, 24, 0)}, "no need do process, return"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request(c.meta);
        // No unregister happens inside the loop, so registering again has to keep returning 0.
        ASSERT_EQ(android::faceWhitenRegister(&pd), 0);
        const blurlesstest::Pixels before = burst_->read(0);
        LogCapture log;
        EXPECT_EQ(android::faceWhitenProcess(&pd), -1);
        EXPECT_TRUE(standintest::logged(log, c.line));
        EXPECT_EQ(blurlesstest::distance(before, burst_->read(0)), 0u);
        // The result -1 would also fit a failing library; the journal shows that its process call
        // was never reached.
        EXPECT_FALSE(has("tz_fw_process("));
    }
    // A block claiming 40 faces hands at most the record's ten.
    AlgoProcessData& pd = request({twoFaces(32, 24, 40)});
    // This run relies on the registration made in the loop above. Its request carries no ratio,
    // hence the plain level 30 as strength.
    ASSERT_EQ(android::faceWhitenProcess(&pd), 0);
    EXPECT_TRUE(has("faces 10 strength 30"));
    // A failing library: -1, the buffer unlocked.
    root_->writeControl(kLib, R"({"fail_process": -4})");
    LogCapture log;
    EXPECT_EQ(android::faceWhitenProcess(&pd), -1);
    EXPECT_TRUE(standintest::logged(log, "process failed, result:-4"));
    EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[0].imageBuffer), 0);
}

TEST_F(FaceWhitenTest, StrengthAndLookUpTableType) {
    EXPECT_EQ(android::facewhiten::strengthOf(30.0f, 1.2f), 50);
    EXPECT_EQ(android::facewhiten::strengthOf(30.0f, 1.0f), 30);
    // A ratio below 1 can take the strength under zero, and the result is not clamped: 30 + 100 x
    // (0.5 - 1) = -20. The two samples above fit the same sum.
    EXPECT_EQ(android::facewhiten::strengthOf(30.0f, 0.5f), -20);
    struct Case {
        int type;
        float luma;  // < 0: no tag
        int cct;     // < 0: no tag
        int lut;
        float lowerCct = 3200.0f;
    };
    // For type 1 a luma ratio below 0.4 gives table 1, whatever the colour temperature. Otherwise
    // a temperature above 4500 gives 2, one below 3200 gives 3, and the range between, with 3200
    // itself, gives 0. A missing luma tag counts as 0 and so gives 1. Type 2 gives 0 even for
    // values that would select table 1.
    const Case cases[] = {{1, 0.3f, 5000, 1}, {1, 0.5f, 5000, 2}, {1, 0.5f, 3000, 3}, {1, 0.5f, 4500, 0},
                          {1, 0.5f, 3200, 0}, {1, -1, 5000, 1},   {1, 0.5f, -1, 3},   {2, 0.3f, 5000, 0},
                          {1, 0.4f, 4000, 0},  // a ratio at the threshold is not below it
                          {1, 0.5f, -1, 3, 1.0f}};  // no tag gives 0, below even a lower bound of 1
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.luma) + " " + std::to_string(c.cct) + " " +
                     std::to_string(c.lowerCct));
        std::vector<Entry> meta;
        if (c.luma >= 0) meta.push_back(blurlesstest::vendorFloat("com.tavro.aec.faceLumaRatio", c.luma));
        if (c.cct >= 0) meta.push_back(blurlesstest::vendorInt("com.tavro.pf.colortemperature", c.cct));
        AlgoProcessData& pd = request(meta);
        // The type is written straight into the shared state, so the choice of table is tested
        // without registering or building an engine.
        android::facewhiten::state().type = c.type;
        android::facewhiten::state().tuning.lowerCct = c.lowerCct;
        EXPECT_EQ(android::facewhiten::getSkinLutType(&pd, pd.logicMeta[0]), c.lut);
    }
    // Type 2 would give 0 for a real request too; with type 1 the 0 can only come from the null
    // arguments.
    android::facewhiten::state().type = 1;
    EXPECT_EQ(android::facewhiten::getSkinLutType(nullptr, nullptr), 0);
}

TEST_F(FaceWhitenTest, TuningOfTheTypeOrTheBuiltInOnes) {
    struct Case {
        std::vector<float> values;
        int cameraId;
        float level;
        const char* tuning;  // the tuning line of the type taken
    };
    // The first four values belong to type 1 (camera 1) and the last four to type 2 (camera 0),
    // each group as level, luma threshold, upper and lower colour temperature. A list of 7 or 9
    // values is refused whole, so none of its fives shows up in the tuning.
    const std::vector<float> eight = {11, 0.1f, 4000, 3000, 22, 0.2f, 5000, 2000};
    const char* builtIn = "JsonParams, level:30.000000, thresholds:[0.400000, 4500.000000, 3200.000000]";
    const Case cases[] = {{eight, 1, 11, "JsonParams, level:11.000000, thresholds:[0.100000, 4000.000000, 3000.000000]"},
                          {eight, 0, 22, "JsonParams, level:22.000000, thresholds:[0.200000, 5000.000000, 2000.000000]"},
                          {std::vector<float>(7, 5.0f), 1, 30, builtIn},
                          {std::vector<float>(9, 5.0f), 0, 30, builtIn}};
    for (const Case& c : cases) {
        DIZJsonParser::setJsonFloats("com.tavro.diz.params.facewhiten", c.values);
        AlgoProcessData& pd = request({twoFaces()});
        pd.cameraId = c.cameraId;
        ASSERT_EQ(android::faceWhitenRegister(&pd), 0);
        // The capture starts after the register, so the tuning lines checked below are written by
        // the process call.
        LogCapture log;
        ASSERT_EQ(android::faceWhitenProcess(&pd), 0);
        EXPECT_FLOAT_EQ(android::facewhiten::state().tuning.level, c.level);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "face whiten json para get failed !!!"), c.values.size() != 8 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", std::string("face whiten type: ") + (c.cameraId == 1 ? "1" : "2")), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", c.tuning), 1u);
        // No adjustment ratio on these frames: 1.0, and the run's result.
        EXPECT_EQ(linesAt(lines, "ERROR", "com.tavro.facewhiten.adjratio is NULL!"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "faceWhitenProcess X, result:0"), 1u);
        standin_journal_clear(kLib);
        // Unregistering in each pass makes the next one build its engine anew. The geometry is the
        // same in all four cases, so a kept engine would also keep the earlier type and tuning.
        android::faceWhitenUnregister(&pd);
        EXPECT_EQ(linesAt(log.take(), "INFO", "faceWhitenUnregister X!"), 1u);
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
    }
}

TEST_F(FaceWhitenTest, RegionCodeFromVersionAndRegion) {
    struct Case {
        const char* version;
        const char* region;
        int code;
    };
    // In these samples the code is non-zero only for a version beginning with US: IN gives 1,
    // while RU, SA and GBx give 2. CN or an empty region gives 0, and so does RU under a CN
    // version.
    const Case cases[] = {{"US1.0", "RU", 2}, {"US", "GBx", 2}, {"US1", "SA", 2}, {"US1", "IN", 1},
                          {"US1", "CN", 0},   {"CN1.0", "RU", 0}, {"", "IN", 0},  {"US1", "", 0}};
    for (const Case& c : cases) EXPECT_EQ(android::tzface::regionCode(c.version, c.region), c.code) << c.region;
    // The register reads the two properties; the engine is built with the code.
    property_set("ro.tavro.version", "US1.0");
    property_set("persist.sys.tavro.region", "IN");
    AlgoProcessData& pd = request({twoFaces()});
    ASSERT_EQ(android::faceWhitenRegister(&pd), 0);
    // Both properties are emptied between register and process. Region 1 in the init line
    // therefore proves that the code was fixed at registration.
    property_set("ro.tavro.version", "");
    property_set("persist.sys.tavro.region", "");
    ASSERT_EQ(android::faceWhitenProcess(&pd), 0);
    EXPECT_TRUE(has("init 64x48 stride 64 scanline 48 format 5 region 1 type 2")) << testing::PrintToString(journal());
}

TEST_F(FaceWhitenTest, BindingFailuresLeaveNoRecord) {
    struct Case {
        const char* variant;
        const char* line;
    };
    // The first case deletes the library file, so nothing can be opened; the second installs a
    // variant that opens but lacks one function.
    const Case cases[] = {{nullptr, "dlopen failed, "}, {"facewhiten-noprocess", "load tz_fw_process failed, "}};
    AlgoProcessData& pd = request({twoFaces()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.variant == nullptr)
            ::remove(root_->lib64("libFaceWhiten.so").c_str());
        else
            root_->useVariant(c.variant, "libFaceWhiten.so");
        standintest::KeptLog log;
        standin_journal_clear(kLib);
        EXPECT_EQ(android::faceWhitenRegister(&pd), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_TRUE(log.has("faceWhitenLoadLib fail!"));
        // A library that was opened must be closed again when a symbol is missing; after a failed
        // dlopen there is no handle to close.
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), c.variant != nullptr ? 1u : 0u);
        EXPECT_FALSE(android::facewhiten::registered());
        EXPECT_EQ(android::faceWhitenProcess(&pd), -1);
        EXPECT_TRUE(log.has("gFaceWhitenLib is null!"));
    }
    // With nothing bound, unregister still succeeds.
    EXPECT_EQ(android::faceWhitenUnregister(&pd), 0);
    android::AlgoInfoData info;
    EXPECT_EQ(android::faceWhitenGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 15);
    EXPECT_EQ(info.runTimeMemSize, 100);
    EXPECT_EQ(android::faceWhitenGetInfoFunc(nullptr), 0);
}

}  // namespace
