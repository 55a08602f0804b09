// The per-sensor tuning loader: loads on a sensor change only, what each kind of key does when
// present and when the new sensor lacks it, and the global settings init reads.
#include <cstring>
#include <iterator>
#include <vector>

#include "DIZJsonParser.h"
#include "DizPreviewStatics.h"
#include "preview_fixture.h"

namespace {

// Follows configuration from the JSON store into the decision by two routes: per-sensor keys,
// loaded inside frame() when the sensor name differs from the one loaded, and global keys, read by
// init during makeDecision. The values land partly in the shared gDizPd and partly in the decision
// object, so tests that compare several configurations reset the shared state and clear the store
// between them. Look-up counts show whether a load ran, and captured log lines show which branch a
// key took. Keys have to be set before the frame or init that reads them.
class Tuning : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        // Being fatal, a failed load keeps GoogleTest from running the test body, so the tests
        // don't go on with an empty store. Tests that want their own keys clear these values
        // first.
        ASSERT_EQ(DIZJsonParser::loadJsonFile(QUORVEL_SOURCE_DIR "/tests/fixtures/preview/tuning_two_sensors.json"), 0);
    }
    // One frame of the sensor (none: no name entry); the JSON look-ups it made.
    size_t frameOf(const char* sensor) {
        FrameMeta m = defaultScene();
        if (sensor != nullptr) {
            m.text("com.tavro.SensorName", sensor);
        } else {
            // Starts from a blank FrameMeta so that no sensor name comes along, and puts back the
            // default scene's lux index of 150.
            m = FrameMeta().f32("com.qti.chi.statsaec.AecLux", {150.0f});
        }
        // The parser's counter keeps running across frames, so the difference around frame() gives
        // the look-ups of this frame.
        const size_t before = DIZJsonParser::getLookupCount();
        EXPECT_EQ(frame(m), 0);
        return DIZJsonParser::getLookupCount() - before;
    }
};

TEST_F(Tuning, LoadsOnSensorChangesOnlyAndKeepsOrResetsWhatTheNewSensorLacks) {
    makeDecision(0);
    // A reference into the shared state and not a copy, so the same t shows the result of each
    // later load.
    const DizPreviewTuning& t = gDizPd.tuning;
    // 86 keys, the in-sensor zoom ratio and the remap levels; the first frame also makes the
    // capture-mode rule object, which reads its two capability flags.
    EXPECT_EQ(frameOf("IMX766"), 88u + 2u);
    // The unchanged name skips the load altogether, and the two capability flags are not read a
    // second time either.
    EXPECT_EQ(frameOf("IMX766"), 0u);

    // Values of the full sensor, one key of each kind.
    EXPECT_EQ(t.sNightSceneLuxIndexNightMin, 390);
    EXPECT_TRUE(t.sEnableCFRSupport);
    EXPECT_FLOAT_EQ(t.sTurboRawSubLowExpEVThresh, -28.0f);
    EXPECT_EQ(t.sCoupleHdrTrigger[8], 7);
    EXPECT_EQ(t.g_fusionTriggerThreshInt[4], 14000);
    EXPECT_FLOAT_EQ(t.g_fusionTriggerThreshFloat[1], 0.7f);
    EXPECT_EQ(t.sNormalNightLuxIndexStart, 330);  // the delay switch; the motion switch needs motion capture
    EXPECT_EQ(t.sNormalNightLuxIndexEnd, 345);
    EXPECT_EQ(t.sIsPortraitModeTurboNightEnable, 0);  // only in the bokeh capture modes
    EXPECT_EQ(t.sIsTHDRSupportMotionScene[0], 0);
    EXPECT_EQ(t.sIsTHDRSupportMotionScene[1], 1);  // elements the value lacks are 1
    // Reads the array anew at each call, so the same helper serves for the first sensor and after
    // the switch.
    const auto motionScenes = [&t] {
        return std::vector<int>(std::begin(t.sIsTHDRSupportMotionScene), std::end(t.sIsTHDRSupportMotionScene));
    };
    EXPECT_EQ(motionScenes(), (std::vector<int>{0, 1, 1}));  // three plans: plain, 2-DOL, in-sensor zoom
    EXPECT_FLOAT_EQ(t.sIZoomTriggerRatioRange[2], 2.1f);
    EXPECT_FLOAT_EQ(t.sIZoomTriggerRatioRange[4], 2.0f);  // an odd last value is no pair
    EXPECT_EQ(t.InsensorZoomTrigger[2], 1500);             // two values serve both halves
    EXPECT_EQ(t.InsensorZoomTrigger[3], 330);
    EXPECT_EQ(t.sHdrVersion, 7);
    EXPECT_FLOAT_EQ(t.sAISParameters[15], 50.0f);
    EXPECT_FLOAT_EQ(t.sInsensorZoomRatio, 2.5f);
    EXPECT_EQ(t.sRemapLowTempLevel, 3);
    // This flag and the ISO threshold live in the decision object and not in the shared tuning, so
    // a new decision does not inherit them.
    EXPECT_TRUE(decision->mIsSupport2Dol);
    EXPECT_EQ(decision->mIsoThreshold, 3200);
    EXPECT_TRUE(t.sFrontBokehMFNRSupport);

    // The sparse sensor: kept keys keep the full sensor's values, the others go back.
    EXPECT_EQ(frameOf("OV64B"), 88u);
    EXPECT_EQ(t.sRearLowlightMfnrIso, 3000);
    // This fallback depends on another tuning value, 3000 in sRearLowlightMfnrIso. That ISO has to
    // be settled for the new sensor first, or the fallback could pick up the previous sensor's.
    EXPECT_EQ(t.sLowlightBypassHdrIso, 3000);  // absent: the sensor's low-light MFNR ISO
    EXPECT_EQ(t.HDR_ULTRA_EV_STEP, 4);
    // The full sensor left {1500, 330, 1500, 330}. Three values overwrite the first three
    // elements, so the third becomes 1200 and the fourth is still the 330 from before.
    EXPECT_EQ(t.InsensorZoomTrigger[2], 1200);
    EXPECT_EQ(t.InsensorZoomTrigger[3], 330);  // three values: the fourth stays
    EXPECT_EQ(t.sNightSceneLuxIndexNightMin, 390);  // kept
    // Keeping or resetting is decided key by key and does not follow from the type: this array
    // keeps its 7, while the motion-scene array below goes back to 1 throughout.
    EXPECT_EQ(t.sCoupleHdrTrigger[8], 7);           // kept
    EXPECT_FALSE(t.sIsSupportMFNR);                 // reset
    EXPECT_EQ(motionScenes(), (std::vector<int>{1, 1, 1}));  // reset
    EXPECT_EQ(t.DELAY_SHOW_OR_HIND_HDR_ICON, 5);    // reset
    EXPECT_FALSE(t.sFrontBokehMFNRSupport);         // reset
    // its own absent values
    EXPECT_THAT(t.g_fusionTriggerThreshInt, ::testing::ElementsAre(0, 20, 400, 1, 15000));
    EXPECT_FLOAT_EQ(t.g_fusionTriggerThreshFloat[0], 3.0f);
    EXPECT_EQ(t.sHdrVersion, 7);                    // kept
    EXPECT_FLOAT_EQ(t.sInsensorZoomRatio, 2.0f);
    EXPECT_FALSE(decision->mIsSupport2Dol);
    EXPECT_FALSE(decision->mRemapLowLight);
    EXPECT_EQ(decision->mIsoThreshold, 6400);
    // The threshold is also published to the frame's parameters, as text, and has to agree with
    // the member after a load.
    EXPECT_EQ(frameParams.getValue("remap_low_light_th"), "6400");

    // Going back to a sensor seen before costs a full load again: just the current sensor is
    // remembered, and values of earlier ones are not cached.
    EXPECT_EQ(frameOf("IMX766"), 88u);
    EXPECT_TRUE(t.sIsSupportMFNR);
    // A frame without the name clears the loaded sensor: the next frame loads again.
    EXPECT_EQ(frameOf(nullptr), 0u);
    EXPECT_EQ(frameOf("IMX766"), 88u);
    // A new init loads again too.
    decision->init(request.get(), android::DIZ_CAPMODE_REAR_NORMAL, vendorTags);
    // The count is 88 and not 90: init on the same object forces the tuning load but does not
    // bring back the two flag look-ups of the first frame.
    EXPECT_EQ(frameOf("IMX766"), 88u);
}

// The decision object's own members: a new object publishes its construction values until a
// load runs in its own flow, whatever another object loaded before.
TEST_F(Tuning, NewDecisionPublishesItsOwnValuesUntilItLoads) {
    makeDecision(0);
    frameOf("IMX766");
    // Fatal on purpose: unless the first object really holds a loaded value, the checks on the
    // second one would prove nothing.
    ASSERT_EQ(decision->mIsoThreshold, 3200);
    makeDecision(0);
    frameOf(nullptr);  // no sensor name: no load
    // Had the new object taken over the earlier load, this would read 1 and the threshold below
    // 3200.
    EXPECT_EQ(frameParams.getValue("is_support_2dol"), "0");
    EXPECT_EQ(frameParams.getValue("is_remap_low_light"), "0");
    EXPECT_EQ(frameParams.getValue("remap_low_light_th"), "6400");
}

// A host that keeps its outputs on a miss: every key the sparse sensor lacks is still absent.
TEST_F(Tuning, AbsentKeysStayAbsentWhenTheHostKeepsItsOutputs) {
    // With this setting a missed look-up leaves the caller's output as it was, so a leftover could
    // pass for a value. The loader must take the absent branch all the same.
    DIZJsonParser::setKeepOutputsOnMiss(true);
    makeDecision(0);
    const DizPreviewTuning& t = gDizPd.tuning;
    frameOf("IMX766");
    frameOf("OV64B");
    // Put back as soon as both loads are done, so the setting does not outlast the part of the
    // test that needs it.
    DIZJsonParser::setKeepOutputsOnMiss(false);
    EXPECT_FALSE(t.sIsSupportMFNR);
    EXPECT_EQ(t.DELAY_SHOW_OR_HIND_HDR_ICON, 5);
    EXPECT_EQ(t.g_fusionTriggerThreshInt[1], 20);
    EXPECT_FALSE(decision->mIsSupport2Dol);
    EXPECT_EQ(decision->mIsoThreshold, 6400);
}

TEST_F(Tuning, PortraitTurboNightAndMotionSwitchFollowTheDecision) {
    // Mode 0 gave 330, 345 and a portrait switch of 0 from the same fixture. Mode 2 with motion
    // capture on makes the other night rows apply.
    makeDecision(2, allAlgos(), {{"motion_capture_enable", "1"}});
    frameOf("IMX766");
    EXPECT_EQ(gDizPd.tuning.sIsPortraitModeTurboNightEnable, 1);
    // Both rows write the same start and end fields, so the one handled later decides; swapping
    // them would change this result.
    EXPECT_EQ(gDizPd.tuning.sNormalNightLuxIndexStart, 320);  // the portrait row follows the motion row
    EXPECT_EQ(gDizPd.tuning.sNormalNightLuxIndexEnd, 330);
}

// Every frame, with or without a sensor name, the memory remap is barred exactly while the
// new quick shot is switched on.
TEST_F(Tuning, RemapDisableFollowsTheNewQuickShotEachFrame) {
    const struct {
        // Any non-zero switch here bars the remap, and the result is 1 and not the switch value: 3
        // gives 1. The last row returns to 0 to show that the bar is lifted again and does not
        // stick.
        int switchNew;
        const char* sensor;
        int want;
    } rows[] = {{0, "IMX766", 0}, {3, "IMX766", 1}, {1, nullptr, 1}, {0, nullptr, 0}};
    makeDecision(0);
    for (const auto& r : rows) {
        // Written straight into the decision, so one object can go through all rows; otherwise
        // init sets this switch from the quick-shot key.
        decision->switchNewQuickShot = r.switchNew;
        frameOf(r.sensor);
        EXPECT_EQ(decision->mDizDecision.remapping.remapDisable, r.want) << r.switchNew;
    }
}

// Short night switch values set what they hold: the start alone, the portrait switch alone;
// a key present with no elements sets nothing.
TEST_F(Tuning, ShortNightSwitchValues) {
    // 340 and 350 are the start values after a reset. {333} moves the start and leaves the end at
    // 350; {1, 300} sets the portrait switch from its first value and the start from its second.
    const struct {
        int mode;
        const char* key;
        std::vector<int32_t> values;
        int start, end, portrait;
    } rows[] = {{0, "NORMAL_SCENE_NIGHT_DELAY_SWITCH", {}, 340, 350, 0},
                {0, "NORMAL_SCENE_NIGHT_DELAY_SWITCH", {333}, 333, 350, 0},
                {2, "PORTRAIT_TURBO_NIGHT_ENABLE", {1}, 340, 350, 1},
                {2, "PORTRAIT_TURBO_NIGHT_ENABLE", {1, 300}, 300, 350, 1}};
    for (const auto& r : rows) {
        // Clearing also drops the fixture file, so the row's key is the only one configured. The
        // reset makes 340 and 350 true start values and not leftovers of the row before; both must
        // precede makeDecision and the frame.
        DIZJsonParser::clearJsonValues();
        resetDizPreviewStatics();
        // A key that exists without elements is a different case from a key that is absent, and it
        // has its own setter.
        if (r.values.empty())
            DIZJsonParser::setJsonNoElements(r.key, "IMX766");
        else
            DIZJsonParser::setJsonInts(r.key, r.values, "IMX766");
        makeDecision(r.mode);
        frameOf("IMX766");
        EXPECT_EQ(gDizPd.tuning.sNormalNightLuxIndexStart, r.start) << r.key << r.values.size();
        EXPECT_EQ(gDizPd.tuning.sNormalNightLuxIndexEnd, r.end) << r.key << r.values.size();
        EXPECT_EQ(gDizPd.tuning.sIsPortraitModeTurboNightEnable, r.portrait) << r.key << r.values.size();
    }
}

// The version is the first value; the line shows the first two, or only the first when it is alone.
TEST_F(Tuning, MergeHdrVersionLogsTheValuesThatAreThere) {
    // The third row shows that surplus values are ignored: of {6, 3, 9} the 9 appears neither in
    // the stored version nor in the line.
    const struct {
        std::vector<int32_t> values;
        int version;
        const char* line;
    } rows[] = {
        {{5}, 5, "getHDRAlgoMetaData, hdr ver:5"},
        {{7, 2}, 7, "getHDRAlgoMetaData, hdr ver:7, chdr ver:2"},
        {{6, 3, 9}, 6, "getHDRAlgoMetaData, hdr ver:6, chdr ver:3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        resetDizPreviewStatics();
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("MERGE_HDR_VERSION_SUPPORT", row.values, "IMX766");
        makeDecision(0);
        log->take();
        frameOf("IMX766");
        EXPECT_EQ(gDizPd.tuning.sHdrVersion, row.version);
        // Compares the complete list of matching lines, so a repeated line would fail as well as a
        // wrong one.
        EXPECT_EQ(bodiesAt(log->take(), "INFO", "getHDRAlgoMetaData"), std::vector<std::string>{row.line});
    }
}

// The lines of a load: the stored value of a key that is there, the message of one that is not.
TEST_F(Tuning, LoadLogsStoredValuesAndAbsentKeys) {
    // Empties the store first, so that keys not set below take their absent branch and log that
    // message during the same load.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonInts("TURBORAW_FWK_DRC_ISO", {750}, "IMX766");
    DIZJsonParser::setJsonFloats("TURBORAW_SUB_LOW_EXP_EV_THRESH", {-27.5f}, "IMX766");
    DIZJsonParser::setJsonInts("MD_HDR_PARSE", {1, 410, 3, 6, 4, 2}, "IMX766");
    DIZJsonParser::setJsonInts("MERGE_HDR_SUPPORT", {1}, "IMX766");
    DIZJsonParser::setJsonInts("LOWLIGHT_BYPASSHDR_ISO", {4500}, "IMX766");
    DIZJsonParser::setJsonInts("INSENSOR_ZOOM_TRIGGER", {1500, 330}, "IMX766");
    DIZJsonParser::setJsonInts("IS_SUPPORT_2DOL", {1}, "IMX766");
    // Elements are stored as flags: 2, 0, 1 is logged as 1, 0, 1.
    DIZJsonParser::setJsonInts("INSENSORZOOM_SUPPORT", {2, 0, 1}, "IMX766");
    DIZJsonParser::setJsonInts("TURBOERAW_SUPPORT_MOTION_SCENE", {0}, "IMX766");
    DIZJsonParser::setJsonInts("REMAP_LOW_LIGHT_PARAMS", {1, 5000}, "IMX766");
    // The key needs both a switch and a threshold. With one value it is treated as absent, so the
    // second load logs the not-found message although the key is configured.
    DIZJsonParser::setJsonInts("REMAP_LOW_LIGHT_PARAMS", {1}, "OV64B");  // one value: invalid
    makeDecision(0);
    // Removes the lines of init; what is taken after the frame belongs to the sensor load.
    log->take();
    frameOf("IMX766");
    std::vector<LogLine> lines = log->take();
    struct Line {
        const char* level;
        const char* text;
    } const expected[] = {
        {"DEBUG", "sTurboRawFwkDrcIso is 750"},
        {"DEBUG", "sTurboRawSubLowExpEVThresh is -27.500000"},
        {"DEBUG", "MD_HDR_PARSE[0,1,2,3,4,5] is [1,410,3,6,4,2]"},
        {"INFO", "MERGE_HDR_SUPPORT is 1"},
        {"DEBUG", "LOWLIGHT_BYPASSHDR_ISO is 4500"},
        {"DEBUG", "sIsSupportMFNR is not enable"},
        {"WARN", "hdr_EV_step is not set, use default value: 6"},
        {"DEBUG", "sFwkDrcTrrigger is not set, use default:100"},
        {"DEBUG", "CHDR_ICON_SUPPORT is not enable"},
        {"DEBUG", "InsensorZoomTrigger[0,1,2,3] is [1500, 330, 1500, 330]"},
        {"INFO", "get IS_SUPPORT_2DOL, mIsSupport2Dol: 1"},
        {"DEBUG", "sIsInsensorZoom[0] is 1"},
        {"DEBUG", "sIsInsensorZoom[1] is 0"},
        {"DEBUG", "sIsInsensorZoom[2] is 1"},
        // One value: every element is logged, those it lacks as 1.
        {"DEBUG", "sIsTHDRSupportMotionScene[0] is 0"},
        {"DEBUG", "sIsTHDRSupportMotionScene[1] is 1"},
        {"DEBUG", "sIsTHDRSupportMotionScene[2] is 1"},
        {"INFO", "mRemapLowLight: 1, mIsoThreshold: 5000"},
        {"DEBUG", "sIZoomTriggerRatioRange is not enable"},
    };
    for (const Line& e : expected) EXPECT_EQ(linesAt(lines, e.level, e.text), 1u) << e.text;
    // A partial match counts all elements together. With the exact lines above it proves that a
    // single configured value still yields three lines and no fourth.
    EXPECT_EQ(linesAt(lines, "DEBUG", "sIsTHDRSupportMotionScene[", false), 3u);  // one line per element
    // The second sensor lacks them.
    frameOf("OV64B");
    lines = log->take();
    // The texts are matched as logged, and they differ in wording from key to key. An absent
    // motion-scene key says "is enable", which fits its fallback of 1 for each element.
    const Line absent[] = {
        {"DEBUG", "LOWLIGHT_BYPASSHDR_ISO is not enabled"},
        {"DEBUG", "InsensorZoomTrigger is not set, use default:[1600,350]"},
        {"INFO", "IS_SUPPORT_2DOL is null"},
        {"INFO", "REMAP_LOW_LIGHT_PARAMS not found or invalied"},
        {"DEBUG", "sTurboRawSubLowExpEVThresh is not enable"},
        {"DEBUG", "sTurboRawMotionLowExpEVThresh is not enable"},
        {"DEBUG", "sIsTurboRawMotionLowExpEVThreshEnable is not enable"},
        {"DEBUG", "sEnableCoupleHDR is not enable"},
        {"DEBUG", "sEnableLowlightHDR is not enable"},
        {"DEBUG", "sEnableAheadHDR is not enable"},
        {"DEBUG", "sHdrScopeThres is not enable"},
        {"DEBUG", "SUPPORTED_FRONT_LLS is not enabled"},
        {"DEBUG", "sIsEnableBracketStaticMode is not enable"},
        {"DEBUG", "sIsInsensorZoom is not enable"},
        {"DEBUG", "sIsSIDSupport is not enable"},
        {"DEBUG", "sIsTHDRSupportMotionScene is enable"},
        {"DEBUG", "sTRSupportAutoNightTripodMode is disable"},
        {"DEBUG", "sIsTHDRNightSupportMotionScene is enable"},
        {"DEBUG", "sIsTHDRSupportPSLDrcGain is disable"},
        {"DEBUG", "sRectifySuperphotoEnable is not enable"},
        {"DEBUG", "sLuxOffset is not enable"},
        {"DEBUG", "swmf_framenum_table is not enable"},
        {"DEBUG", "swmf_framenum_table_face is not enable"},
        {"DEBUG", "sn_cnt_table_default is not enable"},
        {"DEBUG", "REAR_MFNR_HDR_SUPPORT is not enable"},
        {"DEBUG", "HDR_DETECTED_USED is null"},
        {"DEBUG", "HDR_ICON_DECISION is null"},
        {"DEBUG", "sForceCHDRmode is not enable"},
        {"DEBUG", "sChdrForNeonEnable is not enable"},
        {"DEBUG", "AIS_PARAMETERS is null"},
        {"DEBUG", "CHDR_FOR_AI_PORTRAIT_SUPPORT is not enable"},
        {"DEBUG", "IS_FLASH_SNAPSHOT is not setect"},
        {"DEBUG", "MOTION_BRACKET_SUPPORT is supported"},
        {"DEBUG", "FRONT_BOKEH_MFNR_SUPPORT is not enable"},
        {"INFO", "MERGE_HDR_SUPPORT is not enable"},
        {"INFO", "MERGE_HDR_VERSION_SUPPORT is null"},
    };
    for (const Line& e : absent) EXPECT_EQ(linesAt(lines, e.level, e.text), 1u) << e.text;
}

// A value shorter than its destination overwrites its own elements only: the others keep what
// the earlier sensor stored.
TEST_F(Tuning, ShortValuesKeepTheElementsTheyLack) {
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonInts("MD_HDR_PARSE", {1, 300, 5, 7, 3, 1}, "IMX766");
    DIZJsonParser::setJsonInts("MD_HDR_PARSE", {0, 350}, "OV64B");
    std::vector<float> ais(16);
    // The values 1 to 16 are all different, so an element that was moved or reset would be
    // noticed.
    for (int i = 0; i < 16; ++i) ais[i] = static_cast<float>(i + 1);
    DIZJsonParser::setJsonFloats("AIS_PARAMETERS", ais, "IMX766");
    DIZJsonParser::setJsonFloats("AIS_PARAMETERS", {20.0f, 21.0f}, "OV64B");
    makeDecision(0);
    const DizPreviewTuning& t = gDizPd.tuning;
    frameOf("IMX766");
    // The first load logs an MD_HDR_PARSE line of its own, which would otherwise be counted below.
    log->take();
    frameOf("OV64B");
    // {0, 350} over {1, 300, 5, 7, 3, 1} replaces the first two elements and leaves 5, 7, 3, 1 in
    // place.
    EXPECT_EQ(std::vector<int>(t.sMDHdrParse, t.sMDHdrParse + 6), (std::vector<int>{0, 350, 5, 7, 3, 1}));
    ais[0] = 20.0f;
    ais[1] = 21.0f;
    EXPECT_EQ(std::vector<float>(t.sAISParameters, t.sAISParameters + 16), ais);
    // The line prints the array after the merge, all six elements, and not just the two values
    // this sensor supplied.
    const std::string want = "MD_HDR_PARSE[0,1,2,3,4,5] is [0,350,5,7,3,1]";
    int lines = 0;
    for (const LogLine& l : log->take())
        if (l.text.find("MD_HDR_PARSE[") != std::string::npos) {
            ++lines;
            EXPECT_GE(l.text.size(), want.size());
            // Compares the end of the line, since the logger may put something before the text.
            // The min matters: for a shorter line the unsigned subtraction would wrap and substr
            // would throw instead of letting the check fail.
            EXPECT_EQ(l.text.substr(l.text.size() - std::min(l.text.size(), want.size())), want);
        }
    EXPECT_EQ(lines, 1);
}

// A value longer than its destination stores and logs the destination's elements only.
TEST_F(Tuning, LongValuesStopAtTheirDestination) {
    DIZJsonParser::clearJsonValues();
    // Six values meet four elements; the last two must be neither stored nor logged.
    DIZJsonParser::setJsonInts("INSENSORZOOM_SUPPORT", {0, 1, 0, 1, 1, 1}, "IMX766");
    makeDecision(0);
    log->take();
    frameOf("IMX766");
    const DizPreviewTuning& t = gDizPd.tuning;
    EXPECT_EQ(std::vector<bool>(t.sIsInsensorZoom, t.sIsInsensorZoom + 4), (std::vector<bool>{false, true, false, true}));
    std::vector<std::string> logged;
    for (const LogLine& l : log->take()) {
        const size_t at = l.text.find("sIsInsensorZoom[");
        // Cuts off whatever precedes the text, so that the lists can be compared as a whole and a
        // fifth line would fail.
        if (at != std::string::npos) logged.push_back(l.text.substr(at));
    }
    EXPECT_EQ(logged, (std::vector<std::string>{"sIsInsensorZoom[0] is 0", "sIsInsensorZoom[1] is 1",
                                                "sIsInsensorZoom[2] is 0", "sIsInsensorZoom[3] is 1"}));
}

// The in-sensor zoom ranges: (low, high) pairs stored and logged pair by pair, at most four.
TEST_F(Tuning, ZoomRangePairsAreStoredAndLoggedPairByPair) {
    DIZJsonParser::clearJsonValues();
    // Ten values make five pairs. The fifth, 10.0 and 11.0, has no place in the array and is
    // dropped without a line.
    DIZJsonParser::setJsonFloats("INSENSORZOOM_TRIGGER_ZOOMRANGE",
                                 {1.5f, 2.5f, 3.25f, 4.75f, 6.0f, 7.5f, 8.25f, 9.5f, 10.0f, 11.0f}, "IMX766");
    makeDecision(0);
    log->take();
    frameOf("IMX766");
    const DizPreviewTuning& t = gDizPd.tuning;
    EXPECT_EQ(std::vector<float>(t.sIZoomTriggerRatioRange, t.sIZoomTriggerRatioRange + 8),
              (std::vector<float>{1.5f, 2.5f, 3.25f, 4.75f, 6.0f, 7.5f, 8.25f, 9.5f}));
    // The index in the line counts pairs and not elements: [1] shows elements 2 and 3, here 3.25
    // and 4.75.
    EXPECT_EQ(bodiesAt(log->take(), "DEBUG", "sIZoomTriggerRatioRange["),
              (std::vector<std::string>{"sIZoomTriggerRatioRange[0] is 1.500000~2.500000",
                                        "sIZoomTriggerRatioRange[1] is 3.250000~4.750000",
                                        "sIZoomTriggerRatioRange[2] is 6.000000~7.500000",
                                        "sIZoomTriggerRatioRange[3] is 8.250000~9.500000"}));
}

// The in-sensor zoom bounds: up to four values over what was there, two serve both halves, none
// (or an empty list) the default four.
TEST_F(Tuning, InsensorZoomTriggerByValueCount) {
    // The line names just the first two defaults, although the fallback fills all four elements
    // with 1600, 350, 1300 and 320.
    const std::string defaultLine = "InsensorZoomTrigger is not set, use default:[1600,350]";
    struct Row {
        const char* what;
        std::vector<int32_t> values;
        bool empty;  // configured with no elements
        std::vector<int> zoom;
        std::string line;
    } const rows[] = {
        {"absent", {}, false, {1600, 350, 1300, 320}, defaultLine},
        {"no elements", {}, true, {1600, 350, 1300, 320}, defaultLine},
        {"one", {1700}, false, {1700, 2, 3, 4}, "InsensorZoomTrigger[0,1,2,3] is [1700, 2, 3, 4]"},
        {"two", {1500, 330}, false, {1500, 330, 1500, 330}, "InsensorZoomTrigger[0,1,2,3] is [1500, 330, 1500, 330]"},
        {"three", {1500, 330, 1200}, false, {1500, 330, 1200, 4}, "InsensorZoomTrigger[0,1,2,3] is [1500, 330, 1200, 4]"},
        {"four", {11, 12, 13, 14}, false, {11, 12, 13, 14}, "InsensorZoomTrigger[0,1,2,3] is [11, 12, 13, 14]"},
        {"five", {11, 12, 13, 14, 15}, false, {11, 12, 13, 14}, "InsensorZoomTrigger[0,1,2,3] is [11, 12, 13, 14]"},
    };
    // One decision serves all rows, so init runs once; the changing sensor name is what triggers
    // each load.
    makeDecision(0);
    int n = 0;
    for (const Row& r : rows) {
        const std::string sensor = "ZOOM" + std::to_string(n++);  // a new sensor loads again
        DIZJsonParser::clearJsonValues();
        // Three situations are kept apart: a key with no elements, a key with values, and a key
        // left out altogether, for which neither branch runs.
        if (r.empty) {
            DIZJsonParser::setJsonNoElements("INSENSOR_ZOOM_TRIGGER", sensor, 77);
        } else if (!r.values.empty()) {
            DIZJsonParser::setJsonInts("INSENSOR_ZOOM_TRIGGER", r.values, sensor);
        }
        int* z = gDizPd.tuning.InsensorZoomTrigger;
        // Marks the elements with 1 to 4 before the load, so that untouched ones can be
        // recognised: {1700} ends as {1700, 2, 3, 4}.
        for (int i = 0; i < 4; ++i) z[i] = i + 1;
        log->take();
        frameOf(sensor.c_str());
        EXPECT_EQ(std::vector<int>(z, z + 4), r.zoom) << r.what;
        EXPECT_EQ(bodiesAt(log->take(), "DEBUG", "InsensorZoomTrigger"), std::vector<std::string>{r.line}) << r.what;
    }
}

// Global settings of init, key by key.
class InitSettings : public PreviewTest {};

TEST_F(InitSettings, DefaultsWithoutAnyKey) {
    // Has to come before makeDecision, because the lines checked here are written by init.
    log->take();
    makeDecision(0);
    const std::vector<LogLine> lines = log->take();
    struct Line {
        const char* level;
        const char* text;
    } const expected[] = {
        {"INFO", " DizPreviewDecision::init"},
        {"WARN", "get 'com.tavro.diz.params.pf.force.colormap' failed"},
        {"WARN", "get 'com.tavro.diz.params.supernight.version' failed"},
        {"DEBUG", "g_IsSupportTurboRawTripod is not set, use default value: 1"},
        {"INFO", "sNightThermalLevelUpperLimit not config, use default"},
        {"INFO", "sTurboHdrMovingObjectTrigger not config, use default"},
        {"INFO", "com.tavro.diz.params.turboraw.thermallevel not found or invalied"},
        {"INFO", "get com.tavro.diz.params.default.sensor.mode fail"},
        {"INFO", "get com.tavro.diz.params.availmemory.trigger fail"},
        {"DEBUG", "ANDROID_SENSOR_INFO_PIXEL_ARRAY_SIZE get fail"},
        {"INFO", "captureSupportedForceColorMap: 0"},
        {"INFO", "sIsSupportTurboRaw : 1, sIsSupportAIMoon: 1"},
    };
    for (const Line& e : expected) EXPECT_EQ(linesAt(lines, e.level, e.text), 1u) << e.text;
    const DizPreviewSettings& s = gDizPd.settings;
    EXPECT_EQ(decision->switchNewQuickShot, 0);
    EXPECT_EQ(std::vector<int>(decision->quickShotThreshold, decision->quickShotThreshold + 5),
              (std::vector<int>{5, 5, 2100, 3800, 3500}));
    EXPECT_EQ(decision->thresholdTempHigh, 0);
    EXPECT_EQ(s.sAvailMemSizeTrigger[0], 4403);
    EXPECT_EQ(s.sAvailMemSizeTrigger[1], 2560);
    EXPECT_FALSE(s.sIsAISRSupport);
    EXPECT_FALSE(s.sIsOfflineMFNRSupport);
    EXPECT_EQ(decision->mDizDecision.inputParam.operationMode, 32785);
    EXPECT_EQ(decision->mDizDecision.inputParam.isFromMainMenuApp, 1);
    EXPECT_EQ(decision->mDizDecision.inputParam.isFromSystemCamera, 1);
    // No thermal level was passed in the request, and -1 marks that none is known yet.
    EXPECT_EQ(DizPreviewDecision::sLastThermalLevel.load(), -1);
    // The wait time is part of the frame's result, so a frame has to run before it can be checked.
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(result.mTurboRawShutterWaitTime, 0);  // no shutter wait configured
}

TEST_F(InitSettings, KeysOneByOne) {
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, std::vector<int32_t>>> keys;
        std::vector<int> algos;
        // Called right after makeDecision with no frame in between, so what it sees was set by
        // init alone.
        std::function<void(DizPreviewDecision&)> check;
    };
    const std::vector<int> all = allAlgos();
    const std::vector<Row> rows = {
        {"quick shot with one value", {{"com.tavro.diz.params.quickshot.threshold", {4}}}, all,
         [](DizPreviewDecision& d) {
             // The key's presence turns the switch on, and its one value replaces the first
             // threshold while the others keep their defaults. It also raises thresholdTempHigh
             // from 0 to 8.
             EXPECT_EQ(d.switchNewQuickShot, 1);
             EXPECT_EQ(d.quickShotThreshold[0], 4);
             EXPECT_EQ(d.quickShotThreshold[2], 2100);
             EXPECT_EQ(d.thresholdTempHigh, 8);
         }},
        {"remap level", {{"com.tavro.diz.capture.remapThreshold.level", {3, 6}}}, all,
         [](DizPreviewDecision& d) { EXPECT_EQ(d.thresholdTempHigh, 6); }},
        {"night thermal limit of another version",
         {{"com.tavro.diz.params.supernight.version", {5}}, {"com.tavro.diz.params.supernight.thermallevel", {15}}}, all,
         [](DizPreviewDecision&) { EXPECT_EQ(gDizPd.settings.sNightThermalLevelUpperLimit, 20); }},
        {"night thermal limit of version 7",
         {{"com.tavro.diz.params.supernight.version", {7}}, {"com.tavro.diz.params.supernight.thermallevel", {15}}}, all,
         [](DizPreviewDecision&) { EXPECT_EQ(gDizPd.settings.sNightThermalLevelUpperLimit, 15); }},
        {"burst limits: 23 values are refused", {{"com.tavro.diz.params.turboraw.thermallevel", std::vector<int32_t>(23, 1)}},
         all, [](DizPreviewDecision&) { EXPECT_EQ(gDizPd.settings.sBurstThermalThreshold[0], 15); }},
        {"burst limits: all 22 values are taken", {{"com.tavro.diz.params.turboraw.thermallevel", std::vector<int32_t>(22, 4)}},
         all, [](DizPreviewDecision&) {
             // 22 values fill the array exactly, up to index 21. One more and the whole list is
             // refused, not shortened, which leaves the default 15 in the row above.
             EXPECT_EQ(gDizPd.settings.sBurstThermalThreshold[0], 4);
             EXPECT_EQ(gDizPd.settings.sBurstThermalThreshold[21], 4);
         }},
        {"burst limits: the first values", {{"com.tavro.diz.params.turboraw.thermallevel", {2, 3}}}, all,
         [](DizPreviewDecision&) {
             // A short list fills the front: {2, 3} sets the first two limits, and the third stays
             // at 15.
             EXPECT_EQ(gDizPd.settings.sBurstThermalThreshold[1], 3);
             EXPECT_EQ(gDizPd.settings.sBurstThermalThreshold[2], 15);
         }},
        {"offline MFNR without the MFNR algorithm", {{"com.tavro.params.offline.mfnr.support", {1}}}, {0, 1, 4},
         [](DizPreviewDecision&) { EXPECT_FALSE(gDizPd.settings.sIsOfflineMFNRSupport); }},
        {"offline MFNR", {{"com.tavro.params.offline.mfnr.support", {1}}}, {0, 74},
         [](DizPreviewDecision&) { EXPECT_TRUE(gDizPd.settings.sIsOfflineMFNRSupport); }},
        {"AISR range", {{"com.tavro.params.aisr", {1, 0, 250, 20, 0, 60}}}, all,
         [](DizPreviewDecision&) {
             // The range is configured in tenths: 20 becomes 2.0 and the final 60 becomes 6.0. The
             // third value, 250, is the lux trigger.
             EXPECT_TRUE(gDizPd.settings.sIsAISRSupport);
             EXPECT_EQ(gDizPd.settings.sAISRLuxTrigger, 250);
             EXPECT_FLOAT_EQ(gDizPd.settings.sAISRRatioRange[0], 2.0f);
             EXPECT_FLOAT_EQ(gDizPd.settings.sAISRRatioRange[1], 6.0f);
         }},
        {"AISR with four values", {{"com.tavro.params.aisr", {1, 0, 250, 20}}}, all,
         [](DizPreviewDecision&) {
             // Four values are the minimum that switches the feature on. There is no separate
             // upper bound then, and both ends of the range are 2.0.
             EXPECT_TRUE(gDizPd.settings.sIsAISRSupport);
             EXPECT_FLOAT_EQ(gDizPd.settings.sAISRRatioRange[1], 2.0f);
         }},
        {"burst limits: one value", {{"com.tavro.diz.params.turboraw.thermallevel", {5}}}, all,
         [](DizPreviewDecision&) { EXPECT_EQ(gDizPd.settings.sBurstThermalThreshold[0], 5); }},
        {"one default sensor mode", {{"com.tavro.diz.params.default.sensor.mode", {3}}}, all,
         [](DizPreviewDecision&) { EXPECT_EQ(gDizPd.settings.mDefaultSensorMode, std::vector<int>({3})); }},
        {"available memory with two values", {{"com.tavro.diz.params.availmemory.trigger", {3000, 2000}}}, all,
         [](DizPreviewDecision&) {
             EXPECT_EQ(gDizPd.settings.sAvailMemSizeTrigger[0], 3000);
             EXPECT_EQ(gDizPd.settings.sAvailMemSizeTrigger[1], 2000);
         }},
        {"AISR with three values stays off", {{"com.tavro.params.aisr", {1, 0, 250}}}, all,
         [this](DizPreviewDecision&) {
             // One value fewer than the minimum leaves the feature off although the first value is
             // 1, and a warning tells how many were found.
             EXPECT_FALSE(gDizPd.settings.sIsAISRSupport);
             EXPECT_EQ(linesAt(log->take(), "WARN", "com.tavro.params.aisr holds 3 values, 4 needed: AISR off"), 1u);
         }},
        {"available memory with one value", {{"com.tavro.diz.params.availmemory.trigger", {3000}}}, all,
         [](DizPreviewDecision&) {
             EXPECT_EQ(gDizPd.settings.sAvailMemSizeTrigger[0], 3000);
             EXPECT_EQ(gDizPd.settings.sAvailMemSizeTrigger[1], 2560);
         }},
        {"keys of an exact count refuse another count",
         {{"com.tavro.diz.params.pf.force.colormap", {1, 0, 1}},
          {"com.tavro.diz.params.supernight.version", {7, 7}},
          {"com.tavro.diz.support.TurboRawTripod", {0, 0}},
          {"com.tavro.diz.params.supernight.forceyuvnight", {1, 1}},
          {"com.tavro.diz.params.turboraw.shutterwait", {250, 250}}},
         all,
         [this](DizPreviewDecision&) {
             // A wrong count is handled like an absent key: the defaults stand and the same
             // messages are logged as without any key. The colormap, refused here with three
             // values, is accepted with two further down.
             const DizPreviewSettings& s = gDizPd.settings;
             EXPECT_EQ(s.sSupportedForceColorMap[0], 0);
             EXPECT_EQ(s.sSuperNightVersion, -1);
             EXPECT_TRUE(s.g_IsSupportTurboRawTripod);
             EXPECT_EQ(s.sForceYuvNight, 0);
             EXPECT_EQ(s.sTurboShutterWaitTime, 0);
             const std::vector<LogLine> lines = log->take();
             EXPECT_EQ(linesAt(lines, "WARN", "get 'com.tavro.diz.params.pf.force.colormap' failed"), 1u);
             EXPECT_EQ(linesAt(lines, "WARN", "get 'com.tavro.diz.params.supernight.version' failed"), 1u);
             EXPECT_EQ(linesAt(lines, "DEBUG", "g_IsSupportTurboRawTripod is not set, use default value: 1"), 1u);
         }},
        {"turbo raw tripod", {{"com.tavro.diz.support.TurboRawTripod", {0x100}}}, all,
         [](DizPreviewDecision&) { EXPECT_FALSE(gDizPd.settings.g_IsSupportTurboRawTripod); }},  // lowest byte
        {"turbo raw needs the main app and turbo HDR", {}, {0, 1},
         [](DizPreviewDecision&) { EXPECT_FALSE(gDizPd.settings.sIsSupportTurboRaw); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The settings are shared between decisions, so without the reset and the clearing a row
        // could see a value stored by an earlier one and take it for a default.
        resetDizPreviewStatics();
        DIZJsonParser::clearJsonValues();
        for (const auto& k : r.keys) DIZJsonParser::setJsonInts(k.first, k.second);
        log->take();
        makeDecision(0, r.algos);
        // Dereferenced after makeDecision so that the check works on the decision set up for this
        // row.
        r.check(*decision);
    }
    // The lines of keys that are there.
    resetDizPreviewStatics();
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonInts("com.tavro.diz.params.turboraw.movingobject.trigger", {120, 300});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.supernight.forceyuvnight", {1});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.turboraw.shutterwait", {250});
    DIZJsonParser::setJsonInts("com.tavro.params.aisr", {1, 0, 250, 20, 0, 60});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.default.sensor.mode", {6, 3});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.force.colormap", {1, 0});
    log->take();
    makeDecision(0, {0, 1, 4});
    const std::vector<LogLine> lines = log->take();
    // The trailing blank in the moving-object texts belongs to the line, since these are compared
    // in full.
    for (const char* text : {"sTurboHdrMovingObjectTrigger[0]: 120 ", "sTurboHdrMovingObjectTrigger[1]: 300 ",
                             "AISR Enable, range [2.000000~6.000000]", "default sensor mode [0]: 6",
                             "default sensor mode [1]: 3", "captureSupportedForceColorMap: 1",
                             "sIsSupportTurboRaw : 0, sIsSupportAIMoon: 0"})
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    for (const char* text : {"sForceYuvNight is 1", "shutterwait is 250"}) EXPECT_EQ(linesAt(lines, "DEBUG", text), 1u) << text;
    // The fallback messages must be missing when the key was read; seeing both would mean that the
    // absent branch ran too.
    EXPECT_EQ(linesAt(lines, "INFO", "sTurboHdrMovingObjectTrigger not config, use default"), 0u);
    EXPECT_EQ(linesAt(lines, "INFO", "get com.tavro.diz.params.default.sensor.mode fail"), 0u);
}

TEST_F(InitSettings, RequestFacts) {
    using D = DizPreviewDecision;
    // Sets the counters to a non-zero value first, so that the zeros checked after makeDecision
    // come from init and not from an untouched start.
    for (auto* counter : {&D::sMFNRBurstCaptureNums, &D::sBurstCaptureNums, &D::sTotalBurstCaptureNums, &D::sTurboRawBurstCaptureNums})
        counter->store(5);
    // Request parameters are text. The memory size is larger than 32 bits can hold, so the check
    // below would also catch a narrowing conversion.
    makeDecision(0, allAlgos(), {{"thermal_level", "7"}, {"total_memory", "8000000000"}, {"10bits_enable", "1"}});
    EXPECT_EQ((std::vector<int>{D::sMFNRBurstCaptureNums.load(), D::sBurstCaptureNums.load(), D::sTotalBurstCaptureNums.load(),
                                D::sTurboRawBurstCaptureNums.load()}),
              (std::vector<int>{0, 0, 0, 0}))
        << "init resets the burst counters";
    EXPECT_EQ(DizPreviewDecision::sLastThermalLevel.load(), 7);
    EXPECT_EQ(gDizPd.settings.sTotalMemory, 8000000000LL);
    EXPECT_EQ(decision->mDizDecision.inputParam.tenBitsEnable, 1);
    EXPECT_EQ(gDizPd.settings.g_turboRawCntCounterReset, 1);

    // The sensor's pixel array: width / height, and a height of 0 keeps the ratio.
    for (const auto& [w, h, ratio] : std::vector<std::tuple<int, int, float>>{{4000, 3000, 4000.0f / 3000.0f}, {4000, 0, 1.333f}}) {
        // Needed for the second row: with height 0 the ratio must keep its start value 1.333,
        // which differs from the 1.333333 that the first row computes.
        resetDizPreviewStatics();
        camera_metadata* s = allocate_camera_metadata(4, 64);
        const int32_t size[2] = {w, h};
        add_camera_metadata_entry(s, ANDROID_SENSOR_INFO_PIXEL_ARRAY_SIZE, size, 2);
        request->staticMetadata = s;
        log->take();
        // Runs init on the existing decision, since the metadata was attached to the request by
        // hand just before.
        decision->init(request.get(), android::DIZ_CAPMODE_REAR_NORMAL, vendorTags);
        EXPECT_FLOAT_EQ(gDizPd.settings.g_sensorScaleRatio, ratio) << h;
        // A height of 0 skips the division, so the line with the ratio is missing as well.
        EXPECT_EQ(linesAt(log->take(), "DEBUG", "g_sensorScaleRatio: 1.333333"), h != 0 ? 1u : 0u) << h;
        // The request is used again for the init calls below, so the pointer is cleared before its
        // buffer is freed.
        request->staticMetadata = nullptr;
        free_camera_metadata(s);
    }

    // A null request changes nothing; an empty tag map is logged and init goes on.
    log->take();
    decision->init(nullptr, android::DIZ_CAPMODE_REAR_NORMAL, vendorTags);
    std::map<std::string, unsigned> none;
    decision->init(request.get(), android::DIZ_CAPMODE_REAR_NORMAL, none);
    int nullLine = 0, emptyLine = 0;
    for (const LogLine& l : log->take()) {
        // Each match adds 1. A final count of 1 shows that just one of the two init calls logged
        // this message.
        nullLine += l.text.find("DizPreviewDecision::params is null") != std::string::npos;
        emptyLine += l.text.find("input vendorTAG is NULL") != std::string::npos;
    }
    EXPECT_EQ(nullLine, 1);
    EXPECT_EQ(emptyLine, 1);

    // Turbo raw outside the main app only from the camera extension.
    struct Facts {
        std::map<std::string, std::string> params;
        bool turboRaw;
    };
    // Both rows use the same algorithm list and the same main-app value, so the extension
    // parameter alone turns the result from false to true.
    for (const Facts& f : {Facts{{{"is_from_main_menu_app", "0"}}, false},
                           Facts{{{"is_from_main_menu_app", "0"}, {"is_from_camera_extension", "1"}}, true}}) {
        makeDecision(0, {65}, f.params);
        EXPECT_EQ(gDizPd.settings.sIsSupportTurboRaw, f.turboRaw) << f.params.size();
    }
}

}  // namespace
