// The scene node's configuration from JSON and frame parameters, its enable and accept tests.
#include "asd_fixture.h"

namespace {

using android::ASDFileStatics;

TEST_F(AsdFixture, DefaultsWithoutJsonParameters) {
    auto f = frame(0, grey);
    start(*f);
    auto p = probe();
    EXPECT_EQ(p.skipFrameCnt(), 2);
    EXPECT_EQ(p.hdrFilter(), 1);
    EXPECT_EQ(p.skipResultCnt(), 16);
    EXPECT_TRUE(p.portraitFilter());
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "get defalut value m_portraitFilterEnable: true"), 1u);
    EXPECT_FALSE(p.supportUninit());
    EXPECT_EQ(p.interval(), 1);
    const ASDFileStatics s = android::asdFileStatics();
    EXPECT_EQ(s.noSkipCameraId, -1);
    EXPECT_TRUE(s.supportVDDetection);
    EXPECT_EQ(s.limitTotalMemory, 10000000000LL);
    const float row0[12] = {14, 60, 20, 40, 1600, 0.9f, 0.9f, 0.3f, 0, 0.3f, 0, 1.0f};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(s.hdrParams[0][i], row0[i]) << i;
}

TEST_F(AsdFixture, SceneUpdateListsSetTheFlagOrThePairs) {
    struct Case {
        const char* json;
        bool all;
        std::map<int, int> map;
    } const cases[] = {
        {"[36]", true, {{7, 9}}},          // the flag; the map keeps its entries
        {"[35]", false, {}},               // one value is no pair: emptied
        {"[5, 3, 40, 2]", false, {{5, 3}}},  // scene 40 skipped
        {"[5, 3, 7]", false, {{5, 3}}},    // an odd value left over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        DIZJsonParser::setJsonValue("com.tavro.asd.scene.update.immediately", "[7, 9]");
        auto f = frame(0, grey);
        start(*f);
        DIZJsonParser::setJsonValue("com.tavro.asd.scene.update.immediately", c.json);
        node->parseJsonParams(&f->data);
        EXPECT_EQ(probe().allImmediately(), c.all);
        std::map<int, int> got;
        for (const auto& [scene, pair] : probe().thresholds()) got[scene] = pair.second;
        EXPECT_EQ(got, c.map);
        stop();
    }
}

TEST_F(AsdFixture, GroupPhotoSwitchByCaptureModeFromTheSystemCamera) {
    struct Case {
        const char* list;
        int mode;
        bool system;
        bool enabled;
    } const cases[] = {
        {"[0, 1, 0]", 1, true, true},  {"[0, 1, 0]", 0, true, false}, {"[0, 1, 1]", 4, true, false},
        {"[0, 1, 1]", 1, false, false}, {"[1]", -1, true, false},
    };
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("com.tavro.diz.group.photo.enable", c.list);
        auto f = frame(0, grey);
        f->data.streamKind = c.mode;
        if (c.system) f->setParam("is_from_system_camera", "true");
        start(*f);
        EXPECT_EQ(probe().groupEnabled(), c.enabled) << c.list << " mode " << c.mode;
        stop();
    }
}

TEST_F(AsdFixture, RefusedListsKeepEarlierValues) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[1.0, 2.0, 1.0]");
    DIZJsonParser::setJsonValue("com.tavro.asd.low.memory.params", "[\"5\", \"3000000000\"]");
    auto f = frame(0, grey);
    start(*f);
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[4.0, 4.0]");
    DIZJsonParser::setJsonValue("com.tavro.asd.low.memory.params", "[\"9\"]");
    DIZJsonParser::setJsonValue("com.tavro.diz.params.asd.vdlibneed", "[1.0, 2.0]");
    node->parseJsonParams(&f->data);
    const ASDFileStatics s = android::asdFileStatics();
    EXPECT_FLOAT_EQ(s.motionInterval, 1.0f);
    EXPECT_FLOAT_EQ(s.hdrInterval, 2.0f);
    EXPECT_FLOAT_EQ(s.isVDNewLib, 1.0f);
    EXPECT_EQ(s.lowMemSkipFrameNum, 5);
    EXPECT_EQ(s.lowMemoryThreshold, 3000000000LL);
    EXPECT_FLOAT_EQ(s.hdrParams[0][0], 14.0f);
}

// More than 32 sensor names keep 32; the names stay within their slots.
TEST_F(AsdFixture, SensorNamesAreCappedAndBounded) {
    std::string list = "[";
    for (int i = 0; i < 32; ++i) list += std::string(i ? ", " : "") + "\"sensor" + std::to_string(i) + "\"";
    list += "]";
    DIZJsonParser::setJsonValue("com.tavro.diz.params.asd.vdlibneed.sensorname", list);
    auto f = frame(0, grey);
    start(*f);
    EXPECT_EQ(probe().sensorTypeNum(), 32);
    const ASDFileStatics s = android::asdFileStatics();
    EXPECT_STREQ(s.sensorNames[31], "sensor31");
}

TEST_F(AsdFixture, EnableByCaptureModeAndSceneSwitches) {
    struct Case {
        int mode;
        bool baseEnable;
        int sceneDetect, autoHdr;
        uint8_t sceneMode;
        bool vdSupport;
        bool enabled;
    } const cases[] = {
        {12, true, 1, 0, 0, true, false},   // capture mode 12: never
        {3, true, 0, 0, 0, true, true},     // modes 2 and up: the base answer
        {3, false, 1, 0, 0, true, false},
        {0, true, 1, 0, 0, true, true},     // AI scenes switched on
        {0, true, 0, 0, 18, true, true},    // HDR scene mode
        {0, true, 0, 0, 18, false, false},  // no VD detection
        {1, true, 0, 1, 0, true, true},     // auto HDR
        {0, true, 0, 0, 0, true, false},
        {0, false, 1, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("com.tavro.asd.support.vd.detection", c.vdSupport ? "1" : "0");
        PreviewTestFrame f;
        f.addInput(DIZ_FMT_NV21, 32, 16, 19);
        f.data.streamKind = c.mode;
        f.setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{c.sceneDetect});
        f.setTag(0, "com.tavro.auto.hdr.enable", std::vector<int32_t>{c.autoHdr});
        f.setAndroidTag(0, ANDROID_CONTROL_SCENE_MODE, std::vector<uint8_t>{c.sceneMode});
        start(f);
        node->setEnable(c.baseEnable);
        EXPECT_EQ(node->getEnable(&f.data), c.enabled) << "mode " << c.mode;
        stop();
    }
    PreviewTestFrame off;
    off.addInput(DIZ_FMT_NV21, 32, 16, 19);
    off.setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{1});
    for (const auto& [key, value] : {std::pair{"ai_enhancement_preset_asd_enable", "false"}, {"under_water_status", "1"}}) {
        off.data.pParamsHolder->removeValue("ai_enhancement_preset_asd_enable");
        off.data.pParamsHolder->removeValue("under_water_status");
        off.setParam(key, value);
        start(off);
        EXPECT_FALSE(node->getEnable(&off.data)) << key;
        stop();
    }
}

TEST_F(AsdFixture, LowMemoryDevicesSkipTheFirstFrames) {
    DIZJsonParser::setJsonValue("com.tavro.asd.limit.total.memory.value", "[\"10000000000\"]");
    DIZJsonParser::setJsonValue("com.tavro.asd.low.memory.params", "[\"5\", \"1\"]");
    DIZJsonParser::setJsonValue("com.tavro.asd.noskip.cameraid", "3");
    auto f = frame(0, grey);
    f->setParam("total_memory", "8000000000");
    f->setParam("avai_memory", "0");
    start(*f);
    for (int index : {0, 4, 5}) {
        f->data.frameNumber = index;
        EXPECT_EQ(node->tryProcess(&f->data), index >= 5) << index;
    }
    f->data.frameNumber = 0;
    f->data.cameraId = 3;
    EXPECT_TRUE(node->tryProcess(&f->data));
    EXPECT_TRUE(node->tryProcess(nullptr));
}

TEST_F(AsdFixture, PiControlDecidesTheInitialisation) {
    auto f = frame(0, grey);
    start(*f);
    EXPECT_TRUE(node->isNeedInitASD(&f->data));
    DIZJsonParser::setJsonValue("com.tavro.pi_enable.control.asd", "1");
    for (const auto& [mode, pi, need] : {std::tuple{0, "0", false}, {1, "0", true}, {0, "1", true}}) {
        f->data.streamKind = mode;
        f->setParam("pi_enable", pi);
        EXPECT_EQ(node->isNeedInitASD(&f->data), need) << mode << " " << pi;
    }
}

TEST_F(AsdFixture, VendorMaskByCaptureMode) {
    for (const auto& [mode, superNight, mask] :
         {std::tuple{0, 0, 17}, {13, 0, 17}, {4, 0, 1}, {4, 1, 17}, {9, 0, 16}, {2, 0, 1}}) {
        DIZJsonParser::clearJsonValues();
        if (superNight) DIZJsonParser::setJsonValue("SUPERNIGHT_ASD_ENABLE", "1");
        auto f = frame(0, grey, 48, 32);
        f->data.streamKind = mode;
        start(*f);
        EXPECT_EQ(node->getASDConfig(&f->data), 0);
        const android::ASDConfig& c = probe().config();
        EXPECT_EQ(c.vendorMask, mask) << "mode " << mode;
        EXPECT_EQ(c.width, 48);
        EXPECT_EQ(c.format, DIZ_FMT_NV21);
        stop();
    }
    // Without an input image the frame record's preview size is taken.
    auto f = frame(0, grey, 48, 32);
    start(*f);
    PreviewTestFrame bare(1);
    bare.data.streamGeometry[0] = 320;
    bare.data.streamGeometry[1] = 200;
    EXPECT_EQ(node->getASDConfig(&bare.data), 0);
    EXPECT_EQ(std::pair(probe().config().width, probe().config().height), std::pair(320, 200));
}

TEST_F(AsdFixture, SecondUninitOnlyLogs) {
    auto f = frame(0, grey);
    start(*f);
    run(*f);
    EXPECT_EQ(node->doUninit(&f->data), 0);
    log.take();
    EXPECT_EQ(node->doUninit(&f->data), 0);
    const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_ASD");
    EXPECT_EQ(infos, (std::vector<std::string>{"ASD initflag:0 E", "ASD initflag:0 X"}));
}

}  // namespace
