// The metadata parse: a fully populated and an empty frame against reviewed digests, the
// steps' own rules, and entries that hold less than a step reads.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>

#include "DizPreviewDecisionByCode.h"
#include "OwnProcess.h"
#include "digest_text.h"
#include "preview_fixture.h"

namespace {

// Fixture for parsing one frame at a time and reading back what came of it. Results land in two
// places: decision->mDizDecision, which the per-frame reset prepares again for each frame, and the
// process-wide gDizPd, which carries values from frame to frame until resetDizPreviewStatics(). A
// test that checks carried state therefore parses several frames without a reset between them, and
// a test of a single rule resets first.
class MetaParse : public PreviewTest {
protected:
    void SetUp() override {
        // The base set-up runs before makeDecision(0), and both run before the test body, because
        // parse() uses the decision pointer without checking it.
        PreviewTest::SetUp();
        makeDecision(0);
    }
    // Only the parse of one frame (after the per-frame reset and the tuning dispatch, then tune).
    const DizMetadataDecision& parse(const FrameMeta& meta, const std::function<void()>& tune = {}) {
        // build() hands over a block that this function must free. The reference returned below is
        // to the decision's own member, so it outlives the free, but the next parse() writes over
        // what it refers to.
        camera_metadata* m = meta.build();
        decision->dizDecisionInitParams(result, input);
        decision->dizSeneorJsondataParse(m);
        // tune runs after the tuning dispatch, so the dispatch can't overwrite the values it sets,
        // and before the parse that reads them. An empty function is skipped, which lets a table
        // row pass {} when it needs no tuning.
        if (tune) tune();
        decision->dizPreviewMetadataParse(m);
        free_camera_metadata(m);
        return decision->mDizDecision;
    }
    // This goes through the decision pointer on each call, so it also follows a decision that a
    // test has replaced.
    const DizMetadataDecision::ParserMetadata& pm() const { return decision->mDizDecision.parserMetadata; }
};


// Counts the lines whose tail is the given text, whatever prefix stands before it. Callers compare
// the count with 1, so a message logged twice fails as well as a missing one.
size_t linesEndingWith(const std::vector<LogLine>& lines, const std::string& text) {
    size_t n = 0;
    for (const LogLine& l : lines)
        n += l.text.size() >= text.size() && l.text.compare(l.text.size() - text.size(), text.size(), text) == 0;
    return n;
}

// Compares text with a stored fixture file. When QUORVEL_UPDATE_GOLDEN is set, even to an empty
// value, the file is first overwritten with the text, so the comparison then passes as long as the
// write worked; a run with the variable set checks nothing about the content.
void expectGolden(const std::string& text, const char* file) {
    const std::string path = std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/preview/" + file;
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // file before the read below opens the same path.
    if (std::getenv("QUORVEL_UPDATE_GOLDEN") != nullptr) std::ofstream(path) << text;
    std::ifstream in(path);
    std::stringstream ss;
    // A file that can't be opened yields no characters, so a missing fixture shows up as a
    // mismatch against an empty string and not as a separate error.
    ss << in.rdbuf();
    EXPECT_EQ(text, ss.str()) << "golden " << path;
}

TEST_F(MetaParse, FullAndSparseFramesGiveTheReviewedDigests) {
    expectGolden(digestText(parse(fullFrame())), "digest_full.txt");
    // Values kept across frames, such as the last sensor mask and the night exposure times, would
    // otherwise flow from the full frame into the digest of the empty one.
    resetDizPreviewStatics();
    expectGolden(digestText(parse(FrameMeta())), "digest_sparse.txt");
}

// The per-frame reset copies the counter-reset flag: set by init, 0 at load.
TEST_F(MetaParse, FrameResetTakesTheCounterResetFlag) {
    EXPECT_EQ(parse(FrameMeta()).remapping.turboRawCntCounterReset, 1);
    // The decision is not initialised again after this reset, so the flag is still at its load
    // value when the second frame copies it.
    resetDizPreviewStatics();
    EXPECT_EQ(parse(FrameMeta()).remapping.turboRawCntCounterReset, 0);
}

// Step rules with one entry (or none) each.
TEST_F(MetaParse, StepRules) {
    // One case: the frame to parse and a check that receives the decision afterwards. Checks also
    // look at gDizPd, and those that capture this drain the log, so a check is only valid straight
    // after its own parse.
    struct Row {
        const char* name;
        FrameMeta meta;
        std::function<void(const DizMetadataDecision&)> check;
    };
    std::vector<Row> rows;
    // The entry is in nanoseconds and the results in milliseconds: 1500000000 becomes 1500. The
    // raise to 2000 applies to the decision's value only, while the two process-wide times keep
    // the 1500 that was read.
    rows.push_back({"count-down below two seconds is raised", FrameMeta().i64("com.tavro.count.down.estimator", {1500000000}),
                    [](const DizMetadataDecision& md) {
                        EXPECT_EQ(md.superNight.nightTotalExpTime, 2000);
                        EXPECT_EQ(gDizPd.parse.sNightTripodModeTotalExpTime, 1500);
                        EXPECT_EQ(gDizPd.parse.sNightModeTotalExpTime, 1500);  // night-mode entry absent
                    }});
    // The upper edge of the raise: 1999999999 ns holds 1999 whole milliseconds, one short of the
    // 2000 floor. The next row, at 2001, is just past it and comes through as it is.
    rows.push_back({"count-down of 1999 ms is raised", FrameMeta().i64("com.tavro.count.down.estimator", {1999999999}),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.superNight.nightTotalExpTime, 2000); }});
    rows.push_back({"count-down of 2001 ms stays", FrameMeta().i64("com.tavro.count.down.estimator", {2001000000}),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.superNight.nightTotalExpTime, 2001); }});
    // The lower edge of the raise: exactly 1 ms is already a count-down and goes up to 2000. The
    // 999999 ns row further down comes to 0 whole milliseconds and stays 0, so zero is not lifted
    // to the floor.
    rows.push_back({"count-down of one millisecond is raised", FrameMeta().i64("com.tavro.count.down.estimator", {1000000}),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.superNight.nightTotalExpTime, 2000); }});
    rows.push_back({"night sensitivity 1 is the pro mode", FrameMeta().i32("com.tavro.sensor.night.sensitivity", {1}),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.parserMetadata.isNightProMode, 1); }});
    // The text is a run of name;field;value; groups, and the third part is what gets read:
    // ASD_hdr_scope;y;99 gives 99. The scope is far above the threshold here, yet a HAL value of 0
    // still leaves the HDR mark at 0.
    rows.push_back({"HAL HDR value 0 above the scope threshold",
                    FrameMeta().i32("com.qti.stats_control.hdr_detected", {0})
                        .text("com.tavro.diz.result.data", "ASD_scene_icon;x;3;ASD_hdr_scope;y;99;ASD_hdr_scene;z;0;"),
                    [](const DizMetadataDecision& md) {
                        EXPECT_EQ(md.parserMetadata.hdrScope, 99);
                        EXPECT_EQ(md.parserMetadata.isHdrDetected, 0);
                    }});
    rows.push_back({"count-down below one millisecond is not", FrameMeta().i64("com.tavro.count.down.estimator", {999999}),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.superNight.nightTotalExpTime, 0); }});
    // Scene mode 18 is Android's HDR scene. It gives mode 2 even though the auto-HDR entry in the
    // same frame is 0.
    rows.push_back({"HDR scene mode", FrameMeta().i32("com.tavro.auto.hdr.enable", {0}).tag(ANDROID_CONTROL_SCENE_MODE, {18}),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.parserMetadata.isHDRmode, 2); }});
    rows.push_back({"auto HDR 2 is no HDR mode", FrameMeta().i32("com.tavro.auto.hdr.enable", {2}).tag(ANDROID_CONTROL_SCENE_MODE, {0}),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.parserMetadata.isHDRmode, 0); }});
    // The frame brings no scope and the threshold is 0, so the scope is not above it and the mark
    // stays 0. The HAL's own value is still kept in isHALHdrDetect, which shows that the two
    // fields are separate.
    rows.push_back({"HDR detected at the default scope", FrameMeta().i32("com.qti.stats_control.hdr_detected", {1}),
                    [](const DizMetadataDecision& md) {
                        EXPECT_EQ(md.parserMetadata.isHdrDetected, 0);
                        EXPECT_EQ(md.parserMetadata.isHALHdrDetect, 1);
                    }});
    // The loop below seeds the last mask with a 1 in slot 2. Finding that 1 here shows the three
    // zeros were replaced by the kept mask and not published.
    rows.push_back({"sensor mask of zeros keeps the last mask",
                    FrameMeta().i32("com.tavro.diz.sat.preview.sensors.mask", {0, 0, 0}),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.parserMetadata.sensorMask[2], 1); }});
    // Diopters are the reciprocal of metres, so the distance in centimetres is 100 divided by the
    // entry: 100 / 2 = 50.
    rows.push_back({"focus distance 2 diopters", FrameMeta().tagF(ANDROID_LENS_FOCUS_DISTANCE, 2.0f),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.parserMetadata.focusDistCM, 50); }});
    // The boost is a percentage in which 100 means no gain, so 150 is a gain of 1.5, and the
    // effective ISO is the sensor's 100 times 1.5, which is 150.
    rows.push_back({"post-raw boost 150", FrameMeta().tag(ANDROID_SENSOR_SENSITIVITY, {100}).tag(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150}),
                    [](const DizMetadataDecision& md) {
                        EXPECT_FLOAT_EQ(md.parserMetadata.currentIspGain, 1.5f);
                        EXPECT_EQ(md.parserMetadata.currentIso, 150);
                    }});
    // Of 70 characters 63 remain, followed by a NUL. The check builds a std::string from the
    // array, which relies on that terminator being there.
    rows.push_back({"chromatix name cut to 63", FrameMeta().text("com.tavro.ChromatixName", std::string(70, 'c')),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(std::string(md.parserMetadata.chromatixName), std::string(63, 'c')); }});
    // Capture intent 2 is Android's still capture. The frame offers 5 and 0, but the seeded 3 and
    // 1 must survive, since a still frame may not replace what the preview frames left in the
    // process-wide state.
    rows.push_back({"capture intent 2 keeps the preview's compensation and stagger state",
                    FrameMeta().tag(ANDROID_CONTROL_CAPTURE_INTENT, {2}).tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {5})
                        .i32("com.tavro.DolIsStaggerState", {0}),
                    [](const DizMetadataDecision& md) {
                        EXPECT_EQ(md.parserMetadata.exposureCompensation, 3);
                        EXPECT_EQ(gDizPd.parse.g_DolIsStaggerState, 1);
                    }});
    // Entries shorter than a step reads: what is there is taken, the rest keeps its reset value.
    rows.push_back({"AEC HDR decision of three words", FrameMeta().i32("com.qti.stats_control.aec_hdr_decision", {1, 1, 2}),
                    [](const DizMetadataDecision& md) {
                        EXPECT_EQ(md.parserMetadata.aecHdrDecision, 2);
                        EXPECT_EQ(md.parserMetadata.aecHdrEvList[0], 0);
                    }});
    rows.push_back({"scene labels of one word, confidences of two",
                    FrameMeta().i32("com.tavro.sceneClassifyLabelID", {42})
                        .f32("com.tavro.sceneClassifyConfidenceLevel", {0.5f, 0.25f})
                        .i32("com.tavro.sensor.night.sensitivity", {7}),
                    [this](const DizMetadataDecision& md) {
                        const auto& p = md.parserMetadata;
                        EXPECT_EQ(std::vector<int>(p.aiSceneID, p.aiSceneID + 3), (std::vector<int>{42, 0, 0}));
                        EXPECT_EQ(std::vector<float>(p.aiSceneConfidenceLevel, p.aiSceneConfidenceLevel + 3),
                                  (std::vector<float>{0.5f, 0.25f, 0.0f}));
                        // take() empties the log, so the lines are held in a variable; a second
                        // take() for the second expectation would find nothing.
                        const std::vector<LogLine> lines = log->take();
                        EXPECT_EQ(linesEndingWith(lines, "  mDizDecision.parserMetadata.aiSceneID 42 0 0"), 1u);
                        EXPECT_EQ(linesEndingWith(lines, "  mDizDecision.parserMetadata.aiSceneConfidenceLevel 0.500000 0.250000 0.000000"),
                                  1u);
                    }});
    // The face count is the little-endian 32-bit word at byte 8, so the bytes 25, 0, 0, 0 read as
    // 25. rawFaceNum() reports that number unchanged, while faceNum() limits it to the rectangles
    // the block can hold, which is what a loop over them must use.
    rows.push_back({"face block of 12 bytes, sensor properties of one word",
                    FrameMeta().bytes("com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0, 0})
                        .i32("com.tavro.sensor.properties.info", {2}),
                    [this](const DizMetadataDecision& md) {
                        EXPECT_EQ(md.parserMetadata.faceInfo.rawFaceNum(), 25);
                        EXPECT_EQ(md.parserMetadata.faceNum(), 10);  // the block holds 10 rectangles
                        // The focal length is the second word of the sensor properties. With one
                        // word present it must come out as 0 and not as whatever lies behind the
                        // entry.
                        EXPECT_EQ(gDizPd.parse.g_focusLenth35mm, 0.0f);
                        EXPECT_EQ(linesAt(log->take(), "DEBUG", "face_num from PlatformFaceROIInfoDIZ:25"), 1u);
                    }});
    // The counts differ, 3 and 25, so the result tells which entry was used. When the first one is
    // present it must not also be logged as missing.
    rows.push_back({"both face entries: the first is taken",
                    FrameMeta()
                        .bytes("org.quic.camera2.oemfdresults.OEMFDResults", std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0})
                        .bytes("com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0, 0}),
                    [this](const DizMetadataDecision& md) {
                        EXPECT_EQ(md.parserMetadata.faceInfo.rawFaceNum(), 3);
                        const std::vector<LogLine> lines = log->take();
                        EXPECT_EQ(linesAt(lines, "DEBUG", "face_num from OEMFDResults:3"), 1u);
                        EXPECT_EQ(linesAt(lines, "DEBUG", "org.quic.camera2.oemfdresults.OEMFDResults is null"), 0u);
                    }});
    // Converting a float outside the int range, or a NaN, straight to int is undefined in C++.
    // 1e20 must therefore end at the largest int, 2147483647, and NaN at 0.
    rows.push_back({"lux index beyond the int range saturates, a NaN gain gives 0",
                    FrameMeta().f32("com.qti.chi.statsaec.AecLux", {1e20f}).f32("com.qti.stats_control.drc_gain", {NAN}),
                    [](const DizMetadataDecision& md) {
                        EXPECT_EQ(md.tempResult.fwkLuxIdx, 2147483647);
                        EXPECT_EQ(md.tempResult.fwkDrcIso, 0);
                    }});
    rows.push_back({"neither face entry: the second miss is logged", FrameMeta(), [this](const DizMetadataDecision&) {
                        EXPECT_EQ(linesEndingWith(log->take(), "  com.tavro.PlatformFaceROIInfoDIZ is null"), 1u);
                    }});
    // Three bytes with no terminator, so the parse has to stop at the entry's length and can't
    // search for a NUL. No ASD_hdr_scene group is found in them, and hdrScene is 2.
    rows.push_back({"text without its NUL", FrameMeta().bytes("com.tavro.diz.result.data", {'A', 'S', 'D'}),
                    [](const DizMetadataDecision& md) { EXPECT_EQ(md.parserMetadata.hdrScene, 2); }});
    for (auto& r : rows) {
        // The reset must come before the seeds below or it would wipe them. Mask slot 2,
        // compensation 3 and stagger state 1 differ from their initial zeros, so the rows about
        // kept values can tell a kept value from a cleared one.
        resetDizPreviewStatics();
        gDizPd.parse.sLastSensorMask[2] = 1;
        gDizPd.parse.sExposureCompensation = 3;
        gDizPd.parse.g_DolIsStaggerState = 1;
        SCOPED_TRACE(r.name);
        // Drops the lines logged so far, so a check that takes the log counts only those of its
        // own frame.
        log->take();
        r.check(parse(r.meta));
    }
}

// The lines of the steps: each absent entry's message in an empty frame, and the values of a
// frame holding them.
TEST_F(MetaParse, StepLines) {
    struct Line {
        const char* level;
        std::string text;
        // True asks for the whole line to match. False is for a line that goes on with something
        // the test can't predict, such as the pointer printed after "metadataPtr:".
        bool whole;
    };
    // Parses one frame and expects each wanted line exactly once, at its level. It leaves the
    // process-wide state alone, so a caller that needs a given starting point has to set it
    // beforehand.
    auto expectLines = [this](const char* what, const FrameMeta& meta, const std::vector<Line>& want) {
        SCOPED_TRACE(what);
        log->take();
        parse(meta);
        const std::vector<LogLine> lines = log->take();
        for (const Line& l : want) EXPECT_EQ(linesAt(lines, l.level, l.text, l.whole), 1u) << l.level << " " << l.text;
    };
    // The texts are compared as whole lines, so their odd spellings and double spaces are part of
    // the expectation. Two of them report a value and not a missing entry: without any entry the
    // capture intent is 1 and the HDR mode is 0.
    expectLines("empty frame", FrameMeta(), {
        {"ERROR", "com.tavro.diz.result.data is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.faceLumaRatio is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.aecHdrDecision is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.isHdrDetected is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.isCoupleHDRDetected is null", true},
        {"DEBUG", "sensor.night.exposureTime is null", true},
        {"DEBUG", "sensor.night.sensitivity is null", true},
        {"DEBUG", "mDizDecision.superNight.nightTotalExpTime  is null", true},
        {"DEBUG", "com.tavro.count.down.estimator.nightmode  is null", true},
        {"DEBUG", "mControlSceneMode is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.isHDRmode is 0", true},
        {"DEBUG", "mDizDecision.parserMetadata.appFlashMode is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.currentIspGain is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.currentexposuretime is null", true},
        {"DEBUG", "captureIntent is 1", true},
        {"DEBUG", "mExposureCompenstation is null", true},
        {"DEBUG", "org.quic.camera2.oemfdresults.OEMFDResults is null", true},
        {"DEBUG", "chromatixName is null metadataPtr:", false},
        {"DEBUG", "mDizDecision.parserMetadata.pipeline is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.sensorMask is null", true},
        {"DEBUG", "sodInfo is null", true},
        {"DEBUG", "com.tavro.gyro.data is null", true},
        {"DEBUG", "ANDROID_LENS_FOCUS_DISTANCE is null", true},
        {"INFO", "com.tavro.DolIsStaggerState is null", true},
        {"DEBUG", "com.tavro.sensor.properties.info not exist !!!", true},
        {"DEBUG", "mDizDecision.parserMetadata.fbLevel is null", true},
        {"DEBUG", "mAutoHdr is null", true},
        {"DEBUG", "mCurrentdrcGain is null", true},
        {"DEBUG", "mLongGain3HDR is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.currentAecShortGain is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.lumaIndex is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.currentFNumber is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.aec3HDRRatio is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.aecLux is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.isFlashSnapshot is null", true},
        {"DEBUG", "mIsMotionDetected is null", true},
        {"DEBUG", "mShakeState is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.exLowLightShot is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.faceBlurEnable is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.filterMode is null", true},
        {"DEBUG", "mMultiCameraCount is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.hdrEVPlus is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.hdrEVMinus is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.couple_hdr_EV_Minus is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.isNightDetected is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.nightEVZero is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.nightEVPlusHand is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.nightEVPlusTripod is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.nightEVMinus  is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.isBackLitFace is null", true},
        {"DEBUG", "AverageGyroscopeValue is null", true},
        {"DEBUG", "mJpegOrientation is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.sensorIso is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.faceCnt is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.faceMaxSize is null", true},
        {"DEBUG", "ANDROID_CONTROL_AE_MODE is null", true},
        {"DEBUG", "ANDROID_CONTROL_AE_STATE is null", true},
        {"DEBUG", "video.rectify.flag is null", true},
        {"DEBUG", "underExpRatio is null", true},
        {"DEBUG", "com.tavro.aec.dol.state is null", true},
        {"DEBUG", "com.tavro.zoom.state is null", true},
        {"DEBUG", "mDizDecision.parserMetadata.exposureTime is null", true},
        {"DEBUG", "com.tavro.is.low.memory is null", true},
        {"DEBUG", "IRdata is null", true},
    });

    // Clears what the empty frame left behind, then seeds the compensation with 3. The next frame
    // has capture intent 2 and an entry of 5, so the logged 3 shows that the kept value was used.
    resetDizPreviewStatics();
    gDizPd.parse.sExposureCompensation = 3;
    float focal = 26.5f;
    int32_t focalBits = 0;
    // The sensor properties are an int entry whose second word carries a float's bit pattern.
    // memcpy copies the bits without converting the number, as a cast would, and without breaking
    // the aliasing rules; the parse must give back 26.5.
    std::memcpy(&focalBits, &focal, sizeof focalBits);
    // How some of the numbers arise: an exposure of 250000000 ns is logged as 0.25 s, the gyro
    // maximum is taken over absolute values, so -0.75 gives 0.75, and a focus of 4 diopters is 100
    // / 4 = 25 cm. Scope 25 is above the default 0 and the HAL value is 2, so the HDR mark is 1.
    expectLines("frame with the entries", FrameMeta()
                    .text("com.tavro.diz.result.data", "ASD_hdr_scope;0;25;")
                    .i32("com.qti.stats_control.hdr_detected", {2})
                    .i32("com.qti.stats_control.couple_hdr_detected", {1})
                    .i64("com.tavro.sensor.night.exposureTime", {0})
                    .i32("com.tavro.sensor.night.sensitivity", {800})
                    .i64("com.tavro.count.down.estimator", {1500000000})
                    .i64("com.tavro.count.down.estimator.nightmode", {3000000000})
                    .tag(ANDROID_CONTROL_SCENE_MODE, {18})
                    .tag(ANDROID_FLASH_MODE, {2})
                    .tag(ANDROID_SENSOR_EXPOSURE_TIME, {250000000})
                    .tag(ANDROID_CONTROL_CAPTURE_INTENT, {2})
                    .tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {5})
                    .i32("com.tavro.diz.sat.preview.sensors.mask", {0, 1, 1})
                    .f32("com.tavro.gyro.data", {0.25f, -0.75f, 0.5f})
                    .tagF(ANDROID_LENS_FOCUS_DISTANCE, 4.0f)
                    .tag(ANDROID_SENSOR_TEST_PATTERN_MODE, {1})
                    .i32("com.tavro.DolIsStaggerState", {0})
                    .i32("com.tavro.sensor.properties.info", {3, focalBits})
                    .i32("com.tavro.af.mw.info", {2})
                    .i32("com.tavro.sceneClassifyLabelID", {10, 904, 3})
                    .f32("com.tavro.sceneClassifyConfidenceLevel", {0.5f, 0.25f, 0.125f}),
                {
                    {"VERBOSE", "isHdrDetected: 1, hdrScope:25, hdrScopeDefault:0, isHALHdrDetect:2", true},
                    {"DEBUG", "mDizDecision.parserMetadata.isCoupleHDRDetected: 1", true},
                    {"DEBUG", "mDizDecision.parserMetadata.isNightProMode 0", true},
                    {"DEBUG", "mDizDecision.parserMetadata.isNightProMode 1", true},
                    {"DEBUG", "mDizDecision.superNight.nightTotalExpTime : 2000, sNightTripodModeTotalExpTime: 1500", true},
                    {"DEBUG", "sNightModeTotalExpTime : 3000", true},
                    {"DEBUG", "mDizDecision.parserMetadata.isHDRmode is 2", true},
                    {"DEBUG", "mDizDecision.parserMetadata.appFlashMode:2", true},
                    {"DEBUG", "mDizDecision.parserMetadata.currentexposuretime:0.250000", true},
                    {"DEBUG", "captureIntent is 2", true},
                    {"DEBUG", "mExposureCompenstation is 3", true},
                    {"DEBUG", "mDizDecision.parserMetadata.sensorMask is [0 1 1]", true},
                    {"DEBUG", "maxGyro: 0.750000", true},
                    {"DEBUG", "focusDistCM: 25", true},
                    {"DEBUG", "ANDROID_SENSOR_TEST_PATTERN_MODE = 1", true},
                    {"INFO", "com.tavro.DolIsStaggerState = 0, captureIntent: 2", true},
                    {"DEBUG", "exifData->exif_sensing_method : 3,exifData->exif_focal_length_35mm : 26.500000", true},
                    {"DEBUG", "sodInfo: 2", true},
                    {"DEBUG", "mDizDecision.parserMetadata.aiSceneID 10 904 3", true},
                    {"DEBUG", "mDizDecision.parserMetadata.aiSceneConfidenceLevel 0.500000 0.250000 0.125000", true},
                });
}

// A vendor name the host's tag map lacks is an absent entry, even when the frame holds it and
// holds the Android entry of tag 0 (the colour-correction mode).
TEST_F(MetaParse, VendorNameMissingFromTheHostsMapIsAbsent) {
    std::map<std::string, unsigned> tags = vendorTags;
    // Asserts that one name really was removed. If the map had never held it, the rest of the test
    // would prove nothing.
    ASSERT_EQ(tags.erase("com.tavro.facebeauty.level"), 1u);
    // The tag map is handed over in init(), so a new decision is needed for the reduced map to
    // take effect.
    decision = std::make_unique<DizPreviewDecision>();
    decision->init(request.get(), android::DIZ_CAPMODE_REAR_NORMAL, tags);
    log->take();
    // The frame holds 7 under the vendor name and 1 under tag 0. An unknown name looked up as tag
    // 0 would yield 1, so an fbLevel of 0 together with the "is null" line rules out both wrong
    // readings.
    parse(FrameMeta().i32("com.tavro.facebeauty.level", {7}).tag(ANDROID_COLOR_CORRECTION_MODE, {1}));
    const std::vector<LogLine> lines = log->take();
    EXPECT_EQ(pm().fbLevel, 0);
    EXPECT_EQ(linesAt(lines, "DEBUG", "mDizDecision.parserMetadata.fbLevel is null"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "fbLevel: ", false), 0u);
}

// The AEC's HDR decision marks HDR only on the front camera, with the tuning switch and both
// its valid and enable words non-zero (not necessarily 1).
TEST_F(MetaParse, AecHdrDecisionMarksHdrOnTheFrontCamera) {
    // The first row uses 3 and 2 to show that any non-zero word will do. Each later row takes away
    // one condition and keeps the others, so a failure points at the condition that was ignored.
    const struct {
        const char* what;
        int camera;
        bool support;
        int32_t valid, enable;
        int detected;
    } rows[] = {
        {"front, both words non-zero", 1, true, 3, 2, 1},
        {"front, decision not valid", 1, true, 0, 1, 0},
        {"front, HDR not enabled", 1, true, 1, 0, 0},
        {"front without the tuning switch", 1, false, 1, 1, 0},
        {"rear camera", 0, true, 1, 1, 0},
    };
    for (const auto& r : rows) {
        resetDizPreviewStatics();
        // Set before parse(), because the per-frame reset is what receives the input.
        input.mCameraId = r.camera;
        const DizMetadataDecision& md = parse(FrameMeta().i32("com.qti.stats_control.aec_hdr_decision", {r.valid, r.enable, 1}),
                                              [&] { gDizPd.tuning.sIsSupportAecHdrDecision = r.support; });
        // The enable word is published as it was read in each row, even where the decision does
        // not lead to an HDR mark.
        EXPECT_EQ(md.parserMetadata.aecHdrEnable, r.enable) << r.what;
        EXPECT_EQ(md.parserMetadata.isHdrDetected, r.detected) << r.what;
    }
}

// The steps whose effect depends on the camera, the request or the tuning.
TEST_F(MetaParse, StepRulesByCameraAndTuning) {
    using PMeta = DizMetadataDecision::ParserMetadata;
    // Like the rows of StepRules, with the camera and a tuning step added. The tuning step is
    // passed to parse(), which runs it after the dispatch.
    struct Row {
        const char* name;
        int camera;
        std::function<void()> tune;
        FrameMeta meta;
        std::function<void(const PMeta&)> check;
    };
    // A shared base frame with a scope of 5. Rows copy it before adding entries, since adding to
    // it directly would carry one row's entries into the next.
    const FrameMeta scopeFive = FrameMeta().text("com.tavro.diz.result.data", "ASD_hdr_scope;y;5;");
    // The returned function runs later, inside parse(), when th no longer exists, so it has to
    // capture the value and not a reference. The same holds for coupleTuning below.
    auto scopeTh = [](int th) { return [th] { gDizPd.tuning.sHdrScopeDefTh = th; }; };
    auto coupleTuning = [](int version, bool used) {
        return [=] {
            gDizPd.tuning.sHdrVersion = version;
            gDizPd.tuning.sHdrDetectedUsed = used;
        };
    };
    std::vector<Row> rows;
    // Flash mode 2 is Android's torch. On the front camera it forces the snapshot flag to 1
    // although the entry says 0, and it sets the process-wide torch mark that the next row expects
    // to be clear.
    rows.push_back({"front, flash mode 2: a flash snapshot", 1, {},
                    FrameMeta().i32("com.qti.stats_control.is_flash_snapshot", {0}).tag(ANDROID_FLASH_MODE, {2}),
                    [](const PMeta& p) {
                        EXPECT_EQ(p.isFlashSnapshot, 1);
                        EXPECT_TRUE(gDizPd.parse.sIsTorchMode);
                    }});
    rows.push_back({"front, flash off keeps a snapshot of 1", 1, {},
                    FrameMeta().i32("com.qti.stats_control.is_flash_snapshot", {1}).tag(ANDROID_FLASH_MODE, {0}),
                    [](const PMeta& p) {
                        EXPECT_EQ(p.isFlashSnapshot, 1);
                        EXPECT_FALSE(gDizPd.parse.sIsTorchMode);
                    }});
    // Without the torch the front camera keeps an entry of 1 but turns 3 into 0. The rear row
    // after this one lets the same 3 through unchanged.
    rows.push_back({"front, flash off, snapshot 3 is none", 1, {},
                    FrameMeta().i32("com.qti.stats_control.is_flash_snapshot", {3}).tag(ANDROID_FLASH_MODE, {1}),
                    [](const PMeta& p) { EXPECT_EQ(p.isFlashSnapshot, 0); }});
    rows.push_back({"rear, flash mode 2 leaves the snapshot entry's value", 0, {},
                    FrameMeta().i32("com.qti.stats_control.is_flash_snapshot", {3}).tag(ANDROID_FLASH_MODE, {2}),
                    [](const PMeta& p) { EXPECT_EQ(p.isFlashSnapshot, 3); }});
    // The scope must be strictly above the threshold: 5 against 5 gives no mark, while 5 against 4
    // in the next row does. The HAL value is recorded either way.
    rows.push_back({"rear, HAL HDR at the scope threshold", 0, scopeTh(5),
                    FrameMeta(scopeFive).i32("com.qti.stats_control.hdr_detected", {1}), [](const PMeta& p) {
                        EXPECT_EQ(p.isHdrDetected, 0);
                        EXPECT_EQ(p.isHALHdrDetect, 1);
                    }});
    rows.push_back({"rear, HAL HDR just above the scope threshold", 0, scopeTh(4),
                    FrameMeta(scopeFive).i32("com.qti.stats_control.hdr_detected", {1}),
                    [](const PMeta& p) { EXPECT_EQ(p.isHdrDetected, 1); }});
    rows.push_back({"rear, HAL HDR 0 above the threshold", 0, scopeTh(4),
                    FrameMeta(scopeFive).i32("com.qti.stats_control.hdr_detected", {0}),
                    [](const PMeta& p) { EXPECT_EQ(p.isHdrDetected, 0); }});
    // Without front HDR support the front camera doesn't even record the HAL value, so
    // isHALHdrDetect stays 0 where the rear camera would keep the 3. The row after this one turns
    // the support on and gets both the 3 and the mark.
    rows.push_back({"front without front HDR: the entry changes nothing", 1, scopeTh(4),
                    FrameMeta(scopeFive).i32("com.qti.stats_control.hdr_detected", {3}), [](const PMeta& p) {
                        EXPECT_EQ(p.isHALHdrDetect, 0);
                        EXPECT_EQ(p.isHdrDetected, 0);
                    }});
    rows.push_back({"front with front HDR", 1,
                    [] {
                        gDizPd.tuning.sSupportedFrontHDR = true;
                        gDizPd.tuning.sHdrScopeDefTh = 4;
                    },
                    FrameMeta(scopeFive).i32("com.qti.stats_control.hdr_detected", {3}), [](const PMeta& p) {
                        EXPECT_EQ(p.isHALHdrDetect, 3);
                        EXPECT_EQ(p.isHdrDetected, 1);
                    }});
    // The scope of 5 is above the threshold of 0, so the HDR mark is 1, and it wins over the
    // couple entry's 0. This takes both version 7 and the switch; the next two rows drop one of
    // them each and get the entry's 2.
    rows.push_back({"couple HDR from the HDR mark with version 7", 0, coupleTuning(7, true),
                    FrameMeta(scopeFive).i32("com.qti.stats_control.hdr_detected", {1}).i32(
                        "com.qti.stats_control.couple_hdr_detected", {0}),
                    [](const PMeta& p) { EXPECT_EQ(p.isCoupleHDRDetected, 1); }});
    rows.push_back({"couple HDR from its entry without the mark switch", 0, coupleTuning(7, false),
                    FrameMeta().i32("com.qti.stats_control.couple_hdr_detected", {2}),
                    [](const PMeta& p) { EXPECT_EQ(p.isCoupleHDRDetected, 2); }});
    rows.push_back({"couple HDR from its entry below version 7", 0, coupleTuning(6, true),
                    FrameMeta().i32("com.qti.stats_control.couple_hdr_detected", {2}),
                    [](const PMeta& p) { EXPECT_EQ(p.isCoupleHDRDetected, 2); }});
    rows.push_back({"a negative face luma ratio is 0", 0, {}, FrameMeta().f32("com.tavro.aec.faceLumaRatio", {-0.5f}),
                    [](const PMeta& p) { EXPECT_EQ(p.faceLumaRatio, 0.0f); }});
    // With this version the 2000 ms floor does not apply, so the decision and the process-wide
    // time both hold 1500. The version is set in tune because the reset puts it back to -1.
    rows.push_back({"count-down below two seconds stays with super night 7", 0,
                    [] { gDizPd.settings.sSuperNightVersion = 7; },
                    FrameMeta().i64("com.tavro.count.down.estimator", {1500000000}), [this](const PMeta&) {
                        EXPECT_EQ(decision->mDizDecision.superNight.nightTotalExpTime, 1500);
                        EXPECT_EQ(gDizPd.parse.sNightTripodModeTotalExpTime, 1500);
                    }});
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        resetDizPreviewStatics();
        // The reset covers the process-wide values, but input belongs to the fixture and keeps the
        // last row's camera, so each row has to set it.
        input.mCameraId = r.camera;
        r.check(parse(r.meta, r.tune).parserMetadata);
    }
    // The HDR mark of a multi-camera request needs no scope.
    resetDizPreviewStatics();
    input.mCameraId = 0;
    input.mMultiCameraMode = 1;
    // The frame has no scope and the threshold is 4, so the scope rule alone would refuse the
    // mark; that it is still 1 comes from the multi-camera mode.
    EXPECT_EQ(parse(FrameMeta().i32("com.qti.stats_control.hdr_detected", {1}), scopeTh(4)).parserMetadata.isHdrDetected, 1);
}

// A frame without the sensor mask keeps the last mask and marks its own pipeline; the SAT rule
// counts the three sensors of that mask, whatever the frame before published.
TEST_F(MetaParse, KeptSensorMaskCountsThreeSensors) {
    resetDizPreviewStatics();
    // The first frame leaves a 1 in the process-wide sFwkDrc, and the ASSERT makes sure of it: the
    // sensor count below must not be affected by that value, which could not be shown if it were
    // 0.
    parse(FrameMeta().f32("com.qti.stats_control.drc_gain", {0.01f}).f32("com.qti.stats_control.dark_boost_gain", {1.0f}));
    ASSERT_EQ(gDizPd.parse.sFwkDrc, 1);
    // No mask entry here and the last mask is all zeros after the reset, so pipeline 0 marks slot
    // 0 alone. That makes the mask {1, 0, 0} and the count 1.
    parse(FrameMeta().i32("com.tavro.diz.sat.snapshot.master.pipeline", {0}));
    ASSERT_EQ(pm().pipeline, 0);
    log->take();
    DizCapModeSatNormal().satCapmodeDecision(decision->mDizDecision);
    EXPECT_EQ(linesEndingWith(log->take(), "curr_pipeline is 0, curr_open_sensor_num = 1"), 1u);
    EXPECT_EQ(std::vector<int>(pm().sensorMask, pm().sensorMask + 3), (std::vector<int>{1, 0, 0}));
}

// A mask of zeros takes the last mask that was not all zeros.
TEST_F(MetaParse, SensorMaskOfZerosTakesTheLastNonZeroMask) {
    resetDizPreviewStatics();
    const struct {
        int32_t mask[3];
        std::vector<int> want;
    } frames[] = {
        {{0, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {0, 1, 1}},
        {{1, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}},
    };
    // There is no reset in this loop, because what passes between frames is the point. The second
    // frame gets {0, 1, 1} from the first and the fourth gets {1, 0, 0} from the third, so the
    // kept mask follows each non-zero one and is not fixed by the first.
    for (const auto& f : frames) {
        parse(FrameMeta().i32("com.tavro.diz.sat.preview.sensors.mask", {f.mask[0], f.mask[1], f.mask[2]}));
        EXPECT_EQ(std::vector<int>(pm().sensorMask, pm().sensorMask + 3), f.want) << f.mask[0] << f.mask[1] << f.mask[2];
    }
}

TEST_F(MetaParse, PipelineIndexHysteresisAndGyroWindow) {
    const struct {
        // The rows run in order on the same state. Pipelines 0, 1 and 2 map to index 2, 0 and 3,
        // while 7 has no index of its own and keeps the last one: -1 at the start, 3 after
        // pipeline 2.
        int pipeline;  // -1: entry absent
        int index;
    } pipes[] = {{7, -1}, {0, 2}, {1, 0}, {2, 3}, {7, 3}, {-1, 3}};  // absent: the last pipeline (7)
    for (const auto& p : pipes) {
        FrameMeta m;
        if (p.pipeline >= 0) m.i32("com.tavro.diz.sat.snapshot.master.pipeline", {p.pipeline});
        EXPECT_EQ(parse(m).parserMetadata.pipelineIndex, p.index) << p.pipeline;
    }
    for (const auto& [op, pipeline] : {std::pair<const char*, int>{"32784", 2}, {"32785", 1}}) {
        makeDecision(2, allAlgos(), {{"operation_mode", op}});
        EXPECT_EQ(parse(FrameMeta()).parserMetadata.pipeline, pipeline) << op;  // bokeh without the entry
    }

    // Lux-index limiter: on at 340, held up to 350, off above it.
    resetDizPreviewStatics();
    // The order matters, since between the two limits the result depends on the frame before. 350
    // after 340 stays on, but 345 after 351 stays off because the value has not come down to 340
    // again.
    const struct {
        float lux;
        bool on;
    } lux[] = {{341, false}, {340, true}, {350, true}, {351, false}, {345, false}};
    for (const auto& l : lux) {
        parse(FrameMeta().f32("com.qti.chi.statsaec.AecLux", {l.lux}));
        EXPECT_EQ(gDizPd.parse.sTurboRawNightLimiter, l.on) << l.lux;
    }
    // In-sensor zoom DRC-ISO trigger: on at 1300, held up to 1600, off above it.
    resetDizPreviewStatics();
    const struct {
        int iso;
        bool on;
    } drcIso[] = {{1301, false}, {1300, true}, {1600, true}, {1601, false}, {1450, false}};
    for (const auto& d : drcIso) {
        // A gain of 1.0 makes the DRC ISO equal to the sensitivity, so the rows can be read
        // directly against the limits. These are slots 2 (on, 1300) and 0 (off, 1600) of
        // InsensorZoomTrigger; the lux check below uses slots 3 and 1.
        parse(FrameMeta().f32("com.qti.stats_control.drc_gain", {1.0f}).tag(ANDROID_SENSOR_SENSITIVITY, {d.iso}));
        EXPECT_EQ(gDizPd.parse.sIsIZoomDrcISOTrigger, d.on) << d.iso;
    }
    // In-sensor zoom lux trigger: on at 320, held up to 350, off above it.
    resetDizPreviewStatics();
    const struct {
        float lux;
        bool on;
    } zoomLux[] = {{321, false}, {320, true}, {350, true}, {351, false}, {335, false}};
    for (const auto& l : zoomLux) {
        parse(FrameMeta().f32("com.qti.chi.statsaec.AecLux", {l.lux}));
        EXPECT_EQ(gDizPd.parse.sIsIZoomLuxIdxTrigger, l.on) << l.lux;
    }
    // A frame without the sensor properties clears the focal length of an earlier one.
    gDizPd.parse.g_focusLenth35mm = 26.0f;
    parse(FrameMeta());
    EXPECT_EQ(gDizPd.parse.g_focusLenth35mm, 0.0f);
    resetDizPreviewStatics();
    // The window has 20 slots that start at 1.0. Twenty-one frames overwrite all of them and wrap
    // once, so the last sample lands in slot 0, while the index itself counts on to 21 and is not
    // wrapped.
    for (int i = 0; i < 21; ++i) parse(FrameMeta().f32("com.tavro.gyro.data", {0.0f, 0.5f, 0.0f}));
    EXPECT_EQ(gDizPd.parse.sGyroValuesIndex, 21);
    for (float g : gDizPd.parse.sGyroValues) EXPECT_FLOAT_EQ(g, 0.5f);
    parse(FrameMeta());  // no gyro entry: slot 1 after the wrap gets 1.0
    EXPECT_FLOAT_EQ(gDizPd.parse.sGyroValues[1], 1.0f);
    // The neighbouring slot still holds its old sample, so one frame writes one slot.
    EXPECT_FLOAT_EQ(gDizPd.parse.sGyroValues[2], 0.5f);
}

}  // namespace

// The values the parse keeps for the whole process, and the tuning values it reads, hold their
// initial values as the library loads and again after a reset.
namespace {

// Flattens the process-wide state into name and value pairs, so one comparison covers it all and a
// failure can show which name differs. The ints, bools and floats used here fit a double exactly.
std::vector<std::pair<std::string, double>> processWideValues() {
    const DizPreviewParseState& p = gDizPd.parse;
    const DizPreviewTuning& t = gDizPd.tuning;
    std::vector<std::pair<std::string, double>> v = {
        {"sNightTripodModeTotalExpTime", p.sNightTripodModeTotalExpTime},
        {"sNightModeTotalExpTime", p.sNightModeTotalExpTime},
        {"sExposureCompensation", p.sExposureCompensation},
        {"sIsTorchMode", p.sIsTorchMode},
        {"g_DolIsStaggerState", p.g_DolIsStaggerState},
        {"g_isSensorPrivacyEnabled", p.g_isSensorPrivacyEnabled},
        {"g_focusLenth35mm", p.g_focusLenth35mm},
        {"sGyroValuesIndex", p.sGyroValuesIndex},
        {"sLastMasterPipeline", p.sLastMasterPipeline},
        {"sLastPipelineIndex", p.sLastPipelineIndex},
        {"sFwkDrc", p.sFwkDrc},
        {"sFwkDrcIso", p.sFwkDrcIso},
        {"sFwkLuxIdx", p.sFwkLuxIdx},
        {"sFwkShortIso", p.sFwkShortIso},
        {"sTurboRawNightLimiter", p.sTurboRawNightLimiter},
        {"sIsIZoomDrcISOTrigger", p.sIsIZoomDrcISOTrigger},
        {"sIsIZoomLuxIdxTrigger", p.sIsIZoomLuxIdxTrigger},
        {"sIsSupportAecHdrDecision", t.sIsSupportAecHdrDecision},
        {"sSupportedFrontHDR", t.sSupportedFrontHDR},
        {"sHdrScopeDefTh", t.sHdrScopeDefTh},
        {"sHdrVersion", t.sHdrVersion},
        {"sHdrDetectedUsed", t.sHdrDetectedUsed},
        {"sSuperNightVersion", gDizPd.settings.sSuperNightVersion},
        {"sNormalNightLuxIndexStart", t.sNormalNightLuxIndexStart},
        {"sNormalNightLuxIndexEnd", t.sNormalNightLuxIndexEnd},
    };
    for (int i = 0; i < 20; ++i) v.push_back({"sGyroValues[" + std::to_string(i) + "]", p.sGyroValues[i]});
    for (int i = 0; i < 3; ++i) v.push_back({"sLastSensorMask[" + std::to_string(i) + "]", p.sLastSensorMask[i]});
    for (int i = 0; i < 4; ++i) v.push_back({"InsensorZoomTrigger[" + std::to_string(i) + "]", t.InsensorZoomTrigger[i]});
    return v;
}

// Must list the same names in the same order as processWideValues(), because vectors compare
// position by position. A value added to one function has to be added to the other.
std::vector<std::pair<std::string, double>> initialValues() {
    std::vector<std::pair<std::string, double>> v = {
        {"sNightTripodModeTotalExpTime", 500}, {"sNightModeTotalExpTime", 500}, {"sExposureCompensation", 0},
        {"sIsTorchMode", 0}, {"g_DolIsStaggerState", 0}, {"g_isSensorPrivacyEnabled", 0},
        {"g_focusLenth35mm", 0}, {"sGyroValuesIndex", 0}, {"sLastMasterPipeline", 0},
        {"sLastPipelineIndex", -1}, {"sFwkDrc", 0}, {"sFwkDrcIso", 0}, {"sFwkLuxIdx", 0},
        {"sFwkShortIso", 0}, {"sTurboRawNightLimiter", 0}, {"sIsIZoomDrcISOTrigger", 0},
        {"sIsIZoomLuxIdxTrigger", 0}, {"sIsSupportAecHdrDecision", 0}, {"sSupportedFrontHDR", 0},
        {"sHdrScopeDefTh", 0}, {"sHdrVersion", 0}, {"sHdrDetectedUsed", 1}, {"sSuperNightVersion", -1},
        {"sNormalNightLuxIndexStart", 340}, {"sNormalNightLuxIndexEnd", 350},
    };
    // The window starts at 1.0, the same value a frame without a gyro entry writes, and not at 0.
    for (int i = 0; i < 20; ++i) v.push_back({"sGyroValues[" + std::to_string(i) + "]", 1.0});
    for (int i = 0; i < 3; ++i) v.push_back({"sLastSensorMask[" + std::to_string(i) + "]", 0});
    const int zoom[4] = {1600, 350, 1300, 320};
    for (int i = 0; i < 4; ++i) v.push_back({"InsensorZoomTrigger[" + std::to_string(i) + "]", zoom[i]});
    return v;
}

}  // namespace

TEST(MetaParseStatics, ProcessWideValuesStartAtTheirInitialValues) {
    // Run in a process of its own, so no earlier test can have changed gDizPd and the values are
    // those the library loads with. This is a plain TEST for the same reason: no fixture set-up
    // runs first.
    expectInOwnProcess([] { return processWideValues() == initialValues(); });
    // Three values are moved off their initial 0, -1 and 1.0, the last in the final slot of the
    // window, so the comparison after the reset can only succeed if the reset restores them.
    gDizPd.parse.g_isSensorPrivacyEnabled = 1;
    gDizPd.parse.sLastPipelineIndex = 4;
    gDizPd.parse.sGyroValues[19] = 0.5f;
    resetDizPreviewStatics();
    EXPECT_EQ(processWideValues(), initialValues());
}
