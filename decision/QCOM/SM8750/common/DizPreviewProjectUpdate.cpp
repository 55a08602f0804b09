// updateOtherParams of the project preview decisions: the captures in flight, the quick-shot
// rule of the frame's set, the moon-scene EV bracket, the night total, the HDR-icon counter,
// the sensor masks and the RAW10 request of turbo-HDR and hybrid-raw captures.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "DIZHostEvStep.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizAlgoNames.h"
#include "DizPreviewAccess.h"
#include "DizPreviewProject.h"
#include "DizPreviewStatics.h"

namespace dizproject {

namespace {

using Tree = DizPreviewDecisionTree;
using Input = android::decisionInput_info_t;

// Upper bound on the entries of mCaptureEVList that rescaleToEvStep touches, whatever the frame
// count says.
constexpr int kEvEntries = 20;

// The frame's exposure time (ns), read as the 64-bit entry it is: its low 32 bits alone would turn
// an exposure past 2.1 s into a wrong, even negative, night total and sensitivity.
int64_t exposureNs(const void* metadata) {
    int64_t t = 0;
    Tree::getMetaData<int64_t>(metadata, ANDROID_SENSOR_EXPOSURE_TIME, t);
    return t;
}

int frameInt(const char* name, const Input& input, const void* metadata) {
    int32_t v = 0;
    Tree::findValueByKeyInKeyValuePairTable<int32_t>(name, v, input, metadata);
    return v;
}

bool listHas(const decisionResult_info_t& result, int type) {
    const char* name = dizAlgoName(type);
    return std::any_of(result.mDizAlgoFlag.begin(), result.mDizAlgoFlag.end(),
                       [name](const std::string& s) { return s == name; });
}

// The turbo limit of the frame from the configured one and the decided algorithms.
int turboLimit(int configured, int captureMode, const Input& input, const decisionResult_info_t& result) {
    // The first matching rule decides and the reductions do not add up. With 5 configured, hybrid
    // raw gives 3 below 60x and 1 from 60x on, live photo gives 4, and the three algorithms
    // together in mode 2 give 3.
    if (listHas(result, DIZ_ALGO_HYBRIDRAW)) return input.mZoomRatio < 60.0f ? 3 : 1;
    if (dizpd::param<long long>(input.mParamsHolder, "livephoto_enable", 0LL) != 0) return configured - 1;
    if (listHas(result, 91) && listHas(result, 17) && listHas(result, 14) && captureMode == 2) return configured - 2;
    return configured;
}

// The EV bracket of a moon scene (icons 29 and 30) from the change of sensitivity.
void moonEvList(const FrameRules& fr, float& lastSensivity, const Input& input, decisionResult_info_t& result,
                const void* metadata) {
    const int64_t exposure = exposureNs(metadata);
    const float shortGain = Tree::getTavroMetaDataFloat(metadata, "com.qti.stats_control.aec_short_gain");
    const float drcGain = Tree::getTavroMetaDataFloat(metadata, "com.qti.stats_control.drc_gain");
    // The exposure is converted from nanoseconds to seconds before the two gains are applied.
    const float cur = drcGain * (shortGain * (static_cast<float>(exposure) / 1e9f));
    const int icon = dizpd::param<int>(input.mParamsHolder, "ASD_scene_icon", 0);
    if (icon != 29 && icon != 30) {
        // Only frames outside the moon scene move the reference. It stays frozen while icon 29 or
        // 30 lasts, so each moon frame is compared with the last frame before the scene.
        lastSensivity = cur;
        return;
    }
    const float ratio = lastSensivity / cur;
    int step = 0;
    // A zero, infinite or undefined ratio gives no step.
    if (std::isfinite(ratio) && ratio > 0.0f) {
        // Dividing by log10(2) turns the ratio into stops. A ratio of 10 gives about 3.32.
        float x = log10f(ratio) / 0.30103f;
        if (fr.moonForm == 1) x -= 1.0f;
        // Whole stops become sixths of an EV, at most 66, which is 11 stops. The 3.32 truncates to
        // 3 and gives 18; under moonForm 1, with one stop taken off, it gives 12.
        step = std::min(66, dizpd::toInt(6.0 * std::trunc(static_cast<double>(x))));
    }
    // A scene that became darker than the reference gives a negative step, which is raised to 0 so
    // the bracket stays flat.
    const int e = std::max(step, 0);
    int32_t* ev = result.mCaptureEVList;
    bool written = false;
    if (fr.moonForm == 1 && result.mMultiFrameCount == 6 && result.mDizDecisionSceneMode == 43) {
        // e is a multiple of 6, so e / 3 is exact. For e = 12 the list is 0, 4, 12, 12, 12, 12.
        const int32_t list[6] = {0, e / 3, e, e, e, e};
        std::memcpy(ev, list, sizeof list);
        written = true;
    } else if (result.mMultiFrameCount == 10 && ((fr.moonForm == 2 && result.mDizDecisionFeatureType == 70) ||
                                                 (fr.moonForm == 3 && result.mDizDecisionSceneMode == 43))) {
        // For e = 12 this is 12, 12, 12, 12, 8, 0, 0, 0, 0, 12.
        const int32_t list[10] = {e, e, e, e, 2 * (e / 3), 0, 0, 0, 0, e};
        std::memcpy(ev, list, sizeof list);
        written = true;
    }
    // Index 2 holds e in both lists, so the log shows the step whichever list was written.
    if (written) DIZ_LOGI(ALGO_PREVIEWDECISION, "info.mCaptureEVList:%d", ev[2]);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "lastSensivity:%f,currSensivity:%f", static_cast<double>(lastSensivity),
             static_cast<double>(cur));
}

// The EV list in the platform's EV step (the list holds sixths of an EV).
void rescaleToEvStep(decisionResult_info_t& result, int frames) {
    if (android::getEvStep(nullptr) == 6) return;
    const int n = std::clamp(frames, 0, kEvEntries);
    for (int i = 0; i < n; ++i) {
        // Multiplying before dividing keeps small values: with a step of 3, an entry of 4 becomes
        // 2, while 4 / 6 first would give 0. The product is 64-bit, so it cannot overflow before
        // the clamp.
        const int64_t v = int64_t(result.mCaptureEVList[i]) * android::getEvStep(nullptr) / 6;
        result.mCaptureEVList[i] = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }
}

void sensorMasks(int code, const Input& input, decisionResult_info_t& result, const void* metadata, bool frontTorch) {
    // A flash snapshot of 1 or a lit front torch rules out copying the current mask below, and the
    // master pipeline alone is marked instead.
    const int flashSnapshot = Tree::getTavroMetaDataInt(metadata, "com.qti.stats_control.is_flash_snapshot");
    int* info = result.mSensorMaskExt;
    const int* current = Tree::mCommonParam.sensorMask;
    const int ft = result.mDizDecisionFeatureType;
    if (Tree::fusionSensorMask(input, result, metadata)) {
        // Set by the zoom.
    } else if (!inSet(code, ProjectSet::PipelineTypes, ft) && result.mSupportCaptureZoomFeature != 0 &&
               (flashSnapshot | (frontTorch ? 1 : 0)) != 1) {
        std::memcpy(info, current, sizeof Tree::mCommonParam.sensorMask);
    } else if (result.mMasterPipeline >= 0 && result.mMasterPipeline <= 3) {
        // This sets one entry and clears none, so entries already set in the mask remain. A
        // pipeline outside 0 to 3 leaves it untouched.
        info[result.mMasterPipeline] = 1;
    }
    std::memcpy(result.mSensorMask, info, sizeof result.mSensorMask);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "infoSensorMask: [%d %d %d %d], currentSensorMask: [%d %d %d %d]", info[0], info[1],
             info[2], info[3], current[0], current[1], current[2], current[3]);
}

}  // namespace

void keepPipeline2SensorMode(const Input& input, decisionResult_info_t& result, const void* metadata) {
    CommonParam& common = Tree::mCommonParam;
    const int pipeline = frameInt("currentPipeline", input, metadata);
    const int physicalId = frameInt("physicalId", input, metadata);
    // The pointer also serves as the range check: past the null test, physicalId is a valid index
    // into the eight-entry list.
    int32_t* kept = common.wordBeforeSensorMode(physicalId);
    if (kept == nullptr) {
        DIZ_LOGW(ALGO_PREVIEWDECISION, "physical camera %d outside 0..7, no sensor mode list", physicalId);
        return;
    }
    int32_t* list = common.sensorModeList();
    if (common[kCpSensorMode] != -1 && pipeline == 2) {
        *kept = list[physicalId];
        // The mode is saved through kept first, because this overwrites its only place in the
        // list. The -1 takes the camera out of the list reported below.
        list[physicalId] = -1;
    }
    // A list without a single mode of 0 or more is not reported at all.
    if (std::none_of(list, list + 8, [](int32_t m) { return m >= 0; })) return;
    std::string text;
    for (int i = 0; i < 8; ++i) text += (i ? "," : "") + std::to_string(list[i]);
    result.resultVector.push_back({"previewdecision_sensor_mode_list", text});
}

// Runs once the decision is filled in and adjusts it in a fixed order: counts, quick-shot rule,
// thermal hook, EV list, night total, icon counter, masks, request format. The code must have
// frame rules, since the pointer is dereferenced at once. The pointers in state are optional, and
// a null one skips its step or, for the icon counter, falls back to a local.
void updateFrameResult(int code, DizPreviewDecisionTree& decision, const FrameState& state, const Input& input,
                       decisionResult_info_t& result, const void* metadata) {
    const FrameRules& fr = *frameRulesOf(code);
    android::DIZParamsHolder* h = input.mParamsHolder;

    const int turbohdr = frameInt("turbohdrFlagCnt", input, metadata);
    const int mfnr = frameInt("mfnrFlagCnt", input, metadata);
    const int captureMode = frameInt("captureMode", input, metadata);
    result.mCaptureMFNRCnt() = mfnr;
    // Summed in 64 bits and clamped when stored, so large counters saturate instead of wrapping.
    int64_t turbo = int64_t(Tree::mAlgoFlagCnt[DIZ_ALGO_HYBRIDRAW].load()) + turbohdr;
    if (fr.edofCounted) turbo += Tree::mAlgoFlagCnt[85].load();
    result.mCaptureTurboRawCnt() = static_cast<int32_t>(std::clamp<int64_t>(turbo, INT32_MIN, INT32_MAX));

    // The limit is worked out from limiterSet and not from the value last written, so a reduction
    // does not pile up over frames: a configured 5 with live photo gives 4 each time.
    if (fr.turboLimit && state.limiterSet != nullptr)
        decision.mQuickShotInfo.quickShotThreshold[0] =
            turboLimit(state.limiterSet->quickShotThreshold[0], captureMode, input, result);
    if (decision.mQuickShotInfo.switchNewQuickShot == 0) {
        memoryPeakRule(code, input, result, metadata);
    } else if (fr.rawMax && state.rawMax != nullptr &&
               (result.mDizDecisionFeatureType == 56 || result.mDizDecisionFeatureType == 60)) {
        state.rawMax(decision, input, result, metadata);
    } else {
        decision.DizPreviewDecisionTree::updateQuickShotParams(input, result, metadata);
    }
    if (fr.thermalSwitch && state.thermal != nullptr) state.thermal(decision, input, result, metadata);
    // Read after the quick-shot and thermal steps, so the EV rescaling uses the frame count as
    // they left it.
    const int frames = result.mMultiFrameCount;

    const int pipeline = frameInt("currentPipeline", input, metadata);
    const int bracket = frameInt("bracketMode", input, metadata);
    // Flash mode 2 is the torch, and it counts only for camera 1.
    const bool frontTorch = Tree::getMetaDataInt(metadata, ANDROID_FLASH_MODE) == 2 && input.mCameraId == 1;
    result.mMasterPipeline = pipeline;

    if (fr.moonForm != 0 && state.lastSensivity != nullptr) moonEvList(fr, *state.lastSensivity, input, result, metadata);
    decision.handleExposureCompenstation(result, metadata);
    // The rescaling must follow the moon bracket, which is written in sixths of an EV; the other
    // way round, those entries would miss the conversion.
    if (fr.evStep) rescaleToEvStep(result, frames);

    if (fr.nightTotal && dizpd::param<int>(h, "night_se_enable", 1) == 0) {
        // Seven frames in ms; any host figure saturates rather than overflows.
        const int64_t t = std::clamp<int64_t>(exposureNs(metadata), INT64_MIN / 7, INT64_MAX / 7);
        // With the clamp above, 7 * t stays within 64 bits. An exposure of 100000000 ns gives 700.
        result.mTurboFusionNightTotalExpTime = static_cast<int32_t>(std::clamp<int64_t>(7 * t / 1000000, INT32_MIN, INT32_MAX));
    }

    // Without a kept counter this local takes its place and starts at 1 on each call, so the count
    // cannot build up across frames.
    int32_t unkept = 1;
    int32_t& keep = state.keepHdrScene != nullptr ? *state.keepHdrScene : unkept;
    // Type 0 below by the decision's own name, "diz_algo_none": the name an empty list is given,
    // which the host's name table (no entry 0) would not match.
    if (captureMode != 1) {
        keep = 1;
    } else if ((listHas(result, 0) && bracket == 0) || listHas(result, DIZ_ALGO_MERGE_HDR)) {
        // The counter grows by one per qualifying frame and stops at the tuning limit. A single
        // frame that does not qualify sends it back to 1.
        if (keep < gDizPd.tuning.DELAY_SHOW_OR_HIND_HDR_ICON) ++keep;
    } else {
        keep = 1;
    }
    Tree::mInt32Var.set("sNumberofKeepHdrScene", keep, 0);

    // Needs mMasterPipeline, which was set above, because the last fallback marks that pipeline in
    // the mask.
    if (input.mMultiCameraMode == 2) sensorMasks(code, input, result, metadata, frontTorch);

    const std::vector<std::string>& algos = result.mDizAlgoFlag;
    // Only the first algorithm decides, so turbo HDR or hybrid raw further down the list does not
    // change the request format.
    if (!algos.empty() && (algos.front() == "diz_algo_turbo_hdr" || algos.front() == "diz_algo_hybridraw")) {
        const bool raw10 = inSet(code, ProjectSet::Raw10Modes, captureMode) ||
                           (fr.requestSwitches && captureMode == 35 &&
                            !dizpd::param<bool>(h, "auto_composition_open", false));
        if (raw10) result.mRequestFormat = 37;
    }
}

}  // namespace dizproject
