// The generation-0 node's frame step: the effect's pixels, the skip, bypass and hand-back choices
// with the message word, the plain copy's bounds, and the motion test.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdio>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZTimeCalculater.h"
#include "RtbFixture.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::APSRTBNode;
using android::rtb::image_data_t;

constexpr int kW = 64;
constexpr int kH = 48;

// "%p" of a pointer.
std::string addressText(const void* p) {
    char t[32];
    std::snprintf(t, sizeof(t), "%p", p);
    return t;
}

class RtbFrameStep : public RtbNodeTest {
protected:
    void SetUp() override {
        RtbNodeTest::SetUp();
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
    }
    void TearDown() override {
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        RtbNodeTest::TearDown();
    }
    APSRTBNode* started(uint32_t streamKind = 1, bool y8 = false) {
        APSRTBNode* node = make(streamKind);
        RtbFrame init(0, kW, kH, y8);
        EXPECT_EQ(node->doInit(&init.data), 0);
        return node;
    }
    // A mono-portrait frame with a Y8 slave and the platform's bokeh state.
    static std::unique_ptr<RtbFrame> monoY8(int32_t number, int32_t state) {
        auto f = std::make_unique<RtbFrame>(number, kW, kH, true);
        f->setParam("mono_portrait", "1");
        f->setTag(0, "com.tavro.portrait.bokeh.state", std::vector<int32_t>{state});
        return f;
    }
};

TEST_F(RtbFrameStep, FrameCasesGiveTheirFateMessageAndCopy) {
    struct Case {
        const char* name;
        std::function<void(RtbFrame&)> setup;
        const char* property;  // name=value set before init
        const char* json;
        const char* control;
        bool y8;
        uint32_t streamKind;
        int rc;
        int message;
        int delivered;  // deliverBuffer calls
        Shows shows;
        // Logged among others; '@' stands for the output buffer's size, '%S' for the slave's plane 0.
        std::vector<std::string> lines = {};
        std::vector<std::string> absent = {};  // not logged
    };
    const Case cases[] = {
        {"render", {}, nullptr, nullptr, nullptr, false, 1, 0, 1, 0, Shows::Effect,
         {"doRTBProcess rc =0 m_confidence:100", "dpmBufLen = 153600", "inputImages[0].timeStamp: 0",
          "inputImages[1].timeStamp: 0", "frame number: 7, output format: 17, stride: 64, scanline: 48",
          "inputImages[0].timeStamp: 1007", "inputImages[1].timeStamp: 1007", "X frame number:7, identity: 1007",
          "rtb process time: 0 ms, frame number:7"},
         {"get meta data [com.tavro.portrait.bokeh.state] fail"}},
        {"below skipFrameNum", [](RtbFrame& f) { f.data.frameNumber = 3; }, nullptr,
         R"({"com.tavro.diz.params.rtb.skipFrameNum": 5})", nullptr, false, 1, 0, 0, 0, Shows::Master},
        {"at skipFrameNum", [](RtbFrame& f) { f.data.frameNumber = 5; }, nullptr,
         R"({"com.tavro.diz.params.rtb.skipFrameNum": 5})", nullptr, false, 1, 0, 1, 0, Shows::Effect,
         {"doRTBProcess rc =0 m_confidence:100"}},
        {"preview switch 1", {}, "cam.diz.preview_switch=1", nullptr, nullptr, false, 1, 0, 0, 0, Shows::Master,
         {"switch for thermal disable mask: 0", "spreview switch, copy master to output, m_masterIndex:0, bufferSize: @",
          "rtb process time: 0 ms, frame number:7"}},
        {"preview switch 2", {}, "cam.diz.preview_switch=2", nullptr, nullptr, false, 1, 0, 0, 0, Shows::Slave,
         {"spreview switch, copy slave to output, m_slaveIndex:1, bufferSize: @"}},
        {"thermal mask 8", [](RtbFrame& f) { f.setParam("thermal_algo_mask", "8"); }, nullptr, nullptr, nullptr, false, 1,
         0, 0, 0, Shows::Master,
         {"switch for thermal disable mask: 8", "spreview switch, copy master to output, m_masterIndex:0, bufferSize: @"}},
        {"still bracket 2",
         [](RtbFrame& f) {
             f.setAndroidTag(0, ANDROID_CONTROL_CAPTURE_INTENT, std::vector<uint8_t>{ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE});
             f.setTag(0, "com.tavro.BracketMode", std::vector<int32_t>{2});
         },
         nullptr, nullptr, nullptr, false, 1, -1024, 0, 0, Shows::Untouched},
        {"effect 65541", {}, nullptr, nullptr, R"({"status": {"rtbdvAridoEffectTimeStamp": 65541}})", false, 1, 0, 7, 1,
         Shows::Untouched,
         {"doRTBProcess rc =65541 m_confidence:0", "rtbdvAridoEffect failed, rc = 65541",
          "doRTBProcess failed, copy input to output, m_masterIndex: 0"}},
        {"force bokeh, covered", {}, "persist.camera.force.bokeh=1", nullptr,
         R"({"status": {"rtbdvAridoEffectTimeStamp": 65541}})", false, 1, 0, 7, 0, Shows::Untouched},
        {"Y8 slave", [](RtbFrame& f) { f.setTag(0, "com.tavro.portrait.bokeh.state", std::vector<int32_t>{1}); }, nullptr,
         nullptr, nullptr, true, 1, 0, 1, 0, Shows::HalfEffect,
         {"get bokeh state: 1", "depthMap buffer: %S, width: 64, height: 48, size: 3072"}},
        {"Y8 slave without state", {}, nullptr, nullptr, nullptr, true, 1, 0, 0, 1, Shows::Untouched,
         {"get meta data [com.tavro.portrait.bokeh.state] fail"}},
        {"Y8 slave with an empty state", [](RtbFrame& f) { f.setTag(0, "com.tavro.portrait.bokeh.state", std::vector<int32_t>{}); },
         nullptr, nullptr, nullptr, true, 1, 0, 0, 1, Shows::Untouched, {"get meta data [com.tavro.portrait.bokeh.state] fail"}},
        {"mono portrait", [](RtbFrame& f) { f.setParam("mono_portrait", "1"); }, nullptr, nullptr, nullptr, false, 1, 0, 0,
         1, Shows::Untouched, {}, {"rtb process time: 0 ms, frame number:7"}},
        {"video stream", {}, nullptr, nullptr, nullptr, false, 2, 0, 1, 0, Shows::Effect},
    };
    // The host's clock stands still: every timed path takes 0 ms.
    struct StillClock {
        StillClock() { android::setPresentTimeClock([]() -> int64_t { return 1500000; }); }
        ~StillClock() { android::setPresentTimeClock(nullptr); }
    } still;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.property != nullptr) {
            const std::string p = c.property;
            dizandroid::setProperty(p.substr(0, p.find('=')), p.substr(p.find('=') + 1));
        }
        loadRtbTuning();
        if (c.json != nullptr) DIZJsonParser::loadJsonString(c.json);
        if (c.control != nullptr) root->writeControl(kRtbLib, c.control);
        APSRTBNode* node = started(c.streamKind, c.y8);
        // A node past its first frames whose hold-back of a change has run out.
        node->m_lastBokehMsg = 1;
        node->m_filterMeteDataFrameNumber = 11;
        RtbFrame frame(7, kW, kH, c.y8);
        pipeline.forget(&frame.data);  // a record at an earlier case's address
        if (c.setup) c.setup(frame);
        node->m_params.portrait_mode = 5;  // left by an earlier frame
        node->m_params.master.format = node->m_params.output.format = 7;
        DizHostBufferLayout outLayout{};
        ASSERT_TRUE(DizHostBuffers::layout(frame.data.outputImages[0].imageBuffer, &outLayout));
        DizBufferPlanes slavePlanes;
        ASSERT_EQ(camDizBufferLockPlanes(frame.data.inputImages[1].imageBuffer, &slavePlanes, 51, -1), 0);
        camDizBufferUnlock(frame.data.inputImages[1].imageBuffer, nullptr);
        const auto masterBefore = frame.luma(0), slaveBefore = frame.luma(1);
        messages();
        EXPECT_EQ(node->doProcess(&frame.data), c.rc);
        const auto lines = messages();
        for (std::string line : c.lines) {
            if (const size_t at = line.find('@'); at != std::string::npos)
                line.replace(at, 1, std::to_string(outLayout.size));
            if (const size_t at = line.find("%S"); at != std::string::npos)
                line.replace(at, 2, addressText(slavePlanes.planes[0].data));
            EXPECT_TRUE(has(lines, line)) << line;
        }
        for (const std::string& line : c.absent) EXPECT_FALSE(has(lines, line)) << line;
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, c.rc == -1024 ? 0 : c.message);
        if (c.rc == 0 && node->m_params.slave.pY != nullptr) {
            // A frame that fills the records: a Y8 slave is format 3, the portrait mode is written 0.
            EXPECT_EQ(node->m_params.slave.format, c.y8 ? 3 : 0);
            EXPECT_EQ(node->m_params.master.format, 0);
            EXPECT_EQ(node->m_params.output.format, 0);
            EXPECT_EQ(node->m_params.portrait_mode, 0);
        }
        EXPECT_EQ(pipeline.deliveries(&frame.data), c.delivered);
        EXPECT_EQ(pipeline.wasDropped(&frame.data), c.rc == -1024);
        const auto out = frame.luma(-1), master = frame.luma(0), slave = frame.luma(1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(DizHostBuffers::lockCount(i < 2 ? frame.data.inputImages[size_t(i)].imageBuffer : frame.data.outputImages[0].imageBuffer), 0);
        // The preview stream writes the identity back as the inputs' time stamps.
        EXPECT_EQ(frame.data.inputImages[0].frameId, c.streamKind == 1 && c.rc == 0 && c.delivered == 0 ? 1007 : 0);
        // The inputs are only read; the output shows what they held.
        EXPECT_EQ(master, masterBefore);
        EXPECT_EQ(slave, slaveBefore);
        expectShows(c.shows, out, masterBefore, slaveBefore, kW, kH);
        release();
        root->clearControls();
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
    }
}

TEST_F(RtbFrameStep, TheSkippedFramesCopyLineGivesTheOutputBufferSize) {
    struct Case {
        const char* name;
        bool outputLockFails;
    } const cases[] = {{"output locked", false}, {"output lock fails: no size", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadRtbTuning();
        DIZJsonParser::loadJsonString(R"({"com.tavro.diz.params.rtb.skipFrameNum": 5})");
        APSRTBNode* node = started();
        RtbFrame frame(3, kW, kH, false, true, kW + 16);
        pipeline.forget(&frame.data);
        DizHostBufferLayout out{};
        ASSERT_TRUE(DizHostBuffers::layout(frame.data.outputImages[0].imageBuffer, &out));
        messages();
        if (c.outputLockFails) DizHostBuffers::failNthLock(3);  // the two inputs, then the output
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        DizHostBuffers::clearLockFaults();
        const std::string line = "rtb not initialized, frame 3, copy input to output, bufferSize: " +
                                 std::to_string(c.outputLockFails ? 0 : out.size);
        EXPECT_TRUE(has(messages(), line)) << line;
        release();
        DIZJsonParser::clearJsonValues();
    }
}

TEST_F(RtbFrameStep, AHeldMessageStillGetsTheEffect) {
    // A Y8 slave without its state tag asks for no effect; while the change is held back the
    // frame reports the last message and is rendered after all.
    APSRTBNode* node = started(1, true);
    node->m_lastBokehMsg = 1;
    RtbFrame frame(7, kW, kH, true);
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_EQ(frame.data.processDataResult.previewResult.result, 1);
    EXPECT_EQ(pipeline.deliveries(&frame.data), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffectTimeStamp"), 1u);
    EXPECT_TRUE(has(messages(), "doRTBProcess again when process failed, rc = -1"));
    EXPECT_NE(frame.luma(-1), frame.luma(0));
}

TEST_F(RtbFrameStep, MonoPortraitInLowLightReportsLowLight) {
    // Covered (7) becomes low light in the dark; with the portrait filter every mono frame does.
    struct Case {
        const char* json;
        int iso;
        int message;
        const char* line;  // the low-light rule's line
    } const cases[] = {
        {nullptr, 100, 0, "6000 > freal_gain > 5800:100.000000"},
        {R"({"com.tavro.diz.params.rtb.lowlight.filter.portrait": 1})", 100, 0, "6000 > freal_gain > 5800:100.000000"},
        {R"({"com.tavro.diz.params.rtb.lowlight.filter.portrait": 1})", 7000, 4,
         "freal_gain > LOWLIGHT_TRIGGER_HIGH:7000.000000"},
        {R"({"com.tavro.diz.params.rtb.lowlight.filter.portrait": 1})", 5800, 0,
         "LOWLIGHT_STATE ~= m_preLowlightState:5800.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        loadRtbTuning();
        if (c.json != nullptr) DIZJsonParser::loadJsonString(c.json);
        APSRTBNode* node = started();
        RtbFrame frame(7);
        frame.setParam("mono_portrait", "1");
        frame.meta.cameraMetadata[0].isoSensitivity = c.iso;
        frame.writeMeta();
        messages();
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, c.message);
        EXPECT_EQ(node->m_lowLightState, c.iso > 6000 ? 1 : 0);
        EXPECT_TRUE(has(messages(), c.line)) << c.line;
        if (c.iso > 6000) {
            // Between the triggers right after a dark frame: still dark.
            RtbFrame next(8);
            next.setParam("mono_portrait", "1");
            next.meta.cameraMetadata[0].isoSensitivity = 5800;
            next.writeMeta();
            EXPECT_EQ(node->doProcess(&next.data), 0);
            EXPECT_EQ(next.data.processDataResult.previewResult.result, 4);
            EXPECT_TRUE(has(messages(), "freal_gain > LOWLIGHT_TRIGGER_LOW LOWLIGHT_STATE == m_preLowlightState :5800.000000"));
        }
        release();
        DIZJsonParser::clearJsonValues();
    }
}

// A Y8 slave's covered state in the dark reads as low light.
TEST_F(RtbFrameStep, MonoPortraitCoveredInTheDarkIsLowLight) {
    loadRtbTuning();
    APSRTBNode* node = started(1, true);
    auto f = monoY8(7, 7);
    RtbFrame& frame = *f;
    frame.meta.cameraMetadata[0].isoSensitivity = 7000;
    frame.writeMeta();
    messages();
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_EQ(frame.data.processDataResult.previewResult.result, 4);
    EXPECT_TRUE(has(messages(), "dark use lowlight instead covered"));
}

// The Y8 flag stays with the node: a later frame with the master alone still takes the
// platform's bokeh state, and the mono path hands it back on the master.
TEST_F(RtbFrameStep, AMasterAloneAfterAY8SlaveTakesTheBokehState) {
    loadRtbTuning();
    APSRTBNode* node = started(1, true);
    ASSERT_EQ(node->doProcess(&monoY8(7, 1)->data), 0);
    ASSERT_EQ(node->m_slaveIsY8, 1);
    auto f = monoY8(8, 3);
    RtbFrame& alone = *f;
    alone.data.inputImages.pop_back();  // its buffer stays with the frame
    pipeline.forget(&alone.data);
    messages();
    EXPECT_EQ(node->doProcess(&alone.data), 0);
    EXPECT_TRUE(has(messages(), "get bokeh state: 3"));
    EXPECT_EQ(alone.data.processDataResult.previewResult.result, 3);
    EXPECT_EQ(pipeline.deliveries(&alone.data), 1);
}

// Refused depth and face-blur steps are logged; the effect is still called.
TEST_F(RtbFrameStep, RefusedLibraryStepsAreLoggedAndTheEffectIsCalled) {
    root->writeControl(kRtbLib, R"({"status": {"rtbSetDepthMapSize": 3, "rtbCalcDepthMap": 4, "rtbGetDepthMapBufLen": 5,
                                                "rtbdoblurBesidesFace": 6}})");
    APSRTBNode* node = started();
    node->m_lastBokehMsg = 1;
    RtbFrame frame(7, kW, kH);
    messages();
    standin_journal_clear(kRtbLib);
    ASSERT_EQ(node->doProcess(&frame.data), 0);
    // The depth map's size is fixed, whatever the frame's.
    EXPECT_EQ(journalWith("rtbSetDepthMapSize("), std::vector<std::string>{"rtbSetDepthMapSize(ptr, 480, 320)"});
    const auto lines = messages();
    for (const char* l : {"rtbSetDepthMapSize failed, rc = 3", "rtbCalcDepthMap failed, rc = 4",
                          "rtbGetDepthMapBufLen failed, rc = 5", "rtbdoblurBesidesFace failed, rc = 6"})
        EXPECT_TRUE(has(lines, l)) << l;
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffectTimeStamp"), 1u);
    root->clearControls();
}

// The unface-blur switch is read on every frame, with property reads off as well, and handed to
// the face blur.
TEST_F(RtbFrameStep, TheUnfaceBlurSwitchReachesEveryFaceBlur) {
    struct Case {
        bool properties;
        const char* unface;  // nullptr: unset
        int value;
    } const cases[] = {{true, nullptr, 0}, {true, "3", 3}, {false, "5", 5}};
    APSRTBNode* node = started();
    node->m_lastBokehMsg = 1;
    int number = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        dizandroid::clearProperties();
        if (c.unface != nullptr) dizandroid::setProperty("persist.camera.bokeh.Unfaceblur", c.unface);
        g_PropEnableFlag = c.properties;
        RtbFrame frame(number++, kW, kH);
        standin_journal_clear(kRtbLib);
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(journalWith("rtbdoblurBesidesFace("),
                  std::vector<std::string>{"rtbdoblurBesidesFace(ptr, ptr, " + std::to_string(c.value) + ")"});
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

TEST_F(RtbFrameStep, MonoPortraitTakesTheMetadataEntriesByPosition) {
    // Entry 0 gives the slave's lux index and the numerator of the exposure ratio, entry 1 the
    // master's and the denominator, whichever of them names the master camera.
    struct Case {
        const char* what;
        int32_t masterOfEntry0;  // masterCameraId of entry 0 (its cameraId is 0)
        float lux0, lux1;
        double slaveLux, masterLux;
        const char* luxRatio;
    } const cases[] = {
        {"entry 0 is the master camera", 0, 300.0f, 150.0f, 300.0, 150.0, "2.00"},
        {"entry 1 is the master camera", 1, 300.0f, 150.0f, 300.0, 150.0, "2.00"},
        {"a master index below 0.1 counts as 1", 0, 300.0f, 0.05f, 300.0, 1.0, "300.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        APSRTBNode* node = started();
        RtbFrame frame(7);
        frame.setParam("mono_portrait", "1");
        auto& e = frame.meta.cameraMetadata;
        e[0].masterCameraId = c.masterOfEntry0;
        e[1].isValid = 1;
        e[1].cameraId = 1;
        e[1].masterCameraId = c.masterOfEntry0;
        e[0].lux = c.lux0;
        e[1].lux = c.lux1;
        e[0].exposureTime = 20000000;  // 2 x 200
        e[0].isoSensitivity = 200;
        e[1].exposureTime = 10000000;  // 1 x 100
        e[1].isoSensitivity = 100;
        frame.writeMeta();
        messages();
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_DOUBLE_EQ(node->m_compare.m_slaveLuxIndex, c.slaveLux);
        EXPECT_DOUBLE_EQ(node->m_compare.m_masterLuxIndex, c.masterLux);
        EXPECT_DOUBLE_EQ(node->m_compare.m_luxRatio, c.slaveLux / c.masterLux);
        bool logged = false;
        const auto lines = messages();
        for (const std::string& l : lines)
            if (l.rfind("skipYuvCmp [1:10]", 0) == 0) logged = l.find("expratio: 4.0,") != std::string::npos;
        EXPECT_TRUE(logged) << "exposure ratio 400 / 100";
        // The first frame is only counted: the comparison figures are still the zeros of a new node.
        EXPECT_TRUE(has(lines, std::string("skipYuvCmp [1:10], YUVCmp Diff: 0.0, 0.0, 0.0, m_hash: 0, m_hist: 0.0, "
                                           "m_meanGray: 0.0, m_masterMean: 0.0, m_slaveMean: 0.0, msg_w: 0, expratio: "
                                           "4.0, luxratio: ") +
                                   c.luxRatio + " 0.00"));
        release();
    }
}

TEST_F(RtbFrameStep, TheImageRecordsDescribeThePaddedBuffers) {
    // Format, width, height, row stride and scanline (bytes 252 to 271 of an image record), as the
    // library receives the master and the slave of a frame with padded rows.
    APSRTBNode* node = started();
    RtbFrame frame(7, kW, kH, false, true, kW + 16);
    // The slave's subject distance comes from the metadata entry at its input position.
    frame.meta.cameraMetadata[0].focusDistCm = 30.9f;
    frame.meta.cameraMetadata[1].isValid = 1;
    frame.meta.cameraMetadata[1].cameraId = 1;
    frame.meta.cameraMetadata[1].focusDistCm = 42.7f;
    frame.writeMeta();
    const int masterFd = camDizBufferGetFd(frame.data.inputImages[0].imageBuffer);
    ASSERT_GT(masterFd, 0);
    standin_journal_clear(kRtbLib);
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    // Every input and the output are locked for CPU access with usage 51.
    for (const auto& image : frame.data.inputImages) EXPECT_EQ(DizHostBuffers::lastLockUsage(image.imageBuffer), 51u);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(frame.data.outputImages[0].imageBuffer), 51u);
    for (const char* name : {"record master ", "record slave "}) {
        SCOPED_TRACE(name);
        const auto lines = journalWith(name);
        ASSERT_FALSE(lines.empty());
        const std::string hex = lines.front().substr(lines.front().rfind(' ') + 1);
        auto word = [&](size_t offset) {
            uint32_t v = 0;
            for (int b = 3; b >= 0; --b) v = (v << 8) | uint32_t(std::stoul(hex.substr(2 * (offset + b), 2), nullptr, 16));
            return int32_t(v);
        };
        EXPECT_EQ(word(252), 0) << "format";
        EXPECT_EQ(word(256), kW);
        EXPECT_EQ(word(260), kH);
        EXPECT_EQ(word(264), kW + 16) << "stride";
        EXPECT_EQ(word(268), kH) << "scanline";
        const bool master = std::string(name) == "record master ";
        EXPECT_EQ(word(296), master ? masterFd : 0) << "fd, master only";
        if (!master) EXPECT_EQ(word(248), 42) << "object distance";
    }
}

TEST_F(RtbFrameStep, TheEffectIsLoggedBeforeAndAroundTheTimestampedCall) {
    APSRTBNode* node = started();
    node->m_lastBokehMsg = 1;
    RtbFrame frame(7, kW, kH, false, true, kW + 16);
    messages();
    standin_journal_clear(kRtbLib);
    ASSERT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_EQ(journalWith("rtbSetDepthMapSize("), std::vector<std::string>{"rtbSetDepthMapSize(ptr, 480, 320)"});
    std::vector<std::string> effect;
    for (const std::string& l : messages())
        if (l.find("rtbdvAridoEffect") != std::string::npos) effect.push_back(l);
    // The frame's identity, 1000 + its number.
    EXPECT_EQ(effect, (std::vector<std::string>{"rtbdvAridoEffect process", "before rtbdvAridoEffect, identity: 1007",
                                                "after rtbdvAridoEffect, identity: 1007"}));
}

// A library without the timestamped effect renders through the plain one, master then output.
TEST_F(RtbFrameStep, WithoutTheTimestampedEntryThePlainEffectRenders) {
    root->useVariant("rtb-plaineffect", kRtbFile);
    loadRtbTuning();
    APSRTBNode* node = started();
    node->m_lastBokehMsg = 1;
    node->m_filterMeteDataFrameNumber = 11;
    RtbFrame frame(7, kW, kH);
    const auto master = frame.luma(0), slave = frame.luma(1);
    standin_journal_clear(kRtbLib);
    ASSERT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_EQ(frame.data.processDataResult.previewResult.result, 1);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect("), 1u);
    expectShows(Shows::Effect, frame.luma(-1), master, slave, kW, kH);
    EXPECT_EQ(frame.luma(0), master);  // the master is only read
    release();
    root->restore(kRtbFile);
}

// Without an output image the effect is not asked for; the depth map still is.
TEST_F(RtbFrameStep, AFrameWithoutAnOutputGetsNoEffect) {
    loadRtbTuning();
    APSRTBNode* node = started();
    node->m_lastBokehMsg = 1;
    node->m_filterMeteDataFrameNumber = 11;
    RtbFrame frame(7, kW, kH);
    void* const output = frame.data.outputImages[0].imageBuffer;
    frame.data.outputImages[0].imageBuffer = nullptr;
    standin_journal_clear(kRtbLib);
    messages();
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    frame.data.outputImages[0].imageBuffer = output;
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbCalcDepthMap("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffectTimeStamp("), 0u);
    const auto lines = messages();
    EXPECT_FALSE(has(lines, "rtbdvAridoEffect process"));
    release();
}

// A master input whose lock fails gives the frame no master planes: the copy of an uninitialised
// node finds no source instead of taking the previous frame's master.
TEST_F(RtbFrameStep, AMasterThatFailsToLockLeavesNoPlanesToCopy) {
    APSRTBNode* node = started();
    RtbFrame first(7, kW, kH);
    EXPECT_EQ(node->doProcess(&first.data), 0);
    node->m_rtbInitialized = 0;
    RtbFrame frame(8, kW, kH);
    messages();
    DizHostBuffers::failNthLock(1);  // input 0, the master, is locked first
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    DizHostBuffers::failNthLock(0);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "addr is NULL"));
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("pDst: ", 0), std::string::npos) << l;
    release();
}

// A frame without input images is handled, not dropped: there is no master entry to ask.
TEST_F(RtbFrameStep, AFrameWithoutInputsIsHandled) {
    APSRTBNode* node = started();
    RtbFrame frame(7, kW, kH);
    auto inputs = std::move(frame.data.inputImages);
    frame.data.inputImages = {};
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_FALSE(pipeline.wasDropped(&frame.data));
    EXPECT_EQ(DizHostBuffers::lockCount(frame.data.outputImages[0].imageBuffer), 0);
    frame.data.inputImages = std::move(inputs);
    release();
}

TEST_F(RtbFrameStep, ThreeInputsAreRefusedBeforeAnyLock) {
    APSRTBNode* node = started();
    RtbFrame frame(1);
    frame.addInput(DIZ_FMT_NV21, kW, kH, 2);
    EXPECT_EQ(node->doProcess(&frame.data), -22);
    EXPECT_TRUE(has(messages(), "imput img number 3 exceed NUM_PHYSICAL_CAMERAS!"));
    for (const auto& in : frame.data.inputImages) EXPECT_EQ(DizHostBuffers::totalLocks(in.imageBuffer), 0);
    EXPECT_EQ(pipeline.deliveries(&frame.data), 0);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_TRUE(has(messages(), "input param is NULL, should not happen!"));
}

// The still-capture drop test: a still intent with a bracket mode of 2, 3, 4 or 13, unless a
// quick JPEG without exposure compensation.
TEST_F(RtbFrameStep, StillCapturesOfABracketModeAreDropped) {
    struct Case {
        const char* name;
        int intent;  // -1: no tag
        int32_t bracket;
        bool quickJpeg;
        int ev;  // -100: no tag
        bool dropped;
    } const cases[] = {
        {"bracket 3", ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE, 3, false, -100, true},
        {"bracket 13", ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE, 13, false, 0, true},
        {"bracket 5", ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE, 5, false, 0, false},
        {"bracket 0", ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE, 0, false, 0, false},
        {"quick JPEG without compensation", ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE, 3, true, 0, false},
        {"quick JPEG without the tag", ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE, 3, true, -100, false},
        {"quick JPEG with compensation", ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE, 4, true, -2, true},
        {"preview intent", ANDROID_CONTROL_CAPTURE_INTENT_PREVIEW, 3, false, 0, false},
        {"no intent", -1, 3, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APSRTBNode node;
        node.m_bracketmode = c.bracket;
        node.m_quickJpeg = c.quickJpeg ? 1 : 0;
        RtbFrame frame(9, 80, 48, false, true, 96);
        if (c.intent >= 0) frame.setAndroidTag(0, ANDROID_CONTROL_CAPTURE_INTENT, std::vector<uint8_t>{uint8_t(c.intent)});
        if (c.ev != -100) frame.setAndroidTag(0, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, std::vector<int32_t>{c.ev});
        messages();
        EXPECT_EQ(node.skipFrame(&frame.data), c.dropped);
        const auto lines = messages();
        EXPECT_EQ(has(lines, "captureIntent 2 m_bracketmode " + std::to_string(c.bracket)), c.dropped);
        EXPECT_EQ(has(lines, "get capture intent fail"), c.intent < 0);
        EXPECT_EQ(has(lines, "get ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION fail"), c.ev == -100);
    }
}

TEST_F(RtbFrameStep, FourMovingFramesBypassAndFourStillFramesReturn) {
    APSRTBNode* node = started();
    // A jump of 2 (200 after scaling) is over the threshold of 60: frames 1 to 4 move.
    const float samples[] = {0, 2, 0, 2, 0, 0, 0, 0, 0};
    const bool bypass[] = {false, false, false, false, true, true, true, true, false};
    const int jumpX[] = {0, 200, 200, 200, 200, 0, 0, 0, 0};
    for (size_t i = 0; i < 9; ++i) {
        RtbFrame frame(int32_t(10 + i));
        // z stays at 0.25: its step shows only on the first frame.
        float v[3] = {samples[i], 0, 0.25f};
        frame.data.pParamsHolder->setArray<float>("accelerometer_data", v, 3);
        messages();
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.luma(-1) == frame.luma(0), bypass[i]) << i;
        const std::string line = "acc offset abs_x(" + std::to_string(jumpX[i]) + "), abs_y(0), abs_z(" +
                                 (i == 0 ? "25" : "0") + ")\n";
        EXPECT_TRUE(has(messages(), line)) << line;
    }
}

// The motion test on its own: a step must exceed the threshold (60 by default), the flag turns on
// the fourth frame of the other kind and that kind's counter starts again; fewer than three
// values decide nothing.
TEST_F(RtbFrameStep, MotionSamplesDecideTheMovingFlag) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> samples;  // x, y, z of each frame (x only moves)
        bool moving;
        int32_t movingCount, stillCount;
        uint32_t prevX;
    } const cases[] = {
        {"steps of exactly the threshold", {{0.6f, 0, 0}, {0, 0, 0}, {0.6f, 0, 0}, {0, 0, 0}}, false, 0, 0, 0},
        {"three steps over it", {{2, 0, 0}, {0, 0, 0}, {2, 0, 0}}, false, 3, 0, 200},
        {"four steps over it", {{2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}}, true, 0, 0, 0},
        {"a still frame after four steps", {{2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}}, true, 0, 1, 0},
        {"two values only", {{2, 0}}, false, 0, 0, 0},
        {"a steady tilt is still after its first step", {{2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}}, false, 0, 0,
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APSRTBNode node;
        bool result = false;
        for (std::vector<float> v : c.samples) {
            RtbFrame frame(3);
            frame.data.pParamsHolder->setArray<float>("accelerometer_data", v.data(), int(v.size()));
            result = node.skipProcessInMoving(&frame.data);
        }
        EXPECT_EQ(result, c.moving);
        EXPECT_EQ(node.m_moving, c.moving ? 1 : 0);
        EXPECT_EQ(node.m_movingCount, c.movingCount);
        EXPECT_EQ(node.m_stillCount, c.stillCount);
        EXPECT_EQ(node.m_prevAccel[0], c.prevX);
    }
}

// The fallback-change flag is 0 at load: the first frame step of the process, before any init,
// finds it clear. Run in a process of its own (ctest runs each test alone).
TEST_F(RtbFrameStep, TheFallbackFlagIsClearAtLoad) {
    APSRTBNode* node = make();
    RtbFrame frame(5);
    pipeline.forget(&frame.data);
    frame.setParam("portrait_3x_fallback", "1");
    messages();
    node->doProcess(&frame.data);
    size_t entries = 0;
    for (const std::string& m : messages()) entries += framedBy(m, "E frame number:5, identity: ", "fallbackStatus[1,0]") ? 1 : 0;
    EXPECT_EQ(entries, 1u);
    android::g_rtbFallbackChanged = 0;
}

// A change of the 3x fallback re-creates the instance once, and only in operation mode 32784.
TEST_F(RtbFrameStep, AFallbackChangeReinitsInTwoTimesModeOnly) {
    loadRtbTuning();
    APSRTBNode* node = started();
    struct Step {
        const char* mode;  // "operation_mode" (nullptr: absent)
        const char* fallback;
        size_t reinits;    // rtbdeInitialize calls so far
        uint8_t flag;      // the fallback-change flag after the frame
    } const steps[] = {
        {"32784", "1", 1, 1},
        {"32784", "1", 1, 1},
        {nullptr, "0", 1, 0},
        {"32785", "1", 1, 1},
        {"32784", "0", 2, 0},
    };
    standin_journal_clear(kRtbLib);
    int32_t number = 20;
    uint8_t before = android::g_rtbFallbackChanged;
    for (const Step& s : steps) {
        SCOPED_TRACE(number);
        RtbFrame frame(number);
        pipeline.forget(&frame.data);
        if (s.mode != nullptr) frame.setParam("operation_mode", s.mode);
        frame.setParam("portrait_3x_fallback", s.fallback);
        messages();
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        // The entry line gives the frame's fallback and the change flag as the frame found it.
        const std::string head = "E frame number:" + std::to_string(number) + ", identity: ";
        const std::string tail = "fallbackStatus[" + std::string(s.fallback) + "," + std::to_string(before) + "]";
        size_t entries = 0;
        for (const std::string& m : messages()) entries += framedBy(m, head, tail) ? 1 : 0;
        EXPECT_EQ(entries, 1u) << head << "..." << tail;
        EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdeInitialize("), s.reinits);
        EXPECT_EQ(android::g_rtbFallbackChanged, s.flag);
        before = s.flag;
        ++number;
    }
    android::g_rtbFallbackChanged = 0;
}

// The effect call's intensity: 1 to 100 stand, anything else takes the default (100, or the
// debug property); the effect's confidence is kept, and the next frame starts at 0.
TEST_F(RtbFrameStep, BlurIntensityOutsideItsRangeTakesTheDefault) {
    struct Case {
        int32_t intensity;
        const char* property;  // "cam.diz.bokeh.blur_preview"
        int32_t used;
    } const cases[] = {{1, nullptr, 1}, {100, nullptr, 100}, {0, nullptr, 100}, {101, nullptr, 100}, {0, "40", 40}};
    loadRtbTuning();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        dizandroid::clearProperties();
        if (c.property != nullptr) dizandroid::setProperty("cam.diz.bokeh.blur_preview", c.property);
        APSRTBNode* node = started();
        node->m_params.blurIntensity = c.intensity;
        node->m_lastConfidence = -5;
        messages();
        EXPECT_EQ(node->doRTBProcess(&node->m_params), 0);
        const auto lines = messages();
        EXPECT_EQ(node->m_params.blurIntensity, c.used);
        EXPECT_TRUE(has(lines, "blurIntensity:" + std::to_string(c.used)));
        EXPECT_EQ(has(lines, "blurIntensity: " + std::to_string(c.intensity) + " is invalid, use default value: " +
                                 std::to_string(c.used)),
                  c.used != c.intensity);
        EXPECT_EQ(node->m_lastConfidence, node->m_confidence);
        node->m_confidence = 100;
        RtbFrame bypass(30);
        pipeline.forget(&bypass.data);
        bypass.setParam("thermal_algo_mask", "8");
        EXPECT_EQ(node->doProcess(&bypass.data), 0);
        EXPECT_EQ(node->m_confidence, 0);
        release();
    }
}

// Mono frames: the first ten are only counted, the count then stays at ten.
TEST_F(RtbFrameStep, MonoFramesCountToTen) {
    loadRtbTuning();
    APSRTBNode* node = started();
    for (int32_t i = 1; i <= 12; ++i) {
        RtbFrame frame(i);
        pipeline.forget(&frame.data);
        frame.setParam("mono_portrait", "1");
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(node->m_monoCompareCount, std::min(i, 10)) << i;
        if (i <= 10) EXPECT_EQ(frame.data.processDataResult.previewResult.result, 0) << i;
    }
}

// Preview switch 2 shows the slave only while the frame has one: the slave record is cleared
// before each frame fills it.
TEST_F(RtbFrameStep, TheSlaveSwitchNeedsTheFramesSlave) {
    dizandroid::setProperty("cam.diz.preview_switch", "2");
    loadRtbTuning();
    APSRTBNode* node = started();
    RtbFrame both(40);
    pipeline.forget(&both.data);
    messages();
    EXPECT_EQ(node->doProcess(&both.data), 0);
    const std::string slaveLine = "spreview switch, copy slave to output, m_slaveIndex:1";
    auto slaveCopied = [&](const std::vector<std::string>& lines) {
        for (const std::string& l : lines)
            if (l.rfind(slaveLine, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(slaveCopied(messages()));
    RtbFrame masterOnly(41);
    pipeline.forget(&masterOnly.data);
    auto kept = masterOnly.data.inputImages;
    masterOnly.data.inputImages.resize(1);
    EXPECT_EQ(node->doProcess(&masterOnly.data), 0);
    masterOnly.data.inputImages = kept;
    EXPECT_FALSE(slaveCopied(messages()));
    EXPECT_EQ(node->m_params.slave.pY, nullptr);
}

// The mono path's low-light state against the trigger pair: above the high value it is on, above
// the low value it keeps the previous state, otherwise off; on, it turns covered into low light.
TEST_F(RtbFrameStep, MonoLowLightStateOfTheGain) {
    struct Case {
        float gain;
        int32_t previous, message, filter;
        int32_t state, after;
    } const cases[] = {
        {6001, 0, 7, 0, 1, 4}, {6000, 0, 7, 0, 0, 7}, {5801, 1, 7, 0, 1, 4}, {5801, 0, 7, 0, 0, 7},
        {5800, 1, 7, 0, 0, 7}, {6001, 0, 1, 0, 1, 1}, {6001, 0, 1, 1, 1, 4}, {5000, 0, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gain) + " " + std::to_string(c.previous));
        APSRTBNode node;
        node.rtbLowLightTriggerIso[0] = 6000;
        node.rtbLowLightTriggerIso[1] = 5800;
        node.m_params.master.freal_gain = c.gain;
        node.m_preLowlightState = c.previous;
        node.m_currentMsg = c.message;
        node.m_lowLightFilterPortrait = c.filter;
        node.monoLowLight();
        EXPECT_EQ(node.m_lowLightState, c.state);
        EXPECT_EQ(node.m_preLowlightState, c.state);
        EXPECT_EQ(node.m_currentMsg, c.after);
    }
}

TEST_F(RtbFrameStep, CopyImageStaysInsideTheDestination) {
    APSRTBNode* node = make();
    struct Case {
        int dStride, dScan, sStride, sScan;
    } const cases[] = {{64, 48, 64, 48}, {64, 48, 64, 96}, {64, 48, 128, 48}, {128, 48, 64, 48}, {64, 48, 128, 1},
                       {64, 48, 128, 2}, {64, 48, 128, 0}, {64, 48, 64, 0}};
    for (const Case& c : cases) {
        // Luma 7, chroma (behind stride x scanline) 9, then a row of 9 past the image.
        std::vector<uint8_t> src(size_t(c.sStride) * c.sScan * 3 / 2 + size_t(c.sStride), 9);
        std::fill_n(src.begin(), size_t(c.sStride) * c.sScan, 7);
        std::vector<uint8_t> dst(size_t(c.dStride) * c.dScan * 3 / 2 + 16, 0);
        image_data_t d{}, s{};
        d.stride = c.dStride;
        d.scanline = c.dScan;
        d.pY = dst.data();
        s.stride = c.sStride;
        s.scanline = c.sScan;
        s.pY = src.data();
        messages();
        EXPECT_EQ(node->copyImage(&d, &s), 0);
        EXPECT_TRUE(has(messages(), "pDst: " + addressText(dst.data()) + ", pSrc: " + addressText(src.data()) +
                                        ", dst stride x scanline: " + std::to_string(c.dStride) + " x " +
                                        std::to_string(c.dScan) + ", src stride x scanline: " +
                                        std::to_string(c.sStride) + " x " + std::to_string(c.sScan)));
        // The guard bytes past stride x scanline x 3/2 stay untouched.
        for (size_t i = size_t(c.dStride) * c.dScan * 3 / 2; i < dst.size(); ++i) ASSERT_EQ(dst[i], 0) << c.sScan;
        // A source of no rows gives no luma row.
        EXPECT_EQ(dst[0], c.sScan >= 1 ? 7 : 0) << c.sScan;
        // Different strides copy chroma rows only from a source of two or more rows.
        EXPECT_EQ(dst[size_t(c.dStride) * c.dScan], c.sScan >= 2 ? 9 : 0) << c.sScan;
        if (c.dStride == c.sStride) {
            // Equal strides: the rows both hold of luma, then half as many chroma rows, whole.
            const size_t rows = size_t(std::min(c.dScan, c.sScan)), luma = size_t(c.dStride) * c.dScan;
            for (size_t i = 0; i < rows * size_t(c.dStride); ++i) ASSERT_EQ(dst[i], 7) << i;
            for (size_t i = 0; i < rows / 2 * size_t(c.dStride); ++i) ASSERT_EQ(dst[luma + i], 9) << i;
        }
    }
    image_data_t empty{};
    EXPECT_EQ(node->copyImage(&empty, &empty), -22);
    EXPECT_TRUE(has(messages(), "addr is NULL"));
}

}  // namespace

// The process time is the host clock's end minus start: a clock that moves 40 ms with the
// library's effect call gives 40 ms.
TEST_F(RtbFrameStep, TheProcessTimeIsEndMinusStart) {
    struct EffectClock {
        EffectClock() {
            android::setPresentTimeClock([]() -> int64_t {
                return 1000 + 40 * int64_t(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffectTimeStamp"));
            });
        }
        ~EffectClock() { android::setPresentTimeClock(nullptr); }
    } clock;
    loadRtbTuning();
    APSRTBNode* node = started();
    node->m_lastBokehMsg = 1;
    node->m_filterMeteDataFrameNumber = 11;
    RtbFrame frame(7, kW, kH, false);
    messages();
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffectTimeStamp"), 1u);
    EXPECT_TRUE(has(messages(), "rtb process time: 40 ms, frame number:7"));
    release();
}
