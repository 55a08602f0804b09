// The MFNR rules of the project decisions: switchToMFNR per project, the memory-peak quick-shot
// rule and 51327's raw-max rule, as the host reads the result record and its parameters.
#include <gtest/gtest.h>

#include <cstring>

#include "DizPreviewDecision.h"
#include "DizPreviewDecision51327.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ProjectRig.h"
#include "dizandroid/PropertyTable.h"

namespace {

using Tree = DizPreviewDecisionTree;

// Each test drives process-wide state: the property table, the stored HAL memory figure and the
// static tables of the decision tree. The fixture puts them back after a test, so that a figure or
// flag set by one test cannot decide the outcome of the next.
class ProjectMfnr : public ::testing::Test {
protected:
    // This runs once per test, not once per table row. Rows inside a test therefore still see what
    // earlier rows left behind, unless prepare() or the row itself overwrites it.
    void TearDown() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        // A HAL figure of -1 makes the memory rule reuse this value, so a leftover here would
        // change the result of a later test that expects to start from 0.
        DizPreviewDecision::sHalMemory.store(0);
        Tree::resetProcessState();
    }
};

// The frame's decided capture, before the rules run.
struct Decided {
    // The type has no default, so each table row must give it. The other fields may be left off
    // from the right: {10, 34, 2} is type 10, scene 34, turbo 2, bracket 0 and no algorithms.
    int ft;
    int scene = 1;
    int turbo = 0;
    int bracket = 0;
    std::vector<std::string> algos = {};
};

// Puts a rig into a known state just before a rule runs: parameters first, then a fresh result,
// then the shared parameter table. It replaces the whole result record, so a test that needs
// another frame count, format or master pipeline must set it after this call. The rig must have
// been initialised before.
void prepare(ProjectRig& p, const Decided& d, const std::map<std::string, std::string>& params) {
    p.frame();
    for (const auto& kv : params) p.frameParams.setValue(kv.first, kv.second);
    decisionResult_info_t& r = p.rig.result;
    // Starting from a default record empties the result vector, which the tests later compare
    // entry by entry. The assignments below must follow it or they would be lost.
    r = decisionResult_info_t();
    r.mDizDecisionFeatureType = d.ft;
    r.mDizDecisionSceneMode = d.scene;
    r.mTurboRwScene = d.turbo;
    r.mDizBracketMode = d.bracket;
    // The values from here on differ on purpose from those a switch writes: 8 frames become 4,
    // format 35 becomes 37, the EV of -12 becomes 0. A field the switch fails to rewrite then
    // shows up in expectMfnr().
    r.mMultiFrameCount = 8;
    r.mMFSRFrameCount = 0;
    r.mRequestFormat = 35;
    r.mDizAlgoFlag = d.algos;
    r.mCaptureEVList[0] = -12;
    r.mSupportCaptureZoomFeature = 1;
    r.mPreCollectFrameCount = 2;
    // 7 is a marker that no row expects as a written value; the rules under test write 0 to 3.
    // Reading 7 afterwards means the sensor mode was left alone.
    Tree::mCommonParam[kCpSensorMode] = 7;
    // 9 is the same kind of marker for the remap fields. A switch leaves 3, 2, 0 and 0 in them, so
    // a 9 that survives reveals a missing write, which a zero start would hide for the last two.
    for (DizCommonSlot field : {kCpRemapType, kCpRemapCause, kCpMotionScene, kCpIsHdrFusion})
        Tree::mCommonParam[field] = 9;
    // The flag is cleared because 52813 sets it to 1 when it switches, and the table outlives the
    // rig. Tests that need an earlier switch set it again after this call.
    Tree::mCommonParam.prevToMFNR() = 0;
}

// Keeps order and duplicates, so comparing the list with an expected one also catches an entry
// written twice or at the wrong place.
std::vector<std::string> keys(const decisionResult_info_t& r) {
    std::vector<std::string> k;
    for (const auto& e : r.resultVector) k.push_back(e.key);
    return k;
}

// The order counts: the tests compare this list with the result vector by equality. A switch
// appends these eight entries in exactly this sequence, after a pre-collect entry if there is one.
const std::vector<std::string> kRewriteKeys = {
    "algo_remapping_is_remapped",  "algo_remapping_remap_cause",   "algo_remapping_original_type",
    "algo_remapping_remap_type",   "algo_remapping_is_hdr_fusion", "algo_remapping_motion_scene",
    "previewdecision_ais_state",   "previewdecision_zsl_frame_cnt"};

// Whether the result is the four-frame RAW10 MFNR capture, remapped from ft.
void expectMfnr(const decisionResult_info_t& r, int ft, const std::string& at, int format = 37) {
    // Checks the three places a switch writes to: the record's fields, the parameters for the host
    // and the shared table. The at text names the table row, since many rows run through the same
    // checks.
    EXPECT_EQ(r.mDizDecisionFeatureType, 3) << at;
    EXPECT_EQ(r.mDizDecisionSceneMode, 9) << at;
    // The format is a parameter because 53041 and 51516 keep YUV, 35, in capture mode 23, where
    // the other switched rows end with RAW10, 37.
    EXPECT_EQ(r.mRequestFormat, format) << at;
    EXPECT_EQ(r.mMultiFrameCount, 4) << at;
    EXPECT_EQ(r.mMFSRFrameCount, 4) << at;
    EXPECT_EQ(r.mMetaIndex, 1) << at;
    EXPECT_EQ(r.mDizBracketMode, 0) << at;
    EXPECT_EQ(r.mSupportCaptureZoomFeature, 0) << at;
    EXPECT_EQ(r.mPreCollectFrameCount, 0) << at;
    EXPECT_EQ(r.mTurboRwScene, 0) << at;
    EXPECT_EQ(r.mCaptureEVList[0], 0) << at;
    // Values are compared as strings, the form in which the result vector carries them. The
    // original type is the type before the switch, so a row with type 64 expects "64" here and "3"
    // as the remap type.
    const std::pair<const char*, std::string> params[] = {
        {"algo_remapping_is_remapped", "1"},   {"algo_remapping_remap_cause", "2"},
        {"algo_remapping_original_type", std::to_string(ft)}, {"algo_remapping_remap_type", "3"},
        {"algo_remapping_is_hdr_fusion", "0"}, {"algo_remapping_motion_scene", "0"},
        {"previewdecision_ais_state", "0"},    {"previewdecision_zsl_frame_cnt", "0"}};
    for (const auto& kv : params) EXPECT_EQ(resultParam(r, kv.first), kv.second) << at << " " << kv.first;
    // The shared table must agree with the parameters just checked. It holds numbers, so the same
    // facts are compared here as integers.
    EXPECT_EQ(Tree::mCommonParam[kCpOriginalType], ft) << at;
    EXPECT_EQ(Tree::mCommonParam[kCpIsRemapped], 1) << at;
    EXPECT_EQ(Tree::mCommonParam[kCpRemapType], 3) << at;
    EXPECT_EQ(Tree::mCommonParam[kCpRemapCause], 2) << at;
    EXPECT_EQ(Tree::mCommonParam[kCpMotionScene], 0) << at;
    EXPECT_EQ(Tree::mCommonParam[kCpIsHdrFusion], 0) << at;
}

TEST_F(ProjectMfnr, SwitchToMfnrByProject) {
    // One row is a project, a decided capture, the frame parameters and the expected outcome. The
    // last three members have defaults, so a row names them only when the master pipeline, the
    // capture mode variable or a kept YUV format matters.
    struct Case {
        const char* code;
        Decided d;
        std::map<std::string, std::string> params;
        // Goes into the input's mCaptureMode as a name, unlike captureMode below, which is a
        // numeric variable set on the rig. The 51327 rows use it to choose between the master mode
        // and full-size rules.
        const char* capMode;
        bool switched;
        const char* precollect;  // "" none
        int sensorMode;          // 7: kept
        int master = 0;          // the result's master pipeline
        int captureMode = -1;    // the "captureMode" variable, -1 as init left it
        int format = 37;         // the switched capture's request format
    };
    // Rows come in pairs around a limit or condition. For 51203 type 63, an exposure of 66666666
    // switches and 66666667 does not, so the limit itself is still accepted. For 53041 type 64,
    // capture mode 23 keeps format 35 and mode 22 gives 37. For 51516 type 62, an exposure past
    // the limit still switches in scene 34 but not in scene 33.
    const Case cases[] = {
        {"51203", {10}, {{"current_burst_capture_type", "2"}}, "", true, "", 7},
        {"51203", {10}, {{"current_burst_capture_type", "1"}}, "", false, "", 7},
        {"51203", {72}, {}, "", true, "0", 7},
        {"51203", {74}, {{"current_burst_capture_type", "2"}}, "", true, "", 1},
        {"51203", {62}, {{"raw_value", "none"}}, "", true, "4", 7},
        {"51203", {10, 34, 2}, {}, "", false, "", 7},
        {"51203", {10, 34, 4}, {}, "", true, "4", 7},
        // Sensor mode 1 for 56, 64, 65 and 74; the exposure test of 61, 62 and 63.
        {"51203", {56}, {}, "", true, "0", 1},
        {"51203", {64}, {}, "", true, "0", 1},
        {"51203", {65}, {{"current_burst_capture_type", "2"}}, "", true, "", 1},
        {"51203", {61}, {{"raw_value", "none"}}, "", true, "4", 7},
        {"51203", {63}, {{"raw_value", "none"}, {"exposure_time_from_app", "66666666"}}, "", true, "4", 7},
        {"51203", {63}, {{"raw_value", "none"}, {"exposure_time_from_app", "66666667"}}, "", false, "", 7},
        {"52813", {61}, {{"raw_value", "none"}, {"exposure_time_from_app", "66666667"}}, "", false, "", 7},
        {"52813", {61}, {{"raw_value", "none"}, {"exposure_time_from_app", "66666666"}}, "", true, "4", 7},
        {"52813", {62}, {{"raw_value", "NONE"}}, "", false, "", 7},
        {"52813", {74}, {{"current_burst_capture_type", "2"}}, "", true, "", 2},
        {"52813", {79}, {}, "", true, "", 7},
        {"51406", {79}, {}, "", false, "", 7},
        {"51406", {74}, {{"current_burst_capture_type", "2"}}, "", true, "", 0},
        {"51406", {64}, {}, "", true, "0", 1},
        {"51406", {65, 34, 4}, {}, "", true, "4", 1},
        // 53041: no burst-type switch, its own sensor rule, YUV kept in capture mode 23.
        {"53041", {10}, {{"current_burst_capture_type", "2"}}, "", false, "", 7},
        {"53041", {74, 34, 4}, {}, "", true, "4", 0, 1},
        {"53041", {74, 34, 4}, {}, "", true, "4", 1, 0},
        {"53041", {65, 34, 4}, {}, "", true, "4", 1, 1},
        {"53041", {64}, {}, "", true, "0", 1, 0, 23, 35},
        {"53041", {64}, {}, "", true, "0", 1, 0, 22, 37},
        {"53041", {79}, {}, "", false, "", 7},
        {"51425", {10}, {{"current_burst_capture_type", "2"}}, "", true, "", 7},
        {"51425", {64}, {}, "", true, "0", 1, 0, 23, 37},
        {"51425", {65, 34, 4}, {}, "", true, "4", 0},
        {"51425", {74, 34, 4}, {}, "", true, "4", 7, 1},
        {"51425", {61}, {{"raw_value", "none"}}, "", true, "4", 7},
        // 51516: the exposure test gives way to scene 34; 74's sensor mode by the master pipeline.
        {"51516", {62, 34, 4}, {{"raw_value", "none"}, {"exposure_time_from_app", "66666667"}}, "", true, "4", 7},
        {"51516", {62, 33, 4}, {{"raw_value", "none"}, {"exposure_time_from_app", "66666667"}}, "", false, "", 7},
        {"51516", {62}, {{"raw_value", "none"}, {"exposure_time_from_app", "66666666"}}, "", true, "4", 7},
        {"51516", {64}, {}, "", true, "0", 1},
        {"51516", {10}, {{"current_burst_capture_type", "2"}}, "", false, "", 7},
        {"51516", {74, 34, 4}, {}, "", true, "4", 0, 1},
        {"51516", {74, 34, 1}, {}, "", true, "4", 1, 2},
        {"51516", {72}, {}, "", true, "0", 7, 0, 23, 35},
        {"51327", {56}, {{"raw_value", "raw"}}, "master", false, "4", 7},
        {"51327", {61, 1, 0, 38}, {{"raw_value", "none"}}, "master", false, "", 7},
        {"51327", {61}, {{"raw_value", "none"}}, "master", true, "4", 3},
        {"51327", {61}, {{"raw_value", "none"}}, "rearNormal", false, "", 7},
        // The full-size rule: 56 or 60 in the AI-high-pixel, master and panorama-parallel modes.
        {"51327", {56}, {}, "qpanParallel", true, "4", 0},
        {"51327", {60}, {}, "aiHighPixel", true, "4", 0},
        {"51327", {60}, {}, "common", false, "", 7},
        {"51327", {56}, {}, "common", true, "0", 0},
        // Scene 39 takes bracket modes 0, 25, 32, 34 and 37 only, and no raw capture.
        {"51327", {10, 39, 0, 25}, {}, "", true, "4", 0},
        {"51327", {10, 39, 0, 0}, {}, "", true, "4", 0},
        {"51327", {10, 39, 0, 32}, {}, "", true, "4", 0},
        {"51327", {10, 39, 0, 34}, {}, "", true, "4", 0},
        {"51327", {10, 39, 0, 37}, {}, "", true, "4", 0},
        {"51327", {10, 39, 0, 33}, {}, "", false, "", 7},
        {"51327", {10, 39, 0, 38}, {}, "", false, "", 7},
        {"51327", {10, 39, 0, 1}, {}, "", false, "", 7},
        {"51327", {10, 38, 0, 32}, {}, "", false, "", 7},
        {"51327", {10, 39, 0, 37}, {{"raw_value", "raw"}}, "", false, "", 7},
        {"51327", {10, 39, 0, 0}, {{"raw_value", "hq_raw"}}, "", false, "", 7},
        {"51327", {10, 34, 4}, {}, "", false, "", 7},
        {"51327", {79}, {}, "", true, "", 0},
        {"51327", {79}, {{"raw_value", "hq_raw"}}, "", false, "", 7},
    };
    for (const Case& c : cases) {
        const std::string at = std::string(c.code) + " ft " + std::to_string(c.d.ft) + " scene " +
                               std::to_string(c.d.scene) + " " + c.capMode + " master " + std::to_string(c.master) +
                               " captureMode " + std::to_string(c.captureMode);
        // A new rig per row gives each project its own decision object, while prepare() resets the
        // parts of the shared table that the checks below rely on.
        ProjectRig p(c.code);
        p.init(0);
        prepare(p, c.d, c.params);
        p.rig.input.mCaptureMode = c.capMode;
        // A negative value leaves the variable as init() made it, which is the starting point most
        // rows test against.
        if (c.captureMode >= 0) p.set("captureMode", c.captureMode);
        decisionResult_info_t& r = p.rig.result;
        // Must come after prepare(), which replaces the record and would drop the pipeline. 51516
        // reads it for type 74: pipeline 1 gives sensor mode 0, pipeline 2 gives sensor mode 1.
        r.mMasterPipeline = c.master;
        std::vector<std::string> marks;
        {
            // The inner block limits the capture to this one call, so lines logged by init() and
            // prepare() cannot enter the list of marks.
            LogMasksOn masks;
            LogCapture cap;
            EXPECT_EQ(p.rig.decision->switchToMFNR(p.rig.input, r, nullptr), c.switched) << at;
            // Only bodies that are exactly "E" or "X" are kept. Other INFO lines may appear in
            // between without breaking the check, but the order of the two marks is still tested.
            for (const std::string& b : bodiesAt(cap.take(), "INFO"))
                if (b == "E" || b == "X") marks.push_back(b);
        }
        // 52813 switches between its entry and exit lines.
        const bool marked = c.switched && std::string(c.code) == "52813";
        EXPECT_EQ(marks, (marked ? std::vector<std::string>{"E", "X"} : std::vector<std::string>{})) << at;
        std::vector<std::string> want;
        // The pre-collect entry depends on its own column and not on the switch. 51327 with type
        // 56 and raw value "raw" in master mode expects "4" here although the raw veto then stops
        // the switch.
        if (*c.precollect != '\0') want.push_back("previewdecision_precollect_frame_count");
        if (c.switched) want.insert(want.end(), kRewriteKeys.begin(), kRewriteKeys.end());
        EXPECT_EQ(keys(r), want) << at;
        // The entry must be the first one. The emptiness test guards the index: if nothing was
        // written, the key comparison above has already failed and reading element 0 would be
        // undefined.
        if (*c.precollect != '\0' && !r.resultVector.empty()) EXPECT_EQ(r.resultVector[0].value, c.precollect) << at;
        // Checked for unswitched rows too. They all expect 7, so a rule that changes the sensor
        // mode before it decides against the switch fails here.
        EXPECT_EQ(Tree::mCommonParam[kCpSensorMode], c.sensorMode) << at;
        if (c.switched) {
            expectMfnr(r, c.d.ft, at, c.format);
            // 52813 records in the shared table that it has switched. The other projects must
            // leave the 0 from prepare() in place.
            EXPECT_EQ(Tree::mCommonParam.prevToMFNR(), std::string(c.code) == "52813" ? 1 : 0) << at;
        } else {
            // The type and the first EV value stand for the whole record here: a switch would have
            // changed them to 3 and 0, so finding the decided values shows that the rewrite did
            // not run.
            EXPECT_EQ(r.mDizDecisionFeatureType, c.d.ft) << at;
            EXPECT_EQ(r.mCaptureEVList[0], -12) << at;
        }
    }
}

// 51327 names its capture mode, both mode flags and the decision after the raw veto; the other
// projects do not log it.
TEST_F(ProjectMfnr, TheDecisionLineOf51327) {
    // The expected lines hold the flags before the raw veto and the decision after it. Type 56
    // with raw value "raw" therefore has the full-size flag at 1 and isTargetScene at 0, while
    // bracket mode 38 turns off the master-mode flag itself.
    struct Case {
        const char* code;
        Decided d;
        const char* raw;
        std::vector<std::string> lines;
    } cases[] = {
        {"51327", {61}, "none", {"dizCapMode: 33, isSupportMasterModeMFNR: 1, isSupportFullSizeModeMFNR: 0, isTargetScene: 1"}},
        {"51327", {56}, "raw", {"dizCapMode: 33, isSupportMasterModeMFNR: 0, isSupportFullSizeModeMFNR: 1, isTargetScene: 0"}},
        {"51327", {61, 1, 0, 38}, "none",
         {"dizCapMode: 33, isSupportMasterModeMFNR: 0, isSupportFullSizeModeMFNR: 0, isTargetScene: 0"}},
        {"52813", {61}, "none", {}},
    };
    for (const Case& c : cases) {
        ProjectRig p(c.code);
        p.init(0);
        // The raw value travels as a frame parameter here, whereas the raw-max tests further down
        // set the input's mRawValue directly.
        prepare(p, c.d, {{"raw_value", c.raw}});
        p.rig.input.mCaptureMode = "master";
        // Logging is opened and captured only after setup, so the comparison sees just the lines
        // of the switch.
        LogMasksOn masks;
        LogCapture cap;
        p.rig.decision->switchToMFNR(p.rig.input, p.rig.result, nullptr);
        // The whole list is compared, so a second decision line would fail as well. For 52813 the
        // expected list is empty, which proves that this project does not log the line.
        EXPECT_EQ(c.lines, bodiesAt(cap.take(), "DEBUG", "dizCapMode: ")) << c.code << " ft " << c.d.ft;
    }
}

// A switch edits the algorithm list in place: hybridraw becomes mfnr, mask_refine becomes none,
// and names without a rule stay where they are. What happens to edof depends on the project and on
// which of the two paths made the switch.
TEST_F(ProjectMfnr, RewrittenAlgorithmLists) {
    struct Case {
        const char* code;
        bool memoryRule;  // else switchToMFNR
        bool ultraHdr;
        std::vector<std::string> in, out;
    };
    const std::vector<std::string> mixed = {"diz_algo_hybridraw", "diz_algo_mask_refine", "diz_algo_edof",
                                            "diz_algo_raw2yuv"};
    // The edof entry becomes mfnr for 52813 only through switchToMFNR, and for 51327 only through
    // the quick-shot path. With ultra HDR, 51327 also needs one hdr_transform: it goes right
    // behind upscale, is not added when already present, and becomes the only entry of an empty
    // list. 51406 adds none.
    const Case cases[] = {
        {"51203", false, false, mixed, {"diz_algo_mfnr", "diz_algo_none", "diz_algo_edof", "diz_algo_raw2yuv"}},
        {"52813", false, false, mixed, {"diz_algo_mfnr", "diz_algo_none", "diz_algo_mfnr", "diz_algo_raw2yuv"}},
        {"51327", false, false, mixed, {"diz_algo_mfnr", "diz_algo_none", "diz_algo_edof", "diz_algo_raw2yuv"}},
        {"51327", true, false, mixed, {"diz_algo_mfnr", "diz_algo_none", "diz_algo_mfnr", "diz_algo_raw2yuv"}},
        {"51203", true, false, mixed, {"diz_algo_mfnr", "diz_algo_none", "diz_algo_edof", "diz_algo_raw2yuv"}},
        {"52813", true, false, mixed, {"diz_algo_mfnr", "diz_algo_none", "diz_algo_edof", "diz_algo_raw2yuv"}},
        {"51327", false, true, {"diz_algo_upscale", "diz_algo_mfnr"},
         {"diz_algo_upscale", "diz_algo_hdr_transform", "diz_algo_mfnr"}},
        {"51327", false, true, {"diz_algo_hdr_transform", "diz_algo_upscale"},
         {"diz_algo_hdr_transform", "diz_algo_upscale"}},
        {"51327", false, true, {}, {"diz_algo_hdr_transform"}},
        {"51406", false, true, {"diz_algo_upscale"}, {"diz_algo_upscale"}},
        {"51516", false, false, {"diz_algo_hybridraw", "diz_algo_mask_refine", "diz_algo_cfr"},
         {"diz_algo_mfnr", "diz_algo_none", "diz_algo_cfr"}},
        {"51516", true, false, mixed, {"diz_algo_mfnr", "diz_algo_none", "diz_algo_edof", "diz_algo_raw2yuv"}},
    };
    for (const Case& c : cases) {
        const std::string at = std::string(c.code) + (c.memoryRule ? " memory" : " switch");
        ProjectRig p(c.code);
        p.init(0);
        // Quick-shot mode makes the memory rule consider the switch without the memory sum having
        // to pass the peak. Type 64 is a target in each of these projects, so the list rewrite is
        // reached on both paths.
        prepare(p, {64, 1, 0, 0, c.in}, {{"ultra_hdr_enable", c.ultraHdr ? "1" : "0"}, {"quick_shot_mode", "1"}});
        decisionResult_info_t& r = p.rig.result;
        if (c.memoryRule) {
            // For 51327 the rule is entered through the class's own static updateQuickShotParams,
            // the others go straight to the shared rule with their project number.
            if (std::string(c.code) == "51327")
                DizPreviewDecision51327::updateQuickShotParams(p.rig.input, r, nullptr);
            else
                dizproject::memoryPeakRule(std::stoi(c.code), p.rig.input, r, nullptr);
        } else {
            // The return value is checked because the list comparison below would blame the
            // rewriting if the switch had not happened at all.
            EXPECT_TRUE(p.rig.decision->switchToMFNR(p.rig.input, r, nullptr)) << at;
        }
        EXPECT_EQ(r.mDizAlgoFlag, c.out) << at;
    }
}

// Free memory well above both low-memory lines, 500 MB algorithm peak, 600 MB reserve, one
// 18 MB frame: the HAL figure that puts the sum exactly on the 4396 MB peak.
constexpr long long kOnPeakHal = 4609540096LL - 524288000LL - 629145600LL - 18874368LL;

// The inputs of one memory estimate. The rule adds the HAL figure, the cache, an algorithm peak,
// the frames and a reserve, and compares the sum with 4396 MB. In MB, kOnPeakHal is 3278, and 3278
// + 500 + 18 + 600 = 4396.
struct Peak {
    long long hal;        // "runtime_hal_memory_size"; 0: absent
    long long available;  // mAvailableMemory
    // Decides which free-memory line applies. At 13999 the line is 2726297600 bytes, at 14000 it
    // is 4294967296 bytes; free memory below the line raises the reserve from 600 to 900 MB.
    int totalMemory;
    int captureMode;
    const char* quickShot;
    // A value such as "3" or "5" keeps the rule from switching, even past the peak or when forced.
    // "-1" has no such effect.
    const char* burstProp;  // "" unset
    const char* forceProp;
};

// Runs the shared memory rule once on a new rig and tells whether it switched. The parameter map
// is taken by value because the quick-shot mode and the HAL figure are added to it, so callers can
// pass the same map for many projects.
bool peakSwitches(const char* code, const Peak& c, int ft = 56, std::map<std::string, std::string> params = {},
                  int scene = 1, int mfsrFrames = 0) {
    ProjectRig p(code);
    p.init(0);
    params["quick_shot_mode"] = c.quickShot;
    // Zero means that the parameter is not set at all. That differs from a present figure of 1
    // byte, and the rule treats an absent figure as a large negative number.
    if (c.hal != 0) params["runtime_hal_memory_size"] = std::to_string(c.hal);
    prepare(p, {ft, scene}, params);
    // Replaces the eight frames from prepare(). With eight, the frames alone would take 144 MB
    // instead of 18 and kOnPeakHal would no longer lie on the peak.
    p.rig.result.mMultiFrameCount = 1;
    p.rig.result.mMFSRFrameCount = mfsrFrames;
    p.set("totalMemory", c.totalMemory);
    p.set("captureMode", c.captureMode);
    // One test calls this function many times and the fixture clears the properties only at the
    // end, so a burst or force value from the previous row must be removed here.
    dizandroid::clearProperties();
    g_PropEnableFlag = true;
    if (*c.burstProp != '\0') dizandroid::setProperty("persist.camera.turboraw.fastmode.burstnum", c.burstProp);
    if (*c.forceProp != '\0') dizandroid::setProperty("persist.camera.offline.mfnr.force", c.forceProp);
    p.rig.input.mAvailableMemory = c.available;
    // The outcome is read from the result parameters, where a missing entry counts as no switch.
    dizproject::memoryPeakRule(std::stoi(code), p.rig.input, p.rig.result, nullptr);
    return resultParam(p.rig.result, "algo_remapping_is_remapped") == "1";
}

TEST_F(ProjectMfnr, MemoryPeakRuleSwitchesPastThePeak) {
    // 8 GB lies above both free-memory lines, so rows using it get the 600 MB reserve whatever
    // their total memory.
    constexpr long long kPlenty = 8LL << 30;
    struct Case {
        Peak peak;
        bool switched;
    };
    // The first two rows fix the comparison: a sum of exactly 4396 MB does not switch, one byte
    // more does. Rows with a HAL figure of 1 byte stay far below the peak, so their switch can
    // come only from the force property or from quick-shot mode. In the free-memory rows the extra
    // 300 MB of reserve carries the sum past the peak.
    const Case cases[] = {
        {{kOnPeakHal, kPlenty, 16000, 0, "0", "", ""}, false},
        {{kOnPeakHal + 1, kPlenty, 16000, 0, "0", "", ""}, true},
        {{kOnPeakHal + 1, kPlenty, 16000, 0, "0", "3", ""}, false},
        {{1, kPlenty, 16000, 0, "0", "", "1"}, true},
        {{1, kPlenty, 16000, 0, "0", "5", "1"}, false},
        {{1, kPlenty, 16000, 0, "1", "", ""}, true},
        {{1, kPlenty, 16000, 0, "1", "-1", ""}, true},
        // Free memory exactly on the line keeps 600 MB of reserve; one byte less takes 900 MB.
        {{kOnPeakHal, 2726297600LL, 13999, 0, "0", "", ""}, false},
        {{kOnPeakHal, 2726297599LL, 13999, 0, "0", "", ""}, true},
        {{kOnPeakHal, 2726297600LL, 14000, 0, "0", "", ""}, true},
        {{kOnPeakHal, 4294967296LL, 14000, 0, "0", "", ""}, false},
        {{kOnPeakHal, 4294967295LL, 14000, 0, "0", "", ""}, true},
        // Rear bokeh's 800 MB algorithm peak.
        {{kOnPeakHal, kPlenty, 16000, 2, "0", "", ""}, true},
    };
    // The shared list is copied into a vector so that 51516 can be added. The limits in the table
    // hold for each of these projects alike.
    std::vector<const char*> codes(std::begin(kProjectCodes), std::end(kProjectCodes));
    codes.push_back("51516");
    for (const char* code : codes)
        for (const Case& c : cases)
            EXPECT_EQ(peakSwitches(code, c.peak), c.switched)
                << code << " hal " << c.peak.hal << " avail " << c.peak.available << " total " << c.peak.totalMemory;
    // The capture modes of the 800 MB peak by project: 7 in 51203, 52813, 51406; 33 in 51327.
    const Peak master = {kOnPeakHal, kPlenty, 16000, 33, "0", "", ""};
    // The HAL figure sits on the peak for a 500 MB algorithm share. If the capture mode selects
    // 800 MB, the sum grows to 4696 MB and the rule switches, so the boolean shows which share was
    // used.
    const Peak mode7 = {kOnPeakHal, kPlenty, 16000, 7, "0", "", ""};
    EXPECT_TRUE(peakSwitches("51327", master));
    EXPECT_FALSE(peakSwitches("51327", mode7));
    EXPECT_TRUE(peakSwitches("51203", mode7));
    EXPECT_FALSE(peakSwitches("51203", master));
    // Not a target: nothing written though past the peak; 65 is no target by itself.
    EXPECT_FALSE(peakSwitches("51203", {1, kPlenty, 16000, 0, "1", "", ""}, 65));
    // 51327's feature type 78: its frames count twice and it takes the exposure test.
    const std::map<std::string, std::string> none = {{"raw_value", "none"}};
    // Type 78 counts its one frame as two in 51327, 36 MB instead of 18. The HAL figure is
    // therefore lowered by one frame: 3260 + 500 + 36 + 600 is again 4396 MB, and one byte
    // decides.
    EXPECT_TRUE(peakSwitches("51327", {kOnPeakHal - 18874368LL + 1, kPlenty, 16000, 0, "0", "", ""}, 78, none));
    EXPECT_FALSE(peakSwitches("51327", {kOnPeakHal - 18874368LL, kPlenty, 16000, 0, "0", "", ""}, 78, none));
    // In 51203 the same type is no target, so even quick-shot mode does not switch it.
    EXPECT_FALSE(peakSwitches("51203", {1, kPlenty, 16000, 0, "1", "", ""}, 78, none));
    // The cache memory joins the sum.
    constexpr long long k3MB = 3LL << 20;
    const std::map<std::string, std::string> cache = {{"diz_cache_memory", std::to_string(k3MB)}};
    for (const char* code : codes) {
        // Lowering the HAL figure by the 3 MB of cache returns the sum to the peak. If the cache
        // were left out, the first check would fail, since the sum would stay 3 MB short.
        EXPECT_TRUE(peakSwitches(code, {kOnPeakHal - k3MB + 1, kPlenty, 16000, 0, "0", "", ""}, 56, cache)) << code;
        EXPECT_FALSE(peakSwitches(code, {kOnPeakHal - k3MB, kPlenty, 16000, 0, "0", "", ""}, 56, cache)) << code;
    }
    // Scenes 34 and 39 take 24 MB a frame, the others 18 MB.
    constexpr long long k6MB = 6LL << 20;
    for (const char* code : codes)
        for (int scene : {34, 39}) {
            // A 24 MB frame needs 6 MB less from the HAL to reach the same sum: 3272 + 500 + 24 +
            // 600 = 4396. The pair of checks pins the frame size to the byte.
            EXPECT_TRUE(peakSwitches(code, {kOnPeakHal - k6MB + 1, kPlenty, 16000, 0, "0", "", ""}, 56, {}, scene))
                << code << " scene " << scene;
            EXPECT_FALSE(peakSwitches(code, {kOnPeakHal - k6MB, kPlenty, 16000, 0, "0", "", ""}, 56, {}, scene))
                << code << " scene " << scene;
        }
    // Super-resolution frames join the count less one: 1 + 4 - 1 frames, three of 18 MB more.
    constexpr long long k3Frames = 3 * 18874368LL;
    for (const char* code : codes) {
        // With one normal and four super-resolution frames the count is 4, so the frames take 72
        // MB: 3224 + 500 + 72 + 600 = 4396. Counting five frames would make the second check
        // switch.
        EXPECT_TRUE(peakSwitches(code, {kOnPeakHal - k3Frames + 1, kPlenty, 16000, 0, "0", "", ""}, 56, {}, 1, 4))
            << code;
        EXPECT_FALSE(peakSwitches(code, {kOnPeakHal - k3Frames, kPlenty, 16000, 0, "0", "", ""}, 56, {}, 1, 4))
            << code;
    }
}

// The memory-peak rule per feature type in quick-shot mode: the frames some types count twice,
// the types of the exposure test, the six-frame targets and the types given sensor mode 1.
TEST_F(ProjectMfnr, MemoryPeakRuleByFeatureType) {
    // The two-element columns hold the expectations for 51203 and 51327, in the order of the codes
    // array below, and are read with the same index.
    struct Case {
        int ft, scene, turbo;
        int reqMem[2];           // MB of one frame: 51203, 51327
        const char* target[2];   // the precollect value, "" no target
        int sensorMode;          // 7: kept
    };
    // Counting a frame twice and being a target are separate: types 50 and 66 take 36 MB but never
    // switch here, while 63 takes 18 MB and does. Type 78 differs by project in both columns. Type
    // 65 becomes a target only through scene 34 with turbo 4, where a frame takes 24 MB.
    const Case cases[] = {
        {50, 1, 0, {36, 36}, {"", ""}, 7},    {61, 1, 0, {36, 36}, {"4", "4"}, 7},   {62, 1, 0, {36, 36}, {"4", "4"}, 7},
        {63, 1, 0, {18, 18}, {"4", "4"}, 7},  {66, 1, 0, {36, 36}, {"", ""}, 7},     {78, 1, 0, {18, 36}, {"", "4"}, 7},
        {56, 1, 0, {18, 18}, {"0", "0"}, 1},  {64, 1, 0, {18, 18}, {"0", "0"}, 1},   {72, 1, 0, {18, 18}, {"0", "0"}, 7},
        {65, 1, 0, {18, 18}, {"", ""}, 7},    {65, 34, 4, {24, 24}, {"4", "4"}, 1},  {74, 34, 1, {24, 24}, {"4", "4"}, 7},
    };
    const char* codes[] = {"51203", "51327"};
    for (int p = 0; p < 2; ++p) {
        for (const Case& c : cases) {
            const std::string at =
                std::string(codes[p]) + " ft " + std::to_string(c.ft) + " scene " + std::to_string(c.scene);
            ProjectRig r(codes[p]);
            r.init(0);
            // Quick-shot mode makes the rule consider the switch, so the outcome depends on the
            // type alone. The HAL figure of 1 byte keeps the sum far below the peak and is logged
            // as 0 MB.
            prepare(r, {c.ft, c.scene, c.turbo},
                    {{"quick_shot_mode", "1"}, {"raw_value", "none"}, {"runtime_hal_memory_size", "1"}});
            decisionResult_info_t& res = r.rig.result;
            // With a single frame, the reqMem figure of the log line is the size of one frame of
            // that type.
            res.mMultiFrameCount = 1;
            r.rig.input.mAvailableMemory = 8LL << 30;
            LogMasksOn masks;
            LogCapture cap;
            dizproject::memoryPeakRule(std::stoi(codes[p]), r.rig.input, res, nullptr);
            const bool target = *c.target[p] != '\0';
            const std::string req = std::to_string(c.reqMem[p]);
            // The fixed part of the sum is 500 + 600 = 1100 MB. For type 61 the line must
            // therefore read reqMem 36 and a total of 1136 MB.
            const std::string line = "[halMem 0] + [dizCacheMem 0] + [algoMaxMem 500] + [reqMem " + req +
                                     "] +[reserveMem 600] = " + std::to_string(1100 + c.reqMem[p]) +
                                     " MB, isQuickShot:1, forceQucikMFNR:0, isTargetScene:" + (target ? "1" : "0");
            // The line is expected exactly once, for targets and non-targets alike, so the rule
            // must log its estimate even when it does not switch.
            EXPECT_EQ(linesAt(cap.take(), "INFO", line), 1u) << at;
            std::vector<std::string> want;
            if (target) {
                want.push_back("previewdecision_precollect_frame_count");
                want.insert(want.end(), kRewriteKeys.begin(), kRewriteKeys.end());
                expectMfnr(res, c.ft, at);
                EXPECT_EQ(res.resultVector[0].value, c.target[p]) << at;
            } else {
                EXPECT_EQ(res.mDizDecisionFeatureType, c.ft) << at;
            }
            // For a type that is no target the expected list is empty: the rule may not leave a
            // pre-collect entry behind.
            EXPECT_EQ(keys(res), want) << at;
            EXPECT_EQ(Tree::mCommonParam[kCpSensorMode], c.sensorMode) << at;
        }
    }
}

// The summary line of a frame without "quick_shot_mode" (-1), with cache memory and the 800 MB
// peak of capture mode 2 in 51203 (33 in 51327; 2 and 7 in 51425) and low free memory (900 MB of
// reserve). In the verbose debug mode the HAL figure read is logged in MB first.
TEST_F(ProjectMfnr, SummaryLineOfTheMemoryEstimate) {
    // Type 10 is no target and no quick-shot mode is set, so nothing switches and only the logged
    // figures are tested. The peak column is the algorithm share that the project uses for the
    // given capture mode.
    struct Case {
        const char* code;
        int captureMode;
        int peak;  // MB
        bool debug;
    };
    const Case cases[] = {{"51203", 2, 800, true},  {"51327", 33, 800, false}, {"51203", 0, 500, false},
                          {"51425", 2, 800, false}, {"51425", 7, 800, true},   {"51425", 8, 500, false},
                          {"51425", 0, 500, false}};
    for (const Case& c : cases) {
        ProjectRig r(c.code);
        r.init(0);
        // The byte values are 3 MB of cache and 1024 MB for the HAL, which the log line shows in
        // MB. Leaving out the quick-shot parameter must appear there as -1, not as 0.
        prepare(r, {10}, {{"diz_cache_memory", "3145728"}, {"runtime_hal_memory_size", "1073741824"}});
        r.rig.result.mMultiFrameCount = 1;
        r.set("captureMode", c.captureMode);
        // 1 GB of free memory is below both lines, which brings in the 900 MB reserve.
        r.rig.input.mAvailableMemory = 1LL << 30;
        LogMasksOn masks;
        LogCapture cap;
        // The verbose mode is a global that the fixture does not name in its teardown. It is
        // switched off right after the call, before a check can fail, so that later rows and tests
        // run without it.
        g_debugPreviewDecisionJsonTreeMode = c.debug ? 1 : 0;
        dizproject::memoryPeakRule(std::stoi(c.code), r.rig.input, r.rig.result, nullptr);
        g_debugPreviewDecisionJsonTreeMode = 0;
        // 1024 + 3 + 18 + 900 gives the fixed 1945 MB. An algorithm share of 800 makes it 2745,
        // still below the peak.
        const std::string line = "[halMem 1024] + [dizCacheMem 3] + [algoMaxMem " + std::to_string(c.peak) +
                                 "] + [reqMem 18] +[reserveMem 900] = " + std::to_string(1945 + c.peak) +
                                 " MB, isQuickShot:-1, forceQucikMFNR:0, isTargetScene:0";
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << c.code << " mode " << c.captureMode;
        // The false argument lets a line match although it continues after the given text. This
        // check counts HAL lines with any figure, the next one demands the right figure, so
        // together they rule out an extra line with another value.
        EXPECT_EQ(linesAt(lines, "INFO", "[halMemsize ", false), c.debug ? 1u : 0u) << c.code;
        EXPECT_EQ(linesAt(lines, "INFO", "[halMemsize 1024]"), c.debug ? 1u : 0u) << c.code;
    }
}

// Separates two decisions of the rule: whether a switch is considered, which quick-shot mode
// brings about, and whether the type is a target, which decides if the record changes. The peak
// line follows the first in 51516 but needs both in 53041.
TEST_F(ProjectMfnr, PeakLineOfAConsideredSwitchWithoutTarget) {
    // Quick-shot mode considers the switch; feature type 10 is no target scene.
    struct Case {
        const char* code;
        int ft;
        bool peakLine;
        const char* isTarget;
    };
    const Case cases[] = {{"51516", 10, true, "isTargetScene:0"}, {"53041", 10, false, "isTargetScene:0"},
                          {"51516", 64, true, "isTargetScene:1"}, {"53041", 64, true, "isTargetScene:1"}};
    for (const Case& c : cases) {
        const int code = std::stoi(c.code);
        ProjectRig p(c.code);
        p.init(0);
        // The eight frames from prepare() are kept here, which is why the expected line shows 144
        // MB for the frames and 1244 MB in total.
        prepare(p, {c.ft}, {{"quick_shot_mode", "1"}, {"runtime_hal_memory_size", "1"}});
        p.rig.input.mAvailableMemory = 8LL << 30;
        g_debugPreviewDecisionJsonTreeMode = 1;
        LogMasksOn masks;
        LogCapture cap;
        dizproject::memoryPeakRule(code, p.rig.input, p.rig.result, nullptr);
        g_debugPreviewDecisionJsonTreeMode = 0;
        int peak = 0, summary = 0;
        const std::vector<LogLine> lines = cap.take();
        // The HAL figure of one byte is 0 MB; no cache memory is set.
        EXPECT_EQ(linesAt(lines, "INFO", "[halMemsize 0]"), 1u) << c.code;
        const std::string head = "[halMem 0] + [dizCacheMem 0] + [algoMaxMem ";
        const std::string tail = std::string(" MB, isQuickShot:1, forceQucikMFNR:0, ") + c.isTarget;
        EXPECT_EQ(linesAt(lines, "INFO", head, false), 1u) << c.code;
        // Counts lines by their beginning and end only, so this check depends on the target flag
        // and not on the figures in the middle. The size test must come before the subtraction,
        // which would wrap around for a line shorter than the tail.
        size_t sums = 0;
        for (const LogLine& l : lines)
            sums += l.text.find("()  " + head) != std::string::npos && l.text.size() >= tail.size() &&
                    l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0;
        EXPECT_EQ(sums, 1u) << c.code;
        // Eight 18 MB frames, the 500 MB algorithm peak and the 600 MB reserve of plenty of memory.
        EXPECT_EQ(linesAt(lines, "INFO",
                          "[halMem 0] + [dizCacheMem 0] + [algoMaxMem 500] + [reqMem 144] +[reserveMem 600] = 1244 MB, "
                          "isQuickShot:1, forceQucikMFNR:0, " + std::string(c.isTarget)),
                  1u)
            << c.code;
        // The peak message can appear with a sum of just 1244 MB, because quick-shot mode leads to
        // the same branch as passing the 4396 MB. The target flag may be printed in one line only.
        for (const LogLine& l : lines) {
            if (l.text.find("reach the peek of memory, switch MFNR, bigger than [maxAvailableMem 4396]") !=
                std::string::npos)
                ++peak;
            if (l.text.find(c.isTarget) != std::string::npos) ++summary;
        }
        EXPECT_EQ(peak, c.peakLine ? 1 : 0) << c.code << " " << c.ft;
        EXPECT_EQ(summary, 1) << c.code << " " << c.ft;
        // The peak line alone does not mean a switch: type 10 in 51516 logs it and still keeps its
        // type, while type 64 ends as 3 in both projects.
        EXPECT_EQ(p.rig.result.mDizDecisionFeatureType, c.ft == 10 ? 10 : 3) << c.code;
    }
}

// Two frames give an estimate within the limit and the capture stays allowed. The two huge counts
// must forbid it; an estimate that wrapped around to a small or negative number would wrongly
// allow it.
TEST_F(ProjectMfnr, BaseQuickShotEstimateOfAHugeFrameCountSaturates) {
    // Hot and past the limit forbids the capture: a frame count whose estimate passes the int
    // range stays past it.
    const std::pair<int, const char*> cases[] = {{2, "false"}, {488447261, "true"}, {INT32_MAX, "true"}};
    for (const auto& c : cases) {
        ProjectRig p("51203");
        p.init(0);
        prepare(p, {10}, {});
        // The level of 20 lies above the high threshold of 8 set below. Without the heat the size
        // of the estimate would not forbid the capture, so both conditions are needed for the
        // "true" rows.
        p.set("thermalLevel", 20);
        p.rig.decision->mQuickShotInfo.thresholdTempHigh = 8;
        p.rig.input.mAvailableMemory = 8LL << 30;
        decisionResult_info_t& r = p.rig.result;
        r.mMultiFrameCount = c.first;
        // Naming the base class in the call bypasses virtual dispatch, so the tree's own estimate
        // is tested and not an override of project 51203.
        p.rig.decision->DizPreviewDecisionTree::updateQuickShotParams(p.rig.input, r, nullptr);
        EXPECT_EQ(resultParam(r, "previewdecision_capture_forbidden"), c.second) << c.first;
    }
}

// The HAL figure is static and shared by all projects, and this test depends on the order of its
// calls. Each step reads what the previous one stored, although each call builds a new rig.
TEST_F(ProjectMfnr, MemoryPeakRuleKeepsTheHalFigure) {
    constexpr long long kPlenty = 8LL << 30;
    // -1 reuses the last figure: 0 at first, then what the previous frame stored.
    EXPECT_FALSE(peakSwitches("51203", {-1, kPlenty, 16000, 0, "0", "", ""}));
    EXPECT_EQ(DizPreviewDecision::sHalMemory.load(), 0);
    // Stores a figure one byte past the peak. The next call, in another project, sends -1 and
    // switches only because it picks up this stored value.
    EXPECT_TRUE(peakSwitches("52813", {kOnPeakHal + 1, kPlenty, 16000, 0, "0", "", ""}));
    EXPECT_TRUE(peakSwitches("51406", {-1, kPlenty, 16000, 0, "0", "", ""}));
    EXPECT_EQ(DizPreviewDecision::sHalMemory.load(), kOnPeakHal + 1);
    // An absent figure counts -2147483648 and is kept.
    EXPECT_FALSE(peakSwitches("51327", {0, kPlenty, 16000, 0, "0", "", ""}));
    // The large negative figure keeps the sum below the peak, so a frame without a HAL figure does
    // not switch. It also replaces the stored value, so a later -1 would reuse it.
    EXPECT_EQ(DizPreviewDecision::sHalMemory.load(), -2147483648LL);
}

TEST_F(ProjectMfnr, RawMaxRule) {
    struct Case {
        // The number of turbo-raw captures in flight that leads to a switch. After an earlier
        // switch it drops by 2: with 3 the limit is 1, and one capture reaches it; with 2 the same
        // row does not switch.
        int thr0;
        int supportQs;
        int prevToMfnr;
        // Captures already in flight by kind, and raw-max captures held in the cache. They feed
        // different limits, so most rows raise just one of them.
        int turboRaw, mfnr, cached;
        int ft, format, frames;
        const char* raw;
        std::map<std::string, std::string> params;
        bool switched;
        const char* forbidden;
        int thr3 = 200, thr4 = 200;  // memory limits with enough and with low free memory (MB)
        int trigger = 0;             // "HAvailMemSizeTrigger" (MB)
        long long availMiB = 8192;
    };
    // Enough waiting jobs and recent captures to make the rule move work to MFNR. Rows add a burst
    // type to this to show when the capture keeps its type after all.
    const std::map<std::string, std::string> deferred = {{"defer_job_amount", "200"}, {"govern_capture_times", "5"}};
    // The switch and the forbidden flag are independent, so all four combinations occur. Memory
    // rows stand on both sides of a limit: three 32 MB frames need 96 MB, which is allowed at 96
    // and forbidden at 95. An hq_raw row keeps its type where the same row with an empty raw value
    // switches.
    const Case cases[] = {
        {5, 1, 0, 0, 0, 0, 64, 35, 1, "", {}, false, "false"},
        {5, 1, 0, 0, 1, 0, 64, 35, 1, "", {}, true, "false"},
        {5, 1, 0, 0, 1, 0, 64, 35, 1, "hq_raw", {}, false, "false"},
        {3, 1, 1, 1, 0, 0, 64, 35, 1, "", {}, true, "false"},
        {2, 1, 1, 1, 0, 0, 64, 35, 1, "", {}, false, "false"},
        {5, 0, 0, 0, 0, 0, 64, 35, 1, "", {{"quick_shot_mode", "1"}}, false, "false"},
        {5, 1, 0, 0, 0, 0, 64, 35, 1, "", {{"quick_shot_mode", "1"}}, true, "false"},
        // Estimated from the format: 3 x 96 MB for feature type 60, 3 x 32 MB otherwise.
        {5, 1, 0, 0, 0, 0, 60, 32, 3, "", deferred, false, "true"},
        {5, 1, 0, 0, 0, 0, 56, 32, 3, "", deferred, true, "false"},
        {5, 1, 0, 0, 0, 0, 56, 32, 3, "", {{"defer_job_amount", "200"}, {"govern_capture_times", "5"},
                                            {"current_burst_capture_type", "1"}}, false, "false"},
        // Raw-max captures held in the cache.
        {5, 1, 0, 0, 0, 5, 64, 35, 1, "jpg_max", {}, false, "true"},
        {5, 1, 0, 0, 0, 4, 64, 35, 1, "jpg_max", {}, false, "false"},
        // In-flight MFNR captures past thr[1] + thr[0] forbid the capture.
        {5, 1, 0, 0, 11, 0, 64, 35, 1, "", {}, true, "false"},
        {5, 1, 0, 5, 11, 0, 64, 35, 1, "", {}, true, "true"},
        // The estimate of three frames against the limit: 96 MB for opaque raw of 60, 32 for raw16
        // of 56, 20 for RAW10, 48 for 0x7FA30C0A and 24 for any other format.
        {5, 1, 0, 0, 0, 0, 60, 36, 3, "", deferred, false, "true", 287},
        {5, 1, 0, 0, 0, 0, 60, 36, 3, "", deferred, false, "false", 288},
        {5, 1, 0, 0, 0, 0, 56, 32, 3, "", deferred, true, "true", 95},
        {5, 1, 0, 0, 0, 0, 56, 32, 3, "", deferred, true, "false", 96},
        {5, 1, 0, 0, 0, 0, 56, 37, 3, "", deferred, true, "true", 59},
        {5, 1, 0, 0, 0, 0, 56, 37, 3, "", deferred, true, "false", 60},
        {5, 1, 0, 0, 0, 0, 56, 0x7FA30C0A, 3, "", deferred, true, "true", 143},
        {5, 1, 0, 0, 0, 0, 56, 0x7FA30C0A, 3, "", deferred, true, "false", 144},
        {5, 1, 0, 0, 0, 0, 56, 35, 3, "", deferred, true, "true", 71},
        {5, 1, 0, 0, 0, 0, 56, 35, 3, "", deferred, true, "false", 72},
        // The low-memory limit applies only while the trigger is above the free memory.
        {5, 1, 0, 0, 0, 0, 56, 32, 3, "", deferred, true, "true", 200, 95, 1000, 999},
        {5, 1, 0, 0, 0, 0, 56, 32, 3, "", deferred, true, "false", 200, 95, 1000, 1000},
        // A deferred burst of type 2 keeps its type.
        {5, 1, 0, 0, 0, 0, 56, 32, 3, "", {{"defer_job_amount", "200"}, {"govern_capture_times", "5"},
                                            {"current_burst_capture_type", "2"}}, false, "false"},
        // In-flight MFNR captures: thr[1] with turbo-raw captures in flight, thr[1] + thr[0] without.
        {5, 1, 0, 5, 10, 0, 64, 35, 1, "", {}, true, "false"},
        {5, 1, 0, 0, 15, 0, 64, 35, 1, "", {}, true, "false"},
        {5, 1, 0, 0, 16, 0, 64, 35, 1, "", {}, true, "true"},
        // Past the multi-frame limit, the MFNR request (24 MB) against the memory limit.
        {5, 1, 0, 0, 1, 0, 64, 35, 1, "", {}, true, "false", 24},
        {5, 1, 0, 0, 1, 0, 64, 35, 1, "", {}, true, "true", 23},
        // One raw-max capture in the cache with the estimate past the limit.
        {5, 1, 0, 0, 0, 1, 64, 35, 1, "jpg_max", {}, false, "true", 23},
        {5, 1, 0, 0, 0, 1, 64, 35, 1, "hq_raw", {}, false, "true", 23},
        {5, 1, 0, 0, 0, 1, 64, 35, 1, "jpg_max", {}, false, "false", 24},
        {5, 1, 0, 0, 0, 0, 64, 35, 1, "jpg_max", {}, false, "false", 23},
    };
    for (const Case& c : cases) {
        const std::string at = "ft " + std::to_string(c.ft) + " T " + std::to_string(c.turboRaw) + " M " +
                               std::to_string(c.mfnr) + " raw '" + c.raw + "' thr0 " + std::to_string(c.thr0) +
                               " format " + std::to_string(c.format) + " thr3 " + std::to_string(c.thr3) + " thr4 " +
                               std::to_string(c.thr4);
        ProjectRig p("51327");
        p.init(0);
        // The cast is valid because the rig was built for project 51327. It gives access to the
        // raw-max rule, which belongs to that class.
        auto* d = static_cast<DizPreviewDecision51327*>(p.rig.decision);
        // The thresholds are set after init() so that the row's values are the ones in force when
        // the rule runs.
        d->mQuickShotInfo.quickShotThreshold[0] = c.thr0;
        d->mQuickShotInfo.quickShotThreshold[1] = 10;
        // Slot 2 is the single-capture share that the log test below prints as singleCap. At 0 it
        // adds nothing, so the limits in the table can be compared with the frame estimate alone.
        d->mQuickShotInfo.quickShotThreshold[2] = 0;
        d->mQuickShotInfo.quickShotThreshold[3] = c.thr3;
        d->mQuickShotInfo.quickShotThreshold[4] = c.thr4;
        d->mQuickShotInfo.supportQuickShotKey = c.supportQs;
        prepare(p, {c.ft}, c.params);
        // Follows prepare(), which clears this flag.
        Tree::mCommonParam.prevToMFNR() = c.prevToMfnr;
        // Written for every row, since the counter is static and would otherwise carry the
        // previous row's value over.
        Tree::mRawMaxMultiFrameCacheCaptureNums.store(c.cached);
        p.set("HAvailMemSizeTrigger", c.trigger);
        decisionResult_info_t& r = p.rig.result;
        // Format, frame count and in-flight counts belong to the record that prepare() has just
        // replaced, so they are set after it.
        r.mRequestFormat = c.format;
        r.mMultiFrameCount = c.frames;
        r.mCaptureTurboRawCnt() = c.turboRaw;
        r.mCaptureMFNRCnt() = c.mfnr;
        p.rig.input.mRawValue = c.raw;
        // Shifting by 20 turns MB into bytes. The trigger is compared in MB: with a trigger of
        // 1000, free memory of 999 selects the low-memory limit and 1000 does not.
        p.rig.input.mAvailableMemory = c.availMiB << 20;
        d->updateRawMaxQuickShotParams(p.rig.input, r, nullptr);
        EXPECT_EQ(resultParam(r, "algo_remapping_is_remapped") == "1", c.switched) << at;
        // This has to be an ASSERT, as back() on an empty vector is undefined. A failure here ends
        // the whole test, including the rows that follow.
        ASSERT_FALSE(r.resultVector.empty()) << at;
        // The forbidden flag is expected as the last entry, behind what a switch has added, and is
        // present even if the capture is allowed.
        EXPECT_EQ(r.resultVector.back().key, "previewdecision_capture_forbidden") << at;
        EXPECT_EQ(r.resultVector.back().value, c.forbidden) << at;
    }
    // An HQ raw capture never calls the switch, also as a quick shot: no pre-collect entry either.
    for (const char* raw : {"hq_raw", ""}) {
        ProjectRig p("51327");
        p.init(0);
        auto* d = static_cast<DizPreviewDecision51327*>(p.rig.decision);
        // Quick-shot support and the quick-shot parameter together ask for a switch, so the raw
        // value is the only thing that can stop it here.
        d->mQuickShotInfo.supportQuickShotKey = 1;
        prepare(p, {64}, {{"quick_shot_mode", "1"}});
        decisionResult_info_t& r = p.rig.result;
        r.mRequestFormat = 35;
        r.mMultiFrameCount = 1;
        p.rig.input.mRawValue = raw;
        p.rig.input.mAvailableMemory = 8192LL << 20;
        d->updateRawMaxQuickShotParams(p.rig.input, r, nullptr);
        const bool precollect = std::any_of(r.resultVector.begin(), r.resultVector.end(),
                                            [](const auto& e) { return e.key == "previewdecision_precollect_frame_count"; });
        // The run with the empty raw value is the counterpart: it must write the entry. This shows
        // that the entry is missing for hq_raw because of the raw value and not because the setup
        // never leads to a switch.
        EXPECT_EQ(precollect, *raw == '\0') << "raw '" << raw << "'";
    }
    // Absent job counts are 0: below a deferred-job threshold of 1, or a capture-count one of 1.
    for (const int deferMax : {1, 0}) {
        ProjectRig p("51327");
        p.init(0);
        auto* d = static_cast<DizPreviewDecision51327*>(p.rig.decision);
        // The two thresholds take turns being 1 and 0. A count of 0 meets a threshold of 0 but not
        // one of 1, so in each round a single unmet threshold has to prevent the deferred switch.
        d->mDeferJobMainAlgoMax = deferMax;
        d->mTurboHdrLimitThreshold = 1 - deferMax;
        prepare(p, {56}, {});
        decisionResult_info_t& r = p.rig.result;
        r.mRequestFormat = 32;
        r.mMultiFrameCount = 3;
        p.rig.input.mRawValue = "";
        p.rig.input.mAvailableMemory = 8192LL << 20;
        LogMasksOn masks;
        LogCapture cap;
        d->updateRawMaxQuickShotParams(p.rig.input, r, nullptr);
        EXPECT_EQ(linesAt(cap.take(), "INFO", "defer job to mfnr: ", false), 0u) << deferMax;
        // An empty string means the parameter was never written, which is stricter than comparing
        // with "0".
        EXPECT_EQ(resultParam(r, "algo_remapping_is_remapped"), "") << deferMax;
    }
}

// The raw-max rule's lines: the deferred-job switch, the memory figures and the sum.
TEST_F(ProjectMfnr, RawMaxRuleLines) {
    // In the expected sum line, the pair after QBC is the cached count and the turbo-raw limit,
    // followed by the parts of the estimate, the memory limit that was chosen and the verdict.
    struct Case {
        const char* what;
        std::map<std::string, std::string> params;
        int prevToMfnr, cached, format, frames, trigger;
        long long availMiB;
        std::vector<std::string> info, debug;
        int turboRaw = 0;
    } cases[] = {
        {"deferred jobs, low memory: 3 x 32 MB raw16 + 7 + 3 MB of cache over the 95 MB limit",
         {{"defer_job_amount", "200"}, {"govern_capture_times", "5"}, {"diz_cache_memory", "3145728"}}, 0, 2, 32, 3, 1000,
         999,
         {"defer job to mfnr: 200!",
          "[Multi QBC 2/5][nextShot 96 + singleCap 7 + dizCache 3] = 106 MB, [95], [forbidden 1]"},
         {"availMem: 999, availMemTrig: 1000, camMemLimit: 95, isQS: 0"}},
        {"after a switch the limit is thr[0] - 2; 2 x 20 MB RAW10 within the 200 MB limit", {}, 1, 0, 37, 2, 0, 8192,
         {"[Multi QBC 0/3][nextShot 40 + singleCap 7 + dizCache 0] = 47 MB, [200], [forbidden 0]"},
         {"availMem: 8192, availMemTrig: 0, camMemLimit: 200, isQS: 0"}},
        {"turbo-raw captures at the limit or a quick shot: the MFNR request's 24 MB", {}, 0, 0, 32, 3, 0, 8192,
         {"[Multi QBC 0/5][nextShot 24 + singleCap 7 + dizCache 0] = 31 MB, [200], [forbidden 0]"},
         {"availMem: 8192, availMemTrig: 0, camMemLimit: 200, isQS: 0"}, 5},
        {"a quick shot", {{"quick_shot_mode", "1"}}, 0, 0, 32, 3, 0, 8192,
         {"[Multi QBC 0/5][nextShot 24 + singleCap 7 + dizCache 0] = 31 MB, [200], [forbidden 0]"},
         {"availMem: 8192, availMemTrig: 0, camMemLimit: 200, isQS: 1"}},
    };
    for (const Case& c : cases) {
        ProjectRig p("51327");
        p.init(0);
        auto* d = static_cast<DizPreviewDecision51327*>(p.rig.decision);
        // The slots in order: turbo-raw limit, further MFNR limit, single-capture share, memory
        // limit with enough free memory and memory limit with little. In the first row 96 + 7 + 3
        // = 106 MB exceeds the low-memory limit of 95, so the capture is forbidden; the other rows
        // are measured against 200.
        const int thr[5] = {5, 10, 7, 200, 95};
        std::copy(thr, thr + 5, d->mQuickShotInfo.quickShotThreshold);
        d->mQuickShotInfo.supportQuickShotKey = 1;
        prepare(p, {56}, c.params);
        // With 1 here the second row's turbo-raw limit falls from 5 to 3, which the expected "0/3"
        // shows.
        Tree::mCommonParam.prevToMFNR() = c.prevToMfnr;
        Tree::mRawMaxMultiFrameCacheCaptureNums.store(c.cached);
        p.set("HAvailMemSizeTrigger", c.trigger);
        decisionResult_info_t& r = p.rig.result;
        r.mRequestFormat = c.format;
        r.mMultiFrameCount = c.frames;
        // Five captures in flight reach the limit of 5 in the third row. The estimate then becomes
        // the fixed 24 MB of the MFNR request instead of three raw16 frames of 32 MB.
        r.mCaptureTurboRawCnt() = c.turboRaw;
        p.rig.input.mRawValue = "";
        p.rig.input.mAvailableMemory = c.availMiB << 20;
        LogMasksOn masks;
        LogCapture cap;
        d->updateRawMaxQuickShotParams(p.rig.input, r, nullptr);
        // The lines are taken once and then searched twice, for the INFO and the DEBUG
        // expectations.
        const std::vector<LogLine> lines = cap.take();
        std::vector<std::string> info;
        // Keeps just the two kinds of line under test, in the order logged, so the deferred-job
        // line has to come before the sum. Searching backwards from position 0 is a test for a
        // prefix.
        for (const std::string& b : bodiesAt(lines, "INFO"))
            if (b.rfind("defer job to mfnr", 0) == 0 || b.rfind("[Multi QBC", 0) == 0) info.push_back(b);
        EXPECT_EQ(c.info, info) << c.what;
        EXPECT_EQ(c.debug, bodiesAt(lines, "DEBUG", "availMem: ")) << c.what;
    }
}

}  // namespace
