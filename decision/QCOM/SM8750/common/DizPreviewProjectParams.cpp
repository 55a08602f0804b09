// initParamsExt of the project preview decisions: per-sensor tuning, debug properties and frame
// facts as the frame's variables, the delay switches, the binning latch, the frame's quick-shot
// set, the 2-DOL support and the sensor-mode list from the DOL states.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizPreviewAccess.h"
#include "DizPreviewProject.h"

namespace dizproject {

namespace {

using Tree = DizPreviewDecisionTree;
using Input = android::decisionInput_info_t;

// One row per project code, filled by position, so the macro's parameter order must match the
// fields of FrameRules. The flags turn the optional parts of initFrameParams on and off.
const FrameRules kFrameRules[] = {
#define DIZ_PREVIEW_FRAME(code, binning, edof, spotlight, zoomSteady, aecSpotEv, bokehHr, portrait2Exp, dolFromList, \
                          hr2DolFromState, summaryInfo, reZoomCrop, requestSwitches, edofCounted, turboLimit,        \
                          thermalSwitch, moonForm, nightTotal, evStep, rawMax, shiftedLastMode)                     \
    {code, binning, edof, spotlight, zoomSteady, aecSpotEv, bokehHr, portrait2Exp, dolFromList, hr2DolFromState,     \
     summaryInfo, reZoomCrop, requestSwitches, edofCounted, turboLimit, thermalSwitch, moonForm, nightTotal, evStep,  \
     rawMax, shiftedLastMode},
#include "DizPreviewFrameRules.def"
#undef DIZ_PREVIEW_FRAME
};

// Sizes the DOL array and bounds the camera ids, so sensorModeList() must offer at least this many
// words.
constexpr int kCameras = 8;

// The frame's lookup, with input and metadata. The value starts as zero or false, which is what
// the caller sees if the lookup writes nothing.
template <typename T>
T frameVar(const char* name, const Input& input, const void* metadata) {
    T v{};
    Tree::findValueByKeyInKeyValuePairTable<T>(name, v, input, metadata);
    return v;
}

// The same without a frame, for values looked up by name alone.
template <typename T>
T tableVar(const char* name) {
    T v{};
    Tree::findValueByKeyInKeyValuePairTable<T>(name, v);
    return v;
}

int debugOr(const char* name, int unset) {
    int v = unset;
    return dizpd::debugProperty(name, v) ? v : unset;
}

// A delay switch on the pair: the first value while it was off, the second while it was on.
bool luxAtOrBelow(int lux, const int (&pair)[2], bool wasOn) { return lux <= pair[wasOn ? 1 : 0]; }

// The 51327 zoom steadiness, process-wide.
float sLastZoomRatio = 0.0f;
int32_t sZoomStableCount = 0;

// The unset value is published when the property is not set. It also serves as a marker: the loop
// in initFrameParams knows the main debug row by its 0.
struct DebugRow {
    const char* property;
    int unset;
    const char* variable;
};
const DebugRow kDebugRows[] = {
    {"persist.camera.turboraw.debug", 0, "turboRaweDebug"},
    {"persist.camera.turboraw.scene.debug", -1, "turboRawSceneDebug"},
    {"persist.camera.turboraw.motion.state.debug", -1, "turboRawmotionStateDebug"},
    {"persist.camera.turboraw.zslframeCnt.debug", -1, "turboRawZSLFrameCntDebug"},
    {"persist.camera.turboraw.pslframeCnt.debug", -1, "turboRawPSLFrameCntDebug"},
    {"persist.camera.turboraw.IZoomEnable.debug", -1, "turboRawIZoomEnableDebug"},
    {"persist.camera.turboraw.2DolEnable.debug", -1, "turboRaw2DolEnableDebug"},
    {"persist.camera.turboraw.re.debug", -1, "turborawREDebug"},
};

// The AEC's spot EV and HDR EV-minus.
void aecSpotEv(int captureMode, const void* metadata, int manualSpotDebug) {
    float hdrEvMinus = 0.0f;
    float drcGain = 0.0f;
    const bool haveEv = Tree::getTavroMetaData<float>(metadata, "com.qti.stats_control.hdr_EV_Minus", hdrEvMinus);
    const bool haveDrc = Tree::getTavroMetaData<float>(metadata, "com.qti.stats_control.drc_gain", drcGain);
    const float ori = android::adjustEvValue(hdrEvMinus);
    float spot = ori;
    // The spot EV departs from the plain one only in capture mode 2, and only when both tags were
    // read; otherwise the two published values are equal.
    if (haveEv && haveDrc && captureMode == 2) {
        spot = ori - 6.0f;
        // This is -6 times the base-2 logarithm of the gain, so each doubling lowers x by 6. With
        // gain 4, x is -12; an EV of -30 gives spot -36, the distance 24 exceeds 21, and spot is
        // raised to -33. With an EV of -18 the distance is 12 and spot stays at -24.
        const float x = static_cast<float>(static_cast<double>(-6.0f * logf(drcGain)) / M_LN2);
        if (x - spot > 21.0f) spot = x - 21.0f;
    }
    Tree::mFloatVar.set("aecSpotEVminus", spot, 0);
    Tree::mFloatVar.set("oriEVminus", ori, 0);
    DIZ_LOGD(ALGO_PREVIEWDECISION,
             "isGethdrEVMinus %d, oriEVminus %f, aecSpotEVminus %f, manualSpotDebug %d, isGetadrcGain %d, totaladrcGain %f",
             haveEv ? 1 : 0, static_cast<double>(ori), static_cast<double>(spot), manualSpotDebug, haveDrc ? 1 : 0,
             static_cast<double>(drcGain));
}

void logQuickShotSet(const QuickShotThresholdInfo& q) {
    const int* t = q.quickShotThreshold;
    DIZ_LOGD(ALGO_PREVIEWDECISION,
             "update quickShotThreshold: [%d, %d, %d, %d, %d], switchNewQuickShot: %d, thresholdTempHigh: %d", t[0], t[1],
             t[2], t[3], t[4], q.switchNewQuickShot, q.thresholdTempHigh);
}

}  // namespace

// Null for a code without a row, unlike mfnrRow, which falls back to its first one.
const FrameRules* frameRulesOf(int code) {
    for (const FrameRules& r : kFrameRules)
        if (r.code == code) return &r;
    return nullptr;
}

// Publishes the frame's variables and carries state from frame to frame: the lux and edof
// switches, the binning latch, the zoom count and the sensor-mode list. Call it once per frame,
// because a second call would advance that state again. The code must have a row in kFrameRules,
// since the result of the lookup is dereferenced at once.
void initFrameParams(int code, DizPreviewDecisionTree& decision, const FrameState& state, const Input& input,
                     const void* metadata) {
    const FrameRules& fr = *frameRulesOf(code);
    CommonParam& common = Tree::mCommonParam;
    android::DIZParamsHolder* h = input.mParamsHolder;
    // Read before this function rewrites the sensor-mode list; shiftedLastMode projects publish it
    // as the last sensor mode.
    const int curMode = common[kCpSensorMode];

    Tree::mBoolVar.set("isSupportFusion", false, 0);
    int cfrIso = 400;
    float cfrDrc = 1.5f;
    int cfrHdrScope = 150;
    Tree::getSensorConfigData<int>("CFR_ISO_TRRIGGER", cfrIso);
    Tree::getSensorConfigData<float>("CFR_DRCGAIN_TRRIGGER", cfrDrc);
    Tree::getSensorConfigData<int>("CFR_HDRSCOPE_TRRIGGER", cfrHdrScope);
    Tree::mInt32Var.set("cfrIsoTrrigger", cfrIso, 0);
    Tree::mFloatVar.set("cfrDrcGainTrrigger", cfrDrc, 0);
    Tree::mInt32Var.set("cfrHdrScopeTrrigger", cfrHdrScope, 0);

    float zoomRange[2] = {2.0f, 3.0f};
    // A failed read may have filled only part of the pair, so both defaults are set again.
    if (!Tree::getSensorConfigData<float>("INSENSORZOOM_TRIGGER_ZOOMRANGE", 2, zoomRange))
        zoomRange[0] = 2.0f, zoomRange[1] = 3.0f;
    Tree::mFloatVar.set("iZoomTriggerRatioRange00", zoomRange[0], 0);
    Tree::mFloatVar.set("iZoomTriggerRatioRange01", zoomRange[1], 0);
    int region[2] = {400, 450};
    if (!Tree::getSensorConfigData<int>("IZOOM_BINNING_TRIGGER_REGION", 2, region)) region[0] = 400, region[1] = 450;
    Tree::mInt32Var.set("iZoomBinningLuxLowThresh", region[0], 0);
    Tree::mInt32Var.set("iZoomBinningLuxHighThresh", region[1], 0);

    const int lux = frameVar<int32_t>("fwkLuxIdx", input, metadata);
    const int focusCm = fr.edof ? frameVar<int32_t>("focusDistCM", input, metadata) : 0;
    if (fr.binning && state.binningLatch != nullptr) {
        // A zoom ratio that does not compare gives 0.
        const bool zoomed = input.mZoomRatio >= zoomRange[0];
        int trigger = 0;
        // A latch with a dead band. With 400 and 450, lux 460 sets it, 420 keeps it set, 399
        // clears it, and 420 then keeps it clear. The latch moves whatever the zoom is; only the
        // published trigger also needs the zoom, so zooming in later inside the band still finds
        // the right state.
        if (lux > region[1]) {
            *state.binningLatch = 1;
            trigger = zoomed ? 1 : 0;
        } else if (lux < region[0]) {
            *state.binningLatch = 0;
        } else {
            trigger = *state.binningLatch != 0 && zoomed ? 1 : 0;
        }
        Tree::mInt32Var.set("iZoomBinningTrigger", trigger, 0);
    }

    int trigger1[2] = {320, 350};
    int trigger2[2] = {400, 420};
    int trigger10x[2] = {320, 350};
    Tree::getSensorConfigData<int>("NORMAL_SCENE_HR2_TRIGGER1_DELAY_SWITCH", 2, trigger1);
    Tree::getSensorConfigData<int>("NORMAL_SCENE_HR2_TRIGGER2_DELAY_SWITCH", 2, trigger2);
    Tree::getSensorConfigData<int>("NORMAL_SCENE_HR2_10X_TRIGGER_DELAY_SWITCH", 2, trigger10x);
    int support10x = 0;
    int asdScene = 0;
    if (fr.spotlight) {
        Tree::getSensorConfigData<int>("NORMAL_SCENE_HR2_10X_SUPPORT", support10x);
        asdScene = Tree::getTavroMetaDataInt(metadata, "com.tavro.asd.ui.value");
        // The spotlight pair replaces the normal one, so this has to run before limiter1 is
        // computed.
        if (asdScene == 1) Tree::getSensorConfigData<int>("PRESET_SCENE_SPOTLIGHT_IZOOM_DELAY_SWITCH", 2, trigger1);
    }
    // With 320 and 350 the limiter turns on at lux 320 or less and stays on up to 350. A lux of
    // 335 therefore keeps the previous answer, which stops flicker around one threshold.
    const bool limiter1 = luxAtOrBelow(lux, trigger1, common.prevHybridrawLuxLimiter1);
    const bool limiter2 = luxAtOrBelow(lux, trigger2, common.prevHybridrawLuxLimiter2);
    bool limiter10x = luxAtOrBelow(lux, trigger10x, common.prevHybridraw10XLimiter);
    // Forced off before it is stored below, so once the block ends the limiter has to pass the
    // lower, first threshold again.
    if (fr.spotlight && (asdScene == 1 || support10x == 0)) limiter10x = false;
    Tree::mBoolVar.set("hybridrawLuxLimiter1", limiter1, 0);
    Tree::mBoolVar.set("hybridrawLuxLimiter2", limiter2, 0);
    Tree::mBoolVar.set("hybridraw10XLimiter", limiter10x, 0);
    // Stored only after all three tests: these values pick the threshold of the next frame.
    common.prevHybridrawLuxLimiter1 = limiter1;
    common.prevHybridrawLuxLimiter2 = limiter2;
    common.prevHybridraw10XLimiter = limiter10x;

    if (fr.edof) {
        // Both edof flags have the same kind of delay. Distant starts above 110 cm and holds while
        // the focus is above 90; low light starts at lux 370 and holds down to 350. At 100 cm the
        // previous answer stands.
        const bool distant = focusCm > (common.prevEdofInDistantScene ? 90 : 110);
        const bool lowLight = lux >= (common.prevEdofLowLight ? 350 : 370);
        Tree::mBoolVar.set("isEdofInDistantScene", distant, 0);
        Tree::mBoolVar.set("isEdofLowLight", lowLight, 0);
        common.prevEdofInDistantScene = distant;
        common.prevEdofLowLight = lowLight;
    }
    if (fr.zoomSteady) {
        const float d = std::fabs(sLastZoomRatio - input.mZoomRatio);
        sLastZoomRatio = input.mZoomRatio;
        // Counts frames in a row whose ratio moved by less than 0.01. Starting from 0, the ratios
        // 2.0, 2.005, 2.005, 2.5 give 0, 1, 2, 0. A NaN ratio fails the comparison and also gives
        // 0.
        sZoomStableCount = d < 0.01f ? sZoomStableCount + 1 : 0;
        Tree::mInt32Var.set("zoomStableCount", sZoomStableCount, 0);
    }

    int turboRawDebug = 0;
    int dolEnableDebug = -1;
    for (const DebugRow& row : kDebugRows) {
        const int v = debugOr(row.property, row.unset);
        Tree::mInt32Var.set(row.variable, v, 0);
        // Only the first row has 0 as its unset value. Another row with 0 would overwrite the main
        // debug value here and change the 2-DOL override below.
        if (row.unset == 0) turboRawDebug = v;
        if (std::strcmp(row.variable, "turboRaw2DolEnableDebug") == 0) dolEnableDebug = v;
    }
    if (fr.reZoomCrop)
        Tree::mInt32Var.set("turborawREZoomCropDebug", debugOr("persist.camera.turboraw.re.zoom.crop.debug", -1), 0);
    const int manualSpotDebug = fr.aecSpotEv ? debugOr("persist.camera.manualSpotDebug.debug", 1) : 1;
    if (fr.aecSpotEv) {
        Tree::mInt32Var.set("manualSpotDebug", manualSpotDebug, 0);
        // The count that beforeCapture steps; a project without the counter publishes 0.
        Tree::mInt32Var.set("captureNumsOf25M", state.captureNumsOf25M != nullptr ? state.captureNumsOf25M->load() : 0, 0);
    }

    const int captureMode = frameVar<int32_t>("captureMode", input, metadata);
    const int highPicSize = frameVar<int32_t>("highPicSizeEnable", input, metadata);
    const int bokehOperationMode = tableVar<int32_t>("bokehOperationMode");
    const bool fromMainMenu = tableVar<bool>("isFromMainMenu");
    const bool chooseSet = state.limiterSet != nullptr && state.rearNightSet != nullptr;
    // Without both threshold sets the night-limiter variable is not looked up at all, and the
    // decision's quick-shot set stays as it was.
    const bool nightLimiter = chooseSet && frameVar<bool>("turboRawNightLimiter", input, metadata);
    // At most eight states, one per physical camera; a camera outside 0..7 has none.
    int32_t dol[kCameras] = {};
    int copied = 0;
    const bool haveDol = Tree::getTavroMetaData(metadata, "com.tavro.aec.dol.states", dol, kCameras, &copied);
    const int cam = input.mPhysicCameraId;
    // Guards each use of the camera id as an index, both into the states and into the sensor-mode
    // list.
    const bool camKnown = cam >= 0 && cam < kCameras;
    const int camState = camKnown ? dol[cam] : 0;

    // The set is chosen anew only in the listed modes; in other modes the decision keeps the set
    // of an earlier frame.
    if (chooseSet && inSet(code, ProjectSet::QuickShotModes, captureMode)) {
        decision.mQuickShotInfo = nightLimiter ? *state.limiterSet : *state.rearNightSet;
    }
    if (chooseSet) logQuickShotSet(decision.mQuickShotInfo);

    const bool fromExtension = dizpd::param<bool>(h, "is_from_camera_extension", false);
    int support2Dol = 0;
    // Stays 0 unless the camera was opened from the main menu and not by an extension, and a 0
    // here rules out both 2-DOL answers below, apart from the debug override.
    if (fromMainMenu && !fromExtension) Tree::getSensorConfigData<int>("IS_SUPPORT_2DOL", support2Dol);
    int portrait2Exp = 0;
    if (fr.portrait2Exp) Tree::getSensorConfigData<int>("PORTRAIT_2EXP_ENABLE", portrait2Exp);
    bool dolActive = camKnown && camState == 2;
    // Without states in the metadata, the list kept from an earlier frame stands in. There 3 marks
    // a camera whose state was 2, as the mapping below writes it.
    if (fr.dolFromList && !haveDol) dolActive = camKnown && common.sensorModeList()[cam] == 3;
    const bool modeOk = inSet(code, ProjectSet::Dol2Modes, captureMode) ||
                        (fr.portrait2Exp && captureMode == 2 && portrait2Exp == 1);
    bool support = support2Dol != 0 && highPicSize != 1 && dolActive && modeOk;
    // With turbo RAW debugging on, the property alone decides. Left unset it is -1, which turns
    // support off even where all the conditions hold.
    if (turboRawDebug != 0) support = dolEnableDebug == 1;

    if (fr.aecSpotEv) aecSpotEv(captureMode, metadata, manualSpotDebug);

    // Without states the list keeps its former entries, which the fallback above relies on in
    // later frames.
    if (haveDol) {
        int32_t* list = common.sensorModeList();
        // Clears all entries first, so a camera or mode that fails the tests below reads -1 and
        // not the mode of an earlier frame.
        for (int i = 0; i < kCameras; ++i) list[i] = -1;
        if (highPicSize != 1 && !dizpd::param<bool>(h, "is_from_camera_extension", false) &&
            inSet(code, ProjectSet::ModeListModes, captureMode) && fromMainMenu) {
            // State 2 becomes 3, -1 stays -1, and other states become 2. If cameras 0 to 2 are
            // listed, the states 2, 0, -1 give 3, 2, -1.
            for (int i = 0; i < kCameras; ++i)
                if (inSet(code, ProjectSet::ModeListCameras, i) && dol[i] != -1) list[i] = dol[i] == 2 ? 3 : 2;
        }
    }
    // The same answer goes to the params holder, when there is one, and to the decision's
    // variables, so the two must be set from one value.
    if (h != nullptr) h->set<bool>("is_support_2dol", support);
    Tree::mBoolVar.set("isSupportTurboRaw2Dol", support, 0);

    // Built from support2Dol and not from the final support value, so neither the debug override
    // nor the high picture size changes it. The first form accepts the list fallback through
    // dolActive, while the second needs a state of 2 in this frame and a listed mode.
    const bool hr2Dol = fr.hr2DolFromState
                            ? support2Dol != 0 && dolActive
                            : support2Dol != 0 && inSet(code, ProjectSet::Hr2DolModes, captureMode) && camState == 2;
    Tree::mBoolVar.set("isSupportHR2Dol", hr2Dol, 0);
    int hrThresh = 320;
    Tree::getSensorConfigData<int>("HR_LUX_THRESH_IN_2DOL", hrThresh);
    // Strictly below: with the starting value of 320, lux 319 switches and 320 does not.
    const bool hrSwitch = lux < hrThresh;
    Tree::mBoolVar.set("isHRSwitchIn2Dol", hrSwitch, 0);
    if (fr.summaryInfo) {
        DIZ_LOGI(ALGO_PREVIEWDECISION,
                 "bokehOperationMode: 0x%x, isSupportPortrait2Exp: %d, aecDolStates: [%d %d %d %d %d], physiaclCameraId "
                 "%d, isSupportTurboRaw2Dol: %d, isSupportHR2Dol: %d, luxIndexHRThreIn2Dol:%d, isHRSwitchIn2Dol:%d",
                 bokehOperationMode, portrait2Exp, dol[0], dol[1], dol[2], dol[3], dol[4], cam, support ? 1 : 0,
                 hr2Dol ? 1 : 0, hrThresh, hrSwitch ? 1 : 0);
    } else {
        DIZ_LOGD(ALGO_PREVIEWDECISION,
                 "bokehOperationMode: 0x%x, aecDolStates: [%d %d %d %d %d], physiaclCameraId %d, isSupportTurboRaw2Dol: "
                 "%d, isSupportHR2Dol: %d, luxIndexHRThreIn2Dol:%d, isHRSwitchIn2Dol:%d",
                 bokehOperationMode, dol[0], dol[1], dol[2], dol[3], dol[4], cam, support ? 1 : 0, hr2Dol ? 1 : 0,
                 hrThresh, hrSwitch ? 1 : 0);
    }

    // Support for motion scenes starts as 1 for binning, 2-DOL and in-sensor zoom, in that order;
    // the sensor's configuration can replace the three.
    int motion[3] = {1, 1, 1};
    Tree::getSensorConfigData<int>("TURBOERAW_SUPPORT_MOTION_SCENE", 3, motion);
    Tree::mInt32Var.set("isBinningSupportMotionScene", motion[0], 0);
    Tree::mInt32Var.set("is2dolSupportMotionScene", motion[1], 0);
    Tree::mInt32Var.set("isIzoomSupportMotionScene", motion[2], 0);
    Tree::mInt64Var.set("exposureTimeFromApp", static_cast<int64_t>(dizpd::param<long long>(h, "exposure_time_from_app", -1LL)), 0);

    if (fr.shiftedLastMode) {
        // A camera outside 0..7 has no word: the frame's lastSensorMode stays as the base set it.
        const int pipeline = frameVar<int32_t>("currentPipeline", input, metadata);
        const int32_t* kept = common.wordBeforeSensorMode(frameVar<int32_t>("physicalId", input, metadata));
        // Pipelines other than 2 publish the mode read at the start of this call. Pipeline 2 uses
        // the word kept for the frame's physical camera.
        if (pipeline != 2)
            Tree::mInt32Var.set("lastSensorMode", curMode, 0);
        else if (kept != nullptr)
            Tree::mInt32Var.set("lastSensorMode", *kept, 0);
    }
    if (fr.requestSwitches) {
        Tree::mBoolVar.set("sFilterOpen", dizpd::param<bool>(h, "filter_open", false), 0);
        Tree::mBoolVar.set("sAutoCompositionEnable", dizpd::param<bool>(h, "auto_composition_enable", false), 0);
        Tree::mBoolVar.set("sAutoCompositionOpen", dizpd::param<bool>(h, "auto_composition_open", false), 0);
    }
    if (fr.bokehHr) {
        int configured = 0;
        // The configuration must be both readable and non-zero. The property is asked only when
        // that fails, so it can turn bokeh HR on but cannot turn it off.
        bool bokehHr = Tree::getDizConfigData("com.tavro.diz.tavro.bokeh.support", 1, &configured) && configured != 0;
        if (!bokehHr) bokehHr = debugOr("persist.camera.diz.bokeh.HR.suport", 0) != 0;
        Tree::mBoolVar.set("isSupportBokehHR", bokehHr, 3);
        const QuickShotThresholdInfo& q = decision.mQuickShotInfo;
        const int* t = q.quickShotThreshold;
        DIZ_LOGI(ALGO_PREVIEWDECISION,
                 "update quickShotThreshold: [%d, %d, %d, %d, %d], switchNewQuickShot: %d, thresholdTempHigh: %d, "
                 "bokehHR: %d",
                 t[0], t[1], t[2], t[3], t[4], q.switchNewQuickShot, q.thresholdTempHigh, bokehHr ? 1 : 0);
    }
}

}  // namespace dizproject
