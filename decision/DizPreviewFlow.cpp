// The per-frame flow: digest the frame, run the capture-mode and multi-frame rules, map the
// digest onto the host's result.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "DizFeatureFactory.h"
#include "DizPreviewDecision.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewText.h"

namespace {

// Request format of the first algorithm name: RAW16, implementation-defined or YCbCr 4:2:0.
int requestFormatOf(const std::string& first) {
    static const char* const kRaw16[] = {"diz_algo_ai_night", "diz_algo_turbo_hdr", "diz_algo_upc_photo",
                                         "diz_algo_darksight", "diz_algo_supernight", "diz_algo_supernight_se",
                                         "diz_algo_portrait_supernight", "diz_algo_starmode", "diz_algo_raw_sr",
                                         "diz_algo_hybridraw", "diz_algo_mfnr"};
    static const char* const kImplDefined[] = {"diz_algo_mfll", "diz_algo_ainr", "diz_algo_aihdr", "diz_algo_raw2yuv"};
    for (const char* n : kRaw16) {
        if (first == n) return 32;
    }
    for (const char* n : kImplDefined) {
        if (first == n) return 34;
    }
    return 35;
}

int showHdrIcon(int scene, int detected) {
    const DizPreviewTuning& t = gDizPd.tuning;
    if (t.sChdrIconSupport && detected != 0 && (scene == 22 || scene == 24)) return 1;
    switch (scene) {
        case 1: case 11: case 14: case 23: return 1;
        case 33: return t.sHDRIconDecision ? 1 : (detected != 0 ? 1 : 0);
        case 34: return detected != 0 ? 1 : 0;
        default: return 0;
    }
}

}  // namespace

void DizPreviewDecision::dizDecisionInitParams(decisionResult_info_t& result, android::decisionInput_info_t& input) {
    clearNames(result.mDizAlgoFlag);
    clearNames(result.mDizBurstAlgoFlag);
    for (int& ev : result.mCaptureEVList) ev = 0;
    const int offline = (gDizPd.settings.sIsOfflineMFNRSupport && input.mRecordingCapture == 0) ? 1 : 0;
    mDizDecision.resetForFrame(input, offline, gDizPd.settings.g_turboRawCntCounterReset);
    gDizPd.rules.sIsNeedPicBest = false;
}

void DizPreviewDecision::capModeRules() {
    const int mode = mDizDecision.inputParam.captureMode;
    if (lastCapMode == 37 || lastCapMode != mode) {
        delete lastCapModePtr;
        lastCapMode = mode;
        lastCapModePtr = GetFactory<DizCapMode>(DizCapMode::kFeatureSlot, mode);
    }
    if (lastCapModePtr == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "get current Capmode error %d", mode);
        return;
    }
    lastCapModePtr->zoomCaptureFeatureDecision(mDizDecision);
    lastCapModePtr->bracketModeDecision(mDizDecision);
    lastCapModePtr->capModeConfigDecision(mDizDecision);
}

int DizPreviewDecision::handlerPreviewMetaArrived(decisionResult_info_t& result, const void* metadata,
                                                  android::decisionInput_info_t& input) {
    DIZ_LOGD(ALGO_PREVIEWDECISION, "E.");
    if (metadata == nullptr) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, " DizPreviewDecision::handlerPreviewMetaArrived meta is null,so return");
        return -1;
    }
    DizMetadataDecision& md = mDizDecision;
    const int frameMode = android::getDIZCapMode(input.mCaptureMode, input.mCameraId);
    if (frameMode != md.inputParam.captureMode) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "handlerPreviewMetaArrived, diz capture mode does not match");
        return -1;
    }
    const int debugMode = gDizPd.settings.g_debugPreviewDecisionMode;
    const unsigned long long start = (debugMode == 3 || debugMode == 4) ? TimeCostStatistics::getTimeMicro() : 0;
    int nowMs = -1;
    android::getClockTimeMs(nowMs);
    sLastTime.store(nowMs, std::memory_order_release);

    dizDecisionInitParams(result, input);
    dizSeneorJsondataParse(metadata);
    dizPreviewMetadataParse(metadata);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "lastCapMode: %d, captureMode: %d, lastCapModePtr: %p", lastCapMode,
             md.inputParam.captureMode, static_cast<void*>(lastCapModePtr));
    capModeRules();

    DizMetadataDecision::TempResult& tr = md.tempResult;
    DizMetadataDecision::FinalResult& fr = md.finalResult;
    if (md.inputParam.recordingCapture != 0) {
        tr.decisionSceneMode = 9;
        tr.bracketMode = 0;
    }
    if (gDizPd.parse.g_isSensorPrivacyEnabled != 0) {
        fr.decisionFeatureType = 3;
        tr.bracketMode = 0;
        tr.decisionSceneMode = android::getPlatform() == 2 ? 2 : 9;
        fr.metaIndex = 1;
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionSceneMode %d", tr.decisionSceneMode);

    if (!useDecisionByTree()) {
        bool owned = false;
        DizMultiFeature* multi = multiFeatureFor(tr.decisionSceneMode, owned);
        if (multi != nullptr) {
            multi->multiframeConfigDecision(md);
            multi->aeConfigDecision(result.mCaptureEVList, 20, md);
            if (owned) delete multi;
        } else {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "get current DizMultiDecision error %d", tr.decisionSceneMode);
        }
    }

    const bool isParallel =
        input.mParamsHolder != nullptr && input.mParamsHolder->get<bool>("is_diz_parallel_mode", false);
    dizAlgoflagDecision(result.mDizAlgoFlag, result.mDizBurstAlgoFlag, isParallel);

    debugDizAlgoFlag(result);
    captureIntentConfigDecision();
    captureSurfaceDecision();

    const int mode = md.inputParam.captureMode;
    if (mode == 9 || mode == 10 || mode == 11 || md.inputParam.recordingCapture != 0) {
        fr.decisionFeatureType = 0;
    } else if (fr.decisionFeatureType == 42) {
        tr.bracketMode = fr.multiFrameCount == 6 ? 22 : 21;
    }

    copyDigestToResult(result);
    if (md.inputParam.recordingCapture != 0 || mode == 6 || mode == 8 || mode == 10 || mode == 11 || mode == 22) {
        result.mDizBracketMode = 0;
        result.mMFSRFrameCount = 0;
        result.mSupportCaptureZoomFeature = 0;
    } else {
        result.mDizBracketMode = tr.bracketMode;
        result.mSupportCaptureZoomFeature = tr.zoomFeature;
        result.mMFSRFrameCount = fr.mfsrFrameCount;
        result.mPreCollectFrameCount = fr.preCollectFrameCount;
    }

    if (input.mFlowingWaterEnable != 0) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "FlowingWaterEnable:1, clear algo vector");
        clearNames(result.mDizAlgoFlag);
        result.mDizDecisionFeatureType = 1;
        result.mMultiFrameCount = 1;
    }

    if (input.mParamsHolder == nullptr) {
        DIZ_LOGE(LOGIC, "pParamsHolder is NULL! get KEY_ALGO_VISUALIZATION_ENABLE fail");
    } else if (input.mParamsHolder->get<bool>("algo_visualization_enable", false)) {
        const bool portrait = input.mCaptureMode != nullptr && std::strcmp(input.mCaptureMode, "portrait") == 0;
        const int hdrType = portrait ? getPortraitHDRFeature(result) : 0;
        char text[16];
        std::snprintf(text, sizeof text, "%d", hdrType);
        input.mParamsHolder->setValue("algo_visualization_hdr_type", text);
    }

    if (fr.decisionFeatureType != 48 && fr.decisionFeatureType != 49 && fr.decisionFeatureType != 50) {
        md.remapping.isHdrFusion = 0;
        md.remapping.motionScene = 0;
    }

    if (result.mDizAlgoFlag.empty()) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "use default requestFormat");
        result.mRequestFormat = 35;
        pushName(result.mDizAlgoFlag, "diz_algo_none");
    } else {
        result.mRequestFormat = requestFormatOf(result.mDizAlgoFlag.front());
    }
    result.mRequestMixedFormat = false;

    result.mHdrExtendtionType = fr.hdrExtendtionType;
    result.mTurboRawShutterWaitTime = gDizPd.settings.sTurboShutterWaitTime;
    result.mTurboHdrCaptureCnt = mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load(std::memory_order_acquire);
    result.mMfnrCaptureCnt = mAlgoFlagCnt[DIZ_ALGO_MFNR].load(std::memory_order_acquire);

    handlerPreviewMetaArrivedExt(result, metadata, input);
    captureIntervalDecision(result, metadata, input);

    publishResultParams(result, showHdrIcon(tr.decisionSceneMode, md.parserMetadata.isHdrDetected));
    logFrameSummary(result);

    if (start != 0) {
        const unsigned long long cost = TimeCostStatistics::getTimeMicro() - start;
        mTimeCostStatistics->statistics(cost);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat] total time: %llu us", cost);
    }
    return 0;
}

void DizPreviewDecision::copyDigestToResult(decisionResult_info_t& result) {
    const DizMetadataDecision& md = mDizDecision;
    result.mMultiFrameCount = md.finalResult.multiFrameCount;
    for (int i = 0; i < 3; ++i) result.mSensorMask[i] = md.finalResult.outSensorMask[i];
    result.mDizDecisionFeatureType = md.finalResult.decisionFeatureType;
    result.mSuperNightScene = md.superNight.superNightScene;
    result.mTurboRwScene = md.tempResult.turboRawScene;
    result.mMetaIndex = md.finalResult.metaIndex;
    result.mThumbnailIndex = md.finalResult.thumbnailIndex;
    result.mNightTotalExpTime = md.superNight.nightTotalExpTime;
    result.mTurboFusionNightTotalExpTime = md.superNight.turboNightTotalExpTime;
    result.mDizDecisionSceneMode = md.tempResult.decisionSceneMode;
    result.mMasterPipeline = md.parserMetadata.pipeline;
}

void DizPreviewDecision::publishResultParams(decisionResult_info_t& result, int showHdrIcon) {
    const DizMetadataDecision& md = mDizDecision;
    const DizMetadataDecision::Remapping& r = md.remapping;
    const struct {
        const char* key;
        int value;
    } params[] = {
        {"previewdecision_show_hdr_icon", showHdrIcon},
        {"previewdecision_capture_intent", md.finalResult.decisionCaptureIntent},
        {"previewdecision_capture_surface", md.finalResult.decisionCaptureSurface},
        {"previewdecision_ais_state", md.tempResult.aisState},
        {"previewdecision_quick_jpeg", md.finalResult.supportQuickJpeg},
        {"previewdecision_capture_interval", md.finalResult.captureInterval},
        {"previewdecision_sensor_mode", md.tempResult.sensorMode},
        {"previewdecision_zsl_frame_cnt", md.finalResult.turboRawZslFrameCount},
        {"algo_remapping_is_remapped", r.isRemapped},
        {"algo_remapping_is_counter_reset", r.turboRawCntCounterReset},
        {"algo_remapping_remap_cause", r.remapCause},
        {"algo_remapping_original_type", r.originalType},
        {"algo_remapping_remap_type", r.remapType},
        {"algo_remapping_capture_turboraw_cnt", r.captureTurboRawCnt},
        {"algo_remapping_capture_mfnr_cnt", r.captureMFNRCnt},
        {"algo_remapping_is_hdr_fusion", r.isHdrFusion},
        {"algo_remapping_motion_scene", r.motionScene},
        {"previewdecision_thermal_algo_mask", md.tempResult.thermalDisableMask},
        {"previewdecision_recording_capture", md.inputParam.recordingCapture},
    };
    // A key already in the list gets the new value instead of a second entry: a host that reuses
    // the result record would otherwise see the list grow and its first entry go stale.
    size_t hint = 0;
    for (const auto& p : params) hint = dizpdtext::setParamInt(result.resultVector, p.key, p.value, hint);

    const int* modes = md.tempResult.sensorModeList;
    DIZ_LOGI(LOGIC, "sensorModeList length: %d", 8);
    bool any = false;
    for (int i = 0; i < 8; ++i) any = any || modes[i] >= 0;
    if (any) {
        char text[128];
        dizpdtext::formatIntArray(text, sizeof text, modes, 8);
        dizpdtext::setParam(result.resultVector, "previewdecision_sensor_mode_list", text, hint);
    }
}

void DizPreviewDecision::logFrameSummary(decisionResult_info_t& result) {
    const DizMetadataDecision& md = mDizDecision;
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::LOGIC.id)) {
        char names[1024];
        dizpdtext::joinNames(names, sizeof names, result.mDizAlgoFlag);
        DIZ_LOGI(LOGIC, "[allAlgoListTestAssist] [count: %d] [algos: %s]", static_cast<int>(result.mDizAlgoFlag.size()),
                 names);
        dizpdtext::joinNames(names, sizeof names, result.mDizBurstAlgoFlag);
        DIZ_LOGI(LOGIC, "[burstAlgoListTestAssist] [count: %d] [algos: %s]",
                 static_cast<int>(result.mDizBurstAlgoFlag.size()), names);
    }
    const DizMetadataDecision::Remapping& r = md.remapping;
    DIZ_LOGD(ALGO_PREVIEWDECISION,
             "[Capture RemapStatus] isRemapped: %d isCounterRest: %d, remapCause: %d, originalType: %d, remapType:%d, "
             "burstCaptureCnt: %d, captureMFNRCnt: %d, isHdrFusion:%d, motionScene:%d",
             r.isRemapped, r.turboRawCntCounterReset, r.remapCause, r.originalType, r.remapType, r.captureTurboRawCnt,
             r.captureMFNRCnt, r.isHdrFusion, r.motionScene);
    const int* ev = result.mCaptureEVList;
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "SceneMode: %d FeatureType: %d, MultiFrameCnt: %d, requestFormat: %d, aeEVList:[%d, %d, %d, %d, %d, %d, "
             "%d, %d, %d], tripodEnable: %d, aisState: %d, mTurboFusionNightTotalExpTime:%d, mMFSRFrameCount:%d, "
             "brackeMode:%d, turboScene:%d",
             result.mDizDecisionSceneMode, result.mDizDecisionFeatureType, result.mMultiFrameCount,
             result.mRequestFormat, ev[0], ev[1], ev[2], ev[3], ev[4], ev[5], ev[6], ev[7], ev[8],
             md.inputParam.tripodEnable, md.tempResult.aisState, result.mTurboFusionNightTotalExpTime,
             result.mMFSRFrameCount, result.mDizBracketMode, result.mTurboRwScene);
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "[CameraTestAssist] SceneMode: %d FeatureType: %d, BracketMode: %d, MultiFrameCnt: %d, ISO: %d Shutter: "
             "%f(ms) LuxIndex: %f",
             md.tempResult.decisionSceneMode, md.finalResult.decisionFeatureType, md.tempResult.bracketMode,
             md.finalResult.multiFrameCount, md.parserMetadata.sensorIso,
             static_cast<double>(md.parserMetadata.currentexposuretime * 1000.0f),
             static_cast<double>(md.parserMetadata.aecLux));
}

int DizPreviewDecision::getPortraitHDRFeature(decisionResult_info_t& result) {
    if (result.mCameraId == 1) {
        switch (result.mDizDecisionFeatureType) {
            case 2: return 2;
            case 4: return 4;
            case 8: return 3;
            case 24: case 30: return 5;
            case 33: return 4;
            default: return 0;
        }
    }
    const int n = result.mMultiFrameCount;
    if (n == 2) return 1;
    if (n == 4) return 2;
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.mdhdr.enable", &value, &count, "");
    if (value != nullptr) {
        if (count >= 1) return (n == 5 && *static_cast<const int32_t*>(value) == 1) ? 6 : 0;
        return 0;
    }
    return n == 5 ? 3 : 0;
}
