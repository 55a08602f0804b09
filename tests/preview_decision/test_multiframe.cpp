// Multi-frame rules: frame counts and exposure lists, including counts beyond the tables.
#include <cstring>
#include <functional>
#include <memory>

#include "DizPreviewDecisionByCode.h"
#include "DizPreviewStatics.h"
#include "dizandroid/PropertyTable.h"
#include "preview_fixture.h"

namespace {

// Fixture for the frame-count and exposure-list tests. Each case fills md, and at times the global
// gDizPd, the properties and frameParams. It then runs one rule object and reads the results from
// md.finalResult, from ev or from the captured log. The loops call SetUp again by hand, so one
// test body can run many cases from a fresh start.
class MultiFrame : public PreviewTest {
protected:
    // Called by the test framework and again by the row loops, so it has to restore the whole
    // starting state of the fixture, not only set it once.
    void SetUp() override {
        PreviewTest::SetUp();
        md = DizMetadataDecision{};
        // This has to follow the reset above, which replaces the whole of md and with it the
        // pointer. Rules and preps reach the frame parameters through it.
        md.inputParam.paramsHolder = &frameParams;
        // A zeroed list lets a row tell written entries from unwritten ones: a 0 after the last
        // frame in an expected list means that neither the rule nor the exposure compensation (ec)
        // reached that entry.
        for (int& e : ev) e = 0;
    }
    DizMetadataDecision md;
    // The list handed to aeConfigDecision, mostly with its full count of 20. Tests that look for
    // stray writes pass a smaller count or fill it with a marker value first.
    int ev[20];
    // Copies the first n entries, so that they compare and print as a vector. n must lie between 0
    // and 20, as nothing here checks it against the size of ev.
    std::vector<int> list(int n) const { return std::vector<int>(ev, ev + n); }
};

using Prep = std::function<void(DizMetadataDecision&)>;

// One expected log line: the level name and the text, which the loops pass together to linesAt.
// The loops want exactly one match, so a line logged twice fails as well as a missing one.
struct Line {
    const char* level;
    std::string text;
};

// One line per entry: head "[i]" sep value tail.
std::vector<Line> each(const char* level, const std::string& head, const std::vector<int>& values,
                       const std::string& sep = " = ", const std::string& tail = "") {
    // With head "exp_table", separator ": " and a first value of -1, the first text is
    // "exp_table[0]: -1". With the default separator it would read "exp_table[0] = -1". The tail
    // serves lines that carry more after the value, such as the lux of the portrait night list.
    std::vector<Line> out;
    for (size_t i = 0; i < values.size(); ++i)
        out.push_back({level, head + "[" + std::to_string(i) + "]" + sep + std::to_string(values[i]) + tail});
    return out;
}

// Joins two sets of expected lines. The first is taken by value, so it can grow and be returned
// without changing the caller's copy. The order has no effect on the checks, because each line is
// counted by itself.
std::vector<Line> cat(std::vector<Line> a, const std::vector<Line>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Shared by the rear and the bokeh low-light rows with isHDRmode 2. Both must log this text and
// then use 0, -3, 0, -6, 0 in place of the list derived from the night EV.
const char* const kForced = "[LLHDR] Force HDR in narrow dynamic range scene, force using [0, -3, 0, -6, 0] EV";

// Checks the ISO lookup directly, then runs multiframeConfigDecision once per row and compares the
// frame count. Where a row asks for it, the bracket mode and log lines are compared too.
TEST_F(MultiFrame, ThresholdTablesAndFrameCounts) {
    DizMultiFeature base;
    // Rows of an ISO threshold and its count, from the highest threshold down. An ISO equal to a
    // threshold already gets that row's count, as 8000 gives 7. An ISO of 79, below the last
    // threshold, gives 0.
    const diz_array_iso_t table[] = {{8000, 7}, {4000, 6}, {80, 0}};
    EXPECT_EQ(base.getNumInputByIso(table, 3, 79), 0);
    EXPECT_EQ(base.getNumInputByIso(table, 3, 80), 0);
    EXPECT_EQ(base.getNumInputByIso(table, 3, 8000), 7);
    // The length argument rules, not the contents: with length 0 the answer is 0, although the
    // table has a row for 8000.
    EXPECT_EQ(base.getNumInputByIso(table, 0, 8000), 0);

    // One frame-count case. Aggregate initialisation fills the fields in this order, so a new
    // field belongs at the end with a default, or else the rows below need changing.
    struct Row {
        // Printed on failure, and also searched by the loop: the phrases "type 47", "lux 200" and
        // "three streams" switch on extra checks. Rewording such a name drops its checks without
        // any failure.
        const char* what;
        // Returns a new object as a plain pointer. The loop takes ownership at once in a
        // unique_ptr, so a factory must not return a shared or static object.
        std::function<DizMultiFeature*()> make;
        Prep prep;
        int frames;
        int bracket;  // -1: not checked
        // Empty by default, which means the row makes no claim about the log.
        std::vector<Line> lines = {};
    };
    // The factories return pointers to the derived types, which std::function converts to
    // DizMultiFeature*. The row thus chooses the rule class, and the loop works through the base
    // type only.
    auto common = [] { return new DizMultiFeatureCommon(); };
    auto blur = [] { return new DizMultiFeatureBlur(); };
    auto hdr = [] { return new DizMultiFeatureHdr(); };
    auto night = [] { return new DizMultiFeatureNight(); };
    // The offline MFSR scene, and any scene, at a short-exposure ISO and DRC gain.
    auto mfsrAt = [](int iso, int drc) -> Prep {
        // The inner lambda copies iso and drc, because it runs long after mfsrAt has returned. The
        // global gDizPd is not captured; it is written when the loop calls the prep, after the
        // resets.
        return [=](DizMetadataDecision& m) {
            m.tempResult.decisionSceneMode = 9;
            m.inputParam.offlineMfnr = 1;
            gDizPd.parse.sFwkShortIso = iso;
            gDizPd.parse.sFwkDrc = drc;
        };
    };
    auto at = [](int iso, int drc) -> Prep {
        // Sets only the ISO and the DRC gain and leaves the scene at its default, so the blur rows
        // can use it alone or add a tuned entry after it.
        return [=](DizMetadataDecision&) {
            gDizPd.parse.sFwkShortIso = iso;
            gDizPd.parse.sFwkDrc = drc;
        };
    };
    // Building the rows runs none of the preps. The state changes only when the loop reaches a
    // row, so the rows don't disturb each other here.
    const std::vector<Row> rows = {
        {"MFSR at ISO 2500, DRC 700 (entry 28)", common, mfsrAt(2500, 700), 8, -1,
         {{"DEBUG", "diz debug MFSR frame numbers 8 iso:2500 Totaldrc:700"}, {"INFO", "DizMultiFeature Decision multiframe is 8"}}},
        {"MFSR with the ADRC bracket", common,
         [](DizMetadataDecision& m) {
             // Same scene, ISO and gain as the row before, which expects 8 frames. The detected
             // bracket is the only difference and brings the count to 9.
             m.tempResult.decisionSceneMode = 9;
             m.inputParam.offlineMfnr = 1;
             m.parserMetadata.isADRCBracketDetected = 1;
             gDizPd.parse.sFwkShortIso = 2500;
             gDizPd.parse.sFwkDrc = 700;
         },
         9, -1,
         {{"DEBUG", "diz debug MFSR frame numbers 9 iso:2500 Totaldrc:700"}, {"INFO", "DizMultiFeature Decision multiframe is 9"}}},
        // Rows a table read without its last two rows would miss: the 120 rows of the DRC tables
        // and the 550 and 120 rows of the ISO tables.
        {"MFSR at ISO 600, DRC 500 (entry 19)", common, mfsrAt(600, 500), 7, -1},
        {"MFSR at ISO 100, DRC 150 (entry 6)", common, mfsrAt(100, 150), 6, -1},
        {"MFSR at ISO 600, DRC 300 (entry 13)", common, mfsrAt(600, 300), 6, -1},
        {"blurless at ISO 150, DRC 200 (entry 17)", blur, at(150, 200), 4, -1,
         {{"DEBUG", "decision multiframe count is 4, index = 17"}}},
        {"blurless at ISO 100, DRC 150 (entry 8, tuned to 7)", blur,
         [at](DizMetadataDecision& m) {
             // Builds the prep and runs it on the spot, then changes one table entry. A count of 7
             // together with the logged index 8 ties the result to that very entry and not to a
             // neighbour.
             at(100, 150)(m);
             gDizPd.tuning.swmf_framenum_table[8] = 7;
         },
         7, -1,
         {{"DEBUG", "decision multiframe count is 7, index = 8"}}},
        {"blurless at ISO 500, DRC 80 (entry 2, tuned to 9)", blur,
         [at](DizMetadataDecision& m) {
             // The same method for another place in the table: entry 2 is set to 9, and both the
             // count and the logged index must follow.
             at(500, 80)(m);
             gDizPd.tuning.swmf_framenum_table[2] = 9;
         },
         9, -1,
         {{"DEBUG", "decision multiframe count is 9, index = 2"}}},
        {"blur on the front camera", blur, [](DizMetadataDecision& m) { m.inputParam.cameraId = 1; }, 4, -1},
        {"blur, three front faces: the best picture", blur,
         [](DizMetadataDecision& m) {
             // The front camera alone gives 4 frames, as the row before shows. With capture mode
             // 1, three faces and feature type 2 added, the count becomes 6.
             m.inputParam.cameraId = 1;
             m.inputParam.captureMode = 1;
             m.parserMetadata.faceInfo.info.ROICount = 3;
             m.finalResult.decisionFeatureType = 2;
         },
         6, -1,
         {{"INFO", "needPicBest is 0"}}},
        {"blur, AIS state 6 with motion", blur,
         [](DizMetadataDecision& m) {
             // The motion state is a string parameter in the frame parameters, reached through
             // paramsHolder. With it the count is 4; the next row leaves it out and gets its count
             // from the tuning.
             m.tempResult.aisState = 6;
             m.inputParam.paramsHolder->setValue("asd_motion_state", "1");
         },
         4, -1},
        {"blur, AIS state 6 without motion, entry 1 tuned to 7.9: two fewer", blur,
         [](DizMetadataDecision& m) {
             // The fraction is dropped and not rounded: 7.9 counts as 7, and two fewer is 5.
             // Rounding would give 8 and so 6.
             m.tempResult.aisState = 6;
             gDizPd.tuning.sAISParameters[1] = 7.9f;
         },
         5, -1},
        {"ultra HDR, hdrEVMinus -30", hdr,
         [](DizMetadataDecision& m) {
             // This row and the next sit on both sides of the rear camera's limit for version 7:
             // hdrEVMinus -30 gives 6 frames and bracket mode 22, and -29 gives 5 frames and mode
             // 21.
             gDizPd.tuning.sHdrVersion = 7;
             m.tempResult.decisionSceneMode = 1;
             m.parserMetadata.hdrEVMinus = -30.0f;
         },
         6, 22},
        {"ultra HDR, hdrEVMinus -29", hdr,
         [](DizMetadataDecision& m) {
             gDizPd.tuning.sHdrVersion = 7;
             m.tempResult.decisionSceneMode = 1;
             m.parserMetadata.hdrEVMinus = -29.0f;
         },
         5, 21},
        {"front HDR, type 27: MD_HDR_PARSE entry 2", hdr,
         [](DizMetadataDecision& m) {
             // Version 7 would otherwise let hdrEVMinus decide, as in the two front rows below.
             // Setting it here shows that feature type 27 is looked at first and takes its count
             // from the tuning entry.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.decisionFeatureType = 27;
             gDizPd.tuning.sHdrVersion = 7;
             gDizPd.tuning.sMDHdrParse[2] = 4;
         },
         4, -1},
        {"front HDR, version 7, hdrEVMinus -7", hdr,
         [](DizMetadataDecision& m) {
             // The front camera switches much earlier than the rear one: -7 already gives 6 frames
             // and bracket mode 22, where the rear camera needs -30.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             gDizPd.tuning.sHdrVersion = 7;
             m.parserMetadata.hdrEVMinus = -7.0f;
         },
         6, 22},
        {"front HDR, version 7, hdrEVMinus -6", hdr,
         [](DizMetadataDecision& m) {
             // One step above the front limit: -6 falls back to 5 frames and mode 21.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             gDizPd.tuning.sHdrVersion = 7;
             m.parserMetadata.hdrEVMinus = -6.0f;
         },
         5, 21},
        {"front HDR, another version: MD_HDR_PARSE entry 3", hdr,
         [](DizMetadataDecision& m) {
             // With a version other than 7 the count comes straight from the tuning. The front
             // camera reads entry 3 and the rear camera, in the next row, entry 2, so each row
             // tunes only the entry it expects to be read.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             gDizPd.tuning.sHdrVersion = 5;
             gDizPd.tuning.sMDHdrParse[3] = 7;
         },
         7, -1},
        {"rear HDR, another version: MD_HDR_PARSE entry 2", hdr,
         [](DizMetadataDecision& m) {
             m.tempResult.decisionSceneMode = 1;
             gDizPd.tuning.sHdrVersion = 5;
             gDizPd.tuning.sMDHdrParse[2] = 4;
         },
         4, -1},
        {"MD-HDR scene with type 47", hdr,
         [](DizMetadataDecision& m) {
             // The rule yields two counts in this scene, and the row's own number is
             // multiFrameCount. The other one, mfsrFrameCount, is compared after the call by
             // looking for "type 47" in the row's name.
             m.tempResult.decisionSceneMode = 33;
             m.finalResult.decisionFeatureType = 47;
         },
         3, -1},  // the HDR count; MFSR gives 4 (checked below)
        {"turbo raw 48, limiter off", hdr,
         [](DizMetadataDecision& m) {
             // The limiter is left at its default here, and the count is a flat 8. The next row
             // turns it on, and the count then depends on lux and the HDR state.
             m.tempResult.decisionSceneMode = 34;
             m.finalResult.decisionFeatureType = 48;
         },
         8, -1},
        {"turbo raw 48, limiter on, HDR at lux 200", hdr,
         [](DizMetadataDecision& m) {
             // With the limiter on, the count has two parts: 6 zero-shutter-lag (ZSL) frames,
             // which are also the pre-collected ones, and 3 more, 9 in all. The log line and the
             // extra checks after the call cover both parts.
             gDizPd.parse.sTurboRawNightLimiter = true;
             m.tempResult.decisionSceneMode = 34;
             m.finalResult.decisionFeatureType = 48;
             // The log shows this as 200, so the lux is rounded to the nearest whole number there.
             // Cutting the fraction would print 199.
             m.parserMetadata.aecLux = 199.6f;
             m.parserMetadata.isHdrDetected = 1;
             m.parserMetadata.isHDRmode = 1;
             m.parserMetadata.hdrEVMinus = -35.0f;
         },
         9, -1,
         {{"INFO", "curr_Lux: 200, isHDREnable:1, isHdrDetected: 1, hdrEVMinus: -35.000000, mExposureCompenstation: 0"},
          {"INFO", "turboRawZSLFrameCnt: 6, turboRawMultiFrameCnt: 9, decisionPreCollectFrameCnt 6"}}},
        {"2-DOL, three streams in a bright scene", hdr,
         [](DizMetadataDecision& m) {
             // The stream count travels as a string parameter of the frame. The row's 4 is the
             // whole frame count, and the extra check after the call wants the same 4 as the
             // number of ZSL frames.
             m.tempResult.decisionSceneMode = 34;
             m.finalResult.decisionFeatureType = 50;
             m.parserMetadata.aecLux = 300.0f;
             m.inputParam.paramsHolder->setValue("2dol_capture_stream_number", "3");
         },
         4, -1},
        {"HDR rule in a low-light HDR scene: five frames", hdr,
         [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 11; }, 5, -1},
        {"super night, debug 1: ten frames", night,
         [](DizMetadataDecision& m) {
             // Properties count only while g_PropEnableFlag is true. Without it the debug value
             // below would have no effect on the rule.
             m.tempResult.decisionSceneMode = 15;
             g_PropEnableFlag = true;
             dizandroid::setProperty("persist.vendor.camera.supernight.debug", "1");
         },
         10, -1},
        {"super night, debug 1 and a frame count of 0: ten frames", night,
         [](DizMetadataDecision& m) {
             // A frame count of 0 does not mean zero frames: it is passed over, and debug 1 still
             // gives ten. The row also uses scene 31 in place of 15.
             m.tempResult.decisionSceneMode = 31;
             g_PropEnableFlag = true;
             dizandroid::setProperty("persist.vendor.camera.supernight.debug", "1");
             dizandroid::setProperty("persist.vendor.camera.supernight.framecount", "0");
         },
         10, -1},
        {"super night, frame count 12", night,
         [](DizMetadataDecision& m) {
             // A positive frame count replaces the 9 frames that feature type 9 gets without it,
             // as the next row shows.
             m.tempResult.decisionSceneMode = 15;
             m.finalResult.decisionFeatureType = 9;
             g_PropEnableFlag = true;
             dizandroid::setProperty("persist.vendor.camera.supernight.framecount", "12");
         },
         12, -1},
        {"super night, frame count 12 without property reading", night,
         [](DizMetadataDecision& m) {
             // The property is set but the flag is not, so the rule must not see it and keeps 9
             // frames. This is the counterpart of the row above.
             m.tempResult.decisionSceneMode = 15;
             m.finalResult.decisionFeatureType = 9;
             dizandroid::setProperty("persist.vendor.camera.supernight.framecount", "12");
         },
         9, -1},
        {"dark sight", night, [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 16; }, 6, -1},
        // A decimal count: "12" read in another base would not give 12.
        {"dark sight, frame-number debug with a count of 12", night,
         [](DizMetadataDecision& m) {
             // Both properties are needed: the first switches the override on, and the second
             // gives the number. Read as octal, "12" would be 10, and read as hexadecimal 18.
             m.tempResult.decisionSceneMode = 16;
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.tavro.framenum.debug", "1");
             dizandroid::setProperty("vendor.tavro.mult.framenum", "12");
         },
         12, -1},
        {"dark sight, frame-number debug without a count", night,
         [](DizMetadataDecision& m) {
             // The switch alone gives 5 frames, not the usual 6 of this scene. The count of 12 set
             // by the row before must be gone by now, so this row also depends on the reset
             // between rows.
             m.tempResult.decisionSceneMode = 16;
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.tavro.framenum.debug", "1");
         },
         5, -1},
        {"dark sight, frame-number debug 0", night,
         [](DizMetadataDecision& m) {
             // A switch of 0 turns the override off, so the count of 3 is ignored and the scene
             // keeps its 6 frames.
             m.tempResult.decisionSceneMode = 16;
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.tavro.framenum.debug", "0");
             dizandroid::setProperty("vendor.tavro.mult.framenum", "3");
         },
         6, -1},
        {"dark sight, frame-number debug without property reading", night,
         [](DizMetadataDecision& m) {
             // Here the switch and the count are both set, but property reading is off, so neither
             // applies and the result is again 6.
             m.tempResult.decisionSceneMode = 16;
             dizandroid::setProperty("vendor.tavro.framenum.debug", "1");
             dizandroid::setProperty("vendor.tavro.mult.framenum", "3");
         },
         6, -1},
        {"star mode", night, [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 29; }, 15, -1},
        {"portrait night", night, [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 17; }, 8, -1},
        {"AI night at ISO 6399", night,
         [](DizMetadataDecision& m) {
             // Four rows mark the ISO steps of this scene: 6 frames up to 6399, 8 from 6400 to
             // 11519, and 10 from 11520. The exposure lists of the same scene have matching
             // lengths.
             m.tempResult.decisionSceneMode = 18;
             m.parserMetadata.currentIso = 6399;
         },
         6, -1,
         {{"DEBUG", "SuperNight ainight frmCnt currentIso:6399"}}},
        {"AI night at ISO 6400", night,
         [](DizMetadataDecision& m) {
             // The lower limit itself belongs to the 8-frame step.
             m.tempResult.decisionSceneMode = 18;
             m.parserMetadata.currentIso = 6400;
         },
         8, -1},
        {"blur under the bokeh decision 1", blur, [](DizMetadataDecision& m) { m.tempResult.bokehDecision = 1; }, 4, -1},
        {"hybrid raw scene", common, [](DizMetadataDecision& m) { m.tempResult.decisionSceneMode = 39; }, 8, -1,
         {{"INFO", "DizMultiFeature Decision multiframe is 8"}}},
        {"AI night at ISO 11519", night,
         [](DizMetadataDecision& m) {
             // The last ISO of the 8-frame step, one below the next limit.
             m.tempResult.decisionSceneMode = 18;
             m.parserMetadata.currentIso = 11519;
         },
         8, -1},
        {"AI night at ISO 11520", night,
         [](DizMetadataDecision& m) {
             // The upper limit itself already gives 10 frames.
             m.tempResult.decisionSceneMode = 18;
             m.parserMetadata.currentIso = 11520;
         },
         10, -1},
        {"turbo raw 48 under the debug counts", hdr,
         [](DizMetadataDecision& m) {
             // With the debug switch on, the count is the sum of the two debug numbers, 5 + 2 = 7,
             // and not the flat 8 of type 48 without the limiter. The first number alone becomes
             // the pre-collected count.
             sDizTurboRawDecisionDebug.enable = 1;
             sDizTurboRawDecisionDebug.sceneDebug = 0;
             sDizTurboRawDecisionDebug.zslFrameCntDebug = 5;
             sDizTurboRawDecisionDebug.pslFrameCntDebug = 2;
             m.tempResult.decisionSceneMode = 34;
             m.finalResult.decisionFeatureType = 48;
         },
         7, -1,
         {{"INFO", "turboRawSceneDebug: 0, turboRawZSLFrameCntDebug : 5, turboRawPSLFrameCntDebug : 2"},
          {"INFO", "curr_Lux: 0, isHDREnable:0, isHdrDetected: 0, hdrEVMinus: 0.000000, mExposureCompenstation: 0"},
          {"INFO", "turboRawZSLFrameCnt: 5, turboRawMultiFrameCnt: 7, decisionPreCollectFrameCnt 5"}}},
    };
    // Runs each row as if it were a test of its own: reset, prepare, build the rule, call it once
    // and compare.
    for (const Row& r : rows) {
        // The resets come before the prep. Run after it, this call would replace md and lose what
        // the row has just set.
        SetUp();
        resetDizPreviewStatics();
        // These are the two keys that rows store in frameParams. Removing them keeps the motion
        // state or the stream count of one row out of the next.
        frameParams.removeValue("asd_motion_state");
        frameParams.removeValue("2dol_capture_stream_number");
        r.prep(md);
        // Takes over the object that the factory made and frees it at the end of the pass, also
        // when a check fails.
        std::unique_ptr<DizMultiFeature> rule(r.make());
        // Throws away what was logged during the setup. Below, a line must occur exactly once, so
        // only the output of the call itself may be counted.
        log->take();
        rule->multiframeConfigDecision(md);
        EXPECT_EQ(md.finalResult.multiFrameCount, r.frames) << r.what;
        const std::vector<LogLine> lines = log->take();
        // Only the listed lines are counted; other lines in the log don't fail the row.
        for (const Line& l : r.lines) EXPECT_EQ(linesAt(lines, l.level, l.text), 1u) << r.what << ": " << l.text;
        // Bracket modes are compared only where a row gives one, and -1 marks the rows that leave
        // it open.
        if (r.bracket >= 0) EXPECT_EQ(md.tempResult.bracketMode, r.bracket) << r.what;
        // The check hangs on the row's name, since the row struct has no field for this count. The
        // rule must fill 4 here while multiFrameCount is 3.
        if (std::string(r.what).find("type 47") != std::string::npos) EXPECT_EQ(md.finalResult.mfsrFrameCount, 4);
        // Further results of the limiter row: of its 9 frames 6 are collected beforehand, and
        // metaIndex is 8.
        if (std::string(r.what).find("lux 200") != std::string::npos) {
            EXPECT_EQ(md.finalResult.preCollectFrameCount, 6);
            EXPECT_EQ(md.finalResult.metaIndex, 8);
        }
        // The ZSL count equals the whole count of 4 in this row, so no frames follow the ZSL ones.
        if (std::string(r.what).find("three streams") != std::string::npos) EXPECT_EQ(md.finalResult.turboRawZslFrameCount, 4);
    }
}

// Runs aeConfigDecision on the 20-entry list for each row. It compares the leading entries, at
// times the last one, and the log. Expected values usually include the exposure compensation,
// while logged values may be taken before or after it, depending on the rule.
TEST_F(MultiFrame, ExposureLists) {
    struct Row {
        const char* what;
        std::function<DizMultiFeature*()> make;
        Prep prep;
        // The rows mostly go one entry past the frame count. A 0 there shows that ec is added to
        // the frames and not to the whole list.
        std::vector<int> list;  // leading entries
        // Several HDR rules leave ec itself in the last entry, apart from the frames. With 5
        // frames and ec 2, for example, entry 5 stays 0 while entry 19 becomes 2. The marker is
        // -99 because 0 and negative values are real expectations.
        int entry19;            // -99: not checked
        std::vector<Line> lines = {};
    };
    auto plainRule = [] { return new DizMultiFeatureBlur(); };
    auto common = [] { return new DizMultiFeatureCommon(); };
    auto hdr = [] { return new DizMultiFeatureHdr(); };
    auto night = [] { return new DizMultiFeatureNight(); };
    // Scene 1, 3 frames, the AEC's decision valid with its own HDR off, in a control scene mode.
    auto aecInSceneMode = [](int controlSceneMode, int ec) {
        // Two rows share this prep and differ in the control scene mode. Mode 18 uses the AEC
        // entries 4, -8, 6. Mode 19 leaves them aside, so only the ec of 1 shows in the three
        // frames.
        return [=](DizMetadataDecision& m) {
            m.tempResult.decisionSceneMode = 1;
            m.finalResult.multiFrameCount = 3;
            m.parserMetadata.aecHdrDecisionValid = 1;
            m.parserMetadata.controlSceneMode = controlSceneMode;
            const int aec[5] = {4, -8, 6, 0, 0};
            for (int i = 0; i < 5; ++i) m.parserMetadata.aecHdrEvList[i] = aec[i];
            m.parserMetadata.exposureCompensation = ec;
        };
    };
    const std::vector<Row> rows = {
        {"blur adds ec to all 20", plainRule, [](DizMetadataDecision& m) { m.parserMetadata.exposureCompensation = 3; },
         std::vector<int>(20, 3), -99},
        {"common with raw SR: zeros whatever ec", common,
         [](DizMetadataDecision& m) {
             // Blur with the same ec of 3 fills the list with threes. Here the raw SR switch keeps
             // ec out altogether.
             m.inputParam.rawSREnable = 1;
             m.parserMetadata.exposureCompensation = 3;
         },
         std::vector<int>(20, 0), -99},
        {"group shot: entry 3 only, no ec", common,
         [](DizMetadataDecision& m) {
             // The cast cuts toward zero, so -17.9 becomes -17 and not -18. The ec of 2 must not
             // appear, not even in the other entries.
             m.tempResult.decisionSceneMode = 26;
             m.parserMetadata.hdrEVMinus = -17.9f;
             m.parserMetadata.exposureCompensation = 2;
         },
         {0, 0, 0, -17, 0}, -99,
         {{"INFO", "[groupShot] Still EV[3] = -17"}}},
        {"ultra HDR 5 frames, hdrEVMinus above -13: half of it", hdr,
         [](DizMetadataDecision& m) {
             // Above -13 the middle under-exposure is half of hdrEVMinus: -10 / 2 = -5 for entries
             // 1 and 2. Below that the rule uses hdrEVMinus + 12 instead, as the next row shows.
             m.tempResult.decisionSceneMode = 33;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.hdrEVMinus = -10.0f;
             m.parserMetadata.hdrEVPlus = 4.0f;
         },
         {0, -5, -5, -10, 4}, 0},
        {"ultra HDR 6 frames with ec -10", hdr,
         [](DizMetadataDecision& m) {
             // The inputs are limited to -36 and 9 first, which gives 0, -24, -24, -36, -12, 9.
             // Adding ec makes entry 3 -46, and the lower bound of -42 then holds it. The other
             // entries are simply 10 lower.
             m.tempResult.decisionSceneMode = 33;
             m.finalResult.multiFrameCount = 6;
             m.parserMetadata.hdrEVMinus = -40.0f;
             m.parserMetadata.hdrEVPlus = 12.0f;
             m.parserMetadata.exposureCompensation = -10;
         },
         {-10, -34, -34, -42, -22, -1}, -10},
        {"low-light HDR, night EV -18", hdr,
         [](DizMetadataDecision& m) {
             // The first under-exposure lies 6 above the night EV: -18 + 6 = -12. The log shows
             // the whole list in one line.
             m.tempResult.decisionSceneMode = 11;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -18.0f;
         },
         {0, -12, 0, -18, 0}, -99,
         {{"INFO", "[LLHDR] Still HDR night EV[0, -12, 0, -18, 0], hdrscope:0"}}},
        {"low-light HDR, debug under-exposures after ec", hdr,
         [](DizMetadataDecision& m) {
             // The order matters here: the rule adds ec first and then writes the two debug
             // values, so entries 1 and 3 are exactly -7 and -9 while the others hold the ec of 2.
             g_PropEnableFlag = true;
             dizandroid::setProperty("persist.vendor.camera.lowev0", "-7");
             dizandroid::setProperty("persist.vendor.camera.lowev1", "-9");
             m.tempResult.decisionSceneMode = 11;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -18.0f;
             m.parserMetadata.exposureCompensation = 2;
         },
         {2, -7, 2, -9, 2}, -99,
         {{"INFO", "[LLHDR] Still HDR night EV[2, -7, 2, -9, 2], hdrscope:0"}}},
        {"low-light HDR, debug under-exposures unread", hdr,
         [](DizMetadataDecision& m) {
             // The same input without the property flag: the derived -12 and -18 stay and get ec,
             // which gives -10 and -16.
             dizandroid::setProperty("persist.vendor.camera.lowev0", "-7");
             dizandroid::setProperty("persist.vendor.camera.lowev1", "-9");
             m.tempResult.decisionSceneMode = 11;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -18.0f;
             m.parserMetadata.exposureCompensation = 2;
         },
         {2, -10, 2, -16, 2}, -99},
        {"bokeh low-light HDR, debug under-exposures before ec", hdr,
         [](DizMetadataDecision& m) {
             // In the bokeh scene the debug values go in before ec, so -7 and -9 end as -5 and -7.
             // The log lines still show -7 and -9, because they are written before ec is added.
             g_PropEnableFlag = true;
             dizandroid::setProperty("persist.vendor.camera.lowev0", "-7");
             dizandroid::setProperty("persist.vendor.camera.lowev1", "-9");
             m.tempResult.decisionSceneMode = 13;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -18.0f;
             m.parserMetadata.exposureCompensation = 2;
         },
         {2, -5, 2, -7, 2}, -99, each("INFO", "[BokehLLHDR] Still HDR night EV", {0, -7, 0, -9, 0})},
        {"front low-light HDR, debug under-exposures before ec", hdr,
         [](DizMetadataDecision& m) {
             // The front camera uses the bokeh order and not the rear one. The list is the same as
             // in the row above, but the lines are logged as verbose and with another prefix.
             g_PropEnableFlag = true;
             dizandroid::setProperty("persist.vendor.camera.lowev0", "-7");
             dizandroid::setProperty("persist.vendor.camera.lowev1", "-9");
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 11;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -18.0f;
             m.parserMetadata.exposureCompensation = 2;
         },
         {2, -5, 2, -7, 2}, -99, each("VERBOSE", "[LLHDR] Still HDR night EV", {0, -7, 0, -9, 0})},
        {"low-light HDR, night EV -8 (rear)", hdr,
         [](DizMetadataDecision& m) {
             // At -8 the rear rule already uses the offset: -8 + 6 = -2. The bokeh scene and the
             // front camera halve the same value and get -4.
             m.tempResult.decisionSceneMode = 11;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -8.0f;
         },
         {0, -2, 0, -8, 0}, -99},
        {"bokeh low-light HDR, night EV -8", hdr,
         [](DizMetadataDecision& m) {
             // Without ec the lines before and after it hold the same numbers. The row thus pins
             // both sets, each with its own level and prefix.
             m.tempResult.decisionSceneMode = 13;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -8.0f;
         },
         {0, -4, 0, -8, 0}, -99,
         cat(each("INFO", "[BokehLLHDR] Still HDR night EV", {0, -4, 0, -8, 0}),
             each("DEBUG", "[BokehHDR] Still HDR EV FINAL", {0, -4, 0, -8, 0}))},
        {"bokeh low-light HDR over a filled list: all five entries written", hdr,
         [this](DizMetadataDecision& m) {
             // The list starts at 7 here and not at 0, so the zeros in entries 0, 2 and 4 prove
             // that the rule writes them and does not rely on a cleared list.
             for (int& e : ev) e = 7;
             m.tempResult.decisionSceneMode = 13;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -5.0f;  // above -8: entry 1 is half of it, truncated
         },
         {0, -2, 0, -5, 0}, -99, each("INFO", "[BokehLLHDR] Still HDR night EV", {0, -2, 0, -5, 0})},
        {"bokeh low-light HDR, night EV -10: entry 1 is 6 above it", hdr,
         [](DizMetadataDecision& m) {
             // Below -8 the bokeh rule changes from halving to the offset: -10 + 6 = -4, where
             // half would be -5.
             m.tempResult.decisionSceneMode = 13;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -10.0f;
         },
         {0, -4, 0, -10, 0}, -99, each("INFO", "[BokehLLHDR] Still HDR night EV", {0, -4, 0, -10, 0})},
        {"bokeh low-light HDR, narrow dynamic range: the forced list", hdr,
         [](DizMetadataDecision& m) {
             // Mode 2 with this mild night EV brings the forced list. The same -5 without mode 2
             // gives 0, -2, 0, -5, 0 in the filled-list row above.
             m.tempResult.decisionSceneMode = 13;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.isHDRmode = 2;
             m.parserMetadata.nightEVMinus = -5.0f;
         },
         {0, -3, 0, -6, 0}, -99,
         cat({{"VERBOSE", kForced}}, each("INFO", "[BokehLLHDR] Still HDR night EV", {0, -3, 0, -6, 0}))},
        {"low-light HDR with ADRC", hdr,
         [](DizMetadataDecision& m) {
             // With ADRC on, the frames that are otherwise 0 become 2, although ec is 0. The
             // deeper entry is limited to -22 here, and entry 1 is half of that, -11.
             gDizPd.tuning.sEnableLlHdrAdrc = 1;
             gDizPd.parse.sFwkLuxIdx = 300;
             m.tempResult.decisionSceneMode = 11;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.hdrScope = 30;
             m.parserMetadata.nightEVMinus = -30.0f;
         },
         {2, -11, 2, -22, 2}, -99,
         {{"VERBOSE", "[LLHDR] clampRatio:0.875000, hdr scope :30, ev:[2, -11, 2, -22, 2]"},
          {"INFO", "[LLHDR] Still HDR night EV[2, -11, 2, -22, 2], hdrscope:30"}}},
        {"turbo raw 48, limiter off, 8 frames: no ec", hdr,
         [](DizMetadataDecision& m) {
             // Fixed values at entries 3 and 4. The ec of 4 is kept out of the eight frames and
             // shows only in entry 19, so code that reads the last entry still finds it.
             m.tempResult.decisionSceneMode = 34;
             m.finalResult.decisionFeatureType = 48;
             m.finalResult.multiFrameCount = 8;
             m.parserMetadata.exposureCompensation = 4;
         },
         {0, 0, 0, -38, -19, 0, 0, 0}, 4,
         each("INFO", "[TURBO HDR] Still HDR EV", {0, 0, 0, -38, -19, 0, 0, 0})},
        {"2-DOL with AIS state 7: hdrEVMinus after the ZSL frames", hdr,
         [](DizMetadataDecision& m) {
             // The first 4 entries belong to the ZSL frames and stay 0. The remaining 6 - 4 = 2
             // frames both take hdrEVMinus.
             m.tempResult.decisionSceneMode = 34;
             m.tempResult.aisState = 7;
             m.finalResult.decisionFeatureType = 50;
             m.finalResult.multiFrameCount = 6;
             m.finalResult.turboRawZslFrameCount = 4;
             m.parserMetadata.hdrEVMinus = -21.0f;
         },
         {0, 0, 0, 0, -21, -21}, -99,
         each("INFO", "[TURBO HDR] Still HDR EV", {0, 0, 0, 0, -21, -21})},
        {"turbo raw 48, limiter off, portrait capture mode 2: the dynamic list", hdr,
         [](DizMetadataDecision& m) {
             // Capture mode 2 turns the same type away from the fixed -38 and -19. After 5 ZSL
             // zeros come three frames: hdrEVMinus, half of it, and 0.
             m.inputParam.captureMode = 2;
             m.tempResult.decisionSceneMode = 34;
             m.finalResult.decisionFeatureType = 48;
             m.finalResult.multiFrameCount = 8;
             m.finalResult.turboRawZslFrameCount = 5;
             m.parserMetadata.hdrEVMinus = -20.0f;
         },
         {0, 0, 0, 0, 0, -20, -10, 0}, -99},
        {"the AEC's five entries for 9 frames", hdr,
         [](DizMetadataDecision& m) {
             // The AEC supplies five entries only. With 9 frames, entries 5 to 8 must stay as they
             // were, and the log has lines for the five entries only.
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 9;
             m.parserMetadata.aecHdrDecisionValid = 1;
             m.parserMetadata.aecHdrEnable = 1;
             for (int i = 0; i < 5; ++i) m.parserMetadata.aecHdrEvList[i] = -6 * i;
         },
         {0, -6, -12, -18, -24, 0, 0, 0, 0}, 0,
         each("INFO", "[HDR] Still HDR EV", {0, -6, -12, -18, -24})},
        {"the AEC's entries in the HDR scene mode without the AEC's HDR", hdr, aecInSceneMode(18, 0),
         {4, -8, 6, 0}, 0, each("INFO", "[HDR] Still HDR EV", {4, -8, 6})},
        {"scene mode 19 without the AEC's HDR: the list stays, plus ec", hdr, aecInSceneMode(19, 1), {1, 1, 1, 0}, 1},
        {"scene 1 without the AEC's decision, 5 frames: the list stays, plus ec", hdr,
         [](DizMetadataDecision& m) {
             // With 5 frames and no AEC decision the rule writes no values of its own. The -12 and
             // 6 set below must not show up, only the ec.
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.hdrEVMinus = -12.0f;
             m.parserMetadata.hdrEVPlus = 6.0f;
             m.parserMetadata.exposureCompensation = 2;
         },
         {2, 2, 2, 2, 2, 0}, 2},
        {"super RAW: the fixed list plus ec", common,
         [](DizMetadataDecision& m) {
             // Without ec the list is 6, 6, 0, 0, -6, -6. The ec of 1 shifts the six frames, and
             // entry 6 stays clear.
             m.tempResult.decisionSceneMode = 25;
             m.finalResult.multiFrameCount = 6;
             m.parserMetadata.exposureCompensation = 1;
         },
         {7, 7, 1, 1, -5, -5, 0}, -99,
         each("INFO", "[SUPERRAW] Still EV", {7, 7, 1, 1, -5, -5})},
        {"bokeh neon without the AEC's decision", hdr,
         [](DizMetadataDecision& m) {
             // Without ec this is 0, -12, 0, -18, 0. The prep sets no night EV, so these values
             // come from the rule itself.
             m.tempResult.decisionSceneMode = 13;
             m.inputParam.neonEnable = 1;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.exposureCompensation = 2;
         },
         {2, -10, 2, -16, 2, 0}, -99},
        {"bokeh neon: the AEC's list, half ec, clamps, then ec", hdr,
         [](DizMetadataDecision& m) {
             // The odd negative ec shows how the half is taken: toward zero, -2 and not -3. The
             // exp_table lines hold the list after this half and before the bounds. The full ec is
             // added last, for example -20 - 5 = -25 for entry 1.
             m.tempResult.decisionSceneMode = 13;
             m.inputParam.neonEnable = 1;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.aecHdrDecisionValid = 1;
             const int aec[5] = {1, -30, 4, -2, -7};
             for (int i = 0; i < 5; ++i) m.parserMetadata.aecHdrEvList[i] = aec[i];
             m.parserMetadata.exposureCompensation = -5;
         },
         // -5 / 2 is -2; entry 1 -32 raised to -20, entry 3 -4 lowered to -6; no entry 19
         {-6, -25, -3, -11, -14, 0}, 0,
         cat(each("INFO", "exp_table", {-1, -32, 2, -4, -9}, ": "),
             each("DEBUG", "[BokehHDR] Still HDR EV FINAL", {-6, -25, -3, -11, -14}))},
        {"bokeh neon, 3 frames: all five AEC entries, the other bounds, ec on three", hdr,
         [](DizMetadataDecision& m) {
             // Half of ec, here 2, goes to all five AEC entries, but the full ec of 4 goes only to
             // the three frames. Entry 1 ends at -3 + 4 = 1, while entry 3 stops at its bound of
             // -27 and entry 4 at 9 + 2 = 11.
             m.tempResult.decisionSceneMode = 13;
             m.inputParam.neonEnable = 1;
             m.finalResult.multiFrameCount = 3;
             m.parserMetadata.aecHdrDecisionValid = 1;
             const int aec[5] = {0, -4, 5, -30, 9};
             for (int i = 0; i < 5; ++i) m.parserMetadata.aecHdrEvList[i] = aec[i];
             m.parserMetadata.exposureCompensation = 4;
         },
         // entry 1 -2 lowered to -3, entry 3 -28 raised to -27
         {6, 1, 11, -27, 11, 0}, 0,
         cat(each("INFO", "exp_table", {2, -2, 7, -28, 11}, ": "),
             each("DEBUG", "[BokehHDR] Still HDR EV FINAL", {6, 1, 11}))},
        {"mdHdr with a face", hdr,
         [](DizMetadataDecision& m) {
             // With a face the first entry is -24 before ec, deeper than in the two rows without
             // one. The other frames carry ec alone.
             m.tempResult.decisionSceneMode = 30;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.faceCnt = 1;
             m.parserMetadata.exposureCompensation = 2;
         },
         {-22, 2, 2, 2, 2, 0}, -99},
        {"mdHdr, narrow scope, luma 300", hdr,
         [](DizMetadataDecision& m) {
             // Scope 3 is on the narrow side, where luma decides: 300 gives -12. A later test adds
             // 280, also -12, and 325, which gives -10.
             m.tempResult.decisionSceneMode = 30;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.hdrScope = 3;
             m.parserMetadata.lumaIndex = 300.0f;
         },
         {-12, 0, 0, 0, 0}, -99},
        {"mdHdr, wide scope", hdr,
         [](DizMetadataDecision& m) {
             // Scope 4 is already on the wide side and gives -14.
             m.tempResult.decisionSceneMode = 30;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.hdrScope = 4;
             m.parserMetadata.lumaIndex = 200.0f;
         },
         {-14, 0, 0, 0, 0}, -99},
        {"MFNR HDR", hdr,
         [](DizMetadataDecision& m) {
             // Both values lose their fraction before ec is added: -12.7 becomes -12 and then -11,
             // and 6.9 becomes 6 and then 7.
             m.tempResult.decisionSceneMode = 23;
             m.finalResult.multiFrameCount = 3;
             m.parserMetadata.hdrEVMinus = -12.7f;
             m.parserMetadata.hdrEVPlus = 6.9f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {1, -11, 7, 0}, -99,
         cat(each("INFO", "[MFNRHDR] Still HDR EV FINAL", {1, -11, 7}), {{"DEBUG", "[MFNRHDR] Still HDR EV[1, -11, 7]"}})},
        {"MFNR HDR of four frames: entry 3 keeps its value, plus ec", hdr,
         [this](DizMetadataDecision& m) {
             // The rule writes three entries but adds ec to each of the four frames. The preset 5
             // therefore survives and ends as 6.
             ev[3] = 5;
             m.tempResult.decisionSceneMode = 23;
             m.finalResult.multiFrameCount = 4;
             m.parserMetadata.hdrEVMinus = -12.7f;
             m.parserMetadata.hdrEVPlus = 6.9f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {1, -11, 7, 6, 0}, -99},
        {"MFNR couple HDR: the couple EV when negative", hdr,
         [](DizMetadataDecision& m) {
             // A negative couple EV wins over the night EV, which is set as well to show this.
             // -9.5 is cut to -9, and ec makes it -8.
             m.tempResult.decisionSceneMode = 22;
             m.finalResult.multiFrameCount = 2;
             m.parserMetadata.couple_hdr_EV_Minus = -9.5f;
             m.parserMetadata.nightEVMinus = -14.6f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {1, -8, 0}, -99,
         cat(each("DEBUG", "[MFNRCHDR] Still HDR EV FINAL", {1, -8}), {{"INFO", "[MFNRCHDR] Still HDR EV[1, -8]"}})},
        {"MFNR couple HDR: else the night EV", hdr,
         [](DizMetadataDecision& m) {
             // The couple EV keeps its default here, so the night EV is used: -14.6 is cut to -14,
             // and ec makes it -13.
             m.tempResult.decisionSceneMode = 22;
             m.finalResult.multiFrameCount = 2;
             m.parserMetadata.nightEVMinus = -14.6f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {1, -13, 0}, -99},
        {"front single-portrait HDR, 5 frames", hdr,
         [](DizMetadataDecision& m) {
             // With 5 frames the under-exposed frame is the first. The log shows it as -32, before
             // ec, and the list as -31.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 27;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.isHDRmode = 1;
             m.parserMetadata.nightEVMinus = -40.0f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-31, 1, 1, 1, 1, 0}, 1,
         each("VERBOSE", "[SINGLE PORTRAIT HDR] Still HDR EV", {-32, 0, 0, 0, 0})},
        {"front neon with the single-portrait list, 2 frames", hdr,
         [](DizMetadataDecision& m) {
             // With only 2 frames the under-exposure moves from entry 0 to entry 1. The tuning
             // flag is what gives the neon scene this form; the next row shows its list without
             // the flag.
             gDizPd.tuning.sChdrForNeonEnable = true;
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 28;
             m.finalResult.multiFrameCount = 2;
             m.parserMetadata.nightEVMinus = -30.0f;
         },
         {0, -24, 0}, 0},
        {"front neon low-light: -12 for a deep night EV", hdr,
         [](DizMetadataDecision& m) {
             // Before ec the list is 0, -12, 0, -20, 0, as logged. Entry 1 is not the night EV +
             // 6, which would be -14.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 28;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -20.0f;
             m.parserMetadata.exposureCompensation = 2;
         },
         {2, -10, 2, -18, 2, 0}, 2,
         each("VERBOSE", "[LLHDR] Still HDR night EV", {0, -12, 0, -20, 0})},
        {"front low-light HDR, night EV -8: half of it", hdr,
         [](DizMetadataDecision& m) {
             // Compare the rear camera, which makes -2 of the same night EV by adding 6. The front
             // camera takes half, -4.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 11;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.nightEVMinus = -8.0f;
         },
         {0, -4, 0, -8, 0}, -99},
        {"front turbo raw, 8 frames: no ec", hdr,
         [](DizMetadataDecision& m) {
             // The front camera has its own fixed values, -32 and -16, where the rear one uses -38
             // and -19. Again ec appears in the last entry only.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 34;
             m.finalResult.multiFrameCount = 8;
             m.parserMetadata.exposureCompensation = 4;
         },
         {0, 0, 0, -32, -16, 0, 0, 0}, 4,
         each("INFO", "[TURBO HDR] Still HDR EV", {0, 0, 0, -32, -16, 0, 0, 0})},
        {"front turbo raw, capture mode 3: the dynamic list", hdr,
         [](DizMetadataDecision& m) {
             // Three ZSL zeros, then three frames. Half of -13 is cut to -6, so an odd value shows
             // the direction of the cut.
             m.inputParam.cameraId = 1;
             m.inputParam.captureMode = 3;
             m.tempResult.decisionSceneMode = 34;
             m.finalResult.multiFrameCount = 6;
             m.finalResult.turboRawZslFrameCount = 3;
             m.parserMetadata.hdrEVMinus = -13.0f;
         },
         {0, 0, 0, -13, -6, 0, 0}, -99},
        {"front ultra HDR, 5 frames", hdr,
         [](DizMetadataDecision& m) {
             // hdrEVPlus 0.5 becomes 1 in entry 4 and not 0. The strong ec takes entry 3 to -50,
             // which the lower bound lifts to -42, while the other frames stay above that bound.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 33;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.hdrEVMinus = -20.0f;
             m.parserMetadata.hdrEVPlus = 0.5f;
             m.parserMetadata.exposureCompensation = -30;
         },
         // 0, -8, -8, -20, 1, each minus 30, then at least -42
         {-30, -38, -38, -42, -29, 0}, -30},
        {"front HDR, 3 frames", hdr,
         [](DizMetadataDecision& m) {
             // Entry 0 is two thirds of hdrEVMinus: -12 x 2 / 3 = -8. Entry 2 takes the full -12.
             // The log shows the values before ec.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 3;
             m.parserMetadata.hdrEVMinus = -12.0f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-7, 1, -11, 0}, 1,
         each("VERBOSE", "[HDR] Still HDR EV", {-8, 0, -12})},
        {"front HDR, 5 frames", hdr,
         [](DizMetadataDecision& m) {
             // From here the frame count picks the form of the list. Five frames use fixed values,
             // and hdrEVMinus is left unset.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 5;
         },
         {-3, 0, -18, -27, -36, 0}, -99},
        {"front HDR, 6 frames", hdr,
         [](DizMetadataDecision& m) {
             // Six frames go back to hdrEVMinus: two thirds of -9 is -6, then 0, then -9 itself.
             // The remaining frames stay 0.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 6;
             m.parserMetadata.hdrEVMinus = -9.0f;
         },
         {-6, 0, -9, 0, 0, 0, 0}, -99},
        {"front HDR, 8 frames, feature type 30", hdr,
         [](DizMetadataDecision& m) {
             // Type 30 puts the four under-exposed frames first in a row. The next row has another
             // type and keeps a normal frame at entry 1, which moves the rest back by one.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.decisionFeatureType = 30;
             m.finalResult.multiFrameCount = 8;
         },
         {-3, -18, -27, -36, 0, 0, 0, 0, 0}, -99},
        {"front HDR, 8 frames", hdr,
         [](DizMetadataDecision& m) {
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 8;
         },
         {-3, 0, -18, -27, -36, 0, 0, 0, 0}, -99},
        {"front HDR while the picture choice is needed: only ec", hdr,
         [](DizMetadataDecision& m) {
             // This flag makes the rule skip its list, so the -12 is not used. The ec is still
             // added to the frames and left in the last entry.
             gDizPd.rules.sIsNeedPicBest = true;
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 3;
             m.parserMetadata.hdrEVMinus = -12.0f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {1, 1, 1, 0}, 1},
        {"super night SE, equal EVs, 4 frames: entry 4 stays clear", night,
         [](DizMetadataDecision& m) {
             // Equal night EVs are a case of their own: without ec the list is the fixed -24, -12,
             // 0, 0 and is not computed from the -6.
             m.tempResult.decisionSceneMode = 31;
             m.finalResult.decisionFeatureType = 35;
             m.finalResult.multiFrameCount = 4;
             m.parserMetadata.nightEVMinus = -6.0f;
             m.parserMetadata.nightEVZero = -6.0f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-23, -11, 1, 1, 0}, -99},
        // e clamped to [-30, -4]; entry 1 is ec + (e + zero) / 2 toward zero.
        {"super night SE, night EV above -4", night,
         [](DizMetadataDecision& m) {
             // -2 is limited to -4, so entry 0 is 1 - 4 = -3. Entry 1 is 1 + (-4 - 6) / 2 = -4,
             // and the last two are 1 - 6 = -5.
             m.tempResult.decisionSceneMode = 31;
             m.finalResult.decisionFeatureType = 35;
             m.finalResult.multiFrameCount = 4;
             m.parserMetadata.nightEVMinus = -2.0f;
             m.parserMetadata.nightEVZero = -6.0f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-3, -4, -5, -5, 0}, -99},
        {"super night SE, night EV below -30", night,
         [](DizMetadataDecision& m) {
             // -35 is limited to -30: entry 0 is 1 - 30 = -29, and entry 1 is 1 + (-30 - 6) / 2 =
             // -17.
             m.tempResult.decisionSceneMode = 31;
             m.finalResult.decisionFeatureType = 35;
             m.finalResult.multiFrameCount = 4;
             m.parserMetadata.nightEVMinus = -35.0f;
             m.parserMetadata.nightEVZero = -6.0f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-29, -17, -5, -5, 0}, -99},
        {"super night SE, one frame: entry 1 stays clear", night,
         [](DizMetadataDecision& m) {
             // The same EVs as in the four-frame row, but entry 1, which would be -4, must not be
             // written for a single frame.
             m.tempResult.decisionSceneMode = 31;
             m.finalResult.decisionFeatureType = 35;
             m.finalResult.multiFrameCount = 1;
             m.parserMetadata.nightEVMinus = -2.0f;
             m.parserMetadata.nightEVZero = -6.0f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-3, 0}, -99},
        {"super night SE, night EV -13.7", night,
         [](DizMetadataDecision& m) {
             // A fraction shows the cut toward zero: entry 0 is -13 + 1 = -12, and entry 1 is 1 -
             // 9 = -8, from a half sum of about -9.85.
             m.tempResult.decisionSceneMode = 31;
             m.finalResult.decisionFeatureType = 35;
             m.finalResult.multiFrameCount = 4;
             m.parserMetadata.nightEVMinus = -13.7f;
             m.parserMetadata.nightEVZero = -6.0f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-12, -8, -5, -5, 0}, -99,
         each("VERBOSE", "[SN] Still super night se EV", {-12, -8, -5, -5})},
        {"hand-held night of 10 frames: the 8 entries, then ec", night,
         [](DizMetadataDecision& m) {
             // The list has only 8 entries, -32, -16 and six zeros. Frames 8 and 9 lie past its
             // end: nothing is copied there, but ec still reaches them.
             m.tempResult.decisionSceneMode = 15;
             m.finalResult.decisionFeatureType = 10;
             m.finalResult.multiFrameCount = 10;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-31, -15, 1, 1, 1, 1, 1, 1, 1, 1, 0}, -99,
         each("VERBOSE", "[SN] Still super night hand EV", {-31, -15, 1, 1, 1, 1, 1, 1, 1, 1})},
        {"AI night at ISO 3200, 7 frames", night,
         [](DizMetadataDecision& m) {
             // The ISO picks a list of 6 entries, while the frame count says 7. The rule logs the
             // mismatch as an error, writes the 6 it has and leaves entry 6 alone.
             m.tempResult.decisionSceneMode = 18;
             m.finalResult.multiFrameCount = 7;
             m.parserMetadata.currentIso = 3200;
         },
         {0, 0, 0, 0, -12, -24, 0}, -99,
         cat({{"DEBUG", "SuperNight ainight frmCnt currentIso:3200"}, {"ERROR", "[SN] array_size error: 7"}},
             each("VERBOSE", "[SN] Still ai night  EV", {0, 0, 0, 0, -12, -24}))},
        {"AI night at ISO 12800, 10 frames: the ten-entry list plus ec", night,
         [](DizMetadataDecision& m) {
             // Here the list and the frame count agree at ten. The two under-exposed frames come
             // last and get ec like the others: -12 + 1 and -24 + 1.
             m.tempResult.decisionSceneMode = 18;
             m.finalResult.multiFrameCount = 10;
             m.parserMetadata.currentIso = 12800;
             m.parserMetadata.exposureCompensation = 1;
         },
         {1, 1, 1, 1, 1, 1, 1, 1, -11, -23}, -99},
        {"rear night scene 17: ec everywhere", night,
         [](DizMetadataDecision& m) {
             // No frame count is set, yet ec lands in all 20 entries. This scene adds it to the
             // whole list and not per frame.
             m.tempResult.decisionSceneMode = 17;
             m.parserMetadata.exposureCompensation = 2;
         },
         std::vector<int>(20, 2), -99},
        {"a forced count of 25 stays within the list", night,
         [](DizMetadataDecision& m) {
             // The count is larger than the list itself, so copying or adding ec by frame count
             // alone would run past entry 19. The nine tripod values, from -36 to 12 in steps of
             // 6, must be written and the rest stay 0.
             m.tempResult.decisionSceneMode = 15;
             m.finalResult.decisionFeatureType = 9;
             m.finalResult.multiFrameCount = 25;
         },
         {-36, -30, -24, -18, -12, -6, 0, 6, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -99,
         each("VERBOSE", "[SN] Still super night tripod EV", {-36, -30, -24, -18, -12, -6, 0, 6, 12})},        {"common, another scene: ec with a line per entry", common,
         [](DizMetadataDecision& m) { m.parserMetadata.exposureCompensation = -2; }, std::vector<int>(20, -2), -99,
         each("DEBUG", "[COMMON] Still EV", std::vector<int>(20, -2))},
        {"scene 1 without the AEC's decision, 3 frames", hdr,
         [](DizMetadataDecision& m) {
             // Three frames do use the HDR values, each without its fraction: 0, -12, 6. The log
             // line is written before ec, and the list holds the values after it.
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 3;
             m.parserMetadata.hdrEVMinus = -12.4f;
             m.parserMetadata.hdrEVPlus = 6.8f;
             m.parserMetadata.hdrScope = 17;
             m.parserMetadata.exposureCompensation = 2;
         },
         {2, -10, 8, 0}, 2, {{"INFO", "[HDR] Still HDR EV[0, -12, 6], hdrscope:17"}}},
        {"scene 1 without the AEC's decision, 4 frames: the clamps", hdr,
         [](DizMetadataDecision& m) {
             // The bounds are -30 and 8, so -33 and 9.5 both change. The fourth frame repeats the
             // under-exposure, and the log line has a prefix of its own.
             m.tempResult.decisionSceneMode = 1;
             m.finalResult.multiFrameCount = 4;
             m.parserMetadata.hdrEVMinus = -33.0f;
             m.parserMetadata.hdrEVPlus = 9.5f;
             m.parserMetadata.hdrScope = 21;
         },
         {0, -30, 8, -30, 0}, 0, {{"INFO", "[HDRv4.0] Still HDR EV[0, -30, 8, -30], hdrscope:21"}}},
        {"low-light HDR, narrow dynamic range: the forced list", hdr,
         [](DizMetadataDecision& m) {
             // In the rear scene the summary line is logged after ec and shows 1, -2, 1, -5, 1.
             // The forced-list line names the values before it.
             m.tempResult.decisionSceneMode = 11;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.isHDRmode = 2;
             m.parserMetadata.nightEVMinus = -5.0f;
             m.parserMetadata.hdrScope = 9;
             m.parserMetadata.exposureCompensation = 1;
         },
         {1, -2, 1, -5, 1, 0}, -99,
         {{"VERBOSE", kForced}, {"INFO", "[LLHDR] Still HDR night EV[1, -2, 1, -5, 1], hdrscope:9"}}},
        {"bokeh HDR in the HDR scene mode", hdr,
         [](DizMetadataDecision& m) {
             // This rule rounds where others cut: -9.6 becomes -10, as the first log line shows,
             // and ec makes it -9.
             m.tempResult.decisionSceneMode = 12;
             m.finalResult.multiFrameCount = 2;
             m.parserMetadata.isHDRmode = 2;
             m.parserMetadata.hdrEVMinus = -9.6f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {1, -9, 0}, -99,
         cat({{"VERBOSE", "[BokehHDR] Still HDR EV[1] = -10"}}, each("DEBUG", "[BokehHDR] Still HDR EV FINAL", {1, -9}))},
        {"star mode: ec for each frame", night,
         [](DizMetadataDecision& m) {
             // There is no list of its own here: the three frames take ec, and entry 3 stays
             // clear.
             m.tempResult.decisionSceneMode = 29;
             m.finalResult.multiFrameCount = 3;
             m.parserMetadata.exposureCompensation = -1;
         },
         {-1, -1, -1, 0}, -99, each("INFO", "[SM] Still star mode EV", {-1, -1, -1})},
        {"professional night mode", night,
         [](DizMetadataDecision& m) {
             // Without ec the professional list is -24 and then four times -12. The same type
             // without this mode uses the hand-held list instead.
             m.tempResult.decisionSceneMode = 15;
             m.finalResult.decisionFeatureType = 10;
             m.finalResult.multiFrameCount = 5;
             m.parserMetadata.isNightProMode = 1;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-23, -11, -11, -11, -11, 0}, -99,
         each("VERBOSE", "[SN] Still super night v3.0 professional mode EV", {-23, -11, -11, -11, -11})},
        {"hand-held night, debug 1: the exposure list", night,
         [](DizMetadataDecision& m) {
             // The debug list is -24, four times -12, and then 0 for the sixth frame. The flag has
             // to be set, or the property is not read.
             g_PropEnableFlag = true;
             dizandroid::setProperty("persist.vendor.camera.supernight.debug", "1");
             m.tempResult.decisionSceneMode = 15;
             m.finalResult.decisionFeatureType = 10;
             m.finalResult.multiFrameCount = 6;
         },
         {-24, -12, -12, -12, -12, 0, 0}, -99, each("VERBOSE", "[SN] Still super night v3.0 EV", {-24, -12, -12, -12, -12, 0})},
        {"hand-held night, debug 2: the training list", night,
         [](DizMetadataDecision& m) {
             // Debug 2 leaves the frames without any under-exposure, so only the ec of 2 remains.
             g_PropEnableFlag = true;
             dizandroid::setProperty("persist.vendor.camera.supernight.debug", "2");
             m.tempResult.decisionSceneMode = 15;
             m.finalResult.decisionFeatureType = 11;
             m.finalResult.multiFrameCount = 4;
             m.parserMetadata.exposureCompensation = 2;
         },
         {2, 2, 2, 2, 0}, -99, each("VERBOSE", "[SN] Still super night v3.0 training mode EV", {2, 2, 2, 2})},
        {"portrait night above lux 350: the low-light list, no ec", night,
         [](DizMetadataDecision& m) {
             // The low-light list ignores ec, so the 3 must not show. Each log line also carries
             // the lux, which is what the tail argument adds.
             m.tempResult.decisionSceneMode = 15;
             m.finalResult.decisionFeatureType = 21;
             m.finalResult.multiFrameCount = 8;
             m.parserMetadata.aecLux = 400.0f;
             m.parserMetadata.exposureCompensation = 3;
         },
         {-24, -12, 0, 0, 0, 0, 0, 0, 0}, -99,
         each("VERBOSE", "[SN] Still portrait night EV", {-24, -12, 0, 0, 0, 0, 0, 0}, " = ", ", aecLux:400.000000")},
        {"night HDR, 3 frames", night,
         [](DizMetadataDecision& m) {
             // Both superNight fields are needed for the HDR list at night. Without ec it is -8,
             // 0, -12, the form of the front camera's three-frame HDR.
             m.tempResult.decisionSceneMode = 15;
             m.finalResult.multiFrameCount = 3;
             m.superNight.superNightMode = 1;
             m.superNight.superNightLowLightHdr = 1;
             m.parserMetadata.hdrEVMinus = -12.0f;
             m.parserMetadata.exposureCompensation = 1;
         },
         {-7, 1, -11, 0}, -99, each("VERBOSE", "[HDR] Still HDR EV", {-7, 1, -11})},
    };
    for (const Row& r : rows) {
        // The framework has already run SetUp once, so each pass closes that round before opening
        // a new one. After the last row the framework's own TearDown closes the final round.
        TearDown();
        SetUp();
        r.prep(md);
        std::unique_ptr<DizMultiFeature> rule(r.make());
        // 20 is the size of ev and not the number of frames. The rule takes the frame count from
        // md, so it has to respect both limits.
        rule->aeConfigDecision(ev, 20, md);
        // Compares only as many entries as the row lists; entries past them go unchecked unless
        // the row names entry 19.
        EXPECT_EQ(list(static_cast<int>(r.list.size())), r.list) << r.what;
        if (r.entry19 != -99) EXPECT_EQ(ev[19], r.entry19) << r.what;
        // Taken after the call and with no earlier take in this pass, so it can also hold lines
        // logged during the setup or the prep.
        const std::vector<LogLine> lines = log->take();
        for (const Line& l : r.lines) EXPECT_EQ(linesAt(lines, l.level, l.text), 1u) << r.what << ": " << l.text;
    }
}

// The lists of the motion-detection ultra HDR (types 45 and 47), the turbo-raw lists of types 48,
// 49 and 50 with the turbo-raw HDR flag, the night-HDR type 30 list with its stored clamp, the
// low-light lists at their bounds, the bokeh HDR lists, the night lists and the hybrid raw list.
TEST_F(MultiFrame, UltraHdrTurboRawLowLightAndNightLists) {
    struct Row {
        const char* what;
        std::function<DizMultiFeature*()> make;
        Prep prep;
        std::vector<int> list;
        // The loop sets the flag to 1 before the call, so a 0 afterwards can only mean that the
        // rule cleared it.
        int flag;         // sIsTurboRawHDRScene after (set to 1 before); -1: not checked
        // For rules that store their limited value back into the metadata. A row cannot expect 0
        // here, because 0 turns the check off.
        float nightEv;    // nightEVMinus after; 0: not checked
    };
    auto common = [] { return new DizMultiFeatureCommon(); };
    auto hdr = [] { return new DizMultiFeatureHdr(); };
    // Ultra HDR at hdrEVMinus -20 (x = -20 + 12 = -8) and hdrEVPlus 6.
    auto ultra = [](int type, int frames) -> Prep {
        // Type 45 puts four normal frames before the HDR part, and type 47 starts with the HDR
        // part at entry 0. In both, 9 frames instead of 8 add a -12 just before the closing 6.
        return [=](DizMetadataDecision& m) {
            m.tempResult.decisionSceneMode = 33;
            m.finalResult.decisionFeatureType = type;
            m.finalResult.multiFrameCount = frames;
            m.parserMetadata.hdrEVMinus = -20.0f;
            m.parserMetadata.hdrEVPlus = 6.0f;
        };
    };
    // Turbo raw at hdrEVMinus -20 (half -10).
    auto turbo = [](int type, int frames, int zsl, int ais = 0) -> Prep {
        // The limiter is on so that the list is computed from hdrEVMinus and not taken from the
        // fixed one. The frames after the ZSL ones decide the rest: 9 - 6 = 3 gives -20, -10, 0,
        // and 7 - 6 = 1 gives a single 0 and clears the flag.
        return [=](DizMetadataDecision& m) {
            gDizPd.parse.sTurboRawNightLimiter = true;
            m.tempResult.decisionSceneMode = 34;
            m.tempResult.aisState = ais;
            m.finalResult.decisionFeatureType = type;
            m.finalResult.multiFrameCount = frames;
            m.finalResult.turboRawZslFrameCount = zsl;
            m.parserMetadata.hdrEVMinus = -20.0f;
        };
    };
    auto type30 = [](int hdrMode, float nightEv) -> Prep {
        // The rule limits the night EV to the range -20 to -8 and stores the result. -25 becomes
        // -20, and -5 becomes -8. Without the HDR mode the result is -8 whatever the input.
        return [=](DizMetadataDecision& m) {
            m.tempResult.decisionSceneMode = 1;
            m.finalResult.decisionFeatureType = 30;
            m.finalResult.multiFrameCount = 5;
            m.parserMetadata.isHDRmode = hdrMode;
            m.parserMetadata.nightEVMinus = nightEv;
        };
    };
    auto adrc = [](int faces, int scope, float faceLuma, int lux, float nightEv) -> Prep {
        // The factor r named at the rows scales the night EV. For the first one -26 x 0.85 is
        // about -22, and half of it, -11, goes to entry 1. These rows also expect nightEVMinus to
        // be unchanged, as the scaled value is not stored.
        return [=](DizMetadataDecision& m) {
            gDizPd.tuning.sEnableLlHdrAdrc = 1;
            gDizPd.parse.sFwkLuxIdx = lux;
            m.tempResult.decisionSceneMode = 11;
            m.finalResult.multiFrameCount = 5;
            m.parserMetadata.faceCnt = faces;
            m.parserMetadata.hdrScope = scope;
            m.parserMetadata.faceLumaRatio = faceLuma;
            m.parserMetadata.nightEVMinus = nightEv;
        };
    };
    auto lowLight = [](int scene, float nightEv) -> Prep {
        // Serves the rear scene 11 and the bokeh scene 13 between their bounds. -7 / 2 is cut to
        // -3. In the bokeh scene -20 x 0.67 is cut to -13, where adding 6 would give -14.
        return [=](DizMetadataDecision& m) {
            m.tempResult.decisionSceneMode = scene;
            m.finalResult.multiFrameCount = 5;
            m.parserMetadata.nightEVMinus = nightEv;
        };
    };
    auto mdHdr = [](float luma) -> Prep {
        // The scope is held at 3, so the luma is the only thing that changes between the rows.
        return [=](DizMetadataDecision& m) {
            m.tempResult.decisionSceneMode = 30;
            m.finalResult.multiFrameCount = 5;
            m.parserMetadata.hdrScope = 3;
            m.parserMetadata.lumaIndex = luma;
        };
    };
    auto night = [] { return new DizMultiFeatureNight(); };
    auto nightRow = [](int scene, int type, int frames, int ec) -> Prep {
        // The common base of the night preps. The helpers below copy this lambda, run it first and
        // then set what is special to them.
        return [=](DizMetadataDecision& m) {
            m.tempResult.decisionSceneMode = scene;
            m.finalResult.decisionFeatureType = type;
            m.finalResult.multiFrameCount = frames;
            m.parserMetadata.exposureCompensation = ec;
        };
    };
    // The front camera's night: type 13, 3 frames, ec 2.
    auto frontNight = [nightRow](int mode, int superNightMode) -> Prep {
        // A capture mode of 5 and a super-night mode of 1 are tried one at a time. Either way the
        // three frames hold only the ec of 2.
        return [=](DizMetadataDecision& m) {
            nightRow(15, 13, 3, 2)(m);
            m.inputParam.cameraId = 1;
            m.inputParam.captureMode = mode;
            m.superNight.superNightMode = superNightMode;
        };
    };
    auto aiNight = [nightRow](int frames, int iso) -> Prep {
        // The frame counts passed with each ISO, 8 at 6400 and 10 at 11520, match the lengths of
        // the lists chosen there, so the whole list is written.
        return [=](DizMetadataDecision& m) {
            nightRow(18, 0, frames, 0)(m);
            m.parserMetadata.currentIso = iso;
        };
    };
    // Night HDR at hdrEVMinus -12: h = (int)(-24 / 3) = -8.
    auto nightHdr = [](int type, int frames, int lowLightHdr) -> Prep {
        // With type 30 the frame count picks the form: six frames use -8 and -12, and eight frames
        // the fixed -3, -18, -27, -36. With lowLightHdr at 0 the list is left alone.
        return [=](DizMetadataDecision& m) {
            m.tempResult.decisionSceneMode = 15;
            m.finalResult.decisionFeatureType = type;
            m.finalResult.multiFrameCount = frames;
            m.superNight.superNightMode = 1;
            m.superNight.superNightLowLightHdr = lowLightHdr;
            m.parserMetadata.hdrEVMinus = -12.0f;
        };
    };
    const std::vector<Row> rows = {
        {"ultra HDR type 45, 8 frames", hdr, ultra(45, 8), {0, 0, 0, 0, -8, -8, -20, 6, 0}, -1, 0.0f},
        {"ultra HDR type 45, 9 frames", hdr, ultra(45, 9), {0, 0, 0, 0, -8, -8, -20, -12, 6, 0}, -1, 0.0f},
        {"ultra HDR type 47, 8 frames", hdr, ultra(47, 8), {-8, -8, -20, 6, 0, 0, 0, 0, 0}, -1, 0.0f},
        {"ultra HDR type 47, 9 frames", hdr, ultra(47, 9), {-8, -8, -20, -12, 6, 0, 0, 0, 0, 0}, -1, 0.0f},
        {"turbo raw 48, three after six ZSL frames", hdr, turbo(48, 9, 6), {0, 0, 0, 0, 0, 0, -20, -10, 0}, 1, 0.0f},
        {"turbo raw 48, one after six ZSL frames: no HDR", hdr, turbo(48, 7, 6), {0, 0, 0, 0, 0, 0, 0}, 0, 0.0f},
        {"turbo raw 49, 8 frames", hdr, turbo(49, 8, 0), {0, 0, 0, -20, -10, 0, 0, 0}, 1, 0.0f},
        {"turbo raw 49, 6 frames", hdr, turbo(49, 6, 0), {0, 0, -20, -10, 0, 0}, 1, 0.0f},
        {"turbo raw 49 staggered, limiter off, 8 frames: the fixed list", hdr,
         [turbo](DizMetadataDecision& m) {
             // The shared prep has to run first, because it turns the limiter on and the next
             // statement turns it off again. With the staggered state the fixed -38 and -19 come
             // back, and the flag is cleared.
             turbo(49, 8, 0)(m);
             gDizPd.parse.sTurboRawNightLimiter = false;
             gDizPd.parse.g_DolIsStaggerState = 1;
         },
         {0, 0, 0, -38, -19, 0, 0, 0, 0}, 0, 0.0f},
        {"2-DOL, AIS state 7", hdr, turbo(50, 6, 4, 7), {0, 0, 0, 0, -20, -20, 0}, 1, 0.0f},
        {"2-DOL, AIS state 6: zeros", hdr, turbo(50, 6, 4, 6), {0, 0, 0, 0, 0, 0}, 0, 0.0f},
        {"type 30, night EV -25 clamped to -20", hdr, type30(1, -25.0f), {-20, 0, 0, 0, 0}, -1, -20.0f},
        {"type 30, night EV -5 raised to -8", hdr, type30(1, -5.0f), {-8, 0, 0, 0, 0}, -1, -8.0f},
        {"type 30 without the HDR mode: -8", hdr, type30(0, -25.0f), {-8, 0, 0, 0, 0}, -1, -8.0f},
        // Low-light HDR with ADRC: a face at scope 10 (r = 0.75 / 3 + 0.9 x 2 / 3 = 0.85) and face
        // luma 0.8; a face at scope 30 (r = 1) and luma 0.95; no face at lux 240 and scope 5
        // (r = 0.5), where the second under-exposure stays at most -8.
        {"ADRC, a face at scope 10", hdr, adrc(1, 10, 0.8f, 300, -26.0f), {1, -11, 1, -22, 1}, -1, -26.0f},
        {"ADRC, a face at scope 30, luma 0.95", hdr, adrc(1, 30, 0.95f, 300, -20.0f), {0, -10, 0, -20, 0}, -1, -20.0f},
        {"ADRC, no face at lux 240, scope 5", hdr, adrc(0, 5, 0.0f, 240, -10.0f), {2, -4, 2, -8, 2}, -1, -10.0f},
        {"low-light HDR, night EV -7: half of it", hdr, lowLight(11, -7.0f), {0, -3, 0, -7, 0}, -1, 0.0f},
        {"bokeh low-light HDR, night EV -20: (int)(-20 x 0.67)", hdr, lowLight(13, -20.0f), {0, -13, 0, -20, 0}, -1, 0.0f},
        {"bokeh HDR in the HDR scene mode, hdrEVMinus -6", hdr,
         [](DizMetadataDecision& m) {
             // A value without a fraction passes through unchanged, so entry 1 is -6 itself.
             m.tempResult.decisionSceneMode = 12;
             m.finalResult.multiFrameCount = 2;
             m.parserMetadata.isHDRmode = 2;
             m.parserMetadata.hdrEVMinus = -6.0f;
         },
         {0, -6, 0}, -1, 0.0f},
        {"mdHdr, narrow scope, luma 280", hdr, mdHdr(280.0f), {-12, 0, 0, 0, 0}, -1, 0.0f},
        {"mdHdr, narrow scope, luma 325", hdr, mdHdr(325.0f), {-10, 0, 0, 0, 0}, -1, 0.0f},
        {"front single-portrait HDR, night EV -40 clamped to -32", hdr,
         [](DizMetadataDecision& m) {
             // The limited night EV goes into entry 1 and is also stored back, so the row checks
             // the list and the metadata.
             m.inputParam.cameraId = 1;
             m.tempResult.decisionSceneMode = 27;
             m.finalResult.multiFrameCount = 2;
             m.parserMetadata.isHDRmode = 1;
             m.parserMetadata.nightEVMinus = -40.0f;
         },
         {0, -32, 0}, -1, -32.0f},
        {"front ultra HDR, 6 frames", hdr,
         [ultra](DizMetadataDecision& m) {
             // Takes the rear row's input and changes only the camera. The result is built the
             // same way: -20 + 12 = -8 twice, then -20, -12 and 6.
             ultra(0, 6)(m);
             m.inputParam.cameraId = 1;
         },
         {0, -8, -8, -20, -12, 6, 0}, -1, 0.0f},
        // Night lists: the front camera in capture mode 5 or with the super-night mode; the tripod
        // list in scene 16 plus ec; the hand-held list's last entries outside scene 15 also in
        // the professional mode; the night HDR lists of type 30; AI night at its ISO bounds.
        {"front night in capture mode 5, type 13: ec", night, frontNight(5, 0), {2, 2, 2, 0}, -1, 0.0f},
        {"front night with the super-night mode 1", night, frontNight(0, 1), {2, 2, 2, 0}, -1, 0.0f},
        {"tripod in scene 16, ec 1", night, nightRow(16, 9, 9, 1), {-35, -29, -23, -17, -11, -5, 1, 7, 13, 0}, -1, 0.0f},
        {"hand-held, 5 frames: the last five", night, nightRow(15, 10, 5, 1), {1, 1, 1, 1, 1, 0}, -1, 0.0f},
        {"professional mode outside scene 15: the hand-held list", night,
         [nightRow](DizMetadataDecision& m) {
             // The professional flag alone is not enough: in scene 31 the rule keeps the hand-held
             // -32 and -16 and does not use the professional list.
             nightRow(31, 10, 8, 0)(m);
             m.parserMetadata.isNightProMode = 1;
         },
         {-32, -16, 0, 0, 0, 0, 0, 0, 0}, -1, 0.0f},
        {"night HDR type 30, 6 frames", night, nightHdr(30, 6, 1), {-8, -12, 0, 0, 0, 0, 0}, -1, 0.0f},
        {"night HDR type 30, 8 frames", night, nightHdr(30, 8, 1), {-3, -18, -27, -36, 0, 0, 0, 0, 0}, -1, 0.0f},
        {"super-night mode without the low-light HDR: the list stays", night, nightHdr(0, 3, 0), {0, 0, 0}, -1, 0.0f},
        {"AI night at ISO 6400, 8 frames", night, aiNight(8, 6400), {0, 0, 0, 0, 0, 0, -12, -24}, -1, 0.0f},
        {"AI night at ISO 11520, 10 frames", night, aiNight(10, 11520), {0, 0, 0, 0, 0, 0, 0, 0, -12, -24}, -1, 0.0f},
        {"hybrid raw: ec on all 20", common,
         [](DizMetadataDecision& m) {
             // As with the other common scenes, ec goes to the whole list, and no frame count is
             // needed.
             m.tempResult.decisionSceneMode = 39;
             m.parserMetadata.exposureCompensation = 2;
         },
         std::vector<int>(20, 2), -1, 0.0f},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        r.prep(md);
        // Set after the prep and before the call, so the value read below shows what the rule did
        // with it.
        gDizPd.rules.sIsTurboRawHDRScene = 1;
        std::unique_ptr<DizMultiFeature> rule(r.make());
        rule->aeConfigDecision(ev, 20, md);
        EXPECT_EQ(list(static_cast<int>(r.list.size())), r.list) << r.what;
        if (r.flag >= 0) EXPECT_EQ(gDizPd.rules.sIsTurboRawHDRScene, r.flag) << r.what;
        if (r.nightEv != 0.0f) EXPECT_FLOAT_EQ(md.parserMetadata.nightEVMinus, r.nightEv) << r.what;
    }
    // Type 30 writes entries 0 to 4 only: the entries after them keep what they held.
    TearDown();
    SetUp();
    // With zeros in the list, an entry the rule sets to 0 would look the same as one it never
    // touched. The 9s make the difference visible.
    for (int& e : ev) e = 9;
    // Builds the prep and applies it at once, without a row. The feature type is 30 with 5 frames.
    type30(1, -25.0f)(md);
    DizMultiFeatureHdr().aeConfigDecision(ev, 20, md);
    EXPECT_EQ(list(7), (std::vector<int>{-20, 0, 0, 0, 0, 9, 9}));
    // The dynamic turbo-raw list writes its ZSL zeros, then only rests of 1 to 3 frames; the
    // entries after the frames and an other rest keep what they held, and it is no HDR list.
    const struct {
        const char* what;
        // The difference between the two numbers is what counts: 0 in the first case and 4 in the
        // second, both outside the 1 to 3 that the rule handles.
        int frames, zsl;
        std::vector<int> list;
    } keeps[] = {
        {"nothing after the ZSL frames", 6, 6, {0, 0, 0, 0, 0, 0, 9, 9}},
        {"four after the ZSL frames", 8, 4, {0, 0, 0, 0, 9, 9, 9, 9, 9}},
    };
    for (const auto& k : keeps) {
        TearDown();
        SetUp();
        for (int& e : ev) e = 9;
        // With 8 frames of which 4 are ZSL, entries 0 to 3 become 0 and entries 4 to 7 keep their
        // 9, although they belong to frames.
        turbo(48, k.frames, k.zsl)(md);
        // Starts at 1 so that the check below proves the rule clears the flag when it writes no
        // HDR entries.
        gDizPd.rules.sIsTurboRawHDRScene = 1;
        DizMultiFeatureHdr().aeConfigDecision(ev, 20, md);
        EXPECT_EQ(list(static_cast<int>(k.list.size())), k.list) << k.what;
        EXPECT_EQ(gDizPd.rules.sIsTurboRawHDRScene, 0) << k.what;
    }
}

// Group shot: zeros with entry 3 the (int) hdrEVMinus, within the list's count only.
TEST_F(MultiFrame, GroupShotWritesEntryThreeOnlyWhenTheListHoldsIt) {
    // count is the list size given to the rule, smaller than the real array. A write past it would
    // land in ev and change a 9, so the test can see it. With 3 the group-shot entry has no room,
    // and with 4 it just fits.
    for (const auto& [count, expected] :
         {std::pair<int, std::vector<int>>{3, {0, 0, 0, 9, 9}}, {4, {0, 0, 0, -17, 9}}}) {
        // Refilled on each pass, or the zeros written by the first one would hide what the second
        // one leaves alone.
        for (int& e : ev) e = 9;
        md.tempResult.decisionSceneMode = 26;
        md.parserMetadata.hdrEVMinus = -17.9f;
        DizMultiFeatureCommon rule;
        rule.aeConfigDecision(ev, count, md);
        EXPECT_EQ(list(5), expected) << count;
    }
}

// The two-frame HDR lists (MFNR couple HDR, bokeh HDR in the HDR scene mode): 0, then the EV,
// within the list's count only; ec on the frames.
TEST_F(MultiFrame, TwoFrameHdrListsStayWithinTheListsCount) {
    // With ec 1 added, -9.5 cut to -9 gives -8, and -10.4 rounded to -10 gives -9. The rows with a
    // count of 1 expect only the first frame to change.
    const struct {
        int sceneMode;
        float coupleEvMinus, hdrEvMinus;
        int count;
        std::vector<int> expected;
    } rows[] = {
        {22, -9.5f, 0.0f, 1, {1, 9, 9}},
        {22, -9.5f, 0.0f, 2, {1, -8, 9}},
        {12, 0.0f, -10.4f, 1, {1, 9, 9}},
        {12, 0.0f, -10.4f, 2, {1, -9, 9}},
    };
    for (const auto& r : rows) {
        for (int& e : ev) e = 9;
        // md is not reset between these rows, so each pass sets every field that the table varies,
        // including the EV that its scene does not use.
        md.tempResult.decisionSceneMode = r.sceneMode;
        // Stays at 2 also when the list holds only one entry. The rule must therefore stop at the
        // smaller of the two numbers, both for the EV and for ec.
        md.finalResult.multiFrameCount = 2;
        md.parserMetadata.couple_hdr_EV_Minus = r.coupleEvMinus;
        md.parserMetadata.hdrEVMinus = r.hdrEvMinus;
        md.parserMetadata.exposureCompensation = 1;
        DizMultiFeatureHdr().aeConfigDecision(ev, r.count, md);
        EXPECT_EQ(list(3), r.expected) << r.sceneMode << " " << r.count;
    }
}

// Checks the level and the exact text of the summary line for three frame counts. With 8 frames
// and no special type the rule writes no entries, but it still logs the line with the caller's
// values.
TEST_F(MultiFrame, TheUltraHdrLineIsDebugForFiveFrames) {
    // hdrEVMinus -40 and hdrEVPlus 12 clamp to -36 and 9 (y -24, m -36, p 9); entries the rule does
    // not write keep the caller's 50 + i.
    const struct {
        int frames;
        int priority;
        const char* entries;
    } rows[] = {
        {5, ANDROID_LOG_DEBUG, "0, -24, -24, -36, 9, 55, 56, 57, 58"},
        {6, ANDROID_LOG_INFO, "0, -24, -24, -36, -12, 9, 56, 57, 58"},
        {8, ANDROID_LOG_INFO, "50, 51, 52, 53, 54, 55, 56, 57, 58"},
    };
    for (const auto& r : rows) {
        // A fresh md on each pass, because the rule stores its limited EVs back into it. This also
        // drops the paramsHolder pointer that SetUp stored.
        md = DizMetadataDecision{};
        // Empties the log so that seen counts only the line of this pass.
        log->take();
        md.tempResult.decisionSceneMode = 33;
        md.finalResult.multiFrameCount = r.frames;
        md.parserMetadata.hdrScope = 7;
        md.parserMetadata.hdrEVMinus = -40.0f;
        md.parserMetadata.hdrEVPlus = 12.0f;
        // A different number in each place shows not only that an entry was kept but also that it
        // is the right one.
        for (int i = 0; i < 20; ++i) ev[i] = 50 + i;
        DizMultiFeatureHdr rule;
        rule.aeConfigDecision(ev, 20, md);
        int seen = 0;
        for (const LogLine& l : log->take()) {
            // Skips the other lines of the call; only the summary line is under test here.
            if (l.text.find("[HDRv5.0] Still HDR EV[") == std::string::npos) continue;
            ++seen;
            EXPECT_EQ(l.priority, r.priority) << r.frames << " frames";
            // The level must agree in two places: in the priority of the log call and in the tag
            // inside the text.
            EXPECT_NE(l.text.find(r.priority == ANDROID_LOG_DEBUG ? "[DEBUG]" : "[INFO]"), std::string::npos) << l.text;
            const std::string want = std::string("  [HDRv5.0] Still HDR EV[") + r.entries + "], hdrscope:7";
            // Compares only the end of the text, since other text comes before the message. The
            // size test comes first, because the subtraction would wrap around for a shorter text.
            EXPECT_TRUE(l.text.size() >= want.size() && l.text.compare(l.text.size() - want.size(), want.size(), want) == 0)
                << l.text << "\nwant: " << want;
        }
        // Without this count a missing line would pass, as the checks inside the loop would never
        // run.
        EXPECT_EQ(seen, 1) << r.frames << " frames";
    }
}

// Besides filling the list, the rule changes its input: code that reads these two fields after the
// call sees the limited values and not the ones set here.
TEST_F(MultiFrame, UltraHdrClampsAreWrittenBack) {
    md.tempResult.decisionSceneMode = 33;
    md.finalResult.multiFrameCount = 6;
    md.parserMetadata.hdrEVMinus = -40.0f;
    md.parserMetadata.hdrEVPlus = 12.0f;
    DizMultiFeatureHdr rule;
    rule.aeConfigDecision(ev, 20, md);
    EXPECT_FLOAT_EQ(md.parserMetadata.hdrEVMinus, -36.0f);
    EXPECT_FLOAT_EQ(md.parserMetadata.hdrEVPlus, 9.0f);
    // The list is built from the limited values: -36 + 12 = -24 for entries 1 and 2. From the raw
    // -40 it would be -28.
    EXPECT_EQ(list(6), (std::vector<int>{0, -24, -24, -36, -12, 9}));
}

}  // namespace
