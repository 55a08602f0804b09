// The per-frame decision on the sample configuration, made through createClient: which levels a
// frame chooses, what they write into the result record and parameters, and the refusals of
// configurations the walk could not decide.
#include <gtest/gtest.h>

#include <functional>

#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TreeRig.h"
#include <dirent.h>
#include <json.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "DIZDump.h"
#include "DirFiles.h"
#include "DizAlgoTraversal.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "DIZTunelo.h"
#include "TimeCostStatistics.h"
#include "ProcessTempDir.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::DIZ_CAPMODE_REAR_NORMAL;

// The enabled-algorithm list for tests that do not narrow it. A plan's algorithm reaches the
// result only if the request enables it: with the watermark as the sole entry, the front-camera
// test below gets the plain node without its MFNR. Dropping an entry here changes the expected
// algorithm lists of the frames that use it.
const std::vector<AlgoType> kAllAlgos = {DIZ_ALGO_HDR, DIZ_ALGO_MERGE_HDR, DIZ_ALGO_MFNR, DIZ_ALGO_WATERMARK,
                                         DIZ_ALGO_RECTIFY};

// Turns the default scene into one that the sample configuration sends to its hdr node. The two
// arguments feed the computed exposure values: evMinus becomes the second EV entry after clamping,
// and drc is added to 6 for the third, so (-12, 2.5) ends as 0, -12, 8.
FrameMeta hdrScene(float evMinus, float drc) {
    FrameMeta m = defaultScene();
    // The text tag carries groups of three fields parted by semicolons: a name, a middle field and
    // the value, such as 30 for ASD_hdr_scope. Without these tags the frame variables fall back to
    // their defaults, for example 2 for hdrSceneState.
    m.i32("com.qti.stats_control.hdr_detected", {1})
        .f32("com.qti.stats_control.hdr_EV_Minus", {evMinus})
        .f32("com.qti.stats_control.drc_gain", {drc})
        .text("com.tavro.diz.result.data", "ASD_scene_icon;x;3;ASD_hdr_scope;y;30;ASD_hdr_scene;z;1;");
    return m;
}

// Builds the strings that are compared with mDizAlgoFlag and mDizBurstAlgoFlag. The comparison is
// by vector equality, so the order of the algorithms counts as well as their presence. Entries
// must not be null, because each one is turned into a std::string.
std::vector<std::string> names(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

// Empties the configuration store before and after each test, since its values belong to the
// process and not to a rig. It resets nothing else: the debug mode, the property switch, the
// properties and the static tables of DizPreviewDecisionTree are process-wide too, and a test that
// changes them has to put them back itself where a later test depends on them.
class TreeFlow : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
};

// The object's thresholds from construction and from init, and the init-time variables.
TEST_F(TreeFlow, ThresholdsOfConstructionAndInit) {
    // This key has to be set before the rig exists, because the check below expects the value
    // straight after construction, with no init in between.
    DIZJsonParser::setJsonValue("com.tavro.diz.defer.job.mainalgo.max", "[150]");
    TreeRig rig("params_sample.json", "config_sample.json");
    DizPreviewDecisionTree& d = *rig.decision;
    // The five entries are used by the quick-shot rule further down: two limits for captures in
    // flight (turbo, then MFNR), the memory in MB taken for a single capture, and the total memory
    // limit with enough and with too little free memory. Construction gives 2400 for the third
    // entry, and init replaces it with 2100.
    EXPECT_EQ(std::vector<int>(d.mQuickShotInfo.quickShotThreshold, d.mQuickShotInfo.quickShotThreshold + 5),
              (std::vector<int>{5, 5, 2400, 3800, 3500}));
    EXPECT_EQ(d.mQuickShotInfo.thresholdTempHigh, 8);
    EXPECT_EQ(d.mDeferJobMainAlgoMax, 150);
    EXPECT_EQ(d.mTurboHdrLimitThreshold, 5);
    {
        // A second rig is built inside its own block while the key is set, so it reads 7 while the
        // first decision keeps the 5 it read without the key. The key is removed before the block
        // ends, which keeps it away from the init calls that follow.
        DIZJsonParser::setJsonValue("com.tavro.diz.turbohdr.limit.threshold", "[7]");
        TreeRig limited("params_sample.json", "config_sample.json");
        EXPECT_EQ(limited.decision->mTurboHdrLimitThreshold, 7);
        DIZJsonParser::removeJsonValue("com.tavro.diz.turbohdr.limit.threshold");
    }
    // Both keys are set after construction and before init, so the changes seen below come from
    // init. Of the pair [4, 6] the second number becomes thresholdTempHigh, which moves from 8 to
    // 6.
    DIZJsonParser::setJsonValue("com.tavro.diz.capture.remapThreshold.level", "[4, 6]");
    DIZJsonParser::setJsonValue("com.tavro.diz.params.availmemory.trigger", "[700, 300]");
    {
        LogMasksOn masks;
        LogCapture cap;
        // Mode 1 is on just for this init, because the dump of the request parameters is logged in
        // that mode. It goes back to 0 at once, since the variable is shared by the whole process.
        g_debugPreviewDecisionJsonTreeMode = 1;
        // The memory is given in bytes and kept in MB: 2147483648 / 1048576 = 2048, the value
        // expected for totalMemory. The logged map lists thermal_level before total_memory
        // although the call names them the other way round, because a std::map is walked in key
        // order.
        rig.init(android::DIZ_CAPMODE_REAR_NIGHT, kAllAlgos, {{"total_memory", "2147483648"}, {"thermal_level", "3"}});
        g_debugPreviewDecisionJsonTreeMode = 0;
        const std::vector<LogLine> lines = cap.take();
        // The low threshold is the second value.
        EXPECT_EQ(linesAt(lines, "INFO", "Low memory VRMS threshold: [300 700]"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "initParamData-paramsHolder: size:2, map: thermal_level: 3, total_memory: 2147483648, "),
                  1u);
    }
    EXPECT_EQ(std::vector<int>(d.mQuickShotInfo.quickShotThreshold, d.mQuickShotInfo.quickShotThreshold + 5),
              (std::vector<int>{5, 5, 2100, 3800, 3500}));
    // The switch stays 0 as long as no tuned threshold list is configured. The test of a second
    // init sets that list and expects 1.
    EXPECT_EQ(d.mQuickShotInfo.switchNewQuickShot, 0);
    EXPECT_EQ(d.mQuickShotInfo.thresholdTempHigh, 6);
    EXPECT_EQ(DizPreviewDecisionTree::mLastThermalLevel.load(), 3);
    // Pairs of variable name and value that init must have stored in the int32 table. The capture
    // mode is the one passed to init, and the two memory triggers are the configured pair put in
    // order, low 300 and high 700.
    const std::pair<const char*, int> ints[] = {{"totalMemory", 2048},
                                                {"LAvailMemSizeTrigger", 300},
                                                {"HAvailMemSizeTrigger", 700},
                                                {"captureMode", static_cast<int>(android::DIZ_CAPMODE_REAR_NIGHT)},
                                                {"turboRawCntCounterReset", 1}};
    for (const auto& [name, want] : ints) {
        // The start value differs from all expected values, so a lookup that reports success
        // without writing its output fails the comparison.
        int v = -12345;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(name, v)) << name;
        EXPECT_EQ(v, want) << name;
    }
    // Straight after init, with a result record that no frame has filled, there is no reason to
    // switch to MFNR.
    EXPECT_FALSE(d.needSwitchToMFNR(rig.input, rig.result, nullptr));
    // The quick-shot key switch: absent, the constructor's 1 stays; its one int when configured;
    // a key configured with no value at all switches it off.
    EXPECT_EQ(d.mQuickShotInfo.supportQuickShotKey, 1);
    DIZJsonParser::setJsonValue("com.tavro.diz.params.quickshot.supportQuickShotKey", "[0]");
    rig.init(android::DIZ_CAPMODE_REAR_NIGHT, kAllAlgos);
    EXPECT_EQ(d.mQuickShotInfo.supportQuickShotKey, 0);
    // The member is put back to 1 by hand, because the init before left it at 0. Without this line
    // the last check would pass even if the empty key had no effect.
    d.mQuickShotInfo.supportQuickShotKey = 1;
    DIZJsonParser::setJsonNoElements("com.tavro.diz.params.quickshot.supportQuickShotKey");
    rig.init(android::DIZ_CAPMODE_REAR_NIGHT, kAllAlgos);
    EXPECT_EQ(d.mQuickShotInfo.supportQuickShotKey, 0);
}

// The base quick-shot rule: the in-flight threshold after a switch, the next shot's memory by
// format, an unreported storage, the fast-burst property, and the parameters of the switch.
// The simulation-dump switch: the property's value while property reads are allowed, else 0.
TEST_F(TreeFlow, SimulationDumpSwitchFromItsProperty) {
    struct Case {
        bool properties;
        const char* dump;  // nullptr: unset
        int expected;
    } const cases[] = {{true, "1", 1}, {true, nullptr, 0}, {false, "1", 0}};
    // Three rows cover both conditions: the property counts only when it is set and property reads
    // are allowed at the same time.
    for (const Case& c : cases) {
        // The trace text is the row's index, taken as the distance of the reference from the start
        // of the array. That works because the loop variable is a reference into the array and not
        // a copy.
        SCOPED_TRACE(std::to_string(&c - cases));
        dizandroid::clearProperties();
        g_PropEnableFlag = c.properties;
        if (c.dump != nullptr) dizandroid::setProperty("persist.vendor.camera.isNeedDumpSimulationParameters", c.dump);
        // The switch is read while the rig is built, so the property and the read flag must be in
        // place before this line. Both are cleared again before the check, which shows that the
        // decision keeps its own copy of the value.
        TreeRig rig("params_sample.json", "config_sample.json");
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        EXPECT_EQ(rig.decision->mIsNeedDumpSimulationParameters, c.expected);
    }
}

// Every row gets a fresh rig and calls updateQuickShotParams directly, with a hand-made result
// record in place of a whole frame. What a frame would normally supply, such as the thermal level,
// the captures in flight and the switch of the previous frame, is therefore planted by the test
// before the call.
TEST_F(TreeFlow, QuickShotRuleRows) {
    // One row of inputs with its expected outcome. A log part such as [T 2/3, M 0/5] shows
    // captures in flight over their limit, turbo first and MFNR second. After a switch a turbo
    // limit above 2 drops by 2, so 5 becomes 3 and 3 becomes 1, while a limit of 2 stays.
    struct Case {
        const char* what;
        // ft is the feature type planned before the call and ftAfter the one expected after it.
        // Type 56 is replaced by 3 when the rule switches to MFNR, while the rows with type 10 or
        // 60 keep their type even where the log shows the switch or a refusal.
        int ft, format, frames, turbo;
        bool prevSwitch;
        // Request parameters, copied as text into the holder the decision reads. A parameter that
        // is left out takes the decision's own default.
        std::map<std::string, std::string> params;
        const char* fastBurst;  // nullptr unset
        const char* logPart;    // "" none looked for
        int ftAfter;
        int thr0 = 5, thr1 = 5;  // the in-flight thresholds
        int trigger = -1;        // "HAvailMemSizeTrigger" (MB); -1: as init left it
        int mfnr = 0;            // MFNR captures in flight
        int thermal = 0;         // "thermalLevel"
    };
    // The total is the next shot plus the single capture plus the cache, in MB. A cache of
    // 1757413376 bytes is 1676 MB, and 24 + 2100 + 1676 = 3800 meets the limit exactly, which is
    // still allowed. One MB more gives 3801, which is refused when deferred jobs are at their
    // limit or the thermal level is 8.
    const Case cases[] = {
        {"two in flight after a switch", 10, 35, 1, 2, true, {}, nullptr, "[T 2/3, M 0/5]", 10},
        {"two in flight without a switch", 10, 35, 1, 2, false, {}, nullptr, "[T 2/5, M 0/5]", 10},
        // Turbo captures in flight up to the threshold switch the plan to MFNR.
        {"turbo captures at the threshold", 56, 35, 1, 5, false, {}, nullptr, "[toMFNR 1, forbidden 0]", 3},
        {"turbo captures below the threshold", 56, 35, 1, 4, false, {}, nullptr, "[toMFNR 0, forbidden 0]", 56},
        {"one MFNR capture in flight: no turbo threshold", 10, 35, 1, 0, false, {}, nullptr, "[T 0/0, M 1/5]", 10, 5, 5, -1, 1},
        {"a threshold of 3 lowered after a switch", 10, 35, 1, 0, true, {}, nullptr, "[T 0/1, M 0/5]", 10, 3},
        // From the threshold on, the MFNR estimate (24 MB outside turbo raw scenes 2 and 3).
        {"at the threshold: the MFNR estimate", 60, 32, 6, 5, false, {}, nullptr, "[T 5/5, M 0/5][nextShot 24 + ", 60},
        {"YUV 36, two frames", 10, 36, 2, 0, false, {}, nullptr, "[nextShot 64 + ", 10},
        {"format 37, two frames", 10, 37, 2, 0, false, {}, nullptr, "[nextShot 40 + ", 10},
        {"format 0x7FA30C0A, two frames", 10, 0x7FA30C0A, 2, 0, false, {}, nullptr, "[nextShot 96 + ", 10},
        // Deferred jobs switch to MFNR unless a burst of type 1 or 2 runs; forbidden only past the limit.
        {"deferred jobs in a burst of type 1", 56, 35, 1, 0, false,
         {{"defer_job_amount", "200"}, {"govern_capture_times", "5"}, {"current_burst_capture_type", "1"}}, nullptr,
         "[toMFNR 0, forbidden 0]", 56},
        {"deferred jobs in a burst of type 0", 56, 35, 1, 0, false,
         {{"defer_job_amount", "200"}, {"govern_capture_times", "5"}, {"current_burst_capture_type", "0"}}, nullptr,
         "[toMFNR 1, forbidden 0]", 3},
        {"deferred jobs with the total at the limit", 10, 35, 1, 0, false,
         {{"defer_job_amount", "200"}, {"govern_capture_times", "5"}, {"diz_cache_memory", "1757413376"}}, nullptr,
         "] = 3800 MB, [3800], [toMFNR 0, forbidden 0]", 10},
        {"deferred jobs with the total past the limit", 10, 35, 1, 0, false,
         {{"defer_job_amount", "200"}, {"govern_capture_times", "5"}, {"diz_cache_memory", "1758461952"}}, nullptr,
         "] = 3801 MB, [3800], [toMFNR 0, forbidden 1]", 10},
        // MFNR captures in flight: forbidden past thr0 + thr1 without turbo captures, past thr1 with.
        {"ten MFNR captures: not forbidden", 10, 35, 1, 0, false, {}, nullptr, "[toMFNR 0, forbidden 0]", 10, 5, 5, -1, 10},
        {"eleven MFNR captures: forbidden", 10, 35, 1, 0, false, {}, nullptr, "[toMFNR 0, forbidden 1]", 10, 5, 5, -1, 11},
        {"one turbo and six MFNR captures: forbidden", 10, 35, 1, 1, false, {}, nullptr, "[toMFNR 0, forbidden 1]", 10, 5, 5,
         -1, 6},
        {"one turbo and five MFNR captures", 10, 35, 1, 1, false, {}, nullptr, "[toMFNR 0, forbidden 0]", 10, 5, 5, -1, 5},
        // From the thermal threshold (8) a total past the limit is forbidden.
        {"thermal level 8 past the limit", 10, 35, 1, 0, false, {{"diz_cache_memory", "1758461952"}}, nullptr,
         "[toMFNR 0, forbidden 1]", 10, 5, 5, -1, 0, 8},
        {"thermal level 8 with the total at the limit", 10, 35, 1, 0, false, {{"diz_cache_memory", "1757413376"}}, nullptr,
         "] = 3800 MB, [3800], [toMFNR 0, forbidden 0]", 10, 5, 5, -1, 0, 8},
        {"turbo captures at the threshold, the total at the limit", 10, 35, 1, 5, false,
         {{"diz_cache_memory", "1757413376"}}, nullptr, "] = 3800 MB, [3800], [toMFNR 0, forbidden 0]", 10},
        {"thermal level 7 past the limit", 10, 35, 1, 0, false, {{"diz_cache_memory", "1758461952"}}, nullptr,
         "[toMFNR 0, forbidden 0]", 10, 5, 5, -1, 0, 7},
        {"live photo queue of 31", 10, 35, 1, 0, false, {{"livephoto_enable", "true"}, {"ref_frame_proc_queue_size", "31"}},
         nullptr, "refFrameProcQSize: 31 limit: 30, exceeding the ref frame proc queue limit results in capture forbidden!",
         10},
        {"RAW16, six frames, type 60", 60, 32, 6, 0, false, {}, nullptr, "[nextShot 576 + ", 60},
        {"burst with unreported storage", 56, 35, 1, 0, false,
         {{"current_burst_capture_type", "2"}, {"available_storage", "-1"}}, nullptr, "", 56},
        {"burst with little storage", 56, 35, 1, 0, false,
         {{"current_burst_capture_type", "2"}, {"available_storage", "1000"}}, nullptr, "", 3},
        {"quick shot", 56, 35, 1, 0, false, {{"quick_shot_mode", "1"}}, nullptr, "", 3},
        {"deferred jobs and captures at their limits", 56, 35, 1, 0, false,
         {{"defer_job_amount", "200"}, {"govern_capture_times", "5"}}, nullptr, "()  defer job to mfnr: 200!", 3},
        {"quick shot with the fast-burst property", 56, 35, 1, 0, false, {{"quick_shot_mode", "1"}}, "5", "", 56},
        {"no lowering of a threshold of 2", 10, 35, 1, 0, true, {}, nullptr, "[T 0/2, M 0/5]", 10, 2},
        {"type 73 lowers both thresholds to 5", 10, 35, 1, 2, false, {{"capture_feature_type", "73"}}, nullptr,
         "[T 2/5, M 0/5]", 10, 7, 9},
        // 24 MB of one frame, 2100 of a single capture, the cache in MB; the limit of enough
        // free memory (8192 MB) until the trigger is above it.
        {"cache memory", 10, 35, 1, 0, false, {{"diz_cache_memory", "3145728"}}, nullptr,
         "[nextShot 24 + singleCap 2100 + dizCache 3] = 2127 MB, [3800]", 10},
        {"trigger at the free memory", 10, 35, 1, 0, false, {}, nullptr, "] = 2124 MB, [3800]", 10, 5, 5, 8192},
        {"trigger above the free memory", 10, 35, 1, 0, false, {}, nullptr, "] = 2124 MB, [3500]", 10, 5, 5, 8193},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeRig rig("params_sample.json", "config_sample.json");
        // Init loads the thresholds and the memory triggers anew, so the row's own values have to
        // be written after it. The other way round they would be overwritten.
        rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
        rig.decision->mQuickShotInfo.quickShotThreshold[0] = c.thr0;
        rig.decision->mQuickShotInfo.quickShotThreshold[1] = c.thr1;
        // The third argument is the life cycle of the variable, which decides which sweep drops
        // it. A negative trigger in the row leaves the value that init stored.
        if (c.trigger >= 0) DizPreviewDecisionTree::mInt32Var.set("HAvailMemSizeTrigger", c.trigger, 3);
        // In a whole frame this variable comes from the request's thermal_level parameter. The
        // rule is called here without that step, so the test stores it itself, with the life cycle
        // 0 of a frame variable.
        DizPreviewDecisionTree::mInt32Var.set("thermalLevel", c.thermal, 0);
        android::DIZParamsHolder holder;
        for (const auto& kv : c.params) holder.setValue(kv.first, kv.second);
        rig.input.mParamsHolder = &holder;
        decisionResult_info_t r;
        r.mDizDecisionFeatureType = c.ft;
        r.mDizDecisionSceneMode = 1;
        dizandroid::clearProperties();
        // The fast-burst property is read through the guarded property access, so reads are
        // allowed for the length of the call. In its row the value 5 keeps a quick shot on type
        // 56, which without the property would go to 3.
        g_PropEnableFlag = true;
        if (c.fastBurst != nullptr) dizandroid::setProperty("persist.camera.turboraw.fastmode.burstnum", c.fastBurst);
        r.mRequestFormat = c.format;
        r.mMultiFrameCount = c.frames;
        r.mCaptureTurboRawCnt() = c.turbo;
        r.mCaptureMFNRCnt() = c.mfnr;
        r.mPreCollectFrameCount = 3;
        // This flag is static and is rewritten by each call, so a row that relied on what the row
        // before left would depend on the order of the table. It stands for what the previous
        // frame did and lowers the turbo limit.
        DizPreviewDecisionTree::mCommonParam.prevToMFNR() = c.prevSwitch ? 1 : 0;
        // 8 GiB are 8192 MB. A trigger of 8192 is not above the free memory and keeps the limit of
        // 3800, while 8193 is above it and selects 3500.
        rig.input.mAvailableMemory = 8LL << 30;
        g_debugPreviewDecisionJsonTreeMode = 2;
        LogMasksOn masks;
        LogCapture cap;
        rig.decision->updateQuickShotParams(rig.input, r, nullptr);
        g_debugPreviewDecisionJsonTreeMode = 0;
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        // The holder lives on the stack and ends with this iteration, so the input must not keep
        // its address.
        rig.input.mParamsHolder = nullptr;
        if (*c.logPart != '\0') {
            bool seen = false;
            // The part may stand anywhere in a line, so a row names just the piece of the message
            // that it is about. The messages belong to debug mode 2, which was on during the call.
            for (const LogLine& l : cap.take()) seen = seen || l.text.find(c.logPart) != std::string::npos;
            EXPECT_TRUE(seen) << c.logPart;
        }
        EXPECT_EQ(r.mDizDecisionFeatureType, c.ftAfter);
        // The next frame's thresholds know whether this one switched.
        EXPECT_EQ(DizPreviewDecisionTree::mCommonParam.prevToMFNR(), c.ft == 56 && c.ftAfter == 3 ? 1 : 0);
        // Rows that switch also check the rewritten plan: six MFNR frames, and the pre-collected
        // frames dropped from 3 to 0.
        if (c.ft == 56 && c.ftAfter == 3) {
            EXPECT_EQ(r.mMFSRFrameCount, 6);
            EXPECT_EQ(r.mPreCollectFrameCount, 0);
            std::vector<std::string> keys;
            for (const auto& e : r.resultVector) keys.push_back(e.key);
            // The whole key sequence is compared, so a missing, additional or reordered result
            // parameter fails. The keys say what was remapped and why, and the forbidden flag
            // comes last.
            EXPECT_EQ(keys, (std::vector<std::string>{
                                   "previewdecision_precollect_frame_count", "algo_remapping_original_type",
                                   "algo_remapping_remap_type", "algo_remapping_motion_scene",
                                   "algo_remapping_remap_cause", "previewdecision_ais_state",
                                   "previewdecision_zsl_frame_cnt", "algo_remapping_is_hdr_fusion",
                                   "previewdecision_capture_forbidden"}));
        }
    }
}

// A burst about to start switches to MFNR with ten defer jobs left or from thermal level 11.
TEST_F(TreeFlow, BurstStartSwitchesByDeferJobsLeftAndThermalLevel) {
    // One call of the rule at or within a burst of type 2. The limits sit at their edges: with a
    // threshold of 200, 190 jobs leave 10 and switch while 189 leave 11 and do not. Thermal level
    // 11 switches and 10 does not, and one byte less than 10 GiB of storage switches.
    struct Case {
        const char* amount;
        int thermal;
        const char* storage;  // "available_storage", nullptr: absent
        const char* queue;  // "ref_frame_proc_queue_size"
        int ftAfter;
        const char* line;  // the switch's line, nullptr: none
        const char* max = nullptr;    // "com.tavro.diz.burst.defer.job.mainalgo.max", nullptr: absent
        // The job threshold expected in the log. It is 200 without a configured value, and a row
        // with its own max states the number from that key.
        int threshold = 200;
        const char* state = nullptr;  // "burst_capture_state", nullptr: absent
        // Asks for an earlier call at the start of the burst that did switch. The frame under test
        // then reports the burst as running and has to follow that choice, although it has no
        // reason of its own to switch.
        bool startSwitched = false;   // a start frame that switched ran before on the same decision
    } const cases[] = {
        {"190", 0, "20000000000", "0", 3, "defer job amount = 190, switch to mfnr when start multi-burst-shot"},
        {"189", 0, "20000000000", "0", 56, nullptr},
        {"0", 11, "20000000000", "0", 3, "thermalLevel = 11, switch to mfnr when start multi-burst-shot"},
        {"0", 10, "20000000000", "51", 56,
         "refFrameProcQSize: 51 limit: 50, exceeding the ref frame proc queue limit results in capture forbidden!"},
        {"0", 10, "10737418239", "50", 3,
         "freeStorage = 10737418239,  storage not Enough, switch to mfnr when start multi-burst-shot"},
        // No storage reported: -1 taken as unsigned is plenty.
        {"0", 10, nullptr, "0", 56, nullptr},
        // The host's threshold of 100: 90 jobs leave 10.
        {"90", 0, "20000000000", "0", 3, "defer job amount = 90, switch to mfnr when start multi-burst-shot", "[100]", 100},
        {"89", 0, "20000000000", "0", 56, nullptr, "[100]", 100},
        // A burst already running keeps what its start chose (nothing yet): no new switch.
        {"190", 0, "20000000000", "0", 56, nullptr, nullptr, 200, "2"},
        // ... and what a switching start chose.
        {"0", 0, "20000000000", "0", 3, nullptr, nullptr, 200, "2", true},
        // 10 GiB of storage is enough.
        {"0", 10, "10737418240", "0", 56, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("amount ") + c.amount + " thermal " + std::to_string(c.thermal));
        // The threshold key is set before construction and init, so it is there for whichever step
        // reads it. The matching removal stands at the end of the loop body.
        if (c.max != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.burst.defer.job.mainalgo.max", c.max);
        TreeRig rig("params_sample.json", "config_sample.json");
        rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
        // The first call has no burst_capture_state and leaves 10 jobs, so it counts as a burst
        // start and switches. The choice must survive inside the decision, because the test sets
        // prevToMFNR back to 0 before the second call.
        if (c.startSwitched) {
            android::DIZParamsHolder start;
            start.setValue("current_burst_capture_type", "2");
            start.setValue("burst_defer_job_amount", "190");
            rig.input.mParamsHolder = &start;
            decisionResult_info_t first;
            first.mDizDecisionFeatureType = 56;
            rig.decision->updateQuickShotParams(rig.input, first, nullptr);
            // If the first call did not switch, the rest of the row would check nothing about a
            // remembered choice, so the test stops here.
            ASSERT_EQ(first.mDizDecisionFeatureType, 3);
        }
        LogMasksOn masks;
        LogCapture cap;
        android::DIZParamsHolder holder;
        holder.setValue("current_burst_capture_type", "2");
        // A row without storage leaves the parameter out entirely, which is a different case from
        // a small number: nothing reported counts as plenty.
        if (c.storage != nullptr) holder.setValue("available_storage", c.storage);
        holder.setValue("ref_frame_proc_queue_size", c.queue);
        holder.setValue("burst_defer_job_amount", c.amount);
        if (c.state != nullptr) holder.setValue("burst_capture_state", c.state);
        rig.input.mParamsHolder = &holder;
        rig.input.mAvailableMemory = 8LL << 30;
        DizPreviewDecisionTree::mInt32Var.set("thermalLevel", c.thermal, 0);
        DizPreviewDecisionTree::mCommonParam.prevToMFNR() = 0;
        decisionResult_info_t r;
        r.mDizDecisionFeatureType = 56;
        r.mDizDecisionSceneMode = 1;
        r.mRequestFormat = 35;
        r.mMultiFrameCount = 1;
        r.mCaptureTurboRawCnt() = 0;
        r.mCaptureMFNRCnt() = 0;
        rig.decision->updateQuickShotParams(rig.input, r, nullptr);
        rig.input.mParamsHolder = nullptr;
        EXPECT_EQ(r.mDizDecisionFeatureType, c.ftAfter);
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO",
                          "burstDeferJobThreshold: " + std::to_string(c.threshold) + ", burstDeferJobAmount: " + c.amount),
                  1u);
        // Adds up the lines of the four possible reasons, matched by their beginning. Exactly one
        // is expected where the row names a line, so a second reason logged for the same frame
        // would fail. The line about the reference queue is counted too, although it refuses the
        // capture and leaves the type at 56.
        size_t switches = 0;
        for (const char* part : {"defer job amount = ", "thermalLevel = ", "freeStorage = ", "refFrameProcQSize: "})
            switches += linesAt(lines, "INFO", part, false);
        EXPECT_EQ(switches, c.line != nullptr ? 1u : 0u);
        if (c.line != nullptr) EXPECT_EQ(linesAt(lines, "INFO", c.line), 1u) << c.line;
        // SetUp runs once for the test and not once for a row, so the key is removed here. The
        // rows after it would otherwise work with a threshold of 100 instead of 200.
        DIZJsonParser::removeJsonValue("com.tavro.diz.burst.defer.job.mainalgo.max");
    }
}

// A low battery (1 to the configured limit) switches a hybrid-raw or turbo plan to MFNR, except
// for capture modes below 4 on a device that defers captures.
TEST_F(TreeFlow, LowBatterySwitchesToMfnr) {
    // The battery range is 1 up to and including the configured limit: with a limit of 20, the
    // levels 1, 10 and 20 switch while 21 does not. A level of 0 does not switch, and a missing
    // one counts as 100, which a limit of 100 still covers. The scenes that may switch here are 39
    // and 34.
    struct Case {
        const char* what;
        const char* limit;  // nullptr: not configured
        const char* defer;  // nullptr: not configured
        android::DIZCapMode mode;
        const char* battery;  // nullptr: not reported
        int scene;
        bool switched;
    } const cases[] = {
        {"hybrid raw at 10 of 20", "[20]", nullptr, DIZ_CAPMODE_REAR_NORMAL, "10", 39, true},
        {"turbo plan at the limit", "[20]", nullptr, DIZ_CAPMODE_REAR_NORMAL, "20", 34, true},
        {"one above the limit", "[20]", nullptr, DIZ_CAPMODE_REAR_NORMAL, "21", 39, false},
        {"battery 0 is not reported", "[20]", nullptr, DIZ_CAPMODE_REAR_NORMAL, "0", 39, false},
        {"battery 1", "[20]", nullptr, DIZ_CAPMODE_REAR_NORMAL, "1", 39, true},
        {"no battery level reads as full", "[100]", nullptr, DIZ_CAPMODE_REAR_NORMAL, nullptr, 39, true},
        {"another scene", "[20]", nullptr, DIZ_CAPMODE_REAR_NORMAL, "10", 1, false},
        {"no limit configured", nullptr, nullptr, DIZ_CAPMODE_REAR_NORMAL, "10", 39, false},
        {"deferred captures in mode 0", "[20]", "[1]", DIZ_CAPMODE_REAR_NORMAL, "10", 39, false},
        {"deferred captures in mode 4", "[20]", "[1]", android::DIZ_CAPMODE_REAR_NIGHT, "10", 39, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty configuration store, so a limit or a defer flag of the row
        // before cannot carry over.
        DIZJsonParser::clearJsonValues();
        TreeRig rig("params_sample.json", "config_sample.json");
        rig.init(c.mode, kAllAlgos);
        // Both keys are set after init, so a row switches only if the decision reads them at the
        // time of the call and not when it was set up.
        if (c.limit != nullptr) DIZJsonParser::setJsonValue("com.tavro.low.battery.mfnr", c.limit);
        if (c.defer != nullptr) DIZJsonParser::setJsonValue("com.tavro.camera.feature.capture_defer.support", c.defer);
        android::DIZParamsHolder holder;
        if (c.battery != nullptr) holder.setValue("battery_power_data", c.battery);
        rig.input.mParamsHolder = &holder;
        rig.input.mAvailableMemory = 8LL << 30;
        // Clears what the previous row may have left in the static record, since a remembered
        // switch influences the thresholds of this call.
        DizPreviewDecisionTree::mCommonParam.prevToMFNR() = 0;
        decisionResult_info_t r;
        r.mDizDecisionFeatureType = 56;
        r.mDizDecisionSceneMode = c.scene;
        r.mRequestFormat = 35;
        r.mMultiFrameCount = 1;
        r.mCaptureTurboRawCnt() = 0;
        r.mCaptureMFNRCnt() = 0;
        LogMasksOn masks;
        LogCapture cap;
        rig.decision->updateQuickShotParams(rig.input, r, nullptr);
        rig.input.mParamsHolder = nullptr;
        // The change of type and the logged reason are checked together. A switch for another
        // reason would give type 3 without this line.
        EXPECT_EQ(r.mDizDecisionFeatureType, c.switched ? 3 : 56);
        EXPECT_EQ(linesAt(cap.take(), "INFO", "switch mfnr on low battery"), c.switched ? 1u : 0u);
    }
}

// The device counts as stable while at most 15 of the last 20 gyro magnitudes exceed 0.01.
TEST_F(TreeFlow, StableWithAtMostFifteenMovingGyroSamples) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // Runs one frame with the given value on the second gyro axis and returns the stable flag. It
    // also checks that the frame variable and the result parameter camera_is_stable agree, so both
    // outputs are covered in every frame of the test.
    auto frameWithGyro = [&](float g) {
        const decisionResult_info_t& r = rig.frame(defaultScene().f32("com.tavro.gyro.data", {0.0f, g, 0.0f}));
        bool stable = false;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>("isStable", stable));
        EXPECT_EQ(resultParam(r, "camera_is_stable"), stable ? "1" : "0");
        return stable;
    };
    // The five steady frames must come first, because the window holds 20 samples and drops the
    // oldest. With 15 moving frames after them it is full and still stable. The next moving frame
    // pushes out a steady one and makes it 16.
    for (int i = 0; i < 5; ++i) frameWithGyro(0.0f);
    bool stable = false;
    for (int i = 0; i < 15; ++i) stable = frameWithGyro(0.5f);
    EXPECT_TRUE(stable);               // 15 of 20
    EXPECT_FALSE(frameWithGyro(0.5f));  // the oldest steady sample replaced: 16 of 20
    // Debug mode 1 reports it: the largest magnitude of the three, the newest of ten averaged.
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    // The largest magnitude of 0.25, -0.75 and 0 is 0.75, so the sign is ignored. The average
    // covers ten entries of which this frame's 2.0 is the only one not zero, which gives 2.0 / 10
    // = 0.2. The device is no longer stable, because the window is still full of moving samples.
    rig.frame(defaultScene().f32("com.tavro.gyro.data", {0.25f, -0.75f, 0.0f}).f32("com.tavro.gyroSqrCutom", {2.0f}));
    g_debugPreviewDecisionJsonTreeMode = 0;
    EXPECT_EQ(linesAt(cap.take(), "INFO", "isStable: 0, maxGyro: 0.750000, currGyroValueAvg: 0.200000"), 1u);
}

// The frame's variables from metadata and request parameters, each with its default.
// With the ahead zoom ratio on, the frame's zoom is the request's target zoom.
// The request's algorithms and two of its parameters as the init-time variables, and two input
// fields as frame variables.
TEST_F(TreeFlow, AlgorithmSwitchesAndInputFields) {
    TreeRig rig("params_sample.json", "config_sample.json");
    // Three algorithms are enabled by number, and just the switches that ask for 65, 11 and 69 may
    // come up true. The two request parameters become init-time variables, while the fields set on
    // the input afterwards are picked up by the frame.
    rig.init(DIZ_CAPMODE_REAR_NORMAL, {static_cast<AlgoType>(65), static_cast<AlgoType>(11), static_cast<AlgoType>(69)},
             {{"10bits_enable", "1"}, {"is_torch_flash_support", "1"}});
    rig.input.mUltraHighResEnable = 1;
    rig.input.mFilterEnable = 1;
    rig.frame(defaultScene());
    const std::pair<const char*, bool> switches[] = {{"isTurboHdrEnable", true},   {"isMfllEnable", false},
                                                     {"isAinrEnable", false},      {"isSuperNightEnable", true},
                                                     {"isFrontNightEnable", false}, {"isHybridRawEnable", true},
                                                     {"isPortraitrepairEnable", false}};
    for (const auto& [name, on] : switches) {
        // The output starts with the opposite of the expected value, so the lookup has to write it
        // for the check to pass.
        bool v = !on;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>(name, v)) << name;
        EXPECT_EQ(v, on) << name;
    }
    bool torch = false;
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>("isTorchFlashSupport", torch));
    EXPECT_TRUE(torch);
    for (const char* name : {"isEnable10bit", "ultraHighResEnable", "filterEnable"}) {
        int32_t v = -1;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(name, v)) << name;
        EXPECT_EQ(v, 1) << name;
    }
    // The bool and the text member, each as its own type; no text reads as an empty one.
    for (const char* raw : {"hq_raw", static_cast<const char*>(nullptr)}) {
        // First with a text, then with a null pointer. The null text must still produce a
        // variable, one that holds an empty string, because the lookup is expected to succeed in
        // both rounds.
        rig.input.mRequestMixedFormat = raw != nullptr;
        rig.input.mRawValue = raw;
        rig.frame(defaultScene());
        bool mixed = raw == nullptr;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>("requestMixedFormat", mixed));
        EXPECT_EQ(mixed, raw != nullptr);
        std::string text = "-";
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<std::string>("rawValue", text));
        EXPECT_EQ(text, raw != nullptr ? raw : "");
    }
    // Every int32 input member under its variable name, each with its own value.
    const std::pair<const char*, int32_t android::decisionInput_info_t::*> ints[] = {
        {"multiCameraMode", &android::decisionInput_info_t::mMultiCameraMode},
        {"cameraId", &android::decisionInput_info_t::mCameraId},
        {"logicCameraId", &android::decisionInput_info_t::mLogicCameraId},
        {"DizRequestFormat", &android::decisionInput_info_t::mRequestFormat},
        {"piEnable", &android::decisionInput_info_t::mPiEnable},
        {"tripodEnable", &android::decisionInput_info_t::mTripodEnable},
        {"ultraHighResEnable", &android::decisionInput_info_t::mUltraHighResEnable},
        {"scpEnable", &android::decisionInput_info_t::mSCPEnable},
        {"filterEnable", &android::decisionInput_info_t::mFilterEnable},
        {"neonEnable", &android::decisionInput_info_t::mNeonEnable},
        {"faceBeautyEnable", &android::decisionInput_info_t::mFaceBeautyEnable},
        {"superRawEnable", &android::decisionInput_info_t::mSuperRawEnable},
        {"recordingCapture", &android::decisionInput_info_t::mRecordingCapture},
        {"motionBlurEnable", &android::decisionInput_info_t::mMotionBlurEnable},
        {"physicCameraId", &android::decisionInput_info_t::mPhysicCameraId},
    };
    // Writes through member pointers and gives the 15 fields the values 2 to 16. As no two are
    // equal, a variable filled from the wrong member shows up with that member's number.
    for (size_t i = 0; i < std::size(ints); ++i) rig.input.*ints[i].second = static_cast<int32_t>(i + 2);
    rig.input.mZoomRatio = 1.75f;
    rig.frame(defaultScene());
    for (size_t i = 0; i < std::size(ints); ++i) {
        int32_t v = -1;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(ints[i].first, v)) << ints[i].first;
        EXPECT_EQ(v, static_cast<int32_t>(i + 2)) << ints[i].first;
    }
    float zoom = 0.0f;
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<float>("zoomRatio", zoom));
    EXPECT_FLOAT_EQ(zoom, 1.75f);
    // Each switch asks for its own algorithm: all eight on when exactly those are enabled.
    const std::pair<const char*, int> algos[] = {{"isTurboHdrEnable", 65},  {"isMfllEnable", 23},
                                                 {"isAinrEnable", 29},      {"isFusionEnable", 8},
                                                 {"isSuperNightEnable", 11}, {"isFrontNightEnable", 24},
                                                 {"isHybridRawEnable", 69},  {"isPortraitrepairEnable", 60}};
    std::vector<AlgoType> enabled;
    // The list holds exactly the eight numbers of the table. If one switch asked for a number
    // outside them, it would stay off and fail below.
    for (const auto& a : algos) enabled.push_back(static_cast<AlgoType>(a.second));
    // This init replaces the first request's algorithms, so switches that were off before, such as
    // isMfllEnable, must now be on.
    rig.init(DIZ_CAPMODE_REAR_NORMAL, enabled);
    for (const auto& a : algos) {
        bool v = false;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>(a.first, v)) << a.first;
        EXPECT_TRUE(v) << a.first;
    }
}

// Init-time variables of request parameters the request leaves out hold their defaults.
TEST_F(TreeFlow, InitTimeVariableDefaults) {
    TreeRig rig("params_sample.json", "config_sample.json");
    // No request parameters are passed, so what is read below are the defaults that init stores
    // for missing ones. The lookups must succeed, which means that a missing parameter still
    // creates its variable.
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    const std::pair<const char*, int32_t> numbers[] = {{"highPicSizeEnable", 0}, {"motionCaptureEnable", 0},
                                                       {"bokehOperationMode", 32785}, {"sizeMode", 0},
                                                       {"isEnable10bit", 0}};
    for (const auto& [name, want] : numbers) {
        int32_t v = -1;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(name, v)) << name;
        EXPECT_EQ(v, want) << name;
    }
    const std::pair<const char*, bool> flags[] = {{"isFromMainMenu", true},
                                                  {"isFromSystemCamera", true},
                                                  {"isTorchFlashSupport", false},
                                                  {"isFromExtension", false}};
    for (const auto& [name, want] : flags) {
        // Starting from the opposite value makes sure that a flag expected to be false was really
        // written and not just left alone.
        bool v = !want;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>(name, v)) << name;
        EXPECT_EQ(v, want) << name;
    }
}

// A second init starts from a fresh common record, an empty MFNR burst count and none of the last
// request's init-time variables; the tuned quick-shot thresholds replace the defaults; an empty
// vendor-tag map is reported; the request dump belongs to debug mode 1 only.
TEST_F(TreeFlow, SecondInitStartsFreshWithTheTunedQuickShot) {
    using Tree = DizPreviewDecisionTree;
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos, {{"thermal_level", "4"}});
    // The map has to hold something after the first init, or finding it empty after the second
    // would prove nothing.
    ASSERT_FALSE(Tree::mCommonParam.vendorTagMap.empty());
    // Leaves traces of a first request in the places that the second init has to clean: the common
    // record, the burst count and the variable table.
    Tree::mCommonParam[kCpCaptureInterval] = 700;
    Tree::mMFNRBurstCaptureNums.store(3);
    // The two variables differ in life cycle. Init sweeps those of cycle 1, which belong to a
    // request, and leaves those of cycle 0, which the start of a frame drops. That is why the
    // second one is still found afterwards with its value 2.
    Tree::mInt32Var.set("lastRequestOnly", 1, 1);
    Tree::mInt32Var.set("frameOnly", 2, 0);
    DIZJsonParser::setJsonValue("com.tavro.diz.params.quickshot.threshold", "[3, 4, 1800, 3000, 2500]");
    android::DIZParamsHolder holder;
    holder.setValue("size_mode", "1");
    // The request is put together by hand instead of through the rig, because the test passes its
    // own empty tag map.
    android::AlgoProcessData request;
    request.enabledAlgoList = {DIZ_ALGO_MFNR};
    request.pParamsHolder = &holder;
    std::map<std::string, unsigned> noTags;
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 2;
    // Debug mode 2 is on here, and the request dump is expected to be absent. The thresholds and
    // the message about the empty tag map are expected.
    rig.decision->init(&request, DIZ_CAPMODE_REAR_NORMAL, noTags);
    g_debugPreviewDecisionJsonTreeMode = 0;
    request.pParamsHolder = nullptr;  // the request would free it
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.quickshot.threshold");
    const std::vector<LogLine> lines = cap.take();
    // The new request enables MFNR alone, and the list holds just that entry: init replaces the
    // algorithms and does not add to them.
    EXPECT_EQ(Tree::mCommonParam.algoList, (std::vector<int32_t>{DIZ_ALGO_MFNR}));
    EXPECT_EQ(Tree::mCommonParam[kCpCaptureInterval], 0);
    EXPECT_TRUE(Tree::mCommonParam.vendorTagMap.empty());
    EXPECT_EQ(Tree::mMFNRBurstCaptureNums.load(), 0);
    EXPECT_EQ(Tree::mLastThermalLevel.load(), -1);  // the request has no thermal level
    int32_t v = -1;
    EXPECT_FALSE(Tree::findValueByKeyInKeyValuePairTable<int32_t>("lastRequestOnly", v));
    EXPECT_TRUE(Tree::findValueByKeyInKeyValuePairTable<int32_t>("frameOnly", v));
    EXPECT_EQ(v, 2);
    const QuickShotThresholdInfo& q = rig.decision->mQuickShotInfo;
    EXPECT_EQ(std::vector<int>(q.quickShotThreshold, q.quickShotThreshold + 5),
              (std::vector<int>{3, 4, 1800, 3000, 2500}));
    // The tuned list of five numbers turns this switch on. It stays 0 in the threshold test, where
    // no such list is configured.
    EXPECT_EQ(q.switchNewQuickShot, 1);
    EXPECT_EQ(linesAt(lines, "INFO",
                      "quickShotThreshold: [3, 4, 1800, 3000, 2500], switchNewQuickShot: 1, thresholdTempHigh: 8"),
              1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "input vendorTAG is NULL"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "initParamData-paramsHolder:", false), 0u);
}

// The thermal level and the exposure compensation as the library holds them when loaded, before
// any decision is made.
const int32_t kThermalLevelAtLoad = DizPreviewDecisionTree::mLastThermalLevel.load();
// Both constants are read while the program's static objects are set up, before a test can run, so
// no test can have changed the values they record.
const int32_t kExposureCompensationAtLoad = DizPreviewDecisionTree::mExposureCompensation.load();

// The process reset puts the hint handle and the capture indices back to their load values.
TEST_F(TreeFlow, ProcessResetRestoresTheLoadValues) {
    using Tree = DizPreviewDecisionTree;
    EXPECT_EQ(kThermalLevelAtLoad, -1);
    EXPECT_EQ(kExposureCompensationAtLoad, 0);
    // Every value set here differs from the load value expected below, so a member that the reset
    // leaves out is seen. The exposure compensation goes back to 0 and the indices to -1, because
    // 0 is a valid image index.
    Tree::mAlgoTuneloRequest.store(42);
    Tree::mLastThermalLevel.store(5);
    Tree::mCurAddMainImageIdx.store(3);
    Tree::mIsQuickShot.store(true);
    Tree::mExposureCompensation.store(7);
    Tree::resetProcessState();
    EXPECT_EQ(Tree::mAlgoTuneloRequest.load(), -1);
    EXPECT_EQ(Tree::mLastThermalLevel.load(), -1);
    EXPECT_EQ(Tree::mCurAddMainImageIdx.load(), -1);
    EXPECT_FALSE(Tree::mIsQuickShot.load());
    EXPECT_EQ(Tree::mExposureCompensation.load(), 0);
}

TEST_F(TreeFlow, AheadZoomRatioFromTheRequest) {
    // Both settings of the switch are written out, so the second round tests a configured 0 and
    // not a missing key. The key is set before the rig is built and removed at the end of the
    // round.
    for (const bool ahead : {true, false}) {
        DIZJsonParser::setJsonValue("com.tavro.sat.use.ahead.zoomratio", ahead ? "[1]" : "[0]");
        TreeRig rig("params_sample.json", "config_sample.json");
        rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
        // The frame writes its zoom back into the input, so the start value has to be set again
        // before each frame. With the switch on, 1.5 becomes 2.75, and with it off 1.5 stays.
        rig.input.mZoomRatio = 1.5f;
        // The metadata is empty, so the zoom can come from nowhere but the input field or the
        // request parameter.
        rig.frame(FrameMeta(), {{"zoom_ratio_target", "2.75"}});
        EXPECT_FLOAT_EQ(rig.input.mZoomRatio, ahead ? 2.75f : 1.5f) << ahead;
        // A request without the target zooms to 0 ahead.
        rig.input.mZoomRatio = 1.5f;
        rig.frame(FrameMeta());
        EXPECT_FLOAT_EQ(rig.input.mZoomRatio, ahead ? 0.0f : 1.5f) << ahead;
        DIZJsonParser::removeJsonValue("com.tavro.sat.use.ahead.zoomratio");
    }
}

// One rig runs the whole table and the blocks after it, so things that outlive a frame, such as
// the last pipeline and the last sensor mask, carry over. The frame variables themselves are swept
// after each row. Moving a block can change what the next one finds.
TEST_F(TreeFlow, FrameVariablesOfMetadataAndRequest) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    using Params = std::map<std::string, std::string>;
    // One expectation about one frame variable: how to alter the default scene, the request
    // parameters, the variable's name, the table it lives in and its value. The number is a double
    // so that ints, bools and floats share a single column.
    struct Row {
        const char* what;
        std::function<void(FrameMeta&)> meta;
        Params params;
        const char* name;
        char kind;  // i int, b bool, f float
        double value;
    };
    // Leaves the scene as it is, for rows about defaults or about request parameters alone.
    auto none = [](FrameMeta&) {};
    // Makes an edit that sets the capture intent and the exposure compensation together. With
    // intent 2 the compensation of 6 is ignored and the variable is 0, while the block on exposure
    // below shows 6 for a preview.
    auto ev = [](int intent, int ec) {
        return [=](FrameMeta& m) {
            m.tag(ANDROID_CONTROL_CAPTURE_INTENT, {intent}).tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {ec});
        };
    };
    // Makes an edit that stores a pipeline number under the given tag. The preview pipelines 0, 1,
    // 2 and 3 stand for the cameras 2, 0, 3 and 4.
    auto pipeline = [](const char* tag, int p) { return [=](FrameMeta& m) { m.i32(tag, {p}); }; };
    const char* kPreview = "com.tavro.diz.sat.preview.master.pipeline";
    // The focus distance in centimetres is 100 divided by the diopters, cut to a whole number and
    // limited to 1000: 3 gives 33, 0.5 gives 200, and 0.05 would give 2000 and ends at 1000. The
    // touch flag follows the difference between total and global EV, so a global value of 2 with a
    // total of 0 already sets it.
    const std::vector<Row> rows = {
        {"no focus distance", none, {}, "focusDistCM", 'i', 1000},
        {"focus 0.05 diopter", [](FrameMeta& m) { m.tagF(ANDROID_LENS_FOCUS_DISTANCE, 0.05f); }, {}, "focusDistCM", 'i', 1000},
        {"focus 0.5 diopter", [](FrameMeta& m) { m.tagF(ANDROID_LENS_FOCUS_DISTANCE, 0.5f); }, {}, "focusDistCM", 'i', 200},
        {"focus 3 diopters", [](FrameMeta& m) { m.tagF(ANDROID_LENS_FOCUS_DISTANCE, 3.0f); }, {}, "focusDistCM", 'i', 33},
        {"ec outside preview intent", ev(2, 6), {}, "exposureCompenstation", 'i', 0},
        {"capture intent", ev(2, 6), {}, "captureIntent", 'i', 2},
        {"thermal level default", none, {}, "thermalLevel", 'i', -1},
        {"thermal level", none, {{"thermal_level", "3"}}, "thermalLevel", 'i', 3},
        {"runtime memory in millions", none, {{"runtime_memory_size", "2500000000"}}, "runtime_memory_size", 'i', 2500},
        {"face count", [](FrameMeta& m) { m.i32("com.qti.stats_control.aec_face_num", {3}); }, {}, "faceCnt", 'i', 3},
        {"hdr scene default", none, {}, "hdrSceneState", 'i', 2},
        {"scene icon default", none, {}, "aiSceneValue", 'i', 0},
        {"no test pattern", none, {}, "isSensorPrivacyEnabled", 'b', 0},
        {"hdr scope default", none, {}, "hdrScope", 'i', 0},
        {"scene icon default under request parameters", none, {{"result_using_string", "1"}}, "aiSceneValue", 'i', 0},
        {"hdr scope default under request parameters", none, {{"result_using_string", "1"}}, "hdrScope", 'i', 0},
        {"scene from request parameters", none, {{"result_using_string", "1"}, {"ASD_hdr_scene", "5"}},
         "hdrSceneState", 'i', 5},
        {"scene default under request parameters", none, {{"result_using_string", "1"}}, "hdrSceneState", 'i', 2},
        {"text proportion", none, {{"result_using_string", "1"}, {"ASD_scene_text_seg_proportion", "0.25"}},
         "textProportion", 'f', 0.25},
        {"text proportion default under request parameters", none, {{"result_using_string", "1"}}, "textProportion",
         'f', 0.0},
        {"text proportion outside request parameters", none, {{"ASD_scene_text_seg_proportion", "0.25"}},
         "textProportion", 'f', 0.0},
        {"global ev", none, {{"global_ev_value", "2"}}, "gloableEvVal", 'i', 2},
        {"total ev differs from the global ev", none, {{"global_ev_value", "2"}}, "isTouchActive", 'b', 1},
        {"no touch", none, {}, "isTouchActive", 'b', 0},
        {"touch value", none, {{"touch_ev_value", "-3"}}, "isTouchActive", 'b', 1},
        {"global ev switch", none, {{"global_ev_enable", "1"}}, "gloableEvEnable", 'b', 1},
        {"preview pipeline 0", pipeline(kPreview, 0), {}, "physicalId", 'i', 2},
        {"preview pipeline 1", pipeline(kPreview, 1), {}, "physicalId", 'i', 0},
        {"preview pipeline 2", pipeline(kPreview, 2), {}, "physicalId", 'i', 3},
        {"preview pipeline 3", pipeline(kPreview, 3), {}, "currentPipeline", 'i', 3},
        {"preview pipeline 3 camera", pipeline(kPreview, 3), {}, "physicalId", 'i', 4},
        {"preview pipeline 4 keeps the input's camera", pipeline(kPreview, 4), {}, "physicalId", 'i', 3},
        {"snapshot pipeline", pipeline("com.tavro.diz.sat.snapshot.master.pipeline", 2), {}, "currentPipeline", 'i', 2},
        {"no pipeline outside capture mode 2", none, {}, "currentPipeline", 'i', -1},
        {"macro on camera 3", none, {{"macro_closeup_enable", "1"}}, "currentPipeline", 'i', 2},
        {"macro switch", none, {{"macro_closeup_enable", "1"}}, "forceMacroMode", 'i', 1},
    };
    for (const Row& r : rows) {
        FrameMeta m = defaultScene();
        r.meta(m);
        // Camera 3 serves two kinds of row: an unknown preview pipeline leaves it in physicalId,
        // and the macro switch translates it back into pipeline 2.
        rig.input.mPhysicCameraId = 3;
        rig.frame(m, r.params);
        double got = -999;
        // The kind picks the typed lookup, since variables of different types sit in separate
        // tables. Each start value lies outside what the rows expect, apart from the bool, which
        // has no such value and relies on the check that it was found.
        if (r.kind == 'i') {
            int32_t v = -999;
            EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(r.name, v)) << r.what;
            got = v;
        } else if (r.kind == 'b') {
            bool v = false;
            EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>(r.name, v)) << r.what;
            got = v ? 1 : 0;
        } else {
            float v = -999;
            EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<float>(r.name, v)) << r.what;
            got = v;
        }
        EXPECT_DOUBLE_EQ(got, r.value) << r.what;
        // Frame variables carry life cycle 0: the next frame's sweep drops them.
        DizPreviewDecisionTree::clearValueInKeyValuePairTableFlag(0);
        int32_t i = 0;
        bool b = false;
        float f = 0;
        const bool kept = r.kind == 'i'   ? DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(r.name, i)
                          : r.kind == 'b' ? DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>(r.name, b)
                                          : DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<float>(r.name, f);
        EXPECT_FALSE(kept) << r.what;
    }
    {
        LogMasksOn masks;
        LogCapture cap;
        FrameMeta m = defaultScene();
        // Pipeline 4 has no camera in the table. The row above covers the fallback to the input's
        // camera, and this block the error that goes with it, logged once for the frame.
        pipeline(kPreview, 4)(m);
        rig.frame(m);
        EXPECT_EQ(linesAt(cap.take(), "ERROR", "currentPipeline 4 mismatch"), 1u);
    }
    // The forced colour map is the first of the two configured numbers.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.force.colormap", {3, 4}, "");
    // The frame is run after the key was set and again after it was removed, on the same rig. The
    // colour map follows both times, 3 and then 0, so it is read for every frame.
    rig.frame(defaultScene());
    int32_t colorMap = -999;
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("capForceColorMap", colorMap));
    EXPECT_EQ(colorMap, 3);
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.pf.force.colormap");
    rig.frame(defaultScene());
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("capForceColorMap", colorMap));
    EXPECT_EQ(colorMap, 0);
    // Without the intent a frame is a preview; without the compensation its EV is 0. Debug mode 1
    // reports the total, the global value and their difference.
    for (const auto& [ec, total] : {std::pair<int, int>{-1, 0}, {6, 6}}) {
        FrameMeta m;
        // The compensation -1 in the table means that the tag is left out. The empty metadata has
        // no intent either, so the frame must count as a preview in both rounds.
        if (ec >= 0) m.tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {ec});
        LogMasksOn masks;
        LogCapture cap;
        g_debugPreviewDecisionJsonTreeMode = 1;
        rig.frame(m, {{"global_ev_value", "2"}});
        g_debugPreviewDecisionJsonTreeMode = 0;
        int32_t intent = -999, v = -999;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("captureIntent", intent));
        EXPECT_EQ(intent, 1) << ec;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("exposureCompenstation", v));
        EXPECT_EQ(v, total) << ec;
        // The third number is total minus global: 0 - 2 = -2 without the compensation and 6 - 2 =
        // 4 with it. Either difference makes the touch state active, although no touch value was
        // sent.
        const std::string line = "totalevval,gloableEvVal,touchEvVal: [" + std::to_string(total) + " 2 " +
                                 std::to_string(total - 2) + "], active: [0 1], touchValue:0";
        EXPECT_EQ(linesAt(cap.take(), "INFO", line), 1u) << line;
    }
    // Computed variables, asked during the frame: the dark boost gain of the metadata and the
    // sensor's remosaic thresholds, each from its own key.
    DIZJsonParser::setJsonFloats("RMSC_MFNR_GAIN_THRESH", {3.5f}, "IMX766");
    // The five keys are stored for one sensor name and hold different values, so a threshold read
    // from the wrong key would return a number that another name expects.
    DIZJsonParser::setJsonInts("RMSC_MFNR_LUX_THRESH", {420}, "IMX766");
    DIZJsonParser::setJsonFloats("RMSC_MFNR_DRAK_BOOST_THRESH", {1.25f}, "IMX766");
    DIZJsonParser::setJsonFloats("RMSC_MFNR_DRC_THRESH", {0.75f}, "IMX766");
    DIZJsonParser::setJsonInts("RMSC_MFNR_DRC_ISO_THRESH", {900}, "IMX766");
    {
        // Each name asked first in a frame of its own: each computes its group by itself.
        FrameMeta m = defaultScene();
        m.f32("com.qti.stats_control.dark_boost_gain", {2.5f});
        // The lookups below need the raw metadata besides the frame itself, because the values are
        // computed when they are asked for. The test owns this block and releases it after the
        // last lookup.
        camera_metadata* meta = m.build();
        const std::pair<const char*, float> floats[] = {{"currentdarkBoostGain", 2.5f},
                                                        {"remosaicMFNRGainThresh", 3.5f},
                                                        {"remosaicMFNRdarkBoostThresh", 1.25f},
                                                        {"remosaicMFNRDrcThresh", 0.75f}};
        for (const auto& [name, want] : floats) {
            // A new frame drops what was computed before, so the next name cannot profit from a
            // group that an earlier name filled.
            rig.frame(m);
            float v = -999;
            // This form of the lookup also gets the input and the metadata, which is what lets it
            // work out a variable that is not in the table yet.
            EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<float>(name, v, rig.input, meta)) << name;
            EXPECT_FLOAT_EQ(v, want) << name;
        }
        const std::pair<const char*, int> ints[] = {{"remosaicMFNRLuxIdxThresh", 420}, {"remosaicMFNRDrcIsoThresh", 900}};
        for (const auto& [name, want] : ints) {
            rig.frame(m);
            int32_t v = -999;
            EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(name, v, rig.input, meta)) << name;
            EXPECT_EQ(v, want) << name;
        }
        // A sensor without these keys: 0 each.
        for (const char* key : {"RMSC_MFNR_GAIN_THRESH", "RMSC_MFNR_LUX_THRESH", "RMSC_MFNR_DRAK_BOOST_THRESH",
                                "RMSC_MFNR_DRC_THRESH", "RMSC_MFNR_DRC_ISO_THRESH"})
            DIZJsonParser::removeJsonValue(key, "IMX766");
        // Another frame is needed after the keys are gone, since the values computed from them in
        // the frame before would still be found.
        rig.frame(m);
        for (const char* name : {"remosaicMFNRGainThresh", "remosaicMFNRdarkBoostThresh", "remosaicMFNRDrcThresh"}) {
            float v = -999;
            EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<float>(name, v, rig.input, meta)) << name;
            EXPECT_EQ(v, 0.0f) << name;
        }
        for (const char* name : {"remosaicMFNRLuxIdxThresh", "remosaicMFNRDrcIsoThresh"}) {
            int32_t v = -999;
            EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(name, v, rig.input, meta)) << name;
            EXPECT_EQ(v, 0) << name;
        }
        // Released only now, because the lookups in this block read the metadata through this
        // pointer.
        free_camera_metadata(meta);
    }
    // Captures in flight by algorithm type: each count from its type's entry, the entry number plus 100.
    auto& inFlight = DizPreviewDecisionTree::mAlgoFlagCnt;
    // Every counter holds its own index plus 100, so the expected number tells which entry a
    // variable was read from: 165 is entry 65.
    for (size_t t = 0; t < std::size(inFlight); ++t) inFlight[t].store(static_cast<int>(t) + 100);
    rig.frame(defaultScene());
    // One variable adds up two entries: the MFNR count takes types 74 and 23, which makes 174 +
    // 123 = 297. The others each read a single entry.
    const std::pair<const char*, int> flagCounts[] = {
        {"turbohdrFlagCnt", 165},   {"ainrFlagCnt", 129},       {"mergeHdrFlagCnt", 159},
        {"coupleHdrFlagCnt", 137},  {"frontNightFlagCnt", 124}, {"superNightFlagCnt", 111},
        {"mfnrFlagCnt", 174 + 123}, {"hybridrawFlagCnt", 169},  {"yuvsrFlagCnt", 113},
    };
    for (const auto& [name, expected] : flagCounts) {
        int32_t v = -999;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(name, v)) << name;
        EXPECT_EQ(v, expected) << name;
    }
    // These counters are static and feed the rule about captures in flight, so leaving them at 100
    // and more would disturb the tests that run later.
    for (auto& c : inFlight) c.store(0);
    // An all-zero sensor mask restores the last non-zero one; debug mode 1 reports the last and
    // current pipelines and masks.
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    // The first frame stores a mask that is not zero, and the second sends only zeros. Both then
    // log the same line, which is why two of them are expected.
    rig.frame(defaultScene().i32("com.tavro.diz.sat.preview.sensors.mask", {0, 1, 1, 0})
                  .i32("com.tavro.diz.sat.preview.master.pipeline", {2}));
    rig.frame(defaultScene().i32("com.tavro.diz.sat.preview.sensors.mask", {0, 0, 0, 0})
                  .i32("com.tavro.diz.sat.preview.master.pipeline", {2}));
    g_debugPreviewDecisionJsonTreeMode = 0;
    // Points into the static common record, so the same pointer shows the new mask after each of
    // the frames below.
    const int* mask = DizPreviewDecisionTree::mCommonParam.sensorMask;
    EXPECT_EQ(std::vector<int>(mask, mask + 4), (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(linesAt(cap.take(), "INFO", "pipeline: [2 2], sensorMask: [0 1 1 0, 0 1 1 0]"), 2u);
    // Without the mask tag the last mask holds, with the entry of the current pipeline set; the
    // macro pipeline of the camera leaves the last pipeline alone.
    const std::tuple<int, int, std::vector<int>> macro[] = {
        {0, 1, {0, 1, 1, 0}}, {2, 0, {1, 1, 1, 0}}, {4, 3, {0, 1, 1, 1}}};
    for (const auto& [camera, current, want] : macro) {
        // The macro switch translates the camera into a pipeline: camera 0 into 1, camera 2 into 0
        // and camera 4 into 3. Each round starts again from 0 1 1 0 and sets the entry of its
        // pipeline. For camera 0 that entry is already set, so nothing changes.
        rig.input.mPhysicCameraId = camera;
        g_debugPreviewDecisionJsonTreeMode = 1;
        rig.frame(defaultScene(), {{"macro_closeup_enable", "1"}});
        g_debugPreviewDecisionJsonTreeMode = 0;
        EXPECT_EQ(std::vector<int>(mask, mask + 4), want) << camera;
        char line[96];
        // The expected text keeps 2 as the last pipeline and 0 1 1 0 as the last mask in every
        // round, which shows that neither the macro pipeline nor the completed mask is carried
        // into the next frame.
        std::snprintf(line, sizeof line, "pipeline: [2 %d], sensorMask: [0 1 1 0, %d %d %d %d]", current, want[0],
                      want[1], want[2], want[3]);
        EXPECT_EQ(linesAt(cap.take(), "INFO", line), 1u) << line;
    }
    // A camera outside the eight has no last sensor mode.
    rig.input.mPhysicCameraId = 9;
    // The last sensor mode is kept for cameras inside the table only. For number 9 the variable
    // must still exist and hold -1.
    rig.frame(defaultScene());
    int32_t lastMode = -999;
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("lastSensorMode", lastMode));
    EXPECT_EQ(lastMode, -1);
}

// Two-exposure motion capture reports the flicker state and takes the pipeline of the camera.
TEST_F(TreeFlow, TwoExposureMotionCaptureFlickerAndPipeline) {
    ASSERT_NE(android::DIZVendorTags::registerTag("com.tavro.aec.flickermode", TYPE_INT32), 0u);  // before init builds the map
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // The flicker state is reported only when the support flag is nonzero, motion capture is
    // enabled and the tag is present. A flicker value of 2 then gives 1, and 0 gives 0. An empty
    // text in the reported column means that no result parameter is expected.
    struct Case {
        const char* what;
        int support;  // -1: flag absent
        const char* enable;
        int flicker;  // -1: tag absent
        const char* reported;
        int pipeline;
        int physical = 3;
    } const cases[] = {
        {"flicker", 1, "1", 2, "1", 2},
        {"no flicker", 1, "1", 0, "0", 2},
        {"no flicker tag", 1, "1", -1, "", 2},
        {"flag zero", 0, "1", 2, "", -1},
        {"flag absent", -1, "1", 2, "", -1},
        {"motion capture off", 1, "0", 2, "", -1},
        {"motion capture not asked", 1, nullptr, 2, "", -1},
        {"a physical camera outside the table", 1, "1", 2, "1", -1, 1},
    };
    LogMasksOn masks;
    LogCapture cap;
    for (const Case& c : cases) {
        // The support flag differs from row to row and may be absent, so the store is emptied
        // before each of them.
        DIZJsonParser::clearJsonValues();
        if (c.support >= 0) DIZJsonParser::setJsonInts("com.tavro.motioncapture.2exp.support", {c.support}, "");
        FrameMeta m = defaultScene();
        if (c.flicker >= 0) m.i32("com.tavro.aec.flickermode", {c.flicker});
        rig.input.mPhysicCameraId = c.physical;
        // Throws away what was logged before this frame, so the counts below cover a single row.
        cap.take();
        std::map<std::string, std::string> params;
        if (c.enable != nullptr) params["motion_capture_enable"] = c.enable;
        const decisionResult_info_t& r = rig.frame(m, params);
        const std::vector<LogLine> lines = cap.take();
        // Camera 1 has no pipeline in the table. The flicker state is reported all the same, the
        // mismatch is logged once and the pipeline stays at -1.
        EXPECT_EQ(linesAt(lines, "ERROR", "g_physicalId 1 mismatch"), c.physical == 1 ? 1u : 0u) << c.what;
        const std::string line = "flickermode: " + std::to_string(c.flicker) + ", isFlicker: " + c.reported;
        // The same comparison covers both outcomes: one line where a state is expected and none
        // where the row leaves it empty.
        EXPECT_EQ(linesAt(lines, "INFO", line), *c.reported != '\0' ? 1u : 0u) << c.what;
        EXPECT_EQ(resultParam(r, "preview_is_flicker"), c.reported) << c.what;
        int32_t pipeline = -999;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("currentPipeline", pipeline));
        EXPECT_EQ(pipeline, c.pipeline) << c.what;
    }
}

// Without pipeline tags, rear bokeh takes the pipeline of its operation mode, another mode the last.
TEST_F(TreeFlow, BokehPipelineByOperationMode) {
    // Operation modes 32784, 32785 and 32817 name their own pipelines 2, 1 and 3. Mode 32816 has
    // none and falls back to the last pipeline, which the first frame sets to 2.
    const std::pair<const char*, int> cases[] = {{"32784", 2}, {"32785", 1}, {"32817", 3}, {"32816", 2}};
    for (const auto& [mode, expected] : cases) {
        TreeRig rig("params_sample.json", "config_sample.json");
        rig.init(android::DIZ_CAPMODE_REAR_BOKEH, kAllAlgos, {{"operation_mode", mode}});
        // This frame exists to leave a last pipeline behind. The frame after it has no pipeline
        // tag, so it has to choose by mode or by what this one left.
        rig.frame(defaultScene().i32("com.tavro.diz.sat.snapshot.master.pipeline", {2}));  // the last pipeline
        rig.frame(defaultScene());
        int32_t pipeline = -999;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("currentPipeline", pipeline));
        EXPECT_EQ(pipeline, expected) << mode;
    }
    // The last pipeline is that of the latest preview or snapshot tag.
    TreeRig rig("params_sample.json", "config_sample.json");
    // Mode 32816 is the one that falls back, so the pipeline read after an untagged frame is the
    // remembered one: 1 from the preview tag, then 3 from the snapshot tag.
    rig.init(android::DIZ_CAPMODE_REAR_BOKEH, kAllAlgos, {{"operation_mode", "32816"}});
    for (const auto& [tag, p] : {std::pair<const char*, int>{"com.tavro.diz.sat.preview.master.pipeline", 1},
                                 {"com.tavro.diz.sat.snapshot.master.pipeline", 3}}) {
        rig.frame(defaultScene().i32(tag, {p}));
        rig.frame(defaultScene());
        int32_t pipeline = -999;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("currentPipeline", pipeline));
        EXPECT_EQ(pipeline, p) << tag;
    }
}

// The camera mode: the night mode of the sensor, its in-sensor zoom modes by feature type.
TEST_F(TreeFlow, CameraModeBySensorAndFeatureType) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // The sensor offers three modes, 4 for night and 7 and 9 for its zoom. Features 49 and 66 take
    // 7 and 65 takes 9. Feature 48 takes 7 only together with operation mode 32816, on platform 1
    // and without the binning flag set to 1, and otherwise keeps 4. A sensor without configured
    // modes gives 0.
    struct Case {
        const char* feature;
        const char* operationMode;  // nullptr: unset
        int binning;                // -1: flag absent
        int platform;
        bool sensorModes;
        int mode;
    } const cases[] = {
        {"0", nullptr, -1, 1, true, 4},     {"49", nullptr, -1, 1, true, 7},   {"66", nullptr, -1, 1, true, 7},
        {"65", nullptr, -1, 1, true, 9},    {"48", "32816", -1, 1, true, 7},   {"48", "32816", 0, 1, true, 7},
        {"48", "32816", 1, 1, true, 4},     {"48", nullptr, -1, 1, true, 4},   {"48", "32816", -1, 2, true, 4},
        {"49", nullptr, -1, 1, false, 0},
    };
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        // The modes are stored under the sensor's name, so they apply to frames that report this
        // sensor.
        if (c.sensorModes) {
            DIZJsonParser::setJsonInts("NIGHT_SCENE_CAMERA_MODE_V7", {4}, "IMX766");
            DIZJsonParser::setJsonInts("IZOOM_CAMERA_MODE_V7", {7}, "IMX766");
            DIZJsonParser::setJsonInts("IZOOM_QBC_CAMERA_MODE_V7", {9}, "IMX766");
        }
        if (c.binning >= 0) DIZJsonParser::setJsonInts("com.tavro.diz.support.bokeh2x.binning", {c.binning}, "");
        std::map<std::string, std::string> params = {{"capture_feature_type", c.feature}};
        if (c.operationMode != nullptr) params["operation_mode"] = c.operationMode;
        // The platform is a setting of the whole process. It is set for this one frame and put
        // back to 1 before the check, so a failed row does not leave it changed.
        android::setPlatform(c.platform);
        rig.frame(defaultScene(), params);
        android::setPlatform(1);
        EXPECT_EQ(DizPreviewDecisionTree::mCommonParam[kCpCameraMode], c.mode)
            << c.feature << " " << (c.operationMode ? c.operationMode : "-") << " " << c.binning << " " << c.platform;
    }
}

// The frame start resets the listed members of the result record and keeps every other, and
// empties the four lists of chosen levels; the previous frame's limiter and counter reset are read before its variables are dropped.
TEST_F(TreeFlow, FrameStartResetsTheResultRecord) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // Marks every element of an array with 7, so an element that the frame start forgets to clear
    // stands out from the zeros.
    auto fill7 = [](auto& a) { std::fill(std::begin(a), std::end(a), 7); };
    auto zero = [](const auto& a) { return std::all_of(std::begin(a), std::end(a), [](auto v) { return v == 0; }); };
    decisionResult_info_t r;
    // The members filled from here on are expected to be reset, two of them to 1 and the rest to
    // zero, false or empty.
    r.mMetaIndex = r.mThumbnailIndex = r.mTurboFusionNightTotalExpTime = 7;
    r.mIsMfnrSelected = true;
    r.mDizAlgoFlag = r.mDizBurstAlgoFlag = {"diz_algo_mfnr"};
    fill7(r.mCaptureEVList);
    fill7(r.mRequestSensorModeList);
    fill7(r.mCaptureETList);
    fill7(r.mRequestFormatList);
    fill7(r.mSensorMask);
    fill7(r.mSensorMaskExt);
    fill7(r.mFlashTypeList);
    // These three are not part of the reset and must still hold 7 afterwards, because values that
    // a caller put there have to survive the frame start.
    r.mMultiFrameCount = r.mNightTotalExpTime = r.mMasterPipeline = 7;
    // Stored with life cycle 0, as if the previous frame had written them. The frame start must
    // copy them into the common record before it sweeps that cycle. In the opposite order it would
    // read false and 0.
    DizPreviewDecisionTree::mBoolVar.set("turboRawNightLimiter", true, 0);
    DizPreviewDecisionTree::mInt32Var.set("turboRawCntCounterReset", 3, 0);
    // The previous frame's chosen levels, one in each of the four lists.
    MultiAlgoLevel multi;
    AlgoParamsLevel params;
    SingleAlgoLevel single;
    // The lists hold pointers to the three objects above, which belong to the test. The frame
    // start only has to empty the lists.
    AllDecisionResult& chosen = rig.decision->mAllDecisionResult;
    chosen.prerequisiteLevelList = {&multi};
    chosen.multiAlgoLevelList = {&multi};
    chosen.algoParamsLevelList = {&params};
    chosen.singleAlgoLevelList = {&single};
    rig.decision->initInputResultParams(rig.input, r, nullptr);
    EXPECT_TRUE(chosen.prerequisiteLevelList.empty());
    EXPECT_TRUE(chosen.multiAlgoLevelList.empty());
    EXPECT_TRUE(chosen.algoParamsLevelList.empty());
    EXPECT_TRUE(chosen.singleAlgoLevelList.empty());
    EXPECT_EQ(r.mMetaIndex, 1);
    EXPECT_EQ(r.mThumbnailIndex, 1);
    EXPECT_EQ(r.mTurboFusionNightTotalExpTime, 0);
    EXPECT_FALSE(r.mIsMfnrSelected);
    EXPECT_TRUE(r.mDizAlgoFlag.empty());
    EXPECT_TRUE(r.mDizBurstAlgoFlag.empty());
    EXPECT_TRUE(zero(r.mCaptureEVList));
    EXPECT_TRUE(zero(r.mRequestSensorModeList));
    EXPECT_TRUE(zero(r.mCaptureETList));
    EXPECT_TRUE(zero(r.mRequestFormatList));
    EXPECT_TRUE(zero(r.mSensorMask));
    EXPECT_TRUE(zero(r.mSensorMaskExt));
    EXPECT_TRUE(zero(r.mFlashTypeList));
    EXPECT_EQ(r.mMultiFrameCount, 7);
    EXPECT_EQ(r.mNightTotalExpTime, 7);
    EXPECT_EQ(r.mMasterPipeline, 7);
    EXPECT_TRUE(DizPreviewDecisionTree::mCommonParam.prevTurboRawNightLimiter);
    EXPECT_EQ(DizPreviewDecisionTree::mCommonParam.prevTurboRawCntCounterReset, 3);
    // Both were variables of that frame: the next start finds neither.
    rig.decision->initInputResultParams(rig.input, r, nullptr);
    EXPECT_FALSE(DizPreviewDecisionTree::mCommonParam.prevTurboRawNightLimiter);
    EXPECT_EQ(DizPreviewDecisionTree::mCommonParam.prevTurboRawCntCounterReset, 0);
}

// The per-sensor variables are dropped when the sensor name changes, not when it repeats.
TEST_F(TreeFlow, PerSensorVariablesDropOnANewSensorName) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // The first frame makes the sensor name known. Without it the next frame would count as a
    // change of name and drop the variable.
    rig.frame(defaultScene());
    int32_t v = 0;
    // Life cycle 2 belongs to the sensor: the variable survives the start of a frame and goes when
    // another name is reported.
    DizPreviewDecisionTree::mInt32Var.set("sensorTuned", 5, 2);
    rig.frame(defaultScene());
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("sensorTuned", v));
    rig.frame(defaultScene().text("com.tavro.SensorName", "OV64B"));
    EXPECT_FALSE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("sensorTuned", v));
}

// The sensor name of a frame is its first 32 bytes.
TEST_F(TreeFlow, SensorNameIsCutAt32Bytes) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    const std::string name = "IMX766_SENSOR_WITH_A_VERY_LONG_NAME_40CH";
    ASSERT_EQ(name.size(), 40u);
    // The name has 40 characters, of which the first 32 are kept. The short name sent next must
    // come out alone, with nothing left over from the long one.
    rig.frame(defaultScene().text("com.tavro.SensorName", name.c_str()));
    EXPECT_EQ(DizPreviewDecisionTree::mCommonParam.sensorName, name.substr(0, 32));
    rig.frame(defaultScene().text("com.tavro.SensorName", "OV64B"));
    EXPECT_EQ(DizPreviewDecisionTree::mCommonParam.sensorName, "OV64B");
    // A frame without the tag keeps the name; debug mode 1 logs the miss as a warning.
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    // The metadata is empty, so the sensor tag cannot be found and the name of the frame before
    // stays in the common record.
    rig.frame(FrameMeta());
    g_debugPreviewDecisionJsonTreeMode = 0;
    EXPECT_EQ(DizPreviewDecisionTree::mCommonParam.sensorName, "OV64B");
    int misses = 0;
    for (const LogLine& l : cap.take()) {
        // Lines are first chosen by the start of the message and then checked for the full text
        // and the priority, so a differently worded or louder message about the same tag would
        // fail and not be skipped.
        if (l.text.find("get com.tavro.SensorName ") == std::string::npos) continue;
        EXPECT_NE(l.text.find("get com.tavro.SensorName from metadata failed"), std::string::npos) << l.text;
        EXPECT_EQ(l.priority, ANDROID_LOG_WARN) << l.text;
        ++misses;
    }
    EXPECT_EQ(misses, 1);
}

// Debug modes 3 and 4 time a frame and advance the cost statistics; mode 4 also times each
// condition node, from the node's own start.
TEST_F(TreeFlow, TimedDebugModesCountFramesAndTimeConditionNodes) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    ASSERT_NE(rig.decision->mTimeCost, nullptr);
    EXPECT_TRUE(rig.decision->mTimeCost->mIsJson);  // the statistics of a configured decision
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        LogMasksOn masks;
        LogCapture cap;
        // The counter runs on from mode 3 to mode 4, so the check works with the difference and
        // not with an absolute number.
        const unsigned long long frames = rig.decision->mTimeCost->mProcCnt;
        g_debugPreviewDecisionJsonTreeMode = mode;
        // The clock is read around the frame. No duration logged inside it may be longer than this
        // window, which a node timed from some earlier start would break.
        const unsigned long long before = TimeCostStatistics::getTimeMicro();
        rig.frame(defaultScene());
        const unsigned long long window = TimeCostStatistics::getTimeMicro() - before;
        g_debugPreviewDecisionJsonTreeMode = 0;
        EXPECT_EQ(rig.decision->mTimeCost->mProcCnt, frames + 1);
        int frameLines = 0;
        int nodeLines = 0;
        int parseLines = 0;
        std::vector<std::string> walked;
        for (const LogLine& l : cap.take()) {
            const size_t body = l.text.find("()  [time stat]: ");
            if (body == std::string::npos) continue;
            // Skips the four characters that the logger puts before the message, so the patterns
            // below start at the bracket.
            const char* text = l.text.c_str() + body + 4;
            unsigned long long us = 0;
            int type = -1;
            char word[16] = {};
            // The %n conversions store how far the text matched. They are reached only if
            // everything before them fits, so a value above 0 proves that the fixed words after
            // the number were there too.
            int end = 0;
            unsigned long long steps[4] = {};
            // The frame pattern is tried first and must use up the whole text. The pattern for a
            // walked node is the loosest, since a frame line also begins with a number and a
            // comma, so it has to come last.
            int all = 0;
            if (std::sscanf(text, "[time stat]: %llu us, initParams:%llu us, multiAlgo:%llu us, singleAlgo:%llu us, "
                                  "updateParam:%llu us%n",
                            &us, &steps[0], &steps[1], &steps[2], &steps[3], &all) == 5 &&
                text[all] == '\0') {
                ++frameLines;
                // The whole frame and its four consecutive stretches.
                EXPECT_EQ(us, steps[0] + steps[1] + steps[2] + steps[3]) << l.text;
                EXPECT_LE(us, window) << l.text;
            } else if (std::sscanf(text, "[time stat]: %llu us %d %15s", &us, &type, word) == 3 &&
                       std::strcmp(word, "operation") == 0) {
                ++nodeLines;
                EXPECT_LE(us, window) << l.text;
            } else if (std::sscanf(text, "[time stat]: %llu us parse %n", &us, &end) == 1 && end > 0 &&
                       text[end] != '\0') {
                ++parseLines;  // each variable read, with its field text
                EXPECT_LE(us, window) << l.text;
            } else if (std::sscanf(text, "[time stat]: %llu us, %n", &us, &end) == 1 && end > 0) {
                walked.push_back(text + end);  // each tree node walked, with its mode
                EXPECT_LE(us, window) << l.text;
            }
        }
        EXPECT_EQ(frameLines, 1);
        // Mode 3 times the frame alone. Mode 4 adds lines for the condition nodes, the variables
        // read and the tree nodes walked, among which the node rear must appear.
        if (mode == 4) {
            EXPECT_GT(nodeLines, 0);
            EXPECT_GT(parseLines, 0);
            EXPECT_NE(std::find(walked.begin(), walked.end(), "rear"), walked.end());
        } else {
            EXPECT_EQ(nodeLines, 0);
            EXPECT_EQ(parseLines, 0);
            EXPECT_TRUE(walked.empty());
        }
    }
    // A new init restarts the statistics and reads their switch again.
    ASSERT_GT(rig.decision->mTimeCost->mProcCnt, 0u);
    LogMasksOn masks;
    LogCapture cap;
    // Init clears the count and the costs and logs the statistics' switch once more, so the
    // numbers never mix two requests.
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    const TimeCostStatistics& stats = *rig.decision->mTimeCost;
    EXPECT_EQ(stats.mProcCnt, 0u);
    EXPECT_EQ(stats.mTotalCost, 0u);
    EXPECT_EQ(stats.mMaxCost, 0u);
    EXPECT_EQ(stats.mAverageCost, 0u);
    EXPECT_EQ(linesAt(cap.take(), "INFO", "PreviewDecision cost statistics enable: ", false), 1u);
}

// The base decision's HDR icon hold (up to 5 in front normal capture) and the fusion sensor mask
// by zoom in the multi-camera preview.
TEST_F(TreeFlow, BaseHdrIconHoldAndFusionMask) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    struct Step {
        int mode;
        std::vector<std::string> algos;
        int bracket;
        int count;
    };
    const std::vector<std::string> merge = {"diz_algo_mfnr", "diz_algo_merge_hdr"};
    // The count carries over from step to step, so the order matters. In mode 1 it rises for no
    // algorithm with bracket 0 and for merge HDR with bracket 2, and stops at 5. The other
    // combinations here put it back to 1, which gives 1, 2, 1, 2, 3, 4, 5, 5, 1.
    const Step steps[] = {{0, merge, 0, 1},  {1, {"diz_algo_none"}, 0, 2}, {1, {"diz_algo_none"}, 2, 1},
                          {1, merge, 2, 2},  {1, merge, 2, 3},           {1, merge, 2, 4},
                          {1, merge, 2, 5},  {1, merge, 2, 5},           {1, {"diz_algo_mfnr"}, 0, 1}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        DizPreviewDecisionTree::mInt32Var.set("captureMode", steps[i].mode, 0);
        DizPreviewDecisionTree::mInt32Var.set("bracketMode", steps[i].bracket, 0);
        decisionResult_info_t r;
        r.mDizAlgoFlag = steps[i].algos;
        // Called directly and without a sweep between the steps, because the count is itself a
        // frame variable and would start again each time.
        rig.decision->updateOtherParams(rig.input, r, nullptr);
        int32_t v = 0;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("sNumberofKeepHdrScene", v));
        EXPECT_EQ(v, steps[i].count) << "step " << i;
    }
    // The hold is a variable of the frame; a frame without a capture mode starts it again.
    {
        // Removes the capture mode, the bracket mode and the count together, all of which have
        // life cycle 0. The call after it finds no capture mode and begins at 1.
        DizPreviewDecisionTree::clearValueInKeyValuePairTableFlag(0);
        int32_t v = 0;
        EXPECT_FALSE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("sNumberofKeepHdrScene", v));
        decisionResult_info_t r;
        r.mDizAlgoFlag = merge;
        rig.decision->updateOtherParams(rig.input, r, nullptr);
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("sNumberofKeepHdrScene", v));
        EXPECT_EQ(v, 1);
    }
    // The mask always has its second entry set. Below 1.0 the first entry joins it and above 2.0
    // the third, with 1.0 and 2.0 themselves still in the middle range.
    struct Zoom {
        float zoom;
        std::vector<int> mask;
    } const zooms[] = {{0.99f, {1, 1, 0, 0}}, {1.0f, {0, 1, 0, 0}}, {2.0f, {0, 1, 0, 0}}, {2.01f, {0, 1, 1, 0}}};
    int* sensorMask = DizPreviewDecisionTree::mCommonParam.sensorMask;
    // The sensor mask is part of the static record, so it is saved here and copied back after the
    // loop.
    const std::vector<int> kept(sensorMask, sensorMask + 4);
    // This mask only has to show up in the log as the current one. It differs from all the
    // expected fusion masks, so the two cannot be mixed up.
    const int current[4] = {1, 0, 0, 1};
    std::copy(std::begin(current), std::end(current), sensorMask);
    LogMasksOn masks;
    for (const Zoom& z : zooms) {
        // The fusion mask needs this set-up: the two fusion variables on, multi-camera mode 2 on
        // the input and an MFNR plan of type 3 in the result. The test calls the step directly and
        // so stores what a frame would have found out.
        DizPreviewDecisionTree::mInt32Var.set("captureMode", 0, 0);
        DizPreviewDecisionTree::mBoolVar.set("isFusionEnable", true, 0);
        DizPreviewDecisionTree::mBoolVar.set("DIZ_ALGO_FUSION", true, 0);
        rig.input.mMultiCameraMode = 2;
        rig.input.mZoomRatio = z.zoom;
        decisionResult_info_t r;
        r.mDizDecisionFeatureType = 3;
        LogCapture cap;
        rig.decision->updateOtherParams(rig.input, r, nullptr);
        EXPECT_EQ(std::vector<int>(r.mSensorMaskExt, r.mSensorMaskExt + 4), z.mask) << "zoom " << z.zoom;
        char line[96];
        std::snprintf(line, sizeof line, "infoSensorMask: [%d %d %d %d], currentSensorMask: [1 0 0 1]", z.mask[0],
                      z.mask[1], z.mask[2], z.mask[3]);
        EXPECT_EQ(linesAt(cap.take(), "INFO", line), 1u) << "zoom " << z.zoom;
    }
    std::copy(kept.begin(), kept.end(), sensorMask);
    rig.input.mMultiCameraMode = 0;
}

// The simulation dump of two frames: consecutive file numbers in the dump folder, every
// variable as a string, and the 43 result keys in their order.
TEST_F(TreeFlow, SimulationDumpFiles) {
    const std::string folder = android::DIZDump::getDumpPath() + "simulationParames";
    // The dump does not create its folder, so both levels are made here. The return values are
    // ignored because the folders may already exist.
    dizfs::mkdir(android::DIZDump::getDumpPath().c_str(), 0700);
    dizfs::mkdir(folder.c_str(), 0700);
    // Collects the numbers of the dump files present. The name is split into number and rest, so
    // json12.json gives 12 and .json, and anything else is passed over. The list is sorted because
    // a directory is not read in a fixed order.
    auto listed = [&] {
        std::vector<int> numbers;
        if (DIR* d = dizfs::opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                int n = -1;
                char tail[8] = {};
                if (std::sscanf(e->d_name, "json%d%7s", &n, tail) == 2 && std::string(tail) == ".json")
                    numbers.push_back(n);
            }
            closedir(d);
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    // Files of an earlier run would be counted as dumps of this one, so they are removed before
    // the first frame.
    for (int n : listed()) dizfs::remove((folder + "/json" + std::to_string(n) + ".json").c_str());
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // The switch is set on the member directly, with no property involved, and is read when a
    // frame ends its decision.
    rig.decision->mIsNeedDumpSimulationParameters = 1;
    std::vector<LogLine> lines;
    std::vector<std::string> openBefore, openAfter;
    {
        LogMasksOn masks;
        LogCapture cap;
        // The open descriptors of the process are listed before and after the two frames. A dump
        // file left open would appear as an additional entry.
        openBefore = testutil::dirFiles("/proc/self/fd");
        rig.frame(hdrScene(-12.0f, 1.5f));
        rig.frame(defaultScene().text("com.tavro.SensorName", "OV64B"));
        openAfter = testutil::dirFiles("/proc/self/fd");
        lines = cap.take();
    }
    rig.decision->mIsNeedDumpSimulationParameters = 0;
    EXPECT_EQ(openAfter, openBefore);  // each dump file is closed
    const std::vector<int> numbers = listed();
    ASSERT_EQ(numbers.size(), 2u);
    for (int n : numbers) {
        // The file mode is compared on its nine permission bits only.
        struct stat st = {};
        ASSERT_EQ(dizfs::stat((folder + "/json" + std::to_string(n) + ".json").c_str(), &st), 0) << n;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << n;  // owner read and write only
    }
    EXPECT_EQ(numbers[0], 0);  // no other test of this process dumps: its first dump
    EXPECT_EQ(numbers[1], numbers[0] + 1);
    // The HDR frame never reaches the plain mode; the dump still holds every variable the
    // configuration's conditions and plans name.
    if (json_object* first = dizfs::jsonFromFile((folder + "/json" + std::to_string(numbers[0]) + ".json").c_str())) {
        json_object* inputs = nullptr;
        ASSERT_TRUE(json_object_object_get_ex(first, "inputParams", &inputs));
        for (const char* name : {"captureMode", "cameraId", "hdrScope", "com.qti.stats_control.hdr_detected",
                                 "merge_hdr_enable", "ANDROID_SENSOR_SENSITIVITY", "watermark_enable"})
            EXPECT_TRUE(json_object_object_get_ex(inputs, name, nullptr)) << name;
        json_object_put(first);
    } else {
        ADD_FAILURE() << "no first dump";
    }
    for (int n : numbers) {
        // The success message is logged with the priority ERROR, so that is where it is looked
        // for.
        const std::string written = "write " + folder + "/json" + std::to_string(n) + ".json file successfully";
        EXPECT_EQ(linesAt(lines, "ERROR", written), 1u) << written;
    }
    // The second file belongs to the latest frame, and rig.result still holds that frame's record,
    // so the two can be compared pair by pair further down.
    json_object* root = dizfs::jsonFromFile((folder + "/json" + std::to_string(numbers[1]) + ".json").c_str());
    ASSERT_NE(root, nullptr);
    json_object* inputs = nullptr;
    json_object* results = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(root, "inputParams", &inputs));
    ASSERT_TRUE(json_object_object_get_ex(root, "resultParams", &results));
    json_object_object_foreach(inputs, name, value) {
        EXPECT_TRUE(json_object_is_type(value, json_type_string)) << name;
    }
    // The frame's float variables are dumped too, in "%f" text.
    json_object* proportion = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(inputs, "textProportion", &proportion));
    const std::string shown = json_object_get_string(proportion);
    // The %f format prints six decimals, so counting from the dot itself there are exactly seven
    // characters left.
    const size_t dot = shown.find('.');
    EXPECT_TRUE(dot != std::string::npos && shown.size() - dot == 7) << shown;
    // And the text variables, unchanged.
    json_object* sensor = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(inputs, "sensorName", &sensor));
    EXPECT_STREQ(json_object_get_string(sensor), "OV64B");
    const std::vector<std::string> keys = {
        "multiFrameCount", "dizAlgoFlag", "dizBurstAlgoFlag", "captureEVList", "requestSensorModeList",
        "flashTypeList", "captureETList", "dizDecisionFeatureType", "superNightScene", "turboRwScene", "metaIndex",
        "thumbnailIndex", "nightTotalExpTime", "turboFusionNightTotalExpTime", "dizDecisionSceneMode", "cameraId",
        "requestFormat", "requestFormatList", "dizBracketMode", "mFSRFrameCount", "preCollectFrameCount",
        "sensorMask", "sensorMaskExt", "masterPipeline", "supportCaptureZoomFeature", "captureNoNeedMatchMeta",
        "resultVector", "aiShutterEnable", "highDynamicRangeScene", "isNeedFlash", "reserveValue",
        "requestMixedFormat", "portraitHDRType", "brackeMode", "decisionSceneMode", "bokehDecision", "superNightHdr",
        "superNightBlurless", "superNightMode", "superNightSuperPhoto", "brightenFrameIndex", "hdrExtendtionType",
        "turboRawShutterWaitTime"};
    std::vector<std::string> got;
    // A json-c object keeps its keys in the order in which they were added, so walking it gives
    // the order in which they were written.
    json_object_object_foreach(results, key, v) {
        (void)v;
        got.push_back(key);
    }
    EXPECT_EQ(got, keys);
    // Lists are written at full length, with unused entries included. The plain sensor mask has 3
    // entries and the extended one 4.
    const std::pair<const char*, size_t> lists[] = {{"captureEVList", 20}, {"captureETList", 20}, {"sensorMask", 3},
                                                    {"sensorMaskExt", 4}};
    for (const auto& [key, size] : lists) {
        json_object* a = nullptr;
        ASSERT_TRUE(json_object_object_get_ex(results, key, &a));
        ASSERT_TRUE(json_object_is_type(a, json_type_array)) << key;
        EXPECT_EQ(json_object_array_length(a), size) << key;
        EXPECT_TRUE(json_object_is_type(json_object_array_get_idx(a, 0), json_type_string)) << key;
    }
    // The algorithm names are not a JSON array but one string in brackets, with commas and without
    // spaces or quotes between them.
    json_object* flags = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(results, "dizAlgoFlag", &flags));
    ASSERT_TRUE(json_object_is_type(flags, json_type_string));
    const std::string text = json_object_get_string(flags);
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(text.find('"'), std::string::npos);
    // The frame's key/value pairs, in order.
    json_object* pairs = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(results, "resultVector", &pairs));
    ASSERT_TRUE(json_object_is_type(pairs, json_type_array));
    const std::vector<params_key_value_t>& sent = rig.result.resultVector;
    // Without this the loop over the pairs could pass on an empty list.
    ASSERT_FALSE(sent.empty());
    ASSERT_EQ(json_object_array_length(pairs), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        json_object* kv = json_object_array_get_idx(pairs, i);
        json_object* key = nullptr;
        json_object* value = nullptr;
        ASSERT_TRUE(json_object_object_get_ex(kv, "key", &key) && json_object_object_get_ex(kv, "value", &value)) << i;
        EXPECT_EQ(json_object_get_string(key), sent[i].key) << i;
        EXPECT_EQ(json_object_get_string(value), sent[i].value) << i;
    }
    // Releases the document together with everything read from it. The pointers taken out above
    // are borrowed from the root, so this has to come after their last use.
    json_object_put(root);
    for (int n : numbers) dizfs::remove((folder + "/json" + std::to_string(n) + ".json").c_str());
    // Without the folder the dump is refused, and its number is still used up.
    ASSERT_EQ(dizfs::remove(folder.c_str()), 0);
    {
        LogMasksOn masks;
        LogCapture cap;
        rig.decision->mIsNeedDumpSimulationParameters = 1;
        rig.frame(defaultScene());
        rig.decision->mIsNeedDumpSimulationParameters = 0;
        // Two dumps used the numbers 0 and 1, so the refused one names json2 and the next
        // successful one takes 3. The number is spent before the file is opened.
        const std::string path = folder + "/json" + std::to_string(numbers[1] + 1) + ".json";
        EXPECT_EQ(linesAt(cap.take(), "ERROR", "FAIL: unable to open " + path + " No such file or directory"), 1u);
    }
    dizfs::mkdir(folder.c_str(), 0700);
    // Each table's values in their text; a name in two tables takes the later table's value.
    using T = DizPreviewDecisionTree;
    // Life cycle 1 keeps these variables through the start of the next frame, which drops cycle 0
    // and would otherwise remove them before the dump.
    T::mBoolVar.set("dumpedOn", true, 1);
    // The name dumpedTwice is stored both as a bool and as a double. The tables are written one
    // after the other into the same object, and the double table comes later, so the text is
    // 3.250000 and not 1.
    T::mBoolVar.set("dumpedOff", false, 1);
    T::mBoolVar.set("dumpedTwice", true, 1);
    T::mInt32Var.set("dumpedInt", -7, 1);
    T::mInt64Var.set("dumpedLong", 5000000000LL, 1);
    T::mFloatVar.set("dumpedFloat", 2.5f, 1);
    T::mDoubleVar.set("dumpedDouble", -0.125, 1);
    T::mDoubleVar.set("dumpedTwice", 3.25, 1);
    T::mStringVar.set("dumpedText", std::string("a b"), 1);
    // A file left under the next number is written over from its start.
    const std::string next = folder + "/json" + std::to_string(numbers[1] + 2) + ".json";
    // The old content is more than 64 KB long with a marker at its very end. If the file were
    // opened without being emptied, the marker would still be there after a shorter dump.
    std::ofstream(dizfs::devicePath(next)) << "{}" << std::string(1 << 16, ' ') << "stale";
    rig.decision->mIsNeedDumpSimulationParameters = -1;  // any value but 0 dumps
    rig.frame(defaultScene());
    rig.decision->mIsNeedDumpSimulationParameters = 0;
    // Of all the numbers, only this one may be present, because the earlier files were removed and
    // the refused dump left none.
    EXPECT_EQ(listed(), (std::vector<int>{numbers[1] + 2}));
    std::string written;
    // The raw bytes are searched before the text is parsed, so leftovers after the end of the JSON
    // object are found as well.
    ASSERT_TRUE(dizfs::readFile(next.c_str(), &written));
    EXPECT_EQ(written.find("stale"), std::string::npos);
    if (json_object* last = dizfs::jsonFromFile(next.c_str())) {
        json_object* params = nullptr;
        ASSERT_TRUE(json_object_object_get_ex(last, "inputParams", &params));
        const std::pair<const char*, const char*> texts[] = {
            {"dumpedOn", "1"},           {"dumpedOff", "0"},          {"dumpedInt", "-7"},
            {"dumpedLong", "5000000000"}, {"dumpedFloat", "2.500000"}, {"dumpedDouble", "-0.125000"},
            {"dumpedTwice", "3.250000"}, {"dumpedText", "a b"}};
        for (const auto& [name, text] : texts) {
            json_object* v = nullptr;
            ASSERT_TRUE(json_object_object_get_ex(params, name, &v)) << name;
            EXPECT_STREQ(json_object_get_string(v), text) << name;
        }
        json_object_put(last);
    } else {
        ADD_FAILURE() << "no last dump";
    }
    for (int n : listed()) dizfs::remove((folder + "/json" + std::to_string(n) + ".json").c_str());
}

// The result record under its dump keys, in their order, on a root that has no result object yet.
TEST_F(TreeFlow, ResultRecordDumpedUnderItsKeys) {
    // Nearly every member gets a number of its own, so a value written under a wrong key is
    // noticed. Arrays are set at single places, among them the last entry of the EV list, to show
    // that the position and the full length are kept.
    decisionResult_info_t r;
    r.mMultiFrameCount = 6;
    r.mDizAlgoFlag = {"a", "b"};
    r.mCaptureEVList[0] = -12;
    r.mCaptureEVList[19] = 8;
    r.mRequestSensorModeList[1] = 2;
    r.mFlashTypeList[2] = 1;
    // Larger than 32 bits can hold, so an exposure time cut short on its way into the text would
    // differ.
    r.mCaptureETList[3] = 5000000000LL;
    r.mDizDecisionFeatureType = 79;
    r.mSuperNightScene = 3;
    r.mTurboRwScene = 4;
    r.mMetaIndex = 5;
    r.mThumbnailIndex = 7;
    r.mNightTotalExpTime = 1200;
    r.mTurboFusionNightTotalExpTime = 1300;
    r.mDizDecisionSceneMode = 9;
    r.mCameraId = 2;
    r.mRequestFormat = 35;
    r.mRequestFormatList[0] = 32;
    r.mDizBracketMode = 11;
    r.mMFSRFrameCount = 12;
    r.mPreCollectFrameCount = 13;
    r.mSensorMask[0] = 1;
    r.mSensorMask[2] = 3;
    r.mSensorMaskExt[1] = 5;
    r.mSensorMaskExt[3] = 7;
    r.mMasterPipeline = 14;
    r.mSupportCaptureZoomFeature = 15;
    r.mCaptureNoNeedMatchMeta = 16;
    r.resultVector = {{"k", "v"}};
    r.mAiShutterEnable = 17;
    r.mHighDynamicRangeScene = 18;
    r.mIsNeedFlash = 19;
    r.mRequestMixedFormat = true;
    r.portraitHDRType = "hdr x";
    r.brackeMode = 20;
    r.decisionSceneMode = 21;
    r.bokehDecision = 22;
    r.superNightHdr = 23;
    r.superNightBlurless = 24;
    r.superNightMode = 25;
    r.superNightSuperPhoto = 26;
    r.mBrightenFrameIndex = 27;
    r.mHdrExtendtionType = 28;
    r.mTurboRawShutterWaitTime = -29;
    // The JSON text of an n-element list of decimal strings with the given elements set.
    auto list = [](size_t n, std::vector<std::pair<size_t, const char*>> set) {
        // Starts from n zeros and replaces the given places. A call with n = 3 and the pairs 0:1
        // and 2:3 returns ["1","0","3"], which is the text json-c prints for such an array in its
        // plain form.
        std::vector<std::string> items(n, "0");
        for (const auto& [i, v] : set) items[i] = v;
        std::string s = "[";
        for (size_t i = 0; i < n; ++i) s += (i ? ",\"" : "\"") + items[i] + "\"";
        return s + "]";
    };
    // "": a key/value list, whose form is open.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"multiFrameCount", "\"6\""},
        {"dizAlgoFlag", "\"[a,b]\""},
        {"dizBurstAlgoFlag", "\"[]\""},
        {"captureEVList", list(20, {{0, "-12"}, {19, "8"}})},
        {"requestSensorModeList", list(20, {{1, "2"}})},
        {"flashTypeList", list(20, {{2, "1"}})},
        {"captureETList", list(20, {{3, "5000000000"}})},
        {"dizDecisionFeatureType", "\"79\""},
        {"superNightScene", "\"3\""},
        {"turboRwScene", "\"4\""},
        {"metaIndex", "\"5\""},
        {"thumbnailIndex", "\"7\""},
        {"nightTotalExpTime", "\"1200\""},
        {"turboFusionNightTotalExpTime", "\"1300\""},
        {"dizDecisionSceneMode", "\"9\""},
        {"cameraId", "\"2\""},
        {"requestFormat", "\"35\""},
        {"requestFormatList", list(20, {{0, "32"}})},
        {"dizBracketMode", "\"11\""},
        {"mFSRFrameCount", "\"12\""},
        {"preCollectFrameCount", "\"13\""},
        {"sensorMask", list(3, {{0, "1"}, {2, "3"}})},
        {"sensorMaskExt", list(4, {{1, "5"}, {3, "7"}})},
        {"masterPipeline", "\"14\""},
        {"supportCaptureZoomFeature", "\"15\""},
        {"captureNoNeedMatchMeta", "\"16\""},
        {"resultVector", ""},
        {"aiShutterEnable", "\"17\""},
        {"highDynamicRangeScene", "\"18\""},
        {"isNeedFlash", "\"19\""},
        {"reserveValue", ""},
        {"requestMixedFormat", "\"1\""},
        {"portraitHDRType", "\"hdr x\""},
        {"brackeMode", "\"20\""},
        {"decisionSceneMode", "\"21\""},
        {"bokehDecision", "\"22\""},
        {"superNightHdr", "\"23\""},
        {"superNightBlurless", "\"24\""},
        {"superNightMode", "\"25\""},
        {"superNightSuperPhoto", "\"26\""},
        {"brightenFrameIndex", "\"27\""},
        {"hdrExtendtionType", "\"28\""},
        {"turboRawShutterWaitTime", "\"-29\""}};
    // The root starts empty, so the function has to create the result object itself, and the
    // length check below shows that it adds nothing else.
    json_object* root = json_object_new_object();
    DizPreviewDecisionTree::setResultInfoToJsonObject(r, root);
    ASSERT_EQ(json_object_object_length(root), 1);
    json_object* results = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(root, "resultParams", &results));
    std::vector<std::pair<std::string, std::string>> got;
    json_object_object_foreach(results, key, value) {
        // For these two keys only the name and its place are compared, and the value is replaced
        // by an empty text.
        const bool open = std::string(key) == "resultVector" || std::string(key) == "reserveValue";
        // The plain form has no blanks or line breaks, so the output can be compared with the
        // expected texts character by character.
        got.emplace_back(key, open ? "" : json_object_to_json_string_ext(value, JSON_C_TO_STRING_PLAIN));
    }
    EXPECT_EQ(got, expected);
    json_object_put(root);
}

// Debug overrides on for a test's lifetime, with no other property set.
struct DebugParamsOn {
    // Clears the properties first, so overrides left by another test do not apply, then allows
    // property reads and turns the override switch on.
    DebugParamsOn() {
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        dizandroid::setProperty("persist.vendor.camera.isNeedDebugParam", "1");
    }
    // Undoes the set-up when the scope ends, including when a failed assertion leaves the test
    // early.
    ~DebugParamsOn() {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
    }
};

// Debug overrides of the result by properties: bracketed lists with ", " between items.
TEST_F(TreeFlow, DebugParameterLists) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // Created after init, so construction and init run before the overrides are on and only the
    // calls below see them.
    DebugParamsOn debug;
    // A list replaces as many entries as it names. With three values the first three change to -6,
    // 0 and 6, and the fourth keeps its 9.
    dizandroid::setProperty("persist.vendor.camera.debugParam.captureEVList", "[-6, 0, 6]");
    // The list ends at 99, which is not a type, so only 1 and 2 are taken and the 3 behind it is
    // lost.
    dizandroid::setProperty("persist.vendor.camera.debugParam.dizAlgoFlag", "[1, 2, 99, 3]");
    // The items are separated by a comma alone. That is not the expected form, and the result is
    // an empty list that also removes the entry set before the call.
    dizandroid::setProperty("persist.vendor.camera.debugParam.dizBurstAlgoFlag", "[1,2]");
    // The first value does not fit into 32 bits, so the list has to be read as 64-bit numbers.
    dizandroid::setProperty("persist.vendor.camera.debugParam.captureETList", "[5000000000, 33000000]");
    decisionResult_info_t r;
    r.mCaptureEVList[3] = 9;
    r.mCaptureETList[2] = 7;
    r.mDizBurstAlgoFlag = {"diz_algo_hdr"};
    rig.decision->debugParams(rig.input, r, nullptr);
    EXPECT_EQ(std::vector<int32_t>(r.mCaptureEVList, r.mCaptureEVList + 4), (std::vector<int32_t>{-6, 0, 6, 9}));
    EXPECT_EQ(std::vector<int64_t>(r.mCaptureETList, r.mCaptureETList + 3), (std::vector<int64_t>{5000000000, 33000000, 7}));
    EXPECT_EQ(r.mDizAlgoFlag, (std::vector<std::string>{android::algoTypeToString(static_cast<AlgoType>(1)),
                                                         android::algoTypeToString(static_cast<AlgoType>(2))}));
    EXPECT_TRUE(r.mDizBurstAlgoFlag.empty());
    // The types taken are 0 to 94: the list stops at the first outside them.
    const struct {
        const char* list;
        std::vector<int> types;
    } flagRows[] = {{"[0, 94, 95, 3]", {0, 94}}, {"[5, -1, 6]", {5}}};
    for (const auto& row : flagRows) {
        dizandroid::setProperty("persist.vendor.camera.debugParam.dizAlgoFlag", row.list);
        rig.decision->debugParams(rig.input, r, nullptr);
        std::vector<std::string> names;
        // The expected names come from the same conversion that the decision uses, so the test
        // fixes which types are taken and not how they are spelled.
        for (int t : row.types) names.push_back(android::algoTypeToString(static_cast<AlgoType>(t)));
        EXPECT_EQ(r.mDizAlgoFlag, names) << row.list;
    }
}

// With debugging on, a scalar whose property is unset is still written, with its own unset value.
TEST_F(TreeFlow, DebugScalarsUnsetTakeTheirUnsetValues) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    DebugParamsOn debug;
    using R = decisionResult_info_t;
    // Every scalar override with its member and the value it gets when its property is missing.
    // Most are 0, brackeMode is -2, and the fields of the decision scene and the night plan are
    // -1, which keeps them apart from a chosen 0.
    const struct {
        const char* name;
        int32_t R::*field;
        int32_t unset;
    } rows[] = {
        {"requestFormat", &R::mRequestFormat, 0},
        {"multiFrameCount", &R::mMultiFrameCount, 0},
        {"dizDecisionFeatureType", &R::mDizDecisionFeatureType, 0},
        {"superNightScene", &R::mSuperNightScene, 0},
        {"turboRwScene", &R::mTurboRwScene, 0},
        {"metaIndex", &R::mMetaIndex, 0},
        {"thumbnailIndex", &R::mThumbnailIndex, 0},
        {"nightTotalExpTime", &R::mNightTotalExpTime, 0},
        {"turboFusionNightTotalExpTime", &R::mTurboFusionNightTotalExpTime, 0},
        {"dizDecisionSceneMode", &R::mDizDecisionSceneMode, 0},
        {"dizBracketMode", &R::mDizBracketMode, 0},
        {"mFSRFrameCount", &R::mMFSRFrameCount, 0},
        {"preCollectFrameCount", &R::mPreCollectFrameCount, 0},
        {"masterPipeline", &R::mMasterPipeline, 0},
        {"supportCaptureZoomFeature", &R::mSupportCaptureZoomFeature, 0},
        {"captureNoNeedMatchMeta", &R::mCaptureNoNeedMatchMeta, 0},
        {"aiShutterEnable", &R::mAiShutterEnable, 0},
        {"highDynamicRangeScene", &R::mHighDynamicRangeScene, 0},
        {"isNeedFlash", &R::mIsNeedFlash, 0},
        {"brackeMode", &R::brackeMode, -2},
        {"decisionSceneMode", &R::decisionSceneMode, -1},
        {"bokehDecision", &R::bokehDecision, -1},
        {"superNightHdr", &R::superNightHdr, -1},
        {"superNightBlurless", &R::superNightBlurless, -1},
        {"superNightMode", &R::superNightMode, -1},
        {"superNightSuperPhoto", &R::superNightSuperPhoto, -1},
        {"brightenFrameIndex", &R::mBrightenFrameIndex, -1},
        {"hdrExtendtionType", &R::mHdrExtendtionType, 0},
        {"turboRawShutterWaitTime", &R::mTurboRawShutterWaitTime, 0},
    };
    R r;
    // 5 is not an unset value of any row, so a member that is left alone would still show it.
    for (const auto& row : rows) r.*row.field = 5;
    r.mRequestMixedFormat = true;
    rig.decision->debugParams(rig.input, r, nullptr);
    for (const auto& row : rows) EXPECT_EQ(r.*row.field, row.unset) << row.name;
    EXPECT_FALSE(r.mRequestMixedFormat);
}

// requestMixedFormat is set by any nonzero number in its property.
TEST_F(TreeFlow, DebugRequestMixedFormatIsNonzero) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    DebugParamsOn debug;
    const struct {
        const char* value;
        bool mixed;
    } rows[] = {{"1", true}, {"2", true}, {"0", false}};
    for (const auto& row : rows) {
        dizandroid::setProperty("persist.vendor.camera.debugParam.requestMixedFormat", row.value);
        decisionResult_info_t r;
        // Starts from the opposite, so the override has to write the member in both directions.
        r.mRequestMixedFormat = !row.mixed;
        rig.decision->debugParams(rig.input, r, nullptr);
        EXPECT_EQ(r.mRequestMixedFormat, row.mixed) << row.value;
    }
}

// The test-assist line of the result's arrays, each entry in its place: the overrides give every
// entry a value of its own.
TEST_F(TreeFlow, TestAssistArrayLineKeepsEachEntryInPlace) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    DebugParamsOn debug;
    // The overrides reach the result before the line is logged. All entries within a list differ,
    // so an entry printed twice or in another's place changes the text.
    const std::pair<const char*, const char*> props[] = {
        {"masterPipeline", "3"},
        {"sensorMask", "[1, 2, 4]"},
        {"captureEVList", "[-12, -6, 0, 6, 12, 1, 2, 3, 4, 5]"},
        {"captureETList", "[100, 200, 300, 400, 500, 600, 700, 800, 900, 1000]"},
        {"requestMixedFormat", "1"},
        {"requestFormat", "35"},
        {"requestFormatList", "[11, 12, 13, 14, 15, 16, 17, 18, 19, 20]"},
    };
    for (const auto& [name, value] : props)
        dizandroid::setProperty((std::string("persist.vendor.camera.debugParam.") + name).c_str(), value);
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    rig.frame(defaultScene());
    g_debugPreviewDecisionJsonTreeMode = 0;
    // The whole list of matching messages is compared, so the line must appear exactly once in the
    // frame.
    EXPECT_EQ(bodiesAt(cap.take(), "INFO", "[CameraTestAssist array] "),
              std::vector<std::string>{
                  "[CameraTestAssist array] masterPipeline: 3 sensorMask: [1, 2, 4], aeEVList:[-12, -6, 0, 6, 12, 1, 2, "
                  "3, 4, 5], captureETList: [100, 200, 300, 400, 500, 600, 700, 800, 900, 1000], requestMixedFormat: 1, "
                  "requestFormat: 35, formatlist:[11, 12, 13, 14, 15, 16, 17, 18, 19, 20]"});
}

TEST_F(TreeFlow, HdrNodeWithPlanAndDynamicEvs) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // The two request parameters decide what joins the HDR algorithm: the first takes the plan
    // with merge HDR and the second adds the watermark, which is also the only one listed for
    // bursts.
    const decisionResult_info_t& r =
        rig.frame(hdrScene(-12.0f, 2.5f), {{"merge_hdr_enable", "1"}, {"watermark_enable", "1"}});
    EXPECT_EQ(r.mDizAlgoFlag, names({"diz_algo_hdr", "diz_algo_merge_hdr", "diz_algo_watermark"}));
    EXPECT_EQ(r.mDizBurstAlgoFlag, names({"diz_algo_watermark"}));
    EXPECT_EQ(r.mDizDecisionSceneMode, 1);
    EXPECT_EQ(r.mDizDecisionFeatureType, 4);
    EXPECT_EQ(r.mMultiFrameCount, 3);
    // 0, the vendor EV clamped into [-36, -6], and 6 plus the DRC gain truncated.
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 4), (std::vector<int>{0, -12, 8, 0}));
    EXPECT_FALSE(r.mIsMfnrSelected);
    EXPECT_EQ(resultParam(r, "previewdecision_trigger_night_se"), "0");
    // The exposure time is the last pair the frame writes, with -1 as its value, since the request
    // gave none.
    EXPECT_EQ(r.resultVector.back().key, "previewdecision_exposure_time_from_app");
    EXPECT_EQ(r.resultVector.back().value, "-1");
}

TEST_F(TreeFlow, DynamicEvClampedAndPlanNotTaken) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // The vendor EV of -2 lies above the allowed range and becomes -6. For the third entry 6 + 9 =
    // 15 is cut to 12. The request does not enable merge HDR, so the node is taken without its
    // plan.
    const decisionResult_info_t& r = rig.frame(hdrScene(-2.0f, 9.0f));
    EXPECT_EQ(r.mDizAlgoFlag, names({"diz_algo_hdr"}));
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{0, -6, 12}));
}

TEST_F(TreeFlow, PlainNodeRoutesComputedNightTime) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    FrameMeta m = defaultScene();
    // The two estimates differ, so the result tells which one was used: 2400000000 / 1000000 =
    // 2400 is the night mode's value, and the other one would have given 1500.
    m.i64("com.tavro.count.down.estimator", {1500000000}).i64("com.tavro.count.down.estimator.nightmode", {2400000000});
    const decisionResult_info_t& r = rig.frame(m);
    EXPECT_EQ(r.mDizAlgoFlag, names({"diz_algo_mfnr"}));
    EXPECT_TRUE(r.mIsMfnrSelected);
    EXPECT_EQ(r.mDizDecisionSceneMode, 9);
    EXPECT_EQ(r.mMultiFrameCount, 6);
    EXPECT_EQ(r.mNightTotalExpTime, 2400);
}

TEST_F(TreeFlow, FrontPrerequisiteAndDisabledAlgorithms) {
    TreeRig rig("params_sample.json", "config_sample.json");
    // Only the watermark is enabled here. The node still sets its scene mode 9, because a missing
    // algorithm removes that algorithm and not the whole node.
    rig.init(android::DIZ_CAPMODE_FRONT_NORMAL, {DIZ_ALGO_WATERMARK});
    rig.input.mCameraId = 1;
    const decisionResult_info_t& r = rig.frame(hdrScene(-12.0f, 1.0f), {{"watermark_enable", "1"}});
    // The rear prerequisite fails on the capture mode; the front one leads to the plain node,
    // whose MFNR the request does not enable.
    EXPECT_EQ(r.mDizAlgoFlag, names({"diz_algo_watermark"}));
    EXPECT_FALSE(r.mIsMfnrSelected);
    EXPECT_EQ(r.mDizDecisionSceneMode, 9);
}

TEST_F(TreeFlow, LevelsAreDroppedEveryFrame) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    rig.frame(hdrScene(-12.0f, 1.0f), {{"merge_hdr_enable", "1"}});
    bool mergeHdr = false;
    // A chosen algorithm is also stored as a bool variable under its name. The next frame must
    // drop it, or conditions that ask for it would still see the choice of the frame before.
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>("diz_algo_merge_hdr", mergeHdr));
    const decisionResult_info_t& r = rig.frame(defaultScene());
    EXPECT_EQ(r.mDizAlgoFlag, names({"diz_algo_mfnr"}));
    EXPECT_FALSE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>("diz_algo_merge_hdr", mergeHdr));
}

// The level tables are printed in debug mode 1 only; the test-assist lines in modes 1 and 2.
TEST_F(TreeFlow, LevelTablesArePrintedInDebugModeOneOnly) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    for (unsigned mode : {0u, 2u, 1u, 3u}) {
        SCOPED_TRACE(mode);
        LogMasksOn masks;
        LogCapture cap;
        // The scene is the same in all four rounds and only the mode differs, so the difference in
        // the log comes from the mode.
        g_debugPreviewDecisionJsonTreeMode = mode;
        rig.frame(hdrScene(-12.0f, 2.5f), {{"merge_hdr_enable", "1"}});
        g_debugPreviewDecisionJsonTreeMode = 0;
        const std::vector<LogLine> lines = cap.take();
        size_t tables = 0;
        // Adds 1 for every line that holds the text, as the comparison gives a bool.
        for (const LogLine& l : lines) tables += l.text.find("()  key-value: ") != std::string::npos;
        if (mode == 1)
            EXPECT_GT(tables, 0u);
        else
            EXPECT_EQ(tables, 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "current decision requestSensorModeList:[", false), mode == 1 || mode == 2 ? 1u : 0u);
    }
}

// In traversal mode the computed variables are looked up for single-algorithm nodes only.
TEST_F(TreeFlow, TraversalComputesVariablesForSingleNodesOnly) {
    TreeRig rig("params_sample.json", "config_sample.json");
    // A nonzero case number puts the decision into traversal mode. It is set back to 0 at the end
    // of the test.
    rig.decision->mAlgoTraversal->mCaseSelected = 1;
    for (int kind = 1; kind <= 4; ++kind) {
        PreviewDecisionJsonNode node;
        node.previewDecisionType = static_cast<DIZPreviewDecisionType>(kind);
        // Starts as the opposite of what is expected for the kind, so the call must write the flag
        // each time: false for kind 4, the single-algorithm node, and true for kinds 1 to 3.
        DizPreviewDecisionTree::notNeedFindComplexParams = kind == 4;
        rig.decision->traverseRunAlgo(rig.input, rig.result, nullptr, &node);
        EXPECT_EQ(DizPreviewDecisionTree::notNeedFindComplexParams.load(), kind != 4) << kind;
    }
    rig.decision->mAlgoTraversal->mCaseSelected = 0;
    DizPreviewDecisionTree::notNeedFindComplexParams = false;
}

// One configuration that has to be turned down, with the parameter file, the tree file and a
// message that names the reason. The reason is either a piece of a message or, when the last field
// is set, a complete one that must appear once.
struct RefusedCase {
    const char* what;
    const char* params;
    const char* config;
    const char* line;
    bool whole = false;  // line is the whole message, not a piece of it
};

// Carries one refused configuration per test, so a failure is reported under the name of its case.
class TreeRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TreeRefused, NoHeadsAndTheLine) {
    LogMasksOn masks;
    LogCapture cap;
    // The files are read and judged while the rig is built, so the capture of the log has to begin
    // before this line.
    TreeRig rig(GetParam().params, GetParam().config);
    EXPECT_EQ(rig.decision->mMultiAlgoHeadNode, nullptr);
    EXPECT_EQ(rig.decision->mSingleAlgoHeadNode, nullptr);
    bool found = false;
    const std::vector<LogLine> lines = cap.take();
    for (const LogLine& l : lines) found = found || l.text.find(GetParam().line) != std::string::npos;
    EXPECT_TRUE(found) << GetParam().line;
    if (GetParam().whole) EXPECT_EQ(linesAt(lines, "ERROR", GetParam().line), 1u);
    // A refused configuration must not stop the frames: init and the frame run through, and the
    // result simply names no algorithm.
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    const decisionResult_info_t& r = rig.frame(defaultScene());
    EXPECT_TRUE(r.mDizAlgoFlag.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Configs, TreeRefused,
    ::testing::Values(
        RefusedCase{"next loop", "params_sample.json", "config_next_loop.json",
                    "mode a is reached again through nextMode/childMode links"},
        RefusedCase{"child loop", "params_sample.json", "config_child_loop.json",
                    "is reached again through nextMode/childMode links"},
        RefusedCase{"two top-level terms", "params_sample.json", "config_two_terms.json",
                    "condition of hdr has 2 top-level terms, only one is allowed"},
        RefusedCase{"group word", "params_sample.json", "config_group_word.json",
                    "condition of hdr has the unknown group word adn"},
        RefusedCase{"repeated mode", "params_sample.json", "config_repeated_mode.json",
                    "all mode num is not equal to all json node num, may be misconfigured!!! allTreeNodeSize: 1, "
                    "allJsonNodeSize: 2 [1, 1, 0, 0]",
                    true},
        RefusedCase{"missing list", "params_sample.json", "config_missing_list.json",
                    "read preview decision json failed, please check again!!!"},
        RefusedCase{"member type", "params_misfit.json", "config_sample.json",
                    "result param captureEVList (int) can't be written into mCaptureEVList"},
        RefusedCase{"member type counted", "params_misfit.json", "config_sample.json",
                    "preview decision config refused: 1 results do not fit their members, 0 conditions are malformed",
                    true},
        RefusedCase{"two top-level terms counted", "params_sample.json", "config_two_terms.json",
                    "preview decision config refused: 0 results do not fit their members, 1 conditions are malformed",
                    true}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) {
        // Turns the description into a test name. GoogleTest accepts only letters, digits and
        // underscores there, so blanks and hyphens are replaced: "two top-level terms" becomes
        // two_top_level_terms.
        std::string n = i.param.what;
        for (char& c : n)
            if (c == ' ' || c == '-') c = '_';
        return n;
    });

// The performance hint around post-processing: asked for 8000 ms (action 5 in AIS state 3, else
// 0, or the property's action name), its handle kept as "capture_request" and released once with
// it; the capture-time debug mode goes back to the property's value after the capture.
TEST_F(TreeFlow, ProcessingHintAndDebugModeAroundACapture) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // The state 3 asks for action 5, and any other or missing state asks for action 0. A name in
    // the property wins over the state, and the numeric action is then -1.
    struct Case {
        const char* aisState;  // nullptr: absent
        const char* property;  // the action name property, nullptr: unset
        int action;
        const char* actionName;
    };
    const Case cases[] = {{"3", nullptr, 5, ""}, {"2", nullptr, 0, ""}, {nullptr, nullptr, 0, ""},
                          {"3", "boost_process", -1, "boost_process"},
                          {"3", "b", -1, "b"}};  // any name, one character too
    for (const Case& c : cases) {
        dizandroid::clearProperties();
        if (c.property != nullptr) dizandroid::setProperty("persist.camera.diz.vrms.action.beforeProcess", c.property);
        android::DIZTunelo::clearCalls();
        android::DIZTunelo client("hint");
        char address[32];
        // The decision gets the hint client as the decimal text of its address. The client
        // therefore has to exist until the last release, which holds because it lives as long as
        // the loop body.
        std::snprintf(address, sizeof address, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&client)));
        android::DIZParamsHolder holder;
        holder.setValue("vrms_ptr", address);
        if (c.aisState != nullptr) holder.setValue("ais_state", c.aisState);
        android::AlgoProcessData request;
        request.pParamsHolder = &holder;
        // The returned handle must appear in three places: in the recorded call, in the request's
        // parameters and later in the release. That is how a hint asked for here finds its way to
        // the call that ends it.
        const int64_t handle = rig.decision->beforeProcess(&request);
        auto calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, "apply");
        EXPECT_EQ(calls[0].client, &client);
        EXPECT_EQ(calls[0].durationMs, 8000);
        EXPECT_EQ(calls[0].action, c.action) << c.property;
        EXPECT_EQ(calls[0].actionName, c.actionName);
        EXPECT_EQ(calls[0].handle, handle);
        EXPECT_EQ(holder.getValue("capture_request"), std::to_string(handle));
        // Without the decision pointer nothing is released.
        EXPECT_EQ(rig.decision->afterProcess(&request), 0);
        EXPECT_EQ(android::DIZTunelo::calls().size(), 1u);
        // With this parameter present the release goes through. The value itself is a placeholder
        // text and is not compared with anything here.
        holder.setValue("decision_ptr", "1");
        holder.setValue("diz_cache_memory", "1");
        EXPECT_EQ(rig.decision->afterProcess(&request), 0);
        calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].op, "release");
        EXPECT_EQ(calls[1].handle, handle);
        EXPECT_FALSE(holder.hasValue("capture_request"));
        // Counts hints that were applied and not released, so 0 means that the one from above is
        // really over.
        EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
        // Again, without a hint in the record: the handle -1 goes to the host.
        EXPECT_EQ(rig.decision->afterProcess(&request), 0);
        calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[2].op, "release");
        EXPECT_EQ(calls[2].handle, -1);
        // The holder is a local object, so the request must let go of it before either of them is
        // destroyed.
        request.pParamsHolder = nullptr;
    }
    dizandroid::clearProperties();
    g_PropEnableFlag = true;
    for (const auto& [property, after] : {std::pair<const char*, uint32_t>{nullptr, 0}, {"1", 1}}) {
        if (property != nullptr) dizandroid::setProperty("persist.vendor.camera.debugPreviewDecisionMode", property);
        // The mode starts at 0, goes to 2 while the capture is prepared, and afterwards takes what
        // the property says: 0 when it is unset and 1 when it is "1".
        g_debugPreviewDecisionJsonTreeMode = 0;
        android::DIZParamsHolder params;
        LogMasksOn masks;
        LogCapture cap;
        rig.decision->beforeCapture(&params);
        EXPECT_EQ(g_debugPreviewDecisionJsonTreeMode.load(), 2u);
        android::AlgoProcessData request;
        // Taking the lines here separates the messages of the two hooks, so each can be checked to
        // begin with E and end with X.
        const auto before = cap.take();
        EXPECT_EQ(rig.decision->afterCapture(&request), 0);
        const auto lines = cap.take();
        for (const auto* hook : {&before, &lines}) {
            ASSERT_GE(hook->size(), 2u);
            EXPECT_EQ(messageAt(hook->front().text, "INFO"), "E");
            EXPECT_NE(hook->front().text.find(" ALGO_PREVIEWDECISION "), std::string::npos) << hook->front().text;
            EXPECT_EQ(messageAt(hook->back().text, "INFO"), "X");
        }
        EXPECT_EQ(g_debugPreviewDecisionJsonTreeMode.load(), after) << (property ? property : "unset");
    }
    // The last round leaves mode 1 behind, so the shared variable is put back by hand along with
    // the property switch.
    g_debugPreviewDecisionJsonTreeMode = 0;
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

// Accepted configurations: the two heads and each node's links by name ("-": none), node list
// order prerequisites, multi-algorithm, algorithm-parameter, single-algorithm.
struct HeadsCase {
    const char* what;
    const char* config;
    // The multi-algorithm head is the first node of the whole list. With only single-algorithm
    // nodes it is therefore the first of those, and the single head stays empty. The single head
    // exists only next to nodes of the other lists.
    const char* multiHead;   // nullptr: none
    const char* singleHead;  // nullptr: none
    std::vector<std::pair<std::string, std::string>> links;  // next, child per node in list order
    const char* line;  // a line logged, or nullptr
};

// Carries one accepted configuration per test, written out in the table itself instead of in a
// file of its own.
class TreeHeads : public ::testing::TestWithParam<HeadsCase> {};

TEST_P(TreeHeads, HeadsAndLinks) {
    const HeadsCase& c = GetParam();
    const std::string path = testutil::processTempDir() + "tree_heads.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the rig reads it on the way to its nodes. The cases share one file name, and each
    // overwrites the one before.
    std::ofstream(path) << c.config;
    LogMasksOn masks;
    LogCapture cap;
    TreeRig rig("params_sample.json", path);
    // Gives a missing node the text "-", so heads and links can be compared as plain strings
    // without a check for null in between.
    auto name = [](const PreviewDecisionJsonNode* n) { return n == nullptr ? std::string("-") : n->mode; };
    EXPECT_EQ(name(rig.decision->mMultiAlgoHeadNode), c.multiHead != nullptr ? c.multiHead : "-");
    EXPECT_EQ(name(rig.decision->mSingleAlgoHeadNode), c.singleHead != nullptr ? c.singleHead : "-");
    const DizPreviewDecisionJson* parser = DizPreviewDecisionTreeInstance::getInstance().parser();
    ASSERT_NE(parser, nullptr);
    // The sizes must match before the loop below uses an index from one list in the other.
    ASSERT_EQ(parser->mAllJsonNodes.size(), c.links.size());
    for (size_t i = 0; i < c.links.size(); ++i) {
        // The links are compared by the name of the node they lead to. A link without a target
        // stays empty, apart from the case with a node that is itself named null.
        EXPECT_EQ(name(parser->mAllJsonNodes[i]->nextNode), c.links[i].first) << i;
        EXPECT_EQ(name(parser->mAllJsonNodes[i]->childNode), c.links[i].second) << i;
    }
    if (c.line != nullptr) {
        bool found = false;
        for (const LogLine& l : cap.take()) found = found || l.text.find(c.line) != std::string::npos;
        EXPECT_TRUE(found) << c.line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configs, TreeHeads,
    ::testing::Values(
        HeadsCase{"all four lists",
                  R"({"multiAlgo": {"prerequisites": [{"mode": "p", "nextMode": "a", "childMode": "q"}, {"mode": "q"}],
                       "algo": [{"mode": "a", "childMode": "r"}], "algoParam": [{"mode": "r"}]},
                      "singleAlgo": {"algo": [{"mode": "s", "nextMode": "t"}, {"mode": "t"}]}})",
                  "p", "s", {{"a", "q"}, {"-", "-"}, {"-", "r"}, {"-", "-"}, {"t", "-"}, {"-", "-"}},
                  "allJsonNodeSize: 6 [2, 1, 1, 2]"},
        HeadsCase{"single-algorithm nodes only",
                  R"({"multiAlgo": {"prerequisites": [], "algo": [], "algoParam": []},
                      "singleAlgo": {"algo": [{"mode": "s", "nextMode": "t"}, {"mode": "t"}]}})",
                  "s", nullptr, {{"t", "-"}, {"-", "-"}}, nullptr},
        HeadsCase{"no single-algorithm node",
                  R"({"multiAlgo": {"prerequisites": [{"mode": "p", "childMode": "a"}], "algo": [{"mode": "a"}],
                       "algoParam": []}, "singleAlgo": {"algo": []}})",
                  "p", nullptr, {{"-", "a"}, {"-", "-"}}, nullptr},
        HeadsCase{"all lists empty",
                  R"({"multiAlgo": {"prerequisites": [], "algo": [], "algoParam": []}, "singleAlgo": {"algo": []}})",
                  nullptr, nullptr, {}, "allJsonNodeSize: 0 [0, 0, 0, 0]"},
        // Without a next name the link is the text "null", which a node may carry as its name.
        HeadsCase{"a node named null",
                  R"({"multiAlgo": {"prerequisites": [{"mode": "p"}], "algo": [],
                       "algoParam": [{"mode": "null", "nextMode": "x", "childMode": "p"}]},
                      "singleAlgo": {"algo": [{"mode": "s"}]}})",
                  "p", "s", {{"null", "null"}, {"-", "-"}, {"null", "-"}}, nullptr},
        HeadsCase{"a condition that is not an object",
                  R"({"multiAlgo": {"prerequisites": [{"mode": "p", "condition": [1, 2]}], "algo": [],
                       "algoParam": []}, "singleAlgo": {"algo": []}})",
                  "p", nullptr, {{"-", "-"}},
                  "get [condition] failed, the type [object, array] is inconsistent, please check!!!"}),
    [](const ::testing::TestParamInfo<HeadsCase>& i) {
        // The same conversion of descriptions into valid test names as for the refused
        // configurations.
        std::string n = i.param.what;
        for (char& c : n)
            if (c == ' ' || c == '-') c = '_';
        return n;
    });

TEST_F(TreeFlow, UnreadableConfigurationsAreRefused) {
    const std::string dir = testutil::processTempDir();
    // Two files that exist and still give no tree: one is valid JSON without the expected lists,
    // and the other breaks off inside an array. The third path has no file at all.
    std::ofstream(dir + "tree_empty_object.json") << "{}";
    std::ofstream(dir + "tree_not_json.json") << "{\"multiAlgo\": [";
    const std::pair<std::string, std::string> cases[] = {
        {dir + "tree_no_such_file.json", "unable to open " + dir + "tree_no_such_file.json: No such file or directory, not support json preview decision"},
        {dir + "tree_empty_object.json", "X readRet: 0"},
        {dir + "tree_not_json.json", "unable to parse contents of " + dir + "tree_not_json.json: "},
    };
    for (const auto& [path, line] : cases) {
        LogMasksOn masks;
        LogCapture cap;
        TreeRig rig("params_sample.json", path);
        EXPECT_EQ(rig.decision->mMultiAlgoHeadNode, nullptr) << path;
        EXPECT_EQ(rig.decision->mSingleAlgoHeadNode, nullptr) << path;
        bool found = false, refused = false;
        // Two messages are looked for in one pass: the reason that belongs to the case, and the
        // common refusal that all three end with.
        for (const LogLine& l : cap.take()) {
            found = found || l.text.find(line) != std::string::npos;
            refused = refused || l.text.find("read preview decision json failed, please check again!!!") != std::string::npos;
        }
        EXPECT_TRUE(found) << line;
        EXPECT_TRUE(refused) << path;
        // A frame finds neither head: one error for each list.
        rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
        // The frame looks for the multi-algorithm and the single-algorithm list one after the
        // other, and both heads are missing, which accounts for the two errors.
        rig.frame(defaultScene());
        EXPECT_EQ(linesAt(cap.take(), "ERROR", "header node does not exist!!!"), 2u) << path;
    }
    // A node of no kind, or of a kind past the single-algorithm one, stops the walk of its list.
    LogMasksOn masks;
    LogCapture cap;
    TreeRig rig("params_sample.json", "config_sample.json");
    // The valid kinds are 1 to 4, so 0 and 5 are the numbers directly outside on either side.
    for (int kind : {0, 5}) {
        PreviewDecisionJsonNode node;
        node.previewDecisionType = static_cast<DIZPreviewDecisionType>(kind);
        // The node has no links and is passed in directly. The walk reports it once, and the list
        // of single-algorithm levels stays empty.
        rig.decision->traverseRunAlgo(rig.input, rig.result, nullptr, &node);
        EXPECT_EQ(linesAt(cap.take(), "ERROR", "decision node type is invalid!!!"), 1u) << kind;
        EXPECT_TRUE(rig.decision->mAllDecisionResult.singleAlgoLevelList.empty()) << kind;
    }
}

}  // namespace

namespace {

// Starting a capture answers 0 and starts the early hand-over of main images again at EV entry 0,
// whatever index a capture before it reached; each hand-over stores and logs its index.
TEST_F(TreeFlow, CaptureStartRestartsTheEarlyHandOver) {
    TreeRig rig("params_sample.json", "config_sample.json");
    rig.init(DIZ_CAPMODE_REAR_NORMAL, kAllAlgos);
    // The early hand-over is switched on by this key after init, so the calls below have to read
    // it at capture time.
    DIZJsonParser::setJsonInts("com.tavro.diz.preSendFrame.support", {1});
    android::DIZParamsHolder holder;
    // The key is written with its colon, and the list gives one EV per main image. The
    // compensation from the app is the limit, 1 here, and an image is handed over early only if
    // its EV is below it.
    holder.setValue("input_ev_list:", "[-12, 0, 6]");
    holder.setValue("exposure_composition_from_app", "1");
    android::AlgoProcessData request;
    request.pParamsHolder = &holder;
    request.enabledAlgoList = {static_cast<AlgoType>(65)};
    request.imageInfoList.resize(1);
    request.capMode = DIZ_CAPMODE_REAR_NORMAL;
    DizPreviewDecisionTree::mCurAddMainImageIdx.store(5);  // left by an earlier capture
    const bool wants[] = {true, true, false};  // -12 < 1, 0 < 1, 6 is not
    const int evs[] = {-12, 0, 6};
    // The second round repeats the first. The index stands at 2 after three calls, and only a
    // restart by the capture start makes it log 0 again.
    for (int capture = 0; capture < 2; ++capture) {
        EXPECT_EQ(rig.decision->onStartCapture(&request), 0);
        for (int i = 0; i < 3; ++i) {
            LogMasksOn masks;
            LogCapture cap;
            EXPECT_EQ(rig.decision->isPreSendFrame2Algo(&request), wants[i]) << capture << " " << i;
            // The index is written back into the request's parameters on every call, also for the
            // third image, which is not handed over early.
            EXPECT_EQ(holder.getValue("cur_addmainimage_idx"), std::to_string(i)) << capture;
            EXPECT_EQ(linesAt(cap.take(), "INFO",
                              "curImageIdx: " + std::to_string(i) + ", curEvList: " + std::to_string(evs[i]) +
                                  ", totalEvVal: 1"),
                      1u)
                << capture << " " << i;
        }
    }
    // Detaches the local holder, which the request would otherwise try to free when it is
    // destroyed.
    request.pParamsHolder = nullptr;
}

}  // namespace
