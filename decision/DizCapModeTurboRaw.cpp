// Turbo raw (plain, in-sensor zoom, 2-DOL), hybrid raw, offline MFNR and fusion decisions, the
// tripod test, the turbo-raw debug overrides, and the capture remap they consult first.
#include <cstdlib>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZParamsAccess.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecision.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewStatics.h"

using dizpd::param;
using dizpd::thermalRise;

namespace {

// Stable: fewer than 16 of the 20 recent gyro magnitudes above 0.01.
bool isStable() {
    // The limit is strict: 15 samples above 0.01 still count as stable, 16 do not.
    int moving = 0;
    for (float g : gDizPd.parse.sGyroValues) moving += g > 0.01f ? 1 : 0;
    return moving < 16;
}

// Gives the steady scene only when the gyro test passed and the settings support a turbo raw
// tripod; otherwise the fallback. Callers pass 4 and 1 for their ordinary plans and 3 and 2 for
// night plans.
int sceneOf(bool stable, int steady, int otherwise) {
    return (stable && gDizPd.settings.g_IsSupportTurboRawTripod) ? steady : otherwise;
}

// The turbo-raw debug overrides of the night limiter and the motion inputs.
void applySceneAndMotionDebug(const DizTurboRawDecisionDebug& dbg, bool& limiter, int& aisBracket, int& moving) {
    // A sceneDebug other than 0 or 1, such as the default -1, leaves the limiter as parsed.
    if (dbg.sceneDebug == 0) limiter = true;
    if (dbg.sceneDebug == 1) limiter = false;
    // The motion state replaces only aisBracket and moving. The aishutExistMotion value is read
    // separately by the callers and can still select a motion plan.
    if (dbg.motionStateDebug == 0) {
        aisBracket = 0;
        moving = 0;
    } else if (dbg.motionStateDebug == 1) {
        // 11 is the bracket value that the ordinary plans test for by itself, ahead of the
        // moving-object count. The count keeps its metadata value here.
        aisBracket = 11;
    } else if (dbg.motionStateDebug == 2) {
        aisBracket = 0;
        // 200 stands for motion only where the tuned moving-object trigger is below it, since the
        // callers compare with a strict greater-than.
        moving = 200;
    }
}

// Closes a plan that was not remapped. Feature, remap and original type all get the same value, so
// an originalType set at the start of a decision is overwritten when the plan ends on another
// type, for example 49 becoming 48.
void endPlan(DizMetadataDecision& md, int type) {
    md.remapping.remapCause = 0;
    md.finalResult.decisionFeatureType = type;
    md.remapping.remapType = type;
    md.remapping.isRemapped = 0;
    md.remapping.originalType = type;
}

}  // namespace

// Refills the caller's struct on every call, so a property change takes effect at the next
// decision. In the fields after enable, -1 means no override, and users look at them only when
// enable is nonzero.
void DizCapMode::turboRawDecisionDebug(DizMetadataDecision&, DizTurboRawDecisionDebug& dbg) {
    if (!g_PropEnableFlag) {
        // Resetting the struct, rather than just returning, keeps overrides read earlier from
        // staying active once properties are switched off.
        dbg = DizTurboRawDecisionDebug{0, -1, -1, -1, -1, -1, -1};
        return;
    }
    dbg.enable = dizpd::intPropertyOr("persist.camera.turboraw.debug", 0);
    dbg.sceneDebug = dizpd::intPropertyOr("persist.camera.turboraw.scene.debug", -1);
    dbg.motionStateDebug = dizpd::intPropertyOr("persist.camera.turboraw.motion.state.debug", -1);
    dbg.zslFrameCntDebug = dizpd::intPropertyOr("persist.camera.turboraw.zslframeCnt.debug", -1);
    dbg.pslFrameCntDebug = dizpd::intPropertyOr("persist.camera.turboraw.pslframeCnt.debug", -1);
    dbg.izoomEnableDebug = dizpd::intPropertyOr("persist.camera.turboraw.IZoomEnable.debug", -1);
    dbg.dolEnableDebug = dizpd::intPropertyOr("persist.camera.turboraw.2DolEnable.debug", -1);
}

// An explicit tripodEnable counts in every capture mode. The automatic detection is limited to
// modes 0 and 4 and needs its tuning flag; there, either ais_bracket 7 or aishutExistMotion 5 is
// enough.
bool DizCapMode::isTripodModeState(DizMetadataDecision& md) {
    bool tripod = md.inputParam.tripodEnable != 0;
    const int m = md.inputParam.captureMode;
    if (gDizPd.tuning.sTRSupportAutoNightTripodMode && (m == 0 || m == 4)) {
        tripod = tripod || param<int>(md, "ais_bracket", -1) == 7 || md.parserMetadata.aishutExistMotion == 5;
    }
    return tripod;
}

bool DizCapMode::turboRaw2DolSupport(DizMetadataDecision& md) {
    const DizMetadataDecision::InputParam& in = md.inputParam;
    bool candidate = false;
    if (gDizPd.settings.sIsSupportTurboRaw && param<bool>(md, "is_support_2dol", false) && in.captureMode == 0 &&
        in.highPicSizeEnable != 1 && md.parserMetadata.aecDolState == 2) {
        candidate = md.parserMetadata.isHDRmode != 0;
    }
    turboRawDecisionDebug(md, sDizTurboRawDecisionDebug);
    // With the debug switch on, the computed candidate is ignored altogether. Enabling debug while
    // dolEnableDebug stays at -1 therefore yields false even when every normal condition holds.
    return sDizTurboRawDecisionDebug.enable != 0 ? sDizTurboRawDecisionDebug.dolEnableDebug == 1 : candidate;
}

// Empty step that captureRemapDecision calls last, after the remap outcome and the sensor modes
// are settled.
void DizCapMode::captureRemapDecisionExt(DizMetadataDecision&) {}

// Decides whether the planned capture must fall back to MFNR or a single frame. Callers set
// originalType first and return at once when isRemapped is nonzero, so a remap branch here has to
// fill in scene, bracket and remap type itself. Nothing in this body sets isRemapped to 0, so a
// value already set on entry also makes the callers stop.
void DizCapMode::captureRemapDecision(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    DizMetadataDecision::Remapping& r = md.remapping;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    // -1 means no forced limit and selects the thermal table below. A property value of 0 or more
    // becomes the limit and also skips the thermal counter resets.
    int burstLimit = g_PropEnableFlag ? dizpd::intPropertyOr("persist.camera.turboraw.fastmode.burstnum", -1) : -1;
    const int mfnrLimit = g_PropEnableFlag ? dizpd::intPropertyOr("persist.camera.mfnr.fastmode.burstnum", 50) : 50;
    // The two thermal levels, read with the sensor's tuning.
    const int low = t.sRemapLowTempLevel;
    const int high = t.sRemapHighTempLevel;
    if (t.sRemapLevelSet) {
        DIZ_LOGD(LOGIC, "get json param %s get lowTempLevel %d highTempLevel %d",
                 "com.tavro.diz.capture.remapThreshold.level", low, high);
    }
    auto& burst = DizPreviewDecision::sBurstCaptureNums;
    auto& total = DizPreviewDecision::sTotalBurstCaptureNums;
    const int lastThermal = DizPreviewDecision::sLastThermalLevel.load(std::memory_order_acquire);
    if (burstLimit < 0) {
        const int thermal = param<int>(md, "thermal_level", -1);
        // Levels -1 to 20 have a limit; others take the nearest level's.
        const int level = thermal < -1 ? -1 : (thermal > 20 ? 20 : thermal);
        // The offset of one maps levels -1 to 20 onto entries 0 to 21, so the table needs 22
        // entries. A level of 25 is clamped to 20 and reads entry 21; a level of -5 is clamped to
        // -1 and reads entry 0.
        burstLimit = gDizPd.settings.sBurstThermalThreshold[level + 1];
        // Below the low level the burst count starts again, while the total is kept. The unclamped
        // level is compared, so a missing reading of -1 also resets the count whenever the low
        // level is 0 or higher.
        if (thermal < low) {
            burst.store(0, std::memory_order_release);
            r.turboRawCntCounterReset = 1;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "reset sBurstCaptureNums while thermalLevel:%d < %d", thermal, low);
        }
        // Grants one more burst allowance when the limit is reached, provided the device is still
        // under the high level and has warmed by only a small step since the last recorded level.
        // It must run before the burst count is compared with the limit below, or the capture
        // would be remapped despite the new allowance.
        if (thermal < high && burst.load(std::memory_order_acquire) >= burstLimit && thermal > lastThermal &&
            thermalRise(thermal, lastThermal) <= 1) {
            burst.store(0, std::memory_order_release);
            total.store(0, std::memory_order_release);
            r.turboRawCntCounterReset = 1;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "reset sBurstCaptureNums while 'thermalLevel:%d - sLastThermalLevel:%d <= 1",
                     thermal, lastThermal);
        }
    }
    // Read after the resets, so a total cleared just above is reported as 0.
    r.captureTurboRawCnt = total.load(std::memory_order_acquire);
    r.captureMFNRCnt = DizPreviewDecision::sMFNRBurstCaptureNums.load(std::memory_order_acquire);
    const long long totalMemory = param<long long>(md, "total_memory", -1);
    const bool remapLowLight = param<bool>(md, "is_remap_low_light", false);
    const int isoThreshold = param<int>(md, "remap_low_light_th", 6400);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "isRemapLowLight: %d, isoThreshold: %d", remapLowLight, isoThreshold);
    const int m = md.inputParam.captureMode;
    // The ISO test is strict: with the default threshold, ISO 6400 keeps bracket 0 and 6401 gives
    // 4. Modes other than 0 and 1 always get 0.
    const int lowLightBracket =
        (remapLowLight && md.parserMetadata.currentIso > isoThreshold && (m == 0 || m == 1)) ? 4 : 0;
    const int mfnrScene = android::getPlatform() == 2 ? 2 : 9;
    const bool night = m == 4 || m == 5;
    // Modes 4 and 5 are exempt from the burst limit and come here even when it is used up. The
    // memory check inside still applies to them.
    if (burst.load(std::memory_order_acquire) < burstLimit || night) {
        const int turboInFlight = DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load(std::memory_order_acquire);
        // Turbo captures pile up in memory, so a device at or under this memory size gets MFNR
        // once three are in flight. A missing total_memory reads as -1 and is treated like a small
        // device. A nonzero remapDisable turns off this remap, but not the burst-limit one below.
        if (totalMemory <= 9999999999LL && r.remapDisable == 0 && turboInFlight >= 3) {
            tr.bracketMode = lowLightBracket;
            r.isRemapped = 1;
            dizresult::sceneType(md, mfnrScene, 3);
            r.turboRawCntCounterReset = 0;
            // Cause 2 marks the memory remap and cause 1 the burst-limit remap; endPlan writes 0
            // for none.
            r.remapCause = 2;
            r.remapType = 3;
            // Replaces the total stored above with the turbo raw burst counter for this kind of
            // remap.
            r.captureTurboRawCnt = DizPreviewDecision::sTurboRawBurstCaptureNums.load(std::memory_order_acquire);
            DIZ_LOGI(ALGO_PREVIEWDECISION, "totalMemory: %lld, mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR]: %d > 3, switch MFNR",
                     totalMemory, turboInFlight);
        }
    } else {
        const int mfnrBursts = DizPreviewDecision::sMFNRBurstCaptureNums.load(std::memory_order_acquire);
        // On platform 1 the MFNR fallback has a limit of its own. With the default of 50, the 50th
        // counted burst already leads to a single frame, except in mode 2, which stays with MFNR.
        if (android::getPlatform() == 1 && mfnrBursts >= mfnrLimit && m != 2) {
            dizresult::sceneType(md, 0, 1);
            tr.bracketMode = 0;
            // The plan given up here is the MFNR fallback, so the caller's original type, such as
            // 48, is replaced by 3.
            r.originalType = 3;
            r.remapType = 1;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "sMFNRBurstCaptureNums: %d > %d, switch single frame", mfnrBursts, mfnrLimit);
        } else {
            tr.bracketMode = lowLightBracket;
            dizresult::sceneType(md, mfnrScene, 3);
            r.remapType = 3;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "sBurstCaptureNums: %d > %d, switch MFNR", burst.load(std::memory_order_acquire),
                     burstLimit);
        }
        // Shared by both fallbacks above: each counts as a remap caused by the burst limit.
        r.isRemapped = 1;
        r.turboRawCntCounterReset = 0;
        r.remapCause = 1;
        r.captureTurboRawCnt = total.load(std::memory_order_acquire);
    }
    if (r.isRemapped != 0) {
        // The fallback captures must not keep the 2-DOL sensor mode. The overall mode and the
        // entry of the current pipeline are checked separately, because either may hold 3 without
        // the other.
        if (tr.sensorMode == 3) {
            tr.sensorMode = 2;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "isRemapped: %d, switch DIZ_SENSOR_MODE_2DOL to DIZ_SENSOR_MODE_1DOL", r.isRemapped);
        }
        const int pi = md.parserMetadata.pipelineIndex;
        // A negative index (no pipeline seen yet) names no entry: nothing is written.
        if (pi >= 0 && pi <= 4 && tr.sensorModeList[pi] == 3) {
            tr.sensorModeList[pi] = 2;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "isRemapped: %d, switch DIZ_SENSOR_MODE_2DOL to DIZ_SENSOR_MODE_1DOL", r.isRemapped);
        }
    }
    captureRemapDecisionExt(md);
}

// Runs the remap first, then gathers the motion inputs, applies debug overrides and picks a
// bracket. With the limiter on it chooses among brackets 25, 26 and 27; with it off, among the
// night brackets 7, 28 and 29.
void DizCapMode::turboRawModeDecision(DizMetadataDecision& md) {
    DizMetadataDecision::Remapping& r = md.remapping;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizPreviewTuning& t = gDizPd.tuning;
    const DizPreviewSettings& st = gDizPd.settings;
    r.originalType = 48;
    tr.decisionSceneMode = 34;
    captureRemapDecision(md);
    if (r.isRemapped != 0) return;

    // Evaluated from the metadata itself, so the debug motion state does not change the tripod
    // result.
    const bool tripod = isTripodModeState(md);
    int aisBracket = param<int>(md, "ais_bracket", -1);
    int moving = param<int>(md, "asd_moving_object", -1);
    bool limiter = gDizPd.parse.sTurboRawNightLimiter;
    turboRawDecisionDebug(md, sDizTurboRawDecisionDebug);
    const DizTurboRawDecisionDebug& dbg = sDizTurboRawDecisionDebug;
    if (dbg.enable != 0) {
        applySceneAndMotionDebug(dbg, limiter, aisBracket, moving);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "turboRawSceneDebug: %d, turboRawmotionStateDebug : %d, movingObject: %d, aisBracket: %d",
                 dbg.sceneDebug, dbg.motionStateDebug, moving, aisBracket);
    }
    const bool stable = isStable();
    const int shut = pm.aishutExistMotion;
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "turboRawNightLimiter: %d, aisBracket: %d, movingObject: %d, isStable: %d, aishutExistMotion: %d, "
             "sIsTHDRSupportMotionScene[0] :%d, sIsPortraitModeTurboNightEnable: %d",
             limiter, aisBracket, moving, stable, shut, t.sIsTHDRSupportMotionScene[0], t.sIsPortraitModeTurboNightEnable);
    const int m = md.inputParam.captureMode;
    // The plan for still scenes and for cases where motion plans are not supported; it leaves
    // motionScene as it was.
    auto generic = [&]() {
        tr.bracketMode = 25;
        tr.turboRawScene = sceneOf(stable, 4, 1);
    };
    auto motionPlan = [&](int plan, int scene) {
        tr.bracketMode = plan;
        r.motionScene = scene;
        tr.turboRawScene = sceneOf(stable, 4, 1);
    };
    // Night plans differ from the others in more than the bracket: they carry a total exposure
    // time, clear isPfEnable, request HDR fusion and use the night scene pair.
    auto nightPlan = [&](int plan, int expTime) {
        tr.bracketMode = plan;
        md.parserMetadata.isPfEnable = 0;
        md.superNight.turboNightTotalExpTime = expTime;
        tr.turboRawScene = sceneOf(stable, 3, 2);
        r.isHdrFusion = 1;
    };
    if (limiter) {
        // The order of these tests matters. Modes 2 and 3 take the generic plan whatever the
        // motion, and an explicit motionCaptureEnable gets bracket 27 even where the tuning has no
        // motion support.
        if (m == 2 || m == 3) {
            generic();
        } else if (md.inputParam.motionCaptureEnable == 1) {
            motionPlan(27, 1);
        } else if (t.sIsTHDRSupportMotionScene[0] == 0) {
            generic();
        } else if (aisBracket == 11 || shut == 3 || shut == 4) {
            motionPlan(26, 2);
        } else if (shut == 1 || shut == 2 || moving > st.sTurboHdrMovingObjectTrigger[0]) {
            motionPlan(27, 1);
        } else {
            generic();
        }
    } else {
        const int nightTime = gDizPd.parse.sNightModeTotalExpTime;
        if ((m == 2 || m == 3) && t.sIsPortraitModeTurboNightEnable == 0) {
            generic();
        } else if (m == 2 || m == 3) {
            nightPlan(28, nightTime);
        } else if (tripod) {
            nightPlan(7, gDizPd.parse.sNightTripodModeTotalExpTime);
        } else if (aisBracket > 0 || moving > st.sTurboHdrMovingObjectTrigger[1] || shut >= 1) {
            if (t.sIsTHDRNightSupportMotionScene != 0) {
                nightPlan(29, nightTime);
                r.motionScene = 3;
            } else {
                nightPlan(28, nightTime);
            }
        } else {
            nightPlan(28, nightTime);
        }
    }
    endPlan(md, 48);
}

// Follows the same steps as turboRawModeDecision but may end as type 49 or 48. In-sensor zoom is
// kept while the limiter is on or debug forces it; otherwise the capture drops to a type 48 night
// plan.
void DizCapMode::turboRawIZoomModeDecision(DizMetadataDecision& md) {
    DizMetadataDecision::Remapping& r = md.remapping;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const DizPreviewTuning& t = gDizPd.tuning;
    const DizPreviewSettings& st = gDizPd.settings;
    r.originalType = 49;
    tr.decisionSceneMode = 34;
    captureRemapDecision(md);
    if (r.isRemapped != 0) return;

    int aisBracket = param<int>(md, "ais_bracket", -1);
    int moving = param<int>(md, "asd_moving_object", -1);
    bool limiter = gDizPd.parse.sTurboRawNightLimiter;
    turboRawDecisionDebug(md, sDizTurboRawDecisionDebug);
    const DizTurboRawDecisionDebug& dbg = sDizTurboRawDecisionDebug;
    bool izoomSwitch = false;
    if (dbg.enable != 0) {
        applySceneAndMotionDebug(dbg, limiter, aisBracket, moving);
        // Lets debug keep the in-sensor zoom plan when the limiter is off; it has no effect when
        // the limiter is on.
        izoomSwitch = dbg.izoomEnableDebug == 1;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "turboRawSceneDebug: %d, turboRawmotionStateDebug : %d, movingObject: %d, aisBracket: %d",
                 dbg.sceneDebug, dbg.motionStateDebug, moving, aisBracket);
    }
    const bool stable = isStable();
    const int shut = md.parserMetadata.aishutExistMotion;
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "turboRawNightLimiter: %d, aisBracket: %d, movingObject: %d, isStable: %d, sIsTHDRSupportMotionScene[0] :%d",
             limiter, aisBracket, moving, stable, t.sIsTHDRSupportMotionScene[0]);
    int type;
    if (limiter || izoomSwitch) {
        const int M = t.sIsTHDRSupportMotionScene[2];
        // Bracket for a still scene outside the stagger state, chosen by whether the tuning
        // supports the PSL DRC gain.
        const int still = t.sIsTHDRSupportPSLDrcGain != 0 ? 32 : 28;
        // The stagger state uses brackets 25, 26 and 27, with two separate motion levels. Outside
        // it there is a single motion level, and any positive aisBracket or aishutExistMotion
        // reaches it.
        if (gDizPd.parse.g_DolIsStaggerState == 1) {
            if (M == 0) {
                tr.bracketMode = 25;
            } else if (aisBracket == 11 || shut == 3 || shut == 4) {
                tr.bracketMode = 26;
                r.motionScene = 2;
            } else if (shut == 1 || shut == 2 || moving > st.sTurboHdrMovingObjectTrigger[0]) {
                tr.bracketMode = 27;
                r.motionScene = 1;
            } else {
                tr.bracketMode = 25;
            }
        } else if (M == 0) {
            tr.bracketMode = still;
        } else if (aisBracket > 0 || moving > st.sTurboHdrMovingObjectTrigger[0] || shut > 0) {
            // The ISO limit is inclusive: a value equal to sTurboRawFwkDrcIso still gets bracket
            // 30, and only a higher one gets 29.
            tr.bracketMode = gDizPd.parse.sFwkDrcIso <= t.sTurboRawFwkDrcIso ? 30 : 29;
            r.motionScene = 3;
        } else {
            tr.bracketMode = still;
        }
        tr.turboRawScene = sceneOf(stable, 4, 1);
        type = 49;
    } else {
        // The night side compares the moving-object count with trigger entry 1, while the branch
        // above uses entry 0.
        if (aisBracket > 0 || moving > st.sTurboHdrMovingObjectTrigger[1] || shut > 0) {
            tr.bracketMode = 29;
            r.motionScene = 3;
        } else {
            tr.bracketMode = 28;
        }
        r.isHdrFusion = 1;
        type = 48;
        tr.turboRawScene = sceneOf(stable, 3, 2);
    }
    endPlan(md, type);
}

// Chooses among two motion plans and a still plan, without consulting the night limiter. Scene
// mode 34 is set only after the remap check, so a remapped capture returns without it being
// written here.
void DizCapMode::turboRaw2DolModeDecision(DizMetadataDecision& md) {
    DizMetadataDecision::Remapping& r = md.remapping;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    r.originalType = 50;
    captureRemapDecision(md);
    if (r.isRemapped != 0) return;

    int aisBracket = param<int>(md, "ais_bracket", -1);
    // Mode 0 needs both a detected HDR scene and isHDRmode equal to 1. In other modes detection
    // alone is enough.
    bool hdr = pm.isHdrDetected != 0 && (pm.isHDRmode == 1 || md.inputParam.captureMode != 0);
    turboRawDecisionDebug(md, sDizTurboRawDecisionDebug);
    const DizTurboRawDecisionDebug& dbg = sDizTurboRawDecisionDebug;
    if (dbg.enable != 0) {
        if (dbg.motionStateDebug == 0) {
            aisBracket = 0;
        } else if (dbg.motionStateDebug == 1) {
            aisBracket = 11;
        } else if (dbg.motionStateDebug == 2) {
            aisBracket = 1;
        } else if (dbg.sceneDebug != -1) {
            hdr = dbg.sceneDebug == 2;
        }
        DIZ_LOGI(ALGO_PREVIEWDECISION, "turboRawSceneDebug: %d, turboRawmotionStateDebug : %d, aisBracket: %d",
                 dbg.sceneDebug, dbg.motionStateDebug, aisBracket);
    }
    const bool stable = isStable();
    const int shut = pm.aishutExistMotion;
    const int support = gDizPd.tuning.sIsTHDRSupportMotionScene[1];
    DIZ_LOGI(ALGO_PREVIEWDECISION, "sIsTHDRSupportMotionScene[1] :%d, aisBracket: %d, isStable: %d, aishutExistMotion: %d",
             support, aisBracket, stable, shut);
    if (support != 0 && (aisBracket == 11 || shut == 3 || shut == 4)) {
        tr.aisState = 9;
        tr.bracketMode = 26;
        r.motionScene = 2;
    } else if (support != 0 && (aisBracket == 1 || shut == 1 || shut == 2)) {
        tr.aisState = 10;
        tr.bracketMode = 27;
        r.motionScene = 1;
    } else {
        tr.bracketMode = 25;
        // aisState and isHdrFusion must agree: 7 goes with fusion and 8 without. The motion
        // branches above leave isHdrFusion untouched.
        tr.aisState = hdr ? 7 : 8;
        r.isHdrFusion = hdr ? 1 : 0;
    }
    tr.decisionSceneMode = 34;
    tr.turboRawScene = sceneOf(stable, 4, 1);
    endPlan(md, 50);
}

// Apart from a remap there is nothing to choose here: no motion input is read and the bracket is
// left alone.
void DizCapMode::hrModeDecision(DizMetadataDecision& md) {
    md.remapping.originalType = 51;
    md.tempResult.decisionSceneMode = 39;
    captureRemapDecision(md);
    if (md.remapping.isRemapped != 0) return;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "hr binning mode");
    md.tempResult.decisionSceneMode = 39;
    endPlan(md, 51);
}

void DizCapMode::hrIZoomModeDecision(DizMetadataDecision& md) {
    md.remapping.originalType = 52;
    md.tempResult.decisionSceneMode = 39;
    captureRemapDecision(md);
    if (md.remapping.isRemapped != 0) return;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "hr izoom mode");
    md.tempResult.decisionSceneMode = 39;
    int type = 52;
    // Pipeline 2 turns the capture into type 56 with bracket 12. endPlan then records 56 as the
    // original type too, replacing the 52 set at the start.
    if (md.parserMetadata.pipeline == 2) {
        md.tempResult.bracketMode = 12;
        type = 56;
    }
    endPlan(md, type);
}

// Skips captureRemapDecision, as the result is already MFNR. It also writes offlineMfnr back into
// the input parameters, where later readers of the same metadata will see it.
void DizCapMode::mfnrModeDecision(DizMetadataDecision& md) {
    DIZ_LOGI(ALGO_PREVIEWDECISION, "offline MFNR mode");
    dizresult::sceneType(md, 9, 3);
    md.tempResult.bracketMode = 0;
    md.inputParam.offlineMfnr = 1;
}

// Splits focus distance into bands. With I[0] = 30 and I[1] = 100, a distance of 150 tests the
// face count, 60 tests the face sizes, and 30 or less never triggers fusion.
bool DizCapMode::fusionTriggered(DizMetadataDecision& md) {
    const float* F = gDizPd.tuning.g_fusionTriggerThreshFloat;
    const int* I = gDizPd.tuning.g_fusionTriggerThreshInt;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const float zoom = md.inputParam.zoomRatio;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "focusDistance: %d, lux: %d, drc: %f, isHdr: %d, zoom ratio region: [%f, %f]",
             pm.focusDistCM, gDizPd.parse.sFwkLuxIdx, static_cast<double>(pm.currentdrcGain), pm.isHALHdrDetect,
             static_cast<double>(F[1]), static_cast<double>(F[2]));
    // All bounds are strict, so a zoom ratio exactly at either end of the window does not qualify.
    const bool candidate = pm.currentdrcGain < F[0] && gDizPd.parse.sFwkLuxIdx < I[2] && F[1] < zoom && zoom < F[2] &&
                           pm.isHALHdrDetect == 0;
    if (pm.focusDistCM > I[1]) return candidate && pm.faceCnt < I[3];
    // An I[0] below 1 switches off the middle band only; distances beyond I[1] have already been
    // answered above.
    if (I[0] < 1 || pm.focusDistCM <= I[0]) return false;
    const int faces = pm.faceNum();
    if (faces == 0) return candidate;
    bool large = false;
    for (int i = 0; i < faces; ++i) {
        const int w = pm.faceInfo.width(i), h = pm.faceInfo.height(i);
        // Widening before the multiplication keeps the area of a large face from overflowing int.
        // An area equal to I[4] is not yet large.
        const bool thisLarge = static_cast<long long>(w) * h > I[4];
        // The loop runs on after a large face is found, so the size of each face is logged.
        large = large || thisLarge;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "FaceROISize:[%d, %d], isFaceRoiLarge %d", w, h, thisLarge);
    }
    return candidate && !large;
}

// Uses the same zoom window as fusionTriggered, then requires the partner sensor: entry 0 below
// 1.0x, entry 2 from 1.0x up. These are the entries fusionModeDecision switches on next to entry
// 1.
bool DizCapMode::checkFusionValidCondition(DizMetadataDecision& md) {
    const float* F = gDizPd.tuning.g_fusionTriggerThreshFloat;
    const float zoom = md.inputParam.zoomRatio;
    if (!(F[1] < zoom && zoom < F[2])) return false;
    return md.parserMetadata.sensorMask[zoom < 1.0f ? 0 : 2] == 1;
}

void DizCapMode::fusionModeDecision(DizMetadataDecision& md) {
    md.remapping.originalType = 3;
    captureRemapDecision(md);
    if (md.remapping.isRemapped != 0) return;
    md.tempResult.zoomFeature = 2;
    md.parserMetadata.multiCameraCount = 2;
    // Fills in the MFNR result first; the feature type and sensor mask written below then adjust
    // it for fusion.
    dizresult::mfnr(md);
    int* mask = md.finalResult.outSensorMask;
    mask[1] = 1;
    // At 1.5x, entries 1 and 2 are set and the type becomes 54. At 0.8x, entries 0 and 1 are set
    // and the feature type stays as it was. Mask entries not chosen are not cleared here.
    if (md.inputParam.zoomRatio >= 1.0f) {
        mask[2] = 1;
        md.finalResult.decisionFeatureType = 54;
    } else {
        mask[0] = 1;
    }
    // Written out instead of calling endPlan, because originalType has to stay 3 while remapType
    // follows the feature type, which may be 54.
    md.remapping.isRemapped = 0;
    md.remapping.remapCause = 0;
    md.remapping.remapType = md.finalResult.decisionFeatureType;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "current sensorMask is %d %d %d, multiCameraCount: %d", mask[0], mask[1], mask[2],
             md.parserMetadata.multiCameraCount);
}
