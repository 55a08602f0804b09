// The SDK input mode of a turbo HDR capture, by the rules of each generation.
#pragma once

#include <cstdint>

#include "DIZCommon.h"

namespace android {

// First generation: inputMode, adrcForced and exposureComposition of gTurboHdrParam.
void parseInputMode(AlgoProcessData* data);

namespace turbohdr {

// What the rules read of the request, its settings and the tuning.
struct InputModeFacts {
    int32_t capMode = 0;
    int32_t scene = 0;    // "turbo_raw_sence"
    int32_t bracket = 0;  // "decision_bracket_mode"
    int32_t ais = -1;     // "ais_state"
    bool motion = false;  // "motion_capture_enable" is 1
    int32_t bokehDebug = 0;
    bool is2Dol = false;
    int32_t isFlashSnapshot = 0;
    bool supportInputMotionGlobal = false;
    int32_t forceDaytimeMotionInputModeNumber = -1;
    // First generation.
    int32_t nightSe = 1;  // "night_se_enable"
    int32_t nightSeDisable = 0;
    bool tableAbsent = true;  // "com.tavro.diz.support.disableNightSeTrigger.inputMode"
    bool tableEntry = false;
    bool globalEvEnable = false;
    int32_t globalEvValue = 0;
    int32_t touchEvValue = 0;
    bool supportTFFModifyInputMode = false;
    // Second generation.
    bool burstSupport = false;     // "multi_frame_burst_shot_support"
    int32_t burstType = -1;        // "burst_capture_type"
    int32_t burstFlicker = 0;      // "burst_capture_is_flicker"
    bool twoDolFeature = false;    // is2DolCapture("capture_feature_type")
    bool hasFlicker = false;       // a flicker tag was found
    int32_t flickerValue = 0;
    int32_t flickerModeArcSupport = 0;
    bool disableNightSeInputMode = false;
};

struct InputMode {
    int32_t inputMode = 2;
    bool adrcForced = false;
    int32_t exposureComposition = 0;
    int32_t flickerMode = 0;  // second generation
};

// The night scene: scene 2 or 3.
inline bool nightScene(int32_t scene) { return (scene & ~1) == 2; }

// First generation from the current adrcForced and exposureComposition (kept where a rule does
// not write them).
InputMode inputModeV1(const InputModeFacts& f, bool adrcForced, int32_t exposureComposition);
// Second generation from the exposure composition of the request (after the preRealAdjMaxEV
// limit); adrcForced is not its business and stays false.
InputMode inputModeV2(const InputModeFacts& f, int32_t exposureComposition);

// The exposure composition held to preRealAdjMaxEV x 6 (truncated, saturating); NaN changes nothing.
int32_t limitComposition(int32_t composition, float preRealAdjMaxEV);

}  // namespace turbohdr
}  // namespace android
