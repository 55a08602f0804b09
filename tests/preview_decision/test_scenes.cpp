// Whole preview scenes through handlerPreviewMetaArrived: the plan of the next capture for the
// common capture situations, from the default scene (main camera application, all algorithms,
// lux index 150, ISO 100, DRC gain 1, zoom 1, no faces, ec 0).
#include <functional>

#include "DIZJsonParser.h"
#include "dizandroid/PropertyTable.h"
#include "preview_fixture.h"

namespace {

// Puts preview frames through the decision and compares the outcome with a table of plans. Each
// kCases row gives a mode, a setup that edits the default scene, and the Plan expected. The
// parameterised body runs prepare, makeDecision, setup and frame in that order, then checks the
// result and the two INFO lines that repeat it. The two tests after the table feed several frames
// to one decision, because the HDR hold-back and the gyro window depend on earlier frames.
struct Plan {
    int scene;
    int type;
    int bracket;
    int frames;
    std::vector<std::string> algos;
    // Entries beyond those listed are not compared: {0} checks the first exposure alone, while the
    // night row pins eight. The log check joins the same entries.
    std::vector<int> ev;  // leading entries of the exposure list
    int format;
};

// Rows are filled in member order and may stop early, which is why the last three members have
// defaults; a row that needs more but not prepare writes [] {} to hold the place.
struct SceneCase {
    const char* name;
    int mode;
    std::function<void(FrameMeta&, PreviewTest&)> setup;  // after defaultScene()
    Plan plan;
    // Doing this in setup would be too late: init reads the global keys during makeDecision, for
    // example the offline MFNR switch.
    std::function<void()> prepare = [] {};  // before the decision is made (global JSON)
    std::function<void(const decisionResult_info_t&)> more = [](const decisionResult_info_t&) {};  // further fields
    const char* burstLine = nullptr;  // the burst list's line, where the case fixes the list
};

class Scenes : public PreviewTest, public ::testing::WithParamInterface<SceneCase> {
public:
    // Access for the case setups.
    android::decisionInput_info_t& in() { return input; }
    android::DIZParamsHolder& holder() { return frameParams; }
};

// The checks are non-fatal, so one call reports each field that differs, labelled with where.
void expectPlan(const decisionResult_info_t& r, const Plan& p, const std::string& where) {
    EXPECT_EQ(r.mDizDecisionSceneMode, p.scene) << where;
    EXPECT_EQ(r.mDizDecisionFeatureType, p.type) << where;
    EXPECT_EQ(r.mDizBracketMode, p.bracket) << where;
    EXPECT_EQ(r.mMultiFrameCount, p.frames) << where;
    EXPECT_EQ(r.mDizAlgoFlag, p.algos) << where;
    for (size_t i = 0; i < p.ev.size(); ++i) EXPECT_EQ(r.mCaptureEVList[i], p.ev[i]) << where << " ev " << i;
    EXPECT_EQ(r.mRequestFormat, p.format) << where;
}

TEST_P(Scenes, PlanOfTheNextCapture) {
    const SceneCase& c = GetParam();
    FrameMeta meta = defaultScene();
    c.prepare();
    makeDecision(c.mode);
    // The setup receives the base type and rows cast it back to Scenes; that cast holds because
    // the object handed over is this Scenes instance.
    c.setup(meta, static_cast<PreviewTest&>(*this));
    // Drops the lines makeDecision logged, so the counts of 1 below concern this frame alone.
    log->take();
    ASSERT_EQ(frame(meta), 0);
    expectPlan(result, c.plan, c.name);
    c.more(result);
    // The frame's summary lines: the result as planned, then the digest's view of it.
    const Plan& p = c.plan;
    std::string evs;
    for (size_t i = 0; i < p.ev.size(); ++i) evs += (i == 0 ? "" : ", ") + std::to_string(p.ev[i]);
    const std::vector<LogLine> lines = log->take();
    // The last argument asks for a partial match, since the plan fixes just the start of the
    // exposure list. For {0, 0, 0} the text ends in "aeEVList:[0, 0, 0".
    EXPECT_EQ(linesAt(lines, "INFO",
                      "SceneMode: " + std::to_string(p.scene) + " FeatureType: " + std::to_string(p.type) +
                          ", MultiFrameCnt: " + std::to_string(p.frames) + ", requestFormat: " + std::to_string(p.format) +
                          ", aeEVList:[" + evs,
                      false),
              1u)
        << c.name;
    EXPECT_EQ(linesAt(lines, "INFO",
                      "[CameraTestAssist] SceneMode: " + std::to_string(p.scene) + " FeatureType: " + std::to_string(p.type) +
                          ", BracketMode: " + std::to_string(p.bracket) + ", MultiFrameCnt: " + std::to_string(p.frames) +
                          ", ISO: ",
                      false),
              1u)
        << c.name;
    if (c.burstLine != nullptr) EXPECT_EQ(linesAt(lines, "INFO", c.burstLine), 1u) << c.name;
}

// In {2, 2, 0, 3, {...}, {0, 0, 0}, 35} the leading numbers are scene, feature type, bracket mode
// and frame count, and the last one is the request format.
const SceneCase kCases[] = {
    {"rear normal", 0, [](FrameMeta&, PreviewTest&) {}, {2, 2, 0, 3, {"diz_algo_blurless"}, {0, 0, 0}, 35}},
    {"physical camera 2", 0,
     [](FrameMeta&, PreviewTest& t) { static_cast<Scenes&>(t).in().mPhysicCameraId = 2; },
     {2, 2, 0, 3, {"diz_algo_blurless", "diz_algo_rectify"}, {0}, 35}, [] {},
     [](const decisionResult_info_t& r) { EXPECT_EQ(r.mDizBurstAlgoFlag, std::vector<std::string>{"diz_algo_rectify"}); },
     "[burstAlgoListTestAssist] [count: 1] [algos: diz_algo_rectify ]"},
    {"tuning MFNR and offline MFNR", 0, [](FrameMeta&, PreviewTest&) {}, {9, 3, 0, 5, {"diz_algo_mfnr"}, {0}, 32},
     [] {
         // The two keys travel by different routes: MFNR_SUPPORT belongs to one sensor and is read
         // by the frame's tuning load, while the other is global and read by init.
         DIZJsonParser::setJsonInts("MFNR_SUPPORT", {1}, "IMX766");
         DIZJsonParser::setJsonInts("com.tavro.params.offline.mfnr.support", {1});
     },
     [](const decisionResult_info_t& r) { EXPECT_EQ(r.mMFSRFrameCount, 5); }},
    {"zoom 2.0", 0, [](FrameMeta&, PreviewTest& t) { static_cast<Scenes&>(t).in().mZoomRatio = 2.0f; },
     {3, 6, 0, 8, {"diz_algo_superphoto"}, {0}, 35}},
    {"rear night, lux index 420", 4, [](FrameMeta& m, PreviewTest&) { m.f32("com.qti.chi.statsaec.AecLux", {420.0f}); },
     {15, 10, 5, 8, {"diz_algo_supernight"}, {-32, -16, 0, 0, 0, 0, 0, 0}, 32}, [] {},
     [](const decisionResult_info_t& r) {
         EXPECT_EQ(r.mNightTotalExpTime, 34500);
         EXPECT_EQ(r.mMetaIndex, 3);
     }},
    {"rear bokeh", 2, [](FrameMeta&, PreviewTest&) {}, {4, 2, 0, 4, {"diz_algo_bokeh"}, {0}, 35}},
    {"rear bokeh, parallel mode", 2,
     [](FrameMeta&, PreviewTest& t) { static_cast<Scenes&>(t).holder().setValue("is_diz_parallel_mode", "1"); },
     {4, 2, 0, 4, {"diz_algo_bokeh", "diz_algo_blurless"}, {0}, 35}},
    {"rear bokeh, lux index 100", 2, [](FrameMeta& m, PreviewTest&) { m.f32("com.qti.chi.statsaec.AecLux", {100.0f}); },
     {4, 1, 0, 1, {"diz_algo_bokeh"}, {0}, 35}},
    {"front normal, 3 faces, ISO 200, face beauty", 1,
     [](FrameMeta& m, PreviewTest& t) {
         m.tag(ANDROID_SENSOR_SENSITIVITY, {200}).faces({{1000, 900, 300, 300}, {1600, 900, 280, 280}, {2200, 900, 260, 260}});
         static_cast<Scenes&>(t).in().mFaceBeautyEnable = 1;
     },
     {2, 2, 15, 6, {"diz_algo_pic_best", "diz_algo_blurless", "diz_algo_ai_deblur"}, {0}, 35}},
    {"recording", 0, [](FrameMeta&, PreviewTest& t) { static_cast<Scenes&>(t).in().mRecordingCapture = 1; },
     {9, 0, 0, 1, {"diz_algo_none"}, {0}, 35}},
};

INSTANTIATE_TEST_SUITE_P(Preview, Scenes, ::testing::ValuesIn(kCases));

// HDR detected with auto HDR: AIS holds the HDR plan back for four frames.
TEST_F(PreviewTest, HdrSceneShowsFromTheFifthFrame) {
    makeDecision(0);
    FrameMeta meta = defaultScene();
    meta.i32("com.tavro.auto.hdr.enable", {1})
        .i32("com.qti.stats_control.hdr_detected", {1})
        .text("com.tavro.diz.result.data", "ASD_hdr_scope;0;20;")
        .f32("com.qti.stats_control.hdr_EV_Minus", {-12.5f})
        .f32("com.qti.stats_control.hdr_EV_Plus", {6.9f})
        .tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {2});
    // The metadata stays the same, so only the number of frames seen changes: frames 1 to 4 get 2,
    // 2, 0 like the plain rear scene, and the fifth switches over.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(frame(meta), 0);
        EXPECT_EQ(result.mDizDecisionSceneMode, 2) << "frame " << i;
        EXPECT_EQ(result.mDizDecisionFeatureType, 2) << "frame " << i;
        EXPECT_EQ(result.mDizBracketMode, 0) << "frame " << i;
        EXPECT_EQ(param("previewdecision_show_hdr_icon"), "0") << "frame " << i;
    }
    ASSERT_EQ(frame(meta), 0);
    // The exposures are shifted by the compensation of 2 and fractions are cut towards zero: -12.5
    // gives -10 and 6.9 gives 8. Rounding would have given -11 or 9.
    expectPlan(result, {1, 4, 2, 3, {"diz_algo_hdr", "diz_algo_cfr"}, {2, -10, 8}, 35}, "frame 5");
    EXPECT_EQ(result.mCaptureEVList[19], 2);
    EXPECT_EQ(param("previewdecision_show_hdr_icon"), "1");
}

// Front bokeh with turbo raw: the turbo-raw plan; the device is stable once enough still gyro
// samples replaced the window's start values.
TEST_F(PreviewTest, FrontBokehTurboRawFollowsTheGyroWindow) {
    makeDecision(3);
    const FrameMeta meta = defaultScene();
    for (int i = 1; i <= 5; ++i) {
        ASSERT_EQ(frame(meta), 0);
        EXPECT_EQ(result.mTurboRwScene, i < 5 ? 1 : 4) << "frame " << i;
    }
    expectPlan(result, {34, 48, 25, 5, {"diz_algo_turbo_hdr"}, {0, 0, 0, 0, 0}, 32}, "frame 5");
    EXPECT_EQ(result.mPreCollectFrameCount, 4);

    // An HDR turbo capture publishes its fusion flag; after the rules only feature types 48, 49
    // and 50 keep it.
    FrameMeta hdr = defaultScene();
    hdr.i32("com.qti.stats_control.hdr_detected", {1})
        .text("com.tavro.diz.result.data", "ASD_scene_icon;x;3;ASD_hdr_scope;y;30;ASD_hdr_scene;z;0;");
    // The first number of the list is the feature type the rules put in place: 50 and 49 leave the
    // flag at 1, 3 turns it to 0. One decision and one set of metadata serve all rounds, so the
    // property is picked up frame by frame.
    for (const auto& [others, fusion] : {std::pair<const char*, const char*>{"", "1"},
                                         {"[50, 34, -1, 25, 0]", "1"},
                                         {"[49, 34, -1, 25, 0]", "1"},
                                         {"[3, 34, -1, 25, 0]", "0"}}) {
        dizandroid::setProperty("tavro.diz.decision.others", others);
        ASSERT_EQ(frame(hdr), 0);
        EXPECT_EQ(param("algo_remapping_is_hdr_fusion"), fusion) << others;
    }
}

}  // namespace
