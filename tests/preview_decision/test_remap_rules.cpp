// The capture remap by thermal level, bursts and memory, the tripod and 2-DOL tests, and the HR plans.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DizPreviewDecision.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewStatics.h"
#include "dizandroid/PropertyTable.h"
#include "cap_rules_fixture.h"
#include "preview_fixture.h"

namespace {

// Calls the capture-mode rule operations directly on the fixture's record md, without running
// frames, and reads the outcome from md, the static burst counters and the captured log.
// captureRemapDecision decides whether a turbo-raw capture drops to MFNR or to a single frame, and
// the plan operations consult it before they set their own type. Rows share static counters and
// settings, so each one starts with SetUp and resetDizPreviewStatics and only then writes its
// inputs. Inputs given by name, as frame parameters or properties, are cleared separately.
constexpr int kAbsent = -100;     // no "thermal_level"
constexpr int kSameLevel = -101;  // the last thermal level is the row's

// The turbo-raw remap by thermal level and burst count, and by memory.
TEST_F(CapRules, CaptureRemap) {
    // The first six numbers are inputs and the next five the expected outcome; a row without a
    // remap expects scene 34, which is set before the call, and type 0. The members with defaults
    // are mostly further inputs, placed last so that a row can leave them out.
    struct Row {
        const char* what;
        int thermal, burst, mfnrBurst, platform, mode, turboInFlight;
        int remapped, cause, scene, type;
        int burstAfter;
        std::vector<std::string> lines;  // info lines besides the low-light one
        const char* mfnrLimit = nullptr;  // "persist.camera.mfnr.fastmode.burstnum"
        bool props = true;                // properties may be read
        const char* memory = "8000000000";  // "total_memory", nullptr: absent
        int lastThermal = kSameLevel;       // sLastThermalLevel
        const char* burstLimit = nullptr;   // "persist.camera.turboraw.fastmode.burstnum"
    };
    const char* const reset = "reset sBurstCaptureNums while thermalLevel:-1 < 4";
    // Cause 1 is the burst test; cause 2 is the memory test, which capture modes 4 and 5 take
    // instead. A count equal to its limit already remaps, as 6 bursts do at a limit of 6. MFNR is
    // type 3, in scene 2 on platform 2 and scene 9 on platform 1, while the single frame is type 1
    // in scene 0. The memory test needs three turbo captures and a total of at most 9999999999, so
    // an absent total, read as -1, passes.
    const std::vector<Row> rows = {
        {"thermal 10, 6 bursts: MFNR", 10, 6, 0, 2, 0, 0, 1, 1, 2, 3, 6, {"sBurstCaptureNums: 6 > 6, switch MFNR"}},
        {"platform 1", 10, 6, 0, 1, 0, 0, 1, 1, 9, 3, 6, {"sBurstCaptureNums: 6 > 6, switch MFNR"}},
        {"platform 1, 50 MFNR bursts: single frame", 10, 6, 50, 1, 0, 0, 1, 1, 0, 1, 6,
         {"sMFNRBurstCaptureNums: 50 > 50, switch single frame"}},
        {"platform 1, 20 MFNR bursts at a debug limit of 20", 10, 6, 20, 1, 0, 0, 1, 1, 0, 1, 6,
         {"sMFNRBurstCaptureNums: 20 > 20, switch single frame"}, "20"},
        {"platform 1, 20 MFNR bursts, the debug limit unread", 10, 6, 20, 1, 0, 0, 1, 1, 9, 3, 6,
         {"sBurstCaptureNums: 6 > 6, switch MFNR"}, "20", false},
        {"thermal 3 resets the bursts", 3, 20, 0, 1, 0, 0, 0, 0, 34, 0, 0,
         {"reset sBurstCaptureNums while thermalLevel:3 < 4"}},
        {"thermal 12: limit -1", 12, 0, 0, 1, 0, 0, 1, 1, 9, 3, 0, {"sBurstCaptureNums: 0 > -1, switch MFNR"}},
        {"thermal 25 takes level 20's limit", 25, 0, 0, 1, 0, 0, 1, 1, 9, 3, 0, {"sBurstCaptureNums: 0 > 0, switch MFNR"}},
        {"night mode: memory and three turbo captures", -1, 30, 0, 1, 4, 3, 1, 2, 9, 3, 0,
         {reset, "totalMemory: 8000000000, mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR]: 3 > 3, switch MFNR"}},
        {"night mode, two turbo captures", -1, 30, 0, 1, 4, 2, 0, 0, 34, 0, 0, {reset}},
        {"night mode 5 over the burst limit: the memory remap", 10, 30, 0, 1, 5, 3, 1, 2, 9, 3, 30,
         {"totalMemory: 8000000000, mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR]: 3 > 3, switch MFNR"}},
        {"night mode, memory at its bound", -1, 30, 0, 1, 4, 3, 1, 2, 9, 3, 0,
         {reset, "totalMemory: 9999999999, mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR]: 3 > 3, switch MFNR"}, nullptr, true,
         "9999999999"},
        {"thermal 4 keeps the bursts", 4, 20, 0, 1, 0, 0, 1, 1, 9, 3, 20, {"sBurstCaptureNums: 20 > 15, switch MFNR"}},
        {"bokeh mode 2 stays MFNR at 50 MFNR bursts", 10, 6, 50, 1, 2, 0, 1, 1, 9, 3, 6,
         {"sBurstCaptureNums: 6 > 6, switch MFNR"}},
        {"50 MFNR bursts, properties unread", 10, 6, 50, 1, 0, 0, 1, 1, 0, 1, 6,
         {"sMFNRBurstCaptureNums: 50 > 50, switch single frame"}, nullptr, false},
        {"thermal 12 a level above the last: the bursts reset, then MFNR", 12, 5, 0, 2, 0, 0, 1, 1, 2, 3, 0,
         {"reset sBurstCaptureNums while 'thermalLevel:12 - sLastThermalLevel:11 <= 1",
          "sBurstCaptureNums: 0 > -1, switch MFNR"},
         nullptr, true, "8000000000", 11},
        {"night mode 4, thermal 12 a level above the last: the reset stays marked", 12, 5, 0, 2, 4, 0, 0, 0, 34, 0, 0,
         {"reset sBurstCaptureNums while 'thermalLevel:12 - sLastThermalLevel:11 <= 1"}, nullptr, true, "8000000000", 11},
        {"thermal 12 two levels above the last: no reset", 12, 5, 0, 2, 0, 0, 1, 1, 2, 3, 5,
         {"sBurstCaptureNums: 5 > -1, switch MFNR"}, nullptr, true, "8000000000", 10},
        {"thermal 12 far above the lowest last level: no reset", 12, 5, 0, 2, 0, 0, 1, 1, 2, 3, 5,
         {"sBurstCaptureNums: 5 > -1, switch MFNR"}, nullptr, true, "8000000000", std::numeric_limits<int>::min()},
        {"a burst property of 0 is the limit, not the level's", 3, 0, 0, 2, 0, 0, 1, 1, 2, 3, 0,
         {"sBurstCaptureNums: 0 > 0, switch MFNR"}, nullptr, true, "8000000000", kSameLevel, "0"},
        {"no thermal level reads -1", kAbsent, 30, 0, 1, 0, 0, 0, 0, 34, 0, 0, {reset}},
        {"night mode 4 over the burst limit: the memory remap", 10, 30, 0, 1, 4, 3, 1, 2, 9, 3, 30,
         {"totalMemory: 8000000000, mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR]: 3 > 3, switch MFNR"}},
        {"night mode, memory past its bound", -1, 30, 0, 1, 4, 3, 0, 0, 34, 0, 0, {reset}, nullptr, true,
         "10000000000"},
        {"night mode, no total memory: -1 passes", -1, 30, 0, 1, 4, 3, 1, 2, 9, 3, 0,
         {reset, "totalMemory: -1, mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR]: 3 > 3, switch MFNR"}, nullptr, true, nullptr},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        android::setPlatform(r.platform);
        if (r.thermal != kAbsent) frameParams.setValue("thermal_level", std::to_string(r.thermal));
        // These sizes exceed 2147483647, the largest 32-bit int, so the parameter has to be read
        // into a wider type for the bound to work.
        if (r.memory != nullptr) frameParams.setValue("total_memory", r.memory);
        DizPreviewDecision::sBurstCaptureNums.store(r.burst);
        DizPreviewDecision::sMFNRBurstCaptureNums.store(r.mfnrBurst);
        // Equal levels keep the one-step reset out of rows that do not test it. For the absent
        // level the last one becomes -100, 99 below the -1 that is read, so it stays out there
        // too. The row with the lowest int as last level needs a comparison that does not
        // overflow: 12 minus that value does not fit an int, and a wrapped negative result would
        // look like a step of at most one.
        DizPreviewDecision::sLastThermalLevel.store(r.lastThermal == kSameLevel ? r.thermal : r.lastThermal);
        DizPreviewDecision::mAlgoFlagCnt[65].store(r.turboInFlight);
        md.inputParam.captureMode = r.mode;
        // The starting values differ from what a remap writes: scene 34, sensor mode 3 and bracket
        // 99 against scene 0, 2 or 9, sensor mode 2 and bracket 0. A missing or surplus write
        // therefore shows.
        tr().decisionSceneMode = 34;
        tr().sensorMode = 3;
        tr().sensorModeList[0] = 3;  // pipeline index 0
        tr().bracketMode = 99;
        // With this flag off the burst properties have no effect. That is why 20 MFNR bursts stay
        // MFNR although the property says 20: the limit is then 50.
        g_PropEnableFlag = r.props;
        if (r.mfnrLimit != nullptr) dizandroid::setProperty("persist.camera.mfnr.fastmode.burstnum", r.mfnrLimit);
        if (r.burstLimit != nullptr) dizandroid::setProperty("persist.camera.turboraw.fastmode.burstnum", r.burstLimit);
        DizCapMode rule;
        log->take();
        rule.captureRemapDecision(md);
        dizandroid::setProperty("persist.camera.mfnr.fastmode.burstnum", "");
        dizandroid::setProperty("persist.camera.turboraw.fastmode.burstnum", "");
        // Removed by name, so that a row which leaves a parameter out cannot read the value of the
        // row before.
        frameParams.removeValue("thermal_level");
        frameParams.removeValue("total_memory");
        g_PropEnableFlag = false;
        const std::vector<LogLine> lines = log->take();
        EXPECT_EQ(linesAt(lines, "INFO", "isRemapLowLight: 0, isoThreshold: 6400"), 1u) << r.what;
        for (const std::string& l : r.lines) EXPECT_EQ(linesAt(lines, "INFO", l), 1u) << r.what << ": " << l;
        // A remap logs this line twice, once for sensorMode and once for the list entry of the
        // current pipeline, because both start at 3 here.
        EXPECT_EQ(linesAt(lines, "INFO", "isRemapped: 1, switch DIZ_SENSOR_MODE_2DOL to DIZ_SENSOR_MODE_1DOL"),
                  r.remapped ? 2u : 0u)
            << r.what;
        EXPECT_EQ(tr().sensorModeList[0], r.remapped ? 2 : 3) << r.what;
        // A remap sets its own type and clears the counter-reset mark that a reset set.
        EXPECT_EQ(md.remapping.remapType, r.remapped ? r.type : 0) << r.what;
        EXPECT_EQ(bracket(), r.remapped ? 0 : 99) << r.what;
        // The cold reset and the one-step reset share this opening, so either of them counts.
        const bool reset = linesAt(lines, "INFO", "reset sBurstCaptureNums while ", false) != 0;
        // The mark survives only without a remap. At level 12 after level 11 both capture modes
        // reset the count to 0; mode 0 then remaps, as 0 is over the limit of -1, and clears the
        // mark, while mode 4 skips the burst test and keeps it.
        EXPECT_EQ(md.remapping.turboRawCntCounterReset, reset && !r.remapped ? 1 : 0) << r.what;
        EXPECT_EQ(md.remapping.isRemapped, r.remapped) << r.what;
        EXPECT_EQ(md.remapping.remapCause, r.cause) << r.what;
        EXPECT_EQ(scene(), r.scene) << r.what;
        EXPECT_EQ(type(), r.type) << r.what;
        EXPECT_EQ(DizPreviewDecision::sBurstCaptureNums.load(), r.burstAfter) << r.what;
        EXPECT_EQ(tr().sensorMode, r.remapped ? 2 : 3) << r.what;  // 2-DOL becomes 1-DOL when remapped
        if (r.remapped && r.type == 1) EXPECT_EQ(md.remapping.originalType, 3) << r.what;  // the single frame
    }
    // A level below -1 takes level -1's limit (here -1: always remapped; level 0's stays 15).
    SetUp();
    resetDizPreviewStatics();
    // Entry 0 belongs to level -1. Level -2 is cold, so the count is reset to 0, and only a limit
    // of 0 or less can still remap. Level 0's limit of 15 would not, which proves that entry 0 was
    // used.
    gDizPd.settings.sBurstThermalThreshold[0] = -1;
    frameParams.setValue("thermal_level", "-2");
    log->take();
    DizCapMode().captureRemapDecision(md);
    EXPECT_EQ(md.remapping.isRemapped, 1);
    EXPECT_EQ(linesAt(log->take(), "INFO", "sBurstCaptureNums: 0 > -1, switch MFNR"), 1u);
    frameParams.removeValue("thermal_level");
    // The low-light bracket of an MFNR remap: ISO above the threshold in capture modes 0 and 1.
    const struct {
        int iso, mode, bracket;
    } lowLight[] = {{6401, 0, 4}, {6400, 0, 0}, {6401, 1, 4}, {6401, 2, 0}};
    for (const auto& l : lowLight) {
        SetUp();
        resetDizPreviewStatics();
        frameParams.setValue("thermal_level", "12");  // limit -1: always remapped
        frameParams.setValue("is_remap_low_light", "1");
        // The comparison is strict: 6400 equals the threshold and leaves bracket 0, and 6401 is
        // the first value to give bracket 4.
        pm().currentIso = l.iso;
        md.inputParam.captureMode = l.mode;
        DizCapMode rule;
        log->take();
        rule.captureRemapDecision(md);
        EXPECT_EQ(linesAt(log->take(), "INFO", "isRemapLowLight: 1, isoThreshold: 6400"), 1u);
        EXPECT_EQ(bracket(), l.bracket) << l.iso << " mode " << l.mode;
        frameParams.removeValue("is_remap_low_light");
    }
    // So does the list entry of the current pipeline (0 to 4); before any pipeline (-1) none.
    for (int pipelineIndex : {-1, 2, 4, 5}) {
        SetUp();
        resetDizPreviewStatics();
        frameParams.setValue("thermal_level", "12");
        // With 3 in every entry, a write to a neighbouring entry, or one made for index -1 or 5,
        // shows in the loop at the end.
        for (int& m : tr().sensorModeList) m = 3;
        pm().pipelineIndex = pipelineIndex;
        DizCapMode rule;
        log->take();
        rule.captureRemapDecision(md);
        ASSERT_EQ(md.remapping.isRemapped, 1);
        // At most one line here, unlike the two in the table above, since sensorMode itself is not
        // set to 3 and only the list entry can switch.
        EXPECT_EQ(linesAt(log->take(), "INFO", "isRemapped: 1, switch DIZ_SENSOR_MODE_2DOL to DIZ_SENSOR_MODE_1DOL"),
                  pipelineIndex == 2 || pipelineIndex == 4 ? 1u : 0u)
            << pipelineIndex;
        for (int i = 0; i < static_cast<int>(std::size(tr().sensorModeList)); ++i)
            EXPECT_EQ(tr().sensorModeList[i], i == pipelineIndex && i <= 4 ? 2 : 3) << pipelineIndex << " entry " << i;
    }
    // One level hotter than the last capture, at the limit (3 for level 11, 0 for 20): both
    // counters restart, below the high level only; two levels hotter or the same level: no restart.
    const struct {
        int thermal, last;
        bool restart;
    } jumps[] = {{11, 10, true}, {11, 9, false}, {11, 11, false}, {20, 19, false}};
    for (const auto& j : jumps) {
        SetUp();
        resetDizPreviewStatics();
        frameParams.setValue("thermal_level", std::to_string(j.thermal));
        // Three bursts reach the limit at both levels, so only a restart can prevent the remap.
        // From 10 to 11 the step is 1, the count drops to 0 and 0 is under 3; from 9 the step is
        // 2, the count stays 3 and the capture is remapped.
        DizPreviewDecision::sBurstCaptureNums.store(3);
        DizPreviewDecision::sTotalBurstCaptureNums.store(7);
        DizPreviewDecision::sLastThermalLevel.store(j.last);
        DizCapMode rule;
        log->take();
        rule.captureRemapDecision(md);
        EXPECT_EQ(DizPreviewDecision::sTotalBurstCaptureNums.load(), j.restart ? 0 : 7) << j.thermal << "/" << j.last;
        EXPECT_EQ(md.remapping.isRemapped, j.restart ? 0 : 1) << j.thermal << "/" << j.last;
        const std::vector<LogLine> lines = log->take();
        EXPECT_EQ(linesAt(lines, "INFO", "reset sBurstCaptureNums while 'thermalLevel:11 - sLastThermalLevel:10 <= 1"),
                  j.restart ? 1u : 0u);
        // The one-step message has a quote before thermalLevel and the cold one has none, so the
        // two counts do not overlap.
        EXPECT_EQ(linesAt(lines, "INFO", "reset sBurstCaptureNums while 'thermalLevel:", false), j.restart ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "reset sBurstCaptureNums while thermalLevel:", false), 0u);
    }
    // Before any initialisation the last level is -1, so level 0 is one above it (the low level
    // lowered to 0 keeps level 0 out of the cold reset).
    SetUp();
    resetDizPreviewStatics();
    gDizPd.tuning.sRemapLowTempLevel = 0;
    frameParams.setValue("thermal_level", "0");
    // sLastThermalLevel is not stored in this case, so the call sees the -1 that the reset of the
    // statics left. Level 0 is not below the lowered level 0, which rules out the cold reset, and
    // 0 - (-1) = 1 triggers the one-step reset, which clears both counters.
    DizPreviewDecision::sBurstCaptureNums.store(15);
    DizPreviewDecision::sTotalBurstCaptureNums.store(7);
    log->take();
    DizCapMode().captureRemapDecision(md);
    EXPECT_EQ(DizPreviewDecision::sTotalBurstCaptureNums.load(), 0);
    EXPECT_EQ(linesAt(log->take(), "INFO", "reset sBurstCaptureNums while 'thermalLevel:0 - sLastThermalLevel:-1 <= 1"),
              1u);
    frameParams.removeValue("thermal_level");
}

// The tripod test with automatic tripod detection, and the 2-DOL support with its debug switch.
TEST_F(CapRules, TripodStateAndTwoDolSupport) {
    // An enabled tripod decides alone, as the last row shows. Otherwise automatic detection must
    // be on, and the capture mode picks the evidence: ais_bracket 7 in mode 0, or
    // aishutExistMotion 5 in mode 4. Mode 3 refuses even with both present.
    const struct {
        int tripod;
        bool autoTripod;
        int mode;
        const char* aisBracket;  // nullptr: absent
        int aishut;
        bool want;
    } tripods[] = {
        {0, true, 0, "7", 0, true},   {0, true, 4, nullptr, 5, true}, {0, true, 3, "7", 5, false},
        {0, false, 0, "7", 5, false}, {0, true, 0, "6", 0, false},    {0, true, 4, nullptr, 4, false},
        {1, false, 3, nullptr, 0, true},
    };
    for (const auto& t : tripods) {
        SetUp();
        resetDizPreviewStatics();
        md.inputParam.tripodEnable = t.tripod;
        gDizPd.tuning.sTRSupportAutoNightTripodMode = t.autoTripod;
        md.inputParam.captureMode = t.mode;
        if (t.aisBracket != nullptr) frameParams.setValue("ais_bracket", t.aisBracket);
        pm().aishutExistMotion = t.aishut;
        DizCapMode rule;
        EXPECT_EQ(rule.isTripodModeState(md), t.want)
            << t.mode << " " << (t.aisBracket != nullptr ? t.aisBracket : "-") << " " << t.aishut;
        frameParams.removeValue("ais_bracket");
    }
    // Each row starts from a state that passes, and change then breaks at most one condition, so a
    // false result points to that condition.
    struct Dol {
        const char* what;
        Prep change;
        bool want;
        const char* debug = nullptr;  // "persist.camera.turboraw.2DolEnable.debug" with the debug switch on
        bool turboRaw = true;          // false: turbo raw left at its value at load
    };
    const std::vector<Dol> dols = {
        {"all conditions", [](DizMetadataDecision&) {}, true},
        {"capture mode 1", [](DizMetadataDecision& m) { m.inputParam.captureMode = 1; }, false},
        {"high picture size", [](DizMetadataDecision& m) { m.inputParam.highPicSizeEnable = 1; }, false},
        {"DOL state 1", [](DizMetadataDecision& m) { m.parserMetadata.aecDolState = 1; }, false},
        {"HDR mode off", [](DizMetadataDecision& m) { m.parserMetadata.isHDRmode = 0; }, false},
        {"no 2-DOL support named", [](DizMetadataDecision& m) { m.inputParam.paramsHolder->removeValue("is_support_2dol"); },
         false},
        {"debug 1 without the HDR mode", [](DizMetadataDecision& m) { m.parserMetadata.isHDRmode = 0; }, true, "1"},
        {"debug 2", [](DizMetadataDecision&) {}, false, "2"},
        {"turbo raw not possible before init", [](DizMetadataDecision&) {}, false, nullptr, false},
        {"debug 1 before init", [](DizMetadataDecision&) {}, true, "1", false},
    };
    for (const Dol& d : dols) {
        SetUp();
        resetDizPreviewStatics();
        if (d.turboRaw) gDizPd.settings.sIsSupportTurboRaw = true;
        frameParams.setValue("is_support_2dol", "1");
        pm().aecDolState = 2;
        pm().isHDRmode = 1;
        d.change(md);
        // The override needs three things at once: properties enabled, the general debug switch,
        // and its own value. Value 1 forces support even without the HDR mode or turbo-raw
        // support, and 2 refuses it although all conditions hold.
        if (d.debug != nullptr) {
            g_PropEnableFlag = true;
            dizandroid::setProperty("persist.camera.turboraw.debug", "1");
            dizandroid::setProperty("persist.camera.turboraw.2DolEnable.debug", d.debug);
        }
        DizCapMode rule;
        EXPECT_EQ(rule.turboRaw2DolSupport(md), d.want) << d.what;
        dizandroid::setProperty("persist.camera.turboraw.debug", "");
        dizandroid::setProperty("persist.camera.turboraw.2DolEnable.debug", "");
        g_PropEnableFlag = false;
        frameParams.removeValue("is_support_2dol");
    }
}

// The plans run the remap first: a remapped capture keeps the remap's result, the plan's type as
// the original one, and logs no plan line; otherwise the HR plans' own type in scene 39.
TEST_F(CapRules, PlansTakeTheRemapFirst) {
    using Decide = void (DizCapMode::*)(DizMetadataDecision&);
    struct Row {
        const char* what;
        // A pointer to member lets one loop run every plan. The original column holds the type the
        // plan would have set, such as 51 for binning, and a remapped row ends with type 3
        // instead.
        Decide decide;
        int thermal, burst, platform;
        int remapped, cause, scene, type, original;
        const char* line;
    } const rows[] = {
        {"binning, thermal 3: the plan", &DizCapMode::hrModeDecision, 3, 20, 1, 0, 0, 39, 51, 51, "hr binning mode"},
        {"binning, thermal 10, 6 bursts: MFNR", &DizCapMode::hrModeDecision, 10, 6, 2, 1, 1, 2, 3, 51, nullptr},
        {"izoom, thermal 3: the plan", &DizCapMode::hrIZoomModeDecision, 3, 20, 1, 0, 0, 39, 52, 52, "hr izoom mode"},
        {"izoom, thermal 10, 6 bursts: MFNR", &DizCapMode::hrIZoomModeDecision, 10, 6, 2, 1, 1, 2, 3, 52, nullptr},
        {"turbo raw: MFNR", &DizCapMode::turboRawModeDecision, 10, 6, 2, 1, 1, 2, 3, 48, nullptr},
        {"in-sensor zoom turbo raw: MFNR", &DizCapMode::turboRawIZoomModeDecision, 10, 6, 1, 1, 1, 9, 3, 49, nullptr},
        {"2-DOL turbo raw: MFNR", &DizCapMode::turboRaw2DolModeDecision, 10, 6, 2, 1, 1, 2, 3, 50, nullptr},
        {"fusion: MFNR", &DizCapMode::fusionModeDecision, 10, 6, 2, 1, 1, 2, 3, 3, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        resetDizPreviewStatics();
        android::setPlatform(r.platform);
        frameParams.setValue("thermal_level", std::to_string(r.thermal));
        frameParams.setValue("total_memory", "8000000000");
        // The rows at level 3 start with 20 bursts, yet that level is cold and clears the count,
        // so the plan stands. At level 10 the 6 bursts meet the limit of 6.
        DizPreviewDecision::sBurstCaptureNums.store(r.burst);
        DizPreviewDecision::sLastThermalLevel.store(r.thermal);
        LogCapture cap;  // SetUp's capture is replaced, which resets the logger
        DizCapMode rule;
        (rule.*r.decide)(md);
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(md.remapping.isRemapped, r.remapped);
        EXPECT_EQ(md.remapping.remapCause, r.cause);
        EXPECT_EQ(scene(), r.scene);
        EXPECT_EQ(type(), r.type);
        EXPECT_EQ(md.remapping.originalType, r.original);
        if (r.line != nullptr) {
            // A plan that stands still writes its own type to remapType, so a nonzero remapType
            // does not mean that the capture was remapped; isRemapped tells that.
            EXPECT_EQ(md.remapping.remapType, r.type);
            EXPECT_EQ(linesAt(lines, "INFO", r.line), 1u);
        } else {
            EXPECT_EQ(linesAt(lines, "INFO", "hr binning mode") + linesAt(lines, "INFO", "hr izoom mode"), 0u);
        }
    }
}

// The two thermal levels of the remap come from the host's global value as soon as the decision
// is initialised, also while no frame has named a sensor.
TEST_F(CapRules, RemapThermalLevelsFromTheHostBeforeAnySensorLoad) {
    struct Row {
        const char* what;
        std::vector<int32_t> levels;  // empty: not configured
        int thermal;
        int remapped, burstAfter;
    } const rows[] = {
        {"levels 2 and 10, thermal 3: no reset, over the limit 15", {2, 10}, 3, 1, 20},
        {"default levels 4 and 20, thermal 3: reset, under the limit", {}, 3, 0, 0},
        {"default levels 4 and 20, thermal 4: no reset, over the limit 15", {}, 4, 1, 20},
        {"levels 2 and 10, thermal 1: reset", {2, 10}, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        // The rows with default levels need this, or they could read the levels configured by an
        // earlier row.
        DIZJsonParser::clearJsonValues();
        if (!r.levels.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.capture.remapThreshold.level", r.levels);
        makeDecision(0);
        android::setPlatform(1);
        frameParams.setValue("thermal_level", std::to_string(r.thermal));
        // With levels 2 and 10, level 3 is not cold: the 20 bursts stay and exceed the limit of
        // 15, so the capture is remapped. With the default low level 4 the same level 3 clears the
        // count to 0, which is under the limit.
        DizPreviewDecision::sBurstCaptureNums.store(20);
        DizPreviewDecision::sLastThermalLevel.store(r.thermal);
        // Mode 0 takes the burst test, which is the one these counts are made for.
        md.inputParam.captureMode = 0;
        DizCapMode rule;
        log->take();
        rule.captureRemapDecision(md);
        EXPECT_EQ(md.remapping.isRemapped, r.remapped) << r.what;
        EXPECT_EQ(DizPreviewDecision::sBurstCaptureNums.load(), r.burstAfter) << r.what;
        // The log was emptied after makeDecision, so this line comes from captureRemapDecision
        // itself, which reads the configured levels again. Without a configured value it logs
        // nothing of the kind.
        EXPECT_EQ(linesAt(log->take(), "DEBUG",
                          "get json param com.tavro.diz.capture.remapThreshold.level get lowTempLevel 2 highTempLevel 10"),
                  r.levels.empty() ? 0u : 1u)
            << r.what;
    }
}

}  // namespace
