// The turbo-raw rule of the project preview decisions: the night limiter's delay pairs, the
// burst threshold by thermal level and the counter resets, the motion, portrait and 2x QBC
// switches.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "DizPreviewDecision51203.h"
#include "DizPreviewDecision51327.h"
#include "DizPreviewDecision51406.h"
#include "DizPreviewDecision51425.h"
#include "DizPreviewDecision51516.h"
#include "DizPreviewDecision53041.h"
#include "DizPreviewDecision52813.h"
#include "ProjectRig.h"
#include "dizandroid/PropertyTable.h"

namespace {

using Tree = DizPreviewDecisionTree;

class ProjectTurbo : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override {
        DIZJsonParser::clearJsonValues();
        Tree::resetProcessState();
    }
};

// Each pair key holds its own pair, so the limiter at a lux index between them shows which
// pair the rule took.
constexpr const char* kPairs = R"({
    "NORMAL_SCENE_NIGHT_DELAY_SWITCH": [100, 110],
    "NORMAL_SCENE_NIGHT_DELAY_SWITCH_LIVE": [200, 210],
    "MOTION_CAPMODE_NIGHT_DELAY_SWITCH": [300, 310],
    "PRESET_SCENE_FIREWORK_DELAY_SWITCH": [400, 410],
    "PRESET_SCENE_SPOTLIGHT_DELAY_SWITCH": [500, 510],
    "MOTION_SCENE_NIGHT_DELAY_SWITCH_SPOTLIGHT": [600, 610],
    "MOTION_SCENE_NIGHT_DELAY_SWITCH_SUNSET": [700, 710],
    "MOTION_SCENE_NIGHT_DELAY_SWITCH_FIREWORK": [800, 810]})";

constexpr const char* kPairsNoLive = R"({"NORMAL_SCENE_NIGHT_DELAY_SWITCH": [100, 110]})";

struct Switches {
    int nightSe, live, motion, preset;  // nightSe -1: "night_se_enable" absent
};

// The limiter of one frame at a lux index after a limiter that was on or off.
bool limiterAt(ProjectRig& r, int project, const Switches& s, int lux, bool wasOn) {
    if (s.nightSe < 0)
        r.frameParams.removeValue("night_se_enable");
    else
        r.frameParams.setValue("night_se_enable", std::to_string(s.nightSe));
    r.frameParams.setValue("livephoto_enable", std::to_string(s.live));
    r.frameParams.setValue("motion_capture_enable", std::to_string(project == 1 ? s.motion : 0));
    FrameMeta m;
    m.i32("com.tavro.asd.ui.value", {s.preset});
    r.frame(m);
    // 51327 takes the motion switch from the request, the others from the variable.
    r.set("motionCaptureEnable", project == 1 ? 0 : s.motion);
    r.set("fwkLuxIdx", lux);
    Tree::mCommonParam.prevTurboRawNightLimiter = wasOn;
    return r.askBool("turboRawNightLimiter");
}

// The pair the switches choose, by its first value: the one pair (low, low + 10) for which
// low + 5 is off after off and on after on, and low - 1 is on.
int chosenPair(ProjectRig& r, int project, const Switches& s) {
    for (int low : {100, 200, 300, 340, 400, 500, 600, 700, 800})
        if (!limiterAt(r, project, s, low + 5, false) && limiterAt(r, project, s, low + 5, true) &&
            limiterAt(r, project, s, low - 1, false))
            return low;
    return -1;
}

TEST_F(ProjectTurbo, NightDelayPairBySwitches) {
    struct Case {
        Switches s;
        const char* tuning;
        int pair[kProjects];  // 51203, 51327, 52813, 51406, 53041, 51425
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, kPairs, {100, 100, 100, 100, 100, 100}},
        {{0, 1, 0, 0}, kPairs, {200, 200, 200, 200, 200, 200}},
        {{1, 1, 0, 0}, kPairs, {100, 100, 100, 100, 100, 100}},
        {{-1, 1, 0, 0}, kPairs, {100, 100, 100, 100, 100, 100}},  // absent: night SE on
        {{0, 1, 1, 0}, kPairs, {300, 300, 300, 300, 300, 300}},
        {{1, 0, 0, 3}, kPairs, {100, 400, 800, 100, 800, 100}},
        {{1, 0, 0, 1}, kPairs, {100, 500, 600, 100, 600, 100}},
        {{1, 0, 0, 2}, kPairs, {100, 100, 700, 100, 700, 100}},
        // The preset before the live pair (52813, 53041) or after the motion pair (51327).
        {{0, 1, 0, 1}, kPairs, {200, 500, 200, 200, 200, 200}},
        {{1, 0, 1, 3}, kPairs, {300, 400, 300, 300, 300, 300}},
        // No live key: 51203 and 51327 read it in place of the normal pair, the others after it.
        {{0, 1, 0, 0}, kPairsNoLive, {340, 340, 100, 100, 100, 100}},
        {{1, 0, 0, 0}, "{}", {340, 340, 340, 340, 340, 340}},
    };
    for (int p = 0; p < kProjects; ++p) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            DIZJsonParser::clearJsonValues();
            ProjectRig r(kProjectCodes[p], c.tuning);
            r.init(0);
            EXPECT_EQ(chosenPair(r, p, c.s), c.pair[p]) << kProjectCodes[p] << " row " << i;
        }
    }
}

TEST_F(ProjectTurbo, ScenePresetLineOfThePresetProjects) {
    struct Case {
        const char* code;
        const char* line;  // the one line naming the preset; null: none
    };
    const Case cases[] = {{"52813", " preSet:2"}, {"53041", "normalNightLuxIndex: [700, 710], preSet:2"},
                          {"51406", nullptr}};
    for (const Case& c : cases) {
        ProjectRig r(c.code, kPairs);
        r.init(0);
        LogMasksOn masks;
        LogCapture cap;
        limiterAt(r, 3, {1, 0, 0, 2}, 705, false);
        std::vector<std::string> named;
        for (const LogLine& l : cap.take())
            if (l.text.find("preSet:") != std::string::npos) named.push_back(l.text);
        ASSERT_EQ(named.size(), c.line != nullptr ? 1u : 0u) << c.code;
        if (c.line != nullptr) EXPECT_NE(named[0].find(c.line), std::string::npos) << named[0];
    }
}

TEST_F(ProjectTurbo, PortraitTripleReplacesThePairInTheBokehModes) {
    // Only the first three values count: a longer list reads as its triple.
    const char* const tunings[] = {R"({"NORMAL_SCENE_NIGHT_DELAY_SWITCH": [100, 110],
                                       "MOTION_CAPMODE_NIGHT_DELAY_SWITCH": [300, 310],
                                       "PORTRAIT_TURBO_NIGHT_ENABLE": [1, 200, 250]})",
                                   R"({"NORMAL_SCENE_NIGHT_DELAY_SWITCH": [100, 110],
                                       "MOTION_CAPMODE_NIGHT_DELAY_SWITCH": [300, 310],
                                       "PORTRAIT_TURBO_NIGHT_ENABLE": [1, 200, 250, 900, 0]})"};
    struct Case {
        int mode;
        bool portrait;
        int lux;
        bool wasOn, limiter;
    };
    const Case cases[] = {{3, true, 200, false, true}, {3, true, 240, true, true}, {3, true, 240, false, false},
                          {2, true, 201, false, false}, {0, false, 105, true, true}, {0, false, 305, false, false}};
    for (const char* tuning : tunings) {
        for (int p = 0; p < kProjects; ++p) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(kProjectCodes[p]) + " mode " + std::to_string(c.mode) + " lux " +
                             std::to_string(c.lux) + " " + tuning);
                ProjectRig r(kProjectCodes[p], tuning);
                r.init(c.mode);
                const bool on = limiterAt(r, p, {1, 0, 1, 0}, c.lux, c.wasOn);
                // Asked after a sibling: the portrait switch is there now.
                bool portrait = !c.portrait;
                EXPECT_TRUE(r.ask("portraitTurboNightEnable", portrait));
                EXPECT_EQ(portrait, c.portrait);
                EXPECT_EQ(on, c.limiter);
            }
        }
    }
}

TEST_F(ProjectTurbo, UnregisteredSiblingsOnlyAfterARegisteredName) {
    // isNightMotionLimiter: registered by 51203, 51406, 53041 and 51425, computed unregistered by
    // 52813, absent in 51327; portraitTurboNightEnable registered by none.
    const bool registered[kProjects] = {true, false, false, true, true, true};
    const bool computed[kProjects] = {true, false, true, true, true, true};
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p], R"({"MOTION_CAPMODE_NIGHT_LUX_LIMIT": 50})");
        r.init(0);
        r.frame();
        r.set("fwkLuxIdx", 60);
        bool v = false;
        bool portrait = false;
        EXPECT_FALSE(r.ask("portraitTurboNightEnable", portrait)) << kProjectCodes[p];
        EXPECT_EQ(r.ask("isNightMotionLimiter", v), registered[p]) << kProjectCodes[p];
        r.askInt("turbohdrthreshold");
        EXPECT_EQ(r.ask("isNightMotionLimiter", v), computed[p]) << kProjectCodes[p];
        EXPECT_EQ(r.ask("qbc2xEnable", v), p == 1) << kProjectCodes[p];  // the 2x QBC switch: 51327 only
        if (computed[p]) EXPECT_TRUE(v) << kProjectCodes[p];
        EXPECT_TRUE(r.ask("portraitTurboNightEnable", portrait)) << kProjectCodes[p];
    }
}

TEST_F(ProjectTurbo, MoonLuxLimitOf52813) {
    const char* tuning = R"({"MOTION_CAPMODE_NIGHT_LUX_LIMIT": 50, "MOON_MOTION_CAPMODE_NIGHT_LUX_LIMIT": 80})";
    struct Case {
        int mode, icon;
        float zoom;
        bool limiter;
    };
    const Case cases[] = {{0, 29, 1.0f, false}, {0, 30, 9.9f, false}, {0, 30, 10.0f, true}, {0, 28, 1.0f, true},
                          {1, 29, 1.0f, true}, {2, 29, 1.0f, true}};
    // 51203 knows no moon limit: the plain limit in every row.
    for (const char* code : {"52813", "51203"}) {
        for (const Case& c : cases) {
            ProjectRig r(code, tuning);
            r.init(c.mode);
            r.frameParams.setValue("ASD_scene_icon", std::to_string(c.icon));
            r.frame();
            r.rig.input.mZoomRatio = c.zoom;
            r.set("fwkLuxIdx", 60);
            r.askInt("turbohdrthreshold");
            EXPECT_EQ(r.askBool("isNightMotionLimiter"), std::string(code) == "51203" || c.limiter)
                << code << " " << c.mode << " " << c.icon << " " << c.zoom;
        }
    }
}

// Without the tuning value the limit is 0: any lux index above it limits.
TEST_F(ProjectTurbo, NightMotionLimitWithoutTuning) {
    for (const auto& [lux, limiter] : {std::pair{1, true}, std::pair{0, false}}) {
        ProjectRig r("51203", "{}");
        r.init(0);
        r.frame();
        r.set("fwkLuxIdx", lux);
        EXPECT_EQ(r.askBool("isNightMotionLimiter"), limiter) << lux;
    }
}

// "com.tavro.DolExposureInfo": six float gains, then the long, middle and short exposure (ns).
std::vector<uint8_t> dolExposure(uint64_t longNs, uint64_t shortNs) {
    std::vector<uint8_t> b(48, 0);
    const uint64_t times[3] = {longNs, 0, shortNs};
    std::memcpy(b.data() + 24, times, sizeof times);
    return b;
}

TEST_F(ProjectTurbo, QbcSwitchOf51327) {
    const char* both = R"({"2XLBMF_QBC_LUX_SWITCH": [340, 350], "2XLBMF_QBC_SENSITIVITY_SWITCH": [1000, 2000]})";
    const char* isoOnly = R"({"2XLBMF_QBC_SENSITIVITY_SWITCH": [1000, 2000]})";
    struct Case {
        const char* tuning;
        int mode, lux;
        float drc, shortGain;
        uint64_t longNs, shortNs;
        bool wasOn, qbc;
    };
    const Case cases[] = {
        // Sensitivity = DRC gain x short gain x short exposure in ms (the long one when zero).
        {both, 0, 300, 2.0f, 5.0f, 0, 100000000, false, true},      // 1000
        {both, 0, 300, 2.0f, 5.1f, 0, 100000000, false, false},     // 1020 > 1000
        {both, 0, 300, 2.0f, 5.1f, 0, 100000000, true, true},       // <= 2000 while on
        {both, 0, 300, 2.0f, 5.0f, 100000000, 0, false, true},      // the long exposure
        {both, 0, 345, 2.0f, 1.0f, 0, 100000000, false, false},     // lux above 340 while off
        {both, 0, 345, 2.0f, 1.0f, 0, 100000000, true, true},
        {both, 1, 300, 2.0f, 1.0f, 0, 100000000, false, false},     // not rear normal
        {isoOnly, 0, 300, 2.0f, 1.0f, 0, 100000000, false, false},  // no lux pair
        {"{}", 0, 300, 2.0f, 1.0f, 0, 100000000, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        DIZJsonParser::clearJsonValues();
        ProjectRig r("51327", c.tuning);
        r.init(c.mode);
        FrameMeta m;
        m.f32("com.qti.stats_control.drc_gain", {c.drc})
            .f32("com.qti.stats_control.aec_short_gain", {c.shortGain})
            .bytes("com.tavro.DolExposureInfo", dolExposure(c.longNs, c.shortNs));
        r.frame(m);
        r.set("fwkLuxIdx", c.lux);
        Tree::mCommonParam.prevQbc2xEnable = c.wasOn;
        LogMasksOn masks;
        LogCapture cap;
        EXPECT_EQ(r.askBool("qbc2xEnable"), c.qbc) << "row " << i;
        const std::vector<LogLine> lines = cap.take();
        const bool rear = c.mode == 0, luxKey = c.tuning == both, isoKey = c.tuning != std::string("{}");
        const bool luxOk = c.lux <= (c.wasOn ? 350 : 340);
        EXPECT_EQ(linesAt(lines, "DEBUG", std::string("qbc2xEnbale: ") + (luxOk ? "1" : "0") + ", lux: " + std::to_string(c.lux) +
                                              ", switch: [340/350]"),
                  rear && luxKey ? 1u : 0u)
            << "row " << i;
        float e = static_cast<float>(c.shortNs) / 1000000.0f;
        if (static_cast<double>(e) < 0.00001) e = static_cast<float>(c.longNs) / 1000000.0f;
        char iso[96];
        std::snprintf(iso, sizeof iso, "qbc2xEnbale: %d, iso: %f, switch: [1000/2000]", c.qbc ? 1 : 0,
                      static_cast<double>(c.drc * c.shortGain * e));
        EXPECT_EQ(linesAt(lines, "DEBUG", iso), rear && isoKey ? 1u : 0u) << "row " << i << " " << iso;
        EXPECT_EQ(Tree::mCommonParam.prevQbc2xEnable, c.qbc) << "row " << i;
    }
}

TEST_F(ProjectTurbo, BurstThresholdAndCounterResets) {
    // The tables are the classes' statics for the process: put them back afterwards.
    int32_t* tables[kProjects] = {DizPreviewDecision51203::mBurstThermalThreshold,
                                  DizPreviewDecision51327::mBurstThermalThreshold,
                                  DizPreviewDecision52813::mBurstThermalThreshold,
                                  DizPreviewDecision51406::mBurstThermalThreshold,
                                  DizPreviewDecision53041::mBurstThermalThreshold,
                                  DizPreviewDecision51425::mBurstThermalThreshold};
    int32_t saved[kProjects][dizproject::kThermalEntries];
    for (int p = 0; p < kProjects; ++p) std::memcpy(saved[p], tables[p], sizeof saved[p]);
    struct Case {
        const char* tuning;
        int thermal, lastThermal, turboCount, burstCount;
        int threshold, turboAfter, burstAfter, reset;
        const char* fastBurst = nullptr;   // "persist.camera.turboraw.fastmode.burstnum"
        const char* superNight = nullptr;  // "persist.camera.rearnormal.superNightThreshold"
    };
    const Case cases[] = {
        {"{}", 3, 3, 12, 7, 15, 0, 7, 1},
        {"{}", 7, 7, 12, 7, 9, 12, 7, 0},
        // A rise by one step with the count at the threshold resets it; a rise by two does not.
        {"{}", 8, 7, 15, 7, 9, 0, 7, 1},
        {"{}", 8, 6, 15, 7, 9, 15, 7, 0},
        // Past the super-night threshold the burst counter goes, the turbo-raw count stays.
        {"{}", 5, 5, 60, 7, 15, 60, 0, 0},
        {"{}", 5, 5, 50, 7, 15, 50, 7, 0},
        {"{}", 5, 5, 51, 7, 15, 51, 0, 0},
        // Level 4 is no low level: nothing reset.
        {"{}", 4, 4, 12, 7, 15, 12, 7, 0},
        // Thermal levels off the table's ends take its end entries.
        {"{}", 25, 30, 0, 0, 0, 0, 0, 0},
        {"{}", -7, -7, 0, 0, 15, 0, 0, 1},
        // Three configured values change the first three entries only; 23 values are refused.
        {R"({"com.tavro.diz.params.turboraw.thermallevel": [4, 5, 6]})", 1, 1, 0, 0, 6, 0, 0, 1},
        {R"({"com.tavro.diz.params.turboraw.thermallevel": [4, 5, 6]})", 2, 2, 0, 0, 15, 0, 0, 1},
        {R"({"com.tavro.diz.params.turboraw.thermallevel": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
             1, 1, 1, 1, 1, 1]})", 8, 8, 0, 0, 9, 0, 0, 0},
        // The fast-mode burst number replaces the table's entry unless it is negative.
        {"{}", 7, 7, 12, 7, 4, 12, 7, 0, "4"},
        {"{}", 8, 7, 4, 7, 4, 0, 7, 1, "4"},
        {"{}", 7, 7, 12, 7, 9, 12, 7, 0, "-1"},
        {"{}", 7, 7, 12, 7, 0, 12, 7, 0, "0"},
        // The super-night threshold property replaces 50.
        {"{}", 5, 5, 60, 7, 15, 60, 7, 0, nullptr, "70"},
        {"{}", 5, 5, 45, 7, 15, 45, 0, 0, nullptr, "40"},
        // A rise by one step still resets the burst counter past the super-night threshold.
        {"{}", 5, 4, 60, 7, 100, 60, 0, 0, "100"},
        // Levels far apart are no rise by one step, even where the difference leaves the int range.
        {"{}", std::numeric_limits<int>::max(), -2, 60, 7, 0, 60, 7, 0},
    };
    for (int p = 0; p < kProjects; ++p) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            DIZJsonParser::clearJsonValues();
            dizandroid::clearProperties();
            g_PropEnableFlag = c.fastBurst != nullptr || c.superNight != nullptr;
            if (c.fastBurst != nullptr) dizandroid::setProperty("persist.camera.turboraw.fastmode.burstnum", c.fastBurst);
            if (c.superNight != nullptr) dizandroid::setProperty("persist.camera.rearnormal.superNightThreshold", c.superNight);
            ProjectRig r(kProjectCodes[p], c.tuning);
            r.init(0);
            r.frame();
            r.set("thermalLevel", c.thermal);
            Tree::mLastThermalLevel.store(c.lastThermal);
            Tree::mTurboRawBurstCaptureNums.store(c.turboCount);
            Tree::mBurstCaptureNums.store(c.burstCount);
            Tree::mCommonParam.prevTurboRawCntCounterReset = 0;
            const std::string at = std::string(kProjectCodes[p]) + " row " + std::to_string(i);
            LogMasksOn masks;
            LogCapture cap;
            g_debugPreviewDecisionJsonTreeMode = 1;  // the verbose reset line
            EXPECT_EQ(r.askInt("turbohdrthreshold"), c.threshold) << at;
            g_debugPreviewDecisionJsonTreeMode = 0;
            const std::vector<LogLine> lines = cap.take();
            const std::string code = kProjectCodes[p];
            const bool tableRead = std::string(c.tuning).find("[4, 5, 6]") != std::string::npos;
            EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.diz.params.turboraw.thermallevel not found or invalied"), tableRead ? 0u : 1u)
                << at;
            const bool fromTable = c.fastBurst == nullptr || std::atoi(c.fastBurst) < 0;
            EXPECT_EQ(linesAt(lines, "INFO", "set turbohdrthreshold :" + std::to_string(c.threshold) +
                                                 " thermalLevel: " + std::to_string(c.thermal)),
                      fromTable && code != "51327" ? 1u : 0u)
                << at;
            EXPECT_EQ(linesAt(lines, "INFO", "reset sBurstCaptureNums while thermalLevel:" + std::to_string(c.thermal) + " < 4"),
                      c.thermal < 4 ? 1u : 0u)
                << at;
            EXPECT_EQ(linesAt(lines, "INFO", "reset mBurstCaptureNums while 'thermalLevel - sLastThermalLevel <= 1"),
                      c.burstAfter != c.burstCount ? 1u : 0u)
                << at;
            const bool risen = (c.thermal < 4 ? 0 : c.turboCount) >= c.threshold && int64_t{c.thermal} - c.lastThermal == 1;
            EXPECT_EQ(linesAt(lines, "INFO", "reset TurboRawBurstCaptureNums while 'thermalLevel:" + std::to_string(c.thermal) +
                                                 " - sLastThermalLevel:" + std::to_string(c.lastThermal) + " <= 1"),
                      risen ? 1u : 0u)
                << at;
            if (code == "51203")
                EXPECT_EQ(linesAt(lines, "DEBUG", "fwkLuxIdx: 0, normalNightLuxIndex: [340, 350]"), 1u) << at;
            EXPECT_EQ(Tree::mTurboRawBurstCaptureNums.load(), c.turboAfter) << at;
            EXPECT_EQ(Tree::mBurstCaptureNums.load(), c.burstAfter) << at;
            EXPECT_EQ(r.askInt("turboRawBurstCaptureNums"), c.turboAfter) << at;
            EXPECT_EQ(r.askInt("burstCaptureNums"), c.burstAfter) << at;
            EXPECT_EQ(Tree::mInt32Var.find("turboRawCntCounterReset")->value, c.reset) << at;
            EXPECT_EQ(Tree::mCommonParam.prevTurboRawCntCounterReset, c.reset) << at;
        }
        // Each class refills its own table: those of the classes still to run are as loaded.
        for (int q = p + 1; q < kProjects; ++q)
            EXPECT_EQ(std::memcmp(tables[q], saved[q], sizeof saved[q]), 0)
                << kProjectCodes[p] << " changed " << kProjectCodes[q];
    }
    for (int p = 0; p < kProjects; ++p) std::memcpy(tables[p], saved[p], sizeof saved[p]);
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

TEST_F(ProjectTurbo, NightPairAndThermalTableOf51516) {
    // No scene presets; the live pair in place of the normal one, as 51203 reads it.
    struct Pair {
        Switches s;
        const char* tuning;
        int pair;
    };
    const Pair pairs[] = {{{1, 0, 0, 3}, kPairs, 100}, {{0, 1, 0, 1}, kPairs, 200},  {{0, 1, 1, 0}, kPairs, 300},
                          {{0, 1, 0, 0}, kPairsNoLive, 340}, {{1, 0, 0, 0}, "{}", 340}};
    for (size_t i = 0; i < std::size(pairs); ++i) {
        DIZJsonParser::clearJsonValues();
        ProjectRig r("51516", pairs[i].tuning);
        r.init(0);
        EXPECT_EQ(chosenPair(r, 0, pairs[i].s), pairs[i].pair) << i;
    }
    int32_t saved[dizproject::kThermalEntries];
    std::memcpy(saved, DizPreviewDecision51516::mBurstThermalThreshold, sizeof saved);
    std::string all22 = "[", all23;
    for (int i = 0; i < 22; ++i) all22 += std::to_string(30 + i) + (i < 21 ? ", " : "");
    all23 = all22 + ", 99]";
    all22 += "]";
    struct Level {
        std::string entry;  // "" none
        int thermal, threshold;
    };
    const Level levels[] = {{"", -1, 15}, {"", 12, -1}, {"", 20, 0}, {all23, 12, -1}, {all22, 12, 43}, {all22, -1, 30}};
    for (const Level& l : levels) {
        DIZJsonParser::clearJsonValues();
        ProjectRig r("51516", l.entry.empty() ? "{}"
                                              : R"({"com.tavro.diz.params.turboraw.thermallevel": )" + l.entry + "}");
        r.init(0);
        r.frame();
        r.set("thermalLevel", l.thermal);
        EXPECT_EQ(r.askInt("turbohdrthreshold"), l.threshold) << l.entry << " " << l.thermal;
    }
    std::memcpy(DizPreviewDecision51516::mBurstThermalThreshold, saved, sizeof saved);
}

}  // namespace
