// Project 51609's preview decision as the host meets it: its seven computed variables, the
// count of captures in flight its hooks keep, its memory-peak quick-shot rule and its per-frame
// rules, read back from the variable tables, the result record and the hint journals.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "DIZJsonParser.h"
#include "DIZQmv.h"
#include "DIZTunelo.h"
#include "DizPreviewDecision.h"
#include "DizPreviewDecision51406.h"
#include "DizPreviewDecision51609.h"
#include "DizPreviewDecisionFactory.h"
#include "DizPreviewStatics.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ProjectRig.h"
#include "dizandroid/PropertyTable.h"

namespace {

using Tree = DizPreviewDecisionTree;
using P51609 = DizPreviewDecision51609;

// The decision keeps much of its state in statics, so the latches, pending count, HAL figure and
// journals of one test would reach the next. SetUp clears what a test starts from; TearDown also
// clears the properties and puts the read switch, the counters and the tree's process state back.
class Project51609 : public ::testing::Test {
protected:
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        android::DIZTunelo::clearCalls();
        android::DIZQmv::getInstance()->clearJournal();
        P51609::sLastInZoomIsoOk = P51609::sLastInZoomLuxOk = false;
    }
    void TearDown() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        DizPreviewDecision::sHalMemory.store(0);
        P51609::sPendingCaptureCount.store(0);
        android::DIZTunelo::clearCalls();
        android::DIZQmv::getInstance()->clearJournal();
        DIZJsonParser::clearJsonValues();
        Tree::resetProcessState();
    }
};

P51609& decisionOf(ProjectRig& r) {
    auto* d = dynamic_cast<P51609*>(r.rig.decision);
    EXPECT_NE(d, nullptr);
    return *d;
}

// Gives an address as signed decimal text, the form ClientRequest also stores under vrms_ptr,
// which is how a request names its client. The client must live as long as the request is used.
std::string addressOf51609(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(p)));
    return text;
}

TEST_F(Project51609, ConstructionLeavesItsSevenRowsOverTheBase) {
    // Another project is built first so that the shared static table already holds rows when 51609
    // is constructed. A row of 51406 that stayed behind would fail the prefix check in the loop
    // below.
    ProjectRig before("51406");
    // The host's client creation reloads the log switches: the forced-log switch keeps info on.
    dizandroid::setProperty("tavro.autotest.camera.debug.forcelog", "true");
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.vendor.camera.debugPreviewDecisionMode", "2");
    LogCapture cap;
    ProjectRig r("51609");
    const std::vector<LogLine> lines = cap.take();
    g_debugPreviewDecisionJsonTreeMode = 0;
    EXPECT_EQ(linesAt(lines, "INFO", "debugPreviewDecisionMode: 2, isNeedDumpSimulationParameters: 0"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "previewDecsionMode 2"), 1u);
    ASSERT_NE(dynamic_cast<P51609*>(r.rig.decision), nullptr);
    // Each row as "function|run mark": registered not yet run.
    const std::map<std::string, std::string> want = {
        {"isInZoom", "inZoomParameters|0"},
        {"performancePlan", "performancePlanParameters|0"},
        {"isQuickCapEnable", "iceParameters|0"},
        {"isMotionDetectEnabled", "iceParameters|0"},
        {"professionalExposureTime", "professionalParameters|0"},
        {"ROICount", "faceRectifyParameters|0"},
        {"isNeedFaceRectify", "faceRectifyParameters|0"}};
    std::map<std::string, std::string> own;
    // A row's function name tells who registered it. Rows with the project's prefix are collected
    // as function and run mark, and the others must come from the base tree. The prefix is 25
    // characters long, 18 for DizPreviewDecision, 5 for the number and 2 for the colons, so
    // substr(25) leaves for instance inZoomParameters.
    for (const auto& kv : Tree::mComplexParams) {
        const std::string& fn = kv.second.first.name;
        if (fn.rfind("DizPreviewDecision51609::", 0) == 0)
            own[kv.first] = fn.substr(25) + "|" + std::to_string(kv.second.second);
        else
            EXPECT_EQ(fn.rfind("DizPreviewDecisionTree::", 0), 0u) << kv.first << " -> " << fn;
    }
    EXPECT_EQ(own, want);
}

// The rule keeps one latch for ISO and one for lux, and in-sensor zoom is on while both are set. A
// low value sets a latch, a value above the upper limit clears it, and between the limits it keeps
// its state. The default limits are 1600 and 1200 for ISO, 350 and 320 for lux. The steps share
// one rig and must run in order, since a result depends on the latches left by the step before.
TEST_F(Project51609, InSensorZoomLatches) {
    struct Step {
        int iso, lux;
        bool inZoom, isoLatch, luxLatch;
    };
    // Traced in order: ISO 1300 lies between its limits and leaves that latch off, while lux 300
    // sets the other. ISO 1100 sets the first, so zoom starts, and 1500 with lux 340 holds both.
    // Lux 360 clears its latch, and 330 is not low enough to set it again. At last 1601 clears
    // ISO, and lux 320, exactly on the lower limit, counts as low.
    const Step steps[] = {{1300, 300, false, false, true}, {1100, 300, true, true, true},
                          {1500, 340, true, true, true},   {1500, 360, false, true, false},
                          {1500, 330, false, true, false}, {1601, 320, false, false, true}};
    ProjectRig r("51609");
    r.init(0);
    LogMasksOn masks;
    for (size_t i = 0; i < std::size(steps); ++i) {
        r.frame();
        r.set("fwkDrcIso", steps[i].iso);
        r.set("fwkLuxIdx", steps[i].lux);
        LogCapture cap;
        EXPECT_EQ(r.askBool("isInZoom"), steps[i].inZoom) << i;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", "insensorZoomTrigger: 1600 350 1200 320 fwkDrcIso: " + std::to_string(steps[i].iso) +
                                              " fwkLuxIdx: " + std::to_string(steps[i].lux)),
                  1u)
            << i;
        EXPECT_EQ(linesAt(lines, "DEBUG", steps[i].inZoom ? "isInZoom: 1" : "isInZoom: 0"), 1u) << i;
        EXPECT_EQ(P51609::sLastInZoomIsoOk, steps[i].isoLatch) << i;
        EXPECT_EQ(P51609::sLastInZoomLuxOk, steps[i].luxLatch) << i;
    }
    // A tuned trigger replaces the defaults; only its first four values are read.
    for (const char* json : {R"({"INSENSOR_ZOOM_TRIGGER": [100, 10, 50, 5]})", R"({"INSENSOR_ZOOM_TRIGGER": [100, 10, 50, 5, 77]})"}) {
        SCOPED_TRACE(json);
        ProjectRig t("51609", json);
        t.init(0);
        // The steps above end with the lux latch set. Lux 6 lies between the tuned limits 5 and
        // 10, where a latch keeps its state, so without this reset the old latch would survive and
        // the false expected below would no longer follow from the tuning.
        P51609::sLastInZoomIsoOk = P51609::sLastInZoomLuxOk = false;
        t.frame();
        t.set("fwkDrcIso", 50);
        t.set("fwkLuxIdx", 6);
        LogMasksOn tunedMasks;
        LogCapture cap;
        EXPECT_FALSE(t.askBool("isInZoom"));
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", "insensorZoomTrigger: 100 10 50 5 fwkDrcIso: 50 fwkLuxIdx: 6"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "isInZoom: 0"), 1u);
    }
}

// The plan is a sum of two signs: 1 when the thermal level is above its limit and 2 when available
// memory is below its limit, so 3 means both. Equality triggers neither. With the limits 25 and
// 1024 MiB, level 26 and 512 MiB give 3, while level 25 and 1024 MiB give 0.
TEST_F(Project51609, PerformancePlanFromThermalLevelAndFreeMemory) {
    const long long MiB = 1 << 20;
    struct Case {
        const char* json;
        int thermal;
        long long avail;  // -1: absent
        int plan;
    };
    // The thresholds each configuration gives: thermal level, low memory in bytes.
    auto thresholds = [&](const char* json) {
        // The text is matched instead of parsed: the single-value list is looked for first, and
        // 1024 occurs in both the pair and the three-value list. A lone value replaces just the
        // thermal limit. The memory limit is then 0, as it is without tuning, and not even 0 bytes
        // free lie below that.
        const std::string j = json;
        if (j.find("[15]") != std::string::npos) return std::make_pair(15, 0LL);
        if (j.find("1024") != std::string::npos) return std::make_pair(25, 1024 * MiB);
        return std::make_pair(20, 0LL);
    };
    const char* pair = R"({"global": {"com.tavro.diz.params.performance.threshold": [25, 1024]}})";
    // Only the pair is taken: a third value changes nothing.
    const char* three = R"({"global": {"com.tavro.diz.params.performance.threshold": [25, 1024, 7]}})";
    const char* one = R"({"global": {"com.tavro.diz.params.performance.threshold": [15]}})";
    const Case cases[] = {
        {pair, 25, 512 * MiB, 2},  {pair, 26, 2048 * MiB, 1}, {pair, 26, 512 * MiB, 3}, {pair, 25, 1024 * MiB, 0},
        {three, 26, 512 * MiB, 3}, {three, 25, 2048 * MiB, 0}, {one, 16, 0, 1},          {one, 15, 0, 0},
        {"{}", 21, -1, 1},         {"{}", 20, -1, 0},          {"{}", 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The tuning values are shared state. Clearing them keeps a threshold of an earlier row
        // away from the rows without tuning, which must fall back to level 20 and log that nothing
        // was found.
        DIZJsonParser::clearJsonValues();
        ProjectRig r("51609", c.json);
        r.init(0);
        r.frame();
        r.set("thermalLevel", c.thermal);
        if (c.avail >= 0) r.frameParams.setValue("avai_memory", std::to_string(c.avail));
        LogMasksOn masks;
        LogCapture cap;
        EXPECT_EQ(r.askInt("performancePlan"), c.plan) << i;
        const std::vector<LogLine> lines = cap.take();
        const auto [thermalThr, lowMemory] = thresholds(c.json);
        // An absent avai_memory counts as 12884901888 bytes, which is 12 GiB, so a frame without
        // the figure is not taken as short of memory.
        const long long avail = c.avail >= 0 ? c.avail : 12884901888LL;
        EXPECT_EQ(linesAt(lines, "DEBUG", "com.tavro.diz.params.performance.threshold not found or invalied"),
                  std::string(c.json) == "{}" ? 1u : 0u)
            << i;
        EXPECT_EQ(linesAt(lines, "DEBUG", "thermalLevel:" + std::to_string(c.thermal) + ", thermalLevelThr:" +
                                              std::to_string(thermalThr) + ", avai_memory:" + std::to_string(avail) +
                                              ", lowMemoryThr:" + std::to_string(lowMemory)),
                  1u)
            << i;
        EXPECT_EQ(linesAt(lines, "DEBUG", "performancePlan: " + std::to_string(c.plan)), 1u) << i;
    }
}

TEST_F(Project51609, QuickCaptureLabelsMotionAndProfessionalExposure) {
    struct Case {
        std::vector<int32_t> labels;  // empty: no tag
        std::vector<float> confidence;
        float exposure;
        const char* professional;  // null: absent
        bool quick, motion;
        float seconds;
    };
    const Case cases[] = {
        {{5, 904, 7}, {0.95f, 0.95f, 0.1f}, 0.01f, nullptr, true, true, 1.0f},
        // 0.9f widened lies below the double 0.9.
        {{11, 0, 0}, {0.9f, 0.0f, 0.0f}, 0.0099f, "250000000", false, false, 0.25f},
        {{906, 10, 1}, {0.5f, 0.91f, 0.0f}, 0.0f, "0", true, false, 0.0f},
        {{12, 905, 9}, {0.99f, 0.99f, 0.99f}, 1.0f, nullptr, false, true, 1.0f},
        {{}, {0.99f, 0.99f, 0.99f}, 0.0f, nullptr, false, false, 1.0f},
        // Short label entries: the labels present count, none past them.
        {{904}, {0.95f, 0.95f, 0.95f}, 0.0f, nullptr, true, false, 1.0f},
        {{5, 906}, {0.1f, 0.95f, 0.95f}, 0.0f, nullptr, true, false, 1.0f},
        {{5}, {0.1f, 0.95f, 0.95f}, 0.0f, nullptr, false, false, 1.0f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ProjectRig r("51609");
        r.init(0);
        FrameMeta m;
        const std::vector<int32_t>& l = c.labels;
        const char* labelTag = "com.tavro.sceneClassifyLabelID";
        // The number of labels decides how many entries the tag gets, and an empty list writes no
        // tag. The confidence tag has three values in all rows, so a rule that went by its length
        // would count a label that is not there.
        if (l.size() == 1) m.i32(labelTag, {l[0]});
        if (l.size() == 2) m.i32(labelTag, {l[0], l[1]});
        if (l.size() == 3) m.i32(labelTag, {l[0], l[1], l[2]});
        m.f32("com.tavro.sceneClassifyConfidenceLevel", {c.confidence[0], c.confidence[1], c.confidence[2]});
        r.frame(m);
        r.setFloat("currentexposuretime", c.exposure);
        if (c.professional != nullptr) r.frameParams.setValue("original.professional.exposure.time", c.professional);
        // Asking one of the pair stores both.
        LogMasksOn masks;
        LogCapture cap;
        EXPECT_EQ(r.askBool("isMotionDetectEnabled"), c.motion) << i;
        EXPECT_EQ(linesAt(cap.take(), "DEBUG",
                          std::string("isQuickCapEnable: ") + (c.quick ? "1" : "0") + ", isMotionDetectEnabled: " + (c.motion ? "1" : "0")),
                  1u)
            << i;
        // find() looks in the table without running a rule, so this shows that asking for the
        // motion flag already stored its partner. Going through ask() first would hide a rule that
        // stores one at a time.
        EXPECT_EQ(Tree::mBoolVar.find("isQuickCapEnable") != nullptr, true) << i;
        EXPECT_EQ(r.askBool("isQuickCapEnable"), c.quick) << i;
        float seconds = -1.0f;
        EXPECT_TRUE(r.ask("professionalExposureTime", seconds)) << i;
        EXPECT_FLOAT_EQ(seconds, c.seconds) << i;
    }
}

// The project's face rule logs the face count it read.
TEST_F(Project51609, FaceRectifyLogsTheFaceCount) {
    using Rect = std::array<int32_t, 4>;
    // Zero, one and three faces. The empty list puts no face entry in the metadata, and the count
    // is then expected to be 0 and still logged.
    const std::vector<std::vector<Rect>> faces = {{}, {{250, 200, 300, 300}}, {{200, 200, 100, 100}, {420, 300, 80, 90}, {600, 500, 50, 40}}};
    for (const auto& f : faces) {
        ProjectRig r("51609");
        r.init(0);
        FrameMeta m;
        if (!f.empty()) m.faces(f, 1000, 800);
        r.frame(m);
        LogMasksOn masks;
        LogCapture cap;
        EXPECT_EQ(r.askInt("ROICount"), static_cast<int32_t>(f.size()));
        EXPECT_EQ(linesAt(cap.take(), "INFO", "faceRectify ROICount: " + std::to_string(f.size())), 1u) << f.size();
    }
}

// A decided capture of one frame before the quick-shot rule.
decisionResult_info_t& decided(ProjectRig& r, int captureMode, int scene, std::vector<std::string> algos = {}) {
    // frame() comes first because it clears the per-frame variables, and a captureMode set before
    // it would be lost. The result returned is the rig's own, so a second call on the same rig
    // overwrites what the first reference showed.
    r.frame();
    r.set("captureMode", captureMode);
    decisionResult_info_t& res = r.rig.result;
    res = decisionResult_info_t();
    res.mDizDecisionFeatureType = 64;
    res.mDizDecisionSceneMode = scene;
    res.mMultiFrameCount = 1;
    res.mMFSRFrameCount = 0;
    res.mDizAlgoFlag = std::move(algos);
    res.mCaptureEVList[0] = -6;
    return res;
}

constexpr long long kMiB = 1 << 20;
// 500 MiB algorithm peak, 600 MiB reserve and one 24 MiB frame: the HAL figure that puts the
// sum exactly on the 2850 MiB peak.
constexpr long long kOnPeak51609 = 2988441600LL - 524288000LL - 629145600LL - 25165824LL;

// The rule adds HAL memory, cache memory, the algorithm peak, the request's frames and a reserve,
// and the estimate alone switches the capture once the sum exceeds 2850 MiB. kOnPeak51609 comes to
// 1726 MiB: 1726 + 500 + 600 + 24 = 2850 leaves the capture as it is, and one byte more switches
// it.
TEST_F(Project51609, MemoryPeakRuleByModeQueueAndEstimate) {
    struct Case {
        int mode, scene, pending, totalMemory;
        long long avail, hal;
        const char* quickShot;
        const char* force;  // "" unset
        bool switched;
    };
    const long long plenty = 8LL << 30;
    // Three rows take 300 MiB off and add one byte. With the 900 MiB reserve, 1426 + 500 + 900 +
    // 24 is 2850 MiB plus that byte, which switches. With 5500 MiB free the reserve stays at 600,
    // so the same HAL figure reaches only 2550. In scene 33, 1718 + 500 + 600 + 32 meets the peak
    // again. A pending count of -2 does not count as a queue.
    const Case cases[] = {
        {0, 1, 0, 12000, plenty, kOnPeak51609, "0", "", false},
        {0, 1, 0, 12000, plenty, kOnPeak51609 + 1, "0", "", true},
        // A queued capture, a quick shot or the force switch, whatever the estimate.
        {0, 1, 1, 12000, plenty, 0, "0", "", true},
        {1, 1, 0, 12000, plenty, 0, "1", "", true},
        {3, 1, 0, 12000, plenty, 0, "0", "1", true},
        {0, 1, -2, 12000, plenty, 0, "0", "", false},
        // Capture mode 2 and modes past 3 never switch; scene 3 is left as it is.
        {2, 1, 1, 12000, plenty, kOnPeak51609 + 1, "1", "1", false},
        {4, 1, 1, 12000, plenty, 0, "1", "", false},
        {-1, 1, 1, 12000, plenty, 0, "1", "", false},
        {0, 3, 1, 12000, plenty, kOnPeak51609 + 1, "1", "", false},
        // Reserve 900 MiB below the free-memory line (2600 MiB under 10500 MiB, else 5500).
        {0, 1, 0, 10499, 2600 * kMiB, kOnPeak51609, "0", "", false},
        {0, 1, 0, 10499, 2599 * kMiB, kOnPeak51609 - 300 * kMiB + 1, "0", "", true},
        {0, 1, 0, 10500, 5000 * kMiB, kOnPeak51609 - 300 * kMiB + 1, "0", "", true},
        {0, 1, 0, 10500, 5500 * kMiB, kOnPeak51609 - 300 * kMiB + 1, "0", "", false},
        // Scene 33 frames take 32 MiB.
        {0, 33, 0, 12000, plenty, kOnPeak51609 - 8 * kMiB + 1, "0", "", true},
        {0, 33, 0, 12000, plenty, kOnPeak51609 - 8 * kMiB, "0", "", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ProjectRig r("51609");
        r.init(0);
        decisionResult_info_t& res = decided(r, c.mode, c.scene);
        r.set("totalMemory", c.totalMemory);
        r.frameParams.setValue("quick_shot_mode", c.quickShot);
        if (c.hal != 0) r.frameParams.setValue("runtime_hal_memory_size", std::to_string(c.hal));
        r.rig.input.mAvailableMemory = c.avail;
        P51609::sPendingCaptureCount.store(c.pending);
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        if (*c.force != '\0') dizandroid::setProperty("persist.camera.offline.mfnr.force", c.force);
        P51609::updateQuickShotParams(r.rig.input, res, nullptr);
        EXPECT_EQ(resultParam(res, "algo_remapping_is_remapped") == "1", c.switched) << i;
        EXPECT_EQ(res.mMFSRFrameCount, c.switched ? 3 : 0) << i;
        EXPECT_EQ(res.mCaptureEVList[0], c.switched ? 0 : -6) << i;
    }
}

// The request memory in the summary line: super-resolution frames join the count less one, at
// 32 MiB a frame in scene 33 and 24 MiB in the others.
TEST_F(Project51609, RequestMemoryOfTheSummaryLine) {
    struct Case {
        int scene, frames, mfsr;
        const char* line;
    };
    // Scene 33 with 4 and 2 frames counts 4 + 2 - 1 = 5 frames, so 5 x 32 = 160 MB and a sum of
    // 500 + 160 + 600 = 1260. Scene 34 takes 5 x 24 = 120. Without super-resolution frames nothing
    // is subtracted, and 4 x 32 gives 128.
    const Case cases[] = {
        {33, 4, 2, "[halMem 0] + [dizCacheMem 0] + [algoMaxMem 500] + [reqMem 160] +[reserveMem 600] = 1260 MB, "},
        {34, 4, 2, "[halMem 0] + [dizCacheMem 0] + [algoMaxMem 500] + [reqMem 120] +[reserveMem 600] = 1220 MB, "},
        {33, 4, 0, "[halMem 0] + [dizCacheMem 0] + [algoMaxMem 500] + [reqMem 128] +[reserveMem 600] = 1228 MB, "},
    };
    for (const Case& c : cases) {
        ProjectRig r("51609");
        r.init(0);
        decisionResult_info_t& res = decided(r, 0, c.scene);
        res.mMultiFrameCount = c.frames;
        res.mMFSRFrameCount = c.mfsr;
        r.set("totalMemory", 12000);
        r.frameParams.setValue("quick_shot_mode", "0");
        r.frameParams.setValue("runtime_hal_memory_size", "1");
        r.rig.input.mAvailableMemory = 8LL << 30;
        LogMasksOn masks;
        LogCapture cap;
        P51609::updateQuickShotParams(r.rig.input, res, nullptr);
        EXPECT_EQ(linesAt(cap.take(), "INFO",
                          std::string(c.line) + "isQuickShot:0, forceQucikMFNR:0, isTargetScene:0"),
                  1u)
            << c.scene << " " << c.frames << "+" << c.mfsr;
    }
}

// The lines of the rule: the mode of a switch, the peak line in the verbose mode (also for scene
// 3, which is left as it is) and the summary with the quick-shot value, the forced value and
// whether the capture was switched.
TEST_F(Project51609, LinesOfTheMemoryPeakRule) {
    constexpr int kNoMode = -100;  // "captureMode" absent: mode 0
    struct Case {
        int mode, scene, pending;
        const char* quickShot;  // nullptr: unset (-1)
        const char* force;      // "" unset
        int debugMode;
        const char* modeLine;  // nullptr: none
        bool peakLine;
        const char* summary;
    };
    // The peak line can appear with a sum of 1124, far below 2850: in the first row the queued
    // capture is what causes it. Mode 2 counts an algorithm peak of 800, hence 800 + 24 + 600 =
    // 1424, and prints no peak line even in the verbose mode. isTargetScene is 1 in just those
    // rows that also print a captureMode line.
    const Case cases[] = {
        {3, 1, 1, nullptr, "", 1, "captureMode:3", true,
         "[algoMaxMem 500] + [reqMem 24] +[reserveMem 600] = 1124 MB, isQuickShot:-1, forceQucikMFNR:0, isTargetScene:1"},
        {0, 3, 0, "1", "2", 1, nullptr, true,
         "[algoMaxMem 500] + [reqMem 24] +[reserveMem 600] = 1124 MB, isQuickShot:1, forceQucikMFNR:2, isTargetScene:0"},
        {1, 1, 1, "0", "", 0, "captureMode:1", false,
         "[algoMaxMem 500] + [reqMem 24] +[reserveMem 600] = 1124 MB, isQuickShot:0, forceQucikMFNR:0, isTargetScene:1"},
        {2, 1, 1, "1", "", 1, nullptr, false,
         "[algoMaxMem 800] + [reqMem 24] +[reserveMem 600] = 1424 MB, isQuickShot:1, forceQucikMFNR:0, isTargetScene:0"},
        {kNoMode, 1, 1, "0", "", 0, "captureMode:0", false,
         "[algoMaxMem 500] + [reqMem 24] +[reserveMem 600] = 1124 MB, isQuickShot:0, forceQucikMFNR:0, isTargetScene:1"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ProjectRig r("51609");
        r.init(0);
        decisionResult_info_t& res = decided(r, c.mode, c.scene);
        // decided() has already entered -100 as captureMode, so both life cycles are dropped to
        // make the variable absent. The drop comes before totalMemory is entered, so that value is
        // not taken along.
        if (c.mode == kNoMode) {
            Tree::mInt32Var.dropLifeCycle(0);
            Tree::mInt32Var.dropLifeCycle(1);
        }
        r.set("totalMemory", 12000);
        if (c.quickShot != nullptr) r.frameParams.setValue("quick_shot_mode", c.quickShot);
        r.frameParams.setValue("runtime_hal_memory_size", "1");
        r.rig.input.mAvailableMemory = 8LL << 30;
        P51609::sPendingCaptureCount.store(c.pending);
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        if (*c.force != '\0') dizandroid::setProperty("persist.camera.offline.mfnr.force", c.force);
        g_debugPreviewDecisionJsonTreeMode = c.debugMode;
        LogMasksOn masks;
        LogCapture cap;
        P51609::updateQuickShotParams(r.rig.input, res, nullptr);
        g_debugPreviewDecisionJsonTreeMode = 0;
        const std::vector<LogLine> lines = cap.take();
        // With false as the last argument the text may be a part of the line, so captureMode:
        // finds captureMode:3. The count also shows that no line with another mode is printed
        // beside the expected one.
        EXPECT_EQ(linesAt(lines, "INFO", "captureMode:", false), c.modeLine != nullptr ? 1u : 0u) << i;
        if (c.modeLine != nullptr) EXPECT_EQ(linesAt(lines, "INFO", c.modeLine), 1u) << i;
        EXPECT_EQ(linesAt(lines, "INFO", "reach the peek of memory, switch MFNR, bigger than [maxAvailableMem 2850]"),
                  c.peakLine ? 1u : 0u)
            << i;
        EXPECT_EQ(linesAt(lines, "INFO", std::string("[halMem 0] + [dizCacheMem 0] + ") + c.summary), 1u) << i;
    }
}

// quick_shot_mode 1 switches all three captures, and the lists show what becomes of their entries:
// couple and merge HDR turn into MFNR, mask refine into none, and plain HDR stays. A replaced HDR
// entry also brings scene 9, type 3, one frame and three pre-collected frames; without one the
// capture keeps its five frames. In all rows the bracket mode falls to 0 and the super-resolution
// count becomes 3.
TEST_F(Project51609, SwitchedCaptureAndItsRewrittenList) {
    struct Case {
        std::vector<std::string> in, out;
        int scene, featureType, frames, preCollect, metaIndex;
        // previewdecision_zsl_frame_cnt can occur more than once in a result: first the frame
        // count 5, then a 3 for each replaced HDR entry. Two replacements therefore give 5, 3, 3,
        // while a mask refine entry, though rewritten, adds nothing.
        std::vector<std::string> zsl;
    };
    // The trees' meta index 4 stays unless an HDR entry is replaced.
    const Case cases[] = {
        {{"diz_algo_hdr"}, {"diz_algo_hdr"}, 0, 1, 5, 0, 4, {"5"}},
        {{"diz_algo_merge_hdr", "diz_algo_mask_refine", "diz_algo_hdr"},
         {"diz_algo_mfnr", "diz_algo_none", "diz_algo_hdr"}, 9, 3, 1, 3, 1, {"5", "3"}},
        {{"diz_algo_couple_hdr", "diz_algo_merge_hdr"}, {"diz_algo_mfnr", "diz_algo_mfnr"}, 9, 3, 1, 3, 1, {"5", "3", "3"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ProjectRig r("51609");
        r.init(0);
        decisionResult_info_t& res = decided(r, 0, 1, c.in);
        res.mMultiFrameCount = 5;
        res.mDizBracketMode = 7;
        res.mMetaIndex = 4;
        r.frameParams.setValue("quick_shot_mode", "1");
        P51609::updateQuickShotParams(r.rig.input, res, nullptr);
        EXPECT_EQ(res.mDizAlgoFlag, c.out) << i;
        EXPECT_EQ(res.mDizDecisionSceneMode, c.scene) << i;
        EXPECT_EQ(res.mDizDecisionFeatureType, c.featureType) << i;
        EXPECT_EQ(res.mMultiFrameCount, c.frames) << i;
        EXPECT_EQ(res.mPreCollectFrameCount, c.preCollect) << i;
        EXPECT_EQ(res.mDizBracketMode, 0) << i;
        EXPECT_EQ(res.mMetaIndex, c.metaIndex) << i;
        EXPECT_EQ(res.mMFSRFrameCount, 3) << i;
        std::vector<std::string> entries, zsl;
        for (const auto& e : res.resultVector) {
            entries.push_back(e.key + "=" + e.value);
            if (e.key == "previewdecision_zsl_frame_cnt") zsl.push_back(e.value);
        }
        const std::vector<std::string> head(entries.begin(), entries.begin() + 7);
        EXPECT_EQ(head, (std::vector<std::string>{"algo_remapping_is_remapped=1", "algo_remapping_remap_cause=2",
                                                  "algo_remapping_original_type=64", "algo_remapping_is_hdr_fusion=0",
                                                  "algo_remapping_remap_type=3", "algo_remapping_motion_scene=0",
                                                  "previewdecision_ais_state=0"}))
            << i;
        EXPECT_EQ(zsl, c.zsl) << i;
    }
    // The HAL figure -1 reuses the last one.
    ProjectRig r("51609");
    r.init(0);
    // The HAL figure is kept in a static across frames. frame(), which decided() calls, does not
    // clear frameParams, so a value set before the call still counts. The first pass stores 3 GiB,
    // and the second, with -1, must leave it alone.
    r.frameParams.setValue("runtime_hal_memory_size", std::to_string(3LL << 30));
    P51609::updateQuickShotParams(r.rig.input, decided(r, 0, 1), nullptr);
    r.frameParams.setValue("runtime_hal_memory_size", "-1");
    P51609::updateQuickShotParams(r.rig.input, decided(r, 0, 1), nullptr);
    EXPECT_EQ(DizPreviewDecision::sHalMemory.load(), 3LL << 30);
}

// updateOtherParams forbids a capture when free memory is too low, and the project's quick-shot
// rule then does not run. The limit is 750 MB up to 8192 MB of total memory and 1000 MB above
// that: 760 of 8192 passes and 749 does not, 1000 of 8193 passes and 999 does not. One capture is
// kept pending in all rows, so that the rule leaves its remap mark whenever it runs.
TEST_F(Project51609, FrameRulesIntervalForbiddenAndFrameCount) {
    const char* interval = R"({"global": {"com.tavro.diz.params.isIntervalshot.threshold": 5,
        "com.tavro.diz.params.quickshot.threshold": [5, 10, 2400, 3800, 3500]}})";
    struct Case {
        int totalMemory;
        long long availMiB;
        const char* repeat;  // "interval_capture_repeat"
        std::vector<std::string> algos;
        bool extension;
        const char* forbidden;
        // Compared just where the rule did not run, because a switch rewrites the count itself. A
        // forbidden capture with an MFNR entry goes from 6 frames to 2.
        int frames;
        bool rule;  // the project's quick-shot rule ran (a queued capture switches)
    };
    const std::vector<std::string> mfnr = {"diz_algo_mfnr"};
    const std::vector<std::string> coupled = {"diz_algo_mfnr", "diz_algo_couple_hdr"};
    const Case cases[] = {
        {8192, 760, "5", mfnr, false, "false", 2, true},
        {8192, 749, "3", mfnr, false, "true", 2, false},
        {8193, 999, "5", mfnr, false, "true", 2, false},
        {8193, 1000, "5", coupled, true, "false", 2, true},
        {8193, 1000, "5", coupled, false, "false", 2, true},
        {8193, 1000, "5", {"diz_algo_hdr"}, false, "false", 6, true},
        {8192, 749, "5", {"diz_algo_hdr"}, false, "true", 6, false},  // no MFNR: the frame count stays
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        DIZJsonParser::clearJsonValues();
        ProjectRig r("51609", interval);
        r.init(0);
        decisionResult_info_t& res = decided(r, 0, 1, c.algos);
        res.mMultiFrameCount = 6;
        res.mMFSRFrameCount = 2;
        r.set("totalMemory", c.totalMemory);
        r.set("currentPipeline", 2);
        r.frameParams.setValue("interval_capture_repeat", c.repeat);
        r.frameParams.setValue("is_from_camera_extension", c.extension ? "1" : "0");
        r.rig.input.mAvailableMemory = c.availMiB * kMiB;
        P51609::sPendingCaptureCount.store(1);
        LogMasksOn masks;
        LogCapture cap;
        r.rig.decision->updateOtherParams(r.rig.input, res, nullptr);
        const std::vector<LogLine> lines = cap.take();
        const std::string at = "row " + std::to_string(i);
        EXPECT_EQ(linesAt(lines, "INFO", std::string("intervalThreshold: 5, intervalNumber: ") + c.repeat), 1u) << at;
        const std::string low = "availableMemory: " + std::to_string(c.availMiB) + " MB < LOW_AVAILMEM_THRESHOLD_MB: " +
                                (c.totalMemory <= 8192 ? "750" : "1000") + "MB, forbidden capture";
        EXPECT_EQ(linesAt(lines, "DEBUG", low), std::string(c.forbidden) == "true" ? 1u : 0u) << at;
        EXPECT_EQ(resultParam(res, "previewdecision_capture_forbidden"), c.forbidden) << at;
        EXPECT_EQ(resultParam(res, "algo_remapping_is_remapped") == "1", c.rule) << at;
        if (!c.rule) EXPECT_EQ(res.mMultiFrameCount, c.frames) << at;
        EXPECT_EQ(res.mMasterPipeline, 2) << at;
    }
    // Without a "currentPipeline" for the frame the master pipeline is 0.
    DIZJsonParser::clearJsonValues();
    ProjectRig r("51609");
    r.init(0);
    decisionResult_info_t& res = decided(r, 0, 1, {"diz_algo_hdr"});
    // Starting from 3 shows that the rule writes the 0 itself instead of leaving the field alone.
    res.mMasterPipeline = 3;
    r.rig.input.mAvailableMemory = 8LL << 30;
    r.rig.decision->updateOtherParams(r.rig.input, res, nullptr);
    EXPECT_EQ(res.mMasterPipeline, 0);
}

// The per-frame rules end by adding the stored exposure compensation to the first frames' EVs:
// a still-capture intent keeps what the last preview frame stored.
TEST_F(Project51609, FrameRulesAddTheStoredCompensation) {
    // The metadata carries the still-capture intent, 2, and a compensation of 9 that must not be
    // taken up; the stored 5 is used. With a frame count of 3, the EVs -6, 0 and 6 become -1, 5
    // and 11, and the fourth, 12, lies past the count and stays. Taking the 9 would give 3, 9 and
    // 15 instead.
    ProjectRig r("51609");
    r.init(0);
    FrameMeta m;
    m.tag(ANDROID_CONTROL_CAPTURE_INTENT, {2}).tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {9});
    r.frame(m);
    decisionResult_info_t& res = r.rig.result;
    res = decisionResult_info_t();
    res.mDizAlgoFlag = {"diz_algo_hdr"};
    res.mMultiFrameCount = 3;
    const int evs[] = {-6, 0, 6, 12};
    for (int i = 0; i < 4; ++i) res.mCaptureEVList[i] = evs[i];
    // The level list holds plain pointers, and this object is a local. The list is cleared after
    // the call because the rig, declared earlier, is destroyed later and would be left with a
    // pointer to a dead object.
    AlgoParamsLevel level;
    level.intResultMap["isECEnable"] = {1, {}};
    r.rig.decision->mAllDecisionResult.algoParamsLevelList = {&level};
    Tree::mExposureCompensation.store(5);
    r.rig.input.mAvailableMemory = 8LL << 30;
    r.rig.decision->updateOtherParams(r.rig.input, res, r.meta());
    r.rig.decision->mAllDecisionResult.algoParamsLevelList.clear();
    EXPECT_EQ(std::vector<int>(res.mCaptureEVList, res.mCaptureEVList + 4), (std::vector<int>{-1, 5, 11, 12}));
}

// The threshold must be passed, not just reached: with 5, a repeat of 6 asks for MFNR and a repeat
// of 5 does not. Without a threshold in the tuning even 100 repeats ask for nothing.
TEST_F(Project51609, IntervalShotsPastTheThresholdAskForMfnr) {
    struct Case {
        const char* json;
        const char* repeat;
        bool asked;
    };
    const char* five = R"({"global": {"com.tavro.diz.params.isIntervalshot.threshold": 5}})";
    const Case cases[] = {{five, "6", true}, {five, "5", false}, {"{}", "100", false}};
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        ProjectRig r("51609", c.json);
        r.init(0);
        decisionResult_info_t& res = decided(r, 0, 1, {"diz_algo_hdr"});
        // The base's switch rewrites a capture of feature type 56 into an MFNR capture (type 3).
        res.mDizDecisionFeatureType = 56;
        r.frameParams.setValue("interval_capture_repeat", c.repeat);
        r.rig.input.mAvailableMemory = 8LL << 30;
        // The base's switch is tried on a copy first. If it refused this capture, an unchanged
        // type would say nothing about whether MFNR was asked for, and the copy leaves res as it
        // was for the real call.
        decisionResult_info_t probe = res;
        ASSERT_TRUE(r.rig.decision->DizPreviewDecisionTree::switchToMFNR(r.rig.input, probe, nullptr));
        r.rig.decision->updateOtherParams(r.rig.input, res, nullptr);
        EXPECT_EQ(res.mDizDecisionFeatureType == 3, c.asked) << c.repeat;
    }
}

// init clears the count, beforeCapture adds one and afterCapture takes one off with no floor at
// zero: after two captures begun and three ended it reads -1. The frequency hint is a separate
// matter; beforeCapture asks for it when the tree counts a merge-HDR algorithm, and not when that
// counter is 0.
TEST_F(Project51609, HooksCountCapturesInFlight) {
    ProjectRig r("51609");
    r.init(0);
    P51609& d = decisionOf(r);
    P51609::sPendingCaptureCount.store(4);
    r.init(0);
    EXPECT_EQ(P51609::sPendingCaptureCount.load(), 0);
    android::DIZParamsHolder params;
    LogMasksOn masks;
    LogCapture cap;
    d.beforeCapture(&params);
    EXPECT_EQ(P51609::sPendingCaptureCount.load(), 1);
    EXPECT_TRUE(android::DIZQmv::getInstance()->journal().empty());
    EXPECT_EQ(linesAt(cap.take(), "INFO", "start increase frequency, hdrFlagCnt:", false), 0u);
    Tree::mAlgoFlagCnt[DIZ_ALGO_MERGE_HDR].store(2);
    d.beforeCapture(&params);
    Tree::mAlgoFlagCnt[DIZ_ALGO_MERGE_HDR].store(0);
    EXPECT_EQ(linesAt(cap.take(), "INFO", "start increase frequency, hdrFlagCnt:2"), 1u);
    EXPECT_EQ(P51609::sPendingCaptureCount.load(), 2);
    const auto journal = android::DIZQmv::getInstance()->journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].rfind("acquire 55 2000 -> ", 0), 0u) << journal[0];
    android::AlgoProcessData request;
    d.afterCapture(&request);
    d.afterCapture(&request);
    d.afterCapture(&request);
    EXPECT_EQ(P51609::sPendingCaptureCount.load(), -1);
}

// The count as the library holds it when loaded, before any decision is initialised: no
// capture is in flight.
const int32_t kPendingAtLoad = P51609::sPendingCaptureCount.load();

// The constant was copied during static initialisation, before a test ran, so the counts that
// other tests store cannot reach it and the order of the tests does not matter.
TEST(Project51609AtLoad, NoCaptureIsPending) { EXPECT_EQ(kPendingAtLoad, 0); }

// The processing hint's memory trigger: the low one below 14000 MiB of total memory, the high
// one from it. 3000 MiB free is enough for the 2048 MiB trigger, not for the 4096 MiB one.
// Without the table's memory variables both count as 0: any free memory is enough.
TEST_F(Project51609, ProcessingTriggerByTotalMemory) {
    // The list gives the high trigger first and the low one second, in MiB, while the log prints
    // bytes: 2048 appears as 2147483648.
    const char* triggers = R"({"com.tavro.diz.params.availmemory.trigger": [4096, 2048]})";
    const long long MiB = 1048576;
    struct Row {
        long long total;  // MiB
        bool dropVariables;
        long long avail, trigger;
        bool enough;
    } const rows[] = {{13999, false, 3000 * MiB, 2048 * MiB, true},
                      {14000, false, 3000 * MiB, 4096 * MiB, false},
                      {13999, true, 1000, 0, true}};
    for (const Row& row : rows) {
        const std::string at = std::to_string(row.total) + (row.dropVariables ? " without variables" : "");
        ProjectRig r("51609", triggers);
        r.init(0, {{"total_memory", std::to_string(row.total * MiB)}});
        // Has to follow init, which enters the memory variables removed here. With a trigger of 0
        // even 1000 bytes free are more than enough.
        if (row.dropVariables) DizPreviewDecisionTree::mInt32Var.clear();
        android::DIZTunelo client("request");
        android::DIZParamsHolder holder;
        holder.setValue("vrms_ptr", addressOf51609(&client));
        holder.setValue("super_night_scene", "15");
        holder.setValue("avai_memory", std::to_string(row.avail));
        holder.setValue("decision_ptr", "1");
        android::AlgoProcessData request;
        request.pParamsHolder = &holder;
        android::DIZTunelo::clearCalls();
        LogMasksOn masks;
        LogCapture cap;
        r.rig.decision->beforeProcess(&request);
        EXPECT_EQ(linesAt(cap.take(), "INFO", std::string("isUseTHDRAction:") + (row.enough ? "1" : "0") + ", availMem " +
                                                  std::to_string(row.avail) + ", totalMem:" +
                                                  std::to_string(gDizPd.settings.sTotalMemory) +
                                                  ", availMemSizeTrigger:" + std::to_string(row.trigger)),
                  1u)
            << at;
        // Enough memory takes the super-night action 7; otherwise the base's hint, action 0.
        const auto calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 1u) << at;
        EXPECT_EQ(calls[0].action, row.enough ? 7 : 0) << at;
        r.rig.decision->afterProcess(&request);
        // The holder is a local, so the request's pointer to it is dropped before either is
        // destroyed, as ~ClientRequest also does.
        request.pParamsHolder = nullptr;
    }
}

TEST_F(Project51609, AddFrameAndProcessingHints) {
    // Both triggers are 2048 MiB, so the total memory cannot change the outcome here. The text in
    // enough is one byte above the trigger; 2147483648 lies exactly on it and does not count as
    // enough.
    const char* triggers = R"({"com.tavro.diz.params.availmemory.trigger": [2048, 2048]})";
    struct Case {
        bool start;  // onStartCapture, else beforeProcess
        int mode, cameraId;
        std::map<std::string, std::string> params;
        // superNight puts the super-night algorithm into the request. Together with the
        // camera-extension parameter it gives crop type 3 where mode 1 otherwise writes 2, and the
        // extension parameter without it writes none.
        bool client, superNight;
        int action;             // -1: no hint asked
        const char* cropType;   // "" not written
        const char* request;    // "capture_request", "" not written
    };
    const std::string enough = "2147483649";
    // Add-frame rows: in mode 0 enough memory asks for nothing and a figure on the trigger asks
    // for action 0, while modes 2 and 3 ask for 9 and 12 even with enough. Processing rows: IO
    // pressure, or a CPU load that reaches the threshold, gives action 0; below it ais_state 3
    // gives 5. That threshold is 95 in mode 2 and 86 in the other rows, so 94 stays below it in
    // mode 2 while 86 reaches it in mode 0. Super night with enough memory gives 8 in mode 2 and 7
    // in mode 0.
    const Case cases[] = {
        {true, 0, 0, {{"avai_memory", enough}}, true, false, -1, "", ""},
        {true, 0, 0, {{"avai_memory", "2147483648"}}, true, false, 0, "", ""},
        {true, 2, 0, {{"avai_memory", enough}}, true, false, 9, "", ""},
        {true, 3, 0, {{"avai_memory", enough}}, true, false, 12, "", ""},
        {true, 3, 0, {{"avai_memory", "0"}}, false, false, -1, "", ""},
        {false, 0, 0, {{"is_io_pressure_high", "1"}}, true, false, 0, "", "h"},
        {false, 2, 0, {{"cpu_loading", "94"}, {"ais_state", "3"}}, true, false, 5, "", "h"},
        {false, 0, 0, {{"cpu_loading", "86"}, {"ais_state", "3"}}, true, false, 0, "", "h"},
        {false, 2, 0, {{"super_night_scene", "15"}, {"avai_memory", enough}}, true, false, 8, "", "h"},
        {false, 0, 0, {{"super_night_scene", "15"}, {"avai_memory", enough}}, true, false, 7, "", "h"},
        // The super-night rule needs memory above the trigger; the base's hint then applies.
        {false, 0, 0, {{"super_night_scene", "15"}, {"avai_memory", "2147483648"}}, true, false, 0, "", "h"},
        {false, 1, 0, {{"is_io_pressure_high", "1"}}, true, false, 0, "2", "h"},
        {false, 1, 0, {{"is_io_pressure_high", "1"}, {"is_from_camera_extension", "1"}}, true, true, 0, "3", "h"},
        {false, 1, 0, {{"is_io_pressure_high", "1"}, {"is_from_camera_extension", "1"}}, true, false, 0, "", "h"},
        {false, 9, 1, {{"is_io_pressure_high", "1"}}, true, false, 0, "2", "h"},
        // Without a client no hint is asked and the handle is -1.
        {false, 0, 0, {{"is_io_pressure_high", "1"}}, false, false, -1, "", "-1"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ProjectRig r("51609", triggers);
        r.init(c.mode, {{"total_memory", "1048576"}});
        android::DIZTunelo client("request");
        android::DIZParamsHolder holder;
        if (c.client) holder.setValue("vrms_ptr", addressOf51609(&client));
        for (const auto& kv : c.params) holder.setValue(kv.first, kv.second);
        android::AlgoProcessData request;
        request.capMode = static_cast<android::DIZCapMode>(c.mode);
        request.cameraId = c.cameraId;
        request.pParamsHolder = &holder;
        if (c.superNight) request.enabledAlgoList.push_back(DIZ_ALGO_SUPERNIGHT);
        holder.setValue("decision_ptr", "1");
        android::DIZTunelo::clearCalls();
        // The rule-based decision's total memory, printed only.
        gDizPd.settings.sTotalMemory = 12000000000LL;
        LogMasksOn masks;
        LogCapture cap;
        const int64_t handle = c.start ? r.rig.decision->onStartCapture(&request) : r.rig.decision->beforeProcess(&request);
        const std::vector<LogLine> lines = cap.take();
        // The global outlives the rig, so it goes back to 0 before the checks, where an ASSERT may
        // leave the test early.
        gDizPd.settings.sTotalMemory = 0;
        const auto calls = android::DIZTunelo::calls();
        const std::string at = "row " + std::to_string(i);
        if (c.action == -1) {
            EXPECT_TRUE(calls.empty()) << at;
            EXPECT_EQ(handle, -1) << at;
        } else {
            ASSERT_EQ(calls.size(), 1u) << at;
            EXPECT_EQ(calls[0].action, c.action) << at;
            EXPECT_EQ(calls[0].durationMs, c.start ? 2000 : 8000) << at;
            EXPECT_EQ(handle, calls[0].handle) << at;
        }
        if (!c.start) {
            // Gives what the log should show for a parameter: the row's text, or the number the
            // hook prints when the key is absent, 0 for avai_memory and -1 for CPU load and IO
            // pressure.
            auto value = [&](const char* key, const char* otherwise) {
                auto it = c.params.find(key);
                return it != c.params.end() ? it->second : std::string(otherwise);
            };
            const std::string avail = value("avai_memory", "0");
            EXPECT_EQ(linesAt(lines, "INFO", std::string("isUseTHDRAction:") + (avail == enough ? "1" : "0") + ", availMem " + avail +
                                                 ", totalMem:12000000000, availMemSizeTrigger:2147483648"),
                      1u)
                << at;
            EXPECT_EQ(linesAt(lines, "INFO", "docapture cpuLoading: " + value("cpu_loading", "-1") + ", isIOPressureHigh: " +
                                                 value("is_io_pressure_high", "-1") + ", cpuThreshold:[" +
                                                 (c.mode == 2 ? "95" : "86") + "]"),
                      1u)
                << at;
        }
        EXPECT_EQ(holder.getValue("crop_type"), c.cropType) << at;
        // beforeProcess leaves its handle in the request under capture_request, which is where the
        // release looks for it. An h in the row means that handle, known only at run time; other
        // texts are compared as they stand.
        const std::string stored = *c.request == 'h' ? std::to_string(handle) : c.request;
        EXPECT_EQ(holder.getValue("capture_request"), stored) << at;
        // afterCapture or afterProcess releases the hint once, nothing without one.
        if (c.start) {
            r.rig.decision->afterCapture(&request);
            EXPECT_EQ(linesAt(cap.take(), "INFO", "release addframe qmv action"), c.action == -1 ? 0u : 1u) << at;
            // The add-frame handle lives in the decision and not in the request. It must go back
            // to -1 so that a later afterCapture finds nothing to release.
            EXPECT_EQ(decisionOf(r).mAddFrameTuneloRequest.load(), -1) << at;
        } else {
            r.rig.decision->afterProcess(&request);
        }
        // A release counts when it names this client and this handle. Rows without a hint have the
        // handle -1 and are left out, so 0 is expected there.
        int released = 0;
        for (const auto& call : android::DIZTunelo::calls())
            if (call.op == "release" && call.client == &client && call.handle == handle && handle != -1) ++released;
        EXPECT_EQ(released, c.action == -1 ? 0 : 1) << at;
        EXPECT_EQ(android::DIZTunelo::activeHints(), 0u) << at;
        request.pParamsHolder = nullptr;
    }
    // No rule-based decision initialised yet: the printed total memory is its load value 0.
    resetDizPreviewStatics();
    ProjectRig r("51609", triggers);
    r.init(0, {{"total_memory", "1048576"}});
    android::DIZParamsHolder holder;
    android::AlgoProcessData request;
    // This request carries no parameters, so it names no client and avai_memory counts as 0; the
    // trigger still comes from the tuning.
    request.pParamsHolder = &holder;
    LogMasksOn masks;
    LogCapture cap;
    r.rig.decision->beforeProcess(&request);
    EXPECT_EQ(linesAt(cap.take(), "INFO", "isUseTHDRAction:0, availMem 0, totalMem:0, availMemSizeTrigger:2147483648"), 1u);
    r.rig.decision->afterProcess(&request);
    request.pParamsHolder = nullptr;
}

// The add-frame hint is released by the first afterCapture only; a second one for the same
// request releases nothing.
TEST_F(Project51609, AddFrameHintIsReleasedOnce) {
    // Free memory exactly on the 2048 MiB trigger is not enough, and in mode 0 that is what makes
    // onStartCapture ask for the add-frame hint this test needs.
    ProjectRig r("51609", R"({"com.tavro.diz.params.availmemory.trigger": [2048, 2048]})");
    r.init(0, {{"total_memory", "1048576"}});
    android::DIZTunelo client("request");
    android::DIZParamsHolder holder;
    holder.setValue("vrms_ptr", addressOf51609(&client));
    holder.setValue("avai_memory", "2147483648");
    android::AlgoProcessData request;
    request.pParamsHolder = &holder;
    android::DIZTunelo::clearCalls();
    LogMasksOn masks;
    LogCapture cap;
    const int64_t handle = r.rig.decision->onStartCapture(&request);
    ASSERT_NE(handle, -1);
    // The base's part: the processing boost under "capture_request" of a request the decision
    // marked is released and its key dropped, and the debug mode is read again (unset: 0).
    holder.setValue("decision_ptr", "1");
    // The test asks for this hint itself, on the same client and without beforeProcess, so that
    // one request carries both kinds of hint when afterCapture runs.
    const int64_t processing = client.applyTunelo(static_cast<android::TuneloAction>(0), 8000);
    ASSERT_NE(processing, -1);
    holder.setValue("capture_request", std::to_string(processing));
    g_debugPreviewDecisionJsonTreeMode = 2;
    for (int round : {1, 2}) {
        cap.take();
        EXPECT_EQ(r.rig.decision->afterCapture(&request), 0) << round;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO", "release addframe qmv action"), round == 1 ? 1u : 0u) << round;
        EXPECT_EQ(linesAt(lines, "INFO", "X"), 1u) << round;
        EXPECT_EQ(g_debugPreviewDecisionJsonTreeMode, 0) << round;
        EXPECT_FALSE(holder.hasValue("capture_request")) << round;
    }
    // Counted over both rounds: two real releases, one for the add-frame hint and one for the
    // processing hint, with the handle -1 left out. A single release of the processing handle
    // shows that the second round did not repeat it.
    int released = 0, processingReleased = 0;
    for (const auto& call : android::DIZTunelo::calls()) {
        released += call.op == "release" && call.handle != -1;
        processingReleased += call.op == "release" && call.handle == processing;
    }
    EXPECT_EQ(released, 2);
    EXPECT_EQ(processingReleased, 1);
    EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
    EXPECT_EQ(decisionOf(r).mAddFrameTuneloRequest.load(), -1);
    request.pParamsHolder = nullptr;
}

// The debug CPU threshold replaces the default 86 when properties may be read and it is not 0.
TEST_F(Project51609, DebugCpuThresholdReplacesTheDefault) {
    // The CPU load is 80 in all rows. Against the default 86 it is below the threshold, and
    // ais_state 3 gives action 5; against a property of 75 it is above, and action 0 results. A
    // value of 0 falls back to 86, and so does 75 while properties may not be read.
    const struct {
        bool props;
        const char* value;
        const char* threshold;
        int action;
    } rows[] = {{false, "75", "86", 5}, {true, "75", "75", 0}, {true, "0", "86", 5}};
    for (const auto& row : rows) {
        const std::string at = std::string(row.value) + (row.props ? " read" : " not read");
        ProjectRig r("51609", R"({"com.tavro.diz.params.availmemory.trigger": [2048, 2048]})");
        r.init(0, {{"total_memory", "1048576"}});
        android::DIZTunelo client("request");
        android::DIZParamsHolder holder;
        holder.setValue("vrms_ptr", addressOf51609(&client));
        holder.setValue("cpu_loading", "80");
        holder.setValue("ais_state", "3");
        holder.setValue("decision_ptr", "1");
        android::AlgoProcessData request;
        request.pParamsHolder = &holder;
        android::DIZTunelo::clearCalls();
        g_PropEnableFlag = row.props;
        dizandroid::setProperty("vendor.camera.beforeProcess.heavy.cpuThreshold", row.value);
        LogMasksOn masks;
        LogCapture cap;
        r.rig.decision->beforeProcess(&request);
        const std::vector<LogLine> lines = cap.take();
        // Switch and property go back before the checks, so an ASSERT that ends the test early
        // leaves neither behind.
        g_PropEnableFlag = false;
        dizandroid::setProperty("vendor.camera.beforeProcess.heavy.cpuThreshold", "");
        EXPECT_EQ(linesAt(lines, "INFO",
                          std::string("docapture cpuLoading: 80, isIOPressureHigh: -1, cpuThreshold:[") + row.threshold + "]"),
                  1u)
            << at;
        const auto calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 1u) << at;
        EXPECT_EQ(calls[0].action, row.action) << at;
        r.rig.decision->afterProcess(&request);
        request.pParamsHolder = nullptr;
    }
}

TEST_F(Project51609, InitReadsTheQuickShotKeyOfTheModeAndRawValue) {
    // Each key holds its own digit five times, so the logged thresholds tell which key init read.
    const char* keys = R"({"global": {
        "com.tavro.diz.params.quickshot.threshold": [1, 1, 1, 1, 1],
        "com.tavro.diz.params.quickshot.threshold.master": [2, 2, 2, 2, 2],
        "com.tavro.diz.params.quickshot.threshold.rearbokeh": [3, 3, 3, 3, 3],
        "com.tavro.diz.params.quickshot.threshold.rawmax": [4, 4, 4, 4, 4]}})";
    struct Case {
        int mode;
        const char* raw;
        int key;
    };
    // In mode 7 just the exact text hq_raw selects the rawmax key; capitals, an extra character or
    // an empty value lead to the master key. Mode 2 reads the rearbokeh key even with hq_raw, and
    // modes 0 and 3 read the plain one.
    const Case cases[] = {{7, "hq_raw", 4}, {7, "HQ_RAW", 2}, {7, "hq_raw1", 2}, {7, "", 2},
                          {2, "hq_raw", 3}, {3, "", 1},       {0, "hq_raw", 1}};
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        ProjectRig r("51609", keys);
        LogMasksOn masks;
        LogCapture cap;
        r.init(c.mode, {{"raw_value", c.raw}});
        const std::string k = std::to_string(c.key);
        EXPECT_EQ(linesAt(cap.take(), "INFO",
                          "update quickShotThreshold: [" + k + ", " + k + ", " + k + ", " + k + ", " + k +
                              "], switchNewQuickShot: 1, thresholdTempHigh: ",
                          false),
                  1u)
            << c.mode << " " << c.raw;
        EXPECT_EQ(r.rig.decision->mQuickShotInfo.quickShotThreshold[0], c.key) << c.mode << " " << c.raw;
        EXPECT_EQ(r.rig.decision->mQuickShotInfo.switchNewQuickShot, 1);
    }
    // Without a quick-shot key switchNewQuickShot is 0 and the default thresholds hold, 2400 being
    // the third. The clear comes first because the keys loaded for the last case are shared state
    // and would otherwise still be there.
    DIZJsonParser::clearJsonValues();
    ProjectRig r("51609");
    r.init(0);
    EXPECT_EQ(r.rig.decision->mQuickShotInfo.switchNewQuickShot, 0);
    EXPECT_EQ(r.rig.decision->mQuickShotInfo.quickShotThreshold[2], 2400);
}

}  // namespace
