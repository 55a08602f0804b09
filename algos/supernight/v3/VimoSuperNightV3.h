// Super night, third generation: a RAW16 burst fused into slot 0 by the super night RAW engine,
// kept running between captures of one camera when so configured, the corrected base frame as
// the fall-back, and an optional bin file loaded before the engine starts.
#pragma once

#include "DIZCommon.h"
#include "DIZExport.h"
#include "supernight/SuperNightRaw.h"
#include "supernight/VimoSuperNightInterface.h"

namespace android {

DIZ_EXPORT int superNightCancelV3(AlgoProcessData* data);

namespace snv3 {
snraw::State& state();
}  // namespace snv3

}  // namespace android
