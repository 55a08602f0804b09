// The per-frame flow around the rules: rejected frames, overrides, the request format, the
// result parameters of a reused result record, the debug overrides and the timing switch.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "dizandroid/PropertyTable.h"
#include "DizMetadataDecision.h"
#include "TimeCostStatistics.h"
#include "preview_fixture.h"

// Declared at global scope because a type inside the unnamed namespace below would be distinct
// from any type of that name another file could declare. It lets a test publish whatever stands in
// the working result without running a frame, which would overwrite the values the test has just
// planted.
struct DizPreviewDecisionAccess {
    static void publish(DizPreviewDecision& d, decisionResult_info_t& r) { d.publishResultParams(r, 0); }
};

namespace {

// Counts the log lines, of whatever level, that contain the text somewhere. A line holding the
// text twice still counts once, since only the outcome of find() is added, as 0 or 1.
size_t linesWith(const std::vector<LogLine>& lines, const std::string& text) {
    size_t n = 0;
    for (const LogLine& l : lines) n += l.text.find(text) != std::string::npos;
    return n;
}

// The result is filled with marker values first, then three rejections follow: null metadata, a
// name of another mode and an unknown name. The markers are checked after the last one, so a write
// by any of the three calls would show.
TEST_F(PreviewTest, RejectedFramesLeaveTheResultUntouched) {
    makeDecision(0);
    result.mMultiFrameCount = 77;
    result.mDizAlgoFlag = {"keep"};
    result.resultVector = {{"k", "v"}};
    // Taking the log empties it, so the lines written by makeDecision do not enter the counts
    // below. The later tests rely on the same habit before each exact count.
    log->take();
    EXPECT_EQ(decision->handlerPreviewMetaArrived(result, nullptr, input), -1);
    EXPECT_EQ(linesAt(log->take(), "INFO", " DizPreviewDecision::handlerPreviewMetaArrived meta is null,so return"), 1u);
    captureModeName = "night";  // maps to mode 4: not this decision's
    EXPECT_EQ(frame(defaultScene()), -1);
    EXPECT_EQ(linesWith(log->take(), "handlerPreviewMetaArrived, diz capture mode does not match"), 1u);
    // A name that maps to no mode must be rejected too, not treated as mode 0, which is the mode
    // of this decision.
    captureModeName = "no such mode";
    EXPECT_EQ(frame(defaultScene()), -1);
    EXPECT_EQ(result.mMultiFrameCount, 77);
    EXPECT_EQ(result.mDizAlgoFlag, std::vector<std::string>{"keep"});
    ASSERT_EQ(result.resultVector.size(), 1u);
}

// The frame's time is the host clock's milliseconds; -1 when the host leaves it unset.
TEST_F(PreviewTest, FrameTimeFromTheHostClock) {
    // The clock and its unset flag are global, so they are put back in a destructor. A failing
    // ASSERT returns from the test at once, and restoring them at the end of the body would then
    // be skipped.
    struct Clock {
        Clock() { android::setPresentTimeClock([]() -> int64_t { return 123456; }); }
        ~Clock() {
            android::setClockTimeMsUnset(false);
            android::setPresentTimeClock(nullptr);
        }
    } clock;
    makeDecision(0);
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(DizPreviewDecision::sLastTime.load(), 123456);
    // The replacement clock is still installed here, so -1 shows that the unset flag wins over it.
    // It also shows that each frame rewrites sLastTime, which would otherwise still hold 123456.
    android::setClockTimeMsUnset(true);
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(DizPreviewDecision::sLastTime.load(), -1);
}

// One result record goes through four frames. The first sets the baseline of keys and values; the
// next three must overwrite the entries in place, as appending would grow the vector and give a
// key a count above 1.
TEST_F(PreviewTest, ReusedResultKeepsOneEntryPerParameter) {
    makeDecision(0);
    const FrameMeta meta = defaultScene();
    log->take();
    ASSERT_EQ(frame(meta), 0);
    std::vector<LogLine> lines = log->take();
    EXPECT_EQ(linesAt(lines, "INFO", "sensorModeList length: 8"), 1u);
    // Nothing remapped on a first plain frame; the turbo-raw counter starts reset.
    EXPECT_EQ(linesAt(lines, "DEBUG",
                      "[Capture RemapStatus] isRemapped: 0 isCounterRest: 1, remapCause: 0, originalType: 0, remapType:0, "
                      "burstCaptureCnt: 0, captureMFNRCnt: 0, isHdrFusion:0, motionScene:0"),
              1u);
    // A new decision has made no capture-mode rule object yet (mode 37).
    EXPECT_EQ(linesAt(lines, "DEBUG", "lastCapMode: 37, captureMode: 0, lastCapModePtr: ", false), 1u);
    // This must be a copy: the frames below change result.resultVector, and the copy serves both
    // to restore it and as the list of keys to look for afterwards.
    const std::vector<params_key_value_t> first = result.resultVector;
    ASSERT_EQ(first.size(), 19u);
    const std::vector<std::string> keys = {"previewdecision_show_hdr_icon", "previewdecision_capture_intent",
                                           "previewdecision_capture_interval", "previewdecision_quick_jpeg",
                                           "previewdecision_sensor_mode", "algo_remapping_is_counter_reset",
                                           "previewdecision_recording_capture", "previewdecision_capture_surface",
                                           "previewdecision_thermal_algo_mask"};
    const std::vector<std::string> values = {"0", "-1", "500", "-1", "-1", "1", "0", "-1", "0"};
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(param(keys[i]), values[i]) << keys[i];
    EXPECT_EQ(count("previewdecision_sensor_mode_list"), 0);  // every entry -1
    // One entry of 0 or more publishes all eight as an array text.
    {
        // The pointer leads into the decision's own working result, which is where publishing
        // reads from. Eight entries are written, seven of them -1 and one 0, the smallest value
        // that makes the list appear.
        int* modes = decision->mDizDecision.tempResult.sensorModeList;
        for (int i = 0; i < 8; ++i) modes[i] = -1;
        modes[2] = 0;
        DizPreviewDecisionAccess::publish(*decision, result);
        EXPECT_EQ(param("previewdecision_sensor_mode_list"), "[-1, -1, 0, -1, -1, -1, -1, -1]");
        modes[2] = -1;
        // The publish above added the list's own entry to the 19 of the first frame. Putting the
        // copy back keeps that extra entry out of the size comparison below.
        result.resultVector = first;
    }

    // Changes one published value but no key, so the parameter must go from "0" to "1" inside its
    // existing entry. The last capture mode is logged as 0 from now on, because the first frame
    // has replaced the initial 37.
    input.mRecordingCapture = 1;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(frame(meta), 0);
    lines = log->take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "lastCapMode: 0, captureMode: 0, lastCapModePtr: ", false), 3u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "current decisionSceneMode 9"), 3u);  // a recording capture
    EXPECT_EQ(result.resultVector.size(), first.size());
    for (const auto& kv : first) EXPECT_EQ(count(kv.key), 1) << kv.key;
    EXPECT_EQ(param("previewdecision_recording_capture"), "1");
    EXPECT_EQ(result.mDizAlgoFlag, std::vector<std::string>{"diz_algo_none"});
}

TEST_F(PreviewTest, FlowingWaterAndTestPatternOverrides) {
    makeDecision(0);
    input.mFlowingWaterEnable = 1;
    result.mRequestMixedFormat = 1;  // cleared by every plan
    log->take();
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(result.mRequestMixedFormat, 0);
    std::vector<LogLine> lines = log->take();
    EXPECT_EQ(linesAt(lines, "INFO", "FlowingWaterEnable:1, clear algo vector"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "use default requestFormat"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "[allAlgoListTestAssist] [count: 1] [algos: diz_algo_none ]"), 1u);
    // Clearing the algorithms does not leave the list empty: it holds the single name
    // diz_algo_none, which is also what the log counts as 1. The plan that goes with it has one
    // frame.
    EXPECT_EQ(result.mDizAlgoFlag, std::vector<std::string>{"diz_algo_none"});
    EXPECT_EQ(result.mDizDecisionFeatureType, 1);
    EXPECT_EQ(result.mMultiFrameCount, 1);
    EXPECT_EQ(result.mRequestFormat, 35);

    // The input belongs to the fixture and carries over between frames, so the switch has to go
    // back to 0. Otherwise the override tested above would also act on the test-pattern frames.
    input.mFlowingWaterEnable = 0;
    FrameMeta meta = defaultScene();
    meta.tag(ANDROID_SENSOR_TEST_PATTERN_MODE, {1});
    // The same frame is planned on two platforms. Only platform 2 moves a test pattern to scene 2;
    // platform 1 stays at scene 9. The feature type, bracket and metadata index are the same on
    // both.
    for (int platform : {1, 2}) {
        android::setPlatform(platform);
        log->take();
        ASSERT_EQ(frame(meta), 0);
        lines = log->take();
        EXPECT_EQ(linesAt(lines, "DEBUG", platform == 2 ? "current decisionSceneMode 2" : "current decisionSceneMode 9"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "FlowingWaterEnable:1, clear algo vector"), 0u);
        EXPECT_EQ(result.mDizDecisionSceneMode, platform == 2 ? 2 : 9);
        EXPECT_EQ(result.mDizDecisionFeatureType, 3);
        EXPECT_EQ(result.mDizBracketMode, 0);
        EXPECT_EQ(result.mMetaIndex, 1);
    }
}

// The debug properties replace the algorithm list, the exposure list and decision values; they
// are read whatever the property switch says. The request format follows the first name.
// Metadata values beyond what the rules' integers hold (exposure values, gains, lux) still give
// a decision in every capture mode: conversions saturate instead of overflowing.
TEST_F(PreviewTest, FramesWithValuesBeyondTheIntRangeStillDecide) {
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        makeDecision(mode);
        FrameMeta m = defaultScene();
        // 3e9 is above 2147483647, the largest 32-bit int. In C++ a plain cast of such a float, of
        // an infinity or of NaN to int is undefined, so these inputs only work if the conversion
        // limits the value first.
        m.f32("com.qti.chi.statsaec.AecLux", {3e9f})
            .f32("com.qti.stats_control.drc_gain", {1e30f})
            .f32("com.qti.stats_control.hdr_EV_Minus", {-1e30f})
            .f32("com.qti.stats_control.hdr_EV_Plus", {INFINITY})
            .f32("com.qti.stats_control.night_EV_Minus", {-INFINITY})
            .f32("com.qti.stats_control.night_EV_Zero", {NAN})
            .i32("com.qti.stats_control.hdr_detected", {1})
            .i32("com.qti.stats_control.night_detected", {1});
        // Several frames run on the same decision because some fields, such as the last zoom
        // ratio, are kept from one frame to the next, so a bad value could also do harm a frame
        // later.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(frame(m), 0);
        EXPECT_FALSE(result.mDizAlgoFlag.empty());
    }
}

// Goes through the three debug properties in turn: the algorithm list, the exposure list, then the
// positional decision values. The last of these is then used to force scenes and check the HDR
// icon for each.
TEST_F(PreviewTest, DebugOverridesAndRequestFormat) {
    makeDecision(0);
    const FrameMeta meta = defaultScene();
    // Nine rows have diz_algo_blurless as second name, yet some give format 32 and others 34, so
    // the second name has no say. The numbers need not map one to one to names: [23, 95, 1] leaves
    // only diz_algo_mfll.
    const struct {
        const char* algos;
        std::vector<std::string> names;
        int format;
    } rows[] = {
        {"[74, 1]", {"diz_algo_mfnr", "diz_algo_blurless"}, 32},
        {"[23, 95, 1]", {"diz_algo_mfll"}, 34},
        {"[22, 1]", {"diz_algo_raw2yuv", "diz_algo_blurless"}, 34},
        {"[29, 1]", {"diz_algo_ainr", "diz_algo_blurless"}, 34},
        {"[9, 1]", {"diz_algo_ai_night", "diz_algo_blurless"}, 32},
        {"[64, 1]", {"diz_algo_upc_photo", "diz_algo_blurless"}, 32},
        {"[21, 1]", {"diz_algo_darksight", "diz_algo_blurless"}, 32},
        {"[53, 1]", {"diz_algo_supernight_se", "diz_algo_blurless"}, 32},
        {"[57, 1]", {"diz_algo_raw_sr", "diz_algo_blurless"}, 32},
        {"[38, 1]", {"diz_algo_aihdr", "diz_algo_blurless"}, 34},
        {"[4, 8]", {"diz_algo_hdr", "diz_algo_fusion"}, 35},
        {"[4]", {"diz_algo_none"}, 35},  // no separator: nothing read, the list is emptied
    };
    for (const auto& r : rows) {
        dizandroid::setProperty("tavro.diz.decision.algolist", r.algos);
        log->take();
        ASSERT_EQ(frame(meta), 0);
        EXPECT_EQ(result.mDizAlgoFlag, r.names) << r.algos;
        EXPECT_EQ(result.mRequestFormat, r.format) << r.algos;
        // The list as logged: its count, then every name followed by a blank.
        std::string names;
        for (const std::string& n : r.names) names += n + " ";
        const std::vector<LogLine> lines = log->take();
        EXPECT_EQ(linesAt(lines, "INFO",
                          "[allAlgoListTestAssist] [count: " + std::to_string(r.names.size()) + "] [algos: " + names + "]"),
                  1u)
            << r.algos;
        // Two rows end with format 35, but only the emptied list logs the default line. [4, 8]
        // reaches 35 without it, so the format alone would not tell the two paths apart.
        EXPECT_EQ(linesAt(lines, "INFO", "use default requestFormat"), r.names[0] == "diz_algo_none" ? 1u : 0u) << r.algos;
    }
    dizandroid::setProperty("tavro.diz.decision.algolist", "");
    // The number of entries also becomes the frame count: three values give mMultiFrameCount 3,
    // and they land in mCaptureEVList in the order written.
    dizandroid::setProperty("tavro.diz.decision.evlist", "[-6, 0, 6]");
    // The values are read by position: feature type 3, scene 33, a third value that is not checked
    // here, bracket 99 and MFSR count 4. An out-of-bounds entry is dropped on its own, so the 4
    // after the 99 still takes effect.
    dizandroid::setProperty("tavro.diz.decision.others", "[3, 33, -1, 99, 4]");
    ASSERT_EQ(frame(meta), 0);
    EXPECT_EQ(result.mMultiFrameCount, 3);
    EXPECT_EQ(result.mCaptureEVList[0], -6);
    EXPECT_EQ(result.mCaptureEVList[2], 6);
    EXPECT_EQ(result.mDizDecisionFeatureType, 3);
    EXPECT_EQ(result.mDizDecisionSceneMode, 33);
    EXPECT_EQ(result.mDizBracketMode, 0);  // 99 is out of bounds: the rules' value stays
    EXPECT_EQ(result.mMFSRFrameCount, 4);
    EXPECT_EQ(param("previewdecision_show_hdr_icon"), "1");  // scene 33 with the icon decision on
    // Scenes 1, 11, 14 and 23 always show the icon; others without detection do not.
    for (const auto& [scene, icon] : {std::pair<const char*, const char*>{"23", "1"}, {"14", "1"}, {"22", "0"}, {"34", "0"}}) {
        // Only the scene changes from row to row, while the metadata stays that of the default
        // scene. A difference in the icon therefore comes from the scene number alone.
        dizandroid::setProperty("tavro.diz.decision.others", std::string("[3, ") + scene + ", -1, 99, 4]");
        ASSERT_EQ(frame(meta), 0);
        EXPECT_EQ(param("previewdecision_show_hdr_icon"), icon) << scene;
    }
    // Scenes 22 and 24 with HDR detected show it only where the couple-HDR icon is supported.
    input.mMultiCameraMode = 1;
    FrameMeta hdr = defaultScene();
    hdr.i32("com.qti.stats_control.hdr_detected", {1});
    for (const char* scene : {"22", "24"}) {
        dizandroid::setProperty("tavro.diz.decision.others", std::string("[3, ") + scene + ", -1, 99, 4]");
        for (const auto& [support, icon] : {std::pair<bool, const char*>{true, "1"}, {false, "0"}}) {
            // The flag is flipped between frames of one decision, with no new makeDecision, so it
            // has to be looked up per frame. Going from true to false also proves that the "1" of
            // the previous frame does not linger in the reused result.
            gDizPd.tuning.sChdrIconSupport = support;
            ASSERT_EQ(frame(hdr), 0);
            EXPECT_EQ(param("previewdecision_show_hdr_icon"), icon) << scene << " " << support;
        }
    }
    // Scene 34, and 33 with the icon decision off, follow the detection.
    gDizPd.tuning.sHDRIconDecision = false;
    for (const char* scene : {"33", "34"}) {
        dizandroid::setProperty("tavro.diz.decision.others", std::string("[3, ") + scene + ", -1, 99, 4]");
        // The detected frame comes first, so that the plain frame after it has to turn a published
        // "1" back into "0".
        ASSERT_EQ(frame(hdr), 0);
        EXPECT_EQ(param("previewdecision_show_hdr_icon"), "1") << scene;
        ASSERT_EQ(frame(meta), 0);
        EXPECT_EQ(param("previewdecision_show_hdr_icon"), "0") << scene;
    }
}

// The initialisation line: the request, the mode and the parameters read at init (or their
// defaults when the request has none).
TEST_F(PreviewTest, InitLineNamesTheRequestAndItsParameters) {
    struct Case {
        std::map<std::string, std::string> params;
        const char* line;
    };
    // The first case gives each parameter a value other than its default, so a value that is not
    // read would show. 32800 is printed in hexadecimal as 0x8020, and 8589934592 needs more than
    // 32 bits. The second case passes nothing and lists the defaults, among them 1 for the main
    // menu and -1 for the memory.
    const Case cases[] = {
        {{{"high_pic_size_enable", "1"}, {"motion_capture_enable", "2"}, {"operation_mode", "32800"},
          {"is_from_main_menu_app", "0"}, {"size_mode", "4"}, {"total_memory", "8589934592"}},
         "highPicSizeEnable: 1, motionCaptureEnable: 2, projectName: , bokehOperationMode: 0x8020, capmode: 3, "
         "isFromMainMenu 0, isFromSystemCamera 1, sizeMode: 4, sTotalMemory: 8589934592"},
        {{},
         "highPicSizeEnable: 0, motionCaptureEnable: 0, projectName: , bokehOperationMode: 0x8011, capmode: 3, "
         "isFromMainMenu 1, isFromSystemCamera 1, sizeMode: 0, sTotalMemory: -1"},
    };
    for (const Case& c : cases) {
        log->take();
        // The mode passed here appears in the line as capmode 3, whereas "init mode" stays 0. The
        // two entries of {1, 2} are what algoFlagSize counts.
        makeDecision(3, {1, 2}, c.params);
        const std::vector<std::string> init = bodiesAt(log->take(), "INFO", "init mode: ");
        ASSERT_EQ(init.size(), 1u);
        // The vendor tag sizes are matched as any digits, and the rest of the line must match in
        // full, since regex_match accepts no leftover text. The case's text becomes part of the
        // expression, so a new case with characters such as a dot or a bracket must escape them.
        EXPECT_TRUE(std::regex_match(init[0], std::regex(std::string("init mode: 0, vendorTAG size: [0-9]+_[0-9]+, "
                                                                     "cameraId: 1, algoFlagSize: 2, ") +
                                                         c.line)))
            << init[0];
    }
}

// The debug-mode property is read as a decimal integer.
TEST_F(PreviewTest, DebugModePropertyIsDecimal) {
    g_PropEnableFlag = true;
    // Must be set before makeDecision, which reads and logs it; no frame is run here. "10" tells
    // the bases apart: read as hexadecimal it would give 16, as octal 8.
    dizandroid::setProperty("persist.vendor.camera.debugPreviewDecisionMode", "10");
    makeDecision(0);
    EXPECT_EQ(linesAt(log->take(), "INFO", "debugPreviewDecisionMode: 10"), 1u);
    EXPECT_EQ(gDizPd.settings.g_debugPreviewDecisionMode, 10);
}

// First checks that the mode is 0 with the property left alone, then times three frames in mode 4
// and one in mode 3. Each logged cost is compared with a wider measurement and added up for
// comparison with the statistics.
TEST_F(PreviewTest, TimingOfDebugMode4) {
    makeDecision(0);
    EXPECT_EQ(linesAt(log->take(), "INFO", "debugPreviewDecisionMode: 0"), 1u);
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.vendor.camera.debugPreviewDecisionMode", "4");
    makeDecision(0);
    EXPECT_EQ(linesAt(log->take(), "INFO", "debugPreviewDecisionMode: 4"), 1u);
    // Each frame's cost is the time it took: no more than the span around its call, and the
    // statistics add up the logged costs.
    unsigned long long sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Both readings use the statistics' own clock and enclose the call, so the cost measured
        // inside cannot exceed the span. A different clock here could break the comparison through
        // rounding alone.
        const unsigned long long before = TimeCostStatistics::getTimeMicro();
        ASSERT_EQ(frame(defaultScene()), 0);
        const unsigned long long span = TimeCostStatistics::getTimeMicro() - before;
        // Taken after every frame, so that exactly one total is found per frame and no cost enters
        // the sum twice.
        const std::vector<LogLine> lines = log->take();
        const std::vector<std::string> costs = bodiesAt(lines, "INFO", "[time stat] total time: ");
        ASSERT_EQ(costs.size(), 1u) << i;
        // This decision's statistics name the text kind, not the tree's json.
        EXPECT_EQ(linesAt(lines, "INFO", "pd[text] cost total: ", false), 1u) << i;
        unsigned long long cost = 0;
        // sscanf returns the number of values it converted, so 1 means that the cost was really
        // read. Without this check a changed log format would leave cost at 0, and the comparison
        // with the span would pass.
        ASSERT_EQ(std::sscanf(costs[0].c_str(), "[time stat] total time: %llu us", &cost), 1) << costs[0];
        EXPECT_LE(cost, span) << i;
        sum += cost;
    }
    // Has to be checked before the next makeDecision, because the counters start again with a new
    // decision: the single mode 3 frame below gives a count of 1, not 4.
    EXPECT_EQ(decision->mTimeCostStatistics->mProcCnt, 3u);
    EXPECT_EQ(decision->mTimeCostStatistics->mTotalCost, sum);
    dizandroid::setProperty("persist.vendor.camera.debugPreviewDecisionMode", "3");  // times frames as well
    makeDecision(0);
    log->take();
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(linesWith(log->take(), "[time stat] total time: "), 1u);
    EXPECT_EQ(decision->mTimeCostStatistics->mProcCnt, 1u);
}

// After the rules: feature type 42 takes bracket 22 only with six frames; capture modes 9 to 11
// drop the feature type, and 6, 8, 10, 11 and 22 the bracket, MFSR count and zoom feature.
TEST_F(PreviewTest, CorrectionsAfterTheRulesByFeatureTypeAndCaptureMode) {
    makeDecision(0);
    // Asks for feature type 42 and bracket 7. The frames below end with bracket 21 or 22, never 7,
    // which shows that the correction is applied after the debug values have been taken over.
    dizandroid::setProperty("tavro.diz.decision.others", "[42, 9, -1, 7, 4]");
    for (const auto& [evs, bracket] : {std::pair<const char*, int>{"[0, 0, 0, 0, 0, 0]", 22},
                                       {"[0, 0, 0, 0, 0, 0, 0]", 21}, {"[0, 0, 0, 0, 0]", 21}}) {
        dizandroid::setProperty("tavro.diz.decision.evlist", evs);
        ASSERT_EQ(frame(defaultScene()), 0);
        EXPECT_EQ(result.mDizBracketMode, bracket) << evs;
    }
    dizandroid::setProperty("tavro.diz.decision.evlist", "");
    // Type 3 avoids the bracket correction of type 42, so the values 3, 7 and 4 reach the result
    // unless the capture mode changes them. Modes 0 and 12 are the rows where all three pass
    // through.
    dizandroid::setProperty("tavro.diz.decision.others", "[3, 9, -1, 7, 4]");
    // The two corrections are separate: mode 9 loses only the type (0, 7, 4), modes 6, 8 and 22
    // lose only the bracket and MFSR count (3, 0, 0), and modes 10 and 11 lose all three.
    struct Row {
        int mode;
        int type, bracket, mfsr;
    } const rows[] = {{0, 3, 7, 4}, {11, 0, 0, 0}, {10, 0, 0, 0}, {9, 0, 7, 4}, {22, 3, 0, 0}, {12, 3, 7, 4},
                      {6, 3, 0, 0}, {8, 3, 0, 0}};
    for (const Row& r : rows) {
        makeDecision(r.mode);
        // The name must map to the mode the decision was made for; a name of another mode would
        // have the frame rejected with -1 before any correction is reached.
        captureModeName = android::getDIZCapModeString(r.mode);
        ASSERT_EQ(frame(defaultScene()), 0) << r.mode;
        EXPECT_EQ(result.mDizDecisionFeatureType, r.type) << r.mode;
        EXPECT_EQ(result.mDizBracketMode, r.bracket) << r.mode;
        EXPECT_EQ(result.mMFSRFrameCount, r.mfsr) << r.mode;
    }
}

TEST_F(PreviewTest, TuningParametersArePublishedEveryFrame) {
    makeDecision(0, {3, 69});
    // Set after makeDecision, so the published "1" shows that the value is picked up with the
    // frame. It is stored under a sensor name, not for all sensors.
    DIZJsonParser::setJsonInts("IS_SUPPORT_2DOL", {1}, "IMX766");
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(frameParams.getValue("is_support_2dol"), "1");
    // This and the threshold of 6400 equal the values a new object starts with, as checked in
    // NewObjectAndItsSmallHooks.
    EXPECT_EQ(frameParams.getValue("is_remap_low_light"), "0");
    EXPECT_EQ(frameParams.getValue("remap_low_light_th"), "6400");
    EXPECT_EQ(frameParams.getValue("is_support_hybridraw"), "1");
    input.mParamsHolder = nullptr;  // no holder: nothing to publish, the frame still plans
    log->take();
    EXPECT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(linesAt(log->take(), "ERROR", "pParamsHolder is NULL! get KEY_ALGO_VISUALIZATION_ENABLE fail"), 1u);
}

TEST_F(PreviewTest, PortraitHdrTypeOfTheVisualisation) {
    makeDecision(2);
    // The rows for camera 1 vary the feature type and leave the frame count at 0; those for camera
    // 0 vary the frame count and leave the type at 0. Type 9 and a count of 3 are the cases
    // without a match and give 0.
    const struct {
        int camera, type, frames;
        // Absent is not the same as 0. With five frames on camera 0, an absent key gives 3, a
        // value of 1 gives 6 and a value of 0 gives 0.
        std::vector<int32_t> mdhdr;  // the JSON value, empty: absent
        int want;
        // Needs its own flag because an empty mdhdr already stands for an absent key. The default
        // lets the other rows leave it out.
        bool noElements = false;  // the key is there with no values
    } rows[] = {
        {1, 2, 0, {}, 2}, {1, 8, 0, {}, 3}, {1, 24, 0, {}, 5}, {1, 30, 0, {}, 5}, {1, 4, 0, {}, 4},
        {1, 33, 0, {}, 4}, {1, 9, 0, {}, 0},
        {0, 0, 2, {}, 1}, {0, 0, 4, {}, 2}, {0, 0, 5, {}, 3}, {0, 0, 5, {1}, 6}, {0, 0, 5, {0}, 0}, {0, 0, 3, {}, 0},
        {0, 0, 3, {1}, 0}, {0, 0, 3, {}, 0, true},
    };
    for (const auto& r : rows) {
        // The JSON values are shared by all rows. Without clearing them, a row that expects the
        // key to be absent would still see the value set by the row before.
        DIZJsonParser::clearJsonValues();
        if (!r.mdhdr.empty()) DIZJsonParser::setJsonInts("com.tavro.mdhdr.enable", r.mdhdr);
        if (r.noElements) DIZJsonParser::setJsonNoElements("com.tavro.mdhdr.enable");
        decisionResult_info_t res;
        res.mCameraId = r.camera;
        res.mDizDecisionFeatureType = r.type;
        res.mMultiFrameCount = r.frames;
        EXPECT_EQ(decision->getPortraitHDRFeature(res), r.want) << r.camera << " " << r.type << " " << r.frames;
    }
    captureModeName = "portrait";
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(frameParams.getValue("algo_visualization_hdr_type"), "");  // the switch is off when absent
    frameParams.setValue("algo_visualization_enable", "true");
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(frameParams.getValue("algo_visualization_hdr_type"), "2");  // 4 frames of the bokeh plan
}

// A new object's members before init, and the small hooks of the default class.
TEST_F(PreviewTest, NewObjectAndItsSmallHooks) {
    DizPreviewDecision d;
    EXPECT_EQ(d.switchNewQuickShot, 0);
    EXPECT_EQ(std::vector<int>(d.quickShotThreshold, d.quickShotThreshold + 5), (std::vector<int>{5, 5, 2400, 3800, 3500}));
    EXPECT_EQ(d.thresholdTempHigh, 8);
    EXPECT_EQ(d.lastCapMode, 37);
    EXPECT_EQ(d.lastCapModePtr, nullptr);
    EXPECT_FALSE(d.mAutoFlashFired);
    EXPECT_FALSE(d.mIsSupport2Dol);
    EXPECT_FALSE(d.mRemapLowLight);
    EXPECT_EQ(d.mIsoThreshold, 6400);
    EXPECT_FALSE(d.mLastBurstIsMFNR.load());
    EXPECT_FALSE(d.useDecisionByTree());
    // The index is static and so shared by all decisions. It is set to 3 first, so that the -1
    // read afterwards can only come from onStartCapture.
    DizPreviewDecision::mCurAddMainImageIdx.store(3);
    EXPECT_EQ(d.onStartCapture(nullptr), 0);
    EXPECT_EQ(DizPreviewDecision::mCurAddMainImageIdx.load(), -1);

    // Quick JPEG is switched on by the stagger state only outside a recording capture.
    struct Row {
        int stagger, recording, quickJpeg;
    };
    // Only a stagger state of exactly 1 counts; the row with 2 shows that being non-zero is not
    // enough.
    for (const Row& r : std::vector<Row>{{1, 0, 1}, {1, 1, -1}, {0, 0, -1}, {2, 0, -1}}) {
        gDizPd.parse.g_DolIsStaggerState = r.stagger;
        d.mDizDecision.inputParam.recordingCapture = r.recording;
        // Put back for every row: the first row sets it to 1, and the hook leaves the field alone
        // when its condition fails, so the old 1 would carry over into the next rows.
        d.mDizDecision.finalResult.supportQuickJpeg = -1;
        d.handlerPreviewMetaArrivedExt(result, nullptr, input);
        EXPECT_EQ(d.mDizDecision.finalResult.supportQuickJpeg, r.quickJpeg) << r.stagger << " " << r.recording;
    }
}

// The per-frame reset of the digest: the values each field starts a frame with, the input copied,
// the kept fields left as the previous frame wrote them.
TEST(DigestReset, ValuesAtTheStartOfAFrame) {
    DizMetadataDecision md;
    // A previous frame that wrote everything.
    std::memset(static_cast<void*>(&md.superNight), 0x5a, sizeof md.superNight);
    // This and the next four fields must survive the reset with these values. rawSREnable, set
    // after them, must not, although it lives in the same struct.
    md.inputParam.captureMode = 7;
    md.inputParam.highPicSizeEnable = 1;
    md.inputParam.operationMode = 32783;
    md.inputParam.isFromMainMenuApp = 1;
    md.inputParam.tenBitsEnable = 1;
    md.inputParam.rawSREnable = 1;
    md.parserMetadata.isHdrDetected = 1;
    md.parserMetadata.sodInfo = -1;
    std::strcpy(md.parserMetadata.sensorName, "IMX766");
    // The two zoom ratios and lastPipeline are kept for the next frame, whereas the detection
    // flag, sodInfo and the sensor name set above them are cleared.
    md.parserMetadata.minZoomRatio = 0.6f;
    md.parserMetadata.lastZoomRatio = 2.5f;
    md.parserMetadata.lastPipeline = 2;
    md.tempResult.sensorMode = 3;
    md.tempResult.sensorModeList[4] = 2;
    md.tempResult.bracketMode = 17;
    md.finalResult.metaIndex = 4;
    md.finalResult.thumbnailIndex = 5;
    md.finalResult.supportQuickJpeg = 1;
    md.finalResult.captureInterval = 500;
    md.finalResult.decisionCaptureIntent = -1;
    md.finalResult.decisionCaptureSurface = -1;
    md.finalResult.algoFlagList = {4, 74};
    md.remapping.isRemapped = 1;
    md.remapping.remapDisable = 1;
    android::decisionInput_info_t in;
    in.mMultiCameraMode = 1;
    in.mCameraId = 1;
    in.mRequestFormat = 35;
    in.mZoomRatio = 1.8f;
    in.mRecordingCapture = 1;
    in.mPhysicCameraId = 3;
    // 5 GiB does not fit in 32 bits, so a copy through a plain int would be noticed. The LL suffix
    // matters, as shifting an int 5 by 30 would overflow.
    in.mAvailableMemory = 5LL << 30;
    // The switches copied as they come, each with its own value.
    const std::vector<std::pair<int32_t android::decisionInput_info_t::*, int DizMetadataDecision::InputParam::*>> copies = {
        {&android::decisionInput_info_t::mLogicCameraId, &DizMetadataDecision::InputParam::logicCameraId},
        {&android::decisionInput_info_t::mPiEnable, &DizMetadataDecision::InputParam::piEnable},
        {&android::decisionInput_info_t::mTripodEnable, &DizMetadataDecision::InputParam::tripodEnable},
        {&android::decisionInput_info_t::mUltraHighResEnable, &DizMetadataDecision::InputParam::ultraHighResEnable},
        {&android::decisionInput_info_t::mSCPEnable, &DizMetadataDecision::InputParam::scpEnable},
        {&android::decisionInput_info_t::mFilterEnable, &DizMetadataDecision::InputParam::filterEnable},
        {&android::decisionInput_info_t::mNeonEnable, &DizMetadataDecision::InputParam::neonEnable},
        {&android::decisionInput_info_t::mFaceBeautyEnable, &DizMetadataDecision::InputParam::faceBeautyEnable},
        {&android::decisionInput_info_t::mSuperRawEnable, &DizMetadataDecision::InputParam::superRawEnable},
        {&android::decisionInput_info_t::mMotionBlurEnable, &DizMetadataDecision::InputParam::motionBlurEnable},
    };
    // Gives the ten switches the values 2 to 11. As all of them differ, a swapped pair is caught,
    // and as none is 0 or 1, so is a copy that reduces the value to a flag.
    for (size_t i = 0; i < copies.size(); ++i) in.*copies[i].first = static_cast<int32_t>(i + 2);
    md.resetForFrame(in, 1, 1);
    for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(md.inputParam.*copies[i].second, static_cast<int>(i + 2)) << i;

    EXPECT_EQ(md.inputParam.captureMode, 7);
    EXPECT_EQ(md.inputParam.highPicSizeEnable, 1);
    EXPECT_EQ(md.inputParam.operationMode, 32783);
    EXPECT_EQ(md.inputParam.isFromMainMenuApp, 1);
    EXPECT_EQ(md.inputParam.tenBitsEnable, 1);
    EXPECT_EQ(md.inputParam.rawSREnable, 0);
    EXPECT_EQ(md.inputParam.offlineMfnr, 1);
    EXPECT_EQ(md.inputParam.multiCameraMode, 1);
    EXPECT_EQ(md.inputParam.cameraId, 1);
    EXPECT_EQ(md.inputParam.requestFormat, 35);
    EXPECT_FLOAT_EQ(md.inputParam.zoomRatio, 1.8f);
    EXPECT_EQ(md.inputParam.recordingCapture, 1);
    EXPECT_EQ(md.inputParam.physicCameraId, 3);
    EXPECT_EQ(md.inputParam.availableMemory, 5LL << 30);
    EXPECT_EQ(md.superNight.superNightMode, 0);
    EXPECT_EQ(md.superNight.superNightScene, 0);
    EXPECT_EQ(md.superNight.nightTotalExpTime, 0);
    EXPECT_EQ(md.superNight.superNightFrameMode, 1);
    EXPECT_EQ(md.parserMetadata.isHdrDetected, 0);
    EXPECT_EQ(md.parserMetadata.sodInfo, 0);
    EXPECT_STREQ(md.parserMetadata.sensorName, "");
    EXPECT_FLOAT_EQ(md.parserMetadata.minZoomRatio, 0.6f);
    EXPECT_FLOAT_EQ(md.parserMetadata.lastZoomRatio, 2.5f);
    EXPECT_EQ(md.parserMetadata.lastPipeline, 2);
    // -1 stands for no sensor mode, because 0 is a real one: an entry of 0 is enough to get the
    // mode list published.
    EXPECT_EQ(md.tempResult.sensorMode, -1);
    for (int m : md.tempResult.sensorModeList) EXPECT_EQ(m, -1);
    EXPECT_EQ(md.tempResult.bracketMode, 0);
    EXPECT_EQ(md.finalResult.metaIndex, 1);
    EXPECT_EQ(md.finalResult.thumbnailIndex, 1);
    EXPECT_EQ(md.finalResult.supportQuickJpeg, -1);
    // The interval starts at 0, so the 500 published in ReusedResultKeepsOneEntryPerParameter is
    // written later in the frame. The same holds for the intent and surface, which start at 0 here
    // and are published as -1.
    EXPECT_EQ(md.finalResult.captureInterval, 0);
    EXPECT_EQ(md.finalResult.decisionCaptureIntent, 0);
    EXPECT_EQ(md.finalResult.decisionCaptureSurface, 0);
    // The algorithm list is not emptied by the reset, unlike the other final results checked
    // above.
    EXPECT_EQ(md.finalResult.algoFlagList, (std::vector<int>{4, 74}));
    EXPECT_EQ(md.remapping.isRemapped, 0);
    EXPECT_EQ(md.remapping.remapDisable, 0);
    EXPECT_EQ(md.remapping.turboRawCntCounterReset, 1);
}

// The working decision fields a frame starts with: 0, the sensor modes -1.
TEST(DigestReset, WorkingFieldsStartAtZero) {
    using T = DizMetadataDecision::TempResult;
    // One table drives both the dirtying and the check, so a field added here is covered by both.
    // The member pointers accept only plain int fields.
    const std::vector<std::pair<const char*, int T::*>> zeros = {
        {"captureZoomType", &T::captureZoomType}, {"zoomFeature", &T::zoomFeature},
        {"decisionSceneMode", &T::decisionSceneMode}, {"bracketMode", &T::bracketMode},
        {"captureSensorMode", &T::captureSensorMode}, {"bokehDecision", &T::bokehDecision},
        {"turboRawScene", &T::turboRawScene}, {"decisionAiShutterEnable", &T::decisionAiShutterEnable},
        {"flashNeed", &T::flashNeed}, {"aisState", &T::aisState}, {"fwkDrc", &T::fwkDrc},
        {"fwkDrcIso", &T::fwkDrcIso}, {"fwkLuxIdx", &T::fwkLuxIdx}, {"fwkShortIso", &T::fwkShortIso},
        {"thermalDisableMask", &T::thermalDisableMask}};
    DizMetadataDecision md;
    for (const auto& [name, field] : zeros) md.tempResult.*field = 9;
    md.tempResult.frontFiveHdr = 1;
    md.tempResult.sensorMode = 3;
    // The input is a default one, so nothing in it can account for the values expected below.
    md.resetForFrame(android::decisionInput_info_t{}, 0, 0);
    for (const auto& [name, field] : zeros) EXPECT_EQ(md.tempResult.*field, 0) << name;
    EXPECT_EQ(md.tempResult.frontFiveHdr, 0);
    EXPECT_EQ(md.tempResult.sensorMode, -1);
}

// Night SE (scene 31) has no multi-frame rule: the miss is logged and the exposure list stays 0,
// the exposure compensation not added.
TEST_F(PreviewTest, SceneWithoutAMultiFrameRuleKeepsTheExposureList) {
    DIZJsonParser::setJsonInts("com.tavro.diz.support.normal.night", {1});
    DIZJsonParser::setJsonInts("com.tavro.diz.support.night.se", {1});
    makeDecision(0);
    input.mPiEnable = 1;
    // Together with the switches above, the scene text leads this frame to scene 31. The
    // compensation of 2 is there so that adding it would show up in the exposure list.
    FrameMeta meta = defaultScene();
    meta.text("com.tavro.diz.result.data", "ASD_scene_icon;x;12;ASD_capture_scene;y;12;")
        .tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {2});
    log->take();
    // The missing rule is logged as an error but does not fail the frame, which still returns 0
    // and reports its scene.
    ASSERT_EQ(frame(meta), 0);
    EXPECT_EQ(result.mDizDecisionSceneMode, 31);
    EXPECT_EQ(linesAt(log->take(), "ERROR", "get current DizMultiDecision error 31"), 1u);
    // All 20 entries are compared, so neither a partly filled list nor the compensation of 2 in a
    // single entry would pass.
    EXPECT_EQ(std::vector<int>(result.mCaptureEVList, result.mCaptureEVList + 20), std::vector<int>(20, 0));
}

}  // namespace
