// The hand gesture node: frames pass exchanged until its init thread ends, then the gesture
// key; two-hand rules; thinning in low light; parameters converted by their stored type; 10-bit
// frames; teardown; failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "LogCapture.h"
#include "TraceCounters.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "dizandroid/PropertyTable.h"
#include "gesture/DIZGestureNode.h"
#include "NodeStream.h"

namespace {

using android::DIZFrameFate;

// Bright discs of radius 8 at the given centres on a dark frame.
PreviewTestFrame::Painter discs(std::vector<std::pair<int, int>> centres) {
    // The centres are captured by value because the painter is called long after the argument is
    // gone. The edge belongs to the disc: for a centre of (20, 20), the point (28, 20) gives 64
    // and is bright, while (28, 21) gives 65 and is dark.
    return [centres](int x, int y) {
        for (const auto& [cx, cy] : centres)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 64) return uint8_t(230);
        return uint8_t(20);
    };
}

// Each test writes its controls and tuning values, calls start() to make a node and open its
// stream, and then runs frames. The node becomes ready on a thread of its own, so most tests go
// through untilReady() before they look at a detection. A test may repeat start() and stop() to
// get a fresh node for each case.
class GestureNode : public ::testing::Test {
protected:
    // The controls, tuning values and the library's journal are reached through shared or static
    // state, so what one test leaves would reach the next. The allocation count is the baseline
    // that TearDown compares with.
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        DIZJsonParser::clearJsonValues();
        standin_journal_clear("libeffect_custom");
    }
    // The stream is stopped first, so the node's allocations are released before they are counted.
    // Tests that end with their own stop() get a second one here, so stopping a stopped stream has
    // to be harmless. Injected allocation faults are cleared so that none reaches the next test.
    void TearDown() override {
        stop();
        DIZMemTrace::clearFaults();
        root->clearControls();
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    std::unique_ptr<PreviewTestFrame> frame(int index, const PreviewTestFrame::Painter& paint,
                                            uint32_t format = DIZ_FMT_NV21) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        // 8-bit frames: padded rows, the chroma rows wider than the luma rows.
        const bool eightBit = format == DIZ_FMT_NV21 || format == DIZ_FMT_YCBCR_420_888;
        // An 8-bit row holds 64 pixels and 16 bytes of padding, so a detector told the image width
        // instead of the stride would be caught by the tests that expect 80x48.
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(format, 64, 48, eightBit ? 80 : 0);
        // A reader that walks the chroma rows with the luma's 80 falls 16 bytes further behind on
        // each row.
        if (eightBit) spec.chromaRowStride = 96;
        f->addInput(spec, 0, paint);
        f->addOutput(format, 64, 48);
        // getEnable() reads this parameter; a test that wants the frame refused overwrites it with
        // "false".
        f->setParam("gesture_enable", "true");
        return f;
    }
    // ASSERT_NE needs a function that returns void, and its failure leaves start() alone, not the
    // calling test. The local frame serves the creation and the stream start and is gone on
    // return.
    void start() {
        PreviewTestFrame f;
        // The cast gives null both when the factory makes nothing and when it makes a node of
        // another type, so the check below covers the two.
        node = dynamic_cast<android::DIZGestureNode*>(createNode("preview_gesture", &pipeline, &f.data));
        ASSERT_NE(node, nullptr);
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        EXPECT_EQ(driver->startStream(&f.data), 0);
    }
    // Runs frames until one is processed by a ready detector; the passed ones' fates in passed.
    std::unique_ptr<PreviewTestFrame> untilReady(const PreviewTestFrame::Painter& paint, std::vector<DIZFrameFate>* passed,
                                                 uint32_t format = DIZ_FMT_NV21) {
        // Up to 500 frames with a pause of at least 1 ms after each give the init thread half a
        // second or more. Any fate but Exchanged ends the wait, an error included, so a caller
        // that needs a detection checks the result as well.
        for (int i = 0; i < 500; ++i) {
            auto f = frame(i, paint, format);
            // The input's pointer is kept before the run because an exchange hands that very
            // buffer to the output, and afterwards the input slot can no longer tell which one it
            // was.
            void* in = f->data.inputImages[0].imageBuffer;
            const auto r = driver->runFrame(&f->data);
            if (r.fate != DIZFrameFate::Exchanged) return f;
            EXPECT_EQ(f->data.outputImages[0].imageBuffer, in);
            EXPECT_FALSE(f->result("GESTURE_TYPE"));
            if (passed != nullptr) passed->push_back(r.fate);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The node never became ready in time. Callers that use the frame assert on this; others
        // call only to get the init over with and drop the result.
        return nullptr;
    }
    void stop() { stream.stop(); }
    // Messages of the node's lines at a level ("INFO", "DEBUG", "ERROR").
    static std::vector<std::string> at(const std::vector<LogLine>& lines, const char* level) {
        return NodeLogSwitch::messages(lines, level, "ALGO_GESTURE");
    }
    // Counts whole messages equal to the text, so a line with anything added does not match. Lines
    // with a pointer in them go through around() instead.
    static size_t has(const std::vector<std::string>& messages, const std::string& text) {
        return size_t(std::count(messages.begin(), messages.end(), text));
    }
    // Messages that begin with head and end with tail (a pointer between them).
    static size_t around(const std::vector<std::string>& messages, const std::string& head, const std::string& tail) {
        return size_t(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
            // The length is checked first so that head and tail cannot overlap and the subtraction
            // on the next line cannot wrap below zero. With "dlopen error " (13 characters) and
            // "." a message needs at least 14.
            return m.size() >= head.size() + tail.size() && m.compare(0, head.size(), head) == 0 &&
                   m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
        }));
    }
    // The placeholder keeps a missing key apart from a written one, so a case can demand that no
    // gesture was saved.
    static std::string gesture(const PreviewTestFrame& f) {
        std::string v;
        return f.result("GESTURE_TYPE", &v) ? v : "(none)";
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    // Declared before the stream and therefore destroyed after it: the node and the driver were
    // both given this pipeline's address.
    android::DIZAlgoPipeline pipeline;
    NodeStream<android::DIZGestureNode> stream;
    // A reference into the stream, like the driver below, so that start() fills the stream's own
    // members and stop() and abandon() act on the same node. The stream has to be declared before
    // both.
    android::DIZGestureNode*& node = stream.node;
    std::unique_ptr<android::DIZNodeDriver>& driver = stream.driver;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// First in the file: the library is not loaded in this process yet.
// A library missing, or one without a function (closed again), passes every frame.
TEST_F(GestureNode, MissingLibraryPassesFramesForTheNodesLife) {
    // The cast makes both list elements const char*; a bare nullptr beside a string would leave
    // the loop's list without a single element type.
    for (const char* variant : {static_cast<const char*>(nullptr), "hand-nodestroy"}) {
        SCOPED_TRACE(variant != nullptr ? variant : "no library");
        if (variant == nullptr)
            root->removeLibrary("libeffect_custom.so");
        else
            root->useVariant(variant, "libeffect_custom.so");
        // The journal is not cleared between the two passes, so the closes are counted as a
        // difference from here.
        const size_t closes = NodeTestRoot::countCalls("libeffect_custom", "dlclose");
        start();
        // An init asked before the first frame answers -1; the init thread tries again.
        EXPECT_EQ(node->doGestureInit(nullptr), -1);
        // Twenty frames at least 1 ms apart go through while the init thread tries and fails, and
        // none may be processed.
        for (int i = 0; i < 20; ++i) {
            auto f = frame(i, discs({{20, 20}}));
            EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stop();
        root->restore("libeffect_custom.so");
        const auto lines = log.take();
        // Two lines, one from the direct call above and one from the init thread that the first
        // frame starts. The dlopen lines below come in the same pair.
        EXPECT_EQ(NodeLogSwitch::count(lines, "ERROR: load library failed!"), 2u);
        EXPECT_EQ(around(at(lines, "ERROR"), "dlopen error ", "."), 2u);
        // The teardown finds no detector handle, so it writes its null-handle line and not the
        // success line.
        EXPECT_EQ(has(at(lines, "ERROR"), "Gesture releaseRes X, mHandle == nullptr"), 1u);
        EXPECT_EQ(has(at(lines, "ERROR"), "Gesture releaseRes succeed"), 0u);
        // A library that is there but lacks a function is opened and closed by both tries, hence
        // 2; a missing one is never opened, hence 0.
        EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "dlclose") - closes, variant != nullptr ? 2u : 0u);
    }
}

// A single hand writes its action as the key, 2 becoming "2", but -1 writes none. Of the two-hand
// cases [3, 5] writes "5", while [3, 4], with no 5 in it, writes nothing. On a frame without discs
// no hand is found, whatever the action list holds.
TEST_F(GestureNode, PassesUntilReadyThenWritesTheGesture) {
    struct Case {
        std::vector<std::pair<int, int>> hands;
        const char* actions;
        const char* key;
        std::vector<std::string> info;  // the result's lines
        const char* saved;              // the debug line of the appended key, or null
    } const cases[] = {
        {{{20, 20}}, "[0]", "0", {"[gesture_b]p_hands[0],hand_count = 1,action = 0"}, "save GESTURE_TYPE to Vector action = 0"},
        {{{20, 20}}, "[2]", "2", {"[gesture_b]p_hands[0],hand_count = 1,action = 2"}, "save GESTURE_TYPE to Vector action = 2"},
        {{{20, 20}}, "[-1]", "(none)",
         {"[gesture_b]p_hands[0],hand_count = 1,action = -1", "[gesture_b]p_hands[0],hand_count = 1,action = -1,action_type is fail"},
         nullptr},
        {{{16, 24}, {48, 24}}, "[3, 5]", "5", {"[gesture_b],hand_count = 2,gestureType1 = 3,gestureType2 = 5"},
         "save GESTURE_TYPE to Vector action = BEF_TT_HAND_GESTURE_HAND_OPEN"},
        {{{16, 24}, {48, 24}}, "[3, 4]", "(none)",
         {"[gesture_b],hand_count = 2,gestureType1 = 3,gestureType2 = 4", "[gesture_b], hand_count = 2, Hand is not open"},
         nullptr},
        {{}, "[5]", "(none)", {"[byte]hand_count = 0"}, nullptr},
    };
    for (const auto& c : cases) {
        root->writeControl("libeffect_custom", std::string("{\"actions\": ") + c.actions + "}");
        start();
        std::vector<DIZFrameFate> passed;
        auto f = untilReady(discs(c.hands), &passed);
        ASSERT_NE(f, nullptr);
        // At least the first frame passes, because that is the frame that starts the init thread.
        EXPECT_FALSE(passed.empty());
        EXPECT_EQ(gesture(*f), c.key) << c.actions;
        // Number 900 lies outside the 0 to 499 that untilReady() uses, so its log lines cannot be
        // taken for those of an earlier frame.
        auto g = frame(900, discs(c.hands));
        // Drops the lines written so far; the counts of 1 below then speak of frame 900 alone.
        log.take();
        EXPECT_EQ(driver->runFrame(&g->data).fate, DIZFrameFate::Forwarded);
        EXPECT_EQ(gesture(*g), c.key) << c.actions;
        const auto lines = log.take();
        const auto info = at(lines, "INFO");
        for (const std::string& want : c.info) EXPECT_EQ(has(info, want), 1u) << c.actions << ": " << want;
        // The thread flag is 0 again here because the first ready frame has already joined the
        // init thread.
        EXPECT_EQ(has(info, "E frameIdx: 900, mInitStatus = 1, mInitThread = 0"), 1u) << c.actions;
        EXPECT_EQ(has(info, "X frameIdx: 900"), 1u) << c.actions;
        const auto debug = at(lines, "DEBUG");
        if (c.saved != nullptr) EXPECT_EQ(has(debug, c.saved), 1u) << c.actions;
        // Matches the saved line for whatever action, so a case with a null line also proves that
        // no other key was saved.
        EXPECT_EQ(NodeLogSwitch::count(lines, "save GESTURE_TYPE to Vector"), c.saved != nullptr ? 1u : 0u) << c.actions;
        // The detector sees the padded frame as the luma's row stride x scanline.
        EXPECT_EQ(NodeTestRoot::journal("libeffect_custom").back().rfind("detect fmt=7 80x48 ", 0), 0u);
        stop();
    }
}

// One stream: init, frames passed while the init thread runs, the join, a detected frame, cancel
// and teardown.
TEST_F(GestureNode, StreamLinesFromStartToTeardown) {
    // The switch is a global of the process, so its value is kept and put back.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    std::string sections;
    log.take();
    start();
    const auto init = at(log.take(), "INFO");
    EXPECT_EQ(has(init, "E"), 1u);
    EXPECT_EQ(has(init, "X, init no process, init Run only on the first frame"), 1u);
    std::vector<DIZFrameFate> passed;
    std::unique_ptr<PreviewTestFrame> ready;
    {
        // The counters live until untilReady() returns. The frame it returns has joined the init
        // thread, so the thread's section is complete by the time the text is read.
        TraceCounters trace;
        ready = untilReady(discs({{20, 20}}), &passed);
        sections = trace.sections();
    }
    // Put back before the assertion below, which would leave the test early and keep tracing
    // switched on.
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
    ASSERT_NE(ready, nullptr);
    // The init thread (started by the first frame) runs in its trace section and memory scope.
    EXPECT_NE(sections.find("DIZGestureNode::doGestureInit,"), std::string::npos) << sections;
    const int k = ready->data.frameNumber;
    // untilReady() numbers its frames from 0, so the ready frame's number equals the count of
    // passed ones: if frame 3 is the ready one, frames 0, 1 and 2 passed.
    ASSERT_EQ(size_t(k), passed.size());
    auto g = frame(900, discs({{20, 20}}));
    EXPECT_EQ(driver->runFrame(&g->data).fate, DIZFrameFate::Forwarded);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(g->data.inputImages[0].imageBuffer), 0x33u);  // software read/write often
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(driver->cancel(&empty), 0);
    const auto lines = log.take();
    const auto info = at(lines, "INFO");
    const auto debug = at(lines, "DEBUG");
    EXPECT_EQ(has(info, "E frameIdx: 0, mInitStatus = 0, mInitThread = 0"), 1u);
    EXPECT_EQ(has(info, "gesture thread create"), 1u);
    // One bypass line for each frame that passed, the first included.
    EXPECT_EQ(has(info, "DIZGestureNode is not inited, bypass"), passed.size());
    EXPECT_EQ(has(info, "Gesture loadLibrary E"), 1u);
    EXPECT_EQ(has(info, "INIT E"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "mem: gestureNode "), 1u);
    EXPECT_EQ(has(debug, "com.tavro.diz.params.gesture.skip.frame is not config"), 1u);
    for (const char* model : {"/odm/etc/camera/gesture/tt_hand_kp_v6.0.model", "/odm/etc/camera/gesture/tt_hand_lr_v3.0.model",
                              "/odm/etc/camera/gesture/tt_hand_shouxinbei_v1.0.model"})
        EXPECT_EQ(has(debug, std::string("hand_detect_setmodel ") + model + " ret = 0"), 1u) << model;
    EXPECT_EQ(has(debug, "mFuncDetectSetparam BEF_HAND_IS_USE_DOUBLE_GESTURE ret = 0"), 1u);
    // The handle is an address that differs from run to run, so only the text on either side of it
    // is compared.
    EXPECT_EQ(around(info, "INIT X, ret = 0, mHandle = 0x", ", mInitStatus = 1"), 1u);
    // The first frame to see the finished init still has the thread flag set; it joins the thread,
    // and frame 900 then logs 0.
    const std::string e = "E frameIdx: " + std::to_string(k) + ", mInitStatus = 1, mInitThread = 1";
    EXPECT_EQ(has(info, e), 1u) << e;
    EXPECT_EQ(has(info, "gesture thread join"), 1u);
    EXPECT_EQ(has(info, "X frameIdx: " + std::to_string(k)), 1u);
    EXPECT_EQ(has(info, "E frameIdx: 900, mInitStatus = 1, mInitThread = 0"), 1u);
    // No orientation tag: code 3; the frame's luma is 80 bytes by 48 rows.
    EXPECT_EQ(has(at(lines, "ERROR"), "get meta data failed"), size_t(2));
    EXPECT_EQ(around(debug, "planes[0].data = 0x",
                     ", mImageFmt = 7, sizeWidth = 80, sizeHeight = 48, mOrientation = 3, detectionConfig = 271"),
              2u);
    EXPECT_EQ(has(info, "E doCancel"), 1u);
    const size_t closes = NodeTestRoot::countCalls("libeffect_custom", "dlclose");
    stop();
    EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "dlclose") - closes, 1u) << "the uninit closes the library";
    const auto down = log.take();
    // The whole list is compared, so the teardown may write nothing else at this level between its
    // first and last line.
    EXPECT_EQ(at(down, "INFO"), (std::vector<std::string>{"E", "X"}));
    // The success line is looked for at ERROR because that is the level the node writes it at.
    EXPECT_EQ(has(at(down, "ERROR"), "Gesture releaseRes succeed"), 1u);
    EXPECT_EQ(has(at(down, "ERROR"), "Gesture releaseRes X, mHandle == nullptr"), 0u);
}

// A failing model call and a failing last parameter call are logged; only the latter keeps the
// detector from being used.
TEST_F(GestureNode, FailingModelAndParameterCallsAreLogged) {
    root->writeControl("libeffect_custom", "{\"status\": {\"bef_effect_ai_hand_detect_setmodel\": 7}}");
    log.take();
    start();
    // A frame comes back processed although the model calls answer 7, so their failure does not
    // stop the detector from becoming ready.
    ASSERT_NE(untilReady(discs({}), nullptr), nullptr);
    auto lines = log.take();
    EXPECT_EQ(has(at(lines, "ERROR"), "hand_detect_setmodel fail ret = 7"), 1u);
    EXPECT_EQ(has(at(lines, "DEBUG"), "hand_detect_setmodel /odm/etc/camera/gesture/tt_hand_kp_v6.0.model ret = 7"), 1u);
    EXPECT_EQ(around(at(lines, "INFO"), "INIT X, ret = 0, mHandle = 0x", ", mInitStatus = 1"), 1u);
    EXPECT_EQ(around(at(lines, "ERROR"), "hand_detect_setparam fail ret = ", ""), 0u) << "the parameters were taken";
    stop();

    // One value of each sign: a check for positive or for negative answers alone would let the
    // other through.
    for (const int status : {9, -9}) {  // any non-zero answer
        const std::string ret = std::to_string(status);
        SCOPED_TRACE(ret);
        root->writeControl("libeffect_custom",
                           "{\"status\": {\"bef_effect_ai_hand_detect_setparam\": " + ret + "}}");
        start();
        lines.clear();
        size_t done = 0;
        // untilReady() cannot serve here because this node never becomes ready. The loop runs
        // until the init thread has written its last line, and each frame on the way has to be
        // exchanged.
        for (int i = 0; i < 500 && done == 0; ++i) {
            auto f = frame(i, discs({{20, 20}}));
            EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
            // take() empties the log, so the batches are gathered for the checks after the loop,
            // while the end of the init is looked for in the newest batch.
            const auto more = log.take();
            lines.insert(lines.end(), more.begin(), more.end());
            done = around(at(more, "INFO"), "INIT X, ret = " + ret + ", mHandle = 0x", ", mInitStatus = 0");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(done, 1u);
        EXPECT_EQ(has(at(lines, "ERROR"), "hand_detect_setparam fail ret = " + ret), 1u);
        EXPECT_EQ(has(at(lines, "DEBUG"), "mFuncDetectSetparam BEF_HAND_IS_USE_DOUBLE_GESTURE ret = " + ret), 1u);
        // The init is over by now, so this exchange shows that the node stays unready, not that
        // the thread is still at work.
        auto f = frame(600, discs({{20, 20}}));
        EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
        stop();
    }
}

TEST_F(GestureNode, ModelsAndParametersAreSetByTypeInOrder) {
    // The values are in the order of the Params fields. The first four and the seventh become
    // parameter calls (types 2, 4, 12, 14 and 22). The fifth and sixth, 2.0 and 1.0, have no call
    // below, since the delay and the scaling go along with each detection.
    DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture", "[1.5, 0.5, 0.0, 3.0, 2.0, 1.0, 640.0]");
    start();
    ASSERT_NE(untilReady(discs({}), nullptr), nullptr);
    const std::vector<std::pair<int, std::string>> models = {
        {1, "/odm/etc/camera/gesture/tt_hand_det_v11.0.model"},
        {2, "/odm/etc/camera/gesture/tt_hand_box_reg_v12.0.model"},
        {4, "/odm/etc/camera/gesture/tt_hand_gesture_v11.1.model"},
        {8, "/odm/etc/camera/gesture/tt_hand_kp_v6.0.model"},
        {64, "/odm/etc/camera/gesture/tt_hand_lr_v3.0.model"},
        {256, "/odm/etc/camera/gesture/tt_hand_shouxinbei_v1.0.model"},
    };
    std::vector<std::string> want;
    for (const auto& [type, path] : models)
        want.push_back("bef_effect_ai_hand_detect_setmodel(ptr, " + std::to_string(type) + ", \"" + path + "\")");
    std::vector<std::string> got;
    // The journal keeps the order of the calls, so comparing the two lists checks the order and
    // also that no further model was set.
    for (const std::string& l : NodeTestRoot::journal("libeffect_custom"))
        if (l.rfind("bef_effect_ai_hand_detect_setmodel(", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, want);
    // Parameters by type, then the double-gesture switch (type 10, value 1).
    const std::vector<std::string> params = {
        "bef_effect_ai_hand_detect_setparam(ptr, 2, 1.5)",  "bef_effect_ai_hand_detect_setparam(ptr, 4, 0.5)",
        "bef_effect_ai_hand_detect_setparam(ptr, 12, 0)",   "bef_effect_ai_hand_detect_setparam(ptr, 14, 3)",
        "bef_effect_ai_hand_detect_setparam(ptr, 22, 640)", "bef_effect_ai_hand_detect_setparam(ptr, 10, 1)",
    };
    got.clear();
    for (const std::string& l : NodeTestRoot::journal("libeffect_custom"))
        if (l.rfind("bef_effect_ai_hand_detect_setparam(", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, params);
}

// Every entry refuses a null frame with -22 and its line.
TEST_F(GestureNode, NullFramesAreRefused) {
    start();
    using Entry = int (android::DIZGestureNode::*)(android::AlgoPreviewProcessData*);
    // The four entries share one signature, so a table of member pointers covers them. The level
    // is part of each row because doCancel writes its refusal at INFO and the others at ERROR.
    const struct {
        const char* name;
        Entry entry;
        const char* level;
    } cases[] = {
        {"doInit", &android::DIZGestureNode::doInit, "ERROR"},
        {"doProcess", &android::DIZGestureNode::doProcess, "ERROR"},
        {"doCancel", &android::DIZGestureNode::doCancel, "INFO"},
        {"doUninit", &android::DIZGestureNode::doUninit, "ERROR"},
    };
    for (const auto& c : cases) {
        log.take();
        EXPECT_EQ((node->*c.entry)(nullptr), -22) << c.name;
        EXPECT_EQ(has(at(log.take(), c.level), "input param is NULL"), 1u) << c.name;
    }
}

TEST_F(GestureNode, LowLightThinning) {
    DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture.skip.frame", "[3, 350]");
    log.take();
    start();
    // The configured values are taken up while frames run and not by start() alone, so the node
    // has to get through its init before they are read.
    untilReady(discs({}), nullptr);
    EXPECT_EQ(has(at(log.take(), "INFO"), "mSkipFrameNum: 3, lux threshold: 350"), 1u);
    EXPECT_EQ(node->skipFrameNum(), 3);
    EXPECT_EQ(node->luxThreshold(), 350);
    // With a period of 3, a dark scene keeps frames 0, 3 and 6. The threshold is compared with the
    // rounded value: 348.6 becomes 349, which is below 350 and thinned, while 349.5 becomes 350
    // and keeps every frame.
    for (const auto& [lux, enabled] : {std::pair{348.6f, std::vector<bool>{true, false, false, true, false, false, true}},
                                       {349.5f, std::vector<bool>(7, true)}}) {
        for (int i = 0; i < 7; ++i) {
            auto f = frame(i, discs({}));
            f->setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{lux});
            EXPECT_EQ(node->getEnable(&f->data), enabled[size_t(i)]) << lux << " frame " << i;
        }
    }
    auto noLux = frame(1, discs({}));
    log.take();
    EXPECT_FALSE(node->getEnable(&noLux->data));  // no lux tag: 0, below the threshold
    const auto lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "get meta com.qti.chi.statsaec.AecLux is null"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "get luxIdx: 0, isSkipFrame: 1"), 1u);
    EXPECT_EQ(has(at(lines, "DEBUG"), "gestureEnable = 1"), 1u);
    // Frame 3 falls on the period and would be kept even without light, so the refusal can only
    // come from the parameter.
    auto off = frame(3, discs({}));
    off->setParam("gesture_enable", "false");
    EXPECT_FALSE(node->getEnable(&off->data));
    EXPECT_EQ(has(at(log.take(), "DEBUG"), "gestureEnable = 0"), 1u);
}

TEST_F(GestureNode, ConfiguredLuxThresholdReplacesTheDefault) {
    DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture.skip.frame", "[2, 200]");
    log.take();
    start();
    untilReady(discs({}), nullptr);
    EXPECT_EQ(has(at(log.take(), "INFO"), "mSkipFrameNum: 2, lux threshold: 200"), 1u);
    EXPECT_EQ(node->luxThreshold(), 200);
    // At 199.4 (rounded to 199) a period of 2 keeps frames 0 and 2; at 199.5 (rounded to 200) all
    // four stay. Under the default of 350 the second row would be thinned as well, so it shows
    // that the configured threshold is the one in use.
    for (const auto& [lux, enabled] : {std::pair{199.4f, std::vector<bool>{true, false, true, false}},
                                       {199.5f, std::vector<bool>(4, true)}}) {
        for (int i = 0; i < 4; ++i) {
            auto f = frame(i, discs({}));
            f->setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{lux});
            EXPECT_EQ(node->getEnable(&f->data), enabled[size_t(i)]) << lux << " frame " << i;
        }
    }
}

// The thinning period and threshold as configured: none (period 0, the lux tag never read), a
// period alone (threshold 350), both. The base's own switch gates every frame.
TEST_F(GestureNode, ThinningAsConfigured) {
    struct Case {
        const char* json;  // nullptr: not configured
        int period, threshold;
        float lux;  // nullptr json: no lux tag at all
        std::vector<bool> enabled;
    } const cases[] = {
        {nullptr, 0, 350, 0.0f, std::vector<bool>(4, true)},
        {"[3]", 3, 350, 349.4f, {true, false, false, true}},
        {"[3]", 3, 350, 349.5f, std::vector<bool>(4, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json != nullptr ? c.json : "(none)");
        if (c.json != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture.skip.frame", c.json);
        start();
        // Before the first frame a node holds the defaults, period 0 and threshold 350, even
        // though the configuration is already set.
        EXPECT_EQ(node->skipFrameNum(), 0);
        EXPECT_EQ(node->luxThreshold(), 350);
        untilReady(discs({}), nullptr);
        EXPECT_EQ(node->skipFrameNum(), c.period);
        EXPECT_EQ(node->luxThreshold(), c.threshold);
        log.take();
        for (int i = 0; i < 4; ++i) {
            auto f = frame(i, discs({}));
            // The unconfigured case gets no lux tag on purpose: if the node looked for it, the
            // line about the missing tag would be written, and the count below demands none.
            if (c.json != nullptr) f->setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{c.lux});
            EXPECT_EQ(node->getEnable(&f->data), c.enabled[size_t(i)]) << c.lux << " frame " << i;
        }
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "get meta com.qti.chi.statsaec.AecLux is null"), 0u);
        // Frame 0 falls on any period and 1000 is far above the threshold, so thinning cannot
        // refuse it and the switch alone decides.
        auto f = frame(0, discs({}));
        f->setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{1000.0f});
        node->setEnable(false);
        EXPECT_FALSE(node->getEnable(&f->data));
        node->setEnable(true);
        stop();
        DIZJsonParser::clearJsonValues();
    }
}

TEST_F(GestureNode, ParametersAreConvertedByTheirStoredType) {
    // Nine values are counted but only the first seven are used. A short list fills the fields
    // from the front and the rest keep their defaults: [1.0, 0.25] leaves 1, 2, 4, 3 and 0. With
    // nothing configured, all seven are the defaults of the last row. The detectionMaxSide line
    // appears only when that value is not zero.
    struct Case {
        const char* json;
        android::DIZGestureNode::Params want;
        const char* line;
        const char* maxSide;  // the detectionMaxSide line, or null
    } const cases[] = {
        {"[1.5, 0.5, 0.0, 3.0, 2.0, 1.0, 640.0, 9.0, 9.0]", {1.5f, 0.5f, 0.0f, 3.0f, 2.0f, 1.0f, 640.0f},
         "count: 9, maxHandNum = 1.500000, clsSmoothFactor = 0.500000, narutoGesture = 0.000000, detectionFreq: "
         "3.000000, delayFrameCount = 2.000000, scaling: 1.000000",
         "detectionMaxSide 640.000000"},
        {"[1.0, 0.25]", {1.0f, 0.25f, 1.0f, 2.0f, 4.0f, 3.0f, 0.0f},
         "count: 2, maxHandNum = 1.000000, clsSmoothFactor = 0.250000, narutoGesture = 1.000000, detectionFreq: "
         "2.000000, delayFrameCount = 4.000000, scaling: 3.000000",
         nullptr},
        {"[3, 1]", {3.0f, 1.0f, 1.0f, 2.0f, 4.0f, 3.0f, 0.0f},  // integers stay their values
         "count: 2, maxHandNum = 3.000000, clsSmoothFactor = 1.000000, narutoGesture = 1.000000, detectionFreq: "
         "2.000000, delayFrameCount = 4.000000, scaling: 3.000000",
         nullptr},
        {"[1.0, 0.25, 1.0, 2.0, 4.0, 3.0, -8.0]", {1.0f, 0.25f, 1.0f, 2.0f, 4.0f, 3.0f, -8.0f},  // any non-zero side
         "count: 7, maxHandNum = 1.000000, clsSmoothFactor = 0.250000, narutoGesture = 1.000000, detectionFreq: "
         "2.000000, delayFrameCount = 4.000000, scaling: 3.000000",
         "detectionMaxSide -8.000000"},
        {nullptr, {2.0f, 0.75f, 1.0f, 2.0f, 4.0f, 3.0f, 0.0f}, "get com.tavro.diz.params.gesture failed", nullptr},
    };
    for (const auto& c : cases) {
        // The loop does not clear the configuration between cases, so the unconfigured one has to
        // remove what the case before it set.
        if (c.json != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture", c.json);
        else DIZJsonParser::clearJsonValues();
        log.take();
        start();
        untilReady(discs({}), nullptr);
        const auto info = at(log.take(), "INFO");
        EXPECT_EQ(has(info, c.line), 1u) << c.json;
        // Counted by prefix, so a case without a side proves that no such line was written for any
        // value.
        const size_t sides = size_t(std::count_if(info.begin(), info.end(), [](const std::string& m) {
            return m.rfind("detectionMaxSide ", 0) == 0;
        }));
        EXPECT_EQ(sides, c.maxSide != nullptr ? 1u : 0u) << c.json;
        if (c.maxSide != nullptr) EXPECT_EQ(has(info, c.maxSide), 1u) << c.json;
        const auto& p = node->params();
        const float got[7] = {p.maxHandNum, p.clsSmoothFactor, p.narutoGesture, p.detectionFreq,
                              p.delayFrameCount, p.scaling, p.detectionMaxSide};
        const float want[7] = {c.want.maxHandNum, c.want.clsSmoothFactor, c.want.narutoGesture, c.want.detectionFreq,
                               c.want.delayFrameCount, c.want.scaling, c.want.detectionMaxSide};
        for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << c.json << " field " << i;
        // Every detection gets the stride and the two counts as integers.
        std::string args;
        // The journal still holds the detections of earlier cases; overwriting the string on each
        // match leaves the latest one.
        for (const std::string& l : NodeTestRoot::journal("libeffect_custom"))
            if (l.rfind("detect-args ", 0) == 0) args = l;
        // The two floats arrive as whole numbers: the first case gives delay=2 scaling=1 and the
        // others delay=4 scaling=3. The stride is the padded row's 80 and not the width 64.
        EXPECT_EQ(args, "detect-args stride=80 delay=" + std::to_string(int(c.want.delayFrameCount)) +
                            " scaling=" + std::to_string(int(c.want.scaling)))
            << c.json;
        stop();
    }
}

// Tuning values past the int range reach the detector held to it (UBSan checks the conversion).
TEST_F(GestureNode, DetectorIntArgumentsHeldToTheirRange) {
    root->writeControl("libeffect_custom", "{\"actions\": [2]}");
    // The fifth and sixth values are the delay and the scaling, which are passed on as int.
    // Converting a float outside int's range is undefined in C++, so 3e38 and -3e38 have to be
    // limited before the cast. The detection below must still give its gesture.
    DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture", "[1, 2, 3, 4, 3e38, -3e38, 5]");
    start();
    auto f = untilReady(discs({{30, 24}}), nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gesture(*f), "2");
    stop();
}

TEST_F(GestureNode, OrientationByCameraAndDegrees) {
    start();
    // Each row is camera, degrees and code. Multiples of 90 map to their quotient, so 270 gives 3
    // on camera 1. The odd angle 45 goes by camera: 3 for camera 1, and 1 for cameras 0 and 2. A
    // degree of -1 stands for a frame without the tag, which gives 3.
    for (const auto& [camera, degrees, code] :
         {std::tuple{0, 90, 1}, {1, 270, 3}, {0, 45, 1}, {1, 45, 3}, {2, 45, 1}, {0, -1, 3}, {1, 180, 2}, {1, 0, 0}}) {
        auto f = frame(0, discs({}));
        f->data.cameraId = camera;
        // Without the tag the node writes its error line and neither of the two debug lines, which
        // is why the counts below swap with the sign of the degrees.
        if (degrees >= 0) f->setAndroidTag(0, ANDROID_JPEG_ORIENTATION, std::vector<int32_t>{degrees});
        log.take();
        EXPECT_EQ(node->getOrientation(&f->data), code) << camera << " " << degrees;
        const auto lines = log.take();
        EXPECT_EQ(has(at(lines, "ERROR"), "get meta data failed"), degrees < 0 ? 1u : 0u) << camera << " " << degrees;
        EXPECT_EQ(has(at(lines, "DEBUG"), "current platfrom mOrientation = " + std::to_string(code)),
                  degrees < 0 ? 0u : 1u)
            << camera << " " << degrees;
        EXPECT_EQ(has(at(lines, "DEBUG"), "get meta data, orientation: " + std::to_string(degrees) +
                                              ", cameraId = " + std::to_string(camera)),
                  degrees < 0 ? 0u : 1u)
            << camera << " " << degrees;
    }
}

TEST_F(GestureNode, TenBitFramesAreConvertedAndAFailedBufferSkipsDetection) {
    root->writeControl("libeffect_custom", "{\"actions\": [2]}");
    // Allocated buffers, the NV21 conversion buffer among them, get 96-byte rows and 56 rows.
    struct Layout {
        // The member is initialised before the constructor body runs, so it holds the layout from
        // before the change. The destructor puts it back even when an assertion ends the test
        // early.
        DizHostLayoutConfig saved = DizHostBuffers::defaultLayout();
        Layout() { DizHostBuffers::setDefaultLayout({96, 56, 0}); }
        ~Layout() { DizHostBuffers::setDefaultLayout(saved); }
    } layout;
    start();
    log.take();
    auto f = untilReady(discs({{30, 24}}), nullptr, DIZ_FMT_P010);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gesture(*f), "2");
    const auto journal = NodeTestRoot::journal("libeffect_custom");
    // The size is 96x56, the conversion buffer's stride and row count, so the detector was given
    // the converted copy. The format code is 7, the same as for an NV21 frame.
    EXPECT_EQ(journal.back(), "detect fmt=7 96x56 orientation=3 config=271 hands=1");
    EXPECT_EQ(DizHostBuffers::lastLockUsage(f->data.inputImages[0].imageBuffer), 0x33u);
    const auto info = at(log.take(), "INFO");
    EXPECT_EQ(has(info, "nv21 stride 96, scanline 56 ,bufferPlanes.width 64 , bufferPlanes.height 48"), 1u);
    EXPECT_EQ(has(info, "10 bit to 8-bit conversion successful"), 1u);
    // One NV21 buffer of the input's size, reused by the next 10-bit frame, unlocked after each.
    const auto conversion = [] {
        std::vector<const void*> own;
        // The test frames' buffers can be in this list as well; the file name picks out those the
        // node allocated itself.
        for (const auto& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::HardwareBuff))
            if (a.file == "DIZGestureNode.cpp") own.push_back(a.ptr);
        return own;
    };
    const std::vector<const void*> made = conversion();
    ASSERT_EQ(made.size(), 1u);
    DizHostBufferLayout nv21;
    ASSERT_TRUE(DizHostBuffers::layout(made[0], &nv21));
    // The buffer is made for the input's 64x48 image; the 96-byte rows and 56 lines come from the
    // layout and are not part of the request.
    EXPECT_EQ(std::vector<uint64_t>({nv21.format, nv21.width, nv21.height, nv21.usage}),
              std::vector<uint64_t>({17, 64, 48, 0x20003}));
    auto again = frame(7, discs({{30, 24}}), DIZ_FMT_P010);
    EXPECT_EQ(driver->runFrame(&again->data).status, 0);
    EXPECT_EQ(gesture(*again), "2");
    // The same pointer as before, so the second 10-bit frame neither made a buffer nor replaced
    // the first.
    EXPECT_EQ(conversion(), made);
    EXPECT_EQ(DizHostBuffers::lockCount(made[0]), 0);
    EXPECT_EQ(DizHostBuffers::lockCount(again->data.inputImages[0].imageBuffer), 0);
    // The conversion buffer goes with doUninit, not with the node.
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    // Called directly, so that the count is taken while the node still exists: exactly one buffer
    // fewer. The stop() that follows then works on a node that is already uninitialised.
    EXPECT_EQ(node->doUninit(&f->data), 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count + 1, buffers);
    stop();
    start();
    // The fresh node becomes ready on 8-bit frames, which need no conversion, so it has no
    // conversion buffer yet and the next 10-bit frame has to allocate one.
    untilReady(discs({}), nullptr);
    auto g = frame(10, discs({{30, 24}}), DIZ_FMT_P010);
    // Armed after the frame is built, so the frame's own buffers do not use up the fault and it
    // falls on the node's allocation.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(driver->runFrame(&g->data).status, 0);
    EXPECT_EQ(gesture(*g), "(none)");
    // The conversion buffer's lock fails (the second lock, after the input's): not detected, status 0.
    auto h = frame(11, discs({{30, 24}}), DIZ_FMT_P010);
    // The detections so far; the number must be the same after both failed locks, because a
    // missing key alone could also mean that the detector ran and found nothing.
    const size_t detects = NodeTestRoot::countCalls("libeffect_custom", "detect ");
    DizHostBuffers::failNthLock(2);
    EXPECT_EQ(driver->runFrame(&h->data).status, 0);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(gesture(*h), "(none)");
    EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "detect "), detects);
    // The input's own lock fails: the same, and the input is left unlocked.
    auto k = frame(12, discs({{30, 24}}), DIZ_FMT_P010);
    // Now the first lock of the frame fails, the one on the input, before the conversion buffer's
    // turn comes.
    DizHostBuffers::failNthLock(1);
    EXPECT_EQ(driver->runFrame(&k->data).status, 0);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(gesture(*k), "(none)");
    EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "detect "), detects);
    EXPECT_EQ(DizHostBuffers::lockCount(k->data.inputImages[0].imageBuffer), 0);
}

// Both buffers are unlocked by the time the conversion's line is written. A test of its own: the
// logger asks the host's buffer table from inside the log, so no injected lock fault (whose host
// line is written under that table's lock) may run in the same process.
TEST_F(GestureNode, TenBitConversionUnlocksBothBuffersBeforeItsLine) {
    root->writeControl("libeffect_custom", "{\"actions\": [2]}");
    start();
    auto f = untilReady(discs({{30, 24}}), nullptr, DIZ_FMT_P010);
    ASSERT_NE(f, nullptr);
    std::vector<const void*> kept;
    for (const auto& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::HardwareBuff))
        if (a.file == "DIZGestureNode.cpp") kept.push_back(a.ptr);
    ASSERT_EQ(kept.size(), 1u);
    // Static because the logger below is a plain function pointer: its lambda may not capture, so
    // it can reach only variables of static storage.
    static const void* held[2];
    static int heldAtLine;
    auto k = frame(12, discs({{30, 24}}), DIZ_FMT_P010);
    // The count starts at -1, so the 0 expected below also proves that the line was written. Had
    // it never come, -1 would remain.
    held[0] = kept[0], held[1] = k->data.inputImages[0].imageBuffer, heldAtLine = -1;
    // The logger is process-wide and replaced for this one frame only. It adds up the locks on the
    // two buffers at the moment the line passes through it.
    __android_log_set_logger([](const struct __android_logger_data*, const char* message) {
        if (message != nullptr && std::strstr(message, "10 bit to 8-bit conversion successful") != nullptr)
            heldAtLine = DizHostBuffers::lockCount(held[0]) + DizHostBuffers::lockCount(held[1]);
    });
    EXPECT_EQ(driver->runFrame(&k->data).status, 0);
    // Put back before the checks, so that whatever they or the teardown write no longer goes
    // through the lambda.
    __android_log_set_logger(__android_log_stderr_logger);
    EXPECT_EQ(heldAtLine, 0);
    // Each unlock passes no fence.
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(held[0]), 0);
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(held[1]), 0);
}

TEST_F(GestureNode, AnUnsupportedFormatIsRefused) {
    root->writeControl("libeffect_custom", "{\"actions\": [2]}");
    start();
    ASSERT_NE(untilReady(discs({}), nullptr), nullptr);
    auto f = frame(20, discs({{30, 24}}), DIZ_FMT_RGBA_8888);
    log.take();
    // The node is ready, so the frame is not passed on as during the init; its format is looked at
    // and refused with an error status.
    EXPECT_EQ(driver->runFrame(&f->data).status, -22);
    EXPECT_EQ(has(at(log.take(), "INFO"), "buffer format (0x1) is not supported!"), 1u);
    EXPECT_EQ(gesture(*f), "(none)");
    // The refusal must not leave the input locked.
    EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
    // A ready node given a frame without an input image has no format to detect on: refused.
    auto empty = frame(21, discs({{30, 24}}));
    empty->data.inputImages.clear();
    // Called on the node itself and not through the driver, so the answer checked is the node's
    // own.
    EXPECT_EQ(node->doProcess(&empty->data), -22);
    EXPECT_EQ(gesture(*empty), "(none)");
}

// The detector's image code by the frame's format.
TEST_F(GestureNode, EightBitFormatsGiveTheirDetectorCode) {
    root->writeControl("libeffect_custom", "{\"actions\": [2]}");
    start();
    ASSERT_NE(untilReady(discs({}), nullptr), nullptr);
    // A 10-bit frame also reaches the detector as code 7, since it is converted to NV21 first;
    // these two formats go to it as they are.
    for (const auto& [format, code] : {std::pair{DIZ_FMT_YCBCR_420_888, 6}, {DIZ_FMT_NV21, 7}}) {
        auto f = frame(30, discs({{30, 24}}), uint32_t(format));
        EXPECT_EQ(driver->runFrame(&f->data).status, 0);
        EXPECT_EQ(gesture(*f), "2");
        const auto journal = NodeTestRoot::journal("libeffect_custom");
        // Only the start of the line is compared: the format code and the padded size, with the
        // orientation and the rest left open.
        EXPECT_EQ(journal.back().rfind("detect fmt=" + std::to_string(code) + " 80x48 ", 0), 0u) << journal.back();
    }
}

// The optional model files decide the models set and the detection configuration.
TEST_F(GestureNode, OptionalModelsDecideTheDetectionConfig) {
    const std::string staged = std::string(QUORVEL_DEVICE_DIR) + "/odm/etc/camera/gesture/";
    const std::string camera = root->path() + "/odm/etc/camera";
    const std::vector<std::string> always = {"tt_hand_det_v11.0.model", "tt_hand_box_reg_v12.0.model",
                                             "tt_hand_gesture_v11.1.model"};
    struct Case {
        std::vector<std::string> optional;  // present besides the three always loaded
        std::vector<int> types;
        // In both rows the number is the sum of the types set: 1+2+4+8+64 is 79 and 1+2+4 is 7.
        // That does not hold in general: with all the files staged the types add up to 335, yet
        // the other tests see 271. The trailing space keeps "config=7 " from matching "config=79
        // ".
        const char* config;
        bool doubleGesture;
    } const cases[] = {
        {{"tt_hand_kp_v6.0.model", "tt_hand_lr_v3.0.model"}, {1, 2, 4, 8, 64}, "config=79 ", true},
        {{"tt_hand_kp_v6.0.model", "tt_hand_shouxinbei_v1.0.model"}, {1, 2, 4}, "config=7 ", false},
    };
    // A private model folder in place of the link to the staged one, put back on every exit.
    struct Models {
        const std::string& camera;
        std::vector<std::string> files;
        // The order matters because rmdir removes only empty folders: first the links, then the
        // gesture folder, then the camera folder. Only then is the path free for the link that the
        // other tests rely on.
        ~Models() {
            for (const std::string& m : files) ::remove((camera + "/gesture/" + m).c_str());
            ::rmdir((camera + "/gesture").c_str());
            ::rmdir(camera.c_str());
            if (::symlink((std::string(QUORVEL_DEVICE_DIR) + "/odm/etc/camera").c_str(), camera.c_str()) != 0)
                std::perror(camera.c_str());
        }
    };
    // The second case has the kp file but not the lr one, and then type 8 is not set either, nor
    // is the double gesture switched on. An optional file on its own is therefore not enough for
    // its model to be used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        // remove() takes away the link itself and not the staged folder behind it. It has to
        // succeed before the guard below exists, since the guard's destructor puts the link back.
        ASSERT_EQ(::remove(camera.c_str()), 0);
        Models models{camera, always};
        models.files.insert(models.files.end(), c.optional.begin(), c.optional.end());
        ::mkdir(camera.c_str(), 0755);
        ::mkdir((camera + "/gesture").c_str(), 0755);
        for (const std::string& m : models.files)
            ::symlink((staged + m).c_str(), (camera + "/gesture/" + m).c_str());
        // The types and switches are counted over the whole journal, so the calls of the case
        // before must be gone.
        standin_journal_clear("libeffect_custom");
        root->writeControl("libeffect_custom", "{\"actions\": [2]}");
        start();
        auto f = untilReady(discs({{30, 24}}), nullptr);
        ASSERT_NE(f, nullptr);
        std::vector<int> types;
        size_t doubles = 0;
        for (const std::string& l : NodeTestRoot::journal("libeffect_custom")) {
            // The prefix is 40 characters long, so the rest begins with the type; stoi stops at
            // the comma and reads 64 from "64, ...".
            if (l.rfind("bef_effect_ai_hand_detect_setmodel(ptr, ", 0) == 0) types.push_back(std::stoi(l.substr(40)));
            // The comparison gives 0 or 1, so the sum is the number of such calls.
            doubles += l == "bef_effect_ai_hand_detect_setparam(ptr, 10, 1)";
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(doubles, c.doubleGesture ? 1u : 0u);
        const std::string last = NodeTestRoot::journal("libeffect_custom").back();
        EXPECT_NE(last.find(c.config), std::string::npos) << last;
        // Stopped while the private folder is still in place; the guard removes it at the end of
        // this pass.
        stop();
    }
}

// A create that fails but hands back a handle: frames pass for the node's life and the
// teardown destroys that handle.
TEST_F(GestureNode, AFailedCreateKeepsItsHandleForTheTeardown) {
    root->writeControl("libeffect_custom", "{\"create_status\": 5}");
    start();
    size_t failed = 0;
    // The node never becomes ready, so the loop waits for the init thread's error line and not for
    // a processed frame.
    for (int i = 0; i < 500 && failed == 0; ++i) {
        auto f = frame(i, discs({{20, 20}}));
        EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
        failed = NodeLogSwitch::count(log.take(), "hand_detect_create fail ret = 5");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(failed, 1u);
    auto f = frame(600, discs({{20, 20}}));
    EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
    // The failed create still left one live handle. Passing frames does not release it, so the
    // count of 0 after stop() is the teardown's doing.
    EXPECT_EQ(standin_handle_count("libeffect_custom"), 1);
    stop();
    EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "bef_effect_ai_hand_detect_destroy"), 1u);
    EXPECT_EQ(standin_handle_count("libeffect_custom"), 0);
}

// The init's answer: 0 once the detector is made, whatever its parameter calls answer; -1 when
// the create fails. Run here on the test thread, before any frame starts the init thread.
TEST_F(GestureNode, TheInitAnswersZeroOnceTheDetectorIsMade) {
    struct Case {
        const char* name;
        const char* control;
        // An answer of 0 does not mean ready: when the parameters are refused the init still
        // answers 0, but the node goes on passing frames, as the test of the failing calls shows.
        int rc;
        const char* line;
    };
    const Case cases[] = {
        {"ready", "{}", 0, nullptr},
        {"parameters refused", "{\"status\": {\"bef_effect_ai_hand_detect_setparam\": 9}}", 0,
         "hand_detect_setparam fail ret = 9"},
        {"create refused", "{\"create_status\": 5}", -1, "hand_detect_create fail ret = 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->writeControl("libeffect_custom", c.control);
        start();
        // Drops the lines of the stream start, so that an empty list of errors speaks for the init
        // alone.
        log.take();
        EXPECT_EQ(node->doGestureInit(nullptr), c.rc);
        const auto errors = at(log.take(), "ERROR");
        if (c.line != nullptr) EXPECT_EQ(has(errors, c.line), 1u);
        else EXPECT_TRUE(errors.empty());
        // Only the case without an error line leaves a usable detector, so only there is a frame
        // run.
        if (c.line == nullptr) {
            // Ready without an init thread: the next frame is detected, not passed.
            auto f = frame(0, discs({{20, 20}}));
            EXPECT_NE(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
        }
        stop();
        // The next case writes its own control, but the fixture's last stop() should not run under
        // a refusal left from this one.
        root->clearControls();
    }
}

// A node the host releases without its uninit still gives its detector back.
TEST_F(GestureNode, ANodeReleasedWithoutUninitDestroysItsDetector) {
    start();
    ASSERT_NE(untilReady(discs({{20, 20}}), nullptr), nullptr);
    EXPECT_EQ(standin_handle_count("libeffect_custom"), 1);
    stream.abandon();
    // Read before TearDown makes its own stop() call, so the one destroy can only come from the
    // release above.
    EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "bef_effect_ai_hand_detect_destroy"), 1u);
    EXPECT_EQ(standin_handle_count("libeffect_custom"), 0);
}

TEST_F(GestureNode, AFrameAfterUninitFindsNoDetector) {
    root->writeControl("libeffect_custom", "{\"actions\": [1]}");
    start();
    untilReady(discs({{20, 20}}), nullptr);
    android::AlgoPreviewProcessData empty;
    // The driver's stop is used and not the fixture's stop(), because the node has to stay alive
    // to be given one more frame.
    driver->stopStream(&empty);
    EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "bef_effect_ai_hand_detect_destroy"), 1u);
    auto f = frame(50, discs({{20, 20}}));
    // The detector is gone, so the frame is exchanged as before the init; nothing may be run on
    // the destroyed handle.
    EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
}

}  // namespace
