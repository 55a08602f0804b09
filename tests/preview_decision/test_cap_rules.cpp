// Capture-mode rules, family by family, on a digest set up by each case.
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <iterator>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DizPreviewDecision.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewStatics.h"
#include "dizandroid/PropertyTable.h"
#include "cap_rules_fixture.h"
#include "preview_fixture.h"

namespace {

// The result codes: scene mode, feature type and bracket mode (-1: left as it was, 99 here).
TEST_F(CapRules, ResultCodes) {
    // Each row pairs one result function with the tuning it reads and the codes it must write. The
    // tuning alone can change the outcome: the same mfnr call gives (9, 3) with MFNR supported and
    // (2, 2) without.
    struct Row {
        const char* what;
        void (*result)(DizMetadataDecision&);
        std::function<void()> tune;
        int scene, type, bracket;
    } const rows[] = {
        {"MFNR", dizresult::mfnr, [] { gDizPd.tuning.sIsSupportMFNR = true; }, 9, 3, -1},
        {"MFNR unsupported", dizresult::mfnr, [] { gDizPd.tuning.sIsSupportMFNR = false; }, 2, 2, -1},
        {"HDR", dizresult::hdr, [] {}, 1, 4, 2},
        {"MD-HDR without the motion HDR tuning", dizresult::mdHdr, [] { gDizPd.tuning.sMDHdrParse[0] = 0; }, 33, 42, 22},
        {"MD-HDR", dizresult::mdHdr, [] { gDizPd.tuning.sMDHdrParse[0] = 1; }, 33, 45, 22},
        {"MD-HDR ahead",
         dizresult::mdHdr,
         [] {
             // Two switches work together here. The first moves the type from 42 to 45, and the
             // ahead switch on top of it moves 45 to 47, while scene 33 and bracket 22 stay the
             // same.
             gDizPd.tuning.sMDHdrParse[0] = 1;
             gDizPd.tuning.sEnableAheadHDR = 1;
         },
         33, 47, 22},
        {"couple HDR", dizresult::coupleHdr, [] { gDizPd.tuning.sIsSupportMFNR = true; }, 22, 26, 17},
        {"couple HDR without MFNR", dizresult::coupleHdr, [] { gDizPd.tuning.sIsSupportMFNR = false; }, 24, 28, 17},
        {"low-light HDR", dizresult::lowLightHdr, [] {}, 11, 8, -1},
        {"zoom", dizresult::zoom, [] {}, 3, 6, -1},
        {"remosaic", dizresult::remosaic, [] {}, 7, 5, -1},
        {"plain", dizresult::plain, [] {}, 0, 1, -1},
    };
    for (const Row& r : rows) {
        // SetUp is called by hand so that every row starts from the state a new test would get;
        // the tuning is process-wide and is reset separately, before the row writes its own.
        SetUp();
        resetDizPreviewStatics();
        r.tune();
        // 99 is a marker that no result function in the table writes, so a function that leaves
        // the bracket alone is told apart from one that writes 0.
        md.tempResult.bracketMode = 99;
        r.result(md);
        EXPECT_EQ(scene(), r.scene) << r.what;
        EXPECT_EQ(type(), r.type) << r.what;
        EXPECT_EQ(bracket(), r.bracket < 0 ? 99 : r.bracket) << r.what;
    }
    // Ahead HDR only without exposure compensation.
    SetUp();
    resetDizPreviewStatics();
    gDizPd.tuning.sMDHdrParse[0] = 1;
    gDizPd.tuning.sEnableAheadHDR = 1;
    // The same two switches gave type 47 in the table. A compensation of 1 is the only difference,
    // and it brings the type back to 45, the motion HDR type without the ahead step.
    pm().exposureCompensation = 1;
    dizresult::mdHdr(md);
    EXPECT_EQ(type(), 45);
}

// When the rear normal mode takes the night decision: the debug property, the two HDR refusals,
// the AI night scene, the night SE conditions and the two night capture modes.
TEST_F(CapRules, RearNormalNightConditions) {
    // Every row starts from a complete set of conditions for its path and then alters one or two
    // of them, so a false result points at the altered condition. Path 0 sets up neither, which
    // leaves the capture mode to decide.
    struct Row {
        const char* what;
        int path;  // 1: AI night scene, 2: night SE, 0: neither
        Prep change;
        bool night;
    };
    const Prep none = [](DizMetadataDecision&) {};
    const std::vector<Row> rows = {
        {"AI night scene", 1, none, true},
        {"AI night scene with a flash snapshot", 1, [](DizMetadataDecision& m) { m.parserMetadata.isFlashSnapshot = 1; }, false},
        {"AI night scene without the PI switch", 1, [](DizMetadataDecision& m) { m.inputParam.piEnable = 0; }, false},
        {"AI night scene, high picture size", 1, [](DizMetadataDecision& m) { m.inputParam.highPicSizeEnable = 1; }, false},
        {"AI night scene, auto HDR and HDR type", 1,
         [](DizMetadataDecision& m) {
             // The refusal needs both values. A later row sets type 4 without auto HDR and still
             // gets the night decision, so neither the type nor the switch may be tested alone.
             m.parserMetadata.autoHdr = 1;
             m.finalResult.decisionFeatureType = 4;
         },
         false},
        {"AI night scene, auto HDR and MD-HDR scene", 1,
         [](DizMetadataDecision& m) {
             // The second refusal looks at the scene instead of the type: scene 33 is what the
             // MD-HDR result writes, and here the feature type is not touched.
             m.parserMetadata.autoHdr = 1;
             m.tempResult.decisionSceneMode = 33;
         },
         false},
        {"AI night scene, HDR type without auto HDR", 1, [](DizMetadataDecision& m) { m.finalResult.decisionFeatureType = 4; },
         true},
        {"AI night scene, HDR scene mode 18", 1, [](DizMetadataDecision& m) { m.parserMetadata.controlSceneMode = 18; }, false},
        {"night SE", 2, none, true},
        {"night SE, bracket 3", 2, [](DizMetadataDecision& m) { m.tempResult.bracketMode = 3; }, false},
        {"night SE, no night detected", 2, [](DizMetadataDecision& m) { m.parserMetadata.isNightDetected = 0; }, false},
        {"night SE, tilt shift", 2, [](DizMetadataDecision& m) { m.inputParam.paramsHolder->setValue("tilt_shift", "1"); },
         false},
        {"night SE, not from the main menu", 2, [](DizMetadataDecision& m) { m.inputParam.isFromMainMenuApp = 0; }, false},
        {"night SE, high picture size", 2, [](DizMetadataDecision& m) { m.inputParam.highPicSizeEnable = 1; }, false},
        {"capture mode 17", 0, [](DizMetadataDecision& m) { m.inputParam.captureMode = 17; }, true},
        {"capture mode 18", 0, [](DizMetadataDecision& m) { m.inputParam.captureMode = 18; }, true},
        {"capture mode 16", 0, [](DizMetadataDecision& m) { m.inputParam.captureMode = 16; }, false},
    };
    for (const Row& r : rows) {
        SetUp();
        DizCapModeRearNormal rule;
        if (r.path == 1) {
            // The support flag is set directly on the rule, so the row does not depend on a
            // configured support value.
            rule.mSupportNormalNight = true;
            pm().aiSceneValue = 12;
            md.inputParam.piEnable = 1;
            md.inputParam.captureMode = 3;  // not the night SE's mode
        } else if (r.path == 2) {
            rule.mSupportNightSE = true;
            // Bracket 4 is the value that bracketModeDecision gives for low light. The row that
            // changes it to 3 shows that the other night SE conditions are not enough without it.
            tr().bracketMode = 4;
            pm().isNightDetected = 1;
            md.inputParam.isFromMainMenuApp = 1;
        }
        // Applied after the path's conditions, since a change made earlier would be overwritten by
        // them.
        r.change(md);
        EXPECT_EQ(rule.isSupportAinight(md), r.night) << r.what;
        // The tilt-shift row writes into the parameter holder, which outlives the row. Left there,
        // the key would also rule out night SE in the rows that follow.
        frameParams.removeValue("tilt_shift");
    }
}

// The common capture modes: the table by mode, then the flash and super-raw overrides (bracket
// -1: left as it was, 99 here).
TEST_F(CapRules, CommonModesAndTheirOverrides) {
    // Mode 14 shows the flash override: without flash it gives the zoom result (3, 6), with flash
    // all three codes become 0. In mode 7 super raw gives (25, 0, 14) with or without the flash,
    // so it wins over it, while in mode 6 the super-raw switch changes nothing.
    const struct {
        int mode, flash, superRaw;
        int scene, type, bracket;
    } rows[] = {
        {8, 0, 0, 2, 2, -1},  {19, 0, 0, 2, 2, -1}, {12, 0, 0, 9, 3, -1}, {14, 0, 0, 3, 6, -1},
        {15, 0, 0, 2, 2, -1}, {9, 0, 0, 0, 1, -1},  {14, 1, 0, 0, 0, 0},  {7, 0, 0, 0, 1, -1},
        {7, 0, 1, 25, 0, 14}, {7, 1, 2, 25, 0, 14}, {6, 0, 1, 0, 1, -1},
    };
    for (const auto& r : rows) {
        SetUp();
        // With MFNR supported, mode 12 gives (9, 3). Modes 8, 19 and 15 give (2, 2) all the same,
        // so their result does not follow this switch.
        gDizPd.tuning.sIsSupportMFNR = true;
        md.inputParam.captureMode = r.mode;
        pm().isFlashSnapshot = r.flash;
        md.inputParam.superRawEnable = r.superRaw;
        tr().bracketMode = 99;
        // Taking the lines and dropping them leaves only what the next call logs, which the count
        // of exactly one line below depends on.
        log->take();
        DizCapModeCommon rule;
        rule.capModeConfigDecision(md);
        const std::string what = "mode " + std::to_string(r.mode) + ", flash " + std::to_string(r.flash) + ", super raw " +
                                 std::to_string(r.superRaw);
        EXPECT_EQ(scene(), r.scene) << what;
        EXPECT_EQ(type(), r.type) << what;
        const int bracket = r.bracket < 0 ? 99 : r.bracket;
        // The local variable hides the fixture's accessor of the same name, so the accessor has to
        // be reached through this.
        EXPECT_EQ(this->bracket(), bracket) << what;
        char line[128];
        // The expected line is built from the row's codes, with the marker 99 in place of -1. It
        // therefore proves that the line is written after the overrides and not between the table
        // and them.
        std::snprintf(line, sizeof line, "captureMode:%d, mDizDecisionFeatureType:%d,mDizDecisionSceneMode: %d, bracketmode:%d",
                      r.mode, r.type, r.scene, bracket);
        EXPECT_EQ(linesAt(log->take(), "DEBUG", line), 1u) << what;
    }
}

// The front camera's motion HDR: on when the tuning enables it and the ISO reaches its floor.
TEST_F(CapRules, FrontHdrTakesMotionHdrFromTheIsoFloor) {
    struct Row {
        const char* what;
        int parse0, iso, ahead, ec;
        bool mfnr;
        int scene, type, metaIndex;
        // Most rows run with HDR version 5 and end with bracket 0. Only the version 7 rows name
        // other values, and they sit at the end of the struct so that the rest can leave them out.
        int version = 5, bracket = 0;
    } const rows[] = {
        {"at the floor", 1, 400, 0, 0, false, 1, 24, 2},
        // Version 7 turns scene 1 into the MD-HDR plan (33, 42, bracket 22); MFNR's scene 23 stays.
        {"version 7 below the floor", 1, 399, 0, 0, false, 33, 42, -1, 7, 22},
        {"version 7 with MFNR", 1, 400, 0, 0, true, 23, 27, 2, 7, 0},
        {"below the floor", 1, 399, 0, 0, false, 1, 4, -1},
        {"not tuned", 0, 800, 0, 0, false, 1, 4, -1},
        {"ahead HDR", 1, 400, 1, 0, false, 1, 34, 2},
        {"ahead HDR with compensation", 1, 400, 1, 1, false, 1, 24, 2},
        {"with MFNR", 1, 400, 0, 0, true, 23, 27, 2},
    };
    for (const Row& r : rows) {
        // The reset has to come before the tuning lines below, because it would clear them.
        // Version, motion HDR entries, ahead switch and MFNR support are then written for each
        // row, so no row inherits from another.
        SetUp();
        resetDizPreviewStatics();
        gDizPd.tuning.sHdrVersion = r.version;
        gDizPd.tuning.sMDHdrParse[0] = r.parse0;
        // Entry 0 is the switch and entry 1 the ISO floor. The floor itself counts: ISO 400 gives
        // type 24 and index 2, while ISO 399 gives type 4 and leaves the index alone.
        gDizPd.tuning.sMDHdrParse[1] = 400;
        gDizPd.tuning.sEnableAheadHDR = r.ahead;
        gDizPd.tuning.sIsSupportMFNR = r.mfnr;
        // The tuning lets the AEC's HDR decision be used, and the scope below is high enough for
        // HDR. With both fixed, the rows differ only in what chooses between plain HDR and motion
        // HDR.
        gDizPd.tuning.sIsSupportAecHdrDecision = true;
        gDizPd.parse.sFwkShortIso = r.iso;
        pm().exposureCompensation = r.ec;
        pm().hdrScope = 6;
        // -1 shows whether the index was written. Only the motion HDR rows reach 2; the row at
        // version 7 below the floor ends in the MD-HDR plan and still leaves -1.
        md.finalResult.metaIndex = -1;
        DizCapModeFrontNormal rule;
        rule.hdrModeDecision(0, md);
        EXPECT_EQ(scene(), r.scene) << r.what;
        EXPECT_EQ(type(), r.type) << r.what;
        EXPECT_EQ(md.finalResult.metaIndex, r.metaIndex) << r.what;
        EXPECT_EQ(bracket(), r.bracket) << r.what;
        // The frame count belongs to the motion HDR choice, so it is looked at only where that
        // choice was made. It is 4 with MFNR as well as without.
        if (r.metaIndex == 2) EXPECT_EQ(md.finalResult.mfsrFrameCount, 4) << r.what;
    }
}

// Walks the bracket rule from HDR over low light and quick shot to motion and face beauty. Every
// row sets only what its branch needs, so the order in which the rule tests the branches shows in
// the results.
TEST_F(CapRules, BracketMode) {
    struct Row {
        const char* what;
        Prep setup;
        int bracket;
    };
    const std::vector<Row> rows = {
        {"HDR wish at the bypass ISO, QBC at zoom 1",
         [](DizMetadataDecision& m) {
             m.parserMetadata.isHdrDetected = 1;
             m.parserMetadata.isHDRmode = 1;
             m.parserMetadata.isQBCHDRDetected = 1;
             // ISO 4000 still counts as within the bypass limit, so the HDR wish stands. The
             // low-light row uses 4001, one step further, and the same HDR flags then end in
             // bracket 4.
             gDizPd.parse.sFwkDrcIso = 4000;
         },
         3},
        {"HDR detected on a multi-camera mode 1 without the HDR mode",
         [](DizMetadataDecision& m) {
             m.parserMetadata.isHdrDetected = 1;
             // A multi-camera mode of 1 takes the place of the HDR mode flag, which this row
             // leaves unset. The detection together with it is enough for bracket 2.
             m.inputParam.multiCameraMode = 1;
             gDizPd.parse.sFwkDrcIso = 100;
         },
         2},
        {"above the bypass ISO: low light",
         [](DizMetadataDecision& m) {
             m.parserMetadata.isHdrDetected = 1;
             m.parserMetadata.isHDRmode = 1;
             gDizPd.parse.sFwkDrcIso = 4001;
         },
         4},
        {"low light in capture mode 7",
         [](DizMetadataDecision& m) {
             // The same ISO that gives bracket 4 elsewhere gives 0 here, so capture mode 7 has no
             // low-light bracket.
             m.inputParam.captureMode = 7;
             gDizPd.parse.sFwkDrcIso = 4001;
         },
         0},
        {"low light on the front camera, no front low-light support by default",
         [](DizMetadataDecision& m) {
             m.inputParam.cameraId = 1;
             gDizPd.parse.sFwkDrcIso = 4001;
         },
         0},
        {"low light on the front camera with front low-light support",
         [](DizMetadataDecision& m) {
             m.inputParam.cameraId = 1;
             // With this switch the front camera gets the same bracket 4 as the rear one. The row
             // before has the same camera and ISO without the switch and ends at 0.
             gDizPd.tuning.sSupportedFrontLLS = true;
             gDizPd.parse.sFwkDrcIso = 4001;
         },
         4},
        {"quick-shot HDR held by an AI scene of confidence 0.9001",
         [](DizMetadataDecision& m) {
             m.parserMetadata.isHdrDetected = 1;
             m.parserMetadata.isHDRmode = 1;
             m.parserMetadata.isQSMode = 1;
             m.parserMetadata.currentexposuretime = 0.01f;
             m.parserMetadata.aiSceneID[1] = 906;
             // Just above the 0.9 limit, so the recognised scene counts and bracket 1 replaces the
             // HDR bracket 2. The scene stands in entry 1 of the list, which shows that the search
             // does not stop at the first entry.
             m.parserMetadata.aiSceneConfidenceLevel[1] = 0.9001f;
             gDizPd.parse.sFwkDrcIso = 100;
         },
         1},
        {"confidence exactly 0.9 does not count",
         [](DizMetadataDecision& m) {
             m.parserMetadata.isHdrDetected = 1;
             m.parserMetadata.isHDRmode = 1;
             m.parserMetadata.isQSMode = 1;
             m.parserMetadata.currentexposuretime = 0.01f;
             m.parserMetadata.aiSceneID[1] = 906;
             // The only difference from the row before is the confidence. The limit is exclusive,
             // so 0.9 itself does not hold the HDR back and bracket 2 remains.
             m.parserMetadata.aiSceneConfidenceLevel[1] = 0.9f;
             gDizPd.parse.sFwkDrcIso = 100;
         },
         2},
        {"motion",
         [](DizMetadataDecision& m) {
             // No HDR flag is set here, so bracket 1 comes from the motion together with the
             // exposure time and the ISO written below.
             m.parserMetadata.isMotionDetected = 1;
             m.parserMetadata.currentexposuretime = 0.02f;
             gDizPd.parse.sFwkDrcIso = 201;
         },
         1},
        {"front face beauty: the static bracket",
         [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 1;
             m.inputParam.cameraId = 1;
             // Face beauty on the front camera in capture mode 1 gives a bracket of its own, 15,
             // although ISO 400 is far below the low-light limit.
             m.inputParam.faceBeautyEnable = 1;
             gDizPd.parse.sFwkDrcIso = 400;
         },
         15},
    };
    for (const Row& r : rows) {
        SetUp();
        // The setup functions write ISO and tuning into process-wide state, so the reset must run
        // before them; after them it would undo the row.
        resetDizPreviewStatics();
        r.setup(md);
        DizCapMode rule;
        rule.bracketModeDecision(md);
        EXPECT_EQ(bracket(), r.bracket) << r.what;
    }
}

// Low-light and portrait scenes never take couple HDR; the line names what the test saw.
TEST_F(CapRules, CoupleHdrIsNotForLowLightOrPortraitScenes) {
    // The rows that carry a line are turned away before any lux or scope threshold is looked at.
    // The line prints all the inputs of that early test, so it also proves which of them caused
    // the refusal.
    struct Row {
        const char* what;
        Prep prep;
        bool forceChdr;
        const char* line;  // nullptr: the test goes on to the thresholds
    } const rows[] = {
        {"low-light bracket", [](DizMetadataDecision& m) { m.tempResult.bracketMode = 4; }, false,
         "run lls mode(4), aiSceneOut:0, superNightMode:0, isPortrait:0, sChdrForAIPortraitEnable:0, HDRmode:1, sForceCHDRmode:0"},
        {"low-light scene", [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 4; }, false,
         "run lls mode(0), aiSceneOut:0, superNightMode:0, isPortrait:0, sChdrForAIPortraitEnable:0, HDRmode:1, sForceCHDRmode:0"},
        {"super night", [](DizMetadataDecision& m) { m.superNight.superNightMode = 1; }, false,
         "run lls mode(0), aiSceneOut:0, superNightMode:1, isPortrait:0, sChdrForAIPortraitEnable:0, HDRmode:1, sForceCHDRmode:0"},
        {"portrait",
         [](DizMetadataDecision& m) {
             // The portrait test needs this switch as well as the scene number. The last row gives
             // scene 16 with the switch off, and there the rule goes on to the thresholds.
             m.inputParam.piEnable = 1;
             m.parserMetadata.aiSceneOut = 17;
             m.tempResult.bracketMode = 2;
         },
         false,
         "run lls mode(2), aiSceneOut:17, superNightMode:0, isPortrait:1, sChdrForAIPortraitEnable:0, HDRmode:1, sForceCHDRmode:0"},
        {"no HDR mode", [](DizMetadataDecision& m) { m.parserMetadata.isHDRmode = 0; }, false,
         "run lls mode(0), aiSceneOut:0, superNightMode:0, isPortrait:0, sChdrForAIPortraitEnable:0, HDRmode:0, sForceCHDRmode:0"},
        {"no HDR mode, forced", [](DizMetadataDecision& m) { m.parserMetadata.isHDRmode = 0; }, true, nullptr},
        {"portrait scene 16 without the portrait switch", [](DizMetadataDecision& m) { m.parserMetadata.aiSceneOut = 16; },
         false, nullptr},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        // HDR mode is on for every row before the row's own change, since without it the early
        // test refuses and would hide the condition under test. Two rows turn it off again on
        // purpose.
        pm().isHDRmode = 1;
        // Forcing lets the rule pass the early test even with HDR mode off: the two rows without
        // HDR mode differ in this switch alone, and only the unforced one logs a refusal.
        gDizPd.tuning.sForceCHDRmode = r.forceChdr;
        r.prep(md);
        log->take();
        DizCapMode rule;
        const bool needed = rule.isCoupleHdrNeeded(md);
        const std::vector<std::string> lines = bodiesAt(log->take(), "DEBUG", "run lls mode");
        if (r.line != nullptr) {
            // A refused row must give false and log exactly one line. The comparison is with the
            // whole list, so a second refusal line would fail too.
            EXPECT_FALSE(needed) << r.what;
            EXPECT_EQ(lines, std::vector<std::string>{r.line}) << r.what;
        } else {
            // Here only the absence of the refusal line is required. What the thresholds then
            // answer depends on lux and scope, which these rows leave at their defaults, so the
            // return value is not checked.
            EXPECT_TRUE(lines.empty()) << r.what;
        }
    }
}

// One long run over a single rule object and a single digest. Each section builds on the values
// the one before has left, and what would disturb a later section is put back at its end, so
// moving a section means checking which values it takes over.
TEST_F(CapRules, HdrCoupleSensorMaskAndNightExposure) {
    log->take();
    // Constructing the rule already looks up both support values. The log is emptied just before,
    // so the lines taken next come from the constructor.
    DizCapMode rule;
    // Neither support value is configured: both stay off, each lookup says so.
    std::vector<LogLine> lines = log->take();
    for (const char* key : {"com.tavro.diz.support.normal.night", "com.tavro.diz.support.night.se"})
        EXPECT_EQ(linesAt(lines, "DEBUG", std::string("get json param ") + key + " failed json count 0"), 1u) << key;
    // Each lookup again: a value with elements gives its first byte, anything else keeps the member.
    struct SupportRow {
        // The value before the lookup is chosen so that keeping and writing can be told apart: an
        // absent value is tried with the member on and off, and a present one starts from the
        // opposite of what it should become.
        const char* what;
        std::function<void(const std::string&)> configure;
        bool before, after;
        const char* line;  // after "get json param <key> "
    } const supportRows[] = {
        {"absent, on", [](const std::string&) {}, true, true, "failed json count 0"},
        {"absent, off", [](const std::string&) {}, false, false, "failed json count 0"},
        {"absent, the host keeps the outputs",
         [](const std::string&) { DIZJsonParser::setKeepOutputsOnMiss(true); }, true, true, "failed json count 0"},
        {"no elements", [](const std::string& k) { DIZJsonParser::setJsonNoElements(k, "", 1); }, false, false,
         "failed json count 0"},
        {"1", [](const std::string& k) { DIZJsonParser::setJsonInts(k, {1}); }, false, true, "get value 1"},
        {"0", [](const std::string& k) { DIZJsonParser::setJsonInts(k, {0}); }, true, false, "get value 0"},
        {"256: the first byte is 0", [](const std::string& k) { DIZJsonParser::setJsonInts(k, {256, 1}); }, true, false,
         "get value 0"},
    };
    for (const SupportRow& r : supportRows) {
        // Both lookups follow the same rules, so each row runs once for normal night and once for
        // night SE, with the key, the member and the getter switched together.
        for (bool se : {false, true}) {
            const std::string key = se ? "com.tavro.diz.support.night.se" : "com.tavro.diz.support.normal.night";
            DIZJsonParser::clearJsonValues();
            r.configure(key);
            // A reference, so that the starting value is written into the rule itself and the
            // result can be read back from the same place after the call.
            bool& member = se ? rule.mSupportNightSE : rule.mSupportNormalNight;
            member = r.before;
            log->take();
            // The getter must return what the member ends up with. The value 256 shows that one
            // byte is read and not the whole number: it is 0x100, whose lowest byte is 0, so a
            // member that was on goes off.
            EXPECT_EQ(se ? rule.getSupportNightSE() : rule.getSupportNormalNight(), r.after) << r.what << " " << key;
            EXPECT_EQ(member, r.after) << r.what << " " << key;
            std::vector<LogLine> got;
            for (const LogLine& l : log->take()) {
                // Only lines carrying this marker are kept. The check below compares the complete
                // list, so a line of another kind at the same level would otherwise break it.
                if (l.text.find("][ LOGIC ] ") != std::string::npos) got.push_back(l);
            }
            EXPECT_EQ(bodiesAt(got, "DEBUG"), std::vector<std::string>{"get json param " + key + " " + r.line})
                << r.what;
            // One row turns this process-wide switch on. It goes off after each pass, so the
            // following rows again see the normal handling of a missing value.
            DIZJsonParser::setKeepOutputsOnMiss(false);
        }
    }
    DIZJsonParser::clearJsonValues();
    // Couple HDR at lux 330 without faces: scope threshold 4 between the two regions.
    gDizPd.tuning.sEnableCoupleHDR = 1;
    pm().isHDRmode = 1;
    // 330 is the middle of the gap between 310 and 350, where the thresholds of the two lux
    // regions are blended. The sections that follow move to either side of the gap.
    pm().aecLux = 330.0f;
    pm().couple_hdr_EV_Minus = 0.0f;
    for (const auto& [scope, needed] : std::vector<std::pair<int, bool>>{{4, true}, {3, false}}) {
        pm().hdrScope = scope;
        // Scope 4 meets the blended threshold and scope 3 does not, so the threshold itself counts
        // as enough. The verbose line is written for both answers.
        EXPECT_EQ(rule.isCoupleHdrNeeded(md), needed) << scope;
        // Halfway between the regions the EV threshold is that of both (-20).
        EXPECT_EQ(linesAt(log->take(), "VERBOSE",
                          "isNeeded:" + std::to_string(needed ? 1 : 0) + ", hdrScope:" + std::to_string(scope) +
                              ", drcValue: 100, aecLux:330.000000, isHDRmode:1, evMinusThd:-20, nightEVMinus:0.0, "
                              "coupleHdrEVMinus 0.0, isChdrDetected 0"),
                  1u)
            << scope;
    }
    // One face: the face thresholds, 7 between the regions (9 and 6), 6 above lux 350.
    struct FaceRow {
        float lux;
        int scope;
        bool needed;
    } const faceRows[] = {{330.0f, 7, true}, {330.0f, 6, false}, {400.0f, 6, true}, {400.0f, 5, false}};
    // A single face is enough to switch to the face thresholds. Halfway between 9 and 6 lies 7.5,
    // yet scope 7 is accepted at lux 330, so the blended value counts as the whole number 7.
    pm().faceCnt = 1;
    for (const FaceRow& r : faceRows) {
        pm().aecLux = r.lux;
        pm().hdrScope = r.scope;
        EXPECT_EQ(rule.isCoupleHdrNeeded(md), r.needed) << "lux " << r.lux << " scope " << r.scope;
    }
    // The faceless thresholds are needed again for the DRC rows.
    pm().faceCnt = 0;
    // Up to lux 310 the DRC threshold is t1, above lux 350 t5 (-10).
    gDizPd.tuning.sCoupleHdrTrigger[1] = 150;
    // High enough for the scope test in every region without faces, so the DRC value alone decides
    // the next rows.
    pm().hdrScope = 6;
    struct DrcRow {
        float lux, drcGain;
        bool needed;
    } const drcRows[] = {{310.0f, 1.2f, false}, {300.0f, 1.6f, true}, {400.0f, 1.2f, true}};
    // The gain is compared as a percentage. At lux 310 a gain of 1.2 is 120 and misses the trigger
    // of 150, at lux 300 a gain of 1.6 is 160 and meets it, and at lux 400 the trigger of -10 lets
    // 120 through.
    for (const DrcRow& r : drcRows) {
        pm().aecLux = r.lux;
        pm().currentdrcGain = r.drcGain;
        EXPECT_EQ(rule.isCoupleHdrNeeded(md), r.needed) << "lux " << r.lux << " drc " << r.drcGain;
    }
    // Trigger, gain and lux go back to values at which the DRC test passes, so the detection rows
    // below do not fail on it.
    gDizPd.tuning.sCoupleHdrTrigger[1] = -12;
    pm().currentdrcGain = 1.0f;
    pm().aecLux = 330.0f;
    // Version 7 with the HDR detection used: the scope and the detection decide, without the
    // couple-HDR switch.
    struct DetectedRow {
        // Only the first row has all three parts: version 7, the detection in use and a detected
        // scene. Each of the others lacks one of them, and with the couple-HDR switch off there is
        // no second way to a true result.
        int version;
        bool used;
        int detected;
        bool needed;
    } const detectedRows[] = {{7, true, 1, true}, {7, true, 0, false}, {7, false, 1, false}, {5, true, 1, false}};
    gDizPd.tuning.sEnableCoupleHDR = 0;
    pm().hdrScope = 4;
    for (const DetectedRow& r : detectedRows) {
        gDizPd.tuning.sHdrVersion = r.version;
        gDizPd.tuning.sHdrDetectedUsed = r.used;
        pm().isHdrDetected = r.detected;
        EXPECT_EQ(rule.isCoupleHdrNeeded(md), r.needed) << r.version << " " << r.used << " " << r.detected;
    }
    // The detection was left on by the last row. It is cleared so that the next decision rests on
    // the AEC value and the scene mode.
    pm().isHdrDetected = 0;
    // The AEC's own HDR decision 0 in the HDR scene mode.
    pm().aecHdrDecisionValid = 1;
    pm().controlSceneMode = 18;
    // The AEC decision is marked valid while nothing here sets it to on, so it stands for no HDR.
    // The expected result is MFNR's (2, 2), together with the low-light bracket 4.
    rule.hdrModeDecision(150, md);
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(type(), 2);
    EXPECT_EQ(bracket(), 4);
    // Without it: long ISO 1.0 x 1.5 x 800, the faceless triggers 260 and 2000, the first gyro
    // value averaged with nine zeros.
    pm().aecHdrDecisionValid = 0;
    pm().controlSceneMode = 0;
    pm().isHdrDetected = 1;
    pm().currentIso = 800;
    pm().darkBoostGain = 1.5f;
    pm().gyroSqrCustom = 0.5f;
    // The HDR result also depends on the bracket that comes in, and the call before has left 4
    // there. Without 2 the triggers alone would lead to the MFNR result.
    tr().bracketMode = 2;
    log->take();
    // Lux index 200 lies within its trigger of 260 and the long ISO of 1200 within 2000, so both
    // hold and the result is plain HDR with scene 1 and type 4.
    rule.hdrModeDecision(200, md);
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(type(), 4);
    EXPECT_EQ(linesAt(log->take(), "DEBUG",
                      "fwkLuxIdx:200,fwkLongIso:1200,trigger[260,2000], mode:1, HdrDetected:1,type:4, hdr scope:4, "
                      "currGyroValueAvg:0.050000"),
              1u);
    // With a face the lux trigger is 210: lux index 250 no longer triggers, MFNR with bracket 0.
    pm().faceCnt = 1;
    // Set again before the call, as the decision may replace it; after this one it is 0.
    tr().bracketMode = 2;
    rule.hdrModeDecision(250, md);
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(type(), 2);
    EXPECT_EQ(bracket(), 0);
    pm().faceCnt = 0;
    // Low-light HDR only when the triggers do not both hold; with them but without the HDR
    // bracket the MFNR result (2, 2) with bracket 0.
    struct LowLightRow {
        // The row holds the bracket before the call apart from the one expected after it. Lux
        // index 300 misses the trigger and takes the low-light HDR with bracket 2 kept, while
        // index 200 meets it but is sent to MFNR by brackets 0 and 3 alike.
        int luxIdx, bracketIn;
        Expect want;
    } const lowLightRows[] = {{300, 2, {11, 8, 2}}, {200, 0, {2, 2, 0}}, {200, 3, {2, 2, 0}},
                              // The lux trigger 260 itself still triggers the HDR result; one above does not.
                              {260, 2, {1, 4, 2}}, {261, 2, {11, 8, 2}}};
    gDizPd.tuning.sEnableLowlightHDR = 1;
    for (const LowLightRow& r : lowLightRows) {
        tr().bracketMode = r.bracketIn;
        rule.hdrModeDecision(r.luxIdx, md);
        EXPECT_EQ(scene(), r.want.scene) << r.luxIdx << " " << r.bracketIn;
        EXPECT_EQ(type(), r.want.type) << r.luxIdx << " " << r.bracketIn;
        EXPECT_EQ(bracket(), r.want.bracket) << r.luxIdx << " " << r.bracketIn;
    }
    // Low-light HDR is switched off again together with the detection, so the mask and zoom
    // sections below run without either.
    gDizPd.tuning.sEnableLowlightHDR = 0;
    pm().isHdrDetected = 0;
    // A forced sensor mask sets the pipeline's element; a pipeline outside 0..2 sets none.
    struct MaskRow {
        int pipeline;
        int mask[3];
    } const maskRows[] = {{0, {1, 0, 0}}, {2, {0, 0, 1}}, {5, {0, 0, 0}}};
    // Type 3 is one of the types with a forced mask. The frame's own mask has only element 0 set,
    // so for pipeline 2 the expected 0 0 1 cannot come from the frame.
    md.finalResult.decisionFeatureType = 3;
    pm().sensorMask[0] = 1;
    for (const MaskRow& r : maskRows) {
        // Cleared before each row so that the zeros expected for pipeline 5 are not elements left
        // set by pipeline 2.
        for (int& m : md.finalResult.outSensorMask) m = 0;
        pm().pipeline = r.pipeline;
        log->take();
        rule.sensorMaskDecision(md);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(md.finalResult.outSensorMask[i], r.mask[i]) << r.pipeline << " " << i;
        lines = log->take();
        EXPECT_EQ(linesAt(lines, "DEBUG", "decisionFeatureType is 3, captureZoomType is 0, isFlashSnapshot is 0"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          "Force sensorMask is " + std::to_string(r.mask[0]) + " " + std::to_string(r.mask[1]) + " " +
                              std::to_string(r.mask[2])),
                  1u)
            << r.pipeline;
    }
    // A feature type that is not forced takes the frame's mask.
    md.finalResult.decisionFeatureType = 1;
    // Elements 0 and 2 are now both set in the frame. A forced mask here sets at most one element,
    // so 1 0 1 can only be the frame's mask taken over.
    pm().sensorMask[2] = 1;
    log->take();
    rule.sensorMaskDecision(md);
    lines = log->take();
    EXPECT_EQ(linesAt(lines, "INFO", "Normal sensorMask is 1 0 1"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "Force sensorMask is ", false), 0u);
    pm().sensorMask[2] = 0;
    // In-sensor zoom from the default ratio 2.0 with both triggers; the debug switch forces it.
    md.inputParam.zoomRatio = 2.0f;
    // Both triggers are on for the two in-sensor zoom calls. What changes between the calls is the
    // source of the permission: first the tuning, then the debug property.
    gDizPd.parse.sIsIZoomDrcISOTrigger = true;
    gDizPd.parse.sIsIZoomLuxIdxTrigger = true;
    gDizPd.tuning.sIsInsensorZoom[0] = true;
    tr().zoomFeature = 0;
    log->take();
    // The code 4 is the zoom feature for in-sensor zoom. Reached through the tuning it logs the
    // plain line and not the forced one.
    EXPECT_EQ(rule.inSensorZoomDecision(md), 4);
    lines = log->take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "use insensorZoom"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "force Use Insensor Zoom"), 0u);
    gDizPd.tuning.sIsInsensorZoom[0] = false;
    g_PropEnableFlag = true;
    dizandroid::setProperty("tavro.diz.forceUseInsensorZoomDebug", "1");
    // Cleared once more, so the 4 expected next cannot be the feature the first call left behind.
    tr().zoomFeature = 0;
    EXPECT_EQ(rule.inSensorZoomDecision(md), 4);
    lines = log->take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "use insensorZoom"), 0u);
    // The return value is the same for both ways, so only the log line tells the forced choice
    // from the tuned one.
    EXPECT_EQ(linesAt(lines, "INFO", "force Use Insensor Zoom"), 1u);
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    gDizPd.parse.sIsIZoomDrcISOTrigger = false;
    gDizPd.parse.sIsIZoomLuxIdxTrigger = false;
    // Zoom at the super-photo ratio itself.
    md.inputParam.zoomRatio = 1.5f;
    // Starts from feature 3 to show that the rule clears it. The ratio of 1.5 equals the default
    // super-photo ratio, which already counts as reached.
    tr().zoomFeature = 3;
    rule.zoomCaptureFeatureDecision(md);
    EXPECT_EQ(tr().captureZoomType, 1);
    EXPECT_EQ(tr().zoomFeature, 0);
    // Night exposure by lux interval (no lux offset by default); a value already there stays.
    for (const auto& [lux, time] :
         std::vector<std::pair<int, int>>{{255, 3250}, {251, 3250}, {250, 3000}, {600, 50000}}) {
        // The rule keeps a time that is not zero, so without this each row after the first would
        // still see the time of the first.
        md.superNight.nightTotalExpTime = 0;
        gDizPd.parse.sFwkLuxIdx = lux;
        log->take();
        rule.nightTotalExpTime(md);
        EXPECT_EQ(md.superNight.nightTotalExpTime, time) << lux;
        EXPECT_EQ(linesAt(log->take(), "DEBUG",
                          "nightTotalExpTime:" + std::to_string(time) + ", fwkLuxIdx:" + std::to_string(lux)),
                  1u);
    }
    // With a time present the table is not consulted. The line is logged nevertheless, with the
    // kept time and the lux index 600 of the last row.
    md.superNight.nightTotalExpTime = 1234;
    rule.nightTotalExpTime(md);
    EXPECT_EQ(md.superNight.nightTotalExpTime, 1234);
    EXPECT_EQ(linesAt(log->take(), "DEBUG", "nightTotalExpTime:1234, fwkLuxIdx:600"), 1u);
}

// A project's rear single hook: it counts its calls and may turn the frame's HDR mode.
class RearSingleHook : public DizCapModeRearNormal {
public:
    void rearSingleCapmodeDecisionExt(DizMetadataDecision& md) override {
        ++calls;
        // The default of -1 makes the hook a pure counter. Any other value replaces the frame's
        // HDR mode in the middle of the decision, after the rule has already used the original one
        // for what comes before the hook.
        if (hdrMode >= 0) md.parserMetadata.isHDRmode = hdrMode;
    }
    int hdrMode = -1;
    int calls = 0;
};

// Covers the rear single decision and then the night decision it shares its class family with:
// normal results, lux and thermal limits, the night-state property and the debug plans. Each part
// resets the digest for itself, so the parts can be read separately.
TEST_F(CapRules, RearSingleAndNight) {
    struct Row {
        const char* what;
        Prep setup;
        Expect want;
        // The last character is also used as a number further down: it is the raw SR switch the
        // decision must leave in the input record. A line that did not end in 0 or 1 would break
        // that check.
        const char* line;  // the AI-high-pixel line
        int hookHdrMode = -1;  // the HDR mode the hook leaves, -1: untouched
    };
    const std::vector<Row> single = {
        {"mode 35, bracket 5", [](DizMetadataDecision& m) { m.inputParam.captureMode = 35; m.tempResult.bracketMode = 5; },
         {15, 10, 5}, "AIHighPixelEnable 0, rawSREnable 0"},
        {"mode 0, bracket 5: MFNR", [](DizMetadataDecision& m) { m.tempResult.bracketMode = 5; }, {2, 2, 5},
         "AIHighPixelEnable 0, rawSREnable 0"},
        {"mode 35, zoom 2", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 35;
             m.tempResult.bracketMode = 5;
             // Zoom 2 turns the (15, 10) of the first row into the zoom result (3, 6), while
             // bracket 5 stays. The two rows with a hook repeat this setup, so the HDR mode left
             // by the hook is their only difference.
             m.inputParam.zoomRatio = 2.0f;
         },
         {3, 6, 5}, "AIHighPixelEnable 0, rawSREnable 0"},
        // After the hook of a capture mode other than 0, the HDR mode it leaves: 2 skips the zoom.
        {"mode 35, zoom 2, the hook leaves HDR mode 2", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 35;
             m.tempResult.bracketMode = 5;
             m.inputParam.zoomRatio = 2.0f;
         },
         {15, 10, 5}, "AIHighPixelEnable 0, rawSREnable 0", 2},
        {"mode 35, zoom 2, the hook leaves HDR mode 3", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 35;
             m.tempResult.bracketMode = 5;
             m.inputParam.zoomRatio = 2.0f;
         },
         {3, 6, 5}, "AIHighPixelEnable 0, rawSREnable 0", 3},
        {"AI high pixel in low light", [](DizMetadataDecision& m) {
             m.inputParam.paramsHolder->setValue("ai_high_pixel_enable", "1");
             gDizPd.parse.sFwkLuxIdx = 300;
         },
         {7, 5, 20}, "AIHighPixelEnable 1, rawSREnable 1"},
        {"AI high pixel above the lux trigger", [](DizMetadataDecision& m) {
             m.inputParam.paramsHolder->setValue("ai_high_pixel_enable", "1");
             // The switch starts at 1 here and must end at 0, so the row shows that the decision
             // clears it once the lux index is above the trigger. In low light the opposite
             // happens, and it goes from off to 1.
             m.inputParam.rawSREnable = 1;
             gDizPd.parse.sFwkLuxIdx = 351;
         },
         {9, 3, 0}, "AIHighPixelEnable 1, rawSREnable 0"},
        {"AI high pixel at the lux trigger", [](DizMetadataDecision& m) {
             m.inputParam.paramsHolder->setValue("ai_high_pixel_enable", "1");
             gDizPd.parse.sFwkLuxIdx = 350;
         },
         {7, 5, 20}, "AIHighPixelEnable 1, rawSREnable 1"},
        {"AI high pixel in low light with the torch", [](DizMetadataDecision& m) {
             m.inputParam.paramsHolder->setValue("ai_high_pixel_enable", "1");
             gDizPd.parse.sFwkLuxIdx = 300;
             // The torch cancels the low-light branch: the lux index of 300 alone gave (7, 5, 20),
             // but with the torch the result is the same (9, 3, 0) as above the lux trigger.
             gDizPd.parse.sIsTorchMode = true;
         },
         {9, 3, 0}, "AIHighPixelEnable 1, rawSREnable 0"},
        {"zoom feature 3 on physical camera 1", [](DizMetadataDecision& m) {
             m.tempResult.zoomFeature = 3;
             // Feature and camera have to match. Feature 3 on camera 1 gives (19, 22), while the
             // two rows after it change one of the two numbers each and fall back to MFNR's (2,
             // 2).
             m.inputParam.physicCameraId = 1;
         },
         {19, 22, 0}, "AIHighPixelEnable 0, rawSREnable 0"},
        {"zoom feature 4 on physical camera 1: MFNR", [](DizMetadataDecision& m) {
             m.tempResult.zoomFeature = 4;
             m.inputParam.physicCameraId = 1;
         },
         {2, 2, 0}, "AIHighPixelEnable 0, rawSREnable 0"},
        {"zoom feature 3 on physical camera 2: MFNR", [](DizMetadataDecision& m) {
             m.tempResult.zoomFeature = 3;
             m.inputParam.physicCameraId = 2;
         },
         {2, 2, 0}, "AIHighPixelEnable 0, rawSREnable 0"},
        {"high picture size, low gains: remosaic", [](DizMetadataDecision& m) { m.inputParam.highPicSizeEnable = 1; },
         {7, 5, 0}, "AIHighPixelEnable 0, rawSREnable 0"},
        {"high picture size, DRC gain 1.5: MFNR", [](DizMetadataDecision& m) {
             m.inputParam.highPicSizeEnable = 1;
             // High picture size takes the remosaic result only at low gains. This row, the one
             // for the short gain and the one for the torch each break one condition, and each
             // ends in (2, 2).
             m.parserMetadata.currentdrcGain = 1.5f;
         },
         {2, 2, 0}, "AIHighPixelEnable 0, rawSREnable 0"},
        {"high picture size, short gain 2.0: MFNR", [](DizMetadataDecision& m) {
             m.inputParam.highPicSizeEnable = 1;
             m.parserMetadata.currentAecShortGain = 2.0f;
         },
         {2, 2, 0}, "AIHighPixelEnable 0, rawSREnable 0"},
        {"high picture size with the torch: MFNR", [](DizMetadataDecision& m) {
             m.inputParam.highPicSizeEnable = 1;
             gDizPd.parse.sIsTorchMode = true;
         },
         {2, 2, 0}, "AIHighPixelEnable 0, rawSREnable 0"},
        {"MFNR-HDR replaces the HDR result", [](DizMetadataDecision& m) {
             gDizPd.tuning.sMFNRHDRSupport = true;
             m.parserMetadata.isHDRmode = 2;
             m.parserMetadata.aecHdrDecisionValid = 1;
             m.parserMetadata.aecHdrEnable = 1;
             // The AEC values first make this an HDR frame. The tuning for MFNR-HDR then replaces
             // that result, so scene 23 and type 27 appear in place of the HDR codes.
             m.parserMetadata.aecHdrDecision = 1;
         },
         {23, 27, 17}, "AIHighPixelEnable 0, rawSREnable 0"},
    };
    for (const Row& r : single) {
        SetUp();
        // Torch, lux index and tuning are written by the setup functions into process-wide state,
        // so they are cleared before the next row's setup runs.
        resetDizPreviewStatics();
        r.setup(md);
        RearSingleHook rule;
        rule.hdrMode = r.hookHdrMode;
        log->take();
        rule.rearSingleCapmodeDecision(md);
        // The call count is not checked for physical camera 1. For the other rows the hook must
        // run exactly once, even when it changes nothing.
        if (md.inputParam.physicCameraId != 1) EXPECT_EQ(rule.calls, 1) << r.what;
        EXPECT_EQ(scene(), r.want.scene) << r.what;
        EXPECT_EQ(type(), r.want.type) << r.what;
        EXPECT_EQ(bracket(), r.want.bracket) << r.what;
        // Subtracting '0' turns the final digit of the expected line into the number 0 or 1, which
        // ties the logged switch to the one stored in the input record.
        EXPECT_EQ(md.inputParam.rawSREnable, r.line[std::string(r.line).size() - 1] - '0') << r.what;
        EXPECT_EQ(linesAt(log->take(), "DEBUG", r.line), 1u) << r.what;
        // The AI-high-pixel key would otherwise stay in the holder and turn that branch on for the
        // next row.
        frameParams.removeValue("ai_high_pixel_enable");
    }

    // A detected HDR scene with the HDR mode on keeps the plain result for the HDR brackets.
    for (const int b : {13, 21, 22, 14}) {
        SetUp();
        resetDizPreviewStatics();
        pm().isHdrDetected = 1;
        pm().isHDRmode = 1;
        tr().bracketMode = b;
        DizCapModeRearNormal rule;
        rule.rearSingleCapmodeDecision(md);
        EXPECT_EQ(scene(), b == 14 ? 2 : 0) << b;  // 14: on to the MFNR result of the physical camera
        EXPECT_EQ(type(), b == 14 ? 2 : 1) << b;
        // The rule must not replace the bracket in any of the four cases, not even when bracket 14
        // goes on to the MFNR result.
        EXPECT_EQ(bracket(), b) << b;
    }

    // Lux index, thermal level and DRC value together select the branch. The default limit of 20
    // is exclusive: level 19 allows the hand-held plan, level 20 at the same lux index of 400 does
    // not.
    struct NightRow {
        int lux, thermal, drc;  // thermal -1: absent
        Expect want;
        int normal;
        float zoom = 1.0f;
        bool zoomError = false;  // the zoom-ratio error line
        int thermalLimit = 20;
        int faces = 0;
        int nightScene = -1;  // -1: not checked
    };
    const std::vector<NightRow> night = {
        {400, 19, 0, {15, 10, 5}, 0, 1.0f, false, 20, 0, 2},  // hand-held from the lower bound
        {400, 19, 0, {15, 11, 5}, 0, 1.0f, false, 20, 1, 3},  // hand-held with a face
        {400, 20, 101, {2, 2, 0}, 1, 1.0f, false, 20, 0, 0},  // too hot at the lower bound: not bright
        {400, -1, 0, {15, 10, 5}, 0, 1.0f, false, 0},  // no thermal level reads as -1: below a limit of 0
        {450, -1, 0, {2, 2, 4}, 1},     // not hand-held: the fallback
        {420, 20, 0, {2, 2, 0}, 1},     // too hot
        {300, -1, 100, {2, 2, 0}, 1},   // bright, DRC at the trigger
        {300, -1, 101, {2, 2, 0}, 0},   // bright and low-light HDR, then the HDR follow-up (MFNR here)
        {300, -1, 100, {3, 6, 0}, 1, 3.0f},          // bright and zoomed: no bracket for the zoom scene
        {300, -1, 100, {2, 2, 0}, 1, 60.0f, true},   // bright beyond the zoom range: MFNR
        {300, -1, 101, {11, 4, 13}, 0, 30.0f, true}, // low-light HDR beyond the zoom range: no change
    };
    for (const NightRow& r : night) {
        SetUp();
        resetDizPreviewStatics();
        // These rows have to get as far as the test of the whole zoom range. The night zoom limit
        // works at much smaller ratios, so it is taken out of the way first.
        if (r.zoomError) {
            DIZJsonParser::superNightRangeMaxZoomRatio = -1.0f;  // the night zoom limit off
            gDizPd.tuning.sEnableLlHdrAdrc = 1;
        }
        md.inputParam.captureMode = 4;
        md.inputParam.zoomRatio = r.zoom;
        gDizPd.parse.sFwkLuxIdx = r.lux;
        gDizPd.parse.sFwkDrc = r.drc;
        gDizPd.settings.sNightThermalLevelUpperLimit = r.thermalLimit;
        // For an absent level the key is not written at all. Storing "-1" would test a present
        // value and not the missing one.
        if (r.thermal != -1) frameParams.setValue("thermal_level", std::to_string(r.thermal));
        pm().faceCnt = r.faces;
        DizCapModeRearNight rule;
        log->take();
        // The night decision reports 1 in every branch, including the ones that fall back to MFNR,
        // so the return value does not tell whether a night plan was taken.
        EXPECT_EQ(rule.superNightConfigDecision(md), 1);
        EXPECT_EQ(scene(), r.want.scene) << r.lux << " " << r.thermal;
        EXPECT_EQ(type(), r.want.type) << r.lux << " " << r.thermal;
        EXPECT_EQ(bracket(), r.want.bracket) << r.lux << " " << r.thermal;
        // This flag separates the two bright cases: with DRC 100 the frame is a normal night scene
        // and the flag is 1, with DRC 101 the low-light HDR takes over and it is 0.
        EXPECT_EQ(md.superNight.superNightNormal, r.normal) << r.lux << " " << r.thermal;
        if (r.nightScene >= 0) EXPECT_EQ(md.superNight.superNightScene, r.nightScene) << r.lux << " " << r.faces;
        const std::vector<LogLine> lines = log->take();
        char text[128];
        std::snprintf(text, sizeof text, "curr_zoom_ratio input error! zoomRatio = %f", static_cast<double>(r.zoom));
        // The line is expected only for the rows beyond the range and must be absent for zoom 3.
        // It names the ratio with six decimals, which is how %f prints it.
        EXPECT_EQ(linesAt(lines, "INFO", text), r.zoomError ? 1u : 0u) << r.lux << " " << r.zoom;
        std::snprintf(text, sizeof text, "mDizDecisionFeatureType:%d, mDizDecisionSceneMode: %d, fwkLuxIdx: %d",
                      r.want.type, r.want.scene, r.lux);
        EXPECT_EQ(linesAt(lines, "DEBUG", text), 1u) << r.lux << " " << r.zoom;
        frameParams.removeValue("thermal_level");
    }
    // Dark with super ISO: the dark plan unless a readable night-state property says 0.
    const struct {
        // The property has an effect only while property reading is switched on. The first row
        // gives state "0" with reading off and still gets the dark plan; the last gives the same
        // state with reading on and loses it.
        bool props;
        const char* state;
        Expect want;
        int nightScene;
    } dark[] = {{false, "0", {16, 13, 9}, 5}, {true, "1", {16, 13, 9}, 5}, {true, "0", {2, 2, 4}, 0}};
    for (const auto& r : dark) {
        SCOPED_TRACE(std::string("night state ") + r.state + (r.props ? " read" : " not read"));
        SetUp();
        resetDizPreviewStatics();
        gDizPd.tuning.sIsSIDSupport = true;
        md.inputParam.captureMode = 4;
        // The same index gave the fallback (2, 2, 4) in the table above. With super ISO supported
        // it leads to the dark plan, and state 0 brings exactly that fallback back.
        gDizPd.parse.sFwkLuxIdx = 450;
        g_PropEnableFlag = r.props;
        dizandroid::setProperty("tavro.debug.night.state", r.state);
        DizCapModeRearNight rule;
        EXPECT_EQ(rule.superNightConfigDecision(md), 1);
        EXPECT_EQ(scene(), r.want.scene);
        EXPECT_EQ(type(), r.want.type);
        EXPECT_EQ(bracket(), r.want.bracket);
        EXPECT_EQ(md.superNight.superNightScene, r.nightScene);
        dizandroid::setProperty("tavro.debug.night.state", "");
        // Reading is switched off again so that properties set further down take effect only where
        // a row asks for them.
        g_PropEnableFlag = false;
    }
    // The debug switch of the AI night support.
    for (const char* value : {"1", "2"}) {
        SetUp();
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.tavro.camera.aisupernight.mode", value);
        DizCapModeRearNormal rule;
        // Neither support flag nor AI scene is set up, so a true answer can only come from the
        // property. Value 1 forces the support; value 2 selects a night plan elsewhere but does
        // not count here.
        EXPECT_EQ(rule.isSupportAinight(md), *value == '1') << value;
        EXPECT_EQ(linesAt(log->take(), "INFO", " debug normal ai night"), *value == '1' ? 1u : 0u) << value;
    }
    // The debug night plans: 2 writes the frame count by name; 1 is the hand-held plan, faces
    // choosing its type and night scene.
    struct PlanRow {
        // The plan is the text of the debug property. The scene and index are fixed by the plan,
        // while for plan 1 the number of faces moves the type from 10 to 11 and the night scene
        // from 2 to 3.
        const char* plan;
        int faces;
        int type, scene, metaIndex, frameMode, nightScene, frames;  // frames -1: not checked
        int bracket = -1;                                           // -1: not checked
    } const plans[] = {
        {"2", 0, 9, 15, 9, 7, 1, 9},
        {"1", 0, 10, 15, 2, 2, 2, -1},
        {"1", 2, 11, 15, 2, 2, 3, -1},
        {"3", 0, 13, 16, 2, 2, 5, -1, 9},
    };
    for (const PlanRow& r : plans) {
        SCOPED_TRACE(std::string("plan ") + r.plan + " faces " + std::to_string(r.faces));
        SetUp();
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.tavro.camera.aisupernight.mode", r.plan);
        pm().faceCnt = r.faces;
        // Both flags start at 1 because every plan must clear them. Starting from 0, the checks
        // below would pass even if the plan never touched them.
        md.superNight.superNightLowLightHdr = 1;
        md.superNight.superNightNormal = 1;
        DizCapModeRearNormal rule;
        rule.superNightConfigDecision(md);
        EXPECT_EQ(type(), r.type);
        EXPECT_EQ(scene(), r.scene);
        EXPECT_EQ(md.finalResult.metaIndex, r.metaIndex);
        EXPECT_EQ(md.superNight.superNightFrameMode, r.frameMode);
        EXPECT_EQ(md.superNight.superNightMode, 1);
        EXPECT_EQ(md.superNight.superNightScene, r.nightScene);
        EXPECT_EQ(md.superNight.superNightLowLightHdr, 0);
        EXPECT_EQ(md.superNight.superNightNormal, 0);
        // Plan 2 sets the number of frames itself, nine of them. For the other plans the count is
        // not part of what is checked.
        if (r.frames >= 0) EXPECT_EQ(md.finalResult.multiFrameCount, r.frames);
        if (r.bracket >= 0) EXPECT_EQ(bracket(), r.bracket);
    }
}

// The tripod night: below the thermal limit and above the lower lux bound the tripod plan, else
// MFNR with the night scene and low-light HDR cleared (the night mode as it was); both with the
// night total of the lux interval. The record starts with other night words to show each write.
TEST_F(CapRules, TripodNightByThermalAndLux) {
    struct Row {
        const char* what;
        const char* thermal;  // nullptr: absent
        int lux;
        int meta, frameMode, scene, type, bracket;
        // The two outcomes differ in each but the third word. The tripod plan writes mode 1 and
        // scene 1, while the fallback keeps the mode at its starting 3, clears the scene and marks
        // the night as normal.
        int words[4];  // superNightMode, superNightScene, superNightLowLightHdr, superNightNormal
        int total;
        int thermalLimit = 20;
    } const rows[] = {
        {"no thermal level, above the bound", nullptr, 401, 9, 7, 15, 9, 7, {1, 1, 0, 0}, 32000},
        {"no thermal level reads as -1: below a limit of 0", nullptr, 401, 9, 7, 15, 9, 7, {1, 1, 0, 0}, 32000, 0},
        {"thermal just below the limit", "19", 401, 9, 7, 15, 9, 7, {1, 1, 0, 0}, 32000},
        {"thermal at the limit", "20", 401, 1, 1, 2, 2, 0, {3, 0, 0, 1}, 32000},
        {"at the lux bound", nullptr, 400, 1, 1, 2, 2, 0, {3, 0, 0, 1}, 30500},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        if (r.thermal != nullptr) frameParams.setValue("thermal_level", r.thermal);
        gDizPd.settings.sNightThermalLevelUpperLimit = r.thermalLimit;
        md.inputParam.tripodEnable = 1;
        gDizPd.parse.sFwkLuxIdx = r.lux;
        // 3, 4, 1 and 0 are chosen so that writes are visible. Only the mode of the fallback rows
        // still has its starting value at the end, which proves that it was not written there.
        md.superNight.superNightMode = 3;
        md.superNight.superNightScene = 4;
        md.superNight.superNightLowLightHdr = 1;
        md.superNight.superNightNormal = 0;
        // Index 5, frame mode 3 and bracket 99 appear in neither outcome, so all three must have
        // been written by the plan that was taken.
        md.finalResult.metaIndex = 5;
        md.superNight.superNightFrameMode = 3;
        tr().bracketMode = 99;
        DizCapModeRearNight rule;
        rule.capModeConfigDecision(md);
        EXPECT_EQ(md.finalResult.metaIndex, r.meta) << r.what;
        EXPECT_EQ(md.superNight.superNightFrameMode, r.frameMode) << r.what;
        EXPECT_EQ(scene(), r.scene) << r.what;
        EXPECT_EQ(type(), r.type) << r.what;
        EXPECT_EQ(bracket(), r.bracket) << r.what;
        const DizMetadataDecision::SuperNight& sn = md.superNight;
        EXPECT_EQ(std::vector<int>({sn.superNightMode, sn.superNightScene, sn.superNightLowLightHdr, sn.superNightNormal}),
                  std::vector<int>(r.words, r.words + 4))
            << r.what;
        // The total follows the lux index and not the plan. Index 401 falls in the interval up to
        // 410 with 32000, whether the tripod plan is taken or refused for heat, and index 400 ends
        // the interval before it with 30500.
        EXPECT_EQ(sn.nightTotalExpTime, r.total) << r.what;
        frameParams.removeValue("thermal_level");
    }
}

// A project's night hook that leaves a scene mode for the bracket table; it notes the bracket
// the night plans left for it.
class SceneAfterNight : public DizCapModeRearNight {
public:
    explicit SceneAfterNight(int scene) : scene_(scene) {}
    void superNightConfigDecisionExt(DizMetadataDecision& md) override {
        // Noted before the scene is changed. The bracket is worked out again from the scene after
        // the hook, so this is the only place where the plan's own bracket can be seen.
        bracketSeen = md.tempResult.bracketMode;
        if (scene_ >= 0) md.tempResult.decisionSceneMode = scene_;
    }
    // Stays -1 if the hook never runs, so a row that checks the bracket seen here also proves that
    // the hook was called.
    int bracketSeen = -1;

private:
    int scene_;
};

// The night decision's branches by lux, zoom and pipeline, the later plans, and the bracket of
// each scene mode.
TEST_F(CapRules, NightDecisionBranchesAndBrackets) {
    // The hook scene lets a row reach entries of the bracket table that no branch produces by
    // itself. Rows without one leave the scene of the plan and test the branch and its bracket
    // together.
    struct Row {
        const char* what;
        Prep prep;
        Expect want;
        int hookScene = -1;    // the scene the night hook leaves, -1: none
        int hookBracket = -1;  // the bracket the hook sees, -1: not checked
        // superNightMode, superNightScene, superNightLowLightHdr, superNightNormal; -1: not checked
        std::array<int, 4> words = {-1, -1, -1, -1};
    };
    // Returns a function and does not write at once. The rows are all built before the first
    // reset, so values written now would be lost; the copies captured by value are stored when the
    // row runs.
    auto at = [](int lux, float zoom, int pipeline = 0, int drc = 0) {
        return [=](DizMetadataDecision& m) {
            gDizPd.parse.sFwkLuxIdx = lux;
            gDizPd.parse.sFwkDrc = drc;
            m.inputParam.zoomRatio = zoom;
            m.parserMetadata.pipeline = pipeline;
        };
    };
    // Runs the first setup and then the second, so the second can replace what the first wrote.
    // Nested use works the same way: position and lux first, then super ISO, then the capture
    // mode.
    auto then = [](Prep a, Prep b) {
        return [=](DizMetadataDecision& m) {
            a(m);
            b(m);
        };
    };
    // Turns super ISO on and moves the bound of the dark range. With a bound of 420 the index 420
    // still gives (15, 10) and 421 gives (16, 10); with 513 the index 450 is below it and takes
    // the dark plan (16, 13).
    auto sid = [](int dark) {
        return [=](DizMetadataDecision&) {
            gDizPd.tuning.sIsSIDSupport = true;
            gDizPd.tuning.sNightSceneLuxIndexNightDark = dark;
        };
    };
    // Night SE applies outside the night capture mode, so this changes the mode to 0. AI scene 12
    // or a detected night is enough by itself; scene 11 without a detection is not.
    auto nightSE = [](int aiSceneOut, int detected) {
        return [=](DizMetadataDecision& m) {
            m.inputParam.captureMode = 0;
            m.inputParam.isFromMainMenuApp = 1;
            m.parserMetadata.aiSceneOut = aiSceneOut;
            m.parserMetadata.isNightDetected = detected;
        };
    };
    // The ratio is a static member, so turning the limit off would last beyond the row; the loop
    // sets it back at its end. Rows at zoom 20.1 and 50.1 need it off to reach the range checks.
    auto zoomLimitOff = [](DizMetadataDecision&) { DIZJsonParser::superNightRangeMaxZoomRatio = -1.0f; };
    const std::vector<Row> rows = {
        {"bright, zoom 1.3 on pipeline 1: zoom", at(300, 1.3f, 1), {3, 6, 0}},
        {"bright, zoom 2.0 on pipeline 2: MFNR", at(300, 2.0f, 2), {2, 2, 0}},
        {"bright, zoom 2.8 on pipeline 0: zoom", at(300, 2.8f), {3, 6, 0}},
        {"bright, zoom 50.1: MFNR", then(at(300, 50.1f), zoomLimitOff), {2, 2, 0}},
        {"low-light HDR at zoom 2.0 on pipeline 1: zoom", at(300, 2.0f, 1, 101), {3, 6, 0}},
        {"low-light HDR at zoom 20.1: kept", then(at(300, 20.1f, 0, 101), zoomLimitOff), {11, 4, 2}},
        {"night zoom limit 4.0 reached: MFNR", at(300, 4.0f), {2, 2, 0}},
        {"night zoom at the frame ratio 6.0: MFNR", at(300, 6.0f), {2, 2, 0}},
        {"night zoom above the frame ratio: zoom", at(300, 6.5f), {3, 6, 0}},
        {"hand-held at the dark bound", then(at(420, 1.0f), sid(420)), {15, 10, 5}, -1, -1, {1, 2, 0, 0}},
        {"hand-held above the dark bound: SID", then(at(421, 1.0f), sid(420)), {16, 10, 9}, -1, 9},
        {"hand-held above the dark bound without SID", then(at(421, 1.0f),
                                                             [](DizMetadataDecision&) {
                                                                 // Sets the dark bound but not super ISO support. The
                                                                 // result stays (15, 10, 5), so the bound has no
                                                                 // effect without the support.
                                                                 gDizPd.tuning.sNightSceneLuxIndexNightDark = 420;
                                                             }),
         {15, 10, 5}},
        {"dark SID", then(at(450, 1.0f), sid(513)), {16, 13, 9}, -1, 9, {1, 5, 0, 0}},
        {"dark SID in capture mode 0: MFNR", then(then(at(450, 1.0f), sid(513)),
                                                   [](DizMetadataDecision& m) { m.inputParam.captureMode = 0; }),
         {2, 2, 4}},
        {"capture mode 17", then(at(300, 1.0f), [](DizMetadataDecision& m) { m.inputParam.captureMode = 17; }), {29, 31, 19},
         -1, -1, {3, 7, 0, 0}},
        {"capture mode 18", then(at(300, 1.0f), [](DizMetadataDecision& m) { m.inputParam.captureMode = 18; }), {29, 31, 19}},
        {"night pro mode", then(at(300, 1.0f), [](DizMetadataDecision& m) { m.parserMetadata.isNightProMode = 1; }),
         {15, 10, 5}, -1, -1, {1, 2, 0, 0}},
        {"night SE by the AI scene", then(at(300, 1.0f), nightSE(12, 0)), {31, 35, 5}, -1, -1, {1, 9, 0, 0}},
        {"night SE by the night detection", then(at(300, 1.0f), nightSE(0, 1)), {31, 35, 5}, -1, -1, {1, 9, 0, 0}},
        {"no night SE for AI scene 11", then(at(300, 1.0f), nightSE(11, 0)), {2, 2, 4}},
        {"scene 16 from the hook", at(300, 1.0f), {16, 2, 9}, 16},
        {"scene 17 from the hook", at(300, 1.0f), {17, 2, 10}, 17},
        {"scene 18 from the hook", at(300, 1.0f), {18, 2, 5}, 18},
        {"scene 22 from the hook", at(300, 1.0f), {22, 2, 17}, 22},
        {"scene 24 from the hook", at(300, 1.0f), {24, 2, 17}, 24},
        {"scene 15 with type 2 from the hook", at(300, 1.0f), {15, 2, 7}, 15},
        {"scene 2 outside capture mode 4", then(at(300, 1.0f), [](DizMetadataDecision& m) { m.inputParam.captureMode = 3; }),
         {2, 2, 4}},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        // The usual night mode is set before the row's own setup, which may replace it with 0, 3,
        // 17 or 18.
        md.inputParam.captureMode = 4;
        // Night words none of the plans write, so that each write shows.
        md.superNight.superNightMode = 3;
        md.superNight.superNightScene = 4;
        md.superNight.superNightLowLightHdr = 1;
        md.superNight.superNightNormal = 0;
        r.prep(md);
        // The bracket is chosen after the hook, from the scene and also the type. Scene 15 with
        // the hand-held type 10 gives bracket 5, but the hook's scene 15 with type 2 gives 7.
        SceneAfterNight rule(r.hookScene);
        // Support for night SE is on for all rows, so whether the plan is taken depends on capture
        // mode, application, scene and detection. Rows in mode 4 show that the support alone
        // changes nothing there.
        rule.mSupportNightSE = true;
        EXPECT_EQ(rule.superNightConfigDecision(md), 1) << r.what;
        EXPECT_EQ(scene(), r.want.scene) << r.what;
        EXPECT_EQ(type(), r.want.type) << r.what;
        EXPECT_EQ(bracket(), r.want.bracket) << r.what;
        if (r.hookBracket >= 0) EXPECT_EQ(rule.bracketSeen, r.hookBracket) << r.what;
        // A first word of -1 means the row gives no expectation for any of the four, so one test
        // is enough to skip them together.
        if (r.words[0] >= 0) {
            const DizMetadataDecision::SuperNight& sn = md.superNight;
            EXPECT_EQ((std::array<int, 4>{sn.superNightMode, sn.superNightScene, sn.superNightLowLightHdr, sn.superNightNormal}),
                      r.words)
                << r.what;
        }
        // The night scene is dropped from the night zoom limit on; a frame of its own above 6.
        if (md.inputParam.zoomRatio >= 4.0f && DIZJsonParser::superNightRangeMaxZoomRatio >= 0.0f) {
            EXPECT_EQ(md.superNight.superNightNormal, 0) << r.what;
            // Ratio 6.0 is still inside the frame ratio and leaves the flag 0 with the MFNR
            // result. Ratio 6.5 is beyond it: the flag and the index become 1 and the zoom result
            // is used.
            EXPECT_EQ(md.superNight.superNightZoomFrame, md.inputParam.zoomRatio > 6.0f ? 1 : 0) << r.what;
            EXPECT_EQ(md.finalResult.metaIndex, md.inputParam.zoomRatio > 6.0f ? 1 : 0) << r.what;
        }
        if (md.inputParam.captureMode == 17 || md.inputParam.captureMode == 18) EXPECT_EQ(md.superNight.superNightScene, 7);
        if (pm().isNightProMode != 0) EXPECT_EQ(md.finalResult.metaIndex, 6) << r.what;
        // Restores the limit that the next row's zoom checks rely on, whether or not this row had
        // turned it off.
        DIZJsonParser::superNightRangeMaxZoomRatio = 4.0f;
    }
}

// A rear night rule that always wants couple HDR and keeps the result its bright branch chose.
class CoupleNight : public DizCapModeRearNormal {
public:
    // Replaces the lux, scope and DRC tests with a fixed yes, so the rows need no HDR inputs and
    // only version and capture mode remain to decide which couple result is used.
    bool isCoupleHdrNeeded(DizMetadataDecision&) override { return true; }
    void superNightConfigDecisionExt(DizMetadataDecision& md) override {
        // Copied in the hook because steps after it work on the same record. Comparing this with
        // the final values shows whether a later step changed the choice.
        chosen = {md.tempResult.decisionSceneMode, md.finalResult.decisionFeatureType, md.tempResult.bracketMode};
    }
    // Starts at codes no result uses, so a hook that was never called makes the comparison fail.
    Expect chosen{-1, -1, -1};
};

// Bright, without low-light HDR, unzoomed: the couple-HDR choice is MD-HDR only for HDR version 7
// in capture mode 0; the MD-HDR scene then goes through the HDR decision again.
TEST_F(CapRules, NightCoupleChoiceByHdrVersionAndCaptureMode) {
    const Expect mdHdr{33, 42, 22}, couple{22, 26, 17};
    const struct {
        int version, captureMode;
        Expect want;
    } rows[] = {{7, 0, mdHdr}, {8, 0, couple}, {6, 0, couple}, {7, 4, couple}};
    for (const auto& r : rows) {
        SCOPED_TRACE("version " + std::to_string(r.version) + " capture mode " + std::to_string(r.captureMode));
        SetUp();
        resetDizPreviewStatics();
        // With MFNR supported the couple result is (22, 26); without it the same function would
        // give (24, 28).
        gDizPd.tuning.sIsSupportMFNR = true;
        gDizPd.tuning.sHdrVersion = r.version;
        gDizPd.parse.sFwkLuxIdx = 300;
        md.inputParam.captureMode = r.captureMode;
        CoupleNight rule;
        EXPECT_EQ(rule.superNightConfigDecision(md), 1);
        // Both the choice seen by the hook and the end of the decision must match. For the MD-HDR
        // row this means that going through the HDR decision a second time gives 33, 42 and 22
        // again.
        for (const Expect& got : {rule.chosen, Expect{scene(), type(), bracket()}}) {
            EXPECT_EQ(got.scene, r.want.scene);
            EXPECT_EQ(got.type, r.want.type);
            EXPECT_EQ(got.bracket, r.want.bracket);
        }
        EXPECT_EQ(md.superNight.superNightNormal, 1);
        EXPECT_EQ(md.superNight.superNightLowLightHdr, 0);
    }
}

// The default sensor mode of the SAT capture mode goes to the list entry of the current pipeline,
// and only while that pipeline is known (0 to 4): before any pipeline is seen it is -1.
TEST_F(CapRules, DefaultSensorModeWritesOnlyAKnownPipelinesEntry) {
    // -1 and 5 lie just outside the known range, 0 and 4 are its ends, so a bound that is off by
    // one in either direction shows.
    for (int pipelineIndex : {-1, 0, 4, 5}) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.settings.mDefaultSensorMode = {6};
        md.inputParam.captureMode = 12;
        md.inputParam.zoomRatio = 1.5f;
        pm().pipelineIndex = pipelineIndex;
        pm().averageGyroscopeValue = 0.25f;
        pm().currentIso = 800;
        pm().aecLux = 330.4f;
        pm().isHdrDetected = 1;
        // The pipeline number is separate from the index being tested. It only appears in the
        // debug line, and the two mask elements set below are what that line counts as two open
        // sensors.
        pm().pipeline = 2;
        pm().sensorMask[0] = 1;
        pm().sensorMask[2] = 1;
        DizCapModeSatNormal rule;
        log->take();
        rule.satCapmodeDecision(md);
        const std::vector<LogLine> lines = log->take();
        // Logged for every index, known or not. Only the second line, about the list, depends on
        // the index.
        EXPECT_EQ(linesAt(lines, "INFO", "set default sensor mode: 6"), 1u) << pipelineIndex;
        EXPECT_EQ(linesAt(lines, "INFO", "set default sensorModeList[" + std::to_string(pipelineIndex) + "]: 6"),
                  pipelineIndex >= 0 && pipelineIndex <= 4 ? 1u : 0u)
            << pipelineIndex;
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          "gyroFromAP:0.250000, curr_zoom_ratio = 1.500000, curr_iso = 800, curr_Lux = 330, "
                          "is_HDR_enabled = 1, curr_pipeline is 2, curr_open_sensor_num = 2"),
                  1u)
            << pipelineIndex;
        // The single sensor mode is written even when the pipeline is unknown; the range test
        // protects the list alone.
        EXPECT_EQ(tr().sensorMode, 6) << pipelineIndex;
        // All eight entries are looked at, so a write to a wrong entry would be found too. The
        // untouched ones must still read -1.
        for (int i = 0; i < 8; ++i) {
            const bool written = i == pipelineIndex && pipelineIndex <= 4;
            EXPECT_EQ(tr().sensorModeList[i], written ? 6 : -1) << pipelineIndex << " entry " << i;
        }
    }
}

// The SAT couple-HDR result: type 42 only with version 7 in capture mode 0, else type 26 in
// scene 22 whether MFNR is supported or not. Below zoom 1, between 1 and 1.3 off the wide
// pipeline, and between 1.3 and 2.8 off the tele pipeline, where it goes before the tele
// super-photo ISO. A flash snapshot that the tuning lets through ends plain.
TEST_F(CapRules, SatCoupleHdrResult) {
    // The rows with a flash snapshot differ in the tuning flag: with it the result ends plain as
    // (0, 1, 0), without it the snapshot is ignored and couple HDR stays.
    struct Row {
        int version, captureMode;
        int flashSnapshot;   // isFlashSnapshot of the frame
        bool flashTuned;     // sIsFlashSnapshot
        float zoom;
        int pipeline, drcIso;
        Expect want;
    } const rows[] = {{5, 0, 0, true, 0.8f, 0, 0, {22, 26, 17}},     {7, 1, 0, true, 0.8f, 0, 0, {22, 26, 17}},
                      {7, 0, 0, true, 0.8f, 0, 0, {33, 42, 22}},     {7, 0, 1, true, 0.8f, 0, 0, {0, 1, 0}},
                      {5, 0, 1, false, 0.8f, 0, 0, {22, 26, 17}},    {5, 0, 0, true, 1.1f, 2, 0, {22, 26, 17}},
                      {5, 0, 0, true, 1.1f, 0, 0, {3, 6, 0}},        {5, 0, 0, true, 1.9f, 2, 1601, {22, 26, 17}},
                      {7, 0, 0, true, 1.9f, 0, 1601, {33, 42, 22}},  {5, 0, 0, true, 1.9f, 1, 0, {3, 6, 0}},
                      {5, 0, 0, true, 2.8f, 2, 0, {3, 6, 0}}};
    for (const Row& r : rows) {
        SCOPED_TRACE("zoom " + std::to_string(r.zoom) + " pipeline " + std::to_string(r.pipeline) + " iso " +
                     std::to_string(r.drcIso));
        SetUp();
        resetDizPreviewStatics();
        // At zoom 1.9 an ISO of 1601 would be enough for the zoom result. These rows still expect
        // couple HDR, which shows that it is tested first.
        gDizPd.parse.sFwkDrcIso = r.drcIso;
        pm().pipeline = r.pipeline;
        pm().isFlashSnapshot = r.flashSnapshot;
        gDizPd.tuning.sIsFlashSnapshot = r.flashTuned;
        gDizPd.tuning.sHdrVersion = r.version;
        // With the detection not in use, version 7 rows take the ordinary way through the
        // couple-HDR switch and the thresholds, like the version 5 rows.
        gDizPd.tuning.sHdrDetectedUsed = false;
        gDizPd.tuning.sEnableCoupleHDR = 1;
        // Left unsupported on purpose. The shared couple-HDR result would give (24, 28) here,
        // whereas the SAT rule is expected to give (22, 26) regardless.
        gDizPd.tuning.sIsSupportMFNR = false;
        md.inputParam.captureMode = r.captureMode;
        md.inputParam.zoomRatio = r.zoom;
        pm().isHDRmode = 1;
        pm().aecLux = 330.0f;
        // Scope 4 at lux 330 without faces is exactly enough for couple HDR, so zoom, pipeline and
        // flash decide whether it is used.
        pm().hdrScope = 4;
        DizCapModeSatNormal rule;
        rule.satCapmodeDecision(md);
        EXPECT_EQ(scene(), r.want.scene) << r.version << " " << r.captureMode << " " << r.flashSnapshot;
        EXPECT_EQ(type(), r.want.type) << r.version << " " << r.captureMode << " " << r.flashSnapshot;
        EXPECT_EQ(bracket(), r.want.bracket) << r.version << " " << r.captureMode << " " << r.flashSnapshot;
    }
    // Past the zoom range: only the error line.
    SetUp();
    // Beyond the largest ratio the rule handles. It writes no result, so scene and type keep the 0
    // they have after SetUp.
    md.inputParam.zoomRatio = 25.0f;
    DizCapModeSatNormal rule;
    rule.satCapmodeDecision(md);
    EXPECT_EQ(linesAt(log->take(), "INFO", "curr_zoom_ratio input error! zoomRatio = 25.000000"), 1u);
    EXPECT_EQ(scene(), 0);
    EXPECT_EQ(type(), 0);
}

// The SAT zoom bands without HDR: MFNR below 1, the zoom result on the wide pipeline (or macro)
// below 1.3 and on the tele pipeline below 2.8, where other pipelines take the zoom result only
// above the tele super-photo ISO; zoom up to 20.1.
TEST_F(CapRules, SatZoomBands) {
    // The band edges belong to the upper band: 1.0 already gives the zoom result on the wide
    // pipeline, and 1.3 needs the tele pipeline. Macro lets pipeline 2 take the zoom result at
    // 1.1, where it would otherwise get MFNR.
    struct Row {
        float zoom;
        int pipeline, macro, drcIso;
        Expect want;
    } const rows[] = {{0.8f, 0, 0, 0, {9, 3, 0}},    {1.0f, 0, 0, 0, {3, 6, 0}},     {1.29f, 0, 0, 0, {3, 6, 0}},
                      {1.1f, 2, 1, 0, {3, 6, 0}},    {1.1f, 2, 0, 0, {9, 3, 0}},     {1.3f, 1, 0, 0, {3, 6, 0}},
                      {1.5f, 1, 0, 0, {3, 6, 0}},    {1.9f, 2, 0, 1601, {3, 6, 0}},  {1.9f, 2, 0, 1600, {9, 3, 0}},
                      {2.8f, 0, 0, 0, {3, 6, 0}},    {20.0f, 0, 0, 0, {3, 6, 0}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.zoom) + " pipeline " + std::to_string(r.pipeline) + " macro " +
                     std::to_string(r.macro) + " iso " + std::to_string(r.drcIso));
        SetUp();
        resetDizPreviewStatics();
        gDizPd.tuning.sIsSupportMFNR = true;
        // On pipeline 2 at zoom 1.9 the limit is exclusive: 1601 gives the zoom result and 1600
        // stays with MFNR.
        gDizPd.parse.sFwkDrcIso = r.drcIso;
        md.inputParam.captureMode = 12;
        md.inputParam.zoomRatio = r.zoom;
        pm().pipeline = r.pipeline;
        pm().IsMacro = r.macro;
        pm().aecLux = 330.0f;
        DizCapModeSatNormal rule;
        rule.satCapmodeDecision(md);
        EXPECT_EQ(scene(), r.want.scene);
        EXPECT_EQ(type(), r.want.type);
        EXPECT_EQ(bracket(), r.want.bracket);
    }
}

// The HDR scene icon (19) overrides the SAT zoom result only in capture mode 0 with PI on.
TEST_F(CapRules, SatHdrSceneIcon) {
    // One row turns the icon override on for each HDR version, and the others each break a
    // condition: the capture mode, the PI switch or the scene number. A refused override leaves
    // the zoom result (3, 6, 0).
    struct Row {
        int aiScene, captureMode, piEnable, version;
        Expect want;
    } const rows[] = {{19, 0, 1, 5, {1, 4, 2}},  {19, 0, 1, 7, {33, 42, 22}}, {19, 12, 1, 5, {3, 6, 0}},
                      {19, 0, 0, 5, {3, 6, 0}},  {0, 0, 1, 5, {3, 6, 0}},     {18, 0, 1, 7, {3, 6, 0}}};
    for (const Row& r : rows) {
        SCOPED_TRACE("scene " + std::to_string(r.aiScene) + " mode " + std::to_string(r.captureMode) + " pi " +
                     std::to_string(r.piEnable) + " version " + std::to_string(r.version));
        SetUp();
        resetDizPreviewStatics();
        gDizPd.tuning.sHdrVersion = r.version;
        md.inputParam.captureMode = r.captureMode;
        md.inputParam.piEnable = r.piEnable;
        // Zoom 1.5 on the tele pipeline gives the zoom result first. HDR codes in the end can
        // therefore only come from the override, which has to run after the zoom bands.
        md.inputParam.zoomRatio = 1.5f;
        pm().pipeline = 1;  // tele: the zoom result
        pm().aiSceneValue = r.aiScene;
        pm().aecLux = 330.0f;
        DizCapModeSatNormal rule;
        rule.satCapmodeDecision(md);
        EXPECT_EQ(scene(), r.want.scene);
        EXPECT_EQ(type(), r.want.type);
        EXPECT_EQ(bracket(), r.want.bracket);
    }
}

// The rear bokeh plan by motion blur and bracket, then the bokeh HDR property.
TEST_F(CapRules, RearBokehRtbConfig) {
    struct Row {
        const char* what;
        // Neon goes before motion blur: the first row has both on, and bracket 5 has no influence
        // on its result. Without neon, motion blur selects by bracket and falls back to plain for
        // 7.
        int neon, motionBlur, bracket;
        const char* mode;  // "vendor.tavro.camera.bokehmdhdr.mode", nullptr: unset
        int scene, type, bokeh, metaIndex;
    } const rows[] = {
        {"neon", 1, 1, 5, nullptr, 30, 30, 4, 2},
        {"motion blur, bracket 6", 0, 1, 6, nullptr, 15, 10, 99, 99},
        {"motion blur, bracket 11", 0, 1, 11, nullptr, 21, 2, 99, 99},
        {"motion blur, bracket 3", 0, 1, 3, nullptr, 2, 2, 99, 99},
        {"motion blur, bracket 2: the HDR plan", 0, 1, 2, nullptr, 30, 30, 4, 2},
        {"motion blur, bracket 7: plain", 0, 1, 7, nullptr, 0, 1, 99, 99},
        {"bracket 4, lux 131: multi-frame", 0, 0, 4, nullptr, 4, 2, 1, 99},
        {"bracket 7", 0, 0, 7, nullptr, 4, 1, 99, 99},
        {"bracket 7, mode 2", 0, 0, 7, "2", 13, 4, 99, 3},
        {"motion blur, bracket 7, mode 5: no change", 0, 1, 7, "5", 0, 1, 99, 99},
    };
    for (const Row& r : rows) {
        SetUp();
        // One above the multi-frame bound of 130, so the row with bracket 4 becomes multi-frame
        // bokeh without help from the DRC value.
        gDizPd.parse.sFwkLuxIdx = 131;
        // Set only by the last two rows, so the rows before them run without it. Mode 2 replaces
        // the plan's codes after the fact; mode 5 leaves them as the plan wrote them.
        if (r.mode != nullptr) dizandroid::setProperty("vendor.tavro.camera.bokehmdhdr.mode", r.mode);
        md.inputParam.neonEnable = r.neon;
        md.inputParam.motionBlurEnable = r.motionBlur;
        tr().bracketMode = r.bracket;
        tr().decisionSceneMode = tr().bokehDecision = 99;
        // Scene, type, bokeh decision and index all start at 99, and where a row expects 99 the
        // plan must not have written the value.
        md.finalResult.decisionFeatureType = md.finalResult.metaIndex = 99;
        DizCapModeRearBokeh rule;
        rule.decisionRtbModeConfig(md);
        EXPECT_EQ(scene(), r.scene) << r.what;
        EXPECT_EQ(type(), r.type) << r.what;
        EXPECT_EQ(tr().bokehDecision, r.bokeh) << r.what;
        EXPECT_EQ(md.finalResult.metaIndex, r.metaIndex) << r.what;
    }
}

// A project's zoom hook: it notes the zoom outputs it is handed and reports a code of its own.
class ZoomHook : public DizCapMode {
public:
    int zoomCaptureFeatureDecisionExt(DizMetadataDecision& md) override {
        // Records both outputs as they are on entry, which are the rule's finished values because
        // the hook runs after it.
        seen.push_back({md.tempResult.captureZoomType, md.tempResult.zoomFeature});
        // A code the rule must not pass on. The caller is expected to see 0, so any use of this
        // value would show in the return check.
        return 7;
    }
    std::vector<std::pair<int, int>> seen;  // capture zoom type, zoom feature
};

// The base zoom rule: from the super-photo ratio on, capture zoom type 1 and no zoom feature;
// below it type 0 with the zoom feature left alone. The hook runs once after, and the rule
// reports 0 whatever the hook reports; the rear normal mode behaves the same.
TEST_F(CapRules, BaseZoomDecisionBySuperPhotoRatio) {
    struct Row {
        const char* what;
        // The threshold is part of the row, so the tuned value is tested as well as 1.5. Zoom 2 is
        // past 1.5 but below a threshold of 3 and therefore keeps type 0 and its feature.
        float threshold, zoom;
        int featureBefore, type, feature;
    } const rows[] = {
        {"just below 1.5", 1.5f, 1.49f, 3, 0, 3},
        {"at 1.5", 1.5f, 1.5f, 3, 1, 0},
        {"far past 1.5", 1.5f, 10.0f, 4, 1, 0},
        {"tuned to 3: zoom 2 is below", 3.0f, 2.0f, 2, 0, 2},
        {"tuned to 3: zoom 3", 3.0f, 3.0f, 2, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The second pass uses the rear normal rule without the recording hook, so only its return
        // value and outputs are compared.
        for (const bool rear : {false, true}) {
            SetUp();
            resetDizPreviewStatics();
            gDizPd.tuning.sSuperphotoZoomRatioThd = r.threshold;
            md.inputParam.zoomRatio = r.zoom;
            // Neither 0 nor 1, so both outcomes must be written and a skipped write is seen.
            tr().captureZoomType = 5;
            tr().zoomFeature = r.featureBefore;
            if (rear) {
                DizCapModeRearNormal rule;
                EXPECT_EQ(rule.zoomCaptureFeatureDecision(md), 0);
            } else {
                ZoomHook rule;
                EXPECT_EQ(rule.zoomCaptureFeatureDecision(md), 0);
                // Comparing the whole list covers three things together: the hook ran, it ran
                // once, and it saw the final outputs.
                EXPECT_EQ(rule.seen, (std::vector<std::pair<int, int>>{{r.type, r.feature}}));
            }
            EXPECT_EQ(tr().captureZoomType, r.type) << rear;
            EXPECT_EQ(tr().zoomFeature, r.feature) << rear;
        }
    }
}

// The gyro window: ten entries, zero at load, one window for every rule object. Each call
// drops the oldest entry, adds the newest and gives the mean of all ten.
TEST_F(CapRules, GyroWindowAveragesTheLastTenValues) {
    resetDizPreviewStatics();
    // Two objects of different classes share the work, six values each. With a window per object
    // the second one would begin again from zeros and its means would be too small.
    DizCapMode first;
    DizCapModeRearNormal second;
    // Values 1 to 12: the first nine calls average in the zeros of the empty window.
    const float means[] = {0.1f, 0.3f, 0.6f, 1.0f, 1.5f, 2.1f, 2.8f, 3.6f, 4.5f, 5.5f, 6.5f, 7.5f};
    for (int i = 0; i < 12; ++i) {
        // Both arms of the choice need a common type, so the derived rule is cast to a reference
        // to its base and no copy is made. After value 4 the mean is (1 + 2 + 3 + 4) / 10 = 1.0;
        // after value 12 it is 75 / 10 = 7.5.
        DizCapMode& rule = i < 6 ? first : static_cast<DizCapMode&>(second);
        EXPECT_FLOAT_EQ(rule.getGyroValueAvg(static_cast<float>(i + 1)), means[i]) << i + 1;
    }
    // The order matters as well as the content: the oldest value left, 3, stands first and the
    // newest last.
    const std::vector<float> window(std::begin(gDizPd.rules.gyroWindow), std::end(gDizPd.rules.gyroWindow));
    EXPECT_EQ(window, (std::vector<float>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// The SAT night rule clears both zoom outputs, whatever a previous frame left, and reports 1.
TEST_F(CapRules, SatNightZoomDecisionClearsBothOutputs) {
    tr().captureZoomType = 3;
    tr().zoomFeature = 4;
    // At ratio 3 the base rule would choose a capture zoom type, so the zeros below show that this
    // rule does not look at the ratio.
    md.inputParam.zoomRatio = 3.0f;
    DizCapModeSatNight rule;
    EXPECT_EQ(rule.zoomCaptureFeatureDecision(md), 1);
    EXPECT_EQ(tr().captureZoomType, 0);
    EXPECT_EQ(tr().zoomFeature, 0);
}

// The SAT night rule: the tripod or the night plan, then the sensor mask of the type it ends in.
// The tripod plan's type 9 forces pipeline 1's sensor; the night capture's type 31 takes the
// frame's mask.
TEST_F(CapRules, SatNightPlanThenSensorMask) {
    struct Row {
        const char* what;
        int tripod, captureMode;
        Expect want;
        // The expected masks are exact opposites, 0 1 0 and 1 0 1, so a forced mask cannot be
        // mistaken for the frame's. The log level differs too: DEBUG for the forced one and INFO
        // for the other.
        int mask[3];
        const char* level;
        const char* line;
    } const rows[] = {
        {"tripod plan", 1, 0, {15, 9, 7}, {0, 1, 0}, "DEBUG", "Force sensorMask is 0 1 0"},
        {"night capture mode", 0, 17, {29, 31, 19}, {1, 0, 1}, "INFO", "Normal sensorMask is 1 0 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        resetDizPreviewStatics();
        md.inputParam.tripodEnable = r.tripod;
        md.inputParam.captureMode = r.captureMode;
        // The first index above the bound of 400, so the tripod row really gets the tripod plan
        // and its type 9. At 400 it would fall back to MFNR.
        gDizPd.parse.sFwkLuxIdx = 401;
        pm().pipeline = 1;
        pm().sensorMask[0] = 1;
        pm().sensorMask[2] = 1;
        // Only the elements the rule writes may be set afterwards, so the mask starts empty in
        // each row.
        for (int& m : md.finalResult.outSensorMask) m = 0;
        DizCapModeSatNight rule;
        log->take();
        rule.capModeConfigDecision(md);
        EXPECT_EQ(scene(), r.want.scene);
        EXPECT_EQ(type(), r.want.type);
        EXPECT_EQ(bracket(), r.want.bracket);
        EXPECT_EQ(std::vector<int>(md.finalResult.outSensorMask, md.finalResult.outSensorMask + 3),
                  std::vector<int>(r.mask, r.mask + 3));
        EXPECT_EQ(linesAt(log->take(), r.level, r.line), 1u);
    }
}

// A project's sensor-mask hook: it notes the mask it is handed.
class MaskHook : public DizCapMode {
public:
    void sensorMaskDecisionExt(DizMetadataDecision& md) override {
        ++calls;
        // Takes a copy, because the mask in the record can be written again after the call while
        // the test compares later.
        seen.assign(md.finalResult.outSensorMask, md.finalResult.outSensorMask + 3);
    }
    int calls = 0;
    std::vector<int> seen;
};

// The sensor-mask hook runs once, last, on the forced and on the frame's mask alike.
TEST_F(CapRules, SensorMaskHookSeesTheDecidedMask) {
    const struct {
        const char* what;
        int type;
        std::vector<int> mask;
    } rows[] = {{"forced for type 3, pipeline 1", 3, {0, 1, 0}}, {"frame's mask for type 1", 1, {1, 0, 1}}};
    for (const auto& r : rows) {
        // No SetUp is needed between the rows: each pass writes every input the mask depends on
        // and empties the output mask itself.
        md.finalResult.decisionFeatureType = r.type;
        pm().pipeline = 1;
        pm().sensorMask[0] = 1;
        pm().sensorMask[2] = 1;
        for (int& m : md.finalResult.outSensorMask) m = 0;
        MaskHook rule;
        rule.sensorMaskDecision(md);
        EXPECT_EQ(rule.calls, 1) << r.what;
        EXPECT_EQ(rule.seen, r.mask) << r.what;
    }
}

// Several independent parts: multi-frame bokeh, the SAT zoom threshold and its log line, the front
// HDR tests, the portrait decision, the flash snapshot and the front night. Each begins with a
// fresh SetUp, except the log part, which needs the repeated calls.
TEST_F(CapRules, BokehSatAndFront) {
    // Multi-frame bokeh above lux 130, from DRC 151 on, or in operation mode 32784.
    struct SwmfRow {
        // Any one of the three inputs is enough. The first row keeps all of them just outside and
        // gets type 1 with the bracket untouched; each further row moves a single one and gets
        // type 2, bokeh 1 and bracket 0.
        int lux, drc, operationMode;
        int type, bokeh, bracket;  // bracket 7 is the value before the call
    } const swmf[] = {{130, 150, 32785, 1, 0, 7}, {131, 150, 32785, 2, 1, 0}, {130, 151, 32785, 2, 1, 0},
                      {130, 150, 32784, 2, 1, 0}};
    for (const SwmfRow& r : swmf) {
        SCOPED_TRACE("lux " + std::to_string(r.lux) + " drc " + std::to_string(r.drc) + " mode " +
                     std::to_string(r.operationMode));
        SetUp();
        gDizPd.parse.sFwkDrc = r.drc;
        md.inputParam.operationMode = r.operationMode;
        tr().bracketMode = 7;
        DizCapModeRearBokeh rule;
        rule.swmfModeDecision(r.lux, md);
        EXPECT_EQ(md.finalResult.decisionFeatureType, r.type);
        EXPECT_EQ(tr().bokehDecision, r.bokeh);
        EXPECT_EQ(tr().bracketMode, r.bracket);
        // Scene 4 is written whether or not multi-frame is chosen, so it cannot be used to tell
        // the two apart.
        EXPECT_EQ(tr().decisionSceneMode, 4);
    }
    // SAT zoom threshold: 1.2 times the base (1 from zoom 1 on, else the minimum ratio or 0.66).
    struct ZoomRow {
        float minZoom, zoom;
        int zoomType;
    } const zooms[] = {{0.0f, 0.7f, 0}, {0.0f, 0.8f, 3}, {0.5f, 0.59f, 0}, {0.5f, 0.61f, 3},
                       {0.0f, 1.1f, 0}, {0.0f, 1.2f, 3}};
    // With no minimum given, the threshold below zoom 1 is 0.66 x 1.2 = 0.792, so 0.7 misses and
    // 0.8 passes. A minimum of 0.5 gives 0.6. From zoom 1 on the base jumps to 1, which is why 1.1
    // is below the threshold again although 0.8 was above it.
    for (const ZoomRow& r : zooms) {
        SCOPED_TRACE("min " + std::to_string(r.minZoom) + " zoom " + std::to_string(r.zoom));
        SetUp();
        resetDizPreviewStatics();
        pm().minZoomRatio = r.minZoom;
        md.inputParam.zoomRatio = r.zoom;
        DizCapModeSatNormal rule;
        EXPECT_EQ(rule.zoomCaptureFeatureDecision(md), 0);
        EXPECT_EQ(tr().captureZoomType, r.zoomType);
        EXPECT_EQ(tr().zoomFeature, r.zoomType);  // without HDR: 3 at or past the threshold, else 0
    }
    SetUp();
    md.inputParam.zoomRatio = 0.8f;
    // The same object is used for the three calls that follow, as the line depends on whether
    // ratio or pipeline changed since the last call.
    DizCapModeSatNormal sat;
    log->take();
    sat.zoomCaptureFeatureDecision(md);
    EXPECT_EQ(tr().captureZoomType, 3);  // base 0.66, threshold 0.792
    const char* zoomLine = "current_zoomRatio = 0.800000 captureZoomType = 3 ,ZoomFeature = 3 ";
    EXPECT_EQ(linesAt(log->take(), "DEBUG", zoomLine), 1u);
    sat.zoomCaptureFeatureDecision(md);  // same ratio and pipeline: no line
    EXPECT_EQ(linesAt(log->take(), "DEBUG", "current_zoomRatio = ", false), 0u);
    // The ratio stays at 0.8, so the pipeline alone makes the line appear again, with the same
    // text as before.
    pm().pipeline = 1;
    sat.zoomCaptureFeatureDecision(md);
    EXPECT_EQ(linesAt(log->take(), "DEBUG", zoomLine), 1u);

    // Front HDR: a gyro average of exactly 0.7 leaves the scope test to decide.
    struct FrontRow {
        const char* what;
        float gyro;
        int scope;
        bool aec;
        int ec, faces;
        int scene;
        float window = -1.0f;  // the older window entries; -1: the same as gyro
    };
    const std::vector<FrontRow> front = {
        {"gyro 0.7, scope at the threshold", 0.7f, 6, false, 0, 0, 1},
        // Nine zeros and a newest 7.0: the average is 0.7 exactly, not above it.
        {"an average of exactly 0.7", 7.0f, 6, false, 0, 0, 1, 0.0f},
        {"an average just above 0.7", 7.01f, 6, false, 0, 0, 2, 0.0f},
        {"gyro above 0.7", 0.8f, 6, false, 0, 0, 2},
        {"scope below, AEC decision trusted", 0.0f, 3, true, 0, 0, 1},
        {"scope below", 0.0f, 3, false, 0, 0, 2},
        {"compensation with faces", 0.0f, 6, false, 1, 1, 2},
        {"faces without compensation", 0.0f, 6, false, 0, 1, 1},
    };
    for (const FrontRow& r : front) {
        SetUp();
        resetDizPreviewStatics();
        // The newest value pushes out one old entry, and nine of the old ones stay. Filled with
        // the same value, the average equals it; filled with zeros, a newest 7.01 gives 0.701,
        // just above the limit.
        for (float& g : gDizPd.rules.gyroWindow) g = r.window < 0.0f ? r.gyro : r.window;
        pm().gyroSqrCustom = r.gyro;
        pm().hdrScope = r.scope;
        // With the AEC decision allowed, a scope of 3 still gives HDR; without it the same scope
        // gives (2, 2). The gyro rows keep it off so that the scope test stays in play.
        gDizPd.tuning.sIsSupportAecHdrDecision = r.aec;
        pm().exposureCompensation = r.ec;
        // Faces are given through the face record's count here. They matter only together with
        // exposure compensation: either one alone keeps HDR, both together drop it.
        if (r.faces != 0) pm().faceInfo.info.ROICount = static_cast<uint32_t>(r.faces);
        DizCapModeFrontNormal rule;
        rule.hdrModeDecision(0, md);
        EXPECT_EQ(scene(), r.scene) << r.what;
    }
    // The portrait decision by its branches, then neon over any of them (99: left as it was).
    struct PortraitRow {
        // The first block of flags picks the branch and the neon flag is applied on top of it. The
        // frame count shows what ran before neon: 4 remains from the portrait HDR even though neon
        // replaces scene, type, bracket and index.
        const char* what;
        bool hook, turboRaw;
        int bracketIn;
        bool mfnr, neon, chdr;
        int scene, type, bracket, mfsr, metaIndex;
    } const portraits[] = {
        {"HDR by the project hook: nothing decided", true, true, 2, true, false, false, 99, 99, 2, 0, 99},
        {"turbo raw: the generic plan of mode 3", false, true, 2, true, false, false, 34, 48, 25, 0, 99},
        {"bracket 2: the portrait HDR", false, false, 2, true, false, false, 23, 27, 2, 4, 99},
        {"MFNR", false, false, 0, true, false, false, 9, 3, 0, 4, 99},
        {"neither", false, false, 0, false, false, false, 2, 2, 0, 0, 99},
        {"neon", false, false, 0, false, true, false, 28, 8, 13, 0, 1},
        {"neon with the couple-HDR types", false, false, 0, false, true, true, 28, 30, 13, 4, 1},
        {"neon after the portrait HDR", false, false, 2, false, true, false, 28, 8, 13, 4, 1},
    };
    for (const PortraitRow& r : portraits) {
        SetUp();
        resetDizPreviewStatics();
        // With the project hook in charge the built-in decision stands back: scene, type and index
        // keep 99 and bracket 2 is left as it came in. It wins over turbo raw, which is on in the
        // same row.
        gDizPd.settings.g_sIsSupportbokehfronthdr = r.hook;
        gDizPd.settings.sIsSupportTurboRaw = r.turboRaw;
        gDizPd.tuning.sFrontBokehMFNRSupport = r.mfnr;
        // Changes the neon type from 8 to 30 and brings the frame count of 4 with it; scene 28,
        // bracket 13 and index 1 are the same either way.
        gDizPd.tuning.sChdrForNeonEnable = r.chdr;
        md.inputParam.captureMode = 3;
        md.inputParam.neonEnable = r.neon ? 1 : 0;
        tr().bracketMode = r.bracketIn;
        tr().decisionSceneMode = md.finalResult.decisionFeatureType = md.finalResult.metaIndex = 99;
        DizCapModeFrontBokeh portrait;
        portrait.frontSingleCapmodeDecision(md);
        EXPECT_EQ(scene(), r.scene) << r.what;
        EXPECT_EQ(type(), r.type) << r.what;
        EXPECT_EQ(bracket(), r.bracket) << r.what;
        EXPECT_EQ(md.finalResult.mfsrFrameCount, r.mfsr) << r.what;
        EXPECT_EQ(md.finalResult.metaIndex, r.metaIndex) << r.what;
    }
    // The portrait HDR decision, by MFNR support.
    for (const bool mfnr : {true, false}) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.tuning.sFrontBokehMFNRSupport = mfnr;
        DizCapModeFrontBokeh rule;
        rule.hdrModeDecision(0, md);
        EXPECT_EQ(scene(), mfnr ? 23 : 27) << mfnr;
        EXPECT_EQ(type(), mfnr ? 27 : 30) << mfnr;
        // The count does not follow MFNR support, unlike the scene and the type.
        EXPECT_EQ(md.finalResult.mfsrFrameCount, 4) << mfnr;
    }
    // A flash snapshot drops the front decision to (2, 2), except the neon portrait of mode 3.
    for (const bool neon : {true, false}) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.parse.sFwkLuxIdx = 120;
        gDizPd.parse.sFwkDrcIso = 150;  // at most the faceless quad-CFA trigger: remosaic
        // Without the snapshot both passes would end in the remosaic result (7, 5). The neon
        // portrait keeps it, and the other pass is replaced by (2, 2), which the debug line
        // confirms.
        pm().isFlashSnapshot = 1;
        md.inputParam.neonEnable = neon ? 1 : 0;
        md.inputParam.captureMode = 3;
        DizCapModeFrontNormal front;
        log->take();
        front.frontSingleCapmodeDecision(md);
        const std::vector<LogLine> lines = log->take();
        EXPECT_EQ(linesAt(lines, "VERBOSE", "Front camera keep neon featureType when Gyro change"), neon ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          neon ? "mDizDecisionFeatureType:5, mDizDecisionSceneMode: 7, fwkLuxIdx: 120, sFwkDrcIso: 150"
                               : "mDizDecisionFeatureType:2, mDizDecisionSceneMode: 2, fwkLuxIdx: 120, sFwkDrcIso: 150"),
                  1u)
            << neon;
    }
    // Front night: a lux index above the lower bound and a thermal level below the limit; no
    // "thermal_level", or no parameters at all, reads -1.
    struct NightRow {
        // Night needs lux index 401 or more and a thermal level below the limit. The last row is
        // not night and also reaches the motion HDR floor, which shows that the fallback is the
        // whole front HDR decision and not a fixed result.
        const char* what;
        int lux;
        const char* thermal;  // nullptr: absent
        bool holder;
        bool night;
        int limit = 20;
        int shortIso = 0;  // the MD-HDR floor is 400
    };
    const NightRow nights[] = {
        {"at the lower bound", 400, nullptr, true, false},
        {"above it, no thermal level", 401, nullptr, true, true},
        {"no parameters", 401, nullptr, false, true},
        {"thermal just below the limit", 401, "19", true, true},
        {"thermal at the limit", 401, "20", true, false},
        {"no thermal level under a limit of 0", 401, nullptr, true, true, 0},
        {"no parameters under a limit of 0", 401, nullptr, false, true, 0},
        {"not night: the front HDR takes MD-HDR", 400, nullptr, true, false, 20, 400},
    };
    for (const NightRow& r : nights) {
        SetUp();
        // A holder of the row's own, so an absent key is really absent and a row can also run with
        // no holder at all.
        android::DIZParamsHolder params;
        if (r.thermal != nullptr) params.setValue("thermal_level", r.thermal);
        md.inputParam.paramsHolder = r.holder ? &params : nullptr;
        gDizPd.settings.sNightThermalLevelUpperLimit = r.limit;
        gDizPd.parse.sFwkLuxIdx = r.lux;
        // The front HDR decision keeps (1, 4) on these inputs, or (1, 24) from the MD-HDR floor.
        gDizPd.tuning.sIsSupportAecHdrDecision = true;
        pm().hdrScope = 6;
        gDizPd.tuning.sMDHdrParse[0] = 1;
        gDizPd.parse.sFwkShortIso = r.shortIso;
        // Motion HDR is expected only when the night branch was refused, since a night frame never
        // gets to the HDR decision. At ISO 400 the floor is just reached.
        const bool mdHdr = !r.night && r.shortIso >= 400;
        // 99 shows that both words are written on either way: the mode becomes 1 and the normal
        // flag 0 whether or not the frame is night.
        md.superNight.superNightMode = md.superNight.superNightNormal = 99;
        DizCapModeFrontNight frontNight;
        log->take();
        EXPECT_EQ(frontNight.superNightConfigDecision(md), 1) << r.what;
        EXPECT_EQ(scene(), r.night ? 17 : 1) << r.what;
        EXPECT_EQ(type(), r.night ? 21 : mdHdr ? 24 : 4) << r.what;
        EXPECT_EQ(bracket(), r.night ? 10 : 2) << r.what;
        // The index names the outcome: 3 for front night, 2 for motion HDR and 1 for the ordinary
        // front HDR.
        EXPECT_EQ(md.finalResult.metaIndex, r.night ? 3 : mdHdr ? 2 : 1) << r.what;
        EXPECT_EQ(md.superNight.superNightMode, 1) << r.what;
        EXPECT_EQ(md.superNight.superNightNormal, 0) << r.what;
        EXPECT_EQ(md.superNight.superNightScene, r.night ? 6 : 0) << r.what;
        EXPECT_EQ(md.superNight.superNightLowLightHdr, r.night ? 0 : 1) << r.what;
        EXPECT_EQ(md.superNight.superNightFrameMode, 1) << r.what;
        // Then the night exposure time of the lux index.
        EXPECT_NE(md.superNight.nightTotalExpTime, 0) << r.what;
        EXPECT_EQ(linesAt(log->take(), "DEBUG", "nightTotalExpTime:", false), 1u) << r.what;
        // The holder is a local of this loop pass, so the record must not keep pointing to it when
        // the pass ends.
        md.inputParam.paramsHolder = nullptr;
    }
}

// The front single decision by HDR mode, bracket, DRC-ISO (low light above 4000; quad-CFA up to
// 110 with faces, 300 without) and gyro. The front HDR decision here gives (1, 4).
TEST_F(CapRules, FrontSingleDecisionByHdrModeBracketIsoAndGyro) {
    // HDR mode 2 and bracket 2 with HDR mode 1 both lead to HDR, but only up to ISO 4000. Bracket
    // 0 takes remosaic up to the quad-CFA limit, which a face lowers from 300 to 110.
    struct Row {
        const char* what;
        int hdrMode, bracketIn, drcIso, faces;
        float gyro, window;  // the newest gyro value and the nine before it
        int scene, type, bracket;
    } const rows[] = {
        {"HDR mode 2 at the low-light ISO: HDR", 2, 0, 4000, 0, 0.0f, 0.0f, 1, 4, 0},
        {"HDR mode 2 above it: (2, 2)", 2, 0, 4001, 0, 0.0f, 0.0f, 2, 2, 0},
        {"bracket 0, no faces, at the quad-CFA ISO: remosaic", 0, 0, 300, 0, 0.0f, 0.0f, 7, 5, 0},
        {"bracket 0, no faces, above it", 0, 0, 301, 0, 0.0f, 0.0f, 2, 2, 0},
        {"bracket 0, faces, at their quad-CFA ISO: remosaic", 0, 0, 110, 1, 0.0f, 0.0f, 7, 5, 0},
        {"bracket 0, faces, above it", 0, 0, 111, 1, 0.0f, 0.0f, 2, 2, 0},
        {"bracket 2, HDR mode 1: HDR", 1, 2, 150, 0, 0.0f, 0.0f, 1, 4, 2},
        {"bracket 2, HDR mode 1 at the low-light ISO: HDR", 1, 2, 4000, 0, 0.0f, 0.0f, 1, 4, 2},
        {"bracket 2, HDR mode 1 above the low-light ISO", 1, 2, 4001, 0, 0.0f, 0.0f, 2, 2, 2},
        {"bracket 2 without HDR mode 1: plain", 0, 2, 150, 0, 0.0f, 0.0f, 0, 1, 2},
        {"bracket 3", 0, 3, 150, 0, 0.0f, 0.0f, 2, 2, 3},
        {"bracket 3, gyro above 0.7: the bracket cleared", 0, 3, 150, 0, 0.8f, 0.8f, 2, 2, 0},
        {"bracket 3, a gyro average of exactly 0.7", 0, 3, 150, 0, 7.0f, 0.0f, 2, 2, 3},
        {"remosaic holds under gyro above 0.7", 0, 0, 150, 0, 0.8f, 0.8f, 7, 5, 0},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.tuning.sIsSupportAecHdrDecision = true;
        // Scope 6 meets the front threshold, so the HDR branch gives a stable (1, 4) and a
        // different result means that another branch was taken.
        pm().hdrScope = 6;
        pm().isHDRmode = r.hdrMode;
        pm().faceCnt = r.faces;
        tr().bracketMode = r.bracketIn;
        tr().decisionSceneMode = md.finalResult.decisionFeatureType = 99;
        gDizPd.parse.sFwkDrcIso = r.drcIso;
        // The nine older values decide together with the newest one. Filled with 0.8 the average
        // is above 0.7 and clears bracket 3; zeros with a newest 7.0 average exactly 0.7 and leave
        // it. The remosaic result is not affected by either.
        for (float& g : gDizPd.rules.gyroWindow) g = r.window;
        pm().gyroSqrCustom = r.gyro;
        DizCapModeFrontNormal rule;
        rule.frontSingleCapmodeDecision(md);
        EXPECT_EQ(scene(), r.scene) << r.what;
        EXPECT_EQ(type(), r.type) << r.what;
        EXPECT_EQ(bracket(), r.bracket) << r.what;
    }
    // The front normal mode then takes the AIS decision: AINR here.
    SetUp();
    resetDizPreviewStatics();
    // The AINR switch. With support 1 and motion state 1 from the holder it leads to AIS state 3,
    // which proves that the front mode runs the AIS decision after its own.
    gDizPd.tuning.sAISParameters[4] = 1;
    frameParams.setValue("ais_dct_ainr_support", "1");
    frameParams.setValue("asd_motion_state", "1");
    frameParams.setValue("ais_bracket", "20");
    tr().bracketMode = 3;
    DizCapModeFrontNormal front;
    front.capModeConfigDecision(md);
    EXPECT_EQ(tr().aisState, 3);
    for (const char* k : {"ais_dct_ainr_support", "asd_motion_state", "ais_bracket"}) frameParams.removeValue(k);
}

// States that rule out AIS: an AINR frame that would take state 3 takes 0.
TEST_F(CapRules, AisStateZeroForTheStatesThatRuleItOut) {
    // All rows share inputs that give state 3, as the first one confirms, and each then adds one
    // state that forbids AIS. Type 6 is listed as a neighbour of type 5 that does not forbid it.
    struct Row {
        const char* what;
        void (*prepare)(DizMetadataDecision&);
        int ais;
    } const rows[] = {
        {"nothing set: AINR", [](DizMetadataDecision&) {}, 3},
        {"feature type 5", [](DizMetadataDecision& m) { m.finalResult.decisionFeatureType = 5; }, 0},
        {"feature type 6: AINR", [](DizMetadataDecision& m) { m.finalResult.decisionFeatureType = 6; }, 3},
        {"scene 7", [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 7; }, 0},
        {"bracket 4", [](DizMetadataDecision& m) { m.tempResult.bracketMode = 4; }, 0},
        {"super night scene", [](DizMetadataDecision& m) { m.superNight.superNightScene = 6; }, 0},
        {"focus distance past P[11]", [](DizMetadataDecision& m) { m.parserMetadata.focusDistCM = 2000000001; }, 0},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.tuning.sAISParameters[4] = 1;  // the AINR switch; off by default
        frameParams.setValue("ais_dct_ainr_support", "1");
        frameParams.setValue("asd_motion_state", "1");
        frameParams.setValue("ais_bracket", "20");
        // Comes after the shared inputs and the reset, so the added state is the only difference
        // from the first row.
        r.prepare(md);
        DizCapMode rule;
        rule.aisStateDecision(md);
        EXPECT_EQ(tr().aisState, r.ais) << r.what;
    }
    frameParams.removeValue("ais_dct_ainr_support");
    frameParams.removeValue("asd_motion_state");
    frameParams.removeValue("ais_bracket");
}

// The DCT state (5 with motion, else 4) only for the SOD values 2, 3, 6 and 7, with the DCT switch
// on and no PF; every other frame falls to the later rules (none apply here: 0).
TEST_F(CapRules, AisDctStateOnlyForItsSodValues) {
    // Support values 1 and 2 both work and 0 and 3 do not. Motion only selects between 4 and 5
    // once the SOD value has been accepted: SOD 4 with motion stays at 0.
    struct Row {
        const char* what;
        const char* dct;  // "ais_dct_support"
        const char* motion;
        int sod, pf;
        float dctSwitch;  // P[5]
        int ais;
    } const rows[] = {
        {"sod 0", "1", "0", 0, 0, 1, 0},          {"sod 1", "1", "0", 1, 0, 1, 0},
        {"sod 2", "1", "0", 2, 0, 1, 4},          {"sod 3, motion", "1", "1", 3, 0, 1, 5},
        {"sod 4", "1", "1", 4, 0, 1, 0},          {"sod 5", "1", "0", 5, 0, 1, 0},
        {"sod 6", "2", "0", 6, 0, 1, 4},          {"sod 7, motion", "1", "2", 7, 0, 1, 5},
        {"sod 8", "1", "0", 8, 0, 1, 0},          {"support 0", "0", "0", 6, 0, 1, 0},
        {"support 3", "3", "0", 6, 0, 1, 0},      {"switch off", "1", "0", 6, 0, 0, 0},
        {"PF on", "1", "0", 6, 1, 1, 0},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        // The DCT switch is a tuning entry of its own, apart from the AINR switch, which these
        // rows leave alone. That is why the rows that miss the DCT state end at 0.
        gDizPd.tuning.sAISParameters[5] = r.dctSwitch;
        frameParams.setValue("ais_dct_support", r.dct);
        frameParams.setValue("asd_motion_state", r.motion);
        pm().sodInfo = r.sod;
        pm().isPfEnable = r.pf;
        DizCapMode rule;
        rule.aisStateDecision(md);
        EXPECT_EQ(tr().aisState, r.ais) << r.what;
    }
    frameParams.removeValue("ais_dct_support");
    frameParams.removeValue("asd_motion_state");
}

// The AINR state from the motion state and the AIS bracket; what it does not take falls to the
// bracket rule.
TEST_F(CapRules, AisStateFromAinrSupportMotionAndBracket) {
    // The memory columns choose between states 3 and 6 for the same motion. With a total of 1000 a
    // third is about 333: a run-time size of 400 is above it and gives 6, a size of 300 is below
    // it and gives 3.
    struct Row {
        const char* what;
        const char* ainr;  // "ais_dct_ainr_support"
        const char* motion;
        const char* bracket;
        const char* runtimeMem;
        const char* totalMem;
        int ais;
    } const rows[] = {
        {"motion 1, any bracket", "1", "1", "20", "-1", "-1", 3},
        {"motion 2, bracket 10", "1", "2", "10", "-1", "-1", 3},
        {"motion 2, bracket 11: the bracket rule", "1", "2", "11", "-1", "-1", 2},
        {"motion 3: the bracket rule", "1", "3", "1", "-1", "-1", 1},
        {"motion 0, bracket 5: none", "1", "0", "5", "-1", "-1", 0},
        {"support 2", "2", "2", "0", "-1", "-1", 6},
        {"a third of the memory below the run-time memory", "1", "1", "0", "400", "1000", 6},
        {"a third of the memory above the run-time memory", "1", "1", "0", "300", "1000", 3},
        {"no AINR support", "0", "1", "20", "-1", "-1", 0},
        {"nothing given: all -1", nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.tuning.sAISParameters[4] = 1;  // the AINR switch; off by default
        // An absent key reads as -1.
        auto set = [this](const char* key, const char* v) {
            if (v != nullptr) {
                frameParams.setValue(key, v);
            } else {
                // Removed and not skipped, as the holder still has the value of the row before and
                // would hand it to a row that wants the key absent.
                frameParams.removeValue(key);
            }
            // Returns the text the log line should show for this key, so the line below is put
            // together from the same values that were stored.
            return std::string(v != nullptr ? v : "-1");
        };
        const std::string ainr = set("ais_dct_ainr_support", r.ainr), motion = set("asd_motion_state", r.motion),
                          bracket = set("ais_bracket", r.bracket), runtimeMem = set("runtime_memory_size", r.runtimeMem),
                          totalMem = set("total_memory", r.totalMem);
        DizCapMode rule;
        log->take();
        rule.aisStateDecision(md);
        // The state must be right on its own as well as in the line, since the line is only a
        // report of it.
        EXPECT_EQ(tr().aisState, r.ais) << r.what;
        const std::string line = "aisStateDecision, asdMotionState: " + motion + ", isSupportDCT: -1, isSupportDCTAndAINR: " +
                                 ainr + ", aisBracket: " + bracket + ", runtimeMemorySize: " + runtimeMem +
                                 ", totalMemorySize: " + totalMem +
                                 ", movingObject: -1, featureType: 0, sceneMode: 0, bracketMode: 0, drcGain: 1.000000, "
                                 "hdrScope: 0, isPfEnable: 0, sodInfo: 0, maxGyro: 0.000000, aisState: " +
                                 std::to_string(r.ais) + ", focusDistCM: 0";
        EXPECT_EQ(linesAt(log->take(), "DEBUG", line), 1u) << r.what << "\n" << line;
    }
    // The HDR icon delay: four frames of an HDR decision are held back, the fifth shows it.
    SetUp();
    resetDizPreviewStatics();
    // The last rows leave their keys in the holder. An AIS state taken from them could change the
    // results of the icon delay, so they go first.
    frameParams.removeValue("ais_dct_ainr_support");
    frameParams.removeValue("asd_motion_state");
    frameParams.removeValue("ais_bracket");
    DizCapMode rule;
    for (int frame = 1; frame <= 6; ++frame) {
        // The HDR decision is renewed for each frame, because during the delay the rule replaces
        // it with scene 2 in the same record.
        dizresult::hdr(md);
        log->take();
        rule.aisCapModeConfigDecision(md);
        // The counter runs 2, 3, 4, 5 over the four held frames and then stays at 5, so a long HDR
        // scene does not count any further. Scene 1 appears from the fifth frame on.
        const int kept = frame < 5 ? frame + 1 : 5;
        EXPECT_EQ(scene(), frame < 5 ? 2 : 1) << frame;
        EXPECT_EQ(linesAt(log->take(), "DEBUG",
                          "sNumberofKeepHdrScene = " + std::to_string(kept) + ", delayShowHdrIcon = 5."),
                  1u)
            << frame;
    }
    // A single frame without HDR sets the counter back to 1, so the next HDR scene has to wait
    // through the full delay again.
    dizresult::plain(md);
    rule.aisCapModeConfigDecision(md);
    EXPECT_EQ(linesAt(log->take(), "DEBUG", "sNumberofKeepHdrScene = 1, delayShowHdrIcon = 5."), 1u);

    // The debug AIS state, when properties may be read and it is at least 1, replaces the decided
    // one: state 4 turns an HDR decision into (2, 2).
    dizresult::hdr(md);
    rule.aisCapModeConfigDecision(md);
    const int decided = md.tempResult.aisState;
    // If the normal decision already gave 4, a 4 below would prove nothing about the property, so
    // the test stops here in that case.
    ASSERT_NE(decided, 4);
    const struct {
        bool props;
        const char* value;
        int ais;
    } dbg[] = {{true, "4", 4}, {true, "0", decided}, {false, "4", decided}};
    for (const auto& r : dbg) {
        // Each row starts from HDR again, as state 4 overwrites scene and type with (2, 2).
        dizresult::hdr(md);
        g_PropEnableFlag = r.props;
        dizandroid::setProperty("persist.camera.ais.state.debug", r.value);
        rule.aisCapModeConfigDecision(md);
        EXPECT_EQ(md.tempResult.aisState, r.ais) << r.props << r.value;
        if (r.ais == 4) {
            EXPECT_EQ(scene(), 2);
            EXPECT_EQ(type(), 2);
        }
    }
    // Reading goes off again, so the debug state cannot reach a later decision.
    g_PropEnableFlag = false;
    dizandroid::setProperty("persist.camera.ais.state.debug", "");
}

// The night exposure table at both edges of every lux interval: bounds 0, then 250 to 500 in
// steps of 10.
TEST_F(CapRules, NightExposureAtEveryIntervalEdge) {
    constexpr int kTimes[26] = {3000,  3250,  3500,  4000,  5000,  6000,  8500,  10000, 15000,
                                20000, 22000, 25000, 26000, 27500, 29000, 30500, 32000, 34500,
                                36000, 38000, 41000, 42000, 45000, 46500, 48000, 50000};
    DizCapMode rule;
    for (int k = 0; k < 26; ++k) {
        // The first interval starts at 0 and the others at 240 + 10k, so k = 1 covers 251 to 260
        // and k = 25 covers 491 to 500.
        const int low = k == 0 ? 0 : 240 + 10 * k;
        // The lowest and the highest index inside the interval. The upper bound belongs to its own
        // interval: 260 must give the time of k = 1 and 261 that of k = 2.
        for (const int lux : {low + 1, 250 + 10 * k}) {
            // A time left from the index before would be kept, and the table would not be read.
            md.superNight.nightTotalExpTime = 0;
            gDizPd.parse.sFwkLuxIdx = lux;
            rule.nightTotalExpTime(md);
            EXPECT_EQ(md.superNight.nightTotalExpTime, kTimes[k]) << lux;
        }
    }
}

// Night generation 7 keeps the exposure time in the process-wide value, the others in the
// record; an exposure time already there stays in both.
TEST_F(CapRules, NightExposureGoesToTheRecordOrTheProcessValueByVersion) {
    // Each row gives the starting value of both places and what both must hold afterwards, so a
    // write to the wrong one is seen. With version 7 a time in the record does not stop the
    // process value from being filled.
    const struct {
        const char* what;
        int version, record, process;
        int wantRecord, wantProcess;
    } rows[] = {
        {"version -1, none yet", -1, 0, 0, 3250, 0},
        {"version -1, record set", -1, 1234, 0, 1234, 0},
        {"version 7, none yet", 7, 0, 0, 0, 3250},
        {"version 7, record set", 7, 1234, 0, 1234, 3250},
        {"version 7, process value set", 7, 0, 500, 0, 500},
    };
    DizCapMode rule;
    // Index 255 is in the interval from 251 to 260, which gives 3250 wherever the time is stored.
    gDizPd.parse.sFwkLuxIdx = 255;
    for (const auto& r : rows) {
        gDizPd.settings.sSuperNightVersion = r.version;
        md.superNight.nightTotalExpTime = r.record;
        gDizPd.parse.sNightModeTotalExpTime = r.process;
        rule.nightTotalExpTime(md);
        EXPECT_EQ(md.superNight.nightTotalExpTime, r.wantRecord) << r.what;
        EXPECT_EQ(gDizPd.parse.sNightModeTotalExpTime, r.wantProcess) << r.what;
    }
}

// Above the night frame ratio the hand-held night result gives way to the zoom result.
TEST_F(CapRules, HandHeldNightAboveTheFrameRatioTakesZoom) {
    // Both ratios are written here, so the test does not depend on what an earlier one has left in
    // these static members.
    DIZJsonParser::superNightRangeMaxZoomRatio = 4.0f;
    DIZJsonParser::satSupernightFrameZoomRatio = 6.0f;
    gDizPd.parse.sFwkLuxIdx = 420;
    md.inputParam.captureMode = 4;
    // At zoom 1 the lux index of 420 gives the hand-held plan (15, 10, 5). Above the frame ratio
    // of 6.0 the zoom result must replace scene, type and bracket.
    md.inputParam.zoomRatio = 6.5f;
    DizCapModeRearNight rule;
    EXPECT_EQ(rule.superNightConfigDecision(md), 1);
    EXPECT_EQ(scene(), 3);
    EXPECT_EQ(type(), 6);
    EXPECT_EQ(bracket(), 0);
    EXPECT_EQ(md.superNight.superNightZoomFrame, 1);
    // The night scene of the hand-held plan has to be cleared as well, and the zoom-frame flag and
    // index 1 mark the frame as one beyond the night range.
    EXPECT_EQ(md.superNight.superNightScene, 0);
    EXPECT_EQ(md.finalResult.metaIndex, 1);
}

}  // namespace
