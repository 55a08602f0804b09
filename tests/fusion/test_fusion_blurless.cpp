// The fusion's blurless burst merge on the stand-in Visidon library: the sharpest master frame,
// the ISO tuning rows and their JSON keys, the skip rule, the merge into the base slot, the
// front and rear entries, dumps, and the failures (library, symbols, engine, allocation).
#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DirFiles.h"
#include "FusionTestSupport.h"
#include "dizandroid/PropertyTable.h"
#include "fusion/qcom/blurless/VimoFusionBlurless.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Burst;
using blurlesstest::Entry;
using blurlesstest::Pixels;
using namespace android::fusion;
using namespace fusiontest;

constexpr const char* kLib = "libVDBlurlessAPI_v2";
constexpr const char* kFile = "libVDBlurlessAPI_v2.so";

// The stand-in's merge as the test computes it: per sample the rounded mean of the base and
// every frame within 40 of it.
Pixels expectedMerge(const std::vector<Pixels>& frames, int base) {
    // Starting from a copy of the base keeps its size; the samples are then overwritten plane by
    // plane.
    Pixels out = frames[static_cast<size_t>(base)];
    auto plane = [&](std::vector<uint16_t> Pixels::*member) {
        std::vector<uint16_t>& dst = out.*member;
        for (size_t i = 0; i < dst.size(); ++i) {
            // The distance is measured from the base's own sample in frames, not from a running
            // mean, so the order of the frames does not matter. With base 100 and others 130 and
            // 150, the 150 is 50 away and dropped: (230 + 1) / 2 = 115.
            const int b = (frames[static_cast<size_t>(base)].*member)[i];
            int sum = b, count = 1;
            for (size_t f = 0; f < frames.size(); ++f) {
                if (static_cast<int>(f) == base) continue;
                const int v = (frames[f].*member)[i];
                if (std::abs(v - b) <= 40) sum += v, ++count;
            }
            dst[i] = static_cast<uint16_t>((sum + count / 2) / count);
        }
    };
    plane(&Pixels::y);
    plane(&Pixels::uv);
    return out;
}

class FusionBlurless : public EngineTest {
protected:
    FusionBlurless() : EngineTest(kLib) {}
    void unload() override {
        // TearDown has already dropped burst_ when it calls this, so an empty request takes its
        // place.
        AlgoProcessData any;
        android::fusionBlurlessUnregister(&any);
    }
    // burst_ must be set before this is called. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void registerEngine() { ASSERT_EQ(android::fusionBlurlessRegister(&burst_->pd()), 0); }
    // Just the latest record is read, so it has to be fetched before another run of the engine
    // writes a new one.
    bRuntimeParameters lastRuntime() {
        return blurlesstest::recordAs<bRuntimeParameters>(rectifytest::lastRecord(kLib, "bRuntimeParameters"));
    }
    BlurlessInitConfig lastInit() {
        return blurlesstest::recordAs<BlurlessInitConfig>(rectifytest::lastRecord(kLib, "BlurlessInitConfig"));
    }
};

// Half the burst is scored, rounded down: three of six frames, one of three. The second case pads
// the buffers as well, 64 bytes to 96 and 48 rows to 64, and the engine must be told of the 32
// extra bytes and 16 extra rows.
TEST_F(FusionBlurless, SharpestFrameOfTheMasterHalf) {
    struct Case {
        int frames;
        size_t scored;
        DizHostLayoutConfig layout;
        int extraRows, extraBytes;
    } cases[] = {{6, 3, {}, 0, 0}, {3, 1, {96, 32, 0}, 16, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // The layout has to be set before burst() creates the buffers that take it.
        DizHostBuffers::setDefaultLayout(c.layout);
        AlgoProcessData& pd = burst(c.frames);
        registerEngine();
        // Clearing after the registration leaves just the query's own calls to be counted.
        standin_journal_clear(kLib);
        Views v(pd);
        int expected = -1;
        double best = 0;
        for (size_t i = 0; i < c.scored; ++i) {
            const double s = blurlesstest::sharpness(frames_[i]);
            // A strict comparison starting from 0 keeps the earlier of two equal scores and leaves
            // -1 when no frame scores above 0.
            if (s > best) best = s, expected = static_cast<int>(i);
        }
        log_.clear();
        EXPECT_EQ(android::getBlurlessSharpness(&pd, v.views), expected);
        // Each frame's score, as the stand-in measures it.
        for (size_t i = 0; i < c.scored; ++i) {
            char line[64];
            // The score passes through float before it is printed, so that the expected digits
            // carry the same rounding as a score held in single precision.
            std::snprintf(line, sizeof(line), "VDblurless_GetSharpness %f",
                          static_cast<double>(static_cast<float>(blurlesstest::sharpness(frames_[i]))));
            EXPECT_EQ(log_.count(line), 1u) << line;
        }
        EXPECT_NE(expected, 1);  // frame 1 is the blurred one
        EXPECT_EQ(rectifytest::calls(kLib, "VDBlurless_GetSharpness"), c.scored);
        // Each call: the frame's index, a zeroed int, no reserved block, 0 and a level of 0.
        const std::vector<std::string> lines = rectifytest::journal(kLib);
        for (size_t i = 0; i < c.scored; ++i) {
            const std::string call = "sharpness index=" + std::to_string(i) + " out=0 reserved=null zero=0 level=0";
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(call) != std::string::npos; }),
                      1)
                << call;
        }
        // The query sets the engine up in mode 8 and for the scored frames alone; the merge test
        // below expects mode 9.
        const BlurlessInitConfig init = lastInit();
        EXPECT_EQ(init.mode, 8);
        EXPECT_EQ(init.width, kW);
        EXPECT_EQ(init.height, kH);
        EXPECT_EQ(init.extraRows, c.extraRows);
        EXPECT_EQ(init.extraBytes, c.extraBytes);
        EXPECT_EQ(init.frames, static_cast<int>(c.scored));
        EXPECT_EQ(init.constant, 1000);
        EXPECT_EQ(rectifytest::calls(kLib, "VDReleaseBlurless"), 1u);
    }
}

// Flat luma scores nothing, so the query answers -1. That is also its answer on failure, and the
// merge accepts it as a base frame meaning that no frame was the sharpest.
TEST_F(FusionBlurless, FlatFramesHaveNoSharpest) {
    AlgoProcessData& pd = burst(4);
    registerEngine();
    Views v(pd);
    for (auto& view : v.views) {
        // The fill goes row by row at the plane's stride and covers only the image width; the
        // chroma keeps its texture.
        for (uint32_t y = 0; y < view.height; ++y)
            std::memset(static_cast<uint8_t*>(view.planes[0].data) + y * view.planes[0].rowStride, 90, view.width);
    }
    EXPECT_EQ(android::getBlurlessSharpness(&pd, v.views), -1);
}

// A master frame without its luma or its chroma plane: the query stops there, gives -1 and
// hands its engine back.
TEST_F(FusionBlurless, AFrameWithoutAPlaneEndsTheSharpnessQuery) {
    // A burst of six has frames 0 to 2 scored, so the missing plane is tried in the first, the
    // middle and the last of them.
    struct Case {
        size_t frame;
        int plane;  // 0 luma, 1 chroma
    } cases[] = {{0, 1}, {1, 0}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame) + " plane " + std::to_string(c.plane));
        AlgoProcessData& pd = burst(6);
        registerEngine();
        standin_journal_clear(kLib);
        Views v(pd);
        void* const kept = v.views[c.frame].planes[c.plane].data;
        // Only the view loses its pointer. The buffer stays locked in its slot, so Views can still
        // unlock it at the end of the case.
        v.views[c.frame].planes[c.plane].data = nullptr;
        log_.clear();
        EXPECT_EQ(android::getBlurlessSharpness(&pd, v.views), -1);
        v.views[c.frame].planes[c.plane].data = kept;
        EXPECT_EQ(log_.exact("input buff is null_" + std::to_string(c.frame)), 1u);
        EXPECT_EQ(rectifytest::calls(kLib, "VDBlurless_GetSharpness"), c.frame);  // the frames before it
        EXPECT_EQ(rectifytest::calls(kLib, "VDReleaseBlurless"), 1u);
    }
}

// A refused set-up: the query logs the status, asks for no score and hands back no engine the
// library did not make.
TEST_F(FusionBlurless, ARefusedEngineEndsTheSharpnessQuery) {
    // In the first case the initialiser reports status 0 yet gives no handle, so the status alone
    // cannot tell whether there is an engine to use or to release. The second case fails by
    // status.
    struct Case {
        const char* control;
        int status;
    } cases[] = {{R"({"null_handle": 1})", 0}, {R"({"fail_init": -3})", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        AlgoProcessData& pd = burst(6);
        registerEngine();
        // The control file is written after the registration, so it bears on the query's own
        // set-up. It is removed at the end of the case so that the next one starts without it.
        root_.writeControl(kLib, c.control);
        standin_journal_clear(kLib);
        Views v(pd);
        log_.clear();
        EXPECT_EQ(android::getBlurlessSharpness(&pd, v.views), -1);
        const std::string status = std::to_string(c.status);
        EXPECT_EQ(log_.exact("VDInitializeBlurlessWithCores ret:" + status), 1u);
        EXPECT_EQ(log_.exact("blurless engine not initialised (" + status + "), no sharpness"), 1u);
        EXPECT_EQ(rectifytest::calls(kLib, "VDBlurless_GetSharpness"), 0u);
        EXPECT_EQ(rectifytest::calls(kLib, "VDReleaseBlurless"), 0u) << "the library made no engine";
        root_.removeControl(kLib);
    }
}

// Six frames with base 2: the first three are merged and the result takes the base's place as a
// new buffer. Slot 0 is only an input and must keep its pixels.
TEST_F(FusionBlurless, MergeReplacesTheBaseSlotWithTheMergedImage) {
    AlgoProcessData& pd = burst(6);
    registerEngine();
    void* oldBase = pd.dizInputBuff[2].imageBuffer;
    {
        Views v(pd);
        log_.clear();
        EXPECT_EQ(android::fusionBlurlessProcess(&pd, v.views, 2, 1, FUSION_RESULT_OK, nullptr), 0);
        // No face record: mask 2; the DSP word as preset; the 400 row.
        EXPECT_EQ(log_.count("VDInitializeBlurlessWithCores  ret:0 Mask:2 baseFrame:2 useHexagonDSP:1"), 1u);
        EXPECT_EQ(log_.count("SharpnessThreshold:10,forceTwoF:0,baseFrame:2,noiseReductionAdjustment:0,0,0,0,0,0"), 1u);
        EXPECT_EQ(log_.count("blurless VDblurless_ProcessRear_YUVPlanar select_frames "), 1u);
        EXPECT_EQ(log_.count("blurless VDReleaseBlurless 0..."), 1u);
        EXPECT_EQ(log_.count("get blurless json param ,tags:com.tavro.diz.params.blurless.iso.IMX_FUS.face.fusion"), 1u);
        EXPECT_NE(pd.dizInputBuff[2].imageBuffer, oldBase);
        // The view has to move to the new buffer together with the slot; code that goes on reading
        // through the views would otherwise still see the replaced buffer.
        EXPECT_EQ(v.views[2].planes[0].data, burst_->lumaAddress(2));
    }
    // The result is read once the Views object is gone, so its lock on the slot has been released.
    const Pixels merged = burst_->read(2);
    const Pixels expected = expectedMerge({frames_[0], frames_[1], frames_[2]}, 2);
    EXPECT_EQ(blurlesstest::distance(merged, expected), 0u);
    EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
    // ISO 800 takes the 400 row (thresholds strictly below).
    const bRuntimeParameters r = lastRuntime();
    // The row keeps its strengths in hundredths: 100, 200 and 120 arrive here as 1.0, 2.0 and 1.2.
    EXPECT_FLOAT_EQ(r.cfg.noiseReduction, 1.0f);
    EXPECT_FLOAT_EQ(r.cfg.colorFilter, 2.0f);
    EXPECT_FLOAT_EQ(r.cfg.sharpen, 1.2f);
    EXPECT_EQ(r.cfg.SharpnessThreshold, 10);
    EXPECT_EQ(r.cfg.word8, 1);
    EXPECT_EQ(r.baseFrame, 2);
    const BlurlessInitConfig init = lastInit();
    EXPECT_EQ(init.mode, 9);
    EXPECT_EQ(init.frames, 3);
    EXPECT_EQ(rectifytest::calls(kLib, "VDBlurless_ProcessRear_YUVPlanar"), 1u);
}

// The mask: 1 when the platform face record counts a face, 2 when it counts none.
TEST_F(FusionBlurless, MaskFollowsTheFaceRecordCount) {
    // Both cases pass the same rectangle and differ only in the record's count, so the mask has to
    // come from the count and not from the rectangles.
    for (const auto& [count, line] : std::vector<std::pair<int32_t, const char*>>{
             {1, "VDInitializeBlurlessWithCores  ret:0 Mask:1 baseFrame:2 useHexagonDSP:1"},
             {0, "VDInitializeBlurlessWithCores  ret:0 Mask:2 baseFrame:2 useHexagonDSP:1"}}) {
        SCOPED_TRACE(count);
        std::vector<Entry> meta = isoEntries();
        meta.push_back(blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ",
                                                 blurlesstest::faceRecord({{10, 8, 12, 9}}, 32, 24, 0, count)));
        AlgoProcessData& pd = burst(6, meta);
        registerEngine();
        Views v(pd);
        log_.clear();
        EXPECT_EQ(android::fusionBlurlessProcess(&pd, v.views, 2, 1, FUSION_RESULT_OK, nullptr), 0);
        EXPECT_EQ(log_.count(line), 1u);
        EXPECT_EQ(log_.count("fusionblurless:com.tavro.PlatformFaceROIInfoDIZ is null"), 0u);
    }
    // Without frame 0's metadata nothing but the geometry is read: the mask stays 0.
    AlgoProcessData& pd = burst(6, isoEntries());
    // The pointer is kept and put back after the run, so that the request is whole again when
    // TearDown drops the burst.
    camera_metadata* meta0 = pd.logicMeta[0];
    pd.logicMeta[0] = nullptr;
    registerEngine();
    Views v(pd);
    // The geometry is the first view's: a smaller second one changes nothing.
    v.views[1].width = kW / 2;
    v.views[1].height = kH / 2;
    log_.clear();
    // A failed fusion, so the outdoor rule does not skip the merge.
    android::fusionBlurlessProcess(&pd, v.views, 2, 1, FUSION_RESULT_PREPARE, nullptr);
    pd.logicMeta[0] = meta0;
    EXPECT_EQ(log_.count("VDInitializeBlurlessWithCores  ret:0 Mask:0 baseFrame:2 useHexagonDSP:1"), 1u);
    EXPECT_EQ(lastInit().width, kW);
    EXPECT_EQ(lastInit().height, kH);
}

// With no gains the ISO falls to 100 and no face is counted, which would skip the merge after a
// successful fusion and leave some of the lines unlogged. The empty sensor name leaves two dots
// side by side in the key.
TEST_F(FusionBlurless, EachMissingTagOfTheMergeHasItsLine) {
    sensor_ = "";
    AlgoProcessData& pd = burst(6, {});
    registerEngine();
    Views v(pd);
    log_.clear();
    // A failed fusion: merged whatever the ISO, under the key without ".fusion" (no sensor name).
    EXPECT_EQ(android::fusionBlurlessProcess(&pd, v.views, 2, 1, FUSION_RESULT_PREPARE, nullptr), 0);
    EXPECT_EQ(log_.count("get blurless json param ,tags:com.tavro.diz.params.blurless.iso..face"), 1u);
    EXPECT_EQ(log_.count(".face.fusion"), 0u);
    for (const char* line : {"fusionblurless:com.tavro.PlatformFaceROIInfoDIZ is null", "aec_3hdr_ratio is null",
                             "roiAdjustRatio is null", "aec_short_gain vendorTAG is null", "adrc_gain vendorTAG is null",
                             "dark_boost_gain vendorTAG is null", "facecount vendorTAG is null", "sensorName is null "})
        EXPECT_EQ(log_.count(line), 1u) << line;
}

// The merge is skipped when the fusion succeeded, the ISO is below 250, no face is counted and
// there is a sharpest frame. The first case meets all four, with 1.0 x 1.0 x 2.49 x 100 = 249; the
// cases for ISO 250, one face, failed fusion and no sharpest frame each change one condition and
// must merge. The front case runs at ISO 800, clear of the rule, and checks which library entry is
// called.
TEST_F(FusionBlurless, SkipRuleAndEntryByCamera) {
    struct Case {
        const char* name;
        std::vector<Entry> meta;
        Fusion_Result result;
        int base;
        bool front;
        bool merged;
    } cases[] = {
        {"iso 249 outdoor", isoEntries(1.0f, 1.0f, 2.49f), FUSION_RESULT_OK, 2, false, false},
        {"iso 250", isoEntries(1.0f, 1.0f, 2.5f), FUSION_RESULT_OK, 2, false, true},
        // A dark boost gain of 0.9 is not above 0.9: ISO 100, though the product alone would be 270.
        {"dark boost 0.9", isoEntries(1.0f, 0.9f, 3.0f), FUSION_RESULT_OK, 2, false, false},
        // No short gain: it counts as 0, so the ISO is 100 whatever the other two gains say.
        {"no short gain", {blurlesstest::vendorFloat("com.qti.stats_control.dark_boost_gain", 1.0f),
                           blurlesstest::vendorFloat("com.qti.stats_control.drc_gain", 3.0f),
                           blurlesstest::vendorInt("com.qti.stats_control.aec_face_num", 0)},
         FUSION_RESULT_OK, 2, false, false},
        {"one face", isoEntries(1.0f, 1.0f, 2.49f, 1), FUSION_RESULT_OK, 2, false, true},
        {"failed fusion", isoEntries(1.0f, 1.0f, 2.49f), FUSION_RESULT_PREPARE, 2, false, true},
        {"no sharpest frame", isoEntries(1.0f, 1.0f, 2.49f), FUSION_RESULT_OK, -1, false, true},
        {"front camera", isoEntries(), FUSION_RESULT_OK, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = burst(6, c.meta, c.front);
        registerEngine();
        standin_journal_clear(kLib);
        log_.clear();
        const int slot = c.base < 0 ? 0 : c.base;
        // The buffer's address tells whether the slot was replaced: it must change exactly when
        // the merge ran.
        void* before = pd.dizInputBuff[slot].imageBuffer;
        {
            Views v(pd);
            EXPECT_EQ(android::fusionBlurlessProcess(&pd, v.views, c.base, 1, c.result, nullptr), 0);
        }
        EXPECT_EQ(pd.dizInputBuff[slot].imageBuffer != before, c.merged);
        EXPECT_EQ(log_.count("outdoor use fusion not use blurless"), c.merged ? 0u : 1u);
        // The checks below read the records of a merge, and with the journal cleared for this case
        // a skipped one has none.
        if (!c.merged) continue;
        EXPECT_EQ(rectifytest::calls(kLib, "VDBlurless_ProcessFront_YUVPlanar"), c.front ? 1u : 0u);
        EXPECT_EQ(rectifytest::calls(kLib, "VDBlurless_ProcessRear_YUVPlanar"), c.front ? 0u : 1u);
        // The library gets the base frame it is given, -1 too; the merge then takes slot 0.
        EXPECT_EQ(lastRuntime().baseFrame, c.base);
        EXPECT_EQ(blurlesstest::distance(burst_->read(slot), expectedMerge({frames_[0], frames_[1], frames_[2]}, slot)), 0u);
    }
}

TEST_F(FusionBlurless, IsoRowsFromTheBuiltInTableAndJson) {
    BlurlessIsoTable table;
    EXPECT_EQ(fusionParseJsonParamsIso(blurlessIsoDefaults(), table), 8);
    // The row chosen is the last whose threshold lies strictly below the ISO, or row 0 when none
    // does. So 100 and 200 both give row 0, 250 gives row 1 (threshold 200), 12800 still gives row
    // 6 (6400) and 12801 is the first to reach row 7.
    for (auto [iso, row] : std::vector<std::pair<int, int>>{{0, 0}, {100, 0}, {101, 0}, {200, 0}, {250, 1},
                                                            {12800, 6}, {12801, 7}, {1 << 30, 7}})
        EXPECT_EQ(blurlessIsoRow(table, iso), row) << iso;

    struct Case {
        const char* name;
        // The flat JSON form: the row count, then 20 words a row, of which the first is the ISO
        // threshold and the second the noise reduction in hundredths. In the three-row lists the
        // rows start at indices 1, 21 and 41, with thresholds 50, 500 and 5000. ISO 40 lies below
        // them all and falls back to row 0, hence 150 / 100 = 1.5.
        std::vector<int32_t> values;
        int rows;
        int iso, row;
        float noiseReduction;
    } cases[] = {
        {"three rows", {3, 50, 150, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        500, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        5000, 350}, 3, 40, 0, 1.5f},
        {"three rows, high iso", {3, 50, 150, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  500, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  5000, 350}, 3, 1 << 20, 2, 3.5f},
        {"no rows", {0}, 0, 800, 0, 0.0f},
        // Rows 8 to 15 of the built-in form are zero: the search from the last takes row 15.
        {"row count past 16", {40}, 16, 800, 15, 0.0f},
        {"negative row count", {-3}, 0, 800, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The built-in record is the starting point and the list overwrites only as many values as
        // it has. The list {40} thus changes the row count alone and leaves the built-in rows in
        // place.
        JsonParamsBlurlessISO json = blurlessIsoDefaults();
        copyBlurlessIsoValues(json, c.values.data(), c.values.size());
        EXPECT_EQ(fusionParseJsonParamsIso(json, table), c.rows);
        const int row = blurlessIsoRow(table, c.iso);
        EXPECT_EQ(row, c.row);
        // The table is reused from case to case, so the 0.0 of the case without rows shows that
        // row 0 was cleared: the conversion before it left 1.5 there.
        EXPECT_FLOAT_EQ(table.storage[row].cfg.noiseReduction, c.noiseReduction);
    }
    // Longer than the record: held to its 321 values.
    std::vector<int32_t> many(400, 7);
    // The record holds the count and 16 rows of 20 words, 1 + 320 = 321 values. Index 320 lands in
    // rows[15][19], the last word checked below, and indices 321 to 399 must be dropped instead of
    // written past the end.
    many[0] = 16;
    JsonParamsBlurlessISO json;
    copyBlurlessIsoValues(json, many.data(), many.size());
    EXPECT_EQ(json.rowCount, 16);
    EXPECT_EQ(json.rows[15][19], 7);
}

// Each JSON word lands in its field of the converted row: words 1 to 3 in hundredths become
// floats, the rest pass unchanged; the built-in rows convert to the documented table.
TEST_F(FusionBlurless, IsoConversionWordByWord) {
    // A converted row read back as its 20 JSON words (the three strengths back in hundredths).
    auto words = [](const blurless_params_framecnt& r) {
        // The list follows the JSON order: eleven single words, the six adjustments and the three
        // trailing words, 20 in all. The order matters because a mismatch is reported by its index
        // in this list.
        const engine_cfg_t& c = r.cfg;
        std::vector<double> w = {static_cast<double>(r.iso), c.noiseReduction * 100.0, c.colorFilter * 100.0,
                                 c.sharpen * 100.0, static_cast<double>(c.brightening),
                                 static_cast<double>(c.colorBoost), static_cast<double>(c.Removal),
                                 static_cast<double>(c.SharpnessThreshold), static_cast<double>(c.word8),
                                 static_cast<double>(c.forceTwoF), static_cast<double>(c.word10)};
        for (int32_t a : c.noiseReductionAdjustment) w.push_back(a);
        for (int32_t x : {r.word17, r.word18, r.word19}) w.push_back(x);
        return w;
    };
    auto expectRow = [&](const blurless_params_framecnt& got, const std::vector<double>& want) {
        // The sizes are asserted first because the loop indexes both lists by the length of one.
        const std::vector<double> w = words(got);
        ASSERT_EQ(w.size(), want.size());
        // The strengths come back through float, so a tolerance is needed: 1.2 held as a float and
        // multiplied by 100 is slightly more than 120.
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(w[k], want[k], 1e-3) << "word " << k;
    };
    // Built-in: ISO, noiseReduction, colorFilter, sharpen, brightening, colorBoost, Removal,
    // SharpnessThreshold; word 8 is 1, word 17 is -1, the rest 0.
    const double kBuiltIn[8][8] = {
        {100, 100, 100, 100, 0, 0, 0, 5},   {200, 100, 0, 100, 0, 0, 0, 15},  {400, 100, 200, 120, 0, 0, 0, 10},
        {800, 100, 100, 100, 0, 0, 0, 15},  {1600, 200, 200, 120, 0, 0, 1, 30}, {3200, 200, 200, 100, 0, 0, 1, 30},
        {6400, 300, 300, 120, 0, 0, 1, 30}, {12800, 300, 200, 100, 0, 0, 1, 30},
    };
    BlurlessIsoTable table;
    ASSERT_EQ(fusionParseJsonParamsIso(blurlessIsoDefaults(), table), 8);
    EXPECT_STREQ(table.sensorName, "default");
    EXPECT_EQ(table.rowCount, 8);
    // The row pointer must aim at the table's own storage, the array the checks below read
    // directly.
    EXPECT_EQ(table.rows, table.storage);
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        // Eight words come from the table above; the rest are filled with 0 before words 8 and 17
        // get their fixed values.
        std::vector<double> want(kBuiltIn[r], kBuiltIn[r] + 8);
        want.resize(20, 0.0);
        want[8] = 1;
        want[17] = -1;
        expectRow(table.storage[r], want);
    }
    // Two rows of distinct words.
    JsonParamsBlurlessISO json;
    std::snprintf(json.name, sizeof(json.name), "%s", "IMX_S5K");
    json.rowCount = 2;
    // No two words are alike: row 0 runs from 1003 to 1193 and row 1 from 2003 to 2193 in steps of
    // 10. A word that lands in the wrong field or row therefore shows, and the odd 3 at the end
    // shows a strength that lost its hundredths.
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < kBlurlessIsoWords; ++k) json.rows[r][k] = 1000 * (r + 1) + 10 * k + 3;
    ASSERT_EQ(fusionParseJsonParamsIso(json, table), 2);
    EXPECT_STREQ(table.sensorName, "IMX_S5K");
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        expectRow(table.storage[r], std::vector<double>(json.rows[r], json.rows[r] + kBlurlessIsoWords));
    }
    // No rows: the first row is cleared, the name still stored.
    json.rowCount = 0;
    ASSERT_EQ(fusionParseJsonParamsIso(json, table), 0);
    EXPECT_EQ(table.rowCount, 0);
    EXPECT_STREQ(table.sensorName, "IMX_S5K");
    // The table held two converted rows just before, so zeros here mean that the first was wiped,
    // not that it was never filled.
    expectRow(table.storage[0], std::vector<double>(20, 0.0));
}

TEST_F(FusionBlurless, MergeReadsTheSensorKeyOfTheFusionOutcome) {
    // The last argument decides the suffix: true asks for the table used after a successful
    // fusion, false for the plain one.
    EXPECT_EQ(fusionBlurlessIsoKey("IMX_FUS", true, true), "com.tavro.diz.params.blurless.iso.IMX_FUS.face.fusion");
    EXPECT_EQ(fusionBlurlessIsoKey("IMX_FUS", true, false), "com.tavro.diz.params.blurless.iso.IMX_FUS.face");
    // Fused: the ".fusion" table (one row, strength 4.0); failed: the plain one (strength 0.5).
    ASSERT_EQ(DIZJsonParser::loadJsonString(
                  R"({"com.tavro.diz.params.blurless.iso.IMX_FUS.face.fusion": [1, 0, 400, 0, 0, 0, 0, 0, 3],
                      "com.tavro.diz.params.blurless.iso.IMX_FUS.face": [1, 0, 50, 0, 0, 0, 0, 0, 4]})"),
              0);
    // Each list above is one row: count 1, ISO threshold 0, the strength in hundredths and, after
    // five zeros, the sharpness threshold. Threshold 0 lies below the burst's ISO 800, so row 0
    // applies; 400 reads as 4.0 and 50 as 0.5. The last case shows that a successful fusion with
    // enable 0 reads the plain key too, so both conditions are needed for the other one.
    struct Case {
        Fusion_Result result;
        int enable;
        float noiseReduction;
        int threshold;
    } cases[] = {{FUSION_RESULT_OK, 1, 4.0f, 3}, {FUSION_RESULT_PROCESS, 1, 0.5f, 4}, {FUSION_RESULT_OK, 0, 0.5f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result * 10 + c.enable);
        AlgoProcessData& pd = burst(4);
        registerEngine();
        Views v(pd);
        EXPECT_EQ(android::fusionBlurlessProcess(&pd, v.views, 0, c.enable, c.result, nullptr), 0);
        EXPECT_FLOAT_EQ(lastRuntime().cfg.noiseReduction, c.noiseReduction);
        EXPECT_EQ(lastRuntime().cfg.SharpnessThreshold, c.threshold);
    }
}

TEST_F(FusionBlurless, FailuresLeaveTheFramesAlone) {
    // Each case breaks the merge at another step, and each must give -1 and leave slot 0 with its
    // own buffer and pixels. The case that merges nothing is the one that has an engine to hand
    // back. The two output failures expect no release, so no engine may have been made by that
    // point.
    struct Case {
        const char* name;
        const char* control;  // the stand-in's control file
        int failAllocation;   // the n-th allocation from the merge fails
        const char* line;
        size_t releases;      // engines handed back: none that the library did not make
        bool noChroma = false;  // the output's lock gives no chroma plane
    } cases[] = {
        {"engine without handle", R"({"null_handle": 1})", 0, "blurless engine not initialised (0), frames kept", 0},
        {"initialiser fails", R"({"fail_init": -3})", 0, "blurless engine not initialised (-3), frames kept", 0},
        {"nothing merged", R"({"status": {"VDBlurless_ProcessRear_YUVPlanar": 0}})", 0, "blurless merged no frame (0), frames kept", 1},
        {"output allocation", "{}", 1, "blurless output allocation failed, frames kept", 0},
        {"output without chroma", "{}", 0, "blurless output lock failed, frames kept", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = burst(4);
        registerEngine();
        root_.writeControl(kLib, c.control);
        log_.clear();
        void* before = pd.dizInputBuff[0].imageBuffer;
        // The journal is not cleared between the cases, so the releases are counted as a
        // difference.
        const size_t released = rectifytest::calls(kLib, "VDReleaseBlurless");
        {
            Views v(pd);
            // Both faults are armed after the burst is built and its views are locked, so the
            // first allocation and the first lock they count belong to the merge. Armed earlier,
            // they would hit the test's own set-up.
            if (c.failAllocation > 0) DIZMemTrace::failNthAllocation(c.failAllocation, DIZMemTrace::Kind::HardwareBuff);
            if (c.noChroma) DizHostBuffers::dropChromaOnNthLock(1);
            EXPECT_EQ(android::fusionBlurlessProcess(&pd, v.views, 0, 1, FUSION_RESULT_PREPARE, nullptr), -1);
            DIZMemTrace::clearFaults();
            DizHostBuffers::clearLockFaults();
        }
        EXPECT_EQ(rectifytest::calls(kLib, "VDReleaseBlurless") - released, c.releases);
        // The address and the pixels are checked separately: the first shows a replaced buffer,
        // the second a merge that wrote into the input.
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, before);
        EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        EXPECT_EQ(log_.count(c.line), 1u);
        root_.removeControl(kLib);
    }
}

TEST_F(FusionBlurless, LoadFailuresAreReportedEveryRegister) {
    // The missing library fails on opening; the other cases open it and then fail on a single
    // symbol.
    struct Case {
        const char* name;
        const char* variant;  // null: the library is missing
        const char* line;
    } cases[] = {
        {"missing library", nullptr, "loadlibrary: /odm/lib64/libVDBlurlessAPI_v2.so load failed reason = "},
        {"missing front entry", "fusionblurless-nofront", "loadlibrary: find VDblurless_ProcessFront_YUVPlanar failed"},
        {"missing version entry", "fusionblurless-noversion", "loadlibrary: find VDBlurless_GetVersion failed"},
        {"missing release entry", "fusionblurless-norelease", "loadlibrary: find VDReleaseBlurless failed"},
        {"missing sharpness entry", "fusionblurless-nosharpness", "loadlibrary: find VDblurless_GetSharpness failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        if (c.variant != nullptr)
            root.useVariant(c.variant, kFile);
        else
            ::remove(root.lib64(kFile).c_str());
        AlgoProcessData& pd = burst(4);
        log_.clear();
        standin_journal_clear(kLib);
        // Registering twice shows that a failure is not remembered: the library is tried, reported
        // and, where it was opened, closed again each time. A library that never opened gives no
        // close at all.
        for (int attempt = 0; attempt < 2; ++attempt) EXPECT_EQ(android::fusionBlurlessRegister(&pd), -1);
        EXPECT_EQ(closes(), c.variant != nullptr ? 2u : 0u) << "each opened library is closed again";
        EXPECT_EQ(log_.count(c.line), 2u);
        EXPECT_EQ(log_.count(" blurlessRegister fail!"), 2u);
        Views v(pd);
        // The journal's length before the two calls is the reference; if it is unchanged
        // afterwards, neither of them reached the library.
        const size_t calls = rectifytest::journal(kLib).size();
        char head[96];
        // The guard line prints the request's address and then a value the test does not fix, so
        // the line is matched by its two ends.
        std::snprintf(head, sizeof(head), "param:%p g_diz_fusion_blurless_lib:", static_cast<void*>(&pd));
        EXPECT_EQ(android::getBlurlessSharpness(&pd, v.views), -1);
        EXPECT_EQ(android::fusionBlurlessProcess(&pd, v.views, 0, 1, FUSION_RESULT_OK, nullptr), -1);
        // Both stop at their guard, one line each, before any library call.
        EXPECT_EQ(log_.around(head, ";param is NULL return "), 2u);
        EXPECT_EQ(rectifytest::journal(kLib).size(), calls);
    }
    // The last case's StandinRoot is out of scope here, so the host is pointed back at the
    // fixture's root before anything is loaded again.
    dizfs::setDeviceRoot(root_.root());
    EXPECT_EQ(android::fusionBlurlessRegister(nullptr), -1);
    AlgoProcessData& pd = burst(4);
    log_.clear();
    // The fault hits one native allocation. The next register has to succeed without any reset in
    // between, so the failed one must leave no half-built state behind.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::fusionBlurlessRegister(&pd), -1);
    EXPECT_EQ(log_.count("g_diz_fusion_blurless_lib malloc fail!"), 1u);
    // Loaded with info logging on: the staged library's version text.
    log_.clear();
    EXPECT_EQ(android::fusionBlurlessRegister(&pd), 0);
    EXPECT_EQ(log_.count("VDget_version:VDBlurless_v2 2.4.1"), 1u);
    {
        // A loaded engine without a request: the same guard line with a null request.
        std::vector<DizBufferPlanes> none;
        char head[96];
        // How %p prints a null pointer is up to the C library, so the expected text is formatted
        // the same way instead of being written out.
        std::snprintf(head, sizeof(head), "param:%p g_diz_fusion_blurless_lib:", static_cast<void*>(nullptr));
        standin_journal_clear(kLib);
        log_.clear();
        EXPECT_EQ(android::getBlurlessSharpness(nullptr, none), -1);
        EXPECT_EQ(android::fusionBlurlessProcess(nullptr, none, 0, 1, FUSION_RESULT_OK, nullptr), -1);
        EXPECT_EQ(log_.around(head, ";param is NULL return "), 2u);
        EXPECT_TRUE(rectifytest::journal(kLib).empty());
    }
    // Cleared so that the one close counted is the one this call makes. TearDown unregisters again
    // through unload().
    standin_journal_clear(kLib);
    EXPECT_EQ(android::fusionBlurlessUnregister(&pd), 0);
    EXPECT_EQ(closes(), 1u) << "unregister closes the library";
}

// Padded buffers (64 x 48 in 80 x 60): each file is named and sized by the stride and scanline.
TEST_F(FusionBlurless, DumpsTheBurstAndTheMergedImage) {
    const std::string dir = dizfs::devicePath("/data/vendor/camera_dump/fusionblurless/");
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    // TearDown puts this flag back, whereas the property set next has to be unset in the test
    // itself.
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.swmf.debug", "1");
    DizHostBuffers::setDefaultLayout(kPaddedLayout);
    AlgoProcessData& pd = burst(4);
    registerEngine();
    // The year counts from 1900 and the month from 0, so 126 and 11 become 2026 and 12 in the file
    // names.
    android::DateTime when{126, 11, 28, 5, 7, 9};
    {
        Views v(pd);
        EXPECT_EQ(android::fusionBlurlessProcess(&pd, v.views, 1, 1, FUSION_RESULT_OK, &when), 0);
    }
    // From here on only the property is off. g_PropEnableFlag stays true, so the second run at the
    // end shows that the flag alone does not cause a dump.
    dizandroid::setProperty("persist.camera.swmf.debug", "");
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    // A burst of four gives the merge two input frames; the merged image is the third file.
    ASSERT_EQ(names.size(), 3u);
    // The umask can only be read by setting it, so it is set to 0 and put back at once. With a
    // umask of 022, for example, the 0660 expected below becomes 0640.
    const mode_t mask = umask(0);
    umask(mask);
    // The names without their group number, which all three share.
    std::vector<std::string> named;
    std::string group;
    for (const std::string& n : names) {
        // The group number is not known in advance, so it is cut out: a name with "_gp7_id0" is
        // kept as "_gp_id0", and "_gp7" must be the same in all the names.
        const size_t gp = n.find("_gp"), id = n.find("_id");
        ASSERT_TRUE(gp != std::string::npos && id != std::string::npos && gp < id) << n;
        if (group.empty()) group = n.substr(gp, id - gp);
        EXPECT_EQ(n.substr(gp, id - gp), group) << n;
        named.push_back(n.substr(0, gp + 3) + n.substr(id));
        struct stat st {};
        ASSERT_EQ(stat((dir + n).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0660u & ~static_cast<unsigned>(mask));
        // Stride times scan lines gives 4800 luma bytes and half as many for the chroma, 7200 in
        // all. The layout's gap between the planes is therefore not part of the file.
        EXPECT_EQ(st.st_size, 80 * 60 * 3 / 2) << n;
    }
    // readdir promises no order. Once sorted, id15 comes before id1, because the character '5'
    // sorts before '_'.
    std::sort(named.begin(), named.end());
    // Frame 0 by its index, the base frame 1 with the outcome and DRC gain, the merge as index 15.
    EXPECT_EQ(named, (std::vector<std::string>{
                         "IMG20261228050709_gp_id0_80x60_bless_in0_iso_800_IMX_FUS_f.NV21",
                         "IMG20261228050709_gp_id15_80x60_output_Nr_1.00_Idx_2_f.NV21",
                         "IMG20261228050709_gp_id1_80x60_bless_FRT_0_BaseFr_in1_iso_800_drc_2.00_IMX_FUS_f.NV21"}));
    // Unset: nothing dumped.
    ASSERT_EQ(system(("rm -f " + dir + "*").c_str()), 0);
    {
        Views v(pd);
        EXPECT_EQ(android::fusionBlurlessProcess(&pd, v.views, 1, 1, FUSION_RESULT_OK, &when), 0);
    }
    EXPECT_TRUE(testutil::dirFiles(dir).empty());
}

// The input dump: group_info.txt and one file per frame, all created 0660 (seen with no umask);
// the text file is complete whether the caller takes it or not.
TEST_F(FusionBlurless, InputDumpWritesTheGroupInfoAndTheFrames) {
    const std::string dir = dizfs::devicePath("/data/vendor/camera_dump/");
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    const mode_t mask = umask(0);
    android::fusion::vd_blurless_param_t param;
    // A 4 x 2 NV21 frame without padding has 8 luma and 4 chroma bytes, the 12 bytes expected of
    // each frame file below.
    param.inputWidth = 4;
    param.inputHeight = 2;
    param.stride = 4;
    param.scanline = 2;
    param.iso_value = 800;
    std::strcpy(param.sensorName, "imx");
    // Frame 0 tells more faces than its record holds: only the ten it holds are written.
    param.faces[0].count = 11;
    std::string faceLine = "idx:0 faceCnt:11 (faceid,top,left,width,height,angle,yaw)";
    for (int k = 0; k < 10; ++k) {
        // The record and the text order the fields differently: the text puts top before left and
        // angle before yaw. Face 0 is stored as 0, 100, 200, 30, 40, 5, 6 and must print as
        // (0,200,100,30,40,6,5). Distinct values make a swapped pair visible.
        const int32_t f[7] = {k, 100 + k, 200 + k, 30 + k, 40 + k, 5, 6};  // id, left, top, width, height, yaw, angle
        std::copy(f, f + 7, param.faces[0].faces[k]);
        faceLine += "(" + std::to_string(k) + "," + std::to_string(200 + k) + "," + std::to_string(100 + k) + "," +
                    std::to_string(30 + k) + "," + std::to_string(40 + k) + ",6,5)";
    }
    faceLine += "\n";
    std::vector<uint8_t> y(8, 1), uv(4, 2);
    // Both frames share the same planes, so the dump files differ only in the index in their
    // names.
    unsigned char* luma[2] = {y.data(), y.data()};
    unsigned char* chroma[2] = {uv.data(), uv.data()};
    const struct {
        const char* what;
        int group;
        bool takeFile;
    } cases[] = {{"file handed back", 3, true}, {"file nobody takes", 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* fp = nullptr;
        // With a null pointer nobody outside holds the text file, so its whole text must be on
        // disk when the call returns. Otherwise the caller gets the open file and closes it before
        // the text is read back.
        android::fusionBlurlessdumpInput(c.group, c.takeFile ? &fp : nullptr, &param, 2, luma, chroma);
        if (c.takeFile) {
            ASSERT_NE(fp, nullptr);
            std::fclose(fp);
        }
        const std::string group = dir + std::to_string(c.group);
        struct stat st {};
        ASSERT_EQ(stat((group + "group_info.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0660u);
        std::ifstream in(group + "group_info.txt");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A result of 0 from rfind with position 0 means that the text starts with this line.
        EXPECT_EQ(text.rfind("input_frame_num:2, sensorName:imx, ", 0), 0u) << text;
        EXPECT_NE(text.find("idx:1 faceCnt:0 (faceid,top,left,width,height,angle,yaw)\n"), std::string::npos) << text;
        EXPECT_NE(text.find(faceLine), std::string::npos) << text;
        EXPECT_EQ(text.find("idx:2 "), std::string::npos) << "one face line per frame";
        for (int i = 0; i < 2; ++i) {
            const std::string frame = group + "group_4x2_iso800_" + std::to_string(i) + "_int.yuv";
            ASSERT_EQ(stat(frame.c_str(), &st), 0) << frame;
            EXPECT_EQ(st.st_mode & 0777, 0660u);
            EXPECT_EQ(st.st_size, 12);
        }
    }
    umask(mask);
    // Without the dump folder no file opens: each frame's open failure is logged by its name.
    ASSERT_EQ(system(("rm -rf " + dir).c_str()), 0);
    log_.clear();
    android::fusionBlurlessdumpInput(5, nullptr, &param, 2, luma, chroma);
    for (int i = 0; i < 2; ++i) {
        // The logged name is the device path, without the test's root in front of it. The call
        // must also come back normally, with one line per frame, although it could open nothing.
        const std::string line = "open file:/data/vendor/camera_dump/5group_4x2_iso800_" + std::to_string(i) + "_int.yuv failed!";
        EXPECT_EQ(log_.count(line), 1u) << line;
    }
}

}  // namespace
