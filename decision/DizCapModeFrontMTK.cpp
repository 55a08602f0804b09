// The second platform's common, bokeh and front capture-mode rules and its bracket rule.
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionMTK.h"
#include "DizPreviewDecisionMTKRules.h"
#include "DizPreviewStatics.h"

using dizpd::toInt;

namespace {

// The added half turns a truncating conversion into rounding to the nearest integer for positive
// lux.
int luxInteger(const DizMetadataDecision& md) { return toInt(static_cast<double>(md.parserMetadata.aecLux) + 0.5); }

// metaIndex is not part of this plan, so callers that need a certain index set it themselves.
void bokehPlan(DizMetadataDecision& md, int scene, int bokeh, int type) {
    md.tempResult.decisionSceneMode = scene;
    md.tempResult.bokehDecision = bokeh;
    md.finalResult.decisionFeatureType = type;
}

void rtbNeon(DizMetadataDecision& md) {
    bokehPlan(md, 30, 4, 30);
    md.finalResult.metaIndex = 2;
}

// Does not set a feature type. The front normal rule derives it from the scene in its closing
// switch.
void zoomScene(DizMetadataDecision& md, int zoomFeature, int scene) {
    md.tempResult.zoomFeature = zoomFeature;
    md.tempResult.decisionSceneMode = scene;
}

}  // namespace

// Each path writes bracketMode, so when it is called from a bracket hook it fully replaces the
// base result. The scene is written only on the HDR path and on the -1 path; elsewhere the earlier
// scene stays.
void DizPreviewDecisionMTK::bracketModeDecision(DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    // For other logical cameras the limits are so high that ordinary ISO values pass neither test.
    int high = 100000;
    int low = 100000;
    if (md.inputParam.logicCameraId == 2) {
        high = 3200;
        low = 210;
    } else if (md.inputParam.logicCameraId == 1) {
        high = gDizMtk.sCoupleHdrNeeded ? 6400 : gDizPd.tuning.sRearLowlightMfnrIso;
        low = 400;
    }
    if (pm.currentIso > high) {
        // Above the upper limit, motion selects bracket 4 and a still scene 16, and hdrScene is no
        // longer looked at.
        tr.bracketMode = pm.isMotionDetected != 0 ? 4 : 16;
    } else if (pm.hdrScene == 0) {
        tr.decisionSceneMode = 1;
        tr.bracketMode = 2;
    } else {
        // For logical camera 2 with cameraId 0 and a non-zero hdrScene, ISO 500 lies between 210
        // and 3200 and gives bracket 15. ISO 200 gives -1 and scene 0.
        if (pm.currentIso > low && md.inputParam.cameraId == 0) {
            tr.bracketMode = 15;
        } else {
            tr.decisionSceneMode = 0;
            tr.bracketMode = -1;
        }
        // Face beauty in capture mode 1 overrides either result of this branch, but not the
        // high-ISO or HDR brackets.
        if (md.inputParam.faceBeautyEnable != 0 && md.inputParam.captureMode == 1) tr.bracketMode = 15;
    }
    DIZ_LOGI(ALGO_PREVIEWDECISION, "mBrackeMode:%d,mDizDecisionSceneMode: %d", tr.bracketMode, tr.decisionSceneMode);
}

void DizCapModeCommonMTK::capModeConfigDecision(DizMetadataDecision& md) { commonDecision(md, true); }

// The base bracket decision calls this hook last, so the platform rule has the final word on the
// bracket.
void DizCapModeRearBokehMTK::bracketModeDecisionExt(DizMetadataDecision& md) { DizPreviewDecisionMTK::bracketModeDecision(md); }

// Neon and requests from outside the main app return early, so the properties below cannot affect
// them. For the rest, MFLL support comes before HDR scope, and scope before ISO. Two debug
// settings may then replace the plan.
void DizCapModeRearBokehMTK::decisionRtbModeConfig(DizMetadataDecision& md) {
    const DizMetadataDecision::InputParam& in = md.inputParam;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    if (in.neonEnable != 0) {
        rtbNeon(md);
        return;
    }
    if (in.isFromMainMenuApp == 0) {
        bokehPlan(md, 4, 0, 1);
        md.finalResult.metaIndex = 1;
        return;
    }
    if (gDizMtk.g_IsSupportBokehMFLL) {
        bokehPlan(md, 36, 1, 2);
    } else if (pm.hdrScope > gDizMtk.sBokehHdrScopeThreshold) {
        // A wide HDR scope uses the same plan as neon, including metaIndex 2.
        rtbNeon(md);
    } else if (pm.currentIso > 100) {
        bokehPlan(md, 4, 1, 2);
    } else {
        bokehPlan(md, 4, 0, 1);
    }
    switch (dizpd::intPropertyOr("vendor.tavro.camera.bokehmdhdr.mode", 0)) {
        case 1: bokehPlan(md, 12, 2, 4); break;
        // Cases 2 to 4 change only some of the fields. Case 2 keeps bokehDecision, while 3 and 4
        // keep the scene picked above.
        case 2:
            md.tempResult.decisionSceneMode = 13;
            md.finalResult.decisionFeatureType = 4;
            md.finalResult.metaIndex = 3;
            break;
        case 3:
            md.tempResult.bokehDecision = 1;
            md.finalResult.decisionFeatureType = 2;
            break;
        case 4:
            md.tempResult.bokehDecision = 0;
            md.finalResult.decisionFeatureType = 1;
            break;
        default: break;
    }
    // Runs last, so the MFLL property wins if both properties are set.
    debugSetMfllBokeh(md);
}

void DizCapModeRearBokehMTK::debugSetMfllBokeh(DizMetadataDecision& md) {
    int v = 0;
    // If the property cannot be read, the plan stays as it is and nothing is logged. An unlisted
    // value also changes nothing, but the plan is still logged.
    if (!dizpd::debugProperty("vendor.camera.mfll.bokeh.debug", v)) return;
    switch (v) {
        case 1: bokehPlan(md, 35, 4, 30); break;
        case 2: bokehPlan(md, 36, 1, 2); break;
        case 3: bokehPlan(md, 37, 1, 18); break;
        case 4: bokehPlan(md, 38, 4, 37); break;
        default: break;
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "decisionSceneMode:%d, bokehDecision:%d, decisionFeatureType:%d",
             md.tempResult.decisionSceneMode, md.tempResult.bokehDecision, md.finalResult.decisionFeatureType);
}

void DizCapModeFrontNormalMTK::bracketModeDecisionExt(DizMetadataDecision& md) {
    DizPreviewDecisionMTK::bracketModeDecision(md);
}

// Tries the turbo raw night plan first and returns as soon as it applies. Otherwise it picks a
// zoom feature and scene by HDR state, ISO and faces, and the final switch turns that scene into a
// feature type. bracketMode has to be decided beforehand.
void DizCapModeFrontNormalMTK::frontSingleCapmodeDecision(DizMetadataDecision& md) {
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const DizPreviewTuning& t = gDizPd.tuning;
    // Entry 0 is the lux trigger with a face in view, entry 1 the one without.
    const int trigger = t.sNormalScenePSNightTrigger[pm.faceNum() != 0 ? 0 : 1];
    const int lux = luxInteger(md);
    const int thermal = dizpd::param<int>(md, "thermal_level", -1);
    if (gDizPd.settings.sSuperNightVersion == 7 && mSupportNormalNight &&
        (pm.isFlashSnapshot == 0 || gDizPd.parse.sIsTorchMode) && in.isFromMainMenuApp == 1 && lux > trigger &&
        thermal < gDizPd.settings.sNightThermalLevelUpperLimit &&
        DizPreviewDecisionMTK::turboRawTimes.load(std::memory_order_acquire) < gDizMtk.sTurboRawProcessTimesLimit) {
        md.finalResult.metaIndex = 3;
        tr.decisionSceneMode = 17;
        tr.bracketMode = 10;
        md.superNight.superNightMode = 1;
        md.superNight.superNightScene = 6;
        md.superNight.superNightLowLightHdr = 0;
        md.superNight.superNightNormal = 0;
        md.finalResult.decisionFeatureType = 11;
        md.finalResult.preCollectFrameCount = gDizMtk.sTurboRawPrecollectNum;
        // This changes the parsed metadata itself, so later rules on the same md also see the
        // value 0.
        pm.isPfEnable = 0;
        md.superNight.turboNightTotalExpTime = gDizPd.parse.sNightModeTotalExpTime;
        md.superNight.superNightFrameMode = 1;
        if (in.paramsHolder != nullptr) {
            // The value -1 equals the default that aisStateDecision uses for these keys, so later
            // readers treat them as not set.
            for (const char* key : {"asd_motion_state", "ais_dct_support", "ais_dct_ainr_support", "ais_bracket"}) {
                in.paramsHolder->setValue(key, "-1");
            }
        }
        return;
    }
    if (!((pm.autoHdr == 1 && tr.bracketMode == 2) || pm.controlSceneMode == 18)) {
        const int iso = pm.currentIso;
        // With faces the first ISO limit applies, without faces the second. Above it the scene is
        // 2, which ends up as type 2; at or below it scene 0 leads to type 5.
        if ((iso > t.sTriggerQuadcfaIso && pm.faceCnt >= 1) || (iso > t.sTriggerQuadcfaIsoNoface && pm.faceCnt == 0)) {
            zoomScene(md, 1, 2);
        } else {
            zoomScene(md, 0, 0);
            // An active filter or face blur changes only the zoom feature. The scene stays 0 and
            // so does its mapping to type 5.
            if (pm.filterMode > 0 || pm.faceBlurEnable >= 1) tr.zoomFeature = 5;
        }
    } else {
        hdrModeDecision(lux, md);
        // Requests from outside the main app get reduced extension types, 7 becoming 5 and 6
        // becoming 4, and the AI shutter is turned off for them.
        if (in.isFromMainMenuApp == 0) {
            int& e = md.finalResult.hdrExtendtionType;
            if (e == 7) e = 5;
            if (e == 6) e = 4;
            tr.decisionAiShutterEnable = 0;
        }
    }
    // Relies on the scene set by either branch above. Scene 23 from the HDR rule gives type 30 and
    // scene 1 gives type 4; a scene not listed keeps the earlier type.
    switch (tr.decisionSceneMode) {
        case 0: case 7: md.finalResult.decisionFeatureType = 5; break;
        case 1: md.finalResult.decisionFeatureType = 4; break;
        case 2: md.finalResult.decisionFeatureType = 2; break;
        case 22: case 23: md.finalResult.decisionFeatureType = 30; break;
        default: break;
    }
}

// Sets only the zoom feature, scene and five-frame flag; the caller derives the type. High ISO is
// tested first, so it beats a detected HDR scene.
void DizCapModeFrontNormalMTK::hdrModeDecision(int, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizPreviewTuning& t = gDizPd.tuning;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    // Cleared up front so that paths without HDR do not carry over an old flag.
    tr.frontFiveHdr = 0;
    const int iso = pm.currentIso;
    const int limit = gDizMtk.sCoupleHdrSupported ? 6400 : 3180;
    const bool autoCase = pm.autoHdr == 1 && pm.controlSceneMode == 0 && tr.bracketMode == 2;
    const bool sceneCase = pm.autoHdr == 0 && pm.controlSceneMode == 18 && pm.isHdrDetected != 0;
    if (iso > limit) {
        zoomScene(md, 1, 2);
    } else if (autoCase || sceneCase) {
        // The two cases exclude each other through autoHdr. Auto HDR also needs a scope above 60,
        // while scene mode 18 needs only the switch and a luma index below 410.
        const bool five = gDizMtk.sEnableFiveHDR != 0 && pm.lumaIndex < 410.0f && (!autoCase || pm.hdrScope > 60);
        tr.frontFiveHdr = five ? 1 : 0;
        zoomScene(md, 4, md.inputParam.isFromMainMenuApp != 0 && gDizMtk.sCoupleHdrSupported ? 23 : 1);
    } else if (iso > t.sTriggerQuadcfaIso && pm.faceCnt >= 1) {
        zoomScene(md, 1, 2);
    } else if (iso <= t.sTriggerQuadcfaIsoNoface || pm.faceCnt >= 1) {
        zoomScene(md, 0, 0);
    } else {
        zoomScene(md, 1, 2);
    }
}

void DizCapModeFrontBokehMTK::bracketModeDecisionExt(DizMetadataDecision& md) { DizPreviewDecisionMTK::bracketModeDecision(md); }

void DizCapModeFrontBokehMTK::frontSingleCapmodeDecision(DizMetadataDecision& md) {
    // Only a request from outside the main app with neon off gets the plain plan; neon sends such
    // requests to the HDR rule too.
    if (md.inputParam.isFromMainMenuApp == 0 && md.inputParam.neonEnable == 0) {
        dizresult::plain(md);
        md.finalResult.metaIndex = 1;
        return;
    }
    hdrModeDecision(luxInteger(md), md);
}

void DizCapModeFrontBokehMTK::hdrModeDecision(int, DizMetadataDecision& md) {
    // The limit is inclusive and the early return means that ISO 6400 or more wins over neon as
    // well.
    if (md.parserMetadata.currentIso >= 6400) {
        dizresult::sceneType(md, 2, 18);
        return;
    }
    dizresult::sceneType(md, 27, 30);
    if (md.inputParam.neonEnable == 1) {
        md.tempResult.decisionSceneMode = 28;
        md.tempResult.bracketMode = 13;
        // Neon replaces the bokeh pair set just above, so it has to come second.
        md.finalResult.decisionFeatureType = gDizPd.tuning.sChdrForNeonEnable ? 24 : 8;
        md.finalResult.metaIndex = 1;
    }
}

void DizCapModeFrontNightMTK::superNightConfigDecisionExt(DizMetadataDecision& md) {
    const int type = md.finalResult.decisionFeatureType;
    // Of the plans made by superNightConfigDecision, type 21 from the night branch matches here,
    // while the initial type 4 of its HDR branch does not and gets no frames collected in advance.
    if (gDizPd.settings.sSuperNightVersion == 7 && (type == 10 || type == 11 || type == 21)) {
        md.finalResult.preCollectFrameCount = gDizMtk.sTurboRawPrecollectNum;
        md.superNight.turboNightTotalExpTime = gDizPd.parse.sNightModeTotalExpTime;
    }
}
