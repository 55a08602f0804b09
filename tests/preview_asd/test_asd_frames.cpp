// The scene node over frames: first-frame initialisation, HDR and moving bits and their rules,
// drops, bypass, library failures, a second stream.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <dlfcn.h>

#include "asd_fixture.h"
#include "TraceCounters.h"

namespace {

using android::DIZFrameFate;

// A dark frame with a bright square at (x, y).
PreviewTestFrame::Painter square(int x0, int y0, int size) {
    return [=](int x, int y) { return uint8_t(x >= x0 && x < x0 + size && y >= y0 && y < y0 + size ? 230 : 40); };
}

TEST_F(AsdFixture, FirstProcessedFrameOnlyInitialises) {
    // Padded rows: 16 bytes past each row, 8 rows past the image.
    const auto padded = [](int index, const PreviewTestFrame::Painter& paint) {
        return frame(index, paint, 64, 48, DIZ_FMT_NV21, 80, 56);
    };
    auto f0 = padded(0, brightOverDark);
    start(*f0);
    EXPECT_FALSE(probe().inited());
    log.take();
    EXPECT_EQ(run(*f0).status, 0);
    EXPECT_TRUE(probe().inited());
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "asd init width=64, height=48, stride=80, scanline=56, padW=16, padH=8"), 1u);
    EXPECT_EQ(probe().generation(), 3);
    EXPECT_EQ(probe().initMask(), 17);
    EXPECT_FALSE(f0->result("asd_scene_value"));
    EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Process"), 0u);
    auto f1 = padded(1, brightOverDark);
    EXPECT_EQ(run(*f1).fate, DIZFrameFate::Forwarded);
    EXPECT_EQ(value(*f1, "asd_scene_value"), "1");
    EXPECT_EQ(value(*f1, "asd_moving_object"), "0");
    EXPECT_EQ(value(*f1, "MOTION_STATE"), "0");
    EXPECT_EQ(value(*f1, "asd_over_exposure_ratio"), "0.500000");
    EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Process"), 1u);
    auto f2 = padded(2, grey);
    run(*f2);
    EXPECT_EQ(value(*f2, "asd_scene_value"), "0");
}

// Scope 100 against the sensor's thresholds: the face threshold with a face, 20 for a zero.
TEST_F(AsdFixture, HdrThresholdsOfTheFramesSensor) {
    struct Case {
        float threshold, faceThreshold;
        int faces;
        const char* sceneValue;
        int used;
    } const cases[] = {
        {100, 200, 0, "1", 100}, {101, 50, 0, "0", 101}, {20, 101, 1, "0", 101},
        {20, 100, 1, "1", 100},  {0, 0, 0, "1", 20},
        {100, 200, -1, "1", 100},  // a face on the frame before only: none now
    };
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        sensorRows({"imx766"}, {{c.threshold, c.faceThreshold, 0, 0, 1600, 0.9f, 0.9f, 0, 0, 0, 0, 1.0f}});
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        run(*f0);
        if (c.faces < 0) {
            auto before = frame(1, brightOverDark);
            addFaces(*before, {{1, 0, 10, 10, 8, 8}});
            run(*before);
        }
        auto f1 = frame(2, brightOverDark);
        f1->setText(0, "com.tavro.SensorName", "imx766");
        if (c.faces > 0) addFaces(*f1, {{1, 0, 10, 10, 8, 8}});
        run(*f1);
        EXPECT_EQ(value(*f1, "asd_scene_value"), c.sceneValue) << c.threshold << "/" << c.faceThreshold;
        EXPECT_EQ(probe().work().hdr_threshold, c.used);
        stop();
    }
}

TEST_F(AsdFixture, HighIsoRowAndFaceLumaCorrection) {
    // Row: 30/60 below ISO 800, 70/90 above; face-luma limit 0.5 ratio 0.4 (low ISO).
    sensorRows({"imx766"}, {{30, 60, 70, 90, 800, 0, 0, 0.5f, 0.4f, 0.5f, 0.2f, 2.0f}});
    struct Case {
        int iso;
        float faceLuma;
        int threshold, faceThreshold;
    } const cases[] = {{400, 0, 30, 60},       {1600, 0, 70, 90}, {400, 0.25f, 30, 50}, {1600, 0.25f, 70, 85},
                       {800, 0, 30, 60},   // the ISO limit itself is low ISO
                       {400, 0.001f, 30, 60}};  // a face luma of 0.001 is not above 0.001: no correction
    for (const Case& c : cases) {
        auto f0 = frame(0, grey);
        start(*f0);
        run(*f0);
        auto f1 = frame(1, grey);
        f1->setText(0, "com.tavro.SensorName", "imx766");
        f1->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{c.iso});
        f1->setTag(0, "com.tavro.aec.faceLumaRatio", std::vector<float>{c.faceLuma});
        log.take();
        run(*f1);
        EXPECT_EQ(probe().table()->vd_hdr_threshold, c.threshold) << c.iso << " " << c.faceLuma;
        EXPECT_EQ(linesAt(log.take(), "DEBUG", "sensor imx766 : rear_lowlight_mfnr_iso not config"), 1u);
        EXPECT_EQ(probe().table()->vd_hdr_threshold_face, c.faceThreshold) << c.iso << " " << c.faceLuma;
        EXPECT_FLOAT_EQ(probe().table()->asd_focus_distance_threshold, 2.0f);
        stop();
    }
    // Low ISO, limit 0.5, ratio 1.0: a correction below zero leaves 0 (10 + trunc((0.25 - 0.5) *
    // 100)); a face luma at the limit itself is not below it, so a negative row value stays.
    struct Edge {
        float rowFace, faceLuma;
        int faceThreshold;
    } const edges[] = {{10, 0.25f, 0}, {-5, 0.5f, -5}};
    for (const Edge& e : edges) {
        sensorRows({"imx766"}, {{30, e.rowFace, 70, 90, 800, 0, 0, 0.5f, 1.0f, 0.5f, 0.2f, 2.0f}});
        auto f0 = frame(0, grey);
        start(*f0);
        run(*f0);
        auto f1 = frame(1, grey);
        f1->setText(0, "com.tavro.SensorName", "imx766");
        f1->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{400});
        f1->setTag(0, "com.tavro.aec.faceLumaRatio", std::vector<float>{e.faceLuma});
        run(*f1);
        EXPECT_EQ(probe().table()->vd_hdr_threshold_face, e.faceThreshold) << e.faceLuma;
        stop();
    }
}

// The lines of an analysed frame, step by step (HDR detection only, the frame's sensor in row 1).
TEST_F(AsdFixture, AnalysedFrameLines) {
    sensorRows({"ov64b", "imx766"}, {{11, 12, 13, 14, 1600, 0, 0, 0, 0, 0, 0, 3.0f},
                                     {30, 60, 70, 90, 800, 0, 0, 0.5f, 0.5f, 0.5f, 0.2f, 2.0f}});
    DIZJsonParser::setJsonInts("ASD_REAR_LOWLIGHT_MFNR_ISO", {3200}, "imx766");
    const auto prepared = [](int index, bool gyro) {
        auto f = frame(index, brightOverDark, 64, 48, DIZ_FMT_NV21, 80, 56);
        f->setText(0, "com.tavro.SensorName", "imx766");
        f->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{400});
        f->setAndroidTag(0, ANDROID_SENSOR_EXPOSURE_TIME, std::vector<int64_t>{20000000});
        f->setAndroidTag(0, ANDROID_LENS_FOCUS_DISTANCE, std::vector<float>{2.5f});
        f->setTag(0, "com.qti.stats_control.drc_gain", std::vector<float>{1.5f});
        f->setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{123.5f});
        f->setTag(0, "com.tavro.aec.faceLumaRatio", std::vector<float>{0.25f});
        f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
        // The largest magnitude on z, below zero.
        if (gyro) f->setTag(0, "com.tavro.gyro.data", std::vector<float>{0.1f, 0.2f, -0.3f});
        return f;
    };
    auto f0 = prepared(0, false);
    start(*f0);
    run(*f0);
    auto f1 = prepared(1, false);
    log.take();
    const int count = probe().gyroCount();
    ASSERT_LT(count, 18);
    run(*f1);
    EXPECT_EQ(linesAt(log.take(), "WARN", "get meta data gyro data fail"), 1u);
    // Each frame writes its sample at the count, then counts it: 1.0 without gyro data, else the largest |axis|.
    EXPECT_EQ(probe().gyroCount(), count + 1);
    EXPECT_FLOAT_EQ(probe().gyroHistory()[count], 1.0f);
    auto f2 = prepared(2, true);
    run(*f2);
    EXPECT_EQ(probe().gyroCount(), count + 2);
    EXPECT_FLOAT_EQ(probe().gyroHistory()[count + 1], 0.3f);
    const auto lines = log.take();
    const auto& out = f2->data.processDataResult.asdPipelineResult;
    const std::string icon = std::to_string(out.sceneIcon);
    const std::string hdr = std::to_string(out.hdrScope);
    const std::pair<const char*, std::string> expected[] = {
        {"INFO", "ASD detection begin, frameIdx: 2"},
        {"DEBUG", "width: 64, height :48, stride : 80, scanline :56"},
        // Thresholds as the first frame left them: 60 less 12 for the face luma 0.25 (limit 0.5, ratio 0.5).
        {"DEBUG", "asd_Process sensor_name: imx766, hdr_detection_para_index:0, asdParam.iso_value:400, "
                  "asdParam.drc_gain: 1.500000, vd_hdr_threshold:30,vd_hdr_threshold_face:48, isEnableFaceBeauty :0, "
                  "faceLumaRatio : 0.250000"},
        {"DEBUG", "m_pASDProcessUtilData->hdr_detection_para_index: 1"},
        {"DEBUG", "after reset the vd_hdr_threshold: 30, the vd_hdr_threshold_face: 60"},
        {"DEBUG", "asd_focus_distance_threshold is 2.000000"},
        {"DEBUG", "can enter into hdr process"},
        {"DEBUG", "frame_idx : 2"},
        {"DEBUG", "frame_idx more than six,asdParam.scene_mask: 1"},
        {"DEBUG", "invocate only hdr addframe"},
        {"DEBUG", "invocate only hdr detection"},
        {"INFO", "scope 0"},  // the output cleared before the call
        {"INFO", "scope 100"},
        {"DEBUG", "moving_object:0, hdr_scope:100, over_exposure_ratio:0.500000"},
        {"DEBUG", "hdr_scope in asdresult: 100"},
        {"DEBUG", "asd detected result m_motionState=0, exposureTime=0.020000, current maxGyroValue=0.300000, "
                  "motionThreshold=0"},
        {"DEBUG", "VD detection lib compute end"},
        {"DEBUG", "the currASADIcon: " + icon + ", asd tuing scene : " + std::to_string(out.sceneOut.clsOut[0].cls)},
        {"DEBUG", "hdrScope: " + hdr + ", curHDRScene: " + std::to_string(out.hdrScopeAux)},
        {"DEBUG", "rear_lowlight_mfnr_iso is 3200"},
        {"DEBUG", "after set hdrscenedata. hdr_scope: " + hdr + ", currhdrscene : " + std::to_string(out.hdrScopeAux)},
        {"INFO", "asd result, sceneIcon:" + icon + " hdrScope:" + hdr +
                     " focusdistance:2.500 iso:400 lux:123.500 facenum:0 age:0 orient:90 interval:1"},
        {"INFO", "X frameIdx: 2 result:0 m_printAIresult:0"},
    };
    for (const auto& [level, line] : expected) EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
    EXPECT_EQ(NodeLogSwitch::count(lines, "get meta data gyro data fail"), 0u);
    EXPECT_EQ(value(*f2, "asd_scene_value"), "1");
}

// A sensor not listed, or listed past the thirteen rows, takes the defaults.
TEST_F(AsdFixture, UnlistedSensorsTakeTheDefaults) {
    std::vector<std::string> names;
    for (int i = 0; i < 15; ++i) names.push_back("s" + std::to_string(i));
    sensorRows(names, {{1, 2, 3, 4, 1600, 0, 0, 0, 0, 0, 0, 5.0f}});
    for (const char* sensor : {"unknown", "s14", "s13"}) {
        auto f0 = frame(0, grey);
        start(*f0);
        run(*f0);
        auto f1 = frame(1, grey);
        f1->setText(0, "com.tavro.SensorName", sensor);
        log.take();
        run(*f1);
        if (std::string(sensor) == "unknown")
            EXPECT_EQ(linesAt(log.take(), "DEBUG", "m_pASDProcessUtilData->hdr_detection_para_index: 0"), 1u);
        EXPECT_EQ(probe().table()->vd_hdr_threshold, 20) << sensor;
        EXPECT_EQ(probe().table()->vd_hdr_threshold_face, 110) << sensor;
        EXPECT_FLOAT_EQ(probe().table()->asd_focus_distance_threshold, 5.0f) << sensor;
        stop();
    }
}

// The 900 rule on the own motion library: a large square that jumps moves many blocks; the
// vote keeps the moving bit while two of the last three frames had it.
TEST_F(AsdFixture, MovingSquareAndTheMovingVote) {
    DIZJsonParser::setJsonValue("com.tavro.diz.hdr.montion.detect.bypass", "1");  // posture/motion with HDR
    const auto painters = {square(0, 0, 480), square(640, 400, 480), square(0, 0, 480), square(0, 0, 480),
                           square(0, 0, 480), square(0, 0, 480)};
    const char* raw[] = {nullptr, "2", "2", "0", "0", "0"};
    const bool voted[] = {false, true, true, true, true, false};
    int i = 0;
    for (const auto& paint : painters) {
        auto f = frame(i, paint, 1280, 960);
        if (i == 0) {
            start(*f);
            run(*f);  // initialises only
        }
        log.take();
        run(*f);
        const auto lines = log.take();
        if (raw[i] != nullptr) {
            EXPECT_EQ(value(*f, "asd_scene_value"), raw[i]) << i;
            EXPECT_EQ((probe().result().scene & 2) != 0, voted[i]) << i;
            // The moving bit's own line, with the count.
            EXPECT_EQ(linesAt(lines, "DEBUG", "moving_objects: " + value(*f, "asd_moving_object")),
                      std::string(raw[i]) == "2" ? 1u : 0u) << i;
        }
        if (i == 1) EXPECT_GT(std::stoi(value(*f, "asd_moving_object")), 900);
        ++i;
    }
}

// With the posture generation flag the gyro rule decides the motion state instead.
TEST_F(AsdFixture, NewLibraryFlagGivesTheMotionState) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[1.0, 1.0, 1.0]");
    auto f0 = frame(0, square(0, 0, 160), 640, 480);
    start(*f0);
    run(*f0);
    auto f1 = frame(1, square(0, 0, 160), 640, 480);
    log.take();
    run(*f1);
    const auto first = log.take();
    EXPECT_EQ(linesAt(first, "DEBUG", "get meta data exposureTime fail"), 1u);
    // No gyro data yet: the shake stays at its start value 0.
    EXPECT_EQ(linesAt(first, "DEBUG", "current maxGyroValue=0.000000,", false), 1u);
    auto f2 = frame(2, square(320, 240, 160), 640, 480);
    f2->setAndroidTag(0, ANDROID_SENSOR_EXPOSURE_TIME, std::vector<int64_t>{30000000});
    f2->setTag(0, "com.tavro.gyro.data", std::vector<float>{0.01f, -0.02f, 0.01f});
    run(*f2);
    const auto lines = log.take();
    for (const char* line : {"get meta data exposureTime: 0.030000", "frame_idx more than six,asdParam.scene_mask: 3",
                             "invocate both motion and hdr addframe", "invocate both motion and hdr process",
                             "current maxGyroValue=0.020000, motionThreshold=35, hasLocalMotion=1, isDarkGlobalMotion=0",
                             "asd detected result m_motionState=1, exposureTime=0.030000, current maxGyroValue=0.020000, "
                             "motionThreshold=35"})
        EXPECT_EQ(linesAt(lines, "DEBUG", line), 1u) << line;
    EXPECT_GT(std::stoi(value(*f2, "asd_moving_object")), 0);
    EXPECT_EQ(value(*f2, "MOTION_STATE"), "1");
    EXPECT_EQ(probe().motionThreshold(), 35);  // low light, steady: base 35, factor switch off
    // The same picture again: nothing moves, and each frame starts from state 0.
    auto f3 = frame(3, square(320, 240, 160), 640, 480);
    f3->setAndroidTag(0, ANDROID_SENSOR_EXPOSURE_TIME, std::vector<int64_t>{30000000});
    f3->setTag(0, "com.tavro.gyro.data", std::vector<float>{0.01f, -0.02f, 0.01f});
    run(*f3);
    EXPECT_EQ(value(*f3, "asd_moving_object"), "0");
    EXPECT_EQ(value(*f3, "MOTION_STATE"), "0");
}

TEST_F(AsdFixture, GyroRuleByExposureAndShake) {
    struct Case {
        float t, g;
        int m;
        float enable, factor;
        int threshold, state;
    } const cases[] = {
        {0.03f, 0.2f, 51, 0, 1, 50, 1},    // the documented case
        {0.03f, 0.2f, 50, 0, 1, -1, 0},    // at the limit: no local motion
        {0.01f, 0.01f, 16, 0, 1, 15, 2},   // daytime, steady
        {0.06f, 0.6f, 0, 0, 1, -1, 1},     // very dark global motion
        {0.1f, 0.6f, 0, 0, 1, -1, 0},      // too long for a state
        {0.04f, 0.6f, 0, 0, 1, -1, 1},     // dark global motion too
        {0.03f, 0.2f, 51, 1, 2, -1, 0},    // factor 2 doubles the base
        {0.04f, 0.4f, 101, 0, 1, 100, 1},  // dark, last column
        {0.035f, 0.2f, 51, 0, 1, 50, 1},   // 0.035 is still low light
        {0.05f, 0.2f, 61, 0, 1, 60, 1},    // 0.05 is still dark
        {0.02f, 0.2f, 46, 0, 1, 45, 1},    // 0.02 is daytime, and within the first state band
    };
    auto f = frame(0, grey);
    start(*f);
    auto p = probe();
    for (const Case& c : cases) {
        android::updateAsdFileStatics([&](android::ASDFileStatics& s) {
            s.movingObjParams[0] = c.enable;
            for (int i = 1; i < 5; ++i) s.movingObjParams[i] = c.factor;
        });
        p.setStatics();
        p.param().exposureTime = c.t;
        p.maxGyro() = c.g;
        p.work().moving_objects = c.m;
        EXPECT_EQ(p.node->getASDProcessUtilData(), 0);
        p.work().moving_objects = c.m;
        p.runGyroRule();
        EXPECT_EQ(p.motionThreshold(), c.threshold) << c.t << " " << c.g << " " << c.m;
        // state stays from the last case unless motion is found
        if (c.threshold >= 0 || c.g > 0.55f) EXPECT_EQ(p.motionState(), c.state) << c.t << " " << c.g;
    }
    android::updateAsdFileStatics([](android::ASDFileStatics& s) { s.movingObjParams[0] = 0; });
    p.setStatics();
    // Daytime bases by shake, each limit strict: at a limit the next column's base applies.
    const std::pair<float, int> bases[] = {{0.024f, 15}, {0.025f, 20}, {0.049f, 20}, {0.05f, 30}, {0.149f, 30},
                                           {0.15f, 45},  {0.249f, 45}, {0.25f, 55},  {0.349f, 55}, {0.35f, 70}};
    for (const auto& [g, base] : bases) {
        p.param().exposureTime = 0.01f;
        p.maxGyro() = g;
        p.work().moving_objects = 200;
        p.runGyroRule();
        EXPECT_EQ(p.motionThreshold(), base) << g;
    }
    // The whole base table: one exposure per class, one shake per column.
    const float shakes[6] = {0.01f, 0.03f, 0.1f, 0.2f, 0.3f, 0.4f};
    const std::pair<float, std::array<int, 6>> classes[] = {{0.1f, {60, 60, 60, 80, 100, 120}},
                                                            {0.04f, {40, 40, 40, 60, 80, 100}},
                                                            {0.03f, {35, 35, 35, 50, 65, 80}},
                                                            {0.01f, {15, 20, 30, 45, 55, 70}}};
    for (const auto& [t, row] : classes) {
        for (int i = 0; i < 6; ++i) {
            p.param().exposureTime = t;
            p.maxGyro() = shakes[i];
            p.work().moving_objects = 200;
            p.runGyroRule();
            EXPECT_EQ(p.motionThreshold(), row[i]) << t << " " << shakes[i];
        }
    }
    // State bands by exposure, their bounds inclusive; a shake of 0.55 is no dark global motion, and
    // low light and daytime have none at any shake.
    struct Band {
        float t, g;
        int m, state;
    } const bands[] = {{0.019999f, 0.01f, 200, 1}, {0.060001f, 0.01f, 200, 1}, {0.009999f, 0.01f, 200, 2},
                       {0.06f, 0.55f, 0, 0},       {0.03f, 0.6f, 0, 0},        {0.015f, 0.6f, 0, 0}};
    for (const Band& b : bands) {
        p.param().exposureTime = b.t;
        p.maxGyro() = b.g;
        p.work().moving_objects = b.m;
        p.motionState() = 0;
        p.runGyroRule();
        EXPECT_EQ(p.motionState(), b.state) << b.t << " " << b.g;
    }
}

// Each frame starts the work record from its reset values; the over-exposure ratio is kept. The
// moving count must pass 900, the HDR scope reach its threshold, and a negative scope becomes 0.
TEST_F(AsdFixture, WorkRecordResetAndThresholdRules) {
    auto f = frame(0, grey);
    start(*f);
    run(*f);
    auto p = probe();
    android::ASDProcessUtilData& w = p.work();
    w = {7, 7, 7, 7, 7, 0, nullptr, 7, 7.0f, 7.0f, 0.25f, 7, 0};
    EXPECT_EQ(p.node->getASDProcessUtilData(), 0);
    EXPECT_EQ(w.moving_objects, 0);
    EXPECT_EQ(w.hdr_scope, 0);
    EXPECT_EQ(w.shake, 0);
    EXPECT_EQ(w.hdr_threshold, 20);
    EXPECT_EQ(w.moving_threshold, 900);
    EXPECT_EQ(w.scene_value, 0);
    EXPECT_FLOAT_EQ(w.under_exposure_factor, 1.0f);
    EXPECT_FLOAT_EQ(w.over_exposure_factor, 1.0f);
    EXPECT_FLOAT_EQ(w.over_exposure_ratio, 0.25f);
    EXPECT_EQ(w.hdr_detection_para_index, 0);

    p.vdNewLib() = 0;
    p.param().face_num = 0;
    p.table()->vd_hdr_threshold = 30;
    struct Case {
        int moving, scope;
        int sceneValue, scopeAfter;
    } const cases[] = {{900, 29, 0, 29}, {901, 30, 3, 30}, {0, -1, 0, 0}};
    for (const Case& c : cases) {
        p.node->getASDProcessUtilData();
        w.moving_objects = c.moving;
        w.hdr_scope = c.scope;
        p.runThresholdRules();
        EXPECT_EQ(w.scene_value, c.sceneValue) << c.moving << " " << c.scope;
        EXPECT_EQ(w.hdr_scope, c.scopeAfter) << c.scope;
    }
}

// Camera 2, from the sixth word of the optical zoom record or else the frame's physical camera,
// counts as focused near: a far focus distance is then no macro scene.
TEST_F(AsdFixture, CameraTwoIsNeverAMacroScene) {
    struct Case {
        const char* what;
        std::vector<int32_t> zoom;  // empty: no record
        int32_t physical;
        bool macro;
        const char* line;
        float focus = 10.0f;
    } const cases[] = {
        {"record of six words, camera 2", {1, 1, 1, 1, 1, 2}, 0, false, "cameraID: 2"},
        {"record of six words, camera 1", {2, 2, 2, 2, 2, 1}, 2, true, "cameraID: 1"},
        {"no record, physical camera 2", {}, 2, false,
         "get meta data [com.tavro.InputMetadataOpticalZoomDIZ] fail, use physicCameraId: 2"},
        {"no record, physical camera 0", {}, 0, true,
         "get meta data [com.tavro.InputMetadataOpticalZoomDIZ] fail, use physicCameraId: 0"},
        {"focus at the macro limit", {2, 2, 2, 2, 2, 1}, 0, true, "cameraID: 1", 8.0f},
    };
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = frame(1, grey, 64, 48, DIZ_FMT_NV21, 80, 56);
        f->data.physicCameraId = c.physical;
        f->setAndroidTag(0, ANDROID_LENS_FOCUS_DISTANCE, std::vector<float>{c.focus});
        if (!c.zoom.empty()) f->setTag(0, "com.tavro.InputMetadataOpticalZoomDIZ", c.zoom);
        log.take();
        run(*f);
        EXPECT_EQ(probe().param().is_macro != 0, c.macro);
        EXPECT_FLOAT_EQ(probe().focusDistance(), c.macro ? c.focus : 0.1f);
        EXPECT_EQ(linesAt(log.take(), "DEBUG", c.line), 1u);
    }
}

// Debug lines that name the tag in brackets and end with the value (or with "fail").
size_t readLines(const std::vector<LogLine>& lines, const std::string& tag, const std::string& end) {
    size_t n = 0;
    for (const std::string& text : NodeLogSwitch::messages(lines, "DEBUG", "ALGO_ASD"))
        n += text.find("[" + tag + "]") != std::string::npos && text.size() > end.size() &&
             text.compare(text.size() - end.size(), end.size(), end) == 0;
    return n;
}

// The HDR debug switch, read while property reads are on: 0 leaves the HDR detector out.
TEST_F(AsdFixture, TheHdrDebugSwitchLeavesTheDetectorOut) {
    struct Case {
        bool properties;
        const char* value;
        size_t hdrCalls;
    } const cases[] = {{true, "0", 0}, {false, "0", 1}, {true, "1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.properties ? "" : " without property reads"));
        dizandroid::clearProperties();
        dizandroid::setProperty("tavro.diz.algo.asd.enablehdr", c.value);
        g_PropEnableFlag = c.properties;
        standin_journal_clear("libHDRDetection");
        auto f0 = frame(0, brightOverDark, 64, 48, DIZ_FMT_NV21, 80, 56);
        start(*f0);
        run(*f0);
        auto f1 = frame(1, brightOverDark, 64, 48, DIZ_FMT_NV21, 80, 56);
        log.take();
        run(*f1);
        EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Process"), c.hdrCalls);
        EXPECT_EQ(linesAt(log.take(), "DEBUG", " asd process is false"), c.hdrCalls == 0 ? 1u : 0u);
        stop();
    }
}

// A frame runs in its trace section, the re-initialisation after the application's switch-off in
// its own, and the uninit in its own.
TEST_F(AsdFixture, FrameReinitAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    const auto sectionsOf = [&](const std::function<void()>& step) {
        TraceCounters trace;
        step();
        return trace.sections();
    };
    auto f1 = frame(1, grey);
    const std::string frameSections = sectionsOf([&] { run(*f1); });
    EXPECT_EQ(frameSections.find("APSASDNode::doprocess,"), 0u) << frameSections;
    EXPECT_EQ(frameSections.find("APSASDNode::reinitTavroLib"), std::string::npos) << frameSections;
    auto off = frame(2, grey);
    off->setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{0});
    off->setTag(0, "com.tavro.auto.hdr.enable", std::vector<int32_t>{1});  // the frame is still analysed
    const std::string offSections = sectionsOf([&] { run(*off); });
    EXPECT_NE(offSections.find("APSASDNode::reinitTavroLib,)"), std::string::npos) << offSections;
    const std::string uninit = sectionsOf([&] { stop(); });
    EXPECT_EQ(uninit.find("DIZ ASD doUninit,"), 0u) << uninit;
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

// The application's scene switch: any non-zero value switches AI scenes on, and the value read
// is logged at debug level with the tag; an absent switch leaves the last one.
TEST_F(AsdFixture, AppSceneSwitchIsReadAndLogged) {
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    constexpr int32_t kAbsent = -1;
    struct Case {
        int32_t value;
        uint8_t before;
        uint8_t enabled;
    } const cases[] = {{1, 0, 1}, {0, 1, 0}, {7, 0, 1}, {kAbsent, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto f = std::make_unique<PreviewTestFrame>(1);
        f->addInput(DIZ_FMT_NV21, 64, 48, 19, grey, 80, 56);
        f->addOutput(DIZ_FMT_NV21, 64, 48, 80, 56);
        f->setAndroidTag(-1, ANDROID_LENS_FACING, std::vector<uint8_t>{1});
        if (c.value != kAbsent) f->setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{c.value});
        f->setTag(0, "com.tavro.auto.hdr.enable", std::vector<int32_t>{1});  // enabled whatever the switch says
        probe().param().isEnableAIScene = c.before;
        log.take();
        ASSERT_TRUE(run(*f).processed);
        EXPECT_EQ(probe().param().isEnableAIScene, c.enabled);
        const auto lines = log.take();
        EXPECT_EQ(readLines(lines, "com.tavro.ai.scene.app.enable", " " + std::to_string(c.value)),
                  c.value != kAbsent ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "WARN", "get meta data [com.tavro.ai.scene.app.enable] fail"),
                  c.value != kAbsent ? 0u : 1u);
        // Switched off after on: the main library is initialised again (no full field-of-view library here).
        EXPECT_EQ(linesAt(lines, "ERROR", "app turn off ASD, ASD Reinit, NetType : 0"), c.enabled ? 0u : 1u);
    }
}

// Each metadata read is logged at debug level with the tag and the value, each miss with
// "get meta data [%s] fail".
TEST_F(AsdFixture, MetadataReadsAndMissesAreLogged) {
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    auto f = frame(1, grey, 64, 48, DIZ_FMT_NV21, 80, 56);
    f->setTag(0, "com.tavro.shake.state", std::vector<uint8_t>{1});
    f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{270});
    f->setText(0, "com.tavro.SensorName", "imx766");
    f->setTag(0, "com.tavro.longshot.enable", std::vector<int32_t>{3});
    f->setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{250.5f});
    f->setTag(0, "com.tavro.color.sensor.lux", std::vector<float>{300.0f});
    f->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{400});
    f->setAndroidTag(0, ANDROID_LENS_FOCUS_DISTANCE, std::vector<float>{2.5f});
    f->setTag(0, "com.tavro.gyro.data", std::vector<float>{0.1f, -0.4f, 0.3f});
    log.take();
    ASSERT_TRUE(run(*f).processed);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "get meta data [com.tavro.gyro.data], gyro value: 0.100000, -0.400000, 0.300000"),
              1u);
    struct Read {
        const char* tag;
        const char* end;
    } const reads[] = {
        {"com.tavro.shake.state", " 1"},
        {"com.tavro.preview.orientation", " 270"},
        {"com.tavro.SensorName", " imx766"},
        {"com.tavro.longshot.enable", " 3"},
        {"com.qti.chi.statsaec.AecLux", " 250.500000"},
        {"android.sensor.sensitivity", " 400"},
        {"android.lens.focusDistance", " 2.500000"},
    };
    for (const Read& r : reads) EXPECT_EQ(readLines(lines, r.tag, r.end), 1u) << r.tag;
    for (const char* missing : {"com.tavro.ChromatixName", "com.tavro.aec.faceLumaRatio", "android.sensor.exposureTime"})
        EXPECT_EQ(linesAt(lines, "DEBUG", std::string("get meta data [") + missing + "] fail"), 1u) << missing;
    // The sensor name's miss is a warning, logged once.
    auto g = frame(2, grey, 64, 48, DIZ_FMT_NV21, 80, 56);
    log.take();
    ASSERT_TRUE(run(*g).processed);
    const std::vector<LogLine> without = log.take();
    EXPECT_EQ(NodeLogSwitch::count(without, "get meta data [com.tavro.SensorName] fail"), 1u);
    EXPECT_EQ(linesAt(without, "WARN", "get meta data [com.tavro.SensorName] fail"), 1u);
    // The colour-sensor lux is 0 when absent; other fields keep their older values.
    EXPECT_FLOAT_EQ(probe().param().colorSensorLux, 0.0f);
    EXPECT_FLOAT_EQ(probe().param().luxIndex, 250.5f);
}

TEST_F(AsdFixture, DroppedAndPassedFrames) {
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    probe().lastIcon() = 12;
    struct Case {
        const char* what;
        std::function<void(PreviewTestFrame&)> prepare;
        int status;
        DIZFrameFate fate;
        bool keys;
        const char* level = nullptr;  // and line: the frame's own line, when it has one
        const char* line = nullptr;
    } const cases[] = {
        {"skip draw", [](PreviewTestFrame& f) { f.setTag(0, "com.tavro.preview.skip.draw.frame", std::vector<int32_t>{1}); },
         -1024, DIZFrameFate::Dropped, false},
        {"sub-view only", [](PreviewTestFrame& f) { f.data.inputImages[0].role = 18; }, -1024, DIZFrameFate::Dropped,
         false, "ERROR", "app send data error, drop params."},
        {"sub-view first, image to analyse after it",
         [](PreviewTestFrame& f) {
             f.data.inputImages[0].role = 18;
             f.addInput(DIZ_FMT_NV21, 40, 24, 19, grey, 48, 30);
         },
         0, DIZFrameFate::Forwarded, true},
        {"super night", [](PreviewTestFrame& f) { f.setParam("is_in_super_night_capture_process", "1"); }, 0,
         DIZFrameFate::Forwarded, false, "ERROR", "supernight processing, return"},
        {"bypass property",
         [](PreviewTestFrame&) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.camera.asd.bypass", "1");
         },
         0, DIZFrameFate::Forwarded, false, "INFO", "Debug process bypass !"},
        {"no input image", [](PreviewTestFrame& f) { f.data.inputImages.clear(); }, 0, DIZFrameFate::Skipped, false},
        {"failed lock", [](PreviewTestFrame&) { DizHostBuffers::failNthLock(1); }, 0, DIZFrameFate::Forwarded, false},
        {"plain", [](PreviewTestFrame&) {}, 0, DIZFrameFate::Forwarded, true, "INFO",
         "X frameIdx: 1 result:0 m_printAIresult:0"},
    };
    for (const Case& c : cases) {
        auto f = frame(1, grey);
        c.prepare(*f);
        const size_t errors = DizHostBuffers::errorCount();
        log.take();
        const auto r = run(*f);
        if (c.line != nullptr) EXPECT_EQ(linesAt(log.take(), c.level, c.line), 1u) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.fate, c.fate) << c.what;
        EXPECT_EQ(f->result("asd_scene_value"), c.keys) << c.what;
        EXPECT_EQ(DizHostBuffers::errorCount(), errors) << c.what;
        if (c.status == -1024 && c.fate == DIZFrameFate::Dropped && std::string(c.what) == "sub-view only")
            EXPECT_EQ(f->data.processDataResult.asdPipelineResult.sceneIcon, 12);
        DizHostBuffers::clearLockFaults();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
    }
}

// A buffer that does not lock: the frame goes on unanalysed with status 0 and one error naming
// it; no detector runs and no key is written.
TEST_F(AsdFixture, AnUnlockedBufferIsReportedAndNotAnalysed) {
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    for (const char* lib : kLibs) standin_journal_clear(lib);
    auto f = frame(7, brightOverDark);
    DizHostBuffers::failNthLock(1);
    log.take();
    const auto r = run(*f);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.fate, DIZFrameFate::Forwarded);
    const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_ASD");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("frame 7"), std::string::npos) << errors[0];
    EXPECT_FALSE(f->result("asd_scene_value"));
    EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Process"), 0u);
    EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
}

// With the zoom and feature rule on, feature types, the zoom against the limit and the QBC
// zoom range decide which detectors run; a failed motion process is logged by which ran.
TEST_F(AsdFixture, FeatureTypesChooseTheDetectors) {
    DIZJsonParser::setJsonValue("com.tavro.diz.hdr.montion.detect.bypass", "1");
    struct Case {
        const char* feature;
        size_t hdrCalls, motionCalls;
        const char* sceneValue;
        const char* motionFailure;  // logged when the motion process fails; null: it does not
        const char* zoom = "2.0";
        bool qbc = false;
        std::vector<float> limit = {}, range = {};  // empty: not in the JSON parameters
    } const cases[] = {{"73", 0, 0, "0", nullptr},
                       {"49", 0, 1, "0", nullptr},
                       {"0", 1, 1, "1", nullptr},
                       {"49", 0, 1, "0", "dl_Process_FuncPtr failed"},
                       {"0", 1, 1, "1", "dl_MotionDetectionProcess failed"},
                       // no range: low and high 0, so no QBC zoom is inside it
                       {"73", 0, 0, "0", nullptr, "0.5", true},
                       {"73", 0, 1, "0", nullptr, "1.5", true, {}, {1.0f, 2.0f}},
                       {"73", 0, 0, "0", nullptr, "1.5", false, {}, {1.0f, 2.0f}},
                       {"61", 1, 1, "1", nullptr, "3.0", false, {3.0f}},
                       // every feature type of the bypass list below the limit: off
                       {"50", 0, 0, "0", nullptr}, {"61", 0, 0, "0", nullptr}, {"62", 0, 0, "0", nullptr},
                       {"66", 0, 0, "0", nullptr}, {"74", 0, 0, "0", nullptr},
                       // outside the list but of the motion-only list: on, mask 2
                       {"48", 0, 1, "0", nullptr}, {"75", 0, 1, "0", nullptr},
                       // the QBC range is open at both ends
                       {"73", 0, 0, "0", nullptr, "1.0", true, {}, {1.0f, 2.0f}},
                       {"73", 0, 0, "0", nullptr, "2.0", true, {}, {1.0f, 2.0f}},
                       // no zoom parameter: 1.0, at the limit
                       {"73", 0, 1, "0", nullptr, nullptr, false, {1.0f}},
                       // no feature type parameter: 0
                       {nullptr, 1, 1, "1", nullptr}};
    for (const Case& c : cases) {
        const char* feature = c.feature != nullptr ? c.feature : "0";
        SCOPED_TRACE(std::string(c.feature != nullptr ? c.feature : "-") + " zoom " + (c.zoom != nullptr ? c.zoom : "-"));
        root->clearControls();
        DIZJsonParser::removeJsonValue("ASD_BYPASS_ZOOM_RATIO_LIMIT");
        DIZJsonParser::removeJsonValue("ASD_HQ_MOTION_DETECT_ZOOM_RANGE");
        if (!c.limit.empty()) DIZJsonParser::setJsonFloats("ASD_BYPASS_ZOOM_RATIO_LIMIT", c.limit);
        if (!c.range.empty()) DIZJsonParser::setJsonFloats("ASD_HQ_MOTION_DETECT_ZOOM_RANGE", c.range);
        if (c.motionFailure != nullptr) root->writeControl("libTAVROMotionDetection", R"({"fail_process": -5})");
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        run(*f0);
        for (const char* lib : kLibs) standin_journal_clear(lib);
        auto f1 = frame(1, brightOverDark);
        if (c.feature != nullptr) f1->setParam("capture_feature_type", c.feature);
        if (c.zoom != nullptr) f1->setParam("zoom_ratio", c.zoom);
        if (c.qbc) f1->setParam("full_bining_qbc_open", "true");
        log.take();
        run(*f1);
        const auto lines = log.take();
        std::vector<std::string> failures;  // the detector calls' error lines
        for (const std::string& m : NodeLogSwitch::messages(lines, "ERROR", "ALGO_ASD"))
            if (m.rfind("dl_", 0) == 0) failures.push_back(m);
        EXPECT_EQ(failures, c.motionFailure != nullptr ? std::vector<std::string>{c.motionFailure}
                                                       : std::vector<std::string>{})
            << feature;
        EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Process"), c.hdrCalls) << feature;
        EXPECT_EQ(NodeTestRoot::countCalls("libTAVROMotionDetection", "MotionDetection_Process"), c.motionCalls)
            << feature;
        EXPECT_EQ(value(*f1, "asd_scene_value"), c.sceneValue) << feature;
        EXPECT_EQ(value(*f1, "asd_moving_object"), "0");
        char rule[256];
        std::snprintf(rule, sizeof(rule),
                      "featureType: %s, isTHDRSupportMotionScene: 0, bypassZoomRatioLimit: %f, zoomRatio: %f, "
                      "range: [%f %f]",
                      feature, c.limit.empty() ? 1000.0 : double(c.limit[0]), c.zoom != nullptr ? std::stod(c.zoom) : 1.0,
                      c.range.empty() ? 0.0 : double(c.range[0]), c.range.empty() ? 0.0 : double(c.range[1]));
        // Off: mask 0; motion alone: mask 2; both: mask 3.
        const int mask = c.hdrCalls + c.motionCalls == 0 ? 0 : (c.hdrCalls == 0 ? 2 : 3);
        std::vector<std::string> want = {rule, "bypass hdr and motion detect: " + std::to_string(mask == 0 ? 1 : 0) +
                                                   ", scene_mask: " + std::to_string(mask)};
        if (mask == 0) want.push_back(" asd process is false");
        if (mask == 2) want.insert(want.end(), {"invocate only motion addframe", "invocate only motion detection"});
        if (mask == 3) want.insert(want.end(), {"invocate both motion and hdr addframe", "invocate both motion and hdr process"});
        for (const std::string& line : want) EXPECT_EQ(linesAt(lines, "DEBUG", line), 1u) << line;
        stop();
    }
}

// The front camera's first frames are analysed but not published: the frame keeps the HDR scope
// 0 and HDR scene 2 set before the analysis. A frame without the lens facing counts as front.
TEST_F(AsdFixture, FrontCameraFirstFramesAreNotPublished) {
    struct Case {
        int index;
        bool facingTag;
    } const cases[] = {{1, true}, {16, true}, {17, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.facingTag ? "" : " without the facing"));
        auto f0 = frame(0, grey);
        start(*f0);
        run(*f0);
        auto f = std::make_unique<PreviewTestFrame>(c.index);
        f->addInput(DIZ_FMT_NV21, 64, 48, 19, grey);
        f->addOutput(DIZ_FMT_NV21, 64, 48);
        f->setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{1});
        if (c.facingTag) f->setAndroidTag(-1, ANDROID_LENS_FACING, std::vector<uint8_t>{0});
        auto& out = f->data.processDataResult.asdPipelineResult;
        out.hdrScope = 7;
        out.hdrScopeAux = 7;
        run(*f);
        EXPECT_TRUE(f->result("asd_scene_value"));
        const bool published = c.index > 16;
        EXPECT_EQ(f->result("ASD_result_cls_names"), published);
        if (!published) {
            EXPECT_EQ(out.hdrScope, 0);
            EXPECT_EQ(out.hdrScopeAux, 2);
        }
        stop();
    }
}

TEST_F(AsdFixture, SecondStreamAfterUninit) {
    for (bool supportUninit : {false, true}) {
        SCOPED_TRACE(supportUninit);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("com.tavro.asd.uninit.support", supportUninit ? "1" : "0");
        for (const char* lib : kLibs) standin_journal_clear(lib);
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        for (int stream = 0; stream < 2; ++stream) {
            if (stream == 1) {
                driver->stopStream(&f0->data);
                driver->startStream(&f0->data);
            }
            run(*f0);
            auto f1 = frame(1, brightOverDark);
            run(*f1);
            EXPECT_EQ(value(*f1, "asd_scene_value"), "1") << "stream " << stream;
        }
        EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Initialize"), 2u);
        EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Release"), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd", "AISceneInit"), supportUninit ? 2u : 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd", "AISceneUnInit"), supportUninit ? 1u : 0u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd", "dlclose"), 0u) << "the scene library stays open";
        stop();
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd", "AISceneUnInit"), supportUninit ? 2u : 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd", "dlclose"), 1u) << "closed with the node";
    }
}

// A library that does not load, or fails its initialisation: its lines once, frames pass, no
// detector runs and nothing uninitialised is released. A library that lacks an entry it needs is
// closed by its load; one that opened is closed once at the end.
TEST_F(AsdFixture, LibraryFailuresAreLoggedOnceAndFramesPass) {
    // Lines by level; a text ending in "= " is followed by the loader's error.
    using Lines = std::vector<std::pair<const char*, const char*>>;
    const auto withoutOwnLibraries = [&] {
        root->removeLibrary("libTAVROMotionDetection.so");
        root->removeLibrary("libHDRDetection.so");
    };
    const auto restoreAll = [&] {
        for (const char* lib : {"libTAVROMotionDetection.so", "libHDRDetection.so", "libVDPostureDetection.so"})
            root->restore(lib);
    };
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> undo;
        Lines lines;
        const char* lib;
        const char* neverCalled;
        size_t closes;  // "dlclose" lines of lib
    } const cases[] = {
        {"scene library missing", [&] { root->removeLibrary("libaisd.so"); }, [&] { root->restore("libaisd.so"); },
         {{"ERROR", "ASD init load ASDlib failed because of dlopen error = "}, {"ERROR", "ASD init load ASDlib failed!"}},
         "libaisd", "AISceneExecute", 0},
        {"scene symbol missing", [&] { root->useVariant("aisd-noexecute", "libaisd.so"); },
         [&] { root->restore("libaisd.so"); },
         {{"ERROR", "ASD init load ASDlib failed because load library find AISceneExecute failed"}}, "libaisd",
         "AISceneInit", 1},
        {"scene segmentation entry missing", [&] { root->useVariant("aisd-nosegcls", "libaisd.so"); },
         [&] { root->restore("libaisd.so"); },
         {{"ERROR", "ASD init load ASDlib failed because load library find AISceneExecSegCls failed"},
          {"ERROR", "ASD init load ASDlib failed because load library find AISceneExecSegClsV2 failed"},
          {"ERROR", "ASD set skip frame num not support, please check asd version(3_AISD_20240305)!"}},
         "libaisd",
         "AISceneExecSegCls(", 1},
        {"HDR init fails", [&] { root->writeControl("libHDRDetection", "{\"fail_init\": -3}"); },
         [&] { root->clearControls(); }, {{"ERROR", "asd init HDRDetectInit failed"}}, "libHDRDetection",
         "HDRDetection_Release", 1},
        {"perception missing", [&] { root->removeLibrary("libai_perception_scene_detect.so"); },
         [&] { root->restore("libai_perception_scene_detect.so"); },
         {{"ERROR", "load  aiPerceptionLib failed because of dlopen error = "}}, "libai_perception_scene_detect",
         "AIPerceptionSceneDetectInit", 0},
        {"perception symbol missing",
         [&] { root->useVariant("perception-nodeinit", "libai_perception_scene_detect.so"); },
         [&] { root->restore("libai_perception_scene_detect.so"); },
         {{"ERROR", "aiPerceptionLib load function AIPerceptionSceneDetectDeInit failed"}},
         "libai_perception_scene_detect", "AIPerceptionSceneDetectInit", 1},
        // The own libraries stay loaded once opened: the variant under a spelling of the root of its own.
        {"HDR symbol missing",
         [&] {
             root->useVariant("hdr-noprocess", "libHDRDetection.so");
             dizfs::setDeviceRoot(root->path() + "/./.");
         },
         [&] {
             dizfs::setDeviceRoot(root->path());
             restoreAll();
         },
         {{"ERROR", "ASD init load TAVROlib failed because load library find HDRDetection_Process failed"},
          {"ERROR", "ASD init load vdlib failed!"}},
         "libHDRDetection", "HDRDetection_Initialize", 1},
        // The motion library, opened to stay, is loaded already: under another spelling of the root
        // the loader takes the variant afresh.
        {"motion symbol missing",
         [&] {
             root->useVariant("motion-norelease", "libTAVROMotionDetection.so");
             dizfs::setDeviceRoot(root->path() + "/.");
         },
         [&] {
             dizfs::setDeviceRoot(root->path());
             restoreAll();
         },
         {{"ERROR", "ASD init load library find MotionDetection_Release failed"}, {"ERROR", "ASD init load vdlib failed!"}},
         "libTAVROMotionDetection", "MotionDetection_Initialize", 1},
        {"posture library missing",
         [&] {
             withoutOwnLibraries();
             root->removeLibrary("libVDPostureDetection.so");
         },
         restoreAll,
         {{"ERROR", "ASD init load vdlib failed because of dlopen error!"}, {"ERROR", "ASD init load vdlib failed!"}},
         "libVDPostureDetection", "VDPostureDetectionAPI_initialize_hdrdetector", 0},
        {"posture symbol missing",
         [&] {
             withoutOwnLibraries();
             root->useVariant("vd-nohdrscore", "libVDPostureDetection.so");
         },
         restoreAll,
         {{"ERROR", "ASD init load vdlib failed because load library find VDPostureDetectionAPI_getHDRScore failed"},
          {"ERROR", "ASD init load vdlib failed!"}},
         "libVDPostureDetection", "VDPostureDetectionAPI_initialize_hdrdetector", 1},
        {"posture frame skip missing",
         [&] {
             withoutOwnLibraries();
             root->useVariant("vd-noframeskip", "libVDPostureDetection.so");
         },
         restoreAll,
         {{"WARN", "can't find method VDPostureDetectionAPI_setHDRAnalysisFrameSkip in library "
                   "/odm/lib64/libVDPostureDetection.so"}},
         "libVDPostureDetection", "VDPostureDetectionAPI_setHDRAnalysisFrameSkip", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        for (const char* lib : kLibs) standin_journal_clear(lib);
        log.take();
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        for (int i = 0; i < 4; ++i) {
            auto f = frame(i, brightOverDark);
            EXPECT_EQ(run(*f).fate, DIZFrameFate::Forwarded);
        }
        stop();
        c.undo();
        const auto lines = log.take();
        for (const auto& [level, text] : c.lines) {
            const bool loaderText = std::string(text).size() > 2 && std::string(text).substr(std::strlen(text) - 2) == "= ";
            EXPECT_EQ(linesAt(lines, level, text, !loaderText), 1u) << text;
        }
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, c.neverCalled), 0u);
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, "dlclose"), c.closes);
    }
}

template <typename F>
void* addr(F fn) {
    return reinterpret_cast<void*>(fn);
}

// The first-frame initialisation's lines in each generation whose libraries load (the second
// posture interface is in SecondPostureInterfaceRunsWhatTheFeatureTypeAsks); before any test
// that opens the second-interface posture library, which stays loaded.
TEST_F(AsdFixture, InitialisationLinesByGeneration) {
    using Lines = std::vector<std::pair<const char*, std::string>>;
    struct Case {
        const char* what;
        bool motionLib, hdrLib;
        int mode;
        Lines lines;
        std::vector<const char*> absent;
        uint32_t format = DIZ_FMT_NV21;
        uint32_t stride = 80;
        std::vector<const char*> postureCalls = {};
        const char* intervals = "[3.0, 2.0, 0.0]";  // motion, HDR, generation flag
        int motionInterval = 3, hdrInterval = 2;
    } const cases[] = {
        // Not three values: both intervals keep their start value 0 (first: the
        // values stay across the rows).
        {"two values only", true, true, 0, {{"DEBUG", "asd init  successed"}}, {}, DIZ_FMT_NV21, 80, {}, "[3.0, 2.0]", 0, 0},
        {"both own libraries", true, true, 0,
         {{"DEBUG", "ASD init open TAVROlib successed !"},
          {"DEBUG", "ASD init load TAVROlib find HDRDetection_GetVersion successed !"},
          {"DEBUG", "ASD init open m_pTAVROMOTIONdl successed !"},
          {"DEBUG", "ASD init load TAVROlib find MotionDetection_Release successed !"},
          {"DEBUG", "asd init HDRDetectInit successed"},
          {"DEBUG", "asd init  successed"},
          {"INFO", "initialized mask: 17"}},
         {"ASD_TYPE_VD_MOTION stride "}},
        {"HDR library only", false, true, 0,
         {{"DEBUG", "ASD init open TAVROlib successed !"},
          {"DEBUG", "ASD_TYPE_VD_MOTION stride 80, scanline 56"},
          {"DEBUG", "asd init HDRDetectInit successed"},
          {"INFO", "initialized mask: 17"}},
         {"ASD init open m_pTAVROMOTIONdl successed !", "asd init  successed"}},
        {"posture, first interface", false, false, 0,
         {{"DEBUG", "ASD init open vdlib successed !"},
          {"DEBUG", "ASD init load vdlib find VDPostureDetectionAPI_getHDRScore successed !"},
          {"DEBUG", "ASD_TYPE_VD_MOTION stride 80, scanline 56"},
          {"DEBUG", "asd init dlVD_PostureHdrDetectInit successed"},
          {"INFO", "set hdr analysis frame skip 0"},
          {"INFO", "initialized mask: 17"}},
         {"ASD init open TAVROlib successed !"},
         DIZ_FMT_NV21,
         80,
         {"VDPostureDetectionAPI_initialize_hdrdetector(80, 56)", "VDPostureDetectionAPI_setHDRAnalysisFrameSkip(0)"}},
        // Capture mode 9: no posture/HDR library; the AI scene library still loads.
        // A format outside NV21, NV12 and P010: the library's default format code.
        {"grey frames", true, true, 0,
         {{"ERROR", "asd init format is not NV12/NV21/P010, please check"}, {"DEBUG", "asd init  successed"}},
         {},
         DIZ_FMT_Y8},
        {"capture mode 9", true, true, 9,
         {{"ERROR", "ASD init load vdlib failed!"}, {"INFO", "initialized mask: 16"}},
         {"ASD init open TAVROlib successed !"}},
        {"NV12 frames", true, true, 0, {{"DEBUG", "asd init  successed"}}, {}, DIZ_FMT_YCBCR_420_888},
        {"P010 frames", true, true, 0, {{"DEBUG", "asd init  successed"}}, {}, DIZ_FMT_P010, 160},
        {"platform P010 frames", true, true, 0, {{"DEBUG", "asd init  successed"}}, {}, DIZ_FMT_P010_QC, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.motionLib) root->removeLibrary("libTAVROMotionDetection.so");
        if (!c.hdrLib) root->removeLibrary("libHDRDetection.so");
        DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", c.intervals);
        DIZJsonParser::setJsonValue("com.tavro.asd.skipframe.cnt", "5");
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        dizandroid::setProperty("persist.camera.tavro_asd.net_mask", "3");
        // An odd status: the line gives its lowest bit.
        root->writeControl("libaisd", "{\"status\": {\"AISceneSetFramNum\": 7}}");
        auto f0 = frame(0, grey, 64, 48, c.format, c.stride, 56);
        f0->data.streamKind = c.mode;
        start(*f0);
        log.take();
        for (const char* lib : kLibs) standin_journal_clear(lib);
        run(*f0);
        const auto lines = log.take();
        ASSERT_NE(probe().table(), nullptr);
        const android::ASDLibInfo& t = *probe().table();
        // What the libraries were handed: the net mask, the skip count, the own detectors' blocks
        // (HDR: 1, the generation-2 flag, the HDR interval; motion: the interval and the format code).
        const auto journalHas = [](const char* lib, const std::string& line) {
            const auto j = NodeTestRoot::journal(lib);
            return std::count(j.begin(), j.end(), line);
        };
        EXPECT_EQ(journalHas("libaisd", "AISceneInit(3)"), 1);
        EXPECT_EQ(journalHas("libaisd", "AISceneSetFramNum(5)"), 1);
        const bool own = c.hdrLib && c.mode != 9;
        EXPECT_EQ(journalHas("libHDRDetection", std::string("init word0=1 generation=") + (c.motionLib ? "0" : "1") +
                                                    " interval=" + std::to_string(c.hdrInterval)),
                  own ? 1 : 0);
        for (const char* call : c.postureCalls) EXPECT_EQ(journalHas("libVDPostureDetection", call), 1) << call;
        const std::map<uint32_t, int> codes = {
            {DIZ_FMT_NV21, 10}, {DIZ_FMT_YCBCR_420_888, 11}, {DIZ_FMT_P010, 17}, {DIZ_FMT_P010_QC, 17}};
        if (own && c.motionLib && codes.count(c.format) != 0)
            EXPECT_EQ(journalHas("libTAVROMotionDetection", "init interval=" + std::to_string(c.motionInterval) +
                                                                " fmt=" + std::to_string(codes.at(c.format))),
                      1);
        // The motion detector's process block takes the library's defaults once it is made.
        EXPECT_EQ(NodeTestRoot::countCalls("libTAVROMotionDetection", "MotionDetection_GetDefaultProcessParameters("),
                  own && c.motionLib ? 1u : 0u);
        Lines expected = c.lines;
        expected.insert(expected.end(),
                        {{"INFO", "need to clear the exsited asdlib info"},
                         {"INFO", "the exsited asdlib info cleared"},
                         {"DEBUG", "ASD create asdlibptr successed!"},
                         {"DEBUG", "get asd lib info init_mask: 0, curr_scene: 0, last_scene: 0, motion_cnt: 0, "
                                   "not_motion_cnt: 0"},
                         {"DEBUG", "get vd_format: 1, under_exposure_factor: 1.000000, over_exposure_factor: 1.000000, "
                                   "vd_hdr_threshold: 20, vd_hdr_threshold_face: 110"},
                         {"INFO", "get asd lib info init_mask: 0, vd_format: 1, curr_scene: 0"},
                         {"DEBUG", "NetType : 3"},
                         {"INFO", "AISCENE INIT , Skip Frame count:5 ret:1"}});
        char text[512];
        std::snprintf(text, sizeof(text), "the address of AIScene_Execute is: %p, AIScene_ExecSegCls is: %p, isSubView: 0",
                      addr(t.aisd.AISceneExecute), addr(t.aisd.AISceneExecSegCls));
        expected.push_back({"ERROR", text});
        if (c.hdrLib && c.mode != 9) {
            std::snprintf(text, sizeof(text),
                          "tavrolib m_pTavroHdrdl: %p, tavro_asd_dll.dl_HDRDetectInit_FuncPtr: %p,tavro_asd_dll."
                          "dl_HDRDetectProcess_FuncPtr: %p, asd_dll.dl_HDRDetectAddFrame_FuncPtr: %p, "
                          "tavro_asd_dll.dl_HDRDetectRelease_FuncPtr: %p",
                          t.hdrHandle, addr(t.HDRDetection_Initialize), addr(t.HDRDetection_Process),
                          addr(t.HDRDetection_AddFrame), addr(t.HDRDetection_Release));
            expected.push_back({"INFO", text});
        }
        if (!c.hdrLib) {
            std::snprintf(text, sizeof(text),
                          "vdlib m_pVdASDdl: %p , dlVD_PostureDetectInit_FuncPtr: %p, dlVD_PostureHdrDetectInit_FuncPtr: "
                          "%p, dlVD_DetectRelease_FuncPtr: %p, dlVD_PostureDetectGet_FuncPtr: %p, "
                          "dlVD_PostureHdrDetectGet_FuncPtr: %p, dlVD_HdrDetectGet_FuncPtr: %p",
                          t.vdHandle, addr(t.VDPostureDetectionAPI_initialize),
                          addr(t.VDPostureDetectionAPI_initialize_hdrdetector), addr(t.VDPostureDetectionAPI_release),
                          addr(t.VDPostureDetectionAPI_getPosture), addr(t.VDPostureDetectionAPI_getPostureAndHDRScore),
                          addr(t.VDPostureDetectionAPI_getHDRScore));
            expected.push_back({"INFO", text});
        }
        for (const auto& [level, line] : expected) EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
        for (const char* line : c.absent) EXPECT_EQ(NodeLogSwitch::count(lines, line), 0u) << line;
        if (c.format == DIZ_FMT_NV21)
            EXPECT_EQ(NodeLogSwitch::count(lines, "asd init format is not NV12/NV21/P010, please check"), 0u);
        stop();
        root->restore("libTAVROMotionDetection.so");
        root->restore("libHDRDetection.so");
        root->clearControls();
    }
}

// An own detector library that is there but does not load: the load's error line.
TEST_F(AsdFixture, OwnLibraryThatDoesNotLoad) {
    const std::pair<const char*, const char*> cases[] = {
        {"libHDRDetection.so", "ASD init load TAVROlib failed because of dlopen error!"},
        {"libTAVROMotionDetection.so", "ASD init load m_pTAVROMOTIONdl failed because of dlopen error!"},
    };
    for (const auto& [file, line] : cases) {
        SCOPED_TRACE(file);
        if (void* loaded = dlopen(root->lib64(file).c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(loaded);
            GTEST_SKIP() << "the library is loaded in this process already";
        }
        root->removeLibrary(file);  // the staged file stays as it is
        std::ofstream(root->lib64(file)) << "not a shared object";
        auto f0 = frame(0, grey);
        start(*f0);
        log.take();
        run(*f0);
        root->restore(file);
        EXPECT_EQ(linesAt(log.take(), "ERROR", line), 1u);
        stop();
    }
}

TEST_F(AsdFixture, InitialisationRefusesANullFrame) {
    auto f0 = frame(0, grey);
    start(*f0);
    log.take();
    EXPECT_EQ(node->doASDInit(nullptr), -22);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 1u);
    EXPECT_FALSE(probe().inited());
}

// What the first-frame initialisation answers, and whether it goes on to the perception library:
// a working AI scene step leads to it whatever the posture/HDR step gave; without the AI scene
// step (capture mode 2) a failed HDR initialisation (own library or the posture library's first
// interface) stops short of it, detectors switched off do not.
TEST_F(AsdFixture, InitialisationAnswerAndThePerceptionStep) {
    static constexpr const char* kPerception = "libai_perception_scene_detect";
    struct Case {
        const char* what;
        int mode;
        const char* failingInit;  // library whose (HDR) initialisation fails, or null
        bool sceneMissing;
        bool detectorsOff;  // "vendor.diz.asd.isDisableHdrAndMotion"
        int answer;
        size_t perceptionInits;
        size_t perceptionCloses;  // by the stream's end
        bool perceptionMissing = false;
    } const cases[] = {
        {"all load", 0, nullptr, false, false, 0, 1, 1},
        // Not initialised, the library is closed all the same.
        {"perception init fails", 0, kPerception, false, false, 0, 1, 1},
        {"HDR init fails", 0, "libHDRDetection", false, false, 0, 1, 1},
        {"scene library missing", 0, nullptr, true, false, -1, 0, 0},
        {"perception library missing", 0, nullptr, false, false, -1, 0, 0, true},
        {"capture mode 1 without group detection", 1, nullptr, false, false, 0, 1, 1},
        {"no AI scene step", 2, nullptr, false, false, 0, 1, 1},
        {"no AI scene step, HDR init fails", 2, "libHDRDetection", false, false, -1, 0, 0},
        {"no AI scene step, posture HDR init fails", 2, "libVDPostureDetection", false, false, -1, 0, 0},
        {"no AI scene step, HDR and motion switched off", 2, nullptr, false, true, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool posture = c.failingInit != nullptr && std::strcmp(c.failingInit, "libVDPostureDetection") == 0;
        if (posture) {
            root->removeLibrary("libTAVROMotionDetection.so");
            root->removeLibrary("libHDRDetection.so");
            DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[1.0, 1.0, 0.0]");
        }
        const bool perception = c.failingInit != nullptr && std::strcmp(c.failingInit, kPerception) == 0;
        // The perception initialisation answers a bool.
        if (c.failingInit != nullptr)
            root->writeControl(c.failingInit, perception ? "{\"status\": {\"AIPerceptionSceneDetectInit\": 0}}"
                                                         : "{\"fail_init\": -3}");
        if (c.sceneMissing) root->removeLibrary("libaisd.so");
        if (c.perceptionMissing) root->removeLibrary("libai_perception_scene_detect.so");
        g_PropEnableFlag = true;
        dizandroid::clearProperties();
        if (c.detectorsOff) dizandroid::setProperty("vendor.diz.asd.isDisableHdrAndMotion", "1");
        standin_journal_clear("libai_perception_scene_detect");
        auto f0 = frame(0, grey, 64, 48, DIZ_FMT_NV21, 80, 56);
        f0->data.streamKind = c.mode;
        start(*f0);
        EXPECT_EQ(node->doASDInit(&f0->data), c.answer);
        EXPECT_TRUE(probe().inited());
        EXPECT_EQ(NodeTestRoot::countCalls("libai_perception_scene_detect", "AIPerceptionSceneDetectInit"),
                  c.perceptionInits);
        if (posture) EXPECT_EQ(linesAt(log.take(), "ERROR", "asd init dlVD_PostureHdrDetectInit failed"), 1u);
        stop();
        EXPECT_EQ(NodeTestRoot::countCalls(kPerception, "dlclose"), c.perceptionCloses);
        root->restore("libaisd.so");
        root->restore("libai_perception_scene_detect.so");
        root->restore("libTAVROMotionDetection.so");
        root->restore("libHDRDetection.so");
        root->clearControls();
    }
}

// No memory for the library table: no library is loaded, the frame passes.
TEST_F(AsdFixture, NoMemoryForTheLibraryTable) {
    auto f0 = frame(0, grey);
    start(*f0);
    log.take();
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
    run(*f0);
    DIZMemTrace::clearFaults();
    const auto lines = log.take();
    for (const char* line : {"ASD create asdlibptr failed!", "get asd failed!", "ASD init load vdlib failed!"})
        EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
    EXPECT_EQ(probe().table(), nullptr);
    EXPECT_EQ(NodeLogSwitch::count(lines, "initialized mask: "), 0u);
    EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Initialize"), 0u);
    EXPECT_EQ(node->getASDLibInfo(), 0);  // no table to fill
}

// The table defaults: counters and history cleared, the frame geometry and vendor mask copied,
// format 1, table word 2049; the own libraries' handles are the table's.
TEST_F(AsdFixture, LibraryTableDefaultsAndHandles) {
    auto f0 = frame(0, grey, 64, 48, DIZ_FMT_NV21, 80, 56);
    start(*f0);
    run(*f0);
    android::ASDLibInfo* t = probe().table();
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->hdrHandle, nullptr);
    EXPECT_NE(t->motionHandle, nullptr);
    const int32_t mask = t->init_mask;
    t->init_mask = 3;
    t->curr_scene = t->last_scene = t->motion_cnt = t->not_motion_cnt = 4;
    t->sceneValueHistory[0] = t->sceneValueHistory[2] = 9;
    t->tableWord = t->vd_format = t->vendorMask = t->width = 0;
    EXPECT_EQ(node->getASDLibInfo(), 0);
    EXPECT_EQ((std::vector<int>{t->init_mask, t->curr_scene, t->last_scene, t->motion_cnt, t->not_motion_cnt,
                                t->sceneValueHistory[0], t->sceneValueHistory[2]}),
              std::vector<int>(7, 0));
    EXPECT_EQ((std::vector<int>{t->width, t->height, t->stride, t->scanline, t->vendorMask}),
              (std::vector<int>{64, 48, 80, 56, 17}));
    EXPECT_EQ(t->vd_format, 1);
    EXPECT_EQ(t->tableWord, 2049);
    t->init_mask = mask;  // the release below follows it
    stop();
}

// A release entry that answers non-zero only logs; the table still goes. One that answers 0 logs
// nothing.
TEST_F(AsdFixture, FailedReleasesOnlyLog) {
    struct Case {
        bool ownLibraries;
        const char* lib;
        const char* release;
        const char* line;
        int status;
    } const cases[] = {
        {true, "libHDRDetection", "HDRDetection_Release", "dl_HDRDetectRelease_FuncPtr failed", 5},
        {true, "libTAVROMotionDetection", "MotionDetection_Release", "dl_MotionDetectRelease_FuncPtr failed", 5},
        {false, "libVDPostureDetection", "VDPostureDetectionAPI_release", "dlVD_DetectRelease failed", 5},
        {false, "libVDPostureDetection", "VDPostureDetectionAPI_release", "dlVD_DetectRelease failed", 0},
        {false, "libVDPostureDetection", "VDPostureDetectionAPI_release", "dlVD_DetectRelease failed", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.release) + " " + std::to_string(c.status));
        if (!c.ownLibraries) {
            root->removeLibrary("libTAVROMotionDetection.so");
            root->removeLibrary("libHDRDetection.so");
        }
        root->writeControl(c.lib, std::string("{\"status\": {\"") + c.release + "\": " + std::to_string(c.status) +
                                      "}}");
        auto f0 = frame(0, grey);
        start(*f0);
        run(*f0);
        log.take();
        stop();
        const auto lines = log.take();
        const size_t failed = c.status != 0 ? 1u : 0u;
        EXPECT_EQ(linesAt(lines, "DEBUG", c.line), failed);
        EXPECT_EQ(linesAt(lines, "INFO", "the exsited asdlib info cleared"), 1u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "Release_FuncPtr failed") + NodeLogSwitch::count(lines, "Release failed"),
                  failed);
        standin_handles_release(c.lib);  // the refused release kept its handle
        root->clearControls();
        root->restore("libTAVROMotionDetection.so");
        root->restore("libHDRDetection.so");
    }
}

// Detector lines of an analysed frame: the first posture interface asked for HDR only, failed
// calls of the own libraries, a format the libraries do not take. Before any test that opens the
// second-interface posture library.
TEST_F(AsdFixture, DetectorCallLines) {
    struct Case {
        const char* what;
        bool ownLibraries;
        const char* intervals;
        const char* lib;
        const char* control;
        uint32_t format;
        std::vector<const char*> errors;
        std::vector<const char*> debugs;
        const char* sceneValue = nullptr;  // checked when given
    } const cases[] = {
        {"posture, HDR only", false, "[1.0, 1.0, 0.0]", "libVDPostureDetection", "{}", DIZ_FMT_NV21, {},
         {"need to invocate hdrdetect", "invocate the function named dlVD_HdrDetectGet"}},
        {"own HDR calls fail", true, "[1.0, 1.0, 0.0]", "libHDRDetection",
         "{\"status\": {\"HDRDetection_AddFrame\": 5, \"HDRDetection_Process\": 6}}", DIZ_FMT_NV21,
         {"dl_HDRDetectAddFrame_FuncPtr failed", "dl_HDRDetectProcess_FuncPtr failed"}, {}},
        {"own motion frame refused", true, "[1.0, 1.0, 1.0]", "libTAVROMotionDetection",
         "{\"status\": {\"MotionDetection_AddFrame\": 5}}", DIZ_FMT_NV21, {"dl_motionAddFrame_FuncPtr failed"}, {}},
        {"grey frames", true, "[1.0, 1.0, 0.0]", "libHDRDetection", "{}", DIZ_FMT_Y8,
         {"input preview data format is not NV12/NV21/P010, unsupported"}, {}, "0"},  // no threshold rules
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.ownLibraries) {
            root->removeLibrary("libTAVROMotionDetection.so");
            root->removeLibrary("libHDRDetection.so");
        }
        DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", c.intervals);
        root->writeControl(c.lib, c.control);
        auto f0 = frame(0, brightOverDark, 64, 48, c.format, 80, 56);
        start(*f0);
        run(*f0);
        auto f1 = frame(1, brightOverDark, 64, 48, c.format, 80, 56);
        f1->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{400});
        log.take();
        standin_journal_clear("libVDPostureDetection");
        run(*f1);
        const auto lines = log.take();
        // The HDR-only call's two outputs start at 1.0; it gets the ISO and the face count.
        EXPECT_EQ(NodeTestRoot::countCalls("libVDPostureDetection", "hdrscore under=1.00 over=1.00 iso=400 faces=0"),
                  c.ownLibraries ? 0u : 1u);
        for (const char* line : c.errors) EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
        for (const char* line : c.debugs) EXPECT_EQ(linesAt(lines, "DEBUG", line), 1u) << line;
        if (c.sceneValue != nullptr) EXPECT_EQ(value(*f1, "asd_scene_value"), c.sceneValue);
        if (!c.ownLibraries) {
            EXPECT_EQ(probe().generation(), 0);
            const std::string scope = "hdr_scope from library: " + std::to_string(probe().result().hdrScope);
            EXPECT_EQ(linesAt(lines, "DEBUG", scope), 1u) << scope;
            // Clearing the generation's table answers 0.
            EXPECT_EQ(node->clearASDLibInfo(&f1->data), 0);
            EXPECT_EQ(probe().table(), nullptr);
        }
        stop();
        root->clearControls();
        root->restore("libTAVROMotionDetection.so");
        root->restore("libHDRDetection.so");
    }
}

// The posture library's first interface (no own libraries, no posture flag) by the detection
// mask: a posture-only feature type asks for the posture alone, others for posture and HDR
// score in one call. The library reads the padded 704 x 496 luma: a grey 640 x 480 frame, then
// its top third bright, change 1200 of the 1364 block means (by 105 on average over all); of the
// central rows 49 / 186 are near white and 137 / 186 near black, an HDR score of 53.
TEST_F(AsdFixture, FirstPostureInterfaceRunsWhatTheFeatureTypeAsks) {
    DIZJsonParser::setJsonValue("com.tavro.diz.hdr.montion.detect.bypass", "1");
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[1.0, 1.0, 0.0]");
    root->removeLibrary("libTAVROMotionDetection.so");
    root->removeLibrary("libHDRDetection.so");
    const auto brightTop = [](int, int y) -> uint8_t { return y < 160 ? 250 : 10; };
    struct Case {
        const char* feature;
        int mask;
        size_t posture, both;  // calls of the two interfaces
        int hdrScope;
        float under, over;
        const char* sceneValue;  // moving objects past 900, and the HDR score past 20
    } const cases[] = {{"49", 2, 1, 0, 0, 1.0f, 1.0f, "2"},
                       {"0", 3, 0, 1, 53, 1.0f + 137.0f / 186.0f, 1.0f + 49.0f / 186.0f, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        auto f0 = frame(0, grey, 640, 480, DIZ_FMT_NV21, 704, 496);
        start(*f0);
        run(*f0);
        ASSERT_EQ(probe().generation(), 0);
        log.take();
        standin_journal_clear("libVDPostureDetection");
        std::unique_ptr<PreviewTestFrame> f;
        for (int i = 1; i <= 2; ++i) {
            f = frame(i, i == 1 ? PreviewTestFrame::Painter(grey) : brightTop, 640, 480, DIZ_FMT_NV21, 704, 496);
            f->setParam("capture_feature_type", c.feature);
            f->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{400});
            run(*f);
        }
        const size_t both = NodeTestRoot::countCalls("libVDPostureDetection", "VDPostureDetectionAPI_getPostureAndHDRScore");
        EXPECT_EQ(both, 2 * c.both);
        EXPECT_EQ(NodeTestRoot::countCalls("libVDPostureDetection", "VDPostureDetectionAPI_getPosture") - both,
                  2 * c.posture);
        EXPECT_EQ(NodeTestRoot::countCalls("libVDPostureDetection", "VDPostureDetectionAPI_getHDRScore"), 0u);
        EXPECT_EQ(NodeTestRoot::countCalls("libVDPostureDetection", "posture and hdr iso=400 faces=0"), 2 * c.both);
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", "frame_idx more than six,asdParam.scene_mask: " + std::to_string(c.mask)),
                  2u);
        const android::ASDProcessUtilData& w = probe().work();
        EXPECT_EQ(w.shake, 105);
        EXPECT_EQ(linesAt(lines, "DEBUG", "shake: 105"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "hdr_scope from library: " + std::to_string(c.hdrScope)), c.mask == 3 ? 1u : 2u);
        EXPECT_FLOAT_EQ(w.under_exposure_factor, c.under);
        EXPECT_FLOAT_EQ(w.over_exposure_factor, c.over);
        EXPECT_EQ(value(*f, "asd_scene_value"), c.sceneValue);
        stop();
    }
    root->restore("libTAVROMotionDetection.so");
    root->restore("libHDRDetection.so");
}

// What the own HDR and motion libraries are handed: the format code, the luma row stride (the
// chroma rows are wider here), the chroma addresses from the second plane's start, and the
// central region of the 64 x 48 frame in the motion parameters.
TEST_F(AsdFixture, OwnDetectorsAreHandedTheFrameLayout) {
    struct Case {
        uint32_t format, stride, chromaStride;
        int code;
        long first, second;  // chroma addresses past the second plane's start
        int perceptionCode;
    } const cases[] = {
        {DIZ_FMT_NV21, 80, 96, 10, 1, 0, 0},
        {DIZ_FMT_YCBCR_420_888, 80, 96, 11, 0, 1, 1},
        {DIZ_FMT_P010, 160, 192, 17, 2, 0, 2},
        {DIZ_FMT_P010_QC, 160, 192, 17, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const auto make = [&](int index) {
            auto f = std::make_unique<PreviewTestFrame>(index);
            DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(c.format, 64, 48, c.stride, 56);
            spec.chromaRowStride = c.chromaStride;
            f->addInput(spec, 19, brightOverDark);
            f->addOutput(c.format, 64, 48, c.stride, 56);
            f->setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{1});
            f->setAndroidTag(-1, ANDROID_LENS_FACING, std::vector<uint8_t>{1});
            return f;
        };
        DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[1.0, 1.0, 1.0]");
        auto f0 = make(0);
        start(*f0);
        log.take();
        run(*f0);
        // The first plane's geometry, whatever the chroma rows' stride.
        EXPECT_EQ(linesAt(log.take(), "DEBUG",
                          "asd init width=64, height=48, stride=" + std::to_string(c.stride) +
                              ", scanline=56, padW=" + std::to_string(c.stride - 64) + ", padH=8"),
                  1u);
        for (const char* lib : kLibs) standin_journal_clear(lib);
        auto f1 = make(1);
        f1->setParam("ai_perception_detect_enable", "true");
        f1->setTag(0, "com.qti.stats_control.drc_gain", std::vector<float>{1.5f});
        run(*f1);
        ASSERT_EQ(probe().generation(), 3);
        const long plane = long(c.stride) * 56;
        const std::string layout = "fmt=" + std::to_string(c.code) + " 64x48 stride=" + std::to_string(c.stride);
        const std::string chroma =
            " chroma=+" + std::to_string(plane + c.first) + "/+" + std::to_string(plane + c.second);
        const auto journalHas = [](const char* lib, const std::string& line) {
            const auto j = NodeTestRoot::journal(lib);
            return std::count(j.begin(), j.end(), line);
        };
        EXPECT_EQ(journalHas("libHDRDetection", "frame " + layout + " scanline=56" + chroma), 1);
        EXPECT_EQ(journalHas("libTAVROMotionDetection", "frame " + layout + " scanline=0" + chroma), 1);
        EXPECT_EQ(journalHas("libTAVROMotionDetection", "process roi=8,6,56,42"), 1);
        // The descriptors' constant words, the first plane's stride in all three, the DRC gain.
        const std::string strides = "strides=" + std::to_string(c.stride) + "," + std::to_string(c.stride) + "," +
                                    std::to_string(c.stride);
        EXPECT_EQ(journalHas("libHDRDetection", "words two=2 eight=8 " + strides + " half=28 zero=0"), 1);
        EXPECT_EQ(journalHas("libHDRDetection", "process drc=1.50"), 1);
        EXPECT_EQ(journalHas("libTAVROMotionDetection", "words one=1 two=2,2 " + strides), 1);
        EXPECT_EQ(journalHas("libTAVROMotionDetection", "factors one=1 2.0 3.0"), 1);
        // The perception input takes the first plane's row stride, not the chroma rows', and the
        // second plane's start twice.
        const auto perception = NodeTestRoot::journal("libai_perception_scene_detect");
        const std::string head = "execute fmt=" + std::to_string(c.perceptionCode) + " 64x48 stride=" +
                                 std::to_string(c.stride) + " scanline=56 ";
        const std::string tail = " chroma=+" + std::to_string(plane) + "/+" + std::to_string(plane);
        EXPECT_EQ(std::count_if(perception.begin(), perception.end(),
                                [&](const std::string& l) {
                                    return l.rfind(head, 0) == 0 && l.size() > tail.size() &&
                                           l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
                                }),
                  1);
        stop();
    }
}

// A detector whose initialisation fails is not run, but what the library handed back is given
// back at the end of the stream (and a first-interface posture library is released too).
TEST_F(AsdFixture, AFailedDetectorInitIsReleasedWithTheTable) {
    struct Case {
        const char* what;
        bool motionLib, hdrLib;
        const char* variant;  // of libVDPostureDetection.so, or null
        const char* intervals;
        const char* lib;
        const char* control;
        const char* release;
        const char* neverRun;
        const char* stillRun;  // a detector of the same table that initialised, or null
        const char* line;      // the error of the failed initialisation
    } const cases[] = {
        {"own HDR", true, true, nullptr, "[1.0, 1.0, 0.0]", "libHDRDetection", "{\"init_status\": 4}",
         "HDRDetection_Release", "HDRDetection_Process", nullptr, "asd init HDRDetectInit failed"},
        {"own motion", true, true, nullptr, "[1.0, 1.0, 0.0]", "libTAVROMotionDetection", "{\"init_status\": 4}",
         "MotionDetection_Release", "MotionDetection_Process", "HDRDetection_Process", "asd init  failed"},
        {"posture, first interface", false, false, nullptr, "[1.0, 1.0, 0.0]", "libVDPostureDetection",
         "{\"fail_init\": -3}", "VDPostureDetectionAPI_release", "VDPostureDetectionAPI_getPostureAndHDRScore", nullptr,
         "asd init dlVD_PostureHdrDetectInit failed"},
        {"posture, second interface", false, false, "vd-v2", "[1.0, 1.0, 1.0]", "libVDPostureDetection",
         "{\"init_status\": 4}", "VDPostureDetectionRelease", "VDPostureDetectionProcess", nullptr,
         "asd init dlVD_PostureDetectInit failed"},
    };
    // The second-interface posture library stays loaded once opened: it comes last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.motionLib) root->removeLibrary("libTAVROMotionDetection.so");
        if (!c.hdrLib) root->removeLibrary("libHDRDetection.so");
        if (c.variant != nullptr) root->useVariant(c.variant, "libVDPostureDetection.so");
        DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", c.intervals);
        root->writeControl(c.lib, c.control);
        for (const char* lib : kLibs) standin_journal_clear(lib);
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        log.take();
        for (int i = 0; i < 8; ++i) {
            auto f = frame(i, brightOverDark);
            EXPECT_EQ(run(*f).fate, DIZFrameFate::Forwarded);
        }
        EXPECT_EQ(linesAt(log.take(), "ERROR", c.line), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, c.neverRun), 0u);
        if (c.stillRun != nullptr) EXPECT_GT(NodeTestRoot::countCalls("libHDRDetection", c.stillRun), 0u);
        android::AlgoPreviewProcessData empty;
        driver->stopStream(&empty);
        EXPECT_EQ(probe().postureLib(), nullptr) << "the posture library is closed with its table";
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, "dlclose"), 1u) << "closed with its table";
        stop();
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, c.release), 1u);
        EXPECT_EQ(standin_handle_count(c.lib), 0);
        root->clearControls();
        root->restore("libTAVROMotionDetection.so");
        root->restore("libHDRDetection.so");
        root->restore("libVDPostureDetection.so");
    }
}

// The posture library's second interface (no own libraries, posture flag set): a posture-only
// feature type clears the HDR switch of the process parameters; others leave both on; the
// motion debug switch clears the posture switch. Comes after
// AFailedDetectorInitIsReleasedWithTheTable: this library stays loaded once opened.
TEST_F(AsdFixture, SecondPostureInterfaceRunsWhatTheFeatureTypeAsks) {
    DIZJsonParser::setJsonValue("com.tavro.diz.hdr.montion.detect.bypass", "1");
    // Motion interval 3, HDR interval 2.
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[3.0, 2.0, 1.0]");
    root->removeLibrary("libTAVROMotionDetection.so");
    root->removeLibrary("libHDRDetection.so");
    root->useVariant("vd-v2", "libVDPostureDetection.so");
    struct Case {
        const char* feature;
        bool motionOff;  // "vendor.diz.asd.isDisableMotion"
        const char* process;
    } const cases[] = {{"49", false, "process posture=1 hdr=0 "},
                       {"0", false, "process posture=1 hdr=1 "},
                       {"0", true, "process posture=0 hdr=1 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + (c.motionOff ? ", motion off" : ""));
        dizandroid::clearProperties();
        g_PropEnableFlag = c.motionOff;
        if (c.motionOff) dizandroid::setProperty("vendor.diz.asd.isDisableMotion", "1");
        // An NV12 first frame: the detector's block takes its format code.
        auto f0 = frame(0, brightOverDark, 64, 48, DIZ_FMT_YCBCR_420_888, 80, 56);
        start(*f0);
        log.take();
        standin_journal_clear("libVDPostureDetection");
        run(*f0);
        ASSERT_EQ(probe().generation(), 1);
        EXPECT_EQ(NodeTestRoot::countCalls("libVDPostureDetection", "init 64x48 hdrInterval=2 motionInterval=3 fmt=11"),
                  1u);
        const android::ASDLibInfo& t = *probe().table();
        char text[512];
        std::snprintf(text, sizeof(text),
                      "vdlib m_pVdASDdl: %p , dlVD_PostureDetectGetDefaultInitParam_FuncPtr: %p, "
                      "dlVD_PostureDetectGetDefaultProcessParam_FuncPtr: %p, dlVD_PostureDetectInit_FuncPtr: %p, "
                      "dlVD_PostureDetectAddFrame_FuncPtr: %p, dlVD_PostureDetectProcess_FuncPtr: %p, "
                      "dlVD_PostureDetectRelease_FuncPtr: %p",
                      t.vdHandle, addr(t.VDPostureDetectionGetDefaultInitParameters),
                      addr(t.VDPostureDetectionGetDefaultProcessParameters), addr(t.VDPostureDetectionInitialize),
                      addr(t.VDPostureDetectionAddFrame), addr(t.VDPostureDetectionProcess),
                      addr(t.VDPostureDetectionRelease));
        const auto lines = log.take();
        for (const auto& [level, line] : {std::pair<const char*, std::string>{"DEBUG", "ASD init open vdlib successed !"},
                                          {"INFO", text},
                                          {"DEBUG", "asd init dlVD_PostureDetectInit successed"},
                                          {"DEBUG", "asd init width=64, height=48, stride=80, scanline=56, padW=16, padH=8"}})
            EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
        standin_journal_clear("libVDPostureDetection");
        auto f1 = frame(1, brightOverDark);
        f1->setParam("capture_feature_type", c.feature);
        f1->setParam("zoom_ratio", "2.0");
        f1->setTag(0, "com.qti.stats_control.drc_gain", std::vector<float>{1.5f});
        run(*f1);
        EXPECT_EQ(NodeTestRoot::countCalls("libVDPostureDetection", c.process), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libVDPostureDetection", "words one=1 two=2,2 strides=64,64,64"), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libVDPostureDetection", "factors drc=1.50 2.0 3.0"), 1u);
        const auto frameLines = log.take();
        const char* which = std::string(c.feature) == "49" ? "invocate only posture detection"
                                                           : "invocate both posture and hdr detection";
        EXPECT_EQ(linesAt(frameLines, "DEBUG", which), 1u) << which;
        const android::ASDProcessUtilData& w = probe().work();
        const std::string output = "output from library: shake=" + std::to_string(w.shake) +
                                   ", moving_objects=" + std::to_string(w.moving_objects) +
                                   ", hdr_scope from library=" + std::to_string(w.hdr_scope);
        EXPECT_EQ(linesAt(frameLines, "DEBUG", output), 1u) << output;
        stop();
        // A release that answers 0 logs nothing.
        EXPECT_EQ(linesAt(log.take(), "DEBUG", "dlVD_PostureDetectRelease failed"), 0u);
    }
    // Grey frames and a release that answers non-zero: both only log.
    g_PropEnableFlag = false;
    root->writeControl("libVDPostureDetection", "{\"status\": {\"VDPostureDetectionRelease\": 5, "
                                                "\"VDPostureDetectionAddFrame\": 6, \"VDPostureDetectionProcess\": 7}}");
    auto g0 = frame(0, grey, 64, 48, DIZ_FMT_Y8, 80, 56);
    start(*g0);
    log.take();
    run(*g0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "asd init format is not NV12/NV21/P010, please check"), 1u);
    auto g1 = frame(1, grey, 64, 48, DIZ_FMT_NV21, 80, 56);
    run(*g1);
    const auto failed = log.take();
    for (const char* line : {"dlVD_PostureDetectAddFrame failed", "dlVD_PostureDetectProcess failed"})
        EXPECT_EQ(linesAt(failed, "ERROR", line), 1u) << line;
    stop();
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "dlVD_PostureDetectRelease failed"), 1u);
    standin_handles_release("libVDPostureDetection");
    root->clearControls();
    root->restore("libTAVROMotionDetection.so");
    root->restore("libHDRDetection.so");
    root->restore("libVDPostureDetection.so");
}

// The posture/HDR generation by the libraries present and the posture flag; the AI scene
// version from the leading number of the library's version text; the HDR threshold properties.
TEST_F(AsdFixture, GenerationVersionAndThresholdProperties) {
    struct Case {
        const char* what;
        bool motionLib, hdrLib;
        const char* intervals;
        const char* versionText;
        const char* th1;
        const char* th2;
        int generation, version, threshold, faceThreshold;
        bool fromProp;
        const char* versionLine;  // the info line of the AI scene version, when checked
    } const cases[] = {
        {"both own libraries", true, true, "[1.0, 1.0, 0.0]", "3_AISD", nullptr, nullptr, 3, 2, 20, 110, false},
        {"HDR library only", false, true, "[1.0, 1.0, 1.0]", "2_AISD", nullptr, nullptr, 2, 1, 20, 110, false},
        {"posture flag set", false, false, "[1.0, 1.0, 1.0]", "1_AISD", nullptr, nullptr, 1, 0, 20, 110, false},
        {"posture flag clear", false, false, "[1.0, 1.0, 0.0]", "AISD_3", nullptr, nullptr, 0, 0, 20, 110, false},
        // The flag is taken toward zero: 0.5 reads 0, -1 is non-zero.
        {"posture flag a half", false, false, "[1.0, 1.0, 0.5]", "3_AISD", nullptr, nullptr, 0, 2, 20, 110, false},
        {"posture flag negative", false, false, "[1.0, 1.0, -1.0]", "3_AISD", nullptr, nullptr, 1, 2, 20, 110, false},
        {"thresholds of 1", true, true, "[1.0, 1.0, 0.0]", "3_AISD", "1", "1", 3, 2, 1, 1, true},
        {"first threshold alone", true, true, "[1.0, 1.0, 0.0]", "3_AISD", "30", nullptr, 3, 2, 30, 110, false},
        {"face threshold", true, true, "[1.0, 1.0, 0.0]", "3_AISD", "0", "90", 3, 2, 20, 90, true},
        {"version without an underscore", true, true, "[1.0, 1.0, 0.0]", "4.2.20240305", nullptr, nullptr, 3, 2, 20,
         110, false, "AI_SCENE_VERSION: 4.2.20240305, aiSceneVersion: 2"},
        // Only the first 31 characters are read: the 3 in the 32nd is not.
        {"version text past 31 characters", true, true, "[1.0, 1.0, 0.0]", "00000000000000000000000000000003", nullptr,
         nullptr, 3, 0, 20, 110, false, "AI_SCENE_VERSION: 0000000000000000000000000000000, aiSceneVersion: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.motionLib) root->removeLibrary("libTAVROMotionDetection.so");
        if (!c.hdrLib) root->removeLibrary("libHDRDetection.so");
        DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", c.intervals);
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        if (c.th1 != nullptr) dizandroid::setProperty("vendor.camera.asd.vd_th1", c.th1);
        if (c.th2 != nullptr) dizandroid::setProperty("vendor.camera.asd.vd_th2", c.th2);
        script("[]", c.versionText);
        auto f0 = frame(0, grey);
        log.take();
        start(*f0);
        run(*f0);
        EXPECT_EQ(probe().generation(), c.generation);
        EXPECT_EQ(probe().version(), c.version);
        if (c.versionLine != nullptr) {
            const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_ASD");
            EXPECT_EQ(std::count(infos.begin(), infos.end(), c.versionLine), 1);
        }
        ASSERT_NE(probe().table(), nullptr);
        EXPECT_EQ(probe().table()->vd_hdr_threshold, c.threshold);
        EXPECT_EQ(probe().table()->vd_hdr_threshold_face, c.faceThreshold);
        EXPECT_EQ(probe().vdThresholdFromProp(), c.fromProp);
        stop();
        root->restore("libTAVROMotionDetection.so");
        root->restore("libHDRDetection.so");
        root->clearControls();
    }
}

// The perception model is the .bin file on the first platform and the .dla file elsewhere; the
// version line follows the init.
TEST_F(AsdFixture, PerceptionModelByPlatform) {
    struct Case {
        int platform;
        const char* init;
    } const cases[] = {
        {1, "AIPerceptionSceneDetectInit(\"/odm/etc/camera/asd/ai_perception_scene_detect.bin\", \"/odm/lib64\", 0)"},
        {2, "AIPerceptionSceneDetectInit(\"/odm/etc/camera/asd/ai_perception_scene_detect.dla\", \"/odm/lib64\", 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        android::setPlatform(c.platform);
        standin_journal_clear("libai_perception_scene_detect");
        auto f0 = frame(0, grey);
        log.take();
        start(*f0);
        run(*f0);
        // The library's version text and the init answer (both model files are on the device).
        const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_ASD");
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "AI_PERCEPTION_VERSION: AIPerception 1.2.0, init resule: 1"), 1);
        stop();
        android::setPlatform(1);
        EXPECT_EQ(NodeTestRoot::countCalls("libai_perception_scene_detect", c.init), 1u);
    }
}

TEST_F(AsdFixture, PerceptionKeysWhenAsked) {
    root->writeControl("libai_perception_scene_detect", "{\"type\": 7, \"score\": 0.75}");
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    for (bool asked : {false, true}) {
        auto f = frame(1, grey);
        if (asked) f->setParam("ai_perception_detect_enable", "true");
        run(*f);
        EXPECT_EQ(value(*f, "AI_perception_type"), asked ? "7" : "(absent)");
        EXPECT_EQ(value(*f, "AI_perception_score"), asked ? "0.750000" : "(absent)");
    }
    // A detection that answers false: its line, no keys.
    root->writeControl("libai_perception_scene_detect", R"({"status": {"AIPerceptionSceneDetectExecute": 0}})");
    auto f = frame(2, grey);
    f->setParam("ai_perception_detect_enable", "true");
    log.take();
    run(*f);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "AIPerception detect fail"), 1u);
    EXPECT_EQ(value(*f, "AI_perception_type"), "(absent)");
    stop();
    // The input's format code: 2 for P010, 1 for the flexible YUV format, 0 for NV21; the row stride
    // and scanline of the first plane.
    root->clearControls();
    for (const auto& [format, code] : {std::pair<uint32_t, int>{DIZ_FMT_P010, 2}, {DIZ_FMT_YCBCR_420_888, 1},
                                       {DIZ_FMT_NV21, 0}}) {
        standin_journal_clear("libai_perception_scene_detect");
        auto g0 = frame(0, grey, 64, 48, format, 160, 56);
        start(*g0);
        run(*g0);
        auto g = frame(1, grey, 64, 48, format, 160, 56);
        g->setParam("ai_perception_detect_enable", "true");
        run(*g);
        const auto journal = NodeTestRoot::journal("libai_perception_scene_detect");
        const std::string head = "execute fmt=" + std::to_string(code) + " 64x48 stride=160 scanline=56 ";
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                [&](const std::string& l) { return l.rfind(head, 0) == 0; }),
                  1)
            << format;
        stop();
    }
}

// The own detectors are set up only with the vendor bit 0 and a table whose bit 0 is still clear;
// without the configuration or the table nothing is done. Every such call answers 0.
TEST_F(AsdFixture, OwnDetectorSetUpNeedsTheVendorBitAndAClearMask) {
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    const android::APSASDNodeProbe p = probe();
    ASSERT_GE(p.generation(), 2);
    ASSERT_NE(p.table(), nullptr);
    const size_t inits = NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Initialize");
    const struct {
        const char* what;
        int vendorMask;
        int initMask;
        bool table, config;
    } cases[] = {{"vendor bit 0 clear", 16, 0, true, true},
                 {"mask already set", 17, 1, true, true},
                 {"no table", 17, 0, false, true},
                 {"no configuration", 17, 0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p.config().vendorMask = c.vendorMask;
        p.table()->init_mask = c.initMask;
        android::ASDLibInfo* table = p.tableSlot();
        android::ASDConfig* config = p.configSlot();
        if (!c.table) p.tableSlot() = nullptr;
        if (!c.config) p.configSlot() = nullptr;
        EXPECT_EQ(p.tavroInit(), 0);
        p.tableSlot() = table;
        p.configSlot() = config;
        EXPECT_EQ(p.initMask(), c.initMask);
        EXPECT_EQ(NodeTestRoot::countCalls("libHDRDetection", "HDRDetection_Initialize"), inits);
    }
    p.table()->init_mask = 1;
}

// Without a sensor list no name is found: the default thresholds, with their own line.
TEST_F(AsdFixture, WithoutASensorListTheDefaultsAreLogged) {
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    ASSERT_EQ(probe().sensorTypeNum(), 0);
    auto f1 = frame(1, grey);
    log.take();
    run(*f1);
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "use default param"), 1u);
    EXPECT_EQ(std::pair(probe().table()->vd_hdr_threshold, probe().table()->vd_hdr_threshold_face), std::pair(20, 110));
}

// The posture library's second interface: each frame writes the float 2.0 at byte 16 and 3.0 at
// byte 36 of the process parameters, whatever the block held.
TEST_F(AsdFixture, SecondPostureInterfaceWritesTheFixedFactorsEachFrame) {
    DIZJsonParser::setJsonValue("com.tavro.diz.hdr.montion.detect.bypass", "1");
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.params", "[3.0, 2.0, 1.0]");
    root->removeLibrary("libTAVROMotionDetection.so");
    root->removeLibrary("libHDRDetection.so");
    root->useVariant("vd-v2", "libVDPostureDetection.so");
    auto f0 = frame(0, brightOverDark, 64, 48, DIZ_FMT_YCBCR_420_888, 80, 56);
    start(*f0);
    run(*f0);
    ASSERT_EQ(probe().generation(), 1);
    const float zero = 0.0f;
    std::memcpy(&probe().vdProcessWords()[4], &zero, sizeof(float));
    std::memcpy(&probe().vdProcessWords()[9], &zero, sizeof(float));
    standin_journal_clear("libVDPostureDetection");
    auto f1 = frame(1, brightOverDark);
    f1->setTag(0, "com.qti.stats_control.drc_gain", std::vector<float>{1.5f});
    run(*f1);
    EXPECT_EQ(NodeTestRoot::countCalls("libVDPostureDetection", "factors drc=1.50 2.0 3.0"), 1u);
    stop();
    standin_handles_release("libVDPostureDetection");
    root->restore("libTAVROMotionDetection.so");
    root->restore("libHDRDetection.so");
    root->restore("libVDPostureDetection.so");
}

}  // namespace
