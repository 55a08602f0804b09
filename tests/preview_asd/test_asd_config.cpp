// The scene node's configuration from JSON and frame parameters, its enable and accept tests.
#include "asd_fixture.h"
#include "TraceCounters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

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
    const auto lines = log.take();
    const std::pair<const char*, const char*> expected[] = {
        {"INFO", "create asd node successed "},
        {"DEBUG", "get defalut value m_portraitFilterEnable: true"},
        {"DEBUG", "get hdr json param com.tavro.diz.params.asd.vdlibneed.sensorname failed json count 0, use default param"},
        {"DEBUG", "get hdr json param com.tavro.diz.params.asd.vdlibneed failed json count 0, use default param"},
        {"DEBUG", "get json data [com.tavro.diz.params.asd.force.enable] failed, json count 0, use default param"},
        {"DEBUG", "get asd motion param com.tavro.asd.libv2.params failed json count 0, use default param"},
        {"DEBUG", "get 'com.tavro.asd.libv2.support' is null, use default m_isASDNewInterface: 0"},
        {"DEBUG", "get json data com.tavro.asd.limit.total.memory.value failed, use default param, "
                  "asdLimitTotalMemory = 10000000000"},
        {"INFO", "get asd motion param com.tavro.asd.movingobj.params failed json count 0, use default param"},
        {"INFO", "get asd skip frame count param com.tavro.asd.skipframe.cnt failed json count 0, use default "
                 "skipframecnt:2 "},
        {"DEBUG", "get 'com.tavro.asd.uninit.support' is null, use default m_isSupportUninit:0 "},
        {"INFO", "get asd param com.tavro.asd.support.aimoon failed json count 0, use default isASDSupportAiMoon:0 "},
        {"INFO", "get asd param com.tavro.asd.support.moon.lowzoomratio failed json count 0, use default "
                 "isASDSupportMoonDetectioninLowZoomRatio:0 "},
        {"INFO", "get hdr filter param com.tavro.asd.hdrfilter.enable failed json count 0, use default enable hdr "
                 "filter:1 "},
        {"INFO", "get skip set result data count param com.tavro.asd.skipresult.cnt failed json count 0, use default "
                 "enable skip set result count:16 "},
        {"INFO", "get  no skip cameraid data count param com.tavro.asd.noskip.cameraid failed json count 0, use "
                 "default enable: -1"},
        {"DEBUG", "set no scene update immediately"},
    };
    for (const auto& [level, text] : expected) EXPECT_EQ(linesAt(lines, level, text), 1u) << text;
    EXPECT_EQ(node->getProcessQueueMaxLength(), 1);
    // No sensor rows: no table print.
    EXPECT_EQ(linesAt(lines, "DEBUG", "asd_focus_distance_threshold: ", false), 0u);
    EXPECT_FALSE(p.supportUninit());
    EXPECT_EQ(p.interval(), 1);
    const ASDFileStatics s = android::asdFileStatics();
    EXPECT_EQ(s.noSkipCameraId, -1);
    EXPECT_TRUE(s.supportVDDetection);
    EXPECT_EQ(s.limitTotalMemory, 10000000000LL);
    EXPECT_EQ(s.colorSensorLuxEnable, 0);
    EXPECT_EQ(s.colorSensorLuxThreshold, 0);
    // The per-sensor table: row 0 its defaults, rows 1 to 12 zero; the name list all zero.
    const float row0[12] = {14, 60, 20, 40, 1600, 0.9f, 0.9f, 0.3f, 0, 0.3f, 0, 1.0f};
    for (int r = 0; r < 13; ++r)
        for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(s.hdrParams[r][i], r == 0 ? row0[i] : 0.0f) << r << "," << i;
    EXPECT_EQ(s.sensorCount, 0u);
    const char* names = &s.sensorNames[0][0];
    EXPECT_EQ(std::count(names, names + sizeof(s.sensorNames), '\0'), std::ptrdiff_t(sizeof(s.sensorNames)));
}

// A key that an earlier read found and the next one does not: its default again.
TEST_F(AsdFixture, KeysGoneByTheNextReadGiveTheirDefaults) {
    const std::pair<const char*, const char*> keys[] = {
        {"com.tavro.diz.params.asd.vdlibneed.sensorname", "[\"imx766\"]"},
        {"com.tavro.asd.portrait.filter.enable", "0"},
        {"com.tavro.asd.skipframe.cnt", "5"},
        {"com.tavro.asd.uninit.support", "1"},
        {"com.tavro.asd.support.aimoon", "1"},
        {"com.tavro.asd.support.moon.lowzoomratio", "1"},
        {"com.tavro.color.sensor.lux.params", "[1, 300]"},
        {"com.tavro.asd.hdrfilter.enable", "0"},
        {"com.tavro.asd.skipresult.cnt", "4"},
        {"com.tavro.asd.noskip.cameraid", "2"},
    };
    for (const auto& [key, value] : keys) DIZJsonParser::setJsonValue(key, value);
    auto f = frame(0, grey);
    start(*f);
    ASSERT_EQ(probe().sensorTypeNum(), 1);
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "index : 0"), 1u);  // one sensor: one row printed
    ASSERT_EQ(probe().skipFrameCnt(), 5);
    ASSERT_EQ(android::asdFileStatics().noSkipCameraId, 2);
    DIZJsonParser::clearJsonValues();
    EXPECT_EQ(node->parseJsonParams(&f->data), 0);
    auto p = probe();
    EXPECT_EQ(p.sensorTypeNum(), 0);
    EXPECT_TRUE(p.portraitFilter());
    EXPECT_EQ(p.skipFrameCnt(), 2);
    EXPECT_FALSE(p.supportUninit());
    EXPECT_EQ(p.hdrFilter(), 1);
    EXPECT_EQ(p.skipResultCnt(), 16);
    const ASDFileStatics st = android::asdFileStatics();
    EXPECT_FALSE(st.supportAiMoon);
    EXPECT_FALSE(st.supportMoonLowZoomRatio);
    EXPECT_EQ(st.colorSensorLuxEnable, 0);
    EXPECT_EQ(st.colorSensorLuxThreshold, 0);
    EXPECT_EQ(st.noSkipCameraId, -1);
}

// The first frame's initialisation: "E", in its timing and memory scopes and its trace section,
// the scene library's load and init in their trace sections; the perception log level and the
// HDR and motion switch from properties.
TEST_F(AsdFixture, InitialisationSwitchesScopeAndTraceSections) {
    struct Case {
        const char* logLevel;   // "persist.ai.perception.log.level"; nullptr: unset
        const char* disableHdr; // "vendor.diz.asd.isDisableHdrAndMotion"
        const char* showLog;
        size_t hdrInits;
    } const cases[] = {{nullptr, nullptr, "AIPerceptionSceneDetectShowLog(5)", 1},
                       {"2", "1", "AIPerceptionSceneDetectShowLog(2)", 0},
                       {nullptr, "0", "AIPerceptionSceneDetectShowLog(5)", 1},
                       {nullptr, "-1", "AIPerceptionSceneDetectShowLog(5)", 1}};  // only above 0 switches off
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.logLevel != nullptr ? c.logLevel : "-") + " " + (c.disableHdr != nullptr ? c.disableHdr : "-"));
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        if (c.logLevel != nullptr) dizandroid::setProperty("persist.ai.perception.log.level", c.logLevel);
        if (c.disableHdr != nullptr) dizandroid::setProperty("vendor.diz.asd.isDisableHdrAndMotion", c.disableHdr);
        for (const char* lib : kLibs) standin_journal_clear(lib);
        auto f0 = frame(0, grey);
        start(*f0);
        log.take();
        std::string sections;
        {
            TraceCounters trace;
            run(*f0);
            sections = trace.sections();
        }
        EXPECT_NE(sections.find("APSASDNode::loadasdlib,),APSASDNode::inittavrolib,)"), std::string::npos) << sections;
        EXPECT_NE(sections.find("APSASDNode::doASDInit,"), std::string::npos) << sections;
        const auto lines = log.take();
        size_t scopes = 0;
        size_t timings = 0;
        for (const LogLine& l : lines) {
            const std::string m = NodeLogSwitch::message(l.text);
            scopes += m.rfind("mem: asdNode ", 0) == 0;
            timings += framedBy(m, "time: APSASDNode::doASDInit ", " ms (20, 0)");
        }
        EXPECT_EQ(scopes, 1u);
        EXPECT_EQ(timings, 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libai_perception_scene_detect", c.showLog), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Initialize"), c.hdrInits);
        stop();
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(AsdFixture, SceneUpdateListsSetTheFlagOrThePairs) {
    struct Case {
        const char* json;
        bool all;
        std::map<int, int> map;
    } const cases[] = {
        {"[36]", true, {{7, 9}}},          // the flag; the map keeps its entries
        {"[36, 5]", false, {}},            // two values are a pair (scene 36, skipped), not the flag
        {"[35]", false, {}},               // one value is no pair: emptied
        {"[5, 3, 40, 2]", false, {{5, 3}}},  // scene 40 skipped
        {"[5, 3, 7]", false, {{5, 3}}},    // an odd value left over
        {"[34, 6, 35, 2]", false, {{34, 6}}},  // 34 is the last scene id taken
        // 72 values: pairs 0 to 34 are read (scene 30 + i), pair 35 is beyond the 70 taken.
        {"[30, 1, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, "
         "0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 0, "
         "40, 0, 40, 0, 40, 0, 40, 0, 40, 0, 31, 2, 32, 3]",
         false, {{30, 1}, {31, 2}}},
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

// Every key present: each read logs its value; the sensor table prints its rows.
TEST_F(AsdFixture, PresentKeysLogTheirValues) {
    sensorRows({"imx766", "ov64b"}, {{30, 60, 70, 90, 800, 0.5f, 0.25f, 0.5f, 0.4f, 0.75f, 0.2f, 2.0f},
                                     {11, 12, 13, 14, 1600, 1.5f, 1.25f, 0.125f, 0.375f, 0.625f, 0.875f, 3.0f}});
    const std::pair<const char*, const char*> keys[] = {
        {"com.tavro.diz.params.asd.force.enable", "3"},
        {"com.tavro.asd.libv2.params", "[2.0, 3.0, 1.0]"},
        {"com.tavro.asd.libv2.support", "1"},
        {"com.tavro.asd.portrait.filter.enable", "0"},
        {"com.tavro.asd.low.memory.params", "[\"5\", \"3000000000\"]"},
        {"com.tavro.asd.limit.total.memory.value", "[\"8000000000\"]"},
        {"com.tavro.asd.movingobj.params", "[1.0, 0.5, 0.25, 0.125, 2.0]"},
        {"com.tavro.asd.skipframe.cnt", "4"},
        {"com.tavro.asd.skipframe.cnt.outside", "6"},
        {"com.tavro.asd.uninit.support", "1"},
        {"com.tavro.asd.support.aimoon", "1"},
        {"com.tavro.asd.support.moon.lowzoomratio", "1"},
        {"com.tavro.color.sensor.lux.params", "[1, 300]"},
        {"com.tavro.asd.hdrfilter.enable", "0"},
        {"com.tavro.asd.skipresult.cnt", "8"},
        {"com.tavro.asd.noskip.cameraid", "3"},
        {"com.tavro.diz.hdr.montion.detect.bypass", "1"},
        {"com.tavro.asd.support.vd.detection", "0"},
        {"com.tavro.diz.group.photo.enable", "[0, 1]"},
        {"com.tavro.asd.scene.update.immediately", "[5, 3, 40, 2, 7, 9]"},
    };
    for (const auto& [key, value] : keys) ASSERT_EQ(DIZJsonParser::setJsonValue(key, value), 0) << key;
    auto f = frame(0, grey);
    f->data.streamKind = 1;
    f->setParam("is_from_system_camera", "true");
    start(*f);
    const auto lines = log.take();
    const std::pair<const char*, const char*> expected[] = {
        {"DEBUG", "sensor type number is : 2"},
        {"DEBUG", "com = 156"},
        {"DEBUG", "get json data [com.tavro.diz.params.asd.force.enable], value: 3"},
        {"DEBUG", "get json data [com.tavro.asd.libv2.params], motionInterval = 2, hdrInterval = 3, isVDNewLib = 1"},
        {"DEBUG", "get json data m_isASDNewInterface: 1"},
        {"DEBUG", "get json data m_portraitFilterEnable: 0"},
        {"DEBUG", "get json data [com.tavro.asd.low.memory.params], skipFrameNum = 5, lowMemoryThreshold = 3000000000"},
        {"DEBUG", "get json data [com.tavro.asd.limit.total.memory.value], asdLimitTotalMemory = 8000000000"},
        {"INFO", "get json data [com.tavro.asd.movingobj.params], enableMovingObjFactor = 1, adjThreshFactorVeryDark = "
                 "0.500000, adjThreshFactorDark = 0.250000adjThreshFactorLowlight = 0.125000, adjThreshFactorDaytime = "
                 "2.000000"},
        {"INFO", "get asd skip frame count:4"},
        {"INFO", "get asd skip frame count outside:6"},
        {"DEBUG", "get m_isSupportUninit:1"},
        {"INFO", "get asd isASDSupportAiMoon:1"},
        {"INFO", "get asd isASDSupportMoonDetectioninLowZoomRatio:1"},
        {"INFO", "get colorSensorLuxEnable:1, colorSensorLuxThreshold:300"},
        {"INFO", "get hdr filter enable:0"},
        {"INFO", "get skip set result data count:8"},
        {"INFO", "get no skip cameraid: 3"},
        {"INFO", "get need bypass hdr or montion detect: 1"},
        {"INFO", "get asd isASDSupportVDDetection:0"},
        {"INFO", "get asd m_groupDetectionEnable:1"},
        {"DEBUG", "set scene 5 update immediately, thres:3"},
        {"DEBUG", "set scene 7 update immediately, thres:9"},
        {"DEBUG", "index : 0"},
        {"DEBUG", "asd_focus_distance_threshold: 2.000000"},
        {"DEBUG", "sensorname: imx766"},
        {"DEBUG", "vd_hdr_threshold: 30, vd_hdr_threshold_face: 60, vd_hdr_threshold_of_llhdr: 70, "
                  "vd_hdr_threshold_face_of_llhdr: 90, llhdr_iso_thd: 800"},
        {"DEBUG", "vd_hdr_thd_scale : 0.500000, vd_hdr_thd_scale_lowlight: 0.250000"},
        {"DEBUG", "face_backlit_thd: 0.500000, face_backlit_ratio: 0.400000, face_backlit_thd_low: 0.750000, "
                  "face_backlit_ratio_low: 0.200000"},
        {"DEBUG", "index : 1"},
        {"DEBUG", "asd_focus_distance_threshold: 3.000000"},
        {"DEBUG", "sensorname: ov64b"},
        {"DEBUG", "vd_hdr_threshold: 11, vd_hdr_threshold_face: 12, vd_hdr_threshold_of_llhdr: 13, "
                  "vd_hdr_threshold_face_of_llhdr: 14, llhdr_iso_thd: 1600"},
        {"DEBUG", "vd_hdr_thd_scale : 1.500000, vd_hdr_thd_scale_lowlight: 1.250000"},
        {"DEBUG", "face_backlit_thd: 0.125000, face_backlit_ratio: 0.375000, face_backlit_thd_low: 0.625000, "
                  "face_backlit_ratio_low: 0.875000"},
    };
    for (const auto& [level, text] : expected) EXPECT_EQ(linesAt(lines, level, text), 1u) << text;
    EXPECT_EQ(linesAt(lines, "DEBUG", "index : 2"), 0u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "set scene 40 update immediately", false), 0u);

    DIZJsonParser::setJsonValue("com.tavro.asd.scene.update.immediately", "[36]");
    node->parseJsonParams(&f->data);
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "set All scene update immediately"), 1u);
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
        {"[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1]",
         36, true, true},  // 37 values: modes 0 to 36
        {"[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1]",
         37, true, false},  // the 38th value is not taken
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
    DIZJsonParser::setJsonValue("com.tavro.asd.movingobj.params", "[1.0, 0.5, 0.25, 0.125]");
    // The refusal lines of the interval list, the per-sensor table and the motion list.
    const auto refused = [this, &f](int intervals, int table, int motion) {
        log.take();
        node->parseJsonParams(&f->data);
        const auto lines = log.take();
        const std::string tail = ", use default param";
        EXPECT_EQ(linesAt(lines, "DEBUG", "get asd motion param com.tavro.asd.libv2.params failed json count " +
                                              std::to_string(intervals) + tail),
                  1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "get hdr json param com.tavro.diz.params.asd.vdlibneed failed json count " +
                                              std::to_string(table) + tail),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "get asd motion param com.tavro.asd.movingobj.params failed json count " +
                                             std::to_string(motion) + tail),
                  1u);
    };
    refused(2, 2, 4);
    const ASDFileStatics s = android::asdFileStatics();
    EXPECT_FLOAT_EQ(s.motionInterval, 1.0f);
    EXPECT_FLOAT_EQ(s.hdrInterval, 2.0f);
    EXPECT_FLOAT_EQ(s.isVDNewLib, 1.0f);
    EXPECT_EQ(s.lowMemSkipFrameNum, 5);
    EXPECT_EQ(s.lowMemoryThreshold, 3000000000LL);
    EXPECT_FLOAT_EQ(s.hdrParams[0][0], 14.0f);
    // One value past each exact count: refused as well; a string list of three likewise.
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[4.0, 4.0, 0.0, 4.0]");
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.asd.vdlibneed", std::vector<float>(157, 7.0f));
    DIZJsonParser::setJsonValue("com.tavro.asd.movingobj.params", "[1.0, 0.5, 0.25, 0.125, 0.5, 0.5]");
    DIZJsonParser::setJsonValue("com.tavro.asd.low.memory.params", "[\"9\", \"1\", \"2\"]");
    refused(4, 157, 6);
    EXPECT_FLOAT_EQ(android::asdFileStatics().motionInterval, 1.0f);
    EXPECT_FLOAT_EQ(android::asdFileStatics().hdrParams[0][0], 14.0f);
    EXPECT_EQ(android::asdFileStatics().lowMemSkipFrameNum, 5);
    EXPECT_EQ(android::asdFileStatics().lowMemoryThreshold, 3000000000LL);
}

// More than 32 sensor names keep 32; the names stay within their slots.
TEST_F(AsdFixture, SensorNamesAreCappedAndBounded) {
    std::string list = "[";
    for (int i = 0; i < 33; ++i) list += std::string(i ? ", " : "") + "\"sensor" + std::to_string(i) + "\"";
    list += "]";
    DIZJsonParser::setJsonValue("com.tavro.diz.params.asd.vdlibneed.sensorname", list);
    auto f = frame(0, grey);
    log.take();
    start(*f);
    EXPECT_EQ(probe().sensorTypeNum(), 32);
    // The table has 13 rows: rows 0 to 12 are printed.
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "index : 12"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "index : 13"), 0u);
    const ASDFileStatics s = android::asdFileStatics();
    EXPECT_STREQ(s.sensorNames[31], "sensor31");
    // A shorter list later: the slots past it are empty.
    DIZJsonParser::setJsonValue("com.tavro.diz.params.asd.vdlibneed.sensorname", "[\"imx766\"]");
    node->parseJsonParams(&f->data);
    EXPECT_STREQ(android::asdFileStatics().sensorNames[0], "imx766");
    EXPECT_STREQ(android::asdFileStatics().sensorNames[1], "");
    // A host slot filled to its end without a terminator keeps 127 characters: the name stays
    // terminated and its line does not run into the next name.
    std::vector<int32_t> words(1 + 32 * ASDFileStatics::kNameSize / 4, 0);
    words[0] = 2;
    char* slots = reinterpret_cast<char*>(words.data() + 1);
    std::memset(slots, 'A', ASDFileStatics::kNameSize);
    std::memcpy(slots + ASDFileStatics::kNameSize, "imx766", 6);
    DIZJsonParser::setJsonRawWords("com.tavro.diz.params.asd.vdlibneed.sensorname", words);
    log.take();
    node->parseJsonParams(&f->data);
    const std::string full(ASDFileStatics::kNameSize - 1, 'A');
    EXPECT_EQ(std::string(android::asdFileStatics().sensorNames[0]), full);
    EXPECT_STREQ(android::asdFileStatics().sensorNames[1], "imx766");
    const auto named = log.take();
    EXPECT_EQ(linesAt(named, "DEBUG", "sensorname: " + full), 1u);
    EXPECT_EQ(linesAt(named, "DEBUG", "sensorname: imx766"), 1u);
    // A count word past the block's 32 slots: 32 names.
    words[0] = 33;
    DIZJsonParser::setJsonRawWords("com.tavro.diz.params.asd.vdlibneed.sensorname", words);
    node->parseJsonParams(&f->data);
    EXPECT_EQ(probe().sensorTypeNum(), 32);
    EXPECT_EQ(android::asdFileStatics().sensorCount, 32u);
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
        {2, true, 0, 0, 0, true, true},     // mode 2 is among them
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
        log.take();
        EXPECT_EQ(node->getEnable(&f.data), c.enabled) << "mode " << c.mode;
        char line[200];
        std::snprintf(line, sizeof(line),
                      "sceneDetect: %d, autoHdr: %d, controlMode: %d, forceHDR: 0, m_isContinuousAsd: 0, "
                      "isASDSupportVDDetection: %d",
                      c.sceneDetect, c.autoHdr, c.sceneMode, c.vdSupport ? 1 : 0);
        EXPECT_EQ(linesAt(log.take(), "DEBUG", line), 1u) << line;
        if (!c.baseEnable) {
            // Switched off, a frame handed over all the same is passed: 0, not used for initialisation.
            EXPECT_EQ(node->doProcess(&f.data), 0) << "mode " << c.mode;
            EXPECT_FALSE(probe().inited());
        }
        stop();
    }
    // Before doInit the node is not in continuous mode.
    {
        PreviewTestFrame plain;
        plain.addInput(DIZ_FMT_NV21, 32, 16, 19);
        android::DIZAlgoNode* made = createNode("preview_asd", &pipeline, &plain.data);
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->getEnable(&plain.data));
        android::releaseAlgoNode(made);
    }
    // "asd_default_state" keeps the node on in capture mode 0 until doUninit clears it.
    DIZJsonParser::clearJsonValues();
    PreviewTestFrame held;
    held.addInput(DIZ_FMT_NV21, 32, 16, 19);
    held.setParam("asd_default_state", "1");
    start(held);
    EXPECT_TRUE(node->getEnable(&held.data));
    node->doUninit(&held.data);
    log.take();
    EXPECT_FALSE(node->getEnable(&held.data));
    EXPECT_EQ(linesAt(log.take(), "DEBUG",
                      "sceneDetect: 0, autoHdr: 0, controlMode: 0, forceHDR: 0, m_isContinuousAsd: 0, "
                      "isASDSupportVDDetection: 1"),
              1u);
    stop();
    PreviewTestFrame off;
    off.addInput(DIZ_FMT_NV21, 32, 16, 19);
    off.setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{1});
    for (const auto& [key, value, line] :
         {std::tuple{"ai_enhancement_preset_asd_enable", "false", "PreSet/Videocap, asd Stop:0"},
          {"under_water_status", "1", "upderWaterMode, asd Stop"}}) {
        off.data.pParamsHolder->removeValue("ai_enhancement_preset_asd_enable");
        off.data.pParamsHolder->removeValue("under_water_status");
        off.setParam(key, value);
        start(off);
        log.take();
        EXPECT_FALSE(node->getEnable(&off.data)) << key;
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << key;
        EXPECT_EQ(linesAt(lines, "DEBUG", "sceneDetect: ", false), 0u) << key;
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
    // Total or available memory at its limit: the first frame is not skipped either.
    f->data.cameraId = 0;
    // Absent: total memory 10000000000 (at the limit), available memory the threshold.
    for (const auto& [total, avail] : {std::pair{"8000000000", "1"}, std::pair{"10000000000", "0"},
                                       std::pair<const char*, const char*>{nullptr, "0"}, {"8000000000", nullptr}}) {
        stop();
        f->data.pParamsHolder->removeValue("total_memory");
        f->data.pParamsHolder->removeValue("avai_memory");
        if (total != nullptr) f->setParam("total_memory", total);
        if (avail != nullptr) f->setParam("avai_memory", avail);
        start(*f);
        EXPECT_TRUE(node->tryProcess(&f->data)) << (total ? total : "-") << " " << (avail ? avail : "-");
    }
    // Without the low-memory key the skip count stays 0: frame 0 of a device below both limits
    // (available memory under the start threshold 0) is analysed.
    stop();
    DIZJsonParser::clearJsonValues();
    android::resetAsdFileStatics();
    DIZJsonParser::setJsonValue("com.tavro.asd.limit.total.memory.value", "[\"10000000000\"]");
    f->setParam("total_memory", "8000000000");
    f->setParam("avai_memory", "-1");
    start(*f);
    EXPECT_TRUE(node->tryProcess(&f->data));
    // Available memory 0 is at the start threshold 0: even a frame index below 0 is analysed.
    stop();
    f->setParam("avai_memory", "0");
    start(*f);
    f->data.frameNumber = -1;
    EXPECT_TRUE(node->tryProcess(&f->data));
    // Absent total memory counts as 10000000000: one below a limit of 10000000001, so frame 0
    // of a device short of available memory is skipped.
    stop();
    DIZJsonParser::clearJsonValues();
    android::resetAsdFileStatics();
    DIZJsonParser::setJsonValue("com.tavro.asd.limit.total.memory.value", "[\"10000000001\"]");
    DIZJsonParser::setJsonValue("com.tavro.asd.low.memory.params", "[\"5\", \"1\"]");
    f->data.pParamsHolder->removeValue("total_memory");
    f->setParam("avai_memory", "0");
    start(*f);
    f->data.frameNumber = 0;
    EXPECT_FALSE(node->tryProcess(&f->data));
    // A node never initialised holds no memory figures (both 0): below the threshold of 1, so its
    // first frames are skipped too.
    stop();
    auto fresh = std::make_unique<android::APSASDNode>();
    EXPECT_FALSE(fresh->tryProcess(&f->data));
    f->data.frameNumber = 5;
    EXPECT_TRUE(fresh->tryProcess(&f->data));
}

TEST_F(AsdFixture, PiControlDecidesTheInitialisation) {
    auto f = frame(0, grey);
    start(*f);
    EXPECT_TRUE(node->isNeedInitASD(&f->data));
    DIZJsonParser::setJsonValue("com.tavro.pi_enable.control.asd", "1");
    // A frame without "pi_enable" counts as 0.
    for (const auto& [mode, pi, need] : {std::tuple<int, const char*, bool>{0, nullptr, false}, {0, "0", false},
                                         {1, "0", true}, {0, "1", true}}) {
        f->data.streamKind = mode;
        if (pi != nullptr) f->setParam("pi_enable", pi);
        EXPECT_EQ(node->isNeedInitASD(&f->data), need) << mode << " " << (pi != nullptr ? pi : "-");
    }
}

TEST_F(AsdFixture, VendorMaskByCaptureMode) {
    for (const auto& [mode, superNight, mask] :
         {std::tuple{0, 0, 17}, {13, 0, 17}, {4, 0, 1}, {4, 1, 17}, {9, 0, 16}, {2, 0, 1}}) {
        DIZJsonParser::clearJsonValues();
        if (superNight) DIZJsonParser::setJsonValue("SUPERNIGHT_ASD_ENABLE", "1");
        auto f = frame(0, grey, 48, 32, DIZ_FMT_NV21, 80, 40);
        f->data.streamKind = mode;
        start(*f);
        log.take();
        EXPECT_EQ(node->getASDConfig(&f->data), 0);
        const android::ASDConfig& c = probe().config();
        EXPECT_EQ(c.vendorMask, mask) << "mode " << mode;
        EXPECT_EQ(c.width, 48);
        EXPECT_EQ(c.format, DIZ_FMT_NV21);
        const std::string line =
            "from buffer: width: 48, height: 32, stride: 80, scanline: 40, vendorMask: " + std::to_string(mask);
        EXPECT_EQ(linesAt(log.take(), "INFO", line), 1u) << line;
        stop();
    }
    // The last entry of image type 19 is read, locked for software reads (usage 2).
    {
        PreviewTestFrame two;
        two.addInput(DIZ_FMT_NV21, 32, 16, 19);
        two.addInput(DIZ_FMT_NV21, 48, 32, 0);
        two.addInput(DIZ_FMT_NV21, 64, 48, 19);
        start(two);
        EXPECT_EQ(node->getASDConfig(&two.data), 0);
        EXPECT_EQ(probe().config().width, 64);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(two.data.inputImages[2].imageBuffer), 2u);
        stop();
    }
    // Without an input image the frame record's preview size is taken.
    auto f = frame(0, grey, 48, 32);
    start(*f);
    PreviewTestFrame bare(1);
    bare.data.streamGeometry[0] = 320;
    bare.data.streamGeometry[1] = 200;
    log.take();
    EXPECT_EQ(node->getASDConfig(&bare.data), 0);
    EXPECT_EQ(std::pair(probe().config().width, probe().config().height), std::pair(320, 200));
    // The host's preview stride and scanline: 64-aligned.
    EXPECT_EQ(linesAt(log.take(), "INFO", "width: 320, height: 200, stride: 320, scanline: 256, vendorMask: 17"), 1u);
    EXPECT_EQ(node->getASDConfig(nullptr), 0);
}

// Cancel answers 0 and touches nothing: no line, no library call, the stream goes on.
TEST_F(AsdFixture, CancelAnswersZeroAndDoesNothing) {
    auto f = frame(0, grey);
    start(*f);
    run(*f);
    log.take();
    for (const char* lib : kLibs) standin_journal_clear(lib);
    EXPECT_EQ(driver->cancel(&f->data), 0);
    EXPECT_EQ(log.take().size(), 0u);
    for (const char* lib : kLibs) EXPECT_EQ(standin_journal_count(lib), 0u) << lib;
    EXPECT_TRUE(probe().inited());
}

TEST_F(AsdFixture, SecondUninitOnlyLogs) {
    auto f = frame(0, grey);
    start(*f);
    run(*f);
    log.take();
    const int baseUninits = android::DIZAlgoNode::baseUninits();
    EXPECT_EQ(node->doUninit(&f->data), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "AIPerception_DeInit"), 1u);
    EXPECT_EQ(node->doUninit(&f->data), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 2);
    // Without a table every clear answers 0 and does nothing.
    EXPECT_EQ(probe().table(), nullptr);
    EXPECT_EQ(node->clearASDLibInfo(&f->data), 0);
    EXPECT_EQ(node->clearASDLibInfo_v2(&f->data), 0);
    EXPECT_EQ(node->clearASDTavroLibInfo(&f->data), 0);
    const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_ASD");
    EXPECT_EQ(infos, (std::vector<std::string>{"ASD initflag:0 E", "ASD initflag:0 X"}));
}

// The local time as year, month (1 to 12), day, hour, minute and second: fourteen digits.
TEST(AsdTimeText, FourteenDigitsOfTheLocalTime) {
    const auto text = [](time_t t) {
        struct tm local {};
        localtime_r(&t, &local);
        char out[32] = {};
        std::strftime(out, sizeof(out), "%Y%m%d%H%M%S", &local);
        return std::string(out);
    };
    char out[32];
    std::memset(out, 'x', sizeof(out));
    const time_t before = time(nullptr);
    android::getTimeFormat(out);
    const time_t after = time(nullptr);
    EXPECT_TRUE(out == text(before) || out == text(after)) << out;
    android::getTimeFormat(nullptr);  // nothing to write into
}

}  // namespace
