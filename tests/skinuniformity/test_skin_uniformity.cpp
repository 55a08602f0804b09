// Skin uniformity on the stand-in library: the target by brightness, colour temperature and
// gender, the faces scaled to the image, the engine and its tuning kept for one geometry, the
// tuning's length rule, the sub-algorithm row and the scheduler's figures.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FaceToneTest.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "dizcommon/SubAlgoInfo.h"
#include "LogCapture.h"
#include "TraceCounters.h"
#include "skinuniformity/VimoSkinUniformity.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;

constexpr const char* kLib = "libSkinUniformity_Cap";

// The platform face record with a gender value.
Entry faces(int32_t gender, int fdW = 32, int fdH = 24, int32_t count = -1) {
    // The default count of -1 leaves the two listed rectangles in force, which the 64x48 run below
    // reports as "faces 2".
    std::vector<uint8_t> b = blurlesstest::faceRecord({{2, 2, 6, 5}, {20, 10, 8, 8}}, fdW, fdH, 0, count);
    // The gender overwrites four bytes inside the finished record, so the record must reach at
    // least byte 11792. memcpy copies the int32_t without needing that offset to be aligned.
    std::memcpy(&b[11788], &gender, 4);
    return blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ", b);
}

class SkinUniformityTest : public facetonetest::FaceToneTest {
protected:
    // The reset step assigns a fresh State, so tuning, estimate and last run time are back at
    // their defaults whenever the fixture applies it. Tests here rely on that when they expect 112
    // or 480 without loading any tuning.
    SkinUniformityTest()
        : FaceToneTest({kLib, [] { android::skinuniformity::state() = android::skinuniformity::State{}; },
                        android::skinUniformityUnregister}) {}
};

TEST_F(SkinUniformityTest, TargetByBrightnessColourTemperatureAndGender) {
    struct Case {
        std::vector<Entry> meta;
        int gender;
        std::string target;  // "cct lux T1..T6 orientation"
    };
    auto cct = [](int v) { return blurlesstest::vendorInt("com.tavro.pf.colortemperature", v); };
    auto lux = [](float v) { return blurlesstest::vendorFloat("com.qti.chi.statsaec.AecLux", v); };
    const Entry orient = blurlesstest::vendorInt("com.tavro.preview.orientation", 270);
    // Brightness counts only together with a colour temperature: lux 400 alone still gives the
    // start pair 5000 and 320. A reported temperature of 0 becomes 6500. Lux is rounded, 479.6 to
    // 480, and 0.2 comes out as 150. Orientation is 90 unless the metadata carries one.
    const Case cases[] = {
        {{}, 1, "5000 320 112 150 10 10 6 6 90"},
        {{lux(400)}, 1, "5000 320 112 150 10 10 6 6 90"},
        {{cct(0)}, 1, "6500 320 112 150 10 10 6 6 90"},
        {{cct(2700), lux(479.6f), orient}, 1, "2700 480 112 150 10 10 6 6 270"},
        {{cct(5000), lux(0.2f)}, 0, "5000 150 0 0 10 10 6 6 90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        AlgoProcessData& pd = request(c.meta);
        const android::SkinColorTarget t = android::getSkinColorTarget(&pd, c.gender);
        std::string got = std::to_string(t.colorTemperature) + " " + std::to_string(t.luxIndex);
        // to_string promotes each byte to int, so a value of 10 is written as the digits 10 and
        // not as a control character.
        for (uint8_t v : t.target) got += " " + std::to_string(v);
        got += " " + std::to_string(t.orientation);
        EXPECT_EQ(got, c.target);
    }
    // The classes pick the cell: lux 480 class 1, 100 class 3; 2700 K class 1, 5000 K class 3.
    android::skinuniformity::Tuning& t = android::skinuniformity::state().tuning;
    // Each cell gets a value that names its row and column. Row 1, column 1 holds 256 + 11 = 267,
    // whose low byte is 11, so the byte that comes back tells which cell was read.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) t.setA[0][r][col] = 0x100 + 10 * r + col;  // low byte only
    struct Cell {
        int cctValue;
        float luxValue;
        int t1;
    };
    // The first and third cells sit on either side of a class limit: 2700 K and lux 480 still
    // belong to class 1, while 2699 K and lux 481 both fall to class 0 and read cell 0 0.
    for (const Cell& c : {Cell{2700, 480, 11}, Cell{5000, 100, 33}, Cell{2699, 481, 0}, Cell{3800, 301, 12}}) {
        AlgoProcessData& pd = request({cct(c.cctValue), lux(c.luxValue)});
        // Gender 7 is neither of the values used above, and it still reads set A.
        EXPECT_EQ(android::getSkinColorTarget(&pd, 7).target[0], c.t1) << c.cctValue << " " << c.luxValue;
    }
}

TEST_F(SkinUniformityTest, FacesRepairedWithTheTargetAndTheEngineKeptPerGeometry) {
    // No lux: the start target (set A, cell 0 0) whatever the gender.
    std::vector<Entry> meta = {faces(0), blurlesstest::vendorInt("com.tavro.pf.colortemperature", 4000)};
    AlgoProcessData* pd = &request(meta);
    ASSERT_EQ(android::skinUniformityRegister(pd), 0);
    {
        LogCapture log;
        // The measured time differs from run to run, so the expected log line is built from
        // lastRunMs after the run has stored it.
        ASSERT_EQ(android::skinUniformityProcess(pd), 0);
        // The run's measured time, as kept for the estimate.
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          "SkinUniformity Capture process_time:" +
                              std::to_string(android::skinuniformity::state().lastRunMs)),
                  1u);
    }
    EXPECT_TRUE(has("init 64x48 stride 64 scanline 48 format 5 region 0 words 2 1 1"));
    EXPECT_TRUE(has("process 64x48 nv21 1 faces 2 gender 0 cct 4000 lux 320 target 112 150 10 10 6 6 orientation 90 "
                    "word 0 dump 0 /sdcard/Android/data/com.tavro.camera/files/spdebug/sudump/"))
        << testing::PrintToString(journal());
    // Detection ran on 32x24 and the image is 64x48, so every coordinate doubles: (2,2,6,5)
    // becomes (4,4,12,10).
    EXPECT_TRUE(has("face 0 (4,4,12,10)"));
    EXPECT_TRUE(has("face 1 (40,20,16,16)"));
    // The two scaled rectangles do not overlap, so their areas simply add up: 120 + 256 = 376.
    EXPECT_EQ(lifted(), std::make_pair(12 * 10 + 16 * 16, 0));
    // Same geometry: the engine and its tuning stay even when the tuning changes.
    std::vector<int32_t> tuning(199, 0);
    // The new tuning has the accepted length and is all zeros, so lux[2] shows which one is in
    // use: 480 means the earlier values, 0 means a reload.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.skincoloruniformity", tuning);
    pd = &request(meta);
    ASSERT_EQ(android::skinUniformityProcess(pd), 0);
    EXPECT_EQ(calls("tz_su_init"), 1u);
    EXPECT_EQ(android::skinuniformity::state().tuning.lux[2], 480);
    // Another geometry rebuilds the engine with a fresh tuning load.
    pd = &request(meta, 64, 32);
    ASSERT_EQ(android::skinUniformityProcess(pd), 0);
    EXPECT_EQ(calls("tz_su_init"), 2u);
    EXPECT_EQ(calls("tz_su_uninit"), 1u);
    EXPECT_EQ(android::skinuniformity::state().tuning.lux[2], 0);
    // The dump level, with debug properties on, reaches the library with the dump folder, which
    // is made.
    const std::string sudump = "/sdcard/Android/data/com.tavro.camera/files/spdebug/sudump/";
    // The folder is removed first, so finding it after the run proves that this run made it.
    std::filesystem::remove_all(dizfs::devicePath(sudump));
    g_PropEnableFlag = true;
    property_set("vendor.tavro.skinuniformity.dump", "2");
    pd = &request(meta, 64, 32);
    ASSERT_EQ(android::skinUniformityProcess(pd), 0);
    // The property and the flag outlive this test body, so both are put back before anything else
    // runs.
    property_set("vendor.tavro.skinuniformity.dump", "");
    g_PropEnableFlag = false;
    EXPECT_TRUE(has("word 0 dump 2 " + sudump)) << testing::PrintToString(journal());
    EXPECT_TRUE(std::filesystem::is_directory(dizfs::devicePath(sudump)));
    std::filesystem::remove_all(dizfs::devicePath(sudump));
    // Unregister ends with its line, with or without a binding, in its trace section.
    LogCapture log;
    {
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(android::skinUniformityUnregister(pd), 0);
        g_dizInterfaceLogInfo.traceSwitch = 0;
        EXPECT_EQ(trace.sections(), "skinUniformityUnregister E,)");
    }
    EXPECT_EQ(android::skinUniformityUnregister(pd), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "skinUniformityUnregister X!"), 2u);
    // One uninit came from the geometry change and one from the first unregister. The second
    // unregister finds no binding and adds none.
    EXPECT_EQ(calls("tz_su_uninit"), 2u);
}

TEST_F(SkinUniformityTest, TuningOfAnyOtherLengthIsRefused) {
    for (size_t n : {198u, 200u}) {
        // The accepted length is 199, so these are its nearest neighbours. Filling with 7 would
        // expose a partial load, because setA must still begin with 112.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.skincoloruniformity", std::vector<int32_t>(n, 7));
        LogCapture log;
        android::getJsonParams(nullptr);
        EXPECT_TRUE(standintest::logged(log, "skin color uniformity json para get failed !!!"));
        EXPECT_EQ(android::skinuniformity::state().tuning.setA[0][0][0], 112);
    }
}

TEST_F(SkinUniformityTest, NoFacesNoRun) {
    // The first record has a valid detection size but no faces; the second has faces but a
    // detection size of zero, which gives nothing to scale by. Both end with the same message, and
    // registering succeeds regardless.
    for (const Entry& e : {faces(1, 32, 24, 0), faces(1, 0, 0)}) {
        AlgoProcessData& pd = request({e});
        ASSERT_EQ(android::skinUniformityRegister(&pd), 0);
        LogCapture log;
        EXPECT_EQ(android::skinUniformityProcess(&pd), -1);
        EXPECT_TRUE(standintest::logged(log, "FaceNum is 0, no need do process, return"));
    }
    AlgoProcessData& pd = request({});
    EXPECT_EQ(android::skinUniformityProcess(&pd), -1);
    // The run returns before the engine is built, so requests without usable faces never cost an
    // init.
    EXPECT_EQ(calls("tz_su_init"), 0u);
    // A block claiming 40 faces hands at most the record's ten.
    AlgoProcessData& many = request({faces(1, 32, 24, 40)});
    ASSERT_EQ(android::skinUniformityProcess(&many), 0);
    EXPECT_TRUE(has("faces 10 gender 1"));
    // The face rectangles cannot be allocated: the run stops before the library.
    AlgoProcessData& refused = request({faces(1, 32, 24, 2)});
    // The ten-face run above has already journalled a process call. Clearing here makes the final
    // count cover the refused run alone.
    standin_journal_clear(kLib);
    LogCapture log;
    // The fault is armed after the request and the log capture exist, so their own allocations
    // cannot use it up.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::skinUniformityProcess(&refused), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "face_rect invalid!"), 1u);
    EXPECT_EQ(calls("tz_su_process"), 0u);
}

TEST_F(SkinUniformityTest, RowAndSchedulerFigures) {
    const android::SubAlgoInfo* row = getSubAlgoInfoById(static_cast<SubAlgoType>(1068));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->pPreprocess, nullptr);
    AlgoProcessData& pd = request({faces(1)});
    ASSERT_EQ(row->pInit(&pd), 0);
    EXPECT_EQ(row->pProcess(&pd), 0);
    EXPECT_EQ(row->pUninit(&pd), 0);
    EXPECT_EQ(android::skinuniformity::registered(), false);
    // These figures are set after the run through the row, which would otherwise overwrite
    // lastRunMs with its own measured time.
    android::skinuniformity::state().estimate = 15;
    android::skinuniformity::state().lastRunMs = 15;
    android::AlgoInfoData info;
    EXPECT_EQ(android::skinUniformityGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 15);
    EXPECT_EQ(info.runTimeMemSize, 100);
    // Each query averages the previous estimate with the last run time and stores the result, even
    // when no new run took place: (15 + 41) / 2 = 28, then (28 + 41) / 2 = 34 with the half
    // dropped.
    android::skinuniformity::state().lastRunMs = 41;
    android::skinUniformityGetInfoFunc(&info);
    EXPECT_EQ(info.processTimeEstimate, 28);
    android::skinUniformityGetInfoFunc(&info);
    EXPECT_EQ(info.processTimeEstimate, 34);
    EXPECT_EQ(android::skinUniformityGetInfoFunc(nullptr), 0);
}

TEST_F(SkinUniformityTest, MissingEntryFailsRegister) {
    // The variant has to be in place before registering, since that is when the library is loaded
    // and its entries are looked up.
    root_->useVariant("skinuniformity-nouninit", "libSkinUniformity_Cap.so");
    AlgoProcessData& pd = request({faces(1)});
    standintest::KeptLog log;
    EXPECT_EQ(android::skinUniformityRegister(&pd), -1);
    EXPECT_TRUE(log.has("load tz_su_uninit failed, "));
    EXPECT_TRUE(log.has("skinUniformityLoadLib fail!"));
    EXPECT_FALSE(android::skinuniformity::registered());
    // The request does carry faces, so the -1 here comes from the failed binding and not from the
    // no-faces check.
    EXPECT_EQ(android::skinUniformityProcess(&pd), -1);
}

}  // namespace
