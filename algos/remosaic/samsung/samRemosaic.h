// Remosaic of the four-cell sensor over the sensor maker's engine library: one process-wide
// engine, loaded at register, initialised for the first processed frame's size, run on input
// frame 0 whose buffer the result replaces.
#pragma once

#include "dizcommon/AlgoProcessData.h"
#include "RemosaicRecords.h"

namespace android {

int samRemosaicRegister(AlgoProcessData* data);
int samRemosaicUnregister(AlgoProcessData* data);
int samRemosaicProcess(AlgoProcessData* data);
int samRemosaicLoadLib();
int initRemosaicLibrary(RemosaicInitParam param);
int readEeppromOTPInfo(AlgoProcessData* data);
int waitRemosaicInitDone();

// Reads the 57 parameter integers into params; false (params kept) when absent or of another count.
bool readRemosaicJsonParams(RemosaicJsonParams& params);

}  // namespace android
