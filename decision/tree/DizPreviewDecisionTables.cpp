// The decision-tree decision's name tables.
#include "DizPreviewDecisionTables.h"

#include <system/camera_metadata.h>

#include <cstddef>

#include "DizPreviewDecisionVariables.h"

#pragma clang diagnostic ignored "-Winvalid-offsetof"

static_assert(ANDROID_CONTROL_SCENE_MODE == 0x10010 && ANDROID_SENSOR_SENSITIVITY == 0xE0002 &&
                  ANDROID_LENS_FOCUS_DISTANCE == 0x80003 && ANDROID_CONTROL_AE_STATE == 0x1001F,
              "Android tag ids");

namespace dizpdtables {

using android::decisionInput_info_t;

const std::unordered_map<std::string, int32_t>& androidTagNameMap() {
    static const std::unordered_map<std::string, int32_t> t = {
        {"ANDROID_CONTROL_SCENE_MODE", ANDROID_CONTROL_SCENE_MODE},
        {"ANDROID_FLASH_MODE", ANDROID_FLASH_MODE},
        {"ANDROID_JPEG_ORIENTATION", ANDROID_JPEG_ORIENTATION},
        {"ANDROID_SENSOR_SENSITIVITY", ANDROID_SENSOR_SENSITIVITY},
        {"ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST", ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST},
        {"ANDROID_SENSOR_EXPOSURE_TIME", ANDROID_SENSOR_EXPOSURE_TIME},
        {"ANDROID_CONTROL_CAPTURE_INTENT", ANDROID_CONTROL_CAPTURE_INTENT},
        {"ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION", ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION},
        {"ANDROID_CONTROL_AE_MODE", ANDROID_CONTROL_AE_MODE},
        {"ANDROID_CONTROL_AE_STATE", ANDROID_CONTROL_AE_STATE},
        {"ANDROID_LENS_FOCUS_DISTANCE", ANDROID_LENS_FOCUS_DISTANCE},
    };
    return t;
}

const std::unordered_map<std::string, int32_t>& commonResultOffsetMap() {
    static const std::unordered_map<std::string, int32_t> t = {
        {"isShowHDRIcon", 0},       {"decisionCaptureIntent", 1}, {"decisionCaptureSurface", 2},
        {"supportQuickJpeg", 3},    {"captureInterval", 4},       {"aisState", 5},
        {"remapType", 6},           {"originalType", 7},          {"isRemapped", 8},
        {"remapCause", 9},          {"captureTurboRawCnt", 10},   {"captureMFNRCnt", 11},
        {"turboRawCntCounterReset", 12}, {"motionScene", 13},     {"isHdrFusion", 14},
        {"sensorMode", 16},         {"thermalDisableMask", 18},   {"zslFrameCnt", 29},
        {"nightSeTrigger", 30},     {"isPortraitFallback", 32},   {"isPortraitPreFallback", 33},
    };
    return t;
}

#define DIZ_IN(member, type) {#member, {type, offsetof(decisionInput_info_t, member)}}

const std::unordered_map<std::string, DizInputMember>& inputInfoMemberMap() {
    static const std::unordered_map<std::string, DizInputMember> t = {
        DIZ_IN(mMultiCameraMode, 0),    DIZ_IN(mCameraId, 0),          DIZ_IN(mLogicCameraId, 0),
        DIZ_IN(mCaptureMode, 5),        DIZ_IN(mRequestFormat, 0),     DIZ_IN(mPiEnable, 0),
        DIZ_IN(mTripodEnable, 0),       DIZ_IN(mZoomRatio, 2),         DIZ_IN(mUltraHighResEnable, 0),
        DIZ_IN(mSCPEnable, 0),          DIZ_IN(mFilterEnable, 0),      DIZ_IN(mNeonEnable, 0),
        DIZ_IN(mFlowingWaterEnable, 0), DIZ_IN(mFaceBeautyEnable, 0),  DIZ_IN(mSuperRawEnable, 0),
        DIZ_IN(mRecordingCapture, 0),   DIZ_IN(mMotionBlurEnable, 0),  DIZ_IN(mAvailableMemory, 1),
        DIZ_IN(mTotalMemory, 1),        DIZ_IN(mRequestMixedFormat, 4), DIZ_IN(mParamsHolder, 6),
        DIZ_IN(mPhysicCameraId, 0),     DIZ_IN(mRawValue, 5),
    };
    return t;
}

#undef DIZ_IN

const std::vector<std::pair<std::string, std::string>>& inputVarMemberMap() {
    static const std::vector<std::pair<std::string, std::string>> t = {
        {"multiCameraMode", "mMultiCameraMode"},
        {"cameraId", "mCameraId"},
        {"logicCameraId", "mLogicCameraId"},
        {"DizRequestFormat", "mRequestFormat"},
        {"piEnable", "mPiEnable"},
        {"tripodEnable", "mTripodEnable"},
        {"zoomRatio", "mZoomRatio"},
        {"ultraHighResEnable", "mUltraHighResEnable"},
        {"scpEnable", "mSCPEnable"},
        {"filterEnable", "mFilterEnable"},
        {"neonEnable", "mNeonEnable"},
        {"faceBeautyEnable", "mFaceBeautyEnable"},
        {"superRawEnable", "mSuperRawEnable"},
        {"recordingCapture", "mRecordingCapture"},
        {"motionBlurEnable", "mMotionBlurEnable"},
        {"requestMixedFormat", "mRequestMixedFormat"},
        {"physicCameraId", "mPhysicCameraId"},
        {"rawValue", "mRawValue"},
    };
    return t;
}

#define DIZ_RES(member, kind) \
    {#member, {#member, offsetof(decisionResult_info_t, member), DizMemberKind::kind}}

const std::unordered_map<std::string, DizResultMember>& resultInfoOffsetMap() {
    static const std::unordered_map<std::string, DizResultMember> t = {
        DIZ_RES(mMultiFrameCount, Int32),
        DIZ_RES(mDizAlgoFlag, NameList),
        DIZ_RES(mDizBurstAlgoFlag, NameList),
        DIZ_RES(mCaptureEVList, Int32List),
        DIZ_RES(mRequestSensorModeList, Int32List),
        DIZ_RES(mCaptureETList, Int64List),
        DIZ_RES(mDizDecisionFeatureType, Int32),
        DIZ_RES(mSuperNightScene, Int32),
        DIZ_RES(mTurboRwScene, Int32),
        DIZ_RES(mMetaIndex, Int32),
        DIZ_RES(mThumbnailIndex, Int32),
        DIZ_RES(mNightTotalExpTime, Int32),
        DIZ_RES(mTurboFusionNightTotalExpTime, Int32),
        DIZ_RES(mDizDecisionSceneMode, Int32),
        DIZ_RES(mCameraId, Int32),
        DIZ_RES(mRequestFormat, Int32),
        DIZ_RES(mRequestFormatList, Int32List),
        DIZ_RES(mDizBracketMode, Int32),
        DIZ_RES(mMFSRFrameCount, Int32),
        DIZ_RES(mPreCollectFrameCount, Int32),
        DIZ_RES(mSensorMask, Int32List),
        DIZ_RES(mMasterPipeline, Int32),
        DIZ_RES(mSupportCaptureZoomFeature, Int32),
        DIZ_RES(mCaptureNoNeedMatchMeta, Int32),
        DIZ_RES(resultVector, ParamList),
        DIZ_RES(mAiShutterEnable, Int32),
        DIZ_RES(mHighDynamicRangeScene, Int32),
        DIZ_RES(mIsNeedFlash, Int32),
        DIZ_RES(reserveValue, ParamList),
        DIZ_RES(mRequestMixedFormat, Bool),
        DIZ_RES(portraitHDRType, Text),
        DIZ_RES(brackeMode, Int32),
        DIZ_RES(decisionSceneMode, Int32),
        DIZ_RES(bokehDecision, Int32),
        DIZ_RES(superNightHdr, Int32),
        DIZ_RES(superNightBlurless, Int32),
        DIZ_RES(superNightMode, Int32),
        DIZ_RES(superNightSuperPhoto, Int32),
        DIZ_RES(mBrightenFrameIndex, Int32),
        DIZ_RES(mHdrExtendtionType, Int32),
        DIZ_RES(mTurboRawShutterWaitTime, Int32),
    };
    return t;
}

#undef DIZ_RES

const std::unordered_map<std::string, std::string>& resultVarMemberMap() {
    static const std::unordered_map<std::string, std::string> t = {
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
    return t;
}

const std::unordered_map<std::string, std::string>& resultParamsKeyMap() {
    static const std::unordered_map<std::string, std::string> t = {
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
    };
    return t;
}

const std::vector<ParamHolderTypeGroup>& initParamGroupMap() {
    static const std::vector<ParamHolderTypeGroup> t = {
        {"highPicSizeEnable", "high_pic_size_enable", 0, 0, 0, 0.0f, 0.0, false},
        {"motionCaptureEnable", "motion_capture_enable", 0, 0, 0, 0.0f, 0.0, false},
        {"bokehOperationMode", "operation_mode", 0, 32785, 0, 0.0f, 0.0, false},
        {"isFromMainMenu", "is_from_main_menu_app", 4, 0, 0, 0.0f, 0.0, true},
        {"isFromSystemCamera", "is_from_system_camera", 4, 0, 0, 0.0f, 0.0, true},
        {"sizeMode", "size_mode", 0, 0, 0, 0.0f, 0.0, false},
        {"isEnable10bit", "10bits_enable", 0, 0, 0, 0.0f, 0.0, false},
        {"isTorchFlashSupport", "is_torch_flash_support", 4, 0, 0, 0.0f, 0.0, false},
        {"isFromExtension", "is_from_camera_extension", 4, 0, 0, 0.0f, 0.0, false},
    };
    return t;
}

const std::vector<std::pair<std::string, AlgoType>>& algoEnableVarMap() {
    static const std::vector<std::pair<std::string, AlgoType>> t = {
        {"isTurboHdrEnable", static_cast<AlgoType>(65)},    {"isMfllEnable", static_cast<AlgoType>(23)},
        {"isAinrEnable", static_cast<AlgoType>(29)},        {"isFusionEnable", static_cast<AlgoType>(8)},
        {"isSuperNightEnable", static_cast<AlgoType>(11)},  {"isFrontNightEnable", static_cast<AlgoType>(24)},
        {"isHybridRawEnable", static_cast<AlgoType>(69)},   {"isPortraitrepairEnable", static_cast<AlgoType>(60)},
    };
    return t;
}

const std::string& resultRouteOf(const std::string& name) {
    const auto& route = resultVarMemberMap();
    auto r = route.find(name);
    return r != route.end() ? r->second : name;
}

namespace {

const DizResultMember* findResultMember(const std::string& name) {
    const std::string& member = resultRouteOf(name);
    const auto& members = resultInfoOffsetMap();
    auto m = members.find(member);
    return m != members.end() ? &m->second : nullptr;
}

// The answers for the names the levels keep, by the name's address and checked against the name.
struct KnownMember {
    std::string name;
    const DizResultMember* member = nullptr;
};
constexpr size_t kKnownMembersMax = 4096;  // names past it are looked up every time

}  // namespace

const DizResultMember* resultMemberOf(const std::string& name) {
    static thread_local DizAddressMap<KnownMember> known;
    static thread_local size_t count = 0;
    const char* text = name.c_str();
    if (KnownMember* k = known.find(text); k != nullptr && k->name == name) return k->member;
    const DizResultMember* m = findResultMember(name);
    if (count < kKnownMembersMax) {
        KnownMember& k = known[text];
        if (k.name.empty() && k.member == nullptr) ++count;
        k.name = name;
        k.member = m;
    }
    return m;
}

}  // namespace dizpdtables
