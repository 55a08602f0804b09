// Serial single portrait on the capture blur stand-in: whole captures through the interface
// (frame 0 blurred outside the subject after the couple-HDR or low-light merge, or frame 2 after a
// failed low-light merge), the crop, the feature flags and face limit of the setup, the blur
// strength's level ratio, a worker that does not start, and the library binding.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <system/camera_metadata.h>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "PortraitFixture.h"
#include "TraceCounters.h"
#include "singleportrait/VimoSinglePortraitInterface.h"
#include "singleportrait/v1/VimoSinglePortrait_V1.h"
#include "standin_gray_blur.h"

namespace {

using namespace android;

constexpr const char* kBlurStandin = "libtavroblur_capture_api";
constexpr const char* kCoupleHdrStandin = "libarcsoft_hdr_couple_api";
constexpr const char* kLowLightHdrStandin = "libarcsoft_low_light_hdr_for_neon";
constexpr int kW = 64, kH = 48;

// The stand-in's render of a packed frame: luma blurred outside the subject, chroma kept.
std::vector<uint8_t> rendered(std::vector<uint8_t> frame, int left, int top, int right, int bottom) {
    standin_portrait::blurGray(frame.data(), kW, frame.data(), kW, kW, kH,
                               [&](int x, int y) { return x >= left && x < right && y >= top && y < bottom; });
    return frame;
}

std::vector<std::string> blurLines(const std::string& prefix) { return sptest::libLines(kBlurStandin, prefix); }

int failingCreate(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return 11; }

int64_t offsetClock() {
    return 1000000000 + std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
}

class SinglePortraitV1Test : public ::testing::Test {
protected:
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        dizfs::setDeviceRoot(root_.root());
        for (const char* lib : {kBlurStandin, kCoupleHdrStandin, kLowLightHdrStandin}) standin_journal_clear(lib);
        before_ = DIZMemTrace::outstanding();
    }
    void TearDown() override {
        setSinglePortraitV1ThreadCreate(nullptr);
        setPresentTimeClock(nullptr);
        DIZJsonParser::clearJsonValues();
        property_set("persist.camera.bokeh.blur_level", "");
        g_PropEnableFlag = false;
        EXPECT_EQ(singlePortraitContextV1(), nullptr);
        EXPECT_EQ(standin_handle_count(kBlurStandin), 0);  // unregister released the blur instance
        EXPECT_EQ(DIZMemTrace::outstanding().count, before_.count) << DIZMemTrace::report();
    }
    bool logged(const std::string& text) {
        for (LogLine& l : log_.take()) lines_.push_back(std::move(l));
        for (const LogLine& l : lines_)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Lines at a level whose message is text.
    size_t at(const char* level, const std::string& text) {
        for (LogLine& l : log_.take()) lines_.push_back(std::move(l));
        return linesAt(lines_, level, text);
    }
    int capture(hdrtest::Capture& c) {
        EXPECT_EQ(singlePortraitRegister(&c.pd()), 0);
        const int result = singlePortraitProcess(&c.pd());
        EXPECT_EQ(singlePortraitUnregister(&c.pd()), 0);
        for (int i = 0; i < c.pd().frameNum; ++i)
            EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0) << "slot " << i;
        return result;
    }

    // A registered two-frame capture with the EVs -2 and 2.
    std::unique_ptr<hdrtest::Capture> coupleHdrCapture() {
        auto c = sptest::capture();
        c->param("input_ev_list:", "[-2, 2]");
        EXPECT_EQ(singlePortraitRegister(&c->pd()), 0);
        return c;
    }

    StandinRoot root_;
    LogMasksOn masks_;
    LogCapture log_;
    std::vector<LogLine> lines_;
    DIZMemTrace::Usage before_;
};

TEST_F(SinglePortraitV1Test, CapturesRenderTheMergedFrameZeroOutsideTheSubject) {
    enum Base { kFrameZero, kCouple, kLowLight, kFrameTwo };
    struct Row {
        const char* what;
        int frames;
        const char* feature;
        const char* control;  // of the HDR stand-in the row uses
        Base base;
        const char* line;
    } rows[] = {
        {"no sub-step", 1, "0", "{}", kFrameZero, "Not trigger algorithm process for promoting image quality"},
        {"couple HDR", 2, "4", "{\"crop\": [2, 3, 61, 46]}", kCouple, "set cropRect(4, 60, 3, 45)"},
        {"couple HDR, feature 26", 2, "26", "{}", kCouple, "getCropInfo (0, 0, 0, 0)"},
        {"couple HDR fails", 2, "4", "{\"status\": {\"hdrApiProcess\": -7}}", kFrameZero, "singlePortraitCHdrProcess failed!"},
        {"couple HDR, one frame", 1, "33", "{}", kFrameZero, "frameNum should not less than 2: 1!"},
        {"low light", 5, "8", "{}", kLowLight, "singlePortraitLLHdrRoutine X"},
        {"low light fails", 5, "46", "{\"status\": {\"ARC_LLHDR_Process\": 3}}", kFrameTwo,
         "singlePortraitLLHdrProcess failed!"},
        {"blurless with three frames", 3, "2", "{}", kFrameZero, "frameNum should not less than 4: 3!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root_.writeControl(row.base == kLowLight || row.base == kFrameTwo ? kLowLightHdrStandin : kCoupleHdrStandin,
                           row.control);
        sptest::Scene s;
        s.frames = row.frames;
        auto c = sptest::capture(s);
        sptest::brighten(c->pd(), 15);
        c->param("capture_feature_type", row.feature);
        std::vector<std::vector<uint8_t>> frames;
        for (int i = 0; i < row.frames; ++i) frames.push_back(sptest::frameBytes(c->pd(), i));
        std::vector<uint8_t> base = frames[0];
        if (row.base == kCouple) base = sptest::fused(frames[0], frames[1], kW, kH);
        if (row.base == kFrameTwo) base = frames[2];
        if (row.base == kLowLight) {
            // The rounded mean of the five frames, luma times the ISP gain 1.5 (boost 150).
            std::vector<const uint8_t*> y, uv;
            std::vector<int> pitch(5, kW);
            for (const auto& f : frames) {
                y.push_back(f.data());
                uv.push_back(f.data() + kW * kH);
            }
            standin_px_mean_u8(y.data(), pitch.data(), 5, base.data(), kW, kW, kH);
            standin_px_gain_u8(base.data(), kW, base.data(), kW, kW, kH, 1.5f);
            standin_px_mean_u8(uv.data(), pitch.data(), 5, base.data() + kW * kH, kW, kW, kH / 2);
        }
        standin_journal_clear(kBlurStandin);
        lines_.clear();
        EXPECT_EQ(capture(*c), 0);
        EXPECT_TRUE(logged(row.line));
        // A merge that went through says nothing of a failure.
        if (row.base == kCouple) EXPECT_EQ(at("ERROR", "singlePortraitCHdrProcess failed!"), 0u);
        if (row.base == kLowLight) EXPECT_EQ(at("ERROR", "singlePortraitLLHdrProcess failed!"), 0u);
        // Frame 0 was last locked for the render (usage 51, no fence) and is unlocked again.
        void* frame0 = c->pd().dizInputBuff[0].imageBuffer;
        EXPECT_EQ(DizHostBuffers::lastLockUsage(frame0), 51u);
        EXPECT_EQ(DizHostBuffers::lastLockFence(frame0), -1);
        EXPECT_EQ(DizHostBuffers::lockCount(frame0), 0);
        // Face 0 at (8, 6) 16 x 12 in a 32 x 24 face space: the subject 16..48 x 12..36.
        EXPECT_EQ(sptest::frameBytes(c->pd(), 0), rendered(base, 16, 12, 48, 36));
        EXPECT_EQ(blurLines("segment "),
                  std::vector<std::string>{"segment format=3 size=64x48 stride=80 scanline=56 rotation=0 faces=1 "
                                           "subject=16,12,48,36 mode=0 light=0.7 blur=0.01 iso=1200 lux=321"});
        EXPECT_EQ(blurLines("render ").size(), 1u);
        EXPECT_EQ(c->pd().pParamsHolder->getValue("chdr_crop_enable"), std::string(row.line).rfind("set", 0) == 0 ? "1" : "");
    }
}

// The chain's two library stages run in their own trace sections; with the dump switch frame 0 is
// written before and after the render ("selfbokeh/IMG<time>_<stride>x<scanline>_<name>.yuv").
TEST_F(SinglePortraitV1Test, RenderStagesAreTracedAndDumpedAroundTheRender) {
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump/selfbokeh");
    g_PropEnableFlag = true;
    {
        // Without the switch nothing is dumped.
        auto plain = sptest::capture();
        plain->param("capture_feature_type", "0");
        lines_.clear();
        EXPECT_EQ(capture(*plain), 0);
        for (LogLine& l : log_.take()) lines_.push_back(std::move(l));
        EXPECT_TRUE(bodiesAt(lines_, "INFO", "dump file name: ").empty());
    }
    property_set("persist.camera.diz.single.portrait.dumpenable", "1");
    auto c = sptest::capture();
    c->param("capture_feature_type", "0");
    const std::vector<uint8_t> before = sptest::frameBytes(c->pd(), 0);
    std::string sections;
    lines_.clear();
    {
        TraceCounters counters;
        const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(capture(*c), 0);
        g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
        sections = counters.sections();
    }
    property_set("persist.camera.diz.single.portrait.dumpenable", "");
    const size_t segment = sections.find(",singlePortraitSegment PROCESS,),");
    const size_t render = sections.find(",singlePortraitDvArido PROCESS,),");
    ASSERT_NE(segment, std::string::npos) << sections;
    ASSERT_NE(render, std::string::npos) << sections;
    EXPECT_LT(segment, render);
    const std::vector<uint8_t> after = sptest::frameBytes(c->pd(), 0);
    ASSERT_NE(after, before);
    for (LogLine& l : log_.take()) lines_.push_back(std::move(l));
    const std::vector<std::string> names = bodiesAt(lines_, "INFO", "dump file name: ");
    ASSERT_EQ(names.size(), 2u);
    // 64 x 48 frames of row stride 80 and 56 scan lines.
    const char* tails[] = {"_80x56_portrait_effect_input.yuv", "_80x56_portrait_effect_output.yuv"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(tails[i]);
        const std::string file = names[size_t(i)].substr(std::string("dump file name: ").size());
        const std::string tail = tails[i];
        ASSERT_GT(file.size(), tail.size());
        EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
        EXPECT_EQ(file.rfind("/data/vendor/camera_dump/selfbokeh/IMG", 0), 0u) << file;
        std::ifstream in(dizfs::devicePath(file), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), size_t(80 * 47 + 64));
        const std::vector<uint8_t>& want = i == 0 ? before : after;
        for (int y = 0; y < 48; ++y)
            ASSERT_TRUE(std::equal(want.begin() + y * 64, want.begin() + y * 64 + 64, bytes.begin() + y * 80)) << y;
        ::remove(dizfs::devicePath(file).c_str());
    }
}

// An image dump's file name stops at 255 characters; the file is written under the cut name.
TEST_F(SinglePortraitV1Test, ImageDumpNameStopsAt255Characters) {
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump/selfbokeh");
    SinglePortraitV1 c;
    c.timeStamp = "20270104_081940";
    std::vector<uint8_t> pixels(size_t(80 * 56 * 3 / 2), 7);
    DizBufferPlanes view;
    view.planes[0].data = pixels.data();
    view.planes[0].rowStride = 80;
    view.planes[0].scanline = 56;
    view.size = uint32_t(pixels.size());
    const std::string name(240, 'n');
    const std::string full = "/data/vendor/camera_dump/selfbokeh/IMG20270104_081940_80x56_" + name + ".yuv";
    const std::string cut = full.substr(0, 255);
    EXPECT_EQ(singlePortraitDumpImage_V1(&c, view, name.c_str()), 0);
    EXPECT_EQ(at("INFO", "dump file name: " + cut), 1u);
    std::ifstream in(dizfs::devicePath(cut), std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in.good()) << cut;
    EXPECT_EQ(size_t(in.tellg()), pixels.size());
    in.close();
    ::remove(dizfs::devicePath(cut).c_str());
}

// A five-frame portrait burst (feature 46) is put in order before the frames are taken: the
// library gets request frames 0, 4, 2, 3, 1 and the exposure list with its entries 0 and 3
// exchanged, then made relative to its first value.
// Each step of a capture writes its line: register with the library load and init, the setup, the
// sub-step's start and end, the chain's two renders, unregister.
TEST_F(SinglePortraitV1Test, EachStepOfACaptureWritesItsLine) {
    using Lines = std::vector<std::pair<const char*, std::string>>;
    const Lines every = {
        {"INFO", "singleportrait serial version"},
        {"INFO", "singlePortraitRegister E"},
        {"INFO", "SinglePortraitLoadlib E"},
        {"INFO", "SinglePortraitLoadlib X"},
        {"INFO", "singlePortraitLoadAndInitLib E"},
        {"INFO", "singlePortraitLoadAndInitLib X"},
        {"INFO", "singlePortraitRegister X"},
        {"INFO", "singlePortraitSetupParameters E"},
        {"INFO", std::string("sensorName = ") + hdrtest::kSensor},
        {"ERROR", "chdrForNeonEnable is null"},
        {"ERROR", "gAIColorOnlyRetention is not set, use default value: 0"},
        {"INFO", "singlePortrait effect mode is 4"},
        {"ERROR", "CLOSE_CHDR is null"},
        {"INFO", "singlePortraitSetupParameters X"},
        {"INFO", "singlePortraitDoProcess E"},
        {"INFO", "singlePortraitUnregister E"},
    };
    struct Row {
        const char* what;
        int frames;
        const char* feature;  // null: not set
        const char* blurControl;
        Lines lines;
        const char* coupleControl = "{}";
    } const rows[] = {
        {"couple HDR", 2, "4", "{}",
         {{"INFO", "chdrEnable:1, neonEnable:0/0, mdEnable: 0, mdCHdrEnable: 0, sceneMode: 0, featureType: 4, baseIndex: 0"},
          {"INFO", "chdrEnable:1, llhdrEnable:0, mdEnable: 0, mdCHdrEnable: 0, frameNum: 2"},
          {"INFO", "captureSegment 4 OK!"},
          {"INFO", "captureDvArido 4 OK!"}}},
        {"both renders refused", 2, "4", R"({"status": {"captureSegment": 5, "captureDvArido": 6}})",
         {{"ERROR", "captureSegment 4 error!"}, {"ERROR", "captureDvArido 4 error!"}}},
        {"couple HDR with one frame", 1, "33", "{}",
         {{"ERROR", "singlePortraitCHdrAllocSetupParam failed: -1"}, {"ERROR", "singlePortraitCHdrProcess failed!"}}},
        {"low light with three frames", 3, "8", "{}",
         {{"INFO", "chdrEnable:0, llhdrEnable:1, mdEnable: 0, mdCHdrEnable: 0, frameNum: 3"},
          {"ERROR", "singlePortraitLLHdrAllocSetupParam failed: -1"},
          {"ERROR", "singlePortraitLLHdrProcess failed!"}}},
        {"blurless of another algorithm", 4, "2", "{}",
         {{"INFO", "chdrEnable:0, llhdrEnable:0, mdEnable: 1, mdCHdrEnable: 0, frameNum: 4"},
          {"INFO", "Skip blurless: need not to process!"},
          {"ERROR", "singlePortraitBlurlessProcess failed!"}}},
        {"blurless and couple HDR with one frame", 1, "24", "{}",
         {{"INFO", "chdrEnable:0, llhdrEnable:0, mdEnable: 0, mdCHdrEnable: 1, frameNum: 1"},
          {"INFO", "frameNum should not less than 4: 1!"},
          {"ERROR", "singlePortraitCHdrAllocSetupParam failed: -1"},
          {"ERROR", "singlePortraitBlurlessCHdrProcess failed!"}}},
        {"blurless and couple HDR, engine refused", 4, "24", "{}",
         {{"ERROR", "hdrApiInit error:-5"}, {"ERROR", "singlePortraitBlurlessCHdrProcess failed!"}},
         R"({"status": {"hdrApiInit": -5}})"},
        {"no feature type: 0", 2, nullptr, "{}",
         {{"INFO", "chdrEnable:0, neonEnable:0/0, mdEnable: 0, mdCHdrEnable: 0, sceneMode: 0, featureType: 0, baseIndex: 0"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root_.writeControl(kBlurStandin, row.blurControl);
        root_.writeControl(kCoupleHdrStandin, row.coupleControl);
        sptest::Scene s;
        s.frames = row.frames;
        auto c = sptest::capture(s);
        if (row.feature != nullptr) c->param("capture_feature_type", row.feature);
        c->param("single_portrait_effect_mode", "1");  // with a face: mode 4
        lines_.clear();
        EXPECT_EQ(capture(*c), 0);
        for (const auto& [level, text] : every) EXPECT_EQ(at(level, text), 1u) << text;
        for (const auto& [level, text] : row.lines) EXPECT_EQ(at(level, text), 1u) << text;
        // The chain's time in ms between the two fixed parts.
        const std::string head = "singlePortrait process_time ", tail = " ms, X";
        const size_t timed = countMessages(lines_, "INFO", [&](const std::string& m) {
            return framedBy(m, head, tail) && m.size() > head.size() + tail.size() &&
                   m.find_first_not_of("0123456789", head.size()) == m.size() - tail.size();
        });
        EXPECT_EQ(timed, 1u);
        root_.writeControl(kBlurStandin, "{}");
        root_.writeControl(kCoupleHdrStandin, "{}");
    }
    // A chain that cannot allocate its face arrays: the process says so (the base-frame copy is
    // the one allocation before them).
    // Each of the five arrays in turn.
    const char* arrays[] = {"faceLeft malloc fail!", "faceTop malloc fail!", "faceWidth malloc fail!",
                            "faceHeight malloc fail!", "faceYaw malloc fail!"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(arrays[i]);
        auto c = sptest::capture();
        c->param("capture_feature_type", "0");
        ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
        lines_.clear();
        DIZMemTrace::failNthAllocation(2 + i, DIZMemTrace::Kind::Native);
        EXPECT_EQ(singlePortraitProcess(&c->pd()), -1);
        DIZMemTrace::clearFaults();
        for (int j = 0; j < 5; ++j) EXPECT_EQ(at("ERROR", arrays[j]), i == j ? 1u : 0u) << arrays[j];
        EXPECT_EQ(at("ERROR", "singlePortraitDoProcess fail!"), 1u);
        EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    }
    // The resource release is not implemented.
    EXPECT_EQ(singlePortraitReleaseResource_V1(nullptr), 0);
    EXPECT_EQ(at("ERROR", "NOT IMPLEMENT!"), 1u);
}

// A worker started over one not yet joined joins it first; a wait that finds the worker still
// running says so before it sleeps.
void* (*gHeldRoutine)(void*) = nullptr;
int lateCreate(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg) {
    gHeldRoutine = routine;
    return pthread_create(thread, attr,
                          [](void* a) -> void* {
                              std::this_thread::sleep_for(std::chrono::milliseconds(100));
                              return gHeldRoutine(a);
                          },
                          arg);
}

TEST_F(SinglePortraitV1Test, WorkersJoinTheirPredecessorAndTheWaitSaysItWaits) {
    auto c = sptest::capture();
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    SinglePortraitV1* ctx = singlePortraitContextV1();
    ASSERT_NE(ctx, nullptr);
    ctx->pAlgoProcessData = &c->pd();
    lines_.clear();
    ASSERT_EQ(singlePortraitBlurlessProcess_V1(ctx), 0);
    ASSERT_EQ(singlePortraitBlurlessProcess_V1(ctx), 0);
    EXPECT_EQ(at("INFO", "last routnine is still running, wait for it done"), 1u);
    EXPECT_EQ(singlePortraitWaitForRoutineDone_V1(ctx), 1);
    // That wait may or may not have found its worker still running; the late one is.
    lines_.clear();
    setSinglePortraitV1ThreadCreate(lateCreate);
    ASSERT_EQ(singlePortraitBlurlessProcess_V1(ctx), 0);
    EXPECT_EQ(singlePortraitWaitForRoutineDone_V1(ctx), 1);
    // Once per wake-up of the wait: a spurious one says it again.
    EXPECT_GE(at("INFO", "waiting for VDBlurless proc"), 1u);
    EXPECT_FALSE(ctx->routineThreadSet);
    ctx->pAlgoProcessData = nullptr;
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
}

int refusingBlurless(AlgoProcessData*) { return 7; }
int acceptingBlurless(AlgoProcessData*) { return 0; }

// The blurless routine runs the wrapper only on a single-portrait request (algorithm 48 first in
// the enabled list) of four frames or more, and keeps its status.
TEST_F(SinglePortraitV1Test, BlurlessRunsTheWrapperForItsOwnRequestsOnly) {
    sptest::Scene s;
    s.frames = 4;
    auto c = sptest::capture(s);
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    SinglePortraitV1* ctx = singlePortraitContextV1();
    ASSERT_NE(ctx, nullptr);
    const AlgoWrapper kept = ctx->blurlessFunc;
    struct Row {
        int first;
        AlgoEntryFunc process;
        int status;
        const char* level;  // nullptr: no line
        const char* line;
    } const rows[] = {
        {48, refusingBlurless, 7, "ERROR", "singlePortraitBlurless process failed: 7"},
        {48, nullptr, -1, "ERROR", "blurlessFunc.wrapperProcess is NULL!"},
        {48, acceptingBlurless, 0, nullptr, nullptr},
        {12, acceptingBlurless, -1, "INFO", "Skip blurless: need not to process!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        c->pd().enabledAlgoList = {static_cast<AlgoType>(row.first)};
        ctx->blurlessFunc.process = row.process;
        ctx->pAlgoProcessData = &c->pd();
        lines_.clear();
        singlePortraitBlurlessRoutine_V1(ctx);
        EXPECT_EQ(ctx->routineStatus, row.status);
        EXPECT_EQ(ctx->routineDone, 1);
        if (row.level != nullptr) EXPECT_EQ(at(row.level, row.line), 1u) << row.line;
    }
    ctx->blurlessFunc = kept;
    ctx->pAlgoProcessData = nullptr;
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
}

// The couple-HDR preparation: the sensor name, the exposure list, each record it cannot
// allocate (the image array comes first), a frame that does not lock; then the run.
TEST_F(SinglePortraitV1Test, CoupleHdrPreparationSaysWhatItTookAndWhatItMissed) {
    auto c = coupleHdrCapture();
    SinglePortraitV1* ctx = singlePortraitContextV1();
    ASSERT_NE(ctx, nullptr);
    lines_.clear();
    // With the dump switch the inputs and the parameter text go under selfbokeh, named by the
    // capture's time text.
    const std::string dir = root_.root() + "/data/vendor/camera_dump/selfbokeh/";
    StandinRoot::mkdirs(dir);
    ctx->dumpEnable = 1;
    ctx->timeStamp = "20270102_214700";
    ASSERT_EQ(singlePortraitCHdrAllocSetupParam_V1(ctx, &c->pd()), 0);
    for (const std::string line : {std::string("singlePortraitCHdrGetMetaData sensorName: ") + hdrtest::kSensor,
                                   std::string("pHdrProcParam->evList[0]: -2"), std::string("pHdrProcParam->evList[1]: 2"),
                                   std::string("singlePortraitCHdrAllocSetupParam X"),
                                   std::string("get json param diz.params.snapshot.singleportrait.couplehdr failed, use default params"),
                                   std::string("i32ToneLength:25,i32Brightness:3,i32Saturation:0")})
        EXPECT_EQ(at("INFO", line), 1u) << line;
    EXPECT_FALSE(logged("pHdrProcParam->evList[2]")) << "one line per frame of the request";
    // Each frame's geometry: 64 x 48, rows of 80 bytes over 56 lines.
    EXPECT_EQ(at("INFO", "width, height = (64, 48), stride, scanline = (80, 56); size = 6720"), 2u);
    // The worker starts late: the wait says it waits until the routine is done.
    setSinglePortraitV1ThreadCreate(lateCreate);
    ASSERT_EQ(singlePortraitCHdrProcess_V1(ctx), 0);
    EXPECT_EQ(singlePortraitCHdrWaitForRoutineDone_V1(ctx), 1);
    EXPECT_EQ(at("INFO", "waiting for arcsoft hdr proc"), 1u);
    setSinglePortraitV1ThreadCreate(nullptr);
    // The routine released its records; ending the run frees only the output buffer.
    const size_t afterRun = DIZMemTrace::outstanding().count;
    singlePortraitCHdrDestoryEngine_V1(ctx);
    EXPECT_EQ(afterRun - DIZMemTrace::outstanding().count, 1u) << DIZMemTrace::report();
    ctx->dumpEnable = 0;
    EXPECT_EQ(at("INFO", "singlePortraitCHdrRoutine E"), 1u);
    for (const char* name : {"IMG20270102_214700_80x56_CHDR_input_0.yuv", "IMG20270102_214700_80x56_CHDR_input_1.yuv"})
        EXPECT_TRUE(std::ifstream(dir + name).good()) << name;
    std::ifstream text(dir + "IMG20270102_214700_CHDR_Params.txt");
    const std::string params((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    EXPECT_EQ(params.rfind("========== Face Info Start ==========\n", 0), 0u) << params;
    EXPECT_NE(params.find("\nEV[0]:-2\nEV[1]:2\n"), std::string::npos) << params;
    const std::pair<int, const char*> missing[] = {
        {2, "malloc for pHDRParams failed!"},       {3, "malloc for pFaceInfo failed!"},
        {4, "Malloc for face rectangle failed!"},   {5, "Malloc for face orientation failed!"},
        {6, "allocate CHDR output image buffer failed!"},
    };
    for (const auto& [n, line] : missing) {
        lines_.clear();
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        EXPECT_EQ(singlePortraitCHdrAllocSetupParam_V1(ctx, &c->pd()), -1) << line;
        DIZMemTrace::clearFaults();
        EXPECT_EQ(at("ERROR", line), 1u) << line;
    }
    lines_.clear();
    void* kept = c->pd().dizInputBuff[1].imageBuffer;
    c->pd().dizInputBuff[1].imageBuffer = nullptr;
    EXPECT_EQ(singlePortraitCHdrAllocSetupParam_V1(ctx, &c->pd()), -1);
    c->pd().dizInputBuff[1].imageBuffer = kept;
    EXPECT_EQ(at("ERROR", "lock input frame 1 failed"), 1u);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    // Frames without a sensor name.
    hdrtest::Meta bare;
    auto b = std::make_unique<hdrtest::Capture>(std::vector<double>{0.0, 0.0}, 64, 48, bare);
    ASSERT_EQ(singlePortraitRegister(&b->pd()), 0);
    lines_.clear();
    EXPECT_EQ(singlePortraitCHdrAllocSetupParam_V1(singlePortraitContextV1(), &b->pd()), 0);
    EXPECT_EQ(at("INFO", "singlePortraitCHdrGetMetaData SensorName is null"), 1u);
    singlePortraitCHdrDestoryEngine_V1(singlePortraitContextV1());
    EXPECT_EQ(singlePortraitUnregister(&b->pd()), 0);
}

// The per-frame geometry line gives the luma plane's stride, also when the chroma rows are wider.
TEST_F(SinglePortraitV1Test, CoupleHdrFrameLineGivesTheLumaStride) {
    auto c = coupleHdrCapture();
    SinglePortraitV1* ctx = singlePortraitContextV1();
    ASSERT_NE(ctx, nullptr);
    void* own[2];
    for (int i = 0; i < 2; ++i) {
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = 64;
        spec.height = 48;
        spec.rowStride = 80;
        spec.scanline = 56;
        spec.chromaRowStride = 96;
        own[i] = c->pd().dizInputBuff[i].imageBuffer;
        c->pd().dizInputBuff[i].imageBuffer = DizHostBuffers::create(spec, "test", __LINE__);
        ASSERT_NE(c->pd().dizInputBuff[i].imageBuffer, nullptr);
    }
    lines_.clear();
    EXPECT_EQ(singlePortraitCHdrAllocSetupParam_V1(ctx, &c->pd()), 0);
    EXPECT_TRUE(logged("width, height = (64, 48), stride, scanline = (80, 56); size = "));
    EXPECT_FALSE(logged("stride, scanline = (96,"));
    singlePortraitCHdrDestoryEngine_V1(ctx);
    for (int i = 0; i < 2; ++i) {
        DIZMemTrace::HardwareBuff::release(c->pd().dizInputBuff[i].imageBuffer, "test", __LINE__);
        c->pd().dizInputBuff[i].imageBuffer = own[i];
    }
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
}

// The low-light preparation: what it read from frame 0's metadata and the tuning, what it
// missed, each block it cannot allocate; the wait after the run.
TEST_F(SinglePortraitV1Test, LowLightPreparationSaysWhatItReadAndMissed) {
    hdrtest::Meta meta = sptest::portraitMeta({{8, 6, 16, 12, 0.0f}}, 32, 24);
    meta.floats.push_back({"com.qti.stats_control.drc_gain", {1.5f}});
    meta.ints.push_back({"com.tavro.rawhdr.hdr.scope", {2}});
    meta.standard.push_back({ANDROID_JPEG_ORIENTATION, 90});
    auto c = std::make_unique<hdrtest::Capture>(std::vector<double>(5, 0.0), kW, kH, meta);
    c->param("capture_feature_type", "46");
    c->param("input_ev_list:", "[-2, 0, 2, 4, 6]");
    c->pd().processDataResult.asdPipelineResult.hdrScope = 3;
    // Two zones: 2000 and up, then 1000 and up (ISO 800 x 1.5 = 1200 takes the second).
    DIZJsonParser::setJsonFloats("diz.params.snapshot.singleportraitllhdr",
                                 {2, 2000, 10, 11, 12, 13, 14, 15, 1000, 20, 21, 22, 23, 24, 25}, hdrtest::kSensor);
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    SinglePortraitV1* ctx = singlePortraitContextV1();
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(singlePortraitSetupParameters_V1(&c->pd(), ctx), 0);
    lines_.clear();
    ASSERT_EQ(singlePortraitLLHdrAllocSetupParam_V1(ctx, &c->pd()), 0);
    // The exposures as given, then stored back with entries 0 and 3 exchanged, [4, 0, 2, -2, 6],
    // then made relative.
    for (const char* line :
         {"singlePortraitLLHdrAllocSetupParam E", "llhdr getHDRAlgoMetaData drc_gain 1.5000",
          "Total iso with ISP digital gain 1200, ISP gain 1.500000", "sorted ev: [-2, 0, 2, 4, 6]",
          "sorted ev: [4.000000, 0.000000, 2.000000, -2.000000, 6.000000]", "procParam->inputInfo.fEvCompVal[0]: 0.000000",
          "procParam->inputInfo.fEvCompVal[1]: -4.000000", "procParam->inputInfo.fEvCompVal[2]: -2.000000",
          "procParam->inputInfo.fEvCompVal[3]: -6.000000", "procParam->inputInfo.fEvCompVal[4]: 2.000000",
          "getHDRAlgoMetaData sensorName: IMX_TEST", "image orientation: 90", "hdr.scope from previewResultData: 3",
          "getHDRAlgoMetaData hdrscope:2", "[SINGLEPORTRAIT LLHDR] sensorName: IMX_TEST, param_index: 1, iso: 1200",
          "bokehLLHdrAllocSetupParam X"})
        EXPECT_EQ(at("INFO", line), 1u) << line;
    ASSERT_EQ(singlePortraitLLHdrProcess_V1(ctx), 0);
    // A wait that begins after the run ended finds no instance.
    for (int i = 0; i < 2000; ++i) {
        {
            std::lock_guard<std::mutex> lock(ctx->routineMutex);
            if (ctx->routineDone != 0) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(singlePortraitLLHdrWaitForRoutineDone_V1(ctx), 1);
    EXPECT_EQ(at("INFO", "engine is not started, hdrEngine: " + pointerText(&ctx->llhdrEngine)), 1u);
    singlePortraitLLHdrDestoryEngine_V1(ctx);
    // The five image records come first, then the output, the rectangles, the orientations.
    const std::pair<int, const char*> missing[] = {
        {1, "Allocate memory for inputInfo.pImages[0] failed!"},
        {6, "Allocate memory for ouputImage failed!"},
        {7, "Malloc for face rectangle failed!"},
        {8, "Malloc for face orientation failed!"},
    };
    for (const auto& [n, line] : missing) {
        lines_.clear();
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        EXPECT_EQ(singlePortraitLLHdrAllocSetupParam_V1(ctx, &c->pd()), -1) << line;
        DIZMemTrace::clearFaults();
        EXPECT_EQ(at("ERROR", line), 1u) << line;
    }
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    // Frames without the tags, and no tuning for the sensor.
    DIZJsonParser::clearJsonValues();
    hdrtest::Meta bare;
    auto b = std::make_unique<hdrtest::Capture>(std::vector<double>(5, 0.0), kW, kH, bare);
    b->param("capture_feature_type", "8");
    ASSERT_EQ(singlePortraitRegister(&b->pd()), 0);
    ctx = singlePortraitContextV1();
    ASSERT_EQ(singlePortraitSetupParameters_V1(&b->pd(), ctx), 0);
    lines_.clear();
    ASSERT_EQ(singlePortraitLLHdrAllocSetupParam_V1(ctx, &b->pd()), 0);
    for (const char* line : {"llhdr getHDRAlgoMetaData drc_gain is null", "getHDRMetaData  ANDROID_SENSOR_SENSITIVITY null",
                             "getHDRAlgoMetaData ISP digital gain is null", "getHDRAlgoMetaData SensorName is null",
                             "getHDRAlgoMetaData hdrscope is null", "parse LLHDR JsonParams failed, use default params"})
        EXPECT_EQ(at("ERROR", line), 1u) << line;
    singlePortraitLLHdrDestoryEngine_V1(ctx);
    EXPECT_EQ(singlePortraitUnregister(&b->pd()), 0);
}

TEST_F(SinglePortraitV1Test, LowLightBurstOfFeature46IsReorderedBeforeTheFramesAreTaken) {
    root_.writeControl(kLowLightHdrStandin, "{}");
    sptest::Scene s;
    s.frames = 5;
    auto c = sptest::capture(s);
    sptest::brighten(c->pd(), 15);  // every frame differs from the others
    c->param("capture_feature_type", "46");
    c->param("input_ev_list:", "[-2, 0, 2, 4, 6]");
    auto firstRow = [](const std::vector<uint8_t>& f) {
        uint32_t h = 2166136261u;
        for (int i = 0; i < kW; ++i) h = (h ^ f[static_cast<size_t>(i)]) * 16777619u;
        return std::to_string(h);
    };
    std::vector<std::string> row;
    for (int i = 0; i < 5; ++i) row.push_back(firstRow(sptest::frameBytes(c->pd(), i)));
    std::vector<camera_metadata*> logic, physic;
    for (int i = 0; i < 5; ++i) {
        c->pd().physicMeta[i] = hdrtest::buildMetadata({});  // owned by the slot
        logic.push_back(c->pd().logicMeta[i]);
        physic.push_back(c->pd().physicMeta[i]);
    }
    standin_journal_clear(kLowLightHdrStandin);
    EXPECT_EQ(capture(*c), 0);
    const std::string want = "rows " + row[0] + " " + row[4] + " " + row[2] + " " + row[3] + " " + row[1];
    EXPECT_EQ(sptest::libLines(kLowLightHdrStandin, "rows "), std::vector<std::string>{want});
    // [-2, 0, 2, 4, 6] with entries 0 and 3 exchanged: [4, 0, 2, -2, 6]; relative: 0 -4 -2 -6 2.
    EXPECT_EQ(sptest::libLines(kLowLightHdrStandin, "ev "), std::vector<std::string>{"ev 0 -4 -2 -6 2"});
    // Both metadata of slots 1 and 4 move with their frames.
    const std::vector<camera_metadata*> order = {logic[0], logic[4], logic[2], logic[3], logic[1]};
    const std::vector<camera_metadata*> physicOrder = {physic[0], physic[4], physic[2], physic[3], physic[1]};
    EXPECT_EQ(std::vector<camera_metadata*>(c->pd().logicMeta, c->pd().logicMeta + 5), order);
    EXPECT_EQ(std::vector<camera_metadata*>(c->pd().physicMeta, c->pd().physicMeta + 5), physicOrder);
    EXPECT_EQ(c->pd().physicMeta[5], nullptr);
}

TEST_F(SinglePortraitV1Test, SetupChoosesFlagsFromFeatureSceneAndSensorSwitches) {
    struct Row {
        const char* feature;
        const char* scene;
        int closeChdr;   // -1: key absent
        int neon;        // -1: key absent
        const char* flags;  // chdr, llhdr, tuning, md, mdchdr
    } rows[] = {
        {"26", "0", -1, -1, "10000"}, {"4", "0", 0, -1, "10000"},  {"46", "0", -1, -1, "01100"},
        {"8", "0", 1, -1, "00000"},   {"2", "0", 1, -1, "00010"},  {"24", "28", -1, 1, "00101"},
        {"24", "27", -1, 1, "00001"}, {"30", "28", -1, 0, "00001"}, {"30", "0", 1, 1, "00000"},
        {"5", "0", -1, -1, "00000"},
    };
    sptest::Scene s;
    s.frames = 5;  // the low-light rows take frame 2 as the base
    auto c = sptest::capture(s);
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    SinglePortraitV1* ctx = singlePortraitContextV1();
    ASSERT_NE(ctx, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.feature) + "/" + row.scene);
        DIZJsonParser::clearJsonValues();
        if (row.closeChdr >= 0) DIZJsonParser::setJsonInts("FOR_CLOSE_CHDR", {row.closeChdr}, hdrtest::kSensor);
        if (row.neon >= 0) DIZJsonParser::setJsonInts("CHDR_FOR_NEON_SUPPORT", {row.neon}, hdrtest::kSensor);
        c->param("capture_feature_type", row.feature);
        c->param("capture_scene", row.scene);
        EXPECT_EQ(singlePortraitSetupParameters_V1(&c->pd(), ctx), 0);
        const SinglePortraitParamV1& p = ctx->algoParam;
        const std::string flags = {char('0' + p.chdrEnable), char('0' + p.llhdrEnable), char('0' + p.llhdrTuningEnable),
                                   char('0' + p.mdEnable), char('0' + p.mdCHdrEnable)};
        EXPECT_EQ(flags, row.flags);
    }
    // Without a sensor name the per-sensor switches are not read: closeChdr stays 0.
    {
        sptest::Scene bare = s;
        bare.sensorName = false;
        auto b = sptest::capture(bare);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("FOR_CLOSE_CHDR", {1}, hdrtest::kSensor);
        b->param("capture_feature_type", "4");
        log_.take();
        lines_.clear();
        EXPECT_EQ(singlePortraitSetupParameters_V1(&b->pd(), ctx), 0);
        EXPECT_EQ(ctx->algoParam.chdrEnable, 1);
        EXPECT_EQ(at("INFO", "SensorName is null"), 2u);  // at the neon and at the close switch
        EXPECT_FALSE(logged("CLOSE_CHDR is null"));
        DIZJsonParser::clearJsonValues();
    }
    // A sensor name of 40 characters is logged and looked up whole: its neon switch turns on the
    // tuning of feature 24 in scene 28.
    {
        sptest::Scene named = s;
        named.sensor = "IMX_FRONT_PORTRAIT_MAIN_WIDE_SENSOR_0040";
        auto b = sptest::capture(named);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("CHDR_FOR_NEON_SUPPORT", {1}, named.sensor);
        b->param("capture_feature_type", "24");
        b->param("capture_scene", "28");
        lines_.clear();
        EXPECT_EQ(singlePortraitSetupParameters_V1(&b->pd(), ctx), 0);
        EXPECT_EQ(at("INFO", "sensorName = " + named.sensor), 1u);
        EXPECT_FALSE(logged("chdrForNeonEnable is null"));
        EXPECT_EQ(ctx->algoParam.llhdrTuningEnable, 1);
        EXPECT_EQ(ctx->algoParam.mdCHdrEnable, 1);
        DIZJsonParser::clearJsonValues();
    }
    // Colour retention only: effect value 1 with a face gives mode 1.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.aicolor.onlyRetention", {1});
    c->param("single_portrait_effect_mode", "1");
    lines_.clear();
    EXPECT_EQ(singlePortraitSetupParameters_V1(&c->pd(), ctx), 0);
    EXPECT_EQ(ctx->algoParam.effect.effectMode, 1);
    EXPECT_EQ(at("INFO", "gAIColorOnlyRetention is : 1"), 1u);
    EXPECT_EQ(at("INFO", "singlePortrait effect mode is 1"), 1u);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
}

TEST_F(SinglePortraitV1Test, SetupRefusesElevenFacesAndScalesTheBlurByTheLevelRatio) {
    // 1920 x 1080 at blur value 60: d = diagonal / 16000.
    const float d = std::sqrt(1920.0f * 1920.0f + 1080.0f * 1080.0f) / 16000.0f;
    struct Row {
        const char* what;
        int32_t faces;
        float ratio;  // 0: no ratio key
        const char* level;
        int result;
        float blur;
        const char* line;
        const char* value = "60";  // "blur_value"; null: not set, which reads as 0
        int width = 1920, height = 1080;
    } rows[] = {
        {"ten faces", 10, 0.0f, "0", 0, d, "no need retaio_rear"},
        // A diagonal of 10000: one blur step would give 0.0104, none leaves the floor.
        {"no blur value", 1, 0.0f, "0", 0, 0.01f, "no need retaio_rear", nullptr, 8000, 6000},
        {"eleven faces", 11, 0.0f, "0", -1, 0.0f, "face_num is 11, no need to do singleportrait"},
        // A negative count is below eleven (signed): no face, not refused.
        {"a negative count", -1, 0.0f, "0", 0, d, "no need retaio_rear"},
        {"ratio halves", 1, 0.5f, "0", 0, d / 2, "retaio_rear 0.500000"},
        {"level overrides the ratio", 1, 0.5f, "90", 0, d * 1.5f, "retaio_rear 0.500000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto c = std::make_unique<hdrtest::Capture>(std::vector<double>{0.0}, row.width, row.height,
                                                    sptest::portraitMeta({{8, 6, 16, 12, 0.0f}}, 32, 24, row.faces));
        if (row.value != nullptr) c->param("blur_value", row.value);
        DIZJsonParser::clearJsonValues();
        if (row.ratio != 0.0f) DIZJsonParser::setJsonFloats("diz.params.bokeh.level.ratio", {row.ratio}, hdrtest::kSensor);
        g_PropEnableFlag = true;
        property_set("persist.camera.bokeh.blur_level", row.level);
        ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
        SinglePortraitV1* ctx = singlePortraitContextV1();
        lines_.clear();
        EXPECT_EQ(singlePortraitSetupParameters_V1(&c->pd(), ctx), row.result);
        EXPECT_TRUE(logged(row.line));
        // The level 90 gives d x 90 / 60 without the ratio.
        if (row.result == 0) EXPECT_NEAR(ctx->algoParam.effect.blurStrength, row.blur, 1e-6);
        if (row.result != 0) {
            EXPECT_EQ(singlePortraitProcess(&c->pd()), -1);
            EXPECT_EQ(at("ERROR", "singlePortraitSetupParameters fail!"), 1u);
        }
        EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    }
}

// A base frame outside the request's frames, or one that cannot be locked, is not copied: the
// copy fails and with it the setup.
TEST_F(SinglePortraitV1Test, SetupFailsWhenTheBaseFrameIsNotCopied) {
    sptest::Scene s;
    s.frames = 2;  // low light takes frame 2 as the base
    auto c = sptest::capture(s);
    c->param("capture_feature_type", "8");
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    SinglePortraitV1* ctx = singlePortraitContextV1();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(singlePortraitSetupParameters_V1(&c->pd(), ctx), -1);
    EXPECT_EQ(at("ERROR", "singlePortraitCopyBaseFrame fail!"), 1u);
    EXPECT_EQ(at("INFO", "singlePortraitSetupParameters X"), 0u);
    EXPECT_EQ(ctx->algoParam.baseCopy, nullptr);
    SinglePortraitParamV1 param;
    for (int index : {-1, 2}) {
        EXPECT_EQ(singlePortraitCopyBaseFrame_V1(&param, &c->pd(), index), -1) << index;
        EXPECT_EQ(param.baseCopy, nullptr) << index;
    }
    void* frame = c->pd().dizInputBuff[0].imageBuffer;
    c->pd().dizInputBuff[0].imageBuffer = nullptr;
    EXPECT_EQ(singlePortraitCopyBaseFrame_V1(&param, &c->pd(), 0), -1);
    c->pd().dizInputBuff[0].imageBuffer = frame;
    EXPECT_EQ(param.baseCopy, nullptr);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
}

// A step on a fresh context returns status, signals done and leaves no routine result (-1).
void expectEndedWithoutResult(int (*step)(SinglePortraitV1*), int status) {
    SinglePortraitV1 ctx;
    ctx.routineDone = 0;
    ctx.routineStatus = 0;
    EXPECT_EQ(step(&ctx), status);
    EXPECT_EQ(ctx.routineDone, 1);
    EXPECT_EQ(ctx.routineStatus, -1);
}

// The thread status init and deinit each signal done and leave no routine result (-1).
TEST_F(SinglePortraitV1Test, ThreadStatusInitAndDeinitSignalDoneWithoutAResult) {
    for (auto step : {&singlePortraitThreadStatusInit_V1, &singlePortraitThreadStatusDeinit_V1}) {
        expectEndedWithoutResult(step, 0);
        EXPECT_EQ(step(nullptr), 0);  // without a context as well
    }
    // The register's load and init runs the init on its zeroed context.
    auto c = sptest::capture();
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    const SinglePortraitV1* ctx = singlePortraitContextV1();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->routineDone, 1);
    EXPECT_EQ(ctx->routineStatus, -1);
    // The context starts zero-filled: no camera type or ISO before a low-light setup.
    EXPECT_EQ(ctx->llhdrEngine.procParam.nCameraType, 0);
    EXPECT_EQ(ctx->llhdrEngine.procParam.nISO, 0);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
}

TEST_F(SinglePortraitV1Test, AWorkerThatDoesNotStartEndsTheRunWithAFailure) {
    setSinglePortraitV1ThreadCreate(failingCreate);
    sptest::Scene s;
    s.frames = 2;
    auto c = sptest::capture(s);
    c->param("capture_feature_type", "4");
    const auto before = sptest::frameBytes(c->pd(), 0);
    EXPECT_EQ(capture(*c), 0);
    EXPECT_TRUE(logged("pthread_create failed, ret: 11"));
    EXPECT_TRUE(logged("singlePortraitCHdrProcess failed!"));
    EXPECT_EQ(sptest::frameBytes(c->pd(), 0), rendered(before, 16, 12, 48, 36));
    // The blurless starts return the create's code, the run ended without a result.
    for (auto start : {&singlePortraitBlurlessProcess_V1, &singlePortraitBlurlessCHdrProcess_V1})
        expectEndedWithoutResult(start, 11);
}

// Ending a run that nobody waited for joins its worker before the buffers go: when the engine's
// destroy returns, the routine has ended (its instance released) and the slot holds no thread.
TEST_F(SinglePortraitV1Test, EndingARunJoinsItsWorkerFirst) {
    struct Row {
        const char* engine;
        const char* standin;
        const char* control;
        int frames;
    } const rows[] = {
        {"couple HDR", kCoupleHdrStandin, "{\"sleep_ms\": {\"hdrApiProcess\": 150}}", 2},
        {"low light", kLowLightHdrStandin, "{\"sleep_ms\": {\"ARC_LLHDR_Process\": 150}}", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.engine);
        root_.writeControl(row.standin, row.control);
        sptest::Scene s;
        s.frames = row.frames;
        auto c = sptest::capture(s);
        // A clock far from zero, so the elapsed time stays apart from the clock's reading.
        setPresentTimeClock(offsetClock);
        lines_.clear();
        ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
        SinglePortraitV1* ctx = singlePortraitContextV1();
        ASSERT_NE(ctx, nullptr);
        const bool couple = std::string(row.engine) == "couple HDR";
        if (couple) {
            ASSERT_EQ(singlePortraitCHdrAllocSetupParam_V1(ctx, &c->pd()), 0);
            ASSERT_EQ(singlePortraitCHdrProcess_V1(ctx), 0);
            singlePortraitCHdrDestoryEngine_V1(ctx);
        } else {
            ASSERT_EQ(singlePortraitLLHdrAllocSetupParam_V1(ctx, &c->pd()), 0);
            ASSERT_EQ(singlePortraitLLHdrProcess_V1(ctx), 0);
            singlePortraitLLHdrDestoryEngine_V1(ctx);
        }
        EXPECT_FALSE(ctx->routineThreadSet);
        EXPECT_EQ(couple ? ctx->chdrEngine.pAlgoHandle : ctx->llhdrEngine.pAlgoHandle, nullptr);
        EXPECT_EQ(ctx->routineStatus, 0);
        EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
        setPresentTimeClock(nullptr);
        // The engine slept 150 ms inside the timed run.
        EXPECT_TRUE(logged("process_time = "));
        long long elapsed = -1;
        for (const LogLine& l : lines_) {
            const size_t at = l.text.find("process_time = ");
            if (at == std::string::npos || l.text.find(" ms, error 0", at) == std::string::npos) continue;
            elapsed = std::atoll(l.text.c_str() + at + std::strlen("process_time = "));
        }
        EXPECT_GE(elapsed, 150);
        EXPECT_LT(elapsed, 600000);
        root_.writeControl(row.standin, "{}");
    }
}

TEST_F(SinglePortraitV1Test, RegisterNeedsEveryBlurFunctionAndLeavesNothingOnFailure) {
    struct Row {
        const char* what;
        bool noSplit;
        const char* blurControl;
        const char* missing;  // a library file taken away, or null
        int result;
        std::vector<const char*> errors;
    } const rows[] = {
        {"a blur function missing", true, "{}", nullptr, -1,
         {"loadlibrary: find captureFaceBlurGradualSplit failed", "singlePortraitLoadlib fail: -1",
          "singlePortraitLoadAndInitLib failed: -1"}},
        {"the instance refused", false, R"({"status": {"captureBlurInit": -7}})", nullptr, -7,
         {"singlePortraitInit fail: -7", "singlePortraitLoadAndInitLib failed: -7"}},
        {"no couple-HDR library, after the instance", false, "{}", "libarcsoft_hdr_couple_api.so", -1,
         {"singlePortraitCHdrLoadLibrary fail: -1", "singlePortraitLoadAndInitLib failed: -1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A root of its own: the library, once open, stays loaded at its path.
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        if (row.noSplit) root.useVariant("tavroblur-nosplit", "libtavroblur_capture_api.so");
        root.writeControl(kBlurStandin, row.blurControl);
        if (row.missing != nullptr) ASSERT_EQ(::remove(root.lib64(row.missing).c_str()), 0);
        sptest::Scene s;
        auto c = sptest::capture(s);
        standin_journal_clear(kBlurStandin);
        lines_.clear();
        EXPECT_EQ(singlePortraitRegister(&c->pd()), row.result);
        for (const char* e : row.errors) EXPECT_EQ(at("ERROR", e), 1u) << e;
        EXPECT_EQ(at("INFO", "singlePortraitRegister X"), 0u);
        // Nothing of the failed register stays open or alive.
        EXPECT_EQ(standintest::journalCount(kBlurStandin, "dlclose"), 1u);
        EXPECT_EQ(standin_handle_count(kBlurStandin), 0);
        EXPECT_EQ(singlePortraitProcess(&c->pd()), -1);
        EXPECT_TRUE(logged("single portrait library is not loaded, exit"));
        EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    }
    standin_rt_reset(root_.root().c_str());
    dizfs::setDeviceRoot(root_.root());
}

// A missing library: the error line carries the loader's own text after the reason.
TEST_F(SinglePortraitV1Test, MissingLibraryLogsTheLoadersReason) {
    ASSERT_EQ(::remove(root_.lib64("libtavroblur_capture_api.so").c_str()), 0);
    sptest::Scene s;
    auto c = sptest::capture(s);
    EXPECT_EQ(singlePortraitRegister(&c->pd()), -1);
    logged("");
    const std::string head = "loadlibrary: /odm/lib64/libtavroblur_capture_api.so load failed reason = ";
    size_t found = 0;
    for (const LogLine& l : lines_) {
        const size_t at = l.text.find(head);
        if (l.priority != ANDROID_LOG_ERROR || at == std::string::npos) continue;
        ++found;
        EXPECT_NE(l.text.find("libtavroblur_capture_api.so", at + head.size()), std::string::npos) << l.text;
    }
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
}

}  // namespace
