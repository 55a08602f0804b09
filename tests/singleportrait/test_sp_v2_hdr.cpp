// Dependency-driven single portrait's HDR step on the couple-HDR and low-light stand-ins: what
// frame 0 holds when the blur starts (merge, frame 2 after a failed low-light merge, or the
// unmerged frame), the crop handed on, the frame order and refusals of the setups, and the tuning
// rows chosen from the per-sensor tables.
#include <gtest/gtest.h>
#include <cutils/properties.h>

#include <cutils/properties.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <thread>

#include "DIZFileSystem.h"
#include "LogCapture.h"
#include "dizcommon/DIZThreadManager.h"
#include "LogMasks.h"
#include "PortraitFixture.h"
#include "TraceCounters.h"
#include "singleportrait/v2/SinglePortraitScheduler_V2.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"

namespace {

using namespace android;

constexpr const char* kCoupleStandin = "libarcsoft_hdr_couple_api";
constexpr const char* kLowLightStandin = "libarcsoft_low_light_hdr_for_neon";

// The low-light stand-in's merge of tightly packed NV21 frames: the rounded mean, luma scaled by gain.
std::vector<uint8_t> lowLightMerge(const std::vector<std::vector<uint8_t>>& frames, int w, int h, float gain) {
    std::vector<const uint8_t*> y, uv;
    std::vector<int> pitch(frames.size(), w);
    for (const auto& f : frames) {
        y.push_back(f.data());
        uv.push_back(f.data() + size_t(w) * h);
    }
    std::vector<uint8_t> out(frames[0].size());
    standin_px_mean_u8(y.data(), pitch.data(), int(frames.size()), out.data(), w, w, h);
    standin_px_gain_u8(out.data(), w, out.data(), w, w, h, gain);
    standin_px_mean_u8(uv.data(), pitch.data(), int(frames.size()), out.data() + size_t(w) * h, w, w, h / 2);
    return out;
}

class SinglePortraitV2Hdr : public ::testing::Test {
protected:
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("com.tavro.params.singleportrait", {1});
        dizfs::setDeviceRoot(root_.root());
        standin_journal_clear(kCoupleStandin);
        standin_journal_clear(kLowLightStandin);
        before_ = DIZMemTrace::outstanding();
    }
    void TearDown() override {
        setSinglePortraitStepHook(nullptr);
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(singlePortraitContextV2(), nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before_.count) << DIZMemTrace::report();
    }
    // The text of the file in dir whose name begins with prefix.
    static std::string readDump(const std::string& dir, const std::string& prefix) {
        std::string text;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name).rfind(prefix, 0) == 0) {
                    std::ifstream in(dir + "/" + e->d_name);
                    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                }
            ::closedir(d);
        }
        return text;
    }
    bool logged(const std::string& text) {
        for (LogLine& l : log_.take()) lines_.push_back(std::move(l));
        for (const LogLine& l : lines_)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // A whole capture; frame 0 as the blur map step finds it.
    std::vector<uint8_t> frameZeroAtBlur(hdrtest::Capture& c) {
        std::vector<uint8_t> seen;
        AlgoProcessData* pd = &c.pd();
        setSinglePortraitStepHook([&seen, pd](const std::string& step) {
            if (step == "bokeh_blurmap") seen = sptest::frameBytes(*pd, 0);
        });
        EXPECT_EQ(singlePortraitRegister(&c.pd()), 0);
        EXPECT_EQ(singlePortraitProcess(&c.pd()), 0);
        EXPECT_EQ(singlePortraitUnregister(&c.pd()), 0);
        setSinglePortraitStepHook(nullptr);
        return seen;
    }

    StandinRoot root_;
    LogMasksOn masks_;
    LogCapture log_;
    std::vector<LogLine> lines_;
    DIZMemTrace::Usage before_;
};

TEST_F(SinglePortraitV2Hdr, CoupleHdrMergesFramesZeroAndOneBeforeTheBlur) {
    struct Row {
        const char* what;
        const char* control;
        bool merged;
        std::vector<int> crop;  // empty: not handed on
        const char* line;
    } rows[] = {
        {"merge and crop", "{\"crop\": [2, 3, 61, 46]}", true, {4, 3, 60, 45}, "set cropRect(4, 60, 3, 45)"},
        {"merge without crop", "{\"crop\": [0, 0, 0, 0]}", true, {}, "rect(0, 0, 0, 0)"},
        {"crop query fails", "{\"crop\": [2, 3, 61, 46], \"status\": {\"hdrApiGetCropInfo\": -9}}", true, {},
         "getCropInfo error -9"},
        {"a failed query's rectangle is not taken", "{\"crop\": [2, 3, 61, 46], \"crop_error\": -9}", true, {},
         "getCropInfo error -9"},
        {"merge fails", "{\"status\": {\"hdrApiProcess\": -7}}", false, {}, "process error -7, use input 0"},
        {"init fails", "{\"status\": {\"hdrApiInit\": -5}}", false, {}, "hdrApiInit error:-5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root_.writeControl(kCoupleStandin, row.control);
        sptest::Scene s;
        s.frames = 3;
        auto c = sptest::capture(s);
        sptest::brighten(c->pd(), 20);
        c->param("capture_feature_type", "24");
        const auto before = sptest::frameBytes(c->pd(), 0);
        const auto merge = sptest::fused(before, sptest::frameBytes(c->pd(), 1), 64, 48);
        standin_journal_clear(kCoupleStandin);
        lines_.clear();
        EXPECT_EQ(frameZeroAtBlur(*c), row.merged ? merge : before);
        EXPECT_TRUE(logged(row.line));
        const rect_info_t& r = c->pd().cropRect;
        if (!row.crop.empty()) EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), row.crop);
        EXPECT_EQ(c->pd().pParamsHolder->getValue("chdr_crop_enable"), row.crop.empty() ? "" : "1");
        // Camera 1 is the front camera; the denoise switch is off without a tuning table. The
        // run's engine is released when it ends.
        if (std::string(row.what) != "init fails") {
            EXPECT_EQ(sptest::libLines(kCoupleStandin, "engine "), std::vector<std::string>{"engine mode=0 flags=256"});
            EXPECT_EQ(sptest::libLines(kCoupleStandin, "hdrApiUninit(").size(), 1u);
        }
        // The library's crop as left, right, top, bottom.
        if (!row.crop.empty()) EXPECT_TRUE(logged("getCropInfo (2, 61, 3, 46)"));
    }
}

TEST_F(SinglePortraitV2Hdr, CoupleHdrSetupOrdersFiveFramesAndRefusesWhatItCannotMerge) {
    SinglePortrait ctx;
    ASSERT_EQ(singlePortraitCHdrLoadLibrary_V2(&ctx.chdrEngine), 0);
    {
        SCOPED_TRACE("one frame");
        sptest::Scene s;
        s.frames = 1;
        auto c = sptest::capture(s);
        EXPECT_EQ(singlePortraitCHdrAllocSetupParam_V2(&ctx, &c->pd()), -1);
        EXPECT_TRUE(logged("frameNum should not less than 2: 1!"));
        EXPECT_EQ(ctx.chdrEngine.procParam.pHDRParams, nullptr);
    }
    {
        SCOPED_TRACE("five frames, frame 0 the later one");
        sptest::Scene s;
        s.frames = 5;
        auto c = sptest::capture(s);
        AlgoProcessData& pd = c->pd();
        c->param("input_ev_list:", "[0, 1, 2, 3, 4]");
        pd.dizInputBuff[0].frameId = 20;
        void* b[5];
        for (int i = 0; i < 5; ++i) b[i] = pd.dizInputBuff[i].imageBuffer;
        ASSERT_EQ(singlePortraitCHdrAllocSetupParam_V2(&ctx, &pd), 0);
        // Every frame was locked for reading and writing without a fence.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(DizHostBuffers::lastLockUsage(b[i]), 51u) << i;
            EXPECT_EQ(DizHostBuffers::lastLockFence(b[i]), -1) << i;
        }
        // Frames 1 and 4 exchange buffers, then the slots 0 and 1 are put in frame order.
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, b[4]);
        EXPECT_EQ(pd.dizInputBuff[1].imageBuffer, b[0]);
        EXPECT_EQ(pd.dizInputBuff[4].imageBuffer, b[1]);
        EXPECT_EQ(pd.dizInputBuff[1].frameId, 20);
        const CHdrProcessParam& pp = ctx.chdrEngine.procParam;
        EXPECT_EQ((std::vector<int>(pp.evList, pp.evList + 5)), (std::vector<int>{0, 4, 2, 3, 1}));
        EXPECT_EQ(std::string(pp.sensorName), hdrtest::kSensor);
        EXPECT_EQ(pp.cameraMode, 256);
        EXPECT_EQ(pp.inputInfo.i32ImgNum, 2);
        EXPECT_EQ(ctx.chdrEngine.outputSize, 80 * 56 * 3 / 2);  // rows of 80 bytes over 56 lines
        EXPECT_NE(pp.ouputImage.ppu8Plane[0], nullptr);
        singlePortraitCHdrDestoryEngine_V2(&ctx);
        EXPECT_EQ(ctx.chdrEngine.procParam.ouputImage.ppu8Plane[0], nullptr);
        EXPECT_EQ(ctx.chdrEngine.outputSize, 0);
    }
    {
        SCOPED_TRACE("five frames, frames 0 and 1 of one ordering value");
        sptest::Scene s;
        s.frames = 5;
        auto c = sptest::capture(s);
        AlgoProcessData& pd = c->pd();
        pd.dizInputBuff[0].frameId = pd.dizInputBuff[1].frameId = 20;
        void* b[5];
        for (int i = 0; i < 5; ++i) b[i] = pd.dizInputBuff[i].imageBuffer;
        ASSERT_EQ(singlePortraitCHdrAllocSetupParam_V2(&ctx, &pd), 0);
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, b[0]);
        EXPECT_EQ(pd.dizInputBuff[1].imageBuffer, b[4]);
        singlePortraitCHdrDestoryEngine_V2(&ctx);
    }
    {
        // Camera 0 is the rear camera, 1 the front one; any other id keeps the mode it found.
        const std::pair<int, int32_t> modes[] = {{0, 0}, {1, 256}, {2, 7}};
        for (const auto& [camera, mode] : modes) {
            SCOPED_TRACE("camera " + std::to_string(camera));
            auto c = sptest::capture();
            c->pd().cameraId = camera;
            ctx.chdrEngine.procParam.cameraMode = 7;
            ASSERT_EQ(singlePortraitCHdrAllocSetupParam_V2(&ctx, &c->pd()), 0);
            EXPECT_EQ(ctx.chdrEngine.procParam.cameraMode, mode);
            // The pipelined start runs the merge on this thread and is done when it returns.
            ctx.routineStatus = 5;
            EXPECT_EQ(singlePortraitCHdrProcess_V2(&ctx), 0);
            EXPECT_EQ(ctx.routineStatus, 0);
            EXPECT_EQ(ctx.routineDone, 1);
            singlePortraitCHdrDestoryEngine_V2(&ctx);
        }
    }
    {
        SCOPED_TRACE("the last frame larger than frame 0");
        sptest::Scene s;
        s.frames = 3;
        auto c = sptest::capture(s);
        void* larger = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(128, 96, 17, &larger, 0x20003, "test", __LINE__), 0);
        std::swap(c->pd().dizInputBuff[2].imageBuffer, larger);
        EXPECT_EQ(singlePortraitCHdrAllocSetupParam_V2(&ctx, &c->pd()), -1);
        EXPECT_TRUE(logged("input frames differ in geometry: 64x48 and 128x96"));
        EXPECT_EQ(ctx.chdrEngine.procParam.inputInfo.pImages, nullptr);
        // Frame 1 alone larger: the merge would read past frame 0's geometry.
        std::swap(c->pd().dizInputBuff[2].imageBuffer, larger);
        std::swap(c->pd().dizInputBuff[1].imageBuffer, larger);
        EXPECT_EQ(singlePortraitCHdrAllocSetupParam_V2(&ctx, &c->pd()), -1);
        EXPECT_EQ(ctx.chdrEngine.procParam.inputInfo.pImages, nullptr);
        std::swap(c->pd().dizInputBuff[1].imageBuffer, larger);
        DIZMemTrace::HardwareBuff::release(larger, "test", __LINE__);
    }
    {
        // One-plane frames hold less than a 4:2:0 frame of their stride: no output buffer is made.
        SCOPED_TRACE("frames smaller than their geometry");
        auto c = sptest::capture();
        void* packed[2] = {};
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_RGBA_8888, &packed[i], 0x20003, "test", __LINE__), 0);
            std::swap(c->pd().dizInputBuff[i].imageBuffer, packed[i]);
        }
        log_.take();
        EXPECT_EQ(singlePortraitCHdrAllocSetupParam_V2(&ctx, &c->pd()), -1);
        EXPECT_TRUE(logged("allocate CHDR output image buffer failed!"));
        EXPECT_EQ(ctx.chdrEngine.procParam.ouputImage.ppu8Plane[0], nullptr);
        for (int i = 0; i < 2; ++i) {
            std::swap(c->pd().dizInputBuff[i].imageBuffer, packed[i]);
            DIZMemTrace::HardwareBuff::release(packed[i], "test", __LINE__);
        }
    }
    singlePortraitCHdrUnloadLibrary_V2(&ctx.chdrEngine);
}

// The low-light library's formats: NV21 for 17, NV12 for 35, NV21 with an error for any other.
TEST_F(SinglePortraitV2Hdr, HostFormatsMapToTheLibrarysFormats) {
    EXPECT_EQ(singlePortraitFormatVimoToLLHdr_V2(17), 2050u);
    EXPECT_EQ(singlePortraitFormatVimoToLLHdr_V2(35), 2049u);
    EXPECT_EQ(singlePortraitFormatVimoToLLHdr_V2(99), 2050u);
    EXPECT_TRUE(logged("unknown format:99, set to default nv21"));
}

// Without a library no engine is loaded and destroying leaves the engines as they are; a finished
// wait answers 1; with the library, destroying a prepared run clears it and sets the done flag.
TEST_F(SinglePortraitV2Hdr, DestroyingNeedsTheLibraryAndClearsTheRun) {
    EXPECT_FALSE(isSinglePortraitCHdrLibraryLoaded_V2(nullptr));
    EXPECT_FALSE(isSinglePortraitLLHdrLibraryLoaded_V2(nullptr));
    SinglePortrait ctx;
    std::strcpy(ctx.chdrEngine.procParam.sensorName, "kept");
    singlePortraitCHdrDestoryEngine_V2(&ctx);
    EXPECT_STREQ(ctx.chdrEngine.procParam.sensorName, "kept");
    ctx.llhdrEngine.outputSize = 7;
    ctx.routineDone = 0;
    singlePortraitLLHdrDestoryEngine_V2(&ctx);
    EXPECT_EQ(ctx.llhdrEngine.outputSize, 7);
    EXPECT_EQ(ctx.routineDone, 0);
    singlePortraitProcessDoneSignal_V2(&ctx);
    EXPECT_EQ(singlePortraitCHdrWaitForRoutineDone_V2(&ctx), 1);
    EXPECT_TRUE(logged("engine is not started"));

    // With the library loaded, destroying a prepared low-light run clears its output size.
    ctx.llhdrEngine = LLHdrEngine();
    ASSERT_EQ(singlePortraitLLHdrLoadLibrary_V2(&ctx.llhdrEngine), 0);
    sptest::Scene s;
    s.frames = 5;
    auto c = sptest::capture(s);
    ASSERT_EQ(singlePortraitLLHdrAllocSetupParam_V2(&ctx, &c->pd()), 0);
    EXPECT_GT(ctx.llhdrEngine.outputSize, 0);
    ctx.routineDone = 0;
    singlePortraitLLHdrDestoryEngine_V2(&ctx);
    EXPECT_EQ(ctx.llhdrEngine.outputSize, 0);
    EXPECT_EQ(ctx.routineDone, 1) << "ending the run releases a waiter";
    // An unload answers 0, open or not, and clears the handle.
    EXPECT_EQ(singlePortraitLLHdrUnloadLibrary_V2(&ctx.llhdrEngine), 0);
    EXPECT_EQ(ctx.llhdrEngine.libHandle, nullptr);
    EXPECT_EQ(singlePortraitLLHdrUnloadLibrary_V2(&ctx.llhdrEngine), 0);
    EXPECT_EQ(singlePortraitCHdrUnloadLibrary_V2(&ctx.chdrEngine), 0);
}

// The low-light frame size is input frame 0's: a later frame of the same geometry with wider
// chroma rows (a larger buffer) is taken, and the output keeps frame 0's size.
TEST_F(SinglePortraitV2Hdr, LowLightSetupTakesFrameZerosSize) {
    SinglePortrait ctx;
    ASSERT_EQ(singlePortraitLLHdrLoadLibrary_V2(&ctx.llhdrEngine), 0);
    sptest::Scene s;
    s.frames = 5;
    auto c = sptest::capture(s);
    // NV21 64 x 48, row stride 80 over 56 lines as the burst, chroma rows of 96 bytes.
    const DizHostBufferSpec spec{17, 64, 48, 0x20003, 80, 56, 96};
    void* gapped = DizHostBuffers::create(spec);
    ASSERT_NE(gapped, nullptr);
    std::swap(c->pd().dizInputBuff[1].imageBuffer, gapped);
    EXPECT_EQ(singlePortraitLLHdrAllocSetupParam_V2(&ctx, &c->pd()), 0);
    EXPECT_EQ(ctx.llhdrEngine.outputSize, 80 * 56 * 3 / 2);
    singlePortraitLLHdrDestoryEngine_V2(&ctx);
    singlePortraitLLHdrUnloadLibrary_V2(&ctx.llhdrEngine);
    std::swap(c->pd().dizInputBuff[1].imageBuffer, gapped);
    DIZMemTrace::HardwareBuff::release(gapped, "test", __LINE__);
}

TEST_F(SinglePortraitV2Hdr, TuningRowsFollowLuxAndIso) {
    // Couple HDR: three zones, thresholds 100, 50, 10 at values 8 + 10 z; denoise at value 2.
    std::vector<float> couple(33, 0.0f);
    couple[1] = 3;
    couple[2] = 1;
    const float thresholds[] = {100, 50, 10};
    for (int z = 0; z < 3; ++z) {
        couple[8 + 10 * z] = thresholds[z];
        for (int k = 0; k < 4; ++k) couple[9 + 10 * z + k] = float(10 * (z + 1) + k) + 0.75f;
    }
    DIZJsonParser::setJsonFloats("diz.params.snapshot.singleportrait.couplehdr", couple, hdrtest::kSensor);
    struct CoupleRow {
        float lux;
        const char* sensor;
        int result;
        std::vector<int> values;  // tone, brightness, saturation, scene type
        uint8_t denoise;
    } coupleRows[] = {
        {60.0f, hdrtest::kSensor, 0, {20, 21, 22, 23}, 1},
        {150.0f, hdrtest::kSensor, 0, {10, 11, 12, 13}, 1},
        {5.0f, hdrtest::kSensor, 0, {10, 11, 12, 13}, 1},
        {60.0f, "OTHER", -1, {25, 3, 0, 0}, 0},
    };
    for (const CoupleRow& row : coupleRows) {
        SCOPED_TRACE(row.lux);
        ArcHdrParams p{};
        uint8_t denoise = 0;
        EXPECT_EQ(singlePortraitChdrTuning(row.sensor, row.lux, &p, &denoise), row.result);
        EXPECT_EQ((std::vector<int>{p.i32ToneLength, p.i32Brightness, p.i32Saturation, p.i32SceneType}), row.values);
        EXPECT_EQ(denoise, row.denoise);
        // The engine's entry: the context's sensor and lux, 0 for a table read, -1 for the defaults.
        SinglePortrait ctx;
        ArcHdrParams q{};
        std::snprintf(ctx.chdrEngine.procParam.sensorName, sizeof(ctx.chdrEngine.procParam.sensorName), "%s", row.sensor);
        ctx.algoParam.lux = row.lux;
        EXPECT_EQ(singlePortraitCHdrParseJsonParam_V2(&ctx), -1) << "no parameter record";
        ctx.chdrEngine.procParam.pHDRParams = &q;
        EXPECT_EQ(singlePortraitCHdrParseJsonParam_V2(&ctx), row.result);
        EXPECT_EQ((std::vector<int>{q.i32ToneLength, q.i32Brightness, q.i32Saturation, q.i32SceneType}), row.values);
        EXPECT_EQ(ctx.chdrEngine.procParam.bDenoiseEnabled, row.denoise);
        ctx.chdrEngine.procParam.pHDRParams = nullptr;
    }

    // Low light: three zones, thresholds 3200, 1600, 800 at values 1 + 7 z.
    std::vector<float> low(22, 0.0f);
    low[0] = 3;
    const float isoThresholds[] = {3200, 1600, 800};
    for (int z = 0; z < 3; ++z) {
        low[1 + 7 * z] = isoThresholds[z];
        for (int k = 0; k < 6; ++k) low[2 + 7 * z + k] = float(100 * (z + 1) + k);
    }
    DIZJsonParser::setJsonFloats("diz.params.snapshot.singleportraitllhdr", low, hdrtest::kSensor);
    // Sixteen zones: only the fifteenth is at most the ISO among the first fifteen.
    std::vector<float> sixteen(1 + 7 * 16, 0.0f);
    sixteen[0] = 16;
    for (int z = 0; z < 16; ++z) {
        sixteen[1 + 7 * z] = z < 14 ? 99999.0f : (z == 14 ? 100.0f : 50.0f);
        for (int k = 0; k < 6; ++k) sixteen[2 + 7 * z + k] = float(100 * z + k);
    }
    DIZJsonParser::setJsonFloats("diz.params.snapshot.singleportraitllhdr", sixteen, "SIXTEEN");
    struct LowRow {
        int iso;
        uint8_t tuningOn;
        const char* sensor;
        int result;
        std::vector<int> values;
    } lowRows[] = {
        {2000, 1, hdrtest::kSensor, 0, {200, 201, 202, 203, 204, 205}},
        // A threshold equal to the ISO is at most the ISO: 1600 takes zone 1, 800 zone 2.
        {1600, 1, hdrtest::kSensor, 0, {200, 201, 202, 203, 204, 205}},
        {800, 1, hdrtest::kSensor, 0, {300, 301, 302, 303, 304, 305}},
        {500, 1, hdrtest::kSensor, 0, {100, 101, 102, 103, 104, 105}},
        {4000, 1, hdrtest::kSensor, 0, {100, 101, 102, 103, 104, 105}},
        {2000, 0, hdrtest::kSensor, 0, {40, 0, 50, 0, 20, 10}},
        {2000, 1, "OTHER", -1, {60, 40, 55, 0, 50, 50}},
        {2000, 1, "SIXTEEN", 0, {1400, 1401, 1402, 1403, 1404, 1405}},
    };
    for (const LowRow& row : lowRows) {
        SCOPED_TRACE(row.iso);
        SinglePortrait ctx;
        ctx.algoParam.llhdrTuningEnable = row.tuningOn;
        LLHdrProcessParam& pp = ctx.llhdrEngine.procParam;
        pp.nISO = row.iso;
        std::snprintf(pp.sensorName, sizeof(pp.sensorName), "%s", row.sensor);
        pp.llhdrParam.bEnableFDInside = 9;
        EXPECT_EQ(singlePortraitLLHdrParseJsonParam_V2(&ctx), row.result);
        const LLHdrTuning& t = pp.llhdrParam;
        EXPECT_EQ((std::vector<int>{t.i32Intensity, t.i32LightIntensity, t.i32Saturation, t.i32SharpenIntensity,
                                    t.i32YReprocIntensity, t.i32UVReprocIntensity}),
                  row.values);
        EXPECT_EQ(t.bEnableFDInside, 0);
    }
}

TEST_F(SinglePortraitV2Hdr, LowLightMergeOrFrameTwoReachesFrameZero) {
    enum Expect { kMerge, kFrameTwo, kOutput, kUnchanged };
    struct Row {
        const char* what;
        int frames;
        const char* control;
        const char* variant;
        Expect expect;
        const char* line;
    } rows[] = {
        {"merge", 5, "{}", nullptr, kMerge, "process_time = "},
        {"merge of the first eight of nine", 9, "{}", nullptr, kMerge, "llhdr merges the first 8 of 9 frames"},
        {"merge fails", 5, "{\"status\": {\"ARC_LLHDR_Process\": 1}}", nullptr, kFrameTwo, "llhdr process error: 1"},
        {"init fails", 5, "{\"status\": {\"ARC_LLHDR_Init\": -4}}", nullptr, kFrameTwo, "singlePortraitLLHdr INIT failed!"},
        {"init answers 0 without an instance", 5, "{\"status\": {\"ARC_LLHDR_Init\": 0}}", nullptr, kFrameTwo,
         "()  hdrEngine->pAlgoHandle is NULL!"},
        {"result 23 is a merge", 5, "{\"status\": {\"ARC_LLHDR_Process\": 23}}", nullptr, kOutput, "error 23"},
        {"result 24 is a merge", 5, "{\"status\": {\"ARC_LLHDR_Process\": 24}}", nullptr, kOutput, "error 24"},
        {"four frames", 4, "{}", nullptr, kUnchanged, "frameNum should not less than 5: 4!"},
        {"old library", 5, "{}", "llhdr-neon-old", kMerge, "llhdr use old version: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A variant gets a root of its own: the library of a path stays loaded once opened.
        std::unique_ptr<StandinRoot> own;
        if (row.variant != nullptr) {
            own = std::make_unique<StandinRoot>();
            own->useVariant(row.variant, "libarcsoft_low_light_hdr_for_neon.so");
            dizfs::setDeviceRoot(own->root());
        }
        (own ? *own : root_).writeControl(kLowLightStandin, row.control);
        sptest::Scene s;
        s.frames = row.frames;
        auto c = sptest::capture(s);
        sptest::brighten(c->pd(), 20);
        c->param("capture_feature_type", "8");
        c->param("input_ev_list:", "[-2, 0, 2, 0, 0]");
        std::vector<std::vector<uint8_t>> frames;
        for (int i = 0; i < std::min(row.frames, 8); ++i) frames.push_back(sptest::frameBytes(c->pd(), i));
        standin_journal_clear(kLowLightStandin);
        lines_.clear();
        const auto seen = frameZeroAtBlur(*c);
        EXPECT_TRUE(logged(row.line));
        switch (row.expect) {
            case kMerge:
                // ISO 800 with a boost of 150: ISP gain 1.5, no DRC gain in the metadata.
                EXPECT_EQ(seen, lowLightMerge(frames, 64, 48, 1.5f));
                EXPECT_EQ(sptest::libLines(kLowLightStandin, "process ").size(), 1u);
                EXPECT_NE(sptest::libLines(kLowLightStandin, "process ")[0].find("images=" + std::to_string(frames.size()) +
                                                                              " format=2050 size=64x48 pitch=80,80 "
                                                                              "iso=1200 cameraType=1"),
                          std::string::npos);
                EXPECT_EQ(sptest::libLines(kLowLightStandin, "ev "), std::vector<std::string>{frames.size() == 5
                                                                                              ? "ev 0 2 4 2 2"
                                                                                              : "ev 0 2 4 2 2 0 0 0"});
                EXPECT_NE(sptest::libLines(kLowLightStandin, "settings ")[0].find(row.variant ? "step=-1" : "step=6"),
                          std::string::npos);
                // The scene block's first word, handed where the result index goes, is 0.
                EXPECT_EQ(sptest::libLines(kLowLightStandin, "index word in "), std::vector<std::string>{"index word in 0"});
                break;
            case kFrameTwo:
                EXPECT_EQ(seen, frames[2]);
                break;
            case kOutput:
                EXPECT_EQ(seen, std::vector<uint8_t>(frames[0].size(), 0));
                break;
            case kUnchanged:
                EXPECT_EQ(seen, frames[0]);
                EXPECT_TRUE(sptest::libLines(kLowLightStandin, "engine ").empty());
                break;
        }
        dizfs::setDeviceRoot(root_.root());
    }
    // With the dump switch the low-light step writes its parameter text once it has an engine.
    g_PropEnableFlag = true;
    property_set("persist.camera.diz.single.portrait.dumpenable", "1");
    root_.writeControl(kLowLightStandin, "{}");
    sptest::Scene s;
    s.frames = 5;
    auto c = sptest::capture(s);
    sptest::brighten(c->pd(), 20);
    c->param("capture_feature_type", "8");
    c->param("input_ev_list:", "[-2, 0, 2, 0, 0]");
    lines_.clear();
    frameZeroAtBlur(*c);
    property_set("persist.camera.diz.single.portrait.dumpenable", "");
    g_PropEnableFlag = false;
    EXPECT_TRUE(logged("process_time = "));
    EXPECT_EQ(linesAt(lines_, "INFO", "Dump LLHDR txt to save debug info"), 1u);
}

// The HDR sub-engines' steps in their trace sections (the couple merge's set-up too); with the
// dump switch the low-light engine writes its parameter text, its blocks between their markers.
TEST_F(SinglePortraitV2Hdr, HdrEnginesAreTracedAndTheLowLightTextIsDumped) {
    const std::string dir = root_.root() + "/data/vendor/camera_dump/selfbokeh";
    StandinRoot::mkdirs(dir);
    g_PropEnableFlag = true;
    property_set("persist.camera.diz.single.portrait.dumpenable", "1");
    struct Row {
        const char* feature;
        int frames;
        std::vector<std::string> sections;
    } rows[] = {
        {"24", 3, {"prepareParam,", "singlePortraitCHdr PROCESS,"}},
        {"8", 5, {"singlePortraitLLHdr PROCESS,"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.feature);
        sptest::Scene s;
        s.frames = row.frames;
        auto c = sptest::capture(s);
        sptest::brighten(c->pd(), 20);
        c->param("capture_feature_type", row.feature);
        c->param("input_ev_list:", "[-2, 0, 2, 0, 0]");
        std::string sections;
        {
            TraceCounters counters;
            const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
            g_dizInterfaceLogInfo.traceSwitch = 1;
            frameZeroAtBlur(*c);
            g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
            sections = counters.sections();
        }
        for (const std::string& name : row.sections) EXPECT_NE(sections.find("," + name), std::string::npos) << name;
    }
    property_set("persist.camera.diz.single.portrait.dumpenable", "");
    g_PropEnableFlag = false;
    // The couple merge's two inputs, 64 x 48 frames of row stride 80 and 56 scan lines.
    for (const char* input : {"_80x56_CHDR_input_0.yuv", "_80x56_CHDR_input_1.yuv"}) {
        size_t found = 0;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                if (name.rfind("IMG", 0) == 0 && name.size() > std::strlen(input) &&
                    name.compare(name.size() - std::strlen(input), std::string::npos, input) == 0)
                    ++found;
            }
            ::closedir(d);
        }
        EXPECT_EQ(found, 1u) << input;
    }
    const std::string text = readDump(dir, "LLHDR_Params_");
    // The one face of the scene in frame space, each label padded to 27 characters.
    const std::string faces = "========== Face Info Start ==========\n"
                              "nFace                      : 1\n"
                              "rcFace[0].left             : 16\n"
                              "rcFace[0].top              : 12\n"
                              "rcFace[0].right            : 48\n"
                              "rcFace[0].bottom           : 36\n"
                              "lFaceOrient[0]             : 1\n"
                              "========== Face Info End ==========\n\n";
    EXPECT_EQ(text.rfind(faces, 0), 0u) << text;
    EXPECT_NE(text.find("========== Face Info End ==========\n\n========== LLHDR Parameters Start ==========\n"
                        "i32Intensity"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n========== LLHDR Parameters End ==========\n\nSDK Version : "), std::string::npos) << text;
    // The couple merge's text: its face in frame space, the built-in tone values, camera 1, the
    // first two exposures, the capture's ISO and lux, then the library's version without a line end.
    EXPECT_EQ(readDump(dir, "CHDR_Params_"),
              "========== Face Info Start ==========\nface_count:1\ntop:12_bottom:36_left:16_right:48_orient:1\n"
              "========== Face Info End ==========\n\n========== CHDR Parameters Start ==========\n"
              "Tonelength:25\nBrightness:3\nSaturation:0\nSceneType:0\ncameraMode:256\nEV[0]:-2\nEV[1]:0\n"
              "bDenoiseEnabled:0\ni32EnableFD:0\ni32SceneRatio:0\niso_value:1200\nlux:321.500000\n"
              "========== CHDR Parameters End ==========\n\nArcSoft_HDR_Couple_Standin_1.0 2026-01-01 stand-in");
}

// Face detection that has not finished within the thread manager's wait limit (couple HDR runs
// beside it): the HDR routine gives up without writing frame 0 (no merge, no crop) and the
// capture still ends.
TEST_F(SinglePortraitV2Hdr, HdrRoutineGivesUpWhenFaceDetectionOutlastsTheWaitLimit) {
    root_.writeControl(kCoupleStandin, "{\"crop\": [2, 3, 61, 46]}");
    sptest::Scene s;
    s.frames = 3;
    auto c = sptest::capture(s);
    sptest::brighten(c->pd(), 20);
    c->param("capture_feature_type", "24");
    const auto before = sptest::frameBytes(c->pd(), 0);
    {
        ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
        singlePortraitContextV2()->pThreadManager->setFFDWaitMs(10);
        // Face detection starts only once the routine has given up.
        std::atomic<bool> gaveUp{false};
        std::vector<uint8_t> seen;
        AlgoProcessData* pd = &c->pd();
        LogCapture watch;
        setSinglePortraitStepHook([&](const std::string& step) {
            if (step == "ffd_process") {
                for (int i = 0; i < 10000 && !gaveUp; ++i) {
                    for (const LogLine& l : watch.take())
                        if (l.text.find("ffd not done within 10 ms, frame 0 kept") != std::string::npos) gaveUp = true;
                    if (!gaveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            if (step == "bokeh_blurmap") seen = sptest::frameBytes(*pd, 0);
        });
        EXPECT_EQ(singlePortraitProcess(&c->pd()), 0);
        setSinglePortraitStepHook(nullptr);
        EXPECT_TRUE(gaveUp.load());
        EXPECT_EQ(seen, before);
        EXPECT_EQ(c->pd().pParamsHolder->getValue("chdr_crop_enable"), "");
        EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    }
}

}  // namespace
