// The algorithm-flag step, the scene-detection text, the application's switches and the scene
// queries.
#include <cstdio>
#include <cstring>
#include <functional>

#include "DIZJsonParser.h"
#include "DizPreviewStatics.h"
#include "dizandroid/PropertyTable.h"
#include "preview_fixture.h"

namespace {

// Fixture for the decision steps. A test fills the digest behind d(), the shared frameParams and
// the gDizPd globals, runs one step on decision, then compares algorithm names, digest fields and
// log lines. Table tests share one gtest body, so they put state back by hand: SetUp() for the
// decision, resetDizPreviewStatics() for the globals.
class Flags : public PreviewTest {
protected:
    // Tests also call this in mid-body to start a row afresh. The base part runs first, and
    // makeDecision must come before any d() access because d() reaches through decision. The
    // digest holds a plain pointer to frameParams, so a test that points it elsewhere has to keep
    // that object alive for the steps it runs.
    void SetUp() override {
        PreviewTest::SetUp();
        makeDecision(0);
        d().inputParam.paramsHolder = &frameParams;
        d().inputParam.zoomRatio = 1.0f;
    }
    // Looks the digest up through decision on each call, so code that runs after another SetUp()
    // or makeDecision() reaches whatever decision then points to.
    DizMetadataDecision& d() { return decision->mDizDecision; }
    // The flag step on the digest as set; the two lists it writes.
    std::pair<std::vector<std::string>, std::vector<std::string>> flags(bool parallel = false) {
        // Both lists start empty, so the result holds only what this one run added. The first is
        // the full list in order; the second is the subset for burst.
        std::vector<std::string> all, burst;
        decision->dizAlgoflagDecision(all, burst, parallel);
        return {all, burst};
    }
    // A rectangle is left, top, width, height in a space of w by h pixels. The faces replace those
    // of an earlier call, so a loop can call this once per row without another SetUp().
    void faces(const std::vector<std::array<int32_t, 4>>& rects, int32_t w = 4000, int32_t h = 3000) {
        const std::vector<uint8_t> b = faceBlock(rects, w, h, -1);
        d().parserMetadata.faceInfo.assign(b.data(), b.size());
    }
};

using Names = std::vector<std::string>;

// Each row changes a few fields from the fixture's start state (scene 0, zoom 1.0) and states both
// lists in full. Names are compared in order, so a row also fixes the sequence in which the step
// adds its candidates, not just which ones.
TEST_F(Flags, SceneAndBokehTables) {
    struct Row {
        // More than a label: the loop gives a face to rows whose text starts with "fr", the front
        // camera rows. Rewording such a row, or starting another one with these letters, changes
        // its input.
        const char* what;
        // Receives the digest but also writes gDizPd directly, which is why the loop has to reset
        // the globals before calling it.
        std::function<void(DizMetadataDecision&)> prep;
        Names all;
        Names burst;
    };
    const std::vector<Row> rows = {
        {"video mode: the single candidate 0", [](DizMetadataDecision& m) { m.inputParam.captureMode = 9; }, {"diz_algo_none"}, {}},
        {"scene 0: the single candidate 0", [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 0; },
         {"diz_algo_none"}, {}},
        {"rear bokeh, scene 0 without motion blur: the single candidate 0", [](DizMetadataDecision& m) {
             // Bokeh mode alone adds nothing. With scene 0 the result is the same as in photo
             // mode, while scene 35 below gives three names at once.
             m.inputParam.captureMode = 2;
             m.tempResult.decisionSceneMode = 0;
         },
         {"diz_algo_none"}, {}},
        {"rear bokeh, scene 35", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 2;
             m.tempResult.decisionSceneMode = 35;
         },
         {"diz_algo_mfll", "diz_algo_bokeh", "diz_algo_couple_hdr"}, {}},
        {"super photo with rectify and AISR", [](DizMetadataDecision& m) {
             // The AISR name needs the support flag, the scene flag, pipeline 2, a zoom inside the
             // range and a low enough lux. The fixture's zoom of 1.0 equals the range's start of
             // 1.0 and still counts, so the lower bound is inclusive. Rectify comes from its own
             // switch, goes first and is the only name repeated in the burst list.
             gDizPd.tuning.sRectifySuperphotoEnable = true;
             gDizPd.settings.sIsAISRSupport = true;
             gDizPd.settings.sAISRRatioRange[0] = 1.0f;
             gDizPd.settings.sAISRRatioRange[1] = 3.0f;
             gDizPd.rules.sIsAISRScene = true;
             m.parserMetadata.pipeline = 2;
             m.tempResult.decisionSceneMode = 3;
         },
         {"diz_algo_rectify", "diz_algo_superphoto", "diz_algo_ai_sr"}, {"diz_algo_rectify"}},
        // The zoom range ends before its upper bound, and the lux must stay below the trigger.
        {"super photo, zoom at the AISR range's end", [](DizMetadataDecision& m) {
             gDizPd.settings.sIsAISRSupport = true;
             gDizPd.settings.sAISRRatioRange[0] = 0.5f;
             // The range becomes 0.5 to 1.0, so the unchanged zoom of 1.0 lies exactly on its
             // excluded end. The other AISR conditions hold, which leaves the zoom as the sole
             // reason for the missing name.
             gDizPd.settings.sAISRRatioRange[1] = 1.0f;
             gDizPd.rules.sIsAISRScene = true;
             m.parserMetadata.pipeline = 2;
             m.tempResult.decisionSceneMode = 3;
         },
         {"diz_algo_superphoto"}, {}},
        {"super photo, lux at the AISR trigger", [](DizMetadataDecision& m) {
             gDizPd.settings.sIsAISRSupport = true;
             gDizPd.settings.sAISRRatioRange[0] = 1.0f;
             gDizPd.settings.sAISRRatioRange[1] = 3.0f;
             gDizPd.settings.sAISRLuxTrigger = 250;
             gDizPd.rules.sIsAISRScene = true;
             m.parserMetadata.pipeline = 2;
             // Equal to the trigger of 250, and equality is enough to drop AISR. The zoom of 1.0
             // is inside 1.0 to 3.0 here, so only the lux decides.
             m.parserMetadata.aecLux = 250.0f;
             m.tempResult.decisionSceneMode = 3;
         },
         {"diz_algo_superphoto"}, {}},
        // Scene modes 1 and 33 always add CFR.
        {"HDR scene", [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 1; }, {"diz_algo_hdr", "diz_algo_cfr"}, {}},
        {"motion HDR, 6 frames: blurless first", [](DizMetadataDecision& m) {
             // This tuning entry is what lets blurless go in front of HDR. The row with 8 frames
             // and no tuning keeps plain HDR and CFR, so a high frame count alone is not enough.
             gDizPd.tuning.sMDHdrParse[0] = 1;
             m.tempResult.decisionSceneMode = 33;
             m.finalResult.multiFrameCount = 6;
         },
         {"diz_algo_blurless", "diz_algo_hdr", "diz_algo_cfr"}, {}},
        {"motion HDR, 8 frames, merge HDR", [](DizMetadataDecision& m) {
             gDizPd.tuning.sMDHdrParse[0] = 1;
             // Merge HDR takes the place of the plain HDR name instead of joining it; blurless
             // before it and CFR after it stay as they were.
             gDizPd.tuning.sMergeHdrSupport = true;
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 8;
         },
         {"diz_algo_blurless", "diz_algo_merge_hdr", "diz_algo_cfr"}, {}},
        {"motion HDR, type 47, 5 frames", [](DizMetadataDecision& m) {
             gDizPd.tuning.sMDHdrParse[0] = 1;
             m.tempResult.decisionSceneMode = 33;
             // Feature type 47 is paired with 5 frames, one fewer than the 6 of the untyped row
             // above, and still gets blurless.
             m.finalResult.decisionFeatureType = 47;
             m.finalResult.multiFrameCount = 5;
         },
         {"diz_algo_blurless", "diz_algo_hdr", "diz_algo_cfr"}, {}},
        {"8 frames without the motion HDR tuning", [](DizMetadataDecision& m) {
             m.tempResult.decisionSceneMode = 33;
             m.finalResult.multiFrameCount = 8;
         },
         {"diz_algo_hdr", "diz_algo_cfr"}, {}},
        {"low-light HDR scene with merge HDR", [](DizMetadataDecision& m) {
             gDizPd.tuning.sMergeHdrSupport = true;
             // Scene 11 takes the merge HDR name like scene 1 does, but no CFR follows it.
             m.tempResult.decisionSceneMode = 11;
         },
         {"diz_algo_merge_hdr"}, {}},
        {"front, scene 2, a 30-pixel face with super-clear portrait", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 1;
             m.inputParam.cameraId = 1;
             // The switch alone is not enough: the loop supplies a face 30 pixels wide, which is
             // above the front camera's width limit of 25. Without that face the portrait name
             // would be missing.
             m.inputParam.scpEnable = 1;
             m.tempResult.decisionSceneMode = 2;
         },
         {"diz_algo_blurless", "diz_algo_scportrait", "diz_algo_ai_deblur"}, {}},
        // Front AI deblur skips scene modes 7 and 17 only.
        {"front, scene 7: no AI deblur", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 1;
             m.tempResult.decisionSceneMode = 7;
         },
         {"diz_algo_none"}, {}},
        {"front, scene 8: AI deblur", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 1;
             // The name for candidate 0 is an ordinary entry and does not end the list: AI deblur
             // is still added behind it.
             m.tempResult.decisionSceneMode = 8;
         },
         {"diz_algo_none", "diz_algo_ai_deblur"}, {}},
        {"front, scene 17: no AI deblur", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 1;
             m.tempResult.decisionSceneMode = 17;
         },
         {"diz_algo_portrait_supernight"}, {}},
        {"fusion: no rectify", [](DizMetadataDecision& m) {
             m.parserMetadata.multiCameraCount = 2;
             m.tempResult.zoomFeature = 2;
             // Physical camera 2 brings rectify in modes 23 and 35 further down. Here fusion
             // suppresses it, so the list has the fusion name only.
             m.inputParam.physicCameraId = 2;
         },
         {"diz_algo_fusion"}, {}},
        {"ultra-wide zoom in night mode: rectify", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 4;
             m.inputParam.zoomRatio = 0.6f;
             // The next row has the same mode and the same zoom of 0.6. Only the scene differs, 15
             // against 19, and that alone decides whether rectify is added.
             m.tempResult.decisionSceneMode = 15;
         },
         {"diz_algo_supernight", "diz_algo_rectify"}, {"diz_algo_rectify"}},
        {"ultra-wide zoom in super sensor scene: no rectify", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 4;
             m.inputParam.zoomRatio = 0.6f;
             m.tempResult.decisionSceneMode = 19;
         },
         {"diz_algo_supersensor"}, {}},
        {"ultra-wide zoom in mode 12: rectify", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 12;
             m.inputParam.zoomRatio = 0.6f;
         },
         {"diz_algo_none", "diz_algo_rectify"}, {"diz_algo_rectify"}},
        {"ultra-wide zoom in video with its rectify flag", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 9;
             m.inputParam.zoomRatio = 0.6f;
             // Video mode normally leaves just candidate 0, as in the first row. This flag
             // together with the zoom below 1.0 brings rectify back, in both lists.
             m.parserMetadata.videoRectifyFlag = 1;
         },
         {"diz_algo_none", "diz_algo_rectify"}, {"diz_algo_rectify"}},
        {"multi-camera mode 2, pipeline 0: rectify", [](DizMetadataDecision& m) { m.inputParam.multiCameraMode = 2; },
         {"diz_algo_none", "diz_algo_rectify"}, {"diz_algo_rectify"}},
        {"multi-camera mode 2 in super photo: no rectify", [](DizMetadataDecision& m) {
             m.inputParam.multiCameraMode = 2;
             // The row before gets rectify from multi-camera mode 2 alone; the super photo scene
             // takes it away again.
             m.tempResult.decisionSceneMode = 3;
         },
         {"diz_algo_superphoto"}, {}},
        {"multi-camera mode 2 in video: no rectify", [](DizMetadataDecision& m) {
             m.inputParam.multiCameraMode = 2;
             m.inputParam.captureMode = 9;
         },
         {"diz_algo_none"}, {}},
        {"physical camera 2 in mode 23: rectify", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 23;
             m.inputParam.physicCameraId = 2;
         },
         {"diz_algo_none", "diz_algo_rectify"}, {"diz_algo_rectify"}},
        {"physical camera 2 in mode 35: rectify", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 35;
             m.inputParam.physicCameraId = 2;
         },
         {"diz_algo_none", "diz_algo_rectify"}, {"diz_algo_rectify"}},
        {"forced colour map, icon 8", [](DizMetadataDecision& m) {
             // The row for icon 15 sets the same entry 0, so the entry to set does not follow the
             // icon's number.
             gDizPd.settings.sSupportedForceColorMap[0] = 1;
             m.parserMetadata.aiSceneValue = 8;
         },
         {"diz_algo_none", "diz_algo_pf_v1"}, {}},
        {"forced colour map, icon 15", [](DizMetadataDecision& m) {
             gDizPd.settings.sSupportedForceColorMap[0] = 1;
             m.parserMetadata.aiSceneValue = 15;
         },
         {"diz_algo_none", "diz_algo_pf_v1"}, {}},
        {"ultra-high resolution in mode 7", [](DizMetadataDecision& m) {
             m.inputParam.captureMode = 7;
             // The super photo name is added behind the scene's own candidate 0 and does not
             // replace it.
             m.inputParam.ultraHighResEnable = 1;
         },
         {"diz_algo_none", "diz_algo_superphoto"}, {}},
        {"super night SE scene", [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 31; },
         {"diz_algo_supernight_se"}, {}},
        {"AI moon scene", [](DizMetadataDecision& m) {
             // The support flag is the only difference from the next row, where the same icon 29
             // and scene 9 give no AI moon.
             gDizPd.settings.g_isSupportAIMoon = true;
             m.parserMetadata.aiSceneValue = 29;
             m.tempResult.decisionSceneMode = 9;
         },
         {"diz_algo_none", "diz_algo_aimoon"}, {}},
        {"AI moon scene before init: no AI moon", [](DizMetadataDecision& m) {
             m.parserMetadata.aiSceneValue = 29;
             m.tempResult.decisionSceneMode = 9;
         },
         {"diz_algo_none"}, {}},
        {"text scene, no rear selfie setting: text enhance", [](DizMetadataDecision& m) {
             m.parserMetadata.aiSceneValue = 4;
         },
         {"diz_algo_none", "diz_algo_text_enhance"}, {}},
        {"text scene in turbo raw without its HDR list: text enhance", [](DizMetadataDecision& m) {
             m.parserMetadata.aiSceneValue = 4;
             m.tempResult.decisionSceneMode = 34;
         },
         {"diz_algo_turbo_hdr", "diz_algo_text_enhance"}, {}},
        {"text scene in turbo raw with its HDR list", [](DizMetadataDecision& m) {
             m.parserMetadata.aiSceneValue = 4;
             m.tempResult.decisionSceneMode = 34;
             // With this flag scene 34 counts as an HDR scene, as isHdrScene() shows in
             // SceneQueries. Text enhance then drops out, although the icon is still 4.
             gDizPd.rules.sIsTurboRawHDRScene = 1;
         },
         {"diz_algo_turbo_hdr"}, {}},
        {"text scene in rear selfie", [](DizMetadataDecision& m) {
             m.parserMetadata.aiSceneValue = 4;
             // Unlike the other rows this one sets an application setting: the value goes as text
             // into the shared frameParams through the digest's pointer.
             m.inputParam.paramsHolder->setValue("rearSelfMode", "1");
         },
         {"diz_algo_none"}, {}},
    };
    // The order inside the loop matters. SetUp() makes the decision, the reset clears the globals,
    // and only then may prep write to both; a reset after prep would wipe the row's tuning. The
    // faces come last because they belong to the fresh digest too.
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        r.prep(d());
        if (r.what[0] == 'f' && r.what[1] == 'r') faces({{100, 100, 30, 30}});
        const auto [all, burst] = flags();
        EXPECT_EQ(all, r.all) << r.what;
        EXPECT_EQ(burst, r.burst) << r.what;
    }
    // Checks a result that the two lists do not show: an AISR super photo also sets the bracket
    // mode in the digest. Zoom 1.0 is below the range's end of 2.0, so AISR applies.
    SetUp();
    resetDizPreviewStatics();
    d().tempResult.decisionSceneMode = 3;
    gDizPd.settings.sIsAISRSupport = true;
    gDizPd.settings.sAISRRatioRange[1] = 2.0f;
    gDizPd.rules.sIsAISRScene = true;
    d().parserMetadata.pipeline = 2;
    flags();
    EXPECT_EQ(d().tempResult.bracketMode, 23);
    // Ultra-high resolution turns the frame into a super photo of feature type 6.
    SetUp();
    resetDizPreviewStatics();
    d().inputParam.captureMode = 33;
    d().inputParam.ultraHighResEnable = 1;
    // The lists are ignored here. What counts is that the flag step writes back into the digest,
    // so the scene and the feature type can differ after the call from what the caller set.
    flags();
    EXPECT_EQ(d().tempResult.decisionSceneMode, 3);
    EXPECT_EQ(d().finalResult.decisionFeatureType, 6);
}

// The scene and rear-bokeh tables row by row (no switch of a row's condition set).
TEST_F(Flags, SceneTableRows) {
    const struct {
        int mode, scene, motionBlur;
        Names all;
        // These come last with a default of 0 so that rows can leave them out. The two rows for
        // scene 15 differ only in forceYuvNight, which turns supernight into yuvnight, and scene 7
        // gives raw_sr in the row that sets rawSR to 1.
        int rawSR = 0, forceYuvNight = 0;
    } rows[] = {
        {0, 7, 0, {"diz_algo_raw_sr"}, 1},
        {0, 15, 0, {"diz_algo_supernight"}},
        {0, 15, 0, {"diz_algo_yuvnight"}, 0, 1},
        {0, 16, 0, {"diz_algo_darksight"}},
        {0, 18, 0, {"diz_algo_ai_night"}},
        {0, 20, 0, {"diz_algo_fusion"}},
        {0, 22, 0, {"diz_algo_couple_hdr"}},
        {0, 23, 0, {"diz_algo_hdr"}},
        {0, 24, 0, {"diz_algo_blurless", "diz_algo_couple_hdr"}},
        {0, 25, 0, {"diz_algo_super_raw"}},
        {0, 29, 0, {"diz_algo_starmode", "diz_algo_raw2yuv"}},
        {0, 39, 0, {"diz_algo_hybridraw"}},
        {2, 36, 0, {"diz_algo_mfll", "diz_algo_bokeh"}},
        {2, 37, 0, {"diz_algo_ainr", "diz_algo_bokeh"}},
        {2, 38, 0, {"diz_algo_ainr", "diz_algo_bokeh", "diz_algo_couple_hdr"}},
        {2, 2, 1, {"diz_algo_blurless", "diz_algo_motion_blur"}},
        {2, 11, 1, {"diz_algo_lowlight_hdr", "diz_algo_motion_blur"}},
        {2, 30, 0, {"diz_algo_bokeh"}},
    };
    // As in the table above, the inputs are set after both resets, since forceYuvNight lives in
    // gDizPd and the others in the digest. Only the full list is compared; the burst list is not
    // looked at.
    for (const auto& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        d().inputParam.captureMode = r.mode;
        d().tempResult.decisionSceneMode = r.scene;
        d().inputParam.motionBlurEnable = r.motionBlur;
        d().inputParam.rawSREnable = r.rawSR;
        gDizPd.settings.sForceYuvNight = r.forceYuvNight;
        EXPECT_EQ(flags().first, r.all) << r.mode << " " << r.scene << " " << r.motionBlur;
    }
}

// Super-clear portrait: the narrowest face against the zoom bands and the ISO limit (rear), and
// against the front camera's width.
TEST_F(Flags, SuperClearPortraitByFaceWidthZoomAndIso) {
    // The rows come in pairs around a limit. At zoom 1.0 a face must be wider than 10 pixels, at
    // 1.5 wider than 20; 25 pixels pass at 19.9 and fail at 20.0. ISO 29999 passes and 30000
    // fails. In front mode the width must exceed 25, and ISO 30000 does not matter.
    struct Row {
        int32_t faceWidth;
        float zoom;
        int iso;
        bool scp;
        int mode = 0;
    } const rows[] = {
        {11, 1.0f, 100, true},   {10, 1.0f, 100, false},  {21, 1.5f, 100, true},  {20, 1.5f, 100, false},
        {25, 19.9f, 100, true},  {25, 20.0f, 100, false}, {25, 1.0f, 29999, true}, {25, 1.0f, 30000, false},
        {26, 1.0f, 30000, true, 1}, {25, 1.0f, 100, false, 1},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        d().inputParam.captureMode = r.mode;
        d().inputParam.scpEnable = 1;
        d().inputParam.zoomRatio = r.zoom;
        d().parserMetadata.currentIso = r.iso;
        // The second face is 60 pixels wide, more than any width in the table, so the row's own
        // face is the narrowest. A step that took the widest or the last face would see 60 and
        // accept the rows that must fail.
        faces({{1500, 1200, r.faceWidth, 40}, {2200, 900, 60, 60}});
        Names expected = r.scp ? Names{"diz_algo_none", "diz_algo_scportrait"} : Names{"diz_algo_none"};
        if (r.mode == 1) expected.push_back("diz_algo_ai_deblur");  // the front photo mode
        // take() hands over the lines collected so far and empties the log, so the counts below
        // cover this one run of the flag step.
        log->take();
        EXPECT_EQ(flags().first, expected) << "mode " << r.mode << " face " << r.faceWidth << " zoom " << r.zoom
                                           << " iso " << r.iso;
        // Each width, then the narrowest.
        const std::vector<LogLine> lines = log->take();
        EXPECT_EQ(linesAt(lines, "INFO", "SCP: w_" + std::to_string(r.faceWidth) + " "), 1u) << r.faceWidth;
        EXPECT_EQ(linesAt(lines, "INFO", "SCP: w_60 "), 1u) << r.faceWidth;
        EXPECT_EQ(linesAt(lines, "INFO", "SCP: facemin=" + std::to_string(r.faceWidth) + " "), 1u) << r.faceWidth;
        EXPECT_EQ(linesAt(lines, "INFO", "mDizDecision.tempResult.decisionSceneMode: 0, isParaMode: 0"), 1u);
        // Shows the CFR defaults that the scene query tests rely on: ISO 400, HDR scope 150 and
        // DRC gain 1.5. The odd spelling is part of the text being matched, so it has to change
        // together with the logging code.
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          "currentIso: " + std::to_string(r.iso) +
                              ", CFR Iso Trrigger: 400, hdrScope: 0, CFR HdrScope Trrigger: 150, drcGain: 0.000000, "
                              "CFR DrcGain Trrigger: 1.500000"),
                  1u)
            << r.iso;
    }
    // No face: the narrowest is 0.
    SetUp();
    log->take();
    flags();
    const std::vector<LogLine> lines = log->take();
    EXPECT_EQ(linesAt(lines, "INFO", "SCP: facemin=0 "), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "SCP: w_", false), 0u);
    // No face narrower than 4032: the narrowest is 0 too, and no portrait.
    SetUp();
    d().inputParam.scpEnable = 1;
    // The space is enlarged to 6000 x 4500 so that both faces fit: the right edges are at 4400 and
    // 5000, beyond the default width of 4000.
    faces({{300, 200, 4100, 2600}, {500, 400, 4500, 2800}}, 6000, 4500);
    log->take();
    // The portrait switch is on, so it is the reported minimum of 0 that keeps the portrait away.
    // Very wide faces end up in the same state as no face at all.
    EXPECT_EQ(flags().first, Names{"diz_algo_none"});
    const std::vector<LogLine> wide = log->take();
    EXPECT_EQ(linesAt(wide, "INFO", "SCP: w_4100 "), 1u);
    EXPECT_EQ(linesAt(wide, "INFO", "SCP: w_4500 "), 1u);
    EXPECT_EQ(linesAt(wide, "INFO", "SCP: facemin=0 "), 1u);
}

// The rectify step says why it is skipped: video and recording captures, and fusion.
TEST_F(Flags, RectifySkippedForVideoRecordingAndFusion) {
    struct Row {
        const char* what;
        std::function<void(DizMetadataDecision&)> prep;
        // Null together with line when no skip message is checked; the loop then looks only at the
        // flag line.
        const char* level;
        const char* line;
        bool zeros;  // the single candidate 0 of video and recording captures
    };
    const std::vector<Row> rows = {
        {"recording", [](DizMetadataDecision& m) { m.inputParam.recordingCapture = 1; }, "DEBUG",
         "fastVideo, skip rectify algo", true},
        {"fusion", [](DizMetadataDecision& m) {
             m.parserMetadata.multiCameraCount = 2;
             m.tempResult.zoomFeature = 2;
         },
         "INFO", "do fusion, skip rectify algo", false},
        {"video mode", [](DizMetadataDecision& m) { m.inputParam.captureMode = 9; }, nullptr, nullptr, true},
    };
    for (const Row& r : rows) {
        SetUp();
        r.prep(d());
        // Drops the lines written while the row was being prepared, so that a match can only come
        // from the flag step.
        log->take();
        flags();
        const std::vector<LogLine> lines = log->take();
        if (r.line != nullptr) EXPECT_EQ(linesAt(lines, r.level, r.line), 1u) << r.what;
        // The five zeros are the single candidate number 0, whose name is diz_algo_none. The
        // fusion row expects the line to be absent, since its capture is neither video nor
        // recording.
        EXPECT_EQ(linesAt(lines, "INFO", "algoFlag:[0, 0, 0, 0, 0]"), r.zeros ? 1u : 0u) << r.what;
    }
    SetUp();
    d().tempResult.decisionSceneMode = 4;
    log->take();
    // Passing true shows up as isParaMode 1 in the log; the calls without an argument log 0.
    flags(true);
    EXPECT_EQ(linesAt(log->take(), "INFO", "mDizDecision.tempResult.decisionSceneMode: 4, isParaMode: 1"), 1u);
}

// Runs the same parallel bokeh frame twice, first with the fixture's candidates and then with only
// candidates 1 and 2 enabled. The disabled name must vanish from the result and nothing else may
// change, neither the order nor the other names.
TEST_F(Flags, ParallelBokehAndCandidatesNotEnabled) {
    d().inputParam.captureMode = 2;
    d().tempResult.decisionSceneMode = 4;
    d().tempResult.bokehDecision = 4;
    EXPECT_EQ(flags(true).first, (Names{"diz_algo_bokeh", "diz_algo_blurless", "diz_algo_couple_hdr"}));
    makeDecision(0, {1, 2});  // couple HDR not enabled
    // The digest is filled again because the decision has just been made anew; the values set for
    // the first run are not relied on.
    d().inputParam.captureMode = 2;
    d().tempResult.decisionSceneMode = 4;
    d().tempResult.bokehDecision = 4;
    log->take();
    EXPECT_EQ(flags(true).first, (Names{"diz_algo_bokeh", "diz_algo_blurless"}));
    bool assist = false;
    // The assist line still counts 3 names including couple HDR, so it reports the candidates
    // before the filter for enabled ones. It is searched as a substring because the logged line
    // carries other text as well.
    for (const LogLine& l : log->take())
        assist = assist || l.text.find("[dizAlgoFlagTestAssist]: [count:3] [algo: diz_algo_bokeh diz_algo_blurless diz_algo_couple_hdr ]") != std::string::npos;
    EXPECT_TRUE(assist);
}

// A value is parsed whole, however many leading zeros or blanks it carries.
TEST_F(Flags, SceneDetectionLongValues) {
    // The long values have 33, 42 and 31 characters. Cut at 31 characters the second would be
    // nothing but zeros and read as 0. Leading zeros also must not switch the base: 25 read as
    // octal would be 21.
    const struct {
        std::string value;
        int parsed;
    } rows[] = {{"25", 25}, {std::string(31, '0') + "25", 25}, {std::string(40, ' ') + "-7", -7}, {std::string(30, '0') + "9", 9}};
    for (const auto& r : rows) {
        // The first two rows both expect 25, so without this reset the second could pass on the
        // value left by the first.
        d().parserMetadata.hdrScope = 0;
        // The text is a run of fields that each end in a semicolon: the key, one field that is
        // passed over, then the value.
        decision->dizResultDataParse("ASD_hdr_scope;x;" + r.value + ";");
        EXPECT_EQ(d().parserMetadata.hdrScope, r.parsed) << r.value.size();
    }
}

TEST_F(Flags, SceneDetectionText) {
    // The value is the second field after the key, so "one" gives "three". For "two" that field is
    // "four", which has no semicolon behind it, and the result is empty. Bracket mode 17 marks a
    // key that was found without a value; an unknown key gives an empty result too but leaves the
    // bracket mode alone. An empty key reads like the first one.
    const struct {
        const char* key;
        const char* value;
        int bracket;
        const char* text = "one;two;three;four";
    } rows[] = {{"one", "three", 0}, {"two", "", 17}, {"five", "", 0}, {"", "three", 0}, {"one", "", 17, "one;two;;four"}};
    for (const auto& r : rows) {
        // Cleared per row, because the 17 set by an earlier row would otherwise show in rows that
        // expect 0.
        d().tempResult.bracketMode = 0;
        EXPECT_EQ(decision->getStringValue(r.text, r.key), r.value) << r.key;
        EXPECT_EQ(d().tempResult.bracketMode, r.bracket) << r.key;
    }
    // HDR scene 0 counts as detected on camera 1 only. Camera 0 comes second, so the flag has to
    // return from 1 to 0 and cannot just keep its old value.
    for (int camera : {1, 0}) {
        d().inputParam.cameraId = camera;
        log->take();
        decision->dizResultDataParse("ASD_hdr_scene;x;0;");
        EXPECT_EQ(linesAt(log->take(), "DEBUG", "get current HDR scene from preview asd result : 0 "), 1u);
        EXPECT_EQ(d().parserMetadata.hdrScene, 0);
        EXPECT_EQ(d().parserMetadata.isHdrDetected, camera == 1 ? 1 : 0);
    }
    log->take();
    // Two keys in one text, each with its own passed-over field, so finding one does not use up
    // the text for the other.
    decision->dizResultDataParse("ASD_hdr_scope;x;25;star_video_enable;x;1;");
    std::vector<LogLine> asd = log->take();
    EXPECT_EQ(linesAt(asd, "DEBUG", "get HDR scope from preview asd result : 25 "), 1u);
    EXPECT_EQ(linesAt(asd, "DEBUG", "get starVideoEnable from app setting : 1 "), 1u);
    // The holder is the second source; a key in neither leaves the HDR scene at 2.
    frameParams.setValue("ASD_scene_icon", "12");
    decision->dizResultDataParse("ASD_hdr_scope;x;");
    EXPECT_EQ(d().parserMetadata.aiSceneValue, 12);
    // The camera loop left this field at 0, so the 2 is really written by this call.
    EXPECT_EQ(d().parserMetadata.hdrScene, 2);
    // A holder value that is no number reads as the key's default.
    using PM = DizMetadataDecision::ParserMetadata;
    // Pairs each key with its digest field through a pointer to member, so one loop can seed and
    // check five different fields. The HDR scene is the one whose default is not 0.
    const struct {
        const char* key;
        int PM::*field;
        int def;
    } defaults[] = {{"ASD_scene_icon", &PM::aiSceneValue, 0},
                    {"ASD_hdr_scope", &PM::hdrScope, 0},
                    {"ASD_hdr_scene", &PM::hdrScene, 2},
                    {"ASD_capture_scene", &PM::aiSceneOut, 0},
                    {"star_video_enable", &PM::starVideoEnable, 0}};
    for (const auto& r : defaults) {
        android::DIZParamsHolder holder;
        holder.setValue(r.key, "x");
        // The holder lives for one pass of the loop, so the digest is pointed at the new one
        // before the next parse.
        d().inputParam.paramsHolder = &holder;
        // The seed 9 equals none of the defaults, so a field that is merely left alone fails the
        // check.
        d().parserMetadata.*r.field = 9;
        decision->dizResultDataParse("");
        EXPECT_EQ(d().parserMetadata.*r.field, r.def) << r.key;
    }
    // In neither source: one failure line per key, the scene icon kept.
    android::DIZParamsHolder empty;
    d().inputParam.paramsHolder = &empty;
    // Contrast with the loop above: an unreadable scene icon in the holder gives 0, whereas an
    // icon missing from both sources keeps the old value, here 5.
    d().parserMetadata.aiSceneValue = 5;
    log->take();
    decision->dizResultDataParse("");
    const std::vector<LogLine> failed = log->take();
    // The HDR scene's line differs from the others because it names the default it falls back to.
    // The spelling must match the logged text exactly.
    for (const char* line : {"get ASD_scene_icon() fail!", "get ASD_hdr_scope() fail!",
                             "get ASD_hdr_scene() fail!set defaut value : 2", "get ASD_capture_scene() fail!",
                             "get star_video_enable() fail!"})
        EXPECT_EQ(linesAt(failed, "INFO", line), 1u) << line;
    EXPECT_EQ(d().parserMetadata.aiSceneValue, 5);
    size_t named = 0;
    for (const LogLine& l : failed) named += l.text.find(" dizResultDataParse()  get ") != std::string::npos;
    EXPECT_EQ(named, 5u);  // the lines name the step
    // Points the digest back at the fixture's holder, because the empty one is a local of this
    // test.
    d().inputParam.paramsHolder = &frameParams;
    // The super-resolution scene: the scene icon, then the property when properties may be read.
    const struct {
        const char* text;
        bool props;
        const char* prop;
        bool scene;
    } aisr[] = {{"ASD_scene_icon;x;12;", true, "1", true},
                {"ASD_scene_icon;x;8;", true, "0", false},
                {"ASD_scene_icon;x;12;", false, "1", false},
                {"ASD_scene_icon;x;8;", false, "0", true}};
    for (const auto& r : aisr) {
        // Starts from the opposite of the expected value, so the parse has to write the flag in
        // every row.
        gDizPd.rules.sIsAISRScene = !r.scene;
        g_PropEnableFlag = r.props;
        dizandroid::setProperty("tavro.diz.AISRScene.enable", r.prop);
        decision->dizResultDataParse(r.text);
        EXPECT_EQ(gDizPd.rules.sIsAISRScene, r.scene) << r.text << r.props;
    }
    // The flag, the property and the rule are global and outlive this test, so they are put back
    // for those that follow.
    g_PropEnableFlag = false;
    dizandroid::setProperty("tavro.diz.AISRScene.enable", "");
    gDizPd.rules.sIsAISRScene = false;
}

TEST_F(Flags, ApplicationSwitches) {
    d().tempResult.decisionSceneMode = 0;
    // Settings and names do not pair one to one. The camera id, capture mode and blur value have
    // no algorithm of their own, and text enhance appears without a setting of that name. Values
    // differ in form too: "1", "true", a mode name or an algorithm name.
    const std::vector<std::pair<const char*, const char*>> all = {
        {"facerectify_open", "1"}, {"singlebluralgo_name", "diz_algo_single_portrait"}, {"support_raw2yuv", "1"},
        {"support_faceinfo", "1"}, {"facebaseretouch_enable", "true"}, {"face_beauty_enable", "1"},
        {"face_restore_enable", "1"}, {"camera_id", "1"}, {"dered_eys", "1"}, {"videoblur_open", "1"},
        {"videoretention_open", "1"}, {"filter_open", "1"}, {"capture_mode", "microscope"}, {"ai_de_hazy_enable", "1"},
        {"ai_rectify_enable", "1"}, {"enhance_eys", "1"}, {"open_supertext", "1"}, {"starburst_enable", "1"},
        {"capture_reprocess", "1"}, {"fisheye_enable", "1"}, {"tiltshift_open", "1"}, {"blur_value", "5"},
        {"3dphoto_open", "1"}, {"mirror_open", "1"}, {"upscale_open", "1"}, {"watermark_enable", "1"},
        {"ai_cut_enable", "1"}};
    for (const auto& kv : all) frameParams.setValue(kv.first, kv.second);
    faces({{10, 10, 100, 100}});  // at the edge: rectification is needed
    // The step appends to what the caller passes in. The mask refinement stands first here to show
    // that an existing entry survives and is moved behind all the additions.
    std::vector<std::string> list = {"diz_algo_mask_refine"}, burst;
    log->take();
    decision->appAlgoflagDecision(list, burst);
    std::vector<LogLine> lines = log->take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "appAlgoFlagDecision start!"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "Adjust maskrefine sequence"), 1u);
    const Names want = {"diz_algo_face_rectify", "diz_algo_single_portrait", "diz_algo_raw2yuv", "diz_algo_face_info",
                        "diz_algo_facebase_retouch", "diz_algo_face_beauty", "diz_algo_face_restore",
                        "diz_algo_dered_eye", "diz_algo_video_blur", "diz_algo_video_retention",
                        "diz_algo_filter_microscope", "diz_algo_ai_de_hazy", "diz_algo_ai_rectify",
                        "diz_algo_eye_enhance", "diz_algo_super_text", "diz_algo_text_enhance", "diz_algo_starburst",
                        "diz_algo_fisheye", "diz_algo_tilt_shift", "diz_algo_3d_photo", "diz_algo_rotate_mirror",
                        "diz_algo_upscale", "diz_algo_watermark", "diz_algo_aicut", "diz_algo_mask_refine"};
    EXPECT_EQ(list, want);  // all 24 candidates, the mask refinement moved last
    // The burst list repeats three of the names from the full list, in the same order.
    EXPECT_EQ(burst, (Names{"diz_algo_rotate_mirror", "diz_algo_upscale", "diz_algo_watermark"}));

    // Names are separated by a comma, and a blank after it is tolerated: the second name is
    // dropped as well. The filter reaches the burst list, which shrinks from three names to one.
    frameParams.setValue("capture_process_disable_algo_list", "diz_algo_watermark, diz_algo_upscale");
    // Needed because the step appends; with the old content the names of the first run would still
    // be there. It also removes the mask refinement, so there is nothing left to move.
    list.clear();
    burst.clear();
    decision->appAlgoflagDecision(list, burst);
    EXPECT_EQ(linesAt(log->take(), "INFO", "Adjust maskrefine sequence"), 0u);  // none to move
    EXPECT_EQ(burst, (Names{"diz_algo_rotate_mirror"}));
    EXPECT_EQ(list.back(), "diz_algo_aicut");

    // The other spellings of four rows: each alone still yields its algorithm.
    android::DIZParamsHolder other;
    d().inputParam.paramsHolder = &other;
    // The explicit "none" for makeup matters: a missing makeup setting counts as makeup, and the
    // face set earlier is still in the digest, so face beauty would otherwise join the list.
    for (const auto& kv : std::vector<std::pair<const char*, const char*>>{{"makeup_type", "none"},
                                                                           {"singlebluralgo_name", "diz_algo_single_blur"},
                                                                           {"videoneon_open", "1"},
                                                                           {"filter_open", "1"},
                                                                           {"capture_mode", "microscopeVideo"},
                                                                           {"video_capture", "1"}})
        other.setValue(kv.first, kv.second);
    list.clear();
    burst.clear();
    decision->appAlgoflagDecision(list, burst);
    EXPECT_EQ(list, (Names{"diz_algo_single_blur", "diz_algo_video_blur", "diz_algo_filter_microscope",
                           "diz_algo_rotate_mirror"}));
    EXPECT_EQ(burst, (Names{"diz_algo_rotate_mirror"}));
    // Candidates the decision does not enable are dropped.
    makeDecision(0, {16, 39});  // rotate-mirror and the microscope filter
    // Has to be set again after makeDecision, just as SetUp() does with frameParams.
    d().inputParam.paramsHolder = &other;
    list.clear();
    burst.clear();
    decision->appAlgoflagDecision(list, burst);
    // The microscope filter is candidate 39 and still precedes rotate-mirror, candidate 16: the
    // order is that of the step, not of the numbers or of the enabled set.
    EXPECT_EQ(list, (Names{"diz_algo_filter_microscope", "diz_algo_rotate_mirror"}));
    EXPECT_EQ(burst, (Names{"diz_algo_rotate_mirror"}));
    d().inputParam.paramsHolder = &frameParams;
}

TEST_F(Flags, FaceRectificationNeedAndMakeup) {
    frameParams.setValue("facerectify_open", "1");
    struct Row {
        // Selects the method. With 0 the face's position is checked against the central area; with
        // 38 the distance from the centre is checked against a limit.
        float focal;
        std::array<int32_t, 4> rect;  // l, t, w, h in 4000 x 3000
        bool need;
    } rows[] = {
        {0, {800, 600, 400, 400}, true},      // left at W / 5 exactly is not central
        {0, {801, 601, 400, 400}, false},
        {38, {0, 0, 10, 10}, false},           // a corner of the space: distance 2500, limit 2500.2
        {38, {-10, -10, 10, 10}, true},        // a corner outside it
    };
    // For the central area in 4000 x 3000 the bounds are 4000 / 5 = 800 and 3000 / 5 = 600, and a
    // face must lie strictly inside them. For the distance, the corner at -10, -10 is 2010 and
    // 1510 from the centre, about 2514, which is past the limit.
    for (const Row& r : rows) {
        gDizPd.parse.g_focusLenth35mm = r.focal;
        faces({r.rect});
        std::vector<std::string> list, burst;
        log->take();
        decision->appAlgoflagDecision(list, burst);
        // Only the first entry is examined, because the makeup setting is absent in this test and
        // face beauty can follow for the single face.
        EXPECT_EQ(!list.empty() && list[0] == "diz_algo_face_rectify", r.need) << r.focal << " " << r.rect[0];
        if (r.focal == 0) {
            char line[160];
            // The log gives edges, not sizes: the face 800, 600, 400, 400 appears as 800, 600,
            // 1200, 1000. This form belongs to the central area method; the distance method logs
            // the distance and the limit instead.
            std::snprintf(line, sizeof line, "FaceRectify faceRect:[%d, %d, %d, %d], fullsize: [4000, 3000], isNeedFaceRectify %d",
                          r.rect[0], r.rect[1], r.rect[0] + r.rect[2], r.rect[1] + r.rect[3], r.need ? 1 : 0);
            EXPECT_EQ(linesAt(log->take(), "INFO", line), 1u) << r.rect[0];
        }
    }
    // A 3000 x 3000 space with the scale ratio 0.75: D = 3000^2 + 4000^2, the limit 2500; a face
    // 1500 and 2000 from the centre is exactly at it: no need.
    gDizPd.parse.g_focusLenth35mm = 38.0f;
    gDizPd.settings.g_sensorScaleRatio = 0.75f;
    // The space is wider than the ratio 0.75, so its width sets the diagonal: 3000 / 0.75 = 4000
    // gives 5000, and half of that is 2500. The centre is 1500, 1500, so a corner at 0, -500 is
    // 1500 and 2000 away. Being at the limit does not count as past it.
    faces({{0, -500, 10, 10}}, 3000, 3000);
    {
        std::vector<std::string> list, burst;
        log->take();
        decision->appAlgoflagDecision(list, burst);
        EXPECT_TRUE(list.empty() || list[0] != "diz_algo_face_rectify");
        EXPECT_EQ(linesAt(log->take(), "INFO",
                          "FaceRectify faceRect:[0, -500, 10, -490], maxDistance: 2500.000000, limit: 2500.000000, "
                          "isNeedFaceRectify 0"),
                  1u);
    }
    // Back to the central area method. The value sits in the globals and would otherwise carry
    // over into the makeup checks.
    gDizPd.parse.g_focusLenth35mm = 0.0f;
    // Makeup absent counts as makeup: face beauty with one face.
    frameParams.removeValue("facerectify_open");
    faces({{1000, 1000, 300, 300}});
    std::vector<std::string> list, burst;
    decision->appAlgoflagDecision(list, burst);
    EXPECT_EQ(list, Names{"diz_algo_face_beauty"});
    // Only an explicit "none" switches makeup off; removing the setting would turn face beauty on
    // again.
    frameParams.setValue("makeup_type", "none");
    list.clear();
    decision->appAlgoflagDecision(list, burst);
    EXPECT_TRUE(list.empty());
}

// A space no wider than the sensor's ratio (3000 x 4000, ratio 0.75): D = (0.75 * 4000)^2 + 4000^2,
// the limit 2500. A face 1500 and 2000 from the centre is at it; one a pixel further is past it.
TEST_F(Flags, FaceRectifyLimitOfANarrowSpace) {
    // Here the ratio of the space is exactly 0.75, so its height sets the diagonal, in contrast to
    // the square space of the test before.
    frameParams.setValue("facerectify_open", "1");
    gDizPd.parse.g_focusLenth35mm = 38.0f;
    gDizPd.settings.g_sensorScaleRatio = 0.75f;
    // For the second row the distance is the root of 1501 squared plus 2000 squared, about 2500.6.
    // The digits 2500.600098 are the nearest float printed with six decimals, so computing in
    // another precision would change the expected text.
    const struct {
        int32_t left;
        const char* line;
        bool need;
    } rows[] = {
        {0, "FaceRectify faceRect:[0, 0, 10, 10], maxDistance: 2500.000000, limit: 2500.000000, isNeedFaceRectify 0", false},
        {-1, "FaceRectify faceRect:[-1, 0, 9, 10], maxDistance: 2500.600098, limit: 2500.000000, isNeedFaceRectify 1", true},
    };
    for (const auto& r : rows) {
        faces({{r.left, 0, 10, 10}}, 3000, 4000);
        std::vector<std::string> list, burst;
        log->take();
        decision->appAlgoflagDecision(list, burst);
        EXPECT_EQ(!list.empty() && list[0] == "diz_algo_face_rectify", r.need) << r.left;
        EXPECT_EQ(linesAt(log->take(), "INFO", r.line), 1u) << r.left;
    }
}

// Asks the queries directly, without running the flag step first. The reference stays usable
// because the decision is not remade in this test. Fields carry over from one check to the next,
// so the order of the assignments is part of the test.
TEST_F(Flags, SceneQueries) {
    DizMetadataDecision& m = d();
    m.inputParam.captureMode = 9;
    EXPECT_TRUE(decision->isSkipDIZ(false));
    m.inputParam.captureMode = 0;
    // A night scene prevents the skip even though the argument asks for it, whereas video mode
    // above skips without being asked.
    m.superNight.superNightScene = 2;
    EXPECT_FALSE(decision->isSkipDIZ(true));
    m.tempResult.decisionSceneMode = 34;
    EXPECT_FALSE(decision->isHdrScene());
    gDizPd.rules.sIsTurboRawHDRScene = 1;
    EXPECT_TRUE(decision->isHdrScene());
    // The turbo raw flag is still set here, so it turns scene 34 into an HDR scene but not its
    // neighbour.
    m.tempResult.decisionSceneMode = 35;
    EXPECT_FALSE(decision->isHdrScene());
    // CFR: scene 15 never, scene 33 always.
    m.parserMetadata.currentIso = 100;
    // ISO 100 and gain 2.0 would satisfy the trigger, below 400 and above 1.5, so the refusal
    // comes from scene 15 itself.
    m.parserMetadata.currentdrcGain = 2.0f;
    m.tempResult.decisionSceneMode = 15;
    EXPECT_FALSE(decision->isCFRScene());
    // Now the trigger fails, so scene 33 gets CFR purely for being scene 33, and scene 2 after it
    // gets none.
    m.parserMetadata.currentdrcGain = 1.0f;
    m.tempResult.decisionSceneMode = 33;
    EXPECT_TRUE(decision->isCFRScene());
    m.tempResult.decisionSceneMode = 2;
    EXPECT_FALSE(decision->isCFRScene());
    // One above the trigger of 150, and enough by itself: the gain is still 1.0, so the ISO and
    // gain pair does not hold.
    m.parserMetadata.hdrScope = 151;
    EXPECT_TRUE(decision->isCFRScene());
    // Neither trigger holds: the debug property decides, when properties may be read.
    m.parserMetadata.hdrScope = 150;
    // Only a "1" that may be read turns CFR on; text that is no number counts as off.
    const struct {
        bool props;
        const char* value;
        bool cfr;
    } dbg[] = {{true, "1", true}, {true, "0", false}, {true, "a", false}, {false, "1", false}};
    for (const auto& r : dbg) {
        g_PropEnableFlag = r.props;
        dizandroid::setProperty("tavro.vendor.camera.setCfrDebugMode", r.value);
        EXPECT_EQ(decision->isCFRScene(), r.cfr) << r.props << r.value;
    }
    // The debug property cannot override an excluded scene: scene 17 stays without CFR even with
    // the property on and readable.
    m.tempResult.decisionSceneMode = 17;
    g_PropEnableFlag = true;
    dizandroid::setProperty("tavro.vendor.camera.setCfrDebugMode", "1");
    EXPECT_FALSE(decision->isCFRScene());
    g_PropEnableFlag = false;
    dizandroid::setProperty("tavro.vendor.camera.setCfrDebugMode", "");
}

TEST_F(Flags, SceneQueriesAtTheirBounds) {
    DizMetadataDecision& m = d();
    // Covers the six HDR scenes along with their neighbours, 0 and a negative number. Scene 34
    // counts as no HDR here because this test does not set the turbo raw flag.
    for (int s : {1, 11, 22, 23, 24, 33, 0, 2, 10, 12, 21, 25, 32, 34, -1}) {
        m.tempResult.decisionSceneMode = s;
        const bool hdr = s == 1 || s == 11 || s == 22 || s == 23 || s == 24 || s == 33;
        EXPECT_EQ(decision->isHdrScene(), hdr) << s;
    }
    // A request is honoured only without a night scene. A recording capture skips even when it is
    // not wanted and a night scene is set. Mode 8, next to video mode 9, does not skip by itself.
    const struct {
        int recording, mode;
        bool wanted;
        int night;
        bool skip;
    } skips[] = {{0, 0, true, 0, true}, {0, 0, true, 1, false}, {0, 0, false, 0, false}, {1, 0, false, 1, true},
                 {0, 8, false, 0, false}};
    for (const auto& r : skips) {
        m.inputParam.recordingCapture = r.recording;
        m.inputParam.captureMode = r.mode;
        m.superNight.superNightScene = r.night;
        EXPECT_EQ(decision->isSkipDIZ(r.wanted), r.skip) << r.recording << " " << r.mode << " " << r.night;
    }
    m.inputParam.recordingCapture = 0;
    // CFR with the default triggers: ISO below 400 and DRC gain above 1.5.
    m.tempResult.decisionSceneMode = 2;
    // Exactly at its trigger, the HDR scope does not count, which leaves the ISO and gain pair to
    // decide the rows below.
    m.parserMetadata.hdrScope = 150;
    // Both halves of the pair must hold, and both bounds are strict: ISO 400 fails with a good
    // gain, and gain 1.5 fails with a good ISO.
    const struct {
        int iso;
        float drc;
        bool cfr;
    } cfr[] = {{399, 1.6f, true}, {400, 1.6f, false}, {399, 1.5f, false}};
    for (const auto& r : cfr) {
        m.parserMetadata.currentIso = r.iso;
        m.parserMetadata.currentdrcGain = r.drc;
        EXPECT_EQ(decision->isCFRScene(), r.cfr) << r.iso << " " << r.drc;
    }
}

// The debug decision values: each within its bound (as unsigned) replaces its field; missing
// values count as 0.
TEST_F(Flags, DebugDecisionValuesWithinTheirBounds) {
    DizMetadataDecision& m = d();
    // The first row sits on the four bounds and the second one past each. Compared as unsigned, -1
    // becomes a huge number and is rejected, so the old 7 stays. The last value has no bound, and
    // its -1 goes through. Values missing from the text still overwrite their fields with 0.
    const struct {
        const char* others;
        int type, scene, night, bracket, mfsr;
    } rows[] = {
        {"[81, 46, 13, 40, 4]", 81, 46, 13, 40, 4},
        {"[82, 47, 14, 41, 4]", 7, 7, 7, 7, 4},
        {"[-1, -1, -1, -1, -1]", 7, 7, 7, 7, -1},
        {"[5, 3]", 5, 3, 0, 0, 0},
        {"[5]", 0, 0, 0, 0, 0},  // no separator: nothing read, all five from zeros
    };
    for (const auto& r : rows) {
        // The seed 7 occurs in none of the texts, so it tells a kept field from a written one. It
        // is set per row because the fields are overwritten in place.
        m.finalResult.decisionFeatureType = 7;
        m.tempResult.decisionSceneMode = 7;
        m.superNight.superNightScene = 7;
        m.tempResult.bracketMode = 7;
        m.finalResult.mfsrFrameCount = 7;
        dizandroid::setProperty("tavro.diz.decision.others", r.others);
        decisionResult_info_t res;
        decision->debugDizAlgoFlag(res);
        EXPECT_EQ(m.finalResult.decisionFeatureType, r.type) << r.others;
        EXPECT_EQ(m.tempResult.decisionSceneMode, r.scene) << r.others;
        EXPECT_EQ(m.superNight.superNightScene, r.night) << r.others;
        EXPECT_EQ(m.tempResult.bracketMode, r.bracket) << r.others;
        EXPECT_EQ(m.finalResult.mfsrFrameCount, r.mfsr) << r.others;
    }
    dizandroid::setProperty("tavro.diz.decision.others", "");
}

// The debug algorithm list ends at the first number outside 0..94; the EV list gives the frame
// count, none for a text without a separator.
TEST_F(Flags, DebugAlgorithmAndExposureLists) {
    DizMetadataDecision& m = d();
    // Number 0 names diz_algo_none, 4 HDR and 8 fusion. In the second row -1 ends the list, so the
    // valid 4 behind it is not read. In the third the list ends at once and comes out empty. The
    // single exposure value "[-2]" has no separator, which gives 0 frames and an untouched array.
    const struct {
        const char* algos;
        Names names;
        const char* evs;
        int frames;
        std::vector<int32_t> evList;  // the first three
    } rows[] = {
        {"[0, 4]", {"diz_algo_none", "diz_algo_hdr"}, "[-6, 6]", 2, {-6, 6, 9}},
        {"[8, -1, 4]", {"diz_algo_fusion"}, "[-2]", 0, {9, 9, 9}},
        {"[-3, 4]", {}, "[1, 2, 3, 4]", 4, {1, 2, 3}},
    };
    for (const auto& r : rows) {
        m.finalResult.multiFrameCount = 7;
        dizandroid::setProperty("tavro.diz.decision.algolist", r.algos);
        dizandroid::setProperty("tavro.diz.decision.evlist", r.evs);
        decisionResult_info_t res;
        // Put in beforehand to show that the debug list replaces the earlier result and does not
        // extend it, even when the new list is empty.
        res.mDizAlgoFlag = {"diz_algo_mfnr"};
        // Marks the whole array so that unwritten entries can be seen: with two exposure values
        // the third entry must still be 9.
        std::fill(std::begin(res.mCaptureEVList), std::end(res.mCaptureEVList), 9);
        decision->debugDizAlgoFlag(res);
        EXPECT_EQ(res.mDizAlgoFlag, r.names) << r.algos;
        EXPECT_EQ(m.finalResult.multiFrameCount, r.frames) << r.evs;
        EXPECT_EQ(std::vector<int32_t>(res.mCaptureEVList, res.mCaptureEVList + 3), r.evList) << r.evs;
    }
    dizandroid::setProperty("tavro.diz.decision.algolist", "");
    dizandroid::setProperty("tavro.diz.decision.evlist", "");
}

}  // namespace

// The portrait-filter switch from the scene icon: not on the front camera, not for icon 12 or
// the excluded scenes, and only with the input switch on; a failed icon read keeps it.
TEST_F(Flags, PortraitFilterFromSceneIcon) {
    // The input switch must be exactly 1; 0 and 2 both give no filter. The excluded icons are
    // probed next to accepted ones: 5 passes after 4, 18 between 17 and 19, 30 after 29 and 11
    // before 12. Cameras 0 and 2 behave alike, and only camera 1 refuses.
    const struct {
        int camera, icon, pi, pf;
    } rows[] = {{0, 3, 1, 1},  {2, 3, 1, 1},  {1, 3, 1, 0},  {0, 12, 1, 0}, {0, 3, 0, 0},  {0, 3, 2, 0},
                {0, 4, 1, 0},  {0, 16, 1, 0}, {0, 17, 1, 0}, {0, 19, 1, 0}, {0, 26, 1, 0}, {0, 27, 1, 0},
                {0, 28, 1, 0}, {0, 29, 1, 0}, {0, 5, 1, 1},  {0, 18, 1, 1}, {0, 30, 1, 1}, {0, 11, 1, 1}};
    for (const auto& r : rows) {
        d().inputParam.cameraId = r.camera;
        d().inputParam.piEnable = r.pi;
        // Starts at the opposite of the expected value, so keeping the old state would fail the
        // row.
        d().parserMetadata.isPfEnable = 1 - r.pf;
        decision->dizResultDataParse("ASD_scene_icon;x;" + std::to_string(r.icon) + ";");
        EXPECT_EQ(d().parserMetadata.isPfEnable, r.pf) << r.camera << " " << r.icon << " " << r.pi;
    }
    android::DIZParamsHolder empty;
    d().inputParam.paramsHolder = &empty;
    // Both start values are tried, since a step that reset the switch to a fixed value would pass
    // with one of them.
    for (int kept : {0, 1}) {
        d().parserMetadata.isPfEnable = kept;
        decision->dizResultDataParse("");
        EXPECT_EQ(d().parserMetadata.isPfEnable, kept);
    }
    d().inputParam.paramsHolder = &frameParams;
}
