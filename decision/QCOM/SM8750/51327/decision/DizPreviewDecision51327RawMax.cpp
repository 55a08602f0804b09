// The raw-max quick-shot rule of project 51327.
#include "DIZInterfaceLog.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecision51327.h"

namespace {

int rawMaxProperty(const char* name, int unset) {
    int v = unset;
    return dizpd::debugProperty(name, v) ? v : unset;
}

// The memory (MB) of the coming capture from its request format.
int rawMaxShotMB(const decisionResult_info_t& result) {
    const long long frames = result.mMultiFrameCount;
    long long per = 24;
    switch (result.mRequestFormat) {
        case 32:
        case 36:
            per = result.mDizDecisionFeatureType == 60 ? 96 : 32;
            break;
        case 37:
            per = 20;
            break;
        case 0x7FA30C0A:
            per = 48;
            break;
        default:
            break;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(frames * per));
}

}  // namespace

void DizPreviewDecision51327::updateRawMaxQuickShotParams(const android::decisionInput_info_t& input,
                                                          decisionResult_info_t& result, const void* metadata) {
    android::DIZParamsHolder* h = input.mParamsHolder;
    const int burstNum = rawMaxProperty("persist.camera.turboraw.fastmode.burstnum", -1);
    const int force = rawMaxProperty("persist.camera.offline.mfnr.force", 0);
    const bool isQS = dizpd::param<int>(h, "quick_shot_mode", 0) != 0 && mQuickShotInfo.supportQuickShotKey != 0;
    const long long cacheMB = dizpd::param<long long>(h, "diz_cache_memory", 0LL) >> 20;
    int trigger = 0;
    findValueByKeyInKeyValuePairTable<int32_t>("HAvailMemSizeTrigger", trigger, input, metadata);
    const int* thr = mQuickShotInfo.quickShotThreshold;
    const long long availMB = input.mAvailableMemory >> 20;
    const int camMemLimit = trigger > availMB ? thr[4] : thr[3];
    const int turboRaw = result.mCaptureTurboRawCnt();
    const int mfnr = result.mCaptureMFNRCnt();
    const int limit = mfnr >= 1 ? 0 : (thr[0] > 2 && mCommonParam.prevToMFNR() != 0 ? thr[0] - 2 : thr[0]);
    const std::string raw = input.mRawValue != nullptr ? input.mRawValue : "";
    const bool hqRaw = raw == "hq_raw";
    const int nextShot = (turboRaw < limit && force == 0 && !isQS) || hqRaw ? rawMaxShotMB(result)
                                                                            : getMfnrReqMem(input, result, metadata);
    const auto total = static_cast<int32_t>(static_cast<uint32_t>(nextShot + 1LL * thr[2] + cacheMB));

    const int deferJobs = dizpd::param<int>(h, "defer_job_amount", 0);
    const int captureTimes = dizpd::param<int>(h, "govern_capture_times", 0);
    bool toMFNR = needSwitchToMFNR(input, result, metadata);
    bool forbidden = false;
    if (deferJobs >= mDeferJobMainAlgoMax && captureTimes >= mTurboHdrLimitThreshold) {
        const int burstType = dizpd::param<int>(h, "current_burst_capture_type", -1);
        if (burstType != 2 && burstType != 1 && !hqRaw) toMFNR = true;
        forbidden = total > camMemLimit;
        DIZ_LOGI(LOGIC, "defer job to mfnr: %d!", deferJobs);
    }
    if (turboRaw >= limit && !hqRaw) {
        toMFNR = true;
        if (total > camMemLimit || mfnr > thr[1] + (turboRaw == 0 ? thr[0] : 0)) forbidden = true;
    }
    const int cached = mRawMaxMultiFrameCacheCaptureNums.load();
    if ((cached >= limit || total > camMemLimit) && (hqRaw || raw == "jpg_max") &&
        mRawMaxMultiFrameCacheCaptureNums.load() >= 1)
        forbidden = true;
    if ((toMFNR || force != 0 || isQS) && burstNum == -1 && !hqRaw) switchToMFNR(input, result, metadata);
    result.resultVector.push_back({"previewdecision_capture_forbidden", forbidden ? "true" : "false"});
    DIZ_LOGD(ALGO_PREVIEWDECISION, "availMem: %lld, availMemTrig: %d, camMemLimit: %d, isQS: %d", availMB, trigger,
             camMemLimit, isQS ? 1 : 0);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "[Multi QBC %d/%d][nextShot %d + singleCap %d + dizCache %lld] = %d MB, [%d], [forbidden %d]",
             cached, limit, nextShot, thr[2], cacheMB, total, camMemLimit, forbidden ? 1 : 0);
}
