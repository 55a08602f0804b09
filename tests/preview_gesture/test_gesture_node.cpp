// The hand gesture node: frames pass exchanged until its init thread ends, then the gesture
// key; two-hand rules; thinning in low light; parameters converted by their stored type; 10-bit
// frames; teardown; failures.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "LogCapture.h"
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
    return [centres](int x, int y) {
        for (const auto& [cx, cy] : centres)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 64) return uint8_t(230);
        return uint8_t(20);
    };
}

class GestureNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        DIZJsonParser::clearJsonValues();
        standin_journal_clear("libeffect_custom");
    }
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
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(format, 64, 48, eightBit ? 80 : 0);
        if (eightBit) spec.chromaRowStride = 96;
        f->addInput(spec, 0, paint);
        f->addOutput(format, 64, 48);
        f->setParam("gesture_enable", "true");
        return f;
    }
    void start() {
        PreviewTestFrame f;
        node = dynamic_cast<android::DIZGestureNode*>(createNode("preview_gesture", &pipeline, &f.data));
        ASSERT_NE(node, nullptr);
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        driver->startStream(&f.data);
    }
    // Runs frames until one is processed by a ready detector; the passed ones' fates in passed.
    std::unique_ptr<PreviewTestFrame> untilReady(const PreviewTestFrame::Painter& paint, std::vector<DIZFrameFate>* passed,
                                                 uint32_t format = DIZ_FMT_NV21) {
        for (int i = 0; i < 500; ++i) {
            auto f = frame(i, paint, format);
            void* in = f->data.inputImages[0].imageBuffer;
            const auto r = driver->runFrame(&f->data);
            if (r.fate != DIZFrameFate::Exchanged) return f;
            EXPECT_EQ(f->data.outputImages[0].imageBuffer, in);
            EXPECT_FALSE(f->result("GESTURE_TYPE"));
            if (passed != nullptr) passed->push_back(r.fate);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }
    void stop() { stream.stop(); }
    static std::string gesture(const PreviewTestFrame& f) {
        std::string v;
        return f.result("GESTURE_TYPE", &v) ? v : "(none)";
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<android::DIZGestureNode> stream;
    android::DIZGestureNode*& node = stream.node;
    std::unique_ptr<android::DIZNodeDriver>& driver = stream.driver;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// First in the file: the library is not loaded in this process yet.
TEST_F(GestureNode, MissingLibraryPassesFramesForTheNodesLife) {
    root->removeLibrary("libeffect_custom.so");
    start();
    for (int i = 0; i < 20; ++i) {
        auto f = frame(i, discs({{20, 20}}));
        EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop();
    root->restore("libeffect_custom.so");
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "ERROR: load library failed!"), 1u);
}

TEST_F(GestureNode, PassesUntilReadyThenWritesTheGesture) {
    struct Case {
        std::vector<std::pair<int, int>> hands;
        const char* actions;
        const char* key;
    } const cases[] = {
        {{{20, 20}}, "[0]", "0"},  {{{20, 20}}, "[-1]", "(none)"}, {{{16, 24}, {48, 24}}, "[3, 5]", "5"},
        {{{16, 24}, {48, 24}}, "[3, 4]", "(none)"}, {{}, "[5]", "(none)"},
    };
    for (const auto& c : cases) {
        root->writeControl("libeffect_custom", std::string("{\"actions\": ") + c.actions + "}");
        start();
        std::vector<DIZFrameFate> passed;
        auto f = untilReady(discs(c.hands), &passed);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(passed.empty());
        EXPECT_EQ(gesture(*f), c.key) << c.actions;
        auto g = frame(900, discs(c.hands));
        EXPECT_EQ(driver->runFrame(&g->data).fate, DIZFrameFate::Forwarded);
        EXPECT_EQ(gesture(*g), c.key) << c.actions;
        // The detector sees the padded frame as the luma's row stride x scanline.
        EXPECT_EQ(NodeTestRoot::journal("libeffect_custom").back().rfind("detect fmt=7 80x48 ", 0), 0u);
        stop();
    }
}

TEST_F(GestureNode, ModelsAreSetByTypeInTableOrder) {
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
    for (const std::string& l : NodeTestRoot::journal("libeffect_custom"))
        if (l.rfind("bef_effect_ai_hand_detect_setmodel(", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, want);
}

TEST_F(GestureNode, LowLightThinning) {
    DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture.skip.frame", "[3, 350]");
    start();
    untilReady(discs({}), nullptr);
    EXPECT_EQ(node->skipFrameNum(), 3);
    EXPECT_EQ(node->luxThreshold(), 350);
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
}

TEST_F(GestureNode, ConfiguredLuxThresholdReplacesTheDefault) {
    DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture.skip.frame", "[2, 200]");
    start();
    untilReady(discs({}), nullptr);
    EXPECT_EQ(node->luxThreshold(), 200);
    for (const auto& [lux, enabled] : {std::pair{199.4f, std::vector<bool>{true, false, true, false}},
                                       {199.5f, std::vector<bool>(4, true)}}) {
        for (int i = 0; i < 4; ++i) {
            auto f = frame(i, discs({}));
            f->setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{lux});
            EXPECT_EQ(node->getEnable(&f->data), enabled[size_t(i)]) << lux << " frame " << i;
        }
    }
}

TEST_F(GestureNode, ParametersAreConvertedByTheirStoredType) {
    struct Case {
        const char* json;
        android::DIZGestureNode::Params want;
    } const cases[] = {
        {"[1.5, 0.5, 0.0, 3.0, 2.0, 1.0, 640.0, 9.0, 9.0]", {1.5f, 0.5f, 0.0f, 3.0f, 2.0f, 1.0f, 640.0f}},
        {"[1.0, 0.25]", {1.0f, 0.25f, 1.0f, 2.0f, 4.0f, 3.0f, 0.0f}},
        {"[3, 1]", {3.0f, 1.0f, 1.0f, 2.0f, 4.0f, 3.0f, 0.0f}},  // integers stay their values
    };
    for (const auto& c : cases) {
        DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture", c.json);
        start();
        untilReady(discs({}), nullptr);
        const auto& p = node->params();
        const float got[7] = {p.maxHandNum, p.clsSmoothFactor, p.narutoGesture, p.detectionFreq,
                              p.delayFrameCount, p.scaling, p.detectionMaxSide};
        const float want[7] = {c.want.maxHandNum, c.want.clsSmoothFactor, c.want.narutoGesture, c.want.detectionFreq,
                               c.want.delayFrameCount, c.want.scaling, c.want.detectionMaxSide};
        for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << c.json << " field " << i;
        stop();
    }
}

// Tuning values past the int range reach the detector held to it (UBSan checks the conversion).
TEST_F(GestureNode, DetectorIntArgumentsHeldToTheirRange) {
    root->writeControl("libeffect_custom", "{\"actions\": [2]}");
    DIZJsonParser::setJsonValue("com.tavro.diz.params.gesture", "[1, 2, 3, 4, 3e38, -3e38, 5]");
    start();
    auto f = untilReady(discs({{30, 24}}), nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gesture(*f), "2");
    stop();
}

TEST_F(GestureNode, OrientationByCameraAndDegrees) {
    start();
    for (const auto& [camera, degrees, code] :
         {std::tuple{0, 90, 1}, {1, 270, 3}, {0, 45, 1}, {1, 45, 3}, {0, -1, 3}, {1, 180, 2}}) {
        auto f = frame(0, discs({}));
        f->data.cameraId = camera;
        if (degrees >= 0) f->setAndroidTag(0, ANDROID_JPEG_ORIENTATION, std::vector<int32_t>{degrees});
        EXPECT_EQ(node->getOrientation(&f->data), code) << camera << " " << degrees;
    }
}

TEST_F(GestureNode, TenBitFramesAreConvertedAndAFailedBufferSkipsDetection) {
    root->writeControl("libeffect_custom", "{\"actions\": [2]}");
    start();
    auto f = untilReady(discs({{30, 24}}), nullptr, DIZ_FMT_P010);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gesture(*f), "2");
    const auto journal = NodeTestRoot::journal("libeffect_custom");
    EXPECT_EQ(journal.back(), "detect fmt=7 64x48 orientation=3 config=271 hands=1");
    stop();
    start();
    untilReady(discs({}), nullptr);
    auto g = frame(10, discs({{30, 24}}), DIZ_FMT_P010);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(driver->runFrame(&g->data).status, 0);
    EXPECT_EQ(gesture(*g), "(none)");
    // The conversion buffer's lock fails (the second lock, after the input's): not detected, status 0.
    auto h = frame(11, discs({{30, 24}}), DIZ_FMT_P010);
    const size_t detects = NodeTestRoot::countCalls("libeffect_custom", "detect ");
    DizHostBuffers::failNthLock(2);
    EXPECT_EQ(driver->runFrame(&h->data).status, 0);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(gesture(*h), "(none)");
    EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "detect "), detects);
}

// A create that fails but hands back a handle: frames pass for the node's life and the
// teardown destroys that handle.
TEST_F(GestureNode, AFailedCreateKeepsItsHandleForTheTeardown) {
    root->writeControl("libeffect_custom", "{\"create_status\": 5}");
    start();
    size_t failed = 0;
    for (int i = 0; i < 500 && failed == 0; ++i) {
        auto f = frame(i, discs({{20, 20}}));
        EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
        failed = NodeLogSwitch::count(log.take(), "hand_detect_create fail ret = 5");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(failed, 1u);
    auto f = frame(600, discs({{20, 20}}));
    EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
    EXPECT_EQ(standin_handle_count("libeffect_custom"), 1);
    stop();
    EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "bef_effect_ai_hand_detect_destroy"), 1u);
    EXPECT_EQ(standin_handle_count("libeffect_custom"), 0);
}

TEST_F(GestureNode, AFrameAfterUninitFindsNoDetector) {
    root->writeControl("libeffect_custom", "{\"actions\": [1]}");
    start();
    untilReady(discs({{20, 20}}), nullptr);
    android::AlgoPreviewProcessData empty;
    driver->stopStream(&empty);
    EXPECT_EQ(NodeTestRoot::countCalls("libeffect_custom", "bef_effect_ai_hand_detect_destroy"), 1u);
    auto f = frame(50, discs({{20, 20}}));
    EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
}

}  // namespace
