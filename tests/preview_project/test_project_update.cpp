// updateOtherParams of the project preview decisions, as the host reads the result record:
// the captures in flight, 52813's turbo limit and thermal switch, the moon EV brackets, the EV
// step, the night total, the HDR-icon counter, the sensor masks and the RAW10 request. Tables
// have a column per project (51203, 51327, 52813, 51406, 53041, 51425) where the projects differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <system/camera_metadata.h>

#include "DIZHostEvStep.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DizPreviewDecision52813.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ProjectRig.h"

namespace {

using Tree = DizPreviewDecisionTree;

// Fixture for the tests that run a project's decision and read the result record. The algorithm
// counters, the host answers, the parsed JSON values and the decision tree's common parameters
// belong to the process and not to a rig, so they outlive each ProjectRig and have to be put back
// between tests.
class ProjectUpdate : public ::testing::Test {
protected:
    // Cleared before the test as well as after it: a value parsed by an earlier suite in the same
    // process would otherwise stand in for a default that a test relies on.
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    // Undoes what the tests below change outside their rigs: the counters stored by
    // CapturesInFlight, the EV step answered by the host, the loaded tuning and the static state
    // of the tree. A test that adds another kind of process-wide state needs its reset here too.
    void TearDown() override {
        for (auto& c : Tree::mAlgoFlagCnt) c.store(0);
        DizHostAnswers::reset();
        DIZJsonParser::clearJsonValues();
        Tree::resetProcessState();
    }
};

// Label for a failed check in the tables below; project index 1 and row 3 print "51327 row 3".
std::string updateRowAt(int p, int row) { return std::string(kProjectCodes[p]) + " row " + std::to_string(row); }

// A frame with a decided capture: no quick-shot rule changes it (no memory pressure).
decisionResult_info_t& updateFrame(ProjectRig& r, const FrameMeta& meta, const std::vector<std::string>& algos = {},
                              int captureMode = 0, int featureType = 0) {
    // The frame is set up first and the caller's variables follow it. The tests keep the same
    // order: updateFrame, then their own set calls and result fields, then runUpdate.
    r.frame(meta);
    r.set("captureMode", captureMode);
    decisionResult_info_t& res = r.rig.result;
    // The record belongs to the rig and is used again for each frame, so it goes back to its
    // defaults here. A field that the update leaves alone then reads as its default and not as the
    // last frame's value. Anything a test writes into the record must therefore come after this
    // call.
    res = decisionResult_info_t();
    res.mDizDecisionFeatureType = featureType;
    res.mDizDecisionSceneMode = 1;
    res.mDizAlgoFlag = algos;
    // Start value for the RAW10 checks: the format stays 35 unless the update replaces it with 37.
    res.mRequestFormat = 35;
    return res;
}

// Runs the function under test on the rig's current input, result and metadata. It prepares
// nothing itself, so updateFrame and the row's own settings must already be in place.
void runUpdate(ProjectRig& r) { r.rig.decision->updateOtherParams(r.rig.input, r.rig.result, r.meta()); }

// The turbo count is a sum over several counters, and which counters take part depends on the
// project. The MFNR count comes out as the 1 set for it in all six projects.
TEST_F(ProjectUpdate, CapturesInFlight) {
    // With 2 turbo HDR captures and 1 hybrid raw capture the sum is 3. In 51327 and 52813 the 4
    // captures counted under algorithm 85 are added as well: 2 + 1 + 4 = 7.
    const int turbo[kProjects] = {3, 7, 7, 3, 3, 3};
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(0);
        // These two counters are static atomics, shared by all rigs in the process. TearDown
        // stores 0 in them again.
        Tree::mAlgoFlagCnt[DIZ_ALGO_HYBRIDRAW].store(1);
        Tree::mAlgoFlagCnt[85].store(4);
        decisionResult_info_t& res = updateFrame(r, FrameMeta());
        r.set("turbohdrFlagCnt", 2);
        r.set("mfnrFlagCnt", 1);
        runUpdate(r);
        EXPECT_EQ(res.mCaptureTurboRawCnt(), turbo[p]) << kProjectCodes[p];
        EXPECT_EQ(res.mCaptureMFNRCnt(), 1) << kProjectCodes[p];
    }
}

// The quick-shot rule of the frame: the project's memory-peak rule while the active set has no
// switchNewQuickShot, else the base's rules; 51327 takes its raw-max rule for types 56 and 60.
TEST_F(ProjectUpdate, QuickShotRuleOfTheActiveSet) {
    // The rule that ran can't be read from the result record directly, so each one is recognised
    // by an INFO line of its own.
    enum Rule { Peak, Base, RawMax };
    struct Case {
        const char* code;
        int switchNew, featureType;
        Rule rule;
    };
    // With the switch at 0 the peak rule runs whatever the project and type, as 51327 with type 60
    // shows. With a non-zero switch, 1 or 2, 51327 sends types 56 and 60 to its raw-max rule,
    // while its neighbours 57 and 61 go to the base's rules, as do 51203's types 56 and 60.
    const Case cases[] = {
        {"51203", 0, 56, Peak},   {"51203", 1, 56, Base},   {"51203", 1, 60, Base},   {"51327", 0, 56, Peak},
        {"51327", 0, 60, Peak},   {"51327", 1, 56, RawMax}, {"51327", 1, 60, RawMax}, {"51327", 2, 60, RawMax},
        {"51327", 1, 57, Base},   {"51327", 1, 61, Base},   {"51327", 1, 10, Base},
    };
    for (const Case& c : cases) {
        const std::string at = std::string(c.code) + " switch " + std::to_string(c.switchNew) + " ft " +
                               std::to_string(c.featureType);
        ProjectRig r(c.code);
        r.init(0);
        updateFrame(r, FrameMeta(), {}, 0, c.featureType);
        // Written straight into the decision after init, so the row's value holds whatever init
        // put there.
        r.rig.decision->mQuickShotInfo.switchNewQuickShot = c.switchNew;
        // 8 GiB in bytes. The LL suffix is needed, because 8 << 30 doesn't fit a 32-bit int.
        r.rig.input.mAvailableMemory = 8LL << 30;
        LogMasksOn masks;
        LogCapture cap;
        runUpdate(r);
        const std::vector<LogLine> lines = cap.take();
        // The three counts are checked together: one is 1 and the other two are 0. A row therefore
        // also fails when a second rule runs after the right one.
        EXPECT_EQ(linesAt(lines, "INFO", "[halMem ", false), c.rule == Peak ? 1u : 0u) << at;
        EXPECT_EQ(linesAt(lines, "INFO", "burstDeferJobThreshold: ", false), c.rule == Base ? 1u : 0u) << at;
        EXPECT_EQ(linesAt(lines, "INFO", "[Multi QBC ", false), c.rule == RawMax ? 1u : 0u) << at;
        // Both rules of a set with switchNewQuickShot append the forbidden flag; the peak rule does not.
        EXPECT_EQ(resultParam(r.rig.result, "previewdecision_capture_forbidden"), c.rule == Peak ? "" : "false") << at;
    }
}

// The first entry of the configured thresholds, 5, is the starting limit, and the algorithm list,
// the zoom and the capture mode lower it.
TEST_F(ProjectUpdate, TurboLimitOf52813FromTheAlgorithmMix) {
    // The limit under test is the first of the five numbers. The other four aren't checked here.
    const char* json = R"({"global": {"com.tavro.diz.params.quickshot.threshold": [5, 10, 2400, 3800, 3500]}})";
    struct Case {
        std::vector<std::string> algos;
        float zoom;
        const char* livephoto;
        int mode, limit;
    };
    const std::vector<std::string> mix = {"diz_algo_mfnr", "diz_algo_deflare", "diz_algo_filter", "diz_algo_watermark"};
    // Hybrid raw gives 3 just below zoom 60 and 1 from 60 on. In mode 2, MFNR alone gives 4 and
    // the mix of four algorithms gives 3. The same mix in mode 0 keeps the configured 5, and so
    // does a mode 2 list without MFNR.
    const Case cases[] = {
        {{"diz_algo_hybridraw"}, 59.9f, "1", 0, 3}, {{"diz_algo_hybridraw"}, 60.0f, "0", 0, 1},
        {{"diz_algo_mfnr"}, 1.0f, "1", 2, 4},       {mix, 1.0f, "0", 2, 3},
        {mix, 1.0f, "0", 0, 5},                     {{"diz_algo_deflare", "diz_algo_filter"}, 1.0f, "0", 2, 5},
    };
    // Loaded after SetUp has cleared the parsed values and before the rig is built and
    // initialised, so the threshold list is already there when init runs.
    DIZJsonParser::loadJsonString(json);
    // One object serves all rows on purpose of the order: row 2 expects 4 right after row 1
    // brought the limit down to 1, which fails if the limit is lowered from its last value.
    ProjectRig r("52813");
    r.init(0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        updateFrame(r, FrameMeta(), c.algos, c.mode);
        r.rig.input.mZoomRatio = c.zoom;
        r.frameParams.setValue("livephoto_enable", c.livephoto);
        runUpdate(r);
        // Derived afresh from the configured limit on every frame.
        EXPECT_EQ(r.rig.decision->mQuickShotInfo.quickShotThreshold[0], c.limit) << i;
    }
}

// 52813's thermal decision, a member of its own that updateOtherParams calls: any non-zero
// "thermal_decision_data" asks for the MFNR switch.
TEST_F(ProjectUpdate, ThermalDecisionSwitchesTo52813sMfnr) {
    // The "-1" row shows that the test is for non-zero and not for positive. In the nullptr row
    // the parameter isn't set at all, which counts as no thermal decision.
    const struct {
        const char* thermal;
        bool switched;
    } rows[] = {{"0", false}, {"2", true}, {"-1", true}, {nullptr, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.thermal != nullptr ? row.thermal : "absent");
        ProjectRig r("52813");
        r.init(0);
        updateFrame(r, FrameMeta(), {"diz_algo_turbo_hdr"}, 0, 79);
        if (row.thermal != nullptr) r.frameParams.setValue("thermal_decision_data", row.thermal);
        LogMasksOn masks;
        LogCapture log;
        runUpdate(r);
        // First route: the decision is reached through updateOtherParams. The flag lives in the
        // static common parameters and not in the result record.
        EXPECT_EQ(Tree::mCommonParam.prevToMFNR(), row.switched ? 1 : 0);
        // Cleared between the two routes. Without this the 1 left by updateOtherParams would
        // satisfy the second check even if the direct call did nothing.
        Tree::mCommonParam.prevToMFNR() = 0;
        updateFrame(r, FrameMeta(), {"diz_algo_turbo_hdr"}, 0, 79);
        // Second route: the member is called directly. The rig holds the decision through its base
        // type, and the downcast is valid because this rig was built for "52813".
        static_cast<DizPreviewDecision52813*>(r.rig.decision)->updateThermalDecision(r.rig.input, r.rig.result, r.meta());
        EXPECT_EQ(Tree::mCommonParam.prevToMFNR(), row.switched ? 1 : 0);
        size_t lines = 0;
        // Each route logs its switch once, so a switched row gives two lines and the other rows
        // give none. The comparison's bool is added to the count as 0 or 1.
        for (const LogLine& l : log.take()) lines += l.text.find("switch mfnr on thermal decision") != std::string::npos;
        EXPECT_EQ(lines, row.switched ? 2u : 0u);
    }
}

// The frame's sensitivity as drc gain x short gain x one second of exposure.
FrameMeta sensitivityMeta(float s) {
    FrameMeta m;
    // The exposure time is in nanoseconds, so this is one second. With a drc gain of 1 the product
    // is s x 1 x 1, and the sensitivity of the frame is exactly s.
    m.tag(ANDROID_SENSOR_EXPOSURE_TIME, {1000000000});
    m.f32("com.qti.stats_control.aec_short_gain", {s});
    m.f32("com.qti.stats_control.drc_gain", {1.0f});
    return m;
}

// Each row is a pair of frames. The first leaves its sensitivity in the decision object, and the
// second, a moon frame, derives its bracket list from how far the sensitivity has dropped since.
TEST_F(ProjectUpdate, MoonEvBracketsFromTheChangeOfSensitivity) {
    struct Case {
        float last, cur;
        int frames, scene, featureType;
        const char* icon;
        std::vector<int> list[kProjects];  // the first ten entries; all zero: untouched
        bool fresh = false;                // the moon frame is the object's first: no earlier frame
    };
    const std::vector<int> none(10, 0);
    // Six frames of scene 43 (51327, 52813) and ten of feature type 70 (51406, 51425).
    const std::vector<int> scene6 = {0, 2, 6, 6, 6, 6, 0, 0, 0, 0}, scene12 = {0, 4, 12, 12, 12, 12, 0, 0, 0, 0};
    // In the scene lists entry 1 is a third of the entries after it: 2 of 6, 4 of 12, 22 of 66. In
    // the type lists below, entry 4 is two thirds of the first ones: 8 of 12, 44 of 66.
    const std::vector<int> scene66 = {0, 22, 66, 66, 66, 66, 0, 0, 0, 0};
    const std::vector<int> type12 = {12, 12, 12, 12, 8, 0, 0, 0, 0, 12}, type66 = {66, 66, 66, 66, 44, 0, 0, 0, 0, 66};
    // The drop is last / cur: 0.1 / 0.02 is 5, 0.1 / 0.01 is 10, and 100 / 0.0001 is a million,
    // where the value stops at 66. The two shapes exclude each other: six frames of scene 43 write
    // nothing in 51406 and 51425, and ten frames of type 70 write nothing in 51327 and 52813.
    const Case cases[] = {
        {0.1f, 0.02f, 6, 43, 0, "29", {none, scene6, scene6, none, none, none}},
        {0.1f, 0.02f, 10, 1, 70, "29", {none, none, none, type12, none, type12}},
        {0.1f, 0.01f, 6, 43, 0, "30", {none, scene12, scene12, none, none, none}},
        // Higher sensitivity, a ratio past the cap, no earlier sensitivity, another icon.
        {0.1f, 0.4f, 6, 43, 0, "29", {none, none, none, none, none, none}},
        {100.0f, 0.0001f, 6, 43, 0, "29", {none, scene66, scene66, none, none, none}},
        {100.0f, 0.0001f, 10, 1, 70, "29", {none, none, none, type66, none, type66}},
        {0.0f, 0.1f, 6, 43, 0, "29", {none, none, none, none, none, none}},
        {0.1f, 0.01f, 6, 43, 0, "28", {none, none, none, none, none, none}},
        // A new object remembers no sensitivity: the ratio against 0 gives no step.
        {0.0f, 0.1f, 6, 43, 0, "29", {none, none, none, none, none, none}, true},
    };
    for (int p = 0; p < kProjects; ++p) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            // A new object for each row, because the last sensitivity is kept in the decision.
            // With a shared object, a row marked fresh would still see the frame of the row before
            // it.
            ProjectRig r(kProjectCodes[p]);
            r.init(0);
            // A frame of another scene keeps its sensitivity.
            if (!c.fresh) {
                // This frame has scene mode 1 and no scene icon set, so it can't be taken for a
                // moon frame.
                updateFrame(r, sensitivityMeta(c.last));
                runUpdate(r);
            }
            decisionResult_info_t& res = updateFrame(r, sensitivityMeta(c.cur), {}, 0, c.featureType);
            // The frame count and the scene must follow updateFrame, which has just reset the
            // record and put the scene mode to 1.
            res.mMultiFrameCount = c.frames;
            res.mDizDecisionSceneMode = c.scene;
            r.frameParams.setValue("ASD_scene_icon", c.icon);
            LogMasksOn masks;
            LogCapture cap;
            runUpdate(r);
            const std::vector<LogLine> lines = cap.take();
            EXPECT_EQ(std::vector<int>(res.mCaptureEVList, res.mCaptureEVList + 10), c.list[p]) << updateRowAt(p, i);
            // Moon frames (icons 29 and 30) of the moon projects log both sensitivities, and entry 2
            // of a list they write (six frames of scene 43, or ten of type 70).
            const bool moonProject = p == 1 || p == 2 || p == 3 || p == 5;
            // 51203 and 53041 have no moon rule and log neither line, even for icons 29 and 30.
            const bool moonFrame = moonProject && (std::string(c.icon) == "29" || std::string(c.icon) == "30");
            // Within moonFrame p is 1, 2, 3 or 5, so p <= 2 picks 51327 and 52813 with their scene
            // rule and leaves 51406 and 51425 with the type 70 rule.
            const bool written = moonFrame && (p <= 2 ? c.frames == 6 && c.scene == 43 : c.frames == 10 && c.featureType == 70);
            char text[96];
            // Both numbers are printed with six decimals, so 0.0001 appears as 0.000100. The
            // expected text is built from the row's own floats, which works because the other two
            // factors of the sensitivity are 1.
            std::snprintf(text, sizeof text, "lastSensivity:%f,currSensivity:%f", static_cast<double>(c.last), static_cast<double>(c.cur));
            EXPECT_EQ(linesAt(lines, "INFO", text), moonFrame ? 1u : 0u) << updateRowAt(p, i);
            // A list can be written and still hold zeros. When the sensitivity rises from 0.1 to
            // 0.4, 51327 and 52813 log entry 2 as 0, so the line tells that rule apart from one
            // that didn't run.
            EXPECT_EQ(linesAt(lines, "INFO", "info.mCaptureEVList:" + std::to_string(c.list[p][2])), written ? 1u : 0u)
                << updateRowAt(p, i);
        }
    }
}

// The EV lists are counted in sixths, and 51327 alone converts them to the step that the host
// reports. The other projects must hand the list on unchanged.
TEST_F(ProjectUpdate, EvListInThePlatformStepOf51327) {
    struct Case {
        int step, frames;
        std::vector<int> before, after;
    };
    // An entry becomes value x step / 6, cut towards zero: with step 4, 5 gives 20 / 6 = 3 and -5
    // gives -3. The conversion covers as many entries as there are frames, so with 3 frames the
    // fourth entry stays 6. A count of 500 runs to the end of the list and no further.
    const Case cases[] = {{12, 3, {-6, 0, 6, 6}, {-12, 0, 12, 6}},
                          {6, 3, {-6, 0, 6, 6}, {-6, 0, 6, 6}},
                          {4, 5, {-6, 0, 6, 5, -5}, {-4, 0, 4, 3, -3}},
                          {2, 500, std::vector<int>(20, 6), std::vector<int>(20, 2)},
                          {7, 3, {-6, 0, 6, 6}, {-7, 0, 7, 6}},
                          {12, 0, {6, 6}, {6, 6}}};  // no frames: nothing rescaled
    for (int p = 0; p < kProjects; ++p) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            // The host's answer is in place before the rig is built, so it holds from construction
            // on. It stays set between rows and is reset by TearDown.
            DizHostAnswers::setEvStep(c.step);
            ProjectRig r(kProjectCodes[p]);
            r.init(0);
            decisionResult_info_t& res = updateFrame(r, FrameMeta());
            res.mMultiFrameCount = c.frames;
            std::copy(c.before.begin(), c.before.end(), res.mCaptureEVList);
            res.mRequestSensorModeList[0] = 6;  // just past the EV list: never rescaled
            runUpdate(r);
            // Compares as many entries as the row supplied, including those past the frame count,
            // which must keep their old values.
            const std::vector<int> got(res.mCaptureEVList, res.mCaptureEVList + c.before.size());
            EXPECT_EQ(got, p == 1 ? c.after : c.before) << updateRowAt(p, i);
            EXPECT_EQ(res.mRequestSensorModeList[0], 6) << updateRowAt(p, i);
        }
    }
}

TEST_F(ProjectUpdate, NightTotalExposureTime) {
    struct Case {
        const char* nightSe;  // null: absent
        int64_t exposure;
        int total[kProjects];  // 0: untouched
    };
    // The total is seven exposures in milliseconds: 50 ms gives 350. The product is taken before
    // the cut to whole milliseconds, since 33.333333 ms gives 233, while 7 x 33 would be 231.
    // 51406 has no such rule and keeps 0. A total is written for "0" and not for "1".
    const Case cases[] = {{"0", 50000000, {350, 350, 350, 0, 350, 350}},
                          {"0", 33333333, {233, 233, 233, 0, 233, 233}},
                          {"0", 500000000, {3500, 3500, 3500, 0, 3500, 3500}},
                          // Past the 32-bit range: the 64-bit entry as it is, the total saturated.
                          {"0", 5000000000LL, {35000, 35000, 35000, 0, 35000, 35000}},
                          {"0", INT64_MAX, {INT32_MAX, INT32_MAX, INT32_MAX, 0, INT32_MAX, INT32_MAX}},
                          {"1", 50000000, {0, 0, 0, 0, 0, 0}},
                          {nullptr, 50000000, {0, 0, 0, 0, 0, 0}}};
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(0);
        for (size_t i = 0; i < std::size(cases); ++i) {
            decisionResult_info_t& res = updateFrame(r, FrameMeta().tag(ANDROID_SENSOR_EXPOSURE_TIME, {cases[i].exposure}));
            if (cases[i].nightSe != nullptr) r.frameParams.setValue("night_se_enable", cases[i].nightSe);
            runUpdate(r);
            EXPECT_EQ(res.mTurboFusionNightTotalExpTime, cases[i].total[p]) << updateRowAt(p, i);
        }
    }
}

// The counter is read through the value published as "sNumberofKeepHdrScene". It grows by one for
// each qualifying frame, stops at 5 and falls back to 1 on the first frame that doesn't qualify.
TEST_F(ProjectUpdate, HdrIconCounterUpToTheDelayAndBack) {
    struct Step {
        int mode;
        std::vector<std::string> algos;
        int count;
        int bracket = 0;  // "bracketMode"
    };
    const std::vector<std::string> merge = {"diz_algo_mfnr", "diz_algo_merge_hdr"};
    const std::vector<std::string> none = {"diz_algo_none"};  // algorithm type 0
    // The first step, in mode 0, brings the counter to a known 1. Four qualifying frames then
    // reach 5 and a fifth stays there. A list without the merge algorithm and a frame in mode 0
    // both lead back to 1. A bracket mode of 4 stops "diz_algo_none" from counting, but not the
    // merge list in the last step.
    const Step steps[] = {{0, merge, 1},  {1, merge, 2}, {1, merge, 3}, {1, merge, 4}, {1, merge, 5},
                          {1, merge, 5},  {1, {"diz_algo_mfnr"}, 1}, {1, merge, 2}, {0, merge, 1},
                          // Algorithm type 0 counts only without a bracket.
                          {1, none, 2}, {1, none, 3}, {1, none, 1, 4}, {1, merge, 2, 4}};
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(0);
        for (size_t i = 0; i < std::size(steps); ++i) {
            updateFrame(r, FrameMeta(), steps[i].algos, steps[i].mode);
            r.set("bracketMode", steps[i].bracket);
            runUpdate(r);
            // Starts at 0, which isn't an expected count, so a key that was never published fails
            // the check too.
            int32_t v = 0;
            Tree::findValueByKeyInKeyValuePairTable<int32_t>("sNumberofKeepHdrScene", v);
            EXPECT_EQ(v, steps[i].count) << updateRowAt(p, i);
        }
    }
}

TEST_F(ProjectUpdate, EachProjectKeepsItsOwnHdrIconCounter) {
    const std::vector<std::string> merge = {"diz_algo_mfnr", "diz_algo_merge_hdr"};
    // Runs the given number of qualifying frames and returns the published count. The key is
    // shared by all projects, so it shows the counter of whichever decision ran last.
    auto countAfter = [&](ProjectRig& r, int frames) {
        for (int f = 0; f < frames; ++f) {
            updateFrame(r, FrameMeta(), merge, 1);
            runUpdate(r);
        }
        int32_t v = 0;
        Tree::findValueByKeyInKeyValuePairTable<int32_t>("sNumberofKeepHdrScene", v);
        return v;
    };
    // 51406 to 3, then 51425 and 53041 from their own counters, then 51406 on from 3.
    ProjectRig a("51406");
    a.init(1);
    // A frame in mode 0 puts this project's counter to 1, so the two frames that follow give 3.
    updateFrame(a, FrameMeta(), merge, 0);
    runUpdate(a);
    EXPECT_EQ(countAfter(a, 2), 3);
    for (const char* code : {"51425", "53041"}) {
        ProjectRig b(code);
        b.init(1);
        updateFrame(b, FrameMeta(), merge, 0);
        runUpdate(b);
        EXPECT_EQ(countAfter(b, 1), 2) << code;
    }
    // Tells separate counters from a shared one: 53041 has just published 2, so a shared counter
    // would go on to 3, while 51406's own goes from 3 to 4.
    EXPECT_EQ(countAfter(a, 1), 4);
}

// The mask comes from one of three sources: the zoom range while fusion is on, a single entry for
// the current pipeline, or the current mask kept in the common parameters.
TEST_F(ProjectUpdate, SensorMasksOfMultiCameraPreviews) {
    struct Case {
        int featureType;
        bool fusion;
        float zoom;
        int zoomFeature, flashSnapshot, flashMode, cameraId, pipeline;
        std::vector<int> mask[kProjects];
    };
    // The current mask and the pipeline's mask differ in each entry, so a result shows clearly
    // which source was used.
    const std::vector<int> current = {1, 1, 0, 1};
    const std::vector<int> pipe2 = {0, 0, 1, 0};
    // With fusion on, zoom 0.6 marks entries 0 and 1, zoom 1.5 entry 1, and zoom 2.5 entries 1 and
    // 2. Without fusion, type 5 with the zoom feature takes the current mask. A snapshot flag of
    // 1, or flash mode 2 on camera 1, brings the pipeline's entry back. A flag of 2 or'ed with the
    // torch gives 3, which isn't 1, so the current mask stays.
    const Case cases[] = {
        {3, true, 0.6f, 0, 0, 0, 0, 2, {{1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}}},
        {3, true, 1.5f, 0, 0, 0, 0, 2,
         {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}}},
        {3, true, 2.5f, 0, 0, 0, 0, 2, {{0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}}},
        {3, false, 2.5f, 1, 0, 0, 0, 2, {pipe2, pipe2, pipe2, pipe2, pipe2, pipe2}},
        {5, false, 1.0f, 1, 0, 0, 0, 2, {current, current, current, current, current, current}},
        {5, false, 1.0f, 1, 1, 0, 0, 2, {pipe2, pipe2, pipe2, pipe2, pipe2, pipe2}},
        // The front torch.
        {5, false, 1.0f, 1, 0, 2, 1, 2, {pipe2, pipe2, pipe2, pipe2, pipe2, pipe2}},
        {5, false, 1.0f, 1, 0, 2, 0, 2, {current, current, current, current, current, current}},
        // Only a snapshot flag, or'ed with the torch, of exactly 1 keeps the zoom feature's mask off.
        {5, false, 1.0f, 1, 2, 0, 0, 2, {current, current, current, current, current, current}},
        {5, false, 1.0f, 1, 2, 2, 1, 2, {current, current, current, current, current, current}},
        {73, false, 1.0f, 1, 0, 0, 0, 2, {current, current, pipe2, current, current, current}},
        {70, false, 1.0f, 1, 0, 0, 0, 2, {current, current, current, pipe2, pipe2, pipe2}},
        {79, false, 1.0f, 1, 0, 0, 0, 2, {current, pipe2, pipe2, current, current, current}},
        {5, false, 1.0f, 0, 0, 0, 0, 7, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        // The pipeline rule's ends: pipelines 0 and 3 mark their entry, -1 none.
        {5, false, 1.0f, 0, 0, 0, 0, 0, {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}},
        {5, false, 1.0f, 0, 0, 0, 0, 3, {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}},
        {5, false, 1.0f, 0, 0, 0, 0, -1, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(0);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            FrameMeta m;
            m.tag(ANDROID_FLASH_MODE, {c.flashMode});
            m.i32("com.qti.stats_control.is_flash_snapshot", {c.flashSnapshot});
            decisionResult_info_t& res = updateFrame(r, m, {}, 0, c.featureType);
            res.mSupportCaptureZoomFeature = c.zoomFeature;
            // Written again for each row, because the current mask is static and not part of the
            // record that updateFrame resets.
            std::copy(current.begin(), current.end(), Tree::mCommonParam.sensorMask);
            r.set("currentPipeline", c.pipeline);
            r.setBool("isFusionEnable", c.fusion);
            r.setBool("DIZ_ALGO_FUSION", c.fusion);
            r.rig.input.mMultiCameraMode = 2;
            r.rig.input.mZoomRatio = c.zoom;
            r.rig.input.mCameraId = c.cameraId;
            LogMasksOn masks;
            LogCapture cap;
            runUpdate(r);
            const std::vector<int>& k = c.mask[p];
            // The log line carries the chosen mask and the current one, so it also proves that the
            // rule saw the mask copied in above.
            const std::string maskLine = "infoSensorMask: [" + std::to_string(k[0]) + " " + std::to_string(k[1]) + " " +
                                         std::to_string(k[2]) + " " + std::to_string(k[3]) + "], currentSensorMask: [1 1 0 1]";
            EXPECT_EQ(linesAt(cap.take(), "INFO", maskLine), 1u) << updateRowAt(p, i);
            EXPECT_EQ(std::vector<int>(res.mSensorMaskExt, res.mSensorMaskExt + 4), c.mask[p]) << updateRowAt(p, i);
            // The shorter mask field takes the first three entries of the same result. Entry 3,
            // used by pipeline 3, shows up in the extended mask alone.
            EXPECT_EQ(std::vector<int>(res.mSensorMask, res.mSensorMask + 3),
                      std::vector<int>(c.mask[p].begin(), c.mask[p].begin() + 3))
                << updateRowAt(p, i);
            EXPECT_EQ(res.mMasterPipeline, c.pipeline) << updateRowAt(p, i);
        }
        // Other previews leave the masks alone.
        decisionResult_info_t& res = updateFrame(r, FrameMeta(), {}, 0, 3);
        // With mode 1 the update must not touch the masks, so the extended mask keeps the zeros of
        // the freshly reset record.
        r.rig.input.mMultiCameraMode = 1;
        runUpdate(r);
        EXPECT_EQ(std::vector<int>(res.mSensorMaskExt, res.mSensorMaskExt + 4), std::vector<int>(4, 0));
    }
}

// Each project's direct list: its feature types take the pipeline's mask although the zoom
// feature is on; every other type takes the current mask.
TEST_F(ProjectUpdate, SensorMaskDirectListOfEachProject) {
    const std::vector<int> common = {2, 3, 4, 6, 8, 9, 10, 11, 13, 26, 27, 28, 42, 45, 47, 48, 49, 50, 53, 54, 56, 63, 64, 65, 66};
    // Returns a new list made of the common types and the given tail. The common list itself stays
    // as it is for the next call.
    auto with = [&](std::vector<int> tail) {
        std::vector<int> all = common;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const std::vector<int> listA = with({72, 73, 74, 75, 79, 80}), listB = with({70, 72, 74});
    // The three lists are 51203, 51327 and 52813 in turn; 51406, 53041 and 51425 share one. Type
    // 72 is in all of them, type 73 in 52813's alone.
    const std::vector<int> direct[kProjects] = {with({72, 74}), with({72, 79, 80}), listA, listB, listB, listB};
    const std::vector<int> current = {1, 1, 0, 1};
    const std::vector<int> pipe2 = {0, 0, 1, 0};
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(0);
        // Goes through all types from 0 to 99 and not just the listed ones, so a type added by
        // mistake fails as surely as one that is missing.
        for (int ft = 0; ft < 100; ++ft) {
            decisionResult_info_t& res = updateFrame(r, FrameMeta(), {}, 0, ft);
            res.mSupportCaptureZoomFeature = 1;
            std::copy(current.begin(), current.end(), Tree::mCommonParam.sensorMask);
            r.set("currentPipeline", 2);
            r.rig.input.mMultiCameraMode = 2;
            runUpdate(r);
            const bool listed = std::find(direct[p].begin(), direct[p].end(), ft) != direct[p].end();
            EXPECT_EQ(std::vector<int>(res.mSensorMaskExt, res.mSensorMaskExt + 4), listed ? pipe2 : current)
                << kProjectCodes[p] << " feature type " << ft;
        }
    }
}

// Whether RAW10 is requested depends on the first algorithm of the list, on the capture mode and,
// for mode 35, on the auto composition parameter.
TEST_F(ProjectUpdate, Raw10ForTurboHdrAndHybridRawCaptures) {
    struct Case {
        std::vector<std::string> algos;
        int mode;
        const char* autoComposition;
        bool raw10[kProjects];
    };
    // Modes 0 to 3 ask for RAW10 in all six projects. 51327 also accepts 4 and 28 but not 35,
    // which 51406 and 51425 accept while auto composition is "0". Turbo HDR in second place behind
    // MFNR doesn't count, and an empty list requests nothing.
    const Case cases[] = {
        {{"diz_algo_turbo_hdr"}, 0, "0", {true, true, true, true, true, true}},
        {{"diz_algo_hybridraw", "diz_algo_mfnr"}, 3, "0", {true, true, true, true, true, true}},
        {{"diz_algo_hybridraw"}, 1, "0", {true, true, true, true, true, true}},
        {{"diz_algo_turbo_hdr"}, 2, "0", {true, true, true, true, true, true}},
        {{"diz_algo_hybridraw"}, 28, "0", {false, true, false, false, false, false}},
        {{"diz_algo_turbo_hdr"}, 4, "0", {false, true, false, false, false, false}},
        {{"diz_algo_turbo_hdr"}, 35, "0", {false, false, false, true, false, true}},
        {{"diz_algo_turbo_hdr"}, 35, "1", {false, false, false, false, false, false}},
        {{"diz_algo_mfnr", "diz_algo_turbo_hdr"}, 0, "0", {false, false, false, false, false, false}},
        {{}, 0, "0", {false, false, false, false, false, false}},
    };
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(0);
        for (size_t i = 0; i < std::size(cases); ++i) {
            decisionResult_info_t& res = updateFrame(r, FrameMeta(), cases[i].algos, cases[i].mode);
            r.frameParams.setValue("auto_composition_open", cases[i].autoComposition);
            runUpdate(r);
            EXPECT_EQ(res.mRequestFormat, cases[i].raw10[p] ? 37 : 35) << updateRowAt(p, i);
        }
    }
}

// Project 51516 is tested apart from the table projects because its rules mix theirs: scene 43 as
// in 51327, but with ten frames and the list shape of type 70.
TEST_F(ProjectUpdate, Project51516ResultFields) {
    ProjectRig r("51516");
    r.init(0);
    // The moon list: ten frames of scene 43; sensitivity 8x lower gives +18, 8x higher nothing.
    struct Moon {
        float last, cur;
        int frames, scene;
        std::vector<int> list;
    };
    const std::vector<int> none(10, 0);
    // A drop from 0.8 to 0.1 is a factor of 8, three doublings, and three times six steps is 18;
    // entry 4 is two thirds of it, 12. The rows with six frames or with scene 1 each miss one of
    // the two conditions.
    const Moon moons[] = {{0.8f, 0.1f, 10, 43, {18, 18, 18, 18, 12, 0, 0, 0, 0, 18}},
                          {0.1f, 0.8f, 10, 43, none},
                          {0.8f, 0.1f, 6, 43, none},
                          {0.8f, 0.1f, 10, 1, none}};
    for (const Moon& m : moons) {
        updateFrame(r, sensitivityMeta(m.last));
        // The rig is shared by the rows and the last one left icon 29 behind, so the icon is put
        // to "0" before the frame that only has to leave its sensitivity.
        r.frameParams.setValue("ASD_scene_icon", "0");
        runUpdate(r);
        decisionResult_info_t& res = updateFrame(r, sensitivityMeta(m.cur));
        res.mMultiFrameCount = m.frames;
        res.mDizDecisionSceneMode = m.scene;
        r.frameParams.setValue("ASD_scene_icon", "29");
        runUpdate(r);
        EXPECT_EQ(std::vector<int>(res.mCaptureEVList, res.mCaptureEVList + 10), m.list) << m.cur << " " << m.frames;
    }
    // RAW10 in modes 0 to 3 only; the night total saturates past the 32-bit range.
    const std::pair<int, int> formats[] = {{3, 37}, {4, 35}, {0, 37}, {29, 35}};
    for (const auto& f : formats) {
        decisionResult_info_t& res = updateFrame(r, FrameMeta(), {"diz_algo_turbo_hdr"}, f.first);
        runUpdate(r);
        EXPECT_EQ(res.mRequestFormat, f.second) << f.first;
    }
    // Seven exposures in milliseconds, as in the other projects: 400 ms gives 2800.
    const std::pair<int64_t, int> totals[] = {{33333333, 233}, {400000000, 2800}, {INT64_MAX, INT32_MAX}};
    for (const auto& t : totals) {
        decisionResult_info_t& res = updateFrame(r, FrameMeta().tag(ANDROID_SENSOR_EXPOSURE_TIME, {t.first}));
        r.frameParams.setValue("night_se_enable", "0");
        runUpdate(r);
        EXPECT_EQ(res.mTurboFusionNightTotalExpTime, t.second) << t.first;
    }
}

// No frame in mode 0 comes first here, unlike in the table test: the point is the value that the
// counter has before any frame of this test has run.
TEST_F(ProjectUpdate, KeepHdrCounterOf51516StartsAtTwo) {
    ProjectRig r("51516");
    r.init(1);
    const std::vector<std::string> merge = {"diz_algo_merge_hdr"};
    // The first qualifying frame after load publishes 2; a failing frame publishes 1.
    const std::pair<std::vector<std::string>, int> steps[] = {{merge, 2}, {merge, 3}, {merge, 4}, {merge, 5},
                                                              {merge, 5}, {{"diz_algo_mfnr"}, 1}, {merge, 2}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        updateFrame(r, FrameMeta(), steps[i].first, 1);
        runUpdate(r);
        int32_t v = 0;
        Tree::findValueByKeyInKeyValuePairTable<int32_t>("sNumberofKeepHdrScene", v);
        EXPECT_EQ(v, steps[i].second) << i;
    }
}

// Calls debugParams instead of updateOtherParams. It may move one entry of the sensor mode list
// down by one place, and then it appends the list to the results as text.
TEST_F(ProjectUpdate, SensorModeListOf51516) {
    struct Case {
        int sensorMode, pipeline, physicalId;
        std::vector<int32_t> list;     // entries 0..7 before
        int32_t before;                // the word before the list
        std::vector<int32_t> after;    // entries 0..7 after
        int32_t beforeAfter;
        const char* published;         // null: nothing appended
    };
    const std::vector<int32_t> none(8, -1);
    // With pipeline 2, sensor mode 3 and camera 1, the 3 in entry 1 moves to entry 0 and leaves -1
    // behind. For camera 0 the entry's own value, 2, moves to the word before the list. Pipeline 1
    // or sensor mode -1 moves nothing, yet the list is still published. A list with all entries at
    // -1 isn't published.
    const Case cases[] = {
        {-1, 2, 1, none, 0, none, 0, nullptr},
        {3, 2, 1, {-1, 3, -1, -1, -1, -1, -1, -1}, 0, {3, -1, -1, -1, -1, -1, -1, -1}, 0,
         "3,-1,-1,-1,-1,-1,-1,-1"},
        {3, 2, 0, {2, 3, -1, -1, -1, -1, -1, -1}, 0, {-1, 3, -1, -1, -1, -1, -1, -1}, 2,
         "-1,3,-1,-1,-1,-1,-1,-1"},
        {3, 1, 1, {-1, 3, -1, -1, -1, -1, -1, 0}, 0, {-1, 3, -1, -1, -1, -1, -1, 0}, 0,
         "-1,3,-1,-1,-1,-1,-1,0"},
        {-1, 2, 1, {-1, 3, -1, -1, -1, -1, -1, -1}, 0, {-1, 3, -1, -1, -1, -1, -1, -1}, 0,
         "-1,3,-1,-1,-1,-1,-1,-1"},
        // A camera outside 0..7 names no entry: nothing moves, nothing is appended.
        {3, 2, 8, {-1, 3, -1, -1, -1, -1, -1, -1}, 0, {-1, 3, -1, -1, -1, -1, -1, -1}, 0, nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ProjectRig r("51516");
        r.init(0);
        decisionResult_info_t& res = updateFrame(r, FrameMeta());
        // Points into the static common parameters, so the checks after the call read the same
        // storage that debugParams changed.
        int32_t* list = Tree::mCommonParam.sensorModeList();
        std::copy(c.list.begin(), c.list.end(), list);
        // The word in front of the list is set by each row as well, because the move for camera 0
        // lands there and the other rows must leave it alone.
        list[-1] = c.before;
        Tree::mCommonParam[kCpSensorMode] = c.sensorMode;
        r.set("currentPipeline", c.pipeline);
        r.set("physicalId", c.physicalId);
        r.rig.decision->debugParams(r.rig.input, res, r.meta());
        EXPECT_EQ(std::vector<int32_t>(list, list + 8), c.after) << i;
        EXPECT_EQ(list[-1], c.beforeAfter) << i;
        if (c.published == nullptr) {
            EXPECT_TRUE(res.resultVector.empty()) << i;
        } else {
            // The size check has to be fatal, since the next two lines read element 0. When it
            // fails it ends the whole test, so later rows don't run.
            ASSERT_EQ(res.resultVector.size(), 1u) << i;
            EXPECT_EQ(res.resultVector[0].key, "previewdecision_sensor_mode_list") << i;
            EXPECT_EQ(res.resultVector[0].value, c.published) << i;
        }
    }
}

}  // namespace
