// After the tree: the fixed result parameters, exposure compensation, the capture interval, the
// MFNR switch and quick-shot rules, and the debug overrides of the result.
#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizAlgoNames.h"
#include "dizcommon/DIZSaturate.h"
#include "DIZParamsAccess.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionTree.h"

using dizpd::param;

namespace {

bool debugMode(int m) { return g_debugPreviewDecisionJsonTreeMode == m; }

int intVar(const char* name, const android::decisionInput_info_t& input, const void* meta, int def = 0) {
    int v = def;
    DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(name, v, input, meta);
    return v;
}

void append(decisionResult_info_t& result, const char* key, int value) {
    result.resultVector.push_back({key, std::to_string(value)});
}

void append(decisionResult_info_t& result, const char* key, const char* value) {
    result.resultVector.push_back({key, value});
}

int propertyOr(const char* name, int unset) {
    int v = unset;
    return dizpd::debugProperty(name, v) ? v : unset;
}

int roundHalfAway(float v) { return dizpd::toInt(v < 0 ? v - 0.5f : v + 0.5f); }

bool oneOf(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (v == s) return true;
    return false;
}

// Host-sized counts: the sums and products saturate at the int range (exact in a double).
int frameCountOf(const decisionResult_info_t& r) {
    return dizcommon::saturatedInt32(double(r.mMultiFrameCount) + (r.mMFSRFrameCount != 0 ? double(r.mMFSRFrameCount) - 1 : 0));
}

}  // namespace

void DizPreviewDecisionTree::updateResultVectorParams(const android::decisionInput_info_t& input,
                                                      decisionResult_info_t& result, const void* metadata) {
    captureIntervalDecision(result, metadata, input);
    CommonParam& c = mCommonParam;
    append(result, "previewdecision_capture_surface", c[kCpDecisionCaptureSurface]);
    append(result, "previewdecision_capture_interval", c[kCpCaptureInterval]);
    append(result, "previewdecision_sensor_mode", c[kCpSensorMode]);
    append(result, "camera_is_stable", c[kCpIsStable]);
    append(result, "previewdecision_interpolate_frame_camera_mode", c[kCpCameraMode]);
    c[kCpCaptureMFNRCnt] = mMFNRBurstCaptureNums.load();
    append(result, "algo_remapping_capture_mfnr_cnt", c[kCpCaptureMFNRCnt]);
    c[kCpCaptureTurboRawCnt] = mTurboRawBurstCaptureNums.load();
    append(result, "algo_remapping_capture_turboraw_cnt", c[kCpCaptureTurboRawCnt]);
    c[kCpTurboRawCntCounterReset] = intVar("turboRawCntCounterReset", input, metadata);
    append(result, "algo_remapping_is_counter_reset", c[kCpTurboRawCntCounterReset]);
    append(result, "previewdecision_thermal_algo_mask", c[kCpThermalDisableMask]);
    append(result, "previewdecision_recording_capture", input.mRecordingCapture);
    if (c[kCpSensorMode] != -1) {
        if (int32_t* last = c.lastSensorMode(g_physicalId))
            *last = c[kCpSensorMode];
        else
            DIZ_LOGW(ALGO_PREVIEWDECISION, "physical camera %d outside 0..7, sensor mode %d not kept", g_physicalId,
                     c[kCpSensorMode]);
    }
    bool any = false;
    for (int i = 0; i < 8; ++i) any = any || c.block[kCpLastSensorMode + i] >= 0;
    if (any) {
        std::string list;
        for (int i = 0; i < 8; ++i) list += (i ? "," : "") + std::to_string(c.block[kCpLastSensorMode + i]);
        append(result, "previewdecision_sensor_mode_list", list.c_str());
    }
    append(result, "previewdecision_trigger_night_se", c[kCpNightSeTrigger]);
    result.resultVector.push_back({"previewdecision_exposure_time_from_app",
                                   std::to_string(param<long long>(input.mParamsHolder, "exposure_time_from_app", -1))});
}

void DizPreviewDecisionTree::handleExposureCompenstation(decisionResult_info_t& result, const void* metadata) {
    if (mAllDecisionResult.algoParamsLevelList.empty()) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "no algoParam level results, please checkout decision json");
        return;
    }
    const int n = result.mMultiFrameCount;
    int limits[3] = {0, -42, 18};
    getSensorConfigData<int>("EXPOSURE_LIMIT", limits);
    const AlgoParamsLevel& level = *mAllDecisionResult.algoParamsLevelList.front();
    auto ec = level.intResultMap.find("isECEnable");
    if (ec == level.intResultMap.end()) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "get isECEnable failed!! please checkout isECEnable init process");
        return;
    }
    if (ec->second.first == 0) return;
    int intent = 1;
    const bool hasIntent = getMetaData(metadata, ANDROID_CONTROL_CAPTURE_INTENT, intent);
    if (!hasIntent || intent == 1) {
        int comp = 0;
        getMetaData(metadata, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, comp);
        mExposureCompensation.store(roundHalfAway(android::adjustEvValue(static_cast<float>(comp))));
    }
    if (n < 1) return;
    const int comp = mExposureCompensation.load();
    for (int i = 0; i < std::min(n, 20); ++i) {
        int v = result.mCaptureEVList[i] + comp;
        if (limits[0] == 1) v = std::max(limits[1], std::min(limits[2], v));
        result.mCaptureEVList[i] = v;
    }
}

void DizPreviewDecisionTree::captureIntervalDecision(decisionResult_info_t& result, const void*,
                                                     const android::decisionInput_info_t& input) {
    const int frames = frameCountOf(result);
    const int64_t perFrame = static_cast<int64_t>(static_cast<int32_t>(
        static_cast<uint32_t>(frames) * (result.mRequestFormat == 32 ? 24u : 18u) * 1048576u));
    const int continuous = propertyOr("persist.camera.continuous.capture", 8);
    android::DIZParamsHolder* h = input.mParamsHolder;
    const int thermal = param<int>(h, "thermal_level", -1);
    const long long halMem = param<long long>(h, "runtime_hal_memory_size", -2147483648LL);
    const long long cache = param<long long>(h, "diz_cache_memory", 0);
    const double limit = static_cast<double>(input.mTotalMemory / 3);
    const double base = static_cast<double>(halMem) + static_cast<double>(cache) + 524288000.0;
    int decided = 1200;
    int interval;
    if (base + static_cast<double>(perFrame) > limit) {
        interval = 9999;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "reach the peek of memory");
    } else {
        static const int steps[] = {1200, 1100, 1000, 900, 800, 700, 600, 500, 400};
        size_t k = 0;
        auto fits = [&](int t) {
            const int64_t q = static_cast<int64_t>(continuous - 1) * t / 1200;
            return static_cast<double>(continuous - q) * static_cast<double>(perFrame) + base <= limit;
        };
        while (k + 1 < sizeof steps / sizeof steps[0] && fits(steps[k])) ++k;
        decided = steps[k];
        const int floor = thermal >= 9 && thermal <= 12 ? 600 + (thermal - 9) * 200 : 500;
        const int v = std::max(floor, decided);
        interval = v > 800 ? 1200 : v > 500 ? 800 : 500;
    }
    mCommonParam[kCpCaptureInterval] = interval;
    if (debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION,
                 "runtimeMemsize:%lld MB, thermalLevel:%d, dizCacheMem:%lld MB, requiredMem:%lld MBdecisionByMem:%d, "
                 "captureInterval:%d",
                 halMem >> 20, thermal, cache >> 20, static_cast<long long>(perFrame >> 20), decided, interval);
}

int DizPreviewDecisionTree::getMfnrReqMem(const android::decisionInput_info_t&, decisionResult_info_t& result,
                                          const void*) {
    return result.mTurboRwScene == 2 || result.mTurboRwScene == 3 ? dizcommon::saturatedInt32(double(frameCountOf(result)) * 32) : 24;
}

bool DizPreviewDecisionTree::isOtherMode(const android::decisionInput_info_t& input, decisionResult_info_t&,
                                         const void* metadata) {
    const int mode = intVar("captureMode", input, metadata);
    return !((mode >= 0 && mode <= 5) || mode == 13 || mode == 28);
}

bool DizPreviewDecisionTree::switchToMFNR(const android::decisionInput_info_t&, decisionResult_info_t& result,
                                          const void*) {
    if (result.mDizDecisionSceneMode == 34 && (result.mTurboRwScene == 1 || result.mTurboRwScene == 4)) {
        result.mMFSRFrameCount = 4;
    } else if (result.mDizDecisionFeatureType != 56) {
        return false;
    } else {
        result.mMFSRFrameCount = 6;
        append(result, "previewdecision_precollect_frame_count", "0");
    }
    append(result, "algo_remapping_original_type", result.mDizDecisionFeatureType);
    append(result, "algo_remapping_remap_type", "3");
    append(result, "algo_remapping_motion_scene", "0");
    append(result, "algo_remapping_remap_cause", "2");
    append(result, "previewdecision_ais_state", "0");
    append(result, "previewdecision_zsl_frame_cnt", "0");
    append(result, "algo_remapping_is_hdr_fusion", "0");
    result.mDizDecisionSceneMode = 9;
    mCommonParam[kCpSensorMode] = 0;
    result.mRequestFormat = 35;
    result.mMultiFrameCount = 1;
    result.mDizDecisionFeatureType = 3;
    result.mDizBracketMode = 0;
    result.mSupportCaptureZoomFeature = 0;
    result.mPreCollectFrameCount = 0;
    result.mTurboRwScene = 0;
    result.mMetaIndex = 1;
    for (std::string& name : result.mDizAlgoFlag)
        if (name == "diz_algo_raw2yuv" || name == "diz_algo_mask_refine" || name == "diz_algo_turbo_hdr" ||
            name == "diz_algo_hybridraw")
            name = "diz_algo_none";
    std::memset(result.mCaptureEVList, 0, sizeof result.mCaptureEVList);
    return true;
}

bool DizPreviewDecisionTree::updateBatteryPower(const android::decisionInput_info_t& input,
                                                decisionResult_info_t& result, const void* metadata) {
    int limit = 0;
    if (!getDizConfigData("com.tavro.low.battery.mfnr", 1, &limit)) return false;
    int defer = 0;
    getDizConfigData("com.tavro.camera.feature.capture_defer.support", 1, &defer);
    const bool deferSupport = (defer & 0xFF) != 0;
    const int battery = param<int>(input.mParamsHolder, "battery_power_data", 100);
    const int mode = intVar("captureMode", input, metadata);
    if (battery >= 1 && battery <= limit && !(mode < 4 && deferSupport) &&
        (result.mDizDecisionSceneMode == 39 || result.mDizDecisionSceneMode == 34)) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "switch mfnr on low battery");
        return true;
    }
    return false;
}

void DizPreviewDecisionTree::updateOtherParams(const android::decisionInput_info_t& input,
                                               decisionResult_info_t& result, const void* metadata) {
    const int pipeline = intVar("currentPipeline", input, metadata);
    const int mode = intVar("captureMode", input, metadata);
    const int bracket = intVar("bracketMode", input, metadata);
    int flashMode = 0;
    getMetaData(metadata, ANDROID_FLASH_MODE, flashMode);
    const int flashSnapshot = getTavroMetaDataInt(metadata, "com.qti.stats_control.is_flash_snapshot");
    const bool frontTorch = flashMode == 2 && input.mCameraId == 1;
    result.mMasterPipeline = pipeline;
    result.mCaptureTurboRawCnt() = mAlgoFlagCnt[65].load();
    result.mCaptureMFNRCnt() = mAlgoFlagCnt[74].load();
    handleExposureCompenstation(result, metadata);

    static int hdrIconHold = 1;
    auto has = [&](int type) {
        const char* n = dizAlgoName(type);
        return std::any_of(result.mDizAlgoFlag.begin(), result.mDizAlgoFlag.end(),
                           [n](const std::string& s) { return s == n; });
    };
    if (mode != 1) {
        hdrIconHold = 1;
    } else if ((has(0) && bracket == 0) || has(59)) {
        if (hdrIconHold < 5) ++hdrIconHold;
    } else {
        hdrIconHold = 1;
    }
    static const std::string kHold = "sNumberofKeepHdrScene";
    mInt32Var.set(kHold, hdrIconHold, 0);

    if (input.mMultiCameraMode != 2) return;
    int* info = result.mSensorMaskExt;
    const int ft = result.mDizDecisionFeatureType;
    if (fusionSensorMask(input, result, metadata)) {
        // Set by the zoom.
    } else if (oneOf(ft, {2, 3, 4, 6, 8, 9, 10, 11, 13, 26, 27, 28, 42, 45, 47, 48, 49, 50, 53, 54, 63, 64, 65, 66, 73,
                          74, 76}) ||
               result.mSupportCaptureZoomFeature == 3 || flashSnapshot != 0 || frontTorch || mode == 9 ||
               input.mRecordingCapture != 0) {
        if (result.mMasterPipeline >= 0 && result.mMasterPipeline <= 3) info[result.mMasterPipeline] = 1;
    } else {
        std::memcpy(info, mCommonParam.sensorMask, sizeof mCommonParam.sensorMask);
    }
    std::memcpy(result.mSensorMask, info, sizeof result.mSensorMask);
    const int* s = mCommonParam.sensorMask;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "infoSensorMask: [%d %d %d %d], currentSensorMask: [%d %d %d %d]", info[0], info[1],
             info[2], info[3], s[0], s[1], s[2], s[3]);
}

bool DizPreviewDecisionTree::fusionSensorMask(const android::decisionInput_info_t& input,
                                              decisionResult_info_t& result, const void* metadata) {
    static const std::string kFusion = "isFusionEnable";
    bool fusion = false;
    findValueByKeyInKeyValuePairTable<bool>(kFusion, fusion, input, metadata);
    bool fusionAlgo = false;
    findValueByKeyInKeyValuePairTable<bool>("DIZ_ALGO_FUSION", fusionAlgo);
    if (result.mDizDecisionFeatureType != 3 || !fusion || !fusionAlgo) return false;
    int* info = result.mSensorMaskExt;
    info[1] = 1;
    if (input.mZoomRatio < 1.0f)
        info[0] = 1;
    else if (input.mZoomRatio > 2.0f)
        info[2] = 1;
    return true;
}

void DizPreviewDecisionTree::updateQuickShotParams(const android::decisionInput_info_t& input,
                                                   decisionResult_info_t& result, const void* metadata) {
    android::DIZParamsHolder* h = input.mParamsHolder;
    const int fastBurst = propertyOr("persist.camera.turboraw.fastmode.burstnum", -1);
    const int forceMfnr = propertyOr("persist.camera.offline.mfnr.force", 0);
    const bool quickShot = param<int>(h, "quick_shot_mode", 0) != 0 && mQuickShotInfo.supportQuickShotKey != 0;
    const long long cacheMB = param<long long>(h, "diz_cache_memory", 0) >> 20;
    const int availTrig = intVar("HAvailMemSizeTrigger", input, metadata);
    const int featureType = param<int>(h, "capture_feature_type", 0);
    int thr[5];
    std::memcpy(thr, mQuickShotInfo.quickShotThreshold, sizeof thr);
    // Feature type 73 lowers the two in-flight thresholds for this frame only (kept, one such
    // capture would lower them for every later frame until the next init).
    if (featureType == 73) thr[0] = thr[1] = 5;
    const int camLimit = availTrig > (input.mAvailableMemory >> 20) ? thr[4] : thr[3];
    const int t = result.mCaptureTurboRawCnt();
    const int m = result.mCaptureMFNRCnt();
    const int thrT = m > 0 ? 0 : (thr[0] > 2 && mCommonParam[kCpIsSwitchToMfnr] != 0 ? thr[0] - 2 : thr[0]);
    int nextShot;
    if (t >= thrT || forceMfnr != 0 || quickShot) {
        nextShot = getMfnrReqMem(input, result, metadata);
    } else {
        int per = 24;
        if (result.mRequestFormat == 32 || result.mRequestFormat == 36)
            per = result.mDizDecisionFeatureType == 60 ? 96 : 32;
        else if (result.mRequestFormat == 37)
            per = 20;
        else if (result.mRequestFormat == 0x7FA30C0A)
            per = 48;
        // Any host frame count: the estimate saturates rather than overflows.
        nextShot = dizcommon::saturatedInt32(double(frameCountOf(result)) * per);
    }
    const long long total = static_cast<long long>(nextShot) + thr[2] + cacheMB;
    const int deferJobs = param<int>(h, "defer_job_amount", 0);
    const int captureTimes = param<int>(h, "govern_capture_times", 0);
    bool toMFNR = needSwitchToMFNR(input, result, metadata);
    bool forbidden = false;
    const int burstType = param<int>(h, "current_burst_capture_type", -1);
    if (deferJobs >= mDeferJobMainAlgoMax && captureTimes >= mTurboHdrLimitThreshold) {
        if (burstType != 2 && burstType != 1) toMFNR = true;
        forbidden = total > camLimit;
        DIZ_LOGI(LOGIC, "defer job to mfnr: %d!", deferJobs);
    }
    if (!mIsDeferJob.load() && t >= thrT) {
        toMFNR = true;
        if (total > camLimit || m > (t == 0 ? thr[0] : 0) + thr[1]) forbidden = true;
    }
    const int thermal = intVar("thermalLevel", input, metadata);
    if ((quickShot || thermal >= mQuickShotInfo.thresholdTempHigh || isOtherMode(input, result, metadata)) && total > camLimit)
        forbidden = true;
    const int queue = param<int>(h, "ref_frame_proc_queue_size", 0);
    const int queueLimit = param<bool>(h, "livephoto_enable", false) ? 30 : 50;
    if (queue > queueLimit) {
        forbidden = true;
        DIZ_LOGI(LOGIC,
                 "refFrameProcQSize: %d limit: %d, exceeding the ref frame proc queue limit results in capture "
                 "forbidden!",
                 queue, queueLimit);
    }
    if (mRawMaxMultiFrameCacheCaptureNums.load() >= 1) {
        forbidden = true;
        DIZ_LOGI(LOGIC, "Currently processing 50M, resulting in capture forbidden!");
    }
    if (updateBatteryPower(input, result, metadata)) toMFNR = true;
    int burstMax = 200;
    getDizConfigData("com.tavro.diz.burst.defer.job.mainalgo.max", 1, &burstMax);
    const int burstAmount = param<int>(h, "burst_defer_job_amount", 0);
    DIZ_LOGI(LOGIC, "burstDeferJobThreshold: %d, burstDeferJobAmount: %d", burstMax, burstAmount);
    if (burstType == 2) {
        if (param<int>(h, "burst_capture_state", -1) == 2) {
            toMFNR = mBurstToMfnrState != 0;
        } else {
            const unsigned long long storage =
                static_cast<unsigned long long>(param<long long>(h, "available_storage", -1));
            bool sw = false;
            if (burstMax - burstAmount <= 10) {
                DIZ_LOGI(LOGIC, "defer job amount = %d, switch to mfnr when start multi-burst-shot", burstAmount);
                sw = true;
            } else if (thermal >= 11) {
                DIZ_LOGI(LOGIC, "thermalLevel = %d, switch to mfnr when start multi-burst-shot", thermal);
                sw = true;
            } else if (storage < 10737418240ULL) {
                DIZ_LOGI(LOGIC, "freeStorage = %lld,  storage not Enough, switch to mfnr when start multi-burst-shot",
                         static_cast<long long>(storage));
                sw = true;
            }
            if (sw) {
                toMFNR = true;
                mBurstToMfnrState = 1;
            }
        }
    }
    if ((toMFNR || forceMfnr != 0 || quickShot) && fastBurst == -1) toMFNR = switchToMFNR(input, result, metadata);
    append(result, "previewdecision_capture_forbidden", forbidden ? "true" : "false");
    mCommonParam[kCpIsSwitchToMfnr] = toMFNR ? 1 : 0;
    if (forbidden || debugMode(1) || debugMode(2)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION,
                 "availMem: %lld, availMemTrig: %d, camMemLimit: %d, isQS: %d, forceMFNR: %d, deferJobAmount:%d, "
                 "captureTimes: %d",
                 static_cast<long long>(input.mAvailableMemory >> 20), availTrig, camLimit, quickShot ? 1 : 0, forceMfnr,
                 deferJobs, captureTimes);
        DIZ_LOGI(ALGO_PREVIEWDECISION,
                 "[T %d/%d, M %d/%d][nextShot %d + singleCap %d + dizCache %lld] = %lld MB, [%d], [toMFNR %d, forbidden "
                 "%d], [DF %d]",
                 t, thrT, m, thr[1], nextShot, thr[2], cacheMB, total, camLimit, toMFNR ? 1 : 0, forbidden ? 1 : 0,
                 mIsDeferJob.load() ? 1 : 0);
    }
}

// Debug overrides of the result.

namespace {

// "[a, b, c]" items read as numbers, at most capacity; a text without ", " gives none.
template <typename V>
int listOf(const char* text, V* out, int capacity) {
    std::string s(text);
    if (s.find(", ") == std::string::npos || s.size() < 2) return 0;
    int n = 0;
    size_t pos = 1;
    while (n < capacity && pos < s.size()) {
        const size_t comma = s.find(", ", pos);
        const std::string item = s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        out[n++] = static_cast<V>(std::strtoll(item.c_str(), nullptr, 10));
        if (comma == std::string::npos) break;
        pos = comma + 2;
    }
    return n;
}

bool prop(const char* name, char* value) {
    const std::string full = std::string("persist.vendor.camera.debugParam.") + name;
    return property_get(full.c_str(), value, nullptr) > 0;
}

void algoNames(const char* name, std::vector<std::string>& list) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!prop(name, value)) return;
    list.clear();
    int types[16];
    const int n = listOf(value, types, 16);
    for (int i = 0; i < n && types[i] >= 0 && types[i] < 95; ++i)
        list.push_back(android::algoTypeToString(static_cast<AlgoType>(types[i])));
}

}  // namespace

void DizPreviewDecisionTree::debugParams(const android::decisionInput_info_t&, decisionResult_info_t& r, const void*) {
    int on = 0;
    if (!dizpd::debugProperty("persist.vendor.camera.isNeedDebugParam", on) || on == 0) return;
    char value[PROPERTY_VALUE_MAX] = {};
    algoNames("dizAlgoFlag", r.mDizAlgoFlag);
    algoNames("dizBurstAlgoFlag", r.mDizBurstAlgoFlag);
    if (prop("captureEVList", value)) listOf(value, r.mCaptureEVList, 20);
    if (prop("captureETList", value)) listOf(value, r.mCaptureETList, 20);
    if (prop("portraitHDRType", value)) r.portraitHDRType = value;
    struct Scalar {
        const char* name;
        int32_t* field;
        int unset;
    };
    const Scalar scalars[] = {
        {"requestFormat", &r.mRequestFormat, 0},
        {"multiFrameCount", &r.mMultiFrameCount, 0},
        {"dizDecisionFeatureType", &r.mDizDecisionFeatureType, 0},
        {"superNightScene", &r.mSuperNightScene, 0},
        {"turboRwScene", &r.mTurboRwScene, 0},
        {"metaIndex", &r.mMetaIndex, 0},
        {"thumbnailIndex", &r.mThumbnailIndex, 0},
        {"nightTotalExpTime", &r.mNightTotalExpTime, 0},
        {"turboFusionNightTotalExpTime", &r.mTurboFusionNightTotalExpTime, 0},
        {"dizDecisionSceneMode", &r.mDizDecisionSceneMode, 0},
        {"dizBracketMode", &r.mDizBracketMode, 0},
        {"mFSRFrameCount", &r.mMFSRFrameCount, 0},
        {"preCollectFrameCount", &r.mPreCollectFrameCount, 0},
        {"masterPipeline", &r.mMasterPipeline, 0},
        {"supportCaptureZoomFeature", &r.mSupportCaptureZoomFeature, 0},
        {"captureNoNeedMatchMeta", &r.mCaptureNoNeedMatchMeta, 0},
        {"aiShutterEnable", &r.mAiShutterEnable, 0},
        {"highDynamicRangeScene", &r.mHighDynamicRangeScene, 0},
        {"isNeedFlash", &r.mIsNeedFlash, 0},
        {"brackeMode", &r.brackeMode, -2},
        {"decisionSceneMode", &r.decisionSceneMode, -1},
        {"bokehDecision", &r.bokehDecision, -1},
        {"superNightHdr", &r.superNightHdr, -1},
        {"superNightBlurless", &r.superNightBlurless, -1},
        {"superNightMode", &r.superNightMode, -1},
        {"superNightSuperPhoto", &r.superNightSuperPhoto, -1},
        {"brightenFrameIndex", &r.mBrightenFrameIndex, -1},
        {"hdrExtendtionType", &r.mHdrExtendtionType, 0},
        {"turboRawShutterWaitTime", &r.mTurboRawShutterWaitTime, 0},
    };
    for (const Scalar& s : scalars) {
        *s.field = prop(s.name, value) ? std::atoi(value) : s.unset;
        if (std::strcmp(s.name, "requestFormat") == 0) {
            if (prop("requestFormatList", value)) listOf(value, r.mRequestFormatList, 20);
            if (prop("sensorMask", value)) listOf(value, r.mSensorMask, 3);
        }
    }
    r.mRequestMixedFormat = prop("requestMixedFormat", value) && std::atoi(value) != 0;
}
