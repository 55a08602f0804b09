// The first generation's parameter assembly and the file-level records it fills.
#pragma once

#include "DIZCommon.h"
#include "TurboHdrRecords.h"

namespace android {

extern TurboHdrParam gTurboHdrParam;
extern TRTmcParam gTmcParam;
extern TRProcParam gTurboHdrProcParam;
extern TRFaceParam gTurboHdrFaceParam;
extern TRIpeGammaTable gIPEGammaTable;
extern TRFace1DLut gFace1DLut;
extern TRBackGroundParam arcBackGroundParam;
extern int32_t gTeleSizeSelectEnable;
extern int32_t gPureRawEnableLsc;
extern int32_t gDynamicObEnable;
extern int32_t gEvBlackLevelSupport;
extern bool gSupportTFFModifyInputMode;
extern int32_t (&gTurboHdrEvList)[kEvEntries];  // the i32EV array of the per-frame metadata record

// 0, or -1 when the chosen metadata or the static metadata is missing (nothing written).
int parseTurboHdrInfo(AlgoProcessData* data, void* buffer, void* metadata);

// Releases the face set's rectangles and empties it.
void releaseTurboHdrFaces();

}  // namespace android
