// The anti-banding node: the loader thread, the per-frame enable decision, the in-place run with
// the library's timestamp and the engine reset, the video output buffer, the load failures and a
// TSan loop of init, frames and uninit.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZSurfaceBuffer.h"
#include "DIZTimeCalculater.h"
#include "FourPlaneView.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "TraceCounters.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "antibanding/DIZAntiBandingNode.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::DIZAntibandingNode;
using android::DIZFrameFate;

// The name under which the library's recorded calls and open handles are looked up. kAbSo is the
// file name that tests swap for a variant, remove or put back.
constexpr const char* kAb = "libarcsoft_preview_antibanding";
constexpr const char* kAbSo = "libarcsoft_preview_antibanding.so";

// Time in milliseconds, moved only by hand. It starts at 10000 rather than 0, so the first frame
// of a stream, measured against a last-processed time of 0, shows a wait of 10000.
int64_t gAbClockMs = 10000;
// Handed to setPresentTimeClock, so the waits between frames come from gAbClockMs and not from
// real time. A slow machine therefore cannot turn a 50 ms step into a pause that resets the
// engine.
int64_t abClock() { return gAbClockMs; }

// Rows alternate between 60 and 100: the library evens them to 80.
uint8_t banded(int, int y) { return y % 2 == 0 ? 60 : 100; }

// Gives each test a clean set of process-wide state (properties, parameters, memory answers,
// surface script, clock) and afterwards checks that the node returned its memory and its engine
// handles. Tests that change other globals, such as the trace switch, must put them back
// themselves.
class AntibandingNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        // Far above the thresholds of 100 and 2000 used in these tests, so low memory disables a
        // frame only where a case lowers this answer.
        DizHostAnswers::setSystemMemInfo("MemAvailable", 4000000);
        android::DizSurfaceBufScript::reset();
        gAbClockMs = 10000;
        android::setPresentTimeClock(abClock);
        // Taken before a node exists, so TearDown compares against exactly what was outstanding
        // when the test began.
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kAb);
    }
    void TearDown() override {
        // Must come first: stopping joins the loader and ends the node, and the memory and handle
        // checks below only hold once that is done. Many tests have already stopped their stream,
        // so this is often a second call.
        stream.stop();
        // Follows the stop, so no loader is still opening the file while it is put back. It also
        // covers a test that ended early on an ASSERT with a variant in place.
        root->restore(kAbSo);
        android::setPresentTimeClock(nullptr);
        dizandroid::clearProperties();
        // Only the enable decision cases turn this on, and the last of them may leave it on.
        g_PropEnableFlag = false;
        DIZJsonParser::clearJsonValues();
        DizHostAnswers::reset();
        android::DizSurfaceBufScript::reset();
        // Equality, not an upper bound: releasing more than the test allocated fails as well. The
        // report names what is left.
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kAb), 0);
    }
    // Builds a 16 x 4 frame whose identity is 5000 + index, so frame 1 carries 5001. The default
    // exposure of 5 ms lies inside the 2 to 9 ms window. A negative exposure leaves the tag out
    // altogether, whereas 0 would be written as a value.
    static std::unique_ptr<PreviewTestFrame> frame(int index, int64_t exposureNs = 5000000,
                                                   uint32_t format = DIZ_FMT_NV21) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->addInput(format, 16, 4, 0, banded);
        f->addOutput(format, 16, 4);
        f->data.identity = 5000 + index;
        if (exposureNs >= 0) f->setAndroidTag<int64_t>(0, ANDROID_SENSOR_EXPOSURE_TIME, {exposureNs});
        return f;
    }
    // A "com.tavro.DolExposureInfo" record of the given size with a short exposure of 4 ms at byte at.
    static void setShortExposure(PreviewTestFrame& f, size_t bytes = 48, size_t at = 40) {
        std::vector<uint8_t> info(bytes, 0);
        const int64_t shortExp = 4000000;
        std::memcpy(info.data() + at, &shortExp, 8);
        f.setTagBytes(0, "com.tavro.DolExposureInfo", info.data(), info.size());
    }
    // Opens a stream with a frame of its own and, by default, waits until the loader has made the
    // engine ready. Pass wait = false where the load is meant to fail, since the wait would then
    // run out and fail the test, or where frames should meet a loader still at work.
    DIZAntibandingNode* start(const char* name = "preview_antibanding", bool wait = true) {
        auto f = frame(0);
        int rc = -1;
        auto* node = static_cast<DIZAntibandingNode*>(stream.open(name, pipeline, &f->data, true, &rc));
        EXPECT_EQ(rc, 0);
        if (node != nullptr && wait) {
            // Polls for up to 2000 rounds of at least 1 ms, about two seconds at the least,
            // because the library is loaded on another thread and doInit returns before it is
            // ready.
            for (int i = 0; i < 2000 && !node->initDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(node->initDone());
        }
        return node;
    }
    // Reads the first input buffer, not the output, because the node writes its result in place
    // there.
    static uint8_t luma(PreviewTestFrame& f, int x, int y) {
        return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 0, uint32_t(y))[x];
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    // Declared before stream, so it is destroyed after it: the node and driver that stream holds
    // were given this pipeline's address.
    android::DIZAlgoPipeline pipeline;
    NodeStream<DIZAntibandingNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// A stream's lines: the node's kind, doInit with the parameters it read, the loader, doUninit.
TEST_F(AntibandingNode, StreamAndParameterLines) {
    // One stream and the lines it must log, each exactly once at its level. The rows cover
    // configured parameters, absent ones, and a window key without values, which must read as
    // absent.
    struct Case {
        const char* name;
        bool json;
        std::vector<std::pair<const char*, const char*>> lines;
        bool emptyWindow = false;  // the window key present without values: the host's absent entry
    } const cases[] = {
        {"preview_antibanding", true,
         {{"INFO", "DIZAntibandingNode initialize preivew"},
          {"DEBUG", "DIZ antibanding doProcess bindCpuMask: 255"},
          {"DEBUG", "set minExposureTime: 2000000, maxExposureTime: 9000000, skipFrameNum: 3"},
          {"WARN", "get json data [com.tavro.antibanding.low.memory.params], mUpdateMemFreq = 30, lowMemoryThreshold = 100"},
          {"INFO", "support hal detect flicker 1"}}},
        {"video_antibanding", false,
         {{"INFO", "DIZAntibandingNode initialize video "},
          {"WARN", "get com.tavro.diz.params.antibanding failed"},
          {"DEBUG", "get json data com.tavro.antibanding.low.memory.params failed, use default param"},
          {"INFO", "support hal detect flicker 0"}}},
        {"preview_antibanding", false, {{"WARN", "get com.tavro.diz.params.antibanding failed"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.emptyWindow ? ", empty window" : ""));
        DIZJsonParser::clearJsonValues();
        // Has to follow the clear above, which would wipe the entry again. Unlike a missing key,
        // this one exists but yields no elements.
        if (c.emptyWindow) DIZJsonParser::setJsonNoElements("com.tavro.diz.params.antibanding");
        if (c.json) {
            DIZJsonParser::setJsonInts("com.tavro.diz.antibanding.bindCpuCores", {255});
            DIZJsonParser::setJsonInts("com.tavro.diz.params.antibanding", {2000000, 9000000, 3});
            DIZJsonParser::setJsonValue("com.tavro.antibanding.low.memory.params", "[\"30\", \"100\"]");
            DIZJsonParser::setJsonInts("com.tavro.antibanding.hal.detect.flicker", {1});
        }
        // Drops what the previous round logged, since every count below expects exactly one line.
        log.take();
        auto* node = start(c.name);
        ASSERT_NE(node, nullptr);
        // A null frame is refused even though the engine is ready. This call produces the single
        // "pParams is null" error counted further down.
        EXPECT_FALSE(node->getEnable(nullptr));
        // Stopped before the log is taken, so that the lines of doUninit are included and the
        // loader has finished writing.
        stream.stop();
        const auto lines = log.take();
        for (const auto& [level, line] : c.lines) EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
        if (c.json) {
            const auto logic = NodeLogSwitch::messages(lines, "DEBUG", "LOGIC");
            EXPECT_EQ(std::count(logic.begin(), logic.end(), "DIZ antibanding doProcess bindCpuMask: 255"), 1);
        }
        EXPECT_EQ(linesAt(lines, "ERROR", "pParams is null, antibanding not enable"), 1u);
        auto infos = NodeLogSwitch::messages(lines, "INFO", "ALGO_ANTIBANDING");
        // The loader runs on its own thread: its lines in their own order.
        std::vector<std::string> loader, stream;
        // Splits the lines by prefix into two sequences, as rfind(text, 0) == 0 means "starts
        // with". The order between the loader thread and the stream's thread can change from run
        // to run, so only the order within each is compared.
        for (const std::string& m : infos) {
            if (m.rfind("antibanding doLoadlib", 0) == 0 || m.rfind("load antibanding lib", 0) == 0) loader.push_back(m);
            if (m.rfind("antibanding doInit", 0) == 0 || m.rfind("antibanding doUninit", 0) == 0 ||
                m.rfind("dounloadlibrary", 0) == 0)
                stream.push_back(m);
        }
        EXPECT_EQ(loader, (std::vector<std::string>{"antibanding doLoadlib E", "antibanding doLoadlib X",
                                                    "load antibanding lib successd"}));
        EXPECT_EQ(stream, (std::vector<std::string>{"antibanding doInit E", "antibanding doInit X",
                                                    "antibanding doUninit E", "dounloadlibrary E", "dounloadlibrary X",
                                                    "antibanding doUninit X"}));
    }
}

// The CPU mask of the parameters binds the initialising thread, unless it is absent or 255.
TEST_F(AntibandingNode, CpuMaskBindsTheInitThread) {
    // The mask this thread has before the test. Initialising binds the calling thread, which here
    // is the test's own, so the value is needed to undo each round.
    const int original = android::DIZCmdThread::getCpuCores();
    ASSERT_NE(original, 0);
    // Keeps only the lowest set bit, giving a mask of one core that this thread may really use.
    // With 12 (binary 1100), 12 & -12 is 4.
    const int lowest = original & -original;
    // -1 stands for the parameter being absent, and 255 is configured but must bind nothing. Only
    // the single-core mask may leave a bind call in the journal.
    for (const int mask : {-1, 255, lowest}) {
        SCOPED_TRACE(mask);
        DIZJsonParser::clearJsonValues();
        if (mask >= 0) DIZJsonParser::setJsonInts("com.tavro.diz.antibanding.bindCpuCores", {mask});
        // Also drops the restoring bindCpuCores call of the previous round, which would otherwise
        // be counted as one of the node's.
        android::DIZCmdThread::clearJournal();
        ASSERT_NE(start(), nullptr);
        stream.stop();
        char bound[32];
        // Only the start of the journal line is compared, as more text may follow the mask.
        std::snprintf(bound, sizeof(bound), "bindCpuCores(0x%x) ", lowest);
        std::vector<std::string> binds;
        for (const std::string& line : android::DIZCmdThread::journal())
            if (line.rfind("bindCpuCores(", 0) == 0) binds.push_back(line);
        ASSERT_EQ(binds.size(), mask == lowest ? 1u : 0u);
        if (!binds.empty()) EXPECT_EQ(binds[0].rfind(bound, 0), 0u) << binds[0];
        // Widens the thread again after the binds were collected. Without this, the rest of the
        // test program would go on running on one core.
        android::DIZCmdThread::bindCpuCores(original);
    }
}

// Each row changes one or a few inputs of an otherwise enabled frame, so its answer shows what
// that input decides. In the forced rows the property wins over format and exposure: P010 runs
// with "1", and a 20 ms exposure runs too.
TEST_F(AntibandingNode, EnableDecisionOfOneFrame) {
    struct Case {
        // Rows are filled by position. The two fields after enabled have defaults so that most
        // rows can leave them off; a new field belongs at the end, or the values of every row
        // shift.
        const char* what;
        int64_t exposure;  // -1: no tag
        uint32_t format = DIZ_FMT_NV21;
        int frameIndex = 5;
        const char* force = nullptr;  // "persist.camera.diz.antibanding.force"
        const char* param = nullptr;  // a frame parameter set to "value"
        const char* value = nullptr;
        int32_t enableTag = -1;       // "com.tavro.enable.Antibanding"; -1: absent, -2: no bytes (flicker detection on)
        int32_t flickerTag = -1;      // "com.tavro.aec.flickermode"; -1: absent (flicker detection on)
        bool halFlicker = false;
        long memory = 4000000;
        bool enabled;
        const char* memoryParams = "[\"1\", \"2000\"]";  // nullptr: not configured
        bool window = true;  // false: no exposure window parameter, the built-in 2 to 9 ms and no skip
    } const cases[] = {
        {"window low end", 2000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -1, -1, false, 4000000, true},
        {"window high end", 9000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -1, -1, false, 4000000, true},
        {"above the window", 9000001, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -1, -1, false, 4000000, false},
        {"no exposure", -1, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -1, -1, false, 4000000, false},
        {"P010", 5000000, DIZ_FMT_P010, 5, nullptr, nullptr, nullptr, -1, -1, false, 4000000, false},
        {"P010 forced", 5000000, DIZ_FMT_P010, 5, "1", nullptr, nullptr, -1, -1, false, 4000000, true},
        {"forced off", 5000000, DIZ_FMT_NV21, 5, "0", nullptr, nullptr, -1, -1, false, 4000000, false},
        {"forced on", 20000000, DIZ_FMT_NV21, 5, "1", nullptr, nullptr, -1, -1, false, 4000000, true},
        {"before the skip count", 5000000, DIZ_FMT_NV21, 2, nullptr, nullptr, nullptr, -1, -1, false, 4000000, false},
        {"at the skip count", 5000000, DIZ_FMT_NV21, 3, nullptr, nullptr, nullptr, -1, -1, false, 4000000, true},
        {"parameter off", 5000000, DIZ_FMT_NV21, 5, nullptr, "antibanding_enable", "false", -1, -1, false, 4000000, false},
        {"platform says no", 5000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, 0, 1, true, 4000000, false},
        {"platform says yes", 5000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, 1, 0, true, 4000000, true},
        {"flicker mode", 5000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -1, 1, true, 4000000, true},
        {"no platform tags", 5000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -1, -1, true, 4000000, false},
        {"empty platform answer, flicker mode", 5000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -2, 1, true, 4000000,
         true},
        {"low memory", 5000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -1, -1, false, 1000, false},
        {"no memory, default threshold", 5000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -1, -1, false, 0, true, nullptr},
        {"2DOL short exposure", 20000000, DIZ_FMT_NV21, 5, nullptr, "capture_feature_type", "50", -1, -1, false, 4000000, true},
        {"no 2DOL", 20000000, DIZ_FMT_NV21, 5, nullptr, "capture_feature_type", "49", -1, -1, false, 4000000, false},
        {"property reads on, force unset", 5000000, DIZ_FMT_NV21, 5, "", nullptr, nullptr, -1, -1, false, 4000000, true},
        {"three memory texts", 5000000, DIZ_FMT_NV21, 5, nullptr, nullptr, nullptr, -1, -1, false, 1000, true,
         "[\"1\", \"2000\", \"3\"]"},
        {"format 0x7FA30C0A", 5000000, 0x7FA30C0Au, 5, nullptr, nullptr, nullptr, -1, -1, false, 4000000, false},
        {"built-in window low end", 2000000, DIZ_FMT_NV21, 0, nullptr, nullptr, nullptr, -1, -1, false, 4000000, true,
         "[\"1\", \"2000\"]", false},
        {"built-in window high end", 9000000, DIZ_FMT_NV21, 0, nullptr, nullptr, nullptr, -1, -1, false, 4000000, true,
         "[\"1\", \"2000\"]", false},
        {"above the built-in window", 9000001, DIZ_FMT_NV21, 0, nullptr, nullptr, nullptr, -1, -1, false, 4000000,
         false, "[\"1\", \"2000\"]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        // With this parameter the window is 2 to 9 ms, both ends included, and frames with an
        // index below 3 are refused: index 2 is off, index 3 is on. Without it the bounds are the
        // same but frame 0 already runs.
        if (c.window) DIZJsonParser::setJsonInts("com.tavro.diz.params.antibanding", {2000000, 9000000, 3});
        // The first text is the refresh frequency and the second the threshold. With "1" each
        // frame refreshes the value, so 1000 available against 2000 disables the frame. A list of
        // three texts is not accepted, and the same 1000 then leaves the frame enabled.
        if (c.memoryParams != nullptr) DIZJsonParser::setJsonValue("com.tavro.antibanding.low.memory.params", c.memoryParams);
        if (c.halFlicker) DIZJsonParser::setJsonInts("com.tavro.antibanding.hal.detect.flicker", {1});
        DizHostAnswers::setSystemMemInfo("MemAvailable", c.memory);
        dizandroid::clearProperties();
        g_PropEnableFlag = c.force != nullptr;
        if (c.force != nullptr) dizandroid::setProperty("persist.camera.diz.antibanding.force", c.force);
        // A fresh stream for each row, opened after the parameters and properties are set, because
        // the parameters are read during init.
        auto* node = start();
        ASSERT_NE(node, nullptr);
        auto f = frame(c.frameIndex, c.exposure, c.format);
        if (c.param != nullptr) f->setParam(c.param, c.value);
        // Writes one byte of the 32-bit field, which on a little-endian machine is its low byte,
        // so 0 and 1 arrive unchanged. For -2 the tag is set with a length of 0, a present tag
        // without an answer.
        if (c.enableTag != -1) f->setTagBytes(0, "com.tavro.enable.Antibanding", &c.enableTag, c.enableTag >= 0 ? 1 : 0);
        if (c.flickerTag >= 0) f->setTag<int32_t>(0, "com.tavro.aec.flickermode", {c.flickerTag});
        // Picks rows by their name, so renaming one would drop its record. Both rows carry the
        // same 4 ms short exposure and a normal one of 20 ms. Only the feature type, 50 against
        // 49, decides whether the short one is used and the frame enabled.
        if (std::string(c.what).find("2DOL") != std::string::npos) {
            setShortExposure(*f);
            f->data.cameraId = 1;
            f->data.logicCameraId = 4;
            f->data.physicCameraId = 3;
        }
        log.take();
        EXPECT_EQ(node->getEnable(&f->data), c.enabled);
        const auto lines = log.take();
        // The platform tag read, when flicker detection asks for it.
        std::string platform;
        // The enable tag has priority and the flicker mode is read only when it gives no answer.
        // The "platform says" rows set the two tags against each other, so the result shows which
        // was followed.
        if (c.halFlicker && c.enableTag >= 0) platform = "get com.tavro.enable.Antibanding " + std::to_string(c.enableTag);
        if (c.halFlicker && c.enableTag < 0 && c.flickerTag >= 0)
            platform = "get com.tavro.aec.flickermode " + std::to_string(c.flickerTag);
        if (!platform.empty()) EXPECT_EQ(linesAt(lines, "DEBUG", platform), 1u) << platform;
        // The null check on param must come first, because value is null in the same rows and a
        // std::string cannot be built from a null pointer.
        const bool dol = c.param != nullptr && std::string(c.value) == "50";
        EXPECT_EQ(linesAt(lines, "DEBUG", "2dol short exp time: 4000000,camid: 1, logicCamid: 4, physicCamid: 3"),
                  dol ? 1u : 0u);
        stream.stop();
    }
}

// A node before its init: flicker detection is off, so the platform's tags are not read and count
// as yes; the engine is not ready, so the frame is not enabled.
TEST_F(AntibandingNode, ANewNodeDoesNotAskThePlatform) {
    // Built directly, without doInit or a loader. The built-in window already applies, so 5 ms
    // counts as a good exposure, yet the final m_abEnable is 0.
    DIZAntibandingNode node;
    auto f = frame(5);
    // Both platform tags say no. The expected line still shows halEnableAb 1, which proves that
    // they were not consulted.
    const uint8_t no = 0;
    f->setTagBytes(0, "com.tavro.enable.Antibanding", &no, 1);
    f->setTag<int32_t>(0, "com.tavro.aec.flickermode", {0});
    log.take();
    EXPECT_FALSE(node.getEnable(&f->data));
    const auto lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "get com.tavro.enable.Antibanding"), 0u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "get com.tavro.aec.flickermode"), 0u);
    EXPECT_EQ(linesAt(lines, "DEBUG",
                      "expTime: 5000000, halEnableAb 1, m_expTimeEnable: 1, antibandingEnable: 1,m_abEnable: 0, "
                      "m_needReset: 1, frameIndex: 5, format: 0x11, forceAlgo: -1, waitTime: 10000"),
              1u);
}

// In 60 Hz mode (value 2) the exposure is not judged afresh; the answer of the previous frame
// stands. All steps therefore share one node, and their order matters.
TEST_F(AntibandingNode, SixtyHertzModeKeepsTheExposureAnswer) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    // For example, 5 ms in mode 1 answers yes, then 20 ms in mode 2 keeps that yes, and 20 ms in
    // mode 1 turns it to no. The next 5 ms in mode 2 keeps the no. The last two steps show that a
    // short exposure is held back in the same way and counts again once the mode changes.
    struct Step {
        int64_t exposure;
        uint8_t aeMode;
        bool enabled;
        bool dol = false;  // a 2DOL capture whose short exposure (4 ms) lies in the window
    } const steps[] = {{5000000, 1, true},  {20000000, 2, true}, {20000000, 1, false}, {5000000, 2, false},
                       {5000000, 3, true},  {20000000, 1, false}, {20000000, 2, false, true}, {20000000, 1, true, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        auto f = frame(5, s.exposure);
        f->setAndroidTag<uint8_t>(0, ANDROID_CONTROL_AE_ANTIBANDING_MODE, {s.aeMode});
        if (s.dol) {
            f->setParam("capture_feature_type", "50");
            setShortExposure(*f);
        }
        EXPECT_EQ(node->getEnable(&f->data), s.enabled);
    }
}

// A 2DOL capture whose short exposure record is absent or too short has a short exposure of 0.
TEST_F(AntibandingNode, TwoDolWithoutItsRecordHasNoShortExposure) {
    // 0 sets no record at all; 40 sets one that ends just where the 8 bytes of the exposure would
    // begin.
    for (const size_t bytes : {size_t(0), size_t(40)}) {
        SCOPED_TRACE(bytes);
        auto* node = start();
        ASSERT_NE(node, nullptr);
        auto f = frame(5, 20000000);
        f->setParam("capture_feature_type", "50");
        // Puts the 4 ms at byte 32, inside the shortened record. A reader that used another offset
        // or skipped the length check would not log 0.
        if (bytes != 0) setShortExposure(*f, bytes, 32);
        f->data.cameraId = 1;
        f->data.logicCameraId = 4;
        f->data.physicCameraId = 3;
        log.take();
        EXPECT_FALSE(node->getEnable(&f->data));
        EXPECT_EQ(linesAt(log.take(), "DEBUG", "2dol short exp time: 0,camid: 1, logicCamid: 4, physicCamid: 3"), 1u);
        stream.stop();
    }
}

// The frequency is a divisor of the frame index: with 30 the value is read at frames 0, 30 and 60.
// A frequency of 0 must not be used as a divisor and leaves only the read at frame 0.
TEST_F(AntibandingNode, MemoryIsRefreshedOnMultiplesOfTheFrequency) {
    struct Case {
        const char* freq;
        std::vector<int> refreshed;  // of frames 0..61
    } const cases[] = {{"30", {0, 30, 60}}, {"0", {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freq);
        DIZJsonParser::setJsonValue("com.tavro.antibanding.low.memory.params",
                                    std::string("[\"") + c.freq + "\", \"100\"]");
        auto* node = start();
        ASSERT_NE(node, nullptr);
        std::vector<int> seen;
        for (int i = 0; i < 62; ++i) {
            // A different answer for each frame, so availableMemory() equals 1000 + i only if the
            // value was read on frame i itself. All answers stay above the threshold of 100.
            DizHostAnswers::setSystemMemInfo("MemAvailable", 1000 + i);
            auto f = frame(i);
            log.take();
            node->getEnable(&f->data);
            const bool refreshed = linesAt(log.take(), "DEBUG", "antibanding get available memory " +
                                                                    std::to_string(1000 + i) + ", lowMemThreadHold 100") == 1;
            if (node->availableMemory() == 1000 + i) seen.push_back(i);
            // The log line and the stored value must agree on every frame: no refresh without its
            // line, and no line without a refresh.
            EXPECT_EQ(refreshed, node->availableMemory() == 1000 + i) << i;
        }
        EXPECT_EQ(seen, c.refreshed);
        stream.stop();
    }
}

TEST_F(AntibandingNode, ProcessesInPlaceAndTakesTheLibrarysTimestamp) {
    // The rows cover the library's timestamp taken over, the same call with stream word 2, a frame
    // told to skip, and a library without the timestamp entry. That entry is optional: without it
    // the node falls back to the plain process call and the identity stays 5001.
    struct Case {
        const char* variant;  // nullptr: the full library
        bool skip;
        int32_t streamWord;
        int64_t identity;     // after the frame
        uint8_t row0;
        size_t stampCalls, plainCalls;
    } const cases[] = {
        {nullptr, false, 1, 6001, 80, 1, 0},
        {nullptr, false, 2, 5001, 80, 1, 0},
        {nullptr, true, 1, 5001, 60, 0, 0},
        {"antibanding-notimestamp", false, 1, 5001, 80, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        // Swapped before start, since the loader opens the file during init.
        if (c.variant != nullptr) root->useVariant(c.variant, kAbSo);
        auto* node = start();
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->isProcessOnInputMem());  // it works in place on the first input buffer
        // Replaces the driver that opened the stream with one carrying this row's stream word.
        // With 1 the identity becomes the library's 6001 and is written to the image timestamps;
        // with 2 it stays 5001 and the timestamps stay 0.
        stream.driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline, c.streamWord);
        standin_journal_clear(kAb);
        auto f = frame(1);
        if (c.skip) f->setParam("skip_process", "true");
        log.take();
        const auto r = stream.driver->runFrame(&f->data);
        const auto lines = log.take();
        // The same stamp is expected in the closing log line and in the frame's three timestamp
        // fields.
        const std::string out = std::to_string(c.streamWord <= 1 ? c.identity : 0);
        for (const auto& [level, line] : std::vector<std::pair<const char*, std::string>>{
                 {"INFO", "antibanding doProcess E frame number:1, identity: 5001,inputImages[0].timeStamp: 0, "
                          "outputImage.timeStamp: 0"},
                 {"INFO", "antibanding doProcess X, number:1, identity: " + std::to_string(c.identity) +
                              ",inputImages[0].timeStamp: " + out + ", outputImage.timeStamp: " + out + ", ret: 0"}})
            EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "INFO", "Skip process for frame: 1, identity: 5001"), c.skip ? 1u : 0u);
        // The library moves the stamp to 6001.
        EXPECT_EQ(linesAt(lines, "DEBUG", "before m_AntiBandingProcessTimestamp, identity: 5001"), c.stampCalls);
        // Logs the stamp the library returned, so it reads 6001 even with stream word 2, where the
        // frame keeps 5001.
        EXPECT_EQ(linesAt(lines, "DEBUG", "after m_AntiBandingProcessTimestamp, identity: 6001"), c.stampCalls);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(luma(*f, 0, 0), c.row0);
        // Row 1 starts at 100 and row 0 at 60. Both read 80 after the library ran, while a skipped
        // frame keeps its own values. The last column is checked as well, so the whole width was
        // worked on.
        EXPECT_EQ(luma(*f, 15, 1), c.skip ? 100 : 80);
        EXPECT_EQ(f->data.identity, c.identity);
        EXPECT_EQ(f->data.inputImages[0].timeStamp, c.streamWord <= 1 ? c.identity : 0);
        EXPECT_EQ(f->data.outputImages[0].timeStamp, c.streamWord <= 1 ? c.identity : 0);
        EXPECT_EQ(f->data.secondTimeStamp, c.streamWord <= 1 ? c.identity : 0);
        // The opening bracket is part of the search text, because the plain call's name is a
        // prefix of the timestamp one's.
        EXPECT_EQ(NodeTestRoot::countCalls(kAb, "AntiBanding_Preview_Process_TimeStamp("), c.stampCalls);
        EXPECT_EQ(NodeTestRoot::countCalls(kAb, "AntiBanding_Preview_Process("), c.plainCalls);
        if (c.stampCalls + c.plainCalls > 0)
            EXPECT_EQ(NodeTestRoot::countCalls(kAb, "image 0x802 16 x 4 pitch "), 1u);
        // Every lock was given back, also on the skipped frame.
        EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
        stream.stop();
        root->restore(kAbSo);
    }
}

// Init, a frame and the uninit run in their trace sections; the loader in its memory scope, the
// frame in its timing scope.
TEST_F(AntibandingNode, InitFrameAndUninitRunInTheirTraceSections) {
    // The switch is a process-wide global, so its old value is kept and written back at the end of
    // the test.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    {
        // A new counter for each phase, so each comparison sees only the sections of init, of the
        // frame or of the uninit.
        TraceCounters trace;
        log.take();
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(trace.sections(), "DIZ Antibanding doInit,)");
    }
    auto f = frame(1);
    {
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(trace.sections(), "DIZ Antibanding doProcess,)");
    }
    {
        TraceCounters trace;
        stream.stop();  // joins the loader
        EXPECT_EQ(trace.sections(), "DIZ Antibanding doUninit,)");
    }
    // Taken after the stop, because the loader writes its memory line from its own thread and may
    // finish late.
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "mem: antiBandingNode "), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "time: Antibanding::doProcess() "), 1u);
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

// A cancel has nothing to stop: it answers 0, with or without a frame.
TEST_F(AntibandingNode, CancelAnswersZero) {
    android::DIZAlgoNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1);
    EXPECT_EQ(node->doCancel(&f->data), 0);
    EXPECT_EQ(node->doCancel(nullptr), 0);
}

// The engine's code reaches the caller unchanged, but the frame is still delivered: a failed frame
// must not be held back from the pipeline.
TEST_F(AntibandingNode, EngineErrorIsReturnedAfterTheHandBack) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    // Written after start, so only the process call fails and not the load.
    root->writeControl(kAb, R"({"fail_process": -5})");
    auto f = frame(1);
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.status, -5);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
}

// A buffer that does not lock: the line, no engine call, and the node does not hand the frame on.
TEST_F(AntibandingNode, ABufferThatDoesNotLock) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1);
    // Run by hand because this test calls doProcess directly instead of going through the driver.
    // It also shows that the frame would have been processed but for the lock.
    ASSERT_TRUE(node->getEnable(&f->data));
    standin_journal_clear(kAb);
    log.take();
    // Makes the next lock fail. The fault is cleared right after the call, so that later locks, in
    // this test or another, work again.
    DizHostBuffers::failNthLock(1);
    EXPECT_EQ(node->doProcess(&f->data), 0);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "double lock by write usage!"), 1u);
    // Without a bracket the name matches both process calls, so neither may have run.
    EXPECT_EQ(NodeTestRoot::countCalls(kAb, "AntiBanding_Preview_Process"), 0u);
    EXPECT_EQ(pipeline.deliveries(&f->data), 0);
}

// A reset is due when the previous frame was disabled or when more than 100 ms passed since the
// last processed one. The steps build on each other through the clock and the node's flag, so
// their order is part of the test.
TEST_F(AntibandingNode, EngineIsResetAfterADisabledFrameOrAPause) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    // A wait of exactly 100 ms does not reset, 101 does. The disabled frame does not count as
    // processed: the clock goes from 10251 to 10261 and then to 10271, so the following frame
    // reports a wait of 20, not 10.
    struct Step {
        int64_t advanceMs;
        int64_t exposure;  // 20 ms: disabled
        bool resets;
        int64_t waitMs;  // since the last processed frame; before the first, since time 0
        bool armed;      // the reset flag the decision leaves
    } const steps[] = {{0, 5000000, true, 10000, true},  {50, 5000000, false, 50, false},
                       {100, 5000000, false, 100, false}, {101, 5000000, true, 101, true},
                       {10, 20000000, false, 10, true},  {10, 5000000, true, 20, true},
                       {150, 5000000, true, 150, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        gAbClockMs += s.advanceMs;
        standin_journal_clear(kAb);
        log.take();
        auto f = frame(1, s.exposure);
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(NodeTestRoot::countCalls(kAb, "AntiBanding_Preview_ReSet("), s.resets ? 1u : 0u);
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "reset antibanding"), s.resets ? 1u : 0u);
        // True only after the disabled step: its decision sets the flag and no processing follows
        // to clear it. The next enabled frame then resets the engine although just 20 ms have
        // passed.
        EXPECT_EQ(node->needReset(), s.armed && !s.resets) << "a processed frame clears what it armed";
        const bool on = s.exposure <= 9000000;
        char line[256];
        std::snprintf(line, sizeof(line),
                      "expTime: %lld, halEnableAb 1, m_expTimeEnable: %d, antibandingEnable: 1,m_abEnable: %d, "
                      "m_needReset: %d, frameIndex: 1, format: 0x11, forceAlgo: -1, waitTime: %lld",
                      static_cast<long long>(s.exposure), on, on, s.armed, static_cast<long long>(s.waitMs));
        EXPECT_EQ(linesAt(lines, "DEBUG", line), 1u);
    }
}

// Only a video stream without an attached surface buffer asks the supplier, and it asks once. The
// rows also cover a supplier with nothing to give and the ten-bit parameter, which must reach the
// supplier as encoder 1.
TEST_F(AntibandingNode, VideoStreamAsksForTheOutputBuffer) {
    struct Case {
        const char* name;
        bool supplied;
        bool window;     // a surface buffer is attached already
        const char* tenBit;
        size_t calls;
        int encoder;
    } const cases[] = {
        {"video_antibanding", true, false, nullptr, 1, 0},
        {"video_antibanding", true, false, "1", 1, 1},
        {"video_antibanding", false, false, nullptr, 1, 0},
        {"video_antibanding", true, true, nullptr, 0, 0},
        {"preview_antibanding", true, false, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        android::DizSurfaceBufScript::reset();
        auto* node = start(c.name);
        ASSERT_NE(node, nullptr);
        auto f = frame(1);
        void* surface = f->makeBuffer(DIZ_FMT_NV21, 16, 4);
        // Leaves the frame without an output buffer, so one can only come from the supplier or
        // from the attached window buffer.
        f->data.outputImages[0].imageBuffer = nullptr;
        if (c.supplied) android::DizSurfaceBufScript::push(surface);
        if (c.window) f->data.windowBuff = surface;
        if (c.tenBit != nullptr) f->setParam("video_3hdr_10bit", c.tenBit);
        f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
        log.take();
        stream.driver->runFrame(&f->data);
        const auto calls = android::DizSurfaceBufScript::calls();
        ASSERT_EQ(calls.size(), c.calls);
        if (c.calls == 1) {
            EXPECT_EQ(calls[0].kind, 0);
            EXPECT_EQ(calls[0].encoder, c.encoder);
        }
        const bool got = c.calls == 1 && c.supplied;
        // The output stamp is the identity that frame(1) was given, 5001, and not the 6001 the
        // library moves it to. It stays 0 when no buffer was obtained.
        EXPECT_EQ(f->data.outputTimeStamp, got ? 5001 : 0);
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "[video DIZAntibanding] get buffer"), c.calls);
        EXPECT_EQ(NodeLogSwitch::count(lines, "[video DIZAntibanding] get buffer fail"),
                  c.calls == 1 && !c.supplied ? 1u : 0u);
        stream.stop();
    }
}

// The library is missing, or lacks one entry the loader insists on. In each case the stream still
// opens and the frame is merely not enabled.
TEST_F(AntibandingNode, LibraryFailuresLeaveEveryFramePassing) {
    struct Case {
        const char* variant;  // nullptr: no library
        const char* line;
    } const cases[] = {
        {nullptr, "antibanding dlopen libantibanding.so failed "},
        {"antibanding-noinit", "loadlibrary: find antibanding init error"},
        {"antibanding-noversion", "loadlibrary: find antibanding getVersion error"},
        {"antibanding-noprocess", "loadlibrary: find antibanding process error"},
        {"antibanding-nodetect", "loadlibrary: find antibanding detect error"},
        {"antibanding-noreset", "loadlibrary: find antibanding reset error"},
        {"antibanding-nouninit", "loadlibrary: find antibanding uninit error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.variant == nullptr) {
            root->removeLibrary(kAbSo);
        } else {
            root->useVariant(c.variant, kAbSo);
        }
        log.take();
        // No wait, as the engine never becomes ready. The enable check below may run while the
        // loader is still busy, and its answer is no either way.
        auto* node = start("preview_antibanding", false);
        ASSERT_NE(node, nullptr);
        auto f = frame(1);
        EXPECT_FALSE(node->getEnable(&f->data));
        stream.stop();  // joins the loader
        // Must follow the stop: before the join the failure lines might not have been written yet.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "load antibanding lib failed"), 1u);
        root->restore(kAbSo);
    }
}

TEST_F(AntibandingNode, UninitWithoutARecordLeavesNothingBehind) {
    // The counter is shared by all nodes of the process, so only the difference over this test's
    // own start is meaningful.
    const int baseInits = android::DIZAlgoNode::baseInits();
    auto* node = start();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(android::DIZAlgoNode::baseInits() - baseInits, 1);  // init runs the base's first
    log.take();
    // A null record is refused before the running engine is touched, so the node is still usable
    // for the steps below.
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "input param is NULL"), 2u);
    const int baseUninits = android::DIZAlgoNode::baseUninits();
    // Unlike init and process this answers 0. It clears the ready state but cannot release the
    // engine, which is why one handle is still open afterwards.
    EXPECT_EQ(node->doUninit(nullptr), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);  // the base's teardown runs with no record too
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "input param is NULL"), 1u);
    EXPECT_FALSE(node->initDone());
    EXPECT_EQ(standin_handle_count(kAb), 1);  // the engine was not released
    // The next load releases the table and engine left behind (TearDown checks the trace).
    auto f = frame(1);
    EXPECT_EQ(node->doInit(&f->data), 0);
    // The second load runs on the loader thread again, so readiness has to be polled as in
    // start().
    for (int i = 0; i < 2000 && !node->initDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(node->initDone());
    // Still one and not two: the old engine was released when the new one was made. The stop in
    // TearDown then brings the count to 0.
    EXPECT_EQ(standin_handle_count(kAb), 1);
}

// A stream that never ends: the destructor waits for the loader and releases the library it loaded
// (TearDown checks the trace and the handle count).
TEST_F(AntibandingNode, ADestroyedNodeWaitsForItsLoader) {
    ASSERT_NE(start(), nullptr);
    stream.abandon();
}

// Frames start without waiting, so they overlap with the loader at varying points. A frame that
// comes too early is skipped and a later one is delivered; both are right, and anything else is a
// failure.
TEST_F(AntibandingNode, InitFramesAndUninitLoop) {
    for (int round = 0; round < 20; ++round) {
        auto* node = start("preview_antibanding", false);
        ASSERT_NE(node, nullptr);
        for (int i = 1; i <= 3; ++i) {
            auto f = frame(i);
            const auto r = stream.driver->runFrame(&f->data);
            EXPECT_TRUE(r.fate == DIZFrameFate::Skipped || r.fate == DIZFrameFate::Delivered);
        }
        // Ends the stream possibly before the loader has finished, so the uninit has to cope with
        // a load still in progress, twenty times over.
        EXPECT_EQ(stream.stop(), 0);
    }
}

// Checks the conversion on its own, without a node or library. Formats 17 and 54 share one image
// code while 35 has another.
TEST(AntibandingImage, FormatSizeAndEveryPlaneOfTheLockedBuffer) {
    for (const auto& [format, code] : {std::pair<uint32_t, uint32_t>{35, 0x801}, {17, 0x802}, {54, 0x802}}) {
        SCOPED_TRACE(format);
        DizBufferPlanes planes;
        fourplane::fill(planes, format);
        // Starts from zeros, so a field that the conversion does not write cannot match by chance
        // with leftover memory.
        android::fusion::ASVLOffscreen image{};
        android::antibandingImage(planes, &image);
        EXPECT_EQ(image.u32PixelArrayFormat, code);
        EXPECT_EQ(uint32_t(image.i32Width), fourplane::kWidth);
        EXPECT_EQ(uint32_t(image.i32Height), fourplane::kHeight);
        // All four planes are compared whatever the format, so the conversion must copy every
        // pointer and pitch and not just those a two-plane image needs.
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(image.ppu8Plane[p], fourplane::pixels(p)) << p;
            EXPECT_EQ(uint32_t(image.pi32Pitch[p]), fourplane::stride(p)) << p;
        }
    }
}

}  // namespace
