// The capture-mode rules base class: zoom feature, in-sensor zoom, bracket, HDR and couple HDR,
// sensor mask, AIS state and the night exposure time. Rules call one another through the
// virtual table only.
#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewStatics.h"

using dizpd::debugProperty;
using dizpd::param;

namespace {

// Lux-index bounds and night total exposure times of the night exposure table.
constexpr int LUX_INDEX_LEVEL_SN_EXP_TIME_INDEX[27] = {0,   250, 260, 270, 280, 290, 300, 310, 320,
                                                       330, 340, 350, 360, 370, 380, 390, 400, 410,
                                                       420, 430, 440, 450, 460, 470, 480, 490, 500};
// Entry k holds the time for the lux band between bounds k and k+1 of the table above, so this
// list is one entry shorter. A new band needs an entry in both tables and a change to the literal
// 25 in nightTotalExpTime.
constexpr int LUX_INDEX_LEVEL_SN_EXP_TIME_LIST[26] = {3000,  3250,  3500,  4000,  5000,  6000,  8500,
                                                      10000, 15000, 20000, 22000, 25000, 26000, 27500,
                                                      29000, 30500, 32000, 34500, 36000, 38000, 41000,
                                                      42000, 45000, 46500, 48000, 50000};

// Only the first byte of the entry is read, and any non-zero value counts as true. If the lookup
// gives no pointer or a zero count, the caller's present value is returned, so a failed lookup
// leaves the flag as it was.
bool supportFlag(const char* key, bool current) {
    const void* v = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &v, &count, "");
    if (v != nullptr && count != 0) {
        const bool value = *static_cast<const uint8_t*>(v) != 0;
        DIZ_LOGD(LOGIC, "get json param %s get value %d", key, value);
        return value;
    }
    DIZ_LOGD(LOGIC, "get json param %s failed json count %lu", key, static_cast<unsigned long>(count));
    return current;
}

}  // namespace

namespace dizresult {

// The two halves of a plan live in different structs, so they are written together here to keep
// them matched. bracketMode is left alone; a caller that needs another bracket must set it itself.
void sceneType(DizMetadataDecision& md, int scene, int type) {
    md.tempResult.decisionSceneMode = scene;
    md.finalResult.decisionFeatureType = type;
}

// Without MFNR support the plan drops to scene 2 with type 2, the pair the rules also use as their
// general fallback.
void mfnr(DizMetadataDecision& md) {
    const bool on = gDizPd.tuning.sIsSupportMFNR;
    sceneType(md, on ? 9 : 2, on ? 3 : 2);
}

void hdr(DizMetadataDecision& md) {
    sceneType(md, 1, 4);
    md.tempResult.bracketMode = 2;
}

// Scene 33 and bracket 22 are the same in each case, so only the type tells the variants apart.
// With sMDHdrParse[0] set and sEnableAheadHDR on, an exposure compensation of 0 gives type 47 and
// a compensation of 1 gives 45. With sMDHdrParse[0] at 0 the type stays 42.
void mdHdr(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    int type = 42;
    if (t.sMDHdrParse[0] != 0) type = (t.sEnableAheadHDR != 0 && md.parserMetadata.exposureCompensation == 0) ? 47 : 45;
    sceneType(md, 33, type);
    md.tempResult.bracketMode = 22;
}

// The choice of scene matters later: aisCapModeConfigDecision holds scene 22 back as scene 9 with
// type 3, but scene 24 as scene 2 with type 2.
void coupleHdr(DizMetadataDecision& md) {
    const bool on = gDizPd.tuning.sIsSupportMFNR;
    sceneType(md, on ? 22 : 24, on ? 26 : 28);
    md.tempResult.bracketMode = 17;
}

// Unlike the HDR helpers above, these four do not write bracketMode, so the value from the bracket
// decision stays in force.
void lowLightHdr(DizMetadataDecision& md) { sceneType(md, 11, 8); }
void zoom(DizMetadataDecision& md) { sceneType(md, 3, 6); }
void remosaic(DizMetadataDecision& md) { sceneType(md, 7, 5); }
void plain(DizMetadataDecision& md) { sceneType(md, 0, 1); }

}  // namespace dizresult

// Each getter passes the member's present value as the fallback, so the members need their
// defaults before this body runs. Calls made in a constructor reach this class's versions, not an
// override in a derived class.
DizCapMode::DizCapMode() {
    mSupportNormalNight = getSupportNormalNight();
    mSupportNightSE = getSupportNightSE();
}

DizCapMode::~DizCapMode() = default;

bool DizCapMode::getSupportNormalNight() {
    mSupportNormalNight = supportFlag("com.tavro.diz.support.normal.night", mSupportNormalNight);
    return mSupportNormalNight;
}

bool DizCapMode::getSupportNightSE() {
    mSupportNightSE = supportFlag("com.tavro.diz.support.night.se", mSupportNightSE);
    return mSupportNightSE;
}

// Hook that runs once the mask is filled, so an override sees the final forced or copied values
// and may still change them.
void DizCapMode::sensorMaskDecisionExt(DizMetadataDecision&) {}

// Reads decisionFeatureType and captureZoomType, so the feature and zoom decisions must come
// first. A listed type, zoom type 1 or 4, or a flash snapshot ties the capture to the current
// pipeline; otherwise the parsed mask is taken over as a whole.
void DizCapMode::sensorMaskDecision(DizMetadataDecision& md) {
    static constexpr int kForced[] = {2, 3, 4, 6, 8, 9, 10, 11, 13, 26, 27, 28, 42, 45, 47, 48, 49, 50, 54};
    const int ft = md.finalResult.decisionFeatureType;
    bool forced = md.tempResult.captureZoomType == 1 || md.tempResult.captureZoomType == 4 ||
                  md.parserMetadata.isFlashSnapshot == 1;
    for (int f : kForced) forced = forced || f == ft;
    int* out = md.finalResult.outSensorMask;
    if (forced) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "decisionFeatureType is %d, captureZoomType is %d, isFlashSnapshot is %d", ft,
                 md.tempResult.captureZoomType, md.parserMetadata.isFlashSnapshot);
        const int p = md.parserMetadata.pipeline;
        // Only the entry of the current pipeline is set; the other entries keep what they held.
        // The range test guards the array index, and a pipeline outside 0 to 2 leaves the mask
        // unchanged.
        if (p >= 0 && p <= 2) out[p] = 1;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "Force sensorMask is %d %d %d", out[0], out[1], out[2]);
    } else {
        // The size is that of the source array, so outSensorMask must be at least as large as the
        // parsed mask.
        std::memcpy(out, md.parserMetadata.sensorMask, sizeof md.parserMetadata.sensorMask);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "Normal sensorMask is %d %d %d", out[0], out[1], out[2]);
    }
    sensorMaskDecisionExt(md);
}

// The caller ignores this return value; an override takes effect only through what it writes to
// md.
int DizCapMode::zoomCaptureFeatureDecisionExt(DizMetadataDecision&) { return 0; }

// At or above the threshold the zoom feature is cleared and captureZoomType 1 later makes
// sensorMaskDecision force the mask. Below it only captureZoomType is reset, and an earlier
// zoomFeature stays.
int DizCapMode::zoomCaptureFeatureDecision(DizMetadataDecision& md) {
    if (md.inputParam.zoomRatio >= gDizPd.tuning.sSuperphotoZoomRatioThd) {
        md.tempResult.zoomFeature = 0;
        md.tempResult.captureZoomType = 1;
    } else {
        md.tempResult.captureZoomType = 0;
    }
    zoomCaptureFeatureDecisionExt(md);
    return 0;
}

void DizCapMode::bracketModeDecisionExt(DizMetadataDecision&) {}

// Works in two stages. First it gathers the wish for HDR and the facts that can block it; if HDR
// is not chosen, a second chain picks a low-light, quick-shot, motion, ADRC or zero bracket.
// zoomFeature is an input, so the zoom decisions have to run before this. The hook at the end sees
// the finished value and can replace it.
void DizCapMode::bracketModeDecision(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    const int drcIso = gDizPd.parse.sFwkDrcIso;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    int& bracket = md.tempResult.bracketMode;

    const bool qsHdr = (pm.isQSMode == 1 || pm.isQSMode == 2) && pm.currentexposuretime >= 0.005f;
    bool sceneCheck = false;
    for (int i = 0; i < 3; ++i) {
        const int id = pm.aiSceneID[i];
        // One of the three scene slots is enough, but it needs a confidence strictly above 0.9. A
        // hit removes the need for isQSCapture in the quick-shot test below.
        if ((id == 10 || id == 11 || id == 904 || id == 906) && pm.aiSceneConfidenceLevel[i] > 0.9f) sceneCheck = true;
    }
    const bool qsBracket = sceneCheck ? qsHdr : (qsHdr && pm.isQSCapture != 0);
    const int zf = md.tempResult.zoomFeature;
    // Zoom features 2, 3 and 4 rule out the HDR bracket, except on camera 1, where zoomFeature is
    // not considered.
    const bool zoomAllowsHdr = in.cameraId == 1 || (zf != 2 && zf != 3 && zf != 4);

    bool hdrWish = false;
    bool remosaic = false;
    if (pm.isHdrDetected != 0 && in.multiCameraMode == 1) {
        hdrWish = true;
    } else if (pm.isHdrDetected != 0 &&
               (pm.isHDRmode == 1 || pm.isHDRmode == 2 || in.captureMode == 3 || in.captureMode == 4)) {
        hdrWish = true;
    } else if (pm.isHdrDetected == 0 && pm.isHDRmode == 2) {
        hdrWish = true;
    } else {
        // Computed only when there is no wish for HDR. It does not pick a bracket; it only keeps
        // the static bracket 15 from being applied further down.
        remosaic = drcIso <= (pm.faceCnt >= 1 ? t.sTriggerQuadcfaIso : t.sTriggerQuadcfaIsoNoface);
    }

    bool decided = false;
    // Very high ISO drops the HDR wish altogether instead of just skipping the HDR bracket. That
    // also reopens the way to bracket 15 below, which requires hdrWish to be false.
    if (drcIso > t.sLowlightBypassHdrIso) {
        hdrWish = false;
    } else if (hdrWish && zoomAllowsHdr && !qsBracket) {
        // Bracket 3 needs a zoom ratio of exactly 1.0; at 1.1 the same scene gets the normal HDR
        // bracket 2.
        bracket = (pm.isQBCHDRDetected == 1 && in.zoomRatio == 1.0f) ? 3 : 2;
        decided = true;
    }
    if (!decided) {
        if (drcIso > t.sRearLowlightMfnrIso) {
            // In capture mode 7, or on camera 1 without low-light support or in capture mode 3,
            // the low-light bracket stays off even though the ISO calls for it.
            const bool keepOff = in.captureMode == 7 ||
                                 (in.cameraId == 1 && (!t.sSupportedFrontLLS || in.captureMode == 3));
            bracket = keepOff ? 0 : 4;
        } else if (qsBracket) {
            // A still quick shot gets bracket 1. Detected motion, or an average gyroscope value of
            // 0.15 or more, gives 11.
            bracket = (pm.isMotionDetected == 0 && pm.averageGyroscopeValue < 0.15f) ? 1 : 11;
        } else {
            bool motion = false;
            if (pm.currentexposuretime >= 0.01f && drcIso > t.sMotionBracketIso) {
                // Detected motion depends on the tuning switch, while camera 1 can also qualify
                // through the gyroscope alone. Both routes need an exposure time of at least 0.01
                // and an ISO above sMotionBracketIso.
                motion = (pm.isMotionDetected >= 1 && t.sSupportedMotionBracket) ||
                         (in.cameraId == 1 && pm.averageGyroscopeValue >= 0.15f);
            }
            if (motion) {
                bracket = 1;
            } else if (pm.isADRCBracketDetected == 1) {
                bracket = 4;
            } else {
                bracket = 0;
                // This is the one path here that also resets the scene, so a scene left by an
                // earlier step does not survive a zero bracket.
                md.tempResult.decisionSceneMode = 0;
            }
        }
        // Runs after the whole chain and may overwrite its result, including the low-light bracket
        // 4. A wish for HDR that zoom or a quick shot blocked still prevents it.
        if (!hdrWish && !remosaic && t.sIsEnableBracketStaticMode && in.faceBeautyEnable != 0 && in.captureMode == 1) {
            bracket = 15;
        }
    }
    bracketModeDecisionExt(md);
    DIZ_LOGV(ALGO_PREVIEWDECISION,
             "fwk_drc:%d lowLightTH:%d lowLightBypassHdrTH:%d aecLux:%f mBrackeMode:%d mDizDecisionSceneMode:%d "
             "isHDRmode:%d isHdrDetected:%d zoomRatio:%f isBackLitFace:%d isMotionDetected:%d gyroFromAP:%f isQSMode:%d "
             "isQSCapture:%d isADRCBracketDetected:%d",
             drcIso, t.sRearLowlightMfnrIso, t.sLowlightBypassHdrIso, static_cast<double>(pm.aecLux), bracket,
             md.tempResult.decisionSceneMode, pm.isHDRmode, pm.isHdrDetected, static_cast<double>(in.zoomRatio),
             pm.isBackLitFace, pm.isMotionDetected, static_cast<double>(pm.averageGyroscopeValue), pm.isQSMode,
             pm.isQSCapture, pm.isADRCBracketDetected);
}

void DizCapMode::capModeConfigDecision(DizMetadataDecision&) {}

// Shifts the shared ten-slot window by one, adds the new sample and divides by ten. Nine zeros
// followed by 0.5 give 0.05, so one jolt counts for a tenth. Every call moves the window, so the
// average depends on how often the rules call this, not only on the samples.
float DizCapMode::getGyroValueAvg(float gyro) {
    float* w = gDizPd.rules.gyroWindow;
    float sum = 0.0f;
    for (int i = 0; i < 9; ++i) {
        w[i] = w[i + 1];
        sum += w[i];
    }
    w[9] = gyro;
    sum += gyro;
    return sum / 10.0f;
}

void DizCapMode::hdrModeDecisionExt(int, DizMetadataDecision&) {}

// With a valid AEC decision the plan comes from hdrModeDecisionAec; otherwise it is worked out
// from lux, ISO and detection. The order of the branches is the priority: normal HDR, couple HDR,
// low-light HDR, then MFNR. bracketMode must already be set, as normal HDR is chosen only for
// bracket 2.
void DizCapMode::hdrModeDecision(int luxIdx, DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    if (pm.aecHdrDecisionValid != 0) {
        hdrModeDecisionAec(md);
    } else {
        const int longIso = dizpd::toInt(pm.currentdrcGain * pm.darkBoostGain * static_cast<float>(pm.currentIso) + 0.5f);
        const bool faces = pm.faceCnt > 0;
        int luxTrigger = faces ? t.LLHDR_ALL_TH[2] : t.LLHDR_ALL_TH[0];
        const int isoTrigger = faces ? t.LLHDR_ALL_TH[3] : t.LLHDR_ALL_TH[1];
        // A non-zero entry 8 replaces the lux limit when piEnable is 1, with or without faces. The
        // ISO limit still follows the face count.
        if (md.inputParam.piEnable == 1 && t.LLHDR_ALL_TH[8] != 0) luxTrigger = t.LLHDR_ALL_TH[8];
        // The average is only logged here, but the call also advances the window that other rules
        // read, so dropping it with the log would change their results.
        const float gyroAvg = getGyroValueAvg(pm.gyroSqrCustom);
        const bool triggers = luxTrigger >= luxIdx && isoTrigger >= longIso;
        // Both limits include their bounds: a lux index or ISO equal to its trigger still counts
        // as bright enough.
        if (triggers && pm.isHdrDetected != 0 && md.tempResult.bracketMode == 2) {
            if (t.sHdrVersion == 7) {
                dizresult::mdHdr(md);
            } else {
                dizresult::hdr(md);
            }
        } else if (isCoupleHdrNeeded(md)) {
            if (t.sHdrVersion == 7 && md.inputParam.captureMode == 0) {
                dizresult::mdHdr(md);
            } else {
                dizresult::coupleHdr(md);
            }
        } else if (t.sEnableLowlightHDR != 0 && pm.isHdrDetected != 0 && !triggers) {
            dizresult::lowLightHdr(md);
        } else {
            md.tempResult.bracketMode = 0;
            dizresult::mfnr(md);
        }
        DIZ_LOGD(ALGO_PREVIEWDECISION,
                 "fwkLuxIdx:%d,fwkLongIso:%d,trigger[%d,%d], mode:%d, HdrDetected:%d,type:%d, hdr scope:%d, "
                 "currGyroValueAvg:%f",
                 luxIdx, longIso, luxTrigger, isoTrigger, md.tempResult.decisionSceneMode, pm.isHdrDetected,
                 md.finalResult.decisionFeatureType, pm.hdrScope, static_cast<double>(gyroAvg));
    }
    // The hook gets the global lux index rather than the luxIdx argument, and it also runs when
    // hdrModeDecisionAec has returned without a change.
    hdrModeDecisionExt(gDizPd.parse.sFwkLuxIdx, md);
}

void DizCapMode::hdrModeDecisionAec(DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    // With AEC HDR disabled the earlier plan is kept, unless scene mode 18 asks for HDR
    // explicitly.
    if (pm.aecHdrEnable == 0 && pm.controlSceneMode != 18) return;
    switch (pm.aecHdrDecision) {
        case 1:
            if (gDizPd.tuning.sHdrVersion == 7) {
                dizresult::mdHdr(md);
            } else {
                dizresult::hdr(md);
            }
            break;
        case 2: dizresult::lowLightHdr(md); break;
        // Any decision other than 1 or 2 becomes scene 2, type 2, with the low-light bracket 4.
        default:
            dizresult::sceneType(md, 2, 2);
            md.tempResult.bracketMode = 4;
            break;
    }
}

// After the early exits, the lux value selects a set of thresholds, blended over a 40-wide zone
// below c[3]. HDR scope and DRC gain are then tested against them, unless detection flags take
// their place.
bool DizCapMode::isCoupleHdrNeeded(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const bool portrait = md.inputParam.piEnable == 1 && (pm.aiSceneOut == 16 || pm.aiSceneOut == 17);
    // Bracket 4, scene 4 and an active super night each rule out couple HDR. So does HDR mode 0,
    // unless sForceCHDRmode is set.
    if (md.tempResult.bracketMode == 4 || md.tempResult.decisionSceneMode == 4 || md.superNight.superNightMode == 1 ||
        (portrait && !t.sChdrForAIPortraitEnable) || (pm.isHDRmode == 0 && !t.sForceCHDRmode)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION,
                 "run lls mode(%d), aiSceneOut:%d, superNightMode:%d, isPortrait:%d, sChdrForAIPortraitEnable:%d, "
                 "HDRmode:%d, sForceCHDRmode:%d",
                 md.tempResult.bracketMode, pm.aiSceneOut, md.superNight.superNightMode, portrait,
                 t.sChdrForAIPortraitEnable, pm.isHDRmode, t.sForceCHDRmode);
        return false;
    }
    const int* c = t.sCoupleHdrTrigger;
    const bool faces = pm.faceCnt > 0;
    const float lux = pm.aecLux;
    int scope;
    int drcThreshold;
    int evThreshold;
    if (lux > static_cast<float>(c[3])) {
        scope = faces ? c[8] : c[4];
        drcThreshold = c[5];
        evThreshold = c[6];
    } else if (lux <= static_cast<float>(c[3] - 40)) {
        scope = faces ? c[7] : c[0];
        drcThreshold = c[1];
        evThreshold = c[2];
    } else {
        // Between c[3] - 40 and c[3] the two sets are mixed so that the thresholds do not jump.
        // With c[3] at 300 and lux at 280, w is 0.5, so scopes of 20 and 40 blend to 30. At lux
        // 300 w is 0, which gives the upper set.
        const float w = (static_cast<float>(c[3]) - lux) / 40.0f;
        scope = dizpd::toInt(w * static_cast<float>(faces ? c[7] : c[0]) + (1.0f - w) * static_cast<float>(faces ? c[8] : c[4]));
        drcThreshold = dizpd::toInt(w * static_cast<float>(c[1]) + (1.0f - w) * static_cast<float>(c[5]));
        evThreshold = dizpd::toInt(w * static_cast<float>(c[2]) + (1.0f - w) * static_cast<float>(c[6]));
    }
    // The tuning thresholds are in hundredths of the gain: a gain of 2.5 is compared as 250.
    const int drcValue = dizpd::toInt(pm.currentdrcGain * 100.0f);
    bool needed;
    if (t.sHdrVersion == 7 && t.sHdrDetectedUsed) {
        needed = pm.hdrScope >= scope && pm.isHdrDetected != 0 && pm.isHDRmode != 0;
    } else {
        needed = t.sEnableCoupleHDR != 0 && drcThreshold <= drcValue && pm.hdrScope >= scope;
        // A negative couple_hdr_EV_Minus replaces the threshold result instead of adding to it, so
        // the detection flag can turn couple HDR on even when scope or gain fell short.
        if (pm.couple_hdr_EV_Minus < 0.0f) needed = t.sEnableCoupleHDR != 0 && pm.isCoupleHDRDetected != 0;
    }
    DIZ_LOGV(ALGO_PREVIEWDECISION,
             "isNeeded:%d, hdrScope:%d, drcValue: %d, aecLux:%f, isHDRmode:%d, evMinusThd:%d, nightEVMinus:%.1f, "
             "coupleHdrEVMinus %.1f, isChdrDetected %d",
             needed, pm.hdrScope, drcValue, static_cast<double>(lux), pm.isHDRmode, evThreshold,
             static_cast<double>(pm.nightEVMinus), static_cast<double>(pm.couple_hdr_EV_Minus), pm.isCoupleHDRDetected);
    return needed;
}

// Only ever raises zoomFeature to 4 and otherwise returns the value already there, so it has to
// follow the step that sets the starting value. Ratio, both triggers, the tuning switch and the
// absence of a flash snapshot must all agree.
int DizCapMode::inSensorZoomDecision(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    const DizPreviewParseState& p = gDizPd.parse;
    const float ratio = t.sInsensorZoomRatio;  // read with the sensor's tuning
    if (t.sInsensorZoomRatioSet) DIZ_LOGD(ALGO_PREVIEWDECISION, "zoomRatio: %f", static_cast<double>(ratio));
    if (md.inputParam.zoomRatio >= ratio && p.sIsIZoomDrcISOTrigger && p.sIsIZoomLuxIdxTrigger &&
        md.parserMetadata.isFlashSnapshot != 1 && t.sIsInsensorZoom[0]) {
        md.tempResult.zoomFeature = 4;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "use insensorZoom");
    }
    int force = 0;
    // Checked last and without the conditions above, so a value of 1 forces zoom feature 4 at any
    // ratio.
    if (debugProperty("tavro.diz.forceUseInsensorZoomDebug", force) && force == 1) {
        md.tempResult.zoomFeature = 4;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "force Use Insensor Zoom");
    }
    return md.tempResult.zoomFeature;
}

// The first matching branch wins, so the blocking conditions come before those that turn AIS on. A
// parameter that cannot be read is meant to show as -1, which matches none of the equality tests
// and so tends towards state 0.
void DizCapMode::aisStateDecision(DizMetadataDecision& md) {
    const float* P = gDizPd.tuning.sAISParameters;
    const int motion = param<int>(md, "asd_motion_state", -1);
    const int dct = param<int>(md, "ais_dct_support", -1);
    const int dctAinr = param<int>(md, "ais_dct_ainr_support", -1);
    const int bracket = param<int>(md, "ais_bracket", -1);
    const long long runtimeMem = param<long long>(md, "runtime_memory_size", -1);
    const long long totalMem = param<long long>(md, "total_memory", -1);
    const int moving = param<int>(md, "asd_moving_object", -1);
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const int ft = md.finalResult.decisionFeatureType;
    // Type 50 leaves aisState exactly as it was instead of resetting it to 0.
    if (ft == 50) return;
    int& ais = md.tempResult.aisState;
    const int sod = pm.sodInfo;
    if (ft == 5 || md.tempResult.decisionSceneMode == 7 || md.tempResult.bracketMode == 4 ||
        md.superNight.superNightScene != 0 || pm.focusDistCM > dizpd::toInt(P[11])) {
        ais = 0;
    } else if (P[7] < pm.currentdrcGain && pm.hdrScope > dizpd::toInt(P[8]) && P[10] > pm.maxGyro &&
               moving < dizpd::toInt(P[9])) {
        ais = 0;
    } else if ((dct == 1 || dct == 2) && dizpd::toInt(P[5]) == 1 && pm.isPfEnable == 0 &&
               (sod == 2 || sod == 3 || sod == 6 || sod == 7)) {
        ais = motion > 0 ? 5 : 4;
    } else if ((dctAinr == 1 || dctAinr == 2) && dizpd::toInt(P[4]) == 1 && pm.isPfEnable == 0 &&
               (motion == 1 || (motion == 2 && bracket <= 10))) {
        // State 6 needs support level 2 or enough runtime memory, else state 3 is used. With P[6]
        // at 0.5, a total of 8000 and a runtime size of 5000, 4000 is less than 5000 and gives 6.
        ais = (dctAinr == 2 || P[6] * static_cast<float>(totalMem) < static_cast<float>(runtimeMem)) ? 6 : 3;
    } else if (bracket == 1 && dizpd::toInt(P[3]) == 1) {
        ais = 1;
    } else if (bracket == 11 && dizpd::toInt(P[3]) == 1) {
        ais = 2;
    } else {
        ais = 0;
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION,
             "aisStateDecision, asdMotionState: %d, isSupportDCT: %d, isSupportDCTAndAINR: %d, aisBracket: %d, "
             "runtimeMemorySize: %lld, totalMemorySize: %lld, movingObject: %d, featureType: %d, sceneMode: %d, "
             "bracketMode: %d, drcGain: %f, hdrScope: %d, isPfEnable: %d, sodInfo: %d, maxGyro: %f, aisState: %d, "
             "focusDistCM: %d",
             motion, dct, dctAinr, bracket, runtimeMem, totalMem, moving, ft, md.tempResult.decisionSceneMode,
             md.tempResult.bracketMode, static_cast<double>(pm.currentdrcGain), pm.hdrScope, pm.isPfEnable, sod,
             static_cast<double>(pm.maxGyro), ais, pm.focusDistCM);
}

void DizCapMode::aisStateDebug(DizMetadataDecision& md) {
    int v = 0;
    // Must follow aisStateDecision, whose result it overrides. Only values from 1 up are accepted,
    // so the property cannot force state 0.
    if (debugProperty("persist.camera.ais.state.debug", v) && v >= 1) md.tempResult.aisState = v;
}

// Works on a finished plan: the scene must be decided before this call. An active AIS state
// replaces HDR scenes, and a new HDR scene is held back for some frames so that a brief detection
// does not change the plan at once. The counter is global, so it carries over between requests and
// rule objects.
void DizCapMode::aisCapModeConfigDecision(DizMetadataDecision& md) {
    aisStateDecision(md);
    aisStateDebug(md);
    DizPreviewRuleState& r = gDizPd.rules;
    const int delay = gDizPd.tuning.DELAY_SHOW_OR_HIND_HDR_ICON;
    const int ais = md.tempResult.aisState;
    const int s = md.tempResult.decisionSceneMode;
    auto restart = []() { gDizPd.rules.sNumberofKeepHdrScene = 1; };
    // The plan of an HDR-type scene while AIS or the delay holds it back.
    auto heldBack = [&](int scene, bool front) {
        if (scene == 22 || scene == 23 || scene == 33) {
            dizresult::sceneType(md, 9, 3);
        } else if (scene == 1 || scene == 11) {
            if (front) {
                dizresult::sceneType(md, 2, 2);
            } else {
                dizresult::mfnr(md);
            }
        } else {
            dizresult::sceneType(md, 2, 2);
        }
    };
    // All scenes the HDR helpers can set belong here. An HDR scene missing from this list would
    // restart the counter and skip the delay.
    const bool hdrType = s == 1 || s == 11 || s == 22 || s == 23 || s == 24 || s == 33;
    if (ais >= 3 && ais <= 6) {
        dizresult::sceneType(md, 2, 2);
        restart();
    } else if ((ais == 1 || ais == 2) && hdrType) {
        heldBack(s, md.inputParam.cameraId != 0);
        restart();
    } else if (!hdrType) {
        // Any other scene resets the count, so the delay measures HDR decisions in a row.
        restart();
    } else if (r.sNumberofKeepHdrScene < delay) {
        r.sNumberofKeepHdrScene += 1;
        heldBack(s, md.inputParam.cameraId == 1);
        md.tempResult.bracketMode = 0;
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "sNumberofKeepHdrScene = %d, delayShowHdrIcon = %d.", r.sNumberofKeepHdrScene, delay);
}

// Finds the lux band and fills the night time only where it is still 0, so a value set earlier is
// kept. Version 7 stores it in the global parse state, other versions in md.
void DizCapMode::nightTotalExpTime(DizMetadataDecision& md) {
    const int offset = gDizPd.tuning.sLuxOffset;
    const float L = static_cast<float>(gDizPd.parse.sFwkLuxIdx);
    int i = 25;
    for (int k = 0; k <= 25; ++k) {
        // Bands exclude their lower bound and include the upper one. With offset 0, lux 265 falls
        // in band 2 and gives 3500, while 260 still belongs to band 1 and gives 3250. Above 500 no
        // band matches, so i keeps its start value 25 and the time is 50000.
        if (static_cast<float>(LUX_INDEX_LEVEL_SN_EXP_TIME_INDEX[k] + offset) < L &&
            L <= static_cast<float>(LUX_INDEX_LEVEL_SN_EXP_TIME_INDEX[k + 1] + offset)) {
            i = k;
            break;
        }
    }
    const int version = gDizPd.settings.sSuperNightVersion;
    if (md.superNight.nightTotalExpTime == 0 && version != 7) {
        md.superNight.nightTotalExpTime = LUX_INDEX_LEVEL_SN_EXP_TIME_LIST[i];
    } else if (gDizPd.parse.sNightModeTotalExpTime == 0 && version == 7) {
        gDizPd.parse.sNightModeTotalExpTime = LUX_INDEX_LEVEL_SN_EXP_TIME_LIST[i];
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "nightTotalExpTime:%d, fwkLuxIdx:%d", md.superNight.nightTotalExpTime,
             gDizPd.parse.sFwkLuxIdx);
}

void DizCapMode::isMFNRDecision(DizMetadataDecision& md) { dizresult::mfnr(md); }
