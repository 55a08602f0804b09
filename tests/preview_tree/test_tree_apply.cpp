// Applying the chosen levels: plan and single-algorithm lists, typed members, the common block
// with its published parameters, the list members, the fixed parameters and the exposure
// compensation.
#include <gtest/gtest.h>

#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TreeRig.h"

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
    const decisionResult_info_t& r = rig->frame(scene(6), {{"plan", "1"}, {"wm", "1"}});
    EXPECT_EQ(r.mDizAlgoFlag, (std::vector<std::string>{"diz_algo_mfnr", "diz_algo_rectify", "diz_algo_watermark",
                                                         "diz_algo_upscale"}));
    EXPECT_EQ(r.mDizBurstAlgoFlag,
              (std::vector<std::string>{"diz_algo_rectify", "diz_algo_watermark", "diz_algo_upscale"}));
    EXPECT_TRUE(r.mIsMfnrSelected);
    // The plan overrides only what it set; the node's own values stay.
    EXPECT_EQ(r.mDizDecisionFeatureType, 7);
    EXPECT_EQ(r.mDizDecisionSceneMode, 5);
    EXPECT_EQ(r.portraitHDRType, "hdr10");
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
    // A text naming no variable leaves the number member alone.
    EXPECT_EQ(r.mNightTotalExpTime, 0);
    bool line = false;
    for (const LogLine& l : cap.take())
        line = line || l.text.find("param:mNightTotalExpTime names no variable (noSuchVariable)") != std::string::npos;
    EXPECT_TRUE(line);
}

TEST_F(TreeApply, WithoutPlanAndSecondSingleOnly) {
    const decisionResult_info_t& r = rig->frame(scene(0));
    EXPECT_EQ(r.mDizAlgoFlag, (std::vector<std::string>{"diz_algo_mfnr", "diz_algo_upscale"}));
    EXPECT_EQ(r.mDizDecisionFeatureType, 1);
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{0, -6, 8}));
}

TEST_F(TreeApply, ExposureLimitsAndStillIntent) {
    DIZJsonParser::setJsonInts("EXPOSURE_LIMIT", {1, -12, 12}, "IMX766");
    decisionResult_info_t r = rig->frame(scene(6));
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{6, 0, 12}));
    // A still-capture frame keeps the compensation of the last preview frame.
    r = rig->frame(scene(-12, 2));
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{6, 0, 12}));
    r = rig->frame(scene(-12, 1));
    EXPECT_EQ(std::vector<int>(r.mCaptureEVList, r.mCaptureEVList + 3), (std::vector<int>{-12, -12, -4}));
}

TEST_F(TreeApply, PhysicalCameraOutsideTheTableKeepsNoSensorMode) {
    rig->input.mPhysicCameraId = 9;
    const decisionResult_info_t& r = rig->frame(scene(0));
    EXPECT_EQ(count(r, "previewdecision_sensor_mode_list"), 0);
}

TEST_F(TreeApply, CaptureHooksFeedTheNextFrame) {
    android::DIZParamsHolder p;
    p.setValue("capture_feature_type", "48");
    rig->decision->beforeCapture(&p);
    rig->decision->beforeCapture(&p);
    p.setValue("capture_feature_type", "3");
    rig->decision->beforeCapture(&p);
    p.setValue("capture_job_type", "1");
    p.setValue("capture_feature_type", "48");
    rig->decision->beforeCapture(&p);  // a deferred job counts no turbo-raw capture
    const decisionResult_info_t& r = rig->frame(scene(0));
    EXPECT_EQ(first(r, "algo_remapping_capture_turboraw_cnt"), "2");
    EXPECT_EQ(first(r, "algo_remapping_capture_mfnr_cnt"), "1");
    bool stable = false;
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>("isStable", stable));
}

}  // namespace
