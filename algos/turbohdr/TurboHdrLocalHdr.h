// Services around a turbo HDR run that both generations share: the request's local-HDR record,
// the metadata handed back to the HAL, and the inner performance hint of the process step.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {
namespace turbohdr {

struct LocalHdrRules {
    bool copyCrop;  // copy the request's crop rectangle and crop list into the record
    uint8_t mirror;
};

// Steps shared by both generations: crop, orientation, mirror, skip-rotate and the scene values of
// the base frame's metadata, the mask geometry, the valid flag. No record: logged, nothing done.
void fillLocalHdr(AlgoProcessData* data, const DizBufferPlanes* mask, const LocalHdrRules& rules);

// The first generation's mirror rule ("rearSelfMode" with "com.tavro.rear.self.mirror").
uint8_t rearSelfMirror(AlgoProcessData* data);

// Output shift, capture reference index (and sunset mark when given) into frame target's metadata.
// An output-shift list entry is used only when the list holds the base frame's entry; a frame
// index outside the burst reads nothing.
void metaInfoToHal(AlgoProcessData* data, int target, int baseIndex, int32_t refIndex, const uint8_t* sunset);

// The inner hint pairs (switch, value) of the rear and front cameras.
struct HintPairs {
    int32_t rear[2];
    int32_t front[2];
};
// The hint gate: "algo_inner_vrms_enable" (default given) and an active pair.
bool innerHintGate(AlgoProcessData* data, const HintPairs& pairs, bool enableDefault);
// Applies the hint for the capture mode (or the property's action) on the request's client
// ("vrms_ptr"); the handle, -1 when none applied. A missing client is logged and skipped.
int64_t applyInnerHint(AlgoProcessData* data, const HintPairs& pairs, bool infoLog);
void releaseInnerHint(AlgoProcessData* data, int64_t handle);

}  // namespace turbohdr
}  // namespace android
