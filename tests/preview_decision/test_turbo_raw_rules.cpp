// The turbo raw plans (plain, in-sensor zoom, 2-DOL), the fusion rules and the offline MFNR plan.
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

// The cases run one after another on the fixture's shared md, the global gDizPd and the property
// store. Each SetUp() starts a new case, so inputs written before it have to be written again
// after it, as the gyro loop below shows.
TEST_F(CapRules, TurboRawPlans) {
    // 16 of the 20 gyro values above 0.01: not stable.
    for (int i = 0; i < 20; ++i) gDizPd.parse.sGyroValues[i] = i < 16 ? 0.5f : 0.0f;
    // With the night limiter off the rule takes the night side: bracket 28, turbo raw scene 2 for
    // an unstable hand, and the configured 4100 copied into turboNightTotalExpTime. The HDR side
    // leaves that time at 0, as the table in the next test shows.
    gDizPd.parse.sTurboRawNightLimiter = false;
    gDizPd.parse.sNightModeTotalExpTime = 4100;
    DizCapMode rule;
    rule.turboRawModeDecision(md);
    EXPECT_EQ(scene(), 34);
    EXPECT_EQ(type(), 48);
    EXPECT_EQ(bracket(), 28);
    EXPECT_EQ(tr().turboRawScene, 2);
    EXPECT_EQ(md.superNight.turboNightTotalExpTime, 4100);
    EXPECT_EQ(md.remapping.isHdrFusion, 1);

    // Motion in the night: plan 29 with motion scene 3 when the tuning allows it, else plan 28.
    for (const int allowed : {1, 0}) {
        // The first case left results in md, so the state is rebuilt for both tuning values.
        // Without this the second pass could find motion scene 3 still there from the first and
        // would prove nothing about the fallback to plan 28.
        SetUp();
        for (int i = 0; i < 20; ++i) gDizPd.parse.sGyroValues[i] = i < 16 ? 0.5f : 0.0f;
        gDizPd.parse.sTurboRawNightLimiter = false;
        // This differs from the 4100 of the first case, so a total left over from there cannot
        // pass for a fresh result.
        gDizPd.parse.sNightModeTotalExpTime = 3700;
        gDizPd.tuning.sIsTHDRNightSupportMotionScene = allowed;
        pm().aishutExistMotion = 1;
        // Goes in as 1 and is expected back as 0 on both passes, so the night decision clears the
        // flag whether or not the motion plan is allowed.
        pm().isPfEnable = 1;
        rule.turboRawModeDecision(md);
        EXPECT_EQ(bracket(), allowed ? 29 : 28) << allowed;
        EXPECT_EQ(md.remapping.motionScene, allowed ? 3 : 0) << allowed;
        EXPECT_EQ(md.superNight.turboNightTotalExpTime, 3700) << allowed;
        EXPECT_EQ(md.parserMetadata.isPfEnable, 0) << allowed;
        EXPECT_EQ(tr().turboRawScene, 2) << allowed;
        EXPECT_EQ(md.remapping.isHdrFusion, 1) << allowed;
    }

    // The 2-DOL debug: motion state 5 and scene 2 give the HDR plan. The gyro window starts at
    // 1.0 everywhere: not stable.
    SetUp();
    // The properties count only while this global flag is on. Further down it is switched off with
    // all seven properties still set, and every debug field falls back to its default.
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.turboraw.debug", "1");
    // State 5 leaves the AIS bracket at -1, as the expected log line shows, so it selects no
    // motion plan and bracket 25 stays. States 0, 1 and 2 do replace the bracket, which the 2-DOL
    // table at the end of the file covers.
    dizandroid::setProperty("persist.camera.turboraw.motion.state.debug", "5");
    // No HDR flag is set up in this case, so ais state 7 comes from the debug scene. The 2-DOL
    // table gives state 8 for a still scene without HDR.
    dizandroid::setProperty("persist.camera.turboraw.scene.debug", "2");
    // Taking the log empties it, so the counts below cover just the one decision call that
    // follows. The lines are then taken once into a vector because two checks read them.
    log->take();
    rule.turboRaw2DolModeDecision(md);
    EXPECT_EQ(bracket(), 25);
    EXPECT_EQ(tr().aisState, 7);
    EXPECT_EQ(type(), 50);
    const std::vector<LogLine> lines = log->take();
    EXPECT_EQ(linesAt(lines, "INFO", "turboRawSceneDebug: 2, turboRawmotionStateDebug : 5, aisBracket: -1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "sIsTHDRSupportMotionScene[1] :1, aisBracket: -1, isStable: 0, aishutExistMotion: 0"),
              1u);

    // Every debug field from its own property; unset ones keep their defaults, and without
    // property reading all are off.
    auto fields = [](const DizTurboRawDecisionDebug& d) {
        // The order here is the order of the expected vectors below: enable, scene, motion state,
        // ZSL count, PSL count, in-sensor zoom, 2-DOL. A new debug field needs a place here and in
        // each of those vectors.
        return std::vector<int>{d.enable, d.sceneDebug, d.motionStateDebug, d.zslFrameCntDebug, d.pslFrameCntDebug,
                                d.izoomEnableDebug, d.dolEnableDebug};
    };
    // The same object goes through all four calls on purpose. The call has to write every field
    // each time, defaults included: after 7, 3, 4 and 6 have been read, switching the flag off
    // must bring those four back to -1, not leave the old values.
    DizTurboRawDecisionDebug dbg;
    rule.turboRawDecisionDebug(md, dbg);
    EXPECT_EQ(fields(dbg), (std::vector<int>{1, 2, 5, -1, -1, -1, -1}));
    // Each of the four remaining properties gets a different number, so two fields that read each
    // other's property would show up as swapped values in the expected vector.
    dizandroid::setProperty("persist.camera.turboraw.zslframeCnt.debug", "7");
    dizandroid::setProperty("persist.camera.turboraw.pslframeCnt.debug", "3");
    dizandroid::setProperty("persist.camera.turboraw.IZoomEnable.debug", "4");
    dizandroid::setProperty("persist.camera.turboraw.2DolEnable.debug", "6");
    rule.turboRawDecisionDebug(md, dbg);
    EXPECT_EQ(fields(dbg), (std::vector<int>{1, 2, 5, 7, 3, 4, 6}));
    // Only the flag changes here, and the properties keep their values. That separates "reading is
    // off" from "nothing is set", which is checked after the loop below.
    g_PropEnableFlag = false;
    rule.turboRawDecisionDebug(md, dbg);
    EXPECT_EQ(fields(dbg), (std::vector<int>{0, -1, -1, -1, -1, -1, -1}));
    for (const char* p : {"debug", "motion.state.debug", "scene.debug", "zslframeCnt.debug", "pslframeCnt.debug",
                          "IZoomEnable.debug", "2DolEnable.debug"})
        dizandroid::setProperty(std::string("persist.camera.turboraw.") + p, "");
    // Readable but unset: the same values.
    g_PropEnableFlag = true;
    rule.turboRawDecisionDebug(md, dbg);
    EXPECT_EQ(fields(dbg), (std::vector<int>{0, -1, -1, -1, -1, -1, -1}));
    // The flag is global, so it is turned off again before the test ends and later tests do not
    // start with property reading enabled.
    g_PropEnableFlag = false;
}

// The plain turbo-raw plans: the HDR plans under the night limiter, the night plans without it,
// and the scene by stability (16 gyro values of 0.5 are unstable; the rest are 0).
TEST_F(CapRules, TurboRawPlainPlansByModeMotionAndStability) {
    // Rows are filled by position, so a new member in the middle shifts the values of every row.
    // Several rows set two conditions at once to fix which one wins: bokeh mode 2 beats motion
    // state 3 (plan 25), and tripod beats motion state 1 (plan 7).
    struct Row {
        const char* what;
        bool limiter;
        // motion0 is element 0 of the motion scene tuning, the one the plain plans use. Motion
        // capture does not depend on it: with motion0 at 0 and motion state 3 the row still
        // expects plan 27 with motion scene 1.
        int mode, motionCapture, motion0, aishut;
        const char* aisBracket;  // nullptr: absent
        // The bound is strict and differs by side. Under the limiter 50 is still and 51 moves (25,
        // then 27); at night 80 is still and 81 moves (28, then 29).
        const char* moving;      // "asd_moving_object"
        // portraitNight matters for the bokeh modes on the night side. Without it, mode 2 falls
        // back to the HDR plan 25 in scene 1 with no exposure time, even though the limiter is
        // off; with it, modes 2 and 3 take plan 28 and 3700.
        int tripod, portraitNight;
        // The stability test is strict too: sixteen values of exactly 0.01 still count as stable,
        // so that row expects scene 4, the same as a row of zeros.
        float gyro;  // the first 16 gyro values
        // turboRawScene combines side and stability: 1 is HDR unstable, 4 HDR stable, 2 night
        // unstable, 3 night stable. Stability changes the scene alone, not the plan: motion state
        // 3 with a still gyro keeps plan 26 and moves to scene 4.
        int bracket, motionScene, turboRawScene, expTime;
    } const rows[] = {
        {"HDR, bokeh mode 2", true, 2, 0, 1, 3, nullptr, nullptr, 0, 0, 0.5f, 25, 0, 1, 0},
        {"HDR, motion capture", true, 0, 1, 1, 0, nullptr, nullptr, 0, 0, 0.5f, 27, 1, 1, 0},
        {"HDR, motion capture without motion scenes", true, 0, 1, 0, 3, nullptr, nullptr, 0, 0, 0.5f, 27, 1, 1, 0},
        {"HDR, moving object 50", true, 0, 0, 1, 0, nullptr, "50", 0, 0, 0.5f, 25, 0, 1, 0},
        {"HDR, moving object 51", true, 0, 0, 1, 0, nullptr, "51", 0, 0, 0.5f, 27, 1, 1, 0},
        {"HDR, AIS bracket 11", true, 0, 0, 1, 0, "11", nullptr, 0, 0, 0.5f, 26, 2, 1, 0},
        {"HDR, stable: the generic plan in scene 4", true, 0, 0, 1, 0, nullptr, nullptr, 0, 0, 0.0f, 25, 0, 4, 0},
        {"HDR, gyro at 0.01 is still", true, 0, 0, 1, 0, nullptr, nullptr, 0, 0, 0.01f, 25, 0, 4, 0},
        {"HDR, stable motion plan in scene 4", true, 0, 0, 1, 3, nullptr, nullptr, 0, 0, 0.0f, 26, 2, 4, 0},
        {"night, bokeh mode 2 without portrait night", false, 2, 0, 1, 1, nullptr, nullptr, 0, 0, 0.5f, 25, 0, 1, 0},
        {"night, bokeh mode 2 with portrait night", false, 2, 0, 1, 1, nullptr, nullptr, 0, 1, 0.5f, 28, 0, 2, 3700},
        {"night, bokeh mode 3 with portrait night", false, 3, 0, 1, 1, nullptr, nullptr, 0, 1, 0.5f, 28, 0, 2, 3700},
        {"night, tripod", false, 0, 0, 1, 1, nullptr, nullptr, 1, 0, 0.5f, 7, 0, 2, 5200},
        {"night, AIS bracket 1", false, 0, 0, 1, 0, "1", nullptr, 0, 0, 0.5f, 29, 3, 2, 3700},
        {"night, AIS bracket 0", false, 0, 0, 1, 0, "0", nullptr, 0, 0, 0.5f, 28, 0, 2, 3700},
        {"night, moving object 80", false, 0, 0, 1, 0, nullptr, "80", 0, 0, 0.5f, 28, 0, 2, 3700},
        {"night, moving object 60", false, 0, 0, 1, 0, nullptr, "60", 0, 0, 0.5f, 28, 0, 2, 3700},
        {"night, moving object 81", false, 0, 0, 1, 0, nullptr, "81", 0, 0, 0.5f, 29, 3, 2, 3700},
        {"night, stable: scene 3", false, 0, 0, 1, 0, nullptr, nullptr, 0, 0, 0.0f, 28, 0, 3, 3700},
    };
    for (const Row& r : rows) {
        SetUp();
        // The decisions keep state in statics outside md. Resetting them as well makes each row
        // independent of the rows before it, so rows can be added or reordered.
        resetDizPreviewStatics();
        for (int i = 0; i < 20; ++i) gDizPd.parse.sGyroValues[i] = i < 16 ? r.gyro : 0.0f;
        gDizPd.parse.sTurboRawNightLimiter = r.limiter;
        gDizPd.parse.sNightModeTotalExpTime = 3700;
        // Kept different from the 3700 above so the tripod row, which expects 5200, shows which of
        // the two totals the rule picked.
        gDizPd.parse.sNightTripodModeTotalExpTime = 5200;
        gDizPd.tuning.sIsTHDRSupportMotionScene[0] = r.motion0;
        gDizPd.tuning.sIsPortraitModeTurboNightEnable = r.portraitNight;
        md.inputParam.captureMode = r.mode;
        md.inputParam.motionCaptureEnable = r.motionCapture;
        md.inputParam.tripodEnable = r.tripod;
        pm().aishutExistMotion = r.aishut;
        // The key is written only when the row has a value, because an absent key and a bracket of
        // "0" are separate inputs. The keys are removed at the end of the row so the next one
        // starts without them.
        if (r.aisBracket != nullptr) frameParams.setValue("ais_bracket", r.aisBracket);
        if (r.moving != nullptr) frameParams.setValue("asd_moving_object", r.moving);
        DizCapMode rule;
        rule.turboRawModeDecision(md);
        EXPECT_EQ(bracket(), r.bracket) << r.what;
        EXPECT_EQ(md.remapping.motionScene, r.motionScene) << r.what;
        EXPECT_EQ(tr().turboRawScene, r.turboRawScene) << r.what;
        EXPECT_EQ(md.superNight.turboNightTotalExpTime, r.expTime) << r.what;
        // The exposure time doubles as the marker for the night side: the rows that expect a time
        // also expect HDR fusion on, and the rows with 0 expect it off.
        EXPECT_EQ(md.remapping.isHdrFusion, r.expTime != 0 ? 1 : 0) << r.what;
        EXPECT_EQ(scene(), 34) << r.what;
        EXPECT_EQ(type(), 48) << r.what;
        frameParams.removeValue("ais_bracket");
        frameParams.removeValue("asd_moving_object");
    }
}

// The HDR plans under the night limiter: capture mode, motion state and the debug overrides.
TEST_F(CapRules, TurboRawHdrPlansByModeMotionAndDebug) {
    using Decide = void (DizCapMode::*)(DizMetadataDecision&);
    // The last three members have defaults, so a row stops after motionScene unless it needs them.
    // To set limiter a row must also spell out lines and motionScenes, as the "debug scene 0" row
    // does.
    struct Row {
        const char* what;
        Decide decide;
        int captureMode, aishut;
        // Also the switch for the whole debug block in the loop: when this is set, motionDebug
        // must be set too, since both are then passed to setProperty.
        const char* sceneDebug;   // "persist.camera.turboraw.scene.debug", nullptr: debug off
        const char* motionDebug;  // "persist.camera.turboraw.motion.state.debug"
        // Debug motion states work by replacing inputs. State 2 makes the moving object 200 and
        // the bracket 0, and 200 is above 50, so plan 27 follows. State 1 makes the bracket 11,
        // which gives plan 26. State 0 sets both to 0, which gives the generic plan 25.
        int bracket, motionScene;
        std::vector<std::string> lines = {};  // info lines of the debug values and the inputs
        // The plain rule looks at element 0 and the in-sensor zoom rule at element 2. With {0, 1,
        // 1} the plain row with motion state 3 drops to plan 25, while the in-sensor zoom row with
        // motion state 4 still takes plan 26 although its log line prints element 0.
        std::array<int, 3> motionScenes = {1, 1, 1};  // "TURBOERAW_SUPPORT_MOTION_SCENE"
        // The debug scene has to overturn this value for its rows to mean anything: scene 0 starts
        // from false and reaches the HDR plan 25, scene 1 starts from true and reaches the night
        // plan 28.
        bool limiter = true;
    } const rows[] = {
        {"bokeh mode 3 keeps the generic plan", &DizCapMode::turboRawModeDecision, 3, 3, nullptr, nullptr, 25, 0},
        {"night mode 4 takes the motion plan", &DizCapMode::turboRawModeDecision, 4, 3, nullptr, nullptr, 26, 2},
        {"motion state 1: plan 27", &DizCapMode::turboRawModeDecision, 0, 1, nullptr, nullptr, 27, 1},
        {"motion state 2: plan 27", &DizCapMode::turboRawModeDecision, 0, 2, nullptr, nullptr, 27, 1},
        {"motion state 5: the generic plan", &DizCapMode::turboRawModeDecision, 0, 5, nullptr, nullptr, 25, 0},
        {"no plain motion plans: the generic plan", &DizCapMode::turboRawModeDecision, 0, 3, nullptr, nullptr, 25, 0,
         {"turboRawNightLimiter: 1, aisBracket: -1, movingObject: -1, isStable: 0, aishutExistMotion: 3, "
          "sIsTHDRSupportMotionScene[0] :0, sIsPortraitModeTurboNightEnable: 0"},
         {0, 1, 1}},
        {"debug scene 0 sets the limiter", &DizCapMode::turboRawModeDecision, 0, 0, "0", "-1", 25, 0,
         {"turboRawSceneDebug: 0, turboRawmotionStateDebug : -1, movingObject: -1, aisBracket: -1"}, {1, 1, 1}, false},
        {"debug motion state 2 is a moving object 200", &DizCapMode::turboRawModeDecision, 0, 0, "-1", "2", 27, 1,
         {"turboRawSceneDebug: -1, turboRawmotionStateDebug : 2, movingObject: 200, aisBracket: 0"}},
        {"in-sensor zoom, the line names element 0", &DizCapMode::turboRawIZoomModeDecision, 0, 4, nullptr, nullptr, 26,
         2, {"turboRawNightLimiter: 1, aisBracket: -1, movingObject: -1, isStable: 0, sIsTHDRSupportMotionScene[0] :0"},
         {0, 1, 1}},
        {"debug motion state 1 is AIS bracket 11", &DizCapMode::turboRawModeDecision, 0, 0, "-1", "1", 26, 2,
         {"turboRawSceneDebug: -1, turboRawmotionStateDebug : 1, movingObject: -1, aisBracket: 11"}},
        {"debug scene 1 clears the limiter", &DizCapMode::turboRawModeDecision, 0, 0, "1", "-1", 28, 0,
         {"turboRawSceneDebug: 1, turboRawmotionStateDebug : -1, movingObject: -1, aisBracket: -1"}},
        {"in-sensor zoom, staggered, motion 4", &DizCapMode::turboRawIZoomModeDecision, 0, 4, nullptr, nullptr, 26, 2,
         {"turboRawNightLimiter: 1, aisBracket: -1, movingObject: -1, isStable: 0, sIsTHDRSupportMotionScene[0] :1"}},
        {"in-sensor zoom, debug motion state 0: still", &DizCapMode::turboRawIZoomModeDecision, 0, 0, "-1", "0", 25, 0,
         {"turboRawSceneDebug: -1, turboRawmotionStateDebug : 0, movingObject: 0, aisBracket: 0",
          "turboRawNightLimiter: 1, aisBracket: 0, movingObject: 0, isStable: 0, sIsTHDRSupportMotionScene[0] :1"}},
    };
    for (const Row& r : rows) {
        SetUp();
        gDizPd.parse.sTurboRawNightLimiter = r.limiter;
        // Needed by the in-sensor zoom rows, which choose among plans 25 to 27 only in the
        // staggered state. Without it a still scene gets 28, as the in-sensor zoom table further
        // down shows.
        gDizPd.parse.g_DolIsStaggerState = 1;
        md.inputParam.captureMode = r.captureMode;
        pm().aishutExistMotion = r.aishut;
        std::copy(r.motionScenes.begin(), r.motionScenes.end(), gDizPd.tuning.sIsTHDRSupportMotionScene);
        if (r.sceneDebug != nullptr) {
            // Neither the flag nor the properties are cleared at the end of a row here. Rows
            // without debug that follow a debug row rely on SetUp() to turn the overrides off
            // again.
            g_PropEnableFlag = true;
            dizandroid::setProperty("persist.camera.turboraw.debug", "1");
            dizandroid::setProperty("persist.camera.turboraw.scene.debug", r.sceneDebug);
            dizandroid::setProperty("persist.camera.turboraw.motion.state.debug", r.motionDebug);
        }
        DizCapMode rule;
        // Drops whatever the setup logged, so each expected line is counted against this one
        // decision.
        log->take();
        (rule.*r.decide)(md);
        EXPECT_EQ(md.remapping.isRemapped, 0) << r.what;
        EXPECT_EQ(bracket(), r.bracket) << r.what;
        EXPECT_EQ(md.remapping.motionScene, r.motionScene) << r.what;
        const std::vector<LogLine> lines = log->take();
        // The count must be exactly one: a debug or input line that is logged twice fails just
        // like a missing one.
        for (const std::string& l : r.lines) EXPECT_EQ(linesAt(lines, "INFO", l), 1u) << r.what << ": " << l;
    }
}

// Fusion: the trigger by focus distance and faces, the plan's sensor mask by zoom, and the
// offline MFNR plan.
TEST_F(CapRules, FusionTriggerPlanAndOfflineMfnr) {
    // In order: the DRC gain ceiling, then the lower and the upper zoom ratio.
    const float F[3] = {3.0f, 0.6f, 1.0f};
    // In order: near focus distance, far focus distance, lux index ceiling, face count ceiling and
    // face area ceiling in pixels. The face count is used beyond the far distance, the area
    // between near and far.
    const int I[5] = {10, 20, 400, 1, 15000};
    std::copy(std::begin(F), std::end(F), gDizPd.tuning.g_fusionTriggerThreshFloat);
    std::copy(std::begin(I), std::end(I), gDizPd.tuning.g_fusionTriggerThreshInt);
    gDizPd.parse.sFwkLuxIdx = 200;
    // Strictly between the ratios 0.6 and 1.0. Either bound itself would refuse before focus and
    // faces could make a difference.
    md.inputParam.zoomRatio = 0.8f;
    DizCapMode rule;
    // Far focus: the candidate without faces.
    pm().focusDistCM = 30;
    log->take();
    EXPECT_TRUE(rule.fusionTriggered(md));
    EXPECT_EQ(linesAt(log->take(), "DEBUG",
                      "focusDistance: 30, lux: 200, drc: 1.000000, isHdr: 0, zoom ratio region: [0.600000, 1.000000]"),
              1u);
    // Near focus with two faces, the first larger than 15000 pixels: refused, each face logged.
    pm().focusDistCM = 15;
    const std::vector<uint8_t> block = faceBlock({{300, 200, 100, 200}, {900, 700, 50, 60}}, 4000, 3000, 2);
    pm().faceInfo.assign(block.data(), block.size());
    EXPECT_FALSE(rule.fusionTriggered(md));
    std::vector<LogLine> lines = log->take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "focusDistance: 15, lux: 200, drc: 1.000000, isHdr: 0, zoom ratio region: [0.600000, 1.000000]"),
              1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "FaceROISize:[100, 200], isFaceRoiLarge 1"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "FaceROISize:[50, 60], isFaceRoiLarge 0"), 1u);
    // The false argument makes this a partial match that counts both face lines. Two of them show
    // that the loop goes on after the first large face and does not stop there.
    EXPECT_EQ(linesAt(lines, "DEBUG", "FaceROISize:", false), 2u);
    // A single large face refuses too.
    const std::vector<uint8_t> one = faceBlock({{300, 200, 100, 200}}, 4000, 3000, 1);
    pm().faceInfo.assign(one.data(), one.size());
    EXPECT_FALSE(rule.fusionTriggered(md));
    EXPECT_EQ(linesAt(log->take(), "DEBUG", "FaceROISize:[100, 200], isFaceRoiLarge 1"), 1u);
    // Near focus, no face above 15000 pixels (one at it exactly): the candidate.
    const std::vector<uint8_t> small = faceBlock({{300, 200, 100, 150}, {900, 700, 50, 60}}, 4000, 3000, 2);
    // The first face is now 100 x 150 = 15000, exactly the ceiling. It is not logged as large, so
    // the comparison is strict.
    pm().faceInfo.assign(small.data(), small.size());
    EXPECT_TRUE(rule.fusionTriggered(md));
    lines = log->take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "FaceROISize:[100, 150], isFaceRoiLarge 0"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "FaceROISize:[50, 60], isFaceRoiLarge 0"), 1u);

    // The plan: the wide sensor below zoom 1, the tele sensor from it, with the main one.
    struct Row {
        // The mask in the log line lists wide, main, tele. Zoom 1.0 is in the table because it
        // already belongs to the tele side: mask 0 1 1 and type 54, not 1 1 0 and type 2.
        float zoom;
        const char* line;
        int type;
    } const rows[] = {{0.8f, "current sensorMask is 1 1 0, multiCameraCount: 2", 2},
                      {1.0f, "current sensorMask is 0 1 1, multiCameraCount: 2", 54},
                      {1.2f, "current sensorMask is 0 1 1, multiCameraCount: 2", 54}};
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        md.inputParam.zoomRatio = r.zoom;
        log->take();
        rule.fusionModeDecision(md);
        EXPECT_EQ(type(), r.type) << r.zoom;
        EXPECT_EQ(tr().zoomFeature, 2) << r.zoom;
        EXPECT_EQ(md.remapping.isRemapped, 0) << r.zoom;
        EXPECT_EQ(md.remapping.remapCause, 0) << r.zoom;
        // The remap type must follow the chosen type even though isRemapped stays 0, so a change
        // to the type selection has to keep the two in step.
        EXPECT_EQ(md.remapping.remapType, r.type) << r.zoom;
        EXPECT_EQ(linesAt(log->take(), "INFO", r.line), 1u) << r.zoom;
    }
    SetUp();
    log->take();
    // An unlikely starting value, so the expected 0 proves that the rule writes the bracket mode
    // and does not merely leave a default alone.
    tr().bracketMode = 99;
    rule.mfnrModeDecision(md);
    EXPECT_EQ(bracket(), 0);
    EXPECT_EQ(scene(), 9);
    EXPECT_EQ(type(), 3);
    // The rule writes its result back into the input parameters, so md.inputParam is not read-only
    // for the decisions.
    EXPECT_EQ(md.inputParam.offlineMfnr, 1);
    EXPECT_EQ(linesAt(log->take(), "INFO", "offline MFNR mode"), 1u);
}

// The fusion trigger at each of its bounds, and the sensor the zoom needs.
TEST_F(CapRules, FusionBounds) {
    struct Row {
        const char* what;
        // Changes one thing in an otherwise accepted baseline, so a refusal can be put down to
        // that one bound. Some rows edit md, the lux row edits the global parse state.
        Prep change;
        bool want;
        // A near distance of 0 turns the near range off: focus 15 is above 0 and still refused,
        // while the same focus with a near distance of 1 is accepted.
        int near = 10;  // the near focus distance
    };
    const std::vector<Row> rows = {
        {"far focus, all inside", [](DizMetadataDecision&) {}, true},
        {"DRC gain at its ceiling", [](DizMetadataDecision& m) { m.parserMetadata.currentdrcGain = 3.0f; }, false},
        {"lux index at its ceiling", [](DizMetadataDecision&) { gDizPd.parse.sFwkLuxIdx = 400; }, false},
        {"zoom at the lower ratio", [](DizMetadataDecision& m) { m.inputParam.zoomRatio = 0.6f; }, false},
        {"zoom at the upper ratio", [](DizMetadataDecision& m) { m.inputParam.zoomRatio = 1.0f; }, false},
        {"HAL HDR", [](DizMetadataDecision& m) { m.parserMetadata.isHALHdrDetect = 1; }, false},
        {"far focus, faces at the ceiling", [](DizMetadataDecision& m) { m.parserMetadata.faceCnt = 1; }, false},
        {"focus at the far distance is near: no face in the list",
         [](DizMetadataDecision& m) {
             m.parserMetadata.focusDistCM = 20;
             m.parserMetadata.faceCnt = 1;
         },
         true},
        {"focus at the near distance", [](DizMetadataDecision& m) { m.parserMetadata.focusDistCM = 10; }, false},
        {"near distance 0 refuses", [](DizMetadataDecision& m) { m.parserMetadata.focusDistCM = 15; }, false, 0},
        {"near distance 1, focus beyond it", [](DizMetadataDecision& m) { m.parserMetadata.focusDistCM = 15; }, true, 1},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        const float F[3] = {3.0f, 0.6f, 1.0f};
        const int I[5] = {r.near, 20, 400, 1, 15000};
        std::copy(std::begin(F), std::end(F), gDizPd.tuning.g_fusionTriggerThreshFloat);
        std::copy(std::begin(I), std::end(I), gDizPd.tuning.g_fusionTriggerThreshInt);
        gDizPd.parse.sFwkLuxIdx = 200;
        md.inputParam.zoomRatio = 0.8f;
        // Beyond the far distance 20, where the face count decides. The row that moves the focus
        // to 20 exactly lands in the near range instead, so its face count of 1 no longer refuses
        // and the empty face list lets it through.
        pm().focusDistCM = 30;
        // Has to come after the baseline is written and before the call; any earlier and the
        // assignments above would overwrite the row's change.
        r.change(md);
        DizCapMode rule;
        EXPECT_EQ(rule.fusionTriggered(md), r.want) << r.what;
    }
    // The wide sensor below zoom 1.0, the tele one from it; only strictly inside the ratios.
    const struct {
        float zoom;
        bool want;
    } valid[] = {{0.6f, false}, {0.8f, true}, {1.0f, false}, {1.5f, true}, {2.0f, false}};  // no tele sensor at 1.0
    for (const auto& v : valid) {
        SetUp();
        // The upper ratio is raised to 2.0 here so that 1.0 and 1.5 fall inside. The refusal at
        // 1.0 then comes from the sensor, and the one at 2.0 from the bound.
        const float F[3] = {3.0f, 0.6f, 2.0f};
        std::copy(std::begin(F), std::end(F), gDizPd.tuning.g_fusionTriggerThreshFloat);
        pm().sensorMask[0] = 1;
        pm().sensorMask[1] = 0;  // the main sensor is not asked
        // At 1.0 the wide sensor is present and just the tele one is missing, so the refusal there
        // shows that the tele sensor is the one asked for from 1.0 on.
        pm().sensorMask[2] = v.zoom == 1.0f ? 0 : 1;
        md.inputParam.zoomRatio = v.zoom;
        DizCapMode rule;
        EXPECT_EQ(rule.checkFusionValidCondition(md), v.want) << v.zoom;
    }
}

// The in-sensor zoom turbo raw plans: HDR plans under the limiter (staggered or not), night plans
// without it, and the debug switch that forces the HDR plans.
TEST_F(CapRules, TurboRawIZoomPlans) {
    const struct {
        const char* what;
        bool limiter, stagger, psl, izoomDebug;
        int aishut;
        const char* aisBracket;  // nullptr: absent
        const char* moving;      // "asd_moving_object", nullptr: absent
        // Picks between the two motion plans when the sensor is not staggered: up to and including
        // 800 gives plan 30, 801 gives 29. Staggered and night rows leave it at 0.
        int drcIso;
        // Type 49 goes with the HDR side and 48 with the night side. Plan 28 occurs on both, so
        // the bracket alone does not tell them apart and the type is checked as well.
        int bracket, motionScene, type, scene;
        // The element used by this rule. With 0 in it, staggered motion state 4 falls back to plan
        // 25 where the default would give 26.
        int motion2 = 1;  // element 2 of "TURBOERAW_SUPPORT_MOTION_SCENE"
        // Comes after motion2, so a stable row must write the 1 for motion2 first: "4, 1, true" is
        // scene 4, tuning 1, stable.
        bool stable = false;
    } rows[] = {
        {"HDR, still", true, false, false, false, 0, nullptr, nullptr, 0, 28, 0, 49, 1},
        {"HDR, still with the PSL DRC gain", true, false, true, false, 0, nullptr, nullptr, 0, 32, 0, 49, 1},
        {"HDR, AIS bracket 1 at the DRC-ISO bound", true, false, false, false, 0, "1", nullptr, 800, 30, 3, 49, 1},
        {"HDR, a moving object above DRC-ISO 800", true, false, false, false, 0, nullptr, "51", 801, 29, 3, 49, 1},
        {"HDR staggered, motion 2", true, true, false, false, 2, nullptr, nullptr, 0, 27, 1, 49, 1},
        {"night, moving object 60", false, false, false, false, 0, nullptr, "60", 0, 28, 0, 48, 2},
        {"night, moving object 81", false, false, false, false, 0, nullptr, "81", 0, 29, 3, 48, 2},
        {"night, motion 1", false, false, false, false, 1, nullptr, nullptr, 0, 29, 3, 48, 2},
        {"debug in-sensor zoom switch", false, false, false, true, 0, nullptr, nullptr, 0, 28, 0, 49, 1},
        {"HDR staggered without its motion plans", true, true, false, false, 4, nullptr, nullptr, 0, 25, 0, 49, 1, 0},
        {"HDR staggered, motion 3", true, true, false, false, 3, nullptr, nullptr, 0, 26, 2, 49, 1},
        {"HDR staggered, AIS bracket 11", true, true, false, false, 0, "11", nullptr, 0, 26, 2, 49, 1},
        {"HDR staggered, moving object 50", true, true, false, false, 0, nullptr, "50", 0, 25, 0, 49, 1},
        {"HDR staggered, moving object 51", true, true, false, false, 0, nullptr, "51", 0, 27, 1, 49, 1},
        {"HDR, AIS bracket 0: still", true, false, false, false, 0, "0", nullptr, 0, 28, 0, 49, 1},
        {"HDR, moving object 50: still", true, false, false, false, 0, nullptr, "50", 0, 28, 0, 49, 1},
        {"HDR, motion 1", true, false, false, false, 1, nullptr, nullptr, 0, 30, 3, 49, 1},
        {"HDR, stable", true, false, false, false, 0, nullptr, nullptr, 0, 28, 0, 49, 4, 1, true},
        {"night, AIS bracket 0", false, false, false, false, 0, "0", nullptr, 0, 28, 0, 48, 2},
        {"night, AIS bracket 1", false, false, false, false, 0, "1", nullptr, 0, 29, 3, 48, 2},
        {"night, moving object 80", false, false, false, false, 0, nullptr, "80", 0, 28, 0, 48, 2},
        {"night, stable", false, false, false, false, 0, nullptr, nullptr, 0, 28, 0, 48, 3, 1, true},
    };
    for (const auto& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.parse.sTurboRawNightLimiter = r.limiter;
        gDizPd.parse.g_DolIsStaggerState = r.stagger ? 1 : 0;
        gDizPd.tuning.sIsTHDRSupportPSLDrcGain = r.psl ? 1 : 0;
        gDizPd.tuning.sIsTHDRSupportMotionScene[2] = r.motion2;
        // Every value goes to 0, because the window starts unstable after SetUp(). Only the scene
        // moves: 1 to 4 on the HDR side, 2 to 3 at night.
        if (r.stable) std::fill(std::begin(gDizPd.parse.sGyroValues), std::end(gDizPd.parse.sGyroValues), 0.0f);
        gDizPd.parse.sFwkDrcIso = r.drcIso;
        pm().aishutExistMotion = r.aishut;
        if (r.aisBracket != nullptr) frameParams.setValue("ais_bracket", r.aisBracket);
        if (r.moving != nullptr) frameParams.setValue("asd_moving_object", r.moving);
        // This row has the limiter off, so plan 28 of type 49 instead of 48 can only come from the
        // switch.
        if (r.izoomDebug) {
            g_PropEnableFlag = true;
            dizandroid::setProperty("persist.camera.turboraw.debug", "1");
            dizandroid::setProperty("persist.camera.turboraw.IZoomEnable.debug", "1");
        }
        DizCapMode rule;
        rule.turboRawIZoomModeDecision(md);
        EXPECT_EQ(bracket(), r.bracket) << r.what;
        EXPECT_EQ(md.remapping.motionScene, r.motionScene) << r.what;
        EXPECT_EQ(type(), r.type) << r.what;
        EXPECT_EQ(tr().turboRawScene, r.scene) << r.what;  // the gyro window starts unstable
        EXPECT_EQ(scene(), 34) << r.what;
        EXPECT_EQ(md.remapping.isHdrFusion, r.type == 48 ? 1 : 0) << r.what;
        // The EXPECT checks above do not end the test when they fail, so this cleanup runs for
        // each row and a failing row does not pass its overrides on to the next.
        dizandroid::setProperty("persist.camera.turboraw.debug", "");
        dizandroid::setProperty("persist.camera.turboraw.IZoomEnable.debug", "");
        g_PropEnableFlag = false;
        frameParams.removeValue("ais_bracket");
        frameParams.removeValue("asd_moving_object");
    }
}

// The 2-DOL plans by motion and the HDR flag, and the HR in-sensor zoom type by pipeline.
TEST_F(CapRules, TwoDolPlansAndHrIZoom) {
    const struct {
        const char* what;
        // The HDR flag needs detection together with either HDR mode 1 or a capture mode other
        // than 0. Detected with HDR mode 2 in capture mode 0 is not enough and gives ais state 8,
        // while HDR mode 0 in capture mode 3 gives 7.
        int detected, hdrMode, mode, aishut;
        const char* aisBracket;
        // aisState follows the plan: 26 gives 9 and 27 gives 10. Plan 25 has two states, 7 with
        // the HDR flag and fusion on, and 8 without.
        int bracket, aisState, fusion, motionScene;
        // Here the debug scene acts on the HDR flag and not on the limiter: 0 clears it, so a row
        // that would reach state 7 ends in 8, and -1 leaves it as it is.
        const char* sceneDebug = nullptr;  // with the debug switch on; nullptr: off
        // The override replaces the bracket from the frame parameters: a row with "11" and debug
        // state 0 ends in the still plan 25. State 2 gives bracket 1 here, and so plan 27, not a
        // moving object as in the plain rule.
        const char* motionDebug = nullptr;
        const char* debugLine = nullptr;
        int motion1 = 1;  // element 1 of "TURBOERAW_SUPPORT_MOTION_SCENE"
        bool stable = false;
    } rows[] = {
        {"HDR mode 1", 1, 1, 0, 0, nullptr, 25, 7, 1, 0},
        {"another capture mode", 1, 0, 3, 0, nullptr, 25, 7, 1, 0},
        {"HDR mode 0 in capture mode 0", 1, 0, 0, 0, nullptr, 25, 8, 0, 0},
        {"HDR mode 2 in capture mode 0", 1, 2, 0, 0, nullptr, 25, 8, 0, 0},
        {"no HDR detected", 0, 1, 0, 0, nullptr, 25, 8, 0, 0},
        {"motion 4", 0, 0, 0, 4, nullptr, 26, 9, 0, 2},
        {"motion 3", 0, 0, 0, 3, nullptr, 26, 9, 0, 2},
        {"motion 2", 0, 0, 0, 2, nullptr, 27, 10, 0, 1},
        {"AIS bracket 1", 0, 0, 0, 0, "1", 27, 10, 0, 1},
        {"AIS bracket 11", 0, 0, 0, 0, "11", 26, 9, 0, 2},
        {"motion 4 without 2-DOL motion plans", 0, 0, 0, 4, nullptr, 25, 8, 0, 0, nullptr, nullptr, nullptr, 0},
        {"stable", 1, 1, 0, 0, nullptr, 25, 7, 1, 0, nullptr, nullptr, nullptr, 1, true},
        {"debug motion state 0 is AIS bracket 0", 0, 0, 0, 0, "11", 25, 8, 0, 0, "-1", "0",
         "turboRawSceneDebug: -1, turboRawmotionStateDebug : 0, aisBracket: 0"},
        {"debug motion state 1 is AIS bracket 11", 0, 0, 0, 0, nullptr, 26, 9, 0, 2, "-1", "1",
         "turboRawSceneDebug: -1, turboRawmotionStateDebug : 1, aisBracket: 11"},
        {"debug motion state 2 is AIS bracket 1", 0, 0, 0, 0, nullptr, 27, 10, 0, 1, "-1", "2",
         "turboRawSceneDebug: -1, turboRawmotionStateDebug : 2, aisBracket: 1"},
        {"debug scene -1 keeps the HDR flag", 1, 1, 0, 0, nullptr, 25, 7, 1, 0, "-1", "5",
         "turboRawSceneDebug: -1, turboRawmotionStateDebug : 5, aisBracket: -1"},
        {"debug scene 0 clears the HDR flag", 1, 1, 0, 0, nullptr, 25, 8, 0, 0, "0", "5",
         "turboRawSceneDebug: 0, turboRawmotionStateDebug : 5, aisBracket: -1"},
    };
    for (const auto& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        pm().isHdrDetected = r.detected;
        pm().isHDRmode = r.hdrMode;
        md.inputParam.captureMode = r.mode;
        pm().aishutExistMotion = r.aishut;
        if (r.aisBracket != nullptr) frameParams.setValue("ais_bracket", r.aisBracket);
        // The 2-DOL rule uses element 1. With 0 there, motion state 4 gets plan 25 and state 8,
        // just like a still scene.
        gDizPd.tuning.sIsTHDRSupportMotionScene[1] = r.motion1;
        if (r.stable) std::fill(std::begin(gDizPd.parse.sGyroValues), std::end(gDizPd.parse.sGyroValues), 0.0f);
        if (r.sceneDebug != nullptr) {
            g_PropEnableFlag = true;
            dizandroid::setProperty("persist.camera.turboraw.debug", "1");
            dizandroid::setProperty("persist.camera.turboraw.scene.debug", r.sceneDebug);
            dizandroid::setProperty("persist.camera.turboraw.motion.state.debug", r.motionDebug);
        }
        DizCapMode rule;
        log->take();
        rule.turboRaw2DolModeDecision(md);
        const std::vector<LogLine> lines = log->take();
        EXPECT_EQ(bracket(), r.bracket) << r.what;
        EXPECT_EQ(tr().aisState, r.aisState) << r.what;
        EXPECT_EQ(md.remapping.isHdrFusion, r.fusion) << r.what;
        EXPECT_EQ(md.remapping.motionScene, r.motionScene) << r.what;
        // The 2-DOL rows use the HDR pair of scenes only, 4 when stable and 1 otherwise, whether
        // or not the HDR flag is set.
        EXPECT_EQ(tr().turboRawScene, r.stable ? 4 : 1) << r.what;
        EXPECT_EQ(scene(), 34) << r.what;
        EXPECT_EQ(type(), 50) << r.what;
        if (r.debugLine != nullptr) EXPECT_EQ(linesAt(lines, "INFO", r.debugLine), 1u) << r.what;
        // The names must match the three properties set above; one missed here would stay set for
        // later rows and tests.
        for (const char* p : {"debug", "scene.debug", "motion.state.debug"})
            dizandroid::setProperty(std::string("persist.camera.turboraw.") + p, "");
        g_PropEnableFlag = false;
        frameParams.removeValue("ais_bracket");
    }
    for (const int pipeline : {2, 1}) {
        SetUp();
        resetDizPreviewStatics();
        pm().pipeline = pipeline;
        // A known start value that makes the two pipelines distinguishable: pipeline 2 overwrites
        // it with 12 and sets type 56, pipeline 1 leaves the 3 in place and sets type 52.
        tr().bracketMode = 3;
        DizCapMode rule;
        rule.hrIZoomModeDecision(md);
        EXPECT_EQ(type(), pipeline == 2 ? 56 : 52) << pipeline;
        EXPECT_EQ(bracket(), pipeline == 2 ? 12 : 3) << pipeline;
        EXPECT_EQ(scene(), 39) << pipeline;
    }
}

}  // namespace
