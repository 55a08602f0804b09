// The computed variables of the project preview decisions, asked for as a condition asks: each
// table has a column per project (51203, 51327, 52813, 51406) where the projects differ.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DizPreviewDecision51203.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ProjectRig.h"
#include "dizandroid/PropertyTable.h"

namespace {

using Tree = DizPreviewDecisionTree;

// Fixture for variables that are computed when asked for. The rows set their inputs on the rig and
// then ask by name, the way a condition would. Properties, the property switch, parsed JSON values
// and the tree's static state are shared by the whole process and are reset here.
class ProjectVariables : public ::testing::Test {
protected:
    // eachProject passes its tuning to the rig after this has run, so a test sees its own tuning
    // values and not those of an earlier test.
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    // The property switch is a plain global and has to go back to false by hand; left on, it would
    // let later tests read properties. The debug mode isn't reset here, so the tests that change
    // it restore it themselves.
    void TearDown() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        DIZJsonParser::clearJsonValues();
        Tree::resetProcessState();
    }
};

// Label for a failed check; project index 2 and row 0 print "52813 row 0".
std::string at(int p, int row) { return std::string(kProjectCodes[p]) + " row " + std::to_string(row); }

// body(rig, project, row) for every row of cases on each project's decision after init.
template <typename Cases, typename Body>
void eachProject(const Cases& cases, Body body, const std::string& tuning = "{}") {
    // The rows of one project share a rig, so values kept between frames carry over from row to
    // row. Bodies that depend on such a value set it before they ask.
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p], tuning);
        r.init(0);
        for (size_t i = 0; i < std::size(cases); ++i) body(r, p, static_cast<int>(i));
    }
}

// Each project's constructor logs the debug mode the base has just read from its property.
TEST_F(ProjectVariables, ConstructorsLogTheDebugMode) {
    // Client creation reloads the log switches: the forced-log switch keeps info lines on.
    dizandroid::setProperty("tavro.autotest.camera.debug.forcelog", "true");
    g_PropEnableFlag = true;
    const char* const codes[] = {"51203", "51327", "52813", "51406", "53041", "51425", "51516"};
    // Mode 0 comes after mode 3, so a constructor that kept the earlier value and didn't read the
    // property again would fail the second round.
    for (int mode : {3, 0}) {
        dizandroid::setProperty("persist.vendor.camera.debugPreviewDecisionMode", std::to_string(mode));
        for (const char* code : codes) {
            // The capture has to exist before the rig, because the lines under test are written
            // while the decision is being constructed.
            LogCapture cap;
            ProjectRig r(code);
            const std::vector<LogLine> lines = cap.take();
            // Put back by hand after each construction, since TearDown doesn't touch this global
            // and the tests that follow expect the debug mode to be off.
            g_debugPreviewDecisionJsonTreeMode = 0;
            size_t own = 0;
            // Matches the class name of the project followed by "()", which is the function name
            // in the log prefix. A line from the base's constructor has another name there and
            // isn't counted.
            for (const LogLine& l : lines)
                own += l.text.find(std::string("DizPreviewDecision") + code + "()  ") != std::string::npos;
            EXPECT_EQ(linesAt(lines, "INFO", "debugPreviewDecisionMode: " + std::to_string(mode)), 1u) << code;
            EXPECT_EQ(own, 1u) << code;
        }
    }
}

TEST_F(ProjectVariables, NightTimesFromTheCountDownTags) {
    struct Case {
        int64_t estimator;  // -1: absent
        int64_t nightMode;  // -1: absent
        int32_t total, tripod, night;
    };
    // The tags hold nanoseconds and the variables milliseconds: 4500000000 becomes 4500 and
    // 2000000 becomes 2. Without the estimator the total is 0 but the tripod time is 1000. The
    // night time has its own tag and falls back to the estimator's 4500 before it falls back to
    // 1000.
    const Case cases[] = {{-1, -1, 0, 1000, 1000},
                          {4500000000LL, -1, 4500, 4500, 4500},
                          {-1, 2000000, 0, 1000, 2},
                          {2500000000LL, 300000000, 2500, 2500, 300}};
    eachProject(cases, [&](ProjectRig& r, int p, int i) {
        const Case& c = cases[i];
        FrameMeta m;
        // A value of -1 leaves the tag out of the metadata, which isn't the same case as a tag
        // that holds 0.
        if (c.estimator >= 0) m.i64("com.tavro.count.down.estimator", {c.estimator});
        if (c.nightMode >= 0) m.i64("com.tavro.count.down.estimator.nightmode", {c.nightMode});
        r.frame(m);
        EXPECT_EQ(r.askInt("nightModeTotalExpTime"), c.night) << at(p, i);
        EXPECT_EQ(r.askInt("nightTotalExpTime"), c.total) << at(p, i);
        EXPECT_EQ(r.askInt("nightTripodModeTotalExpTime"), c.tripod) << at(p, i);
    });
}

TEST_F(ProjectVariables, FaceRectifyOutsideTheCentralFifths) {
    using Rect = std::array<int32_t, 4>;
    struct Case {
        // A face is given as left, top, width and height. A faceNum of -1 means that the count
        // follows the list of faces.
        std::vector<Rect> faces;
        int32_t w, h, faceNum, thermal;
        bool need[kProjects];
    };
    const std::vector<Rect> tenInside(10, Rect{250, 200, 300, 300});
    // For 1000 x 800 the central area runs from 200 to 800 across and from 160 to 640 down, and an
    // edge on a limit is already outside. So 250 + 550 = 800 and 200 + 440 = 640 both need the
    // correction. A size of 0 x 0 leaves no inner area, so a face there needs it too; no face at
    // all doesn't.
    const Case cases[] = {
        {{{250, 200, 300, 300}}, 1000, 800, -1, 0, {false, false, false, false, false, false}},
        // The left edge on W/5 is outside.
        {{{200, 200, 100, 100}}, 1000, 800, -1, 0, {true, true, true, true, true, true}},
        // The right edge on 4W/5, the bottom edge on 4H/5.
        {{{250, 200, 550, 100}}, 1000, 800, -1, 0, {true, true, true, true, true, true}},
        {{{250, 200, 100, 440}}, 1000, 800, -1, 0, {true, true, true, true, true, true}},
        {{{250, 200, 300, 300}}, 0, 0, -1, 0, {true, true, true, true, true, true}},
        {{}, 1000, 800, -1, 0, {false, false, false, false, false, false}},
        // Hot: 51327 examines no face.
        {{{200, 200, 100, 100}}, 1000, 800, -1, 10, {true, false, true, true, true, true}},
        {{{200, 200, 100, 100}}, 1000, 800, -1, 9, {true, true, true, true, true, true}},
        // A count past the record's ten faces: only ten are examined, the count is kept.
        {tenInside, 1000, 800, 200, 0, {false, false, false, false, false, false}},
    };
    eachProject(cases, [&](ProjectRig& r, int p, int i) {
        const Case& c = cases[i];
        FrameMeta m;
        if (!c.faces.empty()) m.faces(c.faces, c.w, c.h, c.faceNum);
        r.frame(m);
        r.set("thermalLevel", c.thermal);
        // In the verbose debug mode each examined face is logged with the result so far.
        std::vector<std::string> want;
        // In 51327 a thermal level above 9 skips the faces altogether: the answer is false and no
        // face line is logged. Level 9 still examines them.
        const bool examined = !(p == 1 && c.thermal > 9);
        bool need = false;
        // The expected lines are rebuilt here from the row, up to the ten faces that the record
        // can hold.
        for (size_t f = 0; examined && f < c.faces.size() && f < 10; ++f) {
            const Rect& q = c.faces[f];
            const int l = q[0], t = q[1], rr = q[0] + q[2], b = q[1] + q[3];
            auto inside = [](int v, int lo, int hi) { return v > lo && v < hi; };
            // Once one face is outside, the flag stays set for the faces after it, since the
            // logged value is the result so far and not the result for that face.
            need = need || !(inside(l, c.w / 5, 4 * c.w / 5) && inside(rr, c.w / 5, 4 * c.w / 5) &&
                             inside(t, c.h / 5, 4 * c.h / 5) && inside(b, c.h / 5, 4 * c.h / 5));
            char line[128];
            std::snprintf(line, sizeof line, "FaceRectify faceRect:[%d, %d, %d, %d], fullsize: [%d, %d], isNeedFaceRectify %d", l, t,
                          rr, b, c.w, c.h, need ? 1 : 0);
            want.push_back(line);
        }
        LogMasksOn masks;
        LogCapture cap;
        // The face lines depend on this mode. It is on just for the one question and goes back to
        // 0 straight after.
        g_debugPreviewDecisionJsonTreeMode = 1;
        EXPECT_EQ(r.askBool("isNeedFaceRectify"), c.need[p]) << at(p, i);
        g_debugPreviewDecisionJsonTreeMode = 0;
        std::vector<std::string> faceLines;
        for (const LogLine& l : cap.take()) {
            // The search text starts with "()" and two blanks, the end of the log prefix. Adding 4
            // skips them, so the comparison doesn't depend on the function name or the source
            // line.
            const size_t body = l.text.find("()  FaceRectify faceRect:");
            if (body != std::string::npos && l.text.rfind("[INFO]", 0) == 0) faceLines.push_back(l.text.substr(body + 4));
        }
        EXPECT_EQ(faceLines, want) << at(p, i);
        // The face count is reported apart from the examination: it stays 200 when ten faces are
        // examined, and it is kept when 51327 is too hot to examine one.
        EXPECT_EQ(r.askInt("ROICount"), c.faceNum >= 0 ? c.faceNum : static_cast<int32_t>(c.faces.size()))
            << at(p, i);
    });
}

TEST_F(ProjectVariables, PfAndHdrFlags) {
    struct Case {
        int32_t piEnable, scene, cameraId, hdrState;
        bool pf, hdr;
    };
    // The pf flag needs mPiEnable at 1 and a scene in range: 18 and 25 pass, 17 and 29 don't, and
    // 18 fails when mPiEnable is 0. HDR is detected in the rows with camera 1 and state 0; camera
    // 0 or state 1 turns it off.
    const Case cases[] = {{1, 17, 1, 0, false, true}, {1, 18, 0, 0, true, false}, {1, 25, 1, 1, true, false},
                          {0, 18, 1, 0, false, true}, {1, 29, 0, 1, false, false}};
    eachProject(cases, [&](ProjectRig& r, int p, int i) {
        const Case& c = cases[i];
        r.frame();
        r.rig.input.mPiEnable = c.piEnable;
        r.rig.input.mCameraId = c.cameraId;
        r.set("aiSceneValue", c.scene);
        r.set("hdrSceneState", c.hdrState);
        EXPECT_EQ(r.askBool("isPfEnable"), c.pf) << at(p, i);
        EXPECT_EQ(r.askBool("isHdrDetected"), c.hdr) << at(p, i);
        // Starts at 0, which is neither the tuned value nor the default, so the check shows that
        // the question really wrote the variable.
        float thresh = 0.0f;
        EXPECT_TRUE(r.ask("sTurboRawSubLowExpEVThresh", thresh));
        EXPECT_FLOAT_EQ(thresh, -12.5f);
    }, R"({"TURBORAW_SUB_LOW_EXP_EV_THRESH": -12.5})");
    // Without the tuning value the threshold is -30.
    DIZJsonParser::clearJsonValues();
    // A new rig is needed for the default, because the rigs above were built and initialised with
    // the tuned threshold of -12.5.
    ProjectRig r("51203");
    r.init(0);
    r.frame();
    float thresh = 0.0f;
    EXPECT_TRUE(r.ask("sTurboRawSubLowExpEVThresh", thresh));
    EXPECT_FLOAT_EQ(thresh, -30.0f);
}

TEST_F(ProjectVariables, SensorModeAtTheFloatZooms) {
    struct Case {
        int32_t pipeline, zoomState;
        bool dol, limiter;
        float zoom;
        int32_t mode;
    };
    // Pipeline 0 gives 3 between zoom 0.6 and 2.6 if the dol flag is on. Pipeline 1 gives 5 at
    // 2.0, also at 2.3 without dol, and 3 at 1.0 and 2.7; zoom state 1 gives -1 and a limiter that
    // is off gives 0. Pipeline 2 gives 3 from 2.7 on. The limits are doubles and the zoom is a
    // float, so a zoom that looks equal to a limit may lie on either side of it.
    const Case cases[] = {
        {0, 0, true, true, 0.6f, 3},   // the float 0.6 lies above the double 0.6
        {0, 0, true, true, 2.6f, 3},   // the float 2.6 lies below the double 2.6
        {0, 0, true, true, 2.61f, 0},
        {0, 0, false, true, 1.0f, 0},
        {1, 0, true, true, 2.0f, 5},   {1, 0, true, true, 5.9f, 0},  // above the double 5.9
        {1, 0, true, true, 2.7f, 3},   {1, 0, true, true, 1.0f, 3},  {1, 0, false, true, 2.3f, 5},
        {1, 1, true, true, 2.0f, -1},  {1, 0, true, false, 2.0f, 0}, {2, 0, true, true, 10.0f, 3},
        {2, 0, true, true, 2.7f, 3},   {2, 0, true, true, 2.69f, 0}, {4, 0, true, true, 1.0f, 0},
    };
    eachProject(cases, [&](ProjectRig& r, int p, int i) {
        const Case& c = cases[i];
        FrameMeta m;
        m.i32("com.tavro.zoom.state", {c.zoomState});
        r.frame(m);
        r.rig.input.mZoomRatio = c.zoom;
        r.set("currentPipeline", c.pipeline);
        r.setBool("isSupportTurboRaw2Dol", c.dol);
        r.setBool("turboRawNightLimiter", c.limiter);
        LogCapture cap;
        EXPECT_EQ(r.askInt("curSensorMode"), c.mode) << at(p, i);
        // Pipelines 0 to 2 are the defined ones. Pipeline 4 logs the error and still answers with
        // mode 0.
        EXPECT_EQ(linesAt(cap.take(), "ERROR", "undefined pipeline!"), c.pipeline > 2 ? 1u : 0u) << at(p, i);
    });
}

// The two error-level lines of every sensor-mode run, numbers as "%d" and "%f" print them.
TEST_F(ProjectVariables, SensorModeLinesAtErrorLevel) {
    struct Case {
        int32_t pipeline, lux, low, high;
        bool limiter;
        float zoom, range0, range1;
        const char* limiterLine;
        const char* modeLine;
    };
    // The values are chosen for how "%f" rounds to six decimals. 2.0000005f prints as 2.000000,
    // and a tiny negative number keeps its sign as -0.000000. 0.0078125 and 0.0234375 lie exactly
    // halfway, and the even last digit wins: 0.007812 and 0.023438.
    const Case cases[] = {
        {0, 250, 400, 450, true, 0.6f, 2.0f, 3.0f, "turboRawNightLimiter: 1",
         "curSensorMode: 3, currentPipeline: 0, currRatio: 0.600000, currLux: 250,iZoomTriggerRatioRange00:2.000000, "
         "iZoomTriggerRatioRange01: 3.000000, iZoomBinningLuxHighThresh: 450, iZoomBinningLuxLowThresh: 400"},
        {1, -12, -400, 2147483647, false, 2.0000005f, -0.0000004f, 1234.5678f, "turboRawNightLimiter: 0",
         "curSensorMode: 0, currentPipeline: 1, currRatio: 2.000000, currLux: -12,iZoomTriggerRatioRange00:-0.000000, "
         "iZoomTriggerRatioRange01: 1234.567749, iZoomBinningLuxHighThresh: 2147483647, iZoomBinningLuxLowThresh: -400"},
        {2, 0, 0, 0, true, 10.0f, 0.0078125f, 0.0234375f, "turboRawNightLimiter: 1",
         "curSensorMode: 3, currentPipeline: 2, currRatio: 10.000000, currLux: 0,iZoomTriggerRatioRange00:0.007812, "
         "iZoomTriggerRatioRange01: 0.023438, iZoomBinningLuxHighThresh: 0, iZoomBinningLuxLowThresh: 0"},
    };
    eachProject(cases, [&](ProjectRig& r, int p, int i) {
        const Case& c = cases[i];
        FrameMeta m;
        m.i32("com.tavro.zoom.state", {0});
        r.frame(m);
        r.rig.input.mZoomRatio = c.zoom;
        r.set("currentPipeline", c.pipeline);
        r.set("fwkLuxIdx", c.lux);
        r.set("iZoomBinningLuxLowThresh", c.low);
        r.set("iZoomBinningLuxHighThresh", c.high);
        r.setFloat("iZoomTriggerRatioRange00", c.range0);
        r.setFloat("iZoomTriggerRatioRange01", c.range1);
        r.setBool("isSupportTurboRaw2Dol", true);
        r.setBool("turboRawNightLimiter", c.limiter);
        LogCapture cap;
        // The answer itself is dropped, since the mode is part of the logged line that is checked
        // below.
        r.askInt("curSensorMode");
        std::vector<std::string> errors;
        for (const LogLine& l : cap.take())
            if (l.text.find("turboRawNightLimiter: ") != std::string::npos ||
                l.text.find("curSensorMode: ") != std::string::npos) {
                // No log masks are switched on in this test, so the lines have to come through at
                // error level.
                EXPECT_EQ(l.priority, ANDROID_LOG_ERROR) << l.text;
                errors.push_back(l.text);
            }
        // Must be fatal because both elements are read below. Inside this lambda it ends the
        // current row only, and the next row still runs.
        ASSERT_EQ(errors.size(), 2u) << at(p, i);
        // Compares the end of a line, because the prefix contains a source line number that
        // changes whenever the file under test is edited.
        auto endsWith = [](const std::string& text, const char* tail) {
            const size_t n = std::strlen(tail);
            return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
        };
        EXPECT_TRUE(endsWith(errors[0], c.limiterLine)) << at(p, i) << ": " << errors[0];
        EXPECT_TRUE(endsWith(errors[1], c.modeLine)) << at(p, i) << ": " << errors[1];
        // The prefix of every logged line: level, tag, file, line and function.
        for (const std::string& e : errors) {
            // rfind with position 0 can match at the start alone, so this is a starts-with check.
            EXPECT_EQ(e.rfind("[ERROR][ ALGO_PREVIEWDECISION ] DizPreviewProjectVariables.cpp: ", 0), 0u) << e;
            EXPECT_NE(e.find("  sensorModeParameters()  "), std::string::npos) << e;
        }
    });
}

// The hybrid-raw debug mode: the property only while the host's property switch is on.
TEST_F(ProjectVariables, HrDebugModeFromThePropertySwitch) {
    struct Case {
        bool propSwitch;
        const char* value;  // nullptr: unset
        int32_t mode;
    };
    // Text that isn't a number counts as 0, the same as an unset property. With the switch off, a
    // property of "3" is ignored.
    const Case cases[] = {{true, "3", 3}, {true, "abc", 0}, {true, nullptr, 0}, {false, "3", 0}, {false, nullptr, 0}};
    eachProject(cases, [&](ProjectRig& r, int p, int i) {
        const Case& c = cases[i];
        // The rows and projects share one property table, so the "3" of an earlier row has to go
        // before a row that leaves the property unset.
        dizandroid::clearProperties();
        if (c.value != nullptr) dizandroid::setProperty("vendor.camera.hybridraw.debug.mode", c.value);
        g_PropEnableFlag = c.propSwitch;
        r.frame();
        LogMasksOn masks;
        LogCapture cap;
        EXPECT_EQ(r.askInt("hrDebugMode"), c.mode) << at(p, i);
        g_PropEnableFlag = false;
        const std::string want = "hrDebugMode = " + std::to_string(c.mode);
        int lines = 0;
        for (const LogLine& l : cap.take())
            if (l.text.find("hrDebugMode = ") != std::string::npos) {
                ++lines;
                EXPECT_EQ(l.priority, ANDROID_LOG_INFO) << l.text;
                // The line must end with the expected value, so a mode of 3 can't pass on a line
                // that goes on after the digit.
                EXPECT_EQ(l.text.compare(l.text.size() - want.size(), want.size(), want), 0) << at(p, i) << ": " << l.text;
            }
        EXPECT_EQ(lines, 1) << at(p, i);
    });
}

// Each limiter is a switch with two thresholds: it turns on at or below the lower value, turns off
// above the upper one, and keeps its last state in between.
TEST_F(ProjectVariables, HqRawLimitersOnBothSidesOfTheirPairs) {
    struct Case {
        float iso;  // currentIso, or the short gain x 100 in 51327
        int32_t lux;
        bool prevIso, prevLux, prevNight;
        bool isoLimiter, luxLimiter, nightLimiter;
    };
    // The default pairs are 1550 and 1650 for the ISO, 400 and 420 for the lux index, and 360 and
    // 380 for the night limiter. ISO 1600 stays off or on as it was, 1550 turns on, 1650 still
    // holds and 1651 turns off. A lux index of 370 lies inside the night pair, so the last two
    // rows differ in the previous night state alone.
    const Case cases[] = {
        {1600, 410, false, false, false, false, false, false},
        {1600, 410, true, true, true, true, true, false},
        {1550, 400, false, false, false, true, true, false},
        {1650, 420, true, true, false, true, true, false},
        {1651, 421, true, true, true, false, false, false},
        {0, 370, false, false, true, true, true, true},
        {0, 370, false, false, false, true, true, false},
    };
    eachProject(cases, [&](ProjectRig& r, int p, int i) {
        // 51327 takes its ISO from the short gain, so an ISO of 1600 is entered as a gain of 16.
        // It is also the project that has the night limiter.
        const bool shortGain = p == 1;
        const Case& c = cases[i];
        r.frame();
        if (shortGain)
            r.setFloat("currentAecShortGain", c.iso / 100.0f);
        else
            r.set("currentIso", static_cast<int32_t>(c.iso));
        r.set("fwkLuxIdx", c.lux);
        // Row 0 runs on the states init left (all off).
        if (i > 0) {
            Tree::mCommonParam.prevHqRawIsoLimiter = c.prevIso;
            Tree::mCommonParam.prevHqRawLuxLimiter = c.prevLux;
            Tree::mCommonParam.prevHqRawNightLuxLimiter = c.prevNight;
        }
        bool night = false;
        // Asked first on purpose: the night limiter has no computation of its own to start. Its
        // value appears as a side result when the ISO or lux limiter is computed, and in 51327
        // only.
        EXPECT_FALSE(r.ask("hqRawNightLuxLimiter", night)) << "only after a sibling was asked";
        EXPECT_EQ(r.askBool("hqRawIsoLimiter"), c.isoLimiter) << at(p, i);
        EXPECT_EQ(r.askBool("hqRawLuxLimiter"), c.luxLimiter) << at(p, i);
        EXPECT_EQ(r.ask("hqRawNightLuxLimiter", night), shortGain) << at(p, i);
        if (shortGain) EXPECT_EQ(night, c.nightLimiter) << at(p, i);
        // Each limiter's state is written back for the next run.
        EXPECT_EQ(Tree::mCommonParam.prevHqRawIsoLimiter, c.isoLimiter) << at(p, i);
        EXPECT_EQ(Tree::mCommonParam.prevHqRawLuxLimiter, c.luxLimiter) << at(p, i);
        if (shortGain) EXPECT_EQ(Tree::mCommonParam.prevHqRawNightLuxLimiter, c.nightLimiter) << at(p, i);
    });
}

// The sensor's pairs replace the defaults of both limiters.
TEST_F(ProjectVariables, HqRawLimitersOnTheSensorsPairs) {
    struct Case {
        float iso;
        int32_t lux;
        bool prev;
        bool isoLimiter, luxLimiter;
    };
    // With 2000 to 2100 and 600 to 620, the values 2050 and 610 keep the previous state. In the
    // last row the ISO stays off inside its pair, while the lux index of 590 turns its limiter on,
    // so the two are decided separately.
    const Case cases[] = {{2000, 600, false, true, true}, {2050, 610, true, true, true}, {2101, 621, true, false, false},
                          {2050, 590, false, false, true}};
    eachProject(
        cases,
        [&](ProjectRig& r, int p, int i) {
            const Case& c = cases[i];
            r.frame();
            if (p == 1)
                r.setFloat("currentAecShortGain", c.iso / 100.0f);
            else
                r.set("currentIso", static_cast<int32_t>(c.iso));
            r.set("fwkLuxIdx", c.lux);
            Tree::mCommonParam.prevHqRawIsoLimiter = c.prev;
            Tree::mCommonParam.prevHqRawLuxLimiter = c.prev;
            EXPECT_EQ(r.askBool("hqRawIsoLimiter"), c.isoLimiter) << at(p, i);
            EXPECT_EQ(r.askBool("hqRawLuxLimiter"), c.luxLimiter) << at(p, i);
        },
        R"({"HQRAW_ISO_DELAY_SWITCH": [2000, 2100], "HQRAW_LUX_DELAY_SWITCH": [600, 620]})");
}

TEST_F(ProjectVariables, HqRawIsoFromTheShortGainAndTheDrcLimiter) {
    ProjectRig r("51327");
    r.init(0);
    struct Case {
        float shortGain, drc;
        bool isoLimiter, drcLimiter;
        const char* values;  // the ISO without DRC and the DRC gain of the line
    };
    // The gain times 100 is cut to a whole number: 15.999 gives 1599, which lies inside the pair
    // and keeps the limiter off. 1e30 is too large for 32 bits and stops at 2147483647. The drc
    // limiter is on below the trigger of 1.5, so 1.5 itself leaves it off.
    const Case cases[] = {{15.999f, 1.5f, false, false, "1599, fwkLuxIdx: 100, currentdrcGain: 1.500000"},
                          {15.5f, 1.49f, true, true, "1550, fwkLuxIdx: 100, currentdrcGain: 1.490000"},
                          {1e30f, 0.0f, false, true, "2147483647, fwkLuxIdx: 100, currentdrcGain: 0.000000"}};
    LogMasksOn masks;
    for (const Case& c : cases) {
        LogCapture cap;
        r.frame();
        r.setFloat("currentAecShortGain", c.shortGain);
        r.setFloat("currentdrcGain", c.drc);
        r.set("fwkLuxIdx", 100);  // else its computing function enters the gains from the metadata
        // Cleared for each row, because the limiter turned on by the 1550 row would otherwise be
        // remembered in the static state.
        Tree::mCommonParam.prevHqRawIsoLimiter = false;
        EXPECT_EQ(r.askBool("hqRawIsoLimiter"), c.isoLimiter) << c.shortGain;
        EXPECT_EQ(r.askBool("hqRawDrcGainLimiter"), c.drcLimiter) << c.drc;
        // The whole line is compared, so it also fixes the four default thresholds that apply when
        // the tuning names none.
        EXPECT_EQ(linesAt(cap.take(), "INFO",
                          std::string("currentIsoWithoutDrc: ") + c.values +
                              ", hqRawIsoThr: [1550, 1650], hqRawLuxThr: [400, 420], hqRawNightLuxThr: [360, 380], "
                              "hqRawDrcGainTrrigger: 1.500000"),
                  1u)
            << c.shortGain;
    }
}

// The sensor's pairs are two values each: a longer tuning list gives its first two, and the
// values after them change nothing.
TEST_F(ProjectVariables, HqRawPairsTakeTwoValuesOfALongerList) {
    ProjectRig r("51327", R"({"HQRAW_ISO_DELAY_SWITCH": [2000, 2100, 7], "HQRAW_LUX_DELAY_SWITCH": [600, 620, 9],)"
                          R"( "HQRAW_NIGHT_LUX_DELAY_SWITCH": [300, 320, 11], "HQRAW_DRCGAIN_TRRIGGER": 1.25})");
    r.init(0);
    LogMasksOn masks;
    LogCapture cap;
    r.frame();
    r.setFloat("currentAecShortGain", 20.5f);
    r.setFloat("currentdrcGain", 1.0f);
    r.set("fwkLuxIdx", 610);
    // The previous states are set against each other to show that each pair is in use: 2050 keeps
    // the ISO limiter off, 610 keeps the lux limiter on, and 610 is above 320, so the night
    // limiter turns off although it was on.
    Tree::mCommonParam.prevHqRawIsoLimiter = false;
    Tree::mCommonParam.prevHqRawLuxLimiter = true;
    Tree::mCommonParam.prevHqRawNightLuxLimiter = true;
    EXPECT_FALSE(r.askBool("hqRawIsoLimiter"));
    EXPECT_TRUE(r.askBool("hqRawLuxLimiter"));
    EXPECT_TRUE(r.askBool("hqRawDrcGainLimiter"));
    // Starts as true, so the false expected below must have been written by the question.
    bool night = true;
    EXPECT_TRUE(r.ask("hqRawNightLuxLimiter", night));
    EXPECT_FALSE(night);
    // The line prints both values of all three pairs. A third tuning value, 7, 9 or 11, that had
    // spilled into a neighbouring field would show up here.
    EXPECT_EQ(linesAt(cap.take(), "INFO",
                      "currentIsoWithoutDrc: 2050, fwkLuxIdx: 610, currentdrcGain: 1.000000, hqRawIsoThr: [2000, 2100], "
                      "hqRawLuxThr: [600, 620], hqRawNightLuxThr: [300, 320], hqRawDrcGainTrrigger: 1.250000"),
              1u);
}

}  // namespace
