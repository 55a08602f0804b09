// Raw super night SE: a RAW16 burst fused into slot 0 by the super night SE engine, kept between
// captures when so configured and stopped by its progress callback past a time limit.
#pragma once

#include "DIZCommon.h"
#include "DIZExport.h"
#include "supernight/SuperNightRaw.h"

namespace android {

DIZ_EXPORT int SNSERegister(AlgoProcessData* data);
DIZ_EXPORT int SNSEUnregister(AlgoProcessData* data);
DIZ_EXPORT int SNSEProcess(AlgoProcessData* data);
DIZ_EXPORT int SNSECancel(AlgoProcessData* data);
DIZ_EXPORT int SNSEGetInfo(AlgoInfoData* info);
// Progress callback of the engine's run: 6 (stop) once the run has lasted past the limit.
DIZ_EXPORT int processTimeoutCallback(long progress, long status, void* user);

// EV0 ZSL bursts (feature type 40): the trailing frames of the last EV moved to the front.
void swapBuffersForEV0ZSL(AlgoProcessData* data);

namespace snse {
snraw::State& state();
}  // namespace snse

}  // namespace android
