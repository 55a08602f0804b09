// Applying the chosen levels: plan and single-algorithm lists, typed members, the common block
// with its published parameters, the list members, the fixed parameters, the capture interval,
// the exposure compensation and the capture hooks' counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "DizPreviewDecisionTables.h"
#include "TreeRig.h"
#include "dizandroid/PropertyTable.h"

namespace {

const std::vector<AlgoType> kAlgos = {DIZ_ALGO_MFNR, DIZ_ALGO_RECTIFY, DIZ_ALGO_WATERMARK, DIZ_ALGO_UPSCALE};

int count(const decisionResult_info_t& r, const std::string& key) {
    int n = 0;
    for (const params_key_value_t& kv : r.resultVector) n += kv.key == key;
    return n;
}

std::string first(const decisionResult_info_t& r, const std::string& key) {
    for (const params_key_value_t& kv : r.resultVector)
        if (kv.key == key) return kv.value;
    return "";
}

class TreeApply : public ::testing::Test {
protected:
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        rig = std::make_unique<TreeRig>("params_apply.json", "config_apply.json");
        rig->init(android::DIZ_CAPMODE_REAR_NORMAL, kAlgos);
        rig->input.mPhysicCameraId = 2;
        rig->input.mTotalMemory = 12LL << 30;
    }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
    FrameMeta scene(int ec, int intent = 1) {
        FrameMeta m = defaultScene();
        m.tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {ec}).tag(ANDROID_CONTROL_CAPTURE_INTENT, {intent});
        return m;
    }
    std::unique_ptr<TreeRig> rig;
};

TEST_F(TreeApply, LevelsIntoMembersAndParameters) {
    LogMasksOn masks;
    LogCapture cap;
    rig->input.mCameraId = 3;  // the input variable "cameraId"
    g_debugPreviewDecisionJsonTreeMode = 1;
    const decisionResult_info_t& r = rig->frame(scene(6), {{"plan", "1"}, {"wm", "1"}});
    g_debugPreviewDecisionJsonTreeMode = 0;
    EXPECT_EQ(r.mDizAlgoFlag, (std::vector<std::string>{"diz_algo_mfnr", "diz_algo_rectify", "diz_algo_watermark",
                                                         "diz_algo_upscale"}));
    EXPECT_EQ(r.mDizBurstAlgoFlag,
              (std::vector<std::string>{"diz_algo_rectify", "diz_algo_watermark", "diz_algo_upscale"}));
    EXPECT_TRUE(r.mIsMfnrSelected);
    // The plan overrides only what it set; the node's own values stay.
    EXPECT_EQ(r.mDizDecisionFeatureType, 7);
    EXPECT_EQ(r.mDizDecisionSceneMode, 5);
    EXPECT_EQ(r.portraitHDRType, "hdr10");
    // Set by no level: the file's value; the plan did not set it, so the variable of that name is not read.
    EXPECT_EQ(r.mCameraId, 6);
    EXPECT_EQ(r.mPreCollectFrameCount, 4);  // from the first single-algorithm level, the second did not set it
    EXPECT_EQ(r.mMultiFrameCount, 3);
    // 0, -6, 8 with the compensation of 6.
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 4), (std::vector<int>{6, 0, 14, 0}));
    EXPECT_EQ(std::vector<int>(r.mRequestSensorModeList, r.mRequestSensorModeList + 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(r.mFlashTypeList[0], 3);
    // Common block members are published; the fixed parameters follow, appended.
    EXPECT_EQ(first(r, "previewdecision_ais_state"), "2.500000");
    EXPECT_EQ(DizPreviewDecisionTree::mCommonParam[kCpAisState], 2);
    EXPECT_EQ(count(r, "previewdecision_capture_interval"), 2);
    EXPECT_EQ(first(r, "previewdecision_capture_interval"), "800");
    EXPECT_EQ(first(r, "previewdecision_sensor_mode"), "2");
    EXPECT_EQ(first(r, "previewdecision_sensor_mode_list"), "-1,-1,2,-1,-1,-1,-1,-1");
    EXPECT_EQ(r.resultVector[r.resultVector.size() - 2].key, "previewdecision_trigger_night_se");
    // The fixed parameters close the list, in their order.
    const std::vector<std::string> fixed = {"previewdecision_capture_surface",
                                            "previewdecision_capture_interval",
                                            "previewdecision_sensor_mode",
                                            "camera_is_stable",
                                            "previewdecision_interpolate_frame_camera_mode",
                                            "algo_remapping_capture_mfnr_cnt",
                                            "algo_remapping_capture_turboraw_cnt",
                                            "algo_remapping_is_counter_reset",
                                            "previewdecision_thermal_algo_mask",
                                            "previewdecision_recording_capture",
                                            "previewdecision_sensor_mode_list",
                                            "previewdecision_trigger_night_se",
                                            "previewdecision_exposure_time_from_app"};
    ASSERT_GE(r.resultVector.size(), fixed.size());
    std::vector<std::string> tail;
    for (size_t i = r.resultVector.size() - fixed.size(); i < r.resultVector.size(); ++i) tail.push_back(r.resultVector[i].key);
    EXPECT_EQ(tail, fixed);
    // A text naming no variable leaves the number member alone.
    EXPECT_EQ(r.mNightTotalExpTime, 0);
    bool line = false;
    const std::vector<LogLine> lines = cap.take();
    for (const LogLine& l : lines)
        line = line || l.text.find("param:mNightTotalExpTime names no variable (noSuchVariable)") != std::string::npos;
    EXPECT_TRUE(line);
    // Debug mode 1: each algorithm added, the static exposure entries, a number that lands nowhere.
    for (const char* text : {"multi algo size:1 add flag: [ diz_algo_mfnr ]", "multi algo size:2 add flag: [ diz_algo_rectify ]",
                             "single algo size:3, flag: [ diz_algo_watermark ]", "single algo size:4, flag: [ diz_algo_upscale ]",
                             "[index:0, isEnable: 0, inputIntEv:0, inputStringEv:, outputEv: 0]",
                             "[index:1, isEnable: 0, inputIntEv:-6, inputStringEv:, outputEv: -6]",
                             "[index:2, isEnable: 0, inputIntEv:8, inputStringEv:, outputEv: 8]",
                             "param is not exist in decisionInput_info_t:isECEnable or ResultParam:isECEnable"})
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    // Numbers stored in a member (sceneMode, featureType, cameraId, multiFrameCnt) are not reported.
    EXPECT_EQ(linesAt(lines, "INFO", "param is not exist in decisionInput_info_t:", false), 1u);
    // The walk: each plan list, each plan with its condition, the test-assist lists at the end.
    const std::pair<std::string, size_t> walk[] = {
        {"outIndex: [1-1]", 2},
        // Nodes without a condition of their own hold: the algorithm node (kind 2), the parameter node (3).
        {"[pass] |__m, true<null>", 1},
        {"[pass] |___p, true<null>", 1},
        {"|__[pass], innIndex: [1-1], path: true<paramsHolder->plan->0->int32-I32:1==1>", 1},
        {"|__[fail], innIndex: [1-3], path: false<paramsHolder->frames->0->int32-I32:0==1>", 1},
        {"|__[fail], innIndex: [2-3], path: false<paramsHolder->frames->0->int32-I32:0>=2>", 1},
        {"|__[fail], innIndex: [3-3], path: false<paramsHolder->frames->0->int32-I32:0>=2>", 1},
        {"condition exp: true<paramsHolder->plan->0->int32-I32:1==1>", 1},
        {"condition exp: false<paramsHolder->frames->0->int32-I32:0>=2>", 2},
        {"condition exp: true<paramsHolder->wm->0->int32-I32:1==1>", 1},
        {"[allAlgoListTestAssist]: [0/4] algo is diz_algo_mfnr", 1},
        {"[allAlgoListTestAssist]: [3/4] algo is diz_algo_upscale", 1},
        {"[burstAlgoListTestAssist]: [0/3] algo is diz_algo_rectify", 1},
        {"[burstAlgoListTestAssist]: [2/3] algo is diz_algo_upscale", 1},
        {"current decision requestSensorModeList:[1, 2, 0, 0, 0, 0, 0, 0, 0, 0]", 1},
        {"totalevval,gloableEvVal,touchEvVal: [6 0 6], active: [0 1], touchValue:0", 1},
        // The frame's parameters: a miss, nothing computed, read from the holder and kept.
        {"plan not found in complex parameter table, parsing operation not required", 1},
        {"wm not found in complex parameter table, parsing operation not required", 1},
        {"ret: 0, [key: plan, type: I32]", 1},
        {"ret: 0, [key: frames, type: I32]", 1},
        {"ret: 1, [key: frames, type: I32]", 2},
        {"get [name: paramsHolder->plan->0->int32, resData: 1, dataType: int32, source from paramsHolder] true", 1},
        {"get [name: paramsHolder->frames->0->int32, resData: 0, dataType: int32, source from paramsHolder] true", 3},
    };
    for (const auto& [text, n] : walk) EXPECT_EQ(linesAt(lines, "INFO", text), n) << text;
    // The frame's variable dumps, before and after, one line per table.
    for (const char* title : {"handlerPreviewMetaArrived begin", "before clear variables flag", "handlerPreviewMetaArrived end"}) {
        for (const char* table : {" [boolVar]: ", " [int32Val]: ", " [int64Var]: ", " [floatVar]: ", " [doubleVar]: ",
                                  " [stringVar]: "}) {
            size_t n = 0;
            for (const std::string& b : bodiesAt(lines, "INFO")) n += b.rfind(std::string(title) + table, 0) == 0;
            EXPECT_EQ(n, 1u) << title << table;
        }
    }
    // The computed variables once their flags were cleared: each with flag 0 and its function.
    size_t computed = 0;
    for (const LogLine& l : lines) {
        const size_t body = l.text.find("()  after clear variables flag [complexParams]: ");
        computed += l.text.rfind("[INFO]", 0) == 0 && body != std::string::npos &&
                    l.text.find("remosaicMFNRDrcThresh|0:DizPreviewDecisionTree::isRemosaicMFNR, ", body) != std::string::npos;
    }
    EXPECT_EQ(computed, 1u);
    // The first frame has no gyro history position yet.
    EXPECT_EQ(linesAt(lines, "WARN", "unsupported type from gyroValuesIndex, please check!!!"), 1u);
    // Only the algorithm list of a level becomes booleans; its other integer arrays are no algorithms.
    EXPECT_EQ(linesAt(lines, "ERROR", "enumInt:", false), 0u);
    // The test-assist records: the result's fields in their order, the EV list as applied above.
    char text[1024];
    std::snprintf(text, sizeof text,
                  "[CameraTestAssist] sceneMode: %d, featureType: %d, bracketMode: %d, multiFrameCnt: %d, MFSRFrameCount:%d, "
                  "metaIndex: %d, thumbnailIndex: %d, brightenFrameIndex: %d, hdrExtendtionType: %d, "
                  "supportCaptureZoomFeature: %d, captureNoNeedMatchMeta: %d, nightTotalExpTime: %d, "
                  "turboFusionNightTotalExpTime: %d, preCollectFrameCount: %d, aiShutterEnable: %d, "
                  "highDynamicRangeScene: %d, isNeedFlash: %d, portraitHDRType: %s, superNightScene: %d, "
                  "superNightHdr: %d, superNightBlurless: %d, superNightMode: %d, superNightSuperPhoto: %d, "
                  "turboRwScene: %d, turboRawShutterWaitTime: %d, brackeMode: %d, decisionSceneMode: %d bokehDecision: %d, ",
                  5, 7, r.mDizBracketMode, 3, r.mMFSRFrameCount, r.mMetaIndex, r.mThumbnailIndex, r.mBrightenFrameIndex,
                  r.mHdrExtendtionType, r.mSupportCaptureZoomFeature, r.mCaptureNoNeedMatchMeta, 0,
                  r.mTurboFusionNightTotalExpTime, r.mPreCollectFrameCount, r.mAiShutterEnable, r.mHighDynamicRangeScene,
                  r.mIsNeedFlash, "hdr10", r.mSuperNightScene, r.superNightHdr, r.superNightBlurless, r.superNightMode,
                  r.superNightSuperPhoto, r.mTurboRwScene, r.mTurboRawShutterWaitTime, r.brackeMode, r.decisionSceneMode,
                  r.bokehDecision);
    EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    const int32_t* fl = r.mRequestFormatList;
    std::snprintf(text, sizeof text,
                  "[CameraTestAssist array] masterPipeline: %d sensorMask: [%d, %d, %d], aeEVList:[6, 0, 14, 0, 0, 0, 0, "
                  "0, 0, 0], captureETList: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0], requestMixedFormat: %d, requestFormat: %d, "
                  "formatlist:[%d, %d, %d, %d, %d, %d, %d, %d, %d, %d]",
                  r.mMasterPipeline, r.mSensorMask[0], r.mSensorMask[1], r.mSensorMask[2], r.mRequestMixedFormat ? 1 : 0,
                  r.mRequestFormat, fl[0], fl[1], fl[2], fl[3], fl[4], fl[5], fl[6], fl[7], fl[8], fl[9]);
    EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    const CommonParam& c = DizPreviewDecisionTree::mCommonParam;
    std::snprintf(text, sizeof text,
                  "[CameraTestAssist remapping] isRemapped: %d isCounterRest: %d, remapCause: %d, originalType: %d, "
                  "remapType:%d, burstCaptureCnt: %d, captureMFNRCnt: %d, isHdrFusion:%d, motionScene:%d, "
                  "thermalLevel: -1, isPortraitFallback: %d, isPortraitPreFallback:%d",
                  c[kCpIsRemapped], c[kCpTurboRawCntCounterReset], c[kCpRemapCause], c[kCpOriginalType], c[kCpRemapType],
                  c[kCpCaptureTurboRawCnt], c[kCpCaptureMFNRCnt], c[kCpIsHdrFusion], c[kCpMotionScene],
                  c[kCpIsPortraitFallback], c[kCpIsPortraitPreFallback]);
    EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    EXPECT_GE(linesAt(lines, "INFO",
                      "get " + std::to_string(ANDROID_CONTROL_CAPTURE_INTENT) + " from camera_metadata_tag successfully"),
              1u);
}

// An override level that sets a name to its default hands it to the variable of that name;
// without one the name is skipped. Its texts equal to their default are skipped too, and a name
// that lands nowhere is reported under its routed member name: a number in debug mode 1 only, a
// text always; the skipped default text is reported in debug mode 1 only.
TEST_F(TreeApply, OverrideValuesThatLandNowhere) {
    decisionResult_info_t& r = rig->frame(scene(0), {{"plan", "1"}});
    ASSERT_EQ(r.mDizDecisionFeatureType, 7);
    MultiAlgoLevel override;
    override.strResultMap["unknownText"] = {"x", {}};
    override.strResultMap["flashTypeList"] = {"x", {}};
    override.intResultMap["flashTypeList"] = {3, {}};
    ParamKeyVec keys;
    keys.intKeyVec = {"featureType", "flashTypeList"};
    keys.strKeyVec = {"portraitHDRType", "unknownText", "flashTypeList"};
    override.keys = &keys;
    std::vector<MultiAlgoLevel*>& chosen = rig->decision->mAllDecisionResult.multiAlgoLevelList;
    ASSERT_EQ(chosen.size(), 2u);
    chosen.push_back(&override);
    DizPreviewDecisionTree::clearAllValueInKeyValuePairTable();  // no variable of either name
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        LogMasksOn masks;
        LogCapture cap;
        g_debugPreviewDecisionJsonTreeMode = mode;
        rig->decision->updateParamByDecisionResult(rig->input, r, nullptr);
        g_debugPreviewDecisionJsonTreeMode = 0;
        // The plan's values stay.
        EXPECT_EQ(r.mDizDecisionFeatureType, 7);
        EXPECT_EQ(r.portraitHDRType, "hdr10");
        const std::vector<LogLine> lines = cap.take();
        const size_t debugOnly = mode == 1 ? 1u : 0u;
        EXPECT_EQ(linesAt(lines, "ERROR", "param:featureType have no value, no need to update"), 1u);
        EXPECT_EQ(linesAt(lines, "WARN", "param:portraitHDRType have no value, no need to update"), debugOnly);
        EXPECT_EQ(linesAt(lines, "ERROR",
                          "param is not exist in decisionInput_info_t:unknownText or ResultParam:unknownText"),
                  1u);
        EXPECT_EQ(linesAt(lines, "ERROR",
                          "param is not exist in decisionInput_info_t:mFlashTypeList or ResultParam:flashTypeList"),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "param is not exist in decisionInput_info_t:mFlashTypeList or ResultParam:flashTypeList"),
                  debugOnly);
    }
    chosen.pop_back();
}

// Applies the frame's chosen levels again with one more override level of the kind, which sets
// name to value, and no variables at all; gives the lines logged.
template <class Level>
std::vector<LogLine> applyWithOverride(TreeRig& rig, std::vector<Level*>& chosen, const std::string& name, int value) {
    Level extra;
    extra.intResultMap[name] = {value, {}};
    ParamKeyVec keys;
    keys.intKeyVec = {name};
    extra.keys = &keys;
    chosen.push_back(&extra);
    DizPreviewDecisionTree::clearAllValueInKeyValuePairTable();
    LogMasksOn masks;
    LogCapture cap;
    rig.decision->updateParamByDecisionResult(rig.input, rig.result, nullptr);
    chosen.pop_back();
    return cap.take();
}

// The same rule for the integers of the other two kinds: an override level setting its kind's
// default, with no variable of the name, leaves the earlier level's value.
TEST_F(TreeApply, OverrideOfADefaultKeepsTheEarlierValueInEachKind) {
    decisionResult_info_t& r = rig->frame(scene(0), {{"plan", "1"}, {"wm", "1"}});
    ASSERT_EQ(r.mMultiFrameCount, 3);
    ASSERT_EQ(r.mPreCollectFrameCount, 4);
    AllDecisionResult& chosen = rig->decision->mAllDecisionResult;
    std::vector<LogLine> lines = applyWithOverride(*rig, chosen.algoParamsLevelList, "multiFrameCnt", 1);
    EXPECT_EQ(r.mMultiFrameCount, 3);
    EXPECT_EQ(linesAt(lines, "ERROR", "param:multiFrameCnt have no value, no need to update"), 1u);
    lines = applyWithOverride(*rig, chosen.singleAlgoLevelList, "preCollectFrameCnt", 0);
    EXPECT_EQ(r.mPreCollectFrameCount, 4);
    EXPECT_EQ(linesAt(lines, "ERROR", "param:preCollectFrameCnt have no value, no need to update"), 1u);
}

TEST_F(TreeApply, WithoutPlanAndSecondSingleOnly) {
    const decisionResult_info_t& r = rig->frame(scene(0));
    EXPECT_EQ(r.mDizAlgoFlag, (std::vector<std::string>{"diz_algo_mfnr", "diz_algo_upscale"}));
    EXPECT_EQ(r.mDizDecisionFeatureType, 1);
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{0, -6, 8}));
    // The second single-algorithm level alone is the base: it writes what it holds, the default.
    EXPECT_EQ(r.mPreCollectFrameCount, 0);
}

TEST_F(TreeApply, ExposureListsFrameByFrame) {
    DIZJsonParser::setJsonInts("EXPOSURE_LIMIT", {1, -12, 12}, "IMX766");
    // Frames in order: a still-capture frame keeps the compensation of the last preview frame;
    // "frames" picks the plans of the algorithm-parameter node over its list 0, -6, 8.
    struct Frame {
        const char* what;
        int ec, intent;
        const char* frames;  // nullptr: no plan holds
        int count;
        std::vector<int> evs;  // the first three entries
    } steps[] = {
        {"preview, clamped", 6, 1, nullptr, 3, {6, 0, 12}},
        {"still capture", -12, 2, nullptr, 3, {6, 0, 12}},
        {"preview", -12, 1, nullptr, 3, {-12, -12, -4}},
        {"video snapshot: any intent but preview keeps it", 6, 4, nullptr, 3, {-12, -12, -4}},
        {"a one-frame list: entry 0 compensated", 6, 1, "1", 1, {2, -6, 8}},
        {"second and third plans hold: the second wins", 6, 1, "2", 2, {4, 10, 8}},
    };
    for (const Frame& f : steps) {
        std::map<std::string, std::string> params;
        if (f.frames != nullptr) params["frames"] = f.frames;
        const decisionResult_info_t& r = rig->frame(scene(f.ec, f.intent), params);
        EXPECT_EQ(r.mMultiFrameCount, f.count) << f.what;
        EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), f.evs) << f.what;
    }
}

TEST_F(TreeApply, OnlyALimitSwitchOfExactlyOneClamps) {
    // 0, -6, 8 with the compensation of 6 against the limits -12 and 12.
    for (const auto& [enable, third] : {std::pair<int, int>{0, 14}, {1, 12}, {2, 14}, {-1, 14}}) {
        DIZJsonParser::setJsonInts("EXPOSURE_LIMIT", {enable, -12, 12}, "IMX766");
        const decisionResult_info_t& r = rig->frame(scene(6));
        EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{6, 0, third})) << enable;
    }
    // A limit entry with the switch alone keeps the bounds -42 and 18.
    DIZJsonParser::setJsonInts("EXPOSURE_LIMIT", {1}, "IMX766");
    const decisionResult_info_t& r = rig->frame(scene(12));
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{12, 6, 18}));
    android::setEvAdjustmentOffset(-20.0f);  // the host's -24 moved to -44
    const decisionResult_info_t& low = rig->frame(scene(-24));
    android::setEvAdjustmentOffset(0.0f);
    EXPECT_EQ(std::vector<int>(low.mCaptureEVList, low.mCaptureEVList + 3), (std::vector<int>{-42, -42, -36}));
    // Only the first three values of a longer entry are read.
    DIZJsonParser::setJsonInts("EXPOSURE_LIMIT", {1, -12, 12, 0, 0, 0, 0, 0}, "IMX766");
    const decisionResult_info_t& longer = rig->frame(scene(6));
    EXPECT_EQ(std::vector<int>(longer.mCaptureEVList, longer.mCaptureEVList + 3), (std::vector<int>{6, 0, 12}));
}

// Exposure compensation needs a chosen algorithm-parameter level that holds "isECEnable".
TEST_F(TreeApply, CompensationWithoutItsLevelOrSwitch) {
    decisionResult_info_t& r = rig->frame(scene(6));
    ASSERT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{6, 0, 14}));
    LogMasksOn masks;
    LogCapture cap;
    std::vector<AlgoParamsLevel*>& chosen = rig->decision->mAllDecisionResult.algoParamsLevelList;
    const std::vector<AlgoParamsLevel*> kept = chosen;
    chosen.clear();
    rig->decision->handleExposureCompenstation(r, nullptr);
    AlgoParamsLevel bare;
    bare.intResultMap.clear();
    chosen.push_back(&bare);
    rig->decision->handleExposureCompenstation(r, nullptr);
    chosen = kept;
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{6, 0, 14}));
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "no algoParam level results, please checkout decision json"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "get isECEnable failed!! please checkout isECEnable init process"), 1u);
}

TEST_F(TreeApply, CaptureIntervalByThermalLevel) {
    // Three frames of 18 MiB each, 8 continuous captures, a third of 12 GiB (4096 MiB) to spend
    // above the HAL's and the cache's memory and 500 MiB. No HAL memory reported: room for the
    // shortest interval, the thermal floor decides.
    struct Case {
        const char* thermal;         // null: not reported
        long long halMiB, cacheMiB;  // -1: not reported
        const char* interval;
        int step;  // the step the memory walk stops at; 1200 when it does not run
    };
    const Case cases[] = {
        {"-1", -1, -1, "500", 400}, {nullptr, -1, -1, "500", 400}, {"9", -1, -1, "800", 400}, {"10", -1, -1, "800", 400}, {"11", -1, -1, "1200", 400},
        {"12", -1, -1, "1200", 400}, {"8", -1, -1, "500", 400}, {"13", -1, -1, "500", 400},
        // 36 MiB left: not even one frame.
        {"-1", 3560, -1, "9999", 1200},
        {"12", 3560, -1, "9999", 1200},
        // 96 MiB: one frame fits (1200), two do not (1100); so with exactly 54 MiB.
        {"-1", 3500, -1, "1200", 1100},
        {"-1", 3542, -1, "1200", 1100},
        // 136 MiB: two frames fit (1100), three do not (1000).
        {"-1", 3460, -1, "1200", 1000},
        // 196 MiB: three frames fit (1000, 900), four do not (800).
        {"-1", 3400, -1, "800", 800},
        {"-1", 3300, 100, "800", 800},
        {"11", 3400, -1, "1200", 800},
        // 300 MiB: five frames fit (600), six do not (500).
        {"-1", 3296, -1, "500", 500},
        // 260 MiB: four frames fit (800, 700), five do not (600).
        {"-1", 3336, -1, "800", 600},
    };
    LogMasksOn masks;
    LogCapture cap;
    for (const Case& c : cases) {
        std::map<std::string, std::string> params;
        if (c.thermal != nullptr) params["thermal_level"] = c.thermal;
        if (c.halMiB >= 0) params["runtime_hal_memory_size"] = std::to_string(c.halMiB << 20);
        if (c.cacheMiB >= 0) params["diz_cache_memory"] = std::to_string(c.cacheMiB << 20);
        g_debugPreviewDecisionJsonTreeMode = 1;
        cap.take();
        const decisionResult_info_t& r = rig->frame(scene(0), params);
        g_debugPreviewDecisionJsonTreeMode = 0;
        ASSERT_EQ(r.mMultiFrameCount, 3);
        ASSERT_EQ(r.mMFSRFrameCount, 0);
        ASSERT_NE(r.mRequestFormat, 32);
        EXPECT_EQ(resultParam(r, "previewdecision_capture_interval"), c.interval) << (c.thermal ? c.thermal : "-") << " " << c.halMiB;
        // Unreported HAL memory counts as -2^31 bytes, an unreported thermal level as -1.
        const std::string line = "runtimeMemsize:" + std::to_string(c.halMiB >= 0 ? c.halMiB : -2048) +
                                 " MB, thermalLevel:" + (c.thermal ? c.thermal : "-1") + ", dizCacheMem:" +
                                 std::to_string(c.cacheMiB >= 0 ? c.cacheMiB : 0) +
                                 " MB, requiredMem:54 MBdecisionByMem:" + std::to_string(c.step) +
                                 ", captureInterval:" + c.interval;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "INFO", "reach the peek of memory"), std::string(c.interval) == "9999" ? 1u : 0u) << line;
    }
    // RAW frames of format 32 take 24 MiB: three fit in 196 MiB at 1100, not at 1000.
    android::DIZParamsHolder holder;
    holder.setValue("thermal_level", "-1");
    holder.setValue("runtime_hal_memory_size", std::to_string(3400LL << 20));
    android::decisionInput_info_t in = rig->input;
    in.mParamsHolder = &holder;
    decisionResult_info_t raw;
    raw.mMultiFrameCount = 3;
    raw.mRequestFormat = 32;
    g_debugPreviewDecisionJsonTreeMode = 1;
    cap.take();
    rig->decision->captureIntervalDecision(raw, nullptr, in);
    g_debugPreviewDecisionJsonTreeMode = 0;
    EXPECT_EQ(DizPreviewDecisionTree::mCommonParam[kCpCaptureInterval], 1200);
    EXPECT_EQ(linesAt(cap.take(), "INFO",
                      "runtimeMemsize:3400 MB, thermalLevel:-1, dizCacheMem:0 MB, requiredMem:72 MBdecisionByMem:1000, "
                      "captureInterval:1200"),
              1u);
}

// The continuous captures come from the property when property reading is on: 4 captures of
// three 18 MiB frames fit down to the shortest step in 196 MiB, where 8 stop at 800.
TEST_F(TreeApply, CaptureIntervalWithTheContinuousCaptureProperty) {
    const std::map<std::string, std::string> params = {{"thermal_level", "-1"},
                                                       {"runtime_hal_memory_size", std::to_string(3400LL << 20)}};
    dizandroid::setProperty("persist.camera.continuous.capture", "4");
    g_PropEnableFlag = false;
    EXPECT_EQ(resultParam(rig->frame(scene(0), params), "previewdecision_capture_interval"), "800");
    g_PropEnableFlag = true;
    EXPECT_EQ(resultParam(rig->frame(scene(0), params), "previewdecision_capture_interval"), "500");
    // 13 captures of 54 MiB: 1000 wants three frames, 900 four, 800 five, 700 six. A count of
    // -1199 wants one frame at 1200 and a negative count below: room for one walks to 400.
    LogMasksOn masks;
    LogCapture cap;
    for (const auto& [continuous, halMiB, step, interval] :
         {std::tuple<const char*, int, int, const char*>{"13", 3396, 900, "1200"},
          {"13", 3296, 700, "800"},
          {"-1199", 3500, 400, "500"}}) {
        dizandroid::setProperty("persist.camera.continuous.capture", continuous);
        g_debugPreviewDecisionJsonTreeMode = 1;
        cap.take();
        const decisionResult_info_t& r =
            rig->frame(scene(0), {{"thermal_level", "-1"}, {"runtime_hal_memory_size", std::to_string(int64_t(halMiB) << 20)}});
        g_debugPreviewDecisionJsonTreeMode = 0;
        EXPECT_EQ(resultParam(r, "previewdecision_capture_interval"), interval) << halMiB;
        const std::string line = "runtimeMemsize:" + std::to_string(halMiB) +
                                 " MB, thermalLevel:-1, dizCacheMem:0 MB, requiredMem:54 MBdecisionByMem:" +
                                 std::to_string(step) + ", captureInterval:" + interval;
        EXPECT_EQ(linesAt(cap.take(), "INFO", line), 1u) << line;
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

TEST_F(TreeApply, PhysicalCameraOutsideTheTableKeepsNoSensorMode) {
    rig->input.mPhysicCameraId = 9;
    const decisionResult_info_t& r = rig->frame(scene(0));
    EXPECT_EQ(count(r, "previewdecision_sensor_mode_list"), 0);
}

TEST_F(TreeApply, CaptureHooksFeedTheNextFrame) {
    // Hooks in order, each followed by a frame: the burst counts published as parameters and the
    // captures in flight per algorithm (turbo HDR, MFNR), which never go below 0. A capture start
    // logs its counter and quick-shot lines between "E" and "X" and keeps whether it is deferred.
    enum Hook { Before, Refs, After };
    struct Step {
        const char* what;
        Hook hook;
        std::map<std::string, std::string> params;
        std::vector<AlgoType> algos;  // of the request that finished
        const char *turboRaw, *mfnr;
        int turboInFlight, mfnrInFlight;
        std::vector<std::string> lines = {};  // a capture start's info lines
        bool deferred = false;                // a capture start's deferred-job flag
    } steps[] = {
        {"turbo raw", Before, {{"capture_feature_type", "48"}}, {}, "1", "0", 0, 0,
         {"E", "sTurboRawBurstCaptureNums++: 1", "featureType[48], isQuickShot[0], mQuickShotNumWithFullQBC: 0", "X"}},
        {"turbo raw", Before, {{"capture_feature_type", "48"}}, {}, "2", "0", 0, 0,
         {"E", "sTurboRawBurstCaptureNums++: 2", "featureType[48], isQuickShot[0], mQuickShotNumWithFullQBC: 0", "X"}},
        {"MFNR", Before, {{"capture_feature_type", "3"}}, {}, "2", "1", 0, 0,
         {"E", "sMFNRBurstCaptureNums++: 1", "featureType[3], isQuickShot[0], mQuickShotNumWithFullQBC: 0", "X"}},
        {"a deferred job counts no turbo raw", Before, {{"capture_job_type", "1"}, {"capture_feature_type", "48"}}, {},
         "2", "1", 0, 0, {"E", "featureType[48], isQuickShot[0], mQuickShotNumWithFullQBC: 0", "X"}, true},
        {"both in flight", Refs, {{"capture_algo_list", "[diz_algo_turbo_hdr, diz_algo_mfnr]"}}, {}, "2", "1", 1, 1},
        {"turbo HDR done", After, {{"decision_ptr", "1"}, {"diz_cache_memory", "1"}}, {DIZ_ALGO_TURBO_HDR}, "2", "1", 0, 1},
        {"both done: turbo HDR stays at 0", After, {{"decision_ptr", "1"}, {"diz_cache_memory", "1"}},
         {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MFNR}, "2", "1", 0, 0},
        {"both in flight again", Refs, {{"capture_algo_list", "[diz_algo_turbo_hdr, diz_algo_mfnr]"}}, {}, "2", "1", 1, 1},
        {"nothing cached any more: every count cleared", After, {{"decision_ptr", "1"}}, {}, "2", "1", 0, 0},
        {"MFNR again", Before, {{"capture_feature_type", "3"}}, {}, "2", "2", 0, 0,
         {"E", "sMFNRBurstCaptureNums++: 2", "featureType[3], isQuickShot[0], mQuickShotNumWithFullQBC: 0", "X"}},
        {"turbo raw ends the MFNR run", Before, {{"capture_feature_type", "73"}}, {}, "3", "0", 0, 0,
         {"E", "sTurboRawBurstCaptureNums++: 3", "featureType[73], isQuickShot[0], mQuickShotNumWithFullQBC: 0", "X"}},
        {"a quick turbo raw shot", Before, {{"capture_feature_type", "73"}, {"is_capture_quick_shot", "1"}}, {}, "4", "0", 0,
         0, {"E", "sTurboRawBurstCaptureNums++: 4", "featureType[73], isQuickShot[1], mQuickShotNumWithFullQBC: 1", "X"}},
    };
    for (const Step& s : steps) {
        android::DIZParamsHolder p;
        for (const auto& kv : s.params) p.setValue(kv.first, kv.second);
        android::AlgoProcessData request;
        request.enabledAlgoList = s.algos;
        request.pParamsHolder = &p;
        if (s.hook == Before) {
            LogMasksOn masks;
            LogCapture cap;
            EXPECT_EQ(rig->decision->beforeCapture(&p), -1) << s.what;
            EXPECT_EQ(bodiesAt(cap.take(), "INFO"), s.lines) << s.what;
            EXPECT_EQ(rig->decision->mIsDeferJob.load(), s.deferred) << s.what;
        }
        if (s.hook == Refs) rig->decision->updateAlgoRefs(&p);
        if (s.hook == After) EXPECT_EQ(rig->decision->afterProcess(&request), 0) << s.what;
        request.pParamsHolder = nullptr;
        decisionResult_info_t& r = rig->frame(scene(0));
        EXPECT_EQ(first(r, "algo_remapping_capture_turboraw_cnt"), s.turboRaw) << s.what;
        EXPECT_EQ(first(r, "algo_remapping_capture_mfnr_cnt"), s.mfnr) << s.what;
        EXPECT_EQ(r.mCaptureTurboRawCnt(), s.turboInFlight) << s.what;
        EXPECT_EQ(r.mCaptureMFNRCnt(), s.mfnrInFlight) << s.what;
    }
    bool stable = false;
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>("isStable", stable));
}

// A capture right after init counts by the capture mode that init set, not by the last frame's;
// after a frame, by that frame's.
TEST_F(TreeApply, BeforeCaptureRightAfterInitCountsByItsMode) {
    const std::pair<android::DIZCapMode, int> rows[] = {
        {static_cast<android::DIZCapMode>(7), 0}, {static_cast<android::DIZCapMode>(2), 1},
        {static_cast<android::DIZCapMode>(5), 0}, {static_cast<android::DIZCapMode>(4), 1}};
    for (const auto& [mode, burst] : rows) {
        rig->frame(scene(0));  // the last frame ran in the rear normal mode (0)
        rig->init(mode, kAlgos);
        DizPreviewDecisionTree::mBurstCaptureNums.store(0);
        android::DIZParamsHolder p;
        p.setValue("capture_feature_type", "0");
        EXPECT_EQ(rig->decision->beforeCapture(&p), -1);
        EXPECT_EQ(DizPreviewDecisionTree::mBurstCaptureNums.load(), burst) << "mode " << static_cast<int>(mode);
        rig->init(android::DIZ_CAPMODE_REAR_NORMAL, kAlgos);
    }
    // After a frame the capture counts by that frame's mode.
    rig->init(static_cast<android::DIZCapMode>(7), kAlgos);
    DizPreviewDecisionTree::mInt32Var.set("captureMode", 0, 1);
    rig->frame(scene(0));
    DizPreviewDecisionTree::mBurstCaptureNums.store(0);
    android::DIZParamsHolder p;
    p.setValue("capture_feature_type", "0");
    EXPECT_EQ(rig->decision->beforeCapture(&p), -1);
    EXPECT_EQ(DizPreviewDecisionTree::mBurstCaptureNums.load(), 1);
    {
        // Without the feature type: 0, as the quick-shot line shows.
        LogMasksOn masks;
        LogCapture cap;
        android::DIZParamsHolder none;
        EXPECT_EQ(rig->decision->beforeCapture(&none), -1);
        EXPECT_EQ(linesAt(cap.take(), "INFO", "featureType[0], isQuickShot[0], mQuickShotNumWithFullQBC: 0"), 1u);
    }
    rig->init(android::DIZ_CAPMODE_REAR_NORMAL, kAlgos);
    DizPreviewDecisionTree::mBurstCaptureNums.store(0);
}

// The raw-max captures cached: counted before a capture of feature type 60 that is not deferred,
// taken back after its processing, all dropped once nothing is cached.
TEST_F(TreeApply, RawMaxCapturesCachedUntilProcessed) {
    enum Hook { Before, After };
    struct Step {
        const char* what;
        Hook hook;
        std::map<std::string, std::string> params;
        int cached;
    } steps[] = {
        {"counted", Before, {{"capture_feature_type", "60"}}, 1},
        {"counted again", Before, {{"capture_feature_type", "60"}}, 2},
        {"a deferred job is not counted", Before, {{"capture_feature_type", "60"}, {"capture_job_type", "1"}}, 2},
        {"another feature type", Before, {{"capture_feature_type", "56"}}, 2},
        {"processed", After, {{"decision_ptr", "1"}, {"capture_feature_type", "60"}, {"diz_cache_memory", "1"}}, 1},
        {"a deferred job's processing takes none back", After,
         {{"decision_ptr", "1"}, {"capture_feature_type", "60"}, {"capture_job_type", "1"}, {"diz_cache_memory", "1"}}, 1},
        {"no decision: nothing", After, {{"capture_feature_type", "60"}}, 1},
        {"counted", Before, {{"capture_feature_type", "60"}}, 2},
        {"nothing cached any more", After, {{"decision_ptr", "1"}, {"capture_feature_type", "3"}}, 0},
    };
    DizPreviewDecisionTree::mRawMaxMultiFrameCacheCaptureNums.store(0);
    for (const Step& s : steps) {
        android::DIZParamsHolder p;
        for (const auto& kv : s.params) p.setValue(kv.first, kv.second);
        android::AlgoProcessData request;
        request.pParamsHolder = &p;
        if (s.hook == Before) EXPECT_EQ(rig->decision->beforeCapture(&p), -1) << s.what;
        if (s.hook == After) EXPECT_EQ(rig->decision->afterProcess(&request), 0) << s.what;
        request.pParamsHolder = nullptr;
        EXPECT_EQ(DizPreviewDecisionTree::mRawMaxMultiFrameCacheCaptureNums.load(), s.cached) << s.what;
    }
    // While a capture is cached, the quick-shot rules forbid the next one. The hooks left debug
    // mode 2, which would report the memory on every frame.
    g_debugPreviewDecisionJsonTreeMode = 0;
    LogMasksOn masks;
    LogCapture cap;
    rig->input.mAvailableMemory = 8LL << 30;
    for (const int cached : {1, 0}) {
        DizPreviewDecisionTree::mRawMaxMultiFrameCacheCaptureNums.store(cached);
        decisionResult_info_t r;
        r.mDizDecisionFeatureType = 56;
        r.mRequestFormat = 35;
        r.mMultiFrameCount = 1;
        rig->decision->updateQuickShotParams(rig->input, r, nullptr);
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO", "Currently processing 50M, resulting in capture forbidden!"), cached ? 1u : 0u);
        // A forbidden capture reports the memory it was weighed against (8 GiB available).
        const std::string tail = ", isQS: 0, forceMFNR: 0, deferJobAmount:0, captureTimes: 0";
        size_t memory = 0;
        for (const LogLine& l : lines)
            memory += l.text.rfind("[DEBUG]", 0) == 0 && l.text.find("()  availMem: 8192, availMemTrig: ") != std::string::npos &&
                      l.text.size() > tail.size() && l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0;
        EXPECT_EQ(memory, cached ? 1u : 0u);
        EXPECT_EQ(resultParam(r, "previewdecision_capture_forbidden"), cached ? "true" : "false");
    }
    DizPreviewDecisionTree::mRawMaxMultiFrameCacheCaptureNums.store(0);
}

// Debug mode 1 reports each node's links as the configuration is read: index and mode, then
// the next and child nodes by id (-1 for none).
TEST(TreeNodesLinked, ReportedInDebugMode) {
    DIZJsonParser::clearJsonValues();
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 1;
    TreeRig rig("params_apply.json", "config_apply.json");
    g_debugPreviewDecisionJsonTreeMode = 0;
    const std::vector<LogLine> lines = cap.take();
    for (const char* text : {"previewDecisionType: 2, node Size: 4, [0: m, -1: null, 1: p]",
                             "previewDecisionType: 3, node Size: 4, [1: p, -1: null, -1: null]",
                             "previewDecisionType: 4, node Size: 4, [2: w1, 3: w2, -1: null]",
                             "previewDecisionType: 4, node Size: 4, [3: w2, -1: null, -1: null]"})
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    // Every look-up of the instance says so, with its address.
    EXPECT_GE(linesAt(lines, "INFO", "preview decision tree construct instance: ", false), 1u);
    // The three key indexes: one entry per result of a node or plan (levels by address).
    EXPECT_EQ(linesAt(lines, "INFO", "multiAlgoResMapIndex: size-2, [ptr:", false), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "algoParamResMapIndex: size-4, [ptr:", false), 1u);
    // w1 sets an integer besides its list, w2 only its list.
    const std::string w1 = ", (int: preCollectFrameCnt, ), (float: ), (str: ), (intArr: algoList, ), (floatArr: ), (strArr: )]";
    const std::string w2 = ", (int: ), (float: ), (str: ), (intArr: algoList, ), (floatArr: ), (strArr: )]";
    size_t indexes = 0;
    for (const LogLine& l : lines) {
        if (l.text.find("()  singleAlgoResMapIndex: size-2, [ptr:") == std::string::npos) continue;
        ++indexes;
        for (const std::string& entry : {w1, w2}) {
            size_t n = 0;
            for (size_t at = l.text.find(entry); at != std::string::npos; at = l.text.find(entry, at + 1)) ++n;
            EXPECT_EQ(n, 1u) << entry << " in " << l.text;
        }
    }
    EXPECT_EQ(indexes, 1u);
}

// Debug mode 4 times the configuration read: the whole and its four lists, and each element
// with its condition and its results.
TEST(TreeNodesLinked, ReadTimedInDebugModeFour) {
    DIZJsonParser::clearJsonValues();
    LogMasksOn masks;
    LogCapture cap;
    g_debugPreviewDecisionJsonTreeMode = 4;
    TreeRig rig("params_apply.json", "config_apply.json");
    g_debugPreviewDecisionJsonTreeMode = 0;
    int whole = 0;
    std::vector<std::string> elements;
    for (const std::string& message : bodiesAt(cap.take(), "INFO")) {
        const char* text = message.c_str();
        unsigned long long t[5] = {};
        size_t i = 0;
        int length = 0, end = 0;
        if (std::sscanf(text,
                        "[time stat]: %llu us, multiAlgo {prerequisites: %llu us, algo: %llu us, AlgoParams: %llu us}, "
                        "singleAlgo {singleAlgo: %llu us}%n",
                        &t[0], &t[1], &t[2], &t[3], &t[4], &end) == 5 &&
            text[end] == '\0') {
            ++whole;
            EXPECT_GE(t[0], t[1] + t[2] + t[3] + t[4]) << text;
        } else if (std::sscanf(text, "[i: %zu length: %d] [time stat]: %llu us, parseConditionJson: %llu us, "
                                     "parseResultJson: %llu us%n",
                               &i, &length, &t[0], &t[1], &t[2], &end) == 5 &&
                   text[end] == '\0') {
            elements.push_back(std::to_string(i) + "/" + std::to_string(length));
            EXPECT_GE(t[0], t[1] + t[2]) << text;
        }
    }
    EXPECT_EQ(whole, 1);
    // One node in each multi-algorithm list, two single-algorithm nodes.
    EXPECT_EQ(elements, (std::vector<std::string>{"0/1", "0/1", "0/2", "1/2"}));
}

// The request parameter key each result is published under, and a name without one.
TEST(TreeResultKeys, PublishedUnderTheirKeys) {
    const std::pair<const char*, const char*> rows[] = {
        {"multiFrameCnt", "previewdecision_multiframecnt"},
        {"thumbnailIndex", "previewdecision_thumbnail_index"},
        {"metaIndex", "previewdecision_meta_index"},
        {"superNightScene", "previewdecision_supernight_scene"},
        {"turboRawScene", "previewdecision_turboraw_scene"},
        {"mNightTotalExpTime", "previewdecision_night_total_exptime"},
        {"turboFusionNightTotalExpTime", "previewdecision_turbo_fusion_night_total_exptime"},
        {"sceneMode", "previewdecision_scene_mode"},
        {"featureType", "previewdecision_feature_type"},
        {"physicalCameraId", "previewdecision_physical_camera_id"},
        {"algoList", "previewdecision_algolist"},
        {"burstAlgoList", "previewdecision_burstalgolist"},
        {"captureEVList", "previewdecision_evlist"},
        {"bracketMode", "previewdecision_bracket_mode"},
        {"mfsrFrameCnt", "previewdecision_mfsr_frame_count"},
        {"preCollectFrameCnt", "previewdecision_precollect_frame_count"},
        {"supportCaptureZoomFeature", "previewdecision_zoom_feature"},
        {"mAiShutterEnable", "previewdecision_aishutter_enable"},
        {"aisState", "previewdecision_ais_state"},
        {"supportQuickJpeg", "previewdecision_quick_jpeg"},
        {"hdrExtendTionType", "previewdecision_specificprocessalgo"},
        {"turboShutterWaitTime", "previewdecision_turbo_fusion_night_shutter_wait_time"},
        {"captureInterval", "previewdecision_capture_interval"},
        {"isNeedFlash", "previewdecision_is_need_flash"},
        {"decisionCaptureIntent", "previewdecision_capture_intent"},
        {"isShowHDRIcon", "previewdecision_show_hdr_icon"},
        {"isRemapped", "algo_remapping_is_remapped"},
        {"turboRawCntCounterReset", "algo_remapping_is_counter_reset"},
        {"originalType", "algo_remapping_original_type"},
        {"remapType", "algo_remapping_remap_type"},
        {"remapCause", "algo_remapping_remap_cause"},
        {"isHdrFusion", "algo_remapping_is_hdr_fusion"},
        {"motionScene", "algo_remapping_motion_scene"},
        {"zslFrameCnt", "previewdecision_zsl_frame_cnt"},
        {"isPortraitFallback", "portrait_fallback_state"},
        {"isPortraitPreFallback", "portrait_pre_fallback_state"},
        // No row: the prefix and the name; the input variable's spelling is not the result's.
        {"physicCameraId", "previewdecision_physicCameraId"},
        {"thermalDisableMask", "previewdecision_thermalDisableMask"},
    };
    for (const auto& [name, key] : rows) {
        decisionResult_info_t r;
        DizPreviewDecisionTree::updateResVector(name, "1", r);
        DizPreviewDecisionTree::updateResVector(name, "2", r);
        ASSERT_EQ(r.resultVector.size(), 1u) << name;
        EXPECT_EQ(r.resultVector[0].key, key) << name;
        EXPECT_EQ(r.resultVector[0].value, "2") << name;
    }
}

// A name table holds exactly the rows, each name with its value.
template <typename Map, typename Value, size_t N>
void expectMapRows(const Map& map, const std::pair<const char*, Value> (&rows)[N]) {
    EXPECT_EQ(map.size(), N);
    for (const auto& [name, value] : rows) {
        const auto it = map.find(name);
        ASSERT_NE(it, map.end()) << name;
        EXPECT_EQ(it->second, value) << name;
    }
}

// Result names of the common result block, each at its position in the block; the members the
// results never name have no row.
TEST(TreeResultKeys, CommonBlockNamesToTheirPositions) {
    const std::pair<const char*, int32_t> rows[] = {
        {"isShowHDRIcon", 0},        {"decisionCaptureIntent", 1}, {"decisionCaptureSurface", 2},
        {"supportQuickJpeg", 3},     {"captureInterval", 4},       {"aisState", 5},
        {"remapType", 6},            {"originalType", 7},          {"isRemapped", 8},
        {"remapCause", 9},           {"captureTurboRawCnt", 10},   {"captureMFNRCnt", 11},
        {"turboRawCntCounterReset", 12}, {"motionScene", 13},      {"isHdrFusion", 14},
        {"sensorMode", 16},          {"thermalDisableMask", 18},   {"zslFrameCnt", 29},
        {"nightSeTrigger", 30},      {"isPortraitFallback", 32},   {"isPortraitPreFallback", 33},
    };
    const auto& map = dizpdtables::commonResultOffsetMap();
    expectMapRows(map, rows);
    for (const char* none : {"isStable", "cameraMode", "lastSensorMode", "isSwitchToMfnr"})
        EXPECT_EQ(map.count(none), 0u) << none;
}

// The common result block's members at their positions; the previous frame's switch to MFNR has
// a member of its own, beside the portrait fallback states.
TEST(TreeResultKeys, CommonBlockLayout) {
    constexpr std::pair<DizCommonSlot, int> rows[] = {
        {kCpIsShowHDRIcon, 0},      {kCpDecisionCaptureIntent, 1}, {kCpDecisionCaptureSurface, 2},
        {kCpSupportQuickJpeg, 3},   {kCpCaptureInterval, 4},       {kCpAisState, 5},
        {kCpRemapType, 6},          {kCpOriginalType, 7},          {kCpIsRemapped, 8},
        {kCpRemapCause, 9},         {kCpCaptureTurboRawCnt, 10},   {kCpCaptureMFNRCnt, 11},
        {kCpTurboRawCntCounterReset, 12}, {kCpMotionScene, 13},    {kCpIsHdrFusion, 14},
        {kCpIsStable, 15},          {kCpSensorMode, 16},           {kCpCameraMode, 17},
        {kCpThermalDisableMask, 18}, {kCpLastSensorMode, 21},      {kCpZslFrameCnt, 29},
        {kCpNightSeTrigger, 30},    {kCpIsSwitchToMfnr, 31},       {kCpIsPortraitFallback, 32},
        {kCpIsPortraitPreFallback, 33}, {kCpBlockSize, 34},
    };
    for (const auto& [slot, index] : rows) EXPECT_EQ(static_cast<int>(slot), index);
    CommonParam c;
    c.prevToMFNR() = 1;
    EXPECT_EQ(c.block[31], 1);
    EXPECT_EQ(c.block[32], 0);
    EXPECT_EQ(c.block[33], -1);
}

// The routing of result names to members, row by row.
TEST(TreeResultKeys, RoutingTableAsTranscribed) {
    const std::pair<const char*, const char*> rows[] = {
        {"multiFrameCnt", "mMultiFrameCount"},
        {"mDizAlgoFlag", "mDizAlgoFlag"},
        {"captureEVList", "mCaptureEVList"},
        {"requestSensorModeList", "mRequestSensorModeList"},
        {"featureType", "mDizDecisionFeatureType"},
        {"superNightScene", "mSuperNightScene"},
        {"turboRawScene", "mTurboRwScene"},
        {"metaIndex", "mMetaIndex"},
        {"thumbnailIndex", "mThumbnailIndex"},
        {"mNightTotalExpTime", "mNightTotalExpTime"},
        {"turboFusionNightTotalExpTime", "mTurboFusionNightTotalExpTime"},
        {"sceneMode", "mDizDecisionSceneMode"},
        {"cameraId", "mCameraId"},
        {"DizRequestFormat", "mRequestFormat"},
        {"requestFormatList", "mRequestFormatList"},
        {"bracketMode", "mDizBracketMode"},
        {"mfsrFrameCnt", "mMFSRFrameCount"},
        {"preCollectFrameCnt", "mPreCollectFrameCount"},
        {"supportCaptureZoomFeature", "mSupportCaptureZoomFeature"},
        {"mAiShutterEnable", "mAiShutterEnable"},
        {"isNeedFlash", "mIsNeedFlash"},
        {"requestMixedFormat", "mRequestMixedFormat"},
        {"brightenFrameIndex", "mBrightenFrameIndex"},
        {"hdrExtendTionType", "mHdrExtendtionType"},
        {"turboShutterWaitTime", "mTurboRawShutterWaitTime"},
        {"flashTypeList", "mFlashTypeList"},
    };
    expectMapRows(dizpdtables::resultVarMemberMap(), rows);
}

// Result names resolved to the result record's members: through the routing table, else as
// member names; the flash-type list and names only published have no member.
TEST(TreeResultKeys, ResultNamesToMembers) {
    const std::pair<const char*, size_t> rows[] = {
        {"multiFrameCnt", offsetof(decisionResult_info_t, mMultiFrameCount)},
        {"featureType", offsetof(decisionResult_info_t, mDizDecisionFeatureType)},
        {"turboRawScene", offsetof(decisionResult_info_t, mTurboRwScene)},
        {"DizRequestFormat", offsetof(decisionResult_info_t, mRequestFormat)},
        {"hdrExtendTionType", offsetof(decisionResult_info_t, mHdrExtendtionType)},
        {"turboShutterWaitTime", offsetof(decisionResult_info_t, mTurboRawShutterWaitTime)},
        {"mfsrFrameCnt", offsetof(decisionResult_info_t, mMFSRFrameCount)},
        {"portraitHDRType", offsetof(decisionResult_info_t, portraitHDRType)},
        {"mCaptureETList", offsetof(decisionResult_info_t, mCaptureETList)},
        {"superNightBlurless", offsetof(decisionResult_info_t, superNightBlurless)},
    };
    // Each name twice from one string: the answer a level's name gets again is the same.
    for (const auto& [name, offset] : rows) {
        const std::string held = name;
        for (int again = 0; again < 2; ++again) {
            const DizResultMember* m = dizpdtables::resultMemberOf(held);
            ASSERT_NE(m, nullptr) << name << " " << again;
            EXPECT_EQ(m->offset, offset) << name << " " << again;
        }
    }
    for (const char* none : {"flashTypeList", "mFlashTypeList", "algoList", "captureInterval", "mIsMfnrSelected",
                             "mCaptureTurboRawCnt"}) {
        const std::string held = none;
        EXPECT_EQ(dizpdtables::resultMemberOf(held), nullptr) << none;
        EXPECT_EQ(dizpdtables::resultMemberOf(held), nullptr) << none;
    }
}

}  // namespace

namespace {

// The array parameters of a parameter level: the format list on platform 2 only, the frame tables
// on platform 1 only, the sensor-mode list on every platform.
TEST_F(TreeApply, ParameterArraysByPlatform) {
    const std::array<int32_t, 12> mfsr = {12, 100, 400, 800, 1, 4, 6, 8, 3, 6, 8, 10};
    DizPreviewDecisionTree::mInt32Var.set("fwkShortIso", 500, 0);
    DizPreviewDecisionTree::mInt32Var.set("fwkDrc", 2, 0);
    struct Row {
        int platform;
        std::vector<int32_t> mfsrTable, swmfTable;
        bool mfnr;
        int format0, mfsrCount, frames;
    } rows[] = {
        {2, {5}, {}, false, 7, 42, 9},
        {1, {5}, {}, false, -1, 0, 9},
        {3, {5}, {}, false, -1, 42, 9},
        {1, {mfsr.begin(), mfsr.end()}, {}, true, -1, 6, 6},
        {1, {mfsr.begin(), mfsr.end()}, {}, false, -1, 6, 9},
        {1, {}, {}, true, -1, 42, 9},
        {1, {}, {mfsr.begin(), mfsr.end()}, false, -1, 42, 6},
        // Two numbers make a table: one row of one column, its count 1.
        {1, {2, 1}, {}, true, -1, 1, 1},
    };
    const int before = android::getPlatform();
    for (const Row& row : rows) {
        AlgoParamsLevel level;
        level.intArrResultMap.clear();
        level.intArrResultMap["requestFormatList"] = {{7, 8}, {}};
        level.intArrResultMap["mfsrFrametable"] = {row.mfsrTable, {}};
        level.intArrResultMap["swmfFrametable"] = {row.swmfTable, {}};
        level.intArrResultMap["requestSensorModeList"] = {{3}, {}};
        decisionResult_info_t r;
        std::fill(std::begin(r.mRequestFormatList), std::end(r.mRequestFormatList), -1);
        std::fill(std::begin(r.mRequestSensorModeList), std::end(r.mRequestSensorModeList), -1);
        r.mMFSRFrameCount = 42;
        r.mMultiFrameCount = 9;
        r.mIsMfnrSelected = row.mfnr;
        android::setPlatform(row.platform);
        rig->decision->updateArrParamByMap(level, rig->input, r, nullptr);
        android::setPlatform(before);
        SCOPED_TRACE(row.platform);
        EXPECT_EQ(r.mRequestFormatList[0], row.format0);
        EXPECT_EQ(r.mRequestFormatList[1], row.format0 == 7 ? 8 : -1);
        EXPECT_EQ(r.mRequestFormatList[2], -1);
        EXPECT_EQ(r.mMFSRFrameCount, row.mfsrCount);
        EXPECT_EQ(r.mMultiFrameCount, row.frames);
        EXPECT_EQ(r.mRequestSensorModeList[0], 3);
        EXPECT_EQ(r.mRequestSensorModeList[1], -1);
    }
    // Lists of 25 numbers fill their members to the last entry and stop there.
    std::vector<int32_t> longer(25);
    for (int i = 0; i < 25; ++i) longer[i] = i + 1;
    const std::vector<int32_t> twenty(longer.begin(), longer.begin() + 20);
    AlgoParamsLevel level;
    level.intArrResultMap.clear();
    for (const char* name : {"requestFormatList", "requestSensorModeList", "flashTypeList"})
        level.intArrResultMap[name] = {longer, {}};
    decisionResult_info_t r;
    r.mCaptureETList[0] = 77;  // follows the sensor-mode list
    r.mDizBracketMode = 78;    // follows the format list
    android::setPlatform(2);
    rig->decision->updateArrParamByMap(level, rig->input, r, nullptr);
    android::setPlatform(before);
    EXPECT_EQ(std::vector<int32_t>(r.mRequestFormatList, r.mRequestFormatList + 20), twenty);
    EXPECT_EQ(std::vector<int32_t>(r.mRequestSensorModeList, r.mRequestSensorModeList + 20), twenty);
    EXPECT_EQ(std::vector<int32_t>(r.mFlashTypeList, r.mFlashTypeList + 20), twenty);
    EXPECT_EQ(r.mCaptureETList[0], 77);
    EXPECT_EQ(r.mDizBracketMode, 78);
}

// Texts name variables: an int, a bool and a float variable each reach an int32 member; a text
// with a common block row is published as it is; the base level skips its total-exposure text
// when it is the default. A number into a bool member stores whether it is non-zero.
TEST_F(TreeApply, TextsRouteVariablesIntoMembers) {
    using T = DizPreviewDecisionTree;
    JsonParamResult def;
    def.paramName = "turboFusionNightTotalExpTime";
    def.strParam.first = "tfDefault";
    PreviewDecisionLevel::multiAlgoResultMap[def.paramName] = def;
    T::mInt32Var.set("tfDefault", 1200, 0);
    T::mBoolVar.set("flagVar", true, 0);
    T::mFloatVar.set("floatVar", 7.9f, 0);
    ParamKeyVec baseKeys;
    MultiAlgoLevel base;
    base.keys = &baseKeys;
    base.strResultMap["turboFusionNightTotalExpTime"] = {"tfDefault", {}};
    base.strResultMap["mNightTotalExpTime"] = {"flagVar", {}};
    base.strResultMap["captureInterval"] = {"650", {}};
    base.intResultMap["mRequestMixedFormat"] = {2, {}};
    ParamKeyVec overrideKeys;
    overrideKeys.strKeyVec = {"mNightTotalExpTime", "mRequestMixedFormat"};
    MultiAlgoLevel over;
    over.keys = &overrideKeys;
    over.strResultMap["mNightTotalExpTime"] = {"floatVar", {}};
    over.strResultMap["mRequestMixedFormat"] = {"flagVar", {}};  // a true bool variable: the byte 1
    MultiAlgoLevel unindexed;  // no index entry: not applied
    unindexed.strResultMap["mNightTotalExpTime"] = {"tfDefault", {}};
    unindexed.intResultMap["mRequestMixedFormat"] = {0, {}};
    AllDecisionResult& all = rig->decision->mAllDecisionResult;
    all.clear();
    decisionResult_info_t r;
    r.mTurboFusionNightTotalExpTime = 5;
    r.mRequestMixedFormat = false;
    params_key_value_t longer;  // a key that only begins with the published one
    longer.key = "previewdecision_capture_interval_x";
    longer.value = "1";
    r.resultVector.push_back(longer);
    for (const bool withOverride : {false, true}) {
        all.multiAlgoLevelList = {&base};
        if (withOverride) all.multiAlgoLevelList.insert(all.multiAlgoLevelList.end(), {&over, &unindexed});
        rig->decision->updateParamByDecisionResult(rig->input, r, nullptr);
        EXPECT_EQ(r.mNightTotalExpTime, withOverride ? 7 : 1) << withOverride;
        EXPECT_EQ(r.mTurboFusionNightTotalExpTime, 5) << withOverride;
        EXPECT_TRUE(r.mRequestMixedFormat) << withOverride;
        EXPECT_EQ(resultParam(r, "previewdecision_capture_interval"), "650") << withOverride;
        ASSERT_EQ(r.resultVector.size(), 2u) << withOverride;  // replaced in place the second time
        EXPECT_EQ(r.resultVector[0].value, "1");
    }
    all.clear();
    PreviewDecisionLevel::multiAlgoResultMap.erase(def.paramName);
}

// Burst names and the MFNR mark by level kind; the application starts from empty name lists.
TEST_F(TreeApply, AlgorithmListsByLevelKind) {
    std::vector<int32_t>& enabled = DizPreviewDecisionTree::mCommonParam.algoList;
    const std::vector<int32_t> kept = enabled;
    enabled = {10, 14, 16, 19, 74};
    const std::vector<int32_t> all = {74, 14, 16, 19, 10};
    MultiAlgoLevel multi;
    multi.intArrResultMap["algoList"] = {all, {}};
    SingleAlgoLevel single;
    single.intArrResultMap["algoList"] = {all, {}};
    decisionResult_info_t r;
    r.mDizAlgoFlag = {"stale"};
    r.mDizBurstAlgoFlag = {"stale"};
    rig->decision->mAllDecisionResult.clear();
    rig->decision->updateParamByDecisionResult(rig->input, r, nullptr);
    EXPECT_TRUE(r.mDizAlgoFlag.empty());
    EXPECT_TRUE(r.mDizBurstAlgoFlag.empty());
    rig->decision->updateArrParamByMap(single, rig->input, r, nullptr);
    EXPECT_FALSE(r.mIsMfnrSelected);
    EXPECT_EQ(r.mDizBurstAlgoFlag, (std::vector<std::string>{"diz_algo_watermark", "diz_algo_rotate_mirror",
                                                             "diz_algo_upscale", "diz_algo_rectify"}));
    r.mDizBurstAlgoFlag.clear();
    rig->decision->updateArrParamByMap(multi, rig->input, r, nullptr);
    EXPECT_TRUE(r.mIsMfnrSelected);
    EXPECT_EQ(r.mDizBurstAlgoFlag, (std::vector<std::string>{"diz_algo_rectify"}));
    EXPECT_EQ(r.mDizAlgoFlag.size(), 10u);
    enabled = kept;
}

}  // namespace

namespace {

// The compensation of a parameter level: off with "isECEnable" 0; taken on preview frames (an
// absent tag counts as 0), kept on capture frames; added to all 20 entries; no clamping without
// the sensor's limits.
TEST_F(TreeApply, CompensationByIntentAndCount) {
    using T = DizPreviewDecisionTree;
    DIZJsonParser::clearJsonValues();  // no "EXPOSURE_LIMIT"
    AlgoParamsLevel level;
    level.intResultMap.clear();
    std::vector<AlgoParamsLevel*>& chosen = rig->decision->mAllDecisionResult.algoParamsLevelList;
    const std::vector<AlgoParamsLevel*> kept = chosen;
    chosen = {&level};
    FrameMeta preview3 = defaultScene(), capture6 = defaultScene(), noCompensation, noIntent4;
    preview3.tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {3}).tag(ANDROID_CONTROL_CAPTURE_INTENT, {1});
    capture6.tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {6}).tag(ANDROID_CONTROL_CAPTURE_INTENT, {2});
    noCompensation.tag(ANDROID_CONTROL_CAPTURE_INTENT, {1});
    noIntent4.tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {4});
    const int zero = static_cast<int>(std::lround(android::adjustEvValue(0.0f)));
    struct Row {
        const char* what;
        int enable;
        const FrameMeta& meta;
        int frames;
        int added;  // to each of the first frames entries
        int stored;
    } rows[] = {
        {"preview frame", 1, preview3, 20, 3, 3},
        {"switch off", 0, capture6, 20, 0, 3},
        {"capture frame keeps the preview's", 1, capture6, 2, 3, 3},
        {"no compensation tag", 1, noCompensation, 3, zero, zero},
        {"no intent tag counts as preview", 1, noIntent4, 2, 4, 4},
    };
    for (const Row& row : rows) {
        level.intResultMap["isECEnable"] = {row.enable, {}};
        decisionResult_info_t r;
        for (int i = 0; i < 20; ++i) r.mCaptureEVList[i] = 15 + i;
        r.mMultiFrameCount = row.frames;
        camera_metadata* m = row.meta.build();
        rig->decision->handleExposureCompenstation(r, m);
        free_camera_metadata(m);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(r.mCaptureEVList[i], 15 + i + (i < row.frames ? row.added : 0)) << row.what << " " << i;
        EXPECT_EQ(T::mExposureCompensation.load(), row.stored) << row.what;
    }
    chosen = kept;
}

// The fixed parameters carry the block members, the capture counters (copied into the block
// first), the counter-reset variable, the input's recording flag and the request's exposure time.
TEST_F(TreeApply, FixedParametersCarryTheirValues) {
    using T = DizPreviewDecisionTree;
    CommonParam& c = T::mCommonParam;
    c[kCpDecisionCaptureSurface] = 11;
    c[kCpSensorMode] = -1;
    c[kCpIsStable] = 1;
    c[kCpCameraMode] = 13;
    c[kCpThermalDisableMask] = 16;
    c[kCpNightSeTrigger] = 17;
    for (int i = 0; i < 8; ++i) c.block[kCpLastSensorMode + i] = -1;
    T::mMFNRBurstCaptureNums.store(2);
    T::mTurboRawBurstCaptureNums.store(4);
    T::mInt32Var.set("turboRawCntCounterReset", 5, 0);
    android::DIZParamsHolder holder;
    holder.setValue("exposure_time_from_app", "33000");
    rig->input.mParamsHolder = &holder;
    rig->input.mRecordingCapture = 1;
    decisionResult_info_t r;
    rig->decision->updateResultVectorParams(rig->input, r, nullptr);
    rig->input.mParamsHolder = nullptr;
    rig->input.mRecordingCapture = 0;
    T::mMFNRBurstCaptureNums.store(0);
    T::mTurboRawBurstCaptureNums.store(0);
    std::vector<std::pair<std::string, std::string>> got;
    for (const params_key_value_t& kv : r.resultVector) got.emplace_back(kv.key, kv.value);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"previewdecision_capture_surface", "11"},
        {"previewdecision_capture_interval", std::to_string(c[kCpCaptureInterval])},
        {"previewdecision_sensor_mode", "-1"},
        {"camera_is_stable", "1"},
        {"previewdecision_interpolate_frame_camera_mode", "13"},
        {"algo_remapping_capture_mfnr_cnt", "2"},
        {"algo_remapping_capture_turboraw_cnt", "4"},
        {"algo_remapping_is_counter_reset", "5"},
        {"previewdecision_thermal_algo_mask", "16"},
        {"previewdecision_recording_capture", "1"},
        {"previewdecision_trigger_night_se", "17"},
        {"previewdecision_exposure_time_from_app", "33000"},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(c[kCpCaptureMFNRCnt], 2);
    EXPECT_EQ(c[kCpCaptureTurboRawCnt], 4);
    EXPECT_EQ(c[kCpTurboRawCntCounterReset], 5);
}

// The overridable rules of the MFNR switch in the base class: the capture modes that are no
// other mode, the memory of the next MFNR capture, and the switch itself.
TEST_F(TreeApply, BaseRulesOfTheMfnrSwitch) {
    using T = DizPreviewDecisionTree;
    decisionResult_info_t none;
    const std::pair<int, bool> modes[] = {{-1, true}, {0, false}, {5, false},  {6, true},  {12, true},
                                          {13, false}, {14, true}, {27, true}, {28, false}, {29, true}};
    for (const auto& [mode, other] : modes) {
        T::mInt32Var.set("captureMode", mode, 1);
        EXPECT_EQ(rig->decision->isOtherMode(rig->input, none, nullptr), other) << mode;
    }
    struct Memory {
        int scene, frames, mfsr, mb;
    } const memories[] = {{2, 3, 0, 96}, {3, 3, 4, 192}, {1, 3, 4, 24}, {4, 3, 0, 24}};
    for (const Memory& m : memories) {
        decisionResult_info_t r;
        r.mTurboRwScene = m.scene;
        r.mMultiFrameCount = m.frames;
        r.mMFSRFrameCount = m.mfsr;
        EXPECT_EQ(rig->decision->getMfnrReqMem(rig->input, r, nullptr), m.mb) << m.scene;
    }
    struct Switch {
        int sceneMode, turboScene, featureType;
        bool switched;
        int mfsr;  // after the call
    } const switches[] = {{34, 1, 7, true, 4},   {34, 4, 7, true, 4},  {34, 2, 7, false, 5},
                          {35, 1, 7, false, 5},  {33, 1, 56, true, 6}, {34, 2, 57, false, 5}};
    for (const Switch& w : switches) {
        SCOPED_TRACE(std::to_string(w.sceneMode) + " " + std::to_string(w.turboScene) + " " +
                     std::to_string(w.featureType));
        decisionResult_info_t r;
        r.mDizDecisionSceneMode = w.sceneMode;
        r.mTurboRwScene = w.turboScene;
        r.mDizDecisionFeatureType = w.featureType;
        r.mMFSRFrameCount = 5;
        r.mRequestFormat = 32;
        r.mMultiFrameCount = 6;
        r.mDizBracketMode = 2;
        r.mSupportCaptureZoomFeature = 3;
        r.mPreCollectFrameCount = 4;
        r.mMetaIndex = 3;
        r.mDizAlgoFlag = {"diz_algo_raw2yuv", "diz_algo_mfnr", "diz_algo_mask_refine", "diz_algo_turbo_hdr",
                          "diz_algo_hybridraw"};
        r.mCaptureEVList[0] = -6;
        r.mCaptureEVList[19] = 8;
        T::mCommonParam[kCpSensorMode] = 2;
        EXPECT_EQ(rig->decision->switchToMFNR(rig->input, r, nullptr), w.switched);
        EXPECT_EQ(r.mMFSRFrameCount, w.mfsr);
        if (!w.switched) {
            EXPECT_TRUE(r.resultVector.empty());
            EXPECT_EQ(r.mDizDecisionSceneMode, w.sceneMode);
            EXPECT_EQ(T::mCommonParam[kCpSensorMode], 2);
            continue;
        }
        std::vector<std::pair<std::string, std::string>> got;
        for (const params_key_value_t& kv : r.resultVector) got.emplace_back(kv.key, kv.value);
        std::vector<std::pair<std::string, std::string>> want = {
            {"algo_remapping_original_type", std::to_string(w.featureType)},
            {"algo_remapping_remap_type", "3"},
            {"algo_remapping_motion_scene", "0"},
            {"algo_remapping_remap_cause", "2"},
            {"previewdecision_ais_state", "0"},
            {"previewdecision_zsl_frame_cnt", "0"},
            {"algo_remapping_is_hdr_fusion", "0"}};
        if (w.featureType == 56) want.insert(want.begin(), {"previewdecision_precollect_frame_count", "0"});
        EXPECT_EQ(got, want);
        EXPECT_EQ(r.mDizDecisionSceneMode, 9);
        EXPECT_EQ(T::mCommonParam[kCpSensorMode], 0);
        EXPECT_EQ(r.mRequestFormat, 35);
        EXPECT_EQ(r.mMultiFrameCount, 1);
        EXPECT_EQ(r.mDizDecisionFeatureType, 3);
        EXPECT_EQ(r.mDizBracketMode, 0);
        EXPECT_EQ(r.mSupportCaptureZoomFeature, 0);
        EXPECT_EQ(r.mPreCollectFrameCount, 0);
        EXPECT_EQ(r.mTurboRwScene, 0);
        EXPECT_EQ(r.mMetaIndex, 1);
        EXPECT_EQ(r.mDizAlgoFlag, (std::vector<std::string>{"diz_algo_none", "diz_algo_mfnr", "diz_algo_none",
                                                             "diz_algo_none", "diz_algo_none"}));
        EXPECT_EQ(r.mCaptureEVList[0], 0);
        EXPECT_EQ(r.mCaptureEVList[19], 0);
    }
    T::mCommonParam[kCpSensorMode] = -1;
}

// In the multi-camera preview the info mask follows the master pipeline for the listed feature
// types, else it is the common sensor mask.
TEST_F(TreeApply, SensorMaskByFeatureType) {
    using T = DizPreviewDecisionTree;
    const std::vector<int> following = {2,  3,  4,  6,  8,  9,  10, 11, 13, 26, 27, 28, 42, 45,
                                        47, 48, 49, 50, 53, 54, 63, 64, 65, 66, 73, 74, 76};
    const int common[4] = {0, 1, 0, 1};
    std::memcpy(T::mCommonParam.sensorMask, common, sizeof common);
    rig->input.mMultiCameraMode = 2;
    for (int ft = 0; ft <= 80; ++ft) {
        T::mInt32Var.set("currentPipeline", 2, 0);
        T::mInt32Var.set("captureMode", 1, 1);
        decisionResult_info_t r;
        r.mDizDecisionFeatureType = ft;
        rig->decision->updateOtherParams(rig->input, r, nullptr);
        const bool follows = std::find(following.begin(), following.end(), ft) != following.end();
        EXPECT_EQ(std::vector<int>(r.mSensorMask, r.mSensorMask + 3),
                  follows ? (std::vector<int>{0, 0, 1}) : (std::vector<int>{0, 1, 0}))
            << ft;
    }
    rig->input.mMultiCameraMode = 0;
    std::memset(T::mCommonParam.sensorMask, 0, sizeof T::mCommonParam.sensorMask);
}

// Beside the feature type, the zoom feature 3, the front camera's torch and capture mode 9 make
// the info mask follow the master pipeline, whose entries are 0 to 3.
TEST_F(TreeApply, SensorMaskFollowsThePipelineForOtherReasons) {
    using T = DizPreviewDecisionTree;
    struct Case {
        const char* what;
        int featureType, pipeline, zoomFeature, flashMode, cameraId, mode;
        std::vector<int> mask;
    };
    const std::vector<int> common = {0, 1, 0, 1};
    const std::vector<int> pipe2 = {0, 0, 1, 0};
    const Case cases[] = {
        {"nothing", 5, 2, 0, 0, 1, 0, common},
        {"zoom feature 3", 5, 2, 3, 0, 0, 0, pipe2},
        {"zoom feature 2", 5, 2, 2, 0, 0, 0, common},
        {"torch on the front camera", 5, 2, 0, 2, 1, 0, pipe2},
        {"torch on camera 0", 5, 2, 0, 2, 0, 0, common},
        {"single flash on the front camera", 5, 2, 0, 1, 1, 0, common},
        {"capture mode 9", 5, 2, 0, 0, 0, 9, pipe2},
        {"capture mode 10", 5, 2, 0, 0, 0, 10, common},
        {"pipeline 0", 3, 0, 0, 0, 0, 0, {1, 0, 0, 0}},
        {"pipeline 3", 3, 3, 0, 0, 0, 0, {0, 0, 0, 1}},
        {"pipeline -1", 3, -1, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"pipeline 4", 3, 4, 0, 0, 0, 0, {0, 0, 0, 0}},
    };
    std::copy(common.begin(), common.end(), T::mCommonParam.sensorMask);
    rig->input.mMultiCameraMode = 2;
    LogMasksOn masks;
    for (const Case& c : cases) {
        T::mInt32Var.set("currentPipeline", c.pipeline, 0);
        T::mInt32Var.set("captureMode", c.mode, 0);
        FrameMeta m;
        m.tag(ANDROID_FLASH_MODE, {c.flashMode});
        camera_metadata* meta = m.build();
        rig->input.mCameraId = c.cameraId;
        decisionResult_info_t r;
        r.mDizDecisionFeatureType = c.featureType;
        r.mSupportCaptureZoomFeature = c.zoomFeature;
        LogCapture cap;
        rig->decision->updateOtherParams(rig->input, r, meta);
        free_camera_metadata(meta);
        EXPECT_EQ(std::vector<int>(r.mSensorMaskExt, r.mSensorMaskExt + 4), c.mask) << c.what;
        char line[96];
        std::snprintf(line, sizeof line, "infoSensorMask: [%d %d %d %d], currentSensorMask: [0 1 0 1]", c.mask[0],
                      c.mask[1], c.mask[2], c.mask[3]);
        EXPECT_EQ(linesAt(cap.take(), "INFO", line), 1u) << c.what;
    }
    rig->input.mMultiCameraMode = 0;
    std::memset(T::mCommonParam.sensorMask, 0, sizeof T::mCommonParam.sensorMask);
}

// The sensor-mode list keeps any mode but -1, and is published once one entry is 0 or more.
TEST_F(TreeApply, SensorModeListFromModeZero) {
    CommonParam& c = DizPreviewDecisionTree::mCommonParam;
    const int physical = g_physicalId;
    const std::pair<int, const char*> rows[] = {{0, "-1,-1,0,-1,-1,-1,-1,-1"}, {-2, "-1,-1,-2,-1,-1,-1,1,-1"}};
    for (const auto& [mode, list] : rows) {
        for (int i = 0; i < 8; ++i) c.block[kCpLastSensorMode + i] = -1;
        if (mode < 0) c.block[kCpLastSensorMode + 6] = 1;
        c[kCpSensorMode] = mode;
        g_physicalId = 2;
        decisionResult_info_t r;
        rig->decision->updateResultVectorParams(rig->input, r, nullptr);
        EXPECT_EQ(resultParam(r, "previewdecision_sensor_mode_list"), list) << mode;
    }
    g_physicalId = physical;
    for (int i = 0; i < 8; ++i) c.block[kCpLastSensorMode + i] = -1;
    c[kCpSensorMode] = -1;
}

// The capture counters start from none: in a fresh process, before any init, the first turbo-raw
// capture counts 1 (a child process of its own, as nothing has reset the counters there).
TEST(TreeCounters, TurboRawCountStartsFromNoneInAFreshProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LogMasksOn masks;
            LogCapture log;
            auto* decision = new DizPreviewDecisionTree();
            android::DIZParamsHolder p;
            p.setValue("capture_feature_type", "65");
            decision->beforeCapture(&p);
            const bool counted = linesAt(log.take(), "INFO", "sTurboRawBurstCaptureNums++: 1") == 1u;
            delete static_cast<DizPreviewDecisionBase*>(decision);
            std::exit(counted ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
