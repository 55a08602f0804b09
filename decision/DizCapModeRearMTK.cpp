// The second platform's rear capture-mode rules: single camera, HDR mode, AI night with its lux
// hysteresis, turbo-raw and super night, the AIS step and the night exposure times.
#include "DIZJsonParser.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionMTK.h"
#include "DizPreviewDecisionMTKRules.h"
#include "DizPreviewStatics.h"

using dizpd::param;
using dizpd::toInt;

namespace {

bool facesOn(const DizMetadataDecision& md) { return md.parserMetadata.faceCnt > 0; }

// Adds 0.5 before the conversion, so 449.6 becomes 450 and not 449.
int luxInt(const DizMetadataDecision& md) { return toInt(static_cast<double>(md.parserMetadata.aecLux) + 0.5); }

// An HDR frame by the single-camera decision's HDR test.
bool hdrFrame(const DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    // Mode 2 counts without detection, mode 1 needs it, and AI scene 19 is enough alone.
    return pm.isHDRmode == 2 || (pm.isHDRmode == 1 && pm.isHdrDetected != 0) || pm.aiSceneValue == 19;
}

// Outside the main camera application the extended HDR types fall back, without AI shutter.
void plainAppHdrTypes(DizMetadataDecision& md) {
    int& e = md.finalResult.hdrExtendtionType;
    // 7 becomes 5 and 6 becomes 4. Neither new value matches the other test, so a type is lowered
    // once.
    if (e == 7) e = 5;
    if (e == 6) e = 4;
    md.tempResult.decisionAiShutterEnable = 0;
}

// Sets the night words, scene, type and frame count but no indexes; each caller follows with
// metaThumb. It does not set bracketMode either.
void nightSet(DizMetadataDecision& md, int type, int frames) {
    DizMetadataDecision::SuperNight& sn = md.superNight;
    sn.superNightMode = 1;
    sn.superNightScene = facesOn(md) ? 3 : 2;
    sn.superNightLowLightHdr = 0;
    sn.superNightNormal = 0;
    md.tempResult.decisionSceneMode = 15;
    md.finalResult.decisionFeatureType = type;
    md.finalResult.multiFrameCount = frames;
}

void metaThumb(DizMetadataDecision& md, int meta, int thumb) {
    md.finalResult.metaIndex = meta;
    md.finalResult.thumbnailIndex = thumb;
}

// Normal capture instead of night: scene 2, six frames of type t.
void normalPlan(DizMetadataDecision& md, int type) {
    // The caller supplies the type: 2 when no night plan fits, 18 or 19 when the device is too
    // hot.
    md.superNight.superNightScene = 0;
    md.superNight.superNightLowLightHdr = 0;
    md.superNight.superNightNormal = 1;
    metaThumb(md, 1, 1);
    md.finalResult.decisionFeatureType = type;
    md.finalResult.multiFrameCount = 6;
    md.tempResult.decisionSceneMode = 2;
}

// A band ends at `upper`, inclusive and relative to sLuxOffset, and begins just above the previous
// entry's end.
struct ExpBand {
    int upper;
    int time;
};
// Entries must stay in ascending order of `upper`, because the lookup uses each one as the lower
// edge of the next. The lookup loop also runs to a fixed 11.
constexpr ExpBand kNightExp[11] = {{435, 550}, {448, 570}, {460, 620}, {465, 670}, {470, 720}, {478, 800},
                                   {482, 840}, {488, 880}, {492, 930}, {500, 1050}, {1000, 1150}};
constexpr ExpBand kTripodExp[11] = {{435, 1000}, {440, 1300}, {449, 1800}, {460, 2700},  {464, 3300}, {468, 4800},
                                    {471, 6400}, {484, 9600}, {492, 16000}, {500, 18000}, {1000, 32000}};
// Used when no band matches: an index at or below the offset, or more than 1000 above it.
constexpr int kNightExpOutside = 1250;
constexpr int kTripodExpOutside = 36000;

}  // namespace

void DizCapModeRearNormalMTK::capModeConfigDecision(DizMetadataDecision& md) {
    // Night in normal mode goes straight to the turbo-raw plan. superNightConfigDecision, with its
    // tripod and debug plans, is reached from DizCapModeRearNightMTK. The AIS step follows either
    // choice and may replace it.
    if (isSupportAinight(md)) {
        turboRawConfigDecision(md);
    } else {
        rearSingleCapmodeDecision(md);
    }
    aisCapModeConfigDecision(md);
}

// The answer is one global flag, the same one that the fallback in hdrModeDecision reads.
bool DizCapModeRearNormalMTK::isCoupleHdrNeeded(DizMetadataDecision&) { return gDizMtk.sCoupleHdrNeeded; }

// A chain in which the first match decides: in-sensor zoom, control scene 11, HDR, night words
// already in md, and finally ISO and camera. The corrections after the chain apply to whichever
// branch ran.
void DizCapModeRearNormalMTK::rearSingleCapmodeDecision(DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const bool need = isCoupleHdrNeeded(md);
    DIZ_LOGV(ALGO_PREVIEWDECISION, "needCoupleHdr: %d", need);
    const int lux = luxInt(md);
    // Within in-sensor zoom, SCP comes first below 1.5, then HDR below 2.0, then flash outside
    // mode 14. What is left gets the zoom result, refined by inSensorZoomDecision.
    if (tr.captureZoomType == 1) {
        if (in.scpEnable == 1 && in.zoomRatio < 1.5f) {
            dizresult::sceneType(md, 2, 2);
        } else if ((tr.bracketMode == 2 || pm.isHDRmode == 2) && in.zoomRatio < 2.0f) {
            hdrModeDecision(lux, md);
        } else if (pm.isFlashSnapshot == 1 && in.captureMode != 14) {
            dizresult::sceneType(md, 2, 3);
        } else {
            DIZ_LOGI(ALGO_PREVIEWDECISION, "Insensorzoom decision result: SuperPhoto, zoomratio: %f",
                     static_cast<double>(in.zoomRatio));
            dizresult::zoom(md);
            inSensorZoomDecision(md);
        }
    } else if (pm.controlSceneMode == 11) {
        // Tested before HDR, so control scene 11 gets this result even on an HDR frame.
        dizresult::sceneType(md, 2, 2);
    } else if (hdrFrame(md)) {
        hdrModeDecision(lux, md);
    } else if (md.superNight.superNightMode != 0) {
        dizresult::plain(md);
    } else if (md.superNight.superNightLowLightHdr == 2) {
        // Faces raise the bar for HDR: a scope of 10 passes without faces (above 6) but not with
        // them (needs above 25).
        if (pm.hdrScope > (pm.faceCnt > 0 ? 25 : 6)) {
            dizresult::sceneType(md, 1, 4);
        } else {
            dizresult::sceneType(md, 2, 2);
        }
    } else if (md.superNight.superNightLowLightHdr == 1) {
        dizresult::sceneType(md, 1, 4);
    } else if (tr.captureZoomType == 2) {
        dizresult::sceneType(md, 2, 7);
    } else {
        // A capture zoom type other than 0, 1 or 2 leaves scene 0 here, and the last line of the
        // method then gives it type 1.
        tr.decisionSceneMode = 0;
        if (tr.captureZoomType == 0) {
            const int iso = pm.currentIso;
            if (in.highPicSizeEnable == 1) {
                // Remosaic needs ISO 200 or less. The trigger is in hundredths, so a DRC gain of
                // 1.5 is compared as 150.
                if (iso < 201 && static_cast<double>(pm.currentdrcGain) * 100.0 <= gDizMtk.g_TriggerQuadcfaDrc) {
                    dizresult::remosaic(md);
                } else {
                    dizresult::sceneType(md, 2, 2);
                }
            } else if (iso < 100) {
                dizresult::sceneType(md, 0, 1);
            } else if (in.logicCameraId == 2) {
                dizresult::sceneType(md, 2, 2);
            } else if (in.logicCameraId != 0) {
                // Cameras other than 0 and 2 change result between ISO 200 and 201.
                dizresult::sceneType(md, iso < 201 ? 0 : 2, iso < 201 ? 1 : 2);
            } else if (need && pm.isFlashSnapshot == 0 && pm.flashMode == 1 &&
                       iso < gDizPd.tuning.sNormalSceneIsoAinrTrrigger) {
                // Camera 0 gets couple HDR when the flag is set, flash mode is 1 without a flash
                // snapshot and ISO is below the tuning limit; otherwise it joins the default
                // below.
                dizresult::sceneType(md, 22, 30);
            } else {
                dizresult::sceneType(md, 2, 2);
            }
        }
    }
    // Must follow the decision, because it rewrites the extended type chosen there. Zoom from 2.0
    // up is left alone.
    if (in.isFromMainMenuApp == 0 && hdrFrame(md) && in.zoomRatio < 2.0f) plainAppHdrTypes(md);
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "iso: %d, fwkDrc: %d, fwkShortIso: %d, fwkLuxIdx: %d, isFlashSnapshot: %d, decisionSceneMode: %d", pm.currentIso,
             toInt(static_cast<double>(pm.currentdrcGain) * pm.darkBoostGain * 100.0 + 0.5),
             toInt(static_cast<double>(pm.currentAecShortGain) * 100.0 + 0.5), lux, pm.isFlashSnapshot,
             tr.decisionSceneMode);
    // Scenes 0 and 6 report type 1 whatever the branches above set.
    if (tr.decisionSceneMode == 0 || tr.decisionSceneMode == 6) md.finalResult.decisionFeatureType = 1;
}

// Judges brightness from the short gain and bv, not from the lux argument, in three levels. The
// darkest gives up HDR brackets for the fallback, the middle one is low light, and the brightest
// tries scene 1 and then checks whether the HDR scope justifies it.
void DizCapModeRearNormalMTK::hdrModeDecision(int, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizPreviewTuning& t = gDizPd.tuning;
    const int cam = md.inputParam.logicCameraId;
    // Entries 0 and 1 are camera 0's scope limits without and with faces, 2 and 3 the same for low
    // light. Entries 4 and 5 are bv limits used for every camera.
    const int* R = gDizMtk.sMtkHdrTriggerRegion;
    double g = pm.currentAecShortGain;
    // Camera 2 adds its DRC gain, but just when that raises the value: 1.5 with a DRC gain of 1.2
    // gives S = 180, while 0.9 is ignored.
    if (cam == 2 && pm.currentdrcGain >= 1.0f) g *= pm.currentdrcGain;
    const int S = toInt(g * 100.0 + 0.5);
    const int bv = pm.currentbv;
    const float L = pm.lumaIndex;
    const bool faces = pm.faceCnt != 0;
    auto fallback = [&md]() {
        if (gDizMtk.sCoupleHdrNeeded) {
            dizresult::sceneType(md, 22, 30);
        } else {
            dizresult::sceneType(md, 2, 2);
        }
    };
    auto logCam0 = [&](int thd) {
        if (cam == 0) {
            DIZ_LOGI(ALGO_PREVIEWDECISION, "dr_b2d:%d, realbv:%d, hdrscope:%d,hdrthd:%d", pm.currentdrb2d, pm.currentbv,
                     pm.hdrScope, thd);
        }
    };
    // The darkest level is tested first, so such a frame does not reach the low-light rules.
    if (S > t.sRearLowlightMfnrIso || bv < R[5]) {
        fallback();
    } else {
        bool lowLight = S > t.sRearLowLightYuvHdrIso || bv < R[4];
        if (!lowLight) {
            // Strong negative compensation rules out scene 1, however large the scope.
            if (pm.exposureCompensation <= -7) {
                dizresult::sceneType(md, 2, 2);
            } else {
                dizresult::sceneType(md, 1, 4);
                // Camera 2 has extra ways into low light. For example, L = 650 with S = 260
                // qualifies, and so does L = 650 with a scope of 11.
                if (cam == 2 && (L > 800.0f || (S >= 251 && L > 600.0f) || (L > 600.0f && pm.hdrScope < 12) ||
                                 (bv <= 99 && !faces))) {
                    lowLight = true;
                } else {
                    const int thd = faces ? (cam == 0 ? R[1] : 35) : (cam == 0 ? R[0] : 10);
                    logCam0(thd);
                    // A scope at the limit does not count as enough. Camera 0 without faces still
                    // keeps scene 1 if currentdrb2d is 6600 or more; with faces or a lower value
                    // it takes the fallback.
                    if (pm.hdrScope <= thd) {
                        if (cam != 0) {
                            dizresult::sceneType(md, 2, 2);
                        } else if (faces || pm.currentdrb2d <= 6599) {
                            fallback();
                        }
                    }
                }
            }
        }
        if (lowLight) {
            md.tempResult.decisionSceneMode = 11;
            // For camera 0 this limit is just logged, as its low-light result is the fallback at
            // any scope. Other cameras compare with 45 or 10.
            const int thd = faces ? (cam == 0 ? R[3] : 45) : (cam == 0 ? R[2] : 10);
            logCam0(thd);
            if (cam != 0) {
                if (pm.hdrScope > thd) {
                    dizresult::sceneType(md, 11, 8);
                } else {
                    dizresult::sceneType(md, 2, 2);
                }
            } else {
                fallback();
            }
        }
    }
    DIZ_LOGI(ALGO_PREVIEWDECISION, "hdrScopeThd:%d, finalScene:%d", pm.hdrScope, md.tempResult.decisionSceneMode);
}

// This has a side effect: a call that gets as far as the lux test updates the global hysteresis
// flag. Calling it twice for one frame, or moving the earlier tests below it, can change later
// answers.
bool DizCapModeRearNormalMTK::isSupportAinight(DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    const DizPreviewTuning& t = gDizPd.tuning;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "parserMetadata.aiSceneValue %d", pm.aiSceneValue);
    int mode = 0;
    // The forced answer comes before the thermal and turbo-raw limits, so it bypasses them.
    if (dizpd::debugProperty("vendor.tavro.camera.aisupernight.mode", mode) && mode == 1) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, " debug normal ai night");
        return true;
    }
    const int thermal = param<int>(md, "thermal_level", -1);
    if (thermal >= gDizPd.settings.sNightThermalLevelUpperLimit) return false;
    // Reaching the limit is enough to refuse night; the atomic counter is read afresh on each
    // call.
    if (DizPreviewDecisionMTK::turboRawTimes.load(std::memory_order_acquire) >= gDizMtk.sTurboRawProcessTimesLimit) {
        return false;
    }
    if (!mSupportNormalNight || in.captureMode != 0) return false;
    if (pm.flashMode != 1 && pm.flashMode != 2) return false;
    // Flash mode 2 qualifies when the auto trigger is 2; mode 1 needs no trigger.
    if (pm.flashMode == 2 && pm.autoFlashTrigger != 2) return false;
    if (gDizPd.parse.sIsTorchMode || in.isFromMainMenuApp == 0 || in.highPicSizeEnable != 0 || in.zoomRatio >= 1.5f) {
        return false;
    }
    // Returns before the lux test, so the hysteresis flag keeps its former state.
    if (pm.aiSceneValue == 12) return true;
    const int lux = luxInt(md);
    bool& hysteresis = gDizMtk.sNormalNightLuxHysteresis;
    // The flag is true after a lux at or below the threshold. Suppose End is 460 and Start is 450:
    // from that state night needs more than 460, but once on it lasts until 450 or less. A lux of
    // 455 then keeps the current state.
    const int threshold = hysteresis ? t.sNormalNightLuxIndexEnd : t.sNormalNightLuxIndexStart;
    hysteresis = lux <= threshold;
    if (lux <= threshold) return false;
    // AI scene 9 below the indoor limit is still refused, although the flag has already recorded a
    // pass.
    return !(pm.lumaIndex < static_cast<float>(t.sNightSceneLuxIndexIndoor) && pm.aiSceneValue == 9);
}

// Fills in the whole plan with no lux test of its own; callers decide whether it applies.
// superNightConfigDecision changes the type to 13 afterwards for its darkest case.
void DizCapModeRearNormalMTK::turboRawConfigDecision(DizMetadataDecision& md) {
    const bool faces = facesOn(md);
    md.tempResult.decisionSceneMode = 15;
    md.tempResult.bracketMode = 5;
    md.finalResult.metaIndex = 3;
    md.finalResult.preCollectFrameCount = gDizMtk.sTurboRawPrecollectNum;
    md.finalResult.decisionFeatureType = faces ? 11 : 10;
    md.superNight.superNightMode = 1;
    md.superNight.superNightScene = faces ? 3 : 2;
    md.superNight.superNightLowLightHdr = 0;
    md.superNight.superNightNormal = 0;
    // Taken from the parsed settings, not from the exposure table in nightTotalExpTime.
    md.superNight.turboNightTotalExpTime = gDizPd.parse.sNightModeTotalExpTime;
    md.superNight.superNightFrameMode = 2;
}

// Works in two stages: the AIS state replaces scenes that do not suit it, then an HDR result is
// held back until it has lasted for several decisions.
void DizCapModeRearNormalMTK::aisCapModeConfigDecision(DizMetadataDecision& md) {
    aisStateDecision(md);
    aisStateDebug(md);
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const bool rearMain = md.inputParam.cameraId == 0;
    // Read after the debug step, so a state set there counts.
    const int st = tr.aisState;
    const int s = tr.decisionSceneMode;
    // States 3 to 6 replace any scene, night included. States 1 and 2 touch the HDR scenes listed
    // below and leave the others.
    if (st >= 3 && st <= 6) {
        dizresult::sceneType(md, 2, 2);
    } else if (st == 1 || st == 2) {
        if (s == 22 || s == 23 || s == 33) {
            dizresult::sceneType(md, 9, 3);
        } else if (s == 1 || s == 11) {
            if (rearMain) {
                dizresult::mfnr(md);
            } else {
                dizresult::sceneType(md, 2, 2);
            }
        } else if (s == 24) {
            dizresult::sceneType(md, 2, 2);
        }
    }
    // A global counter kept between calls. From 1 with a delay of 3, two HDR results in a row are
    // replaced while it rises to 3, and the next one passes. A non-HDR scene sets it back to 1.
    int& kept = gDizPd.rules.sNumberofKeepHdrScene;
    const int delay = gDizPd.tuning.DELAY_SHOW_OR_HIND_HDR_ICON;
    // Read again because the AIS stage may have replaced the scene; such a replacement counts as
    // non-HDR and restarts the delay.
    const int now = tr.decisionSceneMode;
    const bool hdrLike = now == 1 || now == 11 || now == 22 || now == 23 || now == 24 || now == 33;
    if (hdrLike && kept < delay) {
        ++kept;
        // Without this the replacement result could keep the HDR bracket.
        tr.bracketMode = 0;
        if (now == 22 || now == 23 || now == 33) {
            dizresult::sceneType(md, 2, 3);
        } else if ((now == 1 || now == 11) && rearMain) {
            dizresult::mfnr(md);
        } else {
            dizresult::sceneType(md, 2, 2);
        }
    } else if (!hdrLike) {
        kept = 1;
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "sNumberofKeepHdrScene = %d, delayShowHdrIcon = %d.", kept, delay);
}

// Plans in order: a forced plan, otherwise one by lux, tripod and camera, then the thermal and
// zoom limits, which can undo either. Returns 1 once a plan has been made.
int DizCapModeRearNormalMTK::superNightConfigDecision(DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    const DizPreviewTuning& t = gDizPd.tuning;
    const int version = gDizPd.settings.sSuperNightVersion;
    const bool faces = facesOn(md);
    const float L = pm.lumaIndex;
    const bool r = isSupportAinight(md);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "aiSceneValue:%d, lumaindex:%f", pm.aiSceneValue, static_cast<double>(L));
    const bool indoor = L < static_cast<float>(t.sNightSceneLuxIndexIndoor) && pm.isHdrDetected == 0;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "supportNormalMode: %d, mDizDecision.inputParam.captureMode: %d", r, in.captureMode);
    // Without night support, modes other than 4 and 5 return 0 with md unchanged.
    if (!r && in.captureMode != 4 && in.captureMode != 5) return 0;

    int debug = 0;
    bool overridden = false;
    if (dizpd::debugProperty("vendor.tavro.camera.aisupernight.mode", debug)) {
        // Other values leave this false, so the normal planning below still runs.
        overridden = debug == 1 || debug == 2 || debug == 3;
        if (debug == 3) {
            nightSet(md, 13, 8);
            metaThumb(md, 4, 4);
        } else if (debug == 2) {
            md.tempResult.decisionSceneMode = 15;
            metaThumb(md, 9, 7);
            md.finalResult.decisionFeatureType = 9;
            md.finalResult.multiFrameCount = 9;
            md.superNight.superNightMode = 1;
            md.superNight.superNightScene = 1;
            md.superNight.superNightLowLightHdr = 0;
            md.superNight.superNightNormal = 0;
        } else if (debug == 1) {
            // The frame count depends on the global support flag: 8 with it, 5 without.
            nightSet(md, faces ? 11 : 10, gDizMtk.sArcsoftSuperNightSupport ? 8 : 5);
            metaThumb(md, 1, 1);
        }
    }
    if (!overridden) {
        const float nightMin = static_cast<float>(t.sNightSceneLuxIndexNightMin);
        const float nightMax = static_cast<float>(t.sNightSceneLuxIndexNightMax);
        bool planned = false;
        // Tripod matters in capture mode 4 alone; in other modes the hand-held limits apply even
        // when it is on.
        if (!(in.tripodEnable != 0 && in.captureMode == 4)) {
            // Camera 1 needs just the lower lux limit: neither the upper limit nor the indoor test
            // holds it back.
            if (L >= nightMin && ((L < nightMax && !indoor) || in.cameraId == 1)) {
                if (version == 7) {
                    turboRawConfigDecision(md);
                } else {
                    nightSet(md, faces ? 11 : 10, 8);
                    metaThumb(md, 4, 4);
                }
                planned = true;
            } else if (L >= nightMax && (in.captureMode != 0 || r) && in.logicCameraId == 0) {
                if (version == 7) {
                    turboRawConfigDecision(md);
                    // Must follow the turbo-raw call, which writes type 10 or 11.
                    md.finalResult.decisionFeatureType = 13;
                } else {
                    nightSet(md, 13, 8);
                    metaThumb(md, 4, 4);
                }
                md.superNight.superNightScene = faces ? 3 : 2;
                planned = true;
            }
        } else if (in.tripodEnable == 1 && L >= nightMin && !indoor) {
            md.finalResult.decisionFeatureType = 9;
            md.superNight.superNightMode = 1;
            md.superNight.superNightScene = 1;
            md.superNight.superNightLowLightHdr = 0;
            md.superNight.superNightNormal = 0;
            md.tempResult.decisionSceneMode = 15;
            // Version 7 uses index and frame mode 7, eight frames and the tripod exposure time.
            // Other versions take nine frames with indexes 9 and 7.
            if (version == 7) {
                md.finalResult.metaIndex = 7;
                md.finalResult.preCollectFrameCount = gDizMtk.sTurboRawPrecollectNum;
                md.superNight.turboNightTotalExpTime = gDizPd.parse.sNightTripodModeTotalExpTime;
                md.superNight.superNightFrameMode = 7;
                md.finalResult.multiFrameCount = 8;
            } else {
                md.finalResult.multiFrameCount = 9;
                metaThumb(md, 9, 7);
            }
            planned = true;
        }
        // Covers what no branch accepted, such as a lux index below the night minimum.
        if (!planned) normalPlan(md, 2);
    }

    const int thermal = param<int>(md, "thermal_level", -1);
    // Too hot and dark enough for night: falls back to normal capture even if the debug property
    // forced a plan. ISO below the AIS limit gives type 18, otherwise 19.
    if (thermal >= gDizPd.settings.sNightThermalLevelUpperLimit && L >= static_cast<float>(t.sNightSceneLuxIndexNightMin)) {
        normalPlan(md, pm.currentIso < gDizMtk.sRearNormalAinrAisIso ? 18 : 19);
        md.tempResult.bracketMode = 0;
    }
    md.superNight.superNightZoomFrame = 0;
    const float z = in.zoomRatio;
    // A negative maximum switches the limit off. Coming last, it also replaces the thermal result:
    // six frames of type 2 up to the frame zoom ratio, inclusive, and eight of type 6 above it.
    if (DIZJsonParser::superNightRangeMaxZoomRatio >= 0.0f && z >= DIZJsonParser::superNightRangeMaxZoomRatio) {
        md.superNight.superNightScene = 0;
        md.superNight.superNightLowLightHdr = 0;
        metaThumb(md, 1, 1);
        if (z <= DIZJsonParser::satSupernightFrameZoomRatio) {
            md.superNight.superNightNormal = 1;
            md.finalResult.decisionFeatureType = 2;
            md.finalResult.multiFrameCount = 6;
            md.tempResult.decisionSceneMode = 2;
        } else {
            md.superNight.superNightNormal = 0;
            md.superNight.superNightZoomFrame = 1;
            md.finalResult.decisionFeatureType = 6;
            md.finalResult.multiFrameCount = 8;
            md.tempResult.decisionSceneMode = 3;
        }
    }
    return 1;
}

// Finds the band that holds the luma index. superNightScene 1 selects the tripod table, so the
// night plan must be set before this is called.
void DizCapModeRearNormalMTK::nightTotalExpTime(DizMetadataDecision& md) {
    const bool tripod = md.superNight.superNightScene == 1;
    const ExpBand* table = tripod ? kTripodExp : kNightExp;
    const float L = md.parserMetadata.lumaIndex;
    const float o = static_cast<float>(gDizPd.tuning.sLuxOffset);
    int time = tripod ? kTripodExpOutside : kNightExpOutside;
    float lower = o;
    for (int k = 0; k < 11; ++k) {
        const float upper = o + static_cast<float>(table[k].upper);
        // With an offset of 0, L = 462 falls between 460 and 465 and gives 670. The tripod table
        // has it between 460 and 464 and gives 3300.
        if (lower < L && L <= upper) {
            time = table[k].time;
            break;
        }
        lower = upper;
    }
    md.superNight.nightTotalExpTime = time;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "nightTotalExpTime:%d", time);
}

void DizCapModeRearNightMTK::capModeConfigDecision(DizMetadataDecision& md) {
    // The return value is dropped: when it is 0, md keeps what it held. No AIS step follows,
    // unlike in normal mode.
    DizCapModeRearNormalMTK::superNightConfigDecision(md);
}
