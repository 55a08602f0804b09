// The SDK input mode of a turbo HDR capture.
#include "turbohdr/TurboHdrInputMode.h"

#include <cmath>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrInputModeRows.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v1/VimoTurboHdrPropRows.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {
namespace turbohdr {

namespace {

// Bounds both the JSON read and the capMode lookup in parseInputMode, so a capMode outside 0 to 63
// can never have a table entry.
constexpr int kModeTableSize = 64;

// The codes of ais 7 to 10.
int32_t aisMode(int32_t ais, int32_t current) {
    // Indexed by ais - 7, and the codes are not in rising order: ais 7 gives 11, 8 gives 10, 9
    // gives 13, 10 gives 12. Any other ais leaves the mode the bracket chose.
    static const int32_t kCodes[4] = {11, 10, 13, 12};
    return ais >= 7 && ais <= 10 ? kCodes[ais - 7] : current;
}

// The bokeh rule outside a night scene, shared by both generations.
void dayBokeh(const InputModeFacts& f, InputMode& r) {
    // Replaces whatever mode bracket and ais gave. The two 2Dol cases leave exposureComposition as
    // the caller left it, the fallback clears it: in the first generation bracket 7 with
    // composition 6 ends as mode 16 with 6 for ais 8 and 2Dol, but as mode 4 with 0 without 2Dol.
    if (f.ais == 8 && f.is2Dol) {
        r.inputMode = 16;
    } else if (f.ais == 7 && f.is2Dol) {
        r.inputMode = 17;
    } else {
        r.inputMode = 4;
        r.exposureComposition = 0;
    }
}

// Both facts are needed for 25. The ais 8 rule of inputModeV2 also asks for a flickerMode of at
// least 1, so the two tests are not interchangeable.
int32_t burstFlickerMode(const InputModeFacts& f) { return f.burstFlicker != 0 && f.twoDolFeature ? 25 : 24; }

}  // namespace

// An upper limit only: with 1.4 the limit is 8 (8.4 truncated), so 12 becomes 8 and 5 stays 5. A
// negative tag value gives a negative limit, so 0 with -0.5 becomes -3.
int32_t limitComposition(int32_t composition, float preRealAdjMaxEV) {
    if (std::isnan(preRealAdjMaxEV)) return composition;
    // Converting an out-of-range double straight to int32_t is undefined, hence the saturating
    // helper. trunc rounds toward zero, so -2.4 gives -2.
    const int32_t limit = saturateToInt(std::trunc(static_cast<double>(preRealAdjMaxEV) * 6.0));
    return composition < limit ? composition : limit;
}

// Later steps override earlier ones: the bracket picks a mode, ais may replace it, and bokeh has
// the last word. All inputs come through the arguments, so parseInputMode must gather them first.
InputMode inputModeV1(const InputModeFacts& f, bool adrcForced, int32_t exposureComposition) {
    InputMode r;
    r.adrcForced = adrcForced;
    r.exposureComposition = exposureComposition;
    const bool night = nightScene(f.scene);
    // Needs a night scene and a non-zero table entry, plus night SE switched off by the request or
    // by the debug property. With nightSe 1 and nightSeDisable 0 it stays false.
    const bool trigger = !f.tableAbsent && night && f.tableEntry && (f.nightSe == 0 || f.nightSeDisable != 0);
    // Compares the incoming composition, not the cleared one in r: 6 against a global value of 6
    // without touch EV is inactive, 0 against 6 is active. Bracket 32 alone uses it.
    const bool evActive = f.touchEvValue != 0 || exposureComposition != f.globalEvValue;
    bool clears = true;  // the rule clears exposureComposition
    switch (f.bracket) {
        case 0: r.inputMode = f.motion ? 15 : 2; break;
        case 7:
        case 28:
            r.inputMode = 0;
            r.adrcForced = true;
            clears = false;
            break;
        case 25:
            // A non-zero composition can replace the night SE condition. For scene 3 with a table
            // entry, nightSe 1 and nightSeDisable 0, composition 0 gives 2 and composition 6 gives
            // 18.
            r.inputMode = trigger || (exposureComposition != 0 && night && f.tableEntry) ? 18 : 2;
            break;
        case 26: r.inputMode = f.supportTFFModifyInputMode ? 4 : 3; break;
        case 27: r.inputMode = f.supportTFFModifyInputMode ? 4 : (f.motion ? 15 : 3); break;
        case 29:
        case 30:
            r.inputMode = 1;
            r.adrcForced = true;
            clears = false;
            break;
        case 31:
            // -1 stands for no forced number; any other value, 0 included, is taken as the mode.
            r.inputMode = f.forceDaytimeMotionInputModeNumber != -1 ? f.forceDaytimeMotionInputModeNumber
                                                                   : (f.supportInputMotionGlobal ? 15 : 3);
            break;
        case 32:
            r.inputMode = f.isFlashSnapshot > 0 || evActive ? 2 : 0;
            // Switches off an adrcForced that came in as true; the brackets that do not write it
            // pass the incoming value on.
            r.adrcForced = false;
            clears = false;
            break;
        default: r.inputMode = 2; break;
    }
    if (clears) r.exposureComposition = 0;
    // Replaces the mode alone. Bracket 7 with ais 8 ends as mode 10, still with adrcForced true
    // and its composition kept.
    r.inputMode = aisMode(f.ais, r.inputMode);
    if (f.capMode == 2 || f.bokehDebug != 0) {
        if (night) {
            r.inputMode = 14;
            r.adrcForced = true;
        } else {
            dayBokeh(f, r);
        }
    }
    return r;
}

// Same order as inputModeV1, except that flickerMode is settled first because the ais 8 rule reads
// it.
InputMode inputModeV2(const InputModeFacts& f, int32_t exposureComposition) {
    InputMode r;
    r.exposureComposition = exposureComposition;
    const bool night = nightScene(f.scene);
    if (f.hasFlicker) {
        if (f.flickerValue == 1) {
            r.flickerMode = 1;
        } else if (f.flickerValue == 2 || f.flickerValue == 3) {
            // Values 2 and 3 count only for bracket 37, or for bracket 25 with both arc support
            // and 2Dol; value 1 counts for every bracket.
            r.flickerMode = f.bracket == 37 ? 3 : (f.bracket == 25 && f.flickerModeArcSupport != 0 && f.is2Dol ? 1 : 0);
        }
    }
    const bool burstMotion = f.motion && f.burstSupport;
    bool clears = true;
    switch (f.bracket) {
        case 0:
            // Burst type 2 is tested before motion, so it gives 24 or 25 even without burst
            // support.
            r.inputMode = f.burstType == 2 ? burstFlickerMode(f) : (burstMotion ? 24 : (f.motion ? 15 : 2));
            break;
        case 7:
        case 28:
            r.inputMode = 0;
            clears = false;
            break;
        case 25: r.inputMode = f.disableNightSeInputMode ? 18 : 2; break;
        case 26: r.inputMode = 3; break;
        case 27: r.inputMode = burstMotion ? 24 : (f.motion ? 15 : 3); break;
        case 29:
        case 30:
            r.inputMode = 1;
            clears = false;
            break;
        case 31:
            r.inputMode = f.forceDaytimeMotionInputModeNumber != -1 ? f.forceDaytimeMotionInputModeNumber
                                                                   : (f.supportInputMotionGlobal ? 15 : 3);
            break;
        case 32:
            r.inputMode = f.isFlashSnapshot > 0 ? 2 : 0;
            clears = false;
            break;
        case 36: r.inputMode = 15; break;
        case 39:
            r.inputMode = night ? 0 : 2;
            clears = false;
            break;
        default: r.inputMode = 2; break;
    }
    if (clears) r.exposureComposition = 0;
    // Runs after the clearing, so it changes the mode but not the composition: bracket 7 with ais
    // 11 ends as mode 2 with its composition kept.
    switch (f.ais) {
        case 7: r.inputMode = 11; break;
        case 8:
            r.inputMode = f.burstType == 2 || burstMotion
                              ? (f.burstFlicker != 0 && f.twoDolFeature && r.flickerMode >= 1 ? 25 : 24)
                              : 10;
            break;
        case 9: r.inputMode = 13; break;
        case 10: r.inputMode = 12; break;
        case 11:
        case 12: r.inputMode = 2; break;
        default: break;
    }
    if (f.capMode == 2 || f.bokehDebug != 0) {
        // Tested before the night scene, so bracket 34 gives 28 by day and by night.
        if (f.bracket == 34) {
            r.inputMode = 28;
        } else if (night) {
            r.inputMode = f.bracket == 29 ? 23 : 14;
        } else {
            dayBokeh(f, r);
        }
    }
    return r;
}

// The request's values shared by both generations.
InputModeFacts requestFacts(AlgoProcessData* data) {
    // Fills five fields; the rest keep their struct defaults until the caller sets them.
    InputModeFacts f;
    f.capMode = data != nullptr ? static_cast<int32_t>(data->capMode) : 0;
    f.scene = inputParam<int>(data, InputParam::Scene);
    f.bracket = inputParam<int>(data, InputParam::Bracket);
    f.ais = inputParam<int>(data, InputParam::Ais);
    f.motion = inputParam<int>(data, InputParam::Motion) == 1;
    return f;
}

}  // namespace turbohdr

using namespace turbohdr;

// Takes its start values from gTurboHdrParam and writes the results back there, so composition,
// adrcForced and the 2Dol and flash fields must be set before the call. A second call would start
// from the composition the first one left.
void parseInputMode(AlgoProcessData* data) {
    TurboHdrParam& p = gTurboHdrParam;
    InputModeFacts f;
    f.bokehDebug = turbohdr1::debugProperty(turbohdr1::Prop::BokehDebug);
    const InputModeFacts req = requestFacts(data);
    f.capMode = req.capMode;
    f.scene = req.scene;
    f.bracket = req.bracket;
    f.ais = req.ais;
    f.motion = req.motion;
    f.nightSe = inputParam<int>(data, InputParam::NightSe);
    f.nightSeDisable = turbohdr1::debugProperty(turbohdr1::Prop::NightSeDisable);
    // Zeroed so that a capMode beyond the end of a short table counts as no entry.
    int32_t table[kModeTableSize] = {};
    const size_t count = jsonInts("com.tavro.diz.support.disableNightSeTrigger.inputMode", table, kModeTableSize);
    f.tableAbsent = count == 0;
    if (f.tableAbsent) {
        DIZ_LOGD(ALGO_TURBO_HDR, "get json data com.tavro.diz.support.disableNightSeTrigger.inputMode failed, count: %zu",
                 count);
    } else {
        f.tableEntry = f.capMode >= 0 && f.capMode < kModeTableSize && table[f.capMode] != 0;
    }
    f.globalEvEnable = inputParam<bool>(data, InputParam::GlobalEvEnable);
    f.globalEvValue = inputParam<int>(data, InputParam::GlobalEvValue);
    f.touchEvValue = inputParam<int>(data, InputParam::TouchEvValue);
    // For the log line only; inputModeV1 works out its own value with the same expression, so
    // change both together.
    const bool evActive = f.touchEvValue != 0 || p.exposureComposition != f.globalEvValue;
    DIZ_LOGI(ALGO_TURBO_HDR, "totalevval,gloableEvVal,touchEvVal: [%d %d %d], active: [%d %d], touchEvValue:%d\n",
             p.exposureComposition, f.globalEvValue, p.exposureComposition - f.globalEvValue, f.globalEvEnable ? 1 : 0,
             evActive ? 1 : 0, f.touchEvValue);
    f.is2Dol = p.is2Dol;
    f.isFlashSnapshot = p.isFlashSnapshot;
    f.supportInputMotionGlobal = p.supportInputMotionGlobal;
    f.forceDaytimeMotionInputModeNumber = p.forceDaytimeMotionInputModeNumber;
    f.supportTFFModifyInputMode = gSupportTFFModifyInputMode;
    const InputMode r = inputModeV1(f, p.adrcForced, p.exposureComposition);
    p.inputMode = r.inputMode;
    p.adrcForced = r.adrcForced;
    p.exposureComposition = r.exposureComposition;
    DIZ_LOGI(ALGO_LAO,
             "bracketMode :%d, aisState: %d, inputMode: %d, turboRawScene: %d, supportDisNightTriInputMode: %d, "
             "isNightScene: %d, night_se_enable: %d, nightSeDisable: %d\n",
             f.bracket, f.ais, p.inputMode, f.scene, f.tableEntry ? 1 : 0, nightScene(f.scene) ? 1 : 0, f.nightSe,
             f.nightSeDisable);
}

// Unlike parseInputMode it takes the composition from the request, not from an earlier result, so
// repeated calls do not build on each other.
void TurboRaw::setProcessInputMode(AlgoProcessData* data) {
    InputModeFacts f = requestFacts(data);
    const int32_t featureType = inputParam<int>(data, InputParam::FeatureType);
    f.burstSupport = inputParam<bool>(data, InputParam::BurstSupport);
    f.burstType = inputParam<int>(data, InputParam::BurstType);
    f.burstFlicker = inputParam<int>(data, InputParam::BurstFlicker);
    f.twoDolFeature = is2DolCapture(featureType);
    f.bokehDebug = bokehDebug;
    f.is2Dol = is2Dol;
    f.isFlashSnapshot = isFlashSnapshot;
    f.supportInputMotionGlobal = supportInputMotionGlobal;
    f.forceDaytimeMotionInputModeNumber = forceDaytimeMotionInputModeNumber;
    f.flickerModeArcSupport = flickerModeArcSupport;
    f.disableNightSeInputMode = disableNightSeInputMode;
    int32_t composition = inputParam<int>(data, InputParam::ExposureComposition);
    camera_metadata* meta = frameMeta(data, 0);
    // Applied before the rules, so the brackets that keep the composition pass on the limited
    // value.
    if (const float* adj = metaValues<float>(data, meta, "com.tavro.aec.preRealAdjMaxEV")) {
        composition = limitComposition(composition, *adj);
    }
    // The intensity tag wins whenever it is present, even with value 0; the mode tag is read only
    // when it is absent.
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.tavro.aec.flickerIntensity")) {
        f.hasFlicker = true;
        f.flickerValue = *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "flickerIntensity: %d", *v);
    } else if (const int32_t* m = metaValues<int32_t>(data, meta, "com.tavro.aec.flickermode")) {
        f.hasFlicker = true;
        f.flickerValue = *m;
        DIZ_LOGI(ALGO_TURBO_HDR, "flickerMode: %d", *m);
    }
    const InputMode r = inputModeV2(f, composition);
    inputMode = r.inputMode;
    exposureComposition = r.exposureComposition;
    flickerMode = r.flickerMode;
}

}  // namespace android
