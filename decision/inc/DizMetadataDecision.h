// The per-frame digest of the rule-based preview decision: what the frame asks for, what its
// metadata says, and the decision fields the rules write. One record lives in each decision
// object; the flow resets it every frame (resetForFrame) before the tuning, the parse and the
// rules run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dizcommon/DIZPreviewFaceRecords.h"

namespace android {
class DIZParamsHolder;
struct decisionInput_info_t;
}  // namespace android

// The platform's face-result block carried by the frame metadata (12072 bytes, at most 10
// faces), with the fields the rules read.
struct DizFaceBlock {
    using Record = android::PlatformFaceROIInfo;
    static constexpr size_t kSize = sizeof(Record);
    static constexpr int kMaxFaces = Record::kMaxFaces;
    static constexpr size_t kFaceNumAt = offsetof(Record, ROICount);
    static constexpr size_t kRectAt = offsetof(Record, faces) + offsetof(android::FaceROIData, left);
    static constexpr size_t kRectStride = sizeof(android::FaceROIData);
    static constexpr size_t kSpaceAt = offsetof(Record, fdDimensionW);

    Record info;

    // The block from an entry's bytes; a shorter entry leaves the rest zero.
    void assign(const void* data, size_t bytes) {
        info = Record{};
        if (data != nullptr) std::memcpy(&info, data, bytes < kSize ? bytes : kSize);
    }
    // The face count, taken at most 10 (the block holds 10 rectangles); negative gives 0.
    int faceNum() const {
        const int32_t n = rawFaceNum();
        return n < 0 ? 0 : (n > kMaxFaces ? kMaxFaces : n);
    }
    int32_t rawFaceNum() const { return static_cast<int32_t>(info.ROICount); }
    int32_t left(int i) const { return static_cast<int32_t>(info.faces[i].left); }
    int32_t top(int i) const { return static_cast<int32_t>(info.faces[i].top); }
    int32_t width(int i) const { return static_cast<int32_t>(info.faces[i].width); }
    int32_t height(int i) const { return static_cast<int32_t>(info.faces[i].height); }
    int32_t spaceWidth() const { return static_cast<int32_t>(info.fdDimensionW); }
    int32_t spaceHeight() const { return static_cast<int32_t>(info.fdDimensionH); }
};
static_assert(DizFaceBlock::kSize == 12072 && DizFaceBlock::kRectAt == 11468 && DizFaceBlock::kSpaceAt == 11740,
              "the platform face block layout");

struct DizMetadataDecision {
    struct InputParam {
        int captureMode = 0;  // kept: the decision object's mode, set by init
        int multiCameraMode = 0;
        int requestFormat = 0;
        int cameraId = 0;  // 1 is the front camera
        int logicCameraId = 0;
        int piEnable = 0;
        int tripodEnable = 0;
        int highPicSizeEnable = 0;    // kept
        int motionCaptureEnable = 0;  // kept
        float zoomRatio = 0.0f;
        int ultraHighResEnable = 0;
        int scpEnable = 0;
        int filterEnable = 0;
        int operationMode = 0;  // kept; 32785 and 32783 are master pipelines 1 and 2
        int neonEnable = 0;
        int faceBeautyEnable = 0;
        int superRawEnable = 0;
        int recordingCapture = 0;
        int isFromMainMenuApp = 0;      // kept
        int isFromSystemCamera = 0;     // kept
        int isFromCameraExtension = 0;  // kept
        int motionBlurEnable = 0;
        int sizeMode = 0;  // kept
        android::DIZParamsHolder* paramsHolder = nullptr;  // the frame's holder, not owned
        int physicCameraId = 0;
        int rawSREnable = 0;
        int tenBitsEnable = 0;  // kept
        int offlineMfnr = 0;
        int64_t availableMemory = 0;
    };

    struct SuperNight {
        int superNightMode = 0;
        int superNightScene = 0;
        int superNightLowLightHdr = 0;
        int superNightNormal = 0;
        int superNightZoomFrame = 0;
        int nightTotalExpTime = 0;
        int turboNightTotalExpTime = 0;
        int superNightFrameMode = 1;
    };

    struct ParserMetadata {
        char sensorName[32] = {};
        int aiSceneValue = 0;
        int aiSceneOut = 0;
        int autoHdr = 0;
        int isFlashSnapshot = 0;
        int isMotionDetected = 0;
        int hdrScene = 0;
        int isHdrDetected = 0;
        int isHDRmode = 0;
        int isBackLitFace = 0;
        int isQBCHDRDetected = 0;
        int isCoupleHDRDetected = 0;
        int isADRCBracketDetected = 0;
        int isSIDNeeded = 0;
        int shakeState = 0;
        int exLowLightShot = 0;
        int faceBlurEnable = 0;
        int filterMode = 0;
        int hdrScope = 0;
        int multiCameraCount = 0;
        int jpegOrientation = 0;
        int controlSceneMode = 0;
        int sensorIso = 0;
        int currentIso = 0;
        int aishutterEnable = 0;
        int aishutterIso = 0;
        int aishutter = 0;
        int exposureCompensation = 0;
        int64_t exposureTime = 0;
        int faceCnt = 0;
        int pipeline = 0;
        int IsMacro = 0;
        int isQSMode = 0;
        int isQSCapture = 0;
        int aiSceneID[3] = {};
        int sensorMask[3] = {};
        int aishutExistMotion = 0;
        float currentdrcGain = 0.0f;
        int currentdrb2d = 0;
        int currentbv = 0;
        float darkBoostGain = 0.0f;
        float longGain3HDR = 0.0f;
        float currentAecShortGain = 0.0f;
        float lumaIndex = 0.0f;
        float currentFNumber = 0.0f;
        float faceLumaRatio = 0.0f;
        float aec3HDRRatio = 0.0f;
        float aecLux = 0.0f;
        float currentIspGain = 0.0f;
        float faceMaxSize = 0.0f;
        float hdrEVPlus = 0.0f;
        float hdrEVMinus = 0.0f;
        float couple_hdr_EV_Minus = 0.0f;
        float nightEVPlusHand = 0.0f;
        float nightEVPlusTripod = 0.0f;
        float nightEVMinus = 0.0f;
        float averageGyroscopeValue = 0.0f;
        float gyroSqrCustom = 0.0f;
        float currentexposuretime = 0.0f;  // seconds
        char chromatixName[64] = {};
        float aiSceneConfidenceLevel[3] = {};
        int aecHdrDecisionValid = 0;
        int aecHdrEnable = 0;
        int aecHdrDecision = 0;
        int aecHdrEvList[5] = {};
        int flashMode = 0;
        int autoFlashTrigger = 0;
        DizFaceBlock faceInfo;
        int fbLevel = 0;
        int videoRectifyFlag = 0;
        float underExpRatio = 0.0f;
        int isNightProMode = 0;
        int starVideoEnable = 0;
        int isNightDetected = 0;
        float nightEVZero = 0.0f;
        int nightSensitivity = 0;
        int64_t nightExposureTime = 0;
        int sodInfo = 0;
        int pipelineIndex = 0;
        int zoomState = 0;
        int isPfEnable = 0;
        float maxGyro = 0.0f;
        int focusDistCM = 0;
        int aecDolState = 0;
        uint8_t isLowMemory = 0;
        int appFlashMode = 0;
        int isHALHdrDetect = 0;
        float IRdata = 0.0f;
        float minZoomRatio = 0.0f;   // kept
        float lastZoomRatio = 0.0f;  // kept
        int lastPipeline = 0;        // kept

        int faceNum() const { return faceInfo.faceNum(); }
    };

    struct TempResult {
        int captureZoomType = 0;
        int zoomFeature = 0;
        int decisionSceneMode = 0;
        int bracketMode = 0;
        int captureSensorMode = 0;
        int bokehDecision = 0;
        int turboRawScene = 0;
        int decisionAiShutterEnable = 0;
        uint8_t frontFiveHdr = 0;
        int flashNeed = 0;
        int aisState = 0;
        int fwkDrc = 0;
        int fwkDrcIso = 0;
        int fwkLuxIdx = 0;
        int fwkShortIso = 0;
        int thermalDisableMask = 0;
        int sensorMode = -1;
        int sensorModeList[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    };

    struct FinalResult {
        int decisionFeatureType = 0;
        int multiFrameCount = 0;
        int mfsrFrameCount = 0;
        int preCollectFrameCount = 0;
        int turboRawZslFrameCount = 0;
        int metaIndex = 1;
        int thumbnailIndex = 1;
        int outSensorMask[3] = {};
        int decisionCaptureIntent = 0;
        int decisionCaptureSurface = 0;
        int captureEVList[20] = {};
        int supportQuickJpeg = -1;
        int hdrExtendtionType = 0;
        int captureInterval = 0;
        std::vector<int> algoFlagList;  // kept: the decision's enabled algorithms, from init
    };

    struct Remapping {
        int isRemapped = 0;
        int originalType = 0;
        int remapType = 0;
        int captureTurboRawCnt = 0;
        int captureMFNRCnt = 0;
        int turboRawCntCounterReset = 0;
        int remapCause = 0;
        int isHdrFusion = 0;
        int motionScene = 0;
        uint8_t remapDisable = 0;
    };

    InputParam inputParam;
    SuperNight superNight;
    ParserMetadata parserMetadata;
    TempResult tempResult;
    FinalResult finalResult;
    Remapping remapping;

    // The per-frame reset: every field to its reset value, the kept fields left alone, the
    // input fields copied from the host's input. offlineMfnr and turboRawCntCounterReset are
    // given by the caller.
    void resetForFrame(const android::decisionInput_info_t& input, int offlineMfnr, int turboRawCntCounterReset);
};
