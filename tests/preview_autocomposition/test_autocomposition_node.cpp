// The auto composition node: frames pass until the library is loaded; a tap hands the frame to
// the worker and a later frame carries "composition_app_rect"; the frame path never waits for a
// busy worker; library failures; two nodes keep their own results; teardown during a pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <regex>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "DIZAlgoPipeline.h"
#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "StillClock.h"
#include "TraceCounters.h"
#include "autocomposition/DIZAutoCompositionNode.h"
#include "dizandroid/PropertyTable.h"
#include "NodeStream.h"

namespace {

using android::DIZFrameFate;

constexpr const char* kCropLib = "libAutoFocusCrop";

// A 16 x 16 bright square at columns 20..35, rows 10..25 of a dark 64 x 48 frame. Turned upright
// (orientation 0) it is the box (22, 20, 16, 16) of the 48 x 64 picture.
uint8_t square(int x, int y) { return x >= 20 && x < 36 && y >= 10 && y < 26 ? 230 : 20; }

// Runs a hook inside each deliverBuffer call, before the frame is handed on.
struct HookedPipeline : android::DIZAlgoPipeline {
    int deliverBuffer(android::DIZAlgoNode* node, android::AlgoPreviewProcessData* frame, int flag) override {
        if (atDelivery) atDelivery();
        return DIZAlgoPipeline::deliverBuffer(node, frame, flag);
    }
    std::function<void()> atDelivery;
};

struct AutoCompositionStream {
    HookedPipeline pipeline;
    NodeStream<android::DIZAutoCompositionNode> stream;
    android::DIZAutoCompositionNode*& node = stream.node;
    std::unique_ptr<android::DIZNodeDriver>& driver = stream.driver;
    int next = 0;

    bool start() {
        PreviewTestFrame f;
        node = dynamic_cast<android::DIZAutoCompositionNode*>(
            createNode("preview_auto_composition", &pipeline, &f.data));
        if (node == nullptr) return false;
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        return driver->startStream(&f.data) == 0;
    }
    void stop() { stream.stop(); }
    // A frame with the tap (0, 0: none), the composition switches and the device orientation;
    // stride 0 is the host's.
    std::unique_ptr<PreviewTestFrame> frame(int x, int y, bool composition = false, uint32_t format = DIZ_FMT_NV21,
                                            uint32_t stride = 0, int orientation = 0) {
        auto f = std::make_unique<PreviewTestFrame>(next++);
        f->addInput(format, 64, 48, 0, square, stride);
        f->addOutput(format, 64, 48);
        f->setParam("auto_composition_open", "true");
        if (composition) f->setParam("ai_composition_open", "true");
        f->setParam("auto_composition_click_x", std::to_string(x));
        f->setParam("auto_composition_click_y", std::to_string(y));
        if (orientation != 0) f->setParam("auto_composition_device_orientation", std::to_string(orientation));
        return f;
    }
    // Frames until the library is ready (true) or 500 frames passed refused.
    bool untilReady() {
        for (int i = 0; i < 500; ++i) {
            auto f = frame(0, 0);
            if (driver->runFrame(&f->data).fate != DIZFrameFate::Refused) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Tapped frames that all pass refused (the library never becomes ready).
    void expectRefused(int frames) {
        for (int i = 0; i < frames; ++i) {
            auto f = frame(30, 28);
            EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Refused);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Frames with the tap until one is delivered with the key; its value ("(none)" after 500).
    std::string untilPublished(int x, int y, bool composition = false, uint32_t format = DIZ_FMT_NV21,
                               uint32_t stride = 0, int orientation = 0) {
        for (int i = 0; i < 500; ++i) {
            auto f = frame(x, y, composition, format, stride, orientation);
            void* in = f->data.inputImages[0].imageBuffer;
            const auto r = driver->runFrame(&f->data);
            std::string value;
            if (f->result("composition_app_rect", &value)) {
                EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
                EXPECT_EQ(r.status, 0);  // the publishing frame succeeds
                return value;
            }
            EXPECT_EQ(r.fate, DIZFrameFate::Exchanged);
            EXPECT_EQ(f->data.outputImages[0].imageBuffer, in);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "(none)";
    }
};

class AutoCompositionNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        DIZJsonParser::clearJsonValues();
        standin_journal_clear(kCropLib);
    }
    void TearDown() override {
        stream.stop();
        root->clearControls();
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kCropLib), 0);
    }
    size_t runs() const { return NodeTestRoot::countCalls(kCropLib, "AutoFocusCrop_run("); }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    AutoCompositionStream stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// A failed load: "autoFocusCropLoadLib E", one error carrying the loader's own text (which names
// the library or symbol), then "autoFocusCropLoadLib fail!", and never "autoFocusCropLoadLib X".
void expectLoadFailure(const std::vector<LogLine>& lines, const std::string& prefix, const std::string& named) {
    const auto infos = NodeLogSwitch::messages(lines, "INFO", "ALGO_AUTO_COMPOSITION");
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "autoFocusCropLoadLib E"), 1);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "autoFocusCropLoadLib X"), 0);
    std::vector<std::string> errors;
    for (const std::string& m : NodeLogSwitch::messages(lines, "ERROR", "ALGO_AUTO_COMPOSITION"))
        if (m != "autoFocusCropLoadLib fail!") errors.push_back(m);
    ASSERT_EQ(errors.size(), 1u) << prefix;
    EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(named, prefix.size()), std::string::npos) << errors[0];
    EXPECT_EQ(NodeLogSwitch::count(lines, "autoFocusCropLoadLib fail!"), 1u);
}

// First in the file: the library is not loaded in this process yet.
TEST_F(AutoCompositionNode, MissingLibraryPassesFrames) {
    root->removeLibrary("libAutoFocusCrop.so");
    ASSERT_TRUE(stream.start());
    stream.expectRefused(20);
    stream.stop();
    root->restore("libAutoFocusCrop.so");
    const auto lines = log.take();
    expectLoadFailure(lines, "dlopen failed, ", "libAutoFocusCrop.so");
}

// The library's record cannot be allocated: frames pass. The load runs in the frame path here
// (the host's stepping switch), so the failure hits it.
TEST_F(AutoCompositionNode, NoRecordForTheLibraryPassesFrames) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.autozoom.sync", "1");
    ASSERT_TRUE(stream.start());
    log.take();
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    stream.expectRefused(1);
    DIZMemTrace::clearFaults();
    stream.expectRefused(2);
    stream.stop();
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    EXPECT_EQ(linesAt(log.take(), "ERROR", "g_autoFocusCropLib malloc fail!"), 1u);
    EXPECT_EQ(standin_handle_count(kCropLib), 0);
}

TEST_F(AutoCompositionNode, EnabledByEitherSwitch) {
    ASSERT_TRUE(stream.start());
    for (const auto& [autoOpen, aiOpen, want] : {std::tuple{"true", "", true}, {"", "1", true}, {"false", "0", false},
                                                 {"", "", false}}) {
        PreviewTestFrame f;
        f.setParam("auto_composition_open", autoOpen);
        f.setParam("ai_composition_open", aiOpen);
        EXPECT_EQ(stream.node->getEnable(&f.data), want) << autoOpen << "/" << aiOpen;
    }
}

TEST_F(AutoCompositionNode, TapGivesTheCropOnALaterFrame) {
    struct Case {
        bool composition;
        uint32_t format;
        const char* box;  // forced by the library's control, "" for the square under the tap
        const char* want;
        uint32_t stride = 0;  // of the input rows, 0 for the host's
        int orientation = 0;
    } const cases[] = {
        {false, DIZ_FMT_NV21, "", "22,20,38,36"},
        {true, DIZ_FMT_NV21, "", "22,18,38,39"},       // recomposed to the picture's aspect
        {false, DIZ_FMT_P010, "", "22,20,38,36"},      // 10-bit frames converted first
        {true, DIZ_FMT_NV21, "[0, 0, 10, 10]", "0,0,0,0"},  // centre in the border: failed check
        {false, DIZ_FMT_NV21, "", "22,20,38,36", 96},  // padded rows: the worker gets the picture only
        {false, DIZ_FMT_P010, "", "22,20,38,36", 160},
        // The tap (30, 28) of the application's frame lies on the square whatever the turn of the
        // picture; the box found there comes back turned around it. Left unturned it would be
        // (28, 22, 16, 16) at 90, (10, 28, 16, 16) at 180 and (20, 10, 16, 16) at 270.
        {false, DIZ_FMT_NV21, "", "22,20,38,36", 96, 90},
        {false, DIZ_FMT_NV21, "", "22,20,38,36", 96, 180},
        {false, DIZ_FMT_NV21, "", "22,20,38,36", 96, 270},
        // A 20 x 10 box at (4, 6) of the 64 x 48 picture at 270: width and height change places.
        {false, DIZ_FMT_NV21, "[4, 6, 20, 10]", "32,4,42,24", 96, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        SCOPED_TRACE(c.orientation);
        root->writeControl(kCropLib, *c.box ? std::string("{\"box\": ") + c.box + "}" : "{}");
        standin_journal_clear(kCropLib);
        ASSERT_TRUE(stream.start());
        ASSERT_TRUE(stream.untilReady());
        EXPECT_EQ(stream.untilPublished(30, 28, c.composition, c.format, c.stride, c.orientation), c.want);
        // The result is cleared once published; the same tap starts no second pass.
        for (int i = 0; i < 5; ++i) {
            auto f = stream.frame(30, 28, c.composition, c.format, c.stride, c.orientation);
            EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
            EXPECT_FALSE(f->result("composition_app_rect"));
        }
        EXPECT_EQ(runs(), 1u);
        stream.stop();
    }
}

// The pass's dumps, read only while property reads are on: the frame's picture as it came and the
// upright RGB picture, into the auto zoom folder; with the draw switch the box is outlined in red.
TEST_F(AutoCompositionNode, ThePassDumpsItsPicturesWhenAsked) {
    struct Case {
        bool properties;
        const char* dump;
        const char* draw;
        bool dumped;
        bool drawn;
    } const cases[] = {{true, "1", "1", true, true}, {true, "1", "0", true, false}, {false, "1", "1", false, false}};
    const std::filesystem::path dir = dizfs::devicePath("/sdcard/Android/data/com.tavro.camera/files/spdebug/autozoom");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dump) + c.draw + (c.properties ? "" : " without property reads"));
        std::filesystem::remove_all(dir);
        dizandroid::clearProperties();
        dizandroid::setProperty("persist.camera.autozoom.dump", c.dump);
        dizandroid::setProperty("persist.camera.autozoom.draw.rect", c.draw);
        g_PropEnableFlag = c.properties;
        ASSERT_TRUE(stream.start());
        ASSERT_TRUE(stream.untilReady());
        EXPECT_EQ(stream.untilPublished(30, 28), "22,20,38,36");
        stream.stop();
        g_PropEnableFlag = false;
        std::string input, rgb;
        if (std::filesystem::exists(dir)) {
            for (const auto& e : std::filesystem::directory_iterator(dir)) {
                const std::string name = e.path().filename().string();
                std::ifstream in(e.path(), std::ios::binary);
                const std::string bytes(std::istreambuf_iterator<char>(in), {});
                if (std::regex_match(name, std::regex("Img_\\d{14}_64x48_input\\.yuv"))) input = bytes;
                else if (std::regex_match(name, std::regex("Img_RGB_\\d{14}_48x64_input\\.yuv"))) rgb = bytes;
                else ADD_FAILURE() << name;
            }
        }
        std::filesystem::remove_all(dir);
        if (!c.dumped) {
            EXPECT_TRUE(input.empty() && rgb.empty());
            continue;
        }
        EXPECT_EQ(input.size(), 64u * 48 * 3 / 2);
        EXPECT_EQ(uint8_t(input[0]), 20);  // the dark corner's luma
        ASSERT_EQ(rgb.size(), 48u * 64 * 3);
        // The box's top left corner, (22, 20) of the 48-wide picture.
        const size_t at = 3 * (20 * 48 + 22);
        const bool red = uint8_t(rgb[at]) == 255 && rgb[at + 1] == 0 && rgb[at + 2] == 0;
        EXPECT_EQ(red, c.drawn);
    }
}

// The init priority from the tuning holds only for the init and is given back; init, the library
// thread and uninit run in their trace sections.
TEST_F(AutoCompositionNode, InitPriorityAndTraceSections) {
    for (const bool tuned : {true, false}) {
        SCOPED_TRACE(tuned ? "tuned priority" : "no tuning");
        DIZJsonParser::clearJsonValues();
        if (tuned) DIZJsonParser::setJsonInts("com.tavro.diz.autocomposition.init.thread.priority", {5});
        const int previous = android::DIZCmdThread::getPriority();
        android::DIZCmdThread::clearJournal();
        const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        std::string sections;
        {
            TraceCounters trace;
            ASSERT_TRUE(stream.start());
            std::vector<std::string> priorities;
            for (const std::string& l : android::DIZCmdThread::journal())
                if (l.rfind("setPriority(", 0) == 0) priorities.push_back(l.substr(0, l.find(')') + 1));
            EXPECT_EQ(priorities, tuned ? (std::vector<std::string>{"setPriority(5)",
                                                                    "setPriority(" + std::to_string(previous) + ")"})
                                        : std::vector<std::string>{});
            ASSERT_TRUE(stream.untilReady());
            stream.stop();
            sections = trace.sections();
        }
        g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
        EXPECT_EQ(sections.rfind("DIZAutoCompositionNode::doInit,),", 0), 0u) << sections;
        EXPECT_NE(sections.find("DIZAutoCompositionNode::DIZAutoCompositionNodeInit,"), std::string::npos) << sections;
        EXPECT_NE(sections.find("DIZAutoCompositionNode::doUninit,"), std::string::npos) << sections;
    }
}

// The uninit's info lines open and close it, the library's release between them.
TEST_F(AutoCompositionNode, UninitLogsAroundTheLibrarysRelease) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.autozoom.sync", "1");
    ASSERT_TRUE(stream.start());
    auto f = stream.frame(0, 0);
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
    log.take();
    {
        // The release's time is a difference of the host clock: one that stands still gives 0 ms.
        const StillClock still;
        stream.stop();
    }
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_AUTO_COMPOSITION");
    const auto at = [&](const std::string& m) { return std::find(infos.begin(), infos.end(), m) - infos.begin(); };
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.front(), "doUninit E");
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "doUninit E"), 1);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "doUninit X"), 1);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "autoFocusCropLib release process_time 0 ms"), 1);
    EXPECT_LT(at("autoFocusCropLib release start"), at("autoFocusCropLib release process_time 0 ms"));
    EXPECT_LT(at("autoFocusCropLib release process_time 0 ms"), at("doUninit X"));
}

// A node torn down without doUninit, with the library loaded in the frame path or by its own
// thread, still closes the library, frees its record and logs "destroy mutex" (the fixture's
// teardown finds nothing outstanding and no handle open).
TEST_F(AutoCompositionNode, TeardownWithoutUninitClosesTheLibrary) {
    for (const bool synchronous : {true, false}) {
        SCOPED_TRACE(synchronous ? "in the frame path" : "by the init thread");
        g_PropEnableFlag = synchronous;
        if (synchronous) dizandroid::setProperty("persist.camera.autozoom.sync", "1");
        const size_t closes = NodeTestRoot::countCalls(kCropLib, "dlclose");
        ASSERT_TRUE(stream.start());
        ASSERT_TRUE(stream.untilReady());
        log.take();
        stream.stream.abandon();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        EXPECT_EQ(NodeTestRoot::countCalls(kCropLib, "dlclose") - closes, 1u);
        EXPECT_EQ(standin_handle_count(kCropLib), 0);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_AUTO_COMPOSITION");
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "destroy mutex"), 1);
    }
}

// A tapped frame handed to doProcess before the library is ready is copied all the same; with no
// worker to take the copy, the node's teardown frees it.
TEST_F(AutoCompositionNode, TeardownFreesACopyNoPassTook) {
    ASSERT_TRUE(stream.start());
    auto tap = stream.frame(30, 28, false, DIZ_FMT_NV21, 80);
    EXPECT_EQ(stream.node->doProcess(&tap->data), 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "FrameId 0, rowStride 80, "), 1u);
    stream.stop();  // the fixture's teardown then finds nothing outstanding
    EXPECT_EQ(runs(), 0u);
}

TEST_F(AutoCompositionNode, LibraryGetsTheModelsAndTheTapInThePicture) {
    // The worker's cores (one of those the test runs on) and its UX value; on its way out the
    // worker takes its own cores back.
    const int cores = android::DIZCmdThread::getCpuCores();
    const int bound = cores & -cores;
    DIZJsonParser::setJsonInts("com.tavro.diz.autoComposition.cpumask", {bound});
    DIZJsonParser::setJsonInts("com.tavro.diz.autoComposition.ux", {0x2a});
    android::DIZCmdThread::clearJournal();
    log.take();
    ASSERT_TRUE(stream.start());
    ASSERT_TRUE(stream.untilReady());
    EXPECT_EQ(stream.untilPublished(30, 28), "22,20,38,36");
    const std::string text = [] {
        std::string all;
        for (const std::string& l : NodeTestRoot::journal(kCropLib)) all += l + "\n";
        return all;
    }();
    EXPECT_NE(text.find("AutoFocusCrop_init(ptr, \"/odm/etc/camera/model/auto_crop_model.tflite\", "
                        "\"/odm/etc/camera/model/obj_det.tflite\", 4)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("models found"), std::string::npos) << text;
    EXPECT_NE(text.find("AutoFocusCrop_run(ptr, ptr, 64, 48, ptr, 30, 28)"), std::string::npos) << text;
    stream.stop();
    std::vector<std::string> binds;
    for (const std::string& l : android::DIZCmdThread::journal())
        if (l.rfind("bindCpuCores(", 0) == 0) binds.push_back(l.substr(0, l.find(')') + 1));
    char bindText[32];
    char coresText[32];
    std::snprintf(bindText, sizeof(bindText), "bindCpuCores(0x%x)", unsigned(bound));
    std::snprintf(coresText, sizeof(coresText), "bindCpuCores(0x%x)", unsigned(cores));
    EXPECT_EQ(binds, (std::vector<std::string>{bindText, coresText}));
    // The instance released and destroyed, then the library closed.
    const auto lines = NodeTestRoot::journal(kCropLib);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3].rfind("AutoFocusCrop_release(", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("AutoFocusCrop_destroy(", 0), 0u);
    EXPECT_EQ(lines.back(), "dlclose");
    // The node's life, its library and the worker's pass, each line once.
    std::vector<std::string> texts;
    for (const LogLine& l : log.take()) texts.push_back(NodeLogSwitch::message(l.text));
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%x", unsigned(cores));
    char boundHex[16];
    std::snprintf(boundHex, sizeof(boundHex), "%x", unsigned(bound));
    const std::string pid = std::to_string(getpid());
    for (const std::string& pattern :
         {std::string("init mutex"), std::string("DIZAutoCompositionNode::doInit E"),
          std::string("DIZAutoCompositionNode::doInit X"), std::string("autoFocusCropLoadLib E"),
          std::string("autoFocusCropLoadLib X"), "bindCpuCores thread pid = " + pid + R"(, tid = \d+, bindCpu = )" + boundHex,
          "setUxthread thread pid = " + pid + R"(, tid = \d+, uxValue = 2a)", std::string("start m_processThread"),
          std::string("auto zoom to rgb start"), std::string(R"(auto zoom to rgb process_time \d+ ms)"),
          std::string("convert click position: appClickX 30, appClickY 28, convertClickX 30, convertClickY 28"),
          std::string("auto zoom process start"), std::string(R"(auto zoom process process_time \d+ ms)"),
          std::string("cropBox: left 22, top 20, width 16, height 16, ret 0"),
          "resetCpuCores thread pid = " + pid + R"(, tid = \d+, bindCpu = )" + hex,
          std::string("autoFocusCropLib release start"), std::string(R"(autoFocusCropLib release process_time \d+ ms)"),
          std::string("destroy mutex")}) {
        const std::regex re(pattern);
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return std::regex_match(t, re); }),
                  1)
            << pattern;
    }
    android::DIZCmdThread::bindCpuCores(cores);
}

TEST_F(AutoCompositionNode, NoTapOrAnEmptyBoxPublishesNothing) {
    ASSERT_TRUE(stream.start());
    ASSERT_TRUE(stream.untilReady());
    for (int i = 0; i < 5; ++i) {
        auto f = stream.frame(0, 0);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
    }
    EXPECT_EQ(runs(), 0u);
    // A tap on the dark background: the library finds no box. Turned back for orientation 90
    // an empty box would become (0, 64, 0, 0).
    auto tap = stream.frame(5, 5);
    tap->setParam("auto_composition_device_orientation", "90");
    stream.driver->runFrame(&tap->data);
    for (int i = 0; i < 200 && NodeTestRoot::countCalls(kCropLib, "box ") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(NodeTestRoot::countCalls(kCropLib, "box 0 0 0 0 of 64x48"), 1u);
    for (int i = 0; i < 5; ++i) {
        auto f = stream.frame(5, 5);
        f->setParam("auto_composition_device_orientation", "90");
        stream.driver->runFrame(&f->data);
        EXPECT_FALSE(f->result("composition_app_rect"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(runs(), 1u);
}

// A result counts as pending when any one of its four values is non-zero. A 2 x 48 frame turns
// into a 48 x 2 picture; the box (1, 0, 10, 1) recomposed in it becomes (0, 0, 13, 0), which fails
// the border fit: the next frame carries four zeros. The host's stepping switch runs the pass in
// the frame path.
TEST_F(AutoCompositionNode, AResultWithOnlyAWidthIsPublished) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.autozoom.sync", "1");
    root->writeControl(kCropLib, R"({"box": [1, 0, 10, 1]})");
    ASSERT_TRUE(stream.start());
    const auto narrow = [&] {
        auto f = std::make_unique<PreviewTestFrame>(stream.next++);
        f->addInput(DIZ_FMT_NV21, 2, 48, 0, square);
        f->addOutput(DIZ_FMT_NV21, 2, 48);
        f->setParam("auto_composition_open", "true");
        f->setParam("ai_composition_open", "true");
        f->setParam("auto_composition_click_x", "1");
        f->setParam("auto_composition_click_y", "1");
        return f;
    };
    auto tap = narrow();
    EXPECT_EQ(stream.driver->runFrame(&tap->data).fate, DIZFrameFate::Exchanged);
    EXPECT_EQ(runs(), 1u);
    auto next = narrow();
    const auto r = stream.driver->runFrame(&next->data);
    std::string value;
    EXPECT_TRUE(next->result("composition_app_rect", &value));
    EXPECT_EQ(value, "0,0,0,0");
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    stream.stop();
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

// The publishing frame lets go of the worker's data before it is handed on: a frame with a new tap
// that the pipeline runs on another thread meanwhile gets its pass (in the frame path with the
// stepping switch), and the frame after publishes that pass's box.
TEST_F(AutoCompositionNode, PublishingFrameFreesTheDataBeforeDelivery) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.autozoom.sync", "1");
    ASSERT_TRUE(stream.start());
    auto tap = stream.frame(30, 28);
    EXPECT_EQ(stream.driver->runFrame(&tap->data).fate, DIZFrameFate::Exchanged);
    EXPECT_EQ(runs(), 1u);
    auto during = stream.frame(31, 28);
    void* duringInput = during->data.inputImages[0].imageBuffer;
    int duringStatus = -1;
    stream.pipeline.atDelivery = [&] {
        std::thread other([&] { duringStatus = stream.node->doProcess(&during->data); });
        other.join();
    };
    auto publishing = stream.frame(30, 28);
    const auto r = stream.driver->runFrame(&publishing->data);
    stream.pipeline.atDelivery = nullptr;
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    std::string value;
    EXPECT_TRUE(publishing->result("composition_app_rect", &value));
    EXPECT_EQ(value, "22,20,38,36");
    EXPECT_EQ(duringStatus, 0);
    EXPECT_EQ(during->data.outputImages[0].imageBuffer, duringInput);
    EXPECT_EQ(runs(), 2u);
    auto after = stream.frame(31, 28);
    EXPECT_EQ(stream.driver->runFrame(&after->data).fate, DIZFrameFate::Delivered);
    EXPECT_TRUE(after->result("composition_app_rect", &value));
    EXPECT_EQ(value, "22,20,38,36");
    stream.stop();
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

// A tap counts when either coordinate is off the origin; before any tap none is stored.
TEST_F(AutoCompositionNode, FirstTapOffTheOriginStartsAPass) {
    for (const auto& [x, y] : {std::pair{1, 0}, {0, 1}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        standin_journal_clear(kCropLib);
        ASSERT_TRUE(stream.start());
        ASSERT_TRUE(stream.untilReady());
        auto tap = stream.frame(x, y);
        const auto r = stream.driver->runFrame(&tap->data);
        EXPECT_EQ(r.fate, DIZFrameFate::Exchanged);
        EXPECT_EQ(r.status, 0);
        for (int i = 0; i < 200 && runs() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(runs(), 1u);
        stream.stop();
    }
}

// A new tap logs the locked input: frame index, row stride, scanline, width, height and size.
TEST_F(AutoCompositionNode, ATapLogsTheLockedInput) {
    ASSERT_TRUE(stream.start());
    ASSERT_TRUE(stream.untilReady());
    PreviewTestFrame tap(41);
    tap.addInput(DIZ_FMT_NV21, 64, 48, 0, square, 96, 56);
    tap.addOutput(DIZ_FMT_NV21, 64, 48);
    tap.data.frameNumber = 41;
    tap.setParam("auto_composition_open", "true");
    tap.setParam("auto_composition_click_x", "30");
    tap.setParam("auto_composition_click_y", "28");
    DizHostBufferLayout l{};
    ASSERT_TRUE(DizHostBuffers::layout(tap.data.inputImages[0].imageBuffer, &l));
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&tap.data).fate, DIZFrameFate::Exchanged);
    const std::string line = "FrameId 41, rowStride 96, colStride 56 w 64 h 48 size " + std::to_string(l.size);
    EXPECT_EQ(linesAt(log.take(), "INFO", line), 1u) << line;
    stream.stop();
}

// A null record is refused by init and by the frame path; cancel has nothing to stop.
TEST_F(AutoCompositionNode, NullRecordIsRefusedAndCancelAnswersZero) {
    ASSERT_TRUE(stream.start());
    log.take();
    EXPECT_EQ(stream.node->doInit(nullptr), -22);
    EXPECT_EQ(stream.node->doProcess(nullptr), -22);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 2u);
    PreviewTestFrame f;
    EXPECT_EQ(stream.node->doCancel(&f.data), 0);
}

// A frame that lacks its input or its output image answers 0 and keeps the image it has, with
// or without a tap (called before the library is ready: no worker takes the copy).
TEST_F(AutoCompositionNode, FrameWithOneImageListKeepsIt) {
    ASSERT_TRUE(stream.start());
    for (const bool input : {false, true}) {
        for (const char* tap : {"0", "12"}) {
            SCOPED_TRACE(std::string(input ? "input" : "output") + " only, tap " + tap);
            PreviewTestFrame f(stream.next++);
            if (input)
                f.addInput(DIZ_FMT_NV21, 64, 48, 0, square, 80);
            else
                f.addOutput(DIZ_FMT_NV21, 64, 48, 80);
            f.setParam("auto_composition_click_x", tap);
            f.setParam("auto_composition_click_y", tap);
            void* kept = input ? f.data.inputImages[0].imageBuffer : f.data.outputImages[0].imageBuffer;
            EXPECT_EQ(stream.node->doProcess(&f.data), 0);
            ASSERT_EQ(f.data.inputImages.size(), input ? 1u : 0u);
            ASSERT_EQ(f.data.outputImages.size(), input ? 0u : 1u);
            EXPECT_EQ(input ? f.data.inputImages[0].imageBuffer : f.data.outputImages[0].imageBuffer, kept);
        }
    }
}

// A stream started again on the same node loads the library again, its frames passing until
// then; each stop runs the base's teardown.
TEST_F(AutoCompositionNode, RestartedStreamLoadsTheLibraryAgain) {
    const size_t opens = NodeTestRoot::countCalls(kCropLib, "dlopen(mode=");
    const size_t lazyKept = NodeTestRoot::countCalls(kCropLib, "dlopen(mode=4097)");
    ASSERT_TRUE(stream.start());
    ASSERT_TRUE(stream.untilReady());
    // A box found but not yet published when the stream stops ends with the worker.
    auto tap = stream.frame(30, 28);
    stream.driver->runFrame(&tap->data);
    for (int i = 0; i < 200 && NodeTestRoot::countCalls(kCropLib, "box ") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(NodeTestRoot::countCalls(kCropLib, "box "), 1u);
    const int uninits = android::DIZAlgoNode::baseUninits();
    PreviewTestFrame empty;
    EXPECT_EQ(stream.driver->stopStream(&empty.data), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    root->writeControl(kCropLib, "{\"sleep_ms\": {\"AutoFocusCrop_init\": 50}}");
    log.take();
    ASSERT_EQ(stream.driver->startStream(&empty.data), 0);
    auto f = stream.frame(0, 0);
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Refused);
    int passed = 0;
    for (int i = 0; i < 500 && passed < 3; ++i) {
        auto next = stream.frame(0, 0);
        if (stream.driver->runFrame(&next->data).fate == DIZFrameFate::Refused) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++passed;
        EXPECT_FALSE(next->result("composition_app_rect"));
    }
    ASSERT_EQ(passed, 3);
    EXPECT_EQ(stream.untilPublished(31, 28), "22,20,38,36");
    // The new worker ran only the pass of the new tap: the old stream's wake-up did not carry over.
    EXPECT_EQ(linesAt(log.take(), "ERROR", " m_yuvData NULL"), 0u);
    EXPECT_EQ(runs(), 2u);
    // Each load binds lazily and keeps the library loaded (RTLD_LAZY | RTLD_NODELETE).
    EXPECT_EQ(NodeTestRoot::countCalls(kCropLib, "dlopen(mode=") - opens, 2u);
    EXPECT_EQ(NodeTestRoot::countCalls(kCropLib, "dlopen(mode=4097)") - lazyKept, 2u);
}

// The tap handed to the library is held to the picture (48 x 64 upright).
TEST_F(AutoCompositionNode, TapIsHeldToThePicture) {
    for (const auto& [x, y, want] : {std::tuple{100, 100, "47, 63"}, {-5, -5, "0, 0"}}) {
        SCOPED_TRACE(want);
        standin_journal_clear(kCropLib);
        ASSERT_TRUE(stream.start());
        ASSERT_TRUE(stream.untilReady());
        auto f = stream.frame(x, y);
        stream.driver->runFrame(&f->data);
        for (int i = 0; i < 200 && runs() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(NodeTestRoot::countCalls(kCropLib, std::string("AutoFocusCrop_run(ptr, ptr, 64, 48, ptr, ") + want + ")"),
                  1u);
        stream.stop();
    }
}

// Without the cores tuning the worker keeps its cores; the routine run on a node whose library
// is not ready ends at once.
TEST_F(AutoCompositionNode, WorkerWithoutTuningAndBeforeTheLibrary) {
    ASSERT_TRUE(stream.start());
    log.take();
    EXPECT_EQ(android::DIZAutoCompositionNode::doProcessing(stream.node), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "m_isUninit is true"), 1u);
    ASSERT_TRUE(stream.untilReady());
    // The worker starts just after the node is ready; a stop before it runs would end it unstarted.
    auto lines = log.take();
    for (int i = 0; i < 2000 && NodeLogSwitch::count(lines, "start m_processThread") == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto more = log.take();
        lines.insert(lines.end(), more.begin(), more.end());
    }
    stream.stop();
    const auto rest = log.take();
    lines.insert(lines.end(), rest.begin(), rest.end());
    EXPECT_EQ(NodeLogSwitch::count(lines, "start m_processThread"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "exit m_processThread"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "bindCpuCores thread"), 0u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "resetCpuCores thread"), 0u);
}

TEST_F(AutoCompositionNode, BusyWorkerDelaysNoFrame) {
    root->writeControl(kCropLib, "{\"sleep_ms\": {\"AutoFocusCrop_run\": 300}}");
    ASSERT_TRUE(stream.start());
    ASSERT_TRUE(stream.untilReady());
    auto tap = stream.frame(30, 28);
    EXPECT_EQ(stream.driver->runFrame(&tap->data).fate, DIZFrameFate::Exchanged);
    for (int i = 0; i < 200 && runs() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(runs(), 1u);
    // The worker sleeps in the library holding its data: a frame that waited for it would come
    // back only after the library's box line. Frames come back while the worker is still inside,
    // without the key while the worker has not found the box.
    std::string published;
    int passedWhileBusy = 0;
    for (int i = 0; i < 5 && published.empty(); ++i) {
        auto f = stream.frame(30, 28);
        const bool found = NodeTestRoot::countCalls(kCropLib, "box ") != 0;
        const auto fate = stream.driver->runFrame(&f->data).fate;
        passedWhileBusy += NodeTestRoot::countCalls(kCropLib, "box ") == 0 ? 1 : 0;
        if (f->result("composition_app_rect", &published)) {
            EXPECT_TRUE(found) << "published before the worker had its box";
            continue;
        }
        EXPECT_EQ(fate, DIZFrameFate::Exchanged);
    }
    EXPECT_GT(passedWhileBusy, 0) << "every frame waited for the worker";
    EXPECT_EQ(published.empty() ? stream.untilPublished(30, 28) : published, "22,20,38,36");
}

TEST_F(AutoCompositionNode, UninitDuringAPassJoins) {
    root->writeControl(kCropLib, "{\"sleep_ms\": {\"AutoFocusCrop_run\": 30}}");
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(stream.start());
        ASSERT_TRUE(stream.untilReady());
        auto tap = stream.frame(30 + round, 28);
        stream.driver->runFrame(&tap->data);
        if (round == 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stream.stop();
    }
    // Each worker ended: after its passes, or before its first when the stop came first.
    const auto lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "exit m_processThread") + NodeLogSwitch::count(lines, "m_isUninit is true"),
              3u);
}

// Two nodes of one process: a result belongs to the node whose frame was tapped.
TEST_F(AutoCompositionNode, EachNodeKeepsItsOwnResult) {
    AutoCompositionStream other;
    ASSERT_TRUE(stream.start());
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(stream.untilReady());
    ASSERT_TRUE(other.untilReady());
    auto tap = stream.frame(30, 28);
    stream.driver->runFrame(&tap->data);
    for (int i = 0; i < 200 && NodeTestRoot::countCalls(kCropLib, "box ") == 0; ++i) {
        auto f = other.frame(0, 0);
        other.driver->runFrame(&f->data);
        EXPECT_FALSE(f->result("composition_app_rect"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 5; ++i) {
        auto f = other.frame(0, 0);
        other.driver->runFrame(&f->data);
        EXPECT_FALSE(f->result("composition_app_rect"));
    }
    EXPECT_EQ(stream.untilPublished(30, 28), "22,20,38,36");
    other.stop();
}

TEST_F(AutoCompositionNode, NullInstancePassesFrames) {
    root->writeControl(kCropLib, "{\"null_handle\": 1}");
    ASSERT_TRUE(stream.start());
    stream.expectRefused(20);
    stream.stop();
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "create fail!"), 1u);
    EXPECT_EQ(runs(), 0u);
}

// One variant per process: the library is opened never to be unloaded. Each variant lacks the
// named symbols; the first of them in the binding order is the one reported.
class AutoCompositionVariant : public AutoCompositionNode,
                               public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(AutoCompositionVariant, MissingSymbolPassesFrames) {
    const std::string symbol = std::string("AutoFocusCrop_") + GetParam().second;
    root->useVariant(std::string("afc-no") + GetParam().first, "libAutoFocusCrop.so");
    const size_t closes = NodeTestRoot::countCalls(kCropLib, "dlclose");
    ASSERT_TRUE(stream.start());
    stream.expectRefused(20);
    stream.stop();
    root->restore("libAutoFocusCrop.so");
    expectLoadFailure(log.take(), "load " + symbol + " failed, ", symbol);
    EXPECT_EQ(NodeTestRoot::countCalls(kCropLib, "dlclose") - closes, 1u) << "a library without the symbol is closed";
}

INSTANTIATE_TEST_SUITE_P(Symbols, AutoCompositionVariant,
                         ::testing::Values(std::pair{"create", "create"}, std::pair{"destroy", "destroy"},
                                           std::pair{"init", "init"}, std::pair{"run", "run"},
                                           std::pair{"release", "release"}, std::pair{"createdestroy", "create"},
                                           std::pair{"destroyinit", "destroy"}, std::pair{"initrun", "init"},
                                           std::pair{"runrelease", "run"}));

}  // namespace
