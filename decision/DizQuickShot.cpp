// The quick-shot rule: whether the next capture is refused, and whether a turbo-raw plan is
// rewritten as a four-frame MFNR capture while captures are still in flight.
#include <cstdlib>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZParamsAccess.h"
#include "DizPreviewDecision.h"
#include "DizPreviewText.h"

namespace {

// With MFSR frames planned, the two counts are added less one: 4 and 4 give 7.
int plannedFrames(const decisionResult_info_t& r) {
    return r.mMFSRFrameCount != 0 ? r.mMultiFrameCount + r.mMFSRFrameCount - 1 : r.mMultiFrameCount;
}

int megabytesPerFrame(int format) {
    switch (format) {
        case 32: case 36: return 32;
        case 37: return 20;
        case 0x7FA30C0A: return 48;
        default: return 24;
    }
}

}  // namespace

// Megabytes counted for the next shot in the busy case: 7 planned frames in turbo scene 2 or 3
// give 224, other scenes a flat 24.
int DizPreviewDecision::getMfnrReqMem(const android::decisionInput_info_t&, decisionResult_info_t& result) {
    return (result.mTurboRwScene == 2 || result.mTurboRwScene == 3) ? plannedFrames(result) * 32 : 24;
}

bool DizPreviewDecision::isOtherMode(const android::decisionInput_info_t&, decisionResult_info_t&) {
    const int m = mDizDecision.inputParam.captureMode;
    return !((m >= 0 && m <= 5) || m == 13 || m == 28);
}

void DizPreviewDecision::updateQuickShotParams(const android::decisionInput_info_t& input, decisionResult_info_t& result) {
    bool allowSwitch = true;
    char value[PROPERTY_VALUE_MAX] = {};
    // An unset property, or g_PropEnableFlag off, leaves the switch allowed; once set, only -1
    // allows it. Text that is no number parses as 0 and so blocks it.
    if (g_PropEnableFlag && property_get("persist.camera.turboraw.fastmode.burstnum", value, nullptr) > 0) {
        allowSwitch = std::strtol(value, nullptr, 10) == -1;
    }
    android::DIZParamsHolder* h = input.mParamsHolder;
    const int qs = h != nullptr ? h->get<int>("quick_shot_mode", -1) : -1;
    const long long cacheMB = (h != nullptr ? h->get<long long>("diz_cache_memory", 0) : 0) >> 20;
    const long long availMB = input.mAvailableMemory >> 20;
    const int limit = gDizPd.settings.sAvailMemSizeTrigger[0] > availMB ? quickShotThreshold[4] : quickShotThreshold[3];
    const int T = result.mTurboHdrCaptureCnt;
    const int M = result.mMfnrCaptureCnt;
    // An MFNR capture in flight lowers the turbo limit by one: with a threshold of 3, two turbo
    // captures suffice when M is 1.
    const int tLimit = M > 0 ? quickShotThreshold[0] - 1 : quickShotThreshold[0];
    const bool busy = qs == 1 || T >= tLimit;
    const int req = busy ? getMfnrReqMem(input, result) : plannedFrames(result) * megabytesPerFrame(result.mRequestFormat);
    const long long total = req + quickShotThreshold[2] + cacheMB;
    bool forbidden = false;
    bool toMFNR = false;
    if (T >= tLimit) {
        toMFNR = true;
        forbidden = total > limit || M > quickShotThreshold[1];
    }
    const int thermal = h != nullptr ? h->get<int>("thermal_level", -1) : -1;
    // Below the temperature threshold and without quick shot 1, this step refuses on memory only
    // in the modes isOtherMode picks; otherwise it refuses in any mode. A missing thermal_level
    // reads as -1.
    if (qs != 1 && thermal < thresholdTempHigh) {
        if (isOtherMode(input, result) && total > limit) forbidden = true;
    } else if (total > limit) {
        forbidden = true;
    }
    // Has to follow the sums above: switchToMFNR rewrites the scene, format and frame counts from
    // which req was computed. When it runs, toMFNR reports whether a rewrite took place.
    if (busy && allowSwitch) toMFNR = switchToMFNR(input, result);
    dizpdtext::setParam(result.resultVector, "previewdecision_capture_forbidden", forbidden ? "true" : "false");
    DIZ_LOGI(ALGO_PREVIEWDECISION, "[T %d, M %d][nextShot %d + singleCap %d + dizCache %lld] = %d MB, [%d], [toMFNR %d, forbidden %d]",
             T, M, req, quickShotThreshold[2], cacheMB, static_cast<int>(total), limit, toMFNR, forbidden);
}

bool DizPreviewDecision::switchToMFNR(const android::decisionInput_info_t&, decisionResult_info_t& result) {
    const bool turboPlan = result.mDizDecisionSceneMode == 34 && (result.mTurboRwScene == 4 || result.mTurboRwScene == 1);
    // Two plans qualify: scene mode 34 with turbo scene 1 or 4, or feature type 56. Others return
    // with the result untouched.
    if (!turboPlan && result.mDizDecisionFeatureType != 56) return false;
    if (!turboPlan) dizpdtext::setParam(result.resultVector, "previewdecision_precollect_frame_count", "0");
    DizMetadataDecision& md = mDizDecision;
    DizMetadataDecision::Remapping& r = md.remapping;
    r.isRemapped = 1;
    r.remapType = 3;
    r.remapCause = 2;
    r.isHdrFusion = 0;
    r.motionScene = 0;
    // Read before the feature type is overwritten with 3 below; afterwards the test could not
    // match.
    const int ft = result.mDizDecisionFeatureType;
    if (ft == 56 || ft == 64 || ft == 65 || ft == 76) {
        md.tempResult.sensorMode = 1;
        // The index comes from parsed metadata, so it is checked against slots 0 to 4 before use.
        const int pi = md.parserMetadata.pipelineIndex;
        if (pi >= 0 && pi <= 4) md.tempResult.sensorModeList[pi] = 1;
    }
    // originalType is not set here, so the value already held is passed on. The other remapping
    // values are those just assigned, which is why this array comes after them.
    const struct {
        const char* key;
        int value;
    } params[] = {
        {"algo_remapping_is_remapped", r.isRemapped},   {"algo_remapping_remap_cause", r.remapCause},
        {"algo_remapping_original_type", r.originalType}, {"algo_remapping_remap_type", r.remapType},
        {"algo_remapping_is_hdr_fusion", r.isHdrFusion}, {"algo_remapping_motion_scene", r.motionScene},
        {"previewdecision_ais_state", 0},               {"previewdecision_zsl_frame_cnt", 0},
    };
    for (const auto& p : params) dizpdtext::setParamInt(result.resultVector, p.key, p.value);
    result.mDizDecisionSceneMode = 9;
    result.mDizDecisionFeatureType = 3;
    result.mRequestFormat = 32;
    result.mMultiFrameCount = 4;
    result.mDizBracketMode = 0;
    result.mMFSRFrameCount = 4;
    result.mSupportCaptureZoomFeature = 0;
    result.mPreCollectFrameCount = 0;
    result.mTurboRwScene = 0;
    result.mMetaIndex = 1;
    // Entries are renamed in place, so the list keeps its length and order.
    for (std::string& name : result.mDizAlgoFlag) {
        if (name == "diz_algo_turbo_hdr" || name == "diz_algo_hybridraw") {
            name.assign("diz_algo_mfnr");
        } else if (name == "diz_algo_mask_refine") {
            name.assign("diz_algo_none");
        }
    }
    // Each EV becomes 0 while the number of entries stays the same.
    for (int& ev : result.mCaptureEVList) ev = 0;
    return true;
}
