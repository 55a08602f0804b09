// The fisheye preview node: enabled by its parameter, the NV21 frame warped in place with the
// preview size and delivered, other formats and a missing active array refused, an uninitialised
// library reported, and the algorithm object released.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "NodeStream.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "fisheye/DIZFisheyeNode.h"
#include "TraceCounters.h"
#include "standin_fisheye.h"

namespace {

using android::DIZFrameFate;

// A gradient in x and y, so a moved pixel usually shows as a changed value: (5, 0) gives 35 and
// (9, 3) gives 63 + 9 = 72. The mask wraps sums above 255, as at (31, 15), where 262 becomes 6.
uint8_t fisheyeLuma(int x, int y) { return uint8_t((x * 7 + y * 3) & 0xff); }

// Opens a fisheye stream per test and checks at the end that nothing it allocated is left. The
// stream is declared after the pipeline, so it is destroyed first, while the pipeline it was
// opened with still exists.
class FisheyeNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        // Taken before a stream is opened; TearDown compares with this count, not with zero, so
        // allocations that outlive single tests don't matter.
        before = DIZMemTrace::outstanding().count;
    }
    void TearDown() override {
        // Has to come before the two checks, since a running stream still holds the algorithm. It
        // also follows tests that stopped or abandoned the stream themselves, so a repeated stop
        // must answer 0 too.
        stop();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count("libalgoFisheye"), 0);
    }
    static std::unique_ptr<PreviewTestFrame> frame(uint32_t format = DIZ_FMT_NV21, bool activeArray = true) {
        auto f = std::make_unique<PreviewTestFrame>(1);
        f->addInput(format, 32, 16, 0, fisheyeLuma);
        f->addOutput(format, 32, 16);
        f->setParam("fisheye_enable", "1");
        // The node reports the last two entries as the sensor's size. The first two are non-zero
        // and different, so reading the wrong pair would give (8, 4) in the log.
        if (activeArray) f->setAndroidTag(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, std::vector<int32_t>{8, 4, 4000, 3000});
        return f;
    }
    // Returns the init's status. The node is expected to exist even when that status is an error,
    // which lets the failure cases go on to run a frame. The frame used for opening is gone on
    // return.
    int start(bool activeArray = true) {
        auto f = frame(DIZ_FMT_NV21, activeArray);
        int rc = 0;
        EXPECT_NE(stream.open("preview_fisheye", pipeline, &f->data, true, &rc), nullptr);
        return rc;
    }
    void stop() { EXPECT_EQ(stream.stop(), 0); }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<android::DIZFisheyeNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// Init and uninit lines; the active array's size (4000 x 3000) is logged.
TEST_F(FisheyeNode, InitAndUninitLines) {
    log.take();
    ASSERT_EQ(start(), 0);
    std::vector<LogLine> lines = log.take();
    for (const char* text : {"fisheye doInit E", "sensorWidth,sensorHeight(4000, 3000)", "fisheye doInit X"})
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    stop();
    lines = log.take();
    for (const char* text : {"fisheye doUninit E", "fisheye doUninit X"}) EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
}

// Init, a frame and uninit each in their trace section; init's object in its memory scope, the
// frame in its timing scope.
TEST_F(FisheyeNode, InitFrameAndUninitRunInTheirSectionsAndScopes) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    // rfind with position 0 can match at the start alone, so this counts messages that begin with
    // head.
    const auto scoped = [](const std::vector<LogLine>& lines, const std::string& head) {
        size_t n = 0;
        for (const LogLine& l : lines) n += NodeLogSwitch::message(l.text).rfind(head, 0) == 0;
        return n;
    };
    // The step's section holds the algorithm's own sections.
    const auto outer = [](const std::string& sections, const std::string& name) {
        // Accepts the name, a comma, something in between and the closing ",)". The length test
        // refuses a section with nothing inside: "DIZ Fisheye doInit,)" is 18 + 2 characters and
        // so not longer than the limit.
        return sections.rfind(name + ",", 0) == 0 && sections.size() > name.size() + 2 &&
               sections.compare(sections.size() - 2, 2, ",)") == 0;
    };
    log.take();
    {
        TraceCounters trace;
        ASSERT_EQ(start(), 0);
        EXPECT_TRUE(outer(trace.sections(), "DIZ Fisheye doInit")) << trace.sections();
    }
    EXPECT_EQ(scoped(log.take(), "mem: fishEyeNode "), 1u);
    auto f = frame();
    {
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        EXPECT_TRUE(outer(trace.sections(), "DIZ Fisheye doProcess")) << trace.sections();
    }
    EXPECT_EQ(scoped(log.take(), "time: DIZFisheye::doProcess() "), 1u);
    {
        TraceCounters trace;
        stop();
        EXPECT_TRUE(outer(trace.sections(), "DIZ fisheye doUninit")) << trace.sections();
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(FisheyeNode, EnabledOnlyByItsParameter) {
    ASSERT_EQ(start(), 0);
    for (const char* value : {"1", "2", "0", ""}) {
        // The frame comes with the parameter at "1"; the next line replaces it with the case's
        // value. "1" and "2" enable the node, "0" and an empty value don't.
        auto f = frame();
        f->setParam("fisheye_enable", value);
        EXPECT_EQ(stream.node->getEnable(&f->data), std::string(value) == "1" || std::string(value) == "2") << value;
    }
    // The base's switch joins the parameter; stopping runs the base's teardown once.
    auto f = frame();
    f->setParam("fisheye_enable", "1");
    // The parameter asks for the node here, so a false answer can come from the base's switch
    // alone.
    stream.node->setEnable(false);
    EXPECT_FALSE(stream.node->getEnable(&f->data));
    stream.node->setEnable(true);
    // The counter belongs to the class and runs on across streams, so the test compares the
    // difference.
    const int uninits = android::DIZAlgoNode::baseUninits();
    stop();
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - uninits, 1);
}

TEST_F(FisheyeNode, WarpsNv21FramesInPlaceAndDeliversEveryFrame) {
    ASSERT_EQ(start(), 0);
    ASSERT_NE(stream.node->algorithm(), nullptr);
    auto f = frame();
    void* in = f->data.inputImages[0].imageBuffer;
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    for (int y = 0; y < 16; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(in, 0, uint32_t(y));
        for (int x = 0; x < 32; ++x) {
            int sx = 0, sy = 0;
            // The factor is a float widened to double, which isn't exactly 1.2. Writing 1.2 here
            // could pick a neighbouring source pixel where the position is rounded.
            standin_fisheye::source(x, y, 32, 16, double(1.2f), 1.0, &sx, &sy);
            // Reads the input buffer, because the warp is in place: each pixel must hold the
            // pattern's value at its source position. ASSERT stops at the first wrong one instead
            // of reporting up to 512.
            ASSERT_EQ(row[x], fisheyeLuma(sx, sy)) << x << "," << y;
        }
    }
    EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
    // Another format is handed on untouched.
    auto nv12 = frame(DIZ_FMT_YCBCR_420_888);
    void* other = nv12->data.inputImages[0].imageBuffer;
    const auto refused = stream.driver->runFrame(&nv12->data);
    // The refusal shows in the status alone; the frame is still delivered, with its pixel (5, 0)
    // at the original 35.
    EXPECT_EQ(refused.status, -22);
    EXPECT_EQ(refused.fate, DIZFrameFate::Delivered);
    EXPECT_EQ(DizHostBuffers::planeRow(other, 0, 0)[5], fisheyeLuma(5, 0));
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "image format need DIZ_BUFFER_FORMAT_NV21"), 1u);
}

TEST_F(FisheyeNode, FailuresStillDeliverTheFrameUnchanged) {
    // The two failures surface at different times. A missing active array already fails the init,
    // while a failing library init leaves start() at 0 and shows with the first frame.
    struct Case {
        const char* name;
        bool activeArray;
        const char* control;
        int initStatus, status;
        const char* line;
    } const cases[] = {
        {"no active array", false, nullptr, -1, -1, "GetMetaData 'android.sensor.info.activeArraySize' failed"},
        {"library init fails", true, "{\"fail_init\": -3}", 0, -1, "fisheyeAlgo runProcess failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->clearControls();
        // Written before start(), so that it covers both the init and the frame that follows.
        if (c.control != nullptr) root->writeControl("libalgoFisheye", c.control);
        EXPECT_EQ(start(c.activeArray), c.initStatus);
        auto f = frame();
        void* in = f->data.inputImages[0].imageBuffer;
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 3)[9], fisheyeLuma(9, 3));
        EXPECT_EQ(NodeLogSwitch::count(log.take(), c.line), 1u);
        stop();
    }
}

TEST_F(FisheyeNode, NullRecords) {
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(stream.node->doInit(nullptr), -22);
    EXPECT_EQ(stream.node->doProcess(nullptr), -22);
    EXPECT_EQ(stream.node->doCancel(nullptr), 0);
    const auto lines = log.take();
    // The two expected texts differ in one word, "is" and "in", so each is counted on its own.
    EXPECT_EQ(NodeLogSwitch::count(lines, "input pParams is NULL"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "input pParams in NULL"), 1u);
}

// A stream that never reaches doUninit: the node's destructor releases the algorithm object and
// its library (the fixture's teardown asks the memory trace and the loader).
TEST_F(FisheyeNode, AbandonedStreamReleasesTheAlgorithm) {
    ASSERT_EQ(start(), 0);
    // Proves that the node holds something at this point; otherwise the teardown's check would
    // pass without the destructor releasing anything.
    ASSERT_GT(DIZMemTrace::outstanding().count, before);
    log.take();
    stream.abandon();
    // No uninit line means the release came from the destructor and not from a hidden doUninit.
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "fisheye doUninit E"), 0u);
}

}  // namespace
