// The per-frame reset of the digest.
#include "DizMetadataDecision.h"

#include <utility>

#include "dizcommon/DIZDecisionRecords.h"

void DizMetadataDecision::resetForFrame(const android::decisionInput_info_t& in, int offlineMfnr,
                                        int turboRawCntCounterReset) {
    InputParam& p = inputParam;
    p.multiCameraMode = in.mMultiCameraMode;
    p.requestFormat = in.mRequestFormat;
    p.cameraId = in.mCameraId;
    p.logicCameraId = in.mLogicCameraId;
    p.piEnable = in.mPiEnable;
    p.tripodEnable = in.mTripodEnable;
    p.zoomRatio = in.mZoomRatio;
    p.ultraHighResEnable = in.mUltraHighResEnable;
    p.scpEnable = in.mSCPEnable;
    p.filterEnable = in.mFilterEnable;
    p.neonEnable = in.mNeonEnable;
    p.faceBeautyEnable = in.mFaceBeautyEnable;
    p.superRawEnable = in.mSuperRawEnable;
    p.recordingCapture = in.mRecordingCapture;
    p.motionBlurEnable = in.mMotionBlurEnable;
    p.paramsHolder = in.mParamsHolder;
    p.physicCameraId = in.mPhysicCameraId;
    p.rawSREnable = 0;
    p.offlineMfnr = offlineMfnr;
    p.availableMemory = in.mAvailableMemory;

    superNight = SuperNight{};

    const float minZoom = parserMetadata.minZoomRatio;
    const float lastZoom = parserMetadata.lastZoomRatio;
    const int lastPipeline = parserMetadata.lastPipeline;
    parserMetadata = ParserMetadata{};
    parserMetadata.minZoomRatio = minZoom;
    parserMetadata.lastZoomRatio = lastZoom;
    parserMetadata.lastPipeline = lastPipeline;

    tempResult = TempResult{};

    std::vector<int> algoFlags = std::move(finalResult.algoFlagList);
    finalResult = FinalResult{};
    finalResult.algoFlagList = std::move(algoFlags);

    remapping = Remapping{};
    remapping.turboRawCntCounterReset = turboRawCntCounterReset;
}
