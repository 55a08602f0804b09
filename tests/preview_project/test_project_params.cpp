// initParamsExt of the project preview decisions: the delay switches frame after frame, the
// binning latch, the quick-shot set of the frame, the 2-DOL support and the sensor-mode list
// from the DOL states, and 51327's AEC and zoom variables. Tables have a column per project
// (51203, 51327, 52813, 51406) where the projects differ.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "DIZJsonParser.h"
#include "DizPreviewDecision51203.h"
#include "DizPreviewDecision51327.h"
#include "DizPreviewDecision51406.h"
#include "DizPreviewDecision52813.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "OwnProcess.h"
#include "ProjectRig.h"
#include "dizandroid/PropertyTable.h"

namespace {

using Tree = DizPreviewDecisionTree;

// Guards state that lives outside the rigs: the parser's values, the properties, g_PropEnableFlag
// and the tree's tables are shared by the whole process. The parser is cleared on both sides, so a
// test neither starts from configuration that earlier code left nor passes its own on. The other
// three are put back in TearDown, which gtest also runs after a failed ASSERT, so a test may
// change them without undoing it.
class ProjectParams : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        DIZJsonParser::clearJsonValues();
        Tree::resetProcessState();
    }
};

// Labels a failed expectation inside the nested loops, where the values alone would not tell which
// project or step went wrong. p must be below kProjects, as it indexes kProjectCodes unchecked.
std::string rowAt(int p, int row) { return std::string(kProjectCodes[p]) + " row " + std::to_string(row); }

// Runs the code under test once for the current frame. The tests call r.frame() first and set
// their inputs after it; results are then read from the static tables of the decision tree, or
// from the rig's decision and frameParams.
void runParams(ProjectRig& r) { r.rig.decision->initParamsExt(r.rig.input, r.rig.result, r.meta()); }

template <typename T>
T paramVar(const char* name) {
    // The lookup's result is dropped, so an absent variable reads as 0 or false. An expectation of
    // 0 or false through this helper therefore does not prove that the variable was published;
    // paramHasInt or lifeOf does that.
    T v{};
    Tree::findValueByKeyInKeyValuePairTable<T>(name, v);
    return v;
}

// The life cycle of a variable, -1 when it is not live.
template <typename T>
int32_t lifeOf(const DizVarTable<T>& table, const char* name) {
    // Since an absent entry gives -1, an expectation of life cycle 0 also proves that the variable
    // exists.
    const auto* e = table.find(name);
    return e != nullptr ? e->lifeCycle : -1;
}

// Tells a stored 0 from an absent variable, which paramVar cannot.
bool paramHasInt(const char* name) {
    int32_t v = 0;
    return Tree::findValueByKeyInKeyValuePairTable<int32_t>(name, v);
}

TEST_F(ProjectParams, LatchesAndTwoDolOf51516) {
    ProjectRig r("51516");
    r.init(0);
    // Binning region {400, 450}; hybrid-raw limiter 1 {320, 350}.
    struct Step {
        int lux;
        float zoom;
        int trigger;
        bool limiter1;
    };
    // One rig runs all rows, so each depends on the ones before. Lux 451 in the second row sets
    // the latch although zoom 1.9 hides it; the third row, at 450 and zoom 2.0, then shows 1,
    // where the first row showed 0 for the same input. Lux 320 clears the latch and switches the
    // limiter on; 350 keeps the limiter, 351 ends it, and 321 is not low enough to bring it back.
    const Step steps[] = {{450, 2.0f, 0, false}, {451, 1.9f, 0, false}, {450, 2.0f, 1, false}, {320, 2.0f, 0, true},
                          {350, 2.0f, 0, true},  {351, 2.0f, 0, false}, {321, 2.0f, 0, false}, {451, 2.0f, 1, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        r.frame();
        r.set("fwkLuxIdx", steps[i].lux);
        r.rig.input.mZoomRatio = steps[i].zoom;
        runParams(r);
        EXPECT_EQ(paramVar<int32_t>("iZoomBinningTrigger"), steps[i].trigger) << i;
        EXPECT_EQ(paramVar<bool>("hybridrawLuxLimiter1"), steps[i].limiter1) << i;
    }
    // The debug switch decides the 2-DOL support, in any capture mode.
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.turboraw.debug", "1");
    for (const char* dol : {"", "1"}) {
        dizandroid::setProperty("persist.camera.turboraw.2DolEnable.debug", dol);
        // Mode 7 gives no turbo-raw 2-DOL even with a sensor that supports it, as
        // SensorModeListOf51516 shows, so a true result here can come only from the debug
        // property. The answer is checked twice: as a bool variable and as the text "1" or "0" in
        // the frame parameters.
        r.init(7);
        r.frame();
        r.set("captureMode", 7);
        runParams(r);
        EXPECT_EQ(paramVar<bool>("isSupportTurboRaw2Dol"), *dol != '\0') << dol;
        EXPECT_EQ(r.frameParams.getValue("is_support_2dol"), *dol != '\0' ? "1" : "0") << dol;
    }
}

TEST_F(ProjectParams, LastSensorModeOf51516) {
    // On pipeline 2 the camera's previous mode sits in the word before its list entry.
    struct Case {
        int pipeline, physicalId, sensorMode;
        int last;  // -100: the base's value stays
    };
    // On pipeline 2 the ids 8 and -1 fall outside the eight list entries, and the preset value
    // must survive. On the other pipelines the physical id plays no part: id 9 on pipeline 0 still
    // takes the common sensor mode, even when that is -1.
    const Case cases[] = {{2, 3, 5, 23}, {2, 0, 5, 20}, {1, 3, 5, 5}, {0, 9, -1, -1}, {2, 8, 5, -100}, {2, -1, 5, -100}};
    for (const Case& c : cases) {
        ProjectRig r("51516");
        r.init(0);
        r.frame();
        int32_t* list = Tree::mCommonParam.sensorModeList();
        // Starts at -1 because camera 0 on pipeline 2 reads the word before the list. The values
        // differ per index, so the result tells which word was read: camera 3 gives list[2] = 21 +
        // 2 = 23, and camera 0 gives list[-1] = 20.
        for (int i = -1; i < 8; ++i) list[i] = 21 + i;
        Tree::mCommonParam[kCpSensorMode] = c.sensorMode;
        r.set("currentPipeline", c.pipeline);
        r.set("physicalId", c.physicalId);
        // A marker that no row could produce from the list or the sensor mode, so a frame that
        // leaves the variable alone can be told from one that writes it.
        r.set("lastSensorMode", -100);
        runParams(r);
        EXPECT_EQ(paramVar<int32_t>("lastSensorMode"), c.last) << c.pipeline << " " << c.physicalId;
    }
}

TEST_F(ProjectParams, DelaySwitchesFrameAfterFrame) {
    // The rows probe each bound from both sides with the state carried over. Limiter 1 stays off
    // at 321, comes on at 320, holds at 350 and goes off at 351; the later 350 and 349 lie between
    // the bounds and leave it off. Limiter 2 holds at 420, goes off at 421, stays off at 401 and
    // comes back at 370.
    struct Step {
        int lux, focus;
        bool limiter1, limiter2, limiter10x, distant, lowLight;
    };
    // Pairs at their defaults: {320, 350}, {400, 420}, {320, 350}; EDOF 110/90 cm, 370/350 lux.
    const Step steps[] = {
        {321, 110, false, true, false, false, false}, {320, 111, true, true, true, true, false},
        {350, 91, true, true, true, true, false},     {351, 90, false, true, false, false, false},
        {420, 0, false, true, false, false, true},    {421, 0, false, false, false, false, true},
        {401, 0, false, false, false, false, true},   {370, 0, false, true, false, false, true},
        {350, 0, false, true, false, false, true},    {349, 0, false, true, false, false, false},
    };
    // The two EDOF switches work the other way round from the limiters: on for high values, off
    // for low ones. The distance switch ignores 110, comes on at 111, holds at 91 and ends at 90.
    // The lux switch comes on at 420, holds at 370 and 350 and ends at 349, so its lower bound
    // still counts as on while the distance one does not. Projects marked false must read false on
    // every row.
    const bool hasEdof[kProjects] = {false, true, true, false, false, false};
    for (int p = 0; p < kProjects; ++p) {
        // 51327 keeps the 10X limiter off unless the sensor supports it.
        ProjectRig r(kProjectCodes[p], R"({"NORMAL_SCENE_HR2_10X_SUPPORT": 1})");
        // Init runs once per project and not per step: the switches have to carry their state from
        // frame to frame, or the rows between two bounds would have nothing to keep.
        r.init(0);
        for (size_t i = 0; i < std::size(steps); ++i) {
            const Step& s = steps[i];
            r.frame();
            r.set("fwkLuxIdx", s.lux);
            r.set("focusDistCM", s.focus);
            runParams(r);
            EXPECT_EQ(paramVar<bool>("hybridrawLuxLimiter1"), s.limiter1) << rowAt(p, i);
            EXPECT_EQ(paramVar<bool>("hybridrawLuxLimiter2"), s.limiter2) << rowAt(p, i);
            EXPECT_EQ(paramVar<bool>("hybridraw10XLimiter"), s.limiter10x) << rowAt(p, i);
            EXPECT_EQ(paramVar<bool>("isEdofInDistantScene"), hasEdof[p] && s.distant) << rowAt(p, i);
            EXPECT_EQ(paramVar<bool>("isEdofLowLight"), hasEdof[p] && s.lowLight) << rowAt(p, i);
            // The limiters live for the frame only.
            for (const char* n : {"hybridrawLuxLimiter1", "hybridrawLuxLimiter2", "hybridraw10XLimiter"})
                EXPECT_EQ(lifeOf(Tree::mBoolVar, n), 0) << rowAt(p, i) << " " << n;
        }
    }
}

// The three pairs from their sensor keys: on at or below the first bound, off above the second,
// kept between.
TEST_F(ProjectParams, DelaySwitchPairsFromTheSensorKeys) {
    const char* tuning = R"({"NORMAL_SCENE_HR2_TRIGGER1_DELAY_SWITCH": [500, 520],
                             "NORMAL_SCENE_HR2_TRIGGER2_DELAY_SWITCH": [600, 620],
                             "NORMAL_SCENE_HR2_10X_TRIGGER_DELAY_SWITCH": [700, 720],
                             "NORMAL_SCENE_HR2_10X_SUPPORT": 1})";
    struct Step {
        int lux;
        bool limiter1, limiter2, limiter10x;
    };
    // The three pairs do not overlap, so a key wired to the wrong limiter fails a row. Lux 610 is
    // above 520 and ends limiter 1, lies between 600 and 620 and keeps limiter 2, and is under 700
    // for the third. Lux 710 ends limiter 2 and keeps the third, which 721 ends.
    const Step steps[] = {{500, true, true, true}, {610, false, true, true}, {710, false, false, true}, {721, false, false, false}};
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p], tuning);
        r.init(0);
        for (size_t i = 0; i < std::size(steps); ++i) {
            r.frame();
            r.set("fwkLuxIdx", steps[i].lux);
            runParams(r);
            EXPECT_EQ(paramVar<bool>("hybridrawLuxLimiter1"), steps[i].limiter1) << rowAt(p, i);
            EXPECT_EQ(paramVar<bool>("hybridrawLuxLimiter2"), steps[i].limiter2) << rowAt(p, i);
            EXPECT_EQ(paramVar<bool>("hybridraw10XLimiter"), steps[i].limiter10x) << rowAt(p, i);
        }
    }
}

// Only 51327 has the spotlight bounds and the 10X support switch: the other projects keep both
// limiters on at lux 250, whatever the scene value and the two keys.
TEST_F(ProjectParams, SpotlightBoundsAndThe10XSupportOnlyIn51327) {
    struct Case {
        const char* tuning;
        int asd, lux;
        bool limiter1, limiter10x;  // in 51327
    };
    // In 51327, scene value 1 with the spotlight key uses {200, 210}, so lux 250 is above the
    // upper bound and limiter 1 is off. With value 0, or without that key, the default {320, 350}
    // applies and 250 switches it on. The 10X limiter needs both the support key and a scene value
    // other than 1: the third row has the support and still expects it off.
    const Case cases[] = {
        {R"({"PRESET_SCENE_SPOTLIGHT_IZOOM_DELAY_SWITCH": [200, 210]})", 1, 250, false, false},
        {R"({"PRESET_SCENE_SPOTLIGHT_IZOOM_DELAY_SWITCH": [200, 210]})", 0, 250, true, false},
        {R"({"NORMAL_SCENE_HR2_10X_SUPPORT": 1})", 1, 250, true, false},
        {R"({"NORMAL_SCENE_HR2_10X_SUPPORT": 1})", 0, 250, true, true},
    };
    for (int p = 0; p < kProjects; ++p) {
        const bool spotlight = std::string(kProjectCodes[p]) == "51327";
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Each row gives a tuning that leaves out the other row's key, so values from the row
            // before must be gone before the next rig is built.
            DIZJsonParser::clearJsonValues();
            ProjectRig r(kProjectCodes[p], cases[i].tuning);
            r.init(0);
            r.frame(FrameMeta().i32("com.tavro.asd.ui.value", {cases[i].asd}));
            r.set("fwkLuxIdx", cases[i].lux);
            runParams(r);
            // For the projects other than 51327 the row's expectation is skipped and true is
            // required, which checks that neither key nor scene value reaches them.
            EXPECT_EQ(paramVar<bool>("hybridrawLuxLimiter1"), !spotlight || cases[i].limiter1) << rowAt(p, static_cast<int>(i));
            EXPECT_EQ(paramVar<bool>("hybridraw10XLimiter"), !spotlight || cases[i].limiter10x) << rowAt(p, static_cast<int>(i));
        }
    }
}

TEST_F(ProjectParams, BinningTriggerLatchesOnTheLux) {
    struct Step {
        int lux;
        float zoom;
        int trigger;
    };
    // The latch follows the lux alone and the zoom only gates what is published. Lux 451 at zoom
    // 1.99 publishes 0 but sets the latch, so 420 at 2.0 then gives 1, unlike the first row with
    // the same input. Lux 400 still holds, 399 clears, and 420 afterwards stays at 0.
    const Step steps[] = {{420, 2.0f, 0}, {451, 1.99f, 0}, {420, 2.0f, 1}, {420, 1.99f, 0},
                          {451, 2.0f, 1}, {400, 2.0f, 1},  {399, 2.0f, 0}, {420, 2.0f, 0}};
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(0);
        for (size_t i = 0; i < std::size(steps); ++i) {
            r.frame();
            r.set("fwkLuxIdx", steps[i].lux);
            r.rig.input.mZoomRatio = steps[i].zoom;
            runParams(r);
            // 51327 publishes both bounds but no trigger. Absence is checked through paramHasInt,
            // because paramVar would return 0 and agree with half the rows by accident.
            if (p == 1) {
                EXPECT_FALSE(paramHasInt("iZoomBinningTrigger")) << rowAt(p, i);
                continue;
            }
            EXPECT_EQ(paramVar<int32_t>("iZoomBinningTrigger"), steps[i].trigger) << rowAt(p, i);
        }
        EXPECT_EQ(paramVar<int32_t>("iZoomBinningLuxLowThresh"), 400);
        EXPECT_EQ(paramVar<int32_t>("iZoomBinningLuxHighThresh"), 450);
    }
    // The sensor's region replaces both bounds: lux 360 is above its upper one.
    for (int p = 0; p < kProjects; ++p) {
        DIZJsonParser::clearJsonValues();
        ProjectRig r(kProjectCodes[p], R"({"IZOOM_BINNING_TRIGGER_REGION": [300, 350]})");
        r.init(0);
        r.frame();
        // With the default region {400, 450} this lux would lie below the lower bound and give 0,
        // so a trigger of 1 proves that the configured pair {300, 350} is the one in use.
        r.set("fwkLuxIdx", 360);
        r.rig.input.mZoomRatio = 2.0f;
        runParams(r);
        EXPECT_EQ(paramVar<int32_t>("iZoomBinningLuxLowThresh"), 300) << kProjectCodes[p];
        EXPECT_EQ(paramVar<int32_t>("iZoomBinningLuxHighThresh"), 350) << kProjectCodes[p];
        if (p != 1) EXPECT_EQ(paramVar<int32_t>("iZoomBinningTrigger"), 1) << kProjectCodes[p];
    }
}

TEST_F(ProjectParams, QuickShotSetOfTheFrame) {
    // Only the plain key: the normal set has switchNewQuickShot 1, the rear-night set 0.
    const char* json = R"({"global": {"com.tavro.diz.params.quickshot.threshold": [7, 7, 7, 7, 7]}})";
    struct Case {
        int mode;
        bool nightLimiter;
        int switchNew[kProjects];  // -1: the set init left
    };
    // In mode 0 the limiter picks the set: false gives the rear-night one (0), true the normal one
    // (1). Mode 4 takes the rear-night set as well, mode 35 does so in two projects only, and mode
    // 2 leaves whatever init chose. 51327 leaves it on every row.
    const Case cases[] = {{0, false, {0, -1, 0, 0, 0, 0}},     {0, true, {1, -1, 1, 1, 1, 1}},
                          {4, false, {0, -1, 0, 0, 0, 0}},     {35, false, {-1, -1, -1, 0, -1, 0}},
                          {2, false, {-1, -1, -1, -1, -1, -1}}};
    for (int p = 0; p < kProjects; ++p) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            DIZJsonParser::clearJsonValues();
            // Loaded before the rig is built and initialised, so that init already finds the
            // thresholds. Both sets then hold the same five values, and switchNewQuickShot is what
            // tells them apart.
            DIZJsonParser::loadJsonString(json);
            ProjectRig r(kProjectCodes[p]);
            r.init(0);
            // A copy, not a reference: rows marked -1 compare with the state before the frame, and
            // the frame may overwrite the member.
            const QuickShotThresholdInfo before = r.rig.decision->mQuickShotInfo;
            r.frame();
            r.set("captureMode", cases[i].mode);
            r.setBool("turboRawNightLimiter", cases[i].nightLimiter);
            LogMasksOn masks;
            // Created after init and r.frame(), so lines logged by those steps do not enter the
            // counts below.
            LogCapture cap;
            runParams(r);
            const std::vector<LogLine> lines = cap.take();
            const QuickShotThresholdInfo& q = r.rig.decision->mQuickShotInfo;
            const int want = cases[i].switchNew[p];
            const int switchNew = want < 0 ? before.switchNewQuickShot : want;
            EXPECT_EQ(q.switchNewQuickShot, switchNew) << rowAt(p, i);
            // Every frame logs the active set; 51327 at info level with its bokeh HDR support.
            const std::string head =
                "update quickShotThreshold: [7, 7, 7, 7, 7], switchNewQuickShot: " + std::to_string(switchNew) + ", thresholdTempHigh: ";
            // The head stops before the temperature, whose value is known here for the rear-night
            // set alone. The line below adds that 8 for rows that expect the set.
            EXPECT_EQ(linesAt(lines, p == 1 ? "INFO" : "DEBUG", head, false), 1u) << rowAt(p, i);
            if (want == 0) EXPECT_EQ(linesAt(lines, "DEBUG", head + "8"), 1u) << rowAt(p, i);
            if (p == 1) {
                size_t bokeh = 0;
                for (const LogLine& l : lines) {
                    const std::string tail = ", bokehHR: 0";
                    // The size test comes first because the subtraction is unsigned: for a line
                    // shorter than the tail it would wrap to a huge position, and compare would
                    // throw std::out_of_range.
                    bokeh += l.text.find(head) != std::string::npos && l.text.size() > tail.size() &&
                             l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0;
                }
                EXPECT_EQ(bokeh, 1u) << rowAt(p, i);
            }
            EXPECT_EQ(q.quickShotThreshold[0], 7) << rowAt(p, i);
            // The rear-night copy carries its own temperature threshold.
            if (want == 0) EXPECT_EQ(q.thresholdTempHigh, 8) << rowAt(p, i);
        }
    }
}

TEST_F(ProjectParams, TwoDolSupportAndTheSensorModeList) {
    const std::vector<int32_t> kStates = {2, 2, 1, -1, 2};
    // State 2 becomes entry 3 and state 1 becomes entry 2: camera 0 has state 2 and gets 3, camera
    // 2 has state 1 and gets 2. Camera 1 keeps -1 although its state is 2. 51327 also fills camera
    // 4, whose state 2 gives 3.
    const std::vector<int32_t> kFill = {3, -1, 2, -1, -1, -1, -1, -1};
    const std::vector<int32_t> kFill51327 = {3, -1, 2, -1, 3, -1, -1, -1};
    // The parentheses matter: this is eight times -1, while braces would make a two-element vector
    // of 8 and -1.
    const std::vector<int32_t> kNone(8, -1);
    struct Case {
        int mode;
        bool mainMenu, extension;
        int highPic, camera;
        std::vector<int32_t> states;  // empty: no tag
        bool support[kProjects];
        bool hr[kProjects];
        bool filled[kProjects];
    };
    // The three results are independent. The list follows mode, menu, extension and picture size
    // but not the active camera, so the rows for cameras 2 and 9 still fill it while the support
    // is off; support needs state 2 for the active camera. Modes 7 and 29 give HR support in place
    // of turbo-raw support. 51327 has HR support in each main-menu row with camera 0 outside
    // extensions, even with a high picture size, and alone fills the list in mode 33.
    const Case cases[] = {
        {0, true, false, 0, 0, kStates, {true, true, true, true, true, true},
         {false, true, false, false, false, false}, {true, true, true, true, true, true}},
        {2, true, false, 0, 0, kStates, {true, false, true, true, true, true},
         {false, true, false, false, false, false}, {false, false, false, false, false, false}},
        {35, true, false, 0, 0, kStates, {false, false, false, true, false, true},
         {false, true, false, false, false, false}, {false, false, false, true, false, true}},
        {33, true, false, 0, 0, kStates, {false, false, false, false, false, false},
         {false, true, false, false, false, false}, {false, true, false, false, false, false}},
        {7, true, false, 0, 0, kStates, {false, false, false, false, false, false},
         {true, true, true, true, true, true}, {false, false, false, false, false, false}},
        {29, true, false, 0, 0, kStates, {false, false, false, false, false, false},
         {true, true, true, true, true, true}, {false, false, false, false, false, false}},
        {4, true, false, 0, 0, kStates, {true, true, true, true, true, true},
         {false, true, false, false, false, false}, {true, true, true, true, true, true}},
        {0, false, false, 0, 0, kStates, {false, false, false, false, false, false},
         {false, false, false, false, false, false}, {false, false, false, false, false, false}},
        {0, true, true, 0, 0, kStates, {false, false, false, false, false, false},
         {false, false, false, false, false, false}, {false, false, false, false, false, false}},
        {0, true, false, 1, 0, kStates, {false, false, false, false, false, false},
         {false, true, false, false, false, false}, {false, false, false, false, false, false}},
        // Camera 2's state is 1; camera 3's -1 and camera 9 has none.
        {0, true, false, 0, 2, kStates, {false, false, false, false, false, false},
         {false, false, false, false, false, false}, {true, true, true, true, true, true}},
        {0, true, false, 0, 9, kStates, {false, false, false, false, false, false},
         {false, false, false, false, false, false}, {true, true, true, true, true, true}},
        // Ten states: the first eight count.
        {0, true, false, 0, 0, {2, 2, 1, -1, 2, 2, 2, 2, 2, 2}, {true, true, true, true, true, true},
         {false, true, false, false, false, false}, {true, true, true, true, true, true}},
    };
    for (int p = 0; p < kProjects; ++p) {
        // The rig is shared by all rows of a project, so a row that expects eight times -1 after a
        // filled one also proves that a frame with DOL states clears the entries written earlier.
        ProjectRig r(kProjectCodes[p], R"({"IS_SUPPORT_2DOL": 1})");
        r.init(0);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            FrameMeta m;
            // The length of c.states selects one of two written-out lists; its values are not
            // passed on. A row with other states needs its own line here, or the frame gets no tag
            // or the wrong values.
            if (c.states.size() == 5) m.i32("com.tavro.aec.dol.states", {2, 2, 1, -1, 2});
            if (c.states.size() == 10) m.i32("com.tavro.aec.dol.states", {2, 2, 1, -1, 2, 2, 2, 2, 2, 2});
            r.frame(m);
            r.frameParams.setValue("is_from_camera_extension", c.extension ? "1" : "0");
            r.set("captureMode", c.mode);
            r.set("highPicSizeEnable", c.highPic);
            r.setBool("isFromMainMenu", c.mainMenu);
            r.rig.input.mPhysicCameraId = c.camera;
            r.set("bokehOperationMode", 0x8011);
            LogMasksOn masks;
            LogCapture cap;
            runParams(r);
            {
                // The summary: the first five DOL states, the camera and both results; at debug level,
                // in 51327 at info with its portrait two-exposure switch.
                const std::string head =
                    p == 1 ? "^\\[INFO\\].*\\(\\)  bokehOperationMode: 0x8011, isSupportPortrait2Exp: 0, "
                           : "^\\[DEBUG\\].*\\(\\)  bokehOperationMode: 0x8011, ";
                // The text must match the log to the letter, including its spelling of the camera
                // field. The ten-state row uses the same pattern, since five states are printed
                // whatever the tag's length. The lux threshold is the built-in 320, as the rig's
                // tuning does not set it; the final switch may be 0 or 1, because this test sets
                // no lux index.
                const std::regex summary(head + "aecDolStates: \\[2 2 1 -1 2\\], physiaclCameraId " +
                                         std::to_string(c.camera) + ", isSupportTurboRaw2Dol: " + (c.support[p] ? "1" : "0") +
                                         ", isSupportHR2Dol: " + (c.hr[p] ? "1" : "0") +
                                         ", luxIndexHRThreIn2Dol:320, isHRSwitchIn2Dol:[01]$");
                size_t n = 0;
                for (const LogLine& l : cap.take()) n += std::regex_match(l.text, summary);
                EXPECT_EQ(n, 1u) << rowAt(p, i);
            }
            EXPECT_EQ(paramVar<bool>("isSupportTurboRaw2Dol"), c.support[p]) << rowAt(p, i);
            // The default passed in is the opposite of the expected value, so a frame parameter
            // that was never written fails the check and cannot pass by luck.
            EXPECT_EQ(r.frameParams.get<bool>("is_support_2dol", !c.support[p]), c.support[p]) << rowAt(p, i);
            EXPECT_EQ(paramVar<bool>("isSupportHR2Dol"), c.hr[p]) << rowAt(p, i);
            const int32_t* list = Tree::mCommonParam.sensorModeList();
            const std::vector<int32_t> want = !c.filled[p] ? kNone : p == 1 ? kFill51327 : kFill;
            EXPECT_EQ(std::vector<int32_t>(list, list + 8), want) << rowAt(p, i);
        }
    }
}

// 51516 fills the entries of cameras 0, 2 and 3 from their DOL states, in modes 0 and 4 from the
// main menu, outside extensions and high-picture-size captures.
TEST_F(ProjectParams, SensorModeListOf51516) {
    const std::vector<int32_t> kNone(8, -1);
    // Here the states are {1, 2, 2, 0, -1}. State 2 gives 3, while 1 and 0 both give 2: camera 0
    // becomes 2, camera 2 becomes 3 and camera 3 becomes 2. Camera 1 is skipped despite its state
    // 2, and camera 4 has no entry of its own to fill.
    const std::vector<int32_t> kFill = {2, -1, 3, 2, -1, -1, -1, -1};
    struct Case {
        int mode;
        bool mainMenu, extension;
        int highPic;
        // Filling and support are separate decisions: mode 2 supports turbo-raw 2-DOL and still
        // leaves the list empty. Modes 7 and 29 switch to HR support, and mode 7 loses even that
        // outside the main menu.
        bool filled, support, hr;  // support and hr: camera 2's state is 2
    } const cases[] = {
        {0, true, false, 0, true, true, false},    {4, true, false, 0, true, true, false},
        {2, true, false, 0, false, true, false},   {7, true, false, 0, false, false, true},
        {29, true, false, 0, false, false, true},  {0, false, false, 0, false, false, false},
        {7, false, false, 0, false, false, false}, {0, true, true, 0, false, false, false},
        {0, true, false, 1, false, false, false},
    };
    ProjectRig r("51516", R"({"IS_SUPPORT_2DOL": 1})");
    r.init(0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        r.frame(FrameMeta().i32("com.tavro.aec.dol.states", {1, 2, 2, 0, -1}));
        r.frameParams.setValue("is_from_camera_extension", c.extension ? "1" : "0");
        r.set("captureMode", c.mode);
        r.set("highPicSizeEnable", c.highPic);
        r.setBool("isFromMainMenu", c.mainMenu);
        r.rig.input.mPhysicCameraId = 2;
        runParams(r);
        const int32_t* list = Tree::mCommonParam.sensorModeList();
        EXPECT_EQ(std::vector<int32_t>(list, list + 8), c.filled ? kFill : kNone) << i;
        EXPECT_EQ(paramVar<bool>("isSupportTurboRaw2Dol"), c.support) << i;
        EXPECT_EQ(paramVar<bool>("isSupportHR2Dol"), c.hr) << i;
    }
}

// 51327's portrait mode (2) supports 2-DOL only when the sensor enables two exposures there.
TEST_F(ProjectParams, PortraitTwoExposuresOf51327) {
    // Just the value 1 enables it. The 2 is there to show that a non-zero test would be wrong for
    // this key.
    for (const int enable : {1, 2, 0}) {
        DIZJsonParser::clearJsonValues();
        // c_str() points into a temporary string that lives until the end of this declaration, so
        // the text is valid during the rig's constructor and no longer.
        ProjectRig r("51327", (std::string(R"({"IS_SUPPORT_2DOL": 1, "PORTRAIT_2EXP_ENABLE": )") + std::to_string(enable) + "}").c_str());
        r.init(0);
        // Camera 0 has state 2 and the sensor supports 2-DOL, so the portrait key is all that can
        // change the result between the passes.
        r.frame(FrameMeta().i32("com.tavro.aec.dol.states", {2, 2, 1, -1, 2}));
        r.set("captureMode", 2);
        r.set("highPicSizeEnable", 0);
        r.setBool("isFromMainMenu", true);
        r.rig.input.mPhysicCameraId = 0;
        runParams(r);
        EXPECT_EQ(paramVar<bool>("isSupportTurboRaw2Dol"), enable == 1) << enable;
    }
}

TEST_F(ProjectParams, FrameWithoutDolStatesKeepsTheListAnd51327ReadsIt) {
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p], R"({"IS_SUPPORT_2DOL": 1})");
        r.init(0);
        for (int f = 0; f < 2; ++f) {
            // The first frame carries one state, 2 for camera 0, which writes entry 3. The second
            // has no tag, and the checks after the loop see what is left: the entry must still be
            // 3.
            r.frame(f == 0 ? FrameMeta().i32("com.tavro.aec.dol.states", {2}) : FrameMeta());
            r.set("captureMode", 0);
            r.setBool("isFromMainMenu", true);
            r.rig.input.mPhysicCameraId = 0;
            runParams(r);
        }
        EXPECT_EQ(Tree::mCommonParam.sensorModeList()[0], 3) << kProjectCodes[p];
        // Without states only 51327 takes DOL as active, from the list the last states left.
        EXPECT_EQ(paramVar<bool>("isSupportTurboRaw2Dol"), p == 1) << kProjectCodes[p];
    }
}

TEST_F(ProjectParams, DebugPropertiesOnlyUnderTheSwitch) {
    dizandroid::setProperty("persist.camera.turboraw.debug", "1");
    dizandroid::setProperty("persist.camera.turboraw.scene.debug", "4");
    dizandroid::setProperty("persist.camera.turboraw.re.zoom.crop.debug", "2");
    struct Case {
        bool flag;
        const char* dolEnable;  // null: unset
        int debug, scene, zoomCrop;
        bool support;
    };
    // With the switch off the properties are set but must not be read, so the defaults 0 and -1
    // appear and the sensor's lack of support stands. The last two rows differ only in the 2-DOL
    // property and must differ only in the support.
    const Case cases[] = {{false, "1", 0, -1, -1, false}, {true, "1", 1, 4, 2, true}, {true, nullptr, 1, 4, 2, false}};
    const bool hasZoomCrop[kProjects] = {true, false, false, true, true, true};
    for (int p = 0; p < kProjects; ++p) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            g_PropEnableFlag = c.flag;
            // Written on every row because properties outlive the rig: the third row would
            // otherwise still see the "1" of the second.
            dizandroid::setProperty("persist.camera.turboraw.2DolEnable.debug", c.dolEnable != nullptr ? c.dolEnable : "");
            // The sensor has no 2-DOL support: the debug switch decides.
            ProjectRig r(kProjectCodes[p]);
            r.init(0);
            r.frame();
            runParams(r);
            EXPECT_EQ(paramVar<int32_t>("turboRaweDebug"), c.debug) << rowAt(p, i);
            EXPECT_EQ(paramVar<int32_t>("turboRawSceneDebug"), c.scene) << rowAt(p, i);
            // This test never sets the frame-count property, so its variable stays at -1 even when
            // property reading is on.
            EXPECT_EQ(paramVar<int32_t>("turboRawPSLFrameCntDebug"), -1) << rowAt(p, i);
            EXPECT_EQ(paramHasInt("turborawREZoomCropDebug"), hasZoomCrop[p]) << rowAt(p, i);
            if (hasZoomCrop[p]) EXPECT_EQ(paramVar<int32_t>("turborawREZoomCropDebug"), c.zoomCrop) << rowAt(p, i);
            EXPECT_EQ(paramVar<bool>("isSupportTurboRaw2Dol"), c.support) << rowAt(p, i);
        }
    }
}

TEST_F(ProjectParams, The25MegapixelCountIsPublishedBy51327Only) {
    // The 0 sits between two other counts to show that it is published like them, and that each
    // frame reads the current count instead of keeping an earlier one.
    const int counts[] = {3, 0, 7};
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(0);
        // The count is a member of the 51327 class, so for the other projects the cast gives null
        // and the store is skipped.
        auto* d = dynamic_cast<DizPreviewDecision51327*>(r.rig.decision);
        for (int n : counts) {
            if (d != nullptr) d->mCaptureNumsOf25M.store(n);
            r.frame();
            runParams(r);
            EXPECT_EQ(paramHasInt("captureNumsOf25M"), p == 1) << kProjectCodes[p] << " count " << n;
            if (p == 1) EXPECT_EQ(paramVar<int32_t>("captureNumsOf25M"), n) << n;
        }
    }
}

TEST_F(ProjectParams, TuningAndRequestValuesWithTheirDefaults) {
    const char* tuning = R"({"CFR_ISO_TRRIGGER": 800, "CFR_DRCGAIN_TRRIGGER": 2.5, "TURBOERAW_SUPPORT_MOTION_SCENE": [0, 1],
                            "HR_LUX_THRESH_IN_2DOL": 300, "INSENSORZOOM_TRIGGER_ZOOMRANGE": [1.5],
                            "IZOOM_BINNING_TRIGGER_REGION": [300]})";
    // The tuned values, and without tuning the built-in ones.
    struct Values {
        const char* tuning;
        int iso;
        float drc, range00;
        int motion0, low;
    };
    // Three of the tuned entries are shorter than the set they fill. The motion entry [0, 1] gives
    // the first two switches and leaves the third at its default 1; the zoom range [1.5] leaves
    // the upper end at 3.0; the region [300] leaves the upper bound at 450. The HDR scope is in
    // neither tuning and must be 150 both times.
    const Values sets[] = {{tuning, 800, 2.5f, 1.5f, 0, 300}, {"{}", 400, 1.5f, 2.0f, 1, 400}};
    for (const Values& v : sets) {
        for (int p = 0; p < kProjects; ++p) {
            DIZJsonParser::clearJsonValues();
            ProjectRig r(kProjectCodes[p], v.tuning);
            r.init(0);
            r.frame();
            r.set("fwkLuxIdx", 300);
            r.frameParams.setValue("filter_open", "1");
            runParams(r);
            const std::string at = std::string(kProjectCodes[p]) + " " + v.tuning;
            EXPECT_EQ(paramVar<int32_t>("cfrIsoTrrigger"), v.iso) << at;
            EXPECT_EQ(paramVar<float>("cfrDrcGainTrrigger"), v.drc) << at;
            EXPECT_EQ(paramVar<int32_t>("cfrHdrScopeTrrigger"), 150) << at;
            // A short entry gives the values present, the defaults for the rest.
            EXPECT_EQ(paramVar<int32_t>("isBinningSupportMotionScene"), v.motion0) << at;
            EXPECT_EQ(paramVar<int32_t>("is2dolSupportMotionScene"), 1) << at;
            EXPECT_EQ(paramVar<int32_t>("isIzoomSupportMotionScene"), 1) << at;
            EXPECT_EQ(paramVar<float>("iZoomTriggerRatioRange00"), v.range00) << at;
            EXPECT_EQ(paramVar<float>("iZoomTriggerRatioRange01"), 3.0f) << at;
            EXPECT_EQ(paramVar<int32_t>("iZoomBinningLuxLowThresh"), v.low) << at;
            EXPECT_EQ(paramVar<int32_t>("iZoomBinningLuxHighThresh"), 450) << at;
            // The frame's tuning values live for the frame only.
            for (const char* n : {"cfrIsoTrrigger", "cfrHdrScopeTrrigger", "isBinningSupportMotionScene",
                                  "is2dolSupportMotionScene", "isIzoomSupportMotionScene", "iZoomBinningLuxLowThresh",
                                  "iZoomBinningLuxHighThresh"})
                EXPECT_EQ(lifeOf(Tree::mInt32Var, n), 0) << at << " " << n;
            for (const char* n : {"cfrDrcGainTrrigger", "iZoomTriggerRatioRange00", "iZoomTriggerRatioRange01"})
                EXPECT_EQ(lifeOf(Tree::mFloatVar, n), 0) << at << " " << n;
            // Compares pointers, not text: the first set holds this very pointer. The checks below
            // run for it alone, since the first of them needs the tuned threshold 300 to meet lux
            // 300.
            if (v.tuning != tuning) continue;
            // The lux index at the threshold is not below it.
            EXPECT_FALSE(paramVar<bool>("isHRSwitchIn2Dol")) << at;
            EXPECT_EQ(paramVar<int64_t>("exposureTimeFromApp"), -1) << at;
            EXPECT_FALSE(paramVar<bool>("isSupportFusion")) << at;
            bool filter = false;
            // 52813 and 53041 read no filter switch; 51406 and 51425 do.
            const bool reads = p == 3 || p == 5;
            // One flag serves for both checks: where the project reads the switch, the variable
            // exists and is true from the request's "1"; elsewhere the lookup fails and the local
            // stays false.
            EXPECT_EQ(Tree::findValueByKeyInKeyValuePairTable<bool>("sFilterOpen", filter), reads) << at;
            EXPECT_EQ(filter, reads) << at;
            // The request switches live for the frame only (life cycle 0), as every variable here.
            for (const char* name : {"sFilterOpen", "sAutoCompositionEnable", "sAutoCompositionOpen"}) {
                const auto* entry = Tree::mBoolVar.find(name);
                // Presence is asserted before the life cycle is looked at, and a mismatch ends the
                // test, as the following rows would only repeat it.
                ASSERT_EQ(entry != nullptr, reads) << at << " " << name;
                if (entry != nullptr) EXPECT_EQ(entry->lifeCycle, 0) << at << " " << name;
            }
        }
    }
}

// Each debug variable from its own property, and its default without property reading.
TEST_F(ProjectParams, DebugVariablesOf51327FromTheirProperties) {
    const struct {
        const char* property;
        const char* variable;
        int unset;
    } rows[] = {{"persist.camera.turboraw.debug", "turboRaweDebug", 0},
                {"persist.camera.turboraw.scene.debug", "turboRawSceneDebug", -1},
                {"persist.camera.turboraw.motion.state.debug", "turboRawmotionStateDebug", -1},
                {"persist.camera.turboraw.zslframeCnt.debug", "turboRawZSLFrameCntDebug", -1},
                {"persist.camera.turboraw.pslframeCnt.debug", "turboRawPSLFrameCntDebug", -1},
                {"persist.camera.turboraw.IZoomEnable.debug", "turboRawIZoomEnableDebug", -1},
                {"persist.camera.turboraw.2DolEnable.debug", "turboRaw2DolEnableDebug", -1},
                {"persist.camera.turboraw.re.debug", "turborawREDebug", -1},
                {"persist.camera.manualSpotDebug.debug", "manualSpotDebug", 1}};
    ProjectRig r("51327");
    r.init(0);
    for (size_t i = 0; i < std::size(rows); ++i) dizandroid::setProperty(rows[i].property, std::to_string(20 + i));
    // The properties stay set during the second pass, so the defaults seen there come from the
    // switch being off and not from empty properties. Running it second also shows that nothing
    // read in the first pass is kept.
    for (const bool props : {true, false}) {
        g_PropEnableFlag = props;
        r.frame();
        runParams(r);
        for (size_t i = 0; i < std::size(rows); ++i) {
            EXPECT_TRUE(paramHasInt(rows[i].variable)) << rows[i].variable;
            // Every property holds its own number, 20 plus its row, so two crossed names would
            // show up as each other's value.
            EXPECT_EQ(paramVar<int32_t>(rows[i].variable), props ? static_cast<int>(20 + i) : rows[i].unset)
                << rows[i].variable << " " << props;
        }
    }
}

TEST_F(ProjectParams, AecSpotEvOf51327) {
    struct Case {
        int mode;
        bool haveEv, haveDrc;
        float evMinus, drc;
        float spot, ori;
    };
    // The spot value departs from the measured one only in mode 2 with both tags present. The
    // first two rows differ in the gain alone and give 3.0 and -6.0. Without the gain tag, or in
    // mode 0, the spot value is a copy of the -12.0 that came in.
    const Case cases[] = {
        {2, true, true, 0.0f, 1.0f / 16, 3.0f, 0.0f}, {2, true, true, 0.0f, 1.0f, -6.0f, 0.0f},
        {2, true, false, -12.0f, 0.0f, -12.0f, -12.0f}, {0, true, true, -12.0f, 1.0f / 16, -12.0f, -12.0f},
    };
    ProjectRig r("51327");
    r.init(0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        FrameMeta m;
        if (c.haveEv) m.f32("com.qti.stats_control.hdr_EV_Minus", {c.evMinus});
        // The tag is left out and not sent as 0, because the code logs whether it got a gain; the
        // logged gain is then 0.
        if (c.haveDrc) m.f32("com.qti.stats_control.drc_gain", {c.drc});
        r.frame(m);
        r.set("captureMode", c.mode);
        LogMasksOn masks;
        LogCapture cap;
        runParams(r);
        // snprintf cuts what does not fit, and a cut text would still match as a prefix. The
        // longest row needs 85 characters and the terminator, so 96 is enough. The line is checked
        // as a head and a tail because the manualSpotDebug value between them is left open.
        char head[96], tail[64];
        std::snprintf(head, sizeof head, "isGethdrEVMinus %d, oriEVminus %f, aecSpotEVminus %f, manualSpotDebug ", c.haveEv ? 1 : 0,
                      static_cast<double>(c.ori), static_cast<double>(c.spot));
        std::snprintf(tail, sizeof tail, ", isGetadrcGain %d, totaladrcGain %f", c.haveDrc ? 1 : 0,
                      static_cast<double>(c.haveDrc ? c.drc : 0.0f));
        size_t spotLines = 0;
        for (const LogLine& l : cap.take()) {
            const std::string t = tail;
            // rfind with position 0 can match only at the start of the line, so this is a
            // starts-with test.
            spotLines += l.text.rfind("[DEBUG]", 0) == 0 && l.text.find(std::string("()  ") + head) != std::string::npos &&
                         l.text.size() > t.size() && l.text.compare(l.text.size() - t.size(), t.size(), t) == 0;
        }
        EXPECT_EQ(spotLines, 1u) << i;
        EXPECT_FLOAT_EQ(paramVar<float>("aecSpotEVminus"), c.spot) << i;
        EXPECT_FLOAT_EQ(paramVar<float>("oriEVminus"), c.ori) << i;
    }
}

// The last zoom ratio starts at 0 when the library loads: a first frame at zoom 0 is steady.
TEST_F(ProjectParams, ZoomSteadinessOf51327StartsFromZeroAtLoad) {
    // The last zoom ratio outlives the rig, and any earlier frame in this process may have changed
    // it. A process of its own gives the load-time value: 0 against 0 is no change, so the first
    // frame already counts 1.
    expectInOwnProcess([] {
        ProjectRig r("51327", "{}");
        r.init(0);
        r.frame();
        r.rig.input.mZoomRatio = 0.0f;
        runParams(r);
        return paramVar<int32_t>("zoomStableCount") == 1;
    });
}

TEST_F(ProjectParams, ZoomSteadinessAndBokehSupportOf51327) {
    ProjectRig r("51327", R"({"global": {"com.tavro.diz.tavro.bokeh.support": 1}})");
    r.init(0);
    // A jump first: the count starts from 0 whatever the process saw before.
    // A step of exactly 0.01 is not steady.
    const float zooms[] = {9.0f, 9.005f, 9.01f, 9.015f, 9.035f, 9.04f, 0.0f, 0.01f};
    // Each frame is compared with the one before, not with the start of the run: 9.015 is 0.015
    // away from 9.0, yet the count reaches 3 through steps of 0.005. The step of 0.02 to 9.035
    // resets it, and 9.04 starts again at 1.
    const int counts[] = {0, 1, 2, 3, 0, 1, 0, 0};
    for (size_t i = 0; i < std::size(zooms); ++i) {
        r.frame();
        r.rig.input.mZoomRatio = zooms[i];
        runParams(r);
        EXPECT_EQ(paramVar<int32_t>("zoomStableCount"), counts[i]) << i;
    }
    EXPECT_TRUE(paramVar<bool>("isSupportBokehHR"));
    // Its life cycle outlasts the frame's variables.
    r.frame();
    // runParams is not called for this frame, so whatever the lookup finds was stored during the
    // previous one.
    bool kept = false;
    EXPECT_TRUE(Tree::findValueByKeyInKeyValuePairTable<bool>("isSupportBokehHR", kept));
    EXPECT_TRUE(kept);
    // A configured 0 is no support; the property, read under the switch, decides then.
    struct Case {
        const char* tuning;
        bool propSwitch;
        const char* prop;
        bool support;
        bool noElements = false;  // the key is configured with no values: nothing non-zero
    };
    // Any non-zero property counts, as the "2" shows, and it can override a configured 0. With the
    // switch off the same property is ignored.
    const Case cases[] = {
        {R"({"global": {"com.tavro.diz.tavro.bokeh.support": 0}})", true, "", false},
        {R"({"global": {"com.tavro.diz.tavro.bokeh.support": 0}})", true, "1", true},
        {"{}", true, "2", true},
        {"{}", false, "1", false},
        {"{}", false, "", false, true},
    };
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        dizandroid::setProperty("persist.camera.diz.bokeh.HR.suport", c.prop);
        g_PropEnableFlag = c.propSwitch;
        ProjectRig q("51327", c.tuning);
        // Done after the rig has taken its tuning and before init and the frame, so the empty
        // entry is in place whichever of them reads the key.
        if (c.noElements) DIZJsonParser::setJsonNoElements("com.tavro.diz.tavro.bokeh.support");
        q.init(0);
        q.frame();
        runParams(q);
        EXPECT_EQ(paramVar<bool>("isSupportBokehHR"), c.support) << c.tuning << " '" << c.prop << "'";
    }
}

}  // namespace
