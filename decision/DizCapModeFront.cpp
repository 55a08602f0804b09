// The front camera's capture-mode rules: front normal with its own HDR decision, front portrait
// and front night.
#include "DIZParamsAccess.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewStatics.h"

// ---- Front normal ----

void DizCapModeFrontNormal::capModeConfigDecision(DizMetadataDecision& md) {
    // The order matters: the AIS step reads the scene chosen here and may replace it or delay it.
    frontSingleCapmodeDecision(md);
    aisCapModeConfigDecision(md);
}

void DizCapModeFrontNormal::hdrModeDecisionExt(int, DizMetadataDecision&) {}

// Starts from an HDR plan, then takes it back to MFNR when the frame is unsuitable, and last
// converts what is still plain HDR for version 7. The lux argument is ignored; the short ISO
// decides on the MD variant.
void DizCapModeFrontNormal::hdrModeDecision(int, DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    md.tempResult.decisionSceneMode = 1;
    if (t.sMDHdrParse[0] != 0 && gDizPd.parse.sFwkShortIso >= t.sMDHdrParse[1]) {
        int type = (t.sEnableAheadHDR != 0 && pm.exposureCompensation == 0) ? 34 : 24;
        // Only type 24 is upgraded for MFNR. The ahead variant 34 keeps scene 1, which leaves it
        // open to the version 7 conversion below.
        if (type == 24 && t.sIsSupportMFNR) {
            type = 27;
            md.tempResult.decisionSceneMode = 23;
        }
        md.finalResult.decisionFeatureType = type;
        md.finalResult.metaIndex = 2;
        md.finalResult.mfsrFrameCount = 4;
    } else {
        md.finalResult.decisionFeatureType = 4;
    }
    const float g = getGyroValueAvg(pm.gyroSqrCustom);
    bool toMfnr;
    if (g > 0.7f) {
        // Three causes lead to MFNR: an average gyro value above 0.7, an HDR scope below its limit
        // when AEC does not support the decision, or positive exposure compensation with a face in
        // view.
        toMfnr = true;
    } else if (pm.hdrScope < t.sHdrScopeThres && !t.sIsSupportAecHdrDecision) {
        toMfnr = true;
    } else {
        toMfnr = pm.exposureCompensation >= 1 && pm.faceNum() != 0;
    }
    if (toMfnr) dizresult::mfnr(md);
    // Scene 1 shows that neither the MFNR upgrade nor the MFNR fallback took place. For example,
    // type 34 in scene 1 becomes scene 33, bracket 22, type 42, whereas scene 23 with type 27
    // stays.
    if (t.sHdrVersion == 7 && md.tempResult.decisionSceneMode == 1) {
        md.tempResult.decisionSceneMode = 33;
        md.tempResult.bracketMode = 22;
        md.finalResult.decisionFeatureType = 42;
    }
    hdrModeDecisionExt(gDizPd.parse.sFwkLuxIdx, md);
}

void DizCapModeFrontNormal::frontSingleCapmodeDecisionExt(DizMetadataDecision&) {}

// Needs bracketMode from the bracket decision. HDR mode 2 goes to the HDR rule without looking at
// the bracket; other modes begin with the plain plan and refine it by bracket. High ISO, then
// flash or shake, can still overrule the result.
void DizCapModeFrontNormal::frontSingleCapmodeDecision(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const int drcIso = gDizPd.parse.sFwkDrcIso;
    const int lux = gDizPd.parse.sFwkLuxIdx;
    const float g = getGyroValueAvg(pm.gyroSqrCustom);
    if (pm.isHDRmode == 2) {
        if (drcIso > t.sRearLowlightMfnrIso) {
            dizresult::sceneType(md, 2, 2);
        } else {
            hdrModeDecision(lux, md);
        }
    } else {
        dizresult::plain(md);
        if (tr.bracketMode == 0) {
            // With a face in view the face threshold applies, otherwise the faceless one. ISO up
            // to and including the limit allows remosaic.
            if (drcIso <= (pm.faceCnt != 0 ? t.sTriggerQuadcfaIso : t.sTriggerQuadcfaIsoNoface)) {
                dizresult::remosaic(md);
            } else {
                dizresult::sceneType(md, 2, 2);
            }
        } else if (tr.bracketMode == 2) {
            // Bracket 2 without HDR mode 1 keeps the plain plan set above.
            if (pm.isHDRmode == 1) hdrModeDecision(lux, md);
        } else {
            dizresult::sceneType(md, 2, 2);
        }
        // Comes after the bracket branches on purpose of order: high ISO also replaces an HDR plan
        // that has just been set.
        if (drcIso > t.sRearLowlightMfnrIso) dizresult::sceneType(md, 2, 2);
    }
    frontSingleCapmodeDecisionExt(md);
    // Shake spares the remosaic scene 7, but a flash snapshot does not. Neon in capture mode 3
    // keeps its plan in both cases.
    if (pm.isFlashSnapshot == 1 || (g > 0.7f && tr.decisionSceneMode != 7)) {
        if (md.inputParam.neonEnable == 1 && md.inputParam.captureMode == 3) {
            DIZ_LOGV(ALGO_PREVIEWDECISION, "Front camera keep neon featureType when Gyro change");
        } else {
            dizresult::sceneType(md, 2, 2);
            tr.bracketMode = 0;
        }
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecisionFeatureType:%d, mDizDecisionSceneMode: %d, fwkLuxIdx: %d, sFwkDrcIso: %d",
             md.finalResult.decisionFeatureType, tr.decisionSceneMode, lux, drcIso);
}

// ---- Front bokeh ----

void DizCapModeFrontBokeh::capModeConfigDecision(DizMetadataDecision& md) { frontSingleCapmodeDecision(md); }

void DizCapModeFrontBokeh::hdrModeDecisionExt(int, DizMetadataDecision&) {}

void DizCapModeFrontBokeh::hdrModeDecision(int, DizMetadataDecision& md) {
    // Both variants ask for four frames; MFNR support only changes the scene and type pair.
    if (gDizPd.tuning.sFrontBokehMFNRSupport) {
        dizresult::sceneType(md, 23, 27);
    } else {
        dizresult::sceneType(md, 27, 30);
    }
    md.finalResult.mfsrFrameCount = 4;
}

void DizCapModeFrontBokeh::frontSingleCapmodeDecision(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    const int lux = gDizPd.parse.sFwkLuxIdx;
    if (gDizPd.settings.g_sIsSupportbokehfronthdr) {
        // Only the hook is called on this path, and it is empty in this class. The plan must
        // therefore come from an override, or the earlier values remain.
        hdrModeDecisionExt(lux, md);
    } else if (gDizPd.settings.sIsSupportTurboRaw) {
        turboRawModeDecision(md);
    } else if (md.tempResult.bracketMode == 2) {
        hdrModeDecision(lux, md);
        hdrModeDecisionExt(lux, md);
    } else if (t.sFrontBokehMFNRSupport) {
        dizresult::sceneType(md, 9, 3);
        md.finalResult.mfsrFrameCount = 4;
    } else {
        dizresult::sceneType(md, 2, 2);
    }
    // Neon is applied last and overrides scene, type and bracket from whichever branch ran. Only
    // the couple HDR variant sets the frame count itself; otherwise the earlier count stays.
    if (md.inputParam.neonEnable == 1) {
        if (t.sChdrForNeonEnable) {
            md.finalResult.mfsrFrameCount = 4;
            md.finalResult.decisionFeatureType = 30;
        } else {
            md.finalResult.decisionFeatureType = 8;
        }
        md.tempResult.decisionSceneMode = 28;
        md.tempResult.bracketMode = 13;
        md.finalResult.metaIndex = 1;
    }
}

// ---- Front night ----

void DizCapModeFrontNight::capModeConfigDecision(DizMetadataDecision& md) { superNightConfigDecision(md); }

void DizCapModeFrontNight::superNightConfigDecisionExt(DizMetadataDecision&) {}

// Chooses between a real night plan and an HDR plan that still runs under super night mode. The
// return value is 1 on both paths.
int DizCapModeFrontNight::superNightConfigDecision(DizMetadataDecision& md) {
    android::DIZParamsHolder* h = md.inputParam.paramsHolder;
    // Without a holder or a value the level is -1, which passes the thermal test for any limit of
    // 0 or more.
    const int thermal = h != nullptr ? h->get<int>("thermal_level", -1) : -1;
    DizMetadataDecision::SuperNight& sn = md.superNight;
    if (thermal < gDizPd.settings.sNightThermalLevelUpperLimit &&
        gDizPd.parse.sFwkLuxIdx > gDizPd.tuning.sNightSceneLuxIndexNightMin) {
        md.finalResult.metaIndex = 3;
        sn.superNightFrameMode = 1;
        md.tempResult.decisionSceneMode = 17;
        md.tempResult.bracketMode = 10;
        sn.superNightMode = 1;
        sn.superNightScene = 6;
        sn.superNightLowLightHdr = 0;
        sn.superNightNormal = 0;
        md.finalResult.decisionFeatureType = 21;
    } else {
        md.finalResult.metaIndex = 1;
        sn.superNightFrameMode = 1;
        md.finalResult.decisionFeatureType = 4;
        sn.superNightMode = 1;
        sn.superNightScene = 0;
        sn.superNightLowLightHdr = 1;
        sn.superNightNormal = 0;
        md.tempResult.decisionSceneMode = 1;
        md.tempResult.bracketMode = 2;
        // The fields above serve as defaults that this call may replace. Bracket 2 has to be set
        // first because the base HDR rule tests for it, and superNightMode 1 makes
        // isCoupleHdrNeeded refuse couple HDR.
        hdrModeDecision(gDizPd.parse.sFwkLuxIdx, md);
    }
    // The hook comes before the exposure time is filled in. As nightTotalExpTime only replaces a
    // 0, a time set by an override is kept.
    superNightConfigDecisionExt(md);
    nightTotalExpTime(md);
    return 1;
}
