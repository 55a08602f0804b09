// The per-frame rules of project 51609: the interval-shot switch to MFNR, the MFNR frame count,
// the capture-forbidden flag and the memory-peak quick-shot rule.
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DizAlgoNames.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecision51609.h"
#include "dizcommon/DIZAlgoTypes.h"

namespace {

using Tree = DizPreviewDecisionTree;
using Input = android::decisionInput_info_t;

constexpr long long kPeak51609 = 2988441600LL;  // 2850 MiB

void append51609(decisionResult_info_t& result, const char* key, std::string value) {
    result.resultVector.push_back({key, std::move(value)});
}

bool lists51609(const decisionResult_info_t& result, const char* name) {
    return std::find(result.mDizAlgoFlag.begin(), result.mDizAlgoFlag.end(), name) != result.mDizAlgoFlag.end();
}

// The coming capture as an MFNR capture of three MFSR frames, with its remapping record.
void switchToMfnr51609(int captureMode, decisionResult_info_t& result) {
    result.mMFSRFrameCount = 3;
    const CommonParam& c = dizproject::markRemappedToMfnr(result.mDizDecisionFeatureType);
    append51609(result, "algo_remapping_is_remapped", "1");
    append51609(result, "algo_remapping_remap_cause", std::to_string(c[kCpRemapCause]));
    append51609(result, "algo_remapping_original_type", std::to_string(c[kCpOriginalType]));
    append51609(result, "algo_remapping_is_hdr_fusion", std::to_string(c[kCpIsHdrFusion]));
    append51609(result, "algo_remapping_remap_type", std::to_string(c[kCpRemapType]));
    append51609(result, "algo_remapping_motion_scene", std::to_string(c[kCpMotionScene]));
    append51609(result, "previewdecision_ais_state", "0");
    DIZ_LOGI(ALGO_PREVIEWDECISION, "captureMode:%d", captureMode);
    result.mDizDecisionSceneMode = 0;
    result.mDizDecisionFeatureType = 1;
    result.mDizBracketMode = 0;
    append51609(result, "previewdecision_zsl_frame_cnt", std::to_string(result.mMultiFrameCount));
    for (std::string& name : result.mDizAlgoFlag) {
        if (name == dizAlgoName(DIZ_ALGO_MERGE_HDR) || name == dizAlgoName(DIZ_ALGO_COUPLE_HDR)) {
            name = dizAlgoName(DIZ_ALGO_MFNR);
            result.mDizDecisionSceneMode = 9;
            result.mDizDecisionFeatureType = 3;
            result.mMetaIndex = 1;
            result.mDizBracketMode = 0;
            result.mMFSRFrameCount = 3;
            result.mMultiFrameCount = 1;
            result.mPreCollectFrameCount = 3;
            append51609(result, "previewdecision_zsl_frame_cnt", "3");
        }
        if (name == dizAlgoName(DIZ_ALGO_MASK_REFINE)) name = dizAlgoName(DIZ_ALGO_NONE);
    }
    std::memset(result.mCaptureEVList, 0, sizeof result.mCaptureEVList);
}

}  // namespace

void DizPreviewDecision51609::updateQuickShotParams(const Input& input, decisionResult_info_t& result,
                                                    const void* metadata) {
    int totalMemory = 0;
    findValueByKeyInKeyValuePairTable<int32_t>("totalMemory", totalMemory);
    int captureMode = 0;
    findValueByKeyInKeyValuePairTable<int32_t>("captureMode", captureMode, input, metadata);
    int force = 0;
    dizpd::debugProperty("persist.camera.offline.mfnr.force", force);
    const int quickShot = dizpd::param<int>(input.mParamsHolder, "quick_shot_mode", -1);

    const long long frames = result.mMFSRFrameCount == 0 ? result.mMultiFrameCount
                                                         : 1LL * result.mMultiFrameCount + result.mMFSRFrameCount - 1;
    // frames x 32 MiB, or x 24 MiB as frames x 48 half-megabytes, the product a 32-bit word.
    const bool big = result.mDizDecisionSceneMode == 33;
    const auto word = static_cast<int32_t>(static_cast<uint32_t>(frames * (big ? 32 : 48)));
    const long long reqMem = static_cast<long long>(word) * (big ? 1LL << 20 : 1LL << 19);
    const long long algoMaxMem = captureMode == 2 ? 838860800LL : 524288000LL;
    const dizproject::PeakSum sum =
        dizproject::peakSum(input, reqMem, algoMaxMem, totalMemory < 10500 ? 2726297600LL : 5767168000LL);

    int isTarget = 0;
    const bool modeOk = static_cast<unsigned>(captureMode) <= 3 && captureMode != 2;
    if (modeOk && (sPendingCaptureCount.load() >= 1 || quickShot == 1 || sum.total > kPeak51609 || force != 0)) {
        if (result.mDizDecisionSceneMode != 3) {
            switchToMfnr51609(captureMode, result);
            isTarget = 1;
        }
        if (g_debugPreviewDecisionJsonTreeMode == 1)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "reach the peek of memory, switch MFNR, bigger than [maxAvailableMem %lld]",
                     kPeak51609 >> 20);
    }
    dizproject::logPeakSum(sum, quickShot, force, isTarget);
}

void DizPreviewDecision51609::updateOtherParams(const Input& input, decisionResult_info_t& result,
                                                const void* metadata) {
    android::DIZParamsHolder* h = input.mParamsHolder;
    int intervalThreshold = 0;
    getDizConfigData("com.tavro.diz.params.isIntervalshot.threshold", 1, &intervalThreshold);
    const int intervalNumber = dizpd::param<int>(h, "interval_capture_repeat", -1);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "intervalThreshold: %d, intervalNumber: %d", intervalThreshold, intervalNumber);
    if (intervalThreshold != 0 && intervalNumber > intervalThreshold) switchToMFNR(input, result, metadata);

    const bool extensionCouple =
        dizpd::param<bool>(h, "is_from_camera_extension", false) && lists51609(result, "diz_algo_couple_hdr");
    if (!extensionCouple && lists51609(result, "diz_algo_mfnr")) result.mMultiFrameCount = result.mMFSRFrameCount;

    int totalMemory = 0;
    findValueByKeyInKeyValuePairTable<int32_t>("totalMemory", totalMemory);
    const int limit = totalMemory <= 8192 ? 750 : 1000;
    const long long availMiB = static_cast<long long>(input.mAvailableMemory) >> 20;
    if (availMiB >= limit) {
        append51609(result, "previewdecision_capture_forbidden", "false");
        if (mQuickShotInfo.switchNewQuickShot != 0)
            updateQuickShotParams(input, result, metadata);
        else
            DizPreviewDecisionTree::updateQuickShotParams(input, result, metadata);
    } else {
        append51609(result, "previewdecision_capture_forbidden", "true");
        DIZ_LOGD(ALGO_PREVIEWDECISION, "availableMemory: %lld MB < LOW_AVAILMEM_THRESHOLD_MB: %dMB, forbidden capture",
                 availMiB, limit);
    }
    int pipeline = 0;
    findValueByKeyInKeyValuePairTable<int32_t>("currentPipeline", pipeline, input, metadata);
    result.mMasterPipeline = pipeline;
    handleExposureCompenstation(result, metadata);
}
