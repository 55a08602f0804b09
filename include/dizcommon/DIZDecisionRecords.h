// The host's per-frame input and result records of a preview decision. The host owns both;
// offsets are part of the host boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"

namespace android {

class DIZParamsHolder;

// What the host knows about the frame before the decision; read-only for the decision.
struct decisionInput_info_t {
    int32_t mMultiCameraMode = 0;
    int32_t mCameraId = 0;               // 1 is the front camera
    int32_t mLogicCameraId = 0;
    int32_t reserved12 = 0;
    const char* mCaptureMode = nullptr;  // capture-mode name (NUL-terminated), host-owned
    int32_t mRequestFormat = 0;
    int32_t mPiEnable = 0;
    int32_t mTripodEnable = 0;
    float mZoomRatio = 0.0f;
    int32_t mUltraHighResEnable = 0;
    int32_t mSCPEnable = 0;
    int32_t mFilterEnable = 0;
    int32_t mNeonEnable = 0;
    int32_t mFlowingWaterEnable = 0;
    int32_t mFaceBeautyEnable = 0;
    int32_t mSuperRawEnable = 0;
    int32_t mRecordingCapture = 0;
    int32_t mMotionBlurEnable = 0;
    int32_t reserved76 = 0;
    int64_t mAvailableMemory = 0;        // bytes of free memory
    int64_t mTotalMemory = 0;            // bytes
    bool mRequestMixedFormat = false;
    uint8_t reserved97[7] = {};
    DIZParamsHolder* mParamsHolder = nullptr;  // the frame's parameters, may be null; host-owned
    int32_t mPhysicCameraId = 0;
    int32_t reserved116 = 0;
    const char* mRawValue = nullptr;     // host-owned text
};

// What the decision hands back for the next capture. The decision writes it every frame; the
// lists are the host's (the decision rewrites them in place).
struct decisionResult_info_t {
    int32_t mMultiFrameCount = 0;
    int32_t reserved4 = 0;
    std::vector<std::string> mDizAlgoFlag;       // algorithm names of the capture
    std::vector<std::string> mDizBurstAlgoFlag;  // names also applied to burst frames
    int32_t mCaptureEVList[20] = {};             // exposure value of each frame
    int32_t mRequestSensorModeList[20] = {};
    int64_t mCaptureETList[20] = {};             // exposure times
    int32_t mDizDecisionFeatureType = 0;
    int32_t mSuperNightScene = 0;
    int32_t mTurboRwScene = 0;
    int32_t mMetaIndex = 0;
    int32_t mThumbnailIndex = 0;
    int32_t mNightTotalExpTime = 0;
    int32_t mTurboFusionNightTotalExpTime = 0;
    int32_t mDizDecisionSceneMode = 0;
    int32_t mCameraId = 0;                       // read by the decision
    int32_t mRequestFormat = 0;                  // an Android pixel format
    int32_t mRequestFormatList[20] = {};
    int32_t mDizBracketMode = 0;
    int32_t mMFSRFrameCount = 0;
    int32_t mPreCollectFrameCount = 0;
    int32_t mSensorMask[3] = {};
    int32_t mSensorMaskExt[4] = {};
    int32_t mMasterPipeline = 0;
    int32_t mSupportCaptureZoomFeature = 0;
    int32_t reserved544 = 0;
    int32_t mCaptureNoNeedMatchMeta = 0;
    std::vector<params_key_value_t> resultVector;  // parameters the host applies to the next capture
    int32_t mAiShutterEnable = 0;
    int32_t mHighDynamicRangeScene = 0;
    int32_t mIsNeedFlash = 0;
    int32_t reserved588 = 0;
    std::vector<params_key_value_t> reserveValue;
    bool mRequestMixedFormat = false;
    uint8_t reserved617[7] = {};
    std::string portraitHDRType;
    int32_t brackeMode = 0;
    int32_t decisionSceneMode = 0;
    int32_t bokehDecision = 0;
    int32_t superNightHdr = 0;
    int32_t superNightBlurless = 0;
    int32_t superNightMode = 0;
    int32_t superNightSuperPhoto = 0;
    int32_t mBrightenFrameIndex = 0;
    int32_t mHdrExtendtionType = 0;
    int32_t mTurboRawShutterWaitTime = 0;
    // Turbo-HDR and MFNR captures still being processed. The decision-tree decision names
    // them mCaptureTurboRawCnt and mCaptureMFNRCnt (the accessors below).
    int32_t mTurboHdrCaptureCnt = 0;
    int32_t mMfnrCaptureCnt = 0;
    bool mIsMfnrSelected = false;
    uint8_t reserved697[3] = {};
    int32_t mFlashTypeList[20] = {};

    int32_t& mCaptureTurboRawCnt() { return mTurboHdrCaptureCnt; }
    int32_t& mCaptureMFNRCnt() { return mMfnrCaptureCnt; }
};

DIZ_CHECK_OFFSET(decisionInput_info_t, mCaptureMode, 16);
DIZ_CHECK_OFFSET(decisionInput_info_t, mRequestFormat, 24);
DIZ_CHECK_OFFSET(decisionInput_info_t, mZoomRatio, 36);
DIZ_CHECK_OFFSET(decisionInput_info_t, mFlowingWaterEnable, 56);
DIZ_CHECK_OFFSET(decisionInput_info_t, mMotionBlurEnable, 72);
DIZ_CHECK_OFFSET(decisionInput_info_t, mAvailableMemory, 80);
DIZ_CHECK_OFFSET(decisionInput_info_t, mTotalMemory, 88);
DIZ_CHECK_OFFSET(decisionInput_info_t, mRequestMixedFormat, 96);
DIZ_CHECK_OFFSET(decisionInput_info_t, mParamsHolder, 104);
DIZ_CHECK_OFFSET(decisionInput_info_t, mPhysicCameraId, 112);
DIZ_CHECK_OFFSET(decisionInput_info_t, mRawValue, 120);
DIZ_CHECK_SIZE(decisionInput_info_t, 128);

DIZ_CHECK_OFFSET(decisionResult_info_t, mDizAlgoFlag, 8);
DIZ_CHECK_OFFSET(decisionResult_info_t, mDizBurstAlgoFlag, 32);
DIZ_CHECK_OFFSET(decisionResult_info_t, mCaptureEVList, 56);
DIZ_CHECK_OFFSET(decisionResult_info_t, mRequestSensorModeList, 136);
DIZ_CHECK_OFFSET(decisionResult_info_t, mCaptureETList, 216);
DIZ_CHECK_OFFSET(decisionResult_info_t, mDizDecisionFeatureType, 376);
DIZ_CHECK_OFFSET(decisionResult_info_t, mDizDecisionSceneMode, 404);
DIZ_CHECK_OFFSET(decisionResult_info_t, mCameraId, 408);
DIZ_CHECK_OFFSET(decisionResult_info_t, mRequestFormat, 412);
DIZ_CHECK_OFFSET(decisionResult_info_t, mRequestFormatList, 416);
DIZ_CHECK_OFFSET(decisionResult_info_t, mDizBracketMode, 496);
DIZ_CHECK_OFFSET(decisionResult_info_t, mPreCollectFrameCount, 504);
DIZ_CHECK_OFFSET(decisionResult_info_t, mSensorMask, 508);
DIZ_CHECK_OFFSET(decisionResult_info_t, mSensorMaskExt, 520);
DIZ_CHECK_OFFSET(decisionResult_info_t, mMasterPipeline, 536);
DIZ_CHECK_OFFSET(decisionResult_info_t, mSupportCaptureZoomFeature, 540);
DIZ_CHECK_OFFSET(decisionResult_info_t, mCaptureNoNeedMatchMeta, 548);
DIZ_CHECK_OFFSET(decisionResult_info_t, resultVector, 552);
DIZ_CHECK_OFFSET(decisionResult_info_t, mAiShutterEnable, 576);
DIZ_CHECK_OFFSET(decisionResult_info_t, mIsNeedFlash, 584);
DIZ_CHECK_OFFSET(decisionResult_info_t, reserveValue, 592);
DIZ_CHECK_OFFSET(decisionResult_info_t, mRequestMixedFormat, 616);
DIZ_CHECK_OFFSET(decisionResult_info_t, portraitHDRType, 624);
// From here on the offsets follow the size of the text above (24 bytes on the device).
DIZ_CHECK_HOST_OFFSET(decisionResult_info_t, brackeMode, 648);
DIZ_CHECK_HOST_OFFSET(decisionResult_info_t, superNightSuperPhoto, 672);
DIZ_CHECK_HOST_OFFSET(decisionResult_info_t, mHdrExtendtionType, 680);
DIZ_CHECK_HOST_OFFSET(decisionResult_info_t, mTurboRawShutterWaitTime, 684);
DIZ_CHECK_HOST_OFFSET(decisionResult_info_t, mTurboHdrCaptureCnt, 688);
DIZ_CHECK_HOST_OFFSET(decisionResult_info_t, mMfnrCaptureCnt, 692);
DIZ_CHECK_HOST_OFFSET(decisionResult_info_t, mIsMfnrSelected, 696);
DIZ_CHECK_HOST_OFFSET(decisionResult_info_t, mFlashTypeList, 700);
DIZ_CHECK_HOST_SIZE(decisionResult_info_t, 784);

}  // namespace android

using android::decisionResult_info_t;
