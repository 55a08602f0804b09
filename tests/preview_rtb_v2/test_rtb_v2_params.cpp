// The generation-2 node's tuning rows by mode, the face-size pairs and the per-frame re-read test.
#include <algorithm>
#include <cstdio>

#include "RtbV2Fixture.h"

namespace {

using android::APSRTBNodeV2;

class RtbV2Params : public RtbV2Test {};

// Entry i of the tuning holds 1000 + i, so a row shows where it starts.
void loadCountingTuning(size_t count) {
    std::vector<int32_t> t(count);
    for (size_t i = 0; i < count; ++i) t[i] = int32_t(1000 + i);
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", t);
}

// The logged row of a counting tuning: entries 0 to 5 and 10 to 20 of the row starting at value
// first (all zeros when first is 0).
std::string countingRowLine(int32_t first) {
    std::string line = "rtbParams: ";
    for (int32_t k : {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
        if (k != 0) line += ", ";
        line += std::to_string(first == 0 ? 0 : first + k);
    }
    return line;
}

TEST_F(RtbV2Params, RowsOfTheMode) {
    struct Case {
        const char* what;
        size_t tuningSize;
        int32_t mode;  // 0: unset
        int32_t cameraId;
        bool mainMenu;
        bool fallback6x;
        int32_t rtb0;       // rtbParams[0], 0 when the row reads zeros
        int32_t override0;  // override block entry 0
        uint8_t izoom;
        const char* faces;  // tuning entries 65 and 66, the main-menu mark
    } const cases[] = {
        {"default", 326, 0, 0, false, false, 1000, 1069, 0,
         "1065. focusDistanceThresholdRisingFace:1066, isMainMenuCamera:0"},
        {"front", 326, 0, 1, false, false, 1021, 1080, 0,
         "1065. focusDistanceThresholdRisingFace:1066, isMainMenuCamera:0"},
        {"2x beats front", 326, 32784, 1, false, false, 1042, 1091, 0,
         "1065. focusDistanceThresholdRisingFace:1066, isMainMenuCamera:0"},
        {"izoom main menu", 326, 32816, 0, true, false, 1102, 1123, 1,
         "1065. focusDistanceThresholdRisingFace:1066, isMainMenuCamera:1"},
        {"izoom elsewhere", 326, 32816, 0, false, false, 1000, 1069, 1,
         "1065. focusDistanceThresholdRisingFace:1066, isMainMenuCamera:0"},
        {"6x", 326, 32817, 0, false, false, 1134, 1155, 0,
         "1065. focusDistanceThresholdRisingFace:1066, isMainMenuCamera:0"},
        {"6x fallback", 326, 32817, 0, false, true, 1262, 1283, 0,
         "1065. focusDistanceThresholdRisingFace:1066, isMainMenuCamera:0"},
        {"short tuning", 100, 0, 0, true, false, 1000, 1069, 0,
         "1065. focusDistanceThresholdRisingFace:1066, isMainMenuCamera:1"},
        {"short tuning, fallback", 100, 0, 0, false, true, 0, 0, 0,
         "1065. focusDistanceThresholdRisingFace:1066, isMainMenuCamera:0"},
        {"too long", 400, 0, 0, false, false, 0, 0, 0, "0. focusDistanceThresholdRisingFace:0, isMainMenuCamera:0"},
        {"one too many", 327, 0, 0, false, false, 0, 0, 0, "0. focusDistanceThresholdRisingFace:0, isMainMenuCamera:0"},
    };
    APSRTBNodeV2* node = make();
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        loadCountingTuning(c.tuningSize);
        RtbFrame frame(0);
        frame.data.cameraId = c.cameraId;
        if (c.mode != 0) frame.setParam("operation_mode", std::to_string(c.mode));
        if (c.mainMenu) frame.setParam("is_from_main_menu_app", "1");
        if (c.fallback6x) frame.setParam("portrait_6x_fallback", "1");
        node->parseRtbParams(&frame.data);
        EXPECT_EQ(android::g_rtbParams[0], c.rtb0) << c.what;
        EXPECT_EQ(android::g_rtbImageOverride[0], c.override0) << c.what;
        EXPECT_EQ(node->m_isIzoomMode, c.izoom) << c.what;
        EXPECT_EQ(node->m_initMode, c.rtb0) << c.what;
        const auto lines = messages();
        EXPECT_EQ(has(lines, "rtb json para get failed !!!"), c.tuningSize > 326) << c.what;
        EXPECT_TRUE(has(lines, countingRowLine(c.rtb0))) << c.what;
        EXPECT_TRUE(has(lines, std::string("focusDistanceThresholdFallingFace:") + c.faces)) << c.what;
    }
}

TEST_F(RtbV2Params, ThresholdsAndFaceSizePairs) {
    std::vector<int32_t> t(326, 0);
    t[6] = 410, t[7] = 31, t[8] = 6100, t[9] = 5500;  // default row
    t[1] = 7, t[3] = 3, t[4] = 9, t[5] = 25;
    t[63] = 250, t[64] = 4, t[65] = 60, t[66] = 66, t[67] = 12, t[68] = -3;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", t);
    APSRTBNodeV2* node = make();
    {
        RtbFrame frame(0);
        node->parseRtbParams(&frame.data);
        EXPECT_EQ(node->rtbDistanceThres[0], 410);
        EXPECT_EQ(node->rtbDistanceThres[1], 31);
        EXPECT_EQ(node->rtbLowLightTriggerIso[0], 6100);
        EXPECT_EQ(node->rtbLowLightTriggerIso[1], 5500);
        EXPECT_FLOAT_EQ(node->m_coveredLuxThresh, 2.5f);
        EXPECT_EQ(node->m_calibType, 4);
        EXPECT_EQ(node->m_blurSlope, 12);
        EXPECT_EQ(node->m_blurIntercept, -3);
        EXPECT_EQ(node->m_paramsV2.flag1, 1);
        EXPECT_EQ(node->m_paramsV2.flag2, 0);
        EXPECT_EQ(node->m_paramsV2.value3, 3);
        EXPECT_EQ(node->m_paramsV2.value4, 9);
        EXPECT_FLOAT_EQ(node->m_paramsV2.value5, 2.5f);
        // No face-size array: the tuning's entries.
        EXPECT_EQ(node->focusDistanceThresholdFallingFace, 60);
        EXPECT_EQ(node->focusDistanceThresholdRisingFace, 66);
        const auto lines = messages();
        EXPECT_TRUE(has(lines, "rtbParams: 0, 7, 0, 3, 9, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"));
        EXPECT_TRUE(has(lines, "rtbDistanceThres: [410, 31], rtbLowLightTriggerIso: [6100, 5500], m_blurSlope: 12. "
                               "m_blurIntercept: -3"));
        EXPECT_TRUE(has(lines, "focusDistanceThresholdFallingFace:60. focusDistanceThresholdRisingFace:66, "
                               "isMainMenuCamera:0"));
        EXPECT_TRUE(has(lines, "'com.tavro.rtb.facesize.distance.threshold' json para get failed !!!"));
    }
    struct Case {
        size_t count;
        int32_t mode;
        int32_t falling, rising;
    } const cases[] = {
        {10, 32785, 1, 2}, {10, 32784, 5, 6}, {10, 32816, 3, 4}, {10, 32817, 7, 8},
        {2, 32784, 76, 80},  // pairs past the array keep 76, 80
        {11, 32785, 60, 66}, // too long: the tuning's entries stand
    };
    for (const Case& c : cases) {
        std::vector<int32_t> pairs(c.count);
        for (size_t i = 0; i < c.count; ++i) pairs[i] = int32_t(i + 1);
        DIZJsonParser::setJsonInts("com.tavro.rtb.facesize.distance.threshold", pairs);
        RtbFrame frame(0);
        frame.setParam("operation_mode", std::to_string(c.mode));
        node->parseRtbParams(&frame.data);
        EXPECT_EQ(node->focusDistanceThresholdFallingFace, c.falling) << c.count << " " << c.mode;
        EXPECT_EQ(node->focusDistanceThresholdRisingFace, c.rising) << c.count << " " << c.mode;
        // The pair picked, when the array is read.
        const std::string pair = "focusDistanceThresholdFallingFace:" + std::to_string(c.falling) +
                                 ". focusDistanceThresholdRisingFace:" + std::to_string(c.rising);
        const auto lines = messages();
        EXPECT_EQ(has(lines, pair), c.count <= 10) << c.count << " " << c.mode;
        EXPECT_TRUE(has(lines, pair + ", isMainMenuCamera:0")) << c.count << " " << c.mode;
    }
}

TEST_F(RtbV2Params, ReReadOnIzoomAndFallbackChanges) {
    struct Case {
        uint8_t izoomMode;      // rows in use
        int32_t mode;
        uint8_t lastFallback;   // g_fallbackStatus
        bool fallback;          // this frame's
        bool reread;
    } const cases[] = {
        {0, 32785, 0, false, false}, {0, 32816, 0, false, true},  {1, 32816, 0, false, false},
        {1, 32785, 0, false, true},  {1, 32784, 0, false, false}, {0, 32817, 0, true, true},
        {0, 32817, 1, true, false},  {0, 32785, 0, true, false},
    };
    APSRTBNodeV2* node = make();
    for (const Case& c : cases) {
        RtbFrame frame(0);
        frame.setParam("operation_mode", std::to_string(c.mode));
        if (c.fallback) frame.setParam("portrait_6x_fallback", "1");
        node->m_isIzoomMode = c.izoomMode;
        android::g_fallbackStatus = c.lastFallback;
        messages();
        EXPECT_EQ(node->isNeedUpdParams(&frame.data), c.reread) << int(c.izoomMode) << " " << c.mode;
        const std::string line = "fallbackStatus[" + std::to_string(c.fallback ? 1 : 0) + ", " +
                                 std::to_string(c.lastFallback) + "], m_isIzoomMode: " + std::to_string(c.izoomMode) +
                                 ", bokehOperationMode: " + std::to_string(c.mode);
        EXPECT_TRUE(has(messages(), line)) << line;
    }
    android::g_fallbackStatus = 0;
}

TEST_F(RtbV2Params, InitReadsTheNodeSwitches) {
    DIZJsonParser::setJsonInts("com.tavro.diz.rtb.bindCpuCores", {255});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.lowlight.rtbmsg.thresh", {11, 22, 33, 0, 0, 0, 0});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.skipFrameNum", {4});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.lowlight.filter.portrait", {1, 2});  // one value only
    DIZJsonParser::setJsonInts("com.tavro.diz.rtb.priority", {3});
    APSRTBNodeV2* node = make();
    RtbFrame frame(0);
    android::DIZCmdThread::clearJournal();
    android::g_fallbackStatus = 1;
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(android::g_fallbackStatus, 0);  // the frame has no 6x fallback
    EXPECT_EQ(node->m_frameNeedToSkip, 4);
    EXPECT_EQ(node->m_lowLightRtbMsgThresh, 0);
    EXPECT_EQ(node->m_lowLightFilterPortrait, 0);
    const auto logged = log.take();
    // The priority line carries the node's own tag.
    const auto rtbInfo = NodeLogSwitch::messages(logged, "INFO", "ALGO_RTB");
    EXPECT_EQ(std::count(rtbInfo.begin(), rtbInfo.end(), "rtb thread priority: 3"), 1);
    std::vector<std::string> lines;
    for (const LogLine& l : logged) lines.push_back(NodeLogSwitch::message(l.text));
    EXPECT_TRUE(has(lines, "lowlight.rtbmsg.thresh get failed !!!"));
    EXPECT_TRUE(has(lines, "lowlight.filter.portrait get failed !!!"));
    EXPECT_TRUE(has(lines, "Need to skip frame, m_frameNeedToSkip is 4"));
    const auto calls = android::DIZCmdThread::journal();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& l) { return l.rfind("setPriority(3) ", 0) == 0; }),
              1);
    for (const std::string& l : calls) EXPECT_NE(l.rfind("bindCpuCores(", 0), 0u) << l;
    node->doUninit(&frame.data);
    // Camera id 2 is not the front camera; mode 0x8030 is the 2x in-sensor zoom. Uninit clears
    // the zoom and 6x-fallback states.
    struct Case {
        int32_t cameraId;
        int32_t mode;
        int32_t thresh;
        bool fallback6x;
        uint8_t izoom;
    } const cases[] = {{0, 32785, 11, false, 0}, {1, 32785, 22, false, 0}, {1, 32784, 33, false, 0},
                       {2, 32785, 11, false, 0}, {0, 32816, 11, true, 1}};
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.lowlight.rtbmsg.thresh", {11, 22, 33, 0, 0, 0, 0, 0});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.lowlight.filter.portrait", {1});
    DIZJsonParser::setJsonInts("com.tavro.diz.rtb.moving.acce.threshold", {37});
    // The cores the test already runs on; 255 is never bound, so then seven of them.
    const int running = android::DIZCmdThread::getCpuCores();
    const int cores = running != 255 ? running : 127;
    DIZJsonParser::setJsonInts("com.tavro.diz.rtb.bindCpuCores", {cores});
    for (const Case& c : cases) {
        RtbFrame f(0);
        f.data.cameraId = c.cameraId;
        f.setParam("operation_mode", std::to_string(c.mode));
        if (c.fallback6x) f.setParam("portrait_6x_fallback", "1");
        android::DIZCmdThread::clearJournal();
        node->doInit(&f.data);
        char bound[32];
        std::snprintf(bound, sizeof(bound), "bindCpuCores(0x%x) ", cores);
        const auto& journal = android::DIZCmdThread::journal();
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                [&](const std::string& l) { return l.rfind(bound, 0) == 0; }),
                  1);
        EXPECT_EQ(node->m_lowLightRtbMsgThresh, c.thresh) << c.cameraId << " " << c.mode;
        EXPECT_EQ(node->m_lowLightFilterPortrait, 1);
        EXPECT_EQ(android::g_fallbackStatus, c.fallback6x ? 1 : 0);
        EXPECT_EQ(node->m_isIzoomMode, c.izoom);
        EXPECT_EQ(node->m_acceThreshold, 37);
        const auto init = messages();
        EXPECT_TRUE(has(init, "m_lowLightRtbMsgThresh: " + std::to_string(c.thresh)));
        EXPECT_TRUE(has(init, "DIZ RTB acce threshold: 37"));
        EXPECT_TRUE(has(init, "DIZ RTB doProcess bindCpuMask: " + std::to_string(cores)));
        EXPECT_FALSE(has(init, "lowlight.filter.portrait get failed !!!"));
        node->doUninit(&f.data);
        EXPECT_EQ(android::g_fallbackStatus, 0);
        EXPECT_EQ(node->m_isIzoomMode, 0);
    }
    android::DIZCmdThread::bindCpuCores(running);
}

// The 2x in-sensor zoom test of both generations: generation 2 reads only the result list of
// sensor modes, generation 0 falls back to the plain list.
TEST_F(RtbV2Params, SensorZoomOfBothGenerations) {
    struct Case {
        const char* name;
        int mode;
        const char* zoom;
        bool inputs;
        std::vector<int32_t> result, plain;  // sensor-mode lists (empty: absent)
        int32_t camera;
        bool gen0, gen2;
    } const cases[] = {
        {"0x8030 whatever the zoom", 32816, "1.0", true, {}, {}, 0, true, true},
        {"0x8030 at init", 32816, "1.0", false, {}, {}, 0, true, true},
        {"init zoomed to 2", 32785, "2.0", false, {}, {}, 0, true, true},
        {"init zoomed to 1.5", 32785, "1.5", false, {}, {}, 0, false, false},
        {"init without a zoom is 1.0", 32785, nullptr, false, {}, {}, 0, false, false},
        {"a frame needs the sensor mode", 32785, "2.0", true, {}, {}, 0, false, false},
        {"result mode 5", 32785, "1.0", true, {0, 5}, {}, 1, true, true},
        {"result mode 2", 32785, "1.0", true, {2, 7}, {}, 0, false, false},
        {"result mode 7", 32785, "1.0", true, {0, 7}, {}, 1, true, true},
        {"the result list wins", 32785, "1.0", true, {0, 0}, {1, 1}, 1, false, false},
        {"plain list only", 32785, "1.0", true, {}, {3, 7}, 1, true, false},
        {"another mode", 32784, "2.0", true, {1, 1}, {}, 0, false, false},
        // A camera past the result list has no mode, whatever lies behind the list.
        {"a camera past the list", 32785, "1.0", true, {0, 0}, {7, 7, 7, 7}, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APSRTBNodeV2 node;
        RtbFrame frame(3);
        frame.setParam("operation_mode", std::to_string(c.mode));
        if (c.zoom != nullptr) frame.setParam("zoom_ratio", c.zoom);
        if (!c.result.empty()) frame.setTag(0, "com.tavro.sensor.mode.list.result", c.result);
        if (!c.plain.empty()) frame.setTag(0, "com.tavro.sensor.mode.list", c.plain);
        frame.data.physicCameraId = c.camera;
        if (!c.inputs) frame.data.inputImages.clear();
        messages();
        EXPECT_EQ(node.isPortrait2xIZOOM(&frame.data), c.gen2);
        const double zoom = c.zoom != nullptr ? std::stod(c.zoom) : 1.0;
        const std::string init = "isInit : 1, zoomRatio:" + std::to_string(zoom) + ", metaAddr is nullptr !";
        const auto lines = messages();
        EXPECT_EQ(has(lines, init), !c.inputs) << init;
        if (c.camera == 2) EXPECT_TRUE(has(lines, "curSensorMode : -1, physicCameraId: 2, list[0, 0, 0, 0]"));
        EXPECT_EQ(static_cast<android::APSRTBNode&>(node).isPortrait2xIZOOM(&frame.data), c.gen0);
    }
    // A frame whose first input carries no metadata.
    APSRTBNodeV2 node;
    RtbFrame frame(4);
    frame.setParam("zoom_ratio", "2.5");
    frame.data.inputImages[0].metadata = nullptr;
    EXPECT_FALSE(node.isPortrait2xIZOOM(&frame.data));
    EXPECT_TRUE(has(messages(), "isInit : 0, zoomRatio:2.500000, metaAddr is nullptr !"));
}

}  // namespace
