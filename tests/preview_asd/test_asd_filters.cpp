// Scene results over frames: the icon's switch thresholds and re-publication, the saved block,
// the filters of the library versions, the HDR-scene smoothing and overrides, debug output.
#include <sys/stat.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "asd/APSASDStatics.h"
#include <cstring>
#include "asd_fixture.h"

namespace {

std::string entry(int cls) { return "{\"cls\": " + std::to_string(cls) + "}"; }

// The index of the first frame that published `icon`, -1 when none did.
int firstWith(const std::vector<int>& icons, int icon) {
    for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i] == icon) return int(i);
    return -1;
}

// A sunset-enhancement frame of the given preview size (no height: null): the big-backlight case,
// `persons` person objects of confidence 90 and the face record `faces`.
void sunsetScene(PreviewTestFrame& f, const char* width, const char* height, int persons,
                 const android::PlatformFaceROIInfo& faces) {
    f.setParam("ai_enhancement_preset_asd_enable", "true");
    f.setParam("preview_width", width);
    if (height != nullptr) f.setParam("preview_height", height);
    f.setTag(0, "com.tavro.aec.isbigbacklightcase", std::vector<int32_t>{3});
    android::CommonMultiObjects objects{};
    objects.objectNum = uint8_t(persons);
    for (int i = 0; i < persons; ++i) objects.objects[i].confidence = 90;
    f.setTagBytes(0, "com.tavro.multiobjects.objectinfo", &objects, sizeof(objects));
    f.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", &faces, sizeof(faces));
}

TEST_F(AsdFixture, IconSwitchesAtItsThresholdAndIsRepublishedEveryThirtyFrames) {
    // 8 frames of Portrait, then Bluesky: 7 frames from icon 0, 15 from icon 16.
    script("[" + repeat(entry(16), 8) + ", " + repeat(entry(2), 60) + "]");
    const std::vector<int> icons = runIcons(68);
    const auto lines = log.take();
    EXPECT_EQ(firstWith(icons, 16), 7);
    EXPECT_EQ(firstWith(icons, 2), 8 + 15);
    std::vector<int> published;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) published.push_back(int(i));
    EXPECT_EQ(published, (std::vector<int>{7, 23, 53}));
    for (int i : published) EXPECT_EQ(flags[size_t(i)], 1) << i;
    // The switches and the re-publication, each with its line.
    for (const char* line : {"set current icon a stable value from aiscenehistory: 0 => 16, thres: 7",
                             "set current icon a stable value from aiscenehistory: 16 => 2, thres: 15",
                             "need to change ,currASADIcon: 0 with currIcon: 16",
                             "need to change ,currASADIcon: 16 with currIcon: 2",
                             "need to change ,currASADIcon: 2 with currIcon: 2"})
        EXPECT_EQ(linesAt(lines, "DEBUG", line), 1u) << line;
    // The frames where the icon held against the library: 7 before the first switch, 15 before the second.
    EXPECT_EQ(linesAt(lines, "DEBUG", "icon not change ,set outaiscene with last result not the newest result"), 22u);
    // Each frame's scene line: the library's type and the icon it leads to.
    EXPECT_EQ(linesAt(lines, "INFO", "aiSceneType: 16, currIcon: 0, ", false), 7u);
    EXPECT_EQ(linesAt(lines, "INFO", "aiSceneType: 16, currIcon: 16, ", false), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "aiSceneType: 2, currIcon: 16, ", false), 15u);
    EXPECT_EQ(linesAt(lines, "INFO", "aiSceneType: 2, currIcon: 2, ", false), 45u);
}

// Each analysed frame's scene line carries the frame's sensitivity, exposure time, zoom and
// gravity values; three Bluesky frames stay below the switch threshold of icon 0.
TEST_F(AsdFixture, SceneLineCarriesTheFramesValues) {
    script("[" + repeat(entry(2), 3) + "]");
    runIcons(3, [](PreviewTestFrame& f) {
        f.setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{320});
        f.setAndroidTag(0, ANDROID_SENSOR_EXPOSURE_TIME, std::vector<int64_t>{20000000});
        f.setParam("zoom_ratio", "1.25");
        f.setParam("gsensor_z", "9.5");
    });
    EXPECT_EQ(linesAt(log.take(), "INFO",
                      "aiSceneType: 2, currIcon: 0, portrait num: 0, facenum: 0, isovalue: 320, exposure time: "
                      "20000000,currentZoomRatio:1.250000, gSensorZ:9.500000, GroupPhotoEnable:0, AIPerception "
                      "type:0, score:0.000000"),
              3u);
}

// Without "gsensor_z" the gravity comes from "g_sensor_z"; with both, "gsensor_z" wins; with
// neither, or with a "gsensor_z" that is no number, it is -1.
TEST_F(AsdFixture, GravityFromEitherParameter) {
    script("[" + repeat(entry(2), 4) + "]");
    runIcons(4, [](PreviewTestFrame& f) {
        if (f.data.frameNumber < 102) f.setParam("g_sensor_z", "-2.5");
        if (f.data.frameNumber == 101) f.setParam("gsensor_z", "4.0");
        if (f.data.frameNumber == 103) f.setParam("gsensor_z", "none");
    });
    const auto lines = log.take();
    for (const char* z : {"gSensorZ:-2.500000", "gSensorZ:4.000000", "gSensorZ:-1.000000"})
        EXPECT_EQ(linesAt(lines, "INFO",
                          std::string("aiSceneType: 2, currIcon: 0, portrait num: 0, facenum: 0, isovalue: 0, exposure "
                                      "time: 0,currentZoomRatio:1.000000, ") +
                              z + ", GroupPhotoEnable:0, AIPerception type:0, score:0.000000"),
                  std::string(z) == "gSensorZ:-1.000000" ? 2u : 1u)  // absent, and a "gsensor_z" that is no number
            << z;
}

TEST_F(AsdFixture, WhileTheIconHoldsTheSavedBlockIsPublished) {
    script("[" + repeat("{\"cls\": 2, \"precision\": 0.6, \"portrait_num\": 3}", 10) + ", " + entry(15) + "]");
    runIcons(11);
    EXPECT_EQ(outs[9].outScene, 2);
    EXPECT_EQ(outs[9].clsNum, 1);
    EXPECT_EQ(outs[9].portraitNum, 3);
    EXPECT_EQ(outs[10].outScene, 2);  // the icon held, the block is the saved one
    EXPECT_EQ(outs[10].clsOut[0].cls, 2);
    EXPECT_FLOAT_EQ(outs[10].clsOut[0].precision, 0.6f);
}

TEST_F(AsdFixture, IntervalAndImmediateUpdatesChangeTheThreshold) {
    struct Case {
        const char* skip;  // "frame_skip_cnt"
        const char* immediately;
        int firstTwo;
    } const cases[] = {{"-1", nullptr, 0}, {"0", "[36]", 1}, {"0", "[2, 3]", 3}, {"1", nullptr, 3},
                       // Counts past the useful range: no window below one frame, no overflow.
                       {"-5", nullptr, 0}, {"2147483647", nullptr, 0}, {"-2147483648", nullptr, 0}};
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        if (c.immediately != nullptr) DIZJsonParser::setJsonValue("com.tavro.asd.scene.update.immediately", c.immediately);
        script("[" + repeat(entry(2), 10) + "]");
        auto f0 = frame(0, grey);
        f0->setParam("frame_skip_cnt", c.skip);
        start(*f0);
        log.take();
        EXPECT_EQ(firstWith(runIcons(10), 2), c.firstTwo) << c.skip << " " << (c.immediately ? c.immediately : "");
        const auto lines = log.take();
        // Scene 2's own threshold: for every frame of it, and once it is the icon, to leave it.
        const bool own = c.immediately != nullptr && std::string(c.immediately) == "[2, 3]";
        EXPECT_EQ(linesAt(lines, "DEBUG", "set aiSceneType 2 thres 3"), own ? 10u : 0u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "sceneType 2 drop out thres 3"), own ? 6u : 0u);
        stop();
    }
}

// With neither a class nor a detection: moire gives 21, macro 18, a pure colour of all three bits 20;
// any other pure colour leaves the type 0.
TEST_F(AsdFixture, FlagsGiveTheTypeOfAnEmptyResult) {
    // The published block's scene: 20 for an icon of 0 or 16 with any pure colour, except with
    // library version 1 ("2_").
    const struct {
        const char* entry;
        int icon, outScene;
        const char* version = "3_AISD_20240305";
    } cases[] = {
        {"{\"cls\": 0, \"pure_color\": 7}", 20, 20}, {"{\"cls\": 0, \"pure_color\": 2}", 0, 20},
        {"{\"cls\": 0}", 0, 0},                        {"{\"cls\": 0, \"microspur\": 1, \"pure_color\": 7}", 18, 18},
        {"{\"cls\": 0, \"moire\": 1}", 21, 21},     {"{\"cls\": 0, \"pure_color\": 1}", 0, 20},
        {"{\"cls\": 0, \"pure_color\": 2}", 0, 0, "2_AISD"}, {"{\"cls\": 0, \"pure_color\": 2}", 0, 20, "1_AISD"},
        // No lists from the library: the node's result stays as constructed, every field 0.
        {"{\"cls\": 0, \"pure_color\": 7, \"lists\": 0}", 0, 0},
    };
    for (const auto& c : cases) {
        script("[" + repeat(c.entry, 8) + "]", c.version);
        const std::vector<int> icons = runIcons(8);
        EXPECT_EQ(icons.back(), c.icon) << c.entry << " " << c.version;
        EXPECT_EQ(outs.back().outScene, c.outScene) << c.entry << " " << c.version;
        outs.clear();
        stop();
    }
}

// Leaving Gourmet takes 29 frames; leaving a moon icon for the moon or for nothing below zoom 10
// takes 30 / 8 frames at interval 1 and 30 / (2 x interval) from interval 2; other cases 30 / 2.
TEST_F(AsdFixture, GourmetAndMoonIconsLeaveAtTheirOwnThresholds) {
    struct Case {
        const char* what;
        const char* skip;  // "frame_skip_cnt"
        int first, count;  // the first icon and its frames, then Bluesky or nothing
        int next;
        const char* zoom;  // of the frames after the first icon's
        int published;     // index of the frame that publishes the next icon
    } const cases[] = {
        {"gourmet", "0", 7, 8, 2, "1.0", 8 + 29},
        // the moon fills the window (29 frames, 15 at interval 2) to push out the history's zeros
        {"moon to nothing", "0", 29, 30, 0, "1.0", 30 + 3},
        {"moon to nothing at zoom 10", "0", 29, 30, 0, "10.0", 30 + 15},
        {"moon to nothing, interval 2", "1", 29, 16, 0, "1.0", 16 + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script("[" + repeat(entry(c.first), c.count) + ", " + repeat(entry(c.next), 40) + "]");
        auto f0 = frame(0, grey);
        f0->setParam("frame_skip_cnt", c.skip);
        start(*f0);
        const int count = c.count;
        const char* zoom = c.zoom;
        const std::vector<int> icons = runIcons(c.count + 40, [count, zoom](PreviewTestFrame& f) {
            if (f.data.frameNumber >= 100 + count) f.setParam("zoom_ratio", zoom);
        });
        ASSERT_EQ(icons[size_t(c.count - 1)], c.first);
        EXPECT_EQ(icons[size_t(c.published - 1)], c.first);
        EXPECT_EQ(icons[size_t(c.published)], c.next);
        stop();
    }
    // With moon support, from zoom 10 a steady device leaving the moon icon gets the moon-like one.
    DIZJsonParser::setJsonValue("com.tavro.asd.support.aimoon", "1");
    script("[" + repeat(entry(29), 30) + ", " + repeat(entry(0), 20) + "]");
    const std::vector<int> icons = runIcons(50, [](PreviewTestFrame& f) {
        f.setTag(0, "com.tavro.gyro.data", std::vector<float>{0.01f, 0.0f, 0.0f});
        if (f.data.frameNumber >= 130) f.setParam("zoom_ratio", "10.0");
    });
    ASSERT_EQ(icons[29], 29);
    EXPECT_EQ(icons[30 + 14], 29);  // at zoom 10 nothing needs 15 frames
    EXPECT_EQ(icons[30 + 15], 30);
}

// With the application's scenes off (and no continuous detection) nothing is published and the
// scene history is forgotten.
TEST_F(AsdFixture, SwitchedOffScenesPublishNothingAndForgetTheirHistory) {
    script("[" + repeat(entry(2), 12) + "]");
    const std::vector<int> icons = runIcons(8);
    ASSERT_EQ(icons.back(), 2);
    ASSERT_EQ(probe().sceneHistory()[0], 2);
    auto f = frame(200, grey);
    f->setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{0});
    f->setTag(0, "com.tavro.auto.hdr.enable", std::vector<int32_t>{1});  // keeps the node on
    auto& out = f->data.processDataResult.asdPipelineResult;
    out.sceneIcon = 5;
    out.sceneOut.outScene = 5;
    out.sceneOut.clsNum = 2;
    out.sceneOut.clsOut[0].cls = 5;
    ASSERT_TRUE(run(*f).processed);
    EXPECT_EQ(out.sceneIcon, 0);
    EXPECT_EQ(out.sceneOut.outScene, 0);
    EXPECT_EQ(out.sceneOut.clsNum, 0);
    EXPECT_EQ(out.sceneOut.clsOut[0].cls, 0);
    const int32_t* history = probe().sceneHistory();
    EXPECT_EQ(std::count(history, history + 29, 0), 29);
}

TEST_F(AsdFixture, PublishedBlockTakesTheFilteredLibraryResult) {
    // A scripted result with more detections and classes than the record holds.
    script("[{\"cls\": 15, \"cls1\": 2, \"cls_num\": 3, \"det\": 4, \"score\": 0.7, \"det_num\": 12, \"portrait_num\": 11}]");
    runIcons(8);
    const android::ai_scene_result_t& r = probe().result().curr_scnRes;
    EXPECT_EQ(r.clsNum, 3);
    EXPECT_EQ(r.clsOut[1].cls, 2);
    // Of the three classes two are copied, each with its line.
    const auto lines = log.take();
    const size_t copies =
        linesAt(lines, "DEBUG", "m_pASDResult->curr_scnRes.clsNum: 3, m_pASDResult->curr_scnRes.detNum : 10");
    EXPECT_GT(copies, 0u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "m_pASDResult->curr_scnRes.clsOut[i].cls : ", false), 2 * copies);
    EXPECT_EQ(linesAt(lines, "DEBUG",
                      "m_pASDResult->curr_scnRes.clsOut[i].cls : 2, m_pASDResult->curr_scnRes.clsOut[i].precision : "
                      "0.000000"),
              copies);
    EXPECT_EQ(r.detNum, 10);
    EXPECT_EQ(r.portraitNum, 10);
    EXPECT_EQ(outs[7].outScene, 4);  // this library version takes the detection's type
    EXPECT_EQ(outs[7].detNum, 10);
    EXPECT_FLOAT_EQ(outs[7].detOut[0].area, 0.25f);
    // Every detection keeps the box the stand-in library gives (ymin, xmin, ymax, xmax).
    for (int i : {0, 9})
        EXPECT_EQ(std::vector<float>(outs[7].detOut[i].coordinate, outs[7].detOut[i].coordinate + 4),
                  (std::vector<float>{0.1f, 0.2f, 0.6f, 0.7f}))
            << i;
}

// A library result with no class clears both class outputs, whatever its list holds.
TEST_F(AsdFixture, ZeroClassCountClearsTheClassOutputs) {
    script("[{\"cls\": 15, \"precision\": 0.9, \"cls1\": 2, \"cls_num\": 0}]");
    runIcons(1);
    const android::ai_scene_result_t& r = probe().result().curr_scnRes;
    EXPECT_EQ(r.clsNum, 0);
    for (int i : {0, 1}) {
        EXPECT_EQ(r.clsOut[i].cls, 0) << i;
        EXPECT_FLOAT_EQ(r.clsOut[i].precision, 0.0f) << i;
    }
}

TEST_F(AsdFixture, HdrSceneIsSmoothedThenOverridden) {
    struct Case {
        const char* what;
        std::function<void(PreviewTestFrame&)> prepare;
        int expected;  // curHDRScene of frame 12
        bool scopeCleared = false;  // motion takes the HDR scope of frame 12 away
    } const cases[] = {
        {"smoothed", {}, 0},
        {"long shot (one raw decision)", [](PreviewTestFrame& f) {
             f.setTag(0, "com.tavro.longshot.enable", std::vector<int32_t>{1});
         }, 0},
        {"low light gain", [](PreviewTestFrame& f) { f.setTag(0, "com.qti.stats_control.aec_short_gain", std::vector<float>{50.0f}); }, 2},
        // 40 x 100 equals the default limit 4000: not below it.
        {"gain at the limit", [](PreviewTestFrame& f) { f.setTag(0, "com.qti.stats_control.aec_short_gain", std::vector<float>{40.0f}); }, 0},
        // 40.006 x 100 + 0.5 truncates to 4001, above the limit.
        {"gain rounded past the limit", [](PreviewTestFrame& f) { f.setTag(0, "com.qti.stats_control.aec_short_gain", std::vector<float>{40.006f}); }, 2},
        // No gain tag yet: the gain is 1.0 (100), not above a sensor limit of 150.
        {"no gain under a low sensor limit", [](PreviewTestFrame& f) {
             f.setText(0, "com.tavro.SensorName", "s5kgm1");
             DIZJsonParser::setJsonInts("ASD_REAR_LOWLIGHT_MFNR_ISO", {150}, "s5kgm1");
         }, 0},
        {"motion frames",
         [](PreviewTestFrame& f) { f.setTag(0, "com.tavro.motion_detected_frames", std::vector<int32_t>{13}); }, 2,
         true},
        {"motion frames past the limit of imx586 on the default tuning",
         [](PreviewTestFrame& f) {
             f.setText(0, "com.tavro.ChromatixName", "default");
             f.setText(0, "com.tavro.SensorName", "imx586");
             f.setTag(0, "com.tavro.motion_detected_frames", std::vector<int32_t>{4});
         }, 2, true},
        {"motion frames at the limit",
         [](PreviewTestFrame& f) { f.setTag(0, "com.tavro.motion_detected_frames", std::vector<int32_t>{12}); }, 0},
        {"platform says no", [](PreviewTestFrame& f) {
             f.setTag(0, "com.qti.stats_control.aec_hdr_decision", std::vector<int32_t>{1, 0, 0});
         }, 2},
    };
    for (const Case& c : cases) {
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        run(*f0);
        std::vector<int> scenes;
        for (int i = 0; i < 13; ++i) {
            auto f = frame(1 + i, brightOverDark);
            if (c.prepare && i == 12) c.prepare(*f);
            run(*f);
            scenes.push_back(f->data.processDataResult.asdPipelineResult.hdrScopeAux);
            if (i == 12) EXPECT_EQ(f->data.processDataResult.asdPipelineResult.hdrScope == 0, c.scopeCleared) << c.what;
        }
        EXPECT_EQ(scenes[9], 2) << c.what;  // nine HDR frames: not yet
        EXPECT_EQ(scenes[10], 0) << c.what;
        EXPECT_EQ(scenes[12], c.expected) << c.what;
        stop();
    }
    // Ten HDR frames stay within the window of 19 for nine frames after them.
    {
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        run(*f0);
        std::vector<int> scenes;
        for (int i = 0; i < 21; ++i) {
            auto f = frame(1 + i, i < 10 ? brightOverDark : grey);
            run(*f);
            scenes.push_back(f->data.processDataResult.asdPipelineResult.hdrScopeAux);
        }
        EXPECT_EQ(scenes[19], 0);
        EXPECT_EQ(scenes[20], 2);
        stop();
    }
    // Without smoothing the raw decision is published: long shot makes it no HDR scene.
    DIZJsonParser::setJsonValue("com.tavro.asd.hdrfilter.enable", "0");
    for (int longShot : {0, 1}) {
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        run(*f0);
        auto f = frame(1, brightOverDark);
        f->setTag(0, "com.tavro.longshot.enable", std::vector<int32_t>{longShot});
        run(*f);
        EXPECT_EQ(f->data.processDataResult.asdPipelineResult.hdrScopeAux, longShot ? 2 : 0);
        stop();
    }
    // The platform's decision can also switch HDR on at once.
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    auto f = frame(1, grey);
    f->setTag(0, "com.qti.stats_control.aec_hdr_decision", std::vector<int32_t>{1, 1, 0});
    run(*f);
    EXPECT_EQ(f->data.processDataResult.asdPipelineResult.hdrScopeAux, 0);
}

TEST_F(AsdFixture, MoonlikeSceneNeedsASteadyDevice) {
    auto f = frame(0, grey);
    start(*f);
    auto p = probe();
    struct Case {
        float sample;
        int count;
        int icon, expected;
    } const cases[] = {{0.05f, 0, 15, 30}, {0.05f, 7, 29, 29}, {0.5f, 3, 15, 15}, {0.05f, 1000001, 12, 30}};
    for (const Case& c : cases) {
        std::fill(p.gyroHistory(), p.gyroHistory() + android::APSASDNode::kGyroRing, c.sample);
        p.gyroCount() = c.count;  // positions before the count wrap within the ring
        int icon = c.icon;
        log.take();
        node->keepMoonlikeScene(&icon);
        EXPECT_EQ(icon, c.expected) << c.sample << " " << c.count;
        const auto lines = log.take();
        // Fifteen samples looked at: 29 / 2.
        EXPECT_EQ(linesAt(lines, "DEBUG", std::string("gyroStable: ") + (c.sample <= 0.1f ? "1" : "0") + ", thres: 14"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "Not moon or moonlike scense, keep moonlike scense for stable state"),
                  c.expected != c.icon ? 1u : 0u);
    }
    // One shaky sample within the last fifteen keeps the icon.
    std::fill(p.gyroHistory(), p.gyroHistory() + android::APSASDNode::kGyroRing, 0.05f);
    p.gyroHistory()[5] = 0.5f;
    p.gyroCount() = 10;
    int icon = 3;
    node->keepMoonlikeScene(&icon);
    EXPECT_EQ(icon, 3);
    // Samples of 0.1 are steady; the oldest of the fifteen looked at, (10 - 14) mod 30, counts too.
    struct Shaky {
        int interval, count, position;
        int expected;
    } const shaky[] = {{1, 10, -1, 30}, {1, 10, 26, 3}, {1, 10, 25, 30},
                       // interval 2: window 29 / 2 + 1 = 15, eight samples looked at, (15 - 1) mod 15 among them
                       {2, 15, 14, 3},
                       // the ninth latest slot, (15 - 8) mod 15, is past the eight
                       {2, 15, 7, 30}};
    for (const Shaky& c : shaky) {
        p.interval() = c.interval;
        std::fill(p.gyroHistory(), p.gyroHistory() + android::APSASDNode::kGyroRing, 0.1f);
        if (c.position >= 0) p.gyroHistory()[c.position] = 0.5f;
        p.gyroCount() = c.count;
        int moonlike = 3;
        node->keepMoonlikeScene(&moonlike);
        EXPECT_EQ(moonlike, c.expected) << c.interval << " " << c.position;
    }
    p.interval() = 1;
}

// Each frame's largest gyro magnitude lands in the ring slot of its count modulo the window,
// 29 / interval + 1 samples (at most the thirty of the ring).
TEST_F(AsdFixture, GyroSamplesFillTheRingOfTheWindow) {
    auto first = frame(0, grey);
    start(*first);
    auto p = probe();
    struct Case {
        int interval, count, slot;
    } const cases[] = {{1, 31, 1}, {2, 15, 0}, {2, 17, 2}, {3, 12, 2}};
    EXPECT_EQ(run(*first).status, 0);  // the stream's first frame goes before the rows
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        p.interval() = c.interval;
        std::fill(p.gyroHistory(), p.gyroHistory() + android::APSASDNode::kGyroRing, 0.0f);
        p.gyroCount() = c.count;
        auto f = frame(number++, grey);
        f->setTag(0, "com.tavro.gyro.data", std::vector<float>{0.1f, -0.4f, 0.2f});
        EXPECT_EQ(run(*f).status, 0);
        EXPECT_EQ(p.gyroCount(), c.count + 1);
        for (int i = 0; i < android::APSASDNode::kGyroRing; ++i)
            EXPECT_FLOAT_EQ(p.gyroHistory()[i], i == c.slot ? 0.4f : 0.0f) << i;
    }
}

TEST_F(AsdFixture, SunsetWithABodyBecomesItsOwnScene) {
    struct Case {
        int bodyCase;  // -1: no tag
        int objects;   // object count byte (more than ten entries are never read)
        uint32_t confidence;  // of the first object
        int expected;
        bool preset = true;  // "ai_enhancement_preset_asd_enable"; false: absent
    } const cases[] = {{10, 0, 0, 100}, {3, 0, 0, 15}, {-1, 0, 0, 15}, {10, 255, 0, 100},
                       {3, 1, 90, 15},  // a confident object but no face: the body case decides
                       {10, 0, 0, 15, false}};
    for (const Case& c : cases) {
        auto f = frame(0, grey);
        if (c.preset) f->setParam("ai_enhancement_preset_asd_enable", "true");
        f->setParam("preview_width", "600");
        f->setParam("preview_height", "500");
        if (c.bodyCase >= 0) f->setTag(0, "com.tavro.aec.isbigbacklightcase", std::vector<int32_t>{c.bodyCase});
        android::CommonMultiObjects objects{};
        objects.objectNum = uint8_t(c.objects);
        objects.objects[0].confidence = c.confidence;
        f->setTagBytes(0, "com.tavro.multiobjects.objectinfo", &objects, sizeof(objects));
        start(*f);
        android::ai_scene_result_t in{};
        in.clsOut[0] = {15, 0.9f};
        android::ai_scene_result_t out{};
        log.take();
        node->filterAISceneData(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, c.expected) << c.bodyCase << " " << c.objects;
        const auto lines = log.take();
        const int read = std::min(c.objects, 10);
        if (!c.preset) {
            stop();
            continue;
        }
        EXPECT_EQ(linesAt(lines, "DEBUG", "Not supported main body dection"), c.bodyCase < 0 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "isSegAiHumanBody :" + std::to_string(read) + ", faceCount: 0"),
                  c.bodyCase < 0 ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "Objects :", false), c.bodyCase < 0 ? 0u : size_t(read));
        if (c.bodyCase >= 0 && read > 0)
            EXPECT_EQ(linesAt(lines, "DEBUG", "Objects :0, confidence:" + std::to_string(c.confidence) +
                                                  ", (l: 0, t: 0, w :0, h :0)"),
                      c.confidence == 0 ? size_t(read) : 1u);  // empty entries all read alike
        EXPECT_EQ(linesAt(lines, "DEBUG", "AI_SCN_SUNSET to AI_SCN_DIZ_SUNSET_BODY"), c.expected == 100 ? 1u : 0u);
        // The filters of the later library generations end with the same rule.
        for (const auto filter : {&android::APSASDNode::filterAISceneDataV2, &android::APSASDNode::filterAISceneDataV3}) {
            SCOPED_TRACE(filter == &android::APSASDNode::filterAISceneDataV2 ? "second filter" : "third filter");
            in = {};
            in.clsOut[0] = {15, 0.9f};
            out = {};
            (node->*filter)(&in, &out, 1.0f, &f->data);
            EXPECT_EQ(out.clsOut[0].cls, c.expected);
            EXPECT_EQ(out.detOut[0].cls, c.expected == 100 ? 100 : 0);
            EXPECT_EQ(linesAt(log.take(), "DEBUG", "AI_SCN_SUNSET to AI_SCN_DIZ_SUNSET_BODY"),
                      c.expected == 100 ? 1u : 0u);
        }
        stop();
    }
    // A face scaled past the int range and a yaw past it: both saturate, the face is too tall.
    auto f = frame(0, grey);
    android::PlatformFaceROIInfo record;
    record.ROICount = 1;
    record.fdDimensionW = 1;
    record.fdDimensionH = 1;
    record.faces[0].left = 1000;
    record.faces[0].width = 1000;
    record.faces[0].top = 1000;
    record.faces[0].height = 1000;
    record.yaw[0] = 1e30f;
    sunsetScene(*f, "2147483647", "2147483647", 1, record);
    start(*f);
    android::ai_scene_result_t in{};
    in.clsOut[0] = {15, 0.9f};
    android::ai_scene_result_t out{};
    EXPECT_EQ(node->filterAISceneData(&in, &out, 1.0f, &f->data), 0);
    EXPECT_EQ(out.clsOut[0].cls, 15);
    // Missing records change nothing and answer 0 as well, in the filter of every generation.
    using Filter = int (android::APSASDNode::*)(android::ai_scene_result_t*, android::ai_scene_result_t*, float,
                                                android::AlgoPreviewProcessData*);
    const Filter filters[] = {&android::APSASDNode::filterAISceneData, &android::APSASDNode::filterAISceneDataV2,
                              &android::APSASDNode::filterAISceneDataV3};
    for (const Filter filter : filters) {
        SCOPED_TRACE(&filter - filters);
        const android::ai_scene_result_t keptIn = in, keptOut = out;
        EXPECT_EQ((node->*filter)(nullptr, &out, 1.0f, &f->data), 0);
        EXPECT_EQ((node->*filter)(&in, nullptr, 1.0f, &f->data), 0);
        EXPECT_EQ(std::memcmp(&in, &keptIn, sizeof in), 0);
        EXPECT_EQ(std::memcmp(&out, &keptOut, sizeof out), 0);
    }
    stop();
    // Without a preview height the faces' tops and heights scale to 0 (a face as tall as the
    // face-detection space, looked at straight on).
    auto tall = frame(0, grey);
    record.fdDimensionW = 320;
    record.fdDimensionH = 256;
    record.faces[0].left = 120;
    record.faces[0].width = 80;
    record.faces[0].top = 0;
    record.faces[0].height = 256;
    record.yaw[0] = 0.0f;
    sunsetScene(*tall, "600", nullptr, 1, record);
    start(*tall);
    in = {};
    in.clsOut[0] = {15, 0.9f};
    log.take();
    node->filterAISceneData(&in, &out, 1.0f, &tall->data);
    EXPECT_EQ(out.clsOut[0].cls, 15);
    EXPECT_EQ(linesAt(log.take(), "DEBUG",
                      "confidence:90, yaw:0, face height:0, (previewWidth / 3):200, (previewHeight / 5):0"),
              1u);
    stop();
    // A half-height face of the 256-row face space on a 500-row preview: 250 rows.
    auto half = frame(0, grey);
    record.faces[0].height = 128;
    sunsetScene(*half, "600", "500", 1, record);
    start(*half);
    in = {};
    in.clsOut[0] = {15, 0.9f};
    log.take();
    node->filterAISceneData(&in, &out, 1.0f, &half->data);
    EXPECT_EQ(out.clsOut[0].cls, 15);
    EXPECT_EQ(linesAt(log.take(), "DEBUG",
                      "confidence:90, yaw:0, face height:250, (previewWidth / 3):200, (previewHeight / 5):100"),
              1u);
    stop();
}

// Ten faces, the most the record holds, each scaled to the preview once: a half-height face of
// the 256-row face space on a 500-row preview is 250 rows for every face.
TEST_F(AsdFixture, SunsetScalesEachOfTenFaces) {
    auto f = frame(0, grey);
    android::PlatformFaceROIInfo record;
    record.ROICount = 10;
    record.fdDimensionW = 320;
    record.fdDimensionH = 256;
    for (int i = 0; i < 10; ++i) {
        record.faces[i].left = uint32_t(20 + 25 * i);
        record.faces[i].width = 20;
        record.faces[i].top = 60;
        record.faces[i].height = 128;
        record.yaw[i] = 0.0f;
    }
    sunsetScene(*f, "600", "500", 10, record);
    start(*f);
    android::ai_scene_result_t in{};
    in.clsOut[0] = {15, 0.9f};
    android::ai_scene_result_t out{};
    log.take();
    node->filterAISceneData(&in, &out, 1.0f, &f->data);
    EXPECT_EQ(out.clsOut[0].cls, 15);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "isSegAiHumanBody :10, faceCount: 10"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG",
                      "confidence:90, yaw:0, face height:250, (previewWidth / 3):200, (previewHeight / 5):100"),
              1u);
    stop();
}

// The sunset rule's per-face test: low confidence answers the body case; a yaw above 70 compares
// the face height with a third of the width, exactly 70 answers false, below 70 a fifth of the
// height (preview 600 x 500).
TEST_F(AsdFixture, SunsetFaceTestByConfidenceAndYaw) {
    struct Case {
        uint32_t confidence;
        float yaw;
        int height, bodyCase;
        bool expected;
    } const cases[] = {
        {30, 0.0f, 150, 10, true}, {30, 0.0f, 150, 3, false}, {90, 71.0f, 150, 3, true},
        {90, -75.0f, 199, 3, true}, {90, 71.0f, 200, 3, false}, {90, 70.0f, 50, 3, false},
        {90, 70.9f, 50, 3, false}, {90, 69.9f, 150, 3, false}, {90, 69.9f, 99, 3, true},
        {40, 0.0f, 99, 3, true},  // a confidence of 40 is not low
        {39, 0.0f, 150, 10, true},
    };
    auto f = frame(0, grey);
    f->setParam("preview_width", "600");
    f->setParam("preview_height", "500");
    start(*f);
    for (const Case& c : cases) {
        android::GPFaceInfo faces{};
        faces.faceNum = 3;
        faces.faces[2].yaw = c.yaw;
        faces.faces[2].height = c.height;
        android::CommonMultiObjects objects{};
        objects.objectNum = 3;
        objects.objects[2].confidence = c.confidence;
        log.take();
        EXPECT_EQ(node->sunSetFaceJudge(&f->data, faces, objects, c.bodyCase, 2), c.expected)
            << c.confidence << " " << c.yaw << " " << c.height;
        char line[160];
        std::snprintf(line, sizeof(line),
                      "confidence:%u, yaw:%d, face height:%d, (previewWidth / 3):200, (previewHeight / 5):100",
                      c.confidence, int(std::fabs(c.yaw)), c.height);
        EXPECT_EQ(linesAt(log.take(), "DEBUG", line), 1u) << line;
    }
    // Without the preview size both limits are 0.
    auto bare = frame(1, grey);
    android::GPFaceInfo faces{};
    faces.faceNum = 1;
    faces.faces[0].height = 1;
    android::CommonMultiObjects objects{};
    objects.objectNum = 1;
    objects.objects[0].confidence = 90;
    log.take();
    EXPECT_FALSE(node->sunSetFaceJudge(&bare->data, faces, objects, 3, 0));
    EXPECT_EQ(linesAt(log.take(), "DEBUG",
                      "confidence:90, yaw:0, face height:1, (previewWidth / 3):0, (previewHeight / 5):0"),
              1u);
    stop();
}

TEST_F(AsdFixture, FirstFilterRulesByFacesIsoAndLux) {
    struct Case {
        const char* what;
        int faces;
        int iso;
        float lux;
        float zoom;
        int cls0, cls1;
        int want0, want1;
        int age = 30;
        float precision1 = -1.0f;  // checked when not negative
        int clsNum = 2;
        float precision0 = -1.0f;  // checked when not negative
    } const cases[] = {
        {"one face", 1, 100, 300, 1, 2, 0, 16, 16},
        {"three faces", 3, 100, 300, 1, 2, 0, 17, 17},
        {"no face, portrait", 0, 100, 300, 1, 16, 17, 0, 0},
        {"high zoom keeps text", 0, 100, 300, 8, 4, 2, 4, 0},
        {"grass at high iso", 0, 4000, 300, 1, 8, 0, 0, 0},
        {"indoor in bright light", 0, 400, 600, 1, 9, 0, 0, 0},
        {"class 1 moves up", 0, 400, 300, 1, 0, 2, 2, 0, 30, -1.0f, 1},
        {"backlight in low light", 0, 400, 401, 1, 19, 0, 0, 0, 30, 0.99f, 2, 0.99f},
        {"backlight at lux 400 stays", 0, 400, 400, 1, 19, 0, 19, 0},
        {"indoor at iso 150 stays", 0, 150, 300, 1, 9, 0, 9, 0},
        {"indoor at iso 149", 0, 149, 300, 1, 9, 0, 0, 0},
        {"zoom 7 keeps only text", 0, 100, 300, 7, 2, 4, 4, 0, 30, -1.0f, 1},
        {"snow at lux 112 stays", 0, 400, 112, 1, 13, 0, 13, 0},
        {"grass at iso 3601", 0, 3601, 300, 1, 8, 0, 0, 0},
        {"night at iso 199", 0, 199, 300, 1, 12, 0, 0, 0},
        {"night at iso 200 stays", 0, 200, 300, 1, 12, 0, 12, 0},
        {"indoor at lux 240 stays", 0, 400, 240, 1, 9, 0, 9, 0},
        {"indoor at lux 500 stays", 0, 400, 500, 1, 9, 0, 9, 0},
        {"one face aged 4, infant second", 1, 100, 300, 1, 16, 10, 10, 10, 4, -1.0f, 2, 0.99f},
        {"one face aged 3 on an infant, multi-portrait second", 1, 100, 300, 1, 10, 17, 10, 16, 3, 0.8f},
        {"one face aged 5 on an infant is a portrait", 1, 100, 300, 1, 10, 2, 16, 16, 5},
    };
    auto f = frame(0, grey);
    start(*f);
    auto p = probe();
    p.setStatics();
    for (const Case& c : cases) {
        p.param().face_num = c.faces;
        p.param().iso_value = c.iso;
        p.param().luxIndex = c.lux;
        p.param().orientation = 90;
        p.faces().age[0] = c.age;
        android::ai_scene_result_t in{};
        in.clsNum = 2;
        in.clsOut[0] = {c.cls0, 0.7f};
        in.clsOut[1] = {c.cls1, 0.6f};
        android::ai_scene_result_t out{};
        node->filterAISceneData(&in, &out, c.zoom, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, c.want0) << c.what;
        EXPECT_EQ(out.clsOut[1].cls, c.want1) << c.what;
        if (c.precision0 >= 0) EXPECT_FLOAT_EQ(out.clsOut[0].precision, c.precision0) << c.what;
        if (c.precision1 >= 0) EXPECT_FLOAT_EQ(out.clsOut[1].precision, c.precision1) << c.what;
        EXPECT_EQ(out.clsNum, c.clsNum) << c.what;
    }
    p.faces().age[0] = 0;
    // Two faces: a group portrait when the first face is above 0.578 and below 1.73 of the second;
    // a second face of width 0 gives no such ratio.
    const struct {
        uint32_t first, second;
        int want;
    } pairs[] = {{578, 1000, 16}, {579, 1000, 17}, {1729, 1000, 17}, {1730, 1000, 16}, {600, 0, 16}, {0, 0, 16}};
    for (const auto& c : pairs) {
        p.param().face_num = 2;
        p.param().iso_value = 100;
        p.param().luxIndex = 300;
        p.faces().faces[0].width = c.first;
        p.faces().faces[1].width = c.second;
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {2, 0.7f};
        android::ai_scene_result_t out{};
        node->filterAISceneData(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, c.want) << c.first << " / " << c.second;
    }
    // Orientation 0 clears the moire and pure colour flags; any other keeps them.
    for (const int orientation : {0, 90}) {
        p.param().face_num = 0;
        p.param().orientation = orientation;
        android::ai_scene_result_t in{};
        in.moire = 1;
        in.pureColor = 7;
        android::ai_scene_result_t out{};
        node->filterAISceneData(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(int(out.moire), orientation == 0 ? 0 : 1) << orientation;
        EXPECT_EQ(out.pureColor, orientation == 0 ? 0 : 7) << orientation;
    }
    // Beyond the table's focus threshold the near classes are cleared; other classes, and any class
    // within the threshold, stay.
    p.table()->asd_focus_distance_threshold = 2.0f;
    const struct {
        float focus;
        int cls, want;
    } focusCases[] = {{1.5f, 11, 11}, {2.0f, 2, 2}, {2.5f, 11, 0}, {2.5f, 15, 0}, {2.5f, 4, 4}, {2.5f, 3, 3}};
    for (const auto& c : focusCases) {
        p.param().face_num = 0;
        p.param().iso_value = 400;
        p.param().luxIndex = 300;
        p.focusDistance() = c.focus;
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {c.cls, 0.7f};
        android::ai_scene_result_t out{};
        node->filterAISceneData(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, c.want) << "focus " << c.focus << " class " << c.cls;
    }
    p.focusDistance() = 0.0f;
}

// The library's version picks the filter: only the first filter moves a lone second class up, so
// the frame's scene type is that class for versions other than 1 and 2.
TEST_F(AsdFixture, LibraryVersionPicksTheFilter) {
    const struct {
        const char* version;
        int cls;
        int type;
    } cases[] = {{"1_AISD", 0, 2}, {"2_AISD", 0, 0}, {"3_AISD", 0, 0}, {"2_AISD", 2, 2}};
    for (const auto& [version, cls, type] : cases) {
        SCOPED_TRACE(std::string(version) + " class " + std::to_string(cls));
        script("[{\"cls\": " + std::to_string(cls) + ", \"cls1\": 2, \"cls_num\": 2}]", version);
        log.take();
        runIcons(1);
        EXPECT_EQ(linesAt(log.take(), "INFO", "aiSceneType: " + std::to_string(type) + ", currIcon: 0, ", false), 1u);
        stop();
        root->clearControls();
    }
}

// The second filter's portrait rule: the library's first class and detection move to the second
// place (the second detection keeps its box) and faces take the first.
// Moon classes at a high zoom survive only while the device does not face up, unless the gravity
// check is switched off (a switch read only while property reads are on).
TEST_F(AsdFixture, MoonClassesNeedTheGravityCheckOrADeviceFacingDown) {
    struct Case {
        float gravity;
        bool properties;
        const char* check;  // nullptr: unset
        bool survives;
    } const cases[] = {
        {9.5f, true, nullptr, false}, {9.5f, true, "0", true},   {9.5f, false, "0", false},
        {9.5f, true, "1", false},     {-1.0f, true, nullptr, true}, {0.0f, true, nullptr, true},
    };
    auto f = frame(0, grey);
    start(*f);
    auto p = probe();
    p.setStatics();
    p.statics().supportAiMoon = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gravity) + " " + (c.check != nullptr ? c.check : "unset") +
                     (c.properties ? "" : " without property reads"));
        dizandroid::clearProperties();
        if (c.check != nullptr) dizandroid::setProperty("cam.diz.asd.gsensorz.value.enable", c.check);
        g_PropEnableFlag = c.properties;
        p.gravity() = c.gravity;
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {29, 0.7f};
        in.detNum = 1;
        in.detOut[0] = {0.8f, 29, {0.1f, 0.2f, 0.3f, 0.4f}, 0.04f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV2(&in, &out, 12.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, c.survives ? 29 : 0);
        EXPECT_EQ(out.detOut[0].cls, c.survives ? 29 : 0);
    }
    g_PropEnableFlag = false;
    // Moon classes from zoom 10; other far classes cleared only above zoom 20.
    p.gravity() = -1.0f;
    p.statics().supportMoonLowZoomRatio = false;
    const struct {
        int cls;
        float zoom;
        int want;
    } zooms[] = {{29, 10.0f, 29}, {29, 9.5f, 0}, {30, 10.0f, 30}, {30, 9.5f, 0}, {2, 20.0f, 2}, {2, 20.5f, 0}};
    for (const auto& z : zooms) {
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {z.cls, 0.7f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV2(&in, &out, z.zoom, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, z.want) << z.cls << " at zoom " << z.zoom;
    }
}

TEST_F(AsdFixture, SecondFilterPutsFacesFirst) {
    struct Case {
        int faces;
        int cls0;
        int want0, wantDet0, wantCls1, wantDet1;
    } const cases[] = {
        {1, 2, 16, 16, 2, 5},
        {3, 2, 17, 17, 2, 5},
        {1, 10, 10, 5, 8, 7},  // night
        {0, 2, 2, 5, 8, 7},
    };
    auto f = frame(0, grey);
    start(*f);
    auto p = probe();
    p.setStatics();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.faces) + " faces, class " + std::to_string(c.cls0));
        p.param().face_num = c.faces;
        android::ai_scene_result_t in{};
        in.clsNum = 2;
        in.clsOut[0] = {c.cls0, 0.7f};
        in.clsOut[1] = {8, 0.6f};
        in.detNum = 2;
        in.detOut[0] = {0.8f, 5, {0.1f, 0.2f, 0.3f, 0.4f}, 0.04f};
        in.detOut[1] = {0.5f, 7, {0.5f, 0.6f, 0.9f, 0.7f}, 0.04f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV2(&in, &out, 1.0f, &f->data);
        const bool moved = c.wantDet0 != 5;
        EXPECT_EQ(out.clsOut[0].cls, c.want0);
        EXPECT_FLOAT_EQ(out.clsOut[0].precision, moved ? 0.99f : 0.7f);
        EXPECT_EQ(out.clsOut[1].cls, c.wantCls1);
        EXPECT_EQ(out.detOut[0].cls, c.wantDet0);
        EXPECT_FLOAT_EQ(out.detOut[0].score, moved ? 0.99f : 0.8f);
        EXPECT_FLOAT_EQ(out.detOut[0].coordinate[1], 0.2f);
        EXPECT_EQ(out.detOut[1].cls, c.wantDet1);
        EXPECT_FLOAT_EQ(out.detOut[1].score, moved ? 0.8f : 0.5f);
        EXPECT_FLOAT_EQ(out.detOut[1].coordinate[2], 0.9f);
    }
}

// The second filter's colour-sensor sunset: above the lux threshold a sunset class in either place
// takes the first; the first detection takes the second's class (and, unless it is a sunset, its
// score) when it is not a sunset itself.
TEST_F(AsdFixture, SecondFilterColourSensorSunset) {
    struct Case {
        float lux;
        int cls1, det0, det1;
        int want0, wantDet0;
        float wantScore0;
    } const cases[] = {
        {301, 15, 5, 7, 15, 7, 0.5f},
        {301, 15, 5, 15, 15, 15, 0.8f},
        {301, 15, 15, 7, 15, 15, 0.8f},
        {300, 15, 5, 7, 2, 5, 0.8f},  // not above the threshold
        {301, 8, 5, 7, 2, 5, 0.8f},   // no sunset class
    };
    auto f = frame(0, grey);
    start(*f);
    auto p = probe();
    p.setStatics();
    p.statics().colorSensorLuxEnable = 1;
    p.statics().colorSensorLuxThreshold = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lux) + " " + std::to_string(c.cls1) + " " + std::to_string(c.det0) + " " +
                     std::to_string(c.det1));
        p.param().face_num = 0;
        p.param().orientation = 90;
        p.param().colorSensorLux = c.lux;
        android::ai_scene_result_t in{};
        in.clsNum = 2;
        in.clsOut[0] = {2, 0.7f};
        in.clsOut[1] = {c.cls1, 0.6f};
        in.detNum = 2;
        in.detOut[0] = {0.8f, c.det0, {0.1f, 0.2f, 0.3f, 0.4f}, 0.04f};
        in.detOut[1] = {0.5f, c.det1, {0.5f, 0.6f, 0.9f, 0.7f}, 0.04f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV2(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, c.want0);
        EXPECT_FLOAT_EQ(out.clsOut[0].precision, 0.7f);
        EXPECT_EQ(out.detOut[0].cls, c.wantDet0);
        EXPECT_FLOAT_EQ(out.detOut[0].score, c.wantScore0);
    }
}

TEST_F(AsdFixture, ThirdFilterLetsFacesDecideTheDetection) {
    struct Case {
        int faces;
        int det;
        int want;
    } const cases[] = {{0, 16, 0}, {0, 17, 0}, {1, 0, 16}, {3, 5, 17}, {0, 7, 7}, {1, 7, 16}};
    auto f = frame(0, grey);
    start(*f);
    auto p = probe();
    p.setStatics();
    for (const Case& c : cases) {
        p.param().face_num = c.faces;
        p.param().orientation = 90;
        android::ai_scene_result_t in{};
        in.detNum = 1;
        in.detOut[0].cls = c.det;
        in.detOut[0].score = 0.8f;
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.detOut[0].cls, c.want) << c.faces << " faces, detection " << c.det;
    }
    // Indoor (class 9) stays from ISO 150 within lux 240 to 500.
    for (const auto& [iso, want] : {std::pair<int, int>{150, 9}, {149, 0}}) {
        android::resetAsdDelayCounters();
        p.param().face_num = 0;
        p.param().iso_value = iso;
        p.param().luxIndex = 300;
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {9, 0.7f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, want) << "iso " << iso;
    }
    // Bounds of the third filter's sensitivity and light rules (beach counter full for snow).
    // Classes taken away by the light get the precision 0.99; a bright backlight also resets the
    // second class to (0, 0.99), bright snow leaves it as it came.
    const struct {
        int cls, iso;
        float lux;
        int want;
        float precision;
        int want1;
        float precision1;
    } bounds[] = {{8, 3601, 300, 0, 0.0f, 11, 0.6f},  {8, 3600, 300, 8, 0.7f, 11, 0.6f},
                  {9, 400, 240, 9, 0.7f, 11, 0.6f},   {9, 400, 500, 9, 0.7f, 11, 0.6f},
                  {12, 199, 300, 0, 0.0f, 11, 0.6f},  {12, 200, 300, 12, 0.7f, 11, 0.6f},
                  {19, 400, 400, 19, 0.7f, 11, 0.6f}, {19, 400, 401, 0, 0.99f, 0, 0.99f},
                  {13, 400, 112, 13, 0.7f, 11, 0.6f}, {13, 400, 113, 0, 0.99f, 11, 0.6f}};
    for (const auto& b : bounds) {
        SCOPED_TRACE(std::to_string(b.cls) + " iso " + std::to_string(b.iso) + " lux " + std::to_string(b.lux));
        android::resetAsdDelayCounters();
        p.param().face_num = 0;
        p.param().iso_value = b.iso;
        p.param().luxIndex = b.lux;
        android::ai_scene_result_t in{};
        in.clsNum = 2;
        in.clsOut[0] = {b.cls, 0.7f};
        in.clsOut[1] = {11, 0.6f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, b.want);
        EXPECT_FLOAT_EQ(out.clsOut[0].precision, b.precision);
        EXPECT_EQ(out.clsOut[1].cls, b.want1);
        EXPECT_FLOAT_EQ(out.clsOut[1].precision, b.precision1);
    }
    p.param().luxIndex = 300;
    // One face on an infant aged below 5: a portrait detection becomes the infant, no detection stays none.
    for (const auto& [det, age, want, score] : {std::tuple{16, 4, 10, 0.99f}, std::tuple{0, 4, 0, 0.8f},
                                                std::tuple{0, 5, 16, 0.99f}, std::tuple{16, 5, 16, 0.99f}}) {
        p.param().face_num = 1;
        p.faces().age[0] = age;
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {10, 0.7f};
        in.detNum = 1;
        in.detOut[0] = {0.8f, det, {0.1f, 0.2f, 0.3f, 0.4f}, 0.04f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.detOut[0].cls, want) << det << " aged " << age;
        EXPECT_FLOAT_EQ(out.detOut[0].score, score) << det << " aged " << age;
    }
    p.faces().age[0] = 0;
    // Orientation 0 on platform 1 keeps only some classes and detections; on another platform all.
    for (const int platform : {1, 2}) {
        android::setPlatform(platform);
        p.param().face_num = 0;
        p.param().orientation = 0;
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {11, 0.7f};
        in.detNum = 1;
        in.detOut[0] = {0.8f, 22, {0.1f, 0.2f, 0.3f, 0.4f}, 0.04f};
        in.moire = 1;
        in.pureColor = 7;
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, platform == 1 ? 0 : 11) << platform;
        EXPECT_EQ(out.detOut[0].cls, platform == 1 ? 0 : 22) << platform;
        // The moire and pure colour flags are cleared on either platform.
        EXPECT_EQ(int(out.moire), 0) << platform;
        EXPECT_EQ(out.pureColor, 0) << platform;
    }
    android::setPlatform(1);
    p.param().orientation = 90;
    // Without faces a portrait class is cleared; another class stays.
    for (const auto& [cls, want] : {std::pair<int, int>{10, 0}, {11, 11}}) {
        p.param().face_num = 0;
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {cls, 0.7f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, want) << "class " << cls;
    }
    // A focus distance beyond the table's threshold clears a near class; one within it keeps it.
    p.table()->asd_focus_distance_threshold = 2.0f;
    for (const auto& [focus, want] : {std::pair<float, int>{1.5f, 11}, {2.0f, 11}, {2.5f, 0}}) {
        p.focusDistance() = focus;
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {11, 0.7f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, want) << "focus " << focus;
    }
    p.focusDistance() = 0.0f;
    // A dog long after the last portrait stays from a score of 0.63.
    p.param().face_num = 0;
    for (const auto& [score, want] : {std::pair<float, int>{0.63f, 5}, {0.62f, 0}}) {
        android::resetAsdDelayCounters();
        android::ai_scene_result_t in{};
        in.detNum = 1;
        in.detOut[0].cls = 5;
        in.detOut[0].score = score;
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, 1.0f, &f->data);
        EXPECT_EQ(out.detOut[0].cls, want) << score;
    }
    // Snow after a beach class waits for 200 frames of the beach counter.
    android::resetAsdDelayCounters();
    p.param().luxIndex = 100;
    const auto snowAfter = [&](int cls) {
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {cls, 0.7f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, 1.0f, &f->data);
        return out.clsOut[0].cls;
    };
    EXPECT_EQ(snowAfter(13), 13);  // the counter starts at 200
    snowAfter(1);
    for (int k = 1; k < 200; ++k) ASSERT_EQ(snowAfter(13), 0) << k;
    EXPECT_EQ(snowAfter(13), 13);
    // From zoom 7 the first class and detection are cleared unless the detection is text.
    for (const auto& [zoom, want] : {std::pair<float, int>{7.0f, 0}, {6.9f, 11}}) {
        android::ai_scene_result_t in{};
        in.clsNum = 1;
        in.clsOut[0] = {11, 0.7f};
        android::ai_scene_result_t out{};
        node->filterAISceneDataV3(&in, &out, zoom, &f->data);
        EXPECT_EQ(out.clsOut[0].cls, want) << "zoom " << zoom;
    }
}

TEST_F(AsdFixture, HighIsoBacklightIconAndDebugOverrides) {
    // Only the backlight icon is dropped, and only from ISO 6301.
    struct Case {
        int iso, cls, icon;
    } const cases[] = {{6300, 19, 19}, {6301, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cls) + " at ISO " + std::to_string(c.iso));
        script("[" + repeat(entry(c.cls), 10) + "]");
        const std::vector<int> icons = runIcons(9, [&c](PreviewTestFrame& f) {
            f.setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{c.iso});
        });
        EXPECT_EQ(outs[8].outScene, c.cls);
        EXPECT_EQ(icons[8], c.icon);
        stop();
        android::resetAsdDelayCounters();
        outs.clear();
        flags.clear();
        hdrScenes.clear();
    }
    script("[" + repeat(entry(19), 10) + "]");
    runIcons(9, [](PreviewTestFrame& f) { f.setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{6301}); });
    EXPECT_EQ(outs[8].outScene, 19);
    // Properties read but no override set: the scene stays.
    g_PropEnableFlag = true;
    auto kept = frame(199, grey);
    kept->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{6301});
    run(*kept);
    EXPECT_EQ(kept->data.processDataResult.asdPipelineResult.sceneOut.outScene, 19);
    EXPECT_EQ(kept->data.processDataResult.asdPipelineResult.sceneOut.clsOut[0].cls, 19);
    g_PropEnableFlag = false;
    auto f = frame(200, grey);
    f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
    f->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{6301});
    run(*f);
    EXPECT_EQ(f->data.processDataResult.asdPipelineResult.sceneIcon, 0);
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.asd.asdicon", "5");
    dizandroid::setProperty("cam.diz.asd.clsout", "7");
    auto g = frame(201, grey);
    run(*g);
    EXPECT_EQ(g->data.processDataResult.asdPipelineResult.sceneIcon, 5);
    EXPECT_EQ(g->data.processDataResult.asdPipelineResult.sceneOut.outScene, 5);
    EXPECT_EQ(g->data.processDataResult.asdPipelineResult.sceneOut.clsOut[0].cls, 7);
    dizandroid::setProperty("cam.diz.asd.asdicon", "0");
    dizandroid::setProperty("cam.diz.asd.clsout", "0");
    auto zero = frame(202, grey);
    run(*zero);
    EXPECT_EQ(zero->data.processDataResult.asdPipelineResult.sceneIcon, 0);
    EXPECT_EQ(zero->data.processDataResult.asdPipelineResult.sceneOut.outScene, 0);
    EXPECT_EQ(zero->data.processDataResult.asdPipelineResult.sceneOut.clsOut[0].cls, 0);
}

// A scene type's proportion: its float of the record; 0 without a record or for NaN.
TEST(AsdSegmentProportion, TheTypesFloatOrZero) {
    float floats[8] = {0.25f, 0.5f, std::nanf(""), 0.75f, 0.125f, 0, 0, 0};
    uint8_t record[16 + sizeof(floats)] = {};
    std::memcpy(record + 16, floats, sizeof(floats));
    android::SegclsResult_t seg{nullptr, record};
    EXPECT_FLOAT_EQ(android::APSASDNode::getSegmentProportion(&seg, 0), 0.25f);
    EXPECT_FLOAT_EQ(android::APSASDNode::getSegmentProportion(&seg, 4), 0.125f);
    EXPECT_FLOAT_EQ(android::APSASDNode::getSegmentProportion(&seg, 2), 0.0f);
    android::SegclsResult_t empty{nullptr, nullptr};
    EXPECT_FLOAT_EQ(android::APSASDNode::getSegmentProportion(&empty, 0), 0.0f);
    EXPECT_FLOAT_EQ(android::APSASDNode::getSegmentProportion(nullptr, 0), 0.0f);
}

TEST_F(AsdFixture, ClassNamesAndTextProportionKeys) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    script("[{\"cls\": 4, \"names\": \"text,sky\", \"text\": 0.25}]");
    runIcons(8);
    auto f = frame(300, grey);
    f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
    log.take();
    run(*f);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "clsOut:4, scnClsnames: text,sky, SubASDResult:0"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "scnClsnames :text,sky"), 1u);
    EXPECT_EQ(value(*f, "ASD_result_cls_names"), "text,sky");
    EXPECT_EQ(value(*f, "ASD_scene_text_seg_proportion"), "0.250000");
    // No proportion record from the library: a proportion of 0.
    script("[{\"cls\": 4, \"names\": \"text,sky\"}]");
    auto g = frame(301, grey);
    g->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
    run(*g);
    EXPECT_EQ(value(*g, "ASD_result_cls_names"), "text,sky");
    EXPECT_EQ(value(*g, "ASD_scene_text_seg_proportion"), "0.000000");
    // With a sub-view text as well: the logged text is the sub-view's for a class of 14 or 15 only.
    root->writeControl("libaisd_fullfov", "{\"scenes\": [{\"cls\": 15, \"names\": \"sunset\"}]}");
    for (const auto& [cls, text] : {std::pair<int, const char*>{4, "text,sky"}, {14, "sunset"}, {15, "sunset"}}) {
        script("[{\"cls\": " + std::to_string(cls) + ", \"names\": \"text,sky\"}]");
        auto s = frame(302 + cls, grey);
        s->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
        s->addInput(DIZ_FMT_NV21, 40, 24, 18, grey, 48, 30);
        log.take();
        run(*s);
        EXPECT_EQ(linesAt(log.take(), "ERROR",
                          "clsOut:" + std::to_string(cls) + ", scnClsnames: " + text + ", SubASDResult:15"),
                  1u)
            << cls;
    }
}

TEST_F(AsdFixture, DebugTextResultLineIsCutAt255Characters) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.diz.asd.printInfo", "1");
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    script("[{\"cls\": 2, \"precision\": 0.5, \"det\": 4, \"score\": 0.75, \"pure_color\": 8, \"names\": \"sky\"}]");
    auto f0 = frame(0, brightOverDark);
    start(*f0);
    run(*f0);
    // Gyro values of 38 printed characters each push the result line past its 256-byte buffer.
    auto f = frame(12, brightOverDark);
    f->setTag(0, "com.tavro.gyro.data", std::vector<float>{1e30f, 1e30f, 1e30f});
    run(*f);
    const std::string& text = f->data.processDataResult.asdPipelineResult.text;
    EXPECT_EQ(text.rfind("hdrscope: 100 hdrscene: 1", 0), 0u) << text;
    EXPECT_EQ(text.find("\nnon Macro"), 255u) << text;
    EXPECT_EQ(text.find("aecLux"), std::string::npos) << text;
}

TEST_F(AsdFixture, DebugTextWithoutTheAiSceneLibraryListsNoClassOrDetection) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.diz.asd.printInfo", "1");
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    root->removeLibrary("libaisd.so");
    auto f0 = frame(0, brightOverDark);
    start(*f0);
    run(*f0);
    auto f = frame(12, brightOverDark);
    f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
    log.take();
    run(*f);
    // The scene record as constructed: no class output and no detection.
    EXPECT_EQ(linesAt(log.take(), "INFO", "clsNum: 0, detNum: 0"), 1u);
    EXPECT_EQ(f->data.processDataResult.asdPipelineResult.text,
              "hdrscope: 100 hdrscene: 1 aiclass: [0, 0] hdrth: 20\nshake: 0, moving_object: 0, drcGain: 0.000000\n"
              "gyroSqrt: 0.000000\ngyroX: 0.000000, gyroY: 0.000000, gyroZ: 0.000000\naecLux: 0.000000"
              "\nnon Macro & non Moire scene P_C_NONE focusDistance: 0.000000 prev orient: 90 exp: 0 iso: 0");
    // The published block is filled from that record.
    const AiSceneOut& out = f->data.processDataResult.asdPipelineResult.sceneOut;
    EXPECT_EQ(std::make_tuple(out.clsNum, out.detNum, out.portraitNum), std::make_tuple(0, 0, 0));
    // The readable form on its own answers 0, with a record or without one (appending nothing then).
    auto empty = std::make_unique<android::asd_result_data_t>();
    std::string text = "kept";
    EXPECT_EQ(node->printASDInfo(nullptr, &text), 0);
    EXPECT_EQ(node->printASDInfo(empty.get(), nullptr), 0);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(node->printASDInfo(empty.get(), &text), 0);
    EXPECT_EQ(text, "kept\nnon Macro & non Moire scene P_C_NONE focusDistance: 0.000000 prev orient: 90 exp: 0 iso: 0");
    root->restore("libaisd.so");
}

TEST_F(AsdFixture, DebugTextDumpAndOverlay) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.diz.asd.printInfo", "1");
    dizandroid::setProperty("vendor.diz.asd.dumpParams", "1");
    dizandroid::setProperty("cam.diz.asd.show.allscene", "1");
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    script("[{\"cls\": 2, \"precision\": 0.5, \"det\": 4, \"score\": 0.75, \"pure_color\": 8, \"names\": \"sky\"}]");
    auto f0 = frame(0, brightOverDark);
    start(*f0);
    run(*f0);
    auto f = frame(12, brightOverDark);
    f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
    f->setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{250.5f});
    // Every value of the result line apart, so that a swapped one shows.
    f->setTag(0, "com.qti.stats_control.drc_gain", std::vector<float>{1.5f});
    f->setTag(0, "com.tavro.gyroSqrCutom", std::vector<float>{0.0625f});
    f->setTag(0, "com.tavro.gyro.data", std::vector<float>{0.015625f, 0.03125f, 0.046875f});
    log.take();
    run(*f);
    const auto lines = log.take();
    // The lines of the readable result: one class and one detection, as the text lists them.
    for (const auto& [level, line] : std::vector<std::pair<const char*, const char*>>{
             {"DEBUG", "non Macro scene"}, {"DEBUG", "non Moire scene"}, {"DEBUG", "hdr_scope: 100"},
             {"DEBUG", "ERROR!!!PURE_COLOR"}, {"DEBUG", "focusDistance: 0.000000"}, {"DEBUG", "preview orientation: 90"},
             {"DEBUG", "exptime: 0, iso value: 0"}, {"INFO", "clsNum: 1, detNum: 1"}, {"INFO", "clsout.cls: 2"}})
        EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
    EXPECT_EQ(f->data.processDataResult.asdPipelineResult.text,
              "hdrscope: 100 hdrscene: 1 aiclass: [2, 0] hdrth: 20\nshake: 0, moving_object: 0, drcGain: 1.500000\n"
              "gyroSqrt: 0.062500\ngyroX: 0.015625, gyroY: 0.031250, gyroZ: 0.046875\naecLux: 250.500000"
              "\nnon Macro & non Moire scene P_C_Unknown focusDistance: 0.000000 prev orient: 90 exp: 0 iso: 0"
              "\nclsNum: 0 Bluesky, score: 0.500000 "
              "\ndetNum: 0cls Text, score: 0.750000 (x, y, xMax, yMax): (0.200000, 0.100000, 0.700000, 0.600000) "
              "area: 0.250000");
    // The parameter file of frame 12 in the application's parameter folder.
    const std::string folder = root->path() + "/sdcard/Android/data/com.ruvi.camera/files/params";
    const auto fileOf = [&](const char* suffix) {
        std::string found;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name).find(suffix) != std::string::npos) found = e->d_name;
            closedir(d);
        }
        return found;
    };
    const std::string name = fileOf("_idx_12.txt");
    ASSERT_EQ(name.size(), std::string("IMG20240305070809_idx_12.txt").size()) << name;
    struct stat st {};
    ASSERT_EQ(stat((folder + "/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::ifstream in(folder + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "Idx: 12\nhdrscope: 100\nshake: 0\nmoving_object: 0\niso: 0\nluxIndex: 250.500000\ndrcGain: 1.500000\n"
              "faceNum: 0\n");
    const auto overlay = android::DIZAlgoVisual::extensionVector();
    ASSERT_EQ(overlay.size(), 2u);
    EXPECT_EQ(overlay[0].key, "aiScenes");
    EXPECT_EQ(overlay[0].value, "");  // the class names come with a published icon
    EXPECT_EQ(overlay[1].key, "textProportion");
    // A switch of 0 dumps nothing; a new stream reads it again.
    stop();
    ::remove((folder + "/" + name).c_str());
    dizandroid::setProperty("vendor.diz.asd.dumpParams", "0");
    start(*f0);
    run(*f0);
    run(*f);
    EXPECT_EQ(fileOf("_idx_12.txt"), "");
}

// The overlay names the frame's sub-view scene when the frame carries a non-empty one.
TEST_F(AsdFixture, TheOverlayNamesTheSubViewSceneTheFrameCarries) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.asd.show.allscene", "1");
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    auto f0 = frame(0, brightOverDark);
    start(*f0);
    run(*f0);
    for (const char* sub : {"sunset", ""}) {
        SCOPED_TRACE(sub);
        android::DIZAlgoVisual::clearExtensionVector();
        auto f = frame(12, brightOverDark);
        params_key_value_t carried;
        carried.key = "ASD_result_cls_name_sub";
        carried.value = sub;
        f->data.params176.push_back(carried);
        run(*f);
        const auto overlay = android::DIZAlgoVisual::extensionVector();
        ASSERT_EQ(overlay.size(), sub[0] != '\0' ? 3u : 2u);
        EXPECT_EQ(overlay[0].key, "aiScenes");
        EXPECT_EQ(overlay[1].key, "textProportion");
        if (sub[0] != '\0') {
            EXPECT_EQ(overlay[2].key, "SubAIScene");
            EXPECT_EQ(overlay[2].value, sub);
        }
    }
    // An unpublished front camera frame carries no scene keys: no names, a proportion of 0.
    android::DIZAlgoVisual::clearExtensionVector();
    auto front = frame(1, brightOverDark);
    front->setAndroidTag(-1, ANDROID_LENS_FACING, std::vector<uint8_t>{0});
    run(*front);
    const auto overlay = android::DIZAlgoVisual::extensionVector();
    ASSERT_EQ(overlay.size(), 2u);
    EXPECT_EQ(overlay[0].value, "");
    EXPECT_EQ(overlay[1].value, "0.000000");
    // Without the property there is no list.
    dizandroid::clearProperties();
    android::DIZAlgoVisual::clearExtensionVector();
    auto plain = frame(13, brightOverDark);
    run(*plain);
    EXPECT_TRUE(android::DIZAlgoVisual::extensionVector().empty());
}

// A parameter folder that is a file: the frame goes on without its parameter file.
TEST_F(AsdFixture, AParameterFileThatCannotBeOpened) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.diz.asd.dumpParams", "1");
    std::string folder = root->path();
    for (const char* part : {"/sdcard", "/Android", "/data", "/com.ruvi.camera", "/files"}) {
        folder += part;
        ::mkdir(folder.c_str(), 0755);
    }
    const std::string blocker = folder + "/params";
    if (DIR* d = opendir(blocker.c_str())) {  // files of earlier tests
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ::remove((blocker + "/" + e->d_name).c_str());
        closedir(d);
    }
    const bool wasFolder = ::rmdir(blocker.c_str()) == 0 || errno == ENOENT;
    ASSERT_TRUE(wasFolder) << blocker;
    std::ofstream(blocker) << "not a folder";
    auto f0 = frame(0, brightOverDark);
    start(*f0);
    run(*f0);
    auto f = frame(12, brightOverDark);
    log.take();
    run(*f);
    ::remove(blocker.c_str());
    EXPECT_EQ(linesAt(log.take(), "ERROR", "open saved param file failed"), 1u);
    EXPECT_EQ(value(*f, "asd_scene_value"), "1");
}

// The library's result as logged when asked: the first class and the first detection, the
// list counts and the scene flags, in this order.
TEST_F(AsdFixture, AlgoResultPropertyLogsTheLibraryResult) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.asd.algoresult", "1");
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    script(R"([{"cls": 2, "precision": 0.5, "cls_num": 3, "det": 4, "score": 0.75, "det_num": 2,)"
           R"( "portrait_num": 1, "pure_color": 8, "microspur": 1, "moire": 1}])");
    auto f0 = frame(0, brightOverDark);
    start(*f0);
    run(*f0);
    auto f = frame(12, brightOverDark);
    log.take();
    run(*f);
    const std::string p = "print the reault of aisene_execute, scnRet.";
    std::vector<std::string> printed;
    size_t pointers = 0;
    const auto lines = log.take();
    // Both detections as copied into the node's result.
    EXPECT_EQ(linesAt(lines, "DEBUG",
                      "ai_detect. scnNum: 2, detect score: 0.750000, detect class: 4, detect coordination: ymin: "
                      "0.100000, xmin: 0.200000, ymax: 0.600000, xmax: 0.700000, area: 0.250000\n"),
              2u);
    for (const std::string& m : NodeLogSwitch::messages(lines, "DEBUG", "ALGO_ASD")) {
        if (m.rfind(p, 0) == 0) printed.push_back(m.substr(p.size()));
        if (m.rfind("scnCls: ", 0) == 0 && m.find(", detOut: ") != std::string::npos) ++pointers;
    }
    EXPECT_EQ(pointers, 1u);
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "scnCls->clsOut->csl : 2", "scnCls->clsOut->precision : 0.500000", "scnCls->scnNum : 3",
                           "scnDet->detOut->score : 0.750000", "scnDet->detOut->cls : 4",
                           "scnDet->detOut->coordinate[0]:ymin : 0.100000",
                           "scnDet->detOut->coordinate[1]:xmin : 0.200000",
                           "scnDet->detOut->coordinate[2]:ymax : 0.600000",
                           "scnDet->detOut->coordinate[3]:xmax : 0.700000", "scnDet->scnNum : 2",
                           "scnDet->portraitNum : 1", "pureColor : 8", "microspur : 1", "moire : 1"}));
    // Nothing is printed unless both lists exist.
    android::ClassOutput_t cls{};
    android::DetectOutput_t det{};
    android::SceneClassResult clsList{};
    android::SceneDetectResult detList{};
    clsList.clsOut = &cls;
    detList.detOut = &det;
    for (const bool withClasses : {true, false}) {
        android::SceneResult_t one{};
        one.scnCls = withClasses ? &clsList : nullptr;
        one.scnDet = withClasses ? nullptr : &detList;
        log.take();
        node->printAIDetecetResult(one);
        EXPECT_TRUE(NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_ASD").empty()) << withClasses;
    }
    // Without the property nothing is printed.
    dizandroid::clearProperties();
    auto g = frame(13, brightOverDark);
    log.take();
    run(*g);
    for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_ASD"))
        EXPECT_NE(m.rfind(p, 0), 0u) << m;
}

// Each library result replaces the node's whole result: outputs past the new counts are cleared.
TEST_F(AsdFixture, EachLibraryResultStartsFromAClearedRecord) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    script(R"([{"cls": 1, "cls1": 23, "cls_num": 2, "det": 4, "det_num": 2},)"
           R"( {"cls": 2, "cls_num": 1, "det": 4, "det_num": 1}])");
    runIcons(2);
    const android::ai_scene_result_t& r = probe().result().curr_scnRes;
    EXPECT_EQ(r.clsNum, 1);
    EXPECT_EQ(r.clsOut[0].cls, 2);
    EXPECT_EQ(r.clsOut[1].cls, 0);
    EXPECT_FLOAT_EQ(r.clsOut[1].precision, 0.0f);
    EXPECT_EQ(r.detNum, 1);
    EXPECT_EQ(r.detOut[1].cls, 0);
    EXPECT_FLOAT_EQ(r.detOut[1].score, 0.0f);
}

// Each pure colour's name in the readable result and its debug line.
TEST_F(AsdFixture, PureColourNamesInTheTextAndTheLog) {
    const std::pair<const char*, const char*> names[] = {
        {" P_C_NONE", "PURE_COLOR_NONE"},
        {" P_C_YELLOW", "PURE_COLOR_YELLOW"},
        {" P_C_GREEN", "PURE_COLOR_GREEN"},
        {" P_C_YELLOW_GREEN", "PURE_COLOR_YELLOW_GREEN"},
        {" P_C_BLUE", "PURE_COLOR_BLUE"},
        {" P_C_YELLOW_BLUE", "PURE_COLOR_YELLOW_BLUE"},
        {" P_C_GREEN_BLUE", "PURE_COLOR_GREEN_BLUE"},
        {" P_C_YELLOW_GREEN_BLUE", "PURE_COLOR_YELLOW_GREEN_BLUE"},
    };
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.diz.asd.printInfo", "1");
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    for (int colour = 0; colour < 8; ++colour) {
        SCOPED_TRACE(colour);
        const std::string entry = "{\"pure_color\": " + std::to_string(colour) + "}";
        script("[" + entry + ", " + entry + "]");
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        run(*f0);
        auto f = frame(12, brightOverDark);
        log.take();
        run(*f);
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", names[colour].second), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "ERROR!!!PURE_COLOR"), 0u);
        const std::string& text = f->data.processDataResult.asdPipelineResult.text;
        EXPECT_NE(text.find(std::string(" scene") + names[colour].first + " focusDistance: "), std::string::npos) << text;
        stop();
    }
}

// The readable result's names: pure colours, scene classes (at most two listed) and detection
// labels, as the library reported them.
TEST_F(AsdFixture, DebugTextNamesOfTheResult) {
    struct Case {
        const char* scene;  // the script entry
        std::vector<std::string> present, absent;
        std::vector<std::string> logged = {};  // debug lines
    } const cases[] = {
        {R"("pure_color": 0)", {" P_C_NONE focusDistance: ", " exp: 25 iso: "}, {"\nclsNum: 1"}},
        {R"("cls": 0)", {"\nclsNum: 0 Normal, score: "}, {}},
        {R"("pure_color": 5)", {" P_C_YELLOW_BLUE focusDistance: "}, {}},
        {R"("pure_color": 7)", {" P_C_YELLOW_GREEN_BLUE focusDistance: "}, {}},
        {R"("microspur": 1, "moire": 1)", {"\nMacro & Moire scene P_C_NONE"}, {"non Macro"}},
        {R"("cls": 17)", {"\nclsNum: 0 Multi_portrait, score: 0.900000 "}, {}, {"Multi_portrait, score: 0.900000"}},
        {R"("cls": 30)", {"\nclsNum: 0 Else, score: 0.900000 "}, {}, {"Else, score: 0.900000"}},
        {R"("cls": 24)", {"\nclsNum: 0 Else, score: 0.900000 "}, {}, {"Else, score: 0.900000"}},
        {R"("cls": -1)", {"\nclsNum: 0 Else, score: 0.900000 "}, {}, {"Else, score: 0.900000"}},
        {R"("cls": 1, "cls1": 23, "precision1": 0.5, "cls_num": 3)",
         {"\nclsNum: 0 Beach, score: 0.900000 \nclsNum: 1 Plant, score: 0.500000 "}, {"\nclsNum: 2"}},
        {R"("cls_num": 0)", {}, {"\nclsNum: "}},
        {R"("cls": 1, "cls1": 23, "cls_num": 2)", {"\nclsNum: 1 Plant, score: "}, {}},
        {R"("det": 0)", {"\ndetNum: 0cls Normal, score: 0.900000 (x, y, xMax, yMax): ("}, {}},
        {R"("det": 3)", {"\ndetNum: 0cls Cat, score: "}, {}},
        {R"("det": 5)", {"\ndetNum: 0cls Dog, score: "}, {}},
        {R"("det": 7)", {"\ndetNum: 0cls Gourmet, score: "}, {}},
        {R"("det": 16)", {"\ndetNum: 0cls Portrait, score: "}, {},
         {"Portrait, score 0.900000, ymin 0.100000, xmin 0.200000, ymax 0.600000, xmax 0.700000, area: 0.250000"}},
        {R"("det": 9)", {"\ndetNum: 0cls Else, score: "}, {}},
    };
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.diz.asd.printInfo", "1");
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        script(std::string("[{") + c.scene + "}, {" + c.scene + "}]");
        auto f0 = frame(0, brightOverDark);
        start(*f0);
        run(*f0);
        auto f = frame(12, brightOverDark);
        f->setAndroidTag(0, ANDROID_SENSOR_EXPOSURE_TIME, std::vector<int64_t>{25999999});  // whole milliseconds
        log.take();
        run(*f);
        const auto lines = log.take();
        const bool macro = std::string(c.scene).find("microspur") != std::string::npos;
        EXPECT_EQ(linesAt(lines, "DEBUG", "Macro scene"), macro ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "non Macro scene"), macro ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "Moire scene"), macro ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "non Moire scene"), macro ? 0u : 1u);
        for (const std::string& l : c.logged) EXPECT_EQ(linesAt(lines, "DEBUG", l), 1u) << l;
        const std::string& text = f->data.processDataResult.asdPipelineResult.text;
        for (const std::string& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << p << " in " << text;
        for (const std::string& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << a << " in " << text;
        stop();
    }
}

}  // namespace
