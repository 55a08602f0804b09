// The generation-2 preview bokeh node's creation, init and release: the shared adapter, the init
// record the library reads, the worker threads reported to the host, and the failures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "DIZPreviewHost.h"
#include "DIZTimer.h"
#include "RtbV2Fixture.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::APSRTBNodeV2;

class RtbV2Lifecycle : public RtbV2Test {
protected:
    // Watchdog timers of the host's third-party type (7) started since the journal was cleared.
    static size_t timerStarts() {
        const auto journal = android::DIZTimer::journal();
        return size_t(std::count_if(journal.begin(), journal.end(),
                                    [](const std::string& l) { return l.rfind("start type=7 ", 0) == 0; }));
    }
};

TEST_F(RtbV2Lifecycle, InitHandsTheRecordAndReportsTheWorkerThreads) {
    std::vector<int32_t> tuning(326, 0);
    tuning[0] = 9;   // init mode word
    tuning[64] = 2;  // calibration type: wants 3102 bytes, the frame has 2048
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
    root->writeControl(kRtbV2Lib, R"({"ux_value": 5, "threads": 2})");
    APSRTBNodeV2* node = make();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(APSRTBNodeV2::gBokehPreivew, nullptr);
    RtbFrame frame(0, 64, 48, false, false);
    frame.setTag(-1, "com.tavro.bokeh.dual.calibration", std::vector<uint8_t>(2048, 1));
    frame.setParam("jni_custom_data_callback_ptr", DizHostCallbacks::dataCallbackAddress());
    android::DIZTimer::clearJournal();
    EXPECT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_rtbEngineInitialized, 1u);
    EXPECT_EQ(timerStarts(), 1u);
    int stride = 0, scanline = 0;
    android::getPreviewStrideAndScanline(64, 48, &stride, &scanline);
    const std::string s = "64x48/" + std::to_string(stride) + "/" + std::to_string(scanline);
    EXPECT_EQ(journalWith("init "), std::vector<std::string>{"init master=" + s + " slave=" + s + " output=" + s +
                                                              " calibType=2 calib=0 imageInfo=1 mode=9"});
    EXPECT_EQ(uxCalls(), (std::vector<std::string>{"setUxthread(7000,5)", "setUxthread(7001,5)"}));
    EXPECT_EQ(node->m_calib.data, nullptr);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "getCalibData failed, rc = -1"));
    EXPECT_TRUE(has(lines, "loadAlgoAPI success!"));
    EXPECT_TRUE(has(lines, "algo: TAVRO_BOKEH_PREVIEW loadlibrary:dlopen in "
                           "/odm/lib64/libTZAlgoCamPreviewDualPortrait.so sucessed"));
    EXPECT_TRUE(has(lines, "initAlgo success."));
    EXPECT_TRUE(has(lines, "rtb init rc = 0"));
    EXPECT_FALSE(has(lines, "gBokehPreivew is null"));
    // The library init's own lines lie between the init's E (before the streams) and X.
    const auto streams = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.rfind("rtb master size:", 0) == 0; });
    const auto success = std::find(lines.begin(), lines.end(), "initAlgo success.");
    EXPECT_NE(std::find(lines.begin(), streams, "E"), streams);
    const auto done = std::find(success, lines.end(), "rtb init rc = 0");
    EXPECT_NE(std::find(success, done, "X"), done);
    EXPECT_TRUE(has(lines, "rtb report ux tid: 7000, ux prop: 5"));
    EXPECT_TRUE(has(lines, "rtb report ux tid: 7001, ux prop: 5"));
    android::DIZCmdThread::clearJournal();
    android::DIZTimer::clearJournal();
    EXPECT_EQ(node->doUninit(&frame.data), 0);
    EXPECT_EQ(timerStarts(), 1u);
    EXPECT_EQ(uxCalls(), (std::vector<std::string>{"setUxthread(7000,0)", "setUxthread(7001,0)"}));
    // The release of the instance, the worker threads first, between the uninit's own E and X.
    const std::vector<std::string> release = {"DIZ RTB DeInit E", "rtb release ux tid: 7000",
                                              "rtb release ux tid: 7001", "DIZ RTB DeInit X"};
    auto uninit = messages();
    const auto deinitE = std::find(uninit.begin(), uninit.end(), "DIZ RTB DeInit E");
    const auto deinitX = std::find(uninit.begin(), uninit.end(), "DIZ RTB DeInit X");
    EXPECT_NE(std::find(uninit.begin(), deinitE, "E"), deinitE);
    EXPECT_NE(std::find(deinitX, uninit.end(), "X"), uninit.end());
    uninit.erase(std::remove_if(uninit.begin(), uninit.end(),
                                [&](const std::string& l) {
                                    return std::find(release.begin(), release.end(), l) == release.end();
                                }),
                 uninit.end());
    EXPECT_EQ(uninit, release);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivew, nullptr);
    EXPECT_EQ(standin_handle_count(kRtbV2Lib), 0);
    // Bound only by create: a second init runs without a library and passes.
    EXPECT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_rtbEngineInitialized, 0u);
    EXPECT_TRUE(has(messages(), "gBokehPreivew is null"));
    // The release itself with nothing bound: the worker threads still go back, and 0.
    EXPECT_EQ(node->doRTBDeInit(), 0);
    EXPECT_EQ(messages(), release);
}

// The library's log level is the property's when one is set, else 2 while the logger has every
// tag on (as the test's log switch has it).
TEST_F(RtbV2Lifecycle, InitGivesTheLibraryItsLogLevel) {
    g_PropEnableFlag = true;
    for (const char* level : {"3", static_cast<const char*>(nullptr)}) {
        dizandroid::clearProperties();
        if (level != nullptr) dizandroid::setProperty("com.tavro.rtb.log.level", level);
        standin_journal_clear(kRtbV2Lib);
        APSRTBNodeV2* node = make();
        RtbFrame frame(0);
        ASSERT_EQ(node->doInit(&frame.data), 0);
        const std::string call = std::string("setLogStatus(") + (level != nullptr ? level : "2") + ")";
        EXPECT_EQ(NodeTestRoot::countCalls(kRtbV2Lib, call), 1u) << call;
        release();
    }
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

// A record of 64 worker threads: every one is reported; of none, none; a count past the 64 places
// of the record reports the 64.
TEST_F(RtbV2Lifecycle, AllSixtyFourWorkerThreadsAreReported) {
    for (const int count : {64, 0, 65}) {
        SCOPED_TRACE(count);
        const int threads = std::min(count, 64);
        root->writeControl(kRtbV2Lib, R"({"ux_value": 4, "threads": )" + std::to_string(threads) +
                                          R"(, "thread_count_word": )" + std::to_string(count) + "}");
        android::DIZCmdThread::clearJournal();
        APSRTBNodeV2* node = make();
        RtbFrame frame(0);
        frame.setParam("jni_custom_data_callback_ptr", DizHostCallbacks::dataCallbackAddress());
        ASSERT_EQ(node->doInit(&frame.data), 0);
        const auto calls = uxCalls();
        ASSERT_EQ(calls.size(), size_t(threads));
        if (threads != 0) EXPECT_EQ(calls.back(), "setUxthread(7063,4)");
        release();
    }
}

TEST_F(RtbV2Lifecycle, WithoutADataCallbackNoThreadIsReported) {
    APSRTBNodeV2* node = make();
    RtbFrame frame(0);
    EXPECT_EQ(node->doInit(&frame.data), 0);
    // Type 0: the frame's 2048 bytes, released once the library has them.
    const auto init = journalWith("init ");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_NE(init[0].find(" calibType=0 calib=2048 "), std::string::npos) << init[0];
    EXPECT_EQ(node->m_calib.data, nullptr);
    EXPECT_TRUE(uxCalls().empty());
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "set rtb workerThread ux failed! dataCallback nullptr"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("default pCalibdata, errY:", 0) == 0; }));
}

// The camera image information the library is handed: calibration sizes from the calibration
// header or else the tuning row (entries 16 to 19), the override block's sensor output and crop
// when it is on, the ISP sizes from the streams, the tails from entries 12 to 15.
TEST_F(RtbV2Lifecycle, InitHandsTheCameraImageInformation) {
    struct Case {
        bool header, override, slaveCrop;
        std::vector<int32_t> master, slave;  // calibOut, sensorCrop, sensorOut, ispOut, tail
    } const cases[] = {
        {false, false, false, {400, 300, 400, 300, 400, 300, 64, 48, 11, 12},
         {200, 150, 200, 150, 200, 150, 32, 24, 13, 14}},
        {false, true, false, {400, 300, 3, 4, 1, 2, 64, 48, 11, 12}, {200, 150, 7, 8, 5, 6, 32, 24, 13, 14}},
        // With a header the crop keeps what it held: cleared by the init.
        {true, false, false, {4000, 3000, 0, 0, 4000, 3000, 64, 48, 11, 12},
         {2000, 1500, 0, 0, 2000, 1500, 32, 24, 13, 14}},
        {true, true, false, {4000, 3000, 3, 4, 1, 2, 64, 48, 11, 12}, {2000, 1500, 7, 8, 5, 6, 32, 24, 13, 14}},
        {true, false, true, {4000, 3000, 0, 0, 4000, 3000, 64, 48, 11, 12},
         {2000, 1500, 200, 150, 2000, 1500, 32, 24, 13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.header) + std::to_string(c.override) + std::to_string(c.slaveCrop));
        DIZJsonParser::clearJsonValues();
        std::vector<int32_t> tuning(326, 0);
        const int32_t row[] = {11, 12, 13, 14, 400, 300, 200, 150};
        std::copy(std::begin(row), std::end(row), tuning.begin() + 12);
        for (int i = 1; i <= 10; ++i) tuning[size_t(69 + i)] = i;  // override block, default row
        tuning[69] = c.override ? 1 : 0;
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
        if (c.slaveCrop) DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.config.crop.slavesize", {1});
        APSRTBNodeV2* node = make();
        RtbFrame frame(0, 64, 48);
        frame.setParam("slave_preview_size_width", "32");
        frame.setParam("slave_preivew_size_height", "24");
        if (c.header) frame.setTag(-1, "com.tavro.bokeh.dual.calibration", calibBlob("tavro", 2048, 1));
        messages();
        ASSERT_EQ(node->doInit(&frame.data), 0);
        const auto& info = node->m_paramsV2.cameraImageInfo;
        EXPECT_EQ(std::vector<int32_t>(&info[0].calibOutWidth, &info[0].calibOutWidth + 10), c.master);
        EXPECT_EQ(std::vector<int32_t>(&info[1].calibOutWidth, &info[1].calibOutWidth + 10), c.slave);
        const auto lines = messages();
        const auto& m = c.master;
        char line[256];
        std::snprintf(line, sizeof(line),
                      "Master CameraImageInfo calibOutWidth: %d, calibOutHeight: %d, sensorCropWidth: %d "
                      "sensorCropWidth: %d, sensorOutWidth: %d, sensorOutHeight:%d, ispOutWidth: %d, ispOutHeight: %d",
                      m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);
        EXPECT_TRUE(has(lines, line)) << line;
        EXPECT_EQ(has(lines, "sensorCropWidth = 200 sensorCropWidth = 150"), c.slaveCrop);
        release();
    }
}

TEST_F(RtbV2Lifecycle, NodesShareOneCountedAdapter) {
    APSRTBNodeV2* first = make();
    APSRTBNodeV2* second = make();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivewRefs, 2);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbV2Lib, "getAlgoAPI("), 1u);
    RtbFrame frame(0);
    ASSERT_EQ(first->doInit(&frame.data), 0);
    ASSERT_EQ(second->doInit(&frame.data), 0);
    // The first node's release leaves the instance to the second.
    first->doUninit(&frame.data);
    EXPECT_NE(APSRTBNodeV2::gBokehPreivew, nullptr);
    EXPECT_EQ(standin_handle_count(kRtbV2Lib), 1);
    // Bound only by create: its next init finds no library of its own, and its end takes no
    // share it gave back.
    messages();
    EXPECT_EQ(first->doInit(&frame.data), 0);
    EXPECT_EQ(first->m_rtbEngineInitialized, 0u);
    EXPECT_TRUE(has(messages(), "gBokehPreivew is null"));
    first->doUninit(&frame.data);
    nodes.erase(nodes.begin());
    android::releaseAlgoNode(first);
    EXPECT_NE(APSRTBNodeV2::gBokehPreivew, nullptr);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivewRefs, 1);
    EXPECT_EQ(standin_handle_count(kRtbV2Lib), 1);
    second->doUninit(&frame.data);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivew, nullptr);
    // A node destroyed without uninit gives its share back too.
    APSRTBNodeV2* third = make();
    ASSERT_NE(APSRTBNodeV2::gBokehPreivew, nullptr);
    nodes.pop_back();
    android::releaseAlgoNode(third);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivew, nullptr);
}

// The adapter keeps a library it opened mapped for the process: each binding case runs alone.
TEST_F(RtbV2Lifecycle, BindingFailuresLeaveANodeThatPassesFrames) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* variant : {"", "previewdual-noapi"}) {
        SCOPED_TRACE(variant);
        EXPECT_EXIT(
            {
                if (variant[0] == '\0') {
                    root->removeLibrary(kRtbV2File);
                } else {
                    root->useVariant(variant, kRtbV2File);
                }
                APSRTBNodeV2* node = make();
                RtbFrame frame(0);
                const bool made = node != nullptr && APSRTBNodeV2::gBokehPreivew == nullptr;
                const bool init = made && node->doInit(&frame.data) == 0 && node->m_rtbEngineInitialized == 0;
                const bool passed = init && node->doProcess(&frame.data) == 0;
                const auto lines = messages();
                const bool logged = has(lines, "loadAlgoAPI failed: 1") && has(lines, "gBokehPreivew is null");
                std::fprintf(stderr, "made %d init %d passed %d logged %d\n", made, init, passed, logged);
                release();
                std::_Exit(made && init && passed && logged ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(RtbV2Lifecycle, AFailedLibraryInitReleasesTheAdapter) {
    root->writeControl(kRtbV2Lib, R"({"fail_init": -3})");
    APSRTBNodeV2* node = make();
    ASSERT_NE(node, nullptr);
    RtbFrame frame(0);
    frame.setParam("jni_custom_data_callback_ptr", DizHostCallbacks::dataCallbackAddress());
    EXPECT_EQ(node->doInit(&frame.data), 1);
    EXPECT_EQ(node->m_rtbEngineInitialized, 0u);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivew, nullptr);
    EXPECT_TRUE(has(messages(), "initAlgo failed: 1"));
    EXPECT_TRUE(uxCalls().empty());
    EXPECT_EQ(node->doProcess(&frame.data), 0);
}

// A failed library init gives this node's share back; the other node keeps the adapter.
TEST_F(RtbV2Lifecycle, AFailedInitLeavesTheSharedAdapterToTheOtherNode) {
    APSRTBNodeV2* first = make();
    make();
    root->writeControl(kRtbV2Lib, R"({"fail_init": -3})");
    RtbFrame frame(0);
    EXPECT_EQ(first->doInit(&frame.data), 1);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivewRefs, 1);
    nodes.erase(nodes.begin());
    android::releaseAlgoNode(first);
    EXPECT_NE(APSRTBNodeV2::gBokehPreivew, nullptr);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivewRefs, 1);
}

TEST_F(RtbV2Lifecycle, NullFramesAndFixedAnswers) {
    APSRTBNodeV2* node = make();
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doCancel(nullptr), -1);
    EXPECT_TRUE(node->getEnable(nullptr));
    messages();
    EXPECT_EQ(node->doUninit(nullptr), 0);  // the missing record is only logged
    EXPECT_TRUE(has(messages(), "input param is NULL"));
    EXPECT_EQ(node->getPriority(), -2);
    EXPECT_TRUE(node->isProcessOnInputMem());
    RtbFrame frame(0);
    EXPECT_EQ(node->doCancel(&frame.data), 0);
    // Init and release run the base's; init starts both parameter records cleared.
    node->m_params.blurIntensity = 7;
    node->m_paramsV2.reserved1444[0] = 7;
    const int inits = android::DIZAlgoNode::baseInits(), uninits = android::DIZAlgoNode::baseUninits();
    node->doInit(&frame.data);
    EXPECT_EQ(android::DIZAlgoNode::baseInits(), inits + 1);
    EXPECT_EQ(node->m_params.blurIntensity, 0);
    EXPECT_EQ(node->m_paramsV2.reserved1444[0], 0);
    node->doUninit(&frame.data);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
}

// A new node starts from the member defaults of the node's table.
TEST_F(RtbV2Lifecycle, ANewNodeStartsFromTheMemberDefaults) {
    APSRTBNodeV2 n;
    const struct {
        const char* member;
        double value, expected;
    } rows[] = {
        {"m_dumpCount", double(n.m_dumpCount), 0},
        {"m_dumpTextEnable", double(n.m_dumpTextEnable), 0},
        {"m_eisDump", double(n.m_eisDump), 0},
        {"m_masterIndex", double(n.m_masterIndex), 0},
        {"m_slaveIndex", double(n.m_slaveIndex), 1},
        {"current message", double(n.m_currentMsg), 1},
        {"m_lastBokehMsg", double(n.m_lastBokehMsg), -1},
        {"m_rtbEngineInitialized", double(n.m_rtbEngineInitialized), 0},
        {"focusDistanceThresholdFallingFace", double(n.focusDistanceThresholdFallingFace), 76},
        {"focusDistanceThresholdRisingFace", double(n.focusDistanceThresholdRisingFace), 80},
        {"rtbDistanceThres[0]", double(n.rtbDistanceThres[0]), 400},
        {"rtbDistanceThres[1]", double(n.rtbDistanceThres[1]), 30},
        {"rtbLowLightTriggerIso[0]", double(n.rtbLowLightTriggerIso[0]), 6000},
        {"rtbLowLightTriggerIso[1]", double(n.rtbLowLightTriggerIso[1]), 5600},
        {"m_coveredLuxThresh", double(n.m_coveredLuxThresh), 1.5},
        {"m_blurSlope", double(n.m_blurSlope), 0},
        {"m_blurIntercept", double(n.m_blurIntercept), 0},
        {"calibration type", double(n.m_calibType), 0},
        {"init mode word", double(n.m_initMode), 0},
        {"m_rtbNeedReset", double(n.m_rtbNeedReset), 0},
        {"AI-colour-active flag", double(n.m_aiColorActive), 0},
        {"m_isFromCameraExtension", double(n.m_isFromCameraExtension), 0},
        {"m_isUpdParams", double(n.m_isUpdParams), 0},
        {"izoom support", double(n.m_izoomSupport), 0},
        {"m_isIzoomMode", double(n.m_isIzoomMode), 0},
        {"low-light filter portrait", double(n.m_lowLightFilterPortrait), 0},
        {"m_lowLightRtbMsgThresh", double(n.m_lowLightRtbMsgThresh), 0},
        {"m_frameNeedToSkip", double(n.m_frameNeedToSkip), 0},
        {"dual-OIS flag", double(n.m_dualOis), 1},
        {"moving threshold", double(n.m_acceThreshold), 60},
        {"worker-thread count", double(n.m_workerThreads.count), 0},
    };
    for (const auto& row : rows) EXPECT_EQ(row.value, row.expected) << row.member;
}

// The static entry points answer what the host's init of the creation record answers.
TEST_F(RtbV2Lifecycle, StaticEntriesPassTheHostInitOn) {
    android::DIZNodeCreateInfo info;
    info.nodeName = "preview_rtb";
    info.pipeline = &pipeline;
    EXPECT_EQ(APSRTBNodeV2::initialize(&info), 0);
    android::DIZAlgoNode::failNextInits(1);
    EXPECT_EQ(APSRTBNodeV2::initialize(&info), -1);
    EXPECT_EQ(APSRTBNodeV2::initialize(nullptr), -1);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivew, nullptr);  // the probe binds no adapter
    EXPECT_EQ(APSRTBNodeV2::destroy(7), 7);
    EXPECT_EQ(APSRTBNodeV2::destroy(-3), -3);
    // A failed host init makes no node and leaves no adapter share behind.
    android::DIZAlgoNode::failNextInits(1);
    EXPECT_EQ(APSRTBNodeV2::create(&info), nullptr);
    EXPECT_EQ(APSRTBNodeV2::gBokehPreivewRefs, 0);
    EXPECT_NE(make(), nullptr);
}

TEST_F(RtbV2Lifecycle, EnableAndTheSwitchBackFromAiColour) {
    APSRTBNodeV2* node = make();
    struct Step {
        const char* aicolor;  // nullptr: unset
        const char* rtb;
        bool enabled;
        uint8_t needReset;
    } const steps[] = {
        {nullptr, nullptr, true, 0}, {nullptr, "0", false, 0}, {"1", "1", true, 0},
        {"0", "1", true, 1},         {"0", "1", true, 0},
        {nullptr, "2", false, 0},  // only 1 enables
        // An unset "aicolor_enable" is 0 here: the switch back happens.
        {"1", "1", true, 0},         {nullptr, "1", true, 1},
        // An unset "rtb_enable" is 0 here: no switch back yet.
        {"1", "1", true, 0},         {"0", nullptr, true, 0},  {"0", "1", true, 1},
    };
    int i = 0;
    for (const Step& s : steps) {
        RtbFrame frame(i++);
        if (s.aicolor != nullptr) frame.setParam("aicolor_enable", s.aicolor);
        if (s.rtb != nullptr) frame.setParam("rtb_enable", s.rtb);
        node->m_rtbNeedReset = 0;
        messages();
        EXPECT_EQ(node->getEnable(&frame.data), s.enabled) << i;
        EXPECT_EQ(node->m_rtbNeedReset, s.needReset) << i;
        EXPECT_EQ(has(messages(), "from aicolor to blur, set rtbneedreset!"), s.needReset == 1) << i;
    }
}

}  // namespace
