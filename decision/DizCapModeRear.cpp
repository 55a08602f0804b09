// The common and rear capture-mode rules: the common table, rear single-camera and night
// decisions, rear bokeh, tripod night, and the multi-camera (SAT) variants.
#include <cstdlib>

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

// Writes all four night words in one call, so none can keep a value from an earlier decision on
// the same md. The calls in this file pass 0 for the last two; branches that need a low-light HDR
// or normal word set the fields directly.
void nightWords(DizMetadataDecision& md, int mode, int scene, int lowLightHdr, int normal) {
    md.superNight.superNightMode = mode;
    md.superNight.superNightScene = scene;
    md.superNight.superNightLowLightHdr = lowLightHdr;
    md.superNight.superNightNormal = normal;
}

// The two numbers are separate because they can differ: the tripod plan writes meta 9 with frame
// mode 7, the hand-held night band writes 3 with 2.
void metaAndFrameMode(DizMetadataDecision& md, int meta, int frameMode) {
    md.finalResult.metaIndex = meta;
    md.superNight.superNightFrameMode = frameMode;
}

// The hand-held night plan (faces choose type 11 and scene 3).
void handNight(DizMetadataDecision& md, int meta) {
    const bool faces = md.parserMetadata.faceCnt != 0;
    // One number serves as both meta index and frame mode: the debug override passes 2, night-pro
    // mode passes 6.
    metaAndFrameMode(md, meta, meta);
    nightWords(md, 1, faces ? 3 : 2, 0, 0);
    md.finalResult.decisionFeatureType = faces ? 11 : 10;
    // bracketMode is not set here. The switch at the end of superNightConfigDecision derives it:
    // scene 15 with type 10 or 11 gives bracket 5.
    md.tempResult.decisionSceneMode = 15;
}

}  // namespace

// ---- Common ----

void DizCapModeCommon::capModeConfigDecisionExt(DizMetadataDecision&) {}

void DizCapModeCommon::capModeConfigDecision(DizMetadataDecision& md) { commonDecision(md, false); }

// Picks a base result from the capture mode, lets the hook adjust it, then applies the flash and
// super-raw overrides. Those two run after the hook, so they win over both the table and the hook.
// The platform flag affects mode 24 and the log level, nothing else.
void DizCapModeCommon::commonDecision(DizMetadataDecision& md, bool secondPlatform) {
    const int m = md.inputParam.captureMode;
    switch (m) {
        case 8: case 19: dizresult::sceneType(md, 2, 2); break;
        case 24:
            if (secondPlatform) {
                dizresult::sceneType(md, 2, 2);
            } else {
                dizresult::plain(md);
            }
            break;
        case 12:
            dizresult::mfnr(md);
            // In-sensor zoom works on top of the MFNR result, so it has to come second.
            if (gDizPd.tuning.sIsInsensorZoom[1]) inSensorZoomDecision(md);
            break;
        case 14: dizresult::zoom(md); break;
        case 15: dizresult::sceneType(md, 2, 2); break;
        default: dizresult::plain(md); break;
    }
    capModeConfigDecisionExt(md);
    // A flash snapshot drops whatever the table chose, and its bracket with it.
    if (md.parserMetadata.isFlashSnapshot == 1) {
        dizresult::sceneType(md, 0, 0);
        md.tempResult.bracketMode = 0;
    }
    // Tested after flash on purpose of order: with both conditions true in mode 7, the raw scene
    // 25 and bracket 14 are what remains.
    if (m == 7 && md.inputParam.superRawEnable != 0) {
        dizresult::sceneType(md, 25, 0);
        md.tempResult.bracketMode = 14;
    }
// A macro keeps the format a string literal in both log calls, which differ in level alone.
#define DIZ_COMMON_RESULT_LINE "captureMode:%d, mDizDecisionFeatureType:%d,mDizDecisionSceneMode: %d, bracketmode:%d"
    const int ft = md.finalResult.decisionFeatureType, scene = md.tempResult.decisionSceneMode, bracket = md.tempResult.bracketMode;
    if (secondPlatform) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, DIZ_COMMON_RESULT_LINE, m, ft, scene, bracket);
    } else {
        DIZ_LOGD(ALGO_PREVIEWDECISION, DIZ_COMMON_RESULT_LINE, m, ft, scene, bracket);
    }
#undef DIZ_COMMON_RESULT_LINE
}

// ---- Rear normal ----

int DizCapModeRearNormal::zoomCaptureFeatureDecision(DizMetadataDecision& md) {
    return DizCapMode::zoomCaptureFeatureDecision(md);
}

// Night is tried first, then the AI scene value 19 (HDR), then the general single-camera rules.
// The AIS step follows on all three paths and must stay last, after a scene has been chosen.
void DizCapModeRearNormal::capModeConfigDecision(DizMetadataDecision& md) {
    if (isSupportAinight(md)) {
        superNightConfigDecision(md);
    } else if (md.parserMetadata.aiSceneValue == 19) {
        if (gDizPd.tuning.sHdrVersion == 7) {
            dizresult::mdHdr(md);
        } else {
            dizresult::hdr(md);
        }
    } else {
        rearSingleCapmodeDecision(md);
    }
    aisCapModeConfigDecision(md);
}

void DizCapModeRearNormal::rearSingleCapmodeDecisionExt(DizMetadataDecision&) {}

// Answers in a fixed order: the debug property, then the vetoes, then three separate ways in. The
// SAT class also calls this, from both its zoom step and its capture decision, so a change here
// affects zoom as well as night.
bool DizCapModeRearNormal::isSupportAinight(DizMetadataDecision& md) {
    const int tiltShift = param<int>(md, "tilt_shift", 0);
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "parserMetadata.aiSceneValue %d", pm.aiSceneValue);
    int debug = 0;
    // Value 1 alone opens night here. Values 2 and 3 choose a plan inside
    // superNightConfigDecision, but do not by themselves lead to it.
    if (debugProperty("vendor.tavro.camera.aisupernight.mode", debug) && debug == 1) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, " debug normal ai night");
        return true;
    }
    // Feature type and scene are read as they stand in md at the time of the call. In
    // capModeConfigDecision that is before this pass decides, in satCapmodeDecision it is after
    // the zoom ladder has chosen. The veto also covers capture modes 17 and 18, which are tested
    // further down.
    if ((pm.autoHdr == 1 && (md.finalResult.decisionFeatureType == 4 || md.tempResult.decisionSceneMode == 33)) ||
        pm.controlSceneMode == 18) {
        return false;
    }
    // First way in: AI scene 12 with normal night supported, no flash snapshot, piEnable at 1 and
    // no high picture size.
    if (mSupportNormalNight && pm.aiSceneValue == 12 && pm.isFlashSnapshot == 0 && in.piEnable == 1 &&
        in.highPicSizeEnable != 1) {
        return true;
    }
    // Second way in, for capture mode 0 with bracket 4: it relies on night detection instead of
    // the AI scene, and also requires tilt shift off and the main menu app.
    if (in.captureMode == 0 && md.tempResult.bracketMode == 4 && pm.isFlashSnapshot == 0 && pm.isNightDetected != 0 &&
        mSupportNightSE && tiltShift == 0 && in.isFromMainMenuApp == 1 && in.highPicSizeEnable != 1) {
        return true;
    }
    // Third way in: these two modes need no support flag. superNightConfigDecision later gives
    // them scene 29, unless the debug property forces another plan.
    return in.captureMode == 17 || in.captureMode == 18;
}

// Each step may overwrite the one before it, so their order sets the priority. Every way out calls
// rearSingleCapmodeDecisionExt and then tail; a new early return must do the same, or the hook,
// flash and AI high-pixel rules are lost.
void DizCapModeRearNormal::rearSingleCapmodeDecision(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    const int lux = gDizPd.parse.sFwkLuxIdx;

    // Steps 6 onward: zoom, then 7 onward: MFNR-HDR, flash, AI high pixel.
    auto zoomStep = [&]() {
        // From 2.0 up the zoom result replaces the earlier choice. HDR mode 2 and the step 3 exit
        // do not call this, so an HDR frame at 3.0 stays HDR.
        if (in.zoomRatio >= 2.0f) {
            dizresult::zoom(md);
            inSensorZoomDecision(md);
        }
    };
    // Holds the final overrides, later ones winning: with a flash snapshot and AI high pixel both
    // on, the flash result is written first and then replaced.
    auto tail = [&]() {
        // Turns a plain HDR scene 1 into the MFNR-HDR one. Scene, bracket and type must change
        // together: 1 becomes 23, with bracket 17 and type 27.
        if (t.sMFNRHDRSupport && tr.decisionSceneMode == 1) {
            tr.decisionSceneMode = 23;
            tr.bracketMode = 17;
            md.finalResult.decisionFeatureType = 27;
        }
        if (pm.isFlashSnapshot == 1) {
            dizresult::sceneType(md, 0, 0);
            tr.bracketMode = 0;
        }
        const bool aiHighPixel = param<bool>(md, "ai_high_pixel_enable", false);
        if (aiHighPixel) {
            // A high lux index or the torch selects scene 9 with raw SR off and leaves the bracket
            // alone. Otherwise scene 7 with bracket 20 is used and raw SR is on. The flag is
            // written through md.inputParam because `in` is a const view of the same object.
            if (lux > t.sRawSRSceneLuxIndexTrigger || gDizPd.parse.sIsTorchMode) {
                dizresult::sceneType(md, 9, 3);
                md.inputParam.rawSREnable = 0;
            } else {
                dizresult::sceneType(md, 7, 5);
                tr.bracketMode = 20;
                md.inputParam.rawSREnable = 1;
            }
        }
        DIZ_LOGD(ALGO_PREVIEWDECISION, "AIHighPixelEnable %d, rawSREnable %d", aiHighPixel, md.inputParam.rawSREnable);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecisionFeatureType:%d,mDizDecisionSceneMode: %d, bracketmode:%d",
                 md.finalResult.decisionFeatureType, tr.decisionSceneMode, tr.bracketMode);
    };

    // Step 1.
    if (pm.isHDRmode == 2 || tr.zoomFeature == 1) {
        // HDR mode 2 ends the decision right after this call, with no zoom step. Zoom feature 1 in
        // another HDR mode carries on to the later steps.
        hdrModeDecision(lux, md);
        if (pm.isHDRmode == 2) {
            rearSingleCapmodeDecisionExt(md);
            tail();
            return;
        }
    } else if (tr.zoomFeature == 4) {
        dizresult::mfnr(md);
    } else if (tr.zoomFeature == 3) {
        dizresult::sceneType(md, 19, 22);
    } else {
        dizresult::plain(md);
    }
    bool skipStep3 = false;
    // Step 2.
    if (!(tr.decisionSceneMode != 0 || tr.zoomFeature != 0)) {
        // Reached when step 1 left scene 0 and there is no zoom feature, so the incoming
        // bracketMode decides.
        switch (tr.bracketMode) {
            case 0: case 1: case 3: case 4: dizresult::mfnr(md); break;
            case 5: case 6: dizresult::sceneType(md, 15, 10); break;
            case 11: dizresult::sceneType(md, 21, 2); break;
            case 2:
                // With HDR mode at another value, bracket 2 leaves the result of step 1 as it is.
                if (pm.isHDRmode == 1) {
                    hdrModeDecision(lux, md);
                } else {
                    skipStep3 = true;
                }
                break;
            default: dizresult::plain(md); break;
        }
    }
    // Step 3.
    const int b = tr.bracketMode;
    // A detected HDR frame whose bracket is one of these four keeps its result: it leaves here,
    // before step 5 could replace it and before the zoom step.
    if (!skipStep3 && pm.isHdrDetected != 0 && pm.isHDRmode == 1 && (b == 2 || b == 13 || b == 21 || b == 22)) {
        rearSingleCapmodeDecisionExt(md);
        tail();
        return;
    }
    // Step 4.
    if (in.captureMode != 0 || pm.isHDRmode == 2) {
        // Any non-zero capture mode ends here, so step 5 deals with mode 0 alone.
        rearSingleCapmodeDecisionExt(md);
        if (pm.isHDRmode != 2) zoomStep();
        tail();
        return;
    }
    // Step 5.
    if (in.physicCameraId == 0 || in.physicCameraId == 2) {
        // For cameras 0 and 2 every branch of this step writes a result, so whatever steps 1 and 2
        // chose is replaced. Other cameras keep theirs.
        if (in.highPicSizeEnable == 1) {
            // Remosaic needs low gains and no torch: a DRC gain of 1.2 with a short gain of 1.8
            // qualifies, a DRC gain of 1.5 falls back to MFNR.
            if (pm.currentdrcGain < 1.5f && pm.currentAecShortGain < 2.0f && !gDizPd.parse.sIsTorchMode) {
                dizresult::remosaic(md);
            } else {
                dizresult::mfnr(md);
            }
        } else if (isCoupleHdrNeeded(md)) {
            if (t.sHdrVersion == 7 && in.captureMode == 0) {
                dizresult::mdHdr(md);
            } else {
                dizresult::coupleHdr(md);
            }
        } else {
            dizresult::mfnr(md);
        }
    }
    rearSingleCapmodeDecisionExt(md);
    zoomStep();
    tail();
}

void DizCapModeRearNormal::superNightConfigDecisionExt(DizMetadataDecision&) {}

// Builds the night plan in layers: lux index first, then the hook, forced and mode-specific plans,
// exposure time, the zoom limit and a second look at HDR. bracketMode is derived at the very end
// from the final scene, so layers in between need not keep it consistent.
int DizCapModeRearNormal::superNightConfigDecision(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    const DizPreviewSettings& st = gDizPd.settings;
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    const int L = gDizPd.parse.sFwkLuxIdx;
    // A missing level reads as -1, which passes the limit test below for any limit of 0 or more.
    const int thermal = param<int>(md, "thermal_level", -1);
    int nightState = 1;
    debugProperty("tavro.debug.night.state", nightState);
    const bool faces = pm.faceCnt != 0;
    // Couple HDR if needed, MFNR if not. Both bright-scene zoom ranges that do not use the zoom
    // result share this.
    auto coupleChoice = [&]() {
        if (isCoupleHdrNeeded(md)) {
            if (t.sHdrVersion == 7 && in.captureMode == 0) {
                dizresult::mdHdr(md);
            } else {
                dizresult::coupleHdr(md);
            }
        } else {
            dizresult::mfnr(md);
        }
    };

    // Hand-held night band: the lower lux limit is included, the upper one is not. At or above the
    // thermal limit an index inside the band fails this test and ends in the MFNR branch at the
    // bottom.
    if (thermal < st.sNightThermalLevelUpperLimit && t.sNightSceneLuxIndexNightMin <= L &&
        L < t.sNightSceneLuxIndexNightMax) {
        md.superNight.superNightLowLightHdr = 0;
        md.superNight.superNightNormal = 0;
        metaAndFrameMode(md, 3, 2);
        md.finalResult.decisionFeatureType = faces ? 11 : 10;
        md.superNight.superNightMode = 1;
        md.superNight.superNightScene = faces ? 3 : 2;
        // In the darker part of the band, with SID support, the scene moves from 15 to 16. The
        // type stays 10 or 11 and still depends on faces.
        if (t.sIsSIDSupport && L > t.sNightSceneLuxIndexNightDark) {
            tr.decisionSceneMode = 16;
            tr.bracketMode = 9;
        } else {
            tr.decisionSceneMode = 15;
        }
    } else if (L < t.sNightSceneLuxIndexNightMin) {
        md.superNight.superNightScene = 0;
        metaAndFrameMode(md, 1, 1);
        // Strong DRC below the night band asks for low-light HDR. Type 4 written here is picked up
        // again by the HDR check further down, which may replace it depending on zoom.
        if (gDizPd.parse.sFwkDrc > t.sFwkDrcTrrigger) {
            dizresult::sceneType(md, 11, 4);
            md.superNight.superNightLowLightHdr = 1;
            md.superNight.superNightNormal = 0;
        } else {
            md.superNight.superNightLowLightHdr = 0;
            md.superNight.superNightNormal = 1;
            const float z = in.zoomRatio;
            // Bright scenes go by zoom: below 1.3 no zoom result, from 1.3 to below 2.8 a zoom
            // result on pipeline 1 alone, then zoom up to 50.1, so that exactly 50.0 is still
            // accepted. Anything beyond is logged and gets MFNR.
            if (z < 1.3f) {
                coupleChoice();
            } else if (z < 2.8f) {
                if (pm.pipeline == 1) {
                    dizresult::zoom(md);
                } else {
                    coupleChoice();
                }
            } else if (z < 50.1f) {
                dizresult::zoom(md);
            } else {
                dizresult::mfnr(md);
                DIZ_LOGI(ALGO_PREVIEWDECISION, "curr_zoom_ratio input error! zoomRatio = %f", static_cast<double>(z));
            }
        }
    } else if (t.sIsSIDSupport && nightState != 0 && L >= t.sNightSceneLuxIndexNightMax && in.captureMode != 0) {
        // Darkest plan, for an index at or past the upper night limit. Capture mode 0 does not get
        // here; it takes the MFNR branch below.
        md.finalResult.decisionFeatureType = 13;
        metaAndFrameMode(md, 2, 2);
        nightWords(md, 1, 5, 0, 0);
        tr.decisionSceneMode = 16;
        tr.bracketMode = 9;
    } else {
        // Ordinary MFNR marked as normal capture, for what no branch above accepted.
        metaAndFrameMode(md, 1, 1);
        md.superNight.superNightLowLightHdr = 0;
        md.superNight.superNightNormal = 1;
        md.superNight.superNightScene = 0;
        dizresult::mfnr(md);
    }
    // The hook sees the lux-based plan; the overrides below can still replace what it sets.
    superNightConfigDecisionExt(md);

    int debugMode = 0;
    // Other property values count as not forced and leave the choice to the capture-mode chain
    // below.
    const bool forced = debugProperty("vendor.tavro.camera.aisupernight.mode", debugMode) &&
                        (debugMode == 1 || debugMode == 2 || debugMode == 3);
    if (forced) {
        // From here the first match wins: forced plan, modes 17 and 18, night-pro, then the
        // menu-app night plan. Value 3 repeats the darkest plan above without its lux and SID
        // tests.
        if (debugMode == 3) {
            tr.bracketMode = 9;
            md.finalResult.decisionFeatureType = 13;
            metaAndFrameMode(md, 2, 2);
            nightWords(md, 1, 5, 0, 0);
            tr.decisionSceneMode = 16;
        } else if (debugMode == 2) {
            // The same words as tripodNightConfigDecision writes, plus an explicit count of nine
            // frames.
            metaAndFrameMode(md, 9, 7);
            nightWords(md, 1, 1, 0, 0);
            md.finalResult.decisionFeatureType = 9;
            md.finalResult.multiFrameCount = 9;
            tr.decisionSceneMode = 15;
        } else {
            handNight(md, 2);
        }
    } else if (in.captureMode == 17 || in.captureMode == 18) {
        // Scene 29 chosen here becomes bracket 19 in the closing switch.
        md.superNight.superNightNormal = 0;
        metaAndFrameMode(md, 1, 1);
        md.superNight.superNightScene = 7;
        md.superNight.superNightLowLightHdr = 0;
        dizresult::sceneType(md, 29, 31);
    } else if (pm.isNightProMode != 0) {
        handNight(md, 6);
    } else if (in.captureMode == 0 && (pm.aiSceneOut == 12 || pm.isNightDetected != 0) && mSupportNightSE &&
               in.isFromMainMenuApp == 1) {
        // Type 35 with scene 31 replaces the lux-based plan even when that had settled on MFNR.
        // The closing switch gives it bracket 5.
        md.finalResult.decisionFeatureType = 35;
        metaAndFrameMode(md, 3, 3);
        nightWords(md, 1, 9, 0, 0);
        tr.decisionSceneMode = 31;
    }

    // Has to run after the overrides, which may change superNightScene, and before the zoom limit,
    // which may clear it.
    nightTotalExpTime(md);
    md.superNight.superNightZoomFrame = 0;

    const float z = in.zoomRatio;
    // A negative maximum switches the limit off. At or beyond it the night words are cleared: up
    // to satSupernightFrameZoomRatio, inclusive, the result is MFNR, above it a zoom result
    // flagged with superNightZoomFrame.
    if (DIZJsonParser::superNightRangeMaxZoomRatio >= 0.0f && z >= DIZJsonParser::superNightRangeMaxZoomRatio) {
        md.superNight.superNightScene = 0;
        md.superNight.superNightLowLightHdr = 0;
        md.superNight.superNightNormal = 0;
        if (z > DIZJsonParser::satSupernightFrameZoomRatio) {
            metaAndFrameMode(md, 1, 1);
            md.superNight.superNightZoomFrame = 1;
            dizresult::zoom(md);
        } else {
            metaAndFrameMode(md, 0, 0);
            dizresult::mfnr(md);
        }
    }

    // HDR results are decided again by zoom. For example, low-light HDR from the strong-DRC branch
    // goes to hdrModeDecision at 1.0; at 2.5 it becomes zoom on pipeline 1 and MFNR on others.
    // From 20.1 up the result is kept and just logged.
    if (md.finalResult.decisionFeatureType == 4 || tr.decisionSceneMode == 33) {
        if (z < 2.0f) {
            hdrModeDecision(L, md);
        } else if (z < 2.8f) {
            if (pm.pipeline == 1) {
                dizresult::zoom(md);
            } else {
                dizresult::mfnr(md);
            }
        } else if (z < 20.1f) {
            dizresult::zoom(md);
        } else {
            DIZ_LOGI(ALGO_PREVIEWDECISION, "curr_zoom_ratio input error! zoomRatio = %f", static_cast<double>(z));
        }
    }

    // Read after the last change to the type, because scene 15 needs it: type 10 gives bracket 5,
    // while type 9 from the forced tripod plan gives 7. The switch replaces any bracketMode set
    // earlier in this method.
    const int ft = md.finalResult.decisionFeatureType;
    switch (tr.decisionSceneMode) {
        case 1: tr.bracketMode = 2; break;
        // In capture mode 4 bracket 4 is kept for an index at or past the upper night limit,
        // otherwise 0; other modes get 4 at any lux.
        case 2: tr.bracketMode = in.captureMode == 4 ? (L >= t.sNightSceneLuxIndexNightMax ? 4 : 0) : 4; break;
        case 11: tr.bracketMode = t.sEnableLlHdrAdrc != 0 ? 13 : 2; break;
        case 15: case 31: tr.bracketMode = (ft == 10 || ft == 11 || ft == 35) ? 5 : 7; break;
        case 16: tr.bracketMode = 9; break;
        case 17: tr.bracketMode = 10; break;
        case 18: tr.bracketMode = 5; break;
        case 22: case 24: tr.bracketMode = 17; break;
        case 29: tr.bracketMode = 19; break;
        case 33: tr.bracketMode = 22; break;
        default: tr.bracketMode = 0; break;
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecisionFeatureType:%d, mDizDecisionSceneMode: %d, fwkLuxIdx: %d",
             md.finalResult.decisionFeatureType, tr.decisionSceneMode, L);
    return 1;
}

// ---- Rear night ----

void DizCapModeRearNight::capModeConfigDecision(DizMetadataDecision& md) {
    // Neither path is followed by an AIS step, unlike in DizCapModeRearNormal.
    if (md.inputParam.tripodEnable != 0) {
        tripodNightConfigDecision(md);
    } else {
        superNightConfigDecision(md);
    }
}

void DizCapModeRearNight::tripodNightConfigDecision(DizMetadataDecision& md) {
    const int thermal = param<int>(md, "thermal_level", -1);
    // The lux test is strict, so an index equal to the night minimum gets the ordinary plan here,
    // although the hand-held band accepts it.
    if (thermal < gDizPd.settings.sNightThermalLevelUpperLimit &&
        gDizPd.parse.sFwkLuxIdx > gDizPd.tuning.sNightSceneLuxIndexNightMin) {
        metaAndFrameMode(md, 9, 7);
        md.finalResult.decisionFeatureType = 9;
        nightWords(md, 1, 1, 0, 0);
        md.tempResult.decisionSceneMode = 15;
        // Set directly because this path does not go through the closing switch of
        // superNightConfigDecision; 7 is what that switch gives scene 15 with type 9.
        md.tempResult.bracketMode = 7;
    } else {
        metaAndFrameMode(md, 1, 1);
        md.superNight.superNightNormal = 1;
        md.superNight.superNightScene = 0;
        md.superNight.superNightLowLightHdr = 0;
        md.tempResult.bracketMode = 0;
        dizresult::mfnr(md);
    }
    // Both outcomes need an exposure time, and it comes after superNightScene has been written.
    nightTotalExpTime(md);
}

// ---- Rear bokeh ----

void DizCapModeRearBokeh::capModeConfigDecision(DizMetadataDecision& md) { decisionRtbModeConfig(md); }

void DizCapModeRearBokeh::hdrModeDecisionExt(int, DizMetadataDecision&) {}

// The lux index is ignored: bokeh HDR has one result, the same one that neon mode uses.
void DizCapModeRearBokeh::hdrModeDecision(int, DizMetadataDecision& md) {
    md.tempResult.bokehDecision = 4;
    dizresult::sceneType(md, 30, 30);
    md.finalResult.metaIndex = 2;
}

void DizCapModeRearBokeh::swmfModeDecisionExt(int, DizMetadataDecision&) {}

void DizCapModeRearBokeh::swmfModeDecision(int luxIdx, DizMetadataDecision& md) {
    md.tempResult.decisionSceneMode = 4;
    // One of the three conditions is enough: lux 130 with DRC 150 gives type 1 in other operation
    // modes, lux 131 gives type 2.
    if (luxIdx > 130 || gDizPd.parse.sFwkDrc >= 151 || md.inputParam.operationMode == 32784) {
        md.tempResult.bracketMode = 0;
        md.tempResult.bokehDecision = 1;
        md.finalResult.decisionFeatureType = 2;
    } else {
        // bracketMode is left as it came in, which from decisionRtbModeConfig means 0, 1 or 4.
        md.tempResult.bokehDecision = 0;
        md.finalResult.decisionFeatureType = 1;
    }
    swmfModeDecisionExt(luxIdx, md);
}

void DizCapModeRearBokeh::decisionRtbModeConfig(DizMetadataDecision& md) {
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const int lux = gDizPd.parse.sFwkLuxIdx;
    // Neon returns early, so neither the bracket nor the debug property at the end can change its
    // result.
    if (md.inputParam.neonEnable == 1) {
        tr.bokehDecision = 4;
        dizresult::sceneType(md, 30, 30);
        md.finalResult.metaIndex = 2;
        return;
    }
    if (md.inputParam.motionBlurEnable != 0) {
        // With motion blur the night brackets 5, 6 and 11 get results of their own; without it
        // they fall to the default scene 4.
        switch (tr.bracketMode) {
            case 5: case 6: dizresult::sceneType(md, 15, 10); break;
            case 11: dizresult::sceneType(md, 21, 2); break;
            case 1: case 3: case 4: dizresult::sceneType(md, 2, 2); break;
            case 2: hdrModeDecision(lux, md); break;
            default: dizresult::plain(md); break;
        }
    } else {
        switch (tr.bracketMode) {
            case 0: case 1: case 4: swmfModeDecision(lux, md); break;
            case 2: hdrModeDecision(lux, md); break;
            default: dizresult::sceneType(md, 4, 1); break;
        }
    }
    char value[PROPERTY_VALUE_MAX] = {};
    // property_get returns the value's length, so an unset or empty property changes nothing. Text
    // without leading digits parses as 0 and ends in the default case.
    if (property_get("vendor.tavro.camera.bokehmdhdr.mode", value, nullptr) > 0) {
        switch (std::strtol(value, nullptr, 10)) {
            case 1:
                tr.decisionSceneMode = 12;
                tr.bokehDecision = 2;
                md.finalResult.decisionFeatureType = 4;
                break;
            case 2:
                tr.decisionSceneMode = 13;
                md.finalResult.decisionFeatureType = 4;
                md.finalResult.metaIndex = 3;
                break;
            case 3:
                // Values 3 and 4 replace the bokeh decision and type but keep the scene chosen
                // above.
                tr.bokehDecision = 1;
                md.finalResult.decisionFeatureType = 2;
                break;
            case 4:
                tr.bokehDecision = 0;
                md.finalResult.decisionFeatureType = 1;
                break;
            default: break;
        }
    }
}

// ---- SAT variants ----

int DizCapModeSatNormal::zoomCaptureFeatureDecision(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const float zoom = md.inputParam.zoomRatio;
    // Until a minimum zoom ratio is known, 0.66 stands in for it.
    const float unclamped = pm.minZoomRatio > 0.0f ? pm.minZoomRatio : 0.66f;
    const float base = zoom >= 1.0f ? 1.0f : unclamped;
    // Zoom begins 20% above the base ratio. At 1.1 the threshold is 1.2 and the type is 0, at 1.5
    // it is 3. With the 0.66 minimum the threshold below 1.0 is about 0.79, so 0.8 already counts
    // as zoomed.
    const float T = base * 1.2f;
    tr.captureZoomType = T <= zoom ? 3 : 0;
    int z = 3;
    bool inSensor = false;
    // The in-sensor window scales with the same base ratio; its lower end is included, its upper
    // end is not.
    if (t.sIsInsensorZoom[0] && base * t.sIZoomTriggerRatioRange[0] <= zoom && zoom < base * t.sIZoomTriggerRatioRange[1]) {
        z = 4;
        inSensor = true;
    }
    const int facesZ = pm.faceCnt != 0 ? 1 : 0;
    // A detected HDR scene normally cancels zoom: at 1.5 with faces and no in-sensor zoom, the
    // capture type becomes 0 and the feature 1. In-sensor zoom with turbo raw is the exception and
    // keeps feature 4 once the threshold is reached.
    if (pm.isHdrDetected != 0) {
        if (inSensor && gDizPd.settings.sIsSupportTurboRaw) {
            if (!(T <= zoom)) z = facesZ;
        } else {
            tr.captureZoomType = 0;
            z = facesZ;
        }
    } else if (T > zoom) {
        // Below the threshold this also cancels an in-sensor 4 chosen above.
        z = 0;
    }
    tr.zoomFeature = z;
    // Night clears both zoom fields. The macro rule comes after it and can set them again.
    if (isSupportAinight(md)) {
        tr.captureZoomType = 0;
        tr.zoomFeature = 0;
    }
    // Uses the minimum ratio, not the base, so macro zooms earlier: at 1.0 with a minimum of 0.66
    // it passes 0.79, while the normal threshold is 1.2.
    if (pm.IsMacro != 0 && unclamped * 1.2f <= zoom) {
        tr.captureZoomType = 3;
        tr.zoomFeature = 3;
    }
    zoomCaptureFeatureDecisionExt(md);
    // Logs on a change of zoom or pipeline; both last values are stored on each call so that the
    // next one can compare.
    if (zoom != pm.lastZoomRatio || pm.pipeline != pm.lastPipeline) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current_zoomRatio = %f captureZoomType = %d ,ZoomFeature = %d ",
                 static_cast<double>(zoom), tr.captureZoomType, tr.zoomFeature);
    }
    pm.lastZoomRatio = zoom;
    pm.lastPipeline = pm.pipeline;
    return 0;
}

// Night is handled inside satCapmodeDecision. The AIS step and then the sensor mask follow, so
// both come after the finished scene.
void DizCapModeSatNormal::capModeConfigDecision(DizMetadataDecision& md) {
    satCapmodeDecision(md);
    aisCapModeConfigDecision(md);
    sensorMaskDecision(md);
}

void DizCapModeSatNormal::satCapmodeDecision(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    const int lux = dizpd::toInt(pm.aecLux + 0.5f);
    // Taken from the incoming bracketMode before anything below overwrites it; hdrChoice depends
    // on that first value.
    const bool hdrBracket = tr.bracketMode == 2 || tr.bracketMode == 22;
    int unused = 0;
    debugProperty("persist.camera.debug.fusion.enable", unused);
    const std::vector<int>& defaults = gDizPd.settings.mDefaultSensorMode;
    // Applies to capture mode 12 with a configured default. The index check below keeps the write
    // within entries 0 to 4.
    if (!defaults.empty() && in.captureMode == 12) {
        tr.sensorMode = defaults.front();
        DIZ_LOGI(ALGO_PREVIEWDECISION, "set default sensor mode: %d", tr.sensorMode);
        // A negative index (no pipeline seen yet) names no entry: nothing is written.
        if (pm.pipelineIndex >= 0 && pm.pipelineIndex <= 4) {
            tr.sensorModeList[pm.pipelineIndex] = defaults.front();
            DIZ_LOGI(ALGO_PREVIEWDECISION, "set default sensorModeList[%d]: %d", pm.pipelineIndex, defaults.front());
        }
    }
    int open = 0;
    for (int m : pm.sensorMask) open += m == 1 ? 1 : 0;
    DIZ_LOGD(ALGO_PREVIEWDECISION,
             "gyroFromAP:%f, curr_zoom_ratio = %f, curr_iso = %d, curr_Lux = %d, is_HDR_enabled = %d, curr_pipeline is "
             "%d, curr_open_sensor_num = %d",
             static_cast<double>(pm.averageGyroscopeValue), static_cast<double>(in.zoomRatio), pm.currentIso, lux,
             pm.isHdrDetected, pm.pipeline, open);
    // Scene, type and bracket go together as 33, 42, 22 for HDR version 7 in mode 0, otherwise as
    // 22, 26, 17.
    auto satCouple = [&]() {
        if (t.sHdrVersion == 7 && in.captureMode == 0) {
            dizresult::sceneType(md, 33, 42);
            tr.bracketMode = 22;
        } else {
            dizresult::sceneType(md, 22, 26);
            tr.bracketMode = 17;
        }
    };
    auto hdrChoice = [&]() {
        if (hdrBracket) {
            hdrModeDecision(lux, md);
        } else if (isCoupleHdrNeeded(md)) {
            satCouple();
        } else {
            dizresult::mfnr(md);
        }
    };
    // Zoom picks the range, then the active pipeline decides whether a zoom result is needed. From
    // 20.1 up no branch writes a result, so md keeps what it held before.
    const float z = in.zoomRatio;
    if (z < 1.0f) {
        hdrChoice();
    } else if (z < 1.3f) {
        if (pm.pipeline == 0 || pm.IsMacro != 0) {
            dizresult::zoom(md);
        } else {
            hdrChoice();
        }
    } else if (z < 2.8f) {
        // Between 1.3 and 2.8, pipelines other than 1 try couple HDR first; a high DRC ISO then
        // chooses zoom, and MFNR is the last resort.
        if (pm.pipeline == 1) {
            dizresult::zoom(md);
        } else if (isCoupleHdrNeeded(md)) {
            satCouple();
        } else if (gDizPd.parse.sFwkDrcIso > t.TELE_SUPERPHOTO_ISO_TH) {
            dizresult::zoom(md);
        } else {
            dizresult::mfnr(md);
        }
    } else if (z < 20.1f) {
        dizresult::zoom(md);
    } else {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "curr_zoom_ratio input error! zoomRatio = %f", static_cast<double>(z));
    }
    // Overrides the zoom ladder at any ratio, so an AI HDR scene stays HDR even at 5.0.
    if (pm.aiSceneValue == 19 && in.captureMode == 0 && in.piEnable == 1) {
        if (t.sHdrVersion == 7) {
            dizresult::sceneType(md, 33, 42);
            tr.bracketMode = 22;
        } else {
            dizresult::sceneType(md, 1, 4);
            tr.bracketMode = 2;
        }
    }
    const int ft = md.finalResult.decisionFeatureType;
    // Brackets 2 and 13 survive with types 4, 8 and 42 alone. A frame that came in with bracket 2
    // but ended as MFNR of another type must not keep it.
    if (ft != 4 && ft != 8 && ft != 42) {
        if (tr.bracketMode == 13 || tr.bracketMode == 2) tr.bracketMode = 0;
        if (ft == 26) tr.bracketMode = 17;
    }
    // Comes after the bracket cleanup, so a bracket 2 or 13 chosen by the night decision is not
    // removed by it.
    if (isSupportAinight(md)) superNightConfigDecision(md);
    const int ft2 = md.finalResult.decisionFeatureType;
    // Bracket 4 stays with types 2, 3 and 6; this also checks the result of the night decision.
    if (tr.bracketMode == 4 && ft2 != 2 && ft2 != 3 && ft2 != 6) tr.bracketMode = 0;
    // Last of all, so a flash snapshot replaces even a night plan, provided the tuning flag allows
    // it.
    if (pm.isFlashSnapshot == 1 && t.sIsFlashSnapshot) {
        tr.bracketMode = 0;
        dizresult::sceneType(md, 0, 1);
    }
}

// SAT night starts without zoom: both fields are cleared whatever the ratio, and the
// pass-dependent work of DizCapModeSatNormal is skipped.
int DizCapModeSatNight::zoomCaptureFeatureDecision(DizMetadataDecision& md) {
    md.tempResult.captureZoomType = 0;
    md.tempResult.zoomFeature = 0;
    return 1;
}

void DizCapModeSatNight::capModeConfigDecision(DizMetadataDecision& md) {
    // The rear night class still chooses between tripod and hand-held; the sensor mask is decided
    // from its result.
    DizCapModeRearNight::capModeConfigDecision(md);
    sensorMaskDecision(md);
}
