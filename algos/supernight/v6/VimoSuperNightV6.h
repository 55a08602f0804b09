// Super night, sixth generation: the third generation's capture under a time-out (a host timer
// sets a flag the engine's progress callback answers with 6), with the offline raw-to-YUV
// hand-off and the device orientation for the engine.
#pragma once

#include <signal.h>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "supernight/SuperNightRaw.h"
#include "supernight/VimoSuperNightInterface.h"

namespace android {

DIZ_EXPORT int superNightCancelV6(AlgoProcessData* data);

namespace snv6 {
snraw::State& state();
void superNightTimerFunc(union sigval value);
long processCancelCallback(long progress, long status, void* userData);
}  // namespace snv6

}  // namespace android
