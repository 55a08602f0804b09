// The per-sensor tuning loader: when the frame's sensor changes, every tuning key is looked up
// for the new sensor and overwrites the process-wide tuning value; the two key tables are data.
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DizPreviewDecision.h"
#include "DizPreviewLog.h"
#include "DizPreviewTags.h"

namespace {

enum class TType : uint8_t { Int, Bool, Float };
// What an absent key does: keep the value, put back the built-in value, store given values,
// or leave it to the row's handler.
enum class TAbsent : uint8_t { Keep, Reset, Values, Custom };
// How a present key is logged: not, its value, one line per element, or one line with all.
enum class TLog : uint8_t { None, Scalar, Each, Whole };

using Handler = void (*)(DizPreviewDecision& d, const void* values, size_t count);

// One row ties a JSON key to a member of DizPreviewTuning and states what to do when the key is
// found and when it is not. loadRow works on raw bytes through offset, so type must match the
// member's real element type: a wrong one would compile and then overwrite neighbouring bytes or
// store the wrong bit pattern.
struct TuningKey {
    const char* key;
    TType type;
    size_t offset;  // of the destination in DizPreviewTuning
    // Caps how many elements are copied, so a longer value in the JSON cannot run past the member.
    // Being 8 bits wide, it holds at most 255.
    uint8_t n;      // elements of the destination
    bool exact;     // present only with exactly n elements (any other count counts as absent)
    bool fillFirst;  // the built-in values first, then as many elements as the value has
    TAbsent absent;
    // Read only for TAbsent::Values, and then n entries are taken, so the array must be at least
    // as long as the destination. Defaults for Int rows are given as floats too.
    const float* absentValues;
    TLog log;
    unsigned level;
    // Must agree with type and log: Scalar and Whole pass up to six values, %d for Int and Bool
    // and %f for Float, while Each passes the index first and then the element.
    const char* presentFmt;
    unsigned absentLevel;
    // Written after the absent rule has run, so placeholders show the value then in effect; null
    // means no line.
    const char* absentFmt;
    // When set, it takes over the row: storing, defaults and logging are its own work, and loadRow
    // consults no other field apart from key.
    Handler handler;  // whole row (present: values, count; absent: null, 0)
};

constexpr unsigned D = DIZ_LOG_DEBUG;
constexpr unsigned I = DIZ_LOG_INFO;
constexpr unsigned W = DIZ_LOG_WARN;

// Expands to two initialisers, offset and n, so it fills both fields at once. Dividing by the
// innermost element type gives the total element count: six four-byte integers are 24 / 4 = 6, and
// a plain member gives 1.
#define DST(member)                                  \
    offsetof(DizPreviewTuning, member),              \
        static_cast<uint8_t>(sizeof(DizPreviewTuning::member) / \
                             sizeof(std::remove_all_extents_t<decltype(DizPreviewTuning::member)>))

// Plain rows: read, absent rule, logs.
#define KEEP(key, type, member) {key, TType::type, DST(member), false, false, TAbsent::Keep, nullptr, TLog::None, D, nullptr, D, nullptr, nullptr}
#define ROW(key, type, member, absent, log, level, fmt, alevel, afmt) \
    {key, TType::type, DST(member), false, false, TAbsent::absent, nullptr, TLog::log, level, fmt, alevel, afmt, nullptr}
#define CUSTOM(key, handler) {key, TType::Int, 0, 0, false, false, TAbsent::Custom, nullptr, TLog::None, D, nullptr, D, nullptr, handler}

// Defaults for FUSION_TRIGGER_THRESH_INT. Its row demands an exact count, so a list of the wrong
// length brings in this whole set rather than mixing given and default elements.
constexpr float kFusionIntAbsent[] = {0, 20, 400, 1, 15000};
constexpr float kFusionFloatAbsent[] = {3.0f, 0.6f, 1.0f};

DizPreviewTuning& tuning() { return gDizPd.tuning; }

const int32_t* ints(const void* v) { return static_cast<const int32_t*>(v); }

// Start and end are independent: a single value moves only the start, and an absent key changes
// neither. motionNightDelaySwitch reuses this for its own key.
void nightDelaySwitch(DizPreviewDecision&, const void* v, size_t count) {
    if (v == nullptr) return;
    if (count >= 1) tuning().sNormalNightLuxIndexStart = ints(v)[0];
    if (count >= 2) tuning().sNormalNightLuxIndexEnd = ints(v)[1];
}

void motionNightDelaySwitch(DizPreviewDecision& d, const void* v, size_t count) {
    // The row runs after the one for the normal key, so with motion capture enabled its values
    // replace the ones just stored; otherwise those stand.
    if (v == nullptr || d.mDizDecision.inputParam.motionCaptureEnable != 1) return;
    nightDelaySwitch(d, v, count);
}

// The first element is the switch, the next two the lux range. Its row follows both night-delay
// rows in kTableV1, so in capture mode 2 or 3 a value such as {1, 300, 400} replaces the range
// they stored. Switched off, absent or in another mode, it clears the flag alone and leaves the
// range as it is.
void portraitTurboNight(DizPreviewDecision& d, const void* v, size_t count) {
    DizPreviewTuning& t = tuning();
    const int mode = d.mDizDecision.inputParam.captureMode;
    if (v != nullptr && count >= 1 && ints(v)[0] != 0 && (mode == 2 || mode == 3)) {
        t.sIsPortraitModeTurboNightEnable = ints(v)[0];
        if (count >= 2) t.sNormalNightLuxIndexStart = ints(v)[1];
        if (count >= 3) t.sNormalNightLuxIndexEnd = ints(v)[2];
    } else {
        t.sIsPortraitModeTurboNightEnable = 0;
    }
}

// (low, high) pairs; an odd last value is no pair and is not read.
void izoomRatioRange(DizPreviewDecision&, const void* v, size_t count) {
    if (v == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "sIZoomTriggerRatioRange is not enable");
        return;
    }
    const auto* f = static_cast<const float*>(v);
    // The test asks for the high half of pair i: with count 5, i = 0 and 1 pass (1 < 5, 3 < 5) and
    // i = 2 fails (5 < 5). At most four pairs are taken, so the highest index written is 7.
    for (size_t i = 0; 2 * i + 1 < count && i < 4; ++i) {
        tuning().sIZoomTriggerRatioRange[2 * i] = f[2 * i];
        tuning().sIZoomTriggerRatioRange[2 * i + 1] = f[2 * i + 1];
        DIZ_LOGD(ALGO_PREVIEWDECISION, "sIZoomTriggerRatioRange[%zu] is %f~%f", i, static_cast<double>(f[2 * i]),
                 static_cast<double>(f[2 * i + 1]));
    }
}

// z holds two pairs. A two-element value is copied into the second pair as well, so {1500, 300}
// becomes [1500, 300, 1500, 300]; four elements set both pairs. With no value, all four defaults
// are put back.
void insensorZoomTrigger(DizPreviewDecision&, const void* v, size_t count) {
    int* z = tuning().InsensorZoomTrigger;
    if (v == nullptr || count == 0) {
        static constexpr int kDefault[4] = {1600, 350, 1300, 320};
        std::memcpy(z, kDefault, sizeof kDefault);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "InsensorZoomTrigger is not set, use default:[%d,%d]", z[0], z[1]);
        return;
    }
    for (size_t i = 0; i < count && i < 4; ++i) z[i] = ints(v)[i];
    if (count == 2) {
        z[2] = z[0];
        z[3] = z[1];
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "InsensorZoomTrigger[0,1,2,3] is [%d, %d, %d, %d]", z[0], z[1], z[2], z[3]);
}

void lowlightBypassHdrIso(DizPreviewDecision&, const void* v, size_t count) {
    DizPreviewTuning& t = tuning();
    if (v != nullptr && count >= 1) {
        t.sLowlightBypassHdrIso = ints(v)[0];
        DIZ_LOGD(ALGO_PREVIEWDECISION, "LOWLIGHT_BYPASSHDR_ISO is %d", t.sLowlightBypassHdrIso);
    } else {
        // Falls back to the rear MFNR ISO, which REAR_LOWLIGHT_MFNR_ISO in kTableV1 may have just
        // changed. V1 therefore has to run before V2, or the previous sensor's value would be
        // copied.
        t.sLowlightBypassHdrIso = t.sRearLowlightMfnrIso;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "LOWLIGHT_BYPASSHDR_ISO is not enabled");
    }
}

// Only the first element is stored; the second serves the log line alone. Without a value the
// version already in the tuning stays.
void mergeHdrVersion(DizPreviewDecision&, const void* v, size_t count) {
    if (v == nullptr || count == 0) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "MERGE_HDR_VERSION_SUPPORT is null");
        return;
    }
    tuning().sHdrVersion = ints(v)[0];
    if (count >= 2) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "getHDRAlgoMetaData, hdr ver:%d, chdr ver:%d", ints(v)[0], ints(v)[1]);
    } else {  // a single value: there is no second one to log, so the line gives the first only
        DIZ_LOGI(ALGO_PREVIEWDECISION, "getHDRAlgoMetaData, hdr ver:%d", ints(v)[0]);
    }
}

// Writes to the decision object, not to the shared tuning. dizSeneorJsondataParse passes the flag
// on as is_support_2dol after the tables have run.
void support2Dol(DizPreviewDecision& d, const void* v, size_t count) {
    if (v != nullptr && count >= 1) {
        d.mIsSupport2Dol = ints(v)[0] != 0;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "get IS_SUPPORT_2DOL, mIsSupport2Dol: %d", d.mIsSupport2Dol);
    } else {
        d.mIsSupport2Dol = false;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "IS_SUPPORT_2DOL is null");
    }
}

void remapLowLight(DizPreviewDecision& d, const void* v, size_t count) {
    // Flag and threshold belong together, so a lone flag counts as absent: {1} gives false and
    // 6400, {1, 3200} gives true and 3200.
    if (v != nullptr && count >= 2) {
        d.mRemapLowLight = ints(v)[0] != 0;
        d.mIsoThreshold = ints(v)[1];
        DIZ_LOGI(ALGO_PREVIEWDECISION, "mRemapLowLight: %d, mIsoThreshold: %d", d.mRemapLowLight, d.mIsoThreshold);
    } else {
        d.mRemapLowLight = false;
        d.mIsoThreshold = 6400;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "REMAP_LOW_LIGHT_PARAMS not found or invalied");
    }
}

// First table.
const TuningKey kTableV1[] = {
    KEEP("NORMAL_RAWHDR_OUTDOOR_FACE_ISO", Int, sNormalRawHdrOutdoorFaceIso),
    KEEP("NORMAL_RAWHDR_INDOOR_FACE_ISO", Int, sNormalRawHdrIndoorFaceIso),
    KEEP("REAR_LOWLIGHT_YUVHDR_ISO", Int, sRearLowLightYuvHdrIso),
    KEEP("REAR_LOWLIGHT_MFNR_ISO", Int, sRearLowlightMfnrIso),
    KEEP("NIGHT_SCENE_LUX_INDEX_NIGHT_MIN", Int, sNightSceneLuxIndexNightMin),
    KEEP("NIGHT_SCENE_LUX_INDEX_INDOOR", Int, sNightSceneLuxIndexIndoor),
    KEEP("NIGHT_SCENE_LUX_INDEX_NIGHT_MAX", Int, sNightSceneLuxIndexNightMax),
    KEEP("NORMAL_FRONT_NIGHT_SCENE_LUX_INDEX_TRRIGGER", Int, sNormalScenePSNightTrigger),
    KEEP("NIGHT_SCENE_LUX_INDEX_NIGHT_DARK", Int, sNightSceneLuxIndexNightDark),
    KEEP("RAWSR_LUX_INDEX_TRIGGER", Int, sRawSRSceneLuxIndexTrigger),
    KEEP("NORMAL_SCENE_ISO_AINR_TRRIGGER", Int, sNormalSceneIsoAinrTrrigger),
    KEEP("ENABLE_CFR_SUPPORT", Bool, sEnableCFRSupport),
    ROW("DELAY_SHOW_OR_HIND_HDR_ICON", Int, DELAY_SHOW_OR_HIND_HDR_ICON, Reset, None, D, nullptr, D, nullptr),
    KEEP("FRONT_AUTO_HDR_OUTDOOR_LUX_HIGH_EV", Int, sFrontAutoHdrOutDoorLuxHighEv),
    KEEP("FRONT_AUTO_HDR_OUTDOOR_LUX_LOW_EV", Int, sFrontAutoHdrOutDoorLuxLowEv),
    KEEP("FRONT_AUTO_HDR_OUTDOOR_LUX_OTHER_EV", Int, sFrontAutoHdrOutDoorLuxOtherEv),
    KEEP("FRONT_OPEN_HDR_OUTDOOR_LUX_HIGH_EV", Int, sFrontOpenHdrOutDoorLuxHighEv),
    KEEP("FRONT_OPEN_HDR_OUTDOOR_LUX_LOW_EV", Int, sFrontOpenHdrOutDoorLuxLowEv),
    KEEP("FRONT_OPEN_HDR_OUTDOOR_LUX_OTHER_EV", Int, sFrontOpenHdrOutDoorLuxOtherEv),
    KEEP("COUPLEHDR_TRIGGER_REGION", Int, sCoupleHdrTrigger),
    KEEP("SUPERNIGHTHAND_EVLIST_TH", Int, NIGHT_HAND_EV_LIST_TH),
    CUSTOM("NORMAL_SCENE_NIGHT_DELAY_SWITCH", &nightDelaySwitch),
    CUSTOM("MOTION_CAPMODE_NIGHT_DELAY_SWITCH", &motionNightDelaySwitch),
    CUSTOM("PORTRAIT_TURBO_NIGHT_ENABLE", &portraitTurboNight),
    {"FUSION_TRIGGER_THRESH_INT", TType::Int, DST(g_fusionTriggerThreshInt), true, false, TAbsent::Values,
     kFusionIntAbsent, TLog::None, D, nullptr, D, nullptr, nullptr},
    {"FUSION_TRIGGER_THRESH_FLOAT", TType::Float, DST(g_fusionTriggerThreshFloat), true, false, TAbsent::Values,
     kFusionFloatAbsent, TLog::None, D, nullptr, D, nullptr, nullptr},
    KEEP("LLHDR_TRIGGER_REGION", Int, LLHDR_ALL_TH),
    ROW("TURBORAW_FWK_DRC_ISO", Int, sTurboRawFwkDrcIso, Keep, Scalar, D, "sTurboRawFwkDrcIso is %d", D, nullptr),
    ROW("TURBORAW_SUB_LOW_EXP_EV_THRESH", Float, sTurboRawSubLowExpEVThresh, Reset, Scalar, D,
        "sTurboRawSubLowExpEVThresh is %f", D, "sTurboRawSubLowExpEVThresh is not enable"),
    ROW("TURBORAW_MOTION_LOW_EXP_EV_THRESH", Float, sTurboRawMotionLowExpEVThresh, Reset, Scalar, D,
        "sTurboRawMotionLowExpEVThresh is %f", D, "sTurboRawMotionLowExpEVThresh is not enable"),
    ROW("IS_TURBORAW_MOTION_LOW_EXP_EV_THRESH_ENABLE", Float, sIsTurboRawMotionLowExpEVThreshEnable, Reset, Scalar, D,
        "sIsTurboRawMotionLowExpEVThreshEnable is %f", D, "sIsTurboRawMotionLowExpEVThreshEnable is not enable"),
    ROW("TURBORAW_LIGHT_SCENE_LUXINDEX_TRIGGER", Int, sTurboRawLightSceneLuxIndexTrigger, Keep, Scalar, D,
        "sTurboRawLightSceneLuxIndexTrigger is %d", D, nullptr),
    KEEP("HDR_EV_CAP", Int, HDREVvalue),
    KEEP("LLHDR_ENABLE_ADRC", Int, sEnableLlHdrAdrc),
    KEEP("TELE_SUPERPHOTO_THR", Int, TELE_SUPERPHOTO_ISO_TH),
    KEEP("MOTION_BRACKET_ISO", Int, sMotionBracketIso),
    KEEP("TRIGGER_QUADCFA_ISO", Int, sTriggerQuadcfaIso),
    KEEP("TRIGGER_QUADCFA_ISO_NOFACE", Int, sTriggerQuadcfaIsoNoface),
    ROW("COUPLEHDR_ENABLE", Int, sEnableCoupleHDR, Reset, Scalar, D, "sEnableCoupleHDR is %d", D,
        "sEnableCoupleHDR is not enable"),
    ROW("LowlightHDR_ENABLE", Int, sEnableLowlightHDR, Reset, Scalar, D, "sEnableLowlightHDR is %d", D,
        "sEnableLowlightHDR is not enable"),
    ROW("AHEAD_HDR_ENABLE", Int, sEnableAheadHDR, Reset, Scalar, D, "sEnableAheadHDR is %d", D,
        "sEnableAheadHDR is not enable"),
    ROW("HDR_SCOPE_THRES", Int, sHdrScopeThres, Keep, Scalar, D, "sHdrScopeThres is %d", D,
        "sHdrScopeThres is not enable"),
    KEEP("HDR_SCOPE_DEFAULT", Int, sHdrScopeDefTh),
    ROW("SUPPORTED_FRONT_HDR", Bool, sSupportedFrontHDR, Keep, Scalar, I, "sSupportedFrontHDR is %d", D, nullptr),
    ROW("SUPPORTED_FRONT_LLS", Bool, sSupportedFrontLLS, Keep, Scalar, D, "SUPPORTED_FRONT_LLS is %d", D,
        "SUPPORTED_FRONT_LLS is not enabled"),
    ROW("ENABLE_BRACKET_STATIC_MODE", Bool, sIsEnableBracketStaticMode, Keep, Scalar, D,
        "sIsEnableBracketStaticMode is %d", D, "sIsEnableBracketStaticMode is not enable"),
    KEEP("CFR_ISO_TRRIGGER", Int, sCfrIsoTrrigger),
    KEEP("CFR_HDRSCOPE_TRRIGGER", Int, sCfrHdrScopeTrrigger),
    ROW("INSENSORZOOM_SUPPORT", Bool, sIsInsensorZoom, Keep, Each, D, "sIsInsensorZoom[%d] is %d", D,
        "sIsInsensorZoom is not enable"),
    CUSTOM("INSENSORZOOM_TRIGGER_ZOOMRANGE", &izoomRatioRange),
    ROW("SID_SUPPORT", Bool, sIsSIDSupport, Keep, Scalar, D, "sIsSIDSupport is %d", D, "sIsSIDSupport is not enable"),
    ROW("MFNR_SUPPORT", Bool, sIsSupportMFNR, Reset, Scalar, D, "sIsSupportMFNR is %d", D,
        "sIsSupportMFNR is not enable"),
    {"TURBOERAW_SUPPORT_MOTION_SCENE", TType::Int, DST(sIsTHDRSupportMotionScene), false, true, TAbsent::Reset,
     nullptr, TLog::Each, D, "sIsTHDRSupportMotionScene[%d] is %d", D, "sIsTHDRSupportMotionScene is enable", nullptr},
    ROW("TR_NIGHT_SUPPORT_AUTO_TRIPOD_MODE", Bool, sTRSupportAutoNightTripodMode, Reset, Scalar, D,
        "sTRSupportAutoNightTripodMode is %d", D, "sTRSupportAutoNightTripodMode is disable"),
    ROW("TURBORAW_NIGHT_SUPPORT_MOTION_SCENE", Int, sIsTHDRNightSupportMotionScene, Reset, Scalar, D,
        "sIsTHDRNightSupportMotionScene is %d", D, "sIsTHDRNightSupportMotionScene is enable"),
    ROW("TURBORAW_SUPPORT_PSL_DRCGAIN_FRAME", Int, sIsTHDRSupportPSLDrcGain, Reset, Scalar, D,
        "sIsTHDRSupportPSLDrcGain is %d", D, "sIsTHDRSupportPSLDrcGain is disable"),
    ROW("RECTIFY_SUPERPHOTO_ENABLE", Bool, sRectifySuperphotoEnable, Keep, Scalar, D, "sRectifySuperphotoEnable is %d",
        D, "sRectifySuperphotoEnable is not enable"),
    ROW("NIGHT_LUX_OFFSET", Int, sLuxOffset, Keep, Scalar, D, "sLuxOffset is %d", D, "sLuxOffset is not enable"),
    ROW("com.tavro.diz.params.blurless.frameNum", Int, swmf_framenum_table, Keep, Each, D,
        "swmf_framenum_table[%d] is %d", D, "swmf_framenum_table is not enable"),
    ROW("com.tavro.diz.params.blurless.frameNum.face", Int, swmf_framenum_table_face, Keep, Each, D,
        "swmf_framenum_table_face[%d] is %d", D, "swmf_framenum_table_face is not enable"),
    ROW("com.tavro.diz.params.msfr.frameNum", Int, sn_cnt_table_default, Keep, Each, D,
        "sn_cnt_table_default[%d] is %d", D, "sn_cnt_table_default is not enable"),
    ROW("AEC_HDR_DECISION", Bool, sIsSupportAecHdrDecision, Reset, Scalar, D, "sIsSupportAecHdrDecision is %d", W,
        "sIsSupportAecHdrDecision is not set, use default value: %d"),
    ROW("MD_HDR_PARSE", Int, sMDHdrParse, Reset, Whole, D, "MD_HDR_PARSE[0,1,2,3,4,5] is [%d,%d,%d,%d,%d,%d]", W,
        "MD_HDR_PARSE[0,1,2,3,4,5] is not set, use default value :[%d,%d,%d,%d,%d,%d]"),
    ROW("HDR_EVMINUS_VALUE_RANGE", Int, HDR_ULTRA_EVMINUS_VALUE_RANGE, Reset, Whole, D,
        "hdr_EVMinus_Value [0,1] is [%d,%d]", W, "hdr_EVMinus_Value is is not set, use default value: [%d,%d]"),
    ROW("HDR_EV_STEP", Int, HDR_ULTRA_EV_STEP, Reset, Scalar, D, "hdr_EV_step is %d", W,
        "hdr_EV_step is not set, use default value: %d"),
    ROW("REAR_MFNR_HDR_SUPPORT", Bool, sMFNRHDRSupport, Reset, Scalar, D, "REAR_MFNR_HDR_SUPPORT is %d", D,
        "REAR_MFNR_HDR_SUPPORT is not enable"),
    KEEP("CFR_DRCGAIN_TRRIGGER", Float, sCfrDrcGainTrrigger),
    ROW("HDR_DETECTED_USED", Bool, sHdrDetectedUsed, Reset, Scalar, D, "HDR_DETECTED_USED is %d", D,
        "HDR_DETECTED_USED is null"),
    ROW("SUPERPHOTO_ZOOMRATIO_THD", Float, sSuperphotoZoomRatioThd, Reset, Scalar, D, "sSuperphotoZoomRatioThd is %f", D,
        "sSuperphotoZoomRatioThd is not set, use default:%f"),
    ROW("HDR_ICON_DECISION", Bool, sHDRIconDecision, Reset, Scalar, D, "HDR_ICON_DECISION is %d", D,
        "HDR_ICON_DECISION is null"),
};

// Second table.
const TuningKey kTableV2[] = {
    ROW("FWK_DRC_TRRIGGER", Int, sFwkDrcTrrigger, Keep, Scalar, D, "sFwkDrcTrrigger is %d", D,
        "sFwkDrcTrrigger is not set, use default:%d"),
    CUSTOM("INSENSOR_ZOOM_TRIGGER", &insensorZoomTrigger),
    ROW("PORTRAIT_REPAIR_TRIGGER", Int, sPortraitRepairEnable, Reset, Whole, D,
        "PORTRAIT_REPAIR_TRIGGER[0,1,2,3,4] is [%d,%d,%d,%d,%d]", D, nullptr),
    ROW("FORCE_CHDR_MODE", Bool, sForceCHDRmode, Reset, Scalar, D, "sForceCHDRmode is %d", D,
        "sForceCHDRmode is not enable"),
    ROW("CHDR_FOR_NEON_SUPPORT", Bool, sChdrForNeonEnable, Reset, Scalar, D, "sChdrForNeonEnable is %d", D,
        "sChdrForNeonEnable is not enable"),
    ROW("AIS_PARAMETERS", Float, sAISParameters, Keep, Each, D, "AIS_PARAMETERS[%d] is %f", D, "AIS_PARAMETERS is null"),
    ROW("CHDR_ICON_SUPPORT", Bool, sChdrIconSupport, Reset, Scalar, D, "CHDR_ICON_SUPPORT is %d", D,
        "CHDR_ICON_SUPPORT is not enable"),
    ROW("CHDR_FOR_AI_PORTRAIT_SUPPORT", Bool, sChdrForAIPortraitEnable, Reset, Scalar, D,
        "CHDR_FOR_AI_PORTRAIT_SUPPORT is %d", D, "CHDR_FOR_AI_PORTRAIT_SUPPORT is not enable"),
    ROW("IS_FLASH_SNAPSHOT", Bool, sIsFlashSnapshot, Keep, Scalar, D, "IS_FLASH_SNAPSHOT is %d", D,
        "IS_FLASH_SNAPSHOT is not setect"),
    ROW("MOTION_BRACKET_SUPPORT", Bool, sSupportedMotionBracket, Reset, Scalar, D, "MOTION_BRACKET_SUPPORT is %d", D,
        "MOTION_BRACKET_SUPPORT is supported"),
    CUSTOM("LOWLIGHT_BYPASSHDR_ISO", &lowlightBypassHdrIso),
    ROW("FRONT_BOKEH_MFNR_SUPPORT", Bool, sFrontBokehMFNRSupport, Reset, Scalar, D, "FRONT_BOKEH_MFNR_SUPPORT is %d", D,
        "FRONT_BOKEH_MFNR_SUPPORT is not enable"),
    ROW("MERGE_HDR_SUPPORT", Bool, sMergeHdrSupport, Reset, Scalar, I, "MERGE_HDR_SUPPORT is %d", I,
        "MERGE_HDR_SUPPORT is not enable"),
    CUSTOM("MERGE_HDR_VERSION_SUPPORT", &mergeHdrVersion),
    CUSTOM("IS_SUPPORT_2DOL", &support2Dol),
    CUSTOM("REMAP_LOW_LIGHT_PARAMS", &remapLowLight),
};

// A default-constructed tuning is the source for Reset and fillFirst, so built-in values are those
// DizPreviewTuning itself starts with. It has the same type as gDizPd.tuning, hence one offset
// serves both.
const DizPreviewTuning kBuiltIn{};

// Element i of the destination as a number for log lines.
double elementValue(const TuningKey& k, const uint8_t* base, int i) {
    switch (k.type) {
        case TType::Int: {
            int32_t v;
            std::memcpy(&v, base + k.offset + 4 * static_cast<size_t>(i), 4);
            return v;
        }
        case TType::Bool: return base[k.offset + static_cast<size_t>(i)] != 0 ? 1 : 0;
        case TType::Float: {
            float v;
            std::memcpy(&v, base + k.offset + 4 * static_cast<size_t>(i), 4);
            return v;
        }
    }
    return 0;
}

size_t elementSize(TType t) { return t == TType::Bool ? 1 : 4; }

// The two sides can differ in width: source elements sit four bytes apart whatever the type, while
// a Bool destination packs one byte each. Source element 2 is read at byte 8, but a Bool lands at
// offset + 2.
void storeElement(const TuningKey& k, uint8_t* base, int i, const void* values) {
    const size_t at = k.offset + elementSize(k.type) * static_cast<size_t>(i);
    if (k.type == TType::Bool) {
        int32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(values) + 4 * static_cast<size_t>(i), 4);
        // Reduces non-zero to 1, because reading a bool whose byte holds another value is
        // undefined.
        base[at] = v != 0 ? 1 : 0;
    } else {
        std::memcpy(base + at, static_cast<const uint8_t*>(values) + 4 * static_cast<size_t>(i), 4);
    }
}

// A line with the destination's values; integers or floats as the row's type formats them.
void logValues(unsigned level, const TuningKey& k, const char* fmt, const uint8_t* base, const char* func) {
    if (fmt == nullptr) return;
    // Six slots match the longest list logged on one line, that of MD_HDR_PARSE. Slots past n stay
    // 0 and are passed as well; a printf-style format ignores arguments it has no placeholder for.
    double v[6] = {};
    for (int i = 0; i < 6 && i < k.n; ++i) v[i] = elementValue(k, base, i);
    if (k.type == TType::Float) {
        DIZPD_LOG_TABLE(level, ALGO_PREVIEWDECISION, func, fmt, v[0], v[1], v[2], v[3], v[4], v[5]);
    } else {
        const int a = static_cast<int>(v[0]), b = static_cast<int>(v[1]), c = static_cast<int>(v[2]);
        const int d = static_cast<int>(v[3]), e = static_cast<int>(v[4]), f = static_cast<int>(v[5]);
        DIZPD_LOG_TABLE(level, ALGO_PREVIEWDECISION, func, fmt, a, b, c, d, e, f);
    }
}

void loadRow(DizPreviewDecision& d, const TuningKey& k, const char* sensor, const char* func) {
    // A fresh pointer per key: a host that leaves its outputs as they were on a miss would
    // otherwise hand an absent key the values of the key before it.
    const void* values = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(k.key, &values, &count, sensor);
    if (k.handler != nullptr) {
        // count is forced to 0 with a null pointer, so a handler that finds count >= 1 also has
        // values to read.
        k.handler(d, values, values != nullptr ? count : 0);
        return;
    }
    auto* base = reinterpret_cast<uint8_t*>(&gDizPd.tuning);
    const auto* builtIn = reinterpret_cast<const uint8_t*>(&kBuiltIn);
    const size_t bytes = elementSize(k.type) * k.n;
    // A non-null value with the wrong length is absent under exact: four elements for a
    // five-element member store nothing and lead to the absent rule. Without exact, an empty value
    // still counts as present, so the absent rule is not applied.
    const bool present = values != nullptr && (!k.exact || count == k.n);
    if (present) {
        // Without this step a short list would leave its tail holding the values of the sensor
        // loaded before. The reset comes first so that the given elements win.
        if (k.fillFirst) std::memcpy(base + k.offset, builtIn + k.offset, bytes);
        // A longer list is cut to n; a shorter one sets the leading elements and leaves the others
        // alone: 3 values for 5 elements change 0 to 2.
        const int n = static_cast<int>(count < k.n ? count : k.n);
        for (int i = 0; i < n; ++i) storeElement(k, base, i, values);
        if (k.log == TLog::Scalar || k.log == TLog::Whole) {
            logValues(k.level, k, k.presentFmt, base, func);
        } else if (k.log == TLog::Each) {
            // A row filled from the built-in values first has every element defined: all are logged.
            const int logged = k.fillFirst ? static_cast<int>(k.n) : n;
            for (int i = 0; i < logged; ++i) {
                if (k.type == TType::Float) {
                    DIZPD_LOG_TABLE(k.level, ALGO_PREVIEWDECISION, func, k.presentFmt, i, elementValue(k, base, i));
                } else {
                    DIZPD_LOG_TABLE(k.level, ALGO_PREVIEWDECISION, func, k.presentFmt, i,
                                    static_cast<int>(elementValue(k, base, i)));
                }
            }
        }
        return;
    }
    // Keep has no branch: the member holds what an earlier load or its initial state left. A Keep
    // value set for one sensor therefore carries over to the next if that sensor lacks the key.
    if (k.absent == TAbsent::Reset) {
        std::memcpy(base + k.offset, builtIn + k.offset, bytes);
    } else if (k.absent == TAbsent::Values) {
        // This path addresses four-byte elements only, so a Bool row must not use TAbsent::Values.
        for (int i = 0; i < k.n; ++i) {
            const float f = k.absentValues[i];
            const size_t at = k.offset + 4 * static_cast<size_t>(i);
            if (k.type == TType::Float) {
                std::memcpy(base + at, &f, 4);
            } else {
                const int32_t v = static_cast<int32_t>(f);
                std::memcpy(base + at, &v, 4);
            }
        }
    }
    logValues(k.absentLevel, k, k.absentFmt, base, func);
}

// N is deduced from the array, so a new row is picked up without touching a count. Rows run in
// table order, which matters where several write the same member, as the three night-range rows
// do.
template <size_t N>
void loadTable(DizPreviewDecision& d, const TuningKey (&table)[N], const char* sensor, const char* func) {
    for (const TuningKey& k : table) loadRow(d, k, sensor, func);
}

// Read with the tables: the sensor's in-sensor zoom ratio and the global remap levels.
void loadCachedValues(const char* sensor) {
    DizPreviewTuning& t = gDizPd.tuning;
    const void* v = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("INSENSORZOOM_ZOOMRATIO", &v, &count, sensor);
    // The flag tells a configured ratio from the fallback, since a sensor may itself give 2.0.
    t.sInsensorZoomRatioSet = v != nullptr && count >= 1;
    t.sInsensorZoomRatio = t.sInsensorZoomRatioSet ? *static_cast<const float*>(v) : 2.0f;
    dizPreviewLoadRemapLevels();
}

}  // namespace

// Both levels come from one key and are taken together or not at all: a single value leaves the
// flag false and gives 4 and 20. Each call sets all three fields, so nothing from an earlier load
// survives.
void dizPreviewLoadRemapLevels() {
    DizPreviewTuning& t = gDizPd.tuning;
    const void* v = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.capture.remapThreshold.level", &v, &count, "");
    t.sRemapLevelSet = v != nullptr && count >= 2;
    t.sRemapLowTempLevel = t.sRemapLevelSet ? static_cast<const int32_t*>(v)[0] : 4;
    t.sRemapHighTempLevel = t.sRemapLevelSet ? static_cast<const int32_t*>(v)[1] : 20;
}

// Counts table rows only; the zoom ratio and the remap levels are read outside the tables and are
// not included.
size_t dizPreviewTuningKeyCount() { return sizeof(kTableV1) / sizeof(kTableV1[0]) + sizeof(kTableV2) / sizeof(kTableV2[0]); }

// Results go to gDizPd.tuning. Handlers in this table read the capture mode and the motion flag
// from this object, so both must be set before the call.
void DizPreviewDecision::dizSeneorJsondataParse_V1(int*, size_t& count, void* sensorName) {
    count = 0;
    loadTable(*this, kTableV1, static_cast<const char*>(sensorName), "dizSeneorJsondataParse_V1");
}

// Must follow V1 for the same sensor, because the low-light bypass fallback reads a value that V1
// loads. Its handlers also set the 2DOL and remap members of this object, and the zoom ratio and
// remap levels are read at the end.
void DizPreviewDecision::dizSeneorJsondataParse_V2(int*, size_t& count, void* sensorName) {
    count = 0;
    loadTable(*this, kTableV2, static_cast<const char*>(sensorName), "dizSeneorJsondataParse_V2");
    loadCachedValues(static_cast<const char*>(sensorName));
}

// Takes the sensor name from a frame's metadata, reloads the tuning when that name changes, then
// publishes the derived flags to the params holder. Publishing and the closing steps run on each
// call, whether or not a reload took place.
void DizPreviewDecision::dizSeneorJsondataParse(const void* metadata) {
    auto* meta = const_cast<camera_metadata*>(static_cast<const camera_metadata*>(metadata));
    char* current = mDizDecision.parserMetadata.sensorName;
    char entryName[32] = {};
    const bool present = dizpdtags::readText(meta, mTagIds[dizpdtags::kSensorNameSlot], entryName, sizeof entryName);
    if (present) {
        if (std::strncmp(entryName, current, 31) != 0) {
            // entryName was zeroed and holds at most 31 characters, so copying 31 bytes also
            // clears what a longer old name left behind. Both name buffers therefore need at least
            // 32 bytes.
            std::memcpy(current, entryName, 31);
            current[31] = '\0';
        }
    } else {
        // Without a name in this frame, the one kept from an earlier frame stays in use.
        DIZ_LOGD(ALGO_PREVIEWDECISION, "sensorName is null metadataPtr:%p", metadata);
    }
    char* pre = gDizPd.parse.preSensorName;
    // A change of name is what triggers the load: for frames from sensors A, A, B, B, with another
    // name stored before, the tables are read at the first A and the first B. The name is kept in
    // gDizPd beside the shared tuning.
    if (std::strncmp(pre, current, 31) != 0) {
        std::memcpy(pre, current, 31);
        pre[31] = '\0';
        if (present) {
            size_t count = 0;
            dizSeneorJsondataParse_V1(nullptr, count, entryName);
            dizSeneorJsondataParse_V2(nullptr, count, entryName);
        }
    }
    android::DIZParamsHolder* h = mDizDecision.inputParam.paramsHolder;
    // Comes after the load so that the holder gets the new sensor's flags in the same call. A null
    // holder skips this block alone.
    if (h != nullptr) {
        h->set<bool>("is_support_2dol", mIsSupport2Dol);
        h->set<bool>("is_remap_low_light", mRemapLowLight);
        char text[16];
        std::snprintf(text, sizeof text, "%d", mIsoThreshold);
        h->setValue("remap_low_light_th", text);
        bool hybrid = false;
        // True as soon as one entry is hybrid raw; an empty list gives false.
        for (AlgoType t : mAlgoFlagList) hybrid = hybrid || t == DIZ_ALGO_HYBRIDRAW;
        h->set<bool>("is_support_hybridraw", hybrid);
    }
    mDizDecision.remapping.remapDisable = switchNewQuickShot != 0 ? 1 : 0;
    dizSeneorJsondataParseExt(metadata);
}
