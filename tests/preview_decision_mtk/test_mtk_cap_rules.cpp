// The second platform's capture-mode rules: the bracket rule, rear and front HDR modes, AI night
// with its lux hysteresis, the night plans and thermal fallback, night exposure times, the front
// turbo night and the bokeh decision.
#include <climits>
#include <cstdio>
#include <functional>

#include "DizPreviewDecisionMTKRules.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizandroid/PropertyTable.h"
#include "mtk_fixture.h"
#include "preview_frames.h"

namespace {

// Gives each test a mode 0 decision with the case parameters removed. Many table tests call
// TearDown and SetUp by hand between rows, so that properties, statics and digest fields set by
// one row do not reach the next. The digest is read through d(), pm() and tr() at each use rather
// than kept in a reference, because SetUp builds the decision again.
class MtkCapRules : public MtkTest {
public:
    void SetUp() override {
        MtkTest::SetUp();
        makeMtk(0);
        clearParams();
    }
    DizMetadataDecision::ParserMetadata& pm() { return d().parserMetadata; }
    DizMetadataDecision::TempResult& tr() { return d().tempResult; }
    // Scene mode first, feature type second: the order of the result pairs in the tables below,
    // such as {22, 30}. Comparing both at once shows a rule that sets one and leaves the other.
    std::pair<int, int> sceneType() { return {tr().decisionSceneMode, d().finalResult.decisionFeatureType}; }
    // superNightMode, superNightScene, superNightLowLightHdr, superNightNormal.
    std::vector<int> nightBlock() {
        const DizMetadataDecision::SuperNight& sn = d().superNight;
        return {sn.superNightMode, sn.superNightScene, sn.superNightLowLightHdr, sn.superNightNormal};
    }
    // A rear frame the AI-night test accepts apart from its lux condition.
    void aiNightFrame(DizCapModeRearNormalMTK& rule, int lux) {
        // This flag sits on the rule object, so it outlives the TearDown and SetUp between cases,
        // while the digest fields below are lost there and have to be filled again.
        rule.mSupportNormalNight = true;
        d().inputParam.captureMode = 0;
        d().inputParam.isFromMainMenuApp = 1;
        // Flash mode 1 passes without further conditions. Mode 0 is refused, and mode 2 needs auto
        // flash trigger 2, as the gates of the AI-night test show.
        pm().flashMode = 1;
        pm().aecLux = static_cast<float>(lux);
        pm().lumaIndex = 420.0f;
    }
};

using PM = DizMetadataDecision::ParserMetadata;

// Calls the static bracket rule on one digest and writes the varied inputs again for each row, so
// the fixture need not be rebuilt. Many rows stand in pairs around a limit: on logic camera 1, ISO
// 4001 gives bracket 16, but with couple HDR needed the limit is 6400, so 4001 gives 15 and it
// takes 6401 to reach 16.
TEST_F(MtkCapRules, BracketRuleByCamera) {
    struct Row {
        const char* what;
        int logicCam, cameraId, iso, motion, hdrScene, beauty, mode;
        bool couple;
        int scene, bracket;  // scene -5: untouched
    };
    // In the hdrScene column 0 is the value that counts as an HDR scene: the two rows with 0
    // expect scene 1 and bracket 2. On camera 2, ISO above 3200 gives bracket 16 for a still frame
    // and 4 with motion, and 211 on the rear gives 15, while 210 ends in scene 0 with bracket -1.
    const std::vector<Row> rows = {
        {"cam 2, ISO 3201, still", 2, 0, 3201, 0, 1, 0, 0, false, -5, 16},
        {"cam 2, ISO 3201, motion", 2, 0, 3201, 1, 1, 0, 0, false, -5, 4},
        {"cam 2, ISO 3200, HDR scene", 2, 0, 3200, 0, 0, 0, 0, false, 1, 2},
        {"cam 2, ISO 211, rear", 2, 0, 211, 0, 1, 0, 0, false, -5, 15},
        {"cam 2, ISO 210", 2, 0, 210, 0, 1, 0, 0, false, 0, -1},
        {"cam 1, ISO 4001", 1, 0, 4001, 0, 1, 0, 0, false, -5, 16},
        {"cam 1, ISO 4001, couple HDR: limit 6400", 1, 0, 4001, 0, 1, 0, 0, true, -5, 15},
        {"cam 1, ISO 6401, couple HDR", 1, 0, 6401, 0, 1, 0, 0, true, -5, 16},
        {"cam 1, ISO 401 on the front", 1, 1, 401, 0, 1, 0, 0, false, 0, -1},
        {"cam 1, ISO 401, rear", 1, 0, 401, 0, 1, 0, 0, false, -5, 15},
        {"cam 1, ISO 400, rear", 1, 0, 400, 0, 1, 0, 0, false, 0, -1},
        {"cam 0, ISO 100001", 0, 0, 100001, 0, 1, 0, 0, false, -5, 16},
        {"cam 0, ISO 100000, rear", 0, 0, 100000, 0, 1, 0, 0, false, 0, -1},
        {"cam 0, HDR scene", 0, 0, 99999, 0, 0, 0, 0, false, 1, 2},
        {"cam 0, no HDR scene", 0, 0, 99999, 0, 1, 0, 0, false, 0, -1},
        {"cam 0, beauty in mode 1", 0, 0, 99999, 0, 1, 1, 1, false, 0, 15},
        {"cam 0, beauty in mode 0", 0, 0, 99999, 0, 1, 1, 0, false, 0, -1},
    };
    for (const Row& r : rows) {
        d().inputParam.logicCameraId = r.logicCam;
        d().inputParam.cameraId = r.cameraId;
        d().inputParam.faceBeautyEnable = r.beauty;
        d().inputParam.captureMode = r.mode;
        pm().currentIso = r.iso;
        pm().isMotionDetected = r.motion;
        pm().hdrScene = r.hdrScene;
        gDizMtk.sCoupleHdrNeeded = r.couple;
        // Neither preset is a value the rule gives in these rows. An expected scene of -5
        // therefore means that the rule set the bracket and left the scene alone, and a bracket of
        // -1 was written by the rule, not left from before.
        tr().decisionSceneMode = -5;
        tr().bracketMode = -9;
        log->take();
        DizPreviewDecisionMTK::bracketModeDecision(d());
        EXPECT_EQ(tr().decisionSceneMode, r.scene) << r.what;
        EXPECT_EQ(tr().bracketMode, r.bracket) << r.what;
        // The result line is expected exactly once per call, also when the scene was not touched;
        // it then prints the preset -5.
        EXPECT_EQ(linesAt(log->take(), "INFO",
                          "mBrackeMode:" + std::to_string(r.bracket) + ",mDizDecisionSceneMode: " + std::to_string(r.scene)),
                  1u)
            << r.what;
    }
    // The platform's bokeh and front classes end their bracket step with it.
    DizCapModeFrontNormalMTK front;
    DizCapModeRearBokehMTK rearBokeh;
    DizCapModeFrontBokehMTK frontBokeh;
    // Camera, ISO and motion repeat the first table row, so 16 shows that the hook of each class
    // applies the same rule. The bracket goes back to -9 before each call, otherwise the 16 of the
    // first class would satisfy the check for the other two.
    for (DizCapMode* rule : std::initializer_list<DizCapMode*>{&front, &rearBokeh, &frontBokeh}) {
        d().inputParam.logicCameraId = 2;
        pm().currentIso = 3201;
        pm().isMotionDetected = 0;
        tr().bracketMode = -9;
        rule->bracketModeDecisionExt(d());
        EXPECT_EQ(tr().bracketMode, 16);
    }
}

// Starts from one frame that gives {1, 4} on camera 0 and moves a value or two per row to reach
// another branch. R0 to R5 in the row names are the entries of sMtkHdrTriggerRegion by index. {2,
// 2} is the fallback, which becomes {22, 30} when couple HDR is needed, and {11, 8} is the
// low-light HDR result of cameras 1 and 2.
TEST_F(MtkCapRules, RearHdrModeBranches) {
    struct Row {
        const char* what;
        // Runs after the fixture has been rebuilt, so it can change the MTK statics as well as the
        // digest; values set before SetUp would be reset.
        std::function<void(MtkCapRules&)> prep;
        std::pair<int, int> result;
    };
    // S in the row names is the short gain times 100: 1.0 is S 100, 8.1 is S 810 and 8.2 is S 820.
    // Low light starts above 810, and S above 4000 goes to the fallback, so this frame is far from
    // both. Its scope of 50 also exceeds the scope thresholds the rows name, the highest being 45.
    auto base = [](MtkCapRules& t) {
        t.pm().currentAecShortGain = 1.0f;  // S 100
        t.pm().currentbv = 200;
        t.pm().hdrScope = 50;
        t.pm().currentdrcGain = 1.0f;
    };
    const std::vector<Row> rows = {
        {"cam 0 normal, scope above R0", base, {1, 4}},
        {"ec -7", [&](MtkCapRules& t) { base(t); t.pm().exposureCompensation = -7; }, {2, 2}},
        {"ec -6", [&](MtkCapRules& t) { base(t); t.pm().exposureCompensation = -6; }, {1, 4}},
        {"cam 0 scope 8 (R0): fallback", [&](MtkCapRules& t) { base(t); t.pm().hdrScope = 8; }, {2, 2}},
        {"cam 0 scope 8, couple HDR: fallback 22/30", [&](MtkCapRules& t) {
             base(t);
             t.pm().hdrScope = 8;
             gDizMtk.sCoupleHdrNeeded = true;
         },
         {22, 30}},
        {"cam 0 scope 8, bright b2d keeps HDR", [&](MtkCapRules& t) {
             base(t);
             t.pm().hdrScope = 8;
             // Scope 8 equals R0 and would fall back, but a b2d of 6600 keeps the HDR result. A
             // later row with 6599 does fall back, so 6600 is the first value that counts.
             t.pm().currentdrb2d = 6600;
         },
         {1, 4}},
        {"cam 0 faces, scope 35 (R1)", [&](MtkCapRules& t) {
             base(t);
             // The scope has to exceed R1, not reach it: 35 against 35 falls back. A later row
             // lowers R1 to 30 and passes with scope 33, which would fail the usual 35.
             t.pm().hdrScope = 35;
             t.pm().faceCnt = 1;
         },
         {2, 2}},
        {"S above the MFNR ISO", [&](MtkCapRules& t) { base(t); t.pm().currentAecShortGain = 40.01f; }, {2, 2}},
        {"cam 0 low light ends in the fallback", [&](MtkCapRules& t) { base(t); t.pm().currentAecShortGain = 8.2f; }, {2, 2}},
        {"cam 0 low light, couple HDR", [&](MtkCapRules& t) {
             base(t);
             // On camera 0 a low-light frame ends in the fallback even with scope 50, so the
             // couple HDR flag decides between {2, 2} in the row before and {22, 30} here.
             t.pm().currentAecShortGain = 8.2f;
             gDizMtk.sCoupleHdrNeeded = true;
         },
         {22, 30}},
        {"cam 1 low light, scope above 10", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 1;
             t.pm().currentAecShortGain = 8.2f;
         },
         {11, 8}},
        {"cam 1 low light, scope 10", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 1;
             t.pm().currentAecShortGain = 8.2f;
             // Scope 10 equals the low-light threshold of a frame without faces and so gives the
             // fallback; the row with 11 keeps {11, 8}.
             t.pm().hdrScope = 10;
         },
         {2, 2}},
        {"cam 2 dark bv without faces: low light", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             // One below the limit of 100 that camera 2 applies to bv when there are no faces. The
             // later row with bv 100 stays at {1, 4}.
             t.pm().currentbv = 99;
         },
         {11, 8}},
        // On camera 2 the short gain counts times a DRC gain of 1 or more: 4.0 x 2.1 is above 810.
        {"cam 2 short gain times DRC: low light", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             t.pm().currentAecShortGain = 4.0f;
             t.pm().currentdrcGain = 2.1f;
         },
         {11, 8}},
        {"cam 1 short gain alone", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 1;
             // The gains are those of the camera 2 row before, where they make S 840. Camera 1
             // leaves out the DRC gain, so S is 400, under 810, and the frame stays normal.
             t.pm().currentAecShortGain = 4.0f;
             t.pm().currentdrcGain = 2.1f;
         },
         {1, 4}},
        {"cam 2 lux index above 800: low light", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             t.pm().lumaIndex = 800.5f;
         },
         {11, 8}},
        {"cam 2 scope 10", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             t.pm().hdrScope = 10;
         },
         {2, 2}},
        // The bounds: each limit itself stays on the normal side.
        {"cam 1, S at the MFNR ISO: low light", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 1;
             t.pm().currentAecShortGain = 40.0f;
         },
         {11, 8}},
        {"bv at R5", [&](MtkCapRules& t) { base(t); t.pm().currentbv = -1000; }, {1, 4}},
        {"bv below R5 (R4 -2000): fallback", [&](MtkCapRules& t) {
             base(t);
             // R4 moves down to -2000 so that a bv of -1001 is not below it. The fallback then
             // comes from R5 at -1000 and not from the low-light test that R4 controls.
             gDizMtk.sMtkHdrTriggerRegion[4] = -2000;
             t.pm().currentbv = -1001;
         },
         {2, 2}},
        {"S at the YUV HDR ISO", [&](MtkCapRules& t) { base(t); t.pm().currentAecShortGain = 8.1f; }, {1, 4}},
        {"bv at R4", [&](MtkCapRules& t) {
             base(t);
             // R4 is raised to -500, well above R5 at -1000, so its own bound can be tested: bv
             // -500 is still normal here, and -501 on camera 1 is low light.
             gDizMtk.sMtkHdrTriggerRegion[4] = -500;
             t.pm().currentbv = -500;
         },
         {1, 4}},
        {"cam 1, bv below R4: low light", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 1;
             gDizMtk.sMtkHdrTriggerRegion[4] = -500;
             t.pm().currentbv = -501;
         },
         {11, 8}},
        {"cam 2 bv 100 without faces", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             t.pm().currentbv = 100;
         },
         {1, 4}},
        {"cam 0 faces, scope 33 above R1 30", [&](MtkCapRules& t) {
             base(t);
             gDizMtk.sMtkHdrTriggerRegion[1] = 30;
             t.pm().faceCnt = 1;
             t.pm().hdrScope = 33;
         },
         {1, 4}},
        {"cam 0 scope 8, b2d 6599: fallback", [&](MtkCapRules& t) {
             base(t);
             t.pm().hdrScope = 8;
             t.pm().currentdrb2d = 6599;
         },
         {2, 2}},
        {"cam 2 lux index 800", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             t.pm().lumaIndex = 800.0f;
         },
         {1, 4}},
        {"cam 2 S 251, lux index 600.5: low light", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             // Camera 2 joins two conditions here. S 251 with lux index 600.5 is low light, but
             // with 600 it is not, and 600.5 at the base frame's S 100 gives the normal {1, 4} in
             // a row below.
             t.pm().currentAecShortGain = 2.51f;
             t.pm().lumaIndex = 600.5f;
         },
         {11, 8}},
        {"cam 2 S 251, lux index 600", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             t.pm().currentAecShortGain = 2.51f;
             t.pm().lumaIndex = 600.0f;
         },
         {1, 4}},
        {"cam 2 lux index 600, scope 11", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             t.pm().lumaIndex = 600.0f;
             t.pm().hdrScope = 11;
         },
         {1, 4}},
        {"cam 2 lux index 600.5, scope 12", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             t.pm().lumaIndex = 600.5f;
             t.pm().hdrScope = 12;
         },
         {1, 4}},
        // The other cameras' scope thresholds: 35 with faces, 45 with faces and 10 without in
        // low light; each threshold plus one keeps the HDR result.
        {"cam 1 faces, scope 36", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 1;
             t.pm().faceCnt = 1;
             t.pm().hdrScope = 36;
         },
         {1, 4}},
        {"cam 1 low light, faces, scope 46", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 1;
             t.pm().currentAecShortGain = 8.2f;
             t.pm().faceCnt = 1;
             t.pm().hdrScope = 46;
         },
         {11, 8}},
        {"cam 1 low light, scope 11", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 1;
             t.pm().currentAecShortGain = 8.2f;
             t.pm().hdrScope = 11;
         },
         {11, 8}},
        // A DRC gain below 1 does not scale camera 2's short gain: S 1000 is low light.
        {"cam 2, DRC gain 0.5: the short gain alone", [&](MtkCapRules& t) {
             base(t);
             t.d().inputParam.logicCameraId = 2;
             t.pm().currentAecShortGain = 10.0f;
             t.pm().currentdrcGain = 0.5f;
         },
         {11, 8}},
    };
    for (const Row& r : rows) {
        // The fixture is rebuilt for each row because some preps write statics. A trigger region
        // moved by one row, such as R4 at -500, would otherwise shift the limits of the rows that
        // follow.
        TearDown();
        SetUp();
        // Type 0 is not expected by any row, so a result type cannot be one left from before the
        // call.
        d().finalResult.decisionFeatureType = 0;
        r.prep(*this);
        DizCapModeRearNormalMTK rule;
        log->take();
        rule.hdrModeDecision(0, d());
        EXPECT_EQ(sceneType(), r.result) << r.what;
        // The number logged after hdrScopeThd is the frame's own scope. The threshold that was
        // applied appears in a separate line, checked in the loop below for the main camera.
        EXPECT_EQ(linesAt(log->take(), "INFO",
                          "hdrScopeThd:" + std::to_string(pm().hdrScope) + ", finalScene:" + std::to_string(r.result.first)),
                  1u)
            << r.what;
    }
    // The main camera logs its inputs against the threshold: R0 (8) without faces, R1 (35) with;
    // in low light (S 820) R2 (here 12) without faces, R3 (here 40) with.
    for (const bool lowLight : {false, true}) {
        for (const int faces : {0, 1}) {
            TearDown();
            SetUp();
            base(*this);
            // R2 and R3 get values that differ from each other and from R0 and R1. With 8, 35, 12
            // and 40 for the four combinations, the threshold in the log line tells which entry
            // the rule picked.
            gDizMtk.sMtkHdrTriggerRegion[2] = 12;
            gDizMtk.sMtkHdrTriggerRegion[3] = 40;
            if (lowLight) pm().currentAecShortGain = 8.2f;
            pm().faceCnt = faces;
            DizCapModeRearNormalMTK rule;
            log->take();
            rule.hdrModeDecision(0, d());
            const char* thd = lowLight ? (faces != 0 ? "40" : "12") : (faces != 0 ? "35" : "8");
            // bv 200 and scope 50 come from the base frame and do not change between the four
            // runs; the threshold is the one part of the line that depends on the light and the
            // faces.
            EXPECT_EQ(linesAt(log->take(), "INFO", std::string("dr_b2d:0, realbv:200, hdrscope:50,hdrthd:") + thd), 1u)
                << faces << " " << lowLight;
        }
    }
}

// Covers three things in turn: the lux threshold that moves with the last result, the conditions
// that refuse a frame by themselves, and the cases that still pass. The lux steps depend on one
// another, so their order matters and the fixture is not rebuilt between them.
TEST_F(MtkCapRules, AiNightLuxHysteresis) {
    DizCapModeRearNormalMTK rule;
    struct Step {
        int lux;
        bool night;
    };
    // Start at 340 (345 passes at once); after a failed lux test the threshold is 350, after a
    // pass 340 again.
    const std::vector<Step> steps = {{345, true}, {340, false}, {345, false}, {351, true}, {345, true}, {340, false}, {350, false}, {351, true}};
    int i = 0;
    for (const Step& s : steps) {
        aiNightFrame(rule, s.lux);
        EXPECT_EQ(rule.isSupportAinight(d()), s.night) << "step " << i << " lux " << s.lux;
        ++i;
    }
    // The lux counts rounded: 340.5 is 341, above the threshold 340 after a pass.
    aiNightFrame(rule, 340);
    // The last step passed with 351, so the threshold is 340 at this point. A lux cut down to 340
    // instead of rounded up to 341 would be refused.
    pm().aecLux = 340.5f;
    EXPECT_TRUE(rule.isSupportAinight(d()));

    struct Gate {
        const char* what;
        std::function<void(MtkCapRules&)> prep;
    };
    // Each prep changes a frame that would be accepted, so the refusal comes from the condition it
    // touches. The count of turbo-raw captures and the thermal level are refused as soon as they
    // reach their limit, not first above it.
    const std::vector<Gate> gates = {
        {"thermal", [](MtkCapRules& t) { t.frameParams.setValue("thermal_level", "20"); }},
        {"turbo-raw limit", [](MtkCapRules&) {
             gDizMtk.sTurboRawProcessTimesLimit = 1;
             DizPreviewDecisionMTK::turboRawTimes.store(1);
         }},
        {"flash off", [](MtkCapRules& t) { t.pm().flashMode = 0; }},
        {"auto flash without trigger 2", [](MtkCapRules& t) { t.pm().flashMode = 2; t.pm().autoFlashTrigger = 1; }},
        {"torch", [](MtkCapRules&) { gDizPd.parse.sIsTorchMode = true; }},
        {"third-party app", [](MtkCapRules& t) { t.d().inputParam.isFromMainMenuApp = 0; }},
        {"capture mode 1", [](MtkCapRules& t) { t.d().inputParam.captureMode = 1; }},
        {"zoom 1.5", [](MtkCapRules& t) { t.d().inputParam.zoomRatio = 1.5f; }},
        {"indoor food scene", [](MtkCapRules& t) { t.pm().lumaIndex = 339.0f; t.pm().aiSceneValue = 9; }},
    };
    for (const Gate& g : gates) {
        TearDown();
        SetUp();
        // Lux 400 is above both the normal threshold of 340 and the raised one of 350, so no gate
        // depends on which of them is in force.
        aiNightFrame(rule, 400);
        g.prep(*this);
        EXPECT_FALSE(rule.isSupportAinight(d())) << g.what;
    }
    TearDown();
    SetUp();
    aiNightFrame(rule, 100);
    // AI scene 12 stands in for the lux condition: 100 is below both thresholds and the frame is
    // still accepted.
    pm().aiSceneValue = 12;
    EXPECT_TRUE(rule.isSupportAinight(d())) << "night scene whatever the lux";
    TearDown();
    SetUp();
    aiNightFrame(rule, 400);
    pm().flashMode = 2;
    pm().autoFlashTrigger = 2;
    EXPECT_TRUE(rule.isSupportAinight(d())) << "auto flash with trigger 2";
    TearDown();
    SetUp();
    aiNightFrame(rule, 400);
    // The indoor bound itself passes. The gate with AI scene 9 and a lux index of 339 is refused,
    // and 340 with the same scene is not.
    pm().lumaIndex = 340.0f;
    pm().aiSceneValue = 9;
    EXPECT_TRUE(rule.isSupportAinight(d())) << "food scene at the indoor lux index";
    // Without a thermal level (-1) a limit of 0 is not reached; the AI scene is logged first.
    TearDown();
    SetUp();
    aiNightFrame(rule, 400);
    gDizPd.settings.sNightThermalLevelUpperLimit = 0;
    pm().aiSceneValue = 3;
    log->take();
    EXPECT_TRUE(rule.isSupportAinight(d())) << "no thermal level";
    EXPECT_EQ(linesAt(log->take(), "DEBUG", "parserMetadata.aiSceneValue 3"), 1u);
    // The debug switch answers yes before any test, and says so.
    TearDown();
    SetUp();
    // No AI-night frame is prepared after this SetUp, so the yes comes from the property and not
    // from the digest. The log line is checked as well, to tell this early answer from a frame
    // that passed the tests.
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.camera.aisupernight.mode", "1");
    log->take();
    EXPECT_TRUE(rule.isSupportAinight(d()));
    EXPECT_EQ(linesAt(log->take(), "INFO", " debug normal ai night"), 1u);
}

// Follows the night decision from the choice of plan to the fields it fills. In capture modes 4
// and 5 the call returns 1 for the rows here; in mode 0 it does so when the frame counts as AI
// night, here forced by the debug property. When it returns 0 the fields checked keep their
// presets.
TEST_F(MtkCapRules, NightPlansAndThermalFallback) {
    struct Row {
        const char* what;
        std::function<void(MtkCapRules&)> prep;
        // The return value, then the scene mode, feature type, frame count and meta index after
        // the call. These four are preset to -1, so -1 in a row means that the decision did not
        // write the field, as with the frame count of the version 7 turbo night.
        int ret, scene, type, frames, meta;
        int zoomFrame = 0;
        int thumb = -9;          // -9: not checked
        std::vector<int> block;  // nightBlock(); empty: not checked
        std::vector<int> turbo;  // preCollectFrameCount, turboNightTotalExpTime, superNightFrameMode
        int bracket = -9;        // set to -1 before; -9: not checked
    };
    // The standard night frame: night mode with lux index 420, which lies between the plan bounds
    // 400 and 450. HDR is marked as detected so that the frame does not count as indoors, which
    // takes both a low lux index and no HDR.
    auto night = [](MtkCapRules& t) {
        t.d().inputParam.captureMode = 4;
        t.pm().lumaIndex = 420.0f;
        t.pm().isHdrDetected = 1;
    };
    // The lux index picks the plan: below 400 the default {2, 2} with six frames, from 400 the
    // type 10 plan and from 450 the type 13 plan, both with eight frames. On a tripod the type is
    // 9 with nine frames, again from 400 up. The rows test 399, 400 and 450 to fix which side each
    // bound belongs to.
    const std::vector<Row> rows = {
        {"not AI night, normal mode: nothing", [](MtkCapRules& t) { t.d().inputParam.captureMode = 0; }, 0, -1, -1, -1, -1},
        {"night mode, lux 420", night, 1, 15, 10, 8, 4, 0, 4, {1, 2, 0, 0}},
        {"night mode 5, lux 420", [&](MtkCapRules& t) { night(t); t.d().inputParam.captureMode = 5; }, 1, 15, 10, 8, 4},
        {"night mode, lux 420, faces", [&](MtkCapRules& t) { night(t); t.pm().faceCnt = 1; }, 1, 15, 11, 8, 4},
        {"night mode, lux 460", [&](MtkCapRules& t) { night(t); t.pm().lumaIndex = 460.0f; }, 1, 15, 13, 8, 4, 0, 4, {1, 2, 0, 0}},
        {"night mode, lux 460, faces", [&](MtkCapRules& t) {
             night(t);
             // At lux index 460 a face does not change type 13; it shows in superNightScene, 3
             // instead of 2. At 420 a face does change the type, from 10 to 11.
             t.pm().lumaIndex = 460.0f;
             t.pm().faceCnt = 1;
         },
         1, 15, 13, 8, 4, 0, 4, {1, 3, 0, 0}},
        {"night mode, lux 399: default", [&](MtkCapRules& t) { night(t); t.pm().lumaIndex = 399.0f; }, 1, 2, 2, 6, 1},
        {"night mode, lux 400", [&](MtkCapRules& t) { night(t); t.pm().lumaIndex = 400.0f; }, 1, 15, 10, 8, 4},
        {"night mode, lux 450", [&](MtkCapRules& t) { night(t); t.pm().lumaIndex = 450.0f; }, 1, 15, 13, 8, 4},
        {"tripod, lux 400", [&](MtkCapRules& t) {
             night(t);
             t.d().inputParam.tripodEnable = 1;
             t.pm().lumaIndex = 400.0f;
         },
         1, 15, 9, 9, 9},
        {"night mode, lux 400, thermal at its limit", [&](MtkCapRules& t) {
             night(t);
             t.pm().lumaIndex = 400.0f;
             // Level 20 is the limit itself, and reaching it already replaces the night plan with
             // type 18. The scene block then reads {1, 0, 0, 1}, superNightNormal instead of a
             // night scene, and the bracket goes from its preset -1 to 0.
             t.frameParams.setValue("thermal_level", "20");
         },
         1, 2, 18, 6, 1, 0, 1, {1, 0, 0, 1}, {}, 0},
        {"night mode, lux 400, thermal limit 0 without a thermal level", [&](MtkCapRules& t) {
             night(t);
             t.pm().lumaIndex = 400.0f;
             // The frame has no thermal_level parameter, which counts as -1 and so stays below a
             // limit of 0. The night plan is kept and the bracket stays at its preset.
             gDizPd.settings.sNightThermalLevelUpperLimit = 0;
         },
         1, 15, 10, 8, 4, 0, 4, {}, {}, -1},
        // Indoor is below the indoor lux, without HDR: at it the night set stays, just below it not.
        {"night mode, no HDR, lux at the indoor lux 420", [&](MtkCapRules& t) {
             night(t);
             t.pm().isHdrDetected = 0;
             gDizPd.tuning.sNightSceneLuxIndexIndoor = 420;
         },
         1, 15, 10, 8, 4},
        {"night mode, no HDR, lux 419.5 below the indoor lux 420: default", [&](MtkCapRules& t) {
             night(t);
             t.pm().isHdrDetected = 0;
             t.pm().lumaIndex = 419.5f;
             gDizPd.tuning.sNightSceneLuxIndexIndoor = 420;
         },
         1, 2, 2, 6, 1},
        {"night mode, lux 420, hot", [&](MtkCapRules& t) {
             night(t);
             t.frameParams.setValue("thermal_level", "25");
         },
         1, 2, 18, 6, 1},
        {"night mode, lux 420, hot, ISO 12000", [&](MtkCapRules& t) {
             night(t);
             t.frameParams.setValue("thermal_level", "25");
             // The ISO separates the two thermal results: the same hot frame gives type 18 in the
             // row before and type 19 with ISO 12000.
             t.pm().currentIso = 12000;
         },
         1, 2, 19, 6, 1},
        {"tripod", [&](MtkCapRules& t) { night(t); t.d().inputParam.tripodEnable = 1; }, 1, 15, 9, 9, 9, 0, 7, {1, 1, 0, 0}},
        {"tripod, lux 399: default", [&](MtkCapRules& t) {
             night(t);
             t.d().inputParam.tripodEnable = 1;
             t.pm().lumaIndex = 399.0f;
         },
         1, 2, 2, 6, 1},
        {"tripod indoors: default", [&](MtkCapRules& t) {
             night(t);
             t.d().inputParam.tripodEnable = 1;
             t.pm().isHdrDetected = 0;
             // Lux index 420 is below 450 and no HDR is detected, so the frame counts as indoors
             // and the tripod does not keep its night plan.
             gDizPd.tuning.sNightSceneLuxIndexIndoor = 450;
         },
         1, 2, 2, 6, 1},
        {"tripod, version 7", [&](MtkCapRules& t) {
             night(t);
             t.d().inputParam.tripodEnable = 1;
             // Version 7 keeps type 9 for the tripod but takes eight frames instead of nine and
             // meta index 7 instead of 9. The last column checks what it adds: 4 pre-collected
             // frames from sTurboRawPrecollectNum, the tripod exposure time 900 and frame mode 7.
             gDizPd.settings.sSuperNightVersion = 7;
             gDizMtk.sTurboRawPrecollectNum = 4;
             gDizPd.parse.sNightTripodModeTotalExpTime = 900;
         },
         1, 15, 9, 8, 7, 0, -9, {1, 1, 0, 0}, {4, 900, 7}},
        {"version 7: turbo night", [&](MtkCapRules& t) { night(t); gDizPd.settings.sSuperNightVersion = 7; }, 1, 15, 10, -1, 3},
        {"version 7, lux 460: turbo night of type 13", [&](MtkCapRules& t) {
             night(t);
             t.pm().lumaIndex = 460.0f;
             // With version 7 the lux index still chooses the type, 13 at 460 against 10 at 420,
             // while the meta index is 3 in both rows and the frame count is left alone.
             gDizPd.settings.sSuperNightVersion = 7;
         },
         1, 15, 13, -1, 3},
        {"debug mode 3 in normal mode: not AI night, nothing", [](MtkCapRules& t) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.tavro.camera.aisupernight.mode", "3");
             // Debug value 3 chooses a plan but does not make the frame a night frame. In mode 0
             // the decision returns 0; the next row has the same property in mode 4 and gets the
             // type 13 plan, although it sets no lux index.
             t.d().inputParam.captureMode = 0;
         },
         0, -1, -1, -1, -1},
        {"debug mode 3 in night mode", [](MtkCapRules& t) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.tavro.camera.aisupernight.mode", "3");
             t.d().inputParam.captureMode = 4;
         },
         1, 15, 13, 8, 4, 0, 4, {1, 2, 0, 0}},
        {"debug mode 2", [](MtkCapRules& t) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.tavro.camera.aisupernight.mode", "2");
             t.d().inputParam.captureMode = 4;
         },
         1, 15, 9, 9, 9, 0, 7, {1, 1, 0, 0}},
        {"debug mode 1: AI night forced", [](MtkCapRules& t) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.tavro.camera.aisupernight.mode", "1");
             // Debug value 1 goes further than 2 and 3: it makes the AI-night test answer yes, so
             // the night decision goes on even in mode 0, here with five frames and meta index 1.
             t.d().inputParam.captureMode = 0;
         },
         1, 15, 10, 5, 1, 0, 1},
        {"debug mode 1 with faces and the ArcSoft night", [](MtkCapRules& t) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.tavro.camera.aisupernight.mode", "1");
             // With a face and this flag set, the forced AI night moves from type 10 with five
             // frames to type 11 with eight, and the night scene is 3.
             gDizMtk.sArcsoftSuperNightSupport = true;
             t.pm().faceCnt = 1;
         },
         1, 15, 11, 8, 1, 0, 1, {1, 3, 0, 0}},
        // Zoom from 4 drops the night scene; up to 6 the normal night, beyond it the zoom frame.
        {"night mode, zoom 5", [&](MtkCapRules& t) { night(t); t.d().inputParam.zoomRatio = 5.0f; }, 1, 2, 2, 6, 1, 0, 1,
         {1, 0, 0, 1}},
        {"night mode, zoom 7", [&](MtkCapRules& t) { night(t); t.d().inputParam.zoomRatio = 7.0f; }, 1, 3, 6, 8, 1, 1, 1,
         {1, 0, 0, 0}},
        {"night mode, zoom 4", [&](MtkCapRules& t) { night(t); t.d().inputParam.zoomRatio = 4.0f; }, 1, 2, 2, 6, 1},
        {"night mode, zoom 6", [&](MtkCapRules& t) { night(t); t.d().inputParam.zoomRatio = 6.0f; }, 1, 2, 2, 6, 1},
        {"night mode, zoom limit 0", [&](MtkCapRules& t) {
             night(t);
             // With the limit at 0 even the fixture's zoom of 1.0 is beyond it, so the result is
             // that of the zoom 4 row: {2, 2} with six frames. The night scene is thus dropped by
             // comparison with this static, not with a fixed 4.
             DIZJsonParser::superNightRangeMaxZoomRatio = 0.0f;
         },
         1, 2, 2, 6, 1},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        // The presets are written before the prep, so that a prep could still change them, and
        // after SetUp, which builds the digest anew. They have to be outside the expected results
        // for an untouched field to show.
        tr().decisionSceneMode = -1;
        d().finalResult.decisionFeatureType = -1;
        d().finalResult.multiFrameCount = -1;
        d().finalResult.metaIndex = -1;
        d().finalResult.thumbnailIndex = -1;
        tr().bracketMode = -1;
        r.prep(*this);
        DizCapModeRearNormalMTK rule;
        log->take();
        EXPECT_EQ(rule.superNightConfigDecision(d()), r.ret) << r.what;
        EXPECT_EQ(sceneType(), std::make_pair(r.scene, r.type)) << r.what;
        const std::vector<LogLine> lines = log->take();
        char text[96];
        // The lux index is printed with six decimals, so 420 is expected as 420.000000. The values
        // are read after the call, from the same digest that the rule logged.
        std::snprintf(text, sizeof text, "aiSceneValue:%d, lumaindex:%f", pm().aiSceneValue, static_cast<double>(pm().lumaIndex));
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << r.what;
        // Outside the night modes only an AI-night frame goes on (result 1).
        const int m = d().inputParam.captureMode;
        if (m != 4 && m != 5) {
            // This line carries the AI-night answer, which for modes other than 4 and 5 is also
            // what the call returns; that is why the expected return value can be used in the
            // text.
            EXPECT_EQ(linesAt(lines, "INFO",
                              "supportNormalMode: " + std::to_string(r.ret) +
                                  ", mDizDecision.inputParam.captureMode: " + std::to_string(m)),
                      1u)
                << r.what;
        }
        EXPECT_EQ(d().finalResult.multiFrameCount, r.frames) << r.what;
        EXPECT_EQ(d().finalResult.metaIndex, r.meta) << r.what;
        EXPECT_EQ(d().superNight.superNightZoomFrame, r.zoomFrame) << r.what;
        if (r.thumb != -9) EXPECT_EQ(d().finalResult.thumbnailIndex, r.thumb) << r.what;
        if (r.bracket != -9) EXPECT_EQ(tr().bracketMode, r.bracket) << r.what;
        const DizMetadataDecision::SuperNight& sn = d().superNight;
        if (!r.block.empty()) EXPECT_EQ(nightBlock(), r.block) << r.what;
        if (!r.turbo.empty()) {
            EXPECT_EQ((std::vector<int>{d().finalResult.preCollectFrameCount, sn.turboNightTotalExpTime, sn.superNightFrameMode}),
                      r.turbo)
                << r.what;
        }
    }
}

// The rear night class runs the night decision alone.
TEST_F(MtkCapRules, RearNightModeRunsTheNightDecision) {
    // The frame is the standard one of the plan table: mode 4, lux index 420 and HDR detected. The
    // result is therefore that table's {15, 10} with eight frames, this time reached through the
    // mode's entry point.
    d().inputParam.captureMode = 4;
    pm().lumaIndex = 420.0f;
    pm().isHdrDetected = 1;
    DizCapModeRearNightMTK rule;
    rule.capModeConfigDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(15, 10));
    EXPECT_EQ(d().finalResult.multiFrameCount, 8);
}

// The exposure time is looked up by lux index in one of two tables, chosen by the night scene. An
// upper bound belongs to its own band: in scene 2, 435 gives 550 and 435.1 already gives 570. Lux
// index 0 is a special case and takes the longest time, 1250 or 36000.
TEST_F(MtkCapRules, NightTotalExposureTimes) {
    struct Row {
        float lux;
        int scene;
        int offset;
        int time;
    };
    const std::vector<Row> rows = {
        {470.0f, 2, 0, 720},    {470.0f, 1, 0, 6400},  {0.0f, 2, 0, 1250},     {0.0f, 1, 0, 36000},
        {435.0f, 2, 0, 550},    {435.1f, 2, 0, 570},   {1000.0f, 1, 0, 32000}, {1000.5f, 1, 0, 36000},
        {480.0f, 2, 10, 720},   {10.0f, 2, 10, 1250},
    };
    DizCapModeRearNormalMTK rule;
    for (const Row& r : rows) {
        // The offset is taken off the lux index before the lookup. 480 with offset 10 is looked up
        // as 470 and gives 720, where 480 itself would give 840; 10 with offset 10 becomes 0 and
        // gives the longest time, 1250.
        gDizPd.tuning.sLuxOffset = r.offset;
        pm().lumaIndex = r.lux;
        d().superNight.superNightScene = r.scene;
        log->take();
        rule.nightTotalExpTime(d());
        EXPECT_EQ(d().superNight.nightTotalExpTime, r.time) << r.lux << "/" << r.scene << "/" << r.offset;
        EXPECT_EQ(linesAt(log->take(), "DEBUG", "nightTotalExpTime:" + std::to_string(r.time)), 1u) << r.lux;
    }
    // Every band of both tables, from just above the bound before it.
    const struct {
        int scene;
        int upper[11];
        int time[12];
    } tables[] = {
        {2, {435, 448, 460, 465, 470, 478, 482, 488, 492, 500, 1000},
         {550, 570, 620, 670, 720, 800, 840, 880, 930, 1050, 1150, 1250}},
        {1, {435, 440, 449, 460, 464, 468, 471, 484, 492, 500, 1000},
         {1000, 1300, 1800, 2700, 3300, 4800, 6400, 9600, 16000, 18000, 32000, 36000}},
    };
    // The last row above left an offset of 10, which would move the bounds probed below into other
    // bands.
    gDizPd.tuning.sLuxOffset = 0;
    for (const auto& t : tables) {
        d().superNight.superNightScene = t.scene;
        for (int k = 0; k < 12; ++k) {
            // Half a step above the previous bound lies inside the next band, since the bounds are
            // at least 3 apart. For scene 2, k 1 probes 435.5 and expects 570, and k 11 probes
            // 1000.5 and expects 1250. The first band is probed at 1 rather than 0, because 0
            // takes the last time.
            pm().lumaIndex = k == 0 ? 1.0f : static_cast<float>(t.upper[k - 1]) + 0.5f;
            rule.nightTotalExpTime(d());
            EXPECT_EQ(d().superNight.nightTotalExpTime, t.time[k]) << t.scene << " band " << k;
        }
    }
}

// Works through the front decision in four parts on one digest: the turbo night, its gates, the
// HDR and plain results, and the frame from outside the main application. Because the fixture is
// not rebuilt in between, each part resets or writes again what the one before it changed.
TEST_F(MtkCapRules, FrontTurboNightAndFrontHdr) {
    makeMtk(1);
    clearParams();
    gDizPd.settings.sSuperNightVersion = 7;
    d().inputParam.isFromMainMenuApp = 1;
    pm().aecLux = 401.0f;  // above the no-face trigger 400
    DizCapModeFrontNormalMTK rule;
    rule.mSupportNormalNight = true;
    // Both start at 1 so that the zeros expected in the night block show that the turbo night
    // clears them.
    d().superNight.superNightLowLightHdr = 1;
    d().superNight.superNightNormal = 1;
    rule.frontSingleCapmodeDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(17, 11));
    EXPECT_EQ(tr().bracketMode, 10);
    EXPECT_EQ(d().finalResult.metaIndex, 3);
    EXPECT_EQ(nightBlock(), (std::vector<int>{1, 6, 0, 0}));
    // The turbo night writes -1 into the frame parameters themselves, not just into the digest.
    // clearParams() has to remove these keys before the frame is used again, and its list holds
    // the same four.
    for (const char* key : {"asd_motion_state", "ais_dct_support", "ais_dct_ainr_support", "ais_bracket"}) {
        EXPECT_EQ(frameParams.getValue(key), "-1") << key;
    }
    EXPECT_EQ(d().superNight.superNightFrameMode, 1);
    EXPECT_EQ(pm().isPfEnable, 0);
    // A face lowers the trigger to 345; the torch lets a flash snapshot through.
    clearParams();
    const std::vector<uint8_t> face = faceBlock({{900, 700, 300, 200}}, 4000, 3000, 1);
    pm().faceInfo.assign(face.data(), face.size());
    // 346 lies between the two triggers, above 345 but below 400, so the turbo night is reached
    // here because of the face in the block.
    pm().aecLux = 346.0f;
    pm().isFlashSnapshot = 1;
    // Set to 1 so that the 0 checked after the call is known to come from the rule.
    pm().isPfEnable = 1;
    gDizPd.parse.sIsTorchMode = true;
    // The scene is still 17 from the first call; without this reset the second check could pass on
    // the old value.
    tr().decisionSceneMode = -1;
    rule.frontSingleCapmodeDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(17, 11));
    EXPECT_EQ(pm().isPfEnable, 0);
    gDizPd.parse.sIsTorchMode = false;
    pm().isFlashSnapshot = 0;
    // The face has to go before the gates are tested. With it the trigger would stay at 345, and
    // the row with lux 400, which must be refused, would pass.
    pm().faceInfo.assign(nullptr, 0);

    // The turbo night's gates at their bounds: the plain front result instead.
    const struct {
        const char* what;
        float lux;
        const char* thermal;
        int turboRaw;
        bool turbo;
        int thermalLimit = 20;
    } gates[] = {{"lux 400.5 rounds above the trigger", 400.5f, nullptr, 0, true},
                 {"lux at the trigger", 400.0f, nullptr, 0, false},
                 {"thermal at its limit", 401.0f, "20", 0, false},
                 {"turbo-raw captures at the limit", 401.0f, nullptr, 3, false},
                 {"no thermal level (-1) under a limit of 0", 401.0f, nullptr, 0, true, 0}};
    for (const auto& g : gates) {
        clearParams();
        gDizPd.settings.sNightThermalLevelUpperLimit = g.thermalLimit;
        if (g.thermal != nullptr) frameParams.setValue("thermal_level", g.thermal);
        gDizMtk.sTurboRawProcessTimesLimit = 3;
        DizPreviewDecisionMTK::turboRawTimes.store(g.turboRaw);
        pm().aecLux = g.lux;
        // ISO 0 is below both limits of the plain result, 110 with faces and 300 without. A
        // refused turbo night therefore ends in {0, 5} and not in the {2, 2} of a higher ISO.
        pm().currentIso = 0;
        tr().decisionSceneMode = -1;
        rule.frontSingleCapmodeDecision(d());
        EXPECT_EQ(sceneType(), g.turbo ? std::make_pair(17, 11) : std::make_pair(0, 5)) << g.what;
    }
    // The counter is static and outlives the decision, so the value of the last gate goes back to
    // 0 and the limits open again before the next part.
    DizPreviewDecisionMTK::turboRawTimes.store(0);
    gDizMtk.sTurboRawProcessTimesLimit = INT_MAX;
    gDizPd.settings.sNightThermalLevelUpperLimit = 20;
    clearParams();

    struct Row {
        const char* what;
        int iso, autoHdr, control, bracket, hdrDetected, faces;
        bool couple;
        int scene, type, zoomFeature;
        int filter = 0, faceBlur = 0;
    };
    // Auto HDR with bracket 2 gives {1, 4} up to ISO 3180; with couple HDR supported it gives {23,
    // 30} up to 6400, and 6401 falls to {2, 2}. Without HDR the plain result turns into {2, 2}
    // above ISO 110 with faces and above 300 without. A filter or face blur leaves the plain {0,
    // 5} but sets the zoom feature to 5.
    const std::vector<Row> rows = {
        {"auto HDR", 100, 1, 0, 2, 0, 0, false, 1, 4, 4},
        {"auto HDR, couple HDR from the main app", 100, 1, 0, 2, 0, 0, true, 23, 30, 4},
        {"auto HDR above 3180", 3181, 1, 0, 2, 0, 0, false, 2, 2, 1},
        {"auto HDR at 6400 with couple HDR", 6400, 1, 0, 2, 0, 0, true, 23, 30, 4},
        {"HDR scene mode, detected", 100, 0, 18, 0, 1, 0, false, 1, 4, 4},
        {"plain, faces above 110", 111, 0, 0, 0, 0, 1, false, 2, 2, 1},
        {"plain, no faces at 300", 300, 0, 0, 0, 0, 0, false, 0, 5, 0},
        {"plain, no faces above 300", 301, 0, 0, 0, 0, 0, false, 2, 2, 1},
        {"plain, faces at 110", 110, 0, 0, 0, 0, 1, false, 0, 5, 0},
        {"plain, filter", 100, 0, 0, 0, 0, 0, false, 0, 5, 5, 1, 0},
        {"plain, face blur", 100, 0, 0, 0, 0, 0, false, 0, 5, 5, 0, 1},
        {"auto HDR above 6400 with couple HDR", 6401, 1, 0, 2, 0, 0, true, 2, 2, 1},
        {"auto HDR without the HDR bracket: plain, filter", 100, 1, 0, 0, 0, 0, false, 0, 5, 5, 1, 0},
    };
    for (const Row& r : rows) {
        // Lux 100 is below the turbo night triggers, so the rows get past that branch to the HDR
        // and plain results. The ISO and the other inputs are written for each row because the
        // digest is shared.
        pm().aecLux = 100.0f;
        pm().currentIso = r.iso;
        pm().autoHdr = r.autoHdr;
        pm().controlSceneMode = r.control;
        pm().isHdrDetected = r.hdrDetected;
        pm().faceCnt = r.faces;
        tr().bracketMode = r.bracket;
        pm().filterMode = r.filter;
        pm().faceBlurEnable = r.faceBlur;
        gDizMtk.sCoupleHdrSupported = r.couple;
        rule.frontSingleCapmodeDecision(d());
        EXPECT_EQ(sceneType(), std::make_pair(r.scene, r.type)) << r.what;
        EXPECT_EQ(tr().zoomFeature, r.zoomFeature) << r.what;
    }
    // Outside the main application an HDR frame falls back to the plain extended types.
    const std::pair<int, int> extensions[] = {{7, 5}, {6, 4}, {3, 3}};
    d().inputParam.isFromMainMenuApp = 0;
    gDizMtk.sCoupleHdrSupported = false;
    for (const auto& [before, after] : extensions) {
        pm().currentIso = 100;
        pm().autoHdr = 1;
        pm().controlSceneMode = 0;
        // The bracket is set again on each pass, together with ISO 100 and auto HDR, so that the
        // frame is an HDR frame each time.
        tr().bracketMode = 2;
        tr().decisionAiShutterEnable = 1;
        d().finalResult.hdrExtendtionType = before;
        rule.frontSingleCapmodeDecision(d());
        EXPECT_EQ(d().finalResult.hdrExtendtionType, after) << before;
        EXPECT_EQ(tr().decisionAiShutterEnable, 0) << before;
    }
}

// The front HDR mode alone: five-frame HDR below lux index 410 (with a scope above 60 in the
// auto case), and the quad-CFA ISO bounds outside the HDR cases.
TEST_F(MtkCapRules, FrontHdrModeBounds) {
    struct Row {
        const char* what;
        int iso, autoHdr, control, bracket, faces, scope;
        float luma;
        int scene, zoomFeature, five;
        int faceIso = 110;  // sTriggerQuadcfaIso
    };
    // Scope 61 and lux index 409 are the nearest whole values that allow five frames in the auto
    // case; at scope 60 or lux index 410 the scene stays 1 but the flag drops to 0. Control scene
    // 18 does not ask for the scope. The row with a trigger of 500 shows that a frame with a face
    // ignores the limit of 300: ISO 400 stays plain.
    const std::vector<Row> rows = {
        {"auto HDR, lux index 409, scope 61: five frames", 100, 1, 0, 2, 0, 61, 409.0f, 1, 4, 1},
        {"HDR bracket without auto HDR: not HDR", 100, 0, 0, 2, 0, 61, 409.0f, 0, 0, 0},
        {"auto HDR in control scene 5: not HDR", 100, 1, 5, 2, 0, 61, 409.0f, 0, 0, 0},
        {"ISO 111 with a face", 111, 0, 0, 0, 1, 0, 0.0f, 2, 1, 0},
        {"ISO 301 without faces", 301, 0, 0, 0, 0, 0, 0.0f, 2, 1, 0},
        {"ISO 400 with a face under a face trigger of 500", 400, 0, 0, 0, 1, 0, 0.0f, 0, 0, 0, 500},
        {"auto HDR, lux index 410", 100, 1, 0, 2, 0, 61, 410.0f, 1, 4, 0},
        {"auto HDR, scope 60", 100, 1, 0, 2, 0, 60, 409.0f, 1, 4, 0},
        {"HDR scene mode, scope 0: five frames", 100, 0, 18, 0, 0, 0, 409.0f, 1, 4, 1},
        {"ISO 110 with a face", 110, 0, 0, 0, 1, 0, 0.0f, 0, 0, 0},
        {"ISO 300 without faces", 300, 0, 0, 0, 0, 0, 0.0f, 0, 0, 0},
    };
    DizCapModeFrontNormalMTK rule;
    for (const Row& r : rows) {
        // Five-frame HDR is enabled on all rows, so the expected flag depends on the frame and not
        // on this setting.
        gDizMtk.sEnableFiveHDR = 1;
        gDizPd.tuning.sTriggerQuadcfaIso = r.faceIso;
        pm().currentIso = r.iso;
        pm().autoHdr = r.autoHdr;
        pm().controlSceneMode = r.control;
        // HDR counts as detected on all rows. Those that expect scene 0 or 2 thus show that
        // detection alone does not make an HDR frame; it also takes control scene 18, or auto HDR
        // with its bracket.
        pm().isHdrDetected = 1;
        pm().faceCnt = r.faces;
        pm().hdrScope = r.scope;
        pm().lumaIndex = r.luma;
        tr().bracketMode = r.bracket;
        // Preset to 1, the opposite of what most rows expect, so a 0 after the call was written by
        // the rule.
        tr().frontFiveHdr = 1;
        tr().decisionSceneMode = -1;
        tr().zoomFeature = -1;
        rule.hdrModeDecision(0, d());
        EXPECT_EQ(tr().decisionSceneMode, r.scene) << r.what;
        EXPECT_EQ(tr().zoomFeature, r.zoomFeature) << r.what;
        EXPECT_EQ(tr().frontFiveHdr, r.five) << r.what;
    }
}

// The plain result for a frame from the main application is scene 4, bokeh 0, type 1. ISO above
// 100 changes it to bokeh 1 and type 2, and a scope above 40 to scene 30. The bokehmdhdr property
// works without the debug switch, while the MFLL debug property counts only with g_PropEnableFlag
// on.
TEST_F(MtkCapRules, RearBokehDecision) {
    struct Row {
        const char* what;
        std::function<void(MtkCapRules&)> prep;
        int scene, bokeh, type;
    };
    const std::vector<Row> rows = {
        {"neon", [](MtkCapRules& t) { t.d().inputParam.neonEnable = 1; }, 30, 4, 30},
        {"third-party app", [](MtkCapRules& t) { t.d().inputParam.isFromMainMenuApp = 0; }, 4, 0, 1},
        {"MFLL bokeh", [](MtkCapRules&) { gDizMtk.g_IsSupportBokehMFLL = true; }, 36, 1, 2},
        {"wide scope", [](MtkCapRules& t) { t.pm().hdrScope = 41; }, 30, 4, 30},
        {"scope at the threshold", [](MtkCapRules& t) { t.pm().hdrScope = 40; }, 4, 0, 1},
        {"ISO 101", [](MtkCapRules& t) { t.pm().currentIso = 101; }, 4, 1, 2},
        {"ISO 100", [](MtkCapRules& t) { t.pm().currentIso = 100; }, 4, 0, 1},
        {"property 1", [](MtkCapRules&) { dizandroid::setProperty("vendor.tavro.camera.bokehmdhdr.mode", "1"); }, 12, 2, 4},
        {"debug MFLL 4 with the switch", [](MtkCapRules&) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.camera.mfll.bokeh.debug", "4");
         },
         38, 4, 37},
        {"debug MFLL without the switch", [](MtkCapRules&) { dizandroid::setProperty("vendor.camera.mfll.bokeh.debug", "4"); },
         4, 0, 1},
        {"property 2", [](MtkCapRules&) { dizandroid::setProperty("vendor.tavro.camera.bokehmdhdr.mode", "2"); }, 13, 0, 4},
        {"property 3", [](MtkCapRules&) { dizandroid::setProperty("vendor.tavro.camera.bokehmdhdr.mode", "3"); }, 4, 1, 2},
        {"debug MFLL 1 with the switch", [](MtkCapRules&) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.camera.mfll.bokeh.debug", "1");
         },
         35, 4, 30},
        {"debug MFLL 2 with the switch", [](MtkCapRules&) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.camera.mfll.bokeh.debug", "2");
         },
         36, 1, 2},
        {"ISO 101, property 4", [](MtkCapRules& t) {
             t.pm().currentIso = 101;
             // ISO 101 alone gives bokeh 1 and type 2. Property value 4 turns this back into the
             // plain result, so the property is stronger than the ISO condition.
             dizandroid::setProperty("vendor.tavro.camera.bokehmdhdr.mode", "4");
         },
         4, 0, 1},
        {"debug MFLL 3 with the switch", [](MtkCapRules&) {
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.camera.mfll.bokeh.debug", "3");
         },
         37, 1, 18},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        // The default comes before the prep, which lets the third-party row set it to 0.
        d().inputParam.isFromMainMenuApp = 1;
        r.prep(*this);
        DizCapModeRearBokehMTK rule;
        log->take();
        rule.decisionRtbModeConfig(d());
        EXPECT_EQ(sceneType(), std::make_pair(r.scene, r.type)) << r.what;
        EXPECT_EQ(tr().bokehDecision, r.bokeh) << r.what;
        // The MFLL debug plan is logged only when the switch lets the property be read.
        char line[96];
        std::snprintf(line, sizeof line, "decisionSceneMode:%d, bokehDecision:%d, decisionFeatureType:%d", r.scene, r.bokeh,
                      r.type);
        // The property table tells whether the row set the debug property, and the switch whether
        // it is read. The row that sets it with the switch off therefore expects no line, while
        // its four counterparts with the switch on expect one each.
        const bool debugRead = g_PropEnableFlag && dizandroid::dumpProperties().count("vendor.camera.mfll.bokeh.debug") != 0;
        EXPECT_EQ(linesAt(log->take(), "DEBUG", line), debugRead ? 1u : 0u) << r.what;
        // Outside the main application meta index 1; the second property mode meta index 3.
        if (d().inputParam.isFromMainMenuApp == 0) EXPECT_EQ(d().finalResult.metaIndex, 1) << r.what;
        if (r.scene == 13) EXPECT_EQ(d().finalResult.metaIndex, 3) << r.what;
    }
}

// Checks the order in which the rear decision asks its questions. With zoom type 1 the result is
// the super photo {3, 6} unless super-clear portrait, HDR or a flash snapshot takes the frame
// first; zoom type 2 gives {2, 7} and type 3 gives {0, 1}. The rows that leave the zoom type alone
// go by HDR, night, picture size and ISO.
TEST_F(MtkCapRules, RearSingleCameraBranches) {
    struct Row {
        const char* what;
        std::function<void(MtkCapRules&)> prep;
        std::pair<int, int> result;
    };
    // The value is captured by copy, so the function it returns stays valid after this one has
    // ended.
    auto iso = [](int v) { return [v](MtkCapRules& t) { t.pm().currentIso = v; }; };
    const std::vector<Row> rows = {
        {"zoom type 1, super-clear portrait", [](MtkCapRules& t) {
             t.tr().captureZoomType = 1;
             t.d().inputParam.scpEnable = 1;
         },
         {2, 2}},
        {"zoom type 1, HDR bracket", [](MtkCapRules& t) {
             t.tr().captureZoomType = 1;
             t.tr().bracketMode = 2;
             t.pm().hdrScope = 50;
         },
         {1, 4}},
        {"zoom type 1, flash snapshot", [](MtkCapRules& t) {
             t.tr().captureZoomType = 1;
             t.pm().isFlashSnapshot = 1;
         },
         {2, 3}},
        {"zoom type 1 otherwise: super photo", [](MtkCapRules& t) { t.tr().captureZoomType = 1; }, {3, 6}},
        {"zoom type 1, super-clear portrait at zoom 1.5", [](MtkCapRules& t) {
             t.tr().captureZoomType = 1;
             t.d().inputParam.scpEnable = 1;
             // Super-clear portrait takes the frame at zoom 1.0 but no longer at 1.5, where the
             // frame becomes a super photo. The same happens to HDR mode 2 at zoom 2.0.
             t.d().inputParam.zoomRatio = 1.5f;
         },
         {3, 6}},
        {"zoom type 1, HDR mode 2 at zoom 2", [](MtkCapRules& t) {
             t.tr().captureZoomType = 1;
             t.pm().isHDRmode = 2;
             t.pm().hdrScope = 50;
             t.d().inputParam.zoomRatio = 2.0f;
         },
         {3, 6}},
        {"zoom type 1, HDR mode 2", [](MtkCapRules& t) {
             t.tr().captureZoomType = 1;
             t.pm().isHDRmode = 2;
             t.pm().hdrScope = 50;
         },
         {1, 4}},
        {"control scene 11", [](MtkCapRules& t) { t.pm().controlSceneMode = 11; }, {2, 2}},
        {"HDR mode 2", [](MtkCapRules& t) {
             t.pm().isHDRmode = 2;
             t.pm().hdrScope = 50;
         },
         {1, 4}},
        {"HDR mode 1, HDR detected", [](MtkCapRules& t) {
             t.pm().isHDRmode = 1;
             t.pm().isHdrDetected = 1;
             t.pm().hdrScope = 50;
         },
         {1, 4}},
        {"HDR mode 1, nothing detected", [](MtkCapRules& t) {
             t.pm().isHDRmode = 1;
             // HDR mode 1 also needs a detected HDR scene, so scope 50 is not enough here; HDR
             // mode 2 gives {1, 4} without detection.
             t.pm().hdrScope = 50;
         },
         {0, 1}},
        {"AI scene 19", [](MtkCapRules& t) {
             t.pm().aiSceneValue = 19;
             t.pm().hdrScope = 50;
         },
         {1, 4}},
        {"super night mode", [](MtkCapRules& t) { t.d().superNight.superNightMode = 1; }, {0, 1}},
        {"low-light HDR 2, scope 7", [](MtkCapRules& t) {
             t.d().superNight.superNightLowLightHdr = 2;
             // Low-light HDR 2 has its own scope limits. Without faces 7 passes and 6 falls back
             // to {2, 2}; with a face 26 passes and 25 falls back. Low-light HDR 1 gives {1, 4} in
             // a row that sets no scope at all.
             t.pm().hdrScope = 7;
         },
         {1, 4}},
        {"low-light HDR 2, scope 6", [](MtkCapRules& t) {
             t.d().superNight.superNightLowLightHdr = 2;
             t.pm().hdrScope = 6;
         },
         {2, 2}},
        {"zoom type 2", [](MtkCapRules& t) { t.tr().captureZoomType = 2; }, {2, 7}},
        {"high picture size, remosaic", [](MtkCapRules& t) {
             t.d().inputParam.highPicSizeEnable = 1;
             // Both values sit on their limits and still allow remosaic: ISO 200, and a DRC gain
             // of 1.5, which counts as 150. The next two rows go just past one limit each, with
             // ISO 201 and with gain 1.51, and get {2, 2}.
             t.pm().currentIso = 200;
             t.pm().currentdrcGain = 1.5f;
         },
         {7, 5}},
        {"high picture size, ISO 201", [](MtkCapRules& t) {
             t.d().inputParam.highPicSizeEnable = 1;
             t.pm().currentIso = 201;
             t.pm().currentdrcGain = 1.0f;
         },
         {2, 2}},
        {"high picture size, DRC above 150", [](MtkCapRules& t) {
             t.d().inputParam.highPicSizeEnable = 1;
             t.pm().currentIso = 200;
             t.pm().currentdrcGain = 1.51f;
         },
         {2, 2}},
        {"ISO 99", iso(99), {0, 1}},
        {"cam 2", [](MtkCapRules& t) {
             t.d().inputParam.logicCameraId = 2;
             // The ISO limit depends on the camera: 100 is already too high for camera 2, while
             // camera 1 keeps the plain result up to 200.
             t.pm().currentIso = 100;
         },
         {2, 2}},
        {"cam 1, ISO 200", [](MtkCapRules& t) {
             t.d().inputParam.logicCameraId = 1;
             t.pm().currentIso = 200;
         },
         {0, 1}},
        {"cam 1, ISO 201", [](MtkCapRules& t) {
             t.d().inputParam.logicCameraId = 1;
             t.pm().currentIso = 201;
         },
         {2, 2}},
        {"couple HDR under the AINR ISO", [](MtkCapRules& t) {
             gDizMtk.sCoupleHdrNeeded = true;
             t.pm().flashMode = 1;
             // One below the AINR ISO of 1600; at 1600 itself the next row leaves couple HDR and
             // gives {2, 2}.
             t.pm().currentIso = 1599;
         },
         {22, 30}},
        {"couple HDR at the AINR ISO", [](MtkCapRules& t) {
             gDizMtk.sCoupleHdrNeeded = true;
             t.pm().flashMode = 1;
             t.pm().currentIso = 1600;
         },
         {2, 2}},
        {"zoom type 1, flash snapshot in capture mode 14: super photo", [](MtkCapRules& t) {
             t.tr().captureZoomType = 1;
             t.pm().isFlashSnapshot = 1;
             // In capture mode 14 a flash snapshot does not take the frame, so it ends as a super
             // photo instead of the {2, 3} of the row in mode 0.
             t.d().inputParam.captureMode = 14;
         },
         {3, 6}},
        {"low-light HDR 2, faces, scope 26", [](MtkCapRules& t) {
             t.d().superNight.superNightLowLightHdr = 2;
             t.pm().faceCnt = 1;
             t.pm().hdrScope = 26;
         },
         {1, 4}},
        {"low-light HDR 1", [](MtkCapRules& t) { t.d().superNight.superNightLowLightHdr = 1; }, {1, 4}},
        {"low-light HDR 2, a face, scope 25", [](MtkCapRules& t) {
             t.d().superNight.superNightLowLightHdr = 2;
             t.pm().faceCnt = 1;
             t.pm().hdrScope = 25;
         },
         {2, 2}},
        {"zoom type 3: scene 0", [](MtkCapRules& t) { t.tr().captureZoomType = 3; }, {0, 1}},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        // Neither preset is an expected result, so both halves of the pair have to be written by
        // the decision in each row.
        tr().decisionSceneMode = -1;
        d().finalResult.decisionFeatureType = -1;
        r.prep(*this);
        DizCapModeRearNormalMTK rule;
        log->take();
        rule.rearSingleCapmodeDecision(d());
        EXPECT_EQ(sceneType(), r.result) << r.what;
        const std::vector<LogLine> lines = log->take();
        EXPECT_EQ(linesAt(lines, "VERBOSE", std::string("needCoupleHdr: ") + (gDizMtk.sCoupleHdrNeeded ? "1" : "0")), 1u)
            << r.what;
        // No gains and no lux in these frames: the framework values are 0.
        EXPECT_EQ(linesAt(lines, "INFO",
                          "iso: " + std::to_string(pm().currentIso) + ", fwkDrc: 0, fwkShortIso: 0, fwkLuxIdx: 0, isFlashSnapshot: " +
                              std::to_string(pm().isFlashSnapshot) + ", decisionSceneMode: " + std::to_string(r.result.first)),
                  1u)
            << r.what;
        char zoomLine[80];
        std::snprintf(zoomLine, sizeof zoomLine, "Insensorzoom decision result: SuperPhoto, zoomratio: %f",
                      static_cast<double>(d().inputParam.zoomRatio));
        // The super-photo line belongs to the result {3, 6} alone: one line in those rows, none in
        // the others. The ratio is printed with six decimals, as in 1.500000.
        EXPECT_EQ(linesAt(lines, "INFO", zoomLine), r.result == std::make_pair(3, 6) ? 1u : 0u)
            << r.what;
    }
    // The result line's framework values: DRC gain x dark boost x 100 and short gain x 100, rounded.
    TearDown();
    SetUp();
    // Worked out: 1.5 x 2.0 x 100 is 300, 1.234 x 100 is 123.4 and is logged as 123, and lux 99.6
    // is logged as 100. ISO 150 is above what the main camera's plain result allows, so the scene
    // is 2.
    pm().currentIso = 150;
    pm().currentdrcGain = 1.5f;
    pm().darkBoostGain = 2.0f;
    pm().currentAecShortGain = 1.234f;
    pm().aecLux = 99.6f;
    log->take();
    DizCapModeRearNormalMTK().rearSingleCapmodeDecision(d());
    EXPECT_EQ(linesAt(log->take(), "INFO",
                      "iso: 150, fwkDrc: 300, fwkShortIso: 123, fwkLuxIdx: 100, isFlashSnapshot: 0, decisionSceneMode: 2"),
              1u);
    // Outside the main application an HDR frame falls back to the plain extended types.
    TearDown();
    SetUp();
    d().inputParam.isFromMainMenuApp = 0;
    pm().isHDRmode = 2;
    d().finalResult.hdrExtendtionType = 7;
    tr().decisionAiShutterEnable = 1;
    DizCapModeRearNormalMTK rule;
    rule.rearSingleCapmodeDecision(d());
    EXPECT_EQ(d().finalResult.hdrExtendtionType, 5);
    EXPECT_EQ(tr().decisionAiShutterEnable, 0);
    // Only below zoom 2.
    d().inputParam.zoomRatio = 2.0f;
    d().finalResult.hdrExtendtionType = 7;
    tr().decisionAiShutterEnable = 1;
    rule.rearSingleCapmodeDecision(d());
    EXPECT_EQ(d().finalResult.hdrExtendtionType, 7);
    EXPECT_EQ(tr().decisionAiShutterEnable, 1);
    d().inputParam.zoomRatio = 1.0f;
    d().finalResult.hdrExtendtionType = 6;
    rule.rearSingleCapmodeDecision(d());
    EXPECT_EQ(d().finalResult.hdrExtendtionType, 4);
    // The super-photo zoom then asks the in-sensor zoom decision (here forced by its property).
    TearDown();
    SetUp();
    g_PropEnableFlag = true;
    dizandroid::setProperty("tavro.diz.forceUseInsensorZoomDebug", "1");
    // Without this zoom type the decision would not end as a super photo, and the in-sensor zoom
    // is asked after that result. Zoom feature 4 and the log line together show that the forced
    // answer was used.
    tr().captureZoomType = 1;
    log->take();
    rule.rearSingleCapmodeDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(3, 6));
    EXPECT_EQ(tr().zoomFeature, 4);
    EXPECT_EQ(linesAt(log->take(), "INFO", "force Use Insensor Zoom"), 1u);
    // A scene mode 6 left by an HDR decision of a subclass also gives feature type 1.
    struct SceneSix : DizCapModeRearNormalMTK {
        void hdrModeDecision(int, DizMetadataDecision& m) override { m.tempResult.decisionSceneMode = 6; }
    };
    TearDown();
    SetUp();
    pm().isHDRmode = 2;
    d().finalResult.decisionFeatureType = -1;
    SceneSix six;
    six.rearSingleCapmodeDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(6, 1));
}

// The front feature types by scene mode, also for scenes an HDR decision of a subclass leaves:
// 7 gives 5, 22 gives 30, another scene keeps its type.
TEST_F(MtkCapRules, FrontTypesOfTheScenesAnHdrDecisionLeaves) {
    // Plants a scene in place of the HDR decision, which lets the mapping from scene to type be
    // tested for scenes that the usual decision is not shown to give here.
    struct SetsScene : DizCapModeFrontNormalMTK {
        int scene = 0;
        void hdrModeDecision(int, DizMetadataDecision& m) override { m.tempResult.decisionSceneMode = scene; }
    };
    const std::pair<int, int> rows[] = {{7, 5}, {22, 30}, {23, 30}, {1, 4}, {9, -1}};
    for (const auto& [scene, type] : rows) {
        TearDown();
        SetUp();
        // Control scene 18 leads the frame to the HDR step, and the main application keeps the
        // fallback for other applications out of the result.
        pm().controlSceneMode = 18;
        d().inputParam.isFromMainMenuApp = 1;
        // Scene 9 has no type of its own, so the -1 set here must still be there after the call.
        // With a real type as the preset, an unchanged value would look like a mapping.
        d().finalResult.decisionFeatureType = -1;
        SetsScene rule;
        rule.scene = scene;
        rule.frontSingleCapmodeDecision(d());
        EXPECT_EQ(sceneType(), std::make_pair(scene, type)) << scene;
    }
}

// Front bokeh: a third-party app without neon takes the plain result, the rest the portrait HDR
// (the neon portrait with its own plan, the single-portrait HDR type with sChdrForNeonEnable).
TEST_F(MtkCapRules, FrontBokehPlainAndPortraitHdr) {
    struct Row {
        const char* what;
        int mainApp, neon, iso;
        bool chdrNeon;
        int scene, type, bracket, meta;  // bracket and meta -1: untouched
    };
    // Neon gives scene 28 with bracket 13 and meta index 1, in or outside the main application.
    // sChdrForNeonEnable changes just the type, from 8 to 24. Without neon the main application
    // gives {27, 30} at ISO 100 and {2, 18} at ISO 6400, both without touching bracket and meta
    // index.
    const std::vector<Row> rows = {
        {"third-party app", 0, 0, 100, false, 0, 1, -1, 1},
        {"third-party app, neon", 0, 1, 100, false, 28, 8, 13, 1},
        {"main app", 1, 0, 100, false, 27, 30, -1, -1},
        {"main app, ISO 6400", 1, 0, 6400, false, 2, 18, -1, -1},
        {"main app, neon, single-portrait HDR type", 1, 1, 100, true, 28, 24, 13, 1},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        d().inputParam.isFromMainMenuApp = r.mainApp;
        d().inputParam.neonEnable = r.neon;
        pm().currentIso = r.iso;
        gDizPd.tuning.sChdrForNeonEnable = r.chdrNeon;
        tr().decisionSceneMode = -1;
        tr().bracketMode = -1;
        d().finalResult.decisionFeatureType = -1;
        d().finalResult.metaIndex = -1;
        DizCapModeFrontBokehMTK rule;
        rule.frontSingleCapmodeDecision(d());
        EXPECT_EQ(sceneType(), std::make_pair(r.scene, r.type)) << r.what;
        EXPECT_EQ(tr().bracketMode, r.bracket) << r.what;
        EXPECT_EQ(d().finalResult.metaIndex, r.meta) << r.what;
    }
}

// The front night hook gives the turbo-raw night types 10, 11 and 21 their pre-collected frames
// and exposure time, with super night version 7 only.
TEST_F(MtkCapRules, FrontNightHookByVersionAndType) {
    const struct {
        // The last two rows each fail one condition: type 12 with the right version, and type 10
        // with version 6. Both then keep the -1 presets.
        int version, type;
        bool set;
    } rows[] = {{7, 10, true}, {7, 11, true}, {7, 21, true}, {7, 12, false}, {6, 10, false}};
    // 3 and 700 are not defaults that could appear by chance next to the -1 presets; they show
    // that the hook copies the count and the time from these two statics.
    gDizMtk.sTurboRawPrecollectNum = 3;
    gDizPd.parse.sNightModeTotalExpTime = 700;
    for (const auto& r : rows) {
        gDizPd.settings.sSuperNightVersion = r.version;
        d().finalResult.decisionFeatureType = r.type;
        d().finalResult.preCollectFrameCount = -1;
        d().superNight.turboNightTotalExpTime = -1;
        DizCapModeFrontNightMTK().superNightConfigDecisionExt(d());
        EXPECT_EQ(d().finalResult.preCollectFrameCount, r.set ? 3 : -1) << r.version << "/" << r.type;
        EXPECT_EQ(d().superNight.turboNightTotalExpTime, r.set ? 700 : -1) << r.version << "/" << r.type;
    }
}

// The turbo night set of the rear AI night.
TEST_F(MtkCapRules, TurboNightSet) {
    gDizMtk.sTurboRawPrecollectNum = 4;
    gDizPd.parse.sNightModeTotalExpTime = 700;
    for (const int faces : {0, 1}) {
        pm().faceCnt = faces;
        DizCapModeRearNormalMTK rule;
        rule.turboRawConfigDecision(d());
        EXPECT_EQ(sceneType(), std::make_pair(15, faces != 0 ? 11 : 10)) << faces;
        EXPECT_EQ(tr().bracketMode, 5) << faces;
        EXPECT_EQ(d().finalResult.metaIndex, 3) << faces;
        EXPECT_EQ(d().finalResult.preCollectFrameCount, 4) << faces;
        EXPECT_EQ(d().superNight.superNightMode, 1) << faces;
        EXPECT_EQ(d().superNight.superNightScene, faces != 0 ? 3 : 2) << faces;
        EXPECT_EQ(d().superNight.superNightLowLightHdr, 0) << faces;
        EXPECT_EQ(d().superNight.superNightNormal, 0) << faces;
        EXPECT_EQ(d().superNight.turboNightTotalExpTime, 700) << faces;
        EXPECT_EQ(d().superNight.superNightFrameMode, 2) << faces;
    }
    // The capture-mode rule takes it on an AI-night frame; the AIS step keeps scene 15.
    TearDown();
    SetUp();
    DizCapModeRearNormalMTK rule;
    // Lux 400 makes this an AI-night frame, so the mode's entry point has to find the turbo set by
    // itself. Bracket 5 marks the set, and its survival shows that neither the AIS step nor the
    // icon delay changed it.
    aiNightFrame(rule, 400);
    rule.capModeConfigDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(15, 10));
    EXPECT_EQ(tr().bracketMode, 5);
}

// The AIS step by state, then the HDR icon delay: an HDR-like scene is held back (bracket 0)
// while the count is below the delay (5); any other scene restarts the count.
TEST_F(MtkCapRules, AisStepAndHdrIconDelay) {
    struct Row {
        const char* what;
        const char* aisBracket;  // nullptr: absent (state 0)
        int debugState;          // "persist.camera.ais.state.debug", 0: unset
        int cameraId, scene, kept;
        int outScene, outType, outBracket, outKept;
    };
    const std::vector<Row> rows = {
        {"AIS 1, scene 23", "1", 0, 0, 23, 5, 9, 3, 2, 1},
        {"AIS 2, scene 33", "11", 0, 0, 33, 5, 9, 3, 2, 1},
        {"AIS 1, scene 11 on camera 1", "1", 0, 1, 11, 5, 2, 2, 2, 1},
        {"AIS 1, scene 1 on the rear main: MFNR", "1", 0, 0, 1, 5, 9, 3, 2, 1},
        {"debug AIS 7 leaves scene 23", nullptr, 7, 0, 23, 5, 23, 1, 2, 5},
        {"scene 22 held", nullptr, 0, 0, 22, 3, 2, 3, 0, 4},
        {"scene 23 held", nullptr, 0, 0, 23, 3, 2, 3, 0, 4},
        {"scene 33 held", nullptr, 0, 0, 33, 3, 2, 3, 0, 4},
        {"scene 11 held on the rear main: MFNR", nullptr, 0, 0, 11, 3, 9, 3, 0, 4},
        {"scene 1 held on camera 1", nullptr, 0, 1, 1, 3, 2, 2, 0, 4},
        {"scene 24 held", nullptr, 0, 0, 24, 4, 2, 2, 0, 5},
    };
    // Set for all rows, since several of them expect the MFNR result {9, 3}.
    gDizPd.tuning.sIsSupportMFNR = true;
    for (const Row& r : rows) {
        clearParams();
        if (r.aisBracket != nullptr) frameParams.setValue("ais_bracket", r.aisBracket);
        g_PropEnableFlag = r.debugState != 0;
        // The property is written on each row, also when the row has no debug state, because the
        // fixture is not rebuilt here. The state 7 of one row would otherwise stay set for the
        // rows after it.
        dizandroid::setProperty("persist.camera.ais.state.debug", r.debugState != 0 ? std::to_string(r.debugState) : "");
        d().inputParam.cameraId = r.cameraId;
        tr().decisionSceneMode = r.scene;
        // An HDR bracket to start from: held scenes must turn it into 0, while scenes replaced by
        // the AIS step or shown as they are keep the 2.
        tr().bracketMode = 2;
        d().finalResult.decisionFeatureType = 1;
        gDizPd.rules.sNumberofKeepHdrScene = r.kept;
        DizCapModeRearNormalMTK rule;
        rule.aisCapModeConfigDecision(d());
        EXPECT_EQ(sceneType(), std::make_pair(r.outScene, r.outType)) << r.what;
        EXPECT_EQ(tr().bracketMode, r.outBracket) << r.what;
        EXPECT_EQ(gDizPd.rules.sNumberofKeepHdrScene, r.outKept) << r.what;
    }
    dizandroid::setProperty("persist.camera.ais.state.debug", "");
    g_PropEnableFlag = false;
}

TEST_F(MtkCapRules, HdrIconDelayAndAisStateAndCommonModes) {
    // An HDR scene shows from the fifth frame in a row; another scene restarts the count.
    DizCapModeRearNormalMTK rule;
    const std::vector<int> scenes = {1, 1, 1, 1, 1, 1};
    std::vector<int> seen;
    // The inputs are written again for each frame because a held frame leaves bracket 0 in the
    // digest. The count is logged as 2, 3, 4 and 5 for the four held frames and then stays at 5,
    // which is what kept works out: i + 2 up to i 3, and 5 after that.
    for (size_t i = 0; i < scenes.size(); ++i) {
        pm().isHDRmode = 2;
        pm().hdrScope = 50;
        tr().bracketMode = 2;
        log->take();
        rule.capModeConfigDecision(d());
        seen.push_back(tr().decisionSceneMode);
        const int kept = i < 4 ? static_cast<int>(i) + 2 : 5;
        EXPECT_EQ(linesAt(log->take(), "DEBUG",
                          "sNumberofKeepHdrScene = " + std::to_string(kept) + ", delayShowHdrIcon = 5."),
                  1u)
            << i;
    }
    EXPECT_EQ(seen, std::vector<int>({2, 2, 2, 2, 1, 1}));
    // With HDR mode off and ISO 50 the frame is no HDR scene, so the count falls from 5 to 1 at
    // once rather than step by step.
    pm().isHDRmode = 0;
    pm().currentIso = 50;
    rule.capModeConfigDecision(d());
    EXPECT_EQ(gDizPd.rules.sNumberofKeepHdrScene, 1);
    EXPECT_EQ(linesAt(log->take(), "DEBUG", "sNumberofKeepHdrScene = 1, delayShowHdrIcon = 5."), 1u);

    // AIS state 1 (bracket 1) turns a couple-HDR scene into MFNR.
    frameParams.setValue("ais_bracket", "1");
    gDizMtk.sCoupleHdrNeeded = true;
    // ISO 800 is below the AINR ISO of 1600, so the rear decision gives the couple-HDR scene
    // first. The AIS step then replaces it with {9, 3}.
    pm().flashMode = 1;
    pm().currentIso = 800;
    rule.capModeConfigDecision(d());
    EXPECT_EQ(tr().aisState, 1);
    EXPECT_EQ(sceneType(), std::make_pair(9, 3));
    // Removes the ais_bracket parameter, so that the state in the next part comes from the debug
    // property.
    clearParams();
    // AIS states 3 to 6 (here from the debug property) give (2, 2).
    g_PropEnableFlag = true;
    // The two ends of the range of states that give {2, 2}. The scene and type are set back before
    // each call so that the second state does not pass on the result of the first.
    for (const int st : {3, 6}) {
        dizandroid::setProperty("persist.camera.ais.state.debug", std::to_string(st));
        tr().decisionSceneMode = 0;
        d().finalResult.decisionFeatureType = 1;
        rule.aisCapModeConfigDecision(d());
        EXPECT_EQ(tr().aisState, st);
        EXPECT_EQ(sceneType(), std::make_pair(2, 2)) << st;
    }
    dizandroid::setProperty("persist.camera.ais.state.debug", "");
    g_PropEnableFlag = false;
    // AIS states 1 and 2 (brackets 1 and 11) turn scene 24 into (2, 2), which the HDR icon
    // delay leaves alone and which restarts its count.
    for (const auto& [bracket, st] : {std::pair<const char*, int>{"1", 1}, {"11", 2}}) {
        frameParams.setValue("ais_bracket", bracket);
        // A count of 3 would hold back an HDR-like scene and write bracket 0. That the bracket
        // stays 2 and the count drops to 1 shows that the delay saw the replaced scene, not scene
        // 24.
        gDizPd.rules.sNumberofKeepHdrScene = 3;
        tr().decisionSceneMode = 24;
        tr().bracketMode = 2;
        d().finalResult.decisionFeatureType = 1;
        rule.aisCapModeConfigDecision(d());
        EXPECT_EQ(tr().aisState, st) << bracket;
        EXPECT_EQ(sceneType(), std::make_pair(2, 2)) << bracket;
        EXPECT_EQ(tr().bracketMode, 2) << bracket;
        EXPECT_EQ(gDizPd.rules.sNumberofKeepHdrScene, 1) << bracket;
    }
    clearParams();

    DizCapModeCommonMTK common;
    d().inputParam.captureMode = 24;
    common.capModeConfigDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(2, 2));
    // The generic rule runs on the same digest, so the result shows that mode 24 differs because
    // of the platform's class and not because of the frame.
    DizCapModeCommon{}.capModeConfigDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(0, 1)) << "the generic rule gives mode 24 the plain result";
    pm().isFlashSnapshot = 1;
    common.capModeConfigDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(0, 0));
    EXPECT_EQ(tr().bracketMode, 0);
    pm().isFlashSnapshot = 0;
    d().inputParam.captureMode = 14;
    {
        // The result line is at info level here, at debug in the generic rule.
        LogMasksOn masks;
        // This capture hides the fixture's own log inside the block. The two rules run once each,
        // so the list of priorities has one entry per rule in call order: info for the platform's,
        // debug for the generic one.
        LogCapture log;
        common.capModeConfigDecision(d());
        DizCapModeCommon generic;
        generic.capModeConfigDecision(d());
        std::vector<int> levels;
        for (const LogLine& l : log.take())
            if (l.text.find("captureMode:14, mDizDecisionFeatureType:6,mDizDecisionSceneMode: 3, bracketmode:0") != std::string::npos)
                levels.push_back(l.priority);
        EXPECT_EQ(levels, (std::vector<int>{ANDROID_LOG_INFO, ANDROID_LOG_DEBUG}));
    }
    EXPECT_EQ(sceneType(), std::make_pair(3, 6)) << "other modes as the generic rule";

    // Front bokeh and front night.
    DizCapModeFrontBokehMTK frontBokeh;
    d().inputParam.isFromMainMenuApp = 1;
    d().inputParam.neonEnable = 1;
    pm().currentIso = 100;
    frontBokeh.frontSingleCapmodeDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(28, 8));
    EXPECT_EQ(tr().bracketMode, 13);
    // Neon is still on from the lines above, so at ISO 6400 the high-ISO result {2, 18} goes
    // before the neon portrait.
    pm().currentIso = 6400;
    frontBokeh.frontSingleCapmodeDecision(d());
    EXPECT_EQ(sceneType(), std::make_pair(2, 18));
    DizCapModeFrontNightMTK frontNight;
    gDizPd.settings.sSuperNightVersion = 7;
    gDizMtk.sTurboRawPrecollectNum = 3;
    d().finalResult.decisionFeatureType = 21;
    frontNight.superNightConfigDecisionExt(d());
    EXPECT_EQ(d().finalResult.preCollectFrameCount, 3);
    // The front night decision runs the hook after its own night plan (type 21).
    d().finalResult.preCollectFrameCount = 0;
    d().finalResult.decisionFeatureType = 0;
    gDizPd.parse.sFwkLuxIdx = 401;
    frontNight.superNightConfigDecision(d());
    EXPECT_EQ(d().finalResult.decisionFeatureType, 21);
    EXPECT_EQ(d().finalResult.preCollectFrameCount, 3);
}

}  // namespace
